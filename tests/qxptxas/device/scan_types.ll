; Functions of every type the device library scan reads, beside the module
; parts it skips (globals, aliases, bodies, attributes, metadata).
target triple = "amdgcn-amd-amdhsa"

%struct.node = type { %struct.node*, i32 }
%struct.later = type { %struct.pair, [4 x float] }
%struct.pair = type { i32, i64 }
%struct.opaque = type opaque
%struct.packed = type <{ i8, i32 }>

@counter = addrspace(1) global i32 0
@alias = alias i32, i32 addrspace(1)* @counter

declare void @__qxd_void()
declare half @__qxd_half(bfloat, float, double)
declare i1 @__qxd_ints(i8 signext, i16 zeroext, i32, i64, i128)
declare i32 addrspace(1)* @__qxd_spaces(i8*, i16 addrspace(3)*, i32 addrspace(4)*, i64 addrspace(5)*)
declare float** @__qxd_pointer_to_pointer(double addrspace(1)* addrspace(5)*)
declare %struct.node* @__qxd_list(%struct.node* nocapture)
declare void @__qxd_structs(%struct.later*, %struct.opaque addrspace(1)*, %struct.packed*, { i32, float }*)
declare <4 x float> @__qxd_vectors(<2 x i32>, <8 x half>, <3 x i64>, <vscale x 2 x i64>)
declare [16 x i32]* @__qxd_arrays([2 x [3 x i8]] addrspace(3)*)
declare i32 @__qxd_varargs(i32, ...)
declare void @__qxd_callback(i32 (i32, float)*)
declare amdgpu_kernel void @__qxd_convention(i32)
declare void @other_prefix(i32)

define internal i32 @__qxd_defined(i32 %x) #0 !dbg !3 {
  %y = add i32 %x, 1
  ret i32 %y
}

define weak_odr <2 x float> @__qxd_weak(<2 x float> %v) {
  ret <2 x float> %v
}

attributes #0 = { alwaysinline nounwind readnone }

!llvm.module.flags = !{!0}
!llvm.dbg.cu = !{!1}
!0 = !{i32 2, !"Debug Info Version", i32 3}
!1 = distinct !DICompileUnit(language: DW_LANG_C99, file: !2, emissionKind: FullDebug)
!2 = !DIFile(filename: "scan_types.c", directory: "/")
!3 = distinct !DISubprogram(name: "defined", scope: !2, file: !2, line: 1, unit: !1, spFlags: DISPFlagDefinition)
