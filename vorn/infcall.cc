// Calls of functions in the debugged program: none can be made before
// process targets exist.

#include "vorn/defs.h"
#include "vorn/infcall.h"

#include "vorn/arch-utils.h"
#include "vorn/inferior.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

struct value *
call_function_by_hand (struct value *function, struct type *default_return_type,
		       vorn::array_view<struct value *> args)
{
  if (!target_has_execution ())
    noprocess ();
  error (_("Cannot call functions in the program yet."));
}

CORE_ADDR
find_function_addr (struct value *function, struct type **retval_type,
		    struct type **function_type)
{
  struct type *ftype = check_typedef (value_type (function));
  struct vornarch *arch = ftype->arch ();
  struct type *value_type = nullptr;
  CORE_ADDR funaddr;

  /* A function value is its own address; a pointer to one holds it,
     possibly as a function descriptor.  */
  if (ftype->code () == TYPE_CODE_FUNC || ftype->code () == TYPE_CODE_METHOD)
    {
      funaddr = value_address (function);
      value_type = ftype->target_type ();
    }
  else if (ftype->code () == TYPE_CODE_PTR)
    {
      funaddr = value_as_address (function);
      ftype = check_typedef (ftype->target_type ());
      if (ftype->code () == TYPE_CODE_FUNC
	  || ftype->code () == TYPE_CODE_METHOD)
	funaddr = vornarch_convert_from_func_ptr_addr
	  (arch, funaddr, current_inferior ()->top_target ());
      value_type = ftype->target_type ();
    }
  else
    funaddr = value_as_address (function);

  if (retval_type != nullptr)
    *retval_type = value_type;
  if (function_type != nullptr)
    *function_type = ftype;
  return funaddr;
}
