// sample-kernprof: one hardware counter collected for every kernel
// dispatch, without replaying the kernels.
#include "samples/profiling_sample.h"

int main() {
  return RunProfilingSample([](rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
    static const char *counters[] = {"GRBM_COUNT"};
    rocprofiler_filter_data_t data{};
    data.counters_names = counters;
    AddFilter(session, buffer, ROCPROFILER_COUNTERS_COLLECTION, data, std::size(counters));
  });
}
