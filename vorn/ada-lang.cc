// The Ada language.  Its own parser and printers are not written
// yet: until they are, its expressions parse and print as C's do.

#include "vorn/defs.h"

#include "vorn/ada-lang.h"
#include "vorn/c-lang.h"

static c_syntax_language ada_language_defn
  (language_ada, "ada", "Ada",
   {
    ".adb", ".ads", ".a", ".ada", ".dg"
  }, case_sensitive_off);

bool print_signatures = true;
