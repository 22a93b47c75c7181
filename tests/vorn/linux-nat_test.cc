// The native Linux target on real processes, driven the way run control
// drives it: starting programs (with and without the shell) to their
// exits, signals and crashes, memory through /proc and through ptrace
// words, registers, threads, forks and execs, attaching to sleeping,
// job-stopped, missing, zombie and traced processes, detaching with a
// pending signal, killing, and a hardware watchpoint firing.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/vorn/inferior_harness.h"
#include "tests/vorn/startup_env.h"
#include "vorn/amd64-tdep.h"
#include "vorn/breakpoint.h"
#include "vorn/inf-ptrace.h"
#include "vorn/inferior.h"
#include "vorn/nat/fork-inferior.h"
#include "vorn/nat/linux-procfs.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/vornarch.h"
#include "vorn/x86-linux-nat.h"

namespace {

using inferior_harness::program_path;

/* The stack pointer of REGS (rsp is raw register 7).  */

CORE_ADDR
read_sp (regcache *regs)
{
  ULONGEST sp = 0;
  regcache_raw_read_unsigned (regs, 7, &sp);
  return sp;
}

/* The address of the data symbol NAME of the fixed-address program
   PROGRAM.  */

CORE_ADDR
symbol_address (const std::string &program, const char *name)
{
  bfd *abfd = bfd_openr (program.c_str (), nullptr);
  if (abfd == nullptr || !bfd_check_format (abfd, bfd_object))
    return 0;
  CORE_ADDR result = 0;
  long size = bfd_get_symtab_upper_bound (abfd);
  if (size > 0)
    {
      std::vector<asymbol *> syms (size / sizeof (asymbol *) + 1);
      long count = bfd_canonicalize_symtab (abfd, syms.data ());
      for (long i = 0; i < count; i++)
	if (strcmp (bfd_asymbol_name (syms[i]), name) == 0)
	  result = bfd_asymbol_value (syms[i]);
    }
  bfd_close (abfd);
  return result;
}

class LinuxNatTest : public inferior_harness::InferiorTest
{
protected:
  void SetUp () override
  {
    InferiorTest::SetUp ();
    internal_problem_hook = [] (enum internal_problem_kind kind,
				const char *file, int line, const char *fmt,
				va_list args)
      {
	fprintf (stderr, "%s:%d: ", file, line);
	vfprintf (stderr, fmt, args);
	fprintf (stderr, "\n");
	abort ();
      };
    saved_shell = startup_with_shell;
  }

  void TearDown () override
  {
    /* A failed test may leave its process to the target: kill it there
       first, so the target forgets it too.  */
    if (current_inferior ()->pid != 0)
      {
	try
	  {
	    target_kill ();
	  }
	catch (const vorn_exception &)
	  {
	  }
      }
    startup_with_shell = saved_shell;
    InferiorTest::TearDown ();
  }

  target_ops *native () { return get_native_target (); }

  /* Start PROGRAM ARGS; the process stands at its first instruction.  */
  int start (const std::string &args, bool shell = false,
	     const char *program = "nat-modes")
  {
    startup_with_shell = shell;
    std::string prog = program_path (program);
    native ()->create_inferior (prog.c_str (), args, environ, 0);
    return current_inferior ()->pid;
  }

  /* Resume the current process with SIG and wait for its next event.  */
  target_waitstatus resume_and_wait (enum vorn_signal sig = VORN_SIGNAL_0)
  {
    int pid = current_inferior ()->pid;
    target_resume (ptid_t (pid), 0, sig);
    target_waitstatus ws;
    ptid_t event = target_wait (ptid_t (pid), &ws, 0);
    if (event != minus_one_ptid
	&& ws.kind () != TARGET_WAITKIND_EXITED
	&& ws.kind () != TARGET_WAITKIND_SIGNALLED)
      {
	/* As run control does at a stop.  */
	process_stratum_target *target = current_inferior ()->process_target ();
	switch_to_thread (target, event);
	set_executing (target, event, false);
	set_running (target, event, false);
      }
    return ws;
  }

