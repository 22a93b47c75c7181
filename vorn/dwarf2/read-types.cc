// Reading types from DIEs: the DIE-to-type table and the dispatch over
// type tags; pointers, references, qualifiers, functions, typedefs,
// member pointers, sets and namespaces; aggregates with their fields,
// methods and nested declarations; enumerations; arrays, subranges and
// strings with their dynamic properties; and base types.

#include "vorn/defs.h"

#include <cstring>

#include <bfd.h>
#include "vorn/complaints.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/symtab.h"
#include "vorn/vornarch.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/stack-guard.h"

/* The DIE-to-type table.  */

static struct type *
get_die_type_at_offset_1 (sect_offset sect_off,
			  const dwarf2_per_cu_data *per_cu,
			  dwarf2_per_objfile *per_objfile)
{
  // Types are keyed by the pair of unit and DIE offset, so the same offset looked up under two
  // units gives two separate answers. A null result means that no type has been recorded for the
  // DIE under this unit yet.
  return per_objfile->die_type_hash.find (per_cu, to_underlying (sect_off));
}

// Serves callers that hold an offset but no DIE. lookup_die_type uses it to answer a reference
// without following it; a null sends that caller on to the slower path of following and reading.
struct type *
get_die_type_at_offset (sect_offset sect_off, dwarf2_per_cu_data *per_cu,
			dwarf2_per_objfile *per_objfile)
{
  return get_die_type_at_offset_1 (sect_off, per_cu, per_objfile);
}

// Looks without reading: null means that set_die_type has not yet run for DIE under this unit.
// Many readers call this again after they resolve a target type, because that recursion may have
// reached and finished the same DIE.
struct type *
get_die_type (struct die_info *die, struct dwarf2_cu *cu)
{
  return get_die_type_at_offset_1 (die->sect_off, cu->per_cu,
				   cu->per_objfile);
}

// Records TYPE as the type of DIE and returns it, so that a reader can end with this call. Before
// that it attaches the properties that do not depend on the kind of type. Readers of types that
// may lead back to themselves call it before they read their parts, so that the recursion finds
// the entry instead of starting over.
struct type *
set_die_type (struct die_info *die, struct type *type, struct dwarf2_cu *cu,
	      bool skip_data_location)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct attribute *attr;
  struct dynamic_prop prop;

  if (cu->lang () == language_ada
      && type->code () != TYPE_CODE_FUNC
      && type->code () != TYPE_CODE_FLT
      && type->code () != TYPE_CODE_METHODPTR
      && type->code () != TYPE_CODE_MEMBERPTR
      && type->code () != TYPE_CODE_METHOD
      && type->code () != TYPE_CODE_FIXED_POINT
      && !HAVE_GNAT_AUX_INFO (type))
    INIT_GNAT_SPECIFIC (type);

  struct type *prop_type = cu->addr_sized_int_type (false);
  attr = dwarf2_attr (die, DW_AT_allocated, cu);
  // attr_to_dynamic_prop returns false for a null attribute, so the results of dwarf2_attr need no
  // test of their own here. PROP is one local reused for the properties in turn; it is read only
  // after a call that returned true.
  if (attr_to_dynamic_prop (attr, die, cu, &prop, prop_type))
    type->add_dyn_prop (DYN_PROP_ALLOCATED, prop);

  attr = dwarf2_attr (die, DW_AT_associated, cu);
  if (attr_to_dynamic_prop (attr, die, cu, &prop, prop_type))
    type->add_dyn_prop (DYN_PROP_ASSOCIATED, prop);

  attr = dwarf2_attr (die, DW_AT_rank, cu);
  if (attr_to_dynamic_prop (attr, die, cu, &prop, prop_type))
    type->add_dyn_prop (DYN_PROP_RANK, prop);

  if (!skip_data_location)
    {
      attr = dwarf2_attr (die, DW_AT_data_location, cu);
      if (attr_to_dynamic_prop (attr, die, cu, &prop, cu->addr_type ()))
	type->add_dyn_prop (DYN_PROP_DATA_LOCATION, prop);
    }

  // SLOT is a reference into the table, so the assignment below stores the entry. An occupied slot
  // is reported and then overwritten: the latest type wins, while pointers handed out before still
  // lead to the earlier one.
  struct type *&slot
    = per_objfile->die_type_hash.slot_for (cu->per_cu,
					   to_underlying (die->sect_off));
  if (slot != nullptr)
    complaint (_("A problem internal to VORN: DIE %s has type already set"),
	       sect_offset_str (die->sect_off));
  slot = type;
  return type;
}

// Gives callers a non-null type when a reference cannot be resolved. Its name spells out the
// module, the unit and the DIE, so the place of the damage can be read from the printed type. The
// marker is not entered in the DIE table here; that is left to the caller.
static struct type *
build_error_marker_type (struct dwarf2_cu *cu, struct die_info *die)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  char *saved;

  std::string message
    = string_printf (_("<unknown type in %s, CU %s, DIE %s>"),
		     objfile_name (objfile),
		     sect_offset_str (cu->header.sect_off),
		     sect_offset_str (die->sect_off));
  // The name has to outlive MESSAGE, which is destroyed on return, so it is copied onto the
  // objfile's obstack.
  saved = obstack_strdup (&objfile->objfile_obstack, message.c_str ());

  return init_type (objfile, TYPE_CODE_ERROR, 0, saved);
}

/* Types from type units.  */

static struct type *
get_signatured_type (struct die_info *die, ULONGEST signature,
		     struct dwarf2_cu *cu)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  signatured_type *sig_type = lookup_signatured_type (cu, signature);

  if (sig_type == nullptr)
    {
      complaint (_("Dwarf Error: Cannot find signatured DIE %s referenced"
		   " from DIE at %s [in module %s]"),
		 hex_string (signature), sect_offset_str (die->sect_off),
		 objfile_name (objfile));
      return build_error_marker_type (cu, die);
    }

  // One type is kept per signature however many DIEs refer to it, so that units naming the same
  // signature share one type object rather than equal copies.
  auto it = per_objfile->m_type_map.find (sig_type);
  if (it != per_objfile->m_type_map.end ())
    return it->second;

  struct dwarf2_cu *type_cu = cu;
  // TYPE_CU starts as the referring unit and is switched to the unit that holds the DIE. The DIE
  // must then be read with TYPE_CU, since its offsets and attributes belong to that unit.
  struct die_info *type_die = follow_die_sig_1 (sig_type, &type_cu);
  struct type *type = nullptr;
  if (type_die != nullptr)
    {
      type = read_type_die (type_die, type_cu);
      if (type == nullptr)
	complaint (_("Dwarf Error: Cannot build signatured type %s"
		     " referenced from DIE at %s [in module %s]"),
		   hex_string (signature), sect_offset_str (die->sect_off),
		   objfile_name (objfile));
    }
  else
    complaint (_("Dwarf Error: Problem reading signatured DIE %s referenced"
		 " from DIE at %s [in module %s]"),
	       hex_string (signature), sect_offset_str (die->sect_off),
	       objfile_name (objfile));
  if (type == nullptr)
    type = build_error_marker_type (cu, die);
  // A failure to read is stored as well: the complaint appears once and later references get the
  // same marker. The map is indexed afresh instead of through IT, because reading the DIE may
  // itself have added entries.
  per_objfile->m_type_map[sig_type] = type;
  return type;
}

// Resolves DW_AT_signature in its two accepted shapes: a reference is followed and read, and an
// eight-byte signature goes through the signature map. No path returns null, so
// read_structure_type and read_enumeration_type can register the result directly.
static struct type *
get_DW_AT_signature_type (struct die_info *die, const struct attribute *attr,
			  struct dwarf2_cu *cu)
{
  if (attr->form_is_ref ())
    {
      struct dwarf2_cu *type_cu = cu;
      struct die_info *type_die = follow_die_ref (die, attr, &type_cu);
      struct type *type = read_type_die (type_die, type_cu);
      return type != nullptr ? type : build_error_marker_type (cu, die);
    }
  if (attr->form == DW_FORM_ref_sig8)
    return get_signatured_type (die, attr->as_signature (), cu);

  complaint (_("Dwarf Error: DW_AT_signature has bad form %s in DIE"
	       " at %s [in module %s]"),
	     dwarf_form_name (attr->form), sect_offset_str (die->sect_off),
	     objfile_name (cu->per_objfile->objfile));
  return build_error_marker_type (cu, die);
}

// Turns an attribute that names a type into that type. The table is asked first; on a miss the
// reference is followed and the DIE read. Each path that fails ends in an error marker, so the
// result is not null and callers can use it untested.
static struct type *
lookup_die_type (struct die_info *die, const struct attribute *attr,
		 struct dwarf2_cu *cu)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct type *this_type;

  vorn_assert (attr->name == DW_AT_type
	       || attr->name == DW_AT_GNAT_descriptive_type
	       || attr->name == DW_AT_containing_type);

  // This form points into a separate debug file, so its offset would be a wrong key for the
  // current unit's table. Null skips the lookup and leaves the work to follow_die_ref.
  if (attr->form == DW_FORM_GNU_ref_alt)
    this_type = nullptr;
  else if (attr->form == DW_FORM_ref_sig8)
    return get_signatured_type (die, attr->as_signature (), cu);
  else if (attr->form_is_ref ())
    {
      sect_offset sect_off = attr->get_ref_die_offset ();
      // The lookup is made under the current unit. A reference that leaves the unit misses here,
      // and follow_die_ref below then switches TYPE_CU to the right one, where read_type_die
      // repeats the lookup.
      this_type = get_die_type_at_offset (sect_off, cu->per_cu, per_objfile);
    }
  else
    {
      complaint (_("Dwarf Error: Bad type attribute %s in DIE"
		   " at %s [in module %s]"),
		 dwarf_attr_name (attr->name), sect_offset_str (die->sect_off),
		 objfile_name (per_objfile->objfile));
      return build_error_marker_type (cu, die);
    }

  if (this_type == nullptr)
    {
      struct die_info *type_die = nullptr;
      struct dwarf2_cu *type_cu = cu;

      if (attr->form_is_ref ())
	type_die = follow_die_ref (die, attr, &type_cu);
      if (type_die == nullptr)
	return build_error_marker_type (cu, die);
      this_type = read_type_die (type_die, type_cu);
    }

  // read_type_die returns null for a tag it does not know and for an array DIE with children but
  // no range. The marker keeps that null from reaching the callers.
  if (this_type == nullptr)
    return build_error_marker_type (cu, die);

  return this_type;
}

// A missing DW_AT_type is how DWARF writes void, not an error: the DIE for "void *" is a pointer
// with no type attribute. With the attribute present this may recurse through a long chain of
// types, and may even complete the type of DIE itself.
struct type *
die_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct attribute *type_attr = dwarf2_attr (die, DW_AT_type, cu);
  if (!type_attr)
    return objfile_type (cu->per_objfile->objfile)->builtin_void;
  return lookup_die_type (die, type_attr, cu);
}

// Unlike a missing DW_AT_type, a missing DW_AT_containing_type has no default meaning, so this
// throws. dwarf2_add_member_fn and process_structure_scope therefore test for the attribute before
// they come here.
struct type *
die_containing_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct attribute *type_attr = dwarf2_attr (die, DW_AT_containing_type, cu);
  if (!type_attr)
    error (_("Dwarf Error: Problem turning containing type into vorn type "
	     "[in module %s]"), objfile_name (cu->per_objfile->objfile));
  return lookup_die_type (die, type_attr, cu);
}

// Called after set_die_type by its users, so that a descriptive type that leads back to DIE finds
// TYPE in the table. The auxiliary data must be allocated before the field in it is written.
static void
set_descriptive_type (struct type *type, struct die_info *die,
		      struct dwarf2_cu *cu)
{
  struct attribute *attr = dwarf2_attr (die, DW_AT_GNAT_descriptive_type, cu);
  if (attr != nullptr)
    {
      struct type *descriptive_type = lookup_die_type (die, attr, cu);
      allocate_gnat_aux_type (type);
      TYPE_DESCRIPTIVE_TYPE (type) = descriptive_type;
    }
}

/* Alignment and access.  */

static ULONGEST
get_alignment (struct dwarf2_cu *cu, struct die_info *die)
{
  struct attribute *attr = dwarf2_attr (die, DW_AT_alignment, cu);
  struct objfile *objfile = cu->per_objfile->objfile;

  // Zero means "no alignment given". It is also the answer for each rejected value below, so a
  // caller treats bad input as it would a missing attribute.
  if (attr == nullptr)
    return 0;

  if (!attr->form_is_constant ())
    {
      complaint (_("DW_AT_alignment must have constant form"
		   " - DIE at %s [in module %s]"),
		 sect_offset_str (die->sect_off), objfile_name (objfile));
      return 0;
    }

  LONGEST val = attr->constant_value (0);
  if (val < 0)
    {
      complaint (_("DW_AT_alignment value must not be negative"
		   " - DIE at %s [in module %s]"),
		 sect_offset_str (die->sect_off), objfile_name (objfile));
      return 0;
    }
  ULONGEST align = val;

  if (align == 0)
    {
      complaint (_("DW_AT_alignment value must not be zero"
		   " - DIE at %s [in module %s]"),
		 sect_offset_str (die->sect_off), objfile_name (objfile));
      return 0;
    }
  // A power of two has a single bit set, which the subtraction clears: 8 & 7 is 0, while 12 & 11
  // is 8 and is rejected. Zero would pass this test, which is why it is turned away before.
  if ((align & (align - 1)) != 0)
    {
      complaint (_("DW_AT_alignment value must be a power of 2"
		   " - DIE at %s [in module %s]"),
		 sect_offset_str (die->sect_off), objfile_name (objfile));
      return 0;
    }

  return align;
}

// get_alignment has already complained about malformed values, so the one failure left is a valid
// power of two that set_type_align refuses to store. Reading goes on after the complaint.
static void
maybe_set_alignment (struct dwarf2_cu *cu, struct die_info *die,
		     struct type *type)
{
  if (!set_type_align (type, get_alignment (cu, die)))
    complaint (_("DW_AT_alignment value too large"
		 " - DIE at %s [in module %s]"),
	       sect_offset_str (die->sect_off),
	       objfile_name (cu->per_objfile->objfile));
}

