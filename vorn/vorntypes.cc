// The type system: allocation on the owner's obstack, qualified variants,
// derived, architecture and object-file types, the standard type tables
// and the small accessors with rules.

#include "vorn/defs.h"
#include "vorn/vorntypes.h"
#include "vorn/vorntypes-internal.h"

#include <demangle.h>
#include <floatformat.h>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/complaints.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/symbol-name-compare.h"
#include "vornsupport/vorn_obstack.h"

/* Float format pairs, indexed by byte order.  */

const struct floatformat *floatformats_ieee_half[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_ieee_half_big,
  &floatformat_ieee_half_little
};
// The big-endian entry comes first because BFD_ENDIAN_BIG is 0 and BFD_ENDIAN_LITTLE is 1.
// BFD_ENDIAN_UNKNOWN is the array length and so not a valid index; a caller must settle the byte
// order before it looks here, as init_float_type does.
const struct floatformat *floatformats_ieee_single[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_ieee_single_big,
  &floatformat_ieee_single_little
};
const struct floatformat *floatformats_ieee_double[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_ieee_double_big,
  &floatformat_ieee_double_little
};
const struct floatformat *floatformats_ieee_quad[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_ieee_quad_big,
  &floatformat_ieee_quad_little
};
// The little slot holds the mixed layout, with little-endian bytes inside words stored high word
// first. The big slot is the plain big-endian double, since on such a target the two orders agree.
const struct floatformat
  *floatformats_ieee_double_littlebyte_bigword[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_ieee_double_big,
  &floatformat_ieee_double_littlebyte_bigword
};
// The same format sits in both slots, so a lookup by byte order works here without a special case.
const struct floatformat *floatformats_i387_ext[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_i387_ext,
  &floatformat_i387_ext
};
const struct floatformat *floatformats_m68881_ext[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_m68881_ext,
  &floatformat_m68881_ext
};
const struct floatformat *floatformats_arm_ext[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_arm_ext_big,
  &floatformat_arm_ext_littlebyte_bigword
};
const struct floatformat *floatformats_ia64_spill[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_ia64_spill_big,
  &floatformat_ia64_spill_little
};
const struct floatformat *floatformats_vax_f[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_vax_f,
  &floatformat_vax_f
};
const struct floatformat *floatformats_vax_d[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_vax_d,
  &floatformat_vax_d
};
const struct floatformat *floatformats_ibm_long_double[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_ibm_long_double_big,
  &floatformat_ibm_long_double_little
};
const struct floatformat *floatformats_bfloat16[BFD_ENDIAN_UNKNOWN] = {
  &floatformat_bfloat16_big,
  &floatformat_bfloat16_little
};

const struct cplus_struct_type cplus_struct_default = { };
const struct gnat_aux_type gnat_aux_default = { nullptr };

/* Per-object-file list of the fixed-point records of its types, whose
   rationals must be cleared with it.  */
using fixed_point_type_storage
  = std::vector<std::unique_ptr<fixed_point_type_info>>;
static const registry<objfile>::key<fixed_point_type_storage>
  fixed_point_objfile_key;


/* Accessors with rules.  */

bool
variant::matches (ULONGEST value, bool is_unsigned) const
{
  // One matching range is enough, and a variant without ranges matches nothing. IS_UNSIGNED
  // travels with the value because the same bits order differently: all ones is -1 when signed and
  // the largest value when unsigned.
  for (const discriminant_range &range : discriminants)
    if (range.contains (value, is_unsigned))
      return true;
  return false;
}

// The kinds are compared first, because the kind decides which member of m_data may be read.
// Batons are compared as they stand, not by what they describe, so two properties with equal
// expressions in separate batons differ.
bool
dynamic_prop::operator== (const dynamic_prop &other) const
{
  if (m_kind != other.m_kind)
    return false;

  switch (m_kind)
    {
    case PROP_UNDEFINED:
      // An undefined property carries no data, so the kind alone settles equality.
      return true;
    case PROP_CONST:
      return m_data.const_val == other.m_data.const_val;
    case PROP_ADDR_OFFSET:
    case PROP_LOCEXPR:
    case PROP_LOCLIST:
      return m_data.baton == other.m_data.baton;
    case PROP_VARIANT_PARTS:
      return m_data.variant_parts == other.m_data.variant_parts;
    case PROP_TYPE:
      return m_data.original_type == other.m_data.original_type;
    default:
      break;
    }

  vorn_assert_not_reached ("%s: unhandled dynamic_prop kind", __func__);
}

// Low and high go through dynamic_prop::operator==, so bounds that are still computed by the
// program compare equal when they share a baton, not when they would yield the same number.
bool
range_bounds::operator== (const range_bounds &other) const
{
  return (this->low == other.low
	  && this->high == other.high
	  && this->flag_upper_bound_is_count
	       == other.flag_upper_bound_is_count
	  && this->flag_bound_evaluated == other.flag_bound_evaluated
	  && this->bias == other.bias);
}

// An array or string has no bounds of its own and hands on those of its index type. The record
// belongs to the main type, which variants share, so a change made through the returned pointer
// shows in all variants of the range.
struct range_bounds *
type::bounds () const
{
  switch (this->code ())
    {
    case TYPE_CODE_RANGE:
      return this->main_type->flds_bnds.bounds;

    case TYPE_CODE_ARRAY:
    case TYPE_CODE_STRING:
      return this->index_type ()->bounds ();

    default:
      vorn_assert_not_reached
	("%s: type::bounds called on type with invalid code", __func__);
    }
}

// A nonzero bit size on field 0 wins over the stride in the range; create_array_type_with_stride
// and update_static_array_size put it there. A result of 0 means no stride was given and the
// elements follow one another directly.
ULONGEST
type::bit_stride () const
{
  if (this->code () == TYPE_CODE_ARRAY && this->field (0).bitsize () != 0)
    return this->field (0).bitsize ();
  return this->bounds ()->bit_stride ();
}

// Setting the code also chooses which type-specific data the type carries, so it must come before
// that data is filled in: a second call with TYPE_CODE_FUNC would replace the func_type record
// with a zeroed one. The owner must be set already, since the function and fixed-point cases
// allocate for it.
void
type::set_code (enum type_code code)
{
  this->main_type->code = code;

  switch (code)
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_NAMESPACE:
      INIT_CPLUS_SPECIFIC (this);
      break;
    case TYPE_CODE_FLT:
      TYPE_SPECIFIC_FIELD (this) = TYPE_SPECIFIC_FLOATFORMAT;
      break;
    case TYPE_CODE_FUNC:
      TYPE_SPECIFIC_FIELD (this) = TYPE_SPECIFIC_FUNC;
      TYPE_MAIN_TYPE_FUNC (this)
	= obstack_zalloc<struct func_type> (this->obstack ());
      break;
    case TYPE_CODE_FIXED_POINT:
      TYPE_SPECIFIC_FIELD (this) = TYPE_SPECIFIC_FIXED_POINT;
      allocate_fixed_point_type_info (this);
      break;
    default:
      break;
    }
}

// The new array is zeroed, and the contents of an earlier one are not carried over. With no fields
// the pointer is null, so the count must be checked before a field is read.
void
type::alloc_fields (unsigned int num_fields)
{
  this->set_num_fields (num_fields);
  if (num_fields == 0)
    {
      this->set_fields (nullptr);
      return;
    }
  this->set_fields (obstack_zalloc<struct field> (this->obstack (),
						  num_fields));
}

// The owner pointer and the ownership flag change together, because the flag tells which member of
// m_owner may be read. Both sit in the main type, so variants of one type share their owner.
void
type::set_owner (struct objfile *objfile)
{
  vorn_assert (objfile != nullptr);
  this->main_type->m_owner.objfile = objfile;
  this->main_type->m_flag_objfile_owned = true;
}

void
type::set_owner (struct vornarch *arch)
{
  vorn_assert (arch != nullptr);
  this->main_type->m_owner.vornarch = arch;
  this->main_type->m_flag_objfile_owned = false;
}

// An object-file type finds its architecture through its object file, while an architecture type
// names it directly.
struct vornarch *
type::arch () const
{
  struct vornarch *arch;

  if (this->is_objfile_owned ())
    arch = this->objfile_owner ()->arch ();
  else
    arch = this->arch_owner ();

  vorn_assert (arch != nullptr);
  return arch;
}

// Whatever hangs off a type should come from this obstack, so that it lives exactly as long as the
// type's owner. Nothing here is released one piece at a time.
struct obstack *
type::obstack () const
{
  if (this->is_objfile_owned ())
    return &this->objfile_owner ()->objfile_obstack;
  return vornarch_obstack (this->arch_owner ());
}

// The result points into the list node, so writing through it changes the property for all
// variants of the type. Null means that the type has no property of this kind.
struct dynamic_prop *
type::dyn_prop (dynamic_prop_node_kind prop_kind) const
{
  for (dynamic_prop_list *node = this->main_type->dyn_prop_list;
       node != nullptr; node = node->next)
    if (node->prop_kind == prop_kind)
      return &node->prop;
  return nullptr;
}

void
type::add_dyn_prop (dynamic_prop_node_kind prop_kind, dynamic_prop prop)
{
  // Architecture types may not carry dynamic properties. An array with a byte stride that is not
  // constant must therefore belong to an object file, as create_array_type_with_stride adds the
  // stride through this method.
  vorn_assert (this->is_objfile_owned ());

  dynamic_prop_list *temp
    = obstack_zalloc<dynamic_prop_list> (this->obstack ());
  temp->prop_kind = prop_kind;
  temp->prop = prop;
  // The node goes in at the front without a check for an older one of the same kind. As dyn_prop
  // takes the first match, the newest addition is the one found.
  temp->next = this->main_type->dyn_prop_list;

  this->main_type->dyn_prop_list = temp;
}

void
type::remove_dyn_prop (dynamic_prop_node_kind kind)
{
  dynamic_prop_list *prev_node = nullptr;
  for (dynamic_prop_list *curr_node = this->main_type->dyn_prop_list;
       curr_node != nullptr; curr_node = curr_node->next)
    {
      if (curr_node->prop_kind == kind)
	{
	  /* Nodes live on the obstack; unlinking is enough.  */
	  if (prev_node == nullptr)
	    this->main_type->dyn_prop_list = curr_node->next;
	  else
	    prev_node->next = curr_node->next;
	  // The search stops at the first match, which is the newest. An older property of the same
	  // kind, if one was added, comes into view again.
	  return;
	}
      prev_node = curr_node;
    }
}

// Ranges may be nested and typedefs may stand at each level, so both are peeled off step by step:
// a range over a typedef of a range over a fixed-point type ends at the fixed-point type. Anything
// else at the bottom trips the assertion.
struct type *
type::fixed_point_type_base_type ()
{
  struct type *type = this;

  while (check_typedef (type)->code () == TYPE_CODE_RANGE)
    type = check_typedef (type)->target_type ();
  type = check_typedef (type);

  vorn_assert (type->code () == TYPE_CODE_FIXED_POINT);
  return type;
}

const vorn_mpq &
type::fixed_point_scaling_factor ()
{
  struct type *type = this->fixed_point_type_base_type ();

  vorn_assert (type->code () == TYPE_CODE_FIXED_POINT);
  return type->fixed_point_info ().scaling_factor;
}

// The answer is true only when the property has been resolved to the constant 0. A type without
// the property, or one whose property is still an expression, gives false, which means "not known
// to be unallocated" rather than "allocated".
bool
type_not_allocated (const struct type *type)
{
  dynamic_prop *prop = type->dyn_prop (DYN_PROP_ALLOCATED);
  return prop != nullptr && prop->is_constant () && prop->const_val () == 0;
}

bool
type_not_associated (const struct type *type)
{
  dynamic_prop *prop = type->dyn_prop (DYN_PROP_ASSOCIATED);
  return prop != nullptr && prop->is_constant () && prop->const_val () == 0;
}

// A type may be flagged as stored in the order opposite to its architecture's. On a little-endian
// architecture such a type yields big, and the other way round. The assertion stops an unknown
// order from being flipped into a made-up answer.
enum bfd_endian
type_byte_order (const struct type *type)
{
  bfd_endian byteorder = vornarch_byte_order (type->arch ());
  if (type->endianity_is_not_default ())
    {
      if (byteorder == BFD_ENDIAN_BIG)
	return BFD_ENDIAN_LITTLE;
      vorn_assert (byteorder == BFD_ENDIAN_LITTLE);
      return BFD_ENDIAN_BIG;
    }
  return byteorder;
}

