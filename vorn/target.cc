// The target stack: the dummy target at the bottom of every inferior's
// stack, counted references and closing, the registry of target kinds
// behind "target", the commands that show the stack, and the entry points
// that start at the current inferior's top target.

#include "vorn/defs.h"
#include "vorn/target.h"

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-style.h"
#include "vorn/findvar.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/memattr.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/target-connection.h"
#include "vorn/target-debug.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/search.h"

ptid_t inferior_ptid;

target_terminal::terminal_state target_terminal::m_terminal_state
  = target_terminal::is_ours_state;

target_terminal::scoped_restore_terminal_state::~scoped_restore_terminal_state ()
{
  switch (m_state)
    {
    case is_ours_state:
      target_terminal::ours ();
      break;
    case is_ours_for_output_state:
      target_terminal::ours_for_output ();
      break;
    case is_inferior_state:
      target_terminal::restore_inferior ();
      break;
    }
}

void
target_terminal::ours ()
{
  m_terminal_state = is_ours_state;
}

void
target_terminal::ours_for_output ()
{
  /* Only an inferior that owns the terminal lends it for output.  */
  if (m_terminal_state == is_inferior_state)
    m_terminal_state = is_ours_for_output_state;
}

void
target_terminal::restore_inferior ()
{
  if (m_terminal_state == is_ours_for_output_state)
    m_terminal_state = is_inferior_state;
}

/* The dummy and debug targets.  */

static const target_info dummy_target_info = {
  "None",
  N_("None"),
  "",
};

/* Never destroyed: stacks of inferiors freed at exit still refer to it.  */
static dummy_target &the_dummy_target = *new dummy_target ();
debug_target &the_debug_target = *new debug_target ();

const target_info &
dummy_target::info () const
{
  return dummy_target_info;
}

const target_info &
debug_target::info () const
{
  return beneath ()->info ();
}

dummy_target *
get_dummy_target ()
{
  return &the_dummy_target;
}

target_ops::~target_ops ()
{
}

target_ops *
target_ops::beneath () const
{
  return current_inferior ()->find_target_beneath (this);
}

/* Counted references and closing.  */

void
target_ops_ref_policy::decref (target_ops *t)
{
  t->decref ();
  if (t->refcount () == 0)
    {
      if (t->stratum () == process_stratum)
	connection_list_remove (as_process_stratum_target (t));
      target_close (t);
    }
}

/* Whether target debugging is on ("set debug target").  */
static unsigned int targetdebug = 0;

void
target_close (target_ops *targ)
{
  for (auto &inf : inferior_list)
    vorn_assert (!inf->target_is_pushed (targ));

  targ->close ();

  if (targetdebug)
    vorn_printf (vorn_stdlog, "target_close ()\n");
}

void
target_unpusher::operator() (target_ops *ops) const
{
  current_inferior ()->unpush_target (ops);
}

/* The stack.  */

target_stack::target_stack ()
{
  m_stack[dummy_stratum] = target_ops_ref::new_reference (&the_dummy_target);
}

target_stack::~target_stack ()
{
  /* Top down, each slot emptied before its reference drops, so that a
     target closed here is on no stack.  */
  for (int stratum = debug_stratum; stratum > dummy_stratum; --stratum)
    {
      target_ops_ref ref = std::move (m_stack[stratum]);
      ref.reset ();
    }
  /* The dummy target is never closed.  */
  m_stack[dummy_stratum].release ()->decref ();
}

void
target_stack::push (target_ops *t)
{
  /* Hold T before its slot is emptied: it may be the target there.  */
  target_ops_ref ref = target_ops_ref::new_reference (t);

  enum strata stratum = t->stratum ();
  if (m_stack[stratum] != nullptr)
    unpush (m_stack[stratum].get ());

  m_stack[stratum] = std::move (ref);
  if (m_top < stratum)
    m_top = stratum;

  if (stratum == process_stratum)
    connection_list_add (as_process_stratum_target (t));
}

bool
target_stack::unpush (target_ops *t)
{
  vorn_assert (t != NULL);

  enum strata stratum = t->stratum ();
  if (stratum == dummy_stratum)
    internal_error (_("Attempt to unpush the dummy target"));

  if (m_stack[stratum] != t)
    return false;

  if (m_top == stratum)
    m_top = find_beneath (t)->stratum ();

  /* The slot is empty before the reference drops, so a target closed by
     the drop is on no stack.  */
  target_ops_ref ref = std::move (m_stack[stratum]);
  ref.reset ();
  return true;
}

