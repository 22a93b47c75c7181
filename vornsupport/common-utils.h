/* Formatted strings, allocation helpers and the system-error text.  */

#ifndef VORNSUPPORT_COMMON_UTILS_H
#define VORNSUPPORT_COMMON_UTILS_H

#include <cstdarg>
#include <cstddef>
#include <string>

#include "vornsupport/errors.h"

/* A zero-filled block of SIZE bytes.  */
extern void *xzalloc (size_t size);

/* A new NUL-terminated copy of the first LEN bytes of PTR.  */
extern char *savestring (const char *ptr, size_t len);

/* Newly allocated formatted C strings, owned by the caller (xfree).  */
extern char *xstrprintf (const char *format, ...) ATTRIBUTE_PRINTF (1, 2);
extern char *xstrvprintf (const char *format, va_list ap)
  ATTRIBUTE_PRINTF (1, 0);

/* Format into STR, whose SIZE must hold the text and its NUL.  Returns the
   length.  */
extern int xsnprintf (char *str, size_t size, const char *format, ...)
  ATTRIBUTE_PRINTF (3, 4);

/* Formatted text as a std::string.  */
extern std::string string_printf (const char *fmt, ...)
  ATTRIBUTE_PRINTF (1, 2);
extern std::string string_vprintf (const char *fmt, va_list args)
  ATTRIBUTE_PRINTF (1, 0);

/* Format onto the end of STR; returns STR.  */
extern std::string &string_appendf (std::string &str, const char *fmt, ...)
  ATTRIBUTE_PRINTF (2, 3);
extern std::string &string_vappendf (std::string &str, const char *fmt,
				     va_list args)
  ATTRIBUTE_PRINTF (2, 0);

/* The system's text for ERRNUM, in a buffer of the calling thread that
   stays valid until the same thread calls this again.  */
extern const char *safe_strerror (int errnum);

#endif /* VORNSUPPORT_COMMON_UTILS_H */