// Lengths are kept in bytes, but some targets address larger units. With 2-byte units a 4-byte
// type spans 2 units.
unsigned int
type_length_units (struct type *type)
{
  int unit_size = vornarch_addressable_memory_unit_size (type->arch ());
  return type->length () / unit_size;
}

const struct floatformat *
floatformat_from_type (const struct type *type)
{
  vorn_assert (type->code () == TYPE_CODE_FLT);
  vorn_assert (TYPE_FLOATFORMAT (type));
  return TYPE_FLOATFORMAT (type);
}

// The stored number is the logarithm plus one, which leaves 0 free to mean that no alignment was
// set. An alignment of 8 is stored as 4 and comes back as 1 << 3. set_type_align writes the same
// encoding.
unsigned
type_raw_align (struct type *type)
{
  if (type->align_log2 != 0)
    return 1 << (type->align_log2 - 1);
  return 0;
}

// Three sources are tried in order: the alignment set on the type itself, the architecture's
// answer, and last a rule by type code. A result of 0 means unknown, so callers must not divide by
// it or take it for 1.
unsigned
type_align (struct type *type)
{
  unsigned raw_align = type_raw_align (type);
  if (raw_align != 0)
    return raw_align;

  ULONGEST align = vornarch_type_align (type->arch (), type);
  if (align != 0)
    return align;

  switch (type->code ())
    {
    case TYPE_CODE_PTR:
    case TYPE_CODE_FUNC:
    case TYPE_CODE_FLAGS:
    case TYPE_CODE_INT:
    case TYPE_CODE_RANGE:
    case TYPE_CODE_FLT:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
    case TYPE_CODE_CHAR:
    case TYPE_CODE_BOOL:
    case TYPE_CODE_DECFLOAT:
    case TYPE_CODE_METHODPTR:
    case TYPE_CODE_MEMBERPTR:
      // Scalars are taken to be aligned to their own size. A 12-byte float gives 12 here, which
      // the power-of-two test at the end turns into 0.
      align = type_length_units (check_typedef (type));
      break;

    case TYPE_CODE_ARRAY:
    case TYPE_CODE_COMPLEX:
    case TYPE_CODE_TYPEDEF:
      // The element decides, not the total size: an array of ten 4-byte integers has alignment 4,
      // not 40.
      align = type_align (type->target_type ());
      break;

    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      {
	// The strictest member wins, so a 1-byte and a 4-byte member give 4. Static members are left
	// out because they take no room in the object. The counter tells an empty structure from one
	// whose alignment is unknown.
	int number_of_non_static_fields = 0;
	for (unsigned i = 0; i < (unsigned) type->num_fields (); ++i)
	  {
	    if (!field_is_static (&type->field (i)))
	      {
		number_of_non_static_fields++;
		ULONGEST f_align = type_align (type->field (i).type ());
		if (f_align == 0)
		  {
		    /* One unknown member makes the whole unknown.  */
		    align = 0;
		    // The counter was raised before this exit, so the test after the loop does not turn
		    // the unknown 0 into 1.
		    break;
		  }
		if (f_align > align)
		  align = f_align;
	      }
	  }
	/* A structure with no non-static members still occupies memory
	   and so has alignment 1.  */
	if (number_of_non_static_fields == 0)
	  align = 1;
      }
      break;

    case TYPE_CODE_VOID:
      align = 1;
      break;

    case TYPE_CODE_SET:
    case TYPE_CODE_STRING:
    case TYPE_CODE_ERROR:
    case TYPE_CODE_METHOD:
    default:
      break;
    }

  if ((align & (align - 1)) != 0)
    {
      /* Not a power of two: unknown.  */
      align = 0;
    }

  return align;
}

bool
set_type_align (struct type *type, ULONGEST align)
{
  /* A power of two, or 0 for none.  */
  vorn_assert ((align & (align - 1)) == 0);

  unsigned result = 0;
  // The loop counts the bits up to and including the single one that is set, which is the
  // logarithm plus one: 1 gives 1 and 8 gives 4. An alignment of 0 skips the loop and stores 0,
  // which removes a previous setting.
  while (align != 0)
    {
      ++result;
      align >>= 1;
    }

  // The type is left as it was when the encoded value would not fit in 8 bits, so callers should
  // look at the result.
  if (result >= (1 << 8))
    return false;

  type->align_log2 = result;
  return true;
}

// Pointer-to-member types keep the class directly in the type-specific data, while methods keep it
// inside their func_type record. Null means that no class was recorded yet, as with a method fresh
// from allocate_stub_method. Other type codes are a programming error.
struct type *
internal_type_self_type (struct type *type)
{
  switch (type->code ())
    {
    case TYPE_CODE_METHODPTR:
    case TYPE_CODE_MEMBERPTR:
      if (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_NONE)
	return nullptr;
      vorn_assert (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_SELF_TYPE);
      return TYPE_MAIN_TYPE (type)->type_specific.self_type;
    case TYPE_CODE_METHOD:
      if (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_NONE)
	return nullptr;
      vorn_assert (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_FUNC);
      return TYPE_MAIN_TYPE (type)->type_specific.func_stuff->self_type;
    default:
      vorn_assert_not_reached ("%s: bad type", __func__);
    }
}

// The code of TYPE must be set first, since it selects where the class is stored. The first call
// also claims the type-specific slot; later calls find it claimed and just replace the class.
void
set_type_self_type (struct type *type, struct type *self_type)
{
  switch (type->code ())
    {
    case TYPE_CODE_METHODPTR:
    case TYPE_CODE_MEMBERPTR:
      if (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_NONE)
	TYPE_SPECIFIC_FIELD (type) = TYPE_SPECIFIC_SELF_TYPE;
      vorn_assert (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_SELF_TYPE);
      TYPE_MAIN_TYPE (type)->type_specific.self_type = self_type;
      break;
    case TYPE_CODE_METHOD:
      if (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_NONE)
	{
	  TYPE_SPECIFIC_FIELD (type) = TYPE_SPECIFIC_FUNC;
	  // set_code allocates this record for TYPE_CODE_FUNC but not for TYPE_CODE_METHOD, so a
	  // method gets its record here on first use.
	  TYPE_MAIN_TYPE_FUNC (type)
	    = obstack_zalloc<struct func_type> (type->obstack ());
	}
      vorn_assert (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_FUNC);
      TYPE_MAIN_TYPE (type)->type_specific.func_stuff->self_type = self_type;
      break;
    default:
      vorn_assert_not_reached ("%s: bad type", __func__);
    }
}

// A result of -1 means that no virtual table field is known, either because the type has no C++
// record yet or because the record still holds the -1 that allocate_cplus_struct_type put there.
int
internal_type_vptr_fieldno (struct type *type)
{
  type = check_typedef (type);
  vorn_assert (type->code () == TYPE_CODE_STRUCT
	       || type->code () == TYPE_CODE_UNION);
  if (!HAVE_CPLUS_STRUCT (type))
    return -1;
  return TYPE_RAW_CPLUS_SPECIFIC (type)->vptr_fieldno;
}

void
set_type_vptr_fieldno (struct type *type, int fieldno)
{
  type = check_typedef (type);
  vorn_assert (type->code () == TYPE_CODE_STRUCT
	       || type->code () == TYPE_CODE_UNION);
  // The C++ record must exist before it is written to, so the first setter called on a type
  // creates it.
  if (!HAVE_CPLUS_STRUCT (type))
    ALLOCATE_CPLUS_STRUCT_TYPE (type);
  TYPE_RAW_CPLUS_SPECIFIC (type)->vptr_fieldno = fieldno;
}

struct type *
internal_type_vptr_basetype (struct type *type)
{
  type = check_typedef (type);
  vorn_assert (type->code () == TYPE_CODE_STRUCT
	       || type->code () == TYPE_CODE_UNION);
  // Unlike the field number, the base type has no "none" answer for a type without a C++ record,
  // so the record must exist before this is called.
  vorn_assert (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_CPLUS_STUFF);
  return TYPE_RAW_CPLUS_SPECIFIC (type)->vptr_basetype;
}

void
set_type_vptr_basetype (struct type *type, struct type *basetype)
{
  type = check_typedef (type);
  vorn_assert (type->code () == TYPE_CODE_STRUCT
	       || type->code () == TYPE_CODE_UNION);
  if (!HAVE_CPLUS_STRUCT (type))
    ALLOCATE_CPLUS_STRUCT_TYPE (type);
  TYPE_RAW_CPLUS_SPECIFIC (type)->vptr_basetype = basetype;
}

// The search goes depth first through the base classes in order, and the first one with a virtual
// table pointer wins. The number returned counts fields in *BASETYPEP, not in TYPE, so the two
// must be used together. On -1 *BASETYPEP is left untouched.
int
get_vptr_fieldno (struct type *type, struct type **basetypep)
{
  type = check_typedef (type);

  if (TYPE_VPTR_FIELDNO (type) < 0)
    {
      /* Ask the base classes, and cache a hit.  */
      for (int i = 0; i < TYPE_N_BASECLASSES (type); i++)
	{
	  struct type *baseclass = check_typedef (TYPE_BASECLASS (type, i));
	  struct type *basetype;
	  // A recursive call that finds a field also fills in the base type, so BASETYPE is read only
	  // after FIELDNO proves to be a hit.
	  int fieldno = get_vptr_fieldno (baseclass, &basetype);
	  if (fieldno >= 0)
	    {
	      /* Only cache when both types share an owner, or the cached
		 pointer could outlive the base type.  */
	      if (type->objfile_owner () == basetype->objfile_owner ())
		{
		  // The number and the base type are stored as a pair: the next call sees a number of 0 or
		  // more, skips the search and returns both from the cache.
		  set_type_vptr_fieldno (type, fieldno);
		  set_type_vptr_basetype (type, basetype);
		}
	      if (basetypep != nullptr)
		*basetypep = basetype;
	      return fieldno;
	    }
	}

      return -1;
    }
  else
    {
      if (basetypep != nullptr)
	*basetypep = TYPE_VPTR_BASETYPE (type);
      return TYPE_VPTR_FIELDNO (type);
    }
}

/* Allocation and copying.  */

struct type *
alloc_type (struct objfile *objfile)
{
  // A type is made of two records. The main type holds what variants have in common, such as code,
  // name and fields; the outer record holds what differs between them, such as qualifiers and
  // length.
  vorn_assert (objfile != nullptr);

  struct type *type = obstack_zalloc<struct type> (&objfile->objfile_obstack);
  type->main_type
    = obstack_zalloc<struct main_type> (&objfile->objfile_obstack);
  ++objfile->n_types;

  type->set_owner (objfile);
  type->main_type->code = TYPE_CODE_UNDEF;
  // A new type is a ring of one. Code that walks the variants goes on until it is back at its
  // start, so a chain left null would break those loops.
  type->chain = type;

  return type;
}

struct type *
alloc_type_arch (struct vornarch *arch)
{
  vorn_assert (arch != nullptr);

  struct type *type = obstack_zalloc<struct type> (vornarch_obstack (arch));
  type->main_type = obstack_zalloc<struct main_type> (vornarch_obstack (arch));

  // The owner must be in place before the code is set to something real, since set_code may
  // allocate from the owner's obstack.
  type->set_owner (arch);
  type->main_type->code = TYPE_CODE_UNDEF;
  type->chain = type;

  return type;
}

// Only the owner is taken from TYPE; the result is an empty type, not a copy of the contents.
// Derived types are made this way so that they live exactly as long as the type they refer to.
struct type *
alloc_type_copy (const struct type *type)
{
  if (type->is_objfile_owned ())
    return alloc_type (type->objfile_owner ());
  else
    return alloc_type_arch (type->arch_owner ());
}

/* A new variant record sharing MAIN_TYPE with OLDTYPE, its own chain.  */

static struct type *
alloc_type_instance (struct type *oldtype)
{
  // The flags and the length of the new record start at zero, and make_qualified_type fills them
  // in once the record is on the ring.
  struct type *type = obstack_zalloc<struct type> (oldtype->obstack ());
  type->main_type = oldtype->main_type;
  type->chain = type;
  return type;
}

/* Zero TYPE's main type, keeping its owner.  TYPE stays on its ring of
   variants: they share the main type, so they all become the new type,
   and a ring left leading to TYPE would no longer lead back to its own
   start.  */

