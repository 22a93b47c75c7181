// Run control over the remote protocol: stop replies and their queue,
// resuming with vCont or the classic packets, waiting for the next
// event, and stopping or interrupting the program.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/event-top.h"
#include "vorn/frame.h"
#include "vorn/infcmd.h"
#include "vorn/infrun-internal.h"
#include "vorn/infrun.h"
#include "vorn/observable.h"
#include "vorn/stack.h"
#include "vorn/inferior.h"
#include "vorn/regcache.h"
#include "vorn/serial.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/async-event.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/print-utils.h"
#include "vorn/top.h"
#include "vornsupport/rsp-low.h"
#include "vornsupport/scope-exit.h"
#include "vornsupport/signals.h"

#include <string.h>

/* Signals the protocol carries are our own numbering; anything past the
   last one is unknown.  */

static enum vorn_signal
remote_signal (ULONGEST sig)
{
  // The protocol sends signals as hex digits, so 97 (151) is the last number that maps to a known
  // signal, and 98 (152) already becomes the unknown one.
  if (sig <= 151)
    return (enum vorn_signal) sig;
  return VORN_SIGNAL_UNKNOWN;
}

// Turns the text of one stop reply into EVENT. Everything is first reset to "not given", then the
// first letter picks the layout. A 'T' reply is a list of key:value; fields walked with P, and
// each branch must leave P on the ';' that ends its field. Malformed text raises an error, so
// EVENT is usable only after a normal return. A first letter without a case leaves the status at
// ignore.
void
remote_target::remote_parse_stop_reply (const char *buf,
					stop_reply *event)
{
  // Filled in at the first register field that can be decoded and reused for the later ones, so
  // all registers of one reply are read with the same architecture.
  remote_arch_state *rsa = NULL;
  ULONGEST addr;
  const char *p;
  int skipregs = 0;

  // A null ptid means that the stub named no thread; process_stop_reply then has to choose one.
  event->ptid = null_ptid;
  event->rs = get_remote_state ();
  // The ignore kind doubles as a marker: if it is still there after the fields of a 'T' reply, no
  // field named an event and the signal digits decide.
  event->ws.set_ignore ();
  event->stop_reason = TARGET_STOPPED_BY_NO_REASON;
  event->regcache.clear ();
  // -1 stands for a reply without a core field, since 0 is a valid core number.
  event->core = -1;

  switch (buf[0])
    {
    case 'T':
      /* The fields follow the two digits of the signal, which a reply too
	 short to hold them lacks (refused where the signal is read).  */
      p = buf[1] != '\0' && buf[2] != '\0' ? &buf[3] : buf + strlen (buf);
      while (*p)
	{
	  const char *p1;
	  int fieldsize;

	  // The key runs from P up to the colon at P1, and the value starts one past it. In
	  // "thread:p1.2;" the key has 6 characters and the value is "p1.2".
	  p1 = strchr (p, ':');
	  if (p1 == NULL)
	    error (_("Malformed packet(a) (missing colon): %s\n"
		     "Packet: '%s'\n"),
		   p, buf);
	  if (p == p1)
	    error (_("Malformed packet(a) (missing register number): %s\n"
		     "Packet: '%s'\n"),
		   p, buf);

	  /* Keywords win over register numbers made of hex digits.  */
	  size_t keylen = p1 - p;
	  auto key_is = [&] (const char *word)
	    {
	      // The lengths are compared as well as the text, so neither a prefix of a keyword nor a
	      // longer key that starts with one is taken for it.
	      return keylen == strlen (word) && strncmp (p, word, keylen) == 0;
	    };

	  if (key_is ("thread"))
	    event->ptid = read_ptid (++p1, &p);
	  else if (key_is ("syscall_entry"))
	    {
	      ULONGEST sysno;

	      // P1 is moved past the colon here, as in the other branches that read a number or a
	      // thread id, so it no longer marks the end of the key afterwards.
	      p = unpack_varlen_hex (++p1, &sysno);
	      event->ws.set_syscall_entry ((int) sysno);
	    }
	  else if (key_is ("syscall_return"))
	    {
	      ULONGEST sysno;

	      p = unpack_varlen_hex (++p1, &sysno);
	      event->ws.set_syscall_return ((int) sysno);
	    }
	  else if (key_is ("watch") || key_is ("rwatch") || key_is ("awatch"))
	    {
	      // The three kinds of watchpoint give the same stop reason; what is kept apart from that
	      // is the data address that follows.
	      event->stop_reason = TARGET_STOPPED_BY_WATCHPOINT;
	      p = unpack_varlen_hex (++p1, &addr);
	      event->watch_data_address = (CORE_ADDR) addr;
	    }
	  else if (key_is ("swbreak"))
	    {
	      event->stop_reason = TARGET_STOPPED_BY_SW_BREAKPOINT;

	      /* Make sure the stub doesn't forget to indicate support.  */
	      if (packet_support (PACKET_swbreak_feature) != PACKET_ENABLE)
		error (_("Unexpected swbreak stop reason"));

	      // The value is skipped. strchrnul gives the terminator when there is no ';', and the
	      // check at the end of the loop then rejects the reply, so a known keyword needs its
	      // closing ';' even as the last field.
	      p = strchrnul (p1 + 1, ';');
	    }
	  else if (key_is ("hwbreak"))
	    {
	      event->stop_reason = TARGET_STOPPED_BY_HW_BREAKPOINT;

	      if (packet_support (PACKET_hwbreak_feature) != PACKET_ENABLE)
		error (_("Unexpected hwbreak stop reason"));

	      p = strchrnul (p1 + 1, ';');
	    }
	  else if (key_is ("library"))
	    {
	      event->ws.set_loaded ();
	      p = strchrnul (p1 + 1, ';');
	    }
	  else if (key_is ("replaylog"))
	    {
	      event->ws.set_no_history ();
	      p = strchrnul (p1 + 1, ';');
	    }
	  else if (key_is ("core"))
	    {
	      ULONGEST c;

	      p = unpack_varlen_hex (++p1, &c);
	      event->core = c;
	    }
	  else if (key_is ("fork"))
	    event->ws.set_forked (read_ptid (++p1, &p));
	  else if (key_is ("vfork"))
	    event->ws.set_vforked (read_ptid (++p1, &p));
	  else if (key_is ("vforkdone"))
	    {
	      event->ws.set_vfork_done ();
	      p = strchrnul (p1 + 1, ';');
	    }
	  else if (key_is ("exec"))
	    {
	      ULONGEST ignored;
	      int pathlen;

	      /* The path is hex-encoded; its end is the next field.  */
	      p = unpack_varlen_hex (++p1, &ignored);
	      // Two hex digits make one byte: "2f61" is 4 characters long and gives a path of 2 bytes,
	      // "/a". The allocation has one more byte for the NUL that is added after decoding.
	      pathlen = (p - p1) / 2;

	      vorn::unique_xmalloc_ptr<char> pathname
		((char *) xmalloc (pathlen + 1));
	      hex2bin (p1, (vorn_byte *) pathname.get (), pathlen);
	      pathname.get ()[pathlen] = '\0';

	      /* The registers of the old program mean nothing for the new
		 one.  */
	      skipregs = 1;

	      // The status takes over the path string; PATHNAME must not be used after this.
	      event->ws.set_execd (std::move (pathname));
	    }
	  else if (key_is ("create"))
	    {
	      event->ws.set_thread_created ();
	      p = strchrnul (p1 + 1, ';');
	    }
	  else
	    {
	      ULONGEST pnum;
	      const char *p_temp;

	      /* The last field of a reply ends at its terminator, which is
		 not stepped over.  */
	      if (skipregs)
		{
		  p = strchrnul (p1 + 1, ';');
		  if (*p == ';')
		    p++;
		  continue;
		}

	      /* A key of hex digits only is a register number.  */
	      p_temp = unpack_varlen_hex (p, &pnum);
	      if (p_temp != p1)
		{
		  /* An unknown key: skip its value.  */
		  p = strchrnul (p1 + 1, ';');
		  if (*p == ';')
		    p++;
		  continue;
		}

	      /* A register before the thread pair belongs to the thread
		 named later.  */
	      if (event->ptid == null_ptid)
		{
		  // This only looks ahead: the end pointer is not wanted and P stays where it is, so the
		  // thread field is parsed again when the loop gets to it.
		  const char *thr = strstr (p1 + 1, ";thread:");
		  if (thr != NULL)
		    event->ptid = read_ptid (thr + strlen (";thread:"),
					     NULL);
		}

	      if (rsa == NULL)
		{
		  /* Process 0 names none ("p0.N" from a confused stub).  */
		  inferior *inf
		    = (event->ptid == null_ptid || event->ptid.pid () == 0
		       ? NULL
		       : find_inferior_ptid (this, event->ptid));
		  /* A process we do not know yet: nothing to decode its
		     registers with.  */
		  if (inf == NULL)
		    {
		      // The value is passed over without decoding. At the end of the text the break leaves
		      // the field loop, and the event or signal is still worked out below.
		      p = strchrnul (p1 + 1, ';');
		      if (*p == '\0')
			break;
		      p++;
		      continue;
		    }

		  // The architecture is stored with the event because process_stop_reply needs the same
		  // one to supply the saved registers. It is set before the first register is saved.
		  event->arch = inf->vornarch;
		  rsa = event->rs->get_remote_arch_state (event->arch);
		}

	      packet_reg *reg = nullptr;
	      // The number in the packet is the stub's own, so it is looked up through PNUM; the
	      // register is then saved under the local number REGNUM.
	      for (int i = 0; i < vornarch_num_regs (event->arch); i++)
		if (rsa->regs[i].pnum == (long) pnum)
		  {
		    reg = &rsa->regs[i];
		    break;
		  }

	      if (reg == NULL)
		error (_("Remote sent bad register number %s: %s\n"
			 "Packet: '%s'\n"),
		       hex_string (pnum), p, buf);

	      cached_reg_t cached_reg;
	      cached_reg.num = reg->regnum;
	      int size = register_size (event->arch, reg->regnum);
	      /* Zero-filled; a register of no bytes fills nothing.  */
	      cached_reg.data.resize (size);

	      p = p1 + 1;
	      // The decoded byte count moves P two characters per byte. With a 4-byte register, 8
	      // digits bring P to the ';'. With 10 digits P stops after the eighth, on a digit, and
	      // the check below raises an error. If fewer bytes are decoded, the rest of the value
	      // stays zero and a warning is given.
	      fieldsize = hex2bin (p, cached_reg.data.data (), size);
	      p += 2 * fieldsize;
	      if (fieldsize < size)
		warning (_("Remote reply is too short: %s"), buf);

	      event->regcache.push_back (std::move (cached_reg));
	    }

	  if (*p != ';')
	    error (_("Remote register badly formatted: %s\nhere: %s"),
		   buf, p);
	  ++p;
	}

      // An event named by a field wins over the signal digits: "T05fork:p2.2;" stays a fork.
      // Without such a field, control falls into the 'S' case, which reads the digits at the same
      // place in both kinds of reply.
      if (event->ws.kind () != TARGET_WAITKIND_IGNORE)
	break;

      [[fallthrough]];
    case 'S':
      {
	// The digits are hex, high one first: "05" gives 5 and "13" gives 1 * 16 + 3 = 19.
	int sig = (fromhex (buf[1]) << 4) + fromhex (buf[2]);

	event->ws.set_stopped (remote_signal (sig));
      }
      break;
    case 'w':
      {
	// A thread exit such as "w0;p1.2" must name its thread: the exit code is followed by ';' and
	// the thread id, and a reply without the ';' is refused.
	ULONGEST value;

	p = unpack_varlen_hex (buf + 1, &value);
	event->ws.set_thread_exited (value);
	if (*p != ';')
	  error (_("stop reply packet badly formatted: %s"), buf);
	event->ptid = read_ptid (++p, NULL);
	break;
      }
    case 'W':
    case 'X':
      {
	ULONGEST value;

	// The same number is an exit code after 'W' and a signal after 'X'; only the signal goes
	// through the range check of remote_signal.
	p = unpack_varlen_hex (buf + 1, &value);

	if (buf[0] == 'W')
	  event->ws.set_exited (value);
	else
	  event->ws.set_signalled (remote_signal (value));

	/* The process that exited, when the stub says.  */
	int pid = 0;
	// Three endings are accepted: nothing, a lone ';', and ";process:" with a hex pid.
	// "W00;process:2a" is exit code 0 of process 42, while "W00" keeps PID at 0.
	if (*p == '\0')
	  ;
	else if (*p == ';')
	  {
	    p++;

	    if (*p == '\0')
	      ;
	    else if (startswith (p, "process:"))
	      {
		ULONGEST upid;

		// sizeof counts the NUL of the literal, so 9 - 1 = 8 characters are skipped.
		p += sizeof ("process:") - 1;
		unpack_varlen_hex (p, &upid);
		pid = upid;
	      }
	    else
	      error (_("unknown stop reply packet: %s"), buf);
	  }
	else
	  error (_("unknown stop reply packet: %s"), buf);
	// An exit concerns a whole process, so the ptid carries a pid and no thread.
	event->ptid = ptid_t (pid);
      }
      break;
    case 'N':
      event->ws.set_no_resumed ();
      // No thread is concerned. A ptid other than null keeps process_stop_reply from guessing one.
      event->ptid = minus_one_ptid;
      break;
    }
}

