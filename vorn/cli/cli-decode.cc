/* The command tree: registration, replacement, lookup of command words,
   deprecation warnings, completion on command names, help and apropos.  */

#include "vorn/defs.h"

#include "vorn/cli/cli-decode.h"

#include <cstring>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/completer.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/vorn_regex.h"

/* A heap copy of S, owned by an element.  */

static char *
heap_copy (const char *s)
{
  size_t len = strlen (s) + 1;
  char *copy = static_cast<char *> (xmalloc (len));
  memcpy (copy, s, len);
  return copy;
}

/* Changes whenever an element joins or leaves a list or is freed, so
   that the lookup cache of find_cmd never hands out an element that is
   gone.  */
static unsigned long command_lists_generation;

cmd_list_element::~cmd_list_element ()
{
  command_lists_generation++;
  if (doc_allocated)
    xfree (doc);
  if (name_allocated)
    xfree (name);
  if (malloced_replacement)
    xfree (replacement);
}

std::string
cmd_list_element::prefixname () const
{
  if (!this->is_prefix ())
    return std::string ();

  std::string result;
  if (this->prefix != nullptr)
    result = this->prefix->prefixname ();

  result += this->name;
  result += " ";
  return result;
}

std::vector<std::string>
cmd_list_element::command_components () const
{
  std::vector<std::string> result;

  if (this->prefix != nullptr)
    result = this->prefix->command_components ();

  result.emplace_back (this->name);
  return result;
}

/* Run the two-argument handler of C.  */

void
do_simple_func (const char *args, int from_tty, cmd_list_element *c)
{
  c->function.simple_func (args, from_tty);
}

static void
set_cmd_simple_func (cmd_list_element *cmd, cmd_simple_func_ftype *simple_func)
{
  if (simple_func == nullptr)
    cmd->func = nullptr;
  else
    cmd->func = do_simple_func;

  cmd->function.simple_func = simple_func;
}

int
cmd_simple_func_eq (cmd_list_element *cmd, cmd_simple_func_ftype *simple_func)
{
  return (cmd->func == do_simple_func
	  && cmd->function.simple_func == simple_func);
}

void
set_cmd_completer (cmd_list_element *cmd, completer_ftype *completer)
{
  cmd->completer = completer;
}

void
set_cmd_completer_handle_brkchars (cmd_list_element *cmd,
				   completer_handle_brkchars_ftype *func)
{
  cmd->completer_handle_brkchars = func;
}

void
set_cmd_context (cmd_list_element *cmd, void *context)
{
  cmd->set_context (context);
}

void *
get_cmd_context (cmd_list_element *cmd)
{
  return cmd->context ();
}

/* Remove the element named NAME from LIST, handing its hook links and its
   aliases over to the caller.  */

static void
delete_cmd (const char *name, cmd_list_element **list,
	    cmd_list_element **prehook, cmd_list_element **prehookee,
	    cmd_list_element **posthook, cmd_list_element **posthookee,
	    std::vector<cmd_list_element *> *aliases)
{
  command_lists_generation++;
  cmd_list_element *prev = nullptr;

  *prehook = nullptr;
  *prehookee = nullptr;
  *posthook = nullptr;
  *posthookee = nullptr;
  aliases->clear ();

  for (cmd_list_element *iter = *list; iter != nullptr; iter = iter->next)
    {
      if (strcmp (iter->name, name) == 0)
	{
	  if (iter->destroyer != nullptr)
	    iter->destroyer (iter, iter->context ());

	  if (iter->hookee_pre != nullptr)
	    iter->hookee_pre->hook_pre = nullptr;
	  *prehook = iter->hook_pre;
	  *prehookee = iter->hookee_pre;
	  if (iter->hookee_post != nullptr)
	    iter->hookee_post->hook_post = nullptr;
	  *posthook = iter->hook_post;
	  *posthookee = iter->hookee_post;

	  if (prev == nullptr)
	    *list = iter->next;
	  else
	    prev->next = iter->next;

	  *aliases = std::move (iter->aliases);
	  iter->aliases.clear ();

	  if (iter->is_alias ())
	    {
	      auto &target_aliases = iter->alias_target->aliases;
	      std::erase (target_aliases, iter);
	    }

	  /* A running element leaves the tree now and is freed when its
	     last run ends.  */
	  iter->next = nullptr;
	  if (iter->running > 0)
	    iter->retired = true;
	  else
	    delete iter;

	  /* Names are unique within a list.  */
	  return;
	}
      prev = iter;
    }
}

/* The prefix command whose subcommand list is LIST, searched depth-first
   from LIST_HEAD; an alias found stands for its target.  */

