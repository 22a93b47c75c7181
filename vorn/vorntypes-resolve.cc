// Typedef resolution, completion of opaque and stub declarations, the
// resolution of dynamic types for one object, and discrete bounds.

#include "vorn/defs.h"
#include "vorn/vorntypes.h"

#include "vorn/complaints.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/f-lang.h"
#include "vorn/language.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vorntypes-internal.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/scope-exit.h"

// VALUES-STAND-IN
extern LONGEST unpack_field_as_long (struct type *type,
				     const vorn_byte *valaddr, int fieldno);
extern LONGEST unpack_bits_as_long (struct type *field_type,
				    const vorn_byte *valaddr, LONGEST bitpos,
				    LONGEST bitsize);
// END-VALUES-STAND-IN

/* Typedef resolution.  */

/* Merge the qualifiers of a typedef's target into FLAGS: an address space
   or class given nearer the top wins over the target's.  */

static type_instance_flags
merge_typedef_flags (type_instance_flags flags, struct type *target)
{
  const type_instance_flags all_spaces
    = TYPE_INSTANCE_FLAG_CODE_SPACE | TYPE_INSTANCE_FLAG_DATA_SPACE;
  const type_instance_flags all_classes
    = TYPE_INSTANCE_FLAG_ADDRESS_CLASS_ALL;

  type_instance_flags target_flags = target->instance_flags ();
  if ((flags & all_spaces) != 0)
    target_flags &= ~all_spaces;
  if ((flags & all_classes) != 0)
    target_flags &= ~all_classes;
  return flags | target_flags;
}

/* Make the declaration TYPE a variant of its definition DEFINITION with
   FLAGS when both have the same owner (the record is then reused in place
   for good); otherwise DEFINITION as it is.  */

static struct type *
complete_declaration (struct type *type, struct type *definition,
		      type_instance_flags flags)
{
  if (type->objfile_owner () == definition->objfile_owner ())
    return make_qualified_type (definition, flags, type);
  return definition;
}

/* check_typedef of a type that may need resolving: kept out of line, so
   that the common case stays a small leaf function.  */

static struct type * __attribute__ ((noinline))
resolve_typedef (struct type *type)
{
  struct type *orig_type = type;
  type_instance_flags instance_flags = type->instance_flags ();

  while (type->code () == TYPE_CODE_TYPEDEF)
    {
      if (!type->target_type ())
	{
	  /* While symbols are read the definition may not exist yet.  */
	  if (currently_reading_symtab)
	    return make_qualified_type (type, instance_flags, nullptr);

	  const char *name = type->name ();
	  if (name == nullptr)
	    {
	      complaint (_("stub type has NULL name"));
	      return make_qualified_type (type, instance_flags, nullptr);
	    }
	  struct symbol *sym
	    = lookup_symbol (name, nullptr, STRUCT_DOMAIN, nullptr).symbol;
	  if (sym != nullptr)
	    type->set_target_type (sym->type ());
	  else
	    {
	      /* An unknown target stays unknown for good.  */
	      type->set_target_type (alloc_type_arch (type->arch ()));
	    }
	}
      type = type->target_type ();
      instance_flags = merge_typedef_flags (instance_flags, type);
    }

  /* A structure without fields may be an opaque declaration whose
     definition is elsewhere.  */
  if (TYPE_IS_OPAQUE (type) && opaque_type_resolution
      && !currently_reading_symtab)
    {
      const char *name = type->name ();
      if (name == nullptr)
	{
	  complaint (_("stub type has NULL name"));
	  return make_qualified_type (type, instance_flags, nullptr);
	}
      struct type *newtype = lookup_transparent_type (name);
      if (newtype != nullptr)
	type = complete_declaration (type, newtype, instance_flags);
    }
  /* Otherwise a stub is completed by the symbol of its name (this also
     covers opaque stubs while resolution is off).  */
  else if (type->is_stub () && !currently_reading_symtab)
    {
      const char *name = type->name ();
      if (name == nullptr)
	{
	  complaint (_("stub type has NULL name"));
	  return make_qualified_type (type, instance_flags, nullptr);
	}
      struct symbol *sym
	= lookup_symbol (name, nullptr, STRUCT_DOMAIN, nullptr).symbol;
      if (sym != nullptr)
	type = complete_declaration (type, sym->type (), instance_flags);
    }

  /* Damaged debug information can make a stub's target lead back to it:
     past a depth no real type reaches, the type stays incomplete.  */
  static int stub_depth;
  if (type->target_is_stub () && stub_depth < 256)
    {
      ++stub_depth;
      SCOPE_EXIT { --stub_depth; };
      struct type *target_type = check_typedef (type->target_type ());

      if (target_type->is_stub () || target_type->target_is_stub ())
	{
	  /* Still incomplete.  */
	}
      else if (type->code () == TYPE_CODE_RANGE)
	{
	  type->set_length (target_type->length ());
	  type->set_target_is_stub (false);
	}
      else if (type->code () == TYPE_CODE_ARRAY
	       && update_static_array_size (type))
	type->set_target_is_stub (false);
    }

  type = make_qualified_type (type, instance_flags, nullptr);

  /* The caller's record learns the length too.  */
  orig_type->set_length (type->length ());

  return type;
}

