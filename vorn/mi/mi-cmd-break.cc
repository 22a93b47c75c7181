// The MI breakpoint commands: creation with the new breakpoint reported in
// the result, conditions, command scripts, pass counts and watchpoints.

#include "vorn/defs.h"

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-script.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/location.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/observable.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"

/* Whether the reporting observer is attached.  */
static int mi_breakpoint_observers_installed;

/* Set while an MI command that creates breakpoints runs: the new
   breakpoint goes into its result.  */
static int mi_can_breakpoint_notify;

/* The observer that writes a breakpoint created by an MI command into
   that command's result.  */
static void
breakpoint_notify (struct breakpoint *b)
{
  // The observer stays attached once installed, so it also hears of breakpoints made outside the
  // MI creation commands; the flag keeps those out of the output.
  if (mi_can_breakpoint_notify)
    {
      // An error while printing is shown and dropped here, so it does not travel back through the
      // notification into the code that is creating the breakpoint.
      try
	{
	  print_breakpoint (b);
	}
      catch (const vorn_exception_error &ex)
	{
	  exception_print (vorn_stderr, ex);
	}
    }
}

// The caller must keep the returned object in a named variable until the breakpoint has been
// created. Its destructor puts the old flag value back, also when an error is thrown, so a
// discarded result would switch reporting off again at once.
scoped_restore_tmpl<int>
setup_breakpoint_reporting ()
{
  // Attaching a second time would write each new breakpoint into the result twice.
  if (!mi_breakpoint_observers_installed)
    {
      vorn::observers::breakpoint_created.attach (breakpoint_notify,
						  "mi-cmd-break");
      mi_breakpoint_observers_installed = 1;
    }

  return make_scoped_restore (&mi_can_breakpoint_notify, 1);
}

/* The dprintf text of the format FORMAT and the arguments after it:
   FORMAT quoted as a C string, then ", ARG" for each argument.  */
static std::string
mi_argv_to_format (const char *const *argv, int argc)
{
  int i;
  std::string result;

  result += '\"';
  // Walks the characters of the format only. For the format say "%d" and the argument x the result
  // is "say \"%d\"",x with no blank after the comma.
  for (i = 0; argv[0][i] != '\0'; i++)
    {
      switch (argv[0][i])
	{
	case '\\':
	  result += "\\\\";
	  break;
	case '\a':
	  result += "\\a";
	  break;
	case '\b':
	  result += "\\b";
	  break;
	case '\f':
	  result += "\\f";
	  break;
	case '\n':
	  result += "\\n";
	  break;
	case '\r':
	  result += "\\r";
	  break;
	case '\t':
	  result += "\\t";
	  break;
	case '\v':
	  result += "\\v";
	  break;
	case '"':
	  result += "\\\"";
	  break;
	default:
	  // The cast matters where char is signed: isprint is undefined for negative values other than
	  // EOF.
	  if (isprint ((unsigned char) argv[0][i]))
	    result += argv[0][i];
	  else
	    {
	      // Room for the longest escape: a backslash, three octal digits and the final null, as in
	      // \377 for byte 255.
	      char tmp[5];

	      xsnprintf (tmp, sizeof (tmp), "\\%o",
			 (unsigned char) argv[0][i]);
	      result += tmp;
	    }
	  break;
	}
    }
  result += '\"';

  // Arguments are appended unquoted, since they are expressions and not text. Index 0 is the
  // format, already handled above.
  for (i = 1; i < argc; i++)
    {
      result += ',';
      result += argv[i];
    }

  return result;
}

