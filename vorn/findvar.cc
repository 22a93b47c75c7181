// Values of registers and variables in frames: the pointer and address
// conversions of flat address spaces, and the values of variables.
// Register values and variables that live in frames need frames, which do
// not exist without a live program.

#include "vorn/defs.h"
#include "vorn/findvar.h"

#include "vorn/block.h"
#include "vorn/frame.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/overlay.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

CORE_ADDR
unsigned_pointer_to_address (struct vornarch *vornarch, struct type *type,
			     const vorn_byte *buf)
{
  enum bfd_endian byte_order = type_byte_order (type);
  ULONGEST len = type->length ();
  vorn_assert (len <= sizeof (CORE_ADDR));

  CORE_ADDR addr = 0;
  for (ULONGEST i = 0; i < len; ++i)
    {
      ULONGEST k = byte_order == BFD_ENDIAN_BIG ? i : len - 1 - i;
      addr = (addr << 8) | buf[k];
    }
  return addr;
}

void
unsigned_address_to_pointer (struct vornarch *vornarch, struct type *type,
			     vorn_byte *buf, CORE_ADDR addr)
{
  enum bfd_endian byte_order = type_byte_order (type);
  ULONGEST len = type->length ();
  vorn_assert (len <= sizeof (CORE_ADDR));

  for (ULONGEST i = 0; i < len; ++i)
    {
      ULONGEST k = byte_order == BFD_ENDIAN_BIG ? len - 1 - i : i;
      buf[k] = (vorn_byte) (addr & 0xff);
      addr >>= 8;
    }
}

struct value *
default_value_from_register (struct vornarch *vornarch, struct type *type,
			     int regnum, struct frame_id frame_id)
{
  int len = type->length ();
  struct value *value = allocate_value_lazy (type);
  frame_info_ptr frame = frame_find_by_id (frame_id);

  VALUE_LVAL (value) = lval_register;
  VALUE_REGNUM (value) = regnum;
  /* The value remembers the younger frame, from which the register is
     unwound.  */
  value_context (value).next_frame_id
    = frame == nullptr ? null_frame_id
		       : get_frame_id (get_next_frame_sentinel_okay (frame));

  /* A narrow value sits at the end of a big-endian register.  */
  if (type_byte_order (type) == BFD_ENDIAN_BIG
      && len < register_size (vornarch, regnum))
    set_value_offset (value, register_size (vornarch, regnum) - len);
  return value;
}

/* The unsigned number in the LEN bytes at ADDR.  */

static ULONGEST
gather_bytes (const vorn_byte *addr, int len, enum bfd_endian byte_order)
{
  if (len > (int) sizeof (ULONGEST))
    error (_("That operation is not available on integers of more than %d "
	     "bytes."), (int) sizeof (ULONGEST));

  ULONGEST retval = 0;
  if (byte_order == BFD_ENDIAN_BIG)
    for (int i = 0; i < len; i++)
      retval = (retval << 8) | addr[i];
  else
    for (int i = len - 1; i >= 0; i--)
      retval = (retval << 8) | addr[i];
  return retval;
}

LONGEST
extract_signed_integer (const vorn_byte *addr, int len,
			enum bfd_endian byte_order)
{
  ULONGEST retval = gather_bytes (addr, len, byte_order);

  /* Sign-extend from the top bit of the most significant byte.  */
  if (len > 0 && len < (int) sizeof (ULONGEST))
    {
      ULONGEST sign = (ULONGEST) 1 << (8 * len - 1);
      if ((retval & sign) != 0)
	retval |= ~(ULONGEST) 0 << (8 * len);
    }
  return (LONGEST) retval;
}

ULONGEST
extract_unsigned_integer (const vorn_byte *addr, int len,
			  enum bfd_endian byte_order)
{
  return gather_bytes (addr, len, byte_order);
}

/* Store the 64-bit VAL in LEN bytes, FILL being the byte of the bits
   beyond 64.  */

static void
scatter_bytes (vorn_byte *addr, int len, enum bfd_endian byte_order,
	       ULONGEST val, vorn_byte fill)
{
  for (int i = 0; i < len; i++)
    {
      vorn_byte b = i < (int) sizeof (ULONGEST) ? (vorn_byte) (val >> (8 * i))
						  : fill;
      if (byte_order == BFD_ENDIAN_BIG)
	addr[len - 1 - i] = b;
      else
	addr[i] = b;
    }
}

void
store_signed_integer (vorn_byte *addr, int len, enum bfd_endian byte_order,
		      LONGEST val)
{
  scatter_bytes (addr, len, byte_order, (ULONGEST) val, val < 0 ? 0xff : 0);
}

void
store_unsigned_integer (vorn_byte *addr, int len, enum bfd_endian byte_order,
			ULONGEST val)
{
  scatter_bytes (addr, len, byte_order, val, 0);
}

CORE_ADDR
extract_typed_address (const vorn_byte *buf, struct type *type)
{
  if (!type->is_pointer_or_reference ())
    internal_error (_("extract_typed_address: "
		      "type is not a pointer or reference"));

  return vornarch_pointer_to_address (type->arch (), type, buf);
}

