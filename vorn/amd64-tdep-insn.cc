// x86-64 instructions as the debugger needs them without a full decoder:
// the shape of one instruction (prefixes, opcode, ModRM), displaced
// stepping with RIP-relative operands rewritten onto a scratch register,
// relocation into jump pads, the call/return/jump classes and the return
// address of agent expressions.

#include "vorn/defs.h"

#include "vorn/amd64-tdep-internal.h"
#include "vorn/ax.h"
#include "vorn/ax-vorn.h"
#include "vorn/disasm.h"
#include "vorn/findvar.h"
#include "vorn/i386-tdep.h"
#include "vorn/infrun.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"
#include "vorn/vorntypes.h"

/* The shape of one instruction in a buffer.  */

struct amd64_insn
{
  /* 1, 2 or 3; -1 before decoding.  */
  int opcode_len;
  /* Offset of a REX or three-byte VEX prefix, -1 if none.  */
  int enc_prefix_offset;
  int opcode_offset;
  /* Offset of the ModRM byte, -1 if none.  */
  int modrm_offset;
  /* The buffer; the offsets count from here.  */
  vorn_byte *raw_insn;
};

/* What a displaced step keeps between the copy and the fix-up.  */

struct amd64_displaced_step_copy_insn_closure
  : public displaced_step_copy_insn_closure
{
  explicit amd64_displaced_step_copy_insn_closure (int insn_buf_len)
    : insn_buf (insn_buf_len, 0)
  {
  }

  /* A scratch register borrowed for a RIP-relative operand, and its
     value before the step.  */
  int tmp_used = 0;
  int tmp_regno;
  ULONGEST tmp_save;

  amd64_insn insn_details;

  /* The copied instruction followed by zeros, so that decoding stays
     inside it.  */
  vorn::byte_vector insn_buf;
};

/* Whether the one-byte opcode takes a ModRM byte.  */

static const unsigned char onebyte_has_modrm[256] = {
  /*	   0 1 2 3 4 5 6 7 8 9 a b c d e f	  */
  /*	   -------------------------------	  */
  /* 00 */ 1,1,1,1,0,0,0,0,1,1,1,1,0,0,0,0, /* 00 */
  /* 10 */ 1,1,1,1,0,0,0,0,1,1,1,1,0,0,0,0, /* 10 */
  /* 20 */ 1,1,1,1,0,0,0,0,1,1,1,1,0,0,0,0, /* 20 */
  /* 30 */ 1,1,1,1,0,0,0,0,1,1,1,1,0,0,0,0, /* 30 */
  /* 40 */ 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, /* 40 */
  /* 50 */ 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, /* 50 */
  /* 60 */ 0,0,1,1,0,0,0,0,0,1,0,1,0,0,0,0, /* 60 */
  /* 70 */ 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, /* 70 */
  /* 80 */ 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, /* 80 */
  /* 90 */ 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, /* 90 */
  /* a0 */ 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, /* a0 */
  /* b0 */ 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, /* b0 */
  /* c0 */ 1,1,0,0,1,1,1,1,0,0,0,0,0,0,0,0, /* c0 */
  /* d0 */ 1,1,1,1,0,0,0,0,1,1,1,1,1,1,1,1, /* d0 */
  /* e0 */ 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, /* e0 */
  /* f0 */ 0,0,0,0,0,0,1,1,0,0,0,0,0,0,1,1  /* f0 */
  /*	   -------------------------------	  */
  /*	   0 1 2 3 4 5 6 7 8 9 a b c d e f	  */
};

/* Whether the opcode after 0f takes a ModRM byte.  */

