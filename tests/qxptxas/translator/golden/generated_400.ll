; PTX module translated for gfx906
target triple = "amdgcn-amd-amdhsa"


define protected amdgpu_kernel void @generated(i64 %data, i32 %count) nounwind
{
	%rt0 = alloca i64, align 8, addrspace(5)
	%rt1 = alloca i32, align 4, addrspace(5)
	br label %$RegisterInitializerBlock
$RegisterInitializerBlock:
	%ri81 = bitcast i64 0 to i64
	%ri79 = bitcast i64 0 to i64
	%ri77 = bitcast i64 0 to i64
	%ri75 = bitcast i64 0 to i64
	%ri73 = bitcast i64 0 to i64
	%ri71 = bitcast i64 0 to i64
	%ri69 = bitcast i64 0 to i64
	%ri67 = bitcast float 0x0000000000000000 to float
	%ri65 = bitcast float 0x0000000000000000 to float
	%ri63 = bitcast float 0x0000000000000000 to float
	%ri61 = bitcast float 0x0000000000000000 to float
	%ri59 = bitcast float 0x0000000000000000 to float
	%ri57 = bitcast float 0x0000000000000000 to float
	%ri55 = bitcast float 0x0000000000000000 to float
	%ri53 = bitcast float 0x0000000000000000 to float
	%ri51 = bitcast float 0x0000000000000000 to float
	%ri49 = bitcast float 0x0000000000000000 to float
	%ri47 = bitcast float 0x0000000000000000 to float
	%ri45 = bitcast float 0x0000000000000000 to float
	%ri43 = bitcast float 0x0000000000000000 to float
	%ri41 = bitcast i32 0 to i32
	%ri39 = bitcast i32 0 to i32
	%ri37 = bitcast i32 0 to i32
	%ri35 = bitcast i32 0 to i32
	%ri33 = bitcast i32 0 to i32
	%ri31 = bitcast i32 0 to i32
	%ri29 = bitcast i32 0 to i32
	%ri27 = bitcast i32 0 to i32
	%ri25 = bitcast i32 0 to i32
	%ri23 = bitcast i32 0 to i32
	%ri21 = bitcast i32 0 to i32
	%ri19 = bitcast i32 0 to i32
	%ri17 = bitcast i32 0 to i32
	%ri15 = bitcast i32 0 to i32
	%ri13 = bitcast i32 0 to i32
	%ri11 = bitcast i32 0 to i32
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
	%r10 = phi i32 [ %ri11, %$RegisterInitializerBlock ]
	%r12 = phi i32 [ %ri13, %$RegisterInitializerBlock ]
	%r14 = phi i32 [ %ri15, %$RegisterInitializerBlock ]
	%r16 = phi i32 [ %ri17, %$RegisterInitializerBlock ]
	%r18 = phi i32 [ %ri19, %$RegisterInitializerBlock ]
	%r20 = phi i32 [ %ri21, %$RegisterInitializerBlock ]
	%r22 = phi i32 [ %ri23, %$RegisterInitializerBlock ]
	%r24 = phi i32 [ %ri25, %$RegisterInitializerBlock ]
	%r26 = phi i32 [ %ri27, %$RegisterInitializerBlock ]
	%r28 = phi i32 [ %ri29, %$RegisterInitializerBlock ]
	%r30 = phi i32 [ %ri31, %$RegisterInitializerBlock ]
	%r32 = phi i32 [ %ri33, %$RegisterInitializerBlock ]
	%r34 = phi i32 [ %ri35, %$RegisterInitializerBlock ]
	%r36 = phi i32 [ %ri37, %$RegisterInitializerBlock ]
	%r38 = phi i32 [ %ri39, %$RegisterInitializerBlock ]
	%r40 = phi i32 [ %ri41, %$RegisterInitializerBlock ]
	%r42 = phi float [ %ri43, %$RegisterInitializerBlock ]
	%r44 = phi float [ %ri45, %$RegisterInitializerBlock ]
	%r46 = phi float [ %ri47, %$RegisterInitializerBlock ]
	%r48 = phi float [ %ri49, %$RegisterInitializerBlock ]
	%r50 = phi float [ %ri51, %$RegisterInitializerBlock ]
	%r52 = phi float [ %ri53, %$RegisterInitializerBlock ]
	%r54 = phi float [ %ri55, %$RegisterInitializerBlock ]
	%r56 = phi float [ %ri57, %$RegisterInitializerBlock ]
	%r58 = phi float [ %ri59, %$RegisterInitializerBlock ]
	%r60 = phi float [ %ri61, %$RegisterInitializerBlock ]
	%r62 = phi float [ %ri63, %$RegisterInitializerBlock ]
	%r64 = phi float [ %ri65, %$RegisterInitializerBlock ]
	%r66 = phi float [ %ri67, %$RegisterInitializerBlock ]
	%r68 = phi i64 [ %ri69, %$RegisterInitializerBlock ]
	%r70 = phi i64 [ %ri71, %$RegisterInitializerBlock ]
	%r72 = phi i64 [ %ri73, %$RegisterInitializerBlock ]
	%r74 = phi i64 [ %ri75, %$RegisterInitializerBlock ]
	%r76 = phi i64 [ %ri77, %$RegisterInitializerBlock ]
	%r78 = phi i64 [ %ri79, %$RegisterInitializerBlock ]
	%r80 = phi i64 [ %ri81, %$RegisterInitializerBlock ]
	br label %BB_0_2
BB_0_2:
; ld.param.u64 %rd1, [data]
	store i64 %data, i64 addrspace(5)* %rt0, align 8
	%r728 = load i64, i64 addrspace(5)* %rt0, align 8
; ld.param.u32 %r1, [count]
	store i32 %count, i32 addrspace(5)* %rt1, align 4
	%r729 = load i32, i32 addrspace(5)* %rt1, align 4
; cvta.to.global.u64 %rd2, %rd1
	%rt2 = inttoptr i64 %r728 to i64*
	%rt3 = addrspacecast i64* %rt2 to i64 addrspace(1)*
	%r730 = ptrtoint i64 addrspace(1)* %rt3 to i64
; mov.u32 %r2, %tid.x
	%rt4 = call i64 @__ockl_get_local_id(i32 0)
	%rt5 = trunc i64 %rt4 to i32
	%r731 = bitcast i32 %rt5 to i32
; add.s32 %r3, %r3, %r3
	%r732 = add i32 %r0, %r0
; mad.lo.s32 %r4, %r10, %r14, %r16
	%rt6 = mul i32 %r10, %r14
	%r733 = add i32 %r18, %rt6
; mul.wide.s32 %rd5, %r5, 4
	%rt7 = sext i32 %r2 to i64
	%r734 = mul i64 %rt7, 4
; add.s64 %rd12, %rd2, %rd6
	%r735 = add i64 %r730, %r70
; ld.global.u32 %r3, [%rd13]
	%rt8 = inttoptr i64 %r80 to i32 addrspace(1)*
	%r736 = load i32, i32 addrspace(1)* %rt8, align 4
; cvt.rn.f32.s32 %f6, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r737 = sitofp i32 %r10 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f14, %f7, %f14
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r738 = fmul float %r52, %r66
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f8
	%rt9 = add i64 %r76, 4
	%rt10 = inttoptr i64 %rt9 to float addrspace(1)*
	store float %r54, float addrspace(1)* %rt10, align 4
; add.s32 %r11, %r3, %r7
	%r739 = add i32 %r736, %r4
; mad.lo.s32 %r12, %r10, %r18, %r8
	%rt11 = mul i32 %r10, %r22
	%r740 = add i32 %r6, %rt11
; mul.wide.s32 %rd7, %r13, 4
	%rt12 = sext i32 %r12 to i64
	%r741 = mul i64 %rt12, 4
; add.s64 %rd14, %rd2, %rd8
	%r742 = add i64 %r730, %r72
; ld.global.u32 %r3, [%rd9]
	%rt13 = inttoptr i64 %r74 to i32 addrspace(1)*
	%r743 = load i32, i32 addrspace(1)* %rt13, align 4
; cvt.rn.f32.s32 %f7, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r744 = sitofp i32 %r10 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f8, %f1, %f8
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r745 = fmul float %r42, %r54
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f9
	%rt14 = add i64 %r735, 4
	%rt15 = inttoptr i64 %rt14 to float addrspace(1)*
	store float %r56, float addrspace(1)* %rt15, align 4
; add.s32 %r19, %r3, %r11
	%r746 = add i32 %r743, %r739
; mad.lo.s32 %r20, %r10, %r22, %r28
	%rt16 = mul i32 %r10, %r26
	%r747 = add i32 %r36, %rt16
; mul.wide.s32 %rd3, %r21, 4
	%rt17 = sext i32 %r24 to i64
	%r748 = mul i64 %rt17, 4
; add.s64 %rd10, %rd2, %rd4
	%r749 = add i64 %r730, %r68
; ld.global.u32 %r3, [%rd11]
	%rt18 = inttoptr i64 %r78 to i32 addrspace(1)*
	%r750 = load i32, i32 addrspace(1)* %rt18, align 4
; cvt.rn.f32.s32 %f1, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r751 = sitofp i32 %r10 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r752 = fmul float %r44, %r56
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd14 + 4], %f10
	%rt19 = add i64 %r742, 4
	%rt20 = inttoptr i64 %rt19 to float addrspace(1)*
	store float %r58, float addrspace(1)* %rt20, align 4
; add.s32 %r27, %r3, %r15
	%r753 = add i32 %r750, %r16
; mad.lo.s32 %r28, %r10, %r26, %r20
	%rt21 = mul i32 %r10, %r34
	%r754 = add i32 %r747, %rt21
; mul.wide.s32 %rd5, %r29, 4
	%rt22 = sext i32 %r38 to i64
	%r755 = mul i64 %rt22, 4
; add.s64 %rd12, %rd2, %rd6
	%r756 = add i64 %r730, %r70
; ld.global.u32 %r3, [%rd13]
	%rt23 = inttoptr i64 %r80 to i32 addrspace(1)*
	%r757 = load i32, i32 addrspace(1)* %rt23, align 4
; cvt.rn.f32.s32 %f2, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r758 = sitofp i32 %r10 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r759 = fmul float %r46, %r58
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f11
	%rt24 = add i64 %r749, 4
	%rt25 = inttoptr i64 %rt24 to float addrspace(1)*
	store float %r60, float addrspace(1)* %rt25, align 4
; add.s32 %r7, %r3, %r19
	%r760 = add i32 %r757, %r746
; mad.lo.s32 %r8, %r10, %r30, %r12
	%rt26 = mul i32 %r10, %r40
	%r761 = add i32 %r740, %rt26
; mul.wide.s32 %rd7, %r9, 4
	%rt27 = sext i32 %r8 to i64
	%r762 = mul i64 %rt27, 4
; add.s64 %rd14, %rd2, %rd8
	%r763 = add i64 %r730, %r72
; ld.global.u32 %r3, [%rd9]
	%rt28 = inttoptr i64 %r74 to i32 addrspace(1)*
	%r764 = load i32, i32 addrspace(1)* %rt28, align 4
; cvt.rn.f32.s32 %f3, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r765 = sitofp i32 %r10 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f11, %f4, %f11
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r766 = fmul float %r48, %r60
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f12
	%rt29 = add i64 %r756, 4
	%rt30 = inttoptr i64 %rt29 to float addrspace(1)*
	store float %r62, float addrspace(1)* %rt30, align 4
; setp.lt.s32 %p1, %r15, %r1
	%r767 = icmp slt i32 %r16, %r729
; @%p1 bra $L__skip0
	br i1 %r767, label %BB_0_4, label %BB_0_3
BB_0_3:
; add.s32 %r15, %r15, 1
	%r776 = add i32 %r16, 1
	br label %BB_0_4
