// The scanner of Ada expressions.  At each position every rule measures
// the text it would match; the longest match wins, and of matches of the
// same length the rule listed first.  The rules are functions below, in
// that order.  The scanner reads the parser state's text in place:
// LEXPTR is advanced past each token as it is taken.

#include "vorn/defs.h"

#include <string.h>
#include <strings.h>

#include <string>

#include "vorn/ada-lang.h"
#include "vorn/ada-lex.h"
#include "vorn/ada-exp.tab.hh"
#include "vorn/completer.h"
#include "vorn/gmp-utils.h"
#include "vorn/language.h"
#include "vorn/parse.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

namespace {

/* The completion marker, delivered once past the end of the text when
   completing.  */
constexpr int MARKER = 0x01;

/* Where names stop being scanned as a name followed by a tick: the tick
   then starts an attribute or a qualification, never a character
   literal.  */
enum start_state
{
  STATE_NORMAL,
  STATE_AFTER_NAME,
};

struct lex_state
{
  struct parser_state *pstate = nullptr;
  const char *original_expr = nullptr;
  /* The end of the text; the scanner never reads past it.  */
  const char *end = nullptr;
  start_state state = STATE_NORMAL;
  int paren_depth = 0;
  bool returned_complete = false;
  /* The token texts of this parse.  */
  auto_obstack *space = nullptr;
};

lex_state cur;

/* Token-text storage of the parses since the outermost one started;
   released when the next outermost parse starts.  */
std::vector<std::unique_ptr<auto_obstack>> parse_spaces;
int parse_nesting = 0;

struct attribute
{
  const char *name;
  int code;
};

const attribute attributes[] =
{
  { "address", TICK_ADDRESS },
  { "unchecked_access", TICK_ACCESS },
  { "unrestricted_access", TICK_ACCESS },
  { "access", TICK_ACCESS },
  { "first", TICK_FIRST },
  { "last", TICK_LAST },
  { "length", TICK_LENGTH },
  { "max", TICK_MAX },
  { "min", TICK_MIN },
  { "modulus", TICK_MODULUS },
  { "pos", TICK_POS },
  { "range", TICK_RANGE },
  { "size", TICK_SIZE },
  { "tag", TICK_TAG },
  { "val", TICK_VAL },
};

/* Character classes.  */

bool is_d (int c) { return c >= '0' && c <= '9'; }
bool is_h (int c) { return is_d (c) || (c >= 'a' && c <= 'f')
			   || (c >= 'A' && c <= 'F'); }
bool is_l (int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_w (int c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_x (int c) { return c >= 0x80 && c <= 0xff; }
bool is_g (int c) { return c >= 0x20 && c <= 0x7e; }
int lower (int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

/* The character I positions past the scanner's position: a byte of the
   text (a marker byte the user typed reads as a blank), the completion
   marker just past the end when it is still due, else 0.  */
int
peek (size_t i)
{
  size_t avail = cur.end - cur.pstate->lexptr;
  if (i < avail)
    {
      int c = (unsigned char) cur.pstate->lexptr[i];
      return c == MARKER ? ' ' : c;
    }
  if (i == avail && cur.pstate->parse_completion && !cur.returned_complete)
    return MARKER;
  return 0;
}

/* Take LEN characters: the position moves past them, and past the
   completion marker when it was among them.  */
void
consume (size_t len)
{
  size_t avail = cur.end - cur.pstate->lexptr;
  if (len > avail)
    {
      cur.returned_complete = true;
      len = avail;
    }
  cur.pstate->lexptr += len;
}

/* The LEN characters of the token at the position, as peek reads
   them.  */
std::string
token_text (size_t len)
{
  std::string text;
  for (size_t i = 0; i < len; ++i)
    text.push_back ((char) peek (i));
  return text;
}

/* Matchers: each gives the position just past what it matched starting
   at I, or 0 when it matches nothing there.  */

size_t
match_num10 (size_t i)
{
  if (!is_d (peek (i)))
    return 0;
  ++i;
  while (is_d (peek (i)) || peek (i) == '_')
    ++i;
  return i;
}

size_t
match_hexnum (size_t i)
{
  if (!is_h (peek (i)))
    return 0;
  ++i;
  while (is_h (peek (i)) || peek (i) == '_')
    ++i;
  return i;
}

size_t
match_char (size_t i, int c)
{
  return peek (i) == c ? i + 1 : 0;
}

size_t
match_exp (size_t i, bool sign_required)
{
  if (lower (peek (i)) != 'e')
    return 0;
  ++i;
  if (peek (i) == '+' || (sign_required && peek (i) == '-'))
    ++i;
  else if (sign_required)
    return 0;
  return match_num10 (i);
}

/* The marker of a floating-point bit pattern: f, lf or llf (the second
   l in lower case only).  I when there is none.  */
size_t
match_float_marker (size_t i)
{
  int c = lower (peek (i));
  if (c == 'f')
    return i + 1;
  if (c == 'l')
    {
      if (lower (peek (i + 1)) == 'f')
	return i + 2;
      if (peek (i + 1) == 'l' && lower (peek (i + 2)) == 'f')
	return i + 3;
    }
  return i;
}

/* N "#" H... "#", with the bit-pattern marker when MARKER_OK, and the
   fraction "." H... when FRACTION.  */
size_t
match_based (bool marker_ok, bool fraction)
{
  size_t i = match_num10 (0);
  if (i == 0)
    return 0;
  if (marker_ok)
    i = match_float_marker (i);
  if ((i = match_char (i, '#')) == 0 || (i = match_hexnum (i)) == 0)
    return 0;
  if (fraction && ((i = match_char (i, '.')) == 0
		   || (i = match_hexnum (i)) == 0))
    return 0;
  return match_char (i, '#');
}

size_t
match_ident (size_t i)
{
  int c = peek (i);
  if (!is_l (c) && c != '_')
    return 0;
  ++i;
  for (c = peek (i); is_l (c) || is_d (c) || c == '_' || is_x (c);
       c = peek (i))
    ++i;
  return i;
}

size_t
match_vident (size_t i)
{
  int c = peek (i);
  if (!is_l (c) && c != '_')
    return 0;
  ++i;
  for (c = peek (i); is_l (c) || is_d (c) || c == '_'; c = peek (i))
    ++i;
  return i;
}

/* IDENT or "<" VIDENT ">".  */
size_t
match_name0 (size_t i)
{
  if (peek (i) == '<')
    {
      size_t j = match_vident (i + 1);
      return j == 0 ? 0 : match_char (j, '>');
    }
  return match_ident (i);
}

size_t
skip_w (size_t i)
{
  while (is_w (peek (i)))
    ++i;
  return i;
}

/* WORD at I, in either case.  */
size_t
match_word (size_t i, const char *word)
{
  for (; *word != '\0'; ++word, ++i)
    if (lower (peek (i)) != *word)
      return 0;
  return i;
}

/* A double-quoted operator symbol.  */
size_t
match_quoted_op (size_t i)
{
  static const char *const ops[] =
  {
    "**", "/=", "<=", ">=", "+", "-", "&", "=", "*", "/", "<", ">",
    "and", "or", "xor", "not", "mod", "rem", "abs",
  };
  if (peek (i) != '"')
    return 0;
  size_t best = 0;
  for (const char *op : ops)
    {
      size_t j = match_word (i + 1, op);
      if (j != 0 && peek (j) == '"' && j + 1 > best)
	best = j + 1;
    }
  return best;
}

/* A string literal; its decoded bytes into *VALUE when given.  */
size_t
match_string (std::string *value)
{
  if (peek (0) != '"')
    return 0;
  size_t i = 1;
  while (true)
    {
      int c = peek (i);
      if (c == '"')
	return i + 1;
      if (c == '[' && peek (i + 1) == '"')
	{
	  if (peek (i + 2) == '"' && peek (i + 3) == '"' && peek (i + 4) == ']')
	    {
	      if (value != nullptr)
		value->push_back ('"');
	      i += 5;
	      continue;
	    }
	  size_t j = i + 2;
	  while (is_h (peek (j)))
	    ++j;
	  if (j - (i + 2) >= 2 && peek (j) == '"' && peek (j + 1) == ']')
	    {
	      if (value != nullptr)
		{
		  ULONGEST code = 0;
		  for (size_t k = i + 2; k < j; ++k)
		    {
		      if (code > 0xff)
			break;
		      code = code * 16 + fromhex (peek (k));
		    }
		  if (code > 0xff)
		    error (_("wide strings are not yet supported"));
		  value->push_back ((char) code);
		}
	      i = j + 2;
	      continue;
	    }
	  /* Neither form: the bracket is a character of its own and the
	     quote ends the string.  */
	  if (value != nullptr)
	    value->push_back ('[');
	  return i + 2;
	}
      if (!is_g (c))
	return 0;
      if (value != nullptr)
	value->push_back ((char) c);
      ++i;
    }
}

/* The rules that end the expression: a top-level comma when commas end
   it, a top-level ")", "if", "task" and "thread N".  The rest of the
   text is left from the token's start on.  */
int
end_expression ()
{
  return 0;
}

/* The texts of tokens.  */

char *
save_text (const std::string &text)
{
  return ada_lex_save (text.data (), text.size ());
}

/* The folded form of a name as the lookups want it.  */
struct stoken
process_id (const std::string &text)
{
  size_t len = text.size ();
  while (len > 0 && is_w ((unsigned char) text[len - 1]))
    --len;

  std::string result;
  if ((len > 0 && text[0] == '<') || text.substr (0, len).find ("___")
      != std::string::npos)
    {
      result = text.substr (0, len);
      if (!result.empty () && result.back () == MARKER)
	result.pop_back ();
    }
  else
    {
      bool in_quotes = false;
      for (size_t i = 0; i < len; ++i)
	{
	  int c = (unsigned char) text[i];
	  if (in_quotes)
	    {
	      if (c == '\'')
		in_quotes = false;
	      else
		result.push_back ((char) c);
	    }
	  else if (c == MARKER || is_w (c))
	    ;
	  else if (c == '\'')
	    {
	      in_quotes = true;
	      result.push_back ((char) c);
	    }
	  else if (is_l (c) || is_d (c))
	    result.push_back ((char) lower (c));
	  else
	    result.push_back ((char) c);
	}
    }

  struct stoken tok;
  tok.ptr = save_text (result);
  tok.length = result.size ();
  return tok;
}

/* NUMERAL without underscores and in lower case.  */
std::string
canonicalize_numeral (const std::string &numeral)
{
  std::string out;
  for (char c : numeral)
    if (c != '_')
      out.push_back ((char) lower ((unsigned char) c));
  return out;
}

/* The integer or bit-pattern literal of digits NUM in BASE_TEXT's base
   (10 when null), scaled by the exponent text EXP (none when null).  */
int
process_int (const char *base_text, const char *num, const char *exp,
	     ADA_YYSTYPE *lvalp)
{
  struct parser_state *ps = cur.pstate;
  int base = 10;
  int float_ls = -1;

  if (base_text != nullptr)
    {
      const char *p = base_text;
      long b = 0;
      for (; is_d (*p); ++p)
	if (b < 1000000000)
	  b = b * 10 + (*p - '0');
      if (b < 2 || b > 16)
	error (_("Invalid base: %d."), (int) b);
      base = b;
      int ls = 0;
      while (*p == 'l')
	{
	  ++ls;
	  ++p;
	}
      if (*p == 'f')
	{
	  float_ls = ls;
	  ++p;
	}
      vorn_assert (*p == '#');
    }

  /* The exponent only scales a nonzero value, and any exponent past
     what 128 bits hold makes it too big for every literal type.  */
  ULONGEST e = 0;
  if (exp != nullptr && *exp == '+')
    ++exp;
  if (exp != nullptr)
    for (const char *p = exp; is_d (*p); ++p)
      if (e < 1000)
	e = e * 10 + (*p - '0');

  vorn_mpz value;
  for (const char *p = num; is_h (*p); ++p)
    {
      int digit = fromhex (*p);
      if (digit >= base)
	error (_("Invalid digit `%c' in based literal"), *p);
      value *= base;
      value += (unsigned long) digit;
    }

  vorn_mpz limit;
  mpz_ui_pow_ui (limit.val, 2, 128);
  for (ULONGEST k = 0; k < e && mpz_sgn (value.val) != 0; ++k)
    {
      value *= base;
      if (limit < value)
	break;
    }

  if (float_ls >= 0)
    {
      static const char *const float_names[]
	= { "float", "long_float", "long_long_float" };
      struct type *type
	= language_lookup_primitive_type (ps->language (), ps->vornarch (),
					  float_names[float_ls]);
      vorn_assert (type != nullptr);
      if (type->length () > sizeof (lvalp->typed_val_float.val))
	error (_("Integer literal out of range"));
      memset (lvalp->typed_val_float.val, 0,
	      sizeof (lvalp->typed_val_float.val));
      vorn_mpz max;
      mpz_ui_pow_ui (max.val, 2, 8 * type->length ());
      if (!(value < max))
	error (_("Integer literal out of range"));
      value.write ({lvalp->typed_val_float.val, type->length ()},
		   type_byte_order (type), true);
      lvalp->typed_val_float.type = type;
      return FLOAT;
    }

  vorn_mpz max64;
  mpz_ui_pow_ui (max64.val, 2, 64);
  if (!(value < max64))
    error (_("Integer literal out of range"));

  ULONGEST uval = value.as_integer<ULONGEST> ();
  const struct builtin_type *bt = builtin_type (ps->vornarch ());
  struct type *candidates[] = {
    bt->builtin_int, bt->builtin_long, bt->builtin_unsigned_long,
    bt->builtin_long_long, bt->builtin_unsigned_long_long,
  };
  for (struct type *type : candidates)
    if (fits_in_type (1, uval, type->length () * TARGET_CHAR_BIT,
		      !type->is_unsigned ()))
      {
	lvalp->typed_val.val = (LONGEST) uval;
	lvalp->typed_val.type = type;
	return INT;
      }
  error (_("Integer literal out of range"));
}

int
process_real (const std::string &numeral, ADA_YYSTYPE *lvalp)
{
  struct type *type = builtin_type (cur.pstate->vornarch ())->builtin_long_double;
  if (!parse_float (numeral.data (), numeral.size (), type,
		    lvalp->typed_val_float.val))
    error (_("Invalid number \"%s\"."), numeral.c_str ());
  lvalp->typed_val_float.type = type;
  return FLOAT;
}

/* Whether the characters of SUBSEQ occur in STR in order, in either
   case.  */
bool
subseq_match (const char *subseq, const char *str)
{
  for (; *subseq != '\0'; ++subseq)
    {
      while (*str != '\0' && lower ((unsigned char) *str)
	     != lower ((unsigned char) *subseq))
	++str;
      if (*str == '\0')
	return false;
      ++str;
    }
  return true;
}

int
process_attribute (const std::string &text, ADA_YYSTYPE *lvalp)
{
  if (!text.empty () && text.back () == MARKER)
    {
      vorn_assert (cur.pstate->parse_completion);
      lvalp->sval.ptr = ada_lex_save (text.data (), text.size () - 1);
      lvalp->sval.length = text.size () - 1;
      return TICK_COMPLETE;
    }

  for (const attribute &attr : attributes)
    if (strcasecmp (attr.name, text.c_str ()) == 0)
      return attr.code;

  int found = -1;
  for (const attribute &attr : attributes)
    if (subseq_match (text.c_str (), attr.name))
      {
	if (found != -1)
	  error (_("ambiguous attribute name: `%s'"), text.c_str ());
	found = attr.code;
      }
  if (found == -1)
    error (_("unrecognized attribute: `%s'"), text.c_str ());
  return found;
}

/* The rules of names: the length of rule 49's match.  */
size_t
match_name ()
{
  size_t j = match_name0 (0);
  if (j == 0)
    return 0;
  while (true)
    {
      size_t k = skip_w (j);
      if (peek (k) != '.')
	break;
      k = skip_w (k + 1);
      size_t e = match_name0 (k);
      if (e == 0)
	e = match_quoted_op (k);
      if (e == 0)
	break;
      j = e;
    }
  size_t k = j;
  while (peek (k) == ' ')
    ++k;
  if (peek (k) == '\'')
    return k + 1;
  if (peek (j) == MARKER)
    return j + 1;
  return j;
}

/* The text of one token.  Every rule is measured; the best one acts.  */
int
lex_one (ADA_YYSTYPE *lvalp)
{
  enum rule
  {
    R_NONE, R_WHITE, R_COMMENT, R_INT_EXP, R_INT, R_BASED_EXP, R_BASED,
    R_HEX, R_REAL_EXP, R_REAL, R_BASED_REAL_EXP, R_BASED_REAL, R_CHAR,
    R_CHAR_HEX, R_STRING, R_BAD_STRING, R_IF, R_TASK, R_THREAD,
    R_KEYWORD, R_ATTRIBUTE, R_TWO_CHARS, R_TICK, R_SINGLE, R_COMMA,
    R_LPAREN, R_RPAREN, R_DOT_ID, R_DOT_EMPTY, R_NAME, R_QUOTED_NAME,
    R_COLONCOLON, R_DOLLAR, R_INVALID
  };

  static const struct { const char *word; int code; } keywords[] =
  {
    { "abs", ABS }, { "and", _AND_ }, { "else", ELSE }, { "in", IN },
    { "mod", MOD }, { "new", NEW }, { "not", NOT }, { "null", NULL_PTR },
    { "or", OR }, { "others", OTHERS }, { "rem", REM }, { "then", THEN },
    { "xor", XOR }, { "true", TRUEKEYWORD }, { "false", FALSEKEYWORD },
  };
  static const struct { const char *text; int code; } two_chars[] =
  {
    { "=>", ARROW }, { "..", DOTDOT }, { "**", STARSTAR },
    { ":=", ASSIGN }, { "/=", NOTEQUAL }, { "<=", LEQ }, { ">=", GEQ },
  };

  rule best = R_NONE;
  size_t best_len = 0;
  int keyword_code = 0;

  /* LEN is what a rule's pattern covers, trailing context included.  */
  auto offer = [&] (rule r, size_t len)
    {
      if (len <= best_len)
	return false;
      best = r;
      best_len = len;
      return true;
    };

  int c0 = peek (0);
  if (c0 == 0)
    return 0;

  if (is_w (c0))
    offer (R_WHITE, 1);
  if (c0 == '-' && peek (1) == '-')
    {
      size_t i = 2;
      while (peek (i) != 0 && peek (i) != '\n')
	++i;
      offer (R_COMMENT, i);
    }

  if (is_d (c0))
    {
      size_t i = match_num10 (0);
      size_t e = match_exp (i, false);
      offer (R_INT_EXP, e);
      offer (R_INT, i);
      size_t b = match_based (false, false);
      offer (R_BASED_EXP, b == 0 ? 0 : match_exp (b, false));
      offer (R_BASED, match_based (true, false));
      if (c0 == '0' && lower (peek (1)) == 'x' && is_h (peek (2)))
	{
	  size_t h = 2;
	  while (is_h (peek (h)))
	    ++h;
	  offer (R_HEX, h);
	}
      size_t r = match_char (i, '.');
      r = r == 0 ? 0 : match_num10 (r);
      offer (R_REAL_EXP, r == 0 ? 0 : match_exp (r, true));
      offer (R_REAL, r);
      size_t br = match_based (false, true);
      offer (R_BASED_REAL_EXP, br == 0 ? 0 : match_exp (br, false));
      offer (R_BASED_REAL, br);
    }

  if (c0 == '\'' && cur.state == STATE_NORMAL)
    {
      if (is_g (peek (1)) && peek (2) == '\'')
	offer (R_CHAR, 3);
      if (peek (1) == '[' && peek (2) == '"' && is_h (peek (3))
	  && is_h (peek (4)))
	{
	  size_t i = 5;
	  while (is_h (peek (i)))
	    ++i;
	  if (peek (i) == '"' && peek (i + 1) == ']' && peek (i + 2) == '\'')
	    offer (R_CHAR_HEX, i + 3);
	}
    }

  if (c0 == '"')
    {
      offer (R_STRING, match_string (nullptr));
      offer (R_BAD_STRING, 1);
    }

  offer (R_IF, match_word (0, "if"));
  offer (R_TASK, match_word (0, "task"));
  {
    size_t t = match_word (0, "thread");
    if (t != 0 && is_w (peek (t)))
      {
	t = skip_w (t);
	offer (R_THREAD, is_d (peek (t)) ? t + 1 : 0);
      }
  }
  for (const auto &kw : keywords)
    {
      if (offer (R_KEYWORD, match_word (0, kw.word)))
	keyword_code = kw.code;
    }

  if (c0 == '\'')
    {
      size_t i = skip_w (1);
      if (is_l (peek (i)))
	{
	  ++i;
	  while (is_l (peek (i)) || peek (i) == '_')
	    ++i;
	}
      if (peek (i) == MARKER)
	++i;
      offer (R_ATTRIBUTE, i);
    }

  for (const auto &tc : two_chars)
    if (c0 == tc.text[0] && peek (1) == tc.text[1]
	&& offer (R_TWO_CHARS, 2))
      keyword_code = tc.code;

  if (c0 == '\'' && cur.state == STATE_AFTER_NAME)
    {
      int c1 = peek (1);
      if (!is_l (c1) && !is_w (c1) && c1 != MARKER && c1 != 0)
	offer (R_TICK, 2);
    }

  if (c0 != 0 && strchr ("&*+-/:;@[]{|}<=>", c0) != nullptr)
    offer (R_SINGLE, 1);
  if (c0 == ',')
    offer (R_COMMA, 1);
  if (c0 == '(')
    offer (R_LPAREN, 1);
  if (c0 == ')')
    offer (R_RPAREN, 1);

  if (c0 == '.')
    {
      size_t i = skip_w (1);
      size_t e = match_ident (i);
      if (e == 0 && peek (i) == '<')
	{
	  e = match_vident (i + 1);
	  e = e == 0 ? 0 : match_char (e, '>');
	}
      if (e != 0)
	offer (R_DOT_ID, peek (e) == MARKER ? e + 1 : e);
      if (peek (i) == MARKER)
	offer (R_DOT_EMPTY, i + 1);
    }

  offer (R_NAME, match_name ());

  size_t quoted_name_len = 0;
  if (c0 == '\'' && peek (1) != '\'' && peek (1) != 0)
    {
      size_t i = 1;
      while (peek (i) != '\'' && peek (i) != 0)
	++i;
      if (peek (i) == '\'')
	{
	  size_t j = skip_w (i + 1);
	  if (peek (j) == ':' && peek (j + 1) == ':')
	    {
	      quoted_name_len = j;
	      offer (R_QUOTED_NAME, j + 2);
	    }
	}
    }

  if (c0 == ':' && peek (1) == ':')
    offer (R_COLONCOLON, 2);
  if (c0 == '$')
    {
      size_t i = 1;
      while (peek (i) == '$' || is_d (peek (i)) || is_l (peek (i))
	     || peek (i) == '_')
	++i;
      offer (R_DOLLAR, i);
    }

  offer (R_INVALID, 1);

  std::string text = token_text (best_len);

  switch (best)
    {
    case R_WHITE:
      consume (1);
      return -1;

    case R_COMMENT:
      consume (best_len);
      return 0;

    case R_INT_EXP:
    case R_INT:
    case R_BASED_EXP:
    case R_BASED:
    case R_HEX:
      {
	consume (best_len);
	std::string num = canonicalize_numeral (best == R_HEX
						? text.substr (2) : text);
	const char *exp = nullptr;
	if (best == R_INT_EXP || best == R_BASED_EXP)
	  {
	    size_t e = num.rfind ('e');
	    num[e] = '\0';
	    exp = num.c_str () + e + 1;
	  }
	if (best == R_HEX)
	  return process_int ("16#", num.c_str (), nullptr, lvalp);
	if (best == R_INT || best == R_INT_EXP)
	  return process_int (nullptr, num.c_str (), exp, lvalp);
	return process_int (num.c_str (), strchr (num.c_str (), '#') + 1,
			    exp, lvalp);
      }

    case R_REAL_EXP:
    case R_REAL:
      consume (best_len);
      return process_real (canonicalize_numeral (text), lvalp);

    case R_BASED_REAL_EXP:
    case R_BASED_REAL:
      error (_("Based real literals not implemented yet."));

    case R_CHAR:
    case R_CHAR_HEX:
      {
	consume (best_len);
	ULONGEST code = 0;
	if (best == R_CHAR)
	  code = (unsigned char) text[1];
	else
	  for (size_t i = 3; is_h ((unsigned char) text[i]); ++i)
	    code = code > (~(ULONGEST) 0 >> 4) ? ~(ULONGEST) 0
		   : code * 16 + fromhex (text[i]);
	lvalp->typed_val.val = (LONGEST) code;
	lvalp->typed_val.type = type_for_char (cur.pstate, code);
	return CHARLIT;
      }

    case R_STRING:
      {
	std::string value;
	match_string (&value);
	consume (best_len);
	lvalp->sval.ptr = save_text (value);
	lvalp->sval.length = value.size ();
	return STRING;
      }

    case R_BAD_STRING:
      error (_("ill-formed or non-terminated string literal"));

    case R_IF:
    case R_TASK:
    case R_THREAD:
      return end_expression ();

    case R_KEYWORD:
      consume (best_len);
      return keyword_code;

    case R_ATTRIBUTE:
      {
	consume (best_len);
	cur.state = STATE_NORMAL;
	size_t i = 1;
	while (i < text.size () && is_w ((unsigned char) text[i]))
	  ++i;
	return process_attribute (text.substr (i), lvalp);
      }

    case R_TWO_CHARS:
      consume (2);
      return keyword_code;

    case R_TICK:
      consume (1);
      cur.state = STATE_NORMAL;
      return '\'';

    case R_SINGLE:
      consume (1);
      return c0;

    case R_COMMA:
      if (cur.paren_depth == 0 && cur.pstate->comma_terminates)
	return end_expression ();
      consume (1);
      return ',';

    case R_LPAREN:
      consume (1);
      ++cur.paren_depth;
      return '(';

    case R_RPAREN:
      if (cur.paren_depth == 0)
	return end_expression ();
      consume (1);
      --cur.paren_depth;
      return ')';

    case R_DOT_ID:
    case R_DOT_EMPTY:
      consume (best_len);
      lvalp->sval = process_id (text.substr (1));
      return text.back () == MARKER ? DOT_COMPLETE : DOT_ID;

    case R_NAME:
      {
	/* A ".all" inside the name ends it: the dereference is a token of
	   its own.  */
	size_t cut = std::string::npos;
	for (size_t i = 0; i < text.size (); ++i)
	  if (text[i] == '.')
	    {
	      size_t k = skip_w (i + 1);
	      if (match_word (k, "all") != 0)
		{
		  int after = peek (k + 3);
		  if (!is_l (after) && !is_d (after) && after != '_')
		    {
		      cut = i;
		      break;
		    }
		}
	    }
	if (cut != std::string::npos)
	  text.resize (cut);
	else if (text.back () == '\'')
	  {
	    text.pop_back ();
	    cur.state = STATE_AFTER_NAME;
	  }
	consume (text.size ());
	lvalp->sval = process_id (text);
	return (!text.empty () && text.back () == MARKER
		? NAME_COMPLETE : NAME);
      }

    case R_QUOTED_NAME:
      consume (quoted_name_len);
      lvalp->sval = process_id (text.substr (0, quoted_name_len));
      return NAME;

    case R_COLONCOLON:
      consume (2);
      return COLONCOLON;

    case R_DOLLAR:
      consume (best_len);
      lvalp->sval.ptr = save_text (text);
      lvalp->sval.length = text.size ();
      return DOLLAR_VARIABLE;

    case R_NONE:
    case R_INVALID:
      break;
    }

  error (_("Invalid character '%s' in expression."), text.c_str ());
}

} /* anonymous namespace */

struct ada_lex_scope::saved_state
{
  lex_state state;
};

ada_lex_scope::ada_lex_scope (struct parser_state *ps)
  : m_saved (new saved_state { cur })
{
  if (parse_nesting == 0)
    parse_spaces.clear ();
  ++parse_nesting;
  parse_spaces.emplace_back (new auto_obstack);

  cur = lex_state ();
  cur.pstate = ps;
  cur.original_expr = ps->lexptr;
  cur.end = ps->lexptr + strlen (ps->lexptr);
  cur.space = parse_spaces.back ().get ();
}

ada_lex_scope::~ada_lex_scope ()
{
  --parse_nesting;
  cur = m_saved->state;
}

int
ada_yylex (ADA_YYSTYPE *lvalp)
{
  while (true)
    {
      const char *start = cur.pstate->lexptr;
      int token = lex_one (lvalp);
      if (token >= 0)
	{
	  cur.pstate->prev_lexptr = start;
	  return token;
	}
    }
}

char *
ada_lex_save (const char *text, size_t len)
{
  char *copy = (char *) obstack_alloc (cur.space, len + 1);
  memcpy (copy, text, len);
  copy[len] = '\0';
  return copy;
}

struct obstack *
ada_temp_parse_space ()
{
  return cur.space;
}

const char *
ada_lex_original_expr ()
{
  return cur.original_expr;
}

const char *
ada_attribute_name (size_t i)
{
  return i < ARRAY_SIZE (attributes) ? attributes[i].name : nullptr;
}

bool
ada_tick_completer::complete (struct expression *exp,
			      completion_tracker &tracker)
{
  std::vector<std::string> names;
  for (const attribute &attr : attributes)
    if (strncasecmp (attr.name, m_name.c_str (), m_name.size ()) == 0)
      names.emplace_back (attr.name);
  tracker.add_completions (std::move (names));
  return true;
}
