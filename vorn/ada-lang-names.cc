// GNAT's encoding of Ada names: folding and encoding what the user types,
// decoding what the object files hold, and matching the two.

#include "vorn/defs.h"

#include <safe-ctype.h>
#include <string.h>

#include <algorithm>

#include "vorn/ada-lang.h"
#include "vorn/charset.h"
#include "vorn/completer.h"
#include "vorn/minsyms.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vornsupport/hashtab.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/symbol-name-compare.h"
#include "vornsupport/vorn_obstack.h"
#include "vornsupport/vorn_regex.h"

// Ada names are translated between the form a user types and the form kept in object files, and
// the two are compared. A typed name goes through ada_fold_name and ada_encode_1 when
// ada_lookup_name_info is built; ada_get_symbol_name_matcher then picks a comparison from that
// object's flags. The matchers walk the encoded symbol name directly, leaving leftover text to
// is_name_suffix, and call ada_decode where they must know whether a name follows the encoding.
// Folding, encoding and decoding of non-ASCII characters all depend on ada_source_charset. Several
// functions return pointers into static buffers, so such a result holds only until the next call
// of the same function.
const struct ada_opname_map ada_opname_table[] = {
  {"Oadd", "\"+\"", BINOP_ADD},
  {"Osubtract", "\"-\"", BINOP_SUB},
  {"Omultiply", "\"*\"", BINOP_MUL},
  {"Odivide", "\"/\"", BINOP_DIV},
  {"Omod", "\"mod\"", BINOP_MOD},
  {"Orem", "\"rem\"", BINOP_REM},
  {"Oexpon", "\"**\"", BINOP_EXP},
  {"Olt", "\"<\"", BINOP_LESS},
  {"Ole", "\"<=\"", BINOP_LEQ},
  {"Ogt", "\">\"", BINOP_GTR},
  {"Oge", "\">=\"", BINOP_GEQ},
  {"Oeq", "\"=\"", BINOP_EQUAL},
  {"One", "\"/=\"", BINOP_NOTEQUAL},
  {"Oand", "\"and\"", BINOP_BITWISE_AND},
  {"Oor", "\"or\"", BINOP_BITWISE_IOR},
  {"Oxor", "\"xor\"", BINOP_BITWISE_XOR},
  {"Oconcat", "\"&\"", BINOP_CONCAT},
  {"Oabs", "\"abs\"", UNOP_ABS},
  {"Onot", "\"not\"", UNOP_LOGICAL_NOT},
  {"Oadd", "\"+\"", UNOP_PLUS},
  {"Osubtract", "\"-\"", UNOP_NEG},
  {nullptr, nullptr, OP_NULL}
};

// source_charset_is_utf8 accepts either this very pointer or an equal string, so a setting that
// holds its own copy of the text still counts as UTF-8.
const char ada_utf8[] = "UTF-8";
const char *ada_source_charset;

/* One range of code points that share their case deltas.  */
struct utf8_entry
{
  // Both ends are inclusive: the lookup accepts a code point equal to start or to end.
  uint32_t start, end;
  int upper_delta, lower_delta;
};

// The binary search in find_case_fold_entry needs these ranges sorted in ascending order and free
// of overlaps.
static const utf8_entry ada_case_fold[] = {
#include "vorn/ada-casefold.def"
};

static const utf8_entry *
find_case_fold_entry (uint32_t c)
{
  // The search finds the first range whose end is not below C. C may still lie in the gap before
  // that range, which is why start is tested afterwards; a null result means the character has no
  // case mapping.
  auto iter = std::lower_bound (std::begin (ada_case_fold),
				std::end (ada_case_fold), c,
				[] (const utf8_entry &e, uint32_t cp)
				{
				  return e.end < cp;
				});
  if (iter == std::end (ada_case_fold) || iter->start > c)
    return nullptr;
  return iter;
}

/* The host's 32-bit code-point encoding.  */

static const char *
host_utf32 ()
{
  // The converted bytes are read in place as uint32_t, so the byte order must be named explicitly
  // and must be the host's own.
  return (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "UTF-32LE"
	  : "UTF-32BE");
}

static bool
source_charset_is_utf8 ()
{
  return ada_source_charset == ada_utf8
	 || (ada_source_charset != nullptr
	     && strcmp (ada_source_charset, ada_utf8) == 0);
}

/* Folding.  */

const char *
ada_fold_name (std::string_view name, bool throw_on_error)
{
  // The buffer is shared by all calls, so the returned pointer is valid only until the next fold.
  // A caller that keeps the text must copy it, as ada_encode_1 does by building a new string.
  static std::string fold_storage;

  // A name in single quotes is taken literally: the quotes go and the case stays, so 'Foo' gives
  // Foo. A lone quote gives an empty string, since there is nothing between quotes to take.
  if (!name.empty () && name[0] == '\'')
    {
      fold_storage = (name.size () > 1
		      ? std::string (name.substr (1, name.size () - 2))
		      : std::string ());
      return fold_storage.c_str ();
    }

  std::string orig (name);
  // Declared outside the try block because its contents are read after both handlers have been
  // passed.
  auto_obstack reconverted;
  try
    {
      auto_obstack converted;
      convert_between_encodings (host_charset (), host_utf32 (),
				 (const vorn_byte *) orig.c_str (),
				 orig.size (), 1, &converted, translit_none);

      // Each code point takes four bytes in UTF-32, so the object size in bytes is divided by
      // four. The size must be read before obstack_finish, which closes the growing object.
      size_t len = obstack_object_size (&converted) / 4;
      uint32_t *chars = (uint32_t *) obstack_finish (&converted);
      bool utf8 = source_charset_is_utf8 ();
      for (size_t i = 0; i < len; ++i)
	{
	  const utf8_entry *entry = find_case_fold_entry (chars[i]);
	  if (entry != nullptr)
	    {
	      // The deltas are signed and are added to an unsigned value; wraparound makes a negative
	      // delta work as a subtraction.
	      uint32_t low = chars[i] + entry->lower_delta;
	      // With a UTF-8 source charset, a character whose lower-case form lies above 0xff is
	      // folded to upper case instead. Symbol names and typed names must follow the same rule
	      // here, or non-Latin-1 identifiers would never compare equal.
	      if (!utf8 || low <= 0xff)
		chars[i] = low;
	      else
		chars[i] = chars[i] + entry->upper_delta;
	    }
	}

      try
	{
	  convert_between_encodings (host_utf32 (), host_charset (),
				     (const vorn_byte *) chars, len * 4, 4,
				     &reconverted, translit_none);
	}
      catch (const vorn_exception &)
	{
	  // Rethrowing here lands in the outer handler, which rethrows again under the same flag.
	  // Without the flag the function returns from this handler, so the outer warning is not
	  // printed as well.
	  if (throw_on_error)
	    throw;
	  static bool warned = false;
	  if (!warned)
	    {
	      warned = true;
	      warning (_("could not convert the lower-cased variant of '%s'\n"
			 "from UTF-32 to the host encoding (%s)."),
		       orig.c_str (), host_charset ());
	    }
	  // On failure the caller gets the name unfolded rather than an empty string. The warning is
	  // given once per session, since lookups would otherwise repeat it constantly.
	  fold_storage = orig;
	  return fold_storage.c_str ();
	}
    }
  catch (const vorn_exception &)
    {
      if (throw_on_error)
	throw;
      static bool warned = false;
      if (!warned)
	{
	  warned = true;
	  warning (_("could not convert '%s' from the host encoding (%s) "
		     "to UTF-32.\nThis normally should not happen, please "
		     "file a bug report."),
		   orig.c_str (), host_charset ());
	}
      fold_storage = orig;
      return fold_storage.c_str ();
    }

  size_t rlen = obstack_object_size (&reconverted);
  const char *rdata = (const char *) obstack_finish (&reconverted);
  // The obstack data has no terminating null, so the length is passed along; std::string supplies
  // the terminator for c_str.
  fold_storage.assign (rdata, rlen);
  return fold_storage.c_str ();
}

