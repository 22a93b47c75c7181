// The "macro" commands (expand, define, undef, list) and "info macro" and
// "info macros", which show program macros with their inclusion chain.

#include "vorn/defs.h"

#include <vector>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/linespec.h"
#include "vorn/macroexp.h"
#include "vorn/macroscope.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"

static struct cmd_list_element *macrolist;

static void
macro_inform_no_debuginfo ()
{
  vorn_puts ("VORN has no preprocessor macro information for that code.\n");
}

/* FILE's full name and LINE, then the chain of files that include it,
   each with the line of its #include.  */

static void
show_pp_source_pos (struct ui_file *stream, struct macro_source_file *file,
		    int line)
{
  std::string fullname = macro_source_fullname (file);
  vorn_printf (stream, "%ps:%d\n",
	       styled_string (file_name_style.style (), fullname.c_str ()),
	       line);

  while (file->included_by != nullptr)
    {
      fullname = macro_source_fullname (file->included_by);
      vorn_puts (_("  included at "), stream);
      fputs_styled (fullname.c_str (), file_name_style.style (), stream);
      vorn_printf (stream, ":%d\n", file->included_at_line);
      file = file->included_by;
    }
}

/* "(A, B, ...)" for a function-like macro.  */

static void
print_macro_parameters (const macro_definition *d)
{
  if (d->kind != macro_function_like)
    return;
  vorn_puts ("(");
  for (int i = 0; i < d->argc; i++)
    {
      vorn_puts (d->argv[i]);
      if (i + 1 < d->argc)
	vorn_puts (", ");
    }
  vorn_puts (")");
}

/* NAME's definition D made at LINE of FILE; line 0 is the compiler's
   command line.  */

static void
print_macro_definition (const char *name, const macro_definition *d,
			struct macro_source_file *file, int line)
{
  vorn_printf (_("Defined at "));
  show_pp_source_pos (vorn_stdout, file, line);

  if (line != 0)
    vorn_printf ("#define %s", name);
  else
    vorn_printf ("-D%s", name);

  print_macro_parameters (d);

  if (line != 0)
    vorn_printf (" %s\n", d->replacement);
  else
    vorn_printf ("=%s\n", d->replacement);
}

/* One user definition, as a "macro define" command that makes it
   again.  */

static void
print_one_macro (const char *name, const macro_definition *d,
		 struct macro_source_file *file, int line)
{
  vorn_printf ("macro define %s", name);
  print_macro_parameters (d);
  vorn_printf (" %s\n", d->replacement);
}

static void
macro_expand_command (const char *exp, int from_tty)
{
  if (exp == nullptr || *exp == '\0')
    error (_("You must follow the `macro expand' command with the"
	     " expression you\n"
	     "want to expand."));

  std::unique_ptr<macro_scope> ms = default_macro_scope ();
  if (ms == nullptr)
    {
      macro_inform_no_debuginfo ();
      return;
    }

  vorn::unique_xmalloc_ptr<char> expanded = macro_expand (exp, *ms);
  vorn_puts ("expands to: ");
  vorn_puts (expanded.get ());
  vorn_puts ("\n");
}

static void
macro_expand_once_command (const char *exp, int from_tty)
{
  if (exp == nullptr || *exp == '\0')
    error (_("You must follow the `macro expand-once' command with"
	     " the expression\n"
	     "you want to expand."));

  std::unique_ptr<macro_scope> ms = default_macro_scope ();
  if (ms == nullptr)
    {
      macro_inform_no_debuginfo ();
      return;
    }

  vorn::unique_xmalloc_ptr<char> expanded = macro_expand_once (exp, *ms);
  vorn_puts ("expands to: ");
  vorn_puts (expanded.get ());
  vorn_puts ("\n");
}

