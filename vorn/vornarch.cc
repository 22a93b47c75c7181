// The architecture vector: its record, accessors and dump.

#include "vorn/defs.h"
#include "vorn/vornarch.h"

#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"

#include <floatformat.h>

struct vornarch
{
  bool initialized_p = false;
  auto_obstack obstack;
  registry<vornarch> registry_fields;
  const struct bfd_arch_info *bfd_arch_info = nullptr;
  enum bfd_endian byte_order = BFD_ENDIAN_UNKNOWN;
  enum bfd_endian byte_order_for_code = BFD_ENDIAN_UNKNOWN;

  int short_bit = 16;
  int int_bit = 32;
  int long_bit = 32;
  int long_long_bit = 64;
  int bfloat16_bit = 16;
  const struct floatformat **bfloat16_format = nullptr;
  int half_bit = 16;
  const struct floatformat **half_format = nullptr;
  int float_bit = 32;
  const struct floatformat **float_format = nullptr;
  int double_bit = 64;
  const struct floatformat **double_format = nullptr;
  int long_double_bit = 64;
  const struct floatformat **long_double_format = nullptr;
  int wchar_bit = 32;
  int wchar_signed = -1;
  int ptr_bit = 32;
  int addr_bit = 0;
  int dwarf2_addr_size = 0;
  int char_signed = -1;

  vornarch_tdep_up tdep;
  vornarch_address_space_id_from_core_address_ftype
    *address_space_id_from_core_address = nullptr;
  vornarch_segment_address_from_core_address_ftype
    *segment_address_from_core_address = nullptr;
  vornarch_address_spaces_ftype *address_spaces = nullptr;
};

struct vornarch *
vornarch_alloc (const struct vornarch_info *info, vornarch_tdep_up tdep)
{
  vornarch *arch = new vornarch;
  arch->bfd_arch_info = info->bfd_arch_info;
  arch->byte_order = info->byte_order;
  arch->byte_order_for_code = info->byte_order_for_code;
  arch->tdep = std::move (tdep);
  return arch;
}

void
set_vornarch_ptr_bit (struct vornarch *arch, int ptr_bit)
{
  arch->ptr_bit = ptr_bit;
}

void
set_vornarch_addr_bit (struct vornarch *arch, int addr_bit)
{
  arch->addr_bit = addr_bit;
}

void
set_vornarch_address_space_id_from_core_address
  (struct vornarch *arch,
   vornarch_address_space_id_from_core_address_ftype *hook)
{
  arch->address_space_id_from_core_address = hook;
}

void
set_vornarch_segment_address_from_core_address
  (struct vornarch *arch,
   vornarch_segment_address_from_core_address_ftype *hook)
{
  arch->segment_address_from_core_address = hook;
}

void
set_vornarch_address_spaces (struct vornarch *arch,
			     vornarch_address_spaces_ftype *hook)
{
  arch->address_spaces = hook;
}

registry<vornarch> *
registry_accessor<vornarch>::get (vornarch *arch)
{
  return &arch->registry_fields;
}

/* The 64-bit x86 GNU/Linux vector the debugger starts with.  */

static vornarch *
make_default_arch ()
{
  vornarch *arch = new vornarch;
  arch->bfd_arch_info = bfd_lookup_arch (bfd_arch_i386, bfd_mach_x86_64);
  arch->byte_order = BFD_ENDIAN_LITTLE;
  arch->byte_order_for_code = BFD_ENDIAN_LITTLE;
  arch->long_bit = 64;
  arch->ptr_bit = 64;
  arch->long_double_bit = 128;
  arch->long_double_format = floatformats_i387_ext;
  arch->bfloat16_format = floatformats_bfloat16;
  arch->half_format = floatformats_ieee_half;
  arch->float_format = floatformats_ieee_single;
  arch->double_format = floatformats_ieee_double;
  arch->wchar_signed = 1;
  arch->addr_bit = 64;
  arch->dwarf2_addr_size = 8;
  arch->char_signed = 1;
  arch->initialized_p = true;
  return arch;
}

struct vornarch *
default_vornarch ()
{
  static vornarch *arch = make_default_arch ();
  return arch;
}

struct obstack *
vornarch_obstack (struct vornarch *arch)
{
  return &arch->obstack;
}

char *
vornarch_obstack_strdup (struct vornarch *arch, const char *string)
{
  size_t len = strlen (string);
  char *copy = (char *) obstack_alloc (&arch->obstack, len + 1);
  memcpy (copy, string, len + 1);
  return copy;
}

#define VALUE_ACCESSOR(TYPE, NAME)			\
  TYPE							\
  vornarch_##NAME (struct vornarch *arch)		\
  {							\
    vorn_assert (arch != NULL);				\
    return arch->NAME;					\
  }