/* Encoding.  */

static void
append_hex_encoded (std::string &out, uint32_t one_char)
{
  // The prefix tells the decoder how many digits follow: two after U, four after W and eight after
  // WW. For example, 0xe9 becomes Ue9 and 0x3c0 becomes W03c0. Changing a width here means
  // changing the matching count in ada_decode.
  if (one_char <= 0xff)
    {
      out.push_back ('U');
      out += phex (one_char, 1);
    }
  else if (one_char <= 0xffff)
    {
      out.push_back ('W');
      out += phex (one_char, 2);
    }
  else
    {
      out.append ("WW");
      out += phex (one_char, 4);
    }
}

/* Whether the text after a "[" is a compiler suffix: letters only, up to
   the end or to a "]" that ends the text.  */

static bool
is_compiler_suffix (const char *str)
{
  // The caller must pass a pointer to the bracket itself. An empty suffix is accepted, as the
  // letter loop may stop at once.
  vorn_assert (*str == '[');
  ++str;
  while (*str != '\0' && ISALPHA (*str))
    ++str;
  return *str == '\0' || (str[0] == ']' && str[1] == '\0');
}

// Turns dots into double underscores, an operator in quotes into its table name and a bracketed
// suffix into a dotted one, then escapes non-ASCII characters. So pck."+" gives pck__Oadd and
// foo[cold] gives foo.cold. Case is left alone; folding is the caller's job. A null input gives an
// empty string.
std::string
ada_encode_1 (const char *decoded, bool throw_errors)
{
  if (decoded == nullptr)
    return {};

  std::string encoding_buffer;
  bool saw_non_ascii = false;
  for (const char *p = decoded; *p != '\0'; p += 1)
    {
      if ((*p & 0x80) != 0)
	saw_non_ascii = true;

      if (*p == '.')
	encoding_buffer.append ("__");
      else if (*p == '[' && is_compiler_suffix (p))
	{
	  // The rest of the input is copied in one go, which is why the loop ends here. The closing
	  // bracket is optional in the input and is dropped if present.
	  encoding_buffer = encoding_buffer + "." + (p + 1);
	  if (encoding_buffer.back () == ']')
	    encoding_buffer.pop_back ();
	  break;
	}
      else if (*p == '"')
	{
	  const struct ada_opname_map *mapping;

	  // The decoded spellings include the closing quote, so "<" cannot be taken for the start of
	  // "<=" and the order of these entries does not matter. Plus and minus occur twice, but both
	  // entries carry the same encoded name.
	  for (mapping = ada_opname_table;
	       mapping->encoded != nullptr
		 && !startswith (p, mapping->decoded);
	       mapping += 1)
	    ;
	  if (mapping->encoded == nullptr)
	    {
	      // Without THROW_ERRORS an unknown operator gives an empty string, which
	      // ada_lookup_name_info takes as a sign to use the typed text unchanged.
	      if (throw_errors)
		error (_("invalid Ada operator name: %s"), p);
	      else
		return {};
	    }
	  // An operator is the last part of a name, so whatever follows its closing quote is ignored.
	  encoding_buffer.append (mapping->encoded);
	  break;
	}
      else
	encoding_buffer.push_back (*p);
    }

  // Pure ASCII text needs no escapes, so the charset conversion and its possible failure are
  // avoided for the common case.
  if (!saw_non_ascii)
    return encoding_buffer;

  // The unit of escaping depends on the charset. For UTF-8 sources the text becomes whole code
  // points, each escaped once; for other charsets it becomes bytes of that charset, and each byte
  // above 0x7f gets its own U escape.
  bool utf8 = source_charset_is_utf8 ();
  auto_obstack converted;
  try
    {
      convert_between_encodings (host_charset (),
				 utf8 ? host_utf32 () : ada_source_charset,
				 (const vorn_byte *) encoding_buffer.c_str (),
				 encoding_buffer.length (), 1, &converted,
				 translit_none);
    }
  catch (const vorn_exception &)
    {
      static bool warned = false;
      if (!warned)
	{
	  warned = true;
	  warning (_("charset conversion failure for '%s'.\n"
		     "You may have the wrong value for 'set ada "
		     "source-charset'."),
		   encoding_buffer.c_str ());
	}
      // The name comes back with its separators and operators encoded but its non-ASCII characters
      // still unescaped.
      return encoding_buffer;
    }

  encoding_buffer.clear ();
  int len = obstack_object_size (&converted);
  vorn_byte *bytes = (vorn_byte *) obstack_finish (&converted);
  if (utf8)
    {
      const uint32_t *chars = (const uint32_t *) bytes;
      for (int i = 0; i < len / 4; ++i)
	{
	  if (chars[i] <= 0x7f)
	    encoding_buffer.push_back (chars[i]);
	  else
	    append_hex_encoded (encoding_buffer, chars[i]);
	}
    }
  else
    {
      for (int i = 0; i < len; ++i)
	{
	  if (bytes[i] <= 0x7f)
	    encoding_buffer.push_back (bytes[i]);
	  else
	    append_hex_encoded (encoding_buffer, bytes[i]);
	}
    }
  return encoding_buffer;
}

