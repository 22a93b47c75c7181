// The profiler library as the profiler samples use it: its records (API
// traces, kernel dispatches with counters, PC samples, counter samples),
// the walk over a buffer of them, the name queries of their printers, the
// sessions that collect them from the GPU runtime, and device profiling.
// This machine has no such library; profiler_sim.cc and session_sim.cc
// stand in for it, observing the runtime stand-in of platform/hip, with
// the scripting calls of namespace platform::profiler that put records and
// names in place for tests.
//
// Scripting a whole program through its environment:
//   QX_PROFILER_CLOCK="START,STEP"  the clock reads START, then goes up by
//       STEP at every reading (default: a monotonic clock in nanoseconds);
//   QX_PROFILER_FAIL="CALL[:N],..."  the N-th call (default the first) of
//       each named rocprofiler_* function fails with ROCPROFILER_STATUS_ERROR;
//   QX_PROFILER_PC_SAMPLES  see rocprofiler_flush_data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {

typedef enum {
  ROCPROFILER_STATUS_SUCCESS = 0,
  ROCPROFILER_STATUS_ERROR = -1,
  ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT = -2,
  ROCPROFILER_STATUS_ERROR_RECORD_NOT_FOUND = -3,
} rocprofiler_status_t;

typedef enum {
  ROCPROFILER_PROFILER_RECORD = 0,
  ROCPROFILER_TRACER_RECORD = 1,
  ROCPROFILER_ATT_TRACER_RECORD = 2,
  ROCPROFILER_PC_SAMPLING_RECORD = 3,
  ROCPROFILER_SPM_RECORD = 4,
  ROCPROFILER_COUNTERS_SAMPLER_RECORD = 5,
} rocprofiler_record_kind_t;

typedef enum {
  ACTIVITY_DOMAIN_HSA_API = 0,
  ACTIVITY_DOMAIN_HSA_OPS = 1,
  ACTIVITY_DOMAIN_HIP_OPS = 2,
  ACTIVITY_DOMAIN_HIP_API = 3,
  ACTIVITY_DOMAIN_KFD_API = 4,
  ACTIVITY_DOMAIN_EXT_API = 5,
  ACTIVITY_DOMAIN_ROCTX = 6,
  ACTIVITY_DOMAIN_HSA_EVT = 7,
} rocprofiler_tracer_activity_domain_t;

typedef struct {
  uint64_t handle;
} rocprofiler_session_id_t;
typedef struct {
  uint64_t value;
} rocprofiler_buffer_id_t;

typedef struct {
  rocprofiler_record_kind_t kind;
  uint64_t id;
} rocprofiler_record_header_t;

typedef struct {
  rocprofiler_record_header_t header;
  uint32_t domain;  // rocprofiler_tracer_activity_domain_t
  uint32_t operation_id;
  uint64_t correlation_id;
  uint64_t begin;
  uint64_t end;
  uint32_t phase;  // 1 entering the traced call, 2 leaving it
  const char *name;  // message text (markers) or kernel name; may be null
} rocprofiler_record_tracer_t;

typedef struct {
  uint64_t counter_handle;  // 0 marks an unused entry
  double value;
} rocprofiler_record_counter_instance_t;

typedef struct {
  uint64_t grid_size;
  uint64_t workgroup_size;
  uint64_t lds_size;
  uint64_t scratch_size;
  uint64_t arch_vgpr_count;
  uint64_t accum_vgpr_count;
  uint64_t sgpr_count;
  uint64_t wave_size;
  uint64_t signal_handle;
} rocprofiler_kernel_properties_t;

typedef struct {
  rocprofiler_record_header_t header;
  uint64_t kernel_id;
  uint64_t gpu_id;
  uint64_t queue_id;
  uint64_t begin;
  const rocprofiler_record_counter_instance_t *counters;
  uint64_t counters_count;
  rocprofiler_kernel_properties_t kernel_properties;
  uint32_t thread_id;
  uint64_t queue_idx;
} rocprofiler_record_profiler_t;

typedef struct {
  uint64_t dispatch_id;
  union {
    uint64_t timestamp;
    uint64_t cycle;
  };
  uint64_t pc;
  uint32_t se;
  uint64_t gpu_id;
} rocprofiler_pc_sample_t;

typedef struct {
  rocprofiler_record_header_t header;
  rocprofiler_pc_sample_t pc_sample;
} rocprofiler_record_pc_sample_t;

typedef struct {
  double value;
} rocprofiler_counters_sampler_value_t;

typedef struct {
  rocprofiler_record_header_t header;
  const rocprofiler_counters_sampler_value_t *counters;
  uint32_t num_counters;
} rocprofiler_record_counters_sampler_t;

