// Two kernels and a device function for the extractor's tests.
__attribute__((noinline)) int mix(int x) { return (x * 3 + 1) ^ 5; }

kernel void add(global int* a, global const int* b) {
  int i = __builtin_amdgcn_workitem_id_x();
  a[i] = mix(a[i] + b[i]);
}

kernel void scale(global float* a, float s) { a[__builtin_amdgcn_workitem_id_x()] *= s; }
