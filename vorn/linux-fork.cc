// Checkpoints: snapshots of a single-threaded program made by having it
// fork itself.  The child, kept stopped under ptrace, keeps the memory
// image; the debugger keeps the registers and the offsets of the open
// descriptors.  "restart N" makes a snapshot the current process and
// the one left a snapshot.

#include "vorn/defs.h"
#include "vorn/linux-fork.h"

#include <dirent.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include <list>
#include <memory>

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/frame.h"
#include "vorn/infcall.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/linux-nat.h"
#include "vorn/minsyms.h"
#include "vorn/parse.h"
#include "vorn/regcache.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

/* One process of the fork list.  */
struct fork_info
{
  explicit fork_info (pid_t pid) : ptid (pid, pid) {}
  DISABLE_COPY_AND_ASSIGN (fork_info);

  /* (pid, pid, 0) of the process.  */
  ptid_t ptid;
  /* The process that made the checkpoint; null for the main process.  */
  ptid_t parent_ptid = null_ptid;
  /* The number the user sees; 0 for the main process.  */
  int num = 0;
  /* The registers and the PC at the last save.  */
  std::unique_ptr<readonly_detached_regcache> savedregs;
  CORE_ADDR pc = 0;
  /* The offset of each descriptor at the last save, -1 where none was
     open; MAXFD + 1 entries.  */
  std::vector<off_t> filepos;
  int maxfd = 0;
};

/* The main process first, when there is one; checkpoints in the order
   they were made.  */
static std::list<fork_info> fork_list;
static int highest_fork_num;

/* The process making a checkpoint now: its fork is the checkpoint.  */
static int checkpointing_pid = 0;

bool
forks_exist_p ()
{
  return !fork_list.empty ();
}

bool
linux_fork_checkpointing_p (int pid)
{
  return checkpointing_pid == pid;
}

struct fork_info *
add_fork (pid_t pid)
{
  fork_list.emplace_back (pid);

  if (fork_list.size () == 1)
    highest_fork_num = 0;

  fork_info *fp = &fork_list.back ();
  fp->num = ++highest_fork_num;
  return fp;
}

struct fork_info *
find_fork_pid (pid_t pid)
{
  for (fork_info &fi : fork_list)
    if (fi.ptid.pid () == pid)
      return &fi;

  return nullptr;
}

static struct fork_info *
find_fork_ptid (ptid_t ptid)
{
  for (fork_info &fi : fork_list)
    if (fi.ptid == ptid)
      return &fi;

  return nullptr;
}

static struct fork_info *
find_fork_id (int num)
{
  for (fork_info &fi : fork_list)
    if (fi.num == num)
      return &fi;

  return nullptr;
}

/* The ptid of checkpoint NUM, or minus_one_ptid.  */

static ptid_t
fork_id_to_ptid (int num)
{
  struct fork_info *fork = find_fork_id (num);
  if (fork != nullptr)
    return fork->ptid;
  return minus_one_ptid;
}

/* Forget the process PTID; when only the current process is left, the
   list goes too.  */

static void
delete_fork (ptid_t ptid)
{
  linux_target->low_forget_process (ptid.pid ());

  for (auto it = fork_list.begin (); it != fork_list.end (); ++it)
    if (it->ptid == ptid)
      {
	fork_list.erase (it);
	break;
      }

  /* Back to a single process.  */
  if (fork_list.size () == 1 && fork_list.front ().ptid == inferior_ptid)
    delete_fork (inferior_ptid);
}

/* The text of an inferior call of lseek (FD, OFFSET, WHENCE).  */

static std::string
lseek_expression (int fd, long offset, int whence)
{
  return string_printf ("(long) lseek (%d, %ld, %d)", fd, offset, whence);
}

/* Load FP's process into the debugger: it becomes the current process,
   with its registers and descriptor offsets.  */

static void
fork_load_infrun_state (struct fork_info *fp)
{
  linux_nat_switch_fork (fp->ptid);

  if (fp->savedregs != nullptr)
    get_current_regcache ()->restore (fp->savedregs.get ());

  registers_changed ();
  reinit_frame_cache ();

  inferior_thread ()->set_stop_pc
    (regcache_read_pc (get_current_regcache ()));
  nullify_last_target_wait_ptid ();

  for (int i = 0; i <= fp->maxfd && i < (int) fp->filepos.size (); i++)
    if (fp->filepos[i] != -1)
      parse_and_eval_long (lseek_expression (i, fp->filepos[i],
					     SEEK_SET).c_str ());
}

/* Save the current process's registers and descriptor offsets into
   FP.  */