std::string
ada_encode (const char *decoded, bool fold)
{
  // A name in angle brackets is verbatim, so its case must survive. Unlike the lookup path, this
  // entry point raises an error for an unknown operator.
  if (fold && decoded[0] != '<')
    decoded = ada_fold_name (decoded);
  return ada_encode_1 (decoded, true);
}

/* Decoding.  */

static bool
is_lower_alphanum (const char c)
{
  return ISDIGIT (c) || ISLOWER (c);
}

/* Shorten *LEN to drop a trailing compiler suffix ("foo.cold"), and
   return the suffix's start, or -1.  */

static int
remove_compiler_suffix (const char *encoded, int *len)
{
  // For foo.cold with length 8 the scan stops at the dot at index 3, sets the length to 3 and
  // returns 4. A dot at index 0 does not count, since no name would be left before it.
  int offset = *len - 1;
  while (offset > 0 && ISALPHA (encoded[offset]))
    --offset;
  if (offset > 0 && encoded[offset] == '.')
    {
      *len = offset;
      return offset + 1;
    }
  return -1;
}

// Drops a final run of digits together with its separator, a dot, a dollar sign or two or three
// underscores. Digits with no separator before them belong to the name, so foo12 keeps its length
// while foo.12 becomes foo.
void
ada_remove_trailing_digits (const char *encoded, int *len)
{
  if (*len > 1 && ISDIGIT (encoded[*len - 1]))
    {
      int i = *len - 2;

      while (i > 0 && ISDIGIT (encoded[i]))
	i--;
      // Three underscores are tested before two. For foo___12 the scan stops at index 5, and the
      // longer test cuts to length 3; the shorter test alone would leave a stray underscore.
      if (i >= 0 && encoded[i] == '.')
	*len = i;
      else if (i >= 0 && encoded[i] == '$')
	*len = i;
      else if (i >= 2 && startswith (encoded + i - 2, "___"))
	*len = i - 2;
      else if (i >= 1 && startswith (encoded + i - 1, "__"))
	*len = i - 1;
    }
}

static void
ada_remove_po_subprogram_suffix (const char *encoded, int *len)
{
  /* A protected object's subprogram ends in "N" after its name.  */
  if (*len > 1
      && encoded[*len - 1] == 'N'
      && (ISDIGIT (encoded[*len - 2]) || ISLOWER (encoded[*len - 2])))
    *len = *len - 1;
}

/* Append to OUT the character of the N hexadecimal digits at STR; false
   (nothing appended) when they are not all digits or do not convert.  */

static bool
convert_from_hex_encoded (std::string &out, const char *str, int n)
{
  // The caller picks N to suit the prefix: 2, 4 or 8. ISXDIGIT fails on the terminating null, so a
  // name that ends early stops the loop.
  ULONGEST value = 0;
  for (int i = 0; i < n; ++i)
    {
      if (!ISXDIGIT (str[i]))
	return false;
      value = value * 16 + fromhex (str[i]);
    }

  auto_obstack bytes;
  try
    {
      // Mirrors the choice made in ada_encode_1: two digits are one byte of the source charset,
      // unless that charset is UTF-8, in which case they are a code point.
      if (n == 2 && !source_charset_is_utf8 ())
	{
	  vorn_byte one = value;
	  convert_between_encodings (ada_source_charset, host_charset (),
				     &one, 1, 1, &bytes, translit_none);
	}
      else
	{
	  uint32_t one = value;
	  convert_between_encodings (host_utf32 (), host_charset (),
				     (const vorn_byte *) &one, 4, 4, &bytes,
				     translit_none);
	}
    }
  catch (const vorn_exception &)
    {
      return false;
    }

  int len = obstack_object_size (&bytes);
  const char *data = (const char *) obstack_finish (&bytes);
  out.append (data, len);
  return true;
}

