// sample-devprof [COUNT]: device-wide profiling of one counter, polled
// COUNT times (default 5, at least once) a millisecond apart, without any
// kernel.
#include <time.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string_view>

#include "platform/hip/hip_runtime.h"
#include "platform/profiler/profiler.h"
#include "samples/helper.h"

namespace {

// A decimal integer; text that is no number counts 0, and values beyond
// the range of int stop at its ends.
int ParseCount(const char *text) {
  const long long value = strtoll(text, nullptr, 10);
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

void SleepOneMillisecond() {
  timespec left{0, 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

int main(int argc, char **argv) {
  const int count = argc < 2 ? 5 : ParseCount(argv[1]);
  hipDeviceProp_t properties;
  CheckHip(hipGetDeviceProperties(&properties, 0));

  CheckProfiler(rocprofiler_initialize());
  std::cout << "initialize" << std::endl;
  std::cout << "session create" << std::endl;
  const char *counters[] = {"GRBM_COUNT"};
  rocprofiler_session_id_t session{};
  CheckProfiler(rocprofiler_device_profiling_session_create(counters, 1, &session, 0, 0));
  std::cout << "session start " << std::endl;
  CheckProfiler(rocprofiler_device_profiling_session_start(session));

  const auto start = std::chrono::system_clock::now();
  int polls = 0;
  do {
    std::cout << "polling" << std::endl;
    auto metric = std::make_unique<rocprofiler_device_profile_metric_t>();
    CheckProfiler(rocprofiler_device_profiling_session_poll(session, metric.get()));
    std::cout << std::string_view(metric->metric_name, strnlen(metric->metric_name, sizeof metric->metric_name))
              << ": " << metric->value << std::endl;
    SleepOneMillisecond();
  } while (++polls < count);
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now() - start);
  std::cout << elapsed.count() / 1000000 << "ms\n";

  CheckProfiler(rocprofiler_device_profiling_session_stop(session));
  CheckProfiler(rocprofiler_device_profiling_session_destroy(session));
  return 0;
}
