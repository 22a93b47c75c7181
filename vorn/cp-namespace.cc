// C++ name lookup beyond the enclosing blocks: the enclosing namespaces
// of the scope, using directives and declarations, namespace aliases,
// template parameters, class members and base classes, and the implicit
// imports of anonymous namespaces.

#include "vorn/defs.h"
#include "vorn/cp-support.h"

#include "vorn/block.h"
#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/namespace.h"
#include "vorn/objfiles.h"
#include "vorn/symtab.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

#define CP_ANONYMOUS_NAMESPACE_STR "(anonymous namespace)"
#define CP_ANONYMOUS_NAMESPACE_LEN 21

static struct block_symbol
  cp_lookup_nested_symbol_1 (struct type *container_type,
			     const char *nested_name,
			     const char *concatenated_name,
			     const struct block *block,
			     const domain_enum domain,
			     int basic_lookup, int is_in_anonymous);

static struct type *cp_lookup_transparent_type_loop (const char *name,
						     const char *scope,
						     int scope_len);

int
cp_is_in_anonymous (const char *symbol_name)
{
  return strstr (symbol_name, CP_ANONYMOUS_NAMESPACE_STR) != nullptr;
}

void
cp_scan_for_anonymous_namespaces (struct using_direct **local_using,
				  const struct symbol *const symbol,
				  struct objfile *const objfile)
{
  if (symbol->demangled_name () == nullptr)
    return;

  const char *name = symbol->natural_name ();
  if (!cp_is_in_anonymous (name))
    return;

  unsigned int previous_component = 0;
  unsigned int next_component = cp_find_first_component (name);

  /* Each component that is the marker imports that namespace into the
     one around it.  */
  while (name[next_component] == ':')
    {
      if ((next_component - previous_component) == CP_ANONYMOUS_NAMESPACE_LEN
	  && strncmp (name + previous_component, CP_ANONYMOUS_NAMESPACE_STR,
		      CP_ANONYMOUS_NAMESPACE_LEN) == 0)
	{
	  int dest_len = (previous_component == 0 ? 0
			  : previous_component - 2);
	  int src_len = next_component;

	  char *dest = (char *) alloca (dest_len + 1);
	  char *src = (char *) alloca (src_len + 1);

	  memcpy (dest, name, dest_len);
	  memcpy (src, name, src_len);

	  dest[dest_len] = '\0';
	  src[src_len] = '\0';

	  add_using_directive (local_using,
			       dest, src, nullptr, nullptr,
			       std::vector<const char *> (), 1,
			       &objfile->objfile_obstack);
	}
      /* The "::".  */
      next_component += 2;
      previous_component = next_component;
      next_component += cp_find_first_component (name + next_component);
    }
}

/* NAME in the static block of BLOCK, then, in an anonymous namespace, in
   its own global block only, else in all global blocks.  */

static struct block_symbol
cp_basic_lookup_symbol (const char *name, const struct block *block,
			const domain_enum domain, int is_in_anonymous)
{
  struct block_symbol sym;

  sym = lookup_symbol_in_static_block (name, block, domain);
  if (sym.symbol != nullptr)
    return sym;

  if (is_in_anonymous)
    {
      /* Anonymous namespaces are local to their file: only this unit's
	 global block may have it.  */
      const struct block *global_block = block_global_block (block);

      if (global_block != nullptr)
	{
	  sym.symbol = lookup_symbol_in_block (name,
					       symbol_name_match_type::FULL,
					       global_block, domain).symbol;
	  sym.block = global_block;
	}
    }
  else
    sym = lookup_global_symbol (name, block, domain);

  return sym;
}

/* A name without "::" (one with "<" or "(" may have it inside): the
   static block, with LANGDEF the primitive types, the global symbols,
   then the members of "this".  */

