// 32-bit x86 frames without call-frame information: the prologue
// analyser, prologue skipping, and the prologue, epilogue,
// stack-trampoline and signal-trampoline unwinders.

#include "vorn/defs.h"

#include "vorn/arch-utils.h"
#include "vorn/blockframe.h"
#include "vorn/findvar.h"
#include "vorn/frame-base.h"
#include "vorn/frame-unwind.h"
#include "vorn/i386-tdep-internal.h"
#include "vorn/minsyms.h"
#include "vorn/producer.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

/* The prologue cache of one frame.  */

struct i386_frame_cache
{
  /* Base address: where the caller's ebp is saved.  */
  CORE_ADDR base;
  int base_p;
  LONGEST sp_offset;
  CORE_ADDR pc;

  /* Save slots of eax .. gs: offsets from the base while analysing,
     addresses afterwards; -1 when not saved.  */
  CORE_ADDR saved_regs[I386_NUM_SAVED_REGS];
  CORE_ADDR saved_sp;
  int saved_sp_reg;
  int pc_in_eax;

  /* Bytes of locals the prologue allocates; -1: no frame set-up.  */
  long locals;
};

static struct i386_frame_cache *
i386_alloc_frame_cache ()
{
  i386_frame_cache *cache = FRAME_OBSTACK_ZALLOC<i386_frame_cache> ();

  cache->base = 0;
  cache->base_p = 0;
  /* At the entry the base would lie 4 bytes below the return
     address.  */
  cache->sp_offset = -4;
  cache->pc = 0;
  for (CORE_ADDR &slot : cache->saved_regs)
    slot = (CORE_ADDR) -1;
  cache->saved_sp = 0;
  cache->saved_sp_reg = -1;
  cache->pc_in_eax = 0;
  cache->locals = -1;
  return cache;
}

/* Instruction patterns.  */

struct i386_insn
{
  size_t len;
  vorn_byte insn[I386_MAX_MATCHED_INSN_LEN];
  vorn_byte mask[I386_MAX_MATCHED_INSN_LEN];
};

/* Instructions compilers put between "pushl %ebp" and "movl %esp,
   %ebp": they touch only eax, ecx and edx.  */
static const i386_insn i386_frame_setup_skip_insns[] = {
  { 2, { 0xb0, 0x00 }, { 0xfa, 0x00 } },
  { 2, { 0xb2, 0x00 }, { 0xfb, 0x00 } },
  { 5, { 0xb8 }, { 0xfe } },
  { 5, { 0xba }, { 0xff } },
  { 5, { 0xa1 }, { 0xff } },
  { 6, { 0x89, 0x05 }, { 0xff, 0xf7 } },
  { 6, { 0x89, 0x15 }, { 0xff, 0xff } },
  { 2, { 0x29, 0xc0 }, { 0xfd, 0xff } },
  { 2, { 0x29, 0xc9 }, { 0xfd, 0xff } },
  { 2, { 0x29, 0xd2 }, { 0xfd, 0xff } },
  { 2, { 0x31, 0xc0 }, { 0xfd, 0xff } },
  { 2, { 0x31, 0xc9 }, { 0xfd, 0xff } },
  { 2, { 0x31, 0xd2 }, { 0xfd, 0xff } },
  { 0, {}, {} }
};

/* The two trampolines of nested functions that compilers build on the
   stack.  */
static const i386_insn i386_tramp_chain_in_reg_insns[] = {
  { 5, { 0xb8 }, { 0xfe } },
  { 5, { 0xe9 }, { 0xff } },
  { 0, {}, {} }
};

static const i386_insn i386_tramp_chain_on_stack_insns[] = {
  { 5, { 0x68 }, { 0xff } },
  { 5, { 0xe9 }, { 0xff } },
  { 0, {}, {} }
};

/* Whether the instruction at PC matches PATTERN.  */

static bool
i386_match_pattern (CORE_ADDR pc, const i386_insn &pattern)
{
  vorn_byte op;
  if (target_read_code (pc, &op, 1))
    return false;

  if ((op & pattern.mask[0]) != pattern.insn[0])
    return false;

  vorn_byte buf[I386_MAX_MATCHED_INSN_LEN - 1];
  vorn_assert (pattern.len > 1);
  vorn_assert (pattern.len <= I386_MAX_MATCHED_INSN_LEN);

  if (target_read_code (pc + 1, buf, pattern.len - 1))
    return false;

  for (size_t i = 1; i < pattern.len; i++)
    if ((buf[i - 1] & pattern.mask[i]) != pattern.insn[i])
      return false;
  return true;
}

/* The first pattern of LIST that the instruction at PC matches.  */

