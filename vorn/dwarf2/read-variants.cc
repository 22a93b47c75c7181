// Variant parts and language-specific types: the variant parts collected
// from an aggregate's DIEs become the type's variant-parts property, the
// enums old Rust compilers wrote as unions are rewritten into the same
// form, and fixed-point types get their scaling factor from DWARF
// attributes or from GNAT's name encoding.

#include "vorn/defs.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include <bfd.h>
#include "vorn/complaints.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/objfiles.h"
#include "vorn/rust-lang.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

/* Variant parts.  */

/* N value-initialised objects of type T on OBSTACK.  */

template<typename T>
static T *
obstack_new_array (struct obstack *obstack, size_t n)
{
  T *result = XOBNEWVEC (obstack, T, n);
  for (size_t i = 0; i < n; ++i)
    new (result + i) T ();
  return result;
}

/* A copy of VEC on OBSTACK.  */

template<typename T>
static vorn::array_view<T>
copy_to_obstack (struct obstack *obstack, const std::vector<T> &vec)
{
  if (vec.empty ())
    return {};
  T *result = XOBNEWVEC (obstack, T, vec.size ());
  std::copy (vec.begin (), vec.end (), result);
  return vorn::array_view<T> (result, vec.size ());
}

/* The ranges of a DW_AT_discr_list: labels and ranges of signed LEB128
   values, read no further than the list's own bytes.  A malformed list
   keeps the ranges read before the fault.  */

static vorn::array_view<discriminant_range>
convert_variant_range (struct obstack *obstack, const variant_field &variant)
{
  std::vector<discriminant_range> ranges;
  const vorn_byte *data = variant.discr_list_data->data;
  const vorn_byte *end = data + variant.discr_list_data->size;

  /* The value at DATA into *VALUE; false when it does not end within the
     list.  */
  auto read_value = [&] (ULONGEST *value)
    {
      int len = leb128_size (data, end);
      if (len == 0)
	return false;
      unsigned int bytes_read;
      *value = read_signed_leb128 (nullptr, data, end, &bytes_read);
      data += bytes_read;
      return true;
    };

  while (data < end)
    {
      unsigned int marker = *data++;
      if (marker != DW_DSC_label && marker != DW_DSC_range)
	{
	  complaint (_("invalid discriminant marker: %d"), marker);
	  break;
	}

      discriminant_range range;
      if (!read_value (&range.low))
	{
	  complaint (_("DW_AT_discr_list missing low value"));
	  break;
	}
      if (marker == DW_DSC_label)
	range.high = range.low;
      else if (!read_value (&range.high))
	{
	  complaint (_("DW_AT_discr_list missing high value"));
	  break;
	}
      ranges.push_back (range);
    }

  return copy_to_obstack (obstack, ranges);
}

static void create_one_variant_part
  (variant_part &result, struct obstack *obstack,
   const std::unordered_map<sect_offset, int> &offset_map,
   const struct field_info *fi, const variant_part_builder &builder);

static void
create_one_variant (variant &result, struct obstack *obstack,
		    const std::unordered_map<sect_offset, int> &offset_map,
		    const struct field_info *fi, const variant_field &field)
{
  if (field.default_branch)
    result.discriminants = {};
  else if (field.discr_list_data == nullptr)
    {
      discriminant_range *range = XOBNEW (obstack, discriminant_range);
      range->low = field.discriminant_value;
      range->high = field.discriminant_value;
      result.discriminants = vorn::array_view<discriminant_range> (range, 1);
    }
  else
    result.discriminants = convert_variant_range (obstack, field);

  /* The builder counts data members only; the type's fields start with
     the base classes.  */
  result.first_field = field.first_field + fi->baseclasses.size ();
  result.last_field = field.last_field + fi->baseclasses.size ();
  result.parts = create_variant_parts (obstack, offset_map, fi,
				       field.variant_parts);
}

static void
create_one_variant_part
  (variant_part &result, struct obstack *obstack,
   const std::unordered_map<sect_offset, int> &offset_map,
   const struct field_info *fi, const variant_part_builder &builder)
{
  auto iter = offset_map.find (builder.discriminant_offset);
  if (iter == offset_map.end ())
    {
      result.discriminant_index = -1;
      result.is_unsigned = false;
    }
  else
    {
      result.discriminant_index = iter->second;
      result.is_unsigned
	= fi->fields[iter->second].field.type ()->is_unsigned ();
    }

  size_t n = builder.variants.size ();
  variant *output = obstack_new_array<variant> (obstack, n);
  for (size_t i = 0; i < n; ++i)
    create_one_variant (output[i], obstack, offset_map, fi,
			builder.variants[i]);
  result.variants = vorn::array_view<variant> (output, n);
}

