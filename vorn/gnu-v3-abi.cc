// The common vendor-neutral C++ ABI: objects of dynamic classes start with
// a pointer into a virtual table; virtual bases, the offset to the whole
// object and the type information sit before that address point; pointers
// to methods are two words.

#include "vorn/defs.h"

#include <demangle.h>

#include <algorithm>
#include <map>

#include "vorn/cli/cli-style.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/c-lang.h"
#include "vorn/findvar.h"
#include "vorn/printcmd.h"
#include "vorn/vorn-demangle.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

static struct cp_abi_ops gnu_v3_abi_ops;

/* The fields of the virtual table type, by number.  */
enum {
  vtable_field_vcall_and_vbase_offsets,
  vtable_field_offset_to_top,
  vtable_field_type_info,
  vtable_field_virtual_functions
};

/* The per-architecture virtual table type and the fallback type of
   std::type_info.  */
static const registry<vornarch>::key<struct type, noop_deleter<struct type>>
  vtable_type_vornarch_data;
static const registry<vornarch>::key<struct type, noop_deleter<struct type>>
  std_type_info_vornarch_data;

static int
gnuv3_is_vtable_name (const char *name)
{
  return startswith (name, "_ZTV");
}

static int
gnuv3_is_operator_name (const char *name)
{
  return startswith (name, CP_OPERATOR_STR);
}

/* The virtual table type of ARCH, built on first use.  */

static struct type *
get_vorn_vtable_type (struct vornarch *arch)
{
  struct type *t;
  struct field *field_list, *field;
  int offset;

  struct type *result = vtable_type_vornarch_data.get (arch);
  if (result)
    return result;

  struct type *void_ptr_type
    = builtin_type (arch)->builtin_data_ptr;
  struct type *ptr_to_void_fn_type
    = builtin_type (arch)->builtin_func_ptr;

  /* ptrdiff_t is a signed integer of the width of a pointer.  */
  struct type *ptrdiff_type
    = arch_integer_type (arch, vornarch_ptr_bit (arch), 0, "ptrdiff_t");

  /* Four fields, in order: the vcall and vbase offsets (an array with no
     elements, reached with negative indexes), the offset to the top, the
     type information and the virtual functions (again an array with no
     elements).  */
  field_list = XCNEWVEC (struct field, 4);
  memset (field_list, 0, sizeof (struct field) * 4);
  offset = 0;

  field = &field_list[vtable_field_vcall_and_vbase_offsets];
  field->set_name ("vcall_and_vbase_offsets");
  field->set_type (lookup_array_range_type (ptrdiff_type, 0, -1));
  field->set_loc_bitpos (offset * TARGET_CHAR_BIT);
  offset += field->type ()->length ();

  field = &field_list[vtable_field_offset_to_top];
  field->set_name ("offset_to_top");
  field->set_type (ptrdiff_type);
  field->set_loc_bitpos (offset * TARGET_CHAR_BIT);
  offset += field->type ()->length ();

  field = &field_list[vtable_field_type_info];
  field->set_name ("type_info");
  field->set_type (void_ptr_type);
  field->set_loc_bitpos (offset * TARGET_CHAR_BIT);
  offset += field->type ()->length ();

  field = &field_list[vtable_field_virtual_functions];
  field->set_name ("virtual_functions");
  field->set_type (lookup_array_range_type (ptr_to_void_fn_type, 0, -1));
  field->set_loc_bitpos (offset * TARGET_CHAR_BIT);
  offset += field->type ()->length ();

  t = arch_type (arch, TYPE_CODE_STRUCT, offset * TARGET_CHAR_BIT, nullptr);
  t->set_num_fields (4);
  t->set_fields (field_list);
  t->set_name ("vorn_gnu_v3_abi_vtable");
  INIT_CPLUS_SPECIFIC (t);

  result = make_type_with_address_space (t, TYPE_INSTANCE_FLAG_CODE_SPACE);
  vtable_type_vornarch_data.set (arch, result);
  return result;
}

/* The ptrdiff_t of the virtual table's offsets.  */

static struct type *
vtable_ptrdiff_type (struct vornarch *vornarch)
{
  struct type *vtable_type = get_vorn_vtable_type (vornarch);

  return vtable_type->field (vtable_field_offset_to_top).type ();
}

/* Where the object's virtual table pointer points: the byte position of
   "virtual_functions".  */

static int
vtable_address_point_offset (struct vornarch *vornarch)
{
  struct type *vtable_type = get_vorn_vtable_type (vornarch);

  return (vtable_type->field (vtable_field_virtual_functions).loc_bitpos ()
	  / TARGET_CHAR_BIT);
}

/* Whether TYPE is a dynamic class: it has a virtual table pointer because
   of a virtual method, a virtual base or a dynamic base.  The answer is
   cached in the class.  */

