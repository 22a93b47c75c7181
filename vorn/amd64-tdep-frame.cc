// x86-64 frames without call-frame information: the prologue analyser
// (frame set-up and stack realignment), prologue skipping, and the
// prologue, signal-trampoline and epilogue unwinders, with the dummy
// frame's identity, longjmp targets and indirect-branch thunks.

#include "vorn/defs.h"

#include "vorn/amd64-tdep-internal.h"
#include "vorn/blockframe.h"
#include "vorn/findvar.h"
#include "vorn/frame-base.h"
#include "vorn/frame-unwind.h"
#include "vorn/i386-tdep.h"
#include "vorn/producer.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vorn/x86-tdep.h"

/* The prologue cache of one frame.  */

struct amd64_frame_cache
{
  /* Where the caller's rbp is or would be saved; the frame's stack
     address is base + 16.  */
  CORE_ADDR base;
  int base_p;
  CORE_ADDR sp_offset;
  CORE_ADDR pc;

  /* Save slots of rax .. gs: offsets from the base while analysing,
     addresses afterwards; -1 when not saved.  */
  CORE_ADDR saved_regs[AMD64_NUM_SAVED_REGS];
  CORE_ADDR saved_sp;
  int saved_sp_reg;

  /* Until a frame-pointer set-up is found.  */
  int frameless_p;
};

static void
amd64_init_frame_cache (struct amd64_frame_cache *cache)
{
  cache->base = 0;
  cache->base_p = 0;
  cache->sp_offset = -8;
  cache->pc = 0;
  for (CORE_ADDR &slot : cache->saved_regs)
    slot = (CORE_ADDR) -1;
  cache->saved_sp = 0;
  cache->saved_sp_reg = -1;
  cache->frameless_p = 1;
}

static struct amd64_frame_cache *
amd64_alloc_frame_cache ()
{
  amd64_frame_cache *cache = FRAME_OBSTACK_ZALLOC<amd64_frame_cache> ();
  amd64_init_frame_cache (cache);
  return cache;
}

/* Stack realignment: "lea 8(%rsp), %reg; and $-N, %rsp; push -8(%reg)",
   with the register pushed first when it is callee-saved.  */

static CORE_ADDR
amd64_analyze_stack_align (CORE_ADDR pc, CORE_ADDR current_pc,
			   struct amd64_frame_cache *cache)
{
  vorn_byte buf[18];
  if (target_read_code (pc, buf, sizeof buf))
    return pc;

  int reg, r;
  int offset, offset_and;

  /* Form A: lea 8(%rsp), %reg.  */
  if ((buf[0] & 0xfb) == 0x48 && buf[1] == 0x8d && buf[3] == 0x24
      && buf[4] == 0x8)
    {
      if ((buf[2] & 0xc7) != 0x44)
	return pc;

      reg = (buf[2] >> 3) & 7;
      if (buf[0] == 0x4c)
	reg += 8;
      offset = 5;
    }
  else
    {
      /* Form B: push %reg; lea 16(%rsp), %reg.  */
      if ((buf[0] & 0xf8) == 0x50)
	offset = 0;
      else if ((buf[0] & 0xf6) == 0x40 && (buf[1] & 0xf8) == 0x50)
	{
	  /* REX with W and/or B only.  */
	  offset = 1;
	}
      else
	return pc;

      reg = buf[offset] & 0x7;
      if (offset == 1 && (buf[0] & 1) != 0)
	reg += 8;
      offset++;

      if ((buf[offset] & 0xfb) != 0x48
	  || buf[offset + 1] != 0x8d
	  || buf[offset + 3] != 0x24
	  || buf[offset + 4] != 0x10)
	return pc;

      if ((buf[offset + 2] & 0xc7) != 0x44)
	return pc;

      r = (buf[offset + 2] >> 3) & 7;
      if (buf[offset] == 0x4c)
	r += 8;
      if (r != reg)
	return pc;

      offset += 5;
    }