vorn::array_view<variant_part>
create_variant_parts (struct obstack *obstack,
		      const std::unordered_map<sect_offset, int> &offset_map,
		      const struct field_info *fi,
		      const std::vector<variant_part_builder> &builders)
{
  if (builders.empty ())
    return {};

  variant_part *result
    = obstack_new_array<variant_part> (obstack, builders.size ());
  for (size_t i = 0; i < builders.size (); ++i)
    create_one_variant_part (result[i], obstack, offset_map, fi, builders[i]);
  return vorn::array_view<variant_part> (result, builders.size ());
}

/* Rust enums written as unions.  */

/* Whether the field NAME (possibly null) is NEEDLE.  */

static bool
field_name_is (const char *name, const char *needle)
{
  return name != nullptr && strcmp (name, needle) == 0;
}

/* Attach to TYPE one variant part in which every field but the
   discriminant (DISCRIMINANT_INDEX, or -1) is a variant of its own; each
   but the default (DEFAULT_INDEX, or -1) takes the next of RANGES.  */

static void
alloc_rust_variant (struct obstack *obstack, struct type *type,
		    int discriminant_index, int default_index,
		    vorn::array_view<discriminant_range> ranges)
{
  int n_variants = type->num_fields ();
  if (discriminant_index != -1)
    --n_variants;

  variant *variants = obstack_new_array<variant> (obstack, n_variants);
  int var_idx = 0;
  int range_idx = 0;
  for (int i = 0; i < type->num_fields (); ++i)
    {
      if (i == discriminant_index)
	continue;

      variants[var_idx].first_field = i;
      variants[var_idx].last_field = i + 1;

      if (i != default_index)
	{
	  variants[var_idx].discriminants = ranges.slice (range_idx, 1);
	  ++range_idx;
	}

      ++var_idx;
    }

  vorn_assert (range_idx == (int) ranges.size ());
  vorn_assert (var_idx == n_variants);

  variant_part *part = obstack_new_array<variant_part> (obstack, 1);
  part->discriminant_index = discriminant_index;
  part->is_unsigned = (discriminant_index != -1
		       && type->field (discriminant_index).type ()
			    ->is_unsigned ());
  part->variants = vorn::array_view<variant> (variants, n_variants);

  auto *prop_value
    = obstack_new_array<vorn::array_view<variant_part>> (obstack, 1);
  *prop_value = vorn::array_view<variant_part> (part, 1);

  struct dynamic_prop prop;
  prop.set_variant_parts (prop_value);
  type->add_dyn_prop (DYN_PROP_VARIANT_PARTS, prop);
}

/* The field FIELD of TYPE renamed after the last path segment of its
   type's name, and that type named TYPE's name, "::" and the segment.  */

static void
name_rust_variant (struct objfile *objfile, struct type *type,
		   struct field &field)
{
  if (field.type ()->name () == nullptr)
    return;
  const char *segment = rust_last_path_segment (field.type ()->name ());
  field.set_name (segment);
  field.type ()->set_name (obconcat (&objfile->objfile_obstack,
				     type->name (), "::", segment,
				     (char *) nullptr));
}

/* The niche-encoded enum: the single field "RUST$ENCODED$ENUM$I$J$...$N"
   locates the discriminant by field indices from the field's type, and N
   names the variant without data.  */

