// The MI execution and thread commands: stepping, continuing, running,
// interrupting, returning and detaching, and thread and lane selection
// and listing.

#include "vorn/defs.h"

#include "vorn/frame.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/mi/mi-main.h"
#include "vorn/mi/mi-parse.h"
#include "vorn/parse.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/stack.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"

/* Run the stepping command CLI_COMMAND with the first of ARGV as its
   argument, in the background when MI is asynchronous.  */
static void
mi_execute_async_cli_command (const char *cli_command,
			      const char *const *argv, int argc)
{
  std::string run = cli_command;

  if (argc)
    run = run + " " + *argv;
  if (mi_async_p ())
    run += "&";

  execute_command (run.c_str (), 0 /* from_tty */ );
}

/* The stepping commands: COMMAND, or REVERSE_COMMAND when the first
   argument is "--reverse".  */
static void
mi_execute_stepping (const char *command, const char *reverse_command,
		     const char *const *argv, int argc)
{
  if (argc > 0 && strcmp (argv[0], "--reverse") == 0)
    mi_execute_async_cli_command (reverse_command, argv + 1, argc - 1);
  else
    mi_execute_async_cli_command (command, argv, argc);
}

void
mi_cmd_exec_next (const char *command, const char *const *argv, int argc)
{
  mi_execute_stepping ("next", "reverse-next", argv, argc);
}

void
mi_cmd_exec_next_instruction (const char *command, const char *const *argv,
			      int argc)
{
  mi_execute_stepping ("nexti", "reverse-nexti", argv, argc);
}

void
mi_cmd_exec_step (const char *command, const char *const *argv, int argc)
{
  mi_execute_stepping ("step", "reverse-step", argv, argc);
}

void
mi_cmd_exec_step_instruction (const char *command, const char *const *argv,
			      int argc)
{
  mi_execute_stepping ("stepi", "reverse-stepi", argv, argc);
}

void
mi_cmd_exec_finish (const char *command, const char *const *argv, int argc)
{
  mi_execute_stepping ("finish", "reverse-finish", argv, argc);
}

void
mi_cmd_exec_jump (const char *args, const char *const *argv, int argc)
{
  mi_execute_async_cli_command ("jump", argv, argc);
}

void
mi_cmd_exec_return (const char *command, const char *const *argv, int argc)
{
  /* The value expression, if any; return asks no question with
     from_tty 0.  */
  if (argc > 0)
    return_command (*argv, 0);
  else
    return_command (nullptr, 0);

  /* The frame now selected, as the result.  */
  print_stack_frame (get_selected_frame (nullptr), 1, LOC_AND_ADDRESS);
}

/* Resume the stopped threads: all of them with ALL, else those of the
   thread group's process.  */
static void
proceed_thread_group (bool all, int pid)
{
  scoped_restore_current_thread restore_thread;
  scoped_disable_commit_resumed disable_commit_resumed
    ("MI continue all threads in non-stop");

  for (thread_info *thread : all_non_exited_threads ())
    {
      if (!all && thread->ptid.pid () != pid)
	continue;
      if (thread->state != THREAD_STOPPED)
	continue;

      switch_to_thread (thread);
      clear_proceed_status (0);
      proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
    }

  disable_commit_resumed.reset_and_commit ();
}

/* Continue, as the options of the current command ask.  */
static void
exec_continue (const char *const *argv, int argc)
{
  prepare_execution_command (current_inferior ()->top_target (),
			     mi_async_p ());

  if (non_stop)
    {
      /* In non-stop mode "--all" and "--thread-group" resume every stopped
	 thread of their set; otherwise just the current thread.  */
      if (current_context->all || current_context->thread_group != -1)
	{
	  int pid = 0;

	  if (!current_context->all)
	    {
	      struct inferior *inf
		= find_inferior_id (current_context->thread_group);

	      pid = inf->pid;
	    }
	  proceed_thread_group (current_context->all, pid);
	}
      else
	continue_1 (0);
    }
  else
    {
      scoped_restore save_multi = make_scoped_restore (&sched_multi);

      if (current_context->all)
	{
	  sched_multi = true;
	  continue_1 (0);
	}
      else
	{
	  /* In all-stop mode, the scheduler-locking setting decides what
	     resumes.  */
	  continue_1 (1);
	}
    }
}

