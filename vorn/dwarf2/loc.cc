// The symbol operations of DWARF locations.  The expression evaluator is
// not part of the reader yet: a computed location names what it needs
// instead of reading a wrong value.

#include "vorn/defs.h"

#include "vorn/dwarf2/loc.h"
#include "vorn/symtab.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"

static struct value *
locexpr_read_variable (struct symbol *symbol, frame_info_ptr *frame)
{
  error (_("Cannot read \"%s\": its DWARF location needs the expression "
	   "evaluator."),
	 symbol->print_name ());
}

static void
locexpr_describe_location (struct symbol *symbol, CORE_ADDR addr,
			   struct ui_file *stream)
{
  vorn_printf (stream, _("a variable with a DWARF location expression"));
}

static void
loclist_describe_location (struct symbol *symbol, CORE_ADDR addr,
			   struct ui_file *stream)
{
  vorn_printf (stream, _("a variable with multiple locations"));
}

static void
locexpr_tracepoint_var_ref (struct symbol *symbol, struct agent_expr *ax,
			    struct axs_value *value)
{
  error (_("Cannot collect \"%s\": its DWARF location cannot be compiled "
	   "to agent expressions yet."),
	 symbol->print_name ());
}

const struct symbol_computed_ops dwarf2_locexpr_funcs = {
  locexpr_read_variable,
  locexpr_read_variable,
  locexpr_describe_location,
  false,
  locexpr_tracepoint_var_ref,
  nullptr,
};

const struct symbol_computed_ops dwarf2_loclist_funcs = {
  locexpr_read_variable,
  locexpr_read_variable,
  loclist_describe_location,
  true,
  locexpr_tracepoint_var_ref,
  nullptr,
};

static void
locexpr_find_frame_base_location (struct symbol *framefunc, CORE_ADDR pc,
				  const vorn_byte **start, size_t *length)
{
  struct dwarf2_locexpr_baton *symbaton
    = (struct dwarf2_locexpr_baton *) framefunc->aux_value;
  *length = symbaton->size;
  *start = symbaton->data;
}

static CORE_ADDR
frame_base_unavailable (struct symbol *framefunc, frame_info_ptr *frame)
{
  error (_("Cannot find the frame base of \"%s\": it needs the DWARF "
	   "expression evaluator."),
	 framefunc->print_name ());
}

static void
loclist_find_frame_base_location (struct symbol *framefunc, CORE_ADDR pc,
				  const vorn_byte **start, size_t *length)
{
  *start = nullptr;
  *length = 0;
}

const struct symbol_block_ops dwarf2_block_frame_base_locexpr_funcs = {
  locexpr_find_frame_base_location,
  frame_base_unavailable,
};

const struct symbol_block_ops dwarf2_block_frame_base_loclist_funcs = {
  loclist_find_frame_base_location,
  frame_base_unavailable,
};

bool
dwarf2_evaluate_property (const struct dynamic_prop *prop,
			  frame_info_ptr frame,
			  const struct property_addr_info *addr_stack,
			  CORE_ADDR *value,
			  vorn::array_view<CORE_ADDR> push_values)
{
  if (prop == nullptr)
    return false;

  if (prop->kind () == PROP_CONST)
    {
      *value = prop->const_val ();
      return true;
    }

  /* Location expressions and lists need the evaluator.  */
  return false;
}
