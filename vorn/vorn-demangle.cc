// The demangling settings (whether symbols and disassembly show demangled
// names, and the style of the general demangler) and the demangle command.

#include "vorn/defs.h"
#include "vorn/vorn-demangle.h"

#include <demangle.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/language.h"
#include "vorn/utils.h"

bool demangle = true;
bool asm_demangle = false;

static void
show_demangle (struct ui_file *file, int from_tty, struct cmd_list_element *c,
	       const char *value)
{
  vorn_printf (file, _("Demangling of encoded C++/ObjC names when "
		       "displaying symbols is %s.\n"), value);
}

static void
show_asm_demangle (struct ui_file *file, int from_tty,
		   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Demangling of C++/ObjC names in disassembly "
		       "listings is %s.\n"), value);
}

/* The names of the library's demangling styles, in its table's order,
   null-terminated; the enumeration setting points into it.  */
static const char **demangling_style_names;
static const char *current_demangling_style_string;

static void
show_demangling_style_names (struct ui_file *file, int from_tty,
			     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("The current C++ demangling style is \"%s\".\n"),
	       value);
}

/* After "set demangle-style": make the library use the chosen style.  */

static void
set_demangling_command (const char *ignore, int from_tty,
			struct cmd_list_element *c)
{
  const struct demangler_engine *dem = libiberty_demanglers;
  int i = 0;
  for (; dem->demangling_style != unknown_demangling; ++dem, ++i)
    if (strcmp (current_demangling_style_string,
		dem->demangling_style_name) == 0)
      {
	current_demangling_style = dem->demangling_style;
	current_demangling_style_string = demangling_style_names[i];
	break;
      }

  vorn_assert (dem->demangling_style != unknown_demangling);
}

bool
is_cplus_marker (int c)
{
  return c != '\0' && strchr ("$.", c) != nullptr;
}

void
demangle_command (const char *args, int from_tty)
{
  const char *name;
  const char *arg_buf = args != nullptr ? args : "";
  std::string lang_name;
  const char *arg_start = arg_buf;

  while (*arg_start == '-')
    {
      const char *p = skip_to_space (arg_start);
      size_t len = p - arg_start;

      if (strncmp (arg_start, "-l", len) == 0)
	lang_name = extract_arg (&p);
      else if (strncmp (arg_start, "--", len) == 0)
	{
	  arg_start = skip_spaces (p);
	  break;
	}
      else
	report_unrecognized_option_error ("demangle", arg_start);

      arg_start = skip_spaces (p);
    }

  name = arg_start;
  if (*name == '\0')
    error (_("Usage: demangle [-l LANGUAGE] [--] NAME"));

  const struct language_defn *lang;
  if (!lang_name.empty ())
    {
      enum language lang_enum = language_enum (lang_name.c_str ());
      if (lang_enum == language_unknown)
	error (_("Unknown language \"%s\""), lang_name.c_str ());
      lang = language_def (lang_enum);
    }
  else
    lang = current_language;

  vorn::unique_xmalloc_ptr<char> demangled
    = language_demangle (lang, name, DMGL_ANSI | DMGL_PARAMS);
  if (demangled == nullptr)
    error (_("Can't demangle \"%s\""), name);
  vorn_printf ("%s\n", demangled.get ());
}

void _initialize_vorn_demangle ();
void
_initialize_vorn_demangle ()
{
  int ndems = 0;
  for (const demangler_engine *dem = libiberty_demanglers;
       dem->demangling_style != unknown_demangling; ++dem)
    ++ndems;

  demangling_style_names = XCNEWVEC (const char *, ndems + 1);
  for (int i = 0; i < ndems; ++i)
    {
      demangling_style_names[i]
	= xstrdup (libiberty_demanglers[i].demangling_style_name);
      if (current_demangling_style_string == nullptr
	  && strcmp (AUTO_DEMANGLING_STYLE_STRING,
		     demangling_style_names[i]) == 0)
	current_demangling_style_string = demangling_style_names[i];
    }

  add_setshow_boolean_cmd ("demangle", class_support, &demangle, _("\
Set demangling of encoded C++/ObjC names when displaying symbols."), _("\
Show demangling of encoded C++/ObjC names when displaying symbols."),
			   nullptr, nullptr, show_demangle,
			   &setprintlist, &showprintlist);

  add_setshow_boolean_cmd ("asm-demangle", class_support, &asm_demangle, _("\
Set demangling of C++/ObjC names in disassembly listings."), _("\
Show demangling of C++/ObjC names in disassembly listings."),
			   nullptr, nullptr, show_asm_demangle,
			   &setprintlist, &showprintlist);

  add_setshow_enum_cmd ("demangle-style", class_support,
			demangling_style_names,
			&current_demangling_style_string, _("\
Set the current C++ demangling style."), _("\
Show the current C++ demangling style."), _("\
Use `set demangle-style' without arguments for a list of demangling styles."),
			set_demangling_command,
			show_demangling_style_names,
			&setlist, &showlist);

  add_cmd ("demangle", class_support, demangle_command, _("\
Demangle a mangled name.\n\
Usage: demangle [-l LANGUAGE] [--] NAME\n\
If LANGUAGE is not specified, NAME is demangled in the current language."),
	   &cmdlist);
}
