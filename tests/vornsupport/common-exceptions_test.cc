// Exception types, throwing functions and the jump-buffer catchers.

#include "vornsupport/common-exceptions.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/vornsupport/hooks-fixture.h"
#include "vornsupport/vorn_assert.h"

namespace {

void ATTRIBUTE_PRINTF (1, 2)
throw_verror_for_test (const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  verror (fmt, args);
}

class exceptions_test : public hooks_fixture
{
};

TEST_F (exceptions_test, default_exception_is_no_exception)
{
  vorn_exception ex;
  EXPECT_EQ (ex.reason, 0);
  EXPECT_EQ (ex.error, VORN_NO_ERROR);
  EXPECT_EQ (ex.message, nullptr);
  EXPECT_STREQ (ex.what (), "");
}

TEST_F (exceptions_test, throwers_give_reason_code_and_message)
{
  struct Case
  {
    const char *name;
    void (*thrower) ();
    return_reason reason;
    errors code;
    const char *message;
  };
  static const Case cases[] = {
    { "error", [] { error ("bad %s %d", "thing", 3); },
      RETURN_ERROR, GENERIC_ERROR, "bad thing 3" },
    { "throw_error", [] { throw_error (NOT_FOUND_ERROR, "no %s", "x"); },
      RETURN_ERROR, NOT_FOUND_ERROR, "no x" },
    { "throw_quit", [] { throw_quit ("Quit %d", 1); },
      RETURN_QUIT, VORN_NO_ERROR, "Quit 1" },
    { "empty message", [] { error ("%s", ""); },
      RETURN_ERROR, GENERIC_ERROR, "" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name);
      try
	{
	  c.thrower ();
	  ADD_FAILURE () << "nothing thrown";
	}
      catch (const vorn_exception &ex)
	{
	  EXPECT_EQ (ex.reason, c.reason);
	  EXPECT_EQ (ex.error, c.code);
	  ASSERT_NE (ex.message, nullptr);
	  EXPECT_STREQ (ex.what (), c.message);
	}
    }
}

/* Every thrown message goes through the installed message formatter, so
   that the debugger's output extensions work in errors and quits.  */

TEST_F (exceptions_test, messages_use_the_installed_formatter)
{
  auto saved = message_vformat_hook;
  message_vformat_hook = [] (const char *fmt, va_list args)
    {
      return "<" + string_vprintf (fmt, args) + ">";
    };
  struct Case
  {
    const char *name;
    void (*thrower) ();
    const char *message;
  };
  static const Case cases[] = {
    { "error", [] { error ("e %d", 1); }, "<e 1>" },
    { "throw_error", [] { throw_error (NOT_FOUND_ERROR, "t %s", "x"); },
      "<t x>" },
    { "throw_quit", [] { throw_quit ("q"); }, "<q>" },
    { "verror", [] { throw_verror_for_test ("v %s", "w"); }, "<v w>" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name);
      try
	{
	  c.thrower ();
	  ADD_FAILURE () << "nothing thrown";
	}
      catch (const vorn_exception &ex)
	{
	  EXPECT_STREQ (ex.what (), c.message);
	}
    }

  /* Without a formatter the plain printf rules apply.  */
  message_vformat_hook = nullptr;
  try
    {
      error ("plain %d", 2);
    }
  catch (const vorn_exception &ex)
    {
      EXPECT_STREQ (ex.what (), "plain 2");
    }
  message_vformat_hook = saved;
}

TEST_F (exceptions_test, handlers_tell_errors_and_quits_apart)
{
  int errors_seen = 0, quits_seen = 0;
  for (int i = 0; i < 2; i++)
    {
      try
	{
	  if (i == 0)
	    error ("e");
	  else
	    throw_quit ("q");
	}
      catch (const vorn_exception_error &)
	{
	  errors_seen++;
	}
      catch (const vorn_exception_quit &)
	{
	  quits_seen++;
	}
    }
  EXPECT_EQ (errors_seen, 1);
  EXPECT_EQ (quits_seen, 1);
}

TEST_F (exceptions_test, copies_share_the_message)
{
  vorn_exception stored;
  try
    {
      error ("shared");
    }
  catch (const vorn_exception &ex)
    {
      stored = ex;
      EXPECT_EQ (stored.message.get (), ex.message.get ());
    }
  vorn_exception copy = stored;
  EXPECT_EQ (copy.message.get (), stored.message.get ());
  EXPECT_STREQ (copy.what (), "shared");
}

TEST_F (exceptions_test, throw_exception_rethrows_by_reason)
{
  vorn_exception_error err (MEMORY_ERROR, "memory at %d", 4);
  try
    {
      throw_exception (vorn_exception (err));
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_EQ (ex.error, MEMORY_ERROR);
      EXPECT_STREQ (ex.what (), "memory at 4");
    }

  vorn_exception_quit q ("Quit");
  EXPECT_THROW (throw_exception (vorn_exception (q)), vorn_exception_quit);

  EXPECT_EQ (internal_error_message ([] {
	       throw_exception (vorn_exception ());
	     }),
	     "throw_exception: invalid return reason");
}

TEST_F (exceptions_test, converting_between_kinds_is_an_assertion_failure)
{
  EXPECT_EQ (internal_error_message ([] {
	       vorn_exception_error e (vorn_exception (RETURN_QUIT,
						       VORN_NO_ERROR));
	     }),
	     "vorn_exception_error: Assertion `ex.reason == RETURN_ERROR' "
	     "failed.");
  EXPECT_EQ (internal_error_message ([] {
	       vorn_exception_quit e (vorn_exception (RETURN_ERROR,
						      GENERIC_ERROR));
	     }),
	     "vorn_exception_quit: Assertion `ex.reason == RETURN_QUIT' "
	     "failed.");
}

TEST_F (exceptions_test, equality_and_hash_by_content)
{
  vorn_exception_error a (GENERIC_ERROR, "x %d", 1);
  vorn_exception_error b (GENERIC_ERROR, "x %d", 1);
  vorn_exception_error other_code (MEMORY_ERROR, "x 1");
  vorn_exception_error other_text (GENERIC_ERROR, "x 2");
  vorn_exception_quit quit ("x 1");
  EXPECT_EQ (a, b);
  EXPECT_NE (a, other_code);
  EXPECT_NE (a, other_text);
  EXPECT_NE (vorn_exception (a), vorn_exception (quit));
  EXPECT_EQ (std::hash<vorn_exception> {} (a),
	     std::hash<vorn_exception> {} (b));

  // A missing message equals an empty one.
  vorn_exception no_message (RETURN_ERROR, GENERIC_ERROR);
  vorn_exception_error empty (GENERIC_ERROR, "%s", "");
  EXPECT_EQ (no_message, vorn_exception (empty));
}

// Jump-buffer catchers.

class sjlj_test : public hooks_fixture
{
protected:
  // Runs a TRY_SJLJ block whose body throws EX (when its reason is
  // negative) with catch mask MASK.  Returns 1 when caught, 0 when nothing
  // was thrown; an exception the mask does not cover reaches the outer
  // catcher the caller set up.
  int run_catch (const vorn_exception &ex, int mask, vorn_exception *out)
  {
    m_body_runs = 0;
    TRY_SJLJ
      {
	m_body_runs++;
	if (ex.reason < 0)
	  throw_exception_sjlj (ex);
      }
    CATCH_SJLJ (caught, mask)
      {
	*out = caught;
	return 1;
      }
    END_CATCH_SJLJ
    return 0;
  }

