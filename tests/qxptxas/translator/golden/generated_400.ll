; PTX module translated for gfx906
target triple = "amdgcn-amd-amdhsa"

@scratch = internal addrspace(3) global [1024 x i8] undef, align 4


define protected amdgpu_kernel void @generated(i64 %data, i32 %count) nounwind
{
	%rt0 = alloca i64, align 8, addrspace(5)
	%rt1 = alloca i32, align 4, addrspace(5)
	br label %$RegisterInitializerBlock
$RegisterInitializerBlock:
	%ri79 = bitcast i64 0 to i64
	%ri77 = bitcast i64 0 to i64
	%ri75 = bitcast i64 0 to i64
	%ri73 = bitcast i64 0 to i64
	%ri71 = bitcast float 0x0000000000000000 to float
	%ri69 = bitcast float 0x0000000000000000 to float
	%ri67 = bitcast i32 0 to i32
	%ri65 = bitcast i32 0 to i32
	%ri63 = bitcast i32 0 to i32
	%ri61 = bitcast i64 0 to i64
	%ri59 = bitcast float 0x0000000000000000 to float
	%ri57 = bitcast float 0x0000000000000000 to float
	%ri55 = bitcast i64 0 to i64
	%ri53 = bitcast i64 0 to i64
	%ri51 = bitcast i32 0 to i32
	%ri49 = bitcast i32 0 to i32
	%ri47 = bitcast float 0x0000000000000000 to float
	%ri45 = bitcast float 0x0000000000000000 to float
	%ri43 = bitcast float 0x0000000000000000 to float
	%ri41 = bitcast float 0x0000000000000000 to float
	%ri39 = bitcast float 0x0000000000000000 to float
	%ri37 = bitcast i32 0 to i32
	%ri35 = bitcast i32 0 to i32
	%ri33 = bitcast i32 0 to i32
	%ri31 = bitcast i32 0 to i32
	%ri29 = bitcast i32 0 to i32
	%ri27 = bitcast i32 0 to i32
	%ri25 = bitcast i32 0 to i32
	%ri23 = bitcast i32 0 to i32
	%ri21 = bitcast float 0x0000000000000000 to float
	%ri19 = bitcast i64 0 to i64
	%ri17 = bitcast float 0x0000000000000000 to float
	%ri15 = bitcast float 0x0000000000000000 to float
	%ri13 = bitcast i64 0 to i64
	%ri11 = bitcast i64 0 to i64
	%ri9 = bitcast i32 0 to i32
	%ri7 = bitcast i32 0 to i32
	%ri5 = bitcast i32 0 to i32
	%ri3 = bitcast i32 0 to i32
	%ri1 = bitcast i32 0 to i32
	br label %BB_0_0
BB_0_0:
	%r0 = phi i32 [ %ri1, %$RegisterInitializerBlock ]
	%r2 = phi i32 [ %ri3, %$RegisterInitializerBlock ]
	%r4 = phi i32 [ %ri5, %$RegisterInitializerBlock ]
	%r6 = phi i32 [ %ri7, %$RegisterInitializerBlock ]
	%r8 = phi i32 [ %ri9, %$RegisterInitializerBlock ]
	%r10 = phi i64 [ %ri11, %$RegisterInitializerBlock ]
	%r12 = phi i64 [ %ri13, %$RegisterInitializerBlock ]
	%r14 = phi float [ %ri15, %$RegisterInitializerBlock ]
	%r16 = phi float [ %ri17, %$RegisterInitializerBlock ]
	%r18 = phi i64 [ %ri19, %$RegisterInitializerBlock ]
	%r20 = phi float [ %ri21, %$RegisterInitializerBlock ]
	%r22 = phi i32 [ %ri23, %$RegisterInitializerBlock ]
	%r24 = phi i32 [ %ri25, %$RegisterInitializerBlock ]
	%r26 = phi i32 [ %ri27, %$RegisterInitializerBlock ]
	%r28 = phi i32 [ %ri29, %$RegisterInitializerBlock ]
	%r30 = phi i32 [ %ri31, %$RegisterInitializerBlock ]
	%r32 = phi i32 [ %ri33, %$RegisterInitializerBlock ]
	%r34 = phi i32 [ %ri35, %$RegisterInitializerBlock ]
	%r36 = phi i32 [ %ri37, %$RegisterInitializerBlock ]
	%r38 = phi float [ %ri39, %$RegisterInitializerBlock ]
	%r40 = phi float [ %ri41, %$RegisterInitializerBlock ]
	%r42 = phi float [ %ri43, %$RegisterInitializerBlock ]
	%r44 = phi float [ %ri45, %$RegisterInitializerBlock ]
	%r46 = phi float [ %ri47, %$RegisterInitializerBlock ]
	%r48 = phi i32 [ %ri49, %$RegisterInitializerBlock ]
	%r50 = phi i32 [ %ri51, %$RegisterInitializerBlock ]
	%r52 = phi i64 [ %ri53, %$RegisterInitializerBlock ]
	%r54 = phi i64 [ %ri55, %$RegisterInitializerBlock ]
	%r56 = phi float [ %ri57, %$RegisterInitializerBlock ]
	%r58 = phi float [ %ri59, %$RegisterInitializerBlock ]
	%r60 = phi i64 [ %ri61, %$RegisterInitializerBlock ]
	%r62 = phi i32 [ %ri63, %$RegisterInitializerBlock ]
	%r64 = phi i32 [ %ri65, %$RegisterInitializerBlock ]
	%r66 = phi i32 [ %ri67, %$RegisterInitializerBlock ]
	%r68 = phi float [ %ri69, %$RegisterInitializerBlock ]
	%r70 = phi float [ %ri71, %$RegisterInitializerBlock ]
	%r72 = phi i64 [ %ri73, %$RegisterInitializerBlock ]
	%r74 = phi i64 [ %ri75, %$RegisterInitializerBlock ]
	%r76 = phi i64 [ %ri77, %$RegisterInitializerBlock ]
	%r78 = phi i64 [ %ri79, %$RegisterInitializerBlock ]
	br label %BB_0_2
BB_0_2:
; ld.param.u64 %rd1, [data]
	store i64 %data, i64 addrspace(5)* %rt0, align 8
	%r80 = load i64, i64 addrspace(5)* %rt0, align 8
; ld.param.u32 %r1, [count]
	store i32 %count, i32 addrspace(5)* %rt1, align 4
	%r81 = load i32, i32 addrspace(5)* %rt1, align 4
; cvta.to.global.u64 %rd2, %rd1
	%rt2 = inttoptr i64 %r80 to i64*
	%rt3 = addrspacecast i64* %rt2 to i64 addrspace(1)*
	%r82 = ptrtoint i64 addrspace(1)* %rt3 to i64
; mov.u32 %r2, %tid.x
	%rt4 = call i64 @__ockl_get_local_id(i32 0)
	%rt5 = trunc i64 %rt4 to i32
	%r83 = bitcast i32 %rt5 to i32
; add.s32 %r3, %r3, %r3
	%r84 = add i32 %r0, %r0
; mad.lo.s32 %r4, %r10, %r14, %r16
	%rt6 = mul i32 %r2, %r4
	%r85 = add i32 %r6, %rt6
; mul.wide.s32 %rd5, %r5, 4
	%rt7 = sext i32 %r8 to i64
	%r86 = mul i64 %rt7, 4
; add.s64 %rd12, %rd2, %rd6
	%r87 = add i64 %r82, %r10
; ld.global.u32 %r3, [%rd13]
	%rt8 = inttoptr i64 %r12 to i32 addrspace(1)*
	%r88 = load i32, i32 addrspace(1)* %rt8, align 4
; cvt.rn.f32.s32 %f6, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r89 = sitofp i32 %r2 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f14, %f7, %f14
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r90 = fmul float %r14, %r16
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f8
	%rt9 = add i64 %r18, 4
	%rt10 = inttoptr i64 %rt9 to float addrspace(1)*
	store float %r20, float addrspace(1)* %rt10, align 4
; lop3.b32 %r11, %r3, %r7, %r23, 150
	%r91 = call i32 @__qxd_lop3_b32_150(i32 %r88, i32 %r22, i32 %r24, i32 150)
; shf.l.wrap.b32 %r12, %r10, %r18, %r8
	%rt11 = call i32 @llvm.umin.i32(i32 %r28, i32 32)
	%rt12 = and i32 %r28, 31
	%rt13 = select i1 false, i32 %rt11, i32 %rt12
	%rt14 = zext i32 %r26 to i64
	%rt15 = zext i32 %r2 to i64
	%rt16 = sub i32 32, %rt13
	%rt17 = zext i32 %rt13 to i64
	%rt18 = zext i32 %rt16 to i64
	%rt19 = shl i64 %rt14, %rt17
	%rt20 = lshr i64 %rt15, %rt18
	%rt21 = or i64 %rt19, %rt20
	%r92 = trunc i64 %rt21 to i32
; shr.s32 %r17, %r13, %r29
	%rt22 = icmp ult i32 %r32, 32
	%rt24 = select i1 %rt22, i32 %r32, i32 31
	%rt25 = select i1 %rt22, i32 0, i32 1
	%rt23 = ashr i32 %r30, %rt24
	%r93 = ashr i32 %rt23, %rt25
; bfe.u32 %r12, %r14, 8, 4
	%r94 = call i32 @__qxd_bfe_b32(i32 %r4, i32 8, i32 4, i1 false)
; popc.b32 %r19, %r3
	%r95 = call i32 @llvm.ctpop.i32(i32 %r88)
; prmt.b32 %r16, %r10, %r6, 12816
	%r96 = call i32 @__qxd_prmt(i32 %r2, i32 %r34, i32 12816)
; dp4a.u32.u32 %r17, %r17, %r17, %r17
	%r97 = call i32 @__qxd_dp4a_u32_u32(i32 %r93, i32 %r93, i32 %r93)
; div.u32 %r28, %r18, %r24
	%rt28 = icmp eq i32 %r36, 0
	%rt29 = select i1 %rt28, i32 1, i32 %r36
	%rt30 = udiv i32 %r26, %rt29
	%r98 = select i1 %rt28, i32 -1, i32 %rt30
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r15, %r19, %r11
	%r99 = call i32 @llvm.smin.i32(i32 %r95, i32 %r91)
; fma.rn.f32 %f4, %f11, %f4, %f11
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r100 = call float @llvm.fma.f32(float %r38, float %r40, float %r38)
; max.f32 %f12, %f5, %f12
	%rt32 = fcmp uno float 0x0000000000000000, %r44
	%rt33 = select i1 %rt32, float %r42, float %r44
	%rt31 = fcmp ogt float %r42, %r44
	%r101 = select i1 %rt31, float %r42, float %rt33
; ex2.approx.f32 %f6, %f13
	%r102 = call float @llvm.exp2.f32(float %r46)
; rsqrt.approx.f32 %f14, %f7
	%rt34 = call float @llvm.sqrt.f32(float %r14)
	%r103 = fdiv float 0x3FF0000000000000, %rt34
; testp.finite.f32 %p2, %f8
	%rt35 = fcmp olt float %r20, 0x0000000000000000
	%rt36 = fsub float 0x0000000000000000, %r20
	%rt37 = select i1 %rt35, float %rt36, float %r20
	%r104 = fcmp one float %rt37, 0x7FF0000000000000
; atom.shared.add.u32 %r25, [scratch], %r17
	%rt38 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt39 = getelementptr [1024 x i8], [1024 x i8]* %rt38, i64 0, i64 0
	%rt40 = bitcast i8* %rt39 to i32*
	%rt41 = addrspacecast i32* %rt40 to i32 addrspace(3)*
	%r105 = atomicrmw add i32 addrspace(3)* %rt41, i32 %r97 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r3, %r27, 1, 31, -1
	%rt43 = bitcast i32 %r48 to i32
	%rt42 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt43, i64 1, i64 31)
	%rt44 = extractvalue [2 x i32] %rt42, 0
	%r106 = bitcast i32 %rt44 to i32
