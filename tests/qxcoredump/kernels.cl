// Two small kernels, compiled with debug information for the GPU when the
// tests are built; the core-file fixtures carry the code object.
__kernel void add(__global int *a, int b) {
  a[__builtin_amdgcn_workitem_id_x()] += b;
}

__kernel void mul(__global int *a, int b) {
  a[__builtin_amdgcn_workitem_id_x()] *= b;
}
