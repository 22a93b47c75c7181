// MecInfo and SdmaInfo: register samples of the command processor, the SPI
// and the SDMA engines.
#include "qxcapture/src/mec_info.h"

#include "util/misc.h"

using util::StrFormat;

namespace {

// This register picks the shader engine that the SPI and CU mask reads refer to. It is shared
// device state, so SpiCheck saves it and puts it back.
constexpr int kGrbmGfxIndex = 0x30800;
constexpr int kCpMecCntl = 0x8234;
// One status register address per SDMA engine, also used as the base for the engine's other
// registers. For engine 0, the doorbell word of queue 2 is at 0x4A14 + 0x1B4 + 2 * 0x180 = 0x4EC8.
const int kSdmaStatus[9] = {0x4A14, 0x6214, 0x6D094, 0x6E894, 0x78094,
                            0x79894, 0x7B094, 0x7C894, 0x7E094};

// Chooses between two texts by a single bit; the unsigned argument makes the shift fill with zeros
// even when bit 31 is set.
const char *Pick(uint32_t v, int bit, const char *set, const char *clear) {
  return (v >> bit) & 1 ? set : clear;
}

// The ME/pipe pairs of the queue walks: ME 1 pipes 0-3, ME 2 pipes 0-2.
const int kMePipes[7][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2}};

}  // namespace

// Rd and Wr pass no device number, so the device must be selected here and stay selected while the
// checks run. The manager is held by reference and has to outlive this object. The family is
// looked up by device id, not by device index.
MecInfo::MecInfo(int n, RegManager &reg_mgr) : reg_mgr_(reg_mgr) {
  reg_mgr_.SetDevice(n);
  se_cnt_ = reg_mgr_.GetSECount(n);
  cu_cnt_ = reg_mgr_.GetCUCountPerSH(n);
  chip_family_ = reg_mgr_.GetChipFamily(reg_mgr_.GetDeviceId(n));
}

// As in the other checks, text is appended while the registers are read, so a false result leaves
// whatever was gathered up to the failed access in out.
bool MecInfo::CpcF32mtCheck(std::string &out) {
  int low = 0, high = 0;
  if (!Rd(0xC2E4, low) || !Rd(0xC2E8, high))
    return false;
  out += ">>>>>>>>>> CpcF32mtCheck: <<<<<<<<<<\n";
  // Both halves go through uint32_t before widening; otherwise a low half such as 0x80000000 would
  // be sign-extended and overwrite the high half with ones.
  out += StrFormat("Ucode Address: 0x%lx\n", (static_cast<unsigned long>(static_cast<uint32_t>(high)) << 32) |
                                                 static_cast<uint32_t>(low));
  out += "Ucode Instruction Data(only support 0-16 DWs):\n";
  for (int i = 0; i < 16; ++i) {
    int v = 0;
    // An index and data pair: the write picks the word and the read fetches it, so the two must
    // stay together and in this order.
    if (!Wr(0x3E068, i) || !Rd(0x3E06C, v))
      return false;
    out += StrFormat("0x%08x\t", v);
    if (i == 7 || i == 15)
      out += "\n";
  }
  out += "MEC PC pointers:\n";
  for (int j = 0; j < 6; ++j) {
    int v = 0;
    // The value j + 4 is the ME and pipe packed as in SelectQueue with queue 0. For j = 5 it is 9,
    // ME 2 pipe 1, which is read from the second register and printed as Mec2 Pipe1.
    if (!Wr(0x8088, j + 4) || !Rd(j < 4 ? 0x86A0 : 0x86A4, v))
      return false;
    out += StrFormat("Mec%d Pipe%d PC pointer: 0x%08x\n", (j >> 2) + 1, j & 3, v);
  }
  return true;
}