struct type *
check_typedef (struct type *type)
{
  vorn_assert (type);

  /* Most types are complete already and resolve to themselves.  */
  if (type->code () != TYPE_CODE_TYPEDEF && !type->is_stub ()
      && !type->target_is_stub ()
      && !(opaque_type_resolution && TYPE_IS_OPAQUE (type)))
    return type;
  return resolve_typedef (type);
}

struct type *
get_target_type (struct type *type)
{
  if (type != nullptr)
    {
      type = type->target_type ();
      if (type != nullptr)
	type = check_typedef (type);
    }

  return type;
}

/* Discrete bounds.  */

std::optional<LONGEST>
get_discrete_low_bound (struct type *type)
{
  type = check_typedef (type);
  switch (type->code ())
    {
    case TYPE_CODE_RANGE:
      {
	if (type->bounds ()->low.kind () != PROP_CONST)
	  return {};

	LONGEST low = type->bounds ()->low.const_val ();

	if (type->target_type ()->code () == TYPE_CODE_ENUM)
	  {
	    std::optional<LONGEST> low_pos
	      = discrete_position (type->target_type (), low);

	    if (low_pos.has_value ())
	      low = *low_pos;
	  }

	return low;
      }

    case TYPE_CODE_ENUM:
      {
	if (type->num_fields () > 0)
	  {
	    /* Enumerators are in declaration order, not by value.  */
	    LONGEST low = type->field (0).loc_enumval ();

	    for (int i = 0; i < type->num_fields (); i++)
	      {
		if (type->field (i).loc_enumval () < low)
		  low = type->field (i).loc_enumval ();
	      }

	    /* Non-negative enumerators make an unsigned type.  */
	    if (low >= 0)
	      type->set_is_unsigned (true);

	    return low;
	  }
	else
	  return 0;
      }

    case TYPE_CODE_BOOL:
      return 0;

    case TYPE_CODE_INT:
      /* Wider integers have no 64-bit bounds, and a zero-width one none
	 at all.  */
      if (type->length () > sizeof (LONGEST) || type->length () == 0)
	return {};

      if (!type->is_unsigned ())
	/* All ones above the sign bit: negating 2^63 would overflow.  */
	return (LONGEST) (~(ULONGEST) 0 << (type->length () * TARGET_CHAR_BIT
					    - 1));

      /* fall through */
    case TYPE_CODE_CHAR:
      if (type->length () > sizeof (LONGEST) || type->length () == 0)
	return {};
      return 0;

    default:
      return {};
    }
}

std::optional<LONGEST>
get_discrete_high_bound (struct type *type)
{
  type = check_typedef (type);
  switch (type->code ())
    {
    case TYPE_CODE_RANGE:
      {
	if (type->bounds ()->high.kind () != PROP_CONST)
	  return {};

	LONGEST high = type->bounds ()->high.const_val ();

	if (type->target_type ()->code () == TYPE_CODE_ENUM)
	  {
	    std::optional<LONGEST> high_pos
	      = discrete_position (type->target_type (), high);

	    if (high_pos.has_value ())
	      high = *high_pos;
	  }

	return high;
      }

    case TYPE_CODE_ENUM:
      {
	if (type->num_fields () > 0)
	  {
	    /* Enumerators are in declaration order, not by value.  */
	    LONGEST high = type->field (0).loc_enumval ();

	    for (int i = 0; i < type->num_fields (); i++)
	      {
		if (type->field (i).loc_enumval () > high)
		  high = type->field (i).loc_enumval ();
	      }

	    return high;
	  }
	else
	  return -1;
      }

    case TYPE_CODE_BOOL:
      return 1;

    case TYPE_CODE_INT:
      if (type->length () > sizeof (LONGEST) || type->length () == 0)
	return {};

      if (!type->is_unsigned ())
	{
	  /* 2^(bits-1) - 1, without negating the low bound.  */
	  return (LONGEST) (~(ULONGEST) 0
			    >> (sizeof (ULONGEST) * TARGET_CHAR_BIT
				- type->length () * TARGET_CHAR_BIT + 1));
	}

      /* fall through */
    case TYPE_CODE_CHAR:
      if (type->length () > sizeof (LONGEST) || type->length () == 0)
	return {};
      {
	/* All ones without shifting by the full width.  */
	LONGEST high = (ULONGEST) 1 << (type->length () * TARGET_CHAR_BIT - 1);
	return (LONGEST) (((ULONGEST) high - 1) | (ULONGEST) high);
      }

    default:
      return {};
    }
}

