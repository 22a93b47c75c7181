// DWARF locations as the rest of the debugger uses them: location lists,
// register numbers, frame bases, the evaluation of location descriptions,
// synthetic pointers and dynamic properties, describing locations, and the
// symbol operations of DWARF symbols.

#include "vorn/defs.h"

#include "vorn/dwarf2/loc.h"

#include "bfd.h"
#include "vorn/block.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/complaints.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/expr.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/dwarf2/read.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/findvar.h"
#include "vorn/objfiles.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"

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

/* Call FN (low, high, expression, length) for each address range of
   BATON's list, its bounds relocated, until FN returns true; BASE_FN gets
   each new base address.  Corrupt entries raise CORRUPT.  */

template<typename F, typename B>
static void
walk_location_list (const struct dwarf2_loclist_baton *baton,
		    const char *corrupt, F fn, B base_fn)
{
  dwarf2_per_objfile *per_objfile = baton->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  unsigned int addr_size = baton->per_cu->addr_size ();
  bool signed_addr_p = bfd_get_sign_extend_vma (objfile->obfd.get ()) > 0;
  CORE_ADDR text_offset = objfile->text_section_offset ();
  const vorn_byte *loc_ptr = baton->data;
  const vorn_byte *buf_end = baton->data + baton->size;
  CORE_ADDR base_address = baton->base_address;
  int version = baton->per_cu->version ();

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
	  return;
	case DEBUG_LOC_BASE_ADDRESS:
	  base_address = high;
	  base_fn (base_address);
	  continue;
	case DEBUG_LOC_START_END:
	case DEBUG_LOC_START_LENGTH:
	case DEBUG_LOC_OFFSET_PAIR:
	  break;
	default:
	  error ("%s", corrupt);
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
	    error ("%s", corrupt);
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
	      error ("%s", corrupt);
	    }
	  loc_ptr += bytes_read;
	}

      if (length > (size_t) (buf_end - loc_ptr))
	error ("%s", corrupt);

      if (fn (low, high, loc_ptr, length))
	return;
      loc_ptr += length;
    }
}

