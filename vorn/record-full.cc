// Full recording: the log of every register and memory change of each
// recorded instruction, the targets that record and replay it (live and
// over a core file), and the log's save file.

#include "vorn/defs.h"
#include "vorn/record-full.h"

#include <signal.h>
#include <unistd.h>

#include <deque>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/event-top.h"
#include "vorn/exec.h"
#include "vorn/frame.h"
#include "vorn/gcore.h"
#include "vorn/inf-loop.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/record.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/async-event.h"
#include "vornsupport/scope-exit.h"

/* Register values longer than this live in a buffer of their own; a
   memory entry keeps its address and value in one buffer.  An entry is
   then 16 bytes, which keeps the log of an instruction that changes a few
   registers to a few dozen bytes.  */
static constexpr int record_full_reg_inline = 8;

enum record_full_type : uint8_t
{
  record_full_end = 0,
  record_full_reg = 1,
  record_full_mem = 2,
};

/* One entry of the log: the change of one register or memory range, or
   the end of one instruction.  A register or memory entry holds the
   value its register or range does not have now, so executing it swaps
   and serves both directions.  */
class record_full_entry
{
public:
  static record_full_entry reg (int num, int len)
  {
    record_full_entry e (record_full_reg, len);
    e.m_num = num;
    if (len > record_full_reg_inline)
      e.u.ptr = new vorn_byte[len] ();
    return e;
  }

  static record_full_entry mem (CORE_ADDR addr, int len)
  {
    record_full_entry e (record_full_mem, len);
    e.u.ptr = new vorn_byte[sizeof (CORE_ADDR) + len] ();
    memcpy (e.u.ptr, &addr, sizeof (addr));
    return e;
  }

  static record_full_entry end ()
  {
    record_full_entry e (record_full_end, 0);
    e.m_len = VORN_SIGNAL_0;
    return e;
  }

  record_full_entry (record_full_entry &&other) noexcept
  {
    memcpy ((void *) this, (const void *) &other, sizeof (*this));
    other.m_type = record_full_end;
  }

  record_full_entry &operator= (record_full_entry &&other) noexcept
  {
    if (this != &other)
      {
	release ();
	memcpy ((void *) this, (const void *) &other, sizeof (*this));
	other.m_type = record_full_end;
      }
    return *this;
  }

  ~record_full_entry () { release (); }

  record_full_type type () const { return (record_full_type) m_type; }

  /* Register entries.  */
  int reg_num () const { return m_num; }

  /* Register and memory entries: bytes of the value and where it is.  */
  int len () const { return m_len; }
  vorn_byte *value ()
  {
    switch (m_type)
      {
      case record_full_reg:
	return m_len > record_full_reg_inline ? u.ptr : u.buf;
      case record_full_mem:
	return u.ptr + sizeof (CORE_ADDR);
      default:
	internal_error (_("%s: unexpected record_full_entry type"),
			__func__);
      }
  }

  /* Memory entries.  */
  CORE_ADDR addr () const
  {
    CORE_ADDR addr;
    memcpy (&addr, u.ptr, sizeof (addr));
    return addr;
  }
  bool not_accessible () const { return m_not_accessible; }
  void set_not_accessible () { m_not_accessible = 1; }

  /* End entries: the signal the program was resumed with from here and
     the number of the instruction this entry closes.  */
  enum vorn_signal sigval () const { return (enum vorn_signal) m_len; }
  void set_sigval (enum vorn_signal sig) { m_len = sig; }
  ULONGEST insn_num () const { return u.insn_num; }
  void set_insn_num (ULONGEST n) { u.insn_num = n; }

private:
  record_full_entry (record_full_type type, int len)
  {
    memset ((void *) this, 0, sizeof (*this));
    m_type = type;
    m_len = len;
  }

  void release ()
  {
    if ((m_type == record_full_reg && m_len > record_full_reg_inline)
	|| m_type == record_full_mem)
      delete[] u.ptr;
    m_type = record_full_end;
  }

  uint8_t m_type;
  uint8_t m_not_accessible;
  uint16_t m_num;
  /* The value's length; for an end entry the signal.  */
  int32_t m_len;
  union
  {
    vorn_byte buf[record_full_reg_inline];
    vorn_byte *ptr;
    ULONGEST insn_num;
  } u;
};

static_assert (sizeof (record_full_entry) == 16,
	       "a log entry is two words");

/* The log.  Index 0 is the head, the state before the first recorded
   instruction; index I > 0 is record_full_log[I - 1].  */
static record_full_entry record_full_first = record_full_entry::end ();
static std::deque<record_full_entry> record_full_log;

/* The current position: in record mode the last entry, in replay mode the
   end entry (or the head) of the instruction the program stands at.  */
static size_t record_full_pos;

/* The entries of the instruction being recorded.  */
static std::vector<record_full_entry> record_full_arch_list;

/* Instructions in the log, and the number of the last one recorded.  */
static unsigned int record_full_insn_num;
static ULONGEST record_full_insn_count;

/* "set record full insn-number-max", "stop-at-limit", "memory-query".  */
static unsigned int record_full_insn_max_num = 200000;
static bool record_full_stop_at_limit = true;
bool record_full_memory_query = false;

/* Non-zero while the debugger changes registers or memory itself.  */
static int record_full_vorn_operation_disable = 0;

