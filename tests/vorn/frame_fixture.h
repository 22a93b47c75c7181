// Frames over a synthetic stack: a fake architecture of four raw
// registers (ip, sp, bp, r3) and one pseudo register (e3, the low half of
// r3), a frame-pointer unwinder, and a process target whose thread's
// registers and sparse memory the test writes.  Frame N of a stack built
// by stack_builder has its frame pointer at bp_of (N): the saved caller's
// frame pointer at [bp], the return address at [bp + 8], r3 saved at
// [bp - 8]; a frame whose frame pointer is 0 is the outermost.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vorn/findvar.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "tests/vorn/test_arch.h"

namespace frame_fixture {

enum { IP, SP, BP, R3, NRAW, E3 = NRAW, NREGS };

inline const char *
register_name (vornarch *, int regnum)
{
  static const char *const names[] = { "ip", "sp", "bp", "r3", "e3" };
  return names[regnum];
}

inline struct type *
register_type (vornarch *arch, int regnum)
{
  if (regnum == IP)
    return builtin_type (arch)->builtin_func_ptr;
  if (regnum == SP || regnum == BP)
    return builtin_type (arch)->builtin_data_ptr;
  return (regnum == E3 ? builtin_type (arch)->builtin_int32
	  : builtin_type (arch)->builtin_int64);
}

inline enum register_status
pseudo_read (vornarch *, readable_regcache *regcache, int regnum,
	     vorn_byte *buf)
{
  return regcache->raw_read_part (R3, 0, 4, buf);
}

inline void
pseudo_write (vornarch *, regcache *regcache, int regnum, const vorn_byte *buf)
{
  regcache->raw_write_part (R3, 0, 4, buf);
}

/* The frame pointer of THIS_FRAME, read once per frame into its
   prologue cache, so that unwinding a register costs the same at any
   depth.  */
inline CORE_ADDR
frame_bp (frame_info_ptr this_frame, void **this_cache)
{
  if (*this_cache == nullptr)
    {
      CORE_ADDR *bp = FRAME_OBSTACK_ZALLOC<CORE_ADDR> ();
      *bp = get_frame_register_unsigned (this_frame, BP);
      *this_cache = bp;
    }
  return *static_cast<CORE_ADDR *> (*this_cache);
}

inline void
fp_this_id (frame_info_ptr this_frame, void **this_cache,
	    struct frame_id *this_id)
{
  CORE_ADDR bp = frame_bp (this_frame, this_cache);
  if (bp == 0)
    *this_id = outer_frame_id;
  else
    *this_id = frame_id_build (bp + 16, get_frame_func (this_frame));
}

inline struct value *
fp_prev_register (frame_info_ptr this_frame, void **this_cache, int regnum)
{
  CORE_ADDR bp = frame_bp (this_frame, this_cache);
  switch (regnum)
    {
    case IP:
      return frame_unwind_got_memory (this_frame, regnum, bp + 8);
    case BP:
      return frame_unwind_got_memory (this_frame, regnum, bp);
    case SP:
      return frame_unwind_got_address (this_frame, regnum, bp + 16);
    case R3:
      return frame_unwind_got_memory (this_frame, regnum, bp - 8);
    default:
      return frame_unwind_got_register (this_frame, regnum, regnum);
    }
}

inline const frame_unwind fp_unwinder = {
  "fp", NORMAL_FRAME, default_frame_unwind_stop_reason, fp_this_id,
  fp_prev_register, nullptr, default_frame_sniffer, nullptr, nullptr,
};

/* The architecture; EXTRA may set more before verification.  */
inline vornarch *
make_arch (std::function<void (vornarch *)> extra = nullptr)
{
  vornarch *arch = test_arch::make ([&] (vornarch *a)
    {
      set_vornarch_num_regs (a, NRAW);
      set_vornarch_num_pseudo_regs (a, 1);
      set_vornarch_register_name (a, register_name);
      set_vornarch_register_type (a, register_type);
      set_vornarch_pseudo_register_read (a, pseudo_read);
      set_vornarch_pseudo_register_write (a, pseudo_write);
      set_vornarch_ptr_bit (a, 64);
      set_vornarch_addr_bit (a, 64);
      set_vornarch_pc_regnum (a, IP);
      set_vornarch_sp_regnum (a, SP);
      if (extra)
	extra (a);
    });
  return arch;
}

inline vornarch *
arch ()
{
  static vornarch *a = []
    {
      vornarch *made = make_arch ();
      frame_unwind_append_unwinder (made, &fp_unwinder);
      return made;
    } ();
  return a;
}

/* A transfer of target memory kept as a map of bytes: reads stop at the
   first byte that is not there.  */
inline enum target_xfer_status
sparse_memory_xfer (std::map<CORE_ADDR, vorn_byte> &memory,
		    enum target_object object, vorn_byte *readbuf,
		    const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
		    ULONGEST *xfered_len)
{
  if (object != TARGET_OBJECT_MEMORY && object != TARGET_OBJECT_STACK_MEMORY
      && object != TARGET_OBJECT_CODE_MEMORY)
    return TARGET_XFER_E_IO;
  for (ULONGEST i = 0; i < len; i++)
    {
      if (readbuf != nullptr)
	{
	  auto it = memory.find (offset + i);
	  if (it == memory.end ())
	    {
	      if (i == 0)
		return TARGET_XFER_E_IO;
	      *xfered_len = i;
	      return TARGET_XFER_OK;
	    }
	  readbuf[i] = it->second;
	}
      else
	memory[offset + i] = writebuf[i];
    }
  *xfered_len = len;
  return TARGET_XFER_OK;
}

/* A process of one stopped thread whose registers and memory are
   maps.  */
class stack_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info i = { "stack", "Synthetic stack", "" };
    return i;
  }

  bool has_execution (inferior *) override { return true; }

  void fetch_registers (regcache *regcache, int) override
  {
    for (int r = 0; r < NRAW; r++)
      {
	vorn_byte buf[8];
	store_unsigned_integer (buf, 8, BFD_ENDIAN_LITTLE, regs[r]);
	regcache->raw_supply (r, buf);
      }
  }

  void store_registers (regcache *regcache, int regno) override
  {
    for (int r = 0; r < NRAW; r++)
      if (regno == -1 || regno == r)
	{
	  vorn_byte buf[8];
	  regcache->raw_collect (r, buf);
	  regs[r] = extract_unsigned_integer (buf, 8, BFD_ENDIAN_LITTLE);
	}
  }

  void prepare_to_store (regcache *) override {}

  vornarch *thread_architecture (ptid_t) override { return frame_arch; }
  address_space *thread_address_space (ptid_t) override
  {
    static char space;
    return (address_space *) &space;
  }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    return sparse_memory_xfer (memory, object, readbuf, writebuf, offset, len,
			       xfered_len);
  }

  void put (CORE_ADDR addr, ULONGEST value, int size = 8)
  {
    for (int i = 0; i < size; i++)
      memory[addr + i] = value >> (8 * i);
  }

  ULONGEST get (CORE_ADDR addr, int size = 8)
  {
    ULONGEST v = 0;
    for (int i = size - 1; i >= 0; i--)
      v = (v << 8) | memory.at (addr + i);
    return v;
  }

  vornarch *frame_arch = arch ();
  ULONGEST regs[NRAW] = {};
  std::map<CORE_ADDR, vorn_byte> memory;
};

