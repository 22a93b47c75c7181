// Writes the decoder's seed corpus at build time: real output files of the
// logger (sites with integers, strings, precisions and pointers) and cut
// and damaged copies of them.
#include <fstream>
#include <iterator>
#include <string>

#include "qxlog/qxlog.h"
#include "qxlog/runtime_logger.h"

int main(int argc, char **argv) {
  if (argc != 2)
    return 2;
  std::string dir = argv[1];
  std::string whole = dir + "/records";
  if (!QxLogInternal::RuntimeLogger::setOutputFile(whole))
    return 1;
  hsa_ext_log_set_level(QX_LOG_DEBUG);
  for (int i = 0; i < 4; ++i) {
    QXLOG(QX_LOG_NOTICE, "plain");
    QXLOG(QX_LOG_WARNING, "%d %u %ld %hd %s", -i, 7u * i, -1000000000000l * i, static_cast<short>(-i), "text");
    QXLOG(QX_LOG_DEBUG, "%.*s|%.2s|%*d|%p", i, "abcdef", "xyz", i + 3, i, static_cast<void *>(&i));
  }
  hsa_ext_log_sync();
  QxLogInternal::RuntimeLogger::setOutputFile("");
  std::ifstream in(whole, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(dir + "/cut", std::ios::binary) << data.substr(0, data.size() * 2 / 3);
  std::string flipped = data;
  for (size_t i = 20; i < flipped.size(); i += 37)
    flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  std::ofstream(dir + "/flipped", std::ios::binary) << flipped;
  return 0;
}
