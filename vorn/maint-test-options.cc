/* Maintenance commands that exercise the option framework: three commands
   that parse one fixed table of options, one per processing mode.  */

#include "vorn/defs.h"

#include <climits>
#include <string>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/completer.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/print-utils.h"

// Drives the option parser and completer with a fixed option table, so that their results can be
// read back as text. A command parses its argument string into a fresh test_options_opts and
// prints the fields and the remaining operands at once. Completion runs the same table in the same
// mode, but saves its outcome in a static string, which a separate show command prints later. The
// three modes differ only in the constant their thin wrappers pass down. The initialiser ties each
// wrapper pair to one subcommand in this list.
static cmd_list_element *maintenance_test_options_list;

static const char test_options_enum_values_xxx[] = "xxx";
static const char test_options_enum_values_yyy[] = "yyy";
static const char test_options_enum_values_zzz[] = "zzz";

// The null entry marks the end of the list, so a new value must go before it.
static const char *const test_options_enum_values_choices[] = {
  test_options_enum_values_xxx,
  test_options_enum_values_yyy,
  test_options_enum_values_zzz,
  nullptr
};

/* The values the options parse into; each run starts from these.  */

struct test_options_opts
{
  bool flag_opt = false;
  bool xx1_opt = false;
  bool xx2_opt = false;
  bool boolean_opt = false;
  // Points at the same array as the first entry of the choices, so the default is itself one of
  // the valid values.
  const char *enum_opt = test_options_enum_values_xxx;
  // UINT_MAX stands for "unlimited" here, while the signed field below uses -1; dump tests each
  // against its own marker.
  unsigned int uint_opt = 0;
  int zuint_unl_opt = 0;
  std::string string_opt;

  // Has to be spelled out: the copy constructor declared by the macro below suppresses the
  // implicit default constructor.
  test_options_opts () = default;

  // An option group refers to one object by address, so parsed values land in that object and
  // would not show up in a copy of it.
  DISABLE_COPY_AND_ASSIGN (test_options_opts);

  /* Print the options and ARGS, the operands, to FILE.  */
  void dump (ui_file *file, const char *args) const
  {
    // With every default and the operand "foo" this prints "-flag 0 -xx1 0 -xx2 0 -bool 0 -enum
    // xxx -uint 0 -zuint-unl 0 -string '' -- foo". The labels -uint and -zuint-unl are shorter
    // than the real option names, uinteger and zuinteger-unlimited. ARGS must not be null, since
    // it is formatted with %s.
    vorn_printf (file,
		 "-flag %d -xx1 %d -xx2 %d -bool %d "
		 "-enum %s -uint %s -zuint-unl %s -string '%s' -- %s\n",
		 flag_opt,
		 xx1_opt,
		 xx2_opt,
		 boolean_opt,
		 enum_opt,
		 (uint_opt == UINT_MAX
		  ? "unlimited"
		  : pulongest (uint_opt)),
		 (zuint_unl_opt == -1
		  ? "unlimited"
		  : plongest (zuint_unl_opt)),
		 string_opt.c_str (),
		 args);
  }
};

// Each entry carries a function that maps an options object to the address of one field, so this
// constant table can serve every run. A new option needs a field, an entry here and a place in
// dump, or its parsed value stays invisible. The prefix "-xx" fits both xx1 and xx2, while "-xx1"
// fits one.
static const vorn::option::option_def test_options_option_defs[] = {
  vorn::option::flag_option_def<test_options_opts> {
    "flag",
    [] (test_options_opts *opts) { return &opts->flag_opt; },
    "A flag option.",
  },

  /* Two names that share a prefix, for ambiguity.  */
  vorn::option::flag_option_def<test_options_opts> {
    "xx1",
    [] (test_options_opts *opts) { return &opts->xx1_opt; },
    "A flag option.",
  },
  vorn::option::flag_option_def<test_options_opts> {
    "xx2",
    [] (test_options_opts *opts) { return &opts->xx2_opt; },
    "A flag option.",
  },

  vorn::option::boolean_option_def<test_options_opts> {
    "bool",
    [] (test_options_opts *opts) { return &opts->boolean_opt; },
    nullptr,
    "A boolean option.",
  },

  vorn::option::enum_option_def<test_options_opts> {
    "enum",
    test_options_enum_values_choices,
    [] (test_options_opts *opts) { return &opts->enum_opt; },
    nullptr,
    "An enum option.",
  },

  vorn::option::uinteger_option_def<test_options_opts> {
    "uinteger",
    [] (test_options_opts *opts) { return &opts->uint_opt; },
    nullptr,
    "A uinteger option.",
    nullptr,
    "A help doc that spawns\nmultiple lines.",
  },

  vorn::option::zuinteger_unlimited_option_def<test_options_opts> {
    "zuinteger-unlimited",
    [] (test_options_opts *opts) { return &opts->zuint_unl_opt; },
    nullptr,
    "A zuinteger-unlimited option.",
    nullptr,
    nullptr,
  },

  vorn::option::string_option_def<test_options_opts> {
    "string",
    [] (test_options_opts *opts) { return &opts->string_opt; },
    nullptr,
    "A string option.",
  },
};

