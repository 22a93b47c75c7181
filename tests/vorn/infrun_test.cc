// Run control over a scripted process target: resume sets and what
// proceed asks of the target, the handling of exits, signals, steps and
// pending events, the command state machines' contract, stopping all
// threads, the GPU rules over the real GPU target and the device
// library's scripted waves (no new waves while stepping alone, divergent
// lanes, the stop's lane, displaced steps of waves), and the signal
// tables with their commands.

#include "vorn/infrun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <iostream>
#include <unordered_map>
#include <string>
#include <vector>

#include "vorn/inf-loop.h"
#include "vorn/main.h"
#include "vorn/ui-out.h"
#include "vorn/infrun-internal.h"
#include "vorn/observable.h"
#include "vorn/findvar.h"
#include "vorn/regcache.h"
#include "vorn/target-dcache.h"
#include "vorn/thread-fsm.h"
#include "vorn/tid-parse.h"
#include "vorn/top.h"
#include "vorn/value.h"
#include "tests/vorn/command_output.h"
#include "vorn/process-stratum-target.h"
#include "tests/vorn/gpu_waves.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vorn/test_errors.h"

void _initialize_printcmd ();
void _initialize_thread ();
void _initialize_infrun ();
void _initialize_inf_loop ();
void _initialize_displaced_stepping ();

namespace {

/* One resume request the target got.  */
struct resume_request
{
  ptid_t ptid;
  int step;
  enum vorn_signal sig;

  bool operator== (const resume_request &o) const
  {
    return ptid == o.ptid && step == o.step && sig == o.sig;
  }
};

std::ostream &
operator<< (std::ostream &os, const resume_request &r)
{
  return os << r.ptid.to_string () << " step=" << r.step << " sig="
	    << vorn_signal_to_name (r.sig);
}

/* A process whose events the test queues: resumes and stop requests are
   recorded, and a waited-for event is the first queued one that
   matches.  Registers are one PC per thread.  */
class scripted_target final : public process_stratum_target
{
public:
  scripted_target ()
  {
    if (pipe (m_event_pipe) != 0)
      abort ();
  }

  ~scripted_target () override
  {
    ::close (m_event_pipe[0]);
    ::close (m_event_pipe[1]);
  }

  const target_info &info () const override
  {
    static const target_info i = { "scripted", "Scripted process", "" };
    return i;
  }

  void resume (ptid_t ptid, int step, enum vorn_signal sig) override
  {
    resumes.push_back ({ ptid, step, sig });
  }

  ptid_t wait (ptid_t ptid, target_waitstatus *status,
	       target_wait_flags options) override
  {
    for (auto it = events.begin (); it != events.end (); ++it)
      if (it->first.matches (ptid))
	{
	  ptid_t result = it->first;
	  *status = it->second;
	  events.erase (it);
	  return result;
	}
    if ((options & TARGET_WNOHANG) == 0)
      ADD_FAILURE () << "blocking wait with no event queued";
    status->set_ignore ();
    return minus_one_ptid;
  }

  /* A stop request makes the thread report a SIGNAL_0 stop, unless it
     has an event to report already.  */
  void stop (ptid_t ptid) override
  {
    stops.push_back (ptid);
    for (const auto &event : events)
      if (event.first == ptid)
	return;
    target_waitstatus ws;
    ws.set_stopped (VORN_SIGNAL_0);
    events.emplace_back (ptid, ws);
  }

  void fetch_registers (regcache *regcache, int regno) override
  {
    vorn_byte buf[16] = {};
    int size = register_size (regcache->arch (), 0);
    store_unsigned_integer (buf, size, BFD_ENDIAN_LITTLE,
			    pcs[regcache->ptid ()]);
    regcache->raw_supply (0, buf);
  }

  void store_registers (regcache *regcache, int regno) override
  {
    vorn_byte buf[16] = {};
    int size = register_size (regcache->arch (), 0);
    regcache->raw_collect (0, buf);
    pcs[regcache->ptid ()] = extract_unsigned_integer (buf, size,
						       BFD_ENDIAN_LITTLE);
  }

  void prepare_to_store (regcache *) override
  {
  }

  vornarch *thread_architecture (ptid_t) override
  {
    return gpu_waves::host_arch ();
  }

  bool thread_alive (ptid_t) override { return true; }

  std::string pid_to_str (ptid_t ptid) override
  {
    if (ptid.lwp () != 0)
      return string_printf ("Thread %d.%ld", ptid.pid (), ptid.lwp ());
    return normal_pid_to_str (ptid);
  }

  void mourn_inferior () override
  {
    mourned++;
    inferior *inf = current_inferior ();
    switch_to_no_thread ();
    exit_inferior_silent (inf);
  }

  bool can_async_p () override { return async_target; }
  bool is_async_p () override { return m_async; }
  void async (bool enable) override { m_async = enable; }
  int async_wait_fd () override { return m_event_pipe[0]; }
  bool always_non_stop_p () override { return non_stop_target; }
  bool supports_non_stop () override { return non_stop_target; }
  bool supports_multi_process () override { return true; }

  void prevent_new_threads (bool prevent) override
  {
    prevent_calls.push_back (prevent);
  }

  void pass_signals (vorn::array_view<const unsigned char> sigs) override
  {
    passed.assign (sigs.begin (), sigs.end ());
  }

  void thread_events (int enable) override
  {
    thread_events_calls.push_back (enable);
  }

  /* The host's debug registers take any watchpoint.  */
  int insert_watchpoint (CORE_ADDR, int, enum target_hw_bp_type,
			 struct expression *) override
  {
    return 0;
  }

  int remove_watchpoint (CORE_ADDR, int, enum target_hw_bp_type,
			 struct expression *) override
  {
    return 0;
  }

  void queue (ptid_t ptid, const target_waitstatus &ws)
  {
    events.emplace_back (ptid, ws);
  }

  /* As new, for the next test.  */
  void reset ()
  {
    async_target = non_stop_target = false;
    pcs.clear ();
    events.clear ();
    resumes.clear ();
    stops.clear ();
    prevent_calls.clear ();
    thread_events_calls.clear ();
    passed.clear ();
    mourned = 0;
    m_async = false;
  }

  bool async_target = false;
  bool non_stop_target = false;
  std::unordered_map<ptid_t, CORE_ADDR, hash_ptid> pcs;
  std::deque<std::pair<ptid_t, target_waitstatus>> events;
  std::vector<resume_request> resumes;
  std::vector<ptid_t> stops;
  std::vector<bool> prevent_calls;
  std::vector<int> thread_events_calls;
  std::vector<unsigned char> passed;
  int mourned = 0;

private:
  bool m_async = false;
  int m_event_pipe[2];
};

/* A machine that stops after a number of stops and records its calls.  */
struct counting_fsm : public thread_fsm
{
  counting_fsm (int stops_, bool notify_)
    : thread_fsm (nullptr), stops_left (stops_), notify (notify_)
  {
  }