static void
quirk_rust_niche_enum (struct type *type, struct objfile *objfile)
{
  const char *name = type->field (0).name ();
  unsigned long bit_offset = 0;
  struct type *field_type = type->field (0).type ();
  const char *tail = name + strlen ("RUST$ENCODED$ENUM$");
  while (isdigit ((unsigned char) *tail))
    {
      char *next;
      unsigned long index = strtoul (tail, &next, 10);
      tail = next;
      if (*tail != '$'
	  || index >= (unsigned long) field_type->num_fields ()
	  || (field_type->field (index).loc_kind ()
	      != FIELD_LOC_KIND_BITPOS))
	{
	  complaint (_("Could not parse Rust enum encoding string \"%s\""
		       "[in module %s]"),
		     type->field (0).name (), objfile_name (objfile));
	  return;
	}
      ++tail;

      bit_offset += field_type->field (index).loc_bitpos ();
      field_type = field_type->field (index).type ();
    }

  /* The data variant keeps the union's field.  */
  struct field saved_field = type->field (0);

  type->set_code (TYPE_CODE_STRUCT);
  type->alloc_fields (3);

  type->field (0).set_type (field_type);
  type->field (0).set_is_artificial (true);
  type->field (0).set_name ("<<discriminant>>");
  type->field (0).set_loc_bitpos (bit_offset);

  type->field (1) = saved_field;
  name_rust_variant (objfile, type, type->field (1));

  const char *dataless_name
    = obconcat (&objfile->objfile_obstack, type->name (), "::", tail,
		(char *) nullptr);
  struct type *dataless_type
    = init_type (objfile, TYPE_CODE_VOID, 0, dataless_name);
  type->field (2).set_type (dataless_type);
  type->field (2).set_name (obstack_strdup (&objfile->objfile_obstack,
					    tail));
  type->field (2).set_loc_bitpos (0);

  /* Discriminant 0 selects the variant without data.  */
  discriminant_range *ranges = XOBNEW (&objfile->objfile_obstack,
				       discriminant_range);
  ranges->low = 0;
  ranges->high = 0;
  alloc_rust_variant (&objfile->objfile_obstack, type, 0, 1,
		      vorn::array_view<discriminant_range> (ranges, 1));
}

/* The enum whose variants are structures that start with their copy of
   the discriminant "RUST$ENUM$DISR".  Returns false when TYPE is no such
   enum and is left alone.  */

static bool
quirk_rust_disr_enum (struct type *type, struct objfile *objfile)
{
  struct type *disr_type = nullptr;
  for (int i = 0; i < type->num_fields (); ++i)
    {
      disr_type = type->field (i).type ();
      if (disr_type->code () != TYPE_CODE_STRUCT)
	return false;
      if (disr_type->num_fields () == 0)
	{
	  /* A variant without data.  */
	  disr_type = nullptr;
	  continue;
	}
      if (!field_name_is (disr_type->field (0).name (), "RUST$ENUM$DISR"))
	return false;
      break;
    }
  if (disr_type == nullptr)
    return false;

  /* A new discriminant field in front of the variants.  */
  type->set_code (TYPE_CODE_STRUCT);
  struct field *old_fields = type->fields ();
  int n_old = type->num_fields ();
  type->alloc_fields (n_old + 1);
  std::copy (old_fields, old_fields + n_old, type->fields () + 1);
  type->field (0) = disr_type->field (0);
  type->field (0).set_is_artificial (true);
  type->field (0).set_name ("<<discriminant>>");

  /* The discriminant's enumerators by their last path segment.  */
  struct type *enum_type = disr_type->field (0).type ();
  std::unordered_map<std::string, ULONGEST> discriminant_map;
  for (int i = 0; i < enum_type->num_fields (); ++i)
    if (enum_type->field (i).loc_kind () == FIELD_LOC_KIND_ENUMVAL
	&& enum_type->field (i).name () != nullptr)
      {
	const char *segment
	  = rust_last_path_segment (enum_type->field (i).name ());
	discriminant_map[segment] = enum_type->field (i).loc_enumval ();
      }

  int n_fields = type->num_fields ();
  discriminant_range *ranges
    = XOBNEWVEC (&objfile->objfile_obstack, discriminant_range, n_fields - 1);
  for (int i = 1; i < n_fields; ++i)
    {
      struct type *variant_type = type->field (i).type ();
      const char *segment = (variant_type->name () != nullptr
			     ? rust_last_path_segment (variant_type->name ())
			     : "");
      auto iter = discriminant_map.find (segment);
      /* A variant the enumeration does not name matches no value: its
	 range is empty, and the discriminant is never in it.  */
      if (iter != discriminant_map.end ())
	{
	  ranges[i - 1].low = iter->second;
	  ranges[i - 1].high = iter->second;
	}
      else
	{
	  ranges[i - 1].low = 1;
	  ranges[i - 1].high = 0;
	}

      /* The variant now covers the whole enum; its own copy of the
	 discriminant goes.  */
      variant_type->set_length (type->length ());
      if (variant_type->num_fields () > 0)
	{
	  variant_type->set_fields (variant_type->fields () + 1);
	  variant_type->set_num_fields (variant_type->num_fields () - 1);
	}

      name_rust_variant (objfile, type, type->field (i));
    }

  alloc_rust_variant (&objfile->objfile_obstack, type, 0, -1,
		      vorn::array_view<discriminant_range> (ranges,
							    n_fields - 1));
  return true;
}