static const unsigned char twobyte_has_modrm[256] = {
  /*	   0 1 2 3 4 5 6 7 8 9 a b c d e f	  */
  /*	   -------------------------------	  */
  /* 00 */ 1,1,1,1,0,0,0,0,0,0,0,0,0,1,0,1, /* 0f */
  /* 10 */ 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, /* 1f */
  /* 20 */ 1,1,1,1,1,1,1,0,1,1,1,1,1,1,1,1, /* 2f */
  /* 30 */ 0,0,0,0,0,0,0,0,1,0,1,0,0,0,0,0, /* 3f */
  /* 40 */ 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, /* 4f */
  /* 50 */ 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, /* 5f */
  /* 60 */ 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, /* 6f */
  /* 70 */ 1,1,1,1,1,1,1,0,1,1,1,1,1,1,1,1, /* 7f */
  /* 80 */ 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, /* 8f */
  /* 90 */ 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, /* 9f */
  /* a0 */ 0,0,0,1,1,1,1,1,0,0,0,1,1,1,1,1, /* af */
  /* b0 */ 1,1,1,1,1,1,1,1,1,0,1,1,1,1,1,1, /* bf */
  /* c0 */ 1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0, /* cf */
  /* d0 */ 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, /* df */
  /* e0 */ 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, /* ef */
  /* f0 */ 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0  /* ff */
  /*	   -------------------------------	  */
  /*	   0 1 2 3 4 5 6 7 8 9 a b c d e f	  */
};

static bool
rex_prefix_p (vorn_byte pfx)
{
  return (pfx & 0xf0) == 0x40;
}

static bool
vex2_prefix_p (vorn_byte pfx)
{
  return pfx == 0xc5;
}

static bool
vex3_prefix_p (vorn_byte pfx)
{
  return pfx == 0xc4;
}

/* The first byte after the legacy prefixes at INSN.  */

static vorn_byte *
amd64_skip_prefixes (vorn_byte *insn)
{
  for (;;)
    {
      switch (*insn)
	{
	case 0x26: case 0x2e: case 0x36: case 0x3e:	/* segments */
	case 0x64: case 0x65:				/* fs, gs */
	case 0x66: case 0x67:				/* sizes */
	case 0xf0: case 0xf2: case 0xf3:		/* lock, rep */
	  ++insn;
	  continue;
	}
      break;
    }

  return insn;
}

/* Decode the shape of the instruction at INSN into DETAILS.  */

static void
amd64_get_insn_details (vorn_byte *insn, struct amd64_insn *details)
{
  vorn_byte *start = insn;
  int need_modrm;

  details->raw_insn = insn;

  details->opcode_len = -1;
  details->enc_prefix_offset = -1;
  details->opcode_offset = -1;
  details->modrm_offset = -1;

  insn = amd64_skip_prefixes (insn);

  if (rex_prefix_p (*insn))
    {
      details->enc_prefix_offset = insn - start;
      ++insn;
    }
  else if (vex2_prefix_p (*insn))
    {
      /* A two-byte VEX prefix has no B bit: nothing to rewrite.  */
      insn += 2;
    }
  else if (vex3_prefix_p (*insn))
    {
      details->enc_prefix_offset = insn - start;
      insn += 3;
    }

  details->opcode_offset = insn - start;

  if (*insn == 0x0f)
    {
      /* Two or three-byte opcode.  */
      ++insn;
      need_modrm = twobyte_has_modrm[*insn];

      /* The three-byte opcode maps.  */
      switch (*insn)
	{
	case 0x24:
	case 0x25:
	case 0x38:
	case 0x3a:
	case 0x7a:
	case 0x7b:
	  ++insn;
	  details->opcode_len = 3;
	  break;
	default:
	  details->opcode_len = 2;
	  break;
	}
    }
  else
    {
      /* One-byte opcode.  */
      need_modrm = onebyte_has_modrm[*insn];
      details->opcode_len = 1;
    }

  if (need_modrm)
    {
      ++insn;
      details->modrm_offset = insn - start;
    }
}

/* Predicates on a decoded instruction.  */

static bool
amd64_absolute_jmp_p (const struct amd64_insn *details)
{
  const vorn_byte *insn = &details->raw_insn[details->opcode_offset];

  /* jmp near or far, absolute indirect.  */
  return (insn[0] == 0xff
	  && ((insn[1] & 0x38) == 0x20 || (insn[1] & 0x38) == 0x28));
}

