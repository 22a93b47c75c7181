/* The parser of demangled C++ names: text as the demangler prints it, or
   as a user types it, into the demangler's component tree, so that the
   demangler's printer can print it back in one canonical spelling.  */

%define api.pure full
%define api.prefix {cpname}
%define parse.error simple
%define parse.trace
%parse-param {cpname_state *state}
%lex-param {cpname_state *state}

%code requires {
#include "vorn/defs.h"

#include <demangle.h>

struct cpname_state;

/* A component with the slot that the next inner component fills.  */
struct cpname_nested
{
  struct demangle_component *comp;
  struct demangle_component **last;
};
}

%code {
#include "vorn/cp-support.h"

#include <safe-ctype.h>

/* Components are handed out from chunks of this many.  */
#define ALLOC_CHUNK 100

struct demangle_info
{
  int used;
  struct demangle_info *next;
  struct demangle_component comps[ALLOC_CHUNK];
};

/* The state of one parse.  */
struct cpname_state
{
  /* Where the lexer reads, where the current token began, and where the
     first error was found.  */
  const char *lexptr;
  const char *prev_lexptr;
  const char *error_lexptr;

  /* The first error message, null until there is one.  */
  const char *global_errmsg;

  /* The chunk components are taken from.  */
  struct demangle_info *demangle_info;

  /* The tree of a successful parse.  */
  struct demangle_component *global_result;
};

static int cpnamelex (CPNAMESTYPE *lvalp, cpname_state *state);
static void cpnameerror (cpname_state *state, const char *msg);

/* Qualifier bits.  */
#define QUAL_CONST 1
#define QUAL_RESTRICT 2
#define QUAL_VOLATILE 4

/* Integer keyword bits; plain "int" is none of them.  */
#define INT_CHAR	(1 << 0)
#define INT_SHORT	(1 << 1)
#define INT_LONG	(1 << 2)
#define INT_LLONG	(1 << 3)
#define INT_SIGNED	(1 << 4)
#define INT_UNSIGNED	(1 << 5)

#define d_left(dc) (dc)->u.s_binary.left
#define d_right(dc) (dc)->u.s_binary.right

/* The next free component of the chunk chain.  */

static struct demangle_component *
d_grab (cpname_state *state)
{
  struct demangle_info *info = state->demangle_info;

  if (info->used >= ALLOC_CHUNK)
    {
      if (info->next == nullptr)
	{
	  info->next = XNEW (struct demangle_info);
	  info->next->next = nullptr;
	}
      info = info->next;
      info->used = 0;
      state->demangle_info = info;
    }

  struct demangle_component *comp = &info->comps[info->used++];
  memset (comp, 0, sizeof (*comp));
  return comp;
}

static struct demangle_component *
fill_comp (cpname_state *state, enum demangle_component_type d_type,
	   struct demangle_component *lhs, struct demangle_component *rhs)
{
  struct demangle_component *ret = d_grab (state);
  int i = cplus_demangle_fill_component (ret, d_type, lhs, rhs);
  vorn_assert (i);
  return ret;
}

static struct demangle_component *
make_operator (cpname_state *state, const char *name, int args)
{
  struct demangle_component *ret = d_grab (state);
  int i = cplus_demangle_fill_operator (ret, name, args);
  vorn_assert (i);
  return ret;
}

static struct demangle_component *
make_dtor (cpname_state *state, enum gnu_v3_dtor_kinds kind,
	   struct demangle_component *name)
{
  struct demangle_component *ret = d_grab (state);
  int i = cplus_demangle_fill_dtor (ret, kind, name);
  vorn_assert (i);
  return ret;
}

static struct demangle_component *
make_builtin_type (cpname_state *state, const char *name)
{
  struct demangle_component *ret = d_grab (state);
  int i = cplus_demangle_fill_builtin_type (ret, name);
  vorn_assert (i);
  return ret;
}

static struct demangle_component *
make_name (cpname_state *state, const char *name, int len)
{
  struct demangle_component *ret = d_grab (state);
  int i = cplus_demangle_fill_name (ret, name, len);
  vorn_assert (i);
  return ret;
}

/* Wrap LHS in the qualifiers of QUALIFIERS: restrict outermost, then
   volatile, then const; a method's qualifiers are the "this" kinds.  A
   qualifier already there is not repeated.  */

static struct demangle_component *
d_qualify (cpname_state *state, struct demangle_component *lhs,
	   int qualifiers, bool is_method)
{
  static const struct
  {
    int bit;
    enum demangle_component_type plain, method;
  } quals[] = {
    { QUAL_RESTRICT, DEMANGLE_COMPONENT_RESTRICT,
      DEMANGLE_COMPONENT_RESTRICT_THIS },
    { QUAL_VOLATILE, DEMANGLE_COMPONENT_VOLATILE,
      DEMANGLE_COMPONENT_VOLATILE_THIS },
    { QUAL_CONST, DEMANGLE_COMPONENT_CONST, DEMANGLE_COMPONENT_CONST_THIS },
  };

  struct demangle_component **inner_p = &lhs;
  for (const auto &q : quals)
    {
      if (*inner_p == nullptr)
	break;
      enum demangle_component_type type = (*inner_p)->type;
      if (type == q.plain || type == q.method)
	inner_p = &d_left (*inner_p);
      else if (qualifiers & q.bit)
	{
	  *inner_p = fill_comp (state, is_method ? q.method : q.plain,
				*inner_p, nullptr);
	  inner_p = &d_left (*inner_p);
	}
    }
  return lhs;
}

/* The built-in integer type of a set of integer keywords, or null for a
   combination that names none.  */

static struct demangle_component *
d_int_type (cpname_state *state, int flags)
{
  const char *name;

  switch (flags)
    {
    case INT_SIGNED | INT_CHAR:
      name = "signed char";
      break;
    case INT_CHAR:
      name = "char";
      break;
    case INT_UNSIGNED | INT_CHAR:
      name = "unsigned char";
      break;
    case 0:
    case INT_SIGNED:
      name = "int";
      break;
    case INT_UNSIGNED:
      name = "unsigned int";
      break;
    case INT_LONG:
    case INT_SIGNED | INT_LONG:
      name = "long";
      break;
    case INT_UNSIGNED | INT_LONG:
      name = "unsigned long";
      break;
    case INT_SHORT:
    case INT_SIGNED | INT_SHORT:
      name = "short";
      break;
    case INT_UNSIGNED | INT_SHORT:
      name = "unsigned short";
      break;
    case INT_LLONG | INT_LONG:
    case INT_SIGNED | INT_LLONG | INT_LONG:
      name = "long long";
      break;
    case INT_UNSIGNED | INT_LLONG | INT_LONG:
      name = "unsigned long long";
      break;
    default:
      return nullptr;
    }

  return make_builtin_type (state, name);
}

static struct demangle_component *
d_unary (cpname_state *state, const char *name,
	 struct demangle_component *lhs)
{
  return fill_comp (state, DEMANGLE_COMPONENT_UNARY,
		    make_operator (state, name, 1), lhs);
}

static struct demangle_component *
d_binary (cpname_state *state, const char *name,
	  struct demangle_component *lhs, struct demangle_component *rhs)
{
  return fill_comp (state, DEMANGLE_COMPONENT_BINARY,
		    make_operator (state, name, 2),
		    fill_comp (state, DEMANGLE_COMPONENT_BINARY_ARGS,
			       lhs, rhs));
}

/* An abstract declarator value with every member empty.  */

static CPNAMESTYPE
empty_abstract ()
{
  CPNAMESTYPE v;
  memset (&v, 0, sizeof (v));
  return v;
}

/* Put the pending function of the abstract declarator V into its empty
   slot; the function's own slot is then the one to fill.  */

static void
fold_pending_function (CPNAMESTYPE *v)
{
  if (v->abstract.fn.comp != nullptr)
    {
      *v->abstract.last = v->abstract.fn.comp;
      v->abstract.last = v->abstract.fn.last;
    }
  v->abstract.fn.comp = nullptr;
  v->abstract.fn.last = nullptr;
}

/* A direct abstract declarator LHS followed by the parameter list FN: in
   parentheses the function fills its slot, otherwise the function
   waits.  */

static CPNAMESTYPE
abstract_with_arglist (CPNAMESTYPE lhs, struct cpname_nested fn)
{
  CPNAMESTYPE v = lhs;
  fold_pending_function (&v);
  if (lhs.abstract.fold_flag)
    {
      *v.abstract.last = fn.comp;
      v.abstract.last = fn.last;
    }
  else
    v.abstract.fn = fn;
  v.abstract.fold_flag = 0;
  return v;
}
}

