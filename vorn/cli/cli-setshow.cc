/* Settings: registration of set/show pairs, parsing of "set" arguments
   for every kind of setting, the text of "show" and the change
   notification.  */

#include "vorn/defs.h"

#include "vorn/cli/cli-setshow.h"

#include <climits>
#include <cstring>

#include <readline/tilde.h>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/dcache.h"
#include "vorn/completer.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/print-utils.h"

const char *const boolean_enums[] = { "on", "off", nullptr };

const char *const auto_boolean_enums[] = { "on", "off", "auto", nullptr };

/* Registration.  */

/* A heap copy of S; a missing text is empty.  */

static char *
heap_copy (const char *s)
{
  if (s == nullptr)
    s = "";
  return savestring (s, strlen (s));
}

static cmd_list_element *
add_set_or_show_cmd (const char *name, enum cmd_types type,
		     enum command_class theclass, var_types var_type,
		     const setting::erased_args &arg, char *doc,
		     cmd_list_element **list)
{
  cmd_list_element *c = add_cmd (name, theclass, doc, list);

  c->type = type;
  c->var.emplace (var_type, arg);
  c->doc_allocated = 1;

  /* The default handler is empty: the work is done by do_set_command and
     do_show_command.  */
  c->func = empty_func;
  return c;
}

/* The core behind every add_setshow_*_cmd.  */

static set_show_commands
add_setshow_cmd_full_erased (const char *name, enum command_class theclass,
			     var_types var_type,
			     const setting::erased_args &args,
			     const char *set_doc, const char *show_doc,
			     const char *help_doc, cmd_func_ftype *set_func,
			     show_value_ftype *show_func,
			     cmd_list_element **set_list,
			     cmd_list_element **show_list)
{
  char *full_set_doc;
  char *full_show_doc;

  if (help_doc != nullptr)
    {
      full_set_doc = xstrprintf ("%s\n%s", set_doc, help_doc);
      full_show_doc = xstrprintf ("%s\n%s", show_doc, help_doc);
    }
  else
    {
      full_set_doc = heap_copy (set_doc);
      full_show_doc = heap_copy (show_doc);
    }

  cmd_list_element *set = add_set_or_show_cmd (name, set_cmd, theclass,
					       var_type, args, full_set_doc,
					       set_list);
  if (set_func != nullptr)
    set->func = set_func;

  cmd_list_element *show = add_set_or_show_cmd (name, show_cmd, theclass,
						var_type, args, full_show_doc,
						show_list);
  show->show_value_func = show_func;
  /* A show command takes no argument to complete.  */
  set_cmd_completer (show, nullptr);

  return {set, show};
}

template<typename T>
static set_show_commands
add_setshow_cmd_full (const char *name, enum command_class theclass,
		      var_types var_type, T *var,
		      const char *set_doc, const char *show_doc,
		      const char *help_doc,
		      setting_setter_ftype<T> set_setting_func,
		      setting_getter_ftype<T> get_setting_func,
		      cmd_func_ftype *set_func, show_value_ftype *show_func,
		      cmd_list_element **set_list,
		      cmd_list_element **show_list)
{
  auto erased_args
    = setting::erase_args (var_type, var, set_setting_func, get_setting_func);

  return add_setshow_cmd_full_erased (name, theclass, var_type, erased_args,
				      set_doc, show_doc, help_doc, set_func,
				      show_func, set_list, show_list);
}

/* The variable and the function form of one registration; EXTRA applies
   the per-type extras to the pair.  */

#define VORN_SETSHOW_DEFINE(NAME, T, VAR_TYPE, EXTRA)			\
  set_show_commands							\
  NAME (const char *name, command_class theclass, T *var,		\
	const char *set_doc, const char *show_doc, const char *help_doc, \
	cmd_func_ftype *set_func, show_value_ftype *show_func,		\
	cmd_list_element **set_list, cmd_list_element **show_list)	\
  {									\
    set_show_commands cmds						\
      = add_setshow_cmd_full<T> (name, theclass, VAR_TYPE, var,	\
				 set_doc, show_doc, help_doc,		\
				 nullptr, nullptr, set_func, show_func,	\
				 set_list, show_list);			\
    EXTRA (cmds);							\
    return cmds;							\
  }									\
									\
  set_show_commands							\
  NAME (const char *name, command_class theclass,			\
	const char *set_doc, const char *show_doc, const char *help_doc, \
	setting_setter_ftype<T> set_func,				\
	setting_getter_ftype<T> get_func, show_value_ftype *show_func,	\
	cmd_list_element **set_list, cmd_list_element **show_list)	\
  {									\
    set_show_commands cmds						\
      = add_setshow_cmd_full<T> (name, theclass, VAR_TYPE, nullptr,	\
				 set_doc, show_doc, help_doc,		\
				 set_func, get_func, nullptr, show_func, \
				 set_list, show_list);			\
    EXTRA (cmds);							\
    return cmds;							\
  }

