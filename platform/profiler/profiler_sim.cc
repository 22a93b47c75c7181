// The profiler library's stand-in: names and a clock set by the scripting
// calls, and the walk over the live RecordBuffers.
#include "platform/profiler/profiler.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace platform::profiler {
namespace {

struct State {
  std::mutex mutex;
  std::map<std::pair<uint32_t, uint32_t>, std::string> operations;
  std::map<uint64_t, std::string> kernels;
  std::map<uint64_t, std::string> counters;
  std::set<const RecordBuffer *> buffers;
  uint64_t timestamp = 0;
  bool failing = false;
};

State &state() {
  static State s;
  return s;
}

rocprofiler_status_t NameSize(const std::map<uint64_t, std::string> &names, uint64_t key, size_t *size) {
  if (size == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  auto it = names.find(key);
  *size = it == names.end() ? 0 : it->second.size() + 1;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t NameText(const std::map<uint64_t, std::string> &names, uint64_t key, char **data) {
  if (data == nullptr || *data == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  auto it = names.find(key);
  if (it == names.end()) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  std::memcpy(*data, it->second.c_str(), it->second.size() + 1);
  return ROCPROFILER_STATUS_SUCCESS;
}

}  // namespace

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
void SetTimestamp(uint64_t timestamp) {
  std::lock_guard lock(state().mutex);
  state().timestamp = timestamp;
}
void SetFailing(bool failing) {
  std::lock_guard lock(state().mutex);
  state().failing = failing;
}
void Reset() {
  std::lock_guard lock(state().mutex);
  state().operations.clear();
  state().kernels.clear();
  state().counters.clear();
  state().timestamp = 0;
  state().failing = false;
}

RecordBuffer::RecordBuffer() {
  std::lock_guard lock(state().mutex);
  state().buffers.insert(this);
}
RecordBuffer::~RecordBuffer() {
  std::lock_guard lock(state().mutex);
  state().buffers.erase(this);
}

void RecordBuffer::AddBytes(const void *bytes, size_t size) {
  offsets_.push_back(words_.size());
  words_.resize(words_.size() + (size + 7) / 8);
  std::memcpy(&words_[offsets_.back()], bytes, size);
}

const rocprofiler_record_header_t *RecordBuffer::begin() const {
  return reinterpret_cast<const rocprofiler_record_header_t *>(words_.data());
}
const rocprofiler_record_header_t *RecordBuffer::end() const {
  return reinterpret_cast<const rocprofiler_record_header_t *>(words_.data() + words_.size());
}

const rocprofiler_record_header_t *RecordBuffer::Next(const rocprofiler_record_header_t *record) const {
  const auto *word = reinterpret_cast<const uint64_t *>(record);
  for (size_t i = 0; i < offsets_.size(); ++i)
    if (words_.data() + offsets_[i] == word)
      return i + 1 < offsets_.size() ? reinterpret_cast<const rocprofiler_record_header_t *>(
                                           words_.data() + offsets_[i + 1])
                                     : end();
  return nullptr;
}

}  // namespace platform::profiler

using platform::profiler::state;

extern "C" {

rocprofiler_status_t rocprofiler_query_tracer_operation_name(uint32_t domain, uint32_t operation_id,
                                                             const char **name) {
  std::lock_guard lock(state().mutex);
  if (state().failing) return ROCPROFILER_STATUS_ERROR;
  if (name == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  auto it = state().operations.find({domain, operation_id});
  *name = it == state().operations.end() ? nullptr : it->second.c_str();
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_get_timestamp(uint64_t *timestamp) {
  std::lock_guard lock(state().mutex);
  if (state().failing) return ROCPROFILER_STATUS_ERROR;
  if (timestamp == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  *timestamp = state().timestamp;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_query_kernel_info_size(int kind, uint64_t kernel_id, size_t *size) {
  std::lock_guard lock(state().mutex);
  if (state().failing) return ROCPROFILER_STATUS_ERROR;
  if (kind != ROCPROFILER_KERNEL_NAME) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  return platform::profiler::NameSize(state().kernels, kernel_id, size);
}

rocprofiler_status_t rocprofiler_query_kernel_info(int kind, uint64_t kernel_id, char **data) {
  std::lock_guard lock(state().mutex);
  if (state().failing) return ROCPROFILER_STATUS_ERROR;
  if (kind != ROCPROFILER_KERNEL_NAME) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  return platform::profiler::NameText(state().kernels, kernel_id, data);
}

rocprofiler_status_t rocprofiler_query_counter_info_size(rocprofiler_session_id_t, int kind,
                                                         uint64_t counter_handle, size_t *size) {
  std::lock_guard lock(state().mutex);
  if (state().failing) return ROCPROFILER_STATUS_ERROR;
  if (kind != ROCPROFILER_COUNTER_NAME) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  return platform::profiler::NameSize(state().counters, counter_handle, size);
}

rocprofiler_status_t rocprofiler_query_counter_info(rocprofiler_session_id_t, int kind, uint64_t counter_handle,
                                                    char **data) {
  std::lock_guard lock(state().mutex);
  if (state().failing) return ROCPROFILER_STATUS_ERROR;
  if (kind != ROCPROFILER_COUNTER_NAME) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  return platform::profiler::NameText(state().counters, counter_handle, data);
}

rocprofiler_status_t rocprofiler_next_record(const rocprofiler_record_header_t *record,
                                             const rocprofiler_record_header_t **next, rocprofiler_session_id_t,
                                             rocprofiler_buffer_id_t) {
  std::lock_guard lock(state().mutex);
  if (state().failing) return ROCPROFILER_STATUS_ERROR;
  if (next == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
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
    default: return "error";
  }
}

}  // extern "C"
