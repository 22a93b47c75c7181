/* The expression grammar of Ada, with the debugger's extensions (":="
   assignment, ";" sequences, "@" artificial arrays, C-style "*", "&" and
   brackets, {TYPE} reinterpretation, "$" names and scoping by "::").
   Names are resolved while they are parsed, because the grammar must know
   at once whether a name denotes a type; overloads are settled when an
   operand is popped.  */

%code requires {
#include "vorn/defs.h"

#include "vorn/parse.h"

struct ada_typed_val
{
  LONGEST val;
  struct type *type;
};

struct ada_typed_val_float
{
  vorn_byte val[16];
  struct type *type;
};
}

%code {
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "vorn/ada-exp.h"
#include "vorn/ada-lang.h"
#include "vorn/ada-lex.h"
#include "vorn/block.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/symtab.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/scope-exit.h"
#include "vornsupport/vorn_obstack.h"

using namespace expr;

/* The parser state of the parse in progress.  */
static struct parser_state *pstate = nullptr;

/* Aggregate components and choices under construction.  */
static std::vector<ada_component_up> components;
static std::vector<ada_association_up> associations;

static void ada_yyerror (const char *msg);

#define YYFPRINTF parser_fprintf
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

/* Errors leave the parser by an exception, past its own cleanup: its
   stacks grow on the machine stack, so that nothing of theirs is left
   behind.  */
#define YYSTACK_USE_ALLOCA 1

static struct type *write_var_or_type (struct parser_state *,
				       const struct block *, struct stoken);
static struct type *write_var_or_type_completion (struct parser_state *,
						  const struct block *,
						  struct stoken);
static void write_name_assoc (struct parser_state *, struct stoken);
static const struct block *block_lookup (const struct block *, const char *);
static void ada_addrof (struct type *type = nullptr);
static void ada_funcall (int nargs);
static struct type *type_system_address (struct parser_state *);
static std::string find_completion_bounds (struct parser_state *);

static const struct builtin_type *
parse_type (struct parser_state *ps)
{
  return builtin_type (ps->vornarch ());
}

/* The operation OP takes the place of once resolved.  */

static operation_up
resolve (operation_up &&op, bool deprocedure_p, struct type *context_type)
{
  operation_up result = std::move (op);
  ada_resolvable *res = dynamic_cast<ada_resolvable *> (result.get ());
  if (res != nullptr)
    return res->replace (std::move (result), pstate->expout.get (),
			 deprocedure_p, pstate->parse_completion,
			 pstate->block_tracker, context_type);
  return result;
}

static operation_up
ada_pop (bool deprocedure_p = true, struct type *context_type = nullptr)
{
  return resolve (pstate->pop (), deprocedure_p, context_type);
}

/* A call of the user-defined function for operator OP applied to LEFT
   (and RIGHT when there is one), or null when the program has none for
   such operands.  The operands are taken over only when one is
   found.  */

static operation_up
maybe_overload (enum exp_opcode op, operation_up &left, operation_up &right)
{
  value *args[2] = { nullptr, nullptr };
  int nargs = 1;
  args[0] = left->evaluate (nullptr, pstate->expout.get (),
			    EVAL_AVOID_SIDE_EFFECTS);
  if (right != nullptr)
    {
      args[1] = right->evaluate (nullptr, pstate->expout.get (),
				 EVAL_AVOID_SIDE_EFFECTS);
      ++nargs;
    }

  block_symbol fn = ada_find_operator_symbol (op, pstate->parse_completion,
					      nargs, args);
  if (fn.symbol == nullptr)
    return {};

  if (symbol_read_needs_frame (fn.symbol))
    pstate->block_tracker->update (fn.block, INNERMOST_BLOCK_FOR_SYMBOLS);
  operation_up callee = make_operation<ada_var_value_operation> (fn);

  std::vector<operation_up> argvec;
  argvec.push_back (std::move (left));
  if (right != nullptr)
    argvec.push_back (std::move (right));
  return make_operation<ada_funcall_operation> (std::move (callee),
						std::move (argvec));
}

template<typename T>
static void
ada_wrap ()
{
  operation_up arg = ada_pop ();
  pstate->push_new<T> (std::move (arg));
}

template<typename T>
static void
ada_wrap2 (enum exp_opcode op)
{
  operation_up rhs = ada_pop ();
  operation_up lhs = ada_pop ();
  operation_up call = maybe_overload (op, lhs, rhs);
  if (call == nullptr)
    call = make_operation<T> (std::move (lhs), std::move (rhs));
  pstate->push (std::move (call));
}

/* As ada_wrap2, for the classes that keep their opcode.  */
template<typename T>
static void
ada_wrap_op (enum exp_opcode op)
{
  operation_up rhs = ada_pop ();
  operation_up lhs = ada_pop ();
  operation_up call = maybe_overload (op, lhs, rhs);
  if (call == nullptr)
    call = make_operation<T> (op, std::move (lhs), std::move (rhs));
  pstate->push (std::move (call));
}

/* As ada_wrap2, with the built-in result given the Ada treatment.  */
template<typename T>
static void
ada_un_wrap2 (enum exp_opcode op)
{
  operation_up rhs = ada_pop ();
  operation_up lhs = ada_pop ();
  operation_up call = maybe_overload (op, lhs, rhs);
  if (call == nullptr)
    {
      operation_up wrapped
	= make_operation<T> (std::move (lhs), std::move (rhs));
      call = make_operation<ada_wrapped_operation> (std::move (wrapped));
    }
  pstate->push (std::move (call));
}

template<typename T>
static void
ada_wrap3 ()
{
  operation_up rhs = ada_pop ();
  operation_up mid = ada_pop ();
  operation_up lhs = ada_pop ();
  pstate->push_new<T> (std::move (lhs), std::move (mid), std::move (rhs));
}

template<typename T>
static void
ada_wrap_overload (enum exp_opcode op)
{
  operation_up arg = ada_pop ();
  operation_up empty;
  operation_up call = maybe_overload (op, arg, empty);
  if (call == nullptr)
    call = make_operation<T> (std::move (arg));
  pstate->push (std::move (call));
}

static void
write_int (struct parser_state *par_state, LONGEST arg, struct type *type)
{
  pstate->push_new<long_const_operation> (type, arg);
  ada_wrap<ada_wrapped_operation> ();
}

template<typename T, typename... Arg>
static void
push_component (Arg &&... args)
{
  components.emplace_back (new T (std::forward<Arg> (args)...));
}

static ada_component_up
pop_component ()
{
  ada_component_up result = std::move (components.back ());
  components.pop_back ();
  return result;
}

/* The top N components, the one written first first.  */
static std::vector<ada_component_up>
pop_components (int n)
{
  std::vector<ada_component_up> result (n);
  for (int i = 1; i <= n; ++i)
    result[n - i] = pop_component ();
  return result;
}

template<typename T, typename... Arg>
static void
push_association (Arg &&... args)
{
  associations.emplace_back (new T (std::forward<Arg> (args)...));
}

/* The top N associations, the one written last first.  */
static std::vector<ada_association_up>
pop_associations (int n)
{
  std::vector<ada_association_up> result (n);
  for (int i = 0; i < n; ++i)
    {
      result[i] = std::move (associations.back ());
      associations.pop_back ();
    }
  return result;
}

/* The top component as the choices component an association list
   belongs to.  */
static ada_choices_component *
choice_component ()
{
  ada_choices_component *choices
    = dynamic_cast<ada_choices_component *> (components.back ().get ());
  vorn_assert (choices != nullptr);
  return choices;
}
}

