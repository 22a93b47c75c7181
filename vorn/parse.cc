// A small evaluator of integer C expressions: literals, convenience
// variables and assignment to them, and the C operators on integers.

#include "defs.h"
#include "parse.h"

#include <cctype>

#include "cli/cli-cmds.h"
#include "command.h"
#include "language.h"
#include "utils.h"

namespace {

class expr_parser
{
public:
  explicit expr_parser (const char *text, bool stop_at_comma)
    : m_start (text), m_p (text), m_stop_at_comma (stop_at_comma)
  {
  }

  LONGEST parse_all ()
  {
    skip_blanks ();
    if (*m_p == '\0')
      error (_("Empty expression."));
    LONGEST v = assignment ();
    skip_blanks ();
    if (*m_p != '\0' && !(m_stop_at_comma && *m_p == ','))
      syntax_error ();
    return v;
  }

  const char *end () const { return m_p; }

private:
  void skip_blanks ()
  {
    while (*m_p == ' ' || *m_p == '\t' || *m_p == '\n')
      ++m_p;
  }

  [[noreturn]] void syntax_error ()
  {
    error (_("A syntax error in expression, near `%s'."), m_p);
  }

  bool accept (const char *op)
  {
    skip_blanks ();
    size_t n = strlen (op);
    if (strncmp (m_p, op, n) != 0)
      return false;
    /* Do not take "<" from "<<" or "<=", "&" from "&&", and so on.  */
    char next = m_p[n];
    if (n == 1 && strchr ("<>&|=!", op[0]) != nullptr
	&& (next == op[0] || next == '='))
      return false;
    if (n == 2 && (strcmp (op, "<<") == 0 || strcmp (op, ">>") == 0)
	&& next == '=')
      return false;
    m_p += n;
    return true;
  }

  LONGEST assignment ()
  {
    skip_blanks ();
    if (*m_p == '$' && (isalpha ((unsigned char) m_p[1]) || m_p[1] == '_'))
      {
	const char *save = m_p;
	std::string name = convenience_name ();
	skip_blanks ();
	if (*m_p == '=' && m_p[1] != '=')
	  {
	    ++m_p;
	    LONGEST v = assignment ();
	    set_internalvar_integer (lookup_internalvar (name.c_str ()), v);
	    return v;
	  }
	m_p = save;
      }
    return logical_or ();
  }

  LONGEST logical_or ()
  {
    LONGEST v = logical_and ();
    while (accept ("||"))
      {
	LONGEST r = logical_and ();
	v = (v != 0 || r != 0);
      }
    return v;
  }

  LONGEST logical_and ()
  {
    LONGEST v = bit_or ();
    while (accept ("&&"))
      {
	LONGEST r = bit_or ();
	v = (v != 0 && r != 0);
      }
    return v;
  }

  LONGEST bit_or ()
  {
    LONGEST v = bit_xor ();
    while (accept ("|"))
      v |= bit_xor ();
    return v;
  }

  LONGEST bit_xor ()
  {
    LONGEST v = bit_and ();
    while (accept ("^"))
      v ^= bit_and ();
    return v;
  }

  LONGEST bit_and ()
  {
    LONGEST v = equality ();
    while (accept ("&"))
      v &= equality ();
    return v;
  }

  LONGEST equality ()
  {
    LONGEST v = relational ();
    for (;;)
      {
	if (accept ("=="))
	  v = (v == relational ());
	else if (accept ("!="))
	  v = (v != relational ());
	else
	  return v;
      }
  }

  LONGEST relational ()
  {
    LONGEST v = shift ();
    for (;;)
      {
	if (accept ("<="))
	  v = (v <= shift ());
	else if (accept (">="))
	  v = (v >= shift ());
	else if (accept ("<"))
	  v = (v < shift ());
	else if (accept (">"))
	  v = (v > shift ());
	else
	  return v;
      }
  }

  LONGEST shift ()
  {
    LONGEST v = additive ();
    for (;;)
      {
	if (accept ("<<"))
	  v = (LONGEST) ((ULONGEST) v << (additive () & 63));
	else if (accept (">>"))
	  v >>= (additive () & 63);
	else
	  return v;
      }
  }

