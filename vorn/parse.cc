// A small evaluator of C expressions over integers, characters and
// strings: literals, convenience variables and assignment to them, calls
// of convenience functions, and the C operators on integers.

#include "vorn/defs.h"
#include "vorn/parse.h"

#include <cctype>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/expression.h"
#include "vorn/language.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vornsupport/stack-guard.h"

namespace {

/* Binary operators.  */
enum binop
{
  BINOP_ADD, BINOP_SUB, BINOP_MUL, BINOP_DIV, BINOP_REM,
  BINOP_LSH, BINOP_RSH,
  BINOP_BITWISE_AND, BINOP_BITWISE_IOR, BINOP_BITWISE_XOR,
  BINOP_EQUAL, BINOP_NOTEQUAL, BINOP_LESS, BINOP_GTR, BINOP_LEQ, BINOP_GEQ,
};

struct binop_operator
{
  const char *text;
  enum binop code = BINOP_ADD;
};

/* The left-associative binary operators below "&&", loosest first; each
   level ends with a null text.  */
static const binop_operator binop_levels[][5] = {
  { { "|", BINOP_BITWISE_IOR }, { nullptr } },
  { { "^", BINOP_BITWISE_XOR }, { nullptr } },
  { { "&", BINOP_BITWISE_AND }, { nullptr } },
  { { "==", BINOP_EQUAL }, { "!=", BINOP_NOTEQUAL }, { nullptr } },
  { { "<=", BINOP_LEQ }, { ">=", BINOP_GEQ }, { "<", BINOP_LESS },
    { ">", BINOP_GTR }, { nullptr } },
  { { "<<", BINOP_LSH }, { ">>", BINOP_RSH }, { nullptr } },
  { { "+", BINOP_ADD }, { "-", BINOP_SUB }, { nullptr } },
  { { "*", BINOP_MUL }, { "/", BINOP_DIV }, { "%", BINOP_REM }, { nullptr } },
};

class expr_parser
{
public:
  explicit expr_parser (const char *text, bool stop_at_comma)
    : m_p (text), m_stop_at_comma (stop_at_comma),
      m_arch (get_current_arch ()), m_builtin (builtin_type (m_arch))
  {
  }

