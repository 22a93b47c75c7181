// The C type printer: types as C and C++ declarations (base type, prefix,
// name, suffix), with the bodies of structures, unions, enumerations and
// flag types, access labels, methods, nested types and member typedefs.

#include "vorn/defs.h"

#include "vorn/c-lang.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/language.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

#include <demangle.h>
#include <safe-ctype.h>

/* The last access label printed in a body.  */
enum access_specifier
{
  // The state before a label has been printed. output_access_specifier computes one of the other
  // three values, so the first member passed to it differs from s_none and gets a label.
  s_none,
  s_public,
  s_private,
  s_protected
};

// SHOW sets how much of a definition is printed: above zero expands the type, zero gives a named
// type by its name, and below zero reduces even an unnamed structure to "{...}". The int after it,
// PASSED_A_PTR, says that the type directly outside is a pointer or reference, in which case an
// array or function needs parentheses. Prefix and suffix must be given the same value for the same
// type, or the parentheses do not pair.
static void c_type_print_varspec_prefix (struct type *, struct ui_file *,
					 int, int, int, enum language,
					 const struct type_print_options *,
					 struct print_offset_data *);

// Takes no print_offset_data, unlike the prefix: what it prints in full are parameter types, and
// c_type_print_args starts a new print_offset_data for each of those.
static void c_type_print_varspec_suffix (struct type *, struct ui_file *,
					 int, int, int, enum language,
					 const struct type_print_options *);

// Prints the innermost type of a declarator, walking through pointers, arrays and functions to
// reach it. A structure body calls back into c_print_type_1 for its fields, so these functions are
// mutually recursive and need declaring first.
static void c_type_print_base_1 (struct type *type, struct ui_file *stream,
				 int show, int level, enum language language,
				 const struct type_print_options *flags,
				 struct print_offset_data *podata);

static void c_print_type_1 (struct type *type, const char *varstring,
			    struct ui_file *stream, int show, int level,
			    enum language language,
			    const struct type_print_options *flags,
			    struct print_offset_data *podata);

/* The typedef finder of canonical names: the name the typedef tables of
   FLAGS give TYPE.  */

static const char *
find_typedef_for_canonicalize (struct type *t, void *data)
{
  // DATA is the options pointer that print_name_maybe_canonical hands over as a void pointer;
  // find_typedef takes the options first and the type second.
  return typedef_hash_table::find_typedef
    ((const struct type_print_options *) data, t);
}

/* NAME, canonicalized with the typedef names of FLAGS unless raw.  */

static void
print_name_maybe_canonical (const char *name,
			    const struct type_print_options *flags,
			    struct ui_file *stream)
{
  // Stays null for raw printing and when the canonicalizer returns null; NAME is then printed as
  // it came.
  vorn::unique_xmalloc_ptr<char> s;

  if (!flags->raw)
    {
      /* Without typedef tables (listings, most type queries) no name can
	 be replaced, so the name's parts are not looked up.  */
      canonicalization_ftype *finder
	= (flags->local_typedefs == nullptr && flags->global_typedefs == nullptr
	   ? cp_no_typedef_names : find_typedef_for_canonicalize);
      // The cast drops const because the finder's data argument is a plain void pointer;
      // find_typedef_for_canonicalize puts the const back before use.
      s = cp_canonicalize_string_full (name, finder, (void *) flags);
    }

  vorn_puts (s != nullptr ? s.get () : name, stream);
}

/* Indentation of LEVEL, plus the offset column of "ptype /o".  */

static void
print_spaces_filtered_with_print_options
  (int level, struct ui_file *stream, const struct type_print_options *flags)
{
  // Lines that carry no offset of their own, such as labels and methods, are moved right by the
  // width of the offset column so that they line up with the fields.
  if (!flags->print_offsets)
    print_spaces (level, stream);
  else
    print_spaces (level + print_offset_data::indentation, stream);
}

/* The access label for a member, when it differs from LAST_ACCESS; the
   access now in force.  */

static enum access_specifier
output_access_specifier (struct ui_file *stream,
			 enum access_specifier last_access,
			 int level, bool is_protected, bool is_private,
			 const struct type_print_options *flags)
{
  // Protected is tested first, so it wins if both flags are set; with neither flag the member is
  // public.
  enum access_specifier wanted = (is_protected ? s_protected
				  : is_private ? s_private : s_public);
  if (wanted == last_access)
    return last_access;

  // A label stands at LEVEL + 2, two columns to the left of the members, which are printed at
  // LEVEL + 4.
  print_spaces_filtered_with_print_options (level + 2, stream, flags);
  switch (wanted)
    {
    case s_protected:
      vorn_printf (stream, "protected:\n");
      break;
    case s_private:
      vorn_printf (stream, "private:\n");
      break;
    default:
      vorn_printf (stream, "public:\n");
      break;
    }
  return wanted;
}

void
c_print_type (struct type *type, const char *varstring,
	      struct ui_file *stream, int show, int level,
	      enum language language, const struct type_print_options *flags)
{
  // Each outermost call starts with fresh offset state. Recursive printing goes through
  // c_print_type_1 instead, which hands the caller's state on.
  struct print_offset_data podata (flags);

  c_print_type_1 (type, varstring, stream, show, level, language, flags,
		  &podata);
}

/* c_print_type_1 without the offset annotations.  */

static void
c_print_type_no_offsets (struct type *type, const char *varstring,
			 struct ui_file *stream, int show, int level,
			 enum language language,
			 struct type_print_options *flags,
			 struct print_offset_data *podata)
{
  // FLAGS is changed in place, which is why it is not const here. The caller goes on using the
  // same options for the rest of the body, so the old value has to come back.
  unsigned int old_po = flags->print_offsets;

  flags->print_offsets = 0;
  // Restores the setting on every way out of the scope, including an error raised while the type
  // is printed.
  SCOPE_EXIT { flags->print_offsets = old_po; };
  c_print_type_1 (type, varstring, stream, show, level, language, flags,
		  podata);
}

/* The qualifiers of TYPE: const (not a reference's own), volatile,
   restrict, _Atomic and an address space.  */

static void
c_type_print_modifier (struct type *type, struct ui_file *stream,
		       int need_pre_space, int need_post_space,
		       enum language language)
{
  // Controls the blanks: a word gets one before it if another word was printed or the caller asked
  // for it. A const volatile pointer, with both blanks requested, gives " const volatile " after
  // its star; a const base type, with just the trailing blank requested, gives "const ".
  int did_print_modifier = 0;

  auto word = [&] (const char *text)
    {
      if (did_print_modifier || need_pre_space)
	vorn_printf (stream, " ");
      vorn_printf (stream, "%s", text);
      did_print_modifier = 1;
    };

  // The const of a reference is dropped because C++ has no syntax for it: a reference cannot be
  // rebound in the first place.
  if (type->is_const () && type->code () != TYPE_CODE_REF
      && type->code () != TYPE_CODE_RVALUE_REF)
    word ("const");
  if (type->is_volatile ())
    word ("volatile");
  if (type->is_restrict ())
    word (language == language_cplus ? "__restrict__" : "restrict");
  if (type->is_atomic ())
    word ("_Atomic");