/* Rewrite the union TYPE when it encodes a Rust enum.  */

static void
quirk_rust_enum (struct type *type, struct objfile *objfile)
{
  vorn_assert (type->code () == TYPE_CODE_UNION);

  if (type->num_fields () == 0)
    return;

  const char *first_name = type->field (0).name ();
  if (type->num_fields () == 1 && first_name != nullptr
      && startswith (first_name, "RUST$ENCODED$ENUM$"))
    quirk_rust_niche_enum (type, objfile);
  else if (type->num_fields () == 1 && field_name_is (first_name, ""))
    {
      /* A univariant enum: one variant, no discriminant.  */
      type->set_code (TYPE_CODE_STRUCT);
      name_rust_variant (objfile, type, type->field (0));
      alloc_rust_variant (&objfile->objfile_obstack, type, -1, 0, {});
    }
  else
    quirk_rust_disr_enum (type, objfile);
}

void
rust_union_quirks (struct dwarf2_cu *cu)
{
  vorn_assert (cu->lang () == language_rust);
  for (struct type *type : cu->rust_unions)
    quirk_rust_enum (type, cu->per_objfile->objfile);
  cu->rust_unions.clear ();
}

/* Fixed-point types.  */

/* The value of ATTR, of any size, into *VALUE.  */

static void
get_mpz (struct dwarf2_cu *cu, vorn_mpz *value, struct attribute *attr)
{
  enum bfd_endian byte_order
    = bfd_big_endian (cu->per_objfile->objfile->obfd.get ())
      ? BFD_ENDIAN_BIG : BFD_ENDIAN_LITTLE;

  if (attr->form == DW_FORM_exprloc)
    {
      /* Only DW_OP_implicit_value with bytes that lie in the block.  */
      const dwarf_block *block = attr->as_block ();
      const vorn_byte *end = block->data + block->size;
      if (block->size > 0 && block->data[0] == DW_OP_implicit_value
	  && leb128_size (block->data + 1, end) != 0)
	{
	  unsigned int bytes_read;
	  ULONGEST len = read_unsigned_leb128 (nullptr, block->data + 1, end,
					       &bytes_read);
	  const vorn_byte *ptr = block->data + 1 + bytes_read;
	  if (len <= (ULONGEST) (end - ptr))
	    {
	      value->read (vorn::array_view<const vorn_byte> (ptr, len),
			   byte_order, true);
	      return;
	    }
	}
      *value = vorn_mpz (1);
    }
  else if (attr->form_is_block ())
    {
      const dwarf_block *block = attr->as_block ();
      value->read (vorn::array_view<const vorn_byte> (block->data,
						      block->size),
		   byte_order, true);
    }
  else
    *value = vorn_mpz (attr->constant_value (1));
}

void
get_dwarf2_rational_constant (struct die_info *die, struct dwarf2_cu *cu,
			      vorn_mpz *numerator, vorn_mpz *denominator)
{
  struct attribute *num_attr = dwarf2_attr (die, DW_AT_GNU_numerator, cu);
  struct attribute *denom_attr = dwarf2_attr (die, DW_AT_GNU_denominator,
					      cu);
  if (num_attr == nullptr)
    complaint (_("DW_AT_GNU_numerator missing in %s DIE at %s"),
	       dwarf_tag_name (die->tag), sect_offset_str (die->sect_off));
  if (denom_attr == nullptr)
    complaint (_("DW_AT_GNU_denominator missing in %s DIE at %s"),
	       dwarf_tag_name (die->tag), sect_offset_str (die->sect_off));
  if (num_attr == nullptr || denom_attr == nullptr)
    return;

  get_mpz (cu, numerator, num_attr);
  get_mpz (cu, denominator, denom_attr);
}

/* A number "_DIGITS" of a GNAT encoding at ENCODING + *K into *RESULT;
   *K moves past it.  False, with *K unchanged, when there is none.  */

static bool
ada_get_gnat_encoded_number (const char *encoding, int *k, vorn_mpz *result)
{
  if (encoding[*k] != '_' || !isdigit ((unsigned char) encoding[*k + 1]))
    return false;

  ++*k;
  int start = *k;
  while (isdigit ((unsigned char) encoding[*k]))
    ++*k;

  std::string digits (encoding + start, *k - start);
  return mpz_set_str (result->val, digits.c_str (), 10) != -1;
}

