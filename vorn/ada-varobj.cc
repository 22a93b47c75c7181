// The Ada operations of variable objects: children of records, arrays
// and access values seen through GNAT's encodings (fat pointers, wrapper
// fields, variant parts and tagged objects), their names and paths.

#include "vorn/defs.h"

#include "vorn/ada-lang.h"
#include "vorn/language.h"
#include "vorn/ui-file.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/varobj.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* A value and its type; the value may be null, the type never is.  */

static void
ada_varobj_decode_var (struct value **value_ptr, struct type **type_ptr)
{
  // The value is decoded first because a decoded value carries its own type, which then replaces
  // the caller's. Run-time facts such as an array's bounds can only be found this way; a type
  // alone can only be decoded statically.
  if (*value_ptr != nullptr)
    {
      *value_ptr = ada_get_decoded_value (*value_ptr);
      if (*value_ptr != nullptr)
	*type_ptr = ada_check_typedef (value_type (*value_ptr));
    }
  // This is a second test rather than an else, so that a decode which yields no value still leaves
  // a decoded type behind.
  if (*value_ptr == nullptr)
    *type_ptr = ada_get_decoded_type (*type_ptr);
}

/* The child of the access (VALUE, TYPE): the object it designates, or
   its type alone when there is no value or the access is null.  */

static void
ada_varobj_ind (struct value *parent_value, struct type *parent_type,
		struct value **child_value, struct type **child_type)
{
  struct value *value = nullptr;
  struct type *type = nullptr;

  if (ada_is_array_descriptor_type (parent_type))
    {
      /* Only a type can be a descriptor here: a value was decoded to the
	 array it describes.  */
      vorn_assert (parent_value == nullptr);
      vorn_assert (parent_type->code () == TYPE_CODE_TYPEDEF);

      // The descriptor is swapped for a plain pointer to the array it describes, so that the
      // target_type () step below yields that array and not the layout of the descriptor.
      while (parent_type->code () == TYPE_CODE_TYPEDEF)
	parent_type = parent_type->target_type ();
      parent_type = ada_coerce_to_simple_array_type (parent_type);
      parent_type = lookup_pointer_type (parent_type);
    }

  if (parent_value != nullptr && value_as_address (parent_value) != 0)
    {
      // The type is read back from the fetched object instead of from the declared target, which
      // keeps the returned value and type in agreement.
      value = ada_value_ind (parent_value);
      type = value_type (value);
    }
  else
    type = parent_type->target_type ();

  // Either output may be null when the caller wants only the other. The inputs are copies, so the
  // outputs may point at the very variables the inputs came from, as
  // ada_varobj_adjust_for_child_access does.
  if (child_value != nullptr)
    *child_value = value;
  if (child_type != nullptr)
    *child_type = type;
}

/* Make (VALUE, TYPE) the object whose components are the children: an
   access to a record stands for the record, a tagged object for its full
   view.  */

static void
ada_varobj_adjust_for_child_access (struct value **value,
				    struct type **type)
{
  // An access to a record with three components thus has those three as children, not a single
  // ".all". A null access stays a pointer, since there is nothing to fetch. Descriptors and packed
  // arrays are left out because they are records only in form and stand for arrays.
  if (*value != nullptr
      && (*type)->code () == TYPE_CODE_PTR
      && ((*type)->target_type ()->code () == TYPE_CODE_STRUCT
	  || (*type)->target_type ()->code () == TYPE_CODE_UNION)
      && value_as_address (*value) != 0
      && !ada_is_array_descriptor_type ((*type)->target_type ())
      && !ada_is_constrained_packed_array_type ((*type)->target_type ()))
    ada_varobj_ind (*value, *type, value, type);

  // The tag is stored in the object, so the full view can be found only with a value. This runs
  // after the dereference above so that an access to a tagged record gets the same treatment, and
  // the type is refreshed because the full view may have more components than the declared one.
  if (*value != nullptr && ada_is_tagged_type (*type, 0))
    {
      *value = ada_tag_value_at_base_address (*value);
      *type = value_type (*value);
    }
}

/* Number of children.  */

static int ada_varobj_get_number_of_children (struct value *parent_value,
					      struct type *parent_type);

// Counts the elements from the bounds: 3 .. 7 gives 7 - 3 + 1 = 5.
static int
ada_varobj_get_array_number_of_elements (struct value *parent_value,
					 struct type *parent_type)
{
  LONGEST lo, hi;

