// The x86 architecture family: one vector per machine, byte order and
// OS ABI, with the C sizes and float formats of the 32- and 64-bit
// machines.  The 32-bit machines have no registers until the x86 support
// exists.

#include "vorn/defs.h"
#include "vorn/i386-tdep.h"

#include "vorn/amd64-tdep.h"

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/disasm.h"
#include "vorn/vorntypes.h"

static const char *
i386_register_name (struct vornarch *vornarch, int regnr)
{
  return "";
}

static struct type *
i386_register_type (struct vornarch *vornarch, int reg_nr)
{
  return builtin_type (vornarch)->builtin_int;
}

static CORE_ADDR
i386_skip_prologue (struct vornarch *vornarch, CORE_ADDR pc)
{
  return pc;
}

/* The one-byte breakpoint instruction, int3.  */
static const vorn_byte i386_break_insn[] = { 0xcc };

static int
i386_breakpoint_kind_from_pc (struct vornarch *vornarch, CORE_ADDR *pcptr)
{
  return sizeof (i386_break_insn);
}

static const vorn_byte *
i386_sw_breakpoint_from_kind (struct vornarch *vornarch, int kind, int *size)
{
  *size = kind;
  return i386_break_insn;
}

/* "set disassembly-flavor".  */
static const char att_flavor[] = "att";
static const char intel_flavor[] = "intel";
static const char *const valid_flavors[] = {
  att_flavor,
  intel_flavor,
  nullptr
};
static const char *disassembly_flavor = att_flavor;

/* One instruction in the chosen syntax.  */

static int
i386_print_insn (bfd_vma pc, struct disassemble_info *info)
{
  vorn_assert (disassembly_flavor == att_flavor
	       || disassembly_flavor == intel_flavor);

  info->disassembler_options = disassembly_flavor;

  return default_print_insn (pc, info);
}

static struct vornarch *
i386_vornarch_init (struct vornarch_info info, struct vornarch_list *arches)
{
  /* One vector per description.  */
  arches = vornarch_list_lookup_by_info (arches, &info);
  if (arches != NULL)
    return arches->vornarch;

  struct vornarch *vornarch
    = vornarch_alloc (&info, vornarch_tdep_up (new i386_vornarch_tdep));

  set_vornarch_num_regs (vornarch, 0);
  set_vornarch_register_name (vornarch, i386_register_name);
  set_vornarch_register_type (vornarch, i386_register_type);
  set_vornarch_skip_prologue (vornarch, i386_skip_prologue);
  set_vornarch_inner_than (vornarch, core_addr_lessthan);
  set_vornarch_breakpoint_kind_from_pc (vornarch,
					i386_breakpoint_kind_from_pc);
  set_vornarch_sw_breakpoint_from_kind (vornarch,
					i386_sw_breakpoint_from_kind);
  set_vornarch_decr_pc_after_break (vornarch, 1);
  set_vornarch_max_insn_length (vornarch, 15);
  set_vornarch_print_insn (vornarch, i386_print_insn);

  /* The x87 extended format, stored in 12 bytes on 32-bit machines and
     in 16 on 64-bit ones.  */
  set_vornarch_long_double_format (vornarch, floatformats_i387_ext);
  if (info.bfd_arch_info->bits_per_word == 64)
    {
      set_vornarch_long_bit (vornarch, 64);
      set_vornarch_ptr_bit (vornarch, 64);
      set_vornarch_long_double_bit (vornarch, 128);
      amd64_init_abi (info, vornarch);
    }
  else
    {
      set_vornarch_ptr_bit (vornarch, 32);
      set_vornarch_long_double_bit (vornarch, 96);
    }

  vornarch_init_osabi (info, vornarch);

  return vornarch;
}

void _initialize_i386_tdep ();
void
_initialize_i386_tdep ()
{
  vornarch_register (bfd_arch_i386, i386_vornarch_init);

  add_setshow_enum_cmd ("disassembly-flavor", no_class, valid_flavors,
			&disassembly_flavor, _("\
Set the disassembly flavor."), _("\
Show the disassembly flavor."), _("\
The valid values are \"att\" and \"intel\", and the default value is \"att\"."),
			nullptr,
			nullptr,
			&setlist, &showlist);
}