  const char *address_space_id
    = address_space_type_instance_flags_to_name (type->arch (),
						 type->instance_flags ());
  if (address_space_id)
    {
      // The address space follows the same blank rule as the qualifiers but is not passed to the
      // lambda, since it is printed with a leading "@".
      if (did_print_modifier || need_pre_space)
	vorn_printf (stream, " ");
      vorn_printf (stream, "@%s", address_space_id);
      did_print_modifier = 1;
    }

  // Without a printed word there is no trailing blank, so callers can ask for one without knowing
  // whether the type is qualified.
  if (did_print_modifier && need_post_space)
    vorn_printf (stream, " ");
}

/* Whether the code makes a declarator part that needs a blank before
   it.  */

static bool
declarator_code_p (struct type *type)
{
  enum type_code code = type->code ();
  // A vector is left out because its suffix, " __attribute__ ((vector_size(", begins with its own
  // blank.
  return (code == TYPE_CODE_PTR || code == TYPE_CODE_FUNC
	  || code == TYPE_CODE_METHOD
	  || (code == TYPE_CODE_ARRAY && !type->is_vector ())
	  || code == TYPE_CODE_MEMBERPTR || code == TYPE_CODE_METHODPTR
	  || TYPE_IS_REFERENCE (type));
}

static void
c_print_type_1 (struct type *type, const char *varstring,
		struct ui_file *stream, int show, int level,
		enum language language,
		const struct type_print_options *flags,
		struct print_offset_data *podata)
{
  int need_post_space;
  const char *local_name;

  // With a definition asked for, typedefs are resolved before anything else, so that the type
  // behind the name is what gets expanded. At zero or below the typedef stays and prints by its
  // name.
  if (show > 0)
    type = check_typedef (type);

  local_name = typedef_hash_table::find_typedef (flags, type);
  int code = type->code ();
  if (local_name != nullptr)
    {
      // A name from the typedef tables stands for the whole type, so base, prefix and suffix are
      // all skipped. If the tables name a pointer type "P", a variable prints as "P var" without a
      // star.
      c_type_print_modifier (type, stream, 0, 1, language);
      vorn_puts (local_name, stream);
      if (varstring != nullptr && *varstring != '\0')
	vorn_puts (" ", stream);
    }
  else
    {
      c_type_print_base_1 (type, stream, show, level, language, flags,
			   podata);
      // The blank separates the base from what follows. An unnamed pointer to char with an empty
      // VARSTRING prints "char *", while a plain int with an empty VARSTRING prints "int" with
      // nothing after it.
      if ((varstring != nullptr && *varstring != '\0')
	  /* A declarator part after an expanded or unnamed base.  */
	  || ((show > 0 || type->name () == 0) && declarator_code_p (type)))
	vorn_puts (" ", stream);
      // Asks the prefix for a blank after trailing qualifiers, so that a const pointer named p
      // gives "* const p". Without a name the text ends at "const".
      need_post_space = (varstring != nullptr && strcmp (varstring, "") != 0);
      c_type_print_varspec_prefix (type, stream, show, 0, need_post_space,
				   language, flags, podata);
    }

  // A null VARSTRING leaves out the suffix along with the name, whereas an empty one still prints
  // it: an unnamed array of three ints comes out as "int [3]".
  if (varstring != nullptr)
    {
      if (code == TYPE_CODE_FUNC || code == TYPE_CODE_METHOD)
	fputs_styled (varstring, function_name_style.style (), stream);
      else
	fputs_styled (varstring, variable_name_style.style (), stream);

      /* A demangled name already carries its parameter list.  */
      if (local_name == nullptr)
	{
	  // An opening parenthesis in the name is taken as a sign that the parameters are already
	  // there. For "foo(int)" the suffix then skips c_type_print_args but still prints what
	  // belongs to the return type.
	  int demangled_args = strchr (varstring, '(') != nullptr;
	  c_type_print_varspec_suffix (type, stream, show, 0, demangled_args,
				       language, flags);
	}
    }
}

void
c_print_typedef (struct type *type, struct symbol *new_symbol,
		 struct ui_file *stream)
{
  // Steps past the typedef itself, so that the first half of the declaration shows the target and
  // not the new name.
  type = check_typedef (type);
  vorn_printf (stream, "typedef ");
  // A SHOW of -1 keeps the body out: an unnamed structure prints as "struct {...}" before the new
  // name.
  type_print (type, "", stream, -1);
  // The new name is left out in one case: the symbol's type is not a typedef and already bears the
  // symbol's linkage name, so the target has just been printed under that name.
  if ((new_symbol->type ())->name () == 0
      || strcmp ((new_symbol->type ())->name (),
		 new_symbol->linkage_name ()) != 0
      || new_symbol->type ()->code () == TYPE_CODE_TYPEDEF)
    vorn_printf (stream, " %s", new_symbol->print_name ());
  vorn_printf (stream, ";");
}

/* The base classes of TYPE: " : public A, protected virtual B".  */

static void
cp_type_print_derivation_info (struct ui_file *stream, struct type *type,
			       const struct type_print_options *flags)
{
  // Base classes occupy the first TYPE_N_BASECLASSES fields of a type. This is why the loops over
  // ordinary members start at that number and not at zero.
  for (int i = 0; i < TYPE_N_BASECLASSES (type); i++)
    {
      stream->wrap_here (8);
      vorn_puts (i == 0 ? ": " : ", ", stream);
      vorn_printf (stream, "%s%s ",
		   (TYPE_FIELD_PROTECTED (type, i) ? "protected"
		    : TYPE_FIELD_PRIVATE (type, i) ? "private" : "public"),
		   BASETYPE_VIA_VIRTUAL (type, i) ? " virtual" : "");
      const char *name = TYPE_BASECLASS (type, i)->name ();
      if (name)
	print_name_maybe_canonical (name, flags, stream);
      else
	vorn_printf (stream, "(null)");
    }
  // Separates the last base from the opening brace, as in "struct B : public A {". Without bases
  // the blank after the tag already does this.
  if (TYPE_N_BASECLASSES (type) > 0)
    vorn_puts (" ", stream);
}

/* The signature of a method whose name does not demangle, rebuilt from
   its argument types.  */

