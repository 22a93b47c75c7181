// System-call catchpoints: "catch syscall" stops the program when it
// enters or returns from the system calls named, and tells run control
// and the native target which calls matter.

#include "vorn/defs.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/observable.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/xml-syscall.h"

namespace {

struct syscall_catchpoint : public catchpoint
{
  syscall_catchpoint (struct vornarch *arch, bool tempflag,
		      std::vector<int> &&calls)
    : catchpoint (arch, tempflag, nullptr),
      syscalls_to_be_caught (std::move (calls))
  {
  }

  int insert_location (bp_location *) override;
  int remove_location (bp_location *, enum remove_bp_reason reason) override;
  int breakpoint_hit (const bp_location *bl, const address_space *aspace,
		      CORE_ADDR bp_addr,
		      const target_waitstatus &ws) override;
  enum print_stop_action print_it (const bpstat *bs) const override;
  bool print_one (bp_location **) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;

  /* The architecture whose table names the calls: the location's, or
     the catchpoint's own while the location has none.  */
  struct vornarch *names_arch () const
  {
    return loc != nullptr && loc->vornarch != nullptr ? loc->vornarch
	   : vornarch;
  }

  /* The numbers named, in order and with repeats; empty for every
     system call.  */
  std::vector<int> syscalls_to_be_caught;
};

/* What the catchpoints inserted in one inferior ask of its target.  */
struct catch_syscall_inferior_data
{
  /* Catchpoints of every call.  */
  int any_syscall_count = 0;
  /* Per call number, the catchpoints naming it.  */
  std::vector<int> syscalls_counts;
  /* Every inserted system-call catchpoint.  */
  int total_syscalls_count = 0;
};

const registry<inferior>::key<catch_syscall_inferior_data>
  catch_syscall_inferior_data_key;

catch_syscall_inferior_data *
get_catch_syscall_inferior_data (struct inferior *inf)
{
  catch_syscall_inferior_data *inf_data
    = catch_syscall_inferior_data_key.get (inf);
  if (inf_data == nullptr)
    inf_data = catch_syscall_inferior_data_key.emplace (inf);

  return inf_data;
}

int
syscall_catchpoint::insert_location (bp_location *bl)
{
  struct inferior *inf = current_inferior ();
  catch_syscall_inferior_data *inf_data
    = get_catch_syscall_inferior_data (inf);

  ++inf_data->total_syscalls_count;
  if (syscalls_to_be_caught.empty ())
    ++inf_data->any_syscall_count;
  else
    {
      for (int iter : syscalls_to_be_caught)
	{
	  if (iter >= (int) inf_data->syscalls_counts.size ())
	    inf_data->syscalls_counts.resize (iter + 1);
	  ++inf_data->syscalls_counts[iter];
	}
    }

  return target_set_syscall_catchpoint (inferior_ptid.pid (),
					inf_data->total_syscalls_count != 0,
					inf_data->any_syscall_count,
					inf_data->syscalls_counts);
}

int
syscall_catchpoint::remove_location (bp_location *bl,
				     enum remove_bp_reason reason)
{
  struct inferior *inf = current_inferior ();
  catch_syscall_inferior_data *inf_data
    = get_catch_syscall_inferior_data (inf);

  --inf_data->total_syscalls_count;
  if (syscalls_to_be_caught.empty ())
    --inf_data->any_syscall_count;
  else
    {
      for (int iter : syscalls_to_be_caught)
	{
	  if (iter >= (int) inf_data->syscalls_counts.size ())
	    /* Never inserted.  */
	    continue;
	  --inf_data->syscalls_counts[iter];
	}
    }

