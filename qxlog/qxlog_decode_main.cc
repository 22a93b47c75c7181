// qxlog-decode: prints the records of a QxLog output file as text, one line
// per record: time stamp (ns), buffer id, file:line, level and message.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "qxlog/cycles.h"
#include "qxlog/decoder.h"
#include "qxlog/runtime_logger.h"

namespace {

// Loads the whole file into memory, decodes it in one call, then prints the resulting records in
// order. Records go to stdout and diagnostics to stderr, so the output can be piped. The exit
// status is 0 on success or help, 1 when the file cannot be read or decoded, and 2 for a bad
// command line.
constexpr const char *kUsage = "usage: qxlog-decode FILE\n"
                               "Prints the records of a QxLog output file as text, one line per record:\n"
                               "time stamp (ns), buffer id, file:line, level and message.\n";

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A lone "-" passes this test and is taken as a file of that name, not as standard input.
  if (argc != 2 || (argv[1][0] == '-' && argv[1][1] != '\0')) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Only a regular file holds records: a directory would read as a failed
  // stream part-way through.
  struct stat st;
  if (::stat(argv[1], &st) != 0) {
    std::fprintf(stderr, "qxlog-decode: cannot open %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  if (!S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "qxlog-decode: %s is not a regular file\n", argv[1]);
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qxlog-decode: cannot open %s\n", argv[1]);
    return 1;
  }
  try {
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QxLogInternal::DecodedLog log = QxLogInternal::DecodeLog(data);
    for (const auto &r : log.records) {
      // Without a positive cycle rate the raw time stamp is printed unconverted.
      unsigned long long ns =
          log.cyclesPerSec > 0 ? PerfUtils::Cycles::toNanoseconds(r.timestamp, log.cyclesPerSec) : r.timestamp;
      // Works on a copy and drops one trailing newline, since the format adds its own: "a\n\n"
      // still prints an empty line.
      std::string text = r.text;
      if (!text.empty() && text.back() == '\n')
        text.pop_back();
      std::printf("%llu %u %s:%u %s: %s\n", ns, r.bufferId, r.site->file.c_str(), r.site->line,
                  QxLogInternal::levelName(r.site->severity), text.c_str());
    }
    // Checked after the loop, so records decoded before the error are still printed.
    if (!log.error.empty()) {
      std::fprintf(stderr, "qxlog-decode: %s: %s after %zu records\n", argv[1], log.error.c_str(),
                   log.records.size());
      return 1;
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "qxlog-decode: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