// Picks the thread, or for an exit the process, that a reply without an id must be about: the
// first one that the stub has been told to run. With several candidates the choice is a guess, and
// the user is warned. At least one thread must be resumed, or the assertion fails.
ptid_t
remote_target::select_thread_for_ambiguous_stop_reply
  (const target_waitstatus &status)
{
  remote_debug_printf ("select_thread_for_ambiguous_stop_reply");

  // For an exit only the process matters. Two resumed threads of process 1 leave no doubt then,
  // but one thread each in processes 1 and 2 do; for a thread event both cases are ambiguous.
  bool process_wide_stop = (status.kind () == TARGET_WAITKIND_EXITED
			    || status.kind () == TARGET_WAITKIND_SIGNALLED);

  remote_debug_printf ("process_wide_stop = %d", process_wide_stop);

  thread_info *first_resumed_thread = nullptr;
  bool ambiguous = false;

  for (thread_info *thr : all_non_exited_threads (this))
    {
      remote_thread_info *remote_thr = get_remote_thread_info (thr);

      // A thread whose resumption is only recorded for a later vCont is skipped too, as the stub
      // has not been told to run it.
      if (remote_thr->get_resume_state () != resume_state::RESUMED)
	continue;

      if (first_resumed_thread == nullptr)
	first_resumed_thread = thr;
      else if (!process_wide_stop
	       || first_resumed_thread->ptid.pid () != thr->ptid.pid ())
	ambiguous = true;
    }

  vorn_assert (first_resumed_thread != nullptr);

  remote_debug_printf ("first resumed thread is %s",
		       pid_to_str (first_resumed_thread->ptid).c_str ());
  remote_debug_printf ("is this guess ambiguous? = %d", ambiguous);

  // Static, so the warning is given once per session and not once per connection or per stop.
  static bool warned = false;
  if (ambiguous && !warned)
    {
      if (process_wide_stop)
	warning (_("multi-inferior target stopped without "
		   "sending a process-id, using first "
		   "non-exited inferior"));
      else
	warning (_("multi-threaded target stopped without "
		   "sending a thread-id, using first "
		   "non-exited thread"));
      warned = true;
    }

  if (process_wide_stop)
    return ptid_t (first_resumed_thread->ptid.pid ());
  else
    return first_resumed_thread->ptid;
}