  return target_set_syscall_catchpoint (inferior_ptid.pid (),
					inf_data->total_syscalls_count != 0,
					inf_data->any_syscall_count,
					inf_data->syscalls_counts);
}

int
syscall_catchpoint::breakpoint_hit (const bp_location *bl,
				    const address_space *aspace,
				    CORE_ADDR bp_addr,
				    const target_waitstatus &ws)
{
  if (ws.kind () != TARGET_WAITKIND_SYSCALL_ENTRY
      && ws.kind () != TARGET_WAITKIND_SYSCALL_RETURN)
    return 0;

  int syscall_number = ws.syscall_number ();

  /* An empty list catches every call.  */
  if (!syscalls_to_be_caught.empty ())
    {
      for (int iter : syscalls_to_be_caught)
	if (syscall_number == iter)
	  return 1;

      return 0;
    }

  return 1;
}

enum print_stop_action
syscall_catchpoint::print_it (const bpstat *bs) const
{
  struct ui_out *uiout = current_uiout;
  struct target_waitstatus last;
  struct syscall s;

  get_last_target_status (nullptr, nullptr, &last);

  get_syscall_by_number (names_arch (), last.syscall_number (), &s);

  annotate_catchpoint (number);
  maybe_print_thread_hit_breakpoint (uiout);

  if (disposition == disp_del)
    uiout->text ("Temporary catchpoint ");
  else
    uiout->text ("Catchpoint ");
  if (uiout->is_mi_like_p ())
    {
      uiout->field_string ("reason",
			   (last.kind () == TARGET_WAITKIND_SYSCALL_ENTRY
			    ? "syscall-entry" : "syscall-return"));
      uiout->field_string ("disp", bpdisp_text (disposition));
    }
  print_num_locno (bs, uiout);

  if (last.kind () == TARGET_WAITKIND_SYSCALL_ENTRY)
    uiout->text (" (call to syscall ");
  else
    uiout->text (" (returned from syscall ");

  if (s.name == nullptr || uiout->is_mi_like_p ())
    uiout->field_signed ("syscall-number", last.syscall_number ());
  if (s.name != nullptr)
    uiout->field_string ("syscall-name", s.name);

  uiout->text ("), ");

  return PRINT_SRC_AND_LOC;
}

bool
syscall_catchpoint::print_one (bp_location **last_loc) const
{
  struct value_print_options opts;
  struct ui_out *uiout = current_uiout;
  struct vornarch *vornarch = names_arch ();

  get_user_print_options (&opts);

  if (opts.addressprint)
    uiout->field_skip ("addr");
  annotate_field (5);

  if (syscalls_to_be_caught.size () > 1)
    uiout->text ("syscalls \"");
  else
    uiout->text ("syscall \"");

  if (!syscalls_to_be_caught.empty ())
    {
      std::string text;

      bool first = true;
      for (int iter : syscalls_to_be_caught)
	{
	  struct syscall s;
	  get_syscall_by_number (vornarch, iter, &s);

	  if (!first)
	    text += ", ";
	  first = false;

	  if (s.name != nullptr)
	    text += s.name;
	  else
	    text += std::to_string (iter);
	}
      uiout->field_string ("what", text.c_str ());
    }
  else
    uiout->field_string ("what", "<any syscall>", metadata_style.style ());
  uiout->text ("\" ");

  if (uiout->is_mi_like_p ())
    uiout->field_string ("catch-type", "syscall");

  return true;
}

void
syscall_catchpoint::print_mention () const
{
  struct vornarch *vornarch = names_arch ();

  if (!syscalls_to_be_caught.empty ())
    {
      if (syscalls_to_be_caught.size () > 1)
	vorn_printf (_("Catchpoint %d (syscalls"), number);
      else
	vorn_printf (_("Catchpoint %d (syscall"), number);

      for (int iter : syscalls_to_be_caught)
	{
	  struct syscall s;
	  get_syscall_by_number (vornarch, iter, &s);

	  if (s.name != nullptr)
	    vorn_printf (" '%s' [%d]", s.name, s.number);
	  else
	    vorn_printf (" %d", s.number);
	}
      vorn_printf (")");
    }
  else
    vorn_printf (_("Catchpoint %d (any syscall)"), number);
}

void
syscall_catchpoint::print_recreate (struct ui_file *fp) const
{
  struct vornarch *vornarch = names_arch ();

  vorn_printf (fp, "catch syscall");

  for (int iter : syscalls_to_be_caught)
    {
      struct syscall s;

      get_syscall_by_number (vornarch, iter, &s);
      if (s.name != nullptr)
	vorn_printf (fp, " %s", s.name);
      else
	vorn_printf (fp, " %d", s.number);
    }

  print_recreate_thread (fp);
}

/* The numbers of the calls, groups and names in TEXT, in order.  */
std::vector<int>
catch_syscall_split_args (const char *arg)
{
  std::vector<int> result;
  struct vornarch *vornarch = target_vornarch ();

  while (*arg != '\0')
    {
      int i, syscall_number;
      char *endptr;
      char cur_name[128];
      struct syscall s;

      /* Skip whitespace.  */
      arg = skip_spaces (arg);

      for (i = 0; i < 127 && arg[i] && !isspace ((unsigned char) arg[i]);
	   ++i)
	cur_name[i] = arg[i];
      cur_name[i] = '\0';
      arg += i;

      if (i == 0)
	/* Only blanks were left.  */
	break;

      /* A number?  */
      syscall_number = (int) strtol (cur_name, &endptr, 0);
      if (*endptr == '\0')
	{
	  if (syscall_number < 0)
	    error (_("Unknown syscall number '%d'."), syscall_number);
	  get_syscall_by_number (vornarch, syscall_number, &s);
	  result.push_back (s.number);
	}
      else if (startswith (cur_name, "g:")
	       || startswith (cur_name, "group:"))
	{
	  /* A group: everything after the first colon names it.  */
	  const char *group_ptr = strchr (cur_name, ':') + 1;

	  if (!get_syscalls_by_group (vornarch, group_ptr, &result))
	    error (_("Unknown syscall group '%s'."), group_ptr);
	}
      else
	{
	  /* A name, or several calls of one name.  */
	  if (!get_syscalls_by_name (vornarch, cur_name, &result))
	    error (_("Unknown syscall name '%s'."), cur_name);
	}
    }

  return result;
}

void
catch_syscall_command_1 (const char *arg, int from_tty,
			 struct cmd_list_element *command)
{
  int tempflag;
  std::vector<int> filter;
  struct syscall s;
  struct vornarch *vornarch = get_current_arch ();