static void
no_extras (set_show_commands)
{
}

static void
boolean_extras (set_show_commands cmds)
{
  cmds.set->enums = boolean_enums;
}

static void
auto_boolean_extras (set_show_commands cmds)
{
  cmds.set->enums = auto_boolean_enums;
}

static void
unlimited_extras (set_show_commands cmds)
{
  set_cmd_completer (cmds.set, integer_unlimited_completer);
}

static void
string_extras (set_show_commands cmds)
{
  /* Free text: nothing to complete.  */
  set_cmd_completer (cmds.set, nullptr);
}

static void
filename_extras (set_show_commands cmds)
{
  set_cmd_completer (cmds.set, filename_completer);
}

VORN_SETSHOW_DEFINE (add_setshow_boolean_cmd, bool, var_boolean,
		     boolean_extras)
VORN_SETSHOW_DEFINE (add_setshow_auto_boolean_cmd, enum auto_boolean,
		     var_auto_boolean, auto_boolean_extras)
VORN_SETSHOW_DEFINE (add_setshow_uinteger_cmd, unsigned int, var_uinteger,
		     unlimited_extras)
VORN_SETSHOW_DEFINE (add_setshow_integer_cmd, int, var_integer,
		     unlimited_extras)
VORN_SETSHOW_DEFINE (add_setshow_zinteger_cmd, int, var_zinteger, no_extras)
VORN_SETSHOW_DEFINE (add_setshow_zuinteger_cmd, unsigned int, var_zuinteger,
		     no_extras)
VORN_SETSHOW_DEFINE (add_setshow_zuinteger_unlimited_cmd, int,
		     var_zuinteger_unlimited, unlimited_extras)
VORN_SETSHOW_DEFINE (add_setshow_string_cmd, std::string, var_string,
		     string_extras)
VORN_SETSHOW_DEFINE (add_setshow_string_noescape_cmd, std::string,
		     var_string_noescape, string_extras)
VORN_SETSHOW_DEFINE (add_setshow_optional_filename_cmd, std::string,
		     var_optional_filename, filename_extras)
VORN_SETSHOW_DEFINE (add_setshow_filename_cmd, std::string, var_filename,
		     filename_extras)

#undef VORN_SETSHOW_DEFINE

set_show_commands
add_setshow_enum_cmd (const char *name, command_class theclass,
		      const char *const *enumlist, const char **var,
		      const char *set_doc, const char *show_doc,
		      const char *help_doc, cmd_func_ftype *set_func,
		      show_value_ftype *show_func,
		      cmd_list_element **set_list,
		      cmd_list_element **show_list)
{
  /* The variable must already hold one of the keywords, by pointer.  */
  vorn_assert (var != nullptr && *var != nullptr);
  int i;
  for (i = 0; enumlist[i] != nullptr; i++)
    if (*var == enumlist[i])
      break;
  vorn_assert (enumlist[i] != nullptr);

  set_show_commands cmds
    = add_setshow_cmd_full<const char *> (name, theclass, var_enum, var,
					  set_doc, show_doc, help_doc,
					  nullptr, nullptr, set_func,
					  show_func, set_list, show_list);
  cmds.set->enums = enumlist;
  return cmds;
}

set_show_commands
add_setshow_enum_cmd (const char *name, command_class theclass,
		      const char *const *enumlist, const char *set_doc,
		      const char *show_doc, const char *help_doc,
		      setting_setter_ftype<const char *> set_func,
		      setting_getter_ftype<const char *> get_func,
		      show_value_ftype *show_func,
		      cmd_list_element **set_list,
		      cmd_list_element **show_list)
{
  set_show_commands cmds
    = add_setshow_cmd_full<const char *> (name, theclass, var_enum, nullptr,
					  set_doc, show_doc, help_doc,
					  set_func, get_func, nullptr,
					  show_func, set_list, show_list);
  cmds.set->enums = enumlist;
  return cmds;
}