void
store_typed_address (vorn_byte *buf, struct type *type, CORE_ADDR addr)
{
  if (!type->is_pointer_or_reference ())
    internal_error (_("store_typed_address: "
		      "type is not a pointer or reference"));

  vornarch_address_to_pointer (type->arch (), type, buf, addr);
}

/* Variables.  */

bool
symbol_read_needs_frame (struct symbol *sym)
{
  switch (sym->aclass ())
    {
    case LOC_REGISTER:
    case LOC_ARG:
    case LOC_REF_ARG:
    case LOC_REGPARM_ADDR:
    case LOC_LOCAL:
      return true;
    case LOC_COMPUTED:
      /* Until locations are evaluated, a computed one is taken to need
	 the frame it might use.  */
      return true;
    default:
      return sym->aclass () > LOC_COMPUTED;
    }
}

/* ADDR of SYM's section as the program sees it, when overlays are
   debugged.  */

static CORE_ADDR
overlayed_address (struct symbol *sym, CORE_ADDR addr)
{
  if (overlay_debugging && sym->is_objfile_owned ())
    addr = symbol_overlayed_address (addr, sym->obj_section (sym->objfile ()));
  return addr;
}

/* The address of the unresolved SYM, from the first minimal symbol of its
   linkage name in the object files' search order.  */

static CORE_ADDR
unresolved_address (struct symbol *sym)
{
  struct objfile *objfile = sym->objfile ();
  bound_minimal_symbol msym;
  vornarch_iterate_over_objfiles_in_search_order
    (objfile->arch (),
     [&] (struct objfile *obj)
       {
	 msym = lookup_minimal_symbol (sym->linkage_name (), nullptr, obj);
	 return msym.minsym != nullptr;
       },
     objfile);
  if (msym.minsym == nullptr)
    {
      const char *flavour_name = objfile_flavour_name (objfile);
      vorn_assert (flavour_name != nullptr);
      error (_("Missing %s symbol \"%s\"."), flavour_name,
	     sym->linkage_name ());
    }

  struct obj_section *section = msym.obj_section ();
  bool tls = (section != nullptr
	      && (section->the_bfd_section->flags & SEC_THREAD_LOCAL) != 0);
  CORE_ADDR addr = ((section == nullptr || tls)
		    ? msym.minsym->value_raw_address ()
		    : msym.value_address ());
  if (overlay_debugging)
    addr = symbol_overlayed_address (addr, section);
  /* A thread-local symbol's value is an offset in the thread's block.  */
  if (tls)
    addr = target_translate_tls_address (section->objfile, addr);
  return addr;
}

struct value *
default_read_var_value (struct symbol *var, const struct block *var_block,
			frame_info_ptr frame)
{
  struct type *type = var->type ();
  /* The length of a typedef is its target's.  */
  check_typedef (type);

  if (symbol_read_needs_frame (var))
    error (_("Cannot read `%s' without a frame"), var->print_name ());

  switch (var->aclass ())
    {
    case LOC_CONST:
      {
	if (is_dynamic_type (type))
	  type = resolve_dynamic_type (type, {}, 0);
	struct value *v = allocate_value (type);
	store_signed_integer (value_contents_raw (v).data (), type->length (),
			      type_byte_order (type), var->value_longest ());
	VALUE_LVAL (v) = not_lval;
	return v;
      }

    case LOC_CONST_BYTES:
      {
	if (is_dynamic_type (type))
	  type = resolve_dynamic_type (type, {}, 0);
	struct value *v = allocate_value (type);
	memcpy (value_contents_raw (v).data (), var->value_bytes (),
		type->length ());
	VALUE_LVAL (v) = not_lval;
	return v;
      }

    case LOC_LABEL:
      {
	CORE_ADDR addr = overlayed_address (var, var->value_address ());
	struct vornarch *arch = type->arch ();
	struct value *v
	  = value_from_pointer (builtin_type (arch)->builtin_func_ptr, addr);
	return value_cast_pointers (builtin_type (arch)->builtin_data_ptr, v,
				    false);
      }

    case LOC_STATIC:
      {
	CORE_ADDR addr = (var->maybe_copied ? get_symbol_address (var)
			  : var->value_address ());
	return value_at_lazy (type, overlayed_address (var, addr));
      }

    case LOC_BLOCK:
      return value_at_lazy (type,
			    overlayed_address (var,
					       var->value_block ()->entry_pc ()));

    case LOC_UNRESOLVED:
      return value_at_lazy (type, unresolved_address (var));

    case LOC_OPTIMIZED_OUT:
      if (is_dynamic_type (type))
	type = resolve_dynamic_type (type, {}, 0);
      return allocate_optimized_out_value (type);

    case LOC_TYPEDEF:
      error (_("Cannot look up value of a typedef `%s'."), var->print_name ());

    default:
      error (_("Cannot look up value of a botched symbol `%s'."),
	     var->print_name ());
    }
}
