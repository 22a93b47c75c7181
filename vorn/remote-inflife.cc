// The life of a program on the stub: starting it (extended connections),
// attaching, detaching, killing and mourning.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/breakpoint.h"
#include "vorn/buildargv.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/nat/fork-inferior.h"
#include "vorn/progspace.h"
#include "vorn/target-descriptions.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/rsp-low.h"

#include <string.h>

void
remote_target::remote_detach_pid (int pid)
{
  remote_state *rs = get_remote_state ();

  set_general_process ();

  std::string packet
    = (packet_support (PACKET_multiprocess_feature) == PACKET_ENABLE
       ? string_printf ("D;%x", pid) : std::string ("D"));
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);

  if (rs->buf[0] == 'O' && rs->buf[1] == 'K')
    ;
  else if (rs->buf[0] == '\0')
    error (_("Remote doesn't know how to detach"));
  else
    error (_("Can't detach process."));
}

void
remote_target::remote_detach_1 (inferior *inf, int from_tty)
{
  int pid = inferior_ptid.pid ();
  remote_state *rs = get_remote_state ();
  int is_fork_parent;

  if (!target_has_execution ())
    error (_("No process to detach from."));

  target_announce_detach (from_tty);

  if (!vornarch_has_global_breakpoints (current_inferior ()->vornarch))
    remove_breakpoints_inf (current_inferior ());

  remote_detach_pid (pid);

  /* Exit only if this is the only active inferior.  */
  if (from_tty && !rs->extended && number_of_live_inferiors (this) == 1)
    vorn_puts (_("Ending remote debugging.\n"));

  thread_info *tp = find_thread_ptid (this, inferior_ptid);

  /* A fork child we do not follow goes with its parent.  */
  is_fork_parent = (tp != NULL
		    && tp->has_pending_waitstatus ()
		    && (tp->pending_waitstatus ().kind ()
			== TARGET_WAITKIND_FORKED));
  if (is_fork_parent)
    {
      switch_to_no_thread ();
      detach_inferior (current_inferior ());
      return;
    }

  std::string infpid = target_pid_to_str (ptid_t (pid));
  int num = current_inferior ()->num;

  target_mourn_inferior (inferior_ptid);
  if (print_inferior_events)
    vorn_printf (_("[Inferior %d (%s) detached]\n"), num, infpid.c_str ());
}

void
remote_target::detach (inferior *inf, int from_tty)
{
  remote_detach_1 (inf, from_tty);
}

void
extended_remote_target::detach (inferior *inf, int from_tty)
{
  remote_detach_1 (inf, from_tty);
}

int
remote_target::remote_vkill (int pid)
{
  if (packet_support (PACKET_vKill) == PACKET_DISABLE)
    return -1;

  remote_state *rs = get_remote_state ();

  std::string packet = string_printf ("vKill;%x", pid);
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);

  switch (packet_ok (rs->buf.data (), &remote_protocol_packets[PACKET_vKill]))
    {
    case PACKET_OK:
      return 0;
    case PACKET_ERROR:
      return 1;
    case PACKET_UNKNOWN:
      return -1;
    default:
      internal_error (_("Unexpected result from packet_ok"));
    }
}

void
remote_target::remote_kill_k ()
{
  /* The stub may close the connection as it kills: that is the kill
     having worked.  */
  try
    {
      putpkt ("k");
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error == TARGET_CLOSE_ERROR)
	return;
      throw;
    }
}

void
remote_target::kill ()
{
  int res = -1;
  inferior *inf = find_inferior_pid (this, inferior_ptid.pid ());

  vorn_assert (inf != nullptr);

  if (packet_support (PACKET_vKill) != PACKET_DISABLE)
    {
      res = remote_vkill (inf->pid);
      if (res == 0)
	{
	  target_mourn_inferior (inferior_ptid);
	  return;
	}
    }

  /* The old packet kills the only process there is.  */
  if (res == -1
      && packet_support (PACKET_multiprocess_feature) != PACKET_ENABLE
      && number_of_live_inferiors (this) == 1)
    {
      remote_kill_k ();

      /* With "target remote" this closes the connection.  */
      target_mourn_inferior (inferior_ptid);
      return;
    }

  error (_("Can't kill process"));
}

void
remote_target::mourn_inferior ()
{
  remote_state *rs = get_remote_state ();

  discard_pending_stop_replies (current_inferior ());

  /* A plain connection ends with its program.  */
  if (!rs->extended && number_of_live_inferiors (this) <= 1)
    {
      remote_unpush_target (this);
      return;
    }

  rs->waiting_for_stop_reply = false;
  rs->general_thread = minus_one_ptid;

  generic_mourn_inferior ();
}

/* Starting programs (extended connections).  */

