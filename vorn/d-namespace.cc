// The lookup of D names beyond the local blocks: through the modules
// around the current scope, the imports of the enclosing blocks, the
// class that "this" points to and the base classes of a class.  Symbol
// tables hold D names fully qualified, components joined by '.'.

#include "vorn/defs.h"
#include "vorn/d-lang.h"

#include <cstring>
#include <string>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/language.h"
#include "vorn/namespace.h"
#include "vorn/symtab.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/scoped_restore.h"

/* The length of the first component of NAME: up to its first '.'.  */

static int
d_first_component_len (const char *name)
{
  const char *dot = strchr (name, '.');
  return dot != nullptr ? dot - name : strlen (name);
}

/* The length of NAME without its last component (the index of the '.'
   before it), or 0 when NAME has one component.  */

static int
d_entire_prefix_len (const char *name)
{
  int current_len = d_first_component_len (name);
  int previous_len = 0;

  while (name[current_len] != '\0')
    {
      vorn_assert (name[current_len] == '.');
      previous_len = current_len;
      current_len++;
      current_len += d_first_component_len (name + current_len);
    }

  return previous_len;
}

static struct block_symbol find_symbol_in_baseclass
  (struct type *parent_type, const char *name, const struct block *block);

/* Whether a symbol of a type of CODE can have members to look up.  */

static bool
d_type_code_has_members (enum type_code code)
{
  switch (code)
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_MODULE:
    case TYPE_CODE_FUNC:
    case TYPE_CODE_METHOD:
      return true;
    default:
      return false;
    }
}

/* NAME, fully qualified, in BLOCK's file, among LANGDEF's primitive types
   (when LANGDEF is given) and globally; with SEARCH, also as a member of
   the class its prefix names (or of the class of "this" when it has no
   prefix).  */

static struct block_symbol
d_lookup_symbol (const struct language_defn *langdef, const char *name,
		 const struct block *block, const domain_enum domain,
		 int search)
{
  struct block_symbol sym = lookup_symbol_in_static_block (name, block,
							   domain);
  if (sym.symbol != nullptr)
    return sym;

  if (langdef != nullptr && domain == VAR_DOMAIN)
    {
      struct vornarch *arch = (block == nullptr ? target_vornarch ()
			       : block_vornarch (block));
      sym.symbol = language_lookup_primitive_type_as_symbol (langdef, arch,
							     name);
      sym.block = nullptr;
      if (sym.symbol != nullptr)
	return sym;
    }

  sym = lookup_global_symbol (name, block, domain);
  if (sym.symbol != nullptr)
    return sym;

  if (!search)
    return {};

  std::string classname, nested;
  int prefix_len = d_entire_prefix_len (name);

  if (prefix_len == 0)
    {
      /* A member of the class of the method we are in.  */
      struct block_symbol lang_this
	= lookup_language_this (language_def (language_d), block);
      if (lang_this.symbol == nullptr)
	return {};

      struct type *type
	= check_typedef (lang_this.symbol->type ()->target_type ());
      if (type->name () == nullptr)
	return {};
      classname = type->name ();
      nested = name;
    }
  else
    {
      classname = std::string (name, prefix_len);
      nested = name + prefix_len + 1;
    }

  /* D aggregates are file-level symbols: the class may be in this file's
     static block or in another file's.  */
  struct block_symbol class_sym
    = lookup_symbol_in_static_block (classname.c_str (), block, domain);
  if (class_sym.symbol == nullptr)
    class_sym = lookup_global_symbol (classname.c_str (), block, domain);
  if (class_sym.symbol == nullptr)
    class_sym = lookup_static_symbol (classname.c_str (), domain);
  if (class_sym.symbol == nullptr)
    return {};

  /* Only what has members can hold this one.  */
  if (!d_type_code_has_members
	(check_typedef (class_sym.symbol->type ())->code ()))
    return {};

  return d_lookup_nested_symbol (class_sym.symbol->type (), nested.c_str (),
				 block);
}