bool
get_discrete_bounds (struct type *type, LONGEST *lowp, LONGEST *highp)
{
  std::optional<LONGEST> low = get_discrete_low_bound (type);
  if (!low.has_value ())
    return false;

  std::optional<LONGEST> high = get_discrete_high_bound (type);
  if (!high.has_value ())
    return false;

  *lowp = *low;
  *highp = *high;

  return true;
}

bool
get_array_bounds (struct type *type, LONGEST *low_bound, LONGEST *high_bound)
{
  struct type *index = type->index_type ();
  LONGEST low = 0;
  LONGEST high = 0;

  if (index == nullptr)
    return false;

  if (!get_discrete_bounds (index, &low, &high))
    return false;

  if (low_bound)
    *low_bound = low;

  if (high_bound)
    *high_bound = high;

  return true;
}

std::optional<LONGEST>
discrete_position (struct type *type, LONGEST val)
{
  if (type->code () == TYPE_CODE_RANGE)
    type = type->target_type ();

  if (type->code () == TYPE_CODE_ENUM)
    {
      int i;

      for (i = 0; i < type->num_fields (); i += 1)
	{
	  if (val == type->field (i).loc_enumval ())
	    return i;
	}

      return {};
    }
  else
    return val;
}


/* Dynamic types.  */

static bool is_dynamic_type_internal (struct type *type, bool top_level);

/* Whether an array or string needs its shape computed at run time.  */

static bool
array_or_string_is_dynamic (struct type *type)
{
  vorn_assert (type->num_fields () == 1);

  /* Dynamic bounds, elements or stride.  */
  if (is_dynamic_type_internal (type->index_type (), false))
    return true;
  if (is_dynamic_type_internal (type->target_type (), false))
    return true;
  dynamic_prop *stride = type->dyn_prop (DYN_PROP_BYTE_STRIDE);
  return stride != nullptr && !stride->is_constant ();
}

static bool
is_dynamic_type_internal (struct type *type, bool top_level)
{
  type = check_typedef (type);

  /* A reference is looked through at the top only.  */
  if (top_level && type->code () == TYPE_CODE_REF)
    type = check_typedef (type->target_type ());

  /* A data location that must be computed makes any type dynamic, however
     static its shape.  */
  dynamic_prop *data_location = type->dyn_prop (DYN_PROP_DATA_LOCATION);
  if (data_location != nullptr
      && (data_location->kind () == PROP_LOCEXPR
	  || data_location->kind () == PROP_LOCLIST))
    return true;

  if (type->dyn_prop (DYN_PROP_ASSOCIATED) != nullptr
      || type->dyn_prop (DYN_PROP_ALLOCATED) != nullptr)
    return true;

  dynamic_prop *variant_parts = type->dyn_prop (DYN_PROP_VARIANT_PARTS);
  if (variant_parts != nullptr && variant_parts->kind () != PROP_TYPE)
    return true;

  if (type->dyn_prop (DYN_PROP_BYTE_SIZE) != nullptr)
    return true;

  switch (type->code ())
    {
    case TYPE_CODE_RANGE:
      {
	range_bounds *bounds = type->bounds ();
	if (!bounds->low.is_constant () || !bounds->high.is_constant ()
	    || !bounds->stride.is_constant ())
	  return true;
	return is_dynamic_type_internal (type->target_type (), false);
      }

    case TYPE_CODE_STRING:
    case TYPE_CODE_ARRAY:
      return array_or_string_is_dynamic (type);

    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      {
	bool is_cplus = HAVE_CPLUS_STRUCT (type);

	for (int i = 0; i < type->num_fields (); ++i)
	  {
	    if (field_is_static (&type->field (i)))
	      continue;
	    /* Virtual bases are found through the object's vtable, not by
	       a location of their own.  */
	    if (is_cplus && i < TYPE_N_BASECLASSES (type)
		&& BASETYPE_VIA_VIRTUAL (type, i))
	      continue;
	    if (is_dynamic_type_internal (type->field (i).type (), false))
	      return true;
	    if (type->field (i).loc_kind () == FIELD_LOC_KIND_DWARF_BLOCK)
	      return true;
	  }
      }
      break;

    default:
      break;
    }

  return false;
}

