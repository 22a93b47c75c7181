// DWARF location expressions as the type and value code sees them: the
// evaluation of dynamic properties.  Only constant properties can be
// evaluated until the expression evaluator exists.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"
#include "vornsupport/array-view.h"

struct dynamic_prop;
struct type;

/* One object whose address a property may refer to, innermost first.  */
struct property_addr_info
{
  struct type *type;
  vorn::array_view<const vorn_byte> valaddr;
  CORE_ADDR addr;
  struct property_addr_info *next;
};

/* The value of PROP in FRAME (the selected one when null and the program
   has frames), for the objects of ADDR_STACK, with PUSH_VALUES on the
   expression stack; false when it cannot be evaluated.  */
extern bool dwarf2_evaluate_property (const struct dynamic_prop *prop,
				      frame_info_ptr frame,
				      const struct property_addr_info
					*addr_stack,
				      CORE_ADDR *value,
				      vorn::array_view<CORE_ADDR> push_values
					= {});
