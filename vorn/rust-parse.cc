// The Rust expression parser: a lexer of Rust literals, keywords and
// operators, and a recursive-descent parser with an operator-precedence
// loop that turns the tokens into expression nodes, resolving paths,
// types and unit structs on the way.

#include "vorn/defs.h"

#include <cstring>
#include <string>
#include <vector>

#include <demangle.h>

#include "vorn/block.h"
#include "vorn/charset.h"
#include "vorn/cp-support.h"
#include "vorn/expop.h"
#include "vorn/parse.h"
#include "vorn/rust-exp.h"
#include "vorn/rust-lang.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/stack-guard.h"
#include "vornsupport/vorn_obstack.h"
#include "vornsupport/vorn_regex.h"

using namespace expr;

/* The number literals: floats with a point or an exponent, integers
   with a radix prefix and a type suffix.  */
static const char number_regex_text[] =
  "^("
  /* A float with a point.  */
  "[0-9][0-9_]*\\.[0-9][0-9_]*([eE][-+]?[0-9][0-9_]*)?(f32|f64)?"
  "|"
  /* A float with an exponent and no point.  */
  "[0-9][0-9_]*[eE][-+]?[0-9][0-9_]*(f32|f64)?"
  "|"
  /* A float ending in its point.  */
  "[0-9][0-9_]*\\."
  "|"
  /* An integer.  */
  "(0x[a-fA-F0-9_]+|0o[0-7_]+|0b[01_]+|[0-9][0-9_]*)"
  "([iu](size|8|16|32|64))?"
  ")";

/* The groups of the pattern.  */
enum
{
  FLOAT_POINT_SUFFIX = 3,
  FLOAT_EXPONENT_SUFFIX = 4,
  INTEGER_TEXT = 5,
  INTEGER_SUFFIX = 6,
  NUMBER_GROUPS = 8
};

static compiled_regex *number_regex;

/* The token codes; a one-character token is its character.  */
enum token_type : int
{
  VORNVAR = 256,
  IDENT,
  COMPLETE,
  INTEGER,
  DECIMAL_INTEGER,
  STRING,
  BYTESTRING,
  FLOAT,
  COMPOUND_ASSIGN,

  /* Keyword tokens.  */
  KW_AS,
  KW_IF,
  KW_TRUE,
  KW_FALSE,
  KW_SUPER,
  KW_SELF,
  KW_MUT,
  KW_EXTERN,
  KW_CONST,
  KW_FN,
  KW_SIZEOF,

  /* Operator tokens.  */
  DOTDOT,
  DOTDOTEQ,
  OROR,
  ANDAND,
  EQEQ,
  NOTEQ,
  LTEQ,
  GTEQ,
  LSH,
  RSH,
  COLONCOLON,
  ARROW,
};

struct token_info
{
  const char *name;
  int value;
  enum exp_opcode opcode;
};

/* Longer operators come before their prefixes.  */
static const struct token_info operator_tokens[] =
{
  { ">>=", COMPOUND_ASSIGN, BINOP_RSH },
  { "<<=", COMPOUND_ASSIGN, BINOP_LSH },

  { "<<", LSH, OP_NULL },
  { ">>", RSH, OP_NULL },
  { "&&", ANDAND, OP_NULL },
  { "||", OROR, OP_NULL },
  { "==", EQEQ, OP_NULL },
  { "!=", NOTEQ, OP_NULL },
  { "<=", LTEQ, OP_NULL },
  { ">=", GTEQ, OP_NULL },
  { "+=", COMPOUND_ASSIGN, BINOP_ADD },
  { "-=", COMPOUND_ASSIGN, BINOP_SUB },
  { "*=", COMPOUND_ASSIGN, BINOP_MUL },
  { "/=", COMPOUND_ASSIGN, BINOP_DIV },
  { "%=", COMPOUND_ASSIGN, BINOP_REM },
  { "&=", COMPOUND_ASSIGN, BINOP_BITWISE_AND },
  { "|=", COMPOUND_ASSIGN, BINOP_BITWISE_IOR },
  { "^=", COMPOUND_ASSIGN, BINOP_BITWISE_XOR },
  { "..=", DOTDOTEQ, OP_NULL },

  { "::", COLONCOLON, OP_NULL },
  { "..", DOTDOT, OP_NULL },
  { "->", ARROW, OP_NULL }
};

/* A keyword whose token is 0 ends the expression.  */
static const struct token_info identifier_tokens[] =
{
  { "as", KW_AS, OP_NULL },
  { "false", KW_FALSE, OP_NULL },
  { "if", 0, OP_NULL },
  { "mut", KW_MUT, OP_NULL },
  { "const", KW_CONST, OP_NULL },
  { "self", KW_SELF, OP_NULL },
  { "super", KW_SUPER, OP_NULL },
  { "true", KW_TRUE, OP_NULL },
  { "extern", KW_EXTERN, OP_NULL },
  { "fn", KW_FN, OP_NULL },
  { "sizeof", KW_SIZEOF, OP_NULL },
};

struct typed_val_int
{
  ULONGEST val;
  struct type *type;
};

struct typed_val_float
{
  float_data val;
  struct type *type;
};

/* An operand and the binary operator before it, in the precedence
   loop.  */
struct rustop_item
{
  rustop_item (int token_, int precedence_, enum exp_opcode opcode_,
	       operation_up &&op_)
    : token (token_), precedence (precedence_), opcode (opcode_),
      op (std::move (op_))
  {
  }

  int token;
  int precedence;
  enum exp_opcode opcode;
  operation_up op;
};

/* One parse of one expression.  */
struct rust_parser
{
  explicit rust_parser (struct parser_state *state)
    : pstate (state)
  {
  }

  DISABLE_COPY_AND_ASSIGN (rust_parser);

  /* Lexing.  */
  int lex_one_token ();
  void push_back (char c);
  int lex_number ();
  int lex_character ();
  int lex_string ();
  int lex_identifier ();
  int lex_operator ();
  uint32_t lex_hex (int min, int max);
  uint32_t lex_escape (bool is_byte);

  void lex ()
  {
    current_token = lex_one_token ();
  }

  void assume (int token)
  {
    vorn_assert (current_token == token);
    lex ();
  }

  void require (int type)
  {
    if (current_token != type)
      error (_("'%c' expected"), type);
    lex ();
  }