BB_0_4:
	%r82 = phi i32 [ %r729, %BB_0_2 ], [ %r729, %BB_0_3 ]
	%r83 = phi i32 [ %r764, %BB_0_2 ], [ %r764, %BB_0_3 ]
	%r84 = phi i32 [ %r733, %BB_0_2 ], [ %r733, %BB_0_3 ]
	%r85 = phi i32 [ %r760, %BB_0_2 ], [ %r760, %BB_0_3 ]
	%r86 = phi i32 [ %r761, %BB_0_2 ], [ %r761, %BB_0_3 ]
	%r87 = phi i32 [ %r8, %BB_0_2 ], [ %r8, %BB_0_3 ]
	%r88 = phi i32 [ %r10, %BB_0_2 ], [ %r10, %BB_0_3 ]
	%r89 = phi i32 [ %r739, %BB_0_2 ], [ %r739, %BB_0_3 ]
	%r90 = phi i32 [ %r740, %BB_0_2 ], [ %r740, %BB_0_3 ]
	%r91 = phi i32 [ %r16, %BB_0_2 ], [ %r776, %BB_0_3 ]
	%r92 = phi i32 [ %r18, %BB_0_2 ], [ %r18, %BB_0_3 ]
	%r93 = phi i32 [ %r20, %BB_0_2 ], [ %r20, %BB_0_3 ]
	%r94 = phi i32 [ %r747, %BB_0_2 ], [ %r747, %BB_0_3 ]
	%r95 = phi i32 [ %r28, %BB_0_2 ], [ %r28, %BB_0_3 ]
	%r96 = phi i32 [ %r30, %BB_0_2 ], [ %r30, %BB_0_3 ]
	%r97 = phi i32 [ %r32, %BB_0_2 ], [ %r32, %BB_0_3 ]
	%r98 = phi i32 [ %r754, %BB_0_2 ], [ %r754, %BB_0_3 ]
	%r99 = phi i32 [ %r38, %BB_0_2 ], [ %r38, %BB_0_3 ]
	%r100 = phi i32 [ %r40, %BB_0_2 ], [ %r40, %BB_0_3 ]
	%r101 = phi float [ %r751, %BB_0_2 ], [ %r751, %BB_0_3 ]
	%r102 = phi float [ %r758, %BB_0_2 ], [ %r758, %BB_0_3 ]
	%r103 = phi float [ %r765, %BB_0_2 ], [ %r765, %BB_0_3 ]
	%r104 = phi float [ %r48, %BB_0_2 ], [ %r48, %BB_0_3 ]
	%r105 = phi float [ %r50, %BB_0_2 ], [ %r50, %BB_0_3 ]
	%r106 = phi float [ %r737, %BB_0_2 ], [ %r737, %BB_0_3 ]
	%r107 = phi float [ %r745, %BB_0_2 ], [ %r745, %BB_0_3 ]
	%r108 = phi float [ %r752, %BB_0_2 ], [ %r752, %BB_0_3 ]
	%r109 = phi float [ %r759, %BB_0_2 ], [ %r759, %BB_0_3 ]
	%r110 = phi float [ %r766, %BB_0_2 ], [ %r766, %BB_0_3 ]
	%r111 = phi float [ %r62, %BB_0_2 ], [ %r62, %BB_0_3 ]
	%r112 = phi float [ %r64, %BB_0_2 ], [ %r64, %BB_0_3 ]
	%r113 = phi float [ %r738, %BB_0_2 ], [ %r738, %BB_0_3 ]
	%r114 = phi i64 [ %r730, %BB_0_2 ], [ %r730, %BB_0_3 ]
	%r115 = phi i64 [ %r748, %BB_0_2 ], [ %r748, %BB_0_3 ]
	%r116 = phi i64 [ %r755, %BB_0_2 ], [ %r755, %BB_0_3 ]
	%r117 = phi i64 [ %r762, %BB_0_2 ], [ %r762, %BB_0_3 ]
	%r118 = phi i64 [ %r749, %BB_0_2 ], [ %r749, %BB_0_3 ]
	%r119 = phi i64 [ %r78, %BB_0_2 ], [ %r78, %BB_0_3 ]
	%r120 = phi i64 [ %r756, %BB_0_2 ], [ %r756, %BB_0_3 ]
	%r121 = phi i64 [ %r763, %BB_0_2 ], [ %r763, %BB_0_3 ]
; add.s32 %r18, %r24, %r28
	%r426 = add i32 %r96, %r98
; mad.lo.s32 %r19, %r3, %r11, %r15
	%rt31 = mul i32 %r83, %r89
	%r427 = add i32 %r91, %rt31
; mul.wide.s32 %rd6, %r20, 4
	%rt32 = sext i32 %r94 to i64
	%r428 = mul i64 %rt32, 4
; add.s64 %rd13, %rd2, %rd7
	%r429 = add i64 %r114, %r117
; ld.global.u32 %r24, [%rd14]
	%rt33 = inttoptr i64 %r121 to i32 addrspace(1)*
	%r430 = load i32, i32 addrspace(1)* %rt33, align 4
; cvt.rn.f32.s32 %f7, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r431 = sitofp i32 %r83 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f8, %f1, %f8
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r432 = fmul float %r101, %r107
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd11 + 4], %f9
	%rt34 = add i64 %r119, 4
	%rt35 = inttoptr i64 %rt34 to float addrspace(1)*
	store float %r108, float addrspace(1)* %rt35, align 4
; add.s32 %r26, %r24, %r4
	%r433 = add i32 %r430, %r84
; mad.lo.s32 %r27, %r3, %r15, %r7
	%rt36 = mul i32 %r83, %r91
	%r434 = add i32 %r85, %rt36
; mul.wide.s32 %rd8, %r28, 4
	%rt37 = sext i32 %r98 to i64
	%r435 = mul i64 %rt37, 4
; add.s64 %rd9, %rd2, %rd3
	%r436 = add i64 %r114, %r115
; ld.global.u32 %r24, [%rd10]
	%rt38 = inttoptr i64 %r118 to i32 addrspace(1)*
	%r437 = load i32, i32 addrspace(1)* %rt38, align 4
; cvt.rn.f32.s32 %f1, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r438 = sitofp i32 %r83 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r439 = fmul float %r102, %r108
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd13 + 4], %f10
	%rt39 = add i64 %r429, 4
	%rt40 = inttoptr i64 %rt39 to float addrspace(1)*
	store float %r109, float addrspace(1)* %rt40, align 4
; add.s32 %r6, %r24, %r8
	%r440 = add i32 %r437, %r86
; mad.lo.s32 %r7, %r3, %r19, %r27
	%rt41 = mul i32 %r83, %r427
	%r441 = add i32 %r434, %rt41
; mul.wide.s32 %rd4, %r8, 4
	%rt42 = sext i32 %r86 to i64
	%r442 = mul i64 %rt42, 4
; add.s64 %rd11, %rd2, %rd5
	%r443 = add i64 %r114, %r116
; ld.global.u32 %r24, [%rd12]
	%rt43 = inttoptr i64 %r120 to i32 addrspace(1)*
	%r444 = load i32, i32 addrspace(1)* %rt43, align 4
; cvt.rn.f32.s32 %f2, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r445 = sitofp i32 %r83 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r446 = fmul float %r103, %r109
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd9 + 4], %f11
	%rt44 = add i64 %r436, 4
	%rt45 = inttoptr i64 %rt44 to float addrspace(1)*
	store float %r110, float addrspace(1)* %rt45, align 4
; add.s32 %r14, %r24, %r12
	%r447 = add i32 %r444, %r90
; mad.lo.s32 %r15, %r3, %r23, %r19
	%rt46 = mul i32 %r83, %r95
	%r448 = add i32 %r427, %rt46
; mul.wide.s32 %rd6, %r16, 4
	%rt47 = sext i32 %r92 to i64
	%r449 = mul i64 %rt47, 4
; add.s64 %rd13, %rd2, %rd7
	%r450 = add i64 %r114, %r117
; ld.global.u32 %r24, [%rd14]
	%rt48 = inttoptr i64 %r121 to i32 addrspace(1)*
	%r451 = load i32, i32 addrspace(1)* %rt48, align 4
; cvt.rn.f32.s32 %f3, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r452 = sitofp i32 %r83 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f11, %f4, %f11
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r453 = fmul float %r104, %r110
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd11 + 4], %f12
	%rt49 = add i64 %r443, 4
	%rt50 = inttoptr i64 %rt49 to float addrspace(1)*
	store float %r111, float addrspace(1)* %rt50, align 4
; add.s32 %r22, %r24, %r16
	%r454 = add i32 %r451, %r92
; mad.lo.s32 %r23, %r3, %r27, %r11
	%rt51 = mul i32 %r83, %r434
	%r455 = add i32 %r89, %rt51
; mul.wide.s32 %rd8, %r24, 4
	%rt52 = sext i32 %r451 to i64
	%r456 = mul i64 %rt52, 4
; add.s64 %rd9, %rd2, %rd3
	%r457 = add i64 %r114, %r115
; ld.global.u32 %r24, [%rd10]
	%rt53 = inttoptr i64 %r118 to i32 addrspace(1)*
	%r458 = load i32, i32 addrspace(1)* %rt53, align 4
; cvt.rn.f32.s32 %f4, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r459 = sitofp i32 %r83 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f12, %f5, %f12
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r460 = fmul float %r105, %r111
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd13 + 4], %f13
	%rt54 = add i64 %r450, 4
	%rt55 = inttoptr i64 %rt54 to float addrspace(1)*
	store float %r112, float addrspace(1)* %rt55, align 4
; setp.lt.s32 %p1, %r30, %r1
	%r461 = icmp slt i32 %r100, %r82
; @%p1 bra $L__skip1
	br i1 %r461, label %BB_0_6, label %BB_0_5
BB_0_5:
; add.s32 %r30, %r30, 1
	%r768 = add i32 %r100, 1
	br label %BB_0_6
BB_0_6:
	%r122 = phi i32 [ %r82, %BB_0_4 ], [ %r82, %BB_0_5 ]
	%r123 = phi i32 [ %r83, %BB_0_4 ], [ %r83, %BB_0_5 ]
	%r124 = phi i32 [ %r84, %BB_0_4 ], [ %r84, %BB_0_5 ]
	%r125 = phi i32 [ %r441, %BB_0_4 ], [ %r441, %BB_0_5 ]
	%r126 = phi i32 [ %r86, %BB_0_4 ], [ %r86, %BB_0_5 ]
	%r127 = phi i32 [ %r87, %BB_0_4 ], [ %r87, %BB_0_5 ]
	%r128 = phi i32 [ %r88, %BB_0_4 ], [ %r88, %BB_0_5 ]
	%r129 = phi i32 [ %r89, %BB_0_4 ], [ %r89, %BB_0_5 ]
	%r130 = phi i32 [ %r90, %BB_0_4 ], [ %r90, %BB_0_5 ]
	%r131 = phi i32 [ %r447, %BB_0_4 ], [ %r447, %BB_0_5 ]
	%r132 = phi i32 [ %r448, %BB_0_4 ], [ %r448, %BB_0_5 ]
	%r133 = phi i32 [ %r92, %BB_0_4 ], [ %r92, %BB_0_5 ]
	%r134 = phi i32 [ %r93, %BB_0_4 ], [ %r93, %BB_0_5 ]
	%r135 = phi i32 [ %r426, %BB_0_4 ], [ %r426, %BB_0_5 ]
	%r136 = phi i32 [ %r427, %BB_0_4 ], [ %r427, %BB_0_5 ]
	%r137 = phi i32 [ %r94, %BB_0_4 ], [ %r94, %BB_0_5 ]
	%r138 = phi i32 [ %r455, %BB_0_4 ], [ %r455, %BB_0_5 ]
	%r139 = phi i32 [ %r458, %BB_0_4 ], [ %r458, %BB_0_5 ]
	%r140 = phi i32 [ %r97, %BB_0_4 ], [ %r97, %BB_0_5 ]
	%r141 = phi i32 [ %r433, %BB_0_4 ], [ %r433, %BB_0_5 ]
	%r142 = phi i32 [ %r434, %BB_0_4 ], [ %r434, %BB_0_5 ]
	%r143 = phi i32 [ %r99, %BB_0_4 ], [ %r99, %BB_0_5 ]
	%r144 = phi float [ %r445, %BB_0_4 ], [ %r445, %BB_0_5 ]
	%r145 = phi float [ %r452, %BB_0_4 ], [ %r452, %BB_0_5 ]
	%r146 = phi float [ %r459, %BB_0_4 ], [ %r459, %BB_0_5 ]
	%r147 = phi float [ %r105, %BB_0_4 ], [ %r105, %BB_0_5 ]
	%r148 = phi float [ %r106, %BB_0_4 ], [ %r106, %BB_0_5 ]
	%r149 = phi float [ %r431, %BB_0_4 ], [ %r431, %BB_0_5 ]
	%r150 = phi float [ %r432, %BB_0_4 ], [ %r432, %BB_0_5 ]
	%r151 = phi float [ %r439, %BB_0_4 ], [ %r439, %BB_0_5 ]
	%r152 = phi float [ %r446, %BB_0_4 ], [ %r446, %BB_0_5 ]
	%r153 = phi float [ %r453, %BB_0_4 ], [ %r453, %BB_0_5 ]
	%r154 = phi float [ %r460, %BB_0_4 ], [ %r460, %BB_0_5 ]
	%r155 = phi float [ %r112, %BB_0_4 ], [ %r112, %BB_0_5 ]
	%r156 = phi float [ %r113, %BB_0_4 ], [ %r113, %BB_0_5 ]
	%r157 = phi i64 [ %r114, %BB_0_4 ], [ %r114, %BB_0_5 ]
	%r158 = phi i64 [ %r442, %BB_0_4 ], [ %r442, %BB_0_5 ]
	%r159 = phi i64 [ %r449, %BB_0_4 ], [ %r449, %BB_0_5 ]
	%r160 = phi i64 [ %r456, %BB_0_4 ], [ %r456, %BB_0_5 ]
	%r161 = phi i64 [ %r457, %BB_0_4 ], [ %r457, %BB_0_5 ]
	%r162 = phi i64 [ %r443, %BB_0_4 ], [ %r443, %BB_0_5 ]
	%r163 = phi i64 [ %r120, %BB_0_4 ], [ %r120, %BB_0_5 ]
	%r164 = phi i64 [ %r450, %BB_0_4 ], [ %r450, %BB_0_5 ]