  LONGEST additive ()
  {
    LONGEST v = multiplicative ();
    for (;;)
      {
	if (accept ("+"))
	  v = (LONGEST) ((ULONGEST) v + (ULONGEST) multiplicative ());
	else if (accept ("-"))
	  v = (LONGEST) ((ULONGEST) v - (ULONGEST) multiplicative ());
	else
	  return v;
      }
  }

  LONGEST multiplicative ()
  {
    LONGEST v = unary ();
    for (;;)
      {
	if (accept ("*"))
	  v = (LONGEST) ((ULONGEST) v * (ULONGEST) unary ());
	else if (accept ("/") || accept ("%"))
	  {
	    bool is_div = m_p[-1] == '/';
	    LONGEST r = unary ();
	    if (r == 0)
	      error (_("Division by zero"));
	    if (r == -1)
	      v = is_div ? (LONGEST) (0 - (ULONGEST) v) : 0;
	    else
	      v = is_div ? v / r : v % r;
	  }
	else
	  return v;
      }
  }

  LONGEST unary ()
  {
    skip_blanks ();
    if (accept ("-"))
      return (LONGEST) (0 - (ULONGEST) unary ());
    if (accept ("+"))
      return unary ();
    if (accept ("!"))
      return unary () == 0;
    if (accept ("~"))
      return ~unary ();
    return primary ();
  }

  std::string convenience_name ()
  {
    /* At the '$'.  */
    const char *start = ++m_p;
    while (isalnum ((unsigned char) *m_p) || *m_p == '_')
      ++m_p;
    return std::string (start, m_p - start);
  }

  LONGEST primary ()
  {
    skip_blanks ();
    if (*m_p == '(')
      {
	++m_p;
	LONGEST v = assignment ();
	skip_blanks ();
	if (*m_p != ')')
	  syntax_error ();
	++m_p;
	return v;
      }
    if (isdigit ((unsigned char) *m_p))
      return number ();
    if (*m_p == '\'')
      return char_literal ();
    if (*m_p == '$')
      {
	const char *end;
	if (!isalpha ((unsigned char) m_p[1]) && m_p[1] != '_')
	  {
	    /* "$", "$$" and "$N": references into the value history.  */
	    value *v = value_from_history_ref (m_p, &end);
	    if (v == nullptr)
	      syntax_error ();
	    m_p = end;
	    return value_as_long (v);
	  }
	std::string name = convenience_name ();
	LONGEST v;
	if (!get_internalvar_integer (lookup_internalvar (name.c_str ()), &v))
	  error (_("Argument to arithmetic operation not a number "
		   "or boolean."));
	return v;
      }
    if (isalpha ((unsigned char) *m_p) || *m_p == '_')
      error (_("No symbol table is loaded.  Use the \"file\" command."));
    syntax_error ();
  }

  LONGEST number ()
  {
    const char *start = m_p;
    int base = 10;
    if (m_p[0] == '0' && (m_p[1] == 'x' || m_p[1] == 'X'))
      {
	base = 16;
	m_p += 2;
      }
    else if (m_p[0] == '0' && isdigit ((unsigned char) m_p[1]))
      {
	base = 8;
	++m_p;
      }

    ULONGEST v = 0;
    bool any = false;
    for (;; ++m_p)
      {
	int d;
	char c = *m_p;
	if (c >= '0' && c <= '9')
	  d = c - '0';
	else if (c >= 'a' && c <= 'f')
	  d = c - 'a' + 10;
	else if (c >= 'A' && c <= 'F')
	  d = c - 'A' + 10;
	else
	  break;
	if (d >= base)
	  error (_("Invalid number \"%s\"."), start);
	if (v > (~(ULONGEST) 0 - d) / base)
	  error (_("Numeric constant too large."));
	v = v * base + d;
	any = true;
      }
    if (!any && base == 16)
      error (_("Invalid number \"%s\"."), start);
    while (*m_p == 'u' || *m_p == 'U' || *m_p == 'l' || *m_p == 'L')
      ++m_p;
    if (isalnum ((unsigned char) *m_p) || *m_p == '_')
      error (_("Invalid number \"%s\"."), start);
    return (LONGEST) v;
  }

