// The stack guard: a recursion that checks it ends in its error before the
// stack overflows, on stacks of any size, and only near the stack's end.

#include "vornsupport/stack-guard.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <climits>
#include <cstring>
#include <string>

#include "vornsupport/common-exceptions.h"

namespace {

/* What a recursion that checks the guard on every level did.  */
struct descent
{
  long depth = 0;
  std::string error;
  bool exhausted_after = true;
};

/* Recurse with frames of about 512 bytes until the guard throws.  */

__attribute__ ((noinline)) void
descend (descent *d, long depth)
{
  check_stack_space ();
  volatile char frame[512];
  memset ((char *) frame, (int) depth, sizeof frame);
  d->depth = depth;
  if (depth == LONG_MAX)
    return;
  descend (d, depth + 1);
  (void) frame[0];
}

void *
run_descent (void *arg)
{
  descent *d = static_cast<descent *> (arg);
  try
    {
      descend (d, 0);
    }
  catch (const vorn_exception_error &ex)
    {
      d->error = ex.what ();
    }
  /* Back at the top, the stack is free again.  */
  d->exhausted_after = stack_nearly_exhausted ();
  return nullptr;
}

TEST (stack_guard, a_deep_recursion_ends_in_the_error_on_any_stack)
{
  struct Case
  {
    size_t stack_size;
    /* At least this many levels run before the error.  */
    long min_depth;
  };
  static const Case cases[] = {
    /* Half of a small stack stays in reserve...  */
    { 128 * 1024, 40 },
    /* ... 256 KiB of a medium one ...  */
    { 1024 * 1024, 800 },
    /* ... and an eighth of a large one.  */
    { 16 * 1024 * 1024, 20000 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.stack_size);
      descent d;
      pthread_attr_t attr;
      pthread_attr_init (&attr);
      pthread_attr_setstacksize (&attr, c.stack_size);
      pthread_t thread;
      ASSERT_EQ (pthread_create (&thread, &attr, run_descent, &d), 0);
      pthread_join (thread, nullptr);
      pthread_attr_destroy (&attr);

      EXPECT_EQ (d.error, "Stack space exhausted -- command aborted.");
      EXPECT_EQ (d.error, stack_exhausted_message);
      EXPECT_GE (d.depth, c.min_depth);
      EXPECT_FALSE (d.exhausted_after);
    }
}

TEST (stack_guard, the_main_thread_has_room_at_the_top)
{
  EXPECT_FALSE (stack_nearly_exhausted ());
  EXPECT_NO_THROW (check_stack_space ());
}

} /* namespace */
