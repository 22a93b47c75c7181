// GNAT's type encodings as the debugger reads them: parallel types,
// aligners and variant parts, encoded scalar ranges, record components
// through wrappers and parents, tags of tagged objects, and the fixed
// type of each object.

#include "vorn/defs.h"

#include <safe-ctype.h>
#include <string.h>

#include "vorn/ada-lang.h"
#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/observable.h"
#include "vorn/target.h"
#include "vorn/typeprint.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"

// Turns the types that GNAT encodes through names and helper types into types that fit a concrete
// object, and finds components inside such records. Helper types are found by name suffix;
// ada_to_fixed_type lays out a template such as ___XVE field by field from an object's contents,
// address and discriminants, and may let the object's tag replace its declared type.
// to_static_fixed_type gives an approximation when there is no object. The component searches go
// through wrappers, variant parts and parent parts. Fixed types carry a flag that stops further
// processing, and some results are cached in the type objects themselves.
bool trust_pad_over_xvs = true;
// When set, both functions that read descriptive types return null at once. The test stands before
// the lookup by name too, so templates, ___XVS types and ___XA types all go unfound and records
// are taken by their plain layout.
bool ada_ignore_descriptive_types_p = false;

// Accepts null, so the result of a failed lookup can be passed straight in. A null answer
// therefore means either no type or a type without a name.
const char *
ada_type_name (struct type *type)
{
  if (type == nullptr)
    return nullptr;
  return type->name ();
}

std::string
type_as_string (struct type *type)
{
  string_file tmp_stream;

  type_print (type, "", &tmp_stream, -1);

  return tmp_stream.release ();
}

/* An Ada type has GNAT auxiliary data, or is a fixed instance with no
   type-specific data at all.  */

static int
ada_is_gnat_type (struct type *type)
{
  // The second arm matters for the types built further down: they are given TYPE_SPECIFIC_NONE
  // together with the fixed flag. Without it ada_is_variant_part and ada_to_fixed_type_1 would
  // take them for types of another language.
  return (HAVE_GNAT_AUX_INFO (type)
	  || (TYPE_SPECIFIC_FIELD (type) == TYPE_SPECIFIC_NONE
	      && type->is_fixed_instance ()));
}

/* Parallel types.  */

struct type *
ada_get_descriptive_type (struct type *type)
{
  if (ada_ignore_descriptive_types_p)
    return nullptr;
  if (!HAVE_GNAT_AUX_INFO (type))
    return nullptr;
  return TYPE_DESCRIPTIVE_TYPE (type);
}

// Walks the chain of descriptive types that starts at TYPE and returns the first whose name equals
// NAME exactly. A type without GNAT data has no chain, so NAME is looked up among the program's
// types instead. Null means that nothing was found, which callers treat as "not encoded" rather
// than as an error.
struct type *
ada_find_parallel_type_with_name (struct type *type, const char *name)
{
  struct type *result, *tmp;

  if (ada_ignore_descriptive_types_p)
    return nullptr;

  /* Without descriptive types the parallel type is found by its name.  */
  if (!HAVE_GNAT_AUX_INFO (type))
    return ada_find_any_type (name);

  result = TYPE_DESCRIPTIVE_TYPE (type);
  while (result != nullptr)
    {
      const char *result_name = ada_type_name (result);

      // A nameless entry ends the whole search, and the fallback for packed arrays further down is
      // skipped as well.
      if (result_name == nullptr)
	{
	  warning (_("unexpected null name on descriptive type"));
	  return nullptr;
	}

      if (strcmp (result_name, name) == 0)
	break;

      // The next link is taken from the entry itself where it has one. Otherwise the entry may be
      // a typedef or an incomplete type, so the link of its resolved form is tried; if that has
      // none either, RESULT becomes null and the loop ends.
      if (HAVE_GNAT_AUX_INFO (result) && TYPE_DESCRIPTIVE_TYPE (result))
	result = TYPE_DESCRIPTIVE_TYPE (result);
      else
	{
	  tmp = check_typedef (result);
	  if (HAVE_GNAT_AUX_INFO (tmp))
	    result = TYPE_DESCRIPTIVE_TYPE (tmp);
	  else
	    result = nullptr;
	}
    }

  /* Older compilers gave constrained packed arrays no descriptive type,
     or one that does not lead to the shadow type.  Telling whether TYPE
     is one looks for parallel types again (a descriptor's fields are
     looked up in the static form of the record): that inner search must
     not come back here, or it never ends.  */
  static bool checking_packed_array = false;
  if (result == nullptr && !checking_packed_array)
    {
      bool packed;
      {
	// The guard lives in a block of its own so that the flag is back to its former value before
	// the lookup by name. Being restored by a destructor, it is also reset if the test throws;
	// otherwise one error would turn this fallback off for the rest of the session.
	scoped_restore guard = make_scoped_restore (&checking_packed_array,
						    true);
	packed = ada_is_constrained_packed_array_type (type);
      }
      if (packed)
	return ada_find_any_type (name);
    }

  return result;
}

// Builds the name to look for by appending SUFFIX to the encoded name: "pck__rec" with "___XVE"
// searches for "pck__rec___XVE". An unnamed type can have no parallel type, so it gives null.
struct type *
ada_find_parallel_type (struct type *type, const char *suffix)
{
  if (type == nullptr)
    return nullptr;
  const char *type_name = ada_type_name (type);
  if (type_name == nullptr)
    return nullptr;

  std::string name = std::string (type_name) + suffix;
  return ada_find_parallel_type_with_name (type, name.c_str ());
}

// Finds the ___XVE record that describes the layout of TYPE when sizes or positions depend on the
// object. TYPE itself is returned if it is already such a template, which lets callers pass either
// one. Null means that TYPE is not a named record or has no template.
static struct type *
dynamic_template_type (struct type *type)
{
  type = ada_check_typedef (type);

  if (type == nullptr || type->code () != TYPE_CODE_STRUCT
      || ada_type_name (type) == nullptr)
    return nullptr;
  else
    {
      int len = strlen (ada_type_name (type));

      // The suffix has six characters, so LEN must exceed six: that keeps the pointer inside the
      // name and demands at least one character before the suffix.
      if (len > 6 && strcmp (ada_type_name (type) + len - 6, "___XVE") == 0)
	return type;
      else
	return ada_find_parallel_type (type, "___XVE");
    }
}

// A dynamic field is stored in the template as a pointer whose name contains ___XVL, and the
// pointer's target is the type of the component. Both signs are needed, as an ordinary access
// component is a pointer too. Callers that get a nonzero answer must go on with target_type (),
// not with the pointer.
static int
is_dynamic_field (struct type *templ_type, int field_num)
{
  const char *name = templ_type->field (field_num).name ();

  return name != nullptr
    && templ_type->field (field_num).type ()->code () == TYPE_CODE_PTR
    && strstr (name, "___XVL") != nullptr;
}

int
ada_is_dynamic_field (struct type *templ_type, int field_num)
{
  return is_dynamic_field (templ_type, field_num);
}

// The variant part is a union, either placed directly in the record or reached through a dynamic
// field's pointer. In the second case the field's own type is still the pointer, so
// to_fixed_variant_branch_type has to accept both forms.
int
ada_is_variant_part (struct type *type, int field_num)
{
  // A union in a record without GNAT data is a plain union, with no discriminant to choose a
  // branch by.
  if (!ada_is_gnat_type (type))
    return 0;

  struct type *field_type = type->field (field_num).type ();

  return (field_type->code () == TYPE_CODE_UNION
	  || (is_dynamic_field (type, field_num)
	      && (field_type->target_type ()->code ()
		  == TYPE_CODE_UNION)));
}

// Gives the index of the first variant part, or -1 if there is none or TYPE is null or no record.
// The code of TYPE is tested as it stands, so callers resolve typedefs beforehand.
int
variant_field_index (struct type *type)
{
  int f;

  if (type == nullptr || type->code () != TYPE_CODE_STRUCT)
    return -1;

  for (f = 0; f < type->num_fields (); f += 1)
    {
      if (ada_is_variant_part (type, f))
	return f;
    }
  return -1;
}

// Cuts the discriminant's name out of the name of a variant part, which may be given as the union
// or as a pointer to it. In "rec___kind___XVN" the backward scan stops at the suffix, at offset
// 10; the second scan stops at offset 6, just after the earlier "___", and the result is "kind".
const char *
ada_variant_discrim_name (struct type *type0)
{
  // The returned pointer refers to this string, which the next successful call overwrites. A
  // caller that needs the name for longer must copy it.
  static std::string result;
  struct type *type;
  const char *name;
  const char *discrim_end;
  const char *discrim_start;

  if (type0->code () == TYPE_CODE_PTR)
    type = type0->target_type ();
  else
    type = type0;

  name = ada_type_name (type);

  if (name == nullptr || name[0] == '\000')
    return "";

  for (discrim_end = name + strlen (name) - 6; discrim_end != name;
       discrim_end -= 1)
    {
      if (startswith (discrim_end, "___XVN"))
	break;
    }
  if (discrim_end == name)
    return "";

  // Moves back from the end of the name until a "___" or a dot stands just before the current
  // position. If neither turns up, the scan stops at NAME + 3 and the text from there is used.
  for (discrim_start = discrim_end; discrim_start != name + 3;
       discrim_start -= 1)
    {
      // Reached only when one or two characters stand before the suffix, since otherwise the loop
      // ends at NAME + 3 first. It keeps the scan from running past the start of the string.
      if (discrim_start == name + 1)
	return "";
      if ((discrim_start > name + 3
	   && startswith (discrim_start - 3, "___"))
	  || discrim_start[-1] == '.')
	break;
    }

  result = std::string (discrim_start, discrim_end - discrim_start);
  return result.c_str ();
}

// Looks the discriminant up in the enclosing record and not in the variant part, which holds only
// the name. References and pointers are followed in OUTER_TYPE, and a missing component gives null
// instead of an error.
struct type *
ada_variant_discrim_type (struct type *var_type, struct type *outer_type)
{
  const char *name = ada_variant_discrim_name (var_type);

  return ada_lookup_struct_elt_type (outer_type, name, 1, 1);
}

int
ada_is_others_clause (struct type *type, int field_num)
{
  const char *name = type->field (field_num).name ();

  return (name != nullptr && name[0] == 'O');
}

/* Reads a number encoded in a name at STR[K]; see ada_scan_number.  */

int
ada_scan_number (const char str[], int k, LONGEST * R, int *new_k)
{
  ULONGEST RU;

  // Without a leading digit nothing is written to *R or *NEW_K, so the caller can try another
  // reading at the same place.
  if (!ISDIGIT (str[k]))
    return 0;

  RU = 0;
  while (ISDIGIT (str[k]))
    {
      RU = RU * 10 + (str[k] - '0');
      k += 1;
    }

  if (str[k] == 'm')
    {
      // A trailing 'm' marks a negative number: "12m" gives -(12 - 1) - 1 = -12. Subtracting one
      // before the negation lets the smallest value through: for 2**63 followed by 'm', 2**63 - 1
      // still fits in a LONGEST, while 2**63 would not.
      if (R != nullptr)
	*R = (-(LONGEST) (RU - 1)) - 1;
      k += 1;
    }
  else if (R != nullptr)
    *R = (LONGEST) RU;

  if (new_k != nullptr)
    *new_k = k;
  return 1;
}