%union
{
  struct demangle_component *comp;
  struct cpname_nested nested;
  struct
  {
    struct demangle_component *comp;
    struct demangle_component *last;
  } nested1;
  struct
  {
    struct demangle_component *comp, **last;
    struct cpname_nested fn;
    struct demangle_component *start;
    int fold_flag;
  } abstract;
  int lval;
  const char *opname;
}

%type <comp> start start_opt function demangler_special type
%type <comp> oper conversion_op unqualified_name
%type <comp> name colon_name colon_ext_name colon_ext_only ext_only_name
%type <comp> templ template_arg
%type <comp> builtin_type typespec_2 array_indicator
%type <comp> exp exp1
%type <nested> conversion_op_name function_arglist ptr_operator
%type <nested> template_params function_args
%type <nested> declarator direct_declarator declarator_1 direct_declarator_1
%type <nested1> nested_name
%type <abstract> abstract_declarator direct_abstract_declarator
%type <abstract> abstract_declarator_fn
%type <lval> qualifier qualifiers qualifiers_opt int_part int_seq

/* Literals and names carry their components.  */
%token <comp> INT FLOAT NAME
/* The operator text of a compound assignment.  */
%token <opname> ASSIGN_MODIFY
/* The component kind of a demangler prefix such as "vtable for ".  */
%token <lval> DEMANGLER_SPECIAL
/* "global constructors keyed to NAME" and "global destructors keyed to
   NAME", as one component.  */
%token <comp> GLOBAL

%token COLONCOLON ELLIPSIS ERROR CONSTRUCTION_VTABLE CONSTRUCTION_IN
%token INCREMENT DECREMENT
%token NEW DELETE OPERATOR SIZEOF
%token STATIC_CAST DYNAMIC_CAST REINTERPRET_CAST
%token INT_KEYWORD CHAR SHORT LONG SIGNED_KEYWORD UNSIGNED
%token FLOAT_KEYWORD DOUBLE_KEYWORD BOOL WCHAR_T VOID
%token CONST_KEYWORD VOLATILE_KEYWORD RESTRICT
%token TRUEKEYWORD FALSEKEYWORD
/* Keywords no rule accepts.  */
%token STRUCT CLASS UNION ENUM TEMPLATE

/* Three kinds of shift/reduce conflict, all resolved by shifting as
   wanted: "::" after a name continues a qualified name (four states),
   "operator new [" and "operator delete [" are the array forms (two), and
   "(void)" is the empty parameter list rather than one void parameter.  */
%expect 7

/* Expression operators, loosest first.  A bare '>' is no operator: it
   closes a template argument list, and a comparison with it must be in
   parentheses (exp1).  */
%right '?'
%left OROR
%left ANDAND
%left '|'
%left '^'
%left '&'
%left EQUAL NOTEQUAL
%left '<' LEQ GEQ
%left LSH RSH
%left '+' '-'
%left '*' '/' '%'
%precedence UNARY
%precedence ARROW '.'

%%

result
  : start  { state->global_result = $1; }
  ;

/* A whole name: a type, a function (with or without return type, maybe
   local to another function after "::"), or a demangler special.  */
start
  : type
  | demangler_special
  | function
  ;

start_opt
  : %empty  { $$ = nullptr; }
  | COLONCOLON start  { $$ = $2; }
  ;

function
  : typespec_2 declarator_1
    {
      $$ = $2.comp;
      *$2.last = $1;
    }
  | typespec_2 function_arglist start_opt
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_TYPED_NAME, $1, $2.comp);
      if ($3)
        $$ = fill_comp (state, DEMANGLE_COMPONENT_LOCAL_NAME, $$, $3);
    }
  | colon_ext_only function_arglist start_opt
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_TYPED_NAME, $1, $2.comp);
      if ($3)
        $$ = fill_comp (state, DEMANGLE_COMPONENT_LOCAL_NAME, $$, $3);
    }
  | conversion_op_name start_opt
    {
      $$ = $1.comp;
      if ($2)
        $$ = fill_comp (state, DEMANGLE_COMPONENT_LOCAL_NAME, $$, $2);
    }
  | conversion_op_name abstract_declarator_fn
    {
      if ($2.last)
        {
          *$2.last = *$1.last;
          *$1.last = $2.comp;
        }
      if ($2.fn.comp)
        $$ = fill_comp (state, DEMANGLE_COMPONENT_TYPED_NAME, $1.comp,
                        $2.fn.comp);
      else
        $$ = $1.comp;
      if ($2.start)
        $$ = fill_comp (state, DEMANGLE_COMPONENT_LOCAL_NAME, $$, $2.start);
    }
  ;

