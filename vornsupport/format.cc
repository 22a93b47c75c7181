/* Splitting printf-style formats into pieces.  */

#include "vornsupport/format.h"

#include <cstring>
#include <string>

#include "vornsupport/errors.h"

// Splits a printf-style format into an ordered list of pieces, each either literal text or one
// conversion with the class of argument it takes. The constructor first settles the source text,
// passing it through process_escapes in the quoted form, and then scans it once, copying each
// piece NUL-terminated into m_storage. The pieces point into that buffer, so their texts last only
// as long as the format_pieces object. Bad input is reported through error, which the code relies
// on not to return. Pieces compare by class, int count and text, not by address.
bool
format_piece::operator== (const format_piece &other) const
{
  return (this->argclass == other.argclass
	  && this->n_int_args == other.n_int_args
	  && strcmp (this->string, other.string) == 0);
}

/* Copy the format at *ARG up to its closing double quote (or NUL),
   turning backslash escapes into the bytes they stand for.  Leaves *ARG
   at the quote or NUL.  */

static std::string
process_escapes (const char **arg)
{
  // The scan uses a copy of the pointer, so *ARG moves only once the whole text has been accepted.
  const char *s = *arg;
  std::string out;

  while (*s != '"' && *s != '\0')
    {
      char c = *s++;
      if (c != '\\')
	{
	  out += c;
	  continue;
	}

      // The escaped character is consumed here, before the loop tests for a quote, so \" does not
      // end the text: a\"b" yields a"b and leaves *ARG at the last quote.
      c = *s++;
      switch (c)
	{
	case '\\':
	  out += '\\';
	  break;
	case 'a':
	  out += '\a';
	  break;
	case 'b':
	  out += '\b';
	  break;
	case 'e':
	  out += '\e';
	  break;
	case 'f':
	  out += '\f';
	  break;
	case 'n':
	  out += '\n';
	  break;
	case 'r':
	  out += '\r';
	  break;
	case 't':
	  out += '\t';
	  break;
	case 'v':
	  out += '\v';
	  break;
	case '"':
	  out += '"';
	  break;
	default:
	  error ("Unrecognized escape character \\%c in format string.", c);
	}
    }

  *arg = s;
  return out;
}

