/* Formatted strings and allocation helpers.  */

#include "vornsupport/common-utils.h"

#include <cerrno>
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

/* White space of the C locale.  */

static bool
is_space (char c)
{
  return (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'
	  || c == '\r');
}

char *
skip_spaces (char *chp)
{
  if (chp == nullptr)
    return nullptr;
  while (*chp != '\0' && is_space (*chp))
    chp++;
  return chp;
}

const char *
skip_spaces (const char *chp)
{
  return skip_spaces ((char *) chp);
}

char *
skip_to_space (char *chp)
{
  if (chp == nullptr)
    return nullptr;
  while (*chp != '\0' && !is_space (*chp))
    chp++;
  return chp;
}

const char *
skip_to_space (const char *chp)
{
  return skip_to_space ((char *) chp);
}

std::string
extract_string_maybe_quoted (const char **arg)
{
  bool squote = false;
  bool dquote = false;
  bool bsquote = false;
  std::string result;
  const char *p = *arg;

  p = skip_spaces (p);
  while (*p != '\0')
    {
      if (is_space (*p) && !squote && !dquote && !bsquote)
	break;
      else
	{
	  if (bsquote)
	    {
	      bsquote = false;
	      result += *p;
	    }
	  else if (*p == '\\')
	    bsquote = true;
	  else if (squote)
	    {
	      if (*p == '\'')
		squote = false;
	      else
		result += *p;
	    }
	  else if (dquote)
	    {
	      if (*p == '"')
		dquote = false;
	      else
		result += *p;
	    }
	  else
	    {
	      if (*p == '\'')
		squote = true;
	      else if (*p == '"')
		dquote = true;
	      else
		result += *p;
	    }
	  p++;
	}
    }

  *arg = p;
  return result;
}

/* The value of digit C in BASE, or -1.  */

static int
digit_in_base (char c, int base)
{
  int v;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'z')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z')
    v = c - 'A' + 10;
  else
    return -1;
  return v < base ? v : -1;
}

ULONGEST
strtoulst (const char *num, const char **trailer, int base)
{
  bool minus = false;
  int i = 0;

  while (is_space (num[i]))
    i++;

  if (num[i] == '+')
    i++;
  else if (num[i] == '-')
    {
      minus = true;
      i++;
    }

  if (base == 0 || base == 16)
    {
      if (num[i] == '0' && (num[i + 1] == 'x' || num[i + 1] == 'X'))
	{
	  i += 2;
	  if (base == 0)
	    base = 16;
	}
    }

  if (base == 0 && num[i] == '0')
    base = 8;

  if (base == 0)
    base = 10;

  if (base < 2 || base > 36)
    {
      errno = EINVAL;
      return 0;
    }

  ULONGEST result = 0;
  for (int d; (d = digit_in_base (num[i], base)) >= 0; i++)
    {
      ULONGEST next;
      if (__builtin_mul_overflow (result, (ULONGEST) base, &next)
	  || __builtin_add_overflow (next, (ULONGEST) d, &next))
	{
	  errno = ERANGE;
	  if (trailer != nullptr)
	    *trailer = &num[i];
	  return ~(ULONGEST) 0;
	}
      result = next;
    }

  if (trailer != nullptr)
    *trailer = &num[i];

  return minus ? -result : result;
}

int
fromhex (int a)
{
  if (a >= '0' && a <= '9')
    return a - '0';
  else if (a >= 'a' && a <= 'f')
    return a - 'a' + 10;
  else if (a >= 'A' && a <= 'F')
    return a - 'A' + 10;
  else
    error ("Invalid hex digit %d", a);
}

int
hex2bin (const char *hex, vorn_byte *bin, int count)
{
  int i;

  for (i = 0; i < count; i++)
    {
      /* A short text, or an odd last digit, ends the conversion.  */
      if (hex[0] == '\0' || hex[1] == '\0')
	return i;
      *bin++ = fromhex (hex[0]) * 16 + fromhex (hex[1]);
      hex += 2;
    }
  return i;
}

vorn::byte_vector
hex2bin (const char *hex)
{
  size_t bin_len = strlen (hex) / 2;
  vorn::byte_vector bin (bin_len);

  hex2bin (hex, bin.data (), bin_len);
  return bin;
}

ULONGEST
align_up (ULONGEST v, int n)
{
  vorn_assert (n && (n & (n-1)) == 0);
  return (v + n - 1) & -n;
}

ULONGEST
align_down (ULONGEST v, int n)
{
  vorn_assert (n && (n & (n-1)) == 0);
  return (v & -n);
}

void
free_vector_argv (std::vector<char *> &v)
{
  for (char *el : v)
    xfree (el);

  v.clear ();
}
