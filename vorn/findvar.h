// Values of registers and variables in frames: the architecture vector's
// defaults for the pointer and address conversions and register values.
#pragma once

#include "vorn/defs.h"

struct frame_id;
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