demangler_special
  : DEMANGLER_SPECIAL start
    {
      $$ = fill_comp (state, (enum demangle_component_type)$1, $2, nullptr);
    }
  | CONSTRUCTION_VTABLE start CONSTRUCTION_IN start
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_CONSTRUCTION_VTABLE, $2, $4);
    }
  | GLOBAL  { $$ = $1; }
  ;

/* Operator names; the texts are the demangler's own spellings, some
   with a trailing blank.  */
oper
  : OPERATOR NEW  { $$ = make_operator (state, "new", 3); }
  | OPERATOR DELETE  { $$ = make_operator (state, "delete ", 1); }
  | OPERATOR NEW '[' ']'  { $$ = make_operator (state, "new[]", 3); }
  | OPERATOR DELETE '[' ']'  { $$ = make_operator (state, "delete[] ", 1); }
  | OPERATOR '+'  { $$ = make_operator (state, "+", 2); }
  | OPERATOR '-'  { $$ = make_operator (state, "-", 2); }
  | OPERATOR '*'  { $$ = make_operator (state, "*", 2); }
  | OPERATOR '/'  { $$ = make_operator (state, "/", 2); }
  | OPERATOR '%'  { $$ = make_operator (state, "%", 2); }
  | OPERATOR '^'  { $$ = make_operator (state, "^", 2); }
  | OPERATOR '&'  { $$ = make_operator (state, "&", 2); }
  | OPERATOR '|'  { $$ = make_operator (state, "|", 2); }
  | OPERATOR '~'  { $$ = make_operator (state, "~", 1); }
  | OPERATOR '!'  { $$ = make_operator (state, "!", 1); }
  | OPERATOR '='  { $$ = make_operator (state, "=", 2); }
  | OPERATOR '<'  { $$ = make_operator (state, "<", 2); }
  | OPERATOR '>'  { $$ = make_operator (state, ">", 2); }
  | OPERATOR ASSIGN_MODIFY  { $$ = make_operator (state, $2, 2); }
  | OPERATOR LSH  { $$ = make_operator (state, "<<", 2); }
  | OPERATOR RSH  { $$ = make_operator (state, ">>", 2); }
  | OPERATOR EQUAL  { $$ = make_operator (state, "==", 2); }
  | OPERATOR NOTEQUAL  { $$ = make_operator (state, "!=", 2); }
  | OPERATOR LEQ  { $$ = make_operator (state, "<=", 2); }
  | OPERATOR GEQ  { $$ = make_operator (state, ">=", 2); }
  | OPERATOR ANDAND  { $$ = make_operator (state, "&&", 2); }
  | OPERATOR OROR  { $$ = make_operator (state, "||", 2); }
  | OPERATOR INCREMENT  { $$ = make_operator (state, "++", 1); }
  | OPERATOR DECREMENT  { $$ = make_operator (state, "--", 1); }
  | OPERATOR ','  { $$ = make_operator (state, ",", 2); }
  | OPERATOR ARROW '*'  { $$ = make_operator (state, "->*", 2); }
  | OPERATOR ARROW  { $$ = make_operator (state, "->", 2); }
  | OPERATOR '(' ')'  { $$ = make_operator (state, "()", 2); }
  | OPERATOR '[' ']'  { $$ = make_operator (state, "[]", 2); }
  ;

/* "operator TYPE"; its slot takes the type of a declarator that
   follows.  */
conversion_op
  : OPERATOR typespec_2
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_CONVERSION, $2, nullptr);
    }
  ;

conversion_op_name
  : nested_name conversion_op
    {
      $$.comp = $1.comp;
      d_right ($1.last) = $2;
      $$.last = &d_left ($2);
    }
  | conversion_op
    {
      $$.comp = $1;
      $$.last = &d_left ($1);
    }
  | COLONCOLON nested_name conversion_op
    {
      $$.comp = $2.comp;
      d_right ($2.last) = $3;
      $$.last = &d_left ($3);
    }
  | COLONCOLON conversion_op
    {
      $$.comp = $2;
      $$.last = &d_left ($2);
    }
  ;

unqualified_name
  : oper
  | oper '<' template_params '>'
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_TEMPLATE, $1, $3.comp);
    }
  | '~' NAME  { $$ = make_dtor (state, gnu_v3_complete_object_dtor, $2); }
  ;

colon_name
  : name
  | COLONCOLON name  { $$ = $2; }
  ;

name
  : nested_name NAME
    {
      $$ = $1.comp;
      d_right ($1.last) = $2;
    }
  | NAME
  | nested_name templ
    {
      $$ = $1.comp;
      d_right ($1.last) = $2;
    }
  | templ
  ;

colon_ext_name
  : colon_name
  | colon_ext_only
  ;

colon_ext_only
  : ext_only_name
  | COLONCOLON ext_only_name  { $$ = $2; }
  ;

ext_only_name
  : nested_name unqualified_name
    {
      $$ = $1.comp;
      d_right ($1.last) = $2;
    }
  | unqualified_name
  ;

/* A qualified prefix "A::B::"; last is its final QUAL_NAME, whose right
   slot the next part fills.  */
nested_name
  : NAME COLONCOLON
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_QUAL_NAME, $1, nullptr);
      $$.last = $$.comp;
    }
  | nested_name NAME COLONCOLON
    {
      $$.comp = $1.comp;
      d_right ($1.last)
          = fill_comp (state, DEMANGLE_COMPONENT_QUAL_NAME, $2, nullptr);
      $$.last = d_right ($1.last);
    }
  | templ COLONCOLON
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_QUAL_NAME, $1, nullptr);
      $$.last = $$.comp;
    }
  | nested_name templ COLONCOLON
    {
      $$.comp = $1.comp;
      d_right ($1.last)
          = fill_comp (state, DEMANGLE_COMPONENT_QUAL_NAME, $2, nullptr);
      $$.last = d_right ($1.last);
    }
  ;

