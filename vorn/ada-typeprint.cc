// Ada types as Ada declarations: ranges, arrays, records with their
// variant parts (in the compiler's encoded form and in the DWARF form),
// enumerations, access types and subprograms.

#include "vorn/defs.h"

#include <string.h>

#include <string>

#include "vorn/ada-lang.h"
#include "vorn/c-lang.h"
#include "vorn/cli/cli-style.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

// Turns a type descriptor into the text of an Ada declaration on a ui_file. ada_print_type is the
// dispatcher: it reduces the type to its base, settles for a plain name when that is enough, and
// otherwise picks a printer by type code; the array, record and subprogram printers call back into
// it for their component types. Record bodies go through print_record_field_types, which follows
// the DWARF variant description when the type carries one and the name encoding otherwise. Two
// arguments steer the recursion: show, which drops at array elements and record fields until names
// or elisions replace bodies, and level, the indentation column.
static int print_selected_record_field_types
  (struct type *type, struct type *outer_type, int fld0, int fld1,
   ui_file *stream, int show, int level, const type_print_options *flags);

static int print_record_field_types (struct type *type,
				     struct type *outer_type,
				     ui_file *stream, int show, int level,
				     const type_print_options *flags);

/* The decoded name of TYPE for display: components joined by "." and
   the compiler's suffix dropped; null when the name cannot be decoded
   (its last component does not start with a lower-case letter).  */
static std::string
decoded_type_name (struct type *type, bool *ok)
{
  *ok = false;
  if (ada_type_name (type) == nullptr)
    return {};

  std::string name = ada_type_name (type);
  // The suffix has to go before the search for "__", or rfind would land inside it.
  // "pck__rec___XVE" is cut to "pck__rec", the separator is then found at 3, and the result is
  // "pck.rec".
  size_t suffix = name.find ("___");
  if (suffix != std::string::npos)
    name.resize (suffix);

  size_t last = name.rfind ("__");
  if (last == std::string::npos)
    {
      *ok = true;
      return name;
    }
  // Index last + 2 is at most name.size (), where std::string yields '\0', so a name ending in
  // "__" is rejected here without reading past the end.
  char after = name[last + 2];
  if (!(after >= 'a' && after <= 'z'))
    return {};

  std::string result;
  // Each "__" pair is consumed whole and a lone underscore is kept: "pck__my_rec" becomes
  // "pck.my_rec".
  for (size_t i = 0; i < name.size (); ++i)
    if (name[i] == '_' && i + 1 < name.size () && name[i + 1] == '_')
      {
	result.push_back ('.');
	++i;
      }
    else
      result.push_back (name[i]);
  *ok = true;
  return result;
}

/* The type of the low and high bounds of the range type TYPE, its target
   for a subrange.  */
static struct type *
bounds_type (struct type *type)
{
  // Just one step is taken, so a subrange of a subrange yields the inner range. A range without a
  // target stands for itself.
  if (type->code () == TYPE_CODE_RANGE && type->target_type () != nullptr)
    return type->target_type ();
  return type;
}

/* The bounds of discrete TYPE, or nothing when they cannot be computed
   (dynamic bounds not available).  */
static bool
discrete_bounds (struct type *type, LONGEST *lo, LONGEST *hi)
{
  // *LO may already be set when computing the high bound throws, so callers may use the two values
  // only after a true result.
  try
    {
      *lo = ada_discrete_type_low_bound (type);
      *hi = ada_discrete_type_high_bound (type);
      return true;
    }
  catch (const vorn_exception_error &)
    {
      return false;
    }
}

/* Print TYPE as a range.  Unless BOUNDS_PREFERRED, a subrange covering
   all of its (static) target prints as the target.  */