static int
gnuv3_dynamic_class (struct type *type)
{
  int fieldnum, fieldelem;

  type = check_typedef (type);
  vorn_assert (type->code () == TYPE_CODE_STRUCT
	       || type->code () == TYPE_CODE_UNION);

  if (type->code () == TYPE_CODE_UNION)
    return 0;

  if (TYPE_CPLUS_DYNAMIC (type))
    return TYPE_CPLUS_DYNAMIC (type) == 1;

  ALLOCATE_CPLUS_STRUCT_TYPE (type);

  for (fieldnum = 0; fieldnum < TYPE_N_BASECLASSES (type); fieldnum++)
    if (BASETYPE_VIA_VIRTUAL (type, fieldnum)
	|| gnuv3_dynamic_class (type->field (fieldnum).type ()))
      {
	TYPE_CPLUS_DYNAMIC (type) = 1;
	return 1;
      }

  for (fieldnum = 0; fieldnum < TYPE_NFN_FIELDS (type); fieldnum++)
    for (fieldelem = 0; fieldelem < TYPE_FN_FIELDLIST_LENGTH (type, fieldnum);
	 fieldelem++)
      {
	struct fn_field *f = TYPE_FN_FIELDLIST1 (type, fieldnum);

	if (TYPE_FN_FIELD_VIRTUAL_P (f, fieldelem))
	  {
	    TYPE_CPLUS_DYNAMIC (type) = 1;
	    return 1;
	  }
      }

  TYPE_CPLUS_DYNAMIC (type) = -1;
  return 0;
}

/* The virtual table of the object of CONTAINER_TYPE at CONTAINER_ADDR, as
   a lazy value of the table type; null for a class that has none.  */

static struct value *
gnuv3_get_vtable (struct vornarch *vornarch,
		  struct type *container_type, CORE_ADDR container_addr)
{
  struct type *vtable_type = get_vorn_vtable_type (vornarch);
  struct type *vtable_pointer_type;
  struct value *vtable_pointer;
  CORE_ADDR vtable_address;

  container_type = check_typedef (container_type);
  vorn_assert (container_type->code () == TYPE_CODE_STRUCT);

  if (!gnuv3_dynamic_class (container_type))
    return nullptr;

  /* The object starts with its virtual table pointer.  */
  vtable_pointer_type = lookup_pointer_type (vtable_type);
  vtable_pointer = value_at (vtable_pointer_type, container_addr);
  vtable_address = value_as_address (vtable_pointer);

  /* The table value starts before the address point.  */
  return value_at_lazy (vtable_type,
			vtable_address
			- vtable_address_point_offset (vornarch));
}

static struct type *
gnuv3_rtti_type (struct value *value,
		 int *full_p, LONGEST *top_p, int *using_enc_p)
{
  struct vornarch *vornarch;
  struct type *values_type = check_typedef (value_type (value));
  struct value *vtable;
  struct bound_minimal_symbol vtable_symbol;
  const char *vtable_symbol_name;
  const char *class_name;
  struct type *run_time_type;
  LONGEST offset_to_top;
  const char *atsign;

  /* Only dynamic classes have run-time types.  */
  if (values_type->code () != TYPE_CODE_STRUCT)
    return nullptr;

  vornarch = values_type->arch ();

  if (using_enc_p)
    *using_enc_p = 0;

  vtable = gnuv3_get_vtable (vornarch, values_type,
			     value_as_address (value_addr (value)));
  if (vtable == nullptr)
    return nullptr;

  /* The linker symbol of the table names the class.  */
  vtable_symbol
    = lookup_minimal_symbol_by_pc (value_address (vtable)
				   + value_embedded_offset (vtable));
  if (! vtable_symbol.minsym)
    return nullptr;

  vtable_symbol_name = vtable_symbol.minsym->demangled_name ();
  if (vtable_symbol_name == nullptr
      || !startswith (vtable_symbol_name, "vtable for "))
    {
      warning (_("can't find linker symbol for virtual table for `%s' value"),
	       TYPE_SAFE_NAME (values_type));
      if (vtable_symbol_name)
	warning (_("  found `%s' instead"), vtable_symbol_name);
      return nullptr;
    }
  class_name = vtable_symbol_name + 11;

  /* A version or linkage suffix ("@plt") is not part of the name.  */
  atsign = strchr (class_name, '@');
  if (atsign != nullptr)
    {
      char *copy;

      copy = (char *) alloca (atsign - class_name + 1);
      memcpy (copy, class_name, atsign - class_name);
      copy[atsign - class_name] = '\0';
      class_name = copy;
    }

  run_time_type = cp_lookup_rtti_type (class_name, nullptr);
  if (run_time_type == nullptr)
    return nullptr;

  /* The offset to the top says where this sub-object sits in the whole
     object.  */
  offset_to_top
    = value_as_long (value_field (vtable, vtable_field_offset_to_top));

  if (full_p)
    *full_p = (- offset_to_top == value_embedded_offset (value)
	       && (value_enclosing_type (value)->length ()
		   >= run_time_type->length ()));
  if (top_p)
    *top_p = - offset_to_top;
  return run_time_type;
}

/* The virtual function VTABLE_INDEX of the object CONTAINER, as a pointer
   to FNTYPE.  */

static struct value *
gnuv3_get_virtual_fn (struct vornarch *vornarch, struct value *container,
		      struct type *fntype, int vtable_index)
{
  struct value *vtable, *vfn;

  vtable = gnuv3_get_vtable (vornarch, value_type (container),
			     value_as_address (value_addr (container)));
  vorn_assert (vtable != nullptr);

  vfn = value_subscript (value_field (vtable, vtable_field_virtual_functions),
			 vtable_index);

  /* Function descriptors in the table are used by their address.  */
  if (vornarch_vtable_function_descriptors (vornarch))
    vfn = value_addr (vfn);

  vfn = value_cast (lookup_pointer_type (fntype), vfn);

  return vfn;
}

static struct value *
gnuv3_virtual_fn_field (struct value **value_p,
			struct fn_field *f, int j,
			struct type *vfn_base, int offset)
{
  struct type *values_type = check_typedef (value_type (*value_p));
  struct vornarch *vornarch;