static const i386_insn *
i386_match_insn (CORE_ADDR pc, const i386_insn *list)
{
  for (const i386_insn *insn = list; insn->len > 0; insn++)
    if (i386_match_pattern (pc, *insn))
      return insn;
  return nullptr;
}

/* Whether PC lies in a run of instructions that matches all of LIST in
   order.  */

static bool
i386_match_insn_block (CORE_ADDR pc, const i386_insn *list)
{
  const i386_insn *insn = i386_match_insn (pc, list);
  if (insn == nullptr)
    return false;

  int ix = insn - list;
  CORE_ADDR cur = pc;
  for (int i = ix - 1; i >= 0; i--)
    {
      cur -= list[i].len;
      if (!i386_match_pattern (cur, list[i]))
	return false;
    }

  cur = pc + list[ix].len;
  for (int i = ix + 1; list[i].len > 0; i++)
    {
      if (!i386_match_pattern (cur, list[i]))
	return false;
      cur += list[i].len;
    }
  return true;
}

/* The target of an unconditional jump at PC, else PC; unreadable code
   is no jump.  */

static CORE_ADDR
i386_follow_jump (struct vornarch *vornarch, CORE_ADDR pc)
{
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[6];
  int data16 = 0;

  if (target_read_code (pc, buf, 1))
    return pc;
  if (buf[0] == 0x66)
    {
      data16 = 1;
      if (target_read_code (pc + 1, buf, 1))
	return pc;
    }

  switch (buf[0])
    {
    case 0xe9:
      if (data16)
	{
	  if (target_read_code (pc + 2, buf + 1, 2))
	    return pc;
	  return pc + 4 + extract_signed_integer (buf + 1, 2, byte_order);
	}
      if (target_read_code (pc + 1, buf + 1, 4))
	return pc;
      return pc + 5 + extract_signed_integer (buf + 1, 4, byte_order);
    case 0xeb:
      if (target_read_code (pc + data16 + 1, buf + 1, 1))
	return pc;
      return pc + 2 + data16 + (signed char) buf[1];
    }

  return pc;
}

/* The struct-return prologue "popl %eax; xchgl %eax, (%esp)".  */

static CORE_ADDR
i386_analyze_struct_return (CORE_ADDR pc, CORE_ADDR current_pc,
			    struct i386_frame_cache *cache)
{
  static const vorn_byte proto1[3] = { 0x87, 0x04, 0x24 };
  static const vorn_byte proto2[4] = { 0x87, 0x44, 0x24, 0x00 };
  vorn_byte buf[4];
  vorn_byte op;

  if (current_pc <= pc)
    return pc;

  if (target_read_code (pc, &op, 1))
    return pc;
  if (op != 0x58)		/* popl %eax */
    return pc;

  if (target_read_code (pc + 1, buf, 4))
    return pc;

  if (memcmp (buf, proto1, 3) != 0 && memcmp (buf, proto2, 4) != 0)
    return pc;

  if (current_pc == pc + 1)
    {
      cache->pc_in_eax = 1;
      return current_pc;
    }

  if (buf[1] == proto1[1])
    return pc + 4;
  return pc + 5;
}

/* A profiling call "push $imm; call mcount; addl $4, %esp".  */

static CORE_ADDR
i386_skip_probe (CORE_ADDR pc)
{
  vorn_byte buf[8];
  vorn_byte op;

  if (target_read_code (pc, &op, 1))
    return pc;

  if (op == 0x68 || op == 0x6a)
    {
      int delta = op == 0x68 ? 5 : 2;
      read_memory (pc + delta, buf, sizeof buf);
      if (buf[0] == 0xe8 && buf[6] == 0xc4 && buf[7] == 0x4)
	pc += delta + sizeof buf;
    }

  return pc;
}

/* A stack realignment at the start of a function (main, most often):
   "leal 4(%esp), %reg; andl $-N, %esp; pushl -4(%reg)", with the
   register pushed first when it is callee-saved.  */

static CORE_ADDR
i386_analyze_stack_align (CORE_ADDR pc, CORE_ADDR current_pc,
			  struct i386_frame_cache *cache)
{
  vorn_byte buf[14];
  if (target_read_code (pc, buf, sizeof buf))
    return pc;

  int reg, offset;
  if (buf[0] == 0x8d && (buf[1] & 0xc7) == 0x44 && buf[2] == 0x24
      && buf[3] == 0x04)
    {
      /* leal 4(%esp), %reg: a caller-saved register.  */
      reg = (buf[1] >> 3) & 7;
      offset = 4;
    }
  else if ((buf[0] & 0xf8) == 0x50 && buf[1] == 0x8d
	   && (buf[2] & 0xc7) == 0x44 && ((buf[2] >> 3) & 7) == (buf[0] & 7)
	   && buf[3] == 0x24 && buf[4] == 0x08)
    {
      /* pushl %reg; leal 8(%esp), %reg: a callee-saved one.  */
      reg = buf[0] & 7;
      offset = 5;
    }
  else
    return pc;