  /* Run the current process until it ends, passing every stop's signal
     on; its last status.  */
  target_waitstatus run_to_end ()
  {
    enum vorn_signal sig = VORN_SIGNAL_0;
    for (int i = 0; i < 1000; i++)
      {
	target_waitstatus ws = resume_and_wait (sig);
	switch (ws.kind ())
	  {
	  case TARGET_WAITKIND_EXITED:
	  case TARGET_WAITKIND_SIGNALLED:
	    target_mourn_inferior (ptid_t (current_inferior ()->pid));
	    return ws;
	  case TARGET_WAITKIND_STOPPED:
	    sig = ws.sig () == VORN_SIGNAL_TRAP ? VORN_SIGNAL_0 : ws.sig ();
	    break;
	  case TARGET_WAITKIND_FORKED:
	  case TARGET_WAITKIND_VFORKED:
	    /* As run control does by default: keep the parent, let the
	       child go.  */
	    target_follow_fork (nullptr, ws.child_ptid (), ws.kind (), false,
				true);
	    sig = VORN_SIGNAL_0;
	    break;
	  default:
	    sig = VORN_SIGNAL_0;
	    break;
	  }
      }
    ADD_FAILURE () << "the program did not end";
    return target_waitstatus ();
  }

  bool saved_shell;
};

TEST_F (LinuxNatTest, ProgramsRunToTheirEnd)
{
  struct Case
  {
    const char *args;
    enum target_waitkind kind;
    int code;
    enum vorn_signal sig;
  } cases[] = {
    { "exit 0", TARGET_WAITKIND_EXITED, 0, VORN_SIGNAL_0 },
    { "exit 3", TARGET_WAITKIND_EXITED, 3, VORN_SIGNAL_0 },
    { "segv", TARGET_WAITKIND_SIGNALLED, 0, VORN_SIGNAL_SEGV },
    { "raise 6", TARGET_WAITKIND_SIGNALLED, 0, VORN_SIGNAL_ABRT },
    { "closefds", TARGET_WAITKIND_EXITED, 9, VORN_SIGNAL_0 },
    { "blockall", TARGET_WAITKIND_EXITED, 11, VORN_SIGNAL_0 },
    { "threads 8", TARGET_WAITKIND_EXITED, 0, VORN_SIGNAL_0 },
    { "fork 3", TARGET_WAITKIND_EXITED, 0, VORN_SIGNAL_0 },
    { "fork 100", TARGET_WAITKIND_EXITED, 0, VORN_SIGNAL_0 },
    { "exec", TARGET_WAITKIND_EXITED, 5, VORN_SIGNAL_0 },
    { "thread-exec", TARGET_WAITKIND_EXITED, 6, VORN_SIGNAL_0 },
    { "leader-exit", TARGET_WAITKIND_EXITED, 8, VORN_SIGNAL_0 },
  };

  for (bool shell : { false, true })
    for (const Case &c : cases)
      {
	SCOPED_TRACE (std::string (c.args) + (shell ? " (shell)" : ""));
	int pid = start (c.args, shell);
	ASSERT_GT (pid, 0);
	target_waitstatus ws = run_to_end ();
	ASSERT_EQ (ws.kind (), c.kind);
	if (c.kind == TARGET_WAITKIND_EXITED)
	  EXPECT_EQ (ws.exit_status (), c.code);
	else
	  EXPECT_EQ (ws.sig (), c.sig);
	EXPECT_EQ (current_inferior ()->pid, 0);
	EXPECT_FALSE (current_inferior ()->target_is_pushed (native ()));
	/* Nothing of the process is left.  */
	EXPECT_TRUE (linux_proc_pid_is_gone (pid));
      }
}

TEST_F (LinuxNatTest, CrashStopsWithTheSignalFirst)
{
  start ("segv");
  target_waitstatus ws = resume_and_wait ();
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
  EXPECT_EQ (ws.sig (), VORN_SIGNAL_SEGV);

  /* The processor it stopped on.  */
  int core = target_core_of_thread (inferior_ptid);
  EXPECT_GE (core, 0);
  EXPECT_LT (core, sysconf (_SC_NPROCESSORS_CONF));

  /* The signal information of the stop.  */
  vorn_byte siginfo[128];
  EXPECT_EQ (target_read (current_inferior ()->top_target (),
			  TARGET_OBJECT_SIGNAL_INFO, nullptr, siginfo, 0,
			  sizeof siginfo), 128);
  int signo;
  memcpy (&signo, siginfo, sizeof signo);
  EXPECT_EQ (signo, SIGSEGV);
  ULONGEST xfered;
  EXPECT_EQ (target_xfer_partial (current_inferior ()->top_target (),
				  TARGET_OBJECT_SIGNAL_INFO, nullptr, siginfo,
				  nullptr, 129, 1, &xfered),
	     TARGET_XFER_E_IO);

  target_kill ();
  EXPECT_EQ (current_inferior ()->pid, 0);
}

// A signal the core passes goes to the program without a stop; the
// settings given before each resume count, also when they change back
// and forth as a breakpoint's step-over (which passes none) and the
// resumes around it do.
TEST_F (LinuxNatTest, PassedSignalsFollowTheLatestSettings)
{
  struct Case
  {
    std::vector<enum vorn_signal> passed;
    bool stops;
  } cases[] = {
    { { VORN_SIGNAL_USR1 }, false },
    { {}, true },
    { { VORN_SIGNAL_USR1 }, false },
    { { VORN_SIGNAL_USR2 }, true },
    { { VORN_SIGNAL_USR2, VORN_SIGNAL_USR1 }, false },
    { {}, true },
    { { VORN_SIGNAL_USR2, VORN_SIGNAL_USR1 }, false },
  };

  int i = 0;
  for (const Case &c : cases)
    {
      SCOPED_TRACE (i++);
      std::vector<unsigned char> settings;
      if (!c.passed.empty ())
	settings.assign (VORN_SIGNAL_LAST, 0);
      for (enum vorn_signal sig : c.passed)
	settings[sig] = 1;

      start (string_printf ("raise %d", SIGUSR1));
      target_pass_signals (settings);
      target_waitstatus ws = resume_and_wait ();
      if (c.stops)
	{
	  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
	  EXPECT_EQ (ws.sig (), VORN_SIGNAL_USR1);
	  target_kill ();
	}
      else
	{
	  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_SIGNALLED);
	  EXPECT_EQ (ws.sig (), VORN_SIGNAL_USR1);
	  target_mourn_inferior (ptid_t (current_inferior ()->pid));
	}
      EXPECT_EQ (current_inferior ()->pid, 0);
    }
  target_pass_signals ({});
}

