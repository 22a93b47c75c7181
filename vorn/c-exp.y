/* The expression grammar and lexer of C, C++, Objective-C, OpenCL C,
   assembly and the minimal language.  Every reduction pops the operations
   of its operands from the parser state and pushes the one it builds;
   declarators are collected on the type stack.  */

%code requires {
#include "vorn/defs.h"

#include <optional>
#include <string>
#include <vector>

#include "vorn/c-exp.h"
#include "vorn/parse.h"
#include "vorn/symtab.h"
#include "vorn/type-stack.h"

struct objc_class_str
{
  struct stoken stoken;
  struct type *type;
  int theclass;
};

struct symtoken
{
  struct stoken stoken;
  struct block_symbol sym;
  int is_a_field_of_this;
};

struct ttype
{
  struct stoken stoken;
  struct type *type;
};

struct typed_val_int
{
  LONGEST val;
  struct type *type;
};

struct typed_val_float
{
  vorn_byte val[16];
  struct type *type;
};
}

%code {
#include <safe-ctype.h>

#include "vorn/block.h"
#include "vorn/charset.h"
#include "vorn/cp-support.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/macroexp.h"
#include "vorn/macroscope.h"
#include "vorn/minsyms.h"
#include "vorn/objc-lang.h"
#include "vorn/objfiles.h"
#include "vorn/opencl-lang.h"
#include "vorn/progspace.h"
#include "vorn/target-float.h"
#include "vorn/type-stack.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"

using namespace expr;

/* The parser state of the parse in progress.  */
static struct parser_state *pstate = nullptr;

/* Replace the two top operations by a C_OP over them, or by an OPENCL_OP
   when the expression is OpenCL's, whose operators work element-wise on
   vectors.  */
template<typename C_OP, typename OPENCL_OP>
static void
wrap2_c_or_opencl ()
{
  if (pstate->language ()->la_language == language_opencl)
    pstate->wrap2<OPENCL_OP> ();
  else
    pstate->wrap2<C_OP> ();
}

/* Replace the two top operations by the logical operator OP over them:
   element-wise on OpenCL vectors.  */
template<typename C_OP>
static void
wrap2_logical (enum exp_opcode op)
{
  if (pstate->language ()->la_language == language_opencl)
    {
      expr::operation_up rhs = pstate->pop ();
      expr::operation_up lhs = pstate->pop ();
      pstate->push_new<expr::opencl_logical_binop_operation>
	(op, std::move (lhs), std::move (rhs));
    }
  else
    pstate->wrap2<C_OP> ();
}

/* What one parse makes and frees when it ends.  */
struct c_parse_state
{
  /* Parameter lists made during the parse.  */
  std::vector<std::unique_ptr<std::vector<struct type *>>> type_lists;

  /* Type stacks made by create during the parse.  */
  std::vector<std::unique_ptr<struct type_stack>> type_stacks;

  /* Operator names made by operator_stoken.  */
  std::vector<vorn::unique_xmalloc_ptr<char>> strings;

  /* Where scanning resumes after a macro expansion, or null.  */
  const char *macro_original_text = nullptr;

  /* Macro expansions and joined names, made on first use: most
     expressions need neither.  */
  std::optional<auto_obstack> expansion_storage;

  struct obstack *expansion_obstack ()
  {
    if (!expansion_storage.has_value ())
      expansion_storage.emplace ();
    return &*expansion_storage;
  }

  /* The type stack the type rules push on.  */
  struct type_stack type_stack;

  /* The pieces of adjacent string literals.  A failed parse leaves the
     parser's own stacks by an exception, so what their values point to
     is owned here.  */
  std::vector<std::unique_ptr<std::vector<struct typed_stoken>>> string_pieces;

  std::vector<struct typed_stoken> *new_string_pieces ()
  {
    string_pieces.emplace_back (new std::vector<struct typed_stoken>);
    return string_pieces.back ().get ();
  }

  /* The pieces whose first element is at FIRST.  */
  std::vector<struct typed_stoken> *string_pieces_of
    (const struct typed_stoken *first)
  {
    for (auto &pieces : string_pieces)
      if (pieces->data () == first)
	return pieces.get ();
    internal_error (_("string pieces not found"));
  }

  /* A copy of the literal LIT, whose text the lexer reuses.  */
  struct typed_stoken copy_literal (const struct typed_stoken &lit)
  {
    struct typed_stoken copy = lit;
    copy.ptr = (const char *) obstack_copy0 (expansion_obstack (), lit.ptr,
					     lit.length);
    return copy;
  }

  std::vector<struct type *> *new_type_list ()
  {
    type_lists.emplace_back (new std::vector<struct type *>);
    return type_lists.back ().get ();
  }

  struct type_stack *new_type_stack (struct type_stack &&from)
  {
    type_stacks.emplace_back (from.create ());
    return type_stacks.back ().get ();
  }
};

static struct c_parse_state *cpstate;

/* The macro scope expressions are expanded in.  */
static struct macro_scope *expression_macro_scope;

static const struct builtin_type *parse_type (struct parser_state *ps);
static int c_yylex (union C_YYSTYPE *lvalp);
static void c_yyerror (const char *msg);

static int parse_number (struct parser_state *par_state, const char *p,
			 int len, int parsed_float, union C_YYSTYPE *putithere);
static struct stoken operator_stoken (const char *op);
static struct stoken typename_stoken (const char *type);
static void check_parameter_typelist (std::vector<struct type *> *list);

/* The type stack of the parse.  */
#define TYPE_STACK (cpstate->type_stack)

/* Whether names can be looked up inside TYPE (resolved): a structure,
   union, namespace or enum class.  */
static bool
scope_type_p (struct type *type)
{
  return (type->code () == TYPE_CODE_STRUCT
	  || type->code () == TYPE_CODE_UNION
	  || type->code () == TYPE_CODE_NAMESPACE
	  || (type->code () == TYPE_CODE_ENUM && type->is_declared_class ()));
}

/* The printed name of TYPE, or "<unnamed type>".  */
static const char *
type_name_or_unnamed (struct type *type)
{
  return type->name () != nullptr ? type->name () : "<unnamed type>";
}

static void print_typed_val_int (FILE *file, const struct typed_val_int &v);
static void print_tsval (FILE *file, const struct typed_stoken &v);
static void print_ssym (FILE *file, const struct symtoken &v);

/* The identifier character classes: a letter or any byte of 128 or more
   (a multibyte character).  */
#define c_ident_is_alpha(c) (ISALPHA (c) || ((c) & 0x80) != 0)
#define c_ident_is_alnum(c) (ISALNUM (c) || ((c) & 0x80) != 0)

/* The language of the expression being parsed.  */
#define par_language() (pstate->language ())

#define YYFPRINTF parser_fprintf

/* Errors leave the parser by an exception, past its own cleanup: its
   stacks grow on the machine stack, so that nothing of theirs is left
   behind.  */
#define YYSTACK_USE_ALLOCA 1
}

%define api.prefix {c_yy}
%define api.pure full
%define parse.trace

%printer { print_typed_val_int (yyo, $$); } <typed_val_int>
%printer { print_tsval (yyo, $$); } <tsval>
%printer { parser_fprintf (yyo, "sval<%s>", copy_name ($$).c_str ()); } <sval>
%printer { print_ssym (yyo, $$); } <ssym>
%printer { parser_fprintf (yyo, "tsym<type=%s, name=%s>",
			   ($$.type != nullptr && $$.type->name () != nullptr
			    ? $$.type->name () : "<unnamed type>"),
			   copy_name ($$.stoken).c_str ()); } <tsym>
%printer { parser_fprintf (yyo, "bval<%s>", host_address_to_string ($$)); } <bval>

%union
  {
    LONGEST lval;
    struct typed_val_int typed_val_int;
    struct typed_val_float typed_val_float;
    struct type *tval;
    struct stoken sval;
    struct typed_stoken tsval;
    struct ttype tsym;
    struct symtoken ssym;
    int voidval;
    const struct block *bval;
    enum exp_opcode opcode;

    struct stoken_vector svec;
    std::vector<struct type *> *tvec;

    struct type_stack *type_stack;

    struct objc_class_str theclass;
  }

%type <voidval> exp exp1 type_exp start variable qualified_name lcurly
%type <lval> rcurly
%type <tval> type typebase scalar_type ptype conversion_type_id
%type <lval> array_mod
%type <tvec> nonempty_typelist func_mod parameter_typelist
%type <bval> block

%type <type_stack> ptr_operator_ts abs_decl direct_abs_decl

%token <typed_val_int> INT COMPLEX_INT
%token <typed_val_float> FLOAT COMPLEX_FLOAT

%token <tsval> STRING
%token <sval> NSSTRING
%token <sval> SELECTOR
%token <tsval> CHAR
%token <ssym> NAME
%token <ssym> UNKNOWN_CPP_NAME
%token <voidval> COMPLETE
%token <tsym> TYPENAME
%token <theclass> CLASSNAME
%token OBJC_LBRAC
%type <sval> name field_name
%type <svec> string_exp
%type <ssym> name_not_typename
%type <tsym> type_name

%token <ssym> NAME_OR_INT

%token OPERATOR
%token STRUCT CLASS UNION ENUM SIZEOF ALIGNOF UNSIGNED COLONCOLON
%token TEMPLATE
%token ERROR
%token NEW DELETE
%type <sval> oper
%token REINTERPRET_CAST DYNAMIC_CAST STATIC_CAST CONST_CAST
%token ENTRY
%token <opcode> TYPEOF
%token <opcode> DECLTYPE
%token <opcode> TYPEID

%token SIGNED_KEYWORD LONG SHORT INT_KEYWORD CONST_KEYWORD VOLATILE_KEYWORD
%token DOUBLE_KEYWORD RESTRICT ATOMIC FLOAT_KEYWORD COMPLEX

%token <sval> DOLLAR_VARIABLE

%token <opcode> ASSIGN_MODIFY

%token TRUEKEYWORD
%token FALSEKEYWORD

%left ','
%left ABOVE_COMMA
%right '=' ASSIGN_MODIFY
%right '?'
%left OROR
%left ANDAND
%left '|'
%left '^'
%left '&'
%left EQUAL NOTEQUAL
%left '<' '>' LEQ GEQ
%left LSH RSH
%left '@'
%left '+' '-'
%left '*' '/' '%'
%right UNARY INCREMENT DECREMENT
%right ARROW ARROW_STAR '.' DOT_STAR '[' OBJC_LBRAC '('
%token <ssym> BLOCKNAME
%token <bval> FILENAME

%token DOTDOTDOT

%%

start	:	exp1
	|	type_exp
	;

type_exp:	type
			{
			  pstate->push_new<type_operation> ($1);
			}
	|	TYPEOF '(' exp ')'
			{
			  pstate->wrap<typeof_operation> ();
			}
	|	TYPEOF '(' type ')'
			{
			  pstate->push_new<type_operation> ($3);
			}
	|	DECLTYPE '(' exp ')'
			{
			  pstate->wrap<decltype_operation> ();
			}
	;

/* Expressions, including the comma operator.  */
exp1	:	exp
	|	exp1 ',' exp
			{ pstate->wrap2<comma_operation> (); }
	;

/* Expressions, not including the comma operator.  */
exp	:	'*' exp    %prec UNARY
			{ pstate->wrap<unop_ind_operation> (); }
	;

exp	:	'&' exp    %prec UNARY
			{ pstate->wrap<unop_addr_operation> (); }
	;

exp	:	'-' exp    %prec UNARY
			{ pstate->wrap<unary_neg_operation> (); }
	;