// Trims prefixes and suffixes by moving ENCODED and lowering LEN0, then copies the rest while
// translating separators, operators and escapes. A name that does not fit the encoding jumps to
// Suppress, which returns it in angle brackets if WRAP is set and an empty string otherwise. With
// OPERATORS false, operator names are copied as they stand and the final check for capitals is
// skipped.
std::string
ada_decode (const char *encoded, bool wrap, bool operators)
{
  int i;
  int len0;
  const char *p;
  int at_start_name;
  std::string decoded;
  int suffix = -1;

  /* Function descriptors, library-level subprograms and ghost entities
     carry prefixes that are no part of the name.  */
  if (encoded[0] == '.')
    encoded += 1;
  if (startswith (encoded, "_ada_"))
    encoded += 5;
  if (startswith (encoded, "___ghost_"))
    encoded += 9;

  // No encoded name starts with an underscore once the known prefixes are gone, and an angle
  // bracket marks a name that is already verbatim.
  if (encoded[0] == '_' || encoded[0] == '<')
    goto Suppress;

  len0 = strlen (encoded);

  // This must come before the digit and letter suffixes are trimmed, because they sit in front of
  // the compiler suffix. The returned index is kept so that the suffix can be shown in brackets at
  // the end.
  suffix = remove_compiler_suffix (encoded, &len0);

  ada_remove_trailing_digits (encoded, &len0);
  ada_remove_po_subprogram_suffix (encoded, &len0);

  // Digits after three underscores were already cut above, so a match inside the remaining length
  // is some other suffix. One starting with X is dropped, so foo___XVE becomes foo, while foo___JM
  // is suppressed. The search runs over the whole string, hence the comparison with LEN0.
  p = strstr (encoded, "___");
  if (p != nullptr && p - encoded < len0 - 3)
    {
      if (p[3] == 'X')
	len0 = p - encoded;
      else
	goto Suppress;
    }

  /* Task bodies and their bodies' subprograms.  */
  if (len0 > 3 && startswith (encoded + len0 - 3, "TKB"))
    len0 -= 3;
  if (len0 > 2 && startswith (encoded + len0 - 2, "TB"))
    len0 -= 2;
  // The longer endings are tested first: cutting a lone B from fooTKB would leave fooTK, which no
  // later test would recognize.
  if (len0 > 1 && startswith (encoded + len0 - 1, "B"))
    len0 -= 1;

  /* The overloading suffix: "__" or "$" and digits, with "_" between
     digit runs.  */
  if (len0 > 1 && ISDIGIT (encoded[len0 - 1]))
    {
      // For foo__2_3 the scan steps back over 3, the single underscore and 2, and stops at index 4
      // on the second of two underscores. The length becomes 3, leaving foo.
      i = len0 - 2;
      while ((i >= 0 && ISDIGIT (encoded[i]))
	     || (i >= 1 && encoded[i] == '_' && ISDIGIT (encoded[i - 1])))
	i -= 1;
      if (i > 1 && encoded[i] == '_' && encoded[i - 1] == '_')
	len0 = i - 1;
      else if (i >= 0 && encoded[i] == '$')
	len0 = i;
    }

  // Leading characters that are not letters are copied as they are, so the main loop starts at the
  // first letter.
  for (i = 0; i < len0 && !ISALPHA (encoded[i]); i += 1)
    decoded.push_back (encoded[i]);

  at_start_name = 1;
  while (i < len0)
    {
      if (operators && at_start_name && encoded[i] == 'O')
	{
	  int k;

	  for (k = 0; ada_opname_table[k].encoded != nullptr; k += 1)
	    {
	      int op_len = strlen (ada_opname_table[k].encoded);
	      // The first letter is known to be O on both sides, so comparison starts at the second.
	      // The character after the operator must not be alphanumeric, or an entity whose name
	      // merely begins like an operator would be cut short.
	      if ((strncmp (ada_opname_table[k].encoded + 1, encoded + i + 1,
			    op_len - 1) == 0)
		  && !ISALNUM (encoded[i + op_len]))
		{
		  decoded.append (ada_opname_table[k].decoded);
		  at_start_name = 0;
		  i += op_len;
		  break;
		}
	    }
	  if (ada_opname_table[k].encoded != nullptr)
	    continue;
	}
      at_start_name = 0;

      /* A task body's "TK__" qualifier: the "__" then gives a ".".  */
      if (i < len0 - 4 && startswith (encoded + i, "TK__"))
	i += 2;

      /* Block names "__B_<digits>__" are left out.  */
      if (len0 - i > 5 && startswith (encoded + i, "__B_")
	  && ISDIGIT (encoded[i + 4]))
	{
	  int k = i + 5;

	  while (k < len0 && ISDIGIT (encoded[k]))
	    k++;
	  if (len0 - k > 2 && encoded[k] == '_' && encoded[k + 1] == '_')
	    i = k;
	}

      /* Entry suffixes "_E<digits>b" or "_E<digits>s".  */
      if (len0 - i > 3 && encoded[i] == '_' && encoded[i + 1] == 'E'
	  && ISDIGIT (encoded[i + 2]))
	{
	  int k = i + 3;

	  while (k < len0 && ISDIGIT (encoded[k]))
	    k++;

	  if (k < len0
	      && (encoded[k] == 'b' || encoded[k] == 's'))
	    {
	      k++;
	      if (k >= len0 || encoded[k] == '_')
		i = k;
	    }
	}

      /* A protected object's subprogram "objN__sub".  */
      if (encoded[i] == 'N' && encoded[i + 1] == '_'
	  && encoded[i + 2] == '_')
	{
	  // The N is skipped only if the part before it, back to the start or to a double underscore,
	  // is all lower-case letters and digits. K ends at -1 or on an underscore in that case, and
	  // at -2 when another character was found.
	  int k;

	  for (k = i - 1; k >= 0; k--)
	    if (k >= 1 && encoded[k] == '_' && encoded[k - 1] == '_')
	      break;
	    else if (!is_lower_alphanum (encoded[k]))
	      {
		k = -2;
		break;
	      }
	  if (k >= -1)
	    i++;
	}

      /* Wide characters.  */
      if (encoded[i] == 'U' && ISXDIGIT (encoded[i + 1]))
	{
	  if (convert_from_hex_encoded (decoded, &encoded[i + 1], 2))
	    {
	      i += 3;
	      continue;
	    }
	}
      else if (encoded[i] == 'W' && ISXDIGIT (encoded[i + 1]))
	{
	  if (convert_from_hex_encoded (decoded, &encoded[i + 1], 4))
	    {
	      i += 5;
	      continue;
	    }
	}
      else if (encoded[i] == 'W' && encoded[i + 1] == 'W'
	       && ISXDIGIT (encoded[i + 2]))
	{
	  if (convert_from_hex_encoded (decoded, &encoded[i + 2], 8))
	    {
	      i += 10;
	      continue;
	    }
	}

      if (encoded[i] == 'X' && i != 0 && ISALNUM (encoded[i - 1]))
	{
	  /* A package body's nested entity: "X", then "b" and "n".  */
	  do
	    i += 1;
	  while (i < len0 && (encoded[i] == 'b' || encoded[i] == 'n'));
	  // The X and its letters must end the name; text after them means this is not an encoding
	  // known here.
	  if (i < len0)
	    goto Suppress;
	}
      else if (i < len0 - 2 && encoded[i] == '_' && encoded[i + 1] == '_')
	{
	  decoded.push_back ('.');
	  at_start_name = 1;
	  i += 2;
	}
      else
	{
	  decoded.push_back (encoded[i]);
	  i += 1;
	}
    }

  // Properly encoded names are lower case, and operators decode to lower-case words in quotes. A
  // capital or a space left over therefore shows that the symbol came from elsewhere, and it is
  // given verbatim.
  if (operators)
    for (i = 0; i < (int) decoded.length (); ++i)
      if (ISUPPER (decoded[i]) || decoded[i] == ' ')
	goto Suppress;

  if (suffix >= 0)
    {
      decoded.push_back ('[');
      decoded.append (&encoded[suffix]);
      decoded.push_back (']');
    }

  return decoded;

Suppress:
  if (!wrap)
    return {};

  // DECODED may hold a partial result at this point and is overwritten whole. ENCODED has already
  // lost its prefixes, so those do not appear between the brackets.
  if (encoded[0] == '<')
    decoded = encoded;
  else
    decoded = '<' + std::string (encoded) + '>';
  return decoded;
}

