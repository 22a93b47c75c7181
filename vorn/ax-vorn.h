// Compiling expressions to agent expressions: the description of the
// value a piece of bytecode computes, the entry points of the compiler
// and the shared code of the operator classes.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/ax.h"
#include "vorn/expression.h"

struct block;
struct symbol;
struct type;

/* Where the value under construction is.  */
enum axs_lvalue_kind
{
  /* On the stack.  */
  axs_rvalue,
  /* In memory; its address is on the stack.  */
  axs_lvalue_memory,
  /* In the register U.REG; nothing is on the stack.  */
  axs_lvalue_register,
};

struct axs_value
{
  enum axs_lvalue_kind kind;
  struct type *type;
  /* The value's location is not known; the code must not be used.  */
  bool optimized_out;
  union
  {
    /* The debugger's number of the register of a register lvalue.  */
    int reg;
  } u;
};

/* Code that leaves the value of EXPR, compiled for SCOPE, on the stack.  */
extern agent_expr_up gen_eval_for_expr (CORE_ADDR scope,
					struct expression *expr);

/* Code that records what the value of EXPR is made of.  */
extern agent_expr_up gen_trace_for_expr (CORE_ADDR scope,
					 struct expression *expr,
					 int trace_string);

/* Code that records the variable VAR; empty when VAR is optimized out.  */
extern agent_expr_up gen_trace_for_var (CORE_ADDR scope,
					struct vornarch *vornarch,
					struct symbol *var, int trace_string);

/* Code that records the return address of the function at SCOPE.  */
extern agent_expr_up gen_trace_for_return_address (CORE_ADDR scope,
						   struct vornarch *vornarch,
						   int trace_string);

/* Code that calls FUNCTION with CHANNEL to print FORMAT (FMTLEN bytes)
   with the NARGS values of EXPRS.  */
extern agent_expr_up gen_printf (CORE_ADDR scope, struct vornarch *vornarch,
				 CORE_ADDR function, LONGEST channel,
				 const char *format, int fmtlen, int nargs,
				 struct expression **exprs);

/* The quoted format and the comma-separated expressions of printf
   arguments at TEXT, the expressions parsed at PC in BLOCK; NO_FORMAT is
   the error of a text without the opening quote.  */
extern void parse_agent_printf (const char *text, const char *no_format,
				CORE_ADDR pc, const struct block *block,
				std::string *format,
				std::vector<expression_up> *exprs);

/* gen_printf of FORMAT and EXPRS with function and channel 0.  */
extern agent_expr_up gen_printf_exprs (CORE_ADDR scope,
				       struct vornarch *vornarch,
				       const std::string &format,
				       const std::vector<expression_up> &exprs);

/* Turn VALUE into a value on the stack: fetch it from its memory or push
   its register.  */
extern void require_rvalue (struct agent_expr *ax, struct axs_value *value);

/* The shared code of the binary, unary and member-access operators.  */
extern void gen_expr_binop (struct expression *exp, enum exp_opcode op,
			    expr::operation *lhs, expr::operation *rhs,
			    struct agent_expr *ax, struct axs_value *value);
extern void gen_expr_unop (struct expression *exp, enum exp_opcode op,
			   expr::operation *lhs, struct agent_expr *ax,
			   struct axs_value *value);
extern void gen_expr_structop (struct expression *exp, enum exp_opcode op,
			       expr::operation *lhs, const char *name,
			       struct agent_expr *ax,
			       struct axs_value *value);
