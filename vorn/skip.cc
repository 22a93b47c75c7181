// Skip lists: the numbered entries of functions and files that stepping
// steps over, their commands, and the test run control asks.

#include "vorn/defs.h"
#include "vorn/skip.h"

#include <fnmatch.h>
#include <list>
#include <optional>

#include "vorn/arch-utils.h"
#include "vorn/blockframe.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/frame.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/filenames.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/symbol-name-compare.h"
#include "vornsupport/vorn_regex.h"

/* "set debug skip".  */
static bool debug_skip = false;

class skiplist_entry
{
public:
  /* Create an entry and append it to the list; a bad expression is an
     error and adds nothing.  */
  static void add_entry (bool file_is_glob, std::string &&file,
			 bool function_is_regexp, std::string &&function);

  bool enabled () const { return m_enabled; }
  void enable () { m_enabled = true; }
  void disable () { m_enabled = false; }

  int number () const { return m_number; }

  /* Whether the file of FUNCTION_SAL matches.  */
  bool skip_file_p (const symtab_and_line &function_sal) const;

  /* Whether FUNCTION_NAME matches.  */
  bool skip_function_p (const char *function_name) const;

  bool file_is_glob () const { return m_file_is_glob; }
  const std::string &file () const { return m_file; }
  const std::string &function () const { return m_function; }
  bool function_is_regexp () const { return m_function_is_regexp; }

  /* Public only for the list to own entries.  */
  skiplist_entry (bool file_is_glob, std::string &&file,
		  bool function_is_regexp, std::string &&function);

  DISABLE_COPY_AND_ASSIGN (skiplist_entry);

private:
  bool do_skip_file_p (const symtab_and_line &function_sal) const;
  bool do_skip_gfile_p (const symtab_and_line &function_sal) const;

  int m_number = -1;
  bool m_file_is_glob;
  std::string m_file;
  bool m_function_is_regexp;
  std::string m_function;
  std::optional<compiled_regex> m_compiled_function_regexp;
  bool m_enabled = true;
};

static std::list<skiplist_entry> skiplist_entries;

/* Numbers are never reused.  */
static int highest_skiplist_entry_num = 0;

skiplist_entry::skiplist_entry (bool file_is_glob, std::string &&file,
				bool function_is_regexp,
				std::string &&function)
  : m_file_is_glob (file_is_glob),
    m_file (std::move (file)),
    m_function_is_regexp (function_is_regexp),
    m_function (std::move (function))
{
  vorn_assert (!m_file.empty () || !m_function.empty ());

  if (m_file_is_glob)
    vorn_assert (!m_file.empty ());

  if (m_function_is_regexp)
    {
      vorn_assert (!m_function.empty ());
      m_compiled_function_regexp.emplace (m_function.c_str (),
					  REG_NOSUB | REG_EXTENDED,
					  _("regexp"));
    }
}

void
skiplist_entry::add_entry (bool file_is_glob, std::string &&file,
			   bool function_is_regexp, std::string &&function)
{
  /* The entry is built (and its expression compiled) before it takes a
     number.  */
  skiplist_entries.emplace_back (file_is_glob, std::move (file),
				 function_is_regexp, std::move (function));
  skiplist_entries.back ().m_number = ++highest_skiplist_entry_num;
}

bool
skiplist_entry::do_skip_file_p (const symtab_and_line &function_sal) const
{
  if (debug_skip)
    vorn_printf (vorn_stdlog,
		 "skip: checking if file %s matches non-glob %s...",
		 function_sal.symtab->filename, m_file.c_str ());

  bool result;

  /* The recorded name first; the full name costs a file search.  */
  if (compare_filenames_for_search (function_sal.symtab->filename,
				    m_file.c_str ()))
    result = true;
  else if (!basenames_may_differ
	   && filename_cmp (lbasename (function_sal.symtab->filename),
			    lbasename (m_file.c_str ())) != 0)
    result = false;
  else
    {
      const char *fullname = symtab_to_fullname (function_sal.symtab);
      result = compare_filenames_for_search (fullname, m_file.c_str ());
    }

  if (debug_skip)
    vorn_printf (vorn_stdlog, result ? "yes.\n" : "no.\n");

  return result;
}

