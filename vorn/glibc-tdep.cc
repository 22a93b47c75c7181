// The C library's lazy-binding resolver: a step into a function called
// through the procedure linkage table first reaches the dynamic linker's
// fix-up function, which stepping runs over to the caller's return
// address.

#include "vorn/defs.h"
#include "vorn/glibc-tdep.h"

#include "vorn/frame.h"
#include "vorn/minsyms.h"

CORE_ADDR
glibc_skip_solib_resolver (struct vornarch *vornarch, CORE_ADDR pc)
{
  /* The resolver's entry calls the fix-up function; the fix-up is what
     a step sees first.  */
  bound_minimal_symbol resolver
    = lookup_bound_minimal_symbol ("_dl_runtime_resolve");
  if (resolver.minsym == nullptr)
    return 0;

  bound_minimal_symbol fixup
    = lookup_minimal_symbol ("_dl_fixup", nullptr, resolver.objfile);
  if (fixup.minsym == nullptr)
    fixup = lookup_minimal_symbol ("fixup", nullptr, resolver.objfile);
  if (fixup.minsym == nullptr)
    return 0;

  if (fixup.value_address () == pc)
    return frame_unwind_caller_pc (get_current_frame ());

  return 0;
}