exp	:	'+' exp    %prec UNARY
			{ pstate->wrap<unary_plus_operation> (); }
	;

exp	:	'!' exp    %prec UNARY
			{
			  if (pstate->language ()->la_language
			      == language_opencl)
			    pstate->wrap<opencl_not_operation> ();
			  else
			    pstate->wrap<unary_logical_not_operation> ();
			}
	;

exp	:	'~' exp    %prec UNARY
			{ pstate->wrap<unary_complement_operation> (); }
	;

exp	:	INCREMENT exp    %prec UNARY
			{ pstate->wrap<preinc_operation> (); }
	;

exp	:	DECREMENT exp    %prec UNARY
			{ pstate->wrap<predec_operation> (); }
	;

exp	:	exp INCREMENT    %prec UNARY
			{ pstate->wrap<postinc_operation> (); }
	;

exp	:	exp DECREMENT    %prec UNARY
			{ pstate->wrap<postdec_operation> (); }
	;

exp	:	TYPEID '(' exp ')' %prec UNARY
			{ pstate->wrap<typeid_operation> (); }
	;

exp	:	TYPEID '(' type_exp ')' %prec UNARY
			{ pstate->wrap<typeid_operation> (); }
	;

exp	:	SIZEOF exp       %prec UNARY
			{ pstate->wrap<unop_sizeof_operation> (); }
	;

exp	:	ALIGNOF '(' type_exp ')'	%prec UNARY
			{ pstate->wrap<unop_alignof_operation> (); }
	;

exp	:	exp ARROW field_name
			{
			  pstate->push_new<structop_ptr_operation>
			    (pstate->pop (), copy_name ($3));
			}
	;

exp	:	exp ARROW field_name COMPLETE
			{
			  structop_base_operation *op
			    = new structop_ptr_operation (pstate->pop (),
							  copy_name ($3));
			  pstate->mark_struct_expression (op);
			  pstate->push (operation_up (op));
			}
	;

exp	:	exp ARROW COMPLETE
			{
			  structop_base_operation *op
			    = new structop_ptr_operation (pstate->pop (), "");
			  pstate->mark_struct_expression (op);
			  pstate->push (operation_up (op));
			}
	;

exp	:	exp ARROW '~' name
			{
			  pstate->push_new<structop_ptr_operation>
			    (pstate->pop (), "~" + copy_name ($4));
			}
	;

exp	:	exp ARROW '~' name COMPLETE
			{
			  structop_base_operation *op
			    = new structop_ptr_operation (pstate->pop (),
							  "~" + copy_name ($4));
			  pstate->mark_struct_expression (op);
			  pstate->push (operation_up (op));
			}
	;

exp	:	exp ARROW qualified_name
			{
			  /* A qualified member through a pointer is a
			     member pointer applied to it.  */
			  pstate->wrap<unop_addr_operation> ();
			  pstate->wrap2<structop_mptr_operation> ();
			}
	;

exp	:	exp ARROW_STAR exp
			{ pstate->wrap2<structop_mptr_operation> (); }
	;

exp	:	exp '.' field_name
			{
			  if (pstate->language ()->la_language
			      == language_opencl)
			    pstate->push_new<opencl_structop_operation>
			      (pstate->pop (), copy_name ($3));
			  else
			    pstate->push_new<structop_operation>
			      (pstate->pop (), copy_name ($3));
			}
	;

exp	:	exp '.' field_name COMPLETE
			{
			  structop_base_operation *op
			    = new structop_operation (pstate->pop (),
						      copy_name ($3));
			  pstate->mark_struct_expression (op);
			  pstate->push (operation_up (op));
			}
	;

exp	:	exp '.' COMPLETE
			{
			  structop_base_operation *op
			    = new structop_operation (pstate->pop (), "");
			  pstate->mark_struct_expression (op);
			  pstate->push (operation_up (op));
			}
	;

exp	:	exp '.' '~' name
			{
			  pstate->push_new<structop_operation>
			    (pstate->pop (), "~" + copy_name ($4));
			}
	;

exp	:	exp '.' '~' name COMPLETE
			{
			  structop_base_operation *op
			    = new structop_operation (pstate->pop (),
						      "~" + copy_name ($4));
			  pstate->mark_struct_expression (op);
			  pstate->push (operation_up (op));
			}
	;

exp	:	exp '.' qualified_name
			{
			  /* A qualified member of an object is a member
			     pointer applied to it.  */
			  pstate->wrap<unop_addr_operation> ();
			  pstate->wrap2<structop_member_operation> ();
			}
	;

exp	:	exp DOT_STAR exp
			{ pstate->wrap2<structop_member_operation> (); }
	;

exp	:	exp '[' exp1 ']'
			{ pstate->wrap2<subscript_operation> (); }
	;

exp	:	exp OBJC_LBRAC exp1 ']'
			{ pstate->wrap2<subscript_operation> (); }
	;

/* Objective-C messages: "[" receiver selector-parts "]".  */

exp	: 	OBJC_LBRAC TYPENAME
			{
			  CORE_ADDR theclass;

			  std::string copy = copy_name ($2.stoken);
			  theclass = lookup_objc_class (pstate->vornarch (),
							copy.c_str ());
			  if (theclass == 0)
			    error (_("%s is not an ObjC Class"),
				   copy.c_str ());
			  pstate->push_new<long_const_operation>
			    (parse_type (pstate)->builtin_int,
			     (LONGEST) theclass);
			  start_msglist();
			}
		msglist ']'
			{ end_msglist (pstate); }
	;

exp	:	OBJC_LBRAC CLASSNAME
			{
			  pstate->push_new<long_const_operation>
			    (parse_type (pstate)->builtin_int,
			     (LONGEST) $2.theclass);
			  start_msglist();
			}
		msglist ']'
			{ end_msglist (pstate); }
	;

exp	:	OBJC_LBRAC exp
			{ start_msglist(); }
		msglist ']'
			{ end_msglist (pstate); }
	;

msglist :	name
			{ add_msglist(&$1, 0); }
	|	msgarglist
	;

msgarglist :	msgarg
	|	msgarglist msgarg
	;

msgarg	:	name ':' exp
			{ add_msglist(&$1, 1); }
	|	':' exp
			{ add_msglist(0, 1);   }
	|	',' exp
			{ add_msglist(0, 0);   }
	;

exp	:	exp '('
			{ pstate->start_arglist (); }
		arglist ')'	%prec ARROW
			{
			  std::vector<operation_up> args
			    = pstate->pop_vector (pstate->end_arglist ());
			  pstate->push_new<funcall_operation>
			    (pstate->pop (), std::move (args));
			}
	;

/* A call without arguments; "f ()::var" below also starts this way.  */
exp	:	exp '(' ')' %prec ARROW
			{
			  pstate->push_new<funcall_operation>
			    (pstate->pop (), std::vector<operation_up> ());
			}
	;


exp	:	UNKNOWN_CPP_NAME '('
			{ pstate->start_arglist (); }
		arglist ')'	%prec ARROW
			{
			  std::vector<operation_up> args
			    = pstate->pop_vector (pstate->end_arglist ());
			  pstate->push_new<adl_func_operation>
			    (copy_name ($1.stoken),
			     pstate->expression_context_block,
			     std::move (args));
			}
	;

lcurly	:	'{'
			{ pstate->start_arglist (); }
	;

arglist	:	%empty
	;

arglist	:	exp
			{ pstate->arglist_len = 1; }
	;

arglist	:	arglist ',' exp   %prec ABOVE_COMMA
			{ pstate->arglist_len++; }
	;

function_method:       exp '(' parameter_typelist ')' const_or_volatile
			{
			  std::vector<struct type *> *type_list = $3;
			  type_instance_flags flags
			    = (TYPE_STACK
			       .follow_type_instance_flags ());
			  pstate->push_new<type_instance_operation>
			    (flags, std::move (*type_list),
			     pstate->pop ());
			}
	;

function_method_void:	    exp '(' ')' const_or_volatile
		       {
			  type_instance_flags flags
			    = (TYPE_STACK
			       .follow_type_instance_flags ());
			  pstate->push_new<type_instance_operation>
			    (flags, std::vector<type *> (), pstate->pop ());
		       }
       ;

exp     :       function_method
			{ }
	;

/* "f ()" alone is a call; before "::" it names the function, so that a
   static variable of it can be reached.  */
function_method_void_or_typelist: function_method
	|               function_method_void
	;

exp     :       function_method_void_or_typelist COLONCOLON name
			{
			  pstate->push_new<func_static_var_operation>
			    (pstate->pop (), copy_name ($3));
			}
	;

rcurly	:	'}'
			{ $$ = pstate->end_arglist () - 1; }
	;
exp	:	lcurly arglist rcurly	%prec ARROW
			{
			  std::vector<operation_up> args
			    = pstate->pop_vector ($3 + 1);
			  pstate->push_new<array_operation> (0, $3,
							     std::move (args));
			}
	;

exp	:	lcurly type_exp rcurly exp  %prec UNARY
			{ pstate->wrap2<unop_memval_type_operation> (); }
	;

exp	:	'(' type_exp ')' exp  %prec UNARY
			{ pstate->wrap2<unop_cast_type_operation> (); }
	;

exp	:	'(' exp1 ')'
			{ }
	;

/* Binary operators in order of decreasing precedence.  */

exp	:	exp '@' exp
			{ pstate->wrap2<repeat_operation> (); }
	;

exp	:	exp '*' exp
			{ pstate->wrap2<mul_operation> (); }
	;

exp	:	exp '/' exp
			{ pstate->wrap2<div_operation> (); }
	;

exp	:	exp '%' exp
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

exp	:	exp EQUAL exp
			{
			  wrap2_c_or_opencl<equal_operation,
					    opencl_equal_operation> ();
			}
	;

exp	:	exp NOTEQUAL exp
			{
			  wrap2_c_or_opencl<notequal_operation,
					    opencl_notequal_operation> ();
			}
	;

exp	:	exp LEQ exp
			{
			  wrap2_c_or_opencl<leq_operation,
					    opencl_leq_operation> ();
			}
	;

exp	:	exp GEQ exp
			{
			  wrap2_c_or_opencl<geq_operation,
					    opencl_geq_operation> ();
			}
	;

exp	:	exp '<' exp
			{
			  wrap2_c_or_opencl<less_operation,
					    opencl_less_operation> ();
			}
	;

exp	:	exp '>' exp
			{
			  wrap2_c_or_opencl<gtr_operation,
					    opencl_gtr_operation> ();
			}
	;

exp	:	exp '&' exp
			{ pstate->wrap2<bitwise_and_operation> (); }
	;

exp	:	exp '^' exp
			{ pstate->wrap2<bitwise_xor_operation> (); }
	;

exp	:	exp '|' exp
			{ pstate->wrap2<bitwise_ior_operation> (); }
	;

exp	:	exp ANDAND exp
			{ wrap2_logical<logical_and_operation> (BINOP_LOGICAL_AND); }
	;

exp	:	exp OROR exp
			{ wrap2_logical<logical_or_operation> (BINOP_LOGICAL_OR); }
	;

exp	:	exp '?' exp ':' exp	%prec '?'
			{
			  operation_up last = pstate->pop ();
			  operation_up mid = pstate->pop ();
			  operation_up first = pstate->pop ();
			  if (pstate->language ()->la_language
			      == language_opencl)
			    pstate->push_new<opencl_ternop_cond_operation>
			      (std::move (first), std::move (mid),
			       std::move (last));
			  else
			    pstate->push_new<ternop_cond_operation>
			      (std::move (first), std::move (mid),
			       std::move (last));
			}
	;