  int m_body_runs = 0;
};

TEST_F (sjlj_test, body_without_throw_runs_once)
{
  vorn_exception out;
  EXPECT_EQ (run_catch (vorn_exception (), RETURN_MASK_ALL, &out), 0);
  EXPECT_EQ (m_body_runs, 1);
}

TEST_F (sjlj_test, masks_select_what_is_caught)
{
  struct Case
  {
    return_reason reason;
    int mask;
    bool caught_inside;
  };
  static const Case cases[] = {
    { RETURN_ERROR, RETURN_MASK_ERROR, true },
    { RETURN_QUIT, RETURN_MASK_ERROR, false },
    { RETURN_ERROR, RETURN_MASK_QUIT, false },
    { RETURN_QUIT, RETURN_MASK_QUIT, true },
    { RETURN_ERROR, RETURN_MASK_ALL, true },
    { RETURN_QUIT, RETURN_MASK_ALL, true },
  };
  static_assert (RETURN_MASK_ERROR == 2 && RETURN_MASK_QUIT == 4
		 && RETURN_MASK_ALL == 6);

  /* Each case runs in its own frame, so nothing the loop keeps lives
     across the longjmp.  */
  auto run = [this] (const Case &c)
    {
      SCOPED_TRACE (testing::Message () << "reason " << c.reason
		    << " mask " << c.mask);
      vorn_exception ex (c.reason, c.reason == RETURN_ERROR
				     ? MEMORY_ERROR : VORN_NO_ERROR);
      ex.message = std::make_shared<const std::string> ("text");

      volatile int inner_result = -1;
      vorn_exception inner, outer;
      TRY_SJLJ
	{
	  inner_result = run_catch (ex, c.mask, &inner);
	}
      CATCH_SJLJ (caught, RETURN_MASK_ALL)
	{
	  outer = caught;
	}
      END_CATCH_SJLJ

      const vorn_exception &got = c.caught_inside ? inner : outer;
      EXPECT_EQ (inner_result, c.caught_inside ? 1 : -1);
      EXPECT_EQ (got.reason, c.reason);
      EXPECT_EQ (got.error, ex.error);
      EXPECT_STREQ (got.what (), "text");
      EXPECT_EQ ((c.caught_inside ? outer : inner).reason, 0);
    };
  for (const Case &c : cases)
    run (c);
}

TEST_F (sjlj_test, caught_exception_can_be_thrown_normally_afterwards)
{
  vorn_exception out;
  ASSERT_EQ (run_catch (vorn_exception_error (NOT_SUPPORTED_ERROR, "later"),
			RETURN_MASK_ALL, &out), 1);
  try
    {
      throw_exception (std::move (out));
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_EQ (ex.error, NOT_SUPPORTED_ERROR);
      EXPECT_STREQ (ex.what (), "later");
    }
}

// The state machine driven step by step: each case is a sequence of
// actions on one fresh catcher and the expected outcome of each (1 or 0 for
// the loop actions, 1 for a delivered throw, or the internal error).

enum step_kind { ITER, ITER_1, THROW };

struct step
{
  step_kind action;
  const char *expected;		// "1", "0" or the internal-error text
};

class sjlj_state_test : public hooks_fixture
{
protected:
  // Applies STEPS to a new catcher and returns the outcome of each.
  std::vector<std::string> drive (const std::vector<step> &steps)
  {
    m_steps = &steps;
    m_outcomes.clear ();
    m_index = 0;

    jmp_buf *buf = exceptions_state_mc_init ();
    if (setjmp (*buf) != 0)
      {
	// A delivered throw lands here.
	m_outcomes.push_back ("1");
	m_index++;
      }

    for (; m_index < m_steps->size (); m_index++)
      {
	step_kind action = (*m_steps)[m_index].action;
	std::string msg = internal_error_message ([&] {
	    int r = 0;
	    if (action == ITER)
	      r = exceptions_state_mc_action_iter ();
	    else if (action == ITER_1)
	      r = exceptions_state_mc_action_iter_1 ();
	    else
	      throw_exception_sjlj (m_to_throw);
	    m_outcomes.push_back (r ? "1" : "0");
	  });
	if (msg != "<no internal error>")
	  m_outcomes.push_back (msg);
      }

    vorn_exception discard;
    exceptions_state_mc_catch (&discard, RETURN_MASK_ALL);
    return m_outcomes;
  }