bool MecInfo::DispatchCheck(std::string &out) {
  out += ">>>>>>>>>> Dispatch Check: <<<<<<<<<<\n";
  for (int p = 0; p < 4; ++p) {
    int v = 0;
    // Fifo selectors are three apart, starting at 2, with bit 31 set: pipe 3 uses 0x8000000B.
    if (!Wr(0x8200, static_cast<int>((2u + 3u * p) | 0x80000000u)) || !Rd(0x8204, v))
      return false;
    out += StrFormat("ME1 Pipe%d DC Fifo Status:0x%08x\n", p, v);
    // Selects ME 1, pipe p. The 0xB8xx and 0xB9xx reads in the rest of this pass depend on it, so
    // no other write to 0x8088 may come between.
    if (!Wr(0x8088, p + 4) || !Rd(0xB800, v))
      return false;
    out += StrFormat("mmCOMPUTE_DISPATCH_INITIATOR: 0x%08x\n", v);
    struct Triple {
      const char *format;
      int x, y, z;
    } triples[] = {{"Dim       : X - 0x%08x, Y - 0x%08x, Z - 0x%08x\n", 0xB804, 0xB808, 0xB80C},
                   {"Start     : X - 0x%08x, Y - 0x%08x, Z - 0x%08x\n", 0xB810, 0xB814, 0xB818},
                   {"Restart   : X - 0x%08x, Y - 0x%08x, Z - 0x%08x\n", 0xB86C, 0xB870, 0xB874},
                   {"Num Thread: X - 0x%08x, Y - 0x%08x, Z - 0x%08x\n", 0xB81C, 0xB820, 0xB824}};
    int values[4][3];
    // All twelve values are read before any is printed, so a failed read leaves no partial table
    // of dimensions in the text.
    for (int t = 0; t < 4; ++t)
      if (!Rd(triples[t].x, values[t][0]) || !Rd(triples[t].y, values[t][1]) ||
          !Rd(triples[t].z, values[t][2]))
        return false;
    for (int t = 0; t < 4; ++t)
      out += StrFormat(triples[t].format, values[t][0], values[t][1], values[t][2]);
    int low = 0, high = 0, r1 = 0, r2 = 0, t = 0;
    if (!Rd(0xB830, low) || !Rd(0xB834, high))
      return false;
    out += StrFormat("Program Addr: 0x%016lx\n",
                     (static_cast<unsigned long>(static_cast<uint32_t>(high)) << 32) |
                         static_cast<uint32_t>(low));
    if (!Rd(0xB848, r1) || !Rd(0xB84C, r2))
      return false;
    // The fields are printed as the registers hold them, without scaling to real register or
    // memory amounts.
    out += StrFormat("Program Source: Vgpr - %d, Sgpr - %d, LDS - %d, Sgpr(SPI INIT) - %d\n",
                     r1 & 0x3F, (r1 >> 6) & 0xF, (r2 >> 15) & 0x1FF, (r2 >> 1) & 0x1F);
    if (!Rd(0xB860, t))
      return false;
    // The two scratch fields moved between families: the wave count is 12 bits wide up to
    // CHIPF_ORVIK and 13 bits after it, and the size starts right above. With t = 0x3020 the early
    // layout gives size 3 and 32 waves, the later one size 1 and 4128 waves. An unknown family,
    // being 0, takes the early layout.
    const bool early = chip_family_ <= CHIPF_ORVIK;
    out += StrFormat("Program Source: SCRATCH_EN - %d, Scratch size(256 DWs) per wave - %d, Wave "
                     "Number for Scratch - %d\n",
                     r2 & 1, early ? (t >> 12) & 0x1FFF : (t >> 13) & 0x1FFF,
                     early ? t & 0xFFF : t & 0x1FFF);
    // The mask registers are not evenly spaced, so they are listed. The last four, for SE4 to SE7,
    // are read only on families after CHIPF_ORVIK.
    const int masks[8] = {0xB858, 0xB85C, 0xB864, 0xB868, 0xB888, 0xB88C, 0xB890, 0xB894};
    for (int s = 0; s < (chip_family_ > CHIPF_ORVIK ? 8 : 4); ++s) {
      if (!Rd(masks[s], v))
        return false;
      out += StrFormat("SE%d mask: 0x%04x\n", s, v);
    }
    for (int u = 0; u < 16; ++u) {
      // The sixteen words are 4 bytes apart, from 0xB900 to 0xB93C, and are printed four to a row.
      if (!Rd(0xB900 + 4 * u, v))
        return false;
      out += StrFormat("User Data%d: 0x%08x ", u, v);
      if (u % 4 == 3)
        out += "\n";
    }
  }
  out += "\n";
  return true;
}