; vote.ballot.sync.b32 %r26, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r107 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r104, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r5, %r9, -1
	%r108 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r50)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r3, %r1
	%r109 = icmp slt i32 %r106, %r81
; @%p1 bra $L__skip0
	br i1 %r109, label %BB_0_4, label %BB_0_3
BB_0_3:
; add.s32 %r3, %r3, 1
	%r110 = add i32 %r106, 1
	br label %BB_0_4
BB_0_4:
	%r111 = phi i32 [ %r106, %BB_0_2 ], [ %r110, %BB_0_3 ]
; add.s32 %r6, %r24, %r8
	%r112 = add i32 %r36, %r28
; mad.lo.s32 %r7, %r3, %r19, %r27
	%rt45 = mul i32 %r111, %r95
	%r113 = add i32 %r48, %rt45
; mul.wide.s32 %rd6, %r8, 4
	%rt46 = sext i32 %r28 to i64
	%r114 = mul i64 %rt46, 4
; add.s64 %rd13, %rd2, %rd7
	%r115 = add i64 %r82, %r52
; ld.global.u32 %r24, [%rd14]
	%rt47 = inttoptr i64 %r54 to i32 addrspace(1)*
	%r116 = load i32, i32 addrspace(1)* %rt47, align 4
; cvt.rn.f32.s32 %f2, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r117 = sitofp i32 %r111 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r118 = fmul float %r56, %r58
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd11 + 4], %f11
	%rt48 = add i64 %r60, 4
	%rt49 = inttoptr i64 %rt48 to float addrspace(1)*
	store float %r38, float addrspace(1)* %rt49, align 4
; lop3.b32 %r14, %r24, %r12, %r6, 150
	%r119 = call i32 @__qxd_lop3_b32_150(i32 %r116, i32 %r94, i32 %r112, i32 150)
; shf.l.wrap.b32 %r15, %r3, %r23, %r19
	%rt50 = call i32 @llvm.umin.i32(i32 %r95, i32 32)
	%rt51 = and i32 %r95, 31
	%rt52 = select i1 false, i32 %rt50, i32 %rt51
	%rt53 = zext i32 %r24 to i64
	%rt54 = zext i32 %r111 to i64
	%rt55 = sub i32 32, %rt52
	%rt56 = zext i32 %rt52 to i64
	%rt57 = zext i32 %rt55 to i64
	%rt58 = shl i64 %rt53, %rt56
	%rt59 = lshr i64 %rt54, %rt57
	%rt60 = or i64 %rt58, %rt59
	%r120 = trunc i64 %rt60 to i32
; shr.s32 %r10, %r16, %r6
	%rt61 = icmp ult i32 %r112, 32
	%rt63 = select i1 %rt61, i32 %r112, i32 31
	%rt64 = select i1 %rt61, i32 0, i32 1
	%rt62 = ashr i32 %r96, %rt63
	%r121 = ashr i32 %rt62, %rt64
; bfe.u32 %r17, %r17, 8, 4
	%r122 = call i32 @__qxd_bfe_b32(i32 %r97, i32 8, i32 4, i1 false)
; popc.b32 %r30, %r24
	%r123 = call i32 @llvm.ctpop.i32(i32 %r116)
; prmt.b32 %r19, %r3, %r11, 12816
	%r124 = call i32 @__qxd_prmt(i32 %r111, i32 %r91, i32 12816)
; dp4a.u32.u32 %r10, %r20, %r22, %r28
	%r125 = call i32 @__qxd_dp4a_u32_u32(i32 %r62, i32 %r64, i32 %r98)
; div.u32 %r5, %r21, %r17
	%rt67 = icmp eq i32 %r122, 0
	%rt68 = select i1 %rt67, i32 1, i32 %r122
	%rt69 = udiv i32 %r66, %rt68
	%r126 = select i1 %rt67, i32 -1, i32 %rt69
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r26, %r22, %r16
	%r127 = call i32 @llvm.smin.i32(i32 %r64, i32 %r96)
; fma.rn.f32 %f7, %f14, %f7, %f14
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r128 = call float @llvm.fma.f32(float %r103, float %r14, float %r103)
; max.f32 %f8, %f1, %f8
	%rt71 = fcmp uno float 0x0000000000000000, %r20
	%rt72 = select i1 %rt71, float %r68, float %r20
	%rt70 = fcmp ogt float %r68, %r20
	%r129 = select i1 %rt70, float %r68, float %rt72
; ex2.approx.f32 %f2, %f9
	%r130 = call float @llvm.exp2.f32(float %r70)
; rsqrt.approx.f32 %f10, %f3
	%rt73 = call float @llvm.sqrt.f32(float %r56)
	%r131 = fdiv float 0x3FF0000000000000, %rt73
; testp.finite.f32 %p2, %f11
	%rt74 = fcmp olt float %r38, 0x0000000000000000
	%rt75 = fsub float 0x0000000000000000, %r38
	%rt76 = select i1 %rt74, float %rt75, float %r38
	%r132 = fcmp one float %rt76, 0x7FF0000000000000
; atom.shared.add.u32 %r28, [scratch], %r10
	%rt77 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt78 = getelementptr [1024 x i8], [1024 x i8]* %rt77, i64 0, i64 0
	%rt79 = bitcast i8* %rt78 to i32*
	%rt80 = addrspacecast i32* %rt79 to i32 addrspace(3)*
	%r133 = atomicrmw add i32 addrspace(3)* %rt80, i32 %r125 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r24, %r30, 1, 31, -1
	%rt82 = bitcast i32 %r123 to i32
	%rt81 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt82, i64 1, i64 31)
	%rt83 = extractvalue [2 x i32] %rt81, 0
	%r134 = bitcast i32 %rt83 to i32
; vote.ballot.sync.b32 %r3, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r135 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r132, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r16, %r14, -1
	%r136 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r119)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r6, %r1
	%r137 = icmp slt i32 %r112, %r81
; @%p1 bra $L__skip1
	br i1 %r137, label %BB_0_6, label %BB_0_5
BB_0_5:
; add.s32 %r6, %r6, 1
	%r138 = add i32 %r112, 1
	br label %BB_0_6
BB_0_6:
; add.s32 %r9, %r17, %r13
	%r139 = add i32 %r122, %r30
; mad.lo.s32 %r10, %r24, %r24, %r10
	%rt84 = mul i32 %r134, %r134
	%r140 = add i32 %r125, %rt84
; mul.wide.s32 %rd7, %r11, 4
	%rt85 = sext i32 %r91 to i64
	%r141 = mul i64 %rt85, 4
; add.s64 %rd14, %rd2, %rd8
	%r142 = add i64 %r82, %r72
; ld.global.u32 %r17, [%rd9]
	%rt86 = inttoptr i64 %r74 to i32 addrspace(1)*
	%r143 = load i32, i32 addrspace(1)* %rt86, align 4
; cvt.rn.f32.s32 %f5, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r144 = sitofp i32 %r134 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f13, %f6, %f13
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r145 = fmul float %r102, %r46
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f14
	%rt87 = add i64 %r87, 4
	%rt88 = inttoptr i64 %rt87 to float addrspace(1)*
	store float %r103, float addrspace(1)* %rt88, align 4
; lop3.b32 %r17, %r17, %r17, %r17, 150
	%r146 = call i32 @__qxd_lop3_b32_150(i32 %r143, i32 %r143, i32 %r143, i32 150)
; shf.l.wrap.b32 %r18, %r24, %r28, %r30
	%rt89 = call i32 @llvm.umin.i32(i32 %r123, i32 32)
	%rt90 = and i32 %r123, 31
	%rt91 = select i1 false, i32 %rt89, i32 %rt90
	%rt92 = zext i32 %r133 to i64
	%rt93 = zext i32 %r134 to i64
	%rt94 = sub i32 32, %rt91
	%rt95 = zext i32 %rt91 to i64
	%rt96 = zext i32 %rt94 to i64
	%rt97 = shl i64 %rt92, %rt95
	%rt98 = lshr i64 %rt93, %rt96
	%rt99 = or i64 %rt97, %rt98
	%r147 = trunc i64 %rt99 to i32
; shr.s32 %r3, %r19, %r11
	%rt100 = icmp ult i32 %r91, 32
	%rt102 = select i1 %rt100, i32 %r91, i32 31
	%rt103 = select i1 %rt100, i32 0, i32 1
	%rt101 = ashr i32 %r124, %rt102
	%r148 = ashr i32 %rt101, %rt103
