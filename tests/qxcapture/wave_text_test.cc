// The wave state text: field rows, register rows, lanes, LDS, and the
// differences between the saved-wave and the live-wave forms.
#include "qxcapture/src/wave_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Renders hand-made wave states to text and looks for exact pieces of the result. Saved waves go
// through AppendWaveStateText as pointers and counts, filled by SavedWave; live waves go through
// AppendActiveWaveText as one fixed-size WaveInfo record. Registers hold values derived from their
// position, so a printed number shows which array element it was read from. Both functions append,
// so a string that is reused must be cleared first.
bool Has(const std::string &text, const std::string &piece) {
  return text.find(piece) != std::string::npos;
}

// Owns the register arrays that info points into. The pointers are taken in the constructor, so
// the vectors must not be resized afterwards, and a copy's info would still point at the arrays of
// the source.
struct SavedWave {
  std::vector<uint32_t> sgprs, vgprs, lds;
  WaveStateInfo info;
  SavedWave(uint32_t num_sgprs, uint32_t num_vgprs, uint32_t lanes) {
    sgprs.resize(num_sgprs);
    for (uint32_t i = 0; i < num_sgprs; ++i)
      sgprs[i] = 0x100 + i;
    // Saved VGPRs are stored register by register, with the lanes of one register side by side.
    // With 2 lanes, v1 of lane 0 is element 2, printed as 0X00020002, and v0 of lane 1 is element
    // 1.
    vgprs.resize(size_t{num_vgprs} * lanes);
    for (size_t i = 0; i < vgprs.size(); ++i)
      vgprs[i] = 0x20000 + static_cast<uint32_t>(i);
    info.num_sgprs = num_sgprs;
    info.sgprs = sgprs.data();
    info.num_vgprs = num_vgprs;
    info.num_vgpr_lanes = lanes;
    info.vgprs = vgprs.data();
  }
};

TEST(WaveText, SavedWaveLayout) {
  SavedWave w(6, 4, 2);
  w.info.regs.pc = 0x7F0012345678;
  w.info.regs.exec = ~0ull;
  // 0x2000 + 6 + 1 gives the 0X00002007 expected below.
  w.info.regs.status = (1u << 13) | (3u << 1) | 1;  // HALT, SPI_PRIO 3, SCC
  // Read from the low end: wave 3, SIMD 1, CU 15, SH 0 at bit 12 and SE 3 from bit 13, which makes
  // se3.sh0.cu15.simd1.wave3.
  w.info.regs.hw_id = 0x6F13;
  // VM_CNT is split: the low four bits are 5 and the two bits at 22 are 3, so it is 3 * 16 + 5 =
  // 53.
  w.info.regs.ib_sts = (3u << 22) | 0x5;  // VM_CNT 0x35
  // VGPR_SIZE 3 starts at bit 8 and SGPR_SIZE 2 at bit 24. They are printed as stored, without
  // turning them into register counts.
  w.info.regs.gpr_alloc = 0x02000300;
  w.info.regs.lds_alloc = 0x5000;
  // The earlier text must survive, since the function appends.
  std::string text = "kept|";
  AppendWaveStateText(w.info, WaveTextOptions{}, text);
  const char *pieces[] = {
      "kept|--------------------------------------------------------------\nse3.sh0.cu15.simd1.wave3\n\n",
      "Main Registers:\n        PC: 0X00007F0012345678\n      EXEC: 0XFFFFFFFFFFFFFFFF\n",
      "XNACK_MASK: 0X0000000000000000\n       TBA: 0X0000000000000000\n",
      "    STATUS: 0X00002007\n               SCC: 1      SPI_PRIO: 3     USER_PRIO: 0"
      "          PRIV: 0\n",
      "             IN_TG: 0    IN_BARRIER: 0          HALT: 1          TRAP: 0\n",
      "    FATAL_HALT: 0\n\n      HWID: 0X00006F13\n           WAVE ID: 3       SIMD ID: 1",
      "             SH ID: 0         SE ID: 3",
      "    IB_STS: 0X00C00005\n            VM_CNT: 53       EXP_CNT: 0",
      " GPR_ALLOC: 0X02000300\n         VGPR_BASE: 0     VGPR_SIZE: 3     SGPR_BASE: 0"
      "     SGPR_SIZE: 2\n\n",
      " LDS_ALLOC: 0X00005000\n          LDS_BASE: 0      LDS_SIZE: 5\n\n",
      "\nGeneral Registers:\n\n     s0: 0X00000100    s1: 0X00000101    s2: 0X00000102"
      "    s3: 0X00000103\n\nLane 0\n     v0: 0X00020000    v1: 0X00020002",
      "Lane 1\n     v0: 0X00020001    v1: 0X00020003    v2: 0X00020005    v3: 0X00020007\n\n\n",
  };
  for (const char *piece : pieces)
    EXPECT_TRUE(Has(text, piece)) << piece << "\n---\n" << text;
  // Six SGPRs show one row of four.
  EXPECT_FALSE(Has(text, "s4:"));
  // No LDS pointer was set, so the section is left out together with its heading.
  EXPECT_FALSE(Has(text, "LDS:"));
}

