// Tracing: tracepoint actions and their checks, trace runs and the trace
// status, the selection of trace frames and their dump, and trace state
// variables.

#include "vorn/defs.h"
#include "vorn/tracepoint.h"
#include "vorn/tracepoint-internal.h"

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/ax-vorn.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/breakpoint.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-script.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/dcache.h"
#include "vorn/expop.h"
#include "vorn/expression.h"
#include "vorn/frame.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/printcmd.h"
#include "vorn/regcache.h"
#include "vorn/source.h"
#include "vorn/stack.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/tracepoint-encode.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/xml-support.h"
#include "vorn/value.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"
#include "vornsupport/scope-exit.h"

/* The run status the target last reported, and the local trace state.  */
static struct trace_status trace_status;
static int traceframe_number = -1;
static int tracepoint_number = -1;
static std::unique_ptr<traceframe_info> current_traceframe_info;

/* The run settings.  */
static bool disconnected_tracing;
static bool circular_trace_buffer;
static int trace_buffer_size = -1;
static std::string trace_user;
static std::string trace_notes;
static std::string trace_stop_notes;

std::string default_collect;

struct trace_status *
current_trace_status ()
{
  return &trace_status;
}

/* Trace state variables.  */

static std::vector<trace_state_variable> tvariables;
static int next_tsv_number = 1;

const std::vector<trace_state_variable> &
all_trace_state_variables ()
{
  return tvariables;
}

struct trace_state_variable *
create_trace_state_variable (const char *name)
{
  tvariables.emplace_back ();
  trace_state_variable &tsv = tvariables.back ();
  tsv.name = name;
  tsv.number = next_tsv_number++;
  return &tsv;
}

struct trace_state_variable *
find_trace_state_variable (const char *name)
{
  for (trace_state_variable &tsv : tvariables)
    if (tsv.name == name)
      return &tsv;
  return nullptr;
}

struct trace_state_variable *
find_trace_state_variable_by_number (int number)
{
  for (trace_state_variable &tsv : tvariables)
    if (tsv.number == number)
      return &tsv;
  return nullptr;
}

static void
delete_trace_state_variable (const char *name)
{
  for (auto it = tvariables.begin (); it != tvariables.end (); ++it)
    if (it->name == name)
      {
	vorn::observers::tsv_deleted.notify (&*it);
	tvariables.erase (it);
	return;
      }

  warning (_("No trace variable named \"$%s\", not deleting"), name);
}

void
validate_trace_state_variable_name (const char *name)
{
  if (*name == '\0')
    error (_("Must supply a non-empty variable name"));

  const char *p;
  for (p = name; isdigit ((unsigned char) *p); p++)
    ;
  if (*p == '\0')
    error (_("$%s is not a valid trace state variable name"), name);

  for (p = name; isalnum ((unsigned char) *p) || *p == '_'; p++)
    ;
  if (*p != '\0')
    error (_("$%s is not a valid trace state variable name"), name);
}

static void
trace_variable_command (const char *args, int from_tty)
{
  if (args == nullptr)
    error_no_arg (_("Syntax is $NAME [ = EXPR ]"));

  const char *p = skip_spaces (args);
  if (*p++ != '$')
    error (_("Name of trace variable should start with '$'"));

  const char *name_start = p;
  while (isalnum ((unsigned char) *p) || *p == '_')
    p++;
  std::string name (name_start, p - name_start);

  p = skip_spaces (p);
  if (*p != '=' && *p != '\0')
    error (_("Syntax must be $NAME [ = EXPR ]"));

  validate_trace_state_variable_name (name.c_str ());

  LONGEST initval = 0;
  if (*p == '=')
    initval = value_as_long (parse_and_eval (++p));

  /* If the variable already exists, just change its initial value.  */
  struct trace_state_variable *tsv = find_trace_state_variable (name.c_str ());
  if (tsv != nullptr)
    {
      if (tsv->initial_value != initval)
	{
	  tsv->initial_value = initval;
	  vorn::observers::tsv_modified.notify (tsv);
	}
      vorn_printf (_("Trace state variable $%s "
		     "now has initial value %s.\n"),
		   tsv->name.c_str (), plongest (tsv->initial_value));
      return;
    }

  /* Create a new variable.  */
  tsv = create_trace_state_variable (name.c_str ());
  tsv->initial_value = initval;

  vorn::observers::tsv_created.notify (tsv);

  vorn_printf (_("Trace state variable $%s "
		 "created, with initial value %s.\n"),
	       tsv->name.c_str (), plongest (tsv->initial_value));
}

static void
delete_trace_variable_command (const char *args, int from_tty)
{
  if (args == nullptr)
    {
      if (query (_("Delete all trace state variables? ")))
	tvariables.clear ();
      dont_repeat ();
      vorn::observers::tsv_deleted.notify (nullptr);
      return;
    }

  vorn_argv argv (args);

  for (int i = 0; i < argv.count (); i++)
    {
      char *arg = argv[i];
      if (*arg == '$')
	delete_trace_state_variable (arg + 1);
      else
	warning (_("Name \"%s\" not prefixed with '$', ignoring"), arg);
    }

  dont_repeat ();
  vorn::observers::tsv_deleted.notify (nullptr);
}

/* The table of "info tvariables".  */
void
tvariables_info_1 ()
{
  struct ui_out *uiout = current_uiout;

  /* Try to acquire values from the target.  */
  for (trace_state_variable &tsv : tvariables)
    tsv.value_known
      = target_get_trace_state_variable_value (tsv.number, &tsv.value);

  {
    ui_out_emit_table table_emitter (uiout, 3, tvariables.size (),
				     "trace-variables");
    uiout->table_header (15, ui_left, "name", "Name");
    uiout->table_header (11, ui_left, "initial", "Initial");
    uiout->table_header (11, ui_left, "current", "Current");

    uiout->table_body ();

    for (const trace_state_variable &tsv : tvariables)
      {
	ui_out_emit_tuple tuple_emitter (uiout, "variable");

	uiout->field_string ("name", std::string ("$") + tsv.name);
	uiout->field_string ("initial", plongest (tsv.initial_value));

	ui_file_style style;
	const char *c;
	if (tsv.value_known)
	  c = plongest (tsv.value);
	else if (uiout->is_mi_like_p ())
	  /* The machine interface leaves the field out.  */
	  c = nullptr;
	else if (current_trace_status ()->running || traceframe_number >= 0)
	  {
	    /* The value is/was defined, but we don't have it.  */
	    c = "<unknown>";
	    style = metadata_style.style ();
	  }
	else
	  {
	    /* It is not meaningful to ask about the value.  */
	    c = "<undefined>";
	    style = metadata_style.style ();
	  }
	if (c != nullptr)
	  uiout->field_string ("current", c, style);
	uiout->text ("\n");
      }
  }

  if (tvariables.empty ())
    uiout->text (_("No trace state variables.\n"));
}

static void
info_tvariables_command (const char *args, int from_tty)
{
  tvariables_info_1 ();
}

void
save_trace_state_variables (struct ui_file *fp)
{
  for (const trace_state_variable &tsv : tvariables)
    {
      vorn_printf (fp, "tvariable $%s", tsv.name.c_str ());
      if (tsv.initial_value)
	vorn_printf (fp, " = %s", plongest (tsv.initial_value));
      vorn_printf (fp, "\n");
    }
}

/* Actions.  */

static void
end_actions_pseudocommand (const char *args, int from_tty)
{
  error (_("This command cannot be used at the top level."));
}

void
while_stepping_pseudocommand (const char *args, int from_tty)
{
  error (_("This command can only be used in a tracepoint actions list."));
}

void
collect_pseudocommand (const char *args, int from_tty)
{
  error (_("This command can only be used in a tracepoint actions list."));
}

void
teval_pseudocommand (const char *args, int from_tty)
{
  error (_("This command can only be used in a tracepoint actions list."));
}

const char *
decode_agent_options (const char *exp, int *trace_string)
{
  struct value_print_options opts;

  *trace_string = 0;

  if (*exp != '/')
    return exp;

  get_user_print_options (&opts);

  exp++;
  if (*exp == 's')
    {
      if (target_supports_string_tracing ())
	{
	  /* An optional decimal length; else the print-elements limit.  */
	  *trace_string = opts.print_max;
	  exp++;
	  if (*exp >= '0' && *exp <= '9')
	    *trace_string = atoi (exp);
	  while (*exp >= '0' && *exp <= '9')
	    exp++;
	}
      else
	error (_("Target does not support \"/s\" option for string "
		 "tracing."));
    }
  else
    error (_("Undefined collection format \"%c\"."), *exp);

  exp = skip_spaces (exp);

  return exp;
}

/* Whether the item at P is one of the "$" words collect takes whole.  */
static bool
special_collect_item (const char *p)
{
  return (0 == strncasecmp ("reg", p + 1, 3)
	  || 0 == strncasecmp ("arg", p + 1, 3)
	  || 0 == strncasecmp ("loc", p + 1, 3)
	  || 0 == strncasecmp ("_ret", p + 1, 4)
	  || 0 == strncasecmp ("_sdata", p + 1, 6));
}

/* Check the expressions of a collect or teval line at P, for each
   location of T; TRACE_STRING is the string length of a collect.  */