#define DEBUG(level, msg, args...)					\
  do									\
    {									\
      if (record_debug >= (level))					\
	vorn_printf (vorn_stdlog, msg, ##args);	\
    }									\
  while (0)

static record_full_entry &
entry_at (size_t index)
{
  return index == 0 ? record_full_first : record_full_log[index - 1];
}

static record_full_entry &
current_entry ()
{
  return entry_at (record_full_pos);
}

static size_t
last_index ()
{
  return record_full_log.size ();
}

static bool
has_next ()
{
  return record_full_pos < last_index ();
}

scoped_restore_tmpl<int>
record_full_vorn_operation_disable_set ()
{
  return make_scoped_restore (&record_full_vorn_operation_disable, 1);
}

/* Gathering the changes of one instruction.  */

static void
record_full_arch_list_add (record_full_entry &&rec)
{
  if (record_debug > 1)
    vorn_printf (vorn_stdlog, "Process record: record_full_arch_list_add "
		 "%s.\n", host_address_to_string (&rec));
  record_full_arch_list.push_back (std::move (rec));
}

int
record_full_arch_list_add_reg (struct regcache *regcache, int regnum)
{
  DEBUG (2, "Process record: add register num = %d to record list.\n",
	 regnum);

  record_full_entry rec
    = record_full_entry::reg (regnum, register_size (regcache->arch (),
						      regnum));
  regcache->raw_read (regnum, rec.value ());
  record_full_arch_list_add (std::move (rec));
  return 0;
}

int
record_full_arch_list_add_mem (CORE_ADDR addr, int len)
{
  DEBUG (2, "Process record: add mem addr = %s len = %d to record list.\n",
	 paddress (target_vornarch (), addr), len);

  if (addr == 0)
    return 0;
  if (len < 0)
    return -1;

  record_full_entry rec = record_full_entry::mem (addr, len);
  if (record_read_memory (target_vornarch (), addr, rec.value (), len) != 0)
    return -1;

  record_full_arch_list_add (std::move (rec));
  return 0;
}

int
record_full_arch_list_add_end ()
{
  DEBUG (2, "Process record: add end to arch list.\n");

  record_full_entry rec = record_full_entry::end ();
  rec.set_insn_num (++record_full_insn_count);
  record_full_arch_list_add (std::move (rec));
  return 0;
}

/* The replay stop reason (a watchpoint touched while replaying).  */
static enum target_stop_reason record_full_stop_reason
  = TARGET_STOPPED_BY_NO_REASON;

/* Swap the entry REC with the program.  */
static void
record_full_exec_insn (struct regcache *regcache, struct vornarch *arch,
		       record_full_entry &rec)
{
  switch (rec.type ())
    {
    case record_full_reg:
      {
	DEBUG (2,
	       "Process record: record_full_reg %s to inferior num = %d.\n",
	       host_address_to_string (&rec), rec.reg_num ());

	vorn::byte_vector reg (rec.len ());
	regcache->cooked_read (rec.reg_num (), reg.data ());
	regcache->cooked_write (rec.reg_num (), rec.value ());
	memcpy (rec.value (), reg.data (), rec.len ());
      }
      break;

    case record_full_mem:
      {
	if (rec.not_accessible ())
	  break;

	DEBUG (2, "Process record: record_full_mem %s to inferior "
	       "addr = %s len = %d.\n",
	       host_address_to_string (&rec), paddress (arch, rec.addr ()),
	       rec.len ());

	vorn::byte_vector mem (rec.len ());
	if (record_read_memory (arch, rec.addr (), mem.data (), rec.len ())
	    != 0)
	  {
	    rec.set_not_accessible ();
	    break;
	  }

	if (target_write_memory (rec.addr (), rec.value (), rec.len ()) != 0)
	  {
	    rec.set_not_accessible ();
	    if (record_debug)
	      warning (_("Process record: error writing memory at "
			 "addr = %s len = %d."),
		       paddress (arch, rec.addr ()), rec.len ());
	    break;
	  }

	memcpy (rec.value (), mem.data (), rec.len ());

	/* A replayed write into a watched range stops like the write
	   did.  */
	if (hardware_watchpoint_inserted_in_range (regcache->aspace (),
						   rec.addr (), rec.len ()))
	  record_full_stop_reason = TARGET_STOPPED_BY_WATCHPOINT;
      }
      break;

    case record_full_end:
      break;
    }
}

/* Releasing parts of the log.  */

/* The whole log; the head stays.  */
static void
record_full_list_release_all ()
{
  record_full_log.clear ();
  record_full_pos = 0;
  record_full_insn_num = 0;
}

/* The oldest instruction.  Run control may stand inside it while
   replaying (the limit was lowered); the program is then moved to its end
   first, so that the head keeps describing the program's state.  */
static void
record_full_list_release_first (struct regcache *regcache)
{
  if (record_full_log.empty ())
    return;

  size_t end = 1;
  while (end <= last_index () && entry_at (end).type () != record_full_end)
    end++;
  vorn_assert (end <= last_index ());

  if (record_full_pos < end && regcache != nullptr)
    {
      auto restore = record_full_vorn_operation_disable_set ();
      while (record_full_pos < end)
	{
	  record_full_pos++;
	  record_full_exec_insn (regcache, regcache->arch (),
				 current_entry ());
	}
    }

  for (size_t i = 0; i < end; i++)
    record_full_log.pop_front ();
  if (record_full_log.empty ())
    vorn_assert (record_full_insn_num == 1);

  record_full_pos = record_full_pos > end ? record_full_pos - end : 0;
  record_full_first.set_sigval (VORN_SIGNAL_0);
}

/* Everything after the current position: the next instruction recorded
   takes the number after the current one.  */
static void
record_full_list_release_following ()
{
  while (last_index () > record_full_pos)
    {
      if (record_full_log.back ().type () == record_full_end)
	{
	  record_full_insn_num--;
	  record_full_insn_count--;
	}
      record_full_log.pop_back ();
    }
}

/* Link the gathered instruction after the current position, which is the
   end of the log, and count it.  */
static void
record_full_link_arch_list (struct regcache *regcache)
{
  vorn_assert (!has_next ());

  for (record_full_entry &rec : record_full_arch_list)
    record_full_log.push_back (std::move (rec));
  record_full_arch_list.clear ();
  record_full_pos = last_index ();

  if (record_full_insn_num == record_full_insn_max_num)
    record_full_list_release_first (regcache);
  else
    record_full_insn_num++;
}

/* The limit question.  */
static void
record_full_check_insn_num ()
{
  if (record_full_insn_num == record_full_insn_max_num)
    {
      if (record_full_stop_at_limit)
	{
	  if (!yquery (_("Do you want to auto delete previous execution "
			 "log entries when record/replay buffer becomes "
			 "full (record full stop-at-limit)?")))
	    error (_("Process record: stopped by user."));
	  record_full_stop_at_limit = false;
	}
    }
}

/* Record the instruction the thread of REGCACHE stands at, which is about
   to run with SIGNAL.  */
static void
record_full_message (struct regcache *regcache, enum vorn_signal signal)
{
  struct vornarch *arch = regcache->arch ();

  record_full_arch_list.clear ();
  try
    {
      if (record_full_insn_num == record_full_insn_max_num)
	record_full_check_insn_num ();

      /* The program leaves the current boundary with SIGNAL, which
	 replay reports at this point.  */
      if (record_full_pos != 0)
	{
	  vorn_assert (current_entry ().type () == record_full_end);
	  current_entry ().set_sigval (signal);
	}

      int ret;
      if (signal == VORN_SIGNAL_0
	  || !vornarch_process_record_signal_p (arch))
	ret = vornarch_process_record (arch, regcache,
				       regcache_read_pc (regcache));
      else
	ret = vornarch_process_record_signal (arch, regcache, signal);

      if (ret > 0)
	error (_("Process record: inferior program stopped."));
      if (ret < 0)
	error (_("Process record: failed to record execution log."));
      /* Each recorded instruction ends with an end entry.  */
      if (record_full_arch_list.empty ()
	  || record_full_arch_list.back ().type () != record_full_end)
	error (_("Process record: failed to record execution log."));
    }
  catch (const vorn_exception &)
    {
      record_full_arch_list.clear ();
      throw;
    }

  record_full_link_arch_list (regcache);
}

/* Record without letting an error out; false when it failed.  */
static bool
record_full_message_wrapper_safe (struct regcache *regcache,
				  enum vorn_signal signal)
{
  try
    {
      record_full_message (regcache, signal);
    }
  catch (const vorn_exception &ex)
    {
      exception_print (vorn_stderr, ex);
      return false;
    }

  return true;
}

/* The targets.  */

static const target_info record_full_target_info = {
  "record-full",
  N_("Process record and replay target"),
  N_("Log program while executing and replay execution from log.")
};

static const target_info record_full_core_target_info = {
  "record-core",
  N_("Process record and replay target"),
  N_("Log program while executing and replay execution from log.")
};

class record_full_base_target : public target_ops
{
public:
  enum strata stratum () const override { return record_stratum; }

  void close () override;
  ptid_t wait (ptid_t, struct target_waitstatus *, target_wait_flags)
    override;
  bool stopped_by_sw_breakpoint () override;
  bool supports_stopped_by_sw_breakpoint () override { return true; }
  bool stopped_by_hw_breakpoint () override;
  bool supports_stopped_by_hw_breakpoint () override { return true; }
  bool stopped_by_watchpoint () override;
  bool stopped_data_address (CORE_ADDR *) override;
  void async (bool) override;
  vorn_byte *get_bookmark (const char *, int) override;
  void goto_bookmark (const vorn_byte *, int) override;
  bool can_execute_reverse () override { return true; }
  enum exec_direction_kind execution_direction () override;
  enum record_method record_method (ptid_t ptid) override
  {
    return RECORD_METHOD_FULL;
  }
  void info_record () override;
  void save_record (const char *filename) override;
  bool supports_delete_record () override { return true; }
  void delete_record () override;
  bool record_is_replaying (ptid_t ptid) override;
  bool record_will_replay (ptid_t ptid, int dir) override;
  void record_stop_replaying () override;
  void goto_record_begin () override;
  void goto_record_end () override;
  void goto_record (ULONGEST insn) override;
};

class record_full_target final : public record_full_base_target
{
public:
  const target_info &info () const override
  {
    return record_full_target_info;
  }

  void detach (inferior *, int) override;
  void disconnect (const char *, int) override;
  void resume (ptid_t, int, enum vorn_signal) override;
  void store_registers (struct regcache *, int) override;
  int insert_breakpoint (struct vornarch *, struct bp_target_info *)
    override;
  int remove_breakpoint (struct vornarch *, struct bp_target_info *,
			 enum remove_bp_reason) override;
  void kill () override;
  void mourn_inferior () override;
  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex,
					vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override;
};

class record_full_core_target final : public record_full_base_target
{
public:
  const target_info &info () const override
  {
    return record_full_core_target_info;
  }

  void disconnect (const char *, int) override;
  void resume (ptid_t, int, enum vorn_signal) override;
  void fetch_registers (struct regcache *, int) override;
  void store_registers (struct regcache *, int) override;
  void prepare_to_store (struct regcache *) override {}
  int insert_breakpoint (struct vornarch *, struct bp_target_info *)
    override
  {
    return 0;
  }
  int remove_breakpoint (struct vornarch *, struct bp_target_info *,
			 enum remove_bp_reason) override
  {
    return 0;
  }
  void kill () override;
  bool has_execution (inferior *) override { return true; }
  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex,
					vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override;
};

static record_full_target record_full_ops;
static record_full_core_target record_full_core_ops;

bool
record_full_is_used ()
{
  target_ops *t = find_record_target ();
  return t == &record_full_ops || t == &record_full_core_ops;
}

/* The state of the last resume.  */
static int record_full_resume_step = 0;
static int record_full_resumed = 0;
static ptid_t record_full_resume_ptid;
static enum exec_direction_kind record_full_execution_dir = EXEC_FORWARD;

/* An interrupt arrived while replaying.  */
static volatile sig_atomic_t record_full_get_sig = 0;

/* A breakpoint the core believes inserted.  */
struct record_full_breakpoint
{
  const struct address_space *address_space;
  CORE_ADDR addr;
  bool in_target_beneath;
};

static std::vector<record_full_breakpoint> record_full_breakpoints;

static async_event_handler *record_full_async_inferior_event_token;

/* The core target's registers, sections and private section copies.  */
static std::unique_ptr<detached_regcache> record_full_core_regbuf;
static std::vector<target_section> record_full_core_sections;

struct record_full_core_buf_entry
{
  target_section *p;
  vorn::byte_vector buf;
};

static std::vector<record_full_core_buf_entry> record_full_core_buf_list;

/* Replaying: the program stands inside the log, or runs backward.  */
static bool
record_full_is_replay ()
{
  return has_next () || ::execution_direction == EXEC_REVERSE;
}

static void
record_full_async_inferior_event_handler (vorn_client_data data)
{
  inferior_event_handler (INF_REG_EVENT);
}

/* Opening.  */

static void record_full_restore ();

static void
record_full_core_open_1 (const char *name, int from_tty)
{
  struct regcache *regcache = get_current_regcache ();
  int regnum = vornarch_num_regs (regcache->arch ());

  target_fetch_registers (regcache, -1);
  record_full_core_regbuf.reset (new detached_regcache (regcache->arch (),
							false));
  vorn::byte_vector buf;
  for (int i = 0; i < regnum; i++)
    {
      buf.resize (register_size (regcache->arch (), i));
      regcache->raw_collect (i, buf.data ());
      record_full_core_regbuf->raw_supply (i, buf.data ());
    }

  record_full_core_sections
    = build_section_table (current_program_space->core_bfd ());

  current_inferior ()->push_target (&record_full_core_ops);
  record_full_restore ();
}

static void
record_full_open_1 (const char *name, int from_tty)
{
  DEBUG (1, "Process record: record_full_open_1\n");

  if (!target_has_execution ())
    error (_("Process record: the program is not being run."));
  if (non_stop)
    error (_("Process record target can't debug inferior in non-stop mode "
	     "(non-stop)."));

  if (!vornarch_process_record_p (target_vornarch ()))
    error (_("Process record: the current architecture doesn't support "
	     "record function."));

  current_inferior ()->push_target (&record_full_ops);
}

static void
record_full_open (const char *name, int from_tty)
{
  DEBUG (1, "Process record: record_full_open\n");

  record_preopen ();

  record_full_insn_num = 0;
  record_full_insn_count = 0;
  record_full_log.clear ();
  record_full_pos = 0;
  record_full_first.set_sigval (VORN_SIGNAL_0);

  if (current_program_space->core_bfd () != nullptr)
    record_full_core_open_1 (name, from_tty);
  else
    record_full_open_1 (name, from_tty);

  record_full_async_inferior_event_token
    = create_async_event_handler (record_full_async_inferior_event_handler,
				  nullptr, "record-full");

  record_full_breakpoints.clear ();
  for (bp_location *loc : all_bp_locations ())
    {
      if (loc->loc_type != bp_loc_software_breakpoint)
	continue;
      if (loc->inserted)
	record_full_breakpoints.push_back
	  ({ loc->target_info.placed_address_space,
	     loc->target_info.placed_address, true });
    }

  vorn::observers::record_changed.notify (current_inferior (), 1, "full",
					   nullptr);
}

void
record_full_base_target::close ()
{
  DEBUG (1, "Process record: record_full_close\n");

  record_full_arch_list.clear ();
  record_full_list_release_all ();
  record_full_core_regbuf.reset ();
  record_full_core_sections.clear ();
  record_full_core_buf_list.clear ();
  record_full_breakpoints.clear ();

  if (record_full_async_inferior_event_token != nullptr)
    delete_async_event_handler (&record_full_async_inferior_event_token);
}

void
record_full_base_target::async (bool enable)
{
  if (enable)
    mark_async_event_handler (record_full_async_inferior_event_token);
  else
    clear_async_event_handler (record_full_async_inferior_event_token);

  beneath ()->async (enable);
}

/* Resuming.  */

void
record_full_target::resume (ptid_t ptid, int step, enum vorn_signal signal)
{
  record_full_resume_step = step;
  record_full_resumed = 1;
  record_full_resume_ptid = inferior_ptid;
  record_full_execution_dir = ::execution_direction;

  if (!record_full_is_replay ())
    {
      struct vornarch *arch = target_thread_architecture (ptid);

      record_full_message (get_current_regcache (), signal);

      if (!step)
	{
	  /* Every instruction must be recorded: step even when asked to
	     continue.  */
	  if (!vornarch_software_single_step_p (arch))
	    step = 1;
	  else
	    {
	      thread_info *tp = inferior_thread ();

	      if (thread_has_single_step_breakpoints_set (tp))
		record_full_resume_step = 1;
	      else
		step = !insert_single_step_breakpoints (arch);
	    }
	}

      /* Each signal must stop here to be recorded with the instruction
	 it interrupts.  */
      target_pass_signals ({});

      this->beneath ()->resume (ptid, step, signal);
    }
}

void
record_full_core_target::resume (ptid_t ptid, int step,
				 enum vorn_signal signal)
{
  record_full_resume_step = step;
  record_full_resumed = 1;
  record_full_execution_dir = ::execution_direction;
  record_full_resume_ptid = inferior_ptid;
}

/* Ctrl-C while replaying ends the replay at the next boundary.  */
static void
record_full_sig_handler (int signo)
{
  record_full_resume_step = 1;
  record_full_get_sig = 1;
}

/* Waiting.  */

/* The record-mode stepping loop of a continue: step and record each
   instruction until a breakpoint, a watchpoint or a signal stops it.  */
static ptid_t
record_full_wait_record_mode (target_ops *ops, ptid_t ptid,
			      struct target_waitstatus *status,
			      target_wait_flags options)
{
  if (record_full_resume_step)
    return ops->beneath ()->wait (ptid, status, options);

  process_stratum_target *proc_target
    = current_inferior ()->process_target ();
  struct vornarch *arch = target_thread_architecture (record_full_resume_ptid);

  while (1)
    {
      ptid_t ret = ops->beneath ()->wait (ptid, status, options);
      if (status->kind () == TARGET_WAITKIND_IGNORE)
	{
	  DEBUG (1, "Process record: record_full_wait target beneath not "
		 "done yet\n");
	  return ret;
	}

      for (thread_info *tp : all_non_exited_threads ())
	delete_single_step_breakpoints (tp);

      if (record_full_resume_step)
	return ret;

      if (status->kind () != TARGET_WAITKIND_STOPPED
	  || status->sig () != VORN_SIGNAL_TRAP)
	return ret;

      registers_changed ();
      switch_to_thread (current_inferior ()->process_target (), ret);
      struct regcache *regcache = get_current_regcache ();
      CORE_ADDR tmp_pc = regcache_read_pc (regcache);
      const struct address_space *aspace = regcache->aspace ();

      if (target_stopped_by_watchpoint ())
	{
	  return ret;
	}
      if (record_check_stopped_by_breakpoint (aspace, tmp_pc,
					      &record_full_stop_reason))
	{
	  return ret;
	}

      /* This is a single-step trap: record the next instruction.  */
      if (!record_full_message_wrapper_safe (regcache, VORN_SIGNAL_0))
	{
	  status->set_stopped (VORN_SIGNAL_0);
	  return ret;
	}

      int step = 1;
      if (vornarch_software_single_step_p (arch))
	{
	  /* Inserting the breakpoints reads the thread's frames, which
	     must not look running.  */
	  set_executing (proc_target, inferior_ptid, false);
	  SCOPE_EXIT
	    {
	      set_executing (proc_target, inferior_ptid, true);
	    };

	  reinit_frame_cache ();
	  step = !insert_single_step_breakpoints (arch);
	}

      DEBUG (1, "Process record: record_full_wait issuing one more step "
	     "in the target beneath\n");
      ops->beneath ()->resume (ptid, step, VORN_SIGNAL_0);
      proc_target->commit_resumed_state = true;
      proc_target->commit_resumed ();
      proc_target->commit_resumed_state = false;
    }
}

/* Move through the log until something stops the replay.  */
static ptid_t
record_full_wait_replay (struct target_waitstatus *status)
{
  switch_to_thread (current_inferior ()->process_target (),
		    record_full_resume_ptid);
  struct regcache *regcache = get_current_regcache ();
  struct vornarch *arch = regcache->arch ();
  const struct address_space *aspace = regcache->aspace ();
  int continue_flag = 1;
  int first_record_full_end = 1;

  status->set_stopped (VORN_SIGNAL_0);

  /* A breakpoint at the PC stops a forward replay before it moves.  */
  bool at_breakpoint = false;
  if (record_full_execution_dir == EXEC_FORWARD)
    {
      CORE_ADDR tmp_pc = regcache_read_pc (regcache);
      if (record_check_stopped_by_breakpoint (aspace, tmp_pc,
					      &record_full_stop_reason))
	{
	  DEBUG (1, "Process record: break at %s.\n",
		 paddress (arch, tmp_pc));
	  at_breakpoint = true;
	}
    }

  if (!at_breakpoint)
    {
      /* Ctrl-C must reach the debugger.  */
      target_terminal::ours ();

      /* The position is the end of the previous instruction.  */
      if (record_full_execution_dir == EXEC_FORWARD && has_next ())
	record_full_pos++;

      try
	{
	  do
	    {
	      if ((record_full_execution_dir == EXEC_REVERSE
		   && record_full_pos == 0)
		  || (record_full_execution_dir == EXEC_FORWARD
		      && !has_next ()))
		{
		  status->set_no_history ();
		  break;
		}

	      record_full_exec_insn (regcache, arch, current_entry ());

	      if (current_entry ().type () == record_full_end)
		{
		  DEBUG (2, "Process record: record_full_end %s to "
			 "inferior.\n",
			 host_address_to_string (&current_entry ()));

		  if (first_record_full_end
		      && record_full_execution_dir == EXEC_REVERSE)
		    {
		      /* The end of the instruction the program stands at,
			 not of one replayed.  */
		      first_record_full_end = 0;
		    }
		  else
		    {
		      first_record_full_end = 0;

		      if (record_full_resume_step)
			{
			  DEBUG (2, "Process record: step.\n");
			  continue_flag = 0;
			}

		      CORE_ADDR tmp_pc = regcache_read_pc (regcache);
		      enum target_stop_reason reason;
		      if (record_check_stopped_by_breakpoint (aspace, tmp_pc,
							      &reason))
			{
			  record_full_stop_reason = reason;
			  DEBUG (1, "Process record: break at %s.\n",
				 paddress (arch, tmp_pc));
			  continue_flag = 0;
			}

		      if (record_full_stop_reason
			  == TARGET_STOPPED_BY_WATCHPOINT)
			{
			  DEBUG (1, "Process record: hit hw watchpoint.\n");
			  continue_flag = 0;
			}

		      if (current_entry ().sigval () != VORN_SIGNAL_0)
			continue_flag = 0;
		    }
		}

	      if (continue_flag)
		{
		  if (record_full_execution_dir == EXEC_REVERSE)
		    {
		      if (record_full_pos > 0)
			record_full_pos--;
		    }
		  else if (has_next ())
		    record_full_pos++;
		}
	    }
	  while (continue_flag);
	}
      catch (const vorn_exception &)
	{
	  /* The entry at the position was not executed.  */
	  if (record_full_execution_dir == EXEC_REVERSE)
	    {
	      if (has_next ())
		record_full_pos++;
	    }
	  else if (record_full_pos > 0)
	    record_full_pos--;

	  throw;
	}
    }

  if (status->kind () == TARGET_WAITKIND_STOPPED)
    {
      if (record_full_get_sig)
	status->set_stopped (VORN_SIGNAL_INT);
      else if (current_entry ().type () == record_full_end
	       && current_entry ().sigval () != VORN_SIGNAL_0)
	status->set_stopped (current_entry ().sigval ());
      else
	status->set_stopped (VORN_SIGNAL_TRAP);
    }

  return inferior_ptid;
}

ptid_t
record_full_base_target::wait (ptid_t ptid, struct target_waitstatus *status,
			       target_wait_flags options)
{
  clear_async_event_handler (record_full_async_inferior_event_token);

  auto restore_operation_disable = record_full_vorn_operation_disable_set ();

  DEBUG (1, "Process record: record_full_wait record_full_resume_step = %d, "
	 "record_full_resumed = %d, direction=%s\n",
	 record_full_resume_step, record_full_resumed,
	 record_full_execution_dir == EXEC_FORWARD ? "forward" : "reverse");

  if (!record_full_resumed)
    {
      vorn_assert ((options & TARGET_WNOHANG) != 0);

      status->set_ignore ();
      return minus_one_ptid;
    }

  record_full_get_sig = 0;
  record_full_stop_reason = TARGET_STOPPED_BY_NO_REASON;

  ptid_t ret;
  if (!record_full_is_replay () && this != &record_full_core_ops)
    {
      /* While recording the program itself gets the interrupt.  */
      ret = record_full_wait_record_mode (this, ptid, status, options);
    }
  else
    {
      c_c_handler_ftype *prev
	= install_sigint_handler (record_full_sig_handler);
      SCOPE_EXIT
	{
	  install_sigint_handler (prev);
	};
      ret = record_full_wait_replay (status);
    }

  if (status->kind () != TARGET_WAITKIND_IGNORE)
    {
      /* Until the next resume, a non-blocking wait must not move the
	 program.  */
      record_full_resumed = 0;
    }

  return ret;
}

/* Stop queries.  */

bool
record_full_base_target::stopped_by_watchpoint ()
{
  if (record_full_is_replay ())
    return record_full_stop_reason == TARGET_STOPPED_BY_WATCHPOINT;
  return beneath ()->stopped_by_watchpoint ();
}

bool
record_full_base_target::stopped_data_address (CORE_ADDR *addr_p)
{
  if (record_full_is_replay ())
    return false;
  return this->beneath ()->stopped_data_address (addr_p);
}

bool
record_full_base_target::stopped_by_sw_breakpoint ()
{
  return record_full_stop_reason == TARGET_STOPPED_BY_SW_BREAKPOINT;
}

bool
record_full_base_target::stopped_by_hw_breakpoint ()
{
  return record_full_stop_reason == TARGET_STOPPED_BY_HW_BREAKPOINT;
}

enum exec_direction_kind
record_full_base_target::execution_direction ()
{
  return record_full_execution_dir;
}

/* The live target's register and memory writes.  */

/* Record the registers the user changes (REGNUM, or all for -1) as one
   instruction of their own.  */
static void
record_full_registers_change (struct regcache *regcache, int regnum)
{
  record_full_check_insn_num ();

  record_full_arch_list.clear ();

  if (regnum < 0)
    {
      for (int i = 0; i < vornarch_num_regs (regcache->arch ()); i++)
	record_full_arch_list_add_reg (regcache, i);
    }
  else
    record_full_arch_list_add_reg (regcache, regnum);
  record_full_arch_list_add_end ();

  record_full_link_arch_list (regcache);
}

void
record_full_target::store_registers (struct regcache *regcache, int regno)
{
  if (!record_full_vorn_operation_disable)
    {
      if (record_full_is_replay ())
	{
	  int n;

	  if (regno < 0)
	    n = query (_("Because VORN is in replay mode, changing the "
			 "value of a register will make the execution log "
			 "unusable from this point onward.  Change all "
			 "registers?"));
	  else
	    n = query (_("Because VORN is in replay mode, changing the "
			 "value of a register will make the execution log "
			 "unusable from this point onward.  Change "
			 "register %s?"),
		       vornarch_register_name (regcache->arch (), regno));

	  if (!n)
	    {
	      /* The cache holds the refused value.  */
	      if (regno < 0)
		{
		  for (int i = 0; i < vornarch_num_regs (regcache->arch ());
		       i++)
		    regcache->invalidate (i);
		}
	      else
		regcache->invalidate (regno);

	      error (_("Process record canceled the operation."));
	    }

	  record_full_list_release_following ();
	}

      record_full_registers_change (regcache, regno);
    }
  this->beneath ()->store_registers (regcache, regno);
}

enum target_xfer_status
record_full_target::xfer_partial (enum target_object object,
				  const char *annex, vorn_byte *readbuf,
				  const vorn_byte *writebuf, ULONGEST offset,
				  ULONGEST len, ULONGEST *xfered_len)
{
  if (!record_full_vorn_operation_disable
      && (object == TARGET_OBJECT_MEMORY
	  || object == TARGET_OBJECT_RAW_MEMORY) && writebuf != nullptr)
    {
      if (record_full_is_replay ())
	{
	  if (!query (_("Because VORN is in replay mode, writing to memory "
			"will make the execution log unusable from this "
			"point onward.  Write memory at address %s?"),
		      paddress (target_vornarch (), offset)))
	    error (_("Process record canceled the operation."));

	  record_full_list_release_following ();
	}

      record_full_check_insn_num ();

      record_full_arch_list.clear ();
      if (len > INT_MAX
	  || record_full_arch_list_add_mem (offset, len) != 0)
	{
	  record_full_arch_list.clear ();
	  DEBUG (1, "Process record: failed to record execution log.\n");
	  return TARGET_XFER_E_IO;
	}
      record_full_arch_list_add_end ();

      record_full_link_arch_list (get_current_regcache ());
    }

  return this->beneath ()->xfer_partial (object, annex, readbuf, writebuf,
					 offset, len, xfered_len);
}

/* Breakpoints.  */

int
record_full_target::insert_breakpoint (struct vornarch *arch,
				       struct bp_target_info *bp_tgt)
{
  bool in_target_beneath = false;

  if (!record_full_is_replay ())
    {
      /* While recording, the breakpoints go into the program; while
	 replaying nothing reaches it.  */
      auto restore_operation_disable
	= record_full_vorn_operation_disable_set ();
      int ret = this->beneath ()->insert_breakpoint (arch, bp_tgt);
      if (ret != 0)
	return ret;

      in_target_beneath = true;
    }

  for (const record_full_breakpoint &bp : record_full_breakpoints)
    if (bp.addr == bp_tgt->placed_address
	&& bp.address_space == bp_tgt->placed_address_space)
      {
	vorn_assert (bp.in_target_beneath == in_target_beneath);
	return 0;
      }

  record_full_breakpoints.push_back ({ bp_tgt->placed_address_space,
				       bp_tgt->placed_address,
				       in_target_beneath });
  return 0;
}

int
record_full_target::remove_breakpoint (struct vornarch *arch,
				       struct bp_target_info *bp_tgt,
				       enum remove_bp_reason reason)
{
  for (auto iter = record_full_breakpoints.begin ();
       iter != record_full_breakpoints.end (); ++iter)
    {
      record_full_breakpoint &bp = *iter;

      if (bp.addr != bp_tgt->placed_address
	  || bp.address_space != bp_tgt->placed_address_space)
	continue;

      if (bp.in_target_beneath)
	{
	  auto restore_operation_disable
	    = record_full_vorn_operation_disable_set ();
	  int ret = this->beneath ()->remove_breakpoint (arch, bp_tgt,
							 reason);
	  if (ret != 0)
	    return ret;
	}

      if (reason == REMOVE_BREAKPOINT)
	{
	  *iter = record_full_breakpoints.back ();
	  record_full_breakpoints.pop_back ();
	}
      return 0;
    }

  internal_error (_("%s: removing unknown breakpoint"), __func__);
}

/* Leaving.  */

void
record_full_target::detach (inferior *inf, int from_tty)
{
  record_detach (this, inf, from_tty);
}

void
record_full_target::disconnect (const char *args, int from_tty)
{
  record_disconnect (this, args, from_tty);
}

void
record_full_core_target::disconnect (const char *args, int from_tty)
{
  record_disconnect (this, args, from_tty);
}

void
record_full_target::mourn_inferior ()
{
  record_mourn_inferior (this);
}

void
record_full_target::kill ()
{
  record_kill (this);
}

void
record_full_core_target::kill ()
{
  DEBUG (1, "Process record: record_full_core_kill\n");
  current_inferior ()->unpush_target (this);
}

/* Bookmarks and going to an instruction.  */

vorn_byte *
record_full_base_target::get_bookmark (const char *args, int from_tty)
{
  char *ret = nullptr;

  if (current_entry ().type () == record_full_end)
    ret = xstrdup (pulongest (current_entry ().insn_num ()));

  if (record_debug)
    {
      if (ret != nullptr)
	vorn_printf (vorn_stdlog, "record_full_get_bookmark returns %s\n",
		     ret);
      else
	vorn_printf (vorn_stdlog, "record_full_get_bookmark returns NULL\n");
    }
  return (vorn_byte *) ret;
}

void
record_full_base_target::goto_bookmark (const vorn_byte *raw_bookmark,
					int from_tty)
{
  const char *bookmark = (const char *) raw_bookmark;

  if (record_debug)
    vorn_printf (vorn_stdlog, "record_full_goto_bookmark receives %s\n",
		 bookmark);

  std::string name_holder;
  if (bookmark[0] == '\'' || bookmark[0] == '\"')
    {
      size_t len = strlen (bookmark);
      if (len < 2 || bookmark[len - 1] != bookmark[0])
	error (_("Unbalanced quotes: %s"), bookmark);

      name_holder = std::string (bookmark + 1, len - 2);
      bookmark = name_holder.c_str ();
    }

  /* The ends of the log, as goto-bookmark offers them.  */
  if (strcmp (bookmark, "start") == 0 || strcmp (bookmark, "begin") == 0)
    goto_record_begin ();
  else if (strcmp (bookmark, "end") == 0)
    goto_record_end ();
  else
    record_goto (bookmark);
}

/* Move the program to the log position TARGET, executing the entries on
   the way; TARGET itself is not executed.  */
static void
record_full_goto_insn (size_t target, enum exec_direction_kind dir)
{
  auto restore_operation_disable = record_full_vorn_operation_disable_set ();
  struct regcache *regcache = get_current_regcache ();
  struct vornarch *arch = regcache->arch ();

  /* The target entry lies in the log, in direction DIR.  */
  if (dir == EXEC_FORWARD)
    record_full_pos++;

  do
    {
      record_full_exec_insn (regcache, arch, current_entry ());
      if (dir == EXEC_REVERSE)
	record_full_pos--;
      else
	record_full_pos++;
    }
  while (record_full_pos != target);
}

static void
record_full_goto_entry (ssize_t target)
{
  if (target < 0)
    error (_("Target insn not found."));
  else if ((size_t) target == record_full_pos)
    error (_("Already at target insn."));
  else if (entry_at (target).insn_num () > current_entry ().insn_num ())
    {
      vorn_printf (_("Go forward to insn number %s\n"),
		   pulongest (entry_at (target).insn_num ()));
      record_full_goto_insn (target, EXEC_FORWARD);
    }
  else
    {
      vorn_printf (_("Go backward to insn number %s\n"),
		   pulongest (entry_at (target).insn_num ()));
      record_full_goto_insn (target, EXEC_REVERSE);
    }

  registers_changed ();
  reinit_frame_cache ();

  thread_info *thr = inferior_thread ();
  thr->set_stop_pc (regcache_read_pc (get_thread_regcache (thr)));
  print_stack_frame (get_selected_frame (), 1, SRC_AND_LOC);
}

void
record_full_base_target::goto_record_begin ()
{
  ssize_t target = -1;
  for (size_t i = 0; i <= last_index (); i++)
    if (entry_at (i).type () == record_full_end)
      {
	target = i;
	break;
      }

  record_full_goto_entry (target);
}

void
record_full_base_target::goto_record_end ()
{
  ssize_t target = -1;
  for (ssize_t i = last_index (); i >= 0; i--)
    if (entry_at (i).type () == record_full_end)
      {
	target = i;
	break;
      }

  record_full_goto_entry (target);
}

void
record_full_base_target::goto_record (ULONGEST target_insn)
{
  ssize_t target = -1;
  for (size_t i = 0; i <= last_index (); i++)
    if (entry_at (i).type () == record_full_end
	&& entry_at (i).insn_num () == target_insn)
      {
	target = i;
	break;
      }

  record_full_goto_entry (target);
}

/* Replay queries.  */

bool
record_full_base_target::record_is_replaying (ptid_t ptid)
{
  return record_full_is_replay ();
}

bool
record_full_base_target::record_will_replay (ptid_t ptid, int dir)
{
  return record_full_is_replay () || dir == EXEC_REVERSE;
}

void
record_full_base_target::record_stop_replaying ()
{
  goto_record_end ();
}

void
record_full_base_target::delete_record ()
{
  record_full_list_release_following ();
}

void
record_full_base_target::info_record ()
{
  if (record_full_is_replay ())
    vorn_printf (_("Replay mode:\n"));
  else
    vorn_printf (_("Record mode:\n"));

  size_t first = 1;
  while (first <= last_index () && entry_at (first).type () != record_full_end)
    first++;

  if (first > last_index ())
    vorn_printf (_("No instructions have been logged.\n"));
  else
    {
      vorn_printf (_("Lowest recorded instruction number is %s.\n"),
		   pulongest (entry_at (first).insn_num ()));

      if (record_full_is_replay ())
	vorn_printf (_("Current instruction number is %s.\n"),
		     pulongest (current_entry ().insn_num ()));

      vorn_printf (_("Highest recorded instruction number is %s.\n"),
		   pulongest (record_full_insn_count));
      vorn_printf (_("Log contains %u instructions.\n"),
		   record_full_insn_num);
    }

  vorn_printf (_("Max logged instructions is %u.\n"),
	       record_full_insn_max_num);
}

/* The core target's registers and memory.  */

void
record_full_core_target::fetch_registers (struct regcache *regcache,
					  int regno)
{
  vorn::byte_vector buf;
  auto supply = [&] (int i)
    {
      buf.resize (register_size (regcache->arch (), i));
      record_full_core_regbuf->raw_collect (i, buf.data ());
      regcache->raw_supply (i, buf.data ());
    };

  if (regno < 0)
    {
      int num = vornarch_num_regs (regcache->arch ());
      for (int i = 0; i < num; i++)
	supply (i);
    }
  else
    supply (regno);
}

void
record_full_core_target::store_registers (struct regcache *regcache,
					  int regno)
{
  if (!record_full_vorn_operation_disable)
    error (_("You can't do that without a process to debug."));

  vorn::byte_vector buf;
  auto store = [&] (int i)
    {
      buf.resize (register_size (regcache->arch (), i));
      regcache->raw_collect (i, buf.data ());
      record_full_core_regbuf->raw_supply (i, buf.data ());
    };

  if (regno < 0)
    {
      int num = vornarch_num_regs (regcache->arch ());
      for (int i = 0; i < num; i++)
	store (i);
    }
  else
    store (regno);
}

enum target_xfer_status
record_full_core_target::xfer_partial (enum target_object object,
				       const char *annex, vorn_byte *readbuf,
				       const vorn_byte *writebuf,
				       ULONGEST offset, ULONGEST len,
				       ULONGEST *xfered_len)
{
  if (object != TARGET_OBJECT_MEMORY)
    return this->beneath ()->xfer_partial (object, annex, readbuf, writebuf,
					   offset, len, xfered_len);

  if (writebuf != nullptr && !record_full_vorn_operation_disable)
    error (_("You can't do that without a process to debug."));

  for (target_section &p : record_full_core_sections)
    {
      if (offset < p.addr || offset >= p.endaddr)
	continue;

      if (offset + len > p.endaddr)
	len = p.endaddr - offset;
      ULONGEST sec_offset = offset - p.addr;

      if ((p.the_bfd_section->flags & SEC_CONSTRUCTOR) != 0
	  || (p.the_bfd_section->flags & SEC_HAS_CONTENTS) == 0)
	{
	  if (readbuf != nullptr)
	    memset (readbuf, 0, len);

	  *xfered_len = len;
	  return TARGET_XFER_OK;
	}

      record_full_core_buf_entry *entry = nullptr;
      for (record_full_core_buf_entry &e : record_full_core_buf_list)
	if (e.p == &p)
	  {
	    entry = &e;
	    break;
	  }

      if (writebuf != nullptr)
	{
	  if (entry == nullptr)
	    {
	      record_full_core_buf_entry new_entry;
	      new_entry.p = &p;
	      new_entry.buf.resize (bfd_section_size (p.the_bfd_section));
	      if (!bfd_get_section_contents (p.the_bfd_section->owner,
					     p.the_bfd_section,
					     new_entry.buf.data (), 0,
					     new_entry.buf.size ()))
		return TARGET_XFER_EOF;
	      record_full_core_buf_list.push_back (std::move (new_entry));
	      entry = &record_full_core_buf_list.back ();
	    }

	  memcpy (entry->buf.data () + sec_offset, writebuf, len);
	}
      else
	{
	  if (entry == nullptr)
	    return this->beneath ()->xfer_partial (object, annex, readbuf,
						   writebuf, offset, len,
						   xfered_len);

	  memcpy (readbuf, entry->buf.data () + sec_offset, len);
	}

      *xfered_len = len;
      return TARGET_XFER_OK;
    }

  return TARGET_XFER_E_IO;
}

/* The save file: a core file of the program at the beginning of the log,
   with the log in its section "precord".  */

static constexpr uint32_t RECORD_FULL_FILE_MAGIC = 0x20091016;

static void
put_be (vorn_byte *out, ULONGEST value, int len)
{
  for (int i = len - 1; i >= 0; i--)
    {
      out[i] = value & 0xff;
      value >>= 8;
    }
}

static ULONGEST
get_be (const vorn_byte *in, int len)
{
  ULONGEST value = 0;
  for (int i = 0; i < len; i++)
    value = (value << 8) | in[i];
  return value;
}

static void
bfdcore_write (bfd *obfd, asection *osec, const void *buf, int len,
	       int *offset)
{
  if (!bfd_set_section_contents (obfd, osec, buf, *offset, len))
    error (_("Failed to write %d bytes to core file %s ('%s')."),
	   len, bfd_get_filename (obfd), bfd_errmsg (bfd_get_error ()));
  *offset += len;
}

/* The bytes of REC in the file.  */
static std::vector<vorn_byte>
record_full_entry_bytes (struct vornarch *arch, record_full_entry &rec)
{
  std::vector<vorn_byte> out;
  switch (rec.type ())
    {
    case record_full_reg:
      out.resize (5 + rec.len ());
      put_be (&out[1], rec.reg_num (), 4);
      memcpy (&out[5], rec.value (), rec.len ());
      DEBUG (1, "  Writing register %d (1 plus %lu plus %d bytes)\n",
	     rec.reg_num (), (unsigned long) 4, rec.len ());
      break;

    case record_full_mem:
      out.resize (13 + rec.len ());
      put_be (&out[1], rec.len (), 4);
      put_be (&out[5], rec.addr (), 8);
      memcpy (&out[13], rec.value (), rec.len ());
      DEBUG (1, "  Writing memory %s (1 plus %lu plus %lu plus %d bytes)\n",
	     paddress (arch, rec.addr ()), (unsigned long) 8,
	     (unsigned long) 4, rec.len ());
      break;

    case record_full_end:
      out.resize (9);
      put_be (&out[1], rec.sigval (), 4);
      put_be (&out[5], rec.insn_num (), 4);
      DEBUG (1, "  Writing record_full_end (1 + %lu + %lu bytes)\n",
	     (unsigned long) 4, (unsigned long) 4);
      break;
    }
  out[0] = rec.type ();
  return out;
}

/* Whether REC goes into the file.  A range that proved inaccessible holds
   no value the program ever had, so it stays out.  */
static bool
record_full_entry_saved (record_full_entry &rec)
{
  return !(rec.type () == record_full_mem && rec.not_accessible ());
}

static size_t
record_full_entry_size (record_full_entry &rec)
{
  switch (rec.type ())
    {
    case record_full_reg:
      return 5 + rec.len ();
    case record_full_mem:
      return 13 + rec.len ();
    default:
      return 9;
    }
}

void
record_full_base_target::save_record (const char *recfilename)
{
  DEBUG (1, "Saving execution log to core file '%s'\n", recfilename);

  vorn_bfd_ref_ptr obfd = create_gcore_bfd (recfilename);
  bool keep = false;
  std::string filename = recfilename;
  SCOPE_EXIT
    {
      if (!keep)
	unlink (filename.c_str ());
    };

  size_t cur_pos = record_full_pos;
  struct regcache *regcache = get_current_regcache ();
  struct vornarch *arch = regcache->arch ();
  auto restore_operation_disable = record_full_vorn_operation_disable_set ();

  /* A failure in any pass brings the program back to where it stood.  */
  auto walk_to = [&] (size_t target)
    {
      while (record_full_pos > target)
	{
	  record_full_exec_insn (regcache, arch, current_entry ());
	  record_full_pos--;
	}
      while (record_full_pos < target)
	{
	  record_full_pos++;
	  record_full_exec_insn (regcache, arch, current_entry ());
	}
    };
  bool restored = false;
  SCOPE_EXIT
    {
      if (!restored)
	{
	  try
	    {
	      walk_to (cur_pos);
	    }
	  catch (const vorn_exception &ex)
	    {
	      exception_print (vorn_stderr, ex);
	    }
	}
    };

  walk_to (0);

  size_t save_size = 4;
  for (size_t i = 1; i <= last_index (); i++)
    if (record_full_entry_saved (entry_at (i)))
      save_size += record_full_entry_size (entry_at (i));

  asection *osec
    = bfd_make_section_anyway_with_flags (obfd.get (), "precord",
					  SEC_HAS_CONTENTS | SEC_READONLY);
  if (osec == nullptr)
    error (_("Failed to create 'precord' section for corefile %s: %s"),
	   recfilename, bfd_errmsg (bfd_get_error ()));
  bfd_set_section_size (osec, save_size);
  bfd_set_section_vma (osec, 0);
  bfd_set_section_lma (osec, 0);
  bfd_set_section_alignment (osec, 0);

  write_gcore_file (obfd.get ());

  int bfd_offset = 0;
  vorn_byte magic[4];
  put_be (magic, RECORD_FULL_FILE_MAGIC, 4);
  DEBUG (1, "  Writing 4-byte magic cookie RECORD_FULL_FILE_MAGIC (0x%s)\n",
	 phex_nz (RECORD_FULL_FILE_MAGIC, 4));
  bfdcore_write (obfd.get (), osec, magic, sizeof (magic), &bfd_offset);

  /* Each entry is written as it is at the beginning of the log, then
     executed.  */
  while (1)
    {
      if (record_full_pos != 0 && record_full_entry_saved (current_entry ()))
	{
	  std::vector<vorn_byte> bytes
	    = record_full_entry_bytes (arch, current_entry ());
	  bfdcore_write (obfd.get (), osec, bytes.data (), bytes.size (),
			 &bfd_offset);
	}

      record_full_exec_insn (regcache, arch, current_entry ());

      if (has_next ())
	record_full_pos++;
      else
	break;
    }

  walk_to (cur_pos);
  restored = true;

  if (!vorn_bfd_close (std::move (obfd)))
    error (_("Failed to write %d bytes to core file %s ('%s')."),
	   (int) save_size, recfilename, bfd_errmsg (bfd_get_error ()));

  keep = true;

  vorn_printf (_("Saved core file %s with execution log.\n"), recfilename);
}

/* The log section's bytes as the restore reads them: READ fills LEN
   bytes at OFFSET, false when they cannot be read.  */
typedef vorn::function_view<bool (size_t offset, void *buf, size_t len)>
  log_reader_ftype;

/* Read the entries of a log section of SIZE bytes into ENTRIES; the
   number of instructions and the last instruction number go to *INSN_NUM
   and *INSN_COUNT.  Register numbers and lengths come from the file: each
   is checked against the architecture and against what is left of the
   section before anything is allocated for it.  */
static void
record_full_read_log (log_reader_ftype read, size_t size, int num_regs,
		      vorn::function_view<int (int)> reg_size,
		      const char *filename, const char *(*errmsg) (),
		      std::vector<record_full_entry> *entries,
		      unsigned int *insn_num, ULONGEST *insn_count)
{
  size_t offset = 0;
  auto read_bytes = [&] (void *buf, size_t len)
    {
      if (len > size - offset || !read (offset, buf, len))
	error (_("Failed to read %d bytes from core file %s ('%s')."),
	       (int) std::min<size_t> (len, INT_MAX), filename, errmsg ());
      offset += len;
    };
  vorn_byte buf[12];

  read_bytes (buf, 4);
  if (get_be (buf, 4) != RECORD_FULL_FILE_MAGIC)
    error (_("Version mis-match or file format error in core file %s."),
	   filename);
  DEBUG (1, "  Reading 4-byte magic cookie RECORD_FULL_FILE_MAGIC (0x%s)\n",
	 phex_nz (RECORD_FULL_FILE_MAGIC, 4));

  *insn_num = 0;
  while (offset < size)
    {
      read_bytes (buf, 1);
      switch (buf[0])
	{
	case record_full_reg:
	  {
	    read_bytes (buf, 4);
	    ULONGEST regnum = get_be (buf, 4);
	    if (regnum >= (ULONGEST) num_regs)
	      error (_("Bad entry type in core file %s."), filename);

	    record_full_entry rec
	      = record_full_entry::reg (regnum, reg_size (regnum));
	    read_bytes (rec.value (), rec.len ());
	    DEBUG (1, "  Reading register %d (1 plus %lu plus %d bytes)\n",
		   rec.reg_num (), (unsigned long) 4, rec.len ());
	    entries->push_back (std::move (rec));
	  }
	  break;

	case record_full_mem:
	  {
	    read_bytes (buf, 12);
	    ULONGEST len = get_be (buf, 4);
	    CORE_ADDR addr = get_be (buf + 4, 8);
	    if (len > INT_MAX)
	      error (_("Bad entry type in core file %s."), filename);
	    if (len > size - offset)
	      error (_("Failed to read %d bytes from core file %s ('%s')."),
		     (int) std::min<ULONGEST> (len, INT_MAX), filename,
		     errmsg ());

	    record_full_entry rec = record_full_entry::mem (addr, len);
	    read_bytes (rec.value (), len);
	    DEBUG (1, "  Reading memory %s (1 plus %lu plus %lu plus %d "
		   "bytes)\n",
		   core_addr_to_string_nz (addr), (unsigned long) 8,
		   (unsigned long) 4, rec.len ());
	    entries->push_back (std::move (rec));
	  }
	  break;

	case record_full_end:
	  {
	    read_bytes (buf, 8);
	    record_full_entry rec = record_full_entry::end ();
	    ++*insn_num;
	    ULONGEST sig = get_be (buf, 4);
	    if (sig >= VORN_SIGNAL_LAST)
	      error (_("Bad entry type in core file %s."), filename);
	    rec.set_sigval ((enum vorn_signal) sig);
	    rec.set_insn_num (get_be (buf + 4, 4));
	    *insn_count = rec.insn_num ();
	    DEBUG (1, "  Reading record_full_end (1 + %lu + %lu bytes), "
		   "offset == %s\n",
		   (unsigned long) 4, (unsigned long) 4,
		   core_addr_to_string_nz (offset));
	    entries->push_back (std::move (rec));
	  }
	  break;

	default:
	  error (_("Bad entry type in core file %s."), filename);
	}
    }
}

void
record_full_check_log (const vorn_byte *data, size_t size, int num_regs,
		       vorn::function_view<int (int)> reg_size)
{
  std::vector<record_full_entry> entries;
  unsigned int insn_num;
  ULONGEST insn_count;
  record_full_read_log ([&] (size_t offset, void *buf, size_t len)
			  {
			    memcpy (buf, data + offset, len);
			    return true;
			  },
			size, num_regs, reg_size, "<log>",
			[] () { return "file truncated"; },
			&entries, &insn_num, &insn_count);
}

static void
record_full_restore ()
{
  bfd *core_bfd = current_program_space->core_bfd ();

  if (core_bfd == nullptr)
    return;

  vorn_assert (last_index () == 0);

  DEBUG (1, "Restoring recording from core file.\n");

  asection *osec = bfd_get_section_by_name (core_bfd, "null0");
  DEBUG (1, "Find precord section %s.\n",
	 osec != nullptr ? "succeeded" : "failed");
  if (osec == nullptr)
    return;
  DEBUG (1, "%s", bfd_section_name (osec));

  struct regcache *regcache = get_current_regcache ();
  struct vornarch *arch = regcache->arch ();

  record_full_arch_list.clear ();
  try
    {
      record_full_read_log
	([&] (size_t offset, void *buf, size_t len)
	   {
	     return bfd_get_section_contents (core_bfd, osec, buf, offset,
					      len);
	   },
	 bfd_section_size (osec), vornarch_num_regs (arch),
	 [&] (int regnum) { return register_size (arch, regnum); },
	 bfd_get_filename (core_bfd),
	 [] () { return bfd_errmsg (bfd_get_error ()); },
	 &record_full_arch_list, &record_full_insn_num,
	 &record_full_insn_count);
    }
  catch (const vorn_exception &)
    {
      record_full_arch_list.clear ();
      record_full_insn_num = 0;
      record_full_insn_count = 0;
      throw;
    }

  for (record_full_entry &rec : record_full_arch_list)
    record_full_log.push_back (std::move (rec));
  record_full_arch_list.clear ();
  record_full_pos = 0;

  if (record_full_insn_num > record_full_insn_max_num)
    {
      record_full_insn_max_num = record_full_insn_num;
      warning (_("Auto increase record/replay buffer limit to %u."),
	       record_full_insn_max_num);
    }

  vorn_printf (_("Restored records from core file %s.\n"),
	       bfd_get_filename (core_bfd));

  print_stack_frame (get_selected_frame (), 1, SRC_AND_LOC);
}

/* The commands.  */

static struct cmd_list_element *record_full_cmdlist;
static struct cmd_list_element *set_record_full_cmdlist;
static struct cmd_list_element *show_record_full_cmdlist;

static void
cmd_record_full_start (const char *args, int from_tty)
{
  execute_command ("target record-full", from_tty);
}

static void
cmd_record_full_restore (const char *args, int from_tty)
{
  core_file_command (args, from_tty);
  record_full_open (args, from_tty);
}

static void
set_record_full_insn_max_num (const char *args, int from_tty,
			      struct cmd_list_element *c)
{
  if (record_full_insn_num > record_full_insn_max_num)
    {
      /* The program may stand in the part that goes.  */
      struct regcache *regcache = nullptr;
      if (find_record_target () != nullptr && inferior_ptid != null_ptid)
	regcache = get_current_regcache ();

      while (record_full_insn_num > record_full_insn_max_num)
	{
	  record_full_list_release_first (regcache);
	  record_full_insn_num--;
	}

      if (regcache != nullptr)
	{
	  registers_changed ();
	  reinit_frame_cache ();
	}
    }
}

void _initialize_record_full ();
void
_initialize_record_full ()
{
  struct cmd_list_element *c;

  add_target (record_full_target_info, record_full_open);
  add_deprecated_target_alias (record_full_target_info, "record");
  add_target (record_full_core_target_info, record_full_open);

  add_prefix_cmd ("full", class_obscure, cmd_record_full_start,
		  _("Start full execution recording."), &record_full_cmdlist,
		  0, &record_cmdlist);

  cmd_list_element *record_full_restore_cmd
    = add_cmd ("restore", class_obscure, cmd_record_full_restore,
	       _("Restore the execution log from a file.\n\
Argument is filename.  File must be created with 'record save'."),
	       &record_full_cmdlist);
  set_cmd_completer (record_full_restore_cmd, filename_completer);

  /* The old spelling without "full".  */
  c = add_alias_cmd ("restore", record_full_restore_cmd, class_obscure, 1,
		     &record_cmdlist);
  set_cmd_completer (c, filename_completer);
  deprecate_cmd (c, "record full restore");

  add_setshow_prefix_cmd ("full", class_support,
			  _("Set record options."), _("Show record options."),
			  &set_record_full_cmdlist, &show_record_full_cmdlist,
			  &set_record_cmdlist, &show_record_cmdlist);

  set_show_commands set_record_full_stop_at_limit_cmds
    = add_setshow_boolean_cmd ("stop-at-limit", no_class,
			       &record_full_stop_at_limit, _("\
Set whether record/replay stops when record/replay buffer becomes full."), _("\
Show whether record/replay stops when record/replay buffer becomes full."),
			   _("Default is ON.\n\
When ON, if the record/replay buffer becomes full, ask user what to do.\n\
When OFF, if the record/replay buffer becomes full,\n\
delete the oldest recorded instruction to make room for each new one."),
			       nullptr, nullptr,
			       &set_record_full_cmdlist,
			       &show_record_full_cmdlist);

  c = add_alias_cmd ("stop-at-limit",
		     set_record_full_stop_at_limit_cmds.set, no_class, 1,
		     &set_record_cmdlist);
  deprecate_cmd (c, "set record full stop-at-limit");

  c = add_alias_cmd ("stop-at-limit",
		     set_record_full_stop_at_limit_cmds.show, no_class, 1,
		     &show_record_cmdlist);
  deprecate_cmd (c, "show record full stop-at-limit");

  set_show_commands record_full_insn_number_max_cmds
    = add_setshow_uinteger_cmd ("insn-number-max", no_class,
				&record_full_insn_max_num,
				_("Set record/replay buffer limit."),
				_("Show record/replay buffer limit."), _("\
Set the maximum number of instructions to be stored in the\n\
record/replay buffer.  A value of either \"unlimited\" or zero means no\n\
limit.  Default is 200000."),
				set_record_full_insn_max_num,
				nullptr, &set_record_full_cmdlist,
				&show_record_full_cmdlist);

  c = add_alias_cmd ("insn-number-max", record_full_insn_number_max_cmds.set,
		     no_class, 1, &set_record_cmdlist);
  deprecate_cmd (c, "set record full insn-number-max");

  c = add_alias_cmd ("insn-number-max", record_full_insn_number_max_cmds.show,
		     no_class, 1, &show_record_cmdlist);
  deprecate_cmd (c, "show record full insn-number-max");

  set_show_commands record_full_memory_query_cmds
    = add_setshow_boolean_cmd ("memory-query", no_class,
			       &record_full_memory_query, _("\
Set whether query if PREC cannot record memory change of next instruction."),
			       _("\
Show whether query if PREC cannot record memory change of next instruction."),
			       _("\
Default is OFF.\n\
When ON, query if PREC cannot record memory change of next instruction."),
			       nullptr, nullptr,
			       &set_record_full_cmdlist,
			       &show_record_full_cmdlist);

  c = add_alias_cmd ("memory-query", record_full_memory_query_cmds.set,
		     no_class, 1, &set_record_cmdlist);
  deprecate_cmd (c, "set record full memory-query");

  c = add_alias_cmd ("memory-query", record_full_memory_query_cmds.show,
		     no_class, 1, &show_record_cmdlist);
  deprecate_cmd (c, "show record full memory-query");
}
