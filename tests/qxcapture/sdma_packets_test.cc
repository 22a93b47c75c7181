// SDMA ring decoding: every packet kind, unknown operations, and packets cut
// off by the end of the ring.
#include "qxcapture/src/sdma_packets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Feeds hand-built rings to AppendSdmaPackets and compares the text. Decode turns 32-bit words
// into bytes and can pass a shorter length than the words fill, which is how a ring ending inside
// a packet is made; bytes must not exceed the size of the words. The tests rely on the decoder
// moving on by the size of each known packet, and by one word after an invalid one, with the sub
// index counting both kinds.
std::string Decode(const std::vector<uint32_t> &words, size_t bytes = SIZE_MAX) {
  std::vector<uint8_t> data(words.size() * 4);
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!words.empty())
    std::memcpy(data.data(), words.data(), data.size());
  std::string out;
  AppendSdmaPackets(data.data(), bytes == SIZE_MAX ? data.size() : bytes, out);
  return out;
}

TEST(SdmaPackets, Kinds) {
  // Example for the copy header 0x00070001: the low byte 1 is the op, the next byte 0 the subop,
  // and the upper half 7 extra_info. In its word 0x01030000, dst_swap 3 sits at bit 16 and
  // src_swap 1 at bit 24.
  struct Case {
    const char *name;
    std::vector<uint32_t> words;
    std::string expect;
  } cases[] = {
      {"trap", {6, 5}, "packet sub index: 0\nop: TRAP (6)\nsubop: 0\nint_ctx: 5\n\n\n"},
      {"zeros", {0, 0, 0, 0},
       "packet sub index: 0\nInvalid sdma packet\npacket sub index: 1\nInvalid sdma packet\n"
       "packet sub index: 2\nInvalid sdma packet\npacket sub index: 3\nInvalid sdma packet\n\n"},
      {"copy linear", {0x00070001, 0x40, 0x01030000, 0xA, 0xB, 0xC, 0xFFFFFFFF},
       "packet sub index: 0\nop: COPY (1)\nsubop: COPY LINEAR (0)\nextra_info: 7\ncount: 64\n"
       "dst_swap: 3\nsrc_swap: 1\nsrc_addr_lo: 0XA\nsrc_addr_hi: 0XB\ndst_addr_lo: 0XC\n"
       "dst_addr_hi: 0XFFFFFFFF\n\n\n"},
      {"fence", {0x00FF0005, 0x1000, 0x7F, 0xFFFFFFFF},
       "packet sub index: 0\nop: FENCE (5)\nsubop: 0\nmtype: 7\ngcc: 1\nsys: 1\npad1: 1\n"
       "snp: 1\ngpa: 1\nl2_policy: 0\naddr_lo: 0X1000\naddr_hi: 0X7F\ndata: -1\n\n\n"},
      {"poll regmem", {0x90000008, 1, 2, 0xFFFFFFFF, 0xFF, 0x00AB0010},
       "packet sub index: 0\nop: POLL REGMEM (8)\nsubop: 0\nhdp_flush: 0\nfunc: 1\nmem_poll: 1\n"
       "addr_lo: 0X1\naddr_hi: 0X2\nvalue: -1\nmask: 255\ninterval: 16\nretry_count: 171\n\n\n"},
      {"atomic", {0x0201000A, 1, 2, 3, 4, 5, 6, 0x1FFF},
       "packet sub index: 0\nop: ATOMIC (10)\nsubop: 0\nl: 1\noperation: 1\naddr_lo: 0X1\n"
       "addr_hi: 0X2\nsrc_data_lo: 0X3\nsrc_data_hi: 0X4\ncmp_data_lo: 5\ncmp_data_hi: 6\n"
       "loop_interval: 8191\n\n\n"},
      {"const fill", {0xC003000B, 0x10, 0x20, 0xDEAD, 0x3FFFFF},
       "packet sub index: 0\nop: CONST FILL (11)\nsubop: 0\nsw: 3\nfillsize: 3\n"
       "dst_addr_lo: 0X10\ndst_addr_hi: 0X20\ndata: 57005\ncount: 4194303\n\n\n"},
      {"timestamp then trap", {0x0000000D, 0x100, 0x200, 6, 9},
       "packet sub index: 0\nop: TIMESTAMP (13)\nsubop: 0\naddr_lo: 0X100\naddr_hi: 0X200\n\n"
       "packet sub index: 1\nop: TRAP (6)\nsubop: 0\nint_ctx: 9\n\n\n"},
      {"empty", {}, "\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.words), c.expect);
  }
}

TEST(SdmaPackets, RectangleCopyAdvancesBy52Bytes) {
  std::vector<uint32_t> words(13, 0);
  // Bit 29 holds element, bits 8 to 15 the subop and the low byte the op.
  words[0] = 0x20000401;  // COPY, sub_op 4, element 1
  // The y offset is in the upper half and the x offset in the lower, giving 5 and 3.
  words[3] = (5u << 16) | 3;
  words[12] = (1u << 24) | (2u << 16) | 0x7FF;
  // The packet's 13 words are 52 bytes. A wrong step would start decoding at another word, and the
  // trap would not appear as sub index 1.
  words.push_back(6);  // a trap right behind it
  words.push_back(1);
  const std::string text = Decode(words);
  EXPECT_NE(text.find("subop: COPY LINEAR RECT (4)\nelement: 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("src_offset_x: 3\nsrc_offset_y: 5\n"), std::string::npos);
  EXPECT_NE(text.find("rect_z: 2047\ndst_swap: 2\nsrc_swap: 1\n"), std::string::npos);
  EXPECT_NE(text.find("packet sub index: 1\nop: TRAP (6)"), std::string::npos);
}

TEST(SdmaPackets, PacketsCutByTheRingEndAreNotRead) {
  // A fence header with only 8 of its 16 bytes, then 2 stray bytes.
  const std::string text = Decode({5, 0x1000, 0xAAAA}, 10);
  // The fence needs 16 bytes and 10 are there, so it is invalid and the decoder steps 4 bytes. The
  // word 0x1000 has op 0 and is invalid too. At byte 8 only 2 bytes remain, too few for a header,
  // which gives the third entry and ends the ring.
  EXPECT_EQ(text,
            "packet sub index: 0\nInvalid sdma packet\npacket sub index: 1\nInvalid sdma packet\n"
            "packet sub index: 2\nInvalid sdma packet\n\n");
}

}  // namespace