  if (reg == I386_ESP_REGNUM || reg == I386_EBP_REGNUM)
    return pc;

  /* andl $-N, %esp.  */
  int and_offset = offset;
  if (buf[offset] == 0x83 && buf[offset + 1] == 0xe4)
    offset += 3;
  else if (buf[offset] == 0x81 && buf[offset + 1] == 0xe4)
    offset += 6;
  else
    return pc;

  /* pushl -4(%reg).  */
  if (buf[offset] != 0xff || (buf[offset + 1] & 0xf8) != 0x70
      || (buf[offset + 1] & 7) != reg || buf[offset + 2] != 0xfc)
    return pc;

  if (current_pc > pc + and_offset)
    cache->saved_sp_reg = reg;

  return std::min (pc + offset + 3, current_pc);
}

/* The frame set-up: "pushl %ebp; movl %esp, %ebp" with a stack
   adjustment, or "enter".  */

static CORE_ADDR
i386_analyze_frame_setup (struct vornarch *vornarch, CORE_ADDR pc,
			  CORE_ADDR limit, struct i386_frame_cache *cache)
{
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte op;

  if (limit <= pc)
    return limit;

  if (target_read_code (pc, &op, 1))
    return pc;

  if (op == 0x55)		/* pushl %ebp */
    {
      cache->saved_regs[I386_EBP_REGNUM] = 0;
      cache->sp_offset += 4;
      pc++;

      if (limit <= pc)
	return limit;

      /* Instructions that touch neither ebp nor esp may come before the
	 move.  */
      CORE_ADDR skip = pc;
      while (skip < limit)
	{
	  const i386_insn *insn = i386_match_insn (skip,
						   i386_frame_setup_skip_insns);
	  if (insn == nullptr)
	    break;
	  skip += insn->len;
	}
      if (skip >= limit)
	return limit;

      vorn_byte buf[3];
      if (target_read_code (skip, buf, 2))
	return skip;

      int len;
      if ((buf[0] == 0x8b && buf[1] == 0xec)
	  || (buf[0] == 0x89 && buf[1] == 0xe5))
	len = 2;		/* movl %esp, %ebp */
      else if (buf[0] == 0x8d && buf[1] == 0x2c
	       && target_read_code (skip + 2, buf + 2, 1) == 0
	       && buf[2] == 0x24)
	len = 3;		/* leal (%esp), %ebp */
      else
	return pc;

      cache->locals = 0;
      pc = skip + len;

      if (limit <= pc)
	return limit;

      /* One stack adjustment for the locals.  */
      vorn_byte adj[6];
      if (target_read_code (pc, adj, 3))
	return pc;
      if (adj[0] == 0x83 && adj[1] == 0xec)	/* subl $imm8, %esp */
	{
	  cache->locals = (signed char) adj[2];
	  return pc + 3;
	}
      if (adj[0] == 0x81 && adj[1] == 0xec)	/* subl $imm32, %esp */
	{
	  if (target_read_code (pc + 2, adj + 2, 4))
	    return pc;
	  cache->locals = (int32_t) extract_unsigned_integer (adj + 2, 4,
							      byte_order);
	  return pc + 6;
	}
      if (adj[0] == 0x8d && adj[1] == 0x64 && adj[2] == 0x24)
	{
	  /* leal disp8(%esp), %esp.  */
	  if (target_read_code (pc + 3, adj + 3, 1))
	    return pc;
	  cache->locals = -(signed char) adj[3];
	  return pc + 4;
	}
      return pc;
    }
  else if (op == 0xc8)		/* enter */
    {
      vorn_byte size[2];
      if (target_read_code (pc + 1, size, 2))
	return pc;
      cache->locals = extract_unsigned_integer (size, 2, byte_order);
      return pc + 4;
    }

  return pc;
}

/* Pushes of eax .. edi after the frame set-up.  */

static CORE_ADDR
i386_analyze_register_saves (CORE_ADDR pc, CORE_ADDR current_pc,
			     struct i386_frame_cache *cache)
{
  CORE_ADDR offset = 0;
  if (cache->locals > 0)
    offset -= cache->locals;

  for (int i = 0; i < 8 && pc < current_pc; i++)
    {
      vorn_byte op;
      if (target_read_code (pc, &op, 1))
	return pc;
      if (op < 0x50 || op > 0x57)
	break;

      offset -= 4;
      cache->saved_regs[op - 0x50] = offset;
      cache->sp_offset += 4;
      pc++;
    }