static void
fork_save_infrun_state (struct fork_info *fp)
{
  fp->savedregs.reset (new readonly_detached_regcache
		       (*get_current_regcache ()));
  fp->pc = regcache_read_pc (get_current_regcache ());

  /* The offsets of the open descriptors, asked of the program itself
     with lseek.  */
  std::string path = string_printf ("/proc/%ld/fd",
				    (long) fp->ptid.pid ());
  DIR *d = opendir (path.c_str ());
  if (d == nullptr)
    return;
  SCOPE_EXIT { closedir (d); };

  long tmp;
  struct dirent *de;

  fp->maxfd = 0;
  while ((de = readdir (d)) != nullptr)
    {
      /* "." and ".." count as 0.  */
      tmp = strtol (&de->d_name[0], nullptr, 10);
      if (fp->maxfd < tmp)
	fp->maxfd = tmp;
    }
  fp->filepos.assign (fp->maxfd + 1, -1);

  rewinddir (d);
  while ((de = readdir (d)) != nullptr)
    {
      if (isdigit (de->d_name[0]))
	{
	  tmp = strtol (&de->d_name[0], nullptr, 10);
	  fp->filepos[tmp]
	    = parse_and_eval_long (lseek_expression (tmp, 0,
						     SEEK_CUR).c_str ());
	}
    }
}

/* Switch the debugger from the current process to NEWFP.  */

static void
linux_fork_context (struct fork_info *newfp, int from_tty)
{
  struct fork_info *oldfp;

  vorn_assert (newfp != nullptr);

  oldfp = find_fork_ptid (inferior_ptid);
  vorn_assert (oldfp != NULL);

  fork_save_infrun_state (oldfp);
  remove_breakpoints ();
  fork_load_infrun_state (newfp);
  insert_breakpoints ();
}

void
linux_fork_killall ()
{
  for (fork_info &fi : fork_list)
    {
      pid_t pid = fi.ptid.pid ();
      int status;
      pid_t ret;
      do
	{
	  /* SIGKILL works on a running process too.  */
	  kill (pid, SIGKILL);
	  ret = waitpid (pid, &status, 0);
	}
      while (ret == pid && WIFSTOPPED (status));
    }

  fork_list.clear ();
}

void
linux_fork_mourn_inferior ()
{
  int status;

  /* The process may still have a status to collect; nothing is done
     with it.  */
  waitpid (inferior_ptid.pid (), &status, 0);

  delete_fork (inferior_ptid);

  /* The process that ends is still current, so delete_fork kept the
     last other one.  */
  vorn_assert (!fork_list.empty ());

  fork_load_infrun_state (&fork_list.back ());
  vorn_printf (_("[Switching to %s]\n"),
	       target_pid_to_str (inferior_ptid).c_str ());

  if (fork_list.size () == 1)
    delete_fork (inferior_ptid);
}

void
linux_fork_detach (int from_tty)
{
  if (ptrace (PTRACE_DETACH, inferior_ptid.pid (), 0, 0))
    error (_("Unable to detach %s"),
	   target_pid_to_str (inferior_ptid).c_str ());

  delete_fork (inferior_ptid);

  /* The process that ends is still current, so delete_fork kept the
     last other one.  */
  vorn_assert (!fork_list.empty ());

  fork_load_infrun_state (&fork_list.front ());

  if (from_tty)
    vorn_printf (_("[Switching to %s]\n"),
		 target_pid_to_str (inferior_ptid).c_str ());

  if (fork_list.size () == 1)
    delete_fork (inferior_ptid);
}

/* Makes the process of a checkpoint current for the scope, and the one
   that was current again at its end.  */

class scoped_switch_fork_info
{
public:
  explicit scoped_switch_fork_info (ptid_t pptid)
  {
    if (pptid != inferior_ptid)
      {
	struct fork_info *newfp = find_fork_ptid (pptid);
	vorn_assert (newfp != nullptr);
	m_oldfp = find_fork_ptid (inferior_ptid);
	vorn_assert (m_oldfp != nullptr);
	fork_save_infrun_state (m_oldfp);
	remove_breakpoints ();
	fork_load_infrun_state (newfp);
	insert_breakpoints ();
      }
  }

  ~scoped_switch_fork_info ()
  {
    if (m_oldfp != nullptr)
      {
	/* The scope may end with an error: switching back must not
	   throw.  */
	try
	  {
	    remove_breakpoints ();
	    fork_load_infrun_state (m_oldfp);
	    insert_breakpoints ();
	  }
	catch (const vorn_exception &ex)
	  {
	    warning (_("Couldn't restore checkpoint state in %s: %s"),
		     target_pid_to_str (m_oldfp->ptid).c_str (),
		     ex.what ());
	  }
      }
  }

