// C++ exception catchpoints: "catch throw", "catch rethrow" and "catch
// catch", planted on the C++ runtime's exception probes or, without them,
// on its functions; and $_exception, the object thrown.

#include "vorn/defs.h"

#include <string>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/bp-internal.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/location.h"
#include "vorn/probe.h"
#include "vorn/progspace.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vornsupport/vorn_regex.h"

namespace {

/* Where each event is planted: the runtime's probe, or its function.  */
struct exception_names
{
  const char *probe;
  const char *function;
};

const struct exception_names exception_functions[] =
{
  { "-probe-stap libstdcxx:throw", "__cxa_throw" },
  { "-probe-stap libstdcxx:rethrow", "__cxa_rethrow" },
  { "-probe-stap libstdcxx:catch", "__cxa_begin_catch" },
};

struct exception_catchpoint : public code_breakpoint
{
  exception_catchpoint (struct vornarch *arch, bool temp,
			const char *cond_string_,
			enum exception_event_kind kind_,
			std::string &&except_rx)
    : code_breakpoint (arch, bp_catchpoint, temp, cond_string_),
      kind (kind_),
      exception_rx (std::move (except_rx)),
      pattern (exception_rx.empty ()
	       ? nullptr
	       : new compiled_regex (exception_rx.c_str (), REG_NOSUB,
				     _("invalid type-matching regexp")))
  {
    pspace = current_program_space;
    re_set ();
  }

  bp_location *allocate_location () override;
  void re_set () override;
  void check_status (struct bpstat *bs) override;
  int resources_needed (const bp_location *) override { return 1; }
  enum print_stop_action print_it (const bpstat *bs) const override;
  bool print_one (bp_location **) const override;
  void print_one_detail (ui_out *) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;