static void
info_macro_command (const char *args, int from_tty)
{
  bool show_all_macros_named = false;
  const char *arg_start = args;
  bool processing_args = true;

  while (processing_args && arg_start != nullptr && *arg_start == '-'
	 && *arg_start != '\0')
    {
      const char *p = skip_to_space (arg_start);
      size_t len = p - arg_start;

      if (strncmp (arg_start, "-a", len) == 0
	  || strncmp (arg_start, "-all", len) == 0)
	show_all_macros_named = true;
      else if (strncmp (arg_start, "--", len) == 0)
	/* What follows is the name, also when it starts with "-".  */
	processing_args = false;
      else
	report_unrecognized_option_error ("info macro", arg_start);

      arg_start = skip_spaces (p);
    }

  const char *name = arg_start;
  if (name == nullptr || *name == '\0')
    error (_("You must follow the `info macro' command with the name"
	     " of the macro\n"
	     "whose definition you want to see."));

  std::unique_ptr<macro_scope> ms = default_macro_scope ();
  if (ms == nullptr)
    {
      macro_inform_no_debuginfo ();
      return;
    }

  if (show_all_macros_named)
    {
      macro_for_each (ms->file->table,
		      [&] (const char *macro_name,
			   const macro_definition *macro,
			   macro_source_file *source, int line)
		      {
			if (strcmp (name, macro_name) == 0)
			  print_macro_definition (name, macro, source, line);
		      });
      return;
    }

  const macro_definition *d = macro_lookup_definition (ms->file, ms->line,
						       name);
  if (d != nullptr)
    {
      int line;
      struct macro_source_file *file
	= macro_definition_location (ms->file, ms->line, name, &line);
      print_macro_definition (name, d, file, line);
    }
  else
    {
      vorn_printf (_("The symbol `%s' has no definition as a C/C++"
		     " preprocessor macro\n"
		     "at "),
		   name);
      show_pp_source_pos (vorn_stdout, ms->file, ms->line);
    }
}

static void
info_macros_command (const char *args, int from_tty)
{
  std::unique_ptr<macro_scope> ms;

  if (args == nullptr)
    ms = default_macro_scope ();
  else
    {
      std::vector<symtab_and_line> sals
	= decode_line_with_current_source (args, 0);
      if (!sals.empty ())
	ms = sal_macro_scope (sals[0]);
    }

  if (ms == nullptr || ms->file == nullptr || ms->file->table == nullptr)
    macro_inform_no_debuginfo ();
  else
    macro_for_each_in_scope (ms->file, ms->line, print_macro_definition);
}

/* User-defined macros.  */

/* The identifier at the start of *EXPP, moved past; with IS_PARAMETER
   "..." or NAME... is one name.  Null, *EXPP unchanged, when none starts
   there.  */

static vorn::unique_xmalloc_ptr<char>
extract_identifier (const char **expp, bool is_parameter)
{
  const char *start = *expp;
  const char *end = start;

  if (macro_is_identifier_nondigit (*end))
    {
      while (macro_is_identifier_nondigit (*end) || macro_is_digit (*end))
	end++;
    }
  else if (!(is_parameter && startswith (end, "...")))
    return nullptr;

  /* A variadic parameter: "..." alone or NAME...  */
  if (is_parameter && startswith (end, "..."))
    end += 3;

  *expp = end;
  return make_unique_xstrndup (start, end - start);
}

static void
macro_define_command (const char *exp, int from_tty)
{
  if (exp == nullptr)
    error (_("usage: macro define NAME[(ARGUMENT-LIST)] "
	     "[REPLACEMENT-LIST]"));

  exp = skip_spaces (exp);
  vorn::unique_xmalloc_ptr<char> name = extract_identifier (&exp, false);
  if (name == nullptr)
    error (_("Invalid macro name."));

  if (*exp == '(')
    {
      /* A function-like macro.  */
      std::vector<vorn::unique_xmalloc_ptr<char>> argv;
      argv.reserve (5);

      ++exp;
      exp = skip_spaces (exp);

      while (*exp != ')')
	{
	  vorn::unique_xmalloc_ptr<char> arg = extract_identifier (&exp, true);
	  if (arg == nullptr)
	    error (_("Macro is missing an argument."));

	  for (const auto &earlier : argv)
	    if (strcmp (earlier.get (), arg.get ()) == 0)
	      error (_("Two macro arguments with identical names."));
	  argv.push_back (std::move (arg));

	  exp = skip_spaces (exp);
	  if (*exp == ',')
	    {
	      ++exp;
	      exp = skip_spaces (exp);
	    }
	  else if (*exp != ')')
	    error (_("',' or ')' expected at end of macro arguments."));
	}
      /* Skip the closing paren.  */
      ++exp;
      exp = skip_spaces (exp);

      std::vector<const char *> names;
      for (const auto &arg : argv)
	names.push_back (arg.get ());
      macro_define_function (macro_main (macro_user_macros), -1, name.get (),
			     names.size (), names.data (), exp);
    }
  else
    {
      exp = skip_spaces (exp);
      macro_define_object (macro_main (macro_user_macros), -1, name.get (),
			   exp);
    }
}

