// What the debugger tells the stub about the program it runs: its
// environment, directory, signals and the events to report; and the
// small queries of thread-local storage and stepping ability.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/infrun.h"
#include "vorn/inferior.h"
#include "vorn/symfile.h"
#include "vorn/utils.h"
#include "vornsupport/rsp-low.h"

#include <string.h>

#include <string>

/* Send one environment packet; ACTION is "set" or "unset" for the
   warning.  */

void
remote_target::send_environment_packet (const char *action,
					const char *packet, const char *value)
{
  remote_state *rs = get_remote_state ();

  std::string encoded_value = bin2hex ((const vorn_byte *) value,
				       strlen (value));
  xsnprintf (rs->buf.data (), get_remote_packet_size (), "%s:%s", packet,
	     encoded_value.c_str ());
  putpkt (rs->buf);
  getpkt (&rs->buf, 0);
  if (strcmp (rs->buf.data (), "OK") != 0)
    warning (_("Unable to %s environment variable '%s' on remote."), action,
	     value);
}

void
remote_target::extended_remote_environment_support ()
{
  remote_state *rs = get_remote_state ();

  if (packet_support (PACKET_QEnvironmentReset) != PACKET_DISABLE)
    {
      putpkt ("QEnvironmentReset");
      getpkt (&rs->buf, 0);
      if (strcmp (rs->buf.data (), "OK") != 0)
	warning (_("Unable to reset environment on remote."));
    }

  vorn_environ *e = &current_inferior ()->environment;

  if (packet_support (PACKET_QEnvironmentHexEncoded) != PACKET_DISABLE)
    for (const std::string &el : e->user_set_env ())
      send_environment_packet ("set", "QEnvironmentHexEncoded", el.c_str ());

  if (packet_support (PACKET_QEnvironmentUnset) != PACKET_DISABLE)
    for (const std::string &el : e->user_unset_env ())
      send_environment_packet ("unset", "QEnvironmentUnset", el.c_str ());
}

void
remote_target::extended_remote_set_inferior_cwd ()
{
  if (packet_support (PACKET_QSetWorkingDir) == PACKET_DISABLE)
    return;

  remote_state *rs = get_remote_state ();
  const std::string &inferior_cwd = current_inferior ()->cwd ();
  std::string packet = "QSetWorkingDir:";

  if (!inferior_cwd.empty ())
    packet += bin2hex ((const vorn_byte *) inferior_cwd.data (),
		       inferior_cwd.size ());
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  if (packet_ok (rs->buf.data (),
		 &remote_protocol_packets[PACKET_QSetWorkingDir]) != PACKET_OK)
    error (_("\
Remote replied unexpectedly while setting the inferior's working\n\
directory: %s"),
	   rs->buf.data ());
}

void
remote_target::extended_remote_disable_randomization (int val)
{
  remote_state *rs = get_remote_state ();

  xsnprintf (rs->buf.data (), get_remote_packet_size (),
	     "QDisableRandomization:%x", val);
  putpkt (rs->buf);
  remote_get_noisy_reply ();
  const char *reply = rs->buf.data ();
  if (*reply == '\0')
    error (_("Target does not support QDisableRandomization."));
  if (strcmp (reply, "OK") != 0)
    error (_("Bogus QDisableRandomization reply from target: %s"), reply);
}

/* Catchpoints.  Fork, vfork and exec events cost no packet: the stub
   reports them when it announced them.  */

int
remote_target::insert_fork_catchpoint (int pid)
{
  return packet_support (PACKET_fork_event_feature) != PACKET_ENABLE;
}

int
remote_target::remove_fork_catchpoint (int pid)
{
  return 0;
}

int
remote_target::insert_vfork_catchpoint (int pid)
{
  return packet_support (PACKET_vfork_event_feature) != PACKET_ENABLE;
}

int
remote_target::remove_vfork_catchpoint (int pid)
{
  return 0;
}

int
remote_target::insert_exec_catchpoint (int pid)
{
  return packet_support (PACKET_exec_event_feature) != PACKET_ENABLE;
}

int
remote_target::remove_exec_catchpoint (int pid)
{
  return 0;
}

int
remote_target::set_syscall_catchpoint (int pid, bool needed, int any_count,
				       vorn::array_view<const int>
				       syscall_counts)
{
  if (packet_support (PACKET_QCatchSyscalls) == PACKET_DISABLE)
    return 1;

  size_t n_sysno = 0;
  if (needed && any_count == 0)
    for (size_t i = 0; i < syscall_counts.size (); i++)
      if (syscall_counts[i] != 0)
	n_sysno++;

  remote_debug_printf ("pid %d needed %d any_count %d n_sysno %d",
		       pid, needed, any_count, (int) n_sysno);

  std::string packet;
  if (needed)
    {
      packet = "QCatchSyscalls:1";
      if (any_count == 0)
	for (size_t i = 0; i < syscall_counts.size (); i++)
	  if (syscall_counts[i] != 0)
	    packet += string_printf (";%zx", i);
      /* A list too long for one packet asks for every call; run control
	 filters the ones not caught.  */
      if ((long) packet.size () > get_remote_packet_size ())
	packet = "QCatchSyscalls:1";
    }
  else
    packet = "QCatchSyscalls:0";

  remote_state *rs = get_remote_state ();
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  return (packet_ok (rs->buf.data (),
		     &remote_protocol_packets[PACKET_QCatchSyscalls])
	  == PACKET_OK ? 0 : -1);
}