// Gives the access of a member, nested type or base class. A valid attribute wins; otherwise a
// default is chosen from the unit's version, its producer and the enclosing tag. The result is one
// of the three DW_ACCESS codes, which is why callers can switch on it without a default.
int
dwarf2_access_attribute (struct die_info *die, struct dwarf2_cu *cu)
{
  struct attribute *attr = dwarf2_attr (die, DW_AT_accessibility, cu);

  if (attr != nullptr)
    {
      // The fallback of -1 is none of the three codes, so an attribute in a non-constant form
      // takes the same path as an unknown value: a complaint, then the defaults below.
      LONGEST value = attr->constant_value (-1);
      if (value == DW_ACCESS_public
	  || value == DW_ACCESS_protected
	  || value == DW_ACCESS_private)
	return value;
      complaint (_("Unhandled DW_AT_accessibility value (%s)"),
		 plongest (value));
    }

  // The producer flags are worked out on demand. Reading one before check_producer has run would
  // use a value that has not been determined yet.
  if (!cu->checked_producer)
    check_producer (cu);
  // Under the older convention members are public whatever encloses them, and bases are private.
  // Newer units go by the parent instead. A plain member of a DW_TAG_class_type is thus public in
  // a version 2 unit but private in a version 4 unit, unless the producer flag selects the older
  // rule.
  if (cu->header.version < 3 || cu->producer_is_mirlox_lt_4_6)
    {
      if (die->tag == DW_TAG_inheritance)
	return DW_ACCESS_private;
      return DW_ACCESS_public;
    }
  if (die->parent != nullptr && die->parent->tag == DW_TAG_class_type)
    return DW_ACCESS_private;
  return DW_ACCESS_public;
}

/* Dynamic properties.  */

bool
attr_to_dynamic_prop (const struct attribute *attr, struct die_info *die,
		      struct dwarf2_cu *cu, struct dynamic_prop *prop,
		      struct type *default_type)
{
  struct dwarf2_property_baton *baton;
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  struct obstack *obstack = &objfile->objfile_obstack;

  vorn_assert (default_type != nullptr);

  // True is returned only after PROP has been set. A missing attribute gives false without a
  // complaint, so callers can pass what dwarf2_attr returned. On false PROP is untouched, and a
  // default stored there beforehand survives; read_subrange_type relies on this for the lower
  // bound.
  if (attr == nullptr || prop == nullptr)
    return false;

  if (attr->form_is_block ())
    {
      // The expression is evaluated long after the DIEs are gone, so the baton, which carries its
      // type, unit and bytes, goes on the objfile's obstack and not on the stack.
      baton = XOBNEW (obstack, struct dwarf2_property_baton);
      baton->property_type = default_type;
      baton->locexpr.per_cu = cu->per_cu;
      baton->locexpr.per_objfile = per_objfile;

      struct dwarf_block *block;
      // A 16-byte constant is held as a block, but its bytes are data and not operations. It is
      // wrapped into an expression of 18 bytes: DW_OP_implicit_value, the length 16, then the
      // data. Evaluating the raw bytes would take the number for opcodes.
      if (attr->form == DW_FORM_data16)
	{
	  size_t data_size = 16;
	  block = XOBNEW (obstack, struct dwarf_block);
	  block->size = (data_size + 2);
	  vorn_byte *data = XOBNEWVEC (obstack, vorn_byte, block->size);
	  data[0] = DW_OP_implicit_value;
	  data[1] = data_size;
	  memcpy (&data[2], attr->as_block ()->data, data_size);
	  block->data = data;
	}
      else
	block = attr->as_block ();

      baton->locexpr.size = block->size;
      baton->locexpr.data = block->data;
      // The expression of DW_AT_string_length tells where the length is stored, so its result must
      // be read through. For the other attributes the expression yields the value itself.
      switch (attr->name)
	{
	case DW_AT_string_length:
	  baton->locexpr.is_reference = true;
	  break;
	default:
	  baton->locexpr.is_reference = false;
	  break;
	}

      prop->set_locexpr (baton);
      vorn_assert (prop->baton () != nullptr);
    }
  else if (attr->form_is_ref ())
    {
      struct dwarf2_cu *target_cu = cu;
      struct die_info *target_die;
      struct attribute *target_attr;

      // The property is the value of another DIE, such as the variable that holds an array bound.
      // TARGET_CU is moved to that DIE's unit. Its location is tried first, then its place inside
      // a structure in bytes, then in bits.
      target_die = follow_die_ref (die, attr, &target_cu);
      target_attr = dwarf2_attr (target_die, DW_AT_location, target_cu);
      if (target_attr == nullptr)
	target_attr = dwarf2_attr (target_die, DW_AT_data_member_location,
				   target_cu);
      if (target_attr == nullptr)
	target_attr = dwarf2_attr (target_die, DW_AT_data_bit_offset,
				   target_cu);
      if (target_attr == nullptr)
	{
	  // With no location at all, the property can still be tied to the variable's name and looked
	  // up later. A DIE without a name leaves nothing to go by, and the caller gets false.
	  const char *name = var_decl_name (target_die, target_cu);
	  if (name != nullptr)
	    {
	      prop->set_variable_name (name);
	      return true;
	    }
	  return false;
	}

      switch (target_attr->name)
	{
	case DW_AT_location:
	  // A location that varies with the program counter is written as a list and referred to by a
	  // section offset. The single expression below is good for the whole scope.
	  if (target_attr->form_is_section_offset ())
	    {
	      baton = XOBNEW (obstack, struct dwarf2_property_baton);
	      baton->property_type = die_type (target_die, target_cu);
	      fill_in_loclist_baton (cu, &baton->loclist, target_attr);
	      prop->set_loclist (baton);
	      vorn_assert (prop->baton () != nullptr);
	    }
	  else if (target_attr->form_is_block ())
	    {
	      baton = XOBNEW (obstack, struct dwarf2_property_baton);
	      baton->property_type = die_type (target_die, target_cu);
	      baton->locexpr.per_cu = cu->per_cu;
	      baton->locexpr.per_objfile = per_objfile;
	      struct dwarf_block *block = target_attr->as_block ();
	      baton->locexpr.size = block->size;
	      baton->locexpr.data = block->data;
	      // A variable's location gives the address of the value, not the value, so the result has
	      // to be dereferenced as property_type.
	      baton->locexpr.is_reference = true;
	      prop->set_locexpr (baton);
	      vorn_assert (prop->baton () != nullptr);
	    }
	  else
	    {
	      complaint (_("invalid attribute class or form for '%s' in '%s'"),
			 "DW_AT_location", "dynamic property");
	      return false;
	    }
	  break;
	case DW_AT_data_member_location:
	case DW_AT_data_bit_offset:
	  {
	    LONGEST offset;

	    // The value is a field of the object being described. The baton keeps the field's offset
	    // and type together with the type of the enclosing structure, so that the field can be
	    // found once the object's address is known. A DW_AT_data_bit_offset of 64 becomes byte
	    // offset 8.
	    if (target_attr->name == DW_AT_data_member_location)
	      {
		if (target_attr->form_is_constant ())
		  offset = target_attr->constant_value (0);
		else if (target_attr->form_is_block ())
		  offset = decode_locdesc (target_attr->as_block (), target_cu);
		else
		  {
		    complaint (_("location expression too complex"));
		    offset = 0;
		  }
	      }
	    else
	      /* The baton holds a byte offset.  */
	      offset = target_attr->constant_value (0) / 8;

	    baton = XOBNEW (obstack, struct dwarf2_property_baton);
	    baton->property_type = read_type_die (target_die->parent,
						  target_cu);
	    baton->offset_info.offset = offset;
	    baton->offset_info.type = die_type (target_die, target_cu);
	    prop->set_addr_offset (baton);
	    break;
	  }
	}
    }
  else if (attr->form_is_constant ())
    prop->set_const_val (attr->constant_value (0));
  else if (attr->form_is_section_offset ())
    {
      // A section offset means a location list, and it is accepted only for string lengths. With
      // other attributes it is reported as an invalid form and PROP stays unset.
      switch (attr->name)
	{
	case DW_AT_string_length:
	  baton = XOBNEW (obstack, struct dwarf2_property_baton);
	  baton->property_type = default_type;
	  fill_in_loclist_baton (cu, &baton->loclist, attr);
	  prop->set_loclist (baton);
	  vorn_assert (prop->baton () != nullptr);
	  break;
	default:
	  goto invalid;
	}
    }
  else
    goto invalid;

  return true;

 invalid:
  complaint (_("invalid attribute class or form for '%s' in '%s'"),
	     dwarf_form_name (attr->form), dwarf2_name (die, cu));
  return false;
}

/* Simple type kinds.  */

static struct type *
read_tag_pointer_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct vornarch *vornarch = cu->per_objfile->objfile->arch ();
  struct comp_unit_head *cu_header = &cu->header;
  struct type *type;
  struct attribute *attr_byte_size;
  struct attribute *attr_address_class;
  int byte_size, addr_class;
  struct type *target_type;

  target_type = die_type (die, cu);

  // Resolving the target may already have read this very DIE, as with a structure whose member
  // points to the structure itself. Making another type would then leave two for one DIE and draw
  // the complaint in set_die_type. Other readers that resolve a type first repeat this check for
  // the same reason.
  type = get_die_type (die, cu);
  if (type)
    return type;

  type = lookup_pointer_type (target_type);

  attr_byte_size = dwarf2_attr (die, DW_AT_byte_size, cu);
  if (attr_byte_size)
    byte_size = attr_byte_size->constant_value (cu_header->addr_size);
  else
    byte_size = cu_header->addr_size;

  attr_address_class = dwarf2_attr (die, DW_AT_address_class, cu);
  if (attr_address_class)
    addr_class = attr_address_class->constant_value (0);
  else
    addr_class = 0;

  ULONGEST alignment = get_alignment (cu, die);

  // The plain pointer type does not fit if the size differs, if an address class is given, or if
  // the alignments differ. Alignment counts only when both sides state one, since zero means
  // unspecified. Such a pointer either becomes an address-class variant or draws a complaint.
  if ((ULONGEST) byte_size != type->length ()
      || (alignment != 0 && type_raw_align (type) != 0
	  && alignment != type_raw_align (type))
      || addr_class != 0)
    {
      if (vornarch_address_class_type_flags_p (vornarch))
	{
	  type_instance_flags type_flags
	    = vornarch_address_class_type_flags (vornarch, byte_size,
						 addr_class);
	  // The flags go into the type's instance flags, so the architecture may set only the
	  // address-class bits. Others could change qualifiers such as const by accident.
	  vorn_assert ((type_flags & ~TYPE_INSTANCE_FLAG_ADDRESS_CLASS_ALL)
		       == 0);
	  type = make_type_with_address_space (type, type_flags);
	}
      else if (type->length () != (ULONGEST) byte_size)
	complaint (_("invalid pointer size %d"), byte_size);
      else if (type_raw_align (type) != alignment)
	complaint (_("Invalid DW_AT_alignment"
		     " - DIE at %s [in module %s]"),
		   sect_offset_str (die->sect_off),
		   objfile_name (cu->per_objfile->objfile));
      else
	{
	  /* Nothing to do.  */
	}
    }

  type->set_length (byte_size);
  set_type_align (type, alignment);
  return set_die_type (die, type, cu);
}

// Both the member's type and the class are resolved before the table is checked, because either of
// them can lead back to this DIE. The class is required: die_containing_type throws when the
// attribute is missing.
static struct type *
read_tag_ptr_to_member_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct type *type;
  struct type *to_type;
  struct type *domain;

  to_type = die_type (die, cu);
  domain = die_containing_type (die, cu);

  type = get_die_type (die, cu);
  if (type)
    return type;

  /* Pointers to member functions need the C++ ABI's method-pointer
     size; until it is there they read as pointers to members.  */
  if (check_typedef (to_type)->code () == TYPE_CODE_FUNC)
    {
      // The function type is turned into a method of DOMAIN in a newly allocated type, so the
      // function type itself, which other DIEs may refer to, stays as it is.
      struct type *new_type = alloc_type (cu->per_objfile->objfile);

      smash_to_method_type (new_type, domain, to_type->target_type (),
			    to_type->fields (), to_type->num_fields (),
			    to_type->has_varargs ());
      type = lookup_memberptr_type (new_type, domain);
    }
  else
    type = lookup_memberptr_type (to_type, domain);

  return set_die_type (die, type, cu);
}

// Reads both kinds of reference, which differ only in REFCODE. The length comes from
// DW_AT_byte_size or else from the unit's address size, as for pointers.
static struct type *
read_tag_reference_type (struct die_info *die, struct dwarf2_cu *cu,
			 enum type_code refcode)
{
  struct comp_unit_head *cu_header = &cu->header;
  struct type *type, *target_type;
  struct attribute *attr;

  vorn_assert (refcode == TYPE_CODE_REF || refcode == TYPE_CODE_RVALUE_REF);

  target_type = die_type (die, cu);

  type = get_die_type (die, cu);
  if (type)
    return type;

  type = lookup_reference_type (target_type, refcode);
  attr = dwarf2_attr (die, DW_AT_byte_size, cu);
  if (attr != nullptr)
    type->set_length (attr->constant_value (cu_header->addr_size));
  else
    type->set_length (cu_header->addr_size);

  maybe_set_alignment (cu, die, type);
  return set_die_type (die, type, cu);
}

// In C a qualifier on an array applies to its elements: "const" on int[2][3] gives arrays of
// arrays of const int. The array and each nested array are copied down to the element type, and
// the innermost copy is pointed at the qualified element. Without the copies the unqualified
// arrays would change too.
static struct type *
add_array_cv_type (struct die_info *die, struct dwarf2_cu *cu,
		   struct type *base_type, int cnst, int voltl)
{
  struct type *el_type, *inner_array;

  base_type = copy_type (base_type);
  inner_array = base_type;

  while (inner_array->target_type ()->code () == TYPE_CODE_ARRAY)
    {
      inner_array->set_target_type (copy_type (inner_array->target_type ()));
      inner_array = inner_array->target_type ();
    }

  el_type = inner_array->target_type ();
  // The element's own qualifiers are merged in. Making an array of volatile elements const gives
  // elements that are const and volatile.
  cnst |= el_type->is_const ();
  voltl |= el_type->is_volatile ();
  inner_array->set_target_type (make_cv_type (cnst, voltl, el_type, nullptr));

  return set_die_type (die, base_type, cu);
}