  std::string get_string () const
  {
    return std::string (current_string_val.ptr, current_string_val.length);
  }

  const struct block *context_block () const
  { return pstate->expression_context_block; }

  const struct language_defn *language () const
  { return pstate->language (); }

  struct vornarch *arch () const
  { return pstate->vornarch (); }

  struct type *get_type (const char *name)
  {
    struct type *type = language_lookup_primitive_type (language (), arch (),
							name);
    if (type == nullptr)
      error (_("Could not find Rust type %s"), name);
    return type;
  }

  /* Names.  */
  std::string crate_name (const std::string &name);
  std::string super_name (const std::string &ident, unsigned int n_supers);
  void update_innermost_block (struct block_symbol sym);
  struct block_symbol lookup_symbol (const char *name,
				     const struct block *block,
				     const domain_enum domain);
  struct type *rust_lookup_type (const char *name);
  operation_up name_to_operation (const std::string &name);

  /* Parsing.  */
  operation_up parse_entry_point ()
  {
    lex ();
    operation_up result = parse_expr ();
    if (current_token != 0)
      error (_("Syntax error near '%s'"), pstate->prev_lexptr);
    return result;
  }

  operation_up parse_expr ();
  operation_up parse_range ();
  operation_up parse_binop (bool required);
  operation_up parse_atom (bool required);
  operation_up parse_tuple ();
  operation_up parse_array ();
  operation_up parse_sizeof ();
  operation_up parse_addr ();
  operation_up parse_field (operation_up &&);
  operation_up parse_index (operation_up &&);
  std::vector<operation_up> parse_paren_args ();
  operation_up parse_call (operation_up &&);
  std::string parse_path (bool for_expr);
  operation_up parse_string ();
  operation_up parse_tuple_struct (struct type *type);
  operation_up parse_path_expr ();
  operation_up parse_struct_expr (struct type *type);

  std::vector<struct type *> parse_type_list ();
  std::vector<struct type *> parse_maybe_type_list ();
  struct type *parse_array_type ();
  struct type *parse_slice_type ();
  struct type *parse_pointer_type ();
  struct type *parse_function_type ();
  struct type *parse_tuple_type ();
  struct type *parse_type ();

  /* The bytes of string literals.  */
  auto_obstack obstack;

  struct parser_state *pstate;

  int paren_depth = 0;

  int current_token = 0;
  struct typed_val_int current_int_val = {};
  struct typed_val_float current_float_val = {};
  struct stoken current_string_val = {};
  enum exp_opcode current_opcode = OP_NULL;

  /* The field access being completed.  */
  operation_up completion_op;
};

/* Lexing.  */

/* Whether C can start an identifier.  */
static bool
rust_identifier_start_p (char c)
{
  return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'
	  || c == '$' || (unsigned char) c >= 0x80);
}

/* Whether STR starts a raw string: "r", any number of "#" and a double
   quote.  */
static bool
starts_raw_string (const char *str)
{
  if (*str != 'r')
    return false;
  ++str;
  while (*str == '#')
    ++str;
  return *str == '"';
}

/* Whether the LEN characters at IDENT are a non-empty prefix of
   KEYWORD followed by blanks and a digit, the start of a thread or task
   qualifier after an expression.  */
static bool
ends_at_qualifier (const char *ident, int len, const char *keyword)
{
  if (len == 0 || len > (int) strlen (keyword)
      || strncmp (ident, keyword, len) != 0)
    return false;
  const char *p = ident + len;
  if (*p != ' ' && *p != '\t')
    return false;
  p = skip_spaces (p);
  return *p >= '0' && *p <= '9';
}

/* The value of a digit of any case, or -1.  */
static int
hex_digit_value (char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

uint32_t
rust_parser::lex_hex (int min, int max)
{
  uint32_t result = 0;
  int len = 0;
  /* A fixed-width escape stops after its digits, so a digit after it is
     an ordinary character of the literal.  */
  bool fixed = min == max;

  while (!(fixed && len == max))
    {
      int digit = hex_digit_value (pstate->lexptr[0]);
      if (digit < 0)
	break;
      result = result * 16 + digit;
      ++pstate->lexptr;
      ++len;
    }

  if (len < min)
    error (_("Not enough hex digits seen"));
  if (len > max)
    error (_("Overlong hex escape"));

  return result;
}

uint32_t
rust_parser::lex_escape (bool is_byte)
{
  uint32_t result;

  vorn_assert (pstate->lexptr[0] == '\\');
  ++pstate->lexptr;
  switch (pstate->lexptr[0])
    {
    case 'x':
      ++pstate->lexptr;
      result = lex_hex (2, 2);
      break;

    case 'u':
      if (is_byte)
	error (_("Unicode escape in byte literal"));
      ++pstate->lexptr;
      if (pstate->lexptr[0] != '{')
	error (_("Missing '{' in Unicode escape"));
      ++pstate->lexptr;
      result = lex_hex (1, 6);
      if (pstate->lexptr[0] != '}')
	error (_("Missing '}' in Unicode escape"));
      ++pstate->lexptr;
      break;

    case 'n':
      result = '\n';
      ++pstate->lexptr;
      break;
    case 'r':
      result = '\r';
      ++pstate->lexptr;
      break;
    case 't':
      result = '\t';
      ++pstate->lexptr;
      break;
    case '\\':
      result = '\\';
      ++pstate->lexptr;
      break;
    case '0':
      result = '\0';
      ++pstate->lexptr;
      break;
    case '\'':
      result = '\'';
      ++pstate->lexptr;
      break;
    case '"':
      result = '"';
      ++pstate->lexptr;
      break;

    default:
      error (_("Invalid escape \\%c in literal"), pstate->lexptr[0]);
    }

  return result;
}

int
rust_parser::lex_character ()
{
  bool is_byte = false;
  uint32_t value;

  if (pstate->lexptr[0] == 'b')
    {
      is_byte = true;
      ++pstate->lexptr;
    }
  vorn_assert (pstate->lexptr[0] == '\'');
  ++pstate->lexptr;
  if (pstate->lexptr[0] == '\'')
    error (_("empty character literal"));
  else if (pstate->lexptr[0] == '\\')
    value = lex_escape (is_byte);
  else
    {
      const char *end = strchr (pstate->lexptr, '\'');
      if (end == nullptr)
	{
	  /* Nothing closes the literal.  */
	  pstate->lexptr += strlen (pstate->lexptr);
	  error (_("Unterminated character literal"));
	}

      auto_obstack result;
      convert_between_encodings (host_charset (), "UTF-32LE",
				 (const vorn_byte *) pstate->lexptr,
				 end - pstate->lexptr, 1, &result,
				 translit_none);
      if (obstack_object_size (&result) > 4)
	error (_("overlong character literal"));
      value = 0;
      if (obstack_object_size (&result) == 4)
	{
	  const vorn_byte *bytes
	    = (const vorn_byte *) obstack_base (&result);
	  value = (bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)
		   | ((uint32_t) bytes[3] << 24));
	}
      pstate->lexptr = end;
    }

  if (pstate->lexptr[0] != '\'')
    error (_("Unterminated character literal"));
  ++pstate->lexptr;

  current_int_val.val = value;
  current_int_val.type = get_type (is_byte ? "u8" : "char");

  return INTEGER;
}