const vorn_byte *
dwarf2_find_location_expression (const struct dwarf2_loclist_baton *baton,
				 size_t *locexpr_length, CORE_ADDR pc)
{
  const vorn_byte *found = nullptr;
  *locexpr_length = 0;
  walk_location_list
    (baton, _("dwarf2_find_location_expression: Corrupted DWARF expression."),
     [&] (CORE_ADDR low, CORE_ADDR high, const vorn_byte *expr, size_t len)
     {
       bool match = pc >= low && pc < high;
       if (low == high && pc == low)
	 {
	   /* An empty range applies at a function's entry and nowhere
	      else.  */
	   const struct block *pc_block = block_for_pc (pc);
	   struct symbol *pc_func = nullptr;

	   if (pc_block)
	     pc_func = block_linkage_function (pc_block);

	   if (pc_func && pc == pc_func->value_block ()->entry_pc ())
	     match = true;
	 }
       if (match)
	 {
	   found = expr;
	   *locexpr_length = len;
	 }
       return match;
     },
     [] (CORE_ADDR) {});
  return found;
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

/* Evaluate the location-expression property BATON of PROPERTY_TYPE into
   *VALUE, with the addresses PUSH_VALUES on the stack first.  */

static bool
dwarf2_locexpr_baton_eval (const struct dwarf2_locexpr_baton *baton,
			   frame_info_ptr frame,
			   const struct property_addr_info *addr_stack,
			   CORE_ADDR *valp,
			   vorn::array_view<CORE_ADDR> push_values,
			   struct type *property_type)
{
  if (baton == nullptr || baton->size == 0)
    return false;

  dwarf2_per_objfile *per_objfile = baton->per_objfile;
  dwarf2_per_cu_data *per_cu = baton->per_cu;
  int addr_size = per_cu->addr_size ();
  scoped_value_mark free_values;
  std::vector<struct value *> init_values;
  if (!push_values.empty ())
    {
      vorn_assert (addr_stack != nullptr);
      struct type *type = address_type (per_objfile->objfile->arch (),
					addr_size);
      for (CORE_ADDR addr : push_values)
	init_values.push_back (value_at_lazy (type, addr));
    }

  struct value *result;
  try
    {
      result = dwarf2_evaluate (baton->data, baton->size, true, per_objfile,
				per_cu, frame, addr_size, &init_values,
				addr_stack);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error == NOT_AVAILABLE_ERROR)
	return false;
      if (ex.error == NO_ENTRY_VALUE_ERROR)
	{
	  if (entry_values_debug)
	    exception_print (vorn_stdout, ex);
	  return false;
	}
      throw;
    }

  bool is_reference = baton->is_reference;
  if (VALUE_LVAL (result) == lval_memory)
    *valp = value_address (result);
  else
    {
      if (VALUE_LVAL (result) == not_lval)
	is_reference = false;
      *valp = value_as_address (result);
    }

  if (is_reference)
    *valp = value_as_address (value_at (property_type, *valp));
  else
    {
      /* The value is an address of the unit's size; a signed property
	 narrower than a host address holds it sign-extended.  */
      struct type *type = check_typedef (property_type);
      int bits = 8 * addr_size;
      if (bits < 64)
	{
	  *valp &= ~(~(CORE_ADDR) 0 << bits);
	  CORE_ADDR neg_mask = ~(CORE_ADDR) 0 << (bits - 1);
	  if (type->length () < sizeof (CORE_ADDR) && !type->is_unsigned ()
	      && (*valp & neg_mask) != 0)
	    *valp |= neg_mask;
	}
    }
  return true;
}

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

  if (frame == nullptr && has_stack_frames ())
    frame = get_selected_frame (_("No frame selected."));

  switch (prop->kind ())
    {
    case PROP_ADDR_OFFSET:
      {
	auto *baton = (const struct dwarf2_property_baton *) prop->baton ();
	const struct property_addr_info *pinfo = addr_stack;
	for (; pinfo != nullptr; pinfo = pinfo->next)
	  if (pinfo->type->main_type == baton->property_type->main_type)
	    break;
	if (pinfo == nullptr)
	  error (_("cannot find reference address for offset property"));

	struct value *val;
	if (pinfo->valaddr.data () != nullptr)
	  val = value_from_contents
	    (baton->offset_info.type,
	     pinfo->valaddr.data () + baton->offset_info.offset);
	else
	  val = value_at (baton->offset_info.type,
			  pinfo->addr + baton->offset_info.offset);
	*value = value_as_address (val);
	return true;
      }

    case PROP_LOCEXPR:
      {
	auto *baton = (const struct dwarf2_property_baton *) prop->baton ();
	/* An empty expression is never evaluated.  */
	if (baton->locexpr.size == 0)
	  return false;
	vorn_assert (baton->property_type != nullptr);
	return dwarf2_locexpr_baton_eval (&baton->locexpr, frame, addr_stack,
					  value, push_values,
					  baton->property_type);
      }

    case PROP_LOCLIST:
      {
	auto *baton = (const struct dwarf2_property_baton *) prop->baton ();
	CORE_ADDR pc;
	if (frame == nullptr
	    || !get_frame_address_in_block_if_available (frame, &pc))
	  return false;
	size_t size;
	const vorn_byte *data
	  = dwarf2_find_location_expression (&baton->loclist, &size, pc);
	if (data == nullptr)
	  return false;
	struct value *val
	  = dwarf2_evaluate_loc_desc (baton->property_type, frame, data, size,
				      baton->loclist.per_cu,
				      baton->loclist.per_objfile);
	if (value_optimized_out (val))
	  return false;
	*value = value_as_address (val);
	return true;
      }

    default:
      return false;
    }
}

/* Describing locations.  */

bool dwarf_always_disassemble;

const char *
locexpr_regname (struct vornarch *arch, int dwarf_reg)
{
  int regnum = vornarch_dwarf2_reg_to_regnum (arch, dwarf_reg);
  if (regnum == -1)
    {
      complaint (_("bad DWARF register number %d"), dwarf_reg);
      return "bad_register_number";
    }
  return vornarch_register_name (arch, regnum);
}

/* Whether the operation at DATA is a piece or the end of the
   expression.  */

static bool
piece_end_p (const vorn_byte *data, const vorn_byte *end)
{
  return data == end || data[0] == DW_OP_piece || data[0] == DW_OP_bit_piece;
}

/* The phrase of the frame-base shape DW_OP_fbreg FRAME_OFFSET at ADDR, or
   null when the frame base is not a register.  */

