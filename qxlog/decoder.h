// The binary output file of QxLog's consumer and its decoder.
//
// The file starts with the 8 bytes "QXLOGBIN", a 32-bit version (2) and the
// counter rate (a double, cycles per second).  Entries follow; numbers are
// little-endian, a varint is unsigned LEB128 (7 bits a byte, low first).
// The first byte of an entry says what it is:
//   0x00-0xEF   a record of the site with that log id
//   0xF0        a record; its log id follows as a varint
//   0xF1 site:   u32 log id, u32 line, u8 severity, i32 argument count n,
//                i32 size-code count, n x i32 argument kinds,
//                u32 length + file name, u32 length + format string
//   0xF2 buffer: u32 buffer id, u64 time stamp: the records that follow
//                come from that staging buffer, and this is the time stamp
//                their first difference counts from
// A record goes on with a varint, its time stamp less the one before (of
// the record before, or of the buffer entry), then the compressed
// arguments of its site, whose own layout gives their length.  A site
// entry comes before the first record that names it; a buffer entry before
// the first record of a file, of another buffer, and of a time stamp below
// the one before.  So a record of one of the first 240 sites, stamped less
// than 128 counter cycles after the one before, takes 2 bytes besides its
// arguments.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qxlog/qxlog.h"

namespace QxLogInternal {

inline constexpr unsigned char kSiteEntry = 0xF1;
inline constexpr unsigned char kBufferEntry = 0xF2;
inline constexpr unsigned char kRecordWithId = 0xF0;
// Log ids below this are the first byte of their records.
inline constexpr uint32_t kShortIds = 0xF0;
// The most bytes a record's head takes: the varint log id and time stamp.
inline constexpr size_t kMaxRecordHead = 1 + 5 + 10;
inline constexpr size_t kBufferEntrySize = 1 + 4 + 8;

std::string EncodeFileHeader(double cyclesPerSec);
std::string EncodeSiteEntry(uint32_t logId, const StaticLogInfo &site);

inline char *PutVarint(char *out, uint64_t v) {
  while (v >= 0x80) {
    *out++ = static_cast<char>(v | 0x80);
    v >>= 7;
  }
  *out++ = static_cast<char>(v);
  return out;
}

// Writes a buffer entry at out; the position after it.
inline char *PutBufferEntry(char *out, uint32_t bufferId, uint64_t timestamp) {
  out[0] = static_cast<char>(kBufferEntry);
  std::memcpy(out + 1, &bufferId, 4);
  std::memcpy(out + 5, &timestamp, 8);
  return out + kBufferEntrySize;
}

// Writes a record's head at out: the position of its arguments.  The
// common head, a short id and a difference below 128, is one store.
inline char *PutRecordHead(char *out, uint32_t logId, uint64_t timestampDelta) {
  if (logId < kShortIds && timestampDelta < 0x80) {
    const uint16_t head = static_cast<uint16_t>(logId | timestampDelta << 8);
    std::memcpy(out, &head, 2);
    return out + 2;
  }
  if (logId < kShortIds) {
    *out++ = static_cast<char>(logId);
  } else {
    *out++ = static_cast<char>(kRecordWithId);
    out = PutVarint(out, logId);
  }
  return PutVarint(out, timestampDelta);
}

std::string EncodeBufferEntry(uint32_t bufferId, uint64_t timestamp);
std::string EncodeRecordHead(uint32_t logId, uint64_t timestampDelta);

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
// arguments do not match the site.  %n is never honoured.  The arguments
// are the first *used bytes of args, or when used is null, all of them.
bool FormatArguments(const DecodedSite &site, std::string_view args, std::string *text, size_t *used = nullptr);

}  // namespace QxLogInternal