static void
validate_expressions (const char *p, tracepoint *t, bool collect,
		      int trace_string)
{
  do
    {
      QUIT;

      p = skip_spaces (p);

      if (collect && *p == '$' && special_collect_item (p))
	{
	  p = strchr (p, ',');
	  continue;
	}

      const char *start = p;
      for (bp_location *loc = t->loc; loc != nullptr; loc = loc->next)
	{
	  p = start;
	  expression_up exp = parse_exp_1 (&p, loc->address,
					   block_for_pc (loc->address), 1);

	  if (!collect)
	    {
	      agent_expr_up aexpr = gen_eval_for_expr (loc->address,
						       exp.get ());
	      finalize_tracepoint_aexpr (aexpr.get ());
	      continue;
	    }

	  expr::var_value_operation *vvop
	    = dynamic_cast<expr::var_value_operation *> (exp->op.get ());
	  symbol *sym = vvop != nullptr ? vvop->get_symbol () : nullptr;
	  if (sym != nullptr && sym->aclass () == LOC_CONST)
	    error (_("constant `%s' (value %s) "
		     "will not be collected."),
		   sym->print_name (),
		   plongest (sym->value_longest ()));
	  else if (sym != nullptr && sym->aclass () == LOC_OPTIMIZED_OUT)
	    error (_("`%s' is optimized away "
		     "and cannot be collected."),
		   sym->print_name ());

	  /* The target's limits apply when the line is entered.  */
	  agent_expr_up aexpr = gen_trace_for_expr (loc->address, exp.get (),
						    trace_string);
	  finalize_tracepoint_aexpr (aexpr.get ());
	}
    }
  while (p != nullptr && *p++ == ',');
}

void
validate_actionline (const char *line, tracepoint *t)
{
  /* If EOF is typed, *line is NULL.  */
  if (line == nullptr)
    return;

  const char *p = skip_spaces (line);

  if (*p == '\0')		/* empty line: just prompt for another line.  */
    return;

  if (*p == '#')		/* comment line */
    return;

  struct cmd_list_element *c = lookup_cmd_1 (&p, cmdlist, nullptr, nullptr,
					     1);
  if (c == nullptr || c == CMD_LIST_AMBIGUOUS)
    error (_("`%s' is not a tracepoint action, or is ambiguous."), p);

  if (cmd_simple_func_eq (c, collect_pseudocommand))
    {
      int trace_string = 0;

      if (*p == '/')
	p = decode_agent_options (p, &trace_string);

      validate_expressions (p, t, true, trace_string);
    }
  else if (cmd_simple_func_eq (c, teval_pseudocommand))
    validate_expressions (p, t, false, 0);
  else if (cmd_simple_func_eq (c, while_stepping_pseudocommand))
    {
      const char *tmp_p = skip_spaces (p);
      char *endp;

      t->step_count = strtol (tmp_p, &endp, 0);
      if (t->step_count == 0 || endp == tmp_p)
	error (_("while-stepping step count `%s' is malformed."), line);
      p = endp;
    }
  else if (cmd_simple_func_eq (c, end_actions_pseudocommand))
    ;
  else
    error (_("`%s' is not a supported tracepoint action."), line);
}

std::vector<std::string>
all_tracepoint_actions (tracepoint *t)
{
  std::vector<std::string> actions;

  /* A collect of the default-collect setting: checked each time, as the
     setting may name what this tracepoint cannot see.  */
  if (!default_collect.empty ())
    {
      std::string line = "collect " + default_collect;
      validate_actionline (line.c_str (), t);
      actions.push_back (std::move (line));
    }

  return actions;
}

static void
actions_command (const char *args, int from_tty)
{
  tracepoint *t = get_tracepoint_by_number (&args, nullptr);
  if (t == nullptr)
    return;

  std::string tmpbuf
    = string_printf ("Enter actions for tracepoint %d, one per line.",
		     t->number);

  counted_command_line l
    = read_command_lines (tmpbuf.c_str (), from_tty, 1,
			  [=] (const char *line)
			    {
			      validate_actionline (line, t);
			    });
  breakpoint_set_commands (t, std::move (l));
}

/* Print what a collect item of the trace frame holds.  */
static void
trace_dump_collect (const char *action_exp, int from_tty)
{
  int trace_string = 0;

  if (*action_exp == '/')
    action_exp = decode_agent_options (action_exp, &trace_string);

  const char *next_comma;
  do
    {
      QUIT;
      action_exp = skip_spaces (action_exp);

      next_comma = strchr (action_exp, ',');

      if (0 == strncasecmp (action_exp, "$reg", 4))
	registers_info (nullptr, from_tty);
      else if (0 == strncasecmp (action_exp, "$_ret", 5))
	;
      else if (0 == strncasecmp (action_exp, "$loc", 4))
	info_locals_command (nullptr, from_tty);
      else if (0 == strncasecmp (action_exp, "$arg", 4))
	info_args_command (nullptr, from_tty);
      else
	{
	  /* Every comma splits, also one inside the expression.  */
	  std::string contents;
	  if (next_comma != nullptr)
	    contents.assign (action_exp, next_comma - action_exp);
	  else
	    contents = action_exp;

	  vorn_printf ("%s = ", contents.c_str ());
	  output_command (contents.c_str (), from_tty);
	  vorn_printf ("\n");
	}
      action_exp = next_comma != nullptr ? next_comma + 1 : nullptr;
    }
  while (action_exp != nullptr && *action_exp != '\0');
}

/* Print the data the actions LINES name.  */
static void
trace_dump_action_line (const char *text, bool stepping_actions,
			bool stepping_frame, int from_tty)
{
  const char *action_exp = skip_spaces (text);

  /* The collection actions to be done while stepping are bracketed by
     the commands "while-stepping" and "end".  */
  if (*action_exp == '#')	/* comment line */
    return;

  struct cmd_list_element *cmd = lookup_cmd (&action_exp, cmdlist, "",
					     nullptr, -1, 1);
  if (cmd == nullptr)
    error (_("Bad action list item: %s"), action_exp);

  if (cmd_simple_func_eq (cmd, collect_pseudocommand)
      && stepping_actions == stepping_frame)
    trace_dump_collect (action_exp, from_tty);
}

static void
trace_dump_actions (struct command_line *action, bool stepping_actions,
		    bool stepping_frame, int from_tty)
{
  for (; action != nullptr; action = action->next)
    {
      QUIT;

      const char *action_exp = skip_spaces (action->line);
      if (*action_exp == '#')
	continue;

      struct cmd_list_element *cmd = lookup_cmd (&action_exp, cmdlist, "",
						 nullptr, -1, 1);
      if (cmd == nullptr)
	error (_("Bad action list item: %s"), action_exp);

      if (cmd_simple_func_eq (cmd, while_stepping_pseudocommand))
	{
	  vorn_assert (action->body_list_1 == nullptr);
	  trace_dump_actions (action->body_list_0.get (), true,
			      stepping_frame, from_tty);
	}
      else
	trace_dump_action_line (action->line, stepping_actions,
				stepping_frame, from_tty);
    }
}

/* The trace status text.  */

static const char *const stop_reason_names[] = {
  "tunknown",
  "tnotrun",
  "tstop",
  "tfull",
  "tdisconnected",
  "tpasscount",
  "terror"
};

/* The bytes of the hex text from P up to END.  */
static std::string
hex_text (const char *p, const char *end)
{
  std::string text;
  for (; p + 1 < end && isxdigit ((unsigned char) p[0])
	 && isxdigit ((unsigned char) p[1]); p += 2)
    text += (char) (fromhex (p[0]) * 16 + fromhex (p[1]));
  return text;
}

/* A hex number at P; *END after its digits.  */
static ULONGEST
hex_number (const char *p, const char **end)
{
  ULONGEST val = 0;
  while (isxdigit ((unsigned char) *p))
    {
      val = val * 16 + fromhex (*p);
      p++;
    }
  *end = p;
  return val;
}

