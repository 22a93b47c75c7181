/* Debug lines: "[module] function: message", indented by the nesting of
   scoped start/end markers.  */

#ifndef VORNSUPPORT_COMMON_DEBUG_H
#define VORNSUPPORT_COMMON_DEBUG_H

#include <cstdarg>
#include <optional>
#include <string>
#include <type_traits>

#include "vornsupport/common-utils.h"
#include "vornsupport/vorn_assert.h"

/* Formatted write to the debugger's log stream (vorn_stdlog).  */
extern void debug_printf (const char *fmt, ...) ATTRIBUTE_PRINTF (1, 2);
extern void debug_vprintf (const char *fmt, va_list args)
  ATTRIBUTE_PRINTF (1, 0);

/* Where debug_vprintf writes; installed by the debugger, which owns
   vorn_stdlog.  Fallback: the process's standard error.  */
extern void (*debug_vprintf_hook) (const char *fmt, va_list args)
  ATTRIBUTE_PRINTF (1, 0);

/* One debug line: "%*s[%s] %s: " (indentation, MODULE, FUNC), or
   "%*s[%s] " when FUNC is null, then the message and "\n".  */
extern void debug_prefixed_printf (const char *module, const char *func,
				   const char *format, ...)
  ATTRIBUTE_PRINTF (3, 4);
extern void debug_prefixed_vprintf (const char *module, const char *func,
				    const char *format, va_list args)
  ATTRIBUTE_PRINTF (3, 0);

/* A debug line from the current function, only when COND holds.  */
#define debug_prefixed_printf_cond(cond, module, fmt, ...)		\
  do									\
    {									\
      if (cond)								\
	debug_prefixed_printf (module, __func__, fmt, ##__VA_ARGS__);	\
    }									\
  while (0)

/* Nesting of start/end markers; each level indents by 2 columns.  Worker
   threads trace too, so each thread has its own depth.  */
extern thread_local int debug_print_depth;

/* Prints a start line when constructed and an end line when destroyed,
   and indents the debug lines printed in between.  T is a reference to a
   bool switch or a callable predicate; it is read again on exit.  */

template<typename T>
struct scoped_debug_start_end
{
  scoped_debug_start_end (T &debug_enabled, const char *module,
			  const char *func, const char *start_prefix,
			  const char *end_prefix, const char *fmt,
			  va_list args)
    ATTRIBUTE_NULL_PRINTF (7, 0)
    : m_debug_enabled (debug_enabled),
      m_module (module),
      m_func (func),
      m_end_prefix (end_prefix),
      m_with_format (fmt != nullptr)
  {
    if (is_debug_enabled ())
      {
	if (fmt != nullptr)
	  {
	    m_msg = string_vprintf (fmt, args);
	    debug_prefixed_printf (m_module, m_func, "%s: %s", start_prefix,
				   m_msg->c_str ());
	  }
	else
	  debug_prefixed_printf (m_module, m_func, "%s", start_prefix);

	++debug_print_depth;
	m_must_decrement_print_depth = true;
      }
  }

  scoped_debug_start_end (const scoped_debug_start_end &) = delete;
  scoped_debug_start_end &operator= (const scoped_debug_start_end &)
    = delete;

  scoped_debug_start_end (scoped_debug_start_end &&other)
    : m_debug_enabled (other.m_debug_enabled),
      m_module (other.m_module),
      m_func (other.m_func),
      m_end_prefix (other.m_end_prefix),
      m_with_format (other.m_with_format),
      m_msg (std::move (other.m_msg)),
      m_must_decrement_print_depth (other.m_must_decrement_print_depth)
  {
    /* Only the moved-to object prints the end line.  */
    other.m_disabled = true;
  }

  ~scoped_debug_start_end () noexcept (false)
  {
    if (m_disabled)
      return;

    if (m_must_decrement_print_depth)
      {
	vorn_assert (debug_print_depth > 0);
	--debug_print_depth;
      }

    if (is_debug_enabled ())
      {
	if (m_with_format)
	  {
	    if (m_msg.has_value ())
	      debug_prefixed_printf (m_module, m_func, "%s: %s", m_end_prefix,
				     m_msg->c_str ());
	    else
	      debug_prefixed_printf (m_module, m_func,
				     "%s: <%s debugging was not enabled on "
				     "entry>",
				     m_end_prefix, m_module);
	  }
	else
	  debug_prefixed_printf (m_module, m_func, "%s", m_end_prefix);
      }
  }

private:
  bool is_debug_enabled () const
  {
    if constexpr (std::is_invocable_v<T>)
      return m_debug_enabled ();
    else
      return m_debug_enabled;
  }

  T &m_debug_enabled;
  const char *m_module;
  const char *m_func;
  const char *m_end_prefix;
  bool m_with_format;
  std::optional<std::string> m_msg;
  bool m_must_decrement_print_depth = false;
  bool m_disabled = false;
};

/* Build a scoped_debug_start_end; FMT may be null.  */

template<typename T>
static inline scoped_debug_start_end<T &> ATTRIBUTE_NULL_PRINTF (6, 7)
make_scoped_debug_start_end (T &&debug_enabled, const char *module,
			     const char *func, const char *start_prefix,
			     const char *end_prefix, const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  auto res = scoped_debug_start_end<T &> (debug_enabled, module, func,
					  start_prefix, end_prefix, fmt,
					  args);
  va_end (args);
  return res;
}

/* Start/end markers for the current function.  */
#define scoped_debug_start_end(debug_enabled, module, fmt, ...)	\
  auto CONCAT (scoped_debug_start_end, __LINE__)			\
    = make_scoped_debug_start_end (debug_enabled, module,		\
				   __func__, "start", "end",		\
				   fmt, ##__VA_ARGS__)

/* Enter/exit markers for the current function.  */
#define scoped_debug_enter_exit(debug_enabled, module)			\
  auto CONCAT (scoped_debug_start_end, __LINE__)			\
    = make_scoped_debug_start_end (debug_enabled, module,		\
				   __func__, "enter", "exit",		\
				   nullptr)

#ifndef CONCAT
#define CONCAT_1(a, b) a##b
#define CONCAT(a, b) CONCAT_1 (a, b)
#endif

#endif /* VORNSUPPORT_COMMON_DEBUG_H */
