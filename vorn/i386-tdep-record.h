// What the x86 instruction recorder's general part and its floating-point
// and vector part share: the decoder state of one instruction and the
// steps that read its operands and add its changes to the record.
#pragma once

#include "vorn/i386-tdep.h"

/* Operand-size codes: an operand of code OT covers 1 << OT bytes.  */
enum
{
  OT_BYTE = 0,
  OT_WORD,
  OT_LONG,
  OT_QUAD,
  OT_DQUAD,
};

/* The recorder's own register indices, in the x86 encoding order of the
   general registers; the architecture's record_regmap turns them into
   register numbers.  */
enum record_i386_regnum
{
  X86_RECORD_REAX_REGNUM,
  X86_RECORD_RECX_REGNUM,
  X86_RECORD_REDX_REGNUM,
  X86_RECORD_REBX_REGNUM,
  X86_RECORD_RESP_REGNUM,
  X86_RECORD_REBP_REGNUM,
  X86_RECORD_RESI_REGNUM,
  X86_RECORD_REDI_REGNUM,
  X86_RECORD_R8_REGNUM,
  X86_RECORD_R9_REGNUM,
  X86_RECORD_R10_REGNUM,
  X86_RECORD_R11_REGNUM,
  X86_RECORD_R12_REGNUM,
  X86_RECORD_R13_REGNUM,
  X86_RECORD_R14_REGNUM,
  X86_RECORD_R15_REGNUM,
  X86_RECORD_REIP_REGNUM,
  X86_RECORD_EFLAGS_REGNUM,
  X86_RECORD_CS_REGNUM,
  X86_RECORD_SS_REGNUM,
  X86_RECORD_DS_REGNUM,
  X86_RECORD_ES_REGNUM,
  X86_RECORD_FS_REGNUM,
  X86_RECORD_GS_REGNUM,
};

/* Prefixes seen before the opcode.  */
enum
{
  I386_PREFIX_REPZ = 0x01,
  I386_PREFIX_REPNZ = 0x02,
  I386_PREFIX_LOCK = 0x04,
  I386_PREFIX_DATA = 0x08,
  I386_PREFIX_ADDR = 0x10,
};

/* The state of decoding one instruction.  */
struct i386_record_s
{
  struct vornarch *vornarch;
  struct regcache *regcache;
  /* The instruction's first byte, and the next byte to decode.  */
  CORE_ADDR orig_addr;
  CORE_ADDR addr;
  /* Address and operand size: 0 16-bit, 1 32-bit, 2 64-bit (on a 64-bit
     target an aflag of 0 stands for 32-bit addresses).  */
  int aflag;
  int dflag;
  /* The segment-override register index, -1 when none.  */
  int override;
  uint8_t modrm;
  uint8_t mod, reg, rm;
  int ot;
  /* REX.X and REX.B as 0 or 8.  */
  uint8_t rex_x;
  uint8_t rex_b;
  /* Bytes of immediate after the displacement, which a RIP-relative
     address is counted from.  */
  int rip_offset;
  /* Bytes added to an esp-based address: a pop to memory addresses the
     stack after the pop.  */
  int popl_esp_hack;
  const int *regmap;

  /* REX.W (-1 when no REX), REX.R as 0 or 8, whether any REX was seen,
     and the I386_PREFIX_ bits.  */
  int rex_w;
  uint8_t rex_r;
  bool rex_seen;
  unsigned prefixes;
};

/* Whether the instruction is decoded for a 64-bit target.  */
static inline bool
i386_record_is64 (const i386_record_s *ir)
{
  return ir->regmap[X86_RECORD_R8_REGNUM] != 0;
}

/* Add the register of recorder index INDEX.  */
extern void i386_record_reg (i386_record_s *ir, int index);

/* Read one instruction byte at ADDR into *BYTE and advance; -1 when it
   cannot be read.  */
extern int i386_record_read_byte (i386_record_s *ir, uint8_t *byte);

extern int i386_record_modrm (i386_record_s *ir);
extern int i386_record_lea_modrm_addr (i386_record_s *ir, uint64_t *addr);
extern int i386_record_lea_modrm (i386_record_s *ir);

/* The base of the segment the instruction overrides to into *BASE: 0
   without an override, fs and gs from their base registers, or where the
   architecture has none from the descriptor their selector names.  False
   when it cannot be known.  */
extern bool i386_record_segment_base (i386_record_s *ir, uint64_t *base);

/* Reads into *BASE the base of the descriptor that SELECTOR names for
   the thread of REGCACHE; false when it cannot.  Set by the native layer
   of 32-bit programs, whose descriptions have no segment-base registers;
   null where nothing can read descriptors.  */
extern bool (*i386_record_selector_base) (struct regcache *regcache,
					  unsigned selector, uint64_t *base);

/* Add LEN bytes at offset ADDR of the instruction's segment.  A change
   in a segment whose base cannot be known is asked about, or left out.
   -1 on failure.  */
extern int i386_record_mem (i386_record_s *ir, uint64_t addr, int len);

/* Refuse the instruction whose decoded opcode value is OPCODE.  -1.  */
extern int i386_record_no_support (i386_record_s *ir, uint64_t opcode);

/* The x87 registers that selector SELECTOR names (0xfffd the stack and
   control registers, 0xfffe the control registers, 0xffff the stack and
   control registers twice, or one register with the control ones).  */
extern int i386_record_floats (struct vornarch *vornarch, i386_record_s *ir,
			       uint32_t selector);

/* The x87 escape OPCODE (0xd8-0xdf), its ModRM still to be read.  */
extern int i386_record_x87 (i386_record_s *ir, uint32_t opcode);

/* The MMX, 3DNow! and SSE two-byte OPCODE (0x0fxx), its mandatory
   prefixes in IR.  */
extern int i386_record_sse (i386_record_s *ir, uint32_t opcode);

/* The AVX instruction whose VEX prefix begins with FIRST (0xc4 or 0xc5),
   the rest of the prefix still to be read.  */
extern int i386_record_vex (i386_record_s *ir, uint8_t first);