; bfe.u32 %r22, %r20, 8, 4
	%r149 = call i32 @__qxd_bfe_b32(i32 %r62, i32 8, i32 4, i1 false)
; popc.b32 %r13, %r17
	%r150 = call i32 @llvm.ctpop.i32(i32 %r146)
; prmt.b32 %r22, %r24, %r16, 12816
	%r151 = call i32 @__qxd_prmt(i32 %r134, i32 %r136, i32 12816)
; dp4a.u32.u32 %r3, %r23, %r27, %r11
	%r152 = call i32 @__qxd_dp4a_u32_u32(i32 %r24, i32 %r48, i32 %r91)
; div.u32 %r10, %r24, %r10
	%rt106 = icmp eq i32 %r140, 0
	%rt107 = select i1 %rt106, i32 1, i32 %r140
	%rt108 = udiv i32 %r134, %rt107
	%r153 = select i1 %rt106, i32 -1, i32 %rt108
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r9, %r25, %r21
	%r154 = call i32 @llvm.smin.i32(i32 %r105, i32 %r66)
; fma.rn.f32 %f3, %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r155 = call float @llvm.fma.f32(float %r131, float %r56, float %r131)
; max.f32 %f11, %f4, %f11
	%rt110 = fcmp uno float 0x0000000000000000, %r38
	%rt111 = select i1 %rt110, float %r100, float %r38
	%rt109 = fcmp ogt float %r100, %r38
	%r156 = select i1 %rt109, float %r100, float %rt111
; ex2.approx.f32 %f5, %f12
	%r157 = call float @llvm.exp2.f32(float %r101)
; rsqrt.approx.f32 %f13, %f6
	%rt112 = call float @llvm.sqrt.f32(float %r102)
	%r158 = fdiv float 0x3FF0000000000000, %rt112
; testp.finite.f32 %p2, %f14
	%rt113 = fcmp olt float %r103, 0x0000000000000000
	%rt114 = fsub float 0x0000000000000000, %r103
	%rt115 = select i1 %rt113, float %rt114, float %r103
	%r159 = fcmp one float %rt115, 0x7FF0000000000000
; atom.shared.add.u32 %r3, [scratch], %r3
	%rt116 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt117 = getelementptr [1024 x i8], [1024 x i8]* %rt116, i64 0, i64 0
	%rt118 = bitcast i8* %rt117 to i32*
	%rt119 = addrspacecast i32* %rt118 to i32 addrspace(3)*
	%r160 = atomicrmw add i32 addrspace(3)* %rt119, i32 %r152 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r17, %r5, 1, 31, -1
	%rt121 = bitcast i32 %r126 to i32
	%rt120 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt121, i64 1, i64 31)
	%rt122 = extractvalue [2 x i32] %rt120, 0
	%r161 = bitcast i32 %rt122 to i32
; vote.ballot.sync.b32 %r8, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r162 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r159, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r27, %r19, -1
	%r163 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r124)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r9, %r1
	%r164 = icmp slt i32 %r154, %r81
; @%p1 bra $L__skip2
	br i1 %r164, label %BB_0_8, label %BB_0_7
BB_0_7:
; add.s32 %r9, %r9, 1
	%r165 = add i32 %r154, 1
	br label %BB_0_8
BB_0_8:
	%r166 = phi i32 [ %r154, %BB_0_6 ], [ %r165, %BB_0_7 ]
; add.s32 %r12, %r10, %r18
	%r167 = add i32 %r153, %r147
; mad.lo.s32 %r13, %r17, %r29, %r21
	%rt123 = mul i32 %r161, %r32
	%r168 = add i32 %r66, %rt123
; mul.wide.s32 %rd8, %r14, 4
	%rt124 = sext i32 %r119 to i64
	%r169 = mul i64 %rt124, 4
; add.s64 %rd9, %rd2, %rd3
	%r170 = add i64 %r82, %r76
; ld.global.u32 %r10, [%rd10]
	%rt125 = inttoptr i64 %r18 to i32 addrspace(1)*
	%r171 = load i32, i32 addrspace(1)* %rt125, align 4
; cvt.rn.f32.s32 %f1, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r172 = sitofp i32 %r161 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r173 = fmul float %r130, %r70
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd13 + 4], %f10
	%rt126 = add i64 %r115, 4
	%rt127 = inttoptr i64 %rt126 to float addrspace(1)*
	store float %r131, float addrspace(1)* %rt127, align 4
; lop3.b32 %r20, %r10, %r22, %r28, 150
	%r174 = call i32 @__qxd_lop3_b32_150(i32 %r171, i32 %r151, i32 %r133, i32 150)
; shf.l.wrap.b32 %r21, %r17, %r5, %r13
	%rt128 = call i32 @llvm.umin.i32(i32 %r168, i32 32)
	%rt129 = and i32 %r168, 31
	%rt130 = select i1 false, i32 %rt128, i32 %rt129
	%rt131 = zext i32 %r126 to i64
	%rt132 = zext i32 %r161 to i64
	%rt133 = sub i32 32, %rt130
	%rt134 = zext i32 %rt130 to i64
	%rt135 = zext i32 %rt133 to i64
	%rt136 = shl i64 %rt131, %rt134
	%rt137 = lshr i64 %rt132, %rt135
	%rt138 = or i64 %rt136, %rt137
	%r175 = trunc i64 %rt138 to i32
; shr.s32 %r24, %r22, %r16
	%rt139 = icmp ult i32 %r136, 32
	%rt141 = select i1 %rt139, i32 %r136, i32 31
	%rt142 = select i1 %rt139, i32 0, i32 1
	%rt140 = ashr i32 %r151, %rt141
	%r176 = ashr i32 %rt140, %rt142
; bfe.u32 %r27, %r23, 8, 4
	%r177 = call i32 @__qxd_bfe_b32(i32 %r24, i32 8, i32 4, i1 false)
; popc.b32 %r24, %r10
	%r178 = call i32 @llvm.ctpop.i32(i32 %r171)
; prmt.b32 %r25, %r17, %r21, 12816
	%r179 = call i32 @__qxd_prmt(i32 %r161, i32 %r175, i32 12816)
; dp4a.u32.u32 %r24, %r26, %r4, %r22
	%r180 = call i32 @__qxd_dp4a_u32_u32(i32 %r127, i32 %r85, i32 %r151)
; div.u32 %r15, %r27, %r3
	%rt145 = icmp eq i32 %r160, 0
	%rt146 = select i1 %rt145, i32 1, i32 %r160
	%rt147 = udiv i32 %r177, %rt146
	%r181 = select i1 %rt145, i32 -1, i32 %rt147
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r20, %r28, %r26
	%r182 = call i32 @llvm.smin.i32(i32 %r133, i32 %r127)
; fma.rn.f32 %f6, %f13, %f6, %f13
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r183 = call float @llvm.fma.f32(float %r158, float %r102, float %r158)
; max.f32 %f14, %f7, %f14
	%rt149 = fcmp uno float 0x0000000000000000, %r103
	%rt150 = select i1 %rt149, float %r128, float %r103
	%rt148 = fcmp ogt float %r128, %r103
	%r184 = select i1 %rt148, float %r128, float %rt150
; ex2.approx.f32 %f1, %f8
	%r185 = call float @llvm.exp2.f32(float %r129)
; rsqrt.approx.f32 %f9, %f2
	%rt151 = call float @llvm.sqrt.f32(float %r130)
	%r186 = fdiv float 0x3FF0000000000000, %rt151
; testp.finite.f32 %p2, %f10
	%rt152 = fcmp olt float %r131, 0x0000000000000000
	%rt153 = fsub float 0x0000000000000000, %r131
	%rt154 = select i1 %rt152, float %rt153, float %r131
	%r187 = fcmp one float %rt154, 0x7FF0000000000000
; atom.shared.add.u32 %r6, [scratch], %r24
	%rt155 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt156 = getelementptr [1024 x i8], [1024 x i8]* %rt155, i64 0, i64 0
	%rt157 = bitcast i8* %rt156 to i32*
	%rt158 = addrspacecast i32* %rt157 to i32 addrspace(3)*
	%r188 = atomicrmw add i32 addrspace(3)* %rt158, i32 %r180 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r10, %r8, 1, 31, -1
	%rt160 = bitcast i32 %r162 to i32
	%rt159 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt160, i64 1, i64 31)
	%rt161 = extractvalue [2 x i32] %rt159, 0
	%r189 = bitcast i32 %rt161 to i32
; vote.ballot.sync.b32 %r13, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r190 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r187, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r10, %r24, -1
	%r191 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r180)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r12, %r1
	%r192 = icmp slt i32 %r167, %r81
; @%p1 bra $L__skip3
	br i1 %r192, label %BB_0_10, label %BB_0_9
BB_0_9:
; add.s32 %r12, %r12, 1
	%r193 = add i32 %r167, 1
	br label %BB_0_10
BB_0_10:
; add.s32 %r15, %r3, %r23
	%r194 = add i32 %r160, %r24
; mad.lo.s32 %r16, %r10, %r6, %r4
	%rt162 = mul i32 %r191, %r188
	%r195 = add i32 %r85, %rt162
; mul.wide.s32 %rd3, %r17, 4
	%rt163 = sext i32 %r161 to i64
	%r196 = mul i64 %rt163, 4
; add.s64 %rd10, %rd2, %rd4
	%r197 = add i64 %r82, %r78
; ld.global.u32 %r3, [%rd11]
	%rt164 = inttoptr i64 %r60 to i32 addrspace(1)*
	%r198 = load i32, i32 addrspace(1)* %rt164, align 4
; cvt.rn.f32.s32 %f4, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r199 = sitofp i32 %r191 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f12, %f5, %f12
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r200 = fmul float %r157, %r101
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd14 + 4], %f13
	%rt165 = add i64 %r142, 4
	%rt166 = inttoptr i64 %rt165 to float addrspace(1)*
	store float %r158, float addrspace(1)* %rt166, align 4
; lop3.b32 %r23, %r3, %r27, %r11, 150
	%r201 = call i32 @__qxd_lop3_b32_150(i32 %r198, i32 %r177, i32 %r91, i32 150)