; add.s32 %r5, %r17, %r25
	%r462 = add i32 %r134, %r140
; mad.lo.s32 %r6, %r24, %r8, %r14
	%rt56 = mul i32 %r139, %r126
	%r463 = add i32 %r131, %rt56
; mul.wide.s32 %rd7, %r7, 4
	%rt57 = sext i32 %r125 to i64
	%r464 = mul i64 %rt57, 4
; add.s64 %rd14, %rd2, %rd8
	%r465 = add i64 %r157, %r160
; ld.global.u32 %r17, [%rd9]
	%rt58 = inttoptr i64 %r161 to i32 addrspace(1)*
	%r466 = load i32, i32 addrspace(1)* %rt58, align 4
; cvt.rn.f32.s32 %f1, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r467 = sitofp i32 %r139 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r468 = fmul float %r144, %r151
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f10
	%rt59 = add i64 %r163, 4
	%rt60 = inttoptr i64 %rt59 to float addrspace(1)*
	store float %r152, float addrspace(1)* %rt60, align 4
; add.s32 %r13, %r17, %r29
	%r469 = add i32 %r466, %r143
; mad.lo.s32 %r14, %r24, %r12, %r6
	%rt61 = mul i32 %r139, %r130
	%r470 = add i32 %r463, %rt61
; mul.wide.s32 %rd3, %r15, 4
	%rt62 = sext i32 %r132 to i64
	%r471 = mul i64 %rt62, 4
; add.s64 %rd10, %rd2, %rd4
	%r472 = add i64 %r157, %r158
; ld.global.u32 %r17, [%rd11]
	%rt63 = inttoptr i64 %r162 to i32 addrspace(1)*
	%r473 = load i32, i32 addrspace(1)* %rt63, align 4
; cvt.rn.f32.s32 %f2, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r474 = sitofp i32 %r139 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r475 = fmul float %r145, %r152
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd14 + 4], %f11
	%rt64 = add i64 %r465, 4
	%rt65 = inttoptr i64 %rt64 to float addrspace(1)*
	store float %r153, float addrspace(1)* %rt65, align 4
; add.s32 %r21, %r17, %r5
	%r476 = add i32 %r473, %r462
; mad.lo.s32 %r22, %r24, %r16, %r26
	%rt66 = mul i32 %r139, %r133
	%r477 = add i32 %r141, %rt66
; mul.wide.s32 %rd5, %r23, 4
	%rt67 = sext i32 %r138 to i64
	%r478 = mul i64 %rt67, 4
; add.s64 %rd12, %rd2, %rd6
	%r479 = add i64 %r157, %r159
; ld.global.u32 %r17, [%rd13]
	%rt68 = inttoptr i64 %r164 to i32 addrspace(1)*
	%r480 = load i32, i32 addrspace(1)* %rt68, align 4
; cvt.rn.f32.s32 %f3, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r481 = sitofp i32 %r139 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f11, %f4, %f11
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r482 = fmul float %r146, %r153
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f12
	%rt69 = add i64 %r472, 4
	%rt70 = inttoptr i64 %rt69 to float addrspace(1)*
	store float %r154, float addrspace(1)* %rt70, align 4
; add.s32 %r29, %r17, %r9
	%r483 = add i32 %r480, %r127
; mad.lo.s32 %r30, %r24, %r20, %r18
	%rt71 = mul i32 %r139, %r137
	%r484 = add i32 %r135, %rt71
; mul.wide.s32 %rd7, %r3, 4
	%rt72 = sext i32 %r123 to i64
	%r485 = mul i64 %rt72, 4
; add.s64 %rd14, %rd2, %rd8
	%r486 = add i64 %r157, %r160
; ld.global.u32 %r17, [%rd9]
	%rt73 = inttoptr i64 %r161 to i32 addrspace(1)*
	%r487 = load i32, i32 addrspace(1)* %rt73, align 4
; cvt.rn.f32.s32 %f4, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r488 = sitofp i32 %r139 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f12, %f5, %f12
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r489 = fmul float %r147, %r154
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f13
	%rt74 = add i64 %r479, 4
	%rt75 = inttoptr i64 %rt74 to float addrspace(1)*
	store float %r155, float addrspace(1)* %rt75, align 4
; add.s32 %r9, %r17, %r13
	%r490 = add i32 %r487, %r469
; mad.lo.s32 %r10, %r24, %r24, %r10
	%rt76 = mul i32 %r139, %r139
	%r491 = add i32 %r128, %rt76
; mul.wide.s32 %rd3, %r11, 4
	%rt77 = sext i32 %r129 to i64
	%r492 = mul i64 %rt77, 4
; add.s64 %rd10, %rd2, %rd4
	%r493 = add i64 %r157, %r158
; ld.global.u32 %r17, [%rd11]
	%rt78 = inttoptr i64 %r162 to i32 addrspace(1)*
	%r494 = load i32, i32 addrspace(1)* %rt78, align 4
; cvt.rn.f32.s32 %f5, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r495 = sitofp i32 %r139 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f13, %f6, %f13
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r496 = fmul float %r148, %r155
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd14 + 4], %f14
	%rt79 = add i64 %r486, 4
	%rt80 = inttoptr i64 %rt79 to float addrspace(1)*
	store float %r156, float addrspace(1)* %rt80, align 4
; setp.lt.s32 %p1, %r17, %r1
	%r497 = icmp slt i32 %r494, %r122
; @%p1 bra $L__skip2
	br i1 %r497, label %BB_0_8, label %BB_0_7
BB_0_7:
; add.s32 %r17, %r17, 1
	%r769 = add i32 %r494, 1
	br label %BB_0_8
BB_0_8:
	%r165 = phi i32 [ %r122, %BB_0_6 ], [ %r122, %BB_0_7 ]
	%r166 = phi i32 [ %r123, %BB_0_6 ], [ %r123, %BB_0_7 ]
	%r167 = phi i32 [ %r124, %BB_0_6 ], [ %r124, %BB_0_7 ]
	%r168 = phi i32 [ %r462, %BB_0_6 ], [ %r462, %BB_0_7 ]
	%r169 = phi i32 [ %r463, %BB_0_6 ], [ %r463, %BB_0_7 ]
	%r170 = phi i32 [ %r490, %BB_0_6 ], [ %r490, %BB_0_7 ]
	%r171 = phi i32 [ %r491, %BB_0_6 ], [ %r491, %BB_0_7 ]
	%r172 = phi i32 [ %r130, %BB_0_6 ], [ %r130, %BB_0_7 ]
	%r173 = phi i32 [ %r469, %BB_0_6 ], [ %r469, %BB_0_7 ]
	%r174 = phi i32 [ %r470, %BB_0_6 ], [ %r470, %BB_0_7 ]
	%r175 = phi i32 [ %r494, %BB_0_6 ], [ %r769, %BB_0_7 ]
	%r176 = phi i32 [ %r135, %BB_0_6 ], [ %r135, %BB_0_7 ]
	%r177 = phi i32 [ %r136, %BB_0_6 ], [ %r136, %BB_0_7 ]
	%r178 = phi i32 [ %r477, %BB_0_6 ], [ %r477, %BB_0_7 ]
	%r179 = phi i32 [ %r138, %BB_0_6 ], [ %r138, %BB_0_7 ]
	%r180 = phi i32 [ %r140, %BB_0_6 ], [ %r140, %BB_0_7 ]
	%r181 = phi i32 [ %r141, %BB_0_6 ], [ %r141, %BB_0_7 ]
	%r182 = phi i32 [ %r142, %BB_0_6 ], [ %r142, %BB_0_7 ]
	%r183 = phi i32 [ %r484, %BB_0_6 ], [ %r484, %BB_0_7 ]
	%r184 = phi float [ %r467, %BB_0_6 ], [ %r467, %BB_0_7 ]
	%r185 = phi float [ %r481, %BB_0_6 ], [ %r481, %BB_0_7 ]
	%r186 = phi float [ %r488, %BB_0_6 ], [ %r488, %BB_0_7 ]
	%r187 = phi float [ %r495, %BB_0_6 ], [ %r495, %BB_0_7 ]
	%r188 = phi float [ %r148, %BB_0_6 ], [ %r148, %BB_0_7 ]
	%r189 = phi float [ %r149, %BB_0_6 ], [ %r149, %BB_0_7 ]
	%r190 = phi float [ %r150, %BB_0_6 ], [ %r150, %BB_0_7 ]
	%r191 = phi float [ %r468, %BB_0_6 ], [ %r468, %BB_0_7 ]
	%r192 = phi float [ %r475, %BB_0_6 ], [ %r475, %BB_0_7 ]
	%r193 = phi float [ %r482, %BB_0_6 ], [ %r482, %BB_0_7 ]
	%r194 = phi float [ %r489, %BB_0_6 ], [ %r489, %BB_0_7 ]
	%r195 = phi float [ %r496, %BB_0_6 ], [ %r496, %BB_0_7 ]
	%r196 = phi float [ %r156, %BB_0_6 ], [ %r156, %BB_0_7 ]
	%r197 = phi i64 [ %r157, %BB_0_6 ], [ %r157, %BB_0_7 ]
	%r198 = phi i64 [ %r492, %BB_0_6 ], [ %r492, %BB_0_7 ]
	%r199 = phi i64 [ %r478, %BB_0_6 ], [ %r478, %BB_0_7 ]
	%r200 = phi i64 [ %r485, %BB_0_6 ], [ %r485, %BB_0_7 ]
	%r201 = phi i64 [ %r493, %BB_0_6 ], [ %r493, %BB_0_7 ]
	%r202 = phi i64 [ %r479, %BB_0_6 ], [ %r479, %BB_0_7 ]
	%r203 = phi i64 [ %r164, %BB_0_6 ], [ %r164, %BB_0_7 ]
	%r204 = phi i64 [ %r486, %BB_0_6 ], [ %r486, %BB_0_7 ]