  if (values_type->code () != TYPE_CODE_STRUCT)
    error (_("Only classes can have virtual functions."));

  vornarch = values_type->arch ();

  /* The method is reached through the base that declares it; the cast
     adjusts "this".  */
  if (vfn_base != values_type)
    *value_p = value_cast (vfn_base, *value_p);

  return gnuv3_get_virtual_fn (vornarch, *value_p, TYPE_FN_FIELD_TYPE (f, j),
			       TYPE_FN_FIELD_VOFFSET (f, j));
}

static int
gnuv3_baseclass_offset (struct type *type, int index,
			const vorn_byte *valaddr, LONGEST embedded_offset,
			CORE_ADDR address, const struct value *val)
{
  struct vornarch *vornarch;
  struct type *ptr_type;
  struct value *vtable;
  struct value *vbase_array;
  long int cur_base_offset, base_offset;

  vornarch = type->arch ();
  ptr_type = builtin_type (vornarch)->builtin_data_ptr;

  /* A non-virtual base sits at a fixed place.  */
  if (!BASETYPE_VIA_VIRTUAL (type, index))
    return TYPE_BASECLASS_BITPOS (type, index) / 8;

  /* A virtual base with a DWARF location expression: evaluated for the
     object, with its address pushed.  */
  if (type->field (index).loc_kind () == FIELD_LOC_KIND_DWARF_BLOCK)
    {
      struct dynamic_prop prop;
      prop.set_locexpr (type->field (index).loc_dwarf_block ());

      struct property_addr_info addr_stack;
      addr_stack.type = type;
      addr_stack.addr = address + embedded_offset;
      addr_stack.next = nullptr;

      CORE_ADDR result;
      CORE_ADDR push[] = { addr_stack.addr };
      if (dwarf2_evaluate_property (&prop, nullptr, &addr_stack, &result,
				    push))
	return (int) (result - addr_stack.addr);

      /* The field holds no position to fall back on.  */
      error (_("Cannot evaluate the location of virtual base %s"),
	     TYPE_SAFE_NAME (type->field (index).type ()));
    }

  /* Otherwise the offset is stored in the table, at the (negative) index
     the field's position gives.  */
  cur_base_offset = TYPE_BASECLASS_BITPOS (type, index) / 8;
  if (cur_base_offset >= - vtable_address_point_offset (vornarch))
    error (_("Expected a negative vbase offset (old compiler?)"));

  cur_base_offset = cur_base_offset + vtable_address_point_offset (vornarch);
  if ((- cur_base_offset) % ptr_type->length () != 0)
    error (_("Misaligned vbase offset."));
  cur_base_offset = cur_base_offset / ((int) ptr_type->length ());

  vtable = gnuv3_get_vtable (vornarch, type, address + embedded_offset);
  vorn_assert (vtable);
  vbase_array = value_field (vtable, vtable_field_vcall_and_vbase_offsets);
  base_offset = value_as_long (value_subscript (vbase_array, cur_base_offset));
  return base_offset;
}

/* The physical name of the virtual method at VOFFSET of DOMAIN, looking
   through the non-virtual bases that ADJUSTMENT lands in; null when
   there is none.  */

static const char *
gnuv3_find_method_in (struct type *domain, CORE_ADDR voffset,
		      LONGEST adjustment)
{
  int i;

  /* The class's own methods, when "this" needs no adjustment.  */
  domain = check_typedef (domain);
  if (adjustment == 0)
    {
      int len;

      len = TYPE_NFN_FIELDS (domain);
      for (i = 0; i < len; i++)
	{
	  int len2, j;
	  struct fn_field *f;

	  f = TYPE_FN_FIELDLIST1 (domain, i);
	  len2 = TYPE_FN_FIELDLIST_LENGTH (domain, i);

	  check_stub_method_group (domain, i);
	  for (j = 0; j < len2; j++)
	    if (TYPE_FN_FIELD_VOFFSET (f, j) == (LONGEST) voffset)
	      return TYPE_FN_FIELD_PHYSNAME (f, j);
	}
    }

  /* The first non-virtual base whose bytes hold the adjustment.  */
  for (i = 0; i < TYPE_N_BASECLASSES (domain); i++)
    {
      int pos;
      struct type *basetype;

      if (BASETYPE_VIA_VIRTUAL (domain, i))
	continue;

      pos = TYPE_BASECLASS_BITPOS (domain, i) / 8;
      basetype = domain->field (i).type ();
      if (adjustment >= pos
	  && adjustment < pos + (LONGEST) basetype->length ())
	return gnuv3_find_method_in (basetype, voffset, adjustment - pos);
    }

  return nullptr;
}

/* Decode the method pointer CONTENTS: the virtual mark, with *VALUE_P the
   address (or the table offset of a virtual method) and *ADJUSTMENT_P
   the "this" adjustment.  */