%define api.prefix {ada_yy}
%define api.header.include {"vorn/ada-exp.tab.hh"}
%define api.pure full
%define parse.trace

%union
  {
    LONGEST lval;
    struct ada_typed_val typed_val;
    struct ada_typed_val_float typed_val_float;
    struct type *tval;
    struct stoken sval;
    const struct block *bval;
    struct internalvar *ivar;
  }

%type <lval> positional_list component_groups component_associations
%type <lval> aggregate_component_list
%type <tval> var_or_type type_prefix opt_type_prefix

%token <typed_val> INT NULL_PTR CHARLIT
%token <typed_val_float> FLOAT
%token TRUEKEYWORD FALSEKEYWORD
%token COLONCOLON
%token <sval> STRING NAME DOT_ID TICK_COMPLETE DOT_COMPLETE NAME_COMPLETE
%type <bval> block
%type <lval> arglist tick_arglist

%token <sval> DOLLAR_VARIABLE

/* Binding, loosest first.  The relations, "and", "or" and "xor" need no
   precedence: the productions themselves keep them from chaining or
   mixing.  */
%nonassoc ASSIGN
%left _AND_ OR XOR THEN ELSE
%left '=' NOTEQUAL '<' '>' LEQ GEQ IN DOTDOT
%left '@'
%left '+' '-' '&'
%left UNARY
%left '*' '/' MOD REM
%right STARSTAR ABS NOT

/* A name followed by "=>" or "|" in an aggregate is a choice name, not
   an operand: reducing the name waits for the next token.  */
%nonassoc VAR
%nonassoc ARROW '|'

/* Attributes bind looser than the prefix "*", "&" and {TYPE}, which in
   turn bind looser than selection, calls and subscripts.  */
%right TICK_ACCESS TICK_ADDRESS TICK_FIRST TICK_LAST TICK_LENGTH
%right TICK_MAX TICK_MIN TICK_MODULUS
%right TICK_POS TICK_RANGE TICK_SIZE TICK_TAG TICK_VAL
%right TICK_COMPLETE
%right PREFIX
%left '.' '(' '[' DOT_ID DOT_COMPLETE

%token NEW OTHERS

%%

start	:	exp1
	;

/* Expressions, including the sequencing operator.  */
exp1	:	exp
	|	exp1 ';' exp
			{ ada_wrap2<comma_operation> (BINOP_COMMA); }
	|	primary ASSIGN exp   /* Extension for convenience */
			{
			  operation_up rhs = pstate->pop ();
			  operation_up lhs = ada_pop ();
			  value *lhs_val
			    = lhs->evaluate (nullptr, pstate->expout.get (),
					     EVAL_AVOID_SIDE_EFFECTS);
			  rhs = resolve (std::move (rhs), true,
					 value_type (lhs_val));
			  pstate->push_new<ada_assign_operation>
			    (std::move (lhs), std::move (rhs));
			}
	;

/* Expressions, not including the sequencing operator.  */

primary :	primary DOT_ID
			{
			  if (strcmp ($2.ptr, "all") == 0)
			    ada_wrap<ada_unop_ind_operation> ();
			  else
			    {
			      operation_up arg = ada_pop ();
			      pstate->push_new<ada_structop_operation>
				(std::move (arg), copy_name ($2));
			    }
			}
	;

primary :	primary DOT_COMPLETE
			{
			  /* Even "all" may be the start of a component
			     name here.  */
			  operation_up arg = ada_pop ();
			  ada_structop_operation *str_op
			    = (new ada_structop_operation
			       (std::move (arg), copy_name ($2)));
			  str_op->set_prefix (find_completion_bounds (pstate));
			  pstate->push (operation_up (str_op));
			  pstate->mark_struct_expression (str_op);
			}
	;

primary :	primary '(' arglist ')'
			{ ada_funcall ($3); }
	|	var_or_type '(' arglist ')'
			{
			  if ($1 != NULL)
			    {
			      if ($3 != 1)
				error (_("Invalid conversion"));
			      operation_up arg = ada_pop ();
			      pstate->push_new<unop_cast_operation>
				(std::move (arg), $1);
			    }
			  else
			    ada_funcall ($3);
			}
	;

primary :	var_or_type '\'' '(' exp ')'
			{
			  if ($1 == NULL)
			    error (_("Type required for qualification"));
			  operation_up arg = ada_pop (true,
						      check_typedef ($1));
			  pstate->push_new<ada_qual_operation>
			    (std::move (arg), $1);
			}
	;

primary :
		primary '(' simple_exp DOTDOT simple_exp ')'
			{ ada_wrap3<ada_ternop_slice_operation> (); }
	|	var_or_type '(' simple_exp DOTDOT simple_exp ')'
			{ if ($1 == NULL)
			    ada_wrap3<ada_ternop_slice_operation> ();
			  else
			    error (_("Cannot slice a type"));
			}
	;

primary :	'(' exp1 ')'	{ }
	;

/* A name before "(" is a conversion, a call or a slice: the productions
   above take it before it becomes a primary.  */

primary :	var_or_type	%prec VAR
			{ if ($1 != NULL)
			    pstate->push_new<type_operation> ($1);
			}
	;

primary :	DOLLAR_VARIABLE
			{ pstate->push_dollar ($1); }
	;

primary :	aggregate
			{
			  pstate->push_new<ada_aggregate_operation>
			    (pop_component ());
			}
	;