target_ops *
target_stack::find_beneath (const target_ops *t) const
{
  for (int stratum = (int) t->stratum () - 1; stratum >= 0; --stratum)
    if (m_stack[stratum] != nullptr)
      return m_stack[stratum].get ();
  return nullptr;
}

target_ops *
current_inferior_top_target ()
{
  /* Before the first inferior exists only the dummy target does.  */
  inferior *inf = current_inferior ();
  return inf != nullptr ? inf->top_target () : &the_dummy_target;
}

target_ops *
find_target_at (enum strata stratum)
{
  return current_inferior ()->target_at (stratum);
}

/* Queries over the whole stack.  */

/* Whether some layer of the current inferior's stack, from the top down,
   answers true to QUERY.  */
static bool
any_layer_p (bool (target_ops::*query) ())
{
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    if ((t->*query) ())
      return true;
  return false;
}

bool
target_has_memory ()
{
  return any_layer_p (&target_ops::has_memory);
}

bool
target_has_stack ()
{
  return any_layer_p (&target_ops::has_stack);
}

bool
target_has_registers ()
{
  return any_layer_p (&target_ops::has_registers);
}

bool
target_has_execution (inferior *inf)
{
  if (inf == nullptr)
    inf = current_inferior ();
  for (target_ops *t = inf->top_target (); t != nullptr;
       t = inf->find_target_beneath (t))
    if (t->has_execution (inf))
      return true;
  return false;
}

const char *
target_shortname ()
{
  return current_inferior_top_target ()->shortname ();
}

bool
target_can_run ()
{
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    if (t->can_run ())
      return true;
  return false;
}

/* The registry of target kinds.  */

static std::unordered_map<const target_info *, target_open_ftype *>
  target_factories;

/* "target" and its subcommands.  */
static cmd_list_element *targetlist = nullptr;

/* The function of every "target NAME" command.  */

static void
open_target (const char *args, int from_tty, cmd_list_element *command)
{
  auto *ti = static_cast<const target_info *> (get_cmd_context (command));
  target_open_ftype *func = target_factories[ti];

  if (targetdebug)
    vorn_printf (vorn_stdlog, "-> %s->open (...)\n", ti->shortname);

  func (args, from_tty);

  if (targetdebug)
    vorn_printf (vorn_stdlog, "<- %s->open (%s, %d)\n", ti->shortname,
		 args != nullptr ? args : "(null)", from_tty);
}

cmd_list_element *
add_target (const target_info &t, target_open_ftype *func,
	    completer_ftype *completer)
{
  if (target_factories.count (&t) != 0)
    internal_error (_("target already added (\"%s\")."), t.shortname);
  target_factories[&t] = func;

  if (targetlist == nullptr)
    add_basic_prefix_cmd ("target", class_run, _("\
Connect to a target machine or process.\n\
The first argument is the type or protocol of the target machine.\n\
Remaining arguments are interpreted by the target protocol.  For more\n\
information on the arguments for a particular protocol, type\n\
`help target ' followed by the protocol name."),
			  &targetlist, 0, &cmdlist);
  cmd_list_element *c = add_cmd (t.shortname, no_class, t.doc, &targetlist);
  set_cmd_context (c, (void *) &t);
  c->func = open_target;
  if (completer != nullptr)
    set_cmd_completer (c, completer);
  return c;
}

void
add_deprecated_target_alias (const target_info &t, const char *alias)
{
  cmd_list_element *c = add_cmd (alias, no_class, t.doc, &targetlist);
  set_cmd_context (c, (void *) &t);
  c->func = open_target;
  std::string alt = string_printf ("target %s", t.shortname);
  deprecate_cmd (c, xstrdup (alt.c_str ()));
}

/* The native target and the targets that attach and run.  */

static target_ops *the_native_target;

/* "set auto-connect-native-target".  */
static bool auto_connect_native_target = true;

void
set_native_target (target_ops *target)
{
  if (the_native_target != nullptr)
    internal_error (_("native target already set (\"%s\")."),
		    the_native_target->longname ());
  the_native_target = target;
}

target_ops *
get_native_target ()
{
  return the_native_target;
}

/* The first layer from the top that overrides CAN and answers true, else
   the native target when allowed; an error naming DO_MESG otherwise.  */

