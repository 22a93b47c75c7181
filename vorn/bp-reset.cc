// Keeping breakpoints right across changes: re-resolving them after the
// symbols change and planting the internal master breakpoints again,
// dropping what an exec or a new run makes meaningless, the start-up
// window and the move of condition evaluation to and from the target.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/valprint.h"
#include "vorn/inferior.h"
#include "vorn/jit.h"
#include "vorn/language.h"
#include "vorn/location.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/overlay.h"
#include "vorn/probe.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"

/* Per object file: the anchors of the master breakpoints, looked up
   once, since a re-set runs at every library event.  */

static const char *const longjmp_names[]
  = { "longjmp", "_longjmp", "siglongjmp", "_siglongjmp" };
#define NUM_LONGJMP_NAMES ARRAY_SIZE (longjmp_names)

/* A looked-up symbol that does not exist.  */
static struct minimal_symbol msym_not_found;

struct breakpoint_objfile_data
{
  bound_minimal_symbol overlay_msym;
  bound_minimal_symbol longjmp_msym[NUM_LONGJMP_NAMES];
  int longjmp_searched = 0;
  std::vector<probe *> longjmp_probes;
  bound_minimal_symbol terminate_msym;
  bound_minimal_symbol exception_msym;
  int exception_searched = 0;
  std::vector<probe *> exception_probes;
};

static const registry<objfile>::key<breakpoint_objfile_data>
  breakpoint_objfile_key;

static bool
msym_not_found_p (const struct minimal_symbol *msym)
{
  return msym == &msym_not_found;
}

static struct breakpoint_objfile_data *
get_breakpoint_objfile_data (struct objfile *objfile)
{
  struct breakpoint_objfile_data *bp_objfile_data;

  bp_objfile_data = breakpoint_objfile_key.get (objfile);
  if (bp_objfile_data == nullptr)
    bp_objfile_data = breakpoint_objfile_key.emplace (objfile);
  return bp_objfile_data;
}

/* The master breakpoints.  */

static breakpoint *
internal_breakpoint_with_function_spec (struct vornarch *arch,
					bound_minimal_symbol &msym,
					enum bptype type, const char *func)
{
  breakpoint *b = create_internal_breakpoint_at_msym (arch, msym, type);
  b->locspec.reset (new explicit_location_spec (func));
  return b;
}

void
create_overlay_event_breakpoint ()
{
  const char *const func_name = "_ovly_debug_event";

  for (objfile *objfile : current_program_space->objfiles ())
    {
      /* A file of no known architecture gets no internal breakpoints.  */
      if (objfile->arch () == nullptr)
	continue;

      struct breakpoint_objfile_data *bp_objfile_data
	= get_breakpoint_objfile_data (objfile);

      if (msym_not_found_p (bp_objfile_data->overlay_msym.minsym))
	continue;

      if (bp_objfile_data->overlay_msym.minsym == nullptr)
	{
	  bound_minimal_symbol m
	    = lookup_minimal_symbol_text (func_name, objfile);
	  if (m.minsym == nullptr)
	    {
	      bp_objfile_data->overlay_msym.minsym = &msym_not_found;
	      continue;
	    }
	  bp_objfile_data->overlay_msym = m;
	}

      breakpoint *b = internal_breakpoint_with_function_spec
	(objfile->arch (), bp_objfile_data->overlay_msym, bp_overlay_event,
	 func_name);

      if (overlay_debugging == ovly_auto)
	{
	  b->enable_state = bp_enabled;
	  overlay_events_enabled = 1;
	}
      else
	{
	  b->enable_state = bp_disabled;
	  overlay_events_enabled = 0;
	}
    }
}

/* The longjmp masters of OBJFILE by name; true when some were made.  */

static bool
create_longjmp_master_breakpoint_names (objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  /* A file of no known architecture has no longjmp target to find.  */
  if (vornarch == nullptr || !vornarch_get_longjmp_target_p (vornarch))
    return false;

  struct breakpoint_objfile_data *bp_objfile_data
    = get_breakpoint_objfile_data (objfile);
  unsigned int installed_bp = 0;

  for (size_t i = 0; i < NUM_LONGJMP_NAMES; i++)
    {
      const char *func_name;

      if (msym_not_found_p (bp_objfile_data->longjmp_msym[i].minsym))
	continue;

      func_name = longjmp_names[i];
      if (bp_objfile_data->longjmp_msym[i].minsym == nullptr)
	{
	  bound_minimal_symbol m
	    = lookup_minimal_symbol_text (func_name, objfile);
	  if (m.minsym == nullptr)
	    {
	      /* Never looked up again in this object file.  */
	      bp_objfile_data->longjmp_msym[i].minsym = &msym_not_found;
	      continue;
	    }

	  bp_objfile_data->longjmp_msym[i] = m;
	}

      breakpoint *b = internal_breakpoint_with_function_spec
	(vornarch, bp_objfile_data->longjmp_msym[i], bp_longjmp_master,
	 func_name);
      b->enable_state = bp_disabled;
      installed_bp++;
    }

  return installed_bp > 0;
}