; shf.l.wrap.b32 %r24, %r10, %r10, %r24
	%rt167 = call i32 @llvm.umin.i32(i32 %r180, i32 32)
	%rt168 = and i32 %r180, 31
	%rt169 = select i1 false, i32 %rt167, i32 %rt168
	%rt170 = zext i32 %r191 to i64
	%rt171 = zext i32 %r191 to i64
	%rt172 = sub i32 32, %rt169
	%rt173 = zext i32 %rt169 to i64
	%rt174 = zext i32 %rt172 to i64
	%rt175 = shl i64 %rt170, %rt173
	%rt176 = lshr i64 %rt171, %rt174
	%rt177 = or i64 %rt175, %rt176
	%r202 = trunc i64 %rt177 to i32
; shr.s32 %r17, %r25, %r21
	%rt178 = icmp ult i32 %r175, 32
	%rt180 = select i1 %rt178, i32 %r175, i32 31
	%rt181 = select i1 %rt178, i32 0, i32 1
	%rt179 = ashr i32 %r179, %rt180
	%r203 = ashr i32 %rt179, %rt181
; bfe.u32 %r4, %r26, 8, 4
	%r204 = call i32 @__qxd_bfe_b32(i32 %r127, i32 8, i32 4, i1 false)
; popc.b32 %r7, %r3
	%r205 = call i32 @llvm.ctpop.i32(i32 %r198)
; prmt.b32 %r28, %r10, %r26, 12816
	%r206 = call i32 @__qxd_prmt(i32 %r191, i32 %r127, i32 12816)
; dp4a.u32.u32 %r17, %r29, %r9, %r5
	%r207 = call i32 @__qxd_dp4a_u32_u32(i32 %r32, i32 %r166, i32 %r126)
; div.u32 %r20, %r30, %r24
	%rt184 = icmp eq i32 %r202, 0
	%rt185 = select i1 %rt184, i32 1, i32 %r202
	%rt186 = udiv i32 %r123, %rt185
	%r208 = select i1 %rt184, i32 -1, i32 %rt186
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r3, %r3, %r3
	%r209 = call i32 @llvm.smin.i32(i32 %r198, i32 %r198)
; fma.rn.f32 %f2, %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r210 = call float @llvm.fma.f32(float %r186, float %r130, float %r186)
; max.f32 %f10, %f3, %f10
	%rt188 = fcmp uno float 0x0000000000000000, %r131
	%rt189 = select i1 %rt188, float %r155, float %r131
	%rt187 = fcmp ogt float %r155, %r131
	%r211 = select i1 %rt187, float %r155, float %rt189
; ex2.approx.f32 %f4, %f11
	%r212 = call float @llvm.exp2.f32(float %r156)
; rsqrt.approx.f32 %f12, %f5
	%rt190 = call float @llvm.sqrt.f32(float %r157)
	%r213 = fdiv float 0x3FF0000000000000, %rt190
; testp.finite.f32 %p2, %f13
	%rt191 = fcmp olt float %r158, 0x0000000000000000
	%rt192 = fsub float 0x0000000000000000, %r158
	%rt193 = select i1 %rt191, float %rt192, float %r158
	%r214 = fcmp one float %rt193, 0x7FF0000000000000
; atom.shared.add.u32 %r9, [scratch], %r17
	%rt194 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt195 = getelementptr [1024 x i8], [1024 x i8]* %rt194, i64 0, i64 0
	%rt196 = bitcast i8* %rt195 to i32*
	%rt197 = addrspacecast i32* %rt196 to i32 addrspace(3)*
	%r215 = atomicrmw add i32 addrspace(3)* %rt197, i32 %r207 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r3, %r11, 1, 31, -1
	%rt199 = bitcast i32 %r91 to i32
	%rt198 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt199, i64 1, i64 31)
	%rt200 = extractvalue [2 x i32] %rt198, 0
	%r216 = bitcast i32 %rt200 to i32
; vote.ballot.sync.b32 %r18, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r217 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r214, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r21, %r29, -1
	%r218 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r32)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r15, %r1
	%r219 = icmp slt i32 %r194, %r81
; @%p1 bra $L__skip4
	br i1 %r219, label %BB_0_12, label %BB_0_11
BB_0_11:
; add.s32 %r15, %r15, 1
	%r220 = add i32 %r194, 1
	br label %BB_0_12
BB_0_12:
	%r221 = phi i32 [ %r194, %BB_0_10 ], [ %r220, %BB_0_11 ]
; add.s32 %r18, %r24, %r28
	%r222 = add i32 %r202, %r206
; mad.lo.s32 %r19, %r3, %r11, %r15
	%rt201 = mul i32 %r216, %r91
	%r223 = add i32 %r221, %rt201
; mul.wide.s32 %rd4, %r20, 4
	%rt202 = sext i32 %r208 to i64
	%r224 = mul i64 %rt202, 4
; add.s64 %rd11, %rd2, %rd5
	%r225 = add i64 %r82, %r86
; ld.global.u32 %r24, [%rd12]
	%rt203 = inttoptr i64 %r87 to i32 addrspace(1)*
	%r226 = load i32, i32 addrspace(1)* %rt203, align 4
; cvt.rn.f32.s32 %f7, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r227 = sitofp i32 %r216 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f8, %f1, %f8
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r228 = fmul float %r185, %r129
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd9 + 4], %f9
	%rt204 = add i64 %r170, 4
	%rt205 = inttoptr i64 %rt204 to float addrspace(1)*
	store float %r186, float addrspace(1)* %rt205, align 4
; lop3.b32 %r26, %r24, %r4, %r22, 150
	%r229 = call i32 @__qxd_lop3_b32_150(i32 %r226, i32 %r204, i32 %r151, i32 150)
; shf.l.wrap.b32 %r27, %r3, %r15, %r7
	%rt206 = call i32 @llvm.umin.i32(i32 %r205, i32 32)
	%rt207 = and i32 %r205, 31
	%rt208 = select i1 false, i32 %rt206, i32 %rt207
	%rt209 = zext i32 %r221 to i64
	%rt210 = zext i32 %r216 to i64
	%rt211 = sub i32 32, %rt208
	%rt212 = zext i32 %rt208 to i64
	%rt213 = zext i32 %rt211 to i64
	%rt214 = shl i64 %rt209, %rt212
	%rt215 = lshr i64 %rt210, %rt213
	%rt216 = or i64 %rt214, %rt215
	%r230 = trunc i64 %rt216 to i32
; shr.s32 %r10, %r28, %r26
	%rt217 = icmp ult i32 %r229, 32
	%rt219 = select i1 %rt217, i32 %r229, i32 31
	%rt220 = select i1 %rt217, i32 0, i32 1
	%rt218 = ashr i32 %r206, %rt219
	%r231 = ashr i32 %rt218, %rt220
; bfe.u32 %r9, %r29, 8, 4
	%r232 = call i32 @__qxd_bfe_b32(i32 %r32, i32 8, i32 4, i1 false)
; popc.b32 %r18, %r24
	%r233 = call i32 @llvm.ctpop.i32(i32 %r226)
; prmt.b32 %r3, %r3, %r3, 12816
	%r234 = call i32 @__qxd_prmt(i32 %r216, i32 %r216, i32 12816)
; dp4a.u32.u32 %r10, %r4, %r14, %r16
	%r235 = call i32 @__qxd_dp4a_u32_u32(i32 %r204, i32 %r119, i32 %r195)
; div.u32 %r25, %r5, %r17
	%rt223 = icmp eq i32 %r207, 0
	%rt224 = select i1 %rt223, i32 1, i32 %r207
	%rt225 = udiv i32 %r126, %rt224
	%r236 = select i1 %rt223, i32 -1, i32 %rt225
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r14, %r6, %r8
	%r237 = call i32 @llvm.smin.i32(i32 %r188, i32 %r162)
; fma.rn.f32 %f5, %f12, %f5, %f12
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r238 = call float @llvm.fma.f32(float %r213, float %r157, float %r213)
; max.f32 %f13, %f6, %f13
	%rt227 = fcmp uno float 0x0000000000000000, %r158
	%rt228 = select i1 %rt227, float %r183, float %r158
	%rt226 = fcmp ogt float %r183, %r158
	%r239 = select i1 %rt226, float %r183, float %rt228
; ex2.approx.f32 %f7, %f14
	%r240 = call float @llvm.exp2.f32(float %r184)
; rsqrt.approx.f32 %f8, %f1
	%rt229 = call float @llvm.sqrt.f32(float %r185)
	%r241 = fdiv float 0x3FF0000000000000, %rt229
; testp.finite.f32 %p2, %f9
	%rt230 = fcmp olt float %r186, 0x0000000000000000
	%rt231 = fsub float 0x0000000000000000, %r186
	%rt232 = select i1 %rt230, float %rt231, float %r186
	%r242 = fcmp one float %rt232, 0x7FF0000000000000
; atom.shared.add.u32 %r12, [scratch], %r10
	%rt233 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt234 = getelementptr [1024 x i8], [1024 x i8]* %rt233, i64 0, i64 0
	%rt235 = bitcast i8* %rt234 to i32*
	%rt236 = addrspacecast i32* %rt235 to i32 addrspace(3)*
	%r243 = atomicrmw add i32 addrspace(3)* %rt236, i32 %r235 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r24, %r14, 1, 31, -1
	%rt238 = bitcast i32 %r237 to i32
	%rt237 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt238, i64 1, i64 31)
	%rt239 = extractvalue [2 x i32] %rt237, 0
	%r244 = bitcast i32 %rt239 to i32
; vote.ballot.sync.b32 %r23, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r245 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r242, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r4, %r6, -1
	%r246 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r188)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r18, %r1
	%r247 = icmp slt i32 %r233, %r81
; @%p1 bra $L__skip5
	br i1 %r247, label %BB_0_14, label %BB_0_13
BB_0_13:
; add.s32 %r18, %r18, 1
	%r248 = add i32 %r233, 1
	br label %BB_0_14
BB_0_14:
	%r249 = phi i32 [ %r233, %BB_0_12 ], [ %r248, %BB_0_13 ]
; add.s32 %r21, %r17, %r5
	%r250 = add i32 %r207, %r126
; mad.lo.s32 %r22, %r24, %r16, %r26
	%rt240 = mul i32 %r244, %r195
	%r251 = add i32 %r229, %rt240