static const vorn_byte *
locexpr_describe_fbreg (struct symbol *symbol, CORE_ADDR addr,
			struct ui_file *stream, struct vornarch *arch,
			const vorn_byte *data, const vorn_byte *end)
{
  int64_t frame_offset;
  const vorn_byte *after = safe_read_sleb128 (data + 1, end, &frame_offset);
  if (!piece_end_p (after, end))
    return nullptr;

  const struct block *b = block_for_pc (addr);
  if (b == nullptr)
    error (_("No block found for address for symbol \"%s\"."),
	   symbol->print_name ());
  struct symbol *framefunc = block_linkage_function (b);
  if (framefunc == nullptr)
    error (_("No function found for block for symbol \"%s\"."),
	   symbol->print_name ());

  const vorn_byte *base_data;
  size_t base_size;
  func_get_frame_base_dwarf_block (framefunc, addr, &base_data, &base_size);
  const vorn_byte *base_end = base_data + base_size;

  int base_reg;
  int64_t base_offset = 0;
  if (base_data[0] >= DW_OP_breg0 && base_data[0] <= DW_OP_breg31)
    {
      const vorn_byte *p = safe_read_sleb128 (base_data + 1, base_end,
					      &base_offset);
      if (p != base_end)
	return nullptr;
      base_reg = base_data[0] - DW_OP_breg0;
    }
  else if (base_data[0] >= DW_OP_reg0 && base_data[0] <= DW_OP_reg31
	   && piece_end_p (base_data + 1, base_end))
    base_reg = base_data[0] - DW_OP_reg0;
  else
    return nullptr;

  vorn_printf (stream, _("a variable at frame base reg $%s offset %s+%s"),
	       locexpr_regname (arch, base_reg), plongest (base_offset),
	       plongest (frame_offset));
  return after;
}

/* The phrase of one piece's shape at DATA, or null when none fits.  */

static const vorn_byte *
locexpr_describe_piece (struct symbol *symbol, CORE_ADDR addr,
			struct ui_file *stream, struct vornarch *arch,
			const vorn_byte *data, const vorn_byte *end,
			unsigned int addr_size, dwarf2_per_cu_data *per_cu,
			dwarf2_per_objfile *per_objfile)
{
  vorn_byte op = data[0];
  uint64_t reg;
  int64_t offset;

  if (op >= DW_OP_reg0 && op <= DW_OP_reg31 && piece_end_p (data + 1, end))
    {
      vorn_printf (stream, _("a variable in $%s"),
		   locexpr_regname (arch, op - DW_OP_reg0));
      return data + 1;
    }
  if (op == DW_OP_regx)
    {
      const vorn_byte *p = safe_read_uleb128 (data + 1, end, &reg);
      if (!piece_end_p (p, end))
	return nullptr;
      vorn_printf (stream, _("a variable in $%s"),
		   locexpr_regname (arch, reg));
      return p;
    }
  if (op >= DW_OP_breg0 && op <= DW_OP_breg31)
    {
      const vorn_byte *p = safe_read_sleb128 (data + 1, end, &offset);
      if (!piece_end_p (p, end))
	return nullptr;
      vorn_printf (stream, _("a variable at offset %s from base reg $%s"),
		   plongest (offset), locexpr_regname (arch, op - DW_OP_breg0));
      return p;
    }
  if (op == DW_OP_fbreg)
    return locexpr_describe_fbreg (symbol, addr, stream, arch, data, end);

  /* A thread-local variable: its offset, then the TLS operation.  */
  bool tls_offset = false;
  ULONGEST tls = 0;
  const vorn_byte *p = data + 1;
  if ((op == DW_OP_addr
       || (addr_size == 4 && op == DW_OP_const4u)
       || (addr_size == 8 && op == DW_OP_const8u))
      && (size_t) (end - p) > addr_size)
    {
      tls = extract_unsigned_integer (p, addr_size,
				      vornarch_byte_order (arch));
      p += addr_size;
      tls_offset = true;
    }
  else if (op == DW_OP_GNU_const_index)
    {
      uint64_t index;
      p = safe_read_uleb128 (p, end, &index);
      if (p < end)
	{
	  tls = dwarf2_read_addr_index (per_cu, per_objfile, index);
	  tls_offset = true;
	}
    }
  if (tls_offset
      && (p[0] == DW_OP_GNU_push_tls_address || p[0] == DW_OP_form_tls_address)
      && piece_end_p (p + 1, end))
    {
      vorn_printf (stream,
		   _("a thread-local variable at offset 0x%s "
		     "in the thread-local storage for `%s'"),
		   phex_nz (tls, addr_size),
		   objfile_name (per_objfile->objfile));
      return p + 1;
    }

  if (op >= DW_OP_lit0 && op <= DW_OP_lit31 && end - data >= 2
      && data[1] == DW_OP_stack_value && piece_end_p (data + 2, end))
    {
      vorn_printf (stream, _("the constant %d"), op - DW_OP_lit0);
      return data + 2;
    }
  return nullptr;
}

