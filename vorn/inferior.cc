// The inferior list and the lifecycle of its inferiors, the commands over
// them, and the services around them that start-up and quitting use.

#include "vorn/defs.h"
#include "vorn/inferior.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "vorn/bt-utils.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/exec.h"
#include "vorn/frame.h"
#include "vorn/infcmd.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/serial.h"
#include "vorn/symfile.h"
#include "vorn/target-connection.h"
#include "vorn/target-descriptions.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/function-view.h"
#include "vornsupport/pathstuff.h"

/* Never destroyed: an inferior's stack closes its targets as it goes,
   which walks this list, so it must outlive the exit.  */
std::vector<std::unique_ptr<inferior>> &inferior_list
  = *new std::vector<std::unique_ptr<inferior>> ();
static inferior *current_inferior_;

int highest_inferior_num;
bool print_inferior_events = true;

int return_child_result_value = -1;

private_inferior::~private_inferior () = default;

inferior::inferior (int pid_)
  : num (++highest_inferior_num),
    pid (pid_),
    environment (vorn_environ::from_host_environ ())
{
  /* The target stack starts with the dummy target alone.  */
}

inferior::~inferior ()
{
  /* Whoever deletes an inferior pops its targets first, while their
     close operations can still find it.  */
  vorn_assert (top_target ()->stratum () == dummy_stratum);
  m_continuations.clear ();
  clear_thread_list (true);
  target_desc_info_free (tdesc_info);
}

void
inferior::add_continuation (std::function<void ()> &&cont)
{
  m_continuations.emplace_front (std::move (cont));
}

void
inferior::do_all_continuations ()
{
  while (!m_continuations.empty ())
    {
      auto iter = m_continuations.begin ();
      (*iter) ();
      m_continuations.erase (iter);
    }
}

bool
inferior::has_execution ()
{
  return target_has_execution (this);
}

inferior *
current_inferior ()
{
  return current_inferior_;
}

void
set_current_inferior (inferior *inf)
{
  vorn_assert (inf != nullptr);
  inf->incref ();
  if (current_inferior_ != nullptr)
    current_inferior_->decref ();
  current_inferior_ = inf;
}

inferior *
add_inferior_silent (int pid)
{
  inferior *inf = new inferior (pid);
  inferior_list.emplace_back (inf);
  vorn::observers::inferior_added.notify (inf);
  if (pid != 0)
    inferior_appeared (inf, pid);
  return inf;
}

inferior *
add_inferior (int pid)
{
  inferior *inf = add_inferior_silent (pid);

  if (print_inferior_events)
    {
      if (pid != 0)
	vorn_printf (_("[New inferior %d (%s)]\n"), inf->num,
		     target_pid_to_str (ptid_t (pid)).c_str ());
      else
	vorn_printf (_("[New inferior %d]\n"), inf->num);
    }
  return inf;
}

inferior *
add_inferior_with_spaces ()
{
  address_space *aspace = maybe_new_address_space ();
  program_space *pspace = new program_space (aspace);
  inferior *inf = add_inferior (0);
  inf->pspace = pspace;
  inf->aspace = pspace->aspace;

  /* The architecture a fresh inferior starts with: what an empty request
     finds.  */
  vornarch_info info;
  inf->vornarch = vornarch_find_by_info (info);
  vorn_assert (inf->vornarch != nullptr);
  return inf;
}

void
switch_to_inferior_and_push_target (inferior *new_inf, bool no_connection,
				    inferior *org_inf)
{
  process_stratum_target *proc_target = org_inf->process_target ();

  /* The new inferior's target stack starts out empty; it gets the
     source's connection while it is current, as target pushes expect.  */
  switch_to_inferior_no_thread (new_inf);

  if (!no_connection && proc_target != nullptr)
    {
      new_inf->push_target (proc_target);
      vorn_printf (_("Added inferior %d on connection %d (%s)\n"),
		   new_inf->num, proc_target->connection_number,
		   make_target_connection_string (proc_target).c_str ());
    }
  else
    vorn_printf (_("Added inferior %d\n"), new_inf->num);
}

void
inferior_appeared (inferior *inf, int pid)
{
  /* Threads of earlier processes are of no more use; with none left the
     numbering starts again.  */
  delete_exited_threads ();
  if (!any_thread_p ())
    init_thread_list ();

  inf->pid = pid;
  inf->has_exit_code = false;
  inf->exit_code = 0;
  vorn::observers::inferior_appeared.notify (inf);
}