static struct block_symbol
cp_lookup_bare_symbol (const struct language_defn *langdef,
		       const char *name, const struct block *block,
		       const domain_enum domain)
{
  struct block_symbol sym;

  /* A "::" the splitting left in place is a malformed name the user
     typed (such as "operator::"): it names nothing.  */
  if (strchr (name, '<') == nullptr && strchr (name, '(') == nullptr
      && strstr (name, "::") != nullptr)
    return {};

  sym = lookup_symbol_in_static_block (name, block, domain);
  if (sym.symbol != nullptr)
    return sym;

  if (langdef != nullptr && domain == VAR_DOMAIN)
    {
      struct vornarch *vornarch;

      if (block == nullptr)
	vornarch = get_current_arch ();
      else
	vornarch = block_vornarch (block);
      sym.symbol
	= language_lookup_primitive_type_as_symbol (langdef, vornarch, name);
      sym.block = nullptr;
      if (sym.symbol != nullptr)
	return sym;
    }

  sym = lookup_global_symbol (name, block, domain);
  if (sym.symbol != nullptr)
    return sym;

  if (langdef != nullptr)
    {
      struct block_symbol lang_this = lookup_language_this (langdef, block);
      struct type *type;

      if (lang_this.symbol == nullptr)
	return {};

      type = check_typedef (lang_this.symbol->type ()->target_type ());
      /* An unnamed class has no members to look up by qualified name.  */
      if (type->name () == nullptr)
	return {};

      sym = cp_lookup_nested_symbol (type, name, block, domain);
    }

  return sym;
}

/* NAME as a member of the scope that is the first PREFIX_LEN characters of
   NAME: a local static of a function, or a member of a class or its
   bases.  */

static struct block_symbol
cp_search_static_and_baseclasses (const char *name,
				  const struct block *block,
				  const domain_enum domain,
				  unsigned int prefix_len,
				  int is_in_anonymous)
{
  /* The text must go on with "::" after the prefix.  */
  if (strlen (name) < prefix_len + 2
      || name[prefix_len] != ':' || name[prefix_len + 1] != ':')
    return {};

  std::string scope (name, prefix_len);
  const char *nested = name + prefix_len + 2;

  /* The scope itself, in the static block, then globally.  */
  block_symbol scope_sym = lookup_symbol_in_static_block (scope.c_str (),
							  block, VAR_DOMAIN);
  if (scope_sym.symbol == nullptr)
    scope_sym = lookup_global_symbol (scope.c_str (), block, VAR_DOMAIN);
  if (scope_sym.symbol == nullptr)
    return {};

  struct type *scope_type = scope_sym.symbol->type ();

  /* A function's local static: "f()::s".  */
  if ((scope_type->code () == TYPE_CODE_FUNC
       || scope_type->code () == TYPE_CODE_METHOD)
      && domain == VAR_DOMAIN)
    return lookup_symbol (nested, scope_sym.symbol->value_block (),
			  VAR_DOMAIN, nullptr);

  return cp_lookup_nested_symbol_1 (scope_type, nested, name,
				    block, domain, 0, is_in_anonymous);
}

/* NAME within THE_NAMESPACE: "THE_NAMESPACE::NAME" looked up, then as a
   member of its scope.  */

static struct block_symbol
cp_lookup_symbol_in_namespace (const char *the_namespace, const char *name,
			       const struct block *block,
			       const domain_enum domain)
{
  char *concatenated_name = nullptr;
  int is_in_anonymous;
  unsigned int prefix_len;
  struct block_symbol sym;

  if (the_namespace[0] != '\0')
    {
      concatenated_name = (char *) alloca (strlen (the_namespace)
					   + strlen (name) + 3);
      strcpy (concatenated_name, the_namespace);
      strcat (concatenated_name, "::");
      strcat (concatenated_name, name);
      name = concatenated_name;
    }

  prefix_len = cp_entire_prefix_len (name);
  if (prefix_len == 0)
    return cp_lookup_bare_symbol (nullptr, name, block, domain);

  is_in_anonymous = the_namespace[0] != '\0'
		    && cp_is_in_anonymous (the_namespace);
  sym = cp_basic_lookup_symbol (name, block, domain, is_in_anonymous);
  if (sym.symbol != nullptr)
    return sym;

  return cp_search_static_and_baseclasses (name, block, domain, prefix_len,
					   is_in_anonymous);
}