static void
print_range (struct type *type, ui_file *stream, bool bounds_preferred)
{
  // The walk stops at the first target whose bounds differ. A range 1 .. 10 over another 1 .. 10
  // over a wider integer stops at the inner range and prints its bounds; one as wide as the
  // integer reaches the integer and prints its name through the default case below.
  if (!bounds_preferred)
    {
      /* A subtype that covers its whole base prints as the base's
	 name.  */
      while (type->code () == TYPE_CODE_RANGE)
	{
	  struct type *target = type->target_type ();
	  // Dynamic bounds give no fixed extent to compare with, so the range keeps its own bounds in
	  // that case.
	  if (target == nullptr || is_dynamic_type (target))
	    break;
	  LONGEST lo, hi, tlo, thi;
	  if (!discrete_bounds (type, &lo, &hi)
	      || !discrete_bounds (target, &tlo, &thi)
	      || lo != tlo || hi != thi)
	    break;
	  type = target;
	}
    }

  switch (type->code ())
    {
    case TYPE_CODE_RANGE:
    case TYPE_CODE_ENUM:
      {
	LONGEST lo, hi;
	if (discrete_bounds (type, &lo, &hi))
	  {
	    ada_print_scalar (type, lo, stream);
	    vorn_printf (stream, " .. ");
	    ada_print_scalar (type, hi, stream);
	  }
	else
	  vorn_printf (stream, "<>");
      }
      break;
    default:
      {
	// An unnamed type prints nothing: the precision is 0 and the string is empty, which also keeps
	// a null pointer away from "%s".
	const char *name = type->name ();
	vorn_printf (stream, "%.*s",
		     name == nullptr ? 0 : ada_name_prefix_len (name),
		     name == nullptr ? "" : name);
      }
      break;
    }
}

/* Print the literal bound at BOUNDS[*N] in the encoded range name,
   moving *N past it.  */
static void
print_range_bound (struct type *type, const char *bounds, int *n,
		   ui_file *stream)
{
  LONGEST b;
  int next;
  if (ada_scan_number (bounds, *n, &b, &next))
    {
      /* A negative literal of an integer type is plain signed
	 decimal.  */
      if (b < 0 && type->code () == TYPE_CODE_INT)
	vorn_printf (stream, "%s", plongest (b));
      else
	ada_print_scalar (type, b, stream);
      *n = next;
      // Stepping over the separator leaves *N at the next bound. With "_1__10" and *N at 1, the
      // scan reads 1 and stops at 2, and the two underscores move *N to 4, where "10" starts.
      if (bounds[*n] == '_' && bounds[*n + 1] == '_')
	*n += 2;
    }
  else
    {
      // A bound that is not a number is copied as it stands, up to the next "__" or the end of the
      // string.
      const char *start = bounds + *n;
      const char *end = strstr (start, "__");
      int len = end == nullptr ? (int) strlen (start) : (int) (end - start);
      vorn_printf (stream, "%.*s", len, start);
      *n += len;
      if (end != nullptr)
	*n += 2;
    }
}

/* Print the value of the variable named NAME_PREFIX followed by SUFFIX,
   a bound of a dynamic range, or "?" when there is none.  */
static void
print_dynamic_range_bound (struct type *type, const char *name_prefix,
			   int name_len, const char *suffix, ui_file *stream)
{
  std::string name (name_prefix, name_len);
  name += suffix;
  LONGEST b;
  if (get_int_var_value (name.c_str (), b))
    ada_print_scalar (type, b, stream);
  else
    vorn_printf (stream, "?");
}

/* Print the range type TYPE, whose bounds may be encoded in its name
   ("___XD" and its flags: L and U for literal bounds after an "_", else
   the variables NAME___L and NAME___U).  */
static void
print_range_type (struct type *raw_type, ui_file *stream,
		  bool bounds_preferred)
{
  // The encoding lives in the name, so a caller must pass a named type.
  vorn_assert (raw_type != nullptr);
  const char *name = raw_type->name ();
  vorn_assert (name != nullptr);

  struct type *base_type = bounds_type (raw_type);
  const char *subtype_info = strstr (name, "___XD");
  if (subtype_info == nullptr)
    {
      print_range (raw_type, stream, bounds_preferred);
      return;
    }

  int prefix_len = subtype_info - name;
  subtype_info += 5;
  // This is located before subtype_info advances over the flags. It points at the underscore
  // itself, which is why N starts at 1. For "t___XDLU_1__10" the flags are "LU", bounds_str is
  // "_1__10" and the output is "1 .. 10".
  const char *bounds_str = strchr (subtype_info, '_');
  int n = 1;

  // The flags are read in the fixed order L, then U, and both bounds share N, so a literal upper
  // bound is read from where the lower one stopped. With U alone N is still 1: "t___XDU_10" prints
  // the value of the variable t___L, then 10.
  if (*subtype_info == 'L')
    {
      if (bounds_str == nullptr)
	vorn_printf (stream, "?");
      else
	print_range_bound (base_type, bounds_str, &n, stream);
      subtype_info += 1;
    }
  else
    print_dynamic_range_bound (base_type, name, prefix_len, "___L", stream);

  vorn_printf (stream, " .. ");

  if (*subtype_info == 'U')
    {
      if (bounds_str == nullptr)
	vorn_printf (stream, "?");
      else
	print_range_bound (base_type, bounds_str, &n, stream);
    }
  else
    print_dynamic_range_bound (base_type, name, prefix_len, "___U", stream);
}

