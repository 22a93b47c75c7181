// The type system: the records every source type is made of (a `type` per
// qualified variant over a shared `main_type`), their constructors, typedef
// and dynamic resolution, predicates and ranking, copying and the dump, and
// the standard type tables of architectures and object files.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "vorn/defs.h"
#include "vorn/vornarch.h"
#include "vornsupport/array-view.h"
#include "vornsupport/hashtab.h"
#include "vornsupport/vorn_obstack.h"
#include "vorn/gmp-utils.h"

struct block;
struct call_site;
struct dwarf2_per_cu_data;
struct dwarf2_per_objfile;
struct floatformat;
struct language_defn;
struct objfile;
struct symbol;
struct type;
struct ui_file;
struct value;

/* The smallest addressable unit of the debugger's own memory.  */
#ifndef TARGET_CHAR_BIT
#define TARGET_CHAR_BIT 8
#endif
#ifndef HOST_CHAR_BIT
#define HOST_CHAR_BIT 8
#endif

enum type_code
{
  TYPE_CODE_BITSTRING = -1,	/* Deprecated; never made.  */
  TYPE_CODE_UNDEF = 0,
  TYPE_CODE_PTR,
  TYPE_CODE_ARRAY,
  TYPE_CODE_STRUCT,
  TYPE_CODE_UNION,
  TYPE_CODE_ENUM,
  TYPE_CODE_FLAGS,
  TYPE_CODE_FUNC,
  TYPE_CODE_INT,
  TYPE_CODE_FLT,
  TYPE_CODE_VOID,
  TYPE_CODE_SET,
  TYPE_CODE_RANGE,
  TYPE_CODE_STRING,
  TYPE_CODE_ERROR,
  TYPE_CODE_METHOD,
  TYPE_CODE_METHODPTR,
  TYPE_CODE_MEMBERPTR,
  TYPE_CODE_REF,
  TYPE_CODE_RVALUE_REF,
  TYPE_CODE_CHAR,
  TYPE_CODE_BOOL,
  TYPE_CODE_COMPLEX,
  TYPE_CODE_TYPEDEF,
  TYPE_CODE_NAMESPACE,
  TYPE_CODE_DECFLOAT,
  TYPE_CODE_MODULE,
  TYPE_CODE_INTERNAL_FUNCTION,
  TYPE_CODE_XMETHOD,
  TYPE_CODE_FIXED_POINT,
  TYPE_CODE_NAMELIST,
};

/* The qualifier bits of one variant (type_instance_flags is in
   vornarch.h, whose address-class hooks use it).  */
enum type_instance_flag_value : unsigned
{
  TYPE_INSTANCE_FLAG_CONST = (1 << 0),
  TYPE_INSTANCE_FLAG_VOLATILE = (1 << 1),
  TYPE_INSTANCE_FLAG_CODE_SPACE = (1 << 2),
  TYPE_INSTANCE_FLAG_DATA_SPACE = (1 << 3),
  TYPE_INSTANCE_FLAG_ADDRESS_CLASS_1 = (1 << 4),
  TYPE_INSTANCE_FLAG_ADDRESS_CLASS_2 = (1 << 5),
  TYPE_INSTANCE_FLAG_NOTTEXT = (1 << 6),
  TYPE_INSTANCE_FLAG_RESTRICT = (1 << 7),
  TYPE_INSTANCE_FLAG_ATOMIC = (1 << 8),
};

#define TYPE_ADDRESS_CLASS_1(t) (((t)->instance_flags ()) \
				 & TYPE_INSTANCE_FLAG_ADDRESS_CLASS_1)
#define TYPE_ADDRESS_CLASS_2(t) (((t)->instance_flags ()) \
				 & TYPE_INSTANCE_FLAG_ADDRESS_CLASS_2)
#define TYPE_INSTANCE_FLAG_ADDRESS_CLASS_ALL \
  (TYPE_INSTANCE_FLAG_ADDRESS_CLASS_1 | TYPE_INSTANCE_FLAG_ADDRESS_CLASS_2)
#define TYPE_ADDRESS_CLASS_ALL(t) (((t)->instance_flags ()) \
				   & TYPE_INSTANCE_FLAG_ADDRESS_CLASS_ALL)

/* Which member of main_type::type_specific is valid.  */
enum type_specific_kind
{
  TYPE_SPECIFIC_NONE,
  TYPE_SPECIFIC_CPLUS_STUFF,
  TYPE_SPECIFIC_GNAT_STUFF,
  TYPE_SPECIFIC_FLOATFORMAT,
  TYPE_SPECIFIC_FUNC,
  TYPE_SPECIFIC_SELF_TYPE,
  TYPE_SPECIFIC_INT,
  TYPE_SPECIFIC_FIXED_POINT,
};

/* DWARF calling conventions and defaulted kinds kept in type records.  */
enum
{
  DW_CC_normal_value = 1,
  DW_CC_program_value = 2,
  DW_CC_nocall_value = 3,
  DW_CC_pass_by_reference_value = 4,
  DW_CC_pass_by_value_value = 5,
};

enum dwarf_defaulted_attribute
{
  DW_DEFAULTED_no = 0,
  DW_DEFAULTED_in_class = 1,
  DW_DEFAULTED_out_of_class = 2,
};

/* Dynamic properties.  */

/* A discriminant range of a variant, both ends included.  */
struct discriminant_range
{
  ULONGEST low, high;

  bool contains (ULONGEST value, bool is_unsigned) const
  {
    if (is_unsigned)
      return value >= low && value <= high;
    LONGEST valuel = (LONGEST) value;
    return valuel >= (LONGEST) low && valuel <= (LONGEST) high;
  }
};

struct variant_part;

/* One alternative of a variant part: the fields [first_field, last_field)
   of the containing structure belong to it.  */
struct variant
{
  vorn::array_view<discriminant_range> discriminants;
  int first_field;
  int last_field;
  vorn::array_view<variant_part> parts;

  /* Without discriminants this is the default variant.  */
  bool is_default () const { return discriminants.empty (); }

  bool matches (ULONGEST value, bool is_unsigned) const;
};

struct variant_part
{
  /* The index of the discriminant field, or -1.  */
  int discriminant_index;
  bool is_unsigned;
  vorn::array_view<variant> variants;
};

enum dynamic_prop_kind
{
  PROP_UNDEFINED,
  PROP_CONST,
  PROP_ADDR_OFFSET,
  PROP_LOCEXPR,
  PROP_LOCLIST,
  PROP_VARIANT_PARTS,
  PROP_TYPE,
  PROP_VARIABLE_NAME,
};

union dynamic_prop_data
{
  LONGEST const_val;
  void *baton;
  const vorn::array_view<variant_part> *variant_parts;
  struct type *original_type;
  const char *variable_name;
};

/* A property of a type that may depend on the running program.  */
struct dynamic_prop
{
  dynamic_prop_kind kind () const { return m_kind; }

  void set_undefined () { m_kind = PROP_UNDEFINED; }

  LONGEST const_val () const
  {
    vorn_assert (m_kind == PROP_CONST);
    return m_data.const_val;
  }

  void set_const_val (LONGEST const_val)
  {
    m_kind = PROP_CONST;
    m_data.const_val = const_val;
  }

  /* Whether the property is a known constant.  */
  bool is_constant () const { return m_kind == PROP_CONST; }

  void *baton () const
  {
    vorn_assert (m_kind == PROP_LOCEXPR || m_kind == PROP_LOCLIST
		 || m_kind == PROP_ADDR_OFFSET);
    return m_data.baton;
  }