  return pc;
}

static CORE_ADDR
i386_analyze_prologue (struct vornarch *vornarch, CORE_ADDR pc,
		       CORE_ADDR current_pc, struct i386_frame_cache *cache)
{
  /* endbr32.  */
  static const vorn_byte endbr32[4] = { 0xf3, 0x0f, 0x1e, 0xfb };
  vorn_byte buf[4];
  if (target_read_code (pc, buf, 4) == 0 && memcmp (buf, endbr32, 4) == 0)
    pc += 4;

  /* No-ops: nop and movl %edi, %edi.  */
  for (;;)
    {
      vorn_byte op;
      if (target_read_code (pc, &op, 1))
	break;
      if (op == 0x90)
	pc++;
      else if (op == 0x8b)
	{
	  vorn_byte next;
	  if (target_read_code (pc + 1, &next, 1) || next != 0xff)
	    break;
	  pc += 2;
	}
      else
	break;
    }

  pc = i386_follow_jump (vornarch, pc);
  pc = i386_analyze_struct_return (pc, current_pc, cache);
  pc = i386_skip_probe (pc);
  pc = i386_analyze_stack_align (pc, current_pc, cache);
  pc = i386_analyze_frame_setup (vornarch, pc, current_pc, cache);
  return i386_analyze_register_saves (pc, current_pc, cache);
}

CORE_ADDR
i386_skip_prologue (struct vornarch *vornarch, CORE_ADDR start_pc)
{
  /* The line table knows better for compilers that describe the
     prologue in it.  */
  CORE_ADDR func_addr;
  if (find_pc_partial_function (start_pc, nullptr, &func_addr, nullptr))
    {
      CORE_ADDR post_prologue_pc = skip_prologue_using_sal (vornarch,
							    func_addr);
      struct compunit_symtab *cust = find_pc_compunit_symtab (func_addr);
      if (post_prologue_pc != 0 && cust != nullptr
	  && cust->producer () != nullptr
	  && (producer_is_llvm (cust->producer ())
	      || producer_is_icc_ge_19 (cust->producer ())))
	return std::max (start_pc, post_prologue_pc);
    }

  i386_frame_cache cache;
  cache.base = 0;
  cache.base_p = 0;
  cache.sp_offset = -4;
  cache.pc = 0;
  for (CORE_ADDR &slot : cache.saved_regs)
    slot = (CORE_ADDR) -1;
  cache.saved_sp = 0;
  cache.saved_sp_reg = -1;
  cache.pc_in_eax = 0;
  cache.locals = -1;

  CORE_ADDR pc = i386_analyze_prologue (vornarch, start_pc, 0xffffffff,
					&cache);
  if (cache.locals < 0)
    return start_pc;

  /* A position-independent function loads its GOT address into ebx:
     "call 1f; 1: popl %ebx; [movl %ebx, disp(%ebp);] addl $imm, %ebx".  */
  static const vorn_byte pic_pat[6] = { 0xe8, 0, 0, 0, 0, 0x5b };
  vorn_byte buf[6];
  if (target_read_code (pc, buf, 6) != 0)
    return pc;
  if (memcmp (buf, pic_pat, 6) == 0)
    {
      int delta = 6;
      vorn_byte op;
      if (target_read_code (pc + delta, &op, 1) != 0)
	return pc;

      if (op == 0x89)		/* movl %ebx, disp(%ebp) */
	{
	  vorn_byte modrm;
	  if (target_read_code (pc + delta + 1, &modrm, 1) != 0)
	    return pc;
	  if (modrm == 0x5d)
	    delta += 3;
	  else if (modrm == 0x9d)
	    delta += 6;
	  else
	    delta = 0;
	  if (delta > 0 && target_read_code (pc + delta, &op, 1) != 0)
	    return pc;
	}

      vorn_byte add[2];
      if (delta > 0 && op == 0x81
	  && target_read_code (pc + delta, add, 2) == 0 && add[1] == 0xc3)
	pc += delta + 6;
    }

  /* A function whose entry jumps elsewhere.  */
  if (i386_follow_jump (vornarch, start_pc) != start_pc)
    pc = i386_follow_jump (vornarch, pc);

  return pc;
}

CORE_ADDR
i386_skip_main_prologue (struct vornarch *vornarch, CORE_ADDR pc)
{
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte op;

  if (target_read_code (pc, &op, 1))
    return pc;
  if (op == 0xe8)
    {
      vorn_byte buf[4];
      if (target_read_code (pc + 1, buf, sizeof buf) == 0)
	{
	  /* The call's target, in the 32-bit address space.  */
	  unsigned long call_dest = pc + 5
				    + extract_signed_integer (buf, 4,
							      byte_order);
	  call_dest &= 0xffffffffU;
	  bound_minimal_symbol s = lookup_minimal_symbol_by_pc (call_dest);
	  if (s.minsym != nullptr && s.minsym->linkage_name () != nullptr
	      && strcmp (s.minsym->linkage_name (), "__main") == 0)
	    pc += 5;
	}
    }
  return pc;
}