/* Whether the directive CURRENT imports into SCOPE (or, with
   SEARCH_PARENTS, into an enclosing namespace of SCOPE).  */

static bool
directive_applies_p (const struct using_direct *current, const char *scope,
		     int search_parents)
{
  size_t len = strlen (current->import_dest);
  if (search_parents)
    return (strncmp (scope, current->import_dest, len) == 0
	    && (len == 0 || scope[len] == ':' || scope[len] == '\0'));
  return strcmp (scope, current->import_dest) == 0;
}

/* NAME through the using directives of BLOCK that import into SCOPE.
   With SEARCH_SCOPE_FIRST SCOPE itself first; with DECLARATION_ONLY only
   the imports of single declarations.  */

static struct block_symbol
cp_lookup_symbol_via_imports (const char *scope, const char *name,
			      const struct block *block,
			      const domain_enum domain,
			      const int search_scope_first,
			      const int declaration_only,
			      const int search_parents)
{
  struct block_symbol sym = {};

  if (search_scope_first)
    {
      sym = cp_lookup_symbol_in_namespace (scope, name, block, domain);
      if (sym.symbol != nullptr)
	return sym;
    }

  for (struct using_direct *current = block_using (block);
       current != nullptr;
       current = current->next)
    {
      if (current->searched || !directive_applies_p (current, scope,
						     search_parents))
	continue;

      /* Marked while followed, so cyclic imports end; cleared also when
	 the lookup leaves by an error.  */
      scoped_restore reset_directive_searched
	= make_scoped_restore (&current->searched, 1);

      const char *declaration_name
	= current->alias != nullptr ? current->alias : current->declaration;
      if (current->declaration != nullptr
	  && strcmp (name, declaration_name) == 0)
	{
	  /* The imported declaration itself.  */
	  sym = cp_lookup_symbol_in_namespace (current->import_src,
					       current->declaration,
					       block, domain);
	  if (sym.symbol != nullptr)
	    return sym;
	}

      if (declaration_only || current->declaration != nullptr)
	continue;

      bool excluded = false;
      for (const char *const *excludep = current->excludes;
	   *excludep != nullptr; ++excludep)
	if (strcmp (name, *excludep) == 0)
	  {
	    excluded = true;
	    break;
	  }
      if (excluded)
	continue;

      if (current->alias != nullptr && strcmp (name, current->alias) == 0)
	/* The alias of a namespace names that namespace.  */
	sym = cp_lookup_symbol_in_namespace (scope, current->import_src,
					     block, domain);
      else if (current->alias == nullptr)
	/* Everything of the imported namespace, and what it imports.  */
	sym = cp_lookup_symbol_via_imports (current->import_src, name,
					    block, domain, 1, 0, 0);

      if (sym.symbol != nullptr)
	return sym;
    }

  return {};
}

/* NAME through the imports of BLOCK and every enclosing block.  */

static struct block_symbol
cp_lookup_symbol_via_all_imports (const char *scope, const char *name,
				  const struct block *block,
				  const domain_enum domain)
{
  struct block_symbol sym;

  while (block != nullptr)
    {
      sym = cp_lookup_symbol_via_imports (scope, name, block, domain,
					  0, 0, 1);
      if (sym.symbol != nullptr)
	return sym;

      block = block->superblock ();
    }

  return {};
}

/* NAME in the namespaces of SCOPE from the innermost out, the scope of
   which the first SCOPE_LEN characters are known; the bare name last.  */

