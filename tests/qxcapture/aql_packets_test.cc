// AQL slot text: header lines, the four layouts and the hex dump.
#include "qxcapture/src/aql_packets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Slot {
  uint8_t bytes[64] = {};
  template <typename T>
  void Put(unsigned offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof value);
  }
};

TEST(AqlPackets, ZeroSlotIsAHexDump) {
  Slot s;
  std::string out;
  AppendAqlSlot(s.bytes, 0, false, out);
  const std::string row = "0X0000 0X0000 0X0000 0X0000 0X0000 0X0000 0X0000 0X0000 \n";
  EXPECT_EQ(out, "header format: VENDOR_SPECIFIC\nheader barrier: 0\n"
                 "header acquire_fence_scope: SCOPE_NONE\nheader release_fence_scope: SCOPE_NONE\n" +
                     row + row + row + row);
}

TEST(AqlPackets, Layouts) {
  Slot dispatch;
  dispatch.Put<uint16_t>(0, 2 | (1 << 8) | (2 << 9) | (2 << 11));
  dispatch.Put<uint16_t>(2, 3);
  dispatch.Put<uint16_t>(4, 256);
  dispatch.Put<uint16_t>(6, 1);
  dispatch.Put<uint16_t>(8, 1);
  dispatch.Put<uint32_t>(12, 1024);
  dispatch.Put<uint32_t>(16, 1);
  dispatch.Put<uint32_t>(20, 1);
  dispatch.Put<uint32_t>(28, 0xFFFFFFFF);
  dispatch.Put<uint64_t>(32, 0x7F0000001800);
  dispatch.Put<uint64_t>(40, 0x7F0000200000);
  dispatch.Put<uint64_t>(56, 0xABC);
  Slot barrier;
  barrier.Put<uint16_t>(0, 5 | (3 << 9));
  for (unsigned i = 0; i < 5; ++i)
    barrier.Put<uint64_t>(8 + 8 * i, 0x100 + i);
  Slot agent;
  agent.Put<uint16_t>(0, 4);
  agent.Put<uint16_t>(2, 7);
  agent.Put<uint64_t>(8, 0xFEED);
  agent.Put<uint64_t>(40, 0x33);
  Slot reserved;
  reserved.Put<uint16_t>(0, 9);
  reserved.Put<uint16_t>(62, 0xBEEF);
  struct Case {
    const char *name;
    const Slot *slot;
    uint16_t header;
    bool complete;
    std::vector<std::string> pieces;
  } cases[] = {
      {"dispatch", &dispatch, 0, true,
       {"header format: KERNEL_DISPATCH (complete)\nheader barrier: 1\n"
        "header acquire_fence_scope: SCOPE_SYSTEM\nheader release_fence_scope: SCOPE_SYSTEM\n"
        "dimensions: 3\nworkgroup_size_x: 256\nworkgroup_size_y: 1\nworkgroup_size_z: 1\n"
        "grid_size_x: 1024\ngrid_size_y: 1\ngrid_size_z: 1\nprivate_segment_size_bytes: 0\n"
        "group_segment_size_bytes : -1\nkernel_object: 0X7F0000001800\n"
        "kernarg_address: 0X7F0000200000\ncompletion_signal: 0XABC\n"}},
      {"barrier or", &barrier, 0, false,
       {"header format: BARRIER_OR\n", "acquire_fence_scope: SCOPE_UNKNOWN\n",
        "dep_signal[0]: 0X100\ndep_signal[1]: 0X101\n", "dep_signal[4]: 0X104\ncompletion_signal: 0X0\n"}},
      {"agent dispatch", &agent, 0, false,
       {"header format: AGENT_DISPATCH\n", "type: 7\nreturn_address: 0XFEED\narg[0]: 0X0\n",
        "arg[3]: 0X33\ncompletion_signal: 0X0\n"}},
      {"reserved", &reserved, 0, false,
       {"header format: RESERVED\n", "0X0000 0XBEEF \n"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    // Zero header: use the slot's own.
    uint16_t header = c.header != 0 ? c.header : AqlSlotHeader(c.slot->bytes);
    AppendAqlSlot(c.slot->bytes, header, c.complete, out);
    for (const std::string &piece : c.pieces)
      EXPECT_NE(out.find(piece), std::string::npos) << piece << "\n---\n" << out;
  }
}

TEST(AqlPackets, LayoutFollowsTheGivenHeaderFieldsTheBytes) {
  Slot s;
  s.Put<uint16_t>(0, 1);  // INVALID in the slot
  s.Put<uint32_t>(12, 77);
  std::string out;
  AppendAqlSlot(s.bytes, 2, true, out);
  EXPECT_NE(out.find("KERNEL_DISPATCH (complete)"), std::string::npos);
  EXPECT_NE(out.find("grid_size_x: 77\n"), std::string::npos);
}

}  // namespace