bool
skiplist_entry::do_skip_gfile_p (const symtab_and_line &function_sal) const
{
  if (debug_skip)
    vorn_printf (vorn_stdlog,
		 "skip: checking if file %s matches glob %s...",
		 function_sal.symtab->filename, m_file.c_str ());

  bool result;

  if (vorn_filename_fnmatch (m_file.c_str (), function_sal.symtab->filename,
			     FNM_FILE_NAME | FNM_NOESCAPE) == 0)
    result = true;
  else if (!basenames_may_differ
	   && vorn_filename_fnmatch (lbasename (m_file.c_str ()),
				     lbasename (function_sal.symtab->filename),
				     FNM_FILE_NAME | FNM_NOESCAPE) != 0)
    result = false;
  else
    {
      const char *fullname = symtab_to_fullname (function_sal.symtab);
      result = compare_glob_filenames_for_search (fullname, m_file.c_str ());
    }

  if (debug_skip)
    vorn_printf (vorn_stdlog, result ? "yes.\n" : "no.\n");

  return result;
}

bool
skiplist_entry::skip_file_p (const symtab_and_line &function_sal) const
{
  if (m_file.empty ())
    return false;

  if (function_sal.symtab == nullptr)
    return false;

  if (m_file_is_glob)
    return do_skip_gfile_p (function_sal);
  return do_skip_file_p (function_sal);
}

bool
skiplist_entry::skip_function_p (const char *function_name) const
{
  if (m_function.empty ())
    return false;

  bool result;

  if (m_function_is_regexp)
    {
      if (debug_skip)
	vorn_printf (vorn_stdlog,
		     "skip: checking if function %s matches regex %s...",
		     function_name, m_function.c_str ());

      vorn_assert (m_compiled_function_regexp);
      result = (m_compiled_function_regexp->exec (function_name, 0, nullptr,
						  0) == 0);
    }
  else
    {
      if (debug_skip)
	vorn_printf (vorn_stdlog,
		     "skip: checking if function %s matches non-regex %s...",
		     function_name, m_function.c_str ());

      /* A parameter list after the name still matches.  */
      result = (strcmp_iw (function_name, m_function.c_str ()) == 0);
    }

  if (debug_skip)
    vorn_printf (vorn_stdlog, result ? "yes.\n" : "no.\n");

  return result;
}

bool
function_name_is_marked_for_skip (const char *function_name,
				  const symtab_and_line &function_sal)
{
  if (function_name == nullptr)
    return false;

  for (const skiplist_entry &e : skiplist_entries)
    {
      if (!e.enabled ())
	continue;

      /* Both tests always run, so that the debug output shows both.  */
      bool skip_by_file = e.skip_file_p (function_sal);
      bool skip_by_function = e.skip_function_p (function_name);

      if (!e.file ().empty () && !e.function ().empty ())
	{
	  if (skip_by_file && skip_by_function)
	    return true;
	}
      else if (skip_by_file || skip_by_function)
	return true;
    }

  return false;
}

/* The commands.  */

static void
skip_file_command (const char *arg, int from_tty)
{
  const char *filename = nullptr;

  /* Without an argument, the file of the last displayed position.  */
  if (arg == nullptr)
    {
      symtab *symtab = get_last_displayed_symtab ();
      if (symtab == nullptr)
	error (_("No default file now."));

      filename = symtab_to_fullname (symtab);
    }
  else
    filename = arg;

  skiplist_entry::add_entry (false, std::string (filename),
			     false, std::string ());

  vorn_printf (_("File %s will be skipped when stepping.\n"), filename);
}

/* Skip the function of the selected frame.  */