static void
exit_inferior_1 (inferior *inf, bool silent)
{
  inf->clear_thread_list (silent);

  vorn::observers::inferior_exit.notify (inf);

  inf->pid = 0;
  inf->fake_pid_p = false;
  inf->priv = nullptr;

  if (inf->vfork_parent != nullptr)
    {
      inf->vfork_parent->vfork_child = nullptr;
      inf->vfork_parent = nullptr;
    }
  if (inf->vfork_child != nullptr)
    {
      inf->vfork_child->vfork_parent = nullptr;
      inf->vfork_child = nullptr;
    }

  inf->pending_detach = false;
  inf->control = inferior_control_state ();

  /* The registers and frames of the process are gone with it.  */
  registers_changed ();
  reinit_frame_cache ();
}

void
exit_inferior (inferior *inf)
{
  exit_inferior_1 (inf, false);
}

void
exit_inferior_silent (inferior *inf)
{
  exit_inferior_1 (inf, true);
}

void
detach_inferior (inferior *inf)
{
  int pid = inf->pid;

  exit_inferior_1 (inf, false);

  if (print_inferior_events)
    vorn_printf (_("[Inferior %d (%s) detached]\n"), inf->num,
		 target_pid_to_str (ptid_t (pid)).c_str ());
}

void
delete_inferior (inferior *inf)
{
  inf->clear_thread_list (true);

  auto it = std::find_if (inferior_list.begin (), inferior_list.end (),
			  [inf] (const std::unique_ptr<inferior> &p)
			  { return p.get () == inf; });
  vorn_assert (it != inferior_list.end ());
  std::unique_ptr<inferior> owned = std::move (*it);
  inferior_list.erase (it);

  vorn::observers::inferior_removed.notify (inf);

  /* Popping makes this inferior current for a while, so it runs while
     the program space still exists.  */
  inf->pop_all_targets ();

  program_space *pspace = inf->pspace;
  owned.reset ();

  if (pspace != nullptr && pspace->empty ())
    delete pspace;
}

void
prune_inferiors ()
{
  for (size_t i = 0; i < inferior_list.size ();)
    {
      inferior *inf = inferior_list[i].get ();
      if (inf->deletable () && inf->removable && inf->pid == 0)
	delete_inferior (inf);
      else
	++i;
    }
}

inferior *
find_inferior_id (int num)
{
  for (auto &inf : inferior_list)
    if (inf->num == num)
      return inf.get ();
  return nullptr;
}

inferior *
find_inferior_pid (process_stratum_target *targ, int pid)
{
  vorn_assert (pid != 0);
  for (auto &inf : inferior_list)
    if ((targ == nullptr || inf->process_target () == targ)
	&& inf->pid == pid)
      return inf.get ();
  return nullptr;
}

inferior *
find_inferior_ptid (process_stratum_target *targ, ptid_t ptid)
{
  return find_inferior_pid (targ, ptid.pid ());
}

inferior *
find_inferior_for_program_space (program_space *pspace)
{
  inferior *cur_inf = current_inferior ();

  if (cur_inf != nullptr && cur_inf->pspace == pspace)
    return cur_inf;

  for (auto &inf : inferior_list)
    if (inf->pspace == pspace)
      return inf.get ();
  return nullptr;
}

process_stratum_target *
inferior::process_target () const
{
  return static_cast<process_stratum_target *>
    (m_target_stack.at (process_stratum));
}

bool
inferior::unpush_target (target_ops *t)
{
  /* The target's list of threads with events must not outlive the
     inferior's tie to it.  */
  if (t->stratum () == process_stratum)
    {
      process_stratum_target *proc_target = as_process_stratum_target (t);
      for (thread_info *thread : this->non_exited_threads ())
	proc_target->maybe_remove_resumed_with_pending_wait_status (thread);
    }

  return m_target_stack.unpush (t);
}

void
inferior::unpush_target_and_assert (target_ops *t)
{
  vorn_assert (current_inferior () == this);
  if (!unpush_target (t))
    internal_error (_("pop_all_targets couldn't find target %s\n"),
		    t->shortname ());
}

/* Pop from the top while the top target's stratum is above STRATUM, or
   also at it when AT_TOO, with this inferior current meanwhile: some
   targets' close operations need that.  */

