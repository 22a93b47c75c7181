/* Formatted strings and allocation helpers.  */

#include "vornsupport/common-utils.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

/* The value of each hex digit, -1 for any other character: a lookup
   per digit keeps the decoding of big memory replies cheap.  */
static const auto hex_digit_values = [] ()
{
  std::array<signed char, 256> values;
  values.fill (-1);
  for (int c = 0; c < 10; c++)
    values['0' + c] = c;
  for (int c = 0; c < 6; c++)
    values['a' + c] = values['A' + c] = 10 + c;
  return values;
} ();

#ifdef __SSE2__

/* The 32 hex digits at P as 16 bytes at OUT, a vector at a time; false,
   with OUT untouched, when one is no digit.  */

static bool
hex32_to_bin (const unsigned char *p, vorn_byte *out)
{
  __m128i pairs[2];
  unsigned valid = 0;

  for (int half = 0; half < 2; half++)
    {
      __m128i c = _mm_loadu_si128 ((const __m128i *) (p + 16 * half));
      /* Bytes from 0x80 up compare as negative: neither class.  */
      __m128i folded = _mm_or_si128 (c, _mm_set1_epi8 (0x20));
      __m128i digit
	= _mm_and_si128 (_mm_cmpgt_epi8 (c, _mm_set1_epi8 ('0' - 1)),
			 _mm_cmpgt_epi8 (_mm_set1_epi8 ('9' + 1), c));
      __m128i letter
	= _mm_and_si128 (_mm_cmpgt_epi8 (folded, _mm_set1_epi8 ('a' - 1)),
			 _mm_cmpgt_epi8 (_mm_set1_epi8 ('f' + 1), folded));
      valid |= ((unsigned) _mm_movemask_epi8 (_mm_or_si128 (digit, letter))
		<< (16 * half));

      /* A letter's low four bits are its value less 9.  The first digit
	 of a pair, in the lower byte of its 16-bit lane, is the high
	 nibble.  */
      __m128i nibbles
	= _mm_add_epi8 (_mm_and_si128 (c, _mm_set1_epi8 (0x0f)),
			_mm_and_si128 (letter, _mm_set1_epi8 (9)));
      pairs[half]
	= _mm_or_si128 (_mm_and_si128 (_mm_slli_epi16 (nibbles, 4),
				       _mm_set1_epi16 (0xf0)),
			_mm_srli_epi16 (nibbles, 8));
    }
  if (valid != 0xffffffffu)
    return false;
  _mm_storeu_si128 ((__m128i *) out, _mm_packus_epi16 (pairs[0], pairs[1]));
  return true;
}

#endif

/* hex2bin over the first HEX_LEN characters of HEX, COUNT > 0.  */

static int
hex2bin_n (const char *hex, size_t hex_len, vorn_byte *bin, int count)
{
  /* A short text, or an odd last digit, ends the conversion.  */
  size_t n = std::min<size_t> (hex_len / 2, count);
  const unsigned char *digits = (const unsigned char *) hex;
  size_t i = 0;

#ifdef __SSE2__
  /* Sixteen bytes at a time; from a bad digit on, pair by pair, to
     raise its error.  */
  while (i + 16 <= n && hex32_to_bin (digits + 2 * i, bin + i))
    i += 16;
#endif

  for (; i < n; i++)
    {
      int high = hex_digit_values[digits[2 * i]];
      int low = hex_digit_values[digits[2 * i + 1]];
      if (high < 0 || low < 0)
	/* Raises the error of the bad digit.  */
	bin[i] = fromhex (hex[2 * i]) * 16 + fromhex (hex[2 * i + 1]);
      bin[i] = high * 16 + low;
    }
  return n;
}