  /* Neither rsp nor rbp.  */
  if (reg == 4 || reg == 5)
    return pc;

  /* and $-N, %rsp.  */
  if (buf[offset] != 0x48 || buf[offset + 2] != 0xe4
      || (buf[offset + 1] != 0x81 && buf[offset + 1] != 0x83))
    return pc;

  offset_and = offset;
  offset += buf[offset + 1] == 0x81 ? 7 : 4;

  /* push -8(%reg).  */
  r = 0;
  if (buf[offset] == 0xff)
    offset++;
  else if ((buf[offset] & 0xf6) == 0x40 && buf[offset + 1] == 0xff)
    {
      if ((buf[offset] & 1) != 0)
	r = 8;
      offset += 2;
    }
  else
    return pc;

  if ((buf[offset] & 0xf8) != 0x70 || buf[offset + 1] != 0xf8)
    return pc;
  r += buf[offset] & 7;
  if (r != reg)
    return pc;

  if (current_pc > pc + offset_and)
    cache->saved_sp_reg = amd64_arch_regmap[reg];

  return std::min (pc + offset + 2, current_pc);
}

/* The same for x32, where the instructions may have address-size
   prefixes and 32-bit forms.  */

static CORE_ADDR
amd64_x32_analyze_stack_align (CORE_ADDR pc, CORE_ADDR current_pc,
			       struct amd64_frame_cache *cache)
{
  vorn_byte buf[19];
  if (target_read_code (pc, buf, sizeof buf))
    return pc;

  int reg, r;
  int offset, offset_and;

  /* An address-size prefix may come first.  */
  offset = buf[0] == 0x67 ? 1 : 0;

  /* Form A: lea{l,q} 8(%rsp), %reg.  */
  if (((buf[offset] & 0xfb) == 0x48 || (buf[offset] & 0xfb) == 0x40)
      && buf[offset + 1] == 0x8d && buf[offset + 3] == 0x24
      && buf[offset + 4] == 0x8)
    {
      if ((buf[offset + 2] & 0xc7) != 0x44)
	return pc;

      reg = (buf[offset + 2] >> 3) & 7;
      if ((buf[offset] & 0x4) != 0)
	reg += 8;
      offset += 5;
    }
  else
    {
      /* Form B: push %reg; lea{l,q} 16(%rsp), %reg.  */
      if ((buf[offset] & 0xf6) == 0x40
	  && (buf[offset + 1] & 0xf8) == 0x50)
	{
	  /* REX with W and/or B only.  */
	  reg = buf[offset + 1] & 0x7;
	  if ((buf[offset] & 1) != 0)
	    reg += 8;
	  offset += 2;
	}
      else if ((buf[offset] & 0xf8) == 0x50)
	{
	  reg = buf[offset] & 0x7;
	  offset++;
	}
      else
	return pc;

      if (buf[offset] == 0x67)
	offset++;

      if (((buf[offset] & 0xfb) != 0x48 && (buf[offset] & 0xfb) != 0x40)
	  || buf[offset + 1] != 0x8d
	  || buf[offset + 3] != 0x24
	  || buf[offset + 4] != 0x10)
	return pc;

      if ((buf[offset + 2] & 0xc7) != 0x44)
	return pc;

      r = (buf[offset + 2] >> 3) & 7;
      if ((buf[offset] & 0x4) != 0)
	r += 8;
      if (r != reg)
	return pc;

      offset += 5;
    }

  /* Neither rsp nor rbp.  */
  if (reg == 4 || reg == 5)
    return pc;

  /* and $-N, %rsp or %esp: the 32-bit forms have no REX byte.  */
  if (buf[offset] != 0x48)
    offset--;

  if (buf[offset + 2] != 0xe4
      || (buf[offset + 1] != 0x81 && buf[offset + 1] != 0x83))
    return pc;

