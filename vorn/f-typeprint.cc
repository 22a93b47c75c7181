// The Fortran type printer: base types, derived types with their
// components, pointer markers and array dimensions in Fortran syntax.

#include "vorn/defs.h"

#include "vorn/cli/cli-style.h"
#include "vorn/f-lang.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

// Prints a type as a Fortran declaration, in pieces placed around the variable name. print_type
// writes the base type, the markers that open before the name, the name, and last the dimensions,
// closers and parameter lists. The pieces are recursive walks down the target types, and SHOW sets
// how deep they go: at zero or less a named type is written by name alone. The base walk opens a
// pointer's parenthesis and the suffix walk closes it, so a change to what one of them expands has
// to be matched in the other.
static void f_type_print_base (struct type *type, ui_file *stream, int show,
			       int level);
static void f_type_print_varspec_prefix (struct type *type, ui_file *stream,
					 int show, int passed_a_ptr);
static void f_type_print_varspec_suffix (struct type *type, ui_file *stream,
					 int show, int passed_a_ptr,
					 int demangled_args,
					 int arrayprint_recurse_level,
					 bool print_rank_only);

void
f_language::print_typedef (struct type *type, struct symbol *new_symbol,
			   ui_file *stream) const
{
  // The typedef is resolved first, so the type behind it is printed. The empty name is not null,
  // which still lets print_type write the suffix of an unnamed type.
  type = check_typedef (type);
  print_type (type, "", stream, 0, 0, &type_print_raw_options);
}

void
f_language::print_type (struct type *type, const char *varstring,
			ui_file *stream, int show, int level,
			const type_print_options *flags) const
{
  enum type_code code;

  f_type_print_base (type, stream, show, level);
  code = type->code ();
  if ((varstring != nullptr && *varstring != '\0')
      /* Markers or dimensions follow, unless only a name does.  */
      || ((show > 0 || type->name () == nullptr)
	  && (code == TYPE_CODE_FUNC
	      || code == TYPE_CODE_METHOD
	      || code == TYPE_CODE_ARRAY
	      || ((code == TYPE_CODE_PTR
		   || code == TYPE_CODE_REF)
		  && (type->target_type ()->code () == TYPE_CODE_FUNC
		      || (type->target_type ()->code ()
			  == TYPE_CODE_METHOD)
		      || (type->target_type ()->code ()
			  == TYPE_CODE_ARRAY))))))
    vorn_puts (" ", stream);
  f_type_print_varspec_prefix (type, stream, show, 0);

  if (varstring != nullptr)
    {
      int demangled_args;

      vorn_puts (varstring, stream);

      /* A name that ends in ")" carries its own parameter list.  */
      demangled_args = (*varstring != '\0'
			&& varstring[strlen (varstring) - 1] == ')');
      if (type->name () == nullptr || show > 0)
	f_type_print_varspec_suffix (type, stream, show, 0, demangled_args,
				     0, false);
    }
}

/* The pointer and function markers before a variable name.  */

static void
f_type_print_varspec_prefix (struct type *type, ui_file *stream, int show,
			     int passed_a_ptr)
{
  if (type == nullptr)
    return;

  if (type->name () && show <= 0)
    return;

  QUIT;

  switch (type->code ())
    {
    case TYPE_CODE_PTR:
      // PASSED_A_PTR makes a function reached directly through a pointer open a parenthesis; an
      // array in between passes 0 again. The suffix printer writes the closing one just before the
      // parameter list.
      f_type_print_varspec_prefix (type->target_type (), stream, 0, 1);
      break;

    case TYPE_CODE_FUNC:
      f_type_print_varspec_prefix (type->target_type (), stream, 0, 0);
      if (passed_a_ptr)
	vorn_puts ("(", stream);
      break;

    case TYPE_CODE_ARRAY:
      f_type_print_varspec_prefix (type->target_type (), stream, 0, 0);
      break;

    default:
      break;
    }
}

/* The dimensions, pointer closers and parameter lists after a variable
   name.  */