static void
skip_function (const char *name)
{
  skiplist_entry::add_entry (false, std::string (), false,
			     std::string (name));

  vorn_printf (_("Function %s will be skipped when stepping.\n"), name);
}

static void
skip_function_command (const char *arg, int from_tty)
{
  if (arg == nullptr)
    {
      frame_info_ptr fi = get_selected_frame (_("No default function now."));
      struct symbol *sym = get_frame_function (fi);
      const char *name = nullptr;

      if (sym != nullptr)
	name = sym->print_name ();
      else
	error (_("No function found containing current program point %s."),
	       paddress (get_current_arch (), get_frame_pc (fi)));
      skip_function (name);
      return;
    }

  skip_function (arg);
}

static void
skip_command (const char *arg, int from_tty)
{
  const char *file = nullptr;
  const char *gfile = nullptr;
  const char *function = nullptr;
  const char *rfunction = nullptr;
  int i;

  if (arg == nullptr)
    {
      skip_function_command (arg, from_tty);
      return;
    }

  vorn_argv argv (arg);

  for (i = 0; i < argv.count (); ++i)
    {
      const char *p = argv[i];
      const char *value = argv[i + 1];

      if (strcmp (p, "-fi") == 0 || strcmp (p, "-file") == 0)
	{
	  if (value == nullptr)
	    error (_("Missing value for %s option."), p);
	  file = value;
	  ++i;
	}
      else if (strcmp (p, "-gfi") == 0 || strcmp (p, "-gfile") == 0)
	{
	  if (value == nullptr)
	    error (_("Missing value for %s option."), p);
	  gfile = value;
	  ++i;
	}
      else if (strcmp (p, "-fu") == 0 || strcmp (p, "-function") == 0)
	{
	  if (value == nullptr)
	    error (_("Missing value for %s option."), p);
	  function = value;
	  ++i;
	}
      else if (strcmp (p, "-rfu") == 0 || strcmp (p, "-rfunction") == 0)
	{
	  if (value == nullptr)
	    error (_("Missing value for %s option."), p);
	  rfunction = value;
	  ++i;
	}
      else if (*p == '-')
	error (_("Invalid skip option: %s"), p);
      else if (i == 0)
	{
	  /* The whole argument as typed names a function, blanks
	     included.  */
	  skip_function (arg);
	  return;
	}
      else
	error (_("Invalid argument: %s"), p);
    }

  if (file != nullptr && gfile != nullptr)
    error (_("Cannot specify both -file and -gfile."));

  if (function != nullptr && rfunction != nullptr)
    error (_("Cannot specify both -function and -rfunction."));

  /* A missing file and function are empty.  */
  std::string entry_file;
  if (file != nullptr)
    entry_file = file;
  else if (gfile != nullptr)
    entry_file = gfile;

  std::string entry_function;
  if (function != nullptr)
    entry_function = function;
  else if (rfunction != nullptr)
    entry_function = rfunction;

  skiplist_entry::add_entry (gfile != nullptr, std::move (entry_file),
			     rfunction != nullptr, std::move (entry_function));

  /* The confirmation.  */
  {
    const char *file_to_print = file == nullptr ? gfile : file;
    const char *function_to_print
      = function == nullptr ? rfunction : function;
    const char *lower_file_text = gfile != nullptr ? "file(s)" : "file";
    const char *file_text = gfile != nullptr ? _("File(s)") : _("File");
    const char *function_text
      = rfunction != nullptr ? _("Function(s)") : _("Function");

    if (function_to_print == nullptr)
      vorn_printf (_("%s %s will be skipped when stepping.\n"),
		   file_text, file_to_print);
    else if (file_to_print == nullptr)
      vorn_printf (_("%s %s will be skipped when stepping.\n"),
		   function_text, function_to_print);
    else
      vorn_printf (_("%s %s in %s %s will be skipped"
		     " when stepping.\n"),
		   function_text, function_to_print,
		   lower_file_text, file_to_print);
  }
}

/* "info skip".  */

