// DIE processing and symbols: the dispatch over DIE tags, symbols with
// their classes, constants and location batons, the names and scopes of
// symbols and types, functions, lexical blocks and their address ranges,
// and the namespace, import and imported-unit DIEs.

#include "vorn/defs.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <bfd.h>
#include "vorn/block.h"
#include "vorn/buildsym.h"
#include "vorn/c-lang.h"
#include "vorn/complaints.h"
#include "vorn/cp-support.h"
#include "vorn/dwarf2/call-site.h"
#include "vorn/dwarf2/expr.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/line-header.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/f-lang.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/namespace.h"
#include "vorn/objfiles.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/symtab.h"
#include "vorn/vornarch.h"
#include "vorn/vorn-hip-test-mode.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/scope-exit.h"
#include "vornsupport/stack-guard.h"

#include <libiberty/demangle.h>

/* Names.  */

const char *
dwarf2_dwo_name (struct die_info *die, struct dwarf2_cu *cu)
{
  // The GNU extension attribute is tried first and the standard one second, so a DIE that has both
  // yields the GNU value. The result is null when neither is present.
  const char *dwo_name = dwarf2_string_attr (die, DW_AT_GNU_dwo_name, cu);
  if (dwo_name == nullptr)
    dwo_name = dwarf2_string_attr (die, DW_AT_dwo_name, cu);
  return dwo_name;
}

// Only C++ and C have a canonicalizer here; for other languages NAME comes back as it went in. The
// same pointer also comes back when no canonical form was produced, and callers rely on that: they
// compare the result with their argument to learn whether it is already interned or still their
// own buffer. A null NAME gives null.
static const char *
dwarf2_canonicalize_name (const char *name, struct dwarf2_cu *cu,
			  struct objfile *objfile)
{
  if (name == nullptr)
    return nullptr;
  vorn::unique_xmalloc_ptr<char> canon_name;
  if (cu->lang () == language_cplus)
    canon_name = cp_canonicalize_string (name);
  else if (cu->lang () == language_c)
    canon_name = c_canonicalize_name (name);
  if (canon_name != nullptr)
    name = objfile->intern (canon_name.get ());
  return name;
}

/* The interned canonical form of NAME, a qualified name a C++ unit
   built.  */

static const char *
dwarf2_intern_cplus_name (const char *name, struct dwarf2_cu *cu)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  name_table &cache = per_objfile->canonical_cplus_names;
  std::string_view key (name);

  // Canonicalizing means parsing the name, so a name that was seen before is answered from the
  // cache, which lives as long as the per-objfile data rather than one unit.
  if (const char *known = cache.find (key))
    return known;

  const char *result = dwarf2_canonicalize_name (name, cu, objfile);
  // An unchanged pointer is still the caller's buffer, which in dwarf2_compute_name is a local
  // string that dies on return. It is interned here, and the cache key is pointed at the interned
  // copy. In the other branch the result is already interned but the key is not, so the key text
  // is copied to the objfile's obstack.
  if (result == name)
    {
      result = objfile->intern (name);
      key = result;
    }
  else
    key = std::string_view (obstack_strndup (&objfile->objfile_obstack,
					     key.data (), key.size ()),
			    key.size ());
  cache.insert (key, result);
  return result;
}

// Gives the DIE's own name without its scope. A missing name ends the search at once except for
// the tags listed first, which can be given a made-up or derived name. Names that reach the end
// are canonicalized once and written back into the attribute, so later calls return the stored
// string.
const char *
dwarf2_name (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct attribute *attr = dwarf2_attr (die, DW_AT_name, cu);
  const char *attr_name = attr == nullptr ? nullptr : attr->as_string ();

  if (attr_name == nullptr
      && die->tag != DW_TAG_namespace
      && die->tag != DW_TAG_class_type
      && die->tag != DW_TAG_interface_type
      && die->tag != DW_TAG_structure_type
      && die->tag != DW_TAG_namelist
      && die->tag != DW_TAG_union_type
      && die->tag != DW_TAG_template_type_param
      && die->tag != DW_TAG_template_value_param)
    return nullptr;

  switch (die->tag)
    {
    // These names are returned as the attribute holds them, with no canonicalizing and no
    // test-mode change.
    case DW_TAG_compile_unit:
    case DW_TAG_partial_unit:
    case DW_TAG_enumeration_type:
    case DW_TAG_enumerator:
    case DW_TAG_member:
      return attr_name;

    case DW_TAG_namespace:
      if (attr_name != nullptr)
	return attr_name;
      return CP_ANONYMOUS_NAMESPACE_STR;

    case DW_TAG_template_type_param:
    case DW_TAG_template_value_param:
      if (attr_name != nullptr)
	break;
      {
	// An unnamed template parameter is named after its position among the unnamed parameters of
	// the same parent. For a parent with parameters T, unnamed, unnamed, the last one counts one
	// unnamed sibling before it and becomes "<unnamed1>"; the middle one is "<unnamed0>".
	if (die->parent == nullptr)
	  return nullptr;
	int nth = 0;
	for (struct die_info *child = die->parent->child; child != die;
	     child = child->sibling)
	  {
	    // DIE is a child of its own parent, so the walk must meet it before the sibling chain
	    // ends.
	    vorn_assert (child != nullptr);
	    if ((child->tag == DW_TAG_template_type_param
		 || child->tag == DW_TAG_template_value_param)
		&& child->attr (DW_AT_name) == nullptr)
	      nth++;
	  }
	std::string name = string_printf ("<unnamed%d>", nth);
	return objfile->intern (name.c_str ());
      }

    case DW_TAG_class_type:
    case DW_TAG_interface_type:
    case DW_TAG_structure_type:
    case DW_TAG_union_type:
    case DW_TAG_namelist:
      // A name with one of these prefixes is a producer's placeholder for an anonymous type, so
      // the type is treated as having no name. The linkage name is not consulted in this case.
      if (attr_name != nullptr
	  && (startswith (attr_name, "._")
	      || startswith (attr_name, "<anonymous")))
	return nullptr;

      if (attr_name == nullptr)
	{
	  // An unnamed class may still carry a linkage name, from which a name can be derived. Without
	  // one the type stays anonymous and null is returned.
	  struct attribute *lattr = die->attr (DW_AT_linkage_name);
	  if (lattr == nullptr)
	    lattr = die->attr (DW_AT_MIPS_linkage_name);
	  const char *attr_name2 = lattr == nullptr ? nullptr
						    : lattr->as_string ();
	  if (attr_name2 == nullptr)
	    return nullptr;

	  // The demangled text replaces the attribute's string and marks it canonical, so demangling
	  // happens once per attribute. anonymous_struct_prefix asserts that mark, which makes this
	  // step a precondition for computing the scope of such a type.
	  if (!lattr->string_is_canonical)
	    {
	      vorn::unique_xmalloc_ptr<char> demangled
		= vorn_demangle (attr_name2, DMGL_TYPES);
	      if (demangled == nullptr)
		return nullptr;
	      lattr->set_string_canonical (objfile->intern (demangled.get ()));
	      attr_name2 = lattr->as_string ();
	    }

	  // The part after the last "::" is the type's own name. For "A::B::C" strrchr finds the
	  // second colon of the last pair, base[-1] is the first one, and "C" is returned as a pointer
	  // into the interned string. A name without "::" is returned whole.
	  const char *base = strrchr (attr_name2, ':');
	  if (base && base > attr_name2 && base[-1] == ':')
	    return &base[1];
	  return attr_name2;
	}
      break;

    default:
      break;
    }

  // Here attr is known to be non-null: the paths without a name have all returned above. The flag
  // keeps a name from being canonicalized, or changed by the test mode, a second time.
  if (!attr->string_is_canonical)
    {
      attr_name = vorn_hip_test_mode_frob_names (objfile, attr_name);
      attr->set_string_canonical (dwarf2_canonicalize_name (attr_name, cu,
							    objfile));
    }
  return attr->as_string ();
}

// Producers use either the standard attribute or the older MIPS one; the standard one wins.
static struct attribute *
dw2_linkage_name_attr (struct die_info *die, struct dwarf2_cu *cu)
{
  struct attribute *attr = dwarf2_attr (die, DW_AT_linkage_name, cu);
  if (attr == nullptr)
    attr = dwarf2_attr (die, DW_AT_MIPS_linkage_name, cu);
  return attr;
}

const char *
dw2_linkage_name (struct die_info *die, struct dwarf2_cu *cu)
{
  struct attribute *attr = dw2_linkage_name_attr (die, cu);
  const char *linkage_name = attr == nullptr ? nullptr : attr->as_string ();
  if (linkage_name == nullptr)
    return nullptr;

  // A Rust linkage name with a brace in it is treated as missing, so callers fall back to a name
  // computed from the DIE's scopes.
  if (cu->lang () == language_rust && strchr (linkage_name, '{') != nullptr)
    return nullptr;

  return vorn_hip_test_mode_frob_names (cu->per_objfile->objfile,
					linkage_name);
}

// Yields a name just for a variable DIE that is flagged as a declaration; definitions, and other
// tags, give null. The name is the raw attribute string, without scope or canonical form.
const char *
var_decl_name (struct die_info *die, struct dwarf2_cu *cu)
{
  if (die->tag != DW_TAG_variable)
    return nullptr;
  struct attribute *attr = die->attr (DW_AT_declaration);
  if (attr == nullptr || !attr->as_boolean ())
    return nullptr;
  attr = die->attr (DW_AT_name);
  if (attr == nullptr)
    return nullptr;
  return attr->as_string ();
}

// Tells whether the DIE's name has to be qualified with its scope. Types, functions, members and
// enumerators do; for variables and constants it depends on linkage and on the parent, as below.
// Both dwarf2_compute_name and dwarf2_physname branch on the answer.
static int
die_needs_namespace (struct die_info *die, struct dwarf2_cu *cu)
{
  struct attribute *attr;

  switch (die->tag)
    {
    case DW_TAG_namespace:
    case DW_TAG_typedef:
    case DW_TAG_class_type:
    case DW_TAG_interface_type:
    case DW_TAG_structure_type:
    case DW_TAG_union_type:
    case DW_TAG_enumeration_type:
    case DW_TAG_enumerator:
    case DW_TAG_subprogram:
    case DW_TAG_inlined_subroutine:
    case DW_TAG_member:
    case DW_TAG_imported_declaration:
      return 1;

    case DW_TAG_variable:
    case DW_TAG_constant:
      attr = die->attr (DW_AT_specification);
      // A definition that refers to a declaration is judged by the declaration, because that DIE
      // sits in the real scope. spec_cu is passed along since the declaration may belong to
      // another unit.
      if (attr != nullptr)
	{
	  struct dwarf2_cu *spec_cu = cu;
	  return die_needs_namespace (die_specification (die, &spec_cu),
				      spec_cu);
	}

      attr = dwarf2_attr (die, DW_AT_external, cu);
      // A variable without DW_AT_external is qualified when it is a direct child of a namespace or
      // module. A static at unit level therefore keeps its plain name, while a static inside
      // namespace N goes on to the next test and is qualified.
      if (attr == nullptr && die->parent->tag != DW_TAG_namespace
	  && die->parent->tag != DW_TAG_module)
	return 0;
      // An external variable declared inside a function or block names something outside that
      // function, so the enclosing function must not become part of its name.
      if (die->parent->tag == DW_TAG_lexical_block
	  || die->parent->tag == DW_TAG_try_block
	  || die->parent->tag == DW_TAG_catch_block
	  || die->parent->tag == DW_TAG_subprogram)
	return 0;
      return 1;

    default:
      return 0;
    }
}

// Joins PREFIX and SUFFIX with the language's separator; null parts count as empty. With OBS null
// the result is malloced and the caller has to free it, as dwarf2_compute_name does through a
// unique_xmalloc_ptr. Otherwise it lives on the obstack and must not be freed.
const char *
typename_concat (struct obstack *obs, const char *prefix, const char *suffix,
		 int physname, struct dwarf2_cu *cu)
{
  const char *lead = "";
  const char *sep;

  // With either part empty there is nothing to separate. Taking this branch first also keeps a
  // Fortran physname outside a module free of the "__" lead.
  if (suffix == nullptr || suffix[0] == '\0'
      || prefix == nullptr || prefix[0] == '\0')
    sep = "";
  else if (cu->lang () == language_d)
    {
      // The D entry point is not qualified by its module, so the prefix is dropped as well as the
      // separator.
      if (strcmp (suffix, "D main") == 0)
	{
	  prefix = "";
	  sep = "";
	}
      else
	sep = ".";
    }
  else if (cu->lang () == language_fortran && physname)
    {
      // Fortran module procedures get the linkage spelling used by gfortran: prefix "mod" and
      // suffix "sub" give "__mod_MOD_sub".
      lead = "__";
      sep = "_MOD_";
    }
  else
    sep = "::";

  if (prefix == nullptr)
    prefix = "";
  if (suffix == nullptr)
    suffix = "";

  if (obs == nullptr)
    {
      // The buffer holds the four parts and the terminating null; the extra byte is needed because
      // strlen does not count it.
      char *retval = (char *) xmalloc (strlen (prefix) + strlen (sep)
				       + strlen (suffix) + strlen (lead) + 1);
      strcpy (retval, lead);
      strcat (retval, prefix);
      strcat (retval, sep);
      strcat (retval, suffix);
      return retval;
    }
  return obconcat (obs, lead, prefix, sep, suffix, (char *) nullptr);
}

const char *
namespace_name (struct die_info *die, int *is_anonymous, struct dwarf2_cu *cu)
{
  struct die_info *current_die;
  const char *name = nullptr;

  // An extension DIE may lack the name that its original has, so the chain of extensions is
  // followed until a name turns up. dwarf2_extension moves the local CU along, and the attribute
  // is read in the unit that owns the current DIE.
  for (current_die = die; current_die != nullptr;
       current_die = dwarf2_extension (current_die, &cu))
    {
      name = dwarf2_string_attr (current_die, DW_AT_name, cu);
      if (name != nullptr)
	break;
    }

  *is_anonymous = (name == nullptr);
  if (*is_anonymous)
    name = CP_ANONYMOUS_NAMESPACE_STR;
  return name;
}

/* The prefix of a C++ class taken from its member functions' linkage
   names, for type units that lost their scope.  */

static const char *
guess_full_die_structure_name (struct die_info *die, struct dwarf2_cu *cu)
{
  struct die_info *spec_die;
  struct dwarf2_cu *spec_cu;
  struct die_info *child;
  struct objfile *objfile = cu->per_objfile->objfile;

  // The member functions may hang off the declaration rather than off this DIE, so the search
  // moves to the specification when there is one, together with its unit.
  spec_cu = cu;
  spec_die = die_specification (die, &spec_cu);
  if (spec_die != nullptr)
    {
      die = spec_die;
      cu = spec_cu;
    }

  for (child = die->child; child != nullptr; child = child->sibling)
    if (child->tag == DW_TAG_subprogram)
      {
	// The first member function that has a linkage name settles the matter: the loop returns after
	// it even when no prefix could be derived, and later members are not tried.
	const char *linkage_name = dw2_linkage_name (child, cu);
	if (linkage_name != nullptr)
	  {
	    vorn::unique_xmalloc_ptr<char> actual_name
	      = cu->language_defn->class_name_from_physname (linkage_name);
	    const char *name = nullptr;
	    if (actual_name != nullptr)
	      {
		const char *die_name = dwarf2_name (die, cu);
		if (die_name != nullptr
		    && strcmp (die_name, actual_name.get ()) != 0)
		  {
		    int die_name_len = strlen (die_name);
		    int actual_name_len = strlen (actual_name.get ());
		    const char *ptr = actual_name.get ();
		    // The class name must end in "::" plus the DIE's own name. With die_name "B" and
		    // actual_name "A::B" the lengths are 1 and 4, 4 > 3 holds, ptr[2] is ':', and the
		    // first 4 - 1 - 2 = 1 characters give "A".
		    if (actual_name_len > die_name_len + 2
			&& ptr[actual_name_len - die_name_len - 1] == ':')
		      name = obstack_strndup (&objfile->per_bfd->storage_obstack,
					      ptr,
					      actual_name_len - die_name_len - 2);
		  }
	      }
	    return name;
	  }
      }
  return nullptr;
}