  // Bounds that depend on run-time data cannot be resolved without the object, so the array is
  // reported as having no children.
  if (parent_value == nullptr
      && is_dynamic_type (parent_type->index_type ()))
    return 0;

  if (!get_array_bounds (parent_type, &lo, &hi))
    {
      warning (_("unable to get bounds of array, assuming null array"));
      return 0;
    }

  // A null range may end well below its start: without this test 1 .. -5 would give a count of -5.
  if (hi < lo)
    return 0;
  return hi - lo + 1;
}

/* The field FIELDNO of (VALUE, TYPE): the component's value (null
   without a parent value) and type.  */

static void
ada_varobj_struct_field (struct value *parent_value, struct type *parent_type,
			 int fieldno, struct value **field_value,
			 struct type **field_type)
{
  struct value *value = nullptr;
  if (parent_value != nullptr)
    value = ada_value_primitive_field (parent_value, 0, fieldno,
				       parent_type);
  if (field_value != nullptr)
    *field_value = value;
  // The type of the fetched component is preferred to the declared one, since fetching may have
  // resolved it further; the declaration serves only when there is no value.
  if (field_type != nullptr)
    *field_type = (value != nullptr ? value_type (value)
		   : parent_type->field (fieldno).type ());
}

// Expects a parent that its caller has already decoded and adjusted. The fields skipped and
// expanded here must be the same ones as in ada_varobj_describe_struct_child, because every index
// below this count has to lead to a component there.
static int
ada_varobj_get_struct_number_of_children (struct value *parent_value,
					  struct type *parent_type)
{
  int n_children = 0;

  vorn_assert (parent_type->code () == TYPE_CODE_STRUCT
	       || parent_type->code () == TYPE_CODE_UNION);

  for (int i = 0; i < parent_type->num_fields (); i++)
    {
      if (ada_is_ignored_field (parent_type, i))
	continue;

      // A wrapper counts for as many children as it holds: a record made of a field, a wrapper of
      // two components and another field has 1 + 2 + 1 = 4 children.
      if (ada_is_wrapper_field (parent_type, i))
	{
	  struct value *elt_value;
	  struct type *elt_type;

	  ada_varobj_struct_field (parent_value, parent_type, i, &elt_value,
				   &elt_type);
	  if (ada_is_tagged_type (elt_type, 0))
	    /* The tag of the wrapped object is that of this one: decoding
	       or preparing it would fetch the full view again.  */
	    n_children += ada_varobj_get_struct_number_of_children
			    (elt_value, elt_type);
	  else
	    n_children += ada_varobj_get_number_of_children (elt_value,
							     elt_type);
	  continue;
	}

      /* A variant part still present depends on discriminants that have
	 no value: its components are not known.  */
      if (ada_is_variant_part (parent_type, i))
	continue;

      n_children++;
    }

  return n_children;
}

static int
ada_varobj_get_ptr_number_of_children (struct value *parent_value,
				       struct type *parent_type)
{
  struct type *child_type = parent_type->target_type ();

  // The target's kind is checked before the value: code and untyped storage have no object that
  // could be shown as a child, whatever the address.
  if (child_type->code () == TYPE_CODE_FUNC
      || child_type->code () == TYPE_CODE_VOID)
    return 0;

  /* A null access has no object to show.  */
  if (parent_value == nullptr || value_as_address (parent_value) == 0)
    return 0;

  return 1;
}

// The pair is decoded before it is adjusted, since the adjustment looks at type codes that an
// encoding would hide. Both steps change only the local copies, so the caller's value and type
// stay as they were. ada_varobj_describe_child prepares its parent in the same way, which keeps
// counts and indices in step.
static int
ada_varobj_get_number_of_children (struct value *parent_value,
				   struct type *parent_type)
{
  ada_varobj_decode_var (&parent_value, &parent_type);
  ada_varobj_adjust_for_child_access (&parent_value, &parent_type);

  // Such an access has one child even when it is null or has no value, unlike the plain pointers
  // handled further down. It must be recognised before the type codes are examined.
  if (ada_is_access_to_unconstrained_array (parent_type))
    return 1;

  if (parent_type->code () == TYPE_CODE_ARRAY)
    return ada_varobj_get_array_number_of_elements (parent_value,
						    parent_type);