/* Word parsers.  */

int
parse_cli_boolean_value (const char **arg)
{
  const char *p = skip_to_space (*arg);
  size_t length = p - *arg;

  /* "o" is neither on nor off.  */
  if ((length == 2 && strncmp (*arg, "on", length) == 0)
      || strncmp (*arg, "1", length) == 0
      || strncmp (*arg, "yes", length) == 0
      || strncmp (*arg, "enable", length) == 0)
    {
      *arg = skip_spaces (*arg + length);
      return 1;
    }
  else if ((length >= 2 && strncmp (*arg, "off", length) == 0)
	   || strncmp (*arg, "0", length) == 0
	   || strncmp (*arg, "no", length) == 0
	   || strncmp (*arg, "disable", length) == 0)
    {
      *arg = skip_spaces (*arg + length);
      return 0;
    }
  else
    return -1;
}

int
parse_cli_boolean_value (const char *arg)
{
  if (arg == nullptr || *arg == '\0')
    return 1;

  int b = parse_cli_boolean_value (&arg);
  if (b >= 0 && *arg != '\0')
    return -1;

  return b;
}

/* Whether the word at *ARG is a non-empty prefix of "unlimited"; *ARG
   moves past it.  In expression mode nothing may follow it.  */

static bool
is_unlimited_literal (const char **arg, bool expression)
{
  *arg = skip_spaces (*arg);

  const char *unl_start = *arg;
  const char *p = skip_to_space (*arg);
  size_t len = p - *arg;

  if (len > 0 && strncmp ("unlimited", *arg, len) == 0)
    {
      *arg += len;

      if (expression)
	{
	  const char *after = skip_spaces (*arg);
	  if (*after != '\0')
	    error ("Junk after \"%.*s\": %s", (int) len, unl_start, after);
	}

      return true;
    }

  return false;
}

unsigned int
parse_cli_var_uinteger (var_types var_type, const char **arg,
			bool expression)
{
  LONGEST val;

  if (*arg == nullptr || **arg == '\0')
    {
      if (var_type == var_uinteger)
	error_no_arg ("integer to set it to, or \"unlimited\"");
      else
	error_no_arg ("integer to set it to");
    }

  if (var_type == var_uinteger && is_unlimited_literal (arg, expression))
    val = 0;
  else if (expression)
    val = parse_and_eval_long (*arg);
  else
    val = get_ulongest (arg);

  if (var_type == var_uinteger && val == 0)
    val = UINT_MAX;
  else if (val < 0
	   /* UINT_MAX stands for "unlimited"; typing it would expose that
	      encoding.  */
	   || (var_type == var_uinteger && val >= UINT_MAX)
	   || (var_type == var_zuinteger && val > UINT_MAX))
    error ("integer %s out of range", plongest (val));

  return val;
}

int
parse_cli_var_zuinteger_unlimited (const char **arg, bool expression)
{
  LONGEST val;

  if (*arg == nullptr || **arg == '\0')
    error_no_arg ("integer to set it to, or \"unlimited\"");

  if (is_unlimited_literal (arg, expression))
    val = -1;
  else if (expression)
    val = parse_and_eval_long (*arg);
  else
    val = get_ulongest (arg);

  if (val > INT_MAX)
    error ("integer %s out of range", plongest (val));
  else if (val < -1)
    error ("only -1 is allowed to set as unlimited");

  return val;
}

const char *
parse_cli_var_enum (const char **args, const char *const *enums)
{
  if (args == nullptr || *args == nullptr || **args == '\0')
    {
      std::string msg;

      for (size_t i = 0; enums[i] != nullptr; i++)
	{
	  if (i != 0)
	    msg += ", ";
	  msg += enums[i];
	}
      error ("Requires an argument. Valid arguments are %s.", msg.c_str ());
    }

  const char *p = skip_to_space (*args);
  size_t len = p - *args;

  int nmatches = 0;
  const char *match = nullptr;
  for (size_t i = 0; enums[i] != nullptr; i++)
    if (strncmp (*args, enums[i], len) == 0)
      {
	match = enums[i];
	if (enums[i][len] == '\0')
	  {
	    /* An exact word wins over longer keywords.  */
	    nmatches = 1;
	    break;
	  }
	nmatches++;
      }

  if (nmatches == 0)
    error ("Undefined item: \"%.*s\".", (int) len, *args);

  if (nmatches > 1)
    error ("Ambiguous item \"%.*s\".", (int) len, *args);

  *args = p;
  return match;
}