int
rust_parser::lex_string ()
{
  int is_byte = pstate->lexptr[0] == 'b';
  int raw_length;

  if (is_byte)
    ++pstate->lexptr;
  raw_length = starts_raw_string (pstate->lexptr) ? 1 : 0;
  if (raw_length > 0)
    {
      /* The "r", the hashes and the quote.  */
      ++pstate->lexptr;
      while (pstate->lexptr[0] == '#')
	{
	  ++raw_length;
	  ++pstate->lexptr;
	}
    }
  vorn_assert (pstate->lexptr[0] == '"');
  ++pstate->lexptr;

  while (true)
    {
      uint32_t value;

      if (raw_length > 0)
	{
	  if (pstate->lexptr[0] == '"')
	    {
	      /* The hashes after the quote must all be there.  */
	      int i;
	      for (i = 0; i < raw_length - 1; ++i)
		if (pstate->lexptr[i + 1] != '#')
		  break;
	      if (i == raw_length - 1)
		{
		  pstate->lexptr += raw_length;
		  break;
		}
	    }
	  else if (pstate->lexptr[0] == '\0')
	    error (_("Unexpected EOF in string"));

	  value = pstate->lexptr[0] & 0xff;
	  if (is_byte && value > 127)
	    error (_("Non-ASCII value in raw byte string"));
	  obstack_1grow (&obstack, value);

	  ++pstate->lexptr;
	}
      else if (pstate->lexptr[0] == '"')
	{
	  ++pstate->lexptr;
	  break;
	}
      else if (pstate->lexptr[0] == '\\')
	{
	  value = lex_escape (is_byte);

	  if (is_byte)
	    obstack_1grow (&obstack, value);
	  else
	    {
	      vorn_byte bytes[4] = {
		(vorn_byte) (value & 0xff), (vorn_byte) ((value >> 8) & 0xff),
		(vorn_byte) ((value >> 16) & 0xff),
		(vorn_byte) ((value >> 24) & 0xff)
	      };
	      convert_between_encodings ("UTF-32LE", "UTF-8", bytes,
					 sizeof (value), sizeof (value),
					 &obstack, translit_none);
	    }
	}
      else if (pstate->lexptr[0] == '\0')
	error (_("Unexpected EOF in string"));
      else
	{
	  value = pstate->lexptr[0] & 0xff;
	  if (is_byte && value > 127)
	    error (_("Non-ASCII value in byte string"));
	  obstack_1grow (&obstack, value);
	  ++pstate->lexptr;
	}
    }

  current_string_val.length = obstack_object_size (&obstack);
  current_string_val.ptr = (const char *) obstack_finish (&obstack);
  return is_byte ? BYTESTRING : STRING;
}

int
rust_parser::lex_identifier ()
{
  unsigned int length;
  const struct token_info *token;
  int is_debugger_var = pstate->lexptr[0] == '$';

  bool is_raw = false;
  if (pstate->lexptr[0] == 'r'
      && pstate->lexptr[1] == '#'
      && rust_identifier_start_p (pstate->lexptr[2]))
    {
      is_raw = true;
      pstate->lexptr += 2;
      /* A raw identifier is never a debugger variable.  */
      is_debugger_var = false;
    }

  const char *start = pstate->lexptr;
  vorn_assert (rust_identifier_start_p (pstate->lexptr[0]));

  ++pstate->lexptr;

  /* Bytes of 128 or more pass through undecoded (UTF-8).  */
  while ((pstate->lexptr[0] >= 'a' && pstate->lexptr[0] <= 'z')
	 || (pstate->lexptr[0] >= 'A' && pstate->lexptr[0] <= 'Z')
	 || pstate->lexptr[0] == '_'
	 || (is_debugger_var && pstate->lexptr[0] == '$')
	 || (pstate->lexptr[0] >= '0' && pstate->lexptr[0] <= '9')
	 || (unsigned char) pstate->lexptr[0] >= 0x80)
    ++pstate->lexptr;

  length = pstate->lexptr - start;
  token = nullptr;
  if (!is_raw)
    {
      for (const auto &candidate : identifier_tokens)
	{
	  if (length == strlen (candidate.name)
	      && strncmp (candidate.name, start, length) == 0)
	    {
	      token = &candidate;
	      break;
	    }
	}
    }

  if (token != nullptr)
    {
      if (token->value == 0)
	{
	  /* Left unread for the caller.  */
	  pstate->lexptr = start;
	  return 0;
	}
    }
  else if (!is_raw
	   && (ends_at_qualifier (start, length, "thread")
	       || ends_at_qualifier (start, length, "task")))
    {
      pstate->lexptr = start;
      return 0;
    }

  if (token == nullptr || (pstate->parse_completion
			   && pstate->lexptr[0] == '\0'))
    {
      current_string_val.length = length;
      current_string_val.ptr = start;
    }

  if (pstate->parse_completion && pstate->lexptr[0] == '\0')
    {
      /* The next call returns 0, not a second completion token.  */
      pstate->prev_lexptr = pstate->lexptr;
      return COMPLETE;
    }

  if (token != nullptr)
    return token->value;
  if (is_debugger_var)
    return VORNVAR;
  return IDENT;
}