simple_exp : 	primary
	;

simple_exp :	'-' simple_exp    %prec UNARY
			{ ada_wrap_overload<unop_operation<UNOP_NEG, ada_unop_neg>>
			    (UNOP_NEG); }
	;

simple_exp :	'+' simple_exp    %prec UNARY
			{
			  operation_up arg = ada_pop ();
			  operation_up empty;

			  /* If an overloaded operator was found, use it.
			     Otherwise, unary + has no effect and the
			     argument can be pushed instead.  */
			  operation_up call = maybe_overload (UNOP_PLUS, arg,
							      empty);
			  if (call != nullptr)
			    arg = std::move (call);
			  pstate->push (std::move (arg));
			}
	;

simple_exp :	NOT simple_exp    %prec UNARY
			{
			  ada_wrap_overload<usual_ax_unop_operation
			    <UNOP_LOGICAL_NOT, eval_op_lognot>>
			    (UNOP_LOGICAL_NOT);
			}
	;

simple_exp :    ABS simple_exp	   %prec UNARY
			{ ada_wrap_overload<unop_operation<UNOP_ABS, ada_abs>>
			    (UNOP_ABS); }
	;

arglist	:		{ $$ = 0; }
	;

arglist	:	exp
			{ $$ = 1; }
	|	NAME ARROW exp
			{ $$ = 1; }
	|	arglist ',' exp
			{ $$ = $1 + 1; }
	|	arglist ',' NAME ARROW exp
			{ $$ = $1 + 1; }
	;

primary :	'{' var_or_type '}' primary  %prec PREFIX
			{
			  if ($2 == NULL)
			    error (_("Type required within braces in coercion"));
			  operation_up arg = ada_pop ();
			  pstate->push_new<unop_memval_operation>
			    (std::move (arg), $2);
			}
	;

/* Binary operators in order of decreasing precedence.  */

simple_exp 	: 	simple_exp STARSTAR simple_exp
			{ ada_wrap2<binop_operation<BINOP_EXP, ada_binop_exp>>
			    (BINOP_EXP); }
	;

simple_exp	:	simple_exp '*' simple_exp
			{ ada_wrap2<binop_operation<BINOP_MUL, ada_mult_binop>>
			    (BINOP_MUL); }
	;

simple_exp	:	simple_exp '/' simple_exp
			{ ada_wrap2<binop_operation<BINOP_DIV, ada_mult_binop>>
			    (BINOP_DIV); }
	;

simple_exp	:	simple_exp REM simple_exp
			{ ada_wrap2<binop_operation<BINOP_REM, ada_mult_binop>>
			    (BINOP_REM); }
	;

simple_exp	:	simple_exp MOD simple_exp
			{ ada_wrap2<binop_operation<BINOP_MOD, ada_mult_binop>>
			    (BINOP_MOD); }
	;

simple_exp	:	simple_exp '@' simple_exp
			{ ada_wrap2<repeat_operation> (BINOP_REPEAT); }
	;

simple_exp	:	simple_exp '+' simple_exp
			{ ada_wrap_op<ada_binop_addsub_operation> (BINOP_ADD); }
	;

simple_exp	:	simple_exp '&' simple_exp
			{ ada_wrap2<ada_concat_operation> (BINOP_CONCAT); }
	;

simple_exp	:	simple_exp '-' simple_exp
			{ ada_wrap_op<ada_binop_addsub_operation> (BINOP_SUB); }
	;

relation :	simple_exp
	;

relation :	simple_exp '=' simple_exp
			{ ada_wrap_op<ada_binop_equal_operation> (BINOP_EQUAL); }
	;

relation :	simple_exp NOTEQUAL simple_exp
			{ ada_wrap_op<ada_binop_equal_operation> (BINOP_NOTEQUAL); }
	;

relation :	simple_exp LEQ simple_exp
			{ ada_un_wrap2<leq_operation> (BINOP_LEQ); }
	;

relation :	simple_exp IN simple_exp DOTDOT simple_exp
			{ ada_wrap3<ada_ternop_range_operation> (); }
	|	simple_exp IN primary TICK_RANGE tick_arglist
			{
			  operation_up rhs = ada_pop ();
			  operation_up lhs = ada_pop ();
			  pstate->push_new<ada_binop_in_bounds_operation>
			    (std::move (lhs), std::move (rhs), $5);
			}
	|	simple_exp IN var_or_type	%prec TICK_ACCESS
			{
			  if ($3 == NULL)
			    error (_("Right operand of 'in' must be type"));
			  operation_up arg = ada_pop ();
			  pstate->push_new<ada_unop_range_operation>
			    (std::move (arg), $3);
			}
	|	simple_exp NOT IN simple_exp DOTDOT simple_exp
			{ ada_wrap3<ada_ternop_range_operation> ();
			  ada_wrap<unary_logical_not_operation> (); }
	|	simple_exp NOT IN primary TICK_RANGE tick_arglist
			{
			  operation_up rhs = ada_pop ();
			  operation_up lhs = ada_pop ();
			  pstate->push_new<ada_binop_in_bounds_operation>
			    (std::move (lhs), std::move (rhs), $6);
			  ada_wrap<unary_logical_not_operation> ();
			}
	|	simple_exp NOT IN var_or_type	%prec TICK_ACCESS
			{
			  if ($4 == NULL)
			    error (_("Right operand of 'in' must be type"));
			  operation_up arg = ada_pop ();
			  pstate->push_new<ada_unop_range_operation>
			    (std::move (arg), $4);
			  ada_wrap<unary_logical_not_operation> ();
			}
	;

relation :	simple_exp GEQ simple_exp
			{ ada_un_wrap2<geq_operation> (BINOP_GEQ); }
	;

relation :	simple_exp '<' simple_exp
			{ ada_un_wrap2<less_operation> (BINOP_LESS); }
	;

relation :	simple_exp '>' simple_exp
			{ ada_un_wrap2<gtr_operation> (BINOP_GTR); }
	;

exp	:	relation
	|	and_exp
	|	and_then_exp
	|	or_exp
	|	or_else_exp
	|	xor_exp
	;

and_exp :
		relation _AND_ relation
			{ ada_wrap2<ada_bitwise_operation<BINOP_BITWISE_AND>>
			    (BINOP_BITWISE_AND); }
	|	and_exp _AND_ relation
			{ ada_wrap2<ada_bitwise_operation<BINOP_BITWISE_AND>>
			    (BINOP_BITWISE_AND); }
	;