// Reads one SPI debug word through an index and data pair. On failure value keeps what it held, so
// callers must test the result before decoding.
bool MecInfo::SpiSelect(int selector, uint32_t &value) {
  int v = 0;
  if (!Wr(0x9104, selector) || !Rd(0x9108, v))
    return false;
  value = static_cast<uint32_t>(v);
  return true;
}

// Expects SpiCheck to have halted the micro-engines, and leaves the index register on engine s;
// SpiCheck restores it after the last engine.
bool MecInfo::SpiSe(int s, std::string &out) {
  if (!Wr(kGrbmGfxIndex, s << 16))
    return false;
  for (int p = 0; p < 4; ++p) {
    // Each pipe adds 0x2000000 to the selector, so pipe 3 starts at 0x8600000E. Offsets 0x10, 0x20
    // and 0x30 from there reach the pipe's other three words. The sum is unsigned because the
    // values do not fit a signed int.
    const int d = static_cast<int>(0x8000000Eu + static_cast<uint32_t>(p) * 0x2000000u);
    uint32_t v = 0;
    if (!SpiSelect(d, v))
      return false;
    out += StrFormat("SE%d Pipe%d:\n", s, p);
    // The empty bit is tested first and wins if both bits are set; with neither set the fifo
    // counts as being processed. The other three-way texts below work the same way.
    out += (v >> 20) & 1 ? "CS Data Fifo: [Empty]\n"
           : (v >> 21) & 1 ? "CS Data Fifo: [Full]\n" : "CS Data Fifo: [Processing]\n";
    out += (v >> 17) & 1 ? "CS Wave Status: [First]"
           : (v >> 16) & 1 ? "CS Wave Status: [Last]" : "CS Wave Status: [NotLastNotFisrt]";
    out += StrFormat(" Remaining Threads:%d\n", (v >> 7) & 0x7F);
    // v is reused for each of the four words, so the bit positions that follow belong to the
    // latest SpiSelect only. Moving a line across a select would decode the wrong word.
    if (!SpiSelect(d + 0x10, v))
      return false;
    out += (v >> 20) & 1 ? "CS Crawler Fifo:[Empty] "
           : (v >> 19) & 1 ? "CS Crawler Fifo:[Full] " : "CS Crawler Fifo:[Processing] ";
    out += StrFormat("Crawler ID(wave done or save wave):cu - %d, simd - %d, wave_id - %d\n",
                     (v >> 14) & 0xF, (v >> 12) & 3, (v >> 8) & 0xF);
    out += StrFormat("Crawler Event ID(valid: %d):%d  ", (v >> 6) & 1, v & 0x3F);
    out += StrFormat("Wave Done Valid:%d  ", (v >> 18) & 1);
    out += Pick(v, 7, "Event Stall:[Stall] ", "Event Stall:[None] ");
    out += StrFormat("Event Count:%d \n", (v >> 21) & 7);
    if (!SpiSelect(d + 0x20, v))
      return false;
    out += StrFormat("CS Wave Control State: %d  ", (v >> 20) & 7);
    out += Pick(v, 16, "CS Resource Alloc:[TRUE] ", "CS Resource Alloc:[FALSE] ");
    out += Pick(v, 14, "CS Wave Alloc Stall:[TRUE]\n", "CS Wave Alloc Stall:[FALSE]\n");
    out += StrFormat("Wave Sended To RA Count:%2d  ", (v >> 7) & 0x3F);
    out += StrFormat("Wave Waiting To SE Count:%2d\n", (v >> 1) & 0x3F);
    if (!SpiSelect(d + 0x30, v))
      return false;
    out += Pick(v, 20, "CS First Dispatch Request:[TRUE]  ", "CS First Dispatch Request:[FALSE]  ");
    out += (v >> 19) & 1 ? "CS Threadgroup Status:[First]  "
           : (v >> 18) & 1 ? "CS Threadgroup Status:[Last]  "
                           : "CS Threadgroup Status:[NotLastNotFirst]  ";
    out += (v >> 17) & 1 ? "CS Data Type:[Threadgroup]\n"
           : (v >> 16) & 1 ? "CS Data Type:[Private]\n" : "";
    out += StrFormat("CS Halt/Discard State: %d  ", (v >> 13) & 7);
    out += StrFormat("CS Data Load State: %d  ", (v >> 10) & 7);
    out += StrFormat("CS Tmp Ring Slots Used: %d\n", v & 0x3FF);
  }
  uint32_t v = 0;
  // The resource allocator words are read once per engine, outside the pipe loop, after all four
  // pipes have been printed.
  if (!SpiSelect(static_cast<int>(0x8000018Eu), v))
    return false;
  out += StrFormat("SE%d RA: ", s);
  out += StrFormat("Allocating CU:%d ", (v >> 19) & 0xF);
  out += StrFormat("SIMD:%d ", (v >> 17) & 3);
  if (!SpiSelect(static_cast<int>(0x800001FEu), v))
    return false;
  out += Pick(v, 0, "Resource Alloc State:ALLOC_ACK\n", "Resource Alloc State:ALLOC_CHECK\n");
  for (int p = 0; p < 4; ++p) {
    // Pipe 0 uses the same selector as the allocation state above, so that word is read a second
    // time and may already have changed. Two pipes share a row.
    if (!SpiSelect(static_cast<int>(0x800001FEu + static_cast<uint32_t>(p) * 0x2000000u), v))
      return false;
    out += StrFormat("Pipe%d Allocating CU:%2d ", p, (v >> 16) & 0xF);
    out += StrFormat("SIMD:%d", (v >> 14) & 3);
    out += p % 2 ? "\n" : "\t";
  }
  return true;
}