// Pairs the shared table with the object that receives the values. The group keeps only the
// pointer, so OPTS must outlive it; the initialiser passes null because it only needs the
// descriptions for help.
static vorn::option::option_def_group
make_test_options_options_def_group (test_options_opts *opts)
{
  return {{test_options_option_defs}, opts};
}

/* Running the commands.  */

static void
maintenance_test_options_command_mode (const char *args,
				       vorn::option::process_options_mode mode)
{
  test_options_opts opts;

  auto grp = make_test_options_options_def_group (&opts);
  // Takes the address of args so that the parser can move it past the options it consumes; what is
  // left is the operands. If it throws, nothing is dumped.
  vorn::option::process_options (&args, mode, grp);

  // A null pointer, as when the command is given no arguments, becomes an empty string because
  // dump needs a real one. Otherwise the blanks between the last option and the first operand are
  // dropped.
  if (args == nullptr)
    args = "";
  else
    args = skip_spaces (args);

  opts.dump (vorn_stdout, args);
}

static void
maintenance_test_options_require_delimiter_command (const char *args,
						    int from_tty)
{
  // As the help text says, options in this mode must be closed by a double dash: "-flag -- foo"
  // sets flag_opt and leaves "foo" as the operand.
  maintenance_test_options_command_mode
    (args, vorn::option::PROCESS_OPTIONS_REQUIRE_DELIMITER);
}

static void
maintenance_test_options_unknown_is_error_command (const char *args,
						   int from_tty)
{
  maintenance_test_options_command_mode
    (args, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR);
}

static void
maintenance_test_options_unknown_is_operand_command (const char *args,
						     int from_tty)
{
  maintenance_test_options_command_mode
    (args, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND);
}

/* Completing the commands.  */

/* What the last completion of a test-options command parsed.  */
static std::string maintenance_test_options_command_completion_text;

static void
maintenance_show_test_options_completion_result (const char *args,
						 int from_tty)
{
  // Printing does not clear the text, so repeated calls show the same result until another
  // completion replaces it. Before the first completion the string is empty and nothing is
  // printed.
  vorn_puts (maintenance_test_options_command_completion_text.c_str ());
}

/* RES is whether option completion told its caller to stop; TEXT is where
   it left the text.  */

static void
save_completion_result (const test_options_opts &opts, bool res,
			const char *text)
{
  // The leading digit records RES. Only the "1" form lists the option values; the "0" form gives
  // just the text still to be completed, for example "0 foo". Both end in a newline, the first one
  // through dump.
  if (res)
    {
      string_file stream;

      stream.puts ("1 ");
      opts.dump (&stream, text);
      maintenance_test_options_command_completion_text
	= std::move (stream.string ());
    }
  else
    maintenance_test_options_command_completion_text
      = string_printf ("0 %s\n", text);
}

static void
maintenance_test_options_completer_mode
  (completion_tracker &tracker, const char *text,
   vorn::option::process_options_mode mode)
{
  // A fresh object for each attempt, so values parsed by an earlier completion cannot leak into
  // the saved result.
  test_options_opts opts;

  auto grp = make_test_options_options_def_group (&opts);

  try
    {
      // Completion may advance text, so the result must be saved after this call to show where it
      // stopped.
      bool res = vorn::option::complete_options (tracker, &text, mode, grp);

      save_completion_result (opts, res, text);
    }
  catch (const vorn_exception_error &ex)
    {
      // An error is recorded as if completion had told its caller to stop, which keeps the options
      // parsed before the error visible to the show command. The rethrow then leaves the handling
      // of the error to the caller.
      save_completion_result (opts, true, text);
      throw;
    }
}