// Tests VAL against the choices that the branch's name lists one after the other: S for a single
// value, R and T around a range, O for others. For "S2R5T7" and VAL 6, the S choice gives 2 and
// fails, then R reads 5 at offset 3 and T reads 7 at offset 5, and 5 <= 6 <= 7 matches. VAL 9
// reaches the end of the name and gives 0.
int
ada_in_variant (LONGEST val, struct type *type, int field_num)
{
  const char *name = type->field (field_num).name ();
  int p;

  if (name == nullptr)
    return 0;

  p = 0;
  while (1)
    {
      switch (name[p])
	{
	case '\0':
	  return 0;
	case 'S':
	  {
	    LONGEST W;

	    // The scan starts behind the letter and moves P past the digits, so that the next round of
	    // the loop sees the following choice. A malformed number ends the test as no match.
	    if (!ada_scan_number (name, p + 1, &W, &p))
	      return 0;
	    if (val == W)
	      return 1;
	    break;
	  }
	case 'R':
	  {
	    LONGEST L, U;

	    if (!ada_scan_number (name, p + 1, &L, &p)
		|| name[p] != 'T' || !ada_scan_number (name, p + 1, &U, &p))
	      return 0;
	    if (val >= L && val <= U)
	      return 1;
	    break;
	  }
	case 'O':
	  return 1;
	// An unknown letter means that the rest of the name cannot be read as choices, so the branch
	// counts as not matching.
	default:
	  return 0;
	}
    }
}

// Returns the index of the branch that the discriminant of OUTER selects. The result is -1 if
// OUTER has no such component, or if no branch matches and there is no others clause;
// to_fixed_variant_branch_type turns it into an empty record.
int
ada_which_variant_applies (struct type *var_type, struct value *outer)
{
  int others_clause;
  int i;
  const char *discrim_name = ada_variant_discrim_name (var_type);
  struct value *discrim;
  LONGEST discrim_val;

  discrim = ada_value_struct_elt (outer, discrim_name, 1);
  if (discrim == nullptr)
    return -1;
  discrim_val = value_as_long (discrim);

  // The others branch is remembered and not returned on sight, because a branch listed after it
  // may still name the value.
  others_clause = -1;
  for (i = 0; i < var_type->num_fields (); i += 1)
    {
      if (ada_is_others_clause (var_type, i))
	others_clause = i;
      else if (ada_in_variant (discrim_val, var_type, i))
	return i;
    }

  return others_clause;
}

/* Aligners.  */

int
ada_is_aligner_type (struct type *type)
{
  type = ada_check_typedef (type);

  // With the flag cleared, a padded type that also has an ___XVS type does not count as an
  // aligner. ada_get_base_type then gets past its own aligner test and follows the ___XVS type
  // instead of the padding.
  if (!trust_pad_over_xvs && ada_find_parallel_type (type, "___XVS") != nullptr)
    return 0;

  // An aligner is known by its shape alone: a record whose single field is called "F". Ada
  // components cannot have that name, since GNAT encodes the program's identifiers in lower case.
  return (type->code () == TYPE_CODE_STRUCT
	  && type->num_fields () == 1
	  && strcmp (type->field (0).name (), "F") == 0);
}

// Follows an ___XVS type to the type that RAW_TYPE really stands for. Where there is nothing to
// follow, RAW_TYPE itself comes back, so callers such as static_unwrap_type compare pointers to
// learn whether anything changed.
struct type *
ada_get_base_type (struct type *raw_type)
{
  struct type *real_type_namer;
  struct type *raw_real_type;

  if (raw_type == nullptr || raw_type->code () != TYPE_CODE_STRUCT)
    return raw_type;

  if (ada_is_aligner_type (raw_type))
    /* An "___XVS" type next to an aligner is of no use.  */
    return raw_type;

  real_type_namer = ada_find_parallel_type (raw_type, "___XVS");
  if (real_type_namer == nullptr
      || real_type_namer->code () != TYPE_CODE_STRUCT
      || real_type_namer->num_fields () != 1)
    return raw_type;

  // Two forms exist. If the single field is a reference, the real type is the reference's target;
  // if it is not, the field's name spells the real type.
  if (real_type_namer->field (0).type ()->code () != TYPE_CODE_REF)
    {
      /* The older form names the real type by the field.  */
      raw_real_type = ada_find_any_type (real_type_namer->field (0).name ());
      if (raw_real_type == nullptr)
	return raw_type;
      else
	return raw_real_type;
    }

  return real_type_namer->field (0).type ()->target_type ();
}

// Peels nested aligners one by one, and follows an ___XVS type only once the innermost type is
// reached.
struct type *
ada_aligned_type (struct type *type)
{
  if (ada_is_aligner_type (type))
    return ada_aligned_type (type->field (0).type ());
  else
    return ada_get_base_type (type);
}

// Moves the address along with the type that ada_aligned_type peels: a field F at bit 64 adds 8
// bytes, and nested aligners add up. The step through an ___XVS type needs no counterpart, as it
// changes the type and not the place.
const vorn_byte *
ada_aligned_value_addr (struct type *type, const vorn_byte *valaddr)
{
  if (ada_is_aligner_type (type))
    return ada_aligned_value_addr
      (type->field (0).type (),
       valaddr + type->field (0).loc_bitpos () / TARGET_CHAR_BIT);
  else
    return valaddr;
}

/* Static approximations.  */

static struct type *template_to_static_fixed_type (struct type *type0);

// Removes padding and ___XVS indirection without looking at an object. A type that has neither
// comes back as the same pointer and is not passed on to to_static_fixed_type;
// template_to_static_fixed_type relies on that to see which fields need replacing.
static struct type *
static_unwrap_type (struct type *type)
{
  if (ada_is_aligner_type (type))
    {
      struct type *type1 = ada_check_typedef (type)->field (0).type ();
      // The wrapper carries the name that the user knows, so an unnamed inner type takes it over.
      // This changes the shared type object in place, for later users as well.
      if (ada_type_name (type1) == nullptr)
	type1->set_name (ada_type_name (type));

      return static_unwrap_type (type1);
    }
  else
    {
      struct type *raw_real_type = ada_get_base_type (type);

      if (raw_real_type == type)
	return type;
      else
	return to_static_fixed_type (raw_real_type);
    }
}

// Replaces the types of dynamic and wrapped fields by static ones, copying the record only when
// the first such field is met. Until then TYPE and TYPE0 are the same object, so a record with
// nothing to replace is returned as it is, and its target slot, pointing to itself, answers the
// next call.
static struct type *
template_to_static_fixed_type (struct type *type0)
{
  struct type *type;
  int nfields;
  int f;

  if (type0->is_fixed_instance ())
    return type0;

  /* The target slot of a template caches its static approximation.  */
  if (type0->target_type () != nullptr)
    return type0->target_type ();

  /* A recursive reference gets the template itself.  */
  type0->set_target_type (type0);
  // From here on, TYPE == TYPE0 means that no copy has been made yet.
  type = type0;

  nfields = type0->num_fields ();
  for (f = 0; f < nfields; f += 1)
    {
      struct type *field_type = type0->field (f).type ();
      struct type *new_type;

      if (is_dynamic_field (type0, f))
	{
	  // A dynamic field is a pointer only in the encoding, so the pointer is dropped and its
	  // target becomes the component's type.
	  field_type = ada_check_typedef (field_type);
	  new_type = to_static_fixed_type (field_type->target_type ());
	}
      else
	new_type = static_unwrap_type (field_type);

      if (new_type != field_type)
	{
	  if (type == type0)
	    {
	      type = alloc_type_copy (type0);
	      // The cache is switched as soon as the copy exists. A recursive reference met while a
	      // later field is handled thus gets the copy, though it is not yet complete.
	      type0->set_target_type (type);
	      type->set_code (type0->code ());
	      // The GNAT data belongs to the template. With the fixed flag set below, ada_is_gnat_type
	      // still accepts the copy.
	      TYPE_SPECIFIC_FIELD (type) = TYPE_SPECIFIC_NONE;
	      type->set_num_fields (nfields);

	      // The copy needs its own field array: set_type below would otherwise write into the
	      // template's fields.
	      field *fields =
		((struct field *)
		 TYPE_ALLOC (type, nfields * sizeof (struct field)));
	      memcpy (fields, type0->fields (),
		      sizeof (struct field) * nfields);
	      type->set_fields (fields);

	      type->set_name (ada_type_name (type0));
	      type->set_is_fixed_instance (true);
	      // The size is not known without an object, so a length of 0 stands for it. Code that
	      // needs a real size has to go through ada_to_fixed_type.
	      type->set_length (0);
	    }
	  type->field (f).set_type (new_type);
	  type->field (f).set_name (type0->field (f).name ());
	}
    }

  return type;
}

// Gives the best type that can be had without an object. A record is replaced by its ___XVE
// template if it has one, a union by its ___XVU template; either is then made static. Null and
// types already fixed come back unchanged, and other kinds of type lose only their typedef layers.
struct type *
to_static_fixed_type (struct type *type0)
{
  struct type *type;

  if (type0 == nullptr)
    return nullptr;

  if (type0->is_fixed_instance ())
    return type0;

  type0 = ada_check_typedef (type0);

  switch (type0->code ())
    {
    default:
      return type0;
    case TYPE_CODE_STRUCT:
      type = dynamic_template_type (type0);
      if (type != nullptr)
	return template_to_static_fixed_type (type);
      else
	return template_to_static_fixed_type (type0);
    case TYPE_CODE_UNION:
      type = ada_find_parallel_type (type0, "___XVU");
      if (type != nullptr)
	return template_to_static_fixed_type (type);
      else
	return template_to_static_fixed_type (type0);
    }
}

// Replaces the index types of an ___XA descriptor in place, looking each one up by the name of its
// field. Only the first field is tested for the current encoding, so a descriptor is taken to use
// one form throughout. A name that is not found leaves its field as it was.
void
ada_fixup_array_indexes_type (struct type *index_desc_type)
{
  int i;

  if (index_desc_type == nullptr)
    return;
  // The test that follows reads field 0 without looking at the count.
  vorn_assert (index_desc_type->num_fields () > 0);

  /* The current encoding names each index type like its field.  */
  if (index_desc_type->field (0).type ()->name () != nullptr
      && strcmp (index_desc_type->field (0).type ()->name (),
		 index_desc_type->field (0).name ()) == 0)
    return;

  for (i = 0; i < index_desc_type->num_fields (); i++)
    {
      const char *name = index_desc_type->field (i).name ();
      struct type *raw_type = ada_check_typedef (ada_find_any_type (name));

      if (raw_type != nullptr)
	index_desc_type->field (i).set_type (raw_type);
    }
}

struct type *
ada_find_parallel_type_or_base (struct type *type)
{
  return ada_get_base_type (type);
}

/* Scalars.  */

int
ada_is_range_type_name (const char *name)
{
  return (name != nullptr && strstr (name, "___XD"));
}

// Gives the highest value of a discrete type. No contents and address 0 are passed on when the
// type is resolved, so a bound that depends on an object cannot be worked out here. A type that is
// not discrete raises an error.
LONGEST
ada_discrete_type_high_bound (struct type *type)
{
  type = resolve_dynamic_type (type, {}, 0);
  switch (type->code ())
    {
    case TYPE_CODE_RANGE:
      {
	const dynamic_prop &high = type->bounds ()->high;

	if (high.kind () == PROP_CONST)
	  return high.const_val ();
	else
	  {
	    // After the resolution a bound is expected to be either a constant or undefined; another
	    // kind would mean that the type is still dynamic.
	    vorn_assert (high.kind () == PROP_UNDEFINED);

	    /* An undefined bound could not be evaluated.  */
	    return 0;
	  }
      }
    // Ada requires the codes of enumeration literals to increase in the order of their
    // declaration, so the last literal has the highest one.
    case TYPE_CODE_ENUM:
      return type->field (type->num_fields () - 1).loc_enumval ();
    case TYPE_CODE_BOOL:
      return 1;
    case TYPE_CODE_CHAR:
    case TYPE_CODE_INT:
      // For an eight-byte type the maximum 2**64 - 1 turns into -1 in a LONGEST. ada_modulus casts
      // it back to unsigned before adding 1, so the wrap does no harm there.
      if (type->is_unsigned ())
	return (LONGEST) get_unsigned_type_max (type);
      else
	{
	  LONGEST min, max;
	  get_signed_type_minmax (type, &min, &max);
	  return max;
	}
    default:
      error (_("Unexpected type in ada_discrete_type_high_bound."));
    }
}

