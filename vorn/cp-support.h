// C++ name support: the parser of demangled names into the demangler's
// component trees, the guarded demangler, canonical spellings, components
// of qualified names, parameter lists and the names of methods and
// classes in physical names.
#pragma once

#include <memory>
#include <string>

#include <vector>

#include "vorn/defs.h"
#include "vorn/symtab.h"
#include "vornsupport/array-view.h"
#include "vornsupport/vorn_obstack.h"

struct block;
struct cmd_list_element;
struct demangle_component;
struct demangle_info;
struct language_defn;
struct objfile;
struct symbol;
struct type;
struct using_direct;

/* A parsed name: the tree, the chunks its components live in, and an
   obstack for strings made while working on the tree.  */
struct demangle_parse_info
{
  demangle_parse_info ();
  ~demangle_parse_info ();
  DISABLE_COPY_AND_ASSIGN (demangle_parse_info);

  /* The first chunk of components.  */
  struct demangle_info *info;

  /* The root of the tree.  */
  struct demangle_component *tree;

  auto_obstack obstack;
};

/* Parsing and printing trees.  */

/* The tree of DEMANGLED_NAME, or null when it does not parse; then
   *ERRMSG, when given, gets the first error message.  */
extern std::unique_ptr<demangle_parse_info> cp_demangled_name_to_comp
  (const char *demangled_name, std::string *errmsg);

/* RESULT printed by the demangler, or null when printing fails.
   ESTIMATED_LEN is a guess of the length.  */
extern vorn::unique_xmalloc_ptr<char> cp_comp_to_string
  (struct demangle_component *result, int estimated_len);

/* Graft SRC's tree over TARGET, a component of DEST's tree; DEST takes
   over SRC's components.  */
extern void cp_merge_demangle_parse_infos (struct demangle_parse_info *dest,
					   struct demangle_component *target,
					   struct demangle_parse_info *src);

/* The value of the escape sequence at *STRING_PTR, just after a
   backslash; *STRING_PTR moves past it.  */
extern int cp_parse_escape (const char **string_ptr);

/* Demangling.  */

/* NAME demangled with OPTIONS (verbose output added), guarded against
   crashes of the demangler; null when it does not demangle.  */
extern vorn::unique_xmalloc_ptr<char> vorn_demangle (const char *name,
						    int options);

/* The demangler's printer with verbose output added.  */
extern char *vorn_cplus_demangle_print (int options,
					struct demangle_component *tree,
					int estimated_length,
					size_t *p_allocated_size);

/* Canonical names.  */

/* A replacement name for TYPE, a typedef's target, or null.  */
typedef const char *(canonicalization_ftype) (struct type *, void *);

/* STRING in its canonical spelling, or null when it already is or does
   not parse.  */
extern vorn::unique_xmalloc_ptr<char> cp_canonicalize_string
  (const char *string);

/* The same after replacing the typedef names FINDER knows (with DATA), or
   every typedef symbol lookup resolves when FINDER is null.  */
extern vorn::unique_xmalloc_ptr<char> cp_canonicalize_string_full
  (const char *string, canonicalization_ftype *finder, void *data);

/* A finder that names no typedef: the canonical form alone, made
   without looking up any part of the name.  */
extern const char *cp_no_typedef_names (struct type *type, void *data);

extern vorn::unique_xmalloc_ptr<char> cp_canonicalize_string_no_typedefs
  (const char *string);

/* Components and parameters.  */

/* The length of the first component of the qualified NAME.  */
extern unsigned int cp_find_first_component (const char *name);

/* The length of everything before NAME's last component; 0 for an
   unqualified name.  */
extern unsigned int cp_entire_prefix_len (const char *name);

/* The unqualified name of the function FULL_NAME, template arguments
   kept, or null.  */
extern vorn::unique_xmalloc_ptr<char> cp_func_name (const char *full_name);

/* DEMANGLED_NAME without its parameter list; null when it is no
   function.  */