static int
gnuv3_decode_method_ptr (struct vornarch *vornarch,
			 const vorn_byte *contents,
			 CORE_ADDR *value_p,
			 LONGEST *adjustment_p)
{
  struct type *funcptr_type = builtin_type (vornarch)->builtin_func_ptr;
  struct type *offset_type = vtable_ptrdiff_type (vornarch);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  CORE_ADDR ptr_value;
  LONGEST voffset, adjustment;
  int vbit;

  /* Word 0 is the address or the table offset, word 1 the adjustment.  */
  ptr_value = extract_typed_address (contents, funcptr_type);
  voffset = extract_signed_integer (contents,
				    funcptr_type->length (), byte_order);
  contents += funcptr_type->length ();
  adjustment = extract_signed_integer (contents,
				       offset_type->length (), byte_order);

  if (!vornarch_vbit_in_delta (vornarch))
    {
      vbit = voffset & 1;
      voffset = voffset ^ vbit;
    }
  else
    {
      vbit = adjustment & 1;
      adjustment = adjustment >> 1;
    }

  *value_p = vbit? voffset : ptr_value;
  *adjustment_p = adjustment;
  return vbit;
}

static void
gnuv3_print_method_ptr (const vorn_byte *contents,
			struct type *type,
			struct ui_file *stream)
{
  struct type *self_type = TYPE_SELF_TYPE (type);
  struct vornarch *vornarch = self_type->arch ();
  CORE_ADDR ptr_value;
  LONGEST adjustment;
  int vbit;

  vbit = gnuv3_decode_method_ptr (vornarch, contents, &ptr_value, &adjustment);

  /* The null method pointer.  */
  if (vbit == 0 && ptr_value == 0)
    {
      vorn_printf (stream, "NULL");
      return;
    }

  if (vbit)
    {
      CORE_ADDR voffset;
      const char *physname;

      voffset = ptr_value / vtable_ptrdiff_type (vornarch)->length ();
      physname = gnuv3_find_method_in (self_type, voffset, adjustment);

      /* A known virtual method prints by name, without an adjustment.  */
      if (physname)
	{
	  vorn::unique_xmalloc_ptr<char> demangled_name
	    = vorn_demangle (physname, DMGL_ANSI | DMGL_PARAMS);

	  vorn_printf (stream, "&virtual ");
	  if (demangled_name == nullptr)
	    vorn_puts (physname, stream);
	  else
	    vorn_puts (demangled_name.get (), stream);
	  return;
	}
    }
  else if (ptr_value != 0)
    {
      /* "(TYPE) ADDRESS <SYMBOL>".  */
      vorn_puts ("(", stream);
      c_print_type (type, "", stream, -1, 0, current_language->la_language,
		    &type_print_raw_options);
      vorn_puts (") ", stream);

      value_print_options opts;
      get_user_print_options (&opts);
      print_address_demangle (&opts, vornarch, ptr_value, stream, demangle);
    }

  if (vbit)
    {
      vorn_printf (stream, "&virtual table offset ");
      print_longest (stream, 'd', 1, ptr_value);
    }

  if (adjustment)
    {
      vorn_printf (stream, ", this adjustment ");
      print_longest (stream, 'd', 1, adjustment);
    }
}

static int
gnuv3_method_ptr_size (struct type *type)
{
  struct vornarch *vornarch = type->arch ();

  return 2 * builtin_type (vornarch)->builtin_data_ptr->length ();
}

static void
gnuv3_make_method_ptr (struct type *type, vorn_byte *contents,
		       CORE_ADDR value, int is_virtual)
{
  struct vornarch *vornarch = type->arch ();
  int size = builtin_type (vornarch)->builtin_data_ptr->length ();
  enum bfd_endian byte_order = type_byte_order (type);

  /* A virtual method is stored as its byte offset in the table, with the
     virtual mark in word 0 or, on some architectures, in word 1.  */
  if (!vornarch_vbit_in_delta (vornarch))
    {
      store_unsigned_integer (contents, size, byte_order,
			      is_virtual
			      ? value * size + 1 : value);
      store_unsigned_integer (contents + size, size, byte_order, 0);
    }
  else
    {
      store_unsigned_integer (contents, size, byte_order,
			      is_virtual ? value * size : value);
      store_unsigned_integer (contents + size, size, byte_order, is_virtual);
    }
}

static struct value *
gnuv3_method_ptr_to_value (struct value **this_p, struct value *method_ptr)
{
  struct vornarch *vornarch;
  const vorn_byte *contents = value_contents (method_ptr).data ();
  CORE_ADDR ptr_value;
  struct type *self_type, *final_type, *method_type;
  LONGEST adjustment;
  int vbit;

  self_type = TYPE_SELF_TYPE (check_typedef (value_type (method_ptr)));
  final_type = lookup_pointer_type (self_type);

  method_type = check_typedef (value_type (method_ptr))->target_type ();

  vornarch = self_type->arch ();
  vbit = gnuv3_decode_method_ptr (vornarch, contents, &ptr_value, &adjustment);

  /* "this" moves by the adjustment, as bytes.  */
  *this_p = value_cast (final_type, *this_p);

  struct type *char_ptr_type
    = lookup_pointer_type (builtin_type (vornarch)->builtin_char);
  *this_p = value_cast (char_ptr_type, *this_p);
  *this_p = value_ptradd (*this_p, adjustment);
  *this_p = value_cast (final_type, *this_p);

  if (vbit)
    {
      LONGEST voffset;

      voffset = ptr_value / vtable_ptrdiff_type (vornarch)->length ();
      return gnuv3_get_virtual_fn (vornarch, value_ind (*this_p),
				   method_type, voffset);
    }
  else
    return value_from_pointer (lookup_pointer_type (method_type), ptr_value);
}

/* "info vtbl".  */

/* One sub-object of a dynamic class and the largest table index of the
   virtual methods its class declares.  */
struct value_and_voffset
{
  struct value *value;
  int max_voffset;
};