/* Send the signal list PREFIX and the marked signals of SIGNALS, unless
   the same list went last into *LAST.  */

void
remote_target::send_signal_list (int which_packet, const char *prefix,
				 vorn::array_view<const unsigned char> signals,
				 std::string *last)
{
  if (packet_support (which_packet) == PACKET_DISABLE)
    return;

  std::string packet = prefix;
  bool first = true;
  for (size_t i = 0; i < signals.size (); i++)
    if (signals[i])
      {
	if (!first)
	  packet += ';';
	packet += string_printf ("%zx", i);
	first = false;
      }

  if (packet == *last)
    return;

  remote_state *rs = get_remote_state ();
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  packet_ok (rs->buf.data (), &remote_protocol_packets[which_packet]);
  *last = std::move (packet);
}

void
remote_target::pass_signals (vorn::array_view<const unsigned char>
			     pass_signals)
{
  vorn_assert (pass_signals.size () < 256);
  send_signal_list (PACKET_QPassSignals, "QPassSignals:", pass_signals,
		    &get_remote_state ()->last_pass_packet);
}

void
remote_target::program_signals (vorn::array_view<const unsigned char> signals)
{
  vorn_assert (signals.size () < 256);
  send_signal_list (PACKET_QProgramSignals, "QProgramSignals:", signals,
		    &get_remote_state ()->last_program_signals_packet);
}

void
remote_target::thread_events (int enable)
{
  if (packet_support (PACKET_QThreadEvents) == PACKET_DISABLE)
    return;

  remote_state *rs = get_remote_state ();
  xsnprintf (rs->buf.data (), get_remote_packet_size (),
	     "QThreadEvents:%x", enable ? 1 : 0);
  putpkt (rs->buf);
  getpkt (&rs->buf, 0);

  switch (packet_ok (rs->buf.data (),
		     &remote_protocol_packets[PACKET_QThreadEvents]))
    {
    case PACKET_OK:
      if (strcmp (rs->buf.data (), "OK") != 0)
	error (_("Remote refused setting thread events: %s"),
	       rs->buf.data ());
      break;
    case PACKET_ERROR:
      warning (_("Remote failure reply: %s"), rs->buf.data ());
      break;
    case PACKET_UNKNOWN:
      break;
    }
}

/* Thread-local storage and the thread information block.  */

CORE_ADDR
remote_target::get_thread_local_address (ptid_t ptid, CORE_ADDR lm,
					 CORE_ADDR offset)
{
  if (packet_support (PACKET_qGetTLSAddr) == PACKET_DISABLE)
    throw_error (TLS_GENERIC_ERROR,
		 _("TLS not supported or disabled on this target"));

  remote_state *rs = get_remote_state ();
  char *p = rs->buf.data ();
  char *endp = p + get_remote_packet_size ();

  strcpy (p, "qGetTLSAddr:");
  p += strlen (p);
  p = write_ptid (p, endp, ptid);
  *p++ = ',';
  p += hexnumstr (p, offset);
  *p++ = ',';
  p += hexnumstr (p, lm);
  *p++ = '\0';

  putpkt (rs->buf);
  getpkt (&rs->buf, 0);
  switch (packet_ok (rs->buf.data (),
		     &remote_protocol_packets[PACKET_qGetTLSAddr]))
    {
    case PACKET_OK:
      {
	ULONGEST addr;
	unpack_varlen_hex (rs->buf.data (), &addr);
	return addr;
      }
    case PACKET_UNKNOWN:
      throw_error (TLS_GENERIC_ERROR,
		   _("Remote target doesn't support qGetTLSAddr packet"));
    default:
      throw_error (TLS_GENERIC_ERROR,
		   _("Remote target failed to process qGetTLSAddr request"));
    }
}

bool
remote_target::get_tib_address (ptid_t ptid, CORE_ADDR *addr)
{
  if (packet_support (PACKET_qGetTIBAddr) == PACKET_DISABLE)
    error (_("qGetTIBAddr not supported or disabled on this target"));

  remote_state *rs = get_remote_state ();
  char *p = rs->buf.data ();
  char *endp = p + get_remote_packet_size ();

  strcpy (p, "qGetTIBAddr:");
  p += strlen (p);
  p = write_ptid (p, endp, ptid);
  *p++ = '\0';

  putpkt (rs->buf);
  getpkt (&rs->buf, 0);
  switch (packet_ok (rs->buf.data (),
		     &remote_protocol_packets[PACKET_qGetTIBAddr]))
    {
    case PACKET_OK:
      {
	ULONGEST val;
	unpack_varlen_hex (rs->buf.data (), &val);
	if (addr != nullptr)
	  *addr = (CORE_ADDR) val;
	return true;
      }
    case PACKET_UNKNOWN:
      error (_("Remote target doesn't support qGetTIBAddr packet"));
    default:
      error (_("Remote target failed to process qGetTIBAddr request"));
    }
}

int
remote_target::can_do_single_step ()
{
  /* Only a stub that says its vCont actions are complete is believed
     about stepping; others may list actions they do not serve.  */
  if (packet_support (PACKET_vContSupported) != PACKET_ENABLE)
    return 0;

  remote_state *rs = get_remote_state ();
  if (packet_support (PACKET_vCont) == PACKET_SUPPORT_UNKNOWN)
    remote_vcont_probe ();
  return rs->supports_vCont.s && rs->supports_vCont.S;
}

void
remote_target::load (const char *name, int from_tty)
{
  generic_load (name, from_tty);
}
