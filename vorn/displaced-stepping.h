// Displaced stepping: moving a thread past a breakpoint by running a copy
// of the instruction in a scratch buffer of the inferior while the
// breakpoint stays inserted, so other threads may keep running.
#pragma once

#include <memory>
#include <vector>

#include "vorn/defs.h"
#include "vorn/ptid.h"
#include "vorn/vornarch.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/signals.h"

struct thread_info;
struct vornarch;

/* "set debug displaced".  */
extern bool debug_displaced;

#define displaced_debug_printf(fmt, ...)				\
  debug_prefixed_printf_cond (debug_displaced, "displaced", fmt,	\
			      ##__VA_ARGS__)

/* What a family keeps about an instruction copied for a displaced step:
   architectures derive from it and get it back at the fix-up.  */
struct displaced_step_copy_insn_closure
{
  virtual ~displaced_step_copy_insn_closure () = default;
};

/* A closure that only keeps the copied bytes.  */
struct buf_displaced_step_copy_insn_closure
  : public displaced_step_copy_insn_closure
{
  explicit buf_displaced_step_copy_insn_closure (int buf_size)
    : buf (buf_size)
  {
  }

  std::vector<vorn_byte> buf;
};

/* The displaced steps of one inferior.  */
struct displaced_step_inferior_state
{
  displaced_step_inferior_state ()
  {
    reset ();
  }

  void reset ()
  {
    failed_before = false;
    in_progress_count = 0;
    unavailable = false;
  }

  /* A displaced step failed once here: never try again.  */
  bool failed_before;
  /* Displaced steps in progress.  */
  unsigned int in_progress_count;
  /* Every buffer is in use: ask for no other until one is freed.  */
  bool unavailable;
};

/* The displaced step of one thread.  */
struct displaced_step_thread_state
{
  bool in_progress () const
  {
    return m_original_vornarch != nullptr;
  }

  vornarch *get_original_vornarch () const
  {
    vorn_assert (in_progress ());
    return m_original_vornarch;
  }

  void set (vornarch *original_vornarch)
  {
    m_original_vornarch = original_vornarch;
  }

  void reset ()
  {
    m_original_vornarch = nullptr;
  }

  /* The thread's architecture when its step was prepared; non-null while
     the step is in progress.  */
  vornarch *m_original_vornarch = nullptr;
};

/* The bytes of BUF as "xx xx ...".  */
extern std::string displaced_step_dump_bytes (const vorn_byte *buf,
					      size_t len);

/* The scratch buffers of an inferior, made by the code that chooses
   their addresses.  */
struct displaced_step_buffers
{
  explicit displaced_step_buffers (std::vector<CORE_ADDR> buffer_addrs)
  {
    vorn_assert (buffer_addrs.size () > 0);
    m_buffers.reserve (buffer_addrs.size ());
    for (CORE_ADDR buffer_addr : buffer_addrs)
      m_buffers.emplace_back (buffer_addr);
  }

  displaced_step_prepare_status prepare (thread_info *thread,
					 CORE_ADDR &displaced_pc);

  displaced_step_finish_status finish (vornarch *arch, thread_info *thread,
				       vorn_signal sig);

  const displaced_step_copy_insn_closure *
    copy_insn_closure_by_addr (CORE_ADDR addr);

  /* Put back the saved contents of the busy buffers in the memory PTID
     sees (a fork child inherits the parent's scratch contents).  */
  void restore_in_ptid (ptid_t ptid);

private:
  struct displaced_step_buffer
  {
    explicit displaced_step_buffer (CORE_ADDR addr_)
      : addr (addr_)
    {
    }

    const CORE_ADDR addr;
    CORE_ADDR original_pc = 0;
    thread_info *current_thread = nullptr;
    std::vector<vorn_byte> saved_copy;
    displaced_step_copy_insn_closure_up copy_insn_closure;
  };

  std::vector<displaced_step_buffer> m_buffers;
};