static target_ops *
find_default_target (bool (target_ops::*can) (), const char *do_mesg)
{
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    if ((t->*can) ())
      return t;

  if (auto_connect_native_target && the_native_target != nullptr)
    return the_native_target;

  error (_("Don't know how to %s.  Try \"help target\"."), do_mesg);
}

target_ops *
find_attach_target ()
{
  return find_default_target (&target_ops::can_attach, "attach");
}

target_ops *
find_run_target ()
{
  return find_default_target (&target_ops::can_create_inferior, "run");
}

void
target_require_runnable ()
{
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    {
      if (t->can_create_inferior ())
	return;
      /* Layers above the process, such as the thread library, pass.  */
      if (t->stratum () > process_stratum)
	continue;
      error (_("The \"%s\" target does not support \"run\".  "
	       "Try \"help target\" or \"continue\"."),
	     t->shortname ());
    }
  internal_error (_("No targets found"));
}

bool
find_default_supports_disable_randomization (target_ops *self)
{
  if (auto_connect_native_target && the_native_target != nullptr)
    return the_native_target->supports_disable_randomization ();
  return false;
}

void
target_preopen (int from_tty)
{
  dont_repeat ();

  inferior *inf = current_inferior ();
  if (inf->pid != 0)
    {
      if (!from_tty
	  || !target_has_execution ()
	  || query (_("A program is being debugged already.  Kill it? ")))
	{
	  if (target_has_execution ())
	    target_kill ();
	  else
	    target_detach (inf, 0);
	}
      else
	error (_("Program not killed."));
    }

  inf->pop_all_targets_above (file_stratum);
  target_pre_inferior (from_tty);
}

void
target_pre_inferior (int from_tty)
{
  inferior *inf = current_inferior ();
  inf->attach_flag = false;
  inf->highest_thread_num = 0;
}

void
target_announce_attach (int from_tty, int pid)
{
  if (!from_tty)
    return;

  const char *exec_file = current_program_space->exec_filename.get ();

  if (exec_file != nullptr)
    vorn_printf (_("Attaching to program: %s, %s\n"), exec_file,
		 target_pid_to_str (ptid_t (pid)).c_str ());
  else
    vorn_printf (_("Attaching to %s\n"),
		 target_pid_to_str (ptid_t (pid)).c_str ());
}

void
target_announce_detach (int from_tty)
{
  if (!from_tty)
    return;

  int pid = inferior_ptid.pid ();
  const char *exec_file = current_program_space->exec_filename.get ();
  if (exec_file != nullptr)
    vorn_printf (_("Detaching from program: %s, %s\n"), exec_file,
		 target_pid_to_str (ptid_t (pid)).c_str ());
  else
    vorn_printf (_("Detaching from pid %s\n"),
		 target_pid_to_str (ptid_t (pid)).c_str ());
}

void
generic_mourn_inferior ()
{
  inferior *inf = current_inferior ();
  switch_to_no_thread ();
  if (inf->pid != 0)
    inf->pid = 0;
  registers_changed ();
  reinit_frame_cache ();
}

std::string
normal_pid_to_str (ptid_t ptid)
{
  return string_printf ("process %d", ptid.pid ());
}

void
tcomplain ()
{
  error (_("You can't do that when your target is `%s'"),
	 current_inferior_top_target ()->shortname ());
}

void
noprocess ()
{
  error (_("You can't do that without a process to debug."));
}

/* The defaults of the bottom of the stack that compute their answer.  */

ptid_t
default_target_wait (ptid_t ptid, struct target_waitstatus *status,
		     target_wait_flags options)
{
  status->set_ignore ();
  return minus_one_ptid;
}

bool
default_watchpoint_addr_within_range (target_ops *target, CORE_ADDR addr,
				      CORE_ADDR start, int length)
{
  return addr >= start && addr < start + (CORE_ADDR) (LONGEST) length;
}

int
default_region_ok_for_hw_watchpoint (target_ops *self, CORE_ADDR addr,
				     int len)
{
  return len <= vornarch_ptr_bit (target_vornarch ()) / TARGET_CHAR_BIT;
}

void
default_terminal_info (target_ops *self, const char *args, int from_tty)
{
  vorn_printf (_("No saved terminal information.\n"));
}

std::string
default_lane_to_str (target_ops *self, thread_info *thr, int lane)
{
  return target_pid_to_str (thr->ptid);
}

void
default_target_pass_ctrlc (target_ops *ops)
{
  target_interrupt ();
}

const target_section_table *
default_get_section_table ()
{
  return &current_program_space->target_sections ();
}