exp	:	exp '=' exp
			{
			  wrap2_c_or_opencl<assign_operation,
					    opencl_assign_operation> ();
			}
	;

exp	:	exp ASSIGN_MODIFY exp
			{
			  operation_up rhs = pstate->pop ();
			  operation_up lhs = pstate->pop ();
			  pstate->push_new<assign_modify_operation>
			    ($2, std::move (lhs), std::move (rhs));
			}
	;

exp	:	INT
			{
			  pstate->push_new<long_const_operation>
			    ($1.type, $1.val);
			}
	;

exp	:	COMPLEX_INT
			{
			  operation_up real
			    = (make_operation<long_const_operation>
			       ($1.type->target_type (), 0));
			  operation_up imag
			    = (make_operation<long_const_operation>
			       ($1.type->target_type (), $1.val));
			  pstate->push_new<complex_operation>
			    (std::move (real), std::move (imag), $1.type);
			}
	;

exp	:	CHAR
			{
			  struct stoken_vector vec;
			  vec.len = 1;
			  vec.tokens = &$1;
			  pstate->push_c_string ($1.type, &vec);
			}
	;

exp	:	NAME_OR_INT
			{ C_YYSTYPE val;
			  parse_number (pstate, $1.stoken.ptr,
					$1.stoken.length, 0, &val);
			  pstate->push_new<long_const_operation>
			    (val.typed_val_int.type,
			     val.typed_val_int.val);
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

exp	:	COMPLEX_FLOAT
			{
			  struct type *underlying = $1.type->target_type ();

			  float_data val;
			  target_float_from_host_double (val.data (),
							 underlying, 0);
			  operation_up real
			    = (make_operation<float_const_operation>
			       (underlying, val));

			  std::copy (std::begin ($1.val), std::end ($1.val),
				     std::begin (val));
			  operation_up imag
			    = (make_operation<float_const_operation>
			       (underlying, val));

			  pstate->push_new<complex_operation>
			    (std::move (real), std::move (imag),
			     $1.type);
			}
	;

exp	:	variable
	;

exp	:	DOLLAR_VARIABLE
			{
			  pstate->push_dollar ($1);
			}
	;

exp	:	SELECTOR '(' name ')'
			{
			  pstate->push_new<objc_selector_operation>
			    (copy_name ($3));
			}
	;

exp	:	SIZEOF '(' type ')'	%prec UNARY
			{ struct type *type = $3;
			  struct type *int_type
			    = lookup_signed_typename (pstate->language (),
						      "int");
			  type = check_typedef (type);

			  /* The size of a reference type is the size of
			     what it refers to.  */
			  if (type->code () == TYPE_CODE_REF
			      || type->code () == TYPE_CODE_RVALUE_REF)
			    type = check_typedef (type->target_type ());

			  pstate->push_new<long_const_operation>
			    (int_type, type->length ());
			}
	;

exp	:	REINTERPRET_CAST '<' type_exp '>' '(' exp ')' %prec UNARY
			{ pstate->wrap2<reinterpret_cast_operation> (); }
	;

exp	:	STATIC_CAST '<' type_exp '>' '(' exp ')' %prec UNARY
			{ pstate->wrap2<unop_cast_type_operation> (); }
	;

exp	:	DYNAMIC_CAST '<' type_exp '>' '(' exp ')' %prec UNARY
			{ pstate->wrap2<dynamic_cast_operation> (); }
	;

exp	:	CONST_CAST '<' type_exp '>' '(' exp ')' %prec UNARY
			{ pstate->wrap2<unop_cast_type_operation> (); }
	;

exp	:	name '#' exp	%prec UNARY
			{
			  pstate->push_new<aspace_operation>
			    (pstate->pop (), copy_name ($1));
			}
	;

string_exp:
		STRING
			{
			  std::vector<struct typed_stoken> *pieces
			    = cpstate->new_string_pieces ();
			  pieces->push_back (cpstate->copy_literal ($1));
			  $$.len = pieces->size ();
			  $$.tokens = pieces->data ();
			}

	|	string_exp STRING
			{
			  std::vector<struct typed_stoken> *pieces
			    = cpstate->string_pieces_of ($1.tokens);
			  pieces->push_back (cpstate->copy_literal ($2));
			  $$.len = pieces->size ();
			  $$.tokens = pieces->data ();
			}
		;

exp	:	string_exp
			{
			  int i;
			  c_string_type_values type = C_STRING;

			  for (i = 0; i < $1.len; ++i)
			    {
			      switch ($1.tokens[i].type)
				{
				case C_STRING:
				  break;
				case C_WIDE_STRING:
				case C_STRING_16:
				case C_STRING_32:
				  if (type != C_STRING
				      && type != $1.tokens[i].type)
				    error (_("Undefined string concatenation."));
				  type = (enum c_string_type_values) $1.tokens[i].type;
				  break;
				default:
				  internal_error ("unrecognized type in string concatenation");
				}
			    }

			  pstate->push_c_string (type, &$1);
			}
	;

/* An Objective-C string: @"...".  */
exp     :	NSSTRING
			{
			  pstate->push_new<objc_nsstring_operation>
			    (copy_name ($1));
			}
	;

exp     :       TRUEKEYWORD
			{ pstate->push_new<long_const_operation>
			    (parse_type (pstate)->builtin_bool, 1);
			}
	;

exp     :       FALSEKEYWORD
			{ pstate->push_new<long_const_operation>
			    (parse_type (pstate)->builtin_bool, 0);
			}
	;

block	:	BLOCKNAME
			{
			  if ($1.sym.symbol)
			    $$ = $1.sym.symbol->value_block ();
			  else
			    error (_("No file or function \"%s\"."),
				   copy_name ($1.stoken).c_str ());
			}
	|	FILENAME
			{
			  $$ = $1;
			}
	;

block	:	block COLONCOLON name
			{
			  std::string copy = copy_name ($3);
			  struct symbol *tem
			    = lookup_symbol (copy.c_str (), $1,
					     VAR_DOMAIN, NULL).symbol;

			  if (!tem || tem->aclass () != LOC_BLOCK)
			    error (_("No function \"%s\" in specified context."),
				   copy.c_str ());
			  $$ = tem->value_block (); }
	;

variable:	name_not_typename ENTRY
			{ struct symbol *sym = $1.sym.symbol;

			  if (sym == NULL || !sym->is_argument ()
			      || !symbol_read_needs_frame (sym))
			    error (_("@entry can be used only for function "
				     "parameters, not for \"%s\""),
				   copy_name ($1.stoken).c_str ());

			  pstate->push_new<var_entry_value_operation> (sym);
			}
	;

variable:	block COLONCOLON name
			{
			  std::string copy = copy_name ($3);
			  struct block_symbol sym
			    = lookup_symbol (copy.c_str (), $1,
					     VAR_DOMAIN, NULL);

			  if (sym.symbol == 0)
			    error (_("No symbol \"%s\" in specified context."),
				   copy.c_str ());
			  if (symbol_read_needs_frame (sym.symbol))
			    pstate->block_tracker->update (sym);

			  pstate->push_new<var_value_operation> (sym);
			}
	;

qualified_name:	TYPENAME COLONCOLON name
			{
			  struct type *type = $1.type;
			  type = check_typedef (type);
			  if (!scope_type_p (type))
			    error (_("`%s' is not defined as an aggregate type."),
				   type_name_or_unnamed ($1.type));

			  pstate->push_new<scope_operation> (type,
							     copy_name ($3));
			}
	|	TYPENAME COLONCOLON '~' name
			{
			  struct type *type = $1.type;

			  type = check_typedef (type);
			  if (!scope_type_p (type))
			    error (_("`%s' is not defined as an aggregate type."),
				   type_name_or_unnamed ($1.type));
			  std::string name = "~" + std::string ($4.ptr,
								$4.length);

			  destructor_name_p (name.c_str (), $1.type);
			  pstate->push_new<scope_operation> (type,
							     std::move (name));
			}
	|	TYPENAME COLONCOLON name COLONCOLON name
			{
			  std::string copy = copy_name ($3);
			  error (_("No type \"%s\" within class "
				   "or namespace \"%s\"."),
				 copy.c_str (), type_name_or_unnamed ($1.type));
			}
	;

variable:	qualified_name
	|	COLONCOLON name_not_typename
			{
			  std::string name = copy_name ($2.stoken);

			  struct block_symbol sym
			    = lookup_symbol (name.c_str (),
					     (const struct block *) NULL,
					     VAR_DOMAIN, NULL);
			  pstate->push_symbol (name.c_str (), sym);
			}
	;

variable:	name_not_typename
			{ struct block_symbol sym = $1.sym;

			  if (sym.symbol)
			    {
			      if (symbol_read_needs_frame (sym.symbol))
				pstate->block_tracker->update (sym);

			      /* A function that resolves an indirect
				 function of its own name stands for that
				 one.  */

			      bound_minimal_symbol resolver
				= find_gnu_ifunc (sym.symbol);
			      if (resolver.minsym != NULL)
				pstate->push_new<var_msym_value_operation>
				  (resolver);
			      else
				pstate->push_new<var_value_operation> (sym);
			    }
			  else if ($1.is_a_field_of_this)
			    {
			      /* A member of "this".  */
			      pstate->block_tracker->update (sym);
			      operation_up thisop
				= make_operation<op_this_operation> ();
			      pstate->push_new<structop_ptr_operation>
				(std::move (thisop), copy_name ($1.stoken));
			    }
			  else
			    {
			      std::string arg = copy_name ($1.stoken);

			      bound_minimal_symbol msymbol
				= lookup_bound_minimal_symbol (arg.c_str ());
			      if (msymbol.minsym == NULL)
				{
				  if (!have_full_symbols () && !have_partial_symbols ())
				    error (_("No symbol table is loaded.  Use the \"file\" command."));
				  else
				    error (_("No symbol \"%s\" in current context."),
					   arg.c_str ());
				}

			      /* A minimal symbol that aliases a function
				 with debug information stands for that
				 function, which has a prototype.  */
			      symbol *alias_target
				= ((msymbol.minsym->type () != mst_text_gnu_ifunc
				    && msymbol.minsym->type () != mst_data_gnu_ifunc)
				   ? find_function_alias_target (msymbol)
				   : NULL);
			      if (alias_target != NULL)
				{
				  block_symbol bsym { alias_target,
				    alias_target->value_block () };
				  pstate->push_new<var_value_operation> (bsym);
				}
			      else
				pstate->push_new<var_msym_value_operation>
				  (msymbol);
			    }
			}
	;

const_or_volatile: const_or_volatile_noopt
	|	%empty
	;

single_qualifier:
		CONST_KEYWORD
			{ TYPE_STACK.insert (tp_const); }
	| 	VOLATILE_KEYWORD
			{ TYPE_STACK.insert (tp_volatile); }
	| 	ATOMIC
			{ TYPE_STACK.insert (tp_atomic); }
	| 	RESTRICT
			{ TYPE_STACK.insert (tp_restrict); }
	|	'@' NAME
		{
		  TYPE_STACK.insert (pstate,
				     copy_name ($2.stoken).c_str ());
		}
	|	'@' UNKNOWN_CPP_NAME
		{
		  TYPE_STACK.insert (pstate,
				     copy_name ($2.stoken).c_str ());
		}
	;

qualifier_seq_noopt:
		single_qualifier
	| 	qualifier_seq_noopt single_qualifier
	;

qualifier_seq:
		qualifier_seq_noopt
	|	%empty
	;

ptr_operator:
		ptr_operator '*'
			{ TYPE_STACK.insert (tp_pointer); }
		qualifier_seq
	|	'*'
			{ TYPE_STACK.insert (tp_pointer); }
		qualifier_seq
	|	'&'
			{ TYPE_STACK.insert (tp_reference); }
	|	'&' ptr_operator
			{ TYPE_STACK.insert (tp_reference); }
	|       ANDAND
			{ TYPE_STACK.insert (tp_rvalue_reference); }
	|       ANDAND ptr_operator
			{ TYPE_STACK.insert (tp_rvalue_reference); }
	;

ptr_operator_ts: ptr_operator
			{
			  $$ = cpstate->new_type_stack (std::move (TYPE_STACK));
			}
	;

abs_decl:	ptr_operator_ts direct_abs_decl
			{ $$ = $2->append ($1); }
	|	ptr_operator_ts
	|	direct_abs_decl
	;

direct_abs_decl: '(' abs_decl ')'
			{ $$ = $2; }
	|	direct_abs_decl array_mod
			{
			  TYPE_STACK.push ($1);
			  TYPE_STACK.push ($2);
			  TYPE_STACK.push (tp_array);
			  $$ = cpstate->new_type_stack (std::move (TYPE_STACK));
			}
	|	array_mod
			{
			  TYPE_STACK.push ($1);
			  TYPE_STACK.push (tp_array);
			  $$ = cpstate->new_type_stack (std::move (TYPE_STACK));
			}

	| 	direct_abs_decl func_mod
			{
			  TYPE_STACK.push ($1);
			  TYPE_STACK.push ($2);
			  $$ = cpstate->new_type_stack (std::move (TYPE_STACK));
			}
	|	func_mod
			{
			  TYPE_STACK.push ($1);
			  $$ = cpstate->new_type_stack (std::move (TYPE_STACK));
			}
	;

array_mod:	'[' ']'
			{ $$ = -1; }
	|	OBJC_LBRAC ']'
			{ $$ = -1; }
	|	'[' INT ']'
			{ $$ = $2.val; }
	|	OBJC_LBRAC INT ']'
			{ $$ = $2.val; }
	;

func_mod:	'(' ')'
			{
			  $$ = cpstate->new_type_list ();
			}
	|	'(' parameter_typelist ')'
			{ $$ = $2; }
	;

type	:	ptype
	;

/* The types "_Complex" may qualify.  */

scalar_type:
		INT_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "int"); }
	|	LONG
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long"); }
	|	SHORT
			{ $$ = lookup_signed_typename (pstate->language (),
						       "short"); }
	|	LONG INT_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long"); }
	|	LONG SIGNED_KEYWORD INT_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long"); }
	|	LONG SIGNED_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long"); }
	|	SIGNED_KEYWORD LONG INT_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long"); }
	|	UNSIGNED LONG INT_KEYWORD
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "long"); }
	|	LONG UNSIGNED INT_KEYWORD
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "long"); }
	|	LONG UNSIGNED
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "long"); }
	|	LONG LONG
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long long"); }
	|	LONG LONG INT_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long long"); }
	|	LONG LONG SIGNED_KEYWORD INT_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long long"); }
	|	LONG LONG SIGNED_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long long"); }
	|	SIGNED_KEYWORD LONG LONG
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long long"); }
	|	SIGNED_KEYWORD LONG LONG INT_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "long long"); }
	|	UNSIGNED LONG LONG
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "long long"); }
	|	UNSIGNED LONG LONG INT_KEYWORD
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "long long"); }
	|	LONG LONG UNSIGNED
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "long long"); }
	|	LONG LONG UNSIGNED INT_KEYWORD
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "long long"); }
	|	SHORT INT_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "short"); }
	|	SHORT SIGNED_KEYWORD INT_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "short"); }
	|	SHORT SIGNED_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "short"); }
	|	UNSIGNED SHORT INT_KEYWORD
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "short"); }
	|	SHORT UNSIGNED
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "short"); }
	|	SHORT UNSIGNED INT_KEYWORD
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "short"); }
	|	DOUBLE_KEYWORD
			{ $$ = lookup_typename (pstate->language (),
						"double",
						NULL,
						0); }
	|	FLOAT_KEYWORD
			{ $$ = lookup_typename (pstate->language (),
						"float",
						NULL,
						0); }
	|	LONG DOUBLE_KEYWORD
			{ $$ = lookup_typename (pstate->language (),
						"long double",
						NULL,
						0); }
	|	UNSIGNED type_name
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 $2.type->name ()); }
	|	UNSIGNED
			{ $$ = lookup_unsigned_typename (pstate->language (),
							 "int"); }
	|	SIGNED_KEYWORD type_name
			{ $$ = lookup_signed_typename (pstate->language (),
						       $2.type->name ()); }
	|	SIGNED_KEYWORD
			{ $$ = lookup_signed_typename (pstate->language (),
						       "int"); }
	;