static void
pop_targets_of (inferior *inf, enum strata stratum, bool at_too)
{
  if (inf->top_target ()->stratum () == dummy_stratum)
    return;

  scoped_restore_current_program_space restore_pspace;
  scoped_restore_current_thread restore_thread;

  /* An inferior made without a program space (or losing it) still has
     its targets popped while it is current.  */
  if (inf->pspace != nullptr)
    switch_to_inferior_no_thread (inf);
  else
    {
      switch_to_no_thread ();
      set_current_inferior (inf);
    }
  for (;;)
    {
      target_ops *t = inf->top_target ();
      int top = (int) t->stratum ();
      if (top < (int) stratum || (top == (int) stratum && !at_too)
	  || top == (int) dummy_stratum)
	break;
      inf->unpush_target_and_assert (t);
    }
}

void
inferior::pop_all_targets_above (enum strata stratum)
{
  pop_targets_of (this, stratum, false);
}

void
inferior::pop_all_targets_at_and_above (enum strata stratum)
{
  pop_targets_of (this, stratum, true);
}

bool
have_inferiors ()
{
  for (auto &inf : inferior_list)
    if (inf->pid != 0)
      return true;
  return false;
}

int
number_of_live_inferiors (process_stratum_target *proc_target)
{
  int num_inf = 0;

  for (auto &inf : inferior_list)
    {
      if (inf->pid == 0)
	continue;
      if (proc_target != nullptr && inf->process_target () != proc_target)
	continue;
      if (!target_has_execution (inf.get ()))
	continue;
      for (thread_info *tp ATTRIBUTE_UNUSED : inf->non_exited_threads ())
	{
	  ++num_inf;
	  break;
	}
    }
  return num_inf;
}

bool
have_live_inferiors ()
{
  return number_of_live_inferiors (nullptr) > 0;
}

int
number_of_inferiors ()
{
  return inferior_list.size ();
}

std::string
inferior_pid_to_str (int pid)
{
  if (pid != 0)
    return target_pid_to_str (ptid_t (pid));
  return _("<null>");
}

/* The executable of INF's program space, or null.  */

static const char *
inferior_exec_filename (inferior *inf)
{
  if (inf->pspace == nullptr)
    return nullptr;
  return inf->pspace->exec_filename.get ();
}

/* The inferior commands.  */

/* The connection column of INF: "NUM (STRING)" of its process target,
   empty without one.  */

static std::string
inferior_connection_text (inferior *inf)
{
  process_stratum_target *proc_target = inf->process_target ();
  if (proc_target == nullptr)
    return {};
  return string_printf ("%d (%s)", proc_target->connection_number,
			make_target_connection_string (proc_target).c_str ());
}

static void
print_inferior (struct ui_out *uiout, const char *requested_inferiors)
{
  int inf_count = 0;
  size_t connection_id_len = 20;

  auto listed = [&] (inferior *inf)
    {
      return (requested_inferiors == nullptr
	      || *requested_inferiors == '\0'
	      || number_is_in_list (requested_inferiors, inf->num));
    };

  for (auto &inf : inferior_list)
    {
      if (!listed (inf.get ()))
	continue;
      connection_id_len = std::max (connection_id_len,
				    inferior_connection_text (inf.get ())
				    .size ());
      ++inf_count;
    }

  if (inf_count == 0)
    {
      uiout->message ("No inferiors.\n");
      return;
    }

  ui_out_emit_table table_emitter (uiout, 5, inf_count, "inferiors");
  uiout->table_header (1, ui_left, "current", "");
  uiout->table_header (4, ui_left, "number", "Num");
  uiout->table_header (17, ui_left, "target-id", "Description");
  uiout->table_header (connection_id_len, ui_left, "connection-id",
		       "Connection");
  uiout->table_header (17, ui_left, "exec", "Executable");
  uiout->table_body ();

  /* Each process text comes from its own inferior's target stack.  */
  scoped_restore_current_program_space restore_pspace;
  scoped_restore_current_thread restore_thread;

  inferior *current_inf = current_inferior ();
  for (auto &up : inferior_list)
    {
      inferior *inf = up.get ();
      if (!listed (inf))
	continue;

      ui_out_emit_tuple tuple_emitter (uiout, nullptr);

      if (inf == current_inf)
	uiout->field_string ("current", "*");
      else
	uiout->field_skip ("current");

      uiout->field_signed ("number", inf->num);

      switch_to_inferior_no_thread (inf);
      uiout->field_string ("target-id", inferior_pid_to_str (inf->pid));
      uiout->field_string ("connection-id", inferior_connection_text (inf));

      if (const char *filename = inferior_exec_filename (inf))
	uiout->field_string ("exec", filename, file_name_style.style ());
      else
	uiout->field_skip ("exec");

      if (inf->vfork_parent != nullptr)
	{
	  uiout->text (_("\n\tis vfork child of inferior "));
	  uiout->field_signed ("vfork-parent", inf->vfork_parent->num);
	}
      if (inf->vfork_child != nullptr)
	{
	  uiout->text (_("\n\tis vfork parent of inferior "));
	  uiout->field_signed ("vfork-child", inf->vfork_child->num);
	}

      uiout->text ("\n");
    }
}

