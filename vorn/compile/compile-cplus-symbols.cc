// The C++ plug-in's questions answered: every symbol an identifier can
// mean (variables, functions and their overloads, types) is declared in
// its namespace and class scope, and minimal symbols when nothing with
// debug information exists.

#include "vorn/defs.h"
#include "vorn/compile/compile-cplus.h"

#include "vorn/block.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/symtab.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

/* Declare SYM, found in SYM.BLOCK, to the plug-in.  */

static void
convert_one_symbol (compile_cplus_instance *instance,
		    struct block_symbol sym, bool is_global, bool is_local)
{
  const char *filename = compile_symbol_file_name (sym.symbol);
  unsigned int line = sym.symbol->line ();

  instance->error_symbol_once (sym.symbol);

  // A label has no C++ type, so it gets 0. For other symbols the conversion comes first because it
  // may already declare what is needed, as for tags, namespaces and enum constants, which return
  // below without a declaration of their own.
  trell_type sym_type;
  if (sym.symbol->aclass () == LOC_LABEL)
    sym_type = 0;
  else
    sym_type = instance->convert_type (sym.symbol->type ());

  /* A tag: converting its type declared it.  */
  if (sym.symbol->domain () == STRUCT_DOMAIN)
    return;

  unsigned kind = TRELL_CP_FLAG_BASE;
  CORE_ADDR addr = 0;
  vorn::unique_xmalloc_ptr<char> symbol_name;

  // This runs before the switch, whose default case treats a class it does not list as an internal
  // error.
  compile_check_symbol_class (sym.symbol);
  switch (sym.symbol->aclass ())
    {
    case LOC_TYPEDEF:
      if (sym.symbol->type ()->code () == TYPE_CODE_TYPEDEF)
	kind = TRELL_CP_SYMBOL_TYPEDEF;
      else if (sym.symbol->type ()->code () == TYPE_CODE_NAMESPACE)
	return;
      break;

    case LOC_LABEL:
      kind = TRELL_CP_SYMBOL_LABEL;
      addr = sym.symbol->value_address ();
      break;

    case LOC_BLOCK:
      kind = TRELL_CP_SYMBOL_FUNCTION;
      addr = sym.symbol->value_block ()->start ();
      if (is_global && sym.symbol->type ()->is_gnu_ifunc ())
	addr = compile_resolve_ifunc (addr);
      break;

    case LOC_CONST:
      if (sym.symbol->type ()->code () == TYPE_CODE_ENUM)
	{
	  /* The enum's own conversion declared its constants.  */
	  return;
	}
      // A constant has no address, so its value is passed instead. A value of -1 arrives as the
      // largest unsigned long; sym_type tells how to read it.
      instance->plugin ().build_constant (sym_type,
					  sym.symbol->natural_name (),
					  (unsigned long)
					  sym.symbol->value_longest (),
					  filename, line);
      return;

    case LOC_COMPUTED:
      // Inside a function the computed place depends on the frame, so the variable is reached by a
      // substitute name. Outside one, control falls through to get an address.
      if (is_local)
	goto substitution;
      /* Only thread-local variables are computed outside a function.  */
      compile_warn_thread_local (sym.symbol);
      [[fallthrough]];

    case LOC_UNRESOLVED:
      kind = TRELL_CP_SYMBOL_VARIABLE;
      addr = compile_symbol_static_address (sym.symbol);
      break;

    case LOC_REGISTER:
    case LOC_ARG:
    case LOC_REF_ARG:
    case LOC_REGPARM_ADDR:
    case LOC_LOCAL:
    substitution:
      // These live in a register or a frame and have no fixed address, so addr stays 0 and the
      // substitute name takes its place. A non-null symbol_name marks this case below.
      kind = TRELL_CP_SYMBOL_VARIABLE;
      symbol_name = c_symbol_substitution_name (sym.symbol);
      break;

    case LOC_STATIC:
      kind = TRELL_CP_SYMBOL_VARIABLE;
      addr = sym.symbol->value_address ();
      break;

    default:
      internal_error (_("%s: Unreachable case in convert_one_symbol."),
		      __func__);
    }