/* The decoded names of symbols that have no object-file storage.  */
static htab_t decoded_names_store;

static hashval_t
hash_decoded_name (const void *p)
{
  return htab_hash_string (p);
}

static int
eq_decoded_name (const void *a, const void *b)
{
  return strcmp ((const char *) a, (const char *) b) == 0;
}

// Calling this again is harmless, since an existing table is kept. ada_decode_symbol also creates
// the table on demand, so the order of the two does not matter.
void
ada_create_decoded_names_store ()
{
  if (decoded_names_store == nullptr)
    decoded_names_store
      = htab_create_alloc (256, hash_decoded_name, eq_decoded_name,
			   xfree, xcalloc, xfree);
}

// Decodes on the first call and caches the result in the symbol, despite the const parameter;
// ada_mangled records that this was done. Later calls return the stored pointer.
const char *
ada_decode_symbol (const struct general_symbol_info *arg)
{
  struct general_symbol_info *gsymbol = (struct general_symbol_info *) arg;
  const char **resultp = &gsymbol->language_specific.demangled_name;

  if (!gsymbol->ada_mangled)
    {
      std::string decoded = ada_decode (gsymbol->linkage_name ());
      struct obstack *obstack = gsymbol->language_specific.obstack;

      gsymbol->ada_mangled = 1;

      // With an obstack the string lives as long as the symbol's own storage. Without one it goes
      // into the table, where symbols that decode to the same text share one copy, so nobody may
      // free or modify it.
      if (obstack != nullptr)
	*resultp = obstack_strdup (obstack, decoded.c_str ());
      else
	{
	  if (decoded_names_store == nullptr)
	    decoded_names_store
	      = htab_create_alloc (256, hash_decoded_name, eq_decoded_name,
				   xfree, xcalloc, xfree);
	  char **slot = (char **) htab_find_slot (decoded_names_store,
						  decoded.c_str (), INSERT);
	  // htab_find_slot with INSERT hands back an empty slot for a new string, and it must be
	  // filled before the table is used again.
	  if (*slot == nullptr)
	    *slot = xstrdup (decoded.c_str ());
	  *resultp = *slot;
	}
    }

  return *resultp;
}

/* Suffixes.  */

bool
is_suffix (const char *str, const char *suffix)
{
  if (str == nullptr)
    return false;
  size_t len1 = strlen (str);
  size_t len2 = strlen (suffix);
  return len1 >= len2 && strcmp (str + len1 - len2, suffix) == 0;
}

// Gives the length up to the first triple underscore, or the whole length if there is none; a null
// name counts as 0.
int
ada_name_prefix_len (const char *name)
{
  if (name == nullptr)
    return 0;
  const char *p = strstr (name, "___");
  if (p == nullptr)
    return strlen (name);
  return p - name;
}

// Decides whether the text left after a matched name is only decoration, so that foo__2 still
// matches foo. An empty rest counts as a suffix. The matchers and compare_names rely on it, so
// accepting a new form here widens every one of those lookups.
bool
is_name_suffix (const char *str)
{
  int k;
  const char *matching;
  const int len = strlen (str);

  /* A leading "__<digits>" (a nested subprogram's number) may precede
     another suffix.  */
  if (len > 3 && str[0] == '_' && str[1] == '_' && ISDIGIT (str[2]))
    {
      str += 3;
      while (ISDIGIT (str[0]))
	str += 1;
    }

  /* ".<digits>" and "$<digits>".  */
  if (str[0] == '.' || str[0] == '$')
    {
      matching = str + 1;
      while (ISDIGIT (matching[0]))
	matching += 1;
      if (matching[0] == '\0')
	return true;
    }

  /* "___<digits>".  */
  if (len > 3 && str[0] == '_' && str[1] == '_' && str[2] == '_')
    {
      matching = str + 3;
      while (ISDIGIT (matching[0]))
	matching += 1;
      if (matching[0] == '\0')
	return true;
    }

  /* A task body.  */
  if (strcmp (str, "TKB") == 0)
    return true;

  /* Entries: "_E<digits>b" or "_E<digits>s".  */
  if (len > 3 && str[0] == '_' && str[1] == 'E' && ISDIGIT (str[2]))
    {
      matching = str + 3;
      while (ISDIGIT (matching[0]))
	matching += 1;
      if ((matching[0] == 'b' || matching[0] == 's')
	  && matching[1] == '\0')
	return true;
    }

  /* "X" with "b" and "n" (package bodies), then the rest.  */
  if (str[0] == 'X')
    {
      // Only n and b may follow the X up to an underscore or the end. What remains is judged by
      // the tests below, so Xb alone and Xb__2 are both accepted.
      str += 1;
      while (str[0] != '_' && str[0] != '\0')
	{
	  if (str[0] != 'n' && str[0] != 'b')
	    return false;
	  str += 1;
	}
    }

  if (str[0] == '\0')
    return true;

  if (str[0] == '_')
    {
      if (str[1] != '_' || str[2] == '\0')
	return false;
      if (str[2] == '_')
	{
	  if (strcmp (str + 3, "JM") == 0)
	    return true;
	  if (strcmp (str + 3, "LJM") == 0)
	    return true;
	  if (str[3] != 'X')
	    return false;
	  if (str[4] == 'F' || str[4] == 'D' || str[4] == 'B'
	      || str[4] == 'U' || str[4] == 'P')
	    return true;
	  // Reading the sixth character is within bounds because the fifth is known to be R; at worst
	  // it is the terminating null.
	  if (str[4] == 'R' && str[5] != 'T')
	    return true;
	  return false;
	}
      if (!ISDIGIT (str[2]))
	return false;
      // Digit groups may be joined by underscores, so __2_3 is accepted, while __2a is refused
      // because of the letter.
      for (k = 3; str[k] != '\0'; k += 1)
	if (!ISDIGIT (str[k]) && str[k] != '_')
	  return false;
      return true;
    }
  if (str[0] == '$' && ISDIGIT (str[1]))
    {
      for (k = 2; str[k] != '\0'; k += 1)
	if (!ISDIGIT (str[k]) && str[k] != '_')
	  return false;
      return true;
    }
  return false;
}