/* Print the modular TYPE as "mod N".  */
static void
print_modulus (struct type *type, ui_file *stream)
{
  // Both integer and range types arrive here. The code test in the condition below comes before
  // the look at the bounds, so bounds () is consulted only when the type is not a plain integer.
  ULONGEST modulus = ada_modulus (type);
  /* 2**64 does not fit the modulus, which reads 0 for it; a modulus that
     is not static reads 0 too, and stays so.  */
  if (modulus == 0
      && (type->code () == TYPE_CODE_INT
	  || type->bounds ()->high.kind () == PROP_CONST))
    vorn_printf (stream, "mod 18446744073709551616");
  else
    vorn_printf (stream, "mod %s", pulongest (modulus));
}

// A literal's value is shown only where it breaks the run that starts at 0 and grows by one.
// Values 0, 1, 5, 6 print as "(a, b, c => 5, d)": the mismatch at c resets lastval to 5, and d
// then matches 6.
static void
print_enum_type (struct type *type, ui_file *stream)
{
  int len = type->num_fields ();
  LONGEST lastval = 0;

  vorn_printf (stream, "(");
  stream->wrap_here (1);

  for (int i = 0; i < len; i++)
    {
      QUIT;
      if (i)
	vorn_printf (stream, ", ");
      stream->wrap_here (4);
      fputs_styled (ada_enum_name (type->field (i).name ()),
		    variable_name_style.style (), stream);
      if (lastval != type->field (i).loc_enumval ())
	{
	  vorn_printf (stream, " => %s",
		       plongest (type->field (i).loc_enumval ()));
	  lastval = type->field (i).loc_enumval ();
	}
      lastval += 1;
    }
  vorn_printf (stream, ")");
}

// Index ranges come from the parallel "___XA" type when there is one, else from the index type of
// each nested array. Arrays that are not simple, such as the descriptors ada_print_type sends here
// from its struct case, only have a number of dimensions to show.
static void
print_array_type (struct type *type, ui_file *stream, int show, int level,
		  const type_print_options *flags)
{
  int bitsize = 0;
  int n_indices = 0;

  if (ada_is_constrained_packed_array_type (type))
    type = ada_coerce_to_simple_array_type (type);

  vorn_printf (stream, "array (");

  // The coercion above can give null, so this test must precede any further use of the type; the
  // "array (" already printed is completed by the message.
  if (type == nullptr)
    {
      fprintf_styled (stream, metadata_style.style (),
		      _("<undecipherable array type>"));
      return;
    }

  if (ada_is_simple_array_type (type))
    {
      struct type *range_desc_type
	= ada_find_parallel_type (type, "___XA");
      ada_fixup_array_indexes_type (range_desc_type);

      if (range_desc_type == nullptr)
	{
	  // Each dimension is an array type whose target is the next dimension, so a matrix prints as
	  // "array (1 .. 3, 1 .. 4)". The last positive bit size met is the one reported as packing.
	  for (struct type *arr_type = type;
	       arr_type->code () == TYPE_CODE_ARRAY;
	       arr_type = arr_type->target_type ())
	    {
	      if (arr_type != type)
		vorn_printf (stream, ", ");
	      print_range (arr_type->index_type (), stream, false);
	      if (arr_type->field (0).bitsize () > 0)
		bitsize = arr_type->field (0).bitsize ();
	      n_indices += 1;
	      /* A named array type is the element, not a further
		 dimension.  */
	      if (arr_type->target_type ()->name () != nullptr)
		break;
	    }
	}
      else
	{
	  // The ranges come from the descriptor's fields; arr_type follows alongside just to find the
	  // bit size. It stays on the innermost array when the descriptor has more fields than there
	  // are nested arrays.
	  struct type *arr_type = type;
	  for (int k = 0; k < range_desc_type->num_fields (); k += 1)
	    {
	      if (k > 0)
		vorn_printf (stream, ", ");
	      print_range_type (range_desc_type->field (k).type (), stream,
				false);
	      if (arr_type->field (0).bitsize () > 0)
		bitsize = arr_type->field (0).bitsize ();
	      n_indices += 1;
	      if (arr_type->target_type ()->code () == TYPE_CODE_ARRAY)
		arr_type = arr_type->target_type ();
	    }
	}
    }
  else
    {
      // Without known bounds each dimension prints as Ada's box, so an arity of 2 gives "<>, <>".
      int arity = ada_array_arity (type);
      for (int i = 0; i < arity; i += 1)
	vorn_printf (stream, "%s<>", i == 0 ? "" : ", ");
      n_indices = arity;
    }

  // n_indices must equal the number of dimensions printed, as it tells how many array levels to
  // peel off. One too few would show the last dimension again as part of the element type.
  struct type *elt_type = ada_array_element_type (type, n_indices);
  vorn_printf (stream, ") of ");
  stream->wrap_here (0);
  // A show of 0 stays 0 here: at -1 an unnamed record or enumeration element would be elided
  // instead of spelled out.
  ada_print_type (elt_type, "", stream, show == 0 ? 0 : show - 1,
		  level + 1, flags);
  /* Arrays with variable-length elements are never bit-packed in
     practice, but the encoding allows it.  */
  if (bitsize > 0 && elt_type != nullptr && !is_dynamic_type (elt_type))
    vorn_printf (stream, " <packed: %d-bit elements>", bitsize);
}