  /* Raw code has no register block, so it sees no local variables.  */
  if (instance->scope () == COMPILE_I_RAW_SCOPE && symbol_name != nullptr)
    return;

  // new_scope may convert an enclosing type and with it the type of this symbol. The nested type
  // is checked before the scope is moved into enter_scope, since the scope must not be read after
  // that.
  compile_scope scope = instance->new_scope (sym.symbol->natural_name (),
					     sym.symbol->type ());
  /* Defined inside another symbol, whose conversion declared it.  */
  if (scope.nested_type () != TRELL_TYPE_NONE)
    return;

  instance->enter_scope (std::move (scope));

  // enter_scope has pushed the namespaces in front of the last component, so the declaration takes
  // the short name: ns::f(int) is declared as f.
  vorn::unique_xmalloc_ptr<char> name;
  if (sym.symbol->natural_name () != nullptr)
    name = compile_cplus_instance::decl_name (sym.symbol->natural_name ());

  // The first argument is only a label for the debug trace; functions and labels are declared here
  // as well.
  instance->plugin ().build_decl ("variable", name.get (),
				  (enum trell_cp_symbol_kind) kind, sym_type,
				  symbol_name.get (), addr, filename, line);

  /* A local's scope stays entered for the rest of the command.  */
  if (!is_local)
    instance->leave_scope ();
}

/* Declare SYM, which IDENTIFIER found in DOMAIN; a local symbol hides a
   global one of the same name, which the plug-in must know as well.  */

static void
convert_symbol_sym (compile_cplus_instance *instance,
		    const char *identifier, struct block_symbol sym,
		    domain_enum domain)
{
  bool is_local_symbol = compile_symbol_is_local (sym);

  if (is_local_symbol)
    {
      // With a null block the search starts outside the local scopes and can find what SYM hides.
      struct block_symbol global_sym
	= lookup_symbol (identifier, nullptr, domain, nullptr);
      /* A file-static one stays hidden.  */
      if (global_sym.symbol != nullptr
	  && global_sym.block != block_static_block (global_sym.block))
	{
	  if (compile_debug)
	    compile_debug_printf ("trell_convert_symbol \"%s\": global "
				  "symbol\n",
				  identifier);
	  // The global one goes first: its scope is left again before the scope of the local one is
	  // entered and stays.
	  convert_one_symbol (instance, global_sym, true, false);
	}
    }

  if (compile_debug)
    compile_debug_printf ("trell_convert_symbol \"%s\": local symbol\n",
			  identifier);
  convert_one_symbol (instance, sym, false, is_local_symbol);
}

static void
convert_symbol_bmsym (compile_cplus_instance *instance,
		      const bound_minimal_symbol &msym)
{
  bool is_function;
  CORE_ADDR addr;
  struct type *type = compile_minsym_type (msym, true, &is_function, &addr);

  trell_type sym_type = instance->convert_type (type);
  instance->plugin ().push_namespace ("");
  instance->plugin ().build_decl ("minsym", msym.minsym->natural_name (),
				  (is_function ? TRELL_CP_SYMBOL_FUNCTION
				   : TRELL_CP_SYMBOL_VARIABLE),
				  sym_type, nullptr, addr, nullptr, 0);
  instance->plugin ().pop_binding_level ("");
}