static void
smash_type (struct type *type)
{
  // The owner lives inside the main type that is about to be cleared, so it is saved first.
  // Without it the type would have no obstack to allocate from when it is rebuilt.
  bool objfile_owned = type->is_objfile_owned ();
  type_owner owner = type->main_type->m_owner;

  memset (type->main_type, 0, sizeof (struct main_type));

  if (objfile_owned)
    type->set_owner (owner.objfile);
  else
    type->set_owner (owner.vornarch);
}

/* Copy TYPE's dynamic-property list onto its owner's obstack, in order.  */

static dynamic_prop_list *
copy_dynamic_prop_list (struct obstack *obstack, dynamic_prop_list *list)
{
  dynamic_prop_list *head = nullptr;
  // TAIL points at the link to be filled next, at first HEAD itself, so the first node needs no
  // special case and the order is kept.
  dynamic_prop_list **tail = &head;
  for (; list != nullptr; list = list->next)
    {
      dynamic_prop_list *node = obstack_zalloc<dynamic_prop_list> (obstack);
      *node = *list;
      // The assignment above copied the old link as well. It is cut here so that the new list does
      // not run on into the original one.
      node->next = nullptr;
      *tail = node;
      tail = &node->next;
    }
  return head;
}

// The copy is shallow: the field array and the bounds are still shared with the original, and
// writing through them changes both types. The dynamic properties alone get a list of their own,
// so adding or removing one leaves the other type as it was. The copy starts its own ring of
// variants.
struct type *
copy_type (const struct type *type)
{
  struct type *new_type = alloc_type_copy (type);
  new_type->set_instance_flags (type->instance_flags ());
  new_type->set_length (type->length ());
  memcpy (TYPE_MAIN_TYPE (new_type), TYPE_MAIN_TYPE (type),
	  sizeof (struct main_type));
  if (type->main_type->dyn_prop_list != nullptr)
    new_type->main_type->dyn_prop_list
      = copy_dynamic_prop_list (new_type->obstack (),
				type->main_type->dyn_prop_list);
  return new_type;
}

// Variants of NTYPE share its main type, so a single assignment changes the contents of them all.
// The length is kept per record and has to be set around the ring. Both types must have the same
// owner, because the pointers inside the main type are copied as they are.
void
replace_type (struct type *ntype, struct type *type)
{
  vorn_assert (ntype->objfile_owner () == type->objfile_owner ());

  *TYPE_MAIN_TYPE (ntype) = *TYPE_MAIN_TYPE (type);

  /* Every variant of NTYPE takes the new length.  */
  struct type *chain = ntype;
  do
    {
      /* Address classes would be lost in the copy.  */
      vorn_assert (TYPE_ADDRESS_CLASS_ALL (chain) == 0);

      // The do-while form handles NTYPE itself first, so a ring of one is covered too.
      chain->set_length (type->length ());
      chain = chain->chain;
    }
  while (ntype != chain);

  // Qualifiers are not copied, so the two types must have agreed on them from the start.
  vorn_assert (ntype->instance_flags () == type->instance_flags ());
}

void
allocate_cplus_struct_type (struct type *type)
{
  // A second call keeps the existing record, so setters can call this without losing what was
  // stored before.
  if (HAVE_CPLUS_STRUCT (type))
    return;

  TYPE_SPECIFIC_FIELD (type) = TYPE_SPECIFIC_CPLUS_STUFF;
  TYPE_RAW_CPLUS_SPECIFIC (type)
    = obstack_zalloc<struct cplus_struct_type> (type->obstack ());
  // Zero is a valid field number, so the zeroed record needs -1 here to say that no virtual table
  // pointer is known.
  TYPE_RAW_CPLUS_SPECIFIC (type)->vptr_fieldno = -1;
}

void
allocate_gnat_aux_type (struct type *type)
{
  // A type has a single type-specific slot. Claiming it here replaces whatever kind of data the
  // type pointed to before.
  TYPE_SPECIFIC_FIELD (type) = TYPE_SPECIFIC_GNAT_STUFF;
  TYPE_GNAT_SPECIFIC (type)
    = obstack_zalloc<struct gnat_aux_type> (type->obstack ());
}

void
allocate_fixed_point_type_info (struct type *type)
{
  vorn_assert (type->code () == TYPE_CODE_FIXED_POINT);

  // The record is built with a constructor instead of being carved from an obstack, because its
  // rational number must be destroyed properly. For object-file types the registry keeps the
  // owning pointer and the type holds a plain one.
  auto up = std::make_unique<fixed_point_type_info> ();
  fixed_point_type_info *info;

  if (type->is_objfile_owned ())
    {
      fixed_point_type_storage *storage
	= fixed_point_objfile_key.get (type->objfile_owner ());
      if (storage == nullptr)
	storage = fixed_point_objfile_key.emplace (type->objfile_owner ());
      // The plain pointer is taken before ownership moves into the vector. Growth of the vector
      // moves the owning pointers but not the records, so the address kept in the type stays good.
      info = up.get ();
      storage->push_back (std::move (up));
    }
  else
    {
      /* Architectures live for the whole run.  */
      info = up.release ();
    }

  type->set_fixed_point_info (info);
}

/* Qualified variants.  */

struct type *
make_qualified_type (struct type *type, type_instance_flags new_flags,
		     struct type *storage)
{
  // The whole ring is searched before anything is made, so asking twice for the same qualifiers
  // gives the same record and such types can be compared by address. TYPE itself is part of the
  // search and is returned when it already has the flags.
  struct type *ntype = type;
  do
    {
      if (ntype->instance_flags () == new_flags)
	return ntype;
      ntype = ntype->chain;
    }
  while (ntype != type);

  if (storage == nullptr)
    ntype = alloc_type_instance (type);
  else
    {
      /* Reusing a record of another owner would leave it dangling when
	 one of the two goes away.  */
      vorn_assert (type->objfile_owner () == storage->objfile_owner ());

      /* The record leaves the variants it belonged to first: a ring that
	 still led to it would no longer lead back to its own start.  */
      struct type *prev = storage;
      // The ring has links in one direction only, so the record before STORAGE is found by going
      // all the way round.
      while (prev->chain != storage)
	prev = prev->chain;
      prev->chain = storage->chain;

      ntype = storage;
      // From here on the reused record shares TYPE's contents. Whatever main type it had before is
      // no longer reachable through it.
      ntype->main_type = type->main_type;
      ntype->chain = ntype;
    }

  /* The caches describe the old type of the record, not this variant.  */
  ntype->pointer_type = nullptr;
  ntype->reference_type = nullptr;
  ntype->rvalue_reference_type = nullptr;

  // The record is spliced in right after TYPE. With a ring of A and B, adding C to A gives A, C, B
  // and back to A.
  ntype->chain = type->chain;
  type->chain = ntype;

  // Flags and length belong to the single record, not to the shared main type, so both are set for
  // the new variant.
  ntype->set_instance_flags (new_flags);
  ntype->set_length (type->length ());

  return ntype;
}

struct type *
make_type_with_address_space (struct type *type,
			      type_instance_flags space_flag)
{
  // The old address space is cleared before the new one is added, so a type ends up in the given
  // space instead of two at once. Const, volatile and the remaining flags stay.
  type_instance_flags new_flags = ((type->instance_flags ()
				    & ~(TYPE_INSTANCE_FLAG_CODE_SPACE
					| TYPE_INSTANCE_FLAG_DATA_SPACE
					| TYPE_INSTANCE_FLAG_ADDRESS_CLASS_ALL))
				   | space_flag);

  return make_qualified_type (type, new_flags, nullptr);
}

// CNST and VOLTL describe the result, not an addition: passing 0 removes that qualifier from TYPE.
// TYPEPTR works both ways, offering a record to reuse and receiving the result. When a matching
// variant already exists the offered record is not used, and *TYPEPTR is simply pointed at the
// variant.
struct type *
make_cv_type (int cnst, int voltl, struct type *type, struct type **typeptr)
{
  struct type *ntype;
  type_instance_flags new_flags = (type->instance_flags ()
				   & ~(TYPE_INSTANCE_FLAG_CONST
				       | TYPE_INSTANCE_FLAG_VOLATILE));

  if (cnst)
    new_flags |= TYPE_INSTANCE_FLAG_CONST;
  if (voltl)
    new_flags |= TYPE_INSTANCE_FLAG_VOLATILE;

  if (typeptr != nullptr && *typeptr != nullptr)
    {
      vorn_assert ((*typeptr)->objfile_owner () == type->objfile_owner ());
    }

  ntype = make_qualified_type (type, new_flags,
			       typeptr != nullptr ? *typeptr : nullptr);

  if (typeptr != nullptr)
    *typeptr = ntype;

  return ntype;
}

struct type *
make_restrict_type (struct type *type)
{
  return make_qualified_type (type,
			      (type->instance_flags ()
			       | TYPE_INSTANCE_FLAG_RESTRICT),
			      nullptr);
}

// Three qualifiers are dropped: const, volatile and restrict. Atomic and address-space flags
// remain, so the result need not be free of flags.
struct type *
make_unqualified_type (struct type *type)
{
  return make_qualified_type (type,
			      (type->instance_flags ()
			       & ~(TYPE_INSTANCE_FLAG_CONST
				   | TYPE_INSTANCE_FLAG_VOLATILE
				   | TYPE_INSTANCE_FLAG_RESTRICT)),
			      nullptr);
}

struct type *
make_atomic_type (struct type *type)
{
  return make_qualified_type (type,
			      (type->instance_flags ()
			       | TYPE_INSTANCE_FLAG_ATOMIC),
			      nullptr);
}

type_instance_flags
address_space_name_to_type_instance_flags (struct vornarch *arch,
					   const char *space_identifier)
{
  // The architecture is asked after "code" and "data", so it cannot give those two names a
  // different meaning. The variable is read only after the hook reports success, and an unknown
  // name ends in an error instead of a return.
  type_instance_flags type_flags;

  if (!strcmp (space_identifier, "code"))
    return TYPE_INSTANCE_FLAG_CODE_SPACE;
  else if (!strcmp (space_identifier, "data"))
    return TYPE_INSTANCE_FLAG_DATA_SPACE;
  else if (vornarch_address_class_name_to_type_flags_p (arch)
	   && vornarch_address_class_name_to_type_flags (arch,
							 space_identifier,
							 &type_flags))
    return type_flags;
  else
    error (_("Unknown address space specifier: \"%s\""), space_identifier);
}

// The code flag is looked at first, then data, then the address classes of the architecture. Null
// means that no address space applies or that the architecture cannot name it.
const char *
address_space_type_instance_flags_to_name (struct vornarch *arch,
					   type_instance_flags space_flag)
{
  if (space_flag & TYPE_INSTANCE_FLAG_CODE_SPACE)
    return "code";
  else if (space_flag & TYPE_INSTANCE_FLAG_DATA_SPACE)
    return "data";
  else if ((space_flag & TYPE_INSTANCE_FLAG_ADDRESS_CLASS_ALL)
	   && vornarch_address_class_type_flags_to_name_p (arch))
    return vornarch_address_class_type_flags_to_name (arch, space_flag);
  else
    return nullptr;
}

/* Derived types.  */

/* Give every variant on TYPE's chain LENGTH.  */

static void
set_chain_length (struct type *type, ULONGEST length)
{
  // The walk starts after TYPE, so TYPE keeps its own length and a ring of one is left alone.
  // Callers set the length of TYPE themselves.
  struct type *chain = type->chain;
  while (chain != type)
    {
      chain->set_length (length);
      chain = chain->chain;
    }
}

// The pointer type is cached in its target, so repeated lookups return one record that can be
// compared by address. With no TYPEPTR, or one that points at null, the cached type is used when
// there is one. When *TYPEPTR names a record, that record is rebuilt in place, and pointers
// already held to it stay good.
struct type *
make_pointer_type (struct type *type, struct type **typeptr)
{
  struct type *ntype;

  ntype = TYPE_POINTER_TYPE (type);

  if (ntype)
    {
      if (typeptr == 0)
	return ntype;
      else if (*typeptr == 0)
	{
	  *typeptr = ntype;
	  return ntype;
	}
    }

  if (typeptr == 0 || *typeptr == 0)
    {
      ntype = alloc_type_copy (type);
      if (typeptr)
	*typeptr = ntype;
    }
  else
    {
      /* Rebuild the given record in place.  */
      ntype = *typeptr;
      smash_type (ntype);
    }

  ntype->set_target_type (type);
  // This also replaces an older cached entry, so after a record has been rebuilt later lookups
  // find that record.
  TYPE_POINTER_TYPE (type) = ntype;

  ntype->set_length (vornarch_ptr_bit (type->arch ()) / TARGET_CHAR_BIT);
  ntype->set_code (TYPE_CODE_PTR);

  /* Addresses compare unsigned.  */
  ntype->set_is_unsigned (true);

  // Variants of a rebuilt record share its new main type but keep lengths of their own, which
  // would otherwise still describe the old type.
  set_chain_length (ntype, ntype->length ());

  return ntype;
}

