// Calls of functions in the debugged program, from expressions, breakpoint
// conditions and the debugger's own needs (memory in the program).
#pragma once

#include "vorn/defs.h"
#include "vorn/dummy-frame.h"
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

/* The same, with DUMMY_DTOR (DUMMY_DTOR_DATA, ...) run when the call's
   dummy frame is popped or discarded.  */
extern struct value *call_function_by_hand_dummy
  (struct value *function, struct type *default_return_type,
   vorn::array_view<struct value *> args,
   dummy_frame_dtor_ftype *dummy_dtor, void *dummy_dtor_data);

/* "'FUNC_NAME' has unknown return type; cast the call to its declared
   return type", or the same without a name.  */
extern void error_call_unknown_return_type (const char *func_name)
  ATTRIBUTE_NORETURN;
