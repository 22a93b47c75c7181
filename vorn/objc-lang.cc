// The Objective-C language: C's grammar and printers, with the lookups of
// classes and selectors in the program's run time that messages need.

#include "vorn/defs.h"

#include "vorn/c-lang.h"

static c_syntax_language objc_language_defn
  (language_objc, "objective-c", "Objective-C",
   {
    ".m"
  });
