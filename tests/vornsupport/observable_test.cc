// Observers: calling order, dependencies, detaching and debug lines.

#include "vornsupport/observable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vornsupport/hooks-fixture.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/scoped_restore.h"

namespace {

using vorn::observers::observable;
using vorn::observers::token;

// The two strings are static so that the recorders and the debug hook can reach them without a
// fixture pointer. They outlive each test object, hence the clearing in SetUp.
class observable_test : public hooks_fixture
{
protected:
  void SetUp () override
  {
    hooks_fixture::SetUp ();
    calls.clear ();
    debug_text.clear ();
    // Debug output is collected in debug_text instead of being printed, which lets tests compare
    // it word for word.
    debug_vprintf_hook = [] (const char *fmt, va_list args) {
      string_vappendf (debug_text, fmt, args);
    };
  }

  // The hook and the debug flag are global. They are reset here, before the base class cleans up,
  // so that a test that fails halfway can't leave them set for the next one.
  void TearDown () override
  {
    debug_vprintf_hook = nullptr;
    vorn::observers::observer_debug = false;
    hooks_fixture::TearDown ();
  }

  // An observer that records NAME when called.
  static observable<int>::func_type recorder (const char *name)
  {
    // Only the pointer NAME is captured, not the text, so it must outlive the observer. Callers
    // pass string literals.
    return [name] (int) { calls += name; };
  }