void
generic_tls_error ()
{
  throw_error (TLS_GENERIC_ERROR,
	       _("Cannot find thread-local variables on this target"));
}

ptid_t
default_get_ada_task_ptid (long lwp, ULONGEST tid)
{
  return ptid_t (inferior_ptid.pid (), lwp, tid);
}

int
default_auxv_parse (target_ops *ops, const vorn_byte **readptr,
		    const vorn_byte *endptr, CORE_ADDR *typep,
		    CORE_ADDR *valp)
{
  const int sizeof_auxv_field
    = vornarch_ptr_bit (target_vornarch ()) / TARGET_CHAR_BIT;
  const vorn_byte *ptr = *readptr;

  if (endptr == ptr)
    return 0;
  if (endptr - ptr < sizeof_auxv_field * 2)
    return -1;

  *typep = extract_unsigned_integer (ptr, sizeof_auxv_field,
				     vornarch_byte_order (target_vornarch ()));
  ptr += sizeof_auxv_field;
  *valp = extract_unsigned_integer (ptr, sizeof_auxv_field,
				    vornarch_byte_order (target_vornarch ()));
  ptr += sizeof_auxv_field;
  *readptr = ptr;
  return 1;
}

int
default_search_memory (target_ops *self, CORE_ADDR start_addr,
		       ULONGEST search_space_len, const vorn_byte *pattern,
		       ULONGEST pattern_len, CORE_ADDR *found_addrp)
{
  auto read_memory = [] (CORE_ADDR addr, vorn_byte *result, size_t len)
    {
      return target_read (current_inferior_top_target (),
			  TARGET_OBJECT_MEMORY, nullptr, result, addr, len)
	     == (LONGEST) len;
    };
  return simple_search_memory (read_memory, start_addr, search_space_len,
			       pattern, pattern_len, found_addrp);
}

enum exec_direction_kind
default_execution_direction (target_ops *self)
{
  if (!target_can_execute_reverse ())
    return EXEC_FORWARD;
  else if (!target_can_async_p ())
    return EXEC_FORWARD;
  internal_error (_("%s: to_execution_direction must be implemented for "
		    "reverse async"),
		  "default_execution_direction");
}

int
default_verify_memory (target_ops *self, const vorn_byte *data,
		       CORE_ADDR lma, ULONGEST size)
{
  vorn_byte buf[1024];
  ULONGEST done = 0;
  target_ops *top = current_inferior_top_target ();

  while (done < size)
    {
      ULONGEST xfered = 0;
      ULONGEST howmuch = std::min<ULONGEST> (sizeof (buf), size - done);
      if (target_xfer_partial (top, TARGET_OBJECT_MEMORY, nullptr, buf,
			       nullptr, lma + done, howmuch, &xfered)
	  != TARGET_XFER_OK)
	return 0;
      if (memcmp (data + done, buf, xfered) != 0)
	return 0;
      QUIT;
      done += xfered;
    }
  return 1;
}

bool
default_supports_displaced_step (target_ops *target, thread_info *thread)
{
  /* Displaced stepping needs a live thread's registers.  */
  return false;
}

enum displaced_step_prepare_status
default_displaced_step_prepare (target_ops *target, thread_info *thread,
				CORE_ADDR &displaced_pc)
{
  return DISPLACED_STEP_PREPARE_STATUS_CANT;
}

enum displaced_step_finish_status
default_displaced_step_finish (target_ops *target, thread_info *thread,
			       enum vorn_signal sig)
{
  return DISPLACED_STEP_FINISH_STATUS_NOT_EXECUTED;
}

/* Entry points: each starts at the current inferior's top target.  */

bool
target_supports_terminal_ours ()
{
  return current_inferior_top_target ()->supports_terminal_ours ();
}

void
target_interrupt ()
{
  current_inferior_top_target ()->interrupt ();
}

void
target_pass_ctrlc ()
{
  current_inferior_top_target ()->pass_ctrlc ();
}

void
target_log_command (const char *p)
{
  current_inferior_top_target ()->log_command (p);
}

bool
target_can_async_p ()
{
  return current_inferior_top_target ()->can_async_p ();
}

bool
target_is_async_p ()
{
  return current_inferior_top_target ()->is_async_p ();
}

void
target_async (bool enable)
{
  current_inferior_top_target ()->async (enable);
}

bool
target_can_execute_reverse ()
{
  return current_inferior_top_target ()->can_execute_reverse ();
}