  bool should_stop (thread_info *tp) override
  {
    should_stop_calls++;
    if (--stops_left > 0)
      return false;
    set_finished ();
    return true;
  }

  void clean_up (thread_info *tp) override { clean_up_calls++; }
  bool should_notify_stop () override { return notify; }

  int stops_left;
  bool notify;
  int should_stop_calls = 0;
  int clean_up_calls = 0;
};

class InfrunTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    static bool initialized = false;
    symbol_test_env ();
    if (!initialized)
      {
	_initialize_printcmd ();
	_initialize_thread ();
	_initialize_infrun ();
	_initialize_inf_loop ();
	_initialize_displaced_stepping ();
	gpu_waves::initialize ();
	/* The GPU target attaches the library to native processes only.  */
	set_native_target (&shared_target ());
	vorn::observers::normal_stop.attach
	  ([] (bpstat *, int) { normal_stops ()++; }, "infrun-test");
	vorn::observers::exited.attach
	  ([] (int status) { exits ().push_back (status); }, "infrun-test");
	vorn::observers::signal_received.attach
	  ([] (vorn_signal sig) { signals ().push_back (sig); },
	   "infrun-test");
      }
    initialized = true;
  }

  /* The one process target of the program, being the native one.  */
  static scripted_target &shared_target ()
  {
    static scripted_target *target = new scripted_target;
    return *target;
  }

  static int &normal_stops ()
  {
    static int n;
    return n;
  }

  static std::vector<int> &exits ()
  {
    static std::vector<int> v;
    return v;
  }

  static std::vector<vorn_signal> &signals ()
  {
    static std::vector<vorn_signal> v;
    return v;
  }

  void SetUp () override
  {
    batch_flag = 1;
    normal_stops () = 0;
    exits ().clear ();
    signals ().clear ();
    inf1 = current_inferior ();
    proc.reset ();
    inf1->push_target (&proc);
    inferior_appeared (inf1, 42);
    init_thread_list ();
    nullify_last_target_wait_ptid ();
    console ().take_stdout ();
    console ().take_stderr ();
    debug_infrun = getenv ("INFRUN_TEST_DEBUG") != nullptr;
    memcpy (saved_stop, signal_stop, sizeof saved_stop);
    memcpy (saved_print, signal_print, sizeof saved_print);
    memcpy (saved_program, signal_program, sizeof saved_program);
  }

  void TearDown () override
  {
    /* What the debugger printed, for a failure hunt.  */
    if (debug_infrun)
      std::cerr << console ().take_stdout () << console ().take_stderr ();
    debug_infrun = false;
    gpu_waves::detach (inf1);
    /* "handle" in one test must not change the next one's tables.  */
    for (int sig = 0; sig < (int) VORN_SIGNAL_LAST; sig++)
      {
	signal_stop_update (sig, saved_stop[sig]);
	signal_print_update (sig, saved_print[sig]);
	signal_pass_update (sig, saved_program[sig]);
      }
    scheduler_mode = schedlock_replay;
    non_stop = false;
    sched_multi = false;
    maint_lane_divergence_support = true;
    while (!global_thread_step_over_list.empty ())
      global_thread_step_over_chain_remove
	(&global_thread_step_over_list.front ());
    switch_to_no_thread ();
    registers_changed ();
    target_dcache_invalidate ();
    for (auto &inf : inferior_list)
      {
	inf->clear_thread_list (true);
	inf->pop_all_targets ();
	inf->pid = 0;
	inf->control.stop_soon = NO_STOP_QUIETLY;
      }
    while (inferior_list.size () > 1)
      inferior_list.pop_back ();
    init_thread_list ();
    clear_exit_convenience_vars ();
  }

  thread_info *host (long lwp, CORE_ADDR pc = 0x1000)
  {
    ptid_t ptid (inf1->pid, lwp, 0);
    proc.pcs[ptid] = pc;
    thread_info *tp = add_thread_silent (&proc, ptid);
    return tp;
  }

  /* The process is this program, as the GPU target needs, and native
     like the processes it attaches to: asynchronous and non-stop.  */
  void use_gpu ()
  {
    proc.async_target = true;
    proc.non_stop_target = true;
    inf1->pid = getpid ();
    ASSERT_NO_FATAL_FAILURE (gpu_waves::attach (inf1));
  }

  static CORE_ADDR pc_of (thread_info *tp)
  {
    return regcache_read_pc (get_thread_regcache (tp));
  }

  static target_waitstatus stopped (vorn_signal sig)
  {
    target_waitstatus ws;
    ws.set_stopped (sig);
    return ws;
  }

  /* Resume the current thread as "continue" does.  */
  void continue_current ()
  {
    clear_proceed_status (0);
    proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
  }

  /* Handle the queued events until run control stops waiting or nothing
     is left; the number of events handled.  */
  int run_events ()
  {
    int handled = 0;
    while (!proc.events.empty () && handled < 50)
      {
	fetch_inferior_event ();
	handled++;
	if (inferior_ptid == null_ptid
	    || inferior_thread ()->state != THREAD_RUNNING)
	  break;
      }
    return handled;
  }

  LONGEST internalvar_int (const char *name)
  {
    value *v = value_of_internalvar (target_vornarch (),
				     lookup_internalvar (name));
    return value_as_long (v);
  }

  bool internalvar_void (const char *name)
  {
    value *v = value_of_internalvar (target_vornarch (),
				     lookup_internalvar (name));
    return value_type (v)->code () == TYPE_CODE_VOID;
  }

  symbol_test_console &console () { return symbol_test_env (); }

  scripted_target &proc = shared_target ();
  inferior *inf1 = nullptr;
  unsigned char saved_stop[VORN_SIGNAL_LAST];
  unsigned char saved_print[VORN_SIGNAL_LAST];
  unsigned char saved_program[VORN_SIGNAL_LAST];
};

/* Which threads a command resumes, by the scheduler settings.  */
TEST_F (InfrunTest, ResumeSetsFollowSchedulerSettings)
{
  thread_info *t1 = host (1);
  host (2);
  switch_to_thread (t1);

  struct Case
  {
    const char *mode;
    bool multi;
    bool nonstop;
    int step;
    ptid_t expected;
  };
  const Case cases[] = {
    { schedlock_off, false, false, 0, ptid_t (42) },
    { schedlock_off, false, false, 1, ptid_t (42) },
    { schedlock_off, true, false, 0, minus_one_ptid },
    { schedlock_on, false, false, 0, t1->ptid },
    { schedlock_step, false, false, 0, ptid_t (42) },
    { schedlock_step, false, false, 1, t1->ptid },
    { schedlock_step, true, false, 0, minus_one_ptid },
    { schedlock_replay, false, false, 1, ptid_t (42) },
    { schedlock_off, true, true, 0, t1->ptid },
  };

  for (const Case &c : cases)
    {
      scheduler_mode = c.mode;
      sched_multi = c.multi;
      non_stop = c.nonstop;
      EXPECT_EQ (user_visible_resume_ptid (c.step), c.expected)
	<< c.mode << " multi=" << c.multi << " step=" << c.step;
      EXPECT_EQ (user_visible_resume_target (c.expected),
		 c.expected == minus_one_ptid && c.multi ? nullptr : &proc);
    }

  t1->control.stepping_command = 1;
  scheduler_mode = schedlock_step;
  EXPECT_TRUE (schedlock_applies (t1));
  t1->control.stepping_command = 0;
  EXPECT_FALSE (schedlock_applies (t1));
  scheduler_mode = schedlock_on;
  EXPECT_TRUE (schedlock_applies (t1));
}

