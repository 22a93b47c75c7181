// AQL ring slots: the 64-byte packet formats and the slot text of both tools.
#pragma once

#include <cstdint>
#include <string>

inline constexpr unsigned kAqlSlotSize = 64;

enum AqlPacketType {
  AQL_TYPE_VENDOR_SPECIFIC = 0,
  AQL_TYPE_INVALID = 1,
  AQL_TYPE_KERNEL_DISPATCH = 2,
  AQL_TYPE_BARRIER_AND = 3,
  AQL_TYPE_AGENT_DISPATCH = 4,
  AQL_TYPE_BARRIER_OR = 5,
  AQL_TYPE_RESERVED = 6,
};

// The packet type of a header limited to AQL_TYPE_RESERVED.
constexpr unsigned AqlLimitedType(uint16_t header) {
  return (header & 0xF) > AQL_TYPE_RESERVED ? AQL_TYPE_RESERVED : (header & 0xF);
}

// Fields of a kernel-dispatch slot that the core-file reader follows.
uint64_t AqlKernelObject(const uint8_t *slot);
uint64_t AqlKernargAddress(const uint8_t *slot);
uint16_t AqlSlotHeader(const uint8_t *slot);

// Appends a slot's text: the header lines (laid out by `header`, with
// " (complete)" when `complete`) and the fields of its layout, read from the
// 64 bytes of `slot` as they are.
void AppendAqlSlot(const uint8_t *slot, uint16_t header, bool complete, std::string &out);
