/* Debug lines and their nesting.  */

#include "vornsupport/common-debug.h"

#include <cstdio>

thread_local int debug_print_depth = 0;

void (*debug_vprintf_hook) (const char *, va_list);

void
debug_vprintf (const char *fmt, va_list args)
{
  if (debug_vprintf_hook != nullptr)
    debug_vprintf_hook (fmt, args);
  else
    {
      vfprintf (stderr, fmt, args);
      fflush (stderr);
    }
}

void
debug_printf (const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  debug_vprintf (fmt, args);
  va_end (args);
}

void
debug_prefixed_vprintf (const char *module, const char *func,
			const char *format, va_list args)
{
  if (func != nullptr)
    debug_printf ("%*s[%s] %s: ", debug_print_depth * 2, "", module, func);
  else
    debug_printf ("%*s[%s] ", debug_print_depth * 2, "", module);

  debug_vprintf (format, args);
  debug_printf ("\n");
}

void
debug_prefixed_printf (const char *module, const char *func,
		       const char *format, ...)
{
  va_list ap;
  va_start (ap, format);
  debug_prefixed_vprintf (module, func, format, ap);
  va_end (ap);
}
