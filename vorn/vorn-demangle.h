// Whether symbol names are shown demangled ("print demangle" and "print
// asm-demangle").
#pragma once

extern bool demangle;
extern bool asm_demangle;
