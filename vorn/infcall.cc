// Calls of functions in the debugged program: a dummy frame on the
// stopped thread's stack, the arguments placed by the architecture, a
// breakpoint where the callee returns, and a synchronous run of the
// thread until it stops there or elsewhere.

#include "vorn/defs.h"
#include "vorn/infcall.h"
#include "vorn/ada-lang.h"

#include <list>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/dummy-frame.h"
#include "vorn/event-top.h"
#include "vorn/frame.h"
#include "vorn/inf-loop.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/interps.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/overlay.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread-fsm.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/tracepoint.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/scope-exit.h"

/* "set debug infcall".  */
static bool debug_infcall = false;

#define infcall_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (debug_infcall, "infcall", fmt, ##__VA_ARGS__)

#define INFCALL_SCOPED_DEBUG_ENTER_EXIT \
  scoped_debug_enter_exit (debug_infcall, "infcall")

/* "set may-call-functions".  */
static bool may_call_functions_p = true;

static void
show_may_call_functions_p (struct ui_file *file, int from_tty,
			   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Permission to call functions in the program is %s.\n"),
	       value);
}

/* "set coerce-float-to-double".  */
static bool coerce_float_to_double_p = true;

static void
show_coerce_float_to_double_p (struct ui_file *file, int from_tty,
			       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Coercion of floats to doubles "
		 "when calling functions is %s.\n"),
	       value);
}

/* "set unwindonsignal".  */
static bool unwind_on_signal_p = false;

static void
show_unwind_on_signal_p (struct ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Unwinding of stack if a signal is "
		 "received while in a call dummy is %s.\n"),
	       value);
}

/* "set unwind-on-terminating-exception".  */
static bool unwind_on_terminating_exception_p = true;

static void
show_unwind_on_terminating_exception_p (struct ui_file *file, int from_tty,
					struct cmd_list_element *c,
					const char *value)
{
  vorn_printf (file,
	       _("Unwind stack if a C++ exception is "
		 "unhandled while in a call dummy is %s.\n"),
	       value);
}

static void
show_debug_infcall (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Inferior call debugging is %s.\n"), value);
}

/* ARG converted for a parameter of type PARAM_TYPE (none beyond the
   parameter list), as C passes it; IS_PROTOTYPED says whether the
   function's parameters are known.  */

static struct value *
value_arg_coerce (struct vornarch *vornarch, struct value *arg,
		  struct type *param_type, int is_prototyped)
{
  const struct builtin_type *builtin = builtin_type (vornarch);
  struct type *arg_type = check_typedef (value_type (arg));
  struct type *type
    = param_type != nullptr ? check_typedef (param_type) : arg_type;

  /* A value that must live in the program goes there first.  */
  if (value_must_coerce_to_target (arg))
    arg = value_coerce_to_target (arg);

  switch (type->code ())
    {
    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
      {
	struct value *new_value;

	if (TYPE_IS_REFERENCE (arg_type))
	  return value_cast_pointers (type, arg, 0);

	/* Pass a reference to the object: its address.  */
	new_value = value_ref (value_coerce_to_target (arg), type->code ());
	return value_cast (type, new_value);
      }
    case TYPE_CODE_INT:
    case TYPE_CODE_CHAR:
    case TYPE_CODE_BOOL:
    case TYPE_CODE_ENUM:
      /* Prototyped or not, an argument takes at least an int's room in
	 every ABI the calls are made with.  */
      if (type->length () < builtin->builtin_int->length ())
	type = builtin->builtin_int;
      break;
    case TYPE_CODE_FLT:
      if (!is_prototyped && coerce_float_to_double_p)
	{
	  if (type->length () < builtin->builtin_double->length ())
	    type = builtin->builtin_double;
	  else if (type->length () > builtin->builtin_double->length ())
	    type = builtin->builtin_long_double;
	}
      break;
    case TYPE_CODE_FUNC:
      type = lookup_pointer_type (type);
      break;
    case TYPE_CODE_ARRAY:
      /* An array is passed as a pointer to its first element, unless it
	 is a vector, which goes by value.  */
      if (current_language->c_style_arrays_p ())
	if (!type->is_vector ())
	  type = lookup_pointer_type (type->target_type ());
      break;
    default:
      break;
    }

  return value_cast (type, arg);
}

CORE_ADDR
find_function_addr (struct value *function, struct type **retval_type,
		    struct type **function_type)
{
  struct type *ftype = check_typedef (value_type (function));
  struct vornarch *arch = ftype->arch ();
  struct type *value_type = nullptr;
  CORE_ADDR funaddr;

