// 32-bit x86 instructions as the debugger needs them without a full
// decoder: breakpoints, the call/return/jump classes, relocation into
// jump pads, the return address of agent expressions, fast-tracepoint
// placement and disassembly in the chosen syntax.

#include "vorn/defs.h"

#include <dis-asm.h>

#include "vorn/arch-utils.h"
#include "vorn/ax.h"
#include "vorn/ax-vorn.h"
#include "vorn/disasm.h"
#include "vorn/findvar.h"
#include "vorn/i386-tdep-internal.h"
#include "vorn/infrun.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"
#include "vorn/vorntypes.h"
#include "vorn/x86-tdep.h"

/* Breakpoints: the one-byte int3.  */

static const vorn_byte i386_break_insn[] = { 0xcc };

int
i386_breakpoint_kind_from_pc (struct vornarch *vornarch, CORE_ADDR *pcptr)
{
  return sizeof (i386_break_insn);
}

const vorn_byte *
i386_sw_breakpoint_from_kind (struct vornarch *vornarch, int kind, int *size)
{
  *size = kind;
  return i386_break_insn;
}

/* Prefixes and classes.  */

const vorn_byte *
i386_skip_prefixes (const vorn_byte *insn, size_t max_len)
{
  const vorn_byte *end = insn + max_len;

  while (insn < end)
    {
      switch (*insn)
	{
	case 0x26: case 0x2e: case 0x36: case 0x3e:	/* segments */
	case 0x64: case 0x65:				/* fs, gs */
	case 0x66: case 0x67:				/* sizes */
	case 0xf0: case 0xf2: case 0xf3:		/* lock, rep */
	  insn++;
	  continue;
	}
      return insn;
    }

  return nullptr;
}

static bool
i386_absolute_jmp_p (const vorn_byte *insn)
{
  /* jmp far (absolute address in operand).  */
  if (insn[0] == 0xea)
    return true;

  if (insn[0] == 0xff)
    {
      /* jump near, absolute indirect (/4) or far, absolute indirect
	 (/5).  */
      if ((insn[1] & 0x38) == 0x20 || (insn[1] & 0x38) == 0x28)
	return true;
    }
  return false;
}

static bool
i386_jmp_p (const vorn_byte *insn)
{
  /* jump short, relative; jump near, relative.  */
  if (insn[0] == 0xeb || insn[0] == 0xe9)
    return true;
  return i386_absolute_jmp_p (insn);
}

static bool
i386_absolute_call_p (const vorn_byte *insn)
{
  /* call far, absolute.  */
  if (insn[0] == 0x9a)
    return true;

  if (insn[0] == 0xff)
    {
      /* Call near, absolute indirect (/2) or far, absolute indirect
	 (/3).  */
      if ((insn[1] & 0x38) == 0x10 || (insn[1] & 0x38) == 0x18)
	return true;
    }
  return false;
}

static bool
i386_call_p (const vorn_byte *insn)
{
  if (i386_absolute_call_p (insn))
    return true;

  /* call near, relative.  */
  return insn[0] == 0xe8;
}

