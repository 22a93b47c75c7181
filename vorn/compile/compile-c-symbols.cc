// The C plug-in's questions answered: the names the compiled code uses are
// looked up at the stopping point and declared to the plug-in with their
// types and addresses, or with the substitution pointer of a local.

#include "vorn/defs.h"
#include "vorn/compile/compile-c.h"

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/elfread.h"
#include "vorn/frame.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

/* ---- What C and C++ share.  */

const char *
compile_symbol_file_name (struct symbol *sym)
{
  // Ownership is tested first because a symbol that belongs to an architecture has no symbol table
  // to ask. The null result is passed on as "no file name".
  if (!sym->is_objfile_owned () || sym->symtab () == nullptr)
    return nullptr;
  return sym->symtab ()->filename;
}

CORE_ADDR
compile_symbol_static_address (struct symbol *sym)
{
  frame_info_ptr frame;

  // A frame is fetched only for symbols that need one, so ordinary static variables can be
  // resolved before the program has a stack.
  if (symbol_read_needs_frame (sym))
    {
      if (!has_stack_frames ())
	error (_("Symbol \"%s\" cannot be used because "
		 "there is no selected frame"),
	       sym->print_name ());
      frame = get_selected_frame (nullptr);
    }

  struct value *val = read_var_value (sym, nullptr, frame);
  // The address is built into the compiled code, so a value held in a register or computed on the
  // fly cannot be used here.
  if (VALUE_LVAL (val) != lval_memory)
    error (_("Symbol \"%s\" cannot be used for compilation "
	     "evaluation as its address has not been found."),
	   sym->print_name ());
  return value_address (val);
}

// Turns away the classes that offer compiled code neither an address nor a usable value.
// convert_one_symbol calls this before its own switch, which is why that switch has no cases for
// them.
void
compile_check_symbol_class (struct symbol *sym)
{
  switch (sym->aclass ())
    {
    case LOC_CONST_BYTES:
      error (_("Unsupported LOC_CONST_BYTES for symbol \"%s\"."),
	     sym->print_name ());

    case LOC_UNDEF:
      internal_error (_("LOC_UNDEF found for \"%s\"."), sym->print_name ());

    case LOC_COMMON_BLOCK:
      error (_("Fortran common block is unsupported for compilation "
	       "evaluaton of symbol \"%s\"."),
	     sym->print_name ());

    case LOC_OPTIMIZED_OUT:
      error (_("Symbol \"%s\" cannot be used for compilation evaluation "
	       "as it is optimized out."),
	     sym->print_name ());

    default:
      break;
    }
}

void
compile_warn_thread_local (struct symbol *sym)
{
  // The address is worked out once, for the thread current at that moment, and then fixed in the
  // compiled code; another thread's copy lies elsewhere.
  warning (_("Symbol \"%s\" is thread-local and currently can only be "
	     "referenced from the current thread in compiled code."),
	   sym->print_name ());
}

// The symbol of an indirect function points to its resolver. Calling that address would return a
// function pointer instead of doing the function's work, so the resolver's answer is used.
CORE_ADDR
compile_resolve_ifunc (CORE_ADDR addr)
{
  return gnu_ifunc_resolve_addr (target_vornarch (), addr);
}

bool
compile_symbol_is_local (const struct block_symbol &sym)
{
  // A null static block means the symbol was found in the global block, and equality means file
  // scope. What remains lies within a function. generate_c_for_variable_locations draws the same
  // line.
  const struct block *static_block = block_static_block (sym.block);

  return static_block != nullptr && sym.block != static_block;
}

/* ---- C.  */

/* Declare SYM, found in SYM.BLOCK, to the plug-in.  */

