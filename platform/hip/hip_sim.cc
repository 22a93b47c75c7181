// The GPU runtime's stand-in: a launch runs the kernel's body on the
// calling thread for every thread of the grid in order, through one
// default queue whose packets an attached observer sees dispatched.
#include "platform/hip/hip_runtime.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <iterator>
#include <sstream>
#include <string>

namespace platform::hip {
namespace {

using Observers = std::atomic<Observer *>;
Observers &observer() {
  static Observers o{nullptr};
  return o;
}
std::atomic<uint64_t> next_correlation_id{1};

// One traced call: the observer attached when it is entered sees it left.
class Traced {
 public:
  // The id is used up even with no observer attached, so a profiler attached late does not see ids
  // starting at 1. Nested calls each take their own id.
  Traced(Api api, uint32_t operation)
      : api_(api), operation_(operation), id_(next_correlation_id++), observer_(observer().load()) {
    if (observer_ != nullptr) observer_->ApiEnter(api_, operation_, id_);
  }
  ~Traced() {
    if (observer_ != nullptr) observer_->ApiExit(api_, operation_, id_);
  }
  // A copy would report the same call's exit a second time.
  Traced(const Traced &) = delete;
  Traced &operator=(const Traced &) = delete;
  uint64_t id() const { return id_; }