bool
is_dynamic_type (struct type *type)
{
  return is_dynamic_type_internal (type, true);
}

/* Evaluate PROP for the object of ADDR_STACK into *VALUE, with PUSH as
   the extra stack value when given.  */

static bool
evaluate_prop (const dynamic_prop *prop,
	       const struct property_addr_info *addr_stack, CORE_ADDR *value,
	       std::optional<CORE_ADDR> push = {})
{
  CORE_ADDR push_value;
  vorn::array_view<CORE_ADDR> push_values;
  if (push.has_value ())
    {
      push_value = *push;
      push_values = vorn::array_view<CORE_ADDR> (&push_value, 1);
    }
  return dwarf2_evaluate_property (prop, nullptr, addr_stack, value,
				   push_values);
}

static struct type *resolve_dynamic_type_internal
  (struct type *type, struct property_addr_info *addr_stack, bool top_level);

/* The static form of the range DYN_RANGE_TYPE at rank RANK; properties are
   only evaluated when RESOLVE_P.  */

static struct type *
resolve_dynamic_range (struct type *dyn_range_type,
		       struct property_addr_info *addr_stack, int rank,
		       bool resolve_p = true)
{
  CORE_ADDR value;
  struct type *static_range_type, *static_target_type;
  struct dynamic_prop low_bound, high_bound, stride;

  vorn_assert (dyn_range_type->code () == TYPE_CODE_RANGE);
  vorn_assert (rank >= 0);

  const struct dynamic_prop *prop = &dyn_range_type->bounds ()->low;
  if (resolve_p && evaluate_prop (prop, addr_stack, &value, rank))
    low_bound.set_const_val (value);
  else
    low_bound.set_undefined ();

  prop = &dyn_range_type->bounds ()->high;
  if (resolve_p && evaluate_prop (prop, addr_stack, &value, rank))
    {
      high_bound.set_const_val (value);

      if (dyn_range_type->bounds ()->flag_upper_bound_is_count)
	{
	  /* A count needs a known low bound to give a high bound.  */
	  if (low_bound.is_constant ())
	    high_bound.set_const_val (low_bound.const_val ()
				      + high_bound.const_val () - 1);
	  else
	    high_bound.set_undefined ();
	}
    }
  else
    high_bound.set_undefined ();

  bool byte_stride_p = dyn_range_type->bounds ()->flag_is_byte_stride;
  prop = &dyn_range_type->bounds ()->stride;
  if (resolve_p && evaluate_prop (prop, addr_stack, &value, rank))
    {
      stride.set_const_val (value);

      /* Element offsets are whole addressable units.  */
      struct vornarch *arch = dyn_range_type->arch ();
      int unit_size = vornarch_addressable_memory_unit_size (arch);
      if (!byte_stride_p && (value % (unit_size * 8)) != 0)
	error (_("bit strides that are not a multiple of the byte size "
		 "are currently not supported"));
    }
  else
    {
      stride.set_undefined ();
      byte_stride_p = true;
    }

  static_target_type
    = resolve_dynamic_type_internal (dyn_range_type->target_type (),
				     addr_stack, false);
  LONGEST bias = dyn_range_type->bounds ()->bias;
  static_range_type = create_range_type_with_stride
    (copy_type (dyn_range_type), static_target_type,
     &low_bound, &high_bound, bias, &stride, byte_stride_p);
  static_range_type->bounds ()->flag_bound_evaluated = 1;
  return static_range_type;
}

/* The static form of the array or string TYPE (a private copy) at rank
   RANK; properties are only evaluated while RESOLVE_P.  */

