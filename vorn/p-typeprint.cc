// The Pascal type printer: ^T, array [l..h] of T, record ... end, class
// sections, set of T, enumerations and procedure and function types.

#include "vorn/defs.h"
#include "vorn/p-lang.h"

#include <cctype>
#include <cstring>

#include "vorn/cli/cli-style.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/utils.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

// Writes a type as Pascal-like text in three steps on one stream: a prefix ("^", "array [..] of",
// "function"), then a base (a name or a written-out body), then a suffix (closing parentheses,
// arguments, result type). The driver runs them in that order and places the variable's name, and
// the steps call each other and the driver again for elements, fields and arguments. A show
// argument sets the depth: above zero a named type is written out, at zero it is given by name,
// and below zero a nameless record, union or enumeration is shortened to dots. Level is the
// indentation of nested bodies.
static void pascal_type_print_base (struct type *type, ui_file *stream,
				    int show, int level,
				    const type_print_options *flags);
static void pascal_type_print_varspec_prefix (struct type *type,
					      ui_file *stream, int show,
					      int passed_a_ptr,
					      const type_print_options *flags);
static void pascal_type_print_varspec_suffix (struct type *type,
					      ui_file *stream, int show,
					      int passed_a_ptr,
					      int demangled_args,
					      const type_print_options *flags);

/* A function's result is "function" only when it yields something.  */

static bool
pascal_returns_value (struct type *type)
{
  // A missing target type counts as no result here, so the keyword is then "procedure".
  return (type->target_type () != nullptr
	  && type->target_type ()->code () != TYPE_CODE_VOID);
}

static void
pascal_print_type (struct type *type, const char *varstring,
		   ui_file *stream, int show, int level,
		   const type_print_options *flags)
{
  // The code is read before typedefs are stripped, so a variable whose type is a typedef of a
  // function takes the "name : type" path below, not the "function name" one.
  enum type_code code = type->code ();

  if (show > 0)
    type = check_typedef (type);

  if (code == TYPE_CODE_FUNC || code == TYPE_CODE_METHOD)
    {
      // The keyword goes before the name, as in "function  Area"; other types put the name first,
      // as in "x : Integer".
      pascal_type_print_varspec_prefix (type, stream, show, 0, flags);
      if (varstring != nullptr)
	vorn_puts (varstring, stream);
    }
  else
    {
      if (varstring != nullptr)
	{
	  vorn_puts (varstring, stream);
	  // An empty name, as argument and element types pass, must not leave a stray " : " in front
	  // of the type.
	  if (varstring[0] != '\0')
	    vorn_puts (" : ", stream);
	}
      pascal_type_print_varspec_prefix (type, stream, show, 0, flags);
    }

  pascal_type_print_base (type, stream, show, level, flags);

  // A name with "(" in it, such as "Area(int)", already spells its arguments, and the suffix must
  // not list them a second time.
  int demangled_args = (varstring != nullptr
			&& strchr (varstring, '(') != nullptr);
  pascal_type_print_varspec_suffix (type, stream, show, 0, demangled_args,
				    flags);
}

void
pascal_language::print_type (struct type *type, const char *varstring,
			     ui_file *stream, int show, int level,
			     const type_print_options *flags) const
{
  pascal_print_type (type, varstring, stream, show, level, flags);
}

void
pascal_language::print_typedef (struct type *type, struct symbol *new_symbol,
				ui_file *stream) const
{
  // Stripping the typedef first makes the right-hand side show what the new name stands for; with
  // show at 0, a target that has a name is then given by that name.
  type = check_typedef (type);
  vorn_printf (stream, "type %s = ", new_symbol->print_name ());
  type_print (type, "", stream, 0);
  vorn_puts (";", stream);
}

/* The method name and the argument types a physical name spells as
   counted runs ("3int4char"), after its constructor or destructor
   mark.  */