TEST_F (LinuxNatTest, BadProgramsFailAtStartUp)
{
  char tmpl[] = "/tmp/linux-nat-test-XXXXXX";
  ASSERT_NE (mkdtemp (tmpl), nullptr);
  std::string dir = tmpl;
  std::string noexec = dir + "/noexec";
  FILE *f = fopen (noexec.c_str (), "w");
  ASSERT_NE (f, nullptr);
  fputs ("not a program\n", f);
  fclose (f);

  struct Case
  {
    std::string program;
    bool shell;
  } cases[] = {
    { dir + "/missing", false },
    { dir + "/missing", true },
    { noexec, false },
    { noexec, true },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.program + (c.shell ? " (shell)" : ""));
      startup_with_shell = c.shell;
      try
	{
	  native ()->create_inferior (c.program.c_str (), "", environ, 0);
	  ADD_FAILURE () << "the program started";
	}
      catch (const vorn_exception_error &e)
	{
	  EXPECT_EQ (std::string (e.what ()),
		     c.shell && c.program == noexec
		     ? "During startup program exited with code 126."
		     : "During startup program exited with code 127.");
	}
      EXPECT_EQ (current_inferior ()->pid, 0);
      EXPECT_FALSE (current_inferior ()->target_is_pushed (native ()));
    }

  unlink (noexec.c_str ());
  rmdir (dir.c_str ());
}