  void set_locexpr (void *baton)
  {
    m_kind = PROP_LOCEXPR;
    m_data.baton = baton;
  }

  void set_loclist (void *baton)
  {
    m_kind = PROP_LOCLIST;
    m_data.baton = baton;
  }

  void set_addr_offset (void *baton)
  {
    m_kind = PROP_ADDR_OFFSET;
    m_data.baton = baton;
  }

  const vorn::array_view<variant_part> *variant_parts () const
  {
    vorn_assert (m_kind == PROP_VARIANT_PARTS);
    return m_data.variant_parts;
  }

  void set_variant_parts (const vorn::array_view<variant_part> *variant_parts)
  {
    m_kind = PROP_VARIANT_PARTS;
    m_data.variant_parts = variant_parts;
  }

  struct type *original_type () const
  {
    vorn_assert (m_kind == PROP_TYPE);
    return m_data.original_type;
  }

  void set_original_type (struct type *original_type)
  {
    m_kind = PROP_TYPE;
    m_data.original_type = original_type;
  }

  const char *variable_name () const
  {
    vorn_assert (m_kind == PROP_VARIABLE_NAME);
    return m_data.variable_name;
  }

  void set_variable_name (const char *name)
  {
    m_kind = PROP_VARIABLE_NAME;
    m_data.variable_name = name;
  }

  /* Equal kinds, and equal data as that kind compares it.  */
  bool operator== (const dynamic_prop &other) const;
  bool operator!= (const dynamic_prop &other) const
  {
    return !(*this == other);
  }

  /* Kept public, zero-initialised with the records that hold it.  */
  dynamic_prop_kind m_kind;
  dynamic_prop_data m_data;
};

enum dynamic_prop_node_kind
{
  DYN_PROP_DATA_LOCATION,
  DYN_PROP_ALLOCATED,
  DYN_PROP_ASSOCIATED,
  DYN_PROP_BYTE_STRIDE,
  DYN_PROP_VARIANT_PARTS,
  DYN_PROP_RANK,
  DYN_PROP_BYTE_SIZE,
};

struct dynamic_prop_list
{
  enum dynamic_prop_node_kind prop_kind;
  struct dynamic_prop prop;
  struct dynamic_prop_list *next;
};

/* Fields.  */

enum field_loc_kind
{
  FIELD_LOC_KIND_BITPOS,
  FIELD_LOC_KIND_ENUMVAL,
  FIELD_LOC_KIND_PHYSADDR,
  FIELD_LOC_KIND_PHYSNAME,
  FIELD_LOC_KIND_DWARF_BLOCK,
};

/* A DWARF location expression that gives a member's position.  */
struct dwarf2_locexpr_baton
{
  const vorn_byte *data;
  size_t size;
  bool is_reference;
  dwarf2_per_objfile *per_objfile;
  dwarf2_per_cu_data *per_cu;
};

union field_location
{
  LONGEST bitpos;
  LONGEST enumval;
  CORE_ADDR physaddr;
  const char *physname;
  struct dwarf2_locexpr_baton *dwarf_block;
};

/* A member, enumerator, parameter, index type or flag range.  */
struct field
{
  struct type *type () const { return m_type; }
  void set_type (struct type *type) { m_type = type; }

  const char *name () const { return m_name; }
  void set_name (const char *name) { m_name = name; }

  bool is_artificial () const { return m_artificial; }
  void set_is_artificial (bool is_artificial) { m_artificial = is_artificial; }

  unsigned int bitsize () const { return m_bitsize; }
  void set_bitsize (unsigned int bitsize) { m_bitsize = bitsize; }

  /* Whether the field is a bit-field.  */
  bool is_packed () const { return m_bitsize != 0; }

  field_loc_kind loc_kind () const { return m_loc_kind; }

  LONGEST loc_bitpos () const
  {
    vorn_assert (m_loc_kind == FIELD_LOC_KIND_BITPOS);
    return m_loc.bitpos;
  }

  void set_loc_bitpos (LONGEST bitpos)
  {
    m_loc_kind = FIELD_LOC_KIND_BITPOS;
    m_loc.bitpos = bitpos;
  }

  LONGEST loc_enumval () const
  {
    vorn_assert (m_loc_kind == FIELD_LOC_KIND_ENUMVAL);
    return m_loc.enumval;
  }

  void set_loc_enumval (LONGEST enumval)
  {
    m_loc_kind = FIELD_LOC_KIND_ENUMVAL;
    m_loc.enumval = enumval;
  }

  CORE_ADDR loc_physaddr () const
  {
    vorn_assert (m_loc_kind == FIELD_LOC_KIND_PHYSADDR);
    return m_loc.physaddr;
  }

  void set_loc_physaddr (CORE_ADDR physaddr)
  {
    m_loc_kind = FIELD_LOC_KIND_PHYSADDR;
    m_loc.physaddr = physaddr;
  }

  const char *loc_physname () const
  {
    vorn_assert (m_loc_kind == FIELD_LOC_KIND_PHYSNAME);
    return m_loc.physname;
  }

  void set_loc_physname (const char *physname)
  {
    m_loc_kind = FIELD_LOC_KIND_PHYSNAME;
    m_loc.physname = physname;
  }

  dwarf2_locexpr_baton *loc_dwarf_block () const
  {
    vorn_assert (m_loc_kind == FIELD_LOC_KIND_DWARF_BLOCK);
    return m_loc.dwarf_block;
  }

  void set_loc_dwarf_block (dwarf2_locexpr_baton *dwarf_block)
  {
    m_loc_kind = FIELD_LOC_KIND_DWARF_BLOCK;
    m_loc.dwarf_block = dwarf_block;
  }

  union field_location m_loc;
  unsigned int m_artificial : 1;
  enum field_loc_kind m_loc_kind : 3;
  unsigned int m_bitsize : 28;
  struct type *m_type;
  const char *m_name;
};

/* Whether F is a static member (located by address or linkage name).  */
static inline bool
field_is_static (const struct field *f)
{
  return (f->loc_kind () == FIELD_LOC_KIND_PHYSNAME
	  || f->loc_kind () == FIELD_LOC_KIND_PHYSADDR);
}

/* The bounds of a range type.  */
struct range_bounds
{
  ULONGEST bit_stride () const
  {
    if (this->flag_is_byte_stride)
      return this->stride.const_val () * 8;
    return this->stride.const_val ();
  }

  /* Equal bounds, count flags and bias (the stride takes no part).  */
  bool operator== (const range_bounds &other) const;
  bool operator!= (const range_bounds &other) const
  {
    return !(*this == other);
  }

  struct dynamic_prop low;
  struct dynamic_prop high;
  struct dynamic_prop stride;
  LONGEST bias;
  unsigned int flag_upper_bound_is_count : 1;
  unsigned int flag_bound_evaluated : 1;
  unsigned int flag_is_byte_stride : 1;
};

/* C++ class data.  */

struct fn_field
{
  const char *physname;
  struct type *type;
  struct type *fcontext;
  unsigned int is_const : 1;
  unsigned int is_volatile : 1;
  unsigned int is_private : 1;
  unsigned int is_protected : 1;
  unsigned int is_artificial : 1;
  unsigned int is_stub : 1;
  unsigned int is_constructor : 1;
  unsigned int is_deleted : 1;
  ENUM_BITFIELD (dwarf_defaulted_attribute) defaulted : 2;
  /* Declared virtual, even where the debug information gives no slot
     (gcc describes virtual destructors so).  */
  unsigned int is_declared_virtual : 1;
  unsigned int dummy : 5;
  /* 0 ordinary, 1 static, 2 + index for a virtual function.  */
  unsigned int voffset : 16;
};