// Qualifiers are nested DIEs, one for each. The const and volatile cases pass on the other
// qualifier as found on the base, so that adding one does not drop the other. Arrays take the
// separate path through add_array_cv_type, which registers its own result.
static struct type *
read_tag_qualifier_type (struct die_info *die, struct dwarf2_cu *cu,
			 unsigned tag)
{
  struct type *base_type = die_type (die, cu);

  struct type *cv_type = get_die_type (die, cu);
  if (cv_type)
    return cv_type;

  switch (tag)
    {
    case DW_TAG_const_type:
      if (base_type->code () == TYPE_CODE_ARRAY)
	return add_array_cv_type (die, cu, base_type, 1, 0);
      cv_type = make_cv_type (1, base_type->is_volatile (), base_type,
			      nullptr);
      break;
    case DW_TAG_volatile_type:
      if (base_type->code () == TYPE_CODE_ARRAY)
	return add_array_cv_type (die, cu, base_type, 0, 1);
      cv_type = make_cv_type (base_type->is_const (), 1, base_type, nullptr);
      break;
    case DW_TAG_restrict_type:
      cv_type = make_restrict_type (base_type);
      break;
    // The dispatcher sends four tags here, so this default stands for DW_TAG_atomic_type.
    default:
      cv_type = make_atomic_type (base_type);
      break;
    }
  return set_die_type (die, cv_type, cu);
}

// Builds a function type from the return type, then registers it, then fills in the parameters.
// That order matters: a parameter may refer back to the function, as when a callback takes a
// pointer to its own type.
static struct type *
read_subroutine_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct type *type;
  struct type *ftype;
  struct attribute *attr;

  type = die_type (die, cu);

  ftype = get_die_type (die, cu);
  if (ftype)
    return ftype;

  ftype = lookup_function_type (type);

  // C and its relatives allow declarations without parameter types, so the attribute, or a
  // producer treated as implying it, has to say that the parameters are known. For other languages
  // a function counts as prototyped.
  if (cu->lang () == language_c || cu->lang () == language_objc
      || cu->lang () == language_opencl)
    {
      if (dwarf2_flag_true_p (die, DW_AT_prototyped, cu)
	  || producer_is_realview (cu->producer))
	ftype->set_is_prototyped (true);
    }
  else
    ftype->set_is_prototyped (true);

  attr = dwarf2_attr (die, DW_AT_calling_convention, cu);
  bool have_cc = false;
  if (attr != nullptr)
    {
      // A value outside this list draws a complaint and leaves HAVE_CC false, so the default below
      // is used as though the attribute were missing.
      LONGEST value = attr->constant_value (0);
      if (value == DW_CC_normal || value == DW_CC_program
	  || value == DW_CC_nocall || value == 0x40 || value == 0x41
	  || value == 0xff)
	{
	  TYPE_CALLING_CONVENTION (ftype) = value;
	  have_cc = true;
	}
      else
	complaint (_("unrecognized DW_AT_calling_convention value "
		     "(%s) for a subroutine"),
		   plongest (value));
    }
  if (!have_cc)
    {
      if (cu->producer != nullptr
	  && strstr (cu->producer, "IBM XL C for OpenCL") != nullptr)
	TYPE_CALLING_CONVENTION (ftype) = 0xff;
      else
	TYPE_CALLING_CONVENTION (ftype) = DW_CC_normal;
    }

  if (dwarf2_flag_true_p (die, DW_AT_noreturn, cu))
    TYPE_NO_RETURN (ftype) = 1;

  // Must stay ahead of the parameters. A parameter type that leads back to DIE finds FTYPE here;
  // if it were registered later, the recursion would build the function again.
  set_die_type (die, ftype, cu);

  if (die->child != nullptr)
    {
      struct type *void_type = objfile_type (objfile)->builtin_void;
      struct die_info *child_die;
      int nparams, iparams;

      nparams = 0;
      child_die = die->child;
      // The first pass counts parameters, since alloc_fields needs the number in advance.
      // Unspecified parameters, the "..." of C, get no field; they set the varargs flag instead.
      while (child_die && child_die->tag)
	{
	  if (child_die->tag == DW_TAG_formal_parameter)
	    nparams++;
	  else if (child_die->tag == DW_TAG_unspecified_parameters)
	    ftype->set_has_varargs (true);

	  child_die = child_die->sibling;
	}

      ftype->alloc_fields (nparams);

      // While the second pass reads a parameter's type, the recursion can hand out FTYPE half
      // filled. Setting the fields to void first means that nobody meets a null field type in that
      // time.
      for (iparams = 0; iparams < nparams; iparams++)
	ftype->field (iparams).set_type (void_type);

      iparams = 0;
      child_die = die->child;
      while (child_die && child_die->tag)
	{
	  if (child_die->tag == DW_TAG_formal_parameter)
	    {
	      struct type *arg_type;

	      attr = dwarf2_attr (child_die, DW_AT_artificial, cu);
	      if (attr != nullptr)
		ftype->field (iparams).set_is_artificial (attr->as_boolean ());
	      else
		ftype->field (iparams).set_is_artificial (false);
	      arg_type = die_type (child_die, cu);

	      // In C++ "this" cannot be assigned to, so its type is made const here when the DIE does
	      // not say so: T * becomes T *const. Only artificial parameters are considered.
	      // DW_AT_object_pointer decides if present; otherwise the name "this" does, or a nameless
	      // parameter in first position.
	      if (cu->lang () == language_cplus && !arg_type->is_const ()
		  && ftype->field (iparams).is_artificial ())
		{
		  int is_this = 0;
		  struct dwarf2_cu *arg_cu = cu;
		  const char *name = dwarf2_name (child_die, cu);

		  attr = dwarf2_attr (die, DW_AT_object_pointer, cu);
		  if (attr != nullptr)
		    {
		      if (attr->get_ref_die_offset () == child_die->sect_off)
			is_this = 1;
		    }
		  else if (name && strcmp (name, "this") == 0)
		    is_this = 1;
		  else if (name == nullptr && iparams == 0)
		    is_this = 1;
		  (void) arg_cu;

		  if (is_this)
		    arg_type = make_cv_type (1, arg_type->is_volatile (),
					     arg_type, 0);
		}

	      ftype->field (iparams).set_type (arg_type);
	      iparams++;
	    }
	  child_die = child_die->sibling;
	}
    }

  return ftype;
}

// The typedef is registered before its target is read, so that a structure behind it whose members
// use the typedef finds this type. Until the target is set, the stub flag tells that it is not
// known.
static struct type *
read_typedef (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  const char *name = nullptr;
  struct type *this_type, *target_type;

  name = dwarf2_full_name (nullptr, die, cu);
  this_type = init_type (objfile, TYPE_CODE_TYPEDEF, 0, name);
  this_type->set_target_is_stub (true);
  set_die_type (die, this_type, cu);
  target_type = die_type (die, cu);
  // If reading the target came straight back to this typedef, the typedef would name itself and
  // following it would not end. The target is cut to null instead.
  if (target_type != this_type)
    this_type->set_target_type (target_type);
  else
    {
      complaint (_("Self-referential DW_TAG_typedef "
		   "- DIE at %s [in module %s]"),
		 sect_offset_str (die->sect_off), objfile_name (objfile));
      this_type->set_target_type (nullptr);
    }
  if (name == nullptr)
    {
      /* An anonymous typedef stands for its target.  */
      return set_die_type (die, target_type, cu);
    }
  return this_type;
}

// The length that create_set_type gives the set from its domain is replaced by DW_AT_byte_size
// when that has an unsigned form.
static struct type *
read_set_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct type *domain_type, *set_type;
  struct attribute *attr;

  domain_type = die_type (die, cu);

  set_type = get_die_type (die, cu);
  if (set_type)
    return set_type;

  set_type = create_set_type (nullptr, domain_type);

  attr = dwarf2_attr (die, DW_AT_byte_size, cu);
  if (attr != nullptr && attr->form_is_unsigned ())
    set_type->set_length (attr->as_unsigned ());

  maybe_set_alignment (cu, die, set_type);

  return set_die_type (die, set_type, cu);
}

static struct type *
read_namespace_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  const char *previous_prefix, *name;
  int is_anonymous;
  struct type *type;

  // A namespace can be reopened, and a later piece then refers to the earlier one by
  // DW_AT_extension. It takes over that piece's type instead of making its own, so the linked DIEs
  // share one type object.
  if (dwarf2_attr (die, DW_AT_extension, cu) != nullptr)
    {
      struct die_info *ext_die;
      struct dwarf2_cu *ext_cu = cu;

      ext_die = dwarf2_extension (die, &ext_cu);
      type = read_type_die (ext_die, ext_cu);

      return set_die_type (die, type, cu);
    }

  name = namespace_name (die, &is_anonymous, cu);

  // A nested namespace gets its qualified name: in C++, B inside A becomes A::B, built on the
  // objfile's obstack. With an empty prefix the name from namespace_name is used as it stands.
  previous_prefix = determine_prefix (die, cu);
  if (previous_prefix[0] != '\0')
    name = typename_concat (&objfile->objfile_obstack,
			    previous_prefix, name, 0, cu);

  type = init_type (objfile, TYPE_CODE_NAMESPACE, 0, name);

  return set_die_type (die, type, cu);
}

// A module's type takes the DIE's own name, without the prefix of enclosing scopes that
// read_namespace_type adds.
static struct type *
read_module_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  const char *module_name = dwarf2_name (die, cu);
  struct type *type = init_type (objfile, TYPE_CODE_MODULE, 0, module_name);
  return set_die_type (die, type, cu);
}

// Covers types that have a name but no layout, such as the one C++ calls decltype(nullptr). They
// become a void type with that name, marked as a stub because nothing more is known.
static struct type *
read_unspecified_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct type *type;

  type = init_type (cu->per_objfile->objfile, TYPE_CODE_VOID, 0, nullptr);
  type->set_name (dwarf2_name (die, cu));
  type->set_is_stub (true);

  return set_die_type (die, type, cu);
}

/* Aggregates.  */

static void
handle_member_location (struct die_info *die, struct dwarf2_cu *cu,
			struct field *field)
{
  struct attribute *attr;

  // Stores where FIELD lies, counted in bits, or an expression that computes it.
  // DW_AT_data_bit_offset is consulted only if the byte form is missing. With neither, FIELD keeps
  // the location it had, which is why dwarf2_add_field sets zero first; union members often have
  // no location.
  attr = dwarf2_attr (die, DW_AT_data_member_location, cu);
  if (attr != nullptr)
    {
      if (attr->form_is_constant ())
	{
	  LONGEST offset = attr->constant_value (0);

	  // The producer flagged here writes -1 where zero is meant; taken literally it would place
	  // the field at bit -8. Units from other producers keep the value as given.
	  if (offset == -1)
	    {
	      if (!cu->checked_producer)
		check_producer (cu);
	      if (cu->producer_is_mirlo_11)
		{
		  complaint (_("DW_AT_data_member_location value of -1, "
			       "assuming 0"));
		  offset = 0;
		}
	    }

	  // Locations are kept in bits: a byte offset of 4 becomes bit position 32.
	  field->set_loc_bitpos (offset * 8);
	}
      else if (attr->form_is_section_offset ())
	complaint (_("location expression too complex"));
      else if (attr->form_is_block ())
	{
	  bool handled;
	  // Simple expressions are folded into a constant offset. When HANDLED is false the offset
	  // depends on the object itself, as it can for a virtual base class.
	  CORE_ADDR offset = decode_locdesc (attr->as_block (), cu, &handled);
	  if (handled)
	    field->set_loc_bitpos (offset * 8);
	  else
	    {
	      dwarf2_per_objfile *per_objfile = cu->per_objfile;
	      struct objfile *objfile = per_objfile->objfile;
	      struct dwarf2_locexpr_baton *dlbaton
		= XOBNEW (&objfile->objfile_obstack,
			  struct dwarf2_locexpr_baton);
	      dlbaton->data = attr->as_block ()->data;
	      dlbaton->size = attr->as_block ()->size;
	      dlbaton->is_reference = false;
	      dlbaton->per_objfile = per_objfile;
	      dlbaton->per_cu = cu->per_cu;

	      // The expression is kept for evaluation against an actual object. The baton is on the
	      // obstack because the field outlives this call.
	      field->set_loc_dwarf_block (dlbaton);
	    }
	}
      else
	complaint (_("location expression too complex"));
    }
  else
    {
      attr = dwarf2_attr (die, DW_AT_data_bit_offset, cu);
      if (attr != nullptr)
	field->set_loc_bitpos (attr->constant_value (0));
    }
}