// Takes over a parsed reply, copies its event to STATUS and returns the ptid it is about. For an
// event of a thread it also stores the registers, core, stop reason and watch address with that
// thread and marks what has stopped. Both wait_as and wait_ns deliver their events through here.
ptid_t
remote_target::process_stop_reply (stop_reply_up stop_reply,
				   struct target_waitstatus *status)
{
  *status = stop_reply->ws;
  ptid_t ptid = stop_reply->ptid;

  if (ptid == null_ptid)
    ptid = select_thread_for_ambiguous_stop_reply (*status);
  vorn_assert (ptid != null_ptid);

  // Exits and "nothing resumed" leave no stopped thread behind, so there is no thread state to
  // update.
  if (status->kind () != TARGET_WAITKIND_EXITED
      && status->kind () != TARGET_WAITKIND_SIGNALLED
      && status->kind () != TARGET_WAITKIND_NO_RESUMED)
    {
      if (!stop_reply->regcache.empty ())
	{
	  // The architecture of the event is known to be set here, since the parser sets it before it
	  // saves the first register.
	  struct regcache *regcache
	    = get_thread_arch_regcache (this, ptid, stop_reply->arch);

	  for (cached_reg_t &reg : stop_reply->regcache)
	    regcache->raw_supply (reg.num, reg.data.data ());
	  stop_reply->regcache.clear ();
	}

      // The thread may be new to the core. It has to be announced before the lookup, because the
      // lines below store the details of the stop in its record.
      remote_notice_new_inferior (ptid, false);
      thread_info *thr = find_thread_ptid (this, ptid);
      remote_thread_info *remote_thr = get_remote_thread_info (thr);
      remote_thr->core = stop_reply->core;
      remote_thr->stop_reason = stop_reply->stop_reason;
      remote_thr->watch_data_address = stop_reply->watch_data_address;

      // In non-stop mode only the reporting thread has stopped. In all-stop mode one reply stands
      // for the stop of every thread of this target.
      if (target_is_non_stop_p ())
	remote_thr->set_not_resumed ();
      else
	for (thread_info *tp : all_non_exited_threads (this))
	  get_remote_thread_info (tp)->set_not_resumed ();
    }

  return ptid;
}

// Announces THREAD to the user as stopped. It selects the thread, and it uses up a pending status
// if there is one, so that the same event is not reported again by a later wait. Without one, the
// stop is shown as a plain stop with signal 0.
void
remote_target::print_one_stopped_thread (thread_info *thread)
{
  target_waitstatus ws;

  if (thread->has_pending_waitstatus ())
    {
      // The status is copied before it is cleared, as it is still needed below.
      ws = thread->pending_waitstatus ();
      thread->clear_pending_waitstatus ();
    }
  else
    ws.set_stopped (VORN_SIGNAL_0);

  // The thread is switched to first because the current frame, read on the next lines, is that of
  // the selected thread.
  switch_to_thread (thread);
  thread->set_stop_pc (get_frame_pc (get_current_frame ()));
  set_current_sal_from_frame (get_current_frame ());

  /* For "info program".  */
  set_last_target_status (this, thread->ptid, ws);

  if (ws.kind () == TARGET_WAITKIND_STOPPED)
    {
      enum vorn_signal sig = ws.sig ();
      if (signal_print_state (sig))
	vorn::observers::signal_received.notify (sig);
    }
  vorn::observers::normal_stop.notify (nullptr, 1);
}

// Runs when a connection finds the program already stopped: the queued replies become thread
// states, live programs are marked for setup, in all-stop mode the rest is brought to a halt, and
// finally the stopped threads are announced. The steps depend on that order, since the
// announcements use the pending statuses left by the first loop.
void
remote_target::process_initial_stop_replies (int from_tty)
{
  vorn_assert (target_is_non_stop_p ());

  /* Each queued reply is the stop of a thread that the core has not
     seen stop: hand them to the threads as pending statuses.  */
  int pending_stop_replies = stop_reply_queue_length ();
  // The length is taken once, before the loop, because each wait can remove a reply from the
  // queue. The waits are polls, so a missing event cannot block the connection.
  for (int i = 0; i < pending_stop_replies; i++)
    {
      target_waitstatus ws;
      ptid_t event_ptid = target_wait (minus_one_ptid, &ws, TARGET_WNOHANG);
      if (remote_debug)
	print_target_wait_results (minus_one_ptid, event_ptid, ws);

      switch (ws.kind ())
	{
	case TARGET_WAITKIND_IGNORE:
	case TARGET_WAITKIND_NO_RESUMED:
	case TARGET_WAITKIND_SIGNALLED:
	case TARGET_WAITKIND_EXITED:
	  remote_debug_printf ("event ignored");
	  continue;
	default:
	  break;
	}

      thread_info *evthread = find_thread_ptid (this, event_ptid);
      if (evthread == nullptr)
	continue;

      if (ws.kind () == TARGET_WAITKIND_STOPPED)
	{
	  enum vorn_signal sig = ws.sig ();
	  /* A stop at connection time is no breakpoint hit.  */
	  if (sig == VORN_SIGNAL_TRAP)
	    sig = VORN_SIGNAL_0;
	  // The signal is kept with the thread, where append_pending_thread_resumptions finds it and
	  // passes it on when the program is resumed.
	  evthread->set_stop_signal (sig);
	  ws.set_stopped (sig);
	}

      // A plain stop with signal 0 has nothing left to report, so it gets no pending status. After
      // the change above that includes a trap, while a thread stopped by another signal or a fork
      // keeps its event.
      if (ws.kind () != TARGET_WAITKIND_STOPPED
	  || ws.sig () != VORN_SIGNAL_0)
	evthread->set_pending_waitstatus (ws);

      // The stop is recorded both in the state of the core and in the resume state of this target;
      // the two must agree, as resume asserts that the thread is not resumed.
      set_executing (this, event_ptid, false);
      set_running (this, event_ptid, false);
      get_remote_thread_info (evthread)->set_not_resumed ();
    }

  for (auto &up : inferior_list)
    {
      // The list holds the programs of other targets and empty entries with pid 0 as well; neither
      // concerns this connection.
      inferior *inf = up.get ();
      if (inf->process_target () != this || inf->pid == 0)
	continue;

      inf->needs_setup = true;
      if (non_stop)
	{
	  thread_info *thread = any_live_thread_of_inferior (inf);
	  if (thread != nullptr)
	    notice_new_inferior (thread, thread->state == THREAD_RUNNING,
				 from_tty);
	}
    }

  /* The user sees all-stop over a stub that lets threads run on their
     own: whatever still runs is stopped, and the programs that were
     stopped whole are set up here, as no stop of theirs will come.  */
  if (!non_stop)
    {
      {
	/* The poll of stop_all_threads sees only asynchronous targets.  */
	vorn_assert (!this->is_async_p ());
	// The guard is set up before asynchronous mode is switched on, so the mode is switched off
	// again even when stopping the threads raises an error.
	SCOPE_EXIT { target_async (false); };
	target_async (true);
	stop_all_threads ("remote connect in all-stop");
      }

      for (auto &up : inferior_list)
	{
	  inferior *inf = up.get ();
	  if (inf->process_target () != this || inf->pid == 0
	      || !inf->needs_setup)
	    continue;
	  thread_info *thread = any_live_thread_of_inferior (inf);
	  if (thread == nullptr)
	    continue;
	  switch_to_thread_no_regs (thread);
	  setup_inferior (0);
	}
    }

  thread_info *first = nullptr, *selected = nullptr, *lowest_stopped = nullptr;
  for (thread_info *thread : all_non_exited_threads (this))
    {
      if (first == nullptr)
	first = thread;

      // In all-stop mode each thread is shown as stopped. In non-stop mode those still running are
      // left alone and not announced.
      if (!non_stop)
	thread->set_running (false);
      else if (thread->state != THREAD_STOPPED)
	continue;

      if (selected == nullptr && thread->has_pending_waitstatus ())
	selected = thread;

      if (lowest_stopped == nullptr
	  || thread->inf->num < lowest_stopped->inf->num
	  || thread->per_inf_num < lowest_stopped->per_inf_num)
	lowest_stopped = thread;

      if (non_stop)
	print_one_stopped_thread (thread);
    }

  if (!non_stop)
    {
      // All-stop announces a single thread. One with a pending status comes first, so that a real
      // event is shown in preference to a plain stop.
      if (selected != nullptr)
	print_one_stopped_thread (selected);
      else if (lowest_stopped != nullptr)
	print_one_stopped_thread (lowest_stopped);
      else if (first != nullptr)
	print_one_stopped_thread (first);
    }
}