static void
pascal_type_print_method_args (const char *physname, const char *methodname,
			       ui_file *stream)
{
  // Both marks are six characters long, so "__ct__3int4char" continues as "3int4char" and, for a
  // method Create, prints "Create (int, char)".
  if (startswith (physname, "__ct__") || startswith (physname, "__dt__"))
    physname += 6;

  vorn_puts (methodname, stream);

  if (physname[0] == '\0')
    return;

  vorn_puts (" (", stream);
  while (isdigit ((unsigned char) physname[0]))
    {
      size_t len = 0;
      // Reads the decimal count: "12" gives 1, then 10 * 1 + 2 = 12. At least one digit is
      // consumed on each pass of the outer loop, so even a count of zero moves it forward.
      while (isdigit ((unsigned char) physname[0]))
	{
	  len = 10 * len + (physname[0] - '0');
	  physname++;
	}
      /* A count running past the name is cut at its end.  */
      size_t rest = strlen (physname);
      if (len > rest)
	len = rest;
      // The run is not terminated where it ends, as the next count follows directly, so the
      // precision has to limit what is printed.
      vorn_printf (stream, "%.*s", (int) len, physname);
      physname += len;
      if (physname[0] != '\0')
	vorn_puts (", ", stream);
    }
  vorn_puts (")", stream);
}

/* Whether the prefix or suffix of TYPE prints anything: a named type
   shown by its name has neither.  */

static bool
pascal_varspec_needed (struct type *type, int show)
{
  // Prefix and suffix both ask this with the same rule, so a type given by its name gets neither
  // an opening part nor a closing one.
  if (type == nullptr || (type->name () != nullptr && show <= 0))
    return false;
  QUIT;
  return true;
}

static void
pascal_type_print_varspec_prefix (struct type *type, ui_file *stream,
				  int show, int passed_a_ptr,
				  const type_print_options *flags)
{
  if (!pascal_varspec_needed (type, show))
    return;

  switch (type->code ())
    {
    case TYPE_CODE_PTR:
      /* An untyped pointer is the base type "pointer" on its own: "^"
	 would make it a pointer to one.  */
      if (type->target_type () != nullptr
	  && type->target_type ()->code () == TYPE_CODE_VOID)
	break;
      vorn_puts ("^", stream);
      // The target gets show 0, so the walk stops at the first named type, and passed_a_ptr 1, so
      // a nameless array or function opens a parenthesis. A pointer to a nameless array gives
      // "^(array [1..3] of Integer)", its last parenthesis coming from the suffix.
      pascal_type_print_varspec_prefix (type->target_type (), stream, 0, 1,
					flags);
      break;

    case TYPE_CODE_REF:
      pascal_type_print_varspec_prefix (type->target_type (), stream, 0, 1,
					flags);
      vorn_puts ("&", stream);
      break;

    case TYPE_CODE_METHOD:
    case TYPE_CODE_FUNC:
      if (passed_a_ptr)
	vorn_puts ("(", stream);
      vorn_puts (pascal_returns_value (type) ? "function  " : "procedure ",
		 stream);
      // Only a method reached through a pointer or reference names its class here, as "TFoo::"; a
      // method printed directly has its own name put after the keyword by the caller.
      if (type->code () == TYPE_CODE_METHOD && passed_a_ptr)
	{
	  vorn_puts (" ", stream);
	  pascal_type_print_base (TYPE_SELF_TYPE (type), stream, 0,
				  passed_a_ptr, flags);
	  vorn_puts ("::", stream);
	}
      break;

    case TYPE_CODE_ARRAY:
      if (passed_a_ptr)
	vorn_puts ("(", stream);
      vorn_puts ("array ", stream);
      /* An open or dynamic array has no constant bounds to show.  */
      if (type->target_type () != nullptr
	  && type->target_type ()->length () > 0
	  && type->bounds () != nullptr
	  && type->bounds ()->low.is_constant ()
	  && type->bounds ()->high.is_constant ())
	vorn_printf (stream, "[%s..%s] ",
		     plongest (type->bounds ()->low.const_val ()),
		     plongest (type->bounds ()->high.const_val ()));
      // The element type is left to the base step, which runs the whole printer on it; a nested
      // array thus writes its own "array [..] of" after this one.
      vorn_puts ("of ", stream);
      break;

    default:
      /* Pascal has no declarator syntax for the other kinds of type.  */
      break;
    }
}