/* The operations every phrase can stand for.  */

static bool
describable_p (const vorn_byte *data, const vorn_byte *end,
	       unsigned int addr_size)
{
  while (data < end)
    {
      vorn_byte op = *data++;
      uint64_t ignored;
      int64_t signed_ignored;
      if ((op >= DW_OP_lit0 && op <= DW_OP_lit31)
	  || (op >= DW_OP_reg0 && op <= DW_OP_reg31)
	  || op == DW_OP_form_tls_address || op == DW_OP_stack_value
	  || op == DW_OP_GNU_push_tls_address)
	continue;
      switch (op)
	{
	case DW_OP_addr:
	  data += addr_size;
	  break;
	case DW_OP_const1u: case DW_OP_const1s:
	  data += 1;
	  break;
	case DW_OP_const2u: case DW_OP_const2s:
	  data += 2;
	  break;
	case DW_OP_const4u: case DW_OP_const4s:
	  data += 4;
	  break;
	case DW_OP_const8u: case DW_OP_const8s:
	  data += 8;
	  break;
	case DW_OP_constu: case DW_OP_regx: case DW_OP_piece:
	case DW_OP_GNU_const_index:
	  data = safe_read_uleb128 (data, end, &ignored);
	  break;
	case DW_OP_consts: case DW_OP_fbreg:
	  data = safe_read_sleb128 (data, end, &signed_ignored);
	  break;
	case DW_OP_bregx:
	  data = safe_read_uleb128 (data, end, &ignored);
	  data = safe_read_sleb128 (data, end, &signed_ignored);
	  break;
	case DW_OP_bit_piece:
	  data = safe_read_uleb128 (data, end, &ignored);
	  data = safe_read_uleb128 (data, end, &ignored);
	  break;
	default:
	  if (op >= DW_OP_breg0 && op <= DW_OP_breg31)
	    {
	      data = safe_read_sleb128 (data, end, &signed_ignored);
	      break;
	    }
	  return false;
	}
    }
  return true;
}

void
locexpr_describe_location_1 (struct symbol *symbol, CORE_ADDR addr,
			     struct ui_file *stream, const vorn_byte *data,
			     size_t len, unsigned int addr_size,
			     int offset_size, dwarf2_per_cu_data *per_cu,
			     dwarf2_per_objfile *per_objfile)
{
  const vorn_byte *end = data + len;
  struct vornarch *arch = per_objfile->objfile->arch ();

  if (!describable_p (data, end, addr_size))
    {
      vorn_printf (stream, _("a complex DWARF expression:\n"));
      disassemble_dwarf_expression (stream, arch, addr_size, offset_size,
				    data, data, end, 0, true, per_cu,
				    per_objfile);
      return;
    }

  const vorn_byte *const start = data;
  bool first_piece = true;
  while (data < end)
    {
      const vorn_byte *here = data;
      bool disassemble = true;

      if (first_piece)
	first_piece = false;
      else
	vorn_printf (stream, _(", and "));

      if (!dwarf_always_disassemble)
	{
	  const vorn_byte *after
	    = locexpr_describe_piece (symbol, addr, stream, arch, data, end,
				      addr_size, per_cu, per_objfile);
	  if (after != nullptr)
	    {
	      data = after;
	      disassemble = false;
	    }
	}
      bool listed = false;
      if (disassemble && !piece_end_p (data, end))
	{
	  listed = true;
	  vorn_printf (stream, _("a complex DWARF expression:\n"));
	  data = disassemble_dwarf_expression (stream, arch, addr_size,
					       offset_size, start, data, end,
					       0, dwarf_always_disassemble,
					       per_cu, per_objfile);
	}

      if (data < end)
	{
	  bool empty = data == here;
	  if (listed)
	    vorn_printf (stream, "   ");
	  if (data[0] == DW_OP_piece)
	    {
	      uint64_t bytes;
	      data = safe_read_uleb128 (data + 1, end, &bytes);
	      if (empty)
		vorn_printf (stream, _("an empty %s-byte piece"),
			     pulongest (bytes));
	      else
		vorn_printf (stream, _(" [%s-byte piece]"), pulongest (bytes));
	    }
	  else if (data[0] == DW_OP_bit_piece)
	    {
	      uint64_t bits, offset;
	      data = safe_read_uleb128 (data + 1, end, &bits);
	      data = safe_read_uleb128 (data, end, &offset);
	      if (empty)
		vorn_printf (stream, _("an empty %s-bit piece"),
			     pulongest (bits));
	      else
		vorn_printf (stream, _(" [%s-bit piece, offset %s bits]"),
			     pulongest (bits), pulongest (offset));
	    }
	  else
	    error (_("Corrupted DWARF2 expression for \"%s\"."),
		   symbol->print_name ());
	}
    }

  if (data > end)
    error (_("Corrupted DWARF2 expression for \"%s\"."),
	   symbol->print_name ());
}