/* Whether PTID matches the filter FILTER_PTID.  */

static bool
stop_reply_matches (ptid_t filter_ptid, ptid_t ptid)
{
  // The catch-all filter takes any reply, even one that named no thread.
  if (filter_ptid == minus_one_ptid)
    return true;
  // A filter with only a pid takes the events of all its threads: process 42 matches thread 43 of
  // process 42.
  if (filter_ptid.is_pid () && filter_ptid.pid () != -1)
    return ptid.pid () == filter_ptid.pid ();
  return ptid == filter_ptid;
}

// Takes ownership of NEW_EVENT and adds it at the end, so events are handed out in order of
// arrival. The mark wakes the event loop, which would not notice a queue entry by itself.
void
remote_target::push_stop_reply (stop_reply_up new_event)
{
  remote_state *rs = get_remote_state ();

  rs->stop_reply_queue.push_back (std::move (new_event));

  // The event has been moved into the queue, so the message reads it from there and not from the
  // parameter.
  if (notif_debug)
    debug_printf ("notif: push 'Stop' %s to queue %d\n",
		  rs->stop_reply_queue.back ()->ptid.to_string ().c_str (),
		  int (rs->stop_reply_queue.size ()));

  if (target_is_async_p ())
    mark_async_event_handler (rs->remote_async_inferior_event_token);
}

// Removes the oldest reply that matches PTID and gives it to the caller, or returns null when none
// does. Later matches stay queued.
stop_reply_up
remote_target::remote_notif_remove_queued_reply (ptid_t ptid)
{
  remote_state *rs = get_remote_state ();
  stop_reply_up result;

  for (auto it = rs->stop_reply_queue.begin ();
       it != rs->stop_reply_queue.end (); ++it)
    if (stop_reply_matches (ptid, (*it)->ptid))
      {
	result = std::move (*it);
	rs->stop_reply_queue.erase (it);
	// Erasing invalidates the iterator, so the loop must end here.
	break;
      }

  if (notif_debug)
    debug_printf ("notif: discard queued event: 'Stop' in %s\n",
		  ptid.to_string ().c_str ());

  return result;
}

// Hands out one queued event for PTID, or null. The remaining events may belong to other threads,
// so they count for the wake-up whether or not one was found.
stop_reply_up
remote_target::queued_stop_reply (ptid_t ptid)
{
  remote_state *rs = get_remote_state ();
  stop_reply_up r = remote_notif_remove_queued_reply (ptid);

  /* One event per call: bring the event loop back for the rest.  */
  if (!rs->stop_reply_queue.empty () && target_can_async_p ())
    mark_async_event_handler (rs->remote_async_inferior_event_token);

  return r;
}

// Looks without removing. The ptid has to be equal, with no wildcard, and other events such as a
// fork do not count. remote_stop_ns uses this to avoid asking for a stop that is already queued.
bool
remote_target::peek_stop_reply (ptid_t ptid)
{
  remote_state *rs = get_remote_state ();
  for (const stop_reply_up &event : rs->stop_reply_queue)
    if (ptid == event->ptid
	&& event->ws.kind () == TARGET_WAITKIND_STOPPED)
      return true;
  return false;
}

int
remote_target::stop_reply_queue_length ()
{
  return get_remote_state ()->stop_reply_queue.size ();
}

// Forgets the events of one process. They can sit in two places, the notification still being
// handled and the queue, and both are cleaned; a leftover would later be reported for a process
// that is gone. Without a connection nothing is done.
void
remote_target::discard_pending_stop_replies (inferior *inf)
{
  remote_state *rs = get_remote_state ();

  if (rs->remote_desc == NULL)
    return;

  discard_pending_notif_event (inf);

  auto &queue = rs->stop_reply_queue;
  for (auto it = queue.begin (); it != queue.end ();)
    if ((*it)->ptid.pid () == inf->pid)
      {
	remote_debug_printf ("discarding queued stop reply: ptid: %s, "
			     "ws: %s\n",
			     (*it)->ptid.to_string ().c_str (),
			     (*it)->ws.to_string ().c_str ());
	// erase returns the element after the removed one, so the iterator advances here or in the
	// else branch, but not in both.
	it = queue.erase (it);
      }
    else
      ++it;
}

void
remote_target::discard_pending_stop_replies_in_queue ()
{
  remote_state *rs = get_remote_state ();
  auto &queue = rs->stop_reply_queue;

  for (auto it = queue.begin (); it != queue.end ();)
    if ((*it)->rs == rs)
      it = queue.erase (it);
    else
      ++it;
}

// Tells whether a wait may find something, without reading from the connection. A target that
// cannot work asynchronously gets false.
bool
remote_target::has_pending_events ()
{
  if (target_can_async_p ())
    {
      remote_state *rs = get_remote_state ();

      if (async_event_handler_marked (rs->remote_async_inferior_event_token))
	return true;

      /* Buffered input, or a sticky error, is an event too.  */
      if (rs->remote_desc->bufcnt != 0)
	return true;
    }
  return false;
}

/* Resuming.  */

char *
remote_target::append_resumption (char *p, char *endp, ptid_t ptid,
				  int step, vorn_signal siggnal)
{
  // Writes one vCont action at P and returns the new end of the text. The letter depends on STEP
  // and SIGGNAL: "S" or "C" with two hex digits when there is a signal, "r" for a range step, else
  // "s" or "c". The signal is tested first because "r" has no place for one. After the letter
  // comes the thread, if any.
  remote_state *rs = get_remote_state ();

  if (step && siggnal != VORN_SIGNAL_0)
    p += xsnprintf (p, endp - p, ";S%02x", siggnal);
  else if (step
	   && use_range_stepping
	   && rs->supports_vCont.r
	   && !(packet_support (PACKET_multiprocess_feature) == PACKET_ENABLE
		&& ptid.is_pid ()))
    {
      thread_info *tp;

      // A step for all threads comes from a stub that never named its thread. Its only known
      // thread has the magic ptid, and the step range is stored there.
      if (ptid == minus_one_ptid)
	tp = find_thread_ptid (this, magic_null_ptid);
      else
	tp = find_thread_ptid (this, ptid);
      vorn_assert (tp != NULL);

      if (tp->control.may_range_step)
	{
	  int addr_size = vornarch_addr_bit (current_inferior ()->vornarch) / 8;

	  // Start and end go out in hex without leading zeros: stepping from 0x401000 to 0x401010
	  // gives ";r401000,401010".
	  p += xsnprintf (p, endp - p, ";r%s,%s",
			  phex_nz (tp->control.step_range_start, addr_size),
			  phex_nz (tp->control.step_range_end, addr_size));
	}
      else
	p += xsnprintf (p, endp - p, ";s");
    }
  else if (step)
    p += xsnprintf (p, endp - p, ";s");
  else if (siggnal != VORN_SIGNAL_0)
    p += xsnprintf (p, endp - p, ";C%02x", siggnal);
  else
    p += xsnprintf (p, endp - p, ";c");

  // Process 42 becomes ":p2a.-1" and a single thread gets its own id. For all threads nothing is
  // added, as an action without an id applies to every thread that no earlier action matched.
  if (packet_support (PACKET_multiprocess_feature) == PACKET_ENABLE
      && ptid.is_pid ())
    {
      ptid_t nptid;

      /* All threads of a process.  */
      nptid = ptid_t (ptid.pid (), -1);

      p += xsnprintf (p, endp - p, ":");
      p = write_ptid (p, endp, nptid);
    }
  else if (ptid != minus_one_ptid)
    {
      p += xsnprintf (p, endp - p, ":");
      p = write_ptid (p, endp, ptid);
    }

  return p;
}

