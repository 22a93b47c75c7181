// The breakpoint classes and their locations: kinds and their texts,
// construction, numbering, the chain of all breakpoints, announcements,
// script lines and the location column; the module's start-up.

#include "vorn/defs.h"
#include "vorn/breakpoint.h"

#include "vorn/arch-utils.h"
#include "vorn/bp-internal.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-script.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/location.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/overlay.h"
#include "vorn/printcmd.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/tid-parse.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/vorn-demangle.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"

breakpoint *breakpoint_chain;
int breakpoint_count;
int prev_breakpoint_count;
int tracepoint_count;
int rbreak_start_breakpoint_count;
int internal_breakpoint_number = -1;
int executing_breakpoint_commands;
bool breakpoint_proceeded;
int overlay_events_enabled;

/* Kinds and their texts.  */

struct ep_type_description
{
  enum bptype type;
  const char *description;
};

static const ep_type_description bptypes[] =
{
  { bp_none, "?deleted?" },
  { bp_breakpoint, "breakpoint" },
  { bp_hardware_breakpoint, "hw breakpoint" },
  { bp_single_step, "sw single-step" },
  { bp_until, "until" },
  { bp_finish, "finish" },
  { bp_watchpoint, "watchpoint" },
  { bp_hardware_watchpoint, "hw watchpoint" },
  { bp_read_watchpoint, "read watchpoint" },
  { bp_access_watchpoint, "acc watchpoint" },
  { bp_longjmp, "longjmp" },
  { bp_longjmp_resume, "longjmp resume" },
  { bp_longjmp_call_dummy, "longjmp for call dummy" },
  { bp_exception, "exception" },
  { bp_exception_resume, "exception resume" },
  { bp_step_resume, "step resume" },
  { bp_hp_step_resume, "high-priority step resume" },
  { bp_watchpoint_scope, "watchpoint scope" },
  { bp_call_dummy, "call dummy" },
  { bp_std_terminate, "std::terminate" },
  { bp_shlib_event, "shlib events" },
  { bp_thread_event, "thread events" },
  { bp_overlay_event, "overlay events" },
  { bp_longjmp_master, "longjmp master" },
  { bp_std_terminate_master, "std::terminate master" },
  { bp_exception_master, "exception master" },
  { bp_catchpoint, "catchpoint" },
  { bp_tracepoint, "tracepoint" },
  { bp_fast_tracepoint, "fast tracepoint" },
  { bp_static_tracepoint, "static tracepoint" },
  { bp_static_marker_tracepoint, "static marker tracepoint" },
  { bp_dprintf, "dprintf" },
  { bp_jit_event, "jit events" },
  { bp_gnu_ifunc_resolver, "STT_GNU_IFUNC resolver" },
  { bp_gnu_ifunc_resolver_return, "STT_GNU_IFUNC resolver return" },
};

const char *
bptype_string (enum bptype type)
{
  if ((int) type >= (int) ARRAY_SIZE (bptypes) || (int) type < 0
      || (int) type != bptypes[type].type)
    internal_error (_("bptypes table does not describe type #%d."),
		    (int) type);
  return bptypes[type].description;
}

const char *
bpdisp_text (enum bpdisp disp)
{
  static const char *const bpdisps[] = { "del", "dstp", "dis", "keep" };
  vorn_assert ((int) disp >= 0 && (int) disp < (int) ARRAY_SIZE (bpdisps));
  return bpdisps[disp];
}

bool
is_breakpoint (const breakpoint *b)
{
  return (b->type == bp_breakpoint || b->type == bp_hardware_breakpoint
	  || b->type == bp_dprintf);
}

bool
is_watchpoint (const breakpoint *b)
{
  return b->type >= bp_watchpoint && b->type <= bp_access_watchpoint;
}

bool
is_hardware_watchpoint (const breakpoint *b)
{
  return (b->type == bp_hardware_watchpoint || b->type == bp_read_watchpoint
	  || b->type == bp_access_watchpoint);
}

bool
is_tracepoint (const breakpoint *b)
{
  return b->type >= bp_tracepoint && b->type <= bp_static_marker_tracepoint;
}

bool
is_catchpoint (const breakpoint *b)
{
  return b->type == bp_catchpoint;
}

/* The location type a location of breakpoint kind TYPE gets.  */

static bp_loc_type
bp_location_from_bp_type (bptype type)
{
  switch (type)
    {
    case bp_breakpoint:
    case bp_single_step:
    case bp_until:
    case bp_finish:
    case bp_longjmp:
    case bp_longjmp_resume:
    case bp_longjmp_call_dummy:
    case bp_exception:
    case bp_exception_resume:
    case bp_step_resume:
    case bp_hp_step_resume:
    case bp_watchpoint_scope:
    case bp_call_dummy:
    case bp_std_terminate:
    case bp_shlib_event:
    case bp_thread_event:
    case bp_overlay_event:
    case bp_jit_event:
    case bp_longjmp_master:
    case bp_std_terminate_master:
    case bp_exception_master:
    case bp_gnu_ifunc_resolver:
    case bp_gnu_ifunc_resolver_return:
    case bp_dprintf:
      return bp_loc_software_breakpoint;
    case bp_hardware_breakpoint:
      return bp_loc_hardware_breakpoint;
    case bp_hardware_watchpoint:
    case bp_read_watchpoint:
    case bp_access_watchpoint:
      return bp_loc_hardware_watchpoint;
    case bp_watchpoint:
      return bp_loc_software_watchpoint;
    case bp_catchpoint:
    case bp_tracepoint:
    case bp_fast_tracepoint:
    case bp_static_tracepoint:
    case bp_static_marker_tracepoint:
      return bp_loc_other;
    default:
      internal_error (_("unknown breakpoint type"));
    }
}

/* Locations.  */

bp_location::bp_location (breakpoint *owner_, bp_loc_type type)
  : loc_type (type), owner (owner_)
{
  if (type == bp_loc_software_breakpoint
      || type == bp_loc_hardware_breakpoint)
    mark_breakpoint_location_modified (this);
  incref ();
}

bp_location::bp_location (breakpoint *owner_)
  : bp_location (owner_, bp_location_from_bp_type (owner_->type))
{
}

bp_location::~bp_location () = default;

void
bp_location_ref_policy::incref (bp_location *loc)
{
  loc->incref ();
}

void
bp_location_ref_policy::decref (bp_location *loc)
{
  vorn_assert (loc->refcount () > 0);
  loc->decref ();
  if (loc->refcount () == 0)
    delete loc;
}

/* Breakpoints.  */