/* A type specifier with its qualifiers.  Names of types arrive as
   TYPENAME; the keywords that combine ("long double", "unsigned short")
   are assembled here.  */
typebase
	:	TYPENAME
			{ $$ = $1.type; }
	|	scalar_type
			{ $$ = $1; }
	|	COMPLEX scalar_type
			{
			  $$ = init_complex_type (nullptr, $2);
			}
	|	STRUCT name
			{ $$
			    = lookup_struct (copy_name ($2).c_str (),
					     pstate->expression_context_block);
			}
	|	STRUCT COMPLETE
			{
			  pstate->mark_completion_tag (TYPE_CODE_STRUCT,
						       "", 0);
			  $$ = NULL;
			}
	|	STRUCT name COMPLETE
			{
			  pstate->mark_completion_tag (TYPE_CODE_STRUCT,
						       $2.ptr, $2.length);
			  $$ = NULL;
			}
	|	CLASS name
			{ $$ = lookup_struct
			    (copy_name ($2).c_str (),
			     pstate->expression_context_block);
			}
	|	CLASS COMPLETE
			{
			  pstate->mark_completion_tag (TYPE_CODE_STRUCT,
						       "", 0);
			  $$ = NULL;
			}
	|	CLASS name COMPLETE
			{
			  pstate->mark_completion_tag (TYPE_CODE_STRUCT,
						       $2.ptr, $2.length);
			  $$ = NULL;
			}
	|	UNION name
			{ $$
			    = lookup_union (copy_name ($2).c_str (),
					    pstate->expression_context_block);
			}
	|	UNION COMPLETE
			{
			  pstate->mark_completion_tag (TYPE_CODE_UNION,
						       "", 0);
			  $$ = NULL;
			}
	|	UNION name COMPLETE
			{
			  pstate->mark_completion_tag (TYPE_CODE_UNION,
						       $2.ptr, $2.length);
			  $$ = NULL;
			}
	|	ENUM name
			{ $$ = lookup_enum (copy_name ($2).c_str (),
					    pstate->expression_context_block);
			}
	|	ENUM COMPLETE
			{
			  pstate->mark_completion_tag (TYPE_CODE_ENUM, "", 0);
			  $$ = NULL;
			}
	|	ENUM name COMPLETE
			{
			  pstate->mark_completion_tag (TYPE_CODE_ENUM, $2.ptr,
						       $2.length);
			  $$ = NULL;
			}
	|	TEMPLATE name '<' type '>'
			{ $$ = lookup_template_type
			    (copy_name($2).c_str (), $4,
			     pstate->expression_context_block);
			}
	|	qualifier_seq_noopt typebase
			{ $$ = TYPE_STACK.follow_types ($2); }
	|	typebase qualifier_seq_noopt
			{ $$ = TYPE_STACK.follow_types ($1); }
	;

type_name:	TYPENAME
	|	INT_KEYWORD
		{
		  $$.stoken.ptr = "int";
		  $$.stoken.length = 3;
		  $$.type = lookup_signed_typename (pstate->language (),
						    "int");
		}
	|	LONG
		{
		  $$.stoken.ptr = "long";
		  $$.stoken.length = 4;
		  $$.type = lookup_signed_typename (pstate->language (),
						    "long");
		}
	|	SHORT
		{
		  $$.stoken.ptr = "short";
		  $$.stoken.length = 5;
		  $$.type = lookup_signed_typename (pstate->language (),
						    "short");
		}
	;

parameter_typelist:
		nonempty_typelist
			{ check_parameter_typelist ($1); }
	|	nonempty_typelist ',' DOTDOTDOT
			{
			  $1->push_back (NULL);
			  check_parameter_typelist ($1);
			  $$ = $1;
			}
	;

nonempty_typelist
	:	type
		{
		  std::vector<struct type *> *typelist
		    = cpstate->new_type_list ();
		  typelist->push_back ($1);
		  $$ = typelist;
		}
	|	nonempty_typelist ',' type
		{
		  $1->push_back ($3);
		  $$ = $1;
		}
	;

ptype	:	typebase
	|	ptype abs_decl
		{
		  TYPE_STACK.push ($2);
		  $$ = TYPE_STACK.follow_types ($1);
		}
	;

conversion_type_id: typebase conversion_declarator
		{ $$ = TYPE_STACK.follow_types ($1); }
	;

conversion_declarator:  %empty
	| ptr_operator conversion_declarator
	;

const_and_volatile: 	CONST_KEYWORD VOLATILE_KEYWORD
	| 		VOLATILE_KEYWORD CONST_KEYWORD
	;

const_or_volatile_noopt:  	const_and_volatile
			{ TYPE_STACK.insert (tp_const);
			  TYPE_STACK.insert (tp_volatile);
			}
	| 		CONST_KEYWORD
			{ TYPE_STACK.insert (tp_const); }
	| 		VOLATILE_KEYWORD
			{ TYPE_STACK.insert (tp_volatile); }
	;

