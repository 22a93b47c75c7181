// MPX bound tables: "show mpx bound" and "set mpx bound" read and change
// the bound-table entry of a pointer stored in memory, through the bound
// directory that BNDCFGU points to.

#include "vorn/defs.h"

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/findvar.h"
#include "vorn/i386-tdep-internal.h"
#include "vorn/parse.h"
#include "vorn/regcache.h"
#include "vorn/target-descriptions.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* Whether the current architecture is an x86 one with the MPX
   registers.  */

static bool
i386_mpx_arch_p (struct vornarch *vornarch)
{
  return (vornarch_bfd_arch_info (vornarch)->arch == bfd_arch_i386
	  && vornarch_tdep_1 (vornarch) != nullptr
	  && tdesc_find_feature (i386_tdep (vornarch)->tdesc,
				 "org.tolv.vorn.i386.mpx") != nullptr);
}

bool
i386_mpx_enabled ()
{
  return i386_mpx_arch_p (get_current_arch ());
}

/* The bound directory's address.  */

static CORE_ADDR
i386_mpx_bd_base ()
{
  struct regcache *rcache = get_current_regcache ();
  i386_vornarch_tdep *tdep = i386_tdep (rcache->arch ());
  ULONGEST ret;

  enum register_status regstatus
    = regcache_raw_read_unsigned (rcache, tdep->bndcfgu_regnum, &ret);
  if (regstatus != REG_VALID)
    error (_("BNDCFGU register invalid, read status %d."), regstatus);

  return ret & ~(CORE_ADDR) 0xfff;
}

/* The address of the bound-table entry of the pointer stored at
   ADDRESS.  */

static CORE_ADDR
i386_mpx_get_bt_entry (CORE_ADDR address, CORE_ADDR bd_base)
{
  struct vornarch *vornarch = get_current_arch ();
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  int ptr_size = vornarch_ptr_bit (vornarch) / 8;

  CORE_ADDR mpx_bd_mask, bd_ptr_r_shift, bd_ptr_l_shift;
  CORE_ADDR bt_mask, bt_select_r_shift, bt_select_l_shift;
  if (ptr_size == 8)
    {
      mpx_bd_mask = 0xfffffff00000ULL;
      bd_ptr_r_shift = 20;
      bd_ptr_l_shift = 3;
      bt_select_r_shift = 3;
      bt_select_l_shift = 5;
      bt_mask = 0x0ffff8;
    }
  else
    {
      mpx_bd_mask = 0xfffff000;
      bd_ptr_r_shift = 12;
      bd_ptr_l_shift = 2;
      bt_select_r_shift = 2;
      bt_select_l_shift = 4;
      bt_mask = 0x0ffc;
    }

  CORE_ADDR offset1 = ((address & mpx_bd_mask) >> bd_ptr_r_shift)
		      << bd_ptr_l_shift;
  CORE_ADDR bd_entry_addr = bd_base + offset1;
  CORE_ADDR bd_entry = read_memory_unsigned_integer (bd_entry_addr, ptr_size,
						     byte_order);

  if ((bd_entry & 0x1) == 0)
    error (_("Invalid bounds directory entry at %s."),
	   paddress (vornarch, bd_entry_addr));

  /* The two low bits are flags.  */
  CORE_ADDR bt_addr = bd_entry & ~(CORE_ADDR) 3;
  CORE_ADDR offset2 = ((address & bt_mask) >> bt_select_r_shift)
		      << bt_select_l_shift;

  return bt_addr + offset2;
}

/* Print the four words of an entry.  */