TEST_F (LinuxNatTest, MemoryThroughProcAndPtraceWords)
{
  int pid = start ("exit 0");
  regcache *regs = get_current_regcache ();
  CORE_ADDR sp = read_sp (regs);
  CORE_ADDR area = sp - 256;

  /* Write through the target, read back by another way.  */
  const vorn_byte pattern[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
  ASSERT_EQ (target_write_memory (area, pattern, sizeof pattern), 0);
  vorn_byte seen[sizeof pattern];
  struct iovec local = { seen, sizeof seen };
  struct iovec remote = { (void *) area, sizeof seen };
  ASSERT_EQ (process_vm_readv (pid, &local, 1, &remote, 1, 0),
	     (ssize_t) sizeof seen);
  EXPECT_EQ (memcmp (seen, pattern, sizeof pattern), 0);

  vorn_byte back[sizeof pattern];
  ASSERT_EQ (target_read_memory (area, back, sizeof back), 0);
  EXPECT_EQ (memcmp (back, pattern, sizeof pattern), 0);

  /* The word-wise path: 3 bytes at offset 6 of a word span two words;
     a partial write keeps the bytes around it.  */
  auto *ptrace_target = dynamic_cast<inf_ptrace_target *> (native ());
  ASSERT_NE (ptrace_target, nullptr);
  CORE_ADDR word = area & ~(CORE_ADDR) 7;
  vorn_byte three[3];
  ULONGEST xfered = 0;
  ASSERT_EQ (ptrace_target->inf_ptrace_target::xfer_partial
	       (TARGET_OBJECT_MEMORY, nullptr, three, nullptr, word + 6, 3,
		&xfered), TARGET_XFER_OK);
  EXPECT_EQ (xfered, 3u);
  vorn_byte sixteen[16];
  ASSERT_EQ (target_read_memory (word, sixteen, 16), 0);
  EXPECT_EQ (memcmp (three, sixteen + 6, 3), 0);

  const vorn_byte poke[3] = { 0xaa, 0xbb, 0xcc };
  ASSERT_EQ (ptrace_target->inf_ptrace_target::xfer_partial
	       (TARGET_OBJECT_MEMORY, nullptr, nullptr, poke, word + 6, 3,
		&xfered), TARGET_XFER_OK);
  vorn_byte after[16];
  ASSERT_EQ (target_read_memory (word, after, 16), 0);
  EXPECT_EQ (memcmp (after, sixteen, 6), 0);
  EXPECT_EQ (memcmp (after + 6, poke, 3), 0);
  EXPECT_EQ (memcmp (after + 9, sixteen + 9, 7), 0);

  /* Unmapped memory fails.  */
  vorn_byte none;
  EXPECT_NE (target_read_memory (8, &none, 1), 0);

  target_kill ();
}

TEST_F (LinuxNatTest, RegistersOfTheStoppedThread)
{
  int pid = start ("exit 0");
  struct user_regs_struct kernel;
  ASSERT_EQ (ptrace (PTRACE_GETREGS, pid, nullptr, &kernel), 0);

  regcache *regs = get_current_regcache ();
  EXPECT_EQ (regcache_read_pc (regs), kernel.rip);
  EXPECT_EQ (read_sp (regs), kernel.rsp);

  /* Writing one register leaves the others as they were.  */
  ULONGEST value = 0x0123456789abcdefULL;
  regcache_raw_write_unsigned (regs, 13 /* r13 */, value);
  struct user_regs_struct after;
  ASSERT_EQ (ptrace (PTRACE_GETREGS, pid, nullptr, &after), 0);
  EXPECT_EQ (after.r13, value);
  EXPECT_EQ (after.rip, kernel.rip);
  EXPECT_EQ (after.rbx, kernel.rbx);

  target_kill ();
}

TEST_F (LinuxNatTest, FloatingPointAndVectorRegisters)
{
  int pid = start ("exit 0");

  /* Before the target's description is read the register-set request is
     not known to work, and the FXSAVE image is used; after, the XSAVE
     image in the processor's layout.  */
  for (bool described : { false, true })
    {
      SCOPED_TRACE (described ? "XSAVE" : "FXSAVE");
      if (described)
	{
	  EXPECT_NE (target_read_description (native ()), nullptr);
	  EXPECT_EQ (have_ptrace_getregset, 1);
	  registers_changed ();
	}

      struct user_fpregs_struct kernel;
      ASSERT_EQ (ptrace (PTRACE_GETFPREGS, pid, nullptr, &kernel), 0);

      regcache *regs = get_current_regcache ();
      ASSERT_GT (vornarch_num_regs (regs->arch ()), AMD64_MXCSR_REGNUM);

      ULONGEST mxcsr = 0;
      ASSERT_EQ (regcache_raw_read_unsigned (regs, AMD64_MXCSR_REGNUM,
					     &mxcsr), REG_VALID);
      EXPECT_EQ (mxcsr, kernel.mxcsr);
      ULONGEST fctrl = 0;
      ASSERT_EQ (regcache_raw_read_unsigned (regs, AMD64_FCTRL_REGNUM,
					     &fctrl), REG_VALID);
      EXPECT_EQ (fctrl, kernel.cwd);

      /* A vector register written through the cache reaches the thread;
	 its neighbours keep their values.  */
      vorn_byte xmm[16];
      for (int i = 0; i < 16; i++)
	xmm[i] = (described ? 0xb0 : 0xa0) + i;
      regs->raw_write (AMD64_XMM0_REGNUM + 3, xmm);
      struct user_fpregs_struct after;
      ASSERT_EQ (ptrace (PTRACE_GETFPREGS, pid, nullptr, &after), 0);
      EXPECT_EQ (memcmp (&after.xmm_space[3 * 4], xmm, 16), 0);
      EXPECT_EQ (memcmp (&after.xmm_space[2 * 4], &kernel.xmm_space[2 * 4],
			 16), 0);
      EXPECT_EQ (after.mxcsr, kernel.mxcsr);
    }

  target_kill ();
}

TEST_F (LinuxNatTest, ThirtyTwoBitProgram)
{
  std::string prog = program_path ("nat-modes-32");
  execute_command (("file " + prog).c_str (), 0);
  SCOPE_EXIT { execute_command ("file", 0); };

  int pid = start ("segv", false, "nat-modes-32");
  target_waitstatus ws = resume_and_wait ();
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
  ASSERT_EQ (ws.sig (), VORN_SIGNAL_SEGV);

  /* The registers are the low halves of the kernel's slots.  */
  struct user_regs_struct kernel;
  ASSERT_EQ (ptrace (PTRACE_GETREGS, pid, nullptr, &kernel), 0);
  regcache *regs = get_current_regcache ();
  EXPECT_EQ (vornarch_bfd_arch_info (regs->arch ())->bits_per_word, 32);
  EXPECT_EQ (regcache_read_pc (regs), kernel.rip & 0xffffffff);

  /* Storing eax sign-extends it into rax, esi is zero-extended.  */
  regcache_raw_write_unsigned (regs, 0 /* eax */, 0xfffffe00);
  regcache_raw_write_unsigned (regs, 6 /* esi */, 0x80000001);
  struct user_regs_struct after;
  ASSERT_EQ (ptrace (PTRACE_GETREGS, pid, nullptr, &after), 0);
  EXPECT_EQ (after.rax, 0xfffffffffffffe00ULL);
  EXPECT_EQ (after.rsi, 0x80000001ULL);

  /* The signal information in the program's own layout: the fault
     address right after the head.  */
  vorn_byte siginfo[128];
  ASSERT_EQ (target_read (current_inferior ()->top_target (),
			  TARGET_OBJECT_SIGNAL_INFO, nullptr, siginfo, 0,
			  sizeof siginfo), 128);
  uint32_t addr;
  memcpy (&addr, siginfo + 12, 4);
  EXPECT_EQ (addr, 16u);

  target_kill ();
}

TEST_F (LinuxNatTest, ThreadsAppearAsLwps)
{
  start ("threads 4");
  int pid = current_inferior ()->pid;
  int seen = 0;
  for (int i = 0; i < 10000; i++)
    {
      target_waitstatus ws = resume_and_wait ();
      int now = 0;
      for (thread_info *thr : current_inferior ()->non_exited_threads ())
	now += thr != nullptr;
      seen = std::max (seen, now);
      if (ws.kind () == TARGET_WAITKIND_EXITED)
	{
	  EXPECT_EQ (ws.exit_status (), 0);
	  target_mourn_inferior (ptid_t (pid));
	  break;
	}
      ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
    }
  /* Without the thread library the process's LWPs are its threads; some
     of them existed at once.  */
  EXPECT_GE (seen, 1);
  EXPECT_EQ (current_inferior ()->pid, 0);
}

TEST_F (LinuxNatTest, HardwareWatchpointFires)
{
  std::string prog = program_path ("nat-modes-nopie");
  CORE_ADDR watched = symbol_address (prog, "watched");
  ASSERT_NE (watched, 0u);

  start ("watch", false, "nat-modes-nopie");
  ASSERT_EQ (target_insert_watchpoint (watched, 8, hw_write, nullptr), 0);

  target_waitstatus ws = resume_and_wait ();
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
  EXPECT_EQ (ws.sig (), VORN_SIGNAL_TRAP);
  EXPECT_TRUE (target_stopped_by_watchpoint ());
  CORE_ADDR addr = 0;
  EXPECT_TRUE (current_inferior ()->top_target ()->stopped_data_address
	       (&addr));
  EXPECT_EQ (addr, watched);

  vorn_byte value[8];
  ASSERT_EQ (target_read_memory (watched, value, 8), 0);
  EXPECT_EQ (value[0], 1);

  /* Removed: the program runs to its end.  */
  ASSERT_EQ (target_remove_watchpoint (watched, 8, hw_write, nullptr), 0);
  ws = run_to_end ();
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_EXITED);
  EXPECT_EQ (ws.exit_status (), 3);
}