and_then_exp :
	       relation _AND_ THEN relation
			{ ada_wrap2<logical_and_operation>
			    (BINOP_LOGICAL_AND); }
	|	and_then_exp _AND_ THEN relation
			{ ada_wrap2<logical_and_operation>
			    (BINOP_LOGICAL_AND); }
	;

or_exp :
		relation OR relation
			{ ada_wrap2<ada_bitwise_operation<BINOP_BITWISE_IOR>>
			    (BINOP_BITWISE_IOR); }
	|	or_exp OR relation
			{ ada_wrap2<ada_bitwise_operation<BINOP_BITWISE_IOR>>
			    (BINOP_BITWISE_IOR); }
	;

or_else_exp :
	       relation OR ELSE relation
			{ ada_wrap2<logical_or_operation> (BINOP_LOGICAL_OR); }
	|      or_else_exp OR ELSE relation
			{ ada_wrap2<logical_or_operation> (BINOP_LOGICAL_OR); }
	;

xor_exp :       relation XOR relation
			{ ada_wrap2<ada_bitwise_operation<BINOP_BITWISE_XOR>>
			    (BINOP_BITWISE_XOR); }
	|	xor_exp XOR relation
			{ ada_wrap2<ada_bitwise_operation<BINOP_BITWISE_XOR>>
			    (BINOP_BITWISE_XOR); }
	;

/* A type used where a value is needed (T'Address) fails when it is
   evaluated.  NAME'Access is taken by var_or_type, so that T'Access can
   denote the pointer type.  */
primary :	primary TICK_ACCESS
			{ ada_addrof (); }
	|	primary TICK_ADDRESS
			{ ada_addrof (type_system_address (pstate)); }
	|	primary TICK_COMPLETE
			{
			  pstate->mark_completion
			    (std::make_unique<ada_tick_completer>
			       (copy_name ($2)));
			}
	|	primary TICK_FIRST tick_arglist
			{
			  operation_up arg = ada_pop ();
			  pstate->push_new<ada_unop_atr_operation>
			    (std::move (arg), OP_ATR_FIRST, $3);
			}
	|	primary TICK_LAST tick_arglist
			{
			  operation_up arg = ada_pop ();
			  pstate->push_new<ada_unop_atr_operation>
			    (std::move (arg), OP_ATR_LAST, $3);
			}
	| 	primary TICK_LENGTH tick_arglist
			{
			  operation_up arg = ada_pop ();
			  pstate->push_new<ada_unop_atr_operation>
			    (std::move (arg), OP_ATR_LENGTH, $3);
			}
	|       primary TICK_SIZE
			{ ada_wrap<unop_operation<OP_ATR_SIZE, ada_atr_size>> (); }
	|	primary TICK_TAG
			{ ada_wrap<unop_operation<OP_ATR_TAG, ada_atr_tag>> (); }
	|       opt_type_prefix TICK_MIN '(' exp ',' exp ')'
			{ ada_wrap2<binop_operation<BINOP_MIN, ada_binop_minmax>> (BINOP_MIN); }
	|       opt_type_prefix TICK_MAX '(' exp ',' exp ')'
			{ ada_wrap2<binop_operation<BINOP_MAX, ada_binop_minmax>> (BINOP_MAX); }
	| 	opt_type_prefix TICK_POS '(' exp ')'
			{ ada_wrap<unop_operation<OP_ATR_POS, ada_pos_atr>> (); }
	|	type_prefix TICK_VAL '(' exp ')'
			{
			  operation_up arg = ada_pop ();
			  pstate->push_new<ada_atr_val_operation>
			    ($1, std::move (arg));
			}
	|	type_prefix TICK_MODULUS
			{
			  struct type *type_arg = check_typedef ($1);
			  if (!ada_is_modular_type (type_arg))
			    error (_("'modulus must be applied to modular type"));
			  /* A modular type that fills its storage, the base
			     of a subtype of one included, is too narrow for
			     its modulus.  */
			  ULONGEST modulus = ada_modulus (type_arg);
			  struct type *mod_type = type_arg->target_type ();
			  if (mod_type == nullptr
			      || (mod_type->length () < sizeof (ULONGEST)
				  && (modulus
				      >> (8 * mod_type->length ())) != 0))
			    mod_type = parse_type (pstate)->builtin_long_long;
			  write_int (pstate, modulus, mod_type);
			}
	;

tick_arglist :
			{ $$ = 1; }
	| 	'(' INT ')'
			{ $$ = $2.val; }
	;

type_prefix :
		var_or_type
			{
			  if ($1 == NULL)
			    error (_("Prefix must be type"));
			  $$ = $1;
			}
	;

opt_type_prefix :
		type_prefix
			{ $$ = $1; }
	| 	/* EMPTY */
			{ $$ = parse_type (pstate)->builtin_void; }
	;


primary	:	INT
			{ write_int (pstate, (LONGEST) $1.val, $1.type); }
	;

primary	:	CHARLIT
			{
			  pstate->push_new<ada_char_operation> ($1.type, $1.val);
			}
	;

primary	:	FLOAT
			{
			  float_data data;
			  std::copy (std::begin ($1.val), std::end ($1.val),
				     std::begin (data));
			  pstate->push_new<float_const_operation>
			    ($1.type, data);
			  ada_wrap<ada_wrapped_operation> ();
			}
	;

primary	:	NULL_PTR
			{
			  struct type *null_ptr_type
			    = lookup_pointer_type (parse_type (pstate)->builtin_int0);
			  write_int (pstate, 0, null_ptr_type);
			}
	;

primary	:	STRING
			{
			  pstate->push_new<ada_string_operation>
			    (copy_name ($1));
			}
	;

primary :	TRUEKEYWORD
			{
			  write_int (pstate, 1,
				     parse_type (pstate)->builtin_bool);
			}
	|	FALSEKEYWORD
			{
			  write_int (pstate, 0,
				     parse_type (pstate)->builtin_bool);
			}
	;

primary	: 	NEW NAME
			{ error (_("NEW not implemented.")); }
	;