/* Architecture hooks of the frame layer.  */

CORE_ADDR
i386_unwind_pc (struct vornarch *vornarch, frame_info_ptr next_frame)
{
  vorn_byte buf[8];
  frame_unwind_register (next_frame, vornarch_pc_regnum (vornarch), buf);
  return extract_typed_address (buf, builtin_type (vornarch)->builtin_func_ptr);
}

/* The prologue cache of THIS_FRAME, built on first use.  */

static struct i386_frame_cache *
i386_frame_cache_1 (frame_info_ptr this_frame, struct i386_frame_cache *cache)
{
  struct vornarch *vornarch = get_frame_arch (this_frame);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[4];

  cache->pc = get_frame_func (this_frame);

  /* In the outermost frame ebp is 0.  */
  get_frame_register (this_frame, I386_EBP_REGNUM, buf);
  cache->base = extract_unsigned_integer (buf, 4, byte_order);
  if (cache->base == 0)
    {
      cache->base_p = 1;
      return cache;
    }

  /* The return address.  */
  cache->saved_regs[I386_EIP_REGNUM] = 4;

  if (cache->pc != 0)
    i386_analyze_prologue (vornarch, cache->pc, get_frame_pc (this_frame),
			   cache);

  if (cache->locals < 0)
    {
      /* No frame pointer: the frame is addressed from esp.  */
      if (cache->saved_sp_reg != -1)
	{
	  /* The stack was realigned: the register holds the old esp.  */
	  get_frame_register (this_frame, cache->saved_sp_reg, buf);
	  cache->saved_sp = extract_unsigned_integer (buf, 4, byte_order);

	  cache->base = ((cache->saved_sp - 4) & 0xfffffff0) - 4;
	  cache->saved_regs[I386_EIP_REGNUM] = cache->saved_sp - 4;
	  cache->saved_regs[I386_EIP_REGNUM] -= cache->base;
	}
      else
	{
	  vorn_byte op;
	  if (cache->pc != 0
	      || target_read_code (get_frame_pc (this_frame), &op, 1) != 0)
	    {
	      /* A known function that does not use ebp.  */
	      get_frame_register (this_frame, I386_ESP_REGNUM, buf);
	      cache->base = extract_unsigned_integer (buf, 4, byte_order)
			    + cache->sp_offset;
	    }
	  else
	    /* Unknown code: assume a standard frame.  */
	    cache->saved_regs[I386_EBP_REGNUM] = 0;
	}
    }

  if (cache->saved_sp_reg != -1)
    {
      /* The realigning register may already hold a new value.  */
      if (cache->saved_sp == 0
	  && deprecated_frame_register_read (this_frame, cache->saved_sp_reg,
					     buf))
	cache->saved_sp = extract_unsigned_integer (buf, 4, byte_order);
    }
  else if (cache->saved_sp == 0)
    /* The caller's esp is just above the return address.  */
    cache->saved_sp = cache->base + 8;

  for (CORE_ADDR &slot : cache->saved_regs)
    if (slot != (CORE_ADDR) -1)
      slot += cache->base;

  cache->base_p = 1;
  return cache;
}

static struct i386_frame_cache *
i386_frame_cache (frame_info_ptr this_frame, void **this_cache)
{
  if (*this_cache != nullptr)
    return (struct i386_frame_cache *) *this_cache;

  struct i386_frame_cache *cache = i386_alloc_frame_cache ();
  *this_cache = cache;

  try
    {
      i386_frame_cache_1 (this_frame, cache);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error != NOT_AVAILABLE_ERROR)
	throw;
    }

  return cache;
}

static enum unwind_stop_reason
i386_frame_unwind_stop_reason (frame_info_ptr this_frame, void **this_cache)
{
  struct i386_frame_cache *cache = i386_frame_cache (this_frame, this_cache);

  if (!cache->base_p)
    return UNWIND_UNAVAILABLE;

  /* The outermost frame.  */
  if (cache->base == 0)
    return UNWIND_OUTERMOST;

  return UNWIND_NO_REASON;
}

static void
i386_frame_this_id (frame_info_ptr this_frame, void **this_cache,
		    struct frame_id *this_id)
{
  struct i386_frame_cache *cache = i386_frame_cache (this_frame, this_cache);

