// The Ada language as the rest of the debugger sees it.
#pragma once

struct value;

/* VAL with its run-time (fixed) Ada type resolved.  */
extern struct value *ada_to_fixed_value (struct value *val);
