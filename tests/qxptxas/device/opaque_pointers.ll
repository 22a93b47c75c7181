; A library written with opaque pointers, a form the scan leaves to the full
; reader.
target triple = "amdgcn-amd-amdhsa"

declare void @__qxd_sink(ptr addrspace(1))