/* A continue resumes the process, marks the threads running and tells
   the targets that new threads may come; the exit ends the command.  */
TEST_F (InfrunTest, ContinueToExitSetsExitCodeAndMourns)
{
  thread_info *t1 = host (1);
  thread_info *t2 = host (2);
  switch_to_thread (t1);
  scheduler_mode = schedlock_off;

  continue_current ();

  ASSERT_EQ (proc.resumes.size (), 1u);
  EXPECT_EQ (proc.resumes[0], (resume_request { ptid_t (42), 0,
						  VORN_SIGNAL_0 }));
  EXPECT_EQ (t1->state, THREAD_RUNNING);
  EXPECT_EQ (t2->state, THREAD_RUNNING);
  ASSERT_FALSE (proc.prevent_calls.empty ());
  EXPECT_FALSE (proc.prevent_calls.back ());

  /* The signals the target may deliver silently: the quiet ones.  */
  ASSERT_EQ (proc.passed.size (), (size_t) VORN_SIGNAL_LAST);
  EXPECT_EQ (proc.passed[VORN_SIGNAL_ALRM], 1);
  EXPECT_EQ (proc.passed[VORN_SIGNAL_SEGV], 0);
  EXPECT_EQ (proc.passed[VORN_SIGNAL_TRAP], 0);

  target_waitstatus ws;
  ws.set_exited (3);
  proc.queue (ptid_t (42), ws);
  fetch_inferior_event ();

  EXPECT_EQ (exits (), std::vector<int> { 3 });
  EXPECT_EQ (proc.mourned, 1);
  EXPECT_EQ (internalvar_int ("_exitcode"), 3);
  EXPECT_TRUE (internalvar_void ("_exitsignal"));
  EXPECT_TRUE (inf1->has_exit_code);
  EXPECT_EQ (inf1->exit_code, 3);
  EXPECT_EQ (normal_stops (), 1);
}

TEST_F (InfrunTest, DeathBySignalClearsExitCode)
{
  set_internalvar_integer (lookup_internalvar ("_exitcode"), 7);
  thread_info *t1 = host (1);
  switch_to_thread (t1);
  continue_current ();

  target_waitstatus ws;
  ws.set_signalled (VORN_SIGNAL_KILL);
  proc.queue (ptid_t (42), ws);
  fetch_inferior_event ();

  /* The test architecture cannot number signals for the target, so only
     the earlier code is gone.  */
  EXPECT_TRUE (internalvar_void ("_exitcode"));
  EXPECT_EQ (proc.mourned, 1);
  EXPECT_EQ (normal_stops (), 1);
  EXPECT_NE (console ().take_stdout ().find
	       ("Program terminated with signal SIGKILL, Killed."),
	     std::string::npos);
}

/* A signal that stops is reported; a quiet one is passed on with the
   resume, without a stop.  */
TEST_F (InfrunTest, SignalDispositionsDecideStopOrPass)
{
  thread_info *t1 = host (1);
  switch_to_thread (t1);
  scheduler_mode = schedlock_off;

  continue_current ();
  proc.resumes.clear ();

  proc.queue (t1->ptid, stopped (VORN_SIGNAL_ALRM));
  fetch_inferior_event ();
  EXPECT_EQ (normal_stops (), 0);
  ASSERT_EQ (proc.resumes.size (), 1u);
  EXPECT_EQ (proc.resumes[0].sig, VORN_SIGNAL_ALRM);

  /* "handle SIGUSR1 nostop print nopass": a line, no stop, not passed.  */
  command_output ("handle SIGUSR1 nostop print nopass");
  proc.resumes.clear ();
  proc.queue (t1->ptid, stopped (VORN_SIGNAL_USR1));
  fetch_inferior_event ();
  EXPECT_EQ (normal_stops (), 0);
  EXPECT_EQ (signals (), std::vector<vorn_signal> { VORN_SIGNAL_USR1 });
  ASSERT_EQ (proc.resumes.size (), 1u);
  EXPECT_EQ (proc.resumes[0].sig, VORN_SIGNAL_0);

  proc.queue (t1->ptid, stopped (VORN_SIGNAL_SEGV));
  fetch_inferior_event ();
  EXPECT_EQ (normal_stops (), 1);
  EXPECT_EQ (t1->state, THREAD_STOPPED);
  EXPECT_EQ (t1->stop_signal (), VORN_SIGNAL_SEGV);
  EXPECT_EQ (stopped_by_random_signal, 1);
  std::string out = console ().take_stdout ();
  EXPECT_NE (out.find ("\nProgram received signal SIGSEGV, "
		       "Segmentation fault.\n"), std::string::npos) << out;

  /* The next continue delivers it.  */
  proc.resumes.clear ();
  proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
  ASSERT_EQ (proc.resumes.size (), 1u);
  EXPECT_EQ (proc.resumes[0].sig, VORN_SIGNAL_SEGV);
}

/* stepi steps once and ends the stepping range; the machine decides
   whether the command goes on.  */
TEST_F (InfrunTest, StepiEndsRangeAndMachineDecides)
{
  thread_info *t1 = host (1);
  switch_to_thread (t1);
  scheduler_mode = schedlock_step;

  clear_proceed_status (1);
  auto *fsm = new counting_fsm (2, true);
  t1->set_thread_fsm (std::unique_ptr<thread_fsm> (fsm));
  t1->control.step_range_start = t1->control.step_range_end = 1;
  t1->control.step_over_calls = STEP_OVER_NONE;
  t1->control.stepping_command = 1;
  set_step_info (t1, get_current_frame (), {});
  proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);

  ASSERT_EQ (proc.resumes.size (), 1u);
  EXPECT_EQ (proc.resumes[0], (resume_request { t1->ptid, 1,
						  VORN_SIGNAL_0 }));
  /* Stepping alone: no new threads meanwhile.  */
  EXPECT_TRUE (proc.prevent_calls.back ());

  proc.pcs[t1->ptid] = 0x1002;
  proc.queue (t1->ptid, stopped (VORN_SIGNAL_TRAP));
  fetch_inferior_event ();

  /* The machine wanted one more step.  */
  EXPECT_EQ (fsm->should_stop_calls, 1);
  EXPECT_EQ (normal_stops (), 0);
  ASSERT_EQ (proc.resumes.size (), 2u);
  EXPECT_EQ (proc.resumes[1].step, 1);

  proc.pcs[t1->ptid] = 0x1004;
  proc.queue (t1->ptid, stopped (VORN_SIGNAL_TRAP));
  fetch_inferior_event ();
  EXPECT_EQ (fsm->should_stop_calls, 2);
  EXPECT_EQ (fsm->clean_up_calls, 1);
  EXPECT_EQ (normal_stops (), 1);
  EXPECT_EQ (t1->control.stop_step, 1);
  EXPECT_EQ (t1->stop_pc (), 0x1004u);
  EXPECT_TRUE (t1->thread_fsm ()->finished_p ());
  EXPECT_EQ (stopped_by_random_signal, 0);
}

