// The Fortran language.  Its own parser and printers are not written
// yet: until they are, its expressions parse and print as C's do.

#include "vorn/defs.h"

#include "vorn/c-lang.h"

static c_syntax_language fortran_language_defn
  (language_fortran, "fortran", "Fortran",
   {
    ".f", ".F", ".for", ".FOR", ".ftn", ".FTN", ".fpp", ".FPP", ".f90",
    ".F90", ".f95", ".F95", ".f03", ".F03", ".f08", ".F08"
  }, case_sensitive_off);
