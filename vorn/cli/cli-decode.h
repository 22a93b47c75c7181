/* The command element and the functions that walk the command tree for
   lookup, help and apropos.  */

#ifndef VORN_CLI_CLI_DECODE_H
#define VORN_CLI_CLI_DECODE_H

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorn/command.h"

struct command_line;
class compiled_regex;

/* A command script shared by its owners; see cli-script.h.  */
typedef std::shared_ptr<command_line> counted_command_line;

/* One command, prefix command, alias, help class or half of a setting.
   Elements of one list are kept in ascending byte order of their names.  */
struct cmd_list_element
{
  cmd_list_element (const char *name_, enum command_class theclass_,
		    const char *doc_)
    : name (name_),
      theclass (theclass_),
      cmd_deprecated (0),
      deprecated_warn_user (0),
      malloced_replacement (0),
      doc_allocated (0),
      name_allocated (0),
      hook_in (0),
      allow_unknown (0),
      abbrev_flag (0),
      type (not_set_cmd),
      doc (doc_)
  {
    memset (&function, 0, sizeof (function));
  }

  ~cmd_list_element ();

  cmd_list_element (const cmd_list_element &) = delete;
  cmd_list_element &operator= (const cmd_list_element &) = delete;

  /* For a prefix command: its prefix's prefix name followed by its own
     name and one blank ("info ", "set print "); "" otherwise.  */
  std::string prefixname () const;

  /* The words of the full name, outermost first.  */
  std::vector<std::string> command_components () const;

  bool is_alias () const
  { return this->alias_target != nullptr; }

  bool is_prefix () const
  { return this->subcommands != nullptr; }

  bool is_command_class_help () const
  { return this->func == nullptr; }

  void set_context (void *context)
  {
    vorn_assert (m_context == nullptr);
    m_context = context;
  }

  void *context () const
  { return m_context; }

  cmd_list_element *next = nullptr;

  /* Not copied; owned only when name_allocated is set.  */
  const char *name;

  enum command_class theclass;

  unsigned int cmd_deprecated : 1;
  unsigned int deprecated_warn_user : 1;
  unsigned int malloced_replacement : 1;
  unsigned int doc_allocated : 1;
  unsigned int name_allocated : 1;
  /* A hook of this command is running.  */
  unsigned int hook_in : 1;
  /* For a prefix command: unknown words after it are its arguments.  */
  unsigned int allow_unknown : 1;
  /* Never listed by help on its own, never offered by completion.  */
  unsigned int abbrev_flag : 1;
  enum cmd_types type : 2;

  /* Null marks a help-class entry.  */
  cmd_func_ftype *func = nullptr;

  union
  {
    cmd_simple_func_ftype *simple_func;
  } function;

  const char *doc;

  show_value_ftype *show_value_func = nullptr;

  /* For a deprecated element: what to use instead, or null.  */
  const char *replacement = nullptr;

  cmd_list_element *hook_pre = nullptr;
  cmd_list_element *hook_post = nullptr;

  /* For an alias: arguments put in front of the user's arguments.  */
  std::string default_args;

  /* For a prefix command: the address of the head of its list.  */
  cmd_list_element **subcommands = nullptr;

  /* The prefix command whose list holds this element; null at top
     level.  */
  cmd_list_element *prefix = nullptr;

  completer_ftype *completer;
  completer_handle_brkchars_ftype *completer_handle_brkchars = nullptr;

  /* Called with the context when a same-named registration replaces this
     element.  */
  cmd_destroyer_ftype *destroyer = nullptr;

  std::optional<setting> var;

  /* Keywords of a keyword, boolean or auto-boolean set command.  */
  const char *const *enums = nullptr;

  /* The body of a user-defined command.  */
  counted_command_line user_commands;

  cmd_list_element *hookee_pre = nullptr;
  cmd_list_element *hookee_post = nullptr;

  cmd_list_element *alias_target = nullptr;

  /* The aliases of this command, most recently added first.  */
  std::vector<cmd_list_element *> aliases;

  /* Set to true while the handler runs.  */
  bool *suppress_notification = nullptr;

  /* Runs of this command under way (scoped_command_run).  */
  unsigned int running = 0;

  /* Replaced while it ran: in no list any more, freed when the last run
     ends.  */
  bool retired = false;

private:
  void *m_context = nullptr;
};

/* Marks C as running while the object lives.  A registration of the same
   name replaces and frees a command at once, unless it runs: a hook or a
   user-defined command may redefine the command that is executing, whose
   caller still holds it.  Such a command is freed when its last run
   ends.  */
class scoped_command_run
{
public:
  explicit scoped_command_run (cmd_list_element *c)
    : m_cmd (c)
  {
    ++m_cmd->running;
  }

  ~scoped_command_run ()
  {
    if (--m_cmd->running == 0 && m_cmd->retired)
      delete m_cmd;
  }

  scoped_command_run (const scoped_command_run &) = delete;
  scoped_command_run &operator= (const scoped_command_run &) = delete;

private:
  cmd_list_element *m_cmd;
};

/* Run ARGS through the two-argument handler of C.  */
extern void do_simple_func (const char *args, int from_tty,
			    cmd_list_element *c);

/* Handlers of basic prefix and show prefix commands.  */
extern void do_prefix_cmd (const char *args, int from_tty,
			   cmd_list_element *c);
extern void do_show_prefix_cmd (const char *args, int from_tty,
				cmd_list_element *c);

/* Point the prefix field of every element under PREFIX (recursively) at
   its own prefix command; for a prefix that takes over a subcommand
   list.  */
extern void set_prefix_of_subcommands (cmd_list_element *prefix);

/* The composition walk from an arbitrary list.  */
extern bool lookup_cmd_composition_1 (const char *text,
				      cmd_list_element **alias,
				      cmd_list_element **prefix_cmd,
				      cmd_list_element **cmd,
				      cmd_list_element *cur_list);

/* Help and apropos.  */

extern void help_cmd (const char *command, ui_file *stream);
extern void help_list (cmd_list_element *list, const char *cmdtype,
		       enum command_class theclass, ui_file *stream);
extern void help_cmd_list (cmd_list_element *list,
			   enum command_class theclass, bool recurse,
			   ui_file *stream);
extern void print_help_for_command (cmd_list_element *c, bool recurse,
				    ui_file *stream);
extern void print_doc_line (ui_file *stream, const char *str,
			    bool for_value_prefix);
extern void apropos_cmd (ui_file *stream, cmd_list_element *commandlist,
			 bool verbose, compiled_regex &regex,
			 const char *prefix);

extern void fput_command_name_styled (cmd_list_element *c, ui_file *stream);
extern void fput_command_names_styled (cmd_list_element *c,
				       bool always_fput_c_name,
				       const char *postfix,
				       ui_file *stream);
extern void fput_alias_definition_styled (cmd_list_element *c,
					  ui_file *stream);
extern void fput_aliases_definition_styled (cmd_list_element *cmd,
					    ui_file *stream);

#endif /* VORN_CLI_CLI_DECODE_H */