  offset_and = offset;
  offset += buf[offset + 1] == 0x81 ? 7 : 4;

  if (buf[offset] == 0x67)
    offset++;

  /* push -8(%reg).  */
  r = 0;
  if (buf[offset] == 0xff)
    offset++;
  else if ((buf[offset] & 0xf6) == 0x40 && buf[offset + 1] == 0xff)
    {
      if ((buf[offset] & 1) != 0)
	r = 8;
      offset += 2;
    }
  else
    return pc;

  if ((buf[offset] & 0xf8) != 0x70 || buf[offset + 1] != 0xf8)
    return pc;
  r += buf[offset] & 7;
  if (r != reg)
    return pc;

  if (current_pc > pc + offset_and)
    cache->saved_sp_reg = amd64_arch_regmap[reg];

  return std::min (pc + offset + 2, current_pc);
}

/* Analyse the prologue from the function start PC up to CURRENT_PC:
   "push %rbp; mov %rsp, %rbp", after an optional endbr64 and a stack
   realignment at the very start.  */

static CORE_ADDR
amd64_analyze_prologue (struct vornarch *vornarch, CORE_ADDR pc,
			CORE_ADDR current_pc, struct amd64_frame_cache *cache)
{
  /* endbr64.  */
  static const vorn_byte endbr64[4] = { 0xf3, 0x0f, 0x1e, 0xfa };
  /* movq %rsp, %rbp, in its two encodings.  */
  static const vorn_byte mov_rsp_rbp_1[3] = { 0x48, 0x89, 0xe5 };
  static const vorn_byte mov_rsp_rbp_2[3] = { 0x48, 0x8b, 0xec };
  /* movl %esp, %ebp.  */
  static const vorn_byte mov_esp_ebp_1[2] = { 0x89, 0xe5 };
  static const vorn_byte mov_esp_ebp_2[2] = { 0x8b, 0xec };

  vorn_byte buf[3];
  vorn_byte op;

  if (current_pc <= pc)
    return current_pc;

  if (vornarch_ptr_bit (vornarch) == 32)
    pc = amd64_x32_analyze_stack_align (pc, current_pc, cache);
  else
    pc = amd64_analyze_stack_align (pc, current_pc, cache);

  op = read_code_unsigned_integer (pc, 1, vornarch_byte_order (vornarch));

  /* Under indirect-branch tracking a function starts with
     endbr64.  */
  if (op == endbr64[0])
    {
      read_code (pc + 1, buf, 3);

      if (memcmp (buf, &endbr64[1], 3) == 0)
	pc += 4;

      op = read_code_unsigned_integer (pc, 1, vornarch_byte_order (vornarch));
    }

  if (current_pc <= pc)
    return current_pc;

  if (op == 0x55)		/* pushq %rbp */
    {
      /* The push has run when the pc is past it.  */
      cache->saved_regs[AMD64_RBP_REGNUM] = 0;
      cache->sp_offset += 8;

      if (current_pc <= pc + 1)
	return current_pc;

      read_code (pc + 1, buf, 3);

      /* movq %rsp, %rbp.  */
      if (memcmp (buf, mov_rsp_rbp_1, 3) == 0
	  || memcmp (buf, mov_rsp_rbp_2, 3) == 0)
	{
	  cache->frameless_p = 0;
	  return pc + 4;
	}

      /* movl %esp, %ebp, for x32.  */
      if (vornarch_ptr_bit (vornarch) == 32
	  && (memcmp (buf, mov_esp_ebp_1, 2) == 0
	      || memcmp (buf, mov_esp_ebp_2, 2) == 0))
	{
	  cache->frameless_p = 0;
	  return pc + 3;
	}

      return pc + 1;
    }

  return pc;
}

/* The end of GCC's register-save block of a variadic function (the
   eight movaps of xmm0-xmm7 after "test %al, %al; je"), when PC is at
   its start; else PC.  */