; add.s32 %r20, %r10, %r22
	%r498 = add i32 %r171, %r178
; mad.lo.s32 %r21, %r17, %r5, %r13
	%rt81 = mul i32 %r175, %r168
	%r499 = add i32 %r173, %rt81
; mul.wide.s32 %rd8, %r22, 4
	%rt82 = sext i32 %r178 to i64
	%r500 = mul i64 %rt82, 4
; add.s64 %rd9, %rd2, %rd3
	%r501 = add i64 %r197, %r198
; ld.global.u32 %r10, [%rd10]
	%rt83 = inttoptr i64 %r201 to i32 addrspace(1)*
	%r502 = load i32, i32 addrspace(1)* %rt83, align 4
; cvt.rn.f32.s32 %f2, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r503 = sitofp i32 %r175 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r504 = fmul float %r185, %r192
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd13 + 4], %f11
	%rt84 = add i64 %r203, 4
	%rt85 = inttoptr i64 %rt84 to float addrspace(1)*
	store float %r193, float addrspace(1)* %rt85, align 4
; add.s32 %r28, %r10, %r26
	%r505 = add i32 %r502, %r181
; mad.lo.s32 %r29, %r17, %r9, %r5
	%rt86 = mul i32 %r175, %r170
	%r506 = add i32 %r168, %rt86
; mul.wide.s32 %rd4, %r30, 4
	%rt87 = sext i32 %r183 to i64
	%r507 = mul i64 %rt87, 4
; add.s64 %rd11, %rd2, %rd5
	%r508 = add i64 %r197, %r199
; ld.global.u32 %r10, [%rd12]
	%rt88 = inttoptr i64 %r202 to i32 addrspace(1)*
	%r509 = load i32, i32 addrspace(1)* %rt88, align 4
; cvt.rn.f32.s32 %f3, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r510 = sitofp i32 %r175 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f11, %f4, %f11
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r511 = fmul float %r186, %r193
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd9 + 4], %f12
	%rt89 = add i64 %r501, 4
	%rt90 = inttoptr i64 %rt89 to float addrspace(1)*
	store float %r194, float addrspace(1)* %rt90, align 4
; add.s32 %r8, %r10, %r30
	%r512 = add i32 %r509, %r183
; mad.lo.s32 %r9, %r17, %r13, %r25
	%rt91 = mul i32 %r175, %r173
	%r513 = add i32 %r180, %rt91
; mul.wide.s32 %rd6, %r10, 4
	%rt92 = sext i32 %r509 to i64
	%r514 = mul i64 %rt92, 4
; add.s64 %rd13, %rd2, %rd7
	%r515 = add i64 %r197, %r200
; ld.global.u32 %r10, [%rd14]
	%rt93 = inttoptr i64 %r204 to i32 addrspace(1)*
	%r516 = load i32, i32 addrspace(1)* %rt93, align 4
; cvt.rn.f32.s32 %f4, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r517 = sitofp i32 %r175 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f12, %f5, %f12
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r518 = fmul float %r187, %r194
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd11 + 4], %f13
	%rt94 = add i64 %r508, 4
	%rt95 = inttoptr i64 %rt94 to float addrspace(1)*
	store float %r195, float addrspace(1)* %rt95, align 4
; add.s32 %r16, %r10, %r6
	%r519 = add i32 %r516, %r169
; mad.lo.s32 %r17, %r17, %r17, %r17
	%rt96 = mul i32 %r175, %r175
	%r520 = add i32 %r175, %rt96
; mul.wide.s32 %rd8, %r18, 4
	%rt97 = sext i32 %r176 to i64
	%r521 = mul i64 %rt97, 4
; add.s64 %rd9, %rd2, %rd3
	%r522 = add i64 %r197, %r198
; ld.global.u32 %r10, [%rd10]
	%rt98 = inttoptr i64 %r201 to i32 addrspace(1)*
	%r523 = load i32, i32 addrspace(1)* %rt98, align 4
; cvt.rn.f32.s32 %f5, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r524 = sitofp i32 %r520 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f13, %f6, %f13
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r525 = fmul float %r188, %r195
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd13 + 4], %f14
	%rt99 = add i64 %r515, 4
	%rt100 = inttoptr i64 %rt99 to float addrspace(1)*
	store float %r196, float addrspace(1)* %rt100, align 4
; add.s32 %r24, %r10, %r10
	%r526 = add i32 %r523, %r523
; mad.lo.s32 %r25, %r17, %r21, %r9
	%rt101 = mul i32 %r520, %r499
	%r527 = add i32 %r513, %rt101
; mul.wide.s32 %rd4, %r26, 4
	%rt102 = sext i32 %r181 to i64
	%r528 = mul i64 %rt102, 4
; add.s64 %rd11, %rd2, %rd5
	%r529 = add i64 %r197, %r199
; ld.global.u32 %r10, [%rd12]
	%rt103 = inttoptr i64 %r202 to i32 addrspace(1)*
	%r530 = load i32, i32 addrspace(1)* %rt103, align 4
; cvt.rn.f32.s32 %f6, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r531 = sitofp i32 %r520 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f14, %f7, %f14
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r532 = fmul float %r189, %r196
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd9 + 4], %f8
	%rt104 = add i64 %r522, 4
	%rt105 = inttoptr i64 %rt104 to float addrspace(1)*
	store float %r190, float addrspace(1)* %rt105, align 4
; setp.lt.s32 %p1, %r4, %r1
	%r533 = icmp slt i32 %r167, %r165
; @%p1 bra $L__skip3
	br i1 %r533, label %BB_0_10, label %BB_0_9
BB_0_9:
; add.s32 %r4, %r4, 1
	%r770 = add i32 %r167, 1
	br label %BB_0_10
BB_0_10:
	%r205 = phi i32 [ %r165, %BB_0_8 ], [ %r165, %BB_0_9 ]
	%r206 = phi i32 [ %r166, %BB_0_8 ], [ %r166, %BB_0_9 ]
	%r207 = phi i32 [ %r167, %BB_0_8 ], [ %r770, %BB_0_9 ]
	%r208 = phi i32 [ %r168, %BB_0_8 ], [ %r168, %BB_0_9 ]
	%r209 = phi i32 [ %r169, %BB_0_8 ], [ %r169, %BB_0_9 ]
	%r210 = phi i32 [ %r513, %BB_0_8 ], [ %r513, %BB_0_9 ]
	%r211 = phi i32 [ %r530, %BB_0_8 ], [ %r530, %BB_0_9 ]
	%r212 = phi i32 [ %r172, %BB_0_8 ], [ %r172, %BB_0_9 ]
	%r213 = phi i32 [ %r173, %BB_0_8 ], [ %r173, %BB_0_9 ]
	%r214 = phi i32 [ %r174, %BB_0_8 ], [ %r174, %BB_0_9 ]
	%r215 = phi i32 [ %r520, %BB_0_8 ], [ %r520, %BB_0_9 ]
	%r216 = phi i32 [ %r176, %BB_0_8 ], [ %r176, %BB_0_9 ]
	%r217 = phi i32 [ %r177, %BB_0_8 ], [ %r177, %BB_0_9 ]
	%r218 = phi i32 [ %r498, %BB_0_8 ], [ %r498, %BB_0_9 ]
	%r219 = phi i32 [ %r499, %BB_0_8 ], [ %r499, %BB_0_9 ]
	%r220 = phi i32 [ %r179, %BB_0_8 ], [ %r179, %BB_0_9 ]
	%r221 = phi i32 [ %r526, %BB_0_8 ], [ %r526, %BB_0_9 ]
	%r222 = phi i32 [ %r527, %BB_0_8 ], [ %r527, %BB_0_9 ]
	%r223 = phi i32 [ %r182, %BB_0_8 ], [ %r182, %BB_0_9 ]
	%r224 = phi i32 [ %r505, %BB_0_8 ], [ %r505, %BB_0_9 ]
	%r225 = phi i32 [ %r506, %BB_0_8 ], [ %r506, %BB_0_9 ]
	%r226 = phi i32 [ %r183, %BB_0_8 ], [ %r183, %BB_0_9 ]
	%r227 = phi float [ %r184, %BB_0_8 ], [ %r184, %BB_0_9 ]
	%r228 = phi float [ %r503, %BB_0_8 ], [ %r503, %BB_0_9 ]
	%r229 = phi float [ %r517, %BB_0_8 ], [ %r517, %BB_0_9 ]
	%r230 = phi float [ %r524, %BB_0_8 ], [ %r524, %BB_0_9 ]
	%r231 = phi float [ %r531, %BB_0_8 ], [ %r531, %BB_0_9 ]
	%r232 = phi float [ %r189, %BB_0_8 ], [ %r189, %BB_0_9 ]
	%r233 = phi float [ %r190, %BB_0_8 ], [ %r190, %BB_0_9 ]
	%r234 = phi float [ %r191, %BB_0_8 ], [ %r191, %BB_0_9 ]
	%r235 = phi float [ %r504, %BB_0_8 ], [ %r504, %BB_0_9 ]
	%r236 = phi float [ %r511, %BB_0_8 ], [ %r511, %BB_0_9 ]
	%r237 = phi float [ %r518, %BB_0_8 ], [ %r518, %BB_0_9 ]
	%r238 = phi float [ %r525, %BB_0_8 ], [ %r525, %BB_0_9 ]
	%r239 = phi float [ %r532, %BB_0_8 ], [ %r532, %BB_0_9 ]
	%r240 = phi i64 [ %r197, %BB_0_8 ], [ %r197, %BB_0_9 ]
	%r241 = phi i64 [ %r528, %BB_0_8 ], [ %r528, %BB_0_9 ]
	%r242 = phi i64 [ %r514, %BB_0_8 ], [ %r514, %BB_0_9 ]
	%r243 = phi i64 [ %r521, %BB_0_8 ], [ %r521, %BB_0_9 ]
	%r244 = phi i64 [ %r522, %BB_0_8 ], [ %r522, %BB_0_9 ]
	%r245 = phi i64 [ %r529, %BB_0_8 ], [ %r529, %BB_0_9 ]
	%r246 = phi i64 [ %r515, %BB_0_8 ], [ %r515, %BB_0_9 ]
	%r247 = phi i64 [ %r204, %BB_0_8 ], [ %r204, %BB_0_9 ]
; add.s32 %r7, %r3, %r19
	%r534 = add i32 %r206, %r217
; mad.lo.s32 %r8, %r10, %r30, %r12
	%rt106 = mul i32 %r211, %r226
	%r535 = add i32 %r212, %rt106
; mul.wide.s32 %rd3, %r9, 4
	%rt107 = sext i32 %r210 to i64
	%r536 = mul i64 %rt107, 4
; add.s64 %rd10, %rd2, %rd4
	%r537 = add i64 %r240, %r241
; ld.global.u32 %r3, [%rd11]
	%rt108 = inttoptr i64 %r245 to i32 addrspace(1)*
	%r538 = load i32, i32 addrspace(1)* %rt108, align 4
; cvt.rn.f32.s32 %f3, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r539 = sitofp i32 %r211 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f11, %f4, %f11
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r540 = fmul float %r229, %r236
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd14 + 4], %f12
	%rt109 = add i64 %r247, 4
	%rt110 = inttoptr i64 %rt109 to float addrspace(1)*
	store float %r237, float addrspace(1)* %rt110, align 4
; add.s32 %r15, %r3, %r23
	%r541 = add i32 %r538, %r220
; mad.lo.s32 %r16, %r10, %r6, %r4
	%rt111 = mul i32 %r211, %r209
	%r542 = add i32 %r207, %rt111
; mul.wide.s32 %rd5, %r17, 4
	%rt112 = sext i32 %r215 to i64
	%r543 = mul i64 %rt112, 4
; add.s64 %rd12, %rd2, %rd6
	%r544 = add i64 %r240, %r242