static struct block_symbol
lookup_namespace_scope (const struct language_defn *langdef,
			const char *name, const struct block *block,
			const domain_enum domain, const char *scope,
			int scope_len)
{
  if (scope[scope_len] != '\0')
    {
      /* The next component of the scope first.  */
      int new_scope_len = scope_len;
      struct block_symbol sym;

      if (new_scope_len != 0)
	{
	  vorn_assert (scope[new_scope_len] == ':');
	  new_scope_len += 2;
	}
      new_scope_len += cp_find_first_component (scope + new_scope_len);
      sym = lookup_namespace_scope (langdef, name, block, domain,
				    scope, new_scope_len);
      if (sym.symbol != nullptr)
	return sym;
    }

  /* The language's primitive types only at the top.  */
  if (scope_len == 0 && strchr (name, ':') == nullptr)
    return cp_lookup_bare_symbol (langdef, name, block, domain);

  std::string the_namespace (scope, scope_len);
  return cp_lookup_symbol_in_namespace (the_namespace.c_str (), name,
					block, domain);
}

/* Trace text of a lookup's result.  */

static std::string
block_symbol_text (const struct block_symbol &sym)
{
  return sym.symbol != nullptr ? host_address_to_string (sym.symbol)
			       : std::string ("NULL");
}

struct block_symbol
cp_lookup_symbol_nonlocal (const struct language_defn *langdef,
			   const char *name,
			   const struct block *block,
			   const domain_enum domain)
{
  struct block_symbol sym;
  const char *scope = block_scope (block);

  symbol_lookup_debug_printf
    ("cp_lookup_symbol_non_local (%s, %s (scope %s), %s)",
     name, host_address_to_string (block), scope,
     domain_name (domain));

  sym = lookup_namespace_scope (langdef, name, block, domain, scope, 0);

  if (sym.symbol == nullptr)
    sym = cp_lookup_symbol_via_all_imports (scope, name, block, domain);

  symbol_lookup_debug_printf ("cp_lookup_symbol_nonlocal (...) = %s",
			      block_symbol_text (sym).c_str ());
  return sym;
}

struct block_symbol
cp_lookup_symbol_namespace (const char *scope, const char *name,
			    const struct block *block,
			    const domain_enum domain)
{
  struct block_symbol sym;

  symbol_lookup_debug_printf ("cp_lookup_symbol_namespace (%s, %s, %s, %s)",
			      scope, name, host_address_to_string (block),
			      domain_name (domain));

  sym = cp_lookup_symbol_in_namespace (scope, name, block, domain);

  if (sym.symbol == nullptr)
    sym = cp_lookup_symbol_via_all_imports (scope, name, block, domain);

  symbol_lookup_debug_printf ("cp_lookup_symbol_namespace (...) = %s",
			      block_symbol_text (sym).c_str ());
  return sym;
}

/* The type NAME names as a C++ type seen from BLOCK, or null.  */

static struct type *
lookup_class_type (const char *name, const struct block *block)
{
  struct symbol *sym
    = lookup_symbol_in_language (name, block, VAR_DOMAIN, language_cplus,
				 nullptr).symbol;
  if (sym == nullptr || sym->aclass () != LOC_TYPEDEF)
    return nullptr;
  return sym->type ();
}

/* The first of SYMBOLS named NAME.  */

static struct symbol *
search_symbol_list (const char *name, int num, struct symbol **symbols)
{
  for (int i = 0; i < num; ++i)
    if (strcmp (symbols[i]->natural_name (), name) == 0)
      return symbols[i];
  return nullptr;
}