static void
cp_type_print_method_args (struct type *mtype, const char *prefix,
			   const char *varstring, int staticp,
			   struct ui_file *stream, enum language language,
			   const struct type_print_options *flags)
{
  struct field *args = mtype->fields ();
  int nargs = mtype->num_fields ();
  int varargs = mtype->has_varargs ();
  int i;

  fprintf_symbol (stream, prefix, language_cplus, DMGL_ANSI);
  fprintf_symbol (stream, varstring, language_cplus, DMGL_ANSI);
  vorn_puts ("(", stream);

  /* The "this" argument of a method is implicit.  */
  int printed_args = 0;
  for (i = staticp ? 0 : 1; i < nargs; ++i)
    {
      struct type *param_type = args[i].type ();

      // Other compiler-made arguments are hidden too. The commas depend on printed_args and not on
      // the index, so a skipped argument leaves no stray comma behind.
      if (args[i].is_artificial ())
	continue;

      if (printed_args > 0)
	{
	  vorn_printf (stream, ", ");
	  stream->wrap_here (8);
	}

      c_print_type (param_type, "", stream, 0, 0, language, flags);
      printed_args++;
    }

  // The closing forms are "(...)" for varargs alone, "(int, ...)" after a printed argument,
  // "(void)" for an empty C++ list and "()" for an empty list in other languages.
  if (varargs)
    {
      if (printed_args == 0)
	vorn_printf (stream, "...");
      else
	vorn_printf (stream, ", ...");
    }
  else if (printed_args == 0 && language == language_cplus)
    vorn_printf (stream, "void");

  vorn_printf (stream, ")");

  /* The qualifiers of the method are those of its "this".  */
  if (!staticp)
    {
      struct type *domain;

      // The qualifiers below are read through args[0], so a non-static method must have a first
      // argument and it must be a pointer.
      vorn_assert (nargs > 0);
      vorn_assert (args[0].type ()->code () == TYPE_CODE_PTR);
      // For "f () const" it is the class pointed to that is const, not the pointer, so the target
      // type is the one examined.
      domain = args[0].type ()->target_type ();

      if (domain->is_const ())
	vorn_printf (stream, " const");
      if (domain->is_volatile ())
	vorn_printf (stream, " volatile");
      if (domain->is_restrict ())
	vorn_printf (stream, (language == language_cplus
			      ? " __restrict__" : " restrict"));
      if (domain->is_atomic ())
	vorn_printf (stream, " _Atomic");
    }
}

/* Whether TYPE has a declarator part to print: not when it is absent or
   a named type shown by its name.  */

static bool
declarator_has_part (struct type *type, int show)
{
  // For such a type the base printer has already written the complete name. Going on would take a
  // named typedef of a pointer apart and add a second star.
  if (type == nullptr || (type->name () != nullptr && show <= 0))
    return false;
  QUIT;
  return true;
}

/* TYPE takes no declarator part; the codes that have no C declarator at
   all are refused, naming PRINTER.  */

static void
check_plain_declarator (struct type *type, const char *printer)
{
  switch (type->code ())
    {
    case TYPE_CODE_MODULE:
    case TYPE_CODE_INTERNAL_FUNCTION:
    case TYPE_CODE_XMETHOD:
      error (_("type not handled in %s()"), printer);
    default:
      // The test relies on the order of the type codes: a code placed after TYPE_CODE_FIXED_POINT
      // is refused until this bound is moved.
      if (type->code () > TYPE_CODE_FIXED_POINT)
	error (_("type not handled in %s()"), printer);
    }
}

/* The prefix of a declarator: stars, ampersands, opening parentheses and
   "Class::*" before the name.  */

static void
c_type_print_varspec_prefix (struct type *type, struct ui_file *stream,
			     int show, int passed_a_ptr, int need_post_space,
			     enum language language,
			     const struct type_print_options *flags,
			     struct print_offset_data *podata)
{
  const char *name;

  // The prefix recurses into the target before printing its own part, so the text grows from the
  // base type towards the name. The suffix does the reverse, printing its own part first.
  if (!declarator_has_part (type, show))
    return;

  switch (type->code ())
    {
    case TYPE_CODE_PTR:
      // The target is told that a pointer stands outside it. For a pointer p to an array of three
      // ints the array prints "(", this case prints "*", and the suffix later adds ")[3]", giving
      // "int (*p)[3]". The second 1 asks for a blank after the target's qualifiers because a star
      // follows: "char * const *".
      c_type_print_varspec_prefix (type->target_type (), stream, show, 1, 1,
				   language, flags, podata);
      vorn_printf (stream, "*");
      c_type_print_modifier (type, stream, 1, need_post_space, language);
      break;

    case TYPE_CODE_MEMBERPTR:
    case TYPE_CODE_METHODPTR:
      // PASSED_A_PTR is 0 although this is a kind of pointer: a method pointer opens its own
      // parenthesis below, and a 1 here would make the method type open another.
      c_type_print_varspec_prefix (type->target_type (), stream, show, 0, 0,
				   language, flags, podata);
      /* A method pointer's class sits inside the parentheses of the
	 function declarator.  */
      if (type->code () == TYPE_CODE_METHODPTR)
	vorn_printf (stream, "(");
      // A class without a name is printed by the base printer with a SHOW of -1, which gives a
      // form such as "struct {...}::*".
      name = TYPE_SELF_TYPE (type)->name ();
      if (name)
	print_name_maybe_canonical (name, flags, stream);
      else
	c_type_print_base_1 (TYPE_SELF_TYPE (type), stream, -1,
			     passed_a_ptr, language, flags, podata);
      vorn_printf (stream, "::*");
      break;

    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
      // A reference binds like a pointer, so an array or function target gets parentheses here
      // too, as in "int (&r)[3]".
      c_type_print_varspec_prefix (type->target_type (), stream, show, 1, 0,
				   language, flags, podata);
      vorn_printf (stream, type->code () == TYPE_CODE_REF ? "&" : "&&");
      c_type_print_modifier (type, stream, 1, need_post_space, language);
      break;

    case TYPE_CODE_METHOD:
    case TYPE_CODE_FUNC:
      c_type_print_varspec_prefix (type->target_type (), stream, show, 0, 0,
				   language, flags, podata);
      // Opens the parenthesis around the star or ampersand that the caller is about to print; the
      // matching one comes from c_type_print_varspec_suffix.
      if (passed_a_ptr)
	vorn_printf (stream, "(");
      break;

    case TYPE_CODE_ARRAY:
      c_type_print_varspec_prefix (type->target_type (), stream, show, 0,
				   need_post_space, language, flags, podata);
      if (passed_a_ptr)
	vorn_printf (stream, "(");
      break;

    case TYPE_CODE_TYPEDEF:
      // Reached for an unnamed typedef or when SHOW is above zero. The typedef adds no text, so
      // the target still has to learn whether a pointer stands outside it.
      c_type_print_varspec_prefix (type->target_type (), stream, show,
				   passed_a_ptr, 0, language, flags, podata);
      break;

    default:
      check_plain_declarator (type, "c_type_print_varspec_prefix");
      break;
    }
}

/* The parameter list of the function type TYPE; with LINKAGE_NAME its
   artificial parameters are left out and, in C++, their top-level
   qualifiers.  */