  value *parse_all ()
  {
    skip_blanks ();
    if (*m_p == '\0')
      error (_("Empty expression."));
    value *v = assignment ();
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

  /* Integer types and the C conversions.  */

  [[noreturn]] static void not_a_number ()
  {
    error (_("Argument to arithmetic operation not a number or boolean."));
  }

  /* The int or long type of LENGTH bytes.  */
  struct type *integer_type (ULONGEST length, bool is_unsigned) const
  {
    if (length <= m_builtin->builtin_int->length ())
      return (is_unsigned
	      ? m_builtin->builtin_unsigned_int : m_builtin->builtin_int);
    return (is_unsigned
	    ? m_builtin->builtin_unsigned_long : m_builtin->builtin_long);
  }

  /* VAL's type after the integer promotions; VAL must be an integer.  */
  struct type *promoted_type (value *val) const
  {
    struct type *t = check_typedef (value_type (val));
    if (!is_integral_type (t))
      not_a_number ();
    if (t->length () < m_builtin->builtin_int->length ())
      return m_builtin->builtin_int;
    return integer_type (t->length (), t->is_unsigned ());
  }

  /* The common type of two integer operands: the longer one, unsigned
     when the longer one (or either of two of equal length) is.  */
  struct type *common_type (value *a, value *b) const
  {
    struct type *ta = promoted_type (a);
    struct type *tb = promoted_type (b);
    ULONGEST length = std::max (ta->length (), tb->length ());
    bool is_unsigned = ((ta->length () == length && ta->is_unsigned ())
			|| (tb->length () == length && tb->is_unsigned ()));
    return integer_type (length, is_unsigned);
  }

  /* NUM converted to the integer type TYPE: truncated, then sign- or
     zero-extended.  */
  static LONGEST fit (struct type *type, ULONGEST num)
  {
    unsigned bits = type->length () * 8;
    if (bits < 64)
      {
	num &= ((ULONGEST) 1 << bits) - 1;
	if (!type->is_unsigned () && (num >> (bits - 1)) != 0)
	  num |= ~(ULONGEST) 0 << bits;
      }
    return (LONGEST) num;
  }

  value *truth (bool b) const
  {
    return value_from_longest (m_builtin->builtin_int, b ? 1 : 0);
  }

  value *binop (enum binop op, value *a, value *b)
  {
    struct type *type = (op == BINOP_LSH || op == BINOP_RSH
			 ? promoted_type (a) : common_type (a, b));
    if (op == BINOP_LSH || op == BINOP_RSH)
      promoted_type (b);

    LONGEST x = fit (type, value_as_long (a));
    LONGEST y = fit (type, value_as_long (b));
    ULONGEST ux = x, uy = y;
    bool is_unsigned = type->is_unsigned ();
    ULONGEST r;

    switch (op)
      {
      case BINOP_ADD: r = ux + uy; break;
      case BINOP_SUB: r = ux - uy; break;
      case BINOP_MUL: r = ux * uy; break;
      case BINOP_DIV:
      case BINOP_REM:
	if (y == 0)
	  error (_("Division by zero"));
	if (is_unsigned)
	  r = op == BINOP_DIV ? ux / uy : ux % uy;
	else if (y == -1)
	  /* The one quotient that overflows wraps.  */
	  r = op == BINOP_DIV ? 0 - ux : 0;
	else
	  r = op == BINOP_DIV ? x / y : x % y;
	break;
      case BINOP_LSH:
	r = ux << (value_as_long (b) & 63);
	break;
      case BINOP_RSH:
	r = (is_unsigned
	     ? ux >> (value_as_long (b) & 63)
	     : (ULONGEST) (x >> (value_as_long (b) & 63)));
	break;
      case BINOP_BITWISE_AND: r = ux & uy; break;
      case BINOP_BITWISE_IOR: r = ux | uy; break;
      case BINOP_BITWISE_XOR: r = ux ^ uy; break;
      case BINOP_EQUAL: return truth (ux == uy);
      case BINOP_NOTEQUAL: return truth (ux != uy);
      case BINOP_LESS: return truth (is_unsigned ? ux < uy : x < y);
      case BINOP_GTR: return truth (is_unsigned ? ux > uy : x > y);
      case BINOP_LEQ: return truth (is_unsigned ? ux <= uy : x <= y);
      case BINOP_GEQ: return truth (is_unsigned ? ux >= uy : x >= y);
      default:
	internal_error (_("bad binary operator"));
      }
    return value_from_longest (type, fit (type, r));
  }

  /* Expressions, by C precedence.  */

  /* Each level of nesting passes through assignment or unary; both
     check the stack.  */
  value *assignment ()
  {
    check_stack_space ();
    value *lhs = logical_or ();
    skip_blanks ();
    if (*m_p != '=' || m_p[1] == '=')
      return lhs;

    ++m_p;
    value *rhs = assignment ();
    if (VALUE_LVAL (lhs) != lval_internalvar)
      error (_("Left operand of assignment is not an lvalue."));
    internalvar *var = VALUE_INTERNALVAR (lhs);
    set_internalvar (var, rhs);
    return value_of_internalvar (m_arch, var);
  }

  value *logical_or ()
  {
    value *v = logical_and ();
    while (accept ("||"))
      {
	value *r = logical_and ();
	v = truth (!value_logical_not (v) || !value_logical_not (r));
      }
    return v;
  }

  value *logical_and ()
  {
    value *v = binary (0);
    while (accept ("&&"))
      {
	value *r = binary (0);
	v = truth (!value_logical_not (v) && !value_logical_not (r));
      }
    return v;
  }

  /* The binary operators of level LEVEL of binop_levels and tighter.  */
  value *binary (size_t level)
  {
    if (level == ARRAY_SIZE (binop_levels))
      return unary ();

    value *v = binary (level + 1);
    for (;;)
      {
	const binop_operator *op = binop_levels[level];
	while (op->text != nullptr && !accept (op->text))
	  ++op;
	if (op->text == nullptr)
	  return v;
	v = binop (op->code, v, binary (level + 1));
      }
  }

  value *unary ()
  {
    check_stack_space ();
    skip_blanks ();
    if (accept ("-"))
      {
	value *v = unary ();
	struct type *type = promoted_type (v);
	ULONGEST negated = 0 - (ULONGEST) value_as_long (v);
	return value_from_longest (type, fit (type, negated));
      }
    if (accept ("+"))
      {
	value *v = unary ();
	return value_from_longest (promoted_type (v), value_as_long (v));
      }
    if (accept ("!"))
      return truth (value_logical_not (unary ()));
    if (accept ("~"))
      {
	value *v = unary ();
	struct type *type = promoted_type (v);
	return value_from_longest (type, fit (type, ~value_as_long (v)));
      }
    return postfix ();
  }

  /* A primary followed by any number of argument lists: calls.  */
  value *postfix ()
  {
    value *v = primary ();
    for (;;)
      {
	skip_blanks ();
	if (*m_p != '(')
	  return v;
	++m_p;

	std::vector<value *> args;
	skip_blanks ();
	if (*m_p != ')')
	  for (;;)
	    {
	      args.push_back (assignment ());
	      skip_blanks ();
	      if (*m_p != ',')
		break;
	      ++m_p;
	    }
	if (*m_p != ')')
	  syntax_error ();
	++m_p;
	v = call_function (v, args);
      }
  }

  value *call_function (value *func, std::vector<value *> &args)
  {
    if (check_typedef (value_type (func))->code ()
	== TYPE_CODE_INTERNAL_FUNCTION)
      return call_internal_function (m_arch, current_language, func,
				     args.size (), args.data ());

    /* Functions of the program run in the program.  */
    if (!target_has_execution ())
      noprocess ();
    error (_("Invalid data type for function to be called."));
  }

  std::string convenience_name ()
  {
    /* At the '$'.  */
    const char *start = ++m_p;
    while (isalnum ((unsigned char) *m_p) || *m_p == '_')
      ++m_p;
    return std::string (start, m_p - start);
  }

  value *primary ()
  {
    skip_blanks ();
    if (*m_p == '(')
      {
	++m_p;
	value *v = assignment ();
	skip_blanks ();
	if (*m_p != ')')
	  syntax_error ();
	++m_p;
	return v;
      }
    if (isdigit ((unsigned char) *m_p))
      return number ();
    if (*m_p == '\'')
      return value_from_longest (m_builtin->builtin_char, char_literal ());
    if (*m_p == '"')
      return string_literal ();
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
	    return v;
	  }
	std::string name = convenience_name ();
	internalvar *var = lookup_internalvar (name.c_str ());
	return value_of_internalvar (m_arch, var);
      }
    if (isalpha ((unsigned char) *m_p) || *m_p == '_')
      error (_("No symbol table is loaded.  Use the \"file\" command."));
    syntax_error ();
  }