  /* A function value is its own address; a pointer to one holds it,
     possibly as a function descriptor.  */
  if (ftype->code () == TYPE_CODE_FUNC || ftype->code () == TYPE_CODE_METHOD)
    {
      funaddr = value_address (function);
      value_type = ftype->target_type ();
    }
  else if (ftype->code () == TYPE_CODE_PTR)
    {
      funaddr = value_as_address (function);
      ftype = check_typedef (ftype->target_type ());
      if (ftype->code () == TYPE_CODE_FUNC
	  || ftype->code () == TYPE_CODE_METHOD)
	funaddr = vornarch_convert_from_func_ptr_addr
	  (arch, funaddr, current_inferior ()->top_target ());
      value_type = ftype->target_type ();
    }
  else if (ftype->code () == TYPE_CODE_INT)
    {
      /* A function without debug information: a one-byte value is the
	 code itself.  */
      if (ftype->length () == 1)
	funaddr = value_address (function);
      else
	{
	  funaddr = value_as_address (function);
	  if (VALUE_LVAL (function) == lval_memory)
	    {
	      CORE_ADDR nfunaddr
		= vornarch_convert_from_func_ptr_addr
		    (arch, funaddr, current_inferior ()->top_target ());
	      if (nfunaddr != funaddr)
		funaddr = nfunaddr;
	    }
	}
    }
  else
    error (_("Invalid data type for function to be called."));

  if (retval_type != nullptr)
    *retval_type = value_type;
  if (function_type != nullptr)
    *function_type = ftype;
  return funaddr + vornarch_deprecated_function_start_offset (arch);
}

void
error_call_unknown_return_type (const char *func_name)
{
  if (func_name != nullptr)
    error (_("'%s' has unknown return type; "
	     "cast the call to its declared return type"),
	   func_name);
  else
    error (_("function has unknown return type; "
	     "cast the call to its declared return type"));
}

/* The name of the function at FUNADDR for the error texts: its symbol,
   its minimal symbol, or its address.  */

static std::string
get_function_name (CORE_ADDR funaddr)
{
  {
    struct symbol *symbol = find_pc_function (funaddr);

    if (symbol != nullptr)
      return symbol->print_name ();
  }

  {
    bound_minimal_symbol msymbol = lookup_minimal_symbol_by_pc (funaddr);

    if (msymbol.minsym != nullptr)
      return msymbol.minsym->print_name ();
  }

  return string_printf ("at 0x%s", phex_nz (funaddr, sizeof (funaddr)));
}

/* The result of the call that just returned.  */

struct call_return_meta_info
{
  struct vornarch *vornarch;
  struct value *function;
  struct type *value_type;
  int struct_return_p;
  CORE_ADDR struct_addr;
};

static struct value *
get_call_return_value (struct call_return_meta_info *ri)
{
  struct value *retval = nullptr;
  thread_info *thr = inferior_thread ();
  bool stack_temporaries = thread_stack_temporaries_enabled_p (thr);

  if (ri->value_type->code () == TYPE_CODE_VOID)
    retval = allocate_value (ri->value_type);
  else if (ri->struct_return_p)
    {
      if (stack_temporaries)
	{
	  retval = value_from_contents_and_address (ri->value_type, nullptr,
						    ri->struct_addr);
	  push_thread_stack_temporary (thr, retval);
	}
      else
	retval = value_at (ri->value_type, ri->struct_addr);
    }
  else
    {
      retval = allocate_value (ri->value_type);
      vornarch_return_value (ri->vornarch, ri->function, ri->value_type,
			     get_current_regcache (),
			     value_contents_raw (retval).data (), nullptr);
      if (stack_temporaries && class_or_union_p (ri->value_type))
	{
	  /* The object lives where the space was reserved for it.  */
	  write_memory (ri->struct_addr, value_contents_raw (retval).data (),
			ri->value_type->length ());
	  retval = value_from_contents_and_address (ri->value_type, nullptr,
						    ri->struct_addr);
	  push_thread_stack_temporary (thr, retval);
	}
    }

  vorn_assert (retval != nullptr);
  return retval;
}

/* The state machine of a thread while it runs a call.  */

struct call_thread_fsm : public thread_fsm
{
  /* What fetches the result.  */
  struct call_return_meta_info return_meta_info;

  /* The result, once the call returned.  */
  struct value *return_value_ = nullptr;

  /* The user interface that waits for the call.  */
  struct ui *waiting_ui;