// The counterpart of ada_discrete_type_high_bound, with the same treatment of dynamic bounds. A
// range with both bounds undefined therefore comes out as 0 .. 0.
LONGEST
ada_discrete_type_low_bound (struct type *type)
{
  type = resolve_dynamic_type (type, {}, 0);
  switch (type->code ())
    {
    case TYPE_CODE_RANGE:
      {
	const dynamic_prop &low = type->bounds ()->low;

	if (low.kind () == PROP_CONST)
	  return low.const_val ();
	else
	  {
	    vorn_assert (low.kind () == PROP_UNDEFINED);

	    return 0;
	  }
      }
    case TYPE_CODE_ENUM:
      return type->field (0).loc_enumval ();
    case TYPE_CODE_BOOL:
      return 0;
    case TYPE_CODE_CHAR:
    case TYPE_CODE_INT:
      if (type->is_unsigned ())
	return 0;
      else
	{
	  LONGEST min, max;
	  get_signed_type_minmax (type, &min, &max);
	  return min;
	}
    default:
      error (_("Unexpected type in ada_discrete_type_low_bound."));
    }
}

/* Reads an integer variable by its exact encoded NAME.  */

bool
get_int_var_value (const char *name, LONGEST &value)
{
  // The angle brackets ask for the name as it is spelled, so an encoded name such as "typ___L" is
  // not decoded or folded before the comparison.
  std::string quoted_name = add_angle_brackets (name);
  lookup_name_info lookup_name (quoted_name, symbol_name_match_type::FULL);

  std::vector<struct block_symbol> syms
    = ada_lookup_symbol_list_worker (lookup_name, get_selected_block (nullptr),
				     VAR_DOMAIN, 1);

  // Several matches count as a failure just like none, as nothing here could tell which one is
  // meant. VALUE is then left untouched, and callers must look at the result before they use it.
  if (syms.size () != 1)
    return false;

  // Errors raised while the variable is read go up to the caller; ada_to_fixed_type_1 catches them
  // to add the variable's name to the message.
  struct value *var_val = value_of_variable (syms[0].symbol, syms[0].block);
  value = value_as_long (var_val);
  return true;
}

/* Reads the bound named by the component at STR[K] of DVAL into *PX.  */

static int
scan_discrim_bound (const char *str, int k, struct value *dval, LONGEST * px,
		    int *pnew_k)
{
  // BOUND may point into this string, which therefore has to outlive the block that fills it.
  static std::string storage;
  const char *pstart, *pend, *bound;
  struct value *bound_val;

  // Without a record there is nothing to read a discriminant from, so the caller falls back to the
  // type it started with.
  if (dval == nullptr || str == nullptr || str[k] == '\0')
    return 0;

  pstart = str + k;
  // The component's name runs to the next "__" or to the end of the text. For "_first__last" with
  // K = 1 the name is "first" and *PNEW_K becomes 6, the place of the separator, which
  // to_fixed_range_type then steps over.
  pend = strstr (pstart, "__");
  if (pend == nullptr)
    {
      bound = pstart;
      k += strlen (bound);
    }
  else
    {
      int len = pend - pstart;

      storage = std::string (pstart, len);
      bound = storage.c_str ();
      k = pend - str;
    }

  bound_val = ada_search_struct_field (bound, dval, 0, value_type (dval));
  if (bound_val == nullptr)
    return 0;

  *px = value_as_long (bound_val);
  if (pnew_k != nullptr)
    *pnew_k = k;
  return 1;
}

// Builds a range with constant bounds from the bounds that the name of RAW_TYPE encodes after
// ___XD. A bound may be a number, a component of DVAL, or a separate variable. For
// "typ___XDLU_1__10" the letters L and U announce both bounds in the name, N starts at 1 and reads
// 1, skips the "__" to 4 and reads 10, giving 1 .. 10.
struct type *
to_fixed_range_type (struct type *raw_type, struct value *dval)
{
  const char *name;
  struct type *base_type;
  const char *subtype_info;

  vorn_assert (raw_type != nullptr);
  // The bounds are taken from the name, so an unnamed type has no business here.
  vorn_assert (raw_type->name () != nullptr);

  if (raw_type->code () == TYPE_CODE_RANGE)
    base_type = raw_type->target_type ();
  else
    base_type = raw_type;

  name = raw_type->name ();
  subtype_info = strstr (name, "___XD");
  if (subtype_info == nullptr)
    {
      LONGEST L = ada_discrete_type_low_bound (raw_type);
      LONGEST U = ada_discrete_type_high_bound (raw_type);

      // Bounds that do not fit in an int leave the type as it is; within these limits a static
      // range over RAW_TYPE is made.
      if (L < INT_MIN || U > INT_MAX)
	return raw_type;
      else
	return create_static_range_type (alloc_type_copy (raw_type), raw_type,
					 L, U);
    }
  else
    {
      int prefix_len = subtype_info - name;
      LONGEST L, U;
      struct type *type;
      const char *bounds_str;
      int n;

      // Five is the length of "___XD"; SUBTYPE_INFO then stands on the letters, and the bounds
      // begin behind the next underscore.
      subtype_info += 5;
      bounds_str = strchr (subtype_info, '_');
      if (bounds_str == nullptr)
	{
	  /* Letters but no bound text: nothing to read.  */
	  return raw_type;
	}
      n = 1;

      if (*subtype_info == 'L')
	{
	  // A number is tried first, and only then a component's name. The two cannot be confused, as
	  // an Ada identifier does not begin with a digit. If both fail, the type is returned unfixed
	  // and no bound is invented.
	  if (!ada_scan_number (bounds_str, n, &L, &n)
	      && !scan_discrim_bound (bounds_str, n, dval, &L, &n))
	    return raw_type;
	  // Two separators are accepted after the lower bound, "__" and a single dot, and N has to
	  // land on the first character of the upper bound.
	  if (bounds_str[n] == '_')
	    n += 2;
	  else if (bounds_str[n] == '.')
	    n += 1;
	  subtype_info += 1;
	}
      else
	{
	  // No letter L means that the lower bound is kept in a variable named after the type:
	  // "typ___XDU_10" reads "typ___L".
	  std::string name_buf = std::string (name, prefix_len) + "___L";
	  if (!get_int_var_value (name_buf.c_str (), L))
	    {
	      lim_warning (_("Unknown lower bound, using 1."));
	      L = 1;
	    }
	}

      if (*subtype_info == 'U')
	{
	  if (!ada_scan_number (bounds_str, n, &U, &n)
	      && !scan_discrim_bound (bounds_str, n, dval, &U, &n))
	    return raw_type;
	}
      else
	{
	  // In the same way the upper bound comes from the "___U" variable. If that is not found, L is
	  // used, which leaves a range of one value.
	  std::string name_buf = std::string (name, prefix_len) + "___U";
	  if (!get_int_var_value (name_buf.c_str (), U))
	    {
	      lim_warning (_("Unknown upper bound, using %ld."), (long) L);
	      U = L;
	    }
	}

      // The new range goes over the base type and not over RAW_TYPE, so that ranges do not pile up
      // on each other.
      type = create_static_range_type (alloc_type_copy (raw_type),
				       base_type, L, U);
      /* The range gets the base type's length: give it the raw one's.  */
      type->set_length (raw_type->length ());
      type->set_name (name);
      return type;
    }
}

bool
ada_get_gnat_encoded_number (const char *str, int *k, vorn_mpz *result)
{
  LONGEST r;
  int new_k;
  // On failure neither *K nor *RESULT is changed, so the caller can try another form from the same
  // position.
  if (!ada_scan_number (str, *k, &r, &new_k))
    return false;
  *result = r;
  *k = new_k;
  return true;
}

/* Whether TYPE is an unsigned integer type of the program that stands
   for a modular type.  GNAT describes a modular type whose modulus fills
   its storage (mod 256 in a byte, mod 2**64 in eight) as a plain unsigned
   base type rather than as a range, and Ada has no other unsigned integer
   types.  The debugger's own unsigned types (those of large literals)
   are not modular, nor is the "___UMT" base that holds a narrower
   modular type, which is a range over it.  */
static bool
is_full_width_modular_type (struct type *type)
{
  const char *name = type->name ();
  if (type->code () != TYPE_CODE_INT || !type->is_unsigned ()
      || !type->is_objfile_owned () || ada_is_character_type (type)
      || name == nullptr)
    return false;
  // The length is checked first, because a shorter name has no place six characters before its
  // end.
  size_t len = strlen (name);
  return len < 6 || strcmp (name + len - 6, "___UMT") != 0;
}

// A range is modular if it ends in an unsigned integer type. A type that is not a range has to
// pass the stricter test of is_full_width_modular_type, which sorts out characters, unnamed types
// and the ___UMT bases.
int
ada_is_modular_type (struct type *type)
{
  struct type *subranged_type = ada_base_of_range (type);

  if (subranged_type == nullptr)
    return 0;
  if (type->code () != TYPE_CODE_RANGE)
    return is_full_width_modular_type (type);
  return (subranged_type->code () == TYPE_CODE_INT
	  && subranged_type->is_unsigned ());
}

// Follows a chain of ranges to the type below them. Null gives null.
struct type *
ada_base_of_range (struct type *type)
{
  if (type == nullptr)
    return nullptr;
  while (type->code () == TYPE_CODE_RANGE)
    {
      // A range that targets itself or has no target is its own base; without this test the loop
      // would not end, or would go on with null.
      if (type == type->target_type () || type->target_type () == nullptr)
	return type;
      type = type->target_type ();
    }
  return type;
}

ULONGEST
ada_modulus (struct type *type)
{
  /* The modulus of 2**64 wraps to 0 like an all-ones high bound.  */
  if (is_full_width_modular_type (type))
    return (ULONGEST) ada_discrete_type_high_bound (type) + 1;

  /* A subtype of a modular type is a range over it; its bounds are its
     constraint, the modulus is that of its type.  */
  struct type *target = type->code () == TYPE_CODE_RANGE
			? type->target_type () : nullptr;
  // A subtype passes the question on to its type. For a type mod 7, a range 0 .. 6 over a ___UMT
  // base, the base is neither full width nor a range, so its own high bound gives 6 + 1 = 7. A
  // subtype 1 .. 3 of it targets a modular range and so gets 7 as well, not 4. The comparison with
  // TYPE stops a range that targets itself from recursing.
  if (target != nullptr && target != type
      && (is_full_width_modular_type (target)
	  || (target->code () == TYPE_CODE_RANGE
	      && ada_is_modular_type (target))))
    return ada_modulus (target);

  // From here TYPE must be a range, as other types have no bounds. ada_is_modular_type should have
  // accepted it before this function is called.
  const dynamic_prop &high = type->bounds ()->high;

  if (high.kind () == PROP_CONST)
    return (ULONGEST) high.const_val () + 1;

  /* A modulus that is not a constant counts as 0.  */
  return 0;
}

int
ada_has_negatives (struct type *type)
{
  switch (type->code ())
    {
    default:
      return 0;
    case TYPE_CODE_INT:
      return !type->is_unsigned ();
    case TYPE_CODE_RANGE:
      // The bias is taken off the low bound first: with low -5 and bias -5 the difference is 0 and
      // the type has no negatives, while the same bound with bias 0 has them.
      return type->bounds ()->low.const_val () - type->bounds ()->bias < 0;
    }
}

// Character types may also be described as plain integers or ranges, and then only the name tells
// them apart from numbers.
int
ada_is_character_type (struct type *type)
{
  const char *name;

  if (type->code () == TYPE_CODE_CHAR)
    return 1;

  name = ada_type_name (type);
  return (name != nullptr
	  && (type->code () == TYPE_CODE_INT
	      || type->code () == TYPE_CODE_RANGE)
	  && (strcmp (name, "character") == 0
	      || strcmp (name, "wide_character") == 0
	      || strcmp (name, "wide_wide_character") == 0
	      || strcmp (name, "unsigned char") == 0));
}

