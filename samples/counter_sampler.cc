#include "samples/counter_sampler.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/hip/hip_runtime.h"
#include "samples/helper.h"

namespace {

constexpr uint32_t kSamplingRate = 1000;      // milliseconds
constexpr uint32_t kSamplingDuration = 5000;  // milliseconds
constexpr size_t kBufferSize = 10066329;

int buffer_callback(const rocprofiler_record_header_t *begin, const rocprofiler_record_header_t *end,
                    rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
  return WriteBufferRecords(begin, end, session, buffer);
}

void check(rocprofiler_status_t status) {
  if (status != ROCPROFILER_STATUS_SUCCESS) rocprofiler::fatal("Error: ROCProfiler API Call Error!");
}

void check_hip(hipError_t error) {
  if (error == hipSuccess) return;
  std::cerr << hipGetErrorString(error) << std::endl;
  abort();
}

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
  prepare();
  rocprofiler_session_id_t session{};
  rocprofiler_buffer_id_t buffer{};
  rocprofiler_filter_id_t filter{};
  check(rocprofiler_initialize());
  check(rocprofiler_create_session(ROCPROFILER_NONE_REPLAY_MODE, &session));
  check(rocprofiler_create_buffer(session, buffer_callback, kBufferSize, &buffer));

  const std::string &name = sample.counters[static_cast<size_t>(index)];
  rocprofiler_counters_sampler_counter_input_t counter{};
  counter.name = name.c_str();
  counter.type = sample.counter_type;
  rocprofiler_filter_data_t data{};
  data.counters_sampler_parameters = {&counter, 1, kSamplingRate, kSamplingDuration, 0, 0};
  check(rocprofiler_create_filter(session, ROCPROFILER_COUNTERS_SAMPLER, data, 0, &filter,
                                  rocprofiler_filter_property_t{}));
  check(rocprofiler_set_filter_buffer(session, filter, buffer));

  hipDeviceProp_t properties;
  check_hip(hipGetDeviceProperties(&properties, 0));
  void *device_memory = nullptr;
  check_hip(hipMalloc(&device_memory, 4));
  kernelCalls('A');
  kernelCalls('B');
  std::cout << "Collecting samples for: " << name << " ; sampling rate: 1000 ms; duration: 5000 ms" << std::endl;
  check(rocprofiler_start_session(session));
  for (char kernel : {'C', 'D', 'E', 'F'}) kernelCalls(kernel);
  check_hip(hipFree(device_memory));
  sleep(6);  // the sampling duration elapses
  check(rocprofiler_terminate_session(session));
  check(rocprofiler_flush_data(session, buffer));
  check(rocprofiler_destroy_session(session));
  check(rocprofiler_finalize());
  return 0;
}