; mul.wide.s32 %rd5, %r23, 4
	%rt241 = sext i32 %r245 to i64
	%r252 = mul i64 %rt241, 4
; add.s64 %rd12, %rd2, %rd6
	%r253 = add i64 %r82, %r114
; ld.global.u32 %r17, [%rd13]
	%rt242 = inttoptr i64 %r115 to i32 addrspace(1)*
	%r254 = load i32, i32 addrspace(1)* %rt242, align 4
; cvt.rn.f32.s32 %f3, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r255 = sitofp i32 %r244 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f11, %f4, %f11
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r256 = fmul float %r212, %r156
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f12
	%rt243 = add i64 %r197, 4
	%rt244 = inttoptr i64 %rt243 to float addrspace(1)*
	store float %r213, float addrspace(1)* %rt244, align 4
; lop3.b32 %r29, %r17, %r9, %r5, 150
	%r257 = call i32 @__qxd_lop3_b32_150(i32 %r254, i32 %r232, i32 %r126, i32 150)
; shf.l.wrap.b32 %r30, %r24, %r20, %r18
	%rt245 = call i32 @llvm.umin.i32(i32 %r249, i32 32)
	%rt246 = and i32 %r249, 31
	%rt247 = select i1 false, i32 %rt245, i32 %rt246
	%rt248 = zext i32 %r208 to i64
	%rt249 = zext i32 %r244 to i64
	%rt250 = sub i32 32, %rt247
	%rt251 = zext i32 %rt247 to i64
	%rt252 = zext i32 %rt250 to i64
	%rt253 = shl i64 %rt248, %rt251
	%rt254 = lshr i64 %rt249, %rt252
	%rt255 = or i64 %rt253, %rt254
	%r258 = trunc i64 %rt255 to i32
; shr.s32 %r3, %r3, %r3
	%rt256 = icmp ult i32 %r234, 32
	%rt258 = select i1 %rt256, i32 %r234, i32 31
	%rt259 = select i1 %rt256, i32 0, i32 1
	%rt257 = ashr i32 %r234, %rt258
	%r259 = ashr i32 %rt257, %rt259
; bfe.u32 %r14, %r4, 8, 4
	%r260 = call i32 @__qxd_bfe_b32(i32 %r246, i32 8, i32 4, i1 false)
; popc.b32 %r29, %r17
	%r261 = call i32 @llvm.ctpop.i32(i32 %r254)
; prmt.b32 %r6, %r24, %r8, 12816
	%r262 = call i32 @__qxd_prmt(i32 %r244, i32 %r162, i32 12816)
; dp4a.u32.u32 %r3, %r7, %r19, %r27
	%r263 = call i32 @__qxd_dp4a_u32_u32(i32 %r205, i32 %r223, i32 %r230)
; div.u32 %r30, %r8, %r10
	%rt262 = icmp eq i32 %r235, 0
	%rt263 = select i1 %rt262, i32 1, i32 %r235
	%rt264 = udiv i32 %r162, %rt263
	%r264 = select i1 %rt262, i32 -1, i32 %rt264
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r25, %r9, %r13
	%r265 = call i32 @llvm.smin.i32(i32 %r232, i32 %r190)
; fma.rn.f32 %f1, %f8, %f1, %f8
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r266 = call float @llvm.fma.f32(float %r241, float %r185, float %r241)
; max.f32 %f9, %f2, %f9
	%rt266 = fcmp uno float 0x0000000000000000, %r186
	%rt267 = select i1 %rt266, float %r210, float %r186
	%rt265 = fcmp ogt float %r210, %r186
	%r267 = select i1 %rt265, float %r210, float %rt267
; ex2.approx.f32 %f3, %f10
	%r268 = call float @llvm.exp2.f32(float %r211)
; rsqrt.approx.f32 %f11, %f4
	%rt268 = call float @llvm.sqrt.f32(float %r212)
	%r269 = fdiv float 0x3FF0000000000000, %rt268
; testp.finite.f32 %p2, %f12
	%rt269 = fcmp olt float %r213, 0x0000000000000000
	%rt270 = fsub float 0x0000000000000000, %r213
	%rt271 = select i1 %rt269, float %rt270, float %r213
	%r270 = fcmp one float %rt271, 0x7FF0000000000000
; atom.shared.add.u32 %r15, [scratch], %r3
	%rt272 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt273 = getelementptr [1024 x i8], [1024 x i8]* %rt272, i64 0, i64 0
	%rt274 = bitcast i8* %rt273 to i32*
	%rt275 = addrspacecast i32* %rt274 to i32 addrspace(3)*
	%r271 = atomicrmw add i32 addrspace(3)* %rt275, i32 %r263 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r17, %r17, 1, 31, -1
	%rt277 = bitcast i32 %r254 to i32
	%rt276 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt277, i64 1, i64 31)
	%rt278 = extractvalue [2 x i32] %rt276, 0
	%r272 = bitcast i32 %rt278 to i32
; vote.ballot.sync.b32 %r28, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r273 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r270, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r15, %r11, -1
	%r274 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r91)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r21, %r1
	%r275 = icmp slt i32 %r250, %r81
; @%p1 bra $L__skip6
	br i1 %r275, label %BB_0_16, label %BB_0_15
BB_0_15:
; add.s32 %r21, %r21, 1
	%r276 = add i32 %r250, 1
	br label %BB_0_16
BB_0_16:
	%r277 = phi i32 [ %r250, %BB_0_14 ], [ %r276, %BB_0_15 ]
; add.s32 %r24, %r10, %r10
	%r278 = add i32 %r235, %r235
; mad.lo.s32 %r25, %r17, %r21, %r9
	%rt279 = mul i32 %r272, %r277
	%r279 = add i32 %r232, %rt279
; mul.wide.s32 %rd6, %r26, 4
	%rt280 = sext i32 %r229 to i64
	%r280 = mul i64 %rt280, 4
; add.s64 %rd13, %rd2, %rd7
	%r281 = add i64 %r82, %r141
; ld.global.u32 %r10, [%rd14]
	%rt281 = inttoptr i64 %r142 to i32 addrspace(1)*
	%r282 = load i32, i32 addrspace(1)* %rt281, align 4
; cvt.rn.f32.s32 %f6, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r283 = sitofp i32 %r272 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f14, %f7, %f14
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r284 = fmul float %r240, %r184
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd11 + 4], %f8
	%rt282 = add i64 %r225, 4
	%rt283 = inttoptr i64 %rt282 to float addrspace(1)*
	store float %r241, float addrspace(1)* %rt283, align 4
; lop3.b32 %r4, %r10, %r14, %r16, 150
	%r285 = call i32 @__qxd_lop3_b32_150(i32 %r282, i32 %r260, i32 %r195, i32 150)
; shf.l.wrap.b32 %r5, %r17, %r25, %r29
	%rt284 = call i32 @llvm.umin.i32(i32 %r261, i32 32)
	%rt285 = and i32 %r261, 31
	%rt286 = select i1 false, i32 %rt284, i32 %rt285
	%rt287 = zext i32 %r279 to i64
	%rt288 = zext i32 %r272 to i64
	%rt289 = sub i32 32, %rt286
	%rt290 = zext i32 %rt286 to i64
	%rt291 = zext i32 %rt289 to i64
	%rt292 = shl i64 %rt287, %rt290
	%rt293 = lshr i64 %rt288, %rt291
	%rt294 = or i64 %rt292, %rt293
	%r286 = trunc i64 %rt294 to i32
; shr.s32 %r24, %r6, %r8
	%rt295 = icmp ult i32 %r162, 32
	%rt297 = select i1 %rt295, i32 %r162, i32 31
	%rt298 = select i1 %rt295, i32 0, i32 1
	%rt296 = ashr i32 %r262, %rt297
	%r287 = ashr i32 %rt296, %rt298
; bfe.u32 %r19, %r7, 8, 4
	%r288 = call i32 @__qxd_bfe_b32(i32 %r205, i32 8, i32 4, i1 false)
; popc.b32 %r12, %r10
	%r289 = call i32 @llvm.ctpop.i32(i32 %r282)
; prmt.b32 %r9, %r17, %r13, 12816
	%r290 = call i32 @__qxd_prmt(i32 %r272, i32 %r190, i32 12816)
; dp4a.u32.u32 %r24, %r10, %r24, %r10
	%r291 = call i32 @__qxd_dp4a_u32_u32(i32 %r282, i32 %r287, i32 %r282)
; div.u32 %r7, %r11, %r3
	%rt301 = icmp eq i32 %r263, 0
	%rt302 = select i1 %rt301, i32 1, i32 %r263
	%rt303 = udiv i32 %r91, %rt302
	%r292 = select i1 %rt301, i32 -1, i32 %rt303
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r8, %r12, %r18
	%r293 = call i32 @llvm.smin.i32(i32 %r289, i32 %r249)
; fma.rn.f32 %f4, %f11, %f4, %f11
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r294 = call float @llvm.fma.f32(float %r269, float %r212, float %r269)
; max.f32 %f12, %f5, %f12
	%rt305 = fcmp uno float 0x0000000000000000, %r213
	%rt306 = select i1 %rt305, float %r238, float %r213
	%rt304 = fcmp ogt float %r238, %r213
	%r295 = select i1 %rt304, float %r238, float %rt306
; ex2.approx.f32 %f6, %f13
	%r296 = call float @llvm.exp2.f32(float %r239)
; rsqrt.approx.f32 %f14, %f7
	%rt307 = call float @llvm.sqrt.f32(float %r240)
	%r297 = fdiv float 0x3FF0000000000000, %rt307
; testp.finite.f32 %p2, %f8
	%rt308 = fcmp olt float %r241, 0x0000000000000000
	%rt309 = fsub float 0x0000000000000000, %r241
	%rt310 = select i1 %rt308, float %rt309, float %r241
	%r298 = fcmp one float %rt310, 0x7FF0000000000000
; atom.shared.add.u32 %r18, [scratch], %r24
	%rt311 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt312 = getelementptr [1024 x i8], [1024 x i8]* %rt311, i64 0, i64 0
	%rt313 = bitcast i8* %rt312 to i32*
	%rt314 = addrspacecast i32* %rt313 to i32 addrspace(3)*
	%r299 = atomicrmw add i32 addrspace(3)* %rt314, i32 %r291 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r10, %r20, 1, 31, -1
	%rt316 = bitcast i32 %r208 to i32
	%rt315 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt316, i64 1, i64 31)
	%rt317 = extractvalue [2 x i32] %rt315, 0
	%r300 = bitcast i32 %rt317 to i32