  if (!cache->base_p)
    *this_id = frame_id_build_unavailable_stack (cache->pc);
  else if (cache->base == 0)
    {
      /* The outermost frame has no identity of its own.  */
    }
  else
    /* The stack address is esp before the call instruction.  */
    *this_id = frame_id_build (cache->base + 8, cache->pc);
}

/* The caller's register REGNUM from CACHE.  */

static struct value *
i386_cache_prev_register (frame_info_ptr this_frame,
			  struct i386_frame_cache *cache, int regnum)
{
  vorn_assert (regnum >= 0);

  /* The caller's direction flag is unknowable, and clearing it is what
     the ABI asks for at a call.  */
  if (regnum == I386_EFLAGS_REGNUM)
    {
      ULONGEST val = get_frame_register_unsigned (this_frame, regnum);
      val &= ~(1 << 10);
      return frame_unwind_got_constant (this_frame, regnum, val);
    }

  if (regnum == I386_EIP_REGNUM && cache->pc_in_eax)
    return frame_unwind_got_register (this_frame, regnum, I386_EAX_REGNUM);

  if (regnum == I386_ESP_REGNUM
      && (cache->saved_sp != 0 || cache->saved_sp_reg != -1))
    {
      /* A realigning register that was not read answers through this
	 frame's value of it.  */
      if (cache->saved_sp == 0)
	return frame_unwind_got_register (this_frame, regnum,
					  cache->saved_sp_reg);
      return frame_unwind_got_constant (this_frame, regnum, cache->saved_sp);
    }

  if (regnum < I386_NUM_SAVED_REGS
      && cache->saved_regs[regnum] != (CORE_ADDR) -1)
    return frame_unwind_got_memory (this_frame, regnum,
				    cache->saved_regs[regnum]);

  return frame_unwind_got_register (this_frame, regnum, regnum);
}

static struct value *
i386_frame_prev_register (frame_info_ptr this_frame, void **this_cache,
			  int regnum)
{
  return i386_cache_prev_register (this_frame,
				   i386_frame_cache (this_frame, this_cache),
				   regnum);
}

const struct frame_unwind i386_frame_unwind = {
  "i386 prologue",
  NORMAL_FRAME,
  i386_frame_unwind_stop_reason,
  i386_frame_this_id,
  i386_frame_prev_register,
  nullptr,
  default_frame_sniffer,
  nullptr,
  nullptr,
};

/* Frames stopped at their "ret".  */

static int
i386_epilogue_frame_sniffer (const struct frame_unwind *self,
			     frame_info_ptr this_frame,
			     void **this_prologue_cache)
{
  if (frame_relative_level (this_frame) != 0)
    return 0;

  CORE_ADDR pc = get_frame_pc (this_frame);
  struct compunit_symtab *cust = find_pc_compunit_symtab (pc);
  if (cust != nullptr && cust->epilogue_unwind_valid ())
    return 0;

  vorn_byte insn;
  if (target_read_memory (pc, &insn, 1))
    return 0;
  return insn == 0xc3;		/* ret */
}

static struct i386_frame_cache *
i386_epilogue_frame_cache (frame_info_ptr this_frame, void **this_cache)
{
  if (*this_cache != nullptr)
    return (struct i386_frame_cache *) *this_cache;

  struct i386_frame_cache *cache = i386_alloc_frame_cache ();
  *this_cache = cache;

  try
    {
      cache->pc = get_frame_func (this_frame);

      /* At "ret" the stack holds just the return address.  */
      CORE_ADDR sp = get_frame_register_unsigned (this_frame,
						  I386_ESP_REGNUM);
      cache->base = sp + cache->sp_offset;
      cache->saved_sp = cache->base + 8;
      cache->saved_regs[I386_EIP_REGNUM] = cache->base + 4;
      cache->base_p = 1;
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error != NOT_AVAILABLE_ERROR)
	throw;
    }

  return cache;
}

static enum unwind_stop_reason
i386_epilogue_frame_unwind_stop_reason (frame_info_ptr this_frame,
					void **this_cache)
{
  struct i386_frame_cache *cache
    = i386_epilogue_frame_cache (this_frame, this_cache);

  if (!cache->base_p)
    return UNWIND_UNAVAILABLE;
  return UNWIND_NO_REASON;
}

static void
i386_epilogue_frame_this_id (frame_info_ptr this_frame, void **this_cache,
			     struct frame_id *this_id)
{
  struct i386_frame_cache *cache
    = i386_epilogue_frame_cache (this_frame, this_cache);

  if (!cache->base_p)
    *this_id = frame_id_build_unavailable_stack (cache->pc);
  else
    *this_id = frame_id_build (cache->base + 8, cache->pc);
}