void
c_type_print_args (struct type *type, struct ui_file *stream,
		   int linkage_name, enum language language,
		   const struct type_print_options *flags)
{
  int i;
  // Records that a parameter was printed, which the index cannot tell because artificial ones may
  // be skipped. It controls the commas and the choice of ending below.
  int printed_any = 0;

  vorn_printf (stream, "(");

  for (i = 0; i < type->num_fields (); i++)
    {
      struct type *param_type;

      if (type->field (i).is_artificial () && linkage_name)
	continue;

      if (printed_any)
	{
	  vorn_printf (stream, ", ");
	  stream->wrap_here (4);
	}

      param_type = type->field (i).type ();

      if (language == language_cplus && linkage_name)
	{
	  /* Top-level qualifiers of parameters take no part in a
	     function's signature.  */
	  param_type = make_cv_type (0, 0, param_type, nullptr);
	}

      // A parameter has no place in the layout of an enclosing structure, so it gets its own
      // offset state and leaves the caller's untouched.
      struct print_offset_data podata (flags);
      // A SHOW of -1 keeps structure bodies out of the parameter list.
      c_print_type_1 (param_type, "", stream, -1, 0, language, flags,
		      &podata);
      printed_any = 1;
    }

  /* A varargs function without named parameters is an unprototyped C
     function: no ellipsis.  */
  if (printed_any && type->has_varargs ())
    {
      vorn_printf (stream, ", ");
      stream->wrap_here (4);
      vorn_printf (stream, "...");
    }
  else if (!printed_any
	   && (type->is_prototyped () || language == language_cplus))
    vorn_printf (stream, "void");

  // With nothing printed between the parentheses, a C function without a prototype ends up as
  // "()", which is distinct from the "(void)" of a prototyped one.
  vorn_printf (stream, ")");
}

/* Whether method list I of TYPE is a conversion operator ("operator
   int"), which has no return type of its own; "operator new" and
   "operator delete" are not.  */

static bool
is_type_conversion_operator (struct type *type, int i, int j)
{
  const char *name = TYPE_FN_FIELDLIST_NAME (type, i);
  static const char blanks[] = " \t\f\n\r";

  if (!startswith (name, "operator"))
    return false;
  name += strlen ("operator");
  // A blank must follow the keyword. "operator int" passes, while "operator+" and an ordinary name
  // such as "operators" are rejected.
  if (*name == '\0' || strchr (blanks, *name) == nullptr)
    return false;
  while (*name != '\0' && strchr (blanks, *name) != nullptr)
    name++;

  // A type name starts with a letter or an underscore, so a symbol written after a blank, as in
  // "operator ()", is not a conversion.
  if (!ISALPHA (*name) && *name != '_')
    return false;

  for (const char *word : { "new", "delete" })
    {
      size_t len = strlen (word);
      // The word must end here to count. "operator new[]" is recognised as an allocation function,
      // while "operator newtype" is a conversion to a type whose name merely starts with "new".
      if (strncmp (name, word, len) == 0
	  && !ISALNUM (name[len]) && name[len] != '_')
	return false;
    }
  return true;
}

/* The text of the qualified name QID after its last top-level "::".  */

static char *
remove_qualifiers (char *qid)
{
  // Holds the quote character that opened the current literal, or 0 outside one. Colons and
  // brackets inside a literal are ignored.
  int quoted = 0;
  // Each character of QID pushes at most one closer, so a stack as long as the string cannot
  // overflow.
  char *parenstack = (char *) alloca (strlen (qid));
  int depth = 0;
  char *last = 0;

  for (char *scan = qid; *scan; scan++)
    {
      if (quoted)
	{
	  if (*scan == quoted)
	    quoted = 0;
	  else if (*scan == '\\' && *(scan + 1))
	    scan++;
	}
      else if (scan[0] == ':' && scan[1] == ':')
	{
	  // Only a "::" outside all brackets separates qualifiers. For "A<B::C>::f(D::E)" the one
	  // inside "<>" and the one inside "()" are passed over, and the result is "f(D::E)".
	  if (depth == 0)
	    last = scan + 2;
	  // Steps over the second colon, so that it is not read as the start of another pair.
	  scan++;
	}
      else if (*scan == '"' || *scan == '\'')
	quoted = *scan;
      else if (*scan == '(')
	parenstack[depth++] = ')';
      else if (*scan == '[')
	parenstack[depth++] = ']';
      else if (*scan == '<')
	parenstack[depth++] = '>';
      else if (*scan == ')' || *scan == ']' || *scan == '>')
	{
	  // Closers without a partner do occur, for instance in "operator>". With an empty stack such
	  // a closer changes nothing, so DEPTH cannot drop below zero.
	  if (depth > 0 && parenstack[depth - 1] == *scan)
	    depth--;
	  else
	    {
	      /* An unbalanced closer drops to the nearest matching
		 opener.  */
	      while (depth > 0 && parenstack[depth - 1] != *scan)
		depth--;
	      if (depth > 0)
		depth--;
	    }
	}
    }

  // The result points into QID and is not a copy, so it lasts only as long as that buffer. A name
  // without qualifiers comes back whole.
  return last ? last : qid;
}

/* The suffix of a declarator: closing parentheses, array bounds and
   parameter lists after the name.  */

static void
c_type_print_varspec_suffix (struct type *type, struct ui_file *stream,
			     int show, int passed_a_ptr, int demangled_args,
			     enum language language,
			     const struct type_print_options *flags)
{
  if (!declarator_has_part (type, show))
    return;

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      {
	// These are set when get_array_bounds succeeds; if it fails the brackets stay empty. The
	// number printed is a count of elements: bounds 0 and 2 give 2 - 0 + 1 = 3.
	LONGEST low_bound, high_bound;
	int is_vector = type->is_vector ();

	// Closes the parenthesis that the prefix opened for the same array, before the bound is
	// printed.
	if (passed_a_ptr)
	  vorn_printf (stream, ")");

	vorn_printf (stream, (is_vector ?
			      " __attribute__ ((vector_size(" : "["));
	/* A bound computed at run time has no number here.  */
	if (type->bounds ()->high.kind () == PROP_LOCEXPR
	    || type->bounds ()->high.kind () == PROP_LOCLIST)
	  vorn_printf (stream, "variable length");
	else if (get_array_bounds (type, &low_bound, &high_bound))
	  vorn_printf (stream, "%s",
		       plongest (high_bound - low_bound + 1));
	// The vector form opened three parentheses, so three are closed.
	vorn_printf (stream, (is_vector ? ")))" : "]"));

	// Inner dimensions follow the outer one: an array of two arrays of three ints prints "[2]" and
	// then "[3]".
	c_type_print_varspec_suffix (type->target_type (), stream,
				     show, 0, 0, language, flags);
      }
      break;

    case TYPE_CODE_MEMBERPTR:
      c_type_print_varspec_suffix (type->target_type (), stream,
				   show, 0, 0, language, flags);
      break;

    case TYPE_CODE_METHODPTR:
      // Pairs with the parenthesis that the prefix opened for the method pointer's class. The
      // target method then adds its parameter list after it.
      vorn_printf (stream, ")");
      c_type_print_varspec_suffix (type->target_type (), stream,
				   show, 0, 0, language, flags);
      break;

    case TYPE_CODE_PTR:
    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
      // Passes 1 like the prefix does, so that an array or function behind the pointer closes its
      // parenthesis.
      c_type_print_varspec_suffix (type->target_type (), stream,
				   show, 1, 0, language, flags);
      break;

    case TYPE_CODE_METHOD:
    case TYPE_CODE_FUNC:
      if (passed_a_ptr)
	vorn_printf (stream, ")");
      // DEMANGLED_ARGS applies to the outermost function alone; the recursive calls pass 0, so a
      // function type further in still prints its parameters.
      if (!demangled_args)
	c_type_print_args (type, stream, 0, language, flags);
      c_type_print_varspec_suffix (type->target_type (), stream,
				   show, passed_a_ptr, 0, language, flags);
      break;

    case TYPE_CODE_TYPEDEF:
      c_type_print_varspec_suffix (type->target_type (), stream,
				   show, passed_a_ptr, 0, language, flags);
      break;

    default:
      check_plain_declarator (type, "c_type_print_varspec_suffix");
      break;
    }
}

