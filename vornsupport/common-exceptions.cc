/* The exception types, the functions that throw them, and the jump-buffer
   catchers used inside callbacks of C libraries.  */

#include "vornsupport/common-exceptions.h"

#include "vornsupport/common-utils.h"
#include "vornsupport/vorn_assert.h"

std::string (*message_vformat_hook) (const char *, va_list);

std::string
message_vprintf (const char *fmt, va_list args)
{
  if (message_vformat_hook != nullptr)
    return message_vformat_hook (fmt, args);
  return string_vprintf (fmt, args);
}

vorn_exception::vorn_exception (enum return_reason r, enum errors e,
				const char *fmt, va_list ap)
  : reason (r),
    error (e),
    message (std::make_shared<const std::string> (message_vprintf (fmt, ap)))
{
}

vorn_exception_error::vorn_exception_error (enum errors e,
					    const char *fmt, ...)
  : vorn_exception (RETURN_ERROR, e)
{
  va_list ap;
  va_start (ap, fmt);
  message = std::make_shared<const std::string> (message_vprintf (fmt, ap));
  va_end (ap);
}

vorn_exception_error::vorn_exception_error (vorn_exception &&ex)
  : vorn_exception (std::move (ex))
{
  /* The reason is not affected by the move.  */
  vorn_assert (ex.reason == RETURN_ERROR);
}

vorn_exception_quit::vorn_exception_quit (const char *fmt, ...)
  : vorn_exception (RETURN_QUIT, VORN_NO_ERROR)
{
  va_list ap;
  va_start (ap, fmt);
  message = std::make_shared<const std::string> (message_vprintf (fmt, ap));
  va_end (ap);
}

vorn_exception_quit::vorn_exception_quit (vorn_exception &&ex)
  : vorn_exception (std::move (ex))
{
  vorn_assert (ex.reason == RETURN_QUIT);
}

void
throw_exception (vorn_exception &&exception)
{
  if (exception.reason == RETURN_QUIT)
    throw vorn_exception_quit (std::move (exception));
  else if (exception.reason == RETURN_ERROR)
    throw vorn_exception_error (std::move (exception));
  else
    vorn_assert_not_reached ("invalid return reason");
}

void
throw_verror (enum errors code, const char *fmt, va_list ap)
{
  throw vorn_exception_error (code, fmt, ap);
}

void
throw_vquit (const char *fmt, va_list ap)
{
  throw vorn_exception_quit (fmt, ap);
}

void
throw_error (enum errors code, const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  vorn_exception_error ex (code, fmt, args);
  va_end (args);
  throw ex;
}

void
throw_quit (const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  vorn_exception_quit ex (fmt, args);
  va_end (args);
  throw ex;
}

/* One TRY_SJLJ block.  Catchers form a stack, newest first.  */

struct catcher
{
  enum catcher_state state = CATCHER_CREATED;
  jmp_buf buf;
  vorn_exception exception;
  catcher *prev = nullptr;
};

static catcher *current_catcher;

jmp_buf *
exceptions_state_mc_init ()
{
  catcher *new_catcher = new catcher ();
  new_catcher->prev = current_catcher;
  current_catcher = new_catcher;
  return &new_catcher->buf;
}

static void
catcher_pop ()
{
  catcher *old_catcher = current_catcher;
  current_catcher = old_catcher->prev;
  delete old_catcher;
}

/* Apply ACTION to the innermost catcher; true means "run the body" (for
   the two loop actions) or "deliver" (for CATCH_THROWING).  */

static int
exceptions_state_mc (enum catcher_action action)
{
  vorn_assert (current_catcher != nullptr);

  switch (current_catcher->state)
    {
    case CATCHER_CREATED:
      switch (action)
	{
	case CATCH_ITER:
	  current_catcher->state = CATCHER_RUNNING;
	  return 1;
	default:
	  internal_error ("bad state");
	}
    case CATCHER_RUNNING:
      switch (action)
	{
	case CATCH_ITER:
	  /* The body finished without a throw.  */
	  return 0;
	case CATCH_ITER_1:
	  current_catcher->state = CATCHER_RUNNING_1;
	  return 1;
	case CATCH_THROWING:
	  current_catcher->state = CATCHER_ABORTING;
	  return 1;
	default:
	  internal_error ("bad switch");
	}
    case CATCHER_RUNNING_1:
      switch (action)
	{
	case CATCH_ITER:
	  /* The body left the inner loop with "break".  */
	  return 0;
	case CATCH_ITER_1:
	  current_catcher->state = CATCHER_RUNNING;
	  return 0;
	case CATCH_THROWING:
	  current_catcher->state = CATCHER_ABORTING;
	  return 1;
	default:
	  internal_error ("bad switch");
	}
    case CATCHER_ABORTING:
      switch (action)
	{
	case CATCH_ITER:
	  return 0;
	default:
	  internal_error ("bad state");
	}
    default:
      internal_error ("bad switch");
    }
}

/* Jump to the innermost catcher with EXCEPTION.  */

static void ATTRIBUTE_NORETURN
deliver_to_catcher (vorn_exception &&exception)
{
  /* Without a catcher there is nowhere to jump to.  */
  vorn_assert (current_catcher != nullptr);

  exceptions_state_mc (CATCH_THROWING);
  int reason = exception.reason;
  current_catcher->exception = std::move (exception);
  longjmp (current_catcher->buf, reason);
}

int
exceptions_state_mc_action_iter ()
{
  return exceptions_state_mc (CATCH_ITER);
}

int
exceptions_state_mc_action_iter_1 ()
{
  return exceptions_state_mc (CATCH_ITER_1);
}

int
exceptions_state_mc_catch (vorn_exception *exception, int mask)
{
  vorn_assert (current_catcher != nullptr);

  *exception = std::move (current_catcher->exception);
  catcher_pop ();

  if (exception->reason < 0)
    {
      if (mask & RETURN_MASK (exception->reason))
	return 1;

      /* Not asked for here: relay it to the next outer catcher.  The
	 caller's copy is emptied first, since the jump skips its
	 destructor.  */
      deliver_to_catcher (std::move (*exception));
    }

  return 0;
}

void
throw_exception_sjlj (const vorn_exception &exception)
{
  vorn_assert (current_catcher != nullptr);
  deliver_to_catcher (vorn_exception (exception));
}