struct fn_fieldlist
{
  const char *name;
  int length;
  struct fn_field *fn_fields;
};

struct decl_field
{
  const char *name;
  struct type *type;
  unsigned int is_protected : 1;
  unsigned int is_private : 1;
};

struct cplus_struct_type
{
  short n_baseclasses;
  short vptr_fieldno;
  short nfn_fields;
  unsigned short n_template_arguments;
  int is_dynamic : 2;
  unsigned int calling_convention : 8;
  struct type *vptr_basetype;
  /* Bit sets, least significant bit first in each byte.  */
  unsigned char *virtual_field_bits;
  unsigned char *private_field_bits;
  unsigned char *protected_field_bits;
  unsigned char *ignore_field_bits;
  struct fn_fieldlist *fn_fieldlists;
  struct decl_field *typedef_field;
  unsigned typedef_field_count;
  struct decl_field *nested_types;
  unsigned nested_types_count;
  struct symbol **template_arguments;
};

/* The shared all-zero C++ record of structures that have none of their
   own.  */
extern const struct cplus_struct_type cplus_struct_default;

struct gnat_aux_type
{
  struct type *descriptive_type;
};

extern const struct gnat_aux_type gnat_aux_default;

struct func_type
{
  unsigned int calling_convention : 8;
  unsigned int is_noreturn : 1;
  struct call_site *tail_call_list;
  struct type *self_type;
};

/* The real value of a fixed-point object is its stored integer times
   SCALING_FACTOR.  */
struct fixed_point_type_info
{
  vorn_mpq scaling_factor;
};

union type_owner
{
  struct objfile *objfile;
  struct vornarch *vornarch;
};

union type_specific
{
  struct cplus_struct_type *cplus_stuff;
  struct gnat_aux_type *gnat_stuff;
  const struct floatformat *floatformat;
  struct func_type *func_stuff;
  struct type *self_type;
  struct fixed_point_type_info *fixed_point_info;
  struct
  {
    unsigned short bit_size;
    unsigned short bit_offset;
  } int_stuff;
};

/* What the qualified variants of one type share.  */
struct main_type
{
  ENUM_BITFIELD (type_code) code : 8;
  unsigned int m_flag_unsigned : 1;
  unsigned int m_flag_nosign : 1;
  unsigned int m_flag_stub : 1;
  unsigned int m_flag_target_stub : 1;
  unsigned int m_flag_prototyped : 1;
  unsigned int m_flag_varargs : 1;
  unsigned int m_flag_vector : 1;
  unsigned int m_flag_stub_supported : 1;
  unsigned int m_flag_gnu_ifunc : 1;
  unsigned int m_flag_fixed_instance : 1;
  unsigned int m_flag_objfile_owned : 1;
  unsigned int m_flag_endianity_not_default : 1;
  unsigned int m_flag_declared_class : 1;
  unsigned int m_flag_flag_enum : 1;
  unsigned int m_multi_dimensional : 1;
  ENUM_BITFIELD (type_specific_kind) type_specific_field : 3;
  short nfields;
  const char *name;
  union type_owner m_owner;
  struct type *m_target_type;
  union
  {
    struct field *fields;
    struct range_bounds *bounds;
    struct type *complex_type;
  } flds_bnds;
  union type_specific type_specific;
  struct dynamic_prop_list *dyn_prop_list;
};

/* One qualified variant of a type.  Records are zeroed when made and live
   on their owner's obstack; nothing is freed one by one.  */
struct type
{
  enum type_code code () const { return this->main_type->code; }

  /* Change the code, installing the type-specific record it implies.  */
  void set_code (enum type_code code);

  const char *name () const { return this->main_type->name; }
  void set_name (const char *name) { this->main_type->name = name; }

  ULONGEST length () const { return this->m_length; }
  void set_length (ULONGEST length) { this->m_length = length; }

  int num_fields () const { return this->main_type->nfields; }
  void set_num_fields (int num_fields)
  {
    this->main_type->nfields = num_fields;
  }

  struct field *fields () const
  {
    return this->main_type->flds_bnds.fields;
  }
  void set_fields (struct field *fields)
  {
    this->main_type->flds_bnds.fields = fields;
  }

  /* Make NUM_FIELDS zeroed fields on the owner's obstack.  */
  void alloc_fields (unsigned int num_fields);

  struct field &field (int idx) const
  {
    vorn_assert (idx >= 0 && idx < num_fields ());
    return this->fields ()[idx];
  }

  /* The type of field 0: the index type of an array or string.  */
  struct type *index_type () const { return this->field (0).type (); }
  void set_index_type (struct type *index_type)
  {
    this->field (0).set_type (index_type);
  }

  struct type *target_type () const { return this->main_type->m_target_type; }
  void set_target_type (struct type *target_type)
  {
    this->main_type->m_target_type = target_type;
  }

  /* The bounds of a range, or of the index type of an array or string.  */
  struct range_bounds *bounds () const;
  void set_bounds (struct range_bounds *bounds)
  {
    vorn_assert (this->code () == TYPE_CODE_RANGE);
    this->main_type->flds_bnds.bounds = bounds;
  }

  /* The array's bit stride, 0 when elements are packed by length.  */
  ULONGEST bit_stride () const;

  type_instance_flags instance_flags () const
  {
    return (type_instance_flags) this->m_instance_flags;
  }
  void set_instance_flags (type_instance_flags flags)
  {
    this->m_instance_flags = flags;
  }

  bool is_const () const
  {
    return (this->instance_flags () & TYPE_INSTANCE_FLAG_CONST) != 0;
  }
  bool is_volatile () const
  {
    return (this->instance_flags () & TYPE_INSTANCE_FLAG_VOLATILE) != 0;
  }
  bool is_restrict () const
  {
    return (this->instance_flags () & TYPE_INSTANCE_FLAG_RESTRICT) != 0;
  }
  bool is_atomic () const
  {
    return (this->instance_flags () & TYPE_INSTANCE_FLAG_ATOMIC) != 0;
  }
  bool is_nottext () const
  {
    return (this->instance_flags () & TYPE_INSTANCE_FLAG_NOTTEXT) != 0;
  }
  bool is_code_space () const
  {
    return (this->instance_flags () & TYPE_INSTANCE_FLAG_CODE_SPACE) != 0;
  }
  bool is_data_space () const
  {
    return (this->instance_flags () & TYPE_INSTANCE_FLAG_DATA_SPACE) != 0;
  }

#define VORN_TYPE_FLAG(GETTER, SETTER, MEMBER)				\
  bool GETTER () const { return this->main_type->MEMBER; }		\
  void SETTER (bool value) { this->main_type->MEMBER = value; }