  /* An integer literal, of the first of C's types that holds it: int,
     then (for octal and hexadecimal) unsigned int, then long, then (for
     octal and hexadecimal) unsigned long; "u" keeps only the unsigned
     types, "l" only the long ones.  A decimal literal too large for long
     is unsigned long.  */
  value *number ()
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
    bool unsigned_suffix = false;
    bool long_suffix = false;
    while (*m_p == 'u' || *m_p == 'U' || *m_p == 'l' || *m_p == 'L')
      {
	if (*m_p == 'u' || *m_p == 'U')
	  unsigned_suffix = true;
	else
	  long_suffix = true;
	++m_p;
      }
    if (isalnum ((unsigned char) *m_p) || *m_p == '_')
      error (_("Invalid number \"%s\"."), start);

    struct type *candidates[] = {
      m_builtin->builtin_int, m_builtin->builtin_unsigned_int,
      m_builtin->builtin_long, m_builtin->builtin_unsigned_long,
    };
    for (struct type *t : candidates)
      {
	if (unsigned_suffix != t->is_unsigned ()
	    && (unsigned_suffix || base == 10))
	  continue;
	if (long_suffix && t->length () < m_builtin->builtin_long->length ())
	  continue;
	ULONGEST max = (t->is_unsigned () ? ~(ULONGEST) 0 : ~(ULONGEST) 0 >> 1)
		       >> (64 - t->length () * 8);
	if (v <= max)
	  return value_from_ulongest (t, v);
      }
    return value_from_ulongest (m_builtin->builtin_unsigned_long, v);
  }

  int char_literal ()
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

  /* A string literal: an array of char holding its characters and the
     terminating zero.  */
  value *string_literal ()
  {
    /* At the opening quote.  */
    ++m_p;
    std::string text;
    for (;;)
      {
	char c = *m_p;
	if (c == '\0')
	  error (_("Unterminated string in expression."));
	++m_p;
	if (c == '"')
	  break;
	if (c != '\\')
	  text += c;
	else if (*m_p != '\0')
	  {
	    int ch = parse_escape (m_arch, &m_p);
	    if (ch != -2)
	      text += (char) ch;
	  }
      }
    text += '\0';
    return value_cstring (text.data (), text.size (),
			  m_builtin->builtin_char);
  }

  const char *m_p;
  bool m_stop_at_comma;
  struct vornarch *m_arch;
  const struct builtin_type *m_builtin;
};

} /* namespace */

value *
parse_and_eval (const char *exp)
{
  expr_parser parser (exp, false);
  return parser.parse_all ();
}

LONGEST
parse_and_eval_long (const char *exp)
{
  return value_as_long (parse_and_eval (exp));
}

CORE_ADDR
parse_and_eval_address (const char *exp)
{
  return value_as_address (parse_and_eval (exp));
}

value *
parse_to_comma_and_eval (const char **expp)
{
  expr_parser parser (*expp, true);
  value *v = parser.parse_all ();
  *expp = parser.end ();
  return v;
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

/* Expression trees.  The language parsers that build them do not exist
   yet.  */

expression_up
parse_expression (const char *string, innermost_block_tracker *tracker,
		  bool void_context_p)
{
  error (_("Expressions cannot be parsed into trees yet."));
}

struct type *
parse_and_eval_type (const char *p, int length)
{
  error (_("Types cannot be parsed yet."));
}

struct value *
evaluate_type (struct expression *exp)
{
  return exp->evaluate (nullptr, EVAL_AVOID_SIDE_EFFECTS);
}

struct value *
expression::evaluate (struct type *expect_type, enum noside noside)
{
  return op->evaluate (expect_type, this, noside);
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