  if (parent_type->code () == TYPE_CODE_STRUCT
      || parent_type->code () == TYPE_CODE_UNION)
    return ada_varobj_get_struct_number_of_children (parent_value,
						     parent_type);

  if (parent_type->code () == TYPE_CODE_PTR)
    return ada_varobj_get_ptr_number_of_children (parent_value, parent_type);

  // Scalars and other remaining kinds are leaves.
  return 0;
}

/* Describing one child.  */

static void ada_varobj_describe_child (struct value *parent_value,
				       struct type *parent_type,
				       const char *parent_name,
				       const char *parent_path_expr,
				       int child_index,
				       std::string *child_name,
				       struct value **child_value,
				       struct type **child_type,
				       std::string *child_path_expr);

// Walks the fields while childno counts the children already passed. Take a field A, a wrapper of
// two components and a field B. For index 2, A brings childno to 1, and 2 - 1 = 1 is below 2, so
// the search goes on inside the wrapper with index 1. For index 3, 3 - 1 = 2 is not below 2,
// childno becomes 3 and B matches.
static void
ada_varobj_describe_struct_child (struct value *parent_value,
				  struct type *parent_type,
				  const char *parent_name,
				  const char *parent_path_expr,
				  int child_index,
				  std::string *child_name,
				  struct value **child_value,
				  struct type **child_type,
				  std::string *child_path_expr)
{
  int fieldno;
  int childno = 0;

  vorn_assert (parent_type->code () == TYPE_CODE_STRUCT
	       || parent_type->code () == TYPE_CODE_UNION);

  for (fieldno = 0; fieldno < parent_type->num_fields (); fieldno++)
    {
      if (ada_is_ignored_field (parent_type, fieldno))
	continue;

      if (ada_is_wrapper_field (parent_type, fieldno))
	{
	  struct value *elt_value;
	  struct type *elt_type;

	  ada_varobj_struct_field (parent_value, parent_type, fieldno,
				   &elt_value, &elt_type);
	  // The choice between the two counting functions must be the one made in
	  // ada_varobj_get_struct_number_of_children; a different count here would shift every later
	  // index.
	  const bool tagged = ada_is_tagged_type (elt_type, 0);
	  int elt_n_children
	    = (tagged
	       ? ada_varobj_get_struct_number_of_children (elt_value, elt_type)
	       : ada_varobj_get_number_of_children (elt_value, elt_type));

	  /* The wrapper's components take its place: it adds no level of
	     its own.  */
	  if (child_index - childno < elt_n_children)
	    {
	      // The parent's name and path are handed on unchanged, so a wrapped component gets a path
	      // such as "(rec).x" with no trace of the wrapper.
	      if (tagged)
		ada_varobj_describe_struct_child
		  (elt_value, elt_type, parent_name, parent_path_expr,
		   child_index - childno, child_name, child_value,
		   child_type, child_path_expr);
	      else
		ada_varobj_describe_child
		  (elt_value, elt_type, parent_name, parent_path_expr,
		   child_index - childno, child_name, child_value,
		   child_type, child_path_expr);
	      return;
	    }

	  childno += elt_n_children;
	  continue;
	}

      // childno is not advanced, because the count leaves this field out as well.
      if (ada_is_variant_part (parent_type, fieldno))
	continue;

      if (childno == child_index)
	{
	  /* The name without the encoding's suffixes.  */
	  const char *field_name = parent_type->field (fieldno).name ();
	  int child_name_len = ada_name_prefix_len (field_name);

	  if (child_name != nullptr)
	    *child_name = string_printf ("%.*s", child_name_len, field_name);

	  // One call serves both outputs, as ada_varobj_struct_field accepts null for either.
	  if (child_value != nullptr || child_type != nullptr)
	    ada_varobj_struct_field (parent_value, parent_type, fieldno,
				     child_value, child_type);

	  // The parentheses let the parent's path be any expression: "p.all" and a field x give
	  // "(p.all).x".
	  if (child_path_expr != nullptr)
	    *child_path_expr = string_printf ("(%s).%.*s", parent_path_expr,
					      child_name_len, field_name);
	  return;
	}

      childno++;
    }

  // Reached only if CHILD_INDEX is not below the number of children of this record, which breaks
  // the precondition of the call.
  internal_error (_("%s: unexpected code path"), __func__);
}