  VORN_TYPE_FLAG (is_unsigned, set_is_unsigned, m_flag_unsigned)
  VORN_TYPE_FLAG (has_no_signedness, set_has_no_signedness, m_flag_nosign)
  VORN_TYPE_FLAG (is_stub, set_is_stub, m_flag_stub)
  VORN_TYPE_FLAG (target_is_stub, set_target_is_stub, m_flag_target_stub)
  VORN_TYPE_FLAG (is_prototyped, set_is_prototyped, m_flag_prototyped)
  VORN_TYPE_FLAG (has_varargs, set_has_varargs, m_flag_varargs)
  VORN_TYPE_FLAG (is_vector, set_is_vector, m_flag_vector)
  VORN_TYPE_FLAG (stub_is_supported, set_stub_is_supported,
		  m_flag_stub_supported)
  VORN_TYPE_FLAG (is_gnu_ifunc, set_is_gnu_ifunc, m_flag_gnu_ifunc)
  VORN_TYPE_FLAG (is_fixed_instance, set_is_fixed_instance,
		  m_flag_fixed_instance)
  VORN_TYPE_FLAG (endianity_is_not_default, set_endianity_is_not_default,
		  m_flag_endianity_not_default)
  VORN_TYPE_FLAG (is_declared_class, set_is_declared_class,
		  m_flag_declared_class)
  VORN_TYPE_FLAG (is_flag_enum, set_is_flag_enum, m_flag_flag_enum)
  VORN_TYPE_FLAG (is_multi_dimensional, set_is_multi_dimensional,
		  m_multi_dimensional)
#undef VORN_TYPE_FLAG

  /* Ownership.  */
  bool is_objfile_owned () const
  {
    return this->main_type->m_flag_objfile_owned;
  }
  void set_owner (struct objfile *objfile);
  void set_owner (struct vornarch *arch);

  /* The owning object file, or null for architecture types.  */
  struct objfile *objfile_owner () const
  {
    if (!this->is_objfile_owned ())
      return nullptr;
    return this->main_type->m_owner.objfile;
  }

  /* The owning architecture, or null for object-file types.  */
  struct vornarch *arch_owner () const
  {
    if (this->is_objfile_owned ())
      return nullptr;
    return this->main_type->m_owner.vornarch;
  }

  /* The architecture of the owner; never null.  */
  struct vornarch *arch () const;

  /* The obstack of the owner.  */
  struct obstack *obstack () const;

  /* Dynamic properties.  */
  struct dynamic_prop *dyn_prop (dynamic_prop_node_kind kind) const;
  void add_dyn_prop (dynamic_prop_node_kind kind, dynamic_prop prop);
  void remove_dyn_prop (dynamic_prop_node_kind kind);

  struct dynamic_prop *dyn_prop_list_head () const;

  struct dynamic_prop *allocated_prop () const
  {
    return this->dyn_prop (DYN_PROP_ALLOCATED);
  }
  struct dynamic_prop *associated_prop () const
  {
    return this->dyn_prop (DYN_PROP_ASSOCIATED);
  }
  struct dynamic_prop *data_location () const
  {
    return this->dyn_prop (DYN_PROP_DATA_LOCATION);
  }

  /* Fixed point.  */
  struct type *fixed_point_type_base_type ();
  const vorn_mpq &fixed_point_scaling_factor ();
  struct fixed_point_type_info &fixed_point_info () const
  {
    vorn_assert (this->main_type->type_specific.fixed_point_info != nullptr);
    return *this->main_type->type_specific.fixed_point_info;
  }
  void set_fixed_point_info (struct fixed_point_type_info *info) const
  {
    this->main_type->type_specific.fixed_point_info = info;
  }

  /* Integer bit layout: BIT_SIZE bits, BIT_OFFSET bits into the storage.  */
  unsigned short bit_size () const
  {
    vorn_assert (this->main_type->type_specific_field == TYPE_SPECIFIC_INT);
    return this->main_type->type_specific.int_stuff.bit_size;
  }
  unsigned short bit_offset () const
  {
    vorn_assert (this->main_type->type_specific_field == TYPE_SPECIFIC_INT);
    return this->main_type->type_specific.int_stuff.bit_offset;
  }

  /* Whether the integer occupies exactly its storage.  */
  bool bit_size_differs_p () const
  {
    return (this->main_type->type_specific_field == TYPE_SPECIFIC_INT
	    && (this->main_type->type_specific.int_stuff.bit_size
		!= 8 * this->length ()));
  }

  /* Whether this is a scalar whose values do not depend on the program.  */
  bool is_pointer_or_reference () const
  {
    return (this->code () == TYPE_CODE_PTR || this->code () == TYPE_CODE_REF
	    || this->code () == TYPE_CODE_RVALUE_REF);
  }

  struct type *pointer_type;
  struct type *reference_type;
  struct type *rvalue_reference_type;
  struct type *chain;
  unsigned align_log2 : 8;
  unsigned m_instance_flags : 9;
  ULONGEST m_length;
  struct main_type *main_type;
};

/* Accessors in the record-macro style that older callers use.  */
#define TYPE_MAIN_TYPE(thistype) (thistype)->main_type
#define TYPE_POINTER_TYPE(thistype) (thistype)->pointer_type
#define TYPE_REFERENCE_TYPE(thistype) (thistype)->reference_type
#define TYPE_RVALUE_REFERENCE_TYPE(thistype) (thistype)->rvalue_reference_type
#define TYPE_CHAIN(thistype) (thistype)->chain
#define TYPE_SPECIFIC_FIELD(thistype) \
  TYPE_MAIN_TYPE (thistype)->type_specific_field
#define TYPE_RAW_CPLUS_SPECIFIC(thistype) \
  TYPE_MAIN_TYPE (thistype)->type_specific.cplus_stuff
#define TYPE_CPLUS_SPECIFIC(thistype)					\
  (!HAVE_CPLUS_STRUCT (thistype)					\
   ? (struct cplus_struct_type *) &cplus_struct_default			\
   : TYPE_RAW_CPLUS_SPECIFIC (thistype))
#define HAVE_CPLUS_STRUCT(type)					\
  (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_CPLUS_STUFF		\
   && TYPE_RAW_CPLUS_SPECIFIC (type) != &cplus_struct_default)
#define INIT_CPLUS_SPECIFIC(type)					\
  (TYPE_SPECIFIC_FIELD (type) = TYPE_SPECIFIC_CPLUS_STUFF,		\
   TYPE_RAW_CPLUS_SPECIFIC (type)					\
     = (struct cplus_struct_type *) &cplus_struct_default)
#define ALLOCATE_CPLUS_STRUCT_TYPE(type) allocate_cplus_struct_type (type)
#define TYPE_GNAT_SPECIFIC(thistype) \
  TYPE_MAIN_TYPE (thistype)->type_specific.gnat_stuff
#define HAVE_GNAT_AUX_INFO(type) \
  (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_GNAT_STUFF)
#define INIT_GNAT_SPECIFIC(type)					\
  (TYPE_SPECIFIC_FIELD (type) = TYPE_SPECIFIC_GNAT_STUFF,		\
   TYPE_GNAT_SPECIFIC (type) = (struct gnat_aux_type *) &gnat_aux_default)
#define TYPE_DESCRIPTIVE_TYPE(thistype) \
  TYPE_GNAT_SPECIFIC (thistype)->descriptive_type
#define TYPE_FLOATFORMAT(thistype) \
  TYPE_MAIN_TYPE (thistype)->type_specific.floatformat
#define TYPE_MAIN_TYPE_FUNC(thistype) \
  TYPE_MAIN_TYPE (thistype)->type_specific.func_stuff
#define TYPE_CALLING_CONVENTION(thistype) \
  TYPE_MAIN_TYPE (thistype)->type_specific.func_stuff->calling_convention
#define TYPE_NO_RETURN(thistype) \
  TYPE_MAIN_TYPE (thistype)->type_specific.func_stuff->is_noreturn