TEST_F (LinuxNatTest, WatchpointFiresInALaterThread)
{
  std::string prog = program_path ("nat-modes-nopie");
  CORE_ADDR watched = symbol_address (prog, "watched");
  ASSERT_NE (watched, 0u);

  int pid = start ("thread-watch", false, "nat-modes-nopie");
  ASSERT_EQ (target_insert_watchpoint (watched, 8, hw_write, nullptr), 0);

  /* The new thread gets the debug registers before it first runs.  */
  bool fired = false;
  for (int i = 0; i < 100 && !fired; i++)
    {
      target_waitstatus ws = resume_and_wait ();
      ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
      if (ws.sig () == VORN_SIGNAL_TRAP && target_stopped_by_watchpoint ())
	{
	  fired = true;
	  EXPECT_NE (inferior_ptid.lwp (), pid);
	  CORE_ADDR addr = 0;
	  EXPECT_TRUE (current_inferior ()->top_target ()
		       ->stopped_data_address (&addr));
	  EXPECT_EQ (addr, watched);
	}
    }
  EXPECT_TRUE (fired);

  ASSERT_EQ (target_remove_watchpoint (watched, 8, hw_write, nullptr), 0);
  target_waitstatus ws = run_to_end ();
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_EXITED);
  EXPECT_EQ (ws.exit_status (), 5);
}