  DISABLE_COPY_AND_ASSIGN (scoped_switch_fork_info);

private:
  /* The process that was current; null when no switch was made.  */
  struct fork_info *m_oldfp = nullptr;
};

/* The function NAME, or the one called _NAME, of the program; null when
   it has neither.  */

static struct value *
find_inferior_function (const char *name)
{
  std::string alt = std::string ("_") + name;

  for (const char *n : { name, alt.c_str () })
    if (lookup_minimal_symbol (n, nullptr, nullptr).minsym != nullptr)
      return find_function_in_inferior (n, nullptr);

  return nullptr;
}

/* Reap the killed process PID through its parent, inside the
   program.  */

static int
inferior_call_waitpid (ptid_t pptid, int pid)
{
  int ret = -1;

  scoped_switch_fork_info switch_fork_info (pptid);

  struct value *waitpid_fn = find_inferior_function ("waitpid");
  if (waitpid_fn != nullptr)
    {
      struct vornarch *vornarch = get_current_arch ();
      struct value *argv[3], *retv;

      argv[0] = value_from_longest (builtin_type (vornarch)->builtin_int,
				    pid);
      argv[1] = value_from_pointer (builtin_type (vornarch)->builtin_data_ptr,
				    0);
      argv[2] = value_from_longest (builtin_type (vornarch)->builtin_int, 0);

      retv = call_function_by_hand (waitpid_fn, nullptr, argv);

      if (value_as_long (retv) >= 0)
	ret = 0;
    }

  return ret;
}

static void
delete_checkpoint_command (const char *args, int from_tty)
{
  ptid_t ptid, pptid;
  struct fork_info *fi;

  if (!args || !*args)
    error (_("Requires argument (checkpoint id to delete)"));

  ptid = fork_id_to_ptid (parse_and_eval_long (args));
  if (ptid == minus_one_ptid)
    error (_("No such checkpoint id, %s"), args);

  if (ptid == inferior_ptid)
    error (_("Please switch to another checkpoint before deleting the "
	     "current one"));

  if (ptrace (PTRACE_KILL, ptid.pid (), 0, 0))
    error (_("Unable to kill pid %s"), target_pid_to_str (ptid).c_str ());

  fi = find_fork_ptid (ptid);
  vorn_assert (fi);
  pptid = fi->parent_ptid;

  if (from_tty)
    vorn_printf (_("Killed %s\n"), target_pid_to_str (ptid).c_str ());

  delete_fork (ptid);

  if (pptid == null_ptid)
    return;

  /* The parent can reap it when it is a stopped thread, or another
     checkpoint.  */
  thread_info *parent = find_thread_ptid (linux_target, pptid);
  if ((parent == nullptr && find_fork_ptid (pptid) != nullptr)
      || (parent != nullptr && parent->state == THREAD_STOPPED))
    {
      if (inferior_call_waitpid (pptid, ptid.pid ()))
	warning (_("Unable to wait pid %s"),
		 target_pid_to_str (ptid).c_str ());
    }
}

static void
detach_checkpoint_command (const char *args, int from_tty)
{
  ptid_t ptid;

  if (!args || !*args)
    error (_("Requires argument (checkpoint id to detach)"));

  ptid = fork_id_to_ptid (parse_and_eval_long (args));
  if (ptid == minus_one_ptid)
    error (_("No such checkpoint id, %s"), args);

  if (ptid == inferior_ptid)
    error (_("Please switch to another checkpoint before detaching the "
	     "current one"));

  if (ptrace (PTRACE_DETACH, ptid.pid (), 0, 0))
    error (_("Unable to detach %s"), target_pid_to_str (ptid).c_str ());

  if (from_tty)
    vorn_printf (_("Detached %s\n"), target_pid_to_str (ptid).c_str ());

  delete_fork (ptid);
}