oper:	OPERATOR NEW
			{ $$ = operator_stoken (" new"); }
	|	OPERATOR DELETE
			{ $$ = operator_stoken (" delete"); }
	|	OPERATOR NEW '[' ']'
			{ $$ = operator_stoken (" new[]"); }
	|	OPERATOR DELETE '[' ']'
			{ $$ = operator_stoken (" delete[]"); }
	|	OPERATOR NEW OBJC_LBRAC ']'
			{ $$ = operator_stoken (" new[]"); }
	|	OPERATOR DELETE OBJC_LBRAC ']'
			{ $$ = operator_stoken (" delete[]"); }
	|	OPERATOR '+'
			{ $$ = operator_stoken ("+"); }
	|	OPERATOR '-'
			{ $$ = operator_stoken ("-"); }
	|	OPERATOR '*'
			{ $$ = operator_stoken ("*"); }
	|	OPERATOR '/'
			{ $$ = operator_stoken ("/"); }
	|	OPERATOR '%'
			{ $$ = operator_stoken ("%"); }
	|	OPERATOR '^'
			{ $$ = operator_stoken ("^"); }
	|	OPERATOR '&'
			{ $$ = operator_stoken ("&"); }
	|	OPERATOR '|'
			{ $$ = operator_stoken ("|"); }
	|	OPERATOR '~'
			{ $$ = operator_stoken ("~"); }
	|	OPERATOR '!'
			{ $$ = operator_stoken ("!"); }
	|	OPERATOR '='
			{ $$ = operator_stoken ("="); }
	|	OPERATOR '<'
			{ $$ = operator_stoken ("<"); }
	|	OPERATOR '>'
			{ $$ = operator_stoken (">"); }
	|	OPERATOR ASSIGN_MODIFY
			{ const char *op = " unknown";
			  switch ($2)
			    {
			    case BINOP_RSH:
			      op = ">>=";
			      break;
			    case BINOP_LSH:
			      op = "<<=";
			      break;
			    case BINOP_ADD:
			      op = "+=";
			      break;
			    case BINOP_SUB:
			      op = "-=";
			      break;
			    case BINOP_MUL:
			      op = "*=";
			      break;
			    case BINOP_DIV:
			      op = "/=";
			      break;
			    case BINOP_REM:
			      op = "%=";
			      break;
			    case BINOP_BITWISE_IOR:
			      op = "|=";
			      break;
			    case BINOP_BITWISE_AND:
			      op = "&=";
			      break;
			    case BINOP_BITWISE_XOR:
			      op = "^=";
			      break;
			    default:
			      break;
			    }

			  $$ = operator_stoken (op);
			}
	|	OPERATOR LSH
			{ $$ = operator_stoken ("<<"); }
	|	OPERATOR RSH
			{ $$ = operator_stoken (">>"); }
	|	OPERATOR EQUAL
			{ $$ = operator_stoken ("=="); }
	|	OPERATOR NOTEQUAL
			{ $$ = operator_stoken ("!="); }
	|	OPERATOR LEQ
			{ $$ = operator_stoken ("<="); }
	|	OPERATOR GEQ
			{ $$ = operator_stoken (">="); }
	|	OPERATOR ANDAND
			{ $$ = operator_stoken ("&&"); }
	|	OPERATOR OROR
			{ $$ = operator_stoken ("||"); }
	|	OPERATOR INCREMENT
			{ $$ = operator_stoken ("++"); }
	|	OPERATOR DECREMENT
			{ $$ = operator_stoken ("--"); }
	|	OPERATOR ','
			{ $$ = operator_stoken (","); }
	|	OPERATOR ARROW_STAR
			{ $$ = operator_stoken ("->*"); }
	|	OPERATOR ARROW
			{ $$ = operator_stoken ("->"); }
	|	OPERATOR '(' ')'
			{ $$ = operator_stoken ("()"); }
	|	OPERATOR '[' ']'
			{ $$ = operator_stoken ("[]"); }
	|	OPERATOR OBJC_LBRAC ']'
			{ $$ = operator_stoken ("[]"); }
	|	OPERATOR conversion_type_id
			{
			  string_file buf;
			  c_print_type ($2, NULL, &buf, -1, 0,
					pstate->language ()->la_language,
					&type_print_raw_options);
			  std::string name = buf.release ();

			  vorn::unique_xmalloc_ptr<char> canon
			    = cp_canonicalize_string (name.c_str ());
			  if (canon != nullptr)
			    name = canon.get ();
			  $$ = operator_stoken ((" " + name).c_str ());
			}
	;

/* Member names may be type keywords (a register union may have members
   "float" and "double").  */
field_name
	:	name
	|	DOUBLE_KEYWORD { $$ = typename_stoken ("double"); }
	|	FLOAT_KEYWORD { $$ = typename_stoken ("float"); }
	|	INT_KEYWORD { $$ = typename_stoken ("int"); }
	|	LONG { $$ = typename_stoken ("long"); }
	|	SHORT { $$ = typename_stoken ("short"); }
	|	SIGNED_KEYWORD { $$ = typename_stoken ("signed"); }
	|	UNSIGNED { $$ = typename_stoken ("unsigned"); }
	;

name	:	NAME { $$ = $1.stoken; }
	|	BLOCKNAME { $$ = $1.stoken; }
	|	TYPENAME { $$ = $1.stoken; }
	|	NAME_OR_INT  { $$ = $1.stoken; }
	|	UNKNOWN_CPP_NAME  { $$ = $1.stoken; }
	|	oper { $$ = $1; }
	;

name_not_typename :	NAME
	|	BLOCKNAME
	|	oper
			{
			  struct field_of_this_result is_a_field_of_this {};

			  $$.stoken = $1;
			  $$.sym
			    = lookup_symbol ($1.ptr,
					     pstate->expression_context_block,
					     VAR_DOMAIN,
					     &is_a_field_of_this);
			  $$.is_a_field_of_this
			    = is_a_field_of_this.type != NULL;
			}
	|	UNKNOWN_CPP_NAME
	;

%%

/* The built-in types of the expression's architecture.  */

static const struct builtin_type *
parse_type (struct parser_state *ps)
{
  return builtin_type (ps->vornarch ());
}

/* Validate a parameter list: "void" only alone.  */

static void
check_parameter_typelist (std::vector<struct type *> *params)
{
  for (size_t ix = 0; ix < params->size (); ++ix)
    {
      struct type *type = (*params)[ix];

      if (type != nullptr && check_typedef (type)->code () == TYPE_CODE_VOID)
	{
	  if (ix == 0)
	    {
	      if (params->size () == 1)
		break;
	      error (_("parameter types following 'void'"));
	    }
	  else
	    error (_("'void' invalid as parameter type"));
	}
    }
}

/* "operator" followed by OP, owned by the parse.  */

static struct stoken
operator_stoken (const char *op)
{
  struct stoken st = { nullptr, 0 };
  char *buf;

  st.length = strlen ("operator") + strlen (op);
  buf = (char *) xmalloc (st.length + 1);
  strcpy (buf, "operator");
  strcat (buf, op);
  st.ptr = buf;

  cpstate->strings.emplace_back (buf);
  return st;
}

/* A token for the keyword TYPE used as a member name.  */

static struct stoken
typename_stoken (const char *type)
{
  struct stoken result = { type, (int) strlen (type) };
  return result;
}

/* Numbers.  */

static int
parse_number (struct parser_state *par_state, const char *buf, int len,
	      int parsed_float, union C_YYSTYPE *putithere)
{
  ULONGEST n = 0;
  int base = input_radix;
  bool unsigned_p = false;
  int long_p = 0;
  bool imaginary_p = false;
  bool seen_suffix = false;

  /* A copy we can trim the suffixes off.  */
  std::string text (buf, len);
  char *p = &text[0];

  if (parsed_float)
    {
      if (len >= 1 && p[len - 1] == 'i')
	{
	  imaginary_p = true;
	  --len;
	}

      /* Decimal floats end in "df", "dd" or "dl".  */
      if (len >= 2 && p[len - 2] == 'd' && p[len - 1] == 'f')
	{
	  putithere->typed_val_float.type
	    = parse_type (par_state)->builtin_decfloat;
	  len -= 2;
	}
      else if (len >= 2 && p[len - 2] == 'd' && p[len - 1] == 'd')
	{
	  putithere->typed_val_float.type
	    = parse_type (par_state)->builtin_decdouble;
	  len -= 2;
	}
      else if (len >= 2 && p[len - 2] == 'd' && p[len - 1] == 'l')
	{
	  putithere->typed_val_float.type
	    = parse_type (par_state)->builtin_declong;
	  len -= 2;
	}
      else if (len >= 1 && TOLOWER (p[len - 1]) == 'f')
	{
	  putithere->typed_val_float.type
	    = parse_type (par_state)->builtin_float;
	  len -= 1;
	}
      else if (len >= 1 && TOLOWER (p[len - 1]) == 'l')
	{
	  putithere->typed_val_float.type
	    = parse_type (par_state)->builtin_long_double;
	  len -= 1;
	}
      else
	putithere->typed_val_float.type
	  = parse_type (par_state)->builtin_double;

      if (!parse_float (p, len, putithere->typed_val_float.type,
			putithere->typed_val_float.val))
	return ERROR;

      if (imaginary_p)
	putithere->typed_val_float.type
	  = init_complex_type (nullptr, putithere->typed_val_float.type);

      return imaginary_p ? COMPLEX_FLOAT : FLOAT;
    }

  /* A leading "0" changes the base: "0x" hexadecimal, "0b" binary,
     "0t" and "0d" decimal, anything else octal.  */
  if (p[0] == '0' && len > 1)
    {
      int prefix_base;
      switch (p[1])
	{
	case 'x': case 'X': prefix_base = 16; break;
	case 'b': case 'B': prefix_base = 2; break;
	case 't': case 'T': case 'd': case 'D': prefix_base = 10; break;
	default: prefix_base = 8; break;
	}
      base = prefix_base;
      if (prefix_base != 8 && len >= 3)
	{
	  p += 2;
	  len -= 2;
	}
    }

  for (; len > 0; --len, ++p)
    {
      int c = TOLOWER (*p);
      int digit;

      if (c == 'l' || c == 'u' || c == 'i')
	{
	  if (c == 'l')
	    ++long_p;
	  else if (c == 'u')
	    unsigned_p = true;
	  else
	    imaginary_p = true;
	  seen_suffix = true;
	  continue;
	}

      if (c >= '0' && c <= '9')
	digit = c - '0';
      else if (base > 10 && c >= 'a' && c <= 'f')
	digit = c - 'a' + 10;
      else
	return ERROR;
      if (digit >= base || seen_suffix)
	return ERROR;

      /* Checked exactly: a wrapped value would pass for a smaller
	 constant.  */
      ULONGEST next;
      if (__builtin_mul_overflow (n, (ULONGEST) base, &next)
	  || __builtin_add_overflow (next, (ULONGEST) digit, &next))
	error (_("Numeric constant too large."));
      n = next;
    }

  /* The first of int, unsigned int, long, unsigned long, long long and
     unsigned long long that holds the value, as the suffixes and the base
     allow.  */
  int int_bits = vornarch_int_bit (par_state->vornarch ());
  int long_bits = vornarch_long_bit (par_state->vornarch ());
  int long_long_bits = vornarch_long_long_bit (par_state->vornarch ());
  bool have_signed = !unsigned_p;
  bool have_unsigned = (unsigned_p || base != 10
			|| !fits_in_type (1, n, long_long_bits, true));
  bool have_int = long_p == 0;
  bool have_long = long_p <= 1;
  if (have_int && have_signed && fits_in_type (1, n, int_bits, true))
    putithere->typed_val_int.type = parse_type (par_state)->builtin_int;
  else if (have_int && have_unsigned && fits_in_type (1, n, int_bits, false))
    putithere->typed_val_int.type
      = parse_type (par_state)->builtin_unsigned_int;
  else if (have_long && have_signed && fits_in_type (1, n, long_bits, true))
    putithere->typed_val_int.type = parse_type (par_state)->builtin_long;
  else if (have_long && have_unsigned && fits_in_type (1, n, long_bits, false))
    putithere->typed_val_int.type
      = parse_type (par_state)->builtin_unsigned_long;
  else if (have_signed && fits_in_type (1, n, long_long_bits, true))
    putithere->typed_val_int.type
      = parse_type (par_state)->builtin_long_long;
  else if (have_unsigned && fits_in_type (1, n, long_long_bits, false))
    putithere->typed_val_int.type
      = parse_type (par_state)->builtin_unsigned_long_long;
  else
    error (_("Numeric constant too large."));
  putithere->typed_val_int.val = n;

  if (imaginary_p)
    putithere->typed_val_int.type
      = init_complex_type (nullptr, putithere->typed_val_int.type);

  return imaginary_p ? COMPLEX_INT : INT;
}

/* Literals.  */

/* The normalised text of the last character or string literal.  */
static auto_obstack tempbuf;

/* Scan the escape after the backslash at *PTR; append its normalised form
   to OUTPUT when given.  Numeric escapes and backslashes stay escaped:
   they are turned into target characters only when the literal is
   evaluated, after the conversion to the target character set.  Returns
   how many host characters the escape stands for.  */

