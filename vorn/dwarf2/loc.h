// The DWARF location batons attached to symbols and type properties, the
// symbol operations that evaluate them, and the evaluation of dynamic
// properties.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"
#include "vorn/vorntypes.h"
#include "vornsupport/array-view.h"
#include "vorn/dwarf2/types.h"

struct dwarf2_per_cu_data;
struct dwarf2_per_objfile;
struct symbol_computed_ops;
struct symbol_block_ops;

/* A location list attached to a symbol.  */
struct dwarf2_loclist_baton
{
  /* The unit's base address, 0 when it has none.  */
  CORE_ADDR base_address;
  /* The list, up to the end of its section.  */
  const vorn_byte *data;
  size_t size;
  dwarf2_per_objfile *per_objfile;
  dwarf2_per_cu_data *per_cu;
  /* The unit was read from a DWO file.  */
  unsigned char from_dwo;
};

/* A byte offset from an object's address and the type stored there.  */
struct dwarf2_offset_baton
{
  LONGEST offset;
  struct type *type;
};

/* The baton of a dynamic property.  */
struct dwarf2_property_baton
{
  struct type *property_type;
  union
  {
    struct dwarf2_locexpr_baton locexpr;
    struct dwarf2_loclist_baton loclist;
    struct dwarf2_offset_baton offset_info;
  };
};

extern const struct symbol_computed_ops dwarf2_locexpr_funcs;
extern const struct symbol_computed_ops dwarf2_loclist_funcs;
extern const struct symbol_block_ops dwarf2_block_frame_base_locexpr_funcs;
extern const struct symbol_block_ops dwarf2_block_frame_base_loclist_funcs;

/* One object whose address a property may refer to, innermost first.  */
struct property_addr_info
{
  struct type *type;
  vorn::array_view<const vorn_byte> valaddr;
  CORE_ADDR addr;
  struct property_addr_info *next;
};

/* The value of PROP in FRAME (the selected one when null and the program
   has frames), for the objects of ADDR_STACK, with PUSH_VALUES on the
   expression stack; false when it cannot be evaluated.  */
extern bool dwarf2_evaluate_property (const struct dynamic_prop *prop,
				      frame_info_ptr frame,
				      const struct property_addr_info
					*addr_stack,
				      CORE_ADDR *value,
				      vorn::array_view<CORE_ADDR> push_values
					= {});

/* The expression of the location list BATON that applies at PC, and its
   length through *LOCEXPR_LENGTH; null and 0 when none applies.  */
extern const vorn_byte *dwarf2_find_location_expression
  (const struct dwarf2_loclist_baton *baton, size_t *locexpr_length,
   CORE_ADDR pc);

struct dwarf2_per_cu_data;
struct dwarf2_per_objfile;
struct symbol;
struct value;
struct vornarch;

/* The architecture's register of DWARF register DWARF_REG, or -1 (with a
   complaint).  */
extern int dwarf_reg_to_regnum (struct vornarch *arch, int dwarf_reg);

/* The same, as an error when there is none.  */
extern int dwarf_reg_to_regnum_or_error (struct vornarch *arch,
					 ULONGEST dwarf_reg);

extern void throw_bad_regnum_error (ULONGEST dwarf_reg) ATTRIBUTE_NORETURN;

/* The frame-base expression of function FRAMEFUNC at PC.  */
extern void func_get_frame_base_dwarf_block (struct symbol *framefunc,
					     CORE_ADDR pc,
					     const vorn_byte **start,
					     size_t *length);

/* The value of TYPE described by the SIZE bytes of expression at DATA of
   PER_CU, read in FRAME; SUBOBJ_TYPE at SUBOBJ_BYTE_OFFSET of it when
   given.  Unavailable contents and unresolvable entry values give
   unavailable and optimized-out values instead of errors.  */
extern struct value *dwarf2_evaluate_loc_desc_full
  (struct type *type, frame_info_ptr frame, const vorn_byte *data,
   size_t size, dwarf2_per_cu_data *per_cu, dwarf2_per_objfile *per_objfile,
   struct type *subobj_type, LONGEST subobj_byte_offset, bool as_lval = true);
extern struct value *dwarf2_evaluate_loc_desc
  (struct type *type, frame_info_ptr frame, const vorn_byte *data,
   size_t size, dwarf2_per_cu_data *per_cu, dwarf2_per_objfile *per_objfile,
   bool as_lval = true);

/* The object of the DIE at DIE a synthetic pointer of POINTER_TYPE points
   to, BYTE_OFFSET bytes into it.  */
extern struct value *indirect_synthetic_pointer
  (sect_offset die, LONGEST byte_offset, dwarf2_per_cu_data *per_cu,
   dwarf2_per_objfile *per_objfile, frame_info_ptr frame,
   struct type *type, bool resolve_abstract_p = false);

extern void invalid_synthetic_pointer () ATTRIBUTE_NORETURN;

/* The value of the variable NAME visible from nowhere in particular, or
   null.  */
extern struct value *compute_var_value (const char *name);

/* The "set debug entry-values" level.  */
extern unsigned int entry_values_debug;

struct ui_file;

/* The "set dwarf always-disassemble" setting.  */
extern bool dwarf_always_disassemble;

/* The name of DWARF register DWARF_REG of ARCH, or "bad_register_number"
   (with a complaint).  */
extern const char *locexpr_regname (struct vornarch *arch, int dwarf_reg);

/* Print the LEN bytes of expression at DATA of SYMBOL in words on STREAM,
   as they apply at ADDR.  */
extern void locexpr_describe_location_1 (struct symbol *symbol, CORE_ADDR addr,
					 struct ui_file *stream,
					 const vorn_byte *data, size_t len,
					 unsigned int addr_size,
					 int offset_size,
					 dwarf2_per_cu_data *per_cu,
					 dwarf2_per_objfile *per_objfile);

/* List the operations from DATA up to END (up to the next piece unless
   ALL), one a line indented by INDENT, offsets counted from START;
   returns where it stopped.  */
extern const vorn_byte *disassemble_dwarf_expression
  (struct ui_file *stream, struct vornarch *arch, unsigned int addr_size,
   int offset_size, const vorn_byte *start, const vorn_byte *data,
   const vorn_byte *end, int indent, bool all, dwarf2_per_cu_data *per_cu,
   dwarf2_per_objfile *per_objfile);
