// The x86 instruction recorder: decodes the instruction about to execute
// and adds to the full record every register and memory range it may
// change, so that execution can later be replayed backwards.

#include "vorn/defs.h"
#include "vorn/i386-tdep-record.h"

#include "vorn/record-full.h"
#include "vorn/record.h"
#include "vorn/regcache.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"

/* Registers and instruction bytes.  */

static ULONGEST
record_read_reg (i386_record_s *ir, int index)
{
  ULONGEST value = 0;
  // INDEX is one of the recorder's own X86_RECORD numbers. The regmap turns it into the number
  // this target's regcache uses, so the decoder can work with plain hardware indices whatever the
  // target's register layout is.
  regcache_raw_read_unsigned (ir->regcache, ir->regmap[index], &value);
  return value;
}

// INDEX goes through the same regmap as record_read_reg. Registers outside the X86_RECORD
// numbering, such as the xmm ones in record_group15, must go to record_full_arch_list_add_reg
// directly with their own numbers.
void
i386_record_reg (i386_record_s *ir, int index)
{
  record_full_arch_list_add_reg (ir->regcache, ir->regmap[index]);
}

/* A general register named by INDEX (0-15) for an operand of size OT.
   AH, CH, DH and BH are parts of eax .. ebx wherever no REX prefix makes
   indices 4-7 the low bytes of esp .. edi.  */
static void
record_gpr (i386_record_s *ir, int index, int ot)
{
  // Index 6 at byte size is DH, and 6 & 3 gives 2, which is edx. With a REX prefix in 64-bit code
  // the same 6 is the low byte of esi and stays 6. Indices 8-15 already carry a REX bit and are
  // left alone.
  if (ot == OT_BYTE && index >= 4 && index < 8
      && !(i386_record_is64 (ir) && ir->rex_seen))
    index &= 3;
  i386_record_reg (ir, index);
}

// The field ir->addr is the decoding cursor. It moves on after a successful read, so opcode,
// ModRM, SIB, displacement and immediate bytes must be read in the order they stand in memory.
// RIP-relative addresses are also worked out from it.
int
i386_record_read_byte (i386_record_s *ir, uint8_t *byte)
{
  if (record_read_memory (ir->vornarch, ir->addr, byte, 1) != 0)
    return -1;
  ir->addr++;
  return 0;
}

/* Read a little-endian immediate of LEN bytes.  */
static int
record_read_imm (i386_record_s *ir, int len, uint64_t *value)
{
  // The buffer bounds LEN at 8, the widest immediate or address offset asked for here.
  vorn_byte buf[8];
  if (record_read_memory (ir->vornarch, ir->addr, buf, len) != 0)
    return -1;
  ir->addr += len;
  *value = 0;
  // Going from the last byte down puts the first byte lowest: bytes 34 12 give 0x1234. The result
  // is zero-extended, so a caller that needs a signed displacement has to cast it down and
  // sign-extend it.
  for (int i = len - 1; i >= 0; i--)
    *value = (*value << 8) | buf[i];
  return 0;
}

// The result is -1 whatever the opcode, so a decoder can return this call directly. The address
// shown is the start of the instruction, because ir->addr has already moved past its prefixes and
// opcode.
int
i386_record_no_support (i386_record_s *ir, uint64_t opcode)
{
  vorn_printf (vorn_stderr,
	       _("Process record does not support instruction 0x%02llx "
		 "at address %s.\n"),
	       (unsigned long long) opcode,
	       paddress (ir->vornarch, ir->orig_addr));
  return -1;
}

/* A refusal announced by its own MESSAGE first.  */
static int
record_refuse (i386_record_s *ir, const char *message, uint64_t opcode)
{
  // Two messages come out, the specific one and then the general one with the opcode and address.
  vorn_puts (message, vorn_stderr);
  return i386_record_no_support (ir, opcode);
}

/* Operands.  */

int
i386_record_modrm (i386_record_s *ir)
{
  // A ModRM byte of 0x45 splits into mod 1, reg 0 and rm 5. The reg and rm fields stay three bits
  // wide here. Whoever uses them as register numbers must OR in rex_r or rex_b, while
  // opcode-extension groups need the bare reg value.
  if (i386_record_read_byte (ir, &ir->modrm) != 0)
    return -1;
  ir->mod = (ir->modrm >> 6) & 3;
  ir->reg = (ir->modrm >> 3) & 7;
  ir->rm = ir->modrm & 7;
  return 0;
}

/* Truncate an address to the width the address size gives.  */
static uint64_t
record_address_width (i386_record_s *ir, uint64_t addr)
{
  // An aflag of 2 means 64-bit addresses. An aflag of 0 means 16 bits in 32-bit code but 32 bits
  // in 64-bit code, which has no 16-bit addressing, and so it falls through to the last mask
  // there.
  if (ir->aflag == 2)
    return addr;
  if (ir->aflag == 0 && !i386_record_is64 (ir))
    return addr & 0xffff;
  return addr & 0xffffffff;
}

// Works out the offset a memory operand names, without its segment base, which i386_record_mem
// adds later. The ModRM byte must have been read, mod must not be 3, and rip_offset and
// popl_esp_hack must be set beforehand if they apply. The call consumes the SIB and displacement
// bytes, so it can be made once per instruction; a second call would decode the bytes that follow.
int
i386_record_lea_modrm_addr (i386_record_s *ir, uint64_t *addr)
{
  bool is64 = i386_record_is64 (ir);
  uint8_t byte;
  uint64_t imm;

  *addr = 0;
  // In 64-bit code an aflag of 0 still uses the 32-bit ModRM forms, so the mode is tested along
  // with the address size.
  if (ir->aflag != 0 || is64)
    {
      bool havesib = false;
      int scale = 0, index = 0, base;

      // The test comes before rex_b is merged in, because an rm of 4 announces a SIB byte even
      // when REX.B would turn it into r12.
      if (ir->rm == 4)
	{
	  havesib = true;
	  if (i386_record_read_byte (ir, &byte) != 0)
	    return -1;
	  // A SIB byte of 0x88 gives scale 2, index 1 and base 0, that is eax + ecx * 4. The scale is
	  // kept as a shift count.
	  scale = (byte >> 6) & 3;
	  index = ((byte >> 3) & 7) | ir->rex_x;
	  base = byte & 7;
	}
      else
	base = ir->rm;
      base |= ir->rex_b;

      bool nobase = false;
      switch (ir->mod)
	{
	case 0:
	  // The REX bit is masked off because r13 shares the encoding of ebp: with mod 0 either one
	  // means a 32-bit displacement and no base register.
	  if ((base & 7) == 5)
	    {
	      nobase = true;
	      if (record_read_imm (ir, 4, &imm) != 0)
		return -1;
	      *addr = (uint64_t) (int64_t) (int32_t) imm;
	      // A RIP-relative displacement counts from the end of the instruction. By now ir->addr is
	      // past the displacement, and rip_offset stands for the immediate bytes still to come.
	      // For c7 05 with a 4-byte displacement and a 4-byte immediate at 0x1000, that is 0x1006
	      // + 4 = 0x100a. This is why callers set rip_offset before asking for the address.
	      if (is64 && !havesib)
		*addr += ir->addr + ir->rip_offset;
	    }
	  break;
	case 1:
	  if (i386_record_read_byte (ir, &byte) != 0)
	    return -1;
	  *addr = (uint64_t) (int64_t) (int8_t) byte;
	  break;
	case 2:
	  if (record_read_imm (ir, 4, &imm) != 0)
	    return -1;
	  *addr = (uint64_t) (int64_t) (int32_t) imm;
	  break;
	}

      uint64_t sum;
      if (!nobase)
	{
	  // A pop with a memory destination computes its address after esp has gone up, while the
	  // register read here still holds the old value. The adjustment is zero for other
	  // instructions. With REX.B the base is 12, not 4, so r12 does not get it.
	  if (base == 4)
	    *addr += ir->popl_esp_hack;
	  // Below 64-bit address size the sum wraps at 32 bits: a base of 0xfffffffc plus a
	  // displacement of 8 gives 4.
	  sum = *addr + record_read_reg (ir, base);
	  *addr = ir->aflag == 2 ? sum : sum & 0xffffffff;
	}
      if (havesib && (index != 4 || scale != 0))
	{
	  sum = *addr + (record_read_reg (ir, index) << scale);
	  *addr = ir->aflag == 2 ? sum : sum & 0xffffffff;
	}
      // A bare displacement passes through neither sum above, so its sign-extended upper half has
      // to be cut off here for 32-bit addressing in 64-bit code.
      if (ir->aflag == 0)
	*addr &= 0xffffffff;
      return 0;
    }

  /* The 16-bit forms.  */
  switch (ir->mod)
    {
    case 0:
      // With mod 0, rm 6 would be plain bp; the encoding is given to a 16-bit absolute address
      // instead, so no register is added.
      if (ir->rm == 6)
	{
	  if (record_read_imm (ir, 2, &imm) != 0)
	    return -1;
	  *addr = imm & 0xffff;
	  return 0;
	}
      break;
    case 1:
      if (i386_record_read_byte (ir, &byte) != 0)
	return -1;
      *addr = (uint64_t) (int64_t) (int8_t) byte;
      break;
    case 2:
      if (record_read_imm (ir, 2, &imm) != 0)
	return -1;
      *addr = imm;
      break;
    }

  // Both tables are indexed by rm. For example rm 2 is bp + si, while rm 4 to 7 use a single
  // register, which the -1 entries of the second table mark. The final mask makes the sum wrap
  // within 64 KB and drops the upper halves of the registers read.
  static const int first[8] = {
    X86_RECORD_REBX_REGNUM, X86_RECORD_REBX_REGNUM, X86_RECORD_REBP_REGNUM,
    X86_RECORD_REBP_REGNUM, X86_RECORD_RESI_REGNUM, X86_RECORD_REDI_REGNUM,
    X86_RECORD_REBP_REGNUM, X86_RECORD_REBX_REGNUM,
  };
  static const int second[8] = {
    X86_RECORD_RESI_REGNUM, X86_RECORD_REDI_REGNUM, X86_RECORD_RESI_REGNUM,
    X86_RECORD_REDI_REGNUM, -1, -1, -1, -1,
  };
  *addr += record_read_reg (ir, first[ir->rm]);
  if (second[ir->rm] >= 0)
    *addr += record_read_reg (ir, second[ir->rm]);
  *addr &= 0xffff;
  return 0;
}