static void
maintenance_test_options_require_delimiter_command_completer
  (cmd_list_element *ignore, completion_tracker &tracker,
   const char *text, const char *word)
{
  maintenance_test_options_completer_mode
    (tracker, text, vorn::option::PROCESS_OPTIONS_REQUIRE_DELIMITER);
}

static void
maintenance_test_options_unknown_is_error_command_completer
  (cmd_list_element *ignore, completion_tracker &tracker,
   const char *text, const char *word)
{
  maintenance_test_options_completer_mode
    (tracker, text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR);
}

static void
maintenance_test_options_unknown_is_operand_command_completer
  (cmd_list_element *ignore, completion_tracker &tracker,
   const char *text, const char *word)
{
  maintenance_test_options_completer_mode
    (tracker, text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND);
}

void _initialize_maint_test_options ();
void
_initialize_maint_test_options ()
{
  cmd_list_element *cmd;

  add_basic_prefix_cmd ("test-options", no_class,
			"Generic command for testing the options "
			"infrastructure.",
			&maintenance_test_options_list, 0, &maintenancelist);

  // No options object exists at this point; the group only supplies names and descriptions to
  // build_help.
  const auto def_group = make_test_options_options_def_group (nullptr);

  // The help strings are static because the commands are given their c_str () pointers, which must
  // stay valid after this function returns. build_help puts the option descriptions in place of
  // %OPTIONS%.
  static const std::string help_require_delim_str
    = vorn::option::build_help
	("Command used for testing options processing.\n"
	 "Usage: maint test-options require-delimiter [[OPTION]... --] "
	 "[OPERAND]...\n"
	 "\n"
	 "Options:\n"
	 "%OPTIONS%\n"
	 "\n"
	 "If you specify any command option, you must use a double dash "
	 "(\"--\")\n"
	 "to mark the end of option processing.",
	 def_group);

  static const std::string help_unknown_is_error_str
    = vorn::option::build_help
	("Command used for testing options processing.\n"
	 "Usage: maint test-options unknown-is-error [OPTION]... "
	 "[OPERAND]...\n"
	 "\n"
	 "Options:\n"
	 "%OPTIONS%",
	 def_group);

  static const std::string help_unknown_is_operand_str
    = vorn::option::build_help
	("Command used for testing options processing.\n"
	 "Usage: maint test-options unknown-is-operand [OPTION]... "
	 "[OPERAND]...\n"
	 "\n"
	 "Options:\n"
	 "%OPTIONS%",
	 def_group);

  cmd = add_cmd ("require-delimiter", class_maintenance,
		 maintenance_test_options_require_delimiter_command,
		 help_require_delim_str.c_str (),
		 &maintenance_test_options_list);
  // The completer receives the text from the start of the arguments and lets complete_options find
  // its own way through it, which is why its WORD parameter goes unused.
  set_cmd_completer_handle_brkchars
    (cmd, maintenance_test_options_require_delimiter_command_completer);

  cmd = add_cmd ("unknown-is-error", class_maintenance,
		 maintenance_test_options_unknown_is_error_command,
		 help_unknown_is_error_str.c_str (),
		 &maintenance_test_options_list);
  set_cmd_completer_handle_brkchars
    (cmd, maintenance_test_options_unknown_is_error_command_completer);

  cmd = add_cmd ("unknown-is-operand", class_maintenance,
		 maintenance_test_options_unknown_is_operand_command,
		 help_unknown_is_operand_str.c_str (),
		 &maintenance_test_options_list);
  set_cmd_completer_handle_brkchars
    (cmd, maintenance_test_options_unknown_is_operand_command_completer);

  // Goes into the "maintenance show" list, not under the test-options prefix, so it is typed as
  // "maint show test-options-completion-result".
  add_cmd ("test-options-completion-result", class_maintenance,
	   maintenance_show_test_options_completion_result,
	   "Show maintenance test-options completion result.\n"
	   "Shows the results of completing\n"
	   "\"maint test-options require-delimiter\",\n"
	   "\"maint test-options unknown-is-error\", or\n"
	   "\"maint test-options unknown-is-operand\".",
	   &maintenance_show_cmdlist);
}
