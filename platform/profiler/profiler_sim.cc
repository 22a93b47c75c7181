// The profiler library's stand-in: its names (scripted, the runtime's,
// learned), its clock, the scripted failures and the walk over the live
// RecordBuffers.
#include "platform/profiler/profiler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include "platform/hip/hip_runtime.h"
#include "platform/profiler/profiler_internal.h"

namespace platform::profiler {
namespace {

// While `scripted` is false the other two fields are ignored and readings come from the monotonic
// clock; once it is true, `next` holds the value the coming reading returns.
struct Clock {
  bool scripted = false;
  uint64_t next = 0, step = 0;
};

// One instance serves the whole process, and `mutex` guards all of it. The mutex is not recursive,
// so code that already holds it must call the helpers that take no lock, such as
// ScriptedFailureLocked, and not the public setters or internal::ScriptedFailure.
struct State {
  std::mutex mutex;
  std::map<std::pair<uint32_t, uint32_t>, std::string> operations;
  std::map<uint64_t, std::string> kernels;
  std::map<uint64_t, std::string> counters;
  // Kept apart from `kernels` so that a scripted name wins over a learned one and Reset can drop
  // the scripted names alone.
  std::map<uint64_t, std::string> learned_kernels;
  // The live buffers, entered by their constructor and removed by their destructor;
  // rocprofiler_next_record searches them.
  std::set<const RecordBuffer *> buffers;
  Clock clock;
  bool failing = false;
  // QX_PROFILER_FAIL: function → the call that fails, and the calls made.
  std::map<std::string, uint64_t> failing_call;
  std::map<std::string, uint64_t> calls;