VALUE_ACCESSOR (const struct bfd_arch_info *, bfd_arch_info)
VALUE_ACCESSOR (enum bfd_endian, byte_order)
VALUE_ACCESSOR (enum bfd_endian, byte_order_for_code)
VALUE_ACCESSOR (int, short_bit)
VALUE_ACCESSOR (int, int_bit)
VALUE_ACCESSOR (int, long_bit)
VALUE_ACCESSOR (int, long_long_bit)
VALUE_ACCESSOR (int, bfloat16_bit)
VALUE_ACCESSOR (const struct floatformat **, bfloat16_format)
VALUE_ACCESSOR (int, half_bit)
VALUE_ACCESSOR (const struct floatformat **, half_format)
VALUE_ACCESSOR (int, float_bit)
VALUE_ACCESSOR (const struct floatformat **, float_format)
VALUE_ACCESSOR (int, double_bit)
VALUE_ACCESSOR (const struct floatformat **, double_format)
VALUE_ACCESSOR (int, long_double_bit)
VALUE_ACCESSOR (const struct floatformat **, long_double_format)
VALUE_ACCESSOR (int, wchar_bit)
VALUE_ACCESSOR (int, wchar_signed)
VALUE_ACCESSOR (int, ptr_bit)

int
vornarch_addr_bit (struct vornarch *arch)
{
  vorn_assert (arch != NULL);
  /* 0 until verification, which makes it the pointer width.  */
  return arch->addr_bit != 0 ? arch->addr_bit : arch->ptr_bit;
}
VALUE_ACCESSOR (int, dwarf2_addr_size)
VALUE_ACCESSOR (int, char_signed)

const struct floatformat **
vornarch_floatformat_for_type (struct vornarch *arch, const char *name,
			       int len)
{
  if (len == arch->half_bit)
    return arch->half_format;
  if (len == arch->float_bit)
    return arch->float_format;
  if (len == arch->double_bit)
    return arch->double_format;
  if (len == arch->long_double_bit)
    return arch->long_double_format;
  if (len == 64)
    return floatformats_ieee_double;
  if (len == 128)
    return floatformats_ieee_quad;
  return nullptr;
}

arch_addr_space_id
vornarch_address_space_id_from_core_address (struct vornarch *arch,
					     CORE_ADDR address)
{
  if (arch->address_space_id_from_core_address == nullptr)
    return 0;
  return arch->address_space_id_from_core_address (address);
}

CORE_ADDR
vornarch_segment_address_from_core_address (struct vornarch *arch,
					    CORE_ADDR address)
{
  if (arch->segment_address_from_core_address == nullptr)
    return address;
  return arch->segment_address_from_core_address (address);
}

bool
vornarch_address_spaces_p (struct vornarch *arch)
{
  return arch->address_spaces != nullptr;
}

vorn::array_view<const arch_addr_space>
vornarch_address_spaces (struct vornarch *arch)
{
  vorn_assert (arch->address_spaces != nullptr);
  return arch->address_spaces (arch);
}

bool
vornarch_address_class_type_flags_to_name_p (struct vornarch *arch)
{
  return false;
}

const char *
vornarch_address_class_type_flags_to_name (struct vornarch *arch,
					   type_instance_flags type_flags)
{
  vorn_assert_not_reached ("no address classes");
}

bool
vornarch_address_class_name_to_type_flags_p (struct vornarch *arch)
{
  return false;
}

bool
vornarch_address_class_name_to_type_flags (struct vornarch *arch,
					   const char *name,
					   type_instance_flags *type_flags_ptr)
{
  vorn_assert_not_reached ("no address classes");
}

int
vornarch_addressable_memory_unit_size (struct vornarch *arch)
{
  return 1;
}

ULONGEST
vornarch_type_align (struct vornarch *arch, struct type *type)
{
  return 0;
}

void
vornarch_dump (struct vornarch *arch, ui_file *file)
{
  vorn_printf (file, "vornarch_dump: VORN_NM_FILE = %s\n",
	       "config/nm-linux");
  vorn_printf (file, "vornarch_dump: bfd_arch_info = %s\n",
	       arch->bfd_arch_info->printable_name);
  vorn_printf (file, "vornarch_dump: addr_bit = %s\n",
	       plongest (arch->addr_bit));
  vorn_printf (file,
	       "vornarch_dump: address_space_id_from_core_address = <%s>\n",
	       host_address_to_string
		 ((void *) arch->address_space_id_from_core_address));
  vorn_printf (file,
	       "vornarch_dump: segment_address_from_core_address = <%s>\n",
	       host_address_to_string
		 ((void *) arch->segment_address_from_core_address));
}