  call_thread_fsm (struct ui *waiting_ui, struct interp *cmd_interp,
		   struct vornarch *vornarch, struct value *function,
		   struct type *value_type, int struct_return_p,
		   CORE_ADDR struct_addr)
    : thread_fsm (cmd_interp),
      return_meta_info { vornarch, function, value_type, struct_return_p,
			 struct_addr },
      waiting_ui (waiting_ui)
  {
  }

  bool should_stop (struct thread_info *thread) override;

  bool should_notify_stop () override;
};

bool
call_thread_fsm::should_stop (struct thread_info *thread)
{
  INFCALL_SCOPED_DEBUG_ENTER_EXIT;

  if (stop_stack_dummy == STOP_STACK_DUMMY)
    {
      /* The call returned.  */
      set_finished ();

      return_value_ = get_call_return_value (&return_meta_info);

      /* The waiting user interface's nested event loop ends.  */
      scoped_restore save_ui = make_scoped_restore (&current_ui, waiting_ui);

      target_terminal::ours ();
      waiting_ui->prompt_state = PROMPT_NEEDED;
    }

  return true;
}

bool
call_thread_fsm::should_notify_stop ()
{
  /* A completed call is silent; a stop inside it is reported.  */
  return !finished_p ();
}

/* Resume CALL_THREAD at REAL_PC with SM on it and wait until it stops;
   the exception that ended the wait, if any.  */

static vorn_exception
run_inferior_call (std::unique_ptr<call_thread_fsm> sm,
		   struct thread_info *call_thread, CORE_ADDR real_pc)
{
  INFCALL_SCOPED_DEBUG_ENTER_EXIT;

  vorn_exception caught_error;
  ptid_t call_thread_ptid = call_thread->ptid;
  int was_running = call_thread->state == THREAD_RUNNING;

  infcall_debug_printf ("call function at %s in thread %s, was_running = %d",
			paddress (target_vornarch (), real_pc),
			call_thread_ptid.to_string ().c_str (),
			was_running);

  current_ui->unregister_file_handler ();

  scoped_restore restore_in_infcall
    = make_scoped_restore (&call_thread->control.in_infcall, 1);

  clear_proceed_status (0);

  /* The machine goes on after clear_proceed_status, which would delete
     it.  */
  call_thread->set_thread_fsm (std::move (sm));

  disable_watchpoints_before_interactive_call_start ();

  /* The return value is recorded.  */
  call_thread->control.proceed_to_finish = 1;

  try
    {
      /* The event loop runs until the call's stop.  */
      scoped_restore restore_prompt_state
	= make_scoped_restore (&current_ui->prompt_state, PROMPT_BLOCKED);
      scoped_restore restore_ui_async
	= make_scoped_restore (&current_ui->async, 0);

      proceed (real_pc, VORN_SIGNAL_0);

      infrun_debug_show_threads ("non-exited threads after proceed for "
				 "inferior-call");

      wait_sync_command_done ();

      infcall_debug_printf ("inferior call completed successfully");
    }
  catch (vorn_exception &e)
    {
      infcall_debug_printf ("exception while making inferior call (%d): %s",
			    e.reason, e.what ());
      caught_error = std::move (e);
    }

  infcall_debug_printf ("thread is now: %s",
			inferior_ptid.to_string ().c_str ());

  if (current_ui->prompt_state == PROMPT_BLOCKED)
    current_ui->unregister_file_handler ();
  else
    current_ui->register_file_handler ();

  /* The threads resumed with the call are shown stopped again.  */
  if (!was_running
      && call_thread_ptid == inferior_ptid
      && stop_stack_dummy == STOP_STACK_DUMMY)
    finish_thread_state (call_thread->inf->process_target (),
			 user_visible_resume_ptid (0));

  enable_watchpoints_after_interactive_call_stop ();

  if (caught_error.reason < 0)
    {
      if (call_thread->state != THREAD_EXITED)
	breakpoint_auto_delete (call_thread->control.stop_bpstat);
    }

  return caught_error;
}

/* Reserve room for an object of TYPE on the stack below (or above) *SP;
   its address.  */

static CORE_ADDR
reserve_stack_space (const type *values_type, CORE_ADDR &sp)
{
  frame_info_ptr frame = get_current_frame ();
  struct vornarch *vornarch = get_frame_arch (frame);
  CORE_ADDR addr = 0;

  if (vornarch_inner_than (vornarch, 1, 2))
    {
      /* The stack grows down.  */
      sp -= values_type->length ();
      if (vornarch_frame_align_p (vornarch))
	sp = vornarch_frame_align (vornarch, sp);
      addr = sp;
    }
  else
    {
      if (vornarch_frame_align_p (vornarch))
	sp = vornarch_frame_align (vornarch, sp);
      addr = sp;
      sp += values_type->length ();
      if (vornarch_frame_align_p (vornarch))
	sp = vornarch_frame_align (vornarch, sp);
    }

  return addr;
}

