// The wave state text.  Built by appending into the caller's string: a
// 64-lane wave with many VGPRs has thousands of register rows.
#include "qxcapture/src/wave_text.h"

#include <cstring>

namespace {

// Formats GPU wave state as fixed-layout text appended to the caller's string. Two entry points
// share the helpers: AppendWaveStateText takes a decoded save-area wave whose registers sit behind
// pointers, AppendActiveWaveText a live record that holds them itself. Both write a rule, the
// optional code-object text, a title, the main registers, the decoded status, hardware-id and
// allocation words, then scalar rows and vector rows lane by lane. Only the first adds a second
// VGPR block and the LDS. Fields are decoded through tables of label and bit range, and nothing is
// kept between calls.
uint32_t Load(const uint32_t *base, size_t index) {
  uint32_t value;
  // The index counts words, hence the factor 4; memcpy reads the word without needing a 4-byte
  // aligned address.
  std::memcpy(&value, reinterpret_cast<const unsigned char *>(base) + index * 4, sizeof value);
  return value;
}

// A decoded cell: its label (already padded, ending in ": ") and the field.
struct Cell {
  const char *label;
  unsigned hi, lo;
};

// Only `end` breaks the line, so a caller can put text in front of the cells, as AppendAllocs does
// with VM_CNT.
void AppendRow(std::string &out, uint32_t word, const Cell *cells, size_t count,
               const char *end) {
  for (size_t i = 0; i < count; ++i) {
    out += cells[i].label;
    AppendDec(out, Bits(word, cells[i].hi, cells[i].lo));
  }
  out += end;
}

void AppendWordLine(std::string &out, const char *label, uint32_t value) {
  out += label;
  out += "0X";
  AppendHex(out, value, 8);
  out += '\n';
}

void AppendQwordLine(std::string &out, const char *label, uint64_t value) {
  out += label;
  out += "0X";
  AppendHex(out, value, 16);
  out += '\n';
}

// One register cell: the name right-aligned in six characters, then the value.
void AppendRegister(std::string &out, char kind, uint64_t index, uint32_t value) {
  char name[24];
  size_t n = 0;
  name[n++] = kind;
  char digits[20];
  size_t d = 0;
  // Digits come out lowest first and are reversed below; do-while gives register 0 its one digit.
  // Kind 's' with index 12 becomes "s12", which gets three blanks in front.
  do {
    digits[d++] = static_cast<char>('0' + index % 10);
    index /= 10;
  } while (index != 0);
  while (d > 0)
    name[n++] = digits[--d];
  // A name of more than six characters is written whole; without the test, 6 - n would wrap to a
  // huge count.
  if (n < 6)
    out.append(6 - n, ' ');
  out.append(name, n);
  out += ": 0X";
  AppendHex(out, value, 8);
}

// Status bits 8, 18 to 22 and 24 to 31 have no cell and show only in the hex word above the rows.
// The first label of a row is 20 characters wide and the later ones 16, which keeps the columns
// aligned.
const Cell kStatusRow1[] = {{"               SCC: ", 0, 0}, {"      SPI_PRIO: ", 2, 1},
                            {"     USER_PRIO: ", 4, 3}, {"          PRIV: ", 5, 5}};
const Cell kStatusRow2[] = {{"           TRAP_EN: ", 6, 6}, {"     TTRACE_EN: ", 7, 7},
                            {"         EXECZ: ", 9, 9}, {"          VCCZ: ", 10, 10}};
const Cell kStatusRow3[] = {{"             IN_TG: ", 11, 11}, {"    IN_BARRIER: ", 12, 12},
                            {"          HALT: ", 13, 13}, {"          TRAP: ", 14, 14}};
const Cell kStatusRow4[] = {{"      TTRACE_CU_EN: ", 15, 15}, {"         VALID: ", 16, 16},
                            {"       ECC_ERR: ", 17, 17}, {"    FATAL_HALT: ", 23, 23}};
const Cell kHwIdRow1[] = {{"           WAVE ID: ", 3, 0}, {"       SIMD ID: ", 5, 4},
                          {"       PIPE ID: ", 7, 6}, {"         CU ID: ", 11, 8}};
const Cell kHwIdRow3[] = {{"           RING ID: ", 26, 24}, {"      STATE ID: ", 29, 27},
                          {"         ME ID: ", 31, 30}};
// No wide first label here, because AppendAllocs writes VM_CNT at the start of this line.
const Cell kIbStsRest[] = {{"       EXP_CNT: ", 6, 4}, {"      LGKM_CNT: ", 11, 8},
                           {"      VALU_CNT: ", 14, 12}};
const Cell kGprAllocRow[] = {{"         VGPR_BASE: ", 5, 0}, {"     VGPR_SIZE: ", 13, 8},
                             {"     SGPR_BASE: ", 21, 16}, {"     SGPR_SIZE: ", 27, 24}};
const Cell kLdsAllocRow[] = {{"          LDS_BASE: ", 7, 0}, {"      LDS_SIZE: ", 20, 12}};

// N is deduced from the table, so the cell count cannot disagree with it.
template <size_t N>
void Row(std::string &out, uint32_t word, const Cell (&cells)[N], const char *end) {
  AppendRow(out, word, cells, N, end);
}

void AppendTitle(std::string &out, uint32_t hw_id, unsigned se_high_bit) {
  out += "se";
  AppendDec(out, HwIdSe(hw_id, se_high_bit));
  out += ".sh";
  AppendDec(out, HwIdSh(hw_id));
  out += ".cu";
  AppendDec(out, HwIdCu(hw_id));
  out += ".simd";
  AppendDec(out, HwIdSimd(hw_id));
  out += ".wave";
  AppendDec(out, Bits(hw_id, 3, 0));
  out += "\n\n";
}

void AppendStatus(std::string &out, uint32_t status) {
  AppendWordLine(out, "    STATUS: ", status);
  Row(out, status, kStatusRow1, "\n");
  Row(out, status, kStatusRow2, "\n");
  Row(out, status, kStatusRow3, "\n");
  Row(out, status, kStatusRow4, "\n\n");
}

void AppendHwId(std::string &out, uint32_t hw_id, unsigned se_high_bit) {
  AppendWordLine(out, "      HWID: ", hw_id);
  Row(out, hw_id, kHwIdRow1, "\n");
  // Built per call because the top bit of the SE field depends on the tool: 15 reads bits 15 to
  // 13, 14 reads bits 14 to 13.
  const Cell row2[] = {{"             SH ID: ", 12, 12}, {"         SE ID: ", se_high_bit, 13},
                       {"         TG ID: ", 19, 16}, {"         VM ID: ", 23, 20}};
  Row(out, hw_id, row2, "\n");
  Row(out, hw_id, kHwIdRow3, "\n\n");
}

void AppendAllocs(std::string &out, uint32_t ib_sts, uint32_t gpr_alloc, uint32_t lds_alloc) {
  AppendWordLine(out, "    IB_STS: ", ib_sts);
  out += "            VM_CNT: ";
  // VM_CNT is split: bits 3 to 0 are its low part and bits 23 to 22 its high part. A low part of 5
  // and a high part of 2 give 5 + 32 = 37.
  AppendDec(out, Bits(ib_sts, 3, 0) | (Bits(ib_sts, 23, 22) << 4));
  Row(out, ib_sts, kIbStsRest, "\n\n");
  AppendWordLine(out, " GPR_ALLOC: ", gpr_alloc);
  Row(out, gpr_alloc, kGprAllocRow, "\n\n");
  AppendWordLine(out, " LDS_ALLOC: ", lds_alloc);
  Row(out, lds_alloc, kLdsAllocRow, "\n\n");
}

// Rows of four registers named kind + (first + i); `value(i)` reads register i.
template <typename Value>
void AppendRegisterRows(std::string &out, char kind, uint64_t first, uint64_t rows,
                        Value value) {
  for (uint64_t r = 0; r < rows; ++r) {
    out += ' ';
    for (uint64_t c = 0; c < 4; ++c) {
      const uint64_t i = r * 4 + c;
      AppendRegister(out, kind, first + i, value(i));
    }
    out += '\n';
  }
}

}  // namespace