static void
macro_undef_command (const char *exp, int from_tty)
{
  if (exp == nullptr)
    error (_("usage: macro undef NAME"));

  exp = skip_spaces (exp);
  vorn::unique_xmalloc_ptr<char> name = extract_identifier (&exp, false);
  if (name == nullptr)
    error (_("Invalid macro name."));
  macro_undef (macro_main (macro_user_macros), -1, name.get ());
}

static void
macro_list_command (const char *exp, int from_tty)
{
  macro_for_each (macro_user_macros, print_one_macro);
}

void _initialize_macrocmd ();
void
_initialize_macrocmd ()
{
  add_basic_prefix_cmd ("macro", class_info,
			_("Prefix for commands dealing with C preprocessor "
			  "macros."),
			&macrolist, 0, &cmdlist);

  cmd_list_element *macro_expand_cmd
    = add_cmd ("expand", no_class, macro_expand_command, _("\
Fully expand any C/C++ preprocessor macro invocations in EXPRESSION.\n\
Show the expanded expression."),
	       &macrolist);
  add_alias_cmd ("exp", macro_expand_cmd, no_class, 1, &macrolist);

  cmd_list_element *macro_expand_once_cmd
    = add_cmd ("expand-once", no_class, macro_expand_once_command, _("\
Expand C/C++ preprocessor macro invocations appearing directly in EXPRESSION.\n\
Show the expanded expression.\n\
\n\
This command differs from `macro expand' in that it only expands macro\n\
invocations that appear directly in EXPRESSION; if expanding a macro\n\
introduces further macro invocations, those are left unexpanded.\n\
\n\
`macro expand-once' helps you see how a particular macro expands,\n\
whereas `macro expand' shows you how all the macros involved in an\n\
expression work together to yield a pre-processed expression."),
	       &macrolist);
  add_alias_cmd ("exp1", macro_expand_once_cmd, no_class, 1, &macrolist);

  add_info ("macro", info_macro_command,
	    _("Show the definition of MACRO, and it's source location.\n\
Usage: info macro [-a|-all] [--] MACRO\n\
Options: \n\
  -a, --all    Output all definitions of MACRO in the current compilation\
 unit.\n\
  --           Specify the end of arguments and the beginning of the MACRO."));

  add_info ("macros", info_macros_command,
	    _("Show the definitions of all macros at LINESPEC, or the current \
source location.\n\
Usage: info macros [LINESPEC]"));

  add_cmd ("define", no_class, macro_define_command, _("\
Define a new C/C++ preprocessor macro.\n\
The VORN command `macro define DEFINITION' is equivalent to placing a\n\
preprocessor directive of the form `#define DEFINITION' such that the\n\
definition is visible in all the inferior's source files.\n\
For example:\n\
  (vorn) macro define PI (3.1415926)\n\
  (vorn) macro define MIN(x,y) ((x) < (y) ? (x) : (y))"),
	   &macrolist);

  add_cmd ("undef", no_class, macro_undef_command, _("\
Remove the definition of the C/C++ preprocessor macro with the given name."),
	   &macrolist);

  add_cmd ("list", no_class, macro_list_command,
	   _("List all the macros defined using the `macro define' command."),
	   &macrolist);
}
