#include "samples/counter_sampler.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "samples/helper.h"
#include "samples/profiling_sample.h"

namespace {

constexpr uint32_t kSamplingRate = 1000;      // milliseconds
constexpr uint32_t kSamplingDuration = 5000;  // milliseconds
constexpr size_t kBufferSize = 10066329;

}  // namespace

int RunCounterSampler(const CounterSamplerSample &sample, int argc, char **argv) {
  if (argc < 2 && sample.list_without_argument) {
    printf("Please provide one of the counter index options as argument:\n");
    for (size_t i = 0; i < sample.counters.size(); ++i) printf("[%zu]: %s\n", i, sample.counters[i].c_str());
    printf("Example:\n ./%s 1\n", sample.program);
    return 0;
  }
  const int index = argc < 2 ? 0 : atoi(argv[1]);
  // The list is never read outside its bounds.
  if (index < 0 || static_cast<size_t>(index) >= sample.counters.size()) {
    fprintf(stderr, "Error: counter index %d is not one of 0 to %zu\n", index, sample.counters.size() - 1);
    return 1;
  }
  const std::string &name = sample.counters[static_cast<size_t>(index)];
  rocprofiler_counters_sampler_counter_input_t counter{};
  counter.name = name.c_str();
  counter.type = sample.counter_type;
  const auto add_filters = [&counter](rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
    rocprofiler_filter_data_t data{};
    data.counters_sampler_parameters = {&counter, 1, kSamplingRate, kSamplingDuration, 0, 0};
    AddFilter(session, buffer, ROCPROFILER_COUNTERS_SAMPLER, data, 0);
  };
  const auto announce = [&name] {
    std::cout << "Collecting samples for: " << name << " ; sampling rate: 1000 ms; duration: 5000 ms" << std::endl;
  };
  // The sampling duration elapses before the session ends.
  return RunProfilingSample(add_filters, {kBufferSize, announce, [] { sleep(6); }});
}