static void
info_checkpoints_command (const char *arg, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();
  int requested = -1;
  bool printed = false;

  if (arg && *arg)
    requested = (int) parse_and_eval_long (arg);

  for (const fork_info &fi : fork_list)
    {
      if (requested > 0 && fi.num != requested)
	continue;
      printed = true;

      bool is_current = fi.ptid == inferior_ptid;
      if (is_current)
	vorn_printf ("* ");
      else
	vorn_printf ("  ");

      vorn_printf ("%d %s", fi.num, target_pid_to_str (fi.ptid).c_str ());
      if (fi.num == 0)
	vorn_printf (_(" (main process)"));

      vorn_printf (_(" at "));
      vorn_puts (paddress (vornarch, fi.pc));

      symtab_and_line sal = find_pc_line (fi.pc, 0);
      if (sal.symtab)
	vorn_printf (_(", file %s"),
		     symtab_to_filename_for_display (sal.symtab));
      if (sal.line)
	vorn_printf (_(", line %d"), sal.line);
      if (!sal.symtab && !sal.line)
	{
	  bound_minimal_symbol msym = lookup_minimal_symbol_by_pc (fi.pc);
	  if (msym.minsym)
	    vorn_printf (", <%s>", msym.minsym->linkage_name ());
	}

      vorn_puts ("\n");
    }

  if (!printed)
    {
      if (requested > 0)
	vorn_printf (_("No checkpoint number %d.\n"), requested);
      else
	vorn_printf (_("No checkpoints.\n"));
    }
}

static void
checkpoint_command (const char *args, int from_tty)
{
  struct target_waitstatus last_target_waitstatus;
  ptid_t last_target_ptid;
  struct value *fork_fn = nullptr, *ret;
  struct fork_info *fp;
  pid_t retpid;

  if (!target_has_execution ())
    error (_("The program is not being run."));

  update_thread_list ();
  int threads = 0;
  for (thread_info *thr : current_inferior ()->non_exited_threads ())
    threads += thr != nullptr;
  if (threads > 1)
    error (_("checkpoint: can't checkpoint multiple threads."));

  fork_fn = find_inferior_function ("fork");
  if (fork_fn == nullptr)
    error (_("checkpoint: can't find fork function in inferior."));

  /* The native target keeps the fork child as the checkpoint.  */
  {
    scoped_restore save_pid
      = make_scoped_restore (&checkpointing_pid, inferior_ptid.pid ());

    ret = call_function_by_hand (fork_fn, nullptr, {});
  }

  if (!ret)
    error (_("checkpoint: call_function_by_hand returned null."));

  retpid = value_as_long (ret);
  get_last_target_status (nullptr, &last_target_ptid,
			  &last_target_waitstatus);

  fp = find_fork_pid (retpid);

  if (from_tty)
    {
      int parent_pid;

      vorn_printf (_("checkpoint %d: fork returned pid %ld.\n"),
		   fp != nullptr ? fp->num : -1, (long) retpid);
      if (info_verbose)
	{
	  parent_pid = last_target_ptid.lwp ();
	  if (parent_pid == 0)
	    parent_pid = last_target_ptid.pid ();
	  vorn_printf (_("   vorn says parent = %ld.\n"),
		       (long) parent_pid);
	}
    }

  if (!fp)
    error (_("Failed to find new fork"));

  if (fork_list.size () == 1)
    {
      /* This is the first fork: the main process gets an entry too, at
	 the front, numbered 0.  */
      fork_list.emplace_front (inferior_ptid.pid ());
      fork_list.front ().num = 0;
    }

  fork_save_infrun_state (fp);
  fp->parent_ptid = last_target_ptid;
}

static void
restart_command (const char *args, int from_tty)
{
  struct fork_info *fp;

  if (!args || !*args)
    error (_("Requires argument (checkpoint id to restart)"));

  fp = find_fork_id (parse_and_eval_long (args));
  if (fp == nullptr)
    error (_("Not found: checkpoint id %s"), args);

  linux_fork_context (fp, from_tty);

  vorn_printf (_("Switching to %s\n"),
	       target_pid_to_str (inferior_ptid).c_str ());

  print_stack_frame (get_selected_frame (nullptr), 1, SRC_AND_LOC, 1);
}

void _initialize_linux_fork ();
void
_initialize_linux_fork ()
{
  add_com ("checkpoint", class_obscure, checkpoint_command, _("\
Fork a duplicate process (experimental)."));

  add_com ("restart", class_obscure, restart_command, _("\
Restore program context from a checkpoint.\n\
Usage: restart N\n\
Argument N is checkpoint ID, as displayed by 'info checkpoints'."));

  add_cmd ("checkpoint", class_obscure, delete_checkpoint_command, _("\
Delete a checkpoint (experimental)."),
	   &deletelist);

  add_cmd ("checkpoint", class_obscure, detach_checkpoint_command, _("\
Detach from a checkpoint (experimental)."),
	   &detachlist);

  add_info ("checkpoints", info_checkpoints_command,
	    _("IDs of currently known checkpoints."));
}
