// The symbol operations of DWARF locations.  The expression evaluator is
// not part of the reader yet: a computed location names what it needs
// instead of reading a wrong value.

#include "vorn/defs.h"

#include "vorn/dwarf2/loc.h"

#include "bfd.h"
#include "vorn/block.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/objfiles.h"
#include "vorn/symtab.h"
#include "vorn/vornarch.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"
#include "vorn/dwarf2/expr.h"
#include "vorn/dwarf2/read.h"
#include "vorn/complaints.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"
#include "vorn/value.h"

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

/* Location lists.  */

enum debug_loc_kind
{
  DEBUG_LOC_END_OF_LIST = 0,
  DEBUG_LOC_BASE_ADDRESS = 1,
  DEBUG_LOC_START_END = 2,
  DEBUG_LOC_START_LENGTH = 3,
  DEBUG_LOC_OFFSET_PAIR = 4,
  DEBUG_LOC_BUFFER_OVERFLOW = -1,
  DEBUG_LOC_INVALID_ENTRY = -2,
};

/* One address of ADDR_SIZE bytes at LOC, sign-extended when SIGNED_P.  */

static CORE_ADDR
loc_address (const vorn_byte *loc, int addr_size, bool signed_p,
	     enum bfd_endian byte_order)
{
  ULONGEST value = dwarf_extract_unsigned (loc, addr_size, byte_order);
  if (signed_p && addr_size < 8 && (value & ((ULONGEST) 1 << (addr_size * 8 - 1))))
    value |= ~(ULONGEST) 0 << (addr_size * 8);
  return value;
}

/* Decode one DWARF 2-4 entry of .debug_loc.  */

static enum debug_loc_kind
decode_debug_loc_addresses (const vorn_byte *loc_ptr, const vorn_byte *buf_end,
			    const vorn_byte **new_ptr, CORE_ADDR *low,
			    CORE_ADDR *high, enum bfd_endian byte_order,
			    int addr_size, bool signed_p)
{
  CORE_ADDR base_mask = ~(~(CORE_ADDR) 1 << (addr_size * 8 - 1));

  if (buf_end - loc_ptr < 2 * addr_size)
    return DEBUG_LOC_BUFFER_OVERFLOW;

  *low = loc_address (loc_ptr, addr_size, signed_p, byte_order);
  loc_ptr += addr_size;
  *high = loc_address (loc_ptr, addr_size, signed_p, byte_order);
  loc_ptr += addr_size;
  *new_ptr = loc_ptr;

  /* A base-address selection is tested first: its high may be 0.  */
  if ((*low & base_mask) == base_mask)
    return DEBUG_LOC_BASE_ADDRESS;

  if (*low == 0 && *high == 0)
    return DEBUG_LOC_END_OF_LIST;

  return DEBUG_LOC_OFFSET_PAIR;
}

/* Decode one DWARF 5 entry of .debug_loclists.  */