  static inline std::string calls;
  static inline std::string debug_text;
};

// One attach: NAME, the token it carries and the tokens it depends on
// (indices into the case's tokens; -1 for none).
struct attach_step
{
  const char *name;
  int token;
  std::vector<int> deps;
};

// Observers run in attach order, except that those named as dependencies are pulled in front. In
// the last case Z depends on B, then A. Attaching A sorts to A Z; attaching B sorts again from
// there and gives A B Z. A single sort at the end would visit Z first and give B A Z.
TEST_F (observable_test, order_honours_dependencies)
{
  struct Case
  {
    const char *what;
    std::vector<attach_step> steps;
    const char *order;
  };
  // Tokens 0 = tA, 1 = tB, 2 = tC.
  const Case cases[] = {
    { "already in order", { { "A", -1, {} }, { "B", 1, {} },
			    { "C", 2, { 1 } } }, "ABC" },
    { "dependent first", { { "C", 2, { 1 } }, { "A", -1, {} },
			   { "B", 1, {} } }, "BCA" },
    { "tokenless dependent moves once the token arrives",
      { { "X", -1, { 1 } }, { "A", -1, {} }, { "B", 1, {} } }, "BXA" },
    { "tokenless dependent before its token keeps its place",
      { { "X", -1, { 1 } }, { "A", -1, {} } }, "XA" },
    { "unknown dependency is ignored",
      { { "A", 0, { 2 } }, { "B", 1, {} } }, "AB" },
    { "depth first through a chain",
      { { "C", 2, { 1 } }, { "D", -1, {} }, { "B", 1, { 0 } },
	{ "A", 0, {} } }, "ABCD" },
    { "each token attach reorders",
      { { "Z", 2, { 1, 0 } }, { "A", 0, {} }, { "B", 1, {} } }, "ABZ" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      // The tokens are declared before the observable and so destroyed after it, because observers
      // refer to tokens by address.
      token tokens[3];
      observable<int> obs ("test");
      for (const attach_step &s : c.steps)
	{
	  std::vector<const token *> deps;
	  for (int d : s.deps)
	    deps.push_back (&tokens[d]);
	  // An index of -1 picks the attach overload without a token; nothing can then depend on that
	  // observer.
	  if (s.token >= 0)
	    obs.attach (recorder (s.name), tokens[s.token], s.name, deps);
	  else
	    obs.attach (recorder (s.name), s.name, deps);
	}
      // The string still holds the calls of the previous case.
      calls.clear ();
      obs.notify (0);
      EXPECT_EQ (calls, c.order);
    }
}

TEST_F (observable_test, dependency_cycles_are_internal_errors)
{
  const char *expected = "visit_for_sorting: Assertion "
			 "`visit_states[index] != "
			 "detail::visit_state::VISITING' failed.";
  {
    token ta, tb;
    observable<int> obs ("cycle");
    // No observer carries tb yet, so this dependency is ignored and the attach succeeds. The cycle
    // exists only once B arrives: sorting then goes from A to B and back to A, which is still
    // being visited.
    obs.attach (recorder ("A"), ta, "A", { &tb });
    EXPECT_EQ (internal_error_message ([&] {
		 obs.attach (recorder ("B"), tb, "B", { &ta });
	       }),
	       expected);
    ASSERT_EQ (problems.size (), 1u);
    // A problem record keeps the source file between bars, so this checks that the assertion is
    // reported from the header.
    EXPECT_NE (problems[0].find ("|vornsupport/observable.h|"),
	       std::string::npos);
  }
  {
    token ta;
    observable<int> obs ("self");
    // The shortest cycle: while A is being visited, its own token leads straight back to it.
    EXPECT_EQ (internal_error_message ([&] {
		 obs.attach (recorder ("A"), ta, "A", { &ta });
	       }),
	       expected);
  }
}

TEST_F (observable_test, same_function_twice_is_called_twice)
{
  observable<int> obs ("twice");
  auto f = recorder ("F");
  obs.attach (f, "mod");
  // Attaching doesn't look for duplicates, neither of the function nor of the name.
  obs.attach (f, "mod");
  obs.notify (1);
  EXPECT_EQ (calls, "FF");
}

TEST_F (observable_test, notify_passes_the_arguments)
{
  observable<int, const char *> obs ("args");
  std::string seen;
  obs.attach ([&] (int n, const char *s) { seen += s + std::to_string (n); },
	      "a");
  obs.attach ([&] (int n, const char *s) { seen += "," + std::to_string (n)
						   + s; }, "b");
  obs.notify (7, "x");
  // The first observer adds "x7" and the second ",7x", so both got both arguments and ran in
  // attach order.
  EXPECT_EQ (seen, "x7,7x");
}

TEST_F (observable_test, detach_removes_only_that_token_here)
{
  token t1, t2;
  observable<int> obs ("one"), other ("two");
  obs.attach (recorder ("A"), t1, "A");
  obs.attach (recorder ("B"), t2, "B");
  obs.attach (recorder ("C"), t1, "C");
  obs.attach (recorder ("D"), "D");
  other.attach (recorder ("O"), t1, "O");

  // A token may be shared by several observers, and detaching it removes them all, here A and C. D
  // has no token and stays, and the other observable keeps its O although it uses the same token.
  // That leaves B, D and O.
  obs.detach (t1);
  obs.notify (0);
  other.notify (0);
  EXPECT_EQ (calls, "BDO");
}

TEST_F (observable_test, throwing_observer_stops_notification)
{
  observable<int> obs ("throws");
  obs.attach (recorder ("A"), "A");
  obs.attach ([] (int) { error ("observer failed"); }, "bad");
  obs.attach (recorder ("C"), "C");

  vorn::observers::observer_debug = true;
  // The exception leaves notify at once, so C is never reached. Debugging is on to show that the
  // open debug blocks are ended during unwinding.
  EXPECT_THROW (obs.notify (0), vorn_exception_error);
  EXPECT_EQ (calls, "A");

  // The debug blocks still close, and the list is unchanged.
  EXPECT_EQ (debug_print_depth, 0);
  EXPECT_NE (debug_text.find ("[observer] notify: end: calling observer bad "
			      "of observable throws\n"),
	     std::string::npos);
  vorn::observers::observer_debug = false;
  EXPECT_THROW (obs.notify (0), vorn_exception_error);
  // The second round again runs A and stops at the failing observer, which adds one more A.
  EXPECT_EQ (calls, "AA");
}

TEST_F (observable_test, debug_lines)
{
  token t;
  observable<int> obs ("ev");
  vorn::observers::observer_debug = true;
  obs.attach (recorder ("A"), "mod-a");
  obs.attach (recorder ("B"), t, "mod-b");
  obs.notify (0);
  obs.detach (t);
  vorn::observers::observer_debug = false;

  // A notify block indents what is printed inside it by two spaces. Attach and detach print single
  // lines outside such a block.
  EXPECT_EQ (debug_text,
	     "[observer] attach: Attaching observable mod-a to observer ev\n"
	     "[observer] attach: Attaching observable mod-b to observer ev\n"
	     "[observer] notify: start: observable ev notify() called\n"
	     "  [observer] notify: start: calling observer mod-a of "
	     "observable ev\n"
	     "  [observer] notify: end: calling observer mod-a of "
	     "observable ev\n"
	     "  [observer] notify: start: calling observer mod-b of "
	     "observable ev\n"
	     "  [observer] notify: end: calling observer mod-b of "
	     "observable ev\n"
	     "[observer] notify: end: observable ev notify() called\n"
	     "[observer] detach: Detaching observable mod-b from observer ev\n");

  // With no observers the outer start and end lines still appear, with nothing between them.
  debug_text.clear ();
  observable<> empty ("none");
  vorn::observers::observer_debug = true;
  empty.notify ();
  EXPECT_EQ (debug_text,
	     "[observer] notify: start: observable none notify() called\n"
	     "[observer] notify: end: observable none notify() called\n");
}

TEST_F (observable_test, no_debug_lines_when_off)
{
  // The debug flag is off here because TearDown resets it after each test.
  observable<int> obs ("quiet");
  obs.attach (recorder ("A"), "a");
  obs.notify (0);
  EXPECT_EQ (debug_text, "");
}

} // namespace