breakpoint::breakpoint (struct vornarch *arch, bptype type_, bool temporary,
			const char *cond_string_)
  : type (type_),
    disposition (temporary ? disp_del : disp_donttouch),
    vornarch (arch),
    language (current_language),
    input_radix (::input_radix),
    cond_string (cond_string_ != nullptr
		 ? make_unique_xstrdup (cond_string_) : nullptr),
    related_breakpoint (this)
{
}

breakpoint::~breakpoint () = default;

bp_location *
breakpoint::allocate_location ()
{
  return new bp_location (this);
}

int
breakpoint::insert_location (bp_location *)
{
  internal_error (_("%s: pure virtual function called"), "insert_location");
}

int
breakpoint::remove_location (bp_location *, enum remove_bp_reason)
{
  internal_error (_("%s: pure virtual function called"), "remove_location");
}

int
breakpoint::breakpoint_hit (const bp_location *, const address_space *,
			    CORE_ADDR, const target_waitstatus &)
{
  internal_error (_("%s: pure virtual function called"), "breakpoint_hit");
}

int
breakpoint::resources_needed (const bp_location *)
{
  internal_error (_("%s: pure virtual function called"), "resources_needed");
}

enum print_stop_action
breakpoint::print_it (const bpstat *) const
{
  internal_error (_("%s: pure virtual function called"), "print_it");
}

void
breakpoint::print_mention () const
{
  internal_error (_("%s: pure virtual function called"), "print_mention");
}

void
breakpoint::print_recreate (struct ui_file *) const
{
  internal_error (_("%s: pure virtual function called"), "print_recreate");
}

void
breakpoint::print_recreate_thread (struct ui_file *fp) const
{
  if (thread != -1)
    vorn_printf (fp, " thread %d", thread);
  if (task != 0)
    vorn_printf (fp, " task %d", task);
  vorn_printf (fp, "\n");
}

void
add_dummy_location (breakpoint *b, struct program_space *pspace)
{
  vorn_assert (b->loc == nullptr);
  b->loc = new bp_location (b, bp_loc_other);
  b->loc->pspace = pspace;
}

catchpoint::catchpoint (struct vornarch *arch, bool temporary,
			const char *cond_string_)
  : breakpoint (arch, bp_catchpoint, temporary, cond_string_)
{
  add_dummy_location (this, current_program_space);
  pspace = current_program_space;
}

/* Internal breakpoints.  */

internal_breakpoint::internal_breakpoint (struct vornarch *arch, bptype type,
					  CORE_ADDR address)
  : code_breakpoint (arch, type, true)
{
  symtab_and_line sal;
  sal.pc = address;
  sal.section = find_pc_overlay (sal.pc);
  sal.pspace = current_program_space;
  add_location (sal);

  pspace = current_program_space;
  disposition = disp_donttouch;
}

breakpoint *
add_to_breakpoint_chain (breakpoint_up &&b)
{
  breakpoint *result = b.get ();
  breakpoint **link = &breakpoint_chain;
  while (*link != nullptr)
    link = &(*link)->next;
  *link = b.release ();
  return result;
}

breakpoint *
create_internal_breakpoint (struct vornarch *arch, CORE_ADDR address,
			    enum bptype type)
{
  breakpoint_up b (new internal_breakpoint (arch, type, address));
  b->number = internal_breakpoint_number--;
  return add_to_breakpoint_chain (std::move (b));
}

/* The same at a minimal symbol: the address of its code.  */

static breakpoint *
create_internal_breakpoint (struct vornarch *arch, bound_minimal_symbol &msym,
			    enum bptype type)
{
  CORE_ADDR address = msym.value_address ();
  address = vornarch_convert_from_func_ptr_addr
    (arch, address, current_inferior ()->top_target ());
  if (vornarch_skip_entrypoint_p (arch))
    address = vornarch_skip_entrypoint (arch, address);
  return create_internal_breakpoint (arch, address, type);
}

breakpoint *
create_internal_breakpoint_at_msym (struct vornarch *arch,
				    bound_minimal_symbol &msym,
				    enum bptype type)
{
  return create_internal_breakpoint (arch, msym, type);
}

breakpoint *
create_jit_event_breakpoint (struct vornarch *arch, CORE_ADDR address)
{
  return create_internal_breakpoint (arch, address, bp_jit_event);
}

/* Momentary breakpoints.  */

momentary_breakpoint::momentary_breakpoint (struct vornarch *arch,
					    bptype type,
					    struct program_space *pspace_,
					    const struct frame_id &frame_id_,
					    int thread_)
  : code_breakpoint (arch, type)
{
  /* A frame id that is only made up cannot be found again.  */
  vorn_assert (!frame_id_artificial_p (frame_id_));
  vorn_assert (thread_ > 0);

  pspace = pspace_;
  enable_state = bp_enabled;
  disposition = disp_donttouch;
  frame_id = frame_id_;
  thread = thread_;
}

longjmp_breakpoint::~longjmp_breakpoint ()
{
  thread_info *tp = find_thread_global_id (thread);
  if (tp != nullptr)
    tp->initiating_frame = null_frame_id;
}

breakpoint_up
new_momentary_breakpoint (struct vornarch *arch, enum bptype type,
			  struct program_space *pspace,
			  const struct frame_id &frame_id, int thread)
{
  if (type == bp_longjmp || type == bp_exception)
    return breakpoint_up (new longjmp_breakpoint (arch, type, pspace,
						  frame_id, thread));
  return breakpoint_up (new momentary_breakpoint (arch, type, pspace,
						  frame_id, thread));
}

/* Lookup.  */

std::vector<tracepoint *>
all_tracepoints ()
{
  std::vector<tracepoint *> result;
  for (breakpoint *b : all_breakpoints ())
    if (is_tracepoint (b))
      result.push_back (static_cast<tracepoint *> (b));
  return result;
}

breakpoint *
get_breakpoint (int num)
{
  for (breakpoint *b : all_breakpoints ())
    if (b->number == num)
      return b;
  return nullptr;
}

tracepoint *
get_tracepoint (int num)
{
  for (tracepoint *t : all_tracepoints ())
    if (t->number == num)
      return t;
  return nullptr;
}

tracepoint *
get_tracepoint_by_number_on_target (int num)
{
  for (tracepoint *t : all_tracepoints ())
    if (t->number_on_target == num)
      return t;
  return nullptr;
}

const counted_command_line &
breakpoint_commands (breakpoint *b)
{
  return b->commands;
}

void
clear_breakpoint_hit_counts ()
{
  for (breakpoint *b : all_breakpoints ())
    b->hit_count = 0;
}

scoped_rbreak_breakpoints::scoped_rbreak_breakpoints ()
{
  rbreak_start_breakpoint_count = breakpoint_count;
}

