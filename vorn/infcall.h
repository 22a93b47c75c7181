// Calls of functions in the debugged program.  Without a live process no
// call can be made.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/array-view.h"

struct type;
struct value;

/* Call FUNCTION in the program with ARGS and return its result; a
   function type without a return type returns DEFAULT_RETURN_TYPE.  */
extern struct value *call_function_by_hand
  (struct value *function, struct type *default_return_type,
   vorn::array_view<struct value *> args);

/* The code address of the function or function pointer FUNCTION (through
   function descriptors); *RETVAL_TYPE gets its return type when
   given.  */
extern CORE_ADDR find_function_addr (struct value *function,
				     struct type **retval_type,
				     struct type **function_type = nullptr);