/* A memory change whose segment base cannot be read: ask whether to
   stop when the user wants to be asked, else go on without it.  */
static int
record_unknown_segment (i386_record_s *ir)
{
  // Gives -1, which ends the recording of this instruction, when the query is enabled and answered
  // with yes. Otherwise it gives 0 and the caller carries on with its register entries, the memory
  // range being left out of the record.
  if (record_full_memory_query
      && yquery (_("Process record ignores the memory change of instruction "
		   "at address %s\nbecause it can't get the value of the "
		   "segment register.\nDo you want to stop the program?"),
		 paddress (ir->vornarch, ir->orig_addr)))
    return -1;
  return 0;
}

// Looks up the base of the descriptor that SELECTOR names, storing it in BASE and returning true
// on success. While the pointer is null, fs and gs accesses on a target without base registers
// count as having an unknown base.
bool (*i386_record_selector_base) (struct regcache *regcache,
				   unsigned selector, uint64_t *base);

// Gives true with a base of 0 when there is no segment prefix. A false result means the base is
// unknown, which callers hand to record_unknown_segment instead of recording at a wrong address.
// Of the segment prefixes, fs and gs are the ones whose base is looked up.
bool
i386_record_segment_base (i386_record_s *ir, uint64_t *base)
{
  *base = 0;
  if (ir->override < 0)
    return true;
  if (ir->override != X86_RECORD_FS_REGNUM
      && ir->override != X86_RECORD_GS_REGNUM)
    return false;

  i386_vornarch_tdep *tdep = i386_tdep (ir->vornarch);
  if (tdep->fsbase_regnum < 0)
    {
      /* Without the base registers the base is that of the descriptor
	 the selector names, as in 32-bit code, where a thread's pointer
	 is a descriptor of its own.  */
      if (i386_record_selector_base == nullptr)
	return false;
      return i386_record_selector_base (ir->regcache,
					record_read_reg (ir, ir->override),
					base);
    }
  // The gs base register is taken to be numbered directly after the fs one, so the target
  // description has to keep the two together.
  int regnum = tdep->fsbase_regnum
	       + (ir->override == X86_RECORD_GS_REGNUM ? 1 : 0);
  ULONGEST value = 0;
  // A base register that exists but has no valid value is treated as an unknown base, not as 0.
  if (regcache_raw_read_unsigned (ir->regcache, regnum, &value) != REG_VALID)
    return false;
  *base = value;
  return true;
}

// The common path for a memory change at a segment-relative address. It returns 0 both when the
// range was added and when the base was unknown but recording may go on, so a 0 does not prove
// that an entry was made.
int
i386_record_mem (i386_record_s *ir, uint64_t addr, int len)
{
  uint64_t base;
  if (!i386_record_segment_base (ir, &base))
    return record_unknown_segment (ir);
  addr += base;
  // Outside 64-bit code the linear address wraps at 4 GB. Thread data at gs:-16 with a base of
  // 0xb7c00000 relies on this: 0xfffffff0 + 0xb7c00000 is cut to 0xb7bffff0.
  if (!i386_record_is64 (ir))
    addr &= 0xffffffff;
  if (record_full_arch_list_add_mem (addr, len) != 0)
    return -1;
  return 0;
}

// Needs ir->ot set to the size of the store, because the length is 1 << ot: OT_BYTE gives 1 byte,
// OT_LONG 4 and OT_DQUAD 16.
int
i386_record_lea_modrm (i386_record_s *ir)
{
  uint64_t addr;
  if (i386_record_lea_modrm_addr (ir, &addr) != 0)
    return -1;
  return i386_record_mem (ir, addr, 1 << ir->ot);
}

/* The r/m operand: the register in register form, else the memory at
   the operand size.  */
static int
record_e (i386_record_s *ir)
{
  // The register form goes through record_gpr so that a byte operand such as AH ends up as eax.
  // The memory form reads the rest of the operand bytes, so rip_offset must already be set when an
  // immediate follows.
  if (ir->mod == 3)
    {
      record_gpr (ir, ir->rm | ir->rex_b, ir->ot);
      return 0;
    }
  return i386_record_lea_modrm (ir);
}

/* The register operand.  */
static void
record_g (i386_record_s *ir)
{
  record_gpr (ir, ir->reg | ir->rex_r, ir->ot);
}

// Records a store of SIZE bytes just below the current stack pointer, plus the stack pointer
// itself. The instruction has not run yet, so the register still holds the old top: with esp at
// 0x1000 and a size of 4 the range starts at 0xffc.
static int
i386_record_push (i386_record_s *ir, int size)
{
  i386_record_reg (ir, X86_RECORD_RESP_REGNUM);
  ULONGEST sp = record_read_reg (ir, X86_RECORD_RESP_REGNUM);
  if (record_full_arch_list_add_mem ((CORE_ADDR) sp - size, size) != 0)
    return -1;
  return 0;
}

/* Bytes a push, call, enter or pushf moves the stack by.  */
static int
record_stack_operand_size (i386_record_s *ir)
{
  // In 64-bit code the stack operand is 8 bytes without needing REX.W, and a data-size prefix
  // makes it 2; a 4-byte push does not exist there. Elsewhere dflag 0 gives 2 and dflag 1 gives 4.
  if (i386_record_is64 (ir))
    return (ir->prefixes & I386_PREFIX_DATA) ? 2 : 8;
  return 1 << (ir->dflag + 1);
}

/* The size of an immediate of operand size OT that follows the ModRM
   bytes, for RIP-relative addresses.  */
static int
record_imm_size (int ot)
{
  // A quadword operation carries a 4-byte immediate that the processor sign-extends, so the size
  // stops growing at 4.
  return ot < OT_QUAD ? 1 << ot : 4;
}

/* The string rule: one element at es:edi per step, then the registers a
   string instruction moves.  */