struct type *
lookup_pointer_type (struct type *type)
{
  return make_pointer_type (type, (struct type **) 0);
}

// This follows the same steps as make_pointer_type, including the three ways to pass TYPEPTR, but
// the caller says which kind of reference is wanted.
struct type *
make_reference_type (struct type *type, struct type **typeptr,
		     enum type_code refcode)
{
  struct type *ntype;
  struct type **reftype;

  vorn_assert (refcode == TYPE_CODE_REF || refcode == TYPE_CODE_RVALUE_REF);

  // The two kinds of reference have separate slots in the target, so the two references to one
  // type do not displace each other.
  ntype = (refcode == TYPE_CODE_REF ? TYPE_REFERENCE_TYPE (type)
	   : TYPE_RVALUE_REFERENCE_TYPE (type));

  if (ntype)
    {
      if (typeptr == 0)
	return ntype;
      else if (*typeptr == 0)
	{
	  *typeptr = ntype;
	  return ntype;
	}
    }

  if (typeptr == 0 || *typeptr == 0)
    {
      ntype = alloc_type_copy (type);
      if (typeptr)
	*typeptr = ntype;
    }
  else
    {
      ntype = *typeptr;
      smash_type (ntype);
    }

  ntype->set_target_type (type);
  reftype = (refcode == TYPE_CODE_REF ? &TYPE_REFERENCE_TYPE (type)
	     : &TYPE_RVALUE_REFERENCE_TYPE (type));

  *reftype = ntype;

  ntype->set_length (vornarch_ptr_bit (type->arch ()) / TARGET_CHAR_BIT);
  ntype->set_code (refcode);

  set_chain_length (ntype, ntype->length ());

  return ntype;
}

struct type *
lookup_reference_type (struct type *type, enum type_code refcode)
{
  return make_reference_type (type, (struct type **) 0, refcode);
}

struct type *
lookup_lvalue_reference_type (struct type *type)
{
  return lookup_reference_type (type, TYPE_CODE_REF);
}

struct type *
lookup_rvalue_reference_type (struct type *type)
{
  return lookup_reference_type (type, TYPE_CODE_RVALUE_REF);
}

// Function types are not cached in their return type, as they would differ in parameters. Each
// call without a record to rebuild makes a new type, so they cannot be compared by address.
struct type *
make_function_type (struct type *type, struct type **typeptr)
{
  struct type *ntype;

  if (typeptr == 0 || *typeptr == 0)
    {
      ntype = alloc_type_copy (type);
      if (typeptr)
	*typeptr = ntype;
    }
  else
    {
      ntype = *typeptr;
      smash_type (ntype);
    }

  ntype->set_target_type (type);

  ntype->set_length (1);
  ntype->set_code (TYPE_CODE_FUNC);

  return ntype;
}

struct type *
lookup_function_type (struct type *type)
{
  return make_function_type (type, (struct type **) 0);
}

// The last entry of PARAM_TYPES carries extra meaning. {int, null} gives one parameter and
// varargs, {void} gives no parameters but a prototype, and {int} gives one parameter and a
// prototype. With NPARAMS at 0 neither flag is set, which leaves the parameters unknown.
struct type *
lookup_function_type_with_arguments (struct type *type, int nparams,
				     struct type **param_types)
{
  struct type *fn = make_function_type (type, (struct type **) 0);
  int i;

  if (nparams > 0)
    {
      if (param_types[nparams - 1] == nullptr)
	{
	  --nparams;
	  fn->set_has_varargs (true);
	}
      else if (check_typedef (param_types[nparams - 1])->code ()
	       == TYPE_CODE_VOID)
	{
	  --nparams;
	  /* "(void)" is the only list void may end.  */
	  vorn_assert (nparams == 0);
	  fn->set_is_prototyped (true);
	}
      else
	fn->set_is_prototyped (true);
    }

  // The count has been lowered by now if a null or void marker ended the list, so the marker does
  // not become a field.
  fn->alloc_fields (nparams);
  for (i = 0; i < nparams; ++i)
    fn->field (i).set_type (param_types[i]);

  return fn;
}

// The result knows its return type but neither its parameters nor its class. The stub flag marks
// it as such until check_stub_method turns it into a full method type.
struct type *
allocate_stub_method (struct type *type)
{
  struct type *mtype;

  mtype = alloc_type_copy (type);
  mtype->set_code (TYPE_CODE_METHOD);
  mtype->set_length (1);
  mtype->set_is_stub (true);
  mtype->set_target_type (type);
  /* The class is not known until the stub is completed.  */
  return mtype;
}

// TYPE is rebuilt in place and keeps its owner, so pointers to it stay good. ARGS is attached, not
// copied: the array must live as long as the type. For a non-static method check_stub_method puts
// the object pointer in its first entry.
void
smash_to_method_type (struct type *type, struct type *self_type,
		      struct type *to_type, struct field *args,
		      int nargs, int varargs)
{
  smash_type (type);
  type->set_code (TYPE_CODE_METHOD);
  type->set_target_type (to_type);
  // This has to follow set_code, because the class is stored by type code. The type was just
  // cleared, so this call also allocates the func_type record.
  set_type_self_type (type, self_type);
  type->set_fields (args);
  type->set_num_fields (nargs);

  if (varargs)
    type->set_has_varargs (true);

  /* A method type has no size; 1 keeps pointer arithmetic sane.  */
  type->set_length (1);
}

// TO_TYPE is the type of the member and SELF_TYPE the class it belongs to. The length comes from
// the architecture of TO_TYPE.
void
smash_to_memberptr_type (struct type *type, struct type *self_type,
			 struct type *to_type)
{
  smash_type (type);
  type->set_code (TYPE_CODE_MEMBERPTR);
  type->set_target_type (to_type);
  set_type_self_type (type, self_type);
  /* Member pointers are offsets; the ABI may use something else.  */
  type->set_length (vornarch_ptr_bit (to_type->arch ()) / TARGET_CHAR_BIT);
}

void
smash_to_methodptr_type (struct type *type, struct type *to_type)
{
  smash_type (type);
  type->set_code (TYPE_CODE_METHODPTR);
  type->set_target_type (to_type);
  // The class is taken from the method type, so TO_TYPE needs its own class set before a pointer
  // to it is made.
  set_type_self_type (type, TYPE_SELF_TYPE (to_type));
  type->set_length (cplus_method_ptr_size (to_type));
}

// Each call makes a new type; there is no cache as there is for plain pointers.
struct type *
lookup_methodptr_type (struct type *to_type)
{
  struct type *mtype;

  mtype = alloc_type_copy (to_type);
  smash_to_methodptr_type (mtype, to_type);
  return mtype;
}

// DOMAIN is the class and TYPE the type of the member. The result belongs to the owner of TYPE and
// is new on each call.
struct type *
lookup_memberptr_type (struct type *type, struct type *domain)
{
  struct type *mtype;

  mtype = alloc_type_copy (type);
  smash_to_memberptr_type (mtype, domain, type);
  return mtype;
}

bool
can_create_complex_type (struct type *target_type)
{
  return (target_type->code () == TYPE_CODE_INT
	  || target_type->code () == TYPE_CODE_FLT);
}

// The complex type is made once and kept in the main type of its part, so later calls return the
// same one. NAME counts only on that first call; afterwards a different name is ignored.
struct type *
init_complex_type (const char *name, struct type *target_type)
{
  struct type *t;

  vorn_assert (can_create_complex_type (target_type));

  if (TYPE_MAIN_TYPE (target_type)->flds_bnds.complex_type == nullptr)
    {
      if (name == nullptr && target_type->name () != nullptr)
	{
	  // The name is built on the obstack of the part's owner, so it lives as long as the new type.
	  // For a 4-byte "int" it is "_Complex int", and the type is 8 bytes long. The extra 1 is for
	  // the terminating zero.
	  char *new_name
	    = (char *) obstack_alloc (target_type->obstack (),
				      strlen (target_type->name ())
				      + strlen ("_Complex ") + 1);
	  strcpy (new_name, "_Complex ");
	  strcat (new_name, target_type->name ());
	  name = new_name;
	}

      t = alloc_type_copy (target_type);
      t->set_code (TYPE_CODE_COMPLEX);
      t->set_length (2 * target_type->length ());
      t->set_name (name);

      t->set_target_type (target_type);
      TYPE_MAIN_TYPE (target_type)->flds_bnds.complex_type = t;
    }

  return TYPE_MAIN_TYPE (target_type)->flds_bnds.complex_type;
}

// ARRAY_TYPE is changed in place, not copied, so it should be one made for this purpose. Integer
// elements get a variant marked as not being text, while other element types are left alone.
void
make_vector_type (struct type *array_type)
{
  struct type *inner_array, *elt_type;

  /* The innermost dimension holds the elements.  */
  inner_array = array_type;
  while (inner_array->target_type ()->code () == TYPE_CODE_ARRAY)
    inner_array = inner_array->target_type ();

  elt_type = inner_array->target_type ();
  if (elt_type->code () == TYPE_CODE_INT)
    {
      type_instance_flags flags
	= elt_type->instance_flags () | TYPE_INSTANCE_FLAG_NOTTEXT;
      elt_type = make_qualified_type (elt_type, flags, nullptr);
      inner_array->set_target_type (elt_type);
    }

  array_type->set_is_vector (true);
}

// N elements have the bounds 0 and N - 1. lookup_array_range_type makes a new array each time, so
// turning it into a vector does not affect an array in use elsewhere.
struct type *
init_vector_type (struct type *elt_type, int n)
{
  struct type *array_type;

  array_type = lookup_array_range_type (elt_type, 0, n - 1);
  make_vector_type (array_type);
  return array_type;
}

/* Ranges, arrays, strings and sets.  */

struct type *
create_range_type (struct type *result_type, struct type *index_type,
		   const struct dynamic_prop *low_bound,
		   const struct dynamic_prop *high_bound,
		   LONGEST bias)
{
  /* A range over void or over an empty type cannot be laid out.  */
  vorn_assert (index_type->code () != TYPE_CODE_VOID);
  vorn_assert (index_type->length () > 0);

  if (result_type == nullptr)
    result_type = alloc_type_copy (index_type);
  // A given RESULT_TYPE is filled in place; otherwise the new range belongs to the owner of the
  // index type.
  result_type->set_code (TYPE_CODE_RANGE);
  result_type->set_target_type (index_type);
  if (index_type->is_stub ())
    result_type->set_target_is_stub (true);
  else
    result_type->set_length (check_typedef (index_type)->length ());

  range_bounds *bounds
    = obstack_zalloc<range_bounds> (result_type->obstack ());
  bounds->low = *low_bound;
  bounds->high = *high_bound;
  bounds->bias = bias;
  // A stride of 0 stands for none. It must be a constant, since update_static_array_size gives no
  // size to an array whose range has a stride that is not one.
  bounds->stride.set_const_val (0);

  result_type->set_bounds (bounds);

  // A fixed-point range copies the sign of its base type whatever its bounds are. For a signed
  // integer index the bounds decide: 0 to 9 gives an unsigned range, -5 to 5 a signed one, and the
  // empty range 0 to -1 stays signed so that its high bound still reads as -1.
  if (index_type->code () == TYPE_CODE_FIXED_POINT)
    result_type->set_is_unsigned (index_type->is_unsigned ());
  else if (index_type->is_unsigned ())
    {
      /* An unsigned index type makes an unsigned range.  */
      result_type->set_is_unsigned (true);
    }
  /* Otherwise the range is unsigned when its low bound is a
     non-negative constant, unless the high bound is a negative one.  */
  else if (low_bound->kind () == PROP_CONST && low_bound->const_val () >= 0)
    result_type->set_is_unsigned (!(high_bound->kind () == PROP_CONST
				    && high_bound->const_val () < 0));

  result_type->set_endianity_is_not_default
    (index_type->endianity_is_not_default ());

  return result_type;
}