static cmd_list_element *
find_prefix_of_list (cmd_list_element **list, cmd_list_element *list_head)
{
  for (cmd_list_element *p = list_head; p != nullptr; p = p->next)
    {
      if (!p->is_prefix ())
	continue;

      if (p->subcommands == list)
	return p->is_alias () ? p->alias_target : p;

      /* An alias shares its target's list; walk it only once.  */
      if (p->is_alias ())
	continue;

      cmd_list_element *found = find_prefix_of_list (list, *p->subcommands);
      if (found != nullptr)
	return found;
    }
  return nullptr;
}

/* Create an element and link it into LIST in name order, replacing a
   same-named element.  */

static cmd_list_element *
do_add_cmd (const char *name, enum command_class theclass,
	    const char *doc, cmd_list_element **list)
{
  cmd_list_element *c = new cmd_list_element (name, theclass, doc);
  c->completer = symbol_completer;
  command_lists_generation++;

  std::vector<cmd_list_element *> aliases;
  delete_cmd (name, list, &c->hook_pre, &c->hookee_pre, &c->hook_post,
	      &c->hookee_post, &aliases);

  c->aliases = std::move (aliases);
  for (cmd_list_element *alias : c->aliases)
    alias->alias_target = c;

  if (c->hook_pre != nullptr)
    c->hook_pre->hookee_pre = c;
  if (c->hookee_pre != nullptr)
    c->hookee_pre->hook_pre = c;
  if (c->hook_post != nullptr)
    c->hook_post->hookee_post = c;
  if (c->hookee_post != nullptr)
    c->hookee_post->hook_post = c;

  /* Byte-wise order: strcmp compares as unsigned char.  */
  if (*list == nullptr || strcmp ((*list)->name, name) >= 0)
    {
      c->next = *list;
      *list = c;
    }
  else
    {
      cmd_list_element *p = *list;
      while (p->next != nullptr && strcmp (p->next->name, name) <= 0)
	p = p->next;
      c->next = p->next;
      p->next = c;
    }

  if (list != &cmdlist)
    c->prefix = find_prefix_of_list (list, cmdlist);

  return c;
}

cmd_list_element *
add_cmd (const char *name, enum command_class theclass, const char *doc,
	 cmd_list_element **list)
{
  cmd_list_element *result = do_add_cmd (name, theclass, doc, list);
  result->func = nullptr;
  result->function.simple_func = nullptr;
  return result;
}

cmd_list_element *
add_cmd (const char *name, enum command_class theclass,
	 cmd_simple_func_ftype *fun, const char *doc,
	 cmd_list_element **list)
{
  cmd_list_element *result = do_add_cmd (name, theclass, doc, list);
  set_cmd_simple_func (result, fun);
  return result;
}

cmd_list_element *
add_cmd_suppress_notification (const char *name, enum command_class theclass,
			       cmd_simple_func_ftype *fun, const char *doc,
			       cmd_list_element **list,
			       bool *suppress_notification)
{
  cmd_list_element *element = add_cmd (name, theclass, fun, doc, list);
  element->suppress_notification = suppress_notification;
  return element;
}

cmd_list_element *
deprecate_cmd (cmd_list_element *cmd, const char *replacement)
{
  cmd->cmd_deprecated = 1;
  cmd->deprecated_warn_user = 1;

  if (cmd->malloced_replacement)
    xfree (cmd->replacement);
  cmd->malloced_replacement = 0;
  cmd->replacement = replacement;

  return cmd;
}

cmd_list_element *
add_alias_cmd (const char *name, cmd_list_element *target,
	       enum command_class theclass, int abbrev_flag,
	       cmd_list_element **list)
{
  vorn_assert (target != nullptr);

  cmd_list_element *c = add_cmd (name, theclass, target->doc, list);
  if (target->doc_allocated)
    {
      c->doc = heap_copy (target->doc);
      c->doc_allocated = 1;
    }

  c->func = target->func;
  c->function = target->function;
  c->subcommands = target->subcommands;
  c->allow_unknown = target->allow_unknown;
  c->abbrev_flag = abbrev_flag;
  c->alias_target = target;
  target->aliases.insert (target->aliases.begin (), c);

  return c;
}

/* Point the prefix field of every element under PREFIX at its own prefix
   command.  Aliases share their target's list and are not followed, so a
   subcommand's prefix is always the real command.  */

static void
update_prefix_field_of_prefixed_commands (cmd_list_element *prefix)
{
  for (cmd_list_element *p = *prefix->subcommands; p != nullptr; p = p->next)
    {
      p->prefix = prefix;
      if (p->is_prefix () && !p->is_alias ())
	update_prefix_field_of_prefixed_commands (p);
    }
}

void
set_prefix_of_subcommands (cmd_list_element *prefix)
{
  vorn_assert (prefix->is_prefix ());
  update_prefix_field_of_prefixed_commands (prefix);
}