/* Print the choices encoded in the name of FIELD_NUM of TYPE, the
   alternatives of a variant part, each followed by " =>"; false when
   the name does not decode.  */
static bool
print_choices (struct type *type, int field_num, ui_file *stream,
	       struct type *val_type)
{
  // Choices follow each other without a separator, and each scan leaves P on the next one.
  // "S1R3T5" with an integer discriminant prints "1 | 3 .. 5 =>": S1 is a single value, R3T5 a
  // range, and an O would print "others".
  const char *name = type->field (field_num).name ();
  int p = 0;
  bool have_output = false;

  // A leading V and its number are not a choice; the scan just moves P past them, so "V2S7" starts
  // at the S.
  if (name[p] == 'V')
    {
      LONGEST skip;
      if (!ada_scan_number (name, 1, &skip, &p))
	return false;
    }
  else
    p = 0;

  while (true)
    {
      switch (name[p])
	{
	case '\0':
	// An underscore ends the choices as the end of the name does, since a suffix such as "___XVL"
	// may follow them.
	case '_':
	  vorn_printf (stream, " =>");
	  return true;
	case 'S':
	case 'R':
	case 'O':
	  if (have_output)
	    vorn_printf (stream, " | ");
	  have_output = true;
	  break;
	default:
	  // Choices printed before the failure remain on the stream, and print_variant_clauses
	  // continues the line with "? =>".
	  return false;
	}

      switch (name[p])
	{
	case 'S':
	  {
	    LONGEST w;
	    if (!ada_scan_number (name, p + 1, &w, &p))
	      return false;
	    ada_print_scalar (val_type, w, stream);
	    break;
	  }
	case 'R':
	  {
	    LONGEST l, u;
	    if (!ada_scan_number (name, p + 1, &l, &p)
		|| name[p] != 'T' || !ada_scan_number (name, p + 1, &u, &p))
	      return false;
	    ada_print_scalar (val_type, l, stream);
	    vorn_printf (stream, " .. ");
	    ada_print_scalar (val_type, u, stream);
	    break;
	  }
	case 'O':
	  vorn_printf (stream, "others");
	  p += 1;
	  break;
	}
    }
}

/* Print the alternatives of the variant union VAR_TYPE, whose
   discriminant has DISCR_TYPE, at LEVEL.  */
static void
print_variant_clauses (struct type *var_type, struct type *discr_type,
		       struct type *outer_type, ui_file *stream, int show,
		       int level, const type_print_options *flags)
{
  for (int i = 0; i < var_type->num_fields (); i += 1)
    {
      vorn_printf (stream, "\n%*swhen ", level, "");
      if (print_choices (var_type, i, stream, discr_type))
	{
	  /* An alternative of variable size (one holding a nested variant
	     part) is a "___XVL" pointer to its record.  */
	  struct type *branch
	    = ada_check_typedef (var_type->field (i).type ());
	  const char *branch_name = var_type->field (i).name ();
	  if (branch->code () == TYPE_CODE_PTR && branch_name != nullptr
	      && strstr (branch_name, "___XVL") != nullptr
	      && branch->target_type () != nullptr)
	    branch = ada_check_typedef (branch->target_type ());
	  // A count of 0 or -1 means the alternative printed no component, and Ada requires "null;" in
	  // an empty component list.
	  if (print_record_field_types (branch, outer_type, stream, show,
					level, flags) <= 0)
	    vorn_printf (stream, " null;");
	}
      else
	{
	  vorn_printf (stream, "? =>");
	  print_selected_record_field_types (var_type, outer_type, i, i,
					     stream, show, level, flags);
	}
    }
}