struct type *
create_range_type_with_stride (struct type *result_type,
			       struct type *index_type,
			       const struct dynamic_prop *low_bound,
			       const struct dynamic_prop *high_bound,
			       LONGEST bias,
			       const struct dynamic_prop *stride,
			       bool byte_stride_p)
{
  // The range is built first with no stride, and its new bounds record is then completed. The
  // record was just allocated, so no other type sees the change.
  result_type = create_range_type (result_type, index_type, low_bound,
				   high_bound, bias);

  vorn_assert (stride != nullptr);
  result_type->bounds ()->stride = *stride;
  result_type->bounds ()->flag_is_byte_stride = byte_stride_p;

  return result_type;
}

struct type *
create_static_range_type (struct type *result_type, struct type *index_type,
			  LONGEST low_bound, LONGEST high_bound)
{
  struct dynamic_prop low, high;

  // Both bounds are constants, so an array over this range can be sized at once.
  low.set_const_val (low_bound);
  high.set_const_val (high_bound);

  result_type = create_range_type (result_type, index_type, &low, &high, 0);

  return result_type;
}

/* The discrete bounds of TYPE for sizing: 0 and 0 when it has none.  */

static void
discrete_bounds_or_zero (struct type *type, LONGEST *low, LONGEST *high)
{
  // The fallback of 0 and 0 describes one value, not none, so a type without discrete bounds
  // counts as a single element when a size is worked out.
  if (!get_discrete_bounds (type, low, high))
    *low = *high = 0;
}

// The length is set and true returned only when bounds and strides are constants and the array is
// not known to be unallocated or unassociated. Otherwise the type is left unchanged and false
// returned, and the caller must choose a length.
bool
update_static_array_size (struct type *type)
{
  vorn_assert (type->code () == TYPE_CODE_ARRAY);

  struct type *range_type = type->field (0).type ();

  if (type->dyn_prop (DYN_PROP_BYTE_STRIDE) == nullptr
      && range_type->bounds ()->low.is_constant ()
      && range_type->bounds ()->high.is_constant ()
      && range_type->bounds ()->stride.is_constant ()
      /* Not yet known to be unallocated or unassociated.  */
      && !type_not_allocated (type)
      && !type_not_associated (type))
    {
      LONGEST low_bound, high_bound;
      int stride;
      struct type *element_type;

      // The stride is counted in bits and held in a signed variable, so that a negative one can be
      // told apart below.
      stride = type->bit_stride ();

      discrete_bounds_or_zero (range_type, &low_bound, &high_bound);
      // The element's code and length are read through its typedefs. When it is itself an array
      // with a bit stride, this dimension may take on the whole extent: four inner elements of 3
      // bits each give a stride of 12 bits here.
      element_type = check_typedef (type->target_type ());

      /* An empty array may have its high bound below its low one.  */
      if (high_bound < low_bound)
	type->set_length (0);
      else if (stride != 0)
	{
	  /* The stride may be negative; the length never is.  */
	  ULONGEST count = (ULONGEST) high_bound - (ULONGEST) low_bound + 1;
	  // The count is worked out unsigned, so bounds that lie far apart do not overflow a signed
	  // number. Five elements with a stride of 12 bits take 60 bits, rounded up to 8 bytes; ten
	  // elements with a stride of -32 take 40 bytes.
	  ULONGEST abs_stride = stride < 0 ? -(ULONGEST) stride : stride;
	  type->set_length ((abs_stride * count + 7) / 8);
	}
      else
	type->set_length (element_type->length ()
			  * ((ULONGEST) high_bound - (ULONGEST) low_bound
			     + 1));

      /* An inner dimension with a bit stride gives this dimension a bit
	 stride of its whole extent.  */
      if (element_type->code () == TYPE_CODE_ARRAY
	  && (stride != 0 || element_type->is_multi_dimensional ())
	  && element_type->length () != 0
	  && element_type->field (0).bitsize () != 0
	  && get_array_bounds (element_type, &low_bound, &high_bound)
	  && high_bound >= low_bound)
	type->field (0).set_bitsize
	  ((high_bound - low_bound + 1)
	   * element_type->field (0).bitsize ());

      return true;
    }

  return false;
}

struct type *
create_array_type_with_stride (struct type *result_type,
			       struct type *element_type,
			       struct type *range_type,
			       struct dynamic_prop *byte_stride_prop,
			       unsigned int bit_stride)
{
  // A constant stride needs no dynamic property: 16 bytes become 128 bits and are stored on field
  // 0. It then takes the place of the BIT_STRIDE argument. Only a stride that has to be computed
  // is kept as a property.
  if (byte_stride_prop != nullptr && byte_stride_prop->is_constant ())
    {
      /* A constant byte stride is a bit stride.  */
      bit_stride = byte_stride_prop->const_val () * 8;
      byte_stride_prop = nullptr;
    }

  if (result_type == nullptr)
    result_type = alloc_type_copy (range_type);

  result_type->set_code (TYPE_CODE_ARRAY);
  result_type->set_target_type (element_type);

  // An array has one field, whose type is the index range and whose bit size is the stride. It
  // must exist before either of them is stored.
  result_type->alloc_fields (1);
  result_type->set_index_type (range_type);
  if (byte_stride_prop != nullptr)
    result_type->add_dyn_prop (DYN_PROP_BYTE_STRIDE, *byte_stride_prop);
  else if (bit_stride > 0)
    result_type->field (0).set_bitsize (bit_stride);

  // The code, element type, index range and stride must be in place by now, as the size is worked
  // out from them.
  if (!update_static_array_size (result_type))
    {
      /* The bounds or stride depend on the program: no size yet.  */
      result_type->set_length (0);
    }

  /* A zero length may only be a stub whose element is not complete yet;
     mark it so that the size is recomputed.  */
  if (result_type->length () == 0)
    result_type->set_target_is_stub (true);

  return result_type;
}

struct type *
create_array_type (struct type *result_type, struct type *element_type,
		   struct type *range_type)
{
  return create_array_type_with_stride (result_type, element_type,
					range_type, nullptr, 0);
}

/* The standard int of TYPE's owner, the index type of the arrays that
   lookups make.  */

static struct type *
owner_builtin_int (struct type *type)
{
  // The integer type is taken from the same owner as the element, so the range and the array built
  // on it have the same lifetime. This relies on the finished table, so it must not be reached
  // while builtin_type or objfile_type is still filling one in.
  if (type->is_objfile_owned ())
    return objfile_type (type->objfile_owner ())->builtin_int;
  return builtin_type (type->arch_owner ())->builtin_int;
}

struct type *
lookup_array_range_type (struct type *element_type,
			 LONGEST low_bound, LONGEST high_bound)
{
  struct type *index_type = owner_builtin_int (element_type);
  struct type *range_type = create_static_range_type (nullptr, index_type,
						      low_bound, high_bound);

  // Range and array are both new on each call, so the result may be changed freely but not
  // compared by address with another one.
  return create_array_type (nullptr, element_type, range_type);
}

struct type *
create_string_type (struct type *result_type, struct type *string_char_type,
		    struct type *range_type)
{
  result_type = create_array_type (result_type, string_char_type,
				   range_type);
  // The code is changed last, because sizing accepts nothing but TYPE_CODE_ARRAY. The rest of the
  // layout is the same as an array's.
  result_type->set_code (TYPE_CODE_STRING);
  return result_type;
}

struct type *
lookup_string_range_type (struct type *string_char_type,
			  LONGEST low_bound, LONGEST high_bound)
{
  struct type *result_type;

  result_type = lookup_array_range_type (string_char_type,
					 low_bound, high_bound);
  // As in create_string_type, the type is built and sized as an array before it becomes a string.
  result_type->set_code (TYPE_CODE_STRING);
  return result_type;
}

struct type *
create_set_type (struct type *result_type, struct type *domain_type)
{
  if (result_type == nullptr)
    result_type = alloc_type_copy (domain_type);

  result_type->set_code (TYPE_CODE_SET);
  result_type->alloc_fields (1);

  // A stub domain has no usable bounds yet, so the set is left without a computed length.
  if (!domain_type->is_stub ())
    {
      LONGEST low_bound, high_bound, bit_length;

      discrete_bounds_or_zero (domain_type, &low_bound, &high_bound);
      // A set takes one bit for each value between the bounds. A domain from 0 to 9 needs 10 bits
      // and so 2 bytes, and one from 5 to 9 needs 5 bits and 1 byte, because the count starts at
      // the low bound.
      bit_length = high_bound - low_bound + 1;
      result_type->set_length ((bit_length + TARGET_CHAR_BIT - 1)
			       / TARGET_CHAR_BIT);
      if (low_bound >= 0)
	result_type->set_is_unsigned (true);
    }
  result_type->field (0).set_type (domain_type);

  return result_type;
}

/* Architecture types.  */

struct type *
arch_type (struct vornarch *arch, enum type_code code, int bit,
	   const char *name)
{
  struct type *t = alloc_type_arch (arch);
  t->set_code (code);

  // Lengths are stored in whole bytes, so a width such as 12 bits is refused instead of being
  // rounded.
  vorn_assert ((bit % TARGET_CHAR_BIT) == 0);
  t->set_length (bit / TARGET_CHAR_BIT);

  // The name is copied to the architecture's obstack, so the caller's string may go away.
  // init_type, by contrast, keeps the pointer it is given.
  if (name != nullptr)
    t->set_name (vornarch_obstack_strdup (arch, name));

  return t;
}

struct type *
arch_integer_type (struct vornarch *arch, int bit, int unsigned_p,
		   const char *name)
{
  struct type *t = arch_type (arch, TYPE_CODE_INT, bit, name);
  if (unsigned_p)
    t->set_is_unsigned (true);
  return t;
}

struct type *
arch_character_type (struct vornarch *arch, int bit, int unsigned_p,
		     const char *name)
{
  struct type *t = arch_type (arch, TYPE_CODE_CHAR, bit, name);
  if (unsigned_p)
    t->set_is_unsigned (true);
  return t;
}

struct type *
arch_boolean_type (struct vornarch *arch, int bit, int unsigned_p,
		   const char *name)
{
  struct type *t = arch_type (arch, TYPE_CODE_BOOL, bit, name);
  if (unsigned_p)
    t->set_is_unsigned (true);
  return t;
}

/* The width of a float of format FLOATFORMAT: BIT, or the format's own
   size when BIT is -1.  */

static int
verify_floatformat (int bit, const struct floatformat *floatformat)
{
  vorn_assert (floatformat != nullptr);

  if (bit == -1)
    bit = floatformat->totalsize;

  // The sign is checked before the cast, since a negative width would turn into a huge unsigned
  // number and pass the next test. A width above the format's size is allowed for padding: an
  // 80-bit format may sit in 96 or 128 bits, but not in 64.
  vorn_assert (bit >= 0);
  vorn_assert ((unsigned) bit >= floatformat->totalsize);

  return bit;
}

struct type *
arch_float_type (struct vornarch *arch, int bit, const char *name,
		 const struct floatformat **floatformats)
{
  const struct floatformat *fmt = floatformats[vornarch_byte_order (arch)];
  struct type *t;

  bit = verify_floatformat (bit, fmt);
  t = arch_type (arch, TYPE_CODE_FLT, bit, name);
  // The format goes in after the type is made, because set_code marks the type-specific slot as
  // holding one. floatformat_from_type insists that it is not null.
  TYPE_FLOATFORMAT (t) = fmt;

  return t;
}

struct type *
arch_decfloat_type (struct vornarch *arch, int bit, const char *name)
{
  return arch_type (arch, TYPE_CODE_DECFLOAT, bit, name);
}

struct type *
arch_pointer_type (struct vornarch *arch, int bit, const char *name,
		   struct type *target_type)
{
  struct type *t;

  // The new type is not entered in the target's pointer cache, so lookup_pointer_type on the same
  // target does not return it.
  t = arch_type (arch, TYPE_CODE_PTR, bit, name);
  t->set_target_type (target_type);
  t->set_is_unsigned (true);
  return t;
}