/* Template names and their argument lists.  */
templ
  : NAME '<' template_params '>'
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_TEMPLATE, $1, $3.comp);
    }
  ;

template_params
  : template_arg
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_TEMPLATE_ARGLIST, $1,
                           nullptr);
      $$.last = &d_right ($$.comp);
    }
  | template_params ',' template_arg
    {
      $$.comp = $1.comp;
      *$1.last = fill_comp (state, DEMANGLE_COMPONENT_TEMPLATE_ARGLIST, $3,
                            nullptr);
      $$.last = &d_right (*$1.last);
    }
  ;

template_arg
  : typespec_2
  | typespec_2 abstract_declarator
    {
      $$ = $2.comp;
      *$2.last = $1;
    }
  | '&' start
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_UNARY,
                      make_operator (state, "&", 1), $2);
    }
  | '&' '(' start ')'
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_UNARY,
                      make_operator (state, "&", 1), $3);
    }
  | exp
  ;

/* Parameter lists, built as ARGLIST chains through the right slot.  */
function_args
  : typespec_2
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_ARGLIST, $1, nullptr);
      $$.last = &d_right ($$.comp);
    }
  | typespec_2 abstract_declarator
    {
      *$2.last = $1;
      $$.comp
          = fill_comp (state, DEMANGLE_COMPONENT_ARGLIST, $2.comp, nullptr);
      $$.last = &d_right ($$.comp);
    }
  | function_args ',' typespec_2
    {
      *$1.last = fill_comp (state, DEMANGLE_COMPONENT_ARGLIST, $3, nullptr);
      $$.comp = $1.comp;
      $$.last = &d_right (*$1.last);
    }
  | function_args ',' typespec_2 abstract_declarator
    {
      *$4.last = $3;
      *$1.last
          = fill_comp (state, DEMANGLE_COMPONENT_ARGLIST, $4.comp, nullptr);
      $$.comp = $1.comp;
      $$.last = &d_right (*$1.last);
    }
  | function_args ',' ELLIPSIS
    {
      *$1.last = fill_comp (state, DEMANGLE_COMPONENT_ARGLIST,
                            make_builtin_type (state, "..."), nullptr);
      $$.comp = $1.comp;
      $$.last = &d_right (*$1.last);
    }
  ;

function_arglist
  : '(' function_args ')' qualifiers_opt
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_FUNCTION_TYPE, nullptr,
                           $2.comp);
      $$.last = &d_left ($$.comp);
      $$.comp = d_qualify (state, $$.comp, $4, true);
    }
  | '(' VOID ')' qualifiers_opt
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_FUNCTION_TYPE, nullptr,
                           nullptr);
      $$.last = &d_left ($$.comp);
      $$.comp = d_qualify (state, $$.comp, $4, true);
    }
  | '(' ')' qualifiers_opt
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_FUNCTION_TYPE, nullptr,
                           nullptr);
      $$.last = &d_left ($$.comp);
      $$.comp = d_qualify (state, $$.comp, $3, true);
    }
  ;

/* cv-qualifier sets, as QUAL_* bits.  */
qualifiers_opt
  : %empty  { $$ = 0; }
  | qualifiers
  ;

qualifier
  : RESTRICT  { $$ = QUAL_RESTRICT; }
  | VOLATILE_KEYWORD  { $$ = QUAL_VOLATILE; }
  | CONST_KEYWORD  { $$ = QUAL_CONST; }
  ;

qualifiers
  : qualifier
  | qualifier qualifiers  { $$ = $1 | $2; }
  ;

/* The integer keywords in any order, as INT_* bits, later mapped to one
   built-in type.  */
int_part
  : INT_KEYWORD  { $$ = 0; }
  | SIGNED_KEYWORD  { $$ = INT_SIGNED; }
  | UNSIGNED  { $$ = INT_UNSIGNED; }
  | CHAR  { $$ = INT_CHAR; }
  | LONG  { $$ = INT_LONG; }
  | SHORT  { $$ = INT_SHORT; }
  ;

int_seq
  : int_part
  | int_seq int_part
    {
      $$ = $1 | $2;
      if ($1 & $2 & INT_LONG)
        {
          $$ = $1 | INT_LLONG;
        }
    }
  ;

builtin_type
  : int_seq
    {
      $$ = d_int_type (state, $1);
      /* A set of keywords that names no type ("short char") fails the
         parse rather than leaving the type out.  */
      if ($$ == nullptr)
        {
          cpnameerror (state, "invalid integer type");
          YYERROR;
        }
    }
  | FLOAT_KEYWORD  { $$ = make_builtin_type (state, "float"); }
  | DOUBLE_KEYWORD  { $$ = make_builtin_type (state, "double"); }
  | LONG DOUBLE_KEYWORD  { $$ = make_builtin_type (state, "long double"); }
  | BOOL  { $$ = make_builtin_type (state, "bool"); }
  | WCHAR_T  { $$ = make_builtin_type (state, "wchar_t"); }
  | VOID  { $$ = make_builtin_type (state, "void"); }
  ;

/* "*", "&", "&&" and "C::*"; last is the slot of the pointed-to
   type.  */
ptr_operator
  : '*' qualifiers_opt
    {
      $$.comp
          = fill_comp (state, DEMANGLE_COMPONENT_POINTER, nullptr, nullptr);
      $$.last = &d_left ($$.comp);
      $$.comp = d_qualify (state, $$.comp, $2, false);
    }
  | '&'
    {
      $$.comp
          = fill_comp (state, DEMANGLE_COMPONENT_REFERENCE, nullptr, nullptr);
      $$.last = &d_left ($$.comp);
    }
  | ANDAND
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_RVALUE_REFERENCE,
                           nullptr, nullptr);
      $$.last = &d_left ($$.comp);
    }
  | nested_name '*' qualifiers_opt
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_PTRMEM_TYPE, $1.comp,
                           nullptr);
      *$1.last = *d_left ($1.last);
      $$.last = &d_right ($$.comp);
      $$.comp = d_qualify (state, $$.comp, $3, false);
    }
  | COLONCOLON nested_name '*' qualifiers_opt
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_PTRMEM_TYPE, $2.comp,
                           nullptr);
      *$2.last = *d_left ($2.last);
      $$.last = &d_right ($$.comp);
      $$.comp = d_qualify (state, $$.comp, $4, false);
    }
  ;