TEST_F (LinuxNatTest, ProcessKilledWhileStopped)
{
  int pid = start ("sleep");
  /* Someone else kills it while we hold it at its first instruction.  */
  kill (pid, SIGKILL);
  target_waitstatus ws = run_to_end ();
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_SIGNALLED);
  EXPECT_EQ (ws.sig (), VORN_SIGNAL_KILL);
}

TEST_F (LinuxNatTest, KillRunningProgram)
{
  int pid = start ("sleep");
  target_resume (ptid_t (pid), 0, VORN_SIGNAL_0);
  target_waitstatus ws;
  /* Nothing happens yet.  */
  EXPECT_EQ (target_wait (ptid_t (pid), &ws, TARGET_WNOHANG),
	     minus_one_ptid);
  EXPECT_EQ (ws.kind (), TARGET_WAITKIND_IGNORE);

  /* Stopped by request, the stop is one without a signal.  */
  target_stop (ptid_t (pid));
  ptid_t event = target_wait (ptid_t (pid), &ws, 0);
  EXPECT_EQ (event, ptid_t (pid, pid));
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
  EXPECT_EQ (ws.sig (), VORN_SIGNAL_0);

  switch_to_thread (current_inferior ()->process_target (), event);
  target_kill ();
  EXPECT_EQ (current_inferior ()->pid, 0);
  EXPECT_TRUE (linux_proc_pid_is_gone (pid));
}