static bool
amd64_jmp_p (const struct amd64_insn *details)
{
  const vorn_byte *insn = &details->raw_insn[details->opcode_offset];

  /* jmp short or near, relative.  */
  if (insn[0] == 0xe9 || insn[0] == 0xeb)
    return true;
  return amd64_absolute_jmp_p (details);
}

static bool
amd64_absolute_call_p (const struct amd64_insn *details)
{
  const vorn_byte *insn = &details->raw_insn[details->opcode_offset];

  /* call near or far, absolute indirect.  */
  return (insn[0] == 0xff
	  && ((insn[1] & 0x38) == 0x10 || (insn[1] & 0x38) == 0x18));
}

static bool
amd64_call_p (const struct amd64_insn *details)
{
  const vorn_byte *insn = &details->raw_insn[details->opcode_offset];

  if (amd64_absolute_call_p (details))
    return true;

  /* call near, relative.  */
  return insn[0] == 0xe8;
}

static bool
amd64_ret_p (const struct amd64_insn *details)
{
  const vorn_byte *insn = &details->raw_insn[details->opcode_offset];

  switch (insn[0])
    {
    case 0xc2:		/* ret near, pop N bytes */
    case 0xc3:		/* ret near */
    case 0xca:		/* ret far, pop N bytes */
    case 0xcb:		/* ret far */
    case 0xcf:		/* iret */
      return true;
    }
  return false;
}

/* Whether the instruction is syscall; its length in *LENGTHP.  */

static bool
amd64_syscall_p (const struct amd64_insn *details, int *lengthp)
{
  const vorn_byte *insn = &details->raw_insn[details->opcode_offset];

  if (insn[0] == 0x0f && insn[1] == 0x05)
    {
      *lengthp = 2;
      return true;
    }
  return false;
}

/* Whether the instruction addresses memory relative to rip: ModRM with
   mod 00 and rm 101.  */

static bool
rip_relative_p (const struct amd64_insn *details)
{
  if (details->modrm_offset == -1)
    return false;
  return (details->raw_insn[details->modrm_offset] & 0xc7) == 0x05;
}

/* Read and decode the instruction at ADDR and apply PRED.  */

static int
amd64_classify_insn_at (struct vornarch *vornarch, CORE_ADDR addr,
			bool (*pred) (const struct amd64_insn *))
{
  struct amd64_insn details;
  vorn::byte_vector buf (vornarch_max_insn_length (vornarch) * 2, 0);

  read_code (addr, buf.data (), vornarch_max_insn_length (vornarch));
  amd64_get_insn_details (buf.data (), &details);
  return pred (&details);
}

int
amd64_insn_is_call (struct vornarch *vornarch, CORE_ADDR addr)
{
  return amd64_classify_insn_at (vornarch, addr, amd64_call_p);
}

int
amd64_insn_is_ret (struct vornarch *vornarch, CORE_ADDR addr)
{
  return amd64_classify_insn_at (vornarch, addr, amd64_ret_p);
}

int
amd64_insn_is_jump (struct vornarch *vornarch, CORE_ADDR addr)
{
  return amd64_classify_insn_at (vornarch, addr, amd64_jmp_p);
}

/* Displaced stepping.  */

/* A general register that the instruction does not name, as an encoding
   0-7 (the REX bits are not looked at, so r8-r15 rule out their low
   namesakes).  rax, rdx and rsp are never taken.  */

static int
amd64_get_unused_input_int_reg (const struct amd64_insn *details)
{
  int used_regs_mask = 0;

  /* rax, rdx and rsp may be implicit operands.  */
  used_regs_mask |= 1 << 0;
  used_regs_mask |= 1 << 2;
  used_regs_mask |= 1 << 4;

  /* A one-byte opcode without ModRM may name a register in its low
     bits.  */
  if (details->opcode_len == 1 && details->modrm_offset == -1)
    {
      int reg = details->raw_insn[details->opcode_offset] & 7;
      used_regs_mask |= 1 << reg;
    }

  if (details->modrm_offset != -1)
    {
      int modrm = details->raw_insn[details->modrm_offset];
      int mod = (modrm >> 6) & 3;
      int reg = (modrm >> 3) & 7;
      int rm = modrm & 7;

      used_regs_mask |= 1 << reg;

      /* A SIB byte names a base and an index.  */
      if (mod != 3 && rm == 4)
	{
	  int sib = details->raw_insn[details->modrm_offset + 1];
	  int base = sib & 7;
	  int idx = (sib >> 3) & 7;
	  used_regs_mask |= 1 << base;
	  used_regs_mask |= 1 << idx;
	}
      else
	used_regs_mask |= 1 << rm;
    }

  vorn_assert (used_regs_mask < 256);
  vorn_assert (used_regs_mask != 255);

  /* The lowest free encoding.  */
  for (int i = 0; i < 8; ++i)
    if (!(used_regs_mask & (1 << i)))
      return i;

  internal_error (_("unable to find free reg"));
}

