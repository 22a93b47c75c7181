/* The one exception type of the debugger, its quit and error flavours, and
   the jump-buffer catchers that carry exceptions across C library frames.  */

#ifndef VORNSUPPORT_COMMON_EXCEPTIONS_H
#define VORNSUPPORT_COMMON_EXCEPTIONS_H

#include <csetjmp>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

#ifndef ATTRIBUTE_PRINTF
#define ATTRIBUTE_PRINTF(fmt, args) __attribute__ ((__format__ (__printf__, fmt, args)))
#endif
#ifndef ATTRIBUTE_NULL_PRINTF
#define ATTRIBUTE_NULL_PRINTF(fmt, args) __attribute__ ((__format__ (__printf__, fmt, args)))
#endif
#ifndef ATTRIBUTE_NORETURN
#define ATTRIBUTE_NORETURN __attribute__ ((__noreturn__))
#endif

/* The kind of an exception.  Zero (as in a default-constructed exception)
   means "no exception".  */

enum return_reason : int
{
  /* The user interrupted: Ctrl-C, "q" at the pager, or a command aborted
     after an internal error.  */
  RETURN_QUIT = -2,
  /* An ordinary error.  */
  RETURN_ERROR,
};

/* A mask of reasons has bit (-reason) set for each reason it covers.  */
#define RETURN_MASK(reason) (1 << (int) (-reason))

typedef int return_mask;
#define RETURN_MASK_QUIT RETURN_MASK (RETURN_QUIT)
#define RETURN_MASK_ERROR RETURN_MASK (RETURN_ERROR)
#define RETURN_MASK_ALL (RETURN_MASK_QUIT | RETURN_MASK_ERROR)

/* The error code carried with an error; callers test it to tell failures
   apart.  */

enum errors : int
{
  VORN_NO_ERROR,
  GENERIC_ERROR,
  NOT_FOUND_ERROR,
  TLS_NO_LIBRARY_SUPPORT_ERROR,
  TLS_LOAD_MODULE_NOT_FOUND_ERROR,
  TLS_NOT_ALLOCATED_YET_ERROR,
  TLS_GENERIC_ERROR,
  XML_PARSE_ERROR,
  MEMORY_ERROR,
  NOT_AVAILABLE_ERROR,
  OPTIMIZED_OUT_ERROR,
  NO_ENTRY_VALUE_ERROR,
  TARGET_CLOSE_ERROR,
  UNDEFINED_COMMAND_ERROR,
  NOT_SUPPORTED_ERROR,
  MAX_COMPLETIONS_REACHED_ERROR,
  DWARF2_FRAME_CONTEXT_MISSING,
  DWARF2_THREAD_CONTEXT_MISSING,

  /* The number of codes; never thrown.  */
  NR_ERRORS
};

/* A caught or stored exception.  Copies share the message text.  Only the
   derived classes below are ever thrown, so that handlers can tell quits
   and errors apart or catch both through this base.  */

struct vorn_exception
{
  vorn_exception ()
    : reason ((enum return_reason) 0),
      error (VORN_NO_ERROR)
  {
  }

  vorn_exception (enum return_reason r, enum errors e)
    : reason (r),
      error (e)
  {
  }

  vorn_exception (enum return_reason r, enum errors e,
		  const char *fmt, va_list ap)
    ATTRIBUTE_PRINTF (4, 0);

  vorn_exception (const vorn_exception &) = default;
  vorn_exception (vorn_exception &&) = default;
  vorn_exception &operator= (const vorn_exception &) = default;
  vorn_exception &operator= (vorn_exception &&) = default;

  /* The message text, or "" when there is none.  */
  const char *what () const noexcept
  {
    return message != nullptr ? message->c_str () : "";
  }

  /* Equal when reason, error code and message text are; a missing
     message counts as empty.  */
  bool operator== (const vorn_exception &other) const
  {
    return (reason == other.reason && error == other.error
	    && strcmp (what (), other.what ()) == 0);
  }

  bool operator!= (const vorn_exception &other) const
  {
    return !(*this == other);
  }

  enum return_reason reason;
  enum errors error;
  std::shared_ptr<const std::string> message;
};

/* So that distinct exceptions can be kept once each.  */

template<>
struct std::hash<vorn_exception>
{
  size_t operator() (const vorn_exception &exc) const
  {
    size_t result = (size_t) exc.reason + (size_t) exc.error;
    if (exc.message != nullptr)
      result += std::hash<std::string> {} (*exc.message);
    return result;
  }
};

/* An ordinary error.  */

struct vorn_exception_error : public vorn_exception
{
  vorn_exception_error (enum errors e, const char *fmt, ...)
    ATTRIBUTE_PRINTF (3, 4);