void
target_detach (inferior *inf, int from_tty)
{
  if (!target_has_execution (inf))
    noprocess ();
  /* The detach may unpush the target that serves it.  */
  target_ops_ref hold = target_ops_ref::new_reference (inf->top_target ());
  inf->top_target ()->detach (inf, from_tty);
}

void
target_kill ()
{
  current_inferior_top_target ()->kill ();
}

std::string
target_pid_to_str (ptid_t ptid)
{
  return current_inferior_top_target ()->pid_to_str (ptid);
}

std::string
target_lane_to_str (thread_info *thr, int lane)
{
  return current_inferior_top_target ()->lane_to_str (thr, lane);
}

const target_section_table *
target_get_section_table ()
{
  return current_inferior_top_target ()->get_section_table ();
}

void
target_fetch_registers (struct regcache *regcache, int regno)
{
  current_inferior_top_target ()->fetch_registers (regcache, regno);
  if (targetdebug)
    regcache->debug_print_register ("target_fetch_registers", regno);
}

void
target_store_registers (struct regcache *regcache, int regno)
{
  current_inferior_top_target ()->store_registers (regcache, regno);
  if (targetdebug)
    regcache->debug_print_register ("target_store_registers", regno);
}

void
target_prepare_to_store (struct regcache *regcache)
{
  current_inferior_top_target ()->prepare_to_store (regcache);
}

struct vornarch *
target_thread_architecture (ptid_t ptid)
{
  return current_inferior_top_target ()->thread_architecture (ptid);
}

struct address_space *
target_thread_address_space (ptid_t ptid)
{
  struct address_space *aspace
    = current_inferior_top_target ()->thread_address_space (ptid);
  vorn_assert (aspace != nullptr);
  return aspace;
}

void
target_files_info ()
{
  current_inferior_top_target ()->files_info ();
}

void
target_load (const char *arg, int from_tty)
{
  target_dcache_invalidate ();
  current_inferior_top_target ()->load (arg, from_tty);
}

const char *tolvtarget;

bool
target_filesystem_is_local ()
{
  return current_inferior_top_target ()->filesystem_is_local ();
}

const char *
target_pid_to_exec_file (int pid)
{
  return current_inferior_top_target ()->pid_to_exec_file (pid);
}

bool
target_supports_memory_tagging ()
{
  return current_inferior_top_target ()->supports_memory_tagging ();
}

CORE_ADDR
target_translate_tls_address (struct objfile *objfile, CORE_ADDR offset)
{
  /* Finding a thread's copy needs a live thread.  */
  error (_("Cannot access thread-local variables on this target"));
}

/* No target reads files remotely yet: file I/O is not supported.  */

int
target_fileio_open (inferior *inf, const char *filename, int flags, int mode,
		    bool warn_if_slow, fileio_error *target_errno)
{
  *target_errno = FILEIO_ENOSYS;
  return -1;
}

int
target_fileio_pread (int fd, vorn_byte *read_buf, int len, ULONGEST offset,
		     fileio_error *target_errno)
{
  *target_errno = FILEIO_EBADF;
  return -1;
}

int
target_fileio_fstat (int fd, struct stat *sb, fileio_error *target_errno)
{
  *target_errno = FILEIO_EBADF;
  return -1;
}

int
target_fileio_close (int fd, fileio_error *target_errno)
{
  *target_errno = FILEIO_EBADF;
  return -1;
}

/* Flash writes: no target has flash memory yet, so every block is plain
   memory.  */

int
target_write_memory_blocks (const std::vector<memory_write_request> &requests,
			    enum flash_preserve_mode preserve_flash_p,
			    void (*progress_cb) (ULONGEST, void *))
{
  for (const memory_write_request &r : requests)
    {
      progress_cb (0, r.baton);
      if (target_write_memory (r.begin, r.data, r.end - r.begin) != 0)
	return -1;
      progress_cb (r.end - r.begin, r.baton);
    }
  return 0;
}

/* "info target" and "info files": the symbol file, then the files of each
   layer that holds memory.  */

static void
info_target_command (const char *args, int from_tty)
{
  if (current_program_space->symfile_object_file != nullptr)
    {
      objfile *objf = current_program_space->symfile_object_file;
      vorn_printf (_("Symbols from \"%ps\".\n"),
		   styled_string (file_name_style.style (),
				  objfile_name (objf)));
    }

  bool has_all_mem = false;
  for (target_ops *t = current_inferior_top_target ();
       t != nullptr && t->stratum () != dummy_stratum; t = t->beneath ())
    {
      if (!t->has_memory ())
	continue;
      if (has_all_mem)
	vorn_printf (_("\tWhile running this, "
		       "VORN does not access memory from...\n"));
      vorn_printf ("%s:\n", t->longname ());
      t->files_info ();
      has_all_mem = t->has_all_memory ();
    }
}