/* The argument list of the function type TYPE; nothing at all when it
   takes no arguments.  */

static void
pascal_print_func_args (struct type *type, ui_file *stream,
			const type_print_options *flags)
{
  int len = type->num_fields ();
  if (len == 0)
    return;

  vorn_puts ("(", stream);
  for (int i = 0; i < len; i++)
    {
      if (i > 0)
	{
	  vorn_puts (", ", stream);
	  stream->wrap_here (4);
	}
      // Arguments have no names here, and show -1 keeps them short: a named type prints its name,
      // a nameless record "record {...}".
      pascal_print_type (type->field (i).type (), "", stream, -1,
				    0, flags);
    }
  vorn_puts (")", stream);
}

static void
pascal_type_print_func_varspec_suffix (struct type *type, ui_file *stream,
				       int show, int passed_a_ptr,
				       int demangled_args,
				       const type_print_options *flags)
{
  struct type *result = type->target_type ();
  if (result != nullptr && result->code () == TYPE_CODE_VOID)
    return;

  // For a function f from Integer to Boolean this completes "function  f(Integer) : Boolean". A
  // result type that is missing, unlike void, still gets the colon and a note that it is unknown.
  vorn_puts (" : ", stream);
  pascal_type_print_varspec_prefix (result, stream, 0, 0, flags);
  if (result == nullptr)
    type_print_unknown_return_type (stream);
  else
    pascal_type_print_base (result, stream, show, 0, flags);
  pascal_type_print_varspec_suffix (result, stream, 0, passed_a_ptr, 0,
				    flags);
}

static void
pascal_type_print_varspec_suffix (struct type *type, ui_file *stream,
				  int show, int passed_a_ptr,
				  int demangled_args,
				  const type_print_options *flags)
{
  if (!pascal_varspec_needed (type, show))
    return;

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      if (passed_a_ptr)
	vorn_puts (")", stream);
      break;

    case TYPE_CODE_METHOD:
      if (passed_a_ptr)
	vorn_puts (")", stream);
      pascal_type_print_func_varspec_suffix (type, stream, show,
					     passed_a_ptr, 0, flags);
      break;

    case TYPE_CODE_PTR:
    case TYPE_CODE_REF:
      // Follows the same chain of targets as the prefix did, to close what it opened: a pointer p
      // to such a function prints "p : ^(function  )(Integer) : Boolean". The zero for
      // demangled_args has the target's arguments listed whatever the pointer's name contains.
      pascal_type_print_varspec_suffix (type->target_type (), stream, 0, 1,
					0, flags);
      break;

    case TYPE_CODE_FUNC:
      if (passed_a_ptr)
	vorn_puts (")", stream);
      if (!demangled_args)
	pascal_print_func_args (type, stream, flags);
      pascal_type_print_func_varspec_suffix (type, stream, show,
					     passed_a_ptr, 0, flags);
      break;

    default:
      break;
    }
}

/* ": public A, private virtual B " before the members of a class.  */

static void
pascal_type_print_derivation_info (ui_file *stream, struct type *type)
{
  for (int i = 0; i < TYPE_N_BASECLASSES (type); i++)
    {
      const char *name = TYPE_BASECLASS (type, i)->name ();
      // Only public bases are told apart: a base that is not public is shown as "private".
      vorn_printf (stream, "%s%s%s %s", i == 0 ? ": " : ", ",
		   BASETYPE_VIA_PUBLIC (type, i) ? "public" : "private",
		   BASETYPE_VIA_VIRTUAL (type, i) ? " virtual" : "",
		   name != nullptr ? name : "(null)");
    }
  if (TYPE_N_BASECLASSES (type) > 0)
    vorn_puts (" ", stream);
}

/* The access section a member belongs to; a header is printed when it
   differs from *SECTION.  */

