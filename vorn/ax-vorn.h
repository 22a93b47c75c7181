// Compiling to agent expressions: the description of the value a piece
// of bytecode computes.
#pragma once

#include "vorn/defs.h"

struct agent_expr;
struct type;

/* Where the value under construction is.  */
enum axs_lvalue_kind
{
  /* On the stack.  */
  axs_rvalue,
  /* In memory; its address is on the stack.  */
  axs_lvalue_memory,
  /* In the register REG; nothing is on the stack.  */
  axs_lvalue_register,
};

struct axs_value
{
  enum axs_lvalue_kind kind;
  struct type *type;
  /* The value's location is not known.  */
  bool optimized_out;
  int reg;
};

/* Turn VALUE into a value on the stack: fetch it from its memory or push
   its register.  */
extern void require_rvalue (struct agent_expr *ax, struct axs_value *value);