format_pieces::format_pieces (const char **arg, bool vorn_extensions)
{
  // Declared outside the branch because STRING may point into it during the whole scan.
  std::string processed;
  const char *string;

  if (vorn_extensions)
    {
      // Backslashes are not processed in this form; the text is scanned as it stands.
      string = *arg;
      *arg += strlen (*arg);
    }
  else
    {
      processed = process_escapes (arg);
      string = processed.c_str ();
    }

  // Each format byte is copied at most once. A conversion takes at least two bytes and adds at
  // most two NULs, one for the literal before it and one for itself, and a trailing literal adds
  // one more, so 2 * length + 1 would be enough. The buffer must never be reallocated, since the
  // pieces hold pointers into it.
  m_storage.reset (new char[strlen (string) * 2 + 1000]);
  char *current_substring = m_storage.get ();

  const char *f = string;
  const char *prev_start = string;

  while (*f != '\0')
    {
      if (*f++ != '%')
	continue;

      /* "%%" stays in the literal text, to be printed by printf.  */
      if (*f == '%')
	{
	  // Stepping over the second percent sign keeps it from starting a conversion. "5%% %d" gives
	  // the literal "5%% " and then "%d".
	  f++;
	  continue;
	}

      bool seen_hash = false, seen_zero = false, seen_space = false;
      bool seen_plus = false, seen_prec = false, seen_h = false;
      bool seen_big_l = false, seen_big_h = false, seen_big_d = false;
      bool seen_double_big_d = false, seen_size_t = false;
      int lcount = 0;
      int n_int_args = 0;
      bool bad = false;
      enum argclass this_argclass = literal_piece;

      /* The literal text before this conversion, unless empty.  */
      char *sub_start = current_substring;
      // F is already past the percent sign, hence the - 1: for "ab%d" the length is 3 - 1 - 0 = 2.
      size_t literal_len = f - 1 - prev_start;
      memcpy (current_substring, prev_start, literal_len);
      current_substring += literal_len;
      *current_substring++ = '\0';
      if (*sub_start != '\0')
	m_pieces.emplace_back (sub_start, literal_piece, 0);

      const char *percent_loc = f - 1;

      /* Flags.  */
      while (*f != '\0' && strchr ("0-+ #", *f) != nullptr)
	{
	  if (*f == '#')
	    seen_hash = true;
	  else if (*f == '0')
	    seen_zero = true;
	  else if (*f == ' ')
	    seen_space = true;
	  else if (*f == '+')
	    seen_plus = true;
	  f++;
	}

      /* A width or precision: digits, or "*" taking an int argument.  */
      auto skip_count = [&] ()
	{
	  // Without the extensions the "*" is not consumed and reaches the conversion switch, which
	  // refuses it. With them, "%*.*f" counts two int arguments.
	  if (vorn_extensions && *f == '*')
	    {
	      ++f;
	      ++n_int_args;
	    }
	  else
	    while (*f >= '0' && *f <= '9')
	      f++;
	};

      skip_count ();
      if (*f == '.')
	{
	  seen_prec = true;
	  f++;
	  skip_count ();
	}

      /* Length modifier.  */
      switch (*f)
	{
	// One "h" is consumed; in "%hhd" the second one is taken for the conversion character and
	// refused.
	case 'h':
	  seen_h = true;
	  f++;
	  break;
	case 'l':
	  f++;
	  lcount++;
	  if (*f == 'l')
	    {
	      f++;
	      lcount++;
	    }
	  break;
	case 'L':
	  seen_big_l = true;
	  f++;
	  break;
	case 'H':
	  /* 32-bit decimal float.  */
	  seen_big_h = true;
	  f++;
	  break;
	case 'D':
	  /* 64-bit, or with "DD" 128-bit, decimal float.  */
	  f++;
	  if (*f == 'D')
	    {
	      f++;
	      seen_double_big_d = true;
	    }
	  else
	    seen_big_d = true;
	  break;
	case 'z':
	  seen_size_t = true;
	  f++;
	  break;
	case 'I':
	  /* "I64" is the same as "ll"; any other "I" is left for the
	     conversion check to refuse.  */
	  if (f[1] == '6' && f[2] == '4')
	    {
	      // Skips "I64" but leaves it in the piece's text, as the copy below starts from the
	      // percent sign.
	      f += 3;
	      lcount = 2;
	    }
	  break;
	}

      /* The conversion character.  */
      char conversion = *f;
      switch (conversion)
	{
	case 'u':
	  // The cases tighten step by step: "u" refuses "#", then all unsigned forms refuse space and
	  // "+", and the signed ones join for the choice of class.
	  if (seen_hash)
	    bad = true;
	  /* Fall through.  */
	case 'o':
	case 'x':
	case 'X':
	  if (seen_space || seen_plus)
	    bad = true;
	  /* Fall through.  */
	case 'd':
	case 'i':
	  // "h" does not affect the class, because a short is promoted to int when passed through
	  // variable arguments.
	  if (seen_size_t)
	    this_argclass = size_t_arg;
	  else if (lcount == 0)
	    this_argclass = int_arg;
	  else if (lcount == 1)
	    this_argclass = long_arg;
	  else
	    this_argclass = long_long_arg;

	  if (seen_big_l)
	    bad = true;
	  break;

	case 'c':
	  this_argclass = lcount == 0 ? int_arg : wide_char_arg;
	  if (lcount > 1 || seen_h || seen_big_l)
	    bad = true;
	  if (seen_prec || seen_zero || seen_space || seen_plus)
	    bad = true;
	  break;

	case 'p':
	  this_argclass = ptr_arg;
	  if (lcount || seen_h || seen_big_l)
	    bad = true;
	  if (seen_prec)
	    bad = true;
	  if (seen_hash || seen_zero || seen_space || seen_plus)
	    bad = true;

	  // Looks one character past the "p" and, for a directive, steps onto it, so that the common
	  // f++ below passes the whole of "%ps". Text that directly follows "%p" and starts with one
	  // of these characters is thus taken as part of the directive.
	  if (vorn_extensions)
	    switch (f[1])
	      {
	      case 's':
	      case 'F':
	      case '[':
	      case ']':
		f++;
		break;
	      }
	  break;

	case 's':
	  this_argclass = lcount == 0 ? string_arg : wide_string_arg;
	  if (lcount > 1 || seen_h || seen_big_l)
	    bad = true;
	  if (seen_zero || seen_space || seen_plus)
	    bad = true;
	  break;

	case 'e':
	case 'f':
	case 'g':
	case 'E':
	case 'G':
	  if (seen_double_big_d)
	    this_argclass = dec128float_arg;
	  else if (seen_big_d)
	    this_argclass = dec64float_arg;
	  else if (seen_big_h)
	    this_argclass = dec32float_arg;
	  else if (seen_big_l)
	    this_argclass = long_double_arg;
	  else
	    this_argclass = double_arg;

	  if (lcount || seen_h)
	    bad = true;
	  break;

	case '*':
	  error ("`*' not supported for precision or width in printf");

	case 'n':
	  error ("Format specifier `n' not supported in printf");

	// Reached when the text stops early, as in "50%" or "%-5l".
	case '\0':
	  error ("Incomplete format specifier at end of format string");

	default:
	  error ("Unrecognized format specifier '%c' in printf", conversion);
	}

      if (bad)
	error ("Inappropriate modifiers to format specifier '%c' in printf",
	       conversion);

      // From here F - PERCENT_LOC is the length of the whole conversion.
      f++;

      sub_start = current_substring;

      if (this_argclass == wide_string_arg || this_argclass == wide_char_arg)
	{
	  /* The caller converts the wide value to a host string first, so
	     "%5lc" becomes "%5s".  */
	  size_t length_before_ls = f - percent_loc - 2;
	  // For "%5lc" the length is 4 - 2 = 2, which copies "%5". Subtracting 2 is right because more
	  // than one "l" has been refused above.
	  memcpy (current_substring, percent_loc, length_before_ls);
	  current_substring += length_before_ls;
	  *current_substring++ = 's';
	}
      else
	{
	  memcpy (current_substring, percent_loc, f - percent_loc);
	  current_substring += f - percent_loc;
	}

      *current_substring++ = '\0';

      prev_start = f;

      m_pieces.emplace_back (sub_start, this_argclass, n_int_args);
    }

  /* The literal text after the last conversion.  */
  if (f > prev_start)
    {
      // Not reached for an empty format, which has no pieces, or when a conversion ends the text.
      char *sub_start = current_substring;
      memcpy (current_substring, prev_start, f - prev_start);
      current_substring += f - prev_start;
      *current_substring++ = '\0';
      m_pieces.emplace_back (sub_start, literal_piece, 0);
    }
}