enum pascal_section { section_none, section_public, section_protected,
		      section_private };

static void
pascal_print_section (bool is_protected, bool is_private,
		      enum pascal_section *section, ui_file *stream,
		      int level)
{
  // The protected flag is tested first, so it wins if both flags are set; a member with neither is
  // public.
  enum pascal_section wanted = (is_protected ? section_protected
				: is_private ? section_private
				: section_public);
  if (wanted == *section)
    return;
  *section = wanted;
  // Headers stand two columns in from the class and members four, so at level 0 they start at
  // columns 2 and 4.
  print_spaces (level + 2, stream);
  vorn_puts (wanted == section_protected ? "protected\n"
	     : wanted == section_private ? "private\n" : "public\n", stream);
}

/* The methods of TYPE, one line each, under their access sections.  */

static void
pascal_print_methods (struct type *type, ui_file *stream, int level,
		      enum pascal_section *section, bool class_data,
		      const type_print_options *flags)
{
  // The outer loop goes over method names and the inner one over the overloads that share a name.
  for (int i = 0; i < TYPE_NFN_FIELDS (type); i++)
    {
      struct fn_field *f = TYPE_FN_FIELDLIST1 (type, i);
      const char *method_name = TYPE_FN_FIELDLIST_NAME (type, i);

      for (int j = 0; j < TYPE_FN_FIELDLIST_LENGTH (type, i); j++)
	{
	  QUIT;
	  const char *physname = TYPE_FN_FIELD_PHYSNAME (f, j);
	  // With an empty string the prefix tests below simply fail, and the method prints its name
	  // without an argument list.
	  if (physname == nullptr)
	    physname = "";
	  bool is_constructor = startswith (physname, "__ct__");
	  bool is_destructor = startswith (physname, "__dt__");

	  if (class_data)
	    pascal_print_section (TYPE_FN_FIELD_PROTECTED (f, j),
				  TYPE_FN_FIELD_PRIVATE (f, j), section,
				  stream, level);
	  print_spaces (level + 4, stream);
	  if (TYPE_FN_FIELD_STATIC_P (f, j))
	    vorn_puts ("static ", stream);

	  struct type *result = TYPE_FN_FIELD_TYPE (f, j)->target_type ();
	  if (result == nullptr)
	    {
	      /* Nothing is known of this name's overloads.  */
	      vorn_printf (stream, "<undefined type> %s;\n", physname);
	      // Leaves only the loop over overloads; printing goes on with the next method name.
	      break;
	    }

	  bool returns = result->code () != TYPE_CODE_VOID;
	  if (is_constructor)
	    vorn_puts ("constructor ", stream);
	  else if (is_destructor)
	    vorn_puts ("destructor  ", stream);
	  else if (returns)
	    vorn_puts ("function  ", stream);
	  else
	    vorn_puts ("procedure ", stream);

	  pascal_type_print_method_args (physname, method_name, stream);

	  // With physical name "3int", a virtual Area returning Real comes out as "function  Area
	  // (int) : Real; virtual;". The result is printed with show -1, so a named type is not
	  // written out.
	  if (returns)
	    {
	      vorn_puts (" : ", stream);
	      type_print (result, "", stream, -1);
	    }
	  if (TYPE_FN_FIELD_VIRTUAL_P (f, j))
	    vorn_puts ("; virtual", stream);
	  vorn_puts (";\n", stream);
	}
    }
}

/* The members of the structure or union TYPE up to its closing
   "end".  */

