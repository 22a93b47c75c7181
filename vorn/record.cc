// The record command family: starting and stopping recording, the goto
// and history commands, and what every record target shares.

#include "vorn/defs.h"
#include "vorn/record.h"

#include <limits.h>

#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/disasm.h"
#include "vorn/inferior.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"

unsigned int record_debug = 0;
unsigned int record_insn_history_size = 10;
static unsigned int record_insn_history_size_setshow_var;
unsigned int record_call_history_size = 10;
static unsigned int record_call_history_size_setshow_var;

struct cmd_list_element *record_cmdlist = nullptr;
struct cmd_list_element *set_record_cmdlist = nullptr;
struct cmd_list_element *show_record_cmdlist = nullptr;
struct cmd_list_element *info_record_cmdlist = nullptr;
static struct cmd_list_element *record_goto_cmdlist = nullptr;

#define DEBUG(msg, args...)						\
  if (record_debug)							\
    vorn_printf (vorn_stdlog, msg, ##args)

/* Finding the record target.  */

target_ops *
find_record_target ()
{
  return find_target_at (record_stratum);
}

static target_ops *
require_record_target ()
{
  target_ops *t = find_record_target ();
  if (t == nullptr)
    error (_("No recording is currently active.\n"
	     "Use the \"record full\" or \"record btrace\" command first."));
  return t;
}

void
record_preopen ()
{
  if (find_record_target () != nullptr)
    error (_("The process is already being recorded.  Use \"record stop\" "
	     "to stop recording first."));
}

/* Starting and stopping from scripts.  */

static void
execute_command_to_ui_file_quiet (const char *command, int from_tty)
{
  execute_command_to_string (command, from_tty, false);
}

void
record_start (const char *method, const char *format, int from_tty)
{
  if (method == nullptr)
    {
      if (format == nullptr)
	execute_command_to_ui_file_quiet ("record", from_tty);
      else
	error (_("Invalid format."));
    }
  else if (strcmp (method, "full") == 0)
    {
      if (format == nullptr)
	execute_command_to_ui_file_quiet ("record full", from_tty);
      else
	error (_("Invalid format."));
    }
  else if (strcmp (method, "btrace") == 0)
    {
      if (format == nullptr)
	execute_command_to_ui_file_quiet ("record btrace", from_tty);
      else if (strcmp (format, "bts") == 0)
	execute_command_to_ui_file_quiet ("record btrace bts", from_tty);
      else if (strcmp (format, "pt") == 0)
	execute_command_to_ui_file_quiet ("record btrace pt", from_tty);
      else
	error (_("Invalid format."));
    }
  else
    error (_("Invalid method."));
}

void
record_stop (int from_tty)
{
  execute_command_to_ui_file_quiet ("record stop", from_tty);
}

void
record_stop (target_ops *t)
{
  DEBUG ("record: stop %s\n", t->shortname ());
  t->stop_recording ();
}

void
record_unpush (target_ops *t)
{
  DEBUG ("record: unpush %s\n", t->shortname ());
  current_inferior ()->unpush_target (t);
}

/* Services of the recorders.  */

int
record_read_memory (struct vornarch *arch, CORE_ADDR memaddr,
		    vorn_byte *myaddr, ssize_t len)
{
  int ret = target_read_memory (memaddr, myaddr, len);
  if (ret != 0)
    DEBUG ("record: error reading memory at addr %s len = %ld.\n\n",
	   paddress (arch, memaddr), (long) len);
  return ret;
}

int
record_check_stopped_by_breakpoint (const address_space *aspace,
				    CORE_ADDR pc,
				    enum target_stop_reason *reason)
{
  if (breakpoint_inserted_here_p (aspace, pc))
    {
      if (hardware_breakpoint_inserted_here_p (aspace, pc))
	*reason = TARGET_STOPPED_BY_HW_BREAKPOINT;
      else
	*reason = TARGET_STOPPED_BY_SW_BREAKPOINT;
      return 1;
    }

  *reason = TARGET_STOPPED_BY_NO_REASON;
  return 0;
}

static void
check_record_stratum (target_ops *t)
{
  vorn_assert (t->stratum () == record_stratum);
}

void
record_detach (target_ops *t, inferior *inf, int from_tty)
{
  check_record_stratum (t);
  DEBUG ("record: detach %s\n", t->shortname ());
  record_stop (t);
  record_unpush (t);
  target_detach (inf, from_tty);
}

void
record_disconnect (target_ops *t, const char *args, int from_tty)
{
  check_record_stratum (t);
  DEBUG ("record: disconnect %s\n", t->shortname ());
  record_stop (t);
  record_unpush (t);
  target_disconnect (args, from_tty);
}

void
record_mourn_inferior (target_ops *t)
{
  check_record_stratum (t);
  DEBUG ("record: mourn inferior %s\n", t->shortname ());
  /* Off the stack first, so that the mourning reaches the target beneath
     instead of coming back here.  */
  record_unpush (t);
  target_mourn_inferior (inferior_ptid);
}

void
record_kill (target_ops *t)
{
  check_record_stratum (t);
  DEBUG ("record: kill %s\n", t->shortname ());
  record_unpush (t);
  target_kill ();
}

/* The commands.  */

static void
cmd_record_start (const char *args, int from_tty)
{
  execute_command ("target record-full", from_tty);
}

static void
cmd_record_save (const char *args, int from_tty)
{
  require_record_target ();

  std::string name;
  if (args != nullptr && *args != '\0')
    name = args;
  else
    name = string_printf ("vorn_record.%d", inferior_ptid.pid ());

  target_save_record (name.c_str ());
}

static void
cmd_record_delete (const char *args, int from_tty)
{
  require_record_target ();

  if (!target_record_is_replaying (inferior_ptid))
    {
      vorn_printf (_("Already at end of record list.\n"));
      return;
    }

  if (!target_supports_delete_record ())
    {
      vorn_printf (_("The current record target does not support this "
		     "operation.\n"));
      return;
    }

  if (!from_tty || query (_("Delete the log from this point forward "
			    "and begin to record the running message "
			    "at current PC?")))
    target_delete_record ();
}

static void
cmd_record_stop (const char *args, int from_tty)
{
  target_ops *t = require_record_target ();

  record_stop (t);
  record_unpush (t);

  vorn_printf (_("Process record is stopped and all execution "
		 "logs are deleted.\n"));

  vorn::observers::record_changed.notify (current_inferior (), 0, nullptr,
					   nullptr);
}

static void
info_record_command (const char *args, int from_tty)
{
  target_ops *t = find_record_target ();
  if (t == nullptr)
    {
      vorn_printf (_("No recording is currently active.\n"));
      return;
    }

  vorn_printf (_("Active record target: %s\n"), t->shortname ());
  t->info_record ();
}

void
record_goto (const char *arg)
{
  if (arg == nullptr || *arg == '\0')
    error (_("Command requires an argument (insn number to go to)."));

  ULONGEST insn = parse_and_eval_long (arg);

  require_record_target ();
  target_goto_record (insn);
}

static void
record_goto_cmd (const char *arg, int from_tty)
{
  record_goto (arg);
}

static void
no_argument (const char *arg)
{
  if (arg != nullptr && *arg != '\0')
    error (_("Junk after argument: %s."), arg);
}

static void
cmd_record_goto_begin (const char *arg, int from_tty)
{
  no_argument (arg);
  require_record_target ();
  target_goto_record_begin ();
}

static void
cmd_record_goto_end (const char *arg, int from_tty)
{
  no_argument (arg);
  require_record_target ();
  target_goto_record_end ();
}

/* Reading the arguments of the history commands.  */

ULONGEST
get_insn_number (const char **arg)
{
  const char *begin = *arg;
  const char *pos = skip_spaces (begin);

  if (!isdigit ((unsigned char) *pos))
    error (_("Expected positive number, got: %s."), pos);

  ULONGEST number = strtoulst (pos, &pos, 10);
  *arg += pos - begin;
  return number;
}

int
get_context_size (const char **arg)
{
  const char *pos = skip_spaces (*arg);

  if (!isdigit ((unsigned char) *pos))
    error (_("Expected positive number, got: %s."), pos);

  char *end;
  long result = strtol (pos, &end, 10);
  *arg = end;
  /* A size that does not fit is as good as unlimited.  */
  if (result > INT_MAX)
    result = INT_MAX;
  return (int) result;
}

void
no_chunk (const char *arg)
{
  if (*arg != '\0')
    error (_("Junk after argument: %s."), arg);
}

/* The modifiers "/LETTERS"; LETTER_FLAG maps each letter to its flag, 0
   for an unknown one.  */
template<typename F>
static unsigned
get_modifiers (const char **arg, F letter_flag)
{
  unsigned modifiers = 0;
  const char *args = *arg;

  if (args == nullptr)
    return 0;

  while (*args == '/')
    {
      ++args;

      if (*args == '\0')
	error (_("Missing modifier."));

      for (; *args != '\0'; ++args)
	{
	  if (isspace ((unsigned char) *args))
	    break;
	  if (*args == '/')
	    continue;

	  unsigned flag = letter_flag (*args);
	  if (flag == 0)
	    error (_("Invalid modifier: %c."), *args);
	  modifiers |= flag;
	}

      args = skip_spaces (args);
    }

  *arg = args;
  return modifiers;
}

/* The history size for the target: "unlimited" becomes INT_MAX.  */
static int
command_size_to_target_size (unsigned int size)
{
  vorn_assert (size <= INT_MAX || size == UINT_MAX);

  if (size == UINT_MAX)
    return INT_MAX;
  return size;
}

/* The history commands share the parsing; OPS says which history.  */
struct history_ops
{
  void (*relative) (int size, unsigned flags);
  void (*from) (ULONGEST begin, int size, unsigned flags);
  void (*range) (ULONGEST begin, ULONGEST end, unsigned flags);
};

static void
history_command (const char *arg, unsigned flags, unsigned int size_setting,
		 const history_ops &ops)
{
  int size = command_size_to_target_size (size_setting);

  if (arg == nullptr || *arg == 0 || strcmp (arg, "+") == 0)
    ops.relative (size, flags);
  else if (strcmp (arg, "-") == 0)
    ops.relative (-size, flags);
  else
    {
      ULONGEST begin = get_insn_number (&arg);

      if (*arg == ',')
	{
	  arg = skip_spaces (++arg);

	  if (*arg == '+')
	    {
	      arg += 1;
	      size = get_context_size (&arg);
	      no_chunk (arg);
	      ops.from (begin, size, flags);
	    }
	  else if (*arg == '-')
	    {
	      arg += 1;
	      size = get_context_size (&arg);
	      no_chunk (arg);
	      ops.from (begin, -size, flags);
	    }
	  else
	    {
	      ULONGEST end = get_insn_number (&arg);
	      no_chunk (arg);
	      ops.range (begin, end, flags);
	    }
	}
      else
	{
	  no_chunk (arg);
	  ops.from (begin, size, flags);
	}

      dont_repeat ();
    }
}

static void
cmd_record_insn_history (const char *arg, int from_tty)
{
  require_record_target ();

  unsigned flags = get_modifiers (&arg, [] (char c) -> unsigned
    {
      switch (c)
	{
	case 'm':
	case 's':
	  return DISASSEMBLY_SOURCE | DISASSEMBLY_FILENAME;
	case 'r':
	  return DISASSEMBLY_RAW_INSN;
	case 'b':
	  return DISASSEMBLY_RAW_BYTES;
	case 'f':
	  return DISASSEMBLY_OMIT_FNAME;
	case 'p':
	  return DISASSEMBLY_OMIT_PC;
	default:
	  return 0;
	}
    });

  static const history_ops ops = {
    [] (int size, unsigned f)
      { target_insn_history (size, (vorn_disassembly_flags) f); },
    [] (ULONGEST b, int size, unsigned f)
      { target_insn_history_from (b, size, (vorn_disassembly_flags) f); },
    [] (ULONGEST b, ULONGEST e, unsigned f)
      { target_insn_history_range (b, e, (vorn_disassembly_flags) f); },
  };
  history_command (arg, flags, record_insn_history_size, ops);
}

static void
cmd_record_call_history (const char *arg, int from_tty)
{
  require_record_target ();

  unsigned flags = get_modifiers (&arg, [] (char c) -> unsigned
    {
      switch (c)
	{
	case 'l':
	  return RECORD_PRINT_SRC_LINE;
	case 'i':
	  return RECORD_PRINT_INSN_RANGE;
	case 'c':
	  return RECORD_PRINT_INDENT_CALLS;
	default:
	  return 0;
	}
    });

  static const history_ops ops = {
    [] (int size, unsigned f) { target_call_history (size, f); },
    [] (ULONGEST b, int size, unsigned f)
      { target_call_history_from (b, size, f); },
    [] (ULONGEST b, ULONGEST e, unsigned f)
      { target_call_history_range (b, e, f); },
  };
  history_command (arg, flags, record_call_history_size, ops);
}

/* A history size above INT_MAX, other than "unlimited", would not reach
   the target whole: refuse it and keep the previous value.  */
static void
validate_history_size (unsigned int *command_var, unsigned int *setting)
{
  if (*command_var != UINT_MAX && *command_var > INT_MAX)
    {
      unsigned int new_value = *command_var;

      *command_var = *setting;
      error (_("integer %u out of range"), new_value);
    }

  *setting = *command_var;
}

static void
set_record_insn_history_size (const char *args, int from_tty,
			      struct cmd_list_element *c)
{
  validate_history_size (&record_insn_history_size_setshow_var,
			 &record_insn_history_size);
}

static void
set_record_call_history_size (const char *args, int from_tty,
			      struct cmd_list_element *c)
{
  validate_history_size (&record_call_history_size_setshow_var,
			 &record_call_history_size);
}

static void
show_record_debug (struct ui_file *file, int from_tty,
		   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Debugging of process record target is %s.\n"),
	       value);
}