int
ada_is_system_address_type (struct type *type)
{
  return (type->name () && strcmp (type->name (), "system__address") == 0);
}

int
ada_is_fixed_point_type (struct type *type)
{
  return type != nullptr && type->code () == TYPE_CODE_FIXED_POINT;
}

/* Record components.  */

int
ada_is_ignored_field (struct type *type, int field_num)
{
  if (field_num < 0 || field_num > type->num_fields ())
    return 1;

  const char *name = type->field (field_num).name ();

  if (name == nullptr)
    return 1;

  /* Internal names begin with an underscore, the parent part aside.  */
  if (name[0] == '_' && !startswith (name, "_parent"))
    return 1;

  /* Capitalised internal fields, except the wrappers S, R and O.  */
  if (ISUPPER (name[0]) && name[0] != 'S' && name[0] != 'R'
      && name[0] != 'O')
    return 1;

  /* The compiler's dispatch-table and interface-tag fields of tagged
     records.  */
  if (ada_is_tagged_type (type, 0))
    {
      struct type *field_type = type->field (field_num).type ();

      if (ada_is_tag_type (field_type))
	return 1;

      // The tag of an interface is tested by its name, since ada_is_tag_type accepts nothing but a
      // pointer to the dispatch table.
      if (field_type->name () != nullptr
	  && strcmp (field_type->name (), "ada__tags__interface_tag") == 0)
	return 1;
    }

  return 0;
}

// The parent part has two spellings, and both are tested as prefixes, so a suffix added to the
// name does no harm.
int
ada_is_parent_field (struct type *type, int field_num)
{
  const char *name = ada_check_typedef (type)->field (field_num).name ();

  return (name != nullptr
	  && (startswith (name, "PARENT")
	      || startswith (name, "_parent")));
}

// Wrappers are fields that exist only in the encoding, and the searches look inside them as if
// their contents stood in the record itself. The capitals S, R and O are also the first letters of
// variant choices. A parent part counts as a wrapper too, so code that treats parents in another
// way has to test for them first.
int
ada_is_wrapper_field (struct type *type, int field_num)
{
  const char *name = type->field (field_num).name ();

  // The exact name has to be tested before the letters below, as it begins with an R and would
  // otherwise pass for a wrapper.
  if (name != nullptr && strcmp (name, "RETVAL") == 0)
    {
      /* The result of a subprogram whose out parameters come back by
	 copy.  */
      return 0;
    }

  return (name != nullptr
	  && (startswith (name, "PARENT")
	      || strcmp (name, "REP") == 0
	      || startswith (name, "_parent")
	      || name[0] == 'S' || name[0] == 'R' || name[0] == 'O'));
}

static int find_struct_field (const char *name, struct type *type,
			      int offset, struct type **field_type_p,
			      int *byte_offset_p, int *bit_offset_p,
			      int *bit_size_p, int *index_p);

// Passes its arguments on unchanged. OFFSET is in bytes and is added to the position that is
// returned.
int
ada_find_struct_field (const char *name, struct type *type, int offset,
		       struct type **field_type_p, int *byte_offset_p,
		       int *bit_offset_p, int *bit_size_p, int *index_p)
{
  return find_struct_field (name, type, offset, field_type_p, byte_offset_p,
			    bit_offset_p, bit_size_p, index_p);
}

// Finds NAME in TYPE and reports its type and position; a result pointer may be null if its value
// is not wanted. The record's own components come first, with wrappers and variant branches
// searched in place, and the parent part last. *INDEX_P grows by one for each plain component that
// is passed over, and the caller sets its starting value. A null NAME matches nothing, so such a
// call counts the components.
static int
find_struct_field (const char *name, struct type *type, int offset,
		   struct type **field_type_p,
		   int *byte_offset_p, int *bit_offset_p, int *bit_size_p,
		   int *index_p)
{
  int i;
  int parent_offset = -1;

  type = ada_check_typedef (type);

  // The results are cleared on entry, in the recursive calls as well, so after a failed search
  // they hold null and zeros.
  if (field_type_p != nullptr)
    *field_type_p = nullptr;
  if (byte_offset_p != nullptr)
    *byte_offset_p = 0;
  if (bit_offset_p != nullptr)
    *bit_offset_p = 0;
  if (bit_size_p != nullptr)
    *bit_size_p = 0;

  for (i = 0; i < type->num_fields (); i += 1)
    {
      int bit_pos = 0, fld_offset = 0;
      // A component's own position is read only if the caller wants one. ada_value_struct_elt
      // first asks merely whether a component exists, at a time when the record is not yet fixed.
      if (byte_offset_p != nullptr || bit_offset_p != nullptr)
	{
	  // The position is split into whole bytes, which go into the offset, and the remaining bits:
	  // bit 19 gives byte 2 and bit 3.
	  bit_pos = type->field (i).loc_bitpos ();
	  fld_offset = offset + bit_pos / 8;
	}

      const char *t_field_name = type->field (i).name ();

      if (t_field_name == nullptr)
	continue;

      else if (ada_is_parent_field (type, i))
	{
	  /* The record's own components come before inherited ones.  */
	  parent_offset = i;
	  // This must come before the test for wrappers, which the parent's name would pass as well;
	  // the parent would then be searched in its place and could hide a component of the
	  // extension.
	  continue;
	}

      else if (name != nullptr && field_name_match (t_field_name, name))
	{
	  // A size of 0 means that the component is not packed; ada_value_struct_elt uses this to
	  // choose how it reads the value.
	  int bit_size = type->field (i).bitsize ();

	  if (field_type_p != nullptr)
	    *field_type_p = type->field (i).type ();
	  if (byte_offset_p != nullptr)
	    *byte_offset_p = fld_offset;
	  if (bit_offset_p != nullptr)
	    *bit_offset_p = bit_pos % 8;
	  if (bit_size_p != nullptr)
	    *bit_size_p = bit_size;
	  return 1;
	}
      else if (ada_is_wrapper_field (type, i))
	{
	  if (find_struct_field (name, type->field (i).type (), fld_offset,
				 field_type_p, byte_offset_p, bit_offset_p,
				 bit_size_p, index_p))
	    return 1;
	}
      else if (ada_is_variant_part (type, i))
	{
	  int j;
	  struct type *field_type
	    = ada_check_typedef (type->field (i).type ());

	  // All branches are tried, whatever the discriminant says, so on an unfixed type a component
	  // of an inactive branch can be found. In a type fixed for an object the union has been
	  // replaced by the chosen branch under the name "S", which is searched as a wrapper.
	  for (j = 0; j < field_type->num_fields (); j += 1)
	    {
	      if (find_struct_field (name, field_type->field (j).type (),
				     fld_offset
				     + field_type->field (j).loc_bitpos () / 8,
				     field_type_p, byte_offset_p,
				     bit_offset_p, bit_size_p, index_p))
		return 1;
	    }
	}
      else if (index_p != nullptr)
	++*index_p;
    }

  // Inherited components are searched when the record's own have all failed, and the index keeps
  // counting from where it stands.
  if (parent_offset != -1)
    {
      int bit_pos = 0, fld_offset = 0;
      if (byte_offset_p != nullptr || bit_offset_p != nullptr)
	{
	  bit_pos = type->field (parent_offset).loc_bitpos ();
	  fld_offset = offset + bit_pos / 8;
	}

      if (find_struct_field (name, type->field (parent_offset).type (),
			     fld_offset, field_type_p, byte_offset_p,
			     bit_offset_p, bit_size_p, index_p))
	return 1;
    }

  return 0;
}

// Walks the record in the same order as find_struct_field but returns the component's value, or
// null if there is none. ARG stays the whole object throughout the recursion, while TYPE is the
// part being searched and OFFSET its distance in bytes from the start of ARG.
struct value *
ada_search_struct_field (const char *name, struct value *arg, int offset,
			 struct type *type)
{
  int i;
  int parent_offset = -1;

  type = ada_check_typedef (type);
  for (i = 0; i < type->num_fields (); i += 1)
    {
      const char *t_field_name = type->field (i).name ();

      if (t_field_name == nullptr)
	continue;

      else if (ada_is_parent_field (type, i))
	{
	  parent_offset = i;
	  continue;
	}

      else if (field_name_match (t_field_name, name))
	return ada_value_primitive_field (arg, offset, i, type);

      else if (ada_is_wrapper_field (type, i))
	{
	  struct value *v =
	    ada_search_struct_field (name, arg,
				     offset + type->field (i).loc_bitpos () / 8,
				     type->field (i).type ());

	  if (v != nullptr)
	    return v;
	}

      else if (ada_is_variant_part (type, i))
	{
	  int j;
	  struct type *field_type = ada_check_typedef (type->field (i).type ());
	  int var_offset = offset + type->field (i).loc_bitpos () / 8;

	  // The first branch with a component of that name wins and the discriminant is not consulted.
	  // To read the branch that is in force, ARG should have a fixed type.
	  for (j = 0; j < field_type->num_fields (); j += 1)
	    {
	      struct value *v = ada_search_struct_field
		(name, arg,
		 var_offset + field_type->field (j).loc_bitpos () / 8,
		 field_type->field (j).type ());

	      if (v != nullptr)
		return v;
	    }
	}
    }

  if (parent_offset != -1)
    {
      struct value *v = ada_search_struct_field
	(name, arg, offset + type->field (parent_offset).loc_bitpos () / 8,
	 type->field (parent_offset).type ());

      if (v != nullptr)
	return v;
    }

  return nullptr;
}

static struct value *ada_index_struct_field_1 (int *, struct value *,
					       int, struct type *);

// INDEX is counted from 0. Its address is handed down so that all levels of the recursion share
// one counter.
struct value *
ada_index_struct_field (int index, struct value *arg, int offset,
			struct type *type)
{
  return ada_index_struct_field_1 (&index, arg, offset, type);
}

// Counts named components, going into wrappers without counting the wrapper. The parent part is
// not set aside here but entered as a wrapper where it stands. With a leading parent of two
// components and one component in the extension, index 2 drops to 0 inside the parent, and the
// extension's component is returned.
static struct value *
ada_index_struct_field_1 (int *index_p, struct value *arg, int offset,
			  struct type *type)
{
  int i;
  type = ada_check_typedef (type);

  for (i = 0; i < type->num_fields (); i += 1)
    {
      if (type->field (i).name () == nullptr)
	continue;
      else if (ada_is_wrapper_field (type, i))
	{
	  struct value *v =
	    ada_index_struct_field_1 (index_p, arg,
				      offset + type->field (i).loc_bitpos () / 8,
				      type->field (i).type ());

	  if (v != nullptr)
	    return v;
	}

      else if (ada_is_variant_part (type, i))
	{
	  /* A positional value has no name to choose a branch by.  */
	  error (_("Cannot assign this kind of variant record"));
	}
      else if (*index_p == 0)
	return ada_value_primitive_field (arg, offset, i, type);
      else
	*index_p -= 1;
    }
  return nullptr;
}

// Looks at the direct fields only and does not go into wrappers, variants or the parent.
// MAYBE_MISSING chooses between -1 and an error if the name is absent.
int
ada_get_field_index (const struct type *type, const char *field_name,
		     int maybe_missing)
{
  int fieldno;
  struct type *struct_type = check_typedef ((struct type *) type);

  for (fieldno = 0; fieldno < struct_type->num_fields (); fieldno++)
    if (field_name_match (struct_type->field (fieldno).name (), field_name))
      return fieldno;

  if (!maybe_missing)
    error (_("Unable to find field %s in struct %s.  Aborting"),
	   field_name, struct_type->name ());

  return -1;
}

