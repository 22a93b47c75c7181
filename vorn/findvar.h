// Values of registers and variables in frames: the architecture vector's
// defaults for the pointer and address conversions and register values,
// and target bytes as host numbers and addresses.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/array-view.h"

struct frame_id;
struct symbol;
struct type;
struct value;
struct vornarch;

/* The address in the pointer bytes BUF of TYPE: an unsigned integer of
   the type's length in the architecture's byte order.  */
extern CORE_ADDR unsigned_pointer_to_address (struct vornarch *vornarch,
					      struct type *type,
					      const vorn_byte *buf);
extern void unsigned_address_to_pointer (struct vornarch *vornarch,
					 struct type *type, vorn_byte *buf,
					 CORE_ADDR addr);

/* The value of register REGNUM in the frame FRAME_ID names.  */
extern struct value *default_value_from_register (struct vornarch *vornarch,
						  struct type *type,
						  int regnum,
						  struct frame_id frame_id);

/* The integer in the LEN bytes at ADDR, sign- or zero-extended; more than
   8 bytes is an error.  */
extern LONGEST extract_signed_integer (const vorn_byte *addr, int len,
				       enum bfd_endian byte_order);
extern ULONGEST extract_unsigned_integer (const vorn_byte *addr, int len,
					  enum bfd_endian byte_order);

static inline LONGEST
extract_signed_integer (vorn::array_view<const vorn_byte> buf,
			enum bfd_endian byte_order)
{
  return extract_signed_integer (buf.data (), buf.size (), byte_order);
}

static inline ULONGEST
extract_unsigned_integer (vorn::array_view<const vorn_byte> buf,
			  enum bfd_endian byte_order)
{
  return extract_unsigned_integer (buf.data (), buf.size (), byte_order);
}

/* Store VAL in the LEN bytes at ADDR, cut to their width (a signed value
   longer than 8 bytes is sign-extended).  */
extern void store_signed_integer (vorn_byte *addr, int len,
				  enum bfd_endian byte_order, LONGEST val);
extern void store_unsigned_integer (vorn_byte *addr, int len,
				    enum bfd_endian byte_order, ULONGEST val);

/* Whether the ORIG_LEN bytes at ADDR fit in 64 bits once their leading
   zeros are dropped: 1 and the value in *PVAL, else 0.  */
extern int extract_long_unsigned_integer (const vorn_byte *addr, int orig_len,
					  enum bfd_endian byte_order,
					  LONGEST *pval);

/* Copy the integer of SOURCE_SIZE bytes at SOURCE into DEST_SIZE bytes
   at DEST, cut to its low-order part or extended (with its sign when
   IS_SIGNED).  */
extern void copy_integer_to_size (vorn_byte *dest, int dest_size,
				  const vorn_byte *source, int source_size,
				  bool is_signed, enum bfd_endian byte_order);

/* Pointers that hold signed addresses.  */
extern CORE_ADDR signed_pointer_to_address (struct vornarch *vornarch,
					    struct type *type,
					    const vorn_byte *buf);
extern void address_to_signed_pointer (struct vornarch *vornarch,
				       struct type *type, vorn_byte *buf,
				       CORE_ADDR addr);

/* What reading a symbol needs.  */
enum symbol_needs_kind
{
  SYMBOL_NEEDS_NONE,
  SYMBOL_NEEDS_REGISTERS,
  SYMBOL_NEEDS_FRAME,
};

extern enum symbol_needs_kind symbol_read_needs (struct symbol *sym);

/* The address in the bytes BUF of the pointer or reference type TYPE, and
   back, through the architecture's pointer and address conversion.  */
extern CORE_ADDR extract_typed_address (const vorn_byte *buf,
					struct type *type);
extern void store_typed_address (vorn_byte *buf, struct type *type,
				 CORE_ADDR addr);
