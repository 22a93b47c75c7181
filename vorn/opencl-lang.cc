// The OpenCL C language: C's grammar and printers.

#include "vorn/defs.h"

#include "vorn/c-lang.h"

static c_syntax_language opencl_language_defn
  (language_opencl, "opencl", "OpenCL C",
   {});
