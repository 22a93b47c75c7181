// SDMA ring packets: the packet kinds the decoders know, their fields, and
// the walk that turns a ring's bytes into the packet text of both tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One shown field: bits [lo, hi] of dword `dword`, written as prefix, the
// value ("%d" of the 32-bit value, or "0X%X" when `hex`), and suffix.
struct SdmaField {
  uint8_t dword, hi, lo;
  bool hex;
  const char *prefix;
  const char *suffix;
};

// A packet kind: `op`, the sub-operations it covers, its length and fields
// in the order their lines are written.
struct SdmaPacketKind {
  const char *record;  // SDMA_PKT_* name of the layout
  uint8_t op;
  enum SubOps { kAnySubOp, kSubOpZero, kSubOpNonZero } sub_ops;
  uint32_t length;  // bytes
  const SdmaField *fields;
  size_t field_count;
};

inline constexpr uint32_t kSdmaOpCopy = 1;
inline constexpr uint32_t kSdmaOpFence = 5;
inline constexpr uint32_t kSdmaOpTrap = 6;
inline constexpr uint32_t kSdmaOpPollRegmem = 8;
inline constexpr uint32_t kSdmaOpAtomic = 10;
inline constexpr uint32_t kSdmaOpConstFill = 11;
inline constexpr uint32_t kSdmaOpTimestamp = 13;

// The kind of a header dword, or null for an unknown operation.
const SdmaPacketKind *FindSdmaPacketKind(uint32_t header);

// Appends the text of the packets in `size` bytes at `data`: one block per
// packet (sub-index line, the packet's lines, an empty line), then "\n".
// Never reads outside the data.
void AppendSdmaPackets(const uint8_t *data, size_t size, std::string &out);