void
parse_trace_status (const char *line, struct trace_status *ts)
{
  const char *p = line, *p1, *p2, *p3, *p_temp;
  ULONGEST val;

  ts->running_known = 1;
  ts->running = (*p == '1');
  /* An empty line has no fields to read past its end.  */
  if (*p != '\0')
    p++;
  ts->stop_reason = trace_stop_reason_unknown;
  ts->stop_desc.reset ();
  ts->traceframe_count = -1;
  ts->traceframes_created = -1;
  ts->buffer_free = -1;
  ts->buffer_size = -1;
  ts->disconnected_tracing = 0;
  ts->circular_buffer = 0;
  ts->user_name.reset ();
  ts->notes.reset ();
  ts->start_time = ts->stop_time = 0;

  /* A key matches a name it equals or is a prefix of.  */
  auto key_is = [] (const char *key, size_t len, const char *name)
    {
      return len <= strlen (name) && strncmp (key, name, len) == 0;
    };

  while (*p != '\0')
    {
      p1 = strchr (p, ':');
      if (p1 == nullptr)
	error (_("Malformed trace status, at %s\n\
Status line: '%s'\n"), p, line);
      /* The end of this field: the next separator after its own.  */
      p3 = strchr (p + 1, ';');
      if (p3 == nullptr)
	p3 = p + strlen (p);

      /* The separator itself, or the first character.  */
      const char *key = p;
      size_t key_len = p1 - p;
      if (*key == ';')
	{
	  key++;
	  key_len--;
	}

      if (key_is (key, key_len, "tfull"))
	{
	  p = p1 + 1;
	  hex_number (p, &p);
	  ts->stop_reason = trace_buffer_full;
	}
      else if (key_is (key, key_len, "tnotrun"))
	{
	  hex_number (p1 + 1, &p);
	  ts->stop_reason = trace_never_run;
	}
      else if (key_is (key, key_len, "tpasscount"))
	{
	  val = hex_number (p1 + 1, &p);
	  ts->stop_reason = tracepoint_passcount;
	  ts->stopping_tracepoint = val;
	}
      else if (key_is (key, key_len, "tstop"))
	{
	  p2 = strchr (++p1, ':');
	  if (p2 == nullptr || p2 > p3)
	    {
	      /*older style*/
	      p2 = p1;
	    }
	  else if (p2 != p1)
	    ts->stop_desc = hex_text (p1, p2);
	  else
	    ts->stop_desc = std::string ();

	  if (*p2 != '\0')
	    ++p2;
	  hex_number (p2, &p);
	  ts->stop_reason = trace_stop_command;
	}
      else if (key_is (key, key_len, "tdisconnected"))
	{
	  hex_number (p1 + 1, &p);
	  ts->stop_reason = trace_disconnected;
	}
      else if (key_is (key, key_len, "terror"))
	{
	  p2 = strchr (++p1, ':');
	  if (p2 != nullptr && p2 < p3)
	    {
	      if (p2 != p1)
		ts->stop_desc = hex_text (p1, p2);
	      else
		ts->stop_desc = std::string ();
	      val = hex_number (++p2, &p);
	      ts->stopping_tracepoint = val;
	    }
	  else
	    {
	      /* No tracepoint number: the text alone.  */
	      ts->stop_desc = hex_text (p1, p3);
	      p = p3;
	    }
	  ts->stop_reason = tracepoint_error;
	}
      else if (key_is (key, key_len, "tframes"))
	ts->traceframe_count = hex_number (p1 + 1, &p);
      else if (key_is (key, key_len, "tcreated"))
	ts->traceframes_created = hex_number (p1 + 1, &p);
      else if (key_is (key, key_len, "tfree"))
	ts->buffer_free = hex_number (p1 + 1, &p);
      else if (key_is (key, key_len, "tsize"))
	ts->buffer_size = hex_number (p1 + 1, &p);
      else if (key_is (key, key_len, "disconn"))
	ts->disconnected_tracing = hex_number (p1 + 1, &p);
      else if (key_is (key, key_len, "circular"))
	ts->circular_buffer = hex_number (p1 + 1, &p);
      else if (key_is (key, key_len, "starttime"))
	ts->start_time = hex_number (p1 + 1, &p);
      else if (key_is (key, key_len, "stoptime"))
	ts->stop_time = hex_number (p1 + 1, &p);
      else if (key_is (key, key_len, "username"))
	{
	  ts->user_name = hex_text (p1 + 1, p3);
	  p = p3;
	}
      else if (key_is (key, key_len, "notes"))
	{
	  ts->notes = hex_text (p1 + 1, p3);
	  p = p3;
	}
      else
	{
	  /* Silently skip unknown optional info.  */
	  p_temp = strchr (p1 + 1, ';');
	  if (p_temp)
	    p = p_temp;
	  else
	    /* Must be at the end.  */
	    break;
	}

      /* What follows a value up to the next field is skipped.  */
      if (*p != '\0' && *p != ';')
	{
	  p_temp = strchr (p, ';');
	  p = p_temp != nullptr ? p_temp : p + strlen (p);
	}
      (void) p_temp;
    }
}

std::string
trace_status_text (const struct trace_status &ts)
{
  std::string buf = string_printf ("%c;%s", ts.running ? '1' : '0',
				   stop_reason_names[ts.stop_reason]);
  /* A stop without a note is written in the older form, with no
     description, so that reading it back gives no description rather than
     an empty one.  */
  if (ts.stop_reason == tracepoint_error
      || (ts.stop_reason == trace_stop_command && ts.stop_desc))
    {
      const std::string &desc = ts.stop_desc.value_or ("");
      buf += ':' + bin2hex ((const vorn_byte *) desc.data (), desc.size ());
    }
  buf += string_printf (":%x", ts.stopping_tracepoint);
  if (ts.traceframe_count >= 0)
    buf += string_printf (";tframes:%x", ts.traceframe_count);
  if (ts.traceframes_created >= 0)
    buf += string_printf (";tcreated:%x", ts.traceframes_created);
  if (ts.buffer_free >= 0)
    buf += string_printf (";tfree:%x", ts.buffer_free);
  if (ts.buffer_size >= 0)
    buf += string_printf (";tsize:%x", ts.buffer_size);
  if (ts.disconnected_tracing)
    buf += string_printf (";disconn:%x", ts.disconnected_tracing);
  if (ts.circular_buffer)
    buf += string_printf (";circular:%x", ts.circular_buffer);
  if (ts.start_time)
    buf += string_printf (";starttime:%s",
			  phex_nz (ts.start_time, sizeof (ts.start_time)));
  if (ts.stop_time)
    buf += string_printf (";stoptime:%s",
			  phex_nz (ts.stop_time, sizeof (ts.stop_time)));
  if (ts.notes)
    buf += string_printf (";notes:%s",
			  bin2hex ((const vorn_byte *) ts.notes->data (),
				   ts.notes->size ()).c_str ());
  if (ts.user_name)
    buf += string_printf (";username:%s",
			  bin2hex ((const vorn_byte *) ts.user_name->data (),
				   ts.user_name->size ()).c_str ());
  return buf;
}

/* Trace runs.  */

static bool
may_insert (tracepoint *t)
{
  return t->type == bp_fast_tracepoint ? may_insert_fast_tracepoints
				       : may_insert_tracepoints;
}

void
start_tracing (const char *notes)
{
  std::vector<tracepoint *> tp_vec = all_tracepoints ();
  int any_enabled = 0, num_to_download = 0;

  if (tp_vec.empty ())
    error (_("No tracepoints defined, not starting trace"));

  for (tracepoint *t : tp_vec)
    {
      if (t->enable_state == bp_enabled)
	any_enabled = 1;

      if (may_insert (t))
	++num_to_download;
      else
	warning (_("May not insert %stracepoints, skipping tracepoint %d"),
		 (t->type == bp_fast_tracepoint ? "fast " : ""), t->number);
    }

  if (!any_enabled)
    {
      if (target_supports_enable_disable_tracepoint ())
	warning (_("No tracepoints enabled"));
      else
	{
	  error (_("No tracepoints enabled, not starting trace"));
	}
    }

  if (num_to_download <= 0)
    error (_("No tracepoints that may be downloaded, not starting trace"));

  target_trace_init ();

  for (tracepoint *t : tp_vec)
    {
      bool bp_location_downloaded = false;

      /* Clear `inserted' flag.  */
      for (bp_location *loc = t->loc; loc != nullptr; loc = loc->next)
	loc->inserted = false;

      if (!may_insert (t))
	continue;

      t->number_on_target = 0;

      for (bp_location *loc = t->loc; loc != nullptr; loc = loc->next)
	{
	  /* Tracepoint locations are never duplicated.  */
	  vorn_assert (!loc->inserted);

	  target_download_tracepoint (loc);

	  loc->inserted = true;
	  bp_location_downloaded = true;
	}

      t->number_on_target = t->number;

      for (bp_location *loc = t->loc; loc != nullptr; loc = loc->next)
	if (loc->probe.prob != nullptr)
	  loc->probe.prob->set_semaphore (loc->probe.objfile,
					  loc->vornarch);

      if (bp_location_downloaded)
	vorn::observers::breakpoint_modified.notify (t);
    }

  /* Send down all the trace state variables too.  */
  for (const trace_state_variable &tsv : tvariables)
    target_download_trace_state_variable (tsv);

  /* Tell target to treat text-like sections as transparent.  */
  target_trace_set_readonly_regions ();
  /* Set some mode flags.  */
  target_set_disconnected_tracing (disconnected_tracing);
  target_set_circular_trace_buffer (circular_trace_buffer);
  target_set_trace_buffer_size (trace_buffer_size);

  if (notes == nullptr)
    notes = trace_notes.c_str ();

  bool ret = target_set_trace_notes (trace_user.c_str (), notes, nullptr);

  if (!ret && (!trace_user.empty () || notes != nullptr))
    warning (_("Target does not support trace user/notes, info ignored"));

  /* Now insert traps and begin collecting data.  */
  target_trace_start ();

  /* Reset our local state.  */
  trace_reset_local_state ();
  current_trace_status ()->running = 1;
}

static void
tstart_command (const char *args, int from_tty)
{
  dont_repeat ();	/* Like "run", dangerous to repeat accidentally.  */

  if (current_trace_status ()->running)
    {
      if (from_tty
	  && !query (_("A trace is running already.  Start a new run? ")))
	error (_("New trace run not started."));
    }

  start_tracing (args);
}

void
stop_tracing (const char *note)
{
  target_trace_stop ();

  for (tracepoint *t : all_tracepoints ())
    {
      if (!may_insert (t))
	continue;

      for (bp_location *loc = t->loc; loc != nullptr; loc = loc->next)
	{
	  /* The semaphore is only lowered here: a run that outlives the
	     debugger never needs it balanced.  */
	  if (loc->probe.prob != nullptr)
	    loc->probe.prob->clear_semaphore (loc->probe.objfile,
					      loc->vornarch);
	}
    }

  if (note == nullptr)
    note = trace_stop_notes.c_str ();

  bool ret = target_set_trace_notes (nullptr, nullptr, note);

  if (!ret && note != nullptr && *note != '\0')
    warning (_("Target does not support trace notes, note ignored"));

  /* Should change in response to reply?  */
  current_trace_status ()->running = 0;
}

