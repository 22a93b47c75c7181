// SDMA packet layouts and the ring walk.
#include "qxcapture/src/sdma_packets.h"

#include <cstring>
#include <iterator>

#include "qxcapture/src/wave_text.h"

namespace {

// Turns raw SDMA ring bytes into text, driven by tables instead of code per packet type. Each
// field row gives a dword index, the high and low bit, the number format and the text around the
// value; kKinds ties such a table to an opcode, a sub-op rule and a length in bytes.
// AppendSdmaPackets reads the header at the current offset, asks FindSdmaPacketKind for the
// matching kind, prints its rows in table order and advances by its length.
#define F(dw, hi, lo, hex, prefix) {dw, hi, lo, hex, prefix ": ", "\n"}

// The first two rows are written out because their text closes with a bracket, which F can't
// supply. A row such as F(2, 25, 24, ...) takes two bits: dword 2 holding 0x02000000 prints
// "src_swap: 2".
const SdmaField kCopyLinear[] = {
    {0, 7, 0, false, "op: COPY (", ")\n"},
    {0, 15, 8, false, "subop: COPY LINEAR (", ")\n"},
    F(0, 31, 16, false, "extra_info"), F(1, 21, 0, false, "count"),
    F(2, 17, 16, false, "dst_swap"), F(2, 25, 24, false, "src_swap"),
    F(3, 31, 0, true, "src_addr_lo"), F(4, 31, 0, true, "src_addr_hi"),
    F(5, 31, 0, true, "dst_addr_lo"), F(6, 31, 0, true, "dst_addr_hi"),
};
// Field widths of the rectangle copy: pitch 19, slice pitch 28, x/y 14, z 11.
const SdmaField kCopyLinearRect[] = {
    {0, 7, 0, false, "op: COPY (", ")\n"},
    {0, 15, 8, false, "subop: COPY LINEAR RECT (", ")\n"},
    F(0, 31, 29, false, "element"),
    F(1, 31, 0, true, "src_addr_lo"), F(2, 31, 0, true, "src_addr_hi"),
    F(3, 13, 0, false, "src_offset_x"), F(3, 29, 16, false, "src_offset_y"),
    F(4, 10, 0, false, "src_offset_z"), F(4, 31, 13, false, "src_pitch"),
    F(5, 27, 0, false, "src_slice_pitch"),
    F(6, 31, 0, true, "dst_addr_lo"), F(7, 31, 0, true, "dst_addr_hi"),
    F(8, 13, 0, false, "dst_offset_x"), F(8, 29, 16, false, "dst_offset_y"),
    F(9, 10, 0, false, "dst_offset_z"), F(9, 31, 13, false, "dst_pitch"),
    F(10, 27, 0, false, "dst_slice_pitch"),
    F(11, 13, 0, false, "rect_x"), F(11, 29, 16, false, "rect_y"),
    F(12, 10, 0, false, "rect_z"), F(12, 17, 16, false, "dst_swap"),
    F(12, 25, 24, false, "src_swap"),
};
// Addresses are shown in hex, but data is shown as signed decimal, so 0xFFFFFFFF appears as -1.
const SdmaField kFence[] = {
    {0, 7, 0, false, "op: FENCE (", ")\n"}, F(0, 15, 8, false, "subop"),
    F(0, 18, 16, false, "mtype"), F(0, 19, 19, false, "gcc"), F(0, 20, 20, false, "sys"),
    F(0, 21, 21, false, "pad1"), F(0, 22, 22, false, "snp"), F(0, 23, 23, false, "gpa"),
    F(0, 25, 24, false, "l2_policy"),
    F(1, 31, 0, true, "addr_lo"), F(2, 31, 0, true, "addr_hi"), F(3, 31, 0, false, "data"),
};
const SdmaField kTrap[] = {
    {0, 7, 0, false, "op: TRAP (", ")\n"}, F(0, 15, 8, false, "subop"),
    F(1, 27, 0, false, "int_ctx"),
};
const SdmaField kPollRegmem[] = {
    {0, 7, 0, false, "op: POLL REGMEM (", ")\n"}, F(0, 15, 8, false, "subop"),
    F(0, 26, 26, false, "hdp_flush"), F(0, 30, 28, false, "func"),
    F(0, 31, 31, false, "mem_poll"),
    F(1, 31, 0, true, "addr_lo"), F(2, 31, 0, true, "addr_hi"),
    F(3, 31, 0, false, "value"), F(4, 31, 0, false, "mask"),
    F(5, 15, 0, false, "interval"), F(5, 27, 16, false, "retry_count"),
};
// The two operands differ in format: src_data prints in hex, cmp_data as signed decimal.
const SdmaField kAtomic[] = {
    {0, 7, 0, false, "op: ATOMIC (", ")\n"}, F(0, 15, 8, false, "subop"),
    F(0, 16, 16, false, "l"), F(0, 31, 25, false, "operation"),
    F(1, 31, 0, true, "addr_lo"), F(2, 31, 0, true, "addr_hi"),
    F(3, 31, 0, true, "src_data_lo"), F(4, 31, 0, true, "src_data_hi"),
    F(5, 31, 0, false, "cmp_data_lo"), F(6, 31, 0, false, "cmp_data_hi"),
    F(7, 12, 0, false, "loop_interval"),
};
const SdmaField kConstantFill[] = {
    {0, 7, 0, false, "op: CONST FILL (", ")\n"}, F(0, 15, 8, false, "subop"),
    F(0, 17, 16, false, "sw"), F(0, 31, 30, false, "fillsize"),
    F(1, 31, 0, true, "dst_addr_lo"), F(2, 31, 0, true, "dst_addr_hi"),
    F(3, 31, 0, false, "data"), F(4, 21, 0, false, "count"),
};
const SdmaField kTimestamp[] = {
    {0, 7, 0, false, "op: TIMESTAMP (", ")\n"}, F(0, 15, 8, false, "subop"),
    F(1, 31, 0, true, "addr_lo"), F(2, 31, 0, true, "addr_hi"),
};
#undef F

// std::size takes the row count from the array itself, so adding a row to a table needs no change
// here.
#define KIND(record, op, sub, length, fields) \
  {record, op, SdmaPacketKind::sub, length, fields, std::size(fields)}
// The length must cover the highest dword its table names, because the walk checks only the length
// before reading fields. COPY_LINEAR ends at dword 6, so 7 * 4 = 28 bytes; the rectangle copy ends
// at dword 12, so 52. The two copy entries have sub-op rules that exclude each other, so their
// order does not matter.
const SdmaPacketKind kKinds[] = {
    KIND("SDMA_PKT_COPY_LINEAR", kSdmaOpCopy, kSubOpZero, 28, kCopyLinear),
    KIND("SDMA_PKT_COPY_LINEAR_RECT", kSdmaOpCopy, kSubOpNonZero, 52, kCopyLinearRect),
    KIND("SDMA_PKT_FENCE", kSdmaOpFence, kAnySubOp, 16, kFence),
    KIND("SDMA_PKT_TRAP", kSdmaOpTrap, kAnySubOp, 8, kTrap),
    KIND("SDMA_PKT_POLL_REGMEM", kSdmaOpPollRegmem, kAnySubOp, 24, kPollRegmem),
    KIND("SDMA_PKT_ATOMIC", kSdmaOpAtomic, kAnySubOp, 32, kAtomic),
    KIND("SDMA_PKT_CONSTANT_FILL", kSdmaOpConstFill, kAnySubOp, 20, kConstantFill),
    KIND("SDMA_PKT_TIMESTAMP", kSdmaOpTimestamp, kAnySubOp, 12, kTimestamp),
};
#undef KIND

uint32_t DwordAt(const uint8_t *data, size_t offset) {
  uint32_t value;
  // memcpy allows any alignment of the ring data; the bytes are taken in host order.
  std::memcpy(&value, data + offset, sizeof value);
  return value;
}

}  // namespace