void _initialize_record ();
void
_initialize_record ()
{
  struct cmd_list_element *c;

  add_setshow_zuinteger_cmd ("record", no_class, &record_debug,
			     _("Set debugging of record/replay feature."),
			     _("Show debugging of record/replay feature."),
			     _("When enabled, debugging output for "
			       "record/replay feature is displayed."),
			     nullptr, show_record_debug, &setdebuglist,
			     &showdebuglist);

  add_setshow_uinteger_cmd ("instruction-history-size", no_class,
			    &record_insn_history_size_setshow_var, _("\
Set number of instructions to print in \"record instruction-history\"."), _("\
Show number of instructions to print in \"record instruction-history\"."), _("\
A size of \"unlimited\" means unlimited instructions.  The default is 10."),
			    set_record_insn_history_size, nullptr,
			    &set_record_cmdlist, &show_record_cmdlist);

  add_setshow_uinteger_cmd ("function-call-history-size", no_class,
			    &record_call_history_size_setshow_var, _("\
Set number of function to print in \"record function-call-history\"."), _("\
Show number of functions to print in \"record function-call-history\"."), _("\
A size of \"unlimited\" means unlimited lines.  The default is 10."),
			    set_record_call_history_size, nullptr,
			    &set_record_cmdlist, &show_record_cmdlist);

  cmd_list_element *record_cmd
    = add_prefix_cmd ("record", class_obscure, cmd_record_start,
		      _("Start recording."),
		      &record_cmdlist, 0, &cmdlist);
  set_cmd_completer (record_cmd, filename_completer);

  add_com_alias ("rec", record_cmd, class_obscure, 1);

  set_show_commands setshow_record_cmds
    = add_setshow_prefix_cmd ("record", class_support,
			      _("Set record options."),
			      _("Show record options."),
			      &set_record_cmdlist, &show_record_cmdlist,
			      &setlist, &showlist);

  add_alias_cmd ("rec", setshow_record_cmds.set, class_obscure, 1,
		 &setlist);
  add_alias_cmd ("rec", setshow_record_cmds.show, class_obscure, 1,
		 &showlist);

  cmd_list_element *info_record_cmd
    = add_prefix_cmd ("record", class_support, info_record_command,
		      _("Info record options."), &info_record_cmdlist,
		      0, &infolist);
  add_alias_cmd ("rec", info_record_cmd, class_obscure, 1, &infolist);

  c = add_cmd ("save", class_obscure, cmd_record_save,
	       _("Save the execution log to a file.\n\
Usage: record save [FILENAME]\n\
Default filename is 'vorn_record.PROCESS_ID'."),
	       &record_cmdlist);
  set_cmd_completer (c, filename_completer);

  cmd_list_element *record_delete_cmd
    = add_cmd ("delete", class_obscure, cmd_record_delete,
	       _("Delete the rest of execution log and start recording it "
		 "anew."),
	       &record_cmdlist);
  add_alias_cmd ("d", record_delete_cmd, class_obscure, 1, &record_cmdlist);
  add_alias_cmd ("del", record_delete_cmd, class_obscure, 1,
		 &record_cmdlist);

  cmd_list_element *record_stop_cmd
    = add_cmd ("stop", class_obscure, cmd_record_stop,
	       _("Stop the record/replay target."),
	       &record_cmdlist);
  add_alias_cmd ("s", record_stop_cmd, class_obscure, 1, &record_cmdlist);

  add_prefix_cmd ("goto", class_obscure, record_goto_cmd, _("\
Restore the program to its state at instruction number N.\n\
Argument is instruction number, as shown by 'info record'."),
		  &record_goto_cmdlist, 1, &record_cmdlist);

  cmd_list_element *record_goto_begin_cmd
    = add_cmd ("begin", class_obscure, cmd_record_goto_begin,
	       _("Go to the beginning of the execution log."),
	       &record_goto_cmdlist);
  add_alias_cmd ("start", record_goto_begin_cmd, class_obscure, 1,
		 &record_goto_cmdlist);

  add_cmd ("end", class_obscure, cmd_record_goto_end,
	   _("Go to the end of the execution log."),
	   &record_goto_cmdlist);

  add_cmd ("instruction-history", class_obscure, cmd_record_insn_history, _("\
Print disassembled instructions stored in the execution log.\n\
With a /m or /s modifier, source lines are included (if available).\n\
With a /r modifier, raw instructions in hex are included.\n\
With a /f modifier, function names are omitted.\n\
With a /p modifier, current position markers are omitted.\n\
With no argument, disassembles ten more instructions after the previous \
disassembly.\n\
\"record instruction-history -\" disassembles ten instructions before a \
previous disassembly.\n\
One argument specifies an instruction number as shown by 'info record', and \
ten instructions are disassembled after that instruction.\n\
Two arguments with comma between them specify starting and ending \
instruction numbers to disassemble.\n\
If the second argument is preceded by '+' or '-', it specifies the distance \
from the first argument.\n\
The number of instructions to disassemble can be defined with \"set record \
instruction-history-size\"."),
	   &record_cmdlist);

  add_cmd ("function-call-history", class_obscure, cmd_record_call_history, _("\
Prints the execution history at function granularity.\n\
It prints one line for each sequence of instructions that belong to the same \
function.\n\
Without modifiers, it prints the function name.\n\
With a /l modifier, the source file and line number range is included.\n\
With a /i modifier, the instruction number range is included.\n\
With a /c modifier, the output is indented based on the call stack depth.\n\
With no argument, prints ten more lines after the previous ten-line print.\n\
\"record function-call-history -\" prints ten lines before a previous ten-line \
print.\n\
One argument specifies a function number as shown by 'info record', and ten \
lines are printed after that function.\n\
Two arguments with comma between them specify a range of functions to print.\n\
If the second argument is preceded by '+' or '-', it specifies the distance \
from the first argument.\n\
The number of functions to print can be defined with \"set record \
function-call-history-size\"."),
	   &record_cmdlist);

  /* Sync command control variables.  */
  record_insn_history_size_setshow_var = record_insn_history_size;
  record_call_history_size_setshow_var = record_call_history_size;
}