static struct type *
resolve_dynamic_array_or_string_1 (struct type *type,
				   struct property_addr_info *addr_stack,
				   int rank, bool resolve_p)
{
  CORE_ADDR value;
  struct type *elt_type;
  struct type *range_type;
  struct type *ary_dim;
  struct dynamic_prop *prop;
  unsigned int bit_stride = 0;

  vorn_assert (type->code () == TYPE_CODE_ARRAY
	       || type->code () == TYPE_CODE_STRING);
  vorn_assert (rank >= 0);

  /* Nothing below an unallocated or unassociated array is evaluated.  */
  prop = type->dyn_prop (DYN_PROP_ALLOCATED);
  if (prop != nullptr && resolve_p && evaluate_prop (prop, addr_stack, &value))
    {
      prop->set_const_val (value);
      if (value == 0)
	resolve_p = false;
    }

  prop = type->dyn_prop (DYN_PROP_ASSOCIATED);
  if (prop != nullptr && resolve_p && evaluate_prop (prop, addr_stack, &value))
    {
      prop->set_const_val (value);
      if (value == 0)
	resolve_p = false;
    }

  range_type = check_typedef (type->index_type ());
  range_type = resolve_dynamic_range (range_type, addr_stack, rank, resolve_p);

  ary_dim = check_typedef (type->target_type ());
  if (ary_dim != nullptr && ary_dim->code () == TYPE_CODE_ARRAY)
    {
      ary_dim = copy_type (ary_dim);
      elt_type = resolve_dynamic_array_or_string_1 (ary_dim, addr_stack,
						    rank - 1, resolve_p);
    }
  else
    elt_type = type->target_type ();

  prop = type->dyn_prop (DYN_PROP_BYTE_STRIDE);
  if (prop != nullptr && resolve_p)
    {
      if (evaluate_prop (prop, addr_stack, &value))
	{
	  type->remove_dyn_prop (DYN_PROP_BYTE_STRIDE);
	  bit_stride = (unsigned int) (value * 8);
	}
      else
	{
	  /* Bad debug information: go on without a stride.  */
	  warning (_("cannot determine array stride for type %s"),
		   type->name () ? type->name () : "<no name>");
	}
    }
  else
    bit_stride = type->field (0).bitsize ();

  return create_array_type_with_stride (type, elt_type, range_type, NULL,
					bit_stride);
}

/* The static form of the array or string TYPE, of its rank.  */

static struct type *
resolve_dynamic_array_or_string (struct type *type,
				 struct property_addr_info *addr_stack)
{
  CORE_ADDR value;
  int rank = 0;

  /* A string resolves like an array of characters.  */
  vorn_assert (type->code () == TYPE_CODE_ARRAY
	       || type->code () == TYPE_CODE_STRING);

  type = copy_type (type);

  /* An assumed-rank array learns its rank first.  */
  struct dynamic_prop *prop = type->dyn_prop (DYN_PROP_RANK);
  if (evaluate_prop (prop, addr_stack, &value))
    {
      prop->set_const_val (value);
      rank = value;

      if (rank == 0)
	{
	  /* Rank 0: a scalar passed for an assumed-rank argument is its
	     element type, keeping the array's properties.  */
	  struct type *element = copy_type (check_typedef
					      (type->target_type ()));
	  element->main_type->dyn_prop_list
	    = type->main_type->dyn_prop_list == nullptr ? nullptr
	      : copy_type (type)->main_type->dyn_prop_list;
	  return element;
	}
      else if (type->code () == TYPE_CODE_STRING && rank != 1)
	{
	  error (_("unable to handle string with dynamic rank greater than 1"));
	}
      else if (rank > 1)
	{
	  /* One array level per rank, the element type innermost.  */
	  struct type *element_type = type->target_type ();
	  struct type *rank_type = type;
	  for (int i = 1; i < rank; i++)
	    {
	      rank_type->set_target_type (copy_type (rank_type));
	      rank_type = rank_type->target_type ();
	    }
	  rank_type->set_target_type (element_type);
	}
    }
  else
    {
      rank = 1;

      for (struct type *tmp_type = check_typedef (type->target_type ());
	   tmp_type->code () == TYPE_CODE_ARRAY;
	   tmp_type = check_typedef (tmp_type->target_type ()))
	++rank;
    }

  /* Each dimension resolves at its rank offset, the outermost at the
     highest.  */
  --rank;

  return resolve_dynamic_array_or_string_1 (type, addr_stack, rank, true);
}

/* The static form of the union TYPE.  */

static struct type *
resolve_dynamic_union (struct type *type,
		       struct property_addr_info *addr_stack)
{
  struct type *resolved_type;
  int i;
  unsigned int max_len = 0;

  vorn_assert (type->code () == TYPE_CODE_UNION);

