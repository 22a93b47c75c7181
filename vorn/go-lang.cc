// The Go language.  Its own parser and printers are not written
// yet: until they are, its expressions parse and print as C's do.

#include "vorn/defs.h"

#include "vorn/c-lang.h"

static c_syntax_language go_language_defn
  (language_go, "go", "Go",
   {
    ".go"
  });