static CORE_ADDR
amd64_skip_xmm_prologue (CORE_ADDR pc, CORE_ADDR start_pc)
{
  struct symtab_and_line start_pc_sal, next_sal;
  vorn_byte buf[4 + 8 * 7];
  int offset, xmmreg;

  if (pc == start_pc)
    return pc;

  start_pc_sal = find_pc_sect_line (start_pc, nullptr, 0);
  if (start_pc_sal.symtab == nullptr
      || producer_is_mirlo_ge_4 (start_pc_sal.symtab->compunit ()
				 ->producer ()) < 6
      || start_pc_sal.pc != start_pc || pc >= start_pc_sal.end)
    return pc;

  next_sal = find_pc_sect_line (start_pc_sal.end, nullptr, 0);
  if (next_sal.line != start_pc_sal.line)
    return pc;

  /* The block is on the same line as the function's opening: it follows
     "test %al, %al" and "je" (4 bytes).  */
  if (target_read_code (next_sal.pc - 4, buf, sizeof (buf)) != 0)
    return pc;

  /* test %al, %al; je.  */
  if (buf[0] != 0x84 || buf[1] != 0xc0 || buf[2] != 0x74)
    return pc;

  offset = 4;
  for (xmmreg = 0; xmmreg < 8; xmmreg++)
    {
      /* movaps %xmmN, disp(%rbp).  */
      if (buf[offset] != 0x0f || buf[offset + 1] != 0x29
	  || (buf[offset + 2] & 0x3f) != (xmmreg << 3 | 0x5))
	return pc;

      if ((buf[offset + 2] & 0xc0) == 0x40)
	offset += 4;		/* disp8 */
      else if ((buf[offset + 2] & 0xc0) == 0x80)
	offset += 7;		/* disp32 */
      else
	return pc;
    }

  /* The je skips exactly the moves.  */
  if (offset - 4 != buf[3])
    return pc;

  return next_sal.end;
}

CORE_ADDR
amd64_skip_prologue (struct vornarch *vornarch, CORE_ADDR start_pc)
{
  struct amd64_frame_cache cache;
  CORE_ADDR pc;
  CORE_ADDR func_addr;

  if (find_pc_partial_function (start_pc, nullptr, &func_addr, nullptr))
    {
      CORE_ADDR post_prologue_pc
	= skip_prologue_using_sal (vornarch, func_addr);
      struct compunit_symtab *cust = find_pc_compunit_symtab (func_addr);

      /* LLVM and the Intel compiler describe the prologue in the line
	 table.  */
      if (post_prologue_pc != 0
	  && cust != nullptr
	  && cust->producer () != nullptr
	  && (producer_is_llvm (cust->producer ())
	      || producer_is_icc_ge_19 (cust->producer ())))
	return std::max (start_pc, post_prologue_pc);
    }

  amd64_init_frame_cache (&cache);
  pc = amd64_analyze_prologue (vornarch, start_pc, 0xffffffffffffffff,
			       &cache);
  if (cache.frameless_p)
    return start_pc;

  return amd64_skip_xmm_prologue (pc, start_pc);
}

/* The prologue cache.  */

static void
amd64_frame_cache_1 (frame_info_ptr this_frame,
		     struct amd64_frame_cache *cache)
{
  struct vornarch *vornarch = get_frame_arch (this_frame);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[8];

  cache->pc = get_frame_func (this_frame);
  if (cache->pc != 0)
    amd64_analyze_prologue (vornarch, cache->pc, get_frame_pc (this_frame),
			    cache);