/* "[with T = int] " for the template arguments of TYPE that are types.  */

static void
c_type_print_template_args (const struct type_print_options *flags,
			    struct type *type, struct ui_file *stream,
			    enum language language)
{
  // Still set after the loop if no argument was a type; neither the opening "[with" nor the
  // closing bracket is printed then.
  int first = 1;

  if (flags->raw)
    return;

  for (int i = 0; i < TYPE_N_TEMPLATE_ARGUMENTS (type); ++i)
    {
      struct symbol *sym = TYPE_TEMPLATE_ARGUMENT (type, i);

      // An argument that is a value and not a type is not a LOC_TYPEDEF symbol and is left out of
      // the list.
      if (sym->aclass () != LOC_TYPEDEF)
	continue;

      if (first)
	{
	  stream->wrap_here (4);
	  vorn_printf (stream, _("[with %s = "), sym->linkage_name ());
	  first = 0;
	}
      else
	{
	  vorn_puts (", ", stream);
	  stream->wrap_here (9);
	  vorn_printf (stream, "%s = ", sym->linkage_name ());
	}

      c_print_type (sym->type (), "", stream, -1, 0, language, flags);
    }

  if (!first)
    vorn_puts (_("] "), stream);
}

/* Whether the body of TYPE needs access labels: a class with anything
   not private, a struct or union with anything private or protected.  */

static bool
need_access_label_p (struct type *type)
{
  // The test follows the C++ defaults: members of a class are private unless stated otherwise,
  // those of a struct or union public. A body that keeps to its default needs no labels for its
  // fields and typedefs. Base classes are not examined, as their access is printed in the
  // derivation list.
  if (type->is_declared_class ())
    {
      QUIT;
      for (int i = TYPE_N_BASECLASSES (type); i < type->num_fields (); i++)
	if (!TYPE_FIELD_PRIVATE (type, i))
	  return true;
      QUIT;
      for (int j = 0; j < TYPE_NFN_FIELDS (type); j++)
	for (int i = 0; i < TYPE_FN_FIELDLIST_LENGTH (type, j); i++)
	  if (!TYPE_FN_FIELD_PRIVATE (TYPE_FN_FIELDLIST1 (type, j), i))
	    return true;
      QUIT;
      for (unsigned int i = 0; i < TYPE_TYPEDEF_FIELD_COUNT (type); ++i)
	if (!TYPE_TYPEDEF_FIELD (type, i).is_private)
	  return true;
    }
  else
    {
      QUIT;
      for (int i = TYPE_N_BASECLASSES (type); i < type->num_fields (); i++)
	if (TYPE_FIELD_PRIVATE (type, i) || TYPE_FIELD_PROTECTED (type, i))
	  return true;
      QUIT;
      for (int j = 0; j < TYPE_NFN_FIELDS (type); j++)
	{
	  QUIT;
	  for (int i = 0; i < TYPE_FN_FIELDLIST_LENGTH (type, j); i++)
	    if (TYPE_FN_FIELD_PROTECTED (TYPE_FN_FIELDLIST1 (type, j), i)
		|| TYPE_FN_FIELD_PRIVATE (TYPE_FN_FIELDLIST1 (type, j), i))
	      return true;
	}
      QUIT;
      for (unsigned int i = 0; i < TYPE_TYPEDEF_FIELD_COUNT (type); ++i)
	if (TYPE_TYPEDEF_FIELD (type, i).is_protected
	    || TYPE_TYPEDEF_FIELD (type, i).is_private)
	  return true;
    }

  return false;
}

/* The tag of a structure, union or enumeration: printed when the type
   has a name that is no "{unnamed...}", with a blank after it when the
   body follows.  Returns whether the body is to be printed.  */

static bool
print_aggregate_tag (struct type *type, struct ui_file *stream, int show,
		     const struct type_print_options *flags)
{
  if (type->name () != nullptr && !startswith (type->name (), "{unnamed"))
    {
      print_name_maybe_canonical (type->name (), flags, stream);
      if (show > 0)
	vorn_puts (" ", stream);
    }

  if (show < 0)
    {
      // The name is null here, so without this text nothing would show that a body was left out.
      if (type->name () == nullptr)
	vorn_printf (stream, "{...}");
      return false;
    }
  // An unnamed type is expanded even at a SHOW of zero, since it has no name to stand for it.
  // Fields are printed with SHOW one lower: from 1, an unnamed structure member is opened at 0,
  // and an unnamed one inside that is at -1 and becomes "{...}".
  return show > 0 || type->name () == nullptr;
}

/* The "<incomplete type>" or "<no data fields>" line of an empty body.  */

static void
print_empty_body (struct type *type, struct ui_file *stream, int level,
		  const struct type_print_options *flags)
{
  print_spaces_filtered_with_print_options (level + 4, stream, flags);
  if (type->is_stub ())
    vorn_printf (stream, _("%p[<incomplete type>%p]\n"),
		 metadata_style.style ().ptr (), nullptr);
  else
    vorn_printf (stream, _("%p[<no data fields>%p]\n"),
		 metadata_style.style ().ptr (), nullptr);
}

/* The methods of TYPE, each with its access label.  */

static void
c_type_print_methods (struct type *type, struct ui_file *stream, int level,
		      enum language language,
		      struct type_print_options *local_flags,
		      struct print_offset_data *podata,
		      enum access_specifier *section_type)
{
  int len = TYPE_NFN_FIELDS (type);
  // Counts the methods that will really be printed, so a class with nothing but artificial ones
  // gets no blank line. The blank line also requires that a label has been printed before.
  int real_len = 0;

  for (int i = 0; i < len; i++)
    {
      struct fn_field *f = TYPE_FN_FIELDLIST1 (type, i);
      int len2 = TYPE_FN_FIELDLIST_LENGTH (type, i);
      for (int j = 0; j < len2; j++)
	if (!TYPE_FN_FIELD_ARTIFICIAL (f, j))
	  real_len++;
    }
  if (real_len > 0 && *section_type != s_none)
    vorn_printf (stream, "\n");

