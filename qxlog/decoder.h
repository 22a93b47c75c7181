// The binary output file of QxLog's consumer and its decoder.
//
// The file starts with the 8 bytes "QXLOGBIN", a 32-bit version (1) and the
// counter rate (a double, cycles per second).  Entries follow, each led by
// one tag byte; numbers are little-endian:
//   'S' site:   u32 log id, u32 line, u8 severity, i32 argument count n,
//               i32 size-code count, n x i32 argument kinds,
//               u32 length + file name, u32 length + format string
//   'R' record: u32 log id, u32 buffer id, u64 time stamp,
//               u32 length + the compressed arguments of the site
// A site entry comes before the first record that names it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qxlog/qxlog.h"

namespace QxLogInternal {

std::string EncodeFileHeader(double cyclesPerSec);
std::string EncodeSiteEntry(uint32_t logId, const StaticLogInfo &site);
std::string EncodeRecordHead(uint32_t logId, uint32_t bufferId, uint64_t timestamp, uint32_t length);
// The same head written in place; the length sits in its last 4 bytes.
inline constexpr size_t kRecordHeadSize = 21;
inline void PutRecordHead(char *out, uint32_t logId, uint32_t bufferId, uint64_t timestamp, uint32_t length) {
  out[0] = 'R';
  std::memcpy(out + 1, &logId, 4);
  std::memcpy(out + 5, &bufferId, 4);
  std::memcpy(out + 9, &timestamp, 8);
  std::memcpy(out + 17, &length, 4);
}

struct DecodedSite {
  uint32_t line = 0;
  int severity = 0;
  std::vector<ParamType> types;
  int numNibbles = 0;
  std::string file;
  std::string format;
};

struct DecodedRecord {
  uint32_t logId = 0;
  uint32_t bufferId = 0;
  uint64_t timestamp = 0;
  const DecodedSite *site = nullptr;  // into DecodedLog::sites
  std::string text;                   // the format applied to the arguments
};

struct DecodedLog {
  double cyclesPerSec = 0;
  std::vector<DecodedSite> sites;  // by log id
  std::vector<bool> known;         // sites[i] was defined
  std::vector<DecodedRecord> records;
  std::string error;  // why decoding stopped early; empty when the whole input was read
};

// Decodes a whole file image; a damaged or truncated entry stops the
// decoding and is described in error, with the records before it kept.
DecodedLog DecodeLog(std::string_view data);

// Formats compressed arguments with a site's format string; false when the
// arguments do not match the site.  %n is never honoured.
bool FormatArguments(const DecodedSite &site, std::string_view args, std::string *text);

}  // namespace QxLogInternal
