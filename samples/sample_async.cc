// sample-async: the API tracing and dispatch timestamps of `sample`, every
// record printed from the buffer when the library delivers it.
#include "samples/profiling_sample.h"

int main() {
  return RunProfilingSample([](rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
    AddApiTraceFilter(session, buffer);
    AddFilter(session, buffer, ROCPROFILER_DISPATCH_TIMESTAMPS_COLLECTION, rocprofiler_filter_data_t{}, 0);
  });
}