bool MecInfo::SpiCheck(std::string &out) {
  out += ">>>>>>>>>> SPI Check(Halt mec1 before check and release after check): <<<<<<<<<<\n";
  int mec_cntl = 0, gfx_index = 0;
  // The order matters: the control word is read before the halting write replaces it, and the
  // engine index before SpiSe changes it. Both saved values are written back at the end.
  if (!Rd(kCpMecCntl, mec_cntl) || !Wr(kCpMecCntl, 0x50000000) || !Rd(kGrbmGfxIndex, gfx_index))
    return false;
  bool ok = true;
  // The first failed engine ends the loop through ok instead of returning, so control still
  // reaches the two restoring writes.
  for (int s = 0; ok && s < se_cnt_; ++s)
    ok = SpiSe(s, out);
  for (int s = 0; ok && s < se_cnt_; ++s) {
    int pg = 0, lb = 0, fuse = 0, user = 0;
    // The engine is selected again because the loop above left the index on the last engine it
    // visited.
    ok = Wr(kGrbmGfxIndex, s << 16) && Rd(0x935C, pg) && Rd(0x9354, lb) && Rd(0x89BC, fuse) &&
         Rd(0x89C0, user);
    // The fuse and user masks are inverted first and then shifted, so a printed 1 is a 0 in the
    // register's upper half: 0x00FF0000 prints as 0xff00. The unsigned casts keep the shift from
    // copying in sign bits.
    if (ok)
      out += StrFormat("SE%d CU MASK: [PG - 0x%x], [LB - 0x%x], [FUSE - 0x%x], [USER - 0X%x]\n", s,
                       pg, lb, ~static_cast<uint32_t>(fuse) >> 16, ~static_cast<uint32_t>(user) >> 16);
  }
  // The micro-engines run again whatever happened above.
  const bool restored = Wr(kGrbmGfxIndex, gfx_index);
  // Both writes are made before their results are combined, so a failed index restore does not
  // skip this one.
  const bool released = Wr(kCpMecCntl, mec_cntl);
  return ok && restored && released;
}