/* Scales beyond this many binary or decimal digits are no real program's
   and would take the memory of the whole number to build.  */
static const ULONGEST max_fixed_point_scale = 16384;

/* 2^|EXPONENT| or 10^|EXPONENT| (BASE) into *NUM when EXPONENT is
   positive, into *DENOM otherwise.  False when it is too large.  */

static bool
apply_scale (unsigned long base, LONGEST exponent, vorn_mpz *num,
	     vorn_mpz *denom)
{
  ULONGEST magnitude = exponent < 0 ? -(ULONGEST) exponent : exponent;
  if (magnitude > max_fixed_point_scale)
    return false;
  vorn_mpz *target = exponent > 0 ? num : denom;
  mpz_ui_pow_ui (target->val, base, magnitude);
  return true;
}

void
finish_fixed_point_type (struct type *type, const char *suffix,
			 struct die_info *die, struct dwarf2_cu *cu)
{
  vorn_assert (type->code () == TYPE_CODE_FIXED_POINT
	       && TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_FIXED_POINT);

  struct attribute *attr = nullptr;
  if (suffix == nullptr)
    {
      attr = dwarf2_attr (die, DW_AT_binary_scale, cu);
      if (attr == nullptr)
	attr = dwarf2_attr (die, DW_AT_decimal_scale, cu);
      if (attr == nullptr)
	attr = dwarf2_attr (die, DW_AT_small, cu);
    }

  vorn_mpz num (1), denom (1);

  if (attr == nullptr)
    {
      /* GNAT's "_N_D", or "_N_D_N2_D2" whose second ratio is the
	 scale.  */
      int offset = 0;
      if (suffix != nullptr
	  && ada_get_gnat_encoded_number (suffix, &offset, &num)
	  && ada_get_gnat_encoded_number (suffix, &offset, &denom)
	  && (suffix[offset] != '_'
	      || (ada_get_gnat_encoded_number (suffix, &offset, &num)
		  && ada_get_gnat_encoded_number (suffix, &offset, &denom))))
	{
	  /* Read.  */
	}
      else
	{
	  num = 1;
	  denom = 1;
	  complaint (_("no scale found for fixed-point type (DIE at %s)"),
		     sect_offset_str (die->sect_off));
	}
    }
  else if (attr->name == DW_AT_binary_scale
	   || attr->name == DW_AT_decimal_scale)
    {
      unsigned long base = attr->name == DW_AT_binary_scale ? 2 : 10;
      if (!apply_scale (base, attr->constant_value (0), &num, &denom))
	complaint (_("%s of fixed-point type out of range (DIE at %s)"),
		   dwarf_attr_name (attr->name),
		   sect_offset_str (die->sect_off));
    }
  else
    {
      struct dwarf2_cu *scale_cu = cu;
      struct die_info *scale_die = follow_die_ref (die, attr, &scale_cu);
      if (scale_die->tag == DW_TAG_constant)
	{
	  vorn_mpz scale_num (1), scale_denom (1);
	  get_dwarf2_rational_constant (scale_die, scale_cu, &scale_num,
					&scale_denom);
	  if (scale_num < 0 && scale_denom < 0)
	    {
	      mpz_neg (num.val, scale_num.val);
	      mpz_neg (denom.val, scale_denom.val);
	    }
	  else if (scale_num < 0)
	    complaint (_("unexpected negative value for DW_AT_GNU_numerator"
			 " in DIE at %s"),
		       sect_offset_str (scale_die->sect_off));
	  else if (scale_denom < 0)
	    complaint (_("unexpected negative value for DW_AT_GNU_denominator"
			 " in DIE at %s"),
		       sect_offset_str (scale_die->sect_off));
	  else
	    {
	      num = scale_num;
	      denom = scale_denom;
	    }
	}
      else
	complaint (_("%s DIE not supported as target of DW_AT_small attribute"
		     " (DIE at %s)"),
		   dwarf_tag_name (scale_die->tag),
		   sect_offset_str (die->sect_off));
    }

  /* A zero denominator has no rational value.  */
  if (denom == 0)
    {
      complaint (_("zero denominator in the scale of fixed-point type"
		   " (DIE at %s)"),
		 sect_offset_str (die->sect_off));
      num = 1;
      denom = 1;
    }

  type->fixed_point_info ().scaling_factor = vorn_mpq (num, denom);
}
