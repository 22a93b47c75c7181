// The DWARF location batons attached to symbols and type properties, the
// symbol operations that evaluate them, and the evaluation of dynamic
// properties.
#pragma once

#include <vector>

#include "vorn/defs.h"
#include "vorn/frame.h"
#include "vorn/vorntypes.h"
#include "vornsupport/array-view.h"
#include "vorn/dwarf2/types.h"

struct dwarf2_per_cu_data;
struct dwarf2_per_objfile;
struct symbol_computed_ops;
struct symbol_block_ops;
class string_file;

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

/* The C code of the compile commands computing the location-expression
   or location-list property PROP into RESULT_NAME.  */
extern void dwarf2_compile_property_to_c (string_file *stream,
					  const char *result_name,
					  struct vornarch *vornarch,
					  std::vector<bool> &registers_used,
					  const struct dynamic_prop *prop,
					  CORE_ADDR pc, struct symbol *sym);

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

struct call_site;
struct call_site_parameter;
enum call_site_parameter_kind : int;
union call_site_parameter_u;

/* The parameter of the call site in FRAME's caller that KIND and KIND_U
   select (a DWARF register, a stack offset or a parameter DIE), after
   checking that the call site calls FRAME's function and that the
   function cannot tail-call itself; the call site's unit and objfile data
   through *PER_CU_RETURN and *PER_OBJFILE_RETURN.  Failures are
   NO_ENTRY_VALUE_ERROR errors.  */
extern struct call_site_parameter *dwarf_expr_reg_to_entry_parameter
  (frame_info_ptr frame, enum call_site_parameter_kind kind,
   union call_site_parameter_u kind_u, dwarf2_per_cu_data **per_cu_return,
   dwarf2_per_objfile **per_objfile_return);

/* The function symbol starting exactly at ADDR, whose type holds its list
   of tail calls; a NO_ENTRY_VALUE_ERROR error when there is none.  */
extern struct symbol *func_addr_to_tail_call_list (struct vornarch *arch,
						   CORE_ADDR addr);

/* The tail calls between a call and its callee, ordered from the caller:
   the first CALLERS and the last CALLEES of them are certain; all of them
   when both equal LENGTH.  */
struct call_site_chain
{
  int callers;
  int callees;
  int length;
  struct call_site *call_site[1];
};

typedef vorn::unique_xmalloc_ptr<call_site_chain> call_site_chain_up;

/* The tail calls through which the call returning to CALLER_PC reached
   the function of CALLEE_PC, or null when they cannot be told.  */
extern call_site_chain_up call_site_find_chain (struct vornarch *arch,
						CORE_ADDR caller_pc,
						CORE_ADDR callee_pc);

struct agent_expr;
struct axs_value;

/* Append to EXPR the bytecode of the expression from OP_PTR to OP_END of
   PER_CU (whose addresses are ADDR_SIZE bytes), computing what LOC then
   describes: an address, a value or a register.  Operations that need the
   debugger at run time are errors.  */
extern void dwarf2_compile_expr_to_ax (struct agent_expr *expr,
				       struct axs_value *loc,
				       unsigned int addr_size,
				       const vorn_byte *op_ptr,
				       const vorn_byte *op_end,
				       dwarf2_per_cu_data *per_cu,
				       dwarf2_per_objfile *per_objfile);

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