// Describes the designated object: a parent named "p" gives the name "p.all" and the path
// "(p).all".
static void
ada_varobj_describe_ptr_child (struct value *parent_value,
			       struct type *parent_type,
			       const char *parent_name,
			       const char *parent_path_expr,
			       int child_index,
			       std::string *child_name,
			       struct value **child_value,
			       struct type **child_type,
			       std::string *child_path_expr)
{
  if (child_name != nullptr)
    *child_name = string_printf ("%s.all", parent_name);

  // Without a parent value the child's value keeps the null that ada_varobj_describe_child stored
  // beforehand.
  if (child_value != nullptr && parent_value != nullptr)
    ada_varobj_ind (parent_value, parent_type, child_value, nullptr);

  // The type is found by a separate call, so it can be had without a parent value or without
  // asking for the child's value.
  if (child_type != nullptr)
    ada_varobj_ind (parent_value, parent_type, nullptr, child_type);

  if (child_path_expr != nullptr)
    *child_path_expr = string_printf ("(%s).all", parent_path_expr);
}

/* VAL printed as a scalar of TYPE: enumeration indices read as their
   literals.  */

static std::string
ada_varobj_scalar_image (struct type *type, LONGEST val)
{
  string_file buf;

  ada_print_scalar (type, val, &buf);
  return buf.release ();
}

// Describes one element by turning the zero-based child index into an index of the array's own
// index type, which then gives the name, the value and the path.
static void
ada_varobj_describe_simple_array_child (struct value *parent_value,
					struct type *parent_type,
					const char *parent_name,
					const char *parent_path_expr,
					int child_index,
					std::string *child_name,
					struct value **child_value,
					struct type **child_type,
					std::string *child_path_expr)
{
  vorn_assert (parent_type->code () == TYPE_CODE_ARRAY);

  struct type *index_type = parent_type->index_type ();
  // Children count from zero, Ada indices from the low bound: with an index range of 5 .. 9, child
  // 2 is element 7.
  LONGEST real_index = child_index + ada_discrete_type_low_bound (index_type);

  if (child_name != nullptr)
    *child_name = ada_varobj_scalar_image (index_type, real_index);

  if (child_value != nullptr && parent_value != nullptr)
    {
      // The subscript is built in the index type, not as a plain integer, so that arrays indexed
      // by an enumeration are subscripted with a value of that type.
      struct value *index_value = value_from_longest (index_type, real_index);
      *child_value = ada_value_subscript (parent_value, 1, &index_value);
    }

  if (child_type != nullptr)
    {
      // The type of the fetched element is preferred, since it may be more exact than the declared
      // element type. *CHILD_VALUE can be read here because it was cleared before this function
      // was called.
      if (child_value != nullptr && *child_value != nullptr)
	*child_type = value_type (*child_value);
      else
	*child_type = parent_type->target_type ();
    }

  if (child_path_expr != nullptr)
    {
      // The image is made again rather than taken from CHILD_NAME, which may be null when only the
      // path is wanted.
      std::string index_img = ada_varobj_scalar_image (index_type,
						       real_index);

      /* An enumeration literal may be overloaded: qualifying it with its
	 type keeps the path unambiguous.  */
      while (index_type->code () == TYPE_CODE_RANGE)
	index_type = index_type->target_type ();

      const char *index_type_name = nullptr;
      if (index_type->code () == TYPE_CODE_ENUM
	  || index_type->code () == TYPE_CODE_BOOL)
	index_type_name = ada_type_name (index_type);

      // An integer index, or an enumeration without a name, takes the plain form, as in
      // "(arr)(7)". A literal red of a type color gives "(arr)(color'(red))".
      if (index_type_name != nullptr)
	{
	  // The decoded name is held in a local string because the formatting below reads it through a
	  // pointer.
	  std::string decoded = ada_decode (index_type_name);
	  int prefix_len = ada_name_prefix_len (decoded.c_str ());
	  *child_path_expr = string_printf ("(%s)(%.*s'(%s))",
					    parent_path_expr, prefix_len,
					    decoded.c_str (),
					    index_img.c_str ());
	}
      else
	*child_path_expr = string_printf ("(%s)(%s)", parent_path_expr,
					  index_img.c_str ());
    }
}

