// sample: API tracing of the runtime's interfaces, every record printed by
// a synchronous callback as the library hands it over, and the kernel
// dispatches' timestamps printed from the buffer.
#include "samples/helper.h"
#include "samples/profiling_sample.h"

namespace {

rocprofiler_buffer_id_t trace_buffer{};

void print_traced_call(rocprofiler_record_tracer_t record, rocprofiler_session_id_t session) {
  FlushTracerRecord(record, session, trace_buffer);
}

}  // namespace

int main() {
  return RunProfilingSample([](rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
    trace_buffer = buffer;
    const rocprofiler_filter_id_t trace = AddApiTraceFilter(session, buffer);
    CheckProfiler(rocprofiler_set_api_trace_sync_callback(session, trace, print_traced_call));
    AddFilter(session, buffer, ROCPROFILER_DISPATCH_TIMESTAMPS_COLLECTION, rocprofiler_filter_data_t{}, 0);
  });
}
