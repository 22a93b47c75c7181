// The Rust language.  Its own parser and printers are not written
// yet: until they are, its expressions parse and print as C's do.

#include "vorn/defs.h"

#include <cstring>

#include "vorn/c-lang.h"
#include "vorn/rust-lang.h"

static c_syntax_language rust_language_defn
  (language_rust, "rust", "Rust",
   {
    ".rs"
  });

const char *
rust_last_path_segment (const char *path)
{
  const char *result = strrchr (path, ':');
  return result == nullptr ? path : result + 1;
}