/* Rewrite the RIP-relative operand of the copy in DSC to address
   through a scratch register that holds the instruction's rip at
   FROM.  */

static void
fixup_riprel (struct vornarch *vornarch,
	      amd64_displaced_step_copy_insn_closure *dsc, CORE_ADDR from,
	      CORE_ADDR to, struct regcache *regs)
{
  const struct amd64_insn *details = &dsc->insn_details;
  int modrm_offset = details->modrm_offset;
  CORE_ADDR rip_base;
  int insn_length;
  int arch_tmp_regno, tmp_regno;
  ULONGEST orig_value;

  /* rip while the instruction executes at its home.  */
  insn_length = vorn_buffered_insn_length (vornarch, dsc->insn_buf.data (),
					   dsc->insn_buf.size (), from);
  rip_base = from + insn_length;

  /* A register the instruction leaves alone.  */
  arch_tmp_regno = amd64_get_unused_input_int_reg (details);
  tmp_regno = amd64_arch_regmap[arch_tmp_regno];

  /* The scratch register is one of the first eight: clear the prefix's
     B bit so that the ModRM's rm names it.  */
  if (details->enc_prefix_offset != -1)
    {
      vorn_byte *pfx = &dsc->insn_buf[details->enc_prefix_offset];
      if (rex_prefix_p (pfx[0]))
	pfx[0] &= ~0x01;
      else if (vex3_prefix_p (pfx[0]))
	/* B is stored inverted.  */
	pfx[1] |= 0x20;
      else
	internal_error (_("%s: unhandled prefix"), __func__);
    }

  regcache_cooked_read_unsigned (regs, tmp_regno, &orig_value);
  dsc->tmp_regno = tmp_regno;
  dsc->tmp_save = orig_value;
  dsc->tmp_used = 1;

  /* mod 10: a 32-bit displacement from the scratch register; the
     displacement bytes stay as they are.  */
  dsc->insn_buf[modrm_offset] = ((dsc->insn_buf[modrm_offset] & 0x38)
				 | 0x80 | arch_tmp_regno);

  regcache_cooked_write_unsigned (regs, tmp_regno, rip_base);

  displaced_debug_printf ("%%rip-relative addressing used.");
  displaced_debug_printf ("using temp reg %d, old value %s, new value %s",
			  dsc->tmp_regno, paddress (vornarch, dsc->tmp_save),
			  paddress (vornarch, rip_base));
}

displaced_step_copy_insn_closure_up
amd64_displaced_step_copy_insn (struct vornarch *vornarch, CORE_ADDR from,
				CORE_ADDR to, struct regcache *regs)
{
  int len = vornarch_max_insn_length (vornarch);

  /* Room behind the copy, so that decoding even a long run of
     prefixes stays inside the buffer.  */
  std::unique_ptr<amd64_displaced_step_copy_insn_closure> dsc
    (new amd64_displaced_step_copy_insn_closure (len * 2));
  vorn_byte *buf = dsc->insn_buf.data ();
  struct amd64_insn *details = &dsc->insn_details;

  read_memory (from, buf, len);

  /* The bytes past the instruction are zeros.  */
  memset (buf + len, 0, len);

  amd64_get_insn_details (buf, details);

  /* A system call may return to the instruction after it: a nop there
     runs harmlessly in the scratch area.  */
  int syscall_length;
  if (amd64_syscall_p (details, &syscall_length))
    buf[details->opcode_offset + syscall_length] = 0x90;

  if (rip_relative_p (details))
    fixup_riprel (vornarch, dsc.get (), from, to, regs);

  write_memory (to, buf, len);

  displaced_debug_printf ("copy %s->%s: %s",
			  paddress (vornarch, from), paddress (vornarch, to),
			  displaced_step_dump_bytes (buf, len).c_str ());

  return displaced_step_copy_insn_closure_up (dsc.release ());
}