// Describes child CHILD_INDEX, counted from zero and below the result of
// ada_varobj_get_number_of_children for the same parent. Each output may be null, and only what is
// asked for is worked out; the parent's name matters only when a child name is wanted.
static void
ada_varobj_describe_child (struct value *parent_value,
			   struct type *parent_type,
			   const char *parent_name,
			   const char *parent_path_expr,
			   int child_index,
			   std::string *child_name,
			   struct value **child_value,
			   struct type **child_type,
			   std::string *child_path_expr)
{
  /* A path expression is built on the parent's.  */
  vorn_assert (child_path_expr == nullptr || parent_path_expr != nullptr);

  ada_varobj_decode_var (&parent_value, &parent_type);
  ada_varobj_adjust_for_child_access (&parent_value, &parent_type);

  // Outputs are cleared before any branch runs, because some branches leave one untouched, such as
  // the value when the parent has none. Callers such as ada_value_of_child pass uninitialised
  // pointers and rely on this.
  if (child_name != nullptr)
    child_name->clear ();
  if (child_value != nullptr)
    *child_value = nullptr;
  if (child_type != nullptr)
    *child_type = nullptr;
  if (child_path_expr != nullptr)
    child_path_expr->clear ();

  // A non-null access to a record has already been replaced by the record, so the pointers left
  // here are those to other kinds of object and those with nothing to dereference.
  if (ada_is_access_to_unconstrained_array (parent_type)
      || parent_type->code () == TYPE_CODE_PTR)
    {
      ada_varobj_describe_ptr_child (parent_value, parent_type, parent_name,
				     parent_path_expr, child_index,
				     child_name, child_value, child_type,
				     child_path_expr);
      return;
    }

  if (parent_type->code () == TYPE_CODE_ARRAY)
    {
      ada_varobj_describe_simple_array_child
	(parent_value, parent_type, parent_name, parent_path_expr,
	 child_index, child_name, child_value, child_type, child_path_expr);
      return;
    }

  if (parent_type->code () == TYPE_CODE_STRUCT
      || parent_type->code () == TYPE_CODE_UNION)
    {
      ada_varobj_describe_struct_child
	(parent_value, parent_type, parent_name, parent_path_expr,
	 child_index, child_name, child_value, child_type, child_path_expr);
      return;
    }

  // A parent with no components gets only a placeholder name; the value and type stay null and the
  // path empty.
  if (child_name != nullptr)
    *child_name = "???";
}

static std::string
ada_varobj_get_name_of_child (struct value *parent_value,
			      struct type *parent_type,
			      const char *parent_name, int child_index)
{
  std::string child_name;

  // The null parent path is allowed because no path is requested.
  ada_varobj_describe_child (parent_value, parent_type, parent_name, nullptr,
			     child_index, &child_name, nullptr, nullptr,
			     nullptr);
  return child_name;
}

/* The display string.  */

static std::string
ada_varobj_get_value_image (struct value *value,
			    struct value_print_options *opts)
{
  string_file buffer;

  common_val_print (value, &buffer, 0, opts, current_language);
  return buffer.release ();
}

// Shows the length in brackets, as in "[5]", followed by the text for a string. The elements
// themselves are seen through the children.
static std::string
ada_varobj_get_value_of_array_variable (struct value *value,
					struct type *type,
					struct value_print_options *opts)
{
  const int numchild = ada_varobj_get_array_number_of_elements (value, type);

  /* A string reads better with its text than with its length alone.  */
  if (value != nullptr && ada_is_string_type (type)
      && (opts->format == 0 || opts->format == 's'))
    {
      std::string str = ada_varobj_get_value_image (value, opts);
      return string_printf ("[%d] %s", numchild, str.c_str ());
    }
  // A string also ends up here when it has no value or when another format, such as hexadecimal,
  // was requested.
  return string_printf ("[%d]", numchild);
}

// Only decodes the variable and does not adjust it for child access. An access to a record
// therefore displays its own pointer value, although its children are the components of the
// record.
static std::string
ada_varobj_get_value_of_variable (struct value *value, struct type *type,
				  struct value_print_options *opts)
{
  ada_varobj_decode_var (&value, &type);

  switch (type->code ())
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      // The contents are left to the children, so this text stays the same when a component
      // changes.
      return "{...}";
    case TYPE_CODE_ARRAY:
      return ada_varobj_get_value_of_array_variable (value, type, opts);
    default:
      if (value == nullptr)
	return std::string ();
      return ada_varobj_get_value_image (value, opts);
    }
}

