// DWARF locations as the rest of the debugger uses them: location lists,
// register numbers, frame bases, the evaluation of location descriptions,
// synthetic pointers and dynamic properties, entry values and chains of
// tail calls, describing locations, compiling them to agent bytecode, and
// the symbol operations of DWARF symbols.

#include "vorn/defs.h"

#include "vorn/dwarf2/loc.h"

#include <unordered_set>

#include <bfd.h>
#include "vorn/ax-vorn.h"
#include "vorn/ax.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/dcache.h"
#include "vorn/compile/compile-internal.h"
#include "vorn/complaints.h"
#include "vorn/dwarf2/call-site.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/expr.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/dwarf2/read.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/findvar.h"
#include "vorn/minsyms.h"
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
  // These values are internal, not codes found in a section: the DWARF 5 decoder maps DW_LLE codes
  // to them, and the DWARF 2-4 decoder infers them from the addresses. The two negative kinds fall
  // to the default case of walk_location_list, which raises its caller's error.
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
  // With signed addresses the 4-byte value 0x80001000 becomes 0xffffffff80001000. The size test
  // also keeps an 8-byte address from reaching a shift by 64, which C++ leaves undefined.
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
  // All ones in the unit's address size, 0xffffffff for 4 bytes. Shifting ~1 by one bit less than
  // the width, and not ~0 by the full width, avoids a shift by 64 for 8-byte addresses.
  CORE_ADDR base_mask = ~(~(CORE_ADDR) 1 << (addr_size * 8 - 1));

  // The check covers the two addresses; the expression length that follows them is checked by
  // walk_location_list.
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

  // What remains is a pair of offsets from the current base address, which the walker adds.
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
  // The kind byte is read directly below, so an exhausted list has to be caught here; the ULEB128
  // readers check only their own operands.
  if (loc_ptr == buf_end)
    return DEBUG_LOC_BUFFER_OVERFLOW;

  try
    {
      unsigned int bytes_read;
      ULONGEST u64;
      switch (*loc_ptr++)
	{
	// The new base travels in HIGH, as it does in a DWARF 2-4 base-address entry, so the walker
	// can treat both formats alike. LOW is not used for this kind.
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
	  // The second operand is a length, so the end is derived from the start: start 0x1000 and
	  // length 0x20 give an exclusive end of 0x1020.
	  u64 = read_unsigned_leb128 (nullptr, loc_ptr, buf_end, &bytes_read);
	  loc_ptr += bytes_read;
	  *high = *low + u64;
	  *new_ptr = loc_ptr;
	  return DEBUG_LOC_START_LENGTH;

	case DW_LLE_end_of_list:
	  *new_ptr = loc_ptr;
	  return DEBUG_LOC_END_OF_LIST;

	case DW_LLE_base_address:
	  // loc_address takes no end pointer and cannot detect an overrun, so entries with fixed-size
	  // operands check the room first. The ULEB128 operands instead rely on the exception caught
	  // below.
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

	// *NEW_PTR stays null here. The size of an unknown entry is not known, so the walk cannot go
	// on past it.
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
  // The addresses in the list are those of the file as linked; this offset moves them to where the
  // objfile is loaded.
  CORE_ADDR text_offset = objfile->text_section_offset ();
  const vorn_byte *loc_ptr = baton->data;
  const vorn_byte *buf_end = baton->data + baton->size;
  // Starts as the unit's own base and is replaced by each base-address entry, for the entries that
  // come after it.
  CORE_ADDR base_address = baton->base_address;
  int version = baton->per_cu->version ();

  while (1)
    {
      CORE_ADDR low = 0, high = 0;
      size_t length;
      enum debug_loc_kind kind;
      const vorn_byte *new_ptr = nullptr;

      // A list marked as coming from a DWO is not decoded at all: it takes the invalid kind and
      // ends in the CORRUPT error.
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

      // Null after a failed decoding. It is not read in that case, because those kinds end in the
      // error below.
      loc_ptr = new_ptr;
      switch (kind)
	{
	case DEBUG_LOC_END_OF_LIST:
	  return;
	case DEBUG_LOC_BASE_ADDRESS:
	  // The base is kept, and passed on, without text_offset. That offset is added to the bounds
	  // of each range further down, so adding it here too would relocate offset pairs twice.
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

      // With base 0x400000, pair 0x10-0x30 and text offset 0x1000 the range is 0x401010-0x401030.
      // The other two kinds hold full addresses already and take only the text offset.
      if (kind == DEBUG_LOC_OFFSET_PAIR)
	{
	  low += base_address;
	  high += base_address;
	}
      low += text_offset;
      high += text_offset;

      // Up to DWARF 4 the expression's length is a 2-byte number in the target's byte order; from
      // DWARF 5 on it is a ULEB128.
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

      // Compared with the bytes left and not by adding LENGTH to the pointer, since a corrupt
      // length could take the pointer out of range.
      if (length > (size_t) (buf_end - loc_ptr))
	error ("%s", corrupt);

      if (fn (low, high, loc_ptr, length))
	return;
      loc_ptr += length;
    }
}

// There are two empty outcomes: null with length 0 when no range covers PC, and a non-null pointer
// with length 0 when the matching range has an empty expression. The walk stops at the first
// match, so where ranges overlap the earlier entry wins. An entry corrupted after the match goes
// unnoticed.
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
       // The high bound is exclusive, so an empty range can match only through the test below.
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

// Non-zero prints the entry-value errors that are otherwise swallowed and logs the tail-call
// search. It also turns off the shortcuts in call_site_find_chain, so that the errors they avoid
// are raised and shown.
unsigned int entry_values_debug = 0;

/* Register numbers.  */

void
throw_bad_regnum_error (ULONGEST dwarf_reg)
{
  // A value that fits an int when seen as signed is printed that way, so a register of -1 widened
  // to ULONGEST shows as -1 and not as a twenty-digit number.
  if ((LONGEST) dwarf_reg >= INT_MIN && (LONGEST) dwarf_reg <= INT_MAX)
    error (_("Unable to access DWARF register number %d"), (int) dwarf_reg);
  error (_("Unable to access DWARF register number %s"),
	 pulongest (dwarf_reg));
}

// An unknown register gives -1 after a mere complaint, so callers have to test the result.
// dwarf_reg_to_regnum_or_error is the variant that throws instead.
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
  // Tested before the cast, because truncation could turn a bad number into a valid register:
  // 0x100000001 would become 1.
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
  // LENGTH serves as the found flag: a function without block operations and one whose frame base
  // has no expression at PC both end in the error. A caller that gets control back can read at
  // least one byte at *START.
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

// TYPE is the type of the whole object that the expression locates, and SUBOBJ_TYPE at
// SUBOBJ_BYTE_OFFSET the part that is wanted; the result has the type of the part. Without a
// subobject the whole object is the part.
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

  // An empty description means that the object has no location. The null that
  // dwarf2_find_location_expression gives for an uncovered PC comes with size 0, so it ends here
  // too and DATA is not touched.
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
      // Unavailable data becomes a value whose bytes are marked so, and a missing entry value
      // becomes an optimized-out one; other errors go on to the caller. The replacements are
      // allocated after free_to_mark, since one allocated before would be freed with the
      // temporaries.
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
  // RETVAL survives the sweep through the holder's reference. The copy is made afterwards, so it
  // is a new temporary for the caller, and the holder drops the original on return.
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

// The object pointed to has no address, so it is rebuilt from the DIE that describes it: by
// evaluating that DIE's location if it has one, else from its constant bytes. With neither, the
// result is optimized out. BYTE_OFFSET is the pointer's position within the object.
struct value *
indirect_synthetic_pointer (sect_offset die, LONGEST byte_offset,
			    dwarf2_per_cu_data *per_cu,
			    dwarf2_per_objfile *per_objfile,
			    frame_info_ptr frame, struct type *type,
			    bool resolve_abstract_p)
{
  // Handed over as a function, so the address in FRAME has to be worked out only if the fetch asks
  // for it.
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

  // TYPE is the type of the pointer, so the value to produce is of its target type, while the
  // location below is evaluated with the type of the whole DIE.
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
  // The part has to lie wholly inside the constant: a 4-byte target at offset 6 of an 8-byte
  // constant would end at 10 and is refused.
  if (byte_offset < 0 || byte_offset + (LONGEST) target->length () > len)
    invalid_synthetic_pointer ();
  return value_from_contents (target, bytes + byte_offset);
}

// Null means that no symbol of that name was found; dwarf2_evaluate_property then reports the
// property as having no value.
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
  // False is the answer for a property that has no value at present, as opposed to an error.
  if (baton == nullptr || baton->size == 0)
    return false;

  dwarf2_per_objfile *per_objfile = baton->per_objfile;
  dwarf2_per_cu_data *per_cu = baton->per_cu;
  int addr_size = per_cu->addr_size ();
  scoped_value_mark free_values;
  std::vector<struct value *> init_values;
  // The pushed addresses go in as values of the unit's address type, in the order given.
  // ADDR_STACK has to accompany them.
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
      // Missing data or a missing entry value only means that the property cannot be known now, so
      // both give false. Other errors point to a real problem and are passed on.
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

  // A result in memory yields its address. A plain computed value is already the property itself,
  // so IS_REFERENCE is dropped for it and it is not dereferenced below. Results of other kinds,
  // such as a register, are read as an address and still follow IS_REFERENCE.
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
      // With 4-byte addresses a signed 4-byte bound of -2 is first cut to 0xfffffffe, then gets
      // bits 31 to 63 set and reads as -2 again; for an unsigned type it stays 4294967294. At 64
      // bits there is nothing to adjust, and the shift by 64 would be undefined.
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

// Constants and variable names are answered before a frame is looked for, since they do not use
// one. A false return means that the property has no value and that *VALUE is not to be used.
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

  // A caller that gives no frame gets the selected one, if there are frames. Otherwise FRAME stays
  // null: a location expression is still tried, while a location list gives false for want of a
  // PC.
  if (frame == nullptr && has_stack_frames ())
    frame = get_selected_frame (_("No frame selected."));

  switch (prop->kind ())
    {
    case PROP_ADDR_OFFSET:
      {
	auto *baton = (const struct dwarf2_property_baton *) prop->baton ();
	const struct property_addr_info *pinfo = addr_stack;
	// Main types are compared so that a qualified variant of the type, const for example, still
	// matches. The search starts at the head of ADDR_STACK and takes the first match.
	for (; pinfo != nullptr; pinfo = pinfo->next)
	  if (pinfo->type->main_type == baton->property_type->main_type)
	    break;
	if (pinfo == nullptr)
	  error (_("cannot find reference address for offset property"));

	struct value *val;
	// Contents already at hand are used in preference to the object's address, so the object need
	// not be in target memory.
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
	// Two cases give no value: no range covers PC, where DATA is null, and a range whose
	// expression is empty, which comes back from the evaluation as optimized out.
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

// An unknown number gives a fixed text after a complaint, so describing a location can go on with
// the rest of the expression.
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
  // END is compared first so that data[0] is not read beyond the expression. The describing
  // functions use this test to make sure that nothing follows the shape they matched: DW_OP_breg0
  // followed by DW_OP_deref is not a variable at a register offset.
  return data == end || data[0] == DW_OP_piece || data[0] == DW_OP_bit_piece;
}

/* The phrase of the frame-base shape DW_OP_fbreg FRAME_OFFSET at ADDR, or
   null when the frame base is not a register.  */

static const vorn_byte *
locexpr_describe_fbreg (struct symbol *symbol, CORE_ADDR addr,
			struct ui_file *stream, struct vornarch *arch,
			const vorn_byte *data, const vorn_byte *end)
{
  // Returns the position after the operation, for the caller to go on from. Null is returned
  // before anything has been printed, which lets the caller print a disassembly instead.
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
  // Throws when the function has no frame base at ADDR, so base_data[0] can be read below.
  func_get_frame_base_dwarf_block (framefunc, addr, &base_data, &base_size);
  const vorn_byte *base_end = base_data + base_size;

  int base_reg;
  int64_t base_offset = 0;
  // Two shapes of frame base are recognised: register plus offset, and a bare register with offset
  // 0. A frame base of DW_OP_breg6 16 with a variable at DW_OP_fbreg -20 prints as offset 16+-20,
  // the two parts left unadded.
  if (base_data[0] >= DW_OP_breg0 && base_data[0] <= DW_OP_breg31)
    {
      const vorn_byte *p = safe_read_sleb128 (base_data + 1, base_end,
					      &base_offset);
      // The operation has to be the whole frame base; a further operation would change the
      // address, and the phrase would be wrong.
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
  // Each shape is matched completely, with its operands and the end of the piece, before its
  // phrase is printed. A null return thus leaves STREAM untouched, and the caller can fall back on
  // the disassembler.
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
  // Only a constant as wide as an address counts as a thread-local offset. The comparison is
  // strict so that at least one byte is left after the constant, as p[0] is read below.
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
  else if (op == DW_OP_constx || op == DW_OP_GNU_const_index)
    {
      uint64_t index;
      // The operand is an index into the address table and not the offset itself. Here too P has
      // to stay below END for the read of p[0] that follows.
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

  // DW_OP_lit5 followed by DW_OP_stack_value prints as the constant 5. The length test comes first
  // because data[1] is read after it.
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
  // One operation outside the accepted set is enough for the caller to list the whole expression
  // instead of phrasing it piece by piece. Operands are stepped over, not interpreted, because
  // what matters is finding the next opcode.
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
	case DW_OP_constx: case DW_OP_GNU_const_index:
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

// Prints one phrase per piece. DW_OP_reg3, DW_OP_piece 4, DW_OP_piece 4 gives "a variable in $R
// [4-byte piece], and an empty 4-byte piece", R being the name of register 3. A piece that matches
// no phrase is disassembled up to its piece operation.
void
locexpr_describe_location_1 (struct symbol *symbol, CORE_ADDR addr,
			     struct ui_file *stream, const vorn_byte *data,
			     size_t len, unsigned int addr_size,
			     int offset_size, dwarf2_per_cu_data *per_cu,
			     dwarf2_per_objfile *per_objfile)
{
  const vorn_byte *end = data + len;
  struct vornarch *arch = per_objfile->objfile->arch ();

  // Decided for the whole expression before anything is printed, so the output does not start in
  // phrases and then meet an operation that has none.
  if (!describable_p (data, end, addr_size))
    {
      vorn_printf (stream, _("a complex DWARF expression:\n"));
      disassemble_dwarf_expression (stream, arch, addr_size, offset_size,
				    data, data, end, 0, true, per_cu,
				    per_objfile);
      return;
    }

  // Stays at the beginning while DATA advances: the disassembler prints its offsets relative to
  // it, so those of a later piece still count from the start of the expression.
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
      // An empty piece has no operations to list, so it goes straight to the piece phrase below.
      if (disassemble && !piece_end_p (data, end))
	{
	  listed = true;
	  vorn_printf (stream, _("a complex DWARF expression:\n"));
	  // With always-disassemble set, the listing runs through piece operations to the end of the
	  // expression. Without it, the listing stops at the next one, which the code below then
	  // describes.
	  data = disassemble_dwarf_expression (stream, arch, addr_size,
					       offset_size, start, data, end,
					       0, dwarf_always_disassemble,
					       per_cu, per_objfile);
	}

      if (data < end)
	{
	  // Nothing came before the piece operation, which means that this part of the object has no
	  // location.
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
  // The offset counts from the start of the unit. When no type is found the offset is still
  // printed, so the output keeps pointing at the DIE.
  struct type *type = dwarf2_get_die_type ((cu_offset) die_offset, per_cu,
					   per_objfile);
  vorn_printf (stream, "<");
  if (type != nullptr)
    type_print (type, "", stream, -1);
  vorn_printf (stream, " [0x%s]>", phex_nz (die_offset, 0));
}

// Lists one operation per line and returns where it stopped: at END, or at the next piece
// operation when ALL is false. START is only the origin of the printed offsets. An opcode without
// a name is an error, because the length of its operands is unknown and the next opcode could not
// be found.
const vorn_byte *
disassemble_dwarf_expression (struct ui_file *stream, struct vornarch *arch,
			      unsigned int addr_size, int offset_size,
			      const vorn_byte *start, const vorn_byte *data,
			      const vorn_byte *end, int indent, bool all,
			      dwarf2_per_cu_data *per_cu,
			      dwarf2_per_objfile *per_objfile)
{
  enum bfd_endian byte_order = vornarch_byte_order (arch);

  // This reader and the three below capture DATA by reference and advance it, so they have to be
  // called in operand order. That is why an operation with several operands reads them into locals
  // first: C++ does not fix the order in which function arguments are evaluated.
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
	  // The jump counts from the byte after its 2-byte operand, where DATA now stands. An
	  // operation at offset 10 with operand 5 has its target at 18, printed relative to START like
	  // the offsets in the left column.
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
	  // Only the size of the block is printed. Its bytes are skipped after the bounds check, so
	  // that they are not taken for opcodes.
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
	      // The operand is an expression of its own, listed by a recursive call two columns
	      // further in and bounded by its own length. START is passed along, so the nested offsets
	      // continue those of the outer expression.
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
	    // The nested listing has ended its own lines, so the newline after the switch is skipped.
	    continue;
	  case DW_OP_const_type:
	  case DW_OP_GNU_const_type:
	    {
	      uint64_t die = uleb ();
	      print_die_type (stream, die, per_cu, per_objfile);
	      // One byte of size, then that many bytes of constant; each is read through the checking
	      // reader, so a truncated block raises an error.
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
	      // Offset 0 stands for the generic type and is not the offset of a DIE, so it is not
	      // looked up.
	      if (die == 0)
		vorn_printf (stream, "<0>");
	      else
		print_die_type (stream, die, per_cu, per_objfile);
	    }
	    break;
	  // The remaining named operations are listed by name alone.
	  default:
	    break;
	  }
      vorn_printf (stream, "\n");
    }
  return data;
}

/* Entry values.  */

/* The relocation of the addresses CALL_SITE records: the offset of the
   section its unit's symtab has its blocks and lines in.  */

static CORE_ADDR
call_site_relocation (const struct call_site *call_site)
{
  struct objfile *objfile = call_site->per_objfile->objfile;
  // Without a symtab for the unit there is no block to ask for a section, and the text section's
  // offset is used.
  compunit_symtab *cust = call_site->per_objfile->get_symtab
    (call_site->per_cu);
  if (cust == nullptr)
    return objfile->text_section_offset ();
  return objfile->section_offsets[cust->block_line_section ()];
}

CORE_ADDR
call_site::pc () const
{
  // Computed on each call from the unrelocated address, so the result follows the objfile's
  // current section offsets.
  return m_unrelocated_pc + call_site_relocation (this);
}

/* The name of the minimal symbol at or before PC, or "???".  */

static const char *
msym_name_at (CORE_ADDR pc)
{
  bound_minimal_symbol msym = lookup_minimal_symbol_by_pc (pc);
  return msym.minsym == nullptr ? "???" : msym.minsym->print_name ();
}

// Runs CALLBACK with the relocated address of each function that the site may call: once for a
// block, a name or a single address, and once per element for a list. A target that cannot be told
// raises NO_ENTRY_VALUE_ERROR. Only DWARF_BLOCK needs CALLER_FRAME; the tail-call searches pass
// null, so they give up at a call through a pointer.
void
call_site_target::iterate_over_addresses (struct vornarch *call_site_arch,
					  const struct call_site *call_site,
					  frame_info_ptr caller_frame,
					  iterate_ftype callback) const
{
  /* A call site's PC is its return address; the call is before it.  */
  auto site_name = [call_site] ()
  {
    return msym_name_at (call_site->pc () - 1);
  };

  switch (m_loc_kind)
    {
    case DWARF_BLOCK:
      {
	struct dwarf2_locexpr_baton *dwarf_block = m_loc.dwarf_block;
	if (dwarf_block == nullptr)
	  throw_error (NO_ENTRY_VALUE_ERROR,
		       _("DW_AT_call_target is not specified at %s in %s"),
		       paddress (call_site_arch, call_site->pc ()),
		       site_name ());
	if (caller_frame == nullptr)
	  throw_error (NO_ENTRY_VALUE_ERROR,
		       _("DW_AT_call_target DWARF block resolving requires "
			 "known frame which is currently not available at "
			 "%s in %s"),
		       paddress (call_site_arch, call_site->pc ()),
		       site_name ());

	struct vornarch *caller_arch = get_frame_arch (caller_frame);
	struct type *func_ptr = builtin_type (caller_arch)->builtin_func_ptr;
	struct value *val
	  = dwarf2_evaluate_loc_desc (func_ptr, caller_frame,
				      dwarf_block->data, dwarf_block->size,
				      dwarf_block->per_cu,
				      dwarf_block->per_objfile);
	// When the expression locates something in memory, the function is at that address; otherwise
	// the computed value is itself the address.
	if (VALUE_LVAL (val) == lval_memory)
	  callback (value_address (val));
	else
	  callback (value_as_address (val));
      }
      return;

    case PHYSNAME:
      {
	const char *physname = m_loc.physname;
	// Looked up by linkage name across objfiles, since the site records no address for this kind.
	// The address taken from the symbol gets no relocation added here, unlike the two kinds below.
	bound_minimal_symbol msym = lookup_minimal_symbol (physname, nullptr,
							   nullptr);
	if (msym.minsym == nullptr)
	  throw_error (NO_ENTRY_VALUE_ERROR,
		       _("Cannot find function \"%s\" for a call site target "
			 "at %s in %s"),
		       physname, paddress (call_site_arch, call_site->pc ()),
		       site_name ());
	callback (msym.value_address ());
      }
      return;

    case PHYSADDR:
      callback (m_loc.physaddr + call_site_relocation (call_site));
      return;

    case ADDRESSES:
      {
	CORE_ADDR offset = call_site_relocation (call_site);
	for (unsigned i = 0; i < m_loc.addresses.length; ++i)
	  callback (m_loc.addresses.values[i] + offset);
      }
      return;
    }
  // Each case above returns, so this is reached only with a kind outside the four.
  internal_error (_("invalid call site target kind"));
}

struct symbol *
func_addr_to_tail_call_list (struct vornarch *arch, CORE_ADDR addr)
{
  struct symbol *sym = find_pc_function (addr);
  // ADDR has to be the function's entry exactly. An address inside a function is refused, as the
  // tail-call list belongs to calls that enter at the top.
  if (sym == nullptr || sym->value_block ()->entry_pc () != addr)
    throw_error (NO_ENTRY_VALUE_ERROR,
		 _("DW_TAG_call_site resolving failed to find function "
		   "name for address %s"),
		 paddress (arch, addr));

  struct type *type = sym->type ();
  // The callers go on to read TYPE_TAIL_CALL_LIST of this type, which makes sense only for a
  // function type with its function-specific data.
  vorn_assert (type->code () == TYPE_CODE_FUNC);
  vorn_assert (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_FUNC);
  return sym;
}

/* Refuse a function at VERIFY_ADDR that can reach itself through tail
   calls: its caller's call site then says nothing certain about which
   invocation's arguments it describes.  */

static void
func_verify_no_selftailcall (struct vornarch *arch, CORE_ADDR verify_addr)
{
  // A worklist search over the functions reachable through tail calls. QUEUED gives each one a
  // single visit, so two functions that tail-call each other do not keep the loop going.
  // VERIFY_ADDR need not be in it, because meeting that address again throws.
  std::vector<CORE_ADDR> todo = { verify_addr };
  std::unordered_set<CORE_ADDR> queued;

  while (!todo.empty ())
    {
      CORE_ADDR addr = todo.back ();
      todo.pop_back ();

      // Throws when the function is not known. The iteration below throws too, for a call through
      // a pointer, as it has no frame. What cannot be shown to be free of self calls is thereby
      // refused.
      struct symbol *func_sym = func_addr_to_tail_call_list (arch, addr);
      for (struct call_site *call_site
	     = TYPE_TAIL_CALL_LIST (func_sym->type ());
	   call_site != nullptr; call_site = call_site->tail_call_next)
	call_site->target.iterate_over_addresses
	  (arch, call_site, nullptr, [&] (CORE_ADDR target_addr)
	   {
	     if (target_addr == verify_addr)
	       throw_error (NO_ENTRY_VALUE_ERROR,
			    _("DW_OP_entry_value resolving has found "
			      "function \"%s\" at %s can call itself via tail "
			      "calls"),
			    msym_name_at (verify_addr),
			    paddress (arch, verify_addr));
	     if (queued.insert (target_addr).second)
	       todo.push_back (target_addr);
	   });
    }
}

/* Whether PARAMETER is the one KIND and KIND_U select.  */

static bool
call_site_parameter_matches (const struct call_site_parameter *parameter,
			     enum call_site_parameter_kind kind,
			     union call_site_parameter_u kind_u)
{
  // The kinds have to agree before the unions are compared, because the kind tells which member is
  // the one set.
  if (kind != parameter->kind)
    return false;
  switch (kind)
    {
    case CALL_SITE_PARAMETER_DWARF_REG:
      return kind_u.dwarf_reg == parameter->u.dwarf_reg;
    case CALL_SITE_PARAMETER_FB_OFFSET:
      return kind_u.fb_offset == parameter->u.fb_offset;
    case CALL_SITE_PARAMETER_PARAM_OFFSET:
      return kind_u.param_cu_off == parameter->u.param_cu_off;
    }
  return false;
}

// Finds the call that entered FRAME's function and the parameter it recorded. The site is accepted
// only if the function called is this one and cannot have re-entered itself; each doubt raises
// NO_ENTRY_VALUE_ERROR. The unit and objfile returned are the call site's, since the parameter's
// expressions belong to the caller and not to the callee.
struct call_site_parameter *
dwarf_expr_reg_to_entry_parameter (frame_info_ptr frame,
				   enum call_site_parameter_kind kind,
				   union call_site_parameter_u kind_u,
				   dwarf2_per_cu_data **per_cu_return,
				   dwarf2_per_objfile **per_objfile_return)
{
  /* Found through the call sites of the callers' code.  */
  note_impure_evaluation ();

  /* The values at entry are those of the real function an inlined one
     sits in.  */
  while (get_frame_type (frame) == INLINE_FRAME)
    {
      frame = get_prev_frame (frame);
      vorn_assert (frame != nullptr);
    }

  CORE_ADDR func_addr = get_frame_func (frame);
  struct vornarch *arch = get_frame_arch (frame);
  frame_info_ptr caller_frame = get_prev_frame (frame);
  struct vornarch *caller_arch = frame_unwind_arch (frame);
  // The parameter is matched by DWARF register number or frame offset, which mean the same on both
  // sides only if caller and callee share an architecture.
  if (arch != caller_arch)
    throw_error (NO_ENTRY_VALUE_ERROR,
		 _("DW_OP_entry_value resolving callee vornarch %s "
		   "(of %s (%s)) does not match caller vornarch %s"),
		 vornarch_bfd_arch_info (arch)->printable_name,
		 paddress (arch, func_addr), msym_name_at (func_addr),
		 vornarch_bfd_arch_info (caller_arch)->printable_name);
  if (caller_frame == nullptr)
    throw_error (NO_ENTRY_VALUE_ERROR,
		 _("DW_OP_entry_value resolving requires caller of %s (%s)"),
		 paddress (arch, func_addr), msym_name_at (func_addr));

  CORE_ADDR caller_pc = get_frame_pc (caller_frame);
  struct call_site *call_site = call_site_for_pc (caller_arch, caller_pc);

  CORE_ADDR target_addr = 0;
  unsigned count = 0;
  bool found = false;
  // A site can list several targets. The last one is kept for the error message, and COUNT lets
  // that message say that there were others.
  call_site->target.iterate_over_addresses
    (caller_arch, call_site, caller_frame, [&] (CORE_ADDR addr)
     {
       target_addr = addr;
       count++;
       if (addr == func_addr)
	 found = true;
     });
  // If the caller called some other function that then tail-called this one, the arguments
  // recorded at the site are those of the other function, so the mismatch cannot be overlooked.
  if (!found)
    throw_error (NO_ENTRY_VALUE_ERROR,
		 _("DW_OP_entry_value resolving expects callee %s at %s %s"
		   "but the called frame is for %s at %s"),
		 msym_name_at (target_addr), paddress (caller_arch, target_addr),
		 count > 1 ? _("(but note there are multiple addresses not "
			       "listed) ") : "",
		 msym_name_at (func_addr), paddress (caller_arch, func_addr));

  // A matching target is not enough: a function that tail-calls itself leaves the same return
  // address, while its arguments may differ from those at the recorded call.
  func_verify_no_selftailcall (arch, func_addr);

  for (unsigned i = 0; i < call_site->parameter_count; i++)
    {
      struct call_site_parameter *parameter = &call_site->parameter[i];
      if (call_site_parameter_matches (parameter, kind, kind_u))
	{
	  *per_cu_return = call_site->per_cu;
	  *per_objfile_return = call_site->per_objfile;
	  return parameter;
	}
    }

  throw_error (NO_ENTRY_VALUE_ERROR,
	       _("Cannot find matching parameter at DW_TAG_call_site %s "
		 "at %s"),
	       paddress (arch, caller_pc), msym_name_at (caller_pc));
}

/* The value of TYPE of PARAMETER's value expression (DEREF_SIZE -1) or
   data-value expression, computed in CALLER_FRAME.  */

static struct value *
dwarf_entry_parameter_to_value (struct call_site_parameter *parameter,
				CORE_ADDR deref_size, struct type *type,
				frame_info_ptr caller_frame,
				dwarf2_per_cu_data *per_cu,
				dwarf2_per_objfile *per_objfile)
{
  // -1 selects the parameter's value. Another DEREF_SIZE selects the data behind a reference, and
  // the number itself is not used further.
  const vorn_byte *data = (deref_size == (CORE_ADDR) -1
			   ? parameter->value : parameter->data_value);
  size_t size = (deref_size == (CORE_ADDR) -1
		 ? parameter->value_size : parameter->data_value_size);
  if (data == nullptr)
    throw_error (NO_ENTRY_VALUE_ERROR,
		 _("Cannot resolve DW_AT_call_data_value"));

  // AS_LVAL is false because these expressions compute the value itself, not a place to read it
  // from.
  return dwarf2_evaluate_loc_desc (type, caller_frame, data, size, per_cu,
				   per_objfile, false);
}

/* A reference read at entry: its bytes are the reference, and it refers
   to the entry value of its target (the closure), not to the target's
   current contents.  */

static struct value *
entry_data_value_coerce_ref (const struct value *value)
{
  // Null for a type that is not a reference tells the caller that there is nothing to coerce here.
  struct type *checked_type = check_typedef (value_type (value));
  if (!TYPE_IS_REFERENCE (checked_type))
    return nullptr;
  /* A copy among the temporaries, freed with them: a reference taken
     here would have no owner to drop it.  */
  auto *target_val = (struct value *) value_computed_closure (value);
  return value_copy (target_val);
}

// Copies of the value share one target. Each copy holds its own count on it, which
// entry_data_value_free_closure gives back.
static void *
entry_data_value_copy_closure (const struct value *v)
{
  auto *target_val = (struct value *) value_computed_closure (v);
  value_incref (target_val);
  return target_val;
}

static void
entry_data_value_free_closure (struct value *v)
{
  value_decref ((struct value *) value_computed_closure (v));
}

// The entries are positional and have to follow the order of the members of lval_funcs. The
// closure that the three functions work on is the target's value at entry, set up by
// value_of_dwarf_reg_entry.
static const struct lval_funcs entry_data_value_funcs = {
  nullptr,
  nullptr,
  nullptr,
  nullptr,
  entry_data_value_coerce_ref,
  nullptr,
  nullptr,
  entry_data_value_copy_closure,
  entry_data_value_free_closure,
};

/* The entry value of TYPE of the parameter KIND and KIND_U select, for
   the function of FRAME.  */

static struct value *
value_of_dwarf_reg_entry (struct type *type, frame_info_ptr frame,
			  enum call_site_parameter_kind kind,
			  union call_site_parameter_u kind_u)
{
  struct type *checked_type = check_typedef (type);
  struct type *target_type = checked_type->target_type ();
  frame_info_ptr caller_frame = get_prev_frame (frame);
  dwarf2_per_cu_data *caller_per_cu;
  dwarf2_per_objfile *caller_per_objfile;

  struct call_site_parameter *parameter
    = dwarf_expr_reg_to_entry_parameter (frame, kind, kind_u, &caller_per_cu,
					 &caller_per_objfile);
  // The parameter's value is computed in the caller's frame and unit, as the call site describes
  // it in terms of the caller's registers and variables.
  struct value *outer_val
    = dwarf_entry_parameter_to_value (parameter, -1, type, caller_frame,
				      caller_per_cu, caller_per_objfile);

  // For anything but a reference the recorded value is the whole answer.
  if (!TYPE_IS_REFERENCE (checked_type) || target_type == nullptr)
    return outer_val;

  // Second evaluation, now of the data behind the reference as it was at the call. When the site
  // records none this throws, so a reference with only its own value recorded has no entry value.
  struct value *target_val
    = dwarf_entry_parameter_to_value (parameter, target_type->length (),
				      target_type, caller_frame,
				      caller_per_cu, caller_per_objfile);
  // release_value takes the target off the chain of temporaries and hands its reference to the
  // closure. Left on the chain, the target would be freed while VAL still pointed to it.
  struct value *val
    = allocate_computed_value (type, &entry_data_value_funcs,
			       release_value (target_val).release ());
  // The reference's own bytes come from the first evaluation, so the address is shown as it was
  // passed, while dereferencing goes to the closure.
  memcpy (value_contents_raw (val).data (), value_contents (outer_val).data (),
	  checked_type->length ());
  // The contents were stored just above; a value still marked lazy would be fetched again on first
  // use.
  set_value_lazy (val, 0);
  return val;
}

/* The entry value of TYPE of the variable the BLOCK_LEN bytes at BLOCK
   locate, for the function of FRAME.  */

static struct value *
value_of_dwarf_block_entry (struct type *type, frame_info_ptr frame,
			    const vorn_byte *block, size_t block_len)
{
  // Only two shapes can be matched against a call site: a variable held in one register and one at
  // an offset from the frame base. Their number or offset becomes the key, where -1 means that the
  // block is not a single register.
  union call_site_parameter_u kind_u;

  kind_u.dwarf_reg = dwarf_block_to_dwarf_reg (block, block + block_len);
  if (kind_u.dwarf_reg != -1)
    return value_of_dwarf_reg_entry (type, frame,
				     CALL_SITE_PARAMETER_DWARF_REG, kind_u);

  if (dwarf_block_to_fb_offset (block, block + block_len, &kind_u.fb_offset))
    return value_of_dwarf_reg_entry (type, frame,
				     CALL_SITE_PARAMETER_FB_OFFSET, kind_u);

  throw_error (NO_ENTRY_VALUE_ERROR,
	       _("DWARF-2 expression error: DW_OP_entry_value is supported "
		 "only for single DW_OP_reg* or for DW_OP_fbreg(*)"));
}

/* Call-site chains.  */

/* Write " PC(NAME)" of CALL_SITE to the debug log.  */

static void
tailcall_dump (struct vornarch *arch, const struct call_site *call_site)
{
  CORE_ADDR addr = call_site->pc ();
  // One is subtracted because the recorded PC is the return address, which may already belong to
  // the next function when the call ends its own.
  vorn_printf (vorn_stdlog, " %s(%s)", paddress (arch, addr),
	       msym_name_at (addr - 1));
}

/* Merge CHAIN, one path of tail calls from the caller to the callee, into
   *RESULTP: what all paths share from either end.  */

static void
chain_candidate (struct vornarch *arch, call_site_chain_up *resultp,
		 const std::vector<struct call_site *> &chain)
{
  // The first path is stored whole, and later ones only shrink the two counts. With [A, B, C]
  // stored and [A, C] arriving, the common start is A and the common end is C, so callers and
  // callees both become 1. The entry B between them stays in the array, but neither count covers
  // it.
  int length = chain.size ();

  if (*resultp == nullptr)
    {
      // The call sites trail the struct in the same allocation. At least one slot is counted, even
      // for the empty path of a direct call.
      size_t size = (offsetof (call_site_chain, call_site)
		     + sizeof (struct call_site *) * std::max (length, 1));
      auto *result = (call_site_chain *) xmalloc (size);
      result->length = length;
      // Until a second path arrives the whole chain is certain from both ends, so the two counts
      // overlap completely.
      result->callers = result->callees = length;
      if (length > 0)
	memcpy (result->call_site, chain.data (),
		sizeof (struct call_site *) * length);
      resultp->reset (result);

      if (entry_values_debug)
	{
	  vorn_printf (vorn_stdlog, "tailcall: initial:");
	  for (int i = 0; i < length; i++)
	    tailcall_dump (arch, result->call_site[i]);
	  vorn_puts ("\n", vorn_stdlog);
	}
      return;
    }

  call_site_chain *result = resultp->get ();
  if (entry_values_debug)
    {
      vorn_printf (vorn_stdlog, "tailcall: compare:");
      for (int i = 0; i < length; i++)
	tailcall_dump (arch, chain[i]);
      vorn_puts ("\n", vorn_stdlog);
    }

  // The counts are never raised here: each starts from its present value, capped by the new path's
  // length, and stops at the first difference.
  int callers = std::min (result->callers, length);
  for (int i = 0; i < callers; i++)
    if (result->call_site[i] != chain[i])
      {
	result->callers = i;
	break;
      }

  int callees = std::min (result->callees, length);
  // Compared from the last site backwards, each path from its own end, because the two lengths may
  // differ.
  for (int i = 0; i < callees; i++)
    if (result->call_site[result->length - 1 - i] != chain[length - 1 - i])
      {
	result->callees = i;
	break;
      }

  if (entry_values_debug)
    {
      vorn_printf (vorn_stdlog, "tailcall: reduced:");
      for (int i = 0; i < result->callers; i++)
	tailcall_dump (arch, result->call_site[i]);
      vorn_puts (" |", vorn_stdlog);
      for (int i = 0; i < result->callees; i++)
	tailcall_dump (arch,
		       result->call_site[result->length
					 - result->callees + i]);
      vorn_puts ("\n", vorn_stdlog);
    }

  // The reset pointer is also the signal to call_site_find_chain_2, which returns false on seeing
  // it. Continuing would make the next path look like the first one and store it as certain.
  if (result->callers == 0 && result->callees == 0)
    {
      /* Nothing is certain: stop searching.  */
      resultp->reset ();
      return;
    }

  // Paths that differ somewhere cannot agree on a start and an end that together exceed the stored
  // path, so the two parts do not overlap.
  vorn_assert (result->callers + result->callees <= result->length);
}

/* Search from CALL_SITE, the last site of CHAIN (whose PCs ADDR_HASH
   holds), for the paths that reach CALLEE_PC; false when the search is to
   stop.  */

static bool
call_site_find_chain_2 (struct vornarch *arch, call_site_chain_up *resultp,
			std::vector<struct call_site *> &chain,
			std::unordered_set<CORE_ADDR> &addr_hash,
			struct call_site *call_site, CORE_ADDR callee_pc)
{
  // The targets are collected before any recursion, which sorts out a direct hit on the callee
  // first. A site that can reach the callee directly is then not followed through its other
  // targets.
  std::vector<CORE_ADDR> addresses;
  bool found_exact = false;
  call_site->target.iterate_over_addresses
    (arch, call_site, nullptr, [&] (CORE_ADDR addr)
     {
       if (addr == callee_pc)
	 found_exact = true;
       else
	 addresses.push_back (addr);
     });

  if (found_exact)
    {
      chain_candidate (arch, resultp, chain);
      // Null at this point means that the paths found so far have nothing in common, and the false
      // result ends the search at each level.
      return *resultp != nullptr;
    }

  for (CORE_ADDR target_func_addr : addresses)
    {
      // Throws for a target that is not the entry of a known function, which abandons the whole
      // search: an unknown branch might hold another path.
      struct symbol *target_func
	= func_addr_to_tail_call_list (arch, target_func_addr);
      for (struct call_site *target_call_site
	     = TYPE_TAIL_CALL_LIST (target_func->type ());
	   target_call_site != nullptr;
	   target_call_site = target_call_site->tail_call_next)
	{
	  /* A site already on this path would make it loop.  */
	  if (!addr_hash.insert (target_call_site->pc ()).second)
	    continue;

	  chain.push_back (target_call_site);
	  // On false, CHAIN and ADDR_HASH are left as they are. The search is over and
	  // call_site_find_chain_1 discards both.
	  if (!call_site_find_chain_2 (arch, resultp, chain, addr_hash,
				       target_call_site, callee_pc))
	    return false;

	  // The set holds the sites of the current path, not those ever visited. Taking this one out
	  // again lets another path run through the same site, which is needed to compare the paths.
	  size_t removed = addr_hash.erase (target_call_site->pc ());
	  vorn_assert (removed == 1);
	  chain.pop_back ();
	}
    }
  return true;
}

static call_site_chain_up
call_site_find_chain_1 (struct vornarch *arch, CORE_ADDR caller_pc,
			CORE_ADDR callee_pc)
{
  CORE_ADDR save_callee_pc = callee_pc;
  // The search compares function entries, while the PC given may lie anywhere inside the callee.
  callee_pc = get_pc_function_start (callee_pc);
  if (callee_pc == 0)
    throw_error (NO_ENTRY_VALUE_ERROR, _("Unable to find function for PC %s"),
		 paddress (arch, save_callee_pc));

  call_site_chain_up result;
  std::vector<struct call_site *> chain;
  std::unordered_set<CORE_ADDR> addr_hash;
  // The starting site is not put into CHAIN, which holds the tail calls after it. If the caller
  // calls the callee directly the chain found is therefore empty, with length 0, which is still a
  // result and not a failure.
  struct call_site *call_site = call_site_for_pc (arch, caller_pc);
  call_site_find_chain_2 (arch, &result, chain, addr_hash, call_site,
			  callee_pc);

  // Null covers both outcomes: no path was found, or the paths found share nothing at either end.
  if (result == nullptr)
    throw_error (NO_ENTRY_VALUE_ERROR,
		 _("There are no unambiguously determinable intermediate "
		   "callers or callees between caller function \"%s\" at %s "
		   "and callee function \"%s\" at %s"),
		 msym_name_at (caller_pc), paddress (arch, caller_pc),
		 msym_name_at (callee_pc), paddress (arch, callee_pc));
  return result;
}

// Null means that no chain could be established. A direct call gives a non-null chain of length 0,
// so callers have to keep the two apart.
call_site_chain_up
call_site_find_chain (struct vornarch *arch, CORE_ADDR caller_pc,
		      CORE_ADDR callee_pc)
{
  /* Most callers have no call-site record (all code built without
     optimisation): the answer is the same as the search's, without the
     cost of the error it throws, which is only worth making when it is
     to be shown.  */
  if (!entry_values_debug)
    {
      struct call_site *call_site = find_call_site_for_pc (caller_pc);
      if (call_site == nullptr)
	return nullptr;

      /* Likewise a call through a pointer (main's, from the C library):
	 its target is computed in the caller's frame, which the search
	 does not have.  */
      if (call_site->target.m_loc_kind == call_site_target::DWARF_BLOCK)
	return nullptr;
    }

  try
    {
      return call_site_find_chain_1 (arch, caller_pc, callee_pc);
    }
  catch (const vorn_exception_error &e)
    {
      // Only the lack of call-site information is turned into null; other errors are passed on.
      if (e.error != NO_ENTRY_VALUE_ERROR)
	throw;
      if (entry_values_debug)
	exception_print (vorn_stdout, e);
      return nullptr;
    }
}

/* Agent expressions.  */

/* Append a read of BITS bits (1 to 64) from the address on top.  */

static void
access_memory (struct vornarch *arch, struct agent_expr *expr,
	       ULONGEST nbits)
{
  // Rounded up to whole bytes: 12 bits need 2. The assertion rejects 0 bits and more than a
  // LONGEST can hold.
  ULONGEST nbytes = (nbits + 7) / 8;

  vorn_assert (nbytes > 0 && nbytes <= sizeof (LONGEST));

  // Recorded before the read is appended, because the read replaces the address on the stack with
  // the contents found there.
  if (expr->tracing)
    ax_trace_quick (expr, nbytes);

  if (nbits <= 8)
    ax_simple (expr, aop_ref8);
  else if (nbits <= 16)
    ax_simple (expr, aop_ref16);
  else if (nbits <= 32)
    ax_simple (expr, aop_ref32);
  else
    ax_simple (expr, aop_ref64);

  /* The read was of whole bytes; keep the bits asked for.  */
  if (8 * nbytes == nbits)
    return;

  // For a 12-bit field 16 bits were read. On a big-endian target the field is in the upper bits,
  // so the value is shifted right by 16 - 12 = 4; on a little-endian one the lower 12 bits are
  // kept.
  if (vornarch_byte_order (arch) == BFD_ENDIAN_BIG)
    {
      ax_const_l (expr, 8 * nbytes - nbits);
      ax_simple (expr, aop_rsh_unsigned);
    }
  else
    ax_zero_ext (expr, nbits);
}

/* Refuse OP, which needs the debugger when the expression runs.  */

static void ATTRIBUTE_NORETURN
unimplemented (unsigned int op)
{
  // Raised while the bytecode is being built, so an expression that cannot run without the
  // debugger is refused before it is sent anywhere.
  const char *name = get_DW_OP_name (op);

  if (name != nullptr)
    error (_("DWARF operator %s cannot be translated to an agent expression"),
	   name);
  else
    error (_("Unknown DWARF operator 0x%02x cannot be translated to "
	     "an agent expression"),
	   op);
}

/* Sign-extend the two topmost items from BITS bits; they are left in the
   opposite order.  */

static void
extend_both (struct agent_expr *expr, int bits)
{
  // For operands a and b with b on top, the steps give a b', then b' a, then b' a'. Callers that
  // need the original order add a swap of their own.
  ax_ext (expr, bits);
  ax_simple (expr, aop_swap);
  ax_ext (expr, bits);
}

// Appends bytecode that leaves the object's address or value on the agent's stack and tells
// through LOC which it is; a register location emits nothing and is only named in LOC. Frame
// bases, CFA expressions and called DIEs are compiled in place by recursion into the same EXPR.
// Jump bookkeeping is local to each call, so a jump stays within its own expression. Jumps are
// emitted with an open target and patched at the end.
void
dwarf2_compile_expr_to_ax (struct agent_expr *expr, struct axs_value *loc,
			   unsigned int addr_size, const vorn_byte *op_ptr,
			   const vorn_byte *op_end,
			   dwarf2_per_cu_data *per_cu,
			   dwarf2_per_objfile *per_objfile)
{
  struct vornarch *arch = expr->vornarch;
  // The two run in parallel: for jump i, dw_labels[i] is the target's offset in the DWARF
  // expression and patches[i] the place in the bytecode to fill in.
  std::vector<int> dw_labels, patches;
  const vorn_byte * const base = op_ptr;
  const vorn_byte *previous_piece = op_ptr;
  enum bfd_endian byte_order = vornarch_byte_order (arch);
  ULONGEST bits_collected = 0;
  unsigned int addr_size_bits = 8 * addr_size;
  bool bits_big_endian = byte_order == BFD_ENDIAN_BIG;

  /* The bytecode offset of the operation at each offset of the
     expression; -1 where none starts.  */
  std::vector<int> offsets (op_end - op_ptr, -1);

  /* By default we are making an address.  */
  loc->kind = axs_lvalue_memory;

  op_reader in { op_ptr, op_end, byte_order };
  while (in.ptr < op_end)
    {
      enum dwarf_location_atom op = (enum dwarf_location_atom) *in.ptr;

      // Recorded before code is emitted for the operation, so a jump to it lands on the first
      // bytecode it produces.
      offsets[in.ptr - base] = expr->len;
      ++in.ptr;

      /* Registers are named by DWARF numbers in the expression and by the
	 architecture's in the bytecode.  */
      switch (op)
	{
	case DW_OP_lit0 ... DW_OP_lit31:
	  ax_const_l (expr, op - DW_OP_lit0);
	  break;

	case DW_OP_addr:
	  {
	    ULONGEST uoffset = in.read_unsigned (addr_size);
	    /* A thread-local address stays unrelocated, for the TLS
	       operation that follows; that one is refused anyway.  */
	    if (in.ptr >= op_end || *in.ptr != DW_OP_GNU_push_tls_address)
	      uoffset += per_objfile->objfile->text_section_offset ();
	    ax_const_l (expr, uoffset);
	  }
	  break;

	case DW_OP_const1u:
	  ax_const_l (expr, in.read_unsigned (1));
	  break;
	case DW_OP_const1s:
	  ax_const_l (expr, in.read_signed (1));
	  break;
	case DW_OP_const2u:
	  ax_const_l (expr, in.read_unsigned (2));
	  break;
	case DW_OP_const2s:
	  ax_const_l (expr, in.read_signed (2));
	  break;
	case DW_OP_const4u:
	  ax_const_l (expr, in.read_unsigned (4));
	  break;
	case DW_OP_const4s:
	  ax_const_l (expr, in.read_signed (4));
	  break;
	case DW_OP_const8u:
	  ax_const_l (expr, in.read_unsigned (8));
	  break;
	case DW_OP_const8s:
	  ax_const_l (expr, in.read_signed (8));
	  break;
	case DW_OP_constu:
	  ax_const_l (expr, in.uleb ());
	  break;
	case DW_OP_consts:
	  ax_const_l (expr, in.sleb ());
	  break;

	case DW_OP_reg0 ... DW_OP_reg31:
	case DW_OP_regx:
	  {
	    ULONGEST reg = (op == DW_OP_regx ? in.uleb ()
			    : (ULONGEST) (op - DW_OP_reg0));
	    // A register description yields no stack value that later operations could work on, so it
	    // has to end the expression or be followed by a piece.
	    dwarf_expr_require_composition (in.ptr, op_end, "DW_OP_regx");
	    loc->u.reg = dwarf_reg_to_regnum_or_error (arch, reg);
	    loc->kind = axs_lvalue_register;
	  }
	  break;

	case DW_OP_implicit_value:
	  {
	    uint64_t len = in.uleb ();
	    if ((uint64_t) (op_end - in.ptr) < len)
	      error (_("DW_OP_implicit_value: too few bytes available."));
	    // The constant has to fit the agent's stack item; longer ones are refused and not cut.
	    if (len > sizeof (ULONGEST))
	      error (_("Cannot translate DW_OP_implicit_value of %d bytes"),
		     (int) len);
	    // An empty block pushes 0, so that there is a value on the stack as axs_rvalue promises.
	    ax_const_l (expr, len == 0 ? 0 : in.read_unsigned (len));
	    dwarf_expr_require_composition (in.ptr, op_end,
					    "DW_OP_implicit_value");
	    loc->kind = axs_rvalue;
	  }
	  break;

	case DW_OP_stack_value:
	  // The value is on the stack already; only its meaning changes, from an address to the
	  // object's own value.
	  dwarf_expr_require_composition (in.ptr, op_end, "DW_OP_stack_value");
	  loc->kind = axs_rvalue;
	  break;

	case DW_OP_breg0 ... DW_OP_breg31:
	case DW_OP_bregx:
	  {
	    ULONGEST reg = (op == DW_OP_bregx ? in.uleb ()
			    : (ULONGEST) (op - DW_OP_breg0));
	    int64_t offset = in.sleb ();
	    ax_reg (expr, dwarf_reg_to_regnum_or_error (arch, reg));
	    if (offset != 0)
	      {
		ax_const_l (expr, offset);
		ax_simple (expr, aop_add);
	      }
	  }
	  break;

	case DW_OP_fbreg:
	  {
	    // There is no frame at compile time, so the function is found from the code address the
	    // bytecode is meant for.
	    const struct block *b = block_for_pc (expr->scope);
	    if (b == nullptr)
	      error (_("No block found for address"));
	    struct symbol *framefunc = block_linkage_function (b);
	    if (framefunc == nullptr)
	      error (_("No function found for block"));

	    const vorn_byte *datastart;
	    size_t datalen;
	    func_get_frame_base_dwarf_block (framefunc, expr->scope,
					     &datastart, &datalen);
	    int64_t offset = in.sleb ();
	    // The frame base is compiled at this point of the bytecode and leaves its result in LOC.
	    // Its operand has been read from IN before, and the recursion has its own reader.
	    dwarf2_compile_expr_to_ax (expr, loc, addr_size, datastart,
				       datastart + datalen, per_cu,
				       per_objfile);
	    // A frame base that names a register means the address held in it, so the register's value
	    // is pushed before the offset is added.
	    if (loc->kind == axs_lvalue_register)
	      require_rvalue (expr, loc);

	    if (offset != 0)
	      {
		ax_const_l (expr, offset);
		ax_simple (expr, aop_add);
	      }
	    // Whatever kind the frame base left in LOC, the result here is an address in memory.
	    loc->kind = axs_lvalue_memory;
	  }
	  break;

	case DW_OP_dup:
	  ax_simple (expr, aop_dup);
	  break;
	case DW_OP_drop:
	  ax_simple (expr, aop_pop);
	  break;
	case DW_OP_pick:
	  ax_pick (expr, in.read_unsigned (1));
	  break;
	case DW_OP_swap:
	  ax_simple (expr, aop_swap);
	  break;
	case DW_OP_over:
	  ax_pick (expr, 1);
	  break;
	case DW_OP_rot:
	  ax_simple (expr, aop_rot);
	  break;

	case DW_OP_deref:
	case DW_OP_deref_size:
	  {
	    int size = (op == DW_OP_deref_size ? (int) in.read_unsigned (1)
			: (int) addr_size);
	    // access_memory picks its read by ranges and would accept other sizes, so the operand is
	    // held to the four widths the agent has a read for.
	    if (size != 1 && size != 2 && size != 4 && size != 8)
	      error (_("Unsupported size %d in %s"), size,
		     get_DW_OP_name (op));
	    access_memory (arch, expr, size * 8);
	  }
	  break;

	case DW_OP_abs:
	  {
	    /* Negate the value when it is below zero.  */
	    ax_ext (expr, addr_size_bits);
	    // For -5 the comparison with 0 gives 1, its negation 0, so the jump is not taken and 0 -
	    // (-5) = 5 is computed. For 5 the jump passes over the subtraction and leaves 5.
	    ax_simple (expr, aop_dup);
	    ax_const_l (expr, 0);
	    ax_simple (expr, aop_less_signed);
	    ax_simple (expr, aop_log_not);
	    int i = ax_goto (expr, aop_if_goto);
	    ax_const_l (expr, 0);
	    ax_simple (expr, aop_swap);
	    ax_simple (expr, aop_sub);
	    // The jump's target is the current end of the bytecode, just after the subtraction, so it
	    // can be filled in at once.
	    ax_label (expr, i, expr->len);
	  }
	  break;

	case DW_OP_neg:
	  // The swap puts the 0 below the value, because aop_sub takes the top item from the one under
	  // it.
	  ax_const_l (expr, 0);
	  ax_simple (expr, aop_swap);
	  ax_simple (expr, aop_sub);
	  break;

	case DW_OP_not:
	  ax_ext (expr, addr_size_bits);
	  ax_simple (expr, aop_bit_not);
	  break;

	case DW_OP_and:
	  ax_simple (expr, aop_bit_and);
	  break;
	case DW_OP_div:
	  // Both operands are widened from the address size so that their signs count. The swap
	  // restores the order for the division, which extend_both has reversed.
	  extend_both (expr, addr_size_bits);
	  ax_simple (expr, aop_swap);
	  ax_simple (expr, aop_div_signed);
	  break;
	case DW_OP_minus:
	  ax_simple (expr, aop_sub);
	  break;
	case DW_OP_mod:
	  ax_simple (expr, aop_rem_unsigned);
	  break;
	case DW_OP_mul:
	  ax_simple (expr, aop_mul);
	  break;
	case DW_OP_or:
	  ax_simple (expr, aop_bit_or);
	  break;
	case DW_OP_plus:
	  ax_simple (expr, aop_add);
	  break;
	case DW_OP_plus_uconst:
	  {
	    uint64_t n = in.uleb ();
	    if (n != 0)
	      {
		ax_const_l (expr, n);
		ax_simple (expr, aop_add);
	      }
	  }
	  break;
	case DW_OP_shl:
	  ax_simple (expr, aop_lsh);
	  break;
	case DW_OP_shr:
	  ax_simple (expr, aop_rsh_unsigned);
	  break;
	case DW_OP_shra:
	  ax_simple (expr, aop_rsh_signed);
	  break;
	case DW_OP_xor:
	  ax_simple (expr, aop_bit_xor);
	  break;

	case DW_OP_le:
	  // For a <= b the items now stand as b, a, so less_signed computes b < a and the negation
	  // gives the answer. With a = 3 and b = 5, 5 < 3 is 0 and the result is 1. DW_OP_gt uses the
	  // same order without the negation.
	  extend_both (expr, addr_size_bits);
	  ax_simple (expr, aop_less_signed);
	  ax_simple (expr, aop_log_not);
	  break;
	case DW_OP_ge:
	  // Here the swap restores a, b, so a < b is computed and then negated. DW_OP_lt is the same
	  // without the negation.
	  extend_both (expr, addr_size_bits);
	  ax_simple (expr, aop_swap);
	  ax_simple (expr, aop_less_signed);
	  ax_simple (expr, aop_log_not);
	  break;
	case DW_OP_eq:
	  extend_both (expr, addr_size_bits);
	  ax_simple (expr, aop_equal);
	  break;
	case DW_OP_ne:
	  extend_both (expr, addr_size_bits);
	  ax_simple (expr, aop_equal);
	  ax_simple (expr, aop_log_not);
	  break;
	case DW_OP_lt:
	  extend_both (expr, addr_size_bits);
	  ax_simple (expr, aop_swap);
	  ax_simple (expr, aop_less_signed);
	  break;
	case DW_OP_gt:
	  extend_both (expr, addr_size_bits);
	  ax_simple (expr, aop_less_signed);
	  break;

	case DW_OP_call_frame_cfa:
	  {
	    int regnum;
	    CORE_ADDR text_offset;
	    LONGEST off;
	    const vorn_byte *cfa_start, *cfa_end;

	    // The unwind information for the scope's PC gives the CFA in one of two forms: a register
	    // with an offset, reported by a true result, or an expression of its own, which is
	    // compiled in place. An error in that lookup ends the compilation.
	    if (dwarf2_fetch_cfa_info (arch, expr->scope, per_cu, &regnum,
				       &off, &text_offset, &cfa_start,
				       &cfa_end))
	      {
		/* Register plus offset.  */
		ax_reg (expr, regnum);
		if (off != 0)
		  {
		    ax_const_l (expr, off);
		    ax_simple (expr, aop_add);
		  }
	      }
	    else
	      {
		/* The CFA's own expression.  */
		ax_const_l (expr, text_offset);
		dwarf2_compile_expr_to_ax (expr, loc, addr_size, cfa_start,
					   cfa_end, per_cu, per_objfile);
	      }
	    // Reset because the recursion may have changed LOC; the CFA is an address in either form.
	    loc->kind = axs_lvalue_memory;
	  }
	  break;

	case DW_OP_nop:
	  break;

	case DW_OP_piece:
	case DW_OP_bit_piece:
	  {
	    if (in.ptr - 1 == previous_piece)
	      error (_("Cannot translate empty pieces to agent expressions"));
	    previous_piece = in.ptr - 1;

	    ULONGEST size, offset = 0;
	    if (op == DW_OP_piece)
	      size = in.uleb () * 8;
	    else
	      {
		size = in.uleb ();
		offset = in.uleb ();
	      }

	    // The pieces are joined into one stack item, so together they cannot exceed 64 bits.
	    if (bits_collected + size > 8 * sizeof (LONGEST))
	      error (_("Expression pieces exceed word size"));

	    /* Fetch the piece.  */
	    switch (loc->kind)
	      {
	      case axs_lvalue_register:
		ax_reg (expr, loc->u.reg);
		break;

	      case axs_lvalue_memory:
		/* Whole bytes of the offset move the address; the rest of
		   it is not applied.  */
		if (offset / 8 != 0)
		  {
		    ax_const_l (expr, offset / 8);
		    ax_simple (expr, aop_add);
		  }
		access_memory (arch, expr, size);
		break;

	      case axs_rvalue:
		/* The value is on the stack already.  */
		break;
	      }

	    /* Put it above or below the bits collected before.  */
	    if (bits_collected > 0)
	      {
		// Two one-byte pieces 0x12 and 0x34, in that order, give 0x1234 on a big-endian target,
		// where the old bits move up by the new size. On a little-endian one they give 0x3412,
		// where the new bits move up past those collected.
		if (bits_big_endian)
		  {
		    ax_simple (expr, aop_swap);
		    ax_const_l (expr, size);
		    ax_simple (expr, aop_lsh);
		  }
		else
		  {
		    ax_const_l (expr, bits_collected);
		    ax_simple (expr, aop_lsh);
		  }
		ax_simple (expr, aop_bit_or);
	      }

	    bits_collected += size;

	    /* The pieces so far are a value on the stack; the next piece's
	       operations describe a location of their own, in memory unless
	       they say otherwise.  */
	    loc->kind = axs_lvalue_memory;
	  }
	  break;

	case DW_OP_skip:
	case DW_OP_bra:
	  {
	    LONGEST offset = in.read_signed (2);
	    // The agent's stack items may be wider than an address. The bits above the address size
	    // are cleared, so the branch depends only on those that DWARF gives the value.
	    if (op == DW_OP_bra)
	      ax_zero_ext (expr, addr_size_bits);
	    int i = ax_goto (expr, op == DW_OP_skip ? aop_goto : aop_if_goto);
	    // IN has passed the 2-byte operand, and the jump counts from there. The target may lie
	    // ahead, where no bytecode offset is known yet, so the jump is only noted for the patching
	    // below.
	    dw_labels.push_back (in.ptr + offset - base);
	    patches.push_back (i);
	  }
	  break;

	case DW_OP_call2:
	case DW_OP_call4:
	  {
	    cu_offset cu_off
	      = (cu_offset) in.read_unsigned (op == DW_OP_call2 ? 2 : 4);
	    // The called DIE may have a location list, so the fetch needs a code address to choose by;
	    // the scope serves as that, in place of a frame's PC.
	    auto get_scope = [expr] () { return expr->scope; };
	    struct dwarf2_locexpr_baton block
	      = dwarf2_fetch_die_loc_cu_off (cu_off, per_cu, per_objfile,
					     get_scope);
	    /* DW_OP_call_ref is refused, so the DIE is in this unit.  */
	    vorn_assert (block.per_cu == per_cu);
	    // The called expression is compiled in line and works on the same stack. For a DIE without
	    // a location the range is empty and nothing is added.
	    dwarf2_compile_expr_to_ax (expr, loc, addr_size, block.data,
				       block.data + block.size, per_cu,
				       per_objfile);
	  }
	  break;

	default:
	  unimplemented (op);
	}
    }

  // After pieces the object has been assembled on the stack, so the result is a value, whatever
  // the last piece's own location was.
  if (bits_collected > 0)
    loc->kind = axs_rvalue;

  /* Patch the jumps now that every operation has its place.  */
  for (size_t i = 0; i < patches.size (); ++i)
    {
      // A target has to be the start of an operation inside this expression. An offset in the
      // middle of an operand still has -1 in the table and is refused like one out of range.
      int targ = dw_labels[i];
      if (targ < 0 || (size_t) targ >= offsets.size () || offsets[targ] == -1)
	error (_("invalid label"));
      ax_label (expr, patches[i], offsets[targ]);
    }
}

/* Symbol operations.  */

/* When the expression DATA starts with an operation that needs a frame,
   the name under which the evaluator reports the frame missing; null
   otherwise.  The operands are read as the evaluator reads them, so a
   truncated one fails alike.  */

static const char *
locexpr_first_op_needing_frame (const vorn_byte *data, size_t size)
{
  // An empty expression needs no frame: reading it goes on to the optimized-out value.
  if (size == 0)
    return nullptr;

  const vorn_byte *end = data + size;
  const vorn_byte op = data[0];
  uint64_t reg;
  int64_t offset;

  if (op >= DW_OP_reg0 && op <= DW_OP_reg31)
    return "DW_OP_reg";
  if (op == DW_OP_call_frame_cfa)
    return "DW_OP_call_frame_cfa";
  if (op == DW_OP_regx)
    {
      safe_read_uleb128 (data + 1, end, &reg);
      return "DW_OP_regx";
    }
  if (op == DW_OP_fbreg)
    {
      safe_read_sleb128 (data + 1, end, &offset);
      return "DW_OP_fbreg";
    }
  if (op >= DW_OP_breg0 && op <= DW_OP_breg31)
    {
      safe_read_sleb128 (data + 1, end, &offset);
      return "DW_OP_breg";
    }
  if (op == DW_OP_bregx)
    {
      const vorn_byte *p = safe_read_uleb128 (data + 1, end, &reg);
      safe_read_sleb128 (p, end, &offset);
      return "DW_OP_bregx";
    }
  return nullptr;
}

static struct value *
locexpr_read_variable (struct symbol *symbol, frame_info_ptr *frame)
{
  // The type behind aux_value depends on the operations table installed with the symbol: the
  // locexpr functions expect this baton and the loclist functions the other one. Table and baton
  // have to be set together, as the cast checks nothing.
  auto *dlbaton = (struct dwarf2_locexpr_baton *) symbol->aux_value;

  /* Without a frame such an expression fails at its first operation:
     failing here spares setting the evaluator up.  */
  if (frame == nullptr || *frame == nullptr)
    if (const char *op = locexpr_first_op_needing_frame (dlbaton->data,
							 dlbaton->size))
      ensure_have_frame (nullptr, op);

  // FRAME may be null here, as for a variable at a fixed address; the evaluation then runs without
  // one.
  return dwarf2_evaluate_loc_desc (symbol->type (),
				   frame != nullptr ? *frame : nullptr,
				   dlbaton->data, dlbaton->size,
				   dlbaton->per_cu, dlbaton->per_objfile);
}

/* Whether reading a variable needs a frame is asked for every variable an
   expression names, many times a second by a breakpoint condition: an
   expression that starts with an operation on the frame answers without
   the error that reading it without one throws.  */

static bool
locexpr_needs_frame_p (struct symbol *symbol)
{
  auto *dlbaton = (struct dwarf2_locexpr_baton *) symbol->aux_value;
  return locexpr_first_op_needing_frame (dlbaton->data,
					 dlbaton->size) != nullptr;
}

// Works on the symbol's ordinary location: the register or frame offset found there is the key to
// look up among the parameters at the call site. Both FRAME and the frame it points to are used
// without a test, so callers have to supply them.
static struct value *
locexpr_read_variable_at_entry (struct symbol *symbol, frame_info_ptr *frame)
{
  auto *dlbaton = (struct dwarf2_locexpr_baton *) symbol->aux_value;
  return value_of_dwarf_block_entry (symbol->type (), *frame, dlbaton->data,
				     dlbaton->size);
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
  // When no range covers the PC, SIZE is 0 and the result is an optimized-out value.
  return dwarf2_evaluate_loc_desc (symbol->type (), frame, data, size,
				   dlbaton->per_cu, dlbaton->per_objfile);
}

/* A location list is chosen by the frame's PC.  */

static bool
loclist_needs_frame_p (struct symbol *symbol)
{
  return true;
}

static struct value *
loclist_read_variable_at_entry (struct symbol *symbol, frame_info_ptr *framep)
{
  auto *dlbaton = (struct dwarf2_loclist_baton *) symbol->aux_value;
  frame_info_ptr frame = framep != nullptr ? *framep : nullptr;
  ensure_have_frame (frame, "loclist at entry");

  CORE_ADDR pc;
  size_t size;
  const vorn_byte *data = nullptr;
  // The list is searched with the function's start address, not the frame's current PC, because
  // the variable's location at entry is the one the caller's parameter can be matched with.
  if (get_frame_func_if_available (frame, &pc))
    data = dwarf2_find_location_expression (dlbaton, &size, pc);
  // SIZE is set only if the search ran, so DATA, null from the start, is what decides.
  if (data == nullptr)
    return allocate_optimized_out_value (symbol->type ());
  return value_of_dwarf_block_entry (symbol->type (), frame, data, size);
}

static void
locexpr_describe_location (struct symbol *symbol, CORE_ADDR addr,
			   struct ui_file *stream)
{
  auto *dlbaton = (struct dwarf2_locexpr_baton *) symbol->aux_value;
  // Nothing is printed for an empty expression, and the caller's sentence is left to it.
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
  // The hook is chosen by the symbol's table, so this serves both kinds: a single expression
  // ignores the PC, a list selects by it.
  ops->find_frame_base_location (framefunc, get_frame_pc (frame), &start,
				 &length);
  struct type *type = builtin_type (get_frame_arch (frame))->builtin_data_ptr;
  struct value *result = dwarf2_evaluate_loc_desc (type, frame, start,
						   length, per_cu,
						   per_objfile);
  // The frame base is the address of the place the expression locates, not what is stored there.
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
  // If no range covers PC the length is set to 0, which func_get_frame_base_dwarf_block turns into
  // its error.
  auto *dlbaton = (struct dwarf2_loclist_baton *) framefunc->aux_value;
  *start = dwarf2_find_location_expression (dlbaton, length, pc);
}

static void
loclist_describe_location (struct symbol *symbol, CORE_ADDR addr,
			   struct ui_file *stream)
{
  auto *dlbaton = (struct dwarf2_loclist_baton *) symbol->aux_value;
  struct vornarch *arch = dlbaton->per_objfile->objfile->arch ();
  // The walker wants a finished message, so the one naming the symbol is built beforehand and kept
  // in a local that lasts for the whole walk.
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
       // The low bound stands for the PC within this range: a frame-base phrase looks up its
       // function and frame base at that address.
       locexpr_describe_location_1 (symbol, low, stream, expr, len,
				    dlbaton->per_cu->addr_size (),
				    dlbaton->per_cu->offset_size (),
				    dlbaton->per_cu, dlbaton->per_objfile);
       vorn_printf (stream, "\n");
       // False keeps the walk going, so that each range is printed and not only the first.
       return false;
     },
     [&] (CORE_ADDR base)
     {
       vorn_printf (stream, _("  Base address %s\n"), paddress (arch, base));
     });
}

static void
locexpr_tracepoint_var_ref (struct symbol *symbol, struct agent_expr *ax,
			    struct axs_value *value)
{
  auto *dlbaton = (struct dwarf2_locexpr_baton *) symbol->aux_value;
  unsigned int addr_size = dlbaton->per_cu->addr_size ();

  // No bytecode is added for an empty expression; the flag tells the caller that there is nothing
  // to collect.
  if (dlbaton->size == 0)
    value->optimized_out = true;
  else
    dwarf2_compile_expr_to_ax (ax, value, addr_size, dlbaton->data,
			       dlbaton->data + dlbaton->size, dlbaton->per_cu,
			       dlbaton->per_objfile);
}

static void
loclist_tracepoint_var_ref (struct symbol *symbol, struct agent_expr *ax,
			    struct axs_value *value)
{
  auto *dlbaton = (struct dwarf2_loclist_baton *) symbol->aux_value;
  unsigned int addr_size = dlbaton->per_cu->addr_size ();

  size_t size;
  // The range is chosen once, for the address the bytecode is compiled for. The code has no way to
  // pick another range when it runs.
  const vorn_byte *data = dwarf2_find_location_expression (dlbaton, &size,
							   ax->scope);
  if (size == 0)
    value->optimized_out = true;
  else
    dwarf2_compile_expr_to_ax (ax, value, addr_size, data, data + size,
			       dlbaton->per_cu, dlbaton->per_objfile);
}

/* The C code of the compile commands that computes SYMBOL's address into
   RESULT_NAME inside the injected code.  */

static void
locexpr_generate_c_location (struct symbol *sym, string_file *stream,
			     struct vornarch *vornarch,
			     std::vector<bool> &registers_used,
			     CORE_ADDR pc, const char *result_name)
{
  auto *dlbaton = (struct dwarf2_locexpr_baton *) sym->aux_value;
  unsigned int addr_size = dlbaton->per_cu->addr_size ();

  // Refused before any C code is written to STREAM, unlike reading the variable, which gives an
  // optimized-out value in this case.
  if (dlbaton->size == 0)
    error (_("symbol \"%s\" is optimized out"), sym->natural_name ());

  compile_dwarf_expr_to_c (stream, result_name, sym, pc, vornarch,
			   registers_used, addr_size, dlbaton->data,
			   dlbaton->data + dlbaton->size, dlbaton->per_cu,
			   dlbaton->per_objfile);
}

static void
loclist_generate_c_location (struct symbol *sym, string_file *stream,
			     struct vornarch *vornarch,
			     std::vector<bool> &registers_used,
			     CORE_ADDR pc, const char *result_name)
{
  auto *dlbaton = (struct dwarf2_loclist_baton *) sym->aux_value;
  unsigned int addr_size = dlbaton->per_cu->addr_size ();

  size_t size;
  const vorn_byte *data = dwarf2_find_location_expression (dlbaton, &size,
							   pc);
  // DATA is null when no range covers PC, and SIZE is 0 when the range that does has an empty
  // expression; neither leaves anything to compile.
  if (data == nullptr || size == 0)
    error (_("symbol \"%s\" is optimized out"), sym->natural_name ());

  compile_dwarf_expr_to_c (stream, result_name, sym, pc, vornarch,
			   registers_used, addr_size, data, data + size,
			   dlbaton->per_cu, dlbaton->per_objfile);
}

void
dwarf2_compile_property_to_c (string_file *stream, const char *result_name,
			      struct vornarch *vornarch,
			      std::vector<bool> &registers_used,
			      const struct dynamic_prop *prop, CORE_ADDR pc,
			      struct symbol *sym)
{
  auto *baton = (const struct dwarf2_property_baton *) prop->baton ();
  const vorn_byte *data;
  size_t size;
  dwarf2_per_cu_data *per_cu;
  dwarf2_per_objfile *per_objfile;

  // Only the two location kinds are compiled here. Constants and the other kinds have to be dealt
  // with by the caller, as the assertion below shows.
  if (prop->kind () == PROP_LOCEXPR)
    {
      data = baton->locexpr.data;
      size = baton->locexpr.size;
      per_cu = baton->locexpr.per_cu;
      per_objfile = baton->locexpr.per_objfile;
    }
  else
    {
      vorn_assert (prop->kind () == PROP_LOCLIST);
      data = dwarf2_find_location_expression (&baton->loclist, &size, pc);
      per_cu = baton->loclist.per_cu;
      per_objfile = baton->loclist.per_objfile;
    }

  // SYM serves only as the name in this message and as context for the generated code; the
  // expression itself comes from PROP.
  if (data == nullptr || size == 0)
    error (_("symbol \"%s\" is optimized out"), sym->natural_name ());

  compile_dwarf_bounds_to_c (stream, result_name, prop, sym, pc, vornarch,
			     registers_used, per_cu->addr_size (), data,
			     data + size, per_cu, per_objfile);
}

static void
locexpr_find_frame_base_location (struct symbol *framefunc, CORE_ADDR pc,
				  const vorn_byte **start, size_t *length)
{
  // One expression holds for the whole function, so PC is not looked at. A length of 0 is passed
  // on and becomes an error in func_get_frame_base_dwarf_block.
  auto *symbaton = (struct dwarf2_locexpr_baton *) framefunc->aux_value;
  *length = symbaton->size;
  *start = symbaton->data;
}

// For symbols with one location expression, whose aux_value is a dwarf2_locexpr_baton. The entries
// are positional; the flag in the middle is false here and true in the location-list table below.
const struct symbol_computed_ops dwarf2_locexpr_funcs = {
  locexpr_read_variable,
  locexpr_read_variable_at_entry,
  locexpr_describe_location,
  false,
  locexpr_tracepoint_var_ref,
  locexpr_generate_c_location,
  locexpr_needs_frame_p,
};

// For symbols with a location list, whose aux_value is a dwarf2_loclist_baton. Most of these
// functions first pick a range by a PC or a scope and then share the code of the single-expression
// case.
const struct symbol_computed_ops dwarf2_loclist_funcs = {
  loclist_read_variable,
  loclist_read_variable_at_entry,
  loclist_describe_location,
  true,
  loclist_tracepoint_var_ref,
  loclist_generate_c_location,
  loclist_needs_frame_p,
};

// For functions whose frame base is a single expression. Both this table and the next one reach
// get_frame_base_of, which calls back into the first entry, so that entry must not be null.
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

static void
show_dwarf_always_disassemble (struct ui_file *file, int from_tty,
			       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Whether to always disassemble DWARF expressions is %s.\n"),
	       value);
}

void _initialize_dwarf2loc ();
void
_initialize_dwarf2loc ()
{
  // The variable is read by locexpr_describe_location_1 on each description, so a change takes
  // effect with the next one.
  add_setshow_boolean_cmd ("always-disassemble", class_obscure,
			   &dwarf_always_disassemble,
			   _("Set whether `info address' always disassembles "
			     "DWARF expressions."),
			   _("Show whether `info address' always disassembles "
			     "DWARF expressions."),
			   _("When enabled, DWARF expressions are always "
			     "printed in an assembly-like\n"
			     "syntax.  When disabled, expressions will be "
			     "printed in a more\n"
			     "conversational style, when possible."),
			   nullptr, show_dwarf_always_disassemble,
			   &set_dwarf_cmdlist, &show_dwarf_cmdlist);

  // Any non-zero level turns on the same output here, as the variable is only tested for being
  // non-zero.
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
