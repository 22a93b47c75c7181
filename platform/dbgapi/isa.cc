// The simulated device's instruction decoder and its texts.
#include "platform/dbgapi/isa.h"

#include <cstdio>
#include <cstring>

namespace platform::dbgapi::isa {

namespace {

bool IsSreg(uint8_t r) { return r < 16; }
bool IsVreg(uint8_t r) { return r >= 0x20 && r < 0x28; }
bool IsSource(uint8_t r) { return IsSreg(r) || IsVreg(r) || r == kOperandLaneId; }

std::string Reg(uint8_t r) {
  char text[16];
  if (IsSreg(r))
    snprintf(text, sizeof text, "s%u", r);
  else if (IsVreg(r))
    snprintf(text, sizeof text, "v%u", r - 0x20u);
  else
    snprintf(text, sizeof text, "lane_id");
  return text;
}

std::string Hex(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "0x%x", value);
  return text;
}

}  // namespace

uint32_t Length(uint32_t word) {
  switch (word >> 24) {
    case kEndpgm: case kVmov: case kVadd: case kSsaveExec: case kSrestoreExec:
    case kGlobalLoad: case kGlobalStore: case kDsRead: case kDsWrite: case kTrap:
    case kBranch: case kCbranchExecz: case kBreakpoint:
      return 4;
    case kSmovImm: case kVmovImm: case kVaddImm: case kVcmpLt: case kScratchLoad:
    case kScratchStore: case kSload: case kVlshl:
      return 8;
  }
  return 0;
}

bool Decode(const uint8_t *bytes, size_t available, Instruction *insn) {
  if (available < 4)
    return false;
  uint32_t word;
  memcpy(&word, bytes, 4);
  Instruction i;
  i.op = static_cast<uint8_t>(word >> 24);
  i.d = static_cast<uint8_t>(word >> 16);
  i.a = static_cast<uint8_t>(word >> 8);
  i.b = static_cast<uint8_t>(word);
  i.size = Length(word);
  if (i.size == 0 || available < i.size)
    return false;
  if (i.size == 8)
    memcpy(&i.imm, bytes + 4, 4);
  else
    i.imm = word & 0xFFFF;
  bool ok = true;
  switch (i.op) {
    case kSmovImm: ok = IsSreg(i.d); break;
    case kVmovImm: ok = IsVreg(i.d); break;
    case kVmov: case kVaddImm: case kVlshl: ok = IsVreg(i.d) && IsSource(i.a); break;
    case kVadd: ok = IsVreg(i.d) && IsSource(i.a) && IsSource(i.b); break;
    case kVcmpLt: ok = IsSource(i.a); break;
    case kSsaveExec: ok = IsSreg(i.d); break;
    case kSrestoreExec: ok = IsSreg(i.a); break;
    case kSload: ok = IsSreg(i.d) && IsSreg(i.a); break;
    case kGlobalLoad: case kGlobalStore: ok = IsVreg(i.d) && IsVreg(i.b) && IsSreg(i.a); break;
    case kScratchLoad: case kScratchStore: case kDsRead: case kDsWrite:
      ok = IsVreg(i.d) && IsVreg(i.b);
      break;
    default: break;
  }
  if (!ok)
    return false;
  *insn = i;
  return true;
}

bool IsBranch(const Instruction &insn) { return insn.op == kBranch || insn.op == kCbranchExecz; }

uint64_t BranchTarget(const Instruction &insn, uint64_t address) {
  const int16_t offset = static_cast<int16_t>(insn.imm & 0xFFFF);
  return address + 4 + 4 * static_cast<int64_t>(offset);
}

std::string Text(const Instruction &i, uint64_t address,
                 const std::function<std::string(uint64_t)> &symbolize) {
  switch (i.op) {
    case kEndpgm: return "s_endpgm";
    case kBreakpoint: return "s_brkpt";
    case kSmovImm: return "s_mov_b64 " + Reg(i.d) + ", " + Hex(i.imm);
    case kVmovImm: return "v_mov_b32 " + Reg(i.d) + ", " + Hex(i.imm);
    case kVmov: return "v_mov_b32 " + Reg(i.d) + ", " + Reg(i.a);
    case kVadd: return "v_add_u32 " + Reg(i.d) + ", " + Reg(i.a) + ", " + Reg(i.b);
    case kVaddImm: return "v_add_u32 " + Reg(i.d) + ", " + Reg(i.a) + ", " + Hex(i.imm);
    case kVlshl: return "v_lshl_b32 " + Reg(i.d) + ", " + Reg(i.a) + ", " + Hex(i.imm);
    case kVcmpLt: return "v_cmp_lt_u32 exec, " + Reg(i.a) + ", " + Hex(i.imm);
    case kSsaveExec: return "s_mov_b64 " + Reg(i.d) + ", exec";
    case kSrestoreExec: return "s_mov_b64 exec, " + Reg(i.a);
    case kSload: return "s_load_b64 " + Reg(i.d) + ", " + Reg(i.a) + ", " + Hex(i.imm);
    case kGlobalLoad: return "global_load_dword " + Reg(i.d) + ", " + Reg(i.b) + ", " + Reg(i.a);
    case kGlobalStore: return "global_store_dword " + Reg(i.b) + ", " + Reg(i.d) + ", " + Reg(i.a);
    case kScratchLoad: return "scratch_load_dword " + Reg(i.d) + ", " + Reg(i.b) + ", off:" + Hex(i.imm);
    case kScratchStore: return "scratch_store_dword " + Reg(i.b) + ", " + Reg(i.d) + ", off:" + Hex(i.imm);
    case kDsRead: return "ds_read_b32 " + Reg(i.d) + ", " + Reg(i.b);
    case kDsWrite: return "ds_write_b32 " + Reg(i.b) + ", " + Reg(i.d);
    case kTrap: return "s_trap " + Hex(i.imm);
    case kBranch:
    case kCbranchExecz: {
      const uint64_t target = BranchTarget(i, address);
      std::string where = symbolize ? symbolize(target) : std::string();
      if (where.empty()) {
        char text[32];
        snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(target));
        where = text;
      }
      return std::string(i.op == kBranch ? "s_branch " : "s_cbranch_execz ") + where;
    }
  }
  return "";
}

}  // namespace platform::dbgapi::isa