void
trell_cplus_convert_symbol (void *datum,
			    struct trell_cp_context *trell_context,
			    enum trell_cp_oracle_request request,
			    const char *identifier)
{
  compile_cplus_instance *instance
    = static_cast<compile_cplus_instance *> (datum);
  bool found = false;

  if (compile_debug)
    compile_debug_printf ("got oracle request for \"%s\"\n", identifier);

  /* Nothing may unwind through the plug-in: its errors carry ours.  */
  try
    {
      // Starting from the instance's block gives the innermost meaning of the name. The loop below
      // skips this symbol so that it is not passed on twice.
      struct block_symbol sym
	= lookup_symbol (identifier, instance->block (), VAR_DOMAIN,
			 nullptr);
      if (sym.symbol != nullptr)
	{
	  found = true;
	  convert_symbol_sym (instance, identifier, sym, VAR_DOMAIN);
	}

      /* Every overload and every other meaning of the name.  */
      symbol_searcher searcher;
      searcher.find_all_symbols (identifier, current_language, ALL_DOMAIN,
				 nullptr, nullptr);
      for (const struct block_symbol &it : searcher.matching_symbols ())
	if (it.symbol != sym.symbol)
	  {
	    found = true;
	    convert_symbol_sym (instance, identifier, it,
				it.symbol->domain ());
	  }

      // Minimal symbols are the last resort, for example for a library function without debug
      // information. Beside a full symbol they would declare the same name once more.
      if (!found)
	for (const bound_minimal_symbol &it
	       : searcher.matching_minimal_symbols ())
	  {
	    found = true;
	    convert_symbol_bmsym (instance, it);
	  }
    }
  catch (const vorn_exception &e)
    {
      // The exception ends here and its text becomes an error of the compilation. Declarations
      // made before it are not taken back.
      instance->plugin ().error (e.what ());
    }

  if (compile_debug)
    {
      if (!found)
	{
	  compile_debug_printf ("trell_convert_symbol \"%s\": lookup_symbol "
				"failed\n",
				identifier);
	  compile_debug_printf ("did not find type for %s\n", identifier);
	}
      else
	compile_debug_printf ("found type for %s\n", identifier);
    }
}

trell_address
trell_cplus_symbol_address (void *datum,
			    struct trell_cp_context *trell_context,
			    const char *identifier)
{
  compile_cplus_instance *instance
    = static_cast<compile_cplus_instance *> (datum);
  trell_address result = 0;
  bool found = false;

  if (compile_debug)
    compile_debug_printf ("got oracle request for address of %s\n",
			  identifier);

  try
    {
      struct symbol *sym
	= lookup_symbol (identifier, nullptr, VAR_DOMAIN, nullptr).symbol;

      // Only a function is answered from its full symbol. A variable goes to the else branch and
      // is looked up among the minimal symbols, even when it has debug information.
      if (sym != nullptr && sym->aclass () == LOC_BLOCK)
	{
	  if (compile_debug)
	    compile_debug_printf ("trell_symbol_address \"%s\": full "
				  "symbol\n",
				  identifier);
	  result = sym->value_block ()->start ();
	  // The symbol of a GNU ifunc gives the address of its resolver; calling that would run the
	  // resolver in place of the function it selects.
	  if (sym->type ()->is_gnu_ifunc ())
	    result = compile_resolve_ifunc (result);
	  found = true;
	}
      else
	{
	  bound_minimal_symbol msym
	    = lookup_minimal_symbol (identifier, nullptr, nullptr);
	  if (msym.minsym != nullptr)
	    {
	      if (compile_debug)
		compile_debug_printf ("trell_symbol_address \"%s\": minimal "
				      "symbol\n",
				      identifier);
	      result = msym.value_address ();
	      if (msym.minsym->type () == mst_text_gnu_ifunc)
		result = compile_resolve_ifunc (result);
	      found = true;
	    }
	}
    }
  catch (const vorn_exception &e)
    {
      instance->plugin ().error (e.what ());
    }

  if (compile_debug)
    {
      if (!found)
	compile_debug_printf ("trell_symbol_address \"%s\": failed\n",
			      identifier);
      if (found)
	compile_debug_printf ("found address for %s!\n", identifier);
      else
	compile_debug_printf ("did not find address for %s\n", identifier);
    }
  // The address is still 0 when neither lookup found the name.
  return result;
}