const SdmaPacketKind *FindSdmaPacketKind(uint32_t header) {
  // Only the low 16 bits select the kind: header 0x00030201 has op 1 and sub-op 2, and the rest is
  // left to the field rows.
  const uint32_t op = header & 0xFF;
  const uint32_t sub_op = (header >> 8) & 0xFF;
  for (const SdmaPacketKind &kind : kKinds) {
    if (kind.op != op)
      continue;
    if ((kind.sub_ops == SdmaPacketKind::kSubOpZero && sub_op != 0) ||
        (kind.sub_ops == SdmaPacketKind::kSubOpNonZero && sub_op == 0))
      continue;
    return &kind;
  }
  return nullptr;
}

void AppendSdmaPackets(const uint8_t *data, size_t size, std::string &out) {
  uint32_t packet_sub_index = 0;
  size_t offset = 0;
  while (offset < size) {
    out += "packet sub index: ";
    AppendDec(out, packet_sub_index);
    out += '\n';
    // With fewer than 4 bytes left there is no whole header to read, so the remainder is treated
    // as an unknown packet.
    const SdmaPacketKind *kind = size - offset >= 4 ? FindSdmaPacketKind(DwordAt(data, offset))
                                                    : nullptr;
    // A packet cut off by the end of the ring is shown like an unknown one.
    if (kind != nullptr && kind->length <= size - offset) {
      for (size_t i = 0; i < kind->field_count; ++i) {
        const SdmaField &f = kind->fields[i];
        // Dword indices count from the start of the packet, hence the factor of 4 to reach a byte
        // offset.
        const uint32_t value = Bits(DwordAt(data, offset + 4u * f.dword), f.hi, f.lo);
        out += f.prefix;
        if (f.hex)
          out += "0X", AppendHex(out, value);
        else
          AppendSignedDec(out, static_cast<int32_t>(value));
        out += f.suffix;
      }
      offset += kind->length;
    } else {
      out += "Invalid sdma packet";
      // Without a known length the walk moves on by one dword and tries that as a header, so one
      // unknown packet can produce several of these entries. In a 30-byte ring that starts with a
      // 28-byte copy, the last 2 bytes are reported once; offset becomes 32 and the loop ends.
      offset += 4;
    }
    out += '\n';
    // Invalid entries are counted too, so the index numbers the printed entries, not just the
    // decoded packets.
    ++packet_sub_index;
  }
  out += '\n';
}