int
rust_parser::lex_operator ()
{
  const struct token_info *token = nullptr;

  for (const auto &candidate : operator_tokens)
    {
      if (strncmp (candidate.name, pstate->lexptr,
		   strlen (candidate.name)) == 0)
	{
	  pstate->lexptr += strlen (candidate.name);
	  token = &candidate;
	  break;
	}
    }

  if (token != nullptr)
    {
      current_opcode = token->opcode;
      return token->value;
    }

  return *pstate->lexptr++;
}

int
rust_parser::lex_number ()
{
  regmatch_t subexps[NUMBER_GROUPS];
  int match;
  bool is_integer = false;
  bool could_be_decimal = true;
  bool implicit_i32 = false;
  const char *type_name = nullptr;
  struct type *type;
  int end_index;
  int type_index = -1;

  match = number_regex->exec (pstate->lexptr, ARRAY_SIZE (subexps), subexps,
			      0);
  /* Every text starting with a digit matches.  */
  vorn_assert (match == 0);

  if (subexps[INTEGER_TEXT].rm_so != -1)
    {
      is_integer = true;
      end_index = subexps[INTEGER_TEXT].rm_eo;
      if (subexps[INTEGER_SUFFIX].rm_so == -1)
	{
	  type_name = "i32";
	  implicit_i32 = true;
	}
      else
	{
	  type_index = INTEGER_SUFFIX;
	  could_be_decimal = false;
	}
    }
  else if (subexps[FLOAT_POINT_SUFFIX].rm_so != -1)
    {
      end_index = subexps[FLOAT_POINT_SUFFIX].rm_so;
      type_index = FLOAT_POINT_SUFFIX;
    }
  else if (subexps[FLOAT_EXPONENT_SUFFIX].rm_so != -1)
    {
      end_index = subexps[FLOAT_EXPONENT_SUFFIX].rm_so;
      type_index = FLOAT_EXPONENT_SUFFIX;
    }
  else
    {
      end_index = subexps[0].rm_eo;
      type_name = "f64";
    }

  /* A point followed by a name or another point belongs to what
     follows: "23.f()" calls f on 23 and "1..2" is a range.  */
  vorn_assert (subexps[0].rm_eo > 0);
  if (pstate->lexptr[subexps[0].rm_eo - 1] == '.')
    {
      const char *next = skip_spaces (&pstate->lexptr[subexps[0].rm_eo]);

      if (rust_identifier_start_p (*next) || *next == '.')
	{
	  --subexps[0].rm_eo;
	  is_integer = true;
	  end_index = subexps[0].rm_eo;
	  type_name = "i32";
	  could_be_decimal = true;
	  implicit_i32 = true;
	}
    }

  std::string type_name_holder;
  if (type_name == nullptr)
    {
      vorn_assert (type_index != -1);
      type_name_holder = std::string ((pstate->lexptr
				       + subexps[type_index].rm_so),
				      (subexps[type_index].rm_eo
				       - subexps[type_index].rm_so));
      type_name = type_name_holder.c_str ();
    }

  type = get_type (type_name);

  /* The digits without their separators.  */
  std::string number;
  for (int i = 0; i < end_index && pstate->lexptr[i]; ++i)
    {
      if (pstate->lexptr[i] == '_')
	could_be_decimal = false;
      else
	number.push_back (pstate->lexptr[i]);
    }

  pstate->lexptr += subexps[0].rm_eo;

  if (is_integer)
    {
      int radix = 10;
      int offset = 0;

      if (number[0] == '0')
	{
	  if (number[1] == 'x')
	    radix = 16;
	  else if (number[1] == 'o')
	    radix = 8;
	  else if (number[1] == 'b')
	    radix = 2;
	  if (radix != 10)
	    {
	      offset = 2;
	      could_be_decimal = false;
	    }
	}

      const char *trailer;
      ULONGEST value = strtoulst (number.c_str () + offset, &trailer, radix);
      if (*trailer != '\0')
	error (_("Integer literal is too large"));
      if (implicit_i32 && value >= ((uint64_t) 1) << 31)
	type = get_type ("i64");

      current_int_val.val = value;
      current_int_val.type = type;
    }
  else
    {
      current_float_val.type = type;
      bool parsed = parse_float (number.c_str (), number.length (),
				 current_float_val.type,
				 current_float_val.val.data ());
      vorn_assert (parsed);
    }

  return is_integer ? (could_be_decimal ? DECIMAL_INTEGER : INTEGER) : FLOAT;
}

int
rust_parser::lex_one_token ()
{
  while (pstate->lexptr[0] == ' '
	 || pstate->lexptr[0] == '\t'
	 || pstate->lexptr[0] == '\r'
	 || pstate->lexptr[0] == '\n')
    ++pstate->lexptr;

  /* At the end in completion mode, one completion token for an empty
     name (a field name after ".", say), and then the end.  */
  if (pstate->lexptr[0] == '\0' && pstate->lexptr == pstate->prev_lexptr)
    return 0;
  pstate->prev_lexptr = pstate->lexptr;
  if (pstate->lexptr[0] == '\0')
    {
      if (pstate->parse_completion)
	{
	  current_string_val.length = 0;
	  current_string_val.ptr = "";
	  return COMPLETE;
	}
      return 0;
    }

  if (pstate->lexptr[0] >= '0' && pstate->lexptr[0] <= '9')
    return lex_number ();
  else if (pstate->lexptr[0] == 'b' && pstate->lexptr[1] == '\'')
    return lex_character ();
  else if (pstate->lexptr[0] == 'b' && pstate->lexptr[1] == '"')
    return lex_string ();
  else if (pstate->lexptr[0] == 'b' && starts_raw_string (pstate->lexptr + 1))
    return lex_string ();
  else if (starts_raw_string (pstate->lexptr))
    return lex_string ();
  else if (rust_identifier_start_p (pstate->lexptr[0]))
    return lex_identifier ();
  else if (pstate->lexptr[0] == '"')
    return lex_string ();
  else if (pstate->lexptr[0] == '\'')
    return lex_character ();
  else if (pstate->lexptr[0] == ')' || pstate->lexptr[0] == ']'
	   || pstate->lexptr[0] == '}')
    --paren_depth;
  else if (pstate->lexptr[0] == '(' || pstate->lexptr[0] == '['
	   || pstate->lexptr[0] == '{')
    ++paren_depth;
  else if (pstate->lexptr[0] == ',' && pstate->comma_terminates
	   && paren_depth == 0)
    return 0;

  return lex_operator ();
}