struct value *
call_function_by_hand (struct value *function, struct type *default_return_type,
		       vorn::array_view<struct value *> args)
{
  return call_function_by_hand_dummy (function, default_return_type, args,
				      nullptr, nullptr);
}

struct value *
call_function_by_hand_dummy (struct value *function,
			     struct type *default_return_type,
			     vorn::array_view<struct value *> args,
			     dummy_frame_dtor_ftype *dummy_dtor,
			     void *dummy_dtor_data)
{
  INFCALL_SCOPED_DEBUG_ENTER_EXIT;

  CORE_ADDR sp;
  struct type *target_values_type;
  function_call_return_method return_method = return_method_normal;
  CORE_ADDR struct_addr = 0;
  CORE_ADDR real_pc;
  CORE_ADDR bp_addr;
  struct frame_id dummy_id;
  frame_info_ptr frame;
  struct vornarch *vornarch;

  if (!may_call_functions_p)
    error (_("Cannot call functions in the program: "
	     "may-call-functions is off."));

  if (!target_has_execution ())
    noprocess ();

  if (get_traceframe_number () >= 0)
    error (_("May not call functions while looking at trace frames."));

  if (execution_direction == EXEC_REVERSE)
    error (_("Cannot call functions in reverse mode."));

  /* The call thread stays valid even if it exits.  */
  thread_info_ref call_thread = thread_info_ref::new_reference (inferior_thread ());

  bool stack_temporaries = thread_stack_temporaries_enabled_p (call_thread.get ());

  frame = get_current_frame ();
  vornarch = get_frame_arch (frame);

  if (!vornarch_push_dummy_call_p (vornarch))
    error (_("This target does not support function calls."));

  struct type *ftype;
  struct type *values_type;
  CORE_ADDR funaddr = find_function_addr (function, &values_type, &ftype);

  if (is_nocall_function (ftype))
    error (_("Cannot call the function '%s' which does not follow the "
	     "target calling convention."),
	   get_function_name (funaddr).c_str ());

  if (values_type == nullptr || values_type->is_stub ())
    values_type = default_return_type;
  if (values_type == nullptr)
    {
      std::string name = get_function_name (funaddr);
      error_call_unknown_return_type (name.c_str ());
    }

  values_type = check_typedef (values_type);

  if (args.size () < (size_t) ftype->num_fields ())
    error (_("Too few arguments in function call."));

  infcall_debug_printf ("calling %s", get_function_name (funaddr).c_str ());

  /* The run-control state and the registers, as they were.  */
  infcall_control_state_up inf_status (save_infcall_control_state ());
  infcall_suspend_state_up caller_state (save_infcall_suspend_state ());

  /* A way out that neither restored nor discarded the run-control state
     restores it; a failure of that must not end the debugger.  */
  SCOPE_EXIT
    {
      if (inf_status != nullptr)
	try
	  {
	    restore_infcall_control_state (inf_status.release ());
	  }
	catch (const vorn_exception_error &e)
	  {
	    if (std::uncaught_exceptions () == 0)
	      warning (_("Failed to restore inferior state: %s"), e.what ());
	  }
    };

  /* The stack for the call starts past the red zone, and never where the
     previous dummy frame started, so that two frames always differ.  */
  {
    CORE_ADDR old_sp = get_frame_sp (frame);

    if (vornarch_frame_align_p (vornarch))
      {
	sp = vornarch_frame_align (vornarch, old_sp);

	if (vornarch_inner_than (vornarch, 1, 2))
	  sp -= vornarch_frame_red_zone_size (vornarch);
	else
	  sp += vornarch_frame_red_zone_size (vornarch);

	vorn_assert (sp == vornarch_frame_align (vornarch, sp));

	if (sp == old_sp)
	  {
	    if (vornarch_inner_than (vornarch, 1, 2))
	      sp = vornarch_frame_align (vornarch, old_sp - 1);
	    else
	      sp = vornarch_frame_align (vornarch, old_sp + 1);
	  }
      }
    else
      sp = old_sp;

    /* The results of earlier calls of the same expression stay.  */
    if (stack_temporaries)
      {
	struct value *lastval
	  = get_last_thread_stack_temporary (call_thread.get ());
	if (lastval != nullptr)
	  {
	    CORE_ADDR lastval_addr = value_address (lastval);

	    if (vornarch_inner_than (vornarch, 1, 2))
	      {
		vorn_assert (sp >= lastval_addr);
		sp = lastval_addr;
	      }
	    else
	      {
		vorn_assert (sp <= lastval_addr);
		sp = lastval_addr + value_type (lastval)->length ();
	      }

	    if (vornarch_frame_align_p (vornarch))
	      sp = vornarch_frame_align (vornarch, sp);
	  }
      }
  }

  if (vornarch_return_in_first_hidden_param_p (vornarch, values_type))
    {
      return_method = return_method_hidden_param;
      target_values_type = builtin_type (vornarch)->builtin_void;
    }
  else
    {
      if (using_struct_return (vornarch, function, values_type))
	return_method = return_method_struct;
      target_values_type = values_type;
    }

  vorn::observers::inferior_call_pre.notify (inferior_ptid, funaddr);

  switch (vornarch_call_dummy_location (vornarch))
    {
    case ON_STACK:
      {
	const vorn_byte *bp_bytes;
	CORE_ADDR bp_addr_as_address;
	int bp_size;

	sp = vornarch_push_dummy_code (vornarch, sp, funaddr, args.data (),
				       args.size (), target_values_type,
				       &real_pc, &bp_addr,
				       get_current_regcache ());

	/* The memory shows a valid instruction there.  */
	bp_addr_as_address = bp_addr;
	bp_bytes = vornarch_breakpoint_from_pc (vornarch, &bp_addr_as_address,
						&bp_size);
	if (bp_bytes != nullptr)
	  write_memory (bp_addr_as_address, bp_bytes, bp_size);
      }
      break;
    case AT_ENTRY_POINT:
      {
	CORE_ADDR dummy_addr;

	real_pc = funaddr;
	dummy_addr = entry_point_address ();

	/* The callee returns to the entry point.  */
	bp_addr = dummy_addr;
	break;
      }
    default:
      internal_error (_("bad switch"));
    }

  /* The destructors of the argument copies, with the copy each
     destroys.  */
  struct destructor_info
  {
    struct value *function;
    struct value *self;
  };
  std::list<destructor_info> dtors_to_invoke;

  /* Whether the argument copies switched stack temporaries on for the
     thread; they go again when the call is left.  */
  bool copies_enabled_temporaries = false;
  SCOPE_EXIT
    {
      if (copies_enabled_temporaries)
	{
	  call_thread->stack_temporaries_enabled = false;
	  call_thread->stack_temporaries.clear ();
	}
    };

  /* The arguments as the callee expects them, last to first.  */
  for (int i = args.size () - 1; i >= 0; i--)
    {
      int prototyped;
      struct type *param_type;

      if (ftype->code () == TYPE_CODE_METHOD)
	prototyped = 1;
      else if (ftype->target_type () == nullptr && ftype->num_fields () == 0
	       && default_return_type != nullptr)
	{
	  /* A function without debug information called through a cast
	     of its result: as declared by the cast.  */
	  prototyped = 1;
	}
      else if (i < ftype->num_fields ())
	prototyped = ftype->is_prototyped ();
      else
	prototyped = 0;

      if (i < ftype->num_fields ())
	param_type = ftype->field (i).type ();
      else
	param_type = nullptr;

      /* Ada passes arrays by descriptor and some parameters by
	 reference: the argument is first converted to what the
	 subprogram expects.  */
      if (current_language->la_language == language_ada)
	args[i] = ada_convert_actual
	  (args[i], param_type != nullptr ? check_typedef (param_type)
					  : value_type (args[i]));

      struct value *original_arg = args[i];
      args[i] = value_arg_coerce (vornarch, args[i], param_type, prototyped);

      if (param_type == nullptr)
	continue;

      /* An object the language does not pass bit by bit goes as a
	 pointer to a copy made in the program.  */
      language_pass_by_ref_info info = language_pass_by_reference (param_type);
      if (!info.copy_constructible)
	error (_("expression cannot be evaluated because the type '%s' "
		 "is not copy constructible"), param_type->name ());
      if (!info.destructible)
	error (_("expression cannot be evaluated because the type '%s' "
		 "is not destructible"), param_type->name ());
      if (info.trivially_copyable)
	continue;

      CORE_ADDR addr = reserve_stack_space (param_type, sp);
      struct value *clone
	= value_from_contents_and_address (param_type, nullptr, addr);
      /* The copy is a stack temporary, so that the calls of its copy
	 constructor, and the later copies, start below it.  */
      if (!call_thread->stack_temporaries_enabled)
	{
	  call_thread->stack_temporaries_enabled = true;
	  copies_enabled_temporaries = true;
	}
      push_thread_stack_temporary (call_thread.get (), clone);
      struct value *clone_ptr
	= value_from_pointer (lookup_pointer_type (param_type), addr);

      if (info.trivially_copy_constructible)
	write_memory (addr, value_contents (args[i]).data (),
		      param_type->length ());
      else
	{
	  struct value *copy_ctor = nullptr;
	  struct value *cctor_args[2] = { clone_ptr, original_arg };
	  find_overload_match (cctor_args, param_type->name (), METHOD,
			       &clone_ptr, nullptr, &copy_ctor, nullptr,
			       nullptr, 0, EVAL_NORMAL);

	  if (copy_ctor == nullptr)
	    error (_("expression cannot be evaluated because a copy "
		     "constructor for the type '%s' could not be found "
		     "(maybe inlined?)"), param_type->name ());

	  call_function_by_hand (copy_ctor, default_return_type, cctor_args);
	}

      if (!info.trivially_destructible)
	{
	  /* The last member function named "~..." is the destructor.  */
	  const char *dtor_name = nullptr;
	  for (int fieldnum = 0; fieldnum < TYPE_NFN_FIELDS (param_type);
	       fieldnum++)
	    {
	      fn_field *fn = TYPE_FN_FIELDLIST1 (param_type, fieldnum);
	      const char *field_name
		= TYPE_FN_FIELDLIST_NAME (param_type, fieldnum);

	      if (field_name[0] == '~')
		dtor_name = TYPE_FN_FIELD_PHYSNAME (fn, 0);
	    }

	  if (dtor_name == nullptr)
	    error (_("expression cannot be evaluated because a destructor "
		     "for the type '%s' could not be found (maybe inlined?)"),
		   param_type->name ());

	  struct value *dtor_func = find_function_in_inferior (dtor_name,
							       nullptr);

	  /* The copies are destroyed in the reverse order of their
	     making.  */
	  dtors_to_invoke.push_front ({ dtor_func, clone_ptr });
	}

      args[i] = clone_ptr;
    }

  if (return_method != return_method_normal
      || (stack_temporaries && class_or_union_p (values_type)))
    struct_addr = reserve_stack_space (values_type, sp);

  std::vector<struct value *> new_args;
  if (return_method == return_method_hidden_param)
    {
      /* The result's address goes first.  */
      new_args.reserve (args.size () + 1);
      new_args.push_back
	(value_from_pointer (lookup_pointer_type (values_type), struct_addr));
      new_args.insert (new_args.end (), args.begin (), args.end ());
      args = new_args;
    }

  sp = vornarch_push_dummy_call (vornarch, function, get_current_regcache (),
				 bp_addr, args.size (), args.data (),
				 sp, return_method, struct_addr);

  dummy_id = frame_id_build (sp, bp_addr);

  /* The callee returns to the dummy breakpoint.  */
  {
    symtab_and_line sal;
    sal.pspace = current_program_space;
    sal.pc = bp_addr;
    sal.section = find_pc_overlay (sal.pc);

    breakpoint_up bpt
      = set_momentary_breakpoint (vornarch, sal, dummy_id, bp_call_dummy);

    /* The dummy breakpoint is deleted when the dummy frame goes.  */
    bpt->disposition = disp_del;
    vorn_assert (bpt->related_breakpoint == bpt.get ());

    breakpoint *longjmp_b = set_longjmp_breakpoint_for_call_dummy ();
    if (longjmp_b != nullptr)
      {
	/* One ring of related breakpoints: the dummy breakpoint joins the
	   longjmp breakpoints' ring.  */
	bpt->related_breakpoint = longjmp_b;
	while (longjmp_b->related_breakpoint != bpt->related_breakpoint)
	  longjmp_b = longjmp_b->related_breakpoint;
	longjmp_b->related_breakpoint = bpt.get ();
      }

    /* The dummy frame owns it from here on.  */
    bpt.release ();
  }

  if (unwind_on_terminating_exception_p)
    set_std_terminate_breakpoint ();

  /* The dummy frame owns the caller's state.  */
  dummy_frame_push (caller_state.release (), &dummy_id, call_thread.get ());
  if (dummy_dtor != nullptr)
    register_dummy_frame_dtor (dummy_id, call_thread.get (),
			       dummy_dtor, dummy_dtor_data);

  SCOPE_EXIT { delete_std_terminate_breakpoint (); };

  /* The thread's own command goes on after the call.  */
  std::unique_ptr<thread_fsm> saved_sm = call_thread->release_thread_fsm ();

  {
    std::unique_ptr<call_thread_fsm> sm_up
      (new call_thread_fsm (current_ui, command_interp (), vornarch, function,
			    values_type, return_method != return_method_normal,
			    struct_addr));
    call_thread_fsm *sm = sm_up.get ();

    vorn_exception e = run_inferior_call (std::move (sm_up),
					  call_thread.get (), real_pc);

    vorn::observers::inferior_call_post.notify (call_thread->ptid, funaddr);

    if (e.reason < 0)
      infcall_debug_printf ("after inferior call, exception (%d): %s",
			    e.reason, e.what ());
    infcall_debug_printf ("after inferior call, thread state is: %s",
			  thread_state_string (call_thread->state));

    if (call_thread->state != THREAD_EXITED)
      {
	vorn_assert (call_thread->thread_fsm () == sm);

	if (call_thread->thread_fsm ()->finished_p ())
	  {
	    struct value *retval;

	    infcall_debug_printf ("call completed");

	    /* The registers and the frame as before the call.  */
	    dummy_frame_pop (dummy_id, call_thread.get ());
	    restore_infcall_control_state (inf_status.release ());

	    retval = sm->return_value_;

	    /* The thread's own machine returns.  */
	    {
	      std::unique_ptr<thread_fsm> finished_sm
		= call_thread->release_thread_fsm ();
	      call_thread->set_thread_fsm (std::move (saved_sm));
	      finished_sm->clean_up (call_thread.get ());
	    }

	    maybe_remove_breakpoints ();

	    vorn_assert (retval != nullptr);

	    for (destructor_info &dtor : dtors_to_invoke)
	      {
		struct value *self = dtor.self;
		call_function_by_hand (dtor.function, default_return_type,
				       vorn::array_view<struct value *> (&self,
									 1));
	      }

	    return retval;
	  }
	else
	  {
	    infcall_debug_printf ("call did not complete");

	    std::unique_ptr<thread_fsm> finished_sm
	      = call_thread->release_thread_fsm ();
	    call_thread->set_thread_fsm (std::move (saved_sm));
	    finished_sm->clean_up (call_thread.get ());
	  }
      }
    else
      saved_sm.reset ();

    /* Copied before a pop may free the object file it came from.  */
    std::string name = get_function_name (funaddr);

    if (e.reason < 0)
      {
	/* The dummy frame stays until it is collected.  */
	discard_infcall_control_state (inf_status.release ());

	switch (e.reason)
	  {
	  case RETURN_QUIT:
	    throw_exception (std::move (e));
	  case RETURN_ERROR:
	    throw_error (e.error, _("%s\n\
An error occurred while in a function called from VORN.\n\
Evaluation of the expression containing the function\n\
(%s) will be abandoned.\n\
When the function is done executing, VORN will silently stop."),
			 e.what (), name.c_str ());
	  }
      }

    if (!target_has_execution ())
      {
	discard_infcall_control_state (inf_status.release ());

	error (_("The program being debugged exited while in a function "
		 "called from VORN.\n"
		 "Evaluation of the expression containing the function\n"
		 "(%s) will be abandoned."),
	       name.c_str ());
      }

    if (call_thread->ptid != inferior_ptid)
      {
	/* Another thread stopped; the dummy frame stays for when the user
	   goes back to this one.  */
	discard_infcall_control_state (inf_status.release ());

	if (stopped_by_random_signal)
	  error (_("\
The program received a signal in another thread while\n\
making a function call from VORN.\n\
Evaluation of the expression containing the function\n\
(%s) will be abandoned.\n\
When the function is done executing, VORN will silently stop."),
		 name.c_str ());
	else
	  error (_("\
The program stopped in another thread while making a function call from VORN.\n\
Evaluation of the expression containing the function\n\
(%s) will be abandoned.\n\
When the function is done executing, VORN will silently stop."),
		 name.c_str ());
      }

    if (stopped_by_random_signal)
      {
	if (unwind_on_signal_p)
	  {
	    /* Back to where the call started.  */
	    dummy_frame_pop (dummy_id, call_thread.get ());
	    restore_infcall_control_state (inf_status.release ());

	    error (_("\
The program being debugged was signaled while in a function called from VORN.\n\
VORN has restored the context to what it was before the call.\n\
To change this behavior use \"set unwindonsignal off\".\n\
Evaluation of the expression containing the function\n\
(%s) will be abandoned."),
		   name.c_str ());
	  }
	else
	  {
	    /* The thread stays where the signal arrived.  */
	    discard_infcall_control_state (inf_status.release ());

	    error (_("\
The program being debugged was signaled while in a function called from VORN.\n\
VORN remains in the frame where the signal was received.\n\
To change this behavior use \"set unwindonsignal on\".\n\
Evaluation of the expression containing the function\n\
(%s) will be abandoned.\n\
When the function is done executing, VORN will silently stop."),
		   name.c_str ());
	  }
      }

    if (stop_stack_dummy == STOP_STD_TERMINATE)
      {
	dummy_frame_pop (dummy_id, call_thread.get ());
	restore_infcall_control_state (inf_status.release ());

	error (_("\
The program being debugged entered a std::terminate call, most likely\n\
caused by an unhandled C++ exception.  VORN blocked this call in order\n\
to prevent the program from being terminated, and has restored the\n\
context to its original state before the call.\n\
To change this behaviour use \"set unwind-on-terminating-exception off\".\n\
Evaluation of the expression containing the function (%s)\n\
will be abandoned."),
	       name.c_str ());
      }
    else if (stop_stack_dummy == STOP_NONE)
      {
	/* A breakpoint or the like in the callee: the user may look at it
	   and go on.  */
	discard_infcall_control_state (inf_status.release ());

	error (_("\
The program being debugged stopped while in a function called from VORN.\n\
Evaluation of the expression containing the function\n\
(%s) will be abandoned.\n\
When the function is done executing, VORN will silently stop."),
	       name.c_str ());
      }
  }

  internal_error (_("Can't happen.  Internal call_function_by_hand error."));
}