void AppendDec(std::string &out, uint64_t value) {
  // Twenty digits are enough for the largest 64-bit value.
  char digits[20];
  size_t d = 0;
  do {
    digits[d++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (d > 0)
    out += digits[--d];
}

void AppendSignedDec(std::string &out, int64_t value) {
  if (value < 0) {
    out += '-';
    // Negating in unsigned arithmetic also works for the smallest int64_t, where -value would
    // overflow. For -5 the complement is 4, and adding 1 gives 5.
    AppendDec(out, ~static_cast<uint64_t>(value) + 1);
  } else {
    AppendDec(out, static_cast<uint64_t>(value));
  }
}

void AppendHex(std::string &out, uint64_t value, unsigned digits) {
  static const char kHex[] = "0123456789ABCDEF";
  char text[16];
  unsigned n = 0;
  do {
    text[n++] = kHex[value & 0xF];
    value >>= 4;
  } while (value != 0);
  // Padding stops at the end of the buffer whatever `digits` asks for, and a longer value is never
  // cut. 0xAB with four digits collects B, A, 0, 0 and is written as 00AB.
  while (n < digits && n < sizeof text)
    text[n++] = '0';
  while (n > 0)
    out += text[--n];
}

void AppendWaveStateText(const WaveStateInfo &wave, const WaveTextOptions &options,
                         std::string &out) {
  const auto &r = wave.regs;
  out += "--------------------------------------------------------------\n";
  // Calling an empty std::function throws, so it must be tested first.
  if (options.code_object)
    options.code_object(r.pc, out);
  AppendTitle(out, r.hw_id, options.se_high_bit);
  out += "Main Registers:\n";
  AppendQwordLine(out, "        PC: ", r.pc);
  AppendQwordLine(out, "      EXEC: ", r.exec);
  AppendQwordLine(out, "XNACK_MASK: ", r.xnack_mask);
  AppendQwordLine(out, "       TBA: ", r.tba);
  AppendQwordLine(out, "       TMA: ", r.tma);
  AppendWordLine(out, "        M0: ", r.m0);
  AppendWordLine(out, "      MODE: ", r.mode);
  AppendWordLine(out, "   TRAPSTS: ", r.trapsts);
  AppendStatus(out, r.status);
  // A zero hardware id drops the HWID block here, though the title is still printed; the
  // active-wave text prints the block in either case.
  if (r.hw_id != 0)
    AppendHwId(out, r.hw_id, options.se_high_bit);
  AppendAllocs(out, r.ib_sts, r.gpr_alloc, r.lds_alloc);
  out += "\nGeneral Registers:\n\n";

  // Only full rows are shown: 102 SGPRs give 25 rows, s0 to s99.
  AppendRegisterRows(out, 's', 0, wave.num_sgprs / 4,
                     [&](uint64_t i) { return Load(wave.sgprs, i); });
  out += '\n';
  const uint64_t lanes = wave.num_vgpr_lanes;
  const uint64_t rows = wave.num_vgprs / 4;
  // The words are stored register by register with one word per lane, so register i of a lane is
  // at i * lanes + lane. With 64 lanes, v2 of lane 3 is word 131.
  for (uint64_t lane = 0; lane < lanes; ++lane) {
    out += "Lane ";
    AppendDec(out, lane);
    out += '\n';
    AppendRegisterRows(out, 'v', 0, rows,
                       [&](uint64_t i) { return Load(wave.vgprs, i * lanes + lane); });
    if (options.dp4x_vgprs != nullptr && rows != 0) {
      // Rows whose words lie beyond the readable block are left out.
      uint64_t shown = 0;
      // The test looks at the last register of the next row, the highest word that row reads. It
      // depends on the lane: with 64 lanes and 200 readable words, row 0 needs word 192 + lane, so
      // lanes 0 to 7 show it and later lanes do not.
      while (shown < rows && ((shown + 1) * 4 - 1) * lanes + lane < options.dp4x_words)
        ++shown;
      // Names go on from num_vgprs, while the value index starts again at 0 in the second block.
      AppendRegisterRows(out, 'v', wave.num_vgprs, shown, [&](uint64_t i) {
        return Load(options.dp4x_vgprs, i * lanes + lane);
      });
    }
  }
  out += '\n';
  if (wave.lds != nullptr) {
    out += "LDS:\n\n";
    for (uint64_t k = 0; k < wave.lds_size_dw / 4; ++k) {
      out += "0X";
      AppendHex(out, 16 * k, 4);
      out += ':';
      for (uint64_t j = 0; j < 4; ++j) {
        out += " 0X";
        AppendHex(out, Load(wave.lds, 4 * k + j), 8);
        out += ':';
      }
      out += '\n';
    }
    out += '\n';
  }
  out += '\n';
}

void AppendActiveWaveText(const WaveInfo &wave, bool is_dp4x, const WaveTextOptions &options,
                          std::string &out) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  const uint64_t pc = (static_cast<uint64_t>(wave.pc_hi) << 32) | wave.pc_lo;
  const uint64_t exec = (static_cast<uint64_t>(wave.exec_hi) << 32) | wave.exec_lo;
  out += "--------------------------------------------------------------\n";
  if (options.code_object)
    options.code_object(pc, out);
  AppendTitle(out, wave.hw_id, options.se_high_bit);
  out += "Main Registers:\n";
  AppendQwordLine(out, "        PC: ", pc);
  AppendQwordLine(out, "      EXEC: ", exec);
  AppendWordLine(out, "        M0: ", wave.m0);
  AppendWordLine(out, "      MODE: ", wave.mode);
  AppendWordLine(out, "   TRAPSTS: ", wave.trapsts);
  AppendStatus(out, wave.status);
  AppendHwId(out, wave.hw_id, options.se_high_bit);
  AppendAllocs(out, wave.ib_sts, wave.gpr_alloc, wave.lds_alloc);
  out += "\nGeneral Registers:\n\n";

  // The argument is a count of rows, not registers: a size of 5 gives 24 rows, or 96 SGPRs.
  AppendRegisterRows(out, 's', 0, 4 * (uint64_t{GprAllocSgprSize(wave.gpr_alloc)} + 1),
                     [&](uint64_t i) { return wave.sgprs[i]; });
  out += '\n';
  // A size of 7 gives 32 VGPRs per lane, or 64 for a dp4x wave.
  uint64_t per_lane = (uint64_t{GprAllocVgprSize(wave.gpr_alloc)} + 1) * (is_dp4x ? 8 : 4);
  // The record holds 256 VGPRs per lane; a larger allocation shows those.
  if (per_lane > kWaveInfoVgprsPerLane)
    per_lane = kWaveInfoVgprsPerLane;
  for (uint64_t lane = 0; lane < kWaveFrontSize; ++lane) {
    out += "Lane ";
    AppendDec(out, lane);
    out += '\n';
    AppendRegisterRows(out, 'v', 0, per_lane / 4, [&](uint64_t i) {
      // Unlike the save area, the live record is stored lane by lane. The stride is the record's
      // fixed capacity, not per_lane, so v5 of lane 2 is at 2 * 256 + 5 = 517.
      return wave.vgprs[lane * kWaveInfoVgprsPerLane + i];
    });
  }
  out += '\n';
}
