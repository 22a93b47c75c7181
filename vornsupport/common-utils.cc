/* Formatted strings and allocation helpers.  */

#include "vornsupport/common-utils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vornsupport/vorn_assert.h"

void *
xzalloc (size_t size)
{
  return xcalloc (1, size);
}

char *
savestring (const char *ptr, size_t len)
{
  char *p = (char *) xmalloc (len + 1);
  memcpy (p, ptr, len);
  p[len] = 0;
  return p;
}

char *
xstrvprintf (const char *format, va_list ap)
{
  char *ret = nullptr;
  int status = vasprintf (&ret, format, ap);

  /* vasprintf leaves RET undefined on failure.  */
  if (ret == nullptr || status < 0)
    internal_error ("vasprintf call failed");
  return ret;
}

char *
xstrprintf (const char *format, ...)
{
  va_list args;
  va_start (args, format);
  char *ret = xstrvprintf (format, args);
  va_end (args);
  return ret;
}

int
xsnprintf (char *str, size_t size, const char *format, ...)
{
  va_list args;
  va_start (args, format);
  int ret = vsnprintf (str, size, format, args);
  vorn_assert (ret < (int) size);
  va_end (args);
  return ret;
}

std::string
string_vprintf (const char *fmt, va_list args)
{
  va_list vp;

  /* Measure first, then size the string exactly once.  */
  va_copy (vp, args);
  int size = vsnprintf (nullptr, 0, fmt, vp);
  va_end (vp);
  if (size < 0)
    return std::string ();

  std::string str (size, '\0');
  vsnprintf (&str[0], size + 1, fmt, args);
  return str;
}

std::string
string_printf (const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  std::string str = string_vprintf (fmt, args);
  va_end (args);
  return str;
}

std::string &
string_vappendf (std::string &str, const char *fmt, va_list args)
{
  va_list vp;

  va_copy (vp, args);
  int grow_size = vsnprintf (nullptr, 0, fmt, vp);
  va_end (vp);
  if (grow_size < 0)
    return str;

  size_t curr_size = str.size ();
  str.resize (curr_size + grow_size);
  vsnprintf (&str[curr_size], grow_size + 1, fmt, args);
  return str;
}

std::string &
string_appendf (std::string &str, const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  string_vappendf (str, fmt, args);
  va_end (args);
  return str;
}

const char *
safe_strerror (int errnum)
{
  static thread_local char buf[1024];

  /* The GNU strerror_r returns either a static text or BUF.  */
  const char *text = strerror_r (errnum, buf, sizeof buf);
  if (text == nullptr || strncmp (text, "Unknown error", 13) == 0)
    {
      snprintf (buf, sizeof buf, "(undocumented errno %d)", errnum);
      return buf;
    }
  return text;
}