/* Print the encoded variant part at FIELD_NUM of TYPE.  */
static void
print_variant_part (struct type *type, int field_num,
		    struct type *outer_type, ui_file *stream, int show,
		    int level, const type_print_options *flags)
{
  struct type *variant = type->field (field_num).type ();
  const char *discr_name = ada_variant_discrim_name (variant);
  vorn_printf (stream, "\n%*scase %s is", level + 4, "",
	       *discr_name != '\0' ? discr_name : "?");

  struct type *discr_type = ada_variant_discrim_type (variant, outer_type);
  if (variant->code () == TYPE_CODE_PTR)
    variant = variant->target_type ();
  if (variant != nullptr && variant->code () == TYPE_CODE_UNION)
    {
      struct type *parallel = ada_find_parallel_type (variant, "___XVU");
      if (parallel != nullptr)
	variant = parallel;
      // The layout is "case" at level + 4, "when" at level + 8 and, through
      // print_selected_record_field_types, components at level + 12. The DWARF printer produces
      // the same columns.
      print_variant_clauses (variant, discr_type, outer_type, stream, show,
			     level + 8, flags);
    }

  vorn_printf (stream, "\n%*send case;", level + 4, "");
}

// Prints fields FLD0 to FLD1, both included. The result is negative for an incomplete type, 0 when
// nothing was shown and positive otherwise; callers that use it look only at its sign.
static int
print_selected_record_field_types (struct type *type,
				   struct type *outer_type, int fld0,
				   int fld1, ui_file *stream, int show,
				   int level,
				   const type_print_options *flags)
{
  int flds = 0;

  // This separates a stub, whose fields are unknown, from a record that really has none: the first
  // prints as incomplete, the second as "null".
  if (fld0 > fld1 && type->is_stub ())
    return -1;

  for (int i = fld0; i <= fld1; i += 1)
    {
      QUIT;

      // The order of these tests matters, as the last branch prints whatever is left as an
      // ordinary component. The parent field is passed over because print_record_type deals with
      // the parent, and a wrapper's fields are printed at the same level as if they belonged to
      // this record.
      if (ada_is_parent_field (type, i) || ada_is_ignored_field (type, i))
	;
      else if (ada_is_wrapper_field (type, i))
	flds += print_record_field_types (type->field (i).type (), type,
					  stream, show, level, flags);
      else if (ada_is_variant_part (type, i))
	{
	  print_variant_part (type, i, outer_type, stream, show, level,
			      flags);
	  // Marks the record as not empty; the exact number does not matter to the callers.
	  flds = 1;
	}
      else
	{
	  flds += 1;
	  vorn_printf (stream, "\n%*s", level + 4, "");
	  // With show at 1, a component of a named type gets show 0 and prints as that name; an
	  // unnamed one is expanded in place.
	  ada_print_type (type->field (i).type (), type->field (i).name (),
			  stream, show - 1, level + 4, flags);
	  vorn_printf (stream, ";");
	}
    }

  return flds;
}

static void print_record_field_types_dynamic
  (const vorn::array_view<variant_part> &parts, int from, int to,
   struct type *type, ui_file *stream, int show, int level,
   const type_print_options *flags);