// Finds the type of a component without an object. With REFOK, pointers and references are
// followed through as many levels as there are; without it, such a type is refused. NOERR turns
// the errors into a null result.
struct type *
ada_lookup_struct_elt_type (struct type *type, const char *name, int refok,
			    int noerr)
{
  int i;
  int parent_offset = -1;

  if (name == nullptr)
    goto BadName;

  if (refok && type != nullptr)
    while (1)
      {
	type = ada_check_typedef (type);
	if (type->code () != TYPE_CODE_PTR && type->code () != TYPE_CODE_REF)
	  break;
	type = type->target_type ();
      }

  if (type == nullptr
      || (type->code () != TYPE_CODE_STRUCT
	  && type->code () != TYPE_CODE_UNION))
    {
      if (noerr)
	return nullptr;

      error (_("Type %s is not a structure or union type"),
	     type != nullptr ? type_as_string (type).c_str () : _("(null)"));
    }

  // In the static form dynamic fields have their component type and no longer the pointer of the
  // encoding, so the type returned is one the user would recognise.
  type = to_static_fixed_type (type);

  for (i = 0; i < type->num_fields (); i += 1)
    {
      const char *t_field_name = type->field (i).name ();
      struct type *t;

      if (t_field_name == nullptr)
	continue;

      else if (ada_is_parent_field (type, i))
	{
	  parent_offset = i;
	  continue;
	}

      else if (field_name_match (t_field_name, name))
	return type->field (i).type ();

      else if (ada_is_wrapper_field (type, i))
	{
	  // The inner searches do not raise errors, as the component may still turn up in another part
	  // of the record. They do not follow pointers either, or the components of a designated
	  // object would be found as well.
	  t = ada_lookup_struct_elt_type (type->field (i).type (), name,
					  0, 1);
	  if (t != nullptr)
	    return t;
	}

      else if (ada_is_variant_part (type, i))
	{
	  int j;
	  struct type *field_type = ada_check_typedef (type->field (i).type ());

	  // The branches are tried from the last to the first, unlike in find_struct_field. If two
	  // branches have a component of the same name, the type of the later one is returned.
	  for (j = field_type->num_fields () - 1; j >= 0; j -= 1)
	    {
	      /* A component may stand directly as a branch.  */
	      const char *v_field_name = field_type->field (j).name ();

	      if (v_field_name != nullptr
		  && field_name_match (v_field_name, name))
		t = field_type->field (j).type ();
	      else
		t = ada_lookup_struct_elt_type (field_type->field (j).type (),
						name, 0, 1);

	      if (t != nullptr)
		return t;
	    }
	}

    }

  if (parent_offset != -1)
    {
      struct type *t;

      t = ada_lookup_struct_elt_type (type->field (parent_offset).type (),
				      name, 0, 1);
      if (t != nullptr)
	return t;
    }

BadName:
  if (!noerr)
    {
      const char *name_str = name != nullptr ? name : _("<null>");

      error (_("Type %s has no component named %s"),
	     type_as_string (type).c_str (), name_str);
    }

  return nullptr;
}

// Extracts a component from a record, or from one reached through references and pointers. T is
// the type of ARG and T1 what T leads to; T1 == T below means that ARG is the record itself.
// NO_ERR makes the result null where an error would be raised for a missing component or a value
// that is no record.
struct value *
ada_value_struct_elt (struct value *arg, const char *name, int no_err)
{
  struct type *t, *t1;
  struct value *v;
  int check_tag;

  v = nullptr;
  t1 = t = ada_check_typedef (value_type (arg));
  if (t->code () == TYPE_CODE_REF)
    {
      t1 = t->target_type ();
      if (t1 == nullptr)
	goto BadValue;
      t1 = ada_check_typedef (t1);
      // A reference to a pointer is read once, so that the loop below has to deal with pointers
      // alone.
      if (t1->code () == TYPE_CODE_PTR)
	{
	  arg = coerce_ref (arg);
	  t = t1;
	}
    }

  // Reduces a chain of pointers until T points to something that is not a pointer, reading memory
  // at each step.
  while (t->code () == TYPE_CODE_PTR)
    {
      t1 = t->target_type ();
      if (t1 == nullptr)
	goto BadValue;
      t1 = ada_check_typedef (t1);
      if (t1->code () == TYPE_CODE_PTR)
	{
	  arg = value_ind (arg);
	  t = t1;
	}
      else
	break;
    }

  if (t1->code () != TYPE_CODE_STRUCT && t1->code () != TYPE_CODE_UNION)
    goto BadValue;

  if (t1 == t)
    v = ada_search_struct_field (name, arg, 0, t);
  else
    {
      int bit_offset, bit_size, byte_offset;
      struct type *field_type;
      CORE_ADDR address;

      // The address is taken from the dereferenced object and not from the pointer's value: for a
      // reference to a tagged object, ada_coerce_ref may move from an interface's view to the
      // start of the object.
      struct value *object = (t->code () == TYPE_CODE_PTR
			      ? ada_value_ind (arg) : ada_coerce_ref (arg));
      address = value_address (object);
      /* A padded object (a class-wide one, for instance) is looked into
	 as the object the padding holds.  */
      if (ada_is_aligner_type (t1))
	t1 = ada_check_typedef (value_type (object));

      /* The tag is consulted only when the declared type lacks the
	 component, as a class-wide access may designate an extension.  */
      struct type *tagged = t1;
      if (tagged->code () == TYPE_CODE_REF)
	tagged = tagged->target_type ();
      if (ada_is_tagged_type (tagged, 0)
	  && !find_struct_field (name, t1, 0, nullptr, nullptr, nullptr,
				 nullptr, nullptr))
	check_tag = 1;
      else
	check_tag = 0;

      // The type is fixed again with the object's address, so that discriminants, and the tag if
      // CHECK_TAG is set, decide the layout before any position is taken from it.
      t1 = ada_to_fixed_type (ada_get_base_type (t1), nullptr,
			      address, nullptr, check_tag);

      /* Resolve the dynamic type as well.  */
      arg = value_from_contents_and_address (t1, nullptr, address);
      t1 = value_type (arg);

      if (find_struct_field (name, t1, 0,
			     &field_type, &byte_offset, &bit_offset,
			     &bit_size, nullptr))
	{
	  // A packed component may start within a byte, so it is cut out of the object's contents by
	  // byte, bit and size. Other components need just an address and are fetched lazily.
	  if (bit_size != 0)
	    {
	      if (t->code () == TYPE_CODE_REF)
		arg = ada_coerce_ref (arg);
	      else
		arg = ada_value_ind (arg);
	      v = ada_value_primitive_packed_val (arg, nullptr, byte_offset,
						  bit_offset, bit_size,
						  field_type);
	    }
	  else
	    v = value_at_lazy (field_type, address + byte_offset);
	}
    }

  if (v != nullptr || no_err)
    return v;
  else
    error (_("There is no member named %s."), name);

 BadValue:
  if (no_err)
    return nullptr;
  else
    error (_("Attempt to extract a component of "
	     "a value that is not a record."));
}

// Returns the type of the first parent part, or null if TYPE is no record or has none. The pointer
// is dropped because a parent of dynamic size is encoded as one, and ada_get_base_type then
// follows an ___XVS type.
struct type *
ada_parent_type (struct type *type)
{
  int i;

  type = ada_check_typedef (type);

  if (type == nullptr || type->code () != TYPE_CODE_STRUCT)
    return nullptr;

  for (i = 0; i < type->num_fields (); i += 1)
    if (ada_is_parent_field (type, i))
      {
	struct type *parent_type = type->field (i).type ();

	if (parent_type->code () == TYPE_CODE_PTR)
	  parent_type = parent_type->target_type ();

	return ada_check_typedef (ada_get_base_type (parent_type));
      }

  return nullptr;
}

// The order of steps matters: the reference is read first, then a tagged object is moved to its
// base address, and only then is the type fixed, as the layout has to be worked out from the start
// of the object. A value that is not a reference is returned as it is, without being fixed.
struct value *
ada_coerce_ref (struct value *val0)
{
  if (value_type (val0)->code () == TYPE_CODE_REF)
    {
      struct value *val = val0;

      val = coerce_ref (val);

      if (ada_is_tagged_type (value_type (val), 0))
	val = ada_tag_value_at_base_address (val);

      return ada_to_fixed_value (val);
    }
  else
    return val0;
}

// Nonzero means that TYPE0 is to be preferred to TYPE1. The tests run in order and the first that
// applies decides, so a missing or void TYPE1 loses before names or encodings are looked at. If no
// test applies, the answer is 0 and the caller stays with TYPE1.
int
ada_prefer_type (struct type *type0, struct type *type1)
{
  if (type1 == nullptr)
    return 1;
  else if (type0 == nullptr)
    return 0;
  else if (type1->code () == TYPE_CODE_VOID)
    return 1;
  else if (type0->code () == TYPE_CODE_VOID)
    return 0;
  else if (type1->name () == nullptr && type0->name () != nullptr)
    return 1;
  else if (ada_is_constrained_packed_array_type (type0))
    return 1;
  else if (ada_is_array_descriptor_type (type0)
	   && !ada_is_array_descriptor_type (type1))
    return 1;
  else
    {
      const char *type0_name = type0->name ();
      const char *type1_name = type1->name ();

      if (type0_name != nullptr && strstr (type0_name, "___XR") != nullptr
	  && (type1_name == nullptr || strstr (type1_name, "___XR") == nullptr))
	return 1;
    }
  return 0;
}

/* Tagged types.  */

struct ada_inferior_data
{
  // Looked up by ada_tag_name_1 when it is first needed and kept until ada_inferior_exit. A failed
  // lookup leaves it null, so the next tag tries again.
  struct type *tsd_type = nullptr;
  // Set from outside, through the address that ada_inferior_exception_info hands out.
  const struct exception_support_info *exception_info = nullptr;
};

static const registry<inferior>::key<ada_inferior_data> ada_inferior_data_key;

// Creates the entry on first use, so callers need no test for null.
static struct ada_inferior_data *
get_ada_inferior_data (struct inferior *inf)
{
  struct ada_inferior_data *data;

  data = ada_inferior_data_key.get (inf);
  if (data == nullptr)
    data = ada_inferior_data_key.emplace (inf);

  return data;
}

// The address points into the inferior's entry and must not be kept beyond ada_inferior_exit,
// which clears that entry.
const struct exception_support_info **
ada_inferior_exception_info (struct inferior *inf)
{
  return &get_ada_inferior_data (inf)->exception_info;
}

void
ada_inferior_exit (struct inferior *inf)
{
  ada_inferior_data_key.clear (inf);
}

// A record is tagged if a "_tag" component can be found in it. The lookup goes into the parent
// part too, so an extension counts although the tag sits in its ancestor.
int
ada_is_tagged_type (struct type *type, int refok)
{
  return (ada_lookup_struct_elt_type (type, "_tag", refok, 1) != nullptr);
}

// Recognises a tag by the name of the type it points to. Typedefs around the pointer are resolved
// first.
int
ada_is_tag_type (struct type *type)
{
  type = ada_check_typedef (type);

  if (type == nullptr || type->code () != TYPE_CODE_PTR)
    return 0;
  else
    {
      const char *name = ada_type_name (type->target_type ());

      return (name != nullptr
	      && strcmp (name, "ada__tags__dispatch_table") == 0);
    }
}

// Raises an error if VAL has no tag, so callers should know that its type is tagged;
// ada_coerce_ref tests this before it goes on to ada_tag_value_at_base_address.
struct value *
ada_value_tag (struct value *val)
{
  return ada_value_struct_elt (val, "_tag", 0);
}