void
mi_cmd_exec_continue (const char *command, const char *const *argv,
		      int argc)
{
  if (argc > 0 && strcmp (argv[0], "--reverse") == 0)
    {
      if (execution_direction == EXEC_REVERSE)
	error (_("Already in reverse mode."));

      if (!target_can_execute_reverse ())
	error (_("Target %s does not support this command."),
	       target_shortname ());

      scoped_restore save_exec_dir
	= make_scoped_restore (&execution_direction, EXEC_REVERSE);
      exec_continue (argv + 1, argc - 1);
    }
  else
    exec_continue (argv, argc);
}

void
mi_cmd_exec_interrupt (const char *command, const char *const *argv,
		       int argc)
{
  /* In all-stop mode, everything stops, so we don't need to try
     anything specific.  */
  if (!non_stop)
    {
      interrupt_target_1 (0);
      return;
    }

  if (current_context->all)
    {
      /* This will interrupt all threads in all inferiors.  */
      interrupt_target_1 (1);
    }
  else if (current_context->thread_group != -1)
    {
      struct inferior *inf
	= find_inferior_id (current_context->thread_group);

      scoped_disable_commit_resumed disable_commit_resumed
	("interrupting all threads of thread group");

      for (thread_info *tp : inf->non_exited_threads ())
	if (tp->state == THREAD_RUNNING)
	  target_stop (tp->ptid);
    }
  else
    {
      /* Interrupt just the current thread -- either explicitly
	 specified via --thread or whatever was current before
	 MI command was sent.  */
      interrupt_target_1 (0);
    }
}

/* Run or start INF's program, in the background when the run target
   can do so and MI is asynchronous.  */
static void
run_one_inferior (inferior *inf, bool start_p)
{
  const char *run_cmd = start_p ? "start" : "run";
  struct target_ops *run_target = find_run_target ();
  bool async_p = mi_async && target_can_async_p (run_target);

  if (inf->pid != 0)
    {
      thread_info *tp = any_thread_of_inferior (inf);
      if (tp == nullptr)
	error (_("Inferior has no threads."));

      switch_to_thread (tp);
    }
  else
    switch_to_inferior_no_thread (inf);
  mi_execute_cli_command (run_cmd, async_p,
			  async_p ? "&" : nullptr);
}

void
mi_cmd_exec_run (const char *command, const char *const *argv, int argc)
{
  int start_p = 0;

  /* Parse the command options.  */
  enum opt
    {
      START_OPT,
    };
  static const struct mi_opt opts[] =
    {
	{"-start", START_OPT, 0},
	{nullptr, 0, 0},
    };

  int oind = 0;
  const char *oarg;

  while (1)
    {
      int opt = mi_getopt ("-exec-run", argc, argv, opts, &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case START_OPT:
	  start_p = 1;
	  break;
	}
    }

  /* This command does not accept any argument.  Make sure the user
     did not provide any.  */
  if (oind != argc)
    error (_("Invalid argument: %s"), argv[oind]);

  if (current_context->all)
    {
      scoped_restore_current_thread restore_thread;
      scoped_restore_current_program_space restore_pspace;

      for (const auto &inf : inferior_list)
	run_one_inferior (inf.get (), start_p);
    }
  else
    {
      const char *run_cmd = start_p ? "start" : "run";
      struct target_ops *run_target = find_run_target ();
      bool async_p = mi_async && target_can_async_p (run_target);

      mi_execute_cli_command (run_cmd, async_p,
			      async_p ? "&" : nullptr);
    }
}

/* A thread-group number after its "i": hexadecimal after "0x", octal
   after a leading "0", decimal otherwise; everything must be read.  */
static bool
read_group_number (const char *text, unsigned long *num)
{
  char *end;
  errno = 0;
  *num = strtoul (text, &end, 0);
  return end != text && *end == '\0' && errno == 0;
}

