// AQL slot text.
#include "qxcapture/src/aql_packets.h"

#include <cstring>

#include "qxcapture/src/wave_text.h"

namespace {

// Turns one 64-byte AQL slot into labelled lines of text. The packet type, folded into the seven
// names below by AqlLimitedType, picks both the name printed and the branch that reads the fields.
// The header lines and the layout follow the header the caller passes, while the field values come
// from the slot's own bytes.
const char *const kAqlFormat[] = {"VENDOR_SPECIFIC", "INVALID",    "KERNEL_DISPATCH",
                                  "BARRIER_AND",     "AGENT_DISPATCH", "BARRIER_OR",
                                  "RESERVED"};
// The scope field has two bits; the fourth value has no name of its own.
const char *const kFenceScope[] = {"SCOPE_NONE", "SCOPE_AGENT", "SCOPE_SYSTEM", "SCOPE_UNKNOWN"};

// Copies with memcpy because a field may be unaligned: the ring decoder starts 12 bytes into a
// mapped file, which puts the 8-byte field at offset 32 on file byte 44. The offset is not
// checked, so offset plus sizeof(T) must stay within the 64 bytes.
template <typename T>
T Load(const uint8_t *slot, unsigned offset) {
  T value;
  std::memcpy(&value, slot + offset, sizeof value);
  return value;
}

void Dec(std::string &out, const char *label, int32_t value) {
  out += label;
  AppendSignedDec(out, value);
  out += '\n';
}

void Hex64(std::string &out, const char *label, uint64_t value) {
  out += label;
  out += "0X";
  AppendHex(out, value);
  out += '\n';
}

void IndexedHex64(std::string &out, const char *name, unsigned index, uint64_t value) {
  out += name;
  out += '[';
  AppendDec(out, index);
  out += "]: 0X";
  AppendHex(out, value);
  out += '\n';
}

}  // namespace

uint16_t AqlSlotHeader(const uint8_t *slot) { return Load<uint16_t>(slot, 0); }
uint64_t AqlKernelObject(const uint8_t *slot) { return Load<uint64_t>(slot, 32); }
uint64_t AqlKernargAddress(const uint8_t *slot) { return Load<uint64_t>(slot, 40); }

void AppendAqlSlot(const uint8_t *slot, uint16_t header, bool complete, std::string &out) {
  const unsigned type = AqlLimitedType(header);
  out += "header format: ";
  out += kAqlFormat[type];
  if (complete)
    out += " (complete)";
  out += '\n';
  out += "header barrier: ";
  // Header 0x0D02, for example, is a kernel dispatch (low bits 2) with barrier 1, acquire scope 2
  // (SCOPE_SYSTEM) and release scope 1 (SCOPE_AGENT).
  AppendDec(out, (header >> 8) & 1);
  out += '\n';
  out += "header acquire_fence_scope: ";
  out += kFenceScope[(header >> 9) & 3];
  out += '\n';
  out += "header release_fence_scope: ";
  out += kFenceScope[(header >> 11) & 3];
  out += '\n';
  switch (type) {
    case AQL_TYPE_KERNEL_DISPATCH:
      Dec(out, "dimensions: ", Load<uint16_t>(slot, 2) & 3);
      Dec(out, "workgroup_size_x: ", Load<uint16_t>(slot, 4));
      Dec(out, "workgroup_size_y: ", Load<uint16_t>(slot, 6));
      Dec(out, "workgroup_size_z: ", Load<uint16_t>(slot, 8));
      Dec(out, "grid_size_x: ", Load<int32_t>(slot, 12));
      Dec(out, "grid_size_y: ", Load<int32_t>(slot, 16));
      Dec(out, "grid_size_z: ", Load<int32_t>(slot, 20));
      Dec(out, "private_segment_size_bytes: ", Load<int32_t>(slot, 24));
      Dec(out, "group_segment_size_bytes : ", Load<int32_t>(slot, 28));
      Hex64(out, "kernel_object: ", Load<uint64_t>(slot, 32));
      Hex64(out, "kernarg_address: ", Load<uint64_t>(slot, 40));
      Hex64(out, "completion_signal: ", Load<uint64_t>(slot, 56));
      break;
    case AQL_TYPE_BARRIER_AND:
    case AQL_TYPE_BARRIER_OR:
      // The five signals fill bytes 8 to 47; the completion signal sits apart at 56.
      for (unsigned i = 0; i < 5; ++i)
        IndexedHex64(out, "dep_signal", i, Load<uint64_t>(slot, 8 + 8 * i));
      Hex64(out, "completion_signal: ", Load<uint64_t>(slot, 56));
      break;
    case AQL_TYPE_AGENT_DISPATCH:
      Dec(out, "type: ", Load<uint16_t>(slot, 2));
      Hex64(out, "return_address: ", Load<uint64_t>(slot, 8));
      for (unsigned i = 0; i < 4; ++i)
        IndexedHex64(out, "arg", i, Load<uint64_t>(slot, 16 + 8 * i));
      Hex64(out, "completion_signal: ", Load<uint64_t>(slot, 56));
      break;
    // Types without a field layout here are dumped whole, header included, as 32 half-words in
    // four rows of eight.
    default:
      for (unsigned w = 0; w < 32; ++w) {
        out += "0X";
        AppendHex(out, Load<uint16_t>(slot, 2 * w), 4);
        out += ' ';
        if (w % 8 == 7)
          out += '\n';
      }
      break;
  }
}
