// The debug-info download settings; downloading is not built in, so the
// only accepted state is "off".

#include "vorn/defs.h"
#include "vorn/debuginfod-support.h"

#include <errno.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/utils.h"

static cmd_list_element *set_debuginfod_prefix_list;
static cmd_list_element *show_debuginfod_prefix_list;

static const char debuginfod_on[] = "on";
static const char debuginfod_off[] = "off";
static const char debuginfod_ask[] = "ask";

static const char *debuginfod_enabled_enum[] =
{
  debuginfod_on,
  debuginfod_off,
  debuginfod_ask,
  nullptr
};

static const char *debuginfod_enabled = debuginfod_off;

static unsigned int debuginfod_verbose = 1;

static const char *
get_debuginfod_enabled ()
{
  return debuginfod_enabled;
}

static void
set_debuginfod_enabled (const char *value)
{
  if (value != debuginfod_off)
    error (_("Support for debuginfod is not compiled into VORN."));
}

static void
show_debuginfod_enabled (ui_file *file, int from_tty, cmd_list_element *cmd,
			 const char *value)
{
  vorn_printf (file,
	       _("Debuginfod functionality is currently set to \"%s\".\n"),
	       debuginfod_enabled);
}

static const std::string &
get_debuginfod_urls ()
{
  static const std::string empty;
  return empty;
}

static void
set_debuginfod_urls (const std::string &urls)
{
  error (_("Support for debuginfod is not compiled into VORN."));
}

static void
show_debuginfod_urls (ui_file *file, int from_tty, cmd_list_element *cmd,
		      const char *value)
{
  if (value[0] == '\0')
    vorn_printf (file, _("Debuginfod URLs have not been set.\n"));
  else
    vorn_printf (file, _("Debuginfod URLs are currently set to:\n%s\n"),
		 value);
}

static void
show_debuginfod_verbose_command (ui_file *file, int from_tty,
				 cmd_list_element *cmd, const char *value)
{
  vorn_printf (file, _("Debuginfod verbose output is set to %s.\n"), value);
}

scoped_fd
debuginfod_source_query (const unsigned char *build_id, int build_id_len,
			 const char *srcpath,
			 vorn::unique_xmalloc_ptr<char> *destname)
{
  return scoped_fd (-ENOSYS);
}

scoped_fd
debuginfod_exec_query (const unsigned char *build_id, int build_id_len,
		       const char *filename,
		       vorn::unique_xmalloc_ptr<char> *destname)
{
  return scoped_fd (-ENOSYS);
}

void _initialize_debuginfod ();
void
_initialize_debuginfod ()
{
  /* set/show debuginfod */
  add_setshow_prefix_cmd ("debuginfod", class_run,
			  _("Set debuginfod options."),
			  _("Show debuginfod options."),
			  &set_debuginfod_prefix_list,
			  &show_debuginfod_prefix_list,
			  &setlist, &showlist);

  add_setshow_enum_cmd ("enabled", class_run, debuginfod_enabled_enum,
			_("Set whether to use debuginfod."),
			_("Show whether to use debuginfod."),
			_("\
When on, enable the use of debuginfod to download missing debug info and\n\
source files."),
			set_debuginfod_enabled,
			get_debuginfod_enabled,
			show_debuginfod_enabled,
			&set_debuginfod_prefix_list,
			&show_debuginfod_prefix_list);

  /* set/show debuginfod urls */
  add_setshow_string_noescape_cmd ("urls", class_run, _("\
Set the list of debuginfod server URLs."), _("\
Show the list of debuginfod server URLs."), _("\
Manage the space-separated list of debuginfod server URLs that VORN will query \
when missing debuginfo, executables or source files.\nThe default value is \
copied from the DEBUGINFOD_URLS environment variable."),
				   set_debuginfod_urls,
				   get_debuginfod_urls,
				   show_debuginfod_urls,
				   &set_debuginfod_prefix_list,
				   &show_debuginfod_prefix_list);

  /* set/show debuginfod verbose */
  add_setshow_zuinteger_cmd ("verbose", class_support,
			     &debuginfod_verbose, _("\
Set verbosity of debuginfod output."), _("\
Show debuginfod debugging."), _("\
When set to a non-zero value, display verbose output for each debuginfod \
query.\nTo disable, set to zero.  Verbose output is displayed by default."),
			     nullptr,
			     show_debuginfod_verbose_command,
			     &set_debuginfod_prefix_list,
			     &show_debuginfod_prefix_list);
}
