/* The expression grammar and lexer of Pascal.  Beside the operations it
   builds, the parser keeps a guess of the static type of what it has
   built so far: the lexer needs it to tell a member name after "." from
   other names, and "/" needs it to divide integers as reals.  */

%code requires {
#include "vorn/defs.h"

#include "vorn/parse.h"
}

%code {
#include <cctype>
#include <cstring>
#include <string>

#include "vorn/block.h"
#include "vorn/completer.h"
#include "vorn/expop.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/p-lang.h"
#include "vorn/symtab.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

using namespace expr;

/* The parse in progress; parses do not nest within this parser.  */
static struct parser_state *pstate = nullptr;

union PASCAL_YYSTYPE;
static int pascal_yylex (union PASCAL_YYSTYPE *lvalp);
static void pascal_yyerror (const char *msg);

static int parse_number (struct parser_state *, const char *, int, int,
			 union PASCAL_YYSTYPE *);

/* The static type of the sub-expression built last, where known.  */
static struct type *current_type;

/* Set after a "." has been reduced, until the member name is read.  */
static int search_field;

/* The left operand of a pending "/" was integral.  */
static int leftdiv_is_integer;

/* The types saved while an index or an argument list is read.  */
static std::vector<struct type *> saved_types;

static void
push_current_type ()
{
  saved_types.push_back (current_type);
  current_type = nullptr;
}

static void
pop_current_type ()
{
  if (saved_types.empty ())
    return;
  current_type = saved_types.back ();
  saved_types.pop_back ();
}

static const struct builtin_type *
parse_type ()
{
  return builtin_type (pstate->vornarch ());
}

/* The target type of the type T, or null when T is not known.  */
static struct type *
target_of (struct type *t)
{
  return t != nullptr ? t->target_type () : nullptr;
}

#define YYFPRINTF parser_fprintf

/* Errors leave the parser by an exception, past its own cleanup: its
   stacks grow on the machine stack, so that nothing of theirs is left
   behind.  */
#define YYSTACK_USE_ALLOCA 1
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%define api.prefix {pascal_yy}
%define api.pure full
%define parse.trace

%union
  {
    struct
      {
	LONGEST val;
	struct type *type;
      } typed_val_int;
    struct
      {
	vorn_byte val[16];
	struct type *type;
      } typed_val_float;
    struct symbol *sym;
    struct type *tval;
    struct stoken sval;
    struct
      {
	struct stoken stoken;
	struct symbol *sym;
	/* Where SYM was found: a variable of a frame is read in it.  */
	const struct block *block;
	int is_a_field_of_this;
      } ssym;
    struct
      {
	struct stoken stoken;
	struct type *type;
      } tsym;
    int voidval;
    const struct block *bval;
    int ival;
  }

%type <voidval> exp exp1 type_exp start normal_start variable qualified_name
%type <tval> type typebase ptype
%type <bval> block

%token <typed_val_int> INT
%token <typed_val_float> FLOAT

/* Both NAME and TYPENAME tokens carry their symbol; the grammar tells
   which it needs.  */
%token <sval> STRING
%token <sval> FIELDNAME
%token <voidval> COMPLETE
%token <ssym> NAME
%token <tsym> TYPENAME
%type <sval> name
%type <ssym> name_not_typename

%token <ssym> NAME_OR_INT BLOCKNAME

%token STRUCT CLASS SIZEOF COLONCOLON
%token THIS
%token ERROR

%token <sval> DOLLAR_VARIABLE

%token <ival> TRUEKEYWORD FALSEKEYWORD

%left ','
%left ABOVE_COMMA
%right ASSIGN
%left NOT
%left OR
%left XOR
%left ANDAND
%left '=' NOTEQUAL
%left '<' '>' LEQ GEQ
%left LSH RSH DIV MOD
%left '@'
%left '+' '-'
%left '*' '/'
%right UNARY INCREMENT DECREMENT
%right ARROW '.' '[' '('
%left '^'
%left COLONCOLON

%%

start	:	{ current_type = nullptr;
		  search_field = 0;
		  leftdiv_is_integer = 0;
		}
		normal_start {}
	;

normal_start	:
		exp1
	|	type_exp
	;

type_exp:	type
		{
		  pstate->push_new<type_operation> ($1);
		  current_type = $1; }
	;

/* A sequence: the value of the last.  */
exp1	:	exp
	|	exp1 ',' exp
		{ pstate->wrap2<comma_operation> (); }
	;

exp	:	exp '^'   %prec UNARY
		{
		  pstate->wrap<unop_ind_operation> ();
		  current_type = target_of (current_type);
		}
	;

exp	:	'@' exp    %prec UNARY
		{
		  pstate->wrap<unop_addr_operation> ();
		  if (current_type != nullptr)
		    current_type = TYPE_POINTER_TYPE (current_type);
		}
	;

exp	:	'-' exp    %prec UNARY
		{ pstate->wrap<unary_neg_operation> (); }
	;

exp	:	NOT exp    %prec UNARY
		{ pstate->wrap<unary_logical_not_operation> (); }
	;

exp	:	INCREMENT '(' exp ')'   %prec UNARY
		{ pstate->wrap<preinc_operation> (); }
	;

exp	:	DECREMENT  '(' exp ')'   %prec UNARY
		{ pstate->wrap<predec_operation> (); }
	;

field_exp	:	exp '.'	%prec UNARY
			{ search_field = 1; }
		;

exp	:	field_exp FIELDNAME
		{
		  pstate->push_new<structop_operation>
		    (pstate->pop (), copy_name ($2));
		  search_field = 0;
		  if (current_type != nullptr)
		    {
		      while (current_type->code () == TYPE_CODE_PTR)
			current_type = current_type->target_type ();
		      current_type = lookup_struct_elt_type
			(current_type, copy_name ($2).c_str (), 0);
		    }
		}
	;

exp	:	field_exp name
		{
		  pstate->push_new<structop_operation>
		    (pstate->pop (), copy_name ($2));
		  search_field = 0;
		  if (current_type != nullptr)
		    {
		      while (current_type->code () == TYPE_CODE_PTR)
			current_type = current_type->target_type ();
		      current_type = lookup_struct_elt_type
			(current_type, copy_name ($2).c_str (), 0);
		    }
		}
	;

exp	:	field_exp name COMPLETE
		{
		  structop_base_operation *op
		    = new structop_ptr_operation (pstate->pop (),
						  copy_name ($2));
		  pstate->mark_struct_expression (op);
		  pstate->push (operation_up (op));
		}
	;

exp	:	field_exp COMPLETE
		{
		  structop_base_operation *op
		    = new structop_ptr_operation (pstate->pop (), "");
		  pstate->mark_struct_expression (op);
		  pstate->push (operation_up (op));
		}
	;

exp	:	exp '['
			/* A Pascal string's characters are its member of
			   characters.  */
			{
			  const char *arrayname;
			  /* Compilers name their string records through a
			     typedef.  */
			  struct type *string_type
			    = (current_type != nullptr
			       ? check_typedef (current_type) : nullptr);
			  int arrayfieldindex
			    = pascal_is_string_type (string_type, nullptr,
						     nullptr, nullptr,
						     nullptr, &arrayname);
			  if (arrayfieldindex)
			    {
			      current_type
				= (string_type->field (arrayfieldindex - 1)
				   .type ());
			      pstate->push_new<structop_operation>
				(pstate->pop (), arrayname);
			    }
			  push_current_type ();
			}
		exp1 ']'
			{
			  pop_current_type ();
			  pstate->wrap2<subscript_operation> ();
			  current_type = target_of (current_type);
			}
	;

exp	:	exp '('
			/* The function's type is saved while its arguments
			   are read.  */
			{
			  push_current_type ();
			  pstate->start_arglist ();
			}
		arglist ')'	%prec ARROW
			{
			  std::vector<operation_up> args
			    = pstate->pop_vector (pstate->end_arglist ());
			  pstate->push_new<funcall_operation>
			    (pstate->pop (), std::move (args));
			  pop_current_type ();
			  current_type = target_of (current_type);
			}
	;

arglist	:	%empty
	|	exp
			{ pstate->arglist_len = 1; }
	|	arglist ',' exp   %prec ABOVE_COMMA
			{ pstate->arglist_len++; }
	;

exp	:	type '(' exp ')' %prec UNARY
		{
		  if (current_type != nullptr
		      && current_type->code () == TYPE_CODE_PTR
		      && current_type->target_type () != nullptr
		      && current_type->target_type ()->code ()
			 == TYPE_CODE_STRUCT
		      && $1->code () == TYPE_CODE_STRUCT)
		    /* A record pointer converts by its record.  */
		    pstate->wrap<unop_ind_operation> ();
		  pstate->push_new<unop_cast_operation> (pstate->pop (), $1);
		  current_type = $1;
		}
	;

exp	:	'(' exp1 ')'
		{ }
	;

exp	:	exp '*' exp
		{ pstate->wrap2<mul_operation> (); }
	;

exp	:	exp '/'
		{
		  if (current_type != nullptr && is_integral_type (current_type))
		    leftdiv_is_integer = 1;
		}
		exp
		{
		  if (leftdiv_is_integer && current_type != nullptr
		      && is_integral_type (current_type))
		    {
		      /* Dividing integers with "/" gives a real.  */
		      pstate->push_new<unop_cast_operation>
			(pstate->pop (), parse_type ()->builtin_long_double);
		      current_type = parse_type ()->builtin_long_double;
		      leftdiv_is_integer = 0;
		    }
		  pstate->wrap2<div_operation> ();
		}
	;

exp	:	exp DIV exp
		{ pstate->wrap2<intdiv_operation> (); }
	;

exp	:	exp MOD exp
		{ pstate->wrap2<rem_operation> (); }
	;

exp	:	exp '+' exp
		{ pstate->wrap2<add_operation> (); }
	;

exp	:	exp '-' exp
		{ pstate->wrap2<sub_operation> (); }
	;

exp	:	exp LSH exp
		{ pstate->wrap2<lsh_operation> (); }
	;

exp	:	exp RSH exp
		{ pstate->wrap2<rsh_operation> (); }
	;

exp	:	exp '=' exp
		{
		  pstate->wrap2<equal_operation> ();
		  current_type = parse_type ()->builtin_bool;
		}
	;

exp	:	exp NOTEQUAL exp
		{
		  pstate->wrap2<notequal_operation> ();
		  current_type = parse_type ()->builtin_bool;
		}
	;

exp	:	exp LEQ exp
		{
		  pstate->wrap2<leq_operation> ();
		  current_type = parse_type ()->builtin_bool;
		}
	;

exp	:	exp GEQ exp
		{
		  pstate->wrap2<geq_operation> ();
		  current_type = parse_type ()->builtin_bool;
		}
	;

exp	:	exp '<' exp
		{
		  pstate->wrap2<less_operation> ();
		  current_type = parse_type ()->builtin_bool;
		}
	;

exp	:	exp '>' exp
		{
		  pstate->wrap2<gtr_operation> ();
		  current_type = parse_type ()->builtin_bool;
		}
	;

/* "and", "xor" and "or" work bit by bit, as on Pascal's integers.  */
exp	:	exp ANDAND exp
		{ pstate->wrap2<bitwise_and_operation> (); }
	;

exp	:	exp XOR exp
		{ pstate->wrap2<bitwise_xor_operation> (); }
	;

exp	:	exp OR exp
		{ pstate->wrap2<bitwise_ior_operation> (); }
	;

exp	:	exp ASSIGN exp
		{ pstate->wrap2<assign_operation> (); }
	;

exp	:	TRUEKEYWORD
		{
		  pstate->push_new<bool_operation> ($1);
		  current_type = parse_type ()->builtin_bool;
		}
	;

exp	:	FALSEKEYWORD
		{
		  pstate->push_new<bool_operation> ($1);
		  current_type = parse_type ()->builtin_bool;
		}
	;

exp	:	INT
		{
		  pstate->push_new<long_const_operation>
		    ($1.type, $1.val);
		  current_type = $1.type;
		}
	;

exp	:	NAME_OR_INT
		{
		  PASCAL_YYSTYPE val;
		  parse_number (pstate, $1.stoken.ptr, $1.stoken.length, 0,
				&val);
		  pstate->push_new<long_const_operation>
		    (val.typed_val_int.type, val.typed_val_int.val);
		  current_type = val.typed_val_int.type;
		}
	;


exp	:	FLOAT
		{
		  float_data data;
		  std::copy (std::begin ($1.val), std::end ($1.val),
			     std::begin (data));
		  pstate->push_new<float_const_operation> ($1.type, data);
		}
	;

exp	:	variable
	;

exp	:	DOLLAR_VARIABLE
		{
		  pstate->push_dollar ($1);

		  /* The type of a convenience variable is that of its
		     value now.  */
		  std::string tmp ($1.ptr + 1, $1.length - 1);
		  struct internalvar *intvar
		    = lookup_only_internalvar (tmp.c_str ());
		  if (intvar != nullptr)
		    {
		      scoped_value_mark mark;
		      struct value *val
			= value_of_internalvar (pstate->vornarch (), intvar);
		      current_type = value_type (val);
		    }
		}
	;

exp	:	SIZEOF '(' type ')'	%prec UNARY
		{
		  current_type = parse_type ()->builtin_int;
		  struct type *type = check_typedef ($3);
		  pstate->push_new<long_const_operation>
		    (parse_type ()->builtin_int, (LONGEST) type->length ());
		}
	;

exp	:	SIZEOF  '(' exp ')'      %prec UNARY
		{
		  pstate->wrap<unop_sizeof_operation> ();
		  current_type = parse_type ()->builtin_int;
		}
	;

exp	:	STRING
		{
		  /* The bytes of the string and a terminating zero.  */
		  std::vector<operation_up> args;
		  const char *sp = $1.ptr;
		  int count = $1.length;

		  for (int i = 0; i < count; i++)
		    args.push_back (make_operation<long_const_operation>
				    (parse_type ()->builtin_char,
				     (LONGEST) (unsigned char) sp[i]));
		  args.push_back (make_operation<long_const_operation>
				  (parse_type ()->builtin_char, 0));
		  pstate->push_new<array_operation> (0, count,
						     std::move (args));
		}
	;

/* Object Pascal's "self" inside a method.  */
exp	:	THIS
		{
		  struct value *this_val;
		  struct type *this_type;
		  pstate->push_new<op_this_operation> ();
		  /* Which type "self" has is known only from its value.  */
		  this_val = value_of_this_silent (pstate->language ());
		  if (this_val != nullptr)
		    this_type = value_type (this_val);
		  else
		    this_type = nullptr;
		  if (this_type != nullptr)
		    {
		      if (this_type->code () == TYPE_CODE_PTR)
			{
			  this_type = this_type->target_type ();
			  pstate->wrap<unop_ind_operation> ();
			}
		    }

		  current_type = this_type;
		}
	;

block	:	BLOCKNAME
		{
		  if ($1.sym != nullptr && $1.sym->aclass () == LOC_BLOCK)
		    $$ = $1.sym->value_block ();
		  else
		    {
		      std::string copy = copy_name ($1.stoken);
		      struct symtab *tem = lookup_symtab (copy.c_str ());
		      if (tem != nullptr)
			$$ = (tem->compunit ()->blockvector ()
			      ->static_block ());
		      else
			error (_("No file or function \"%s\"."),
			       copy.c_str ());
		    }
		}
	;

block	:	block COLONCOLON name
		{
		  std::string copy = copy_name ($3);
		  struct symbol *tem
		    = lookup_symbol (copy.c_str (), $1, VAR_DOMAIN,
				     nullptr).symbol;

		  if (tem == nullptr || tem->aclass () != LOC_BLOCK)
		    error (_("No function \"%s\" in specified context."),
			   copy.c_str ());
		  $$ = tem->value_block ();
		}
	;

variable:	block COLONCOLON name
		{
		  std::string copy = copy_name ($3);
		  struct block_symbol sym
		    = lookup_symbol (copy.c_str (), $1, VAR_DOMAIN, nullptr);
		  if (sym.symbol == nullptr)
		    error (_("No symbol \"%s\" in specified context."),
			   copy.c_str ());

		  pstate->push_new<var_value_operation> (sym);
		}
	;

qualified_name:	typebase COLONCOLON name
		{
		  struct type *type = $1;
		  /* Compilers name their records through typedefs.  */
		  struct type *resolved = check_typedef (type);

		  if (resolved->code () != TYPE_CODE_STRUCT
		      && resolved->code () != TYPE_CODE_UNION)
		    error (_("`%s' is not defined as an aggregate type."),
			   type->name ());

		  pstate->push_new<scope_operation> (resolved,
						     copy_name ($3));
		}
	;

variable:	qualified_name
	|	COLONCOLON name
		{
		  std::string name = copy_name ($2);

		  struct block_symbol sym
		    = lookup_symbol (name.c_str (), nullptr, VAR_DOMAIN,
				     nullptr);
		  pstate->push_symbol (name.c_str (), sym);
		}
	;

variable:	name_not_typename
		{
		  struct block_symbol sym;
		  sym.symbol = $1.sym;
		  sym.block = $1.block;

		  if (sym.symbol != nullptr)
		    {
		      if (symbol_read_needs_frame (sym.symbol))
			pstate->block_tracker->update (sym);

		      pstate->push_new<var_value_operation> (sym);
		      current_type = sym.symbol->type ();
		    }
		  else if ($1.is_a_field_of_this)
		    {
		      struct value *this_val;
		      struct type *this_type;
		      /* A member of "this": this->name.  */
		      pstate->block_tracker->update (sym);
		      operation_up thisop
			= make_operation<op_this_operation> ();
		      pstate->push_new<structop_operation>
			(std::move (thisop), copy_name ($1.stoken));
		      /* The member's type is known from the value of
			 "this" only.  */
		      this_val = value_of_this_silent (pstate->language ());
		      if (this_val != nullptr)
			this_type = value_type (this_val);
		      else
			this_type = nullptr;
		      if (this_type != nullptr)
			current_type = lookup_struct_elt_type
			  (this_type, copy_name ($1.stoken).c_str (), 0);
		      else
			current_type = nullptr;
		    }
		  else
		    {
		      std::string arg = copy_name ($1.stoken);

		      bound_minimal_symbol msymbol
			= lookup_bound_minimal_symbol (arg.c_str ());
		      if (msymbol.minsym != nullptr)
			pstate->push_new<var_msym_value_operation> (msymbol);
		      else if (!have_full_symbols ()
			       && !have_partial_symbols ())
			error (_("No symbol table is loaded.  "
				 "Use the \"file\" command."));
		      else
			error (_("No symbol \"%s\" in current context."),
			       arg.c_str ());
		    }
		}
	;


ptype	:	typebase
	;

type	:	ptype
	;

typebase
	:	'^' typebase
		{ $$ = lookup_pointer_type ($2); }
	|	TYPENAME
		{ $$ = $1.type; }
	|	STRUCT name
		{
		  $$ = lookup_struct (copy_name ($2).c_str (),
				      pstate->expression_context_block);
		}
	|	CLASS name
		{
		  $$ = lookup_struct (copy_name ($2).c_str (),
				      pstate->expression_context_block);
		}
	;

name	:	NAME { $$ = $1.stoken; }
	|	BLOCKNAME { $$ = $1.stoken; }
	|	TYPENAME { $$ = $1.stoken; }
	|	NAME_OR_INT  { $$ = $1.stoken; }
	;

name_not_typename :	NAME
	|	BLOCKNAME
	;

%%

/* The number of LEN characters at P: INT with its value and the first
   type it fits, FLOAT, or ERROR.  */

static int
parse_number (struct parser_state *par_state, const char *p, int len,
	      int parsed_float, union PASCAL_YYSTYPE *putithere)
{
  struct vornarch *arch = par_state->vornarch ();

  if (parsed_float)
    {
      /* A suffix picks the type: "f" float, "l" long double.  */
      struct type *type = parse_type ()->builtin_double;
      if (len >= 1 && tolower ((unsigned char) p[len - 1]) == 'f')
	{
	  type = parse_type ()->builtin_float;
	  len--;
	}
      else if (len >= 1 && tolower ((unsigned char) p[len - 1]) == 'l')
	{
	  type = parse_type ()->builtin_long_double;
	  len--;
	}
      putithere->typed_val_float.type = type;
      if (!parse_float (p, len, type, putithere->typed_val_float.val))
	return ERROR;
      return FLOAT;
    }

  ULONGEST n = 0;
  int base = input_radix;
  int long_p = 0;
  int unsigned_p = 0;
  bool found_suffix = false;

  if (p[0] == '0' && len > 1)
    switch (p[1])
      {
      case 'x':
      case 'X':
	if (len >= 3)
	  {
	    p += 2;
	    base = 16;
	    len -= 2;
	  }
	break;

      case 't':
      case 'T':
      case 'd':
      case 'D':
	if (len >= 3)
	  {
	    p += 2;
	    base = 10;
	    len -= 2;
	  }
	break;

      default:
	base = 8;
	break;
      }

  while (len-- > 0)
    {
      int c = tolower ((unsigned char) *p++);
      ULONGEST prevn = n;
      int i;

      if (c != 'l' && c != 'u')
	n *= base;
      if (c >= '0' && c <= '9')
	{
	  if (found_suffix)
	    return ERROR;
	  i = c - '0';
	  n += i;
	}
      else if (base > 10 && c >= 'a' && c <= 'f')
	{
	  if (found_suffix)
	    return ERROR;
	  i = c - 'a' + 10;
	  n += i;
	}
      else if (c == 'l')
	{
	  ++long_p;
	  found_suffix = true;
	  continue;
	}
      else if (c == 'u')
	{
	  unsigned_p = 1;
	  found_suffix = true;
	  continue;
	}
      else
	return ERROR;

      if (i >= base)
	return ERROR;

      /* A digit that does not make the number grow overflowed it.  */
      if (prevn != 0 && n <= prevn)
	error (_("Numeric constant too large."));
    }

  int int_bits = vornarch_int_bit (arch);
  int long_bits = vornarch_long_bit (arch);
  int long_long_bits = vornarch_long_long_bit (arch);
  bool have_signed = !unsigned_p;
  bool have_int = long_p == 0;
  bool have_long = long_p <= 1;
  struct type *type;

  if (have_int && have_signed && fits_in_type (1, n, int_bits, true))
    type = parse_type ()->builtin_int;
  else if (have_int && fits_in_type (1, n, int_bits, false))
    type = parse_type ()->builtin_unsigned_int;
  else if (have_long && have_signed && fits_in_type (1, n, long_bits, true))
    type = parse_type ()->builtin_long;
  else if (have_long && fits_in_type (1, n, long_bits, false))
    type = parse_type ()->builtin_unsigned_long;
  else if (have_signed && fits_in_type (1, n, long_long_bits, true))
    type = parse_type ()->builtin_long_long;
  else if (fits_in_type (1, n, long_long_bits, false))
    type = parse_type ()->builtin_unsigned_long_long;
  else
    error (_("Numeric constant too large."));

  putithere->typed_val_int.val = n;
  putithere->typed_val_int.type = type;
  return INT;
}

struct token
{
  const char *oper;
  int token;
};

static const struct token tokentab3[] =
  {
    {"shr", RSH},
    {"shl", LSH},
    {"and", ANDAND},
    {"div", DIV},
    {"not", NOT},
    {"mod", MOD},
    {"inc", INCREMENT},
    {"dec", DECREMENT},
    {"xor", XOR}
  };

static const struct token tokentab2[] =
  {
    {"or", OR},
    {"<>", NOTEQUAL},
    {"<=", LEQ},
    {">=", GEQ},
    {":=", ASSIGN},
    {"::", COLONCOLON} };

/* A new upper-case copy of the first LENGTH characters of TOKSTART; the
   caller frees it.  */

static char *
uptok (const char *tokstart, int namelen)
{
  char *uptokstart = (char *) xmalloc (namelen + 1);
  for (int i = 0; i < namelen; i++)
    {
      char c = tokstart[i];
      if (c >= 'a' && c <= 'z')
	uptokstart[i] = c - ('a' - 'A');
      else
	uptokstart[i] = c;
    }
  uptokstart[namelen] = '\0';
  return uptokstart;
}

/* Open "(" not yet closed.  */
static int paren_depth;

/* The bytes of the last string literal, and the text of the last member
   name: each stays valid until the next token of its kind.  Apart, a
   string read as look-ahead cannot overwrite a name not yet reduced.  */
static std::string tempbuf;
static std::string namebuf;

static bool
name_char_p (int c)
{
  return (c == '_' || c == '$' || (c >= '0' && c <= '9')
	  || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

/* The token of the name of NAMELEN characters at TOKSTART (UPTOKSTART
   its upper-case copy), with the input already past it.  */

static int
classify_name (union PASCAL_YYSTYPE *lvalp, const char *tokstart,
	       int namelen, const char *uptokstart)
{
  switch (namelen)
    {
    case 6:
      if (strcmp (uptokstart, "OBJECT") == 0)
	return CLASS;
      if (strcmp (uptokstart, "RECORD") == 0)
	return STRUCT;
      if (strcmp (uptokstart, "SIZEOF") == 0)
	return SIZEOF;
      break;
    case 5:
      if (strcmp (uptokstart, "CLASS") == 0)
	return CLASS;
      if (strcmp (uptokstart, "FALSE") == 0)
	{
	  lvalp->ival = 0;
	  return FALSEKEYWORD;
	}
      break;
    case 4:
      if (strcmp (uptokstart, "TRUE") == 0)
	{
	  lvalp->ival = 1;
	  return TRUEKEYWORD;
	}
      if (strcmp (uptokstart, "SELF") == 0)
	{
	  /* "self" is the object only inside a method.  */
	  if (lookup_symbol ("this", pstate->expression_context_block,
			     VAR_DOMAIN, nullptr).symbol != nullptr)
	    return THIS;
	}
      break;
    default:
      break;
    }

  struct stoken tok = { tokstart, namelen };

  if (*tokstart == '$')
    {
      lvalp->sval = tok;
      return DOLLAR_VARIABLE;
    }

  /* The name as typed, in upper case, then capitalised: compilers
     record names in any of these.  */
  std::string form (tokstart, namelen);
  struct symbol *sym = nullptr;
  const struct block *sym_block = nullptr;
  struct field_of_this_result is_a_field_of_this;
  bool is_a_field = false;
  is_a_field_of_this.type = nullptr;

  for (int attempt = 0; attempt < 3; attempt++)
    {
      if (attempt == 1)
	for (char &c : form)
	  c = toupper ((unsigned char) c);
      else if (attempt == 2)
	for (size_t i = 0; i < form.size (); i++)
	  form[i] = (i == 0 ? toupper ((unsigned char) form[i])
		     : tolower ((unsigned char) form[i]));

      if (search_field && current_type != nullptr)
	{
	  is_a_field = (lookup_struct_elt_type (current_type, form.c_str (),
						1) != nullptr);
	  if (is_a_field)
	    break;
	}
      else
	{
	  struct block_symbol found
	    = lookup_symbol (form.c_str (), pstate->expression_context_block,
			     VAR_DOMAIN, &is_a_field_of_this);
	  sym = found.symbol;
	  sym_block = found.block;
	  if (sym != nullptr || is_a_field_of_this.type != nullptr)
	    break;
	}
    }

  if (is_a_field || is_a_field_of_this.type != nullptr)
    {
      namebuf = form;
      if (is_a_field)
	{
	  lvalp->sval.ptr = namebuf.c_str ();
	  lvalp->sval.length = namebuf.size ();
	  return FIELDNAME;
	}
      lvalp->ssym.stoken.ptr = namebuf.c_str ();
      lvalp->ssym.stoken.length = namebuf.size ();
      lvalp->ssym.sym = nullptr;
      lvalp->ssym.block = nullptr;
      lvalp->ssym.is_a_field_of_this = 1;
      return NAME;
    }

  /* A source file is named as written: the case variants above are for
     the compilers' symbol names.  */
  if ((sym != nullptr && sym->aclass () == LOC_BLOCK)
      || lookup_symtab (std::string (tokstart, namelen).c_str ()) != nullptr
      || lookup_symtab (form.c_str ()) != nullptr)
    {
      lvalp->ssym.stoken = tok;
      lvalp->ssym.sym = sym;
      lvalp->ssym.block = sym_block;
      lvalp->ssym.is_a_field_of_this = 0;
      return BLOCKNAME;
    }

  if (sym != nullptr && sym->aclass () == LOC_TYPEDEF)
    {
      /* Nested types: "outer::inner", looked up as a whole.  */
      struct symbol *best_sym = sym;
      std::string first (tokstart, namelen);
      const char *p = pstate->lexptr;

      for (;;)
	{
	  while (*p == ' ' || *p == '\t' || *p == '\n')
	    ++p;
	  if (p[0] != ':' || p[1] != ':')
	    break;
	  p += 2;
	  while (*p == ' ' || *p == '\t' || *p == '\n')
	    ++p;
	  const char *start = p;
	  while (name_char_p (*p))
	    ++p;
	  if (p == start)
	    break;
	  std::string qualified = first + "::" + std::string (start,
							       p - start);
	  struct symbol *cur_sym
	    = lookup_symbol (qualified.c_str (),
			     pstate->expression_context_block, VAR_DOMAIN,
			     nullptr).symbol;
	  if (cur_sym == nullptr || cur_sym->aclass () != LOC_TYPEDEF)
	    break;
	  best_sym = cur_sym;
	  pstate->lexptr = p;
	}

      lvalp->tsym.stoken = tok;
      lvalp->tsym.type = best_sym->type ();
      return TYPENAME;
    }

  lvalp->tsym.stoken = tok;
  lvalp->tsym.type
    = language_lookup_primitive_type (pstate->language (),
				      pstate->vornarch (),
				      std::string (tokstart, namelen).c_str ());
  if (lvalp->tsym.type != nullptr)
    return TYPENAME;

  /* A name the radix reads as a number, when nothing else has it.  */
  int radix_letters = (int) input_radix - 10;
  if (sym == nullptr
      && ((tokstart[0] >= 'a' && tokstart[0] < 'a' + radix_letters)
	  || (tokstart[0] >= 'A' && tokstart[0] < 'A' + radix_letters)))
    {
      union PASCAL_YYSTYPE newlval;
      if (parse_number (pstate, tokstart, namelen, 0, &newlval) == INT)
	{
	  lvalp->ssym.stoken = tok;
	  lvalp->ssym.sym = nullptr;
	  lvalp->ssym.block = nullptr;
	  lvalp->ssym.is_a_field_of_this = 0;
	  return NAME_OR_INT;
	}
    }

  lvalp->ssym.stoken = tok;
  lvalp->ssym.sym = sym;
  lvalp->ssym.block = sym_block;
  lvalp->ssym.is_a_field_of_this = 0;
  return NAME;
}

/* The token of the number that starts the input.  */

static int
lex_number (union PASCAL_YYSTYPE *lvalp)
{
  const char *tokstart = pstate->lexptr;
  const char *p = tokstart;
  int got_dot = 0, got_e = 0;
  int hex = input_radix > 10;

  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
      p += 2;
      hex = 1;
    }
  else if (p[0] == '0' && (p[1] == 't' || p[1] == 'T'
			   || p[1] == 'd' || p[1] == 'D'))
    {
      p += 2;
      hex = 0;
    }

  for (;; ++p)
    {
      /* An exponent ends the part a point may be in.  */
      if (!hex && !got_e && (*p == 'e' || *p == 'E'))
	got_dot = got_e = 1;
      else if (!got_dot && *p == '.')
	got_dot = 1;
      else if (got_e && (p[-1] == 'e' || p[-1] == 'E')
	       && (*p == '-' || *p == '+'))
	;
      else if ((*p < '0' || *p > '9')
	       && ((*p < 'a' || *p > 'z') && (*p < 'A' || *p > 'Z')))
	break;
    }

  int toktype = parse_number (pstate, tokstart, p - tokstart,
			      got_dot | got_e, lvalp);
  if (toktype == ERROR)
    {
      std::string err_copy (tokstart, p - tokstart);
      error (_("Invalid number \"%s\"."), err_copy.c_str ());
    }
  pstate->lexptr = p;
  return toktype;
}

/* The string literal that starts the input, decoded into TEMPBUF.  */

static int
lex_string (union PASCAL_YYSTYPE *lvalp)
{
  const char *p = pstate->lexptr + 1;

  tempbuf.clear ();
  for (;;)
    {
      int c = *p;
      if (c == '\0')
	error (_("Unterminated string in expression."));
      if (c == '"')
	break;
      if (c == '\\')
	{
	  p++;
	  c = parse_escape (pstate->vornarch (), &p);
	  /* An escaped newline continues the string.  */
	  if (c != -2)
	    tempbuf.push_back ((char) c);
	  continue;
	}
      tempbuf.push_back ((char) c);
      p++;
    }
  pstate->lexptr = p + 1;
  lvalp->sval.ptr = tempbuf.c_str ();
  lvalp->sval.length = tempbuf.size ();
  return STRING;
}

static int
pascal_yylex (union PASCAL_YYSTYPE *lvalp)
{
  int c;
  int namelen;
  const char *tokstart;
  int explen;

 retry:

  pstate->prev_lexptr = pstate->lexptr;

  tokstart = pstate->lexptr;
  explen = strlen (pstate->lexptr);

  /* Three-letter operators, as words only.  */
  if (explen > 2)
    for (const auto &token : tokentab3)
      if (strncasecmp (tokstart, token.oper, 3) == 0
	  && (!name_char_p (tokstart[3]) || tokstart[3] == '$'))
	{
	  pstate->lexptr += 3;
	  return token.token;
	}

  if (explen > 1)
    for (const auto &token : tokentab2)
      if (strncasecmp (tokstart, token.oper, 2) == 0
	  && (!isalpha ((unsigned char) token.oper[0])
	      || !name_char_p (tokstart[2]) || tokstart[2] == '$'))
	{
	  pstate->lexptr += 2;
	  return token.token;
	}

  switch (c = *tokstart)
    {
    case 0:
      if (search_field && pstate->parse_completion)
	return COMPLETE;
      return 0;

    case ' ':
    case '\t':
    case '\n':
      pstate->lexptr++;
      goto retry;

    case '\'':
      {
	/* A character literal, or a name in quotes.  */
	pstate->lexptr++;
	/* A lone apostrophe at the end is left to the quoted-name check,
	   which refuses it.  */
	c = *pstate->lexptr;
	if (c != '\0')
	  {
	    pstate->lexptr++;
	    if (c == '\\')
	      c = parse_escape (pstate->vornarch (), &pstate->lexptr);
	    else if (c == '\'')
	      error (_("Empty character constant."));

	    if (*pstate->lexptr == '\'')
	      {
		pstate->lexptr++;
		lvalp->typed_val_int.val = c;
		lvalp->typed_val_int.type = parse_type ()->builtin_char;
		return INT;
	      }
	  }

	const char *quoted_end = skip_quoted (tokstart);
	namelen = quoted_end - tokstart;
	if (namelen <= 2)
	  {
	    pstate->lexptr = tokstart + 1;
	    error (_("Invalid character constant."));
	  }
	pstate->lexptr = quoted_end;
	if (quoted_end[-1] != '\'')
	  error (_("Unmatched single quote."));
	namelen -= 2;
	tokstart++;
	char *up = uptok (tokstart, namelen);
	vorn::unique_xmalloc_ptr<char> up_holder (up);
	return classify_name (lvalp, tokstart, namelen, up);
      }

    case '(':
      paren_depth++;
      pstate->lexptr++;
      return c;

    case ')':
      if (paren_depth == 0)
	return 0;
      paren_depth--;
      pstate->lexptr++;
      return c;

    case ',':
      if (pstate->comma_terminates && paren_depth == 0)
	return 0;
      pstate->lexptr++;
      return c;

    case '.':
      if (pstate->lexptr[1] < '0' || pstate->lexptr[1] > '9')
	{
	  pstate->lexptr++;
	  return c;
	}
      return lex_number (lvalp);

    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      return lex_number (lvalp);

    case '+':
    case '-':
    case '*':
    case '/':
    case '|':
    case '&':
    case '^':
    case '~':
    case '!':
    case '@':
    case '<':
    case '>':
    case '[':
    case ']':
    case '?':
    case ':':
    case '=':
    case '{':
    case '}':
      pstate->lexptr++;
      return c;

    case '"':
      return lex_string (lvalp);
    }

  if (!(c == '_' || c == '$' || (c >= 'a' && c <= 'z')
	|| (c >= 'A' && c <= 'Z')))
    error (_("Invalid character '%c' in expression."), c);

  namelen = 0;
  for (c = tokstart[namelen]; name_char_p (c) || c == '<';)
    {
      if (c == '<')
	{
	  /* A template argument list continues the name only when its
	     ">" follows somewhere.  */
	  int depth = 0;
	  int i = namelen;
	  for (; tokstart[i] != '\0'; i++)
	    {
	      if (tokstart[i] == '<')
		depth++;
	      else if (tokstart[i] == '>' && --depth == 0)
		break;
	    }
	  if (tokstart[i] == '\0')
	    break;
	  namelen = i;
	}
      c = tokstart[++namelen];
    }

  char *uptokstart = uptok (tokstart, namelen);
  vorn::unique_xmalloc_ptr<char> up_holder (uptokstart);

  /* "if" ends the expression: a breakpoint condition follows.  */
  if (namelen == 2 && uptokstart[0] == 'I' && uptokstart[1] == 'F')
    return 0;

  pstate->lexptr += namelen;
  return classify_name (lvalp, tokstart, namelen, uptokstart);
}

int
pascal_language::parser (struct parser_state *par_state) const
{
  vorn_assert (par_state != nullptr);
  scoped_restore pstate_restore = make_scoped_restore (&pstate, par_state);
  scoped_restore restore_yydebug = make_scoped_restore (&pascal_yydebug,
							parser_debug);
  paren_depth = 0;

  int result = pascal_yyparse ();
  if (result == 0)
    pstate->set_operation (pstate->pop ());
  return result;
}

static void
pascal_yyerror (const char *msg)
{
  if (pstate->prev_lexptr)
    pstate->lexptr = pstate->prev_lexptr;

  error (_("A %s in expression, near `%s'."), msg, pstate->lexptr);
}