var_or_type:	NAME   	    %prec VAR
				{ $$ = write_var_or_type (pstate, NULL, $1); }
	|	NAME_COMPLETE %prec VAR
				{
				  $$ = write_var_or_type_completion (pstate,
								     NULL,
								     $1);
				}
	|	block NAME  %prec VAR
				{ $$ = write_var_or_type (pstate, $1, $2); }
	|	block NAME_COMPLETE  %prec VAR
				{
				  $$ = write_var_or_type_completion (pstate,
								     $1,
								     $2);
				}
	|       NAME TICK_ACCESS
			{
			  $$ = write_var_or_type (pstate, NULL, $1);
			  if ($$ == NULL)
			    ada_addrof ();
			  else
			    $$ = lookup_pointer_type ($$);
			}
	|	block NAME TICK_ACCESS
			{
			  $$ = write_var_or_type (pstate, $1, $2);
			  if ($$ == NULL)
			    ada_addrof ();
			  else
			    $$ = lookup_pointer_type ($$);
			}
	;

/* Scoping by a function or a file: Name::X, 'file.adb'::X.  */
block   :       NAME COLONCOLON
			{ $$ = block_lookup (NULL, $1.ptr); }
	|	block NAME COLONCOLON
			{ $$ = block_lookup ($1, $2.ptr); }
	;

aggregate :
		'(' aggregate_component_list ')'
			{
			  std::vector<ada_component_up> components
			    = pop_components ($2);

			  push_component<ada_aggregate_component>
			    (std::move (components));
			}
	;

aggregate_component_list :
		component_groups	 { $$ = $1; }
	|	positional_list exp
			{
			  push_component<ada_positional_component>
			    ($1, ada_pop ());
			  $$ = $1 + 1;
			}
	|	positional_list component_groups
					 { $$ = $1 + $2; }
	;

positional_list :
		exp ','
			{
			  push_component<ada_positional_component>
			    (0, ada_pop ());
			  $$ = 1;
			}
	|	positional_list exp ','
			{
			  push_component<ada_positional_component>
			    ($1, ada_pop ());
			  $$ = $1 + 1;
			}
	;

component_groups:
		others			 { $$ = 1; }
	|	component_group		 { $$ = 1; }
	|	component_group ',' component_groups
					 { $$ = $3 + 1; }
	;

others 	:	OTHERS ARROW exp
			{
			  push_component<ada_others_component> (ada_pop ());
			}
	;

component_group :
		component_associations
			{
			  ada_choices_component *choices = choice_component ();
			  choices->set_associations (pop_associations ($1));
			}
	;

/* The choices of a component, the last one written first on the
   association stack.  A plain name before "=>" or "|" is kept as a name
   (a component name or a literal).  */
component_associations :
		NAME ARROW exp
			{
			  push_component<ada_choices_component> (ada_pop ());
			  write_name_assoc (pstate, $1);
			  $$ = 1;
			}
	|	simple_exp ARROW exp
			{
			  push_component<ada_choices_component> (ada_pop ());
			  push_association<ada_name_association> (ada_pop ());
			  $$ = 1;
			}
	|	simple_exp DOTDOT simple_exp ARROW exp
			{
			  push_component<ada_choices_component> (ada_pop ());
			  operation_up rhs = ada_pop ();
			  operation_up lhs = ada_pop ();
			  push_association<ada_discrete_range_association>
			    (std::move (lhs), std::move (rhs));
			  $$ = 1;
			}
	|	NAME '|' component_associations
			{
			  write_name_assoc (pstate, $1);
			  $$ = $3 + 1;
			}
	|	simple_exp '|' component_associations
			{
			  push_association<ada_name_association> (ada_pop ());
			  $$ = $3 + 1;
			}
	|	simple_exp DOTDOT simple_exp '|' component_associations

			{
			  operation_up rhs = ada_pop ();
			  operation_up lhs = ada_pop ();
			  push_association<ada_discrete_range_association>
			    (std::move (lhs), std::move (rhs));
			  $$ = $5 + 1;
			}
	;

/* C notation: dereference, address and subscript in brackets.  */

primary	:	'*' primary		%prec PREFIX
			{ ada_wrap<ada_unop_ind_operation> (); }
	|	'&' primary		%prec PREFIX
			{ ada_addrof (); }
	|	primary '[' exp ']'
			{
			  ada_wrap2<subscript_operation> (BINOP_SUBSCRIPT);
			  ada_wrap<ada_wrapped_operation> ();
			}
	;

%%

/* The parse entry.  */

int
ada_parse (struct parser_state *par_state)
{
  vorn_assert (par_state != NULL);
  scoped_restore pstate_restore = make_scoped_restore (&pstate, par_state);
  ada_lex_scope lex_scope (par_state);
  scoped_restore restore_yydebug = make_scoped_restore (&ada_yydebug,
							parser_debug);

  /* Nested parses (a renaming read while resolving) keep the outer
     parse's stacks intact.  */
  std::vector<ada_component_up> outer_components = std::move (components);
  std::vector<ada_association_up> outer_associations
    = std::move (associations);
  components.clear ();
  associations.clear ();
  SCOPE_EXIT
    {
      components = std::move (outer_components);
      associations = std::move (outer_associations);
    };

  int result = ada_yyparse ();
  if (result != 0)
    return result;

  struct type *context_type = nullptr;
  if (par_state->void_context_p)
    context_type = parse_type (par_state)->builtin_void;
  pstate->set_operation (ada_pop (true, context_type));
  return 0;
}

static void
ada_yyerror (const char *msg)
{
  error (_("Error in expression, near `%s'."), pstate->lexptr);
}

/* Separators of encoded names.  */

/* NAME past a leading separator ("." or "__").  */
static const char *
chop_separator (const char *name)
{
  if (*name == '.')
    return name + 1;
  if (name[0] == '_' && name[1] == '_')
    return name + 2;
  return name;
}

/* The index of the last separator among the first END characters of
   NAME, not counting index 0, or -1.  */
static int
chop_selector (const char *name, int end)
{
  for (int i = end - 1; i > 0; i -= 1)
    if (name[i] == '.' || (name[i] == '_' && name[i + 1] == '_'))
      return i;
  return -1;
}

/* The field-name text of the selectors at SELS, one component after
   another.  */
static std::string
next_component (const char **sels)
{
  const char *p = chop_separator (*sels);
  const char *end = p;
  while (*end != '\0' && *end != '.' && !(end[0] == '_' && end[1] == '_'))
    ++end;
  *sels = end;
  return std::string (p, end - p);
}

/* Select the components of the encoded selectors SELS from the operation
   on top of the stack.  The last selection made, or null.  */
static ada_structop_operation *
write_selectors (struct parser_state *par_state, const char *sels)
{
  ada_structop_operation *result = nullptr;
  while (*sels != '\0')
    {
      std::string field = next_component (&sels);
      operation_up arg = ada_pop ();
      result = new ada_structop_operation (std::move (arg),
					   std::move (field));
      pstate->push (operation_up (result));
    }
  return result;
}

