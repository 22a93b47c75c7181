// DWARF location expressions: only constant properties evaluate yet.

#include "vorn/defs.h"
#include "vorn/dwarf2/loc.h"

#include "vorn/vorntypes.h"

bool
dwarf2_evaluate_property (const struct dynamic_prop *prop,
			  frame_info_ptr frame,
			  const struct property_addr_info *addr_stack,
			  CORE_ADDR *value,
			  vorn::array_view<CORE_ADDR> push_values)
{
  if (prop == nullptr)
    return false;

  if (prop->kind () == PROP_CONST)
    {
      *value = prop->const_val ();
      return true;
    }

  /* Location expressions and lists need the evaluator.  */
  return false;
}