static void
info_inferiors_command (const char *args, int from_tty)
{
  print_inferior (current_uiout, args);
}

static void
inferior_command (const char *args, int from_tty)
{
  if (args == nullptr)
    {
      inferior *inf = current_inferior ();
      const char *filename = inferior_exec_filename (inf);
      vorn_printf (_("[Current inferior is %d [%s] (%s)]\n"), inf->num,
		   inferior_pid_to_str (inf->pid).c_str (),
		   filename != nullptr ? filename : _("<noexec>"));
      return;
    }

  int num = parse_and_eval_long (args);
  inferior *inf = find_inferior_id (num);
  if (inf == nullptr)
    error (_("Inferior ID %d not known."), num);

  if (inf->pid != 0)
    {
      if (inf != current_inferior ())
	{
	  thread_info *tp = any_thread_of_inferior (inf);
	  if (tp == nullptr)
	    error (_("Inferior has no threads."));
	  switch_to_thread (tp);
	}
      vorn::observers::user_selected_context_changed.notify
	(USER_SELECTED_INFERIOR | USER_SELECTED_THREAD | USER_SELECTED_FRAME);
    }
  else
    {
      switch_to_inferior_no_thread (inf);
      vorn::observers::user_selected_context_changed.notify
	(USER_SELECTED_INFERIOR);
    }
}

static void
remove_inferior_command (const char *args, int from_tty)
{
  if (args == nullptr || *args == '\0')
    error (_("Requires an argument (inferior id(s) to remove)"));

  number_or_range_parser parser (args);
  while (!parser.finished ())
    {
      int num = parser.get_number ();
      inferior *inf = find_inferior_id (num);

      if (inf == nullptr)
	{
	  warning (_("Inferior ID %d not known."), num);
	  continue;
	}
      if (!inf->deletable ())
	{
	  warning (_("Can not remove current inferior %d."), num);
	  continue;
	}
      if (inf->pid != 0)
	{
	  warning (_("Can not remove active inferior %d."), num);
	  continue;
	}
      delete_inferior (inf);
    }
}

/* The count of "-copies WORD" in ARGV at *I, which moves past it.  */

static int
copies_argument (vorn_argv &argv, int *i)
{
  ++*i;
  if (argv[*i] == nullptr)
    error (_("No argument to -copies"));
  return parse_and_eval_long (argv[*i]);
}

static void
add_inferior_command (const char *args, int from_tty)
{
  int copies = 1;
  vorn::unique_xmalloc_ptr<char> exec;
  symfile_add_flags add_flags = 0;
  bool no_connection = false;

  if (from_tty)
    add_flags |= SYMFILE_VERBOSE;

  if (args != nullptr)
    {
      vorn_argv built_argv (args);

      for (int i = 0; built_argv[i] != nullptr; ++i)
	{
	  const char *word = built_argv[i];
	  if (*word != '-')
	    error (_("Invalid argument"));

	  if (strcmp (word, "-copies") == 0)
	    copies = copies_argument (built_argv, &i);
	  else if (strcmp (word, "-no-connection") == 0)
	    no_connection = true;
	  else if (strcmp (word, "-exec") == 0)
	    {
	      ++i;
	      if (built_argv[i] == nullptr)
		error (_("No argument to -exec"));
	      exec.reset (xstrdup (vorn_tilde_expand (built_argv[i]).c_str ()));
	    }
	}
    }

  inferior *orginf = current_inferior ();

  scoped_restore_current_program_space restore_pspace;
  scoped_restore_current_thread restore_thread;

  for (int i = 0; i < copies; ++i)
    {
      inferior *inf = add_inferior_with_spaces ();

      switch_to_inferior_and_push_target (inf, no_connection, orginf);

      if (exec != nullptr)
	{
	  exec_file_attach (exec.get (), from_tty);
	  symbol_file_add_main (exec.get (), add_flags);
	}
    }
}

