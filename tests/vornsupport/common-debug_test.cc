// Debug lines and scoped start/end markers.

#include "vornsupport/common-debug.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/vornsupport/hooks-fixture.h"

namespace {

class debug_test : public hooks_fixture
{
protected:
  void SetUp () override
  {
    hooks_fixture::SetUp ();
    text.clear ();
    debug_vprintf_hook = [] (const char *fmt, va_list args) {
      string_vappendf (text, fmt, args);
    };
  }

  void TearDown () override
  {
    debug_vprintf_hook = nullptr;
    hooks_fixture::TearDown ();
  }

  static inline std::string text;
};

TEST_F (debug_test, line_shapes)
{
  debug_prefixed_printf ("event-loop", "handle_file_event", "fd %d", 3);
  debug_prefixed_printf ("mod", nullptr, "no function");
  EXPECT_EQ (text, "[event-loop] handle_file_event: fd 3\n"
		   "[mod] no function\n");
}

TEST_F (debug_test, nested_markers_indent)
{
  bool on = true;
  {
    auto outer = make_scoped_debug_start_end (on, "m", "f", "enter", "exit",
					      nullptr);
    auto inner = make_scoped_debug_start_end (on, "m", "g", "start", "end",
					      "job %d", 5);
    debug_prefixed_printf ("m", "g", "inside");
  }
  EXPECT_EQ (text, "[m] f: enter\n"
		   "  [m] g: start: job 5\n"
		   "    [m] g: inside\n"
		   "  [m] g: end: job 5\n"
		   "[m] f: exit\n");
  EXPECT_EQ (debug_print_depth, 0);
}

TEST_F (debug_test, switch_changed_inside_the_scope)
{
  struct Case
  {
    bool at_entry, at_exit;
    const char *fmt;
    const char *expected;
  };
  static const Case cases[] = {
    { false, true, "msg", "[mod] f: end: <mod debugging was not enabled on "
			  "entry>\n" },
    { false, true, nullptr, "[mod] f: end\n" },
    { true, false, "msg", "[mod] f: start: msg\n" },
    { false, false, "msg", "" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.expected);
      text.clear ();
      bool on = c.at_entry;
      {
	auto s = make_scoped_debug_start_end (on, "mod", "f", "start", "end",
					      c.fmt);
	on = c.at_exit;
      }
      EXPECT_EQ (text, c.expected);
      EXPECT_EQ (debug_print_depth, 0);
    }
}

TEST_F (debug_test, predicate_switch)
{
  static int level = 2;
  auto enabled = [] { return level > 1; };
  {
    auto s = make_scoped_debug_start_end (enabled, "mod", "f", "start", "end",
					  nullptr);
  }
  EXPECT_EQ (text, "[mod] f: start\n[mod] f: end\n");
}

TEST_F (debug_test, depth_is_per_thread)
{
  bool on = true;
  auto s = make_scoped_debug_start_end (on, "m", "f", "start", "end",
					nullptr);
  int worker_depth = -1;
  std::thread worker ([&] { worker_depth = debug_print_depth; });
  worker.join ();
  EXPECT_EQ (debug_print_depth, 1);
  EXPECT_EQ (worker_depth, 0);
}

} // namespace