int
extended_remote_target::extended_remote_run (const std::string &args)
{
  remote_state *rs = get_remote_state ();
  const char *remote_exec = remote_exec_file ();

  /* The stub does not know vRun: tell the caller.  */
  if (packet_support (PACKET_vRun) == PACKET_DISABLE)
    return -1;

  std::string packet = "vRun;";
  long limit = get_remote_packet_size ();

  if (packet.size () + strlen (remote_exec) * 2 >= (size_t) limit)
    error (_("Remote file name too long for run packet"));
  packet += bin2hex ((const vorn_byte *) remote_exec, strlen (remote_exec));

  if (!args.empty ())
    {
      vorn_argv argv (args.c_str ());
      for (int i = 0; argv[i] != NULL; i++)
	{
	  if (packet.size () + strlen (argv[i]) * 2 + 1 >= (size_t) limit)
	    error (_("Argument list too long for run packet"));
	  packet += ';';
	  packet += bin2hex ((const vorn_byte *) argv[i], strlen (argv[i]));
	}
    }

  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);

  switch (packet_ok (rs->buf.data (), &remote_protocol_packets[PACKET_vRun]))
    {
    case PACKET_OK:
      /* The reply is the new process's stop reply.  */
      return 0;
    case PACKET_UNKNOWN:
      return -1;
    case PACKET_ERROR:
      if (remote_exec[0] == '\0')
	error (_("Running the default executable on the remote target failed; "
		 "try \"set remote exec-file\"?"));
      else
	error (_("Running \"%s\" on the remote target failed"),
	       remote_exec);
    default:
      vorn_assert_not_reached ("bad switch");
    }
}

void
extended_remote_target::create_inferior (const char *exec_file,
					 const std::string &args,
					 char **env, int from_tty)
{
  remote_state *rs = get_remote_state ();

  if (packet_support (PACKET_QDisableRandomization) == PACKET_ENABLE)
    extended_remote_disable_randomization (disable_randomization);

  if (packet_support (PACKET_QStartupWithShell) != PACKET_DISABLE)
    {
      std::string packet = string_printf ("QStartupWithShell:%d",
					  startup_with_shell ? 1 : 0);
      putpkt (packet.c_str ());
      getpkt (&rs->buf, 0);
      if (strcmp (rs->buf.data (), "OK") != 0)
	error (_("\
Remote replied unexpectedly while setting startup-with-shell: %s"),
	       rs->buf.data ());
    }

  extended_remote_environment_support ();
  extended_remote_set_inferior_cwd ();

  int run_worked = extended_remote_run (args) != -1;
  if (!run_worked)
    {
      if (remote_exec_file ()[0] != '\0')
	error (_("Remote target does not support \"set remote exec-file\""));
      if (!args.empty ())
	error (_("Remote target does not support \"set args\" or run ARGS"));

      putpkt ("R0");
      remote_fileio_reset ();
    }

  /* The stop reply of vRun only names the new thread: run control
     resumes the program next, and a queued copy of that stop would be
     taken for the answer to the resumption.  */
  add_current_inferior_and_thread (run_worked ? rs->buf.data () : NULL);

  get_offsets ();
}

void
extended_remote_target::attach (const char *args, int from_tty)
{
  remote_state *rs = get_remote_state ();
  int pid = parse_pid_to_attach (args);

  if (packet_support (PACKET_vAttach) == PACKET_DISABLE)
    error (_("This target does not support attaching to a process"));

  target_announce_attach (from_tty, pid);

  std::string packet = string_printf ("vAttach;%x", pid);
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);

  switch (packet_ok (rs->buf.data (),
		     &remote_protocol_packets[PACKET_vAttach]))
    {
    case PACKET_OK:
      break;
    case PACKET_UNKNOWN:
      error (_("This target does not support attaching to a process"));
    default:
      error (_("Attaching to %s failed"),
	     target_pid_to_str (ptid_t (pid)).c_str ());
    }

  std::string wait_status = rs->buf.data ();

  switch_to_inferior_no_thread (remote_add_inferior (false, pid, 1, 0));

  inferior_ptid = ptid_t (pid);

  ptid_t curr_ptid = remote_current_thread (ptid_t (pid));
  thread_info *thr = remote_add_thread (curr_ptid, true, true, true);
  switch_to_thread_no_regs (thr);

  /* Registers and memory need the description.  */
  target_find_description ();

  stop_reply_up event (new struct stop_reply ());
  remote_parse_stop_reply (wait_status.c_str (), event.get ());
  push_stop_reply (std::move (event));
}

void
extended_remote_target::post_attach (int pid)
{
  get_offsets ();

  if (current_program_space->symfile_object_file != nullptr)
    remote_check_symbols ();
}

bool
extended_remote_target::supports_disable_randomization ()
{
  return packet_support (PACKET_QDisableRandomization) == PACKET_ENABLE;
}