; ld.global.u32 %r3, [%rd13]
	%rt113 = inttoptr i64 %r246 to i32 addrspace(1)*
	%r545 = load i32, i32 addrspace(1)* %rt113, align 4
; cvt.rn.f32.s32 %f4, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r546 = sitofp i32 %r211 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f12, %f5, %f12
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r547 = fmul float %r230, %r237
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f13
	%rt114 = add i64 %r537, 4
	%rt115 = inttoptr i64 %rt114 to float addrspace(1)*
	store float %r238, float addrspace(1)* %rt115, align 4
; add.s32 %r23, %r3, %r27
	%r548 = add i32 %r545, %r223
; mad.lo.s32 %r24, %r10, %r10, %r24
	%rt116 = mul i32 %r211, %r211
	%r549 = add i32 %r221, %rt116
; mul.wide.s32 %rd7, %r25, 4
	%rt117 = sext i32 %r222 to i64
	%r550 = mul i64 %rt117, 4
; add.s64 %rd14, %rd2, %rd8
	%r551 = add i64 %r240, %r243
; ld.global.u32 %r3, [%rd9]
	%rt118 = inttoptr i64 %r244 to i32 addrspace(1)*
	%r552 = load i32, i32 addrspace(1)* %rt118, align 4
; cvt.rn.f32.s32 %f5, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r553 = sitofp i32 %r211 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f13, %f6, %f13
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r554 = fmul float %r231, %r238
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f14
	%rt119 = add i64 %r544, 4
	%rt120 = inttoptr i64 %rt119 to float addrspace(1)*
	store float %r239, float addrspace(1)* %rt120, align 4
; add.s32 %r3, %r3, %r3
	%r555 = add i32 %r552, %r552
; mad.lo.s32 %r4, %r10, %r14, %r16
	%rt121 = mul i32 %r211, %r214
	%r556 = add i32 %r542, %rt121
; mul.wide.s32 %rd3, %r5, 4
	%rt122 = sext i32 %r208 to i64
	%r557 = mul i64 %rt122, 4
; add.s64 %rd10, %rd2, %rd4
	%r558 = add i64 %r240, %r241
; ld.global.u32 %r3, [%rd11]
	%rt123 = inttoptr i64 %r245 to i32 addrspace(1)*
	%r559 = load i32, i32 addrspace(1)* %rt123, align 4
; cvt.rn.f32.s32 %f6, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r560 = sitofp i32 %r211 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f14, %f7, %f14
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r561 = fmul float %r232, %r239
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd14 + 4], %f8
	%rt124 = add i64 %r551, 4
	%rt125 = inttoptr i64 %rt124 to float addrspace(1)*
	store float %r233, float addrspace(1)* %rt125, align 4
; add.s32 %r11, %r3, %r7
	%r562 = add i32 %r559, %r534
; mad.lo.s32 %r12, %r10, %r18, %r8
	%rt126 = mul i32 %r211, %r216
	%r563 = add i32 %r535, %rt126
; mul.wide.s32 %rd5, %r13, 4
	%rt127 = sext i32 %r213 to i64
	%r564 = mul i64 %rt127, 4
; add.s64 %rd12, %rd2, %rd6
	%r565 = add i64 %r240, %r242
; ld.global.u32 %r3, [%rd13]
	%rt128 = inttoptr i64 %r246 to i32 addrspace(1)*
	%r566 = load i32, i32 addrspace(1)* %rt128, align 4
; cvt.rn.f32.s32 %f7, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r567 = sitofp i32 %r211 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f8, %f1, %f8
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r568 = fmul float %r227, %r233
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f9
	%rt129 = add i64 %r558, 4
	%rt130 = inttoptr i64 %rt129 to float addrspace(1)*
	store float %r234, float addrspace(1)* %rt130, align 4
; setp.lt.s32 %p1, %r19, %r1
	%r569 = icmp slt i32 %r217, %r205
; @%p1 bra $L__skip4
	br i1 %r569, label %BB_0_12, label %BB_0_11
BB_0_11:
; add.s32 %r19, %r19, 1
	%r771 = add i32 %r217, 1
	br label %BB_0_12
BB_0_12:
	%r248 = phi i32 [ %r205, %BB_0_10 ], [ %r205, %BB_0_11 ]
	%r249 = phi i32 [ %r566, %BB_0_10 ], [ %r566, %BB_0_11 ]
	%r250 = phi i32 [ %r556, %BB_0_10 ], [ %r556, %BB_0_11 ]
	%r251 = phi i32 [ %r209, %BB_0_10 ], [ %r209, %BB_0_11 ]
	%r252 = phi i32 [ %r534, %BB_0_10 ], [ %r534, %BB_0_11 ]
	%r253 = phi i32 [ %r535, %BB_0_10 ], [ %r535, %BB_0_11 ]
	%r254 = phi i32 [ %r562, %BB_0_10 ], [ %r562, %BB_0_11 ]
	%r255 = phi i32 [ %r563, %BB_0_10 ], [ %r563, %BB_0_11 ]
	%r256 = phi i32 [ %r213, %BB_0_10 ], [ %r213, %BB_0_11 ]
	%r257 = phi i32 [ %r214, %BB_0_10 ], [ %r214, %BB_0_11 ]
	%r258 = phi i32 [ %r541, %BB_0_10 ], [ %r541, %BB_0_11 ]
	%r259 = phi i32 [ %r542, %BB_0_10 ], [ %r542, %BB_0_11 ]
	%r260 = phi i32 [ %r215, %BB_0_10 ], [ %r215, %BB_0_11 ]
	%r261 = phi i32 [ %r218, %BB_0_10 ], [ %r218, %BB_0_11 ]
	%r262 = phi i32 [ %r219, %BB_0_10 ], [ %r219, %BB_0_11 ]
	%r263 = phi i32 [ %r549, %BB_0_10 ], [ %r549, %BB_0_11 ]
	%r264 = phi i32 [ %r223, %BB_0_10 ], [ %r223, %BB_0_11 ]
	%r265 = phi i32 [ %r224, %BB_0_10 ], [ %r224, %BB_0_11 ]
	%r266 = phi i32 [ %r225, %BB_0_10 ], [ %r225, %BB_0_11 ]
	%r267 = phi float [ %r227, %BB_0_10 ], [ %r227, %BB_0_11 ]
	%r268 = phi float [ %r228, %BB_0_10 ], [ %r228, %BB_0_11 ]
	%r269 = phi float [ %r539, %BB_0_10 ], [ %r539, %BB_0_11 ]
	%r270 = phi float [ %r553, %BB_0_10 ], [ %r553, %BB_0_11 ]
	%r271 = phi float [ %r560, %BB_0_10 ], [ %r560, %BB_0_11 ]
	%r272 = phi float [ %r567, %BB_0_10 ], [ %r567, %BB_0_11 ]
	%r273 = phi float [ %r568, %BB_0_10 ], [ %r568, %BB_0_11 ]
	%r274 = phi float [ %r234, %BB_0_10 ], [ %r234, %BB_0_11 ]
	%r275 = phi float [ %r235, %BB_0_10 ], [ %r235, %BB_0_11 ]
	%r276 = phi float [ %r540, %BB_0_10 ], [ %r540, %BB_0_11 ]
	%r277 = phi float [ %r547, %BB_0_10 ], [ %r547, %BB_0_11 ]
	%r278 = phi float [ %r554, %BB_0_10 ], [ %r554, %BB_0_11 ]
	%r279 = phi float [ %r561, %BB_0_10 ], [ %r561, %BB_0_11 ]
	%r280 = phi i64 [ %r240, %BB_0_10 ], [ %r240, %BB_0_11 ]
	%r281 = phi i64 [ %r557, %BB_0_10 ], [ %r557, %BB_0_11 ]
	%r282 = phi i64 [ %r564, %BB_0_10 ], [ %r564, %BB_0_11 ]
	%r283 = phi i64 [ %r550, %BB_0_10 ], [ %r550, %BB_0_11 ]
	%r284 = phi i64 [ %r244, %BB_0_10 ], [ %r244, %BB_0_11 ]
	%r285 = phi i64 [ %r558, %BB_0_10 ], [ %r558, %BB_0_11 ]
	%r286 = phi i64 [ %r565, %BB_0_10 ], [ %r565, %BB_0_11 ]
	%r287 = phi i64 [ %r551, %BB_0_10 ], [ %r551, %BB_0_11 ]
; add.s32 %r22, %r24, %r16
	%r570 = add i32 %r263, %r259
; mad.lo.s32 %r23, %r3, %r27, %r11
	%rt131 = mul i32 %r249, %r264
	%r571 = add i32 %r254, %rt131
; mul.wide.s32 %rd4, %r24, 4
	%rt132 = sext i32 %r263 to i64
	%r572 = mul i64 %rt132, 4
; add.s64 %rd11, %rd2, %rd5
	%r573 = add i64 %r280, %r282
; ld.global.u32 %r24, [%rd12]
	%rt133 = inttoptr i64 %r286 to i32 addrspace(1)*
	%r574 = load i32, i32 addrspace(1)* %rt133, align 4
; cvt.rn.f32.s32 %f4, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r575 = sitofp i32 %r249 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f12, %f5, %f12
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r576 = fmul float %r270, %r277
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd9 + 4], %f13
	%rt134 = add i64 %r284, 4
	%rt135 = inttoptr i64 %rt134 to float addrspace(1)*
	store float %r278, float addrspace(1)* %rt135, align 4
; add.s32 %r30, %r24, %r20
	%r577 = add i32 %r574, %r261
; mad.lo.s32 %r3, %r3, %r3, %r3
	%rt136 = mul i32 %r249, %r249
	%r578 = add i32 %r249, %rt136
; mul.wide.s32 %rd6, %r4, 4
	%rt137 = sext i32 %r250 to i64
	%r579 = mul i64 %rt137, 4
; add.s64 %rd13, %rd2, %rd7
	%r580 = add i64 %r280, %r283
; ld.global.u32 %r24, [%rd14]
	%rt138 = inttoptr i64 %r287 to i32 addrspace(1)*
	%r581 = load i32, i32 addrspace(1)* %rt138, align 4
; cvt.rn.f32.s32 %f5, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r582 = sitofp i32 %r578 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f13, %f6, %f13
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r583 = fmul float %r271, %r278
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd11 + 4], %f14
	%rt139 = add i64 %r573, 4
	%rt140 = inttoptr i64 %rt139 to float addrspace(1)*
	store float %r279, float addrspace(1)* %rt140, align 4
; add.s32 %r10, %r24, %r24
	%r584 = add i32 %r581, %r581
; mad.lo.s32 %r11, %r3, %r7, %r23
	%rt141 = mul i32 %r578, %r252
	%r585 = add i32 %r571, %rt141
; mul.wide.s32 %rd8, %r12, 4
	%rt142 = sext i32 %r255 to i64
	%r586 = mul i64 %rt142, 4
; add.s64 %rd9, %rd2, %rd3
	%r587 = add i64 %r280, %r281
; ld.global.u32 %r24, [%rd10]
	%rt143 = inttoptr i64 %r285 to i32 addrspace(1)*
	%r588 = load i32, i32 addrspace(1)* %rt143, align 4
; cvt.rn.f32.s32 %f6, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r589 = sitofp i32 %r578 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f14, %f7, %f14
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r590 = fmul float %r272, %r279
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd13 + 4], %f8
	%rt144 = add i64 %r580, 4
	%rt145 = inttoptr i64 %rt144 to float addrspace(1)*
	store float %r273, float addrspace(1)* %rt145, align 4
; add.s32 %r18, %r24, %r28
	%r591 = add i32 %r588, %r265
; mad.lo.s32 %r19, %r3, %r11, %r15
	%rt146 = mul i32 %r578, %r585
	%r592 = add i32 %r258, %rt146
; mul.wide.s32 %rd4, %r20, 4
	%rt147 = sext i32 %r261 to i64
	%r593 = mul i64 %rt147, 4
; add.s64 %rd11, %rd2, %rd5
	%r594 = add i64 %r280, %r282