/* Print the type of the base-type DIE at DIE_OFFSET of PER_CU.  */

static void
print_die_type (struct ui_file *stream, uint64_t die_offset,
		dwarf2_per_cu_data *per_cu, dwarf2_per_objfile *per_objfile)
{
  struct type *type = dwarf2_get_die_type ((cu_offset) die_offset, per_cu,
					   per_objfile);
  vorn_printf (stream, "<");
  if (type != nullptr)
    type_print (type, "", stream, -1);
  vorn_printf (stream, " [0x%s]>", phex_nz (die_offset, 0));
}

const vorn_byte *
disassemble_dwarf_expression (struct ui_file *stream, struct vornarch *arch,
			      unsigned int addr_size, int offset_size,
			      const vorn_byte *start, const vorn_byte *data,
			      const vorn_byte *end, int indent, bool all,
			      dwarf2_per_cu_data *per_cu,
			      dwarf2_per_objfile *per_objfile)
{
  enum bfd_endian byte_order = vornarch_byte_order (arch);

  auto fixed = [&] (unsigned int size) -> ULONGEST
  {
    if ((size_t) (end - data) < size)
      error (_("DWARF expression error: ran off end of buffer reading "
	       "operand"));
    ULONGEST v = extract_unsigned_integer (data, size, byte_order);
    data += size;
    return v;
  };
  auto fixed_signed = [&] (unsigned int size) -> LONGEST
  {
    if ((size_t) (end - data) < size)
      error (_("DWARF expression error: ran off end of buffer reading "
	       "operand"));
    LONGEST v = extract_signed_integer (data, size, byte_order);
    data += size;
    return v;
  };
  auto uleb = [&] () -> uint64_t
  {
    uint64_t v;
    data = safe_read_uleb128 (data, end, &v);
    return v;
  };
  auto sleb = [&] () -> int64_t
  {
    int64_t v;
    data = safe_read_sleb128 (data, end, &v);
    return v;
  };

  while (data < end
	 && (all || (data[0] != DW_OP_piece && data[0] != DW_OP_bit_piece)))
    {
      vorn_byte op = *data++;
      const char *name = get_DW_OP_name (op);
      if (name == nullptr)
	error (_("Unrecognized DWARF opcode 0x%02x at %ld"), op,
	       (long) (data - 1 - start));
      vorn_printf (stream, "  %*ld: %s", indent + 4,
		   (long) (data - 1 - start), name);

      if (op >= DW_OP_reg0 && op <= DW_OP_reg31)
	vorn_printf (stream, " [$%s]", locexpr_regname (arch, op - DW_OP_reg0));
      else if (op >= DW_OP_breg0 && op <= DW_OP_breg31)
	{
	  int64_t offset = sleb ();
	  vorn_printf (stream, " %s [$%s]", plongest (offset),
		       locexpr_regname (arch, op - DW_OP_breg0));
	}
      else
	switch (op)
	  {
	  case DW_OP_addr:
	    vorn_printf (stream, " 0x%s", phex_nz (fixed (addr_size),
						   addr_size));
	    break;
	  case DW_OP_const1u:
	    vorn_printf (stream, " %s", pulongest (fixed (1)));
	    break;
	  case DW_OP_const2u:
	    vorn_printf (stream, " %s", pulongest (fixed (2)));
	    break;
	  case DW_OP_const4u:
	    vorn_printf (stream, " %s", pulongest (fixed (4)));
	    break;
	  case DW_OP_const8u:
	    vorn_printf (stream, " %s", pulongest (fixed (8)));
	    break;
	  case DW_OP_const1s:
	    vorn_printf (stream, " %s", plongest (fixed_signed (1)));
	    break;
	  case DW_OP_const2s:
	    vorn_printf (stream, " %s", plongest (fixed_signed (2)));
	    break;
	  case DW_OP_const4s:
	    vorn_printf (stream, " %s", plongest (fixed_signed (4)));
	    break;
	  case DW_OP_const8s:
	    vorn_printf (stream, " %s", plongest (fixed_signed (8)));
	    break;
	  case DW_OP_constu:
	  case DW_OP_plus_uconst:
	  case DW_OP_LLVM_offset_constu:
	    vorn_printf (stream, " %s", pulongest (uleb ()));
	    break;
	  case DW_OP_consts:
	  case DW_OP_fbreg:
	    vorn_printf (stream, " %s", plongest (sleb ()));
	    break;
	  case DW_OP_pick:
	  case DW_OP_deref_size:
	  case DW_OP_xderef_size:
	    vorn_printf (stream, " %d", (int) fixed (1));
	    break;
	  case DW_OP_bra:
	    {
	      LONGEST offset = fixed_signed (2);
	      vorn_printf (stream, " %ld", (long) (data + offset - start));
	    }
	    break;
	  case DW_OP_skip:
	    {
	      LONGEST offset = fixed_signed (2);
	      vorn_printf (stream, " to %ld", (long) (data + offset - start));
	    }
	    break;
	  case DW_OP_regx:
	    {
	      uint64_t reg = uleb ();
	      vorn_printf (stream, " %s [$%s]", pulongest (reg),
			   locexpr_regname (arch, reg));
	    }
	    break;
	  case DW_OP_bregx:
	  case DW_OP_LLVM_aspace_bregx:
	    {
	      uint64_t reg = uleb ();
	      int64_t offset = sleb ();
	      vorn_printf (stream, " register %s [$%s] offset %s",
			   pulongest (reg), locexpr_regname (arch, reg),
			   plongest (offset));
	    }
	    break;
	  case DW_OP_LLVM_call_frame_entry_reg:
	    {
	      uint64_t reg = uleb ();
	      vorn_printf (stream, " register %s [$%s]", pulongest (reg),
			   locexpr_regname (arch, reg));
	    }
	    break;
	  case DW_OP_piece:
	    vorn_printf (stream, " %s (bytes)", pulongest (uleb ()));
	    break;
	  case DW_OP_bit_piece:
	    {
	      uint64_t size = uleb ();
	      uint64_t offset = uleb ();
	      vorn_printf (stream, " size %s offset %s (bits)",
			   pulongest (size), pulongest (offset));
	    }
	    break;
	  case DW_OP_LLVM_extend:
	  case DW_OP_LLVM_select_bit_piece:
	    {
	      uint64_t size = uleb ();
	      uint64_t count = uleb ();
	      vorn_printf (stream, " piece size %s (bits) pieces count %s",
			   pulongest (size), pulongest (count));
	    }
	    break;
	  case DW_OP_call2:
	    vorn_printf (stream, " offset %s", phex_nz (fixed (2), 2));
	    break;
	  case DW_OP_call4:
	  case DW_OP_GNU_parameter_ref:
	    vorn_printf (stream, " offset %s", phex_nz (fixed (4), 4));
	    break;
	  case DW_OP_call_ref:
	  case DW_OP_GNU_variable_value:
	    vorn_printf (stream, " offset %s",
			 phex_nz (fixed (offset_size), offset_size));
	    break;
	  case DW_OP_implicit_value:
	    {
	      uint64_t len = uleb ();
	      if ((uint64_t) (end - data) < len)
		error (_("DWARF expression error: ran off end of buffer "
			 "reading operand"));
	      data += len;
	      vorn_printf (stream, " %s", pulongest (len));
	    }
	    break;
	  case DW_OP_implicit_pointer:
	  case DW_OP_GNU_implicit_pointer:
	    {
	      ULONGEST die = fixed (offset_size);
	      int64_t offset = sleb ();
	      vorn_printf (stream, " DIE %s offset %s",
			   phex_nz (die, offset_size), plongest (offset));
	    }
	    break;
	  case DW_OP_addrx:
	  case DW_OP_GNU_addr_index:
	    vorn_printf (stream, " 0x%s",
			 phex_nz (dwarf2_read_addr_index (per_cu, per_objfile,
							  uleb ()),
				  addr_size));
	    break;
	  case DW_OP_constx:
	  case DW_OP_GNU_const_index:
	    vorn_printf (stream, " %s",
			 pulongest (dwarf2_read_addr_index (per_cu,
							    per_objfile,
							    uleb ())));
	    break;
	  case DW_OP_entry_value:
	  case DW_OP_GNU_entry_value:
	    {
	      uint64_t len = uleb ();
	      if ((uint64_t) (end - data) < len)
		error (_("DWARF expression error: ran off end of buffer "
			 "reading operand"));
	      vorn_printf (stream, "\n");
	      disassemble_dwarf_expression (stream, arch, addr_size,
					    offset_size, start, data,
					    data + len, indent + 2, all,
					    per_cu, per_objfile);
	      data += len;
	    }
	    continue;
	  case DW_OP_const_type:
	  case DW_OP_GNU_const_type:
	    {
	      uint64_t die = uleb ();
	      print_die_type (stream, die, per_cu, per_objfile);
	      int n = fixed (1);
	      vorn_printf (stream, " %d byte block:", n);
	      for (int i = 0; i < n; i++)
		vorn_printf (stream, " %02x", (unsigned) fixed (1));
	    }
	    break;
	  case DW_OP_regval_type:
	  case DW_OP_GNU_regval_type:
	    {
	      uint64_t reg = uleb ();
	      uint64_t die = uleb ();
	      print_die_type (stream, die, per_cu, per_objfile);
	      vorn_printf (stream, " [$%s]", locexpr_regname (arch, reg));
	    }
	    break;
	  case DW_OP_deref_type:
	  case DW_OP_xderef_type:
	  case DW_OP_GNU_deref_type:
	    {
	      int size = fixed (1);
	      uint64_t die = uleb ();
	      print_die_type (stream, die, per_cu, per_objfile);
	      vorn_printf (stream, " %d", size);
	    }
	    break;
	  case DW_OP_convert:
	  case DW_OP_GNU_convert:
	  case DW_OP_reinterpret:
	  case DW_OP_GNU_reinterpret:
	    {
	      uint64_t die = uleb ();
	      if (die == 0)
		vorn_printf (stream, "<0>");
	      else
		print_die_type (stream, die, per_cu, per_objfile);
	    }
	    break;
	  default:
	    break;
	  }
      vorn_printf (stream, "\n");
    }
  return data;
}