  vorn_exception_error (enum errors e, const char *fmt, va_list ap)
    ATTRIBUTE_PRINTF (3, 0)
    : vorn_exception (RETURN_ERROR, e, fmt, ap)
  {
  }

  /* EX's reason must be RETURN_ERROR.  */
  explicit vorn_exception_error (vorn_exception &&ex);
};

/* A quit: the user interrupted, or a command was aborted.  */

struct vorn_exception_quit : public vorn_exception
{
  vorn_exception_quit (const char *fmt, ...) ATTRIBUTE_PRINTF (2, 3);

  vorn_exception_quit (const char *fmt, va_list ap) ATTRIBUTE_PRINTF (2, 0)
    : vorn_exception (RETURN_QUIT, VORN_NO_ERROR, fmt, ap)
  {
  }

  /* EX's reason must be RETURN_QUIT.  */
  explicit vorn_exception_quit (vorn_exception &&ex);
};

/* The quit thrown when memory is exhausted.  It is also a std::bad_alloc,
   so that handlers of either kind see it.  */

struct vorn_quit_bad_alloc : public vorn_exception_quit, public std::bad_alloc
{
  explicit vorn_quit_bad_alloc (vorn_exception &&ex) noexcept
    : vorn_exception_quit (std::move (ex)),
      std::bad_alloc ()
  {
  }
};

/* The formatter of exception messages, errors and warnings alike.  The
   debugger installs its output formatter, which knows the output
   extensions such as %ps (a styled string, of which a message keeps the
   plain text).  Fallback: string_vprintf.  */
extern std::string (*message_vformat_hook) (const char *fmt, va_list args)
  ATTRIBUTE_PRINTF (1, 0);

/* FMT and ARGS formatted by message_vformat_hook or its fallback.  */
extern std::string message_vprintf (const char *fmt, va_list args)
  ATTRIBUTE_PRINTF (1, 0);

/* Throw a stored exception again, as a vorn_exception_quit or a
   vorn_exception_error according to its reason.  */
extern void throw_exception (vorn_exception &&exception) ATTRIBUTE_NORETURN;

extern void throw_verror (enum errors code, const char *fmt, va_list ap)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (2, 0);
extern void throw_vquit (const char *fmt, va_list ap)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (1, 0);
extern void throw_error (enum errors code, const char *fmt, ...)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (2, 3);
extern void throw_quit (const char *fmt, ...)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (1, 2);

/* Jump-buffer catching, for code that runs inside callbacks of a C
   library (the line editor) whose frames cannot be unwound.  Use as

     TRY_SJLJ
       {
	 ...
       }
     CATCH_SJLJ (ex, RETURN_MASK_ALL)
       {
	 ...
       }
     END_CATCH_SJLJ

   No object with a destructor may live in a frame between the throw and
   the catch point.  Once outside the C frames, turn the caught exception
   back into a normal throw with throw_exception.  */

enum catcher_state
{
  CATCHER_CREATED,
  CATCHER_RUNNING,
  CATCHER_RUNNING_1,
  CATCHER_ABORTING,
};

enum catcher_action
{
  CATCH_ITER,
  CATCH_ITER_1,
  CATCH_THROWING,
};

/* Push a new catcher and return its jump buffer; the caller sets its jump
   point on it.  */
extern jmp_buf *exceptions_state_mc_init ();

/* Drive the two nested loops of TRY_SJLJ; true means "run the body".  */
extern int exceptions_state_mc_action_iter ();
extern int exceptions_state_mc_action_iter_1 ();

/* Pop the innermost catcher and move its exception into *EXCEPTION.
   Returns 0 when nothing was thrown, 1 when the exception's reason is in
   MASK; any other exception goes on to the next outer catcher.  */
extern int exceptions_state_mc_catch (vorn_exception *exception, int mask);

/* Deliver EXCEPTION to the innermost catcher by jumping to its buffer.  */
extern void throw_exception_sjlj (const vorn_exception &exception)
  ATTRIBUTE_NORETURN;

#define TRY_SJLJ							\
  {									\
    jmp_buf *buf = exceptions_state_mc_init ();				\
    setjmp (*buf);							\
  }									\
  while (exceptions_state_mc_action_iter ())				\
    while (exceptions_state_mc_action_iter_1 ())

#define CATCH_SJLJ(EXCEPTION, MASK)					\
  {									\
    vorn_exception EXCEPTION;						\
    if (exceptions_state_mc_catch (&(EXCEPTION), MASK))

#define END_CATCH_SJLJ							\
  }

#endif /* VORNSUPPORT_COMMON_EXCEPTIONS_H */