TEST_F (InfrunTest, QuietMachineSuppressesTheStopReport)
{
  thread_info *t1 = host (1);
  switch_to_thread (t1);
  clear_proceed_status (0);
  auto *fsm = new counting_fsm (1, false);
  t1->set_thread_fsm (std::unique_ptr<thread_fsm> (fsm));
  proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);

  proc.queue (t1->ptid, stopped (VORN_SIGNAL_SEGV));
  fetch_inferior_event ();
  EXPECT_EQ (fsm->clean_up_calls, 1);
  EXPECT_EQ (normal_stops (), 0);

  /* The next command deletes the machine without its clean-up.  */
  clear_proceed_status (0);
  EXPECT_EQ (t1->thread_fsm (), nullptr);
}

/* A pending event is reported without touching the target, and a signal
   asked for meanwhile is lost with a warning.  */
TEST_F (InfrunTest, PendingEventIsReportedWithoutResuming)
{
  thread_info *t1 = host (1);
  switch_to_thread (t1);
  t1->set_pending_waitstatus (stopped (VORN_SIGNAL_USR2));

  clear_proceed_status (0);
  proceed ((CORE_ADDR) -1, VORN_SIGNAL_HUP);

  EXPECT_TRUE (proc.resumes.empty ());
  EXPECT_TRUE (t1->resumed ());
  EXPECT_NE (console ().take_stderr ().find
	       ("warning: Couldn't deliver signal SIGHUP to Thread 42.1."),
	     std::string::npos);

  fetch_inferior_event ();
  EXPECT_EQ (normal_stops (), 1);
  EXPECT_EQ (t1->stop_signal (), VORN_SIGNAL_USR2);
  EXPECT_FALSE (t1->has_pending_waitstatus ());
}

/* A finished single-step saved before the command is stale.  */
TEST_F (InfrunTest, ClearProceedStatusDropsFinishedStep)
{
  thread_info *t1 = host (1);
  switch_to_thread (t1);
  t1->set_pending_waitstatus (stopped (VORN_SIGNAL_TRAP));
  t1->set_stop_reason (TARGET_STOPPED_BY_SINGLE_STEP);
  t1->set_stop_signal (VORN_SIGNAL_TRAP);
  t1->control.step_range_end = 0x40;

  clear_proceed_status (0);

  EXPECT_FALSE (t1->has_pending_waitstatus ());
  EXPECT_EQ (t1->stop_reason (), TARGET_STOPPED_BY_NO_REASON);
  /* SIGTRAP is not passed to the program.  */
  EXPECT_EQ (t1->stop_signal (), VORN_SIGNAL_0);
  EXPECT_EQ (t1->control.step_range_end, 0u);
  EXPECT_EQ (t1->control.step_over_calls, STEP_OVER_UNDEBUGGABLE);
}

/* A pending breakpoint stop whose PC moved is cancelled into a spurious
   event.  */
TEST_F (InfrunTest, PendingBreakpointEventWithMovedPcBecomesSpurious)
{
  thread_info *t1 = host (1, 0x1000);
  t1->set_pending_waitstatus (stopped (VORN_SIGNAL_TRAP));
  t1->set_stop_reason (TARGET_STOPPED_BY_SW_BREAKPOINT);
  t1->set_stop_pc (0x0ff0);
  t1->set_resumed (true);

  target_waitstatus ws;
  ptid_t ptid = do_target_wait_1 (inf1, minus_one_ptid, &ws, 0);
  EXPECT_EQ (ptid, t1->ptid);
  EXPECT_EQ (ws.kind (), TARGET_WAITKIND_SPURIOUS);
  EXPECT_EQ (t1->stop_reason (), TARGET_STOPPED_BY_NO_REASON);
}

/* With an all-stop user over a non-stop target, the threads are resumed
   one by one and stopped again before the stop is shown; events of the
   others are kept for later.  */
TEST_F (InfrunTest, StopAllThreadsSavesTheOtherEvents)
{
  proc.async_target = true;
  proc.non_stop_target = true;
  thread_info *t1 = host (1);
  thread_info *t2 = host (2);
  thread_info *t3 = host (3);
  switch_to_thread (t1);
  scheduler_mode = schedlock_off;

  continue_current ();
  ASSERT_EQ (proc.resumes.size (), 3u);
  for (const resume_request &r : proc.resumes)
    EXPECT_EQ (r.step, 0);

  /* Thread 2 crashes; thread 3 has a signal of its own in flight.  */
  proc.queue (t2->ptid, stopped (VORN_SIGNAL_SEGV));
  proc.queue (t3->ptid, stopped (VORN_SIGNAL_USR1));
  proc.prevent_calls.clear ();
  fetch_inferior_event ();

  EXPECT_EQ (normal_stops (), 1);
  EXPECT_EQ (inferior_ptid, t2->ptid);
  /* The threads still running are asked to stop; thread 3 reports its
     own signal instead, which is kept.  */
  EXPECT_EQ (proc.stops, (std::vector<ptid_t> { t1->ptid, t3->ptid }));
  EXPECT_FALSE (t1->has_pending_waitstatus ());
  ASSERT_TRUE (t3->has_pending_waitstatus ());
  EXPECT_EQ (t3->pending_waitstatus ().sig (), VORN_SIGNAL_USR1);
  for (thread_info *tp : { t1, t2, t3 })
    {
      EXPECT_FALSE (tp->executing ());
      EXPECT_EQ (tp->state, THREAD_STOPPED);
      EXPECT_EQ (tp->stop_requested, 0);
    }
  /* No new threads while all are being stopped; thread events on only
     for the while.  */
  ASSERT_FALSE (proc.prevent_calls.empty ());
  EXPECT_TRUE (proc.prevent_calls.front ());
  EXPECT_EQ (proc.thread_events_calls, (std::vector<int> { 1, 0 }));
  std::string out = console ().take_stdout ();
  EXPECT_NE (out.find (string_printf ("[Switching to thread %s "
				      "(Thread 42.2)]",
				      print_thread_id (t2))),
	     std::string::npos) << out;

  /* The kept event is reported by the next continue, without a
     resume of its thread.  */
  proc.resumes.clear ();
  continue_current ();
  for (const resume_request &r : proc.resumes)
    EXPECT_NE (r.ptid, t3->ptid);
  fetch_inferior_event ();
  EXPECT_EQ (normal_stops (), 2);
  EXPECT_EQ (inferior_ptid, t3->ptid);
  EXPECT_EQ (t3->stop_signal (), VORN_SIGNAL_USR1);
}