/* "maintenance print target-stack".  */

static void
maintenance_print_target_stack (const char *cmd, int from_tty)
{
  vorn_printf (_("The current target stack is:\n"));
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    {
      if (t->stratum () == debug_stratum)
	continue;
      vorn_printf ("  - %s (%s)\n", t->shortname (), t->longname ());
    }
}

static void
show_auto_connect_native_target (ui_file *file, int from_tty,
				 cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Whether VORN may automatically connect to the "
		       "native target is %s.\n"),
	       value);
}

/* "set debug target": the logging layer sits on the current inferior's
   stack while the value is not 0.  */

static void
set_targetdebug (const char *args, int from_tty, cmd_list_element *c)
{
  if (targetdebug)
    current_inferior ()->push_target (&the_debug_target);
  else
    current_inferior ()->unpush_target (&the_debug_target);
}

static void
show_targetdebug (ui_file *file, int from_tty, cmd_list_element *c,
		  const char *value)
{
  vorn_printf (file, _("Target debugging is %s.\n"), value);
}

/* The texts of the logging layer.  */

std::string
target_debug_arch_name (struct vornarch *arch)
{
  if (arch == nullptr)
    return host_address_to_string (arch);
  return vornarch_bfd_arch_info (arch)->printable_name;
}

std::string
target_debug_bp_address (struct bp_target_info *bp)
{
  return core_addr_to_string (bp->placed_address);
}

std::string
target_debug_signals (vorn::array_view<const unsigned char> sigs)
{
  std::string str = "{";
  for (size_t i = 0; i < sigs.size (); i++)
    if (sigs[i] != 0)
      {
	str += " ";
	str += vorn_signal_to_name ((enum vorn_signal) i);
      }
  str += " }";
  return str;
}

std::string
target_debug_bytes (const vorn::byte_vector &bytes)
{
  std::string str = "{";
  for (vorn_byte b : bytes)
    string_appendf (str, " %x", b);
  str += " }";
  return str;
}

enum target_xfer_status
target_xfer_partial (target_ops *ops, enum target_object object,
		     const char *annex, vorn_byte *readbuf,
		     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
		     ULONGEST *xfered_len)
{
  *xfered_len = 0;
  if (len == 0)
    return TARGET_XFER_EOF;

  enum target_xfer_status status
    = ops->xfer_partial (object, annex, readbuf, writebuf, offset, len,
			 xfered_len);

  /* A target that claims success must have moved something, or the
     callers' loops would not end.  */
  if (status == TARGET_XFER_OK && *xfered_len == 0)
    internal_error (_("target transferred nothing but reported success"));
  vorn_assert (*xfered_len <= len);
  return status;
}

LONGEST
target_read (target_ops *ops, enum target_object object, const char *annex,
	     vorn_byte *buf, ULONGEST offset, LONGEST len)
{
  LONGEST xfered_total = 0;

  while (xfered_total < len)
    {
      ULONGEST xfered_partial = 0;
      enum target_xfer_status status
	= target_xfer_partial (ops, object, annex, buf + xfered_total,
			       nullptr, offset + xfered_total,
			       len - xfered_total, &xfered_partial);

      if (status == TARGET_XFER_EOF)
	return xfered_total;
      if (status != TARGET_XFER_OK)
	return xfered_total > 0 ? xfered_total : -1;
      xfered_total += xfered_partial;
      QUIT;
    }
  return len;
}

/* Read all of OBJECT in blocks of 4096 units.  */

template<typename T>
static vorn::optional<std::vector<T>>
target_read_alloc_1 (target_ops *ops, enum target_object object,
		     const char *annex)
{
  vorn_assert (object != TARGET_OBJECT_MEMORY);

  std::vector<T> buf;
  const int chunk = 4096;
  ULONGEST pos = 0;
  while (true)
    {
      buf.resize (pos + chunk);
      ULONGEST xfered_len = 0;
      enum target_xfer_status status
	= target_xfer_partial (ops, object, annex,
			       (vorn_byte *) &buf[pos], nullptr, pos, chunk,
			       &xfered_len);
      if (status == TARGET_XFER_EOF)
	{
	  buf.resize (pos);
	  return buf;
	}
      if (status != TARGET_XFER_OK)
	return {};
      pos += xfered_len;
      QUIT;
    }
}