  resolved_type = copy_type (type);
  resolved_type->alloc_fields (type->num_fields ());
  memcpy (resolved_type->fields (), type->fields (),
	  type->num_fields () * sizeof (struct field));
  for (i = 0; i < resolved_type->num_fields (); ++i)
    {
      struct type *t;

      if (field_is_static (&type->field (i)))
	continue;

      t = resolve_dynamic_type_internal (resolved_type->field (i).type (),
					 addr_stack, false);
      resolved_type->field (i).set_type (t);

      struct type *real_type = check_typedef (t);
      if (real_type->length () > max_len)
	max_len = real_type->length ();
    }

  resolved_type->set_length (max_len);
  return resolved_type;
}

/* The discriminant of variant part PART of the object of ADDR_STACK of
   type TYPE, or none when the part has no discriminant.  */

static std::optional<ULONGEST>
read_discriminant (struct type *type, const variant_part &part,
		   struct property_addr_info *addr_stack)
{
  if (part.discriminant_index == -1)
    return {};

  const struct field &field = type->field (part.discriminant_index);
  if (field.loc_kind () != FIELD_LOC_KIND_BITPOS)
    error (_("Cannot determine struct field location"
	     " (invalid location kind)"));

  if (addr_stack->valaddr.data () != NULL)
    return unpack_field_as_long (type, addr_stack->valaddr.data (),
				 part.discriminant_index);

  CORE_ADDR addr = (addr_stack->addr
		    + (field.loc_bitpos () / TARGET_CHAR_BIT));

  LONGEST bitsize = field.bitsize ();
  LONGEST size = bitsize / 8;
  if (size == 0)
    size = field.type ()->length ();

  /* A discriminant from the debug information may claim any width; only
     what fits the integer it is read into is read.  */
  vorn_byte bits[sizeof (ULONGEST)];
  if (size < 0 || size > (LONGEST) sizeof (bits))
    error (_("Discriminant of %s is %s bytes wide; at most %d are "
	     "supported."),
	   field.name () != nullptr ? field.name () : "<anonymous>",
	   plongest (size), (int) sizeof (bits));
  read_memory (addr, bits, size);

  return unpack_bits_as_long (field.type (), bits,
			      field.loc_bitpos () % 8, bitsize);
}

static void compute_variant_fields_inner (struct type *type,
					  struct property_addr_info *addr_stack,
					  const variant_part &part,
					  std::vector<bool> &flags);

/* Set the bits of the fields of VAR in FLAGS to ENABLED, and process its
   nested parts: by their discriminants when ENABLED, all off otherwise.  */

static void
compute_variant_fields_recurse (struct type *type,
				struct property_addr_info *addr_stack,
				const variant &var,
				std::vector<bool> &flags,
				bool enabled)
{
  for (int field = var.first_field; field < var.last_field; ++field)
    flags[field] = enabled;

  for (const variant_part &new_part : var.parts)
    {
      if (enabled)
	compute_variant_fields_inner (type, addr_stack, new_part, flags);
      else
	{
	  for (const auto &variant : new_part.variants)
	    compute_variant_fields_recurse (type, addr_stack, variant,
					    flags, enabled);
	}
    }
}

/* Enable in FLAGS the fields of the variant of PART that the object's
   discriminant selects, and disable those of the others.  */

static void
compute_variant_fields_inner (struct type *type,
			      struct property_addr_info *addr_stack,
			      const variant_part &part,
			      std::vector<bool> &flags)
{
  std::optional<ULONGEST> discr_value
    = read_discriminant (type, part, addr_stack);

  /* The first matching variant, else the last default one.  */
  const variant *default_variant = nullptr;
  const variant *chosen = nullptr;
  for (const variant &v : part.variants)
    {
      if (v.is_default ())
	default_variant = &v;
      else if (chosen == nullptr && discr_value.has_value ()
	       && v.matches (*discr_value, part.is_unsigned))
	chosen = &v;
    }
  if (chosen == nullptr)
    chosen = default_variant;

  for (const variant &v : part.variants)
    compute_variant_fields_recurse (type, addr_stack, v, flags,
				    &v == chosen);
}

/* Only the active fields of the variant parts PARTS of RESOLVED_TYPE, the
   copy of TYPE, remain.  */

static void
compute_variant_fields (struct type *type,
			struct type *resolved_type,
			struct property_addr_info *addr_stack,
			const vorn::array_view<variant_part> &parts)
{
  /* Every field is in until a variant leaves it out.  */
  std::vector<bool> flags (resolved_type->num_fields (), true);

  for (const auto &part : parts)
    compute_variant_fields_inner (type, addr_stack, part, flags);

  unsigned int nfields = std::count (flags.begin (), flags.end (), true);
  resolved_type->alloc_fields (nfields);

  int out = 0;
  for (int i = 0; i < type->num_fields (); ++i)
    {
      if (!flags[i])
	continue;

      resolved_type->field (out) = type->field (i);
      ++out;
    }
}