/* -break-insert, or -dprintf-insert when DPRINTF.  */
static void
mi_cmd_break_insert_1 (int dprintf, const char *const *argv, int argc)
{
  const char *address = nullptr;
  int hardware = 0;
  int temp_p = 0;
  int thread = -1;
  int ignore_count = 0;
  const char *condition = nullptr;
  int pending = 0;
  int enabled = 1;
  int tracepoint = 0;
  symbol_name_match_type match_type = symbol_name_match_type::WILD;
  enum bptype type_wanted;
  location_spec_up locspec;
  const struct breakpoint_ops *ops;
  int is_explicit = 0;
  // Filled by the explicit options and handed over to locspec at the end; until then it owns the
  // copied strings, so an error on the way frees them.
  std::unique_ptr<explicit_location_spec> explicit_loc
    (new explicit_location_spec ());
  std::string extra_string;
  bool force_condition = false;

  enum opt
    {
      HARDWARE_OPT, TEMP_OPT, CONDITION_OPT,
      IGNORE_COUNT_OPT, THREAD_OPT, PENDING_OPT, DISABLE_OPT,
      TRACEPOINT_OPT,
      FORCE_CONDITION_OPT,
      QUALIFIED_OPT,
      EXPLICIT_SOURCE_OPT, EXPLICIT_FUNC_OPT,
      EXPLICIT_LABEL_OPT, EXPLICIT_LINE_OPT
    };
  // Names are listed without their first dash: "h" is typed as -h and "-source" as --source.
  static const struct mi_opt opts[] =
  {
    {"h", HARDWARE_OPT, 0},
    {"t", TEMP_OPT, 0},
    {"c", CONDITION_OPT, 1},
    {"i", IGNORE_COUNT_OPT, 1},
    {"p", THREAD_OPT, 1},
    {"f", PENDING_OPT, 0},
    {"d", DISABLE_OPT, 0},
    {"a", TRACEPOINT_OPT, 0},
    {"-force-condition", FORCE_CONDITION_OPT, 0},
    {"-qualified", QUALIFIED_OPT, 0},
    {"-source" , EXPLICIT_SOURCE_OPT, 1},
    {"-function", EXPLICIT_FUNC_OPT, 1},
    {"-label", EXPLICIT_LABEL_OPT, 1},
    {"-line", EXPLICIT_LINE_OPT, 1},
    { 0, 0, 0 }
  };

  int oind = 0;
  const char *oarg;

  // mi_getopt moves oind past each option and its argument; a negative result ends the options,
  // leaving oind at the first positional argument.
  while (1)
    {
      int opt = mi_getopt ("-break-insert", argc, argv,
			   opts, &oind, &oarg);
      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case TEMP_OPT:
	  temp_p = 1;
	  break;
	case HARDWARE_OPT:
	  hardware = 1;
	  break;
	case CONDITION_OPT:
	  condition = oarg;
	  break;
	case IGNORE_COUNT_OPT:
	  ignore_count = atol (oarg);
	  break;
	case THREAD_OPT:
	  thread = atol (oarg);
	  break;
	case PENDING_OPT:
	  pending = 1;
	  break;
	case DISABLE_OPT:
	  enabled = 0;
	  break;
	case TRACEPOINT_OPT:
	  tracepoint = 1;
	  break;
	case QUALIFIED_OPT:
	  match_type = symbol_name_match_type::FULL;
	  break;
	case EXPLICIT_SOURCE_OPT:
	  is_explicit = 1;
	  // A repeated option replaces the earlier copy, which is freed first so that it does not
	  // leak.
	  xfree (explicit_loc->source_filename);
	  explicit_loc->source_filename = xstrdup (oarg);
	  break;
	case EXPLICIT_FUNC_OPT:
	  is_explicit = 1;
	  xfree (explicit_loc->function_name);
	  explicit_loc->function_name = xstrdup (oarg);
	  break;
	case EXPLICIT_LABEL_OPT:
	  is_explicit = 1;
	  xfree (explicit_loc->label_name);
	  explicit_loc->label_name = xstrdup (oarg);
	  break;
	case EXPLICIT_LINE_OPT:
	  is_explicit = 1;
	  explicit_loc->line_offset = linespec_parse_line_offset (oarg);
	  break;
	case FORCE_CONDITION_OPT:
	  force_condition = true;
	  break;
	}
    }

  // An explicit location arrives through options, so only the other form needs a positional
  // argument.
  if (oind >= argc && !is_explicit)
    error (_("-%s-insert: Missing <location>"),
	   dprintf ? "dprintf" : "break");
  if (dprintf)
    {
      // With an explicit location the first positional argument is already the format; otherwise
      // it is the location and the format follows. For the arguments main "x=%d" a, oind is 0 and
      // format_num is 1.
      int format_num = is_explicit ? oind : oind + 1;

      // The type chosen below for a dprintf is bp_dprintf whatever these flags say, so they are
      // refused instead of being silently dropped.
      if (hardware || tracepoint)
	error (_("-dprintf-insert: does not support -h or -a"));
      if (format_num >= argc)
	error (_("-dprintf-insert: Missing <format>"));

      extra_string = mi_argv_to_format (argv + format_num, argc - format_num);
      address = argv[oind];
    }
  else
    {
      if (is_explicit)
	{
	  // Here any positional argument is one too many, while the other form needs exactly one.
	  if (oind < argc)
	    error (_("-break-insert: Garbage following explicit location"));
	}
      else
	{
	  if (oind < argc - 1)
	    error (_("-break-insert: Garbage following <location>"));
	  address = argv[oind];
	}
    }

  // Reporting starts only after the argument checks and lasts until the function returns, which
  // covers the create_breakpoint call below.
  scoped_restore restore_notify = setup_breakpoint_reporting ();

  if (tracepoint)
    {
      /* The hardware flag asks for a fast tracepoint.  */
      type_wanted = hardware ? bp_fast_tracepoint : bp_tracepoint;
      ops = breakpoint_ops_for_location_spec (nullptr, true);
    }
  else if (dprintf)
    {
      type_wanted = bp_dprintf;
      ops = &code_breakpoint_ops;
    }
  else
    {
      type_wanted = hardware ? bp_hardware_breakpoint : bp_breakpoint;
      ops = &code_breakpoint_ops;
    }

  if (is_explicit)
    {
      /* A file alone names no place in it.  */
      if (explicit_loc->source_filename != nullptr
	  && explicit_loc->function_name == nullptr
	  && explicit_loc->label_name == nullptr
	  && explicit_loc->line_offset.sign == LINE_OFFSET_UNKNOWN)
	error (_("-%s-insert: --source option requires --function, --label,"
		 " or --line"), dprintf ? "dprintf" : "break");

      // Must come before the move, which leaves explicit_loc empty.
      explicit_loc->func_name_match_type = match_type;

      locspec = std::move (explicit_loc);
    }
  else
    {
      // The parser advances address past the text it understood, so anything but the final null
      // there was not part of the location.
      locspec = string_to_location_spec_basic (&address, current_language,
					       match_type);
      if (*address)
	error (_("Garbage '%s' at end of location"), address);
    }

  // Without -p the thread is -1, and extra_string is empty unless this is a dprintf. A location
  // that cannot be resolved is accepted as pending only when -f was given.
  create_breakpoint (get_current_arch (), locspec.get (), condition, thread,
		     extra_string.c_str (),
		     force_condition,
		     0 /* condition and thread are valid.  */,
		     temp_p, type_wanted,
		     ignore_count,
		     pending ? AUTO_BOOLEAN_TRUE : AUTO_BOOLEAN_FALSE,
		     ops, 0, enabled, 0, 0);
}