void
amd64_displaced_step_fixup (struct vornarch *vornarch,
			    struct displaced_step_copy_insn_closure *dsc_,
			    CORE_ADDR from, CORE_ADDR to,
			    struct regcache *regs)
{
  amd64_displaced_step_copy_insn_closure *dsc
    = (amd64_displaced_step_copy_insn_closure *) dsc_;
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  CORE_ADDR offset = to - from;
  vorn_byte *insn = dsc->insn_buf.data ();
  const struct amd64_insn *details = &dsc->insn_details;

  displaced_debug_printf ("fixup (%s, %s), insn = 0x%02x 0x%02x ...",
			  paddress (vornarch, from), paddress (vornarch, to),
			  insn[0], insn[1]);

  /* The scratch register gets its value back.  */
  if (dsc->tmp_used)
    {
      displaced_debug_printf ("restoring reg %d to %s",
			      dsc->tmp_regno,
			      paddress (vornarch, dsc->tmp_save));
      regcache_cooked_write_unsigned (regs, dsc->tmp_regno, dsc->tmp_save);
    }

  /* An absolute indirect jump or call and a return leave an absolute
     rip; every other instruction leaves it relative to the copy.  */
  if (!amd64_absolute_jmp_p (details)
      && !amd64_absolute_call_p (details)
      && !amd64_ret_p (details))
    {
      ULONGEST orig_rip;
      int insn_len;

      regcache_cooked_read_unsigned (regs, AMD64_RIP_REGNUM, &orig_rip);

      /* A system call that moved rip itself (a signal return, say)
	 leaves it where the kernel put it.  After a normal return rip is
	 right behind the system call or behind the nop.  */
      bool syscall = amd64_syscall_p (details, &insn_len);
      CORE_ADDR syscall_end = details->opcode_offset + insn_len;
      if (syscall
	  && orig_rip != to + syscall_end
	  && orig_rip != to + syscall_end + 1)
	displaced_debug_printf ("syscall changed %%rip; not relocating");
      else
	{
	  ULONGEST rip = orig_rip - offset;

	  /* A stop after the inserted nop is a return from the system
	     call: rip continues after the system call at home.  */
	  if (syscall && orig_rip == to + syscall_end + 1)
	    rip = from + syscall_end;

	  regcache_cooked_write_unsigned (regs, AMD64_RIP_REGNUM, rip);

	  displaced_debug_printf ("relocated %%rip from %s to %s",
				  paddress (vornarch, orig_rip),
				  paddress (vornarch, rip));
	}
    }

  /* A call pushed a return address into the scratch area.  */
  if (amd64_call_p (details))
    {
      ULONGEST rsp;
      ULONGEST retaddr;
      const ULONGEST retaddr_len = 8;

      regcache_cooked_read_unsigned (regs, AMD64_RSP_REGNUM, &rsp);
      retaddr = read_memory_unsigned_integer (rsp, retaddr_len, byte_order);
      retaddr = (retaddr - offset) & 0xffffffffffffffffULL;
      write_memory_unsigned_integer (rsp, retaddr_len, byte_order, retaddr);

      displaced_debug_printf ("relocated return addr at %s to %s",
			      paddress (vornarch, rsp),
			      paddress (vornarch, retaddr));
    }
}

/* Relocation into jump pads.  */