  enum exception_event_kind kind;
  /* The type-name pattern as given (empty for every type), and
     compiled.  */
  std::string exception_rx;
  std::unique_ptr<compiled_regex> pattern;
};

/* Read the runtime probe's arguments at the selected frame's pc: the
   thrown object's address (into ARG0, when asked for) and its
   std::type_info (into ARG1).  */
void
fetch_probe_arguments (struct value **arg0, struct value **arg1)
{
  frame_info_ptr frame = get_selected_frame (_("No frame selected"));
  CORE_ADDR pc = get_frame_pc (frame);
  struct bound_probe pc_probe;
  unsigned n_args;

  pc_probe = find_probe_by_pc (pc);
  if (pc_probe.prob == nullptr)
    error (_("did not find exception probe (does libstdcxx have SDT probes?)"));

  if (pc_probe.prob->get_provider () != "libstdcxx"
      || (pc_probe.prob->get_name () != "catch"
	  && pc_probe.prob->get_name () != "throw"
	  && pc_probe.prob->get_name () != "rethrow"))
    error (_("not stopped at a C++ exception catchpoint"));

  n_args = pc_probe.prob->get_argument_count (get_frame_arch (frame));
  if (n_args < 2)
    error (_("C++ exception catchpoint has too few arguments"));

  if (arg0 != nullptr)
    *arg0 = pc_probe.prob->evaluate_argument (0, frame);
  *arg1 = pc_probe.prob->evaluate_argument (1, frame);

  if ((arg0 != nullptr && *arg0 == nullptr) || *arg1 == nullptr)
    error (_("error computing probe argument at c++ exception catchpoint"));
}

bp_location *
exception_catchpoint::allocate_location ()
{
  return new bp_location (this, bp_loc_software_breakpoint);
}

void
exception_catchpoint::re_set ()
{
  std::vector<symtab_and_line> sals;
  struct program_space *filter_pspace = current_program_space;

  /* The probes first: they also give the thrown object.  */
  try
    {
      location_spec_up locspec
	= new_probe_location_spec (exception_functions[kind].probe);
      sals = parse_probes (locspec.get (), filter_pspace, nullptr);
    }
  catch (const vorn_exception_error &e)
    {
      /* No probes: the runtime's function.  */
      try
	{
	  explicit_location_spec explicit_loc
	    (exception_functions[kind].function);
	  sals = this->decode_location_spec (&explicit_loc, filter_pspace);
	}
      catch (const vorn_exception_error &ex)
	{
	  /* Not there (yet): no locations, until a library brings it.  */
	  if (ex.error != NOT_FOUND_ERROR)
	    throw;
	}
    }

  update_breakpoint_locations (this, filter_pspace, sals, {});
}

void
exception_catchpoint::check_status (struct bpstat *bs)
{
  std::string type_name;

  breakpoint::check_status (bs);
  if (!bs->stop)
    return;

  if (pattern == nullptr)
    return;

  const char *name = nullptr;
  vorn::unique_xmalloc_ptr<char> canon;
  try
    {
      struct value *typeinfo_arg;

      fetch_probe_arguments (nullptr, &typeinfo_arg);
      type_name = cplus_typename_from_type_info (typeinfo_arg);

      canon = cp_canonicalize_string (type_name.c_str ());
      name = (canon != nullptr ? canon.get () : type_name.c_str ());
    }
  catch (const vorn_exception_error &e)
    {
      /* Stop anyway: the user wants to see the exceptions.  */
      exception_print (vorn_stderr, e);
    }

  if (name != nullptr)
    {
      if (pattern->exec (name, 0, nullptr, 0) != 0)
	bs->stop = 0;
    }
}

enum print_stop_action
exception_catchpoint::print_it (const bpstat *bs) const
{
  struct ui_out *uiout = current_uiout;
  int bp_temp;

  annotate_catchpoint (number);
  maybe_print_thread_hit_breakpoint (uiout);

  bp_temp = disposition == disp_del;
  uiout->text (bp_temp ? "Temporary catchpoint "
			: "Catchpoint ");
  print_num_locno (bs, uiout);
  uiout->text ((kind == EX_EVENT_THROW ? " (exception thrown), "
		: (kind == EX_EVENT_CATCH ? " (exception caught), "
		   : " (exception rethrown), ")));
  if (uiout->is_mi_like_p ())
    {
      uiout->field_string ("reason", "breakpoint-hit");
      uiout->field_string ("disp", bpdisp_text (disposition));
    }
  return PRINT_SRC_AND_LOC;
}

bool
exception_catchpoint::print_one (bp_location **last_loc) const
{
  struct value_print_options opts;
  struct ui_out *uiout = current_uiout;

  get_user_print_options (&opts);

  if (opts.addressprint)
    uiout->field_skip ("addr");
  annotate_field (5);

  switch (kind)
    {
    case EX_EVENT_THROW:
      uiout->field_string ("what", "exception throw");
      if (uiout->is_mi_like_p ())
	uiout->field_string ("catch-type", "throw");
      break;

    case EX_EVENT_RETHROW:
      uiout->field_string ("what", "exception rethrow");
      if (uiout->is_mi_like_p ())
	uiout->field_string ("catch-type", "rethrow");
      break;

    case EX_EVENT_CATCH:
      uiout->field_string ("what", "exception catch");
      if (uiout->is_mi_like_p ())
	uiout->field_string ("catch-type", "catch");
      break;
    }

  return true;
}

void
exception_catchpoint::print_one_detail (struct ui_out *uiout) const
{
  if (!exception_rx.empty ())
    {
      uiout->text (_("\tmatching: "));
      uiout->field_string ("regexp", exception_rx);
      uiout->text ("\n");
    }
}

void
exception_catchpoint::print_mention () const
{
  struct ui_out *uiout = current_uiout;
  int bp_temp;

  bp_temp = disposition == disp_del;
  uiout->message ("%s %d %s",
		  (bp_temp ? _("Temporary catchpoint") : _("Catchpoint")),
		  number,
		  (kind == EX_EVENT_THROW
		   ? _("(throw)") : (kind == EX_EVENT_CATCH
				     ? _("(catch)") : _("(rethrow)"))));
}

void
exception_catchpoint::print_recreate (struct ui_file *fp) const
{
  int bp_temp;

  bp_temp = disposition == disp_del;
  vorn_printf (fp, bp_temp ? "tcatch " : "catch ");
  switch (kind)
    {
    case EX_EVENT_THROW:
      vorn_printf (fp, "throw");
      break;
    case EX_EVENT_CATCH:
      vorn_printf (fp, "catch");
      break;
    case EX_EVENT_RETHROW:
      vorn_printf (fp, "rethrow");
      break;
    }
  print_recreate_thread (fp);
}

/* The type-name pattern at the start of *STRING: its words up to an "if"
   word, inner blanks kept; *STRING moves past it.  */
std::string
extract_exception_regexp (const char **string)
{
  const char *start;
  const char *last, *last_space;

  start = skip_spaces (*string);

  last = start;
  last_space = start;
  while (*last != '\0')
    {
      const char *if_token = last;

      /* "if" as a word ends the pattern: the condition follows.  */
      if (check_for_argument (&if_token, "if", 2))
	break;

      /* Otherwise the next word.  */
      last = skip_to_space (last);
      last_space = last;
      last = skip_spaces (last);
    }

  *string = last;
  if (last_space > start)
    return std::string (start, last_space - start);
  return std::string ();
}

void
catch_exception_event_1 (enum exception_event_kind ex_event,
			 const char *arg, bool tempflag, int from_tty)
{
  const char *cond_string = nullptr;

  if (arg == nullptr)
    arg = "";
  arg = skip_spaces (arg);

  std::string except_rx = extract_exception_regexp (&arg);

  cond_string = ep_parse_optional_if_clause (&arg);

  if ((*arg != '\0') && !isspace ((unsigned char) *arg))
    error (_("Junk at end of arguments."));

  if (ex_event != EX_EVENT_THROW
      && ex_event != EX_EVENT_CATCH
      && ex_event != EX_EVENT_RETHROW)
    error (_("Unsupported or unknown exception event; cannot catch it"));

  std::unique_ptr<exception_catchpoint> cp
    (new exception_catchpoint (get_current_arch (), tempflag, cond_string,
			       ex_event, std::move (except_rx)));

  install_breakpoint (0, breakpoint_up (cp.release ()), 1);
}

void
catch_catch_command (const char *arg, int from_tty,
		     struct cmd_list_element *command)
{
  bool tempflag = get_cmd_context (command) == CATCH_TEMPORARY;