int
c_parse_escape (const char **ptr, struct obstack *output)
{
  const char *p = *ptr;
  auto append = [&] (const char *text, size_t len)
    {
      if (output != nullptr)
	obstack_grow (output, text, len);
    };
  auto append_char = [&] (char c)
    {
      if (output != nullptr)
	obstack_1grow (output, c);
    };

  switch (*p)
    {
    case '\0':
      /* The caller reports the unterminated literal.  */
      return 0;

    case '\n':
      /* A continued line.  */
      *ptr = p + 1;
      return 0;

    case 'x':
      {
	const char *start = p++;
	if (!ISXDIGIT (*p))
	  error (_("\\x escape without a following hex digit"));
	while (ISXDIGIT (*p))
	  ++p;
	append ("\\", 1);
	append (start, p - start);
      }
      break;

    case 'u':
    case 'U':
      {
	const char *start = p;
	int max_digits = *p == 'U' ? 8 : 4;
	++p;
	if (!ISXDIGIT (*p))
	  error (_("\\%c escape without a following hex digit"), *start);
	for (int i = 0; i < max_digits && ISXDIGIT (*p); ++i)
	  ++p;
	append ("\\", 1);
	append (start, p - start);
      }
      break;

    case '\\':
      append ("\\\\", 2);
      ++p;
      break;

    default:
      if (*p >= '0' && *p <= '7')
	{
	  const char *start = p;
	  for (int i = 0; i < 3 && *p >= '0' && *p <= '7'; ++i)
	    ++p;
	  append ("\\", 1);
	  append (start, p - start);
	  break;
	}

      {
	static const char simple[] = "abefnrtv";
	static const char values[] = { 7, 8, 27, 12, 10, 13, 9, 11 };
	const char *found = *p != '\0' ? strchr (simple, *p) : nullptr;
	append_char (found != nullptr ? values[found - simple] : *p);
	++p;
      }
      break;
    }

  *ptr = p;
  return 1;
}

/* Scan the literal whose opening quote (after any prefix) is at
   *PTR_IN.  The normalised text goes to tempbuf; VALUE gets its kind,
   text and length, *HOST_CHARS the number of host characters.  Returns
   STRING, CHAR or NSSTRING; *PTR_IN moves past the closing quote.  */

static int
parse_string_or_char (const char *tokptr, const char **outptr,
		      struct typed_stoken *value, int *host_chars)
{
  int quote;
  c_string_type_values type;
  bool is_objc = false;

  /* The prefix, if any.  */
  switch (*tokptr)
    {
    case 'L':
      type = C_WIDE_STRING;
      ++tokptr;
      break;
    case 'u':
      type = C_STRING_16;
      ++tokptr;
      break;
    case 'U':
      type = C_STRING_32;
      ++tokptr;
      break;
    case '@':
      type = C_STRING;
      is_objc = true;
      ++tokptr;
      break;
    default:
      type = C_STRING;
      break;
    }

  quote = *tokptr;
  if (quote == '\'')
    type = (c_string_type_values) (type | C_CHAR);
  ++tokptr;

  obstack_free (&tempbuf, nullptr);
  obstack_init (&tempbuf);
  *host_chars = 0;

  while (*tokptr != '\0')
    {
      char c = *tokptr;
      if (c == '\\')
	{
	  ++tokptr;
	  if (*tokptr == '\0')
	    break;
	  *host_chars += c_parse_escape (&tokptr, &tempbuf);
	}
      else if (c == quote)
	break;
      else
	{
	  obstack_1grow (&tempbuf, c);
	  ++tokptr;
	  /* A multibyte host character counts once.  */
	  ++*host_chars;
	}
    }

  if (*tokptr != quote)
    {
      if (quote == '"')
	error (_("Unterminated string in expression."));
      else
	error (_("Unmatched single quote."));
    }
  ++tokptr;

  value->type = type;
  value->ptr = (char *) obstack_base (&tempbuf);
  value->length = obstack_object_size (&tempbuf);
  /* The copies the grammar makes take the terminating NUL too.  */
  obstack_1grow (&tempbuf, '\0');
  value->ptr = (char *) obstack_base (&tempbuf);

  *outptr = tokptr;

  return quote == '"' ? (is_objc ? NSSTRING : STRING) : CHAR;
}

/* Operators and keywords.  */

enum token_flag
{
  /* Only in C++.  */
  FLAG_CXX = 1,
  /* Only in C and Objective-C.  */
  FLAG_C = 2,
  /* A symbol of the same name wins over the keyword.  */
  FLAG_SHADOW = 4
};

struct c_token
{
  const char *oper;
  int token;
  enum exp_opcode opcode;
  /* A set of token_flag.  */
  unsigned flags;
};

static const struct c_token tokentab3[] =
  {
    {">>=", ASSIGN_MODIFY, BINOP_RSH, 0},
    {"<<=", ASSIGN_MODIFY, BINOP_LSH, 0},
    {"->*", ARROW_STAR, OP_NULL, FLAG_CXX},
    {"...", DOTDOTDOT, OP_NULL, 0}
  };

static const struct c_token tokentab2[] =
  {
    {"+=", ASSIGN_MODIFY, BINOP_ADD, 0},
    {"-=", ASSIGN_MODIFY, BINOP_SUB, 0},
    {"*=", ASSIGN_MODIFY, BINOP_MUL, 0},
    {"/=", ASSIGN_MODIFY, BINOP_DIV, 0},
    {"%=", ASSIGN_MODIFY, BINOP_REM, 0},
    {"|=", ASSIGN_MODIFY, BINOP_BITWISE_IOR, 0},
    {"&=", ASSIGN_MODIFY, BINOP_BITWISE_AND, 0},
    {"^=", ASSIGN_MODIFY, BINOP_BITWISE_XOR, 0},
    {"++", INCREMENT, OP_NULL, 0},
    {"--", DECREMENT, OP_NULL, 0},
    {"->", ARROW, OP_NULL, 0},
    {"&&", ANDAND, OP_NULL, 0},
    {"||", OROR, OP_NULL, 0},
    {"::", COLONCOLON, OP_NULL, 0},
    {"<<", LSH, OP_NULL, 0},
    {">>", RSH, OP_NULL, 0},
    {"==", EQUAL, OP_NULL, 0},
    {"!=", NOTEQUAL, OP_NULL, 0},
    {"<=", LEQ, OP_NULL, 0},
    {">=", GEQ, OP_NULL, 0},
    {".*", DOT_STAR, OP_NULL, FLAG_CXX}
  };

/* Matched against whole identifiers, in this order.  */
static const struct c_token ident_tokens[] =
  {
    {"unsigned", UNSIGNED, OP_NULL, 0},
    {"template", TEMPLATE, OP_NULL, FLAG_CXX},
    {"volatile", VOLATILE_KEYWORD, OP_NULL, 0},
    {"struct", STRUCT, OP_NULL, 0},
    {"signed", SIGNED_KEYWORD, OP_NULL, 0},
    {"sizeof", SIZEOF, OP_NULL, 0},
    {"_Alignof", ALIGNOF, OP_NULL, 0},
    {"alignof", ALIGNOF, OP_NULL, FLAG_CXX},
    {"double", DOUBLE_KEYWORD, OP_NULL, 0},
    {"float", FLOAT_KEYWORD, OP_NULL, 0},
    {"false", FALSEKEYWORD, OP_NULL, FLAG_CXX},
    {"class", CLASS, OP_NULL, FLAG_CXX},
    {"union", UNION, OP_NULL, 0},
    {"short", SHORT, OP_NULL, 0},
    {"const", CONST_KEYWORD, OP_NULL, 0},
    {"restrict", RESTRICT, OP_NULL, FLAG_C | FLAG_SHADOW},
    {"__restrict__", RESTRICT, OP_NULL, 0},
    {"__restrict", RESTRICT, OP_NULL, 0},
    {"_Atomic", ATOMIC, OP_NULL, 0},
    {"enum", ENUM, OP_NULL, 0},
    {"long", LONG, OP_NULL, 0},
    {"_Complex", COMPLEX, OP_NULL, 0},
    {"__complex__", COMPLEX, OP_NULL, 0},
    {"true", TRUEKEYWORD, OP_NULL, FLAG_CXX},
    {"int", INT_KEYWORD, OP_NULL, 0},
    {"new", NEW, OP_NULL, FLAG_CXX},
    {"delete", DELETE, OP_NULL, FLAG_CXX},
    {"operator", OPERATOR, OP_NULL, FLAG_CXX},

    {"and", ANDAND, OP_NULL, FLAG_CXX},
    {"and_eq", ASSIGN_MODIFY, BINOP_BITWISE_AND, FLAG_CXX},
    {"bitand", '&', OP_NULL, FLAG_CXX},
    {"bitor", '|', OP_NULL, FLAG_CXX},
    {"compl", '~', OP_NULL, FLAG_CXX},
    {"not", '!', OP_NULL, FLAG_CXX},
    {"not_eq", NOTEQUAL, OP_NULL, FLAG_CXX},
    {"or", OROR, OP_NULL, FLAG_CXX},
    {"or_eq", ASSIGN_MODIFY, BINOP_BITWISE_IOR, FLAG_CXX},
    {"xor", '^', OP_NULL, FLAG_CXX},
    {"xor_eq", ASSIGN_MODIFY, BINOP_BITWISE_XOR, FLAG_CXX},

    {"const_cast", CONST_CAST, OP_NULL, FLAG_CXX },
    {"dynamic_cast", DYNAMIC_CAST, OP_NULL, FLAG_CXX },
    {"static_cast", STATIC_CAST, OP_NULL, FLAG_CXX },
    {"reinterpret_cast", REINTERPRET_CAST, OP_NULL, FLAG_CXX },

    {"__typeof__", TYPEOF, OP_TYPEOF, 0 },
    {"__typeof", TYPEOF, OP_TYPEOF, 0 },
    {"typeof", TYPEOF, OP_TYPEOF, FLAG_SHADOW },
    {"__decltype", DECLTYPE, OP_DECLTYPE, FLAG_CXX },
    {"decltype", DECLTYPE, OP_DECLTYPE, FLAG_CXX | FLAG_SHADOW },

    {"typeid", TYPEID, OP_TYPEID, FLAG_CXX}
  };

/* Scanner state of the parse in progress.  */

/* The previous token was "." or "->".  */
static bool last_was_structop;

/* Completion was asked for and a name ended the input.  */
static int saw_name_at_eof;

/* Nesting of "(" and "[".  */
static int paren_depth;

/* Continue scanning in the expansion TEXT of a macro.  */

static void
scan_macro_expansion (const char *expansion)
{
  /* Nested expansions are expanded by the macro expander itself.  */
  vorn_assert (!cpstate->macro_original_text);

  const char *copy = obstack_strdup (cpstate->expansion_obstack (),
				     expansion);

  cpstate->macro_original_text = pstate->lexptr;
  pstate->lexptr = copy;
}

static bool
scanning_macro_expansion ()
{
  return cpstate->macro_original_text != nullptr;
}

static void
finished_macro_expansion ()
{
  vorn_assert (cpstate->macro_original_text);

  pstate->lexptr = cpstate->macro_original_text;
  cpstate->macro_original_text = nullptr;
}

/* Whether the current language is C++.  */

static bool
parsing_cxx ()
{
  return par_language ()->la_language == language_cplus;
}

/* The characters that may continue an identifier.  */

static bool
identifier_char_p (int c)
{
  return (c == '_' || c == '$' || ISALNUM (c) || (c & 0x80) != 0);
}

/* Whether the LEN characters at P are a leading part of WORD.  */