void _initialize_infcall ();
void
_initialize_infcall ()
{
  add_setshow_boolean_cmd ("may-call-functions", no_class,
			   &may_call_functions_p, _("\
Set permission to call functions in the program."), _("\
Show permission to call functions in the program."), _("\
When this permission is on, VORN may call functions in the program.\n\
Otherwise, any sort of attempt to call a function in the program\n\
will result in an error."),
			   nullptr,
			   show_may_call_functions_p,
			   &setlist, &showlist);

  add_setshow_boolean_cmd ("coerce-float-to-double", class_obscure,
			   &coerce_float_to_double_p, _("\
Set coercion of floats to doubles when calling functions."), _("\
Show coercion of floats to doubles when calling functions."), _("\
Variables of type float should generally be converted to doubles before\n\
calling an unprototyped function, and left alone when calling a prototyped\n\
function.  However, some older debug info formats do not provide enough\n\
information to determine that a function is prototyped.  If this flag is\n\
set, VORN will perform the conversion for a function it considers\n\
unprototyped.\n\
The default is to perform the conversion."),
			   nullptr,
			   show_coerce_float_to_double_p,
			   &setlist, &showlist);

  add_setshow_boolean_cmd ("unwindonsignal", no_class,
			   &unwind_on_signal_p, _("\
Set unwinding of stack if a signal is received while in a call dummy."), _("\
Show unwinding of stack if a signal is received while in a call dummy."), _("\
The unwindonsignal lets the user determine what vorn should do if a signal\n\
is received while in a function called from vorn (call dummy).  If set, vorn\n\
unwinds the stack and restore the context to what as it was before the call.\n\
The default is to stop in the frame where the signal was received."),
			   nullptr,
			   show_unwind_on_signal_p,
			   &setlist, &showlist);

  add_setshow_boolean_cmd ("unwind-on-terminating-exception", no_class,
			   &unwind_on_terminating_exception_p, _("\
Set unwinding of stack if std::terminate is called while in call dummy."), _("\
Show unwinding of stack if std::terminate() is called while in a call dummy."),
			   _("\
The unwind on terminating exception flag lets the user determine\n\
what vorn should do if a std::terminate() call is made from the\n\
default exception handler.  If set, vorn unwinds the stack and restores\n\
the context to what it was before the call.  If unset, vorn allows the\n\
std::terminate call to proceed.\n\
The default is to unwind the frame."),
			   nullptr,
			   show_unwind_on_terminating_exception_p,
			   &setlist, &showlist);

  add_setshow_boolean_cmd ("infcall", class_maintenance, &debug_infcall, _("\
Set inferior call debugging."), _("\
Show inferior call debugging."), _("\
When on, inferior function call specific debugging is enabled."),
			   nullptr, show_debug_infcall,
			   &setdebuglist, &showdebuglist);
}