static enum debug_loc_kind
decode_debug_loclists_addresses (dwarf2_per_cu_data *per_cu,
				 dwarf2_per_objfile *per_objfile,
				 const vorn_byte *loc_ptr,
				 const vorn_byte *buf_end,
				 const vorn_byte **new_ptr, CORE_ADDR *low,
				 CORE_ADDR *high, enum bfd_endian byte_order,
				 int addr_size, bool signed_p)
{
  if (loc_ptr == buf_end)
    return DEBUG_LOC_BUFFER_OVERFLOW;

  try
    {
      unsigned int bytes_read;
      ULONGEST u64;
      switch (*loc_ptr++)
	{
	case DW_LLE_base_addressx:
	  *low = 0;
	  u64 = read_unsigned_leb128 (nullptr, loc_ptr, buf_end, &bytes_read);
	  loc_ptr += bytes_read;
	  *high = dwarf2_read_addr_index (per_cu, per_objfile, u64);
	  *new_ptr = loc_ptr;
	  return DEBUG_LOC_BASE_ADDRESS;

	case DW_LLE_startx_length:
	  u64 = read_unsigned_leb128 (nullptr, loc_ptr, buf_end, &bytes_read);
	  loc_ptr += bytes_read;
	  *low = dwarf2_read_addr_index (per_cu, per_objfile, u64);
	  u64 = read_unsigned_leb128 (nullptr, loc_ptr, buf_end, &bytes_read);
	  loc_ptr += bytes_read;
	  *high = *low + u64;
	  *new_ptr = loc_ptr;
	  return DEBUG_LOC_START_LENGTH;

	case DW_LLE_end_of_list:
	  *new_ptr = loc_ptr;
	  return DEBUG_LOC_END_OF_LIST;

	case DW_LLE_base_address:
	  if (loc_ptr + addr_size > buf_end)
	    return DEBUG_LOC_BUFFER_OVERFLOW;
	  *high = loc_address (loc_ptr, addr_size, signed_p, byte_order);
	  loc_ptr += addr_size;
	  *new_ptr = loc_ptr;
	  return DEBUG_LOC_BASE_ADDRESS;

	case DW_LLE_offset_pair:
	  *low = read_unsigned_leb128 (nullptr, loc_ptr, buf_end, &bytes_read);
	  loc_ptr += bytes_read;
	  *high = read_unsigned_leb128 (nullptr, loc_ptr, buf_end,
					&bytes_read);
	  loc_ptr += bytes_read;
	  *new_ptr = loc_ptr;
	  return DEBUG_LOC_OFFSET_PAIR;

	case DW_LLE_start_end:
	  if (loc_ptr + 2 * addr_size > buf_end)
	    return DEBUG_LOC_BUFFER_OVERFLOW;
	  *low = loc_address (loc_ptr, addr_size, signed_p, byte_order);
	  loc_ptr += addr_size;
	  *high = loc_address (loc_ptr, addr_size, signed_p, byte_order);
	  loc_ptr += addr_size;
	  *new_ptr = loc_ptr;
	  return DEBUG_LOC_START_END;

	case DW_LLE_start_length:
	  if (loc_ptr + addr_size > buf_end)
	    return DEBUG_LOC_BUFFER_OVERFLOW;
	  *low = loc_address (loc_ptr, addr_size, signed_p, byte_order);
	  loc_ptr += addr_size;
	  u64 = read_unsigned_leb128 (nullptr, loc_ptr, buf_end, &bytes_read);
	  loc_ptr += bytes_read;
	  *high = *low + u64;
	  *new_ptr = loc_ptr;
	  return DEBUG_LOC_START_LENGTH;

	default:
	  return DEBUG_LOC_INVALID_ENTRY;
	}
    }
  catch (const vorn_exception_error &)
    {
      /* A ULEB128 operand not terminated before the list end.  */
      return DEBUG_LOC_BUFFER_OVERFLOW;
    }
}