// Adds one entry to FIP for a data member, static member, namelist item or base class. Bases and
// other fields go to separate lists, so that dwarf2_attach_fields_to_type can put the bases first
// whatever their order among the children.
static void
dwarf2_add_field (struct field_info *fip, struct die_info *die,
		  struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  struct nextfield *new_field;
  struct attribute *attr;
  struct field *fp;
  const char *fieldname = "";

  if (die->tag == DW_TAG_inheritance)
    {
      fip->baseclasses.emplace_back ();
      new_field = &fip->baseclasses.back ();
    }
  else
    {
      fip->fields.emplace_back ();
      new_field = &fip->fields.back ();
    }

  new_field->offset = die->sect_off;

  new_field->accessibility = dwarf2_access_attribute (die, cu);
  // This flag makes dwarf2_attach_fields_to_type allocate the private and protected bit arrays. It
  // must be set wherever a non-public access is stored, or that function would set bits in arrays
  // that do not exist.
  if (new_field->accessibility != DW_ACCESS_public)
    fip->non_public_fields = true;

  attr = dwarf2_attr (die, DW_AT_virtuality, cu);
  if (attr != nullptr)
    new_field->virtuality = attr->as_virtuality ();
  else
    new_field->virtuality = DW_VIRTUALITY_none;

  fp = &new_field->field;

  /* A namelist item names its variable, declaration or not.  */
  if ((die->tag == DW_TAG_member && !die_is_declaration (die, cu))
      || die->tag == DW_TAG_namelist_item)
    {
      // From here on DIE and CU stand for the variable that the item names, so type, location and
      // name come from the variable. CU is a parameter passed by value, and the caller's unit does
      // not change.
      if (die->tag == DW_TAG_namelist_item)
	{
	  struct attribute *attr1 = dwarf2_attr (die, DW_AT_namelist_item, cu);
	  if (attr1 != nullptr && attr1->form_is_ref ())
	    die = follow_die_ref (die, attr1, &cu);
	}

      fp->set_type (die_type (die, cu));
      // The zero must come before handle_member_location, which may leave the location alone, and
      // before the bit-offset arithmetic, which adds to it.
      fp->set_loc_bitpos (0);

      attr = dwarf2_attr (die, DW_AT_bit_size, cu);
      if (attr != nullptr)
	fp->set_bitsize (attr->constant_value (0));
      else
	fp->set_bitsize (0);

      handle_member_location (die, cu, fp);
      // DW_AT_bit_offset counts from the most significant bit of the storage unit to the field's
      // most significant bit. On a big-endian target that is the direction in which bit positions
      // grow, so the value can simply be added.
      attr = dwarf2_attr (die, DW_AT_bit_offset, cu);
      if (attr != nullptr && attr->form_is_constant ())
	{
	  ULONGEST bit_offset = attr->constant_value (0);
	  if (vornarch_byte_order (vornarch) == BFD_ENDIAN_BIG)
	    {
	      fp->set_loc_bitpos (fp->loc_bitpos () + bit_offset);
	    }
	  else
	    {
	      // On a little-endian target positions count from the other end, so the size of the
	      // storage unit is needed: DW_AT_byte_size, or else the length of the field's type. For a
	      // 5-bit field in a 4-byte unit with bit offset 24, the position is 32 - 24 - 5 = 3.
	      int anonymous_size;
	      int bit_offset_i = bit_offset;

	      attr = dwarf2_attr (die, DW_AT_byte_size, cu);
	      if (attr != nullptr && attr->form_is_constant ())
		anonymous_size = attr->constant_value (0);
	      else
		anonymous_size = fp->type ()->length ();
	      fp->set_loc_bitpos (fp->loc_bitpos () + anonymous_size * 8
				  - bit_offset_i - fp->bitsize ());
	    }
	}

      fieldname = dwarf2_name (die, cu);
      if (fieldname == nullptr)
	fieldname = "";

      fp->set_name (fieldname);

      // Members the compiler added, such as a vtable pointer, are shown as private whatever the
      // DIE says. The access was decided before, so the flag for non-public fields has to be
      // raised again.
      if (dwarf2_attr (die, DW_AT_artificial, cu))
	{
	  fp->set_is_artificial (true);
	  new_field->accessibility = DW_ACCESS_private;
	  fip->non_public_fields = true;
	}
    }
  else if (die->tag == DW_TAG_member || die->tag == DW_TAG_variable)
    {
      // This branch takes static data members, which have no offset in the object. The field
      // stores the linkage name instead, by which the variable's definition can be found.
      const char *physname;

      fieldname = dwarf2_name (die, cu);
      if (fieldname == nullptr)
	return;

      // An external member with a constant value has its value right here, so its symbol is made
      // from this DIE. Others leave the symbol to the DIE that defines the variable.
      attr = dwarf2_attr (die, DW_AT_const_value, cu);
      if (attr
	  && dwarf2_flag_true_p (die, DW_AT_external, cu))
	new_symbol (die, nullptr, cu);

      physname = dwarf2_physname (fieldname, die, cu);

      fp->set_loc_physname (physname ? physname : "");
      fp->set_type (die_type (die, cu));
      fp->set_name (fieldname);
    }
  else if (die->tag == DW_TAG_inheritance)
    {
      // A base class is a field that is named after its own type, so the type has to be set before
      // the name is taken from it.
      handle_member_location (die, cu, fp);
      fp->set_bitsize (0);
      fp->set_type (die_type (die, cu));
      fp->set_name (fp->type ()->name ());
    }
  else
    internal_error (_("%s: missing case in dwarf2_add_field"), __func__);
}

// Records a type declared inside a class, with its access. Typedefs are kept apart from classes,
// unions and enumerations because the finished type has a separate list for each. Public is the
// state in which neither flag is set.
static void
dwarf2_add_type_defn (struct field_info *fip, struct die_info *die,
		      struct dwarf2_cu *cu)
{
  struct decl_field fp;
  memset (&fp, 0, sizeof (fp));

  fp.name = dwarf2_name (die, cu);
  fp.type = read_type_die (die, cu);

  switch (dwarf2_access_attribute (die, cu))
    {
    case DW_ACCESS_public:
      break;
    case DW_ACCESS_private:
      fp.is_private = 1;
      break;
    case DW_ACCESS_protected:
      fp.is_protected = 1;
      break;
    }

  if (die->tag == DW_TAG_typedef)
    fip->typedef_field_list.push_back (fp);
  else
    fip->nested_types_list.push_back (fp);
}

// Moves the gathered fields into TYPE: bases first, then the other members, each group in the
// order it was read. Runs when the children have been read, since the count must be known before
// alloc_fields. Ada types get none of the C++ data, which is why the language is tested
// throughout.
static void
dwarf2_attach_fields_to_type (struct field_info *fip, struct type *type,
			      struct dwarf2_cu *cu)
{
  int nfields = fip->nfields ();

  type->alloc_fields (nfields);

  if (fip->non_public_fields && cu->lang () != language_ada)
    {
      ALLOCATE_CPLUS_STRUCT_TYPE (type);

      // There is one bit per field, and the sum rounds up to whole bytes: 7 fields take 1 byte, 8
      // take 2. The memory is zeroed, so a field whose bit is not set later is neither private nor
      // protected.
      TYPE_FIELD_PRIVATE_BITS (type)
	= (unsigned char *) TYPE_ZALLOC (type, (nfields / 8) + 1);
      TYPE_FIELD_PROTECTED_BITS (type)
	= (unsigned char *) TYPE_ZALLOC (type, (nfields / 8) + 1);
      TYPE_FIELD_IGNORE_BITS (type)
	= (unsigned char *) TYPE_ZALLOC (type, (nfields / 8) + 1);
    }

  if (!fip->baseclasses.empty () && cu->lang () != language_ada)
    {
      int num_bytes = (fip->baseclasses.size () / 8) + 1;
      unsigned char *pointer;

      ALLOCATE_CPLUS_STRUCT_TYPE (type);
      pointer = (unsigned char *) TYPE_ZALLOC (type, num_bytes);
      TYPE_FIELD_VIRTUAL_BITS (type) = pointer;
      // The base classes are the leading fields of TYPE, and this count marks where they end.
      // process_structure_scope uses it as the lower limit when it searches for the vtable
      // pointer.
      TYPE_N_BASECLASSES (type) = fip->baseclasses.size ();
    }

  if (!fip->variant_parts.empty ())
    {
      std::unordered_map<sect_offset, int> offset_map;
      for (int i = 0; i < (int) fip->fields.size (); ++i)
	offset_map[fip->fields[i].offset] = i;

      struct obstack *obstack = &cu->per_objfile->objfile->objfile_obstack;
      vorn::array_view<variant_part> parts
	= create_variant_parts (obstack, offset_map, fip, fip->variant_parts);
      // The property stores a pointer to the view, and PARTS is a local, so the view itself is
      // copied to the obstack. The array it covers was made on the same obstack.
      auto *copy = XOBNEW (obstack, vorn::array_view<variant_part>);
      *copy = parts;

      struct dynamic_prop prop;
      prop.set_variant_parts (copy);
      type->add_dyn_prop (DYN_PROP_VARIANT_PARTS, prop);
    }

  for (int i = 0; i < nfields; ++i)
    {
      // The two lists are read as one. With 2 bases and 3 other fields, index 1 is the second base
      // and index 3 is fields[1].
      const struct nextfield &field
	= ((i < (int) fip->baseclasses.size ()) ? fip->baseclasses[i]
	   : fip->fields[i - fip->baseclasses.size ()]);

      type->field (i) = field.field;
      switch (field.accessibility)
	{
	// The bit arrays were not allocated for Ada, so the setters must not run there. For other
	// languages a non-public field guarantees that non_public_fields was set, and so that the
	// arrays exist.
	case DW_ACCESS_private:
	  if (cu->lang () != language_ada)
	    SET_TYPE_FIELD_PRIVATE (type, i);
	  break;

	case DW_ACCESS_protected:
	  if (cu->lang () != language_ada)
	    SET_TYPE_FIELD_PROTECTED (type, i);
	  break;

	case DW_ACCESS_public:
	  break;

	default:
	  complaint (_("unsupported accessibility %d"),
		     field.accessibility);
	  break;
	}
      if (i < (int) fip->baseclasses.size ())
	{
	  switch (field.virtuality)
	    {
	    // Only bases can be virtual, and a base at this index means the list is not empty, so the
	    // virtual bits were allocated above. Ada has neither and ends in an error before the bits
	    // are touched.
	    case DW_VIRTUALITY_virtual:
	    case DW_VIRTUALITY_pure_virtual:
	      if (cu->lang () == language_ada)
		error (_("unexpected virtuality in component of Ada type"));
	      SET_TYPE_FIELD_VIRTUAL (type, i);
	      break;
	    }
	}
    }
}

// Recognises the compiler's vtable pointer: "_vptr" followed by a marker character and usually the
// class name. The size of VPTR includes its terminating null, so the index is 5, the first
// character after the prefix. A name that ends there yields the null, which is within the string.
static int
is_vtable_name (const char *name, struct dwarf2_cu *cu)
{
  static const char vptr[] = "_vptr";

  if (startswith (name, vptr) && is_cplus_marker (name[sizeof (vptr) - 1]))
    return 1;

  return 0;
}

// Adds one method to FIP, with its type, access, special flags and place in the vtable. Methods of
// one name share a list, so overloads stay together. A DIE without a name is dropped before
// anything has been added.
static void
dwarf2_add_member_fn (struct field_info *fip, struct die_info *die,
		      struct type *type, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct attribute *attr;
  int i;
  struct fnfieldlist *flp = nullptr;
  struct fn_field *fnp;
  const char *fieldname;
  struct type *this_type;

  if (cu->lang () == language_ada)
    error (_("unexpected member function in Ada type"));

  fieldname = dwarf2_name (die, cu);
  if (fieldname == nullptr)
    return;

  for (i = 0; i < (int) fip->fnfieldlists.size (); i++)
    {
      if (strcmp (fip->fnfieldlists[i].name, fieldname) == 0)
	{
	  flp = &fip->fnfieldlists[i];
	  break;
	}
    }

  if (flp == nullptr)
    {
      fip->fnfieldlists.emplace_back ();
      flp = &fip->fnfieldlists.back ();
      flp->name = fieldname;
      i = fip->fnfieldlists.size () - 1;
    }

  flp->fnfields.emplace_back ();
  fnp = &flp->fnfields.back ();
  // voffset starts at 0 through this, which means neither static nor virtual. 1 marks a static
  // method, and a virtual one holds its vtable index plus 2.
  memset (fnp, 0, sizeof (*fnp));

  // The linkage name of a C++ method is put off through the unit's method list. The entry says
  // where the method is by two indexes and not by a pointer: the vectors move as they grow, and
  // the methods are later copied into TYPE. Other languages get the name at once.
  if (cu->lang () == language_cplus)
    cu->method_list.emplace_back (delayed_method_info
				    { type, i, (int) flp->fnfields.size () - 1,
				      fieldname, die });
  else
    {
      const char *physname = dwarf2_physname (fieldname, die, cu);
      fnp->physname = physname ? physname : "";
    }

  fnp->type = alloc_type (objfile);
  this_type = read_type_die (die, cu);
  if (this_type && this_type->code () == TYPE_CODE_FUNC)
    {
      int nparams = this_type->num_fields ();

      smash_to_method_type (fnp->type, type,
			    this_type->target_type (),
			    this_type->fields (),
			    this_type->num_fields (),
			    this_type->has_varargs ());

      // A method that takes an object has the hidden "this" as its first parameter. If there are
      // no parameters, or the first is not artificial, the method is static.
      if (nparams == 0 || !this_type->field (0).is_artificial ())
	fnp->voffset = 1;
    }
  else
    complaint (_("member function type missing for '%s'"),
	       dwarf2_full_name (fieldname, die, cu));

  if (dwarf2_attr (die, DW_AT_containing_type, cu) != nullptr)
    fnp->fcontext = die_containing_type (die, cu);

  switch (dwarf2_access_attribute (die, cu))
    {
    case DW_ACCESS_private:
      fnp->is_private = 1;
      break;
    case DW_ACCESS_protected:
      fnp->is_protected = 1;
      break;
    }

  attr = dwarf2_attr (die, DW_AT_artificial, cu);
  if (attr != nullptr && attr->as_boolean ())
    fnp->is_artificial = 1;

  attr = dwarf2_attr (die, DW_AT_defaulted, cu);
  if (attr != nullptr)
    fnp->defaulted = (enum dwarf_defaulted_attribute) attr->defaulted ();

  fnp->is_deleted = dwarf2_flag_true_p (die, DW_AT_deleted, cu);

  // A constructor has the name of its class, leaving out template arguments: "Vec" matches parents
  // "Vec" and "Vec<int>". Comparing the prefix is not enough, since "Ve" would match as well; the
  // character after it must end the name or open the arguments.
  if (die->parent != nullptr
      && (die->parent->tag == DW_TAG_structure_type
	  || die->parent->tag == DW_TAG_union_type
	  || die->parent->tag == DW_TAG_class_type))
    {
      const char *parent_name = dwarf2_name (die->parent, cu);
      if (parent_name != nullptr)
	{
	  size_t len = strlen (fieldname);
	  if (strncmp (parent_name, fieldname, len) == 0
	      && (parent_name[len] == '\0' || parent_name[len] == '<'))
	    fnp->is_constructor = 1;
	}
    }

  attr = dwarf2_attr (die, DW_AT_vtable_elem_location, cu);
  if (attr != nullptr)
    {
      if (attr->form_is_block () && attr->as_block ()->size > 0)
	{
	  struct dwarf_block *block = attr->as_block ();

	  // In this form the operand is the index in the vtable itself. Index 3 is stored as 5,
	  // because 0 and 1 are taken.
	  if (block->data[0] == DW_OP_constu)
	    {
	      fnp->voffset = decode_locdesc (block, cu) + 2;
	    }
	  else if (block->data[0] == DW_OP_deref
		   || (block->size > 1
		       && block->data[0] == DW_OP_deref_size
		       && block->data[1] == cu->header.addr_size))
	    {
	      // In this form the expression gives a byte offset from the start of the vtable, so it is
	      // divided by the address size. With 8-byte addresses, offset 16 is index 2 and is stored
	      // as 4.
	      fnp->voffset = decode_locdesc (block, cu);
	      if ((fnp->voffset % cu->header.addr_size) != 0)
		complaint (_("location expression too complex"));
	      else
		fnp->voffset /= cu->header.addr_size;
	      fnp->voffset += 2;
	    }
	  else
	    complaint (_("location expression too complex"));

	  // A virtual method also needs the class whose vtable holds it. If DW_AT_containing_type gave
	  // none, it is taken from "this": the type that the first, artificial parameter points to.
	  if (!fnp->fcontext)
	    {
	      struct type *pthis_type = this_type;
	      if (pthis_type != nullptr && pthis_type->num_fields () > 0
		  && pthis_type->field (0).is_artificial ()
		  && pthis_type->field (0).type ()->target_type () != nullptr)
		fnp->fcontext
		  = pthis_type->field (0).type ()->target_type ();
	      else
		complaint (_("cannot determine context for virtual member "
			     "function \"%s\" (offset %s)"),
			   fieldname, sect_offset_str (die->sect_off));
	    }
	}
      else if (attr->form_is_section_offset ())
	complaint (_("location expression too complex"));
      else
	complaint (_("invalid attribute class or form for '%s' in '%s'"),
		   "DW_AT_vtable_elem_location", fieldname);
    }
  else
    {
      // The method is virtual but its slot is unknown, so voffset cannot say so. The separate flag
      // records it, and the class is marked dynamic.
      attr = dwarf2_attr (die, DW_AT_virtuality, cu);
      if (attr != nullptr && attr->as_virtuality () != DW_VIRTUALITY_none)
	{
	  complaint (_("Member function \"%s\" (offset %s) is virtual "
		       "but the vtable offset is not specified"),
		     fieldname, sect_offset_str (die->sect_off));
	  ALLOCATE_CPLUS_STRUCT_TYPE (type);
	  TYPE_CPLUS_DYNAMIC (type) = 1;
	  fnp->is_declared_virtual = 1;
	}
    }
}