/* Print one variant part of the DWARF form.  */
static void
print_variant_part (const variant_part &part, struct type *type,
		    ui_file *stream, int show, int level,
		    const type_print_options *flags)
{
  struct type *discr_type = nullptr;
  const char *name;
  // An index of -1 means the part names no discriminant, so "?" takes its place and discr_type
  // stays null.
  if (part.discriminant_index == -1)
    name = "?";
  else
    {
      name = type->field (part.discriminant_index).name ();
      discr_type = type->field (part.discriminant_index).type ();
    }

  vorn_printf (stream, "\n%*scase %s is", level + 4, "", name);

  for (const variant &variant : part.variants)
    {
      vorn_printf (stream, "\n%*swhen ", level + 8, "");
      if (variant.is_default ())
	vorn_printf (stream, "others");
      else
	{
	  bool first = true;
	  for (const discriminant_range &range : variant.discriminants)
	    {
	      if (!first)
		vorn_printf (stream, " | ");
	      first = false;

	      // Single values are ranges with equal ends: 3 to 3 prints "3", while 5 to 7 prints "5 ..
	      // 7".
	      ada_print_scalar (discr_type, range.low, stream);
	      if (range.low != range.high)
		{
		  vorn_printf (stream, " .. ");
		  ada_print_scalar (discr_type, range.high, stream);
		}
	    }
	}

      vorn_printf (stream, " =>");

      // last_field is one past the end, so equal indexes mean a variant without fields. Otherwise
      // the variant's own parts are passed down, which is how nested variant parts get printed.
      if (variant.first_field == variant.last_field)
	vorn_printf (stream, " null;");
      else
	print_record_field_types_dynamic (variant.parts,
					  variant.first_field,
					  variant.last_field, type, stream,
					  show, level + 8, flags);
    }

  vorn_printf (stream, "\n%*send case;", level + 4, "");
}

// FROM and TO delimit a half-open range, while print_selected_record_field_types includes its last
// index, hence the "- 1" in the calls. With five fields and one part whose variants cover 1 to 3
// and 3 to 4 (ends excluded), field 0 prints first, then the case, then field 4.
static void
print_record_field_types_dynamic (const vorn::array_view<variant_part> &parts,
				  int from, int to, struct type *type,
				  ui_file *stream, int show, int level,
				  const type_print_options *flags)
{
  int last_field = from;

  for (const variant_part &part : parts)
    {
      // A part without variants must be skipped before variants[0] is read.
      if (part.variants.empty ())
	continue;

      /* The fields before this part.  */
      int first_field = part.variants[0].first_field;
      print_selected_record_field_types (type, type, last_field,
					 first_field - 1, stream, show, level,
					 flags);

      print_variant_part (part, type, stream, show, level, flags);

      // Printing resumes after the furthest field of the variants that have any; the position of
      // an empty variant does not count. If all are empty it resumes at first_field.
      last_field = first_field;
      for (const variant &v : part.variants)
	if (v.last_field > last_field && v.first_field != v.last_field)
	  last_field = v.last_field;
    }

  /* The fields after the last part.  */
  print_selected_record_field_types (type, type, last_field, to - 1, stream,
				     show, level, flags);
}

static int
print_record_field_types (struct type *type, struct type *outer_type,
			  ui_file *stream, int show, int level,
			  const type_print_options *flags)
{
  struct dynamic_prop *prop = type->dyn_prop (DYN_PROP_VARIANT_PARTS);
  if (prop != nullptr)
    {
      // A property of kind PROP_TYPE leads to another type that holds the variant parts. TYPE is
      // replaced along with PROP, so the field indexes in the parts are applied to the type they
      // describe.
      if (prop->kind () == PROP_TYPE)
	{
	  type = prop->original_type ();
	  prop = type->dyn_prop (DYN_PROP_VARIANT_PARTS);
	}
      vorn_assert (prop != nullptr && prop->kind () == PROP_VARIANT_PARTS);
      print_record_field_types_dynamic (*prop->variant_parts (), 0,
					type->num_fields (), type, stream,
					show, level, flags);
      // This may exceed the number of components shown, but it is 0 only for a record without
      // fields, which is what callers need to know.
      return type->num_fields ();
    }

  return print_selected_record_field_types (type, outer_type, 0,
					    type->num_fields () - 1,
					    stream, show, level, flags);
}