static void
pascal_print_members (struct type *type, ui_file *stream, int show,
		      int level, const type_print_options *flags)
{
  stream->wrap_here (4);
  if (show < 0)
    {
      // These early returns also skip the closing "end", so the shortened form is just "record
      // {...}". A nameless type at show 0 goes past both tests, since it has no name to stand in
      // for its body.
      if (type->name () == nullptr)
	vorn_puts ("{...}", stream);
      return;
    }
  if (show == 0 && type->name () != nullptr)
    return;

  pascal_type_print_derivation_info (stream, type);
  vorn_puts ("\n", stream);

  // Base classes are counted among the fields, so a class with bases but no members of its own
  // gets neither message.
  if (type->num_fields () == 0 && TYPE_NFN_FIELDS (type) == 0)
    {
      print_spaces (level + 4, stream);
      vorn_puts (type->is_stub () ? "<incomplete type>\n"
		 : "<no data fields>\n", stream);
    }

  bool class_data = HAVE_CPLUS_STRUCT (type);
  // Starting from no section at all makes the first member of a class print its header, even when
  // it is public.
  enum pascal_section section = section_none;
  // The first fields are the base classes, which the derivation list has already shown.
  for (int i = TYPE_N_BASECLASSES (type); i < type->num_fields (); i++)
    {
      QUIT;
      const char *name = type->field (i).name ();
      // The prefix match guarantees five characters, so name[5] is at worst the terminating null.
      // Skipping before the section check keeps a hidden field from printing a header of its own.
      if (name != nullptr && startswith (name, "_vptr")
	  && is_cplus_marker (name[5]))
	continue;

      if (class_data)
	pascal_print_section (TYPE_FIELD_PROTECTED (type, i),
			      TYPE_FIELD_PRIVATE (type, i), &section, stream,
			      level);

      print_spaces (level + 4, stream);
      bool is_static = field_is_static (&type->field (i));
      if (is_static)
	vorn_puts ("static ", stream);
      // Each nesting uses up one unit of show. From show 1, a field of a named record type prints
      // the name, a nameless record is written out at 0, and a nameless one inside that is cut to
      // "{...}" at -1.
      pascal_print_type (type->field (i).type (),
				    name != nullptr ? name : "", stream,
				    show - 1, level + 4, flags);
      // A bit size of zero means an ordinary field; a three-bit one ends in " : 3".
      if (!is_static && type->field (i).bitsize () != 0)
	vorn_printf (stream, " : %d", (int) type->field (i).bitsize ());
      vorn_puts (";\n", stream);
    }

  // The blank line separates data from methods, and is left out if no data member has printed a
  // section header.
  if (TYPE_NFN_FIELDS (type) > 0 && section != section_none)
    vorn_puts ("\n", stream);

  // The section carries over from the data members, so methods in the same section as the last one
  // do not repeat its header.
  pascal_print_methods (type, stream, level, &section, class_data, flags);

  print_spaces (level, stream);
  vorn_puts ("end", stream);
}

/* The enumerators of TYPE, each with its value when it is not the one
   counting on from the previous would give.  */

static void
pascal_print_enumerators (struct type *type, ui_file *stream)
{
  LONGEST expected = 0;

  vorn_puts ("(", stream);
  for (int i = 0; i < type->num_fields (); i++)
    {
      QUIT;
      if (i > 0)
	vorn_puts (", ", stream);
      stream->wrap_here (4);
      vorn_puts (type->field (i).name (), stream);
      LONGEST value = type->field (i).loc_enumval ();
      // Values 0, 1, 5, 6 print as "(a, b, c := 5, d)": at c the count stands at 2, so 5 is
      // written and counting resumes from there, which makes 6 the expected value for d.
      if (value != expected)
	{
	  vorn_printf (stream, " := %s", plongest (value));
	  expected = value;
	}
      expected++;
    }
  vorn_puts (")", stream);
}