  for (int i = 0; i < len; i++)
    {
      struct fn_field *f = TYPE_FN_FIELDLIST1 (type, i);
      int j, len2 = TYPE_FN_FIELDLIST_LENGTH (type, i);
      const char *method_name = TYPE_FN_FIELDLIST_NAME (type, i);
      const char *name = type->name ();
      // An unnamed class has no name to compare with, so this stays 0 and the tests on the
      // physical name below have to recognise the constructor.
      int is_constructor = name && strcmp (method_name, name) == 0;

      for (j = 0; j < len2; j++)
	{
	  const char *mangled_name;
	  vorn::unique_xmalloc_ptr<char> mangled_name_holder;
	  // Constructors and destructors have no return type to print. The debug information's flag,
	  // the form of the physical name or a leading "~" is each enough to suppress it.
	  const char *physname = TYPE_FN_FIELD_PHYSNAME (f, j);
	  int is_full_physname_constructor
	    = (TYPE_FN_FIELD_CONSTRUCTOR (f, j)
	       || is_constructor_name (physname)
	       || is_destructor_name (physname)
	       || method_name[0] == '~');

	  /* Artificial methods (copies, conversions) are not shown.  */
	  if (TYPE_FN_FIELD_ARTIFICIAL (f, j))
	    continue;

	  // Methods are labelled without consulting need_access_label_p. A struct whose members are
	  // all public has no label among its fields but still gets "public:" before its first method.
	  QUIT;
	  *section_type = output_access_specifier
	    (stream, *section_type, level,
	     TYPE_FN_FIELD_PROTECTED (f, j),
	     TYPE_FN_FIELD_PRIVATE (f, j), local_flags);

	  print_spaces_filtered_with_print_options (level + 4, stream,
						    local_flags);
	  if (TYPE_FN_FIELD_VIRTUAL_P (f, j)
	      || TYPE_FN_FIELD_DECLARED_VIRTUAL (f, j))
	    vorn_printf (stream, "virtual ");
	  else if (TYPE_FN_FIELD_STATIC_P (f, j))
	    vorn_printf (stream, "static ");
	  if (TYPE_FN_FIELD_TYPE (f, j)->target_type () == 0)
	    {
	      /* Debug information without the method's type.  */
	      vorn_printf (stream, _("%p[<undefined type>%p] %s;\n"),
			   metadata_style.style ().ptr (), nullptr,
			   TYPE_FN_FIELD_PHYSNAME (f, j));
	      break;
	    }
	  else if (!is_constructor
		   && !is_full_physname_constructor
		   && !is_type_conversion_operator (type, i, j))
	    {
	      // The return type is printed by name and without offsets, since a method takes up no
	      // place in the layout.
	      c_print_type_no_offsets
		(TYPE_FN_FIELD_TYPE (f, j)->target_type (),
		 "", stream, -1, 0, language, local_flags, podata);

	      vorn_puts (" ", stream);
	    }
	  if (TYPE_FN_FIELD_STUB (f, j))
	    {
	      /* A stub has no physical name yet: build one.  */
	      mangled_name_holder.reset (vorn_mangle_name (type, i, j));
	      // The holder owns the built name and mangled_name merely points at it; both last until
	      // the end of this turn of the loop.
	      mangled_name = mangled_name_holder.get ();
	    }
	  else
	    mangled_name = TYPE_FN_FIELD_PHYSNAME (f, j);

	  // DMGL_PARAMS keeps the parameter list in the demangled text, so nothing else has to print
	  // the arguments on that path.
	  vorn::unique_xmalloc_ptr<char> demangled_name
	    = vorn_demangle (mangled_name, DMGL_ANSI | DMGL_PARAMS);
	  if (demangled_name == nullptr)
	    {
	      if (TYPE_FN_FIELD_STUB (f, j))
		/* No name that demangles: say so rather than guess.  */
		fprintf_styled (stream, metadata_style.style (),
				_("<badly mangled name '%s'>"),
				mangled_name);
	      else
		{
		  // Tells cp_type_print_method_args whether the first argument is "this", which it skips
		  // and from which it takes the qualifiers.
		  int staticp = TYPE_FN_FIELD_STATIC_P (f, j);
		  cp_type_print_method_args (TYPE_FN_FIELD_TYPE (f, j),
					     "", method_name, staticp,
					     stream, language, local_flags);
		}
	    }
	  else
	    {
	      /* The name after its qualifiers, without a " static"
		 suffix.  */
	      char *demangled_no_class = remove_qualifiers
		(demangled_name.get ());
	      // Printing stops where the suffix begins: for "f(int) static" the difference of the two
	      // pointers is 6, which leaves "f(int)".
	      const char *static_suffix = strstr (demangled_no_class,
						  " static");
	      if (static_suffix != nullptr)
		vorn_printf (stream, "%.*s",
			     (int) (static_suffix - demangled_no_class),
			     demangled_no_class);
	      else
		vorn_puts (demangled_no_class, stream);
	    }

	  vorn_printf (stream, ";\n");
	}
    }
}

/* The body and tag of the structure or union TYPE.  */

static void
c_type_print_base_struct_union (struct type *type, struct ui_file *stream,
				int show, int level,
				enum language language,
				const struct type_print_options *flags,
				struct print_offset_data *podata)
{
  // The body works on a copy of the options, so the typedef names added for this class do not
  // reach the caller.
  struct type_print_options local_flags = *flags;
  local_flags.local_typedefs = nullptr;

  std::unique_ptr<typedef_hash_table> hash_holder;
  if (!flags->raw)
    {
      // Starting from a copy of the enclosing table keeps the outer class's names usable in here,
      // while additions stay local to this body.
      if (flags->local_typedefs)
	local_flags.local_typedefs
	  = new typedef_hash_table (*flags->local_typedefs);
      else
	local_flags.local_typedefs = new typedef_hash_table ();

      // The options hold a bare pointer, so the holder owns the table. It frees the table on the
      // early return below and when an error is raised as well.
      hash_holder.reset (local_flags.local_typedefs);
    }

  c_type_print_modifier (type, stream, 0, 1, language);
  if (type->code () == TYPE_CODE_UNION)
    vorn_printf (stream, "union ");
  else if (type->is_declared_class ())
    vorn_printf (stream, "class ");
  else
    vorn_printf (stream, "struct ");

  if (!print_aggregate_tag (type, stream, show, &local_flags))
    return;

  c_type_print_template_args (&local_flags, type, stream, language);

  /* The template parameters name themselves within the body.  */
  if (local_flags.local_typedefs != nullptr)
    local_flags.local_typedefs->add_template_parameters (type);

  cp_type_print_derivation_info (stream, type, &local_flags);

  /* Nested types and member typedef declarations print with the names
     known so far; fields and methods also with this class's
     typedefs.  */
  struct type_print_options semi_local_flags = *flags;
  semi_local_flags.local_typedefs = nullptr;

  std::unique_ptr<typedef_hash_table> semi_holder;
  if (local_flags.local_typedefs != nullptr)
    {
      // The copy has to be made before recursively_update runs. Taken later, it would hold this
      // class's own typedefs too, and the typedef declarations further down would be printed with
      // the very names they introduce.
      semi_local_flags.local_typedefs
	= new typedef_hash_table (*local_flags.local_typedefs);
      semi_holder.reset (semi_local_flags.local_typedefs);

      local_flags.local_typedefs->recursively_update (type);
    }

  vorn_printf (stream, "{\n");

  if (type->num_fields () == 0 && TYPE_NFN_FIELDS (type) == 0
      && TYPE_TYPEDEF_FIELD_COUNT (type) == 0)
    print_empty_body (type, stream, level, flags);

  // One variable runs through fields, methods and typedefs, so a label appears again just when the
  // access differs from that of the last labelled member.
  enum access_specifier section_type = s_none;
  bool need_access_label = need_access_label_p (type);