static bool
leading_part_of (const char *p, int len, const char *word)
{
  return (size_t) len <= strlen (word) && strncmp (p, word, len) == 0;
}

/* Scan one token; *IS_QUOTED_NAME says whether it was a name written in
   single quotes.  */

static int
lex_one_token (struct parser_state *par_state, bool *is_quoted_name,
	       union C_YYSTYPE *lvalp)
{
  int c;
  int namelen;
  const char *tokstart;
  bool saw_structop = last_was_structop;

  *is_quoted_name = false;
  last_was_structop = false;

 retry:

  /* A macro invocation at this point is scanned through its
     expansion.  */
  /* Only a name can invoke a macro.  */
  if (!scanning_macro_expansion () && expression_macro_scope != nullptr
      && (c_ident_is_alpha (*pstate->lexptr) || *pstate->lexptr == '_'))
    {
      vorn::unique_xmalloc_ptr<char> expanded
	= macro_expand_next (&pstate->lexptr, *expression_macro_scope);

      if (expanded != nullptr)
	scan_macro_expansion (expanded.get ());
    }

  pstate->prev_lexptr = pstate->lexptr;

  tokstart = pstate->lexptr;

  /* Every operator of the two tables starts with a punctuation mark.  */
  if (ISPUNCT (tokstart[0]))
    {
      for (const auto &token : tokentab3)
	if (tokstart[0] == token.oper[0]
	    && strncmp (tokstart, token.oper, 3) == 0)
	  {
	    if ((token.flags & FLAG_CXX) != 0 && !parsing_cxx ())
	      break;
	    vorn_assert ((token.flags & FLAG_C) == 0);

	    pstate->lexptr += 3;
	    lvalp->opcode = token.opcode;
	    return token.token;
	  }

      for (const auto &token : tokentab2)
	if (tokstart[0] == token.oper[0] && tokstart[1] == token.oper[1])
	  {
	    if ((token.flags & FLAG_CXX) != 0 && !parsing_cxx ())
	      break;
	    vorn_assert ((token.flags & FLAG_C) == 0);

	    pstate->lexptr += 2;
	    lvalp->opcode = token.opcode;
	    if (token.token == ARROW)
	      last_was_structop = true;
	    return token.token;
	  }
    }

  switch (c = *tokstart)
    {
    case 0:
      /* The end of a macro expansion resumes the text after the
	 invocation.  */
      if (scanning_macro_expansion ())
	{
	  finished_macro_expansion ();
	  goto retry;
	}

      if (saw_name_at_eof)
	{
	  saw_name_at_eof = 0;
	  return COMPLETE;
	}
      else if (par_state->parse_completion && saw_structop)
	return COMPLETE;
      else
	return 0;

    case ' ':
    case '\t':
    case '\n':
      pstate->lexptr++;
      goto retry;

    case '[':
    case '(':
      paren_depth++;
      pstate->lexptr++;
      if (par_language ()->la_language == language_objc && c == '[')
	return OBJC_LBRAC;
      return c;

    case ']':
    case ')':
      if (paren_depth == 0)
	return 0;
      paren_depth--;
      pstate->lexptr++;
      return c;

    case ',':
      if (pstate->comma_terminates && paren_depth == 0
	  && !scanning_macro_expansion ())
	return 0;
      pstate->lexptr++;
      return c;

    case '.':
      /* A '.' before a digit starts a number.  */
      if (pstate->lexptr[1] < '0' || pstate->lexptr[1] > '9')
	{
	  last_was_structop = true;
	  goto symbol;
	}
      [[fallthrough]];

    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      {
	int got_dot = 0, got_e = 0, got_p = 0, toktype;
	const char *p = tokstart;
	int hex = input_radix > 10;

	if (c == '0' && (p[1] == 'x' || p[1] == 'X'))
	  {
	    p += 2;
	    hex = 1;
	  }
	else if (c == '0' && (p[1] == 't' || p[1] == 'T'
			      || p[1] == 'd' || p[1] == 'D'))
	  {
	    p += 2;
	    hex = 0;
	  }

	for (;; ++p)
	  {
	    if (!hex && !got_e && !got_p && (*p == 'e' || *p == 'E'))
	      got_dot = got_e = 1;
	    else if (!got_e && !got_p && (*p == 'p' || *p == 'P'))
	      got_dot = got_p = 1;
	    else if (!got_dot && *p == '.')
	      got_dot = 1;
	    else if (((got_e && (p[-1] == 'e' || p[-1] == 'E'))
		      || (got_p && (p[-1] == 'p' || p[-1] == 'P')))
		     && (*p == '-' || *p == '+'))
	      /* The sign of an exponent.  */
	      continue;
	    else if ((*p < '0' || *p > '9')
		     && ((*p < 'a' || *p > 'z')
			 && (*p < 'A' || *p > 'Z')))
	      break;
	  }
	toktype = parse_number (par_state, tokstart, p - tokstart,
				got_dot | got_e | got_p, lvalp);
	if (toktype == ERROR)
	  error (_("Invalid number \"%.*s\"."), (int) (p - tokstart),
		 tokstart);
	pstate->lexptr = p;
	return toktype;
      }

    case '@':
      {
	const char *p = &tokstart[1];

	if (par_language ()->la_language == language_objc)
	  {
	    size_t len = strlen ("selector");

	    if (strncmp (p, "selector", len) == 0
		&& (p[len] == '\0' || ISSPACE (p[len])))
	      {
		pstate->lexptr = p + len;
		return SELECTOR;
	      }
	    else if (*p == '"')
	      goto parse_string;
	  }

	size_t len = strlen ("entry");
	while (ISSPACE (*p))
	  p++;
	if (strncmp (p, "entry", len) == 0 && !identifier_char_p (p[len]))
	  {
	    pstate->lexptr = &p[len];
	    return ENTRY;
	  }
      }
      [[fallthrough]];
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '|':
    case '&':
    case '^':
    case '~':
    case '!':
    case '<':
    case '>':
    case '?':
    case ':':
    case '=':
    case '{':
    case '}':
    case '#':
    symbol:
      pstate->lexptr++;
      return c;

    case 'L':
    case 'u':
    case 'U':
      if (tokstart[1] != '"' && tokstart[1] != '\'')
	break;
      [[fallthrough]];
    case '\'':
    case '"':

    parse_string:
      {
	int host_len;
	int result = parse_string_or_char (tokstart, &pstate->lexptr,
					   &lvalp->tsval, &host_len);
	if (result == CHAR)
	  {
	    if (host_len == 0)
	      error (_("Empty character constant."));
	    else if (host_len > 2 && c == '\'')
	      {
		/* A quoted name.  */
		++tokstart;
		namelen = pstate->lexptr - tokstart - 1;
		*is_quoted_name = true;

		goto tryname;
	      }
	    else if (host_len > 1)
	      error (_("Invalid character constant."));
	  }
	else if (result == NSSTRING)
	  {
	    lvalp->sval.ptr = lvalp->tsval.ptr;
	    lvalp->sval.length = lvalp->tsval.length;
	  }
	return result;
      }
    }

  if (!(c == '_' || c == '$' || c_ident_is_alpha (c)))
    error (_("Invalid character '%c' in expression."), c);

  /* A name: up to the first character that cannot continue it.  */
  namelen = 0;
  for (c = tokstart[namelen];
       (c == '_' || c == '$' || c_ident_is_alnum (c) || c == '<');)
    {
      /* A template argument list continues the name, except after the
	 beginning of a C++ cast keyword.  */
      if (c == '<')
	{
	  if (!leading_part_of (tokstart, namelen, "dynamic_cast")
	      && !leading_part_of (tokstart, namelen, "static_cast")
	      && !leading_part_of (tokstart, namelen, "reinterpret_cast")
	      && !leading_part_of (tokstart, namelen, "const_cast"))
	    {
	      const char *p = find_template_name_end (tokstart + namelen);

	      if (p)
		namelen = p - tokstart;
	    }
	  break;
	}
      c = tokstart[++namelen];
    }

  /* "if" ends the expression of a breakpoint condition.  */
  if (namelen == 2
      && tokstart[0] == 'i'
      && tokstart[1] == 'f'
      && !scanning_macro_expansion ())
    {
      return 0;
    }

  /* So do "thread N" and "task N".  */
  if ((leading_part_of (tokstart, namelen, "thread")
       || leading_part_of (tokstart, namelen, "task"))
      && (tokstart[namelen] == ' ' || tokstart[namelen] == '\t')
      && !scanning_macro_expansion ())
    {
      const char *p = tokstart + namelen + 1;

      while (*p == ' ' || *p == '\t')
	p++;
      if (*p >= '0' && *p <= '9')
	return 0;
    }

  pstate->lexptr += namelen;

 tryname:

  lvalp->sval.ptr = tokstart;
  lvalp->sval.length = namelen;

  /* Keywords; none starts with "$".  */
  std::string copy = copy_name (lvalp->sval);
  if (*tokstart == '$')
    return DOLLAR_VARIABLE;
  for (const auto &token : ident_tokens)
    if (copy[0] == token.oper[0] && copy == token.oper)
      {
	if ((token.flags & FLAG_CXX) != 0 && !parsing_cxx ())
	  break;
	if ((token.flags & FLAG_C) != 0
	    && par_language ()->la_language != language_c
	    && par_language ()->la_language != language_objc)
	  break;

	if ((token.flags & FLAG_SHADOW) != 0)
	  {
	    struct field_of_this_result is_a_field_of_this {};

	    if (lookup_symbol (copy.c_str (),
			       pstate->expression_context_block,
			       VAR_DOMAIN,
			       (par_language ()->la_language
				== language_cplus ? &is_a_field_of_this
				: NULL)).symbol
		!= NULL)
	      {
		/* The symbol wins.  */
		break;
	      }
	  }

	lvalp->opcode = token.opcode;
	return token.token;
      }

  if (pstate->parse_completion && *pstate->lexptr == '\0')
    saw_name_at_eof = 1;

  lvalp->ssym.stoken = lvalp->sval;
  lvalp->ssym.sym.symbol = NULL;
  lvalp->ssym.sym.block = NULL;
  lvalp->ssym.is_a_field_of_this = 0;
  return NAME;
}

/* Look-ahead tokens already read and not yet handed out.  */

struct token_and_value
{
  int token;
  union C_YYSTYPE value;
};

static std::vector<token_and_value> token_fifo;

/* Hand out the queued tokens first.  */
static int popping;

/* Where qualified names are joined.  */
static auto_obstack name_obstack;

/* Classify the name in LVALP->sval as seen from BLOCK: a function, a
   type, a file, an Objective-C class, a number in a high radix or a
   plain name.  */

static int
classify_name (struct parser_state *par_state, const struct block *block,
	       bool is_quoted_name, bool is_after_structop,
	       union C_YYSTYPE *lvalp)
{
  struct block_symbol bsym;
  struct field_of_this_result is_a_field_of_this {};

  std::string copy = copy_name (lvalp->sval);

  bsym = lookup_symbol (copy.c_str (), block, VAR_DOMAIN,
			par_language ()->name_of_this ()
			? &is_a_field_of_this : NULL);

