/* Formatted strings, allocation helpers and the system-error text.  */

#ifndef VORNSUPPORT_COMMON_UTILS_H
#define VORNSUPPORT_COMMON_UTILS_H

#include <cstdarg>
#include <cstddef>
#include <string>

#include <vector>

#include "vornsupport/common-types.h"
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

/* The first byte of P that is not white space; null for null.  */
extern char *skip_spaces (char *p);
extern const char *skip_spaces (const char *p);

/* The first white-space byte of P, or its NUL; null for null.  */
extern char *skip_to_space (char *p);
extern const char *skip_to_space (const char *p);

/* One argument word at *ARG: leading blanks are skipped; single and
   double quotes group (and are dropped); a backslash makes the next byte
   literal.  *ARG is left at the blank or NUL that ended the word.  */
extern std::string extract_string_maybe_quoted (const char **arg);

/* An unsigned 64-bit number in BASE (0: by prefix).  Reports through
   errno: EINVAL for a bad base, ERANGE (with all bits set) for an
   overflow.  *TRAILER, when given, gets the first byte not used.  */
extern ULONGEST strtoulst (const char *num, const char **trailer, int base);

/* The value of hexadecimal digit A; anything else is an error.  */
extern int fromhex (int a);

/* Decode pairs of hex digits of HEX into at most COUNT bytes of BIN,
   stopping at the end of the text.  Returns the bytes written.  */
extern int hex2bin (const char *hex, vorn_byte *bin, int count);

/* The same into a new vector of strlen (HEX) / 2 bytes.  */
extern vorn::byte_vector hex2bin (const char *hex);

/* The nearest multiple of N at or above (below) V; N must be a power of
   two.  */
extern ULONGEST align_up (ULONGEST v, int n);
extern ULONGEST align_down (ULONGEST v, int n);

/* Free every string of V and empty it.  */
extern void free_vector_argv (std::vector<char *> &v);

/* S as an address: "0x" and hex digits, or decimal digits.  Other
   characters are errors.  */
extern CORE_ADDR string_to_core_addr (const char *s);

/* The process id in ARGS (any base); errors for a missing or bad one.  */
extern int parse_pid_to_attach (const char *args);

/* BASE to the power EXPONENT, modulo 2^64; a negative EXPONENT gives 0,
   and is an error for BASE 0.  */
extern ULONGEST uinteger_pow (ULONGEST base, LONGEST exponent);

/* Copy NBITS bits from bit SOURCE_OFFSET of SOURCE to bit DEST_OFFSET of
   DEST, leaving DEST's other bits alone.  Bits are numbered from the
   least significant bit of each byte, or from the most significant with
   BITS_BIG_ENDIAN.  */
extern void copy_bitwise (vorn_byte *dest, ULONGEST dest_offset,
			  const vorn_byte *source, ULONGEST source_offset,
			  ULONGEST nbits, int bits_big_endian);

/* Read until LEN bytes arrived: LEN, the bytes read before end of file,
   or the negative result of a failed read.  */
extern int myread (int desc, char *addr, int len);

/* Reap child PID, waiting at most TIMEOUT seconds (0: do not wait).
   Returns PID when it was reaped, else -1.  */
extern int wait_to_die_with_timeout (int pid, int *status, int timeout);

/* The system's text for ERRNUM, in a buffer of the calling thread that
   stays valid until the same thread calls this again.  */
extern const char *safe_strerror (int errnum);

#endif /* VORNSUPPORT_COMMON_UTILS_H */
