// The branch-trace record target: recording a program's branches while it
// runs, replaying threads through the history without running them, the
// replay frames, and the instruction and call histories.

#include "vorn/defs.h"
#include "vorn/record-btrace.h"

#include <limits.h>

#include <algorithm>
#include <unordered_map>

#include "vorn/arch-utils.h"
#include "vorn/btrace.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/disasm.h"
#include "vorn/findvar.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/inf-loop.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/minsyms.h"
#include "vorn/observable.h"
#include "vorn/record.h"
#include "vorn/regcache.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target-section.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/tid-parse.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/async-event.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/scope-exit.h"

static const target_info record_btrace_target_info = {
  "record-btrace",
  N_("Branch tracing target"),
  N_("Collect control-flow trace and provide the execution history.")
};

class record_btrace_target final : public target_ops
{
public:
  const target_info &info () const override
  {
    return record_btrace_target_info;
  }

  enum strata stratum () const override { return record_stratum; }

  void close () override;
  void async (bool) override;

  void detach (inferior *inf, int from_tty) override
  {
    record_detach (this, inf, from_tty);
  }

  void disconnect (const char *, int) override;

  void mourn_inferior () override { record_mourn_inferior (this); }
  void kill () override { record_kill (this); }

  enum record_method record_method (ptid_t ptid) override;

  void stop_recording () override;
  void info_record () override;

  void insn_history (int size, vorn_disassembly_flags flags) override;
  void insn_history_from (ULONGEST from, int size,
			  vorn_disassembly_flags flags) override;
  void insn_history_range (ULONGEST begin, ULONGEST end,
			   vorn_disassembly_flags flags) override;
  void call_history (int size, record_print_flags flags) override;
  void call_history_from (ULONGEST begin, int size,
			  record_print_flags flags) override;
  void call_history_range (ULONGEST begin, ULONGEST end,
			   record_print_flags flags) override;

  bool record_is_replaying (ptid_t ptid) override;
  bool record_will_replay (ptid_t ptid, int dir) override;
  void record_stop_replaying () override;

  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex,
					vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override;

  int insert_breakpoint (struct vornarch *,
			 struct bp_target_info *) override;
  int remove_breakpoint (struct vornarch *, struct bp_target_info *,
			 enum remove_bp_reason) override;

  void fetch_registers (struct regcache *, int) override;
  void store_registers (struct regcache *, int) override;
  void prepare_to_store (struct regcache *) override;

  const struct frame_unwind *get_unwinder () override;
  const struct frame_unwind *get_tailcall_unwinder () override;

  void resume (ptid_t, int, enum vorn_signal) override;
  ptid_t wait (ptid_t, struct target_waitstatus *, target_wait_flags)
    override;

  void stop (ptid_t) override;
  void update_thread_list () override;
  bool thread_alive (ptid_t ptid) override;
  void goto_record_begin () override;
  void goto_record_end () override;
  void goto_record (ULONGEST insn) override;

  bool can_execute_reverse () override { return true; }

  bool stopped_by_sw_breakpoint () override;
  bool supports_stopped_by_sw_breakpoint () override;
  bool stopped_by_hw_breakpoint () override;
  bool supports_stopped_by_hw_breakpoint () override;

  enum exec_direction_kind execution_direction () override;
  void prepare_to_generate_core () override;
  void done_generating_core () override;
};

static record_btrace_target record_btrace_ops;

/* The configuration every thread is traced with.  */
static struct btrace_config record_btrace_conf;

static const char replay_memory_access_read_only[] = "read-only";
static const char replay_memory_access_read_write[] = "read-write";
static const char *const replay_memory_access_types[] = {
  replay_memory_access_read_only,
  replay_memory_access_read_write,
  nullptr
};

static const char *replay_memory_access = replay_memory_access_read_only;

/* The processor to decode for.  */
enum record_btrace_cpu_state_kind
{
  CS_AUTO,
  CS_NONE,
  CS_CPU,
};

static struct btrace_cpu record_btrace_cpu;
static enum record_btrace_cpu_state_kind record_btrace_cpu_state = CS_AUTO;

static enum exec_direction_kind record_btrace_resume_exec_dir = EXEC_FORWARD;

/* Non-zero while a core file is written: the registers and memory are
   the live ones then.  */
static int record_btrace_generating_corefile;

static async_event_handler *record_btrace_async_inferior_event_handler;

static const vorn::observers::token record_btrace_thread_observer_token {};

static struct cmd_list_element *record_btrace_cmdlist;
static struct cmd_list_element *set_record_btrace_cmdlist;
static struct cmd_list_element *show_record_btrace_cmdlist;
static struct cmd_list_element *set_record_btrace_bts_cmdlist;
static struct cmd_list_element *show_record_btrace_bts_cmdlist;
static struct cmd_list_element *set_record_btrace_pt_cmdlist;
static struct cmd_list_element *show_record_btrace_pt_cmdlist;
static struct cmd_list_element *set_record_btrace_cpu_cmdlist;