scoped_rbreak_breakpoints::~scoped_rbreak_breakpoints ()
{
  prev_breakpoint_count = rbreak_start_breakpoint_count;
}

const struct breakpoint_ops *
breakpoint_ops_for_location_spec (const location_spec *locspec,
				  bool is_tracepoint)
{
  if (locspec != nullptr && locspec->type () == PROBE_LOCATION_SPEC)
    return (is_tracepoint ? &tracepoint_probe_breakpoint_ops
	    : &bkpt_probe_breakpoint_ops);
  return &code_breakpoint_ops;
}

struct vornarch *
get_sal_arch (const symtab_and_line &sal)
{
  if (sal.section != nullptr)
    return sal.section->objfile->arch ();
  if (sal.symtab != nullptr)
    return sal.symtab->compunit ()->objfile ()->arch ();
  return nullptr;
}

/* Announcements.  */

/* " at ADDRESS", ": file F, line L." or ": SPEC." and the location
   count.  */

static void
say_where (const breakpoint *b)
{
  struct value_print_options opts;
  get_user_print_options (&opts);

  if (b->loc == nullptr)
    {
      const char *spec = b->locspec != nullptr ? b->locspec->to_string ()
			 : nullptr;
      if (spec == nullptr)
	spec = "";
      if (b->extra_string == nullptr)
	vorn_printf (_(" (%s) pending."), spec);
      else if (b->type == bp_dprintf)
	vorn_printf (_(" (%s,%s) pending."), spec, b->extra_string.get ());
      else
	vorn_printf (_(" (%s %s) pending."), spec, b->extra_string.get ());
      return;
    }

  if (opts.addressprint || b->loc->symtab == nullptr)
    vorn_printf (" at %ps",
		 styled_string (address_style.style (),
				paddress (b->loc->vornarch, b->loc->address)));
  if (b->loc->symtab != nullptr)
    {
      if (b->loc->next == nullptr)
	{
	  const char *filename
	    = symtab_to_filename_for_display (b->loc->symtab);
	  vorn_printf (": file %ps, line %d.",
		       styled_string (file_name_style.style (), filename),
		       b->loc->line_number);
	}
      else
	{
	  const char *spec = b->locspec != nullptr ? b->locspec->to_string ()
			     : nullptr;
	  vorn_printf (": %s.", spec != nullptr ? spec : "");
	}
    }

  int n = 0;
  for (bp_location *loc : b->locations ())
    {
      (void) loc;
      n++;
    }
  if (n > 1)
    vorn_printf (" (%d locations)", n);
}

void
mention (const breakpoint *b)
{
  b->print_mention ();
  current_uiout->text ("\n");
}

void
ordinary_breakpoint::print_mention () const
{
  const struct ui_out *uiout = current_uiout;
  if (uiout->is_mi_like_p ())
    return;

  switch (type)
    {
    case bp_breakpoint:
    case bp_gnu_ifunc_resolver:
      if (disposition == disp_del)
	vorn_printf (_("Temporary breakpoint"));
      else
	vorn_printf (_("Breakpoint"));
      vorn_printf (_(" %d"), number);
      if (type == bp_gnu_ifunc_resolver)
	vorn_printf (_(" at gnu-indirect-function resolver"));
      break;
    case bp_hardware_breakpoint:
      vorn_printf (_("Hardware assisted breakpoint %d"), number);
      break;
    case bp_dprintf:
      vorn_printf (_("Dprintf %d"), number);
      break;
    default:
      break;
    }

  say_where (this);
}

int
ordinary_breakpoint::resources_needed (const bp_location *bl)
{
  /* One debug register per hardware breakpoint location.  */
  vorn_assert (type == bp_hardware_breakpoint);
  return 1;
}

void
ordinary_breakpoint::print_recreate (struct ui_file *fp) const
{
  if (type == bp_breakpoint && disposition == disp_del)
    vorn_printf (fp, "tbreak");
  else if (type == bp_breakpoint)
    vorn_printf (fp, "break");
  else if (type == bp_hardware_breakpoint && disposition == disp_del)
    vorn_printf (fp, "thbreak");
  else if (type == bp_hardware_breakpoint)
    vorn_printf (fp, "hbreak");
  else
    internal_error (_("unhandled breakpoint type %d"), (int) type);

  vorn_printf (fp, " %s", locspec->to_string ());

  /* A pending breakpoint still holds its condition in the extra text.  */
  if (loc == nullptr && extra_string != nullptr)
    vorn_printf (fp, " %s", extra_string.get ());

  print_recreate_thread (fp);
}

void
dprintf_breakpoint::print_recreate (struct ui_file *fp) const
{
  vorn_printf (fp, "dprintf %s,%s", locspec->to_string (),
	       extra_string.get ());
  print_recreate_thread (fp);
}

void
tracepoint::print_mention () const
{
  if (current_uiout->is_mi_like_p ())
    return;

  switch (type)
    {
    case bp_tracepoint:
      vorn_printf (_("Tracepoint"));
      vorn_printf (_(" %d"), number);
      break;
    case bp_fast_tracepoint:
      vorn_printf (_("Fast tracepoint"));
      vorn_printf (_(" %d"), number);
      break;
    case bp_static_tracepoint:
    case bp_static_marker_tracepoint:
      vorn_printf (_("Static tracepoint"));
      vorn_printf (_(" %d"), number);
      break;
    default:
      internal_error (_("unhandled tracepoint type %d"), (int) type);
    }

  say_where (this);
}

void
tracepoint::print_recreate (struct ui_file *fp) const
{
  if (type == bp_fast_tracepoint)
    vorn_printf (fp, "ftrace");
  else if (type == bp_static_tracepoint
	   || type == bp_static_marker_tracepoint)
    vorn_printf (fp, "strace");
  else if (type == bp_tracepoint)
    vorn_printf (fp, "trace");
  else
    internal_error (_("unhandled tracepoint type %d"), (int) type);

  vorn_printf (fp, " %s", locspec->to_string ());
  print_recreate_thread (fp);

  if (pass_count)
    vorn_printf (fp, "  passcount %d\n", pass_count);
}

void
tracepoint::print_one_detail (ui_out *uiout) const
{
  if (!static_trace_marker_id.empty ())
    {
      vorn_assert (type == bp_static_tracepoint
		   || type == bp_static_marker_tracepoint);
      uiout->message ("\tmarker id is %pF\n",
		      string_field ("static-tracepoint-marker-string-id",
				    static_trace_marker_id.c_str ()));
    }
}

/* The location column of the breakpoint table.  */

/* The column at which the "what" field of the current table starts.  */