extern vorn::unique_xmalloc_ptr<char> cp_remove_params
  (const char *demangled_name);

/* The same, for names with or without parameters; in COMPLETION_MODE the
   text is shortened from the end until it parses.  */
extern vorn::unique_xmalloc_ptr<char> cp_remove_params_if_any
  (const char *demangled_name, bool completion_mode);

/* The unqualified method name and the qualified class name in a mangled
   or demangled physical name, or null.  */
extern vorn::unique_xmalloc_ptr<char> method_name_from_physname
  (const char *physname);
extern vorn::unique_xmalloc_ptr<char> cp_class_name_from_physname
  (const char *physname);

/* The first C in S outside quotes, parentheses and angle brackets, or
   null.  */
extern const char *find_toplevel_char (const char *s, char c);

/* The hash of a C++ search name: its last component up to its parameter
   list, template arguments or ABI tag, blanks skipped.  */
extern unsigned int cp_search_name_hash (const char *search_name);

/* The subcommands of "maint cplus".  */
extern struct cmd_list_element *maint_cplus_cmd_list;

/* Lookup support.  */

/* The matcher of C++ symbol names for LOOKUP_NAME's match type.  */
extern symbol_name_matcher_ftype *cp_get_symbol_name_matcher
  (const lookup_name_info &lookup_name);

/* The class type the RTTI symbol NAME names, seen from BLOCK, or null
   with a warning.  */
extern struct type *cp_lookup_rtti_type (const char *name,
					 const struct block *block);

/* Namespace lookup.  */

/* Whether SYMBOL_NAME lies in an anonymous namespace.  */
extern int cp_is_in_anonymous (const char *symbol_name);

/* Record on LOCAL_USING the implicit imports of the anonymous namespaces
   in SYMBOL's name, with names copied onto OBJFILE's obstack.  */
extern void cp_scan_for_anonymous_namespaces
  (struct using_direct **local_using, const struct symbol *symbol,
   struct objfile *objfile);

/* The C++ language's lookup beyond BLOCK's locals: the namespaces of
   BLOCK's scope from the innermost out, then the imports.  */
extern struct block_symbol cp_lookup_symbol_nonlocal
  (const struct language_defn *langdef, const char *name,
   const struct block *block, const domain_enum domain);

/* NAME in namespace SCOPE and through the imports of BLOCK and its
   ancestors.  */
extern struct block_symbol cp_lookup_symbol_namespace
  (const char *the_namespace, const char *name, const struct block *block,
   const domain_enum domain);

/* NAME found through BLOCK's using declarations or as a template
   parameter of its function's classes, seen from SCOPE; empty when
   none.  */
extern struct block_symbol cp_lookup_symbol_imports_or_template
  (const char *scope, const char *name, const struct block *block,
   const domain_enum domain);

/* NESTED_NAME as a member of PARENT_TYPE (a class, union, enumeration,
   namespace or module) or its bases.  */
extern struct block_symbol cp_lookup_nested_symbol
  (struct type *parent_type, const char *nested_name,
   const struct block *block, const domain_enum domain);

/* The full definition of the opaque type NAME, also within the current
   namespaces.  */
extern struct type *cp_lookup_transparent_type (const char *name);

/* The base class of PARENT_TYPE named NAME, depth first, or null.  */
extern struct type *cp_find_type_baseclass_by_name (struct type *parent_type,
						    const char *name);

/* The spelling that starts the name of an operator method.  */
#define CP_OPERATOR_STR "operator"

/* The functions named FUNC_NAME in THE_NAMESPACE, and the candidates
   argument-dependent lookup adds for ARG_TYPES.  */
extern std::vector<struct symbol *> make_symbol_overload_list
  (const char *func_name, const char *the_namespace);
extern void add_symbol_overload_list_adl
  (vorn::array_view<struct type *> arg_types, const char *func_name,
   std::vector<struct symbol *> *overload_list);