array_indicator
  : '[' ']'
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_ARRAY_TYPE, nullptr, nullptr);
    }
  | '[' INT ']'
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_ARRAY_TYPE, $2, nullptr);
    }
  ;

/* A type name or built-in type with qualifiers before or after it.  */
typespec_2
  : builtin_type qualifiers  { $$ = d_qualify (state, $1, $2, false); }
  | builtin_type
  | qualifiers builtin_type qualifiers
    {
      $$ = d_qualify (state, $2, $1 | $3, false);
    }
  | qualifiers builtin_type  { $$ = d_qualify (state, $2, $1, false); }
  | name qualifiers  { $$ = d_qualify (state, $1, $2, false); }
  | name
  | qualifiers name qualifiers  { $$ = d_qualify (state, $2, $1 | $3, false); }
  | qualifiers name  { $$ = d_qualify (state, $2, $1, false); }
  | COLONCOLON name qualifiers  { $$ = d_qualify (state, $2, $3, false); }
  | COLONCOLON name  { $$ = $2; }
  | qualifiers COLONCOLON name qualifiers
    {
      $$ = d_qualify (state, $3, $1 | $4, false);
    }
  | qualifiers COLONCOLON name  { $$ = d_qualify (state, $3, $1, false); }
  ;

/* Declarators without a name.  A parameter list after a declarator
   that was not in parentheses waits as a pending function until the
   enclosing rule knows where it goes.  */
abstract_declarator
  : ptr_operator
    {
      $$ = empty_abstract ().abstract;
      $$.comp = $1.comp;
      $$.last = $1.last;
    }
  | ptr_operator abstract_declarator
    {
      CPNAMESTYPE v;
      v.abstract = $2;
      fold_pending_function (&v);
      $$ = v.abstract;
      *$$.last = $1.comp;
      $$.last = $1.last;
    }
  | direct_abstract_declarator
    {
      CPNAMESTYPE v;
      v.abstract = $1;
      fold_pending_function (&v);
      $$ = v.abstract;
    }
  ;

direct_abstract_declarator
  : '(' abstract_declarator ')'
    {
      CPNAMESTYPE v;
      v.abstract = $2;
      fold_pending_function (&v);
      $$ = v.abstract;
      $$.fold_flag = 1;
    }
  | direct_abstract_declarator function_arglist
    {
      CPNAMESTYPE v;
      v.abstract = $1;
      $$ = abstract_with_arglist (v, $2).abstract;
    }
  | direct_abstract_declarator array_indicator
    {
      $$ = $1;
      $$.fn.comp = nullptr;
      $$.fn.last = nullptr;
      $$.fold_flag = 0;
      *$1.last = $2;
      $$.last = &d_right ($2);
    }
  | array_indicator
    {
      $$ = empty_abstract ().abstract;
      $$.comp = $1;
      $$.last = &d_right ($1);
    }
  ;

abstract_declarator_fn
  : ptr_operator
    {
      $$ = empty_abstract ().abstract;
      $$.comp = $1.comp;
      $$.last = $1.last;
    }
  | ptr_operator abstract_declarator_fn
    {
      $$ = $2;
      if ($2.last)
        *$$.last = $1.comp;
      else
        $$.comp = $1.comp;
      $$.last = $1.last;
    }
  | direct_abstract_declarator
    {
      $$ = empty_abstract ().abstract;
      $$.comp = $1.comp;
      $$.last = $1.last;
      $$.fn = $1.fn;
    }
  | direct_abstract_declarator function_arglist COLONCOLON start
    {
      CPNAMESTYPE v;
      v.abstract = $1;
      $$ = abstract_with_arglist (v, $2).abstract;
      $$.start = $4;
    }
  | function_arglist start_opt
    {
      $$ = empty_abstract ().abstract;
      $$.fn = $1;
      $$.start = $2;
    }
  ;

/* Declarators with a name; declarator_1 cannot start with a
   parenthesised name, which would read as a parameter list.  */
type
  : typespec_2
  | typespec_2 abstract_declarator
    {
      $$ = $2.comp;
      *$2.last = $1;
    }
  ;

declarator
  : ptr_operator declarator
    {
      $$.comp = $2.comp;
      $$.last = $1.last;
      *$2.last = $1.comp;
    }
  | direct_declarator
  ;

direct_declarator
  : '(' declarator ')'  { $$ = $2; }
  | direct_declarator function_arglist
    {
      $$.comp = $1.comp;
      *$1.last = $2.comp;
      $$.last = $2.last;
    }
  | direct_declarator array_indicator
    {
      $$.comp = $1.comp;
      *$1.last = $2;
      $$.last = &d_right ($2);
    }
  | colon_ext_name
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_TYPED_NAME, $1, nullptr);
      $$.last = &d_right ($$.comp);
    }
  ;

declarator_1
  : ptr_operator declarator_1
    {
      $$.comp = $2.comp;
      $$.last = $1.last;
      *$2.last = $1.comp;
    }
  | colon_ext_name
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_TYPED_NAME, $1, nullptr);
      $$.last = &d_right ($$.comp);
    }
  | direct_declarator_1
  | colon_ext_name function_arglist COLONCOLON start
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_TYPED_NAME, $1, $2.comp);
      $$.last = $2.last;
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_LOCAL_NAME, $$.comp, $4);
    }
  | direct_declarator_1 function_arglist COLONCOLON start
    {
      $$.comp = $1.comp;
      *$1.last = $2.comp;
      $$.last = $2.last;
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_LOCAL_NAME, $$.comp, $4);
    }
  ;

direct_declarator_1
  : '(' ptr_operator declarator ')'
    {
      $$.comp = $3.comp;
      $$.last = $2.last;
      *$3.last = $2.comp;
    }
  | direct_declarator_1 function_arglist
    {
      $$.comp = $1.comp;
      *$1.last = $2.comp;
      $$.last = $2.last;
    }
  | direct_declarator_1 array_indicator
    {
      $$.comp = $1.comp;
      *$1.last = $2;
      $$.last = &d_right ($2);
    }
  | colon_ext_name function_arglist
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_TYPED_NAME, $1, $2.comp);
      $$.last = $2.last;
    }
  | colon_ext_name array_indicator
    {
      $$.comp = fill_comp (state, DEMANGLE_COMPONENT_TYPED_NAME, $1, $2);
      $$.last = &d_right ($2);
    }
  ;