cmd_list_element *
add_prefix_cmd (const char *name, enum command_class theclass,
		cmd_simple_func_ftype *fun, const char *doc,
		cmd_list_element **subcommands, int allow_unknown,
		cmd_list_element **list)
{
  cmd_list_element *c = add_cmd (name, theclass, fun, doc, list);

  c->subcommands = subcommands;
  c->allow_unknown = allow_unknown;

  update_prefix_field_of_prefixed_commands (c);

  return c;
}

void
do_prefix_cmd (const char *args, int from_tty, cmd_list_element *c)
{
  /* Look past all aliases.  */
  while (c->is_alias ())
    c = c->alias_target;

  help_list (*c->subcommands, c->prefixname ().c_str (), all_commands,
	     vorn_stdout);
}

cmd_list_element *
add_basic_prefix_cmd (const char *name, enum command_class theclass,
		      const char *doc, cmd_list_element **subcommands,
		      int allow_unknown, cmd_list_element **list)
{
  cmd_list_element *cmd = add_prefix_cmd (name, theclass, nullptr, doc,
					  subcommands, allow_unknown, list);
  cmd->func = do_prefix_cmd;
  return cmd;
}

void
do_show_prefix_cmd (const char *args, int from_tty, cmd_list_element *c)
{
  cmd_show_list (*c->subcommands, from_tty);
}

cmd_list_element *
add_show_prefix_cmd (const char *name, enum command_class theclass,
		     const char *doc, cmd_list_element **subcommands,
		     int allow_unknown, cmd_list_element **list)
{
  cmd_list_element *cmd = add_prefix_cmd (name, theclass, nullptr, doc,
					  subcommands, allow_unknown, list);
  cmd->func = do_show_prefix_cmd;
  return cmd;
}

set_show_commands
add_setshow_prefix_cmd (const char *name, command_class theclass,
			const char *set_doc, const char *show_doc,
			cmd_list_element **set_subcommands_list,
			cmd_list_element **show_subcommands_list,
			cmd_list_element **set_list,
			cmd_list_element **show_list)
{
  set_show_commands cmds;

  cmds.set = add_basic_prefix_cmd (name, theclass, set_doc,
				   set_subcommands_list, 0, set_list);
  cmds.show = add_show_prefix_cmd (name, theclass, show_doc,
				   show_subcommands_list, 0, show_list);

  return cmds;
}

cmd_list_element *
add_prefix_cmd_suppress_notification (const char *name,
				      enum command_class theclass,
				      cmd_simple_func_ftype *fun,
				      const char *doc,
				      cmd_list_element **subcommands,
				      int allow_unknown,
				      cmd_list_element **list,
				      bool *suppress_notification)
{
  cmd_list_element *element = add_prefix_cmd (name, theclass, fun, doc,
					       subcommands, allow_unknown,
					       list);
  element->suppress_notification = suppress_notification;
  return element;
}

cmd_list_element *
add_abbrev_prefix_cmd (const char *name, enum command_class theclass,
		       cmd_simple_func_ftype *fun, const char *doc,
		       cmd_list_element **subcommands, int allow_unknown,
		       cmd_list_element **list)
{
  cmd_list_element *c = add_cmd (name, theclass, fun, doc, list);

  c->subcommands = subcommands;
  c->allow_unknown = allow_unknown;
  c->abbrev_flag = 1;
  update_prefix_field_of_prefixed_commands (c);
  return c;
}

void
not_just_help_class_command (const char *args, int from_tty)
{
}

void
empty_func (const char *args, int from_tty, cmd_list_element *c)
{
}

cmd_list_element *
add_com (const char *name, enum command_class theclass,
	 cmd_simple_func_ftype *fun, const char *doc)
{
  return add_cmd (name, theclass, fun, doc, &cmdlist);
}

cmd_list_element *
add_com_alias (const char *name, cmd_list_element *target,
	       command_class theclass, int abbrev_flag)
{
  return add_alias_cmd (name, target, theclass, abbrev_flag, &cmdlist);
}

cmd_list_element *
add_com_suppress_notification (const char *name, enum command_class theclass,
			       cmd_simple_func_ftype *fun, const char *doc,
			       bool *suppress_notification)
{
  return add_cmd_suppress_notification (name, theclass, fun, doc,
					&cmdlist, suppress_notification);
}

cmd_list_element *
add_info (const char *name, cmd_simple_func_ftype *fun, const char *doc)
{
  return add_cmd (name, class_info, fun, doc, &infolist);
}

cmd_list_element *
add_info_alias (const char *name, cmd_list_element *target, int abbrev_flag)
{
  return add_alias_cmd (name, target, class_run, abbrev_flag, &infolist);
}

/* Finding command words.  */

bool
valid_cmd_char_p (int c)
{
  return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
	  || (c >= '0' && c <= '9')
	  || c == '-' || c == '_' || c == '.');
}