/* Masters of kind TYPE at the usable probes PROBES of OBJFILE, found
   once into *PROBES (with *SEARCHED) from PROVIDER and NAME; true when
   there were some.  Probes whose arguments cannot be read are of no use:
   the target of the jump is one of them.  */

static bool
create_master_breakpoints_at_probes (objfile *objfile, int *searched,
				     std::vector<probe *> *probes,
				     const char *provider, const char *name,
				     enum bptype type)
{
  struct vornarch *vornarch = objfile->arch ();
  if (vornarch == nullptr)
    return false;

  if (!*searched)
    {
      std::vector<probe *> found
	= find_probes_in_objfile (objfile, provider, name);

      if (!found.empty () && !found.front ()->can_evaluate_arguments ())
	found.clear ();
      *probes = std::move (found);
      *searched = 1;
    }

  if (probes->empty ())
    return false;

  std::string spec = string_printf ("-probe-stap %s:%s", provider, name);
  for (probe *p : *probes)
    {
      breakpoint *b
	= create_internal_breakpoint (vornarch,
				      p->get_relocated_address (objfile),
				      type);
      b->locspec = new_probe_location_spec (std::string (spec));
      b->enable_state = bp_disabled;
    }

  return true;
}

/* The longjmp masters of OBJFILE at the C library's probes.  */

static bool
create_longjmp_master_breakpoint_probe (objfile *objfile)
{
  struct breakpoint_objfile_data *bp_objfile_data
    = get_breakpoint_objfile_data (objfile);

  return create_master_breakpoints_at_probes
    (objfile, &bp_objfile_data->longjmp_searched,
     &bp_objfile_data->longjmp_probes, "libc", "longjmp",
     bp_longjmp_master);
}

void
create_longjmp_master_breakpoint ()
{
  scoped_restore_current_program_space restore_pspace;

  for (struct program_space *pspace : program_spaces)
    {
      set_current_program_space (pspace);

      for (objfile *obj : current_program_space->objfiles ())
	{
	  /* Separate debug files are searched through their owner.  */
	  if (obj->separate_debug_objfile_backlink != nullptr)
	    continue;

	  if (create_longjmp_master_breakpoint_probe (obj))
	    continue;

	  for (objfile *debug_objfile : obj->separate_debug_objfiles ())
	    if (create_longjmp_master_breakpoint_names (debug_objfile))
	      break;
	}
    }
}

void
create_std_terminate_master_breakpoint ()
{
  const char *const func_name = "std::terminate()";

  scoped_restore_current_program_space restore_pspace;

  for (struct program_space *pspace : program_spaces)
    {
      set_current_program_space (pspace);

      for (objfile *objfile : current_program_space->objfiles ())
	{
	  if (objfile->arch () == nullptr)
	    continue;

	  struct breakpoint_objfile_data *bp_objfile_data
	    = get_breakpoint_objfile_data (objfile);

	  if (msym_not_found_p (bp_objfile_data->terminate_msym.minsym))
	    continue;

	  if (bp_objfile_data->terminate_msym.minsym == nullptr)
	    {
	      bound_minimal_symbol m
		= lookup_minimal_symbol (func_name, nullptr, objfile);
	      if (m.minsym == nullptr
		  || (m.minsym->type () != mst_text
		      && m.minsym->type () != mst_file_text))
		{
		  /* A data symbol of that name is no function.  */
		  bp_objfile_data->terminate_msym.minsym = &msym_not_found;
		  continue;
		}
	      bp_objfile_data->terminate_msym = m;
	    }

	  breakpoint *b = internal_breakpoint_with_function_spec
	    (objfile->arch (), bp_objfile_data->terminate_msym,
	     bp_std_terminate_master, func_name);
	  b->enable_state = bp_disabled;
	}
    }
}

