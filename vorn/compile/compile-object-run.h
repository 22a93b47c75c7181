// Running a loaded module: the call of its function in the program, whose
// dummy frame carries the module's clean-up.
#pragma once

#include "vorn/compile/compile-object-load.h"

/* Call the module's function; the module passes to its clean-up at once.  */
extern void compile_object_run (compile_module_up &&module);