#define DEBUG(msg, args...)						\
  if (record_debug != 0)							\
    vorn_printf (vorn_stdlog, "[record-btrace] " msg "\n", ##args)

const struct btrace_cpu *
record_btrace_get_cpu ()
{
  switch (record_btrace_cpu_state)
    {
    case CS_AUTO:
      return nullptr;

    case CS_NONE:
      record_btrace_cpu.vendor = CV_UNKNOWN;
      [[fallthrough]];
    case CS_CPU:
      return &record_btrace_cpu;
    }

  error (_("Internal error: bad record btrace cpu state."));
}

/* The current thread, with its trace fetched; it must have some.  */
static struct thread_info *
require_btrace_thread ()
{
  DEBUG ("require");

  if (inferior_ptid == null_ptid)
    error (_("No thread."));

  struct thread_info *tp = inferior_thread ();

  validate_registers_access ();

  btrace_fetch (tp, record_btrace_get_cpu ());

  if (btrace_is_empty (tp))
    error (_("No trace."));

  return tp;
}

static struct btrace_thread_info *
require_btrace ()
{
  return &require_btrace_thread ()->btrace;
}

/* Starting and stopping.  */

static void
record_btrace_enable_warn (struct thread_info *tp)
{
  /* A thread that cannot be traced runs untraced.  */
  try
    {
      btrace_enable (tp, &record_btrace_conf);
    }
  catch (const vorn_exception_error &error)
    {
      warning ("%s", error.what ());
    }
}

static void
record_btrace_on_new_thread (struct thread_info *tp)
{
  if (tp->inf->target_at (record_stratum) == &record_btrace_ops)
    record_btrace_enable_warn (tp);
}

static void
record_btrace_auto_enable ()
{
  DEBUG ("attach thread observer");

  vorn::observers::new_thread.attach (record_btrace_on_new_thread,
				      record_btrace_thread_observer_token,
				      "record-btrace");
}

static void
record_btrace_auto_disable ()
{
  DEBUG ("detach thread observer");

  vorn::observers::new_thread.detach (record_btrace_thread_observer_token);
}

static void
record_btrace_handle_async_inferior_event (vorn_client_data data)
{
  inferior_event_handler (INF_REG_EVENT);
}

void
record_btrace_push_target ()
{
  record_btrace_auto_enable ();

  current_inferior ()->push_target (&record_btrace_ops);

  record_btrace_async_inferior_event_handler
    = create_async_event_handler (record_btrace_handle_async_inferior_event,
				  nullptr, "record-btrace");
  record_btrace_generating_corefile = 0;

  const char *format = btrace_format_short_string (record_btrace_conf.format);
  vorn::observers::record_changed.notify (current_inferior (), 1, "btrace",
					   format);
}

static void
record_btrace_target_open (const char *args, int from_tty)
{
  DEBUG ("open");

  record_preopen ();

  if (!target_has_execution ())
    error (_("The program is not being run."));

  /* The threads enabled so far, to switch off again on failure.  */
  std::vector<thread_info *> enabled;
  try
    {
      for (thread_info *tp : current_inferior ()->non_exited_threads ())
	if (args == nullptr || *args == '\0'
	    || number_is_in_list (args, tp->global_num))
	  {
	    btrace_enable (tp, &record_btrace_conf);
	    enabled.push_back (tp);
	  }

      record_btrace_push_target ();
    }
  catch (const vorn_exception &)
    {
      for (auto it = enabled.rbegin (); it != enabled.rend (); ++it)
	btrace_disable (*it);
      throw;
    }
}

void
record_btrace_target::stop_recording ()
{
  DEBUG ("stop recording");

  record_btrace_auto_disable ();

  for (thread_info *tp : current_inferior ()->non_exited_threads ())
    if (tp->btrace.target != nullptr)
      btrace_disable (tp);
}

void
record_btrace_target::disconnect (const char *args, int from_tty)
{
  struct target_ops *beneath = this->beneath ();

  /* Leaving the stack tears the trace down without asking the target to
     stop tracing.  */
  current_inferior ()->unpush_target (this);

  beneath->disconnect (args, from_tty);
}

void
record_btrace_target::close ()
{
  if (record_btrace_async_inferior_event_handler != nullptr)
    delete_async_event_handler (&record_btrace_async_inferior_event_handler);

  record_btrace_auto_disable ();

  for (thread_info *tp : current_inferior ()->non_exited_threads ())
    btrace_teardown (tp);
}

void
record_btrace_target::async (bool enable)
{
  if (enable)
    mark_async_event_handler (record_btrace_async_inferior_event_handler);
  else
    clear_async_event_handler (record_btrace_async_inferior_event_handler);

  this->beneath ()->async (enable);
}

/* "info record".  */

/* "Buffer size: 64kB." and the like.  */
static void
record_btrace_print_buffer_size (unsigned int size)
{
  if (size == 0)
    return;

  const char *suffix = "";
  if ((size & ((1u << 30) - 1)) == 0)
    {
      size >>= 30;
      suffix = "GB";
    }
  else if ((size & ((1u << 20) - 1)) == 0)
    {
      size >>= 20;
      suffix = "MB";
    }
  else if ((size & ((1u << 10) - 1)) == 0)
    {
      size >>= 10;
      suffix = "kB";
    }

  vorn_printf (_("Buffer size: %u%s.\n"), size, suffix);
}

static void
record_btrace_print_conf (const struct btrace_config *conf)
{
  vorn_printf (_("Recording format: %s.\n"),
	       btrace_format_string (conf->format));

  switch (conf->format)
    {
    case BTRACE_FORMAT_NONE:
      return;

    case BTRACE_FORMAT_BTS:
      record_btrace_print_buffer_size (conf->bts.size);
      return;

    case BTRACE_FORMAT_PT:
      record_btrace_print_buffer_size (conf->pt.size);
      return;
    }

  internal_error (_("Unknown branch trace format."));
}

void
record_btrace_target::info_record ()
{
  DEBUG ("info");

  if (inferior_ptid == null_ptid)
    error (_("No thread."));

  struct thread_info *tp = inferior_thread ();

  validate_registers_access ();

  struct btrace_thread_info *btinfo = &tp->btrace;

  const struct btrace_config *conf = ::btrace_conf (btinfo);
  if (conf != nullptr)
    record_btrace_print_conf (conf);

  btrace_fetch (tp, record_btrace_get_cpu ());

  unsigned int insns = 0, calls = 0, gaps = 0;

  if (!btrace_is_empty (tp))
    {
      struct btrace_call_iterator call;
      btrace_call_end (&call, btinfo);
      btrace_call_prev (&call, 1);
      calls = btrace_call_number (&call);

      /* The current instruction has not run.  */
      struct btrace_insn_iterator insn;
      btrace_insn_end (&insn, btinfo);
      insns = btrace_insn_number (&insn);
      if (btrace_insn_get (&insn) != nullptr)
	insns -= 1;

      gaps = btinfo->ngaps;
    }

  vorn_printf (_("Recorded %u instructions in %u functions (%u gaps) for "
		 "thread %s (%s).\n"), insns, calls, gaps,
	       print_thread_id (tp), target_pid_to_str (tp->ptid).c_str ());

  if (btrace_is_replaying (tp))
    vorn_printf (_("Replay in progress.  At instruction %u.\n"),
		 btrace_insn_number (btinfo->replay.get ()));
}

/* Printing the histories.  */

static void
btrace_ui_out_decode_error (struct ui_out *uiout, int errcode,
			    enum btrace_format format)
{
  const char *errstr = btrace_decode_error (format, errcode);

  uiout->text (_("["));
  /* Processor-trace codes explain themselves.  */
  if (!(format == BTRACE_FORMAT_PT && errcode > 0))
    {
      uiout->text (_("decode error ("));
      uiout->field_signed ("errcode", errcode);
      uiout->text (_("): "));
    }
  uiout->text (errstr);
  uiout->text (_("]\n"));
}

/* The source lines [BEGIN, END) of SYMTAB.  */
struct btrace_line_range
{
  struct symtab *symtab;
  int begin;
  int end;
};

static struct btrace_line_range
btrace_line_range_add (struct btrace_line_range range, int line)
{
  if (range.end <= range.begin)
    {
      range.begin = line;
      range.end = line + 1;
    }
  else if (line < range.begin)
    range.begin = line;
  else if (range.end < line)
    range.end = line;

  return range;
}

static bool
btrace_line_range_is_empty (const struct btrace_line_range &range)
{
  return range.end <= range.begin;
}

static bool
btrace_line_range_contains_range (const struct btrace_line_range &lhs,
				  const struct btrace_line_range &rhs)
{
  return (lhs.symtab == rhs.symtab && lhs.begin <= rhs.begin
	  && rhs.end <= lhs.end);
}

/* The statement lines that begin exactly at PC.  */
static struct btrace_line_range
btrace_find_line_range (CORE_ADDR pc)
{
  struct btrace_line_range range = { nullptr, 0, 0 };

  struct symtab *symtab = find_pc_line_symtab (pc);
  if (symtab == nullptr)
    return range;

  range.symtab = symtab;

  const struct linetable *ltable = symtab->linetable ();
  if (ltable == nullptr || ltable->nitems <= 0)
    return range;

  /* The last entry ends the table.  */
  for (int i = 0; i < ltable->nitems - 1; i++)
    {
      const linetable_entry &e = ltable->item[i];
      if (e.pc == pc && e.line != 0 && e.is_stmt)
	range = btrace_line_range_add (range, e.line);
    }

  return range;
}

static void
btrace_print_lines (const struct btrace_line_range &lines,
		    struct ui_out *uiout,
		    std::unique_ptr<ui_out_emit_tuple> *src_and_asm_tuple,
		    std::unique_ptr<ui_out_emit_list> *asm_list,
		    vorn_disassembly_flags flags)
{
  print_source_lines_flags psl_flags = 0;
  if ((flags & DISASSEMBLY_FILENAME) != 0)
    psl_flags |= PRINT_SOURCE_LINES_FILENAME;

  for (int line = lines.begin; line < lines.end; ++line)
    {
      asm_list->reset ();
      src_and_asm_tuple->reset ();

      src_and_asm_tuple->reset (new ui_out_emit_tuple (uiout,
						       "src_and_asm_line"));
      print_source_lines (lines.symtab, source_lines_range (line, line + 1),
			  psl_flags);
      asm_list->reset (new ui_out_emit_list (uiout, "line_asm_insn"));
    }
}

static void
btrace_insn_history (struct ui_out *uiout,
		     const struct btrace_thread_info *btinfo,
		     const struct btrace_insn_iterator *begin,
		     const struct btrace_insn_iterator *end,
		     vorn_disassembly_flags flags)
{
  DEBUG ("itrace (0x%x): [%u; %u)", (unsigned) flags,
	 btrace_insn_number (begin), btrace_insn_number (end));

  flags |= DISASSEMBLY_SPECULATIVE;

  struct vornarch *arch = target_vornarch ();
  struct btrace_line_range last_lines = { nullptr, 0, 0 };

  ui_out_emit_list list_emitter (uiout, "asm_insns");

  std::unique_ptr<ui_out_emit_tuple> src_and_asm_tuple;
  std::unique_ptr<ui_out_emit_list> asm_list;

  vorn_pretty_print_disassembler disasm (arch, uiout);

  for (struct btrace_insn_iterator it = *begin;
       btrace_insn_cmp (&it, end) != 0; btrace_insn_next (&it, 1))
    {
      const struct btrace_insn *insn = btrace_insn_get (&it);

      if (insn == nullptr)
	{
	  const struct btrace_config *conf = btrace_conf (btinfo);
	  vorn_assert (conf != NULL);

	  uiout->field_fmt ("insn-number", "%u", btrace_insn_number (&it));
	  uiout->text ("\t");

	  btrace_ui_out_decode_error (uiout, btrace_insn_get_error (&it),
				      conf->format);
	  continue;
	}

      if ((flags & DISASSEMBLY_SOURCE) != 0)
	{
	  struct btrace_line_range lines = btrace_find_line_range (insn->pc);
	  if (!btrace_line_range_is_empty (lines)
	      && !btrace_line_range_contains_range (last_lines, lines))
	    {
	      btrace_print_lines (lines, uiout, &src_and_asm_tuple, &asm_list,
				  flags);
	      last_lines = lines;
	    }
	  else if (src_and_asm_tuple == nullptr)
	    {
	      /* No source for the first instructions.  */
	      src_and_asm_tuple.reset (new ui_out_emit_tuple
				       (uiout, "src_and_asm_line"));
	      asm_list.reset (new ui_out_emit_list (uiout, "line_asm_insn"));
	    }
	}

      struct disasm_insn dinsn {};
      dinsn.number = btrace_insn_number (&it);
      dinsn.addr = insn->pc;
      if ((insn->flags & BTRACE_INSN_FLAG_SPECULATIVE) != 0)
	dinsn.is_speculative = 1;

      disasm.pretty_print_insn (&dinsn, flags);
    }
}

static void
btrace_call_history_insn_range (struct ui_out *uiout,
				const struct btrace_function *bfun)
{
  unsigned int size = bfun->insn.size ();
  vorn_assert (size > 0);

  unsigned int begin = bfun->insn_offset;
  unsigned int end = begin + size - 1;

  uiout->field_unsigned ("insn begin", begin);
  uiout->text (",");
  uiout->field_unsigned ("insn end", end);
}

/* The smallest and largest line of BFUN's instructions in its function's
   own source file; *PEND < *PBEGIN when there is none.  */
static void
btrace_compute_src_line_range (const struct btrace_function *bfun,
			       int *pbegin, int *pend)
{
  int begin = INT_MAX, end = INT_MIN;

  if (bfun->sym != nullptr)
    {
      struct symtab *symtab = bfun->sym->symtab ();

      for (const btrace_insn &insn : bfun->insn)
	{
	  struct symtab_and_line sal = find_pc_line (insn.pc, 0);
	  if (sal.symtab != symtab || sal.line == 0)
	    continue;

	  begin = std::min (begin, sal.line);
	  end = std::max (end, sal.line);
	}
    }

  *pbegin = begin;
  *pend = end;
}

static void
btrace_call_history_src_line (struct ui_out *uiout,
			      const struct btrace_function *bfun)
{
  if (bfun->sym == nullptr)
    return;

  uiout->field_string ("file",
		       symtab_to_filename_for_display (bfun->sym->symtab ()),
		       file_name_style.style ());

  int begin, end;
  btrace_compute_src_line_range (bfun, &begin, &end);
  if (end < begin)
    return;

  uiout->text (":");
  uiout->field_signed ("min line", begin);

  if (end == begin)
    return;

  uiout->text (",");
  uiout->field_signed ("max line", end);
}

static const char *
btrace_get_bfun_name (const struct btrace_function *bfun)
{
  if (bfun == nullptr)
    return "??";
  if (bfun->sym != nullptr)
    return bfun->sym->print_name ();
  if (bfun->msym != nullptr)
    return bfun->msym->print_name ();
  return "??";
}

static void
btrace_call_history (struct ui_out *uiout,
		     const struct btrace_thread_info *btinfo,
		     const struct btrace_call_iterator *begin,
		     const struct btrace_call_iterator *end,
		     record_print_flags flags)
{
  DEBUG ("ftrace (0x%x): [%u; %u)", flags, btrace_call_number (begin),
	 btrace_call_number (end));

  for (struct btrace_call_iterator it = *begin;
       btrace_call_cmp (&it, end) < 0; btrace_call_next (&it, 1))
    {
      const struct btrace_function *bfun = btrace_call_get (&it);

      uiout->field_unsigned ("index", bfun->number);
      uiout->text ("\t");

      if (bfun->errcode != 0)
	{
	  const struct btrace_config *conf = btrace_conf (btinfo);
	  vorn_assert (conf != NULL);

	  btrace_ui_out_decode_error (uiout, bfun->errcode, conf->format);
	  continue;
	}

      if ((flags & RECORD_PRINT_INDENT_CALLS) != 0)
	{
	  int level = bfun->level + btinfo->level;
	  for (int i = 0; i < level; ++i)
	    uiout->text ("  ");
	}

      if (bfun->sym != nullptr || bfun->msym != nullptr
	  || !uiout->is_mi_like_p ())
	uiout->field_string ("function", btrace_get_bfun_name (bfun),
			     function_name_style.style ());

      if ((flags & RECORD_PRINT_INSN_RANGE) != 0)
	{
	  uiout->text (_("\tinst "));
	  btrace_call_history_insn_range (uiout, bfun);
	}

      if ((flags & RECORD_PRINT_SRC_LINE) != 0)
	{
	  uiout->text (_("\tat "));
	  btrace_call_history_src_line (uiout, bfun);
	}

      uiout->text ("\n");
    }
}

/* What the two histories differ in: their iterators, how they print and
   where a thread keeps the range printed last.  */

struct insn_history_kind
{
  typedef btrace_insn_iterator iterator;
  typedef vorn_disassembly_flags flags_type;
  static constexpr const char *name = "insn-history";
  static constexpr const char *bad_size
    = N_("Bad record instruction-history-size.");

  static unsigned int next (iterator *it, unsigned int n)
  {
    return btrace_insn_next (it, n);
  }
  static unsigned int prev (iterator *it, unsigned int n)
  {
    return btrace_insn_prev (it, n);
  }
  static unsigned int number (const iterator *it)
  {
    return btrace_insn_number (it);
  }
  static void start (iterator *it, const btrace_thread_info *btinfo)
  {
    if (btinfo->replay != nullptr)
      *it = *btinfo->replay;
    else
      btrace_insn_end (it, btinfo);
  }
  static void end (iterator *it, const btrace_thread_info *btinfo)
  {
    btrace_insn_end (it, btinfo);
  }
  static int find (iterator *it, const btrace_thread_info *btinfo,
		   unsigned int number)
  {
    return btrace_find_insn_by_number (it, btinfo, number);
  }
  static struct btrace_insn_history *history (btrace_thread_info *btinfo)
  {
    return btinfo->insn_history.get ();
  }
  static void set_history (btrace_thread_info *btinfo, const iterator *begin,
			   const iterator *end)
  {
    btrace_set_insn_history (btinfo, begin, end);
  }
  static void print (struct ui_out *uiout, const btrace_thread_info *btinfo,
		     const iterator *begin, const iterator *end,
		     flags_type flags)
  {
    btrace_insn_history (uiout, btinfo, begin, end, flags);
  }
};

struct call_history_kind
{
  typedef btrace_call_iterator iterator;
  typedef record_print_flags flags_type;
  static constexpr const char *name = "call-history";
  static constexpr const char *bad_size
    = N_("Bad record function-call-history-size.");

  static unsigned int next (iterator *it, unsigned int n)
  {
    return btrace_call_next (it, n);
  }
  static unsigned int prev (iterator *it, unsigned int n)
  {
    return btrace_call_prev (it, n);
  }
  static unsigned int number (const iterator *it)
  {
    return btrace_call_number (it);
  }
  static void start (iterator *it, const btrace_thread_info *btinfo)
  {
    if (btinfo->replay != nullptr)
      {
	it->btinfo = btinfo;
	it->index = btinfo->replay->call_index;
      }
    else
      btrace_call_end (it, btinfo);
  }
  static void end (iterator *it, const btrace_thread_info *btinfo)
  {
    btrace_call_end (it, btinfo);
  }
  static int find (iterator *it, const btrace_thread_info *btinfo,
		   unsigned int number)
  {
    return btrace_find_call_by_number (it, btinfo, number);
  }
  static struct btrace_call_history *history (btrace_thread_info *btinfo)
  {
    return btinfo->call_history.get ();
  }
  static void set_history (btrace_thread_info *btinfo, const iterator *begin,
			   const iterator *end)
  {
    btrace_set_call_history (btinfo, begin, end);
  }
  static void print (struct ui_out *uiout, const btrace_thread_info *btinfo,
		     const iterator *begin, const iterator *end,
		     flags_type flags)
  {
    btrace_call_history (uiout, btinfo, begin, end, flags);
  }
};

/* SIZE entries on from the range printed last, or around the replay
   position (the live end) the first time; backward for a negative
   SIZE.  */
template<typename K>
static void
record_btrace_history (int size, typename K::flags_type flags)
{
  struct ui_out *uiout = current_uiout;
  ui_out_emit_tuple tuple_emitter (uiout, "insn history");

  unsigned int context = abs (size);
  if (context == 0)
    error ("%s", _(K::bad_size));

  struct btrace_thread_info *btinfo = require_btrace ();
  typename K::iterator begin, end;
  unsigned int covered;

  auto *history = K::history (btinfo);
  if (history == nullptr)
    {
      DEBUG ("%s (0x%x): %d", K::name, (unsigned) flags, size);

      K::start (&begin, btinfo);
      end = begin;

      if (size < 0)
	{
	  /* The start itself is part of the range.  */
	  covered = K::next (&end, 1);
	  covered += K::prev (&begin, context - covered);
	  covered += K::next (&end, context - covered);
	}
      else
	{
	  covered = K::next (&end, context);
	  covered += K::prev (&begin, context - covered);
	}
    }
  else
    {
      begin = history->begin;
      end = history->end;

      DEBUG ("%s (0x%x): %d, prev: [%u; %u)", K::name, (unsigned) flags,
	     size, K::number (&begin), K::number (&end));

      if (size < 0)
	{
	  end = begin;
	  covered = K::prev (&begin, context);
	}
      else
	{
	  begin = end;
	  covered = K::next (&end, context);
	}
    }

  if (covered > 0)
    K::print (uiout, btinfo, &begin, &end, flags);
  else if (size < 0)
    vorn_printf (_("At the start of the branch trace record.\n"));
  else
    vorn_printf (_("At the end of the branch trace record.\n"));

  K::set_history (btinfo, &begin, &end);
}

/* Entries FROM to TO, both included; TO beyond the history stops at its
   end.  */
template<typename K>
static void
record_btrace_history_range (const char *tuple, ULONGEST from, ULONGEST to,
			     typename K::flags_type flags)
{
  struct ui_out *uiout = current_uiout;
  ui_out_emit_tuple tuple_emitter (uiout, tuple);

  unsigned int low = from;
  unsigned int high = to;

  DEBUG ("%s (0x%x): [%u; %u)", K::name, (unsigned) flags, low, high);

  if (low != from || high != to || high < low)
    error (_("Bad range."));

  struct btrace_thread_info *btinfo = require_btrace ();
  typename K::iterator begin, end;

  if (K::find (&begin, btinfo, low) == 0)
    error (_("Range out of bounds."));

  if (K::find (&end, btinfo, high) == 0)
    K::end (&end, btinfo);
  else
    K::next (&end, 1);

  K::print (uiout, btinfo, &begin, &end, flags);
  K::set_history (btinfo, &begin, &end);
}

/* The range of |SIZE| entries that starts (SIZE > 0) or ends at FROM.  */
static void
record_btrace_history_from (ULONGEST from, int size, const char *bad_size,
			    ULONGEST *pbegin, ULONGEST *pend)
{
  ULONGEST context = abs (size);
  if (context == 0)
    error ("%s", _(bad_size));

  if (size < 0)
    {
      *pend = from;
      *pbegin = from < context ? 0 : from - context + 1;
    }
  else
    {
      *pbegin = from;
      *pend = from + context - 1;
      if (*pend < *pbegin)
	*pend = ~(ULONGEST) 0;
    }
}

void
record_btrace_target::insn_history (int size, vorn_disassembly_flags flags)
{
  record_btrace_history<insn_history_kind> (size, flags);
}

void
record_btrace_target::insn_history_range (ULONGEST from, ULONGEST to,
					  vorn_disassembly_flags flags)
{
  record_btrace_history_range<insn_history_kind> ("insn history", from, to,
						  flags);
}

void
record_btrace_target::insn_history_from (ULONGEST from, int size,
					 vorn_disassembly_flags flags)
{
  ULONGEST begin, end;
  record_btrace_history_from (from, size, insn_history_kind::bad_size,
			      &begin, &end);
  insn_history_range (begin, end, flags);
}

void
record_btrace_target::call_history (int size, record_print_flags flags)
{
  record_btrace_history<call_history_kind> (size, flags);
}

void
record_btrace_target::call_history_range (ULONGEST from, ULONGEST to,
					  record_print_flags flags)
{
  record_btrace_history_range<call_history_kind> ("func history", from, to,
						  flags);
}

void
record_btrace_target::call_history_from (ULONGEST from, int size,
					 record_print_flags flags)
{
  ULONGEST begin, end;
  record_btrace_history_from (from, size, call_history_kind::bad_size,
			      &begin, &end);
  call_history_range (begin, end, flags);
}

/* Replay state of the target's threads.  */

enum record_method
record_btrace_target::record_method (ptid_t ptid)
{
  process_stratum_target *proc_target = current_inferior ()->process_target ();
  thread_info *const tp = find_thread_ptid (proc_target, ptid);

  if (tp == nullptr)
    error (_("No thread."));

  if (tp->btrace.target == nullptr)
    return RECORD_METHOD_NONE;

  return RECORD_METHOD_BTRACE;
}

bool
record_btrace_target::record_is_replaying (ptid_t ptid)
{
  /* No thread is selected while the target waits.  */
  if (ptid == null_ptid)
    return false;

  process_stratum_target *proc_target = current_inferior ()->process_target ();
  for (thread_info *tp : all_non_exited_threads (proc_target, ptid))
    if (btrace_is_replaying (tp))
      return true;

  return false;
}

bool
record_btrace_target::record_will_replay (ptid_t ptid, int dir)
{
  return dir == EXEC_REVERSE || record_is_replaying (ptid);
}

/* Memory, registers and breakpoints while replaying.  */

enum target_xfer_status
record_btrace_target::xfer_partial (enum target_object object,
				    const char *annex, vorn_byte *readbuf,
				    const vorn_byte *writebuf, ULONGEST offset,
				    ULONGEST len, ULONGEST *xfered_len)
{
  /* Branch trace records no data: the memory is the live one, which only
     matches the replay position where the program cannot change it.  */
  if (replay_memory_access == replay_memory_access_read_only
      && record_btrace_generating_corefile == 0
      && record_is_replaying (inferior_ptid)
      && object == TARGET_OBJECT_MEMORY)
    {
      if (writebuf != nullptr)
	{
	  *xfered_len = len;
	  return TARGET_XFER_UNAVAILABLE;
	}

      const struct target_section *section
	= target_section_by_addr (this, offset);
      if (section == nullptr
	  || (bfd_section_flags (section->the_bfd_section)
	      & SEC_READONLY) == 0)
	{
	  *xfered_len = len;
	  return TARGET_XFER_UNAVAILABLE;
	}

      len = std::min (len, section->endaddr - offset);
    }

  return this->beneath ()->xfer_partial (object, annex, readbuf, writebuf,
					 offset, len, xfered_len);
}

int
record_btrace_target::insert_breakpoint (struct vornarch *arch,
					 struct bp_target_info *bp_tgt)
{
  /* Breakpoints are written to the live program while replaying.  */
  scoped_restore restore_access
    = make_scoped_restore (&replay_memory_access,
			   replay_memory_access_read_write);

  return this->beneath ()->insert_breakpoint (arch, bp_tgt);
}

int
record_btrace_target::remove_breakpoint (struct vornarch *arch,
					 struct bp_target_info *bp_tgt,
					 enum remove_bp_reason reason)
{
  scoped_restore restore_access
    = make_scoped_restore (&replay_memory_access,
			   replay_memory_access_read_write);

  return this->beneath ()->remove_breakpoint (arch, bp_tgt, reason);
}

void
record_btrace_target::fetch_registers (struct regcache *regcache, int regno)
{
  thread_info *tp = find_thread_ptid (regcache->target (), regcache->ptid ());
  struct btrace_insn_iterator *replay
    = tp != nullptr ? tp->btrace.replay.get () : nullptr;

  if (replay == nullptr || record_btrace_generating_corefile != 0)
    {
      this->beneath ()->fetch_registers (regcache, regno);
      return;
    }

  /* Only the pc is known at a replay position; the other registers read
     as unavailable.  */
  struct vornarch *arch = regcache->arch ();
  int pcreg = vornarch_pc_regnum (arch);
  if (pcreg < 0)
    return;
  if (regno >= 0 && regno != pcreg)
    return;

  const struct btrace_insn *insn = btrace_insn_get (replay);
  vorn_assert (insn != NULL);

  std::vector<vorn_byte> buf (register_size (arch, pcreg));
  store_unsigned_integer (buf.data (), buf.size (),
			  vornarch_byte_order (arch), insn->pc);
  regcache->raw_supply (pcreg, buf.data ());
}

void
record_btrace_target::store_registers (struct regcache *regcache, int regno)
{
  if (record_btrace_generating_corefile == 0
      && record_is_replaying (regcache->ptid ()))
    error (_("Cannot write registers while replaying."));

  this->beneath ()->store_registers (regcache, regno);
}

void
record_btrace_target::prepare_to_store (struct regcache *regcache)
{
  if (record_btrace_generating_corefile == 0
      && record_is_replaying (regcache->ptid ()))
    return;

  this->beneath ()->prepare_to_store (regcache);
}

bool
record_btrace_target::stopped_by_sw_breakpoint ()
{
  if (record_is_replaying (minus_one_ptid))
    return (inferior_thread ()->btrace.stop_reason
	    == TARGET_STOPPED_BY_SW_BREAKPOINT);

  return this->beneath ()->stopped_by_sw_breakpoint ();
}

bool
record_btrace_target::supports_stopped_by_sw_breakpoint ()
{
  if (record_is_replaying (minus_one_ptid))
    return true;

  return this->beneath ()->supports_stopped_by_sw_breakpoint ();
}

bool
record_btrace_target::stopped_by_hw_breakpoint ()
{
  if (record_is_replaying (minus_one_ptid))
    return (inferior_thread ()->btrace.stop_reason
	    == TARGET_STOPPED_BY_HW_BREAKPOINT);

  return this->beneath ()->stopped_by_hw_breakpoint ();
}

bool
record_btrace_target::supports_stopped_by_hw_breakpoint ()
{
  if (record_is_replaying (minus_one_ptid))
    return true;

  return this->beneath ()->supports_stopped_by_hw_breakpoint ();
}

bool
record_btrace_target::thread_alive (ptid_t ptid)
{
  /* Threads neither come nor go during replay.  */
  if (record_is_replaying (minus_one_ptid))
    return true;

  return this->beneath ()->thread_alive (ptid);
}

void
record_btrace_target::update_thread_list ()
{
  if (record_is_replaying (minus_one_ptid))
    return;

  this->beneath ()->update_thread_list ();
}

enum exec_direction_kind
record_btrace_target::execution_direction ()
{
  return record_btrace_resume_exec_dir;
}

void
record_btrace_target::prepare_to_generate_core ()
{
  record_btrace_generating_corefile = 1;
}

void
record_btrace_target::done_generating_core ()
{
  record_btrace_generating_corefile = 0;
}

/* The replay frames.  */

struct btrace_frame_cache
{
  struct thread_info *tp;
  struct frame_info *frame;
  const struct btrace_function *bfun;
};

/* The caches of the frames these unwinders made; it owns none of them,
   they live on the frame obstack.  */
static std::unordered_map<struct frame_info *, btrace_frame_cache *> bfcache;

static struct btrace_frame_cache *
bfcache_new (frame_info_ptr frame)
{
  btrace_frame_cache *cache = FRAME_OBSTACK_ZALLOC<btrace_frame_cache> ();
  cache->frame = frame.get ();

  bool inserted = bfcache.emplace (frame.get (), cache).second;
  vorn_assert (inserted);

  return cache;
}

/* The segment of FRAME, or null when these unwinders did not make it.  */
static const struct btrace_function *
btrace_get_frame_function (frame_info_ptr frame)
{
  auto it = bfcache.find (frame.get ());
  if (it == bfcache.end ())
    return nullptr;

  return it->second->bfun;
}

static enum unwind_stop_reason
record_btrace_frame_unwind_stop_reason (frame_info_ptr this_frame,
					void **this_cache)
{
  const struct btrace_frame_cache *cache
    = (const struct btrace_frame_cache *) *this_cache;
  vorn_assert (cache->bfun != nullptr);

  if (cache->bfun->up == 0)
    return UNWIND_UNAVAILABLE;

  return UNWIND_NO_REASON;
}

static void
record_btrace_frame_this_id (frame_info_ptr this_frame, void **this_cache,
			     struct frame_id *this_id)
{
  const struct btrace_frame_cache *cache
    = (const struct btrace_frame_cache *) *this_cache;
  const struct btrace_function *bfun = cache->bfun;
  const struct btrace_thread_info *btinfo = &cache->tp->btrace;

  /* Every segment of one function instance is the same frame.  */
  while (bfun->prev != 0)
    bfun = ftrace_find_call_by_number (btinfo, bfun->prev);

  CORE_ADDR code = get_frame_func (this_frame);
  CORE_ADDR special = bfun->number;

  *this_id = frame_id_build_unavailable_stack_special (code, special);

  DEBUG ("[frame] %s id: (!stack, pc=%s, special=%s)",
	 btrace_get_bfun_name (cache->bfun), core_addr_to_string_nz (code),
	 core_addr_to_string_nz (special));
}

static struct value *
record_btrace_frame_prev_register (frame_info_ptr this_frame,
				   void **this_cache, int regnum)
{
  const struct btrace_frame_cache *cache
    = (const struct btrace_frame_cache *) *this_cache;

  struct vornarch *arch = get_frame_arch (this_frame);
  int pcreg = vornarch_pc_regnum (arch);
  if (pcreg < 0 || regnum != pcreg)
    throw_error (NOT_AVAILABLE_ERROR,
		 _("Registers are not available in btrace record history"));

  const struct btrace_function *bfun = cache->bfun;
  const struct btrace_function *caller
    = ftrace_find_call_by_number (&cache->tp->btrace, bfun->up);
  if (caller == nullptr)
    throw_error (NOT_AVAILABLE_ERROR,
		 _("No caller in btrace record history"));

  CORE_ADDR pc;
  if ((bfun->flags & BFUN_UP_LINKS_TO_RET) != 0)
    pc = caller->insn.front ().pc;
  else
    {
      const btrace_insn &insn = caller->insn.back ();
      pc = insn.pc + insn.size;
    }

  DEBUG ("[frame] unwound PC in %s on level %d: %s",
	 btrace_get_bfun_name (bfun), bfun->level,
	 core_addr_to_string_nz (pc));

  return frame_unwind_got_address (this_frame, regnum, pc);
}

static int
record_btrace_frame_sniffer (const struct frame_unwind *self,
			     frame_info_ptr this_frame, void **this_cache)
{
  /* A frame does not know its thread.  */
  struct thread_info *tp = inferior_thread ();
  const struct btrace_function *bfun = nullptr;

  frame_info_ptr next = get_next_frame (this_frame);
  if (next == nullptr)
    {
      const struct btrace_insn_iterator *replay = tp->btrace.replay.get ();
      if (replay != nullptr)
	bfun = &replay->btinfo->functions[replay->call_index];
    }
  else
    {
      const struct btrace_function *callee = btrace_get_frame_function (next);
      if (callee != nullptr
	  && (callee->flags & BFUN_UP_LINKS_TO_TAILCALL) == 0)
	bfun = ftrace_find_call_by_number (&tp->btrace, callee->up);
    }

  if (bfun == nullptr)
    return 0;

  DEBUG ("[frame] sniffed frame for %s on level %d",
	 btrace_get_bfun_name (bfun), bfun->level);

  struct btrace_frame_cache *cache = bfcache_new (this_frame);
  cache->tp = tp;
  cache->bfun = bfun;

  *this_cache = cache;
  return 1;
}

static int
record_btrace_tailcall_frame_sniffer (const struct frame_unwind *self,
				      frame_info_ptr this_frame,
				      void **this_cache)
{
  frame_info_ptr next = get_next_frame (this_frame);
  if (next == nullptr)
    return 0;

  const struct btrace_function *callee = btrace_get_frame_function (next);
  if (callee == nullptr || (callee->flags & BFUN_UP_LINKS_TO_TAILCALL) == 0)
    return 0;

  struct thread_info *tp = inferior_thread ();
  const struct btrace_function *bfun
    = ftrace_find_call_by_number (&tp->btrace, callee->up);
  if (bfun == nullptr)
    return 0;

  DEBUG ("[frame] sniffed tailcall frame for %s on level %d",
	 btrace_get_bfun_name (bfun), bfun->level);

  struct btrace_frame_cache *cache = bfcache_new (this_frame);
  cache->tp = tp;
  cache->bfun = bfun;

  *this_cache = cache;
  return 1;
}

static void
record_btrace_frame_dealloc_cache (struct frame_info *self, void *this_cache)
{
  const struct btrace_frame_cache *cache
    = (const struct btrace_frame_cache *) this_cache;

  size_t erased = bfcache.erase (cache->frame);
  vorn_assert (erased == 1);
}

const struct frame_unwind record_btrace_frame_unwind = {
  "record-btrace",
  NORMAL_FRAME,
  record_btrace_frame_unwind_stop_reason,
  record_btrace_frame_this_id,
  record_btrace_frame_prev_register,
  nullptr,
  record_btrace_frame_sniffer,
  record_btrace_frame_dealloc_cache,
  nullptr,
};

const struct frame_unwind record_btrace_tailcall_frame_unwind = {
  "record-btrace tailcall",
  TAILCALL_FRAME,
  record_btrace_frame_unwind_stop_reason,
  record_btrace_frame_this_id,
  record_btrace_frame_prev_register,
  nullptr,
  record_btrace_tailcall_frame_sniffer,
  record_btrace_frame_dealloc_cache,
  nullptr,
};

const struct frame_unwind *
record_btrace_target::get_unwinder ()
{
  return &record_btrace_frame_unwind;
}

const struct frame_unwind *
record_btrace_target::get_tailcall_unwinder ()
{
  return &record_btrace_tailcall_frame_unwind;
}

/* Replay stepping.  */

static const char *
btrace_thread_flag_to_str (btrace_thread_flags flag)
{
  switch (flag)
    {
    case BTHR_STEP:
      return "step";
    case BTHR_RSTEP:
      return "reverse-step";
    case BTHR_CONT:
      return "cont";
    case BTHR_RCONT:
      return "reverse-cont";
    case BTHR_STOP:
      return "stop";
    }

  return "<invalid>";
}

/* The frame id of TP's current frame, as the unwinders at hand see it.  */
static struct frame_id
get_thread_current_frame_id (struct thread_info *tp)
{
  scoped_restore_current_thread restore_thread;
  switch_to_thread (tp);

  /* The frame of a running thread cannot be asked for.  */
  process_stratum_target *proc_target = tp->inf->process_target ();
  bool executing = tp->executing ();
  set_executing (proc_target, inferior_ptid, false);
  SCOPE_EXIT
    {
      set_executing (proc_target, inferior_ptid, executing);
    };

  return get_frame_id (get_current_frame ());
}

static struct btrace_insn_iterator *
record_btrace_start_replaying (struct thread_info *tp)
{
  struct btrace_thread_info *btinfo = &tp->btrace;

  if (btinfo->functions.empty ())
    error (_("No trace."));

  struct btrace_insn_iterator *replay = nullptr;
  try
    {
      /* Run control keeps frame ids to tell stepping into a subroutine;
	 those of the live frame are replaced by the replay frame's.  */
      struct frame_id frame_id = get_thread_current_frame_id (tp);
      bool upd_step_frame_id = (frame_id == tp->control.step_frame_id);
      bool upd_step_stack_frame_id
	= (frame_id == tp->control.step_stack_frame_id);

      replay = new btrace_insn_iterator;
      btrace_insn_end (replay, btinfo);

      /* Skip gaps at the end of the trace.  */
      while (btrace_insn_get (replay) == nullptr)
	if (btrace_insn_prev (replay, 1) == 0)
	  error (_("No trace."));

      vorn_assert (btinfo->replay == NULL);
      btinfo->replay.reset (replay);

      registers_changed_thread (tp);

      frame_id = get_thread_current_frame_id (tp);
      if (upd_step_frame_id)
	tp->control.step_frame_id = frame_id;
      if (upd_step_stack_frame_id)
	tp->control.step_stack_frame_id = frame_id;
    }
  catch (const vorn_exception &)
    {
      if (btinfo->replay.get () == replay)
	btinfo->replay.reset ();
      else
	delete replay;

      registers_changed_thread (tp);
      throw;
    }

  return replay;
}

static void
record_btrace_stop_replaying (struct thread_info *tp)
{
  tp->btrace.replay.reset ();
  registers_changed_thread (tp);
}

static void
record_btrace_stop_replaying_at_end (struct thread_info *tp)
{
  struct btrace_insn_iterator *replay = tp->btrace.replay.get ();
  if (replay == nullptr)
    return;

  /* The current instruction is the live position.  */
  struct btrace_insn_iterator end;
  btrace_insn_end (&end, &tp->btrace);
  if (btrace_insn_cmp (replay, &end) == 0)
    record_btrace_stop_replaying (tp);
}

void
record_btrace_target::record_stop_replaying ()
{
  for (thread_info *tp : current_inferior ()->non_exited_threads ())
    record_btrace_stop_replaying (tp);
}

static void
record_btrace_resume_thread (struct thread_info *tp,
			     enum btrace_thread_flag flag)
{
  DEBUG ("resuming thread %s (%s): %x (%s)", print_thread_id (tp),
	 tp->ptid.to_string ().c_str (), (unsigned) flag,
	 btrace_thread_flag_to_str (flag));

  btrace_fetch (tp, record_btrace_get_cpu ());

  /* A new request overrides an older resume or stop.  */
  tp->btrace.flags &= ~(BTHR_MOVE | BTHR_STOP);
  tp->btrace.flags |= flag;
}

void
record_btrace_target::resume (ptid_t ptid, int step, enum vorn_signal signal)
{
  DEBUG ("resume %s: %s%s", ptid.to_string ().c_str (),
	 ::execution_direction == EXEC_REVERSE ? "reverse-" : "",
	 step ? "step" : "cont");

  record_btrace_resume_exec_dir = ::execution_direction;

  if (::execution_direction != EXEC_REVERSE
      && !record_is_replaying (minus_one_ptid))
    {
      this->beneath ()->resume (ptid, step, signal);
      return;
    }

  enum btrace_thread_flag flag, cflag;
  if (::execution_direction == EXEC_REVERSE)
    {
      flag = step == 0 ? BTHR_RCONT : BTHR_RSTEP;
      cflag = BTHR_RCONT;
    }
  else
    {
      flag = step == 0 ? BTHR_CONT : BTHR_STEP;
      cflag = BTHR_CONT;
    }

  process_stratum_target *proc_target = current_inferior ()->process_target ();

  if (!target_is_non_stop_p ())
    {
      vorn_assert (inferior_ptid.matches (ptid));

      for (thread_info *tp : all_non_exited_threads (proc_target, ptid))
	if (tp->ptid.matches (inferior_ptid))
	  record_btrace_resume_thread (tp, flag);
	else
	  record_btrace_resume_thread (tp, cflag);
    }
  else
    for (thread_info *tp : all_non_exited_threads (proc_target, ptid))
      record_btrace_resume_thread (tp, flag);

  if (target_can_async_p ())
    {
      target_async (true);
      mark_async_event_handler (record_btrace_async_inferior_event_handler);
    }
}

void
record_btrace_target::stop (ptid_t ptid)
{
  DEBUG ("stop %s", ptid.to_string ().c_str ());

  if (::execution_direction != EXEC_REVERSE
      && !record_is_replaying (minus_one_ptid))
    {
      this->beneath ()->stop (ptid);
      return;
    }

  process_stratum_target *proc_target = current_inferior ()->process_target ();
  for (thread_info *tp : all_non_exited_threads (proc_target, ptid))
    {
      tp->btrace.flags &= ~BTHR_MOVE;
      tp->btrace.flags |= BTHR_STOP;
    }
}

static struct target_waitstatus
btrace_step_stopped ()
{
  struct target_waitstatus status;
  status.set_stopped (VORN_SIGNAL_TRAP);
  return status;
}

static struct target_waitstatus
btrace_step_stopped_on_request ()
{
  struct target_waitstatus status;
  status.set_stopped (VORN_SIGNAL_0);
  return status;
}

static struct target_waitstatus
btrace_step_spurious ()
{
  struct target_waitstatus status;
  status.set_spurious ();
  return status;
}

static struct target_waitstatus
btrace_step_again ()
{
  struct target_waitstatus status;
  status.set_ignore ();
  return status;
}

static struct target_waitstatus
btrace_step_no_history ()
{
  struct target_waitstatus status;
  status.set_no_history ();
  return status;
}

static struct target_waitstatus
btrace_step_no_resumed ()
{
  struct target_waitstatus status;
  status.set_no_resumed ();
  return status;
}

/* Whether a breakpoint is inserted at the replay position of TP.  */
static bool
record_btrace_replay_at_breakpoint (struct thread_info *tp)
{
  struct btrace_thread_info *btinfo = &tp->btrace;
  const struct btrace_insn *insn = btrace_insn_get (btinfo->replay.get ());
  if (insn == nullptr)
    return false;

  return record_check_stopped_by_breakpoint (tp->inf->aspace,
					     insn->pc,
					     &btinfo->stop_reason) != 0;
}

/* Move REPLAY by one instruction with MOVE, over gaps; false, with REPLAY
   where it was, when there is no instruction that way.  */
static bool
record_btrace_move_over_gaps (struct btrace_insn_iterator *replay,
			      unsigned int (*move) (btrace_insn_iterator *,
						    unsigned int))
{
  struct btrace_insn_iterator start = *replay;

  do
    {
      if (move (replay, 1) == 0)
	{
	  *replay = start;
	  return false;
	}
    }
  while (btrace_insn_get (replay) == nullptr);

  return true;
}

static struct target_waitstatus
record_btrace_single_step_forward (struct thread_info *tp)
{
  struct btrace_thread_info *btinfo = &tp->btrace;
  struct btrace_insn_iterator *replay = btinfo->replay.get ();

  /* Forward steps never start replaying.  */
  if (replay == nullptr)
    return btrace_step_no_history ();

  if (record_btrace_replay_at_breakpoint (tp))
    return btrace_step_stopped ();

  if (!record_btrace_move_over_gaps (replay, btrace_insn_next))
    return btrace_step_no_history ();

  /* The current instruction has not run yet.  */
  struct btrace_insn_iterator end;
  btrace_insn_end (&end, btinfo);
  if (btrace_insn_cmp (replay, &end) == 0)
    return btrace_step_no_history ();

  return btrace_step_spurious ();
}

static struct target_waitstatus
record_btrace_single_step_backward (struct thread_info *tp)
{
  struct btrace_thread_info *btinfo = &tp->btrace;
  struct btrace_insn_iterator *replay = btinfo->replay.get ();

  if (replay == nullptr)
    replay = record_btrace_start_replaying (tp);

  if (!record_btrace_move_over_gaps (replay, btrace_insn_prev))
    return btrace_step_no_history ();

  /* Backward, the pc names the instruction just undone: the breakpoint
     is checked after the move.  */
  if (record_btrace_replay_at_breakpoint (tp))
    return btrace_step_stopped ();

  return btrace_step_spurious ();
}

static struct target_waitstatus
record_btrace_step_thread (struct thread_info *tp)
{
  struct btrace_thread_info *btinfo = &tp->btrace;

  btrace_thread_flags flags = btinfo->flags & (BTHR_MOVE | BTHR_STOP);
  btinfo->flags &= ~(BTHR_MOVE | BTHR_STOP);

  DEBUG ("stepping thread %s (%s): %x (%s)", print_thread_id (tp),
	 tp->ptid.to_string ().c_str (), flags,
	 btrace_thread_flag_to_str (flags));

  if ((flags & BTHR_MOVE) != 0 && btrace_is_empty (tp))
    return btrace_step_no_history ();

  struct target_waitstatus status;
  bool keep_moving;

  switch (flags)
    {
    case BTHR_STOP:
      return btrace_step_stopped_on_request ();

    case BTHR_STEP:
    case BTHR_CONT:
      status = record_btrace_single_step_forward (tp);
      keep_moving = flags == BTHR_CONT;
      break;

    case BTHR_RSTEP:
    case BTHR_RCONT:
      status = record_btrace_single_step_backward (tp);
      keep_moving = flags == BTHR_RCONT;
      break;

    default:
      internal_error (_("invalid stepping type."));
    }

  /* A thread at an end of its history keeps its move until wait reports
     it.  */
  if (status.kind () == TARGET_WAITKIND_NO_HISTORY)
    {
      btinfo->flags |= flags;
      return status;
    }

  if (status.kind () != TARGET_WAITKIND_SPURIOUS)
    return status;

  if (!keep_moving)
    return btrace_step_stopped ();

  btinfo->flags |= flags;
  return btrace_step_again ();
}

/* Remove element IX of V by putting the last one in its place.  */
static void
record_btrace_unordered_remove (std::vector<thread_info *> &v, size_t ix)
{
  v[ix] = v.back ();
  v.pop_back ();
}

static void
record_btrace_maybe_mark_async_event
  (const std::vector<thread_info *> &moving,
   const std::vector<thread_info *> &no_history)
{
  bool more_moving = !moving.empty ();
  bool more_no_history = !no_history.empty ();

  if (!more_moving && !more_no_history)
    return;

  if (more_moving)
    DEBUG ("movers pending");

  if (more_no_history)
    DEBUG ("no-history pending");

  mark_async_event_handler (record_btrace_async_inferior_event_handler);
}

ptid_t
record_btrace_target::wait (ptid_t ptid, struct target_waitstatus *status,
			    target_wait_flags options)
{
  clear_async_event_handler (record_btrace_async_inferior_event_handler);

  DEBUG ("wait %s (0x%x)", ptid.to_string ().c_str (),
	 (unsigned) options);

  if (::execution_direction != EXEC_REVERSE
      && !record_is_replaying (minus_one_ptid))
    return this->beneath ()->wait (ptid, status, options);

  process_stratum_target *proc_target = current_inferior ()->process_target ();

  std::vector<thread_info *> moving;
  std::vector<thread_info *> no_history;

  for (thread_info *tp : all_non_exited_threads (proc_target, ptid))
    if ((tp->btrace.flags & (BTHR_MOVE | BTHR_STOP)) != 0)
      moving.push_back (tp);

  if (moving.empty ())
    {
      *status = btrace_step_no_resumed ();

      DEBUG ("wait ended by %s: %s", null_ptid.to_string ().c_str (),
	     status->to_string ().c_str ());

      return null_ptid;
    }

  /* One instruction per thread in turn, so that the thread that gets
     somewhere first is reported.  */
  thread_info *eventing = nullptr;
  while (eventing == nullptr && !moving.empty ())
    {
      for (size_t ix = 0; eventing == nullptr && ix < moving.size ();)
	{
	  thread_info *tp = moving[ix];

	  *status = record_btrace_step_thread (tp);

	  switch (status->kind ())
	    {
	    case TARGET_WAITKIND_IGNORE:
	      ix++;
	      break;

	    case TARGET_WAITKIND_NO_HISTORY:
	      moving.erase (moving.begin () + ix);
	      no_history.push_back (tp);
	      break;

	    default:
	      eventing = tp;
	      record_btrace_unordered_remove (moving, ix);
	      break;
	    }
	}
    }

  if (eventing == nullptr)
    {
      /* Every thread reached an end of its history: one stop for all.  */
      vorn_assert (!no_history.empty ());

      eventing = no_history[0];
      record_btrace_unordered_remove (no_history, 0);

      eventing->btrace.flags &= ~BTHR_MOVE;

      *status = btrace_step_no_history ();
    }

  vorn_assert (eventing != nullptr);

  record_btrace_stop_replaying_at_end (eventing);

  if (!target_is_non_stop_p ())
    for (thread_info *tp : current_inferior ()->non_exited_threads ())
      {
	if ((tp->btrace.flags & (BTHR_MOVE | BTHR_STOP)) == 0)
	  continue;

	DEBUG ("cancel resume thread %s (%s): %x (%s)", print_thread_id (tp),
	       tp->ptid.to_string ().c_str (), tp->btrace.flags,
	       btrace_thread_flag_to_str (tp->btrace.flags));

	tp->btrace.flags &= ~(BTHR_MOVE | BTHR_STOP);
	record_btrace_stop_replaying_at_end (tp);
      }

  if (target_is_async_p ())
    record_btrace_maybe_mark_async_event (moving, no_history);

  /* The histories start anew from the new position.  */
  eventing->btrace.insn_history.reset ();
  eventing->btrace.call_history.reset ();
  registers_changed_thread (eventing);

  DEBUG ("wait ended by thread %s (%s): %s", print_thread_id (eventing),
	 eventing->ptid.to_string ().c_str (),
	 status->to_string ().c_str ());

  return eventing->ptid;
}

/* The goto operations.  */

static void
record_btrace_set_replay (struct thread_info *tp,
			  const struct btrace_insn_iterator *it)
{
  struct btrace_thread_info *btinfo = &tp->btrace;

  if (it == nullptr)
    record_btrace_stop_replaying (tp);
  else
    {
      if (btinfo->replay == nullptr)
	record_btrace_start_replaying (tp);
      else if (btrace_insn_cmp (btinfo->replay.get (), it) == 0)
	return;

      *btinfo->replay = *it;
      registers_changed_thread (tp);
    }

  btinfo->insn_history.reset ();
  btinfo->call_history.reset ();

  inferior_thread ()->set_stop_pc (regcache_read_pc (get_current_regcache ()));
  print_stack_frame (get_selected_frame (nullptr), 1, SRC_AND_LOC);
}

void
record_btrace_target::goto_record_begin ()
{
  struct thread_info *tp = require_btrace_thread ();

  struct btrace_insn_iterator begin;
  btrace_insn_begin (&begin, &tp->btrace);

  /* Skip gaps at the start of the trace.  */
  while (btrace_insn_get (&begin) == nullptr)
    if (btrace_insn_next (&begin, 1) == 0)
      error (_("No trace."));

  record_btrace_set_replay (tp, &begin);
}

void
record_btrace_target::goto_record_end ()
{
  struct thread_info *tp = require_btrace_thread ();

  record_btrace_set_replay (tp, nullptr);
}

void
record_btrace_target::goto_record (ULONGEST insn)
{
  struct thread_info *tp = require_btrace_thread ();

  unsigned int number = insn;
  if (number != insn)
    error (_("Instruction number out of range."));

  struct btrace_insn_iterator it;
  if (btrace_find_insn_by_number (&it, &tp->btrace, number) == 0
      || btrace_insn_get (&it) == nullptr)
    error (_("No such instruction."));

  record_btrace_set_replay (tp, &it);
}

/* The start commands and the settings.  */

/* Start recording in FORMAT; the format is forgotten on failure.  */
static void
record_btrace_start (enum btrace_format format, const char *args,
		     int from_tty)
{
  if (args != nullptr && *args != '\0')
    error (_("Invalid argument."));

  record_btrace_conf.format = format;

  try
    {
      execute_command ("target record-btrace", from_tty);
    }
  catch (const vorn_exception &)
    {
      record_btrace_conf.format = BTRACE_FORMAT_NONE;
      throw;
    }
}

static void
cmd_record_btrace_bts_start (const char *args, int from_tty)
{
  record_btrace_start (BTRACE_FORMAT_BTS, args, from_tty);
}

static void
cmd_record_btrace_pt_start (const char *args, int from_tty)
{
  record_btrace_start (BTRACE_FORMAT_PT, args, from_tty);
}

static void
cmd_record_btrace_start (const char *args, int from_tty)
{
  if (args != nullptr && *args != '\0')
    error (_("Invalid argument."));

  /* The processor trace first, then the branch records.  */
  try
    {
      record_btrace_start (BTRACE_FORMAT_PT, args, from_tty);
    }
  catch (const vorn_exception_error &)
    {
      record_btrace_start (BTRACE_FORMAT_BTS, args, from_tty);
    }
}

static void
cmd_set_record_btrace_cpu_auto (const char *args, int from_tty)
{
  if (args != nullptr && *args != '\0')
    error (_("Trailing junk: '%s'."), args);

  record_btrace_cpu_state = CS_AUTO;
}

static void
cmd_set_record_btrace_cpu_none (const char *args, int from_tty)
{
  if (args != nullptr && *args != '\0')
    error (_("Trailing junk: '%s'."), args);

  record_btrace_cpu_state = CS_NONE;
}

static void
cmd_set_record_btrace_cpu (const char *args, int from_tty)
{
  if (args == nullptr)
    args = "";

  unsigned int family, model, stepping;
  int l1, l2;
  int matches = sscanf (args, "intel: %u/%u%n/%u%n", &family, &model, &l1,
			&stepping, &l2);
  if (matches == 3)
    {
      if (strlen (args) != (size_t) l2)
	error (_("Trailing junk: '%s'."), args + l2);
    }
  else if (matches == 2)
    {
      if (strlen (args) != (size_t) l1)
	error (_("Trailing junk: '%s'."), args + l1);

      stepping = 0;
    }
  else
    error (_("Bad format.  See \"help set record btrace cpu\"."));

  if (USHRT_MAX < family)
    error (_("Cpu family too big."));
  if (UCHAR_MAX < model)
    error (_("Cpu model too big."));
  if (UCHAR_MAX < stepping)
    error (_("Cpu stepping too big."));

  record_btrace_cpu.vendor = CV_INTEL;
  record_btrace_cpu.family = family;
  record_btrace_cpu.model = model;
  record_btrace_cpu.stepping = stepping;

  record_btrace_cpu_state = CS_CPU;
}

static void
cmd_show_record_btrace_cpu (const char *args, int from_tty)
{
  if (args != nullptr && *args != '\0')
    error (_("Trailing junk: '%s'."), args);

  switch (record_btrace_cpu_state)
    {
    case CS_AUTO:
      vorn_printf (_("btrace cpu is 'auto'.\n"));
      return;

    case CS_NONE:
      vorn_printf (_("btrace cpu is 'none'.\n"));
      return;

    case CS_CPU:
      if (record_btrace_cpu.vendor == CV_INTEL)
	{
	  if (record_btrace_cpu.stepping == 0)
	    vorn_printf (_("btrace cpu is 'intel: %u/%u'.\n"),
			 record_btrace_cpu.family, record_btrace_cpu.model);
	  else
	    vorn_printf (_("btrace cpu is 'intel: %u/%u/%u'.\n"),
			 record_btrace_cpu.family, record_btrace_cpu.model,
			 record_btrace_cpu.stepping);
	  return;
	}
      break;
    }

  error (_("Internal error: bad cpu state."));
}

static void
cmd_show_replay_memory_access (struct ui_file *file, int from_tty,
			       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Replay memory access is %s.\n"),
	       replay_memory_access);
}