/* Enumeration literals.  */

const char *
ada_enum_name (const char *name)
{
  // Holds only rebuilt names. When no rewriting is needed the result points into the argument, so
  // callers must neither free it nor let the argument die first.
  static std::string storage;
  const char *tmp;

  /* The literal's own name, after its qualifiers.  */
  tmp = strrchr (name, '.');
  if (tmp != nullptr)
    name = tmp + 1;
  else
    {
      while ((tmp = strstr (name, "__")) != nullptr)
	{
	  // A double underscore before a digit starts an overloading number rather than another
	  // qualifier. For pck__red__2 the loop stops at red__2, and the tail is cut further down,
	  // leaving red.
	  if (ISDIGIT (tmp[2]))
	    break;
	  else
	    name = tmp + 2;
	}
    }

  if (name[0] == 'Q')
    {
      int v;

      // Character literals are encoded as Q and either one lower-case letter or digit, or a U, W
      // or WW prefix with a hexadecimal code. Qa gives 'a' directly; any other form after the Q is
      // returned as it stands.
      if (name[1] == 'U' || name[1] == 'W')
	{
	  int offset = 2;
	  if (name[1] == 'W' && name[2] == 'W')
	    {
	      /* Also handle the QWW case.  */
	      ++offset;
	    }
	  if (sscanf (name + offset, "%x", &v) != 1)
	    return name;
	}
      else if (((name[1] >= '0' && name[1] <= '9')
		|| (name[1] >= 'a' && name[1] <= 'z'))
	       && name[2] == '\0')
	{
	  storage = string_printf ("'%c'", name[1]);
	  return storage.c_str ();
	}
      else
	return name;

      // Printable ASCII is shown as the character itself: QU41 gives 0x41, so 'A'. Other codes use
      // the bracket notation padded to the width of their prefix, so QW03c0 gives '["03c0"]'.
      if (v >= 0 && v < 128 && ISPRINT (v))
	storage = string_printf ("'%c'", v);
      else if (name[1] == 'U')
	storage = string_printf ("'[\"%02x\"]'", v);
      else if (name[2] != 'W')
	storage = string_printf ("'[\"%04x\"]'", v);
      else
	storage = string_printf ("'[\"%06x\"]'", v);

      return storage.c_str ();
    }
  else
    {
      tmp = strstr (name, "__");
      if (tmp == nullptr)
	tmp = strstr (name, "$");
      if (tmp != nullptr)
	{
	  storage = std::string (name, tmp - name);
	  return storage.c_str ();
	}

      return name;
    }
}

// Reads the main program's name from the target's memory, at most 1024 characters. The result is
// null if the symbol is absent, while a zero address is an error. The static pointer owns the
// string, and the next successful call replaces it.
const char *
ada_main_name ()
{
  static vorn::unique_xmalloc_ptr<char> main_program_name;

  bound_minimal_symbol msym
    = lookup_minimal_symbol (ADA_MAIN_PROGRAM_SYMBOL_NAME, nullptr, nullptr);
  if (msym.minsym == nullptr)
    return nullptr;

  CORE_ADDR main_program_name_addr = msym.value_address ();
  if (main_program_name_addr == 0)
    error (_("Invalid address for Ada main program name."));

  main_program_name = target_read_string (main_program_name_addr, 1024);
  return main_program_name.get ();
}

// The result points into the argument, so it lives no longer than that string does.
const char *
ada_unqualified_name (const char *decoded_name)
{
  const char *result;

  /* A verbatim name has no qualification to strip.  */
  if (decoded_name[0] == '<')
    return decoded_name;

  result = strrchr (decoded_name, '.');
  if (result != nullptr)
    result++;
  else
    result = decoded_name;

  return result;
}

std::string
add_angle_brackets (const char *str)
{
  return string_printf ("<%s>", str);
}

const char *
ada_decoded_op_name (enum exp_opcode op)
{
  // The search is by opcode, so binary and unary plus need separate entries even though they share
  // a spelling. The row with null names ends the loop.
  for (int i = 0; ada_opname_table[i].encoded != nullptr; i += 1)
    if (ada_opname_table[i].op == op)
      return ada_opname_table[i].decoded;
  error (_("Could not find operator name for opcode"));
}

/* Matching.  */

ada_lookup_name_info::ada_lookup_name_info (const lookup_name_info &lookup_name)
{
  std::string_view user_name = lookup_name.name ();

  if (!user_name.empty () && user_name[0] == '<')
    {
      // The closing bracket is optional, so that an unfinished name such as <Foo can be completed.
      // Either way the text between the brackets is kept with its case unchanged.
      if (user_name.back () == '>')
	m_encoded_name = std::string (user_name.substr (1,
							user_name.size ()
							- 2));
      else
	m_encoded_name = std::string (user_name.substr (1,
							user_name.size ()
							- 1));
      m_encoded_p = true;
      m_verbatim_p = true;
      m_wild_match_p = false;
      m_standard_p = false;
    }
  else
    {
      m_verbatim_p = false;

      // A double underscore shows that the user typed the encoded form, which is then used without
      // folding or encoding.
      m_encoded_p = user_name.find ("__") != std::string_view::npos;

      if (!m_encoded_p)
	{
	  const char *folded = ada_fold_name (user_name);
	  // Errors are turned off because a half-typed operator is normal during completion. The empty
	  // result is replaced with the raw text, so a non-empty name stays non-empty.
	  m_encoded_name = ada_encode_1 (folded, false);
	  if (m_encoded_name.empty ())
	    m_encoded_name = std::string (user_name);
	}
      else
	m_encoded_name = std::string (user_name);

      /* Names of package Standard need no qualification.  */
      if (startswith (m_encoded_name.c_str (), "standard__"))
	{
	  m_encoded_name = m_encoded_name.substr (strlen ("standard__"));
	  m_standard_p = true;
	}
      else
	m_standard_p = false;

      // A wild match is allowed only for a plain name: any qualification, by dot, double
      // underscore or package Standard, asks for one particular entity.
      m_wild_match_p = (lookup_name.match_type () != symbol_name_match_type::FULL
			&& !m_encoded_p
			&& !m_standard_p
			&& user_name.find ('.') == std::string_view::npos);
    }
}

