// The simulated device's instruction set: 4- and 8-byte instructions of
// little-endian words, the opcode in the top byte of the first word, then
// a destination and two source fields; the second word of a long
// instruction is a 32-bit immediate.  Source fields name s0-s15 (0x00 to
// 0x0f), v0-v7 (0x20 to 0x27) or the lane's own number (0x30).  The
// fixture generator under tests/programs encodes the same instructions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform::dbgapi::isa {

enum Opcode : uint8_t {
  kDsWrite = 0xAD,        // ds_write_b32 vB, vD: local[v[b]] = v[d]
  kBreakpoint = 0xAF,     // s_brkpt
  kCbranchExecz = 0xA1,   // s_cbranch_execz simm16
  kSload = 0xA3,          // s_load_b64 sD, sA, imm: s[d] = global64[s[a] + imm]
  kVlshl = 0xA4,          // v_lshl_b32 vD, A, imm
  kEndpgm = 0xB0,         // s_endpgm
  kSmovImm = 0xB1,        // s_mov_b64 sD, imm
  kVmovImm = 0xB2,        // v_mov_b32 vD, imm
  kVmov = 0xB3,           // v_mov_b32 vD, A
  kVadd = 0xB4,           // v_add_u32 vD, A, B
  kVaddImm = 0xB5,        // v_add_u32 vD, A, imm
  kVcmpLt = 0xB6,         // v_cmp_lt_u32 exec, A, imm: exec &= A < imm
  kSsaveExec = 0xB7,      // s_mov_b64 sD, exec
  kSrestoreExec = 0xB8,   // s_mov_b64 exec, sA
  kGlobalLoad = 0xB9,     // global_load_dword vD, vB, sA: v[d] = global[s[a] + v[b]]
  kGlobalStore = 0xBA,    // global_store_dword vB, vD, sA: global[s[a] + v[b]] = v[d]
  kScratchLoad = 0xBB,    // scratch_load_dword vD, vB, imm: private_lane[v[b] + imm]
  kScratchStore = 0xBC,   // scratch_store_dword vB, vD, imm
  kDsRead = 0xBD,         // ds_read_b32 vD, vB: v[d] = local[v[b]]
  kTrap = 0xBE,           // s_trap imm16
  kBranch = 0xBF,         // s_branch simm16: next + 4 * simm16
};

constexpr uint8_t kOperandLaneId = 0x30;
constexpr uint32_t kBreakpointWord = uint32_t{kBreakpoint} << 24;

struct Instruction {
  uint8_t op = 0, d = 0, a = 0, b = 0;
  uint32_t imm = 0;
  uint32_t size = 0;
};

// The length of the instruction whose first word is WORD, 0 for an
// opcode the device does not know.
uint32_t Length(uint32_t word);

// Decodes the instruction at BYTES, AVAILABLE of them readable; false for
// an unknown opcode, a bad operand or too few bytes.
bool Decode(const uint8_t *bytes, size_t available, Instruction *insn);

// The target of a branch at ADDRESS.
uint64_t BranchTarget(const Instruction &insn, uint64_t address);
bool IsBranch(const Instruction &insn);

// The text of INSN at ADDRESS; branch targets through SYMBOLIZE.
std::string Text(const Instruction &insn, uint64_t address,
                 const std::function<std::string(uint64_t)> &symbolize);

}  // namespace platform::dbgapi::isa