static void
print_record_type (struct type *type0, ui_file *stream, int show,
		   int level, const type_print_options *flags)
{
  // When a parallel "___XVE" type exists, it replaces the original for the parent, the tag test
  // and the fields alike.
  struct type *type = ada_find_parallel_type (type0, "___XVE");
  if (type == nullptr)
    type = type0;

  struct type *parent_type = ada_parent_type (type);
  // A named parent is mentioned in the heading and its fields are left out. An unnamed one cannot
  // be mentioned, so the heading is a plain "record" and its fields are printed ahead of the
  // type's own further down.
  if (ada_type_name (parent_type) != nullptr)
    {
      bool ok;
      std::string parent_name = decoded_type_name (parent_type, &ok);
      if (!ok)
	parent_name = ada_type_name (parent_type);
      vorn_printf (stream, "new %s with record", parent_name.c_str ());
    }
  else if (parent_type == nullptr && ada_is_tagged_type (type, 0))
    vorn_printf (stream, "tagged record");
  else
    vorn_printf (stream, "record");

  if (show < 0)
    vorn_printf (stream, " ... end record");
  else
    {
      int flds = 0;
      if (parent_type != nullptr && ada_type_name (parent_type) == nullptr)
	flds += print_record_field_types (parent_type, parent_type, stream,
					  show, level, flags);
      flds += print_record_field_types (type, type, stream, show, level,
					flags);

      if (flds > 0)
	vorn_printf (stream, "\n%*send record", level, "");
      else if (flds < 0)
	vorn_printf (stream, _(" <incomplete type> end record"));
      else
	vorn_printf (stream, " null; end record");
    }
}

/* An unchecked union: a union type without discriminant.  */
static void
print_unchecked_union_type (struct type *type, ui_file *stream, int show,
			    int level, const type_print_options *flags)
{
  if (show < 0)
    vorn_printf (stream, "record (?) is ... end record");
  else if (type->num_fields () == 0)
    vorn_printf (stream, "record (?) is null; end record");
  else
    {
      vorn_printf (stream, "record (?) is\n%*scase ? is", level + 4, "");
      // There is no discriminant, so its type is passed as null and the union serves as its own
      // outer type.
      print_variant_clauses (type, nullptr, type, stream, show, level + 8,
			     flags);
      vorn_printf (stream, "\n%*send case;\n%*send record",
		   level + 4, "", level, "");
    }
}

// Parameters are labelled by position, as in "function f (a1: integer) return integer". They are
// printed with show -1, so an unnamed record or enumeration is elided, while the return type gets
// show 0. A missing return type counts as a function, and the end of the declaration says it is
// unknown.
static void
print_func_type (struct type *type, ui_file *stream, const char *name,
		 const type_print_options *flags)
{
  int i, len = type->num_fields ();

  if (type->target_type () != nullptr
      && type->target_type ()->code () == TYPE_CODE_VOID)
    vorn_printf (stream, "procedure");
  else
    vorn_printf (stream, "function");

  if (name != nullptr && name[0] != '\0')
    {
      vorn_puts (" ", stream);
      fputs_styled (name, function_name_style.style (), stream);
    }

  if (len > 0)
    {
      vorn_printf (stream, " (");
      for (i = 0; i < len; i += 1)
	{
	  if (i > 0)
	    {
	      vorn_puts ("; ", stream);
	      stream->wrap_here (4);
	    }
	  vorn_printf (stream, "a%d: ", i + 1);
	  ada_print_type (type->field (i).type (), "", stream, -1, 0, flags);
	}
      vorn_printf (stream, ")");
    }

  if (type->target_type () == nullptr)
    vorn_printf (stream, " return <unknown return type>");
  else if (type->target_type ()->code () != TYPE_CODE_VOID)
    {
      vorn_printf (stream, " return ");
      ada_print_type (type->target_type (), "", stream, 0, 0, flags);
    }
}