// Distinguishes two kinds of "no prefix" for its caller. Null means the DIE is not an unnamed
// class with a linkage name, and determine_prefix goes on to look at the parents; an empty string
// means the linkage name was examined and has no scope, which is a final answer.
static const char *
anonymous_struct_prefix (struct die_info *die, struct dwarf2_cu *cu)
{
  if (die->tag != DW_TAG_class_type && die->tag != DW_TAG_interface_type
      && die->tag != DW_TAG_structure_type && die->tag != DW_TAG_union_type)
    return nullptr;

  if (dwarf2_string_attr (die, DW_AT_name, cu) != nullptr)
    return nullptr;

  struct attribute *attr = dw2_linkage_name_attr (die, cu);
  const char *attr_name = attr == nullptr ? nullptr : attr->as_string ();
  if (attr == nullptr || attr_name == nullptr)
    return nullptr;

  // dwarf2_name stores the demangled form in the attribute and sets this flag, so it has to run on
  // the DIE before the prefix is asked for. A mangled string would be cut at the wrong place.
  vorn_assert (attr->string_is_canonical);
  const char *base = strrchr (attr_name, ':');
  if (base == nullptr || base == attr_name || base[-1] != ':')
    return "";

  struct objfile *objfile = cu->per_objfile->objfile;
  // The length stops before the last "::". In "A::B::C" base is at index 5 and &base[-1] at index
  // 4, so the copy is "A::B".
  return obstack_strndup (&objfile->per_bfd->storage_obstack, attr_name,
			  &base[-1] - attr_name);
}

// Finds the qualified name of the scope that encloses DIE, without a trailing separator; an empty
// string stands for the global scope. Languages outside the four tested here have no qualified
// names and get the empty string. Named parent types supply their full name through read_type_die,
// so one step up is usually enough; scopes that add nothing to a name are passed by recursion.
const char *
determine_prefix (struct die_info *die, struct dwarf2_cu *cu)
{
  struct die_info *parent, *spec_die;
  struct dwarf2_cu *spec_cu;
  struct type *parent_type;
  const char *retval;

  if (cu->lang () != language_cplus
      && cu->lang () != language_fortran && cu->lang () != language_d
      && cu->lang () != language_rust)
    return "";

  /* A prefix is made of its parents' names, and those of their
     specifications: a chain of them that loops ends in an error.  */
  check_stack_space ();

  retval = anonymous_struct_prefix (die, cu);
  if (retval)
    return retval;

  // A definition outside its class or namespace sits at unit level, but its declaration sits in
  // the real scope. The parent is therefore taken from the specification, and CU is switched to
  // the unit that owns that parent.
  spec_cu = cu;
  spec_die = die_specification (die, &spec_cu);
  if (spec_die == nullptr)
    parent = die->parent;
  else
    {
      parent = spec_die->parent;
      cu = spec_cu;
    }

  if (parent == nullptr)
    return "";
  else if (parent->building_fullname)
    {
      const char *name = dwarf2_name (die, cu);
      const char *parent_name = dwarf2_name (parent, cu);
      complaint (_("template param type '%s' defined within parent '%s'"),
		 name ? name : "<unknown>",
		 parent_name ? parent_name : "<unknown>");
      return "";
    }
  else
    switch (parent->tag)
      {
      case DW_TAG_namespace:
	parent_type = read_type_die (parent, cu);
	// In C++ a namespace called "::" is the global one; using it as a prefix would give names such
	// as "::::f".
	if (cu->lang () == language_cplus
	    && strcmp (parent_type->name (), "::") == 0)
	  return "";
	return parent_type->name ();
      case DW_TAG_class_type:
      case DW_TAG_interface_type:
      case DW_TAG_structure_type:
      case DW_TAG_union_type:
      case DW_TAG_module:
	parent_type = read_type_die (parent, cu);
	// A class, union or module without a name adds nothing to the qualified name, so null is
	// turned into the empty string that callers expect.
	if (parent_type->name () != nullptr)
	  return parent_type->name ();
	return "";
      case DW_TAG_subprogram:
	// A Fortran procedure contained in another procedure is qualified by its host's name. In the
	// other languages a function is no scope for names.
	if (cu->lang () == language_fortran && die->tag == DW_TAG_subprogram
	    && dwarf2_name (parent, cu) != nullptr)
	  return dwarf2_name (parent, cu);
	return "";
      case DW_TAG_enumeration_type:
	parent_type = read_type_die (parent, cu);
	// A scoped enumeration is a scope of its own, a plain one is not. In namespace N the
	// enumerators of "enum class E" get "N::E", while those of "enum E" take the scope of the
	// enumeration itself and get "N".
	if (parent_type->is_declared_class ())
	  {
	    if (parent_type->name () != nullptr)
	      return parent_type->name ();
	    return "";
	  }
	return determine_prefix (parent, cu);
      case DW_TAG_compile_unit:
      case DW_TAG_partial_unit:
	// A C++ type at the top of a unit may have lost its scope when type units are in use. The
	// scope is then guessed from member functions, which needs at least one child; if that fails
	// the type counts as global.
	if (cu->lang () == language_cplus
	    && !cu->per_objfile->per_bfd->types.empty ()
	    && die->child != nullptr
	    && (die->tag == DW_TAG_class_type
		|| die->tag == DW_TAG_structure_type
		|| die->tag == DW_TAG_union_type))
	  {
	    const char *name = guess_full_die_structure_name (die, cu);
	    if (name != nullptr)
	      return name;
	  }
	return "";
      default:
	// Lexical blocks and other DIEs that are no named scope are skipped by asking for the parent's
	// prefix instead.
	return determine_prefix (parent, cu);
      }
}

/* The spelling of TYPE inside a computed name: its name, with pointer,
   reference and qualifier decorations for unnamed derived types.  */

static std::string
template_argument_type_name (struct type *type)
{
  // A missing type is spelled "?", which keeps the computed name printable. The same mark is used
  // below for unnamed types that are neither pointers nor references.
  if (type == nullptr)
    return "?";
  std::string result;
  if (type->name () != nullptr)
    result = type->name ();
  else
    switch (type->code ())
      {
      case TYPE_CODE_PTR:
	result = template_argument_type_name (type->target_type ()) + " *";
	break;
      case TYPE_CODE_REF:
	result = template_argument_type_name (type->target_type ()) + " &";
	break;
      case TYPE_CODE_RVALUE_REF:
	result = template_argument_type_name (type->target_type ()) + " &&";
	break;
      default:
	result = "?";
	break;
      }
  // Qualifiers of a named type go in front, those of a derived type behind it, as C++ reads them.
  // A const pointer to const char becomes "const char", then "const char *", then "const char *
  // const".
  if (type->is_const () && type->name () != nullptr)
    result = "const " + result;
  else if (type->is_const ())
    result += " const";
  if (type->is_volatile ())
    result += " volatile";
  return result;
}

// Builds the qualified name of DIE from its scopes and template parameters. With PHYSNAME set, C++
// functions also get their parameter list, and Fortran uses the linkage name or the module
// procedure spelling. A null NAME is looked up from the DIE; if there is none either, the result
// is null.
static const char *
dwarf2_compute_name (const char *name, struct die_info *die,
		     struct dwarf2_cu *cu, int physname)
{
  struct objfile *objfile = cu->per_objfile->objfile;

  if (name == nullptr)
    name = dwarf2_name (die, cu);

  // Ada names and Fortran physnames are taken from the linkage name when there is one, before any
  // scope is looked at.
  if ((cu->lang () == language_fortran && physname)
      || cu->lang () == language_ada)
    {
      const char *linkage_name = dw2_linkage_name (die, cu);
      if (linkage_name != nullptr)
	return linkage_name;
    }

  if (name == nullptr)
    return nullptr;

  if (cu->lang () != language_cplus && cu->lang () != language_fortran
      && cu->lang () != language_d && cu->lang () != language_rust)
    return name;

  // Names that need no scope are returned as passed in, so the string the caller gave is what it
  // gets back, not an interned copy.
  if (!die_needs_namespace (die, cu))
    return name;

  const char *prefix = determine_prefix (die, cu);
  string_file buf;

  if (*prefix != '\0')
    {
      vorn::unique_xmalloc_ptr<char> prefixed_name
	(const_cast<char *> (typename_concat (nullptr, prefix, name,
					      physname, cu)));
      buf.puts (prefixed_name.get ());
    }
  else
    buf.puts (name);

  // Some producers put the template arguments into DW_AT_name already. They are added from the
  // child DIEs only if the name has no '<', so that "vec<int>" does not become "vec<int><int>".
  if (cu->lang () == language_cplus && strchr (name, '<') == nullptr)
    {
      struct attribute *attr;
      struct die_info *child;
      int first = 1;

      // Marks the DIE while its arguments are spelled, since an argument's type may be defined
      // inside this very DIE; determine_prefix stops at the mark. The scope guard clears it even
      // when a reader throws, as a stale mark would cost the children their scope later.
      die->building_fullname = 1;
      SCOPE_EXIT { die->building_fullname = 0; };

      for (child = die->child; child != nullptr; child = child->sibling)
	{
	  struct type *type;
	  LONGEST value;
	  const vorn_byte *bytes;
	  struct dwarf2_locexpr_baton *baton;

	  if (child->tag != DW_TAG_template_type_param
	      && child->tag != DW_TAG_template_value_param)
	    continue;

	  // The opening bracket is written with the first template parameter, and FIRST later tells
	  // whether a closing one is due. A DIE without template children thus gets no brackets at
	  // all.
	  if (first)
	    {
	      buf.puts ("<");
	      first = 0;
	    }
	  else
	    buf.puts (", ");

	  attr = dwarf2_attr (child, DW_AT_type, cu);
	  // A parameter without a type still takes its place in the list as "UNKNOWN_TYPE". Leaving it
	  // out would make two different instantiations share one name.
	  if (attr == nullptr)
	    {
	      complaint (_("template parameter missing DW_AT_type"));
	      buf.puts ("UNKNOWN_TYPE");
	      continue;
	    }
	  type = die_type (child, cu);

	  if (child->tag == DW_TAG_template_type_param)
	    {
	      buf.puts (template_argument_type_name (type).c_str ());
	      continue;
	    }

	  attr = dwarf2_attr (child, DW_AT_const_value, cu);
	  if (attr == nullptr)
	    {
	      complaint (_("template parameter missing DW_AT_const_value"));
	      buf.puts ("UNKNOWN_VALUE");
	      continue;
	    }

	  // The value is needed just for its text, so whatever the conversion allocates goes on the
	  // unit's obstack rather than on the longer-lived objfile one.
	  dwarf2_const_value_attr (attr, type, name, &cu->comp_unit_obstack,
				   cu, &value, &bytes, &baton);

	  if (type->has_no_signedness ())
	    cu->language_defn->printchar (value, type, &buf);
	  else if (baton != nullptr || bytes != nullptr)
	    /* Such values need the evaluator or a value printer.  */
	    buf.puts ("?");
	  else if (type->is_unsigned ())
	    buf.puts (pulongest (value));
	  else
	    buf.puts (plongest (value));
	}

      if (!first)
	{
	  // A space is put between two closing brackets, the spelling without the C++11 ">>" token:
	  // "vec<list<int>" ends in '>' and becomes "vec<list<int> >".
	  if (!buf.empty () && buf.string ().back () == '>')
	    buf.puts (" >");
	  else
	    buf.puts (">");
	}
    }

  // A C++ physname carries the signature, which tells overloads apart. The parameters come from
  // the function's type, so that type is read here.
  if (physname && die->tag == DW_TAG_subprogram
      && cu->lang () == language_cplus)
    {
      struct type *type = read_type_die (die, cu);

      buf.puts ("(");
      int nparams = 0;
      for (int i = 0; i < type->num_fields (); ++i)
	{
	  // Artificial parameters, such as "this", are not written in source and are left out.
	  // Separators follow nparams rather than the field index, so a skipped first field does not
	  // leave a leading comma.
	  if (type->field (i).is_artificial ())
	    continue;
	  if (nparams++ > 0)
	    buf.puts (", ");
	  buf.puts (template_argument_type_name (type->field (i).type ()).c_str ());
	}
      // Variadic functions print "(int, ...)" after other parameters and "(...)" when there are
      // none.
      if (type->has_varargs ())
	buf.puts (nparams > 0 ? ", ..." : "...");
      buf.puts (")");

      // A const member function is recognized by its artificial first parameter being a pointer to
      // const. A method with fields "const A *" (artificial) and "int" is thus spelled "A::f(int)
      // const".
      if (type->num_fields () > 0
	  && type->field (0).is_artificial ()
	  && type->field (0).type ()->code () == TYPE_CODE_PTR
	  && type->field (0).type ()->target_type ()->is_const ())
	buf.puts (" const");
    }

  // This reference points into BUF, which is destroyed on return. Every path below must therefore
  // return an interned string and not this text itself.
  const std::string &intermediate_name = buf.string ();
  if (cu->lang () == language_cplus)
    return dwarf2_intern_cplus_name (intermediate_name.c_str (), cu);

  const char *canonical_name
    = dwarf2_canonicalize_name (intermediate_name.c_str (), cu, objfile);

  // Getting the same pointer back means the text was not changed and still belongs to BUF, so it
  // is interned here. A different pointer was interned by dwarf2_canonicalize_name already.
  if (canonical_name == nullptr
      || canonical_name == intermediate_name.c_str ())
    name = objfile->intern (intermediate_name.c_str ());
  else
    name = canonical_name;

  return name;
}

const char *
dwarf2_full_name (const char *name, struct die_info *die, struct dwarf2_cu *cu)
{
  return dwarf2_compute_name (name, die, cu, 0);
}

// Gives the name under which a symbol is known, with parameters for C++ functions. Demangling the
// linkage name is preferred; computing the name from the DIE tree is the fallback. With
// check_physname set both are done and compared.
const char *
dwarf2_physname (const char *name, struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  const char *retval, *mangled = nullptr, *canon = nullptr;
  int need_copy = 1;

  if (!die_needs_namespace (die, cu))
    return dwarf2_compute_name (name, die, cu, 1);

  /* D names demangle only with the D demangler.  A D function's name
     then comes with its parameters, so its name is computed from the
     scopes; a variable's demangled name is the qualified name D
     expressions use, also for a static member that the compiler places
     beside its aggregate rather than inside it.  */
  if (cu->lang () != language_rust
      && (cu->lang () != language_d || die->tag == DW_TAG_variable))
    mangled = dw2_linkage_name (die, cu);

  vorn::unique_xmalloc_ptr<char> demangled;
  if (mangled != nullptr)
    {
      if (cu->lang () == language_d)
	demangled = cu->language_defn->demangle_symbol (mangled, 0);
      else if (cu->language_defn->store_sym_names_in_linkage_form_p ())
	{
	  /* Kept as the linkage name.  */
	}
      else if (!check_physname)
	{
	  // The usual path ends in this block. Failures to demangle are cached too, with the mangled
	  // name as its own result, so the demangler runs once per linkage name.
	  name_table &cache = cu->per_objfile->demangled_physnames;
	  if (const char *known = cache.find (mangled))
	    return known;
	  // Parameters and qualifiers are kept, while the return type is dropped, because
	  // dwarf2_compute_name does not put one in front of its names and both must be comparable.
	  demangled = vorn_demangle (mangled, (DMGL_PARAMS | DMGL_ANSI
					       | DMGL_RET_DROP));
	  const char *result = (demangled != nullptr
				? objfile->intern (demangled.get ())
				: mangled);
	  cache.insert (mangled, result);
	  return result;
	}
      else
	{
	  demangled = vorn_demangle (mangled, (DMGL_PARAMS | DMGL_ANSI
					       | DMGL_RET_DROP));
	}
      if (demangled)
	canon = demangled.get ();
      else
	{
	  canon = mangled;
	  need_copy = 0;
	}
    }

  // The name is computed when there was nothing to demangle, or to check the demangler's result.
  // On a mismatch the demangled name wins after a complaint, so checking does not change which
  // name is used.
  if (canon == nullptr || check_physname)
    {
      const char *physname = dwarf2_compute_name (name, die, cu, 1);

      if (canon != nullptr && strcmp (physname, canon) != 0)
	{
	  complaint (_("Computed physname <%s> does not match demangled <%s> "
		       "(from linkage <%s>) - DIE at %s [in module %s]"),
		     physname, canon, mangled, sect_offset_str (die->sect_off),
		     objfile_name (objfile));
	  retval = canon;
	}
      else
	{
	  retval = physname;
	  need_copy = 0;
	}
    }
  else
    retval = canon;

  // At this point CANON may point into DEMANGLED, which is freed on return. Computed names and
  // linkage names outlive the call and clear NEED_COPY instead.
  if (need_copy)
    retval = objfile->intern (retval);

  return retval;
}