 private:
  Api api_;
  uint32_t operation_;
  uint64_t id_;
  Observer *observer_;
};

// The variable is parsed once, on the first query, so later changes to the environment have no
// effect. "hipMalloc,,hipFree" yields two names; spaces are not trimmed, so names must match
// exactly.
bool ScriptedFailure(const char *call) {
  static const std::set<std::string> failing = [] {
    std::set<std::string> calls;
    const char *text = getenv("QX_HIP_FAIL");
    std::istringstream in(text == nullptr ? "" : text);
    for (std::string name; std::getline(in, name, ',');)
      if (!name.empty()) calls.insert(name);
    return calls;
  }();
  return failing.count(call) != 0;
}

struct KernelInfo {
  std::string name;
  uint64_t object;
};

// The kernels, and the default queue with its completion signal.  No
// lock is held while an observer is told of a call.
struct Device {
  std::mutex mutex;  // guards kernels
  std::map<const void *, KernelInfo> kernels;
  std::once_flag queue_created;
  uint64_t queue_id = 1;
  // Atomic because slots are reserved without taking `mutex`.
  std::atomic<uint64_t> write_index{0};
  uint64_t signal = 0;
};
// Built on first use, so kernels can be registered from another file's start-up code whatever the
// order of static initialisation.
Device &device() {
  static Device d;
  return d;
}

constexpr uint64_t kGpuId = 0;
constexpr uint64_t kWaveSize = 64;

// The system layer's calls beneath the runtime's own, each traced.
void CreateQueue(Device &d) {
  // Launches racing to be first wait here until the signal is set. The inner braces end the queue
  // call before the signal call is entered, so an observer sees two calls in sequence, not one
  // nested in the other.
  std::call_once(d.queue_created, [&d] {
    { Traced call(Api::kHsa, kHsaQueueCreate); }
    Traced call(Api::kHsa, kHsaSignalCreate);
    d.signal = 1;
  });
}

// Returns the value before the increment: the first dispatch gets slot 0, the next slot 1.
uint64_t ReserveSlot(Device &d) {
  Traced call(Api::kHsa, kHsaQueueAddWriteIndex);
  return d.write_index++;
}

// Per thread, so one thread's failed launch is not reported to another.
thread_local hipError_t last_error = hipSuccess;
int hsa_users = 0;

// Runs the whole grid before returning. Arguments are checked before the queue is touched, so a
// refused launch uses no slot and reports no dispatch.
hipError_t Launch(uint64_t correlation_id, const void *function, dim3 grid, dim3 block, void **args,
                  size_t shared_bytes) {
  if (function == nullptr) return hipErrorInvalidDeviceFunction;
  if (grid.x == 0 || grid.y == 0 || grid.z == 0 || block.x == 0 || block.y == 0 || block.z == 0)
    return hipErrorInvalidValue;
  Dispatch dispatch{};
  Device &d = device();
  {
    std::lock_guard lock(d.mutex);
    auto kernel = d.kernels.find(function);
    // Names are never removed, so the text outlives the dispatch.
    dispatch.kernel_name = kernel == d.kernels.end() ? nullptr : kernel->second.name.c_str();
    // An unregistered kernel still runs, with a null name and object 0, a handle no registered
    // kernel has.
    dispatch.kernel_object = kernel == d.kernels.end() ? 0 : kernel->second.object;
  }
  // Has to come before d.signal is read below, because the first launch sets it here.
  CreateQueue(d);
  dispatch.correlation_id = correlation_id;
  dispatch.gpu_id = kGpuId;
  dispatch.queue_id = d.queue_id;
  dispatch.queue_index = ReserveSlot(d);
  dispatch.signal = d.signal;
  // The first factor is widened so that the products are computed in 64 bits. `grid` counts blocks
  // while grid_size counts work-items: a 4x2x1 grid of 64x1x1 blocks gives 64 items per block and
  // a grid_size of 512.
  const uint64_t block_items = uint64_t{block.x} * block.y * block.z;
  dispatch.grid_size = uint64_t{grid.x} * grid.y * grid.z * block_items;
  dispatch.workgroup_size = block_items;
  dispatch.lds_size = shared_bytes;
  dispatch.wave_size = kWaveSize;
  dispatch.thread_id = static_cast<uint32_t>(gettid());
  { Traced doorbell(Api::kHsa, kHsaSignalStore); }

  // Loaded once, so the begin and the end of a dispatch reach the same observer even if the
  // attachment changes while the kernel runs.
  Observer *o = observer().load();
  if (o != nullptr) o->DispatchBegin(dispatch);
  auto entry = reinterpret_cast<hipKernelEntry>(const_cast<void *>(function));
  // One object is updated in place and passed by reference, so a kernel that keeps its address
  // would see the coordinates change.
  hipThreadIdx t{{}, {}, grid, block};
  // x varies fastest, and a block finishes before the next one starts. With grid x 2 and block x 2
  // the (block, thread) order is (0,0), (0,1), (1,0), (1,1). Threads do not overlap, so a body
  // that waits for a later thread would never return.
  for (t.block_idx.z = 0; t.block_idx.z < grid.z; ++t.block_idx.z)
    for (t.block_idx.y = 0; t.block_idx.y < grid.y; ++t.block_idx.y)
      for (t.block_idx.x = 0; t.block_idx.x < grid.x; ++t.block_idx.x)
        for (t.thread_idx.z = 0; t.thread_idx.z < block.z; ++t.thread_idx.z)
          for (t.thread_idx.y = 0; t.thread_idx.y < block.y; ++t.thread_idx.y)
            for (t.thread_idx.x = 0; t.thread_idx.x < block.x; ++t.thread_idx.x) entry(args, t);
  if (o != nullptr) o->DispatchEnd(dispatch);

  // The work is already done here; the wait is only reported, and it ends before the enclosing
  // launch call does.
  Traced wait(Api::kHsa, kHsaSignalWait);
  return hipSuccess;
}

}  // namespace

// Entries sit at their operation's number, with null at 0 because the ids start at 1. A new
// operation must take the same position in its enum and its table.
const char *OperationName(Api api, uint32_t operation) {
  static const char *const hip[] = {nullptr,      "hipGetDeviceProperties", "hipMalloc",       "hipFree",
                                    "hipMemcpy",  "hipSetDevice",           "hipDeviceSynchronize",
                                    "hipLaunchKernel", "hipGetLastError"};
  static const char *const hsa[] = {nullptr,
                                    "hsa_init",
                                    "hsa_shut_down",
                                    "hsa_memory_allocate",
                                    "hsa_memory_free",
                                    "hsa_memory_copy",
                                    "hsa_queue_create",
                                    "hsa_signal_create",
                                    "hsa_queue_add_write_index_screlease",
                                    "hsa_signal_store_screlease",
                                    "hsa_signal_wait_scacquire"};
  static const char *const ops[] = {nullptr, "KernelDispatch"};
  auto pick = [operation](const auto &table) -> const char * {
    // An id past the end gives null: the hip table has 9 entries, so 8 is the last valid id.
    return operation < std::size(table) ? table[operation] : nullptr;
  };
  switch (api) {
    case Api::kHip: return pick(hip);
    case Api::kHsa: return pick(hsa);
    case Api::kHipOps: return pick(ops);
  }
  return nullptr;
}

// Calls already entered keep the observer they loaded, so one that has been detached can still
// receive their exits.
void SetObserver(Observer *o) { observer().store(o); }

}  // namespace platform::hip

using platform::hip::Api;
using platform::hip::ScriptedFailure;
using platform::hip::Traced;