  if (cache->frameless_p)
    {
      /* No frame pointer yet (or ever): the base follows from the
	 stack pointer.  */
      if (cache->saved_sp_reg != -1)
	{
	  /* The stack is being realigned: the register holds the
	     caller's stack pointer.  */
	  get_frame_register (this_frame, cache->saved_sp_reg, buf);
	  cache->saved_sp = extract_unsigned_integer (buf, 8, byte_order);
	  cache->base = ((cache->saved_sp - 8) & 0xfffffffffffffff0LL) - 8;
	  cache->saved_regs[AMD64_RIP_REGNUM] = cache->saved_sp - 8;

	  /* Kept relative until the offsets become addresses.  */
	  cache->saved_regs[AMD64_RIP_REGNUM] -= cache->base;
	}
      else
	{
	  get_frame_register (this_frame, AMD64_RSP_REGNUM, buf);
	  cache->base = extract_unsigned_integer (buf, 8, byte_order)
			+ cache->sp_offset;
	}
    }
  else
    {
      get_frame_register (this_frame, AMD64_RBP_REGNUM, buf);
      cache->base = extract_unsigned_integer (buf, 8, byte_order);
    }

  /* The caller's rsp is just above the return address, which lies
     above the saved rbp, except during a realignment (see above).  */
  cache->saved_sp = cache->base + 16;
  if (!cache->frameless_p || cache->saved_sp_reg == -1)
    cache->saved_regs[AMD64_RIP_REGNUM] = 8;

  /* Offsets become addresses.  */
  for (CORE_ADDR &slot : cache->saved_regs)
    if (slot != (CORE_ADDR) -1)
      slot += cache->base;

  cache->base_p = 1;
}

static struct amd64_frame_cache *
amd64_frame_cache (frame_info_ptr this_frame, void **this_cache)
{
  if (*this_cache != nullptr)
    return (struct amd64_frame_cache *) *this_cache;

  struct amd64_frame_cache *cache = amd64_alloc_frame_cache ();
  *this_cache = cache;

  try
    {
      amd64_frame_cache_1 (this_frame, cache);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error != NOT_AVAILABLE_ERROR)
	throw;
    }

  return cache;
}

static enum unwind_stop_reason
amd64_frame_unwind_stop_reason (frame_info_ptr this_frame, void **this_cache)
{
  struct amd64_frame_cache *cache = amd64_frame_cache (this_frame,
						       this_cache);

  if (!cache->base_p)
    return UNWIND_UNAVAILABLE;

  /* A zero base ends the chain.  */
  if (cache->base == 0)
    return UNWIND_OUTERMOST;

  return UNWIND_NO_REASON;
}

static void
amd64_frame_this_id (frame_info_ptr this_frame, void **this_cache,
		     struct frame_id *this_id)
{
  struct amd64_frame_cache *cache = amd64_frame_cache (this_frame,
						       this_cache);

  if (!cache->base_p)
    *this_id = frame_id_build_unavailable_stack (cache->pc);
  else if (cache->base != 0)
    *this_id = frame_id_build (cache->base + 16, cache->pc);
}

/* The caller's register REGNUM from CACHE.  */

static struct value *
amd64_cache_prev_register (frame_info_ptr this_frame,
			   struct amd64_frame_cache *cache, int regnum)
{
  struct vornarch *vornarch = get_frame_arch (this_frame);

  vorn_assert (regnum >= 0);

  if (regnum == vornarch_sp_regnum (vornarch) && cache->saved_sp)
    return frame_unwind_got_constant (this_frame, regnum, cache->saved_sp);

  if (regnum < AMD64_NUM_SAVED_REGS
      && cache->saved_regs[regnum] != (CORE_ADDR) -1)
    return frame_unwind_got_memory (this_frame, regnum,
				    cache->saved_regs[regnum]);

  return frame_unwind_got_register (this_frame, regnum, regnum);
}

static struct value *
amd64_frame_prev_register (frame_info_ptr this_frame, void **this_cache,
			   int regnum)
{
  return amd64_cache_prev_register
    (this_frame, amd64_frame_cache (this_frame, this_cache), regnum);
}

const struct frame_unwind amd64_frame_unwind = {
  "amd64 prologue",
  NORMAL_FRAME,
  amd64_frame_unwind_stop_reason,
  amd64_frame_this_id,
  amd64_frame_prev_register,
  nullptr,
  default_frame_sniffer,
  nullptr,
  nullptr,
};