static void
clone_inferior_command (const char *args, int from_tty)
{
  int copies = 1;
  inferior *orginf = nullptr;
  bool no_connection = false;

  if (args != nullptr)
    {
      vorn_argv built_argv (args);

      for (int i = 0; built_argv[i] != nullptr; ++i)
	{
	  const char *word = built_argv[i];
	  if (strcmp (word, "-copies") == 0)
	    {
	      copies = copies_argument (built_argv, &i);
	      if (copies < 0)
		error (_("Invalid copies number"));
	    }
	  else if (strcmp (word, "-no-connection") == 0)
	    no_connection = true;
	  else if (*word == '-')
	    continue;
	  else if (orginf == nullptr)
	    {
	      int num = parse_and_eval_long (word);
	      orginf = find_inferior_id (num);
	      if (orginf == nullptr)
		error (_("Inferior ID %d not known."), num);
	    }
	  else
	    error (_("Invalid argument"));
	}
    }

  if (orginf == nullptr)
    orginf = current_inferior ();

  scoped_restore_current_program_space restore_pspace;
  scoped_restore_current_thread restore_thread;

  for (int i = 0; i < copies; ++i)
    {
      address_space *aspace = maybe_new_address_space ();
      program_space *pspace = new program_space (aspace);
      inferior *inf = add_inferior (0);
      inf->pspace = pspace;
      inf->aspace = pspace->aspace;
      inf->vornarch = orginf->vornarch;

      switch_to_inferior_and_push_target (inf, no_connection, orginf);

      /* A description the user chose goes with the clone.  */
      if (target_desc_info_from_user_p (orginf->tdesc_info))
	copy_inferior_target_desc_info (inf, orginf);

      clone_program_space (pspace, orginf->pspace);

      inf->set_args (orginf->args ());
      inf->set_cwd (orginf->cwd ());
      inf->set_tty (orginf->tty ());

      /* What the user changed in the environment, at its present
	 values.  */
      for (const std::string &set_var : orginf->environment.user_set_env ())
	{
	  std::string varname = set_var.substr (0, set_var.find ('='));
	  const char *value = orginf->environment.get (varname.c_str ());
	  if (value != nullptr)
	    inf->environment.set (varname.c_str (), value);
	}
      for (const std::string &unset_var
	     : orginf->environment.user_unset_env ())
	inf->environment.unset (unset_var.c_str ());

      vorn::observers::inferior_cloned.notify (orginf, inf);
    }
}

/* Run FN on a thread of each inferior of ARGS in turn; warn about and
   skip those without a process or a thread.  */

static void
for_each_listed_live_inferior (const char *args,
			       vorn::function_view<void (inferior *)> fn)
{
  number_or_range_parser parser (args);
  while (!parser.finished ())
    {
      int num = parser.get_number ();
      inferior *inf = find_inferior_id (num);

      if (inf == nullptr)
	{
	  warning (_("Inferior ID %d not known."), num);
	  continue;
	}
      if (inf->pid == 0)
	{
	  warning (_("Inferior ID %d is not running."), num);
	  continue;
	}
      thread_info *tp = any_thread_of_inferior (inf);
      if (tp == nullptr)
	{
	  warning (_("Inferior ID %d has no threads."), num);
	  continue;
	}
      switch_to_thread (tp);
      fn (inf);
    }
}

static void
kill_inferior_command (const char *args, int from_tty)
{
  if (args == nullptr || *args == '\0')
    error (_("Requires argument (inferior id(s) to kill)"));

  scoped_restore_current_thread restore_thread;

  for_each_listed_live_inferior (args, [] (inferior *)
    {
      target_kill ();
    });

  bfd_cache_close_all ();
}

static void
detach_inferior_command (const char *args, int from_tty)
{
  if (args == nullptr || *args == '\0')
    error (_("Requires argument (inferior id(s) to detach)"));

  scoped_restore_current_thread restore_thread;

  for_each_listed_live_inferior (args, [=] (inferior *)
    {
      detach_command (nullptr, from_tty);
    });
}