struct type *
arch_flags_type (struct vornarch *arch, const char *name, int bit)
{
  struct type *type;

  type = arch_type (arch, TYPE_CODE_FLAGS, bit, name);
  type->set_is_unsigned (true);
  /* Room for one field per bit; the count grows as fields are added.  */
  type->set_num_fields (0);
  // The array has BIT slots from the start and does not grow later, which is why
  // append_flags_type_field checks the count before it adds a field.
  type->set_fields (obstack_zalloc<struct field> (vornarch_obstack (arch),
						  bit));

  return type;
}

// Fields must lie wholly inside the type: in an 8-bit type a field at bit 4 may have 4 bits but
// not 5. Overlap with an earlier field is not checked.
void
append_flags_type_field (struct type *type, int start_bitpos, int nr_bits,
			 struct type *field_type, const char *name)
{
  int type_bitsize = type->length () * TARGET_CHAR_BIT;
  int field_nr = type->num_fields ();

  vorn_assert (type->code () == TYPE_CODE_FLAGS);
  vorn_assert (type->num_fields () + 1 <= type_bitsize);
  vorn_assert (start_bitpos >= 0 && start_bitpos < type_bitsize);
  vorn_assert (nr_bits >= 1 && (start_bitpos + nr_bits) <= type_bitsize);
  vorn_assert (name != NULL);

  // Raising the count first makes the slot FIELD_NR a valid field to write to. The name is
  // duplicated, so the caller keeps its own string.
  type->set_num_fields (type->num_fields () + 1);
  type->field (field_nr).set_name (xstrdup (name));
  type->field (field_nr).set_type (field_type);
  type->field (field_nr).set_loc_bitpos (start_bitpos);
  type->field (field_nr).set_bitsize (nr_bits);
}

void
append_flags_type_flag (struct type *type, int bitpos, const char *name)
{
  append_flags_type_field (type, bitpos, 1,
			   builtin_type (type->arch ())->builtin_bool,
			   name);
}

struct type *
arch_composite_type (struct vornarch *arch, const char *name,
		     enum type_code code)
{
  struct type *t;

  vorn_assert (code == TYPE_CODE_STRUCT || code == TYPE_CODE_UNION);
  // A composite starts with length 0, and the append functions make it grow. The name is set
  // separately and is not copied, so the string must live as long as the type.
  t = arch_type (arch, code, 0, NULL);
  t->set_name (name);
  INIT_CPLUS_SPECIFIC (t);
  return t;
}

struct field *
append_composite_type_field_raw (struct type *t, const char *name,
				 struct type *field)
{
  struct field *f;

  t->set_num_fields (t->num_fields () + 1);
  // The array is resized on the heap at each append and may move. A field pointer returned by an
  // earlier call must not be used after the next one.
  t->set_fields (XRESIZEVEC (struct field, t->fields (),
			     t->num_fields ()));
  f = &t->field (t->num_fields () - 1);
  // Resizing does not clear the new slot. Zeroing it also puts the field at bit 0, which is right
  // for a union member and for the first member of a structure.
  memset ((void *) f, 0, sizeof f[0]);
  f[0].set_type (field);
  f[0].set_name (name);
  return f;
}

// ALIGNMENT is in bytes, with 0 for none. A union grows to its longest member and leaves them at
// bit 0; a structure places each member after the one before it. No padding is added after the
// last member.
void
append_composite_type_field_aligned (struct type *t, const char *name,
				     struct type *field, int alignment)
{
  struct field *f = append_composite_type_field_raw (t, name, field);

  if (t->code () == TYPE_CODE_UNION)
    {
      if (t->length () < field->length ())
	t->set_length (field->length ());
    }
  else if (t->code () == TYPE_CODE_STRUCT)
    {
      t->set_length (t->length () + field->length ());
      if (t->num_fields () > 1)
	{
	  // The position comes from the end of the previous member, not from the length of the
	  // structure, which already includes the new member.
	  f->set_loc_bitpos
	    (f[-1].loc_bitpos ()
	     + (f[-1].type ()->length () * TARGET_CHAR_BIT));

	  if (alignment)
	    {
	      int left;

	      alignment *= TARGET_CHAR_BIT;
	      // Take a 4-byte member with alignment 4 after a 1-byte one. The length is 5 and the
	      // position bit 8; 8 % 32 leaves 8, so the member moves on by 24 bits to bit 32 and the
	      // length grows by 3 to 8.
	      left = f[0].loc_bitpos () % alignment;

	      if (left)
		{
		  f->set_loc_bitpos (f[0].loc_bitpos () + (alignment - left));
		  t->set_length
		    (t->length () + (alignment - left) / TARGET_CHAR_BIT);
		}
	    }
	}
    }
}

void
append_composite_type_field (struct type *t, const char *name,
			     struct type *field)
{
  // With no alignment the members are packed directly one after another.
  append_composite_type_field_aligned (t, name, field, 0);
}

/* Object-file types.  */

struct type *
init_type (struct objfile *objfile, enum type_code code, int bit,
	   const char *name)
{
  struct type *type;

  // The type is made on the object file's obstack. NAME is stored as a pointer, so it should be a
  // literal or a string that lives as long as the object file.
  type = alloc_type (objfile);
  type->set_code (code);
  vorn_assert ((bit % TARGET_CHAR_BIT) == 0);
  type->set_length (bit / TARGET_CHAR_BIT);
  type->set_name (name);

  return type;
}

/* Give the integer type T its INT record of BIT bits at offset 0.  */

static void
set_int_record (struct type *t, int bit)
{
  TYPE_SPECIFIC_FIELD (t) = TYPE_SPECIFIC_INT;
  TYPE_MAIN_TYPE (t)->type_specific.int_stuff.bit_size = bit;
  TYPE_MAIN_TYPE (t)->type_specific.int_stuff.bit_offset = 0;
}

struct type *
init_integer_type (struct objfile *objfile, int bit, int unsigned_p,
		   const char *name)
{
  struct type *t;

  t = init_type (objfile, TYPE_CODE_INT, bit, name);
  if (unsigned_p)
    t->set_is_unsigned (true);
  set_int_record (t, bit);

  return t;
}

struct type *
init_character_type (struct objfile *objfile, int bit, int unsigned_p,
		     const char *name)
{
  struct type *t;

  t = init_type (objfile, TYPE_CODE_CHAR, bit, name);
  if (unsigned_p)
    t->set_is_unsigned (true);

  return t;
}

struct type *
init_boolean_type (struct objfile *objfile, int bit, int unsigned_p,
		   const char *name)
{
  struct type *t;

  t = init_type (objfile, TYPE_CODE_BOOL, bit, name);
  if (unsigned_p)
    t->set_is_unsigned (true);
  set_int_record (t, bit);

  return t;
}

struct type *
init_float_type (struct objfile *objfile, int bit, const char *name,
		 const struct floatformat **floatformats,
		 enum bfd_endian byte_order)
{
  // An unknown order is not a valid index into the format table, so it is replaced by that of the
  // object file's architecture. A caller passes a known order when the data is stored differently.
  if (byte_order == BFD_ENDIAN_UNKNOWN)
    byte_order = vornarch_byte_order (objfile->arch ());
  const struct floatformat *fmt = floatformats[byte_order];
  struct type *t;

  bit = verify_floatformat (bit, fmt);
  t = init_type (objfile, TYPE_CODE_FLT, bit, name);
  TYPE_FLOATFORMAT (t) = fmt;

  return t;
}

struct type *
init_decfloat_type (struct objfile *objfile, int bit, const char *name)
{
  return init_type (objfile, TYPE_CODE_DECFLOAT, bit, name);
}

struct type *
init_pointer_type (struct objfile *objfile, int bit, const char *name,
		   struct type *target_type)
{
  struct type *t;

  // As with arch_pointer_type, the result does not go into the target's pointer cache.
  t = init_type (objfile, TYPE_CODE_PTR, bit, name);
  t->set_target_type (target_type);
  t->set_is_unsigned (true);
  return t;
}

struct type *
init_fixed_point_type (struct objfile *objfile, int bit, int unsigned_p,
		       const char *name)
{
  struct type *t;

  // set_code allocates the fixed-point record along the way and registers it with the object file.
  // The scaling factor is not set here; that is left to the caller.
  t = init_type (objfile, TYPE_CODE_FIXED_POINT, bit, name);
  if (unsigned_p)
    t->set_is_unsigned (true);

  return t;
}

/* The standard type tables.  */

/* A variable of unknown type, as minimal symbols without debug
   information give.  */

static struct type *
init_nodebug_var_type (struct objfile *objfile, const char *name)
{
  // Length 0 and the error code keep such a variable from being taken for a real type of some
  // size.
  return init_type (objfile, TYPE_CODE_ERROR, 0, name);
}

static const registry<vornarch>::key<struct builtin_type> vornarch_types_data;

static struct builtin_type *
create_vornarch_types (struct vornarch *arch)
{
  struct builtin_type *builtin_type = new struct builtin_type;

  // The order of the entries matters where one is built from another: the complex types need float
  // and double, and the pointer and function types at the end need void.
  builtin_type->builtin_void
    = arch_type (arch, TYPE_CODE_VOID, TARGET_CHAR_BIT, "void");
  builtin_type->builtin_char
    = arch_integer_type (arch, TARGET_CHAR_BIT,
			 !vornarch_char_signed (arch), "char");
  // Plain char is a type of its own in C, distinct from both signed and unsigned char. It still
  // takes the architecture's sign for its values, but the flag records that the source named none.
  builtin_type->builtin_char->set_has_no_signedness (true);
  builtin_type->builtin_signed_char
    = arch_integer_type (arch, TARGET_CHAR_BIT,
			 0, "signed char");
  builtin_type->builtin_unsigned_char
    = arch_integer_type (arch, TARGET_CHAR_BIT,
			 1, "unsigned char");
  builtin_type->builtin_short
    = arch_integer_type (arch, vornarch_short_bit (arch),
			 0, "short");
  builtin_type->builtin_unsigned_short
    = arch_integer_type (arch, vornarch_short_bit (arch),
			 1, "unsigned short");
  builtin_type->builtin_int
    = arch_integer_type (arch, vornarch_int_bit (arch),
			 0, "int");
  builtin_type->builtin_unsigned_int
    = arch_integer_type (arch, vornarch_int_bit (arch),
			 1, "unsigned int");
  builtin_type->builtin_long
    = arch_integer_type (arch, vornarch_long_bit (arch),
			 0, "long");
  builtin_type->builtin_unsigned_long
    = arch_integer_type (arch, vornarch_long_bit (arch),
			 1, "unsigned long");
  builtin_type->builtin_long_long
    = arch_integer_type (arch, vornarch_long_long_bit (arch),
			 0, "long long");
  builtin_type->builtin_unsigned_long_long
    = arch_integer_type (arch, vornarch_long_long_bit (arch),
			 1, "unsigned long long");
  builtin_type->builtin_bfloat16
    = arch_float_type (arch, vornarch_bfloat16_bit (arch),
		       "bfloat16", vornarch_bfloat16_format (arch));
  builtin_type->builtin_half
    = arch_float_type (arch, vornarch_half_bit (arch),
		       "half", vornarch_half_format (arch));
  builtin_type->builtin_float
    = arch_float_type (arch, vornarch_float_bit (arch),
		       "float", vornarch_float_format (arch));
  builtin_type->builtin_double
    = arch_float_type (arch, vornarch_double_bit (arch),
		       "double", vornarch_double_format (arch));
  builtin_type->builtin_long_double
    = arch_float_type (arch, vornarch_long_double_bit (arch),
		       "long double", vornarch_long_double_format (arch));
  // The result is cached in builtin_float, so a later init_complex_type on that type returns this
  // one under the name "complex", not "_Complex float".
  builtin_type->builtin_complex
    = init_complex_type ("complex", builtin_type->builtin_float);
  builtin_type->builtin_double_complex
    = init_complex_type ("double complex", builtin_type->builtin_double);
  builtin_type->builtin_string
    = arch_type (arch, TYPE_CODE_STRING, TARGET_CHAR_BIT, "string");
  builtin_type->builtin_bool
    = arch_boolean_type (arch, TARGET_CHAR_BIT, 1, "bool");

  builtin_type->builtin_decfloat
    = arch_decfloat_type (arch, 32, "_Decimal32");
  builtin_type->builtin_decdouble
    = arch_decfloat_type (arch, 64, "_Decimal64");
  builtin_type->builtin_declong
    = arch_decfloat_type (arch, 128, "_Decimal128");

  /* Character types of the languages that have them.  */
  builtin_type->builtin_true_char
    = arch_character_type (arch, TARGET_CHAR_BIT, 0, "true character");
  builtin_type->builtin_true_unsigned_char
    = arch_character_type (arch, TARGET_CHAR_BIT, 1, "true character");

  builtin_type->builtin_int0
    = arch_integer_type (arch, 0, 0, "int0_t");
  builtin_type->builtin_int8
    = arch_integer_type (arch, 8, 0, "int8_t");
  // One-byte integers can pass for characters. The flag marks these two as numbers, the same mark
  // that make_vector_type puts on integer elements.
  builtin_type->builtin_int8->set_instance_flags (TYPE_INSTANCE_FLAG_NOTTEXT);
  builtin_type->builtin_uint8
    = arch_integer_type (arch, 8, 1, "uint8_t");
  builtin_type->builtin_uint8->set_instance_flags
    (TYPE_INSTANCE_FLAG_NOTTEXT);
  builtin_type->builtin_int16
    = arch_integer_type (arch, 16, 0, "int16_t");
  builtin_type->builtin_uint16
    = arch_integer_type (arch, 16, 1, "uint16_t");
  builtin_type->builtin_int24
    = arch_integer_type (arch, 24, 0, "int24_t");
  builtin_type->builtin_uint24
    = arch_integer_type (arch, 24, 1, "uint24_t");
  builtin_type->builtin_int32
    = arch_integer_type (arch, 32, 0, "int32_t");
  builtin_type->builtin_uint32
    = arch_integer_type (arch, 32, 1, "uint32_t");
  builtin_type->builtin_int64
    = arch_integer_type (arch, 64, 0, "int64_t");
  builtin_type->builtin_uint64
    = arch_integer_type (arch, 64, 1, "uint64_t");
  builtin_type->builtin_int128
    = arch_integer_type (arch, 128, 0, "int128_t");
  builtin_type->builtin_uint128
    = arch_integer_type (arch, 128, 1, "uint128_t");

  // The sign is fixed as unsigned here, whereas char and wchar_t take theirs from the
  // architecture.
  builtin_type->builtin_char16
    = arch_integer_type (arch, 16, 1, "char16_t");
  builtin_type->builtin_char32
    = arch_integer_type (arch, 32, 1, "char32_t");
  builtin_type->builtin_wchar
    = arch_integer_type (arch, vornarch_wchar_bit (arch),
			 !vornarch_wchar_signed (arch), "wchar_t");

  // This also fills the pointer cache of builtin_void, so later lookups of a pointer to void give
  // this very type.
  builtin_type->builtin_data_ptr
    = lookup_pointer_type (builtin_type->builtin_void);
  builtin_type->builtin_func_ptr
    = lookup_pointer_type (lookup_function_type (builtin_type->builtin_void));
  // This is a function that returns a pointer to a function, so it builds on the entry just made.
  builtin_type->builtin_func_func
    = lookup_function_type (builtin_type->builtin_func_ptr);

  builtin_type->internal_fn
    = arch_type (arch, TYPE_CODE_INTERNAL_FUNCTION, 0,
		 "<internal function>");

  builtin_type->xmethod
    = arch_type (arch, TYPE_CODE_XMETHOD, 0, "<xmethod>");

  return builtin_type;
}

