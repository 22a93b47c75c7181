// Compiling to agent expressions: values under construction.

#include "vorn/defs.h"
#include "vorn/ax-vorn.h"

#include "vorn/ax.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* Fetch the value of TYPE at the address on top.  */

static void
gen_fetch (struct agent_expr *ax, struct type *type)
{
  ULONGEST length = check_typedef (type)->length ();
  if (ax->tracing)
    ax_trace_quick (ax, length);

  switch (length)
    {
    case 1:
      ax_simple (ax, aop_ref8);
      break;
    case 2:
      ax_simple (ax, aop_ref16);
      break;
    case 4:
      ax_simple (ax, aop_ref32);
      break;
    case 8:
      ax_simple (ax, aop_ref64);
      break;
    default:
      error (_("Cannot fetch a value of %s bytes in an agent expression."),
	     pulongest (length));
    }
}

void
require_rvalue (struct agent_expr *ax, struct axs_value *value)
{
  switch (value->kind)
    {
    case axs_rvalue:
      return;
    case axs_lvalue_memory:
      gen_fetch (ax, value->type);
      break;
    case axs_lvalue_register:
      ax_reg (ax, value->reg);
      break;
    }
  value->kind = axs_rvalue;
}
