// The GPU runtime as the profiler samples use it: kernel launches.  This
// machine has no such runtime; hip_sim.cc stands in for it and runs a
// kernel as host code, once per thread of its grid, one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef enum {
  hipSuccess = 0,
  hipErrorInvalidValue = 1,
  hipErrorInvalidDeviceFunction = 98,
} hipError_t;

struct dim3 {
  uint32_t x = 1, y = 1, z = 1;
  constexpr dim3(uint32_t vx = 1, uint32_t vy = 1, uint32_t vz = 1) : x(vx), y(vy), z(vz) {}
};

typedef struct ihipStream_t *hipStream_t;

// A kernel's host stub here: the kernel's body with its packed arguments
// and the thread's coordinates.
struct hipThreadIdx {
  dim3 block_idx, thread_idx, grid_dim, block_dim;
};
typedef void (*hipKernelEntry)(void **args, const hipThreadIdx &thread);

// `function` is a hipKernelEntry.
hipError_t hipLaunchKernel(const void *function, dim3 grid, dim3 block, void **args, size_t shared_bytes,
                           hipStream_t stream);
const char *hipGetErrorString(hipError_t error);

}  // extern "C"
