// Attribute form predicates and typed accessors.

#include "vorn/dwarf2/attribute.h"

#include "vorn/complaints.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/stringify.h"
#include "vornsupport/print-utils.h"
#include "vorn/vorntypes.h"

bool
attribute::form_is_string () const
{
  switch (form)
    {
    case DW_FORM_string:
    case DW_FORM_strp:
    case DW_FORM_strx:
    case DW_FORM_line_strp:
    case DW_FORM_strx1:
    case DW_FORM_strx2:
    case DW_FORM_strx3:
    case DW_FORM_strx4:
    case DW_FORM_GNU_str_index:
    case DW_FORM_GNU_strp_alt:
      return true;
    }
  return false;
}

const char *
attribute::as_string () const
{
  vorn_assert (!requires_reprocessing);
  if (form_is_string ())
    return u.str;
  return nullptr;
}

bool
attribute::form_is_block () const
{
  switch (form)
    {
    case DW_FORM_block1:
    case DW_FORM_block2:
    case DW_FORM_block4:
    case DW_FORM_block:
    case DW_FORM_exprloc:
    case DW_FORM_data16:
      return true;
    }
  return false;
}

bool
attribute::form_is_section_offset () const
{
  return (form == DW_FORM_data4 || form == DW_FORM_data8
	  || form == DW_FORM_sec_offset || form == DW_FORM_loclistx);
}

bool
attribute::form_is_constant () const
{
  switch (form)
    {
    case DW_FORM_sdata:
    case DW_FORM_udata:
    case DW_FORM_data1:
    case DW_FORM_data2:
    case DW_FORM_data4:
    case DW_FORM_data8:
    case DW_FORM_implicit_const:
      return true;
    }
  return false;
}

bool
attribute::form_is_unsigned () const
{
  switch (form)
    {
    case DW_FORM_data2:
    case DW_FORM_data4:
    case DW_FORM_data8:
    case DW_FORM_data1:
    case DW_FORM_flag:
    case DW_FORM_udata:
    case DW_FORM_ref_addr:
    case DW_FORM_ref1:
    case DW_FORM_ref2:
    case DW_FORM_ref4:
    case DW_FORM_ref8:
    case DW_FORM_ref_udata:
    case DW_FORM_sec_offset:
    case DW_FORM_flag_present:
    case DW_FORM_loclistx:
    case DW_FORM_rnglistx:
    case DW_FORM_GNU_ref_alt:
      return true;
    }
  return false;
}

bool
attribute::form_is_signed () const
{
  return form == DW_FORM_sdata || form == DW_FORM_implicit_const;
}

bool
attribute::form_is_ref () const
{
  switch (form)
    {
    case DW_FORM_ref_addr:
    case DW_FORM_ref1:
    case DW_FORM_ref2:
    case DW_FORM_ref4:
    case DW_FORM_ref8:
    case DW_FORM_ref_udata:
    case DW_FORM_GNU_ref_alt:
      return true;
    }
  return false;
}

bool
attribute::form_requires_reprocessing () const
{
  switch (form)
    {
    case DW_FORM_strx:
    case DW_FORM_addrx:
    case DW_FORM_loclistx:
    case DW_FORM_rnglistx:
    case DW_FORM_strx1:
    case DW_FORM_strx2:
    case DW_FORM_strx3:
    case DW_FORM_strx4:
    case DW_FORM_GNU_addr_index:
    case DW_FORM_GNU_str_index:
      return true;
    }
  return false;
}

LONGEST
attribute::constant_value (int def_val) const
{
  switch (form)
    {
    case DW_FORM_sdata:
    case DW_FORM_implicit_const:
      return u.snd;
    case DW_FORM_udata:
    case DW_FORM_data1:
    case DW_FORM_data2:
    case DW_FORM_data4:
    case DW_FORM_data8:
      return u.unsnd;
    }
  complaint (_("Attribute value is not a constant (%s)"),
	     dwarf_form_name (form));
  return def_val;
}

bool
attribute::as_boolean () const
{
  if (form == DW_FORM_flag_present)
    return true;
  if (form == DW_FORM_flag)
    return u.unsnd != 0;
  return constant_value (0) != 0;
}

/* The constant of ATTR when it is 0, 1 or 2; otherwise 0, with the
   complaint WHAT for a constant of another value.  */

static int
small_enum_value (const attribute *attr, const char *what)
{
  LONGEST value = attr->constant_value (-1);
  if (value >= 0 && value <= 2)
    return value;
  if (attr->form_is_constant ())
    complaint (_("unrecognized %s value (%s)"), what, plongest (value));
  return 0;
}

int
attribute::defaulted () const
{
  return small_enum_value (this, "DW_AT_defaulted");
}

int
attribute::as_virtuality () const
{
  return small_enum_value (this, "DW_AT_virtuality");
}

sect_offset
attribute::get_ref_die_offset () const
{
  if (form_is_ref ())
    return (sect_offset) u.unsnd;
  complaint (_("unsupported die ref attribute form: '%s'"),
	     dwarf_form_name (form));
  return {};
}

void
attribute::set_address (CORE_ADDR addr)
{
  vorn_assert (form == DW_FORM_addr
	       || ((form == DW_FORM_addrx || form == DW_FORM_GNU_addr_index)
		   && requires_reprocessing));
  u.addr = addr;
  requires_reprocessing = 0;
}

void
attribute::set_string_noncanonical (const char *str)
{
  vorn_assert (form_is_string ());
  u.str = str;
  string_is_canonical = 0;
  requires_reprocessing = 0;
}

void
attribute::set_string_canonical (const char *str)
{
  vorn_assert (form_is_string ());
  u.str = str;
  string_is_canonical = 1;
}

void
attribute::set_signed (LONGEST snd)
{
  vorn_assert (form == DW_FORM_sdata || form == DW_FORM_implicit_const);
  u.snd = snd;
}

void
attribute::set_signature (ULONGEST signature)
{
  vorn_assert (form == DW_FORM_ref_sig8);
  u.signature = signature;
}

void
attribute::set_unsigned (ULONGEST unsnd)
{
  vorn_assert (form_is_unsigned ());
  u.unsnd = unsnd;
  requires_reprocessing = 0;
}

void
attribute::set_unsigned_reprocess (ULONGEST unsnd)
{
  vorn_assert (form_requires_reprocessing ());
  u.unsnd = unsnd;
  requires_reprocessing = 1;
}