void
mi_cmd_target_detach (const char *command, const char *const *argv,
		      int argc)
{
  if (argc != 0 && argc != 1)
    error (_("Usage: -target-detach [pid | thread-group]"));

  if (argc == 1)
    {
      struct thread_info *tp;
      char *end;
      int pid;

      /* First see if we are dealing with a thread-group id.  */
      if (*argv[0] == 'i')
	{
	  unsigned long num;
	  struct inferior *inf;

	  if (!read_group_number (argv[0] + 1, &num) || num > INT_MAX)
	    error (_("Invalid syntax of thread-group id '%s'"), argv[0]);

	  inf = find_inferior_id ((int) num);
	  if (!inf)
	    error (_("Non-existent thread-group id '%d'"), (int) num);

	  pid = inf->pid;
	}
      else
	{
	  /* We must be dealing with a pid.  */
	  pid = strtol (argv[0], &end, 10);

	  if (*end != '\0')
	    error (_("Invalid identifier '%s'"), argv[0]);
	}

      /* Pick any thread in the desired process.  Current
	 target_detach detaches from the parent of inferior_ptid.  */
      tp = nullptr;
      for (thread_info *t : all_non_exited_threads ())
	if (t->ptid.pid () == pid)
	  {
	    tp = t;
	    break;
	  }
      if (tp == nullptr)
	error (_("Thread group is empty"));

      switch_to_thread (tp);
    }

  detach_command (nullptr, 0);
}

void
mi_cmd_target_flash_erase (const char *command, const char *const *argv,
			   int argc)
{
  execute_command ("flash-erase", 0);
}

void
mi_cmd_thread_select (const char *command, const char *const *argv, int argc)
{
  int lane = -1;
  enum opt
    {
      LANE_OPT,
    };
  static const struct mi_opt opts[] =
    {
      {"l", LANE_OPT, 1},
      {nullptr, 0, 0},
    };

  int oind = 0;
  const char *oarg;

  while (1)
    {
      int opt = mi_getopt ("-thread-select", argc, argv, opts, &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case LANE_OPT:
	  lane = atoi (oarg);
	  break;
	}
    }

  if (argc - oind != 1)
    error (_("-thread-select: USAGE: [-l lanenum] threadnum."));

  int num = value_as_long (parse_and_eval (argv[oind]));
  thread_info *thr = find_thread_global_id (num);
  if (thr == nullptr)
    error (_("Thread ID %d not known."), num);

  thread_select (argv[oind], thr, lane);

  /* The thread layer writes new-thread-id, the lane and the frame.  */
  print_selected_thread_frame (current_uiout,
			       USER_SELECTED_THREAD | USER_SELECTED_FRAME);
}

void
mi_cmd_thread_list_ids (const char *command, const char *const *argv,
			int argc)
{
  if (argc != 0)
    error (_("-thread-list-ids: No arguments required."));

  int num = 0;
  int current_thread = -1;

  update_thread_list ();

  {
    ui_out_emit_tuple tuple_emitter (current_uiout, "thread-ids");

    for (thread_info *tp : all_non_exited_threads ())
      {
	if (tp->ptid == inferior_ptid)
	  current_thread = tp->global_num;

	num++;
	current_uiout->field_signed ("thread-id", tp->global_num);
      }
  }

  if (current_thread != -1)
    current_uiout->field_signed ("current-thread-id", current_thread);
  current_uiout->field_signed ("number-of-threads", num);
}

void
mi_cmd_thread_info (const char *command, const char *const *argv, int argc)
{
  if (argc != 0 && argc != 1)
    error (_("Invalid MI command"));

  print_thread_info (current_uiout, argc > 0 ? argv[0] : nullptr, -1);
}

void
mi_cmd_lane_info (const char *command, const char *const *argv, int argc)
{
  if (argc != 0 && argc != 1)
    error (_("Invalid MI command"));

  if (inferior_ptid == null_ptid)
    error (_("No thread selected."));

  print_lane_info (current_uiout, argc > 0 ? argv[0] : nullptr);
}