static void
i386_mpx_print_bounds (const CORE_ADDR bt_entry[4])
{
  struct ui_out *uiout = current_uiout;
  struct vornarch *vornarch = get_current_arch ();
  int ptr_bit = vornarch_ptr_bit (vornarch);
  CORE_ADDR all_ones = ptr_bit == 64 ? ~(CORE_ADDR) 0
				     : ((CORE_ADDR) 1 << ptr_bit) - 1;

  /* An entry never set has all ones in both bound words.  */
  if (bt_entry[0] == all_ones && bt_entry[1] == all_ones)
    {
      uiout->text ("Null bounds on map:");
      uiout->text (" pointer value = ");
      uiout->field_core_addr ("pointer-value", vornarch, bt_entry[2]);
      uiout->text (".");
      uiout->text ("\n");
      return;
    }

  /* The upper bound is stored as its complement.  */
  CORE_ADDR upper = ~bt_entry[1] & all_ones;

  uiout->text ("{lbound = ");
  uiout->field_core_addr ("lower-bound", vornarch, bt_entry[0]);
  uiout->text (", ubound = ");
  uiout->field_core_addr ("upper-bound", vornarch, upper);
  uiout->text ("}: pointer value = ");
  uiout->field_core_addr ("pointer-value", vornarch, bt_entry[2]);

  int64_t size;
  if (ptr_bit == 64)
    size = (int64_t) (upper - bt_entry[0]);
  else
    size = (int32_t) (uint32_t) (upper - bt_entry[0]);

  /* Bounds 0 and all ones give -1: the whole address space.  */
  if (size >= 0)
    size++;

  uiout->text (", size = ");
  uiout->field_string ("size", plongest (size));

  uiout->text (", metadata = ");
  uiout->field_core_addr ("metadata", vornarch, bt_entry[3]);
  uiout->text ("\n");
}

static void
i386_mpx_info_bounds (const char *args, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();
  struct type *data_ptr_type = builtin_type (vornarch)->builtin_data_ptr;

  if (!i386_mpx_arch_p (vornarch))
    {
      vorn_printf (_("Intel Memory Protection Extensions not "
		     "supported on this target.\n"));
      return;
    }

  if (args == nullptr)
    {
      vorn_printf (_("Address of pointer variable expected.\n"));
      return;
    }

  CORE_ADDR addr = parse_and_eval_address (args);
  CORE_ADDR bd_base = i386_mpx_bd_base ();
  CORE_ADDR entry_addr = i386_mpx_get_bt_entry (addr, bd_base);

  CORE_ADDR bt_entry[4];
  int len = data_ptr_type->length ();
  for (int i = 0; i < 4; i++)
    bt_entry[i] = read_memory_unsigned_integer (entry_addr + i * len, len,
						vornarch_byte_order
						  (vornarch));

  i386_mpx_print_bounds (bt_entry);
}

static void
i386_mpx_set_bounds (const char *args, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);

  if (!i386_mpx_arch_p (vornarch))
    error (_("Intel Memory Protection Extensions not supported "
	     "on this target."));

  if (args == nullptr)
    error (_("Pointer value expected."));

  const char *input = args;
  CORE_ADDR addr = value_as_address (parse_to_comma_and_eval (&input));

  if (input[0] == ',')
    ++input;
  if (input[0] == '\0')
    error (_("wrong number of arguments: missing lower and upper bound."));
  CORE_ADDR lower = value_as_address (parse_to_comma_and_eval (&input));

  if (input[0] == ',')
    ++input;
  if (input[0] == '\0')
    error (_("Wrong number of arguments; Missing upper bound."));
  CORE_ADDR upper = value_as_address (parse_to_comma_and_eval (&input));

  CORE_ADDR bd_base = i386_mpx_bd_base ();
  CORE_ADDR bt_entry_addr = i386_mpx_get_bt_entry (addr, bd_base);
  int len = builtin_type (vornarch)->builtin_data_ptr->length ();

  /* Read first, so that an unreadable entry changes nothing.  */
  for (int i = 0; i < 2; i++)
    read_memory_unsigned_integer (bt_entry_addr + i * len, len, byte_order);

  write_memory_unsigned_integer (bt_entry_addr, len, byte_order, lower);
  write_memory_unsigned_integer (bt_entry_addr + len, len, byte_order,
				 ~upper);
}

static struct cmd_list_element *mpx_set_cmdlist, *mpx_show_cmdlist;

void
i386_mpx_add_commands ()
{
  add_setshow_prefix_cmd ("mpx", class_support, _("\
Set Intel Memory Protection Extensions specific variables."), _("\
Show Intel Memory Protection Extensions specific variables."),
			  &mpx_set_cmdlist, &mpx_show_cmdlist, &setlist,
			  &showlist);

  add_cmd ("bound", no_class, i386_mpx_info_bounds,
	   _("Show the memory bounds for a given array/pointer storage\
 in the bound table."),
	   &mpx_show_cmdlist);

  add_cmd ("bound", no_class, i386_mpx_set_bounds,
	   _("Set the memory bounds for a given array/pointer storage\
 in the bound table."),
	   &mpx_set_cmdlist);
}