const struct builtin_type *
builtin_type (struct vornarch *arch)
{
  // The table is made on the first request and then kept, so the standard types of one
  // architecture can be compared by address. It is stored only once complete, so code that fills
  // it must not ask for it.
  struct builtin_type *result = vornarch_types_data.get (arch);
  if (result == nullptr)
    {
      result = create_vornarch_types (arch);
      vornarch_types_data.set (arch, result);
    }

  return result;
}

/* The object-file table lives on the object file's obstack.  */
static const registry<objfile>::key<struct objfile_type,
				    noop_deleter<struct objfile_type>>
  objfile_type_data;

const struct objfile_type *
objfile_type (struct objfile *objfile)
{
  struct vornarch *arch;
  struct objfile_type *objfile_type = objfile_type_data.get (objfile);

  if (objfile_type)
    return objfile_type;

  objfile_type = obstack_zalloc<struct objfile_type>
    (&objfile->objfile_obstack);

  /* Sizes come from the file's architecture.  */
  arch = objfile->arch ();

  objfile_type->builtin_void
    = init_type (objfile, TYPE_CODE_VOID, TARGET_CHAR_BIT, "void");
  objfile_type->builtin_char
    = init_integer_type (objfile, TARGET_CHAR_BIT,
			 !vornarch_char_signed (arch), "char");
  objfile_type->builtin_char->set_has_no_signedness (true);
  objfile_type->builtin_signed_char
    = init_integer_type (objfile, TARGET_CHAR_BIT,
			 0, "signed char");
  objfile_type->builtin_unsigned_char
    = init_integer_type (objfile, TARGET_CHAR_BIT,
			 1, "unsigned char");
  objfile_type->builtin_short
    = init_integer_type (objfile, vornarch_short_bit (arch),
			 0, "short");
  objfile_type->builtin_unsigned_short
    = init_integer_type (objfile, vornarch_short_bit (arch),
			 1, "unsigned short");
  objfile_type->builtin_int
    = init_integer_type (objfile, vornarch_int_bit (arch),
			 0, "int");
  objfile_type->builtin_unsigned_int
    = init_integer_type (objfile, vornarch_int_bit (arch),
			 1, "unsigned int");
  objfile_type->builtin_long
    = init_integer_type (objfile, vornarch_long_bit (arch),
			 0, "long");
  objfile_type->builtin_unsigned_long
    = init_integer_type (objfile, vornarch_long_bit (arch),
			 1, "unsigned long");
  objfile_type->builtin_long_long
    = init_integer_type (objfile, vornarch_long_long_bit (arch),
			 0, "long long");
  objfile_type->builtin_unsigned_long_long
    = init_integer_type (objfile, vornarch_long_long_bit (arch),
			 1, "unsigned long long");

  objfile_type->builtin_float
    = init_float_type (objfile, vornarch_float_bit (arch),
		       "float", vornarch_float_format (arch));
  objfile_type->builtin_double
    = init_float_type (objfile, vornarch_double_bit (arch),
		       "double", vornarch_double_format (arch));
  objfile_type->builtin_long_double
    = init_float_type (objfile, vornarch_long_double_bit (arch),
		       "long double", vornarch_long_double_format (arch));

  objfile_type->builtin_error
    = init_type (objfile, TYPE_CODE_ERROR, 0, "<unknown type>");

  /* The types of minimal symbols without debug information.  */
  objfile_type->nodebug_text_symbol
    = init_type (objfile, TYPE_CODE_FUNC, TARGET_CHAR_BIT,
		 "<text variable, no debug info>");

  // The text symbol types are functions for which no return type is set. This one differs from the
  // plain one in its flag, which tells code that the real target must first be resolved by calling
  // the function.
  objfile_type->nodebug_text_gnu_ifunc_symbol
    = init_type (objfile, TYPE_CODE_FUNC, TARGET_CHAR_BIT,
		 "<text gnu-indirect-function variable, no debug info>");
  objfile_type->nodebug_text_gnu_ifunc_symbol->set_is_gnu_ifunc (true);

  // A slot in .got.plt holds the address of a function, so its type is a pointer to the text
  // symbol type, which must exist by now.
  objfile_type->nodebug_got_plt_symbol
    = init_pointer_type (objfile, vornarch_addr_bit (arch),
			 "<text from jump slot in .got.plt, no debug info>",
			 objfile_type->nodebug_text_symbol);
  objfile_type->nodebug_data_symbol
    = init_nodebug_var_type (objfile, "<data variable, no debug info>");
  objfile_type->nodebug_unknown_symbol
    = init_nodebug_var_type (objfile, "<variable (not text or data), no debug info>");
  objfile_type->nodebug_tls_symbol
    = init_nodebug_var_type (objfile, "<thread local variable, no debug info>");

  /* Addresses, which need not be as wide as pointers.  */
  objfile_type->builtin_core_addr
    = init_integer_type (objfile, vornarch_addr_bit (arch), 1,
			 "__CORE_ADDR");

  // The table is registered last. A call to objfile_type for the same file from one of the steps
  // above would find nothing and start over, so those steps must stay clear of it.
  objfile_type_data.set (objfile, objfile_type);
  return objfile_type;
}


/* Named type lookups.  */

struct type *
lookup_typename (const struct language_defn *language,
		 const char *name,
		 const struct block *block, int noerr)
{
  struct symbol *sym;

  sym = lookup_symbol_in_language (name, block, VAR_DOMAIN,
				   language->la_language, NULL).symbol;
  // A symbol of that name which is not a typedef, such as a variable, counts as no type at all.
  // With NOERR the caller gets null in that case; otherwise the call does not return.
  if (sym != NULL && sym->aclass () == LOC_TYPEDEF)
    return sym->type ();

  if (noerr)
    return NULL;
  error (_("No type named %s."), name);
}

struct type *
lookup_unsigned_typename (const struct language_defn *language,
			  const char *name)
{
  // The spelling must match the symbol table: "int" is looked up as "unsigned int". A missing type
  // is an error here, since NOERR is passed as 0.
  std::string uns = std::string ("unsigned ") + name;

  return lookup_typename (language, uns.c_str (), NULL, 0);
}

struct type *
lookup_signed_typename (const struct language_defn *language,
			const char *name)
{
  /* Plain "char" is its own type; the signed one is "signed char".  */
  if (streq (name, "char"))
    name = "signed char";
  return lookup_typename (language, name, NULL, 0);
}

/* The type of the structure-domain symbol NAME, which must have CODE; the
   errors name it by KIND ("struct", "union", "enum") and list the other
   kinds in OTHERS.  */

static struct type *
lookup_tagged_type (const char *name, const struct block *block,
		    enum type_code code, const char *kind,
		    const char *others)
{
  struct symbol *sym = lookup_symbol (name, block, STRUCT_DOMAIN, 0).symbol;

  if (sym == NULL)
    error (_("No %s type named %s."), kind, name);
  // The code is tested on the symbol's type as it stands. For an enum request that finds a
  // structure called foo, the text reads "This context has class, struct or union foo, not an
  // enum."
  if (sym->type ()->code () != code)
    error (_("This context has class, %s %s, not a%s %s."), others, name,
	   code == TYPE_CODE_ENUM ? "n" : "", kind);
  return sym->type ();
}

struct type *
lookup_struct (const char *name, const struct block *block)
{
  return lookup_tagged_type (name, block, TYPE_CODE_STRUCT, "struct",
			     "union or enum");
}

struct type *
lookup_union (const char *name, const struct block *block)
{
  return lookup_tagged_type (name, block, TYPE_CODE_UNION, "union",
			     "struct or enum");
}

struct type *
lookup_enum (const char *name, const struct block *block)
{
  return lookup_tagged_type (name, block, TYPE_CODE_ENUM, "enum",
			     "struct or union");
}

struct type *
lookup_template_type (const char *name, struct type *type,
		      const struct block *block)
{
  std::string nam;
  // The type must have a name, as the instantiation is found by text. For vector and int the
  // symbol sought is "vector<int >"; the three characters in "< >" are what is added around the
  // two names.
  nam.reserve (strlen (name) + strlen (type->name ()) + strlen ("< >"));
  nam = name;
  nam += "<";
  nam += type->name ();
  /* Compilers name instantiations with a blank before the bracket.  */
  nam += " >";

  symbol *sym = lookup_symbol (nam.c_str (), block, VAR_DOMAIN, 0).symbol;

  if (sym == NULL)
    error (_("No template type named %s."), name);
  if (sym->type ()->code () != TYPE_CODE_STRUCT)
    error (_("This context has class, union or enum %s, not a struct."),
	   name);
  return sym->type ();
}

/* The member NAME of TYPE (a structure or union, after the typedefs,
   pointers and references) with its bit offset, searched from the last
   member to the first, anonymous members and then base classes
   recursively.  */