/* Symbol operations.  */

static struct value *
locexpr_read_variable (struct symbol *symbol, frame_info_ptr *frame)
{
  auto *dlbaton = (struct dwarf2_locexpr_baton *) symbol->aux_value;
  return dwarf2_evaluate_loc_desc (symbol->type (),
				   frame != nullptr ? *frame : nullptr,
				   dlbaton->data, dlbaton->size,
				   dlbaton->per_cu, dlbaton->per_objfile);
}

/* Values at entry come from the callers' call sites, which are not read
   yet: they are not known.  */

static struct value *
read_variable_at_entry_unknown (struct symbol *symbol, frame_info_ptr *frame)
{
  return allocate_optimized_out_value (symbol->type ());
}

static struct value *
loclist_read_variable (struct symbol *symbol, frame_info_ptr *framep)
{
  auto *dlbaton = (struct dwarf2_loclist_baton *) symbol->aux_value;
  frame_info_ptr frame = framep != nullptr ? *framep : nullptr;
  ensure_have_frame (frame, "loclist");

  size_t size;
  CORE_ADDR pc = get_frame_address_in_block (frame);
  const vorn_byte *data = dwarf2_find_location_expression (dlbaton, &size,
							   pc);
  return dwarf2_evaluate_loc_desc (symbol->type (), frame, data, size,
				   dlbaton->per_cu, dlbaton->per_objfile);
}