static void
info_skip_command (const char *arg, int from_tty)
{
  int num_printable_entries = 0;
  struct ui_out *current_uiout_p = current_uiout;

  /* Count the entries to print.  */
  for (const skiplist_entry &e : skiplist_entries)
    if (arg == nullptr || number_is_in_list (arg, e.number ()))
      num_printable_entries++;

  if (num_printable_entries == 0)
    {
      if (arg == nullptr)
	current_uiout_p->message (_("Not skipping any files or functions.\n"));
      else
	current_uiout_p->message
	  (_("No skiplist entries found with number %s.\n"), arg);

      return;
    }

  ui_out_emit_table table_emitter (current_uiout_p, 6, num_printable_entries,
				   "SkiplistTable");

  current_uiout_p->table_header (5, ui_left, "number", "Num");
  current_uiout_p->table_header (3, ui_left, "enabled", "Enb");
  current_uiout_p->table_header (4, ui_right, "regexp", "Glob");
  current_uiout_p->table_header (20, ui_left, "file", "File");
  current_uiout_p->table_header (2, ui_right, "regexp", "RE");
  current_uiout_p->table_header (40, ui_noalign, "function", "Function");
  current_uiout_p->table_body ();

  for (const skiplist_entry &e : skiplist_entries)
    {
      QUIT;
      if (arg != nullptr && !number_is_in_list (arg, e.number ()))
	continue;

      ui_out_emit_tuple tuple_emitter (current_uiout_p, "blklst-entry");
      current_uiout_p->field_signed ("number", e.number ());

      if (e.enabled ())
	current_uiout_p->field_string ("enabled", "y");
      else
	current_uiout_p->field_string ("enabled", "n");

      if (e.file_is_glob ())
	current_uiout_p->field_string ("regexp", "y");
      else
	current_uiout_p->field_string ("regexp", "n");

      current_uiout_p->field_string ("file",
				     e.file ().empty () ? "<none>"
				     : e.file ().c_str (),
				     e.file ().empty ()
				     ? metadata_style.style ()
				     : file_name_style.style ());
      if (e.function_is_regexp ())
	current_uiout_p->field_string ("regexp", "y");
      else
	current_uiout_p->field_string ("regexp", "n");

      current_uiout_p->field_string ("function",
				     e.function ().empty () ? "<none>"
				     : e.function ().c_str (),
				     e.function ().empty ()
				     ? metadata_style.style ()
				     : function_name_style.style ());

      current_uiout_p->text ("\n");
    }
}

/* Apply ACTION to the entries ARG selects (every entry without ARG); the
   errors when none was.  */

template<typename F>
static void
for_selected_entries (const char *arg, F action)
{
  bool found = false;

  for (auto it = skiplist_entries.begin (); it != skiplist_entries.end (); )
    {
      auto next = std::next (it);
      if (arg == nullptr || number_is_in_list (arg, it->number ()))
	{
	  found = true;
	  action (it);
	}
      it = next;
    }

  if (!found)
    {
      if (arg != nullptr)
	error (_("No skiplist entries found with number %s."), arg);
      error (_("Not skipping any files or functions."));
    }
}

static void
skip_enable_command (const char *arg, int from_tty)
{
  for_selected_entries (arg, [] (std::list<skiplist_entry>::iterator it)
    {
      it->enable ();
    });
}

static void
skip_disable_command (const char *arg, int from_tty)
{
  for_selected_entries (arg, [] (std::list<skiplist_entry>::iterator it)
    {
      it->disable ();
    });
}

static void
skip_delete_command (const char *arg, int from_tty)
{
  for_selected_entries (arg, [] (std::list<skiplist_entry>::iterator it)
    {
      skiplist_entries.erase (it);
    });
}

/* The numbers of the entries that start with WORD.  */

static void
complete_skip_number (cmd_list_element *cmd,
		      completion_tracker &completer,
		      const char *text, const char *word)
{
  size_t word_len = strlen (word);

  for (const skiplist_entry &entry : skiplist_entries)
    {
      std::string name = std::to_string (entry.number ());
      if (strncmp (word, name.c_str (), word_len) == 0)
	completer.add_completion (name);
    }
}

