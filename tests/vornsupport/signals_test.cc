// The debugger's signal numbering, names and host mapping.

#include "vornsupport/signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "tests/vornsupport/hooks-fixture.h"

namespace {

// Checks the debugger's signal table from both sides: number to symbol, name and description, and
// name back to number. The mapping to and from host signals is then tested, using the host's own
// SIG constants where it has them. The two directions are tied together by a round trip over host
// numbers 0 to 64, and signals the host lacks must give 0 together with a warning on the captured
// stderr.
class signals_test : public hooks_fixture
{
protected:
  void SetUp () override
  {
    hooks_fixture::SetUp ();
    // The warning texts expected in to_host begin with this prefix.
    warning_pre_print = "warning: ";
  }
};

TEST_F (signals_test, table_rows)
{
  struct Case
  {
    int value;
    const char *symbol, *name, *string;
  };
  // The real-time signals are not numbered in one run. SIG33 to SIG63 sit at their number plus 12
  // (45 to 75), SIG32 stands apart at 77, and SIG64 to SIG127 sit at their number plus 14 (78 to
  // 141). The rows check both ends of each run and the entries around them.
  static const Case cases[] = {
    { 0, "VORN_SIGNAL_0", "0", "Signal 0" },
    { 2, "VORN_SIGNAL_INT", "SIGINT", "Interrupt" },
    { 36, "VORN_SIGNAL_WAITING", "SIGWAITING", "Process's LWPs are blocked" },
    { 44, "VORN_SIGNAL_PRIO", "SIGPRIO", "SIGPRIO" },
    { 45, "VORN_SIGNAL_REALTIME_33", "SIG33", "Real-time event 33" },
    { 75, "VORN_SIGNAL_REALTIME_63", "SIG63", "Real-time event 63" },
    { 76, "VORN_SIGNAL_CANCEL", "SIGCANCEL", "LWP internal signal" },
    { 77, "VORN_SIGNAL_REALTIME_32", "SIG32", "Real-time event 32" },
    { 78, "VORN_SIGNAL_REALTIME_64", "SIG64", "Real-time event 64" },
    { 141, "VORN_SIGNAL_REALTIME_127", "SIG127", "Real-time event 127" },
    { 142, "VORN_SIGNAL_INFO", "SIGINFO", "Information request" },
    { 143, "VORN_SIGNAL_UNKNOWN", "?", "Unknown signal" },
    { 144, "VORN_SIGNAL_DEFAULT", "?",
      "Internal error: printing VORN_SIGNAL_DEFAULT" },
    { 150, "VORN_EXC_BREAKPOINT", "EXC_BREAKPOINT", "Breakpoint" },
    { 151, "VORN_SIGNAL_LIBRT", "SIGLIBRT", "librt internal signal" },
    { 152, "VORN_SIGNAL_LAST", "?", "VORN_SIGNAL_LAST" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.value);
      vorn_signal sig = (vorn_signal) c.value;
      EXPECT_STREQ (vorn_signal_to_symbol_string (sig), c.symbol);
      EXPECT_STREQ (vorn_signal_to_name (sig), c.name);
      EXPECT_STREQ (vorn_signal_to_string (sig), c.string);
    }

  // 152 is the last valid value. Beyond either end, the name and description lookups fall back to
  // a fixed text, whereas the symbol lookup asserts.
  EXPECT_STREQ (vorn_signal_to_name ((vorn_signal) 153), "?");
  EXPECT_STREQ (vorn_signal_to_string ((vorn_signal) 153), "Unknown signal");
  EXPECT_STREQ (vorn_signal_to_string ((vorn_signal) -1), "Unknown signal");
  EXPECT_EQ (internal_error_message ([] {
	       vorn_signal_to_symbol_string ((vorn_signal) 153);
	     }),
	     "vorn_signal_to_symbol_string: Assertion `(int) sig >= "
	     "VORN_SIGNAL_FIRST && (int) sig <= VORN_SIGNAL_LAST' failed.");
}

TEST_F (signals_test, from_name)
{
  EXPECT_EQ (vorn_signal_from_name ("SIGLIBRT"), 151);
  EXPECT_EQ (vorn_signal_from_name ("SIGINT"), VORN_SIGNAL_INT);
  // The lookup is case-sensitive, and "0" is not accepted although it is the name given for signal
  // 0.
  EXPECT_EQ (vorn_signal_from_name ("sigint"), VORN_SIGNAL_UNKNOWN);
  EXPECT_EQ (vorn_signal_from_name ("0"), VORN_SIGNAL_UNKNOWN);
  EXPECT_EQ (vorn_signal_from_name ("SIG32"), VORN_SIGNAL_REALTIME_32);
  // Every named row is found by its own name.
  for (int v = 1; v < VORN_SIGNAL_LAST; v++)
    {
      const char *name = vorn_signal_to_name ((vorn_signal) v);
      // Several rows share "?", so it cannot lead back to a single number.
      if (strcmp (name, "?") != 0)
	{
	  EXPECT_EQ (vorn_signal_from_name (name), v) << name;
	}
    }
}

TEST_F (signals_test, from_host)
{
  struct Case
  {
    int host;
    vorn_signal sig;
  };
  // Host 34 becomes 46 by the plus 12 rule of the real-time run. Host 16 has no counterpart, and
  // 65 and -1 lie just outside the host range; these give VORN_SIGNAL_UNKNOWN.
  static const Case cases[] = {
    { 0, VORN_SIGNAL_0 }, { SIGHUP, VORN_SIGNAL_HUP },
    { SIGBUS, VORN_SIGNAL_BUS }, { SIGUSR1, VORN_SIGNAL_USR1 },
    { SIGUSR2, VORN_SIGNAL_USR2 }, { 16, VORN_SIGNAL_UNKNOWN },
    { SIGCHLD, VORN_SIGNAL_CHLD }, { SIGCONT, VORN_SIGNAL_CONT },
    { SIGSTOP, VORN_SIGNAL_STOP }, { SIGTSTP, VORN_SIGNAL_TSTP },
    { SIGURG, VORN_SIGNAL_URG }, { SIGIO, VORN_SIGNAL_IO },
    { SIGPWR, VORN_SIGNAL_PWR }, { SIGSYS, VORN_SIGNAL_SYS },
    { 32, VORN_SIGNAL_REALTIME_32 }, { 33, VORN_SIGNAL_REALTIME_33 },
    { 34, (vorn_signal) 46 }, { 63, VORN_SIGNAL_REALTIME_63 },
    { 64, VORN_SIGNAL_REALTIME_64 }, { 65, VORN_SIGNAL_UNKNOWN },
    { -1, VORN_SIGNAL_UNKNOWN },
  };
  for (const Case &c : cases)
    EXPECT_EQ (vorn_signal_from_host (c.host), c.sig) << c.host;
}

TEST_F (signals_test, to_host)
{
  // Every host signal the debugger knows goes back to the same number.
  for (int h = 0; h <= 64; h++)
    {
      vorn_signal sig = vorn_signal_from_host (h);
      // Unknown stands for no particular host signal, so there is no number to return to.
      if (sig == VORN_SIGNAL_UNKNOWN)
	continue;
      EXPECT_TRUE (vorn_signal_to_host_p (sig)) << h;
      EXPECT_EQ (vorn_signal_to_host (sig), h);
    }
  // The round trip cannot reach this value, because host 29 maps to VORN_SIGNAL_IO; both debugger
  // signals lead to the same host number.
  EXPECT_EQ (vorn_signal_to_host (VORN_SIGNAL_POLL), 29);
  // None of the conversions so far may have warned.
  EXPECT_EQ (stderr_text, "");

  struct Case
  {
    vorn_signal sig;
    const char *warning;
  };
  // Value 79 is SIG65, one past the host's last real-time signal. Signals without a proper name
  // appear as "?" in the warning.
  static const Case missing[] = {
    { (vorn_signal) 79, "warning: Signal SIG65 does not exist on this "
			"system.\n" },
    { VORN_SIGNAL_EMT, "warning: Signal SIGEMT does not exist on this "
		       "system.\n" },
    { VORN_SIGNAL_UNKNOWN, "warning: Signal ? does not exist on this "
			   "system.\n" },
    { VORN_EXC_BAD_ACCESS, "warning: Signal EXC_BAD_ACCESS does not exist "
			   "on this system.\n" },
    { VORN_SIGNAL_LAST, "warning: Signal ? does not exist on this "
			"system.\n" },
  };
  for (const Case &c : missing)
    {
      // The captured text accumulates, so it is emptied to leave each row with just its own
      // warning.
      stderr_text.clear ();
      EXPECT_FALSE (vorn_signal_to_host_p (c.sig));
      // 0 is also the proper result for VORN_SIGNAL_0, so only vorn_signal_to_host_p tells the two
      // cases apart. The exact text below also shows that asking it first prints nothing.
      EXPECT_EQ (vorn_signal_to_host (c.sig), 0);
      EXPECT_EQ (stderr_text, c.warning);
    }
}

} // namespace