vorn::optional<vorn::byte_vector>
target_read_alloc (target_ops *ops, enum target_object object,
		   const char *annex)
{
  return target_read_alloc_1<vorn_byte> (ops, object, annex);
}

vorn::optional<std::vector<char>>
target_read_stralloc (target_ops *ops, enum target_object object,
		      const char *annex)
{
  vorn::optional<std::vector<char>> buf
    = target_read_alloc_1<char> (ops, object, annex);
  if (!buf.has_value ())
    return {};

  if (buf->empty () || buf->back () != '\0')
    buf->push_back ('\0');

  /* Only trailing NULs are expected.  */
  for (auto it = std::find (buf->begin (), buf->end (), '\0');
       it != buf->end (); it++)
    if (*it != '\0')
      {
	warning (_("target object %d, annex %s, "
		   "contained unexpected null characters"),
		 (int) object, annex ? annex : "(none)");
	break;
      }
  return buf;
}

/* Transfer LEN bytes at MEMADDR as a whole; the status of the first
   transfer that failed, or TARGET_XFER_OK.  */

static enum target_xfer_status
target_xfer_memory (vorn_byte *readbuf, const vorn_byte *writebuf,
		    CORE_ADDR memaddr, ULONGEST len, CORE_ADDR *failed_at)
{
  target_ops *ops = current_inferior_top_target ();
  ULONGEST done = 0;

  while (done < len)
    {
      ULONGEST xfered = 0;
      enum target_xfer_status status
	= target_xfer_partial (ops, TARGET_OBJECT_MEMORY, nullptr,
			       readbuf != nullptr ? readbuf + done : nullptr,
			       writebuf != nullptr ? writebuf + done : nullptr,
			       memaddr + done, len - done, &xfered);
      if (status != TARGET_XFER_OK)
	{
	  if (failed_at != nullptr)
	    *failed_at = memaddr + done;
	  return status == TARGET_XFER_EOF ? TARGET_XFER_E_IO : status;
	}
      done += xfered;
    }
  return TARGET_XFER_OK;
}

int
target_read_memory (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  if (len <= 0)
    return 0;
  return (target_xfer_memory (myaddr, nullptr, memaddr, len, nullptr)
	  == TARGET_XFER_OK ? 0 : -1);
}

int
target_write_memory (CORE_ADDR memaddr, const vorn_byte *myaddr, ssize_t len)
{
  if (len <= 0)
    return 0;
  return (target_xfer_memory (nullptr, myaddr, memaddr, len, nullptr)
	  == TARGET_XFER_OK ? 0 : EIO);
}

std::string
memory_error_message (enum target_xfer_status status, struct vornarch *arch,
		      CORE_ADDR memaddr)
{
  switch (status)
    {
    case TARGET_XFER_UNAVAILABLE:
      return string_printf (_("Memory at address %s unavailable."),
			    paspace_and_addr (arch, memaddr).c_str ());
    default:
      return string_printf (_("Cannot access memory at address %s"),
			    paspace_and_addr (arch, memaddr).c_str ());
    }
}

void
memory_error (enum target_xfer_status status, CORE_ADDR memaddr)
{
  std::string str = memory_error_message (status, target_vornarch (),
					  memaddr);
  throw_error (status == TARGET_XFER_UNAVAILABLE
	       ? NOT_AVAILABLE_ERROR : MEMORY_ERROR,
	       ("%s"), str.c_str ());
}

void
read_memory (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  if (len <= 0)
    return;
  CORE_ADDR failed_at = memaddr;
  enum target_xfer_status status
    = target_xfer_memory (myaddr, nullptr, memaddr, len, &failed_at);
  if (status != TARGET_XFER_OK)
    memory_error (status, failed_at);
}

void
write_memory (CORE_ADDR memaddr, const vorn_byte *myaddr, ssize_t len)
{
  if (len <= 0)
    return;
  CORE_ADDR failed_at = memaddr;
  if (target_xfer_memory (nullptr, myaddr, memaddr, len, &failed_at)
      != TARGET_XFER_OK)
    memory_error (TARGET_XFER_E_IO, failed_at);
}