static void
f_type_print_varspec_suffix (struct type *type, ui_file *stream, int show,
			     int passed_a_ptr, int demangled_args,
			     int arrayprint_recurse_level,
			     bool print_rank_only)
{
  if (type == nullptr)
    return;

  if (type->name () && show <= 0)
    return;

  QUIT;

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      // A multi-dimensional array is a chain of array types whose outermost link is the last
      // Fortran dimension. The level makes the first link write the enclosing parentheses and the
      // inner ones end in a comma. It is passed by value, so a nested call cannot disturb the
      // caller's count.
      arrayprint_recurse_level++;

      if (arrayprint_recurse_level == 1)
	vorn_puts ("(", stream);

      // An array that is not associated or allocated has no bounds worth printing, so a colon
      // stands for the dimension. The flag is handed down to the inner dimensions, which makes a
      // rank-2 array print as (:,:).
      if (type_not_associated (type))
	print_rank_only = true;
      else if (type_not_allocated (type))
	print_rank_only = true;
      else if ((type->associated_prop () != nullptr
		&& type->associated_prop ()->kind () != PROP_CONST)
	       || (type->allocated_prop () != nullptr
		   && type->allocated_prop ()->kind () != PROP_CONST)
	       || (type->data_location () != nullptr
		   && type->data_location ()->kind () != PROP_CONST))
	{
	  /* A deferred shape seen without an object.  */
	  print_rank_only = true;
	}

      // Inner dimensions are written before this one's bounds to restore source order. For a(3,4)
      // the outer type runs to 4 and its target to 3: the nested call writes "3,", then this level
      // adds "4" and the closing parenthesis.
      if (type->target_type ()->code () == TYPE_CODE_ARRAY)
	f_type_print_varspec_suffix (type->target_type (), stream, 0, 0, 0,
				     arrayprint_recurse_level,
				     print_rank_only);

      if (print_rank_only)
	vorn_puts (":", stream);
      else
	{
	  LONGEST lower_bound = f77_get_lowerbound (type);
	  // A lower bound of 1 is Fortran's default and is left out: bounds 1 to 5 print as 5, bounds
	  // 0 to 5 as 0:5.
	  if (lower_bound != 1)
	    vorn_printf (stream, "%s:", plongest (lower_bound));

	  /* An assumed-size array has no upper bound.  */
	  if (type->bounds ()->high.kind () == PROP_UNDEFINED)
	    vorn_printf (stream, "*");
	  else
	    {
	      // The undefined case has to be taken out first: f77_get_upperbound answers with the
	      // lower bound there, and an assumed-size dimension starting at 1 would print as 1
	      // instead of an asterisk.
	      LONGEST upper_bound = f77_get_upperbound (type);
	      vorn_puts (plongest (upper_bound), stream);
	    }
	}

      if (type->target_type ()->code () != TYPE_CODE_ARRAY)
	f_type_print_varspec_suffix (type->target_type (), stream, 0, 0, 0,
				     arrayprint_recurse_level,
				     print_rank_only);

      if (arrayprint_recurse_level == 1)
	vorn_puts (")", stream);
      else
	vorn_puts (",", stream);
      arrayprint_recurse_level--;
      break;

    case TYPE_CODE_PTR:
    case TYPE_CODE_REF:
      f_type_print_varspec_suffix (type->target_type (), stream, 0, 1, 0,
				   arrayprint_recurse_level, false);
      vorn_puts (" )", stream);
      break;

    case TYPE_CODE_FUNC:
      {
	int i, nfields = type->num_fields ();

	f_type_print_varspec_suffix (type->target_type (), stream, 0,
				     passed_a_ptr, 0,
				     arrayprint_recurse_level, false);
	if (passed_a_ptr)
	  vorn_puts (") ", stream);
	vorn_puts ("(", stream);
	const language_defn *fortran = language_def (language_fortran);
	// A prototype without parameters prints the void type between the parentheses, while a
	// function without a prototype leaves them empty, so the two can be told apart.
	if (nfields == 0 && type->is_prototyped ())
	  fortran->print_type (builtin_f_type (type->arch ())->builtin_void,
			       "", stream, -1, 0, 0);
	else
	  for (i = 0; i < nfields; i++)
	    {
	      if (i > 0)
		{
		  vorn_puts (", ", stream);
		  stream->wrap_here (4);
		}
	      fortran->print_type (type->field (i).type (), "", stream, -1,
				   0, 0);
	    }
	vorn_puts (")", stream);
      }
      break;

    default:
      break;
    }
}

/* ", extends(PARENT) ::" for a derived type with a parent.  */

static void
f_type_print_derivation_info (struct type *type, ui_file *stream)
{
  /* A derived type has at most one parent, its first field.  */
  if (TYPE_N_BASECLASSES (type) > 0)
    vorn_printf (stream, ", extends(%s) ::", type->field (0).type ()->name ());
}