static int
wrap_indent_at_field (struct ui_out *uiout, const char *col_name)
{
  int total_width = 0;
  for (int i = 1; ; i++)
    {
      int width, align;
      const char *name;
      if (!uiout->query_table_field (i, &width, &align, &name))
	return 0;
      if (strcmp (name, col_name) == 0)
	return total_width;
      total_width += width + 1;
    }
}

void
print_breakpoint_location (const breakpoint *b, const bp_location *loc)
{
  scoped_restore_current_program_space restore_pspace;
  struct ui_out *uiout = current_uiout;

  if (loc != nullptr && loc->shlib_disabled)
    loc = nullptr;

  if (loc != nullptr)
    set_current_program_space (loc->pspace);

  if (b->display_canonical)
    uiout->field_string ("what", b->locspec->to_string ());
  else if (loc != nullptr && loc->symtab != nullptr)
    {
      const struct symbol *sym = loc->symbol;
      if (sym != nullptr)
	{
	  uiout->text ("in ");
	  uiout->field_string ("func", sym->print_name (),
			       function_name_style.style ());
	  uiout->text (" ");
	  uiout->wrap_hint (wrap_indent_at_field (uiout, "what"));
	  uiout->text ("at ");
	}
      uiout->field_string ("file",
			   symtab_to_filename_for_display (loc->symtab),
			   file_name_style.style ());
      uiout->text (":");
      if (uiout->is_mi_like_p ())
	uiout->field_string ("fullname", symtab_to_fullname (loc->symtab));
      uiout->field_signed ("line", loc->line_number);
    }
  else if (loc != nullptr)
    {
      string_file stb;
      print_address_symbolic (loc->vornarch, loc->address, &stb, demangle,
			      "");
      uiout->field_stream ("at", stb);
    }
  else
    {
      const char *spec = b->locspec != nullptr ? b->locspec->to_string ()
			 : nullptr;
      uiout->field_string ("pending", spec != nullptr ? spec : "");
      /* The condition and the like still sit unparsed in the extra text
	 of a pending breakpoint.  */
      if (b->extra_string != nullptr && !uiout->is_mi_like_p ())
	{
	  if (b->type == bp_dprintf)
	    uiout->text (",");
	  else
	    uiout->text (" ");
	  uiout->text (b->extra_string.get ());
	}
    }

  if (loc != nullptr && is_breakpoint (b)
      && breakpoint_condition_evaluation_mode () == condition_evaluation_target
      && bp_condition_evaluator (b) == condition_evaluation_both)
    {
      uiout->text (" (");
      uiout->field_string ("evaluated-by",
			   (loc->cond_bytecode != nullptr
			    && target_evaluates_conditions ())
			   ? condition_evaluation_target
			   : condition_evaluation_host);
      uiout->text (")");
    }
}

/* Life cycle hooks called from outside.  */

void
breakpoint_re_set_thread (breakpoint *b)
{
  if (b->thread != -1)
    {
      b->thread = inferior_thread ()->global_num;
      /* The breakpoint followed the fork into the current program
	 space.  */
      if (b->loc != nullptr)
	b->loc->pspace = current_program_space;
    }
}

void
delete_longjmp_breakpoint_at_next_stop (int thread)
{
  for (breakpoint *b : all_breakpoints_safe ())
    if ((b->type == bp_longjmp || b->type == bp_exception)
	&& b->thread == thread)
      b->disposition = disp_del_at_next_stop;
}

void
remove_solib_event_breakpoints_at_next_stop ()
{
  for (breakpoint *b : all_breakpoints_safe ())
    if (b->type == bp_shlib_event && b->loc != nullptr
	&& b->loc->pspace == current_program_space)
      b->disposition = disp_del_at_next_stop;
}

void
remove_threaded_breakpoints (thread_info *tp, int silent)
{
  for (breakpoint *b : all_breakpoints_safe ())
    if (b->thread == tp->global_num && user_breakpoint_p (b))
      {
	b->disposition = disp_del_at_next_stop;
	vorn_printf (_("\
Thread-specific breakpoint %d deleted - thread %s no longer in the thread list.\n"),
		     b->number, print_thread_id (tp));
	/* Hide it from every listing until it is deleted.  */
	b->number = 0;
      }
}

void
breakpoint_free_objfile (struct objfile *objfile)
{
  for (bp_location *loc : all_bp_locations ())
    if (loc->symtab != nullptr && loc->symtab->compunit ()->objfile () == objfile)
      loc->symtab = nullptr;
}

/* Catch sub-commands.  */

cmd_list_element *catch_cmdlist;
cmd_list_element *tcatch_cmdlist;

void
add_catch_command (const char *name, const char *docstring,
		   cmd_func_ftype *func, completer_ftype *completer,
		   void *user_data_catch, void *user_data_tcatch)
{
  struct cmd_list_element *command;

  command = add_cmd (name, class_breakpoint, docstring, &catch_cmdlist);
  command->func = func;
  vorn_assert (get_cmd_context (command) == nullptr);
  set_cmd_context (command, user_data_catch);
  set_cmd_completer (command, completer);

  command = add_cmd (name, class_breakpoint, docstring, &tcatch_cmdlist);
  command->func = func;
  vorn_assert (get_cmd_context (command) == nullptr);
  set_cmd_context (command, user_data_tcatch);
  set_cmd_completer (command, completer);
}

const char *
ep_parse_optional_if_clause (const char **arg)
{
  const char *cond_string;

  if ((*arg)[0] != 'i' || (*arg)[1] != 'f'
      || !isspace ((unsigned char) (*arg)[2]))
    return nullptr;

  /* Skip the "if" keyword and the blanks after it.  */
  (*arg) += 2;
  *arg = skip_spaces (*arg);
  cond_string = *arg;

  /* The condition runs to the end of the line.  */
  (*arg) += strlen (cond_string);

  return cond_string;
}

/* Start-up.  */

extern const vorn::option::option_def_group condition_command_options_group ();
extern const vorn::option::option_def_group watch_options_group ();
extern void show_can_use_hw_watchpoints (struct ui_file *, int,
					 struct cmd_list_element *,
					 const char *);
extern void show_pending_break_support (struct ui_file *, int,
					struct cmd_list_element *,
					const char *);
extern void show_automatic_hardware_breakpoints (struct ui_file *, int,
						 struct cmd_list_element *,
						 const char *);
extern void show_always_inserted_mode (struct ui_file *, int,
				       struct cmd_list_element *,
				       const char *);
extern void show_condition_evaluation_mode (struct ui_file *, int,
					    struct cmd_list_element *,
					    const char *);