// Fills in the physnames of the C++ methods that were queued in method_list while their classes
// were read. The const and volatile flags of each method are read off the end of its name. The
// list is emptied at the end, so a second call does nothing until new methods are queued.
void
compute_delayed_physnames (struct dwarf2_cu *cu)
{
  if (cu->method_list.empty ())
    return;
  vorn_assert (cu->lang () == language_cplus);

  for (const delayed_method_info &mi : cu->method_list)
    {
      const char *physname;
      struct fn_fieldlist *fn_flp
	= &TYPE_FN_FIELDLIST (mi.type, mi.fnfield_index);
      physname = dwarf2_physname (mi.name, mi.die, cu);
      // The field gets an empty string rather than null when no name could be found.
      TYPE_FN_FIELD_PHYSNAME (fn_flp->fn_fields, mi.index)
	= physname ? physname : "";

      if (physname != nullptr)
	{
	  size_t len = strlen (physname);

	  // Trailing qualifiers are peeled off one by one in whatever order they come. For "A::f()
	  // const volatile" the first pass takes " volatile", the second " const", and the third stops
	  // at ')'. The length tests make sure some text is left in front of the qualifier.
	  while (1)
	    {
	      if (len > 6 && strncmp (physname + len - 6, " const", 6) == 0)
		{
		  TYPE_FN_FIELD_CONST (fn_flp->fn_fields, mi.index) = 1;
		  len -= 6;
		}
	      else if (len > 9
		       && strncmp (physname + len - 9, " volatile", 9) == 0)
		{
		  TYPE_FN_FIELD_VOLATILE (fn_flp->fn_fields, mi.index) = 1;
		  len -= 9;
		}
	      else
		break;
	    }
	}
    }

  cu->method_list.clear ();
}

/* Address ranges.  */

void
dwarf2_find_base_address (struct die_info *die, struct dwarf2_cu *cu)
{
  struct attribute *attr;

  // The base is cleared first and stays unset when the DIE has neither attribute. Range lists rely
  // on the difference between "unset" and zero: entries relative to an unset base are rejected,
  // while zero is a valid base.
  cu->base_address.reset ();

  attr = dwarf2_attr (die, DW_AT_entry_pc, cu);
  if (attr != nullptr)
    cu->base_address = attr->as_address ();
  else
    {
      attr = dwarf2_attr (die, DW_AT_low_pc, cu);
      if (attr != nullptr)
	cu->base_address = attr->as_address ();
    }
}

// Decodes the fixed part of a DWARF 5 list header at OFFSET. The length field is 4 or 12 bytes
// long depending on the DWARF format, so the cursor advances by the count that was read; the rest
// is 8 bytes. In 32-bit DWARF that makes 12 bytes in total. SECTION must have been read in before,
// as its buffer is used directly.
void
read_loclists_rnglists_header (struct loclists_rnglists_header *header,
			       struct dwarf2_section_info *section,
			       ULONGEST offset)
{
  unsigned int bytes_read;
  bfd *abfd = section->get_bfd_owner ();
  const vorn_byte *end = section->buffer + section->size;
  if (offset > section->size)
    dwarf_read_overrun ();
  const vorn_byte *info_ptr = section->buffer + offset;

  header->length = read_initial_length (abfd, info_ptr, end, &bytes_read);
  info_ptr += bytes_read;
  header->version = read_2_bytes (abfd, info_ptr, end);
  info_ptr += 2;
  header->addr_size = read_1_byte (abfd, info_ptr, end);
  info_ptr += 1;
  header->segment_collector_size = read_1_byte (abfd, info_ptr, end);
  info_ptr += 1;
  header->offset_entry_count = read_4_bytes (abfd, info_ptr, end);
}

struct dwarf2_section_info *
cu_debug_rnglists_section (struct dwarf2_cu *cu, unsigned tag)
{
  // The section does not exist before DWARF 5, so asking for it from an older unit is an error and
  // not just a complaint.
  if (cu->header.version < 5)
    error (_(".debug_rnglists section cannot be used in DWARF %d"),
	   cu->header.version);
  /* The unit DIE's ranges are the skeleton's, in the main file.  */
  if (cu->dwo_unit != nullptr && tag != DW_TAG_compile_unit
      && tag != DW_TAG_skeleton_unit)
    {
      struct dwarf2_section_info *section
	= &cu->dwo_unit->dwo_file->sections.rnglists;
      // Unlike the main file's section, which is returned even when it is empty, a missing section
      // in the .dwo file ends in an error, because nothing in it could be resolved.
      if (section->empty ())
	error (_(".debug_rnglists section is missing from .dwo file."));
      return section;
    }
  return &cu->per_objfile->per_bfd->rnglists;
}

struct dwarf2_section_info *
cu_debug_loc_section (struct dwarf2_cu *cu)
{
  // A split unit keeps its location lists in the .dwo file, others in the main one. The version
  // picks between the DWARF 5 format and the older one, and the two are encoded differently, so a
  // reader must use the same test.
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  if (cu->dwo_unit != nullptr)
    {
      struct dwo_sections *sections = &cu->dwo_unit->dwo_file->sections;
      return cu->header.version >= 5 ? &sections->loclists : &sections->loc;
    }
  return (cu->header.version >= 5 ? &per_objfile->per_bfd->loclists
	  : &per_objfile->per_bfd->loc);
}

/* Call CALLBACK (begin, end) for each range of the DWARF 5 range list at
   OFFSET; false when the list is bad.  */

template <typename Callback>
static bool
dwarf2_rnglists_process (unsigned offset, struct dwarf2_cu *cu,
			 unsigned tag, Callback &&callback)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  bfd *obfd = objfile->obfd.get ();
  // A local copy, since base address entries in the list replace it for the entries that follow
  // and must not change the unit's own base.
  std::optional<CORE_ADDR> base = cu->base_address;
  struct dwarf2_section_info *rnglists_section
    = cu_debug_rnglists_section (cu, tag);
  rnglists_section->read (objfile);

  if (rnglists_section->buffer == nullptr || offset >= rnglists_section->size)
    {
      complaint (_("Offset %d out of bounds for DW_AT_ranges attribute"),
		 offset);
      return false;
    }
  const vorn_byte *buffer = rnglists_section->buffer + offset;
  const vorn_byte *buf_end = rnglists_section->buffer + rnglists_section->size;

  try
    {
      while (1)
	{
	  CORE_ADDR range_beginning = 0, range_end = 0;
	  unsigned int bytes_read;

	  // Running into the section's end without an end-of-list entry makes the list bad. Ranges
	  // before that point have already been handed to CALLBACK, so a false result does not mean
	  // that it was not called.
	  if (buffer == buf_end)
	    {
	      complaint (_("Offset %d is not terminated "
			   "for DW_AT_ranges attribute"),
			 offset);
	      return false;
	    }
	  enum dwarf_range_list_entry rlet
	    = (enum dwarf_range_list_entry) read_1_byte (obfd, buffer, buf_end);
	  buffer++;
	  bool is_range = true;
	  bool is_offset_pair = false;
	  switch (rlet)
	    {
	    case DW_RLE_end_of_list:
	      return true;
	    // Entries that set the base produce no range; IS_RANGE sends them back to the top of the
	    // loop.
	    case DW_RLE_base_address:
	      base = cu->header.read_address (obfd, buffer, buf_end,
					      &bytes_read);
	      buffer += bytes_read;
	      is_range = false;
	      break;
	    case DW_RLE_base_addressx:
	      {
		ULONGEST addr_index = read_unsigned_leb128 (obfd, buffer,
							    buf_end,
							    &bytes_read);
		buffer += bytes_read;
		base = read_addr_index (cu, addr_index);
		is_range = false;
	      }
	      break;
	    // A length entry holds the start and a size, so the end is computed: a start of 0x1000
	    // with length 0x20 gives 0x1000 up to, but not including, 0x1020.
	    case DW_RLE_start_length:
	      range_beginning = cu->header.read_address (obfd, buffer, buf_end,
							 &bytes_read);
	      buffer += bytes_read;
	      range_end = (range_beginning
			   + read_unsigned_leb128 (obfd, buffer, buf_end,
						   &bytes_read));
	      buffer += bytes_read;
	      break;
	    case DW_RLE_startx_length:
	      {
		ULONGEST addr_index = read_unsigned_leb128 (obfd, buffer,
							    buf_end,
							    &bytes_read);
		buffer += bytes_read;
		range_beginning = read_addr_index (cu, addr_index);
		range_end = (range_beginning
			     + read_unsigned_leb128 (obfd, buffer, buf_end,
						     &bytes_read));
		buffer += bytes_read;
	      }
	      break;
	    // Both values are offsets from the current base. This is the one kind of entry that has
	    // the base added below; the others hold complete addresses.
	    case DW_RLE_offset_pair:
	      range_beginning = read_unsigned_leb128 (obfd, buffer, buf_end,
						      &bytes_read);
	      buffer += bytes_read;
	      range_end = read_unsigned_leb128 (obfd, buffer, buf_end,
						&bytes_read);
	      buffer += bytes_read;
	      is_offset_pair = true;
	      break;
	    case DW_RLE_start_end:
	      range_beginning = cu->header.read_address (obfd, buffer, buf_end,
							 &bytes_read);
	      buffer += bytes_read;
	      range_end = cu->header.read_address (obfd, buffer, buf_end,
						   &bytes_read);
	      buffer += bytes_read;
	      break;
	    case DW_RLE_startx_endx:
	      {
		ULONGEST addr_index = read_unsigned_leb128 (obfd, buffer,
							    buf_end,
							    &bytes_read);
		buffer += bytes_read;
		range_beginning = read_addr_index (cu, addr_index);
		addr_index = read_unsigned_leb128 (obfd, buffer, buf_end,
						   &bytes_read);
		buffer += bytes_read;
		range_end = read_addr_index (cu, addr_index);
	      }
	      break;
	    default:
	      complaint (_("Invalid .debug_rnglists data (no base address)"));
	      return false;
	    }
	  if (!is_range)
	    continue;

	  // An inverted range is checked before the base is added, and it spoils the whole list. An
	  // empty one is harmless and is skipped below.
	  if (range_beginning > range_end)
	    {
	      complaint (_("Invalid .debug_rnglists data (inverted range)"));
	      return false;
	    }

	  if (range_beginning == range_end)
	    continue;

	  if (is_offset_pair)
	    {
	      // An earlier base entry or the unit's own base must have supplied this. With base
	      // 0x1000, the pair 0x10, 0x20 becomes 0x1010 to 0x1020.
	      if (!base.has_value ())
		{
		  complaint (_("Invalid .debug_rnglists data "
			       "(no base address for DW_RLE_offset_pair)"));
		  return false;
		}
	      range_beginning += *base;
	      range_end += *base;
	    }

	  // Linkers leave a zero start address behind for code they discarded. The entry is skipped,
	  // and the rest of the list is still used, unless the file really has a section at address
	  // zero.
	  if (range_beginning == 0
	      && !per_objfile->per_bfd->has_section_at_zero)
	    {
	      complaint (_(".debug_rnglists entry has start address of zero"
			   " [in module %s]"), objfile_name (objfile));
	      continue;
	    }

	  callback (range_beginning, range_end);
	}
    }
  catch (const vorn_exception_error &)
    {
      // The read functions throw when an entry runs past the section's end. The error is turned
      // into a complaint here, so a truncated list costs its ranges and not the whole unit.
      complaint (_("Offset %d is not terminated for DW_AT_ranges attribute"),
		 offset);
      return false;
    }
}

/* The same for a .debug_ranges list (before DWARF 5).  */

template <typename Callback>
static bool
dwarf2_ranges_process (unsigned offset, struct dwarf2_cu *cu, unsigned tag,
		       Callback &&callback)
{
  // The two formats share one entry point, so callers need not know the unit's version.
  if (cu->header.version >= 5)
    return dwarf2_rnglists_process (offset, cu, tag, callback);

  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  struct comp_unit_head *cu_header = &cu->header;
  bfd *obfd = objfile->obfd.get ();
  unsigned int addr_size = cu_header->addr_size;
  // All bits of an address of this size. For 4 bytes, ~1 shifted left by 31 clears bits 0 to 31,
  // and the complement is 0xffffffff. Shifting ~1 by one bit less avoids a shift by 64 for 8-byte
  // addresses, which would be undefined.
  CORE_ADDR mask = ~(~(CORE_ADDR) 1 << (addr_size * 8 - 1));
  unsigned int dummy;
  std::optional<CORE_ADDR> base = cu->base_address;

  dwarf2_section_info &ranges = per_objfile->per_bfd->ranges;
  ranges.read (objfile);
  if (ranges.buffer == nullptr || offset >= ranges.size)
    {
      complaint (_("Offset %d out of bounds for DW_AT_ranges attribute"),
		 offset);
      return false;
    }
  const vorn_byte *buffer = ranges.buffer + offset;
  const vorn_byte *end = ranges.buffer + ranges.size;

  while (1)
    {
      CORE_ADDR range_beginning, range_end;

      // Entries are pairs of addresses, so room for two is needed before either is read.
      if (end - buffer < 2 * (ptrdiff_t) addr_size)
	{
	  complaint (_("Offset %d is not terminated "
		       "for DW_AT_ranges attribute"),
		     offset);
	  return false;
	}
      range_beginning = cu->header.read_address (obfd, buffer, end, &dummy);
      buffer += addr_size;
      range_end = cu->header.read_address (obfd, buffer, end, &dummy);
      buffer += addr_size;
      // OFFSET is advanced along with the cursor, so the complaint about a missing terminator
      // reports where reading stopped, not where the list began.
      offset += 2 * addr_size;

      // Two zeros end the list. This must be tested before the check for empty ranges, which would
      // otherwise skip the terminator.
      if (range_beginning == 0 && range_end == 0)
	break;

      // A start with all address bits set is no range but selects a new base, given by the second
      // value, for the entries after it.
      if ((range_beginning & mask) == mask)
	{
	  base = range_end;
	  continue;
	}

      // Ordinary entries in this format are relative to the base, so without one the list cannot
      // be used at all.
      if (!base.has_value ())
	{
	  complaint (_("Invalid .debug_ranges data (no base address)"));
	  return false;
	}

      if (range_beginning > range_end)
	{
	  complaint (_("Invalid .debug_ranges data (inverted range)"));
	  return false;
	}

      if (range_beginning == range_end)
	continue;

      range_beginning += *base;
      range_end += *base;

      if (range_beginning == 0
	  && !per_objfile->per_bfd->has_section_at_zero)
	{
	  complaint (_(".debug_ranges entry has start address of zero"
		       " [in module %s]"), objfile_name (objfile));
	  continue;
	}

      callback (range_beginning, range_end);
    }

  return true;
}

// Reduces a range list to its lowest start and highest end. For 0x100-0x120 and 0x80-0x90 the
// result is 0x80 and 0x120, gaps included. If MAP is given, the single ranges are entered there
// with DATUM. The outputs are written only on success.
bool
dwarf2_ranges_read (unsigned offset, CORE_ADDR *low_return,
		    CORE_ADDR *high_return, struct dwarf2_cu *cu,
		    addrmap *map, void *datum, unsigned tag)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  CORE_ADDR baseaddr = objfile->text_section_offset ();
  int low_set = 0;
  CORE_ADDR low = 0;
  CORE_ADDR high = 0;

  bool retval = dwarf2_ranges_process
    (offset, cu, tag,
     [&] (CORE_ADDR range_beginning, CORE_ADDR range_end)
     {
       if (map != nullptr)
	 {
	   CORE_ADDR lowpc, highpc;
	   // The architecture hook works on relocated addresses while the map holds unrelocated ones,
	   // so the text offset is added before the call and taken off after it.
	   lowpc = (vornarch_adjust_dwarf2_addr (vornarch,
						 range_beginning + baseaddr)
		    - baseaddr);
	   highpc = (vornarch_adjust_dwarf2_addr (vornarch,
						  range_end + baseaddr)
		     - baseaddr);
	   // The map takes an inclusive end, whereas DWARF ranges end one past the last byte.
	   map->set_empty (lowpc, highpc - 1, datum);
	 }

       if (!low_set)
	 {
	   low = range_beginning;
	   high = range_end;
	   low_set = 1;
	 }
       else
	 {
	   if (range_beginning < low)
	     low = range_beginning;
	   if (range_end > high)
	     high = range_end;
	 }
     });
  if (!retval)
    return false;

  // A list that is well formed but has no usable range, for example because the linker dropped all
  // its code, counts as a failure too.
  if (!low_set)
    return false;

  *low_return = low;
  *high_return = high;
  return true;
}