const vorn_byte *
dwarf2_find_location_expression (const struct dwarf2_loclist_baton *baton,
				 size_t *locexpr_length, CORE_ADDR pc)
{
  dwarf2_per_objfile *per_objfile = baton->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  unsigned int addr_size = baton->per_cu->addr_size ();
  bool signed_addr_p = bfd_get_sign_extend_vma (objfile->obfd.get ()) > 0;
  CORE_ADDR text_offset = objfile->text_section_offset ();
  const vorn_byte *loc_ptr, *buf_end;
  CORE_ADDR base_address = baton->base_address;
  int version = baton->per_cu->version ();

  loc_ptr = baton->data;
  buf_end = baton->data + baton->size;

  while (1)
    {
      CORE_ADDR low = 0, high = 0;
      size_t length;
      enum debug_loc_kind kind;
      const vorn_byte *new_ptr = nullptr;

      if (baton->from_dwo)
	kind = DEBUG_LOC_INVALID_ENTRY;
      else if (version < 5)
	kind = decode_debug_loc_addresses (loc_ptr, buf_end, &new_ptr, &low,
					   &high, byte_order, addr_size,
					   signed_addr_p);
      else
	kind = decode_debug_loclists_addresses (baton->per_cu, per_objfile,
						loc_ptr, buf_end, &new_ptr,
						&low, &high, byte_order,
						addr_size, signed_addr_p);

      loc_ptr = new_ptr;
      switch (kind)
	{
	case DEBUG_LOC_END_OF_LIST:
	  *locexpr_length = 0;
	  return nullptr;
	case DEBUG_LOC_BASE_ADDRESS:
	  base_address = high;
	  continue;
	case DEBUG_LOC_START_END:
	case DEBUG_LOC_START_LENGTH:
	case DEBUG_LOC_OFFSET_PAIR:
	  break;
	default:
	  error (_("dwarf2_find_location_expression: "
		   "Corrupted DWARF expression."));
	}

      if (kind == DEBUG_LOC_OFFSET_PAIR)
	{
	  low += base_address;
	  high += base_address;
	}
      low += text_offset;
      high += text_offset;

      if (version < 5)
	{
	  if (buf_end - loc_ptr < 2)
	    error (_("dwarf2_find_location_expression: "
		     "Corrupted DWARF expression."));
	  length = dwarf_extract_unsigned (loc_ptr, 2, byte_order);
	  loc_ptr += 2;
	}
      else
	{
	  unsigned int bytes_read;
	  try
	    {
	      length = read_unsigned_leb128 (nullptr, loc_ptr, buf_end,
					     &bytes_read);
	    }
	  catch (const vorn_exception_error &)
	    {
	      error (_("dwarf2_find_location_expression: "
		       "Corrupted DWARF expression."));
	    }
	  loc_ptr += bytes_read;
	}

      if (length > (size_t) (buf_end - loc_ptr))
	error (_("dwarf2_find_location_expression: "
		 "Corrupted DWARF expression."));

      if (low == high && pc == low)
	{
	  /* An empty range applies at a function's entry and nowhere
	     else.  */
	  const struct block *pc_block = block_for_pc (pc);
	  struct symbol *pc_func = nullptr;

	  if (pc_block)
	    pc_func = block_linkage_function (pc_block);

	  if (pc_func && pc == pc_func->value_block ()->entry_pc ())
	    {
	      *locexpr_length = length;
	      return loc_ptr;
	    }
	}

      if (pc >= low && pc < high)
	{
	  *locexpr_length = length;
	  return loc_ptr;
	}

      loc_ptr += length;
    }
}

unsigned int entry_values_debug = 0;

/* Register numbers.  */

void
throw_bad_regnum_error (ULONGEST dwarf_reg)
{
  if ((LONGEST) dwarf_reg >= INT_MIN && (LONGEST) dwarf_reg <= INT_MAX)
    error (_("Unable to access DWARF register number %d"), (int) dwarf_reg);
  error (_("Unable to access DWARF register number %s"),
	 pulongest (dwarf_reg));
}

int
dwarf_reg_to_regnum (struct vornarch *arch, int dwarf_reg)
{
  int reg = vornarch_dwarf2_reg_to_regnum (arch, dwarf_reg);
  if (reg == -1)
    complaint (_("bad DWARF register number %d"), dwarf_reg);
  return reg;
}

int
dwarf_reg_to_regnum_or_error (struct vornarch *arch, ULONGEST dwarf_reg)
{
  if (dwarf_reg > INT_MAX)
    throw_bad_regnum_error (dwarf_reg);
  int reg = dwarf_reg_to_regnum (arch, (int) dwarf_reg);
  if (reg == -1)
    throw_bad_regnum_error (dwarf_reg);
  return reg;
}

/* Frame bases.  */

void
func_get_frame_base_dwarf_block (struct symbol *framefunc, CORE_ADDR pc,
				 const vorn_byte **start, size_t *length)
{
  const symbol_block_ops *ops = framefunc->impl ().ops_block;
  if (ops != nullptr)
    ops->find_frame_base_location (framefunc, pc, start, length);
  else
    *length = 0;

  if (*length == 0)
    error (_("Could not find the frame base for \"%s\"."),
	   framefunc->print_name ());
}

/* Location descriptions.  */

void
invalid_synthetic_pointer ()
{
  error (_("access outside bounds of object referenced via synthetic "
	   "pointer"));
}