// Makes a value of the "_tag" component alone from an object given by contents, by address, or by
// both. VALADDR, if not null, must hold as many bytes as TYPE is long. Null means that TYPE has no
// tag.
static struct value *
value_tag_from_contents_and_address (struct type *type,
				     const vorn_byte *valaddr,
				     CORE_ADDR address)
{
  int tag_byte_offset;
  struct type *tag_type;

  vorn::array_view<const vorn_byte> contents;
  if (valaddr != nullptr)
    contents = vorn::make_array_view (valaddr, type->length ());
  struct type *resolved_type = resolve_dynamic_type (type, contents, address);
  if (find_struct_field ("_tag", resolved_type, 0, &tag_type, &tag_byte_offset,
			 nullptr, nullptr, nullptr))
    {
      // Contents and address move by the same offset, but null and 0 mean "not given" and must
      // stay so; adding the offset would make them look like real places.
      const vorn_byte *valaddr1 = ((valaddr == nullptr)
				   ? nullptr
				   : valaddr + tag_byte_offset);
      CORE_ADDR address1 = (address == 0) ? 0 : address + tag_byte_offset;

      return value_from_contents_and_address (tag_type, valaddr1, address1);
    }
  return nullptr;
}

/* The largest name of a type that a tag is read with: names of real
   types are short, and a bad tag must not make the debugger read
   gigabytes.  */

static const int max_expanded_name_length = 4096;

// Reads the expanded name of the type behind TAG from the type-specific data. The result stays in
// a static buffer until the next successful call. Null covers a value that is not a tag, missing
// debug information and unreadable memory alike.
const char *
ada_tag_name_1 (struct value *tag)
{
  static vorn::unique_xmalloc_ptr<char> result;

  if (!ada_is_tag_type (value_type (tag)))
    return nullptr;

  try
    {
      struct value *tsd;
      struct value *valp;

      // In one layout the tag has a "tsd" component. If there is none, the data is found through a
      // pointer stored next to the dispatch table.
      tsd = ada_value_struct_elt (tag, "tsd", 1);
      if (tsd == nullptr)
	{
	  struct ada_inferior_data *data
	    = get_ada_inferior_data (current_inferior ());
	  if (data->tsd_type == nullptr)
	    data->tsd_type
	      = ada_find_any_type ("ada__tags__type_specific_data");
	  struct type *type = data->tsd_type;
	  if (type == nullptr)
	    return nullptr;
	  // With a pointer to a pointer as its type, the step of -1 below moves back by one pointer,
	  // to the slot just before the place the tag points to; reading that slot gives the pointer
	  // to the data.
	  type = lookup_pointer_type (lookup_pointer_type (type));
	  valp = value_cast (type, tag);
	  if (valp == nullptr)
	    return nullptr;
	  tsd = value_ind (value_ptradd (valp, -1));
	}

      struct value *val = ada_value_struct_elt (tsd, "expanded_name", 1);
      if (val == nullptr)
	return nullptr;
      vorn::unique_xmalloc_ptr<char> name
	= target_read_string (value_as_address (val),
			      max_expanded_name_length);
      if (name == nullptr)
	return nullptr;

      const char *folded = ada_fold_name (name.get (), true);
      result.reset (xstrdup (folded));
    }
  catch (const vorn_exception_error &)
    {
      /* A garbage tag (an object not yet initialised) has no name.  */
      return nullptr;
    }

  return result.get ();
}

const char *
ada_tag_name (struct value *tag)
{
  return ada_tag_name_1 (tag);
}

// The name in the tag is the expanded Ada name, while types are looked up by their encoded name,
// so it has to be encoded first. A failure at any stage gives null, and callers then keep the
// declared type.
struct type *
type_from_tag (struct value *tag)
{
  const char *type_name = ada_tag_name (tag);

  if (type_name != nullptr)
    {
      try
	{
	  return ada_find_any_type (ada_encode (type_name).c_str ());
	}
      catch (const vorn_exception_error &)
	{
	  return nullptr;
	}
    }

  return nullptr;
}

// An interface view of an object may begin somewhere inside it. This reads the distance to the top
// from beside the dispatch table and returns the whole object under the type that its main tag
// names. Wherever a step fails or does not apply, OBJ itself is returned. The new value's type is
// not yet fixed, which the callers do next.
struct value *
ada_tag_value_at_base_address (struct value *obj)
{
  struct value *val;
  LONGEST offset_to_top = 0;
  struct type *ptr_type, *obj_type;
  struct value *tag;
  CORE_ADDR base_address;

  obj_type = value_type (obj);

  /* Callers dereference first.  */
  if (obj_type->is_pointer_or_reference ())
    return obj;

  tag = ada_value_tag (obj);
  if (!tag)
    return obj;

  /* The older layout came without multiple inheritance.  */
  if (ada_value_struct_elt (tag, "tsd", 1) != nullptr)
    return obj;

  // The offset is read with the run time's own type, so its width follows the target; the same
  // type serves below to work out the largest value.
  struct type *offset_type
    = language_lookup_primitive_type (language_def (language_ada),
				      target_vornarch (), "storage_offset");
  ptr_type = lookup_pointer_type (offset_type);
  val = value_cast (ptr_type, tag);
  if (!val)
    return obj;

  try
    {
      /* Two storage offsets before the tag lies the offset to top.  */
      val = value_ptradd (val, -2);
      val = value_ind (val);

      offset_to_top = value_as_long (val);
    }
  catch (const vorn_exception_error &)
    {
      return obj;
    }

  // With 0 the view already starts at the top of the object. A value of -1 is not used as a
  // distance either.
  if (offset_to_top == 0 || offset_to_top == -1)
    return obj;

  // The largest value that the offset type can hold: for eight bytes, 1 shifted by 63 minus 1, or
  // 2**63 - 1. The shift is done unsigned, as it would overflow a signed type.
  LONGEST largest = (LONGEST) ((((ULONGEST) 1)
				<< (8 * offset_type->length () - 1)) - 1);
  if (offset_to_top == largest)
    {
      /* The offset is dynamic: the object keeps it right after the tag.  */
      try
	{
	  // TAG_ADDR is a pointer to the tag, so adding 1 steps over exactly one tag. The cast then
	  // makes the read use the width of a storage offset.
	  struct value *tag_addr = value_addr (ada_value_struct_elt (obj,
								     "_tag",
								     0));
	  struct value *off
	    = value_cast (ptr_type,
			  value_ptradd (tag_addr, 1));
	  offset_to_top = value_as_long (value_ind (off));
	}
      catch (const vorn_exception_error &)
	{
	  return obj;
	}
    }

  /* Older run times stored the offset positive, to be subtracted.  */
  if (offset_to_top > 0)
    offset_to_top = -offset_to_top;

  // The offset is negative by now: a stored 16 has become -16, and the base lies 16 bytes below
  // the view.
  base_address = value_address (obj) + offset_to_top;
  // The tag at the base names the type of the whole object, while the one read before belonged to
  // the view.
  tag = value_tag_from_contents_and_address (obj_type, nullptr, base_address);

  if (!tag)
    return obj;

  obj_type = type_from_tag (tag);

  if (!obj_type)
    return obj;

  return value_from_contents_and_address (obj_type, nullptr, base_address);
}

int
ada_is_interface_tag (struct type *type)
{
  const char *name = type->name ();

  return name != nullptr && strcmp (name, "ada__tags__interface_tag") == 0;
}

/* Fixed types of objects.  */

/* The alignment in bits of field F of the template TYPE.  */

static unsigned int
field_alignment (struct type *type, int f)
{
  const char *name = type->field (f).name ();
  int len;
  int align_offset;

  // A name that does not end in a digit gives 1, which leaves the running offset unrounded.
  if (name == nullptr || !ISDIGIT (name[strlen (name) - 1]))
    return 1;

  len = strlen (name);

  // One or two digits are read: "f___XVA4" gives 4 * 8 = 32 bits and "f___XVA16" gives 128.
  if (ISDIGIT (name[len - 2]))
    align_offset = len - 2;
  else
    align_offset = len - 1;

  // Six characters must stand between the field's name and the digits, five of them "___XV", and
  // at least one more before those, hence the 7. Digits that merely end an ordinary name give byte
  // alignment.
  if (align_offset < 7 || !startswith (name + align_offset - 6, "___XV"))
    return TARGET_CHAR_BIT;

  return atoi (name + align_offset) * TARGET_CHAR_BIT;
}

static struct type *to_fixed_variant_branch_type (struct type *,
						  const vorn_byte *,
						  CORE_ADDR, struct value *);

static struct type *to_fixed_record_type (struct type *, const vorn_byte *,
					  CORE_ADDR, struct value *);

static struct type *to_fixed_array_type (struct type *, struct value *, int);

// Rounds V, which must not be negative, up to a multiple of A: 13 with A = 8 becomes 16, and 16
// stays 16. A must be greater than 0 but need not be a power of two.
static LONGEST
align_up (LONGEST v, LONGEST a)
{
  return ((v + a - 1) / a) * a;
}

/* The record value that dynamic fields read their discriminants from.  */

static struct value *
discriminant_record (struct type **rtype, struct value *dval0,
		     const vorn_byte *valaddr, CORE_ADDR address)
{
  // A record given by the caller wins, since a variant branch depends on discriminants that lie in
  // the enclosing record.
  if (dval0 != nullptr)
    return dval0;

  // The value is made from the record as laid out so far, so it can supply the discriminants that
  // precede the current field. Making it may yield another type object, and the caller must go on
  // with that one; hence RTYPE is passed by address.
  struct value *dval
    = value_from_contents_and_address_unresolved (*rtype, valaddr, address);
  *rtype = value_type (dval);
  return dval;
}