; ld.global.u32 %r24, [%rd12]
	%rt148 = inttoptr i64 %r286 to i32 addrspace(1)*
	%r595 = load i32, i32 addrspace(1)* %rt148, align 4
; cvt.rn.f32.s32 %f7, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r596 = sitofp i32 %r578 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f8, %f1, %f8
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r597 = fmul float %r267, %r273
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd9 + 4], %f9
	%rt149 = add i64 %r587, 4
	%rt150 = inttoptr i64 %rt149 to float addrspace(1)*
	store float %r274, float addrspace(1)* %rt150, align 4
; add.s32 %r26, %r24, %r4
	%r598 = add i32 %r595, %r250
; mad.lo.s32 %r27, %r3, %r15, %r7
	%rt151 = mul i32 %r578, %r258
	%r599 = add i32 %r252, %rt151
; mul.wide.s32 %rd6, %r28, 4
	%rt152 = sext i32 %r265 to i64
	%r600 = mul i64 %rt152, 4
; add.s64 %rd13, %rd2, %rd7
	%r601 = add i64 %r280, %r283
; ld.global.u32 %r24, [%rd14]
	%rt153 = inttoptr i64 %r287 to i32 addrspace(1)*
	%r602 = load i32, i32 addrspace(1)* %rt153, align 4
; cvt.rn.f32.s32 %f1, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r603 = sitofp i32 %r578 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r604 = fmul float %r268, %r274
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd11 + 4], %f10
	%rt154 = add i64 %r594, 4
	%rt155 = inttoptr i64 %rt154 to float addrspace(1)*
	store float %r275, float addrspace(1)* %rt155, align 4
; setp.lt.s32 %p1, %r6, %r1
	%r605 = icmp slt i32 %r251, %r248
; @%p1 bra $L__skip5
	br i1 %r605, label %BB_0_14, label %BB_0_13
BB_0_13:
; add.s32 %r6, %r6, 1
	%r772 = add i32 %r251, 1
	br label %BB_0_14
BB_0_14:
	%r288 = phi i32 [ %r248, %BB_0_12 ], [ %r248, %BB_0_13 ]
	%r289 = phi i32 [ %r578, %BB_0_12 ], [ %r578, %BB_0_13 ]
	%r290 = phi i32 [ %r250, %BB_0_12 ], [ %r250, %BB_0_13 ]
	%r291 = phi i32 [ %r252, %BB_0_12 ], [ %r252, %BB_0_13 ]
	%r292 = phi i32 [ %r253, %BB_0_12 ], [ %r253, %BB_0_13 ]
	%r293 = phi i32 [ %r584, %BB_0_12 ], [ %r584, %BB_0_13 ]
	%r294 = phi i32 [ %r585, %BB_0_12 ], [ %r585, %BB_0_13 ]
	%r295 = phi i32 [ %r255, %BB_0_12 ], [ %r255, %BB_0_13 ]
	%r296 = phi i32 [ %r256, %BB_0_12 ], [ %r256, %BB_0_13 ]
	%r297 = phi i32 [ %r257, %BB_0_12 ], [ %r257, %BB_0_13 ]
	%r298 = phi i32 [ %r258, %BB_0_12 ], [ %r258, %BB_0_13 ]
	%r299 = phi i32 [ %r260, %BB_0_12 ], [ %r260, %BB_0_13 ]
	%r300 = phi i32 [ %r592, %BB_0_12 ], [ %r592, %BB_0_13 ]
	%r301 = phi i32 [ %r262, %BB_0_12 ], [ %r262, %BB_0_13 ]
	%r302 = phi i32 [ %r570, %BB_0_12 ], [ %r570, %BB_0_13 ]
	%r303 = phi i32 [ %r571, %BB_0_12 ], [ %r571, %BB_0_13 ]
	%r304 = phi i32 [ %r602, %BB_0_12 ], [ %r602, %BB_0_13 ]
	%r305 = phi i32 [ %r599, %BB_0_12 ], [ %r599, %BB_0_13 ]
	%r306 = phi i32 [ %r265, %BB_0_12 ], [ %r265, %BB_0_13 ]
	%r307 = phi i32 [ %r266, %BB_0_12 ], [ %r266, %BB_0_13 ]
	%r308 = phi i32 [ %r577, %BB_0_12 ], [ %r577, %BB_0_13 ]
	%r309 = phi float [ %r603, %BB_0_12 ], [ %r603, %BB_0_13 ]
	%r310 = phi float [ %r268, %BB_0_12 ], [ %r268, %BB_0_13 ]
	%r311 = phi float [ %r269, %BB_0_12 ], [ %r269, %BB_0_13 ]
	%r312 = phi float [ %r575, %BB_0_12 ], [ %r575, %BB_0_13 ]
	%r313 = phi float [ %r589, %BB_0_12 ], [ %r589, %BB_0_13 ]
	%r314 = phi float [ %r596, %BB_0_12 ], [ %r596, %BB_0_13 ]
	%r315 = phi float [ %r597, %BB_0_12 ], [ %r597, %BB_0_13 ]
	%r316 = phi float [ %r604, %BB_0_12 ], [ %r604, %BB_0_13 ]
	%r317 = phi float [ %r275, %BB_0_12 ], [ %r275, %BB_0_13 ]
	%r318 = phi float [ %r276, %BB_0_12 ], [ %r276, %BB_0_13 ]
	%r319 = phi float [ %r576, %BB_0_12 ], [ %r576, %BB_0_13 ]
	%r320 = phi float [ %r583, %BB_0_12 ], [ %r583, %BB_0_13 ]
	%r321 = phi float [ %r590, %BB_0_12 ], [ %r590, %BB_0_13 ]
	%r322 = phi i64 [ %r280, %BB_0_12 ], [ %r280, %BB_0_13 ]
	%r323 = phi i64 [ %r593, %BB_0_12 ], [ %r593, %BB_0_13 ]
	%r324 = phi i64 [ %r600, %BB_0_12 ], [ %r600, %BB_0_13 ]
	%r325 = phi i64 [ %r586, %BB_0_12 ], [ %r586, %BB_0_13 ]
	%r326 = phi i64 [ %r587, %BB_0_12 ], [ %r587, %BB_0_13 ]
	%r327 = phi i64 [ %r285, %BB_0_12 ], [ %r285, %BB_0_13 ]
	%r328 = phi i64 [ %r594, %BB_0_12 ], [ %r594, %BB_0_13 ]
	%r329 = phi i64 [ %r601, %BB_0_12 ], [ %r601, %BB_0_13 ]
; add.s32 %r9, %r17, %r13
	%r606 = add i32 %r299, %r296
; mad.lo.s32 %r10, %r24, %r24, %r10
	%rt156 = mul i32 %r304, %r304
	%r607 = add i32 %r293, %rt156
; mul.wide.s32 %rd5, %r11, 4
	%rt157 = sext i32 %r294 to i64
	%r608 = mul i64 %rt157, 4
; add.s64 %rd12, %rd2, %rd6
	%r609 = add i64 %r322, %r324
; ld.global.u32 %r17, [%rd13]
	%rt158 = inttoptr i64 %r329 to i32 addrspace(1)*
	%r610 = load i32, i32 addrspace(1)* %rt158, align 4
; cvt.rn.f32.s32 %f5, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r611 = sitofp i32 %r304 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f13, %f6, %f13
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r612 = fmul float %r313, %r320
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f14
	%rt159 = add i64 %r327, 4
	%rt160 = inttoptr i64 %rt159 to float addrspace(1)*
	store float %r321, float addrspace(1)* %rt160, align 4
; add.s32 %r17, %r17, %r17
	%r613 = add i32 %r610, %r610
; mad.lo.s32 %r18, %r24, %r28, %r30
	%rt161 = mul i32 %r304, %r306
	%r614 = add i32 %r308, %rt161
; mul.wide.s32 %rd7, %r19, 4
	%rt162 = sext i32 %r300 to i64
	%r615 = mul i64 %rt162, 4
; add.s64 %rd14, %rd2, %rd8
	%r616 = add i64 %r322, %r325
; ld.global.u32 %r17, [%rd9]
	%rt163 = inttoptr i64 %r326 to i32 addrspace(1)*
	%r617 = load i32, i32 addrspace(1)* %rt163, align 4
; cvt.rn.f32.s32 %f6, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r618 = sitofp i32 %r304 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f14, %f7, %f14
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r619 = fmul float %r314, %r321
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f8
	%rt164 = add i64 %r609, 4
	%rt165 = inttoptr i64 %rt164 to float addrspace(1)*
	store float %r315, float addrspace(1)* %rt165, align 4
; add.s32 %r25, %r17, %r21
	%r620 = add i32 %r617, %r301
; mad.lo.s32 %r26, %r24, %r4, %r22
	%rt166 = mul i32 %r304, %r290
	%r621 = add i32 %r302, %rt166
; mul.wide.s32 %rd3, %r27, 4
	%rt167 = sext i32 %r305 to i64
	%r622 = mul i64 %rt167, 4
; add.s64 %rd10, %rd2, %rd4
	%r623 = add i64 %r322, %r323
; ld.global.u32 %r17, [%rd11]
	%rt168 = inttoptr i64 %r328 to i32 addrspace(1)*
	%r624 = load i32, i32 addrspace(1)* %rt168, align 4
; cvt.rn.f32.s32 %f7, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r625 = sitofp i32 %r304 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f8, %f1, %f8
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r626 = fmul float %r309, %r315
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd14 + 4], %f9
	%rt169 = add i64 %r616, 4
	%rt170 = inttoptr i64 %rt169 to float addrspace(1)*
	store float %r316, float addrspace(1)* %rt170, align 4
; add.s32 %r5, %r17, %r25
	%r627 = add i32 %r624, %r620
; mad.lo.s32 %r6, %r24, %r8, %r14
	%rt171 = mul i32 %r304, %r292
	%r628 = add i32 %r297, %rt171
; mul.wide.s32 %rd5, %r7, 4
	%rt172 = sext i32 %r291 to i64
	%r629 = mul i64 %rt172, 4
; add.s64 %rd12, %rd2, %rd6
	%r630 = add i64 %r322, %r324
; ld.global.u32 %r17, [%rd13]
	%rt173 = inttoptr i64 %r329 to i32 addrspace(1)*
	%r631 = load i32, i32 addrspace(1)* %rt173, align 4
; cvt.rn.f32.s32 %f1, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r632 = sitofp i32 %r304 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r633 = fmul float %r310, %r316
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f10
	%rt174 = add i64 %r623, 4
	%rt175 = inttoptr i64 %rt174 to float addrspace(1)*
	store float %r317, float addrspace(1)* %rt175, align 4
; add.s32 %r13, %r17, %r29
	%r634 = add i32 %r631, %r307
; mad.lo.s32 %r14, %r24, %r12, %r6
	%rt176 = mul i32 %r304, %r295
	%r635 = add i32 %r628, %rt176
; mul.wide.s32 %rd7, %r15, 4
	%rt177 = sext i32 %r298 to i64
	%r636 = mul i64 %rt177, 4
; add.s64 %rd14, %rd2, %rd8
	%r637 = add i64 %r322, %r325
; ld.global.u32 %r17, [%rd9]
	%rt178 = inttoptr i64 %r326 to i32 addrspace(1)*
	%r638 = load i32, i32 addrspace(1)* %rt178, align 4
; cvt.rn.f32.s32 %f2, %r24
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r639 = sitofp i32 %r304 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r640 = fmul float %r311, %r317
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f11
	%rt179 = add i64 %r630, 4
	%rt180 = inttoptr i64 %rt179 to float addrspace(1)*
	store float %r318, float addrspace(1)* %rt180, align 4
; setp.lt.s32 %p1, %r21, %r1
	%r641 = icmp slt i32 %r301, %r288
; @%p1 bra $L__skip6
	br i1 %r641, label %BB_0_16, label %BB_0_15
BB_0_15:
; add.s32 %r21, %r21, 1
	%r773 = add i32 %r301, 1
	br label %BB_0_16
