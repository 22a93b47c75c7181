// The profiler library's stand-in: names and a clock set by the scripting
// calls, and the walk over the live RecordBuffers.
#include "platform/profiler/profiler.h"

#include <cstdio>
#include <cstdlib>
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

// Sessions.
namespace {

struct Session {
  std::map<uint64_t, rocprofiler_buffer_callback_t> buffers;
  std::map<uint64_t, rocprofiler_filter_kind_t> filters;
  std::map<uint64_t, rocprofiler_counters_sampler_parameters_t> sampler_parameters;
  std::map<uint64_t, uint64_t> filter_buffer;  // filter → buffer
  bool started = false;
};

struct Sessions {
  std::mutex mutex;
  bool initialized = false;
  std::map<uint64_t, Session> sessions;
  uint64_t next_id = 1;
};

Sessions &sessions() {
  static Sessions s;
  return s;
}

Session *FindSession(rocprofiler_session_id_t id) {
  auto it = sessions().sessions.find(id.handle);
  return sessions().initialized && it != sessions().sessions.end() ? &it->second : nullptr;
}

void AddPcSamples(platform::profiler::RecordBuffer &records) {
  const char *path = getenv("QX_PROFILER_PC_SAMPLES");
  FILE *f = path == nullptr ? nullptr : fopen(path, "r");
  if (f == nullptr) return;
  long long dispatch, timestamp, gpu, pc;
  int se;
  uint64_t id = 0;
  while (fscanf(f, "%lli %lli %lli %lli %i", &dispatch, &timestamp, &gpu, &pc, &se) == 5) {
    rocprofiler_record_pc_sample_t r{};
    r.header = {ROCPROFILER_PC_SAMPLING_RECORD, ++id};
    r.pc_sample.dispatch_id = dispatch;
    r.pc_sample.timestamp = timestamp;
    r.pc_sample.gpu_id = gpu;
    r.pc_sample.pc = pc;
    r.pc_sample.se = se;
    records.Add(r);
  }
  fclose(f);
}

}  // namespace

extern "C" {

rocprofiler_status_t rocprofiler_initialize(void) {
  std::lock_guard lock(sessions().mutex);
  if (sessions().initialized) return ROCPROFILER_STATUS_ERROR;
  sessions().initialized = true;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_finalize(void) {
  std::lock_guard lock(sessions().mutex);
  if (!sessions().initialized) return ROCPROFILER_STATUS_ERROR;
  sessions().initialized = false;
  sessions().sessions.clear();
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_create_session(rocprofiler_replay_mode_t, rocprofiler_session_id_t *session) {
  std::lock_guard lock(sessions().mutex);
  if (!sessions().initialized || session == nullptr) return ROCPROFILER_STATUS_ERROR;
  session->handle = sessions().next_id++;
  sessions().sessions[session->handle] = {};
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_create_buffer(rocprofiler_session_id_t session,
                                               rocprofiler_buffer_callback_t callback, size_t size,
                                               rocprofiler_buffer_id_t *buffer) {
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  if (s == nullptr || callback == nullptr || size == 0 || buffer == nullptr)
    return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  buffer->value = sessions().next_id++;
  s->buffers[buffer->value] = callback;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_create_filter(rocprofiler_session_id_t session, rocprofiler_filter_kind_t kind,
                                               rocprofiler_filter_data_t data, uint64_t,
                                               rocprofiler_filter_id_t *filter, rocprofiler_filter_property_t) {
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  if (s == nullptr || filter == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  if (kind == ROCPROFILER_COUNTERS_SAMPLER) {
    const rocprofiler_counters_sampler_parameters_t &p = data.counters_sampler_parameters;
    if (p.counters == nullptr || p.counters_num == 0 || p.sampling_rate == 0 || p.gpu_agent_index != 0)
      return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
    for (uint32_t i = 0; i < p.counters_num; ++i)
      if (p.counters[i].name == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  }
  filter->value = sessions().next_id++;
  s->filters[filter->value] = kind;
  if (kind == ROCPROFILER_COUNTERS_SAMPLER) s->sampler_parameters[filter->value] = data.counters_sampler_parameters;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_set_filter_buffer(rocprofiler_session_id_t session, rocprofiler_filter_id_t filter,
                                                   rocprofiler_buffer_id_t buffer) {
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  if (s == nullptr || !s->filters.count(filter.value) || !s->buffers.count(buffer.value))
    return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  s->filter_buffer[filter.value] = buffer.value;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_start_session(rocprofiler_session_id_t session) {
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  if (s == nullptr || s->started) return ROCPROFILER_STATUS_ERROR;
  s->started = true;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_terminate_session(rocprofiler_session_id_t session) {
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  if (s == nullptr) return ROCPROFILER_STATUS_ERROR;
  s->started = false;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_flush_data(rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
  rocprofiler_buffer_callback_t callback = nullptr;
  bool pc_sampling = false;
  std::vector<rocprofiler_counters_sampler_parameters_t> samplers;
  {
    std::lock_guard lock(sessions().mutex);
    Session *s = FindSession(session);
    if (s == nullptr || !s->buffers.count(buffer.value)) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
    callback = s->buffers[buffer.value];
    for (const auto &[filter, bound] : s->filter_buffer)
      if (bound == buffer.value) {
        if (s->filters[filter] == ROCPROFILER_PC_SAMPLING_COLLECTION) pc_sampling = true;
        if (s->filters[filter] == ROCPROFILER_COUNTERS_SAMPLER) samplers.push_back(s->sampler_parameters[filter]);
      }
  }
  platform::profiler::RecordBuffer records;
  if (pc_sampling) AddPcSamples(records);
  // The values live until the callback returns.
  std::vector<std::vector<rocprofiler_counters_sampler_value_t>> values;
  for (const rocprofiler_counters_sampler_parameters_t &p : samplers)
    for (uint32_t k = 0; k < p.sampling_duration / p.sampling_rate; ++k) {
      values.emplace_back();
      for (uint32_t i = 0; i < p.counters_num; ++i) values.back().push_back({k + i / 10.0});
    }
  uint64_t id = 0;
  for (const auto &v : values) {
    rocprofiler_record_counters_sampler_t r{};
    r.header = {ROCPROFILER_COUNTERS_SAMPLER_RECORD, ++id};
    r.counters = v.data();
    r.num_counters = static_cast<uint32_t>(v.size());
    records.Add(r);
  }
  if (records.begin() != records.end()) callback(records.begin(), records.end(), session, buffer);
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_destroy_session(rocprofiler_session_id_t session) {
  std::lock_guard lock(sessions().mutex);
  if (FindSession(session) == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  sessions().sessions.erase(session.handle);
  return ROCPROFILER_STATUS_SUCCESS;
}

}  // extern "C"