// Lays out the template TYPE for the object at VALADDR or ADDRESS. OFF is the end of the previous
// field, and a position in the template is an addition to it, not an absolute place. After a
// 32-bit field, one with position 0 and eight-byte alignment starts at align_up (32, 64) + 0 = 64.
// DVAL0 supplies the discriminants if they belong to an enclosing record.
struct type *
ada_template_to_fixed_record_type_1 (struct type *type,
				     const vorn_byte *valaddr,
				     CORE_ADDR address, struct value *dval0,
				     int keep_dynamic_fields)
{
  struct value *dval;
  struct type *rtype;
  int nfields, bit_len;
  int variant_field;
  long off;
  int fld_bit_len;
  int f;

  // Releases the temporary values made for the discriminants when the function returns; only the
  // type goes out.
  scoped_value_mark mark;

  /* Without the dynamic fields only the leading static part is laid
     out.  */
  if (keep_dynamic_fields)
    nfields = type->num_fields ();
  else
    {
      nfields = 0;
      while (nfields < type->num_fields ()
	     && !ada_is_variant_part (type, nfields)
	     && !is_dynamic_field (type, nfields))
	nfields++;
    }

  rtype = alloc_type_copy (type);
  rtype->set_code (TYPE_CODE_STRUCT);
  TYPE_SPECIFIC_FIELD (rtype) = TYPE_SPECIFIC_NONE;
  rtype->set_num_fields (nfields);
  // The fields must start out zeroed. The unfinished record is searched for discriminants while it
  // is being filled, and the searches skip a field whose name is still null.
  rtype->set_fields
   ((struct field *) TYPE_ZALLOC (rtype, nfields * sizeof (struct field)));
  rtype->set_name (ada_type_name (type));
  rtype->set_is_fixed_instance (true);

  off = 0;
  bit_len = 0;
  variant_field = -1;

  for (f = 0; f < nfields; f += 1)
    {
      off = align_up (off, field_alignment (type, f))
	+ type->field (f).loc_bitpos ();
      rtype->field (f).set_loc_bitpos (off);
      rtype->field (f).set_bitsize (0);
      rtype->field (f).set_is_artificial (type->field (f).is_artificial ());

      if (ada_is_variant_part (type, f))
	{
	  // The variant part takes no room for now; its branch is chosen when the other fields, among
	  // them the discriminants, are in place.
	  variant_field = f;
	  fld_bit_len = 0;
	}
      else if (is_dynamic_field (type, f))
	{
	  const vorn_byte *field_valaddr = valaddr;
	  CORE_ADDR field_address = address;
	  struct type *field_type =
	    type->field (f).type ()->target_type ();

	  // This may replace RTYPE, so the fields must be reached through RTYPE afterwards and not
	  // through a pointer taken earlier.
	  dval = discriminant_record (&rtype, dval0, valaddr, address);

	  /* The aligner object starts where the field does: OFF already
	     counts the template field's position.  */
	  if (ada_is_aligner_type (field_type))
	    field_type = ada_aligned_type (field_type);

	  // Contents and address go forward to the field's own start; a null or 0 still has to mean
	  // "unknown" and is not moved.
	  if (field_valaddr != nullptr)
	    field_valaddr += off / TARGET_CHAR_BIT;
	  if (field_address != 0)
	    field_address += off / TARGET_CHAR_BIT;

	  field_type = ada_get_base_type (field_type);
	  /* The tag is not consulted: the parent part of a tagged record
	     would take the object's own tag and recurse without end.  */
	  field_type = ada_to_fixed_type (field_type, field_valaddr,
					  field_address, dval, 0);

	  rtype->field (f).set_type (field_type);
	  rtype->field (f).set_name (type->field (f).name ());
	  fld_bit_len =
	    rtype->field (f).type ()->length () * TARGET_CHAR_BIT;
	}
      else
	{
	  rtype->field (f).set_type (type->field (f).type ());
	  rtype->field (f).set_name (type->field (f).name ());
	  // A packed field keeps its size in bits, while any other takes up the full length of its
	  // type.
	  if (type->field (f).bitsize () > 0)
	    {
	      fld_bit_len = type->field (f).bitsize ();
	      rtype->field (f).set_bitsize (fld_bit_len);
	    }
	  else
	    {
	      struct type *field_type = type->field (f).type ();

	      field_type = ada_check_typedef (field_type);
	      while (field_type != nullptr
		     && field_type->code () == TYPE_CODE_TYPEDEF)
		field_type = ada_check_typedef (field_type->target_type ());
	      fld_bit_len = field_type->length () * TARGET_CHAR_BIT;
	    }
	}
      // BIT_LEN holds the farthest end reached by a field, OFF the place where the next one is
      // laid out.
      if (off + fld_bit_len > bit_len)
	bit_len = off + fld_bit_len;
      off += fld_bit_len;
      // The length is brought up to date in each round, because the partial record may be turned
      // into a value for the next dynamic field and has to cover the discriminants placed so far.
      rtype->set_length (align_up (bit_len, TARGET_CHAR_BIT)
			 / TARGET_CHAR_BIT);
    }

  /* Representation clauses may place the variant part elsewhere than
     last, so it is laid out after the other fields.  */
  if (variant_field >= 0)
    {
      struct type *branch_type;

      off = rtype->field (variant_field).loc_bitpos ();

      dval = discriminant_record (&rtype, dval0, valaddr, address);

      branch_type =
	to_fixed_variant_branch_type
	  (type->field (variant_field).type (),
	   valaddr != nullptr ? valaddr + off / TARGET_CHAR_BIT : nullptr,
	   address != 0 ? address + off / TARGET_CHAR_BIT : 0, dval);
      if (branch_type == nullptr)
	{
	  // Without a branch the variant field is taken out, and the fields behind it close the gap.
	  for (f = variant_field + 1; f < rtype->num_fields (); f += 1)
	    rtype->field (f - 1) = rtype->field (f);
	  rtype->set_num_fields (rtype->num_fields () - 1);
	}
      else
	{
	  rtype->field (variant_field).set_type (branch_type);
	  // The name "S" makes the chosen branch a wrapper, so the searches look inside it and find
	  // its components as if they stood in the record.
	  rtype->field (variant_field).set_name ("S");
	  fld_bit_len =
	    rtype->field (variant_field).type ()->length () * TARGET_CHAR_BIT;
	  if (off + fld_bit_len > bit_len)
	    bit_len = off + fld_bit_len;

	  rtype->set_length
	    (align_up (bit_len, TARGET_CHAR_BIT) / TARGET_CHAR_BIT);
	}
    }

  /* The template's length holds the record's alignment.  */
  if (type->length () <= 0)
    {
      if (rtype->name ())
	warning (_("Invalid type size for `%s' detected: %s."),
		 rtype->name (), pulongest (type->length ()));
      else
	warning (_("Invalid type size for <unnamed> detected: %s."),
		 pulongest (type->length ()));
    }
  else
    rtype->set_length (align_up (rtype->length (), type->length ()));

  return rtype;
}

// Sorts records into four cases. One with an ___XVE template is laid out field by field; one
// without a variant part is already right; one with a variant part but no object to look at comes
// back unfixed; the last kind is copied with its union replaced by the branch that applies.
static struct type *
to_fixed_record_type (struct type *type0, const vorn_byte *valaddr,
		      CORE_ADDR address, struct value *dval)
{
  struct type *templ_type;

  if (type0->is_fixed_instance ())
    return type0;

  templ_type = dynamic_template_type (type0);

  if (templ_type != nullptr)
    return ada_template_to_fixed_record_type_1 (templ_type, valaddr,
						address, dval, 1);
  else if (variant_field_index (type0) < 0)
    {
      // The flag is set on the shared type itself, so later calls return at the first test.
      type0->set_is_fixed_instance (true);
      return type0;
    }
  else if (valaddr == nullptr && address == 0 && dval == nullptr)
    return type0;

  /* A record with a static layout and a variant part.  */
  scoped_value_mark mark;
  struct type *rtype;
  struct type *branch_type;
  int nfields = type0->num_fields ();
  int variant_field = variant_field_index (type0);

  if (dval == nullptr)
    {
      // Making the value may resolve the type, so TYPE0 is read back from it before it is copied.
      dval = value_from_contents_and_address (type0, valaddr, address);
      type0 = value_type (dval);
    }

  rtype = alloc_type_copy (type0);
  rtype->set_code (TYPE_CODE_STRUCT);
  TYPE_SPECIFIC_FIELD (rtype) = TYPE_SPECIFIC_NONE;
  rtype->set_num_fields (nfields);

  field *fields =
    (struct field *) TYPE_ZALLOC (rtype, nfields * sizeof (struct field));
  // The copy gets its own fields, as the variant field is about to be changed while TYPE0 goes on
  // serving other objects.
  memcpy (fields, type0->fields (), sizeof (struct field) * nfields);
  rtype->set_fields (fields);

  rtype->set_name (ada_type_name (type0));
  rtype->set_is_fixed_instance (true);
  rtype->set_length (type0->length ());

  int bitpos = type0->field (variant_field).loc_bitpos ();
  branch_type = to_fixed_variant_branch_type
    (type0->field (variant_field).type (),
     valaddr != nullptr ? valaddr + bitpos / TARGET_CHAR_BIT : nullptr,
     address != 0 ? address + bitpos / TARGET_CHAR_BIT : 0,
     dval);
  if (branch_type == nullptr)
    {
      int f;

      for (f = variant_field + 1; f < nfields; f += 1)
	rtype->field (f - 1) = rtype->field (f);
      rtype->set_num_fields (rtype->num_fields () - 1);
    }
  else
    {
      rtype->field (variant_field).set_type (branch_type);
      rtype->field (variant_field).set_name ("S");
      rtype->field (variant_field).set_bitsize (0);
      // The branch is added here and the whole union taken off below. A record of 24 bytes with a
      // union of 16 and a chosen branch of 8 ends up at 24 + 8 - 16 = 16.
      rtype->set_length (rtype->length () + branch_type->length ());
    }

  rtype->set_length (rtype->length ()
		     - type0->field (variant_field).type ()->length ());

  return rtype;
}

// Picks the branch of a variant part that the discriminants in DVAL select, and returns it as a
// fixed type. VALADDR and ADDRESS give the start of the variant part, not of the record. A branch
// that is dynamic or holds a variant part of its own is fixed in turn, with the same DVAL, since
// its discriminants lie in the enclosing record; other branches are returned as they stand.
static struct type *
to_fixed_variant_branch_type (struct type *var_type0,
			      const vorn_byte *valaddr,
			      CORE_ADDR address, struct value *dval)
{
  int which;
  struct type *templ_type;
  struct type *var_type;

  if (var_type0->code () == TYPE_CODE_PTR)
    var_type = var_type0->target_type ();
  else
    var_type = var_type0;

  templ_type = ada_find_parallel_type (var_type, "___XVU");

  if (templ_type != nullptr)
    var_type = templ_type;

  /* An unchecked union has no discriminant to choose by.  */
  if (ada_lookup_struct_elt_type (value_type (dval),
				  ada_variant_discrim_name (var_type),
				  1, 1) == nullptr)
    return var_type0;

  which = ada_which_variant_applies (var_type, dval);

  if (which < 0)
    {
      // No branch applies, so an empty record of length 0 is returned and not null. The enclosing
      // record then keeps a variant field without components, and its size has no share for it.
      struct type *empty = alloc_type_copy (var_type);
      empty->set_code (TYPE_CODE_STRUCT);
      TYPE_SPECIFIC_FIELD (empty) = TYPE_SPECIFIC_NONE;
      empty->set_name ("<empty>");
      empty->set_num_fields (0);
      empty->set_fields (nullptr);
      empty->set_length (0);
      return empty;
    }
  else if (is_dynamic_field (var_type, which))
    return to_fixed_record_type
      (var_type->field (which).type ()->target_type (), valaddr, address,
       dval);
  else if (variant_field_index (var_type->field (which).type ()) >= 0)
    return
      to_fixed_record_type
	(var_type->field (which).type (), valaddr, address, dval);
  else
    return var_type->field (which).type ();
}

/* Whether the index descriptor DESC only repeats the static bounds of
   the array ARRAY_TYPE.  */

static int
ada_is_redundant_range_encoding (struct type *range_type,
				 struct type *encoding_type)
{
  const char *bounds_str;
  int n;
  LONGEST lo, hi;

  vorn_assert (range_type->code () == TYPE_CODE_RANGE);

  // Ranges over different kinds of base type differ for the user even if their bounds agree, so
  // the descriptor is kept.
  if (ada_base_of_range (range_type)->code ()
      != ada_base_of_range (encoding_type)->code ())
    return 0;

  // This has to be settled before the bounds are compared below, where they are read as constants.
  if (is_dynamic_type (range_type))
    return 0;

  if (encoding_type->name () == nullptr)
    return 0;

  bounds_str = strstr (encoding_type->name (), "___XDLU_");
  if (bounds_str == nullptr)
    return 0;

  // Eight is the length of "___XDLU_". For "t___XDLU_1__10" the first scan reads 1, the step of 2
  // passes over the "__", and the second scan reads 10; the encoding is redundant if the array's
  // range is 1 .. 10.
  n = 8;
  if (!ada_scan_number (bounds_str, n, &lo, &n)
      || lo != range_type->bounds ()->low.const_val ())
    return 0;
  n += 2;
  if (!ada_scan_number (bounds_str, n, &hi, &n)
      || hi != range_type->bounds ()->high.const_val ())
    return 0;

  return 1;
}

static int
ada_is_redundant_index_type_desc (struct type *array_type,
				  struct type *desc_type)
{
  struct type *this_layer = check_typedef (array_type);
  int i;

  // Each field of the descriptor stands for one dimension, so the array is followed inwards by one
  // layer per field. An array with fewer layers than the descriptor has fields does not match.
  for (i = 0; i < desc_type->num_fields (); i++)
    {
      if (this_layer->code () != TYPE_CODE_ARRAY)
	return 0;
      if (!ada_is_redundant_range_encoding (this_layer->index_type (),
					    desc_type->field (i).type ()))
	return 0;
      this_layer = check_typedef (this_layer->target_type ());
    }

  return 1;
}