; vote.ballot.sync.b32 %r5, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r301 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r298, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r26, %r16, -1
	%r302 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r195)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r24, %r1
	%r303 = icmp slt i32 %r291, %r81
; @%p1 bra $L__skip7
	br i1 %r303, label %BB_0_18, label %BB_0_17
BB_0_17:
; add.s32 %r24, %r24, 1
	%r304 = add i32 %r291, 1
	br label %BB_0_18
BB_0_18:
; add.s32 %r27, %r3, %r15
	%r305 = add i32 %r263, %r274
; mad.lo.s32 %r28, %r10, %r26, %r20
	%rt318 = mul i32 %r300, %r302
	%r306 = add i32 %r208, %rt318
; mul.wide.s32 %rd7, %r29, 4
	%rt319 = sext i32 %r261 to i64
	%r307 = mul i64 %rt319, 4
; add.s64 %rd14, %rd2, %rd8
	%r308 = add i64 %r82, %r169
; ld.global.u32 %r3, [%rd9]
	%rt320 = inttoptr i64 %r170 to i32 addrspace(1)*
	%r309 = load i32, i32 addrspace(1)* %rt320, align 4
; cvt.rn.f32.s32 %f2, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r310 = sitofp i32 %r300 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r311 = fmul float %r268, %r211
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f11
	%rt321 = add i64 %r253, 4
	%rt322 = inttoptr i64 %rt321 to float addrspace(1)*
	store float %r269, float addrspace(1)* %rt322, align 4
; lop3.b32 %r7, %r3, %r19, %r27, 150
	%r312 = call i32 @__qxd_lop3_b32_150(i32 %r309, i32 %r288, i32 %r305, i32 150)
; shf.l.wrap.b32 %r8, %r10, %r30, %r12
	%rt323 = call i32 @llvm.umin.i32(i32 %r289, i32 32)
	%rt324 = and i32 %r289, 31
	%rt325 = select i1 false, i32 %rt323, i32 %rt324
	%rt326 = zext i32 %r264 to i64
	%rt327 = zext i32 %r300 to i64
	%rt328 = sub i32 32, %rt325
	%rt329 = zext i32 %rt325 to i64
	%rt330 = zext i32 %rt328 to i64
	%rt331 = shl i64 %rt326, %rt329
	%rt332 = lshr i64 %rt327, %rt330
	%rt333 = or i64 %rt331, %rt332
	%r313 = trunc i64 %rt333 to i32
; shr.s32 %r17, %r9, %r13
	%rt334 = icmp ult i32 %r190, 32
	%rt336 = select i1 %rt334, i32 %r190, i32 31
	%rt337 = select i1 %rt334, i32 0, i32 1
	%rt335 = ashr i32 %r290, %rt336
	%r314 = ashr i32 %rt335, %rt337
; bfe.u32 %r24, %r10, 8, 4
	%r315 = call i32 @__qxd_bfe_b32(i32 %r300, i32 8, i32 4, i1 false)
; popc.b32 %r23, %r3
	%r316 = call i32 @llvm.ctpop.i32(i32 %r309)
; prmt.b32 %r12, %r10, %r18, 12816
	%r317 = call i32 @__qxd_prmt(i32 %r300, i32 %r299, i32 12816)
; dp4a.u32.u32 %r17, %r13, %r29, %r21
	%r318 = call i32 @__qxd_dp4a_u32_u32(i32 %r190, i32 %r261, i32 %r277)
; div.u32 %r12, %r14, %r24
	%rt340 = icmp eq i32 %r315, 0
	%rt341 = select i1 %rt340, i32 1, i32 %r315
	%rt342 = udiv i32 %r260, %rt341
	%r319 = select i1 %rt340, i32 -1, i32 %rt342
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r19, %r15, %r23
	%r320 = call i32 @llvm.smin.i32(i32 %r274, i32 %r316)
; fma.rn.f32 %f7, %f14, %f7, %f14
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r321 = call float @llvm.fma.f32(float %r297, float %r240, float %r297)
; max.f32 %f8, %f1, %f8
	%rt344 = fcmp uno float 0x0000000000000000, %r241
	%rt345 = select i1 %rt344, float %r266, float %r241
	%rt343 = fcmp ogt float %r266, %r241
	%r322 = select i1 %rt343, float %r266, float %rt345
; ex2.approx.f32 %f2, %f9
	%r323 = call float @llvm.exp2.f32(float %r267)
; rsqrt.approx.f32 %f10, %f3
	%rt346 = call float @llvm.sqrt.f32(float %r268)
	%r324 = fdiv float 0x3FF0000000000000, %rt346
; testp.finite.f32 %p2, %f11
	%rt347 = fcmp olt float %r269, 0x0000000000000000
	%rt348 = fsub float 0x0000000000000000, %r269
	%rt349 = select i1 %rt347, float %rt348, float %r269
	%r325 = fcmp one float %rt349, 0x7FF0000000000000
; atom.shared.add.u32 %r21, [scratch], %r17
	%rt350 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt351 = getelementptr [1024 x i8], [1024 x i8]* %rt350, i64 0, i64 0
	%rt352 = bitcast i8* %rt351 to i32*
	%rt353 = addrspacecast i32* %rt352 to i32 addrspace(3)*
	%r326 = atomicrmw add i32 addrspace(3)* %rt353, i32 %r318 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r3, %r23, 1, 31, -1
	%rt355 = bitcast i32 %r316 to i32
	%rt354 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt355, i64 1, i64 31)
	%rt356 = extractvalue [2 x i32] %rt354, 0
	%r327 = bitcast i32 %rt356 to i32
; vote.ballot.sync.b32 %r10, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r328 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r325, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r9, %r21, -1
	%r329 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r326)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r27, %r1
	%r330 = icmp slt i32 %r305, %r81
; @%p1 bra $L__skip8
	br i1 %r330, label %BB_0_20, label %BB_0_19
BB_0_19:
; add.s32 %r27, %r27, 1
	%r331 = add i32 %r305, 1
	br label %BB_0_20
BB_0_20:
; add.s32 %r30, %r24, %r20
	%r332 = add i32 %r315, %r208
; mad.lo.s32 %r3, %r3, %r3, %r3
	%rt357 = mul i32 %r327, %r327
	%r333 = add i32 %r327, %rt357
; mul.wide.s32 %rd8, %r4, 4
	%rt358 = sext i32 %r285 to i64
	%r334 = mul i64 %rt358, 4
; add.s64 %rd9, %rd2, %rd3
	%r335 = add i64 %r82, %r196
; ld.global.u32 %r24, [%rd10]
	%rt359 = inttoptr i64 %r197 to i32 addrspace(1)*
	%r336 = load i32, i32 addrspace(1)* %rt359, align 4
; cvt.rn.f32.s32 %f5, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r337 = sitofp i32 %r333 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f13, %f6, %f13
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r338 = fmul float %r296, %r239
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd13 + 4], %f14
	%rt360 = add i64 %r281, 4
	%rt361 = inttoptr i64 %rt360 to float addrspace(1)*
	store float %r297, float addrspace(1)* %rt361, align 4
; lop3.b32 %r10, %r24, %r24, %r10, 150
	%r339 = call i32 @__qxd_lop3_b32_150(i32 %r336, i32 %r336, i32 %r328, i32 150)
; shf.l.wrap.b32 %r11, %r3, %r7, %r23
	%rt362 = call i32 @llvm.umin.i32(i32 %r316, i32 32)
	%rt363 = and i32 %r316, 31
	%rt364 = select i1 false, i32 %rt362, i32 %rt363
	%rt365 = zext i32 %r312 to i64
	%rt366 = zext i32 %r333 to i64
	%rt367 = sub i32 32, %rt364
	%rt368 = zext i32 %rt364 to i64
	%rt369 = zext i32 %rt367 to i64
	%rt370 = shl i64 %rt365, %rt368
	%rt371 = lshr i64 %rt366, %rt369
	%rt372 = or i64 %rt370, %rt371
	%r340 = trunc i64 %rt372 to i32
; shr.s32 %r10, %r12, %r18
	%rt373 = icmp ult i32 %r299, 32
	%rt375 = select i1 %rt373, i32 %r299, i32 31
	%rt376 = select i1 %rt373, i32 0, i32 1
	%rt374 = ashr i32 %r319, %rt375
	%r341 = ashr i32 %rt374, %rt376
; bfe.u32 %r29, %r13, 8, 4
	%r342 = call i32 @__qxd_bfe_b32(i32 %r190, i32 8, i32 4, i1 false)
; popc.b32 %r6, %r24
	%r343 = call i32 @llvm.ctpop.i32(i32 %r336)
; prmt.b32 %r15, %r3, %r23, 12816
	%r344 = call i32 @__qxd_prmt(i32 %r333, i32 %r316, i32 12816)
; dp4a.u32.u32 %r10, %r16, %r6, %r4
	%r345 = call i32 @__qxd_dp4a_u32_u32(i32 %r195, i32 %r343, i32 %r285)
; div.u32 %r17, %r17, %r17
	%rt379 = icmp eq i32 %r318, 0
	%rt380 = select i1 %rt379, i32 1, i32 %r318
	%rt381 = udiv i32 %r318, %rt380
	%r346 = select i1 %rt379, i32 -1, i32 %rt381
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r30, %r18, %r28
	%r347 = call i32 @llvm.smin.i32(i32 %r299, i32 %r306)
; fma.rn.f32 %f3, %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r348 = call float @llvm.fma.f32(float %r324, float %r268, float %r324)
; max.f32 %f11, %f4, %f11
	%rt383 = fcmp uno float 0x0000000000000000, %r269
	%rt384 = select i1 %rt383, float %r294, float %r269
	%rt382 = fcmp ogt float %r294, %r269
	%r349 = select i1 %rt382, float %r294, float %rt384
; ex2.approx.f32 %f5, %f12
	%r350 = call float @llvm.exp2.f32(float %r295)