/* A step of a wave whose selected lane is inactive goes on until the
   lane takes part again, unless the maintenance setting is off.  */
TEST_F (InfrunTest, DivergentLaneKeepsStepping)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  gpu_waves::wave_setup setup;
  setup.exec = 0x1;
  thread_info *w = gpu_waves::add (inf1, setup);
  switch_to_thread (w);
  w->set_current_simd_lane (3);

  for (bool support : { true, false })
    {
      maint_lane_divergence_support = support;
      int resumed = gpu_waves::resumes (w);
      normal_stops () = 0;
      clear_proceed_status (1);
      CORE_ADDR start = pc_of (w);
      w->control.step_range_start = start;
      w->control.step_range_end = start + 4;
      w->control.step_over_calls = STEP_OVER_ALL;
      set_step_info (w, get_current_frame (), {});
      proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);

      /* Out of the range: without line information the step would end
	 here.  */
      ASSERT_NO_FATAL_FAILURE (gpu_waves::stop (w, start + 16, 0x1));
      fetch_inferior_event ();

      if (support)
	{
	  EXPECT_EQ (normal_stops (), 0);
	  EXPECT_EQ (gpu_waves::resumes (w), resumed + 2);

	  /* The lane is active again: the stop selects it as it is.  */
	  ASSERT_NO_FATAL_FAILURE (gpu_waves::stop (w, start + 32, 0x8));
	  fetch_inferior_event ();
	  EXPECT_EQ (normal_stops (), 1);
	  EXPECT_EQ (w->current_simd_lane (), 3);
	  EXPECT_EQ (pc_of (w), start + 32);
	}
      else
	{
	  EXPECT_EQ (normal_stops (), 1);
	  EXPECT_EQ (gpu_waves::resumes (w), resumed + 1);
	  /* The stop moves the selection to an active lane.  */
	  EXPECT_EQ (w->current_simd_lane (), 0);
	}
      w->set_current_simd_lane (3);
    }
}

/* Stepping a wave alone has the library stop creating waves; a continue
   lets it go on.  */
TEST_F (InfrunTest, PreventNewThreadsWhileSteppingAlone)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  thread_info *w = gpu_waves::add (inf1);
  switch_to_thread (w);
  scheduler_mode = schedlock_step;

  clear_proceed_status (1);
  w->control.stepping_command = 1;
  w->control.step_range_start = w->control.step_range_end = 1;
  w->control.step_over_calls = STEP_OVER_NONE;
  set_step_info (w, get_current_frame (), {});
  proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
  EXPECT_EQ (qxsim_dbgapi_wave_creation_stopped (inf1->pid), 1);
  EXPECT_TRUE (inf1->prevent_new_threads ());
  /* The host process is told as well, and is left stopped.  */
  ASSERT_FALSE (proc.prevent_calls.empty ());
  EXPECT_TRUE (proc.prevent_calls.back ());
  EXPECT_TRUE (proc.resumes.empty ());

  ASSERT_NO_FATAL_FAILURE (gpu_waves::stop (w, gpu_waves::code (1),
					    ~(simd_lanes_mask_t) 0));
  fetch_inferior_event ();
  EXPECT_EQ (normal_stops (), 1);

  continue_current ();
  EXPECT_EQ (qxsim_dbgapi_wave_creation_stopped (inf1->pid), 0);
  EXPECT_FALSE (proc.prevent_calls.back ());
  EXPECT_FALSE (inf1->prevent_new_threads ());
}

/* A stop in another wave than the one the command started in names the
   wave and its lane; with the same wave and another lane too.  */
TEST_F (InfrunTest, StopAnnouncesThreadAndLaneSwitch)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  gpu_waves::wave_setup setup;
  thread_info *w1 = gpu_waves::add (inf1);
  setup.exec = 0xc;
  thread_info *w2 = gpu_waves::add (inf1, setup);
  switch_to_thread (w1);
  scheduler_mode = schedlock_off;

  continue_current ();
  ASSERT_NO_FATAL_FAILURE
    (gpu_waves::stop (w2, gpu_waves::code (2), 0xc,
		      AMD_DBGAPI_WAVE_STOP_REASON_TRAP));
  fetch_inferior_event ();

  EXPECT_EQ (inferior_ptid, w2->ptid);
  EXPECT_EQ (w2->stop_signal (), VORN_SIGNAL_TRAP);
  /* Lane 0 does not take part: the first active lane is selected.  */
  EXPECT_EQ (w2->current_simd_lane (), 2);
  std::string expected
    = string_printf ("[Switching to thread %s, lane 2 "
		     "(QXZMU Lane %s/2 (0,0,0) [2,0,0])]",
		     print_thread_id (w2), gpu_waves::handles (w2).c_str ());
  std::string out = console ().take_stdout ();
  EXPECT_NE (out.find (expected), std::string::npos) << out;
  /* All-stop: the other wave was stopped too.  */
  EXPECT_FALSE (w1->executing ());

  /* Same wave, the user selected another lane before continuing.  */
  w2->set_current_simd_lane (3);
  continue_current ();
  w2->set_current_simd_lane (3);
  ASSERT_NO_FATAL_FAILURE
    (gpu_waves::stop (w2, gpu_waves::code (2), 0x4,
		      AMD_DBGAPI_WAVE_STOP_REASON_TRAP));
  fetch_inferior_event ();
  out = console ().take_stdout ();
  EXPECT_NE (out.find (expected), std::string::npos) << out;
}

/* In all-stop, a stop on either side stops the other: a wave's stop
   stops the host threads, a host thread's stop stops the waves in the
   library as well.  */
TEST_F (InfrunTest, AllStopStopsHostAndWavesTogether)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  thread_info *t2 = host (2);
  thread_info *w = gpu_waves::add (inf1);
  scheduler_mode = schedlock_off;
  auto library_state = [&] ()
    {
      amd_dbgapi_wave_state_t state = AMD_DBGAPI_WAVE_STATE_RUN;
      EXPECT_EQ (wave_get_info (w, AMD_DBGAPI_WAVE_INFO_STATE, state),
		 AMD_DBGAPI_STATUS_SUCCESS);
      return state;
    };

  for (bool wave_first : { true, false })
    {
      SCOPED_TRACE (wave_first ? "the wave stops" : "the host stops");
      switch_to_thread (t2);
      normal_stops () = 0;
      proc.stops.clear ();
      continue_current ();
      ASSERT_TRUE (t2->executing ());
      ASSERT_TRUE (w->executing ());
      ASSERT_EQ (library_state (), AMD_DBGAPI_WAVE_STATE_RUN);

      if (wave_first)
	{
	  ASSERT_NO_FATAL_FAILURE
	    (gpu_waves::stop (w, gpu_waves::code (1), ~(simd_lanes_mask_t) 0,
			      AMD_DBGAPI_WAVE_STOP_REASON_TRAP));
	}
      else
	proc.queue (t2->ptid, stopped (VORN_SIGNAL_USR1));
      for (int i = 0; i < 5 && normal_stops () == 0; i++)
	fetch_inferior_event ();

      EXPECT_EQ (normal_stops (), 1);
      EXPECT_EQ (inferior_ptid, wave_first ? w->ptid : t2->ptid);
      EXPECT_FALSE (t2->executing ());
      EXPECT_FALSE (w->executing ());
      EXPECT_EQ (library_state (), AMD_DBGAPI_WAVE_STATE_STOP);
      if (wave_first)
	{
	  EXPECT_EQ (proc.stops, std::vector<ptid_t> { t2->ptid });
	}
      else
	{
	  EXPECT_TRUE (proc.stops.empty ());
	}
    }
}