bool
valid_user_defined_cmd_name_p (const char *name)
{
  if (*name == '\0')
    return false;

  for (const char *p = name; *p != '\0'; ++p)
    if (!valid_cmd_char_p (*p))
      return false;

  return true;
}

int
find_command_name_length (const char *text)
{
  const char *p = text;

  /* "!" and "|" are commands of one character that need no blank before
     their arguments.  */
  if (*p == '!' || *p == '|')
    return 1;

  while (valid_cmd_char_p (*p)
	 || *p == '+' || *p == '<' || *p == '>' || *p == '$')
    p++;

  return p - text;
}

/* The element of CLIST that the word COMMAND of LEN characters names.  An
   exact name wins; otherwise the last match in list order is returned and
   *NFOUND counts the matches.  */

/* The last top-level command found by its exact name: scripts run the
   same few commands line after line.  */
static struct
{
  unsigned long generation;
  cmd_list_element *element;
} last_top_level_command;

static cmd_list_element *
find_cmd (const char *command, int len, cmd_list_element *clist,
	  int ignore_help_classes, int *nfound)
{
  cmd_list_element *found = nullptr;

  if (clist == cmdlist && last_top_level_command.element != nullptr
      && last_top_level_command.generation == command_lists_generation)
    {
      cmd_list_element *c = last_top_level_command.element;
      if (strncmp (command, c->name, len) == 0 && c->name[len] == '\0'
	  && (!ignore_help_classes || c->func != nullptr))
	{
	  *nfound = 1;
	  return c;
	}
    }

  *nfound = 0;
  /* The list is sorted byte-wise, so the names starting with COMMAND form
     one run; the first name past it ends the search.  */
  const unsigned char first = command[0];
  for (cmd_list_element *c = clist; c != nullptr; c = c->next)
    {
      const unsigned char head = c->name[0];
      if (head < first)
	continue;
      if (head > first)
	break;
      int cmp = strncmp (command, c->name, len);
      if (cmp < 0)
	break;
      if (cmp != 0 || (ignore_help_classes && c->func == nullptr))
	continue;
      found = c;
      (*nfound)++;
      if (c->name[len] == '\0')
	{
	  *nfound = 1;
	  if (clist == cmdlist)
	    last_top_level_command = { command_lists_generation, c };
	  break;
	}
    }
  return found;
}

cmd_list_element *
lookup_cmd_1 (const char **text, cmd_list_element *clist,
	      cmd_list_element **result_list, std::string *default_args,
	      int ignore_help_classes, bool lookup_for_completion_p)
{
  const char *line = *text;
  bool found_alias = false;

  while (**text == ' ' || **text == '\t')
    (*text)++;

  int len = find_command_name_length (*text);
  if (len == 0)
    return nullptr;

  int nfound;
  cmd_list_element *found = find_cmd (*text, len, clist, ignore_help_classes,
				      &nfound);
  if (nfound == 0)
    return nullptr;

  if (nfound > 1)
    {
      if (result_list != nullptr)
	*result_list = nullptr;
      if (default_args != nullptr)
	*default_args = std::string ();
      return CMD_LIST_AMBIGUOUS;
    }

  *text += len;

  if (found->is_alias ())
    {
      if (found->deprecated_warn_user && !lookup_for_completion_p)
	deprecated_cmd_warning (line, clist);

      if (default_args != nullptr)
	*default_args = found->default_args;

      found = found->alias_target;
      found_alias = true;
    }

  if (found->is_prefix ())
    {
      cmd_list_element *c = lookup_cmd_1 (text, *found->subcommands,
					  result_list, default_args,
					  ignore_help_classes,
					  lookup_for_completion_p);
      if (c == nullptr)
	{
	  /* The prefix itself: nothing more, or an unknown word.  */
	  if (result_list != nullptr)
	    *result_list = found;
	  if (!found_alias && default_args != nullptr)
	    *default_args = found->default_args;
	  return found;
	}
      else if (c == CMD_LIST_AMBIGUOUS)
	{
	  /* The innermost prefix whose list holds the ambiguous word.  */
	  if (result_list != nullptr && *result_list == nullptr)
	    *result_list = found;
	  if (default_args != nullptr)
	    *default_args = std::string ();
	  return c;
	}
      else
	return c;
    }
  else
    {
      if (result_list != nullptr)
	*result_list = clist;
      if (!found_alias && default_args != nullptr)
	*default_args = found->default_args;
      return found;
    }
}

[[noreturn]] static void
undef_cmd_error (const char *cmdtype, const char *q)
{
  error ("Undefined %scommand: \"%s\".  Try \"help%s%.*s\".",
	 cmdtype, q, *cmdtype ? " " : "",
	 (int) strlen (cmdtype) - 1, cmdtype);
}

