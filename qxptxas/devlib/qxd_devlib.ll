; Stand-in for the device bitcode library of the PTX assembler: every
; helper the generated code calls, with the signature the call sites use.
; The bodies are placeholders; only the names and types are read.
target datalayout = "e-p:64:64-p1:64:64-p2:32:32-p3:32:32-p4:64:64-p5:32:32-p6:32:32-i64:64-v16:16-v24:32-v32:32-v48:64-v96:128-v192:256-v256:256-v512:512-v1024:1024-v2048:2048-n32:64-S32-A5-G1-ni:7"
target triple = "amdgcn-amd-amdhsa"

define i32 @__qxd_sreg_nwarpid() {
  ret i32 0
}

define i32 @__qxd_sreg_smid() {
  ret i32 0
}

define i32 @__qxd_sreg_nsmid() {
  ret i32 0
}

define i32 @__qxd_sreg_gridid() {
  ret i32 0
}

define i32 @__qxd_sreg_globaltimer_lo() {
  ret i32 0
}

define i32 @__qxd_sreg_globaltimer_hi() {
  ret i32 0
}

define i64 @__qxd_sreg_globaltimer() {
  ret i64 0
}

define i32 @__qxd_lanemask_eq_u32() {
  ret i32 0
}

define i32 @__qxd_lanemask_le_u32() {
  ret i32 0
}

define i32 @__qxd_lanemask_lt_u32() {
  ret i32 0
}

define i32 @__qxd_lanemask_ge_u32() {
  ret i32 0
}

define i32 @__qxd_lanemask_gt_u32() {
  ret i32 0
}