int
hex2bin (const char *hex, vorn_byte *bin, int count)
{
  if (count <= 0)
    return 0;
  return hex2bin_n (hex, strnlen (hex, 2 * (size_t) count), bin, count);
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

CORE_ADDR
string_to_core_addr (const char *my_string)
{
  CORE_ADDR addr = 0;

  if (my_string[0] == '0' && (my_string[1] == 'x' || my_string[1] == 'X'))
    {
      for (int i = 2; my_string[i] != '\0'; i++)
	{
	  char c = my_string[i];
	  if (c >= '0' && c <= '9')
	    addr = (c - '0') + (addr * 16);
	  else if (c >= 'a' && c <= 'f')
	    addr = (c - 'a' + 0xa) + (addr * 16);
	  else if (c >= 'A' && c <= 'F')
	    addr = (c - 'A' + 0xa) + (addr * 16);
	  else
	    error ("invalid hex \"%s\"", my_string);
	}
    }
  else
    {
      for (int i = 0; my_string[i] != '\0'; i++)
	{
	  char c = my_string[i];
	  if (c >= '0' && c <= '9')
	    addr = (c - '0') + (addr * 10);
	  else
	    error ("invalid decimal \"%s\"", my_string);
	}
    }

  return addr;
}

int
parse_pid_to_attach (const char *args)
{
  if (args == nullptr)
    error ("Argument required (%s).", "process-id to attach");

  char *dummy = (char *) args;
  unsigned long pid = strtoul (args, &dummy, 0);
  if ((pid == 0 && dummy == args) || dummy != &args[strlen (args)])
    error ("Illegal process-id: %s.", args);

  return pid;
}

ULONGEST
uinteger_pow (ULONGEST v1, LONGEST v2)
{
  if (v2 < 0)
    {
      if (v1 == 0)
	error ("Attempt to raise 0 to negative power.");
      else
	return 0;
    }

  /* Repeated squaring.  */
  ULONGEST v = 1;
  for (;;)
    {
      if (v2 & 1L)
	v *= v1;
      v2 >>= 1;
      if (v2 == 0)
	return v;
      v1 *= v1;
    }
}

void
copy_bitwise (vorn_byte *dest, ULONGEST dest_offset,
	      const vorn_byte *source, ULONGEST source_offset,
	      ULONGEST nbits, int bits_big_endian)
{
  unsigned int buf, avail;

  if (nbits == 0)
    return;

  if (bits_big_endian)
    {
      /* Work backwards from the last bit.  */
      dest_offset += nbits - 1;
      dest += dest_offset / 8;
      dest_offset = 7 - dest_offset % 8;
      source_offset += nbits - 1;
      source += source_offset / 8;
      source_offset = 7 - source_offset % 8;
    }
  else
    {
      dest += dest_offset / 8;
      dest_offset %= 8;
      source += source_offset / 8;
      source_offset %= 8;
    }

  /* BUF starts with the DEST_OFFSET bits of the destination to keep and
     8 - SOURCE_OFFSET bits of the source.  */
  buf = *(bits_big_endian ? source-- : source++) >> source_offset;
  buf <<= dest_offset;
  buf |= *dest & ((1 << dest_offset) - 1);

  /* NBITS: bits yet to be written; AVAIL: the bits in BUF.  */
  nbits += dest_offset;
  avail = dest_offset + 8 - source_offset;

  if (nbits >= 8 && avail >= 8)
    {
      *(bits_big_endian ? dest-- : dest++) = buf;
      buf >>= 8;
      avail -= 8;
      nbits -= 8;
    }

  if (nbits >= 8)
    {
      size_t len = nbits / 8;

      /* Byte-aligned: a block copy.  */
      if (avail == 0)
	{
	  if (bits_big_endian)
	    {
	      dest -= len;
	      source -= len;
	      memcpy (dest + 1, source + 1, len);
	    }
	  else
	    {
	      memcpy (dest, source, len);
	      dest += len;
	      source += len;
	    }
	}
      else
	{
	  while (len--)
	    {
	      buf |= *(bits_big_endian ? source-- : source++) << avail;
	      *(bits_big_endian ? dest-- : dest++) = buf;
	      buf >>= 8;
	    }
	}
      nbits %= 8;
    }

  /* The last, partial byte.  */
  if (nbits)
    {
      if (avail < nbits)
	buf |= *source << avail;

      buf &= (1 << nbits) - 1;
      *dest = (*dest & (~0U << nbits)) | buf;
    }
}

int
myread (int desc, char *addr, int len)
{
  int orglen = len;

  while (len > 0)
    {
      int val = read (desc, addr, len);
      if (val < 0)
	return val;
      if (val == 0)
	return orglen - len;
      len -= val;
      addr += val;
    }
  return orglen;
}

/* Only interrupts the wait.  */

static void
sigalrm_handler (int signo)
{
}

int
wait_to_die_with_timeout (int pid, int *status, int timeout)
{
  pid_t waitpid_result;

  vorn_assert (pid > 0);
  vorn_assert (timeout >= 0);

  if (timeout > 0)
    {
      struct sigaction sa, old_sa;

      sa.sa_handler = sigalrm_handler;
      sigemptyset (&sa.sa_mask);
      sa.sa_flags = 0;
      sigaction (SIGALRM, &sa, &old_sa);
      alarm (timeout);

      waitpid_result = waitpid (pid, status, 0);

      alarm (0);
      sigaction (SIGALRM, &old_sa, NULL);
    }
  else
    waitpid_result = waitpid (pid, status, WNOHANG);

  return waitpid_result == pid ? pid : -1;
}