/* The sub-objects by address.  */
typedef std::map<CORE_ADDR, value_and_voffset *> value_and_voffset_map;

/* Gather the sub-objects of dynamic classes of VALUE and its bases.  */

static void
compute_vtable_size (value_and_voffset_map &offset_hash,
		     std::vector<value_and_voffset *> *offset_vec,
		     struct value *value)
{
  int i;
  struct type *type = check_typedef (value_type (value));
  value_and_voffset *current_vo;

  vorn_assert (type->code () == TYPE_CODE_STRUCT);

  if (!gnuv3_dynamic_class (type))
    return;

  CORE_ADDR addr = value_address (value) + value_embedded_offset (value);
  auto iter = offset_hash.find (addr);
  if (iter != offset_hash.end ())
    current_vo = iter->second;
  else
    {
      current_vo = XNEW (value_and_voffset);
      current_vo->value = value;
      current_vo->max_voffset = -1;
      offset_hash[addr] = current_vo;
      offset_vec->push_back (current_vo);
    }

  /* The largest table index of this class's own virtual methods.  */
  for (i = 0; i < TYPE_NFN_FIELDS (type); ++i)
    {
      int j;
      struct fn_field *fn = TYPE_FN_FIELDLIST1 (type, i);

      for (j = 0; j < TYPE_FN_FIELDLIST_LENGTH (type, i); ++j)
	{
	  if (TYPE_FN_FIELD_VIRTUAL_P (fn, j))
	    {
	      int voffset = TYPE_FN_FIELD_VOFFSET (fn, j);

	      if (voffset > current_vo->max_voffset)
		current_vo->max_voffset = voffset;
	    }
	}
    }

  for (i = 0; i < TYPE_N_BASECLASSES (type); ++i)
    compute_vtable_size (offset_hash, offset_vec, value_field (value, i));
}

/* Print one table.  */

static void
print_one_vtable (struct vornarch *vornarch, struct value *value,
		  int max_voffset,
		  struct value_print_options *opts)
{
  int i;
  struct type *type = check_typedef (value_type (value));
  struct value *vtable;
  CORE_ADDR vt_addr;

  vtable = gnuv3_get_vtable (vornarch, type,
			     value_address (value)
			     + value_embedded_offset (value));
  vt_addr = value_address (value_field (vtable,
					vtable_field_virtual_functions));

  vorn_printf (_("vtable for '%s' @ %s (subobject @ %s):\n"),
	       TYPE_SAFE_NAME (type), paddress (vornarch, vt_addr),
	       paddress (vornarch, (value_address (value)
				    + value_embedded_offset (value))));

  for (i = 0; i <= max_voffset; ++i)
    {
      /* An unreadable entry does not stop the listing.  */
      CORE_ADDR addr = 0;
      int got_error = 0;
      struct value *vfn;

      try
	{
	  vfn = value_subscript (value_field (vtable,
					      vtable_field_virtual_functions),
				 i);

	  if (vornarch_vtable_function_descriptors (vornarch))
	    vfn = value_addr (vfn);

	  addr = value_as_address (vfn);
	}
      catch (const vorn_exception_error &ex)
	{
	  fprintf_styled (vorn_stdout, metadata_style.style (),
			  _("<error: %s>"), ex.what ());
	  got_error = 1;
	}

      if (!got_error)
	print_function_pointer_address (opts, vornarch, addr, vorn_stdout);
      vorn_printf ("\n");
    }
}

static void
gnuv3_print_vtable (struct value *value)
{
  struct vornarch *vornarch;
  struct type *type;
  struct value *vtable;
  struct value_print_options opts;

  value = coerce_ref (value);
  type = check_typedef (value_type (value));
  if (type->code () == TYPE_CODE_PTR)
    {
      value = value_ind (value);
      type = check_typedef (value_type (value));
    }

  get_user_print_options (&opts);

  if (opts.objectprint)
    {
      value = value_full_object (value, nullptr, 0, 0, 0);
      type = check_typedef (value_type (value));
    }

  vornarch = type->arch ();

  vtable = nullptr;
  if (type->code () == TYPE_CODE_STRUCT)
    vtable = gnuv3_get_vtable (vornarch, type,
			       value_as_address (value_addr (value)));

  if (!vtable)
    {
      vorn_printf (_("This object does not have a virtual function table\n"));
      return;
    }

  value_and_voffset_map offset_hash;
  std::vector<value_and_voffset *> result_vec;

  compute_vtable_size (offset_hash, &result_vec, value);
  std::sort (result_vec.begin (), result_vec.end (),
	     [] (value_and_voffset *va, value_and_voffset *vb)
	     {
	       CORE_ADDR addra = (value_address (va->value)
				  + value_embedded_offset (va->value));
	       CORE_ADDR addrb = (value_address (vb->value)
				  + value_embedded_offset (vb->value));
	       return addra < addrb;
	     });

  int count = 0;
  for (value_and_voffset *iter : result_vec)
    {
      if (iter->max_voffset >= 0)
	{
	  if (count > 0)
	    vorn_printf ("\n");
	  print_one_vtable (vornarch, iter->value, iter->max_voffset, &opts);
	  ++count;
	}
    }

  for (value_and_voffset *iter : result_vec)
    xfree (iter);
}

/* typeid.  */

/* The fallback std::type_info of ARCH: a vtable pointer and the name.  */