// Adds a continue with signal for each other thread in PTID that still has a signal to receive.
// The current thread is left out because the caller writes its action itself.
char *
remote_target::append_pending_thread_resumptions (char *p, char *endp,
						  ptid_t ptid)
{
  for (thread_info *thread : all_non_exited_threads (this, ptid))
    if (inferior_ptid != thread->ptid
	&& thread->stop_signal () != VORN_SIGNAL_0)
      {
	p = append_resumption (p, endp, thread->ptid,
			       0, thread->stop_signal ());
	// The signal is now part of the packet; clearing it keeps it from being delivered again at the
	// next resume.
	thread->set_stop_signal (VORN_SIGNAL_0);
	remote_thread_info *remote_thr = get_remote_thread_info (thread);
	remote_thr->stop_reason = TARGET_STOPPED_BY_NO_REASON;
	remote_thr->watch_data_address = 0;
      }

  return p;
}

// Resumes with the older packets, where the thread is chosen by a separate packet and the action
// then applies to it. Only one signal can be passed, for the chosen thread.
void
remote_target::remote_resume_with_hc (ptid_t ptid, int step,
				      vorn_signal siggnal)
{
  remote_state *rs = get_remote_state ();

  // Kept for wait_as: if the stub answers a signal with an empty reply, the same step or continue
  // is sent again without it.
  rs->last_sent_signal = siggnal;
  rs->last_sent_step = step;

  if (ptid == minus_one_ptid)
    set_continue_thread (any_thread_ptid);
  else
    set_continue_thread (ptid);

  // All threads are covered, not just those in PTID, so that no old stop reason is left when the
  // next stop is looked at.
  for (thread_info *thread : all_non_exited_threads (this))
    {
      remote_thread_info *remote_thr = get_remote_thread_info (thread);
      remote_thr->stop_reason = TARGET_STOPPED_BY_NO_REASON;
      remote_thr->watch_data_address = 0;
    }

  std::string packet;
  if (::execution_direction == EXEC_REVERSE)
    {
      if (siggnal != VORN_SIGNAL_0 && info_verbose)
	warning (_(" - Can't pass signal %d to target in reverse: ignored."),
		 siggnal);

      // Only a packet known to be unsupported is refused. One whose support is still unknown is
      // tried.
      if (step && packet_support (PACKET_bs) == PACKET_DISABLE)
	error (_("Remote reverse-step not supported."));
      if (!step && packet_support (PACKET_bc) == PACKET_DISABLE)
	error (_("Remote reverse-continue not supported."));

      packet = step ? "bs" : "bc";
    }
  else if (siggnal != VORN_SIGNAL_0)
    packet = string_printf ("%c%02x", step ? 'S' : 'C', siggnal);
  else
    packet = step ? "s" : "c";

  // No reply is read here. The answer is the next stop, which the wait picks up. A step with
  // signal 5 goes out as "S05".
  putpkt (packet.c_str ());
}

// Tries to resume with one vCont packet. It returns 0 before anything is sent if that is not
// possible, and the caller then uses the classic packets; 1 means that the packet is on its way.
int
remote_target::remote_resume_with_vcont (ptid_t scope_ptid, int step,
					 vorn_signal siggnal)
{
  if (::execution_direction == EXEC_REVERSE)
    return 0;

  if (packet_support (PACKET_vCont) == PACKET_SUPPORT_UNKNOWN)
    remote_vcont_probe ();

  if (packet_support (PACKET_vCont) == PACKET_DISABLE)
    return 0;

  remote_state *rs = get_remote_state ();
  char *p = rs->buf.data ();
  char *endp = p + get_remote_packet_size ();

  p += xsnprintf (p, endp - p, "vCont");

  if (scope_ptid == magic_null_ptid)
    {
      /* The stub never said which thread it runs.  */
      append_resumption (p, endp, minus_one_ptid, step, siggnal);
    }
  else if (scope_ptid == minus_one_ptid || scope_ptid.is_pid ())
    {
      // The current thread needs its own action only when it steps or takes a signal, otherwise
      // the final wildcard covers it. Stepping thread 2 of process 1 with that process as scope
      // gives "vCont;s:p1.2;c:p1.-1".
      if (step || siggnal != VORN_SIGNAL_0)
	p = append_resumption (p, endp, inferior_ptid, step, siggnal);

      p = append_pending_thread_resumptions (p, endp, scope_ptid);

      /* The specific actions come before the wildcard.  */
      append_resumption (p, endp, scope_ptid, 0, VORN_SIGNAL_0);
    }
  else
    append_resumption (p, endp, scope_ptid, step, siggnal);

  vorn_assert ((long) strlen (rs->buf.data ()) < get_remote_packet_size ());
  // Nothing is read back: in all-stop mode the reply to this packet is the stop itself.
  putpkt (rs->buf);
  return 1;
}

bool
remote_target_is_non_stop_p (remote_target *remote)
{
  return target_is_non_stop_p ();
}

bool
remote_target::supports_non_stop ()
{
  return true;
}

// In non-stop mode this only records what the current thread shall do, and nothing runs until
// commit_resumed. Otherwise the packet is sent at once, with vCont if possible, and the threads in
// SCOPE_PTID are marked as resumed.
void
remote_target::resume (ptid_t scope_ptid, int step, enum vorn_signal siggnal)
{
  remote_state *rs = get_remote_state ();

  /* In non-stop mode the core may resume many threads in a row; they go
     to the stub together in commit_resumed.  */
  if (target_is_non_stop_p () && ::execution_direction != EXEC_REVERSE)
    {
      remote_thread_info *remote_thr
	= get_remote_thread_info (inferior_thread ());

      // A second resume before the commit would overwrite the recorded step and signal, so the
      // thread must be stopped. The scope must be that one thread, because only its record is
      // filled in.
      vorn_assert (remote_thr->get_resume_state ()
		   == resume_state::NOT_RESUMED);
      vorn_assert (scope_ptid == inferior_ptid);
      remote_thr->set_resumed_pending_vcont (step, siggnal);
      return;
    }

  /* A stub that sent a stop notification in all-stop mode broke the
     protocol: its event is dropped, not taken for a stop, and it cannot
     stop the session.  */
  if (!target_is_non_stop_p () && rs->notif_state != nullptr)
    {
      remote_notif_state *state = rs->notif_state.get ();
      if (!state->notif_queue.empty ())
	{
	  warning (_("Ignoring a stop notification sent in all-stop mode."));
	  state->notif_queue.clear ();
	  state->pending_event[notif_client_stop.id].reset ();
	}
      remote_notif_process (state, &notif_client_stop);
    }

  rs->last_resume_exec_dir = ::execution_direction;

  if (!remote_resume_with_vcont (scope_ptid, step, siggnal))
    remote_resume_with_hc (scope_ptid, step, siggnal);

  for (thread_info *tp : all_non_exited_threads (this, scope_ptid))
    get_remote_thread_info (tp)->set_resumed ();

  // wait_as reads from the stub only while this is set. It is set after sending, so a failure to
  // send does not leave a wait for a reply that cannot come.
  if (!target_is_non_stop_p ())
    rs->waiting_for_stop_reply = true;
}

