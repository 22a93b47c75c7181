// The GPU runtime as the profiler samples use it: kernel launches.  This
// machine has no such runtime; hip_sim.cc stands in for it and runs a
// kernel as host code, once per thread of its grid, one thread at a time.
// A profiler observes the runtime through platform::hip::Observer.
//
// Scripted failures: QX_HIP_FAIL names calls (comma-separated) that fail
// every time with the error they report when the device refuses them:
// hipGetDeviceProperties and hipSetDevice "invalid device ordinal",
// hipMalloc "out of memory", the others "invalid argument".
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
// Gives a kernel's host stub its device name (what a program's start-up
// code does for each of its kernels); the runtime's dispatches carry it.
hipError_t hipRegisterKernel(const void *function, const char *device_name);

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

namespace platform::hip {

// The runtime's traced interfaces and their operations.  The numbers are
// the operation ids a profiler reports; OperationName gives their names.
enum class Api { kHip, kHsa, kHipOps };
enum HipOperation : uint32_t {
  kHipGetDeviceProperties = 1,
  kHipMalloc,
  kHipFree,
  kHipMemcpy,
  kHipSetDevice,
  kHipDeviceSynchronize,
  kHipLaunchKernel,
  kHipGetLastError,
};
enum HsaOperation : uint32_t {
  kHsaInit = 1,
  kHsaShutDown,
  kHsaMemoryAllocate,
  kHsaMemoryFree,
  kHsaMemoryCopy,
  kHsaQueueCreate,
  kHsaSignalCreate,
  kHsaQueueAddWriteIndex,
  kHsaSignalStore,
  kHsaSignalWait,
};
enum HipOpsOperation : uint32_t { kKernelDispatch = 1 };
// Null for an operation the runtime does not have.
const char *OperationName(Api api, uint32_t operation);

// One kernel dispatch as the runtime's queue executes it.
struct Dispatch {
  uint64_t correlation_id;   // that of the launching call
  const char *kernel_name;   // registered device name; null if none
  uint64_t kernel_object;    // the kernel's handle, from 1 in registration order
  uint64_t gpu_id;           // the device's agent id
  uint64_t queue_id;
  uint64_t queue_index;      // the packet's slot: every dispatch of the queue counts
  uint64_t signal;           // completion signal
  uint64_t grid_size;        // work-items of the whole grid
  uint64_t workgroup_size;   // work-items of one block
  uint64_t lds_size;         // dynamic shared memory, bytes
  uint64_t wave_size;
  uint32_t thread_id;        // the launching thread
};

// What an attached profiler is told, on the thread that makes the call:
// every traced call (the runtime's own and those of its system layer
// beneath) as it is entered and left, with one correlation id per call,
// and every dispatch just before its first work-item runs and after its
// last.  Observers must not call back into the runtime.
class Observer {
 public:
  virtual ~Observer() = default;
  virtual void ApiEnter(Api api, uint32_t operation, uint64_t correlation_id) = 0;
  virtual void ApiExit(Api api, uint32_t operation, uint64_t correlation_id) = 0;
  virtual void DispatchBegin(const Dispatch &dispatch) = 0;
  virtual void DispatchEnd(const Dispatch &dispatch) = 0;
};
// Null detaches; the observer must outlive its attachment.
void SetObserver(Observer *observer);

}  // namespace platform::hip