static struct type *
build_std_type_info_type (struct vornarch *arch)
{
  struct type *t;
  struct field *field_list, *field;
  int offset;
  struct type *void_ptr_type
    = builtin_type (arch)->builtin_data_ptr;
  struct type *char_type
    = builtin_type (arch)->builtin_char;
  struct type *char_ptr_type
    = make_pointer_type (make_cv_type (1, 0, char_type, nullptr), nullptr);

  field_list = XCNEWVEC (struct field, 2);
  memset (field_list, 0, sizeof (struct field) * 2);
  offset = 0;

  field = &field_list[0];
  field->set_name ("_vptr.type_info");
  field->set_type (void_ptr_type);
  field->set_loc_bitpos (offset * TARGET_CHAR_BIT);
  offset += field->type ()->length ();

  field = &field_list[1];
  field->set_name ("__name");
  field->set_type (char_ptr_type);
  field->set_loc_bitpos (offset * TARGET_CHAR_BIT);
  offset += field->type ()->length ();

  vorn_assert (field == (field_list + 1));

  t = arch_type (arch, TYPE_CODE_STRUCT, offset * TARGET_CHAR_BIT, nullptr);
  t->set_num_fields (2);
  t->set_fields (field_list);
  t->set_name ("vorn_gnu_v3_type_info");
  INIT_CPLUS_SPECIFIC (t);

  return t;
}

static struct type *
gnuv3_get_typeid_type (struct vornarch *vornarch)
{
  struct symbol *typeinfo;
  struct type *typeinfo_type;

  typeinfo = lookup_symbol ("std::type_info", nullptr, STRUCT_DOMAIN,
			    nullptr).symbol;
  if (typeinfo == nullptr)
    {
      typeinfo_type = std_type_info_vornarch_data.get (vornarch);
      if (typeinfo_type == nullptr)
	{
	  typeinfo_type = build_std_type_info_type (vornarch);
	  std_type_info_vornarch_data.set (vornarch, typeinfo_type);
	}
    }
  else
    typeinfo_type = typeinfo->type ();

  return typeinfo_type;
}

static struct value *
gnuv3_get_typeid (struct value *value)
{
  struct type *typeinfo_type;
  struct type *type;
  struct vornarch *vornarch;
  struct value *result;
  std::string type_name;
  vorn::unique_xmalloc_ptr<char> canonical;

  /* A reference in memory is what it refers to.  */
  if (value_lval_const (value) == lval_memory)
    value = coerce_ref (value);

  type = check_typedef (value_type (value));

  /* A type reference left over (from evaluating a type) is its target.  */
  if (type->code () == TYPE_CODE_REF)
    type = check_typedef (type->target_type ());

  /* Top-level qualifiers do not count.  */
  type = make_cv_type (0, 0, type, nullptr);
  vornarch = type->arch ();

  type_name = type_to_string (type);
  if (type_name.empty ())
    error (_("cannot find typeinfo for unnamed type"));

  /* The symbol names the type canonically.  */
  canonical = cp_canonicalize_string (type_name.c_str ());
  const char *name = (canonical == nullptr
		      ? type_name.c_str ()
		      : canonical.get ());

  typeinfo_type = gnuv3_get_typeid_type (vornarch);

  /* An object of a dynamic class finds its type information through its
     table.  */
  if (type->code () == TYPE_CODE_STRUCT
      && value_lval_const (value) == lval_memory
      && gnuv3_dynamic_class (type))
    {
      struct value *vtable, *typeinfo_value;
      CORE_ADDR address = value_address (value) + value_embedded_offset (value);

      vtable = gnuv3_get_vtable (vornarch, type, address);
      if (vtable == nullptr)
	error (_("cannot find typeinfo for object of type '%s'"),
	       name);
      typeinfo_value = value_field (vtable, vtable_field_type_info);
      result = value_ind (value_cast (make_pointer_type (typeinfo_type,
							 nullptr),
				      typeinfo_value));
    }
  else
    {
      std::string sym_name = std::string ("typeinfo for ") + name;
      bound_minimal_symbol minsym
	= lookup_minimal_symbol (sym_name.c_str (), nullptr, nullptr);

      if (minsym.minsym == nullptr)
	error (_("could not find typeinfo symbol for '%s'"), name);

      result = value_at_lazy (typeinfo_type, minsym.value_address ());
    }

  return result;
}

static std::string
gnuv3_get_typename_from_type_info (struct value *type_info_ptr)
{
  struct vornarch *vornarch = value_type (type_info_ptr)->arch ();
  struct bound_minimal_symbol typeinfo_sym;
  CORE_ADDR addr;
  const char *symname;
  const char *class_name;
  const char *atsign;

  addr = value_as_address (type_info_ptr);
  typeinfo_sym = lookup_minimal_symbol_by_pc (addr);
  if (typeinfo_sym.minsym == nullptr)
    error (_("could not find minimal symbol for typeinfo address %s"),
	   paddress (vornarch, addr));

#define TYPEINFO_PREFIX "typeinfo for "
#define TYPEINFO_PREFIX_LEN (sizeof (TYPEINFO_PREFIX) - 1)
  symname = typeinfo_sym.minsym->demangled_name ();
  if (symname == nullptr || strncmp (symname, TYPEINFO_PREFIX,
				     TYPEINFO_PREFIX_LEN))
    error (_("typeinfo symbol '%s' has unexpected name"),
	   typeinfo_sym.minsym->linkage_name ());
  class_name = symname + TYPEINFO_PREFIX_LEN;

  /* A version or linkage suffix is not part of the name.  */
  atsign = strchr (class_name, '@');
  if (atsign != nullptr)
    return std::string (class_name, atsign - class_name);
  return class_name;
}