TEST(WaveText, SeBitsAndZeroHwId) {
  SavedWave w(0, 0, 0);
  // Bits 13, 14 and 15 are set. Read up to bit 15 the SE is 7; read up to bit 14 it is 3.
  w.info.regs.hw_id = 0xE000;
  for (unsigned high : {15u, 14u}) {
    WaveTextOptions options;
    options.se_high_bit = high;
    std::string text;
    AppendWaveStateText(w.info, options, text);
    const std::string se = high == 15 ? "7" : "3";
    EXPECT_TRUE(Has(text, "se" + se + ".sh")) << text;
    EXPECT_TRUE(Has(text, "SE ID: " + se)) << text;
  }
  // A saved wave with hw_id 0 loses its HWID rows, whereas the live form in ActiveWave still
  // prints them.
  w.info.regs.hw_id = 0;
  std::string text;
  AppendWaveStateText(w.info, WaveTextOptions{}, text);
  EXPECT_FALSE(Has(text, "HWID"));
  EXPECT_TRUE(Has(text, "\n\n    IB_STS: "));
}

TEST(WaveText, LdsRowsAndShortLds) {
  SavedWave w(0, 2, 1);
  // Nine words make two full rows of four. The ninth would start a row at 0X0020, and an
  // incomplete row is not printed.
  std::vector<uint32_t> lds(9);
  for (size_t i = 0; i < lds.size(); ++i)
    lds[i] = static_cast<uint32_t>(0xAB00 + i);
  w.info.lds = lds.data();
  w.info.lds_size_dw = 9;
  std::string text;
  AppendWaveStateText(w.info, WaveTextOptions{}, text);
  EXPECT_TRUE(Has(text, "Lane 0\n\nLDS:\n\n0X0000: 0X0000AB00: 0X0000AB01: 0X0000AB02: 0X0000AB03:\n"
                        "0X0010: 0X0000AB04:"))
      << text;
  EXPECT_FALSE(Has(text, "0X0020:"));
  // Three words don't fill a single row, so the heading stands alone.
  w.info.lds_size_dw = 3;
  text.clear();
  AppendWaveStateText(w.info, WaveTextOptions{}, text);
  EXPECT_TRUE(Has(text, "LDS:\n\n\n\n")) << text;
}

TEST(WaveText, SecondVgprBlockStaysInsideItsWords) {
  SavedWave w(0, 8, 1);
  std::vector<uint32_t> block(8);
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<uint32_t>(0xD0 + i);
  WaveTextOptions options;
  options.dp4x_vgprs = block.data();
  // With one lane, v8 to v11 take words 0 to 3. The next row would need words 4 to 7, of which 6
  // and 7 are outside the limit, so it is dropped whole.
  options.dp4x_words = 6;  // one full row of four readable, the second not
  std::string text;
  AppendWaveStateText(w.info, options, text);
  EXPECT_TRUE(Has(text, "     v8: 0X000000D0    v9: 0X000000D1   v10: 0X000000D2   v11: 0X000000D3\n"))
      << text;
  EXPECT_FALSE(Has(text, "v12:"));
}

TEST(WaveText, ActiveWave) {
  // The record holds 256 words for each of 64 lanes, 64 KiB for the VGPRs alone, so it is kept off
  // the stack.
  auto wave = std::make_unique<WaveInfo>();
  *wave = WaveInfo{};
  wave->pc_lo = 0x1000;
  wave->pc_hi = 0x7F;
  // VGPR_SIZE 1 means (1 + 1) * 4 = 8 registers per lane, ending at v7, or 16 in doubled mode,
  // ending at v15.
  wave->gpr_alloc = (1u << 8) | (0u << 24);  // VGPR_SIZE 1, SGPR_SIZE 0
  // A live record stores all 256 registers of a lane together, unlike the saved layout. Filling
  // lane 63 alone shows that the last lane is found at the right place.
  for (uint32_t i = 0; i < 256; ++i)
    wave->vgprs[63 * 256 + i] = 0xCC00 + i;
  struct Case {
    bool dp4x;
    const char *last_vgpr, *absent;
  } cases[] = {{false, "v7: 0X0000CC07\n", "v8:"}, {true, "v15: 0X0000CC0F\n", "v16:"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dp4x);
    WaveTextOptions options;
    options.se_high_bit = 14;
    // The callback gets pc_hi and pc_lo joined into one address, and what it appends stands ahead
    // of the wave's name line.
    options.code_object = [](uint64_t pc, std::string &out) {
      out += "Code Object: X\n";
      EXPECT_EQ(pc, 0x7F00001000u);
    };
    std::string text;
    AppendActiveWaveText(*wave, c.dp4x, options, text);
    EXPECT_TRUE(Has(text, "Code Object: X\nse0.sh0.cu0.simd0.wave0\n\n")) << text;
    EXPECT_FALSE(Has(text, "XNACK_MASK"));
    EXPECT_TRUE(Has(text, "      HWID: 0X00000000\n")) << text;
    EXPECT_TRUE(Has(text, "    s15: ") || Has(text, "   s15: ")) << text;
    EXPECT_FALSE(Has(text, "s16:"));
    EXPECT_TRUE(Has(text, "Lane 63\n")) << text;
    EXPECT_TRUE(Has(text, c.last_vgpr)) << text;
    EXPECT_FALSE(Has(text, c.absent));
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  }
}

TEST(WaveText, ActiveWaveNeverReadsPastTheRecord) {
  auto wave = std::make_unique<WaveInfo>();
  *wave = WaveInfo{};
  // (63 + 1) * 8 = 512, but a lane of the record has 256, so output has to stop at v255 and not
  // run into the next lane.
  wave->gpr_alloc = 63u << 8;  // asks for 512 VGPRs per lane in doubled mode
  std::string text;
  AppendActiveWaveText(*wave, true, WaveTextOptions{}, text);
  EXPECT_TRUE(Has(text, "v255:"));
  EXPECT_FALSE(Has(text, "v256:"));
}

}  // namespace