// Information kind 0 of the kernel and counter queries: the name.
enum { ROCPROFILER_KERNEL_NAME = 0, ROCPROFILER_COUNTER_NAME = 0 };

rocprofiler_status_t rocprofiler_query_tracer_operation_name(uint32_t domain, uint32_t operation_id,
                                                             const char **name);
rocprofiler_status_t rocprofiler_get_timestamp(uint64_t *timestamp);
// The size includes the terminating zero; the text goes into the caller's
// buffer of that size at *data.
rocprofiler_status_t rocprofiler_query_kernel_info_size(int kind, uint64_t kernel_id, size_t *size);
rocprofiler_status_t rocprofiler_query_kernel_info(int kind, uint64_t kernel_id, char **data);
rocprofiler_status_t rocprofiler_query_counter_info_size(rocprofiler_session_id_t session, int kind,
                                                         uint64_t counter_handle, size_t *size);
rocprofiler_status_t rocprofiler_query_counter_info(rocprofiler_session_id_t session, int kind,
                                                    uint64_t counter_handle, char **data);
// The record after `record` in the buffer, or the buffer's end past the
// last one.
rocprofiler_status_t rocprofiler_next_record(const rocprofiler_record_header_t *record,
                                             const rocprofiler_record_header_t **next,
                                             rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer);
// Sessions: a session owns buffers and filters; a buffer hands its records
// to its callback when flushed.
typedef enum { ROCPROFILER_NONE_REPLAY_MODE = -1 } rocprofiler_replay_mode_t;
typedef enum {
  ROCPROFILER_DISPATCH_TIMESTAMPS_COLLECTION = 1,
  ROCPROFILER_COUNTERS_COLLECTION = 2,
  ROCPROFILER_PC_SAMPLING_COLLECTION = 3,
  ROCPROFILER_API_TRACE = 6,
  ROCPROFILER_COUNTERS_SAMPLER = 7,
} rocprofiler_filter_kind_t;
// The phase of an API-trace record: a synchronous callback sees a call
// entered and left; a buffer holds one record per finished call or
// operation, with both timestamps.
typedef enum {
  ROCPROFILER_PHASE_NONE = 0,
  ROCPROFILER_PHASE_ENTER = 1,
  ROCPROFILER_PHASE_EXIT = 2,
} rocprofiler_api_tracing_phase_t;
// A device-wide counter read at a fixed rate (milliseconds) for a duration.
typedef struct {
  const char *name;
  int type;  // 0 a PCIe counter, 1 an XGMI link counter
  uint64_t reserved[2];
} rocprofiler_counters_sampler_counter_input_t;
typedef struct {
  const rocprofiler_counters_sampler_counter_input_t *counters;
  uint32_t counters_num;
  uint32_t sampling_rate;
  uint32_t sampling_duration;
  uint32_t initial_delay;
  int gpu_agent_index;
} rocprofiler_counters_sampler_parameters_t;
typedef struct {
  uint64_t value;
} rocprofiler_filter_id_t;
// API tracing: `trace_apis` lists the domains, the data count is their
// number.  Counter collection: `counters_names`, the data count is their
// number; each dispatch's profiler record carries one entry per counter.
typedef union {
  const char **counters_names;
  const rocprofiler_tracer_activity_domain_t *trace_apis;
  rocprofiler_counters_sampler_parameters_t counters_sampler_parameters;
  const void *data;
} rocprofiler_filter_data_t;
typedef struct {
  int kind;
  const void *data;
  uint64_t data_count;
} rocprofiler_filter_property_t;
typedef int (*rocprofiler_buffer_callback_t)(const rocprofiler_record_header_t *begin,
                                             const rocprofiler_record_header_t *end,
                                             rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer);

rocprofiler_status_t rocprofiler_initialize(void);
rocprofiler_status_t rocprofiler_finalize(void);
rocprofiler_status_t rocprofiler_create_session(rocprofiler_replay_mode_t replay_mode,
                                                rocprofiler_session_id_t *session);
rocprofiler_status_t rocprofiler_create_buffer(rocprofiler_session_id_t session,
                                               rocprofiler_buffer_callback_t callback, size_t size,
                                               rocprofiler_buffer_id_t *buffer);
rocprofiler_status_t rocprofiler_create_filter(rocprofiler_session_id_t session, rocprofiler_filter_kind_t kind,
                                               rocprofiler_filter_data_t data, uint64_t data_count,
                                               rocprofiler_filter_id_t *filter,
                                               rocprofiler_filter_property_t property);
rocprofiler_status_t rocprofiler_set_filter_buffer(rocprofiler_session_id_t session, rocprofiler_filter_id_t filter,
                                                   rocprofiler_buffer_id_t buffer);