static bool
i386_ret_p (const vorn_byte *insn)
{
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

/* Whether INSN is a system call (int $0x80, sysenter or syscall), with
   its length in *LENGTHP.  */

static int
i386_syscall_p (const vorn_byte *insn, int *lengthp)
{
  /* int $0x80, sysenter, syscall.  */
  if ((insn[0] == 0xcd && insn[1] == 0x80)
      || (insn[0] == 0x0f && (insn[1] == 0x34 || insn[1] == 0x05)))
    {
      *lengthp = 2;
      return 1;
    }
  return 0;
}

/* Read the instruction at ADDR and apply PRED to it past its
   prefixes.  */

static int
i386_classify_insn_at (struct vornarch *vornarch, CORE_ADDR addr,
		       bool (*pred) (const vorn_byte *))
{
  vorn_byte buf[I386_MAX_INSN_LEN];
  read_code (addr, buf, I386_MAX_INSN_LEN);

  const vorn_byte *insn = i386_skip_prefixes (buf, I386_MAX_INSN_LEN);
  if (insn == nullptr)
    return 0;
  return pred (insn);
}

int
i386_insn_is_call (struct vornarch *vornarch, CORE_ADDR addr)
{
  return i386_classify_insn_at (vornarch, addr, i386_call_p);
}

int
i386_insn_is_ret (struct vornarch *vornarch, CORE_ADDR addr)
{
  return i386_classify_insn_at (vornarch, addr, i386_ret_p);
}

int
i386_insn_is_jump (struct vornarch *vornarch, CORE_ADDR addr)
{
  return i386_classify_insn_at (vornarch, addr, i386_jmp_p);
}

/* Relocation into jump pads.  */

void
i386_relocate_instruction (struct vornarch *vornarch, CORE_ADDR *to,
			   CORE_ADDR oldloc)
{
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[I386_MAX_INSN_LEN];

  read_memory (oldloc, buf, I386_MAX_INSN_LEN);
  int insn_length = vorn_buffered_insn_length (vornarch, buf,
					       I386_MAX_INSN_LEN, oldloc);

  vorn_byte *insn = (vorn_byte *) i386_skip_prefixes (buf,
						      I386_MAX_INSN_LEN);
  if (insn == nullptr)
    insn = buf;

  int offset = 0;
  if (insn[0] == 0xe8)
    {
      /* A relative call becomes a push of the return address it would
	 push at home and a jump to its target.  */
      vorn_byte push_buf[16];
      unsigned int ret_addr = oldloc + insn_length;

      push_buf[0] = 0x68;
      store_unsigned_integer (&push_buf[1], 4, byte_order, ret_addr);
      write_memory (*to, push_buf, 5);
      *to += 5;

      offset = 1;
      LONGEST rel32 = extract_signed_integer (insn + offset, 4, byte_order);
      LONGEST newrel = (oldloc - *to) + rel32;
      store_signed_integer (insn + offset, 4, byte_order, newrel);
      displaced_debug_printf ("adjusted insn rel32=%s at %s to rel32=%s "
			      "at %s",
			      hex_string (rel32), paddress (vornarch, oldloc),
			      hex_string (newrel), paddress (vornarch, *to));

      /* The jump, without the call's prefixes.  */
      insn[0] = 0xe9;
      write_memory (*to, insn, 5);
      *to += 5;
      return;
    }

  /* jmp rel32 and jcc rel32 keep their target; 8-bit displacements
     are copied unchanged.  */
  if (insn[0] == 0xe9)
    offset = 1;
  else if (insn[0] == 0x0f && (insn[1] & 0xf0) == 0x80)
    offset = 2;

  if (offset != 0)
    {
      LONGEST rel32 = extract_signed_integer (insn + offset, 4, byte_order);
      LONGEST newrel = (oldloc - *to) + rel32;
      store_signed_integer (insn + offset, 4, byte_order, newrel);
      displaced_debug_printf ("adjusted insn rel32=%s at %s to rel32=%s "
			      "at %s",
			      hex_string (rel32), paddress (vornarch, oldloc),
			      hex_string (newrel), paddress (vornarch, *to));
    }

  /* The whole instruction, prefixes included.  */
  write_memory (*to, buf, insn_length);
  *to += insn_length;
}

/* Agent expressions.  */

void
i386_gen_return_address (struct vornarch *vornarch, struct agent_expr *ax,
			 struct axs_value *value, CORE_ADDR scope)
{
  /* The return address is above the saved ebp of a standard frame.  */
  ax_reg (ax, I386_EBP_REGNUM);
  ax_const_l (ax, 4);
  ax_simple (ax, aop_add);
  value->type = register_type (vornarch, I386_EIP_REGNUM);
  value->kind = axs_lvalue_memory;
}

/* Fast tracepoints.  */

int
i386_fast_tracepoint_valid_at (struct vornarch *vornarch, CORE_ADDR addr,
			       std::string *msg)
{
  int len, jumplen;

  /* The shortest jump the target's pads can use.  */
  jumplen = target_get_min_fast_tracepoint_insn_len ();

  if (jumplen < 0)
    {
      /* Without an answer, a 5-byte jump.  */
      jumplen = 5;
    }
  else if (jumplen == 0)
    {
      /* The agent is not loaded yet: a 4-byte jump for 32-bit code.  */
      jumplen = (register_size (vornarch, 0) == 8) ? 5 : 4;
    }

  len = vorn_insn_length (vornarch, addr);
  if (len < jumplen)
    {
      if (msg != nullptr)
	*msg = string_printf (_("; instruction is only %d bytes long, "
				"need at least %d bytes for the jump"),
			      len, jumplen);
      return 0;
    }

  if (msg != nullptr)
    msg->clear ();
  return 1;
}

/* Disassembly.  */

int
i386_print_insn (bfd_vma pc, struct disassemble_info *info)
{
  const char *flavor = i386_disassembly_flavor ();
  vorn_assert (strcmp (flavor, "att") == 0 || strcmp (flavor, "intel") == 0);

  info->disassembler_options = flavor;
  return default_print_insn (pc, info);
}

/* Indirect-branch thunks named after eax .. edi.  */

bool
i386_in_indirect_branch_thunk (struct vornarch *vornarch, CORE_ADDR pc)
{
  return x86_in_indirect_branch_thunk (pc, i386_register_names,
				       I386_EAX_REGNUM, I386_EIP_REGNUM);
}

/* Displaced stepping.  */

displaced_step_copy_insn_closure_up
i386_displaced_step_copy_insn (struct vornarch *vornarch, CORE_ADDR from,
			       CORE_ADDR to, struct regcache *regs)
{
  int len = vornarch_max_insn_length (vornarch);
  std::unique_ptr<buf_displaced_step_copy_insn_closure> closure
    (new buf_displaced_step_copy_insn_closure (len));
  vorn_byte *buf = closure->buf.data ();

  read_memory (from, buf, len);

  /* A system call may return to the instruction after it: a nop there
     runs harmlessly in the scratch area.  */
  const vorn_byte *insn = i386_skip_prefixes (buf, len);
  int syscall_length;
  if (insn != nullptr && i386_syscall_p (insn, &syscall_length)
      && insn - buf + syscall_length < len)
    buf[insn - buf + syscall_length] = 0x90;

  write_memory (to, buf, len);

  displaced_debug_printf ("%s->%s: %s",
			  paddress (vornarch, from), paddress (vornarch, to),
			  displaced_step_dump_bytes (buf, len).c_str ());

  return displaced_step_copy_insn_closure_up (closure.release ());
}

void
i386_displaced_step_fixup (struct vornarch *vornarch,
			   struct displaced_step_copy_insn_closure *closure_,
			   CORE_ADDR from, CORE_ADDR to,
			   struct regcache *regs)
{
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);

  ULONGEST insn_offset = to - from;

  buf_displaced_step_copy_insn_closure *closure
    = (buf_displaced_step_copy_insn_closure *) closure_;
  vorn_byte *insn = closure->buf.data ();
  vorn_byte *insn_start = insn;

  displaced_debug_printf ("fixup (%s, %s), insn = 0x%02x 0x%02x ...",
			  paddress (vornarch, from), paddress (vornarch, to),
			  insn[0], insn[1]);

  /* Classify past the prefixes, or the first byte when there are only
     prefixes.  */
  const vorn_byte *after = i386_skip_prefixes (insn, I386_MAX_INSN_LEN);
  if (after != nullptr)
    insn = (vorn_byte *) after;

  /* An absolute jump or call and a return leave an absolute eip; every
     other instruction leaves it relative to the copy.  */
  if (!i386_absolute_jmp_p (insn)
      && !i386_absolute_call_p (insn)
      && !i386_ret_p (insn))
    {
      ULONGEST orig_eip;
      int insn_len;

      regcache_cooked_read_unsigned (regs, I386_EIP_REGNUM, &orig_eip);

      bool syscall = i386_syscall_p (insn, &insn_len);
      CORE_ADDR syscall_end = (insn - insn_start) + insn_len;

      /* A system call that moved eip itself (a signal return) leaves it
	 where the kernel put it.  */
      if (syscall
	  && orig_eip != to + syscall_end
	  && orig_eip != to + syscall_end + 1)
	displaced_debug_printf ("syscall changed %%eip; not relocating");
      else
	{
	  ULONGEST eip = (orig_eip - insn_offset) & 0xffffffffUL;

	  /* A stop after the inserted nop is a return from the system
	     call: eip continues after the system call at home, not one
	     byte into the next instruction.  */
	  if (syscall && orig_eip == to + syscall_end + 1)
	    eip = (from + syscall_end) & 0xffffffffUL;

	  regcache_cooked_write_unsigned (regs, I386_EIP_REGNUM, eip);

	  displaced_debug_printf ("relocated %%eip from %s to %s",
				  paddress (vornarch, orig_eip),
				  paddress (vornarch, eip));
	}
    }

  /* A call pushed a return address into the scratch area.  */
  if (i386_call_p (insn))
    {
      ULONGEST esp;
      ULONGEST retaddr;
      const ULONGEST retaddr_len = 4;

      regcache_cooked_read_unsigned (regs, I386_ESP_REGNUM, &esp);
      retaddr = read_memory_unsigned_integer (esp, retaddr_len, byte_order);
      retaddr = (retaddr - insn_offset) & 0xffffffffUL;
      write_memory_unsigned_integer (esp, retaddr_len, byte_order, retaddr);

      displaced_debug_printf ("relocated return addr at %s to %s",
			      paddress (vornarch, esp),
			      paddress (vornarch, retaddr));
    }
}
