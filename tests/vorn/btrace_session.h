/* A branch-trace session of a real program over the native target: the
   trace comes from the fake perf kernel, which a layer below the record
   target fills with the branches the program really takes (it turns every
   resume into single steps).  Sessions are tables of commands and the
   text they print; {{ADDR}} stands for an address, {{N}} for a decimal
   number and {{ANY}} for the rest of a line.  */
#ifndef TESTS_VORN_BTRACE_SESSION_H
#define TESTS_VORN_BTRACE_SESSION_H

#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/user.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/vorn/fake_perf_kernel.h"
#include "tests/vorn/native_session.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/disasm.h"
#include "vorn/inferior.h"
#include "vorn/target.h"
#include "vorn/thread.h"

inline const target_info branch_recorder_info = {
  "branch-recorder",
  "Single-stepping branch recorder",
  "Records the program's branches into the fake perf kernel."
};

/* Stands for the processor's branch records: below the record target,
   every resume of the program becomes single steps until a breakpoint or
   the end of the requested step, and each taken branch is appended to
   the kernel's ring.  */
class branch_recorder final : public target_ops
{
public:
  explicit branch_recorder (fake_perf::fake_kernel &kernel)
    : m_kernel (kernel)
  {
  }

  const target_info &info () const override { return branch_recorder_info; }
  enum strata stratum () const override { return thread_stratum; }

  void resume (ptid_t ptid, int step, enum vorn_signal sig) override
  {
    m_step = step != 0;
    m_pc = lwp_pc (inferior_ptid);
    beneath ()->resume (ptid, 1, sig);
  }

  ptid_t wait (ptid_t ptid, struct target_waitstatus *status,
	       target_wait_flags options) override
  {
    for (;;)
      {
	ptid_t event = beneath ()->wait (ptid, status, options);
	if (status->kind () != TARGET_WAITKIND_STOPPED
	    || status->sig () != VORN_SIGNAL_TRAP)
	  return event;

	CORE_ADDR pc = lwp_pc (event);
	int length = vorn_insn_length (target_vornarch (), m_pc);
	if (pc != m_pc && pc != m_pc + length)
	  m_kernel.append (m_pc, pc);
	m_pc = pc;

	if (m_step
	    || breakpoint_inserted_here_p (current_inferior ()->aspace, pc))
	  return event;

	/* The native target resumes the current thread.  */
	scoped_restore_current_thread restore_thread;
	switch_to_thread (current_inferior ()->process_target (), event);
	beneath ()->resume (event, 1, VORN_SIGNAL_0);
      }
  }

private:
  static CORE_ADDR lwp_pc (ptid_t ptid)
  {
    struct user_regs_struct regs;
    pid_t lwp = ptid.lwp () != 0 ? ptid.lwp () : ptid.pid ();
    ptrace (PTRACE_GETREGS, lwp, nullptr, &regs);
    return regs.rip;
  }

  fake_perf::fake_kernel &m_kernel;
  bool m_step = false;
  CORE_ADDR m_pc = 0;
};

struct Step
{
  const char *command;
  std::string expected;
};

/* EXPECTED as a pattern: the placeholders loose, the rest literal.  */
inline std::regex
pattern_of (const std::string &expected)
{
  static const std::regex special (R"([.^$|()\[\]{}*+?\\])");
  std::string pattern;
  size_t pos = 0;
  while (pos < expected.size ())
    {
      size_t open = expected.find ("{{", pos);
      std::string literal = expected.substr (pos, open - pos);
      pattern += std::regex_replace (literal, special, R"(\$&)");
      if (open == std::string::npos)
	break;
      size_t close = expected.find ("}}", open);
      std::string name = expected.substr (open + 2, close - open - 2);
      if (name == "ADDR")
	pattern += "0x[0-9a-f]+";
      else if (name == "N")
	pattern += "[0-9]+";
      else
	pattern += "[^\n]*";
      pos = close + 2;
    }
  return std::regex (pattern);
}

class BtraceSessionTest : public NativeSessionTest
{
protected:
  void TearDown () override
  {
    command_output ("record stop");
    command_output ("delete");
    if (current_inferior ()->target_is_pushed (&recorder))
      current_inferior ()->unpush_target (&recorder);
    linux_btrace_set_backend (nullptr);
    NativeSessionTest::TearDown ();
  }

  /* PROGRAM stopped at main, its branches going into the kernel.  */
  void start_at_main (const char *program = "btrace-prog")
  {
    ASSERT_GT (start (program, ""), 0);
    command_output ("break main");
    continue_to_stop ();
    command_output ("delete");
    take_output ();

    linux_btrace_set_backend (&kernel);
    current_inferior ()->push_target (&recorder);

    if (getenv ("RECORD_TEST_DEBUG") != nullptr)
      {
	command_output ("set debug record 1");
	command_output ("set debug infrun on");
      }
  }

  void run_steps (const std::vector<Step> &steps)
  {
    for (const Step &s : steps)
      {
	std::string out = run (s.command);
	EXPECT_TRUE (std::regex_match (out, pattern_of (s.expected)))
	  << "(vorn) " << s.command << "\n--- expected:\n" << s.expected
	  << "--- got:\n" << out;
      }
  }

  fake_perf::fake_kernel kernel { 65536 };
  branch_recorder recorder { kernel };
};

#endif