// Finds the extent of DIE's code, unrelocated, from low and high pc or else from a range list.
// Callers compare the result by order: anything up to PC_BOUNDS_INVALID is unusable, anything from
// PC_BOUNDS_RANGES on is usable, so the enum's order must be kept. MAP is filled only when a range
// list is read.
enum pc_bounds_kind
dwarf2_get_pc_bounds (struct die_info *die, CORE_ADDR *lowpc,
		      CORE_ADDR *highpc, struct dwarf2_cu *cu,
		      addrmap *map, void *datum)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct attribute *attr;
  struct attribute *attr_high;
  CORE_ADDR low = 0;
  CORE_ADDR high = 0;
  enum pc_bounds_kind ret;

  attr_high = dwarf2_attr (die, DW_AT_high_pc, cu);
  if (attr_high)
    {
      attr = dwarf2_attr (die, DW_AT_low_pc, cu);
      if (attr != nullptr)
	{
	  low = attr->as_address ();
	  high = attr_high->as_address ();
	  // From DWARF 4 on a high pc in a constant form is a size, not an address. A low pc of 0x400
	  // with constant 0x30 gives an end of 0x430.
	  if (cu->header.version >= 4 && attr_high->form_is_constant ())
	    high += low;
	}
      else
	return PC_BOUNDS_INVALID;
      ret = PC_BOUNDS_HIGH_LOW;
    }
  else
    {
      attr = dwarf2_attr (die, DW_AT_ranges, cu);
      if (attr != nullptr && attr->form_is_unsigned ())
	{
	  ULONGEST ranges_offset = attr->as_unsigned ();
	  // Range offsets are relative to the unit's ranges base, except on the compile unit's own
	  // DIE, where the value is used as it stands.
	  if (die->tag != DW_TAG_compile_unit)
	    ranges_offset += cu->tolv_ranges_base;

	  if (!dwarf2_ranges_read (ranges_offset, &low, &high, cu,
				   map, datum, die->tag))
	    return PC_BOUNDS_INVALID;
	  ret = PC_BOUNDS_RANGES;
	}
      else
	return PC_BOUNDS_NOT_PRESENT;
    }

  // Empty and inverted extents count as invalid, so a caller that gets a usable result can rely on
  // HIGH being above LOW, and on HIGH - 1 being a valid last address.
  if (high <= low)
    return PC_BOUNDS_INVALID;

  if (low == 0 && !per_objfile->per_bfd->has_section_at_zero)
    return PC_BOUNDS_INVALID;

  *lowpc = low;
  // HIGHPC may be null for callers that want just the entry address, as read_call_site_scope does;
  // LOWPC must not be.
  if (highpc)
    *highpc = high;
  return ret;
}

// Widens *LOWPC and *HIGHPC to take in this function. Both must hold a running result already,
// since they are read as well as written; get_scope_pc_bounds starts them at the extremes.
static void
dwarf2_get_subprogram_pc_bounds (struct die_info *die, CORE_ADDR *lowpc,
				 CORE_ADDR *highpc, struct dwarf2_cu *cu)
{
  CORE_ADDR low, high;
  struct die_info *child = die->child;

  if (dwarf2_get_pc_bounds (die, &low, &high, cu, nullptr, nullptr)
      >= PC_BOUNDS_RANGES)
    {
      *lowpc = std::min (*lowpc, low);
      *highpc = std::max (*highpc, high);
    }

  // Ada functions can hold nested functions whose code lies outside the parent's range, so the
  // children are searched as well, also through lexical blocks.
  if (cu->lang () != language_ada)
    return;

  while (child && child->tag)
    {
      if (child->tag == DW_TAG_subprogram
	  || child->tag == DW_TAG_lexical_block)
	dwarf2_get_subprogram_pc_bounds (child, lowpc, highpc, cu);
      child = child->sibling;
    }
}

// Gives the extent of a unit, namespace or module. When the DIE has no usable bounds of its own
// they are gathered from the functions and scopes below it.
void
get_scope_pc_bounds (struct die_info *die, CORE_ADDR *lowpc,
		     CORE_ADDR *highpc, struct dwarf2_cu *cu)
{
  // Starting with the highest low and the lowest high lets min and max work without a special
  // first case. If no code is found these values are returned as they are, and a low of -1 is how
  // the recursive call below recognizes an empty scope.
  CORE_ADDR best_low = (CORE_ADDR) -1;
  CORE_ADDR best_high = (CORE_ADDR) 0;
  CORE_ADDR current_low, current_high;

  if (dwarf2_get_pc_bounds (die, &current_low, &current_high, cu, nullptr,
			    nullptr)
      >= PC_BOUNDS_RANGES)
    {
      best_low = current_low;
      best_high = current_high;
    }
  else
    {
      struct die_info *child = die->child;

      while (child && child->tag)
	{
	  switch (child->tag)
	    {
	    case DW_TAG_subprogram:
	      dwarf2_get_subprogram_pc_bounds (child, &best_low, &best_high,
					       cu);
	      break;
	    case DW_TAG_namespace:
	    case DW_TAG_module:
	      get_scope_pc_bounds (child, &current_low, &current_high, cu);
	      if (current_low != ((CORE_ADDR) -1))
		{
		  best_low = std::min (best_low, current_low);
		  best_high = std::max (best_high, current_high);
		}
	      break;
	    default:
	      break;
	    }

	  child = child->sibling;
	}
    }

  *lowpc = best_low;
  *highpc = best_high;
}

// Records the addresses BLOCK covers, relocated by BASEADDR. The low and high pc pair and the
// range list are handled independently of each other, and a block that has a range list also keeps
// the list of its separate pieces.
void
dwarf2_record_block_ranges (struct die_info *die, struct block *block,
			    CORE_ADDR baseaddr, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  struct attribute *attr;
  struct attribute *attr_high;

  attr_high = dwarf2_attr (die, DW_AT_high_pc, cu);
  if (attr_high)
    {
      attr = dwarf2_attr (die, DW_AT_low_pc, cu);
      if (attr != nullptr)
	{
	  CORE_ADDR low = attr->as_address ();
	  CORE_ADDR high = attr_high->as_address ();

	  if (cu->header.version >= 4 && attr_high->form_is_constant ())
	    high += low;

	  low = vornarch_adjust_dwarf2_addr (vornarch, low + baseaddr);
	  high = vornarch_adjust_dwarf2_addr (vornarch, high + baseaddr);
	  // The builder takes the last address in the block, so the exclusive end is lowered by one.
	  cu->get_builder ()->record_block_range (block, low, high - 1);
	}
    }

  attr = dwarf2_attr (die, DW_AT_ranges, cu);
  if (attr != nullptr && attr->form_is_unsigned ())
    {
      ULONGEST offset = attr->as_unsigned ();
      if (die->tag != DW_TAG_compile_unit)
	offset += cu->tolv_ranges_base;

      std::vector<blockrange> blockvec;
      dwarf2_ranges_process (offset, cu, die->tag,
	[&] (CORE_ADDR start, CORE_ADDR end)
	{
	  start += baseaddr;
	  end += baseaddr;
	  start = vornarch_adjust_dwarf2_addr (vornarch, start);
	  end = vornarch_adjust_dwarf2_addr (vornarch, end);
	  // The two records use different conventions: the builder gets an inclusive end, the block's
	  // own ranges keep the exclusive one.
	  cu->get_builder ()->record_block_range (block, start, end - 1);
	  blockvec.emplace_back (start, end);
	});

      block->set_ranges (make_blockranges (objfile, blockvec));
    }
}

/* Constants and locations.  */

const vorn_byte *
dwarf2_const_value_data (const struct attribute *attr,
			 struct obstack *obstack, struct dwarf2_cu *cu,
			 LONGEST *value, int bits)
{
  // BITS is the width of the data form. With 8 bits the mask is 0xff, so a stored -1 becomes 255.
  // The full width is kept apart because shifting by 64 would be undefined. The result is null on
  // both paths, which tells the caller that the constant is in *VALUE.
  LONGEST l = attr->constant_value (0);

  if (bits < (int) sizeof (*value) * 8)
    {
      /* A data form is zero-extended, whatever the type's signedness.  */
      l &= ((LONGEST) 1 << bits) - 1;
      *value = l;
    }
  else
    *value = l;

  return nullptr;
}

// Converts a constant attribute into one of three shapes: a location baton, a run of bytes, or a
// plain integer. The outputs are cleared first, so callers test BATON, then BYTES, and take VALUE
// when both are null. An unknown form yields the integer 0 after a complaint.
void
dwarf2_const_value_attr (const struct attribute *attr, struct type *type,
			 const char *name, struct obstack *obstack,
			 struct dwarf2_cu *cu, LONGEST *value,
			 const vorn_byte **bytes,
			 struct dwarf2_locexpr_baton **baton)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  struct comp_unit_head *cu_header = &cu->header;
  struct dwarf_block *blk;
  enum bfd_endian byte_order = (bfd_big_endian (objfile->obfd.get ())
				? BFD_ENDIAN_BIG : BFD_ENDIAN_LITTLE);

  *value = 0;
  *bytes = nullptr;
  *baton = nullptr;

  switch (attr->form)
    {
    case DW_FORM_addr:
    case DW_FORM_addrx:
    case DW_FORM_GNU_addr_index:
      {
	// An address constant may need relocating, so it becomes a small expression rather than a
	// number: DW_OP_addr, the address, DW_OP_stack_value. The last operation says that the address
	// is the value itself and not the place where it is stored. With 8-byte addresses the
	// expression has 10 bytes, and the final opcode is at index 9.
	vorn_byte *data;

	if (type->length () != cu_header->addr_size)
	  complaint (_("const value length mismatch for '%s', got %d, "
		       "expected %d"),
		     name, cu_header->addr_size, (int) type->length ());
	*baton = XOBNEW (obstack, struct dwarf2_locexpr_baton);
	(*baton)->per_objfile = per_objfile;
	(*baton)->per_cu = cu->per_cu;
	(*baton)->is_reference = false;
	vorn_assert ((*baton)->per_cu);

	(*baton)->size = 2 + cu_header->addr_size;
	data = (vorn_byte *) obstack_alloc (obstack, (*baton)->size);
	(*baton)->data = data;

	data[0] = DW_OP_addr;
	dwarf_store_unsigned (&data[1], cu_header->addr_size, byte_order,
				attr->as_address ());
	data[cu_header->addr_size + 1] = DW_OP_stack_value;
      }
      break;
    case DW_FORM_string:
    case DW_FORM_strp:
    case DW_FORM_strx:
    case DW_FORM_GNU_str_index:
    case DW_FORM_GNU_strp_alt:
      *bytes = (const vorn_byte *) attr->as_string ();
      break;
    case DW_FORM_block1:
    case DW_FORM_block2:
    case DW_FORM_block4:
    case DW_FORM_block:
    case DW_FORM_exprloc:
    case DW_FORM_data16:
      // The bytes are used where they lie and are not copied. A length that differs from the
      // type's is reported, but the block is still used.
      blk = attr->as_block ();
      if (type->length () != blk->size)
	complaint (_("const value length mismatch for '%s', got %d, "
		     "expected %d"),
		   name, (int) blk->size, (int) type->length ());
      *bytes = blk->data;
      break;

    case DW_FORM_data1:
      *bytes = dwarf2_const_value_data (attr, obstack, cu, value, 8);
      break;
    case DW_FORM_data2:
      *bytes = dwarf2_const_value_data (attr, obstack, cu, value, 16);
      break;
    case DW_FORM_data4:
      *bytes = dwarf2_const_value_data (attr, obstack, cu, value, 32);
      break;
    case DW_FORM_data8:
      *bytes = dwarf2_const_value_data (attr, obstack, cu, value, 64);
      break;

    // These forms carry their own sign, so the value is taken as it is and not masked like the
    // data forms above.
    case DW_FORM_sdata:
    case DW_FORM_implicit_const:
      *value = attr->as_signed ();
      break;

    case DW_FORM_udata:
      *value = attr->as_unsigned ();
      break;

    default:
      complaint (_("unsupported const value attribute form: '%s'"),
		 dwarf_form_name (attr->form));
      *value = 0;
      break;
    }
}

// Stores VALUE in the target's byte order, in as many bytes as TYPE has, and returns that count
// through LEN. The buffer belongs to OBSTACK, so the caller must choose one that lives as long as
// the bytes are used.
const vorn_byte *
write_constant_as_bytes (struct obstack *obstack, enum bfd_endian byte_order,
			 struct type *type, ULONGEST value, LONGEST *len)
{
  vorn_byte *result;

  *len = type->length ();
  result = (vorn_byte *) obstack_alloc (obstack, *len);
  dwarf_store_unsigned (result, *len, byte_order, value);

  return result;
}

// Turns DW_AT_const_value into the symbol's value and address class. The symbol needs its type
// beforehand, since the conversion compares lengths with it. What is allocated goes on the
// objfile's obstack because the symbol keeps pointing at it.
static void
dwarf2_const_value (const struct attribute *attr, struct symbol *sym,
		    struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  LONGEST value;
  const vorn_byte *bytes;
  struct dwarf2_locexpr_baton *baton;

  dwarf2_const_value_attr (attr, sym->type (), sym->print_name (),
			   &objfile->objfile_obstack, cu,
			   &value, &bytes, &baton);

  if (baton != nullptr)
    {
      sym->aux_value = baton;
      sym->set_aclass_index (dwarf2_locexpr_index);
    }
  else if (bytes != nullptr)
    {
      sym->set_value_bytes (bytes);
      sym->set_aclass_index (LOC_CONST_BYTES);
    }
  else
    {
      sym->set_value_longest (value);
      sym->set_aclass_index (LOC_CONST);
    }
}

// Points BATON at a location list. The caller has to make sure that the offset lies inside the
// section, as dwarf2_symbol_mark_computed does; otherwise the size below would wrap around.
void
fill_in_loclist_baton (struct dwarf2_cu *cu,
		       struct dwarf2_loclist_baton *baton,
		       const struct attribute *attr)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct dwarf2_section_info *section = cu_debug_loc_section (cu);

  section->read (per_objfile->objfile);

  baton->per_objfile = per_objfile;
  baton->per_cu = cu->per_cu;
  vorn_assert (baton->per_cu);
  ULONGEST offset = attr->as_unsigned ();
  // The list's length is not known before it is decoded, so the size runs to the end of the
  // section. The terminating entry ends the list, and this size is the outer limit for reading it.
  baton->size = section->size - offset;
  baton->data = section->buffer + offset;
  baton->base_address = cu->base_address.value_or (0);
  baton->from_dwo = cu->dwo_unit != nullptr;
}

// Gives SYM a location that is worked out when it is needed, either a list that depends on the pc
// or a single expression. IS_BLOCK selects the variants used for a function's frame base. The
// baton shares the objfile's lifetime, as the symbol holds on to it.
void
dwarf2_symbol_mark_computed (const struct attribute *attr, struct symbol *sym,
			     struct dwarf2_cu *cu, int is_block)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  struct dwarf2_section_info *section = cu_debug_loc_section (cu);

  // The section's size is compared with the offset right below, so the section has to be read in
  // first.
  if (attr->form_is_section_offset ())
    section->read (objfile);

  if (attr->form_is_section_offset ()
      && attr->as_unsigned () < section->size)
    {
      struct dwarf2_loclist_baton *baton;

      baton = XOBNEW (&objfile->objfile_obstack, struct dwarf2_loclist_baton);

      fill_in_loclist_baton (cu, baton, attr);

      if (!cu->base_address.has_value ())
	complaint (_("Location list used without "
		     "specifying the CU base address."));

      sym->set_aclass_index ((is_block
			      ? dwarf2_loclist_block_index
			      : dwarf2_loclist_index));
      sym->aux_value = baton;
    }
  else
    {
      struct dwarf2_locexpr_baton *baton;

      baton = XOBNEW (&objfile->objfile_obstack, struct dwarf2_locexpr_baton);
      baton->per_objfile = per_objfile;
      baton->per_cu = cu->per_cu;
      baton->is_reference = false;
      vorn_assert (baton->per_cu);

      if (attr->form_is_block ())
	{
	  struct dwarf_block *block = attr->as_block ();
	  baton->size = block->size;
	  baton->data = block->data;
	}
      else
	{
	  // An offset beyond the section ends up here as well as a wrong form. The symbol then gets an
	  // empty expression, so it still exists but has no place where its value could be read.
	  complaint (_("invalid attribute class or form for '%s' in '%s'"),
		     "location description", sym->natural_name ());
	  baton->size = 0;
	  baton->data = nullptr;
	}

      sym->set_aclass_index ((is_block
			      ? dwarf2_locexpr_block_index
			      : dwarf2_locexpr_index));
      sym->aux_value = baton;
    }
}