static void
f_type_print_base (struct type *type, ui_file *stream, int show, int level)
{
  // LEVEL is the indentation in blanks, which the "%*s" conversions produce by padding an empty
  // string. A null type prints a marker and is not followed, so a component without a type does
  // not stop the listing.
  int index;

  QUIT;

  stream->wrap_here (4);
  if (type == nullptr)
    {
      fputs_styled ("<type unknown>", metadata_style.style (), stream);
      return;
    }

  /* A named type at this depth prints by its name.  */
  if ((show <= 0) && (type->name () != nullptr))
    {
      // The prefix sets derived types apart from intrinsic ones: at level 4 a derived type named
      // point prints as four blanks and "Type point", an integer type as four blanks and its bare
      // name. Returning here also bypasses the allocatable attribute at the end.
      const char *prefix = "";
      if (type->code () == TYPE_CODE_UNION)
	prefix = "Type, C_Union :: ";
      else if (type->code () == TYPE_CODE_STRUCT
	       || type->code () == TYPE_CODE_NAMELIST)
	prefix = "Type ";
      vorn_printf (stream, "%*s%s%s", level, "", prefix, type->name ());
      return;
    }

  // A typedef is left alone so that its own case can print the target with SHOW 0, by name if it
  // has one.
  if (type->code () != TYPE_CODE_TYPEDEF)
    type = check_typedef (type);

  switch (type->code ())
    {
    case TYPE_CODE_TYPEDEF:
      f_type_print_base (type->target_type (), stream, 0, level);
      break;

    case TYPE_CODE_ARRAY:
      // Only the element type belongs before the variable name; the suffix printer adds the
      // dimensions. SHOW is not reduced, so an array of a derived type can still list the
      // components.
      f_type_print_base (type->target_type (), stream, show, level);
      break;
    case TYPE_CODE_FUNC:
      if (type->target_type () == nullptr)
	type_print_unknown_return_type (stream);
      else
	f_type_print_base (type->target_type (), stream, show, level);
      break;

    case TYPE_CODE_PTR:
      vorn_printf (stream, "%*sPTR TO -> ( ", level, "");
      f_type_print_base (type->target_type (), stream, show, 0);
      break;

    case TYPE_CODE_REF:
      vorn_printf (stream, "%*sREF TO -> ( ", level, "");
      f_type_print_base (type->target_type (), stream, show, 0);
      break;

    case TYPE_CODE_VOID:
      {
	struct type *void_type = builtin_f_type (type->arch ())->builtin_void;
	vorn_printf (stream, "%*s%s", level, "", void_type->name ());
      }
      break;

    case TYPE_CODE_UNDEF:
      vorn_printf (stream, "%*sstruct <unknown>", level, "");
      break;

    case TYPE_CODE_ERROR:
      vorn_printf (stream, "%*s%s", level, "", TYPE_ERROR_NAME (type));
      break;

    case TYPE_CODE_RANGE:
      vorn_printf (stream, "%*s<range type>", level, "");
      break;

    case TYPE_CODE_CHAR:
    case TYPE_CODE_INT:
      /* A C "char" is Fortran's character.  */
      if (type->name () != nullptr && strcmp (type->name (), "char") == 0)
	vorn_printf (stream, "%*scharacter", level, "");
      else
	goto default_case;
      break;

    case TYPE_CODE_STRING:
      /* A length not yet resolved against an object is unknown.  */
      if (type->bounds ()->high.is_constant ())
	{
	  // The upper bound serves as the length, which fits bounds that start at 1: 1 to 12 prints as
	  // character*12.
	  LONGEST upper_bound = f77_get_upperbound (type);

	  vorn_printf (stream, "character*%s", pulongest (upper_bound));
	}
      else
	vorn_printf (stream, "%*scharacter*(*)", level, "");
      break;

    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_NAMELIST:
      if (type->code () == TYPE_CODE_UNION)
	vorn_printf (stream, "%*sType, C_Union :: ", level, "");
      else
	vorn_printf (stream, "%*sType", level, "");

      if (show > 0)
	f_type_print_derivation_info (type, stream);

      vorn_puts (" ", stream);

      vorn_puts (type->name (), stream);

      /* The components only when the type is expanded.  */
      if (show > 0)
	{
	  vorn_puts ("\n", stream);
	  for (index = 0; index < type->num_fields (); index++)
	    {
	      struct type *field_type = type->field (index).type ();

	      // Components are indented four blanks more and use up one level of SHOW. With SHOW at 1
	      // a nested named type comes out as its name; at 2 a nested derived type is expanded in
	      // place.
	      f_type_print_base (field_type, stream, show - 1, level + 4);
	      vorn_puts (" :: ", stream);
	      fputs_styled (type->field (index).name (),
			    variable_name_style.style (), stream);
	      if (field_type != nullptr
		  && (field_type->name () == nullptr || show > 1))
		f_type_print_varspec_suffix (field_type, stream, show - 1, 0,
					     0, 0, false);
	      vorn_puts ("\n", stream);
	    }
	  vorn_printf (stream, "%*sEnd Type ", level, "");
	  vorn_puts (type->name (), stream);
	}
      break;

    case TYPE_CODE_MODULE:
      vorn_printf (stream, "%*smodule %s", level, "", type->name ());
      break;

    default_case:
    default:
      /* The other kinds print by their names, which they must have.  */
      if (type->name () != nullptr)
	vorn_printf (stream, "%*s%s", level, "", type->name ());
      else
	error (_("Invalid type code (%d) in symbol table."), type->code ());
      break;
    }

  // Types that returned early with their name do not get here. For an allocatable array the
  // recursive call has already written the element type, so the attribute follows it, as in "real,
  // allocatable".
  if (type->allocated_prop () != nullptr)
    vorn_puts (", allocatable", stream);
}