/* The auto-boolean value of the whole of ARG, trailing white space
   ignored.  */

static enum auto_boolean
parse_auto_binary_operation (const char *arg)
{
  if (arg != nullptr && *arg != '\0')
    {
      int length = strlen (arg);

      while (length > 0 && isspace ((unsigned char) arg[length - 1]))
	length--;

      /* "o" is neither on nor off.  */
      if ((length == 2 && strncmp (arg, "on", length) == 0)
	  || strncmp (arg, "1", length) == 0
	  || strncmp (arg, "yes", length) == 0
	  || strncmp (arg, "enable", length) == 0)
	return AUTO_BOOLEAN_TRUE;
      else if ((length >= 2 && strncmp (arg, "off", length) == 0)
	       || strncmp (arg, "0", length) == 0
	       || strncmp (arg, "no", length) == 0
	       || strncmp (arg, "disable", length) == 0)
	return AUTO_BOOLEAN_FALSE;
      else if (strncmp (arg, "auto", length) == 0
	       || (length > 1 && strncmp (arg, "-1", length) == 0))
	return AUTO_BOOLEAN_AUTO;
    }

  error ("\"on\", \"off\" or \"auto\" expected.");
}

/* Whether a change of C is announced to observers: settings of the
   maintenance and obscure classes never are.  */

static bool
notify_command_param_changed_p (bool param_changed, cmd_list_element *c)
{
  if (!param_changed)
    return false;

  return c->theclass != class_maintenance && c->theclass != class_obscure;
}

/* The setting's current value as the notification carries it.  */

static std::string
notification_value (const setting &var)
{
  switch (var.type ())
    {
    case var_string:
    case var_string_noescape:
    case var_filename:
    case var_optional_filename:
      return var.get<std::string> ();
    case var_enum:
      {
	const char *value = var.get<const char *> ();
	return value != nullptr ? value : "";
      }
    case var_boolean:
      return var.get<bool> () ? "on" : "off";
    case var_auto_boolean:
      return auto_boolean_enums[var.get<enum auto_boolean> ()];
    case var_uinteger:
    case var_zuinteger:
      return string_printf ("%u", var.get<unsigned int> ());
    case var_integer:
    case var_zinteger:
    case var_zuinteger_unlimited:
      return string_printf ("%d", var.get<int> ());
    }
  vorn_assert_not_reached ("bad var_type");
}

/* Notify command_param_changed for C, a setting under "set": the name is
   the words of its prefix chain below "set".  */

static void
notify_param_changed (cmd_list_element *c)
{
  std::vector<cmd_list_element *> chain;
  for (cmd_list_element *p = c; p != nullptr; p = p->prefix)
    chain.push_back (p);

  if (chain.back ()->subcommands != &setlist)
    return;

  std::string name;
  for (size_t i = chain.size () - 1; i-- > 0;)
    {
      name += chain[i]->name;
      if (i != 0)
	name += " ";
    }

  std::string value = notification_value (*c->var);
  vorn::observers::command_param_changed.notify (name.c_str (),
						 value.c_str ());
}

/* The settings made so far; never 0.  */
static unsigned int settings_count = 1;