static void
tstop_command (const char *args, int from_tty)
{
  if (!current_trace_status ()->running)
    error (_("Trace is not running."));

  stop_tracing (args);
}

static void
tstatus_command (const char *args, int from_tty)
{
  struct trace_status *ts = current_trace_status ();
  int status = target_get_trace_status (ts);

  if (status == -1)
    {
      if (ts->filename != nullptr)
	vorn_printf (_("Using a trace file.\n"));
      else
	{
	  vorn_printf (_("Trace can not be run on this target.\n"));
	  return;
	}
    }

  if (!ts->running_known)
    vorn_printf (_("Run/stop status is unknown.\n"));
  else if (ts->running)
    vorn_printf (_("Trace is running on the target.\n"));
  else
    {
      switch (ts->stop_reason)
	{
	case trace_never_run:
	  vorn_printf (_("No trace has been run on the target.\n"));
	  break;
	case trace_stop_command:
	  if (ts->stop_desc)
	    vorn_printf (_("Trace stopped by a tstop command (%s).\n"),
			 ts->stop_desc->c_str ());
	  else
	    vorn_printf (_("Trace stopped by a tstop command.\n"));
	  break;
	case trace_buffer_full:
	  vorn_printf (_("Trace stopped because the buffer was full.\n"));
	  break;
	case trace_disconnected:
	  vorn_printf (_("Trace stopped because of disconnection.\n"));
	  break;
	case tracepoint_passcount:
	  vorn_printf (_("Trace stopped by tracepoint %d.\n"),
		       ts->stopping_tracepoint);
	  break;
	case tracepoint_error:
	  if (ts->stopping_tracepoint)
	    vorn_printf (_("Trace stopped by an "
			   "error (%s, tracepoint %d).\n"),
			 ts->stop_desc.value_or ("").c_str (),
			 ts->stopping_tracepoint);
	  else
	    vorn_printf (_("Trace stopped by an error (%s).\n"),
			 ts->stop_desc.value_or ("").c_str ());
	  break;
	case trace_stop_reason_unknown:
	  vorn_printf (_("Trace stopped for an unknown reason.\n"));
	  break;
	default:
	  vorn_printf (_("Trace stopped for some other reason (%d).\n"),
		       ts->stop_reason);
	  break;
	}
    }

  if (ts->traceframes_created >= 0
      && ts->traceframe_count != ts->traceframes_created)
    vorn_printf (_("Buffer contains %d trace "
		   "frames (of %d created total).\n"),
		 ts->traceframe_count, ts->traceframes_created);
  else if (ts->traceframe_count >= 0)
    vorn_printf (_("Collected %d trace frames.\n"), ts->traceframe_count);

  if (ts->buffer_free >= 0)
    {
      if (ts->buffer_size >= 0)
	{
	  vorn_printf (_("Trace buffer has %d bytes of %d bytes free"),
		       ts->buffer_free, ts->buffer_size);
	  if (ts->buffer_size > 0)
	    vorn_printf (_(" (%d%% full)"),
			 ((int) ((((long long) (ts->buffer_size
						- ts->buffer_free)) * 100)
				 / ts->buffer_size)));
	  vorn_printf (_(".\n"));
	}
      else
	vorn_printf (_("Trace buffer has %d bytes free.\n"),
		     ts->buffer_free);
    }

  if (ts->disconnected_tracing)
    vorn_printf (_("Trace will continue if VORN disconnects.\n"));
  else
    vorn_printf (_("Trace will stop if VORN disconnects.\n"));

  if (ts->circular_buffer)
    vorn_printf (_("Trace buffer is circular.\n"));

  if (ts->user_name && !ts->user_name->empty ())
    vorn_printf (_("Trace user is %s.\n"), ts->user_name->c_str ());

  if (ts->notes && !ts->notes->empty ())
    vorn_printf (_("Trace notes: %s.\n"), ts->notes->c_str ());

  /* Now report on what we're doing with tfind.  */
  if (traceframe_number >= 0)
    vorn_printf (_("Looking at trace frame %d, tracepoint %d.\n"),
		 traceframe_number, tracepoint_number);
  else
    vorn_printf (_("Not looking at any trace frame.\n"));

  /* Report start/stop times if supplied.  */
  if (ts->start_time)
    {
      if (ts->stop_time)
	{
	  LONGEST run_time = ts->stop_time - ts->start_time;

	  vorn_printf (_("Trace started at %ld.%06ld secs, stopped %ld.%06ld "
			 "secs later.\n"),
		       (long int) (ts->start_time / 1000000),
		       (long int) (ts->start_time % 1000000),
		       (long int) (run_time / 1000000),
		       (long int) (run_time % 1000000));
	}
      else
	vorn_printf (_("Trace started at %ld.%06ld secs.\n"),
		     (long int) (ts->start_time / 1000000),
		     (long int) (ts->start_time % 1000000));
    }
  else if (ts->stop_time)
    vorn_printf (_("Trace stopped at %ld.%06ld secs.\n"),
		 (long int) (ts->stop_time / 1000000),
		 (long int) (ts->stop_time % 1000000));

  /* Now report any per-tracepoint status available.  */
  for (tracepoint *t : all_tracepoints ())
    target_get_tracepoint_status (t, nullptr);
}

void
trace_status_mi (int on_stop)
{
  struct ui_out *uiout = current_uiout;
  struct trace_status *ts = current_trace_status ();
  int status = target_get_trace_status (ts);

  if (status == -1 && ts->filename == nullptr)
    {
      uiout->field_string ("supported", "0");
      return;
    }

  if (ts->filename != nullptr)
    uiout->field_string ("supported", "file");
  else if (!on_stop)
    uiout->field_string ("supported", "1");

  if (ts->filename != nullptr)
    uiout->field_string ("trace-file", ts->filename);

  vorn_assert (ts->running_known);

  if (ts->running)
    uiout->field_string ("running", "1");
  else
    {
      const char *stop_reason = nullptr;
      int stopping_tracepoint = -1;

      /* A stop report says the run ended already.  */
      if (!on_stop)
	uiout->field_string ("running", "0");

      switch (ts->stop_reason)
	{
	case trace_stop_command:
	  stop_reason = "request";
	  break;
	case trace_buffer_full:
	  stop_reason = "overflow";
	  break;
	case trace_disconnected:
	  stop_reason = "disconnection";
	  break;
	case tracepoint_passcount:
	  stop_reason = "passcount";
	  stopping_tracepoint = ts->stopping_tracepoint;
	  break;
	case tracepoint_error:
	  stop_reason = "error";
	  stopping_tracepoint = ts->stopping_tracepoint;
	  break;
	default:
	  break;
	}

      if (stop_reason != nullptr)
	{
	  uiout->field_string ("stop-reason", stop_reason);
	  if (stopping_tracepoint != -1)
	    uiout->field_signed ("stopping-tracepoint", stopping_tracepoint);
	  if (ts->stop_reason == tracepoint_error)
	    uiout->field_string ("error-description",
				 ts->stop_desc.value_or (""));
	}
    }

  if (ts->traceframe_count != -1)
    uiout->field_signed ("frames", ts->traceframe_count);
  if (ts->traceframes_created != -1)
    uiout->field_signed ("frames-created", ts->traceframes_created);
  if (ts->buffer_size != -1)
    uiout->field_signed ("buffer-size", ts->buffer_size);
  if (ts->buffer_free != -1)
    uiout->field_signed ("buffer-free", ts->buffer_free);

  uiout->field_signed ("disconnected", ts->disconnected_tracing);
  uiout->field_signed ("circular", ts->circular_buffer);

  uiout->field_string ("user-name", ts->user_name.value_or (""));
  uiout->field_string ("notes", ts->notes.value_or (""));

  uiout->field_string ("start-time",
		       string_printf ("%ld.%06ld",
				      (long int) (ts->start_time / 1000000),
				      (long int) (ts->start_time % 1000000)));
  uiout->field_string ("stop-time",
		       string_printf ("%ld.%06ld",
				      (long int) (ts->stop_time / 1000000),
				      (long int) (ts->stop_time % 1000000)));
}

void
query_if_trace_running (int from_tty)
{
  if (!from_tty)
    return;

  /* The target may have gone away on its own: a target that cannot
     trace runs nothing, and a status that cannot be read (a stub that no
     longer answers) must not keep the user from leaving.  */
  int running;
  try
    {
      running = target_get_trace_status (current_trace_status ());
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error == TARGET_CLOSE_ERROR)
	throw;
      exception_print (vorn_stderr, ex);
      running = -1;
    }
  if (running < 0)
    current_trace_status ()->running = 0;

  if (current_trace_status ()->running)
    {
      for (tracepoint *t : all_tracepoints ())
	{
	  bool pending = t->loc == nullptr;
	  for (bp_location *loc = t->loc; loc != nullptr; loc = loc->next)
	    if (loc->shlib_disabled)
	      pending = true;
	  if (pending)
	    {
	      warning (_("Pending tracepoints will not be resolved while "
			 "VORN is disconnected\n"));
	      break;
	    }
	}

      if (current_trace_status ()->disconnected_tracing)
	{
	  if (!query (_("Trace is running and will "
			"continue after detach; "
			"detach anyway? ")))
	    error (_("Not confirmed."));
	}
      else
	{
	  if (!query (_("Trace is running but will "
			"stop on detach; detach anyway? ")))
	    error (_("Not confirmed."));
	}
    }
}

void
disconnect_tracing ()
{
  /* Out of trace-frame mode locally; the target is not asked.  */
  trace_reset_local_state ();
}

