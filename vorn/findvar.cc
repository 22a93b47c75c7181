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

/* The unsigned number in the LEN bytes at ADDR.  */

static ULONGEST
gather_bytes (const vorn_byte *addr, int len, enum bfd_endian byte_order)
{
  if (len > (int) sizeof (ULONGEST))
    error (_("That operation is not available on integers of more than %d "
	     "bytes."), (int) sizeof (ULONGEST));

  ULONGEST retval = 0;
  if (byte_order == BFD_ENDIAN_BIG)
    for (int i = 0; i < len; i++)
      retval = (retval << 8) | addr[i];
  else
    for (int i = len - 1; i >= 0; i--)
      retval = (retval << 8) | addr[i];
  return retval;
}

LONGEST
extract_signed_integer (const vorn_byte *addr, int len,
			enum bfd_endian byte_order)
{
  ULONGEST retval = gather_bytes (addr, len, byte_order);

  /* Sign-extend from the top bit of the most significant byte.  */
  if (len > 0 && len < (int) sizeof (ULONGEST))
    {
      ULONGEST sign = (ULONGEST) 1 << (8 * len - 1);
      if ((retval & sign) != 0)
	retval |= ~(ULONGEST) 0 << (8 * len);
    }
  return (LONGEST) retval;
}

ULONGEST
extract_unsigned_integer (const vorn_byte *addr, int len,
			  enum bfd_endian byte_order)
{
  return gather_bytes (addr, len, byte_order);
}

/* Store the 64-bit VAL in LEN bytes, FILL being the byte of the bits
   beyond 64.  */

static void
scatter_bytes (vorn_byte *addr, int len, enum bfd_endian byte_order,
	       ULONGEST val, vorn_byte fill)
{
  for (int i = 0; i < len; i++)
    {
      vorn_byte b = i < (int) sizeof (ULONGEST) ? (vorn_byte) (val >> (8 * i))
						  : fill;
      if (byte_order == BFD_ENDIAN_BIG)
	addr[len - 1 - i] = b;
      else
	addr[i] = b;
    }
}

void
store_signed_integer (vorn_byte *addr, int len, enum bfd_endian byte_order,
		      LONGEST val)
{
  scatter_bytes (addr, len, byte_order, (ULONGEST) val, val < 0 ? 0xff : 0);
}

void
store_unsigned_integer (vorn_byte *addr, int len, enum bfd_endian byte_order,
			ULONGEST val)
{
  scatter_bytes (addr, len, byte_order, val, 0);
}

CORE_ADDR
extract_typed_address (const vorn_byte *buf, struct type *type)
{
  if (!type->is_pointer_or_reference ())
    internal_error (_("extract_typed_address: "
		      "type is not a pointer or reference"));

  return vornarch_pointer_to_address (type->arch (), type, buf);
}

void
store_typed_address (vorn_byte *buf, struct type *type, CORE_ADDR addr)
{
  if (!type->is_pointer_or_reference ())
    internal_error (_("store_typed_address: "
		      "type is not a pointer or reference"));

  vornarch_address_to_pointer (type->arch (), type, buf, addr);
}
