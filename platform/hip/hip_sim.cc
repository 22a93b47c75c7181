// The GPU runtime's stand-in: a launch runs the kernel's body on the
// calling thread for every thread of the grid in order.
#include "platform/hip/hip_runtime.h"

extern "C" {

hipError_t hipLaunchKernel(const void *function, dim3 grid, dim3 block, void **args, size_t, hipStream_t) {
  if (function == nullptr) return hipErrorInvalidDeviceFunction;
  if (grid.x == 0 || grid.y == 0 || grid.z == 0 || block.x == 0 || block.y == 0 || block.z == 0)
    return hipErrorInvalidValue;
  auto entry = reinterpret_cast<hipKernelEntry>(const_cast<void *>(function));
  hipThreadIdx t{{}, {}, grid, block};
  for (t.block_idx.z = 0; t.block_idx.z < grid.z; ++t.block_idx.z)
    for (t.block_idx.y = 0; t.block_idx.y < grid.y; ++t.block_idx.y)
      for (t.block_idx.x = 0; t.block_idx.x < grid.x; ++t.block_idx.x)
        for (t.thread_idx.z = 0; t.thread_idx.z < block.z; ++t.thread_idx.z)
          for (t.thread_idx.y = 0; t.thread_idx.y < block.y; ++t.thread_idx.y)
            for (t.thread_idx.x = 0; t.thread_idx.x < block.x; ++t.thread_idx.x) entry(args, t);
  return hipSuccess;
}

const char *hipGetErrorString(hipError_t error) {
  switch (error) {
    case hipSuccess: return "no error";
    case hipErrorInvalidValue: return "invalid argument";
    case hipErrorInvalidDeviceFunction: return "invalid device function";
  }
  return "unknown error";
}

}  // extern "C"