static void
convert_one_symbol (compile_c_instance *context, struct block_symbol sym,
		    int is_global, int is_local)
{
  trell_type sym_type;
  const char *filename = compile_symbol_file_name (sym.symbol);
  unsigned short line = sym.symbol->line ();

  // This comes before anything is declared: if generating the variable's location code failed, its
  // pointer does not exist, and the stored reason is more useful than an unknown name in the
  // compiler's output.
  context->error_symbol_once (sym.symbol);

  // A label has no type to convert, so zero stands in for it.
  if (sym.symbol->aclass () == LOC_LABEL)
    sym_type = 0;
  else
    sym_type = context->convert_type (sym.symbol->type ());

  if (sym.symbol->domain () == STRUCT_DOMAIN)
    {
      /* A tag: the type conversion made it.  */
      context->plugin ().tagbind (sym.symbol->natural_name (), sym_type,
				  filename, line);
      return;
    }

  // The switch settles how the compiled code finds the symbol: either ADDR is filled in, or
  // SYMBOL_NAME names a substitution pointer and ADDR stays 0. A typedef sets neither.
  enum trell_c_symbol_kind kind;
  CORE_ADDR addr = 0;
  vorn::unique_xmalloc_ptr<char> symbol_name;

  compile_check_symbol_class (sym.symbol);
  switch (sym.symbol->aclass ())
    {
    case LOC_TYPEDEF:
      kind = TRELL_C_SYMBOL_TYPEDEF;
      break;

    case LOC_LABEL:
      kind = TRELL_C_SYMBOL_LABEL;
      addr = sym.symbol->value_address ();
      break;

    case LOC_BLOCK:
      kind = TRELL_C_SYMBOL_FUNCTION;
      // The entry pc is used because a function split into several ranges need not start at its
      // lowest address.
      addr = sym.symbol->value_block ()->entry_pc ();
      if (is_global && sym.symbol->type ()->is_gnu_ifunc ())
	addr = compile_resolve_ifunc (addr);
      break;

    case LOC_CONST:
      if (sym.symbol->type ()->code () == TYPE_CODE_ENUM)
	{
	  /* The enum's own conversion declared its constants.  */
	  return;
	}
      // A constant is handed over by value. It has no storage, so no declaration is built or bound
      // for it.
      context->plugin ().build_constant (sym_type,
					 sym.symbol->natural_name (),
					 sym.symbol->value_longest (),
					 filename, line);
      return;

    case LOC_COMPUTED:
      // A computed local has location code of its own and joins the other locals below: "count" is
      // reached through "__count_ptr", with no address given.
      if (is_local)
	goto substitution;
      /* Only thread-local variables are computed outside a function.  */
      compile_warn_thread_local (sym.symbol);
      [[fallthrough]];

    case LOC_UNRESOLVED:
      kind = TRELL_C_SYMBOL_VARIABLE;
      // A failure here is thrown as an error and reported to the plug-in by the handler in
      // trell_convert_symbol.
      addr = compile_symbol_static_address (sym.symbol);
      break;

    case LOC_REGISTER:
    case LOC_ARG:
    case LOC_REF_ARG:
    case LOC_REGPARM_ADDR:
    case LOC_LOCAL:
    substitution:
      kind = TRELL_C_SYMBOL_VARIABLE;
      symbol_name = c_symbol_substitution_name (sym.symbol);
      break;

    case LOC_STATIC:
      kind = TRELL_C_SYMBOL_VARIABLE;
      addr = sym.symbol->value_address ();
      break;

    default:
      internal_error (_("%s: Unreachable case in convert_one_symbol."),
		      __func__);
    }

  /* Raw code has no register block, so it sees no local variables.  */
  if (context->scope () != COMPILE_I_RAW_SCOPE || symbol_name == nullptr)
    {
      // A null substitution name tells a symbol with a fixed address from a local one. Binding is
      // a separate step that makes the built declaration visible to the user's text.
      trell_decl decl
	= context->plugin ().build_decl (sym.symbol->natural_name (), kind,
					 sym_type, symbol_name.get (), addr,
					 filename, line);
      context->plugin ().bind (decl, is_global);
    }
}

/* Declare SYM, which IDENTIFIER found in DOMAIN; a local symbol hides a
   global one of the same name, which the plug-in must know as well.  */

static void
convert_symbol_sym (compile_c_instance *context, const char *identifier,
		    struct block_symbol sym, domain_enum domain)
{
  int is_local_symbol = compile_symbol_is_local (sym);

  if (is_local_symbol)
    {
      // Passing no block keeps the lookup out of the function, so it finds what the local symbol
      // hides. The user's text can still reach that one, for example with an `extern` declaration
      // in its own block.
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
	  convert_one_symbol (context, global_sym, 1, 0);
	}
    }

  if (compile_debug)
    compile_debug_printf ("trell_convert_symbol \"%s\": local symbol\n",
			  identifier);
  // The local symbol comes after the global one, so the inner declaration is added on top of the
  // outer.
  convert_one_symbol (context, sym, 0, is_local_symbol);
}

/* The no-debug type and the kind of a minimal symbol of type TYPE.  */

struct type *
compile_minsym_type (const bound_minimal_symbol &msym, bool ifunc_as_text,
		     bool *is_function, CORE_ADDR *addr)
{
  // Minimal symbols carry no type, so the object file's placeholder types are used instead.
  const struct objfile_type *types = objfile_type (msym.objfile);

  *addr = msym.value_address ();
  *is_function = true;
  switch (msym.minsym->type ())
    {
    // A trampoline counts as a function too, since calling it leads on to the real one.
    case mst_text:
    case mst_file_text:
    case mst_solib_trampoline:
      return types->nodebug_text_symbol;

    case mst_text_gnu_ifunc:
      *addr = compile_resolve_ifunc (*addr);
      return (ifunc_as_text ? types->nodebug_text_symbol
	      : types->nodebug_text_gnu_ifunc_symbol);

    case mst_data:
    case mst_file_data:
    case mst_bss:
    case mst_file_bss:
      *is_function = false;
      return types->nodebug_data_symbol;

    case mst_slot_got_plt:
      return types->nodebug_got_plt_symbol;

    // An unrecognized kind is declared as a variable, so that the name can still be used for its
    // address.
    default:
      *is_function = false;
      return types->nodebug_unknown_symbol;
    }
}