/* A wave that must step past a breakpoint is displaced-stepped by the
   library: it steps in a buffer of the library's, and finishing the step
   puts it after the instruction in place.  */
TEST_F (InfrunTest, WaveStepOverIsDisplacedByTheGpuLayer)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  thread_info *w = gpu_waves::add (inf1);
  switch_to_thread (w);

  w->control.trap_expected = 1;
  EXPECT_TRUE (use_displaced_stepping (w));
  EXPECT_EQ (displaced_step_prepare (w), DISPLACED_STEP_PREPARE_STATUS_OK);
  EXPECT_TRUE (w->displaced_step_state.in_progress ());
  EXPECT_EQ (inf1->displaced_step_state.in_progress_count, 1u);
  CORE_ADDR buffer = pc_of (w);
  EXPECT_NE (buffer, gpu_waves::code (0));

  /* The device runs the copy one instruction on.  */
  amd_dbgapi_wave_id_t id = get_amd_dbgapi_wave_id (w->ptid);
  ASSERT_EQ (amd_dbgapi_wave_resume (id, AMD_DBGAPI_RESUME_MODE_SINGLE_STEP,
				     AMD_DBGAPI_EXCEPTION_NONE),
	     AMD_DBGAPI_STATUS_SUCCESS);
  ASSERT_NO_FATAL_FAILURE (gpu_waves::stop (w, buffer + 4,
					    ~(simd_lanes_mask_t) 0));
  EXPECT_EQ (displaced_step_finish (w, VORN_SIGNAL_TRAP),
	     DISPLACED_STEP_FINISH_STATUS_OK);
  EXPECT_FALSE (w->displaced_step_state.in_progress ());
  EXPECT_EQ (inf1->displaced_step_state.in_progress_count, 0u);
  EXPECT_EQ (pc_of (w), gpu_waves::code (1));

  /* Host threads of this architecture have no displaced stepping (lwp
     1 would be a wave's).  */
  thread_info *t2 = host (2);
  EXPECT_FALSE (use_displaced_stepping (t2));
}

/* A wave that is gone by the time its stop is read makes a clear error;
   the event is acknowledged, the vanished wave leaves the thread list
   and the host thread's stop is still reported.  */
TEST_F (InfrunTest, WaveGoneBeforeItsStopIsReadLeavesTheHostDebuggable)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  thread_info *t2 = host (2);
  thread_info *w = gpu_waves::add (inf1);
  ptid_t wave_ptid = w->ptid;
  switch_to_thread (t2);
  scheduler_mode = schedlock_off;

  continue_current ();
  ASSERT_NO_FATAL_FAILURE (gpu_waves::stop (w, gpu_waves::code (1),
					    ~(simd_lanes_mask_t) 0,
					    AMD_DBGAPI_WAVE_STOP_REASON_TRAP));
  ASSERT_EQ (qxsim_dbgapi_end_wave (wave_ptid.tid ()), 0);
  EXPECT_EQ (error_of ([] () { fetch_inferior_event (); }),
	     string_printf ("wave_get_info for wave_%ld failed (invalid wave)",
			    (long) wave_ptid.tid ()));
  EXPECT_EQ (qxsim_dbgapi_unacknowledged_events (), 0u);
  EXPECT_EQ (normal_stops (), 0);

  proc.queue (t2->ptid, stopped (VORN_SIGNAL_USR1));
  fetch_inferior_event ();
  EXPECT_EQ (normal_stops (), 1);
  EXPECT_EQ (inferior_ptid, t2->ptid);
  EXPECT_EQ (t2->stop_signal (), VORN_SIGNAL_USR1);
  EXPECT_FALSE (t2->executing ());
  update_thread_list ();
  EXPECT_EQ (find_thread_ptid (&proc, wave_ptid), nullptr);
}

/* A wave whose stop cannot be read makes a clear error, and its stop is
   still reported, with no signal, instead of being waited for in
   vain.  */
TEST_F (InfrunTest, WaveStopThatCannotBeReadIsNotLost)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  thread_info *w = gpu_waves::add (inf1);
  switch_to_thread (w);
  scheduler_mode = schedlock_off;

  continue_current ();
  ASSERT_NO_FATAL_FAILURE (gpu_waves::stop (w, gpu_waves::code (1),
					    ~(simd_lanes_mask_t) 0,
					    AMD_DBGAPI_WAVE_STOP_REASON_TRAP));
  qxsim_dbgapi_set_failure ("amd_dbgapi_wave_get_info",
			    AMD_DBGAPI_STATUS_ERROR);
  EXPECT_EQ (error_of ([] () { fetch_inferior_event (); }),
	     string_printf ("wave_get_info for wave_%ld failed (generic error)",
			    (long) w->ptid.tid ()));
  qxsim_dbgapi_set_failure ("amd_dbgapi_wave_get_info", 0);
  EXPECT_EQ (qxsim_dbgapi_unacknowledged_events (), 0u);
  EXPECT_EQ (normal_stops (), 0);

  fetch_inferior_event ();
  EXPECT_EQ (normal_stops (), 1);
  EXPECT_EQ (inferior_ptid, w->ptid);
  EXPECT_FALSE (w->executing ());
  EXPECT_EQ (w->stop_signal (), VORN_SIGNAL_0);
  EXPECT_EQ (pc_of (w), gpu_waves::code (1));
}

/* Stopping a process whose waves are gone deletes each of them, and
   tells run control of each exit when it asks for thread events.  */