/* Constant expressions of template arguments.  */
exp
  : '(' exp1 ')'  { $$ = $2; }
  ;

exp1
  : exp
  | exp '>' exp  { $$ = d_binary (state, ">", $1, $3); }
  | '&' start
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_UNARY,
                      make_operator (state, "&", 1), $2);
    }
  | '&' '(' start ')'
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_UNARY,
                      make_operator (state, "&", 1), $3);
    }
  ;

exp
  : '-' exp %prec UNARY  { $$ = d_unary (state, "-", $2); }
  | '!' exp %prec UNARY  { $$ = d_unary (state, "!", $2); }
  | '~' exp %prec UNARY  { $$ = d_unary (state, "~", $2); }
  | '(' type ')' exp %prec UNARY
    {
      if ($4->type == DEMANGLE_COMPONENT_LITERAL
          || $4->type == DEMANGLE_COMPONENT_LITERAL_NEG)
        {
          $$ = $4;
          d_left ($4) = $2;
        }
      else
        $$ = fill_comp (
            state, DEMANGLE_COMPONENT_UNARY,
            fill_comp (state, DEMANGLE_COMPONENT_CAST, $2, nullptr), $4);
    }
  | STATIC_CAST '<' type '>' '(' exp1 ')' %prec UNARY
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_UNARY,
                      fill_comp (state, DEMANGLE_COMPONENT_CAST, $3, nullptr),
                      $6);
    }
  | DYNAMIC_CAST '<' type '>' '(' exp1 ')' %prec UNARY
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_UNARY,
                      fill_comp (state, DEMANGLE_COMPONENT_CAST, $3, nullptr),
                      $6);
    }
  | REINTERPRET_CAST '<' type '>' '(' exp1 ')' %prec UNARY
    {
      $$ = fill_comp (state, DEMANGLE_COMPONENT_UNARY,
                      fill_comp (state, DEMANGLE_COMPONENT_CAST, $3, nullptr),
                      $6);
    }
  | exp '*' exp  { $$ = d_binary (state, "*", $1, $3); }
  | exp '/' exp  { $$ = d_binary (state, "/", $1, $3); }
  | exp '%' exp  { $$ = d_binary (state, "%", $1, $3); }
  | exp '+' exp  { $$ = d_binary (state, "+", $1, $3); }
  | exp '-' exp  { $$ = d_binary (state, "-", $1, $3); }
  | exp LSH exp  { $$ = d_binary (state, "<<", $1, $3); }
  | exp RSH exp  { $$ = d_binary (state, ">>", $1, $3); }
  | exp EQUAL exp  { $$ = d_binary (state, "==", $1, $3); }
  | exp NOTEQUAL exp  { $$ = d_binary (state, "!=", $1, $3); }
  | exp LEQ exp  { $$ = d_binary (state, "<=", $1, $3); }
  | exp GEQ exp  { $$ = d_binary (state, ">=", $1, $3); }
  | exp '<' exp  { $$ = d_binary (state, "<", $1, $3); }
  | exp '&' exp  { $$ = d_binary (state, "&", $1, $3); }
  | exp '^' exp  { $$ = d_binary (state, "^", $1, $3); }
  | exp '|' exp  { $$ = d_binary (state, "|", $1, $3); }
  | exp ANDAND exp  { $$ = d_binary (state, "&&", $1, $3); }
  | exp OROR exp  { $$ = d_binary (state, "||", $1, $3); }
  | exp ARROW NAME  { $$ = d_binary (state, "->", $1, $3); }
  | exp '.' NAME  { $$ = d_binary (state, ".", $1, $3); }
  | exp '?' exp ':' exp %prec '?'
    {
      $$ = fill_comp (
          state, DEMANGLE_COMPONENT_TRINARY, make_operator (state, "?", 3),
          fill_comp (
              state, DEMANGLE_COMPONENT_TRINARY_ARG1, $1,
              fill_comp (state, DEMANGLE_COMPONENT_TRINARY_ARG2, $3, $5)));
    }
  | INT
  | FLOAT
  | SIZEOF '(' type ')' %prec UNARY  { $$ = d_unary (state, "sizeof ", $3); }
  | TRUEKEYWORD
    {
      struct demangle_component *i;
      i = make_name (state, "1", 1);
      $$ = fill_comp (state, DEMANGLE_COMPONENT_LITERAL,
                      make_builtin_type (state, "bool"), i);
    }
  | FALSEKEYWORD
    {
      struct demangle_component *i;
      i = make_name (state, "0", 1);
      $$ = fill_comp (state, DEMANGLE_COMPONENT_LITERAL,
                      make_builtin_type (state, "bool"), i);
    }
  ;

%%

/* Parse information.  */

demangle_parse_info::demangle_parse_info ()
  : info (XNEW (struct demangle_info)), tree (nullptr)
{
  info->used = 0;
  info->next = nullptr;
}

demangle_parse_info::~demangle_parse_info ()
{
  while (info != nullptr)
    {
      struct demangle_info *next = info->next;
      xfree (info);
      info = next;
    }
}

void
cp_merge_demangle_parse_infos (struct demangle_parse_info *dest,
			       struct demangle_component *target,
			       struct demangle_parse_info *src)
{
  *target = *src->tree;

  struct demangle_info *di = dest->info;
  while (di->next != nullptr)
    di = di->next;
  di->next = src->info;

  /* The chunks are DEST's now.  */
  src->info = nullptr;
}

/* The lexer.  */

int
cp_parse_escape (const char **string_ptr)
{
  int target_char;
  int c = *(*string_ptr)++;

  switch (c)
    {
    case 'a':
      return 7;
    case 'b':
      return 8;
    case 'e':
      return 27;
    case 'f':
      return 12;
    case 'n':
      return 10;
    case 'r':
      return 13;
    case 't':
      return 9;
    case 'v':
      return 11;

    case '\n':
      return -2;
    case '\0':
      /* Stay at the end of the text.  */
      (*string_ptr)--;
      return 0;

    case '^':
      {
	c = *(*string_ptr)++;
	if (c == '?')
	  return 0177;
	else if (c == '\\')
	  target_char = cp_parse_escape (string_ptr);
	else if (c == '\0')
	  {
	    (*string_ptr)--;
	    target_char = 0;
	  }
	else
	  target_char = c;
	return target_char & 037;
      }

    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
      {
	int i = c - '0';
	for (int count = 1; count < 3; ++count)
	  {
	    c = **string_ptr;
	    if (c < '0' || c > '7')
	      break;
	    ++*string_ptr;
	    i = i * 8 + c - '0';
	  }
	return i;
      }

    default:
      return c;
    }
}

