// The MI catchpoint commands: library load and unload, C++ exception and
// Ada exception catchpoints, each reported in the command's result.

#include "vorn/defs.h"

#include "vorn/ada-lang.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"

/* The indexes of every option of the catch commands; each command's table
   holds the ones it accepts.  */
enum mi_catch_opt
{
  CATCH_CONDITION_OPT,
  CATCH_DISABLED_OPT,
  CATCH_EXCEPTION_NAME_OPT,
  CATCH_REGEX_OPT,
  CATCH_TEMPORARY_OPT,
  CATCH_UNHANDLED_OPT,
};

/* What the options of one catch command asked for; a repeated option
   keeps its last value.  */
struct mi_catch_options
{
  std::string condition;
  std::string exception_name;
  const char *regex = nullptr;
  bool temporary = false;
  bool enabled = true;
  bool unhandled = false;
};

/* Read the options of OPTS from ARGV into *RESULT; the index of the first
   argument after them.  */
static int
mi_read_catch_options (const char *prefix, int argc, const char *const *argv,
		       const struct mi_opt *opts, mi_catch_options *result)
{
  int oind = 0;
  const char *oarg;

  while (1)
    {
      int opt = mi_getopt (prefix, argc, argv, opts, &oind, &oarg);

      if (opt < 0)
	break;

      switch ((enum mi_catch_opt) opt)
	{
	case CATCH_CONDITION_OPT:
	  result->condition.assign (oarg);
	  break;
	case CATCH_DISABLED_OPT:
	  result->enabled = false;
	  break;
	case CATCH_EXCEPTION_NAME_OPT:
	  result->exception_name.assign (oarg);
	  break;
	case CATCH_REGEX_OPT:
	  result->regex = oarg;
	  break;
	case CATCH_TEMPORARY_OPT:
	  result->temporary = true;
	  break;
	case CATCH_UNHANDLED_OPT:
	  result->unhandled = true;
	  break;
	}
    }
  return oind;
}

/* The library commands: the one pattern after the options selects the
   libraries whose loads (unloads) stop the program.  */

static void
mi_catch_load_unload (bool load, const char *const *argv, int argc)
{
  const char *prefix = load ? "-catch-load" : "-catch-unload";
  static const struct mi_opt opts[] =
    {
      { "t", CATCH_TEMPORARY_OPT, 0 },
      { "d", CATCH_DISABLED_OPT, 0 },
      { 0, 0, 0 }
    };

  mi_catch_options options;
  int oind = mi_read_catch_options (prefix, argc, argv, opts, &options);

  if (oind >= argc)
    error (_("-catch-load/unload: Missing <library name>"));
  if (oind < argc - 1)
    error (_("-catch-load/unload: Garbage following the <library name>"));

  scoped_restore restore_breakpoint_reporting = setup_breakpoint_reporting ();
  add_solib_catchpoint (argv[oind], load, options.temporary, options.enabled);
}

void
mi_cmd_catch_load (const char *cmd, const char *const *argv, int argc)
{
  mi_catch_load_unload (true, argv, argc);
}

void
mi_cmd_catch_unload (const char *cmd, const char *const *argv, int argc)
{
  mi_catch_load_unload (false, argv, argc);
}

/* The C++ exception commands: the optional regular expression limits the
   catchpoint to the exception types it matches; arguments after the
   options are ignored.  */

static void
mi_cmd_catch_exception_event (enum exception_event_kind kind,
			      const char *cmd, const char *const *argv,
			      int argc)
{
  static const struct mi_opt opts[] =
    {
      { "r", CATCH_REGEX_OPT, 1 },
      { "t", CATCH_TEMPORARY_OPT, 0 },
      { 0, 0, 0 }
    };

  /* These commands' option errors name them as the table does.  */
  const char *prefix = cmd[0] == '-' ? cmd + 1 : cmd;

  mi_catch_options options;
  mi_read_catch_options (prefix, argc, argv, opts, &options);

  scoped_restore restore_breakpoint_reporting = setup_breakpoint_reporting ();
  catch_exception_event (kind, options.regex, options.temporary, 0);
}

void
mi_cmd_catch_throw (const char *cmd, const char *const *argv, int argc)
{
  mi_cmd_catch_exception_event (EX_EVENT_THROW, cmd, argv, argc);
}

void
mi_cmd_catch_rethrow (const char *cmd, const char *const *argv, int argc)
{
  mi_cmd_catch_exception_event (EX_EVENT_RETHROW, cmd, argv, argc);
}

void
mi_cmd_catch_catch (const char *cmd, const char *const *argv, int argc)
{
  mi_cmd_catch_exception_event (EX_EVENT_CATCH, cmd, argv, argc);
}

/* The Ada commands take no argument after their options.  Read the
   options of OPTS and create the catchpoint of kind KIND, or of the
   unhandled kind when "-u" was given.  */

static void
mi_catch_ada (const char *prefix, enum ada_exception_catchpoint_kind kind,
	      const struct mi_opt *opts, const char *const *argv, int argc)
{
  struct vornarch *vornarch = get_current_arch ();

  mi_catch_options options;
  int oind = mi_read_catch_options (prefix, argc, argv, opts, &options);

  if (oind < argc)
    error (_("Invalid argument: %s"), argv[oind]);

  if (options.unhandled)
    {
      if (!options.exception_name.empty ())
	error (_("\"-e\" and \"-u\" are mutually exclusive"));
      kind = ada_catch_exception_unhandled;
    }

  scoped_restore restore_breakpoint_reporting = setup_breakpoint_reporting ();
  create_ada_exception_catchpoint (vornarch, kind,
				   std::move (options.exception_name),
				   options.condition, options.temporary,
				   options.enabled, 0);
}

void
mi_cmd_catch_assert (const char *cmd, const char *const *argv, int argc)
{
  static const struct mi_opt opts[] =
    {
      { "c", CATCH_CONDITION_OPT, 1 },
      { "d", CATCH_DISABLED_OPT, 0 },
      { "t", CATCH_TEMPORARY_OPT, 0 },
      { 0, 0, 0 }
    };

  mi_catch_ada ("-catch-assert", ada_catch_assert, opts, argv, argc);
}

void
mi_cmd_catch_exception (const char *cmd, const char *const *argv, int argc)
{
  static const struct mi_opt opts[] =
    {
      { "c", CATCH_CONDITION_OPT, 1 },
      { "d", CATCH_DISABLED_OPT, 0 },
      { "e", CATCH_EXCEPTION_NAME_OPT, 1 },
      { "t", CATCH_TEMPORARY_OPT, 0 },
      { "u", CATCH_UNHANDLED_OPT, 0 },
      { 0, 0, 0 }
    };

  mi_catch_ada ("-catch-exception", ada_catch_exception, opts, argv, argc);
}

void
mi_cmd_catch_handlers (const char *cmd, const char *const *argv, int argc)
{
  static const struct mi_opt opts[] =
    {
      { "c", CATCH_CONDITION_OPT, 1 },
      { "d", CATCH_DISABLED_OPT, 0 },
      { "e", CATCH_EXCEPTION_NAME_OPT, 1 },
      { "t", CATCH_TEMPORARY_OPT, 0 },
      { 0, 0, 0 }
    };

  mi_catch_ada ("-catch-handlers", ada_catch_handlers, opts, argv, argc);
}