void
rust_parser::push_back (char c)
{
  vorn_assert (pstate->prev_lexptr != nullptr);

  --pstate->lexptr;
  vorn_assert (*pstate->lexptr == c);
}

/* Names.  */

std::string
rust_parser::crate_name (const std::string &name)
{
  std::string crate = rust_crate_for_block (context_block ());

  if (crate.empty ())
    error (_("Could not find crate for current location"));
  return "::" + crate + "::" + name;
}

std::string
rust_parser::super_name (const std::string &ident, unsigned int n_supers)
{
  const char *scope = "";
  if (context_block () != nullptr)
    scope = block_scope (context_block ());
  int offset;

  if (scope[0] == '\0')
    error (_("Couldn't find namespace scope for self::"));

  if (n_supers > 0)
    {
      int len;
      std::vector<int> offsets;
      unsigned int current_len;

      current_len = cp_find_first_component (scope);
      while (scope[current_len] != '\0')
	{
	  offsets.push_back (current_len);
	  vorn_assert (scope[current_len] == ':');
	  /* The "::".  */
	  current_len += 2;
	  current_len += cp_find_first_component (scope
						  + current_len);
	}

      len = offsets.size ();
      if (n_supers >= (unsigned) len)
	error (_("Too many super:: uses from '%s'"), scope);

      offset = offsets[len - n_supers];
    }
  else
    offset = strlen (scope);

  return "::" + std::string (scope, offset) + "::" + ident;
}

/* A leading "::" starts the lookup at the static block.  */
static const char *
munge_name_and_block (const char *name, const struct block **block)
{
  if (startswith (name, "::"))
    {
      name += 2;
      if (*block != nullptr)
	*block = block_static_block (*block);
    }
  return name;
}

void
rust_parser::update_innermost_block (struct block_symbol sym)
{
  if (symbol_read_needs_frame (sym.symbol))
    pstate->block_tracker->update (sym);
}

struct block_symbol
rust_parser::lookup_symbol (const char *name, const struct block *block,
			    const domain_enum domain)
{
  struct block_symbol result;

  name = munge_name_and_block (name, &block);
  result = ::lookup_symbol (name, block, domain, nullptr);
  if (result.symbol != nullptr)
    update_innermost_block (result);
  return result;
}

struct type *
rust_parser::rust_lookup_type (const char *name)
{
  struct block_symbol result;
  struct type *type;

  const struct block *block = context_block ();
  name = munge_name_and_block (name, &block);

  result = ::lookup_symbol (name, block, STRUCT_DOMAIN, nullptr);
  if (result.symbol != nullptr)
    {
      update_innermost_block (result);
      return result.symbol->type ();
    }

  type = lookup_typename (language (), name, nullptr, 1);
  if (type != nullptr)
    return type;

  return language_lookup_primitive_type (language (), arch (), name);
}

operation_up
rust_parser::name_to_operation (const std::string &name)
{
  struct block_symbol sym = lookup_symbol (name.c_str (), context_block (),
					   VAR_DOMAIN);
  if (sym.symbol != nullptr && sym.symbol->aclass () != LOC_TYPEDEF)
    return make_operation<var_value_operation> (sym);

  struct type *type = nullptr;

  if (sym.symbol != nullptr)
    {
      vorn_assert (sym.symbol->aclass () == LOC_TYPEDEF);
      type = sym.symbol->type ();
    }
  if (type == nullptr)
    type = rust_lookup_type (name.c_str ());
  if (type == nullptr)
    error (_("No symbol '%s' in current context"), name.c_str ());

  if (type->code () == TYPE_CODE_STRUCT && type->num_fields () == 0)
    {
      /* A unit-like struct.  */
      operation_up result (new rust_aggregate_operation
			   (type, operation_up (),
			    std::vector<rust_aggregate_field> ()));
      return result;
    }
  else
    return make_operation<type_operation> (type);
}

/* Parsing.  */

operation_up
rust_parser::parse_expr ()
{
  check_stack_space ();
  return parse_range ();
}

operation_up
rust_parser::parse_range ()
{
  enum range_flag kind = (enum range_flag) (RANGE_HIGH_BOUND_DEFAULT
					     | RANGE_LOW_BOUND_DEFAULT);

  operation_up lhs;
  if (current_token != DOTDOT && current_token != DOTDOTEQ)
    {
      lhs = parse_binop (true);
      kind = RANGE_HIGH_BOUND_DEFAULT;
    }

  if (current_token == DOTDOT)
    kind = (enum range_flag) (kind | RANGE_HIGH_BOUND_EXCLUSIVE);
  else if (current_token != DOTDOTEQ)
    return lhs;
  lex ();

  /* "..=" needs its high bound, ".." may do without.  */
  operation_up rhs = parse_binop ((kind & RANGE_HIGH_BOUND_EXCLUSIVE) == 0);
  if (rhs != nullptr)
    kind = (enum range_flag) (kind & ~RANGE_HIGH_BOUND_DEFAULT);

  return make_operation<rust_range_operation> (kind, std::move (lhs),
					       std::move (rhs));
}

