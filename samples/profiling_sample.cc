/*
 * Runs one profiling session around a fixed series of kernel launches and provides the helpers
 * that put filters into it. RunProfilingSample creates a session and a buffer, lets the caller add
 * filters to them, and only then starts the session, so the filters are in place before recording
 * begins. Records delivered from the buffer go through buffer_callback to WriteBufferRecords. Both
 * helpers return the filter's id, which a caller can use to configure the filter further.
 */
#include "samples/profiling_sample.h"

#include "platform/hip/hip_runtime.h"
#include "samples/helper.h"

namespace {

int buffer_callback(const rocprofiler_record_header_t *begin, const rocprofiler_record_header_t *end,
                    rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
  return WriteBufferRecords(begin, end, session, buffer);
}

}  // namespace

rocprofiler_filter_id_t AddFilter(rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer,
                                  rocprofiler_filter_kind_t kind, rocprofiler_filter_data_t data,
                                  uint64_t data_count) {
  rocprofiler_filter_id_t filter{};
  CheckProfiler(rocprofiler_create_filter(session, kind, data, data_count, &filter, rocprofiler_filter_property_t{}));
  CheckProfiler(rocprofiler_set_filter_buffer(session, filter, buffer));
  return filter;
}

rocprofiler_filter_id_t AddApiTraceFilter(rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
  // The filter data holds only a pointer to this array, so static storage keeps it valid after the
  // function returns.
  static const rocprofiler_tracer_activity_domain_t domains[] = {ACTIVITY_DOMAIN_HIP_API, ACTIVITY_DOMAIN_HIP_OPS,
                                                                 ACTIVITY_DOMAIN_HSA_API, ACTIVITY_DOMAIN_HSA_OPS,
                                                                 ACTIVITY_DOMAIN_ROCTX};
  rocprofiler_filter_data_t data{};
  data.trace_apis = domains;
  return AddFilter(session, buffer, ROCPROFILER_API_TRACE, data, std::size(domains));
}

int RunProfilingSample(const AddFilters &add_filters, const ProfilingRun &run) {
  prepare();
  rocprofiler_session_id_t session{};
  rocprofiler_buffer_id_t buffer{};
  CheckProfiler(rocprofiler_initialize());
  CheckProfiler(rocprofiler_create_session(ROCPROFILER_NONE_REPLAY_MODE, &session));
  CheckProfiler(rocprofiler_create_buffer(session, buffer_callback, run.buffer_size, &buffer));
  add_filters(session, buffer);

  hipDeviceProp_t properties;
  CheckHip(hipGetDeviceProperties(&properties, 0));
  // Allocated before the session starts but freed while it runs, so of the pair only hipFree falls
  // inside the profiled span.
  void *device_memory = nullptr;
  CheckHip(hipMalloc(&device_memory, 4));
  // Before the session starts: not profiled.
  kernelCalls('A');
  kernelCalls('B');
  // Both hooks are optional; calling an empty std::function would throw.
  if (run.before_start) run.before_start();
  CheckProfiler(rocprofiler_start_session(session));
  for (char kernel : {'C', 'D', 'E', 'F'}) kernelCalls(kernel);
  CheckHip(hipFree(device_memory));
  if (run.after_workload) run.after_workload();
  CheckProfiler(rocprofiler_terminate_session(session));
  // Flushing needs the session and buffer ids, so it comes after recording has ended but before
  // the session is destroyed.
  CheckProfiler(rocprofiler_flush_data(session, buffer));
  CheckProfiler(rocprofiler_destroy_session(session));
  CheckProfiler(rocprofiler_finalize());
  return 0;
}