rocprofiler_status_t rocprofiler_start_session(rocprofiler_session_id_t session);
rocprofiler_status_t rocprofiler_terminate_session(rocprofiler_session_id_t session);
// A started session records what the runtime does: API calls of the traced
// domains (the runtime's own, its system layer's, and its kernel
// dispatches as operations), and one profiler record per dispatch for the
// dispatch-timestamp and counter-collection filters.  Records a buffer
// cannot take any more are handed, in order, to its callback on the
// library's delivery thread; none is dropped.
//
// Hands the buffer's remaining records to its callback and returns when it
// has had them.  At the flush a buffer of a PC-sampling filter also gets
// the samples of the file named by QX_PROFILER_PC_SAMPLES, one a line:
// "<dispatch> <timestamp> <gpu id> <pc> <se>" (numbers in C notation); a
// buffer of a counter-sampler filter gets one record per sampling period
// of the duration, counter i of sample k valued k + i / 10.
rocprofiler_status_t rocprofiler_flush_data(rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer);
// Delivers what the session's buffers still hold, then forgets it.
rocprofiler_status_t rocprofiler_destroy_session(rocprofiler_session_id_t session);

// The API-trace filter's records go to `callback` instead of its buffer,
// on the thread making the traced call, as the call is entered and left.
typedef void (*rocprofiler_sync_callback_t)(rocprofiler_record_tracer_t record, rocprofiler_session_id_t session);
rocprofiler_status_t rocprofiler_set_api_trace_sync_callback(rocprofiler_session_id_t session,
                                                             rocprofiler_filter_id_t filter,
                                                             rocprofiler_sync_callback_t callback);

// Device profiling: device-wide counters read on request, without any
// kernel.  A poll fills one metric record per counter of the session.
typedef struct {
  char metric_name[64];  // NUL-terminated
  double value;
} rocprofiler_device_profile_metric_t;
rocprofiler_status_t rocprofiler_device_profiling_session_create(const char **counter_names, uint64_t num_counters,
                                                                 rocprofiler_session_id_t *session, int cpu_index,
                                                                 int gpu_index);
rocprofiler_status_t rocprofiler_device_profiling_session_start(rocprofiler_session_id_t session);
rocprofiler_status_t rocprofiler_device_profiling_session_poll(rocprofiler_session_id_t session,
                                                               rocprofiler_device_profile_metric_t *data);
rocprofiler_status_t rocprofiler_device_profiling_session_stop(rocprofiler_session_id_t session);
rocprofiler_status_t rocprofiler_device_profiling_session_destroy(rocprofiler_session_id_t session);

const char *rocprofiler_error_str(rocprofiler_status_t status);

}  // extern "C"

namespace platform::profiler {

// Names the queries return, before the library's own (the runtime's
// operations, its kernels once dispatched, its counters); a name known to
// neither is unknown (size 0, null operation name).
void SetOperationName(uint32_t domain, uint32_t operation_id, const std::string &name);
void SetKernelName(uint64_t kernel_id, const std::string &name);
void SetCounterName(uint64_t counter_handle, const std::string &name);
// The library's clock: it reads `start`, then `step` more at every reading.
void SetClock(uint64_t start, uint64_t step);
void SetTimestamp(uint64_t timestamp);  // SetClock(timestamp, 0)
// While set, every query and the record walk fail with ROCPROFILER_STATUS_ERROR.
void SetFailing(bool failing);
// Forgets every scripted name, the clock and the failure switch.
void Reset();

// A buffer of records laid out back to back as the library delivers them;
// rocprofiler_next_record walks it while it lives.
class RecordBuffer {
 public:
  // A capacity in bytes bounds the records (0: none); its storage is set
  // aside at once, so records never move while the buffer lives.
  explicit RecordBuffer(size_t capacity = 0);
  ~RecordBuffer();
  RecordBuffer(const RecordBuffer &) = delete;
  RecordBuffer &operator=(const RecordBuffer &) = delete;

  // False, adding nothing, when a bounded buffer cannot take the record;
  // an empty one takes any.
  template <typename Record>
  bool Add(const Record &record) {
    return AddBytes(&record, sizeof record) != nullptr;
  }
  // Adds `size` bytes as one record; where it now lies, or null.
  void *AddBytes(const void *bytes, size_t size);
  bool empty() const { return offsets_.empty(); }
  size_t size() const { return offsets_.size(); }
  // The first record and the end of the records; valid until the next Add.
  const rocprofiler_record_header_t *begin() const;
  const rocprofiler_record_header_t *end() const;
  // The record after `record`, end() after the last; null for an address
  // that is no record of this buffer.
  const rocprofiler_record_header_t *Next(const rocprofiler_record_header_t *record) const;

 private:
  size_t capacity_;
  std::vector<uint64_t> words_;   // 8-byte aligned records, back to back
  std::vector<size_t> offsets_;   // word offset of each record
};

}  // namespace platform::profiler