TEST_F (InfrunTest, StoppingWavesThatAreGoneReportsTheirExits)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  std::vector<ptid_t> waves;
  for (int i = 0; i < 2; i++)
    {
      thread_info *w = gpu_waves::add (inf1);
      waves.push_back (w->ptid);
      ASSERT_EQ (amd_dbgapi_wave_resume (get_amd_dbgapi_wave_id (w->ptid),
					 AMD_DBGAPI_RESUME_MODE_NORMAL,
					 AMD_DBGAPI_EXCEPTION_NONE),
		 AMD_DBGAPI_STATUS_SUCCESS);
      ASSERT_EQ (qxsim_dbgapi_end_wave (w->ptid.tid ()), 0);
    }

  target_thread_events (true);
  target_stop (ptid_t (inf1->pid));
  EXPECT_EQ (proc.stops, std::vector<ptid_t> { ptid_t (inf1->pid) });
  for (ptid_t wave : waves)
    EXPECT_EQ (find_thread_ptid (&proc, wave), nullptr);
  /* The host's stop comes first, then the waves' exits in order.  */
  target_waitstatus ws;
  EXPECT_EQ (target_wait (minus_one_ptid, &ws, TARGET_WNOHANG),
	     ptid_t (inf1->pid));
  std::vector<ptid_t> exited;
  for (size_t i = 0; i < waves.size (); i++)
    {
      exited.push_back (target_wait (minus_one_ptid, &ws, TARGET_WNOHANG));
      EXPECT_EQ (ws.kind (), TARGET_WAITKIND_THREAD_EXITED);
    }
  EXPECT_EQ (exited, waves);
  target_thread_events (false);
}

/* A wave's watchpoint stop has a data address only when the library
   lists a watchpoint the debugger set: a store that no watchpoint
   covers, or only one of the library's own, gives none.  */
TEST_F (InfrunTest, WaveWatchpointStopsHaveTheDataAddressOfOurs)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  thread_info *w = gpu_waves::add (inf1);
  switch_to_thread (w);
  alignas (64) static uint64_t ours[8], theirs[8], neither[8];
  CORE_ADDR watched = reinterpret_cast<CORE_ADDR> (&ours[1]);
  ASSERT_EQ (target_insert_watchpoint (watched, 8, hw_write, nullptr), 0);
  amd_dbgapi_watchpoint_id_t foreign;
  ASSERT_EQ (amd_dbgapi_set_watchpoint
	       (get_amd_dbgapi_process_id (inf1),
		reinterpret_cast<uint64_t> (&theirs[1]), 8,
		AMD_DBGAPI_WATCHPOINT_KIND_STORE_AND_RMW, &foreign),
	     AMD_DBGAPI_STATUS_SUCCESS);

  struct Case
  {
    const char *what;
    const void *store;
    bool by_watchpoint;
    bool has_address;
  };
  const Case cases[] = {
    { "ours", &ours[1], true, true },
    { "the library's own", &theirs[1], true, false },
    { "no watchpoint", &neither[1], false, false },
  };
  amd_dbgapi_wave_id_t id = get_amd_dbgapi_wave_id (w->ptid);
  for (const Case &c : cases)
    {
      ASSERT_EQ (amd_dbgapi_wave_resume (id, AMD_DBGAPI_RESUME_MODE_NORMAL,
					 AMD_DBGAPI_EXCEPTION_NONE),
		 AMD_DBGAPI_STATUS_SUCCESS);
      ASSERT_EQ (qxsim_dbgapi_stop_wave_at_store
		   (w->ptid.tid (), gpu_waves::code (1), 1,
		    reinterpret_cast<uint64_t> (c.store)), 0);
      EXPECT_EQ (current_inferior ()->top_target ()->stopped_by_watchpoint (),
		 c.by_watchpoint) << c.what;
      CORE_ADDR addr = 0;
      EXPECT_EQ (target_stopped_data_address (current_inferior ()->top_target (),
					      &addr), c.has_address) << c.what;
      if (c.has_address)
	{
	  EXPECT_EQ (addr, watched) << c.what;
	}
    }
  EXPECT_EQ (target_remove_watchpoint (watched, 8, hw_write, nullptr), 0);
  EXPECT_EQ (amd_dbgapi_remove_watchpoint (foreign),
	     AMD_DBGAPI_STATUS_SUCCESS);
}

/* Commit-resumed scopes nest; only the outermost lets targets commit.  */
TEST_F (InfrunTest, CommitResumedScopesNest)
{
  thread_info *t1 = host (1);
  t1->set_executing (true);
  proc.threads_executing = true;
  {
    scoped_disable_commit_resumed outer ("outer");
    EXPECT_FALSE (proc.commit_resumed_state);
    {
      scoped_disable_commit_resumed inner ("inner");
      inner.reset ();
      EXPECT_FALSE (proc.commit_resumed_state);
    }
    outer.reset ();
    EXPECT_TRUE (proc.commit_resumed_state);
  }

  /* A thread with a saved event to report holds the commit back.  */
  t1->set_resumed (true);
  t1->set_pending_waitstatus (stopped (VORN_SIGNAL_0));
  {
    scoped_disable_commit_resumed scope ("pending");
  }
  EXPECT_FALSE (proc.commit_resumed_state);
  t1->clear_pending_waitstatus ();
  t1->set_resumed (false);
  t1->set_executing (false);
}

TEST_F (InfrunTest, MachineBaseDefaultsAndReasons)
{
  counting_fsm fsm (1, true);
  thread_fsm &base = fsm;
  EXPECT_EQ (base.return_value (), nullptr);
  EXPECT_FALSE (base.finished_p ());
  base.set_finished ();
  EXPECT_TRUE (base.finished_p ());

  const std::pair<async_reply_reason, const char *> reasons[] = {
    { EXEC_ASYNC_BREAKPOINT_HIT, "breakpoint-hit" },
    { EXEC_ASYNC_FUNCTION_FINISHED, "function-finished" },
    { EXEC_ASYNC_LOCATION_REACHED, "location-reached" },
    { EXEC_ASYNC_END_STEPPING_RANGE, "end-stepping-range" },
    { EXEC_ASYNC_EXITED_SIGNALLED, "exited-signalled" },
    { EXEC_ASYNC_EXITED_NORMALLY, "exited-normally" },
    { EXEC_ASYNC_SIGNAL_RECEIVED, "signal-received" },
    { EXEC_ASYNC_SYSCALL_RETURN, "syscall-return" },
    { EXEC_ASYNC_EXEC, "exec" },
  };
  for (const auto &r : reasons)
    EXPECT_STREQ (async_reason_lookup (r.first), r.second);

  inferior_event_handler ((inferior_event_type) 7);
  EXPECT_EQ (console ().take_stderr (), "Event type not recognized.\n");
}

/* The exit and signal lines of the console.  */
TEST_F (InfrunTest, StopReasonTexts)
{
  struct Case
  {
    int status;
    const char *expected;
  };
  const Case cases[] = {
    { 0, "[Inferior 1 (process 42) exited normally]\n" },
    { 3, "[Inferior 1 (process 42) exited with code 03]\n" },
    { 8, "[Inferior 1 (process 42) exited with code 010]\n" },
    { 255, "[Inferior 1 (process 42) exited with code 0377]\n" },
  };
  for (const Case &c : cases)
    {
      print_exited_reason (current_uiout, c.status);
      EXPECT_EQ (console ().take_stdout (), c.expected);
    }

  print_signal_exited_reason (current_uiout, VORN_SIGNAL_SEGV);
  EXPECT_EQ (console ().take_stdout (),
	     "\nProgram terminated with signal SIGSEGV, Segmentation fault.\n"
	     "The program no longer exists.\n");

  /* Without a thread: "Program"; a requested stop has no signal.  */
  print_signal_received_reason (current_uiout, VORN_SIGNAL_0);
  EXPECT_EQ (console ().take_stdout (), "\nProgram stopped.\n");

  print_end_stepping_range_reason (current_uiout);
  EXPECT_EQ (console ().take_stdout (), "");
}