/* Signal trampolines.  */

static struct amd64_frame_cache *
amd64_sigtramp_frame_cache (frame_info_ptr this_frame, void **this_cache)
{
  struct vornarch *vornarch = get_frame_arch (this_frame);
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);

  if (*this_cache != nullptr)
    return (struct amd64_frame_cache *) *this_cache;

  struct amd64_frame_cache *cache = amd64_alloc_frame_cache ();
  *this_cache = cache;

  try
    {
      vorn_byte buf[8];
      get_frame_register (this_frame, AMD64_RSP_REGNUM, buf);
      cache->base = extract_unsigned_integer (buf, 8, byte_order) - 8;

      CORE_ADDR addr = tdep->sigcontext_addr (this_frame);
      vorn_assert (tdep->sc_reg_offset != nullptr);
      vorn_assert (tdep->sc_num_regs <= AMD64_NUM_SAVED_REGS);
      for (int i = 0; i < tdep->sc_num_regs; i++)
	if (tdep->sc_reg_offset[i] != -1)
	  cache->saved_regs[i] = addr + tdep->sc_reg_offset[i];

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
amd64_sigtramp_frame_unwind_stop_reason (frame_info_ptr this_frame,
					 void **this_cache)
{
  struct amd64_frame_cache *cache
    = amd64_sigtramp_frame_cache (this_frame, this_cache);

  if (!cache->base_p)
    return UNWIND_UNAVAILABLE;

  return UNWIND_NO_REASON;
}

static void
amd64_sigtramp_frame_this_id (frame_info_ptr this_frame, void **this_cache,
			      struct frame_id *this_id)
{
  struct amd64_frame_cache *cache
    = amd64_sigtramp_frame_cache (this_frame, this_cache);

  if (!cache->base_p)
    *this_id = frame_id_build_unavailable_stack (get_frame_pc (this_frame));
  else if (cache->base != 0)
    *this_id = frame_id_build (cache->base + 16, get_frame_pc (this_frame));
}

static struct value *
amd64_sigtramp_frame_prev_register (frame_info_ptr this_frame,
				    void **this_cache, int regnum)
{
  return amd64_cache_prev_register
    (this_frame, amd64_sigtramp_frame_cache (this_frame, this_cache),
     regnum);
}

static int
amd64_sigtramp_frame_sniffer (const struct frame_unwind *self,
			      frame_info_ptr this_frame, void **this_cache)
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

const struct frame_unwind amd64_sigtramp_frame_unwind = {
  "amd64 sigtramp",
  SIGTRAMP_FRAME,
  amd64_sigtramp_frame_unwind_stop_reason,
  amd64_sigtramp_frame_this_id,
  amd64_sigtramp_frame_prev_register,
  nullptr,
  amd64_sigtramp_frame_sniffer,
  nullptr,
  nullptr,
};

/* Frames stopped at their "ret".  */

static int
amd64_epilogue_frame_sniffer (const struct frame_unwind *self,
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

static struct amd64_frame_cache *
amd64_epilogue_frame_cache (frame_info_ptr this_frame, void **this_cache)
{
  struct vornarch *vornarch = get_frame_arch (this_frame);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);

  if (*this_cache != nullptr)
    return (struct amd64_frame_cache *) *this_cache;

  struct amd64_frame_cache *cache = amd64_alloc_frame_cache ();
  *this_cache = cache;

  try
    {
      /* At "ret" only the return address is left on the stack.  */
      vorn_byte buf[8];
      get_frame_register (this_frame, AMD64_RSP_REGNUM, buf);
      cache->base = extract_unsigned_integer (buf, 8, byte_order)
		    + cache->sp_offset;

      cache->pc = get_frame_func (this_frame);

      cache->saved_sp = cache->base + 16;

      cache->saved_regs[AMD64_RIP_REGNUM] = cache->base + 8;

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
amd64_epilogue_frame_unwind_stop_reason (frame_info_ptr this_frame,
					 void **this_cache)
{
  struct amd64_frame_cache *cache
    = amd64_epilogue_frame_cache (this_frame, this_cache);

  if (!cache->base_p)
    return UNWIND_UNAVAILABLE;

  return UNWIND_NO_REASON;
}

static void
amd64_epilogue_frame_this_id (frame_info_ptr this_frame, void **this_cache,
			      struct frame_id *this_id)
{
  struct amd64_frame_cache *cache = amd64_epilogue_frame_cache (this_frame,
								this_cache);

  if (!cache->base_p)
    *this_id = frame_id_build_unavailable_stack (cache->pc);
  else
    *this_id = frame_id_build (cache->base + 16, cache->pc);
}

static struct value *
amd64_epilogue_frame_prev_register (frame_info_ptr this_frame,
				    void **this_cache, int regnum)
{
  return amd64_cache_prev_register
    (this_frame, amd64_epilogue_frame_cache (this_frame, this_cache),
     regnum);
}

const struct frame_unwind amd64_epilogue_frame_unwind = {
  "amd64 epilogue",
  NORMAL_FRAME,
  amd64_epilogue_frame_unwind_stop_reason,
  amd64_epilogue_frame_this_id,
  amd64_epilogue_frame_prev_register,
  nullptr,
  amd64_epilogue_frame_sniffer,
  nullptr,
  nullptr,
};

/* The frame base and other hooks.  */

static CORE_ADDR
amd64_frame_base_address (frame_info_ptr this_frame, void **this_cache)
{
  struct amd64_frame_cache *cache = amd64_frame_cache (this_frame,
						       this_cache);
  return cache->base;
}

const struct frame_base amd64_frame_base = {
  &amd64_frame_unwind,
  amd64_frame_base_address,
  amd64_frame_base_address,
  amd64_frame_base_address,
};

struct frame_id
amd64_dummy_id (struct vornarch *vornarch, frame_info_ptr this_frame)
{
  CORE_ADDR fp = get_frame_register_unsigned (this_frame, AMD64_RBP_REGNUM);

  /* The inferior call set rbp to the dummy frame's stack pointer.  */
  return frame_id_build (fp + 16, get_frame_pc (this_frame));
}

CORE_ADDR
amd64_frame_align (struct vornarch *vornarch, CORE_ADDR sp)
{
  return sp & -(CORE_ADDR) 16;
}

int
amd64_get_longjmp_target (frame_info_ptr frame, CORE_ADDR *pc)
{
  vorn_byte buf[8];
  struct vornarch *vornarch = get_frame_arch (frame);
  int jb_pc_offset = i386_tdep (vornarch)->jb_pc_offset;
  int len = builtin_type (vornarch)->builtin_func_ptr->length ();

  /* Where the pc is saved in a jmp_buf is the C library's choice.  */
  if (jb_pc_offset == -1)
    return 0;

  get_frame_register (frame, AMD64_RDI_REGNUM, buf);
  CORE_ADDR jb_addr
    = extract_typed_address (buf, builtin_type (vornarch)->builtin_data_ptr);
  if (target_read_memory (jb_addr + jb_pc_offset, buf, len))
    return 0;

  *pc = extract_typed_address (buf, builtin_type (vornarch)->builtin_func_ptr);
  return 1;
}

/* Register names of the thunks: the general registers rax .. r15.  */
static const char *const amd64_thunk_register_names[] = {
  "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp",
  "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",
};

bool
amd64_in_indirect_branch_thunk (struct vornarch *vornarch, CORE_ADDR pc)
{
  return x86_in_indirect_branch_thunk (pc, amd64_thunk_register_names,
				       AMD64_RAX_REGNUM, AMD64_RIP_REGNUM);
}
