// qxlog-decode: prints the records of a QxLog output file as text, one line
// per record: time stamp (ns), buffer id, file:line, level and message.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "qxlog/cycles.h"
#include "qxlog/decoder.h"
#include "qxlog/runtime_logger.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qxlog-decode FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qxlog-decode: cannot open %s\n", argv[1]);
    return 1;
  }
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QxLogInternal::DecodedLog log = QxLogInternal::DecodeLog(data);
  for (const auto &r : log.records) {
    unsigned long long ns =
        log.cyclesPerSec > 0 ? PerfUtils::Cycles::toNanoseconds(r.timestamp, log.cyclesPerSec) : r.timestamp;
    std::string text = r.text;
    if (!text.empty() && text.back() == '\n')
      text.pop_back();
    std::printf("%llu %u %s:%u %s: %s\n", ns, r.bufferId, r.site->file.c_str(), r.site->line,
                QxLogInternal::levelName(r.site->severity), text.c_str());
  }
  if (!log.error.empty()) {
    std::fprintf(stderr, "qxlog-decode: %s: %s after %zu records\n", argv[1], log.error.c_str(),
                 log.records.size());
    return 1;
  }
  return 0;
}