cmd_list_element *enablebreaklist;
static cmd_list_element *breakpoint_set_cmdlist;
static cmd_list_element *breakpoint_show_cmdlist;

static const char *const condition_evaluation_enums[] = {
  condition_evaluation_auto,
  condition_evaluation_host,
  condition_evaluation_target,
  nullptr
};

static const char *const dprintf_style_enums[] = {
  dprintf_style_vorn,
  dprintf_style_call,
  dprintf_style_agent,
  nullptr
};

#define BREAK_ARGS_HELP(command) \
command " [PROBE_MODIFIER] [LOCATION] [thread THREADNUM]\n\
\t[-force-condition] [if CONDITION]\n\
PROBE_MODIFIER shall be present if the command is to be placed in a\n\
probe point.  Accepted values are `-probe' (for a generic, automatically\n\
guessed probe type), `-probe-stap' (for a SystemTap probe) or\n\
`-probe-dtrace' (for a DTrace probe).\n\
LOCATION may be a linespec, address, or explicit location as described\n\
below.\n\
\n\
With no LOCATION, uses current execution address of the selected\n\
stack frame.  This is useful for breaking on return to a stack frame.\n\
\n\
THREADNUM is the number from \"info threads\".\n\
CONDITION is a boolean expression.\n\
\n\
With the \"-force-condition\" flag, the condition is defined even when\n\
it is invalid for all current locations."

static void
breakpoint_solib_unloaded (struct so_list *solib)
{
  disable_breakpoints_in_unloaded_shlib (current_program_space, solib);
}

