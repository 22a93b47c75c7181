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
  hipErrorOutOfMemory = 2,
  hipErrorInvalidDevice = 101,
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
// The error of the last launch on this thread, which the call clears.
hipError_t hipGetLastError(void);

// Device 0 is the only one; device memory is host memory.
typedef enum {
  hipMemcpyHostToDevice = 1,
  hipMemcpyDeviceToHost = 2,
} hipMemcpyKind;
hipError_t hipSetDevice(int device);
typedef struct {
  char name[256];
  int multiProcessorCount;
} hipDeviceProp_t;
hipError_t hipGetDeviceProperties(hipDeviceProp_t *properties, int device);
hipError_t hipMalloc(void **pointer, size_t size);
hipError_t hipFree(void *pointer);
hipError_t hipMemcpy(void *destination, const void *source, size_t size, hipMemcpyKind kind);
hipError_t hipDeviceSynchronize(void);

// The system runtime below it.
typedef enum { HSA_STATUS_SUCCESS = 0, HSA_STATUS_ERROR = 0x1000 } hsa_status_t;
hsa_status_t hsa_init(void);
hsa_status_t hsa_shut_down(void);

}  // extern "C"