// Visits eight queues on each of seven pipes, 56 in all, and prints bit 0 of each queue's active
// register.
bool MecInfo::CheckMapQueue(std::string &out) {
  out += ">>>>>>>>>> All Queue Mapped Check: <<<<<<<<<<\n";
  for (const auto &mp : kMePipes) {
    out += StrFormat("ME%d pipe%d: ", mp[0], mp[1]);
    for (int q = 0; q < 8; ++q) {
      int v = 0;
      // The select must come before the read, as 0xC91C shows whichever queue is current. ME 2
      // pipe 1 queue 3, for example, is selected with 0x309.
      if (!SelectQueue(mp[0], mp[1], q) || !Rd(0xC91C, v))
        return false;
      out += StrFormat("[%d] ", v & 1);
    }
    out += "\n";
  }
  return true;
}

bool MecInfo::CpfHqdCheck(std::string &out) {
  out += ">>>>>>>>>> CPF HQD Message: <<<<<<<<<<\n";
  int w[3];
  // One select is followed by three reads of the same address, each kept as a separate word, so
  // the number and order of the reads decide which pipe a value is printed for.
  if (!Wr(0x8208, static_cast<int>(0x8000000Cu)) || !Rd(0x820C, w[0]) || !Rd(0x820C, w[1]) ||
      !Rd(0x820C, w[2]))
    return false;
  const uint32_t u[3] = {static_cast<uint32_t>(w[0]), static_cast<uint32_t>(w[1]),
                         static_cast<uint32_t>(w[2])};
  out += StrFormat("CPF ME1 PIPE0 hqd check: 0x%x\n", u[0]);
  out += StrFormat("CPF ME1 PIPE1 hqd check: 0x%x\n", u[0] >> 16);
  out += StrFormat("CPF ME1 PIPE2 hqd check: 0x%x\n", u[1]);
  out += StrFormat("CPF ME1 PIPE3 hqd check: 0x%x\n", u[1] >> 16);
  out += StrFormat("CPF ME2 PIPE0 hqd check: 0x%x\n", u[2]);
  out += StrFormat("CPF ME2 PIPE1 hqd check: 0x%x\n", u[2] >> 16);
  return true;
}

bool MecInfo::CpfFetcherCheck(std::string &out) {
  out += ">>>>>>>>>> CPF Fetcher Status: <<<<<<<<<<\n";
  if (!Wr(0x8208, static_cast<int>(0x80000006u)))
    return false;
  uint32_t w[5];
  // Reads the next word from the data register. Each word is fetched just before the first line
  // that needs it, so lines already complete survive a later failure.
  auto next = [&](int i) {
    int v = 0;
    if (!Rd(0x820C, v))
      return false;
    w[i] = static_cast<uint32_t>(v);
    return true;
  };
  if (!next(0))
    return false;
  out += StrFormat("CPF ME1 PIPE0 Fetcher Status: 0x%x\n", w[0]);
  if (!next(1))
    return false;
  // This 24-bit value straddles two words: its low 8 bits are the top of w[0] and its high 16 bits
  // the bottom of w[1]. With w[0] = 0xAB123456 and w[1] = 0xCDEF the result is 0xCDEFAB.
  out += StrFormat("CPF ME1 PIPE1 Fetcher Status: 0x%x\n", ((w[1] << 8) & 0xFFFFFF) | (w[0] >> 24));
  if (!next(2))
    return false;
  out += StrFormat("CPF ME1 PIPE2 Fetcher Status: 0x%x\n", (w[1] >> 16) | ((w[2] << 8) & 0xFFFFFF));
  out += StrFormat("CPF ME1 PIPE3 Fetcher Status: 0x%x\n", w[2] >> 8);
  if (!next(3))
    return false;
  out += StrFormat("CPF ME2 PIPE0 Fetcher Status: 0x%x\n", w[3]);
  if (!next(4))
    return false;
  out += StrFormat("CPF ME2 PIPE1 Fetcher Status: 0x%x\n", ((w[4] << 8) & 0xFFFFFF) | (w[3] >> 24));
  return true;
}

