// The GPU runtime's stand-in: a launch runs the kernel's body on the
// calling thread for every thread of the grid in order.
#include "platform/hip/hip_runtime.h"

#include <cstdlib>
#include <cstring>

namespace {
thread_local hipError_t last_error = hipSuccess;
int hsa_users = 0;

hipError_t Launch(const void *function, dim3 grid, dim3 block, void **args) {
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

}  // namespace

extern "C" {

hipError_t hipLaunchKernel(const void *function, dim3 grid, dim3 block, void **args, size_t, hipStream_t) {
  last_error = Launch(function, grid, block, args);
  return last_error;
}

hipError_t hipGetLastError(void) {
  const hipError_t error = last_error;
  last_error = hipSuccess;
  return error;
}

hipError_t hipSetDevice(int device) { return device == 0 ? hipSuccess : hipErrorInvalidDevice; }

hipError_t hipGetDeviceProperties(hipDeviceProp_t *properties, int device) {
  if (properties == nullptr) return hipErrorInvalidValue;
  if (device != 0) return hipErrorInvalidDevice;
  *properties = {};
  std::strcpy(properties->name, "simulated device");
  properties->multiProcessorCount = 1;
  return hipSuccess;
}

hipError_t hipMalloc(void **pointer, size_t size) {
  if (pointer == nullptr) return hipErrorInvalidValue;
  *pointer = std::malloc(size == 0 ? 1 : size);
  return *pointer == nullptr ? hipErrorOutOfMemory : hipSuccess;
}

hipError_t hipFree(void *pointer) {
  std::free(pointer);
  return hipSuccess;
}

hipError_t hipMemcpy(void *destination, const void *source, size_t size, hipMemcpyKind kind) {
  if ((destination == nullptr || source == nullptr) && size != 0) return hipErrorInvalidValue;
  if (kind != hipMemcpyHostToDevice && kind != hipMemcpyDeviceToHost) return hipErrorInvalidValue;
  if (size != 0) std::memcpy(destination, source, size);
  return hipSuccess;
}

hipError_t hipDeviceSynchronize(void) { return hipSuccess; }

hsa_status_t hsa_init(void) {
  ++hsa_users;
  return HSA_STATUS_SUCCESS;
}

hsa_status_t hsa_shut_down(void) {
  if (hsa_users == 0) return HSA_STATUS_ERROR;
  --hsa_users;
  return HSA_STATUS_SUCCESS;
}

const char *hipGetErrorString(hipError_t error) {
  switch (error) {
    case hipSuccess: return "no error";
    case hipErrorInvalidValue: return "invalid argument";
    case hipErrorOutOfMemory: return "out of memory";
    case hipErrorInvalidDevice: return "invalid device ordinal";
    case hipErrorInvalidDeviceFunction: return "invalid device function";
  }
  return "unknown error";
}

}  // extern "C"