  // Runs once, at the first use of state(), so later changes to the environment have no effect.
  State() {
    if (const char *text = getenv("QX_PROFILER_CLOCK")) {
      unsigned long long start = 0, step = 0;
      // One number is enough: "100,5" reads 100, 105, 110, while "100" leaves the step at 0 and
      // every reading is 100. Text that starts with no number keeps the monotonic clock.
      if (sscanf(text, "%llu,%llu", &start, &step) >= 1) clock = {true, start, step};
    }
    std::istringstream in(getenv("QX_PROFILER_FAIL") == nullptr ? "" : getenv("QX_PROFILER_FAIL"));
    for (std::string item; std::getline(in, item, ',');) {
      const size_t colon = item.find(':');
      // "f:3" makes the third call of f fail and "f" alone the first. A count that is zero or not
      // a number parses to 0 and the item is dropped. For a function listed twice the last item
      // holds.
      const uint64_t nth = colon == std::string::npos ? 1 : strtoull(item.c_str() + colon + 1, nullptr, 10);
      if (nth != 0) failing_call[item.substr(0, colon)] = nth;
    }
  }
};

State &state() {
  static State s;
  return s;
}

// The caller holds the state's mutex, as a scripted reading also moves the clock on.
uint64_t ReadClock(Clock &clock) {
  if (!clock.scripted)
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  const uint64_t now = clock.next;
  clock.next += clock.step;
  return now;
}

const internal::Counter kCounters[] = {{"GRBM_COUNT", 1, internal::CounterKind::kBusyTicks}};

// A scripted name, else the library's own.
const std::string *FindName(const std::map<uint64_t, std::string> &scripted,
                            const std::map<uint64_t, std::string> &own, uint64_t key) {
  // The order of the two maps is the precedence. The result points into a map, so it is used only
  // while the lock is held.
  for (const auto *names : {&scripted, &own})
    if (auto it = names->find(key); it != names->end()) return &it->second;
  return nullptr;
}

// An unknown name is a success with size 0, which leaves size 1 to mean a known but empty name.
// "GRBM_COUNT" has 10 characters and gives 11.
rocprofiler_status_t NameSize(const std::string *name, size_t *size) {
  if (size == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  *size = name == nullptr ? 0 : name->size() + 1;
  return ROCPROFILER_STATUS_SUCCESS;
}

// Unlike NameSize, an unknown name is an error here, since there is nothing to copy. The buffer's
// length is not passed in, so the caller must have made it at least as large as the size NameSize
// reported.
rocprofiler_status_t NameText(const std::string *name, char **data) {
  if (data == nullptr || *data == nullptr || name == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  std::memcpy(*data, name->c_str(), name->size() + 1);
  return ROCPROFILER_STATUS_SUCCESS;
}

bool ScriptedFailureLocked(const char *function) {
  auto it = state().failing_call.find(function);
  // Calls are counted only for functions listed in QX_PROFILER_FAIL. The test is for equality, so
  // with "f:2" the first call passes, the second fails and the third passes again. The name must
  // match exactly; the queries pass their own __func__.
  return it != state().failing_call.end() && ++state().calls[function] == it->second;
}

// The queries and the walk fail while SetFailing holds, and as scripted.
bool QueryFails(const char *function) { return ScriptedFailureLocked(function) || state().failing; }

// Puts the constant counter table into the map form FindName takes; the counter queries each build
// it once.
std::map<uint64_t, std::string> CatalogueNames() {
  std::map<uint64_t, std::string> names;
  for (const internal::Counter &c : kCounters) names[c.handle] = c.name;
  return names;
}

}  // namespace

namespace internal {

// Shares its clock with rocprofiler_get_timestamp, so under a scripted clock a reading here also
// moves the next timestamp a program sees. SetFailing does not affect it.
uint64_t Now() {
  std::lock_guard lock(state().mutex);
  return ReadClock(state().clock);
}

bool ScriptedFailure(const char *function) {
  std::lock_guard lock(state().mutex);
  return ScriptedFailureLocked(function);
}

void LearnKernelName(uint64_t kernel_id, const char *name) {
  std::lock_guard lock(state().mutex);
  // try_emplace leaves an existing entry alone, which is what keeps the first name of an id.
  state().learned_kernels.try_emplace(kernel_id, name);
}

const Counter *FindCounter(const std::string &name) {
  for (const Counter &c : kCounters)
    if (name == c.name) return &c;
  return nullptr;
}

const Counter *FindCounter(uint64_t handle) {
  for (const Counter &c : kCounters)
    if (handle == c.handle) return &c;
  return nullptr;
}

}  // namespace internal

void SetOperationName(uint32_t domain, uint32_t operation_id, const std::string &name) {
  std::lock_guard lock(state().mutex);
  state().operations[{domain, operation_id}] = name;
}
void SetKernelName(uint64_t kernel_id, const std::string &name) {
  std::lock_guard lock(state().mutex);
  state().kernels[kernel_id] = name;
}
void SetCounterName(uint64_t counter_handle, const std::string &name) {
  std::lock_guard lock(state().mutex);
  state().counters[counter_handle] = name;
}
void SetClock(uint64_t start, uint64_t step) {
  std::lock_guard lock(state().mutex);
  state().clock = {true, start, step};
}
// With a step of 0 the clock stands still at this value.
void SetTimestamp(uint64_t timestamp) { SetClock(timestamp, 0); }
void SetFailing(bool failing) {
  std::lock_guard lock(state().mutex);
  state().failing = failing;
}
// Learned kernel names, the live buffers and the calls scripted in QX_PROFILER_FAIL, with their
// counts, stay. The clock becomes a scripted one that reads 0 until SetClock is called, not the
// monotonic one.
void Reset() {
  std::lock_guard lock(state().mutex);
  state().operations.clear();
  state().kernels.clear();
  state().counters.clear();
  state().clock = {true, 0, 0};
  state().failing = false;
}

RecordBuffer::RecordBuffer(size_t capacity) : capacity_(capacity) {
  // Rounded up to whole 8-byte words: a capacity of 100 reserves 13. Without the reservation,
  // growing the vector would move records that callers still point to.
  if (capacity_ != 0) words_.reserve((capacity_ + 7) / 8);
  std::lock_guard lock(state().mutex);
  state().buffers.insert(this);
}
// Taking the lock makes the destructor wait for a walk in progress, and the buffer leaves the set
// before its storage goes.
RecordBuffer::~RecordBuffer() {
  std::lock_guard lock(state().mutex);
  state().buffers.erase(this);
}

// Under the state's lock: the walk looks into every live buffer, also one
// that another thread is filling.
void *RecordBuffer::AddBytes(const void *bytes, size_t size) {
  std::lock_guard lock(state().mutex);
  const size_t words = (size + 7) / 8;
  // Sizes are compared after rounding to words. With a capacity of 100, two 40-byte records fit
  // and a third is refused, as 120 exceeds 100. The first record is taken whatever its size; if it
  // is larger than the capacity, the storage may grow then, when no earlier record can be moved.
  if (capacity_ != 0 && !offsets_.empty() && (words_.size() + words) * 8 > capacity_) return nullptr;
  // The word count before the resize is where the new record starts. Appending in this order keeps
  // `offsets_` ascending, which the binary search in Next needs.
  offsets_.push_back(words_.size());
  words_.resize(words_.size() + words);
  std::memcpy(&words_[offsets_.back()], bytes, size);
  return &words_[offsets_.back()];
}

const rocprofiler_record_header_t *RecordBuffer::begin() const {
  return reinterpret_cast<const rocprofiler_record_header_t *>(words_.data());
}
// One past the last word, so it equals begin() for an empty buffer and must not be read as a
// record.
const rocprofiler_record_header_t *RecordBuffer::end() const {
  return reinterpret_cast<const rocprofiler_record_header_t *>(words_.data() + words_.size());
}

// Takes no lock itself, because rocprofiler_next_record calls it with the mutex held. With records
// of 5 and 3 words the offsets are 0 and 5: word 0 leads to word 5, and word 5 to end() at word 8.
// Word 2 finds offset 5, which is not its own, and gives null, as does end() itself.
const rocprofiler_record_header_t *RecordBuffer::Next(const rocprofiler_record_header_t *record) const {
  const auto *word = reinterpret_cast<const uint64_t *>(record);
  if (word < words_.data() || word >= words_.data() + words_.size()) return nullptr;
  const size_t offset = static_cast<size_t>(word - words_.data());
  auto it = std::lower_bound(offsets_.begin(), offsets_.end(), offset);
  if (it == offsets_.end() || *it != offset) return nullptr;
  return ++it == offsets_.end() ? end() : reinterpret_cast<const rocprofiler_record_header_t *>(words_.data() + *it);
}

}  // namespace platform::profiler

using platform::profiler::state;

extern "C" {

rocprofiler_status_t rocprofiler_query_tracer_operation_name(uint32_t domain, uint32_t operation_id,
                                                             const char **name) {
  std::lock_guard lock(state().mutex);
  // The failure check comes before the argument checks, so a call with bad arguments still counts
  // towards the scripted N-th call.
  if (platform::profiler::QueryFails(__func__)) return ROCPROFILER_STATUS_ERROR;
  if (name == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  // The caller gets a pointer to the stored text, not a copy; it holds until the same operation is
  // renamed or Reset is called.
  if (auto it = state().operations.find({domain, operation_id}); it != state().operations.end()) {
    *name = it->second.c_str();
    return ROCPROFILER_STATUS_SUCCESS;
  }
  using platform::hip::Api;
  switch (domain) {
    case ACTIVITY_DOMAIN_HIP_API: *name = platform::hip::OperationName(Api::kHip, operation_id); break;
    case ACTIVITY_DOMAIN_HSA_API: *name = platform::hip::OperationName(Api::kHsa, operation_id); break;
    case ACTIVITY_DOMAIN_HIP_OPS: *name = platform::hip::OperationName(Api::kHipOps, operation_id); break;
    // Other domains have no names of their own here, so without a scripted name the call succeeds
    // with a null name.
    default: *name = nullptr;
  }
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_get_timestamp(uint64_t *timestamp) {
  std::lock_guard lock(state().mutex);
  // A failed call returns before the clock is read, so it does not use up a step.
  if (platform::profiler::QueryFails(__func__)) return ROCPROFILER_STATUS_ERROR;
  if (timestamp == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  *timestamp = platform::profiler::ReadClock(state().clock);
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_query_kernel_info_size(int kind, uint64_t kernel_id, size_t *size) {
  std::lock_guard lock(state().mutex);
  if (platform::profiler::QueryFails(__func__)) return ROCPROFILER_STATUS_ERROR;
  if (kind != ROCPROFILER_KERNEL_NAME) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  return platform::profiler::NameSize(
      platform::profiler::FindName(state().kernels, state().learned_kernels, kernel_id), size);
}

rocprofiler_status_t rocprofiler_query_kernel_info(int kind, uint64_t kernel_id, char **data) {
  std::lock_guard lock(state().mutex);
  if (platform::profiler::QueryFails(__func__)) return ROCPROFILER_STATUS_ERROR;
  if (kind != ROCPROFILER_KERNEL_NAME) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  return platform::profiler::NameText(
      platform::profiler::FindName(state().kernels, state().learned_kernels, kernel_id), data);
}

rocprofiler_status_t rocprofiler_query_counter_info_size(rocprofiler_session_id_t, int kind,
                                                         uint64_t counter_handle, size_t *size) {
  std::lock_guard lock(state().mutex);
  if (platform::profiler::QueryFails(__func__)) return ROCPROFILER_STATUS_ERROR;
  if (kind != ROCPROFILER_COUNTER_NAME) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  static const std::map<uint64_t, std::string> catalogue = platform::profiler::CatalogueNames();
  return platform::profiler::NameSize(platform::profiler::FindName(state().counters, catalogue, counter_handle),
                                      size);
}

rocprofiler_status_t rocprofiler_query_counter_info(rocprofiler_session_id_t, int kind, uint64_t counter_handle,
                                                    char **data) {
  std::lock_guard lock(state().mutex);
  if (platform::profiler::QueryFails(__func__)) return ROCPROFILER_STATUS_ERROR;
  if (kind != ROCPROFILER_COUNTER_NAME) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  static const std::map<uint64_t, std::string> catalogue = platform::profiler::CatalogueNames();
  return platform::profiler::NameText(platform::profiler::FindName(state().counters, catalogue, counter_handle),
                                      data);
}

rocprofiler_status_t rocprofiler_next_record(const rocprofiler_record_header_t *record,
                                             const rocprofiler_record_header_t **next, rocprofiler_session_id_t,
                                             rocprofiler_buffer_id_t) {
  std::lock_guard lock(state().mutex);
  if (platform::profiler::QueryFails(__func__)) return ROCPROFILER_STATUS_ERROR;
  if (next == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  // The session and buffer ids are not consulted: the record's address alone tells which live
  // buffer it belongs to, since Next returns null for an address that is not one of its own
  // records.
  for (const platform::profiler::RecordBuffer *buffer : state().buffers)
    if (const rocprofiler_record_header_t *n = buffer->Next(record)) {
      *next = n;
      return ROCPROFILER_STATUS_SUCCESS;
    }
  return ROCPROFILER_STATUS_ERROR_RECORD_NOT_FOUND;
}

const char *rocprofiler_error_str(rocprofiler_status_t status) {
  switch (status) {
    case ROCPROFILER_STATUS_SUCCESS: return "success";
    case ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT: return "invalid argument";
    case ROCPROFILER_STATUS_ERROR_RECORD_NOT_FOUND: return "record not found";
    // Covers ROCPROFILER_STATUS_ERROR and any value outside the enum.
    default: return "error";
  }
}

}  // extern "C"