bool MecInfo::TraversalWRptrCheck(std::string &out) {
  out += ">>>>>>>>>> Traversal Wptr Rptr Check: <<<<<<<<<<\n";
  for (const auto &mp : kMePipes)
    for (int q = 0; q < 8; ++q) {
      out += StrFormat("ME[%d] PIPE[%d] QUEUE[%d]\t", mp[0], mp[1], q);
      int c = 0, rp = 0, wp = 0;
      if (!SelectQueue(mp[0], mp[1], q) || !Rd(0xC958, c) || !Rd(0xC93C, rp) || !Rd(0xC9EC, wp))
        return false;
      // The low six bits of the control word give the ring size as an exponent: 9 shifts by 22 and
      // leaves the mask 0x3FF, that is 1024 positions. The & 31 keeps the shift in range for field
      // values above 31.
      const uint32_t mask = 0xFFFFFFFFu >> ((31 - (c & 0x3F)) & 31);
      // Only the position inside the ring is compared. With mask 0x3FF, 0x1405 and 0x1005 both
      // become 5 and count as equal.
      const uint32_t r = static_cast<uint32_t>(rp) & mask, w = static_cast<uint32_t>(wp) & mask;
      // A queue is also reported when its masked pointers agree but bits 6 and 7 of the control
      // word differ.
      if (r != w || ((c >> 7) & 1) != ((c >> 6) & 1)) {
        int mqd = 0, mqd_hi = 0, active = 0, base = 0, base_hi = 0;
        // These five registers are read only for a reported queue, while it is still the selected
        // one.
        if (!Rd(0xC914, mqd) || !Rd(0xC918, mqd_hi) || !Rd(0xC91C, active) || !Rd(0xC934, base) ||
            !Rd(0xC938, base_hi))
          return false;
        out += "\nplease check this queue Wptr != Rptr\n";
        out += StrFormat("mmCP_HQD_ACTIVE: 0x%08x\n", active & 1);
        out += StrFormat("mmCP_HQD_PQ_RPTR: 0x%08x mmCP_HQD_PQ_WPTR: 0x%08x\n", r, w);
        out += StrFormat("mmCP_MQD_BASE_ADDR: 0x%08x mmCP_MQD_BASE_ADDR_HI: 0x%08x\n",
                         static_cast<uint32_t>(mqd) >> 2, mqd_hi & 0xFFFF);
        out += StrFormat("mmCP_HQD_PQ_BASE: 0x%08x mmCP_HQD_PQ_BASE_HI: 0x%08x\n", base,
                         base_hi & 0xFF);
      } else {
        out += "Wptr = Rptr\n";
      }
    }
  return true;
}

bool MecInfo::CpcParserCheck(std::string &out) {
  out += ">>>>>>>>>> CPC Parser Message: <<<<<<<<<<\n";
  // select_base is the ME number shifted left by two, so OR-ing in the pipe gives the same
  // encoding as SelectQueue with queue 0. Each ME has its own header register.
  struct Parser {
    int me, pipes, select_base, reg;
  } parsers[] = {{1, 4, 4, 0x8238}, {2, 2, 8, 0x823C}};
  for (const Parser &ps : parsers)
    for (int p = 0; p < ps.pipes; ++p) {
      out += StrFormat("ME%d Pipe%d Received Latest Packet Header(Newest->Oldest)\n", ps.me, p);
      if (!Wr(0x8088, ps.select_base | p))
        return false;
      for (int i = 0; i < 8; ++i) {
        int v = 0;
        // The same address is read eight times on purpose; the heading's order, newest to oldest,
        // relies on each read delivering the next header.
        if (!Rd(ps.reg, v))
          return false;
        out += StrFormat("0x%08x\t", v);
        if (i == 3 || i == 7)
          out += "\n";
      }
    }
  return true;
}

SdmaInfo::SdmaInfo(int n, RegManager &reg_mgr) : reg_mgr_(reg_mgr) {
  reg_mgr_.SetDevice(n);
  chip_family_ = reg_mgr_.GetChipFamily(reg_mgr_.GetDeviceId(n));
  // The count must not exceed the nine entries of kSdmaStatus, which SdmaMonitor indexes with it.
  // An unknown family gets two engines.
  sdma_cnt_ = chip_family_ <= CHIPF_PELLAM ? 2 : 9;
}