void _initialize_breakpoint ();
void
_initialize_breakpoint ()
{
  struct cmd_list_element *c;

  vorn::observers::solib_unloaded.attach (breakpoint_solib_unloaded,
					  "breakpoint");
  vorn::observers::free_objfile.attach (disable_breakpoints_in_freed_objfile,
					"breakpoint");
  vorn::observers::memory_changed.attach (invalidate_bp_value_on_memory_change,
					  "breakpoint");
  vorn::observers::about_to_proceed.attach (breakpoint_about_to_proceed,
					    "breakpoint");
  vorn::observers::thread_exit.attach (remove_threaded_breakpoints,
				       "breakpoint");

  breakpoint_chain = 0;
  breakpoint_count = 0;
  tracepoint_count = 0;

  add_com ("ignore", class_breakpoint, ignore_command, _("\
Set ignore-count of breakpoint number N to COUNT.\n\
Usage is `ignore N COUNT'."));

  add_com ("commands", class_breakpoint, commands_command, _("\
Set commands to be executed when the given breakpoints are hit.\n\
Give a space-separated breakpoint list as argument after \"commands\".\n\
A list element can be a breakpoint number (e.g. `5') or a range of numbers\n\
(e.g. `5-7'), or an empty list to apply to the breakpoints of the last\n\
command that made breakpoints.\n\
With no argument, the targeted breakpoint is the last one set.\n\
The commands themselves follow starting on the next line.\n\
Type a line containing \"end\" to indicate the end of them.\n\
Give \"silent\" as the first line to make the breakpoint silent;\n\
then no output is printed when it is hit, except what the commands print."));

  const auto cc_opts = condition_command_options_group ();
  static std::string condition_command_help
    = vorn::option::build_help (_("\
Specify breakpoint number N to break only if COND is true.\n\
Usage is `condition [OPTION] N COND', where N is an integer and COND\n\
is an expression to be evaluated whenever breakpoint N is reached.\n\
\n\
Options:\n\
%OPTIONS%"), cc_opts);

  c = add_com ("condition", class_breakpoint, condition_command,
	       condition_command_help.c_str ());
  set_cmd_completer_handle_brkchars (c, condition_completer);

  c = add_com ("tbreak", class_breakpoint, tbreak_command, _("\
Set a temporary breakpoint.\n\
Like \"break\" except the breakpoint is only temporary,\n\
so it will be deleted when hit.  Equivalent to \"break\" followed\n\
by using \"enable delete\" on the breakpoint number.\n\
\n"
BREAK_ARGS_HELP ("tbreak")));
  set_cmd_completer (c, location_completer);

  c = add_com ("hbreak", class_breakpoint, hbreak_command, _("\
Set a hardware assisted breakpoint.\n\
Like \"break\" except the breakpoint requires hardware support,\n\
some target hardware may not have this support.\n\
\n"
BREAK_ARGS_HELP ("hbreak")));
  set_cmd_completer (c, location_completer);

  c = add_com ("thbreak", class_breakpoint, thbreak_command, _("\
Set a temporary hardware assisted breakpoint.\n\
Like \"hbreak\" except the breakpoint is only temporary,\n\
so it will be deleted when hit.\n\
\n"
BREAK_ARGS_HELP ("thbreak")));
  set_cmd_completer (c, location_completer);

  cmd_list_element *enable_cmd
    = add_prefix_cmd ("enable", class_breakpoint, enable_command, _("\
Enable all or some breakpoints.\n\
Usage: enable [BREAKPOINTNUM]...\n\
Give breakpoint numbers (separated by spaces) as arguments.\n\
With no subcommand, breakpoints are enabled until you command otherwise.\n\
This is used to cancel the effect of the \"disable\" command.\n\
With a subcommand you can enable temporarily."),
		      &enablelist, 1, &cmdlist);

  add_com_alias ("en", enable_cmd, class_breakpoint, 1);

  add_prefix_cmd ("breakpoints", class_breakpoint, enable_command, _("\
Enable all or some breakpoints.\n\
Usage: enable breakpoints [BREAKPOINTNUM]...\n\
Give breakpoint numbers (separated by spaces) as arguments.\n\
This is used to cancel the effect of the \"disable\" command.\n\
May be abbreviated to simply \"enable\"."),
		  &enablebreaklist, 1, &enablelist);

  add_cmd ("once", no_class, enable_once_command, _("\
Enable some breakpoints for one hit.\n\
Usage: enable breakpoints once BREAKPOINTNUM...\n\
If a breakpoint is hit while enabled in this fashion, it becomes disabled."),
	   &enablebreaklist);

  add_cmd ("delete", no_class, enable_delete_command, _("\
Enable some breakpoints and delete when hit.\n\
Usage: enable breakpoints delete BREAKPOINTNUM...\n\
If a breakpoint is hit while enabled in this fashion, it is deleted."),
	   &enablebreaklist);

  add_cmd ("count", no_class, enable_count_command, _("\
Enable some breakpoints for COUNT hits.\n\
Usage: enable breakpoints count COUNT BREAKPOINTNUM...\n\
If a breakpoint is hit while enabled in this fashion,\n\
the count is decremented; when it reaches zero, the breakpoint is disabled."),
	   &enablebreaklist);

  add_cmd ("delete", no_class, enable_delete_command, _("\
Enable some breakpoints and delete when hit.\n\
Usage: enable delete BREAKPOINTNUM...\n\
If a breakpoint is hit while enabled in this fashion, it is deleted."),
	   &enablelist);

  add_cmd ("once", no_class, enable_once_command, _("\
Enable some breakpoints for one hit.\n\
Usage: enable once BREAKPOINTNUM...\n\
If a breakpoint is hit while enabled in this fashion, it becomes disabled."),
	   &enablelist);

  add_cmd ("count", no_class, enable_count_command, _("\
Enable some breakpoints for COUNT hits.\n\
Usage: enable count COUNT BREAKPOINTNUM...\n\
If a breakpoint is hit while enabled in this fashion,\n\
the count is decremented; when it reaches zero, the breakpoint is disabled."),
	   &enablelist);

  cmd_list_element *disable_cmd
    = add_prefix_cmd ("disable", class_breakpoint, disable_command, _("\
Disable all or some breakpoints.\n\
Usage: disable [BREAKPOINTNUM]...\n\
Arguments are breakpoint numbers with spaces in between.\n\
To disable all breakpoints, give no argument.\n\
A disabled breakpoint is not forgotten, but has no effect until re-enabled."),
		      &disablelist, 1, &cmdlist);
  add_com_alias ("dis", disable_cmd, class_breakpoint, 1);
  add_com_alias ("disa", disable_cmd, class_breakpoint, 1);

  add_cmd ("breakpoints", class_breakpoint, disable_command, _("\
Disable all or some breakpoints.\n\
Usage: disable breakpoints [BREAKPOINTNUM]...\n\
Arguments are breakpoint numbers with spaces in between.\n\
To disable all breakpoints, give no argument.\n\
A disabled breakpoint is not forgotten, but has no effect until re-enabled.\n\
This command may be abbreviated \"disable\"."),
	   &disablelist);

  cmd_list_element *delete_cmd
    = add_prefix_cmd ("delete", class_breakpoint, delete_command, _("\
Delete all or some breakpoints.\n\
Usage: delete [BREAKPOINTNUM]...\n\
Arguments are breakpoint numbers with spaces in between.\n\
To delete all breakpoints, give no argument.\n\
\n\
Also a prefix command for deletion of other objects."),
		      &deletelist, 1, &cmdlist);
  add_com_alias ("d", delete_cmd, class_breakpoint, 1);
  add_com_alias ("del", delete_cmd, class_breakpoint, 1);

  add_cmd ("breakpoints", class_breakpoint, delete_command, _("\
Delete all or some breakpoints or auto-display expressions.\n\
Usage: delete breakpoints [BREAKPOINTNUM]...\n\
Arguments are breakpoint numbers with spaces in between.\n\
To delete all breakpoints, give no argument.\n\
This command may be abbreviated \"delete\"."),
	   &deletelist);

  cmd_list_element *clear_cmd
    = add_com ("clear", class_breakpoint, clear_command, _("\
Clear breakpoint at specified location.\n\
Argument may be a linespec, explicit, or address location as described below.\n\
\n\
With no argument, clears all breakpoints in the line that the selected frame\n\
is executing in.\n\
\n\
See also the \"delete\" command which clears breakpoints by number."));
  add_com_alias ("cl", clear_cmd, class_breakpoint, 1);

  cmd_list_element *break_cmd
    = add_com ("break", class_breakpoint, break_command, _("\
Set breakpoint at specified location.\n"
BREAK_ARGS_HELP ("break")));
  set_cmd_completer (break_cmd, location_completer);

  add_com_alias ("b", break_cmd, class_run, 1);
  add_com_alias ("br", break_cmd, class_run, 1);
  add_com_alias ("bre", break_cmd, class_run, 1);
  add_com_alias ("brea", break_cmd, class_run, 1);

  cmd_list_element *info_breakpoints_cmd
    = add_info ("breakpoints", info_breakpoints_command, _("\
Status of specified breakpoints (all user-settable breakpoints if no argument).\n\
The \"Type\" column indicates one of:\n\
\tbreakpoint     - normal breakpoint\n\
\twatchpoint     - watchpoint\n\
The \"Disp\" column contains one of \"keep\", \"del\", or \"dis\" to indicate\n\
the disposition of the breakpoint after it gets hit.  \"dis\" means that the\n\
breakpoint will be disabled.  The \"Address\" and \"What\" columns indicate the\n\
address and file/line number respectively.\n\
\n\
Convenience variable \"$_\" and default examine address for \"x\"\n\
are set to the address of the last breakpoint listed unless the command\n\
is prefixed with \"server \".\n\n\
Convenience variable \"$bpnum\" contains the number of the last\n\
breakpoint set."));

  add_info_alias ("b", info_breakpoints_cmd, 1);

  add_cmd ("breakpoints", class_maintenance, maintenance_info_breakpoints, _("\
Status of all breakpoints, or breakpoint number NUMBER.\n\
The \"Type\" column indicates one of:\n\
\tbreakpoint     - normal breakpoint\n\
\twatchpoint     - watchpoint\n\
\tlongjmp        - internal breakpoint used to step through longjmp()\n\
\tlongjmp resume - internal breakpoint at the target of longjmp()\n\
\tuntil          - internal breakpoint used by the \"until\" command\n\
\tfinish         - internal breakpoint used by the \"finish\" command\n\
The \"Disp\" column contains one of \"keep\", \"del\", or \"dis\" to indicate\n\
the disposition of the breakpoint after it gets hit.  \"dis\" means that the\n\
breakpoint will be disabled.  The \"Address\" and \"What\" columns indicate the\n\
address and file/line number respectively.\n\
\n\
Convenience variable \"$_\" and default examine address for \"x\"\n\
are set to the address of the last breakpoint listed unless the command\n\
is prefixed with \"server \".\n\n\
Convenience variable \"$bpnum\" contains the number of the last\n\
breakpoint set."),
	   &maintenanceinfolist);

  add_basic_prefix_cmd ("catch", class_breakpoint, _("\
Set catchpoints to catch events."),
			&catch_cmdlist,
			0/*allow-unknown*/, &cmdlist);

  add_basic_prefix_cmd ("tcatch", class_breakpoint, _("\
Set temporary catchpoints to catch events."),
			&tcatch_cmdlist,
			0/*allow-unknown*/, &cmdlist);

  const auto opts = watch_options_group ();

  static const std::string watch_help = vorn::option::build_help (_("\
Set a watchpoint for EXPRESSION.\n\
Usage: watch [-location] EXPRESSION\n\
\n\
Options:\n\
%OPTIONS%\n\
\n\
A watchpoint stops execution of your program whenever the value of\n\
an expression changes."), opts);
  c = add_com ("watch", class_breakpoint, watch_command,
	       watch_help.c_str ());
  set_cmd_completer_handle_brkchars (c, watch_command_completer);

  static const std::string rwatch_help = vorn::option::build_help (_("\
Set a read watchpoint for EXPRESSION.\n\
Usage: rwatch [-location] EXPRESSION\n\
\n\
Options:\n\
%OPTIONS%\n\
\n\
A read watchpoint stops execution of your program whenever the value of\n\
an expression is read."), opts);
  c = add_com ("rwatch", class_breakpoint, rwatch_command,
	       rwatch_help.c_str ());
  set_cmd_completer_handle_brkchars (c, watch_command_completer);

  static const std::string awatch_help = vorn::option::build_help (_("\
Set an access watchpoint for EXPRESSION.\n\
Usage: awatch [-location] EXPRESSION\n\
\n\
Options:\n\
%OPTIONS%\n\
\n\
An access watchpoint stops execution of your program whenever the value\n\
of an expression is either read or written."), opts);
  c = add_com ("awatch", class_breakpoint, awatch_command,
	       awatch_help.c_str ());
  set_cmd_completer_handle_brkchars (c, watch_command_completer);

  add_info ("watchpoints", info_watchpoints_command, _("\
Status of specified watchpoints (all watchpoints if no argument).\n\
The \"Type\" column indicates one of the watchpoint kinds, the\n\
\"Disp\" column what happens after a hit."));

  add_setshow_zinteger_cmd ("can-use-hw-watchpoints", class_support,
			    &can_use_hw_watchpoints, _("\
Set debugger's willingness to use watchpoint hardware."), _("\
Show debugger's willingness to use watchpoint hardware."), _("\
If zero, the debugger will not use hardware for new watchpoints, even if\n\
such is available.  (However, any hardware watchpoints that were\n\
created before setting this to nonzero, will continue to use watchpoint\n\
hardware.)"),
			    nullptr,
			    show_can_use_hw_watchpoints,
			    &setlist, &showlist);

  can_use_hw_watchpoints = 1;

  /* Tracepoint manipulation commands.  */

  cmd_list_element *trace_cmd
    = add_com ("trace", class_breakpoint, trace_command, _("\
Set a tracepoint at specified location.\n\
\n"
BREAK_ARGS_HELP ("trace") "\n\
Do \"help tracepoints\" for info on other tracepoint commands."));
  set_cmd_completer (trace_cmd, location_completer);

  add_com_alias ("tp", trace_cmd, class_breakpoint, 0);
  add_com_alias ("tr", trace_cmd, class_breakpoint, 1);
  add_com_alias ("tra", trace_cmd, class_breakpoint, 1);
  add_com_alias ("trac", trace_cmd, class_breakpoint, 1);

  c = add_com ("ftrace", class_breakpoint, ftrace_command, _("\
Set a fast tracepoint at specified location.\n\
\n"
BREAK_ARGS_HELP ("ftrace") "\n\
Do \"help tracepoints\" for info on other tracepoint commands."));
  set_cmd_completer (c, location_completer);

  c = add_com ("strace", class_breakpoint, strace_command, _("\
Set a static tracepoint at location or marker.\n\
\n\
strace [LOCATION] [if CONDITION]\n\
LOCATION may be a linespec, explicit, or address location (described below) \n\
or -m MARKER_ID.\n\n\
If a marker id is specified, probe the marker with that name.  With\n\
no LOCATION, uses current execution address of the selected stack frame.\n\
Static tracepoints accept an extra collect action -- ``collect $_sdata''.\n\
This collects arbitrary user data passed in the probe point call to the\n\
tracing library.  You can inspect it when analyzing the trace buffer,\n\
by printing the $_sdata variable like any other convenience variable.\n\
\n\
CONDITION is a boolean expression.\n\
\n\
Multiple tracepoints at one place are permitted, and useful if their\n\
conditions are different.\n\
\n\
Do \"help breakpoints\" for info on other commands dealing with breakpoints.\n\
Do \"help tracepoints\" for info on other tracepoint commands."));
  set_cmd_completer (c, location_completer);

  cmd_list_element *info_tracepoints_cmd
    = add_info ("tracepoints", info_tracepoints_command, _("\
Status of specified tracepoints (all tracepoints if no argument).\n\
Convenience variable \"$tpnum\" contains the number of the\n\
last tracepoint set."));

  add_info_alias ("tp", info_tracepoints_cmd, 1);

  cmd_list_element *delete_tracepoints_cmd
    = add_cmd ("tracepoints", class_trace, delete_trace_command, _("\
Delete specified tracepoints.\n\
Arguments are tracepoint numbers, separated by spaces.\n\
No argument means delete all tracepoints."),
	   &deletelist);
  add_alias_cmd ("tr", delete_tracepoints_cmd, class_trace, 1, &deletelist);

  c = add_cmd ("tracepoints", class_trace, disable_command, _("\
Disable specified tracepoints.\n\
Arguments are tracepoint numbers, separated by spaces.\n\
No argument means disable all tracepoints."),
	   &disablelist);
  deprecate_cmd (c, "disable");

  c = add_cmd ("tracepoints", class_trace, enable_command, _("\
Enable specified tracepoints.\n\
Arguments are tracepoint numbers, separated by spaces.\n\
No argument means enable all tracepoints."),
	   &enablelist);
  deprecate_cmd (c, "enable");

  add_com ("passcount", class_trace, trace_pass_command, _("\
Set the passcount for a tracepoint.\n\
The trace will end when the tracepoint has been passed 'count' times.\n\
Usage: passcount COUNT TPNUM, where TPNUM may also be \"all\";\n\
if TPNUM is omitted, passcount refers to the last tracepoint defined."));

  add_basic_prefix_cmd ("save", class_breakpoint,
			_("Save breakpoint definitions as a script."),
			&save_cmdlist,
			0/*allow-unknown*/, &cmdlist);

  c = add_cmd ("breakpoints", class_breakpoint, save_breakpoints_command, _("\
Save current breakpoint definitions as a script.\n\
This includes all types of breakpoints (breakpoints, watchpoints,\n\
catchpoints, tracepoints).  Use the 'source' command in another debug\n\
session to restore them."),
	       &save_cmdlist);
  set_cmd_completer (c, filename_completer);

  cmd_list_element *save_tracepoints_cmd
    = add_cmd ("tracepoints", class_trace, save_tracepoints_command, _("\
Save current tracepoint definitions as a script.\n\
Use the 'source' command in another debug session to restore them."),
	       &save_cmdlist);
  set_cmd_completer (save_tracepoints_cmd, filename_completer);

  c = add_com_alias ("save-tracepoints", save_tracepoints_cmd, class_trace, 0);
  deprecate_cmd (c, "save tracepoints");

  add_setshow_prefix_cmd ("breakpoint", class_maintenance,
			  _("\
Breakpoint specific settings.\n\
Configure various breakpoint-specific variables such as\n\
pending breakpoint behavior."),
			  _("\
Breakpoint specific settings.\n\
Configure various breakpoint-specific variables such as\n\
pending breakpoint behavior."),
			  &breakpoint_set_cmdlist, &breakpoint_show_cmdlist,
			  &setlist, &showlist);

  add_setshow_auto_boolean_cmd ("pending", no_class,
				&pending_break_support, _("\
Set debugger's behavior regarding pending breakpoints."), _("\
Show debugger's behavior regarding pending breakpoints."), _("\
If on, an unrecognized breakpoint location will cause the debugger to\n\
create a pending breakpoint.  If off, an unrecognized breakpoint location\n\
is an error.  If auto, an unrecognized breakpoint location results in a\n\
user-query to see if a pending breakpoint should be created."),
				nullptr,
				show_pending_break_support,
				&breakpoint_set_cmdlist,
				&breakpoint_show_cmdlist);

  pending_break_support = AUTO_BOOLEAN_AUTO;

  add_setshow_boolean_cmd ("auto-hw", no_class,
			   &automatic_hardware_breakpoints, _("\
Set automatic usage of hardware breakpoints."), _("\
Show automatic usage of hardware breakpoints."), _("\
If set, the debugger will automatically use hardware breakpoints for\n\
breakpoints set with \"break\" but falling in read-only memory.  If not\n\
set, the debugger will give an error when inserting such a breakpoint\n\
and the program runs."),
			   nullptr,
			   show_automatic_hardware_breakpoints,
			   &breakpoint_set_cmdlist,
			   &breakpoint_show_cmdlist);

  add_setshow_boolean_cmd ("always-inserted", class_support,
			   &always_inserted_mode, _("\
Set mode for inserting breakpoints."), _("\
Show mode for inserting breakpoints."), _("\
When this mode is on, breakpoints are inserted immediately as soon as\n\
they're created, kept inserted even when execution stops, and removed\n\
only when the debugger exits.  When this mode is off (the default),\n\
breakpoints are inserted only when execution continues, and removed\n\
when execution stops."),
			   nullptr,
			   &show_always_inserted_mode,
			   &breakpoint_set_cmdlist,
			   &breakpoint_show_cmdlist);

  add_setshow_enum_cmd ("condition-evaluation", class_breakpoint,
			condition_evaluation_enums,
			&condition_evaluation_mode_1, _("\
Set mode of breakpoint condition evaluation."), _("\
Show mode of breakpoint condition evaluation."), _("\
When this is set to \"host\", breakpoint conditions will be\n\
evaluated on the host's side by the debugger.  When it is set to \"target\",\n\
breakpoint conditions will be downloaded to the target (if the target\n\
supports such feature) and conditions will be evaluated on the target's side.\n\
If this is set to \"auto\" (default), this will be automatically set to\n\
\"target\" if it supports condition evaluation, otherwise it will\n\
be set to \"host\"."),
			   &set_condition_evaluation_mode,
			   &show_condition_evaluation_mode,
			   &breakpoint_set_cmdlist,
			   &breakpoint_show_cmdlist);

  add_com ("break-range", class_breakpoint, break_range_command, _("\
Set a breakpoint for an address range.\n\
break-range START-LOCATION, END-LOCATION\n\
where START-LOCATION and END-LOCATION can be one of the following:\n\
  LINENUM, for that line in the current file,\n\
  FILE:LINENUM, for that line in that file,\n\
  +OFFSET, for that number of lines after the current line\n\
	   or the start of the range\n\
  FUNCTION, for the first line in that function,\n\
  FILE:FUNCTION, to distinguish among like-named static functions.\n\
  *ADDRESS, for the instruction at that address.\n\
\n\
The breakpoint will stop execution of the inferior whenever it executes\n\
an instruction at any address within the [START-LOCATION, END-LOCATION]\n\
range (including START-LOCATION and END-LOCATION)."));

  c = add_com ("dprintf", class_breakpoint, dprintf_command, _("\
Set a dynamic printf at specified location.\n\
dprintf location,format string,arg1,arg2,...\n\
location may be a linespec, explicit, or address location.\n\
If a location is not specified, uses the current execution address\n\
of the selected stack frame."));
  set_cmd_completer (c, location_completer);

  add_setshow_enum_cmd ("dprintf-style", class_support,
			dprintf_style_enums, &dprintf_style, _("\
Set the style of usage for dynamic printf."), _("\
Show the style of usage for dynamic printf."), _("\
This setting chooses how the debugger will do a dynamic printf.\n\
If the value is \"vorn\", the debugger does a printf itself, while\n\
\"call\" calls a function in the program, such as printf, and \"agent\"\n\
lets the target's agent print."),
			update_dprintf_commands, nullptr,
			&setlist, &showlist);

  add_setshow_string_cmd ("dprintf-function", class_support,
			  &dprintf_function, _("\
Set the function to use for dynamic printf."), _("\
Show the function to use for dynamic printf."), nullptr,
			  update_dprintf_commands, nullptr,
			  &setlist, &showlist);

  add_setshow_string_cmd ("dprintf-channel", class_support,
			  &dprintf_channel, _("\
Set the channel to use for dynamic printf."), _("\
Show the channel to use for dynamic printf."), nullptr,
			  update_dprintf_commands, nullptr,
			  &setlist, &showlist);

  add_setshow_boolean_cmd ("disconnected-dprintf", no_class,
			   &disconnected_dprintf, _("\
Set whether dprintf continues after VORN disconnects."), _("\
Show whether dprintf continues after VORN disconnects."), _("\
Use this to let dprintf commands continue to hit and produce output\n\
even if the debugger disconnects or detaches from the target."),
			   nullptr,
			   nullptr,
			   &setlist, &showlist);

  add_com ("agent-printf", class_vars, agent_printf_command, _("\
Target agent only formatted printing, like the C \"printf\" function.\n\
Usage: agent-printf \"format string\", ARG1, ARG2, ARG3, ..., ARGN\n\
This supports most C printf format specifications, like %s, %d, etc.\n\
This is useful for formatted output in user-defined commands."));
}
