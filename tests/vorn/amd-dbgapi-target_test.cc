// The GPU target's wait over the device library's stand-in and a real
// host process: the host's stops and exit come before the waves' stops
// that the library already queued, the waves' stops keep the library's
// order across agents, an exit drops the queued stops of its process,
// and a wait that finds nothing answers as the loaded runtime requires.
//
// The program runs to dispatched () with the host thread alone, so that
// its waves are created halted; the test then resumes and waits on the
// target stack itself, where run control would have taken each event as
// it came.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/vorn/native_session.h"
#include "vorn/amd-dbgapi-target.h"
#include "vorn/process-stratum-target.h"
#include "vorn/target.h"
#include "vorn/thread.h"

namespace {

using inferior_harness::program_path;

bool
contains (const std::string &text, const std::string &part)
{
  return text.find (part) != std::string::npos;
}

/* What one wait answered.  */
struct wait_event
{
  ptid_t ptid;
  target_waitstatus ws;
};

class AmdDbgapiTargetWaitTest : public NativeSessionTest
{
protected:
  void TearDown () override
  {
    command_output ("set scheduler-locking replay");
    /* The threads this test resumed by hand are settled before the
       process is killed.  */
    if (current_inferior ()->pid != 0)
      {
	process_stratum_target *target = current_inferior ()->process_target ();
	set_executing (target, minus_one_ptid, false);
	set_running (target, minus_one_ptid, false);
      }
    NativeSessionTest::TearDown ();
  }

  /* Run gpu-agents to dispatched () with only the host thread going, so
     that the three waves of the two dispatches wait, halted; the host
     thread is selected.  */
  void start_to_dispatched ()
  {
    pid = start ("gpu-agents", program_path ("kern.co") + " "
		 + program_path ("kern-wave32.co"));
    ASSERT_GT (pid, 0);
    run ("break dispatched");
    run ("set scheduler-locking on");
    /* The waves' stops at their creation may be reported before the
       host's breakpoint; the host thread is the one continued each time.  */
    bool at_dispatched = false;
    for (int i = 0; i < 5 && !at_dispatched; i++)
      {
	run ("thread 1");
	continue_to_stop ();
	take_output ();
	at_dispatched = contains (run ("thread apply 1 frame"), "dispatched");
      }
    ASSERT_TRUE (at_dispatched);
    run ("thread 1");
    run ("delete");
    /* A wave's stop reported while the host was at its breakpoint can
       leave the host a SIGSTOP of its own in the kernel; the native
       target discards it once the host runs again.  One step of the host
       alone takes it now, so that later the host's first event really is
       its SIGUSR1.  */
    int before = stops ();
    run ("stepi");
    for (int i = 0; i < 2000 && stops () == before; i++)
      vorn_do_one_event (10);
    ASSERT_GT (stops (), before) << "the host's step did not end";
    run ("set scheduler-locking replay");

    update_thread_list ();
    waves.clear ();
    for (thread_info *tp : current_inferior ()->non_exited_threads ())
      if (ptid_is_gpu (tp->ptid))
	waves.push_back (tp->ptid);
      else
	host = tp;
    ASSERT_EQ (waves.size (), 3u);
    ASSERT_NE (host, nullptr);
    switch_to_thread (host);
  }

  /* Resume the host thread and every wave as one resumption, let the
     waves run to their faults, and wait until the host stopped at its
     SIGUSR1 too: every event is then ready before the first wait.  */
  void resume_all_and_settle ()
  {
    process_stratum_target *target = current_inferior ()->process_target ();
    target_resume (ptid_t (pid), 0, VORN_SIGNAL_0);
    target->commit_resumed_state = true;
    target_commit_resumed ();
    target->commit_resumed_state = false;
    ASSERT_TRUE (host_event_ready ()) << "the host did not stop";
  }

  /* Whether the host process has a stop or its exit for its tracer
     within the test's limit, looked at without taking it.  */
  bool host_event_ready ()
  {
    for (int i = 0; i < 5000; i++)
      {
	siginfo_t info = {};
	if (waitid (P_PID, pid, &info,
		    WSTOPPED | WEXITED | WNOHANG | WNOWAIT | __WALL) == 0
	    && info.si_pid == pid)
	  return true;
	usleep (1000);
      }
    return false;
  }

  wait_event wait (ptid_t ptid = minus_one_ptid)
  {
    wait_event e;
    e.ptid = target_wait (ptid, &e.ws, TARGET_WNOHANG);
    return e;
  }

  /* The agent part of a wave's target id ("QXZMU Wave A:Q:D:W ...").  */
  static std::string agent_of (ptid_t wave)
  {
    std::string id = target_pid_to_str (wave);
    size_t start = id.find ("Wave ") + 5;
    return id.substr (start, id.find (':', start) - start);
  }