  LONGEST char_literal ()
  {
    /* At the opening quote.  */
    ++m_p;
    int c = (unsigned char) *m_p;
    if (c == '\\')
      {
	++m_p;
	switch (*m_p)
	  {
	  case 'n': c = '\n'; break;
	  case 't': c = '\t'; break;
	  case 'r': c = '\r'; break;
	  case '0': c = 0; break;
	  case '\\': c = '\\'; break;
	  case '\'': c = '\''; break;
	  default:
	    error (_("Unmatched single quote."));
	  }
      }
    else if (c == '\0' || c == '\'')
      error (_("Empty character constant."));
    ++m_p;
    if (*m_p != '\'')
      error (_("Unmatched single quote."));
    ++m_p;
    return c;
  }

  const char *m_start;
  const char *m_p;
  bool m_stop_at_comma;
};

} /* namespace */

value *
parse_and_eval (const char *exp)
{
  expr_parser parser (exp, false);
  return value_from_longest (nullptr, parser.parse_all ());
}

LONGEST
parse_and_eval_long (const char *exp)
{
  expr_parser parser (exp, false);
  return parser.parse_all ();
}

CORE_ADDR
parse_and_eval_address (const char *exp)
{
  return (CORE_ADDR) parse_and_eval_long (exp);
}

value *
parse_to_comma_and_eval (const char **expp)
{
  expr_parser parser (*expp, true);
  LONGEST v = parser.parse_all ();
  *expp = parser.end ();
  return value_from_longest (nullptr, v);
}

const char *
find_toplevel_char (const char *s, char c)
{
  int quoted = 0;		/* zero if we're not in quotes;
				   '"' if we're in a double-quoted string;
				   '\'' if we're in a single-quoted string.  */
  int depth = 0;		/* Number of unclosed parens we've seen.  */
  const char *scan;

  for (scan = s; *scan; scan++)
    {
      if (quoted)
	{
	  if (*scan == quoted)
	    quoted = 0;
	  else if (*scan == '\\' && *(scan + 1))
	    scan++;
	}
      else if (*scan == c && ! quoted && depth == 0)
	return scan;
      else if (*scan == '"' || *scan == '\'')
	quoted = *scan;
      else if (*scan == '(' || *scan == '<')
	depth++;
      else if ((*scan == ')' || *scan == '>') && depth > 0)
	depth--;
      else if (*scan == 'o' && !quoted && depth == 0)
	{
	  /* Step over an "operator" token, so that the characters of the
	     operator itself do not count.  */
	  if (strncmp (scan, "operator", 8) == 0
	      && (scan == s || !(isalnum ((unsigned char) scan[-1])
				 || scan[-1] == '_'))
	      && !(isalnum ((unsigned char) scan[8]) || scan[8] == '_'))
	    {
	      scan += 8;
	      while (*scan == ' ' || *scan == '\t')
		scan++;
	      /* Skip the operator's characters, but stop before C.  */
	      while (*scan && !isalnum ((unsigned char) *scan)
		     && *scan != ' ' && *scan != c && *scan != '(')
		scan++;
	      scan--;
	    }
	}
    }

  return 0;
}

/* "set EXP": evaluate an expression for its side effects, normally an
   assignment to a convenience variable.  */

static void
set_command (const char *exp, int from_tty)
{
  if (exp == nullptr || *exp == '\0')
    error_no_arg (_("expression to compute"));
  parse_and_eval (exp);
}

void _initialize_printcmd ();
void
_initialize_printcmd ()
{
  add_prefix_cmd ("set", class_vars, set_command, _("\
Evaluate an expression and assign its result to a variable.\n\
Usage: set VAR = EXP\n\
VAR may be a convenience variable (a name starting with $).\n\
\n\
With a subcommand, this command changes a setting of the debugger;\n\
the \"show\" command displays the settings."),
		  &setlist, 1, &cmdlist);
}
