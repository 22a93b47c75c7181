// Names of DWARF constants for messages and dumps.
#pragma once

/* Each returns the constant's name, or "DW_<class>_<unknown: N>" in a
   print cell.  */
extern const char *dwarf_tag_name (unsigned tag);
extern const char *dwarf_attr_name (unsigned attr);
extern const char *dwarf_form_name (unsigned form);
extern const char *dwarf_op_name (unsigned op);
extern const char *dwarf_type_encoding_name (unsigned enc);
extern const char *dwarf_unit_type_name (int unit_type);

/* "TRUE" or "FALSE".  */
extern const char *dwarf_bool_name (unsigned b);

/* The operation's name, or null when it has none.  */
extern const char *get_DW_OP_name (unsigned op);