/* A "vCont" packet of many actions, sent in as many packets as it takes,
   each answered with "OK".  */

class vcont_builder
{
public:
  // The text is built directly in the packet buffer of the connection. No other packet may be sent
  // or read between the first push_action and the flush, as it would overwrite the actions
  // collected so far.
  explicit vcont_builder (remote_target *remote)
    : m_remote (remote)
  {
    restart ();
  }

  void flush ();
  void push_action (ptid_t ptid, bool step, vorn_signal siggnal);

private:
  void restart ();

  remote_target *m_remote;

  /* Just after "vCont" in the packet buffer.  */
  char *m_first_action;

  /* The end of the text so far.  */
  char *m_p;

  /* The end of the usable buffer.  */
  char *m_endp;
};

// Begins an empty packet. The pointers are taken anew each time because flush reads the reply into
// the same buffer.
void
vcont_builder::restart ()
{
  remote_state *rs = m_remote->get_remote_state ();

  m_p = rs->buf.data ();
  m_endp = m_p + m_remote->get_remote_packet_size ();
  m_p += xsnprintf (m_p, m_endp - m_p, "vCont");
  m_first_action = m_p;
}

// Sends the collected actions and insists on "OK". With no action it does nothing, so a bare
// "vCont" is not sent. Afterwards the buffer holds the reply, and restart is needed before another
// action is added.
void
vcont_builder::flush ()
{
  if (m_p == m_first_action)
    return;

  remote_state *rs = m_remote->get_remote_state ();
  m_remote->putpkt (rs->buf);
  m_remote->getpkt (&rs->buf, 0);
  if (strcmp (rs->buf.data (), "OK") != 0)
    error (_("Unexpected vCont reply in non-stop mode: %s"), rs->buf.data ());
}

/* Room for one action and its NUL.  */
#define MAX_ACTION_SIZE 200

// Adds one action, first sending what has been collected if there is no room left. Splitting keeps
// the order of the actions, so the callers need not know about it.
void
vcont_builder::push_action (ptid_t ptid, bool step, vorn_signal siggnal)
{
  // The action is written aside first, since its length has to be known before deciding where it
  // goes. An action of 12 characters with 10 left in the packet must start a new one, not be cut.
  char buf[MAX_ACTION_SIZE + 1];

  char *endp = m_remote->append_resumption (buf, buf + sizeof (buf),
					    ptid, step, siggnal);
  long rsize = endp - buf;

  if (rsize > m_endp - m_p)
    {
      flush ();
      restart ();
      // An action that does not fit even into an empty packet could never be sent.
      vorn_assert (rsize <= m_endp - m_p);
    }

  memcpy (m_p, buf, rsize);
  m_p += rsize;
  *m_p = '\0';
}

/* The fork or vfork status TP still has to report, or null.  */

static const target_waitstatus *
thread_pending_fork_status (thread_info *tp)
{
  // The event may not have been reported yet, or it may have been reported and still wait to be
  // followed; a pending wait status is looked at first.
  const target_waitstatus &ws = (tp->has_pending_waitstatus ()
				 ? tp->pending_waitstatus ()
				 : tp->pending_follow);

  if (ws.kind () == TARGET_WAITKIND_FORKED
      || ws.kind () == TARGET_WAITKIND_VFORKED)
    return &ws;
  return nullptr;
}

// Clears the wildcard permissions that unreported events rule out. It only ever sets flags to
// false, so the caller has to set them to true beforehand.
void
remote_target::check_pending_events_prevent_wildcard_vcont
  (bool *may_global_wildcard)
{
  // The stub may hold further stops behind the one it announced. They are fetched into the queue
  // first, or the loop below would miss them.
  remote_notif_get_pending_events (&notif_client_stop);

  /* A wildcard would resume a thread whose event the core has not seen
     yet.  */
  for (const stop_reply_up &event : get_remote_state ()->stop_reply_queue)
    {
      if (event->ws.kind () == TARGET_WAITKIND_NO_RESUMED
	  || event->ws.kind () == TARGET_WAITKIND_NO_HISTORY)
	continue;

      *may_global_wildcard = false;
      // An event without a thread cannot be tied to a process, so it blocks only the global
      // wildcard.
      if (event->ptid != null_ptid)
	{
	  inferior *inf = find_inferior_ptid (this, event->ptid);
	  if (inf != nullptr)
	    get_remote_inferior (inf)->may_wildcard_vcont = false;
	}
    }
}

// Sends the resumptions that resume recorded in non-stop mode. A first pass finds out which
// wildcards are allowed, a second sends the actions that threads need for themselves, and
// wildcards then cover the plain continues. A wildcard must not reach a thread that has to stay
// stopped, which is what the permission flags guard.
void
remote_target::commit_resumed ()
{
  // The same condition under which resume records instead of sending; in the other cases there is
  // nothing to commit.
  if (!target_is_non_stop_p () || ::execution_direction == EXEC_REVERSE)
    return;

  bool any_pending_vcont_resume = false;
  bool may_global_wildcard_vcont = true;

  // The flags are left over from the previous commit, so each process starts out allowed and is
  // ruled out below where needed.
  for (auto &up : inferior_list)
    {
      inferior *inf = up.get ();
      if (inf->process_target () == this && inf->pid != 0)
	get_remote_inferior (inf)->may_wildcard_vcont = true;
    }

  check_pending_events_prevent_wildcard_vcont (&may_global_wildcard_vcont);

  for (thread_info *tp : all_non_exited_threads (this))
    {
      remote_thread_info *priv = get_remote_thread_info (tp);

      if (priv->get_resume_state () == resume_state::NOT_RESUMED)
	{
	  /* A stopped thread must stay stopped.  */
	  get_remote_inferior (tp->inf)->may_wildcard_vcont = false;
	  may_global_wildcard_vcont = false;
	}
      if (priv->get_resume_state () == resume_state::RESUMED_PENDING_VCONT)
	any_pending_vcont_resume = true;

      /* The fork child is not known yet and would be resumed by a
	 global wildcard.  */
      if (thread_pending_fork_status (tp) != nullptr)
	may_global_wildcard_vcont = false;
    }

  // With no recorded resumption, a wildcard would have nothing to resume, so no packet is built.
  if (!any_pending_vcont_resume)
    return;

  vcont_builder builder (this);

  /* Threads first, then processes, then the global wildcard: the stub
     applies the leftmost action that matches.  */
  for (thread_info *tp : all_non_exited_threads (this))
    {
      remote_thread_info *remote_thr = get_remote_thread_info (tp);

      if (remote_thr->get_resume_state ()
	  != resume_state::RESUMED_PENDING_VCONT)
	continue;

      vorn_assert (!thread_is_in_step_over_chain (tp));
      // A thread with an unreported stop must not be set running, or the core would later see the
      // stop of a thread that is in fact moving.
      for (const stop_reply_up &stop_reply
	     : get_remote_state ()->stop_reply_queue)
	vorn_assert (stop_reply->ptid != tp->ptid);

      const remote_thread_info::resumed_pending_vcont_info &info
	= remote_thr->get_resumed_pending_vcont_info ();

      // A plain continue is left to the wildcard if its process may use one. If 1.1 steps, 1.2
      // continues and nothing stands in the way, the packet is "vCont;s:p1.1;c".
      if (info.step || info.sig != VORN_SIGNAL_0
	  || !get_remote_inferior (tp->inf)->may_wildcard_vcont)
	builder.push_action (tp->ptid, info.step, info.sig);

      // This also holds for a thread whose wildcard is only added below. It comes after the push
      // because INFO refers to the record kept for the pending state.
      remote_thr->set_resumed ();
    }

  bool any_process_wildcard = false;
  for (auto &up : inferior_list)
    {
      inferior *inf = up.get ();
      if (inf->process_target () == this && inf->pid != 0
	  && get_remote_inferior (inf)->may_wildcard_vcont)
	{
	  any_process_wildcard = true;
	  break;
	}
    }

  if (any_process_wildcard)
    {
      // One global action is enough if nothing forbids it. If process 2 has a stopped thread and
      // process 1 has none, only ";c:p1.-1" is added, and the threads of process 2 that shall run
      // already have their own actions.
      if (may_global_wildcard_vcont)
	builder.push_action (minus_one_ptid, false, VORN_SIGNAL_0);
      else
	for (auto &up : inferior_list)
	  {
	    inferior *inf = up.get ();
	    if (inf->process_target () == this && inf->pid != 0
		&& get_remote_inferior (inf)->may_wildcard_vcont)
	      builder.push_action (ptid_t (inf->pid), false, VORN_SIGNAL_0);
	  }
    }

  builder.flush ();
}