/* Turn the LEN characters at P, a number the lexer found, into an INT
   or FLOAT literal in *LVALP; ERROR when its suffix is no float's.  */

static int
parse_number (cpname_state *state, const char *p, int len, int parsed_float,
	      CPNAMESTYPE *lvalp)
{
  enum demangle_component_type literal_type = DEMANGLE_COMPONENT_LITERAL;
  struct demangle_component *type;

  if (p[0] == '-')
    {
      literal_type = DEMANGLE_COMPONENT_LITERAL_NEG;
      p++;
      len--;
    }

  if (parsed_float)
    {
      char c = p[len - 1];
      if (c == 'f' || c == 'F')
	{
	  type = make_builtin_type (state, "float");
	  len--;
	}
      else if (c == 'l' || c == 'L')
	{
	  type = make_builtin_type (state, "long double");
	  len--;
	}
      else if (ISDIGIT (c) || c == '.')
	type = make_builtin_type (state, "double");
      else
	return ERROR;

      lvalp->comp = fill_comp (state, literal_type, type,
			       make_name (state, p, len));
      return FLOAT;
    }

  /* Suffixes; the digits themselves are left to the reader.  */
  int long_p = 0, unsigned_p = 0;
  while (len > 0)
    {
      if (p[len - 1] == 'l' || p[len - 1] == 'L')
	long_p++;
      else if (p[len - 1] == 'u' || p[len - 1] == 'U')
	unsigned_p++;
      else
	break;
      len--;
    }

  static const char *const names[2][3] = {
    { "int", "long", "long long" },
    { "unsigned int", "unsigned long", "unsigned long long" },
  };
  type = make_builtin_type (state,
			    names[unsigned_p > 0][long_p < 2 ? long_p : 2]);
  lvalp->comp = fill_comp (state, literal_type, type,
			   make_name (state, p, len));
  return INT;
}

/* Two- and three-character operators; the value of ASSIGN_MODIFY is the
   text.  Longer texts come first.  */
static const struct
{
  const char *text;
  int token;
} operator_tokens[] = {
  { "<<=", ASSIGN_MODIFY }, { ">>=", ASSIGN_MODIFY },
  { "...", ELLIPSIS }, { "-in-", CONSTRUCTION_IN },
  { "!=", NOTEQUAL }, { "==", EQUAL }, { "<=", LEQ }, { ">=", GEQ },
  { "<<", LSH }, { ">>", RSH }, { "&&", ANDAND }, { "||", OROR },
  { "++", INCREMENT }, { "--", DECREMENT }, { "->", ARROW },
  { "+=", ASSIGN_MODIFY }, { "-=", ASSIGN_MODIFY }, { "*=", ASSIGN_MODIFY },
  { "/=", ASSIGN_MODIFY }, { "%=", ASSIGN_MODIFY }, { "|=", ASSIGN_MODIFY },
  { "&=", ASSIGN_MODIFY }, { "^=", ASSIGN_MODIFY },
  { "::", COLONCOLON },
};

/* Keywords: the whole identifier must match.  */
static const struct
{
  const char *name;
  int token;
} keywords[] = {
  { "int", INT_KEYWORD }, { "char", CHAR }, { "short", SHORT },
  { "long", LONG }, { "signed", SIGNED_KEYWORD }, { "unsigned", UNSIGNED },
  { "float", FLOAT_KEYWORD }, { "double", DOUBLE_KEYWORD },
  { "bool", BOOL }, { "wchar_t", WCHAR_T }, { "void", VOID },
  { "const", CONST_KEYWORD }, { "volatile", VOLATILE_KEYWORD },
  { "restrict", RESTRICT }, { "true", TRUEKEYWORD },
  { "false", FALSEKEYWORD }, { "new", NEW }, { "delete", DELETE },
  { "operator", OPERATOR }, { "sizeof", SIZEOF },
  { "static_cast", STATIC_CAST }, { "dynamic_cast", DYNAMIC_CAST },
  { "reinterpret_cast", REINTERPRET_CAST }, { "struct", STRUCT },
  { "class", CLASS }, { "union", UNION }, { "enum", ENUM },
  { "template", TEMPLATE },
};

/* The prefixes of demangler output that name what a symbol is for.  */
static const struct
{
  const char *text;
  enum demangle_component_type kind;
} special_prefixes[] = {
  { "vtable for ", DEMANGLE_COMPONENT_VTABLE },
  { "VTT for ", DEMANGLE_COMPONENT_VTT },
  { "typeinfo for ", DEMANGLE_COMPONENT_TYPEINFO },
  { "typeinfo fn for ", DEMANGLE_COMPONENT_TYPEINFO_FN },
  { "typeinfo name for ", DEMANGLE_COMPONENT_TYPEINFO_NAME },
  { "guard variable for ", DEMANGLE_COMPONENT_GUARD },
  { "reference temporary for ", DEMANGLE_COMPONENT_REFTEMP },
  { "virtual thunk to ", DEMANGLE_COMPONENT_VIRTUAL_THUNK },
  { "non-virtual thunk to ", DEMANGLE_COMPONENT_THUNK },
  { "covariant return thunk to ", DEMANGLE_COMPONENT_COVARIANT_THUNK },
};

static bool
identifier_start_p (int c)
{
  return ISALPHA (c) || c == '_' || c == '$' || (c & 0x80) != 0;
}

static bool
identifier_char_p (int c)
{
  return identifier_start_p (c) || ISDIGIT (c);
}

/* The symbol after "global constructors keyed to ".  */

static bool
symbol_char_p (int c)
{
  return ISALNUM (c) || c == '_' || c == '$' || c == '.' || (c & 0x80) != 0;
}