/* NAME in module MODULE ("" for the outermost level), without primitive
   types.  */

static struct block_symbol
d_lookup_symbol_in_module (const char *module, const char *name,
			   const struct block *block,
			   const domain_enum domain, int search)
{
  std::string concatenated_name;

  if (module[0] != '\0')
    {
      concatenated_name = module;
      concatenated_name += ".";
      concatenated_name += name;
      name = concatenated_name.c_str ();
    }

  return d_lookup_symbol (nullptr, name, block, domain, search);
}

/* NAME in the module that is the first SCOPE_LEN characters of SCOPE,
   after the modules nested in it along SCOPE, the innermost first.  */

static struct block_symbol
lookup_module_scope (const struct language_defn *langdef, const char *name,
		     const struct block *block, const domain_enum domain,
		     const char *scope, int scope_len)
{
  if (scope[scope_len] != '\0')
    {
      /* The deeper module first.  */
      int new_scope_len = scope_len;

      if (new_scope_len != 0)
	{
	  vorn_assert (scope[new_scope_len] == '.');
	  new_scope_len++;
	}
      new_scope_len += d_first_component_len (scope + new_scope_len);

      struct block_symbol sym = lookup_module_scope (langdef, name, block,
						     domain, scope,
						     new_scope_len);
      if (sym.symbol != nullptr)
	return sym;
    }

  /* Only a plain name at the outermost level can be a primitive
     type.  */
  if (scope_len == 0 && strchr (name, '.') == nullptr)
    return d_lookup_symbol (langdef, name, block, domain, 1);

  std::string module (scope, scope_len);
  return d_lookup_symbol_in_module (module.c_str (), name, block, domain,
				    1);
}

/* Whether the first component of the qualified NAME is ALIAS.  */

static bool
d_first_component_is (const char *name, const char *alias)
{
  int len = d_first_component_len (name);
  return strncmp (name, alias, len) == 0 && alias[len] == '\0';
}

/* NAME in SCOPE and through the imports into SCOPE that BLOCK holds.  */

static struct block_symbol
d_lookup_symbol_imports (const char *scope, const char *name,
			 const struct block *block,
			 const domain_enum domain)
{
  struct block_symbol sym = d_lookup_symbol_in_module (scope, name, block,
						       domain, 1);
  if (sym.symbol != nullptr)
    return sym;

  for (struct using_direct *current = block_using (block);
       current != nullptr; current = current->next)
    {
      if (current->searched || strcmp (scope, current->import_dest) != 0)
	continue;

      /* An import that leads back to itself is not followed again.  */
      scoped_restore reset_searched
	= make_scoped_restore (&current->searched, 1);

      if (current->declaration != nullptr)
	{
	  /* "import mod : decl" or "import mod : alias = decl".  */
	  const char *visible = (current->alias != nullptr
				 ? current->alias : current->declaration);
	  if (strcmp (name, visible) == 0)
	    {
	      sym = d_lookup_symbol_in_module (current->import_src,
					       current->declaration,
					       block, domain, 1);
	      if (sym.symbol != nullptr)
		return sym;
	    }
	  continue;
	}

      bool excluded = false;
      for (const char **excludep = current->excludes; *excludep != nullptr;
	   ++excludep)
	if (strcmp (name, *excludep) == 0)
	  {
	    excluded = true;
	    break;
	  }
      if (excluded)
	continue;

      if (current->alias != nullptr)
	{
	  /* "import alias = mod": the alias names the module itself, and
	     "alias.x" the member x of it.  */
	  if (strcmp (name, current->alias) == 0)
	    sym = lookup_module_scope (nullptr, current->import_src, block,
				       domain, scope, 0);
	  else if (strchr (name, '.') != nullptr
		   && d_first_component_is (name, current->alias))
	    sym = d_lookup_symbol_in_module
	      (current->import_src,
	       name + d_first_component_len (name) + 1, block, domain, 1);
	}
      else
	sym = d_lookup_symbol_in_module (current->import_src, name, block,
					 domain, 1);

      if (sym.symbol != nullptr)
	return sym;
    }

  return {};
}