/* The exception master of OBJFILE by name.  */

static bool
create_exception_master_breakpoint_hook (objfile *objfile)
{
  const char *const func_name = "_Unwind_DebugHook";

  struct breakpoint_objfile_data *bp_objfile_data
    = get_breakpoint_objfile_data (objfile);

  if (msym_not_found_p (bp_objfile_data->exception_msym.minsym))
    return false;

  struct vornarch *vornarch = objfile->arch ();
  if (vornarch == nullptr)
    return false;

  if (bp_objfile_data->exception_msym.minsym == nullptr)
    {
      bound_minimal_symbol debug_hook
	= lookup_minimal_symbol (func_name, nullptr, objfile);
      if (debug_hook.minsym == nullptr)
	{
	  bp_objfile_data->exception_msym.minsym = &msym_not_found;
	  return false;
	}

      bp_objfile_data->exception_msym = debug_hook;
    }

  breakpoint *b = internal_breakpoint_with_function_spec
    (vornarch, bp_objfile_data->exception_msym, bp_exception_master,
     func_name);
  b->enable_state = bp_disabled;

  return true;
}

void
create_exception_master_breakpoint ()
{
  for (objfile *obj : current_program_space->objfiles ())
    {
      if (obj->separate_debug_objfile_backlink != nullptr)
	continue;

      struct breakpoint_objfile_data *bp_objfile_data
	= get_breakpoint_objfile_data (obj);
      if (create_master_breakpoints_at_probes
	    (obj, &bp_objfile_data->exception_searched,
	     &bp_objfile_data->exception_probes, "libgcc", "unwind",
	     bp_exception_master))
	continue;

      for (objfile *sepdebug : obj->separate_debug_objfiles ())
	if (create_exception_master_breakpoint_hook (sepdebug))
	  break;
    }
}

/* Re-set.  */

void
code_breakpoint::re_set ()
{
  /* Nothing can be re-set without a location.  */
  if (locspec != nullptr && locspec->empty_p ())
    {
      delete_breakpoint (this);
      return;
    }

  re_set_default (this);
}

void
internal_breakpoint::re_set ()
{
  switch (type)
    {
      /* The master breakpoints are made again by breakpoint_re_set.  */
    case bp_overlay_event:
    case bp_longjmp_master:
    case bp_std_terminate_master:
    case bp_exception_master:
      delete_breakpoint (this);
      break;

      /* The others stay where they were planted.  */
    default:
      break;
    }
}

void
breakpoint_re_set ()
{
  /* Without breakpoints nothing switches threads, and the current one is
     left alone.  */
  if (breakpoint_chain != nullptr)
  {
    scoped_restore_current_language save_language;
    scoped_restore save_input_radix = make_scoped_restore (&input_radix);
    scoped_restore_current_thread restore_thread;
    scoped_restore_current_program_space restore_pspace;
    scoped_restore save_language_mode
      = make_scoped_restore (&language_mode, language_mode_manual);

    /* No location is planted before all breakpoints were re-set.  */
    for (breakpoint *b : all_breakpoints_safe ())
      {
	try
	  {
	    input_radix = b->input_radix;
	    set_language (b->language->la_language);
	    b->re_set ();
	  }
	catch (const vorn_exception_error &ex)
	  {
	    exception_fprintf (vorn_stderr, ex,
			       "Error in re-setting breakpoint %d: ",
			       b->number);
	  }
      }
  }

  jit_breakpoint_re_set ();

  create_overlay_event_breakpoint ();
  create_longjmp_master_breakpoint ();
  create_std_terminate_master_breakpoint ();
  create_exception_master_breakpoint ();

  update_global_location_list (UGLL_MAY_INSERT);
}

/* Runs and execs.  */

void
update_breakpoints_after_exec ()
{
  /* The target has marked everything out: the old shadows mean nothing
     in the new image.  */
  for (bp_location *bploc : all_bp_locations ())
    if (bploc->pspace == current_program_space)
      vorn_assert (!bploc->inserted);

  for (breakpoint *b : all_breakpoints_safe ())
    {
      if (b->pspace != current_program_space)
	continue;

      /* Set anew for the new image.  */
      if (b->type == bp_single_step || b->type == bp_longjmp
	  || b->type == bp_longjmp_resume
	  || b->type == bp_longjmp_call_dummy || b->type == bp_exception
	  || b->type == bp_exception_resume || b->type == bp_step_resume
	  || b->type == bp_hp_step_resume || b->type == bp_shlib_event
	  || b->type == bp_thread_event || b->type == bp_overlay_event
	  || b->type == bp_longjmp_master
	  || b->type == bp_std_terminate_master
	  || b->type == bp_exception_master || b->type == bp_jit_event)
	{
	  delete_breakpoint (b);
	  continue;
	}

      /* The finish command deletes its own.  */
      if (b->type == bp_catchpoint || b->type == bp_finish)
	continue;

      /* An address without a symbol means nothing in the new image.  */
      if (b->locspec == nullptr || b->locspec->empty_p ())
	{
	  delete_breakpoint (b);
	  continue;
	}
    }
}

