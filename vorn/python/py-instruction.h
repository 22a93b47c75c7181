// vorn.Instruction, the abstract instruction whose attributes each kind
// of recorded instruction answers for itself.
#pragma once

#include "vorn/python/python-internal.h"

/* The vorn.Instruction type, made ready on first use; null with a Python
   error set when that fails, and the next call tries again.  */
extern PyTypeObject *py_insn_get_insn_type ();

extern int vornpy_initialize_instruction ();