operation_up
rust_parser::parse_binop (bool required)
{
  /* The binary operators: token, precedence, node.  The assignments
     (precedence 0) are handled apart.  */
#define ALL_OPS						\
  OPERATION ('*', 10, mul_operation)			\
  OPERATION ('/', 10, div_operation)			\
  OPERATION ('%', 10, rem_operation)			\
  OPERATION ('@', 9, repeat_operation)			\
  OPERATION ('+', 8, add_operation)			\
  OPERATION ('-', 8, sub_operation)			\
  OPERATION (LSH, 7, lsh_operation)			\
  OPERATION (RSH, 7, rsh_operation)			\
  OPERATION ('&', 6, bitwise_and_operation)		\
  OPERATION ('^', 5, bitwise_xor_operation)		\
  OPERATION ('|', 4, bitwise_ior_operation)		\
  OPERATION (EQEQ, 3, equal_operation)			\
  OPERATION (NOTEQ, 3, notequal_operation)		\
  OPERATION ('<', 3, less_operation)			\
  OPERATION (LTEQ, 3, leq_operation)			\
  OPERATION ('>', 3, gtr_operation)			\
  OPERATION (GTEQ, 3, geq_operation)			\
  OPERATION (ANDAND, 2, logical_and_operation)		\
  OPERATION (OROR, 1, logical_or_operation)

#define ASSIGN_PREC 0

  operation_up start = parse_atom (required);
  if (start == nullptr)
    {
      vorn_assert (!required);
      return start;
    }

  std::vector<rustop_item> operator_stack;
  operator_stack.emplace_back (0, -1, OP_NULL, std::move (start));

  while (true)
    {
      int this_token = current_token;
      enum exp_opcode compound_assign_op = OP_NULL;
      int precedence = -2;

      switch (this_token)
	{
#define OPERATION(TOKEN, PRECEDENCE, TYPE)		\
	  case TOKEN:					\
	    precedence = PRECEDENCE;			\
	    lex ();					\
	    break;

	  ALL_OPS

#undef OPERATION

	case COMPOUND_ASSIGN:
	  compound_assign_op = current_opcode;
	  [[fallthrough]];
	case '=':
	  precedence = ASSIGN_PREC;
	  lex ();
	  break;

	  /* "as" casts the operand just parsed, before any reduction.  */
	case KW_AS:
	  {
	    lex ();
	    rustop_item &lhs = operator_stack.back ();
	    struct type *type = parse_type ();
	    lhs.op = make_operation<unop_cast_operation> (std::move (lhs.op),
							  type);
	  }
	  continue;

	default:
	  precedence = -2;
	  break;
	}

      /* Equal precedences reduce, except the right-associative
	 assignments.  */
      while (precedence < operator_stack.back ().precedence
	     || (precedence == operator_stack.back ().precedence
		 && precedence != ASSIGN_PREC))
	{
	  if (operator_stack.size () == 1)
	    break;

	  rustop_item rhs = std::move (operator_stack.back ());
	  operator_stack.pop_back ();

	  rustop_item &lhs = operator_stack.back ();

	  switch (rhs.token)
	    {
#define OPERATION(TOKEN, PRECEDENCE, TYPE)			\
	    case TOKEN:						\
	      lhs.op = make_operation<TYPE> (std::move (lhs.op),	\
					     std::move (rhs.op));	\
	      break;

	      ALL_OPS

#undef OPERATION

	    case '=':
	    case COMPOUND_ASSIGN:
	      {
		if (rhs.token == '=')
		  lhs.op = (make_operation<assign_operation>
			    (std::move (lhs.op), std::move (rhs.op)));
		else
		  lhs.op = (make_operation<assign_modify_operation>
			    (rhs.opcode, std::move (lhs.op),
			     std::move (rhs.op)));

		struct type *unit_type = get_type ("()");

		operation_up nil (new long_const_operation (unit_type, 0));
		lhs.op = (make_operation<comma_operation>
			  (std::move (lhs.op), std::move (nil)));
	      }
	      break;

	    default:
	      vorn_assert_not_reached ("bad binary operator");
	    }
	}

      if (precedence == -2)
	break;

      operator_stack.emplace_back (this_token, precedence, compound_assign_op,
				   parse_atom (true));
    }

  vorn_assert (operator_stack.size () == 1);
  return std::move (operator_stack[0].op);
#undef ALL_OPS
}

operation_up
rust_parser::parse_atom (bool required)
{
  check_stack_space ();

  operation_up result;

  switch (current_token)
    {
    case '(':
      result = parse_tuple ();
      break;

    case '[':
      result = parse_array ();
      break;

    case INTEGER:
    case DECIMAL_INTEGER:
      result = make_operation<long_const_operation> (current_int_val.type,
						     current_int_val.val);
      lex ();
      break;

    case FLOAT:
      result = make_operation<float_const_operation> (current_float_val.type,
						      current_float_val.val);
      lex ();
      break;

    case STRING:
      result = parse_string ();
      lex ();
      break;

    case BYTESTRING:
      result = make_operation<string_operation> (get_string ());
      lex ();
      break;

    case KW_TRUE:
    case KW_FALSE:
      result = make_operation<bool_operation> (current_token == KW_TRUE);
      lex ();
      break;

    case VORNVAR:
      /* The parser state makes the node of a "$" name on its own stack.  */
      {
	pstate->push_dollar (current_string_val);
	result = pstate->pop ();
	lex ();
      }
      break;

    case KW_SELF:
    case KW_SUPER:
    case COLONCOLON:
    case KW_EXTERN:
    case IDENT:
      result = parse_path_expr ();
      break;

    case '*':
      lex ();
      result = make_operation<rust_unop_ind_operation> (parse_atom (true));
      break;
    case '+':
      lex ();
      result = make_operation<unary_plus_operation> (parse_atom (true));
      break;
    case '-':
      lex ();
      result = make_operation<unary_neg_operation> (parse_atom (true));
      break;
    case '!':
      lex ();
      result = make_operation<rust_complement_operation> (parse_atom (true));
      break;
    case KW_SIZEOF:
      result = parse_sizeof ();
      break;
    case '&':
      result = parse_addr ();
      break;

    default:
      if (!required)
	return {};
      error (_("unexpected token"));
    }

  while (true)
    {
      if (current_token == '.')
	result = parse_field (std::move (result));
      else if (current_token == '[')
	result = parse_index (std::move (result));
      else if (current_token == '(')
	result = parse_call (std::move (result));
      else
	break;
    }

  return result;
}

operation_up
rust_parser::parse_tuple ()
{
  assume ('(');

  if (current_token == ')')
    {
      lex ();
      struct type *unit = get_type ("()");
      return make_operation<long_const_operation> (unit, 0);
    }

  operation_up expr = parse_expr ();
  if (current_token == ')')
    {
      lex ();
      return make_operation<rust_parenthesized_operation> (std::move (expr));
    }

  std::vector<operation_up> ops;
  ops.push_back (std::move (expr));
  while (current_token != ')')
    {
      if (current_token != ',')
	error (_("',' or ')' expected"));
      lex ();

      if (current_token != ')')
	ops.push_back (parse_expr ());
    }

  assume (')');

  error (_("Tuple expressions not supported yet"));
}

