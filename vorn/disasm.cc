// Listing instructions of target memory.  Decoding needs the
// architectures' instruction decoders, which come with the architectures;
// until then a listing only reads the memory of its first instruction.

#include "vorn/defs.h"
#include "vorn/disasm.h"

#include "vorn/target.h"

void
vorn_disassembly (struct vornarch *arch, ui_out *uiout,
		  vorn_disassembly_flags flags, int how_many,
		  CORE_ADDR low, CORE_ADDR high)
{
  if (low >= high || how_many == 0)
    return;

  /* An address without memory fails as the decoder's first read will.  */
  vorn_byte first;
  read_memory (low, &first, 1);
}

int
vorn_print_insn (struct vornarch *arch, CORE_ADDR addr,
		 struct ui_file *stream, int *branch_delay_insns)
{
  /* The first read fails where the decoder's would.  */
  vorn_byte first;
  read_memory (addr, &first, 1);
  error (_("Instructions cannot be decoded yet."));
}

int
vorn_insn_length (struct vornarch *arch, CORE_ADDR addr)
{
  vorn_byte first;
  read_memory (addr, &first, 1);
  error (_("Instructions cannot be decoded yet."));
}