// Copies the method lists into memory that belongs to TYPE, since FIP ends with its caller. The
// order of lists and of methods within them must be kept: the delayed entries in the unit's method
// list find their methods by these positions.
static void
dwarf2_attach_fn_fields_to_type (struct field_info *fip, struct type *type,
				 struct dwarf2_cu *cu)
{
  if (cu->lang () == language_ada)
    error (_("unexpected member functions in Ada type"));

  ALLOCATE_CPLUS_STRUCT_TYPE (type);
  TYPE_FN_FIELDLISTS (type) = (struct fn_fieldlist *)
    TYPE_ZALLOC (type, sizeof (struct fn_fieldlist) * fip->fnfieldlists.size ());

  for (int i = 0; i < (int) fip->fnfieldlists.size (); i++)
    {
      struct fnfieldlist &nf = fip->fnfieldlists[i];
      struct fn_fieldlist *fn_flp = &TYPE_FN_FIELDLIST (type, i);

      fn_flp->name = nf.name;
      fn_flp->length = nf.fnfields.size ();
      fn_flp->fn_fields = (struct fn_field *)
	TYPE_ALLOC (type, sizeof (struct fn_field) * nf.fnfields.size ());
      for (int k = 0; k < (int) nf.fnfields.size (); ++k)
	fn_flp->fn_fields[k] = nf.fnfields[k];
    }

  TYPE_NFN_FIELDS (type) = fip->fnfieldlists.size ();
}

// Declared early because the functions call one another: variant parts hold variants, and variants
// hold members and further variant parts, which all pass through this dispatcher.
static void handle_struct_member_die
  (struct die_info *child_die, struct type *type, struct field_info *fi,
   std::vector<struct symbol *> *template_args, struct dwarf2_cu *cu);

/* A DW_TAG_variant_part: a new builder, current while its children are
   read.  */

static void
handle_variant_part (struct die_info *die, struct type *type,
		     struct field_info *fi,
		     std::vector<struct symbol *> *template_args,
		     struct dwarf2_cu *cu)
{
  variant_part_builder *new_part;
  // There are three situations. With no current part this is an outermost one. Directly inside
  // another part, outside its variants, it is malformed and skipped. Inside a variant it belongs
  // to the variant being read, which is the last one in the list.
  if (fi->current_variant_part == nullptr)
    new_part = &fi->variant_parts.emplace_back ();
  else if (!fi->current_variant_part->processing_variant)
    {
      complaint (_("nested DW_TAG_variant_part seen "
		   "- DIE at %s [in module %s]"),
		 sect_offset_str (die->sect_off),
		 objfile_name (cu->per_objfile->objfile));
      return;
    }
  else
    {
      variant_field &current = fi->current_variant_part->variants.back ();
      new_part = &current.variant_parts.emplace_back ();
    }

  // The new part is current only while its children are read. On return the enclosing part, or
  // null at the outermost level, is put back, so that a following sibling attaches to the right
  // place.
  scoped_restore save_current
    = make_scoped_restore (&fi->current_variant_part, new_part);

  struct attribute *discr = dwarf2_attr (die, DW_AT_discr, cu);
  if (discr == nullptr)
    {
      /* No discriminant: the variants are told apart otherwise.  */
    }
  else if (discr->form_is_ref ())
    new_part->discriminant_offset = discr->get_ref_die_offset ();
  else
    complaint (_("DW_AT_discr does not have DIE reference form"
		 " - DIE at %s [in module %s]"),
	       sect_offset_str (die->sect_off),
	       objfile_name (cu->per_objfile->objfile));

  for (die_info *child_die = die->child;
       child_die != nullptr && child_die->tag != 0;
       child_die = child_die->sibling)
    handle_struct_member_die (child_die, type, fi, template_args, cu);
}

/* A DW_TAG_variant of the current variant part.  */

static void
handle_variant (struct die_info *die, struct type *type,
		struct field_info *fi,
		std::vector<struct symbol *> *template_args,
		struct dwarf2_cu *cu)
{
  if (fi->current_variant_part == nullptr)
    {
      complaint (_("saw DW_TAG_variant outside DW_TAG_variant_part "
		   "- DIE at %s [in module %s]"),
		 sect_offset_str (die->sect_off),
		 objfile_name (cu->per_objfile->objfile));
      return;
    }
  // A variant may hold another only through a variant part of its own, which becomes current and
  // starts with its own flag. Finding the flag set means that the variant stands directly inside
  // another.
  if (fi->current_variant_part->processing_variant)
    {
      complaint (_("nested DW_TAG_variant seen "
		   "- DIE at %s [in module %s]"),
		 sect_offset_str (die->sect_off),
		 objfile_name (cu->per_objfile->objfile));
      return;
    }

  scoped_restore save_processing
    = make_scoped_restore (&fi->current_variant_part->processing_variant,
			   true);

  fi->current_variant_part->variants.emplace_back ();
  variant_field &variant = fi->current_variant_part->variants.back ();
  // The members of a variant are added to the common field list, and the variant keeps the range
  // that is its own. last_field is one past the end: with 2 fields read before and 3 inside, the
  // range is 2 to 5.
  variant.first_field = fi->fields.size ();

  // A variant is chosen by one value, by a list of values and ranges kept in encoded form, or,
  // when neither is usable, as the default branch.
  struct attribute *discr = dwarf2_attr (die, DW_AT_discr_value, cu);
  if (discr != nullptr && discr->form_is_constant ())
    variant.discriminant_value = discr->constant_value (0);
  else
    {
      discr = dwarf2_attr (die, DW_AT_discr_list, cu);
      if (discr != nullptr && discr->form_is_block ()
	  && discr->as_block ()->size > 0)
	variant.discr_list_data = discr->as_block ();
      else
	variant.default_branch = true;
    }

  for (die_info *child_die = die->child;
       child_die != nullptr && child_die->tag != 0;
       child_die = child_die->sibling)
    handle_struct_member_die (child_die, type, fi, template_args, cu);

  /* The children added no variants to this part, so VARIANT still
     stands.  */
  variant.last_field = fi->fields.size ();
}

// Sorts one child of an aggregate by its tag into FI or TEMPLATE_ARGS. Variant parts and variants
// call it again for their own children, so their members are treated like direct ones. Tags not
// listed are ignored here; process_structure_scope passes direct children of such tags to
// process_die later.
static void
handle_struct_member_die (struct die_info *child_die, struct type *type,
			  struct field_info *fi,
			  std::vector<struct symbol *> *template_args,
			  struct dwarf2_cu *cu)
{
  if (child_die->tag == DW_TAG_member
      || child_die->tag == DW_TAG_variable
      || child_die->tag == DW_TAG_namelist_item
      || child_die->tag == DW_TAG_inheritance)
    dwarf2_add_field (fi, child_die, cu);
  else if (child_die->tag == DW_TAG_subprogram)
    {
      // Rust writes ordinary functions as children of the type. They are read as functions of
      // their own and do not become methods of TYPE.
      if (cu->lang () == language_rust)
	process_die (child_die, cu);
      else
	dwarf2_add_member_fn (fi, child_die, type, cu);
    }
  else if (child_die->tag == DW_TAG_class_type
	   || child_die->tag == DW_TAG_enumeration_type
	   || child_die->tag == DW_TAG_structure_type
	   || child_die->tag == DW_TAG_union_type
	   || child_die->tag == DW_TAG_typedef)
    dwarf2_add_type_defn (fi, child_die, cu);
  else if (child_die->tag == DW_TAG_template_type_param
	   || child_die->tag == DW_TAG_template_value_param)
    {
      struct symbol *arg = new_symbol (child_die, nullptr, cu);
      if (arg != nullptr)
	template_args->push_back (arg);
    }
  else if (child_die->tag == DW_TAG_variant_part)
    handle_variant_part (child_die, type, fi, template_args, cu);
  else if (child_die->tag == DW_TAG_variant)
    handle_variant (child_die, type, fi, template_args, cu);
}

// Makes the type with its name, code, size and flags, but without fields. Registering it in that
// state is what ends cycles such as a structure pointing to itself. process_structure_scope later
// adds the fields to the same object, so pointers taken earlier see them.
struct type *
read_structure_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct type *type;
  struct attribute *attr;
  const char *name;

  // The DIE's own attributes are searched on purpose. dwarf2_attr also follows specification
  // links, and could find a signature on another DIE. The type from the type unit is then
  // registered for this DIE too.
  attr = die->attr (DW_AT_signature);
  if (attr != nullptr)
    {
      type = get_DW_AT_signature_type (die, attr, cu);
      return set_die_type (die, type, cu);
    }

  type = alloc_type (objfile);
  INIT_CPLUS_SPECIFIC (type);

  name = dwarf2_name (die, cu);
  if (name != nullptr)
    {
      if (cu->lang () == language_cplus
	  || cu->lang () == language_d
	  || cu->lang () == language_rust)
	{
	  // Working out the qualified name may read the enclosing scopes and come back to this DIE. If
	  // that has registered a type, it is used and the one started here is left, so that the DIE
	  // keeps a single type.
	  const char *full_name = dwarf2_full_name (name, die, cu);

	  if (get_die_type (die, cu) != nullptr)
	    return get_die_type (die, cu);

	  type->set_name (full_name);
	}
      else
	type->set_name (name);
    }

  if (die->tag == DW_TAG_structure_type)
    type->set_code (TYPE_CODE_STRUCT);
  else if (die->tag == DW_TAG_union_type)
    type->set_code (TYPE_CODE_UNION);
  else if (die->tag == DW_TAG_namelist)
    type->set_code (TYPE_CODE_NAMELIST);
  else
    type->set_code (TYPE_CODE_STRUCT);

  if (cu->lang () == language_cplus && die->tag == DW_TAG_class_type)
    type->set_is_declared_class (true);

  attr = dwarf2_attr (die, DW_AT_calling_convention, cu);
  if (attr != nullptr)
    {
      LONGEST value = attr->constant_value (0);
      if (value == DW_CC_normal || value == DW_CC_pass_by_reference
	  || value == DW_CC_pass_by_value)
	{
	  ALLOCATE_CPLUS_STRUCT_TYPE (type);
	  TYPE_CPLUS_CALLING_CONVENTION (type) = value;
	}
      else
	complaint (_("unrecognized DW_AT_calling_convention value "
		     "(%s) for a type"), plongest (value));
    }

  attr = dwarf2_attr (die, DW_AT_byte_size, cu);
  if (attr != nullptr)
    {
      if (attr->form_is_constant ())
	type->set_length (attr->constant_value (0));
      else
	{
	  struct dynamic_prop prop;
	  if (attr_to_dynamic_prop (attr, die, cu, &prop, cu->addr_type ()))
	    type->add_dyn_prop (DYN_PROP_BYTE_SIZE, prop);
	  // The size depends on the object, so the property carries it and the fixed length stays zero
	  // until the type is resolved against an object.
	  type->set_length (0);
	}
    }
  else
    type->set_length (0);

  maybe_set_alignment (cu, die, type);

  if (!cu->checked_producer)
    check_producer (cu);
  // The producer in question gives incomplete types a size of zero instead of marking them as
  // declarations, so zero is read as incomplete. Otherwise the flag says that the stub mark can be
  // relied on, and an empty type is not mistaken for an incomplete one.
  if (cu->producer_is_icc_lt_14 && type->length () == 0)
    type->set_is_stub (true);
  else
    type->set_stub_is_supported (true);

  if (die_is_declaration (die, cu))
    type->set_is_stub (true);
  else if (attr == nullptr && die->child == nullptr
	   && producer_is_realview (cu->producer))
    type->set_is_stub (true);

  // The descriptive type is looked up after the registration, because that lookup can lead back to
  // DIE.
  set_die_type (die, type, cu);
  set_descriptive_type (type, die, cu);

  return type;
}

/* The class that DIE's DW_AT_containing_type names as holding its vtable
   pointer, or null with a complaint when that is no class.  */

static struct type *
vptr_containing_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct type *t = die_containing_type (die, cu);
  enum type_code code = check_typedef (t)->code ();
  if (code == TYPE_CODE_STRUCT || code == TYPE_CODE_UNION)
    return t;
  complaint (_("DW_AT_containing_type of DIE at %s is not a class "
	       "[in module %s]"),
	     sect_offset_str (die->sect_off),
	     objfile_name (cu->per_objfile->objfile));
  return nullptr;
}

