/* Command scripts: the tree of script lines, reading it from a line
   source, running it, printing it back, and user-defined commands with
   their arguments and hooks.  */

#ifndef VORN_CLI_CLI_SCRIPT_H
#define VORN_CLI_CLI_SCRIPT_H

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/cli/cli-decode.h"

class ui_out;

/* The kind of one script line.  Types while_control to document_control
   open blocks.  */
enum command_control_type
{
  simple_control = 0,
  break_control = 1,
  continue_control = 2,
  while_control = 3,
  if_control = 4,
  commands_control = 5,
  python_control = 6,
  compile_control = 7,
  guile_control = 8,
  while_stepping_control = 9,
  define_control = 10,
  document_control = 11,
  invalid_control = 12,
};

/* How the compile command treats a block; filled in by that command.  */
enum compile_i_scope_types
{
  COMPILE_I_INVALID_SCOPE = 0,
  COMPILE_I_SIMPLE_SCOPE = 1,
  COMPILE_I_RAW_SCOPE = 2,
  COMPILE_I_PRINT_ADDRESS_SCOPE = 3,
  COMPILE_I_PRINT_VALUE_SCOPE = 4,
};

/* The classification of one line read.  */
enum misc_command_type
{
  ok_command = 0,
  end_command = 1,
  else_command = 2,
  nop_command = 3,
};

/* Frees a whole list: every line with its text and its bodies.  */
extern void free_command_lines (command_line **lptr);

struct command_lines_deleter
{
  void operator() (command_line *cmd_lines) const
  {
    free_command_lines (&cmd_lines);
  }
};

/* The sole owner of one line under construction.  */
typedef std::unique_ptr<command_line, command_lines_deleter> command_line_up;

/* One line of a script.  */
struct command_line
{
  explicit command_line (command_control_type type_, char *line_ = nullptr)
    : line (line_),
      control_type (type_)
  {
    memset (&control_u, 0, sizeof (control_u));
  }

  command_line (const command_line &) = delete;
  command_line &operator= (const command_line &) = delete;

  /* Owned by the list.  */
  command_line *next = nullptr;

  /* Owned (malloc'd).  */
  char *line;

  enum command_control_type control_type;

  union
  {
    struct
    {
      enum compile_i_scope_types scope;
      void *scope_data;
    } compile;
  } control_u;

  counted_command_line body_list_0;
  counted_command_line body_list_1;

private:
  friend void free_command_lines (command_line **);

  ~command_line ()
  {
    free (line);
  }
};

/* A line source: fills the buffer and returns the line, or null at end of
   input.  */
typedef std::function<const char * (std::string &)> read_next_line_ftype;

/* Checks each line read; raises an error to reject it.  */
typedef std::function<void (const char *)> command_line_validator_ftype;

extern counted_command_line read_command_lines
  (const char *prompt, int from_tty, int parse_commands,
   command_line_validator_ftype validator = nullptr);
extern counted_command_line read_command_lines_1
  (read_next_line_ftype read_next_line_func, int parse_commands,
   command_line_validator_ftype validator);

/* The line source for the current input.  */
extern const char *read_next_line (std::string &buffer);

/* Build the opener of TYPE with argument ARG and read its body from the
   current input.  */
extern counted_command_line get_command_line (enum command_control_type type,
					      const char *arg);

extern void execute_control_commands (command_line *cmdlines, int from_tty);
extern enum command_control_type execute_control_command (command_line *cmd,
							  int from_tty = 0);
extern enum command_control_type
  execute_control_command_untraced (command_line *cmd);
extern std::string execute_control_commands_to_string (command_line *commands,
						       int from_tty);

extern void print_command_lines (ui_out *uiout, command_line *cmd,
				 unsigned int depth);
extern void print_command_trace (const char *cmd, ...)
  ATTRIBUTE_PRINTF (1, 2);
extern void reset_command_nest_depth ();

extern void script_from_file (FILE *stream, const char *file);

/* The "if" and "while" commands typed at the prompt.  */
extern void if_command (const char *arg, int from_tty);
extern void while_command (const char *arg, int from_tty);

/* The setting "trace-commands".  */
extern bool trace_commands;

/* Set while "source -v" runs.  */
extern int source_verbose;

/* The elements whose lines open blocks.  */
extern cmd_list_element *if_cmd_element;
extern cmd_list_element *while_cmd_element;
extern cmd_list_element *define_cmd_element;
extern cmd_list_element *document_cmd_element;
extern cmd_list_element *commands_cmd_element;
extern cmd_list_element *while_stepping_cmd_element;
extern cmd_list_element *python_cmd_element;
extern cmd_list_element *compile_cmd_element;
extern cmd_list_element *guile_cmd_element;

/* User-defined commands.  */

/* The arguments of one running user-defined command.  */
class user_args
{
public:
  explicit user_args (const char *line);

  user_args (const user_args &) = delete;
  user_args &operator= (const user_args &) = delete;

  /* LINE with $argc and $argN replaced.  */
  std::string insert_args (const char *line) const;

  size_t count () const
  { return m_args.size (); }

private:
  std::string m_command_line;
  std::vector<std::string_view> m_args;
};

extern cmd_list_element *do_define_command (const char *comname, int from_tty,
					    const counted_command_line *commands);
extern void do_document_command (const char *comname, int from_tty,
				 const counted_command_line *commands);
extern void define_prefix_command (const char *comname, int from_tty);

/* The list NAME belongs to; *COMNAME moves to its last word.  */
extern cmd_list_element **validate_comname (const char **comname);

extern void execute_user_command (cmd_list_element *c, const char *args);

/* LINE with the innermost running user command's arguments substituted,
   unchanged outside user commands.  */
extern std::string insert_user_defined_cmd_args (const char *line);

extern void execute_cmd_pre_hook (cmd_list_element *c);
extern void execute_cmd_post_hook (cmd_list_element *c);

extern void show_user_1 (cmd_list_element *c, const char *prefix,
			 const char *name, ui_file *stream);

/* The setting "max-user-call-depth".  */
extern unsigned int max_user_call_depth;

#endif /* VORN_CLI_CLI_SCRIPT_H */