bool SdmaInfo::SdmaMonitor(std::string &out) {
  out += ">>>>>>>>>>>>>>>>>>>>>>>> SDMA Status: <<<<<<<<<<<<<<<<<<<<<<<<\n";
  for (int e = 0; e < sdma_cnt_; ++e) {
    const int s = kSdmaStatus[e];
    int pointer = 0, status = 0, status1 = 0;
    out += StrFormat("SDMA - %d\n", e);
    if (!reg_mgr_.ReadRegister(s + 0x4C, pointer))
      return false;
    // The upper half of this register is printed as the operation; the same register is sampled
    // again for the pointer list below.
    out += StrFormat("Current OP:%d ", static_cast<uint32_t>(pointer) >> 16);
    if (!reg_mgr_.ReadRegister(s, status))
      return false;
    const uint32_t v = static_cast<uint32_t>(status);
    out += Pick(v, 0, "Status: [IDLE] ", "Status: [BUSY] ");
    out += Pick(v, 9, "Stream: [IB] ", "Stream: [RB] ");
    out += (v >> 2) & 1 ? "RB Status: [EMPTY] " : (v >> 3) & 1 ? "RB Status: [FULL] " : "RB Status: [SOME]\n";
    out += (v >> 4) & 1 ? "RB FIFO: [EMPTY] " : (v >> 5) & 1 ? "RB FIFO: [FULL] " : "RB FIFO: [SOME] ";
    out += (v >> 6) & 1 ? "IB FIFO: [EMPTY] " : (v >> 7) & 1 ? "IB FIFO: [FULL] " : "IB FIFO: [SOME] ";
    out += Pick(v, 21, "SDMA Read Return Stall: [YES]\n", "SDMA Read Return Stall: [NO]\n");
    if (!reg_mgr_.ReadRegister(s + 4, status1))
      return false;
    const uint32_t v1 = static_cast<uint32_t>(status1);
    out += Pick(v1, 10, "CE FIFO Full: [YES] ", "CE FIFO Full: [NO] ");
    out += Pick(v1, 17, "CE Read Stall: [YES] ", "CE Read Stall: [NO] ");
    out += Pick(v1, 18, "CE Write Stall: [YES]\n", "CE Write Stall: [NO]\n");
    out += "Current Mapped Queue: ";
    // Each queue has its own register block 0x180 bytes after the previous one. Queue 0 is named
    // GFX, queue 1 PAGE, and the rest count from RLC0, so queue 9 prints as RLC7.
    for (int q = 0; q < 10; ++q) {
      int db = 0;
      if (!reg_mgr_.ReadRegister(s + 0x1B4 + 0x180 * q, db))
        return false;
      if ((db >> 28) & 1)
        out += q == 0 ? "GFX " : q == 1 ? "PAGE " : StrFormat("RLC%d ", q - 2);
    }
    out += "\nCurrent Run Queue: ";
    // The run state is a second pass over the same blocks, so a queue may be listed as mapped and
    // yet be missing here.
    for (int q = 0; q < 10; ++q) {
      int ctx = 0;
      if (!reg_mgr_.ReadRegister(s + 0x1B0 + 0x180 * q, ctx))
        return false;
      if (ctx & 1)
        out += q == 0 ? "GFX " : q == 1 ? "PAGE" : StrFormat("RLC%d ", q - 2);
    }
    out += "\nPNTR Info:\n";
    // Forty samples of one register are taken back to back, so an engine that is moving shows
    // changing values while a stuck one repeats the same value.
    for (int i = 0; i < 40; ++i) {
      int p = 0;
      if (!reg_mgr_.ReadRegister(s + 0x4C, p))
        return false;
      const uint32_t u = static_cast<uint32_t>(p);
      // The pointer's position and width depend on the family: 0x12340 is shown as 0xd0 up to
      // CHIPF_ORVIK, 0x468 on CHIPF_PELLAM and 0x234 on later ones.
      const uint32_t shown = chip_family_ <= CHIPF_ORVIK   ? (u >> 2) & 0x3FF
                             : chip_family_ == CHIPF_PELLAM ? (u >> 3) & 0xFFF
                                                            : (u >> 4) & 0xFFF;
      out += StrFormat("0x%x ", shown);
      if (i % 10 == 9)
        out += "\n";
    }
  }
  return true;
}