static int
cpnamelex (CPNAMESTYPE *lvalp, cpname_state *state)
{
  while (*state->lexptr == ' ' || *state->lexptr == '\t'
	 || *state->lexptr == '\n')
    state->lexptr++;

  const char *tokstart = state->lexptr;
  state->prev_lexptr = tokstart;

  int c = *tokstart;
  if (c == '\0')
    return 0;

  if (c == '\'')
    {
      const char *p = tokstart + 1;
      if (*p == '\'')
	{
	  cpnameerror (state, "empty character constant");
	  return ERROR;
	}
      if (*p == '\\')
	{
	  p++;
	  cp_parse_escape (&p);
	}
      else if (*p != '\0')
	p++;
      if (*p != '\'')
	{
	  cpnameerror (state, "invalid character constant");
	  return ERROR;
	}
      p++;
      state->lexptr = p;
      lvalp->comp = fill_comp (state, DEMANGLE_COMPONENT_LITERAL,
			       make_builtin_type (state, "char"),
			       make_name (state, tokstart, p - tokstart));
      return INT;
    }

  if (c == '(' && strncmp (tokstart, "(anonymous namespace)", 21) == 0)
    {
      state->lexptr += 21;
      lvalp->comp = make_name (state, "(anonymous namespace)", 21);
      return NAME;
    }

  /* Numbers, also with a sign or a leading dot.  */
  if (ISDIGIT (c)
      || ((c == '.' || c == '-') && ISDIGIT (tokstart[1])))
    {
      const char *p = tokstart;
      int got_dot = 0, got_e = 0, hex = 0;

      if (*p == '-')
	p++;
      if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
	{
	  p += 2;
	  hex = 1;
	}
      else if (p[0] == '0' && (p[1] == 't' || p[1] == 'T' || p[1] == 'd'
			       || p[1] == 'D'))
	p += 2;

      for (;; ++p)
	{
	  if (!hex && !got_e && (*p == 'e' || *p == 'E'))
	    got_dot = got_e = 1;
	  else if (!got_dot && *p == '.')
	    got_dot = 1;
	  else if (got_e && (p[-1] == 'e' || p[-1] == 'E')
		   && (*p == '-' || *p == '+'))
	    continue;
	  else if (!ISALNUM (*p))
	    break;
	}

      int toktype = parse_number (state, tokstart, p - tokstart,
				  got_dot | got_e, lvalp);
      if (toktype == ERROR)
	{
	  cpnameerror (state, "invalid number");
	  return ERROR;
	}
      state->lexptr = p;
      return toktype;
    }

  /* Every table below is tried for each token of every name read:
     the first character rules out nearly all entries cheaply.  */
  for (const auto &op : operator_tokens)
    {
      if (op.text[0] != c)
	continue;
      size_t len = strlen (op.text);
      if (strncmp (tokstart, op.text, len) == 0)
	{
	  state->lexptr += len;
	  if (op.token == ASSIGN_MODIFY)
	    lvalp->opname = op.text;
	  return op.token;
	}
    }

  if (strchr ("!%&()*+,-./:<=>?@[]^{}|~", c) != nullptr)
    {
      state->lexptr++;
      return c;
    }

  if (c == '"')
    {
      cpnameerror (state, "unexpected string literal");
      return ERROR;
    }

  if (!identifier_start_p (c))
    {
      cpnameerror (state, "invalid character");
      return ERROR;
    }

  for (const auto &special : special_prefixes)
    {
      if (special.text[0] != c)
	continue;
      size_t len = strlen (special.text);
      if (strncmp (tokstart, special.text, len) == 0)
	{
	  state->lexptr += len;
	  lvalp->lval = special.kind;
	  return DEMANGLER_SPECIAL;
	}
    }

  if (c == 'c' && strncmp (tokstart, "construction vtable for ", 24) == 0)
    {
      state->lexptr += 24;
      return CONSTRUCTION_VTABLE;
    }

  static const struct
  {
    const char *text;
    enum demangle_component_type kind;
  } global_prefixes[] = {
    { "global constructors keyed to ",
      DEMANGLE_COMPONENT_GLOBAL_CONSTRUCTORS },
    { "global destructors keyed to ", DEMANGLE_COMPONENT_GLOBAL_DESTRUCTORS },
  };
  for (const auto &global : global_prefixes)
    {
      if (global.text[0] != c)
	continue;
      size_t len = strlen (global.text);
      if (strncmp (tokstart, global.text, len) == 0)
	{
	  const char *p = tokstart + len;
	  const char *sym = p;
	  while (symbol_char_p (*p))
	    p++;
	  if (p == sym)
	    {
	      cpnameerror (state, "missing symbol name");
	      return ERROR;
	    }
	  state->lexptr = p;

	  /* The library will not fill these kinds itself, but prints
	     them.  */
	  struct demangle_component *comp = d_grab (state);
	  comp->type = global.kind;
	  d_left (comp) = make_name (state, sym, p - sym);
	  d_right (comp) = nullptr;
	  lvalp->comp = comp;
	  return GLOBAL;
	}
    }

  const char *p = tokstart;
  while (identifier_char_p (*p))
    p++;
  size_t namelen = p - tokstart;
  state->lexptr = p;

  for (const auto &kw : keywords)
    if (kw.name[0] == c && strlen (kw.name) == namelen
	&& strncmp (tokstart, kw.name, namelen) == 0)
      return kw.token;

  lvalp->comp = make_name (state, tokstart, namelen);
  return NAME;
}

/* Only the first error of a parse is kept, with where it was found.  */

static void
cpnameerror (cpname_state *state, const char *msg)
{
  if (state->global_errmsg != nullptr)
    return;

  state->error_lexptr = state->prev_lexptr;
  state->global_errmsg = msg != nullptr ? msg : "parse error";
}

/* Entry points.  */

vorn::unique_xmalloc_ptr<char>
cp_comp_to_string (struct demangle_component *result, int estimated_len)
{
  size_t err;

  char *res = vorn_cplus_demangle_print (DMGL_PARAMS | DMGL_ANSI,
					  result, estimated_len, &err);
  return vorn::unique_xmalloc_ptr<char> (res);
}

std::unique_ptr<demangle_parse_info>
cp_demangled_name_to_comp (const char *demangled_name, std::string *errmsg)
{
  cpname_state state;

  state.prev_lexptr = state.lexptr = demangled_name;
  state.error_lexptr = nullptr;
  state.global_errmsg = nullptr;
  state.global_result = nullptr;

  auto result = std::make_unique<demangle_parse_info> ();
  state.demangle_info = result->info;

  if (cpnameparse (&state) != 0)
    {
      if (state.global_errmsg != nullptr && errmsg != nullptr)
	*errmsg = state.global_errmsg;
      return nullptr;
    }

  result->tree = state.global_result;
  return result;
}