static void
locexpr_describe_location (struct symbol *symbol, CORE_ADDR addr,
			   struct ui_file *stream)
{
  auto *dlbaton = (struct dwarf2_locexpr_baton *) symbol->aux_value;
  if (dlbaton->size == 0)
    return;
  locexpr_describe_location_1 (symbol, addr, stream, dlbaton->data,
			       dlbaton->size, dlbaton->per_cu->addr_size (),
			       dlbaton->per_cu->offset_size (),
			       dlbaton->per_cu, dlbaton->per_objfile);
}

static CORE_ADDR
get_frame_base_of (struct symbol *framefunc, frame_info_ptr frame,
		   dwarf2_per_cu_data *per_cu,
		   dwarf2_per_objfile *per_objfile)
{
  const symbol_block_ops *ops = framefunc->impl ().ops_block;
  vorn_assert (ops != nullptr && ops->find_frame_base_location != nullptr);

  const vorn_byte *start;
  size_t length;
  ops->find_frame_base_location (framefunc, get_frame_pc (frame), &start,
				 &length);
  struct type *type = builtin_type (get_frame_arch (frame))->builtin_data_ptr;
  struct value *result = dwarf2_evaluate_loc_desc (type, frame, start,
						   length, per_cu,
						   per_objfile);
  return value_address (result);
}

