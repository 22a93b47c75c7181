// Measures QxLog records per second from T threads with the consumer
// draining into a file (until every record is written), against fprintf of
// the same messages into a file, and checks that the output holds every
// record.  Beside the rates it gives the processor time each record cost
// the whole process, which a loaded machine disturbs less than the rates.
// Run by bench/qxlog-bench.py.
//   qxlog_bench THREADS RECORDS_PER_THREAD DIR
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "qxlog/decoder.h"
#include "qxlog/qxlog.h"
#include "qxlog/runtime_logger.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The string argument as a program's own would be: a pointer whose text the
// compiler cannot see, so neither side's string handling is folded away.
const char *OpaqueName() {
  const char *name = "the benchmark";
  __asm__ volatile("" : "+r"(name));
  return name;
}

struct Timing {
  double wall, cpu;
};

// Runs fn on each of the threads, then finish, timing both.
template <typename Fn, typename Finish>
Timing RunThreads(int threads, Fn fn, Finish finish) {
  auto start = std::chrono::steady_clock::now();
  double cpu = ProcessCpuSeconds();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(fn, t);
  for (auto &th : pool)
    th.join();
  finish();
  return {Seconds(start), ProcessCpuSeconds() - cpu};
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: qxlog_bench THREADS RECORDS_PER_THREAD DIR\n");
    return 2;
  }
  int threads = std::atoi(argv[1]);
  long records = std::atol(argv[2]);
  std::string dir = argv[3];

  std::string bin = dir + "/qxlog.bin";
  QxLogInternal::RuntimeLogger::setOutputFile(bin);
  hsa_ext_log_set_level(QX_LOG_DEBUG);
  // The first record calibrates the counter (some 20 ms), outside the timing.
  QXLOG(QX_LOG_NOTICE, "warm-up");
  hsa_ext_log_sync();
  const Timing qx = RunThreads(
      threads,
      [records](int t) {
        const char *name = OpaqueName();
        for (long i = 0; i < records; ++i)
          QXLOG(QX_LOG_NOTICE, "thread %d wrote record %ld of %s", t, i, name);
      },
      [] { hsa_ext_log_sync(); });
  QxLogInternal::RuntimeLogger::setOutputFile("");

  std::string txt = dir + "/fprintf.txt";
  FILE *f = std::fopen(txt.c_str(), "w");
  const Timing pf = RunThreads(
      threads,
      [records, f](int t) {
        const char *name = OpaqueName();
        for (long i = 0; i < records; ++i)
          std::fprintf(f, "thread %d wrote record %ld of %s\n", t, i, name);
      },
      [f] { std::fflush(f); });
  std::fclose(f);

  std::ifstream in(bin, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto log = QxLogInternal::DecodeLog(data);
  long total = static_cast<long>(threads) * records + 1;
  const double n = static_cast<double>(total - 1);
  std::printf("threads %d: qxlog %.0f records/s (%.0f ns cpu/record), fprintf %.0f records/s (%.0f ns cpu/record), "
              "ratio %.1f, records %zu of %ld%s\n",
              threads, n / qx.wall, qx.cpu * 1e9 / n, n / pf.wall, pf.cpu * 1e9 / n, pf.wall / qx.wall,
              log.records.size(), total, log.error.empty() ? "" : (" (" + log.error + ")").c_str());
  unlink(bin.c_str());
  unlink(txt.c_str());
  return log.records.size() == static_cast<size_t>(total) && log.error.empty() ? 0 : 1;
}