/* NAME in module SCOPE and through the imports of BLOCK and the blocks
   around it.  */

static struct block_symbol
d_lookup_symbol_module (const char *scope, const char *name,
			const struct block *block,
			const domain_enum domain)
{
  struct block_symbol sym = d_lookup_symbol_in_module (scope, name, block,
						       domain, 1);
  if (sym.symbol != nullptr)
    return sym;

  for (; block != nullptr; block = block->superblock ())
    {
      sym = d_lookup_symbol_imports (scope, name, block, domain);
      if (sym.symbol != nullptr)
	return sym;
    }

  return {};
}

/* NAME, qualified by the names of the base classes of PARENT_TYPE, in
   the order of inheritance, the deeper bases of each after it.  */

static struct block_symbol
find_symbol_in_baseclass (struct type *parent_type, const char *name,
			  const struct block *block)
{
  for (int i = 0; i < TYPE_N_BASECLASSES (parent_type); ++i)
    {
      struct type *base_type = TYPE_BASECLASS (parent_type, i);
      const char *base_name = TYPE_BASECLASS_NAME (parent_type, i);

      if (base_name == nullptr)
	continue;

      struct block_symbol sym
	= d_lookup_symbol_in_module (base_name, name, block, VAR_DOMAIN, 0);
      if (sym.symbol != nullptr)
	return sym;

      std::string concatenated_name = std::string (base_name) + "." + name;
      sym = lookup_symbol_in_static_block (concatenated_name.c_str (), block,
					   VAR_DOMAIN);
      if (sym.symbol != nullptr)
	return sym;

      sym = lookup_static_symbol (concatenated_name.c_str (), VAR_DOMAIN);
      if (sym.symbol != nullptr)
	return sym;

      base_type = check_typedef (base_type);
      if (TYPE_N_BASECLASSES (base_type) > 0)
	{
	  sym = find_symbol_in_baseclass (base_type, name, block);
	  if (sym.symbol != nullptr)
	    return sym;
	}
    }

  return {};
}

struct block_symbol
d_lookup_nested_symbol (struct type *parent_type, const char *nested_name,
			const struct block *block)
{
  struct type *saved_parent_type = parent_type;

  parent_type = check_typedef (parent_type);

  switch (parent_type->code ())
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_MODULE:
      {
	const char *parent_name = type_name_or_error (saved_parent_type);

	struct block_symbol sym
	  = d_lookup_symbol_in_module (parent_name, nested_name, block,
				       VAR_DOMAIN, 0);
	if (sym.symbol != nullptr)
	  return sym;

	std::string concatenated_name
	  = std::string (parent_name) + "." + nested_name;
	sym = lookup_static_symbol (concatenated_name.c_str (), VAR_DOMAIN);
	if (sym.symbol != nullptr)
	  return sym;

	return find_symbol_in_baseclass (parent_type, nested_name, block);
      }

    case TYPE_CODE_FUNC:
    case TYPE_CODE_METHOD:
      return {};

    default:
      internal_error (_("%s: called with non-aggregate type."),
		      "d_lookup_nested_symbol");
    }
}

struct block_symbol
d_lookup_symbol_nonlocal (const struct language_defn *langdef,
			  const char *name, const struct block *block,
			  const domain_enum domain)
{
  const char *scope = block == nullptr ? "" : block_scope (block);

  struct block_symbol sym = lookup_module_scope (langdef, name, block,
						 domain, scope, 0);
  if (sym.symbol != nullptr)
    return sym;

  return d_lookup_symbol_module (scope, name, block, domain);
}