  // Kept here: the jump skips the destructors of the throwing frames.
  const vorn_exception_error m_to_throw { GENERIC_ERROR, "x" };
  const std::vector<step> *m_steps = nullptr;
  std::vector<std::string> m_outcomes;
  size_t m_index = 0;
};

TEST_F (sjlj_state_test, transitions_follow_the_table)
{
  struct Case
  {
    const char *name;
    std::vector<step> steps;
  };
  const Case cases[] = {
    { "created: iter runs the body",
      { { ITER, "1" } } },
    { "created: iter_1 is a bad state",
      { { ITER_1, "bad state" } } },
    { "created: throwing is a bad state",
      { { THROW, "bad state" } } },
    { "running: iter ends the loop",
      { { ITER, "1" }, { ITER, "0" } } },
    { "running: iter_1 runs the body, again ends it",
      { { ITER, "1" }, { ITER_1, "1" }, { ITER_1, "0" }, { ITER, "0" } } },
    { "running_1: iter after break ends the loop",
      { { ITER, "1" }, { ITER_1, "1" }, { ITER, "0" } } },
    { "running_1: throwing delivers",
      { { ITER, "1" }, { ITER_1, "1" }, { THROW, "1" }, { ITER, "0" } } },
    { "running: throwing delivers",
      { { ITER, "1" }, { THROW, "1" }, { ITER, "0" } } },
    { "aborting: iter_1 is a bad state",
      { { ITER, "1" }, { THROW, "1" }, { ITER_1, "bad state" } } },
    { "aborting: throwing again is a bad state",
      { { ITER, "1" }, { THROW, "1" }, { THROW, "bad state" } } },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name);
      std::vector<std::string> expected;
      for (const step &s : c.steps)
	expected.push_back (s.expected);
      EXPECT_EQ (drive (c.steps), expected);
    }
}

TEST_F (sjlj_state_test, throwing_without_a_catcher_is_an_internal_error)
{
  EXPECT_EQ (internal_error_message ([] {
	       throw_exception_sjlj (vorn_exception_error (GENERIC_ERROR,
							    "x"));
	     }),
	     "throw_exception_sjlj: Assertion `current_catcher != nullptr' "
	     "failed.");
}

} // namespace
