// C++ names seen through namespaces: the imports of blocks and the
// template parameters of functions.

#include "vorn/defs.h"
#include "vorn/cp-support.h"

#include "vorn/symtab.h"

struct block_symbol
cp_lookup_symbol_imports_or_template (const char *scope, const char *name,
				      const struct block *block,
				      const domain_enum domain)
{
  /* The readers record no using directives or template parameters yet.  */
  return {};
}