cmd_list_element *
lookup_cmd (const char **line, cmd_list_element *list, const char *cmdtype,
	    std::string *default_args, int allow_unknown,
	    int ignore_help_classes)
{
  cmd_list_element *last_list = nullptr;

  if (*line == nullptr)
    error ("Lack of needed %scommand", cmdtype);

  cmd_list_element *c = lookup_cmd_1 (line, list, &last_list, default_args,
				      ignore_help_classes);
  if (c == nullptr)
    {
      if (!allow_unknown)
	{
	  int len = find_command_name_length (*line);
	  std::string q (*line, len);
	  undef_cmd_error (cmdtype, q.c_str ());
	}
      return nullptr;
    }
  else if (c == CMD_LIST_AMBIGUOUS)
    {
      /* The flag of a prefix is one bit and never negative, so only the
	 caller's own -1 gives a null result.  */
      int local_allow_unknown = (last_list != nullptr
				 ? (int) last_list->allow_unknown
				 : allow_unknown);
      std::string local_cmdtype = (last_list != nullptr
				   ? last_list->prefixname ()
				   : std::string (cmdtype));
      cmd_list_element *local_list = (last_list != nullptr
				      ? *last_list->subcommands : list);

      if (local_allow_unknown < 0)
	return last_list;

      int amb_len = 0;
      while ((*line)[amb_len] != '\0' && (*line)[amb_len] != ' '
	     && (*line)[amb_len] != '\t')
	amb_len++;

      /* The candidates, as many as fit in 100 characters.  */
      std::string ambbuf;
      for (c = local_list; c != nullptr; c = c->next)
	if (strncmp (*line, c->name, amb_len) == 0)
	  {
	    if (ambbuf.size () + strlen (c->name) + 6 < 100)
	      {
		if (!ambbuf.empty ())
		  ambbuf += ", ";
		ambbuf += c->name;
	      }
	    else
	      {
		ambbuf += "..";
		break;
	      }
	  }
      error ("Ambiguous %scommand \"%s\": %s.", local_cmdtype.c_str (),
	     *line, ambbuf.c_str ());
    }
  else
    {
      if (c->type == set_cmd && **line != '\0'
	  && !isspace ((unsigned char) **line))
	error ("Argument must be preceded by space.");

      while (**line == ' ' || **line == '\t')
	(*line)++;

      if (c->is_prefix () && **line != '\0' && !c->allow_unknown)
	undef_cmd_error (c->prefixname ().c_str (), *line);

      return c;
    }
}

cmd_list_element *
lookup_cmd_exact (const char *name, cmd_list_element *list,
		  bool ignore_help_classes)
{
  const char *tem = name;
  cmd_list_element *found = lookup_cmd (&tem, list, "", nullptr, -1,
					ignore_help_classes);
  if (found != nullptr && strcmp (found->name, name) != 0)
    found = nullptr;
  return found;
}

bool
lookup_cmd_composition_1 (const char *text, cmd_list_element **alias,
			  cmd_list_element **prefix_cmd,
			  cmd_list_element **cmd,
			  cmd_list_element *cur_list)
{
  *alias = nullptr;
  *prefix_cmd = cur_list != nullptr ? cur_list->prefix : nullptr;
  *cmd = nullptr;

  text = skip_spaces (text);

  while (true)
    {
      int len = find_command_name_length (text);
      if (len == 0)
	return false;

      int nfound;
      *cmd = find_cmd (text, len, cur_list, 1, &nfound);
      if (*cmd == nullptr)
	return false;

      if ((*cmd)->is_alias ())
	{
	  *alias = *cmd;
	  *cmd = (*cmd)->alias_target;
	}

      text += len;
      text = skip_spaces (text);

      if ((*cmd)->is_prefix () && *text != '\0')
	{
	  cur_list = *(*cmd)->subcommands;
	  *prefix_cmd = *cmd;
	}
      else
	return true;
    }
}

bool
lookup_cmd_composition (const char *text, cmd_list_element **alias,
			cmd_list_element **prefix_cmd, cmd_list_element **cmd)
{
  return lookup_cmd_composition_1 (text, alias, prefix_cmd, cmd, cmdlist);
}

/* The full name of C: its prefix's prefix name and its own name.  */

static std::string
full_command_name (const cmd_list_element *c)
{
  std::string result;
  if (c->prefix != nullptr)
    result = c->prefix->prefixname ();
  result += c->name;
  return result;
}

