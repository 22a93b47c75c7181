// What the 32- and 64-bit x86 architectures share beyond their vectors:
// the test for compiler-generated return and indirect-branch thunks,
// which stepping treats as trampolines.

#include "vorn/defs.h"
#include "vorn/x86-tdep.h"

#include "vorn/minsyms.h"

bool
x86_in_indirect_branch_thunk (CORE_ADDR pc,
			      const char *const *register_names, int lo,
			      int hi)
{
  bound_minimal_symbol bmfun = lookup_minimal_symbol_by_pc (pc);
  if (bmfun.minsym == nullptr)
    return false;

  const char *name = bmfun.minsym->linkage_name ();
  if (name == nullptr)
    return false;

  /* The return thunk.  */
  if (strcmp (name, "__x86_return_thunk") == 0)
    return true;

  /* The indirect-branch thunks: through memory without a suffix, through
   a register with "_" and the register's name.  */
  static const char prefix[] = "__x86_indirect_thunk";
  if (strncmp (name, prefix, sizeof (prefix) - 1) != 0)
    return false;

  const char *suffix = name + sizeof (prefix) - 1;
  if (*suffix == '\0')
    return true;
  if (*suffix != '_')
    return false;
  suffix++;

  for (int i = lo; i < hi; i++)
    if (strcmp (suffix, register_names[i]) == 0)
      return true;

  return false;
}