static void
show_record_bts_buffer_size_value (struct ui_file *file, int from_tty,
				   struct cmd_list_element *c,
				   const char *value)
{
  vorn_printf (file, _("The record/replay bts buffer size is %s.\n"),
	       value);
}

static void
show_record_pt_buffer_size_value (struct ui_file *file, int from_tty,
				  struct cmd_list_element *c,
				  const char *value)
{
  vorn_printf (file, _("The record/replay pt buffer size is %s.\n"),
	       value);
}

void _initialize_record_btrace ();
void
_initialize_record_btrace ()
{
  cmd_list_element *record_btrace_cmd
    = add_prefix_cmd ("btrace", class_obscure, cmd_record_btrace_start,
		      _("Start branch trace recording."),
		      &record_btrace_cmdlist, 1, &record_cmdlist);
  add_alias_cmd ("b", record_btrace_cmd, class_obscure, 1, &record_cmdlist);

  cmd_list_element *record_btrace_bts_cmd
    = add_cmd ("bts", class_obscure, cmd_record_btrace_bts_start, _("\
Start branch trace recording in Branch Trace Store (BTS) format.\n\n\
The processor stores a from/to record for each branch into a cyclic buffer.\n\
This format may not be available on all processors."),
	       &record_btrace_cmdlist);
  add_alias_cmd ("bts", record_btrace_bts_cmd, class_obscure, 1,
		 &record_cmdlist);

  cmd_list_element *record_btrace_pt_cmd
    = add_cmd ("pt", class_obscure, cmd_record_btrace_pt_start, _("\
Start branch trace recording in Intel Processor Trace format.\n\n\
This format may not be available on all processors."),
	       &record_btrace_cmdlist);
  add_alias_cmd ("pt", record_btrace_pt_cmd, class_obscure, 1,
		 &record_cmdlist);

  add_setshow_prefix_cmd ("btrace", class_support,
			  _("Set record options."), _("Show record options."),
			  &set_record_btrace_cmdlist,
			  &show_record_btrace_cmdlist,
			  &set_record_cmdlist, &show_record_cmdlist);

  add_setshow_enum_cmd ("replay-memory-access", no_class,
			replay_memory_access_types, &replay_memory_access, _("\
Set what memory accesses are allowed during replay."), _("\
Show what memory accesses are allowed during replay."),
			   _("Default is READ-ONLY.\n\n\
The btrace record target does not trace data.\n\
The memory therefore corresponds to the live target and not \
to the current replay position.\n\n\
When READ-ONLY, allow accesses to read-only memory during replay.\n\
When READ-WRITE, allow accesses to read-only and read-write memory during \
replay."),
			   nullptr, cmd_show_replay_memory_access,
			   &set_record_btrace_cmdlist,
			   &show_record_btrace_cmdlist);

  add_prefix_cmd ("cpu", class_support, cmd_set_record_btrace_cpu,
		  _("\
Set the cpu to be used for trace decode.\n\n\
The format is \"VENDOR:IDENTIFIER\" or \"none\" or \"auto\" (default).\n\
For vendor \"intel\" the format is \"FAMILY/MODEL[/STEPPING]\".\n\n\
When decoding branch trace, enable errata workarounds for the specified cpu.\n\
The default is \"auto\", which uses the cpu on which the trace was recorded.\n\
When VORN does not support that cpu, this option can be used to enable\n\
workarounds for a similar cpu that VORN supports.\n\n\
When set to \"none\", errata workarounds are disabled."),
		  &set_record_btrace_cpu_cmdlist, 1,
		  &set_record_btrace_cmdlist);

  add_cmd ("auto", class_support, cmd_set_record_btrace_cpu_auto, _("\
Automatically determine the cpu to be used for trace decode."),
	   &set_record_btrace_cpu_cmdlist);

  add_cmd ("none", class_support, cmd_set_record_btrace_cpu_none, _("\
Do not enable errata workarounds for trace decode."),
	   &set_record_btrace_cpu_cmdlist);

  add_cmd ("cpu", class_support, cmd_show_record_btrace_cpu, _("\
Show the cpu to be used for trace decode."),
	   &show_record_btrace_cmdlist);

  add_setshow_prefix_cmd ("bts", class_support,
			  _("Set record btrace bts options."),
			  _("Show record btrace bts options."),
			  &set_record_btrace_bts_cmdlist,
			  &show_record_btrace_bts_cmdlist,
			  &set_record_btrace_cmdlist,
			  &show_record_btrace_cmdlist);

  add_setshow_uinteger_cmd ("buffer-size", no_class,
			    &record_btrace_conf.bts.size,
			    _("Set the record/replay bts buffer size."),
			    _("Show the record/replay bts buffer size."), _("\
When starting recording request a trace buffer of this size.  \
The actual buffer size may differ from the requested size.  \
Use \"info record\" to see the actual buffer size.\n\n\
Bigger buffers allow longer recording but also take more time to process \
the recorded execution trace.\n\n\
The trace buffer size may not be changed while recording."), nullptr,
			    show_record_bts_buffer_size_value,
			    &set_record_btrace_bts_cmdlist,
			    &show_record_btrace_bts_cmdlist);

  add_setshow_prefix_cmd ("pt", class_support,
			  _("Set record btrace pt options."),
			  _("Show record btrace pt options."),
			  &set_record_btrace_pt_cmdlist,
			  &show_record_btrace_pt_cmdlist,
			  &set_record_btrace_cmdlist,
			  &show_record_btrace_cmdlist);

  add_setshow_uinteger_cmd ("buffer-size", no_class,
			    &record_btrace_conf.pt.size,
			    _("Set the record/replay pt buffer size."),
			    _("Show the record/replay pt buffer size."), _("\
Bigger buffers allow longer recording but also take more time to process \
the recorded execution.\n\
The actual buffer size may differ from the requested size.  Use \"info \
record\" to see the actual buffer size."), nullptr,
			    show_record_pt_buffer_size_value,
			    &set_record_btrace_pt_cmdlist,
			    &show_record_btrace_pt_cmdlist);

  add_target (record_btrace_target_info, record_btrace_target_open);

  record_btrace_conf.bts.size = 64 * 1024;
  record_btrace_conf.pt.size = 16 * 1024;

  bfcache.reserve (50);
}