static struct_elt
lookup_struct_elt_1 (struct type *type, const char *name)
{
  // Base classes take up the first fields of a class, so stopping at their count leaves the named
  // and anonymous members. Members are tried before bases, so a member hides an inherited one of
  // the same name.
  for (int i = type->num_fields () - 1; i >= TYPE_N_BASECLASSES (type); i--)
    {
      struct field *f = &type->field (i);
      const char *t_field_name = f->name ();

      if (t_field_name && (strcmp_iw (t_field_name, name) == 0))
	{
	  /* A static member has no offset; its caller decides.  */
	  if (f->loc_kind () != FIELD_LOC_KIND_BITPOS)
	    return {f, 0};
	  return {f, f->loc_bitpos ()};
	}
      else if (!t_field_name || *t_field_name == '\0')
	{
	  struct type *sub = check_typedef (f->type ());
	  // An unnamed member that is not a structure or union, such as a padding bit-field, has
	  // nothing to search inside.
	  if (sub->code () != TYPE_CODE_STRUCT
	      && sub->code () != TYPE_CODE_UNION)
	    continue;
	  struct_elt elt = lookup_struct_elt_1 (sub, name);
	  if (elt.field != NULL)
	    {
	      // The inner result counts from the start of the anonymous member, so that member's own
	      // position is added at each level. A field at bit 8 in an anonymous union at bit 32 is
	      // reported at 40.
	      elt.offset += f->loc_bitpos ();
	      return elt;
	    }
	}
    }

  /* Then the base classes, last first; a base's own position is not
     added.  */
  for (int i = TYPE_N_BASECLASSES (type) - 1; i >= 0; i--)
    {
      struct type *base = check_typedef (TYPE_BASECLASS (type, i));
      struct_elt elt = lookup_struct_elt_1 (base, name);
      if (elt.field != NULL)
	return elt;
    }

  return {nullptr, 0};
}

struct_elt
lookup_struct_elt (struct type *type, const char *name, int noerr)
{
  // Pointers and lvalue references are followed as often as needed, so a pointer to a pointer to a
  // structure works as well. Typedefs are resolved at each step, since one may hide the next
  // pointer.
  for (;;)
    {
      type = check_typedef (type);
      if (type->code () != TYPE_CODE_PTR
	  && type->code () != TYPE_CODE_REF)
	break;
      type = type->target_type ();
    }

  // NOERR covers only a name that is not found. A type that is not a structure or union raises an
  // error even when NOERR is set.
  if (type->code () != TYPE_CODE_STRUCT
      && type->code () != TYPE_CODE_UNION)
    {
      std::string type_name = type_to_string (type);
      error (_("Type %s is not a structure or union type."),
	     type_name.c_str ());
    }

  struct_elt elt = lookup_struct_elt_1 (type, name);
  if (elt.field != NULL)
    {
      /* A static member lives outside the object: there is no offset to
	 give.  */
      if (elt.field->loc_kind () != FIELD_LOC_KIND_BITPOS)
	error (_("%s is a static member of %s and has no offset in the "
		 "object."), elt.field->name (), type_to_string (type).c_str ());
      return elt;
    }
  // ELT holds a null field here, which is what the caller must test for.
  if (noerr)
    return elt;

  std::string type_name = type_to_string (type);
  error (_("Type %s has no component named %s."), type_name.c_str (), name);
}

struct type *
lookup_struct_elt_type (struct type *type, const char *name, int noerr)
{
  /* A static member has a type though no offset.  */
  for (;;)
    {
      type = check_typedef (type);
      if (type->code () != TYPE_CODE_PTR
	  && type->code () != TYPE_CODE_REF)
	break;
      type = type->target_type ();
    }
  if (type->code () == TYPE_CODE_STRUCT || type->code () == TYPE_CODE_UNION)
    {
      // The search is done directly first, because lookup_struct_elt refuses static members.
      struct_elt elt = lookup_struct_elt_1 (type, name);
      if (elt.field != NULL)
	return elt.field->type ();
    }
  // This is reached when the name was not found or the type is not a structure or union. Going
  // through lookup_struct_elt gives the same errors and the same treatment of NOERR.
  struct_elt elt = lookup_struct_elt (type, name, noerr);
  return elt.field != NULL ? elt.field->type () : NULL;
}

const char *
type_name_or_error (struct type *type)
{
  struct type *saved_type = type;
  const char *name;
  struct objfile *objfile;

  type = check_typedef (type);

  name = type->name ();
  if (name != NULL)
    return name;

  // The type as it was passed in may still have a name, for example that of a typedef to an
  // anonymous structure, and that name makes the message more useful. An architecture type has no
  // object file to report.
  name = saved_type->name ();
  objfile = saved_type->objfile_owner ();
  error (_("Invalid anonymous type %s [in module %s], GCC PR debug/47510 bug?"),
	 name ? name : "<anonymous>",
	 objfile ? objfile_name (objfile) : "<arch>");
}

/* C++ stub methods.  */

/* The parameter count of the argument text ARGS (after the "("): one
   plus every comma at depth 0.  */

static int
count_stub_arguments (const char *args)
{
  // The text "int, pair<a, b>)" gives 2, since the comma inside the brackets is at depth 1. An
  // empty list gives 1, so the result is an upper limit for sizing an array. The closing
  // parenthesis takes the depth to -1, which ends the counting.
  int argcount = 1;
  int depth = 0;

  for (const char *p = args; *p != '\0'; p++)
    {
      if (*p == '(' || *p == '<')
	depth += 1;
      else if (*p == ')' || *p == '>')
	depth -= 1;
      else if (*p == ',' && depth == 0)
	argcount += 1;
    }
  return argcount;
}

/* The type of the argument text TEXT of LENGTH characters, or void when it
   does not parse; nothing is shown meanwhile.  */

static struct type *
safe_parse_type (struct vornarch *arch, const char *text, int length)
{
  struct type *type = NULL;

  /* A failed parse shows nothing; the argument becomes void.  */
  scoped_restore saved_vorn_stderr
    = make_scoped_restore (current_ui_vorn_stderr_ptr (), &null_stream);

  // Only ordinary errors are turned into void. Other exceptions pass on to the caller, and the
  // error stream is restored on either way out.
  try
    {
      type = parse_and_eval_type (text, length);
    }
  catch (const vorn_exception_error &except)
    {
      type = builtin_type (arch)->builtin_void;
    }

  return type;
}

/* Complete the signature of overload SIGNATURE_ID of method group
   METHOD_ID of TYPE from its demangled name.  */

static void
check_stub_method (struct type *type, int method_id, int signature_id)
{
  // The parameters of a stub are known only through its mangled name. The name is demangled, the
  // text between the parentheses is split at the top-level commas, and each piece is parsed as a
  // type. The results then replace the stub's type in place.
  struct vornarch *arch = type->arch ();
  struct fn_field *f;
  vorn::unique_xmalloc_ptr<char> mangled_name
    (vorn_mangle_name (type, method_id, signature_id));
  vorn::unique_xmalloc_ptr<char> demangled_name
    = vorn_demangle (mangled_name.get (), DMGL_PARAMS | DMGL_ANSI);
  const char *argtypetext, *p;
  int depth = 0, argcount = 1;
  struct field *argtypes;
  struct type *mtype;

  if (demangled_name)
    p = strchr (demangled_name.get (), '(');
  else
    p = NULL;

  if (demangled_name == NULL || p == NULL)
    error (_("Internal: Cannot demangle mangled name `%s'."),
	   mangled_name.get ());

  p += 1;
  argtypetext = p;
  argcount = count_stub_arguments (argtypetext);

  // The extra slot is for the object pointer. A non-static "f(int, char)" counts 2 arguments and
  // needs 3 entries: the object, int and char.
  argtypes = (struct field *)
    TYPE_ZALLOC (type, (argcount + 1) * sizeof (struct field));

  /* A non-static method's first argument is its object.  */
  f = TYPE_FN_FIELDLIST1 (type, method_id);
  // From here on ARGCOUNT is the index of the next free entry and no longer the count used for the
  // allocation.
  if (TYPE_FN_FIELD_STATIC_P (f, signature_id))
    argcount = 0;
  else
    {
      argtypes[0].set_type (lookup_pointer_type (type));
      argcount = 1;
    }

  if (*p != ')')
    {
      depth = 0;
      while (*p)
	{
	  // Separators count at the outer level only, so the comma in "pair<a, b>" does not end an
	  // argument. The closing parenthesis of the list is met at depth 0 and ends the last one.
	  if (depth <= 0 && (*p == ',' || *p == ')'))
	    {
	      /* The demangler puts a blank after each comma.  */
	      while (argtypetext < p && *argtypetext == ' ')
		argtypetext++;
	      /* "..." makes the method varargs, below; "void" is no
		 argument.  */
	      if (strncmp (argtypetext, "...", p - argtypetext) != 0
		  && strncmp (argtypetext, "void",
			      p - argtypetext) != 0)
		{
		  // The piece is passed with its length because it is not terminated: the text of the
		  // other arguments follows it.
		  argtypes[argcount].set_type
		    (safe_parse_type (arch, argtypetext, p - argtypetext));
		  argcount += 1;
		}
	      // The next argument starts after the separator, whether or not this piece gave an entry.
	      argtypetext = p + 1;
	    }

	  if (*p == '(' || *p == '<')
	    {
	      depth += 1;
	    }
	  else if (*p == ')' || *p == '>')
	    {
	      depth -= 1;
	    }

	  p += 1;
	}
    }

  /* The name lives as long as the type.  */
  TYPE_FN_FIELD_PHYSNAME (f, signature_id)
    = obstack_strdup (type->obstack (), mangled_name.get ());

  /* The stub, perhaps a plain function type, becomes the method.  */
  mtype = TYPE_FN_FIELD_TYPE (f, signature_id);
  // The return type is read from the old type while the arguments are evaluated, before the call
  // clears it. Rebuilding in place means that holders of a pointer to the stub see the full
  // method.
  smash_to_method_type (mtype, type, mtype->target_type (),
			argtypes, argcount, p[-2] == '.');
  mtype->set_is_stub (false);
  // Clearing this mark keeps check_stub_method_group from completing the same overload again.
  TYPE_FN_FIELD_STUB (f, signature_id) = 0;
}

void
check_stub_method_group (struct type *type, int method_id)
{
  // Overloads that are already complete are skipped, so the call may be repeated for the same
  // group at little cost.
  int len = TYPE_FN_FIELDLIST_LENGTH (type, method_id);
  struct fn_field *f = TYPE_FN_FIELDLIST1 (type, method_id);

  for (int j = 0; j < len; j++)
    {
      if (TYPE_FN_FIELD_STUB (f, j))
	check_stub_method (type, method_id, j);
    }
}

/* The type-system settings.  */

unsigned int overload_debug = 0;
// These settings are plain globals whose addresses are handed to the commands below, so a change
// by the user takes effect at the next read without a hook.
bool opaque_type_resolution = true;
bool strict_type_checking = true;

static void
show_opaque_type_resolution (struct ui_file *file, int from_tty,
			     struct cmd_list_element *c,
			     const char *value)
{
  // The text says "before loading symbols" because a change of the setting is not applied to types
  // already read in; no set hook is registered for it.
  vorn_printf (file, _("Resolution of opaque struct/class/union types "
		       "(if set before loading symbols) is %s.\n"),
	       value);
}

static void
show_overload_debug (struct ui_file *file, int from_tty,
		     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Debugging of C++ overloading is %s.\n"),
	       value);
}

static void
show_strict_type_checking (struct ui_file *file, int from_tty,
			   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Strict type checking is %s.\n"), value);
}

void _initialize_vorntypes ();
void
_initialize_vorntypes ()
{
  // The setting is unsigned and starts at 0, which is off. It is put in the debug lists, so the
  // user reaches it as "set debug overload".
  add_setshow_zuinteger_cmd ("overload", no_class, &overload_debug,
			     _("Set debugging of C++ overloading."),
			     _("Show debugging of C++ overloading."),
			     _("When enabled, ranking of the "
			       "functions is displayed."),
			     NULL,
			     show_overload_debug,
			     &setdebuglist, &showdebuglist);

  // The two nulls stand for the longer help text and the set hook, so setting the value only
  // stores it.
  add_setshow_boolean_cmd ("opaque-type-resolution", class_support,
			   &opaque_type_resolution,
			   _("Set resolution of opaque struct/class/union"
			     " types (if set before loading symbols)."),
			   _("Show resolution of opaque struct/class/union"
			     " types (if set before loading symbols)."),
			   NULL, NULL,
			   show_opaque_type_resolution,
			   &setlist, &showlist);

  // This goes in the check lists, so the command is "set check type" and not "set type".
  add_setshow_boolean_cmd ("type", class_support,
			   &strict_type_checking,
			   _("Set strict type checking."),
			   _("Show strict type checking."),
			   NULL, NULL,
			   show_strict_type_checking,
			   &setchecklist, &showchecklist);
}