static int
record_string (i386_record_s *ir, uint32_t opcode)
{
  // Either repeat prefix counts, since for these instructions both simply mean repeat.
  bool rep = (ir->prefixes & (I386_PREFIX_REPZ | I386_PREFIX_REPNZ)) != 0;
  // The counter is as wide as the address size. With 32-bit addressing in 64-bit code, an rcx of
  // 0x100000000 is a count of 0, and the early return below then leaves just the instruction
  // pointer to be recorded.
  ULONGEST count = record_address_width (ir, record_read_reg
					 (ir, X86_RECORD_RECX_REGNUM));

  /* A repeated instruction with a zero count does nothing; one without a
     repeat prefix runs once whatever ecx holds.  */
  if (rep && count == 0)
    return 0;

  ULONGEST di = record_address_width (ir, record_read_reg
				      (ir, X86_RECORD_REDI_REGNUM));
  ULONGEST es = record_read_reg (ir, X86_RECORD_ES_REGNUM);
  ULONGEST ds = record_read_reg (ir, X86_RECORD_DS_REGNUM);
  // No base is looked up for es. When es and ds hold the same selector, edi is used as the address
  // as it stands; when they differ, the base counts as unknown. If recording goes on after that,
  // the register entries below are still made.
  if (ir->aflag != 0 && es != ds)
    {
      if (record_unknown_segment (ir) != 0)
	return -1;
    }
  else if (record_full_arch_list_add_mem (di, 1 << ir->ot) != 0)
    return -1;

  // The counter changes only under a repeat prefix.
  if (rep)
    i386_record_reg (ir, X86_RECORD_RECX_REGNUM);
  // Only movs reads from ds:esi. The other two kinds handled here, ins and stos, leave esi as it
  // is.
  if (opcode == 0xa4 || opcode == 0xa5)
    i386_record_reg (ir, X86_RECORD_RESI_REGNUM);
  i386_record_reg (ir, X86_RECORD_REDI_REGNUM);
  i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
  return 0;
}

/* The registers a string instruction that writes no memory moves.  */
static void
record_string_regs (i386_record_s *ir, bool eax, bool esi, bool edi)
{
  // The flags say which registers the instruction moves, beside the counter under a repeat prefix.
  // No check for a zero count is made here: recording a register that then stays the same costs an
  // entry but restores the same value.
  if (eax)
    i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
  if (edi)
    i386_record_reg (ir, X86_RECORD_REDI_REGNUM);
  if (esi)
    i386_record_reg (ir, X86_RECORD_RESI_REGNUM);
  if (ir->prefixes & (I386_PREFIX_REPZ | I386_PREFIX_REPNZ))
    i386_record_reg (ir, X86_RECORD_RECX_REGNUM);
  i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
}

/* The eight general registers of indices 0-7.  */
static void
record_eight_regs (i386_record_s *ir)
{
  // Relies on the X86_RECORD numbers from eax to edi being consecutive and in hardware order, as
  // does every place that uses opcode & 7 as a register index.
  for (int i = X86_RECORD_REAX_REGNUM; i <= X86_RECORD_REDI_REGNUM; i++)
    i386_record_reg (ir, i);
}

/* A memory store at a descriptor-table address: LIMIT bytes then the
   base (8 bytes on a 64-bit target, else 4).  */
static int
record_descriptor_table_store (i386_record_s *ir)
{
  uint64_t addr;
  if (i386_record_lea_modrm_addr (ir, &addr) != 0)
    return -1;
  // The store is 10 bytes on a 64-bit target and 6 elsewhere. The operand size plays no part, so
  // ir->ot is not used.
  return i386_record_mem (ir, addr, 2 + (i386_record_is64 (ir) ? 8 : 4));
}