/* The static form of the structure TYPE.  */

static struct type *
resolve_dynamic_struct (struct type *type,
			struct property_addr_info *addr_stack)
{
  struct type *resolved_type;
  int i;
  unsigned resolved_type_bit_length = 0;

  vorn_assert (type->code () == TYPE_CODE_STRUCT);

  resolved_type = copy_type (type);

  dynamic_prop *variant_prop = resolved_type->dyn_prop (DYN_PROP_VARIANT_PARTS);
  if (variant_prop != nullptr && variant_prop->kind () == PROP_VARIANT_PARTS)
    {
      compute_variant_fields (type, resolved_type, addr_stack,
			      *variant_prop->variant_parts ());
      /* The property stays, naming the unresolved type.  */
      variant_prop->set_original_type (type);
    }
  else
    {
      resolved_type->alloc_fields (type->num_fields ());
      if (type->num_fields () > 0)
	memcpy (resolved_type->fields (), type->fields (),
		type->num_fields () * sizeof (struct field));
    }

  for (i = 0; i < resolved_type->num_fields (); ++i)
    {
      unsigned new_bit_length;
      struct property_addr_info pinfo;

      if (field_is_static (&resolved_type->field (i)))
	continue;

      if (resolved_type->field (i).loc_kind () == FIELD_LOC_KIND_DWARF_BLOCK)
	{
	  /* The member's location expression, evaluated with the object's
	     address pushed, gives its address.  */
	  struct dynamic_prop prop;
	  prop.set_locexpr (resolved_type->field (i).loc_dwarf_block ());

	  CORE_ADDR addr;
	  if (dwarf2_evaluate_property (&prop, nullptr, addr_stack, &addr,
					{addr_stack->addr}))
	    resolved_type->field (i).set_loc_bitpos
	      (TARGET_CHAR_BIT * (addr - addr_stack->addr));
	}

      /* An instance member must have a bit position by now; bad debug
	 information is an ordinary error.  */
      if (resolved_type->field (i).loc_kind () != FIELD_LOC_KIND_BITPOS)
	error (_("Cannot determine struct field location"
		 " (invalid location kind)"));

      pinfo.type = check_typedef (resolved_type->field (i).type ());
      size_t offset = resolved_type->field (i).loc_bitpos () / TARGET_CHAR_BIT;
      pinfo.valaddr = addr_stack->valaddr;
      if (!pinfo.valaddr.empty ())
	pinfo.valaddr = pinfo.valaddr.slice (offset);
      pinfo.addr = addr_stack->addr + offset;
      pinfo.next = addr_stack;

      resolved_type->field (i).set_type
	(resolve_dynamic_type_internal (resolved_type->field (i).type (),
					&pinfo, false));
      vorn_assert (resolved_type->field (i).loc_kind ()
		   == FIELD_LOC_KIND_BITPOS);

      new_bit_length = resolved_type->field (i).loc_bitpos ();
      if (resolved_type->field (i).bitsize () != 0)
	new_bit_length += resolved_type->field (i).bitsize ();
      else
	{
	  struct type *real_type
	    = check_typedef (resolved_type->field (i).type ());

	  new_bit_length += (real_type->length () * TARGET_CHAR_BIT);
	}

      /* The member that ends last, which need not be the last member,
	 gives the size.  */
      if (new_bit_length > resolved_type_bit_length)
	resolved_type_bit_length = new_bit_length;
    }

  /* A Fortran structure keeps its length, which array element offsets
     depend on.  */
  if (current_language->la_language != language_fortran)
    resolved_type->set_length ((resolved_type_bit_length + TARGET_CHAR_BIT - 1)
			       / TARGET_CHAR_BIT);

  /* The target of a structure caches a fixed form; the copy has none yet.  */
  resolved_type->set_target_type (nullptr);

  return resolved_type;
}