BB_0_16:
	%r330 = phi i32 [ %r288, %BB_0_14 ], [ %r288, %BB_0_15 ]
	%r331 = phi i32 [ %r289, %BB_0_14 ], [ %r289, %BB_0_15 ]
	%r332 = phi i32 [ %r628, %BB_0_14 ], [ %r628, %BB_0_15 ]
	%r333 = phi i32 [ %r291, %BB_0_14 ], [ %r291, %BB_0_15 ]
	%r334 = phi i32 [ %r292, %BB_0_14 ], [ %r292, %BB_0_15 ]
	%r335 = phi i32 [ %r606, %BB_0_14 ], [ %r606, %BB_0_15 ]
	%r336 = phi i32 [ %r607, %BB_0_14 ], [ %r607, %BB_0_15 ]
	%r337 = phi i32 [ %r635, %BB_0_14 ], [ %r635, %BB_0_15 ]
	%r338 = phi i32 [ %r298, %BB_0_14 ], [ %r298, %BB_0_15 ]
	%r339 = phi i32 [ %r638, %BB_0_14 ], [ %r638, %BB_0_15 ]
	%r340 = phi i32 [ %r614, %BB_0_14 ], [ %r614, %BB_0_15 ]
	%r341 = phi i32 [ %r301, %BB_0_14 ], [ %r773, %BB_0_15 ]
	%r342 = phi i32 [ %r302, %BB_0_14 ], [ %r302, %BB_0_15 ]
	%r343 = phi i32 [ %r303, %BB_0_14 ], [ %r303, %BB_0_15 ]
	%r344 = phi i32 [ %r621, %BB_0_14 ], [ %r621, %BB_0_15 ]
	%r345 = phi i32 [ %r307, %BB_0_14 ], [ %r307, %BB_0_15 ]
	%r346 = phi i32 [ %r308, %BB_0_14 ], [ %r308, %BB_0_15 ]
	%r347 = phi float [ %r632, %BB_0_14 ], [ %r632, %BB_0_15 ]
	%r348 = phi float [ %r639, %BB_0_14 ], [ %r639, %BB_0_15 ]
	%r349 = phi float [ %r311, %BB_0_14 ], [ %r311, %BB_0_15 ]
	%r350 = phi float [ %r312, %BB_0_14 ], [ %r312, %BB_0_15 ]
	%r351 = phi float [ %r611, %BB_0_14 ], [ %r611, %BB_0_15 ]
	%r352 = phi float [ %r625, %BB_0_14 ], [ %r625, %BB_0_15 ]
	%r353 = phi float [ %r626, %BB_0_14 ], [ %r626, %BB_0_15 ]
	%r354 = phi float [ %r633, %BB_0_14 ], [ %r633, %BB_0_15 ]
	%r355 = phi float [ %r640, %BB_0_14 ], [ %r640, %BB_0_15 ]
	%r356 = phi float [ %r318, %BB_0_14 ], [ %r318, %BB_0_15 ]
	%r357 = phi float [ %r319, %BB_0_14 ], [ %r319, %BB_0_15 ]
	%r358 = phi float [ %r612, %BB_0_14 ], [ %r612, %BB_0_15 ]
	%r359 = phi float [ %r619, %BB_0_14 ], [ %r619, %BB_0_15 ]
	%r360 = phi i64 [ %r322, %BB_0_14 ], [ %r322, %BB_0_15 ]
	%r361 = phi i64 [ %r622, %BB_0_14 ], [ %r622, %BB_0_15 ]
	%r362 = phi i64 [ %r629, %BB_0_14 ], [ %r629, %BB_0_15 ]
	%r363 = phi i64 [ %r636, %BB_0_14 ], [ %r636, %BB_0_15 ]
	%r364 = phi i64 [ %r623, %BB_0_14 ], [ %r623, %BB_0_15 ]
	%r365 = phi i64 [ %r328, %BB_0_14 ], [ %r328, %BB_0_15 ]
	%r366 = phi i64 [ %r630, %BB_0_14 ], [ %r630, %BB_0_15 ]
	%r367 = phi i64 [ %r637, %BB_0_14 ], [ %r637, %BB_0_15 ]
; add.s32 %r24, %r10, %r10
	%r642 = add i32 %r336, %r336
; mad.lo.s32 %r25, %r17, %r21, %r9
	%rt181 = mul i32 %r339, %r341
	%r643 = add i32 %r335, %rt181
; mul.wide.s32 %rd6, %r26, 4
	%rt182 = sext i32 %r344 to i64
	%r644 = mul i64 %rt182, 4
; add.s64 %rd13, %rd2, %rd7
	%r645 = add i64 %r360, %r363
; ld.global.u32 %r10, [%rd14]
	%rt183 = inttoptr i64 %r367 to i32 addrspace(1)*
	%r646 = load i32, i32 addrspace(1)* %rt183, align 4
; cvt.rn.f32.s32 %f6, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r647 = sitofp i32 %r339 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f14, %f7, %f14
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r648 = fmul float %r352, %r359
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd11 + 4], %f8
	%rt184 = add i64 %r365, 4
	%rt185 = inttoptr i64 %rt184 to float addrspace(1)*
	store float %r353, float addrspace(1)* %rt185, align 4
; add.s32 %r4, %r10, %r14
	%r649 = add i32 %r646, %r337
; mad.lo.s32 %r5, %r17, %r25, %r29
	%rt186 = mul i32 %r339, %r643
	%r650 = add i32 %r345, %rt186
; mul.wide.s32 %rd8, %r6, 4
	%rt187 = sext i32 %r332 to i64
	%r651 = mul i64 %rt187, 4
; add.s64 %rd9, %rd2, %rd3
	%r652 = add i64 %r360, %r361
; ld.global.u32 %r10, [%rd10]
	%rt188 = inttoptr i64 %r364 to i32 addrspace(1)*
	%r653 = load i32, i32 addrspace(1)* %rt188, align 4
; cvt.rn.f32.s32 %f7, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r654 = sitofp i32 %r339 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f8, %f1, %f8
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r655 = fmul float %r347, %r353
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd13 + 4], %f9
	%rt189 = add i64 %r645, 4
	%rt190 = inttoptr i64 %rt189 to float addrspace(1)*
	store float %r354, float addrspace(1)* %rt190, align 4
; add.s32 %r12, %r10, %r18
	%r656 = add i32 %r653, %r340
; mad.lo.s32 %r13, %r17, %r29, %r21
	%rt191 = mul i32 %r339, %r345
	%r657 = add i32 %r341, %rt191
; mul.wide.s32 %rd4, %r14, 4
	%rt192 = sext i32 %r337 to i64
	%r658 = mul i64 %rt192, 4
; add.s64 %rd11, %rd2, %rd5
	%r659 = add i64 %r360, %r362
; ld.global.u32 %r10, [%rd12]
	%rt193 = inttoptr i64 %r366 to i32 addrspace(1)*
	%r660 = load i32, i32 addrspace(1)* %rt193, align 4
; cvt.rn.f32.s32 %f1, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r661 = sitofp i32 %r339 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r662 = fmul float %r348, %r354
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd9 + 4], %f10
	%rt194 = add i64 %r652, 4
	%rt195 = inttoptr i64 %rt194 to float addrspace(1)*
	store float %r355, float addrspace(1)* %rt195, align 4
; add.s32 %r20, %r10, %r22
	%r663 = add i32 %r660, %r342
; mad.lo.s32 %r21, %r17, %r5, %r13
	%rt196 = mul i32 %r339, %r650
	%r664 = add i32 %r657, %rt196
; mul.wide.s32 %rd6, %r22, 4
	%rt197 = sext i32 %r342 to i64
	%r665 = mul i64 %rt197, 4
; add.s64 %rd13, %rd2, %rd7
	%r666 = add i64 %r360, %r363
; ld.global.u32 %r10, [%rd14]
	%rt198 = inttoptr i64 %r367 to i32 addrspace(1)*
	%r667 = load i32, i32 addrspace(1)* %rt198, align 4
; cvt.rn.f32.s32 %f2, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r668 = sitofp i32 %r339 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r669 = fmul float %r349, %r355
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd11 + 4], %f11
	%rt199 = add i64 %r659, 4
	%rt200 = inttoptr i64 %rt199 to float addrspace(1)*
	store float %r356, float addrspace(1)* %rt200, align 4
; add.s32 %r28, %r10, %r26
	%r670 = add i32 %r667, %r344
; mad.lo.s32 %r29, %r17, %r9, %r5
	%rt201 = mul i32 %r339, %r335
	%r671 = add i32 %r650, %rt201
; mul.wide.s32 %rd8, %r30, 4
	%rt202 = sext i32 %r346 to i64
	%r672 = mul i64 %rt202, 4
; add.s64 %rd9, %rd2, %rd3
	%r673 = add i64 %r360, %r361
; ld.global.u32 %r10, [%rd10]
	%rt203 = inttoptr i64 %r364 to i32 addrspace(1)*
	%r674 = load i32, i32 addrspace(1)* %rt203, align 4
; cvt.rn.f32.s32 %f3, %r17
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r675 = sitofp i32 %r339 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f11, %f4, %f11
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r676 = fmul float %r350, %r356
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd13 + 4], %f12
	%rt204 = add i64 %r666, 4
	%rt205 = inttoptr i64 %rt204 to float addrspace(1)*
	store float %r357, float addrspace(1)* %rt205, align 4
; setp.lt.s32 %p1, %r8, %r1
	%r677 = icmp slt i32 %r334, %r330
; @%p1 bra $L__skip7
	br i1 %r677, label %BB_0_18, label %BB_0_17
BB_0_17:
; add.s32 %r8, %r8, 1
	%r774 = add i32 %r334, 1
	br label %BB_0_18
BB_0_18:
	%r368 = phi i32 [ %r330, %BB_0_16 ], [ %r330, %BB_0_17 ]
	%r369 = phi i32 [ %r331, %BB_0_16 ], [ %r331, %BB_0_17 ]
	%r370 = phi i32 [ %r649, %BB_0_16 ], [ %r649, %BB_0_17 ]
	%r371 = phi i32 [ %r332, %BB_0_16 ], [ %r332, %BB_0_17 ]
	%r372 = phi i32 [ %r333, %BB_0_16 ], [ %r333, %BB_0_17 ]
	%r373 = phi i32 [ %r334, %BB_0_16 ], [ %r774, %BB_0_17 ]
	%r374 = phi i32 [ %r335, %BB_0_16 ], [ %r335, %BB_0_17 ]
	%r375 = phi i32 [ %r674, %BB_0_16 ], [ %r674, %BB_0_17 ]
	%r376 = phi i32 [ %r657, %BB_0_16 ], [ %r657, %BB_0_17 ]
	%r377 = phi i32 [ %r338, %BB_0_16 ], [ %r338, %BB_0_17 ]
	%r378 = phi i32 [ %r339, %BB_0_16 ], [ %r339, %BB_0_17 ]
	%r379 = phi i32 [ %r340, %BB_0_16 ], [ %r340, %BB_0_17 ]
	%r380 = phi i32 [ %r664, %BB_0_16 ], [ %r664, %BB_0_17 ]
	%r381 = phi i32 [ %r342, %BB_0_16 ], [ %r342, %BB_0_17 ]
	%r382 = phi i32 [ %r343, %BB_0_16 ], [ %r343, %BB_0_17 ]
	%r383 = phi i32 [ %r642, %BB_0_16 ], [ %r642, %BB_0_17 ]
	%r384 = phi i32 [ %r344, %BB_0_16 ], [ %r344, %BB_0_17 ]
	%r385 = phi i32 [ %r670, %BB_0_16 ], [ %r670, %BB_0_17 ]
	%r386 = phi i32 [ %r671, %BB_0_16 ], [ %r671, %BB_0_17 ]
	%r387 = phi i32 [ %r346, %BB_0_16 ], [ %r346, %BB_0_17 ]
	%r388 = phi float [ %r661, %BB_0_16 ], [ %r661, %BB_0_17 ]
	%r389 = phi float [ %r668, %BB_0_16 ], [ %r668, %BB_0_17 ]
	%r390 = phi float [ %r675, %BB_0_16 ], [ %r675, %BB_0_17 ]
	%r391 = phi float [ %r350, %BB_0_16 ], [ %r350, %BB_0_17 ]
	%r392 = phi float [ %r351, %BB_0_16 ], [ %r351, %BB_0_17 ]
	%r393 = phi float [ %r655, %BB_0_16 ], [ %r655, %BB_0_17 ]
	%r394 = phi float [ %r662, %BB_0_16 ], [ %r662, %BB_0_17 ]
	%r395 = phi float [ %r669, %BB_0_16 ], [ %r669, %BB_0_17 ]
	%r396 = phi float [ %r676, %BB_0_16 ], [ %r676, %BB_0_17 ]
	%r397 = phi float [ %r357, %BB_0_16 ], [ %r357, %BB_0_17 ]
	%r398 = phi float [ %r358, %BB_0_16 ], [ %r358, %BB_0_17 ]
	%r399 = phi i64 [ %r360, %BB_0_16 ], [ %r360, %BB_0_17 ]
	%r400 = phi i64 [ %r658, %BB_0_16 ], [ %r658, %BB_0_17 ]
	%r401 = phi i64 [ %r665, %BB_0_16 ], [ %r665, %BB_0_17 ]
	%r402 = phi i64 [ %r672, %BB_0_16 ], [ %r672, %BB_0_17 ]
	%r403 = phi i64 [ %r673, %BB_0_16 ], [ %r673, %BB_0_17 ]
	%r404 = phi i64 [ %r659, %BB_0_16 ], [ %r659, %BB_0_17 ]
	%r405 = phi i64 [ %r366, %BB_0_16 ], [ %r366, %BB_0_17 ]
	%r406 = phi i64 [ %r666, %BB_0_16 ], [ %r666, %BB_0_17 ]