#define TYPE_TAIL_CALL_LIST(thistype) \
  TYPE_MAIN_TYPE (thistype)->type_specific.func_stuff->tail_call_list
#define TYPE_BASECLASS(thistype, index) ((thistype)->field (index).type ())
#define TYPE_N_BASECLASSES(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->n_baseclasses
#define TYPE_BASECLASS_NAME(thistype, index) \
  ((thistype)->field (index).name ())
#define TYPE_BASECLASS_BITPOS(thistype, index) \
  ((thistype)->field (index).loc_bitpos ())
#define BASETYPE_VIA_PUBLIC(thistype, index)				\
  ((!TYPE_FIELD_PRIVATE (thistype, index))				\
   && (!TYPE_FIELD_PROTECTED (thistype, index)))
#define TYPE_CPLUS_DYNAMIC(thistype) TYPE_CPLUS_SPECIFIC (thistype)->is_dynamic
#define TYPE_CPLUS_CALLING_CONVENTION(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->calling_convention
#define BASETYPE_VIA_VIRTUAL(thistype, index)				\
  (TYPE_CPLUS_SPECIFIC (thistype)->virtual_field_bits == NULL ? 0	\
   : B_TST (TYPE_CPLUS_SPECIFIC (thistype)->virtual_field_bits, (index)))
#define TYPE_FIELD_PRIVATE_BITS(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->private_field_bits
#define TYPE_FIELD_PROTECTED_BITS(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->protected_field_bits
#define TYPE_FIELD_IGNORE_BITS(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->ignore_field_bits
#define TYPE_FIELD_VIRTUAL_BITS(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->virtual_field_bits
#define SET_TYPE_FIELD_PRIVATE(thistype, n) \
  B_SET (TYPE_CPLUS_SPECIFIC (thistype)->private_field_bits, (n))
#define SET_TYPE_FIELD_PROTECTED(thistype, n) \
  B_SET (TYPE_CPLUS_SPECIFIC (thistype)->protected_field_bits, (n))
#define SET_TYPE_FIELD_IGNORE(thistype, n) \
  B_SET (TYPE_CPLUS_SPECIFIC (thistype)->ignore_field_bits, (n))
#define SET_TYPE_FIELD_VIRTUAL(thistype, n) \
  B_SET (TYPE_CPLUS_SPECIFIC (thistype)->virtual_field_bits, (n))
#define TYPE_FIELD_PRIVATE(thistype, n)					\
  (TYPE_CPLUS_SPECIFIC (thistype)->private_field_bits == NULL ? 0	\
   : B_TST (TYPE_CPLUS_SPECIFIC (thistype)->private_field_bits, (n)))
#define TYPE_FIELD_PROTECTED(thistype, n)				\
  (TYPE_CPLUS_SPECIFIC (thistype)->protected_field_bits == NULL ? 0	\
   : B_TST (TYPE_CPLUS_SPECIFIC (thistype)->protected_field_bits, (n)))
#define TYPE_FIELD_IGNORE(thistype, n)					\
  (TYPE_CPLUS_SPECIFIC (thistype)->ignore_field_bits == NULL ? 0	\
   : B_TST (TYPE_CPLUS_SPECIFIC (thistype)->ignore_field_bits, (n)))
#define TYPE_FIELD_VIRTUAL(thistype, n)					\
  (TYPE_CPLUS_SPECIFIC (thistype)->virtual_field_bits == NULL ? 0	\
   : B_TST (TYPE_CPLUS_SPECIFIC (thistype)->virtual_field_bits, (n)))
#define TYPE_FN_FIELDLISTS(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->fn_fieldlists
#define TYPE_FN_FIELDLIST(thistype, n) \
  TYPE_CPLUS_SPECIFIC (thistype)->fn_fieldlists[n]
#define TYPE_FN_FIELDLIST1(thistype, n) \
  TYPE_CPLUS_SPECIFIC (thistype)->fn_fieldlists[n].fn_fields
#define TYPE_FN_FIELDLIST_NAME(thistype, n) \
  TYPE_CPLUS_SPECIFIC (thistype)->fn_fieldlists[n].name
#define TYPE_FN_FIELDLIST_LENGTH(thistype, n) \
  TYPE_CPLUS_SPECIFIC (thistype)->fn_fieldlists[n].length
#define TYPE_NFN_FIELDS(thistype) TYPE_CPLUS_SPECIFIC (thistype)->nfn_fields
#define TYPE_N_TEMPLATE_ARGUMENTS(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->n_template_arguments
#define TYPE_TEMPLATE_ARGUMENTS(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->template_arguments
#define TYPE_TEMPLATE_ARGUMENT(thistype, n) \
  TYPE_CPLUS_SPECIFIC (thistype)->template_arguments[n]
#define TYPE_FN_FIELD(thisfn, n) (thisfn)[n]
#define TYPE_FN_FIELD_PHYSNAME(thisfn, n) (thisfn)[n].physname
#define TYPE_FN_FIELD_TYPE(thisfn, n) (thisfn)[n].type
#define TYPE_FN_FIELD_ARGS(thisfn, n) (((thisfn)[n].type)->fields ())
#define TYPE_FN_FIELD_CONST(thisfn, n) ((thisfn)[n].is_const)
#define TYPE_FN_FIELD_VOLATILE(thisfn, n) ((thisfn)[n].is_volatile)
#define TYPE_FN_FIELD_PRIVATE(thisfn, n) ((thisfn)[n].is_private)
#define TYPE_FN_FIELD_PROTECTED(thisfn, n) ((thisfn)[n].is_protected)
#define TYPE_FN_FIELD_ARTIFICIAL(thisfn, n) ((thisfn)[n].is_artificial)
#define TYPE_FN_FIELD_STUB(thisfn, n) ((thisfn)[n].is_stub)
#define TYPE_FN_FIELD_CONSTRUCTOR(thisfn, n) ((thisfn)[n].is_constructor)
#define TYPE_FN_FIELD_FCONTEXT(thisfn, n) ((thisfn)[n].fcontext)
#define TYPE_FN_FIELD_VOFFSET(thisfn, n) ((thisfn)[n].voffset - 2)
#define TYPE_FN_FIELD_VIRTUAL_P(thisfn, n) ((thisfn)[n].voffset > 1)
#define TYPE_FN_FIELD_STATIC_P(thisfn, n) ((thisfn)[n].voffset == VOFFSET_STATIC)
#define TYPE_FN_FIELD_DEFAULTED(thisfn, n) ((thisfn)[n].defaulted)
#define TYPE_FN_FIELD_DELETED(thisfn, n) ((thisfn)[n].is_deleted)
#define TYPE_FN_FIELD_DECLARED_VIRTUAL(thisfn, n) \
  ((thisfn)[n].is_declared_virtual)
#define TYPE_TYPEDEF_FIELD_ARRAY(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->typedef_field
#define TYPE_TYPEDEF_FIELD(thistype, n) \
  TYPE_CPLUS_SPECIFIC (thistype)->typedef_field[n]
#define TYPE_TYPEDEF_FIELD_NAME(thistype, n) \
  TYPE_TYPEDEF_FIELD (thistype, n).name
#define TYPE_TYPEDEF_FIELD_TYPE(thistype, n) \
  TYPE_TYPEDEF_FIELD (thistype, n).type
#define TYPE_TYPEDEF_FIELD_COUNT(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->typedef_field_count
#define TYPE_NESTED_TYPES_ARRAY(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->nested_types
#define TYPE_NESTED_TYPES_FIELD(thistype, n) \
  TYPE_CPLUS_SPECIFIC (thistype)->nested_types[n]