operation_up
rust_parser::parse_array ()
{
  assume ('[');

  if (current_token == KW_MUT)
    lex ();

  operation_up result;
  operation_up expr = parse_expr ();
  if (current_token == ';')
    {
      lex ();
      operation_up rhs = parse_expr ();
      result = make_operation<rust_array_operation> (std::move (expr),
						     std::move (rhs));
    }
  else if (current_token == ',' || current_token == ']')
    {
      std::vector<operation_up> ops;
      ops.push_back (std::move (expr));
      while (current_token != ']')
	{
	  if (current_token != ',')
	    error (_("',' or ']' expected"));
	  lex ();
	  ops.push_back (parse_expr ());
	}
      ops.shrink_to_fit ();
      int len = ops.size () - 1;
      result = make_operation<array_operation> (0, len, std::move (ops));
    }
  else
    error (_("',', ';', or ']' expected"));

  require (']');

  return result;
}

operation_up
rust_parser::parse_sizeof ()
{
  assume (KW_SIZEOF);

  require ('(');
  operation_up result = make_operation<unop_sizeof_operation> (parse_expr ());
  require (')');
  return result;
}

operation_up
rust_parser::parse_addr ()
{
  assume ('&');

  if (current_token == KW_MUT)
    lex ();

  return make_operation<rust_unop_addr_operation> (parse_atom (true));
}

operation_up
rust_parser::parse_field (operation_up &&lhs)
{
  assume ('.');

  operation_up result;
  switch (current_token)
    {
    case IDENT:
    case COMPLETE:
      {
	bool is_complete = current_token == COMPLETE;
	/* Owned at once: the next token may be an error.  */
	std::unique_ptr<rust_structop> struct_op
	  (new rust_structop (std::move (lhs), get_string ()));
	lex ();
	if (is_complete)
	  {
	    pstate->mark_struct_expression (struct_op.get ());
	    completion_op = std::move (struct_op);
	    /* The entry point takes the marked node as the result.  */
	    error (_("not really an error"));
	  }
	result = std::move (struct_op);
      }
      break;

    case DECIMAL_INTEGER:
      {
	int idx = current_int_val.val;
	result = make_operation<rust_struct_anon> (idx, std::move (lhs));
	lex ();
      }
      break;

    case INTEGER:
      error (_("'_' not allowed in integers in anonymous field references"));

    default:
      error (_("field name expected"));
    }

  return result;
}

operation_up
rust_parser::parse_index (operation_up &&lhs)
{
  assume ('[');
  operation_up rhs = parse_expr ();
  require (']');

  return make_operation<rust_subscript_operation> (std::move (lhs),
						   std::move (rhs));
}

std::vector<operation_up>
rust_parser::parse_paren_args ()
{
  assume ('(');

  std::vector<operation_up> args;
  while (current_token != ')')
    {
      if (!args.empty ())
	{
	  if (current_token != ',')
	    error (_("',' or ')' expected"));
	  lex ();
	}

      args.push_back (parse_expr ());
    }

  assume (')');

  return args;
}

operation_up
rust_parser::parse_call (operation_up &&start)
{
  std::vector<operation_up> args = parse_paren_args ();

  return make_operation<funcall_operation> (std::move (start),
					    std::move (args));
}

std::vector<struct type *>
rust_parser::parse_type_list ()
{
  std::vector<struct type *> result;
  result.push_back (parse_type ());
  while (current_token == ',')
    {
      lex ();
      result.push_back (parse_type ());
    }
  return result;
}

std::vector<struct type *>
rust_parser::parse_maybe_type_list ()
{
  assume ('(');
  std::vector<struct type *> types;
  if (current_token != ')')
    types = parse_type_list ();
  require (')');
  return types;
}

struct type *
rust_parser::parse_array_type ()
{
  assume ('[');
  struct type *elt_type = parse_type ();
  require (';');

  if (current_token != INTEGER && current_token != DECIMAL_INTEGER)
    error (_("integer expected"));
  ULONGEST val = current_int_val.val;
  lex ();
  require (']');

  return lookup_array_range_type (elt_type, 0, val - 1);
}

struct type *
rust_parser::parse_slice_type ()
{
  assume ('&');

  bool is_slice = current_token == '[';
  if (is_slice)
    lex ();

  struct type *target = parse_type ();

  if (is_slice)
    {
      require (']');
      return rust_slice_type ("&[*vorn*]", target, get_type ("usize"));
    }

  /* A reference is a pointer here.  */
  return lookup_pointer_type (target);
}

struct type *
rust_parser::parse_pointer_type ()
{
  assume ('*');

  if (current_token == KW_MUT || current_token == KW_CONST)
    lex ();

  struct type *target = parse_type ();
  return lookup_pointer_type (target);
}

struct type *
rust_parser::parse_function_type ()
{
  assume (KW_FN);

  if (current_token != '(')
    error (_("'(' expected"));

  std::vector<struct type *> types = parse_maybe_type_list ();

  if (current_token != ARROW)
    error (_("'->' expected"));
  lex ();

  struct type *result_type = parse_type ();

  struct type **argtypes = nullptr;
  if (!types.empty ())
    argtypes = &types[0];

  result_type = lookup_function_type_with_arguments (result_type,
						     types.size (),
						     argtypes);
  return lookup_pointer_type (result_type);
}

/* The TYPES as written in a tuple or generic argument list: joined by
   "," with no blank.  */
static std::string
type_list_text (const std::vector<struct type *> &types)
{
  std::string text;
  for (size_t i = 0; i < types.size (); ++i)
    {
      if (i > 0)
	text += ",";
      text += type_to_string (types[i]);
    }
  return text;
}

struct type *
rust_parser::parse_tuple_type ()
{
  std::vector<struct type *> types = parse_maybe_type_list ();

  std::string type_name = "(" + type_list_text (types) + ")";

  struct type *result = rust_lookup_type (type_name.c_str ());
  if (result == nullptr)
    error (_("could not find tuple type '%s'"), type_name.c_str ());

  return result;
}

