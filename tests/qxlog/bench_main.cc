// Measures QxLog records per second from T threads with the consumer
// draining into a file, against fprintf of the same messages into a file,
// and checks that the output holds every record.  Run by bench/qxlog-bench.py.
//   qxlog_bench THREADS RECORDS_PER_THREAD DIR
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

template <typename Fn>
double RunThreads(int threads, Fn fn) {
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(fn, t);
  for (auto &th : pool)
    th.join();
  return Seconds(start);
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
  double qx = RunThreads(threads, [records](int t) {
    for (long i = 0; i < records; ++i)
      QXLOG(QX_LOG_NOTICE, "thread %d wrote record %ld of %s", t, i, "the benchmark");
  });
  hsa_ext_log_sync();
  double qx_drained = qx;
  QxLogInternal::RuntimeLogger::setOutputFile("");

  std::string txt = dir + "/fprintf.txt";
  FILE *f = std::fopen(txt.c_str(), "w");
  double pf = RunThreads(threads, [records, f](int t) {
    for (long i = 0; i < records; ++i)
      std::fprintf(f, "thread %d wrote record %ld of %s\n", t, i, "the benchmark");
  });
  std::fclose(f);

  std::ifstream in(bin, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto log = QxLogInternal::DecodeLog(data);
  long total = static_cast<long>(threads) * records + 1;
  std::printf("threads %d: qxlog %.0f records/s, fprintf %.0f records/s, ratio %.1f, records %zu of %ld%s\n",
              threads, (total - 1) / qx_drained, (total - 1) / pf, pf / qx_drained, log.records.size(), total,
              log.error.empty() ? "" : (" (" + log.error + ")").c_str());
  unlink(bin.c_str());
  unlink(txt.c_str());
  return log.records.size() == static_cast<size_t>(total) && log.error.empty() ? 0 : 1;
}