#define TYPE_NESTED_TYPES_FIELD_NAME(thistype, n) \
  TYPE_NESTED_TYPES_FIELD (thistype, n).name
#define TYPE_NESTED_TYPES_FIELD_TYPE(thistype, n) \
  TYPE_NESTED_TYPES_FIELD (thistype, n).type
#define TYPE_NESTED_TYPES_COUNT(thistype) \
  TYPE_CPLUS_SPECIFIC (thistype)->nested_types_count
#define TYPE_IS_OPAQUE(thistype)					\
  ((((thistype)->code () == TYPE_CODE_STRUCT)				\
    || ((thistype)->code () == TYPE_CODE_UNION))			\
   && ((thistype)->num_fields () == 0)					\
   && (!HAVE_CPLUS_STRUCT (thistype)					\
       || TYPE_NFN_FIELDS (thistype) == 0)				\
   && ((thistype)->is_stub () || !(thistype)->stub_is_supported ()))
#define TYPE_SELF_TYPE(thistype) internal_type_self_type (thistype)
#define TYPE_VPTR_FIELDNO(thistype) internal_type_vptr_fieldno (thistype)
#define TYPE_VPTR_BASETYPE(thistype) internal_type_vptr_basetype (thistype)
#define TYPE_IS_REFERENCE(t) \
  ((t)->code () == TYPE_CODE_REF || (t)->code () == TYPE_CODE_RVALUE_REF)
#define INIT_FUNC_SPECIFIC(type)					\
  (TYPE_SPECIFIC_FIELD (type) = TYPE_SPECIFIC_FUNC,			\
   TYPE_MAIN_TYPE (type)->type_specific.func_stuff = (struct func_type *) \
     TYPE_ZALLOC (type, sizeof (*TYPE_MAIN_TYPE (type)->type_specific.func_stuff)))
#define INIT_FIXED_POINT_SPECIFIC(type)				\
  (TYPE_SPECIFIC_FIELD (type) = TYPE_SPECIFIC_FIXED_POINT,		\
   allocate_fixed_point_type_info (type))
#define TYPE_DATA_LOCATION(thistype) ((thistype)->dyn_prop (DYN_PROP_DATA_LOCATION))
#define TYPE_ALLOCATED_PROP(thistype) ((thistype)->dyn_prop (DYN_PROP_ALLOCATED))
#define TYPE_ASSOCIATED_PROP(thistype) ((thistype)->dyn_prop (DYN_PROP_ASSOCIATED))
#define TYPE_SAFE_NAME(type) \
  ((type)->name () != nullptr ? (type)->name () : "<unnamed type>")
#define TYPE_ERROR_NAME(type) \
  ((type)->name () != nullptr ? (type)->name () : _("<error type>"))
#define TYPE_CONST(t) ((t)->is_const ())
#define TYPE_VOLATILE(t) ((t)->is_volatile ())
#define TYPE_ALLOC(t, size)						\
  (obstack_alloc ((t)->obstack (), size))
#define TYPE_ZALLOC(t, size) (memset (TYPE_ALLOC (t, size), 0, size))

#define B_SET(a, x) ((a)[(x) >> 3] |= (1 << ((x) & 7)))
#define B_CLR(a, x) ((a)[(x) >> 3] &= ~(1 << ((x) & 7)))
#define B_TST(a, x) ((a)[(x) >> 3] & (1 << ((x) & 7)))
#define B_TYPE unsigned char
#define B_BYTES(x) (1 + ((x) >> 3))
#define B_CLRALL(a, x) memset ((a), 0, B_BYTES (x))

#define VOFFSET_STATIC 1

/* The standard types of an architecture, made on first request and kept
   in the architecture's registry.  */
struct builtin_type
{
  struct type *builtin_void;
  struct type *builtin_char;
  struct type *builtin_short;
  struct type *builtin_int;
  struct type *builtin_long;
  struct type *builtin_signed_char;
  struct type *builtin_unsigned_char;
  struct type *builtin_unsigned_short;
  struct type *builtin_unsigned_int;
  struct type *builtin_unsigned_long;
  struct type *builtin_bfloat16;
  struct type *builtin_half;
  struct type *builtin_float;
  struct type *builtin_double;
  struct type *builtin_long_double;
  struct type *builtin_complex;
  struct type *builtin_double_complex;
  struct type *builtin_string;
  struct type *builtin_bool;
  struct type *builtin_long_long;
  struct type *builtin_unsigned_long_long;
  struct type *builtin_decfloat;
  struct type *builtin_decdouble;
  struct type *builtin_declong;
  struct type *builtin_true_char;
  struct type *builtin_true_unsigned_char;
  struct type *builtin_int0;
  struct type *builtin_int8;
  struct type *builtin_uint8;
  struct type *builtin_int16;
  struct type *builtin_uint16;
  struct type *builtin_int24;
  struct type *builtin_uint24;
  struct type *builtin_int32;
  struct type *builtin_uint32;
  struct type *builtin_int64;
  struct type *builtin_uint64;
  struct type *builtin_int128;
  struct type *builtin_uint128;
  struct type *builtin_char16;
  struct type *builtin_char32;
  struct type *builtin_wchar;
  struct type *builtin_data_ptr;
  struct type *builtin_func_ptr;
  struct type *builtin_func_func;
  struct type *internal_fn;
  struct type *xmethod;
};

extern const struct builtin_type *builtin_type (struct vornarch *arch);

/* The standard types of an object file, on its obstack.  */
struct objfile_type
{
  struct type *builtin_void;
  struct type *builtin_char;
  struct type *builtin_short;
  struct type *builtin_int;
  struct type *builtin_long;
  struct type *builtin_long_long;
  struct type *builtin_signed_char;
  struct type *builtin_unsigned_char;
  struct type *builtin_unsigned_short;
  struct type *builtin_unsigned_int;
  struct type *builtin_unsigned_long;
  struct type *builtin_unsigned_long_long;
  struct type *builtin_half;
  struct type *builtin_float;
  struct type *builtin_double;
  struct type *builtin_long_double;
  struct type *builtin_core_addr;
  struct type *builtin_error;
  struct type *nodebug_text_symbol;
  struct type *nodebug_text_gnu_ifunc_symbol;
  struct type *nodebug_got_plt_symbol;
  struct type *nodebug_data_symbol;
  struct type *nodebug_unknown_symbol;
  struct type *nodebug_tls_symbol;
};

extern const struct objfile_type *objfile_type (struct objfile *objfile);