// Picks the simplest address class that fits. An empty expression means the variable was optimized
// out, a lone address makes it static, and everything else is left to be evaluated later through
// dwarf2_symbol_mark_computed.
static void
var_decode_location (struct attribute *attr, struct symbol *sym,
		     struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct comp_unit_head *cu_header = &cu->header;

  if (attr->form_is_block ())
    {
      struct dwarf_block *block = attr->as_block ();
      if (block->size == 0)
	{
	  sym->set_aclass_index (LOC_OPTIMIZED_OUT);
	  return;
	}

      unsigned int dummy;
      // The exact size test makes sure that the address operation is the whole expression. With
      // 8-byte addresses that is 9 bytes; a longer block goes on computing with the address and
      // must not be reduced to it.
      if ((block->data[0] == DW_OP_addr
	   && block->size == 1 + (size_t) cu_header->addr_size)
	  || ((block->data[0] == DW_OP_GNU_addr_index
	       || block->data[0] == DW_OP_addrx)
	      && (block->size
		  == 1 + (size_t) leb128_size (&block->data[1],
				      block->data + block->size))))
	{
	  if (block->data[0] == DW_OP_addr)
	    sym->set_value_address
	      (cu->header.read_address (objfile->obfd.get (), block->data + 1,
					block->data + block->size, &dummy));
	  else
	    sym->set_value_address
	      (read_addr_index (cu,
				read_unsigned_leb128 (nullptr,
						      block->data + 1,
						      block->data + block->size,
						      &dummy)));
	  sym->set_aclass_index (LOC_STATIC);
	  // The order matters here: the unrelocated address is set first, the symbol's section is
	  // settled next, and that section's offset is then added. The index used on the following
	  // lines is not to be relied on before this call.
	  fixup_symbol_section (sym, objfile);
	  sym->set_value_address
	    (sym->value_address ()
	     + objfile->section_offsets[sym->section_index ()]);
	  return;
	}
    }

  dwarf2_symbol_mark_computed (attr, sym, cu, 0);

  // Remembers for the whole unit that at least one variable has a location list.
  if (sym->impl ().ops_computed->location_has_loclist)
    cu->has_loclist = true;
}

/* The builder's list of the DIE's scope for a name at file level.  */

static struct pending **
file_level_list (struct dwarf2_cu *cu)
{
  // C++ types and enumerators at file level are put among the global symbols. In other languages,
  // and in inner scopes, the current list is used.
  if (cu->list_in_scope == cu->get_builder ()->get_file_symbols ()
      && cu->lang () == language_cplus)
    return cu->get_builder ()->get_global_symbols ();
  return cu->list_in_scope;
}

// Creates the symbol for DIE, gives it names, type, line and file, lets the tag decide its class,
// and adds it to the matching list. A null TYPE is read from the DIE. SPACE, if given, is storage
// supplied by the caller; otherwise the objfile's obstack is used. The result is null when the DIE
// has no name, so callers have to check.
struct symbol *
new_symbol (struct die_info *die, struct type *type, struct dwarf2_cu *cu,
	    struct symbol *space)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  struct symbol *sym = nullptr;
  const char *name;
  struct attribute *attr = nullptr;
  struct attribute *attr2 = nullptr;
  CORE_ADDR baseaddr;
  struct pending **list_to_add = nullptr;

  int inlined_func = (die->tag == DW_TAG_inlined_subroutine);

  baseaddr = objfile->text_section_offset ();

  name = dwarf2_name (die, cu);
  if (name == nullptr && (die->tag == DW_TAG_subprogram
			  || die->tag == DW_TAG_inlined_subroutine
			  || die->tag == DW_TAG_entry_point))
    name = dw2_linkage_name (die, cu);

  if (name)
    {
      int suppress_add = 0;

      if (space)
	sym = space;
      else
	sym = new (obstack_alloc (&objfile->objfile_obstack, sizeof (symbol)))
	  symbol;
      objfile->stats.n_syms++;

      sym->set_language (cu->lang (), &objfile->objfile_obstack);
      const char *physname;
      // Fortran keeps the scope-qualified name and not the linkage spelling; languages that store
      // linkage names get the computed physname. The rest use dwarf2_physname, which prefers
      // demangling.
      if (cu->lang () == language_fortran)
	physname = dwarf2_compute_name (name, die, cu, 0);
      else if (cu->language_defn->store_sym_names_in_linkage_form_p ())
	physname = dwarf2_compute_name (name, die, cu, 1);
      else
	physname = dwarf2_physname (name, die, cu);
      const char *linkagename = dw2_linkage_name (die, cu);

      /* In C a linkage name is only an assembler alias of the function
	 (glibc's __GI_ names): the function is known by its own name.  */
      if (linkagename == nullptr || check_physname
	  || cu->lang () == language_ada
	  || cu->language_defn->store_sym_names_in_linkage_form_p ())
	sym->set_linkage_name (physname);
      else
	{
	  sym->set_demangled_name (physname, &objfile->objfile_obstack);
	  sym->set_linkage_name (linkagename);
	}

      attr = dwarf2_attr (die, DW_AT_artificial, cu);
      if (attr != nullptr && attr->as_boolean ())
	sym->set_is_artificial (true);

      // Defaults that many cases below leave in place. A variable without a location or value
      // stays optimized out, and the assertion further down checks exactly that.
      sym->set_domain (VAR_DOMAIN);
      sym->set_aclass_index (LOC_OPTIMIZED_OUT);
      if (type != nullptr)
	sym->set_type (type);
      else
	sym->set_type (die_type (die, cu));
      // An inlined call is placed where it was called, not where the function was declared, so
      // line and file come from the call attributes.
      attr = dwarf2_attr (die,
			  inlined_func ? DW_AT_call_line : DW_AT_decl_line,
			  cu);
      if (attr != nullptr)
	sym->set_line (attr->constant_value (0));

      attr = dwarf2_attr (die,
			  inlined_func ? DW_AT_call_file : DW_AT_decl_file,
			  cu);
      if (attr != nullptr && attr->is_nonnegative ())
	{
	  file_name_index file_index
	    = (file_name_index) attr->as_nonnegative ();
	  struct file_entry *fe;

	  // The file index has meaning just with the unit's line header. Without one, or with an index
	  // outside its table, the symbol gets no symtab here and the problem is reported.
	  if (cu->line_header != nullptr)
	    fe = cu->line_header->file_name_at (file_index);
	  else
	    fe = nullptr;

	  if (fe == nullptr)
	    complaint (_("file index out of range"));
	  else
	    sym->set_symtab (fe->symtab);
	}

      switch (die->tag)
	{
	case DW_TAG_label:
	  // A label without an address cannot be used as a place in the code, but it is still entered
	  // so that its name is known.
	  attr = dwarf2_attr (die, DW_AT_low_pc, cu);
	  if (attr != nullptr)
	    {
	      CORE_ADDR addr;

	      addr = attr->as_address ();
	      addr = vornarch_adjust_dwarf2_addr (vornarch, addr + baseaddr);
	      sym->set_section_index (SECT_OFF_TEXT (objfile));
	      sym->set_value_address (addr);
	      sym->set_aclass_index (LOC_LABEL);
	    }
	  else
	    sym->set_aclass_index (LOC_OPTIMIZED_OUT);
	  sym->set_type (objfile_type (objfile)->builtin_core_addr);
	  sym->set_domain (LABEL_DOMAIN);
	  add_symbol_to_list (sym, cu->list_in_scope);
	  break;
	case DW_TAG_subprogram:
	  sym->set_aclass_index (LOC_BLOCK);
	  attr2 = dwarf2_attr (die, DW_AT_external, cu);
	  // Ada and Fortran functions go to the global list whether or not they are marked external;
	  // in other languages a function without the mark stays in the current scope's list.
	  if ((attr2 != nullptr && attr2->as_boolean ())
	      || cu->lang () == language_ada
	      || cu->lang () == language_fortran)
	    list_to_add = cu->get_builder ()->get_global_symbols ();
	  else
	    list_to_add = cu->list_in_scope;
	  break;
	case DW_TAG_inlined_subroutine:
	  sym->set_aclass_index (LOC_BLOCK);
	  sym->set_is_inlined (1);
	  list_to_add = cu->list_in_scope;
	  break;
	case DW_TAG_template_value_param:
	  // The parameter gets a value like a constant, but it is kept apart from the ordinary lists;
	  // see the handling of suppress_add after the switch.
	  suppress_add = 1;
	  [[fallthrough]];
	case DW_TAG_constant:
	case DW_TAG_variable:
	case DW_TAG_member:
	  // A variable of type void has no size and could not be read, so it is treated as an int.
	  if (sym->type ()->code () == TYPE_CODE_VOID)
	    sym->set_type (objfile_type (objfile)->builtin_int);

	  // A constant value takes precedence over a location: once it is set, the case is left
	  // without looking at DW_AT_location.
	  attr = dwarf2_attr (die, DW_AT_const_value, cu);
	  if (die->tag == DW_TAG_member && attr == nullptr)
	    {
	      /* Only a static member's declaration with its value is a
		 symbol of its own.  */
	      suppress_add = 1;
	      break;
	    }
	  if (attr != nullptr)
	    {
	      dwarf2_const_value (attr, sym, cu);
	      attr2 = dwarf2_attr (die, DW_AT_external, cu);
	      if (!suppress_add)
		{
		  if (attr2 != nullptr && attr2->as_boolean ())
		    list_to_add = cu->get_builder ()->get_global_symbols ();
		  else
		    list_to_add = cu->list_in_scope;
		}
	      break;
	    }
	  attr = dwarf2_attr (die, DW_AT_location, cu);
	  if (attr != nullptr)
	    {
	      var_decode_location (attr, sym, cu);
	      attr2 = dwarf2_attr (die, DW_AT_external, cu);

	      if (sym->aclass () == LOC_STATIC
		  && sym->value_address () == 0
		  && !per_objfile->per_bfd->has_section_at_zero)
		{
		  /* A variable the linker discarded.  */
		}
	      else if (attr2 != nullptr && attr2->as_boolean ())
		{
		  // An external variable of a shared library can be moved into the program by a copy
		  // relocation. The address recorded here may then not be the one in use, so the symbol is
		  // flagged if a minimal symbol of the same linkage name is found.
		  if (sym->aclass () == LOC_STATIC
		      && (objfile->flags & OBJF_MAINLINE) == 0
		      && per_objfile->per_bfd->can_copy)
		    {
		      const char *defname = sym->linkage_name ();
		      bound_minimal_symbol found
			= lookup_minimal_symbol_linkage (defname, objfile);
		      if (found.minsym != nullptr)
			sym->maybe_copied = 1;
		    }

		  // External variables at file level become global, while one that belongs to a function
		  // or block stays in that scope's list, so it is visible only there.
		  if (cu->list_in_scope
		      == cu->get_builder ()->get_file_symbols ())
		    list_to_add = cu->get_builder ()->get_global_symbols ();
		  else
		    list_to_add = cu->list_in_scope;
		}
	      else
		list_to_add = cu->list_in_scope;
	    }
	  else
	    {
	      attr2 = dwarf2_attr (die, DW_AT_external, cu);
	      // An external variable with a type but no location is defined elsewhere. It is marked
	      // unresolved so that its address is looked up by name later.
	      if (attr2 != nullptr && attr2->as_boolean ()
		  && dwarf2_attr (die, DW_AT_type, cu) != nullptr)
		{
		  list_to_add
		    = (cu->list_in_scope
		       == cu->get_builder ()->get_file_symbols ()
		       ? cu->get_builder ()->get_global_symbols ()
		       : cu->list_in_scope);

		  sym->set_aclass_index (LOC_UNRESOLVED);
		}
	      else if (!die_is_declaration (die, cu))
		{
		  vorn_assert (sym->aclass () == LOC_OPTIMIZED_OUT);
		  if (!suppress_add)
		    list_to_add = cu->list_in_scope;
		}
	    }
	  break;
	case DW_TAG_formal_parameter:
	  {
	    struct context_stack *curr
	      = cu->get_builder ()->get_current_context_stack ();
	    // A context has a name when it belongs to a function, and read_func_scope sets it before
	    // it reads the children. A parameter DIE in a context without a name does not count as an
	    // argument.
	    if (curr != nullptr && curr->name != nullptr)
	      sym->set_is_argument (1);
	    attr = dwarf2_attr (die, DW_AT_location, cu);
	    if (attr != nullptr)
	      var_decode_location (attr, sym, cu);
	    // Applied after the location, so a constant value replaces what the location set.
	    attr = dwarf2_attr (die, DW_AT_const_value, cu);
	    if (attr != nullptr)
	      dwarf2_const_value (attr, sym, cu);

	    list_to_add = cu->list_in_scope;
	  }
	  break;
	case DW_TAG_unspecified_parameters:
	  break;
	case DW_TAG_template_type_param:
	  // A template type parameter is treated as a type name, but like a value parameter it does
	  // not go into the ordinary lists.
	  suppress_add = 1;
	  [[fallthrough]];
	case DW_TAG_class_type:
	case DW_TAG_interface_type:
	case DW_TAG_structure_type:
	case DW_TAG_union_type:
	case DW_TAG_set_type:
	case DW_TAG_enumeration_type:
	case DW_TAG_namelist:
	  if (die->tag == DW_TAG_namelist)
	    {
	      // A namelist is a variable-like object rather than a type, although it is read by the
	      // same code as structures.
	      sym->set_aclass_index (LOC_STATIC);
	      sym->set_domain (VAR_DOMAIN);
	    }
	  else
	    {
	      sym->set_aclass_index (LOC_TYPEDEF);
	      sym->set_domain (STRUCT_DOMAIN);
	    }
	  {
	    if (cu->lang () == language_cplus
		|| cu->lang () == language_ada
		|| cu->lang () == language_d
		|| cu->lang () == language_rust)
	      {
		/* A template parameter's name only stands for its
		   argument: the argument's type keeps its own name.  */
		if (sym->type ()->name () == 0
		    && die->tag != DW_TAG_template_type_param)
		  sym->type ()->set_name (sym->search_name ());
	      }

	    if (!suppress_add)
	      list_to_add = file_level_list (cu);
	  }
	  break;
	case DW_TAG_unspecified_type:
	case DW_TAG_typedef:
	case DW_TAG_array_type:
	case DW_TAG_base_type:
	case DW_TAG_subrange_type:
	case DW_TAG_generic_subrange:
	  sym->set_aclass_index (LOC_TYPEDEF);
	  sym->set_domain (VAR_DOMAIN);
	  list_to_add = cu->list_in_scope;
	  break;
	case DW_TAG_enumerator:
	  attr = dwarf2_attr (die, DW_AT_const_value, cu);
	  // The value is converted with the enumerator's type. The enumerators join the same list as
	  // the enumeration itself, which makes them visible in the surrounding scope.
	  if (attr != nullptr)
	    dwarf2_const_value (attr, sym, cu);
	  list_to_add = file_level_list (cu);
	  break;
	case DW_TAG_imported_declaration:
	case DW_TAG_namespace:
	  sym->set_aclass_index (LOC_TYPEDEF);
	  list_to_add = cu->get_builder ()->get_global_symbols ();
	  break;
	case DW_TAG_module:
	  sym->set_aclass_index (LOC_TYPEDEF);
	  sym->set_domain (MODULE_DOMAIN);
	  list_to_add = cu->get_builder ()->get_global_symbols ();
	  break;
	case DW_TAG_common_block:
	  sym->set_aclass_index (LOC_COMMON_BLOCK);
	  sym->set_domain (COMMON_BLOCK_DOMAIN);
	  list_to_add = cu->list_in_scope;
	  break;
	default:
	  complaint (_("unsupported tag: '%s'"), dwarf_tag_name (die->tag));
	  break;
	}

      // Template parameters are chained on the objfile, with hash_next as the link, instead of
      // being added to a scope. That field is therefore taken for these symbols.
      if (suppress_add)
	{
	  sym->hash_next = objfile->template_symbols;
	  objfile->template_symbols = sym;
	  list_to_add = nullptr;
	}

      if (list_to_add != nullptr)
	add_symbol_to_list (sym, list_to_add);

      // When no namespace DIE has been seen, anonymous namespaces can still show up inside
      // demangled names. The symbol's name is scanned for them, so that their members remain
      // reachable without qualification.
      if (!cu->processing_has_namespace_info
	  && cu->lang () == language_cplus)
	cp_scan_for_anonymous_namespaces (cu->get_builder ()
					    ->get_global_using_directives (),
					  sym, objfile);
    }
  return (sym);
}

/* Functions and blocks.  */