void
check_trace_running (struct trace_status *status)
{
  if (status->running && status->filename == nullptr)
    error (_("May not look at trace frames while trace is running."));
}

/* Trace frames.  */

static void
set_traceframe_num (int num)
{
  traceframe_number = num;
  set_internalvar_integer (lookup_internalvar ("trace_frame"), num);
}

static void
set_tracepoint_num (int num)
{
  tracepoint_number = num;
  set_internalvar_integer (lookup_internalvar ("tracepoint"), num);
}

/* $trace_line, $trace_func and $trace_file for FRAME, or cleared.  */
static void
set_traceframe_context (frame_info_ptr trace_frame)
{
  CORE_ADDR trace_pc;
  struct symbol *traceframe_fun;
  symtab_and_line traceframe_sal;

  /* Save as globals for internal use.  */
  if (trace_frame != nullptr
      && get_frame_pc_if_available (trace_frame, &trace_pc))
    {
      traceframe_sal = find_pc_line (trace_pc, 0);
      traceframe_fun = find_pc_function (trace_pc);

      /* Save linenumber as "$trace_line", a debugger variable visible to
	 users.  */
      set_internalvar_integer (lookup_internalvar ("trace_line"),
			       traceframe_sal.line);
    }
  else
    {
      traceframe_fun = nullptr;
      set_internalvar_integer (lookup_internalvar ("trace_line"), -1);
    }

  /* Save func name as "$trace_func", a debugger variable visible to
     users.  */
  if (traceframe_fun == nullptr
      || traceframe_fun->linkage_name () == nullptr)
    clear_internalvar (lookup_internalvar ("trace_func"));
  else
    set_internalvar_string (lookup_internalvar ("trace_func"),
			    traceframe_fun->linkage_name ());

  /* Save file name as "$trace_file", a debugger variable visible to
     users.  */
  if (traceframe_sal.symtab == nullptr)
    clear_internalvar (lookup_internalvar ("trace_file"));
  else
    set_internalvar_string (lookup_internalvar ("trace_file"),
			    symtab_to_filename_for_display
			      (traceframe_sal.symtab));
}

void
trace_reset_local_state ()
{
  set_traceframe_num (-1);
  set_tracepoint_num (-1);
  set_traceframe_context (nullptr);
  current_traceframe_info.reset ();
}

int
get_traceframe_number ()
{
  return traceframe_number;
}

int
get_tracepoint_number ()
{
  return tracepoint_number;
}

void
set_current_traceframe (int num)
{
  if (traceframe_number == num)
    {
      /* Nothing to do.  */
      return;
    }

  int newnum = target_trace_find (tfind_number, num, 0, 0, nullptr);

  if (newnum != num)
    warning (_("could not change traceframe"));

  set_traceframe_num (newnum);

  /* Changing the traceframe changes our view of registers and of the
     frame chain.  */
  registers_changed ();

  current_traceframe_info.reset ();
}

/* What the selected frame holds, asked of the target once.  */
/* The traceframe-info document.  */

static void
traceframe_info_start_memory (struct vorn_xml_parser *parser,
			      const struct vorn_xml_element *element,
			      void *user_data,
			      std::vector<vorn_xml_value> &attributes)
{
  struct traceframe_info *info = (struct traceframe_info *) user_data;
  ULONGEST start
    = *(ULONGEST *) xml_find_attribute (attributes, "start")->value.get ();
  ULONGEST length
    = *(ULONGEST *) xml_find_attribute (attributes, "length")->value.get ();

  info->memory.emplace_back (start, length);
}

static void
traceframe_info_start_tvar (struct vorn_xml_parser *parser,
			    const struct vorn_xml_element *element,
			    void *user_data,
			    std::vector<vorn_xml_value> &attributes)
{
  struct traceframe_info *info = (struct traceframe_info *) user_data;
  ULONGEST id
    = *(ULONGEST *) xml_find_attribute (attributes, "id")->value.get ();

  info->tvars.push_back (id);
}