  /* Nothing to catch where the architecture cannot tell a call's
     number.  */
  if (!vornarch_get_syscall_number_p (vornarch))
    error (_("The feature 'catch syscall' is not supported on \
this architecture yet."));

  tempflag = get_cmd_context (command) == CATCH_TEMPORARY;

  arg = skip_spaces (arg);

  /* Read the table now, with its own complaint when it cannot be, before
     any name is looked up in it.  */
  get_syscall_by_number (vornarch, 0, &s);

  /* No arguments: every system call.  */
  if (arg != nullptr)
    filter = catch_syscall_split_args (arg);

  std::unique_ptr<syscall_catchpoint> c
    (new syscall_catchpoint (vornarch, tempflag, std::move (filter)));

  install_breakpoint (0, breakpoint_up (c.release ()), 1);
}

/* Offer the system-call names, and the groups with their prefix, or only
   the groups after a group prefix.  */
void
catch_syscall_completer (struct cmd_list_element *cmd,
			 completion_tracker &tracker,
			 const char *text, const char *word)
{
  struct vornarch *vornarch = get_current_arch ();
  vorn::unique_xmalloc_ptr<const char *> group_list;
  const char *prefix;

  /* The word starts after the last blank before it.  */
  prefix = word;
  while (prefix > text && !isspace ((unsigned char) prefix[-1]))
    --prefix;

  if (startswith (prefix, "g:") || startswith (prefix, "group:"))
    {
      /* Only the groups.  */
      if (startswith (prefix, "g:"))
	word = prefix + 2;
      else
	word = prefix + 6;

      text = word;

      group_list.reset (get_syscall_group_names (vornarch));
      if (group_list != nullptr)
	complete_on_enum (tracker, group_list.get (), text, word);
    }
  else
    {
      /* The names, then the groups written with their prefix.  */
      vorn::unique_xmalloc_ptr<const char *> syscall_list
	(get_syscall_names (vornarch));
      group_list.reset (get_syscall_group_names (vornarch));

      const char **group_ptr = group_list.get ();

      /* The groups' strings live in the table; only the array holding
	 their prefixed forms is ours.  */
      std::vector<std::string> holders;

      if (group_ptr != nullptr)
	for (int i = 0; group_ptr[i] != nullptr; i++)
	  holders.push_back (string_printf ("group:%s", group_ptr[i]));

      std::vector<const char *> prefixed;
      for (const std::string &h : holders)
	prefixed.push_back (h.c_str ());
      prefixed.push_back (nullptr);

      if (syscall_list != nullptr)
	complete_on_enum (tracker, syscall_list.get (), text, word);
      complete_on_enum (tracker, prefixed.data (), text, word);
    }
}

void
clear_syscall_counts (struct inferior *inf)
{
  catch_syscall_inferior_data *inf_data
    = get_catch_syscall_inferior_data (inf);

  inf_data->total_syscalls_count = 0;
  inf_data->any_syscall_count = 0;
  inf_data->syscalls_counts.clear ();
}

bool
is_syscall_catchpoint_enabled (struct breakpoint *bp)
{
  return (dynamic_cast<syscall_catchpoint *> (bp) != nullptr
	  && bp->enable_state == bp_enabled);
}

} /* namespace */

int
catch_syscall_enabled ()
{
  struct inferior *inf = current_inferior ();
  catch_syscall_inferior_data *inf_data
    = get_catch_syscall_inferior_data (inf);

  return inf_data->total_syscalls_count != 0;
}

bool
catching_syscall_number (int syscall_number)
{
  for (breakpoint *b : all_breakpoints ())
    if (is_syscall_catchpoint_enabled (b))
      {
	syscall_catchpoint *c = static_cast<syscall_catchpoint *> (b);

	if (!c->syscalls_to_be_caught.empty ())
	  {
	    for (int iter : c->syscalls_to_be_caught)
	      if (syscall_number == iter)
		return true;
	  }
	else
	  return true;
      }

  return false;
}

void _initialize_break_catch_syscall ();
void
_initialize_break_catch_syscall ()
{
  vorn::observers::inferior_exit.attach (clear_syscall_counts,
					 "break-catch-syscall");

  add_catch_command ("syscall", _("\
Catch system calls by their names, groups and/or numbers.\n\
Arguments say which system calls to catch.  If no arguments are given,\n\
every system call will be caught.  Arguments, if given, should be one\n\
or more system call names (if your system supports that), system call\n\
groups or system call numbers."),
		     catch_syscall_command_1,
		     catch_syscall_completer,
		     CATCH_PERMANENT,
		     CATCH_TEMPORARY);
}
