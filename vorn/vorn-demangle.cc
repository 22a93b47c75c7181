// The demangling switches of symbol printing.

#include "defs.h"
#include "vorn-demangle.h"

bool demangle = true;
bool asm_demangle = false;