static void
inherit_abstract_dies (struct die_info *die, struct dwarf2_cu *cu)
{
  struct die_info *child_die;
  sect_offset *offsetp;
  struct die_info *origin_die;
  struct dwarf2_cu *origin_cu;
  struct attribute *attr;

  // An inlined or out-of-line instance leaves out what it has in common with its abstract origin.
  // Children of the origin that no concrete child refers to are processed here as if they belonged
  // to the instance. Without this, variables that were optimized out of the instance would be
  // missing from it.
  attr = dwarf2_attr (die, DW_AT_abstract_origin, cu);
  if (!attr)
    return;

  origin_cu = cu;
  origin_die = follow_die_ref (die, attr, &origin_cu);

  /* Inherited symbols land in the concrete scope.  */
  struct pending **origin_previous_list_in_scope = origin_cu->list_in_scope;
  // The origin may be in another unit with its own current list, so that unit is redirected to the
  // instance's scope for the duration and put back at the end.
  origin_cu->list_in_scope = cu->list_in_scope;

  if (die->tag != origin_die->tag
      && !(die->tag == DW_TAG_inlined_subroutine
	   && origin_die->tag == DW_TAG_subprogram))
    complaint (_("DIE %s and its abstract origin %s have different tags"),
	       sect_offset_str (die->sect_off),
	       sect_offset_str (origin_die->sect_off));

  std::vector<struct die_info *> concrete_children, abstract_children;
  for (child_die = die->child; child_die && child_die->tag;
       child_die = child_die->sibling)
    concrete_children.push_back (child_die);
  for (child_die = origin_die->child; child_die && child_die->tag;
       child_die = child_die->sibling)
    abstract_children.push_back (child_die);
  // Some lexical blocks lack a link to their origin. If both child lists have the same length and
  // the same tags in the same order, position is used to pair them up instead.
  bool are_isomorphic = concrete_children.size () == abstract_children.size ();
  for (size_t i = 0; are_isomorphic && i < concrete_children.size (); ++i)
    if (concrete_children[i]->tag != abstract_children[i]->tag)
      are_isomorphic = false;

  std::vector<sect_offset> offsets;

  for (size_t i = 0; i < concrete_children.size (); ++i)
    {
      child_die = concrete_children[i];
      struct die_info *child_origin_die;
      struct dwarf2_cu *child_origin_cu;

      // Call sites belong to one instance of the code and have no counterpart in the abstract
      // function.
      if (child_die->tag == DW_TAG_call_site
	  || child_die->tag == DW_TAG_GNU_call_site)
	continue;

      child_origin_die = child_die;
      child_origin_cu = cu;
      // An origin may itself refer to an origin, so the chain is followed to its end. The hop
      // limit and the test for a DIE that refers to itself keep bad data from looping.
      for (int hops = 0; ; ++hops)
	{
	  attr = dwarf2_attr (child_origin_die, DW_AT_abstract_origin,
			      child_origin_cu);
	  if (attr == nullptr || hops > 64)
	    break;
	  struct die_info *prev = child_origin_die;
	  child_origin_die = follow_die_ref (child_origin_die, attr,
					     &child_origin_cu);
	  if (child_origin_die == prev)
	    break;
	}

      if (child_origin_die == child_die
	  && child_die->tag == DW_TAG_lexical_block && are_isomorphic)
	{
	  child_origin_die = abstract_children[i];
	  child_origin_cu = origin_cu;
	}

      if (child_origin_die != child_die)
	{
	  if (child_die->tag != child_origin_die->tag
	      && !(child_die->tag == DW_TAG_inlined_subroutine
		   && child_origin_die->tag == DW_TAG_subprogram))
	    complaint (_("Child DIE %s and its abstract origin %s have "
			 "different tags"),
		       sect_offset_str (child_die->sect_off),
		       sect_offset_str (child_origin_die->sect_off));
	  // Only an origin that is a direct child of this function's abstract DIE says that a child is
	  // covered; others are reported and left out of the list.
	  if (child_origin_die->parent != origin_die)
	    complaint (_("Child DIE %s and its abstract origin %s have "
			 "different parents"),
		       sect_offset_str (child_die->sect_off),
		       sect_offset_str (child_origin_die->sect_off));
	  else
	    offsets.push_back (child_origin_die->sect_off);
	}
    }
  // The loop below walks the offsets and the abstract children in step, so the offsets must rise
  // as the children's positions in the section do. Sorting also puts duplicates next to each other
  // for the check that follows.
  std::sort (offsets.begin (), offsets.end ());
  sect_offset *offsets_end = offsets.data () + offsets.size ();
  for (size_t i = 1; i < offsets.size (); i++)
    if (offsets[i - 1] == offsets[i])
      complaint (_("Multiple children of DIE %s refer "
		   "to DIE %s as their abstract origin"),
		 sect_offset_str (die->sect_off), sect_offset_str (offsets[i]));

  offsetp = offsets.data ();
  for (struct die_info *origin_child_die : abstract_children)
    {
      // With abstract children at 0x10, 0x20, 0x30 and one recorded offset 0x20, the first child
      // is below it and is processed, the second matches and is skipped, and the third finds the
      // list used up and is processed.
      while (offsetp < offsets_end && *offsetp < origin_child_die->sect_off)
	offsetp++;
      if (offsetp >= offsets_end || *offsetp > origin_child_die->sect_off)
	{
	  // The child may be in the middle of being processed when an origin leads back to one of its
	  // ancestors; process_die asserts against entering it twice.
	  if (!origin_child_die->in_process)
	    process_die (origin_child_die, origin_cu);
	}
    }
  origin_cu->list_in_scope = origin_previous_list_in_scope;

  // Processing children in the other unit may have queued methods there, and that unit's own pass
  // over them may be over already, so they are finished now.
  if (cu != origin_cu)
    compute_delayed_physnames (origin_cu);
}

static void read_lexical_block_scope (struct die_info *die,
				      struct dwarf2_cu *cu);

// Reads a function or an inlined call that has code: it opens a context, makes the symbol,
// collects the children as locals, and closes the context into a block. The state of the enclosing
// scope is restored at the end, which is what allows functions to nest.
static void
read_func_scope (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  struct context_stack *newobj;
  CORE_ADDR lowpc;
  CORE_ADDR highpc;
  struct die_info *child_die;
  struct attribute *attr, *call_line, *call_file;
  const char *name;
  CORE_ADDR baseaddr;
  struct block *block;
  int inlined_func = (die->tag == DW_TAG_inlined_subroutine);
  std::vector<struct symbol *> template_args;

  if (inlined_func)
    {
      call_line = dwarf2_attr (die, DW_AT_call_line, cu);
      call_file = dwarf2_attr (die, DW_AT_call_file, cu);
      // Without the place of the call an inlined instance cannot be shown as a frame of its own.
      // Its code is then read as a plain lexical block, so its variables are still found.
      if (call_line == nullptr || call_file == nullptr)
	{
	  read_lexical_block_scope (die, cu);
	  return;
	}
    }

  baseaddr = objfile->text_section_offset ();

  name = dwarf2_name (die, cu);
  if (name == nullptr)
    name = dw2_linkage_name (die, cu);

  if (name == nullptr)
    {
      complaint (_("missing name for subprogram DIE at %s"),
		 sect_offset_str (die->sect_off));
      return;
    }

  // Functions without code get no symbol and no block. The complaint is limited to cases where
  // code was to be expected: external functions, declarations and those that were inlined may well
  // have none.
  if (dwarf2_get_pc_bounds (die, &lowpc, &highpc, cu, nullptr, nullptr)
      <= PC_BOUNDS_INVALID)
    {
      attr = dwarf2_attr (die, DW_AT_external, cu);
      bool external_p = attr != nullptr && attr->as_boolean ();
      attr = dwarf2_attr (die, DW_AT_inline, cu);
      bool inlined_p = false;
      if (attr != nullptr)
	{
	  LONGEST value = attr->constant_value (-1);
	  inlined_p = (value == DW_INL_inlined
		       || value == DW_INL_declared_inlined);
	}
      attr = dwarf2_attr (die, DW_AT_declaration, cu);
      bool decl_p = attr != nullptr && attr->as_boolean ();
      if (!external_p && !inlined_p && !decl_p)
	complaint (_("cannot get low and high bounds "
		     "for subprogram DIE at %s"),
		   sect_offset_str (die->sect_off));
      return;
    }

  lowpc = vornarch_adjust_dwarf2_addr (vornarch, lowpc + baseaddr);
  highpc = vornarch_adjust_dwarf2_addr (vornarch, highpc + baseaddr);

  // The context is opened before the symbol is made, but list_in_scope is switched further down.
  // The function's own symbol therefore lands in the enclosing scope, and its children in the new
  // one.
  newobj = cu->get_builder ()->push_context (0, lowpc);
  newobj->name = new_symbol (die, read_type_die (die, cu), cu);

  if (dwarf2_flag_true_p (die, DW_AT_main_subprogram, cu))
    set_objfile_main_name (objfile, newobj->name->linkage_name (),
			   cu->lang ());

  attr = dwarf2_attr (die, DW_AT_frame_base, cu);
  // The frame base is attached to the function's symbol, since the locations of its locals are
  // expressed relative to it.
  if (attr != nullptr)
    dwarf2_symbol_mark_computed (attr, newobj->name, cu, 1);

  attr = dwarf2_attr (die, DW_AT_static_link, cu);
  if (attr != nullptr)
    {
      dynamic_prop *static_link
	= XOBNEW (&objfile->objfile_obstack, dynamic_prop);
      // The property is zeroed before it is filled in. If the attribute cannot be converted, the
      // function is treated as having no static link.
      memset (static_link, 0, sizeof *static_link);
      if (attr_to_dynamic_prop (attr, die, cu, static_link, cu->addr_type ()))
	newobj->static_link = static_link;
      else
	newobj->static_link = nullptr;
    }
  else
    newobj->static_link = nullptr;

  cu->list_in_scope = cu->get_builder ()->get_local_symbols ();

  for (child_die = die->child; child_die && child_die->tag;
       child_die = child_die->sibling)
    {
      // Template parameters are turned into symbols directly, so they can be collected and given a
      // symtab once the function is finished. They do not appear among the locals.
      if (child_die->tag == DW_TAG_template_type_param
	  || child_die->tag == DW_TAG_template_value_param)
	{
	  struct symbol *arg = new_symbol (child_die, nullptr, cu);
	  if (arg != nullptr)
	    template_args.push_back (arg);
	}
      else
	process_die (child_die, cu);
    }

  // Has to come after the function's own children and before pop_context, so that inherited
  // variables join the same list of locals.
  inherit_abstract_dies (die, cu);

  // Using directives may be recorded in the declaration rather than in the definition. The chain
  // of specifications is searched for them with a hop limit, while the context is still open, so
  // that they apply to this function's block.
  if (cu->lang () == language_cplus
      && dwarf2_attr (die, DW_AT_specification, cu))
    {
      struct dwarf2_cu *spec_cu = cu;
      struct die_info *spec_die = die_specification (die, &spec_cu);

      for (int hops = 0; spec_die != nullptr && hops < 64; ++hops)
	{
	  for (child_die = spec_die->child; child_die && child_die->tag;
	       child_die = child_die->sibling)
	    if (child_die->tag == DW_TAG_imported_module)
	      process_die (child_die, spec_cu);

	  struct die_info *next = die_specification (spec_die, &spec_cu);
	  if (next == spec_die)
	    break;
	  spec_die = next;
	}
    }

  struct context_stack cstk = cu->get_builder ()->pop_context ();
  block = cu->get_builder ()->finish_block (cstk.name, cstk.old_blocks,
					    cstk.static_link, lowpc, highpc);

  // The block remembers its namespace or class for lookups from inside the function. This is
  // skipped when the unit has shown no sign of namespaces, as the scope would be empty.
  if ((cu->lang () == language_cplus
       || cu->lang () == language_fortran
       || cu->lang () == language_d
       || cu->lang () == language_rust)
      && cu->processing_has_namespace_info)
    block_set_scope (block, determine_prefix (die, cu),
		     &objfile->objfile_obstack);

  dwarf2_record_block_ranges (die, block, baseaddr, cu);

  vornarch_make_symbol_special (vornarch, cstk.name, objfile);

  // Parameters whose DIE gave no file take the symtab of the function they belong to.
  for (struct symbol *sym : template_args)
    if (sym->symtab () == nullptr)
      sym->set_symtab (cstk.name->symtab ());

  *cu->get_builder ()->get_local_symbols () = cstk.locals;
  // The builder goes back to the enclosing scope's locals and using directives, which push_context
  // had saved. finish_block has consumed the function's own ones by now.
  cu->get_builder ()->set_local_using_directives (cstk.local_using_directives);

  // In a nested function the current list stays the local one, since the enclosing function is
  // still being read.
  if (cu->get_builder ()->outermost_context_p ())
    cu->list_in_scope = cu->get_builder ()->get_file_symbols ();
}

static void
read_lexical_block_scope (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  CORE_ADDR lowpc, highpc;
  struct die_info *child_die;
  CORE_ADDR baseaddr;

  baseaddr = objfile->text_section_offset ();

  switch (dwarf2_get_pc_bounds (die, &lowpc, &highpc, cu, nullptr, nullptr))
    {
    // A block without addresses cannot have a block of its own, so its children are read as part
    // of the enclosing scope.
    case PC_BOUNDS_NOT_PRESENT:
      for (child_die = die->child;
	   child_die != nullptr && child_die->tag;
	   child_die = child_die->sibling)
	{
	  if (!child_die->in_process)
	    process_die (child_die, cu);
	}
      return;
    // Addresses that are present but unusable mean that the code was discarded, so the children
    // are dropped with it.
    case PC_BOUNDS_INVALID:
      return;
    default:
      break;
    }
  lowpc = vornarch_adjust_dwarf2_addr (vornarch, lowpc + baseaddr);
  highpc = vornarch_adjust_dwarf2_addr (vornarch, highpc + baseaddr);

  cu->get_builder ()->push_context (0, lowpc);
  if (die->child != nullptr)
    {
      child_die = die->child;
      while (child_die && child_die->tag)
	{
	  process_die (child_die, cu);
	  child_die = child_die->sibling;
	}
    }
  // Inherited variables must be in before the block is judged to be empty or not.
  inherit_abstract_dies (die, cu);
  struct context_stack cstk = cu->get_builder ()->pop_context ();

  // A block that declares nothing would add a level to the block tree without any use, so none is
  // made. Blocks nested in it have been finished already and are not affected.
  if (*cu->get_builder ()->get_local_symbols () != nullptr
      || (*cu->get_builder ()->get_local_using_directives ()) != nullptr)
    {
      struct block *block
	= cu->get_builder ()->finish_block (0, cstk.old_blocks, nullptr,
					    cstk.start_addr, highpc);
      dwarf2_record_block_ranges (die, block, baseaddr, cu);
    }
  *cu->get_builder ()->get_local_symbols () = cstk.locals;
  cu->get_builder ()->set_local_using_directives (cstk.local_using_directives);
}

/* Give SYM, a member of a COMMON block at COMMON_LOC, the location its
   offset MEMBER_LOC (a constant, or an expression applied to the block's
   address) gives within the block.  */

static void
mark_common_block_symbol_computed (struct symbol *sym,
				   const struct dwarf_block *common_loc,
				   const struct attribute *member_loc,
				   struct dwarf2_cu *cu)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;

  // The member's expression begins with the block's own location, so evaluating it first puts the
  // block's address on the stack. What is appended below then moves it to the member.
  std::vector<vorn_byte> expr (common_loc->data,
			       common_loc->data + common_loc->size);
  if (member_loc->form_is_block ())
    {
      const struct dwarf_block *block = member_loc->as_block ();
      expr.insert (expr.end (), block->data, block->data + block->size);
    }
  else
    {
      ULONGEST offset = member_loc->constant_value (0);
      expr.push_back (DW_OP_plus_uconst);
      // Writes the offset as unsigned LEB128, seven bits at a time, lowest first, with the top bit
      // set on all bytes but the last. An offset of 300 gives 0xac, 0x02. The loop runs at least
      // once, because an offset of zero still needs its one byte.
      do
	{
	  vorn_byte byte = offset & 0x7f;
	  offset >>= 7;
	  expr.push_back (offset != 0 ? (byte | 0x80) : byte);
	}
      while (offset != 0);
    }

  struct dwarf2_locexpr_baton *baton
    = XOBNEW (&objfile->objfile_obstack, struct dwarf2_locexpr_baton);
  baton->per_objfile = per_objfile;
  baton->per_cu = cu->per_cu;
  baton->is_reference = false;
  baton->size = expr.size ();
  // The vector goes away on return, while the symbol needs the expression for as long as it lives,
  // so the bytes are copied to the objfile's obstack.
  vorn_byte *data
    = (vorn_byte *) obstack_alloc (&objfile->objfile_obstack, expr.size ());
  memcpy (data, expr.data (), expr.size ());
  baton->data = data;

  sym->set_aclass_index (dwarf2_locexpr_index);
  sym->aux_value = baton;
}