/* "handle": actions apply to the signals named before them, numbers and
   ranges, and the errors.  */
TEST_F (InfrunTest, HandleArguments)
{
  command_output ("handle 14-10 nostop");
  for (int sig = 10; sig <= 14; sig++)
    EXPECT_EQ (signal_stop_state (sig), 0) << sig;
  EXPECT_EQ (signal_stop_state (15), 1);

  /* Action first: it selects nothing.  */
  command_output ("handle nostop SIGUSR2");
  EXPECT_EQ (signal_stop_state (VORN_SIGNAL_USR2), 1);

  command_output ("handle SIGUSR2 nostop noprint");
  EXPECT_EQ (signal_stop_state (VORN_SIGNAL_USR2), 0);
  EXPECT_EQ (signal_print_state (VORN_SIGNAL_USR2), 0);
  EXPECT_EQ (signal_pass[VORN_SIGNAL_USR2], 1);
  command_output ("handle SIGUSR2 stop print");
  EXPECT_EQ (signal_pass[VORN_SIGNAL_USR2], 0);

  /* "all" leaves the debugger's own signals alone without asking.  */
  command_output ("handle all nopass");
  EXPECT_EQ (signal_pass_state (VORN_SIGNAL_SEGV), 0);
  EXPECT_EQ (signal_pass_state (VORN_SIGNAL_INT), 0);
  EXPECT_EQ (signal_stop_state (VORN_SIGNAL_TRAP), 1);
  command_output ("handle all pass");

  /* Short words: "s" is stop, "i" ignore; "p" is no keyword.  */
  command_output ("handle SIGHUP i");
  EXPECT_EQ (signal_pass_state (VORN_SIGNAL_HUP), 0);
  command_output ("handle SIGHUP noi");
  EXPECT_EQ (signal_pass_state (VORN_SIGNAL_HUP), 1);

  struct Case
  {
    const char *command;
    const char *expected;
  };
  const Case errors[] = {
    { "handle 16", "error: Only signals 1-15 are valid as numeric signals.\n"
		   "Use \"info signals\" for a list of symbolic signals." },
    { "handle 0", "error: Only signals 1-15 are valid as numeric signals.\n"
		  "Use \"info signals\" for a list of symbolic signals." },
    { "handle SIGHUP p",
      "error: Unrecognized or ambiguous flag word: \"p\"." },
    { "handle", "error: Argument required (signal to handle)." },
  };
  for (const Case &c : errors)
    EXPECT_EQ (command_output (c.command), c.expected) << c.command;

  /* Batch mode answers the question about the debugger's signals yes.  */
  command_output ("handle SIGINT pass");
  EXPECT_EQ (signal_pass_state (VORN_SIGNAL_INT), 1);
  command_output ("handle SIGINT nopass");
  EXPECT_EQ (signal_pass_state (VORN_SIGNAL_INT), 0);
}

TEST_F (InfrunTest, InfoSignalsRows)
{
  EXPECT_EQ (command_output ("info signals SIGALRM"),
	     "Signal        Stop\tPrint\tPass to program\tDescription\n"
	     "SIGALRM       No\tNo\tYes\t\tAlarm clock\n");
  EXPECT_EQ (command_output ("info signals 11"),
	     "Signal        Stop\tPrint\tPass to program\tDescription\n"
	     "SIGSEGV       Yes\tYes\tYes\t\tSegmentation fault\n");
  EXPECT_EQ (command_output ("info handle SIGTRAP"),
	     "Signal        Stop\tPrint\tPass to program\tDescription\n"
	     "SIGTRAP       Yes\tYes\tNo\t\tTrace/breakpoint trap\n");

  std::string all = command_output ("info signals");
  EXPECT_EQ (all.rfind ("\nUse the \"handle\" command to change these "
			"tables.\n"),
	     all.size () - strlen ("\nUse the \"handle\" command to change "
				   "these tables.\n"));
  EXPECT_NE (all.find ("\nSIGHUP        Yes\tYes\tYes\t\tHangup\n"),
	     std::string::npos);
  /* The table's own markers are never rows.  */
  EXPECT_EQ (all.find ("VORN_SIGNAL_DEFAULT"), std::string::npos);
  EXPECT_EQ (all.find ("Unknown signal"), std::string::npos);
}

TEST_F (InfrunTest, SettingsTextsAndRefusals)
{
  struct Case
  {
    const char *command;
    const char *expected;
  };
  const Case cases[] = {
    { "show displaced-stepping",
      "Debugger's willingness to use displaced stepping to step over "
      "breakpoints is auto (currently off).\n" },
    { "show scheduler-locking",
      "Mode for locking scheduler during execution is \"replay\".\n" },
    { "show follow-fork-mode",
      "Debugger response to a program call of fork or vfork is "
      "\"parent\".\n" },
    { "show follow-exec-mode", "Follow exec mode is \"same\".\n" },
    { "show exec-direction", "Forward.\n" },
    { "show step-mode", "Mode of the step operation is off.\n" },
    { "show schedule-multiple",
      "Resuming the execution of threads of all processes is off.\n" },
    { "maintenance show lane-divergence-support",
      "Lane divergence debugging support is on.\n" },
    { "show stop-on-solib-events",
      "Stopping for shared library events is 0.\n" },
    /* The process is live: no changing the mode now.  */
    { "set non-stop on",
      "error: Cannot change this setting while the inferior is running." },
    { "show non-stop",
      "Controlling the inferior in non-stop mode is off.\n" },
    { "set exec-direction reverse",
      "error: Target does not support this operation." },
    { "set scheduler-locking on",
      "error: Target 'scripted' cannot support this command." },
    { "show scheduler-locking",
      "Mode for locking scheduler during execution is \"off\".\n" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (command_output (c.command), c.expected) << c.command;
}

TEST_F (InfrunTest, InfoProgramDescribesTheLastStop)
{
  thread_info *t1 = host (1);
  switch_to_thread (t1);
  continue_current ();
  proc.queue (t1->ptid, stopped (VORN_SIGNAL_USR1));
  fetch_inferior_event ();

  std::string out = command_output ("info program");
  EXPECT_NE (out.find ("Program stopped at 0x1000.\n"
		       "It stopped with signal SIGUSR1, User defined "
		       "signal 1.\n"), std::string::npos) << out;

  t1->control.stop_step = 1;
  out = command_output ("info program");
  EXPECT_NE (out.find ("It stopped after being stepped.\n"),
	     std::string::npos) << out;

  inf1->pid = 0;
  EXPECT_EQ (command_output ("info program"),
	     "The program being debugged is not being run.\n");
}

} // namespace