; rsqrt.approx.f32 %f13, %f6
	%rt385 = call float @llvm.sqrt.f32(float %r296)
	%r351 = fdiv float 0x3FF0000000000000, %rt385
; testp.finite.f32 %p2, %f14
	%rt386 = fcmp olt float %r297, 0x0000000000000000
	%rt387 = fsub float 0x0000000000000000, %r297
	%rt388 = select i1 %rt386, float %rt387, float %r297
	%r352 = fcmp one float %rt388, 0x7FF0000000000000
; atom.shared.add.u32 %r24, [scratch], %r10
	%rt389 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt390 = getelementptr [1024 x i8], [1024 x i8]* %rt389, i64 0, i64 0
	%rt391 = bitcast i8* %rt390 to i32*
	%rt392 = addrspacecast i32* %rt391 to i32 addrspace(3)*
	%r353 = atomicrmw add i32 addrspace(3)* %rt392, i32 %r345 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r24, %r26, 1, 31, -1
	%rt394 = bitcast i32 %r302 to i32
	%rt393 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt394, i64 1, i64 31)
	%rt395 = extractvalue [2 x i32] %rt393, 0
	%r354 = bitcast i32 %rt395 to i32
; vote.ballot.sync.b32 %r15, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r355 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r352, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r20, %r26, -1
	%r356 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r302)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r30, %r1
	%r357 = icmp slt i32 %r347, %r81
; @%p1 bra $L__skip9
	br i1 %r357, label %BB_0_22, label %BB_0_21
BB_0_21:
; add.s32 %r30, %r30, 1
	%r358 = add i32 %r347, 1
	br label %BB_0_22
BB_0_22:
	%r359 = phi i32 [ %r347, %BB_0_20 ], [ %r358, %BB_0_21 ]
; add.s32 %r5, %r17, %r25
	%r360 = add i32 %r346, %r279
; mad.lo.s32 %r6, %r24, %r8, %r14
	%rt396 = mul i32 %r354, %r313
	%r361 = add i32 %r260, %rt396
; mul.wide.s32 %rd3, %r7, 4
	%rt397 = sext i32 %r312 to i64
	%r362 = mul i64 %rt397, 4
; add.s64 %rd10, %rd2, %rd4
	%r363 = add i64 %r82, %r224
; ld.global.u32 %r17, [%rd11]
	%rt398 = inttoptr i64 %r225 to i32 addrspace(1)*
	%r364 = load i32, i32 addrspace(1)* %rt398, align 4
; cvt.rn.f32.s32 %f1, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r365 = sitofp i32 %r354 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r366 = fmul float %r323, %r267
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd14 + 4], %f10
	%rt399 = add i64 %r308, 4
	%rt400 = inttoptr i64 %rt399 to float addrspace(1)*
	store float %r324, float addrspace(1)* %rt400, align 4
; lop3.b32 %r13, %r17, %r29, %r21, 150
	%r367 = call i32 @__qxd_lop3_b32_150(i32 %r364, i32 %r342, i32 %r326, i32 150)
; shf.l.wrap.b32 %r14, %r24, %r12, %r6
	%rt401 = call i32 @llvm.umin.i32(i32 %r361, i32 32)
	%rt402 = and i32 %r361, 31
	%rt403 = select i1 false, i32 %rt401, i32 %rt402
	%rt404 = zext i32 %r319 to i64
	%rt405 = zext i32 %r354 to i64
	%rt406 = sub i32 32, %rt403
	%rt407 = zext i32 %rt403 to i64
	%rt408 = zext i32 %rt406 to i64
	%rt409 = shl i64 %rt404, %rt407
	%rt410 = lshr i64 %rt405, %rt408
	%rt411 = or i64 %rt409, %rt410
	%r368 = trunc i64 %rt411 to i32
; shr.s32 %r3, %r15, %r23
	%rt412 = icmp ult i32 %r316, 32
	%rt414 = select i1 %rt412, i32 %r316, i32 31
	%rt415 = select i1 %rt412, i32 0, i32 1
	%rt413 = ashr i32 %r355, %rt414
	%r369 = ashr i32 %rt413, %rt415
; bfe.u32 %r6, %r16, 8, 4
	%r370 = call i32 @__qxd_bfe_b32(i32 %r195, i32 8, i32 4, i1 false)
; popc.b32 %r17, %r17
	%r371 = call i32 @llvm.ctpop.i32(i32 %r364)
; prmt.b32 %r18, %r24, %r28, 12816
	%r372 = call i32 @__qxd_prmt(i32 %r354, i32 %r306, i32 12816)
; dp4a.u32.u32 %r3, %r19, %r11, %r15
	%r373 = call i32 @__qxd_dp4a_u32_u32(i32 %r320, i32 %r340, i32 %r355)
; div.u32 %r22, %r20, %r10
	%rt418 = icmp eq i32 %r345, 0
	%rt419 = select i1 %rt418, i32 1, i32 %r345
	%rt420 = udiv i32 %r356, %rt419
	%r374 = select i1 %rt418, i32 -1, i32 %rt420
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r13, %r21, %r5
	%r375 = call i32 @llvm.smin.i32(i32 %r326, i32 %r360)
; fma.rn.f32 %f6, %f13, %f6, %f13
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r376 = call float @llvm.fma.f32(float %r351, float %r296, float %r351)
; max.f32 %f14, %f7, %f14
	%rt422 = fcmp uno float 0x0000000000000000, %r297
	%rt423 = select i1 %rt422, float %r321, float %r297
	%rt421 = fcmp ogt float %r321, %r297
	%r377 = select i1 %rt421, float %r321, float %rt423
; ex2.approx.f32 %f1, %f8
	%r378 = call float @llvm.exp2.f32(float %r322)
; rsqrt.approx.f32 %f9, %f2
	%rt424 = call float @llvm.sqrt.f32(float %r323)
	%r379 = fdiv float 0x3FF0000000000000, %rt424
; testp.finite.f32 %p2, %f10
	%rt425 = fcmp olt float %r324, 0x0000000000000000
	%rt426 = fsub float 0x0000000000000000, %r324
	%rt427 = select i1 %rt425, float %rt426, float %r324
	%r380 = fcmp one float %rt427, 0x7FF0000000000000
; atom.shared.add.u32 %r27, [scratch], %r3
	%rt428 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt429 = getelementptr [1024 x i8], [1024 x i8]* %rt428, i64 0, i64 0
	%rt430 = bitcast i8* %rt429 to i32*
	%rt431 = addrspacecast i32* %rt430 to i32 addrspace(3)*
	%r381 = atomicrmw add i32 addrspace(3)* %rt431, i32 %r373 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r17, %r29, 1, 31, -1
	%rt433 = bitcast i32 %r342 to i32
	%rt432 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt433, i64 1, i64 31)
	%rt434 = extractvalue [2 x i32] %rt432, 0
	%r382 = bitcast i32 %rt434 to i32
; vote.ballot.sync.b32 %r20, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r383 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r380, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r3, %r3, -1
	%r384 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r373)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r5, %r1
	%r385 = icmp slt i32 %r360, %r81
; @%p1 bra $L__skip10
	br i1 %r385, label %BB_0_24, label %BB_0_23
BB_0_23:
; add.s32 %r5, %r5, 1
	%r386 = add i32 %r360, 1
	br label %BB_0_24
BB_0_24:
	%r387 = phi i32 [ %r360, %BB_0_22 ], [ %r386, %BB_0_23 ]
; add.s32 %r8, %r10, %r30
	%r388 = add i32 %r345, %r359
; mad.lo.s32 %r9, %r17, %r13, %r25
	%rt435 = mul i32 %r382, %r375
	%r389 = add i32 %r279, %rt435
; mul.wide.s32 %rd4, %r10, 4
	%rt436 = sext i32 %r345 to i64
	%r390 = mul i64 %rt436, 4
; add.s64 %rd11, %rd2, %rd5
	%r391 = add i64 %r82, %r252
; ld.global.u32 %r10, [%rd12]
	%rt437 = inttoptr i64 %r253 to i32 addrspace(1)*
	%r392 = load i32, i32 addrspace(1)* %rt437, align 4
; cvt.rn.f32.s32 %f4, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r393 = sitofp i32 %r382 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f12, %f5, %f12
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r394 = fmul float %r350, %r295
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd9 + 4], %f13
	%rt438 = add i64 %r335, 4
	%rt439 = inttoptr i64 %rt438 to float addrspace(1)*
	store float %r351, float addrspace(1)* %rt439, align 4
; lop3.b32 %r16, %r10, %r6, %r4, 150
	%r395 = call i32 @__qxd_lop3_b32_150(i32 %r392, i32 %r370, i32 %r285, i32 150)
; shf.l.wrap.b32 %r17, %r17, %r17, %r17
	%rt440 = call i32 @llvm.umin.i32(i32 %r382, i32 32)
	%rt441 = and i32 %r382, 31
	%rt442 = select i1 false, i32 %rt440, i32 %rt441
	%rt443 = zext i32 %r382 to i64
	%rt444 = zext i32 %r382 to i64
	%rt445 = sub i32 32, %rt442
	%rt446 = zext i32 %rt442 to i64
	%rt447 = zext i32 %rt445 to i64
	%rt448 = shl i64 %rt443, %rt446
	%rt449 = lshr i64 %rt444, %rt447
	%rt450 = or i64 %rt448, %rt449
	%r396 = trunc i64 %rt450 to i32
; shr.s32 %r24, %r18, %r28
	%rt451 = icmp ult i32 %r306, 32
	%rt453 = select i1 %rt451, i32 %r306, i32 31
	%rt454 = select i1 %rt451, i32 0, i32 1
	%rt452 = ashr i32 %r372, %rt453
	%r397 = ashr i32 %rt452, %rt454
; bfe.u32 %r11, %r19, 8, 4
	%r398 = call i32 @__qxd_bfe_b32(i32 %r320, i32 8, i32 4, i1 false)
; popc.b32 %r28, %r10
	%r399 = call i32 @llvm.ctpop.i32(i32 %r392)
; prmt.b32 %r21, %r17, %r5, 12816
	%r400 = call i32 @__qxd_prmt(i32 %r396, i32 %r387, i32 12816)