void
amd64_relocate_instruction (struct vornarch *vornarch, CORE_ADDR *to,
			    CORE_ADDR oldloc)
{
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  int len = vornarch_max_insn_length (vornarch);
  vorn::byte_vector buf (len * 2, 0);
  struct amd64_insn insn_details;

  read_memory (oldloc, buf.data (), len);

  amd64_get_insn_details (buf.data (), &insn_details);

  int insn_length = vorn_buffered_insn_length (vornarch, buf.data (),
					       buf.size (), oldloc);

  vorn_byte *insn = amd64_skip_prefixes (buf.data ());

  if (insn[0] == 0xe8)
    {
      /* A relative call becomes a push of the return address it would
	 push at home and a jump to its target.  */
      vorn_byte push_buf[32];
      CORE_ADDR ret_addr = oldloc + insn_length;
      int i = 0;

      if (ret_addr <= 0x7fffffff)
	{
	  /* pushq $imm32, sign-extended.  */
	  push_buf[0] = 0x68;
	  store_unsigned_integer (&push_buf[1], 4, byte_order, ret_addr);
	  i = 5;
	}
      else
	{
	  /* sub $8, %rsp; movl $lo, (%rsp); movl $hi, 4(%rsp).  */
	  push_buf[i++] = 0x48;
	  push_buf[i++] = 0x83;
	  push_buf[i++] = 0xec;
	  push_buf[i++] = 0x08;

	  push_buf[i++] = 0xc7;
	  push_buf[i++] = 0x04;
	  push_buf[i++] = 0x24;
	  store_unsigned_integer (&push_buf[i], 4, byte_order,
				  ret_addr & 0xffffffff);
	  i += 4;

	  push_buf[i++] = 0xc7;
	  push_buf[i++] = 0x44;
	  push_buf[i++] = 0x24;
	  push_buf[i++] = 0x04;
	  store_unsigned_integer (&push_buf[i], 4, byte_order,
				  ret_addr >> 32);
	  i += 4;
	}
      vorn_assert (i <= (int) sizeof (push_buf));

      write_memory (*to, push_buf, i);
      *to += i;

      /* The jump, without the call's prefixes.  */
      LONGEST rel32 = extract_signed_integer (&insn[1], 4, byte_order);
      LONGEST newrel = (oldloc - *to) + rel32 + insn_length - 5;
      store_signed_integer (&insn[1], 4, byte_order, newrel);

      displaced_debug_printf ("adjusted insn rel32=%s at %s to rel32=%s "
			      "at %s",
			      hex_string (rel32), paddress (vornarch, oldloc),
			      hex_string (newrel), paddress (vornarch, *to));

      insn[0] = 0xe9;
      write_memory (*to, insn, 5);
      *to += 5;
      return;
    }

  int offset = -1;
  if (rip_relative_p (&insn_details))
    offset = insn_details.modrm_offset + 1 - (insn - buf.data ());
  else if (insn[0] == 0xe9)
    offset = 1;
  else if (insn[0] == 0x0f && (insn[1] & 0xf0) == 0x80)
    offset = 2;

  if (offset != -1)
    {
      LONGEST rel32 = extract_signed_integer (&insn[offset], 4, byte_order);
      LONGEST newrel = (oldloc - *to) + rel32;
      store_signed_integer (&insn[offset], 4, byte_order, newrel);
      displaced_debug_printf ("adjusted insn rel32=%s at %s to rel32=%s "
			      "at %s",
			      hex_string (rel32), paddress (vornarch, oldloc),
			      hex_string (newrel), paddress (vornarch, *to));
    }

  /* The whole instruction, prefixes included; 8-bit displacements are
     copied unchanged.  */
  write_memory (*to, buf.data (), insn_length);
  *to += insn_length;
}

/* Agent expressions.  */

void
amd64_gen_return_address (struct vornarch *vornarch, struct agent_expr *ax,
			  struct axs_value *value, CORE_ADDR scope)
{
  /* The return address is above the saved rbp of a standard frame.  */
  ax_reg (ax, AMD64_RBP_REGNUM);
  ax_const_l (ax, 8);
  ax_simple (ax, aop_add);
  value->type = register_type (vornarch, AMD64_RIP_REGNUM);
  value->kind = axs_lvalue_memory;
}