void
deprecated_cmd_warning (const char *text, cmd_list_element *list)
{
  cmd_list_element *alias = nullptr;
  cmd_list_element *cmd = nullptr;
  cmd_list_element *prefix_cmd = nullptr;

  if (!lookup_cmd_composition_1 (text, &alias, &prefix_cmd, &cmd, list))
    return;

  if (!((alias != nullptr && alias->deprecated_warn_user)
	|| cmd->deprecated_warn_user))
    return;

  std::string alias_name;
  if (alias != nullptr)
    alias_name = full_command_name (alias);
  std::string cmd_name = full_command_name (cmd);

  if (alias != nullptr)
    {
      if (cmd->cmd_deprecated)
	vorn_printf ("Warning: command '%ps' (%ps) is deprecated.\n",
		     styled_string (title_style.style (), alias_name.c_str ()),
		     styled_string (title_style.style (), cmd_name.c_str ()));
      else
	vorn_printf ("Warning: '%ps', an alias for the command '%ps', "
		     "is deprecated.\n",
		     styled_string (title_style.style (), alias_name.c_str ()),
		     styled_string (title_style.style (), cmd_name.c_str ()));
    }
  else
    vorn_printf ("Warning: command '%ps' is deprecated.\n",
		 styled_string (title_style.style (), cmd_name.c_str ()));

  const char *replacement;
  if (alias != nullptr && !cmd->cmd_deprecated)
    replacement = alias->replacement;
  else
    replacement = cmd->replacement;

  if (replacement != nullptr)
    vorn_printf ("Use '%ps'.\n\n",
		 styled_string (title_style.style (), replacement));
  else
    vorn_printf ("No alternative known.\n\n");

  if (alias != nullptr)
    alias->deprecated_warn_user = 0;
  cmd->deprecated_warn_user = 0;
}

void
cmd_func (cmd_list_element *cmd, const char *args, int from_tty)
{
  if (cmd->is_command_class_help ())
    error ("Invalid command");

  if (cmd->suppress_notification == nullptr)
    {
      cmd->func (args, from_tty, cmd);
      return;
    }

  /* Restore the flag also when the handler throws.  */
  struct restore_flag
  {
    bool *flag;
    bool saved;
    ~restore_flag () { *flag = saved; }
  } restore {cmd->suppress_notification, *cmd->suppress_notification};

  *cmd->suppress_notification = true;
  cmd->func (args, from_tty, cmd);
}

bool
cli_user_command_p (cmd_list_element *cmd)
{
  return cmd->theclass == class_user && cmd->func == do_simple_func;
}

/* Completion on command names and keywords.  */

void
complete_on_cmdlist (cmd_list_element *list, completion_tracker &tracker,
		     const char *text, const char *word,
		     int ignore_help_classes)
{
  size_t textlen = strlen (text);
  bool saw_deprecated_match = false;

  /* Deprecated names are offered only when nothing else matches.  */
  for (int pass = 0; pass < 2; ++pass)
    {
      bool got_matches = false;

      for (cmd_list_element *ptr = list; ptr != nullptr; ptr = ptr->next)
	if (strncmp (ptr->name, text, textlen) == 0
	    && !ptr->abbrev_flag
	    && (!ignore_help_classes || !ptr->is_command_class_help ()
		|| ptr->is_prefix ()))
	  {
	    if (pass == 0 && ptr->cmd_deprecated)
	      {
		saw_deprecated_match = true;
		continue;
	      }

	    tracker.add_completion (make_completion_match_str (ptr->name,
								text, word));
	    got_matches = true;
	  }

      if (got_matches || !saw_deprecated_match)
	break;
    }
}

void
complete_on_enum (completion_tracker &tracker, const char *const *enumlist,
		  const char *text, const char *word)
{
  size_t textlen = strlen (text);

  for (int i = 0; enumlist[i] != nullptr; i++)
    if (strncmp (enumlist[i], text, textlen) == 0)
      tracker.add_completion (make_completion_match_str (enumlist[i], text,
							  word));
}

void
integer_unlimited_completer (cmd_list_element *ignore,
			     completion_tracker &tracker,
			     const char *text, const char *word)
{
  static const char *const keywords[] = { "unlimited", nullptr };

  /* A hint that matches no keyword.  */
  if (*text == '\0')
    tracker.add_completion ("NUMBER");

  complete_on_enum (tracker, keywords, text, word);
}

/* Help.  */

/* An alias the user gave documentation of its own.  */

static bool
user_documented_alias (const cmd_list_element *alias)
{
  vorn_assert (alias->is_alias ());
  return (alias->doc_allocated
	  && strcmp (alias->doc, alias->alias_target->doc) != 0);
}

void
fput_command_name_styled (cmd_list_element *c, ui_file *stream)
{
  std::string prefixname
    = c->prefix == nullptr ? "" : c->prefix->prefixname ();

  fprintf_styled (stream, title_style.style (), "%s%s",
		  prefixname.c_str (), c->name);
}

void
fput_alias_definition_styled (cmd_list_element *c, ui_file *stream)
{
  vorn_assert (c->is_alias ());
  vorn_puts ("  alias ", stream);
  fput_command_name_styled (c, stream);
  vorn_printf (stream, " = ");
  fput_command_name_styled (c->alias_target, stream);
  vorn_printf (stream, " %s\n", c->default_args.c_str ());
}