/* A Fortran COMMON block: a symbol whose value lists the block's member
   variables.  */

static void
read_common_block (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;

  struct attribute *attr = dwarf2_attr (die, DW_AT_location, cu);
  const struct dwarf_block *common_loc = nullptr;
  if (attr != nullptr)
    {
      if (attr->form_is_block ())
	common_loc = attr->as_block ();
      else if (attr->form_is_section_offset ())
	complaint (_("location expression too complex"));
      else
	complaint (_("invalid attribute class or form for '%s' in '%s'"),
		   "DW_AT_location", "common block member");
    }

  if (die->child == nullptr)
    return;

  // The children are counted first because the entries sit in an array at the end of the
  // structure, whose size must be known when it is allocated.
  size_t n_entries = 0;
  for (struct die_info *child = die->child;
       child != nullptr && child->tag != 0; child = child->sibling)
    ++n_entries;

  // The structure already has room for one entry, hence n_entries - 1 more. The test for zero
  // keeps that unsigned subtraction from wrapping around.
  size_t size = (sizeof (struct common_block)
		 + (n_entries > 0 ? n_entries - 1 : 0)
		   * sizeof (struct symbol *));
  struct common_block *common_block
    = (struct common_block *) obstack_alloc (&objfile->objfile_obstack, size);
  memset (common_block->contents, 0, n_entries * sizeof (struct symbol *));
  // The count starts over and grows with the symbols actually made. Children without a name yield
  // none, so it can end up lower than the number of slots.
  common_block->n_entries = 0;

  for (struct die_info *child = die->child;
       child != nullptr && child->tag != 0; child = child->sibling)
    {
      struct symbol *sym = new_symbol (child, nullptr, cu);
      if (sym == nullptr)
	continue;

      struct attribute *member_loc
	= dwarf2_attr (child, DW_AT_data_member_location, cu);
      if (member_loc != nullptr)
	{
	  complaint (_("Variable in common block has "
		       "DW_AT_data_member_location - DIE at %s [in module %s]"),
		     sect_offset_str (child->sect_off),
		     objfile_name (objfile));
	  // The offset is used only if it has a readable form and the block's own location is a plain
	  // expression; otherwise the member keeps whatever location new_symbol gave it.
	  if ((member_loc->form_is_constant () || member_loc->form_is_block ())
	      && common_loc != nullptr)
	    mark_common_block_symbol_computed (sym, common_loc, member_loc,
					       cu);
	}
      common_block->contents[common_block->n_entries++] = sym;
    }

  // The block's own symbol is made last, with a void type, and takes over the list of members as
  // its value. A block without a name gets no symbol.
  struct symbol *sym = new_symbol (die, objfile_type (objfile)->builtin_void,
				   cu);
  if (sym != nullptr)
    sym->set_value_common_block (common_block);
}

/* Scopes: namespaces, modules and imports.  */

static struct using_direct **
using_directives (struct dwarf2_cu *cu)
{
  // Directives at the outermost level of an Ada unit apply globally; the others belong to the
  // scope being read.
  if (cu->lang () == language_ada
      && cu->get_builder ()->outermost_context_p ())
    return cu->get_builder ()->get_global_using_directives ();
  else
    return cu->get_builder ()->get_local_using_directives ();
}

static void
read_namespace (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  int is_anonymous;

  cu->processing_has_namespace_info = true;

  // A namespace reopened later has a DIE that extends the first one. The symbol and the using
  // directive are made for the original alone, while the children are read in both cases.
  if (dwarf2_attr (die, DW_AT_extension, cu) == nullptr)
    {
      struct type *type = read_type_die (die, cu);
      new_symbol (die, type, cu);

      namespace_name (die, &is_anonymous, cu);
      // Members of an anonymous namespace are visible in the scope around it. That is expressed as
      // a using directive that imports the namespace into its enclosing scope.
      if (is_anonymous)
	{
	  const char *previous_prefix = determine_prefix (die, cu);

	  std::vector<const char *> excludes;
	  add_using_directive (using_directives (cu),
			       previous_prefix, type->name (), nullptr,
			       nullptr, excludes, 0, &objfile->objfile_obstack);
	}
    }

  if (die->child != nullptr)
    {
      struct die_info *child_die = die->child;

      while (child_die && child_die->tag)
	{
	  process_die (child_die, cu);
	  child_die = child_die->sibling;
	}
    }
}

static void
read_module (struct die_info *die, struct dwarf2_cu *cu)
{
  struct die_info *child_die = die->child;
  struct type *type;

  // Set before the children are read, because read_func_scope looks at the flag to decide whether
  // a function's block gets a scope.
  cu->processing_has_namespace_info = true;
  type = read_type_die (die, cu);
  new_symbol (die, type, cu);

  while (child_die && child_die->tag)
    {
      process_die (child_die, cu);
      child_die = child_die->sibling;
    }
}

// Records a using directive from an imported module, namespace or single declaration. It needs the
// target's qualified name, an optional alias, the scope it applies to, and for Fortran the names
// that the import leaves out.
static void
read_import_statement (struct die_info *die, struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  struct attribute *import_attr;
  struct die_info *imported_die, *child_die;
  struct dwarf2_cu *imported_cu;
  const char *imported_name;
  const char *imported_name_prefix;
  const char *canonical_name;
  const char *import_alias;
  const char *imported_declaration = nullptr;
  const char *import_prefix;
  std::vector<const char *> excludes;

  cu->processing_has_namespace_info = true;

  import_attr = dwarf2_attr (die, DW_AT_import, cu);
  if (import_attr == nullptr)
    {
      complaint (_("Tag '%s' has no DW_AT_import"),
		 dwarf_tag_name (die->tag));
      return;
    }

  imported_cu = cu;
  imported_die = follow_die_ref_or_sig (die, import_attr, &imported_cu);
  imported_name = dwarf2_name (imported_die, imported_cu);
  if (imported_name == nullptr)
    return;

  import_alias = dwarf2_name (die, cu);
  import_prefix = determine_prefix (die, cu);

  imported_name_prefix = determine_prefix (imported_die, imported_cu);
  // A single declaration is recorded as its scope plus its name: "using A::x" gives the source "A"
  // and the declaration "x". For "using namespace A::B" the source is "A::B" and the declaration
  // stays null.
  if (imported_die->tag != DW_TAG_namespace
      && imported_die->tag != DW_TAG_module)
    {
      imported_declaration = imported_name;
      canonical_name = imported_name_prefix;
    }
  else if (strlen (imported_name_prefix) > 0)
    canonical_name = obconcat (&objfile->objfile_obstack,
			       imported_name_prefix,
			       (cu->lang () == language_d
				? "."
				: "::"),
			       imported_name, (char *) nullptr);
  else
    canonical_name = imported_name;

  // In Fortran the children are entities that are renamed on import, as in "use m, a => b". Each
  // target is excluded from the directive for the whole module, and the child is processed as an
  // import of its own. Otherwise the entity would be visible under both names.
  if (die->tag == DW_TAG_imported_module
      && cu->lang () == language_fortran)
    for (child_die = die->child; child_die && child_die->tag;
	 child_die = child_die->sibling)
      {
	if (child_die->tag != DW_TAG_imported_declaration)
	  {
	    complaint (_("child DW_TAG_imported_declaration expected "
			 "- DIE at %s [in module %s]"),
		       sect_offset_str (child_die->sect_off),
		       objfile_name (objfile));
	    continue;
	  }

	import_attr = dwarf2_attr (child_die, DW_AT_import, cu);
	if (import_attr == nullptr)
	  {
	    complaint (_("Tag '%s' has no DW_AT_import"),
		       dwarf_tag_name (child_die->tag));
	    continue;
	  }

	struct dwarf2_cu *child_imported_cu = cu;
	struct die_info *child_imported_die
	  = follow_die_ref_or_sig (child_die, import_attr,
				   &child_imported_cu);
	const char *child_imported_name
	  = dwarf2_name (child_imported_die, child_imported_cu);
	if (child_imported_name == nullptr)
	  {
	    complaint (_("child DW_TAG_imported_declaration has unknown "
			 "imported name - DIE at %s [in module %s]"),
		       sect_offset_str (child_die->sect_off),
		       objfile_name (objfile));
	    continue;
	  }

	excludes.push_back (child_imported_name);

	process_die (child_die, cu);
      }

  add_using_directive (using_directives (cu),
		       import_prefix,
		       canonical_name,
		       import_alias,
		       imported_declaration,
		       excludes,
		       0,
		       &objfile->objfile_obstack);
}

/* An imported declaration that names a variable or a namespace under
   another name: true when it was read as such an alias.  */

static bool
read_alias (struct die_info *die, struct dwarf2_cu *cu)
{
  /* Only a named declaration makes an alias; a using declaration has no
     name of its own.  */
  if (dwarf2_attr (die, DW_AT_name, cu) == nullptr)
    return false;
  struct attribute *attr = dwarf2_attr (die, DW_AT_import, cu);
  if (attr == nullptr)
    return false;

  struct die_info *d = die;
  struct dwarf2_cu *imported_cu = cu;
  int num;
  // An alias may refer to another alias, so imported declarations are followed until something
  // else is reached. The limit ends a chain that loops; leaving the loop with num at 100 is how
  // that is told apart from a normal end.
  for (num = 0; num < 100; num++)
    {
      sect_offset sect_off = attr->get_ref_die_offset ();
      d = follow_die_offset (sect_off, imported_cu->per_cu->is_dwz,
			     &imported_cu);
      if (d == nullptr)
	return false;
      if (d->tag != DW_TAG_imported_declaration)
	break;
      attr = dwarf2_attr (d, DW_AT_import, imported_cu);
      if (attr == nullptr)
	return false;
    }

  if (num == 100)
    {
      complaint (_("DIE at %s has too many recursively imported "
		   "declarations"), sect_offset_str (d->sect_off));
      return false;
    }

  if (d->tag == DW_TAG_variable)
    {
      // Type and location come from the variable at the end of the chain, while the name comes
      // from the alias DIE, which is the one passed to new_symbol.
      struct type *type = die_type (d, imported_cu);
      struct symbol *sym = new_symbol (die, type, cu);
      if (sym == nullptr)
	return false;
      attr = dwarf2_attr (d, DW_AT_location, imported_cu);
      // Set first, so that an alias of a variable without a location is looked up by name later; a
      // location, if there is one, overrides it.
      sym->set_aclass_index (LOC_UNRESOLVED);
      if (attr != nullptr)
	var_decode_location (attr, sym, cu);
      return true;
    }
  else
    {
      // For other targets only a namespace alias counts. This goes by the type recorded for the
      // directly imported DIE, not by the DIE at the end of the chain. A false result makes
      // process_die treat the declaration as an ordinary import.
      attr = die->attr (DW_AT_import);
      if (attr != nullptr && attr->form_is_ref ())
	{
	  struct type *type
	    = get_die_type_at_offset (attr->get_ref_die_offset (), cu->per_cu,
				      cu->per_objfile);
	  if (type != nullptr && type->code () == TYPE_CODE_NAMESPACE)
	    {
	      new_symbol (die, type, cu);
	      return true;
	    }
	}
    }
  return false;
}

static void
process_imported_unit_die (struct die_info *die, struct dwarf2_cu *cu)
{
  struct attribute *attr;

  if (cu->per_cu->is_debug_types)
    error (_("Dwarf Error: DW_TAG_imported_unit is not"
	     " supported in type units [in module %s]"),
	   objfile_name (cu->per_objfile->objfile));

  attr = dwarf2_attr (die, DW_AT_import, cu);
  if (attr != nullptr)
    {
      sect_offset sect_off = attr->get_ref_die_offset ();
      // The reference points into the shared supplementary file if its form says so, or if the
      // importing unit itself lies there. The offset means different things in the two files, so
      // both must agree for the lookup.
      bool is_dwz = (attr->form == DW_FORM_GNU_ref_alt || cu->per_cu->is_dwz);
      dwarf2_per_objfile *per_objfile = cu->per_objfile;
      dwarf2_per_cu_data *per_cu
	= dwarf2_find_containing_comp_unit (sect_off, is_dwz,
					    per_objfile->per_bfd);

      // A C++ compile unit that is imported directly below the importing unit's own DIE is neither
      // queued nor recorded as an import.
      if (die->parent && die->parent->parent == nullptr
	  && per_cu->unit_type (false) == DW_UT_compile
	  && per_cu->lang (false) == language_cplus)
	return;

      // Queueing reports whether the unit still has to be loaded, so a unit that is already in
      // memory is not read again. The import is recorded either way.
      if (maybe_queue_comp_unit (cu, per_cu, per_objfile, cu->lang ()))
	load_full_comp_unit (per_cu, per_objfile, per_objfile->get_cu (per_cu),
			     false, cu->lang ());

      cu->per_cu->imported_symtabs_push (per_cu);
    }
}

/* Call sites.  */

