// Values of registers and variables in frames: the pointer and address
// conversions of flat address spaces.  Register values need frames, which
// do not exist without a live program.

#include "vorn/defs.h"
#include "vorn/findvar.h"

#include "vorn/frame.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

CORE_ADDR
unsigned_pointer_to_address (struct vornarch *vornarch, struct type *type,
			     const vorn_byte *buf)
{
  enum bfd_endian byte_order = type_byte_order (type);
  ULONGEST len = type->length ();
  vorn_assert (len <= sizeof (CORE_ADDR));

  CORE_ADDR addr = 0;
  for (ULONGEST i = 0; i < len; ++i)
    {
      ULONGEST k = byte_order == BFD_ENDIAN_BIG ? i : len - 1 - i;
      addr = (addr << 8) | buf[k];
    }
  return addr;
}

void
unsigned_address_to_pointer (struct vornarch *vornarch, struct type *type,
			     vorn_byte *buf, CORE_ADDR addr)
{
  enum bfd_endian byte_order = type_byte_order (type);
  ULONGEST len = type->length ();
  vorn_assert (len <= sizeof (CORE_ADDR));

  for (ULONGEST i = 0; i < len; ++i)
    {
      ULONGEST k = byte_order == BFD_ENDIAN_BIG ? len - 1 - i : i;
      buf[k] = (vorn_byte) (addr & 0xff);
      addr >>= 8;
    }
}

struct value *
default_value_from_register (struct vornarch *vornarch, struct type *type,
			     int regnum, struct frame_id frame_id)
{
  error (_("No registers."));
}