void
fput_aliases_definition_styled (cmd_list_element *cmd, ui_file *stream)
{
  for (cmd_list_element *alias : cmd->aliases)
    if (!alias->cmd_deprecated
	&& !user_documented_alias (alias)
	&& !alias->default_args.empty ())
      fput_alias_definition_styled (alias, stream);
}

void
fput_command_names_styled (cmd_list_element *c, bool always_fput_c_name,
			   const char *postfix, ui_file *stream)
{
  auto print_alias = [] (const cmd_list_element *alias)
    {
      return !alias->cmd_deprecated && !user_documented_alias (alias);
    };

  bool print_something = always_fput_c_name;
  if (!print_something)
    for (cmd_list_element *alias : c->aliases)
      if (print_alias (alias))
	{
	  print_something = true;
	  break;
	}

  if (print_something)
    fput_command_name_styled (c, stream);

  for (cmd_list_element *alias : c->aliases)
    if (print_alias (alias))
      {
	vorn_puts (", ", stream);
	stream->wrap_here (3);
	fput_command_name_styled (alias, stream);
      }

  if (print_something)
    vorn_puts (postfix, stream);
}

void
print_doc_line (ui_file *stream, const char *str, bool for_value_prefix)
{
  const char *end = strchr (str, '\n');
  std::string line (str, end != nullptr ? end - str : strlen (str));

  if (for_value_prefix)
    {
      vorn_assert (!line.empty ());
      if (line[0] >= 'a' && line[0] <= 'z')
	line[0] = line[0] - 'a' + 'A';
      if (line.back () == '.')
	line.pop_back ();
    }

  vorn_puts (line.c_str (), stream);
}

void
print_help_for_command (cmd_list_element *c, bool recurse, ui_file *stream)
{
  fput_command_names_styled (c, true, " -- ", stream);
  print_doc_line (stream, c->doc, false);
  vorn_puts ("\n", stream);
  if (!c->default_args.empty ())
    fput_alias_definition_styled (c, stream);
  fput_aliases_definition_styled (c, stream);

  if (recurse && c->is_prefix () && c->abbrev_flag == 0)
    help_cmd_list (*c->subcommands, all_commands, true, stream);
}

void
help_cmd_list (cmd_list_element *list, enum command_class theclass,
	       bool recurse, ui_file *stream)
{
  for (cmd_list_element *c = list; c != nullptr; c = c->next)
    {
      if (c->abbrev_flag || c->cmd_deprecated)
	continue;

      if (c->is_alias () && theclass != class_alias)
	continue;

      if (theclass == all_commands
	  || (theclass == all_classes && c->is_command_class_help ())
	  || (theclass == c->theclass && !c->is_command_class_help ()))
	{
	  /* Aliases listed under the alias class are not expanded.  */
	  print_help_for_command (c,
				  recurse && (theclass != class_alias
					      || !c->is_alias ()),
				  stream);
	  continue;
	}

      if (recurse
	  && (theclass == class_user || theclass == class_alias)
	  && c->is_prefix ())
	help_cmd_list (*c->subcommands, theclass, recurse, stream);
    }
}

void
help_list (cmd_list_element *list, const char *cmdtype,
	   enum command_class theclass, ui_file *stream)
{
  size_t len = strlen (cmdtype);
  std::string cmdtype1;
  std::string cmdtype2;

  if (len > 0)
    {
      cmdtype1 = std::string (" ") + std::string (cmdtype, len - 1);
      cmdtype2 = std::string (cmdtype, len - 1) + " sub";
    }

  if (theclass == all_classes)
    vorn_printf (stream, "List of classes of %scommands:\n\n",
		 cmdtype2.c_str ());
  else
    vorn_printf (stream, "List of %scommands:\n\n", cmdtype2.c_str ());

  help_cmd_list (list, theclass, theclass >= 0, stream);

  if (theclass == all_classes)
    {
      vorn_printf (stream, "\nType \"help%s\" followed by a class name "
		   "for a list of commands in ", cmdtype1.c_str ());
      stream->wrap_here (0);
      vorn_printf (stream, "that class.");

      vorn_printf (stream, "\nType \"help all\" for the list of all "
		   "commands.");
    }

  vorn_printf (stream, "\nType \"help%s\" followed by %scommand name ",
	       cmdtype1.c_str (), cmdtype2.c_str ());
  stream->wrap_here (0);
  vorn_puts ("for ", stream);
  stream->wrap_here (0);
  vorn_puts ("full ", stream);
  stream->wrap_here (0);
  vorn_puts ("documentation.\n", stream);
  vorn_puts ("Type \"apropos word\" to search for commands related to "
	     "\"word\".\n", stream);
  vorn_puts ("Type \"apropos -v word\" for full documentation", stream);
  stream->wrap_here (0);
  vorn_puts (" of commands related to \"word\".\n", stream);
  vorn_puts ("Command name abbreviations are allowed if unambiguous.\n",
	     stream);
}