void
mi_cmd_break_insert (const char *command, const char *const *argv, int argc)
{
  mi_cmd_break_insert_1 (0, argv, argc);
}

void
mi_cmd_dprintf_insert (const char *command, const char *const *argv,
		       int argc)
{
  mi_cmd_break_insert_1 (1, argv, argc);
}

void
mi_cmd_break_condition (const char *command, const char *const *argv,
			int argc)
{
  enum option
    {
      FORCE_CONDITION_OPT,
    };

  static const struct mi_opt opts[] =
  {
    {"-force", FORCE_CONDITION_OPT, 0},
    { 0, 0, 0 }
  };

  int oind = 0;
  const char *oarg;
  bool force_condition = false;

  while (true)
    {
      int opt = mi_getopt ("-break-condition", argc, argv,
			   opts, &oind, &oarg);
      if (opt < 0)
	break;

      switch (opt)
	{
	case FORCE_CONDITION_OPT:
	  force_condition = true;
	  break;
	}
    }

  /* There must be at least one more arg: a bpnum.  */
  if (oind >= argc)
    error (_("-break-condition: Missing the <number> argument"));

  int bpnum = atoi (argv[oind]);

  /* The rest form the condition expr.  */
  std::string expr = "";
  // The remaining arguments are joined with single blanks: for 2 x > 5 the number is 2 and the
  // expression is "x > 5". With no argument after the number an empty string is passed on.
  for (int i = oind + 1; i < argc; ++i)
    {
      expr += argv[i];
      if (i + 1 < argc)
	expr += " ";
    }

  set_breakpoint_condition (bpnum, expr.c_str (), 0 /* from_tty */,
			    force_condition);
}