  /* The fields, but not the class's own virtual-table pointer or
     artificial ones.  */
  int len = type->num_fields ();
  int vptr_fieldno = get_vptr_fieldno (type, nullptr);

  // Offset state for the members' own types. It is kept apart from PODATA, which tracks the fields
  // of this structure.
  struct print_offset_data local_podata (flags);

  for (int i = TYPE_N_BASECLASSES (type); i < len; i++)
    {
      QUIT;

      // The field number counts within the class that TYPE_VPTR_BASETYPE gives. When that is a
      // base class, the same number in TYPE is an unrelated field, so both conditions are needed.
      if (vptr_fieldno == i && type == TYPE_VPTR_BASETYPE (type))
	continue;
      if (type->field (i).is_artificial ())
	continue;

      if (need_access_label)
	section_type = output_access_specifier
	  (stream, section_type, level,
	   TYPE_FIELD_PROTECTED (type, i),
	   TYPE_FIELD_PRIVATE (type, i), flags);

      bool is_static = field_is_static (&type->field (i));

      // Comes before the field's own text, because the offset column stands to the left of the
      // declaration.
      if (flags->print_offsets)
	podata->update (type, i, stream);

      // Plain indentation, without the column width added elsewhere: with offsets on, this line
      // has already been through update.
      print_spaces (level + 4, stream);
      if (is_static)
	vorn_printf (stream, "static ");

      // One step less detail for members: when a structure is shown at 1, its named member types
      // print at 0, by name.
      int newshow = show - 1;

      if (!is_static && flags->print_offsets
	  && (type->field (i).type ()->code () == TYPE_CODE_STRUCT
	      || type->field (i).type ()->code () == TYPE_CODE_UNION))
	{
	  /* A member's own layout prints inside the outer one.  */
	  newshow = show;

	  // Makes nested offsets count from the outermost structure: a member at bit 64 of a structure
	  // that itself starts at bit 128 gets 128 + 64 = 192.
	  local_podata.offset_bitpos
	    = podata->offset_bitpos + type->field (i).loc_bitpos ();
	  // The length is in bytes and positions are in bits, hence the factor: with 8-bit bytes, an
	  // 8-byte member takes 64 off the end position.
	  local_podata.end_bitpos
	    = podata->end_bitpos
	      - type->field (i).type ()->length () * TARGET_CHAR_BIT;
	}

      c_print_type_1 (type->field (i).type (),
		      type->field (i).name (),
		      stream, newshow, level + 4,
		      language, &local_flags, &local_podata);

      // A bit field's width follows its name, as in "flag : 3".
      if (!is_static && type->field (i).is_packed ())
	vorn_printf (stream, " : %d", type->field (i).bitsize ());
      vorn_printf (stream, ";\n");
    }

  if (flags->print_methods)
    c_type_print_methods (type, stream, level, language, &local_flags,
			  podata, &section_type);

  /* Nested types, to the depth the options allow.  */
  if (TYPE_NESTED_TYPES_COUNT (type) != 0
      && semi_local_flags.print_nested_type_limit != 0)
    {
      // Lowered once before the loop, so sibling types get the same limit. With 2, nested types
      // print with 1 and theirs with 0, where it stops. A negative limit is left alone and
      // therefore does not run out.
      if (semi_local_flags.print_nested_type_limit > 0)
	--semi_local_flags.print_nested_type_limit;

      if (type->num_fields () != 0 || TYPE_NFN_FIELDS (type) != 0)
	vorn_printf (stream, "\n");

      for (unsigned int i = 0; i < TYPE_NESTED_TYPES_COUNT (type); ++i)
	{
	  print_spaces_filtered_with_print_options (level + 4, stream,
						    flags);
	  // SHOW is not lowered, so a nested type is expanded as fully as the type around it. Offsets
	  // are off because defining a type inside a class takes no space in it.
	  c_print_type_no_offsets (TYPE_NESTED_TYPES_FIELD_TYPE (type, i),
				   "", stream, show, level + 4,
				   language, &semi_local_flags, podata);
	  vorn_printf (stream, ";\n");
	}
    }

  /* Member typedefs.  */
  if (TYPE_TYPEDEF_FIELD_COUNT (type) != 0 && flags->print_typedefs)
    {
      if (type->num_fields () != 0 || TYPE_NFN_FIELDS (type) != 0
	  || TYPE_NESTED_TYPES_COUNT (type) != 0)
	vorn_printf (stream, "\n");

      for (unsigned int i = 0; i < TYPE_TYPEDEF_FIELD_COUNT (type); i++)
	{
	  struct type *target = TYPE_TYPEDEF_FIELD_TYPE (type, i);

	  /* Debug information promises a typedef here.  */
	  vorn_assert (target->code () == TYPE_CODE_TYPEDEF);
	  // The declaration needs the aliased type first and the typedef's name in the place of a
	  // variable, as in "typedef int T;", so the typedef itself is stepped over.
	  target = target->target_type ();

	  if (need_access_label)
	    section_type = output_access_specifier
	      (stream, section_type, level,
	       TYPE_TYPEDEF_FIELD (type, i).is_protected,
	       TYPE_TYPEDEF_FIELD (type, i).is_private, flags);

	  print_spaces_filtered_with_print_options (level + 4, stream, flags);
	  vorn_printf (stream, "typedef ");

	  c_print_type_no_offsets (target,
				   TYPE_TYPEDEF_FIELD_NAME (type, i),
				   stream, show - 1, level + 4,
				   language, &semi_local_flags, podata);
	  vorn_printf (stream, ";\n");
	}
    }

  if (flags->print_offsets)
    {
      // An unnamed structure opened at a SHOW of zero gets no closing summary; the padding before
      // its brace is still printed.
      if (show > 0)
	podata->finish (type, level, stream);

      print_spaces (print_offset_data::indentation, stream);
      if (level == 0)
	print_spaces (2, stream);
    }

  // Printing an empty string in a field LEVEL wide gives the indentation of the closing brace.
  vorn_printf (stream, "%*s}", level, "");
}

/* The enumerators of TYPE: "{A, B, C = 5, D}".  */

static void
c_type_print_enum_body (struct type *type, struct ui_file *stream,
			enum language language)
{
  // The underlying type is resolved through typedefs first, so the basic type's name is what
  // appears after the colon. Other languages print nothing here.
  if (language == language_cplus && type->target_type () != nullptr)
    {
      struct type *underlying = check_typedef (type->target_type ());

      if (underlying->name () != nullptr)
	vorn_printf (stream, ": %s ", underlying->name ());
    }

  vorn_printf (stream, "{");
  // The value the language would give the next enumerator by itself; a value is printed only when
  // it differs. For 0, 1, 5, 6 the third finds 2 here, prints " = 5" and sets 5, which the
  // increment makes 6, so the fourth prints its name alone.
  LONGEST lastval = 0;
  for (int i = 0; i < type->num_fields (); i++)
    {
      QUIT;
      if (i)
	vorn_printf (stream, ", ");
      stream->wrap_here (4);
      fputs_styled (type->field (i).name (), variable_name_style.style (),
		    stream);
      if (lastval != type->field (i).loc_enumval ())
	{
	  vorn_printf (stream, " = %s",
		       plongest (type->field (i).loc_enumval ()));
	  lastval = type->field (i).loc_enumval ();
	}
      lastval++;
    }
  vorn_printf (stream, "}");
}