void _initialize_step_skip ();
void
_initialize_step_skip ()
{
  static struct cmd_list_element *skiplist = nullptr;
  struct cmd_list_element *c;

  add_prefix_cmd ("skip", class_breakpoint, skip_command, _("\
Ignore a function while stepping.\n\
\n\
Usage: skip [FUNCTION-NAME]\n\
       skip [FILE-SPEC] [FUNCTION-SPEC]\n\
If no arguments are given, ignore the current function.\n\
\n\
FILE-SPEC is one of:\n\
       -fi|-file FILE-NAME\n\
       -gfi|-gfile GLOB-FILE-PATTERN\n\
FUNCTION-SPEC is one of:\n\
       -fu|-function FUNCTION-NAME\n\
       -rfu|-rfunction FUNCTION-NAME-REGULAR-EXPRESSION"),
		  &skiplist, 1, &cmdlist);

  c = add_cmd ("file", class_breakpoint, skip_file_command, _("\
Ignore a file while stepping.\n\
Usage: skip file [FILE-NAME]\n\
If no filename is given, ignore the current file."),
	       &skiplist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("function", class_breakpoint, skip_function_command, _("\
Ignore a function while stepping.\n\
Usage: skip function [FUNCTION-NAME]\n\
If no function name is given, skip the current function."),
	       &skiplist);
  set_cmd_completer (c, location_completer);

  c = add_cmd ("enable", class_breakpoint, skip_enable_command, _("\
Enable skip entries.\n\
Usage: skip enable [NUMBER | RANGE]...\n\
You can specify numbers (e.g. \"skip enable 1 3\"),\n\
ranges (e.g. \"skip enable 4-8\"), or both (e.g. \"skip enable 1 3 4-8\").\n\n\
If you don't specify any numbers or ranges, we'll enable all skip entries."),
	       &skiplist);
  set_cmd_completer (c, complete_skip_number);

  c = add_cmd ("disable", class_breakpoint, skip_disable_command, _("\
Disable skip entries.\n\
Usage: skip disable [NUMBER | RANGE]...\n\
You can specify numbers (e.g. \"skip disable 1 3\"),\n\
ranges (e.g. \"skip disable 4-8\"), or both (e.g. \"skip disable 1 3 4-8\").\n\n\
If you don't specify any numbers or ranges, we'll disable all skip entries."),
	       &skiplist);
  set_cmd_completer (c, complete_skip_number);

  c = add_cmd ("delete", class_breakpoint, skip_delete_command, _("\
Delete skip entries.\n\
Usage: skip delete [NUMBER | RANGES]...\n\
You can specify numbers (e.g. \"skip delete 1 3\"),\n\
ranges (e.g. \"skip delete 4-8\"), or both (e.g. \"skip delete 1 3 4-8\").\n\n\
If you don't specify any numbers or ranges, we'll delete all skip entries."),
	       &skiplist);
  set_cmd_completer (c, complete_skip_number);

  c = add_info ("skip", info_skip_command, _("\
Display the status of skips.\n\
Usage: info skip [NUMBER | RANGES]...\n\
You can specify numbers (e.g. \"info skip 1 3\"),\n\
ranges (e.g. \"info skip 4-8\"), or both (e.g. \"info skip 1 3 4-8\").\n\n\
If you don't specify any numbers or ranges, we'll show all skips."));
  set_cmd_completer (c, complete_skip_number);

  add_setshow_boolean_cmd ("skip", class_maintenance,
			   &debug_skip, _("\
Set whether to print the debug output about skipping files and functions."),
			   _("\
Show whether the debug output about skipping files and functions is printed."),
			   _("\
When non-zero, debug output about skipping files and functions is displayed."),
			   nullptr, nullptr,
			   &setdebuglist, &showdebuglist);
}