void
breakpoint_init_inferior (enum inf_context context)
{
  struct program_space *pspace = current_program_space;

  /* Breakpoints global to all inferiors stay as they are.  */
  if (vornarch_has_global_breakpoints (target_vornarch ()))
    return;

  mark_breakpoints_out ();

  for (breakpoint *b : all_breakpoints_safe ())
    {
      if (b->loc && b->loc->pspace != pspace)
	continue;

      switch (b->type)
	{
	case bp_call_dummy:
	case bp_longjmp_call_dummy:
	case bp_watchpoint_scope:
	case bp_shlib_event:
	case bp_step_resume:
	case bp_single_step:
	  delete_breakpoint (b);
	  break;

	case bp_watchpoint:
	case bp_hardware_watchpoint:
	case bp_read_watchpoint:
	case bp_access_watchpoint:
	  {
	    watchpoint *w = static_cast<watchpoint *> (b);

	    /* A local's frame is gone with the run.  */
	    if (w->exp_valid_block != nullptr)
	      delete_breakpoint (b);
	    else
	      {
		/* New locations are made when the program runs again.  */
		b->loc = nullptr;

		if (context == inf_starting)
		  {
		    /* The starting value is read afresh.  */
		    w->val = nullptr;
		    w->val_valid = false;
		  }
	      }
	  }
	  break;

	default:
	  break;
	}
    }

  for (bp_location *loc : moribund_locations)
    bp_location_ref_policy::decref (loc);
  moribund_locations.clear ();
}

void
breakpoint_program_space_exit (struct program_space *pspace)
{
  for (breakpoint *b : all_breakpoints_safe ())
    if (b->pspace == pspace)
      delete_breakpoint (b);

  /* Breakpoints that span program spaces keep their other locations.  */
  for (bp_location *loc : all_bp_locations ())
    if (loc->pspace == pspace)
      {
	bp_location **link = &loc->owner->loc;
	while (*link != nullptr && *link != loc)
	  link = &(*link)->next;
	if (*link == loc)
	  *link = loc->next;
	loc->next = nullptr;
      }

  update_global_location_list (UGLL_DONT_INSERT);
}

void
disable_breakpoints_before_startup ()
{
  current_program_space->executing_startup = 1;
  update_global_location_list (UGLL_DONT_INSERT);
}

void
enable_breakpoints_after_startup ()
{
  current_program_space->executing_startup = 0;
  breakpoint_re_set ();
}

/* Condition evaluation.  */

void
set_condition_evaluation_mode (const char *args, int from_tty,
			       struct cmd_list_element *c)
{
  const char *old_mode, *new_mode;

  if ((condition_evaluation_mode_1 == condition_evaluation_target)
      && !target_supports_evaluation_of_breakpoint_conditions ())
    {
      condition_evaluation_mode_1 = condition_evaluation_mode;
      warning (_("Target does not support breakpoint condition evaluation.\n"
		 "Using host evaluation mode instead."));
      return;
    }

  new_mode = translate_condition_evaluation_mode (condition_evaluation_mode_1);
  old_mode = translate_condition_evaluation_mode (condition_evaluation_mode);

  /* One side may be "auto": the value is stored even when both mean the
     same now.  */
  condition_evaluation_mode = condition_evaluation_mode_1;

  if (new_mode != old_mode)
    {
      if (new_mode == condition_evaluation_target)
	{
	  for (bp_location *loc : all_bp_locations ())
	    mark_breakpoint_location_modified (loc);
	}
      else
	{
	  /* The target drops the conditions it holds.  */
	  for (bp_location *loc : all_bp_locations ())
	    if (is_breakpoint (loc->owner) && loc->inserted)
	      loc->needs_update = true;
	}

      update_global_location_list (UGLL_MAY_INSERT);
    }
}