static CORE_ADDR
locexpr_get_frame_base (struct symbol *framefunc, frame_info_ptr *frame)
{
  auto *dlbaton = (struct dwarf2_locexpr_baton *) framefunc->aux_value;
  return get_frame_base_of (framefunc, *frame, dlbaton->per_cu,
			    dlbaton->per_objfile);
}

static CORE_ADDR
loclist_get_frame_base (struct symbol *framefunc, frame_info_ptr *frame)
{
  auto *dlbaton = (struct dwarf2_loclist_baton *) framefunc->aux_value;
  return get_frame_base_of (framefunc, *frame, dlbaton->per_cu,
			    dlbaton->per_objfile);
}

static void
loclist_find_frame_base_location (struct symbol *framefunc, CORE_ADDR pc,
				  const vorn_byte **start, size_t *length)
{
  auto *dlbaton = (struct dwarf2_loclist_baton *) framefunc->aux_value;
  *start = dwarf2_find_location_expression (dlbaton, length, pc);
}

static void
loclist_describe_location (struct symbol *symbol, CORE_ADDR addr,
			   struct ui_file *stream)
{
  auto *dlbaton = (struct dwarf2_loclist_baton *) symbol->aux_value;
  struct vornarch *arch = dlbaton->per_objfile->objfile->arch ();
  std::string corrupt
    = string_printf (_("Corrupted DWARF expression for symbol \"%s\"."),
		     symbol->print_name ());

  vorn_printf (stream, _("multi-location:\n"));
  walk_location_list
    (dlbaton, corrupt.c_str (),
     [&] (CORE_ADDR low, CORE_ADDR high, const vorn_byte *expr, size_t len)
     {
       vorn_printf (stream, _("  Range %s-%s: "), paddress (arch, low),
		    paddress (arch, high));
       locexpr_describe_location_1 (symbol, low, stream, expr, len,
				    dlbaton->per_cu->addr_size (),
				    dlbaton->per_cu->offset_size (),
				    dlbaton->per_cu, dlbaton->per_objfile);
       vorn_printf (stream, "\n");
       return false;
     },
     [&] (CORE_ADDR base)
     {
       vorn_printf (stream, _("  Base address %s\n"), paddress (arch, base));
     });
}

/* Agent expressions are compiled by the tracepoint layer, which is not
   built yet.  */

static void
locexpr_tracepoint_var_ref (struct symbol *symbol, struct agent_expr *ax,
			    struct axs_value *value)
{
  error (_("Cannot collect \"%s\": DWARF locations cannot be compiled "
	   "to agent expressions yet."),
	 symbol->print_name ());
}

static void
locexpr_find_frame_base_location (struct symbol *framefunc, CORE_ADDR pc,
				  const vorn_byte **start, size_t *length)
{
  auto *symbaton = (struct dwarf2_locexpr_baton *) framefunc->aux_value;
  *length = symbaton->size;
  *start = symbaton->data;
}

const struct symbol_computed_ops dwarf2_locexpr_funcs = {
  locexpr_read_variable,
  read_variable_at_entry_unknown,
  locexpr_describe_location,
  false,
  locexpr_tracepoint_var_ref,
  nullptr,
};

const struct symbol_computed_ops dwarf2_loclist_funcs = {
  loclist_read_variable,
  read_variable_at_entry_unknown,
  loclist_describe_location,
  true,
  locexpr_tracepoint_var_ref,
  nullptr,
};

const struct symbol_block_ops dwarf2_block_frame_base_locexpr_funcs = {
  locexpr_find_frame_base_location,
  locexpr_get_frame_base,
};

const struct symbol_block_ops dwarf2_block_frame_base_loclist_funcs = {
  loclist_find_frame_base_location,
  loclist_get_frame_base,
};

static void
show_entry_values_debug (struct ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Entry values and tail call frames debugging is %s.\n"),
	       value);
}

void _initialize_dwarf2loc ();
void
_initialize_dwarf2loc ()
{
  add_setshow_zuinteger_cmd ("entry-values", class_maintenance,
			     &entry_values_debug,
			     _("Set entry values and tail call frames "
			       "debugging."),
			     _("Show entry values and tail call frames "
			       "debugging."),
			     _("When non-zero, the process of determining "
			       "parameter values from function entry point "
			       "and tail call frames will be printed."),
			     nullptr, show_entry_values_debug,
			     &setdebuglist, &showdebuglist);
}