static void
pascal_type_print_base (struct type *type, ui_file *stream, int show,
			int level, const type_print_options *flags)
{
  QUIT;
  stream->wrap_here (4);

  if (type == nullptr)
    {
      fputs_styled (_("<type unknown>"), metadata_style.style (), stream);
      return;
    }

  // Has to come before the switch, whose pointer case would go on to the target and print "void".
  if (type->code () == TYPE_CODE_PTR && type->target_type () != nullptr
      && type->target_type ()->code () == TYPE_CODE_VOID)
    {
      vorn_puts (type->name () != nullptr ? type->name () : "pointer",
		 stream);
      return;
    }

  // Must precede check_typedef, or a typedef would print its target instead of its own name. It
  // also ends the recursion for a record that holds a pointer to itself.
  if (show <= 0 && type->name () != nullptr)
    {
      vorn_puts (type->name (), stream);
      return;
    }

  type = check_typedef (type);

  switch (type->code ())
    {
    case TYPE_CODE_TYPEDEF:
    case TYPE_CODE_PTR:
    case TYPE_CODE_REF:
      // The "^" or "&" is already written by the prefix, so only the target remains. Show is
      // passed on undiminished: at show 1 a pointer to TNode prints "^TNode = record" and the
      // members.
      pascal_type_print_base (type->target_type (), stream, show, level,
			      flags);
      break;

    case TYPE_CODE_ARRAY:
      // Show 0 gives a named element type by its name, however deep the array itself was asked to
      // be shown.
      pascal_print_type (type->target_type (), nullptr, stream, 0,
				    0, flags);
      break;

    case TYPE_CODE_FUNC:
    case TYPE_CODE_METHOD:
      // The prefix has written the keyword, and the suffix will add arguments and result.
      break;

    case TYPE_CODE_STRUCT:
      if (type->name () != nullptr)
	vorn_printf (stream, "%s = ", type->name ());
      // The same test decides whether members are grouped under access sections, so a plain record
      // has no section headers.
      vorn_puts (HAVE_CPLUS_STRUCT (type) ? "class " : "record ", stream);
      pascal_print_members (type, stream, show, level, flags);
      break;

    case TYPE_CODE_UNION:
      if (type->name () != nullptr)
	vorn_printf (stream, "%s = ", type->name ());
      vorn_puts ("case <?> of ", stream);
      pascal_print_members (type, stream, show, level, flags);
      break;

    case TYPE_CODE_ENUM:
      if (type->name () != nullptr)
	{
	  vorn_puts (type->name (), stream);
	  if (show > 0)
	    vorn_puts (" ", stream);
	}
      vorn_puts (" = ", stream);
      stream->wrap_here (4);
      // As with records, a nameless enumeration is cut short only below zero; at show 0 its
      // enumerators are listed.
      if (show < 0)
	{
	  if (type->name () == nullptr)
	    vorn_puts ("(...)", stream);
	}
      else if (show > 0 || type->name () == nullptr)
	pascal_print_enumerators (type, stream);
      break;

    case TYPE_CODE_VOID:
      vorn_puts ("void", stream);
      break;

    case TYPE_CODE_UNDEF:
      vorn_puts ("record <unknown>", stream);
      break;

    case TYPE_CODE_ERROR:
      vorn_puts (TYPE_ERROR_NAME (type), stream);
      break;

    case TYPE_CODE_RANGE:
      {
	struct type *target = type->target_type ();
	// Without a target type the range itself serves to format its bounds. A bound that is not
	// constant is left blank, so a range from 1 to an unknown end prints "1..".
	if (target == nullptr)
	  target = type;
	if (type->bounds ()->low.is_constant ())
	  print_type_scalar (target, type->bounds ()->low.const_val (),
			     stream);
	vorn_puts ("..", stream);
	if (type->bounds ()->high.is_constant ())
	  print_type_scalar (target, type->bounds ()->high.const_val (),
			     stream);
      }
      break;

    case TYPE_CODE_SET:
      vorn_puts ("set of ", stream);
      // With one unit less of show, a named element type stays a name at show 1, as in "set of
      // TColor".
      pascal_print_type (type->index_type (), "", stream,
				    show - 1, level, flags);
      break;

    case TYPE_CODE_STRING:
      vorn_puts ("String", stream);
      break;

    default:
      // Types without a body to write out, such as integers, end here when show is positive and
      // still print their name.
      if (type->name () != nullptr)
	vorn_puts (type->name (), stream);
      else
	fprintf_styled (stream, metadata_style.style (),
			_("<invalid unnamed pascal type code %d>"),
			type->code ());
      break;
    }
}