TEST_F (LinuxNatTest, ProgramDiesWithAKilledDebugger)
{
  /* A copy of the test process debugs the program and is killed while
     the program is stopped: the program must not stay stopped.  */
  int report[2];
  ASSERT_EQ (pipe (report), 0);
  pid_t debugger = fork ();
  if (debugger == 0)
    {
      int pid = start ("sleep");
      if (write (report[1], &pid, sizeof pid) != sizeof pid)
	_exit (1);
      for (;;)
	pause ();
    }
  int pid = 0;
  ASSERT_EQ (read (report[0], &pid, sizeof pid), (ssize_t) sizeof pid);
  close (report[0]);
  close (report[1]);
  ASSERT_GT (pid, 0);
  EXPECT_EQ (linux_proc_get_tracerpid_nowarn (pid), debugger);

  kill (debugger, SIGKILL);
  waitpid (debugger, nullptr, 0);

  /* The program is ours now (the test process reaps orphans): it was
     killed with its tracer.  */
  int status = 0;
  pid_t got = 0;
  for (int i = 0; i < 2500 && got == 0; i++)
    {
      got = waitpid (pid, &status, WNOHANG);
      if (got == 0)
	usleep (2000);
    }
  ASSERT_EQ (got, pid);
  EXPECT_TRUE (WIFSIGNALED (status));
  EXPECT_EQ (WTERMSIG (status), SIGKILL);
}

class LinuxNatAttachTest : public LinuxNatTest
{
protected:
  /* Start the sleeper outside the debugger and wait until it sleeps.  */
  pid_t spawn_sleeper ()
  {
    pid_t pid = inferior_harness::spawn ({ program_path ("nat-modes"),
					   "sleep", "300" });
    for (int i = 0; i < 500; i++)
      {
	std::string exe = linux_proc_pid_to_exec_file (pid);
	if (exe.find ("nat-modes") != std::string::npos)
	  break;
	usleep (2000);
      }
    usleep (50000);
    return pid;
  }

  /* End PID, which is ours and not traced any more.  */
  int reap (pid_t pid, bool kill_it = true)
  {
    if (kill_it)
      kill (pid, SIGKILL);
    int status = 0;
    waitpid (pid, &status, 0);
    return status;
  }
};

TEST_F (LinuxNatAttachTest, AttachToSleepingAndJobStoppedProcesses)
{
  for (bool job_stopped : { false, true })
    {
      SCOPED_TRACE (job_stopped ? "job-stopped" : "sleeping");
      pid_t pid = spawn_sleeper ();
      if (job_stopped)
	{
	  kill (pid, SIGSTOP);
	  for (int i = 0; i < 500 && !linux_proc_pid_is_stopped (pid); i++)
	    usleep (2000);
	  ASSERT_TRUE (linux_proc_pid_is_stopped (pid));
	}

      native ()->attach (std::to_string (pid).c_str (), 0);
      EXPECT_TRUE (current_inferior ()->attach_flag);
      target_waitstatus ws;
      ptid_t event = target_wait (ptid_t (pid), &ws, 0);
      EXPECT_EQ (event, ptid_t (pid, pid));
      ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
      EXPECT_EQ (ws.sig (), VORN_SIGNAL_STOP);
      switch_to_thread (current_inferior ()->process_target (), event);
      set_executing (current_inferior ()->process_target (), event, false);

      /* Its memory reads while attached.  */
      vorn_byte byte;
      EXPECT_EQ (target_read_memory (regcache_read_pc
				     (get_current_regcache ()), &byte, 1), 0);

      target_detach (current_inferior (), 0);
      EXPECT_EQ (current_inferior ()->pid, 0);
      EXPECT_EQ (linux_proc_get_tracerpid_nowarn (pid), 0);
      reap (pid);
    }
}