define i32 @__qxd_cvt_pack_s2(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_cvt_pack_s4(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_cvt_pack_s8(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_cvt_pack_u2(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_cvt_pack_u4(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_cvt_pack_u8(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_cvt_pack_s16(i32 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_cvt_pack_u16(i32 %a0, i32 %a1) {
  ret i32 0
}

define void @__qxd_nanosleep_u32(i32 %a0) {
  ret void
}

define i32 @__qxd_bfe_b32(i32 %a0, i32 %a1, i32 %a2, i1 %a3) {
  ret i32 0
}

define i64 @__qxd_bfe_b64(i64 %a0, i32 %a1, i32 %a2, i1 %a3) {
  ret i64 0
}

define i32 @__qxd_bfi_b32(i32 %a0, i32 %a1, i32 %a2, i32 %a3) {
  ret i32 0
}

define i64 @__qxd_bfi_b64(i64 %a0, i64 %a1, i64 %a2, i64 %a3) {
  ret i64 0
}

define i32 @__qxd_bfind_b32(i32 %a0, i1 %a1, i1 %a2) {
  ret i32 0
}

define i32 @__qxd_bfind_b64(i64 %a0, i1 %a1, i1 %a2) {
  ret i32 0
}

define i32 @__qxd_fns_s32(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_fns_b32(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_prmt(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_prmt_f4e(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_prmt_b4e(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_prmt_rc8(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_prmt_ecl(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_prmt_ecr(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_prmt_rc16(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_dp2a_u32_u32(i32 %a0, i32 %a1, i32 %a2, i1 %a3) {
  ret i32 0
}

define i32 @__qxd_dp4a_u32_u32(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_dp2a_u32_s32(i32 %a0, i32 %a1, i32 %a2, i1 %a3) {
  ret i32 0
}

define i32 @__qxd_dp4a_u32_s32(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_dp2a_s32_u32(i32 %a0, i32 %a1, i32 %a2, i1 %a3) {
  ret i32 0
}

define i32 @__qxd_dp4a_s32_u32(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i32 @__qxd_dp2a_s32_s32(i32 %a0, i32 %a1, i32 %a2, i1 %a3) {
  ret i32 0
}

define i32 @__qxd_dp4a_s32_s32(i32 %a0, i32 %a1, i32 %a2) {
  ret i32 0
}

define i1 @__qxd_vote_all_pred(i1 %a0, i32 %a1) {
  ret i1 false
}

define i1 @__qxd_vote_any_pred(i1 %a0, i32 %a1) {
  ret i1 false
}

define i1 @__qxd_vote_uni_pred(i1 %a0, i32 %a1) {
  ret i1 false
}

define i32 @__qxd_vote_ballot_b32(i1 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_add_u32(i32 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_add_s32(i32 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_min_u32(i32 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_min_s32(i32 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_max_u32(i32 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_max_s32(i32 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_and_b32(i32 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_or_b32(i32 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_xor_b32(i32 %a0, i32 %a1) {
  ret i32 0
}

define [2 x i32] @__qxd_shfl_b32(i32 %a0, i32 %a1, i32 %a2) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_sync_b32(i64 %a0, i32 %a1, i32 %a2, i32 %a3) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_up_b32(i32 %a0, i32 %a1, i32 %a2) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_up_sync_b32(i64 %a0, i32 %a1, i32 %a2, i32 %a3) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_down_b32(i32 %a0, i32 %a1, i32 %a2) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_down_sync_b32(i64 %a0, i32 %a1, i32 %a2, i32 %a3) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_xor_b32(i32 %a0, i32 %a1, i32 %a2) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_xor_sync_b32(i64 %a0, i32 %a1, i32 %a2, i32 %a3) {
  ret [2 x i32] zeroinitializer
}

define i32 @__qxd_match_sync_any_b32(i32 %a0, i32 %a1) {
  ret i32 0
}

define <2 x i32> @__qxd_match_sync_all_b32(i32 %a0, i32 %a1) {
  ret <2 x i32> zeroinitializer
}

define i32 @__qxd_match_sync_any_b64(i32 %a0, i64 %a1) {
  ret i32 0
}

define <2 x i32> @__qxd_match_sync_all_b64(i32 %a0, i64 %a1) {
  ret <2 x i32> zeroinitializer
}

define i1 @__qxd_vote_all_pred_wave64(i1 %a0, i64 %a1) {
  ret i1 false
}

define i1 @__qxd_vote_any_pred_wave64(i1 %a0, i64 %a1) {
  ret i1 false
}

define i1 @__qxd_vote_uni_pred_wave64(i1 %a0, i64 %a1) {
  ret i1 false
}

define i32 @__qxd_vote_ballot_b32_wave64(i1 %a0, i64 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_add_u32_wave64(i64 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_add_s32_wave64(i64 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_min_u32_wave64(i64 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_min_s32_wave64(i64 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_max_u32_wave64(i64 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_max_s32_wave64(i64 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_and_b32_wave64(i64 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_or_b32_wave64(i64 %a0, i32 %a1) {
  ret i32 0
}

define i32 @__qxd_redux_sync_xor_b32_wave64(i64 %a0, i32 %a1) {
  ret i32 0
}

define [2 x i32] @__qxd_shfl_b32_wave64(i32 %a0, i64 %a1, i64 %a2) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_sync_b32_wave64(i64 %a0, i32 %a1, i64 %a2, i64 %a3) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_up_b32_wave64(i32 %a0, i64 %a1, i64 %a2) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_up_sync_b32_wave64(i64 %a0, i32 %a1, i64 %a2, i64 %a3) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_down_b32_wave64(i32 %a0, i64 %a1, i64 %a2) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 %a0, i32 %a1, i64 %a2, i64 %a3) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_xor_b32_wave64(i32 %a0, i64 %a1, i64 %a2) {
  ret [2 x i32] zeroinitializer
}

define [2 x i32] @__qxd_shfl_xor_sync_b32_wave64(i64 %a0, i32 %a1, i64 %a2, i64 %a3) {
  ret [2 x i32] zeroinitializer
}

define i32 @__qxd_match_sync_any_b32_wave64(i64 %a0, i32 %a1) {
  ret i32 0
}

define <2 x i64> @__qxd_match_sync_all_b32_wave64(i64 %a0, i32 %a1) {
  ret <2 x i64> zeroinitializer
}

define i32 @__qxd_match_sync_any_b64_wave64(i64 %a0, i64 %a1) {
  ret i32 0
}

define <2 x i64> @__qxd_match_sync_all_b64_wave64(i64 %a0, i64 %a1) {
  ret <2 x i64> zeroinitializer
}

define half @__qxd_atomic_shared_add_f16(half addrspace(3)* %a0, half %a1, i32 %a2, i32 %a3) {
  ret half 0xH0000
}

define half @__qxd_atomic_global_add_f16(half addrspace(1)* %a0, half %a1, i32 %a2, i32 %a3) {
  ret half 0xH0000
}

define <2 x half> @__qxd_atomic_shared_add_f16x2(<2 x half> addrspace(3)* %a0, <2 x half> %a1, i32 %a2, i32 %a3) {
  ret <2 x half> zeroinitializer
}

define <2 x half> @__qxd_atomic_global_add_f16x2(<2 x half> addrspace(1)* %a0, <2 x half> %a1, i32 %a2, i32 %a3) {
  ret <2 x half> zeroinitializer
}

define i32 @__qxd_atomic_inc_b32(i64 %a0, i32 %a1, i32 %a2, i32 %a3) {
  ret i32 0
}

define i64 @__qxd_atomic_inc_b64(i64 %a0, i64 %a1, i32 %a2, i32 %a3) {
  ret i64 0
}

define i32 @__qxd_atomic_dec_b32(i64 %a0, i32 %a1, i32 %a2, i32 %a3) {
  ret i32 0
}

define i64 @__qxd_atomic_dec_b64(i64 %a0, i64 %a1, i32 %a2, i32 %a3) {
  ret i64 0
}

define i1 @__qxd__bar_red_and_pred(i32 %a0, i32 %a1, i1 %a2, i32 %a3) {
  ret i1 false
}

define i1 @__qxd__bar_red_or_pred(i32 %a0, i32 %a1, i1 %a2, i32 %a3) {
  ret i1 false
}

define i32 @__qxd__bar_red_popc_u32(i32 %a0, i32 %a1, i1 %a2, i32 %a3) {
  ret i32 0
}

define i64 @__qxd__mbarrier_arrive(i32 %a0, i1 %a1) {
  ret i64 0
}

define void @__qxd_cp_async(i32 %a0, i64 %a1, i32 %a2, i32 %a3, i32 %a4) {
  ret void
}

define i32 @__qxd_ldmatrix_x1(i32 %a0) {
  ret i32 0
}

define i32 @__qxd_ldmatrix_x1_trans(i32 %a0) {
  ret i32 0
}

define <2 x i32> @__qxd_ldmatrix_x2(i32 %a0) {
  ret <2 x i32> zeroinitializer
}

define <2 x i32> @__qxd_ldmatrix_x2_trans(i32 %a0) {
  ret <2 x i32> zeroinitializer
}

define <4 x i32> @__qxd_ldmatrix_x4(i32 %a0) {
  ret <4 x i32> zeroinitializer
}

define <4 x i32> @__qxd_ldmatrix_x4_trans(i32 %a0) {
  ret <4 x i32> zeroinitializer
}

define <4 x float> @__qxd_mma_m16n8k16_f32f16f16f32(<4 x i32> %a0, <2 x i32> %a1, <4 x float> %a2) {
  ret <4 x float> zeroinitializer
}

define void @__qxd__mbarrier_init(i32 %a0, i32 %a1) {
  ret void
}

define i64 @__qxd__mbarrier_arrive_nocomplete(i32 %a0, i1 %a1, i32 %a2) {
  ret i64 0
}

define i1 @__qxd__mbarrier_test_wait(i32 %a0, i64 %a1) {
  ret i1 0
}

define i1 @__qxd__mbarrier_test_wait_parity(i32 %a0, i32 %a1) {
  ret i1 0
}

define i32 @__qxd__mbarrier_pending_count(i64 %a0) {
  ret i32 0
}

define <8 x i32> @__qxd_wmmald_a_m16n16k16_row_global_f16(i64 %a0, i32 %a1) {
  ret <8 x i32> zeroinitializer
}

define <8 x i32> @__qxd_wmmald_b_m16n16k16_col_global_f16(i64 %a0, i32 %a1) {
  ret <8 x i32> zeroinitializer
}

define <8 x float> @__qxd_wmmald_c_m16n16k16_row_global_f32(i64 %a0, i32 %a1) {
  ret <8 x float> zeroinitializer
}

define void @__qxd_wmmast_d_m16n16k16_row_global_f32(i64 %a0, <8 x float> %a1, i32 %a2) {
  ret void
}

define <8 x float> @__qxd_wmmamma_m16n16k16_row_col_f32_f16_f16_f32(<8 x i32> %a0, <8 x i32> %a1, <8 x float> %a2) {
  ret <8 x float> zeroinitializer
}

define <4 x float> @__qxd_tex_indirect_2d_v4_f32_f32(i64 %a0, <2 x float> %a1) {
  ret <4 x float> zeroinitializer
}

define <4 x float> @__qxd_tex_indirect_level_2d_v4_f32_f32(i64 %a0, <2 x float> %a1, float %a2) {
  ret <4 x float> zeroinitializer
}

define <4 x float> @__qxd_tex_indirect_a2d_v4_f32_f32(i64 %a0, float %a1, float %a2, float %a3) {
  ret <4 x float> zeroinitializer
}

define i32 @__qxd_suld_b_indirect_2d_b32_trap(i64 %a0, <2 x i32> %a1) {
  ret i32 0
}

define <4 x i32> @__qxd_suld_b_indirect_2d_v4_b32_trap(i64 %a0, <2 x i32> %a1) {
  ret <4 x i32> zeroinitializer
}

define void @__qxd_sust_b_indirect_2d_b32_trap(i64 %a0, <2 x i32> %a1, i32 %a2) {
  ret void
}

define void @__qxd_sust_b_indirect_a2d_b32_trap(i64 %a0, i32 %a1, i32 %a2, i32 %a3, i32 %a4) {
  ret void
}

define i32 @__qxd_vshr_d_u32_a_u32(i32 %a0, i32 %a1, i32 %a2, i32 %a3, i32 %a4, i32 %a5, i1 %a6, i32 %a7, i32 %a8) {
  ret i32 0
}

define i32 @__qxd_vshr_d_u32_a_s32(i32 %a0, i32 %a1, i32 %a2, i32 %a3, i32 %a4, i32 %a5, i1 %a6, i32 %a7, i32 %a8) {
  ret i32 0
}

define i32 @__qxd_vshr_d_s32_a_u32(i32 %a0, i32 %a1, i32 %a2, i32 %a3, i32 %a4, i32 %a5, i1 %a6, i32 %a7, i32 %a8) {
  ret i32 0
}

define i32 @__qxd_vshr_d_s32_a_s32(i32 %a0, i32 %a1, i32 %a2, i32 %a3, i32 %a4, i32 %a5, i1 %a6, i32 %a7, i32 %a8) {
  ret i32 0
}