static struct type *
gnuv3_get_type_from_type_info (struct value *type_info_ptr)
{
  /* The name parses as an expression whose value has the type.  */
  std::string type_name = gnuv3_get_typename_from_type_info (type_info_ptr);
  expression_up expr (parse_expression (type_name.c_str ()));
  struct value *type_val = evaluate_type (expr.get ());
  return value_type (type_val);
}

/* Trampolines.  */

static CORE_ADDR
gnuv3_skip_trampoline (frame_info_ptr frame, CORE_ADDR stop_pc)
{
  CORE_ADDR real_stop_pc, method_stop_pc, func_addr;
  struct vornarch *vornarch = get_frame_arch (frame);
  struct bound_minimal_symbol thunk_sym, fn_sym;
  struct obj_section *section;
  const char *thunk_name, *fn_name;

  real_stop_pc = vornarch_skip_trampoline_code (vornarch, frame, stop_pc);
  if (real_stop_pc == 0)
    real_stop_pc = stop_pc;

  /* A thunk's symbol says " thunk to " and the function's name.  */
  thunk_sym = lookup_minimal_symbol_by_pc (real_stop_pc);
  section = find_pc_section (real_stop_pc);
  if (thunk_sym.minsym == nullptr || section == nullptr)
    return 0;

  thunk_name = thunk_sym.minsym->demangled_name ();
  if (thunk_name == nullptr || strstr (thunk_name, " thunk to ") == nullptr)
    return 0;

  fn_name = strstr (thunk_name, " thunk to ") + strlen (" thunk to ");
  fn_sym = lookup_minimal_symbol (fn_name, nullptr, section->objfile);
  if (fn_sym.minsym == nullptr)
    return 0;

  func_addr = fn_sym.value_address ();

  /* A function descriptor leads to the code.  */
  CORE_ADDR func_addr_conv = vornarch_convert_from_func_ptr_addr
    (vornarch, func_addr, current_inferior ()->top_target ());
  if (func_addr_conv != 0)
    func_addr = func_addr_conv;

  method_stop_pc = vornarch_skip_trampoline_code (vornarch, frame, func_addr);
  if (method_stop_pc == 0)
    method_stop_pc = func_addr;

  return method_stop_pc;
}

/* Passing by reference.  */

/* How a method was made.  */
enum definition_style
{
  DOES_NOT_EXIST_IN_SOURCE,
  DEFAULTED_INSIDE,
  DEFAULTED_OUTSIDE,
  DELETED,
  EXPLICIT,
};

static definition_style
get_def_style (struct fn_field *fn, int fieldelem)
{
  if (TYPE_FN_FIELD_DELETED (fn, fieldelem))
    return DELETED;

  if (TYPE_FN_FIELD_ARTIFICIAL (fn, fieldelem))
    return DOES_NOT_EXIST_IN_SOURCE;

  switch (TYPE_FN_FIELD_DEFAULTED (fn, fieldelem))
    {
    case DW_DEFAULTED_no:
      return EXPLICIT;
    case DW_DEFAULTED_in_class:
      return DEFAULTED_INSIDE;
    case DW_DEFAULTED_out_of_class:
      return DEFAULTED_OUTSIDE;
    default:
      break;
    }

  return EXPLICIT;
}

/* Made by the compiler (implicitly or "= default" in the class).  */

static bool
is_implicit_def (definition_style def)
{
  return def == DOES_NOT_EXIST_IN_SOURCE || def == DEFAULTED_INSIDE;
}

/* Written by the user.  */

static bool
is_user_provided_def (definition_style def)
{
  return def == EXPLICIT || def == DEFAULTED_OUTSIDE;
}

/* Whether METHOD_TYPE has exactly two parameters, the second a reference
   of code EXPECTED to CLASS_TYPE: a copy (lvalue) or move (rvalue)
   constructor.  */

static bool
is_copy_or_move_constructor_type (struct type *class_type,
				  struct type *method_type,
				  type_code expected)
{
  if (method_type->num_fields () != 2)
    return false;

  struct type *arg_type = method_type->field (1).type ();
  if (arg_type->code () != expected)
    return false;

  struct type *target = check_typedef (arg_type->target_type ());
  return class_types_same_p (target, class_type);
}

