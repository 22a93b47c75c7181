// The run shared by the tracing, kernel-profiling and counter-sampler
// samples: one session whose filters the sample adds to one buffer,
// kernels A and B launched before the session starts, C to F while it
// runs, everything printed by the record printers.
#pragma once

#include <functional>

#include "platform/profiler/profiler.h"

// Adds the sample's filters, each attached to `buffer`.
using AddFilters = std::function<void(rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer)>;

struct ProfilingRun {
  size_t buffer_size = 39321;
  std::function<void()> before_start;    // after kernels A and B
  std::function<void()> after_workload;  // once the device memory is freed
};

// The whole run of such a sample; returns its exit status.
int RunProfilingSample(const AddFilters &add_filters, const ProfilingRun &run = {});

// Creates a filter with an all-zero property and attaches it to the buffer.
rocprofiler_filter_id_t AddFilter(rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer,
                                  rocprofiler_filter_kind_t kind, rocprofiler_filter_data_t data,
                                  uint64_t data_count);
// The API-trace filter of the five domains the tracing samples trace.
rocprofiler_filter_id_t AddApiTraceFilter(rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer);
