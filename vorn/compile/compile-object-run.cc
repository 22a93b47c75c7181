// Running a loaded module: the call of "_vorn_expr" as an inferior
// function call whose dummy frame carries the clean-up that prints the
// result, forgets the object file and frees the module's memory.

#include "vorn/defs.h"
#include "vorn/compile/compile-object-run.h"

#include <unistd.h>

#include "vorn/block.h"
#include "vorn/compile/compile.h"
#include "vorn/dummy-frame.h"
#include "vorn/infcall.h"
#include "vorn/objfiles.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

/* The record on the dummy frame.  */

struct do_module_cleanup
{
  do_module_cleanup (int *ptr, compile_module_up &&mod)
    : executedp (ptr), module (std::move (mod))
  {}

  /* The caller's flag, null once the caller has gone.  */
  int *executedp;
  compile_module_up module;
};

static dummy_frame_dtor_ftype do_module_cleanup_fn;

static void
do_module_cleanup_fn (void *arg, int registers_valid)
{
  struct do_module_cleanup *data = (struct do_module_cleanup *) arg;

  if (data->executedp != nullptr)
    {
      *data->executedp = 1;

      /* This is the end of the call: the value is in the buffer now.  */
      if (data->module->out_value_type != nullptr
	  && (data->module->scope == COMPILE_I_PRINT_ADDRESS_SCOPE
	      || data->module->scope == COMPILE_I_PRINT_VALUE_SCOPE))
	{
	  struct type *ptr_type
	    = lookup_pointer_type (data->module->out_value_type);
	  struct value *addr_value
	    = value_from_pointer (ptr_type, data->module->out_value_addr);
	  compile_print_value (value_ind (addr_value),
			       data->module->scope_data);
	}
    }

  struct objfile *objfile = data->module->objfile;
  vorn_assert (objfile != nullptr);

  std::string objfile_name_s = objfile_name (objfile);
  objfile->unlink ();
  data->module->objfile = nullptr;
  clear_symtab_users (0);

  unlink (data->module->source_file.c_str ());
  unlink (objfile_name_s.c_str ());

  /* The module goes with its inferior memory.  */
  delete data;
}

void
compile_object_run (compile_module_up &&module)
{
  struct value *func_val;
  int executed = 0;

  struct do_module_cleanup *data
    = new struct do_module_cleanup (&executed, std::move (module));
  struct objfile *objfile = data->module->objfile;
  struct symbol *func_sym = data->module->func_sym;
  CORE_ADDR regs_addr = data->module->regs_addr;
  CORE_ADDR out_value_addr = data->module->out_value_addr;

  try
    {
      /* The object file goes in the clean-up while the type may still
	 be in use.  */
      htab_up copied_types = create_copied_types_hash ();
      struct type *func_type
	= copy_type_recursive (func_sym->type (), copied_types.get ());
      vorn_assert (func_type->code () == TYPE_CODE_FUNC);

      func_val = value_from_pointer (lookup_pointer_type (func_type),
				     func_sym->value_block ()->entry_pc ());

      std::vector<struct value *> vargs;
      if (func_type->num_fields () >= 1)
	{
	  vorn_assert (regs_addr != 0);
	  vargs.push_back (value_from_pointer (func_type->field (0).type (),
					       regs_addr));
	}
      if (func_type->num_fields () >= 2)
	{
	  vorn_assert (out_value_addr != 0);
	  vargs.push_back (value_from_pointer (func_type->field (1).type (),
					       out_value_addr));
	}
      vorn_assert ((int) vargs.size () == func_type->num_fields ());

      call_function_by_hand_dummy (func_val, nullptr, vargs,
				   do_module_cleanup_fn, data);
    }
  catch (const vorn_exception &ex)
    {
      /* A live destructor means the call stopped inside the program: the
	 clean-up runs when that dummy frame goes.  */
      int dtor_found = find_dummy_frame_dtor (do_module_cleanup_fn, data);
      if (!executed)
	data->executedp = nullptr;
      vorn_assert (!(dtor_found && executed));
      if (!dtor_found && !executed)
	do_module_cleanup_fn (data, 0);
      throw;
    }

  int dtor_found = find_dummy_frame_dtor (do_module_cleanup_fn, data);
  vorn_assert (!dtor_found && executed);
  (void) objfile;
}