void
do_set_command (const char *arg, int from_tty, cmd_list_element *c)
{
  bool option_changed = false;

  vorn_assert (c->type == set_cmd);
  vorn_assert (c->var.has_value ());

  if (arg == nullptr)
    arg = "";

  switch (c->var->type ())
    {
    case var_string:
      {
	std::string newobj;
	const char *p = arg;
	int ch;

	newobj.reserve (strlen (arg));
	while ((ch = *p++) != '\0')
	  {
	    if (ch == '\\')
	      {
		/* A backslash at the end keeps the blanks before it.  */
		if (*p == '\0')
		  break;
		ch = parse_escape (get_current_arch (), &p);
		if (ch == 0)
		  break;
		else if (ch > 0)
		  newobj.push_back (ch);
	      }
	    else
	      newobj.push_back (ch);
	  }
	newobj.shrink_to_fit ();

	option_changed = c->var->set<std::string> (newobj);
	break;
      }

    case var_string_noescape:
      option_changed = c->var->set<std::string> (std::string (arg));
      break;

    case var_filename:
      if (*arg == '\0')
	error_no_arg ("filename to set it to.");
      [[fallthrough]];
    case var_optional_filename:
      {
	std::string val;

	if (*arg != '\0')
	  {
	    const char *ptr = arg + strlen (arg) - 1;
	    while (ptr >= arg && (*ptr == ' ' || *ptr == '\t'))
	      ptr--;

	    std::string copy (arg, ptr + 1 - arg);
	    char *expanded = tilde_expand (copy.c_str ());
	    val = expanded;
	    free (expanded);
	  }

	option_changed = c->var->set<std::string> (val);
	break;
      }

    case var_boolean:
      {
	int val = parse_cli_boolean_value (arg);

	if (val < 0)
	  error ("\"on\" or \"off\" expected.");

	option_changed = c->var->set<bool> (val != 0);
	break;
      }

    case var_auto_boolean:
      option_changed
	= c->var->set<enum auto_boolean> (parse_auto_binary_operation (arg));
      break;

    case var_uinteger:
    case var_zuinteger:
      option_changed
	= c->var->set<unsigned int> (parse_cli_var_uinteger (c->var->type (),
							      &arg, true));
      break;

    case var_integer:
    case var_zinteger:
      {
	LONGEST val;

	if (*arg == '\0')
	  {
	    if (c->var->type () == var_integer)
	      error_no_arg ("integer to set it to, or \"unlimited\"");
	    else
	      error_no_arg ("integer to set it to");
	  }

	if (c->var->type () == var_integer && is_unlimited_literal (&arg, true))
	  val = 0;
	else
	  val = parse_and_eval_long (arg);

	if (val == 0 && c->var->type () == var_integer)
	  val = INT_MAX;
	else if (val < INT_MIN
		 /* INT_MAX stands for "unlimited".  */
		 || (c->var->type () == var_integer && val >= INT_MAX)
		 || (c->var->type () == var_zinteger && val > INT_MAX))
	  error ("integer %s out of range", plongest (val));

	option_changed = c->var->set<int> ((int) val);
	break;
      }

    case var_enum:
      {
	const char *end_arg = arg;
	const char *match = parse_cli_var_enum (&end_arg, c->enums);

	int len = end_arg - arg;
	const char *after = skip_spaces (end_arg);
	if (*after != '\0')
	  error ("Junk after item \"%.*s\": %s", len, arg, after);

	option_changed = c->var->set<const char *> (match);
	break;
      }

    case var_zuinteger_unlimited:
      option_changed
	= c->var->set<int> (parse_cli_var_zuinteger_unlimited (&arg, true));
      break;

    default:
      error ("vorn internal error: bad var_type in do_setshow_command");
    }

  /* The set function runs whether or not the value changed; an error from
     it keeps the new value and suppresses the notification.  */
  c->func (nullptr, from_tty, c);

  /* Whatever the setting, an evaluation may see something else now, and
     a value may print otherwise.  */
  state_epoch_bump ();
  if (++settings_count == 0)
    settings_count = 1;

  if (notify_command_param_changed_p (option_changed, c))
    notify_param_changed (c);
}

unsigned int
settings_generation ()
{
  return settings_count;
}

std::string
get_setshow_command_value_string (const setting &var)
{
  string_file stb;

  switch (var.type ())
    {
    case var_string:
      {
	std::string value = var.get<std::string> ();
	if (!value.empty ())
	  stb.putstr (value.c_str (), '"');
      }
      break;
    case var_string_noescape:
    case var_optional_filename:
    case var_filename:
      stb.puts (var.get<std::string> ().c_str ());
      break;
    case var_enum:
      {
	const char *value = var.get<const char *> ();
	if (value != nullptr)
	  stb.puts (value);
      }
      break;
    case var_boolean:
      stb.puts (var.get<bool> () ? "on" : "off");
      break;
    case var_auto_boolean:
      switch (var.get<enum auto_boolean> ())
	{
	case AUTO_BOOLEAN_TRUE:
	  stb.puts ("on");
	  break;
	case AUTO_BOOLEAN_FALSE:
	  stb.puts ("off");
	  break;
	case AUTO_BOOLEAN_AUTO:
	  stb.puts ("auto");
	  break;
	default:
	  vorn_assert_not_reached ("invalid var_auto_boolean");
	}
      break;
    case var_uinteger:
    case var_zuinteger:
      {
	const unsigned int value = var.get<unsigned int> ();

	if (var.type () == var_uinteger && value == UINT_MAX)
	  stb.puts ("unlimited");
	else
	  stb.printf ("%u", value);
      }
      break;
    case var_integer:
    case var_zinteger:
      {
	const int value = var.get<int> ();

	if (var.type () == var_integer && value == INT_MAX)
	  stb.puts ("unlimited");
	else
	  stb.printf ("%d", value);
      }
      break;
    case var_zuinteger_unlimited:
      {
	const int value = var.get<int> ();

	if (value == -1)
	  stb.puts ("unlimited");
	else
	  stb.printf ("%d", value);
      }
      break;
    default:
      vorn_assert_not_reached ("bad var_type");
    }

  return stb.release ();
}