bool
remote_target::vcont_r_supported ()
{
  // The list of supported actions is known only after the probe, so it has to come before the test
  // for 'r'.
  if (packet_support (PACKET_vCont) == PACKET_SUPPORT_UNKNOWN)
    remote_vcont_probe ();

  return (packet_support (PACKET_vCont) == PACKET_ENABLE
	  && get_remote_state ()->supports_vCont.r);
}

/* Waiting.  */

ptid_t
remote_target::wait_as (ptid_t ptid, target_waitstatus *status,
			target_wait_flags options)
{
  // Waits in all-stop mode. Queued events are taken first, then packets are read until one gives
  // an event; console output and file requests are served on the way. The result is minus_one_ptid
  // when a poll finds nothing or when no reply is due.
  remote_state *rs = get_remote_state ();
  ptid_t event_ptid = null_ptid;
  char *buf;
  stop_reply_up stop_reply;

 again:

  status->set_ignore ();

  stop_reply = queued_stop_reply (ptid);
  if (stop_reply != NULL)
    {
      // In all-stop mode one resume gives one stop, so a queued event and an outstanding reply
      // exclude each other.
      vorn_assert (!rs->waiting_for_stop_reply);
      event_ptid = process_stop_reply (std::move (stop_reply), status);
    }
  else
    {
      bool forever = ((options & TARGET_WNOHANG) == 0
		      && rs->wait_forever_enabled_p);

      // With no resume outstanding the stub will not send anything, and reading could block for
      // good.
      if (!rs->waiting_for_stop_reply)
	{
	  status->set_no_resumed ();
	  return minus_one_ptid;
	}

      int is_notif;
      int ret = getpkt_or_notif_sane (&rs->buf, forever, &is_notif);

      /* A notification, or nothing for a poll.  */
      if (ret != -1 && is_notif)
	return minus_one_ptid;

      if (ret == -1 && (options & TARGET_WNOHANG) != 0)
	return minus_one_ptid;

      buf = rs->buf.data ();

      /* Anything but console output and File-I/O answers the
	 interrupt.  */
      if (buf[0] != 'F' && buf[0] != 'O')
	rs->ctrlc_pending_p = false;

      switch (buf[0])
	{
	case 'E':
	  // The failure is reported as a stop with signal 0, which gives control back to the user. It
	  // names no thread, so one is picked at the end.
	  rs->waiting_for_stop_reply = false;
	  warning (_("Remote failure reply: %s"), buf);
	  status->set_stopped (VORN_SIGNAL_0);
	  break;
	case 'F':
	  // The file request exchanges packets of its own, so the flag is off meanwhile. It is set
	  // again after it because the program is still running and its stop is still to come.
	  rs->waiting_for_stop_reply = false;
	  remote_fileio_request (this, buf, rs->ctrlc_pending_p);
	  rs->ctrlc_pending_p = false;
	  rs->waiting_for_stop_reply = true;
	  break;
	case 'N':
	case 'T':
	case 'S':
	case 'X':
	case 'W':
	  {
	    // Cleared before parsing, so that a reply that raises an error does not leave the target
	    // waiting for another one.
	    rs->waiting_for_stop_reply = false;
	    stop_reply_up event (new struct stop_reply ());
	    remote_parse_stop_reply (buf, event.get ());
	    event_ptid = process_stop_reply (std::move (event), status);
	    break;
	  }
	case 'O':
	  remote_console_output (buf + 1);
	  break;
	case '\0':
	  if (rs->last_sent_signal != VORN_SIGNAL_0)
	    {
	      /* The stub takes no signals: resume without.  */
	      target_terminal::ours_for_output ();
	      vorn_printf (_("Can't send signals to this remote system.  "
			     "%s not sent.\n"),
			   vorn_signal_to_name (rs->last_sent_signal));
	      // Clearing the signal limits this to one retry: a second empty reply goes on to the
	      // warning below.
	      rs->last_sent_signal = VORN_SIGNAL_0;
	      target_terminal::inferior ();

	      // The status is still ignore, so a blocking wait goes round again for the reply to this
	      // packet.
	      putpkt (rs->last_sent_step ? "s" : "c");
	      break;
	    }
	  [[fallthrough]];
	default:
	  warning (_("Invalid remote reply: %s"), buf);
	  break;
	}
    }

  if (status->kind () == TARGET_WAITKIND_NO_RESUMED)
    return minus_one_ptid;
  else if (status->kind () == TARGET_WAITKIND_IGNORE)
    {
      // The packet was served but brought no event. A poll returns so that the event loop can go
      // on, while a blocking wait reads the next packet.
      if ((options & TARGET_WNOHANG) != 0)
	return minus_one_ptid;
      goto again;
    }
  else if (status->kind () != TARGET_WAITKIND_EXITED
	   && status->kind () != TARGET_WAITKIND_SIGNALLED)
    {
      // The stub has made the reporting thread its current one, so it is recorded as the general
      // thread.
      if (event_ptid != null_ptid)
	record_currthread (rs, event_ptid);
      else
	{
	  event_ptid = null_ptid;
	  for (thread_info *tp : all_non_exited_threads (this))
	    if (tp->resumed ())
	      {
		event_ptid = tp->ptid;
		break;
	      }
	}
    }
  else
    rs->general_thread = minus_one_ptid;

  return event_ptid;
}

ptid_t
remote_target::wait_ns (ptid_t ptid, target_waitstatus *status,
			target_wait_flags options)
{
  // Waits in non-stop mode. Each round reads at most one packet, moves announced stops into the
  // queue and then tries to take a matching event from it.
  remote_state *rs = get_remote_state ();
  int forever = 0;

  /* The first read takes only what has arrived; the events come as
     notifications, the other packets only warn.  */
  for (;;)
    {
      int is_notif = 0;
      int ret = getpkt_or_notif_sane (&rs->buf, forever, &is_notif);

      if (ret != -1 && !is_notif)
	switch (rs->buf[0])
	  {
	  case 'E':
	    warning (_("Remote failure reply: %s"), rs->buf.data ());
	    break;
	  case 'O':
	    remote_console_output (rs->buf.data () + 1);
	    break;
	  default:
	    warning (_("Invalid remote reply: %s"), rs->buf.data ());
	    break;
	  }

      // A notification announces only the first stop; the others have to be asked for, and this
      // puts them all in the queue.
      if (rs->notif_state != nullptr
	  && rs->notif_state->pending_event[notif_client_stop.id] != nullptr)
	remote_notif_get_pending_events (&notif_client_stop);

      // The queue is checked even when nothing was read, since it may hold events for other
      // filters from earlier rounds or the stops that remote_stop_ns creates itself.
      stop_reply_up stop_reply = queued_stop_reply (ptid);
      if (stop_reply != nullptr)
	return process_stop_reply (std::move (stop_reply), status);

      if ((options & TARGET_WNOHANG) != 0)
	{
	  status->set_ignore ();
	  return minus_one_ptid;
	}
      // Everything that had already arrived has been looked at, so from here on the read may
      // block.
      forever = 1;
    }
}