static void
read_call_site_scope (struct die_info *die, struct dwarf2_cu *cu)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  CORE_ADDR pc, baseaddr;
  struct attribute *attr;
  void **slot;
  int nparams;
  struct die_info *child_die;

  baseaddr = objfile->text_section_offset ();

  // A call site is identified by the address the call returns to. Older producers give it as the
  // low pc of the DIE, hence the fallback.
  attr = dwarf2_attr (die, DW_AT_call_return_pc, cu);
  if (attr == nullptr)
    attr = dwarf2_attr (die, DW_AT_low_pc, cu);
  if (attr == nullptr)
    {
      complaint (_("missing DW_AT_call_return_pc for DW_TAG_call_site "
		   "DIE %s [in module %s]"),
		 sect_offset_str (die->sect_off), objfile_name (objfile));
      return;
    }
  // Relocated for the architecture hook and then unrelocated again, so that the table's keys do
  // not depend on where the objfile is loaded.
  pc = attr->as_address () + baseaddr;
  pc = vornarch_adjust_dwarf2_addr (vornarch, pc);
  pc -= baseaddr;

  // The table is made with the unit's first call site. It lives on the objfile's obstack, as the
  // call sites do, so nothing has to free it.
  if (cu->call_site_htab == nullptr)
    cu->call_site_htab = htab_create_alloc_ex (16, call_site::hash,
					       call_site::eq, nullptr,
					       &objfile->objfile_obstack,
					       hashtab_obstack_allocate,
					       dummy_obstack_deallocate);
  slot = htab_find_slot_with_hash (cu->call_site_htab, &pc,
				   (hashval_t) pc, INSERT);
  // The first description of an address is kept. An occupied slot must not be overwritten, since a
  // function's tail call list may already point at the entry.
  if (*slot != nullptr)
    {
      complaint (_("Duplicate PC %s for DW_TAG_call_site "
		   "DIE %s [in module %s]"),
		 paddress (vornarch, pc), sect_offset_str (die->sect_off),
		 objfile_name (objfile));
      return;
    }

  // Counts the parameters to size the allocation. The filling loop further down has to select by
  // the same tags, and its assertion depends on it.
  nparams = 0;
  for (child_die = die->child; child_die && child_die->tag;
       child_die = child_die->sibling)
    {
      if (child_die->tag != DW_TAG_call_site_parameter
	  && child_die->tag != DW_TAG_GNU_call_site_parameter)
	{
	  complaint (_("Tag %d is not DW_TAG_call_site_parameter in "
		       "DW_TAG_call_site child DIE %s [in module %s]"),
		     child_die->tag, sect_offset_str (child_die->sect_off),
		     objfile_name (objfile));
	  continue;
	}

      nparams++;
    }

  // Room for at least one parameter is reserved, so the allocation covers the declared structure
  // even when there are none.
  size_t size = (offsetof (struct call_site, parameter)
		 + (nparams == 0 ? 1 : nparams)
		   * sizeof (struct call_site_parameter));
  struct call_site *call_site
    = (struct call_site *) obstack_alloc (&objfile->objfile_obstack, size);
  memset (call_site, 0, size);
  call_site->m_unrelocated_pc = pc;
  call_site->per_cu = cu->per_cu;
  call_site->per_objfile = per_objfile;
  // An expression target with no block stands for an unknown callee. The cases below replace it
  // when they can say more, and otherwise it stays.
  call_site->target.m_loc_kind = call_site_target::DWARF_BLOCK;
  call_site->target.m_loc.dwarf_block = nullptr;
  *slot = call_site;

  if (dwarf2_flag_true_p (die, DW_AT_call_tail_call, cu)
      || dwarf2_flag_true_p (die, DW_AT_GNU_tail_call, cu))
    {
      struct die_info *func_die;

      for (func_die = die->parent;
	   func_die && func_die->tag != DW_TAG_subprogram
	     && func_die->tag != DW_TAG_subroutine_type;
	   func_die = func_die->parent);

      // Tail calls are listed with a function only if its DIE claims that all of them are
      // described. A partial list could suggest a chain of calls that is not the one taken.
      if (func_die
	  && (dwarf2_flag_true_p (func_die, DW_AT_call_all_calls, cu)
	      || dwarf2_flag_true_p (func_die, DW_AT_GNU_all_call_sites, cu)
	      || dwarf2_flag_true_p (func_die, DW_AT_call_all_tail_calls, cu)
	      || dwarf2_flag_true_p (func_die, DW_AT_GNU_all_tail_call_sites,
				     cu)))
	{
	  struct type *func_type = get_die_type (func_die, cu);
	  if (func_type == nullptr)
	    complaint (_("Cannot find function owning DW_TAG_call_site "
			 "DIE %s [in module %s]"),
		       sect_offset_str (die->sect_off), objfile_name (objfile));
	  else
	    {
	      vorn_assert (func_type->code () == TYPE_CODE_FUNC);
	      // The new call site goes to the front of the function type's list, so the list runs in
	      // reverse order of reading.
	      call_site->tail_call_next = TYPE_TAIL_CALL_LIST (func_type);
	      TYPE_TAIL_CALL_LIST (func_type) = call_site;
	    }
	}
      else if (func_die == nullptr)
	complaint (_("Cannot find function owning DW_TAG_call_site "
		     "DIE %s [in module %s]"),
		   sect_offset_str (die->sect_off), objfile_name (objfile));
    }

  // The most specific source comes first: an expression that computes the target, then a reference
  // to the function that is called. For both the standard attribute is tried before its older
  // equivalent.
  attr = dwarf2_attr (die, DW_AT_call_target, cu);
  if (attr == nullptr)
    attr = dwarf2_attr (die, DW_AT_GNU_call_site_target, cu);
  if (attr == nullptr)
    attr = dwarf2_attr (die, DW_AT_call_origin, cu);
  if (attr == nullptr)
    attr = dwarf2_attr (die, DW_AT_abstract_origin, cu);
  if (attr == nullptr)
    /* The callee is unknown.  */;
  else if (attr->form_is_block ())
    {
      struct dwarf_block *block = attr->as_block ();
      if (block->size != 0)
	{
	  struct dwarf2_locexpr_baton *dlbaton
	    = XOBNEW (&objfile->objfile_obstack, struct dwarf2_locexpr_baton);
	  dlbaton->data = block->data;
	  dlbaton->size = block->size;
	  dlbaton->is_reference = false;
	  dlbaton->per_objfile = per_objfile;
	  dlbaton->per_cu = cu->per_cu;
	  call_site->target.m_loc.dwarf_block = dlbaton;
	}
    }
  else if (attr->form_is_ref ())
    {
      struct dwarf2_cu *target_cu = cu;
      struct die_info *target_die;

      target_die = follow_die_ref (die, attr, &target_cu);
      vorn_assert (target_cu->per_objfile->objfile == objfile);

      // A declaration has no address, so the callee is recorded by its linkage name, to be
      // resolved later. The computed physname is the substitute when there is no linkage name.
      if (die_is_declaration (target_die, target_cu))
	{
	  const char *target_physname = dw2_linkage_name (target_die,
							  target_cu);
	  if (target_physname == nullptr)
	    target_physname = dwarf2_physname (nullptr, target_die,
					       target_cu);
	  if (target_physname == nullptr)
	    complaint (_("DW_AT_call_target target DIE has invalid "
			 "physname, for referencing DIE %s [in module %s]"),
		       sect_offset_str (die->sect_off),
		       objfile_name (objfile));
	  else
	    {
	      call_site->target.m_loc_kind = call_site_target::PHYSNAME;
	      call_site->target.m_loc.physname = target_physname;
	    }
	}
      else
	{
	  CORE_ADDR lowpc;
	  struct attribute *ranges_attr
	    = dwarf2_attr (target_die, DW_AT_ranges, target_cu);
	  // A function split into several pieces has no single address to compare with, so the start
	  // of each range is kept. The addresses are unrelocated, like the call site's own pc.
	  if (ranges_attr != nullptr && ranges_attr->form_is_unsigned ())
	    {
	      ULONGEST ranges_offset = (ranges_attr->as_unsigned ()
					+ target_cu->tolv_ranges_base);
	      std::vector<CORE_ADDR> addresses;
	      dwarf2_ranges_process (ranges_offset, target_cu,
				     target_die->tag,
				     [&] (CORE_ADDR start, CORE_ADDR end)
				     {
				       start += baseaddr;
				       addresses.push_back
					 (vornarch_adjust_dwarf2_addr
					    (vornarch, start) - baseaddr);
				     });
	      // The additional element makes the size non-zero even if no range was usable; the
	      // recorded length counts the real addresses only.
	      CORE_ADDR *values = XOBNEWVEC (&objfile->objfile_obstack,
					     CORE_ADDR, addresses.size () + 1);
	      std::copy (addresses.begin (), addresses.end (), values);
	      call_site->target.m_loc_kind = call_site_target::ADDRESSES;
	      call_site->target.m_loc.addresses.length = addresses.size ();
	      call_site->target.m_loc.addresses.values = values;
	    }
	  else if (dwarf2_get_pc_bounds (target_die, &lowpc, nullptr,
					 target_cu, nullptr, nullptr)
		   <= PC_BOUNDS_INVALID)
	    complaint (_("DW_AT_call_target target DIE has invalid "
			 "low pc, for referencing DIE %s [in module %s]"),
		       sect_offset_str (die->sect_off),
		       objfile_name (objfile));
	  else
	    {
	      lowpc = (vornarch_adjust_dwarf2_addr (vornarch,
						    lowpc + baseaddr)
		       - baseaddr);
	      call_site->target.m_loc_kind = call_site_target::PHYSADDR;
	      call_site->target.m_loc.physaddr = lowpc;
	    }
	}
    }
  else
    complaint (_("DW_TAG_call_site DW_AT_call_target is neither "
		 "block nor reference, for DIE %s [in module %s]"),
	       sect_offset_str (die->sect_off), objfile_name (objfile));

  for (child_die = die->child;
       child_die && child_die->tag;
       child_die = child_die->sibling)
    {
      struct call_site_parameter *parameter;
      struct attribute *loc, *origin;

      if (child_die->tag != DW_TAG_call_site_parameter
	  && child_die->tag != DW_TAG_GNU_call_site_parameter)
	continue;

      vorn_assert ((int) call_site->parameter_count < nparams);
      // The slot is taken by parameter_count, which is raised once the value has been read. A
      // parameter given up with "continue" leaves its slot to be filled by the next one, so the
      // array has no holes.
      parameter = &call_site->parameter[call_site->parameter_count];

      loc = dwarf2_attr (child_die, DW_AT_location, cu);
      origin = dwarf2_attr (child_die, DW_AT_call_parameter, cu);
      if (origin == nullptr)
	origin = dwarf2_attr (child_die, DW_AT_abstract_origin, cu);
      // A parameter is identified in one of two ways: by a reference to the callee's parameter
      // DIE, or by the register or stack slot it is passed in. One that has both, or neither, is
      // rejected below.
      if (loc == nullptr && origin != nullptr && origin->form_is_ref ())
	{
	  parameter->kind = CALL_SITE_PARAMETER_PARAM_OFFSET;

	  sect_offset sect_off = origin->get_ref_die_offset ();
	  if (!cu->header.offset_in_cu_p (sect_off))
	    {
	      complaint (_("DW_AT_call_parameter offset is not in CU for "
			   "DW_TAG_call_site child DIE %s [in module %s]"),
			 sect_offset_str (child_die->sect_off),
			 objfile_name (objfile));
	      continue;
	    }
	  // Stored relative to the unit's start: a DIE at 0x5a0 in a unit at 0x500 gives 0xa0. That is
	  // why a reference outside the unit was refused just above.
	  parameter->u.param_cu_off
	    = (cu_offset) (sect_off - cu->header.sect_off);
	}
      else if (loc == nullptr || origin != nullptr || !loc->form_is_block ())
	{
	  complaint (_("No DW_FORM_block* DW_AT_location for "
		       "DW_TAG_call_site child DIE %s [in module %s]"),
		     sect_offset_str (child_die->sect_off),
		     objfile_name (objfile));
	  continue;
	}
      else
	{
	  struct dwarf_block *block = loc->as_block ();

	  // A single register is tried first and an offset from the stack pointer second, as these are
	  // the places where a caller can leave an argument. Other expressions are not supported.
	  parameter->u.dwarf_reg = dwarf_block_to_dwarf_reg (block->data,
							     block->data
							     + block->size);
	  if (parameter->u.dwarf_reg != -1)
	    parameter->kind = CALL_SITE_PARAMETER_DWARF_REG;
	  else if (dwarf_block_to_sp_offset (vornarch, block->data,
					     block->data + block->size,
					     &parameter->u.fb_offset))
	    parameter->kind = CALL_SITE_PARAMETER_FB_OFFSET;
	  else
	    {
	      complaint (_("Only single DW_OP_reg or DW_OP_fbreg is "
			   "supported for DW_FORM_block* DW_AT_location is "
			   "supported for DW_TAG_call_site child DIE %s "
			   "[in module %s]"),
			 sect_offset_str (child_die->sect_off),
			 objfile_name (objfile));
	      continue;
	    }
	}

      // The value is the point of the entry, so a parameter without a value expression is dropped.
      attr = dwarf2_attr (child_die, DW_AT_call_value, cu);
      if (attr == nullptr)
	attr = dwarf2_attr (child_die, DW_AT_GNU_call_site_value, cu);
      if (attr == nullptr || !attr->form_is_block ())
	{
	  complaint (_("No DW_FORM_block* DW_AT_call_value for "
		       "DW_TAG_call_site child DIE %s [in module %s]"),
		     sect_offset_str (child_die->sect_off),
		     objfile_name (objfile));
	  continue;
	}

      struct dwarf_block *block = attr->as_block ();
      // The expression is not copied; the parameter points into the block read from the DIE.
      parameter->value = block->data;
      parameter->value_size = block->size;

      parameter->data_value = nullptr;
      parameter->data_value_size = 0;
      call_site->parameter_count++;

      // The data value describes what a reference argument points to and is optional. The
      // parameter has been counted by now, so a bad form here costs only this part.
      attr = dwarf2_attr (child_die, DW_AT_call_data_value, cu);
      if (attr == nullptr)
	attr = dwarf2_attr (child_die, DW_AT_GNU_call_site_data_value, cu);
      if (attr != nullptr)
	{
	  if (!attr->form_is_block ())
	    complaint (_("No DW_FORM_block* DW_AT_call_data_value for "
			 "DW_TAG_call_site child DIE %s [in module %s]"),
		       sect_offset_str (child_die->sect_off),
		       objfile_name (objfile));
	  else
	    {
	      block = attr->as_block ();
	      parameter->data_value = block->data;
	      parameter->data_value_size = block->size;
	    }
	}
    }
}

/* The DIE walk.  */

void
process_die (struct die_info *die, struct dwarf2_cu *cu)
{
  // A DIE must not be entered again while it is being read, or cyclic references would recurse
  // without end. Callers that can reach a DIE through a reference test in_process before they
  // call.
  vorn_assert (!die->in_process);
  die->in_process = true;
  SCOPE_EXIT
    {
      die->in_process = false;
      if (cu->line_header_die_owner == die)
	{
	  // The line header goes away with the DIE that owns it. Since this runs in the scope guard,
	  // the unit is not left with a dangling pointer when a reader throws.
	  cu->owned_line_header.reset ();
	  cu->line_header = nullptr;
	  cu->line_header_die_owner = nullptr;
	}
    };

  // The tag selects the reader. Scopes call back into this function for their children, so one
  // call on the unit's DIE can walk the whole tree.
  switch (die->tag)
    {
    case DW_TAG_padding:
      break;
    case DW_TAG_compile_unit:
    case DW_TAG_skeleton_unit:
    case DW_TAG_partial_unit:
      /* A unit's DIE heads the unit; one among other DIEs is ignored.  */
      if (die->parent != nullptr)
	complaint (_("unit DIE at %s nested in another DIE [in module %s]"),
		   sect_offset_str (die->sect_off),
		   objfile_name (cu->per_objfile->objfile));
      else
	read_file_scope (die, cu);
      break;
    case DW_TAG_type_unit:
      /* Type units are read through their signatures.  */
      break;
    case DW_TAG_subprogram:
      // A contained Fortran procedure is qualified by its host, so the unit needs scope handling
      // even if it has no module. The flag must be set before read_func_scope tests it.
      if (cu->lang () == language_fortran
	  && die->parent != nullptr
	  && die->parent->tag == DW_TAG_subprogram)
	cu->processing_has_namespace_info = true;
      [[fallthrough]];
    case DW_TAG_inlined_subroutine:
      read_func_scope (die, cu);
      break;
    case DW_TAG_lexical_block:
    case DW_TAG_try_block:
    case DW_TAG_catch_block:
      read_lexical_block_scope (die, cu);
      break;
    case DW_TAG_call_site:
    case DW_TAG_GNU_call_site:
      read_call_site_scope (die, cu);
      break;
    case DW_TAG_class_type:
    case DW_TAG_interface_type:
    case DW_TAG_structure_type:
    case DW_TAG_union_type:
    case DW_TAG_namelist:
      process_structure_scope (die, cu);
      break;
    case DW_TAG_enumeration_type:
      process_enumeration_scope (die, cu);
      break;

    // These DIEs stand for unnamed types or need no symbol of their own, so the walk passes them
    // by.
    case DW_TAG_pointer_type:
    case DW_TAG_reference_type:
    case DW_TAG_rvalue_reference_type:
    case DW_TAG_string_type:
    case DW_TAG_subroutine_type:
    case DW_TAG_ptr_to_member_type:
    case DW_TAG_set_type:
    case DW_TAG_common_inclusion:
      break;

    case DW_TAG_array_type:
      // Array types become symbols in Ada, where they can have names; in other languages they are
      // skipped.
      if (cu->lang () != language_ada)
	break;
      [[fallthrough]];
    case DW_TAG_base_type:
    case DW_TAG_subrange_type:
    case DW_TAG_generic_subrange:
    case DW_TAG_typedef:
      new_symbol (die, read_type_die (die, cu), cu);
      break;
    case DW_TAG_common_block:
      read_common_block (die, cu);
      break;
    case DW_TAG_namespace:
      read_namespace (die, cu);
      break;
    case DW_TAG_module:
      read_module (die, cu);
      break;
    case DW_TAG_imported_declaration:
      cu->processing_has_namespace_info = true;
      // An alias that was turned into a symbol is finished. Otherwise the declaration is handled
      // as a plain import, just as an imported module is.
      if (read_alias (die, cu))
	break;
      [[fallthrough]];
    case DW_TAG_imported_module:
      cu->processing_has_namespace_info = true;
      // Children are expected solely below a Fortran module import, where they hold the renames.
      // Elsewhere they are reported, and the import itself is still read.
      if (die->child != nullptr && (die->tag == DW_TAG_imported_declaration
				    || cu->lang () != language_fortran))
	complaint (_("Tag '%s' has unexpected children"),
		   dwarf_tag_name (die->tag));
      read_import_statement (die, cu);
      break;

    case DW_TAG_imported_unit:
      process_imported_unit_die (die, cu);
      break;

    case DW_TAG_variable:
      {
	struct symbol *sym = new_symbol (die, nullptr, cu);
	// A variable with a location but no name of its own is a concrete copy of an abstract one. The
	// pair is recorded by offset, so that the copies can be found from the abstract DIE.
	if (sym == nullptr
	    && die->attr (DW_AT_abstract_origin) != nullptr
	    && die->attr (DW_AT_location) != nullptr)
	  {
	    struct dwarf2_cu *origin_cu = cu;
	    struct die_info *origin_die
	      = follow_die_ref (die, die->attr (DW_AT_abstract_origin),
				&origin_cu);
	    cu->per_objfile->per_bfd->abstract_to_concrete[origin_die->sect_off]
	      .push_back (die->sect_off);
	  }
      }
      break;

    default:
      // Tags without a reader of their own still get a symbol if they have a name; new_symbol
      // complains about those it does not know.
      new_symbol (die, nullptr, cu);
      break;
    }
}