static void
help_all (ui_file *stream)
{
  for (cmd_list_element *c = cmdlist; c != nullptr; c = c->next)
    {
      if (c->abbrev_flag)
	continue;

      if (c->is_command_class_help ())
	{
	  vorn_printf (stream, "\nCommand class: %s\n\n", c->name);
	  help_cmd_list (cmdlist, c->theclass, true, stream);
	}
    }

  bool seen_unclassified = false;
  for (cmd_list_element *c = cmdlist; c != nullptr; c = c->next)
    {
      if (c->abbrev_flag)
	continue;

      if (c->theclass == no_class)
	{
	  if (!seen_unclassified)
	    {
	      vorn_printf (stream, "\nUnclassified commands\n\n");
	      seen_unclassified = true;
	    }
	  print_help_for_command (c, true, stream);
	}
    }
}

void
help_cmd (const char *command, ui_file *stream)
{
  if (command == nullptr)
    {
      help_list (cmdlist, "", all_classes, stream);
      return;
    }

  if (strcmp (command, "all") == 0)
    {
      help_all (stream);
      return;
    }

  const char *orig_command = command;
  cmd_list_element *c = lookup_cmd (&command, cmdlist, "", nullptr, 0, 0);
  if (c == nullptr)
    return;

  cmd_list_element *alias, *prefix_cmd, *c_cmd;
  lookup_cmd_composition (orig_command, &alias, &prefix_cmd, &c_cmd);

  if (alias == nullptr || !user_documented_alias (alias))
    {
      /* The name line appears only when C has printable aliases.  */
      fput_command_names_styled (c, false, "\n", stream);
      fput_aliases_definition_styled (c, stream);
      vorn_puts (c->doc, stream);
    }
  else
    {
      fput_alias_definition_styled (alias, stream);
      fput_command_names_styled (alias, false, "\n", stream);
      vorn_puts (alias->doc, stream);
    }
  vorn_puts ("\n", stream);

  if (!c->is_prefix () && !c->is_command_class_help ())
    return;

  vorn_printf (stream, "\n");

  if (c->is_prefix ())
    help_list (*c->subcommands, c->prefixname ().c_str (), all_commands,
	       stream);

  if (c->is_command_class_help ())
    help_list (cmdlist, "", c->theclass, stream);

  if (c->hook_pre != nullptr || c->hook_post != nullptr)
    vorn_printf (stream, "\nThis command has a hook (or hooks) defined:\n");

  if (c->hook_pre != nullptr)
    vorn_printf (stream,
		 "\tThis command is run after  : %s (pre hook)\n",
		 c->hook_pre->name);
  if (c->hook_post != nullptr)
    vorn_printf (stream,
		 "\tThis command is run before : %s (post hook)\n",
		 c->hook_post->name);
}

/* Apropos.  */

static void
print_doc_of_command (cmd_list_element *c, const char *prefix, bool verbose,
		      compiled_regex &highlight, ui_file *stream)
{
  if (verbose)
    vorn_printf (stream, "\n");

  fput_command_names_styled (c, true, verbose ? "" : " -- ", stream);

  if (verbose)
    {
      vorn_printf (stream, "\n");
      fput_aliases_definition_styled (c, stream);
      fputs_highlighted (c->doc, highlight, stream);
      vorn_printf (stream, "\n");
    }
  else
    {
      print_doc_line (stream, c->doc, false);
      vorn_printf (stream, "\n");
      fput_aliases_definition_styled (c, stream);
    }
}

static bool
regex_found_in (compiled_regex &regex, const char *text)
{
  int len = strlen (text);
  return regex.search (text, len, 0, len, nullptr) >= 0;
}

void
apropos_cmd (ui_file *stream, cmd_list_element *commandlist, bool verbose,
	     compiled_regex &regex, const char *prefix)
{
  for (cmd_list_element *c = commandlist; c != nullptr; c = c->next)
    {
      /* A plain alias is found through its target's alias names.  */
      if (c->is_alias () && !user_documented_alias (c))
	continue;

      bool matched = regex_found_in (regex, c->name);
      for (cmd_list_element *alias : c->aliases)
	{
	  if (matched)
	    break;
	  matched = regex_found_in (regex, alias->name);
	}
      if (!matched && c->doc != nullptr)
	matched = regex_found_in (regex, c->doc);

      if (matched)
	print_doc_of_command (c, prefix, verbose, regex, stream);

      /* A documented alias of a prefix shares its target's list, which is
	 searched under the target.  */
      if (c->is_prefix () && !c->is_alias ())
	apropos_cmd (stream, *c->subcommands, verbose, regex,
		     c->prefixname ().c_str ());
    }
}
