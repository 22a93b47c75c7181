// What the generated accessors and the vector's own modules share: the
// trace of accessor calls, the dump's value printers and the default hooks
// the creation and verification defaults name.
#pragma once

#include "vorn/defs.h"
#include "vorn/vornarch.h"

#include "vorn/arch-utils.h"
#include "vorn/auxv.h"
#include "vorn/charset.h"
#include "vorn/dummy-frame.h"
#include "vorn/expression.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/infcmd.h"
#include "vorn/infrun.h"
#include "vorn/mem-break.h"
#include "vorn/objfiles.h"
#include "vorn/regcache.h"
#include "vorn/reggroups.h"
#include "vorn/solib-target.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/findvar.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* At "set debug arch" 2 and above every accessor says it was called.  */
extern void vornarch_debug_called_1 (const char *accessor);

static inline void
vornarch_debug_called (const char *accessor)
{
  if (vornarch_debug >= 2)
    vornarch_debug_called_1 (accessor);
}

/* The user's "set architecture" machine (null for "auto") and "set
   endian" byte order (BFD_ENDIAN_UNKNOWN for "auto").  */
extern const struct bfd_arch_info *target_architecture_user;
extern enum bfd_endian target_byte_order_user;

/* The machine and byte order filling falls back on; the byte order
   follows the last one filled in.  */
extern const struct bfd_arch_info *vornarch_default_bfd_arch ();
extern void set_vornarch_default_bfd_arch (const struct bfd_arch_info *info);
extern enum bfd_endian vornarch_default_byte_order ();
extern void set_vornarch_default_byte_order (enum bfd_endian byte_order);

/* Dump texts of values.  */

/* The name of the element of PAIR for VORNARCH's byte order.  */
extern const char *pformat (struct vornarch *vornarch,
			    const struct floatformat **pair);

/* STRING, or "(null)".  */
extern const char *pstring (const char *string);

/* The string *STRING points at, or "(null)".  */
extern const char *pstring_ptr (char **string);

/* The elements of LIST joined by ", ", or "(null)".  */
extern std::string pstring_list (const char *const *list);