static const struct vorn_xml_attribute memory_attributes[] = {
  { "start", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "length", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute tvar_attributes[] = {
  { "id", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element traceframe_info_children[] = {
  { "memory", memory_attributes, nullptr,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL,
    traceframe_info_start_memory, nullptr },
  { "tvar", tvar_attributes, nullptr,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL,
    traceframe_info_start_tvar, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element traceframe_info_elements[] = {
  { "traceframe-info", nullptr, traceframe_info_children, VORN_XML_EF_NONE,
    nullptr, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

traceframe_info_up
parse_traceframe_info (const char *tframe_info)
{
  traceframe_info_up result (new traceframe_info);

  if (vorn_xml_parse_quick (_("trace frame info"),
			    "traceframe-info.dtd", traceframe_info_elements,
			    tframe_info, result.get ()) == 0)
    return result;

  return nullptr;
}

struct traceframe_info *
get_traceframe_info ()
{
  if (current_traceframe_info == nullptr)
    current_traceframe_info = target_traceframe_info ();

  return current_traceframe_info.get ();
}

bool
traceframe_available_memory (std::vector<mem_range> *result,
			     CORE_ADDR memaddr, ULONGEST len)
{
  struct traceframe_info *info = get_traceframe_info ();

  if (info == nullptr)
    return false;

  result->clear ();

  for (mem_range &r : info->memory)
    if (mem_ranges_overlap (r.start, r.length, memaddr, len))
      {
	ULONGEST lo1, hi1, lo2, hi2;

	lo1 = memaddr;
	hi1 = memaddr + len;

	lo2 = r.start;
	hi2 = r.start + r.length;

	CORE_ADDR start = std::max (lo1, lo2);
	int length = std::min (hi1, hi2) - start;

	result->emplace_back (start, length);
      }

  normalize_mem_ranges (result);
  return true;
}

/* Select the frame the target finds for TYPE with NUM, ADDR1 and ADDR2,
   and report it.  */
void
tfind_1 (enum trace_find_type type, int num, CORE_ADDR addr1,
	 CORE_ADDR addr2, int from_tty)
{
  int target_frameno = -1, target_tracept = -1;
  struct frame_id old_frame_id = null_frame_id;
  struct ui_out *uiout = current_uiout;

  /* A frame is asked for only where there can be one.  */
  if (target_has_stack () || traceframe_number >= 0)
    old_frame_id = get_frame_id (get_current_frame ());

  target_frameno = target_trace_find (type, num, addr1, addr2,
				      &target_tracept);

  if (type == tfind_number
      && num == -1
      && target_frameno == -1)
    {
      /* We told the target to get out of tfind mode, and it did.  */
    }
  else if (target_frameno == -1)
    {
      /* A scripted loop of tfind commands ends quietly at the end of the
	 buffer.  */
      if (from_tty)
	error (_("Target failed to find requested trace frame."));
      else
	{
	  if (info_verbose)
	    vorn_printf (_("End of trace buffer.\n"));
	}
    }

  tracepoint *tp = get_tracepoint_by_number_on_target (target_tracept);

  reinit_frame_cache ();
  target_dcache_invalidate ();

  set_tracepoint_num (tp != nullptr ? tp->number : target_tracept);

  if (target_frameno != get_traceframe_number ())
    vorn::observers::traceframe_changed.notify (target_frameno,
						 tracepoint_number);

  set_current_traceframe (target_frameno);

  if (target_frameno == -1)
    set_traceframe_context (nullptr);
  else
    set_traceframe_context (get_current_frame ());

  if (traceframe_number >= 0)
    {
      if (uiout->is_mi_like_p ())
	{
	  uiout->field_string ("found", "1");
	  uiout->field_signed ("tracepoint", tracepoint_number);
	  uiout->field_signed ("traceframe", traceframe_number);
	}
      else
	vorn_printf (_("Found trace frame %d, tracepoint %d\n"),
		     traceframe_number, tracepoint_number);
    }
  else
    {
      if (uiout->is_mi_like_p ())
	uiout->field_string ("found", "0");
      else if (type == tfind_number && num == -1)
	vorn_printf (_("No longer looking at any trace frame\n"));
      else
	vorn_printf (_("No trace frame found\n"));
    }

  /* Leaving trace frames may leave no frame to show.  */
  if (from_tty
      && (target_has_stack () || traceframe_number >= 0))
    {
      enum print_what print_what;

      /* As after a step: the location only when the frame changed.  */

      if (old_frame_id == get_frame_id (get_current_frame ()))
	print_what = SRC_LINE;
      else
	print_what = SRC_AND_LOC;

      print_stack_frame (get_selected_frame (), 1, print_what);
      do_displays ();
    }
}

/* The error of a tfind while a live run is in progress.  */
static void
check_trace_running_now ()
{
  check_trace_running (current_trace_status ());
}

static void
tfind_command_1 (const char *args, int from_tty)
{
  int frameno = -1;

  check_trace_running_now ();

  if (args == nullptr || *args == 0)
    {
      /* TFIND with no args means find NEXT trace frame.  */
      if (traceframe_number == -1)
	frameno = 0;	/* "next" is first one.  */
      else
	frameno = traceframe_number + 1;
    }
  else if (0 == strcmp (args, "-"))
    {
      if (traceframe_number == -1)
	error (_("not debugging trace buffer"));
      else if (from_tty && traceframe_number == 0)
	error (_("already at start of trace buffer"));

      frameno = traceframe_number - 1;
    }
  /* -1 needs no frame to evaluate in.  */
  else if (0 == strcmp (args, "-1"))
    frameno = -1;
  else
    frameno = parse_and_eval_long (args);

  if (frameno < -1)
    error (_("invalid input (%d is less than zero)"), frameno);

  tfind_1 (tfind_number, frameno, 0, 0, from_tty);
}

static void
tfind_command (const char *args, int from_tty)
{
  tfind_command_1 (args, from_tty);
}

static void
tfind_end_command (const char *args, int from_tty)
{
  tfind_command_1 ("-1", from_tty);
}

static void
tfind_start_command (const char *args, int from_tty)
{
  tfind_command_1 ("0", from_tty);
}

static void
tfind_pc_command (const char *args, int from_tty)
{
  CORE_ADDR pc;

  check_trace_running_now ();

  if (args == nullptr || *args == 0)
    pc = regcache_read_pc (get_current_regcache ());
  else
    pc = parse_and_eval_address (args);

  tfind_1 (tfind_pc, 0, pc, 0, from_tty);
}

static void
tfind_tracepoint_command (const char *args, int from_tty)
{
  int tdp;

  check_trace_running_now ();

  if (args == nullptr || *args == 0)
    {
      if (tracepoint_number == -1)
	error (_("No current tracepoint -- please supply an argument."));
      else
	tdp = tracepoint_number;	/* Default is current TDP.  */
    }
  else
    tdp = parse_and_eval_long (args);

  /* If we have the tracepoint on hand, use the number that the target
     knows about (which may be different if we disconnected and
     reconnected).  */
  tracepoint *t = get_tracepoint (tdp);
  if (t != nullptr)
    tdp = t->number_on_target;

  tfind_1 (tfind_tp, tdp, 0, 0, from_tty);
}

static void
tfind_line_command (const char *args, int from_tty)
{
  check_trace_running_now ();

  symtab_and_line sal;
  if (args == nullptr || *args == 0)
    {
      CORE_ADDR pc = get_frame_pc (get_current_frame ());
      sal = find_pc_line (pc, 0);
    }
  else
    {
      std::vector<symtab_and_line> sals
	= decode_line_with_current_source (args, DECODE_LINE_FUNFIRSTLINE);
      sal = sals[0];
    }

  if (sal.symtab == nullptr)
    error (_("No line number information available."));

  CORE_ADDR start_pc, end_pc;
  if (sal.line > 0 && find_line_pc_range (sal, &start_pc, &end_pc))
    {
      if (start_pc == end_pc)
	{
	  vorn_printf ("Line %d of \"%s\"",
		       sal.line,
		       symtab_to_filename_for_display (sal.symtab));
	  vorn_stdout->wrap_here (2);
	  vorn_printf (" is at address ");
	  print_address (get_current_arch (), start_pc, vorn_stdout);
	  vorn_stdout->wrap_here (2);
	  vorn_printf (" but contains no code.\n");
	  sal = find_pc_line (start_pc, 0);
	  if (sal.line > 0
	      && find_line_pc_range (sal, &start_pc, &end_pc)
	      && start_pc != end_pc)
	    vorn_printf ("Attempting to find line %d instead.\n",
			 sal.line);
	  else
	    error (_("Cannot find a good line."));
	}
    }
  else
    {
      /* Is there any case in which we get here, and have an address
	 which the user would want to see?  If we have debugging symbols
	 and no line numbers?  */
      error (_("Line number %d is out of range for \"%s\"."),
	     sal.line, symtab_to_filename_for_display (sal.symtab));
    }

  /* Find within range of stated line.  */
  if (args != nullptr && *args != '\0')
    tfind_1 (tfind_range, 0, start_pc, end_pc - 1, from_tty);
  else
    tfind_1 (tfind_outside, 0, start_pc, end_pc - 1, from_tty);
}

/* The two addresses of "tfind range" and "tfind outside".  */
static bool
tfind_range_args (const char *args, CORE_ADDR *start, CORE_ADDR *stop,
		  bool outside)
{
  if (args == nullptr || *args == 0)
    {
      vorn_printf (outside
		   ? "Usage: tfind outside STARTADDR, ENDADDR\n"
		   : "Usage: tfind range STARTADDR, ENDADDR\n");
      return false;
    }

  const char *tmp = strchr (args, ',');
  if (tmp != nullptr)
    {
      std::string start_str (args, tmp - args);
      *start = parse_and_eval_address (start_str.c_str ());
      tmp = skip_spaces (tmp + 1);
      *stop = parse_and_eval_address (tmp);
    }
  else
    {
      /* No explicit end address?  */
      *start = parse_and_eval_address (args);
      *stop = *start + 1;
    }
  return true;
}

static void
tfind_range_command (const char *args, int from_tty)
{
  CORE_ADDR start, stop;

  check_trace_running_now ();
  if (tfind_range_args (args, &start, &stop, false))
    tfind_1 (tfind_range, 0, start, stop, from_tty);
}

static void
tfind_outside_command (const char *args, int from_tty)
{
  CORE_ADDR start, stop;

  check_trace_running_now ();
  if (tfind_range_args (args, &start, &stop, true))
    tfind_1 (tfind_outside, 0, start, stop, from_tty);
}

struct bp_location *
get_traceframe_location (int *stepping_frame_p)
{
  if (tracepoint_number == -1)
    error (_("No current trace frame."));

  tracepoint *t = get_tracepoint (tracepoint_number);

  if (t == nullptr)
    error (_("No known tracepoint matches 'current' tracepoint #%d."),
	   tracepoint_number);

  /* The current frame is a trap frame if the frame PC is equal to the
     tracepoint PC.  If not, then the current frame was collected during
     single-stepping.  */
  struct regcache *regcache = get_current_regcache ();

  /* A frame at one of the tracepoint's addresses is taken for a hit
     rather than a while-stepping frame.  */
  for (bp_location *tloc = t->loc; tloc != nullptr; tloc = tloc->next)
    if (tloc->address == regcache_read_pc (regcache))
      {
	*stepping_frame_p = 0;
	return tloc;
      }

  /* A stepping frame does not say which location it came from.  */
  *stepping_frame_p = 1;
  return t->loc;
}

static void
tdump_command (const char *args, int from_tty)
{
  int stepping_frame = 0;
  struct bp_location *loc;

  /* This throws an error is not inspecting a trace frame.  */
  loc = get_traceframe_location (&stepping_frame);

  vorn_printf ("Data collected at tracepoint %d, trace frame %d:\n",
	       tracepoint_number, traceframe_number);

  /* This command only makes sense for the current frame, not the
     selected frame.  */
  scoped_restore_current_thread restore_thread;

  select_frame (get_current_frame ());

  tracepoint *t = static_cast<tracepoint *> (loc->owner);
  for (const std::string &line : all_tracepoint_actions (t))
    trace_dump_action_line (line.c_str (), false, stepping_frame, from_tty);

  trace_dump_actions (breakpoint_commands (loc->owner).get (), false,
		      stepping_frame, from_tty);
}

/* Uploaded tracepoints and trace state variables.  */

struct uploaded_tp *
get_uploaded_tp (int num, ULONGEST addr, struct uploaded_tp **utpp)
{
  struct uploaded_tp *utp;

  for (utp = *utpp; utp != nullptr; utp = utp->next)
    if (utp->number == num && utp->addr == addr)
      return utp;

  utp = new uploaded_tp;
  utp->number = num;
  utp->addr = addr;
  utp->type = bp_tracepoint;
  utp->next = *utpp;
  *utpp = utp;

  return utp;
}

void
free_uploaded_tps (struct uploaded_tp **utpp)
{
  while (*utpp != nullptr)
    {
      struct uploaded_tp *next_one = (*utpp)->next;

      delete *utpp;
      *utpp = next_one;
    }
}

struct uploaded_tsv *
get_uploaded_tsv (int num, struct uploaded_tsv **utsvp)
{
  struct uploaded_tsv *utsv;

  for (utsv = *utsvp; utsv != nullptr; utsv = utsv->next)
    if (utsv->number == num)
      return utsv;

  utsv = new uploaded_tsv;
  utsv->number = num;
  utsv->next = *utsvp;
  *utsvp = utsv;

  return utsv;
}

void
free_uploaded_tsvs (struct uploaded_tsv **utsvp)
{
  while (*utsvp != nullptr)
    {
      struct uploaded_tsv *next_one = (*utsvp)->next;

      delete *utsvp;
      *utsvp = next_one;
    }
}

/* The bytes of the hex text P up to its end.  */
static std::string
hex_to_text (const char *p)
{
  return hex_text (p, p + strlen (p));
}

void
parse_tracepoint_definition (const char *line, struct uploaded_tp **utpp)
{
  const char *p = line;
  char piece = *p++;
  ULONGEST num, addr, step, pass, orig_size, xlen;
  int enabled;
  enum bptype type;
  vorn::optional<std::string> cond;
  struct uploaded_tp *utp = nullptr;

  /* A separator must follow each number; a text that ends early stops
     there rather than reading past its end.  */
  auto skip_one = [] (const char *q)
    {
      return *q != '\0' ? q + 1 : q;
    };

  num = hex_number (p, &p);
  p = skip_one (p);
  addr = hex_number (p, &p);
  p = skip_one (p);
  if (piece == 'T')
    {
      enabled = (*p == 'E');
      p = skip_one (skip_one (p));
      step = hex_number (p, &p);
      p = skip_one (p);
      pass = hex_number (p, &p);
      type = bp_tracepoint;
      orig_size = 0;
      while (*p == ':')
	{
	  p++;
	  if (*p == 'F')
	    {
	      type = bp_fast_tracepoint;
	      p++;
	      orig_size = hex_number (p, &p);
	    }
	  else if (*p == 'S')
	    {
	      type = bp_static_tracepoint;
	      p++;
	    }
	  else if (*p == 'X')
	    {
	      p++;
	      xlen = hex_number (p, &p);
	      p = skip_one (p);
	      size_t avail = strlen (p);
	      size_t want = xlen <= avail / 2 ? 2 * xlen : avail;
	      cond = std::string (p, want);
	      p += want;
	    }
	  else
	    {
	      warning (_("Unrecognized char '%c' in tracepoint "
			 "definition, skipping rest"), *p);
	      break;
	    }
	}
      utp = get_uploaded_tp (num, addr, utpp);
      utp->type = type;
      utp->enabled = enabled;
      utp->step = step;
      utp->pass = pass;
      utp->orig_size = orig_size;
      utp->cond = cond;
    }
  else if (piece == 'A')
    {
      utp = get_uploaded_tp (num, addr, utpp);
      utp->actions.emplace_back (p);
    }
  else if (piece == 'S')
    {
      utp = get_uploaded_tp (num, addr, utpp);
      utp->step_actions.emplace_back (p);
    }
  else if (piece == 'Z')
    {
      utp = get_uploaded_tp (num, addr, utpp);
      const char *srctype = p;
      const char *colon = strchr (p, ':');
      p = colon != nullptr ? colon + 1 : p + strlen (p);
      hex_number (p, &p);
      p = skip_one (p);
      hex_number (p, &p);
      p = skip_one (p);

      std::string buf = hex_to_text (p);

      if (startswith (srctype, "at:"))
	utp->at_string = buf;
      else if (startswith (srctype, "cond:"))
	utp->cond_string = buf;
      else if (startswith (srctype, "cmd:"))
	utp->cmd_strings.push_back (buf);
    }
  else if (piece == 'V')
    {
      utp = get_uploaded_tp (num, addr, utpp);

      parse_tracepoint_status (p, nullptr, utp);
    }
  else
    {
      /* Targets may send pieces of their own.  */
      warning (_("Unrecognized tracepoint piece '%c', ignoring"), piece);
    }
}

void
parse_tracepoint_status (const char *p, struct breakpoint *bp,
			 struct uploaded_tp *utp)
{
  tracepoint *tp = (tracepoint *) bp;

  ULONGEST uval = hex_number (p, &p);
  if (*p != '\0')
    p++;
  if (tp != nullptr)
    tp->hit_count += uval;
  else
    utp->hit_count += uval;
  uval = hex_number (p, &p);
  if (tp != nullptr)
    tp->traceframe_usage += uval;
  else
    utp->traceframe_usage += uval;
  /* Anything after the two numbers is left for later forms.  */
}

void
parse_tsv_definition (const char *line, struct uploaded_tsv **utsvp)
{
  const char *p = line;
  auto skip_one = [] (const char *q)
    {
      return *q != '\0' ? q + 1 : q;
    };

  int num = hex_number (p, &p);
  p = skip_one (p);
  LONGEST initval = hex_number (p, &p);
  p = skip_one (p);
  int builtin = hex_number (p, &p);
  p = skip_one (p);

  struct uploaded_tsv *utsv = nullptr;
  for (utsv = *utsvp; utsv != nullptr; utsv = utsv->next)
    if (utsv->number == num)
      break;

  if (utsv == nullptr)
    {
      utsv = get_uploaded_tsv (num, utsvp);
      utsv->number = num;
    }

  utsv->initial_value = initval;
  utsv->builtin = builtin;
  /* An empty name is no name: a variable cannot be called "$".  */
  std::string name = hex_to_text (p);
  if (!name.empty ())
    utsv->name = name;
  else
    utsv->name.reset ();
}

void
encode_source_string (int tpnum, ULONGEST addr, const char *srctype,
		      const char *src, char *buf, int buf_size)
{
  if (80 + strlen (srctype) > (size_t) buf_size)
    error (_("Buffer too small for source encoding"));
  int header = xsnprintf (buf, buf_size, "%x:%s:%s:%x:%x:",
			  tpnum, phex_nz (addr, sizeof (addr)),
			  srctype, 0, (int) strlen (src));
  if (header + strlen (src) * 2 >= (size_t) buf_size)
    error (_("Source string too long for buffer"));
  bin2hex ((const vorn_byte *) src, buf + header, strlen (src));
}

/* A local variable for the uploaded UTSV, named after it where that name
   is free.  */
static struct trace_state_variable *
create_tsv_from_upload (struct uploaded_tsv *utsv)
{
  const char *namebase;
  std::string buf;
  int try_num = 0;
  struct trace_state_variable *tsv;

  if (utsv->name)
    {
      namebase = utsv->name->c_str ();
      buf = namebase;
    }
  else
    {
      namebase = "__tsv";
      buf = string_printf ("%s_%d", namebase, try_num++);
    }

  /* The first name that no variable has.  */
  while (find_trace_state_variable (buf.c_str ()))
    buf = string_printf ("%s_%d", namebase, try_num++);

  tsv = create_trace_state_variable (buf.c_str ());
  tsv->initial_value = utsv->initial_value;
  tsv->builtin = utsv->builtin;

  vorn::observers::tsv_created.notify (tsv);

  return tsv;
}

void
merge_uploaded_trace_state_variables (struct uploaded_tsv **uploaded_tsvs)
{
  struct uploaded_tsv *utsv;
  int highest;

  /* The list is used up, also when a variable is refused.  */
  SCOPE_EXIT { free_uploaded_tsvs (uploaded_tsvs); };

  /* The target's numbers win; every other variable is numbered anew.  */
  for (trace_state_variable &tsv : tvariables)
    tsv.number = 0;

  for (utsv = *uploaded_tsvs; utsv != nullptr; utsv = utsv->next)
    {
      struct trace_state_variable *tsv = nullptr;

      if (utsv->name)
	tsv = find_trace_state_variable (utsv->name->c_str ());
      if (tsv != nullptr)
	{
	  if (info_verbose)
	    vorn_printf (_("Assuming trace state variable $%s "
			   "is same as target's variable %d.\n"),
			 tsv->name.c_str (), utsv->number);
	}
      else
	{
	  tsv = create_tsv_from_upload (utsv);
	  if (info_verbose)
	    vorn_printf (_("Created trace state variable "
			   "$%s for target's variable %d.\n"),
			 tsv->name.c_str (), utsv->number);
	}
      tsv->number = utsv->number;
    }

  highest = 0;
  for (const trace_state_variable &tsv : tvariables)
    highest = std::max (tsv.number, highest);

  ++highest;
  for (trace_state_variable &tsv : tvariables)
    if (tsv.number == 0)
      tsv.number = highest++;
  next_tsv_number = std::max (next_tsv_number, highest);
}

/* Whether the condition texts are both absent or equal, as written.  */
static bool
same_condition (const char *local, const vorn::optional<std::string> &up)
{
  if (local == nullptr || !up)
    return local == nullptr && !up;
  return *up == local;
}

/* The local tracepoint that UTP describes: same kind, counts and
   condition, with a location at its address.  */
static tracepoint *
find_matching_tracepoint_location (struct uploaded_tp *utp,
				   bp_location **found)
{
  for (tracepoint *t : all_tracepoints ())
    {
      if (t->type == utp->type
	  && t->step_count == utp->step
	  && t->pass_count == utp->pass
	  && same_condition (t->cond_string.get (), utp->cond_string))
	for (bp_location *loc = t->loc; loc != nullptr; loc = loc->next)
	  if (loc->address == utp->addr)
	    {
	      *found = loc;
	      return t;
	    }
    }
  return nullptr;
}

void
merge_uploaded_tracepoints (struct uploaded_tp **uploaded_tps)
{
  struct uploaded_tp *utp;
  /* The list is used up, also when a tracepoint's location is
     refused.  */
  SCOPE_EXIT { free_uploaded_tps (uploaded_tps); };
  /* A set of tracepoints which are modified.  */
  std::vector<breakpoint *> modified_tp;

  for (utp = *uploaded_tps; utp != nullptr; utp = utp->next)
    {
      bp_location *loc = nullptr;
      tracepoint *t = find_matching_tracepoint_location (utp, &loc);

      if (t != nullptr)
	{
	  loc->inserted = true;
	  t->number_on_target = utp->number;

	  if (std::find (modified_tp.begin (), modified_tp.end (), t)
	      == modified_tp.end ())
	    modified_tp.push_back (t);

	  vorn_printf (_("Assuming tracepoint %d is same "
			 "as target's tracepoint %d at %s.\n"),
		       t->number, utp->number,
		       paddress (loc->vornarch, utp->addr));
	}
      else
	{
	  t = create_tracepoint_from_upload (utp);
	  if (t != nullptr)
	    vorn_printf (_("Created tracepoint %d for "
			   "target's tracepoint %d at %s.\n"),
			 t->number, utp->number,
			 paddress (get_current_arch (), utp->addr));
	  else
	    vorn_printf (_("Failed to create tracepoint for target's "
			   "tracepoint %d at %s, skipping it.\n"),
			 utp->number,
			 paddress (get_current_arch (), utp->addr));
	}
      if (t != nullptr)
	t->number_on_target = utp->number;
    }

  for (breakpoint *b : modified_tp)
    vorn::observers::breakpoint_modified.notify (b);
}

/* Settings that reach the target when they change.  */

static void
set_disconnected_tracing (const char *args, int from_tty,
			  struct cmd_list_element *c)
{
  target_set_disconnected_tracing (disconnected_tracing);
}

static void
set_circular_trace_buffer (const char *args, int from_tty,
			   struct cmd_list_element *c)
{
  target_set_circular_trace_buffer (circular_trace_buffer);
}

static void
set_trace_buffer_size (const char *args, int from_tty,
		       struct cmd_list_element *c)
{
  target_set_trace_buffer_size (trace_buffer_size);
}

static void
set_trace_user (const char *args, int from_tty, struct cmd_list_element *c)
{
  bool ret = target_set_trace_notes (trace_user.c_str (), nullptr, nullptr);

  if (!ret)
    warning (_("Target does not support trace notes, user ignored"));
}

static void
set_trace_notes (const char *args, int from_tty, struct cmd_list_element *c)
{
  bool ret = target_set_trace_notes (nullptr, trace_notes.c_str (), nullptr);

  if (!ret)
    warning (_("Target does not support trace notes, note ignored"));
}

static void
set_trace_stop_notes (const char *args, int from_tty,
		      struct cmd_list_element *c)
{
  bool ret = target_set_trace_notes (nullptr, nullptr,
				     trace_stop_notes.c_str ());

  if (!ret)
    warning (_("Target does not support trace notes, stop note ignored"));
}

static struct cmd_list_element *tfindlist;

void _initialize_tracepoint ();
void
_initialize_tracepoint ()
{
  struct cmd_list_element *c;

  trace_reset_local_state ();

  add_info ("scope", info_scope_command,
	    _("List the variables local to a scope."));

  add_info ("static-tracepoint-markers",
	    info_static_tracepoint_markers_command,
	    _("List target static tracepoints markers."));

  create_internalvar_type_lazy ("_sdata", &sdata_funcs, nullptr);

  add_com ("tdump", class_trace, tdump_command,
	   _("Print everything collected at the current tracepoint."));

  c = add_com ("tvariable", class_trace, trace_variable_command, _("\
Define a trace state variable.\n\
Argument is a $-prefixed name, optionally followed\n\
by '=' and an expression that sets the initial value\n\
at the start of tracing."));
  set_cmd_completer (c, expression_completer);

  add_cmd ("tvariable", class_trace, delete_trace_variable_command, _("\
Delete one or more trace state variables.\n\
Arguments are the names of the variables to delete.\n\
If no arguments are supplied, delete all variables."), &deletelist);

  add_info ("tvariables", info_tvariables_command, _("\
Status of trace state variables and their values."));

  add_cmd ("tracepoints", class_trace, _("\
Tracing of program execution without stopping the program."),
	   &cmdlist);

  cmd_list_element *tfind_cmd
    = add_prefix_cmd ("tfind", class_trace, tfind_command, _("\
Select a trace frame.\n\
No argument means forward by one frame; '-' means backward by one frame."),
		      &tfindlist, 1, &cmdlist);

  add_cmd ("outside", class_trace, tfind_outside_command, _("\
Select a trace frame whose PC is outside the given range (exclusive).\n\
Usage: tfind outside ADDR1, ADDR2"),
	   &tfindlist);

  add_cmd ("range", class_trace, tfind_range_command, _("\
Select a trace frame whose PC is in the given range (inclusive).\n\
Usage: tfind range ADDR1, ADDR2"),
	   &tfindlist);

  add_cmd ("line", class_trace, tfind_line_command, _("\
Select a trace frame by source line.\n\
Argument can be a line number (with optional source file),\n\
a function name, or '*' followed by an address.\n\
Default argument is 'the next source line that was traced'."),
	   &tfindlist);

  add_cmd ("tracepoint", class_trace, tfind_tracepoint_command, _("\
Select a trace frame by tracepoint number.\n\
Default is the tracepoint for the current trace frame."),
	   &tfindlist);

  add_cmd ("pc", class_trace, tfind_pc_command, _("\
Select a trace frame by PC.\n\
Default is the current PC, or the PC of the current trace frame."),
	   &tfindlist);

  cmd_list_element *tfind_end_cmd
    = add_cmd ("end", class_trace, tfind_end_command, _("\
De-select any trace frame and resume 'live' debugging."), &tfindlist);

  add_alias_cmd ("none", tfind_end_cmd, class_trace, 0, &tfindlist);

  add_cmd ("start", class_trace, tfind_start_command,
	   _("Select the first trace frame in the trace buffer."),
	   &tfindlist);
  (void) tfind_cmd;

  add_com ("tstatus", class_trace, tstatus_command,
	   _("Display the status of the current trace data collection."));

  add_com ("tstop", class_trace, tstop_command, _("\
Stop trace data collection.\n\
Usage: tstop [NOTES]...\n\
Any arguments supplied are recorded with the trace as a stop reason and\n\
reported by tstatus (if the target supports trace notes)."));

  add_com ("tstart", class_trace, tstart_command, _("\
Start trace data collection.\n\
Usage: tstart [NOTES]...\n\
Any arguments supplied are recorded with the trace as a note and\n\
reported by tstatus (if the target supports trace notes)."));

  add_com ("end", class_trace, end_actions_pseudocommand, _("\
Ends a list of commands or actions.\n\
Several VORN commands allow you to enter a list of commands or actions.\n\
Entering \"end\" on a line by itself is the normal way to terminate\n\
such a list.\n\n\
Note: the \"end\" command cannot be used at the vorn prompt."));

  while_stepping_cmd_element = add_com ("while-stepping", class_trace,
					while_stepping_pseudocommand, _("\
Specify single-stepping behavior at a tracepoint.\n\
Argument is number of instructions to trace in single-step mode\n\
following the tracepoint.  This command is normally followed by\n\
one or more \"collect\" commands, to specify what to collect\n\
while single-stepping.\n\n\
Note: this command can only be used in a tracepoint \"actions\" list."));

  add_com_alias ("ws", while_stepping_cmd_element, class_trace, 0);
  add_com_alias ("stepping", while_stepping_cmd_element, class_trace, 0);

  add_com ("collect", class_trace, collect_pseudocommand, _("\
Specify one or more data items to be collected at a tracepoint.\n\
Accepts a comma-separated list of (one or more) expressions.  VORN will\n\
collect all data (variables, registers) referenced by that expression.\n\
Also accepts the following special arguments:\n\
    $regs   -- all registers.\n\
    $args   -- all function arguments.\n\
    $locals -- all variables local to the block/function scope.\n\
    $_sdata -- static tracepoint data (ignored for non-static tracepoints).\n\
Note: this command can only be used in a tracepoint \"actions\" list."));

  add_com ("teval", class_trace, teval_pseudocommand, _("\
Specify one or more expressions to be evaluated at a tracepoint.\n\
Accepts a comma-separated list of (one or more) expressions.\n\
The result of each evaluation will be discarded.\n\
Note: this command can only be used in a tracepoint \"actions\" list."));

  add_com ("actions", class_trace, actions_command, _("\
Specify the actions to be taken at a tracepoint.\n\
Tracepoint actions may include collecting of specified data,\n\
single-stepping, or enabling/disabling other tracepoints,\n\
depending on target's capabilities."));

  add_setshow_string_cmd ("default-collect", class_trace,
			  &default_collect, _("\
Set the list of expressions to collect by default."), _("\
Show the list of expressions to collect by default."), nullptr,
			  nullptr, nullptr,
			  &setlist, &showlist);

  add_setshow_boolean_cmd ("disconnected-tracing", no_class,
			   &disconnected_tracing, _("\
Set whether tracing continues after VORN disconnects."), _("\
Show whether tracing continues after VORN disconnects."), _("\
Use this to continue a tracing run even if VORN disconnects\n\
or detaches from the target.  You can reconnect later and look at\n\
trace data collected in the meantime."),
			   set_disconnected_tracing,
			   nullptr,
			   &setlist,
			   &showlist);

  add_setshow_boolean_cmd ("circular-trace-buffer", no_class,
			   &circular_trace_buffer, _("\
Set target's use of circular trace buffer."), _("\
Show target's use of circular trace buffer."), _("\
Use this to make the trace buffer into a circular buffer,\n\
which will discard traceframes (oldest first) instead of filling\n\
up and stopping the trace run."),
			   set_circular_trace_buffer,
			   nullptr,
			   &setlist,
			   &showlist);

  add_setshow_zuinteger_unlimited_cmd ("trace-buffer-size", no_class,
				       &trace_buffer_size, _("\
Set requested size of trace buffer."), _("\
Show requested size of trace buffer."), _("\
Use this to choose a size for the trace buffer.  Some targets\n\
may have fixed or limited buffer sizes.  Specifying \"unlimited\" or -1\n\
disables any attempt to set the buffer size and lets the target choose."),
				       set_trace_buffer_size, nullptr,
				       &setlist, &showlist);

  add_setshow_string_cmd ("trace-user", class_trace,
			  &trace_user, _("\
Set the user name to use for current and future trace runs."), _("\
Show the user name to use for current and future trace runs."), nullptr,
			  set_trace_user, nullptr,
			  &setlist, &showlist);

  add_setshow_string_cmd ("trace-notes", class_trace,
			  &trace_notes, _("\
Set notes string to use for current and future trace runs."), _("\
Show the notes string to use for current and future trace runs."), nullptr,
			  set_trace_notes, nullptr,
			  &setlist, &showlist);

  add_setshow_string_cmd ("trace-stop-notes", class_trace,
			  &trace_stop_notes, _("\
Set notes string to use for future tstop commands."), _("\
Show the notes string to use for future tstop commands."), nullptr,
			  set_trace_stop_notes, nullptr,
			  &setlist, &showlist);
}