void
deprecated_show_value_hack (ui_file *file, int from_tty,
			    cmd_list_element *c, const char *value)
{
  if (c == nullptr || value == nullptr)
    return;

  /* The doc without its leading "Show ".  */
  const char *doc = c->doc;
  if (strlen (doc) >= 5)
    doc += 5;
  if (*doc != '\0' && *doc != '\n')
    print_doc_line (file, doc, true);

  vorn_assert (c->var.has_value ());
  switch (c->var->type ())
    {
    case var_string:
    case var_string_noescape:
    case var_optional_filename:
    case var_filename:
    case var_enum:
      vorn_printf (file, " is \"%s\".\n", value);
      break;
    default:
      vorn_printf (file, " is %s.\n", value);
      break;
    }
}

void
do_show_command (const char *arg, int from_tty, cmd_list_element *c)
{
  ui_out *uiout = current_uiout;

  vorn_assert (c->type == show_cmd);
  vorn_assert (c->var.has_value ());

  std::string val = get_setshow_command_value_string (*c->var);

  if (uiout->is_mi_like_p ())
    {
      uiout->field_string ("value", val);

      string_file stb;
      if (c->show_value_func != nullptr)
	c->show_value_func (&stb, from_tty, c, val.c_str ());
      else
	deprecated_show_value_hack (&stb, from_tty, c, val.c_str ());
      uiout->field_string ("verbose", stb.string ());

      if (c->var->type () == var_boolean && c->var->has_effective_value ())
	uiout->field_string ("effective-value",
			     c->var->effective_value () ? "on" : "off");
    }
  else
    {
      if (c->show_value_func != nullptr)
	c->show_value_func (vorn_stdout, from_tty, c, val.c_str ());
      else
	deprecated_show_value_hack (vorn_stdout, from_tty, c, val.c_str ());
    }

  c->func (nullptr, from_tty, c);
}

/* PREFIXNAME after its first "show ", or the whole of it when it has
   none.  */

static const char *
skip_show_prefix (const std::string &prefixname)
{
  const char *p = strstr (prefixname.c_str (), "show ");
  return p != nullptr ? p + 5 : prefixname.c_str ();
}

void
cmd_show_list (cmd_list_element *list, int from_tty)
{
  ui_out *uiout = current_uiout;

  ui_out_emit_tuple tuple_emitter (uiout, "showlist");

  for (; list != nullptr; list = list->next)
    {
      /* Aliases are skipped, so each setting is shown once.  */
      if (list->is_alias ())
	continue;

      if (list->is_prefix ())
	{
	  ui_out_emit_tuple optionlist_emitter (uiout, "optionlist");
	  std::string prefixname = list->prefixname ();
	  if (uiout->is_mi_like_p ())
	    uiout->field_string ("prefix", skip_show_prefix (prefixname));
	  cmd_show_list (*list->subcommands, from_tty);
	}
      else if (list->theclass != no_set_class)
	{
	  ui_out_emit_tuple option_emitter (uiout, "option");

	  if (list->prefix != nullptr)
	    {
	      std::string prefixname = list->prefix->prefixname ();
	      uiout->text (skip_show_prefix (prefixname));
	    }
	  uiout->field_string ("name", list->name);
	  uiout->text (":  ");
	  if (list->type == show_cmd)
	    do_show_command (nullptr, from_tty, list);
	  else
	    cmd_func (list, nullptr, from_tty);
	}
    }
}
