; The smallest device library the translator accepts: a module whose only
; helper is never called by the C interface tests' kernels.
target triple = "amdgcn-amd-amdhsa"

define i32 @__qxd_identity_u32(i32 %x) {
  ret i32 %x
}