static void
convert_symbol_bmsym (compile_c_instance *context,
		      const bound_minimal_symbol &msym)
{
  bool is_function;
  CORE_ADDR addr;
  struct type *type = compile_minsym_type (msym, false, &is_function, &addr);

  trell_type sym_type = context->convert_type (type);
  trell_decl decl
    = context->plugin ().build_decl (msym.minsym->natural_name (),
				     (is_function ? TRELL_C_SYMBOL_FUNCTION
				      : TRELL_C_SYMBOL_VARIABLE),
				     sym_type, nullptr, addr, nullptr, 0);
  context->plugin ().bind (decl, 1);
}

// Called by the plug-in when the user's text uses a name it does not know. The answer is not
// returned but given as declarations made along the way; a name found nowhere is left undeclared,
// with only a debug message.
void
trell_convert_symbol (void *datum, struct trell_c_context *trell_context,
		      enum trell_c_oracle_request request,
		      const char *identifier)
{
  compile_c_instance *context = static_cast<compile_c_instance *> (datum);
  domain_enum domain;
  int found = 0;

  switch (request)
    {
    case TRELL_C_ORACLE_SYMBOL:
      domain = VAR_DOMAIN;
      break;
    case TRELL_C_ORACLE_TAG:
      domain = STRUCT_DOMAIN;
      break;
    case TRELL_C_ORACLE_LABEL:
      domain = LABEL_DOMAIN;
      break;
    default:
      internal_error (_("%s: Unrecognized oracle request."), __func__);
    }

  /* Nothing may unwind through the plug-in: its errors carry ours.  */
  try
    {
      // The search starts at the block the expression is compiled for and works outward, so the
      // symbol visible at the stopping point is preferred.
      struct block_symbol sym
	= lookup_symbol (identifier, context->block (), domain, nullptr);
      if (sym.symbol != nullptr)
	{
	  convert_symbol_sym (context, identifier, sym, domain);
	  found = 1;
	}
      else if (domain == VAR_DOMAIN)
	{
	  // Minimal symbols know only names and addresses, so they can stand in for a variable or
	  // function but not for a tag or label.
	  bound_minimal_symbol bmsym
	    = lookup_minimal_symbol (identifier, nullptr, nullptr);
	  if (bmsym.minsym != nullptr)
	    {
	      convert_symbol_bmsym (context, bmsym);
	      found = 1;
	    }
	}
    }
  catch (const vorn_exception &e)
    {
      // FOUND is still 0 if the conversion threw, so the debug message below appears in that case
      // as well.
      context->plugin ().error (e.what ());
    }

  if (compile_debug && !found)
    compile_debug_printf ("trell_convert_symbol \"%s\": lookup_symbol "
			  "failed\n",
			  identifier);
}

// Gives the address of a name looked up outside any function. Zero is returned both when nothing
// is found and when an error was reported.
trell_address
trell_symbol_address (void *datum, struct trell_c_context *trell_context,
		      const char *identifier)
{
  compile_c_instance *context = static_cast<compile_c_instance *> (datum);
  trell_address result = 0;
  int found = 0;

  try
    {
      // Only functions are taken from the full symbols. A variable found here goes on to the
      // minimal symbol lookup below, which supplies its address.
      struct symbol *sym
	= lookup_symbol (identifier, nullptr, VAR_DOMAIN, nullptr).symbol;

      if (sym != nullptr && sym->aclass () == LOC_BLOCK)
	{
	  if (compile_debug)
	    compile_debug_printf ("trell_symbol_address \"%s\": full "
				  "symbol\n",
				  identifier);
	  result = sym->value_block ()->entry_pc ();
	  if (sym->type ()->is_gnu_ifunc ())
	    result = compile_resolve_ifunc (result);
	  found = 1;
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
	      // Without debug information there is no type to ask, so the kind of the minimal symbol
	      // shows whether a resolver has to be run.
	      if (msym.minsym->type () == mst_text_gnu_ifunc)
		result = compile_resolve_ifunc (result);
	      found = 1;
	    }
	}
    }
  catch (const vorn_exception &e)
    {
      context->plugin ().error (e.what ());
    }

  if (compile_debug && !found)
    compile_debug_printf ("trell_symbol_address \"%s\": failed\n",
			  identifier);
  return result;
}