  int pid = 0;
  thread_info *host = nullptr;
  std::vector<ptid_t> waves;
};

TEST_F (AmdDbgapiTargetWaitTest, HostStopFirstThenWavesInLibraryOrder)
{
  ASSERT_NO_FATAL_FAILURE (start_to_dispatched ());

  /* While the host ran alone the device created its waves halted: none
     has run to its fault.  */
  for (ptid_t ptid : waves)
    {
      thread_info *tp = find_thread_ptid (current_inferior (), ptid);
      ASSERT_NE (tp, nullptr);
      amd_dbgapi_wave_state_t state;
      amd_dbgapi_wave_stop_reasons_t reason;
      ASSERT_EQ (wave_get_info (tp, AMD_DBGAPI_WAVE_INFO_STATE, state),
		 AMD_DBGAPI_STATUS_SUCCESS);
      ASSERT_EQ (wave_get_info (tp, AMD_DBGAPI_WAVE_INFO_STOP_REASON, reason),
		 AMD_DBGAPI_STATUS_SUCCESS);
      EXPECT_EQ (state, AMD_DBGAPI_WAVE_STATE_STOP);
      EXPECT_EQ (reason, AMD_DBGAPI_WAVE_STOP_REASON_NONE);
    }
  ASSERT_NO_FATAL_FAILURE (resume_all_and_settle ());

  /* The waves' stops were queued first, yet the host's stop comes
     first: the target beneath is always asked before the device.  */
  wait_event e = wait ();
  EXPECT_EQ (e.ptid, host->ptid);
  ASSERT_EQ (e.ws.kind (), TARGET_WAITKIND_STOPPED);
  EXPECT_EQ (e.ws.sig (), VORN_SIGNAL_USR1);

  /* Then the waves, in the library's order: the two of the wave64 agent,
     then the one of the wave32 agent, each stopped by its fault.  */
  std::vector<ptid_t> reported;
  for (size_t i = 0; i < waves.size (); i++)
    {
      e = wait ();
      ASSERT_TRUE (ptid_is_gpu (e.ptid)) << "event " << i << ": "
					 << e.ws.to_string ();
      ASSERT_EQ (e.ws.kind (), TARGET_WAITKIND_STOPPED);
      EXPECT_EQ (e.ws.sig (), VORN_SIGNAL_SEGV);
      reported.push_back (e.ptid);
    }
  EXPECT_EQ (reported, waves);
  EXPECT_EQ (agent_of (reported[0]), agent_of (reported[1]));
  EXPECT_NE (agent_of (reported[1]), agent_of (reported[2]));

  /* Nothing left anywhere: with the runtime loaded the answer is
     "ignore", not "no resumed", and a wait on every process leaves the
     GPU handler unmarked while a wait on one process marks it.  */
  e = wait ();
  EXPECT_EQ (e.ptid, minus_one_ptid);
  EXPECT_EQ (e.ws.kind (), TARGET_WAITKIND_IGNORE);
  EXPECT_FALSE (target_has_pending_events ());

  e = wait (ptid_t (pid));
  EXPECT_EQ (e.ptid, minus_one_ptid);
  EXPECT_EQ (e.ws.kind (), TARGET_WAITKIND_IGNORE);
  EXPECT_TRUE (target_has_pending_events ());
}

TEST_F (AmdDbgapiTargetWaitTest, ExitDropsQueuedWaveStops)
{
  ASSERT_NO_FATAL_FAILURE (start_to_dispatched ());
  ASSERT_NO_FATAL_FAILURE (resume_all_and_settle ());

  wait_event e = wait ();
  ASSERT_EQ (e.ptid, host->ptid);

  /* The first wave's stop brings all three into the target's queue.  */
  e = wait ();
  ASSERT_EQ (e.ptid, waves[0]);

  /* The host goes on alone to its exit; the exit is reported before the
     two queued stops, which go with the process.  */
  target_resume (host->ptid, 0, VORN_SIGNAL_0);
  ASSERT_TRUE (host_event_ready ()) << "the host did not exit";
  e = wait ();
  EXPECT_EQ (e.ptid.pid (), pid);
  ASSERT_EQ (e.ws.kind (), TARGET_WAITKIND_EXITED);
  EXPECT_EQ (e.ws.exit_status (), 0);

  e = wait ();
  EXPECT_EQ (e.ptid, minus_one_ptid) << e.ws.to_string ();

  target_mourn_inferior (ptid_t (pid));
  EXPECT_EQ (current_inferior ()->pid, 0);
}

} // namespace