void
mi_cmd_break_passcount (const char *command, const char *const *argv,
			int argc)
{
  int n;
  int p;
  struct tracepoint *t;

  if (argc != 2)
    error (_("Usage: tracepoint-number passcount"));

  n = atoi (argv[0]);
  p = atoi (argv[1]);
  t = get_tracepoint (n);

  if (t)
    {
      // The count is stored before the notification so that observers see the new value.
      t->pass_count = p;
      vorn::observers::breakpoint_modified.notify (t);
    }
  else
    {
      error (_("Could not find tracepoint %d"), n);
    }
}

void
mi_cmd_break_watch (const char *command, const char *const *argv, int argc)
{
  const char *expr = nullptr;
  enum wp_type
  {
    REG_WP,
    READ_WP,
    ACCESS_WP
  };
  // A plain write watchpoint unless an option says otherwise; if both -r and -a are given, the
  // last one wins.
  enum wp_type type = REG_WP;
  enum opt
    {
      READ_OPT, ACCESS_OPT
    };
  static const struct mi_opt opts[] =
  {
    {"r", READ_OPT, 0},
    {"a", ACCESS_OPT, 0},
    { 0, 0, 0 }
  };

  int oind = 0;
  const char *oarg;

  // Unlike the insert command, this one does not call setup_breakpoint_reporting, so it does not
  // itself turn on breakpoint_notify.
  while (1)
    {
      int opt = mi_getopt ("-break-watch", argc, argv,
			   opts, &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case READ_OPT:
	  type = READ_WP;
	  break;
	case ACCESS_OPT:
	  type = ACCESS_WP;
	  break;
	}
    }
  if (oind >= argc)
    error (_("-break-watch: Missing <expression>"));
  // The expression must be a single argument, so one that contains blanks has to be quoted by the
  // front end.
  if (oind < argc - 1)
    error (_("-break-watch: Garbage following <expression>"));
  expr = argv[oind];

  switch (type)
    {
    case REG_WP:
      watch_command_wrapper (expr, 0, false);
      break;
    case READ_WP:
      rwatch_command_wrapper (expr, 0, false);
      break;
    case ACCESS_WP:
      awatch_command_wrapper (expr, 0, false);
      break;
    default:
      error (_("-break-watch: Unknown watchpoint type."));
    }
}

void
mi_cmd_break_commands (const char *command, const char *const *argv,
		       int argc)
{
  counted_command_line break_command;
  struct breakpoint *b;

  if (argc < 1)
    error (_("USAGE: %s <BKPT> [<COMMAND> [<COMMAND>...]]"), command);

  char *endptr;
  // Base 0 accepts C notation: 0x10 is 16 and 010 is 8. An endptr still at the start means no
  // digits were found, and one short of the final null means trailing text.
  long bnum = strtol (argv[0], &endptr, 0);
  if (endptr == argv[0])
    error (_("breakpoint number argument \"%s\" is not a number."),
	   argv[0]);
  else if (*endptr != '\0')
    error (_("junk at the end of breakpoint number argument \"%s\"."),
	   argv[0]);

  b = get_breakpoint ((int) bnum);
  if (b == nullptr)
    error (_("breakpoint %d not found."), (int) bnum);

  // Index 0 is the breakpoint number, so the script starts at 1.
  int count = 1;
  // Supplies one argument per call as a script line, then null for the end of input. count is
  // captured by reference so that it advances between calls. With only a breakpoint number the
  // first call already returns null, giving an empty script.
  auto reader
    = [&] (std::string &buffer)
      {
	const char *result = nullptr;
	if (count < argc)
	  result = argv[count++];
	return result;
      };

  /* Tracepoint actions would be checked here; this debugger has no
     tracing target, so tracepoints never exist.  */
  break_command = read_command_lines_1 (reader, 1, nullptr);

  // Ownership of the script passes to the breakpoint, so break_command must not be used after
  // this.
  breakpoint_set_commands (b, std::move (break_command));
}