struct block_symbol
cp_lookup_symbol_imports_or_template (const char *scope, const char *name,
				      const struct block *block,
				      const domain_enum domain)
{
  struct symbol *function = block->function ();

  symbol_lookup_debug_printf
    ("cp_lookup_symbol_imports_or_template (%s, %s, %s, %s)",
     scope, name, host_address_to_string (block), domain_name (domain));

  if (function != nullptr && function->language () == language_cplus)
    {
      /* The template parameters of the classes enclosing it, innermost
	 first.  (Template functions have no recorded parameters yet.)  */
      if (function->natural_name () != nullptr)
	{
	  const struct block *parent = block->superblock ();
	  std::string name_copy = function->natural_name ();

	  for (;;)
	    {
	      unsigned int prefix_len
		= cp_entire_prefix_len (name_copy.c_str ());
	      if (prefix_len == 0)
		break;
	      name_copy.resize (prefix_len);

	      struct type *context = lookup_class_type (name_copy.c_str (),
							parent);
	      if (context == nullptr)
		break;

	      struct symbol *sym
		= search_symbol_list (name,
				      TYPE_N_TEMPLATE_ARGUMENTS (context),
				      TYPE_TEMPLATE_ARGUMENTS (context));
	      if (sym != nullptr)
		{
		  symbol_lookup_debug_printf
		    ("cp_lookup_symbol_imports_or_template (...) = %s",
		     host_address_to_string (sym));
		  return (struct block_symbol) {sym, parent};
		}
	    }
	}
    }

  struct block_symbol result
    = cp_lookup_symbol_via_imports (scope, name, block, domain, 0, 1, 1);
  symbol_lookup_debug_printf
    ("cp_lookup_symbol_imports_or_template (...) = %s",
     block_symbol_text (result).c_str ());
  return result;
}

/* NESTED_NAME in the bases of PARENT_TYPE, depth first.  */

static struct block_symbol
find_symbol_in_baseclass (struct type *parent_type, const char *name,
			  const struct block *block, const domain_enum domain,
			  int is_in_anonymous)
{
  for (int i = 0; i < TYPE_N_BASECLASSES (parent_type); ++i)
    {
      struct type *base_type = TYPE_BASECLASS (parent_type, i);
      const char *base_name = TYPE_BASECLASS_NAME (parent_type, i);

      if (base_name == nullptr)
	continue;

      std::string concatenated_name = std::string (base_name) + "::" + name;

      struct block_symbol sym
	= cp_lookup_nested_symbol_1 (base_type, name,
				     concatenated_name.c_str (),
				     block, domain, 1, is_in_anonymous);
      if (sym.symbol != nullptr)
	return sym;
    }

  return {};
}

/* NESTED_NAME, whose full name is CONCATENATED_NAME, as a member of
   CONTAINER_TYPE or of one of its bases.  */

static struct block_symbol
cp_lookup_nested_symbol_1 (struct type *container_type,
			   const char *nested_name,
			   const char *concatenated_name,
			   const struct block *block,
			   const domain_enum domain,
			   int basic_lookup, int is_in_anonymous)
{
  struct block_symbol sym;

  if (basic_lookup)
    {
      sym = cp_basic_lookup_symbol (concatenated_name, block, domain,
				    is_in_anonymous);
      if (sym.symbol != nullptr)
	return sym;
    }

  sym = lookup_symbol_in_static_block (concatenated_name, block, domain);
  if (sym.symbol != nullptr)
    return sym;

  /* Another file may define the member, unless it is local to this
     one.  */
  if (!is_in_anonymous)
    {
      sym = lookup_static_symbol (concatenated_name, domain);
      if (sym.symbol != nullptr)
	return sym;
    }

  container_type = check_typedef (container_type);
  if (TYPE_N_BASECLASSES (container_type) > 0)
    {
      sym = find_symbol_in_baseclass (container_type, nested_name, block,
				      domain, is_in_anonymous);
      if (sym.symbol != nullptr)
	return sym;
    }

  return {};
}