/* The output of the command line CMD, errors included as "error: "
   and their message.  */
inline std::string
run (const char *cmd, int from_tty = 0)
{
  std::string out;
  try
    {
      execute_command_to_string (out, cmd, from_tty, false);
    }
  catch (const vorn_exception_error &ex)
    {
      out += std::string ("error: ") + ex.what ();
    }
  return out;
}

/* The frame pointer and PC of frame N of a built stack.  */
constexpr CORE_ADDR
bp_of (int n)
{
  return 0x7f0000 + 0x100 * n;
}

constexpr CORE_ADDR
pc_of (int n)
{
  return 0x1000 + 0x10 * n;
}

/* Make the current inferior process PID on TARGET, with its one thread
   selected; that thread.  */
inline thread_info *
push_stopped_process (process_stratum_target *target, int pid)
{
  inferior *inf = current_inferior ();
  inf->pid = pid;
  inf->push_target (target);
  thread_info *thread = add_thread_silent (target, ptid_t (pid, pid));
  switch_to_thread (thread);
  return thread;
}

/* Undo push_stopped_process, forgetting the frames and registers.  */
inline void
pop_stopped_process ()
{
  inferior *inf = current_inferior ();
  switch_to_no_thread ();
  registers_changed ();
  reinit_frame_cache ();
  inf->clear_thread_list (true);
  inf->pop_all_targets ();
  inf->pid = 0;
}

/* A thread of a process on stack_target, current between set_up and
   tear_down, and the synthetic stacks built in it.  */
class stack_process
{
public:
  void set_up ()
  {
    inf = current_inferior ();
    thread = push_stopped_process (&target, 4100);
  }

  void tear_down () { pop_stopped_process (); }

  /* A stack of DEPTH frames: frame N runs at pc_of (N) with its frame
     pointer at bp_of (N), except the outermost, whose frame pointer is 0;
     each frame saved its caller's r3, 0x300 + the caller's level.  */
  void build_stack (int depth)
  {
    auto bp = [depth] (int n) { return n < depth - 1 ? bp_of (n) : 0; };
    target.regs[IP] = pc_of (0);
    target.regs[SP] = bp_of (0) - 0x20;
    target.regs[BP] = bp (0);
    target.regs[R3] = 0x3333444455556666;
    for (int n = 0; n < depth - 1; n++)
      {
	target.put (bp_of (n), bp (n + 1));
	target.put (bp_of (n) + 8, pc_of (n + 1));
	target.put (bp_of (n) - 8, 0x300 + n + 1);
      }
    registers_changed ();
    reinit_frame_cache ();
  }

  /* Frame LEVEL, reached with get_prev_frame_always.  */
  frame_info_ptr frame (int level)
  {
    frame_info_ptr f = get_current_frame ();
    for (int i = 0; i < level && f != nullptr; i++)
      f = get_prev_frame_always (f);
    return f;
  }

  /* The number of frames get_prev_frame reaches.  */
  int depth ()
  {
    int n = 0;
    for (frame_info_ptr f = get_current_frame (); f != nullptr;
	 f = get_prev_frame (f))
      n++;
    return n;
  }

  stack_target target;
  inferior *inf = nullptr;
  thread_info *thread = nullptr;
};

/* A test over a stack_process.  */
class frames_test : public ::testing::Test, public stack_process
{
protected:
  void SetUp () override { set_up (); }
  void TearDown () override { tear_down (); }
};

} // namespace frame_fixture