void
remote_target::record_currthread (remote_state *rs, ptid_t currthread)
{
  rs->general_thread = currthread;
}

// Clears the wake-up mark, waits in the way of the current mode and marks again if events remain.
// Each call returns one event, so without the second mark the rest would lie in the queue until
// something else woke the loop.
ptid_t
remote_target::wait (ptid_t ptid, struct target_waitstatus *status,
		     target_wait_flags options)
{
  remote_state *rs = get_remote_state ();

  remote_debug_printf ("wait");

  // Cleared before waiting and not after, so that a mark set while the wait runs is kept.
  if (target_is_async_p ())
    clear_async_event_handler (rs->remote_async_inferior_event_token);
  else
    vorn_assert (!async_event_handler_marked
		   (rs->remote_async_inferior_event_token));

  ptid_t event_ptid = (target_is_non_stop_p ()
			? wait_ns (ptid, status, options)
			: wait_as (ptid, status, options));

  if (target_is_async_p ()
      && (!rs->stop_reply_queue.empty ()
	  || (rs->notif_state != nullptr
	      && rs->notif_state->pending_event[notif_client_stop.id]
		 != nullptr)))
    mark_async_event_handler (rs->remote_async_inferior_event_token);

  return event_ptid;
}

void
remote_target::remote_interrupt_as ()
{
  remote_state *rs = get_remote_state ();

  // Set even when no interrupt is sent below. pass_ctrlc reads it at the next Ctrl-C and then asks
  // the user instead of sending another interrupt.
  rs->ctrlc_pending_p = true;

  /* A stop is already on its way.  */
  if (!rs->stop_reply_queue.empty ())
    return;

  send_interrupt_sequence ();
}

// Stops the threads in PTID with vCont;t. Threads whose resumption is only recorded need care
// first, because the stub takes them for stopped and would not report a stop for them. The stops
// arrive later as events; the reply here only confirms the request.
void
remote_target::remote_stop_ns (ptid_t ptid)
{
  remote_state *rs = get_remote_state ();

  /* A recorded resumption with a signal must reach the stub, or the
     signal would be lost; one without becomes a stop of its own.  */
  bool needs_commit = false;
  for (thread_info *tp : all_non_exited_threads (this, ptid))
    {
      remote_thread_info *remote_thr = get_remote_thread_info (tp);
      if (remote_thr->get_resume_state ()
	  == resume_state::RESUMED_PENDING_VCONT
	  && remote_thr->get_resumed_pending_vcont_info ().sig
	     != VORN_SIGNAL_0)
	{
	  needs_commit = true;
	  break;
	}
    }

  // This sends all recorded resumptions of the target, not just those in PTID. The threads then
  // really run, and the request below can stop them.
  if (needs_commit)
    commit_resumed ();
  else
    for (thread_info *tp : all_non_exited_threads (this, ptid))
      {
	remote_thread_info *remote_thr = get_remote_thread_info (tp);

	if (remote_thr->get_resume_state ()
	    != resume_state::RESUMED_PENDING_VCONT)
	  continue;

	const remote_thread_info::resumed_pending_vcont_info &info
	  = remote_thr->get_resumed_pending_vcont_info ();
	vorn_assert (info.sig == VORN_SIGNAL_0);

	remote_debug_printf ("Enqueueing phony stop reply for thread pending "
			     "vCont-resume (%d, %ld, %s)", tp->ptid.pid (),
			     tp->ptid.lwp (),
			     pulongest (tp->ptid.tid ()));

	// The thread never ran, so its stop is made up here and queued like a real one: signal 0 and
	// no special reason.
	stop_reply_up sr (new struct stop_reply ());
	sr->ptid = tp->ptid;
	sr->rs = rs;
	sr->ws.set_stopped (VORN_SIGNAL_0);
	sr->arch = tp->inf->vornarch;
	sr->stop_reason = TARGET_STOPPED_BY_NO_REASON;
	sr->watch_data_address = 0;
	sr->core = 0;
	push_stop_reply (std::move (sr));

	// The thread now counts as running with its stop under way. This also drops the recorded
	// resumption, so a later commit does not set the thread running, and process_stop_reply marks
	// it as stopped in the usual way.
	remote_thr->set_resumed ();
      }

  if (packet_support (PACKET_vCont) == PACKET_SUPPORT_UNKNOWN
      || !rs->supports_vCont_probed)
    remote_vcont_probe ();

  if (!rs->supports_vCont.t)
    error (_("Remote server does not support stopping threads"));

  char *p = rs->buf.data ();
  char *endp = p + get_remote_packet_size ();

  // The three forms are "vCont;t" for all threads, "vCont;t:p1.-1" for process 1 and
  // "vCont;t:p1.2" for one thread. Without the multiprocess extension a process cannot be named,
  // so the first form is used for it as well.
  if (ptid == minus_one_ptid
      || (packet_support (PACKET_multiprocess_feature) != PACKET_ENABLE
	  && ptid.is_pid ()))
    p += xsnprintf (p, endp - p, "vCont;t");
  else
    {
      p += xsnprintf (p, endp - p, "vCont;t:");

      // For a single thread the search of the queue also finds a stop made up above, and then no
      // request is sent.
      ptid_t nptid;
      if (ptid.is_pid ())
	nptid = ptid_t (ptid.pid (), -1);
      else
	{
	  /* Its stop is already on the way.  */
	  if (peek_stop_reply (ptid))
	    return;
	  nptid = ptid;
	}
      p = write_ptid (p, endp, nptid);
    }

  putpkt (rs->buf);
  getpkt (&rs->buf, 0);
  if (strcmp (rs->buf.data (), "OK") != 0)
    error (_("Stopping %s failed: %s"), target_pid_to_str (ptid).c_str (),
	   rs->buf.data ());
}

// Asks the stub to interrupt the program as a Ctrl-C would. The reply only says whether the
// request was taken; the stop follows as an event of its own. The two error cases need no break,
// as error does not return.
void
remote_target::remote_interrupt_ns ()
{
  remote_state *rs = get_remote_state ();

  putpkt ("vCtrlC");
  getpkt (&rs->buf, 0);

  switch (packet_ok (rs->buf.data (),
		     &remote_protocol_packets[PACKET_vCtrlC]))
    {
    case PACKET_OK:
      break;
    case PACKET_UNKNOWN:
      error (_("No support for interrupting the remote target."));
    case PACKET_ERROR:
      error (_("Interrupting target failed: %s"), rs->buf.data ());
    }
}

// In all-stop mode PTID plays no part: an interrupt stops the whole program.
void
remote_target::stop (ptid_t ptid)
{
  remote_debug_printf ("stop");

  if (target_is_non_stop_p ())
    remote_stop_ns (ptid);
  else
    remote_interrupt_as ();
}

// Differs from stop only in non-stop mode, where it sends a Ctrl-C request instead of asking for
// given threads to stop.
void
remote_target::interrupt ()
{
  remote_debug_printf ("interrupt");

  if (target_is_non_stop_p ())
    remote_interrupt_ns ();
  else
    remote_interrupt_as ();
}

void
remote_target::pass_ctrlc ()
{
  remote_state *rs = get_remote_state ();

  scoped_debug_enter_exit (remote_debug, "remote");

  // During startup there may be no running program to interrupt, so the connection attempt itself
  // is given up. Later, a first Ctrl-C is sent on, and a second one that comes before the first is
  // answered asks the user what to do.
  if (rs->starting_up)
    quit ();
  else if (rs->ctrlc_pending_p)
    interrupt_query ();
  else
    target_interrupt ();
}