struct value *
dwarf2_evaluate_loc_desc_full (struct type *type, frame_info_ptr frame,
			       const vorn_byte *data, size_t size,
			       dwarf2_per_cu_data *per_cu,
			       dwarf2_per_objfile *per_objfile,
			       struct type *subobj_type,
			       LONGEST subobj_byte_offset, bool as_lval)
{
  if (subobj_type == nullptr)
    {
      subobj_type = type;
      subobj_byte_offset = 0;
    }
  else if (subobj_byte_offset < 0)
    invalid_synthetic_pointer ();

  if (size == 0)
    return allocate_optimized_out_value (subobj_type);

  scoped_value_mark free_values;
  struct value *retval;
  try
    {
      retval = dwarf2_evaluate (data, size, as_lval, per_objfile, per_cu,
				frame, per_cu->addr_size (), nullptr,
				nullptr, type, subobj_type,
				subobj_byte_offset);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error == NOT_AVAILABLE_ERROR)
	{
	  free_values.free_to_mark ();
	  retval = allocate_value (subobj_type);
	  mark_value_bytes_unavailable (retval, 0, subobj_type->length ());
	  return retval;
	}
      else if (ex.error == NO_ENTRY_VALUE_ERROR)
	{
	  if (entry_values_debug)
	    exception_print (vorn_stdout, ex);
	  free_values.free_to_mark ();
	  return allocate_optimized_out_value (subobj_type);
	}
      throw;
    }

  /* The result outlives the evaluation's temporaries.  */
  value_ref_ptr value_holder = value_ref_ptr::new_reference (retval);
  free_values.free_to_mark ();
  return value_copy (retval);
}

struct value *
dwarf2_evaluate_loc_desc (struct type *type, frame_info_ptr frame,
			  const vorn_byte *data, size_t size,
			  dwarf2_per_cu_data *per_cu,
			  dwarf2_per_objfile *per_objfile, bool as_lval)
{
  return dwarf2_evaluate_loc_desc_full (type, frame, data, size, per_cu,
					per_objfile, nullptr, 0, as_lval);
}

struct value *
indirect_synthetic_pointer (sect_offset die, LONGEST byte_offset,
			    dwarf2_per_cu_data *per_cu,
			    dwarf2_per_objfile *per_objfile,
			    frame_info_ptr frame, struct type *type,
			    bool resolve_abstract_p)
{
  auto get_frame_address_in_block_wrapper = [frame] ()
  {
    return get_frame_address_in_block (frame);
  };
  dwarf2_locexpr_baton baton
    = dwarf2_fetch_die_loc_sect_off (die, per_cu, per_objfile,
				     get_frame_address_in_block_wrapper,
				     resolve_abstract_p);

  struct type *orig_type = dwarf2_fetch_die_type_sect_off (die, per_cu,
							   per_objfile);
  if (orig_type == nullptr)
    invalid_synthetic_pointer ();

  struct type *target = type->target_type ();
  if (baton.data != nullptr)
    return dwarf2_evaluate_loc_desc_full (orig_type, frame, baton.data,
					  baton.size, baton.per_cu,
					  baton.per_objfile, target,
					  byte_offset);

  auto_obstack temp_obstack;
  LONGEST len;
  const vorn_byte *bytes
    = dwarf2_fetch_constant_bytes (die, per_cu, per_objfile, &temp_obstack,
				   &len);
  if (bytes == nullptr)
    return allocate_optimized_out_value (target);
  if (byte_offset < 0 || byte_offset + (LONGEST) target->length () > len)
    invalid_synthetic_pointer ();
  return value_from_contents (target, bytes + byte_offset);
}

struct value *
compute_var_value (const char *name)
{
  struct block_symbol sym = lookup_symbol (name, nullptr, VAR_DOMAIN,
					   nullptr);
  if (sym.symbol != nullptr)
    return value_of_variable (sym.symbol, sym.block);
  return nullptr;
}

/* Dynamic properties.  */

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

  if (prop->kind () == PROP_VARIABLE_NAME)
    {
      struct value *val = compute_var_value (prop->variable_name ());
      if (val == nullptr)
	return false;
      *value = value_as_long (val);
      return true;
    }

  /* The batons of location properties come with the reader's types.  */
  return false;
}