static struct value *
i386_epilogue_frame_prev_register (frame_info_ptr this_frame,
				   void **this_cache, int regnum)
{
  /* The epilogue cache has the prologue cache's shape.  */
  return i386_cache_prev_register
    (this_frame, i386_epilogue_frame_cache (this_frame, this_cache), regnum);
}

const struct frame_unwind i386_epilogue_frame_unwind = {
  "i386 epilogue",
  NORMAL_FRAME,
  i386_epilogue_frame_unwind_stop_reason,
  i386_epilogue_frame_this_id,
  i386_epilogue_frame_prev_register,
  nullptr,
  i386_epilogue_frame_sniffer,
  nullptr,
  nullptr,
};

/* Trampolines of nested functions, built on the stack: the frame is
   unwound as one stopped at an epilogue.  */

static int
i386_stack_tramp_frame_sniffer (const struct frame_unwind *self,
				frame_info_ptr this_frame,
				void **this_prologue_cache)
{
  if (frame_relative_level (this_frame) != 0)
    return 0;

  CORE_ADDR pc = get_frame_pc (this_frame);
  if (find_pc_partial_function (pc, nullptr, nullptr, nullptr))
    return 0;

  vorn_byte insn;
  if (target_read_memory (pc, &insn, 1))
    return 0;

  return (i386_match_insn_block (pc, i386_tramp_chain_in_reg_insns)
	  || i386_match_insn_block (pc, i386_tramp_chain_on_stack_insns));
}

const struct frame_unwind i386_stack_tramp_frame_unwind = {
  "i386 stack tramp",
  NORMAL_FRAME,
  i386_epilogue_frame_unwind_stop_reason,
  i386_epilogue_frame_this_id,
  i386_epilogue_frame_prev_register,
  nullptr,
  i386_stack_tramp_frame_sniffer,
  nullptr,
  nullptr,
};

/* Signal trampolines.  */

static struct i386_frame_cache *
i386_sigtramp_frame_cache (frame_info_ptr this_frame, void **this_cache)
{
  if (*this_cache != nullptr)
    return (struct i386_frame_cache *) *this_cache;

  struct vornarch *vornarch = get_frame_arch (this_frame);
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  struct i386_frame_cache *cache = i386_alloc_frame_cache ();
  *this_cache = cache;

  try
    {
      vorn_byte buf[4];
      get_frame_register (this_frame, I386_ESP_REGNUM, buf);
      cache->base = extract_unsigned_integer (buf, 4, byte_order) - 4;

      CORE_ADDR addr = tdep->sigcontext_addr (this_frame);
      if (tdep->sc_reg_offset != nullptr)
	{
	  vorn_assert (tdep->sc_num_regs <= I386_NUM_SAVED_REGS);
	  for (int i = 0; i < tdep->sc_num_regs; i++)
	    if (tdep->sc_reg_offset[i] != -1)
	      cache->saved_regs[i] = addr + tdep->sc_reg_offset[i];
	}
      else
	{
	  cache->saved_regs[I386_EIP_REGNUM] = addr + tdep->sc_pc_offset;
	  cache->saved_regs[I386_ESP_REGNUM] = addr + tdep->sc_sp_offset;
	}

      cache->base_p = 1;
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error != NOT_AVAILABLE_ERROR)
	throw;
    }

  return cache;
}

static enum unwind_stop_reason
i386_sigtramp_frame_unwind_stop_reason (frame_info_ptr this_frame,
					void **this_cache)
{
  struct i386_frame_cache *cache
    = i386_sigtramp_frame_cache (this_frame, this_cache);

  if (!cache->base_p)
    return UNWIND_UNAVAILABLE;
  return UNWIND_NO_REASON;
}

static void
i386_sigtramp_frame_this_id (frame_info_ptr this_frame, void **this_cache,
			     struct frame_id *this_id)
{
  struct i386_frame_cache *cache
    = i386_sigtramp_frame_cache (this_frame, this_cache);

  if (!cache->base_p)
    *this_id = frame_id_build_unavailable_stack (get_frame_pc (this_frame));
  else
    *this_id = frame_id_build (cache->base + 8, get_frame_pc (this_frame));
}

static struct value *
i386_sigtramp_frame_prev_register (frame_info_ptr this_frame,
				   void **this_cache, int regnum)
{
  struct i386_frame_cache *cache
    = i386_sigtramp_frame_cache (this_frame, this_cache);

  /* The interrupted code's flags are in the signal context, not the
     handler's with the direction flag cleared.  */
  if (regnum == I386_EFLAGS_REGNUM
      && cache->saved_regs[regnum] != (CORE_ADDR) -1)
    return frame_unwind_got_memory (this_frame, regnum,
				    cache->saved_regs[regnum]);

  return i386_cache_prev_register (this_frame, cache, regnum);
}