static struct type *
resolve_dynamic_type_internal (struct type *type,
			       struct property_addr_info *addr_stack,
			       bool top_level)
{
  struct type *real_type = check_typedef (type);
  struct type *resolved_type = nullptr;
  struct dynamic_prop *prop;
  CORE_ADDR value;

  if (!is_dynamic_type_internal (real_type, top_level))
    return type;

  std::optional<CORE_ADDR> type_length;
  prop = type->dyn_prop (DYN_PROP_BYTE_SIZE);
  if (prop != nullptr && evaluate_prop (prop, addr_stack, &value))
    type_length = value;

  if (type->code () == TYPE_CODE_TYPEDEF)
    {
      resolved_type = copy_type (type);
      resolved_type->set_target_type
	(resolve_dynamic_type_internal (type->target_type (), addr_stack,
					top_level));
    }
  else
    {
      type = real_type;

      switch (type->code ())
	{
	case TYPE_CODE_REF:
	  {
	    struct property_addr_info pinfo;

	    pinfo.type = check_typedef (type->target_type ());
	    pinfo.valaddr = {};
	    std::vector<vorn_byte> target (type->length ());
	    if (addr_stack->valaddr.data () != NULL)
	      memcpy (target.data (), addr_stack->valaddr.data (),
		      target.size ());
	    else
	      read_memory (addr_stack->addr, target.data (), target.size ());
	    pinfo.addr = vornarch_pointer_to_address (type->arch (), type,
						      target.data ());
	    pinfo.next = addr_stack;

	    resolved_type = copy_type (type);
	    resolved_type->set_target_type
	      (resolve_dynamic_type_internal (type->target_type (),
					      &pinfo, top_level));
	    break;
	  }

	case TYPE_CODE_STRING:
	case TYPE_CODE_ARRAY:
	  resolved_type = resolve_dynamic_array_or_string (type, addr_stack);
	  break;

	case TYPE_CODE_RANGE:
	  /* A range alone is the first rank.  */
	  resolved_type = resolve_dynamic_range (type, addr_stack, 0);
	  break;

	case TYPE_CODE_UNION:
	  resolved_type = resolve_dynamic_union (type, addr_stack);
	  break;

	case TYPE_CODE_STRUCT:
	  resolved_type = resolve_dynamic_struct (type, addr_stack);
	  break;

	default:
	  resolved_type = type;
	  break;
	}
    }

  if (resolved_type == nullptr)
    return type;

  if (type_length.has_value ())
    {
      resolved_type->set_length (*type_length);
      resolved_type->remove_dyn_prop (DYN_PROP_BYTE_SIZE);
    }

  /* The data location becomes a known address.  */
  prop = resolved_type->dyn_prop (DYN_PROP_DATA_LOCATION);
  if (prop != nullptr && evaluate_prop (prop, addr_stack, &value))
    {
      if (current_language->la_language == language_fortran
	  && resolved_type->code () == TYPE_CODE_ARRAY)
	value = fortran_adjust_dynamic_array_base_address_hack (resolved_type,
								 value);

      prop->set_const_val (value);
    }

  return resolved_type;
}

struct type *
resolve_dynamic_type (struct type *type,
		      vorn::array_view<const vorn_byte> valaddr,
		      CORE_ADDR addr)
{
  struct property_addr_info pinfo
    = {check_typedef (type), valaddr, addr, NULL};

  return resolve_dynamic_type_internal (type, &pinfo, true);
}

/* Limits of integer and pointer types.  */

ULONGEST
get_unsigned_type_max (struct type *type)
{
  unsigned int n;

  type = check_typedef (type);
  vorn_assert (type->code () == TYPE_CODE_INT && type->is_unsigned ());
  vorn_assert (type->length () <= sizeof (ULONGEST));

  /* All ones without shifting by the full width.  */
  n = type->length () * TARGET_CHAR_BIT;
  return ((((ULONGEST) 1 << (n - 1)) - 1) << 1) | 1;
}

void
get_signed_type_minmax (struct type *type, LONGEST *min, LONGEST *max)
{
  unsigned int n;

  type = check_typedef (type);
  vorn_assert (type->code () == TYPE_CODE_INT && !type->is_unsigned ());
  vorn_assert (type->length () <= sizeof (LONGEST));

  n = type->length () * TARGET_CHAR_BIT;
  *min = -((ULONGEST) 1 << (n - 1));
  *max = ((ULONGEST) 1 << (n - 1)) - 1;
}

CORE_ADDR
get_pointer_type_max (struct type *type)
{
  unsigned int n;

  type = check_typedef (type);
  vorn_assert (type->code () == TYPE_CODE_PTR);
  vorn_assert (type->length () <= sizeof (CORE_ADDR));

  n = type->length () * TARGET_CHAR_BIT;
  return ((((CORE_ADDR) 1 << (n - 1)) - 1) << 1) | 1;
}