void
write_memory_with_notification (CORE_ADDR memaddr, const vorn_byte *myaddr,
				ssize_t len)
{
  write_memory (memaddr, myaddr, len);
  vorn::observers::memory_changed.notify (memaddr, len, myaddr);
}

int
target_read_string (CORE_ADDR addr, int len, int width,
		    unsigned int fetchlimit,
		    vorn::unique_xmalloc_ptr<vorn_byte> *buffer,
		    int *bytes_read)
{
  vorn_assert (width > 0);

  *bytes_read = 0;

  if (len >= 0)
    {
      /* A known length: one read of what the limit allows.  */
      unsigned int count = std::min ((unsigned int) len, fetchlimit);
      buffer->reset ((vorn_byte *) xmalloc (std::max (1u, count * width)));
      ULONGEST done = 0;
      target_ops *ops = current_inferior_top_target ();
      while (done < (ULONGEST) count * width)
	{
	  ULONGEST xfered = 0;
	  enum target_xfer_status status
	    = target_xfer_partial (ops, TARGET_OBJECT_MEMORY, nullptr,
				   buffer->get () + done, nullptr,
				   addr + done, count * width - done,
				   &xfered);
	  if (status != TARGET_XFER_OK)
	    {
	      *bytes_read = done - done % width;
	      return EIO;
	    }
	  done += xfered;
	}
      *bytes_read = done;
      return 0;
    }

  /* Up to a zero character, in chunks of at most 8 characters.  */
  const unsigned int chunk = 8;
  std::vector<vorn_byte> data;
  vorn::byte_vector piece (chunk * width);
  unsigned int read_chars = 0;
  int errcode = 0;

  while (read_chars < fetchlimit)
    {
      unsigned int n = std::min (chunk, fetchlimit - read_chars);
      bool found_zero = false;

      for (unsigned int i = 0; i < n; i++)
	{
	  if (target_read_memory (addr + (CORE_ADDR) read_chars * width,
				  piece.data (), width) != 0)
	    {
	      errcode = EIO;
	      break;
	    }
	  data.insert (data.end (), piece.begin (), piece.begin () + width);
	  read_chars++;
	  if (std::all_of (piece.begin (), piece.begin () + width,
			   [] (vorn_byte b) { return b == 0; }))
	    {
	      found_zero = true;
	      break;
	    }
	}
      if (errcode != 0 || found_zero)
	break;
      QUIT;
    }

  buffer->reset ((vorn_byte *) xmalloc (std::max<size_t> (1, data.size ())));
  if (!data.empty ())
    memcpy (buffer->get (), data.data (), data.size ());
  *bytes_read = data.size ();
  return errcode;
}


bool
target_get_trace_state_variable_value (int num, LONGEST *val)
{
  return current_inferior_top_target ()->get_trace_state_variable_value
    (num, val);
}

/* Whether reads show inserted breakpoints; none are inserted yet.  */
static int show_breakpoints_in_memory;

scoped_restore_tmpl<int>
make_scoped_restore_show_memory_breakpoints (int show)
{
  return make_scoped_restore (&show_breakpoints_in_memory, show);
}

void _initialize_target ();
void
_initialize_target ()
{
  add_info ("target", info_target_command, _("\
Names of targets and files being debugged.\n\
Shows the entire stack of targets currently in use (including the exec-file,\n\
core-file, and process, if any), as well as the symbol file name."));
  add_info ("files", info_target_command, _("\
Names of targets and files being debugged.\n\
Shows the entire stack of targets currently in use (including the exec-file,\n\
core-file, and process, if any), as well as the symbol file name."));

  add_cmd ("target-stack", class_maintenance, maintenance_print_target_stack,
	   _("\
Print the name of each layer of the internal target stack."),
	   &maintenanceprintlist);

  add_setshow_zuinteger_cmd ("target", class_maintenance, &targetdebug, _("\
Set target debugging."), _("\
Show target debugging."), _("\
When non-zero, target debugging is enabled.  Higher numbers are more\n\
verbose."),
			     set_targetdebug, show_targetdebug,
			     &setdebuglist, &showdebuglist);

  add_setshow_boolean_cmd ("auto-connect-native-target", class_support,
			   &auto_connect_native_target, _("\
Set whether VORN may automatically connect to the native target."), _("\
Show whether VORN may automatically connect to the native target."), _("\
When on, and VORN is not connected to a target yet, VORN\n\
attempts \"run\" and other commands with the native target."),
			   nullptr, show_auto_connect_native_target,
			   &setlist, &showlist);
}