static int
i386_sigtramp_frame_sniffer (const struct frame_unwind *self,
			     frame_info_ptr this_frame,
			     void **this_prologue_cache)
{
  i386_vornarch_tdep *tdep = i386_tdep (get_frame_arch (this_frame));

  /* Without the context's address nothing can be unwound.  */
  if (tdep->sigcontext_addr == nullptr)
    return 0;

  if (tdep->sigtramp_p != nullptr)
    {
      if (tdep->sigtramp_p (this_frame))
	return 1;
    }

  if (tdep->sigtramp_start != 0)
    {
      CORE_ADDR pc = get_frame_pc (this_frame);

      vorn_assert (tdep->sigtramp_end != 0);
      if (pc >= tdep->sigtramp_start && pc < tdep->sigtramp_end)
	return 1;
    }

  return 0;
}

const struct frame_unwind i386_sigtramp_frame_unwind = {
  "i386 sigtramp",
  SIGTRAMP_FRAME,
  i386_sigtramp_frame_unwind_stop_reason,
  i386_sigtramp_frame_this_id,
  i386_sigtramp_frame_prev_register,
  nullptr,
  i386_sigtramp_frame_sniffer,
  nullptr,
  nullptr,
};

int
i386_sigtramp_p (frame_info_ptr this_frame)
{
  CORE_ADDR pc = get_frame_pc (this_frame);
  const char *name;

  find_pc_partial_function (pc, &name, nullptr, nullptr);
  return name != nullptr && strcmp ("_sigtramp", name) == 0;
}

int
i386_svr4_sigtramp_p (frame_info_ptr this_frame)
{
  CORE_ADDR pc = get_frame_pc (this_frame);
  const char *name;

  find_pc_partial_function (pc, &name, nullptr, nullptr);
  return (name != nullptr
	  && (strcmp ("_sigreturn", name) == 0
	      || strcmp ("sigvechandler", name) == 0));
}

CORE_ADDR
i386_svr4_sigcontext_addr (frame_info_ptr this_frame)
{
  struct vornarch *vornarch = get_frame_arch (this_frame);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[4];

  get_frame_register (this_frame, I386_ESP_REGNUM, buf);
  CORE_ADDR sp = extract_unsigned_integer (buf, 4, byte_order);

  return read_memory_unsigned_integer (sp + 8, 4, byte_order);
}

/* The frame base.  */

static CORE_ADDR
i386_frame_base_address (frame_info_ptr this_frame, void **this_cache)
{
  struct i386_frame_cache *cache = i386_frame_cache (this_frame, this_cache);
  return cache->base;
}

const struct frame_base i386_frame_base = {
  &i386_frame_unwind,
  i386_frame_base_address,
  i386_frame_base_address,
  i386_frame_base_address,
};

struct frame_id
i386_dummy_id (struct vornarch *vornarch, frame_info_ptr this_frame)
{
  CORE_ADDR fp = get_frame_register_unsigned (this_frame, I386_EBP_REGNUM);

  /* The dummy frame's esp before the call.  */
  return frame_id_build (fp + 8, get_frame_pc (this_frame));
}

CORE_ADDR
i386_fetch_pointer_argument (frame_info_ptr frame, int argi,
			     struct type *type)
{
  struct vornarch *vornarch = get_frame_arch (frame);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  CORE_ADDR sp = get_frame_register_unsigned (frame, I386_ESP_REGNUM);
  return read_memory_unsigned_integer (sp + (4 * (argi + 1)), 4, byte_order);
}

int
i386_get_longjmp_target (frame_info_ptr frame, CORE_ADDR *pc)
{
  vorn_byte buf[4];
  struct vornarch *vornarch = get_frame_arch (frame);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  int jb_pc_offset = tdep->jb_pc_offset;

  /* Where the pc is saved in a jmp_buf is the C library's choice.  */
  if (jb_pc_offset == -1)
    return 0;

  get_frame_register (frame, I386_ESP_REGNUM, buf);
  CORE_ADDR sp = extract_unsigned_integer (buf, 4, byte_order);
  if (target_read_memory (sp + 4, buf, 4))
    return 0;

  CORE_ADDR jb_addr = extract_unsigned_integer (buf, 4, byte_order);
  if (target_read_memory (jb_addr + jb_pc_offset, buf, 4))
    return 0;

  *pc = extract_unsigned_integer (buf, 4, byte_order);
  return 1;
}

CORE_ADDR
i386_frame_align (struct vornarch *vornarch, CORE_ADDR sp)
{
  return sp & -(CORE_ADDR) 16;
}