// Completes an aggregate that read_structure_type has made. A first pass over the children gathers
// fields, methods, nested types and template arguments, which are then attached; a second pass
// handles the remaining children; last, the symbol is made. The type may have been read long
// before, when something referred to it.
void
process_structure_scope (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct die_info *child_die;
  struct type *type;

  type = get_die_type (die, cu);
  if (type == nullptr)
    type = read_structure_type (die, cu);

  bool has_template_parameters = false;
  // A declaration has no members to attach; its type stays without fields here.
  if (die->child != nullptr && ! die_is_declaration (die, cu))
    {
      struct field_info fi;
      std::vector<struct symbol *> template_args;

      child_die = die->child;

      while (child_die && child_die->tag)
	{
	  handle_struct_member_die (child_die, type, &fi, &template_args, cu);
	  child_die = child_die->sibling;
	}

      if (!template_args.empty ())
	{
	  has_template_parameters = true;
	  ALLOCATE_CPLUS_STRUCT_TYPE (type);
	  TYPE_N_TEMPLATE_ARGUMENTS (type) = template_args.size ();
	  TYPE_TEMPLATE_ARGUMENTS (type)
	    = XOBNEWVEC (&objfile->objfile_obstack,
			 struct symbol *,
			 TYPE_N_TEMPLATE_ARGUMENTS (type));
	  // The vector ends with this block, while the type needs the array for as long as the objfile
	  // lives, hence the copy on the obstack. The elements are pointers, so copying bytes is
	  // enough.
	  memcpy (TYPE_TEMPLATE_ARGUMENTS (type),
		  template_args.data (),
		  (TYPE_N_TEMPLATE_ARGUMENTS (type)
		   * sizeof (struct symbol *)));
	}

      // The fields must be attached before the methods are dealt with, because the search for the
      // vtable pointer below goes through the finished fields of the type.
      if (fi.nfields () > 0)
	dwarf2_attach_fields_to_type (&fi, type, cu);
      if (!fi.fnfieldlists.empty ())
	{
	  dwarf2_attach_fn_fields_to_type (&fi, type, cu);

	  struct type *t = nullptr;
	  if (dwarf2_attr (die, DW_AT_containing_type, cu) != nullptr)
	    t = vptr_containing_type (die, cu);
	  // Two cases follow. If the class holds its own vtable pointer, the field is searched by name
	  // from the last field back to the first one after the bases. If a base holds it, the field
	  // number is taken from that base.
	  if (t != nullptr)
	    {
	      set_type_vptr_basetype (type, t);
	      if (type == t)
		{
		  int i;

		  for (i = t->num_fields () - 1;
		       i >= TYPE_N_BASECLASSES (t);
		       --i)
		    {
		      const char *fieldname = t->field (i).name ();

		      if (fieldname != nullptr && is_vtable_name (fieldname, cu))
			{
			  set_type_vptr_fieldno (type, i);
			  break;
			}
		    }

		  if (i < TYPE_N_BASECLASSES (t))
		    complaint (_("virtual function table pointer "
				 "not found when defining class '%s'"),
			       type->name () ? type->name () : "");
		}
	      else
		set_type_vptr_fieldno (type, internal_type_vptr_fieldno (t));
	    }
	  else if (cu->producer
		   && startswith (cu->producer, "IBM(R) XL C/C++ Advanced Edition"))
	    {
	      // This producer gives no containing type, so the pointer is recognised by its field
	      // name, and the class itself is taken as the holder.
	      for (int i = type->num_fields () - 1;
		   i >= TYPE_N_BASECLASSES (type);
		   --i)
		if (type->field (i).name () != nullptr
		    && strcmp (type->field (i).name (), "__vfp") == 0)
		  {
		    set_type_vptr_fieldno (type, i);
		    set_type_vptr_basetype (type, type);
		    break;
		  }
	    }
	}

      if (!fi.typedef_field_list.empty ())
	{
	  int count = fi.typedef_field_list.size ();

	  ALLOCATE_CPLUS_STRUCT_TYPE (type);
	  TYPE_CPLUS_SPECIFIC (type)->typedef_field
	    = (struct decl_field *)
		TYPE_ALLOC (type, sizeof (struct decl_field) * count);
	  TYPE_CPLUS_SPECIFIC (type)->typedef_field_count = count;

	  for (int i = 0; i < count; ++i)
	    TYPE_CPLUS_SPECIFIC (type)->typedef_field[i]
	      = fi.typedef_field_list[i];
	}

      if (!fi.nested_types_list.empty () && cu->lang () != language_ada)
	{
	  int count = fi.nested_types_list.size ();

	  ALLOCATE_CPLUS_STRUCT_TYPE (type);
	  TYPE_CPLUS_SPECIFIC (type)->nested_types
	    = (struct decl_field *)
		TYPE_ALLOC (type, sizeof (struct decl_field) * count);
	  TYPE_CPLUS_SPECIFIC (type)->nested_types_count = count;

	  for (int i = 0; i < count; ++i)
	    TYPE_CPLUS_SPECIFIC (type)->nested_types[i]
	      = fi.nested_types_list[i];
	}
    }

  /* Rust enums written as unions are rewritten once the unit is read.  */
  if (cu->lang () == language_rust && die->tag == DW_TAG_union_type)
    cu->rust_unions.push_back (type);

  // By now the fields and methods are attached, so nested functions and types that refer to this
  // class find its members in place. Members, bases and template parameters are left out because
  // the first pass has dealt with them. Declarations go through this pass too, as they may hold
  // nested definitions.
  child_die = die->child;
  while (child_die != nullptr && child_die->tag)
    {
      if (child_die->tag == DW_TAG_member
	  || child_die->tag == DW_TAG_variable
	  || child_die->tag == DW_TAG_inheritance
	  || child_die->tag == DW_TAG_template_value_param
	  || child_die->tag == DW_TAG_template_type_param)
	{
	  /* Read above.  */
	}
      else
	process_die (child_die, cu);

      child_die = child_die->sibling;
    }

  // A bare declaration, with neither size nor signature, gets no symbol, since the definition will
  // supply one. A size or a signature shows that the type is described after all.
  if (dwarf2_attr (die, DW_AT_byte_size, cu) != nullptr
      || !die_is_declaration (die, cu)
      || dwarf2_attr (die, DW_AT_signature, cu) != nullptr)
    {
      struct symbol *sym = new_symbol (die, type, cu);

      if (has_template_parameters)
	{
	  // The template argument symbols were made before the class had a symbol, so they may still
	  // lack a symbol table. They take that of the class or, if it got no symbol, that of the
	  // first file in the line table. Those that already have one keep it.
	  struct symtab *symtab;
	  if (sym != nullptr)
	    symtab = sym->symtab ();
	  else if (cu->line_header != nullptr
		   && cu->line_header->file_names_size () > 0)
	    symtab = cu->line_header->file_names ()[0].symtab;
	  else
	    {
	      complaint (_("could not find suitable "
			   "symtab for template parameter"
			   " - DIE at %s [in module %s]"),
			 sect_offset_str (die->sect_off),
			 objfile_name (objfile));
	      symtab = nullptr;
	    }

	  if (symtab != nullptr)
	    for (int i = 0; i < TYPE_N_TEMPLATE_ARGUMENTS (type); ++i)
	      if (TYPE_TEMPLATE_ARGUMENT (type, i)->symtab () == nullptr)
		TYPE_TEMPLATE_ARGUMENT (type, i)->set_symtab (symtab);
	}
    }
}

/* Enumerations.  */

static void
update_enumeration_type_from_children (struct die_info *die,
				       struct type *type,
				       struct dwarf2_cu *cu)
{
  struct die_info *child_die;
  // Both flags start as true and are cleared by the first value that contradicts them, so an
  // enumerator found later cannot set them again.
  int unsigned_enum = 1;
  int flag_enum = 1;

  auto_obstack obstack;
  std::vector<struct field> fields;

  for (child_die = die->child;
       child_die != nullptr && child_die->tag;
       child_die = child_die->sibling)
    {
      struct attribute *attr;
      LONGEST value;
      const vorn_byte *bytes;
      struct dwarf2_locexpr_baton *baton;
      const char *name;

      if (child_die->tag != DW_TAG_enumerator)
	continue;

      // An enumerator without a value cannot be represented and is left out. One without a name is
      // kept under a made-up name, so its value still counts for the two flags.
      attr = dwarf2_attr (child_die, DW_AT_const_value, cu);
      if (attr == nullptr)
	continue;

      name = dwarf2_name (child_die, cu);
      if (name == nullptr)
	name = "<anonymous enumerator>";

      dwarf2_const_value_attr (attr, type, name, &obstack, cu,
			       &value, &bytes, &baton);
      if (value < 0)
	{
	  unsigned_enum = 0;
	  flag_enum = 0;
	}
      else
	{
	  // A flag enumeration has values with at most one bit set: 0, 1, 2 and 4 pass, while 6 & 5 is
	  // 4 and rules it out. A negative value clears both flags in the branch above.
	  if ((value & (value - 1)) != 0)
	    flag_enum = 0;
	}

      fields.emplace_back ();
      struct field &field = fields.back ();
      memset (&field, 0, sizeof (field));
      field.set_name (dwarf2_physname (name, child_die, cu));
      field.set_loc_enumval (value);
    }

  if (!fields.empty ())
    {
      // The number of fields is known only after the loop, since some children are skipped; that
      // is why they are gathered in a vector first and copied over in one go.
      type->alloc_fields (fields.size ());
      memcpy (type->fields (), fields.data (),
	      sizeof (struct field) * fields.size ());
    }

  if (unsigned_enum)
    type->set_is_unsigned (true);

  if (flag_enum)
    type->set_is_flag_enum (true);
}

static struct type *
read_enumeration_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct type *type;
  struct attribute *attr;
  const char *name;

  // As for structures, the DIE's own attributes are searched and specification links are not
  // followed.
  attr = die->attr (DW_AT_signature);
  if (attr != nullptr)
    {
      type = get_DW_AT_signature_type (die, attr, cu);
      return set_die_type (die, type, cu);
    }

  type = alloc_type (objfile);

  type->set_code (TYPE_CODE_ENUM);
  name = dwarf2_full_name (nullptr, die, cu);
  if (name != nullptr)
    type->set_name (name);

  attr = dwarf2_attr (die, DW_AT_type, cu);
  if (attr != nullptr)
    {
      struct type *underlying_type = die_type (die, cu);

      type->set_target_type (underlying_type);
    }

  attr = dwarf2_attr (die, DW_AT_byte_size, cu);
  if (attr != nullptr)
    type->set_length (attr->constant_value (0));
  else
    type->set_length (0);

  maybe_set_alignment (cu, die, type);

  if (die_is_declaration (die, cu))
    type->set_is_stub (true);

  // The underlying type fills in what the DIE leaves open: its size is used only if the length is
  // zero, its alignment only if none was set. A stub is passed over because its size and
  // signedness are not known.
  if (type->target_type () != nullptr && !type->target_type ()->is_stub ())
    {
      struct type *underlying_type = check_typedef (type->target_type ());

      type->set_is_unsigned (underlying_type->is_unsigned ());
      if (type->length () == 0)
	type->set_length (underlying_type->length ());
      if (type_raw_align (type) == 0
	  && type_raw_align (underlying_type) != 0)
	set_type_align (type, type_raw_align (underlying_type));
    }

  type->set_is_declared_class (dwarf2_flag_true_p (die, DW_AT_enum_class, cu));

  // The type goes into the table before the enumerators are read, so that a lookup of this DIE
  // while they are being named finds it instead of reading the enumeration anew.
  set_die_type (die, type, cu);

  update_enumeration_type_from_children (die, type, cu);

  return type;
}

// Makes the symbols for an enumeration whose type may already have been read through a reference.
// Each named enumerator gets a symbol with the enumeration as its type, other children are
// processed normally, and the symbol for the enumeration comes last.
void
process_enumeration_scope (struct die_info *die, struct dwarf2_cu *cu)
{
  struct type *this_type;

  this_type = get_die_type (die, cu);
  if (this_type == nullptr)
    this_type = read_enumeration_type (die, cu);

  if (die->child != nullptr)
    {
      struct die_info *child_die;
      const char *name;

      child_die = die->child;
      while (child_die && child_die->tag)
	{
	  if (child_die->tag != DW_TAG_enumerator)
	    process_die (child_die, cu);
	  else
	    {
	      name = dwarf2_name (child_die, cu);
	      if (name)
		new_symbol (child_die, this_type, cu);
	    }

	  child_die = child_die->sibling;
	}
    }

  /* A type unit declares the enumerations it refers to; only its own
     type gets a symbol there.  */
  if (cu->per_cu->is_debug_types && die_is_declaration (die, cu))
    {
      signatured_type *sig_type = static_cast<signatured_type *> (cu->per_cu);
      vorn_assert (to_underlying (sig_type->type_offset_in_section) != 0);
      if (sig_type->type_offset_in_section != die->sect_off)
	return;
    }

  new_symbol (die, this_type, cu);
}

/* Arrays, subranges and strings.  */

static struct type *
read_subrange_index_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct type *index_type = die_type (die, cu);

  // A subrange without DW_AT_type comes back from die_type as void, which cannot hold a bound, so
  // an integer of address size is used. A type of zero length gets the same treatment, with a
  // complaint.
  if (index_type->code () == TYPE_CODE_VOID)
    index_type = cu->addr_sized_int_type (false);
  else if (check_typedef (index_type)->length () == 0)
    {
      /* Bounds need a type that holds them.  */
      complaint (_("subrange index type has no size - DIE at %s "
		   "[in module %s]"),
		 sect_offset_str (die->sect_off),
		 objfile_name (cu->per_objfile->objfile));
      index_type = cu->addr_sized_int_type (false);
    }

  return index_type;
}

