/* The stack guard: how much of the current thread's stack is left, and the
   error raised when too little is.  */

#include "vornsupport/stack-guard.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "vornsupport/errors.h"

const char stack_exhausted_message[]
  = "Stack space exhausted -- command aborted.";

namespace {

/* The bounds of one thread's stack, asked for once.  The stack grows
   down: LOW is its lowest usable address.  */
struct stack_bounds
{
  char *low = nullptr;
  std::size_t size = 0;
  bool known = false;

  stack_bounds ()
  {
    pthread_attr_t attr;
    if (pthread_getattr_np (pthread_self (), &attr) != 0)
      return;
    void *addr;
    std::size_t length;
    int rc = pthread_attr_getstack (&attr, &addr, &length);
    pthread_attr_destroy (&attr);
    if (rc != 0)
      return;
    low = static_cast<char *> (addr);
    size = length;
    known = true;
  }
};

thread_local stack_bounds this_thread_stack;

} /* namespace */

/* The bytes of the current thread's stack left below the caller's
   frame, or SIZE_MAX where the bounds are unknown.  */

static std::size_t
stack_space_left ()
{
  const stack_bounds &bounds = this_thread_stack;

  /* The frame itself, not a local's address: under the address sanitizer
     locals may live in a heap-allocated fake stack.  */
  char *sp = static_cast<char *> (__builtin_frame_address (0));
  if (!bounds.known || sp < bounds.low || sp >= bounds.low + bounds.size)
    return SIZE_MAX;
  return sp - bounds.low;
}

bool
stack_nearly_exhausted ()
{
  std::size_t left = stack_space_left ();
  if (left == SIZE_MAX)
    return false;
  std::size_t size = this_thread_stack.size;
  std::size_t reserve = std::min (std::max<std::size_t> (size / 8, 256 * 1024),
				  size / 2);
  return left < reserve;
}

void
check_stack_space ()
{
  if (stack_nearly_exhausted ())
    error ("%s", stack_exhausted_message);
}