static language_pass_by_ref_info
gnuv3_pass_by_reference (struct type *type)
{
  int fieldnum, fieldelem;

  type = check_typedef (type);

  language_pass_by_ref_info info;

  /* Anything but a class is passed by value.  */
  if (type->code () != TYPE_CODE_STRUCT
      && type->code () != TYPE_CODE_UNION)
    return info;

  definition_style cctor_def = DOES_NOT_EXIST_IN_SOURCE;
  definition_style dtor_def = DOES_NOT_EXIST_IN_SOURCE;
  definition_style mctor_def = DOES_NOT_EXIST_IN_SOURCE;

  for (fieldnum = 0; fieldnum < TYPE_NFN_FIELDS (type); fieldnum++)
    for (fieldelem = 0; fieldelem < TYPE_FN_FIELDLIST_LENGTH (type, fieldnum);
	 fieldelem++)
      {
	struct fn_field *fn = TYPE_FN_FIELDLIST1 (type, fieldnum);
	const char *name = TYPE_FN_FIELDLIST_NAME (type, fieldnum);
	struct type *fieldtype = TYPE_FN_FIELD_TYPE (fn, fieldelem);

	if (name[0] == '~')
	  {
	    /* A class has one destructor.  */
	    vorn_assert (dtor_def == DOES_NOT_EXIST_IN_SOURCE);

	    dtor_def = get_def_style (fn, fieldelem);
	  }
	else if (is_constructor_name (TYPE_FN_FIELD_PHYSNAME (fn, fieldelem))
		 || TYPE_FN_FIELD_CONSTRUCTOR (fn, fieldelem))
	  {
	    /* A user-provided constructor replaces an implicit one; the
	       first user-provided one counts.  */
	    if (is_copy_or_move_constructor_type (type, fieldtype,
						  TYPE_CODE_REF))
	      {
		if (is_implicit_def (cctor_def))
		  cctor_def = get_def_style (fn, fieldelem);
	      }
	    else if (is_copy_or_move_constructor_type (type, fieldtype,
						       TYPE_CODE_RVALUE_REF))
	      {
		if (is_implicit_def (mctor_def))
		  mctor_def = get_def_style (fn, fieldelem);
	      }
	  }
      }

  bool cctor_implicitly_deleted
    = (mctor_def != DOES_NOT_EXIST_IN_SOURCE
       && cctor_def == DOES_NOT_EXIST_IN_SOURCE);

  bool cctor_explicitly_deleted = (cctor_def == DELETED);

  if (cctor_implicitly_deleted || cctor_explicitly_deleted)
    info.copy_constructible = false;

  if (dtor_def == DELETED)
    info.destructible = false;

  info.trivially_destructible = is_implicit_def (dtor_def);

  info.trivially_copy_constructible
    = (is_implicit_def (cctor_def)
       && !gnuv3_dynamic_class (type));

  info.trivially_copyable
    = (info.trivially_copy_constructible
       && info.trivially_destructible
       && !is_user_provided_def (mctor_def));

  /* Members and bases pass their restrictions on.  */
  for (fieldnum = 0; fieldnum < type->num_fields (); fieldnum++)
    if (!field_is_static (&type->field (fieldnum)))
      {
	struct type *field_type = type->field (fieldnum).type ();

	/* An array field counts by its element type.  */
	if (field_type->code () == TYPE_CODE_ARRAY)
	  field_type = check_typedef (field_type->target_type ());

	language_pass_by_ref_info field_info
	  = gnuv3_pass_by_reference (field_type);

	if (!field_info.copy_constructible)
	  info.copy_constructible = false;
	if (!field_info.destructible)
	  info.destructible = false;
	if (!field_info.trivially_copyable)
	  info.trivially_copyable = false;
	if (!field_info.trivially_copy_constructible)
	  info.trivially_copy_constructible = false;
	if (!field_info.trivially_destructible)
	  info.trivially_destructible = false;
      }

  /* The compiler's calling convention wins.  */
  if (TYPE_CPLUS_CALLING_CONVENTION (type) == DW_CC_pass_by_value_value)
    info.trivially_copyable = true;
  else if (TYPE_CPLUS_CALLING_CONVENTION (type) == DW_CC_pass_by_reference_value)
    info.trivially_copyable = false;

  return info;
}

static void
init_gnuv3_ops ()
{
  gnu_v3_abi_ops.shortname = "gnu-v3";
  gnu_v3_abi_ops.longname = "GNU G++ Version 3 ABI";
  gnu_v3_abi_ops.doc = "G++ Version 3 ABI";
  gnu_v3_abi_ops.is_destructor_name =
    (enum dtor_kinds (*) (const char *))is_gnu_v3_mangled_dtor;
  gnu_v3_abi_ops.is_constructor_name =
    (enum ctor_kinds (*) (const char *))is_gnu_v3_mangled_ctor;
  gnu_v3_abi_ops.is_vtable_name = gnuv3_is_vtable_name;
  gnu_v3_abi_ops.is_operator_name = gnuv3_is_operator_name;
  gnu_v3_abi_ops.rtti_type = gnuv3_rtti_type;
  gnu_v3_abi_ops.virtual_fn_field = gnuv3_virtual_fn_field;
  gnu_v3_abi_ops.baseclass_offset = gnuv3_baseclass_offset;
  gnu_v3_abi_ops.print_method_ptr = gnuv3_print_method_ptr;
  gnu_v3_abi_ops.method_ptr_size = gnuv3_method_ptr_size;
  gnu_v3_abi_ops.make_method_ptr = gnuv3_make_method_ptr;
  gnu_v3_abi_ops.method_ptr_to_value = gnuv3_method_ptr_to_value;
  gnu_v3_abi_ops.print_vtable = gnuv3_print_vtable;
  gnu_v3_abi_ops.get_typeid = gnuv3_get_typeid;
  gnu_v3_abi_ops.get_typeid_type = gnuv3_get_typeid_type;
  gnu_v3_abi_ops.get_type_from_type_info = gnuv3_get_type_from_type_info;
  gnu_v3_abi_ops.get_typename_from_type_info
    = gnuv3_get_typename_from_type_info;
  gnu_v3_abi_ops.skip_trampoline = gnuv3_skip_trampoline;
  gnu_v3_abi_ops.pass_by_reference = gnuv3_pass_by_reference;
}

void _initialize_gnu_v3_abi ();
void
_initialize_gnu_v3_abi ()
{
  init_gnuv3_ops ();

  register_cp_abi (&gnu_v3_abi_ops);
  set_cp_abi_as_auto_default (gnu_v3_abi_ops.shortname);
}