bool
ada_lookup_name_info::matches (const char *sym_name,
			       symbol_name_match_type match_type,
			       completion_match_result *comp_match_res) const
{
  bool match = false;
  const char *text = m_encoded_name.c_str ();
  size_t text_len = m_encoded_name.size ();

  /* First, test against the fully qualified name of the symbol.  */

  if (strncmp (sym_name, text, text_len) == 0)
    match = true;

  // Must outlive the blocks below, because a wild match makes SYM_NAME point into this string and
  // it is read again when the completion text is built.
  std::string decoded_name = ada_decode (sym_name);
  if (match && !m_encoded_p)
    {
      /* A symbol whose name only decodes verbatim matches only a verbatim
	 lookup, and the other way round.  */
      match = (decoded_name[0] == '<') == m_verbatim_p;
    }

  if (match && !m_verbatim_p)
    {
      /* An unencoded lookup never matches an upper-case symbol name.  */
      for (const char *tmp = sym_name; *tmp != '\0' && match; tmp++)
	if (ISUPPER (*tmp))
	  match = false;
    }

  /* Second, a wild lookup also completes the unqualified name.  */

  if (!match && m_wild_match_p)
    {
      sym_name = ada_unqualified_name (decoded_name.c_str ());
      if (strncmp (sym_name, text, text_len) == 0)
	match = true;
    }

  if (!match)
    return false;

  if (comp_match_res != nullptr)
    {
      // The text is kept in storage owned by the result object, so the pointer given to set_match
      // stays good after this function returns.
      std::string &match_str = comp_match_res->match.storage ();

      if (!m_encoded_p)
	match_str = ada_decode (sym_name);
      else
	{
	  if (m_verbatim_p)
	    match_str = add_angle_brackets (sym_name);
	  else
	    match_str = sym_name;
	}

      comp_match_res->set_match (match_str.c_str ());
    }

  return true;
}

static bool
literal_symbol_name_matcher (const char *symbol_search_name,
			     const lookup_name_info &lookup_name,
			     completion_match_result *comp_match_res)
{
  std::string_view name_view = lookup_name.name ();

  // Completion accepts any symbol that begins with the typed text, while a lookup needs equality.
  // No folding or encoding takes place, as the name is already a search name.
  if (lookup_name.completion_mode ()
      ? (strncmp (symbol_search_name, name_view.data (),
		  name_view.size ()) == 0)
      : symbol_search_name == name_view)
    {
      if (comp_match_res != nullptr)
	comp_match_res->set_match (symbol_search_name);
      return true;
    }
  else
    return false;
}

static bool
ada_symbol_name_matches (const char *symbol_search_name,
			 const lookup_name_info &lookup_name,
			 completion_match_result *comp_match_res)
{
  return lookup_name.ada ().matches (symbol_search_name,
				     lookup_name.match_type (),
				     comp_match_res);
}

static bool
do_exact_match (const char *symbol_search_name,
		const lookup_name_info &lookup_name,
		completion_match_result *comp_match_res)
{
  return strcmp (symbol_search_name, lookup_name.ada ().lookup_name ().c_str ())
	 == 0;
}

/* Whether SYM_NAME, which matched a wild lookup somewhere inside, is a
   name the user could mean without qualification.  */

static bool
is_valid_name_for_wild_match (const char *name0)
{
  std::string decoded_name = ada_decode (name0);

  // Names that do not follow the encoding can only be reached verbatim; the check on capitals
  // below refuses decoded names for the same reason.
  if (decoded_name[0] == '<')
    return false;

  for (size_t i = 0; i < decoded_name.length (); ++i)
    if (ISALPHA (decoded_name[i]) && !ISLOWER (decoded_name[i]))
      return false;

  return true;
}

/* Advance *NAMEP to the start of the next name part that may match a
   pattern beginning with TARGET0; false at the end of the candidates.  */

static bool
advance_wild_match (const char **namep, const char *name0, char target0)
{
  const char *name = *namep;

  while (true)
    {
      char t0, t1;

      // Lower-case letters and digits are stepped over, so a candidate starts only after a double
      // underscore or after the _ada_ prefix. Reaching the end or a capital letter stops the
      // search.
      t0 = *name;
      if (t0 == '_')
	{
	  t1 = name[1];
	  if ((t1 >= 'a' && t1 <= 'z') || (t1 >= '0' && t1 <= '9'))
	    {
	      name += 1;
	      // NAME is at offset 5 only just past the _ada_ prefix, where the library-level
	      // subprogram's own name begins. Any other single underscore is part of an identifier:
	      // foo_bar offers no candidate at bar.
	      if (name == name0 + 5 && startswith (name0, "_ada"))
		break;
	      else
		name += 1;
	    }
	  else if (t1 == '_' && ((name[2] >= 'a' && name[2] <= 'z')
				 || name[2] == target0))
	    {
	      name += 2;
	      break;
	    }
	  else if (t1 == '_' && name[2] == 'B' && name[3] == '_')
	    {
	      /* Names like "pkg__B_N__name", where N is a number, are
		 block-local.  */
	      name += 4;
	    }
	  else
	    return false;
	}
      else if ((t0 >= 'a' && t0 <= 'z') || (t0 >= '0' && t0 <= '9'))
	name += 1;
      else
	return false;
    }

  *namep = name;
  return true;
}

/* Whether some name part of NAME, with everything after it a suffix, is
   PATN.  */

static bool
wild_match (const char *name, const char *patn)
{
  const char *p;
  const char *name0 = name;

  if (startswith (name, "___ghost_"))
    name += 9;

  // For pck__foo__2 and foo, the first character differs, so the scan advances to foo__2. The
  // pattern is used up there, and __2 is a suffix. Since the match is not at the start of the
  // name, the whole name must also pass is_valid_name_for_wild_match.
  while (true)
    {
      const char *match = name;

      if (*name == *patn)
	{
	  for (name += 1, p = patn + 1; *p != '\0'; name += 1, p += 1)
	    if (*p != *name)
	      break;
	  if (*p == '\0' && is_name_suffix (name))
	    return match == name0 || is_valid_name_for_wild_match (name0);

	  // A failed comparison may have consumed the first of two underscores. Stepping back lets
	  // advance_wild_match see the pair: with a_b against a__b, it would otherwise miss the part
	  // starting at b.
	  if (name[-1] == '_')
	    name -= 1;
	}
      if (!advance_wild_match (&name, name0, *patn))
	return false;
    }
}