; add.s32 %r11, %r3, %r7
	%r678 = add i32 %r369, %r372
; mad.lo.s32 %r12, %r10, %r18, %r8
	%rt206 = mul i32 %r375, %r379
	%r679 = add i32 %r373, %rt206
; mul.wide.s32 %rd7, %r13, 4
	%rt207 = sext i32 %r376 to i64
	%r680 = mul i64 %rt207, 4
; add.s64 %rd14, %rd2, %rd8
	%r681 = add i64 %r399, %r402
; ld.global.u32 %r3, [%rd9]
	%rt208 = inttoptr i64 %r403 to i32 addrspace(1)*
	%r682 = load i32, i32 addrspace(1)* %rt208, align 4
; cvt.rn.f32.s32 %f7, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r683 = sitofp i32 %r375 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f8, %f1, %f8
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r684 = fmul float %r388, %r393
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f9
	%rt209 = add i64 %r405, 4
	%rt210 = inttoptr i64 %rt209 to float addrspace(1)*
	store float %r394, float addrspace(1)* %rt210, align 4
; add.s32 %r19, %r3, %r11
	%r685 = add i32 %r682, %r678
; mad.lo.s32 %r20, %r10, %r22, %r28
	%rt211 = mul i32 %r375, %r381
	%r686 = add i32 %r385, %rt211
; mul.wide.s32 %rd3, %r21, 4
	%rt212 = sext i32 %r380 to i64
	%r687 = mul i64 %rt212, 4
; add.s64 %rd10, %rd2, %rd4
	%r688 = add i64 %r399, %r400
; ld.global.u32 %r3, [%rd11]
	%rt213 = inttoptr i64 %r404 to i32 addrspace(1)*
	%r689 = load i32, i32 addrspace(1)* %rt213, align 4
; cvt.rn.f32.s32 %f1, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r690 = sitofp i32 %r375 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r691 = fmul float %r389, %r394
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd14 + 4], %f10
	%rt214 = add i64 %r681, 4
	%rt215 = inttoptr i64 %rt214 to float addrspace(1)*
	store float %r395, float addrspace(1)* %rt215, align 4
; add.s32 %r27, %r3, %r15
	%r692 = add i32 %r689, %r377
; mad.lo.s32 %r28, %r10, %r26, %r20
	%rt216 = mul i32 %r375, %r384
	%r693 = add i32 %r686, %rt216
; mul.wide.s32 %rd5, %r29, 4
	%rt217 = sext i32 %r386 to i64
	%r694 = mul i64 %rt217, 4
; add.s64 %rd12, %rd2, %rd6
	%r695 = add i64 %r399, %r401
; ld.global.u32 %r3, [%rd13]
	%rt218 = inttoptr i64 %r406 to i32 addrspace(1)*
	%r696 = load i32, i32 addrspace(1)* %rt218, align 4
; cvt.rn.f32.s32 %f2, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r697 = sitofp i32 %r375 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r698 = fmul float %r390, %r395
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd10 + 4], %f11
	%rt219 = add i64 %r688, 4
	%rt220 = inttoptr i64 %rt219 to float addrspace(1)*
	store float %r396, float addrspace(1)* %rt220, align 4
; add.s32 %r7, %r3, %r19
	%r699 = add i32 %r696, %r685
; mad.lo.s32 %r8, %r10, %r30, %r12
	%rt221 = mul i32 %r375, %r387
	%r700 = add i32 %r679, %rt221
; mul.wide.s32 %rd7, %r9, 4
	%rt222 = sext i32 %r374 to i64
	%r701 = mul i64 %rt222, 4
; add.s64 %rd14, %rd2, %rd8
	%r702 = add i64 %r399, %r402
; ld.global.u32 %r3, [%rd9]
	%rt223 = inttoptr i64 %r403 to i32 addrspace(1)*
	%r703 = load i32, i32 addrspace(1)* %rt223, align 4
; cvt.rn.f32.s32 %f3, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r704 = sitofp i32 %r375 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f11, %f4, %f11
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r705 = fmul float %r391, %r396
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd12 + 4], %f12
	%rt224 = add i64 %r695, 4
	%rt225 = inttoptr i64 %rt224 to float addrspace(1)*
	store float %r397, float addrspace(1)* %rt225, align 4
; add.s32 %r15, %r3, %r23
	%r706 = add i32 %r703, %r382
; mad.lo.s32 %r16, %r10, %r6, %r4
	%rt226 = mul i32 %r375, %r371
	%r707 = add i32 %r370, %rt226
; mul.wide.s32 %rd3, %r17, 4
	%rt227 = sext i32 %r378 to i64
	%r708 = mul i64 %rt227, 4
; add.s64 %rd10, %rd2, %rd4
	%r709 = add i64 %r399, %r400
; ld.global.u32 %r3, [%rd11]
	%rt228 = inttoptr i64 %r404 to i32 addrspace(1)*
	%r710 = load i32, i32 addrspace(1)* %rt228, align 4
; cvt.rn.f32.s32 %f4, %r10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r711 = sitofp i32 %r375 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f12, %f5, %f12
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r712 = fmul float %r392, %r397
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd14 + 4], %f13
	%rt229 = add i64 %r702, 4
	%rt230 = inttoptr i64 %rt229 to float addrspace(1)*
	store float %r398, float addrspace(1)* %rt230, align 4
; setp.lt.s32 %p1, %r23, %r1
	%r713 = icmp slt i32 %r382, %r368
; @%p1 bra $L__skip8
	br i1 %r713, label %BB_0_20, label %BB_0_19
BB_0_19:
; add.s32 %r23, %r23, 1
	%r775 = add i32 %r382, 1
	br label %BB_0_20
BB_0_20:
	%r407 = phi i32 [ %r710, %BB_0_18 ], [ %r710, %BB_0_19 ]
	%r408 = phi i32 [ %r370, %BB_0_18 ], [ %r370, %BB_0_19 ]
	%r409 = phi i32 [ %r699, %BB_0_18 ], [ %r699, %BB_0_19 ]
	%r410 = phi i32 [ %r700, %BB_0_18 ], [ %r700, %BB_0_19 ]
	%r411 = phi i32 [ %r706, %BB_0_18 ], [ %r706, %BB_0_19 ]
	%r412 = phi i32 [ %r685, %BB_0_18 ], [ %r685, %BB_0_19 ]
	%r413 = phi i32 [ %r383, %BB_0_18 ], [ %r383, %BB_0_19 ]
	%r414 = phi i32 [ %r693, %BB_0_18 ], [ %r693, %BB_0_19 ]
	%r415 = phi float [ %r697, %BB_0_18 ], [ %r697, %BB_0_19 ]
	%r416 = phi float [ %r704, %BB_0_18 ], [ %r704, %BB_0_19 ]
	%r417 = phi float [ %r691, %BB_0_18 ], [ %r691, %BB_0_19 ]
	%r418 = phi float [ %r698, %BB_0_18 ], [ %r698, %BB_0_19 ]
	%r419 = phi float [ %r705, %BB_0_18 ], [ %r705, %BB_0_19 ]
	%r420 = phi i64 [ %r399, %BB_0_18 ], [ %r399, %BB_0_19 ]
	%r421 = phi i64 [ %r708, %BB_0_18 ], [ %r708, %BB_0_19 ]
	%r422 = phi i64 [ %r694, %BB_0_18 ], [ %r694, %BB_0_19 ]
	%r423 = phi i64 [ %r709, %BB_0_18 ], [ %r709, %BB_0_19 ]
	%r424 = phi i64 [ %r695, %BB_0_18 ], [ %r695, %BB_0_19 ]
	%r425 = phi i64 [ %r406, %BB_0_18 ], [ %r406, %BB_0_19 ]
; add.s32 %r26, %r24, %r4
	%r714 = add i32 %r413, %r408
; mad.lo.s32 %r27, %r3, %r15, %r7
	%rt231 = mul i32 %r407, %r411
	%r715 = add i32 %r409, %rt231
; mul.wide.s32 %rd8, %r28, 4
	%rt232 = sext i32 %r414 to i64
	%r716 = mul i64 %rt232, 4
; add.s64 %rd9, %rd2, %rd3
	%r717 = add i64 %r420, %r421
; ld.global.u32 %r24, [%rd10]
	%rt233 = inttoptr i64 %r423 to i32 addrspace(1)*
	%r718 = load i32, i32 addrspace(1)* %rt233, align 4
; cvt.rn.f32.s32 %f1, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r719 = sitofp i32 %r407 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f9, %f2, %f9
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r720 = fmul float %r415, %r417
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd13 + 4], %f10
	%rt234 = add i64 %r425, 4
	%rt235 = inttoptr i64 %rt234 to float addrspace(1)*
	store float %r418, float addrspace(1)* %rt235, align 4
; add.s32 %r6, %r24, %r8
	%r721 = add i32 %r718, %r410
; mad.lo.s32 %r7, %r3, %r19, %r27
	%rt236 = mul i32 %r407, %r412
	%r722 = add i32 %r715, %rt236
; mul.wide.s32 %rd4, %r8, 4
	%rt237 = sext i32 %r410 to i64
	%r723 = mul i64 %rt237, 4
; add.s64 %rd11, %rd2, %rd5
	%r724 = add i64 %r420, %r422
; ld.global.u32 %r24, [%rd12]
	%rt238 = inttoptr i64 %r424 to i32 addrspace(1)*
	%r725 = load i32, i32 addrspace(1)* %rt238, align 4
; cvt.rn.f32.s32 %f2, %r3
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r726 = sitofp i32 %r407 to float
	call void asm sideeffect "", "~{memory}"()
; mul.rn.f32 %f10, %f3, %f10
	call void asm sideeffect "s_setreg_imm32_b32 $0 $1", "B,B,~{memory}"(i32 2049, i32 0)
	%r727 = fmul float %r416, %r418
	call void asm sideeffect "", "~{memory}"()
; st.global.f32 [%rd9 + 4], %f11
	%rt239 = add i64 %r717, 4
	%rt240 = inttoptr i64 %rt239 to float addrspace(1)*
	store float %r419, float addrspace(1)* %rt240, align 4
; ret
	ret void
}

declare i64 @__ockl_get_local_id(i32)
