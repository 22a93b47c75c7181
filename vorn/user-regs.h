// User registers: registers every architecture has under a standard name
// ("fp", "pc", "sp", "ps"), computed from the frame and numbered after
// the architecture's cooked registers, and the mapping of register names
// to numbers and back.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"

struct value;
struct vornarch;

typedef struct value *(user_reg_read_ftype) (frame_info_ptr frame,
					     const void *baton);

/* A register for every architecture whose list is made after this.  */
extern void user_reg_add_builtin (const char *name, user_reg_read_ftype *xread,
				  const void *baton);

/* A register of ARCH alone.  */
extern void user_reg_add (struct vornarch *arch, const char *name,
			  user_reg_read_ftype *xread, const void *baton);

/* The value of user register REGNUM in FRAME.  */
extern struct value *value_of_user_reg (int regnum, frame_info_ptr frame);