// Gives an array type with constant bounds and a fixed element type. The bounds come from the
// ___XA descriptor when it says more than the array type does, and DVAL supplies those that are
// discriminants of the enclosing record. A packed array is decoded first and gets its bit layout
// back at the end.
static struct type *
to_fixed_array_type (struct type *type0, struct value *dval,
		     int ignore_too_big)
{
  struct type *index_type_desc;
  struct type *result;
  int constrained_packed_array_p;
  static const char *xa_suffix = "___XA";

  type0 = ada_check_typedef (type0);
  if (type0->is_fixed_instance ())
    return type0;

  constrained_packed_array_p = ada_is_constrained_packed_array_type (type0);
  if (constrained_packed_array_p)
    {
      type0 = decode_constrained_packed_array_type (type0);
      if (type0 == nullptr)
	error (_("could not decode constrained packed array type"));
    }

  index_type_desc = ada_find_parallel_type (type0, xa_suffix);

  /* A name ending in "P" may have its descriptor under the name without
     the "P".  */
  if (index_type_desc == nullptr)
    {
      const char *type_name = ada_type_name (type0);

      if (type_name != nullptr)
	{
	  const int len = strlen (type_name);
	  if (len > 0 && type_name[len - 1] == 'P')
	    {
	      std::string name = std::string (type_name, len - 1) + xa_suffix;
	      index_type_desc
		= ada_find_parallel_type_with_name (type0, name.c_str ());
	    }
	}
    }

  // This must precede the redundancy test, which reads the bounds from the names of the index
  // types that are put in here.
  ada_fixup_array_indexes_type (index_type_desc);
  if (index_type_desc != nullptr
      && ada_is_redundant_index_type_desc (type0, index_type_desc))
    index_type_desc = nullptr;

  if (index_type_desc == nullptr)
    {
      struct type *elt_type0 = ada_check_typedef (type0->target_type ());

      // The elements are fixed without contents or address, as one element type has to serve the
      // whole array. With address 0 the request to check the tag has no effect.
      struct type *elt_type = ada_to_fixed_type (elt_type0, nullptr, 0, dval, 1);

      // A packed array gets a copy even if its elements have not changed, because bit size and
      // length are set on the result further down and must not end up in TYPE0.
      if (elt_type0 == elt_type && !constrained_packed_array_p)
	result = type0;
      else
	{
	  struct type *array_type = alloc_type_copy (type0);
	  result = create_array_type (array_type, elt_type,
				      type0->index_type ());
	}
    }
  else
    {
      int i;
      struct type *elt_type0;

      elt_type0 = type0;
      // Strips one layer for each dimension in the descriptor, which leaves the element type.
      for (i = index_type_desc->num_fields (); i > 0; i -= 1)
	elt_type0 = elt_type0->target_type ();

      result = ada_to_fixed_type (ada_check_typedef (elt_type0), nullptr, 0,
				  dval, 1);
      elt_type0 = type0;
      // The array is rebuilt from the inside out. With two dimensions, field 1 gives the range of
      // the inner array, and field 0 then wraps that in the outer one.
      for (i = index_type_desc->num_fields () - 1; i >= 0; i -= 1)
	{
	  struct type *range_type =
	    to_fixed_range_type (index_type_desc->field (i).type (), dval);

	  result = create_array_type (alloc_type_copy (elt_type0),
				      result, range_type);
	  elt_type0 = elt_type0->target_type ();
	}
    }

  /* A later "whatis" of a printed value still shows the name.  */
  result->set_name (type0->name ());

  if (constrained_packed_array_p)
    {
      struct type *elt_type = result->target_type ();
      // The number of elements is found by dividing by the element's length, so elements of length
      // 0 are left out.
      if (elt_type->length () > 0)
	{
	  LONGEST len = result->length () / elt_type->length ();
	  unsigned int bits = type0->field (0).bitsize ();

	  result->field (0).set_bitsize (bits);
	  // Packs the length again and rounds it up to whole bytes: 10 elements of 3 bits make 30
	  // bits, the division gives 3 bytes, and as 24 < 30 one more is added.
	  result->set_length (len * bits / 8);
	  if ((LONGEST) result->length () * 8 < len * bits)
	    result->set_length (result->length () + 1);
	}
    }

  result->set_is_fixed_instance (true);
  return result;
}

static struct type *
ada_to_fixed_type_1 (struct type *type, const vorn_byte *valaddr,
		     CORE_ADDR address, struct value *dval, int check_tag)
{
  type = ada_check_typedef (type);

  // Types from other languages pass through unchanged, so mixed programs keep their C structures
  // and unions as they are.
  if (!ada_is_gnat_type (type))
    return type;

  switch (type->code ())
    {
    default:
      return type;
    case TYPE_CODE_STRUCT:
      {
	// The static form is used for the tag test below, which needs no object contents and finds a
	// tag in a dynamic parent as well.
	struct type *static_type = to_static_fixed_type (type);
	// DVAL is not passed on: a record has its own discriminants, and those of the enclosing record
	// must not take their place.
	struct type *fixed_record_type =
	  to_fixed_record_type (type, valaddr, address, nullptr);

	// The tag is followed only for an object with a known address, since its real type may be
	// larger than the contents at hand.
	if (check_tag && address != 0 && ada_is_tagged_type (static_type, 0))
	  {
	    struct value *tag =
	      value_tag_from_contents_and_address
	      (fixed_record_type,
	       valaddr,
	       address);
	    struct type *real_type = tag != nullptr ? type_from_tag (tag)
						    : nullptr;
	    struct value *obj =
	      value_from_contents_and_address (fixed_record_type,
					       valaddr,
					       address);
	    fixed_record_type = value_type (obj);
	    // The real type is laid out from memory at the object's base address. The contents passed
	    // in are not used, as they were taken for the declared type and perhaps for an interface's
	    // view.
	    if (real_type != nullptr)
	      return to_fixed_record_type
		(real_type, nullptr,
		 value_address (ada_tag_value_at_base_address (obj)), nullptr);
	  }

	/* A record's real size may come from a variable.  */
	if (fixed_record_type->name () != nullptr)
	  {
	    // The compiler may leave the size in bytes in a variable named after the record, for
	    // instance "pck__rec___XVZ". When it is found, it overrides the length computed from the
	    // layout.
	    std::string xvz_name
	      = string_printf ("%s___XVZ", fixed_record_type->name ());
	    bool xvz_found = false;
	    LONGEST size;

	    try
	      {
		xvz_found = get_int_var_value (xvz_name.c_str (), size);
	      }
	    catch (const vorn_exception_error &except)
	      {
		throw_error (except.error,
			     _("unable to read value of %s (%s)"),
			     xvz_name.c_str (), except.what ());
	      }

	    if (xvz_found && (LONGEST) fixed_record_type->length () != size)
	      {
		// The fixed type can be the program's own type object, as to_fixed_record_type returns
		// that for a plain record. The length is therefore changed on a copy.
		fixed_record_type = copy_type (fixed_record_type);
		fixed_record_type->set_length (size);

		/* Types built on this one must not try to replace it.  */
		fixed_record_type->set_is_stub (false);
	      }
	  }
	return fixed_record_type;
      }
    case TYPE_CODE_ARRAY:
      return to_fixed_array_type (type, dval, 1);
    case TYPE_CODE_UNION:
      // Without an enclosing record there is no discriminant to choose a branch by, so the union
      // stays as it is.
      if (dval == nullptr)
	return type;
      else
	return to_fixed_variant_branch_type (type, valaddr, address, dval);
    }
}

// Gives the type that fits the object at ADDRESS or VALADDR. DVAL is the enclosing record for
// arrays and variant parts, and may be null. CHECK_TAG asks for the real type of a tagged object;
// it must be 0 while a part of a record is laid out, or a parent part would be taken for the full
// object again.
struct type *
ada_to_fixed_type (struct type *type, const vorn_byte *valaddr,
		   CORE_ADDR address, struct value *dval, int check_tag)
{
  struct type *fixed_type =
    ada_to_fixed_type_1 (type, valaddr, address, dval, check_tag);

  /* Keep the typedef layer of an access to an unconstrained array.  */
  if (type != nullptr && type->code () == TYPE_CODE_TYPEDEF
      && (TYPE_MAIN_TYPE (ada_typedef_target_type (type))
	  == TYPE_MAIN_TYPE (fixed_type)))
    return type;

  return fixed_type;
}

struct type *
ada_typedef_target_type (struct type *type)
{
  while (type->code () == TYPE_CODE_TYPEDEF)
    type = type->target_type ();
  return type;
}

// Strips padding and ___XVS indirection from a value. Each aligner is removed by taking its "F"
// component, and the rest is reinterpreted at the same address under the fixed real type.
static struct value *
unwrap_value (struct value *val)
{
  struct type *type = ada_check_typedef (value_type (val));

  if (ada_is_aligner_type (type))
    {
      struct value *v = ada_value_struct_elt (val, "F", 0);
      struct type *val_type = ada_check_typedef (value_type (v));

      if (ada_type_name (val_type) == nullptr)
	val_type->set_name (ada_type_name (type));

      return unwrap_value (v);
    }
  else
    {
      struct type *raw_real_type =
	ada_check_typedef (ada_get_base_type (type));

      // With nothing to unwrap, VAL itself is returned, which avoids a new value for the common
      // case. A type with an ___XVE template does not qualify, since its plain layout would not
      // fit the object.
      if (type == raw_real_type
	  && ada_find_parallel_type (type, "___XVE") == nullptr)
	return val;

      return
	coerce_unspec_val_to_type
	(val, ada_to_fixed_type (raw_real_type, nullptr,
				 value_address (val),
				 nullptr, 1));
    }
}

// Gives the object at ADDRESS its fixed type. VAL0 is the value as known so far, and it is
// returned if fixing leaves the type the same pointer.
struct value *
ada_to_fixed_value_create (struct type *type0, CORE_ADDR address,
			   struct value *val0)
{
  struct value *val;
  struct type *type = ada_to_fixed_type (type0, nullptr, address, nullptr, 1);

  if (type == type0 && val0 != nullptr)
    return val0;

  if (VALUE_LVAL (val0) != lval_memory)
    {
      /* Our value does not live in memory; it could be a convenience
	 variable, for instance.  */
      val = allocate_value (type);
      // There is no address to read such a value from, so its bytes are copied over from VAL0 to
      // the length of the new type.
      value_contents_copy (val, 0, val0, 0, type->length ());
    }
  else
    val = value_from_contents_and_address (type, nullptr, address);

  return val;
}

// Wrappers have to go first: the layout must be worked out for the object inside the padding, with
// the address that the unwrapped value has.
struct value *
ada_to_fixed_value (struct value *val)
{
  val = unwrap_value (val);
  val = ada_to_fixed_value_create (value_type (val), value_address (val), val);
  return val;
}

// Turns a value into a form that can be shown or indexed without knowledge of GNAT's encodings.
// Array descriptors and packed arrays become simple arrays, and other values get their fixed type.
struct value *
ada_get_decoded_value (struct value *value)
{
  struct type *type = ada_check_typedef (value_type (value));

  if (ada_is_array_descriptor_type (type)
      || (ada_is_constrained_packed_array_type (type)
	  && type->code () != TYPE_CODE_PTR))
    {
      // A typedef that is still there after ada_check_typedef marks an access to an unconstrained
      // array, so the result has to be a pointer to the array and not the array itself.
      if (type->code () == TYPE_CODE_TYPEDEF)
	value = ada_coerce_to_simple_array_ptr (value);
      else
	value = ada_coerce_to_simple_array (value);
    }
  else
    value = ada_to_fixed_value (value);

  return value;
}

// The counterpart of ada_get_decoded_value for a type alone. Without an object it can give only
// the static approximation, so sizes that depend on discriminants are not settled.
struct type *
ada_get_decoded_type (struct type *type)
{
  type = to_static_fixed_type (type);
  if (ada_is_constrained_packed_array_type (type))
    type = ada_coerce_to_simple_array_type (type);
  return type;
}

struct type *
ada_to_fixed_array_type (struct type *type, struct value *dval)
{
  return to_fixed_array_type (type, dval, 1);
}

struct type *
ada_static_unwrap_type (struct type *type)
{
  return static_unwrap_type (type);
}
