// Listing instructions of target memory.  Decoding needs the
// architectures' instruction decoders, which come with the architectures;
// until then a listing only reads the memory of its first instruction.

#include "vorn/defs.h"
#include "vorn/disasm.h"

#include <dis-asm.h>

#include "vorn/target.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"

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

/* Lengths of single instructions: the architecture's decoder run with
   its output thrown away.  */

static int
length_fprintf (void *stream, const char *format, ...)
{
  return 0;
}

static int
length_fprintf_styled (void *stream, enum disassembler_style style,
		       const char *format, ...)
{
  return 0;
}

/* Reads of the decoder from target memory.  */

static int
length_read_memory (bfd_vma memaddr, bfd_byte *myaddr, unsigned int len,
		    struct disassemble_info *info)
{
  return target_read_code (memaddr, myaddr, len);
}

static int
decoded_insn_length (struct vornarch *arch, struct disassemble_info *info,
		     CORE_ADDR addr)
{
  const struct bfd_arch_info *arch_info = vornarch_bfd_arch_info (arch);
  info->arch = arch_info->arch;
  info->mach = arch_info->mach;
  info->endian = vornarch_byte_order (arch);
  info->endian_code = vornarch_byte_order_for_code (arch);
  disassemble_init_for_target (info);
  int length = vornarch_print_insn (arch, addr, info);
  disassemble_free_target (info);
  return length;
}

int
vorn_insn_length (struct vornarch *arch, CORE_ADDR addr)
{
  struct disassemble_info info;
  init_disassemble_info (&info, nullptr, length_fprintf,
			 length_fprintf_styled);
  info.read_memory_func = length_read_memory;
  int length = decoded_insn_length (arch, &info, addr);
  if (length < 0)
    {
      /* The decoder could not read the instruction: say where.  */
      vorn_byte first;
      read_memory (addr, &first, 1);
      error (_("Instructions cannot be decoded at %s."),
	     paddress (arch, addr));
    }
  return length;
}

int
vorn_buffered_insn_length (struct vornarch *arch, const vorn_byte *insn,
			   int len, CORE_ADDR addr)
{
  struct disassemble_info info;
  init_disassemble_info (&info, nullptr, length_fprintf,
			 length_fprintf_styled);
  info.buffer = (bfd_byte *) insn;
  info.buffer_length = len;
  info.buffer_vma = addr;
  info.read_memory_func = buffer_read_memory;
  return decoded_insn_length (arch, &info, addr);
}