  catch_exception_event (EX_EVENT_CATCH, arg, tempflag, from_tty);
}

void
catch_throw_command (const char *arg, int from_tty,
		     struct cmd_list_element *command)
{
  bool tempflag = get_cmd_context (command) == CATCH_TEMPORARY;

  catch_exception_event (EX_EVENT_THROW, arg, tempflag, from_tty);
}

void
catch_rethrow_command (const char *arg, int from_tty,
		       struct cmd_list_element *command)
{
  bool tempflag = get_cmd_context (command) == CATCH_TEMPORARY;

  catch_exception_event (EX_EVENT_RETHROW, arg, tempflag, from_tty);
}

/* $_exception: the object being thrown or caught, of its own type.  */
struct value *
compute_exception (struct vornarch *argc, struct internalvar *var,
		   void *ignore)
{
  struct value *arg0, *arg1;
  struct type *obj_type;

  fetch_probe_arguments (&arg0, &arg1);

  /* The type from its std::type_info, then the object at the pointer
     the probe gives.  */
  obj_type = cplus_type_from_type_info (arg1);
  return value_ind (value_cast (lookup_pointer_type (obj_type), arg0));
}

const struct internalvar_funcs exception_funcs =
{
  compute_exception,
  nullptr,
};

} /* namespace */

void
catch_exception_event (enum exception_event_kind ex_event,
		       const char *arg, bool tempflag, int from_tty)
{
  catch_exception_event_1 (ex_event, arg, tempflag, from_tty);
}

bool
is_exception_catchpoint (breakpoint *bp)
{
  return dynamic_cast<exception_catchpoint *> (bp) != nullptr;
}

void _initialize_break_catch_throw ();
void
_initialize_break_catch_throw ()
{
  /* Add catch and tcatch sub-commands.  */
  add_catch_command ("catch", _("\
Catch an exception, when caught."),
		     catch_catch_command,
		     nullptr,
		     CATCH_PERMANENT,
		     CATCH_TEMPORARY);
  add_catch_command ("throw", _("\
Catch an exception, when thrown."),
		     catch_throw_command,
		     nullptr,
		     CATCH_PERMANENT,
		     CATCH_TEMPORARY);
  add_catch_command ("rethrow", _("\
Catch an exception, when rethrown."),
		     catch_rethrow_command,
		     nullptr,
		     CATCH_PERMANENT,
		     CATCH_TEMPORARY);

  create_internalvar_type_lazy ("_exception", &exception_funcs, nullptr);
}