static struct type *
read_subrange_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct type *base_type, *orig_base_type;
  struct type *range_type;
  struct attribute *attr;
  struct dynamic_prop low, high;
  int low_default_is_valid;
  int high_bound_is_count = 0;
  const char *name;

  orig_base_type = read_subrange_index_type (die, cu);

  base_type = check_typedef (orig_base_type);

  range_type = get_die_type (die, cu);
  if (range_type)
    return range_type;

  // The starting value matters when no bound can be read. In Ada, where the default lower bound is
  // 1, an upper bound of 0 makes an empty range; for other languages the bound is marked undefined
  // further down.
  high.set_const_val (0);

  // Sets the lower bound a language has when the DIE gives none, such as 0 for C and 1 for
  // Fortran. For some languages the default counts as valid only from DWARF version 4 on; before
  // that the same value is used, but with a complaint.
  switch (cu->lang ())
    {
    case language_c:
    case language_cplus:
      low.set_const_val (0);
      low_default_is_valid = 1;
      break;
    case language_fortran:
      low.set_const_val (1);
      low_default_is_valid = 1;
      break;
    case language_d:
    case language_objc:
    case language_rust:
      low.set_const_val (0);
      low_default_is_valid = (cu->header.version >= 4);
      break;
    case language_ada:
    case language_m2:
    case language_pascal:
      low.set_const_val (1);
      low_default_is_valid = (cu->header.version >= 4);
      break;
    default:
      low.set_const_val (0);
      low_default_is_valid = 0;
      break;
    }

  attr = dwarf2_attr (die, DW_AT_lower_bound, cu);
  // The result is not tested, because a failed read leaves the default in LOW.
  if (attr != nullptr)
    attr_to_dynamic_prop (attr, die, cu, &low, base_type);
  else if (!low_default_is_valid)
    complaint (_("Missing DW_AT_lower_bound "
		 "- DIE at %s [in module %s]"),
	       sect_offset_str (die->sect_off),
	       objfile_name (cu->per_objfile->objfile));

  struct attribute *attr_ub, *attr_count;
  attr = attr_ub = dwarf2_attr (die, DW_AT_upper_bound, cu);
  if (!attr_to_dynamic_prop (attr, die, cu, &high, base_type))
    {
      attr = attr_count = dwarf2_attr (die, DW_AT_count, cu);
      if (attr_to_dynamic_prop (attr, die, cu, &high, base_type))
	{
	  // A count is turned into an inclusive upper bound where both values are known: low 1 and
	  // count 10 give 10, and low 0 with count 0 gives -1, an empty range. If either is dynamic,
	  // the sum cannot be formed yet, so the count is stored as it is and flagged.
	  if (low.is_constant () && high.is_constant ())
	    high.set_const_val (low.const_val () + high.const_val () - 1);
	  else
	    high_bound_is_count = 1;
	}
      else
	{
	  if (attr_ub != nullptr)
	    complaint (_("Unresolved DW_AT_upper_bound "
			 "- DIE at %s [in module %s]"),
		       sect_offset_str (die->sect_off),
		       objfile_name (cu->per_objfile->objfile));
	  if (attr_count != nullptr)
	    complaint (_("Unresolved DW_AT_count "
			 "- DIE at %s [in module %s]"),
		       sect_offset_str (die->sect_off),
		       objfile_name (cu->per_objfile->objfile));
	}
    }

  LONGEST bias = 0;
  struct attribute *bias_attr = dwarf2_attr (die, DW_AT_GNU_bias, cu);
  if (bias_attr != nullptr && bias_attr->form_is_constant ())
    bias = bias_attr->constant_value (0);

  /* Bounds written in unsigned forms of a signed index type; the mask is
     made only for a length it can shift by.  */
  if (base_type->length () > 0 && base_type->length () <= 8
      && !base_type->is_unsigned ())
    {
      // The mask has the sign bit and everything above it set. For a 1-byte type it is ...FF80, so
      // a bound read as 255 overlaps it and becomes -1, while 127 does not and stays. Without
      // this, -1 in a one-byte form would turn into a bound of 255.
      ULONGEST negative_mask
	= -((ULONGEST) 1 << (base_type->length () * 8 - 1));
      if (low.is_constant () && (low.const_val () & negative_mask))
	low.set_const_val (low.const_val () | negative_mask);
      if (high.is_constant () && (high.const_val () & negative_mask))
	high.set_const_val (high.const_val () | negative_mask);
    }

  struct attribute *attr_byte_stride
    = dwarf2_attr (die, DW_AT_byte_stride, cu);
  struct attribute *attr_bit_stride = dwarf2_attr (die, DW_AT_bit_stride, cu);
  // If both strides are given, the byte stride is used and the other is reported. BYTE_STRIDE_P
  // tells the range type in which unit the stride is. A stride that cannot be read leaves an
  // ordinary range.
  if (attr_byte_stride != nullptr || attr_bit_stride != nullptr)
    {
      struct dynamic_prop byte_stride_prop;
      bool byte_stride_p = attr_byte_stride != nullptr;
      if (byte_stride_p && attr_bit_stride != nullptr)
	complaint (_("Found DW_AT_bit_stride and DW_AT_byte_stride "
		     "- DIE at %s [in module %s]"),
		   sect_offset_str (die->sect_off),
		   objfile_name (cu->per_objfile->objfile));
      struct type *prop_type = cu->addr_sized_int_type (false);
      bool stride_ok
	= attr_to_dynamic_prop (byte_stride_p ? attr_byte_stride
				: attr_bit_stride,
				die, cu, &byte_stride_prop, prop_type);
      if (stride_ok)
	range_type = create_range_type_with_stride (nullptr, orig_base_type,
						    &low, &high, bias,
						    &byte_stride_prop,
						    byte_stride_p);
      else
	range_type = create_range_type (nullptr, orig_base_type, &low, &high,
					bias);
    }
  else
    range_type = create_range_type (nullptr, orig_base_type, &low, &high,
				    bias);

  // Tells whoever resolves the bounds that the stored value is a count, so that the conversion is
  // made once both values are known.
  if (high_bound_is_count)
    range_type->bounds ()->flag_upper_bound_is_count = 1;

  // An array such as "int a[]" gives neither a bound nor a count, so its end is unknown, which is
  // not the same as empty. Ada is left out and keeps the constant bound of 0 from above.
  if (attr_ub == nullptr && dwarf2_attr (die, DW_AT_count, cu) == nullptr
      && cu->lang () != language_ada)
    range_type->bounds ()->high.set_undefined ();

  name = dwarf2_name (die, cu);
  if (name)
    range_type->set_name (name);

  attr = dwarf2_attr (die, DW_AT_byte_size, cu);
  if (attr != nullptr)
    range_type->set_length (attr->constant_value (0));

  maybe_set_alignment (cu, die, range_type);

  set_die_type (die, range_type, cu);

  set_descriptive_type (range_type, die, cu);

  return range_type;
}

// Tells whether the first or the last subscript varies fastest in memory. A valid DW_AT_ordering
// decides; a value outside the two codes is ignored, and then the producer test and the language's
// own order apply.
static enum array_ordering
read_array_order (struct die_info *die, struct dwarf2_cu *cu)
{
  struct attribute *attr;

  attr = dwarf2_attr (die, DW_AT_ordering, cu);

  if (attr != nullptr)
    {
      LONGEST val = attr->constant_value (-1);
      if (val == DW_ORD_row_major || val == DW_ORD_col_major)
	return (enum array_ordering) val;
    }

  if (cu->lang () == language_fortran
      && cu->producer && strstr (cu->producer, "TOLV F77"))
    return array_row_major;

  return cu->language_defn->array_ordering ();
}

static struct type *
read_array_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct die_info *child_die;
  struct type *type;
  struct type *element_type, *range_type, *index_type;
  struct attribute *attr;
  const char *name;
  struct dynamic_prop *byte_stride_prop = nullptr;
  unsigned int bit_stride = 0;

  element_type = die_type (die, cu);

  type = get_die_type (die, cu);
  if (type)
    return type;

  attr = dwarf2_attr (die, DW_AT_byte_stride, cu);
  if (attr != nullptr)
    {
      int stride_ok;
      struct type *prop_type = cu->addr_sized_int_type (false);

      // The property lives in this function's stack frame and lasts until return, long enough for
      // the array types made below. A null pointer means that there is no byte stride, also after
      // a failed read.
      byte_stride_prop
	= (struct dynamic_prop *) alloca (sizeof (struct dynamic_prop));
      stride_ok = attr_to_dynamic_prop (attr, die, cu, byte_stride_prop,
					prop_type);
      if (!stride_ok)
	{
	  complaint (_("unable to read array DW_AT_byte_stride "
		       " - DIE at %s [in module %s]"),
		     sect_offset_str (die->sect_off),
		     objfile_name (cu->per_objfile->objfile));
	  byte_stride_prop = nullptr;
	}
    }

  attr = dwarf2_attr (die, DW_AT_bit_stride, cu);
  if (attr != nullptr)
    bit_stride = attr->constant_value (0);

  // An array DIE without children has no known bounds. The range 0 to -1 gives it no elements.
  if (die->child == nullptr)
    {
      index_type = objfile_type (objfile)->builtin_int;
      range_type = create_static_range_type (nullptr, index_type, 0, -1);
      type = create_array_type_with_stride (nullptr, element_type, range_type,
					    byte_stride_prop, bit_stride);
      return set_die_type (die, type, cu);
    }

  std::vector<struct type *> range_types;
  child_die = die->child;
  while (child_die && child_die->tag)
    {
      if (child_die->tag == DW_TAG_subrange_type
	  || child_die->tag == DW_TAG_generic_subrange)
	{
	  struct type *child_type = read_type_die (child_die, cu);

	  if (child_type != nullptr)
	    range_types.push_back (child_type);
	}
      child_die = child_die->sibling;
    }

  if (range_types.empty ())
    {
      complaint (_("unable to find array range - DIE at %s [in module %s]"),
		 sect_offset_str (die->sect_off),
		 objfile_name (cu->per_objfile->objfile));
      // Returns null without registering anything; lookup_die_type then gives the user of the type
      // an error marker.
      return nullptr;
    }

  type = element_type;

  // Types are built from the element outwards, and the dimension nearest the element varies
  // fastest. In column-major order that is the first range; otherwise it is the last. For "int
  // a[2][3]" in C, the range of 3 is wrapped around int first, then the range of 2 around that.
  if (read_array_order (die, cu) == array_column_major)
    {
      int i = 0;

      while (i < (int) range_types.size ())
	{
	  type = create_array_type_with_stride (nullptr, type,
						range_types[i++],
						byte_stride_prop, bit_stride);
	  type->set_is_multi_dimensional (true);
	  // The stride describes the distance between elements, so it goes to the innermost array,
	  // made in the first round. Clearing both here lets the outer dimensions use the size of what
	  // they contain; the row-major loop does the same.
	  bit_stride = 0;
	  byte_stride_prop = nullptr;
	}
    }
  else
    {
      size_t ndim = range_types.size ();
      while (ndim-- > 0)
	{
	  type = create_array_type_with_stride (nullptr, type,
						range_types[ndim],
						byte_stride_prop, bit_stride);
	  type->set_is_multi_dimensional (true);
	  bit_stride = 0;
	  byte_stride_prop = nullptr;
	}
    }

  // The loop marked each level as part of a larger array. The outermost one is where that array
  // begins, so its mark is taken off again.
  type->set_is_multi_dimensional (false);

  attr = dwarf2_attr (die, DW_AT_GNU_vector, cu);
  if (attr != nullptr)
    make_vector_type (type);

  attr = dwarf2_attr (die, DW_AT_byte_size, cu);
  if (attr != nullptr && attr->form_is_unsigned ())
    {
      // The total may be larger than the elements need, as with padded vectors. A smaller one
      // would cut elements off, so it is reported and the computed length kept.
      if (attr->as_unsigned () >= type->length ())
	type->set_length (attr->as_unsigned ());
      else
	complaint (_("DW_AT_byte_size for array type smaller "
		     "than the total size of elements"));
    }

  name = dwarf2_name (die, cu);
  if (name)
    type->set_name (name);

  maybe_set_alignment (cu, die, type);

  type = set_die_type (die, type, cu);

  set_descriptive_type (type, die, cu);

  return type;
}

static struct type *
read_tag_string_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  struct type *type, *range_type, *index_type, *char_type;
  struct attribute *attr;
  struct dynamic_prop prop;
  bool length_is_constant = true;
  LONGEST length;

  index_type = objfile_type (objfile)->builtin_int;

  /* Lengths in bits are not read: said once, the byte forms still are.  */
  static bool warned_bit_size;
  if (!warned_bit_size
      && (dwarf2_attr (die, DW_AT_bit_size, cu) != nullptr
	  || dwarf2_attr (die, DW_AT_string_length_bit_size, cu) != nullptr))
    {
      warned_bit_size = true;
      warning (_("DW_AT_bit_size and DW_AT_string_length_bit_size not "
		 "currently supported on DW_TAG_string_type."));
    }

  attr = dwarf2_attr (die, DW_AT_string_length, cu);
  // A length that is not a constant is found in the program, by expression, location list or
  // reference. DW_AT_byte_size then describes how wide that stored length is, not how long the
  // string is.
  if (attr != nullptr && !attr->form_is_constant ())
    {
      struct attribute *len
	= dwarf2_attr (die, DW_AT_string_length_byte_size, cu);
      if (len == nullptr)
	len = dwarf2_attr (die, DW_AT_byte_size, cu);

      struct type *prop_type;
      if (len != nullptr && len->form_is_constant ())
	{
	  // The width of the stored length decides how many bytes are read for it: 4 gives a 32-bit
	  // integer type. Without a width an integer of address size is assumed.
	  LONGEST sz = len->constant_value (0);
	  prop_type = init_integer_type (objfile, sz * 8, 1, nullptr);
	}
      else
	prop_type = cu->addr_sized_int_type (true);

      // On success PROP becomes the upper bound of the range. If it cannot be read,
      // LENGTH_IS_CONSTANT stays true and the string is given a length of 1.
      if (attr_to_dynamic_prop (attr, die, cu, &prop, prop_type))
	length_is_constant = false;
      length = 1;
    }
  else if (attr != nullptr)
    length = attr->constant_value (1);
  else if ((attr = dwarf2_attr (die, DW_AT_byte_size, cu)) != nullptr)
    length = attr->constant_value (1);
  else
    length = 1;

  // Positions in a string count from 1, so the upper bound is the length itself: 10 characters
  // have the range 1 to 10.
  if (length_is_constant)
    range_type = create_static_range_type (nullptr, index_type, 1, length);
  else
    {
      struct dynamic_prop low_bound;

      low_bound.set_const_val (1);
      range_type = create_range_type (nullptr, index_type, &low_bound, &prop,
				      0);
    }
  char_type = language_string_char_type (cu->language_defn, vornarch);
  type = create_string_type (nullptr, char_type, range_type);

  return set_die_type (die, type, cu);
}

/* Base types.  */

static struct type *
dwarf2_init_float_type (struct objfile *objfile, int bits, const char *name,
			const char *name_hint, enum bfd_endian byte_order)
{
  struct vornarch *vornarch = objfile->arch ();
  const struct floatformat **format;
  struct type *type;

  // The architecture is asked for a format by size and name hint. Without one the bits cannot be
  // interpreted; the error type still keeps the size and the name, so that structures around it
  // can be laid out.
  format = vornarch_floatformat_for_type (vornarch, name_hint, bits);
  if (format)
    type = init_float_type (objfile, bits, name, format, byte_order);
  else
    type = init_type (objfile, TYPE_CODE_ERROR, bits, name);

  return type;
}