  if (bsym.symbol && bsym.symbol->aclass () == LOC_BLOCK)
    {
      lvalp->ssym.sym = bsym;
      lvalp->ssym.is_a_field_of_this = is_a_field_of_this.type != NULL;
      return BLOCKNAME;
    }
  else if (!bsym.symbol)
    {
      /* A constructor of "this" is named like its class: the name is
	 then the class's.  */
      if (is_a_field_of_this.type != NULL
	  && is_a_field_of_this.fn_field != NULL
	  && is_a_field_of_this.fn_field->fn_fields[0].is_constructor)
	{
	  struct field_of_this_result inner_is_a_field_of_this {};

	  bsym = lookup_symbol (copy.c_str (), block, STRUCT_DOMAIN,
				&inner_is_a_field_of_this);
	  if (bsym.symbol != NULL)
	    {
	      lvalp->tsym.type = bsym.symbol->type ();
	      return TYPENAME;
	    }
	}

      /* A source file, unless the name is a member.  */
      if ((is_a_field_of_this.type == NULL && !is_after_structop)
	  || is_quoted_name)
	{
	  struct symtab *symtab = lookup_symtab (copy.c_str ());
	  if (symtab)
	    {
	      lvalp->bval = symtab->compunit ()->blockvector ()->static_block ();
	      return FILENAME;
	    }
	}
    }

  if (bsym.symbol && bsym.symbol->aclass () == LOC_TYPEDEF)
    {
      lvalp->tsym.type = bsym.symbol->type ();
      return TYPENAME;
    }

  /* An Objective-C class.  */
  if (par_language ()->la_language == language_objc && !bsym.symbol)
    {
      CORE_ADDR Class = lookup_objc_class (par_state->vornarch (),
					   copy.c_str ());
      if (Class)
	{
	  struct symbol *sym;

	  lvalp->theclass.theclass = Class;
	  sym = lookup_struct_typedef (copy.c_str (),
				       par_state->expression_context_block,
				       1);
	  if (sym)
	    lvalp->theclass.type = sym->type ();
	  return CLASSNAME;
	}
    }

  /* A name made of digits of a radix above ten is a number.  */
  if (!bsym.symbol
      && ((copy[0] >= 'a' && copy[0] < 'a' + (int) input_radix - 10)
	  || (copy[0] >= 'A' && copy[0] < 'A' + (int) input_radix - 10)))
    {
      union C_YYSTYPE newlval;
      int hextype = parse_number (par_state, copy.c_str (), lvalp->sval.length,
				  0, &newlval);

      if (hextype == INT)
	{
	  lvalp->ssym.sym = bsym;
	  lvalp->ssym.is_a_field_of_this = is_a_field_of_this.type != NULL;
	  return NAME_OR_INT;
	}
    }

  lvalp->ssym.sym = bsym;
  lvalp->ssym.is_a_field_of_this = is_a_field_of_this.type != NULL;

  if (bsym.symbol == NULL
      && par_language ()->la_language == language_cplus
      && is_a_field_of_this.type == NULL
      && lookup_minimal_symbol (copy.c_str (), NULL, NULL).minsym == NULL)
    return UNKNOWN_CPP_NAME;

  return NAME;
}

/* Classify the NAME token that follows "::" in the scope of CONTEXT (a
   type, or the block BLOCK when null); returns TYPENAME, NAME or ERROR
   when the name does not continue the qualified name.  */

static int
classify_inner_name (struct parser_state *par_state,
		     const struct block *block, struct type *context,
		     union C_YYSTYPE *lvalp)
{
  struct type *type;

  if (context == nullptr)
    return classify_name (par_state, block, false, false, lvalp);

  type = check_typedef (context);
  if (!scope_type_p (type))
    return ERROR;

  std::string copy = copy_name (lvalp->ssym.stoken);
  lvalp->ssym.sym = cp_lookup_nested_symbol (type, copy.c_str (), block,
					     VAR_DOMAIN);

  /* A function or label is no part of a type's name; a base class of
     that name may be.  */
  if (lvalp->ssym.sym.symbol == NULL
      || lvalp->ssym.sym.symbol->aclass () == LOC_BLOCK
      || lvalp->ssym.sym.symbol->aclass () == LOC_LABEL)
    {
      struct type *base_type = cp_find_type_baseclass_by_name (type,
							       copy.c_str ());

      if (base_type != NULL)
	{
	  lvalp->tsym.type = base_type;
	  return TYPENAME;
	}

      return ERROR;
    }

  switch (lvalp->ssym.sym.symbol->aclass ())
    {
    case LOC_BLOCK:
    case LOC_LABEL:
      /* Handled above.  */
      return ERROR;

    case LOC_TYPEDEF:
      lvalp->tsym.type = lvalp->ssym.sym.symbol->type ();
      return TYPENAME;

    default:
      lvalp->ssym.is_a_field_of_this = 0;
      return NAME;
    }
  internal_error (_("not reached"));
}

/* The token source of the grammar.  In C++ it joins a qualified name
   (a type or file, "::" and names) into one token by looking ahead.  */

static int
c_yylex (union C_YYSTYPE *lvalp)
{
  int last_lex_was_structop;
  struct type *context_type = NULL;
  int last_to_examine, next_to_examine, checkpoint;
  const struct block *search_block;
  bool is_quoted_name;

  if (popping && !token_fifo.empty ())
    goto do_pop;
  popping = 0;

  last_lex_was_structop = last_was_structop;

  /* Only C++ joins names, and only from a type, a file or "::".  */
  {
    token_and_value current;
    current.token = lex_one_token (pstate, &is_quoted_name, &current.value);
    if (current.token == NAME)
      current.token = classify_name (pstate,
				     pstate->expression_context_block,
				     is_quoted_name, last_lex_was_structop,
				     &current.value);
    if (pstate->language ()->la_language != language_cplus
	|| (current.token != TYPENAME && current.token != COLONCOLON
	    && current.token != FILENAME))
      {
	*lvalp = current.value;
	return current.token;
      }

    /* Queue the alternating "::" and names that follow, and the first
       token that breaks the pattern.  Only the first name may be a
       quoted one.  */
    token_fifo.push_back (current);
    bool last_was_coloncolon = current.token == COLONCOLON;
    while (1)
      {
	bool ignore;

	current.token = lex_one_token (pstate, &ignore, &current.value);
	token_fifo.push_back (current);

	if ((last_was_coloncolon && current.token != NAME)
	    || (!last_was_coloncolon && current.token != COLONCOLON))
	  break;
	last_was_coloncolon = !last_was_coloncolon;
      }
    popping = 1;
  }

  /* The last queued token broke the pattern: it is not examined.  */
  last_to_examine = token_fifo.size () - 2;
  next_to_examine = 0;

  {
    token_and_value current = token_fifo[next_to_examine];
    ++next_to_examine;

    obstack_free (&name_obstack, obstack_base (&name_obstack));
    checkpoint = 0;
    if (current.token == FILENAME)
      search_block = current.value.bval;
    else if (current.token == COLONCOLON)
      search_block = NULL;
    else
      {
	vorn_assert (current.token == TYPENAME);
	search_block = pstate->expression_context_block;
	obstack_grow (&name_obstack, current.value.sval.ptr,
		      current.value.sval.length);
	context_type = current.value.tsym.type;
	checkpoint = 1;
      }

    int first_was_coloncolon = current.token == COLONCOLON;
    int last_was_coloncolon = first_was_coloncolon;
    union C_YYSTYPE joined = current.value;

    while (next_to_examine <= last_to_examine)
      {
	token_and_value next = token_fifo[next_to_examine];
	++next_to_examine;

	if (next.token == NAME && last_was_coloncolon)
	  {
	    int classification;

	    next.value.ssym.stoken = next.value.sval;
	    classification = classify_inner_name (pstate, search_block,
						  context_type, &next.value);
	    /* A name that is not a type ends the join; so does one that
	       is no member.  */
	    if (classification != TYPENAME && classification != NAME)
	      break;

	    checkpoint = next_to_examine;

	    /* A name joined at the global scope has no leading "::".  */
	    if (context_type != nullptr)
	      obstack_grow_str (&name_obstack, "::");
	    obstack_grow (&name_obstack, next.value.sval.ptr,
			  next.value.sval.length);

	    joined = next.value;
	    joined.sval.ptr = (const char *) obstack_base (&name_obstack);
	    joined.sval.length = obstack_object_size (&name_obstack);

	    if (classification == NAME)
	      {
		current.token = NAME;
		break;
	      }

	    current.token = classification;
	    context_type = joined.tsym.type;
	  }
	else if (next.token == COLONCOLON && !last_was_coloncolon)
	  last_was_coloncolon = 1;
	else
	  break;
	last_was_coloncolon = next.token == COLONCOLON;
      }

    /* The joined token replaces the tokens it absorbed.  */
    if (checkpoint > 0)
      {
	joined.sval.ptr
	  = obstack_strndup (cpstate->expansion_obstack (), joined.sval.ptr,
			     joined.sval.length);
	if (current.token == NAME || current.token == TYPENAME)
	  {
	    if (current.token == NAME)
	      joined.ssym.stoken = joined.sval;
	    else
	      joined.tsym.stoken = joined.sval;
	  }
	token_fifo[0].token = current.token;
	token_fifo[0].value = joined;
	if (checkpoint > 1)
	  token_fifo.erase (token_fifo.begin () + 1,
			    token_fifo.begin () + checkpoint);
      }
  }

 do_pop:
  {
    token_and_value current = token_fifo[0];
    token_fifo.erase (token_fifo.begin ());
    *lvalp = current.value;
    return current.token;
  }
}

/* The parse.  */

int
c_parse (struct parser_state *par_state)
{
  /* Parses nest (a convenience function may parse while a parse runs),
     so all state is saved and restored.  */
  scoped_restore pstate_restore = make_scoped_restore (&pstate);
  vorn_assert (par_state != NULL);
  pstate = par_state;

  c_parse_state cstate;
  scoped_restore cstate_restore = make_scoped_restore (&cpstate, &cstate);

  std::unique_ptr<struct macro_scope> macro_scope;

  if (par_state->expression_context_block)
    macro_scope
      = sal_macro_scope (find_pc_line (par_state->expression_context_pc, 0));
  else
    macro_scope = default_macro_scope ();
  if (! macro_scope)
    macro_scope = user_macro_scope ();

  scoped_restore restore_macro_scope
    = make_scoped_restore (&expression_macro_scope, macro_scope.get ());

  scoped_restore restore_yydebug = make_scoped_restore (&c_yydebug,
							parser_debug);

  last_was_structop = false;
  saw_name_at_eof = 0;
  paren_depth = 0;

  token_fifo.clear ();
  popping = 0;
  obstack_free (&name_obstack, obstack_base (&name_obstack));

  int result = c_yyparse ();
  if (!result)
    pstate->set_operation (pstate->pop ());
  return result;
}

/* The trace texts of token values.  */

static void
print_typed_val_int (FILE *file, const struct typed_val_int &v)
{
  parser_fprintf (file, "typed_val_int<%s, %s>",
		  (v.type != nullptr && v.type->name () != nullptr
		   ? v.type->name () : "<unnamed type>"),
		  plongest (v.val));
}

static void
print_tsval (FILE *file, const struct typed_stoken &v)
{
  parser_fprintf (file, "tsval<type=%d, %s>", v.type,
		  std::string (v.ptr, v.length).c_str ());
}

static void
print_ssym (FILE *file, const struct symtoken &v)
{
  parser_fprintf (file, "ssym<name=%s, sym=%s, field_of_this=%d>",
		  copy_name (v.stoken).c_str (),
		  (v.sym.symbol == nullptr
		   ? "(null)" : v.sym.symbol->print_name ()),
		  v.is_a_field_of_this);
}

static void
c_yyerror (const char *msg)
{
  if (pstate->prev_lexptr)
    pstate->lexptr = pstate->prev_lexptr;

  error (_("A %s in expression, near `%s'."), msg, pstate->lexptr);
}