; dp4a.u32.u32 %r24, %r22, %r16, %r26
	%r401 = call i32 @__qxd_dp4a_u32_u32(i32 %r374, i32 %r395, i32 %r302)
; div.u32 %r27, %r23, %r3
	%rt457 = icmp eq i32 %r384, 0
	%rt458 = select i1 %rt457, i32 1, i32 %r384
	%rt459 = udiv i32 %r316, %rt458
	%r402 = select i1 %rt457, i32 -1, i32 %rt459
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r24, %r24, %r10
	%r403 = call i32 @llvm.smin.i32(i32 %r401, i32 %r392)
; fma.rn.f32 %f2, %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r404 = call float @llvm.fma.f32(float %r379, float %r323, float %r379)
; max.f32 %f10, %f3, %f10
	%rt461 = fcmp uno float 0x0000000000000000, %r324
	%rt462 = select i1 %rt461, float %r348, float %r324
	%rt460 = fcmp ogt float %r348, %r324
	%r405 = select i1 %rt460, float %r348, float %rt462
; ex2.approx.f32 %f4, %f11
	%r406 = call float @llvm.exp2.f32(float %r349)
; rsqrt.approx.f32 %f12, %f5
	%rt463 = call float @llvm.sqrt.f32(float %r350)
	%r407 = fdiv float 0x3FF0000000000000, %rt463
; testp.finite.f32 %p2, %f13
	%rt464 = fcmp olt float %r351, 0x0000000000000000
	%rt465 = fsub float 0x0000000000000000, %r351
	%rt466 = select i1 %rt464, float %rt465, float %r351
	%r408 = fcmp one float %rt466, 0x7FF0000000000000
; atom.shared.add.u32 %r30, [scratch], %r24
	%rt467 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt468 = getelementptr [1024 x i8], [1024 x i8]* %rt467, i64 0, i64 0
	%rt469 = bitcast i8* %rt468 to i32*
	%rt470 = addrspacecast i32* %rt469 to i32 addrspace(3)*
	%r409 = atomicrmw add i32 addrspace(3)* %rt470, i32 %r403 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r10, %r4, 1, 31, -1
	%rt472 = bitcast i32 %r285 to i32
	%rt471 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt472, i64 1, i64 31)
	%rt473 = extractvalue [2 x i32] %rt471, 0
	%r410 = bitcast i32 %rt473 to i32
; vote.ballot.sync.b32 %r25, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r411 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r408, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r14, %r8, -1
	%r412 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r388)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r8, %r1
	%r413 = icmp slt i32 %r388, %r81
; @%p1 bra $L__skip11
	br i1 %r413, label %BB_0_26, label %BB_0_25
BB_0_25:
; add.s32 %r8, %r8, 1
	%r414 = add i32 %r388, 1
	br label %BB_0_26
BB_0_26:
	%r415 = phi i32 [ %r388, %BB_0_24 ], [ %r414, %BB_0_25 ]
; add.s32 %r11, %r3, %r7
	%r416 = add i32 %r384, %r312
; mad.lo.s32 %r12, %r10, %r18, %r8
	%rt474 = mul i32 %r410, %r372
	%r417 = add i32 %r415, %rt474
; mul.wide.s32 %rd5, %r13, 4
	%rt475 = sext i32 %r375 to i64
	%r418 = mul i64 %rt475, 4
; add.s64 %rd12, %rd2, %rd6
	%r419 = add i64 %r82, %r280
; ld.global.u32 %r3, [%rd13]
	%rt476 = inttoptr i64 %r281 to i32 addrspace(1)*
	%r420 = load i32, i32 addrspace(1)* %rt476, align 4
; cvt.rn.f32.s32 %f7, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r421 = sitofp i32 %r410 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f8, %f1, %f8
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r422 = fmul float %r378, %r322
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f9
	%rt477 = add i64 %r363, 4
	%rt478 = inttoptr i64 %rt477 to float addrspace(1)*
	store float %r379, float addrspace(1)* %rt478, align 4
; lop3.b32 %r19, %r3, %r11, %r15, 150
	%r423 = call i32 @__qxd_lop3_b32_150(i32 %r420, i32 %r416, i32 %r355, i32 150)
; shf.l.wrap.b32 %r20, %r10, %r22, %r28
	%rt479 = call i32 @llvm.umin.i32(i32 %r399, i32 32)
	%rt480 = and i32 %r399, 31
	%rt481 = select i1 false, i32 %rt479, i32 %rt480
	%rt482 = zext i32 %r374 to i64
	%rt483 = zext i32 %r410 to i64
	%rt484 = sub i32 32, %rt481
	%rt485 = zext i32 %rt481 to i64
	%rt486 = zext i32 %rt484 to i64
	%rt487 = shl i64 %rt482, %rt485
	%rt488 = lshr i64 %rt483, %rt486
	%rt489 = or i64 %rt487, %rt488
	%r424 = trunc i64 %rt489 to i32
; shr.s32 %r17, %r21, %r5
	%rt490 = icmp ult i32 %r387, 32
	%rt492 = select i1 %rt490, i32 %r387, i32 31
	%rt493 = select i1 %rt490, i32 0, i32 1
	%rt491 = ashr i32 %r400, %rt492
	%r425 = ashr i32 %rt491, %rt493
; bfe.u32 %r16, %r22, 8, 4
	%r426 = call i32 @__qxd_bfe_b32(i32 %r374, i32 8, i32 4, i1 false)
; popc.b32 %r11, %r3
	%r427 = call i32 @llvm.ctpop.i32(i32 %r420)
; prmt.b32 %r24, %r10, %r10, 12816
	%r428 = call i32 @__qxd_prmt(i32 %r410, i32 %r410, i32 12816)
; dp4a.u32.u32 %r17, %r25, %r21, %r9
	%r429 = call i32 @__qxd_dp4a_u32_u32(i32 %r411, i32 %r400, i32 %r389)
; div.u32 %r4, %r26, %r24
	%rt496 = icmp eq i32 %r428, 0
	%rt497 = select i1 %rt496, i32 1, i32 %r428
	%rt498 = udiv i32 %r302, %rt497
	%r430 = select i1 %rt496, i32 -1, i32 %rt498
	call void asm sideeffect "", "~{memory}"()
; min.s32 %r7, %r27, %r15
	%r431 = call i32 @llvm.smin.i32(i32 %r402, i32 %r355)
; fma.rn.f32 %f5, %f12, %f5, %f12
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r432 = call float @llvm.fma.f32(float %r407, float %r350, float %r407)
; max.f32 %f13, %f6, %f13
	%rt500 = fcmp uno float 0x0000000000000000, %r351
	%rt501 = select i1 %rt500, float %r376, float %r351
	%rt499 = fcmp ogt float %r376, %r351
	%r433 = select i1 %rt499, float %r376, float %rt501
; ex2.approx.f32 %f7, %f14
	%r434 = call float @llvm.exp2.f32(float %r377)
; rsqrt.approx.f32 %f8, %f1
	%rt502 = call float @llvm.sqrt.f32(float %r378)
	%r435 = fdiv float 0x3FF0000000000000, %rt502
; testp.finite.f32 %p2, %f9
	%rt503 = fcmp olt float %r379, 0x0000000000000000
	%rt504 = fsub float 0x0000000000000000, %r379
	%rt505 = select i1 %rt503, float %rt504, float %r379
	%r436 = fcmp one float %rt505, 0x7FF0000000000000
; atom.shared.add.u32 %r5, [scratch], %r17
	%rt506 = addrspacecast [1024 x i8] addrspace(3)* @scratch to [1024 x i8]*
	%rt507 = getelementptr [1024 x i8], [1024 x i8]* %rt506, i64 0, i64 0
	%rt508 = bitcast i8* %rt507 to i32*
	%rt509 = addrspacecast i32* %rt508 to i32 addrspace(3)*
	%r437 = atomicrmw add i32 addrspace(3)* %rt509, i32 %r429 syncscope("agent") monotonic
; bar.sync 0
	call void @llvm.amdgcn.s.barrier()
; shfl.sync.down.b32 %r3, %r7, 1, 31, -1
	%rt511 = bitcast i32 %r431 to i32
	%rt510 = call [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64 -1, i32 %rt511, i64 1, i64 31)
	%rt512 = extractvalue [2 x i32] %rt510, 0
	%r438 = bitcast i32 %rt512 to i32
; vote.ballot.sync.b32 %r30, %p2, -1
	call void @llvm.amdgcn.wave.barrier()
	%r439 = call i32 @__qxd_vote_ballot_b32_wave64(i1 %r436, i64 -1)
	call void @llvm.amdgcn.wave.barrier()
; redux.sync.add.u32 %r25, %r13, -1
	%r440 = call i32 @__qxd_redux_sync_add_u32_wave64(i64 -1, i32 %r375)
; membar.gl
	fence syncscope("agent") acq_rel
; setp.lt.s32 %p1, %r11, %r1
	%r441 = icmp slt i32 %r427, %r81
; @%p1 bra $L__skip12
	br i1 %r441, label %BB_0_28, label %BB_0_27
BB_0_27:
; add.s32 %r11, %r11, 1
	%r442 = add i32 %r427, 1
	br label %BB_0_28
BB_0_28:
; ret
	ret void
}

declare i64 @__ockl_get_local_id(i32)
declare i32 @__qxd_bfe_b32(i32, i32, i32, i1)
declare i32 @__qxd_dp4a_u32_u32(i32, i32, i32)
declare i32 @__qxd_lop3_b32_150(i32, i32, i32, i32)
declare i32 @__qxd_prmt(i32, i32, i32)
declare i32 @__qxd_redux_sync_add_u32_wave64(i64, i32)
declare [2 x i32] @__qxd_shfl_down_sync_b32_wave64(i64, i32, i64, i64)
declare i32 @__qxd_vote_ballot_b32_wave64(i1, i64)
declare void @llvm.amdgcn.s.barrier()
declare void @llvm.amdgcn.wave.barrier()
declare i32 @llvm.ctpop.i32(i32)
declare float @llvm.exp2.f32(float)
declare float @llvm.fma.f32(float, float, float)
declare i32 @llvm.smin.i32(i32, i32)
declare float @llvm.sqrt.f32(float)
declare i32 @llvm.umin.i32(i32, i32)
