// The demangling switches of symbol printing.

#include "vorn/defs.h"
#include "vorn/vorn-demangle.h"

bool demangle = true;
bool asm_demangle = false;
