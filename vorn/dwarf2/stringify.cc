// Names of DWARF constants, from the one table of dwarf2-constants.def.

#include "vorn/dwarf2/stringify.h"

#include "vorn/defs.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vornsupport/print-utils.h"

namespace {

/* The name of VALUE in a switch built from one list of the table.  */

const char *
tag_name (unsigned value)
{
  switch (value)
    {
#define DW_TAG(name, value) case value: return #name;
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_TAG
    }
  return nullptr;
}

const char *
attr_name (unsigned value)
{
  switch (value)
    {
#define DW_AT(name, value) case value: return #name;
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_AT
    }
  return nullptr;
}

const char *
form_name (unsigned value)
{
  switch (value)
    {
#define DW_FORM(name, value) case value: return #name;
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_FORM
    }
  return nullptr;
}

const char *
op_name (unsigned value)
{
  switch (value)
    {
#define DW_OP(name, value) case value: return #name;
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_OP
    }
  return nullptr;
}

const char *
ate_name (unsigned value)
{
  switch (value)
    {
#define DW_ATE(name, value) case value: return #name;
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_ATE
    }
  return nullptr;
}

const char *
ut_name (unsigned value)
{
  switch (value)
    {
#define DW_UT(name, value) case value: return #name;
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_UT
    }
  return nullptr;
}

/* NAME, or the unknown-value text of class WORD.  */

const char *
name_or_unknown (const char *name, const char *word, unsigned value)
{
  if (name != nullptr)
    return name;
  char *cell = get_print_cell ();
  xsnprintf (cell, PRINT_CELL_SIZE, "DW_%s_<unknown: %u>", word, value);
  return cell;
}

} /* anonymous namespace */

const char *
dwarf_tag_name (unsigned tag)
{
  return name_or_unknown (tag_name (tag), "TAG", tag);
}

const char *
dwarf_attr_name (unsigned attr)
{
  /* 0x2000 is shared by several vendors' names.  */
  if (attr == DW_AT_HP_block_index)
    return "DW_AT_HP_block_index";
  return name_or_unknown (attr_name (attr), "AT", attr);
}

const char *
dwarf_form_name (unsigned form)
{
  return name_or_unknown (form_name (form), "FORM", form);
}

const char *
dwarf_op_name (unsigned op)
{
  return name_or_unknown (op_name (op), "OP", op);
}

const char *
get_DW_OP_name (unsigned op)
{
  return op_name (op);
}

const char *
dwarf_type_encoding_name (unsigned enc)
{
  return name_or_unknown (ate_name (enc), "ATE", enc);
}

const char *
dwarf_unit_type_name (int unit_type)
{
  return name_or_unknown (ut_name (unit_type), "UT", unit_type);
}

const char *
dwarf_bool_name (unsigned b)
{
  return b ? "TRUE" : "FALSE";
}
