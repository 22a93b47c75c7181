// A second code object whose kernel uses shared memory and a barrier.
kernel void reverse(global int* a) {
  local int tile[64];
  int i = __builtin_amdgcn_workitem_id_x();
  tile[i] = a[i];
  __builtin_amdgcn_s_barrier();
  a[i] = tile[63 - i];
}