/* The operations.  */

static int
ada_number_of_children (const struct varobj *var)
{
  return ada_varobj_get_number_of_children (var->value.get (), var->type);
}

static std::string
ada_name_of_variable (const struct varobj *parent)
{
  // The name of the variable itself needs no Ada treatment; only the names of children do.
  return c_varobj_ops.name_of_variable (parent);
}

static std::string
ada_name_of_child (const struct varobj *parent, int index)
{
  return ada_varobj_get_name_of_child (parent->value.get (), parent->type,
				       parent->name.c_str (), index);
}

static std::string
ada_path_expr_of_child (const struct varobj *child)
{
  const struct varobj *parent = child->parent;
  // Paths nest one level at a time: from a parent path "r", field a gives "(r).a", and its element
  // 3 gives "((r).a)(3)".
  const std::string parent_path_expr = varobj_get_path_expr (parent);
  std::string path_expr;

  ada_varobj_describe_child (parent->value.get (), parent->type,
			     parent->name.c_str (), parent_path_expr.c_str (),
			     child->index, nullptr, nullptr, nullptr,
			     &path_expr);
  return path_expr;
}

static struct value *
ada_value_of_child (const struct varobj *parent, int index)
{
  struct value *value;

  ada_varobj_describe_child (parent->value.get (), parent->type,
			     parent->name.c_str (), nullptr, index, nullptr,
			     &value, nullptr, nullptr);
  return value;
}

static struct type *
ada_type_of_child (const struct varobj *parent, int index)
{
  struct type *type;

  // The parent's name can be null because no child name is requested.
  ada_varobj_describe_child (parent->value.get (), parent->type, nullptr,
			     nullptr, index, nullptr, nullptr, &type,
			     nullptr);
  return type;
}

static std::string
ada_value_of_variable (const struct varobj *var,
		       enum varobj_display_formats format)
{
  struct value_print_options opts;

  // The options must be filled in before use, since the array display tests opts.format.
  varobj_formatted_print_options (&opts, format);
  return ada_varobj_get_value_of_variable (var->value.get (), var->type,
					   &opts);
}

static bool
ada_value_is_changeable_p (const struct varobj *var)
{
  // The value's type is preferred to the recorded one, which is used when there is no value.
  struct type *type = (var->value != nullptr ? value_type (var->value.get ())
		       : var->type);

  // A reference is looked through so that a string or an access behind it is recognised by the
  // tests below.
  if (type->code () == TYPE_CODE_REF)
    type = type->target_type ();

  if (ada_is_access_to_unconstrained_array (type))
    return true;

  // The display of a string includes its text, not just its length, so a changed character has to
  // count as a change.
  if (ada_is_string_type (type))
    return true;

  return varobj_default_value_is_changeable_p (var);
}

/* A discriminant may change the components of a record without changing
   its type: a new count or new names mean new children.  */

static bool
ada_value_has_mutated (const struct varobj *var, struct value *new_val,
		       struct type *new_type)
{
  // A different count settles the matter without building any names, for instance when a
  // discriminant makes a third component appear.
  if (ada_varobj_get_number_of_children (new_val, new_type)
      != var->num_children)
    return true;

  int from = -1;
  int to = -1;
  // The pair of -1 asks for no particular range; the loop depends on this call to turn it into
  // bounds within the children vector.
  varobj_restrict_range (var->children, &from, &to);
  // With equal counts one component may still have replaced another, and then the names differ.
  // Null entries have no child to compare with and are skipped.
  for (int i = from; i < to; i++)
    if (var->children[i] != nullptr
	&& ada_varobj_get_name_of_child (new_val, new_type, var->name.c_str (),
				      i)
	!= var->children[i]->name)
      return true;

  return false;
}

// The entries are matched by position, so their order must follow the members of lang_varobj_ops.
const struct lang_varobj_ops ada_varobj_ops =
{
  ada_number_of_children,
  ada_name_of_variable,
  ada_name_of_child,
  ada_path_expr_of_child,
  ada_value_of_child,
  ada_type_of_child,
  ada_value_of_variable,
  ada_value_is_changeable_p,
  ada_value_has_mutated,
  varobj_default_is_path_expr_parent,
};