TEST_F (LinuxNatAttachTest, AttachFindsEveryThread)
{
  pid_t pid = inferior_harness::spawn ({ program_path ("nat-modes"),
					 "sleep-threads", "300" });
  for (int i = 0; i < 500; i++)
    {
      int tasks = 0;
      if (DIR *dir = opendir (("/proc/" + std::to_string (pid)
			       + "/task").c_str ()))
	{
	  while (struct dirent *d = readdir (dir))
	    tasks += d->d_name[0] != '.';
	  closedir (dir);
	}
      if (tasks == 4)
	break;
      usleep (2000);
    }

  native ()->attach (std::to_string (pid).c_str (), 0);
  int threads = 0;
  for (thread_info *thr : current_inferior ()->non_exited_threads ())
    {
      threads += thr != nullptr;
      /* Each is traced by us.  */
      EXPECT_EQ (linux_proc_get_tracerpid_nowarn (thr->ptid.lwp ()),
		 getpid ());
    }
  EXPECT_EQ (threads, 4);

  /* Once several threads exist, LWPs print as such.  */
  EXPECT_EQ (target_pid_to_str (ptid_t (pid, pid)),
	     "LWP " + std::to_string (pid));

  target_waitstatus ws;
  ptid_t event = target_wait (ptid_t (pid), &ws, 0);
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
  switch_to_thread (current_inferior ()->process_target (), event);
  set_executing (current_inferior ()->process_target (), event, false);

  target_detach (current_inferior (), 0);
  EXPECT_EQ (current_inferior ()->pid, 0);
  EXPECT_EQ (linux_proc_get_tracerpid_nowarn (pid), 0);
  reap (pid);
}

TEST_F (LinuxNatAttachTest, DetachPassesThePendingSignal)
{
  pid_t pid = spawn_sleeper ();
  native ()->attach (std::to_string (pid).c_str (), 0);
  target_waitstatus ws;
  ptid_t event = target_wait (ptid_t (pid), &ws, 0);
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
  switch_to_thread (current_inferior ()->process_target (), event);
  set_executing (current_inferior ()->process_target (), event, false);

  /* The program gets SIGUSR1 while we hold it; run control records the
     stop's signal on the thread.  */
  target_resume (ptid_t (pid), 0, VORN_SIGNAL_0);
  kill (pid, SIGUSR1);
  event = target_wait (ptid_t (pid), &ws, 0);
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
  EXPECT_EQ (ws.sig (), VORN_SIGNAL_USR1);
  switch_to_thread (current_inferior ()->process_target (), event);
  set_executing (current_inferior ()->process_target (), event, false);
  inferior_thread ()->set_stop_signal (VORN_SIGNAL_USR1);

  target_detach (current_inferior (), 0);

  /* The handler saw the signal: the program ends with 42.  */
  int status = reap (pid, false);
  EXPECT_TRUE (WIFEXITED (status));
  EXPECT_EQ (WEXITSTATUS (status), 42);
}

TEST_F (LinuxNatAttachTest, AttachFailures)
{
  /* A zombie.  */
  pid_t zombie = fork ();
  if (zombie == 0)
    _exit (0);
  for (int i = 0; i < 500 && !linux_proc_pid_is_zombie_nowarn (zombie); i++)
    usleep (2000);

  /* A process traced by another.  */
  pid_t traced = spawn_sleeper ();
  pid_t tracer = fork ();
  if (tracer == 0)
    {
      if (ptrace (PTRACE_ATTACH, traced, nullptr, nullptr) != 0)
	_exit (1);
      /* The tracee's stop interrupts a pause with its SIGCHLD.  */
      for (;;)
	pause ();
    }
  for (int i = 0;
       i < 500 && linux_proc_get_tracerpid_nowarn (traced) != tracer; i++)
    usleep (2000);

  struct Case
  {
    std::string args;
    std::string message;
  } cases[] = {
    { "99999999", "ptrace: No such process." },
    { std::to_string (getpid ()), "I refuse to debug myself!" },
    { std::to_string (zombie),
      string_printf ("warning: process %d is a zombie - the process has "
		     "already terminated\nptrace: Operation not permitted.",
		     zombie) },
    { std::to_string (traced),
      string_printf ("warning: process %d is already traced by process "
		     "%d\nptrace: Operation not permitted.", traced,
		     tracer) },
    { "", "Illegal process-id: ." },
    { "12x", "Illegal process-id: 12x." },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.args);
      try
	{
	  native ()->attach (c.args.c_str (), 0);
	  ADD_FAILURE () << "attached";
	}
      catch (const vorn_exception_error &e)
	{
	  EXPECT_EQ (std::string (e.what ()), c.message);
	}
      EXPECT_EQ (current_inferior ()->pid, 0);
      EXPECT_FALSE (current_inferior ()->target_is_pushed (native ()));
    }

  waitpid (zombie, nullptr, 0);
  kill (tracer, SIGKILL);
  waitpid (tracer, nullptr, 0);
  reap (traced);
}

} // namespace