static bool
do_wild_match (const char *symbol_search_name,
	       const lookup_name_info &lookup_name,
	       completion_match_result *comp_match_res)
{
  return wild_match (symbol_search_name,
		     lookup_name.ada ().lookup_name ().c_str ());
}

/* Whether SYM_NAME is the qualified name TEXT, after the library-level
   prefix and with block names and a suffix allowed.  */

static bool
full_match (const char *sym_name, const char *search_name)
{
  // The prefix is kept when the searched name itself begins with _ada, so a user may still name
  // the symbol in full.
  if (startswith (sym_name, "_ada_")
      && !startswith (search_name, "_ada"))
    sym_name += 5;
  if (startswith (sym_name, "___ghost_")
      && !startswith (search_name, "___ghost_"))
    sym_name += 9;

  // Counts the underscores just matched in a row, so that a B is taken as a block name only right
  // after a separator. For pkg__B_2__x and pkg__x, the B is reached with a count of 2 and B_2__ is
  // skipped. The count stays at 2, so directly nested blocks are skipped too.
  int uscore_count = 0;
  while (*search_name != '\0')
    {
      if (*sym_name == *search_name)
	{
	  if (*sym_name == '_')
	    ++uscore_count;
	  else
	    uscore_count = 0;
	  ++sym_name;
	  ++search_name;
	}
      else if (uscore_count == 2 && *sym_name == 'B' && sym_name[1] == '_')
	{
	  /* A block name "__B_<digits>__" between the parts.  */
	  sym_name += 2;
	  while (ISDIGIT (*sym_name))
	    ++sym_name;
	  if (sym_name[0] == '_' && sym_name[1] == '_')
	    sym_name += 2;
	  else
	    return false;
	}
      else
	return false;
    }

  return is_name_suffix (sym_name);
}

static bool
do_full_match (const char *symbol_search_name,
	       const lookup_name_info &lookup_name,
	       completion_match_result *comp_match_res)
{
  return full_match (symbol_search_name,
		     lookup_name.ada ().lookup_name ().c_str ());
}

// SEARCH_NAME is handled first because it compares raw text without the Ada-specific form.
// Completion comes next, as its matcher handles wild and verbatim names itself. The three
// remaining matchers do not fill in a completion result.
symbol_name_matcher_ftype *
ada_get_symbol_name_matcher (const lookup_name_info &lookup_name)
{
  if (lookup_name.match_type () == symbol_name_match_type::SEARCH_NAME)
    return literal_symbol_name_matcher;

  if (lookup_name.completion_mode ())
    return ada_symbol_name_matches;
  else
    {
      if (lookup_name.ada ().wild_match_p ())
	return do_wild_match;
      else if (lookup_name.ada ().verbatim_p ())
	return do_exact_match;
      else
	return do_full_match;
    }
}

symbol_name_match_type
name_match_type_from_name (const char *lookup_name)
{
  return (strstr (lookup_name, "__") == nullptr
	  ? symbol_name_match_type::WILD
	  : symbol_name_match_type::FULL);
}

/* The case-insensitive or case-sensitive part of compare_names.  */

static int
compare_names_with_case (const char *string1, const char *string2,
			 enum case_sensitivity casing)
{
  // Stops at the first difference or at the end of either string. White space hands the rest to
  // strcmp_iw_ordered, as does a parenthesis in the switch below.
  while (*string1 != '\0' && *string2 != '\0')
    {
      char c1, c2;

      if (ISSPACE (*string1) || ISSPACE (*string2))
	return strcmp_iw_ordered (string1, string2);

      if (casing == case_sensitive_off)
	{
	  c1 = TOLOWER (*string1);
	  c2 = TOLOWER (*string2);
	}
      else
	{
	  c1 = *string1;
	  c2 = *string2;
	}
      if (c1 != c2)
	break;

      string1 += 1;
      string2 += 1;
    }

  switch (*string1)
    {
    case '(':
      return strcmp_iw_ordered (string1, string2);
    case '_':
      if (*string2 == '\0')
	{
	  // A first string that goes on only with a suffix equals the shorter one, so foo__2 against
	  // foo gives 0. The rule is one-sided: swapping the arguments gives a nonzero result.
	  if (is_name_suffix (string1))
	    return 0;
	  else
	    return 1;
	}
      [[fallthrough]];
    default:
      if (*string2 == '(')
	return strcmp_iw_ordered (string1, string2);
      else
	{
	  if (casing == case_sensitive_off)
	    return (TOLOWER ((unsigned char) *string1)
		    - TOLOWER ((unsigned char) *string2));
	  else
	    return (unsigned char) *string1 - (unsigned char) *string2;
	}
    }
}

int
compare_names (const char *string1, const char *string2)
{
  int result;

  // Case is only a tie-breaker: names that differ in letters are ordered without regard to it. A
  // sorted table searched with this function must be sorted by the same two-step order.
  result = compare_names_with_case (string1, string2, case_sensitive_off);
  if (result == 0)
    result = compare_names_with_case (string1, string2, case_sensitive_on);
  return result;
}

bool
field_name_match (const char *field_name, const char *target)
{
  int len = strlen (target);

  // Accepts the field's exact name or the name followed by a triple-underscore suffix, except when
  // the field name ends in ___XVN. The subtracted 6 is the length of that ending. A longer
  // identifier such as xy does not match x.
  return (strncmp (field_name, target, len) == 0
	  && (field_name[len] == '\0'
	      || (startswith (field_name + len, "___")
		  && strcmp (field_name + strlen (field_name) - 6,
			     "___XVN") != 0)));
}

bool
name_matches_regex (const char *name, compiled_regex *preg)
{
  // A null pattern lets every name through. Otherwise the pattern is tried on the decoded name, so
  // users write it against names as they are displayed; exec returns 0 for a match.
  return (preg == nullptr
	  || preg->exec (ada_decode (name).c_str (), 0, nullptr, 0) == 0);
}