extern "C" {

hipError_t hipLaunchKernel(const void *function, dim3 grid, dim3 block, void **args, size_t shared_bytes,
                           hipStream_t) {
  // Lives until the function returns, so the system-layer calls of the launch nest inside it. Its
  // id also becomes the dispatch's correlation id.
  Traced call(Api::kHip, platform::hip::kHipLaunchKernel);
  // Success is stored too, so a good launch replaces an earlier failure that was not collected. A
  // scripted failure skips Launch and so reports no queue activity.
  platform::hip::last_error = ScriptedFailure("hipLaunchKernel")
                                  ? hipErrorInvalidValue
                                  : platform::hip::Launch(call.id(), function, grid, block, args, shared_bytes);
  return platform::hip::last_error;
}

// Reading resets the error: a second call in a row returns hipSuccess.
hipError_t hipGetLastError(void) {
  Traced call(Api::kHip, platform::hip::kHipGetLastError);
  const hipError_t error = platform::hip::last_error;
  platform::hip::last_error = hipSuccess;
  return error;
}

// Handles come from the map's size before insertion: the first kernel gets 1, the second 2.
// Registering a function again succeeds but changes neither its name nor its handle. The call is
// not traced.
hipError_t hipRegisterKernel(const void *function, const char *device_name) {
  if (function == nullptr || device_name == nullptr) return hipErrorInvalidValue;
  platform::hip::Device &d = platform::hip::device();
  std::lock_guard lock(d.mutex);
  // A kernel keeps its first name: dispatches may still point at it.
  d.kernels.try_emplace(function, platform::hip::KernelInfo{device_name, d.kernels.size() + 1});
  return hipSuccess;
}

hipError_t hipSetDevice(int device) {
  Traced call(Api::kHip, platform::hip::kHipSetDevice);
  return device == 0 && !ScriptedFailure("hipSetDevice") ? hipSuccess : hipErrorInvalidDevice;
}

hipError_t hipGetDeviceProperties(hipDeviceProp_t *properties, int device) {
  Traced call(Api::kHip, platform::hip::kHipGetDeviceProperties);
  if (properties == nullptr) return hipErrorInvalidValue;
  // Both refusals leave *properties untouched; it is cleared only after they pass.
  if (device != 0 || ScriptedFailure("hipGetDeviceProperties")) return hipErrorInvalidDevice;
  *properties = {};
  std::strcpy(properties->name, "simulated device");
  properties->multiProcessorCount = 1;
  return hipSuccess;
}

hipError_t hipMalloc(void **pointer, size_t size) {
  Traced call(Api::kHip, platform::hip::kHipMalloc);
  if (pointer == nullptr) return hipErrorInvalidValue;
  if (ScriptedFailure("hipMalloc")) return hipErrorOutOfMemory;
  // Entered only after the checks, so a refused request shows no system-layer call beneath it.
  Traced allocate(Api::kHsa, platform::hip::kHsaMemoryAllocate);
  *pointer = std::malloc(size == 0 ? 1 : size);
  // A zero size is raised to one byte, so null here means the allocation failed, not that the
  // request was empty.
  return *pointer == nullptr ? hipErrorOutOfMemory : hipSuccess;
}

hipError_t hipFree(void *pointer) {
  Traced call(Api::kHip, platform::hip::kHipFree);
  // A scripted failure returns before the release, so the memory remains allocated and the pointer
  // valid.
  if (ScriptedFailure("hipFree")) return hipErrorInvalidValue;
  Traced release(Api::kHsa, platform::hip::kHsaMemoryFree);
  std::free(pointer);
  return hipSuccess;
}

hipError_t hipMemcpy(void *destination, const void *source, size_t size, hipMemcpyKind kind) {
  Traced call(Api::kHip, platform::hip::kHipMemcpy);
  // Null pointers are accepted only for an empty copy.
  if ((destination == nullptr || source == nullptr) && size != 0) return hipErrorInvalidValue;
  if (kind != hipMemcpyHostToDevice && kind != hipMemcpyDeviceToHost) return hipErrorInvalidValue;
  if (ScriptedFailure("hipMemcpy")) return hipErrorInvalidValue;
  Traced copy(Api::kHsa, platform::hip::kHsaMemoryCopy);
  // memcpy requires valid pointers even for zero bytes, so an empty copy must not reach it.
  if (size != 0) std::memcpy(destination, source, size);
  return hipSuccess;
}

// Launches finish before they return, so there is nothing to wait for.
hipError_t hipDeviceSynchronize(void) {
  Traced call(Api::kHip, platform::hip::kHipDeviceSynchronize);
  return ScriptedFailure("hipDeviceSynchronize") ? hipErrorInvalidValue : hipSuccess;
}

hsa_status_t hsa_init(void) {
  Traced call(Api::kHsa, platform::hip::kHsaInit);
  if (ScriptedFailure("hsa_init")) return HSA_STATUS_ERROR;
  ++platform::hip::hsa_users;
  return HSA_STATUS_SUCCESS;
}

hsa_status_t hsa_shut_down(void) {
  Traced call(Api::kHsa, platform::hip::kHsaShutDown);
  // Shutdowns must be matched by earlier successful inits: after two inits, the third shutdown
  // returns an error.
  if (platform::hip::hsa_users == 0) return HSA_STATUS_ERROR;
  --platform::hip::hsa_users;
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
  // Reached for values outside the enum. Every string returned is a literal, so the caller must
  // not free it.
  return "unknown error";
}

}  // extern "C"