static void
write_var_from_sym (struct parser_state *par_state, block_symbol sym)
{
  if (symbol_read_needs_frame (sym.symbol))
    par_state->block_tracker->update (sym.block,
				      INNERMOST_BLOCK_FOR_SYMBOLS);
  par_state->push_new<ada_var_value_operation> (sym);
}

/* A placeholder symbol for the LEN characters of NAME, which name several
   symbols: resolution chooses one later.  */
static void
write_ambiguous_var (struct parser_state *par_state,
		     const struct block *block, const char *name, int len)
{
  struct symbol *sym = new (XOBNEW (ada_temp_parse_space (), struct symbol))
    symbol ();
  sym->set_domain (UNDEF_DOMAIN);
  sym->set_linkage_name (ada_lex_save (name, len));
  sym->set_language (language_ada, ada_temp_parse_space ());
  par_state->push_new<ada_var_value_operation> (block_symbol { sym, block });
}

/* The index of the field of TYPE named by the LEN characters of
   FIELD_NAME, negative when there is none.  */
static int
ada_nget_field_index (struct type *type, const char *field_name0,
		      int field_name_len, int maybe_missing)
{
  std::string field_name (field_name0, field_name_len);
  return ada_get_field_index (type, field_name.c_str (), maybe_missing);
}

/* The type of the last field of the encoded field path FIELDS of the
   type of SYM, or null.  */
static struct type *
get_symbol_field_type (struct symbol *sym, const char *fields)
{
  struct type *type = check_typedef (sym->type ());
  if (fields == nullptr)
    return type;

  while (true)
    {
      fields = chop_separator (fields);
      if (*fields == '\0')
	return nullptr;
      int fieldno = ada_get_field_index (type, fields, 1);
      if (fieldno >= 0)
	return type->field (fieldno).type ();

      const char *end = fields;
      while (*end != '\0' && *end != '.' && !(end[0] == '_' && end[1] == '_'))
	++end;
      if (*end == '\0')
	return nullptr;
      fieldno = ada_nget_field_index (type, fields, end - fields, 1);
      if (fieldno < 0)
	return nullptr;
      type = check_typedef (type->field (fieldno).type ());
      fields = end;
    }
}

/* The type symbol among SYMS, unless an object hides the types.  */
static struct symbol *
select_possible_type_sym (const std::vector<struct block_symbol> &syms)
{
  struct symbol *preferred = nullptr;
  for (const block_symbol &bs : syms)
    switch (bs.symbol->aclass ())
      {
      case LOC_REGISTER:
      case LOC_ARG:
      case LOC_REF_ARG:
      case LOC_REGPARM_ADDR:
      case LOC_LOCAL:
      case LOC_COMPUTED:
	return nullptr;
      case LOC_TYPEDEF:
	if (preferred == nullptr
	    || ada_prefer_type (bs.symbol->type (), preferred->type ()))
	  preferred = bs.symbol;
	break;
      default:
	break;
      }
  return preferred;
}

static struct type *
find_primitive_type (struct parser_state *par_state, const char *name)
{
  struct type *type
    = language_lookup_primitive_type (par_state->language (),
				      par_state->vornarch (), name);
  if (type == nullptr && strcmp ("system__address", name) == 0)
    type = type_system_address (par_state);

  if (type != nullptr)
    {
      /* The program's own definition of a standard type wins.  */
      std::string expanded = std::string ("standard__") + name;
      struct symbol *sym
	= ada_lookup_symbol (expanded.c_str (), nullptr, VAR_DOMAIN).symbol;
      if (sym != nullptr && sym->aclass () == LOC_TYPEDEF)
	type = sym->type ();
    }
  return type;
}

struct type *
type_for_char (struct parser_state *par_state, ULONGEST value)
{
  if (value <= 0xff)
    return language_string_char_type (par_state->language (),
				      par_state->vornarch ());
  else if (value <= 0xffff)
    return language_lookup_primitive_type (par_state->language (),
					   par_state->vornarch (),
					   "wide_character");
  return language_lookup_primitive_type (par_state->language (),
					 par_state->vornarch (),
					 "wide_wide_character");
}

static struct type *
type_system_address (struct parser_state *par_state)
{
  struct type *type
    = language_lookup_primitive_type (par_state->language (),
				      par_state->vornarch (),
				      "system__address");
  return type != nullptr ? type : parse_type (par_state)->builtin_data_ptr;
}

/* Push the renamed object ENTITY (its first ENTITY_LEN characters) of a
   renaming, with the selections, indexings and dereferences that the
   renaming expression EXPR encodes.  */