// VARSTRING, when not empty, is the name being declared and is printed in front as "name: ". A
// negative show elides record and enumeration bodies, 0 stops at a type's name if it has one, and
// a positive value expands the type itself.
void
ada_print_type (struct type *type0, const char *varstring, ui_file *stream,
		int show, int level, const type_print_options *flags)
{
  struct type *type = nullptr;
  if (type0 != nullptr)
    type = ada_check_typedef (ada_get_base_type (type0));
  bool is_var_decl = (varstring != nullptr && varstring[0] != '\0');

  bool have_name;
  std::string type_name;
  have_name = false;
  // The type as given is asked for its name before the base type, so a named subtype is shown
  // under its own name and not its base's.
  if (type0 != nullptr)
    type_name = decoded_type_name (type0, &have_name);
  if (!have_name && type != nullptr)
    type_name = decoded_type_name (type, &have_name);

  if (type == nullptr)
    {
      if (is_var_decl)
	vorn_printf (stream, "%.*s: ", ada_name_prefix_len (varstring),
		     varstring);
      fprintf_styled (stream, metadata_style.style (), "<null type?>");
      return;
    }

  // A subprogram is left out because print_func_type puts the name after "procedure" or
  // "function".
  if (is_var_decl && type->code () != TYPE_CODE_FUNC)
    vorn_printf (stream, "%.*s: ", ada_name_prefix_len (varstring),
		 varstring);

  // This is where expansion normally ends. Aligner types are exempt, so the type they wrap is
  // printed and not their own name.
  if (have_name && show <= 0 && !ada_is_aligner_type (type))
    {
      vorn_printf (stream, "%.*s",
		   ada_name_prefix_len (type_name.c_str ()),
		   type_name.c_str ());
      return;
    }

  if (ada_is_aligner_type (type))
    ada_print_type (ada_aligned_type (type), "", stream, show, level, flags);
  else if (ada_is_constrained_packed_array_type (type)
	   && type->code () != TYPE_CODE_PTR)
    print_array_type (type, stream, show, level, flags);
  else
    switch (type->code ())
      {
      default:
	vorn_printf (stream, "<");
	c_print_type (type, "", stream, show, level, language_ada, flags);
	vorn_printf (stream, ">");
	break;
      case TYPE_CODE_PTR:
      case TYPE_CODE_TYPEDEF:
	/* An access type; a pointer standing for a component of variable
	   size is the component.  */
	if (type->code () != TYPE_CODE_PTR
	    || (varstring != nullptr && strstr (varstring, "___XVL") == nullptr))
	  vorn_printf (stream, "access ");
	ada_print_type (type->target_type (), "", stream, show, level, flags);
	break;
      case TYPE_CODE_REF:
	vorn_printf (stream, "<ref> ");
	ada_print_type (type->target_type (), "", stream, show, level, flags);
	break;
      case TYPE_CODE_ARRAY:
	print_array_type (type, stream, show, level, flags);
	break;
      case TYPE_CODE_BOOL:
	vorn_printf (stream, "(false, true)");
	break;
      case TYPE_CODE_INT:
	{
	  const char *name = ada_type_name (type);
	  // The bounds may be encoded in the name, so this is tested before the modular and plain
	  // integer forms.
	  if (ada_is_range_type_name (name))
	    {
	      vorn_printf (stream, "range ");
	      print_range_type (type, stream, true);
	    }
	  else if (ada_is_modular_type (type))
	    print_modulus (type, stream);
	  else
	    fprintf_styled (stream, metadata_style.style (),
			    _("<%s-byte integer>"),
			    pulongest (type->length ()));
	}
	break;
      case TYPE_CODE_RANGE:
	if (is_fixed_point_type (type))
	  {
	    vorn_printf (stream, "<");
	    print_type_fixed_point (type, stream);
	    vorn_printf (stream, ">");
	  }
	else if (ada_is_modular_type (type))
	  print_modulus (type, stream);
	else
	  {
	    vorn_printf (stream, "range ");
	    // Bounds are asked for since the type is being expanded; otherwise a subtype as wide as
	    // its base would print as "range" followed by the base's name.
	    print_range (type, stream, true);
	  }
	break;
      case TYPE_CODE_FLT:
	fprintf_styled (stream, metadata_style.style (),
			_("<%s-byte float>"), pulongest (type->length ()));
	break;
      case TYPE_CODE_ENUM:
	if (show < 0)
	  vorn_printf (stream, "(...)");
	else
	  print_enum_type (type, stream);
	break;
      case TYPE_CODE_STRUCT:
	// Array descriptors are structures too, so they must be recognized before print_record_type
	// would show their internal fields.
	if (ada_is_array_descriptor_type (type))
	  print_array_type (type, stream, show, level, flags);
	else if (ada_is_bogus_array_descriptor (type))
	  vorn_printf (stream,
		       _("array (?) of ? (<mal-formed descriptor>)"));
	else
	  print_record_type (type, stream, show, level, flags);
	break;
      case TYPE_CODE_UNION:
	print_unchecked_union_type (type, stream, show, level, flags);
	break;
      case TYPE_CODE_FUNC:
	print_func_type (type, stream, varstring, flags);
	break;
      }
}

// With show 0, a type that has a decodable name prints as just that name; others are written out.
void
ada_print_typedef (struct type *type, struct symbol *new_symbol,
		   ui_file *stream)
{
  type = ada_check_typedef (type);
  ada_print_type (type, "", stream, 0, 0, &type_print_raw_options);
}