/* Float format pairs, indexed by byte order (big first).  */
extern const struct floatformat *floatformats_ieee_half[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_ieee_single[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_ieee_double[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_ieee_quad[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat
  *floatformats_ieee_double_littlebyte_bigword[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_i387_ext[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_m68881_ext[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_arm_ext[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_ia64_spill[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_vax_f[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_vax_d[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_ibm_long_double[BFD_ENDIAN_UNKNOWN];
extern const struct floatformat *floatformats_bfloat16[BFD_ENDIAN_UNKNOWN];

/* Allocation and copying.  */

extern struct type *alloc_type (struct objfile *objfile);
extern struct type *alloc_type_arch (struct vornarch *arch);
extern struct type *alloc_type_copy (const struct type *type);
extern struct type *copy_type (const struct type *type);
extern void replace_type (struct type *ntype, struct type *type);
extern void allocate_cplus_struct_type (struct type *type);
extern void allocate_gnat_aux_type (struct type *type);
extern void allocate_fixed_point_type_info (struct type *type);

/* Qualified variants.  */

extern struct type *make_qualified_type (struct type *type,
					 type_instance_flags new_flags,
					 struct type *storage);
extern struct type *make_cv_type (int cnst, int voltl, struct type *type,
				  struct type **typeptr);
extern struct type *make_restrict_type (struct type *type);
extern struct type *make_unqualified_type (struct type *type);
extern struct type *make_atomic_type (struct type *type);
extern struct type *make_type_with_address_space
  (struct type *type, type_instance_flags space_flag);
extern type_instance_flags address_space_name_to_type_instance_flags
  (struct vornarch *arch, const char *space_identifier);
extern const char *address_space_type_instance_flags_to_name
  (struct vornarch *arch, type_instance_flags space_flag);

/* Derived types.  */

extern struct type *make_pointer_type (struct type *type,
				       struct type **typeptr);
extern struct type *lookup_pointer_type (struct type *type);
extern struct type *make_reference_type (struct type *type,
					 struct type **typeptr,
					 enum type_code refcode);
extern struct type *lookup_reference_type (struct type *type,
					   enum type_code refcode);
extern struct type *lookup_lvalue_reference_type (struct type *type);
extern struct type *lookup_rvalue_reference_type (struct type *type);
extern struct type *make_function_type (struct type *type,
					struct type **typeptr);
extern struct type *lookup_function_type (struct type *type);
extern struct type *lookup_function_type_with_arguments
  (struct type *type, int nparams, struct type **param_types);
extern struct type *allocate_stub_method (struct type *type);
extern void smash_to_method_type (struct type *type, struct type *self_type,
				  struct type *to_type, struct field *args,
				  int nargs, int varargs);
extern void smash_to_memberptr_type (struct type *type,
				     struct type *self_type,
				     struct type *to_type);
extern void smash_to_methodptr_type (struct type *type,
				     struct type *to_type);
extern struct type *lookup_memberptr_type (struct type *type,
					   struct type *domain);
extern struct type *lookup_methodptr_type (struct type *to_type);
extern bool can_create_complex_type (struct type *target_type);
extern struct type *init_complex_type (const char *name,
				       struct type *target_type);
extern void make_vector_type (struct type *array_type);
extern struct type *init_vector_type (struct type *elt_type, int n);

/* Ranges, arrays, strings and sets.  */

extern struct type *create_range_type (struct type *result_type,
				       struct type *index_type,
				       const struct dynamic_prop *low_bound,
				       const struct dynamic_prop *high_bound,
				       LONGEST bias);
extern struct type *create_range_type_with_stride
  (struct type *result_type, struct type *index_type,
   const struct dynamic_prop *low_bound,
   const struct dynamic_prop *high_bound, LONGEST bias,
   const struct dynamic_prop *stride, bool byte_stride_p);
extern struct type *create_static_range_type (struct type *result_type,
					      struct type *index_type,
					      LONGEST low_bound,
					      LONGEST high_bound);
extern struct type *create_array_type_with_stride
  (struct type *result_type, struct type *element_type,
   struct type *range_type, struct dynamic_prop *byte_stride_prop,
   unsigned int bit_stride);
extern struct type *create_array_type (struct type *result_type,
				       struct type *element_type,
				       struct type *range_type);
extern struct type *lookup_array_range_type (struct type *element_type,
					     LONGEST low_bound,
					     LONGEST high_bound);
extern struct type *create_string_type (struct type *result_type,
					struct type *string_char_type,
					struct type *range_type);
extern struct type *lookup_string_range_type (struct type *string_char_type,
					      LONGEST low_bound,
					      LONGEST high_bound);
extern struct type *create_set_type (struct type *result_type,
				     struct type *domain_type);

/* Fix the length of a static array from its bounds and stride; false
   when they are not known.  */
extern bool update_static_array_size (struct type *type);

/* Architecture types.  */

extern struct type *arch_type (struct vornarch *arch, enum type_code code,
			       int bit, const char *name);
extern struct type *arch_integer_type (struct vornarch *arch, int bit,
				       int unsigned_p, const char *name);
extern struct type *arch_character_type (struct vornarch *arch, int bit,
					 int unsigned_p, const char *name);
extern struct type *arch_boolean_type (struct vornarch *arch, int bit,
				       int unsigned_p, const char *name);
extern struct type *arch_float_type (struct vornarch *arch, int bit,
				     const char *name,
				     const struct floatformat **floatformats);
extern struct type *arch_decfloat_type (struct vornarch *arch, int bit,
					const char *name);
extern struct type *arch_pointer_type (struct vornarch *arch, int bit,
				       const char *name,
				       struct type *target_type);
extern struct type *arch_flags_type (struct vornarch *arch,
				     const char *name, int bit);
extern void append_flags_type_field (struct type *type, int start_bitpos,
				     int nr_bits, struct type *field_type,
				     const char *name);
extern void append_flags_type_flag (struct type *type, int bitpos,
				    const char *name);
extern struct type *arch_composite_type (struct vornarch *arch,
					 const char *name,
					 enum type_code code);
extern struct field *append_composite_type_field_raw (struct type *t,
						      const char *name,
						      struct type *field);
extern void append_composite_type_field_aligned (struct type *t,
						 const char *name,
						 struct type *field,
						 int alignment);
extern void append_composite_type_field (struct type *t, const char *name,
					 struct type *field);

/* Object-file types.  */

extern struct type *init_type (struct objfile *objfile, enum type_code code,
			       int bit, const char *name);
extern struct type *init_integer_type (struct objfile *objfile, int bit,
				       int unsigned_p, const char *name);
extern struct type *init_character_type (struct objfile *objfile, int bit,
					 int unsigned_p, const char *name);
extern struct type *init_boolean_type (struct objfile *objfile, int bit,
				       int unsigned_p, const char *name);
extern struct type *init_float_type (struct objfile *objfile, int bit,
				     const char *name,
				     const struct floatformat **floatformats,
				     enum bfd_endian byte_order
				       = BFD_ENDIAN_UNKNOWN);
extern struct type *init_decfloat_type (struct objfile *objfile, int bit,
					const char *name);
extern struct type *init_pointer_type (struct objfile *objfile, int bit,
				       const char *name,
				       struct type *target_type);
extern struct type *init_fixed_point_type (struct objfile *objfile, int bit,
					   int unsigned_p, const char *name);

/* Small accessors with rules.  */

extern bool type_not_allocated (const struct type *type);
extern bool type_not_associated (const struct type *type);
extern enum bfd_endian type_byte_order (const struct type *type);
extern unsigned int type_length_units (struct type *type);
extern const struct floatformat *floatformat_from_type (const struct type *type);
extern unsigned type_raw_align (struct type *type);
extern unsigned type_align (struct type *type);
extern bool set_type_align (struct type *type, ULONGEST align);
extern struct type *internal_type_self_type (struct type *type);
extern void set_type_self_type (struct type *type, struct type *self_type);
extern int internal_type_vptr_fieldno (struct type *type);
extern void set_type_vptr_fieldno (struct type *type, int fieldno);
extern struct type *internal_type_vptr_basetype (struct type *type);
extern void set_type_vptr_basetype (struct type *type,
				    struct type *basetype);
extern int get_vptr_fieldno (struct type *type, struct type **basetypep);

/* The length of TYPE in bytes (macro form for older callers).  */
#define TYPE_LENGTH_UNITS(t) type_length_units (t)

/* Typedef resolution and dynamic types.  */

extern struct type *check_typedef (struct type *type);
extern struct type *get_target_type (struct type *type);

/* Discrete bounds: none for codes without them, for bounds that are not
   constant and for integers wider than 64 bits.  */
extern std::optional<LONGEST> get_discrete_low_bound (struct type *type);
extern std::optional<LONGEST> get_discrete_high_bound (struct type *type);

/* Both bounds into *LOWP and *HIGHP, or false with neither written.  */
extern bool get_discrete_bounds (struct type *type, LONGEST *lowp,
				 LONGEST *highp);

/* The bounds of an array's index type; each output only when given.  */
extern bool get_array_bounds (struct type *type, LONGEST *low_bound,
			      LONGEST *high_bound);

/* The ordinal position of VAL among the values of a discrete type.  */
extern std::optional<LONGEST> discrete_position (struct type *type,
						 LONGEST val);

/* Whether TYPE needs resolution for an object before use, and its static
   form for the object at ADDR whose bytes are VALADDR (may be empty).  */
extern bool is_dynamic_type (struct type *type);
extern struct type *resolve_dynamic_type
  (struct type *type, vorn::array_view<const vorn_byte> valaddr,
   CORE_ADDR addr);

/* The largest value of an unsigned integer type, the limits of a signed
   one, and the largest pointer, of at most 64 bits.  */
extern ULONGEST get_unsigned_type_max (struct type *type);
extern void get_signed_type_minmax (struct type *type, LONGEST *min,
				    LONGEST *max);
extern CORE_ADDR get_pointer_type_max (struct type *type);

/* Predicates.  */

extern bool is_floating_type (struct type *t);
extern bool is_fixed_point_type (struct type *type);
extern bool is_scalar_type (struct type *type);
extern bool is_scalar_type_recursive (struct type *t);
extern bool class_or_union_p (const struct type *t);
extern bool class_types_same_p (const struct type *a, const struct type *b);
extern bool is_nocall_function (const struct type *type);

/* The same type: typedefs, pointer and lvalue-reference targets, names
   and function signatures compared.  */
extern bool types_equal (struct type *a, struct type *b);

/* Structurally equal, through members and targets.  */
extern bool types_deeply_equal (struct type *type1, struct type *type2);

/* BASE is DCLASS or one of its bases (public ones only).  */
extern int is_ancestor (struct type *base, struct type *dclass);
extern int is_public_ancestor (struct type *base, struct type *dclass);

/* BASE occurs once, at one offset, among the bases of VAL's type.  */
extern int is_unique_ancestor (struct type *base, struct value *val);

/* Overload ranking: a lower rank is a better conversion, and within a
   rank a lower subrank.  */
struct rank
{
  short rank;
  short subrank;
};

/* Element 0 rates the argument count, element I + 1 argument I.  */
typedef std::vector<rank> badness_vector;

/* A rank this high or higher is no conversion at all.  */
#define INVALID_CONVERSION 100

extern const struct rank LENGTH_MISMATCH_BADNESS;
extern const struct rank TOO_FEW_PARAMS_BADNESS;
extern const struct rank INCOMPATIBLE_TYPE_BADNESS;
extern const struct rank EXACT_MATCH_BADNESS;
extern const struct rank INTEGER_PROMOTION_BADNESS;
extern const struct rank FLOAT_PROMOTION_BADNESS;
extern const struct rank BASE_PTR_CONVERSION_BADNESS;
extern const struct rank CV_CONVERSION_BADNESS;
extern const struct rank INTEGER_CONVERSION_BADNESS;
extern const struct rank FLOAT_CONVERSION_BADNESS;
extern const struct rank INT_FLOAT_CONVERSION_BADNESS;
extern const struct rank VOID_PTR_CONVERSION_BADNESS;
extern const struct rank BOOL_CONVERSION_BADNESS;
extern const struct rank BASE_CONVERSION_BADNESS;
extern const struct rank REFERENCE_CONVERSION_BADNESS;
extern const struct rank REFERENCE_SEE_THROUGH_BADNESS;
extern const struct rank NULL_POINTER_CONVERSION_BADNESS;
extern const struct rank NS_POINTER_CONVERSION_BADNESS;
extern const struct rank NS_INTEGER_POINTER_CONVERSION_BADNESS;

extern struct rank sum_ranks (struct rank a, struct rank b);

/* 0 equal, 1 when A is better, -1 when worse.  */
extern int compare_ranks (struct rank a, struct rank b);

/* 0 the same, 1 incomparable, 2 A better, 3 B better.  */
extern int compare_badness (const badness_vector &a,
			    const badness_vector &b);

/* How well an argument of type ARG (and VALUE, or null) converts to a
   parameter of type PARM.  */
extern struct rank rank_one_type (struct type *parm, struct type *arg,
				  struct value *value);

extern badness_vector rank_function (vorn::array_view<type *> parms,
				     vorn::array_view<value *> args);

/* Copying and the dump.  */

/* A table of the copies made in one copying pass.  */
extern htab_up create_copied_types_hash ();

/* An architecture-owned equivalent of TYPE and of what it reaches in its
   object file, entered in COPIED_TYPES; architecture types are their own
   copy.  */
extern struct type *copy_type_recursive (struct type *type,
					 htab_t copied_types);

/* The raw records of TYPE, indented by SPACES (callers pass 0).  */
extern void recursive_dump_type (struct type *type, int spaces);

/* Named lookups.  */

/* The typedef NAME of LANGUAGE from BLOCK; none is an error unless
   NOERR.  */
extern struct type *lookup_typename (const struct language_defn *language,
				     const char *name,
				     const struct block *block, int noerr);
extern struct type *lookup_unsigned_typename
  (const struct language_defn *language, const char *name);
extern struct type *lookup_signed_typename
  (const struct language_defn *language, const char *name);
extern struct type *lookup_struct (const char *name,
				   const struct block *block);
extern struct type *lookup_union (const char *name,
				  const struct block *block);
extern struct type *lookup_enum (const char *name,
				 const struct block *block);
extern struct type *lookup_template_type (const char *name,
					  struct type *type,
					  const struct block *block);

/* A member found by name and its offset in bits.  */
struct struct_elt
{
  struct field *field;
  LONGEST offset;
};

/* The member NAME of the structure or union TYPE (through typedefs,
   pointers and references); none is an error unless NOERR, and so is a
   static member, which has no offset.  */
extern struct_elt lookup_struct_elt (struct type *type, const char *name,
				     int noerr);
extern struct type *lookup_struct_elt_type (struct type *type,
					    const char *name, int noerr);

/* The name of TYPE after typedefs, or an error naming the anonymous
   type.  */
extern const char *type_name_or_error (struct type *type);

/* Complete the signatures of the stub overloads of method group
   METHOD_ID of TYPE.  */
extern void check_stub_method_group (struct type *type, int method_id);

/* The type-system settings: "set opaque-type-resolution", "set check
   type" and "set debug overload".  */
extern bool opaque_type_resolution;
extern bool strict_type_checking;
extern unsigned int overload_debug;

/* Whether T, after resolving typedefs, is a pointer whose target is not
   void; false for a null type.  */
extern bool can_dereference (struct type *t);

/* Whether TYPE holds an integer: integer, character, enumeration, flags,
   boolean or range, and not fixed point.  */
extern bool is_integral_type (struct type *type);