static void
write_object_renaming (struct parser_state *par_state,
		       const struct block *orig_left_context,
		       const char *renamed_entity, int renamed_entity_len,
		       const char *renaming_expr, int max_depth)
{
  enum { SIMPLE_INDEX, LOWER_BOUND, UPPER_BOUND } slice_state;

  if (max_depth <= 0)
    error (_("Could not find renamed symbol"));

  if (orig_left_context == nullptr)
    orig_left_context = get_selected_block (nullptr);

  const char *name = ada_lex_save (renamed_entity, renamed_entity_len);
  struct block_symbol sym_info;
  ada_lookup_encoded_symbol (name, orig_left_context, VAR_DOMAIN, &sym_info);
  if (sym_info.symbol == nullptr)
    error (_("Could not find renamed variable: %s"),
	   ada_decode (name).c_str ());
  else if (sym_info.symbol->aclass () == LOC_TYPEDEF)
    /* An old-style renaming symbol: its context is where it was
       found.  */
    sym_info.block = orig_left_context;

  {
    const char *inner_renamed_entity;
    int inner_renamed_entity_len;
    const char *inner_renaming_expr;

    switch (ada_parse_renaming (sym_info.symbol, &inner_renamed_entity,
				&inner_renamed_entity_len,
				&inner_renaming_expr))
      {
      case ADA_NOT_RENAMING:
	write_var_from_sym (par_state, sym_info);
	break;
      case ADA_OBJECT_RENAMING:
	write_object_renaming (par_state, sym_info.block,
			       inner_renamed_entity, inner_renamed_entity_len,
			       inner_renaming_expr, max_depth - 1);
	break;
      default:
	goto BadEncoding;
      }
  }

  slice_state = SIMPLE_INDEX;
  while (*renaming_expr == 'X')
    {
      renaming_expr += 1;

      switch (*renaming_expr)
	{
	case 'A':
	  renaming_expr += 1;
	  ada_wrap<ada_unop_ind_operation> ();
	  break;
	case 'L':
	  slice_state = LOWER_BOUND;
	  /* Fall through.  */
	case 'S':
	  renaming_expr += 1;
	  if (isdigit ((unsigned char) *renaming_expr))
	    {
	      char *next;
	      long val = strtol (renaming_expr, &next, 10);
	      if (next == renaming_expr)
		goto BadEncoding;
	      renaming_expr = next;
	      write_int (par_state, val, parse_type (par_state)->builtin_int);
	    }
	  else
	    {
	      const char *end = strchr (renaming_expr, 'X');
	      if (end == nullptr)
		end = renaming_expr + strlen (renaming_expr);

	      std::string index_name (renaming_expr, end - renaming_expr);
	      renaming_expr = end;

	      struct block_symbol index_sym_info;
	      ada_lookup_encoded_symbol (index_name.c_str (),
					 orig_left_context, VAR_DOMAIN,
					 &index_sym_info);
	      if (index_sym_info.symbol == nullptr)
		error (_("Could not find %s"), index_name.c_str ());
	      else if (index_sym_info.symbol->aclass () == LOC_TYPEDEF)
		/* Index is an old-style renaming symbol.  */
		index_sym_info.block = orig_left_context;
	      write_var_from_sym (par_state, index_sym_info);
	    }
	  if (slice_state == SIMPLE_INDEX)
	    ada_funcall (1);
	  else if (slice_state == LOWER_BOUND)
	    slice_state = UPPER_BOUND;
	  else if (slice_state == UPPER_BOUND)
	    {
	      ada_wrap3<ada_ternop_slice_operation> ();
	      slice_state = SIMPLE_INDEX;
	    }
	  break;

	case 'R':
	  {
	    if (slice_state != SIMPLE_INDEX)
	      goto BadEncoding;
	    renaming_expr += 1;
	    const char *end = strchr (renaming_expr, 'X');
	    if (end == nullptr)
	      end = renaming_expr + strlen (renaming_expr);
	    std::string field (renaming_expr, end - renaming_expr);
	    renaming_expr = end;
	    operation_up arg = ada_pop ();
	    pstate->push_new<ada_structop_operation> (std::move (arg),
						      std::move (field));
	    break;
	  }

	default:
	  goto BadEncoding;
	}
    }
  if (slice_state == SIMPLE_INDEX)
    return;

 BadEncoding:
  error (_("Internal error in encoding of renaming declaration"));
}

static const struct block *
block_lookup (const struct block *context, const char *raw_name)
{
  std::string name_storage;
  const char *name;
  if (raw_name[0] == '\'')
    name = raw_name + 1;
  else
    {
      name_storage = ada_encode (raw_name);
      name = name_storage.c_str ();
    }

  std::vector<struct block_symbol> syms
    = ada_lookup_symbol_list (name, context, VAR_DOMAIN);

  if (context == nullptr
      && (syms.empty () || syms[0].symbol->aclass () != LOC_BLOCK))
    {
      struct symtab *symtab = lookup_symtab (name);
      if (symtab != nullptr)
	return symtab->compunit ()->blockvector ()->static_block ();
    }

  if (syms.empty () || syms[0].symbol->aclass () != LOC_BLOCK)
    {
      if (context == nullptr)
	error (_("No file or function \"%s\"."), raw_name);
      else
	error (_("No function \"%s\" in specified context."), raw_name);
    }

  if (syms.size () > 1)
    warning (_("Function name \"%s\" ambiguous here"), raw_name);
  return syms[0].symbol->value_block ();
}

/* Push what NAME0 denotes in BLOCK and give null, or give the type it
   denotes.  The longest prefix of the name that names something decides;
   the components after it become record selections.  */
static struct type *
write_var_or_type (struct parser_state *par_state,
		   const struct block *block, struct stoken name0)
{
  if (block == nullptr)
    block = par_state->expression_context_block;

  std::string name_storage = ada_encode (name0.ptr);
  char *encoded_name = ada_lex_save (name_storage.data (),
				     name_storage.size ());
  int name_len = name_storage.size ();

  for (int depth = 0; depth < 10; depth += 1)
    {
      int tail_index = name_len;
      while (tail_index > 0)
	{
	  char terminator = encoded_name[tail_index];
	  encoded_name[tail_index] = '\0';
	  /* Decoded, so that the lookup does not encode an encoded
	     name again.  */
	  std::string decoded_name = ada_decode (encoded_name);
	  std::vector<struct block_symbol> syms
	    = ada_lookup_symbol_list (decoded_name.c_str (), block,
				      VAR_DOMAIN);
	  encoded_name[tail_index] = terminator;

	  struct symbol *type_sym = select_possible_type_sym (syms);

	  struct symbol *renaming_sym = nullptr;
	  if (type_sym != nullptr)
	    renaming_sym = type_sym;
	  else if (syms.size () == 1)
	    renaming_sym = syms[0].symbol;

	  const char *renaming;
	  int renaming_len;
	  const char *renaming_expr;
	  switch (ada_parse_renaming (renaming_sym, &renaming,
				      &renaming_len, &renaming_expr))
	    {
	    case ADA_NOT_RENAMING:
	      break;
	    case ADA_PACKAGE_RENAMING:
	    case ADA_EXCEPTION_RENAMING:
	    case ADA_SUBPROGRAM_RENAMING:
	      {
		int alloc_len = renaming_len + name_len - tail_index + 1;
		char *new_name
		  = (char *) obstack_alloc (ada_temp_parse_space (),
					    alloc_len);
		strncpy (new_name, renaming, renaming_len);
		strcpy (new_name + renaming_len,
			encoded_name + tail_index);
		encoded_name = new_name;
		name_len = renaming_len + name_len - tail_index;
		goto TryAfterRenaming;
	      }
	    case ADA_OBJECT_RENAMING:
	      write_object_renaming (par_state, block, renaming,
				     renaming_len, renaming_expr, 10);
	      write_selectors (par_state, encoded_name + tail_index);
	      return nullptr;
	    default:
	      internal_error (_("impossible value from ada_parse_renaming"));
	    }

	  if (type_sym != nullptr)
	    {
	      if (tail_index == name_len)
		return type_sym->type ();

	      struct type *field_type
		= get_symbol_field_type (type_sym, encoded_name + tail_index);
	      if (field_type != nullptr)
		return field_type;
	      error (_("Invalid attempt to select from type: \"%s\"."),
		     name0.ptr);
	    }
	  else if (tail_index == name_len && syms.empty ())
	    {
	      struct type *type = find_primitive_type (par_state,
						       encoded_name);
	      if (type != nullptr)
		return type;
	    }

	  if (syms.size () == 1)
	    {
	      write_var_from_sym (par_state, syms[0]);
	      write_selectors (par_state, encoded_name + tail_index);
	      return nullptr;
	    }
	  else if (syms.empty ())
	    {
	      std::string prefix (encoded_name, tail_index);
	      struct objfile *objfile = nullptr;
	      if (block != nullptr)
		objfile = block_objfile (block);

	      bound_minimal_symbol msym
		= ada_lookup_simple_minsym (ada_decode (prefix.c_str ()).c_str (),
					    objfile);
	      if (msym.minsym != nullptr)
		{
		  par_state->push_new<ada_var_msym_value_operation> (msym);
		  write_selectors (par_state, encoded_name + tail_index);
		  return nullptr;
		}

	      if (tail_index == name_len
		  && startswith (encoded_name, "standard__"))
		error (_("No definition of \"%s\" found."), name0.ptr);

	      tail_index = chop_selector (encoded_name, tail_index);
	    }
	  else
	    {
	      write_ambiguous_var (par_state, block, encoded_name,
				   tail_index);
	      write_selectors (par_state, encoded_name + tail_index);
	      return nullptr;
	    }
	}

      if (!have_full_symbols () && !have_partial_symbols ()
	  && block == nullptr)
	error (_("No symbol table is loaded.  Use the \"file\" command."));
      if (block == par_state->expression_context_block)
	error (_("No definition of \"%s\" in current context."), name0.ptr);
      else
	error (_("No definition of \"%s\" in specified context."),
	       name0.ptr);

    TryAfterRenaming: ;
    }

  error (_("Could not find renamed symbol \"%s\""), name0.ptr);
}