struct block_symbol
cp_lookup_nested_symbol (struct type *parent_type,
			 const char *nested_name,
			 const struct block *block,
			 const domain_enum domain)
{
  struct type *saved_parent_type = parent_type;

  parent_type = check_typedef (parent_type);

  if (symbol_lookup_debug)
    {
      const char *type_name = saved_parent_type->name ();

      symbol_lookup_debug_printf ("cp_lookup_nested_symbol (%s, %s, %s, %s)",
				  type_name != nullptr ? type_name : "unnamed",
				  nested_name, host_address_to_string (block),
				  domain_name (domain));
    }

  switch (parent_type->code ())
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_NAMESPACE:
    case TYPE_CODE_UNION:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_MODULE:
      {
	int size;
	const char *parent_name = saved_parent_type->name ();
	if (parent_name == nullptr)
	  error (_("Type does not have a name."));
	struct block_symbol sym;
	char *concatenated_name;
	int is_in_anonymous;

	size = strlen (parent_name) + 2 + strlen (nested_name) + 1;
	concatenated_name = (char *) alloca (size);
	xsnprintf (concatenated_name, size, "%s::%s",
		   parent_name, nested_name);
	is_in_anonymous = cp_is_in_anonymous (concatenated_name);

	sym = cp_lookup_nested_symbol_1 (parent_type, nested_name,
					 concatenated_name, block, domain,
					 1, is_in_anonymous);

	symbol_lookup_debug_printf ("cp_lookup_nested_symbol (...) = %s",
				    block_symbol_text (sym).c_str ());
	return sym;
      }

    case TYPE_CODE_FUNC:
    case TYPE_CODE_METHOD:
      symbol_lookup_debug_printf
	("cp_lookup_nested_symbol (...) = NULL (func/method)");
      return {};

    default:
      internal_error (_("cp_lookup_nested_symbol called "
			"on a non-aggregate type."));
    }
}

struct type *
cp_find_type_baseclass_by_name (struct type *parent_type, const char *name)
{
  parent_type = check_typedef (parent_type);
  for (int i = 0; i < TYPE_N_BASECLASSES (parent_type); ++i)
    {
      struct type *type = check_typedef (TYPE_BASECLASS (parent_type, i));
      const char *tdef_name = TYPE_BASECLASS_NAME (parent_type, i);
      const char *base_name = type->name ();

      if (base_name == nullptr)
	continue;

      if ((tdef_name != nullptr && strcmp (tdef_name, name) == 0)
	  || strcmp (base_name, name) == 0)
	return type;

      type = cp_find_type_baseclass_by_name (type, name);
      if (type != nullptr)
	return type;
    }

  return nullptr;
}

struct type *
cp_lookup_transparent_type (const char *name)
{
  /* The plain lookup first.  */
  struct type *t = basic_lookup_transparent_type (name);
  const char *scope;

  if (t != nullptr)
    return t;

  /* Then inside the namespaces of the current scope.  */
  scope = block_scope (get_selected_block (0));

  if (scope[0] == '\0')
    return nullptr;

  return cp_lookup_transparent_type_loop (name, scope, 0);
}

/* NAME within the longer prefixes of SCOPE first, then within the first
   LENGTH characters of SCOPE followed by the next component.  */

static struct type *
cp_lookup_transparent_type_loop (const char *name, const char *scope,
				 int length)
{
  int scope_length = length + cp_find_first_component (scope + length);

  /* The innermost namespace first.  */
  if (scope[scope_length] == ':')
    {
      struct type *retval
	= cp_lookup_transparent_type_loop (name, scope, scope_length + 2);

      if (retval != nullptr)
	return retval;
    }

  std::string full_name = std::string (scope, scope_length) + "::" + name;
  return basic_lookup_transparent_type (full_name.c_str ());
}

/* "maint cplus namespace", which no longer does anything.  */

static void
maintenance_cplus_namespace (const char *args, int from_tty)
{
  vorn_printf (_("The `maint namespace' command was removed.\n"));
}

void _initialize_cp_namespace ();
void
_initialize_cp_namespace ()
{
  struct cmd_list_element *cmd;

  cmd = add_cmd ("namespace", class_maintenance,
		 maintenance_cplus_namespace,
		 _("Deprecated placeholder for removed functionality."),
		 &maint_cplus_cmd_list);
  deprecate_cmd (cmd, nullptr);
}