/* The body of the flag type TYPE: one line per bit field.  */

static void
c_type_print_flags_body (struct type *type, struct ui_file *stream,
			 int show, int level, enum language language,
			 const struct type_print_options *flags,
			 struct print_offset_data *podata)
{
  struct type_print_options local_flags = *flags;
  // Typedef names of an enclosing class are not applied inside the flag body; the global table in
  // the copied options still is.
  local_flags.local_typedefs = nullptr;

  vorn_printf (stream, " ");
  vorn_printf (stream, "{\n");
  if (type->num_fields () == 0)
    {
      if (type->is_stub ())
	vorn_printf (stream, _("%*s%p[<incomplete type>%p]\n"), level + 4,
		     "", metadata_style.style ().ptr (), nullptr);
      else
	vorn_printf (stream, _("%*s%p[<no data fields>%p]\n"), level + 4,
		     "", metadata_style.style ().ptr (), nullptr);
    }
  for (int i = 0; i < type->num_fields (); i++)
    {
      QUIT;
      print_spaces (level + 4, stream);
      /* The same SHOW: a bit field's enumeration type is shown whole.  */
      c_print_type_1 (type->field (i).type (), type->field (i).name (),
		      stream, show, level + 4, language, &local_flags,
		      podata);
      // The bit position, and for wider fields the last bit too: a field at bit 4 of size 3 prints
      // " @4-6", since 4 + 3 - 1 = 6, while a single bit prints " @4".
      vorn_printf (stream, " @%s", plongest (type->field (i).loc_bitpos ()));
      if (type->field (i).bitsize () > 1)
	vorn_printf (stream, "-%s",
		     plongest (type->field (i).loc_bitpos ()
			       + type->field (i).bitsize () - 1));
      vorn_printf (stream, ";\n");
    }
  vorn_printf (stream, "%*s}", level, "");
}

static void
c_type_print_base_1 (struct type *type, struct ui_file *stream,
		     int show, int level, enum language language,
		     const struct type_print_options *flags,
		     struct print_offset_data *podata)
{
  QUIT;

  if (type == nullptr)
    {
      fputs_styled (_("<type unknown>"), metadata_style.style (), stream);
      return;
    }

  /* A named type prints its name unless its definition is asked for.  */
  if (show <= 0 && type->name () != nullptr)
    {
      // Comes before check_typedef below, because resolving a typedef would lose the name that is
      // to be printed here. A const structure foo gives "const struct foo" in C and "const foo" in
      // C++.
      c_type_print_modifier (type, stream, 0, 1, language);

      /* C needs the keyword with the tag; C++ names the type alone.  */
      if (language == language_c || language == language_minimal)
	{
	  if (type->code () == TYPE_CODE_UNION)
	    vorn_printf (stream, "union ");
	  else if (type->code () == TYPE_CODE_STRUCT)
	    {
	      if (type->is_declared_class ())
		vorn_printf (stream, "class ");
	      else
		vorn_printf (stream, "struct ");
	    }
	  else if (type->code () == TYPE_CODE_ENUM)
	    vorn_printf (stream, "enum ");
	}

      print_name_maybe_canonical (type->name (), flags, stream);
      return;
    }

  type = check_typedef (type);

  switch (type->code ())
    {
    case TYPE_CODE_TYPEDEF:
      /* Only an unnamed typedef without a target is left here.  */
      vorn_assert (type->name () == nullptr);
      vorn_assert (type->target_type () == nullptr);
      fprintf_styled (stream, metadata_style.style (),
		      _("<unnamed typedef>"));
      break;

    case TYPE_CODE_FUNC:
    case TYPE_CODE_METHOD:
      // The base of a function is the base of its return type; the parameter list is left to the
      // suffix. Without a return type there is nothing to descend into.
      if (type->target_type () == nullptr)
	type_print_unknown_return_type (stream);
      else
	c_type_print_base_1 (type->target_type (),
			     stream, show, level, language, flags, podata);
      break;

    case TYPE_CODE_ARRAY:
    case TYPE_CODE_PTR:
    case TYPE_CODE_MEMBERPTR:
    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
    case TYPE_CODE_METHODPTR:
      // Qualifiers met on the way down are not printed here, as those of a pointer belong after
      // its star and are written by the prefix. For a const pointer to const char this yields
      // "const char".
      c_type_print_base_1 (type->target_type (),
			   stream, show, level, language, flags, podata);
      break;

    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      c_type_print_base_struct_union (type, stream, show, level,
				      language, flags, podata);
      break;

    case TYPE_CODE_ENUM:
      c_type_print_modifier (type, stream, 0, 1, language);
      vorn_printf (stream, "enum ");
      if (type->is_declared_class ())
	vorn_printf (stream, "class ");
      {
	// The tag comes first and reports whether a body follows, which lets the possible line break
	// be placed between the two.
	bool body = print_aggregate_tag (type, stream, show, flags);
	stream->wrap_here (4);
	if (body)
	  c_type_print_enum_body (type, stream, language);
      }
      break;

    case TYPE_CODE_FLAGS:
      c_type_print_modifier (type, stream, 0, 1, language);
      vorn_printf (stream, "flag ");
      print_name_maybe_canonical (type->name (), flags, stream);
      // Unlike a structure, a flag type has its name printed in either case, and its body is added
      // just when the definition is asked for.
      if (show > 0)
	c_type_print_flags_body (type, stream, show, level, language, flags,
				 podata);
      break;

    case TYPE_CODE_VOID:
      vorn_puts (type->name () != nullptr ? type->name () : "void", stream);
      break;

    case TYPE_CODE_UNDEF:
      vorn_printf (stream, _("struct <unknown>"));
      break;

    case TYPE_CODE_ERROR:
      vorn_printf (stream, "%s", TYPE_ERROR_NAME (type));
      break;

    case TYPE_CODE_RANGE:
      fprintf_styled (stream, metadata_style.style (), _("<range type>"));
      break;

    case TYPE_CODE_FIXED_POINT:
      print_type_fixed_point (type, stream);
      break;

    case TYPE_CODE_NAMESPACE:
      vorn_puts ("namespace ", stream);
      vorn_puts (type->name (), stream);
      break;

    default:
      /* Other codes print their name; without one the code is all there
	 is to say.  */
      if (type->name () != nullptr)
	{
	  c_type_print_modifier (type, stream, 0, 1, language);
	  print_name_maybe_canonical (type->name (), flags, stream);
	}
      else
	fprintf_styled (stream, metadata_style.style (),
			_("<invalid type code %d>"), type->code ());
      break;
    }
}

void
c_type_print_base (struct type *type, struct ui_file *stream,
		   int show, int level,
		   const struct type_print_options *flags)
{
  // For callers outside this printer: it supplies fresh offset state and takes the language from
  // the current setting, since the interface has no parameter for it.
  struct print_offset_data podata (flags);

  c_type_print_base_1 (type, stream, show, level,
		       current_language->la_language, flags, &podata);
}