struct type *
rust_parser::parse_type ()
{
  check_stack_space ();

  switch (current_token)
    {
    case '[':
      return parse_array_type ();
    case '&':
      return parse_slice_type ();
    case '*':
      return parse_pointer_type ();
    case KW_FN:
      return parse_function_type ();
    case '(':
      return parse_tuple_type ();
    case KW_SELF:
    case KW_SUPER:
    case COLONCOLON:
    case KW_EXTERN:
    case IDENT:
      {
	std::string path = parse_path (false);
	struct type *result = rust_lookup_type (path.c_str ());
	if (result == nullptr)
	  error (_("No type name '%s' in current context"), path.c_str ());
	return result;
      }
    default:
      error (_("type expected"));
    }
}

std::string
rust_parser::parse_path (bool for_expr)
{
  unsigned n_supers = 0;
  int first_token = current_token;

  switch (current_token)
    {
    case KW_SELF:
      lex ();
      if (current_token != COLONCOLON)
	return "self";
      lex ();
      [[fallthrough]];
    case KW_SUPER:
      while (current_token == KW_SUPER)
	{
	  ++n_supers;
	  lex ();
	  if (current_token != COLONCOLON)
	    error (_("'::' expected"));
	  lex ();
	}
      break;

    case COLONCOLON:
    case KW_EXTERN:
      lex ();
      break;
    }

  if (current_token != IDENT)
    error (_("identifier expected"));

  std::string path = get_string ();
  bool saw_ident = true;
  lex ();

  while (current_token == COLONCOLON || current_token == '<')
    {
      if (current_token == COLONCOLON)
	{
	  lex ();
	  saw_ident = false;

	  if (current_token == IDENT)
	    {
	      path = path + "::" + get_string ();
	      lex ();
	      saw_ident = true;
	    }
	  else if (current_token == COLONCOLON)
	    error (_("unexpected '::'"));
	}

      if (current_token != '<')
	continue;

      /* Expressions write "name::<T>", types "name<T>".  */
      if (for_expr)
	{
	  if (saw_ident)
	    break;
	}
      else
	{
	  if (!saw_ident)
	    break;
	}

      lex ();
      std::vector<struct type *> types = parse_type_list ();
      if (current_token == '>')
	lex ();
      else if (current_token == RSH)
	{
	  push_back ('>');
	  lex ();
	}
      else
	error (_("'>' expected"));

      path += "<" + type_list_text (types) + ">";
      break;
    }

  switch (first_token)
    {
    case KW_SELF:
    case KW_SUPER:
      return super_name (path, n_supers);

    case COLONCOLON:
      return crate_name (path);

    case KW_EXTERN:
      return "::" + path;

    case IDENT:
      return path;

    default:
      vorn_assert_not_reached ("missing case in path parsing");
    }
}

operation_up
rust_parser::parse_string ()
{
  vorn_assert (current_token == STRING);

  /* A string literal is a "&str" slice of its bytes.  */
  struct type *type = rust_lookup_type ("&str");
  if (type == nullptr)
    error (_("Could not find type '&str'"));

  std::vector<rust_aggregate_field> field_v;

  size_t len = current_string_val.length;
  operation_up str = make_operation<string_operation> (get_string ());
  operation_up addr
    = make_operation<rust_unop_addr_operation> (std::move (str));
  field_v.emplace_back ("data_ptr", std::move (addr));

  struct type *valtype = get_type ("usize");
  operation_up lenop = make_operation<long_const_operation> (valtype, len);
  field_v.emplace_back ("length", std::move (lenop));

  operation_up result (new rust_aggregate_operation (type, operation_up (),
						     std::move (field_v)));
  return result;
}

operation_up
rust_parser::parse_tuple_struct (struct type *type)
{
  std::vector<operation_up> args = parse_paren_args ();

  std::vector<rust_aggregate_field> field_v (args.size ());
  for (size_t i = 0; i < args.size (); ++i)
    field_v[i] = { string_printf ("__%zu", i), std::move (args[i]) };

  operation_up result (new rust_aggregate_operation (type, operation_up (),
						     std::move (field_v)));
  return result;
}

operation_up
rust_parser::parse_path_expr ()
{
  std::string path = parse_path (true);

  if (current_token == '{')
    {
      struct type *type = rust_lookup_type (path.c_str ());
      if (type == nullptr)
	error (_("Could not find type '%s'"), path.c_str ());

      return parse_struct_expr (type);
    }
  else if (current_token == '(')
    {
      struct type *type = rust_lookup_type (path.c_str ());
      /* A tuple-struct literal; any other name is called by the
	 call suffix.  */
      if (type != nullptr)
	{
	  if (!rust_tuple_struct_type_p (type))
	    error (_("Type %s is not a tuple struct"), path.c_str ());
	  return parse_tuple_struct (type);
	}
    }

  return name_to_operation (path);
}

operation_up
rust_parser::parse_struct_expr (struct type *type)
{
  assume ('{');

  if (type->code () != TYPE_CODE_STRUCT
      || rust_tuple_type_p (type)
      || rust_tuple_struct_type_p (type))
    error (_("Struct expression applied to non-struct type"));

  std::vector<rust_aggregate_field> field_v;
  while (current_token != '}' && current_token != DOTDOT)
    {
      if (current_token != IDENT)
	error (_("'}', '..', or identifier expected"));

      std::string name = get_string ();
      lex ();

      operation_up expr;
      if (current_token == ',' || current_token == '}'
	  || current_token == DOTDOT)
	expr = name_to_operation (name);
      else
	{
	  require (':');
	  expr = parse_expr ();
	}
      field_v.emplace_back (std::move (name), std::move (expr));

      /* Commas are optional separators.  */
      if (current_token == ',')
	lex ();
    }

  operation_up others;
  if (current_token == DOTDOT)
    {
      lex ();
      others = parse_expr ();
    }

  require ('}');

  operation_up result (new rust_aggregate_operation (type, std::move (others),
						     std::move (field_v)));
  return result;
}

/* The language slot.  */

int
rust_language::parser (struct parser_state *state) const
{
  rust_parser parser (state);

  operation_up result;
  try
    {
      result = parser.parse_entry_point ();
    }
  catch (const vorn_exception &exc)
    {
      if (state->parse_completion)
	{
	  result = std::move (parser.completion_op);
	  if (result == nullptr)
	    throw;
	}
      else
	throw;
    }

  state->set_operation (std::move (result));

  return 0;
}

void _initialize_rust_exp ();
void
_initialize_rust_exp ()
{
  number_regex = new compiled_regex (number_regex_text, REG_EXTENDED,
				     _("Failed to compile number regex"));
}