static void
show_print_inferior_events (struct ui_file *file, int from_tty,
			    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Printing of inferior events is %s.\n"), value);
}

/* $_inferior: the current inferior's number.  */

static struct value *
inferior_id_make_value (struct vornarch *vornarch, struct internalvar *var,
			void *ignore)
{
  return value_from_longest (builtin_type (vornarch)->builtin_int,
			     current_inferior ()->num);
}

static const struct internalvar_funcs inferior_funcs =
{
  inferior_id_make_value,
  nullptr,
};

void
initialize_inferiors ()
{
  struct cmd_list_element *c = nullptr;

  /* Inferior 1 exists from the start and stays current until the user
     picks another.  */
  set_current_inferior (add_inferior_silent (0));
  current_inferior_->pspace = current_program_space;
  current_inferior_->aspace = current_program_space->aspace;

  c = add_com ("add-inferior", no_class, add_inferior_command, _("\
Add a new inferior.\n\
Usage: add-inferior [-copies N] [-exec FILENAME] [-no-connection]\n\
N is the optional number of inferiors to add, default is 1.\n\
FILENAME is the file name of the executable to use\n\
as main program.\n\
By default, the new inferior inherits the current inferior's connection.\n\
If -no-connection is specified, the new inferior begins with\n\
no target connection yet."));
  set_cmd_completer (c, filename_completer);

  add_com ("remove-inferiors", no_class, remove_inferior_command, _("\
Remove inferior ID (or list of IDs).\n\
Usage: remove-inferiors ID..."));

  add_com ("clone-inferior", no_class, clone_inferior_command, _("\
Clone inferior ID.\n\
Usage: clone-inferior [-copies N] [-no-connection] [ID]\n\
Add N copies of inferior ID.  The new inferiors have the same\n\
executable loaded as the copied inferior.  If -copies is not specified,\n\
adds 1 copy.  If ID is not specified, it is the current inferior\n\
that is cloned.\n\
By default, the new inferiors inherit the copied inferior's connection.\n\
If -no-connection is specified, the new inferiors begin with\n\
no target connection yet."));

  add_cmd ("inferiors", class_run, detach_inferior_command, _("\
Detach from inferior ID (or list of IDS).\n\
Usage; detach inferiors ID..."),
	   &detachlist);

  add_cmd ("inferiors", class_run, kill_inferior_command, _("\
Kill inferior ID (or list of IDs).\n\
Usage: kill inferiors ID..."),
	   &killlist);

  add_cmd ("inferior", class_run, inferior_command, _("\
Use this command to switch between inferiors.\n\
Usage: inferior ID\n\
The new inferior ID must be currently known."),
	   &cmdlist);

  add_info ("inferiors", info_inferiors_command, _("\
Print a list of inferiors being managed.\n\
Usage: info inferiors [ID]...\n\
If IDs are specified, the list is limited to just those inferiors.\n\
By default all inferiors are displayed."));

  add_setshow_boolean_cmd ("inferior-events", no_class,
			   &print_inferior_events, _("\
Set printing of inferior events (such as inferior start and exit)."), _("\
Show printing of inferior events (such as inferior start and exit)."),
			   nullptr, nullptr, show_print_inferior_events,
			   &setprintlist, &showprintlist);

  create_internalvar_type_lazy ("_inferior", &inferior_funcs, nullptr);
}


/* Quote ARG for the shell that starts the program, where needed.  */
static std::string
shell_quote (const char *arg)
{
  static const char special[] = "\"!#$&*()\\|[]{}<>?'`~^; \t\n";

  if (*arg == '\0')
    return "''";
  std::string result;
  for (const char *p = arg; *p != '\0'; ++p)
    {
      if (strchr (special, *p) != nullptr)
	{
	  if (*p == '\n')
	    {
	      result += "'\n'";
	      continue;
	    }
	  result += '\\';
	}
      result += *p;
    }
  return result;
}

void
set_inferior_args_vector (int argc, char **argv)
{
  std::string args;
  for (int i = 0; i < argc; i++)
    {
      if (i > 0)
	args += ' ';
      args += shell_quote (argv[i]);
    }
  current_inferior ()->set_args (std::move (args));
}