// One producer writes void as an integer named "void" of size zero. It is mapped to the built-in
// void type here, because an integer of no bits could not serve as one.
static struct type *
dwarf2_init_integer_type (struct dwarf2_cu *cu, struct objfile *objfile,
			  int bits, int unsigned_p, const char *name)
{
  struct type *type;

  if (!cu->checked_producer)
    check_producer (cu);
  if (bits == 0 && cu->producer_is_icc && name != nullptr
      && strcmp (name, "void") == 0)
    type = objfile_type (objfile)->builtin_void;
  else
    type = init_integer_type (objfile, bits, unsigned_p, name);

  return type;
}

static const char *
dwarf2_init_complex_target_type_name (struct dwarf2_cu *cu,
				      struct vornarch *vornarch, int bits)
{
  const struct builtin_type *bt = builtin_type (vornarch);
  struct type *tt = nullptr;

  // Picks the name of the built-in type that each part of a complex number would have: parts of 32
  // bits suggest float and of 64 bits double. The sizes 96 and 128 are both used for long double.
  switch (bits)
    {
    case 32:
      tt = bt->builtin_float;
      break;
    case 64:
      tt = bt->builtin_double;
      break;
    case 96:
    case 128:
      tt = bt->builtin_long_double;
      break;
    }

  // The name must agree with the target in size. Where long double has 64 bits, a part of 128 bits
  // gets no name instead of a wrong one.
  if (tt != nullptr && tt->length () * 8 != (ULONGEST) bits)
    tt = nullptr;

  return tt == nullptr ? nullptr : tt->name ();
}

/* Whether DIE's DW_AT_small names a constant whose value is 0/0.  */

static bool
has_zero_over_zero_small_attribute (struct die_info *die,
				    struct dwarf2_cu *cu)
{
  struct attribute *attr = dwarf2_attr (die, DW_AT_small, cu);
  if (attr == nullptr || !attr->form_is_ref ())
    return false;

  struct dwarf2_cu *scale_cu = cu;
  struct die_info *scale_die = follow_die_ref (die, attr, &scale_cu);
  if (scale_die->tag != DW_TAG_constant)
    return false;

  // Starting both at 1 means that a constant that cannot be read does not pass for 0/0; both have
  // to be read as zero for that.
  vorn_mpz num (1), denom (1);
  get_dwarf2_rational_constant (scale_die, scale_cu, &num, &denom);
  return num == 0 && denom == 0;
}

static struct type *
read_base_type (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct type *type;
  struct attribute *attr;
  ULONGEST encoding = 0;
  int bits = 0;
  const char *name;
  struct vornarch *arch;

  attr = dwarf2_attr (die, DW_AT_encoding, cu);
  if (attr != nullptr && attr->form_is_constant ())
    encoding = attr->constant_value (0);
  name = dwarf2_name (die, cu);
  if (!name)
    complaint (_("DW_AT_name missing from DW_TAG_base_type"));
  attr = dwarf2_attr (die, DW_AT_byte_size, cu);
  if (attr != nullptr)
    {
      /* A size whose bits do not fit the type's count is damage: the type
	 gets no size, as when none is given.  */
      LONGEST size = attr->constant_value (0);
      // BITS is an int, so the size may be at most INT_MAX / 8 for the product to fit. A larger or
      // negative size leaves BITS at zero.
      if (size >= 0 && size <= INT_MAX / 8)
	bits = size * 8;
      else
	complaint (_("invalid DW_AT_byte_size %s of base type \"%s\" "
		     "- DIE at %s [in module %s]"),
		   plongest (size), name != nullptr ? name : "",
		   sect_offset_str (die->sect_off),
		   objfile_name (objfile));
    }

  arch = objfile->arch ();
  // The architecture's byte order applies unless the type states its own. An unknown value of
  // DW_AT_endianity is reported and changes nothing.
  enum bfd_endian byte_order = vornarch_byte_order (arch);

  attr = dwarf2_attr (die, DW_AT_endianity, cu);
  if (attr != nullptr && attr->form_is_constant ())
    {
      int endianity = attr->constant_value (0);

      switch (endianity)
	{
	case DW_END_big:
	  byte_order = BFD_ENDIAN_BIG;
	  break;
	case DW_END_little:
	  byte_order = BFD_ENDIAN_LITTLE;
	  break;
	default:
	  complaint (_("DW_AT_endianity has unrecognized value %d"),
		     endianity);
	  break;
	}
    }

  /* GNAT marks a fixed-point type whose scale is 0/0 as an integer.  */
  if ((encoding == DW_ATE_signed_fixed || encoding == DW_ATE_unsigned_fixed)
      && cu->lang () == language_ada
      && has_zero_over_zero_small_attribute (die, cu))
    encoding = (encoding == DW_ATE_signed_fixed ? DW_ATE_signed
		: DW_ATE_unsigned);

  /* GNAT's own encoding of a fixed-point type: NAME___XF_N_D.  */
  const char *gnat_encoding_suffix = nullptr;
  if ((encoding == DW_ATE_signed || encoding == DW_ATE_unsigned)
      && cu->lang () == language_ada && name != nullptr)
    {
      // Splits such a name in two. For "t___XF_1_16" the type is named "t", and the suffix is
      // moved to the last underscore of the marker, giving "_1_16" for finish_fixed_point_type.
      // The shortened name is copied because the original string does not end there.
      gnat_encoding_suffix = strstr (name, "___XF_");
      if (gnat_encoding_suffix != nullptr)
	{
	  int base_len = gnat_encoding_suffix - name;
	  name = obstack_strndup (&objfile->objfile_obstack, name, base_len);
	  /* The scale starts at the underscore that ends the suffix.  */
	  gnat_encoding_suffix += strlen ("___XF_") - 1;
	  type = init_fixed_point_type (objfile, bits,
					encoding == DW_ATE_unsigned, name);
	  finish_fixed_point_type (type, gnat_encoding_suffix, die, cu);
	}
    }

  if (gnat_encoding_suffix != nullptr)
    {
      /* Made above.  */
    }
  else switch (encoding)
    {
    case DW_ATE_address:
      // The type holds an address but not what lies there, so it becomes a pointer to a nameless
      // void.
      type = init_type (objfile, TYPE_CODE_VOID, 8, nullptr);
      type = init_pointer_type (objfile, bits, name, type);
      break;
    case DW_ATE_boolean:
      type = init_boolean_type (objfile, bits, 1, name);
      break;
    case DW_ATE_complex_float:
      {
	/* Each of the two parts takes whole bytes.  */
	if (bits % (2 * TARGET_CHAR_BIT) != 0)
	  {
	    complaint (_("complex type with an odd size of %d bytes - DIE at "
			 "%s [in module %s]"),
		       bits / TARGET_CHAR_BIT, sect_offset_str (die->sect_off),
		       objfile_name (objfile));
	    type = init_type (objfile, TYPE_CODE_ERROR, bits, name);
	    break;
	  }
	// The type of one part is built first, at half the size: a complex type of 128 bits has two
	// parts of 64. The complex type's own name serves as the hint for the format.
	const char *name_hint
	  = dwarf2_init_complex_target_type_name (cu, arch, bits / 2);
	type = dwarf2_init_float_type (objfile, bits / 2, name_hint, name,
				       byte_order);
	if (type->code () == TYPE_CODE_ERROR)
	  {
	    // If no format fits a part, the whole becomes an error type of the full size. A nameless
	    // one gets a name made from "_Complex " and the part's name.
	    if (name == nullptr)
	      {
		struct obstack *obstack
		  = &cu->per_objfile->objfile->objfile_obstack;
		name = obconcat (obstack, "_Complex ", type->name (),
				 nullptr);
	      }
	    type = init_type (objfile, TYPE_CODE_ERROR, bits, name);
	  }
	else
	  type = init_complex_type (name, type);
      }
      break;
    case DW_ATE_signed_fixed:
    case DW_ATE_unsigned_fixed:
      type = init_fixed_point_type (objfile, bits,
				    encoding == DW_ATE_unsigned_fixed, name);
      finish_fixed_point_type (type, nullptr, die, cu);
      break;
    case DW_ATE_decimal_float:
      type = init_decfloat_type (objfile, bits, name);
      break;
    case DW_ATE_float:
      type = dwarf2_init_float_type (objfile, bits, name, name, byte_order);
      break;
    case DW_ATE_signed:
      type = dwarf2_init_integer_type (cu, objfile, bits, 0, name);
      break;
    case DW_ATE_unsigned:
      // A Fortran character type can arrive as an unsigned integer, and then its name tells the
      // difference.
      if (cu->lang () == language_fortran
	  && name
	  && startswith (name, "character("))
	type = init_character_type (objfile, bits, 1, name);
      else
	type = dwarf2_init_integer_type (cu, objfile, bits, 1, name);
      break;
    case DW_ATE_signed_char:
      // These languages treat characters as a kind of their own. In C a character type is a small
      // integer, so the other languages get an integer type. The unsigned case below adds Rust to
      // the list.
      if (cu->lang () == language_ada || cu->lang () == language_m2
	  || cu->lang () == language_pascal
	  || cu->lang () == language_fortran)
	type = init_character_type (objfile, bits, 0, name);
      else
	type = dwarf2_init_integer_type (cu, objfile, bits, 0, name);
      break;
    case DW_ATE_unsigned_char:
      if (cu->lang () == language_ada || cu->lang () == language_m2
	  || cu->lang () == language_pascal
	  || cu->lang () == language_fortran
	  || cu->lang () == language_rust)
	type = init_character_type (objfile, bits, 1, name);
      else
	type = dwarf2_init_integer_type (cu, objfile, bits, 1, name);
      break;
    case DW_ATE_UTF:
      {
	type = init_character_type (objfile, bits, 1, name);
	return set_die_type (die, type, cu);
      }
      break;

    default:
      complaint (_("unsupported DW_AT_encoding: '%s'"),
		 dwarf_type_encoding_name (encoding));
      type = init_type (objfile, TYPE_CODE_ERROR, bits, name);
      break;
    }

  // In C "char" is a type distinct from both "signed char" and "unsigned char", whatever its
  // encoding says, so its signedness is marked as not stated.
  if (type->code () == TYPE_CODE_INT
      && name != nullptr
      && strcmp (name, "char") == 0)
    type->set_has_no_signedness (true);

  maybe_set_alignment (cu, die, type);

  // Compares the order settled above with the architecture's own, so the flag is set only for a
  // type whose bytes have to be swapped relative to the target.
  type->set_endianity_is_not_default (vornarch_byte_order (arch)
				      != byte_order);

  // A type may use fewer bits than its storage, for instance 5 bits in a 4-byte integer. Size and
  // offset are recorded only if the used bits lie within the storage: 5 bits at offset 27 just fit
  // into 32, at offset 28 they do not.
  if (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_INT)
    {
      attr = dwarf2_attr (die, DW_AT_bit_size, cu);
      if (attr != nullptr && attr->form_is_constant ())
	{
	  unsigned real_bit_size = attr->constant_value (0);
	  if (real_bit_size <= 8 * type->length ())
	    {
	      attr = dwarf2_attr (die, DW_AT_data_bit_offset, cu);
	      if (attr == nullptr
		  || (attr->form_is_constant ()
		      && attr->constant_value (0) >= 0
		      && ((ULONGEST) attr->constant_value (0) + real_bit_size
			  <= 8 * type->length ())))
		{
		  TYPE_MAIN_TYPE (type)->type_specific.int_stuff.bit_size
		    = real_bit_size;
		  if (attr != nullptr)
		    TYPE_MAIN_TYPE (type)->type_specific.int_stuff.bit_offset
		      = attr->constant_value (0);
		}
	    }
	}
    }

  return set_die_type (die, type, cu);
}

/* The dispatch.  */

static struct type *
read_type_die_1 (struct die_info *die, struct dwarf2_cu *cu)
{
  // Null remains the answer for a tag that has no reader, and the complaint below names the tag. A
  // reader may also return null, so callers of read_type_die must be ready for it.
  struct type *this_type = nullptr;

  switch (die->tag)
    {
    case DW_TAG_class_type:
    case DW_TAG_interface_type:
    case DW_TAG_structure_type:
    case DW_TAG_union_type:
    case DW_TAG_namelist:
      this_type = read_structure_type (die, cu);
      break;
    case DW_TAG_enumeration_type:
      this_type = read_enumeration_type (die, cu);
      break;
    case DW_TAG_subprogram:
    case DW_TAG_subroutine_type:
    case DW_TAG_inlined_subroutine:
      this_type = read_subroutine_type (die, cu);
      break;
    case DW_TAG_array_type:
      this_type = read_array_type (die, cu);
      break;
    case DW_TAG_set_type:
      this_type = read_set_type (die, cu);
      break;
    case DW_TAG_pointer_type:
      this_type = read_tag_pointer_type (die, cu);
      break;
    case DW_TAG_ptr_to_member_type:
      this_type = read_tag_ptr_to_member_type (die, cu);
      break;
    case DW_TAG_reference_type:
      this_type = read_tag_reference_type (die, cu, TYPE_CODE_REF);
      break;
    case DW_TAG_rvalue_reference_type:
      this_type = read_tag_reference_type (die, cu, TYPE_CODE_RVALUE_REF);
      break;
    case DW_TAG_const_type:
    case DW_TAG_volatile_type:
    case DW_TAG_restrict_type:
    case DW_TAG_atomic_type:
      this_type = read_tag_qualifier_type (die, cu, die->tag);
      break;
    case DW_TAG_string_type:
      this_type = read_tag_string_type (die, cu);
      break;
    case DW_TAG_typedef:
      this_type = read_typedef (die, cu);
      break;
    case DW_TAG_generic_subrange:
    case DW_TAG_subrange_type:
      this_type = read_subrange_type (die, cu);
      break;
    case DW_TAG_base_type:
      this_type = read_base_type (die, cu);
      break;
    case DW_TAG_unspecified_type:
      this_type = read_unspecified_type (die, cu);
      break;
    case DW_TAG_namespace:
      this_type = read_namespace_type (die, cu);
      break;
    case DW_TAG_module:
      this_type = read_module_type (die, cu);
      break;
    default:
      complaint (_("unexpected tag in read_type_die: '%s'"),
		 dwarf_tag_name (die->tag));
      break;
    }

  return this_type;
}

// The way into reading a type. A type already in the table is returned at once, so a DIE is read
// once however often it is referred to, and cycles end at types that registered themselves early.
struct type *
read_type_die (struct die_info *die, struct dwarf2_cu *cu)
{
  struct type *this_type;

  this_type = get_die_type (die, cu);
  if (this_type)
    return this_type;

  /* Types read the types they refer to first: a chain of them that is
     too long, or loops through types read later, ends in an error.  */
  check_stack_space ();
  return read_type_die_1 (die, cu);
}
