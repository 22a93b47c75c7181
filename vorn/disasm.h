// Disassembly as seen by the command frame: the flags of a listing and
// the listing of an address range.
#pragma once

#include "vorn/defs.h"

class ui_out;
class ui_file;
struct vornarch;

enum vorn_disassembly_flag
{
  DISASSEMBLY_SOURCE_DEPRECATED = 1,
  DISASSEMBLY_RAW_INSN = 2,
  DISASSEMBLY_OMIT_FNAME = 4,
  DISASSEMBLY_SOURCE = 32,
  DISASSEMBLY_RAW_BYTES = 128,
};
typedef int vorn_disassembly_flags;

/* List the instructions from LOW up to HIGH on UIOUT, at most HOW_MANY
   of them (-1: all), as FLAGS ask; the instructions are read from target
   memory.  */
extern void vorn_disassembly (struct vornarch *arch, ui_out *uiout,
			      vorn_disassembly_flags flags, int how_many,
			      CORE_ADDR low, CORE_ADDR high);

/* Print the instruction at ADDR on STREAM; its length.
   *BRANCH_DELAY_INSNS gets the number of branch-delay instructions after
   it.  */
extern int vorn_print_insn (struct vornarch *arch, CORE_ADDR addr,
			    struct ui_file *stream, int *branch_delay_insns);

/* The length of the instruction at ADDR.  */
extern int vorn_insn_length (struct vornarch *arch, CORE_ADDR addr);

/* The length of the instruction held in the LEN bytes at INSN, decoded
   as if it lay at ADDR; only the buffer is read and nothing is
   printed.  */
extern int vorn_buffered_insn_length (struct vornarch *arch,
				      const vorn_byte *insn, int len,
				      CORE_ADDR addr);