/* Group 7 (0f 01).  */
static int
record_group7 (i386_record_s *ir)
{
  bool is64 = i386_record_is64 (ir);
  // The value shown in a refusal joins the opcode and the ModRM byte, as in 0x0f01c2 for a ModRM
  // byte of c2.
  uint64_t value = (0x0f01 << 8) | ir->modrm;

  // In register form rm selects the instruction along with reg. Each case of this switch returns,
  // so the second switch sees memory forms alone and the same reg values can mean something else
  // there.
  if (ir->mod == 3)
    switch (ir->reg)
      {
      case 1:
	if (ir->rm == 0)
	  return 0;
	if (ir->rm == 1)
	  {
	    i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
	    return 0;
	  }
	return i386_record_no_support (ir, value);
      case 2:
	if (ir->rm == 0)
	  {
	    i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
	    i386_record_reg (ir, X86_RECORD_REDX_REGNUM);
	    return 0;
	  }
	if (ir->rm == 1)
	  return 0;
	return i386_record_no_support (ir, value);
      case 4:
	i386_record_reg (ir, ir->rm | ir->rex_b);
	i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
	return 0;
      case 6:
	i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
	return 0;
      case 7:
	// This is swapgs, which exists in 64-bit code only.
	if (ir->rm == 0 && is64)
	  {
	    i386_record_reg (ir, X86_RECORD_GS_REGNUM);
	    return 0;
	  }
	return i386_record_no_support (ir, value);
      default:
	return i386_record_no_support (ir, value);
      }

  switch (ir->reg)
    {
    case 0:
    case 1:
      return record_descriptor_table_store (ir);
    case 2:
    case 3:
      return 0;
    case 4:
      // The machine status word is stored as 16 bits whatever the operand size is.
      ir->ot = OT_WORD;
      if (i386_record_lea_modrm (ir) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    case 6:
    case 7:
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    default:
      return i386_record_no_support (ir, value);
    }
}

/* bts, btr and btc with a register bit offset and a memory operand: the
   operand and the operand-sized word that holds the addressed bit, which
   a bit offset beyond the operand moves by whole words.  */
static int
record_bit_string_store (i386_record_s *ir)
{
  // The segment is checked up front although i386_record_mem looks the base up again. Two ranges
  // may be recorded below, and with an unknown base the user would otherwise be asked twice about
  // one instruction.
  uint64_t base;
  if (!i386_record_segment_base (ir, &base))
    return record_unknown_segment (ir);

  uint64_t addr;
  if (i386_record_lea_modrm_addr (ir, &addr) != 0)
    return -1;
  int bits = 8 << ir->ot;
  // The bit offset is signed and as wide as the operand, so a 16-bit offset register of 0xffff
  // means bit -1, in the word before the operand.
  ULONGEST raw = record_read_reg (ir, ir->reg | ir->rex_r);
  int64_t offset;
  if (bits == 16)
    offset = (int16_t) raw;
  else if (bits == 32)
    offset = (int32_t) raw;
  else
    offset = (int64_t) raw;
  // Turns the bit offset into a word count: the shift is 4, 5 or 6 for operands of 16, 32 or 64
  // bits.
  int shift = ir->ot + 3;
  // Division rounding towards minus infinity, written so that no negative number is shifted. For
  // 32-bit operands offset 100 gives word 3, which is 12 bytes on. Offset -1 gives word -1, -32
  // also gives -1, and -33 gives -2.
  int64_t word = offset >= 0 ? offset >> shift
			     : -((-(offset + 1) >> shift) + 1);
  uint64_t word_addr = record_address_width
    (ir, addr + (uint64_t) word * (uint64_t) (1 << ir->ot));

  if (i386_record_mem (ir, addr, 1 << ir->ot) != 0)
    return -1;
  // An offset inside the operand itself leads back to the same address, and the range is then
  // recorded once.
  if (word_addr != addr && i386_record_mem (ir, word_addr, 1 << ir->ot) != 0)
    return -1;
  return 0;
}

/* Group 15 (0f ae).  */
static int
record_group15 (i386_record_s *ir)
{
  struct vornarch *vornarch = ir->vornarch;
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  uint64_t value = (0x0fae << 8) | ir->modrm;
  uint64_t addr;

  switch (ir->reg)
    {
    case 0:			/* fxsave */
      if (ir->mod == 3)
	return i386_record_no_support (ir, value);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      if (i386_record_lea_modrm_addr (ir, &addr) != 0)
	return -1;
      // The fxsave area is 512 bytes whatever the operand size, hence the explicit length.
      return i386_record_mem (ir, addr, 512);

    case 1:			/* fxrstor */
      {
	if (ir->mod == 3)
	  return i386_record_no_support (ir, value);
	i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
	/* The MMX registers are the x87 stack registers, recorded below.  */
	for (int i = 0; i < I387_NUM_XMM_REGS (tdep); i++)
	  record_full_arch_list_add_reg (ir->regcache,
					 I387_XMM0_REGNUM (tdep) + i);
	// The MXCSR is added only where the target has it. The loop before needs no such test, as it
	// runs zero times without xmm registers.
	if (i386_mxcsr_regnum_p (vornarch, I387_MXCSR_REGNUM (tdep)))
	  record_full_arch_list_add_reg (ir->regcache,
					 I387_MXCSR_REGNUM (tdep));
	// Sixteen numbers from st0 on are covered, the eight stack registers and the eight that follow
	// them.
	for (int i = 0; i < 16; i++)
	  record_full_arch_list_add_reg (ir->regcache,
					 I387_ST0_REGNUM (tdep) + i);
	return 0;
      }

    case 2:			/* ldmxcsr */
      // Without xmm registers there is no MXCSR to record, so the instruction is refused rather
      // than recorded in part.
      if (ir->mod == 3 || !i386_xmm_regnum_p (vornarch,
					       I387_XMM0_REGNUM (tdep)))
	return i386_record_no_support (ir, value);
      record_full_arch_list_add_reg (ir->regcache, I387_MXCSR_REGNUM (tdep));
      return 0;

    case 3:			/* stmxcsr */
      if (ir->mod == 3)
	return i386_record_no_support (ir, value);
      // The MXCSR is 32 bits wide, so the store is 4 bytes under any operand-size prefix.
      ir->ot = OT_LONG;
      return i386_record_lea_modrm (ir);

    case 5:
    case 6:
    case 7:
      /* The fences (register form) and clflush change nothing; the
	 extended-state restore and save forms are refused with xsave.  */
      if (ir->mod == 3 || ir->reg == 7)
	return 0;
      return i386_record_no_support (ir, value);

    default:
      return i386_record_no_support (ir, value);
    }
}

/* A system-call hook's result; refused with MESSAGE when the ABI has
   none.  */
static int
record_syscall_hook (i386_record_s *ir, int (*hook) (struct regcache *),
		     const char *message, uint64_t opcode)
{
  // Which registers and memory a system call changes depends on the ABI, so the decoder cannot
  // tell by itself. The hook's result is passed on unchanged: 0 lets i386_process_record finish
  // the instruction, anything else ends it.
  if (hook == nullptr)
    return record_refuse (ir, message, opcode);
  return hook (ir->regcache);
}

/* The two-byte opcodes 0f xx.  */
static int
record_two_byte (i386_record_s *ir, uint32_t opcode)
{
  // Unlike in record_one_byte, nothing sets ir->ot beforehand. The low opcode bit is not a size
  // bit in general here, so a case that records an operand through ir->ot has to set it first.
  bool is64 = i386_record_is64 (ir);
  i386_vornarch_tdep *tdep = i386_tdep (ir->vornarch);
  uint64_t value;

  switch (opcode)
    {
    case 0x0f00:		/* group 6 */
      if (i386_record_modrm (ir) != 0)
	return -1;
      switch (ir->reg)
	{
	case 0:
	case 1:
	  // The memory form stores 16 bits whatever the operand size, while the register form can
	  // change the whole register.
	  ir->ot = OT_WORD;
	  if (ir->mod == 3)
	    {
	      i386_record_reg (ir, ir->rm | ir->rex_b);
	      return 0;
	    }
	  return i386_record_lea_modrm (ir);
	case 2:
	case 3:
	  // These forms load a descriptor-table or task register from the operand and write no general
	  // register or memory.
	  return 0;
	case 4:
	case 5:
	  i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
	  return 0;
	default:
	  return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
	}

    case 0x0f01:
      if (i386_record_modrm (ir) != 0)
	return -1;
      return record_group7 (ir);

    case 0x0f02:		/* lar */
    case 0x0f03:		/* lsl */
      if (i386_record_modrm (ir) != 0)
	return -1;
      ir->ot = ir->dflag + OT_WORD;
      record_g (ir);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0f05:
      return record_syscall_hook
	(ir, tdep->i386_syscall_record,
	 _("Process record does not support instruction syscall.\n"), opcode);

    case 0x0f06:		/* clts */
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0f07:
      return record_refuse
	(ir, _("Process record does not support instruction sysret.\n"),
	 opcode);

    case 0x0f08:		/* invd */
    case 0x0f09:		/* wbinvd */
    case 0x0f0d:		/* prefetch */
    case 0x0f19: case 0x0f1a: case 0x0f1b: case 0x0f1c:
    case 0x0f1d: case 0x0f1e: case 0x0f1f:	/* nop E */
      return 0;

    case 0x0f18:
      if (i386_record_modrm (ir) != 0)
	return -1;
      if (ir->mod == 3 && ir->reg == 3)
	return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
      return 0;

    case 0x0f20:		/* mov from control register */
    case 0x0f22:		/* mov to control register */
    case 0x0f21:		/* mov from debug register */
    case 0x0f23:		/* mov to debug register */
      {
	if (i386_record_modrm (ir) != 0)
	  return -1;
	value = (opcode << 8) | ir->modrm;
	if (ir->modrm < 0xc0)
	  return i386_record_no_support (ir, value);
	bool control = opcode == 0x0f20 || opcode == 0x0f22;
	// Control registers 0, 2, 3 and 4 and debug registers 0-3, 6 and 7 are accepted; other numbers
	// are refused.
	bool valid = control
	  ? (ir->reg == 0 || ir->reg == 2 || ir->reg == 3 || ir->reg == 4)
	  : (ir->reg <= 3 || ir->reg == 6 || ir->reg == 7);
	if (!valid)
	  return i386_record_no_support (ir, value);
	if (opcode == 0x0f22 || opcode == 0x0f23)
	  i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
	else
	  i386_record_reg (ir, ir->rm | ir->rex_b);
	return 0;
      }

    case 0x0f30:
      return record_refuse
	(ir, _("Process record does not support instruction wrmsr.\n"),
	 opcode);
    case 0x0f31:		/* rdtsc */
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      i386_record_reg (ir, X86_RECORD_REDX_REGNUM);
      return 0;
    case 0x0f32:
      return record_refuse
	(ir, _("Process record does not support instruction rdmsr.\n"),
	 opcode);
    case 0x0f34:
      if (is64)
	return i386_record_no_support (ir, opcode);
      return record_syscall_hook
	(ir, tdep->i386_sysenter_record,
	 _("Process record does not support instruction sysenter.\n"),
	 opcode);
    case 0x0f35:
      return record_refuse
	(ir, _("Process record does not support instruction sysexit.\n"),
	 opcode);

    case 0x0f40: case 0x0f41: case 0x0f42: case 0x0f43:
    case 0x0f44: case 0x0f45: case 0x0f46: case 0x0f47:
    case 0x0f48: case 0x0f49: case 0x0f4a: case 0x0f4b:
    case 0x0f4c: case 0x0f4d: case 0x0f4e: case 0x0f4f:	/* cmov */
      if (i386_record_modrm (ir) != 0)
	return -1;
      // The destination is recorded whether or not the condition holds. The recorder does not
      // evaluate conditions, and an entry for a register that keeps its value does no harm.
      ir->ot = ir->dflag + OT_WORD;
      record_g (ir);
      return 0;

    case 0x0f80: case 0x0f81: case 0x0f82: case 0x0f83:
    case 0x0f84: case 0x0f85: case 0x0f86: case 0x0f87:
    case 0x0f88: case 0x0f89: case 0x0f8a: case 0x0f8b:
    case 0x0f8c: case 0x0f8d: case 0x0f8e: case 0x0f8f:	/* jcc */
      // A conditional jump changes at most the instruction pointer, which i386_process_record adds
      // for every instruction it accepts. That is also why the displacement need not be read.
      return 0;

    case 0x0f90: case 0x0f91: case 0x0f92: case 0x0f93:
    case 0x0f94: case 0x0f95: case 0x0f96: case 0x0f97:
    case 0x0f98: case 0x0f99: case 0x0f9a: case 0x0f9b:
    case 0x0f9c: case 0x0f9d: case 0x0f9e: case 0x0f9f:	/* setcc */
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      if (i386_record_modrm (ir) != 0)
	return -1;
      // The opcode's low bit is part of the condition here, not a size, and the result is one byte
      // in either case.
      ir->ot = OT_BYTE;
      return record_e (ir);

    case 0x0fa0:		/* push fs */
    case 0x0fa8:		/* push gs */
      if (is64)
	return i386_record_no_support (ir, opcode);
      return i386_record_push (ir, 2 << ir->dflag);

    case 0x0fa1:		/* pop fs */
    case 0x0fa9:		/* pop gs */
      i386_record_reg (ir, X86_RECORD_RESP_REGNUM);
      i386_record_reg (ir, opcode == 0x0fa1 ? X86_RECORD_FS_REGNUM
			   : X86_RECORD_GS_REGNUM);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0fa2:		/* cpuid */
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      i386_record_reg (ir, X86_RECORD_RECX_REGNUM);
      i386_record_reg (ir, X86_RECORD_REDX_REGNUM);
      i386_record_reg (ir, X86_RECORD_REBX_REGNUM);
      return 0;

    case 0x0fa3:		/* bt */
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      // A bit test writes flags alone, so its operand is not decoded.
      return 0;

    case 0x0fa4:		/* shld imm */
    case 0x0fa5:		/* shld cl */
    case 0x0fac:		/* shrd imm */
    case 0x0fad:		/* shrd cl */
      if (i386_record_modrm (ir) != 0)
	return -1;
      ir->ot = ir->dflag + OT_WORD;
      // The immediate forms have a count byte after the operand, which a RIP-relative address must
      // take into account. The cl forms have none.
      if (opcode == 0x0fa4 || opcode == 0x0fac)
	ir->rip_offset = 1;
      if (record_e (ir) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0faa:		/* rsm */
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      record_eight_regs (ir);
      return 0;

    case 0x0fab:		/* bts */
    case 0x0fb3:		/* btr */
    case 0x0fbb:		/* btc */
      if (i386_record_modrm (ir) != 0)
	return -1;
      ir->ot = ir->dflag + OT_WORD;
      // In register form the bit offset is taken modulo the operand size, so the addressed bit
      // cannot leave the register. With a memory operand it can, which record_bit_string_store
      // handles.
      if (ir->mod == 3)
	i386_record_reg (ir, ir->rm | ir->rex_b);
      else if (record_bit_string_store (ir) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0fae:
      if (i386_record_modrm (ir) != 0)
	return -1;
      return record_group15 (ir);

    case 0x0faf:		/* imul */
      if (i386_record_modrm (ir) != 0)
	return -1;
      ir->ot = ir->dflag + OT_WORD;
      record_g (ir);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0fb0:		/* cmpxchg */
    case 0x0fb1:
      if (i386_record_modrm (ir) != 0)
	return -1;
      ir->ot = (opcode & 1) ? ir->dflag + OT_WORD : OT_BYTE;
      // The outcome of the comparison is not known yet, so both possible targets are recorded: the
      // operand, written when the values match, and the accumulator, loaded when they do not.
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      if (record_e (ir) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0fb2:		/* lss */
    case 0x0fb4:		/* lfs */
    case 0x0fb5:		/* lgs */
      if (i386_record_modrm (ir) != 0)
	return -1;
      // A far pointer is loaded from memory, so the register form has no meaning.
      if (ir->mod == 3)
	return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
      i386_record_reg (ir, opcode == 0x0fb2 ? X86_RECORD_SS_REGNUM
			   : opcode == 0x0fb4 ? X86_RECORD_FS_REGNUM
			   : X86_RECORD_GS_REGNUM);
      ir->ot = ir->dflag + OT_WORD;
      record_g (ir);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0fb6:		/* movzx */
    case 0x0fb7:
    case 0x0fbe:		/* movsx */
    case 0x0fbf:
      if (i386_record_modrm (ir) != 0)
	return -1;
      // The opcode's low bit gives the size of the source. What is written is the destination
      // register, whose size follows from the operand size.
      ir->ot = ir->dflag + OT_WORD;
      record_g (ir);
      return 0;

    case 0x0fba:		/* group 8 */
      if (i386_record_modrm (ir) != 0)
	return -1;
      // The group starts at /4. That one is bt, which changes flags alone, while /5 to /7 write
      // the operand.
      if (ir->reg < 4)
	return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
      if (ir->reg > 4)
	{
	  ir->ot = ir->dflag + OT_WORD;
	  // The bit offset is an immediate byte after the operand. It is taken modulo the operand
	  // size, so unlike the forms with a register offset it never reaches a neighbouring word.
	  ir->rip_offset = 1;
	  if (record_e (ir) != 0)
	    return -1;
	}
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0fbc:		/* bsf */
    case 0x0fbd:		/* bsr */
      if (i386_record_modrm (ir) != 0)
	return -1;
      ir->ot = ir->dflag + OT_WORD;
      record_g (ir);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0fc0:		/* xadd */
    case 0x0fc1:
      if (i386_record_modrm (ir) != 0)
	return -1;
      ir->ot = (opcode & 1) ? ir->dflag + OT_WORD : OT_BYTE;
      if (ir->mod == 3)
	{
	  record_g (ir);
	  record_gpr (ir, ir->rm | ir->rex_b, ir->ot);
	}
      else
	{
	  if (i386_record_lea_modrm (ir) != 0)
	    return -1;
	  record_g (ir);
	}
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0fc3:		/* movnti */
      if (i386_record_modrm (ir) != 0)
	return -1;
      if (ir->mod == 3)
	return i386_record_no_support (ir, opcode);
      // The instruction has no 16-bit form: anything but a quadword stores 4 bytes, even with a
      // data-size prefix.
      ir->ot = ir->dflag == 2 ? OT_QUAD : OT_LONG;
      return i386_record_lea_modrm (ir);

    case 0x0fc7:		/* group 9 */
      if (i386_record_modrm (ir) != 0)
	return -1;
      value = (opcode << 8) | ir->modrm;
      if (ir->mod == 3)
	{
	  // In register form /6 and /7 are rdrand and rdseed, which write the register and report
	  // success in the flags.
	  if (ir->reg != 6 && ir->reg != 7)
	    return i386_record_no_support (ir, value);
	  i386_record_reg (ir, ir->rm | ir->rex_b);
	  i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
	  return 0;
	}
      /* Only /1 is cmpxchg8b (cmpxchg16b with REX.W): the other memory
	 forms save or restore the extended state.  */
      if (ir->reg != 1)
	return i386_record_no_support (ir, value);
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      i386_record_reg (ir, X86_RECORD_REDX_REGNUM);
      // Without a REX prefix rex_w is -1, so the comparison is with 1 and not a plain truth test.
      // The store is 16 bytes for cmpxchg16b and 8 for cmpxchg8b. The accumulator pair recorded
      // above is what a failed comparison loads.
      ir->ot = ir->rex_w == 1 ? OT_DQUAD : OT_QUAD;
      if (i386_record_lea_modrm (ir) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0fc8: case 0x0fc9: case 0x0fca: case 0x0fcb:
    case 0x0fcc: case 0x0fcd: case 0x0fce: case 0x0fcf:	/* bswap */
      i386_record_reg (ir, (opcode & 7) | ir->rex_b);
      return 0;

    default:
      break;
    }

  /* The MMX, 3DNow! and SSE opcodes.  */
  uint32_t low = opcode & 0xff;
  // Only opcodes that no case above claimed get here, so the ranges may be broad. Those passed on
  // have had no byte read after the opcode: ir->addr still points at what follows it.
  if (low == 0x0e || low == 0x0f || (low >= 0x10 && low <= 0x17)
      || (low >= 0x28 && low <= 0x2f) || (low >= 0x38 && low <= 0x3a)
      || (low >= 0x50 && low <= 0x77) || (low >= 0x7c && low <= 0x7f)
      || low == 0xb8 || low == 0xc2 || (low >= 0xc4 && low <= 0xc6)
      || (low >= 0xd0 && low <= 0xfe))
    return i386_record_sse (ir, opcode);

  // Opcodes outside these ranges are refused rather than guessed at, since an unrecorded change
  // could not be undone in replay.
  return i386_record_no_support (ir, opcode);
}

/* Group 3 (f6, f7).  */
static int
record_group3 (i386_record_s *ir, uint32_t opcode)
{
  switch (ir->reg)
    {
    case 0:			/* test */
      if (ir->mod != 3)
	ir->rip_offset = ir->ot == OT_BYTE ? 1 : record_imm_size (ir->ot);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    case 2:			/* not */
      // Alone among the arithmetic forms of this group, not leaves the flags as they are.
      return record_e (ir);
    case 3:			/* neg */
      if (record_e (ir) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    case 4: case 5: case 6: case 7:	/* mul, imul, div, idiv */
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      // Byte-sized multiplication and division keep their whole result in AX; wider ones also use
      // edx. The explicit operand is a source and is not recorded.
      if (ir->ot != OT_BYTE)
	i386_record_reg (ir, X86_RECORD_REDX_REGNUM);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    default:
      return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
    }
}

/* Group 5 (ff).  */
static int
record_group5 (i386_record_s *ir, uint32_t opcode)
{
  bool is64 = i386_record_is64 (ir);
  // In 64-bit code a near call or push is 8 bytes wide with dflag 1 or 2. In other cases dflag 0
  // gives 2 bytes and dflag 1 gives 4.
  int call_size = (is64 && ir->dflag != 0) ? 8 : 2 << ir->dflag;

  switch (ir->reg)
    {
    case 0:			/* inc */
    case 1:			/* dec */
      if (record_e (ir) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    case 2:			/* call */
      if (i386_record_push (ir, call_size) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    case 3:			/* lcall */
      i386_record_reg (ir, X86_RECORD_CS_REGNUM);
      if (i386_record_push (ir, 2 << ir->dflag) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    case 4:			/* jmp */
    case 5:			/* ljmp */
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    case 6:			/* push */
      // The operand pushed is only read, so its ModRM address is never worked out.
      return i386_record_push (ir, call_size);
    default:
      return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
    }
}

/* The one-byte opcodes.  */
static int
record_one_byte (i386_record_s *ir, uint32_t opcode)
{
  bool is64 = i386_record_is64 (ir);
  i386_vornarch_tdep *tdep = i386_tdep (ir->vornarch);
  // Works because the OT values are consecutive: dflag 0, 1 and 2 become OT_WORD, OT_LONG and
  // OT_QUAD.
  int ot_v = ir->dflag + OT_WORD;
  // For many one-byte opcodes an even number means the byte form. This is a default; cases whose
  // low bit means something else must set ir->ot again before recording an operand.
  ir->ot = (opcode & 1) ? ot_v : OT_BYTE;
  uint8_t byte;

  switch (opcode)
    {
    case 0x00: case 0x01: case 0x02: case 0x03: case 0x04: case 0x05:
    case 0x08: case 0x09: case 0x0a: case 0x0b: case 0x0c: case 0x0d:
    case 0x10: case 0x11: case 0x12: case 0x13: case 0x14: case 0x15:
    case 0x18: case 0x19: case 0x1a: case 0x1b: case 0x1c: case 0x1d:
    case 0x20: case 0x21: case 0x22: case 0x23: case 0x24: case 0x25:
    case 0x28: case 0x29: case 0x2a: case 0x2b: case 0x2c: case 0x2d:
    case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35:
      // Bits 1 and 2 of the opcode select the destination. For add, 0x01 gives 0 and writes the
      // r/m operand, 0x03 gives 1 and writes the register operand, and 0x05 gives 2 and writes the
      // accumulator. The operation itself, in bits 3 to 5, does not matter here.
      switch ((opcode >> 1) & 3)
	{
	case 0:
	  if (i386_record_modrm (ir) != 0 || record_e (ir) != 0)
	    return -1;
	  break;
	case 1:
	  if (i386_record_modrm (ir) != 0)
	    return -1;
	  record_g (ir);
	  break;
	case 2:
	  i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
	  break;
	}
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x38: case 0x39: case 0x3a: case 0x3b: case 0x3c: case 0x3d:
    case 0x84: case 0x85: case 0xa8: case 0xa9:	/* cmp, test */
      // These compare and discard the result, so the ModRM byte is left unread.
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x06: case 0x0e: case 0x16: case 0x1e:	/* push seg */
      if (is64)
	return i386_record_no_support (ir, opcode);
      return i386_record_push (ir, 2 << ir->dflag);

    case 0x07: case 0x17: case 0x1f:	/* pop seg */
      if (is64)
	return i386_record_no_support (ir, opcode);
      i386_record_reg (ir, X86_RECORD_RESP_REGNUM);
      i386_record_reg (ir, opcode == 0x07 ? X86_RECORD_ES_REGNUM
			   : opcode == 0x17 ? X86_RECORD_SS_REGNUM
			   : X86_RECORD_DS_REGNUM);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x27: case 0x2f: case 0x37: case 0x3f:
    case 0xd4: case 0xd5:	/* decimal adjust */
    case 0xd6:			/* salc */
      if (is64)
	return i386_record_no_support (ir, opcode);
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x40: case 0x41: case 0x42: case 0x43:
    case 0x44: case 0x45: case 0x46: case 0x47:
    case 0x48: case 0x49: case 0x4a: case 0x4b:
    case 0x4c: case 0x4d: case 0x4e: case 0x4f:	/* inc, dec */
      i386_record_reg (ir, opcode & 7);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x50: case 0x51: case 0x52: case 0x53:
    case 0x54: case 0x55: case 0x56: case 0x57:
    case 0x68: case 0x6a:	/* push */
      return i386_record_push (ir, record_stack_operand_size (ir));

    case 0x58: case 0x59: case 0x5a: case 0x5b:
    case 0x5c: case 0x5d: case 0x5e: case 0x5f:	/* pop */
      // A pop reads the stack without writing to it, so the stack pointer and the destination are
      // enough.
      i386_record_reg (ir, X86_RECORD_RESP_REGNUM);
      i386_record_reg (ir, (opcode & 7) | ir->rex_b);
      return 0;

    case 0x60:			/* pusha */
      if (is64)
	return i386_record_no_support (ir, opcode);
      // Eight registers are stored in one go: 16 bytes with dflag 0 and 32 with dflag 1. A single
      // range below esp covers them all.
      return i386_record_push (ir, 1 << (ir->dflag + 4));

    case 0x61:			/* popa */
      if (is64)
	return i386_record_no_support (ir, opcode);
      // The stack pointer is one of the eight, so it needs no entry of its own.
      record_eight_regs (ir);
      return 0;

    case 0x62:
      return record_refuse
	(ir, _("Process record does not support instruction bound.\n"),
	 opcode);

    case 0x63:
      if (i386_record_modrm (ir) != 0)
	return -1;
      if (is64)
	{
	  /* movsxd */
	  ir->ot = ot_v;
	  record_g (ir);
	  return 0;
	}
      /* arpl */
      if (ir->mod == 3)
	i386_record_reg (ir, ir->rm);
      else
	{
	  ir->ot = ir->dflag ? OT_LONG : OT_WORD;
	  if (i386_record_lea_modrm (ir) != 0)
	    return -1;
	}
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x69:			/* imul */
    case 0x6b:
      if (i386_record_modrm (ir) != 0)
	return -1;
      ir->ot = ot_v;
      ir->rip_offset = opcode == 0x6b ? 1 : record_imm_size (ot_v);
      record_g (ir);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x6c: case 0x6d:	/* ins */
    case 0xa4: case 0xa5:	/* movs */
    case 0xaa: case 0xab:	/* stos */
      return record_string (ir, opcode);

    case 0x6e: case 0x6f:	/* outs */
      // The arguments stand for eax, esi and edi in that order. Here esi alone moves, as the data
      // goes to a port.
      record_string_regs (ir, false, true, false);
      return 0;
    case 0xa6: case 0xa7:	/* cmps */
      record_string_regs (ir, false, true, true);
      return 0;
    case 0xac: case 0xad:	/* lods */
      record_string_regs (ir, true, true, false);
      return 0;
    case 0xae: case 0xaf:	/* scas */
      record_string_regs (ir, false, false, true);
      return 0;

    case 0x70: case 0x71: case 0x72: case 0x73:
    case 0x74: case 0x75: case 0x76: case 0x77:
    case 0x78: case 0x79: case 0x7a: case 0x7b:
    case 0x7c: case 0x7d: case 0x7e: case 0x7f:
    case 0xe9: case 0xea: case 0xeb:	/* jumps */
    case 0xe6: case 0xe7: case 0xee: case 0xef:	/* out */
    case 0xfa: case 0xfb:	/* cli, sti */
      // The target of a jump does not matter to the record: the old instruction pointer, added at
      // the end by i386_process_record, is enough to go back.
      return 0;

    case 0x80: case 0x81: case 0x82: case 0x83:	/* group 1 */
      if (i386_record_modrm (ir) != 0)
	return -1;
      // /7 is cmp, which writes no operand. The other seven operations write the r/m operand.
      if (ir->reg != 7)
	{
	  // Opcode 83 carries one sign-extended byte at any operand size. Opcode 81 carries a full
	  // immediate: 2 bytes for a word operand, 4 for a long or a quadword. The count has to be in
	  // place before record_e works out a RIP-relative address.
	  if (ir->mod != 3)
	    ir->rip_offset = (opcode == 0x83 || ir->ot == OT_BYTE) ? 1
	      : record_imm_size (ir->ot);
	  if (record_e (ir) != 0)
	    return -1;
	}
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x86: case 0x87:	/* xchg */
      if (i386_record_modrm (ir) != 0 || record_e (ir) != 0)
	return -1;
      record_g (ir);
      return 0;

    case 0x88: case 0x89:	/* mov to E */
      if (i386_record_modrm (ir) != 0)
	return -1;
      return record_e (ir);

    case 0xc6: case 0xc7:	/* mov immediate to E */
      if (i386_record_modrm (ir) != 0)
	return -1;
      // The immediate stands after the address bytes, so its length must be known before record_e
      // computes the address.
      if (ir->mod != 3)
	ir->rip_offset = ir->ot == OT_BYTE ? 1 : record_imm_size (ir->ot);
      return record_e (ir);

    case 0x8a: case 0x8b:	/* mov to G */
      if (i386_record_modrm (ir) != 0)
	return -1;
      record_g (ir);
      return 0;

    case 0x8c:			/* mov from segment */
      if (i386_record_modrm (ir) != 0)
	return -1;
      if (ir->reg > 5)
	return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
      // A segment register is 16 bits wide, so that is the size of a memory store even with a
      // larger operand size.
      ir->ot = OT_WORD;
      return record_e (ir);

    case 0x8d:			/* lea */
      if (i386_record_modrm (ir) != 0)
	return -1;
      // The instruction yields an address, which a register operand does not have. Nothing is
      // stored in memory, so the address itself is not computed either.
      if (ir->mod == 3)
	return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
      ir->ot = ot_v;
      record_g (ir);
      return 0;

    case 0x8e:			/* mov to segment */
      {
	if (i386_record_modrm (ir) != 0)
	  return -1;
	// Indexed by the reg field. Loading cs this way is not allowed and reg 6 and 7 name no segment
	// register, so these entries are -1 and lead to a refusal.
	static const int segs[8] = {
	  X86_RECORD_ES_REGNUM, -1, X86_RECORD_SS_REGNUM, X86_RECORD_DS_REGNUM,
	  X86_RECORD_FS_REGNUM, X86_RECORD_GS_REGNUM, -1, -1,
	};
	if (segs[ir->reg] < 0)
	  return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
	i386_record_reg (ir, segs[ir->reg]);
	i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
	return 0;
      }

    case 0x8f:			/* pop E */
      if (i386_record_modrm (ir) != 0)
	return -1;
      // In 64-bit code a pop has no 32-bit form, so dflag 1 and 2 both mean 8 bytes.
      if (is64)
	ir->ot = ir->dflag ? OT_QUAD : OT_WORD;
      else
	ir->ot = ir->dflag + OT_WORD;
      if (ir->mod == 3)
	i386_record_reg (ir, ir->rm | ir->rex_b);
      else
	{
	  // For an address based on esp the processor uses the value after the pop. A 4-byte pop to
	  // 4(%esp) with esp at 0x1000 therefore writes 0x1008, not 0x1004. This must be set before
	  // the address is computed.
	  ir->popl_esp_hack = 1 << ir->ot;
	  if (i386_record_lea_modrm (ir) != 0)
	    return -1;
	}
      i386_record_reg (ir, X86_RECORD_RESP_REGNUM);
      return 0;

    case 0x90:
      if (ir->prefixes & I386_PREFIX_LOCK)
	return i386_record_no_support (ir, opcode);
      /* With REX.B this is an exchange of rax and r8.  */
      if (ir->rex_b)
	{
	  // Both sides of the exchange change, so both are recorded.
	  i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
	  i386_record_reg (ir, X86_RECORD_R8_REGNUM);
	}
      return 0;

    case 0x91: case 0x92: case 0x93: case 0x94:
    case 0x95: case 0x96: case 0x97:	/* xchg with eax */
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      i386_record_reg (ir, (opcode & 7) | ir->rex_b);
      return 0;

    case 0x98:			/* cbw */
    case 0xa0: case 0xa1: case 0xd7:	/* load accumulator, xlat */
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      return 0;

    case 0x99:			/* cwd */
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      i386_record_reg (ir, X86_RECORD_REDX_REGNUM);
      return 0;

    case 0x9a:			/* lcall */
      if (is64)
	return i386_record_no_support (ir, opcode);
      i386_record_reg (ir, X86_RECORD_CS_REGNUM);
      return i386_record_push (ir, 2 << ir->dflag);

    case 0x9c:			/* pushf */
      // Pushing the flags stores them below the stack pointer, which i386_record_push covers at
      // the usual stack operand size.
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return i386_record_push (ir, record_stack_operand_size (ir));

    case 0x9d:			/* popf */
      i386_record_reg (ir, X86_RECORD_RESP_REGNUM);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x9e:			/* sahf */
      if (is64)
	return i386_record_no_support (ir, opcode);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x9f:			/* lahf */
      if (is64)
	return i386_record_no_support (ir, opcode);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      return 0;

    case 0xa2: case 0xa3:	/* store accumulator to offset */
      {
	uint64_t addr;
	if (record_read_imm (ir, ir->aflag == 2 ? 8 : ir->aflag == 1 ? 4 : 2,
			     &addr) != 0)
	  return -1;
	return i386_record_mem (ir, addr, 1 << ir->ot);
      }

    case 0xb0: case 0xb1: case 0xb2: case 0xb3:
    case 0xb4: case 0xb5: case 0xb6: case 0xb7:	/* mov byte immediate */
      // Opcode 0xb4 loads AH, and record_gpr turns index 4 into eax. Recording the index directly
      // would save esp instead.
      record_gpr (ir, (opcode & 7) | ir->rex_b, OT_BYTE);
      return 0;

    case 0xb8: case 0xb9: case 0xba: case 0xbb:
    case 0xbc: case 0xbd: case 0xbe: case 0xbf:	/* mov immediate */
      i386_record_reg (ir, (opcode & 7) | ir->rex_b);
      return 0;

    case 0xc0: case 0xc1:	/* shifts, rotates */
    case 0xd0: case 0xd1: case 0xd2: case 0xd3:
      if (i386_record_modrm (ir) != 0)
	return -1;
      // Opcodes c0 and c1 take the shift count from an immediate byte. The d0 to d3 forms use 1 or
      // cl and have nothing after the operand.
      if (opcode == 0xc0 || opcode == 0xc1)
	ir->rip_offset = 1;
      if (record_e (ir) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0xc2: case 0xc3:	/* ret */
      // The return address is read from the stack, not written, and any extra bytes released
      // merely move the stack pointer.
      i386_record_reg (ir, X86_RECORD_RESP_REGNUM);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0xc4: case 0xc5:	/* les, lds */
      // In 64-bit code these two opcodes begin a VEX prefix, and i386_process_record sends them to
      // i386_record_vex before they could get here.
      if (is64)
	return i386_record_no_support (ir, opcode);
      if (i386_record_modrm (ir) != 0)
	return -1;
      if (ir->mod == 3)
	return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
      i386_record_reg (ir, opcode == 0xc4 ? X86_RECORD_ES_REGNUM
			   : X86_RECORD_DS_REGNUM);
      ir->ot = ot_v;
      record_g (ir);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0xc8:			/* enter */
      i386_record_reg (ir, X86_RECORD_REBP_REGNUM);
      return i386_record_push (ir, record_stack_operand_size (ir));

    case 0xc9:			/* leave */
      // The stack pointer is reloaded from ebp and ebp is then popped. Both change, and no memory
      // is written.
      i386_record_reg (ir, X86_RECORD_RESP_REGNUM);
      i386_record_reg (ir, X86_RECORD_REBP_REGNUM);
      return 0;

    case 0xca: case 0xcb: case 0xcf:	/* lret, iret */
      i386_record_reg (ir, X86_RECORD_CS_REGNUM);
      i386_record_reg (ir, X86_RECORD_RESP_REGNUM);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0xcc:
      return record_refuse
	(ir, _("Process record does not support instruction int3.\n"),
	 opcode);

    case 0xcd:			/* int */
      if (i386_record_read_byte (ir, &byte) != 0)
	return -1;
      // Vector 0x80 is the system-call gate, whose effects the ABI's hook records. Other vectors,
      // and 0x80 on a target without the hook, get a message naming the vector and are refused.
      if (byte == 0x80 && tdep->i386_intx80_record != nullptr)
	return tdep->i386_intx80_record (ir->regcache);
      vorn_printf (vorn_stderr,
		   _("Process record does not support instruction "
		     "int 0x%02x.\n"), byte);
      return i386_record_no_support (ir, opcode);

    case 0xce:
      return record_refuse
	(ir, _("Process record does not support instruction into.\n"),
	 opcode);

    case 0xd8: case 0xd9: case 0xda: case 0xdb:
    case 0xdc: case 0xdd: case 0xde: case 0xdf:
      // The ModRM byte has not been read yet, so i386_record_x87 receives ir->addr pointing at it.
      return i386_record_x87 (ir, opcode);

    case 0xe0: case 0xe1: case 0xe2: case 0xe3:	/* loop, jecxz */
      // The jecxz form only tests the counter, but shares the entry with the loop forms that
      // decrement it.
      i386_record_reg (ir, X86_RECORD_RECX_REGNUM);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0xe4: case 0xe5: case 0xec: case 0xed:	/* in */
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
      return 0;

    case 0xe8:			/* call */
      return i386_record_push (ir, record_stack_operand_size (ir));

    case 0xf4:
      return record_refuse
	(ir, _("Process record does not support instruction hlt.\n"),
	 opcode);

    case 0xf5: case 0xf8: case 0xf9: case 0xfc: case 0xfd:	/* flags */
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0xf6: case 0xf7:
      if (i386_record_modrm (ir) != 0)
	return -1;
      return record_group3 (ir, opcode);

    case 0xfe:			/* group 4 */
      if (i386_record_modrm (ir) != 0)
	return -1;
      // This group has inc and dec alone, at byte size; the remaining reg values are refused.
      if (ir->reg > 1)
	return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
      ir->ot = OT_BYTE;
      if (record_e (ir) != 0)
	return -1;
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0xff:
      if (i386_record_modrm (ir) != 0)
	return -1;
      return record_group5 (ir, opcode);

    default:
      return i386_record_no_support (ir, opcode);
    }
}

// Records one instruction at INPUT_ADDR and returns 0 on success. It must run before the
// instruction does, because addresses and counts are worked out from the present register values.
// One of the decoders adds the specific changes, then the instruction pointer and an end mark
// complete the entry.
int
i386_process_record (struct vornarch *vornarch, struct regcache *regcache,
		     CORE_ADDR input_addr)
{
  // Zero is the right start for rip_offset, popl_esp_hack, the prefix bits and the REX register
  // bits, so decoders set these only where they matter.
  i386_record_s ir {};
  ir.vornarch = vornarch;
  ir.regcache = regcache;
  ir.orig_addr = input_addr;
  ir.addr = input_addr;
  // The sizes are coded as 0 for 16 bits, 1 for 32 and 2 for 64. Both start at 32 bits and are
  // adjusted once all prefixes are known.
  ir.aflag = 1;
  ir.dflag = 1;
  // A negative value means no segment prefix; i386_record_segment_base then takes the base as 0.
  ir.override = -1;
  ir.regmap = i386_tdep (vornarch)->record_regmap;
  ir.rex_w = -1;

  if (record_debug > 1)
    vorn_printf (vorn_stdlog,
		 "Process record: i386_process_record addr = %s\n",
		 paddress (vornarch, input_addr));

  bool is64 = i386_record_is64 (&ir);
  uint8_t byte;

  /* Prefixes.  */
  for (;;)
    {
      if (i386_record_read_byte (&ir, &byte) != 0)
	return -1;
      // Each continue goes back to the outer loop for another byte, and the first byte that is no
      // prefix leaves it as the opcode. Flag prefixes accumulate, while a later segment prefix
      // replaces an earlier one.
      switch (byte)
	{
	case 0xf3: ir.prefixes |= I386_PREFIX_REPZ; continue;
	case 0xf2: ir.prefixes |= I386_PREFIX_REPNZ; continue;
	case 0xf0: ir.prefixes |= I386_PREFIX_LOCK; continue;
	case 0x2e: ir.override = X86_RECORD_CS_REGNUM; continue;
	case 0x36: ir.override = X86_RECORD_SS_REGNUM; continue;
	case 0x3e: ir.override = X86_RECORD_DS_REGNUM; continue;
	case 0x26: ir.override = X86_RECORD_ES_REGNUM; continue;
	case 0x64: ir.override = X86_RECORD_FS_REGNUM; continue;
	case 0x65: ir.override = X86_RECORD_GS_REGNUM; continue;
	case 0x66: ir.prefixes |= I386_PREFIX_DATA; continue;
	case 0x67: ir.prefixes |= I386_PREFIX_ADDR; continue;
	default:
	  break;
	}
      // Outside 64-bit code these bytes are inc and dec, so they must not be taken as prefixes
      // there.
      if (is64 && byte >= 0x40 && byte <= 0x4f)
	{
	  // Noted separately because a plain 0x40 sets none of the bits below yet still changes what
	  // byte registers 4 to 7 mean in record_gpr.
	  ir.rex_seen = true;
	  ir.rex_w = (byte >> 3) & 1;
	  // The register bits are stored as 0 or 8 so they can be ORed onto three-bit fields. A prefix
	  // of 0x4d sets rex_w to 1, rex_r to 8, rex_x to 0 and rex_b to 8, and a reg field of 2 then
	  // becomes register 10.
	  ir.rex_r = ((byte >> 2) & 1) << 3;
	  ir.rex_x = ((byte >> 1) & 1) << 3;
	  ir.rex_b = (byte & 1) << 3;
	  continue;
	}
      break;
    }

  /* Sizes.  */
  if (is64 && ir.rex_w == 1)
    ir.dflag = 2;
  else if (ir.prefixes & I386_PREFIX_DATA)
    ir.dflag ^= 1;
  // The prefix turns 1 into 0 in either mode. In 64-bit code that 0 stands for 32-bit addresses,
  // as record_address_width and i386_record_lea_modrm_addr expect, and without the prefix the size
  // is 64 bits.
  if (ir.prefixes & I386_PREFIX_ADDR)
    ir.aflag ^= 1;
  else if (is64)
    ir.aflag = 2;

  /* The opcode; fwait only precedes the instruction it waits for.  */
  uint32_t opcode = byte;
  while (opcode == 0x9b)
    {
      if (i386_record_read_byte (&ir, &byte) != 0)
	return -1;
      opcode = byte;
    }

  /* c4 and c5 are VEX prefixes wherever les and lds cannot be: always
     on a 64-bit target, and with a register-form byte after them on a
     32-bit one.  */
  bool vex = false;
  if (opcode == 0xc4 || opcode == 0xc5)
    {
      vorn_byte next;
      // This only looks ahead: ir->addr stays put, so whichever decoder is chosen reads the byte
      // again. If the byte cannot be read on a 32-bit target, vex stays false.
      vex = is64 || (record_read_memory (vornarch, ir.addr, &next, 1) == 0
		     && (next & 0xc0) == 0xc0);
    }

  int result;
  if (vex)
    result = i386_record_vex (&ir, opcode);
  else if (opcode == 0x0f)
    {
      // The second byte is joined to 0x0f00 to match the case labels, so 0f af arrives as 0x0faf.
      if (i386_record_read_byte (&ir, &byte) != 0)
	return -1;
      result = record_two_byte (&ir, 0x0f00 | byte);
    }
  else
    result = record_one_byte (&ir, opcode);
  // A refused or failed instruction leaves here and never gets an end mark.
  if (result != 0)
    return result;

  // Every instruction changes the instruction pointer, so it is recorded once here and the
  // decoders do not need to. The end mark must come last, as it closes the group of entries that
  // belong to this instruction.
  i386_record_reg (&ir, X86_RECORD_REIP_REGNUM);
  if (record_full_arch_list_add_end () != 0)
    return -1;
  return 0;
}