/* As write_var_or_type, for a name whose last component is being
   completed: the components before it are resolved, the last one
   becomes the selection to complete.  */
static struct type *
write_var_or_type_completion (struct parser_state *par_state,
			      const struct block *block, struct stoken name0)
{
  int tail_index = chop_selector (name0.ptr, name0.length);
  if (tail_index == -1)
    return write_var_or_type (par_state, block, name0);

  std::string copy (name0.ptr, tail_index);
  struct stoken prefix;
  prefix.ptr = ada_lex_save (copy.data (), copy.size ());
  prefix.length = copy.size ();
  struct type *type = write_var_or_type (par_state, block, prefix);
  if (type != nullptr)
    return type;

  ada_structop_operation *op = write_selectors (par_state,
						name0.ptr + tail_index);
  op->set_prefix (find_completion_bounds (par_state));
  par_state->mark_struct_expression (op);
  return nullptr;
}

/* The text of the component name being completed, which the
   completer's candidates must start with.  */
static std::string
find_completion_bounds (struct parser_state *par_state)
{
  const char *original = ada_lex_original_expr ();
  const char *end = par_state->lexptr;
  /* First the end of the prefix.  Here we scan backwards until we find
     the "." or blank before the component.  */
  while (end > original && end[-1] != '.' && !isspace ((unsigned char) end[-1]))
    --end;
  const char *ptr = end;
  while (ptr > original
	 && (ptr[-1] == '.' || ptr[-1] == '_'
	     || isalpha ((unsigned char) ptr[-1])
	     || (unsigned char) ptr[-1] >= 0x80))
    --ptr;
  while (ptr < end && isspace ((unsigned char) *ptr))
    ++ptr;
  return std::string (ptr, end);
}

/* A call or an index written with parentheses: the callee and NARGS
   arguments are on the stack, the callee lowest.  */
static void
ada_funcall (int nargs)
{
  std::vector<operation_up> args = pstate->pop_vector (nargs);
  operation_up callee = pstate->pop ();

  int array_arity = 0;
  struct type *callee_t = nullptr;
  ada_var_value_operation *vvo
    = dynamic_cast<ada_var_value_operation *> (callee.get ());
  if (vvo == nullptr || vvo->get_symbol ()->domain () != UNDEF_DOMAIN)
    {
      struct value *callee_v
	= callee->evaluate (nullptr, pstate->expout.get (),
			    EVAL_AVOID_SIDE_EFFECTS);
      callee_t = ada_check_typedef (value_type (callee_v));
      array_arity = ada_array_arity (callee_t);
    }

  for (int i = 0; i < nargs; ++i)
    {
      struct type *subtype = nullptr;
      if (i < array_arity)
	subtype = ada_index_type (callee_t, i + 1, "array type");
      args[i] = resolve (std::move (args[i]), true, subtype);
    }

  std::unique_ptr<ada_funcall_operation> funcall
    (new ada_funcall_operation (std::move (callee), std::move (args)));
  funcall->resolve (pstate->expout.get (), true, pstate->parse_completion,
		    pstate->block_tracker, nullptr);
  pstate->push (std::move (funcall));
}

static void
ada_addrof (struct type *type)
{
  operation_up arg = ada_pop (false);
  operation_up addr = make_operation<unop_addr_operation> (std::move (arg));
  operation_up wrapped
    = make_operation<ada_wrapped_operation> (std::move (addr));
  if (type != nullptr)
    wrapped = make_operation<unop_cast_operation> (std::move (wrapped), type);
  pstate->push (std::move (wrapped));
}

/* A choice name of an aggregate: a literal or constant when the name
   denotes exactly one object, else the name itself (a component name,
   matched when the aggregate is assigned).  */
static void
write_name_assoc (struct parser_state *par_state, struct stoken name)
{
  if (strchr (name.ptr, '.') == nullptr)
    {
      std::vector<struct block_symbol> syms
	= ada_lookup_symbol_list (name.ptr,
				  par_state->expression_context_block,
				  VAR_DOMAIN);

      if (syms.size () != 1 || syms[0].symbol->aclass () == LOC_TYPEDEF)
	pstate->push_new<ada_string_operation> (copy_name (name));
      else
	write_var_from_sym (par_state, syms[0]);
    }
  else if (write_var_or_type (par_state, nullptr, name) != nullptr)
    error (_("Invalid use of type."));

  push_association<ada_name_association> (ada_pop ());
}
