/* Command scripts: reading script text into a tree of lines, running it,
   printing it back, and user-defined commands with their arguments,
   hooks and documentation.  */

#include "vorn/defs.h"

#include "vorn/cli/cli-script.h"

#include <cctype>
#include <cerrno>

#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/compile/compile.h"
#include "vorn/completer.h"
#include "vorn/extension.h"
#include "vorn/interps.h"
#include "vorn/parse.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/scoped_restore.h"
#include "vornsupport/stack-guard.h"

/* Depth of the block being read: the prompt and the nesting limit.  */
static int control_level;

/* Depth of the command being executed: the "+" marks of traced lines.  */
static int command_nest_depth = 1;

/* When set, the next trace line is not printed.  */
static int suppress_next_print_command_trace = 0;

// Either this or source_verbose is enough to make print_command_trace write its lines.
bool trace_commands = false;

int source_verbose = 0;

// process_next_line compares the command it looked up with these elements to find block openers.
// The initialiser at the end fills those for define, document, while and if. An element that is
// still null matches nothing, because a failed lookup is handled before the comparisons.
cmd_list_element *if_cmd_element = nullptr;
cmd_list_element *while_cmd_element = nullptr;
cmd_list_element *define_cmd_element = nullptr;
cmd_list_element *document_cmd_element = nullptr;
cmd_list_element *commands_cmd_element = nullptr;
cmd_list_element *while_stepping_cmd_element = nullptr;
cmd_list_element *python_cmd_element = nullptr;
cmd_list_element *compile_cmd_element = nullptr;
cmd_list_element *guile_cmd_element = nullptr;

// Compared with the size of user_args_stack after the push, so with 1024 it is the 1025th nested
// call that is refused.
unsigned int max_user_call_depth = 1024;

/* The arguments of the running user-defined commands, innermost last.  */
static std::vector<std::unique_ptr<user_args>> user_args_stack;

/* Pushes the arguments of one user-defined command for its lifetime.  */
struct scoped_user_args_level
{
  explicit scoped_user_args_level (const char *line)
  {
    // An entry is pushed even for a null LINE, as hooks pass it; $argc is then 0. The stack holds
    // pointers, so each object stays at one address while nested calls make the stack grow.
    user_args_stack.emplace_back (new user_args (line));
  }

  ~scoped_user_args_level ()
  {
    user_args_stack.pop_back ();
  }

  // A copy would pop the stack a second time for a single push.
  scoped_user_args_level (const scoped_user_args_level &) = delete;
  scoped_user_args_level &operator= (const scoped_user_args_level &) = delete;
};

/* Freeing.  */

void
free_command_lines (command_line **lptr)
{
  command_line *l = *lptr;

  // The successor is read before its line is deleted. Nested bodies are counted pointers inside a
  // line, so they are let go together with the line that holds them.
  while (l != nullptr)
    {
      command_line *next = l->next;
      delete l;
      l = next;
    }
  *lptr = nullptr;
}

/* Whether TYPE opens a block that ends with "end".  */

static bool
multi_line_command_p (enum command_control_type type)
{
  // The readers descend into a body for the types listed here. A block type missing from the list
  // would have its body read as lines of the outer block, and its "end" would close that outer
  // block.
  switch (type)
    {
    case if_control:
    case while_control:
    case while_stepping_control:
    case commands_control:
    case compile_control:
    case python_control:
    case guile_control:
    case define_control:
    case document_control:
      return true;
    default:
      return false;
    }
}

/* The opener of TYPE with argument ARGS.  */

static command_line_up
build_command_line (enum command_control_type type, const char *args)
{
  // These four openers need an argument; the others may stand alone and get an empty string below.
  // The error is thrown while the script is being read, so nothing of the block has run yet.
  if (args == nullptr || *args == '\0')
    {
      if (type == if_control)
	error ("if command requires an argument.");
      else if (type == while_control)
	error ("while command requires an argument.");
      else if (type == define_control)
	error ("define command requires an argument.");
      else if (type == document_control)
	error ("document command requires an argument.");
    }

  if (args == nullptr)
    args = "";

  // The text is copied because ARGS may point into the line buffer, which is cleared before the
  // next line is read.
  return command_line_up (new command_line (type,
					    savestring (args, strlen (args))));
}

/* The text after the command word at P and the blanks behind it.  */

static const char *
line_first_arg (const char *p)
{
  // For "if  $x > 1" the result points at "$x > 1". It runs to the end of the string, so blanks at
  // the end of the line stay in the argument.
  const char *first_arg = p + find_command_name_length (p);

  return skip_spaces (first_arg);
}

/* Reading.  */

const char *
read_next_line (std::string &buffer)
{
  ui *ui = current_ui;
  int from_tty = ui->instream == ui->stdin_stream;

  /* The line reader appends to the buffer: start each line afresh.  */
  buffer.clear ();

  // prompt_ptr points into this string, so it has to live until the line has been read.
  std::string prompt;
  const char *prompt_ptr = nullptr;

  /* " >" for each level of nesting, only at the console.  */
  if (from_tty
      || (ui->instream == nullptr && deprecated_readline_hook != nullptr))
    {
      // Level 1 gives " >" and level 2 gives "  >"; level 0, the top of a command list, gives a
      // bare ">".
      prompt.assign (control_level, ' ');
      prompt += '>';
      prompt_ptr = prompt.c_str ();
    }

  const char *line = command_line_input (buffer, prompt_ptr, "commands");

  /* End of input typed at a secondary prompt ends the block, as "end"
     would; the next output starts on a line of its own.  */
  if (line == nullptr && prompt_ptr != nullptr && from_tty
      && ui->input_interactive_p ())
    printf_unfiltered ("\n");

  // Null stands for the end of input; process_next_line treats it like "end".
  return line;
}

/* Read the next line from READ_NEXT_LINE_FUNC into BUFFER, within the
   nesting limit, which holds for every line source.  */

static const char *
next_script_line (const read_next_line_ftype &read_next_line_func,
		  std::string &buffer)
{
  // Levels up to 253 can be read. A block opened there raises the level to 254, and the next read
  // throws; the scoped restores in the callers then bring the level back down.
  if (control_level >= 254)
    error ("Control nesting too deep!");

  buffer.clear ();
  return read_next_line_func (buffer);
}

/* Classify the line P and build its record into *COMMAND.  With
   PARSE_COMMANDS clear every line but "end" is kept as it is.  */

static enum misc_command_type
process_next_line (const char *p, command_line_up *command,
		   int parse_commands,
		   const command_line_validator_ftype &validator)
{
  /* End of input closes every open block.  */
  if (p == nullptr)
    return end_command;

  // These steps move pointers and leave the text alone, so P still has its leading blanks for the
  // unparsed case.
  const char *p_end = p + strlen (p);
  while (p_end > p && (p_end[-1] == ' ' || p_end[-1] == '\t'))
    p_end--;

  const char *p_start = p;
  while (p_start < p_end && (*p_start == ' ' || *p_start == '\t'))
    p_start++;

  /* "end" ends every block, parsed or not.  */
  if (p_end - p_start == 3 && strncmp (p_start, "end", 3) == 0)
    return end_command;

  bool not_handled = false;

  if (parse_commands)
    {
      /* Openers are recognised by the element the first word names, so
	 abbreviations and aliases open blocks too.  */
      const char *cmd_name = p;
      // The lookup moves cmd_name past the command word, and what follows tells whether the line
      // has text of its own. "python print(1)" is thus an ordinary one-line command, while
      // "python" alone opens a block.
      cmd_list_element *cmd = lookup_cmd_1 (&cmd_name, cmdlist, nullptr,
					    nullptr, 1);
      cmd_name = skip_spaces (cmd_name);
      bool inline_cmd = *cmd_name != '\0';

      // The ambiguity marker is not a real element. The line is kept as typed, like one with an
      // unknown word, and execute_command deals with it when the script runs.
      if (cmd == CMD_LIST_AMBIGUOUS)
	cmd = nullptr;

      // Parsed lines lose their indentation here. Unparsed ones, such as python code and typed
      // documentation, skip this step and keep it.
      p = p_start;

      // Blank lines and comments leave *COMMAND null and are not stored, so they do not show up
      // when the script is printed back.
      if (p_end == p || p[0] == '#')
	return nop_command;

      if (p_end - p == 4 && strncmp (p, "else", 4) == 0)
	return else_command;

      // This test must come first: an opener element that has not been set is null too, and a
      // failed lookup would otherwise match it.
      if (cmd == nullptr)
	not_handled = true;
      else if (cmd == while_stepping_cmd_element)
	{
	  /* The line keeps the command word as typed.  */
	  *command = build_command_line (while_stepping_control,
					 std::string (p, p_end).c_str ());
	}
      else if (cmd == while_cmd_element)
	*command = build_command_line (while_control, line_first_arg (p));
      else if (cmd == if_cmd_element)
	*command = build_command_line (if_control, line_first_arg (p));
      else if (cmd == commands_cmd_element)
	*command = build_command_line (commands_control, line_first_arg (p));
      else if (cmd == define_cmd_element)
	*command = build_command_line (define_control, line_first_arg (p));
      else if (cmd == document_cmd_element)
	*command = build_command_line (document_control, line_first_arg (p));
      else if (cmd == python_cmd_element && !inline_cmd)
	*command = build_command_line (python_control, "");
      else if (cmd == compile_cmd_element && !inline_cmd)
	{
	  *command = build_command_line (compile_control, "");
	  (*command)->control_u.compile.scope = COMPILE_I_INVALID_SCOPE;
	}
      else if (cmd == guile_cmd_element && !inline_cmd)
	*command = build_command_line (guile_control, "");
      else
	not_handled = true;

      if (not_handled)
	{
	  // The two loop words are compared in full, so a shortened "loop_br" is stored as a plain
	  // command.
	  if (p_end - p == 10 && strncmp (p, "loop_break", 10) == 0)
	    {
	      *command = command_line_up (new command_line (break_control));
	      not_handled = false;
	    }
	  else if (p_end - p == 13 && strncmp (p, "loop_continue", 13) == 0)
	    {
	      *command = command_line_up (new command_line (continue_control));
	      not_handled = false;
	    }
	}
    }

  if (!parse_commands || not_handled)
    *command = command_line_up (new command_line (simple_control,
						  savestring (p, p_end - p)));

  // The validator gets the stored text, after trimming. If it throws, the record already belongs
  // to *COMMAND and is freed during unwinding.
  if (validator)
    validator ((*command)->line);

  return ok_command;
}

/* Append NEXT to the list *HEAD whose last line is *TAIL (null for an
   empty list).  */

static void
append_command_line (counted_command_line *head, command_line **tail,
		     command_line_up next)
{
  // Lines are linked by plain pointers, so NEXT gives up its ownership here, and the deleter of
  // the counted head frees the whole chain. For an empty list the tail is noted before the
  // release, which would leave NEXT null.
  if (*tail != nullptr)
    {
      (*tail)->next = next.release ();
      *tail = (*tail)->next;
    }
  else
    {
      *tail = next.get ();
      *head = counted_command_line (next.release (), command_lines_deleter ());
    }
}

/* Read the body (or bodies) of CURRENT_CMD up to its "end".  */

static enum command_control_type
recurse_read_control_structure (const read_next_line_ftype &read_next_line_func,
				command_line *current_cmd,
				const command_line_validator_ftype &validator)
{
  enum command_control_type ret;
  // Lines go to the body this points at. It starts at the first body and moves to the second at an
  // "else".
  counted_command_line *current_body = &current_cmd->body_list_0;
  command_line *child_tail = nullptr;
  std::string buffer;

  vorn_assert (current_cmd->control_type != simple_control);

  /* The bodies of python, compile and guile are not parsed.  */
  int parse_commands = (current_cmd->control_type != python_control
			&& current_cmd->control_type != guile_control
			&& current_cmd->control_type != compile_control);

  while (true)
    {
      dont_repeat ();

      command_line_up next;
      enum misc_command_type val
	= process_next_line (next_script_line (read_next_line_func, buffer),
			     &next, parse_commands, validator);

      if (val == nop_command)
	continue;

      if (val == end_command)
	{
	  // simple_control stands for success here; the recursive call below and the outer readers
	  // test for it.
	  ret = simple_control;
	  break;
	}

      if (val == else_command)
	{
	  /* "else" is valid once, in the body of an "if".  */
	  if (current_cmd->control_type == if_control
	      && current_body == &current_cmd->body_list_0)
	    {
	      // The following lines form the second body, and the null tail makes the next append
	      // start a new list. A second "else" fails the test above, because current_body no longer
	      // points at the first body.
	      current_body = &current_cmd->body_list_1;
	      child_tail = nullptr;
	      continue;
	    }

	  // A misplaced "else" spoils the whole structure: each level of the recursion passes this
	  // result on, and the outermost reader returns null.
	  ret = invalid_control;
	  break;
	}

      // The line joins the tree before its own body is read. If reading fails further down, it is
      // freed with the rest of the tree.
      append_command_line (current_body, &child_tail, std::move (next));

      if (multi_line_command_p (child_tail->control_type))
	{
	  // The level goes back down when this block ends, also after an exception, so the prompt and
	  // the nesting limit keep matching the real depth.
	  scoped_restore save_level
	    = make_scoped_restore (&control_level, control_level + 1);
	  ret = recurse_read_control_structure (read_next_line_func,
						child_tail, validator);
	  if (ret != simple_control)
	    break;
	}
    }

  dont_repeat ();

  return ret;
}

// Reads lines up to the closing "end" or the end of input and returns them as a list, with nested
// blocks hanging from their openers. The closing "end" is not stored. Null stands both for an
// empty list and for a malformed one.
counted_command_line
read_command_lines_1 (read_next_line_ftype read_next_line_func,
		      int parse_commands,
		      command_line_validator_ftype validator)
{
  command_line *tail = nullptr;
  counted_command_line head (nullptr, command_lines_deleter ());
  enum command_control_type ret;
  std::string buffer;

  // A new list starts at the outermost level, whatever value an earlier reader such as
  // while_command left here.
  control_level = 0;

  while (true)
    {
      dont_repeat ();

      command_line_up next;
      enum misc_command_type val
	= process_next_line (next_script_line (read_next_line_func, buffer),
			     &next, parse_commands, validator);

      if (val == nop_command)
	continue;

      if (val == end_command)
	{
	  ret = simple_control;
	  break;
	}

      // The other results are dealt with above, so this is an "else" with no "if" around it.
      if (val != ok_command)
	{
	  ret = invalid_control;
	  break;
	}

      if (multi_line_command_p (next->control_type))
	{
	  scoped_restore save_level
	    = make_scoped_restore (&control_level, control_level + 1);
	  // NEXT still owns the block while its body is read and joins the list once the body is
	  // complete, so a half-read block is freed if reading throws.
	  ret = recurse_read_control_structure (read_next_line_func,
						next.get (), validator);
	  if (ret == invalid_control)
	    break;
	}

      append_command_line (&head, &tail, std::move (next));
    }

  dont_repeat ();

  // The lines collected so far are freed along with HEAD.
  if (ret == invalid_control)
    return nullptr;

  return head;
}

counted_command_line
read_command_lines (const char *prompt_arg, int from_tty, int parse_commands,
		    command_line_validator_ftype validator)
{
  // The heading and the two hooks serve somebody typing at a terminal; input from a script is read
  // without them.
  if (from_tty && current_ui->input_interactive_p ())
    {
      if (deprecated_readline_begin_hook != nullptr)
	deprecated_readline_begin_hook ("%s  %s\n", prompt_arg,
					"End with a line saying just "
					"\"end\".");
      else
	printf_unfiltered ("%s\n%s\n", prompt_arg,
			   "End with a line saying just \"end\".");
    }

  /* Reading follows the console's rules, whatever interpreter runs.  */
  counted_command_line head (nullptr, command_lines_deleter ());
  if (current_interp_named_p (INTERP_CONSOLE)
      || current_interp_named_p (INTERP_TUI))
    head = read_command_lines_1 (read_next_line, parse_commands, validator);
  else
    {
      // The former interpreter comes back when this block ends, also if reading throws.
      scoped_restore_interp interp_restorer (INTERP_CONSOLE);

      head = read_command_lines_1 (read_next_line, parse_commands, validator);
    }

  if (from_tty && current_ui->input_interactive_p ()
      && deprecated_readline_end_hook != nullptr)
    deprecated_readline_end_hook ();

  return head;
}

// Builds the opener from TYPE and ARG, whose line has already been read as a command, and then
// reads just the body. Callers set control_level to 1 first, as this function does not touch it. A
// malformed body gives a warning and null; a missing argument throws instead.
counted_command_line
get_command_line (enum command_control_type type, const char *arg)
{
  counted_command_line cmd (build_command_line (type, arg).release (),
			    command_lines_deleter ());

  if (recurse_read_control_structure (read_next_line, cmd.get (), nullptr)
      == invalid_control)
    {
      warning ("Error reading in canned sequence of commands.");
      return nullptr;
    }

  return cmd;
}

/* Printing.  */

void
print_command_lines (ui_out *uiout, command_line *cmd, unsigned int depth)
{
  // Lines of one list are handled by this loop and bodies by recursion. At depth 1 an "if" is
  // indented by 2 blanks, its body by 4, and its "else" and "end" by 2 again.
  for (command_line *list = cmd; list != nullptr; list = list->next)
    {
      /* Definitions inside a script are not listed, not even their
	 indentation.  */
      if (list->control_type == define_control
	  || list->control_type == document_control)
	continue;

      if (depth)
	uiout->spaces (2 * depth);

      auto print_end = [&] ()
	{
	  if (depth)
	    uiout->spaces (2 * depth);
	  uiout->field_string (nullptr, "end");
	  uiout->text ("\n");
	};

      switch (list->control_type)
	{
	case simple_control:
	  uiout->field_string (nullptr, list->line);
	  uiout->text ("\n");
	  break;

	case continue_control:
	  uiout->field_string (nullptr, "loop_continue");
	  uiout->text ("\n");
	  break;

	case break_control:
	  uiout->field_string (nullptr, "loop_break");
	  uiout->text ("\n");
	  break;

	case while_control:
	case while_stepping_control:
	  /* A while-stepping line holds its own command word.  */
	  if (list->control_type == while_control)
	    uiout->field_fmt (nullptr, "while %s", list->line);
	  else
	    uiout->field_string (nullptr, list->line);
	  uiout->text ("\n");
	  print_command_lines (uiout, list->body_list_0.get (), depth + 1);
	  print_end ();
	  break;

	case if_control:
	  uiout->field_fmt (nullptr, "if %s", list->line);
	  uiout->text ("\n");
	  print_command_lines (uiout, list->body_list_0.get (), depth + 1);

	  // An "else" whose arm holds no lines is not printed, since an empty arm and a missing one
	  // are both null here.
	  if (list->body_list_1 != nullptr)
	    {
	      if (depth)
		uiout->spaces (2 * depth);
	      uiout->field_string (nullptr, "else");
	      uiout->text ("\n");
	      print_command_lines (uiout, list->body_list_1.get (), depth + 1);
	    }
	  print_end ();
	  break;

	case commands_control:
	  // The argument is optional; without it LINE is the empty string, and the plain word avoids a
	  // trailing blank.
	  if (*list->line != '\0')
	    uiout->field_fmt (nullptr, "commands %s", list->line);
	  else
	    uiout->field_string (nullptr, "commands");
	  uiout->text ("\n");
	  print_command_lines (uiout, list->body_list_0.get (), depth + 1);
	  print_end ();
	  break;

	case python_control:
	  uiout->field_string (nullptr, "python");
	  uiout->text ("\n");
	  /* Python code keeps its own indentation.  */
	  print_command_lines (uiout, list->body_list_0.get (), 0);
	  print_end ();
	  break;

	case compile_control:
	  uiout->field_string (nullptr, "compile expression");
	  uiout->text ("\n");
	  // As with python, the reader left the indentation in these lines, so adding more would shift
	  // them each time the script is printed and read back.
	  print_command_lines (uiout, list->body_list_0.get (), 0);
	  print_end ();
	  break;

	case guile_control:
	  uiout->field_string (nullptr, "guile");
	  uiout->text ("\n");
	  print_command_lines (uiout, list->body_list_0.get (), depth + 1);
	  print_end ();
	  break;

	default:
	  break;
	}
    }
}

void
print_command_trace (const char *fmt, ...)
{
  // The flag is tested before the settings, so it is used up even when tracing is off and cannot
  // swallow a later line.
  if (suppress_next_print_command_trace)
    {
      suppress_next_print_command_trace = 0;
      return;
    }

  if (!source_verbose && !trace_commands)
    return;

  // One mark per level: a "while" run at depth 1 shows as "+while", and a "loop_break" in its body
  // as "++loop_break".
  for (int i = 0; i < command_nest_depth; i++)
    vorn_printf ("+");

  va_list args;

  va_start (args, fmt);
  vorn_vprintf (fmt, args);
  va_end (args);
  vorn_puts ("\n");
}

void
reset_command_nest_depth ()
{
  // The resting value is 1 and not 0, so a command outside any script is still traced with one
  // "+".
  command_nest_depth = 1;

  /* Just in case.  */
  suppress_next_print_command_trace = 0;
}

/* Running.  */

/* The truth of a condition TEXT, after argument substitution, evaluated
   under a value mark.  */

static bool
condition_true (const std::string &text)
{
  scoped_value_mark mark;
  // The value is reduced to a bool before MARK goes out of scope, so nothing refers to it
  // afterwards.
  value *val = parse_and_eval (text.c_str ());
  return !value_logical_not (val);
}

// Runs one line, with its bodies by recursion. The result tells the caller how to go on:
// simple_control moves to the next line, break_control and continue_control are requests to the
// enclosing loop, and invalid_control stops the sequence. The starting value is invalid_control,
// so a type not handled below counts as a failure.
static enum command_control_type
execute_control_command_1 (command_line *cmd, int from_tty)
{
  enum command_control_type ret = invalid_control;

  switch (cmd->control_type)
    {
    case simple_control:
      {
	// Arguments go into a fresh copy each time the line runs; the stored line keeps its $argN
	// references for the next call.
	std::string new_line = insert_user_defined_cmd_args (cmd->line);
	execute_command (new_line.c_str (), from_tty);
	ret = cmd->control_type;
	break;
      }

    case continue_control:
      print_command_trace ("loop_continue");
      ret = cmd->control_type;
      break;

    case break_control:
      print_command_trace ("loop_break");
      ret = cmd->control_type;
      break;

    case while_control:
      {
	// The trace comes before the substitution, so it shows $arg0 as written. It also comes before
	// the steps that can throw, so the flag set by execute_control_command_untraced is used up in
	// time.
	print_command_trace ("while %s", cmd->line);

	// One substitution serves the whole loop, as the arguments of a running command do not change.
	// The text is still evaluated anew on each pass, so the body can make the condition false.
	std::string new_line = insert_user_defined_cmd_args (cmd->line);

	// A loop whose test fails at once counts as success.
	ret = simple_control;
	bool loop = true;

	while (loop)
	  {
	    // This stands at the top of each pass, so it is reached even when the body is empty.
	    QUIT;

	    if (!condition_true (new_line))
	      break;

	    for (command_line *current = cmd->body_list_0.get ();
		 current != nullptr;
		 current = current->next)
	      {
		scoped_restore save_nesting
		  = make_scoped_restore (&command_nest_depth,
					 command_nest_depth + 1);
		// An "if" in the body returns a "loop_break" or "loop_continue" from its arm through this
		// result, which is how the two reach the loop from inside nested conditions.
		ret = execute_control_command_1 (current, from_tty);

		if (ret == invalid_control || ret == break_control)
		  {
		    // The break below leaves just the walk over the body; clearing LOOP ends the outer
		    // loop as well.
		    loop = false;
		    break;
		  }

		/* Back to the test.  */
		if (ret == continue_control)
		  break;
	      }
	  }

	/* "loop_break" ends this loop only.  */
	if (ret == break_control || ret == continue_control)
	  ret = simple_control;
	break;
      }

    case if_control:
      {
	print_command_trace ("if %s", cmd->line);

	std::string new_line = insert_user_defined_cmd_args (cmd->line);

	command_line *current;
	// Without an "else" the second list is null; the walk below then does nothing and the result
	// stays simple_control.
	if (condition_true (new_line))
	  current = cmd->body_list_0.get ();
	else
	  current = cmd->body_list_1.get ();

	ret = simple_control;

	/* "loop_break" and "loop_continue" in an arm act on the enclosing
	   loop.  */
	for (; current != nullptr; current = current->next)
	  {
	    scoped_restore save_nesting
	      = make_scoped_restore (&command_nest_depth,
				     command_nest_depth + 1);
	    ret = execute_control_command_1 (current, from_tty);

	    // The rest of the arm is skipped and the result goes up unchanged, to the loop or to the
	    // runner of the script.
	    if (ret != simple_control)
	      break;
	  }
	break;
      }

    case commands_control:
      {
	std::string new_line = insert_user_defined_cmd_args (cmd->line);
	ret = commands_from_control_command (new_line.c_str (), cmd);
	break;
      }

    case compile_control:
      eval_compile_command (cmd, nullptr, cmd->control_u.compile.scope,
			    cmd->control_u.compile.scope_data);
      ret = simple_control;
      break;

    case define_control:
      print_command_trace ("define %s", cmd->line);
      // Passing the body makes do_define_command ask no questions and read no input. The new
      // command shares the body with this line by reference count, so it outlives the script that
      // defined it.
      do_define_command (cmd->line, 0, &cmd->body_list_0);
      ret = simple_control;
      break;

    case document_control:
      print_command_trace ("document %s", cmd->line);
      // Here too the text comes from the stored body, so no prompt appears while a script runs.
      do_document_command (cmd->line, 0, &cmd->body_list_0);
      ret = simple_control;
      break;

    case python_control:
    case guile_control:
      eval_ext_lang_from_control_command (cmd);
      ret = simple_control;
      break;

    default:
      warning ("Invalid control type in canned commands structure.");
      break;
    }

  return ret;
}

enum command_control_type
execute_control_command (command_line *cmd, int from_tty)
{
  if (!current_uiout->is_mi_like_p ())
    return execute_control_command_1 (cmd, from_tty);

  /* Script output is console text also under a machine interface.  */
  interp *console = interp_lookup (current_ui, INTERP_CONSOLE);
  // The former output object comes back when the function returns or throws.
  scoped_restore save_uiout
    = make_scoped_restore (&current_uiout, console->interp_ui_out ());

  return execute_control_command_1 (cmd, from_tty);
}

enum command_control_type
execute_control_command_untraced (command_line *cmd)
{
  // The opener's own trace line uses this up. The line that started an "if" or "while" is
  // therefore not traced here, while the lines of its body are.
  suppress_next_print_command_trace = 1;
  return execute_control_command (cmd);
}

void
execute_control_commands (command_line *cmdlines, int from_tty)
{
  // The flag is cleared for the whole sequence and put back when the function ends, also when a
  // command throws.
  scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);
  // The lines run one level below their caller, so a script started at depth 1 is traced with
  // "++".
  scoped_restore save_nesting
    = make_scoped_restore (&command_nest_depth, command_nest_depth + 1);

  while (cmdlines != nullptr)
    {
      enum command_control_type ret = execute_control_command (cmdlines,
							       from_tty);
      // An invalid line, or a "loop_continue" that no loop has taken up, ends the sequence with a
      // warning. An error thrown by a command is not caught here and goes on to the caller.
      if (ret != simple_control && ret != break_control)
	{
	  warning ("Error executing canned sequence of commands.");
	  break;
	}
      cmdlines = cmdlines->next;
    }
}

std::string
execute_control_commands_to_string (command_line *commands, int from_tty)
{
  std::string result;

  execute_fn_to_string (result, [&] ()
    {
      execute_control_commands (commands, from_tty);
    }, false);

  return result;
}

void
while_command (const char *arg, int from_tty)
{
  // The opener has already been read as a command, so the next line belongs to its body and is
  // prompted for at level 1.
  control_level = 1;
  counted_command_line command = get_command_line (while_control, arg);

  // get_command_line has already given its warning, so there is nothing to add.
  if (command == nullptr)
    return;

  scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);

  execute_control_command_untraced (command.get ());
}

void
if_command (const char *arg, int from_tty)
{
  // As in while_command, reading starts inside the block.
  control_level = 1;
  counted_command_line command = get_command_line (if_control, arg);

  if (command == nullptr)
    return;

  scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);

  execute_control_command_untraced (command.get ());
}

void
script_from_file (FILE *stream, const char *file)
{
  if (stream == nullptr)
    internal_error ("called with NULL file pointer!");

  check_stack_space ();

  // The line number and file name of an outer script are put back when this one ends, so a script
  // that runs another keeps its own position for later messages.
  scoped_restore restore_line_number
    = make_scoped_restore (&source_line_number, 0);
  scoped_restore restore_file
    = make_scoped_restore<std::string, const std::string &> (&source_file_name,
							     file);
  scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);

  // Exceptions of other types pass through without the prefix. The handler still sees this file's
  // name and line, because the scoped restores act after it. When scripts are nested, each level
  // adds its own prefix, the outermost first.
  try
    {
      read_command_file (stream);
    }
  catch (const vorn_exception_error &e)
    {
      /* The error again, with the place in the file in front.  */
      throw_error (e.error, "%s:%d: Error in sourced command file:\n%s",
		   source_file_name.c_str (), source_line_number, e.what ());
    }
}

/* User-defined commands.  */

user_args::user_args (const char *command_line)
{
  // Hooks pass null; the list stays empty, and a reference to $arg0 in the hook is then an error.
  if (command_line == nullptr)
    return;

  // The split works on this object's own copy and does not depend on how long the caller's string
  // lives.
  m_command_line = command_line;
  const char *p = m_command_line.c_str ();

  while (*p != '\0')
    {
      bool squote = false;
      bool dquote = false;
      bool bsquote = false;

      while (*p == ' ' || *p == '\t')
	p++;

      const char *start_arg = p;

      /* Quotes and backslashes stay part of the argument.  */
      while (*p != '\0')
	{
	  // A blank ends the argument when it is outside quotes and not right after a backslash. An
	  // unclosed quote therefore takes in the rest of the line.
	  if ((*p == ' ' || *p == '\t') && !squote && !dquote && !bsquote)
	    break;

	  // This test comes before the quote tests, so a backslash protects the next character inside
	  // single quotes as well.
	  if (bsquote)
	    bsquote = false;
	  else if (*p == '\\')
	    bsquote = true;
	  else if (squote)
	    {
	      if (*p == '\'')
		squote = false;
	    }
	  else if (dquote)
	    {
	      if (*p == '"')
		dquote = false;
	    }
	  else
	    {
	      if (*p == '\'')
		squote = true;
	      else if (*p == '"')
		dquote = true;
	    }
	  p++;
	}

      m_args.emplace_back (start_arg, p - start_arg);
    }
}

/* The next "$arg" followed by a digit or "c" in P, or null.  */

static const char *
locate_arg (const char *p)
{
  // In "$$arg0" the first "$" does not fit, and the search goes on one character later and finds
  // the second. p[4] is read after four characters have matched, so at worst it is the terminating
  // null.
  while ((p = strchr (p, '$')) != nullptr)
    {
      if (strncmp (p, "$arg", 4) == 0
	  && (isdigit ((unsigned char) p[4]) || p[4] == 'c'))
	return p;
      p++;
    }
  return nullptr;
}

std::string
user_args::insert_args (const char *line) const
{
  std::string new_line;
  const char *p;

  // With the arguments "foo bar", the line "print $arg1 + $argc" becomes "print bar + 2". LINE
  // moves past each reference in the input and inserted text is not scanned again, so an argument
  // that itself contains "$arg0" goes in as it is.
  while ((p = locate_arg (line)) != nullptr)
    {
      new_line.append (line, p - line);

      if (p[4] == 'c')
	{
	  new_line += std::to_string (m_args.size ());
	  line = p + 5;
	}
      else
	{
	  char *tmp;

	  // strtoul reports overflow through errno but does not clear it on success, so an old value
	  // would look like a failure.
	  errno = 0;
	  // All the digits belong to the index: $arg10 is argument ten, not argument one followed by a
	  // 0. Indexes start at 0, so with two arguments $arg2 is already an error.
	  unsigned long i = strtoul (p + 4, &tmp, 10);
	  if ((i == 0 && tmp == p + 4) || errno != 0)
	    {
	      /* Too large: "$arg" goes, the digits stay.  */
	      line = p + 4;
	    }
	  else if (i >= m_args.size ())
	    error ("Missing argument %ld in user function.", (long) i);
	  else
	    {
	      new_line.append (m_args[i].data (), m_args[i].length ());
	      line = tmp;
	    }
	}
    }

  // This adds what follows the last reference, or the whole line when it has none.
  new_line.append (line);

  return new_line;
}

std::string
insert_user_defined_cmd_args (const char *line)
{
  /* Outside user-defined commands $argc and $argN are ordinary
     convenience variables.  */
  if (user_args_stack.empty ())
    return line;

  // A script sees the arguments of its own call and not those of its caller. To hand one on, it
  // names it in the call, as in "inner $arg0", which is replaced before inner runs.
  return user_args_stack.back ()->insert_args (line);
}

void
execute_user_command (cmd_list_element *c, const char *args)
{
  /* Redefining the command while it runs must not free its script.  */
  counted_command_line cmdlines_copy = c->user_commands;
  // A command without a script, such as a bare user-defined prefix, does nothing when run.
  if (cmdlines_copy == nullptr)
    return;

  command_line *cmdlines = cmdlines_copy.get ();

  /* The script may replace the command; hooks run here without the
     mark of execute_command.  */
  scoped_command_run c_runs (c);

  // The push comes before the depth check so that the size counts this call. If a check below
  // throws, the destructor removes the entry again.
  scoped_user_args_level push_user_args (args);

  if (user_args_stack.size () > max_user_call_depth)
    error ("Max user call depth exceeded -- command aborted.");
  check_stack_space ();

  /* A null input stream marks commands of a user-defined command.  */
  scoped_restore restore_instream
    = make_scoped_restore (&current_ui->instream, nullptr);

  execute_control_commands (cmdlines, 0);
}

/* Clears the hook flag of a command when a hook of it ends.  */
class scoped_restore_hook_in
{
public:
  explicit scoped_restore_hook_in (cmd_list_element *c)
    : m_cmd (c), m_run (c)
  {
  }

  ~scoped_restore_hook_in ()
  {
    m_cmd->hook_in = 0;
  }

  scoped_restore_hook_in (const scoped_restore_hook_in &) = delete;
  scoped_restore_hook_in &operator= (const scoped_restore_hook_in &) = delete;

private:
  cmd_list_element *m_cmd;

  /* The hook may replace the command it hooks; the flag is cleared
     before that command is freed.  */
  scoped_command_run m_run;
};

void
execute_cmd_pre_hook (cmd_list_element *c)
{
  // hook_in prevents endless recursion: when a hook runs the very command it is attached to, that
  // command runs without its hooks.
  if (c->hook_pre != nullptr && !c->hook_in)
    {
      // The guard is built before the flag is set, so once the flag is up its destructor is sure
      // to clear it, also when the hook throws.
      scoped_restore_hook_in restore_hook (c);
      c->hook_in = 1;
      execute_user_command (c->hook_pre, nullptr);
    }
}

void
execute_cmd_post_hook (cmd_list_element *c)
{
  // The flag is shared with the pre hook, so while either hook of a command runs, neither is
  // started again for it.
  if (c->hook_post != nullptr && !c->hook_in)
    {
      scoped_restore_hook_in restore_hook (c);
      c->hook_in = 1;
      execute_user_command (c->hook_post, nullptr);
    }
}

/* The handler of every user-defined command; the command loop runs the
   script itself.  */

static void
user_defined_command (const char *ignore, int from_tty)
{
}

// Returns the list that a command named *COMNAME belongs to and moves *COMNAME to its last word.
// For "foo bar" that is the subcommand list of foo, and *COMNAME becomes "bar"; callers wanting
// the full name for their messages save it first. It throws for a missing name, for leading words
// that do not name a prefix and for characters not allowed in a name.
cmd_list_element **
validate_comname (const char **comname)
{
  cmd_list_element **list = &cmdlist;

  if (*comname == nullptr || **comname == '\0')
    error_no_arg ("name of command to define");

  /* The last word.  */
  const char *p = *comname + strlen (*comname);
  while (p > *comname && isspace ((unsigned char) p[-1]))
    p--;
  while (p > *comname && !isspace ((unsigned char) p[-1]))
    p--;
  const char *last_word = p;

  if (last_word != *comname)
    {
      /* The words before it name the prefix.  */
      std::string prefix (*comname, last_word - 1);
      // The lookup gets a pointer of its own to move, so PREFIX is still whole for the message
      // below.
      const char *tem = prefix.c_str ();

      cmd_list_element *c = lookup_cmd (&tem, cmdlist, "", nullptr, 0, 1);
      if (!c->is_prefix ())
	error ("\"%s\" is not a prefix command.", prefix.c_str ());

      list = c->subcommands;
      *comname = last_word;
    }

  for (p = *comname; *p != '\0'; p++)
    if (!valid_cmd_char_p (*p))
      error ("Junk in argument list: \"%s\"", p);

  return list;
}

// An element marked with name_allocated or doc_allocated owns its string, which therefore has to
// be a heap copy and not a literal or the caller's text.
static char *
heap_copy (const char *s)
{
  return savestring (s, strlen (s));
}

// Defines a command, either typed, with COMMANDS null, or from a script, with COMMANDS holding the
// body. The typed form asks before it replaces something and then reads the body; the script form
// does neither. The old element is replaced after the questions and the reading are over, so a
// refusal or an error up to then leaves it as it was.
cmd_list_element *
do_define_command (const char *comname, int from_tty,
		   const counted_command_line *commands)
{
  enum cmd_hook_type
  {
    CMD_NO_HOOK = 0,
    CMD_PRE_HOOK,
    CMD_POST_HOOK
  };
  static const char hook_string[] = "hook-";
  static const char hook_post_string[] = "hookpost-";

  const char *comfull = comname;
  cmd_list_element **list = validate_comname (&comname);

  // The match must be exact: defining "foo" is not to touch an existing "foobar".
  cmd_list_element *c = lookup_cmd_exact (comname, *list);

  if (c != nullptr && commands == nullptr)
    {
      int q;

      // Giving a script to a prefix that has none overwrites nothing, so that case passes without
      // a question.
      if (c->theclass == class_user || c->theclass == class_alias)
	{
	  /* A prefix keeps its subcommands.  */
	  if (c->is_prefix ())
	    q = (c->user_commands == nullptr
		 || query ("Keeping subcommands of prefix command \"%s\".\n"
			   "Redefine command \"%s\"? ", c->name, c->name));
	  else
	    q = query ("Redefine command \"%s\"? ", c->name);
	}
      else
	q = query ("Really redefine built-in command \"%s\"? ", c->name);

      if (!q)
	error ("Command \"%s\" not redefined.", c->name);
    }

  int hook_type = CMD_NO_HOOK;
  int hook_name_size = 0;
  // For "hook-stop" 5 characters are skipped and for "hookpost-stop" 9, leaving "stop" both times.
  // The fifth character, "-" or "p", keeps the two forms apart.
  if (strncmp (comname, hook_string, strlen (hook_string)) == 0)
    {
      hook_type = CMD_PRE_HOOK;
      hook_name_size = strlen (hook_string);
    }
  else if (strncmp (comname, hook_post_string, strlen (hook_post_string)) == 0)
    {
      hook_type = CMD_POST_HOOK;
      hook_name_size = strlen (hook_post_string);
    }

  cmd_list_element *hookc = nullptr;
  // The hooked command is searched for in the same list as the hook, so "foo hook-bar" hooks "foo
  // bar". In a script a hook without a target is defined without a warning and stays unattached.
  if (hook_type != CMD_NO_HOOK)
    {
      /* Help classes count, so that the "stop" pseudo-command can be
	 hooked.  */
      hookc = lookup_cmd_exact (comname + hook_name_size, *list, false);
      if (hookc == nullptr && commands == nullptr)
	{
	  warning ("Your new `%s' command does not hook any existing command.",
		   comfull);
	  if (!query ("Proceed? "))
	    error ("Not confirmed.");
	}
    }

  counted_command_line cmds;
  if (commands == nullptr)
    {
      std::string prompt
	= string_printf ("Type commands for definition of \"%s\".", comfull);
      cmds = read_command_lines (prompt.c_str (), from_tty, 1, nullptr);
    }
  else
    cmds = *commands;

  /* The replaced element goes away in add_cmd; take what it keeps
     first.  */
  cmd_list_element **c_subcommands = c == nullptr ? nullptr : c->subcommands;
  const char *doc;
  bool doc_allocated = true;
  if (c != nullptr && c->theclass == class_user)
    {
      /* The new element takes over the documentation and its
	 ownership.  */
      doc = c->doc;
      doc_allocated = c->doc_allocated;
      // The old element must give up ownership before add_cmd replaces it, or the string now used
      // by the new element would be freed.
      c->doc_allocated = 0;
    }
  else
    doc = heap_copy ("User-defined.");

  cmd_list_element *newc = add_cmd (heap_copy (comname), class_user,
				    user_defined_command, doc, list);
  newc->name_allocated = 1;
  newc->doc_allocated = doc_allocated;
  newc->user_commands = std::move (cmds);

  // Subcommands survive the redefinition of their prefix: the new element takes over the list, and
  // the commands in it are then made to refer to the new element.
  if (c_subcommands != nullptr)
    {
      newc->subcommands = c_subcommands;
      set_prefix_of_subcommands (newc);
      /* Unknown subcommand words are arguments of the script.  */
      newc->allow_unknown = newc->user_commands != nullptr;
    }

  // The link is made in both directions: the hooked command finds its hook to run, and the hook
  // knows what it is attached to.
  if (hookc != nullptr)
    {
      switch (hook_type)
	{
	case CMD_PRE_HOOK:
	  hookc->hook_pre = newc;
	  newc->hookee_pre = hookc;
	  break;
	case CMD_POST_HOOK:
	  hookc->hook_post = newc;
	  newc->hookee_post = hookc;
	  break;
	default:
	  vorn_assert_not_reached ("bad switch");
	}
    }

  return newc;
}

static void
define_command (const char *comname, int from_tty)
{
  do_define_command (comname, from_tty, nullptr);
}

// Creates an empty prefix, or turns an existing user-defined command into one and keeps its script
// and documentation. A user-defined command that is already a prefix stays as it is, along with
// its subcommands.
void
define_prefix_command (const char *comname, int from_tty)
{
  const char *comfull = comname;
  cmd_list_element **list = validate_comname (&comname);

  cmd_list_element *c = lookup_cmd_exact (comname, *list);

  if (c != nullptr && c->theclass != class_user)
    error ("Command \"%s\" is built-in.", comfull);

  if (c != nullptr && c->is_prefix ())
    return;

  if (c == nullptr)
    {
      c = add_cmd (heap_copy (comname), class_user, user_defined_command,
		   heap_copy ("User-defined."), list);
      c->name_allocated = 1;
      c->doc_allocated = 1;
    }

  // The head of the list is allocated apart from the element. An empty list is a pointer to null,
  // which differs from the null pointer of a command that takes no subcommands.
  c->subcommands = new cmd_list_element *;
  *c->subcommands = nullptr;

  /* A prefix with a script takes unknown subcommand words as its
     arguments.  */
  c->allow_unknown = c->user_commands != nullptr;
}

// Replaces the documentation of a user-defined command or alias with text that is typed, when
// COMMANDS is null, or taken from a script. COMNAME may be several words long, as in "foo bar".
void
do_document_command (const char *comname, int from_tty,
		     const counted_command_line *commands)
{
  const char *comfull = comname;
  // This is called for its checks on the name. The returned list is not needed, because the lookup
  // below starts again from the full name.
  validate_comname (&comname);

  cmd_list_element *alias, *prefix_cmd, *c;
  if (!lookup_cmd_composition (comfull, &alias, &prefix_cmd, &c))
    c = nullptr;
  if (c == nullptr)
    error ("Undefined command: \"%s\".", comfull);

  // An alias of class class_alias may be documented even if the command behind it is built in; the
  // text then goes to the alias.
  if (c->theclass != class_user
      && (alias == nullptr || alias->theclass != class_alias))
    {
      if (alias == nullptr)
	error ("Command \"%s\" is built-in.", comfull);
      else
	error ("Alias \"%s\" is built-in.", comfull);
    }

  /* Documenting a user-defined alias.  */
  if (alias != nullptr)
    c = alias;

  counted_command_line doclines;

  if (commands == nullptr)
    {
      std::string prompt
	= string_printf ("Type documentation for \"%s\".", comfull);
      // Parsing is off, so blank lines, lines starting with "#" and words such as "if" are kept as
      // text, and "end" alone closes it.
      doclines = read_command_lines (prompt.c_str (), from_tty, 0, nullptr);
    }
  else
    doclines = *commands;

  std::string doc;
  for (command_line *cl1 = doclines.get (); cl1 != nullptr; cl1 = cl1->next)
    {
      // A body from a script may hold records built without text, such as one for "loop_break".
      if (cl1->line != nullptr)
	doc += cl1->line;
      // Newlines go between the lines and not after the last one.
      if (cl1->next != nullptr)
	doc += "\n";
    }

  // The old text is freed if the element owns it and left alone otherwise. This happens after
  // reading, so an error while typing keeps the old documentation.
  if (c->doc_allocated)
    xfree (c->doc);
  c->doc = heap_copy (doc.c_str ());
  c->doc_allocated = 1;
}

static void
document_command (const char *comname, int from_tty)
{
  do_document_command (comname, from_tty, nullptr);
}

// Prints the definition of C if it is a user command and then visits its subcommands by recursion.
// PREFIX holds the words in front of NAME, so that a nested command is shown under its full name.
void
show_user_1 (cmd_list_element *c, const char *prefix, const char *name,
	     ui_file *stream)
{
  if (cli_user_command_p (c))
    {
      command_line *cmdlines = c->user_commands.get ();

      vorn_printf (stream, "User %scommand \"",
		   c->is_prefix () ? "prefix" : "");
      fprintf_styled (stream, title_style.style (), "%s%s", prefix, name);
      vorn_printf (stream, "\":\n");
      if (cmdlines != nullptr)
	{
	  print_command_lines (current_uiout, cmdlines, 1);
	  vorn_puts ("\n", stream);
	}
    }

  if (c->is_prefix ())
    {
      // The name is taken now because the loop below reuses C to walk the subcommands.
      const std::string prefixname = c->prefixname ();

      /* Aliases share their target's list, which is shown there.  */
      for (c = *c->subcommands; c != nullptr; c = c->next)
	if (!c->is_alias () && (c->theclass == class_user || c->is_prefix ()))
	  show_user_1 (c, prefixname.c_str (), c->name, vorn_stdout);
    }
}

static void
show_user (const char *args, int from_tty)
{
  if (args != nullptr)
    {
      const char *comname = args;

      cmd_list_element *c = lookup_cmd (&comname, cmdlist, "", nullptr, 0, 1);
      // A command given by name has to be a user command itself; a prefix that merely contains
      // some is refused.
      if (!cli_user_command_p (c))
	error ("Not a user command.");
      show_user_1 (c, "", args, vorn_stdout);
    }
  else
    {
      // Prefixes are visited even when they are built in, since user-defined commands may sit
      // below them.
      for (cmd_list_element *c = cmdlist; c != nullptr; c = c->next)
	if (!c->is_alias () && (cli_user_command_p (c) || c->is_prefix ()))
	  show_user_1 (c, "", c->name, vorn_stdout);
    }
}

/* Whether COMMAND is user-defined or has a user-defined command below
   it.  Aliases are not followed.  */

static bool
has_user_subcmd (cmd_list_element *command)
{
  if (cli_user_command_p (command))
    return true;

  if (command->is_alias ())
    return false;

  if (command->is_prefix ())
    for (cmd_list_element *subcommand = *command->subcommands;
	 subcommand != nullptr;
	 subcommand = subcommand->next)
      if (has_user_subcmd (subcommand))
	return true;

  return false;
}

static void
show_user_completer (cmd_list_element *, completion_tracker &tracker,
		     const char *text, const char *word)
{
  // For the text "foo ba" with the word "ba", the loop consumes "foo" and moves to its
  // subcommands. TEXT has then reached WORD, and the names starting with "ba" are offered from
  // that list.
  cmd_list_element *cmd_group = cmdlist;

  /* Follow the complete words before WORD down the command tree.  */
  while (word > text)
    {
      const char *curr_cmd = text;
      const char *after = skip_to_space (text);
      const size_t curr_cmd_len = after - text;
      text = skip_spaces (after);

      // The word is not terminated in the input, so the lengths are compared as well; without
      // that, "fo" would match a command called "foo".
      for (cmd_list_element *c = cmd_group; c != nullptr; c = c->next)
	if (strlen (c->name) == curr_cmd_len
	    && strncmp (c->name, curr_cmd, curr_cmd_len) == 0)
	  {
	    /* A complete command without subcommands: nothing to
	       offer.  */
	    if (c->subcommands == nullptr)
	      return;

	    cmd_group = *c->subcommands;
	    break;
	  }
    }

  // An empty WORD has length 0 and matches each name. The filter keeps a built-in prefix in the
  // list when there is a user-defined command somewhere below it.
  const size_t wordlen = strlen (word);
  for (cmd_list_element *c = cmd_group; c != nullptr; c = c->next)
    if (has_user_subcmd (c) && strncmp (c->name, word, wordlen) == 0)
      tracker.add_completion (c->name);
}

static void
show_max_user_call_depth (ui_file *file, int from_tty, cmd_list_element *c,
			  const char *value)
{
  vorn_printf (file, "The max call depth for user-defined commands is %s.\n",
	       value);
}

void _initialize_cli_script ();
// Registers the script commands and settings. The elements for define, document, while and if are
// stored as well as registered, because process_next_line knows the openers by them; until this
// has run, those words do not open blocks inside a script.
void
_initialize_cli_script ()
{
  document_cmd_element
    = add_com ("document", class_support, document_command,
	       "Document a user-defined command or user-defined alias.\n"
	       "Give command or alias name as argument.  Give documentation "
	       "on following lines.\n"
	       "End with a line of just \"end\".");
  set_cmd_completer (document_cmd_element, command_completer);

  define_cmd_element
    = add_com ("define", class_support, define_command,
	       "Define a new command name.  Command name is argument.\n"
	       "Definition appears on following lines, one command per line.\n"
	       "End with a line of just \"end\".\n"
	       "Use the \"document\" command to give documentation for the "
	       "new command.\n"
	       "Commands defined in this way may accept an unlimited number "
	       "of arguments\n"
	       "accessed via $arg0 .. $argN.  $argc tells how many arguments "
	       "have\n"
	       "been passed.");
  set_cmd_completer (define_cmd_element, command_completer);

  cmd_list_element *c
    = add_com ("define-prefix", class_support, define_prefix_command,
	       "Define or mark a command as a user-defined prefix command.\n"
	       "User defined prefix commands can be used as prefix commands "
	       "for\n"
	       "other user defined commands.\n"
	       "If the command already exists, it is changed to a prefix "
	       "command.");
  set_cmd_completer (c, command_completer);

  while_cmd_element
    = add_com ("while", class_support, while_command,
	       "Execute nested commands WHILE the conditional expression is "
	       "non zero.\n"
	       "Usage: while EXPRESSION\n"
	       "The commands of the body follow, one per line, up to a line "
	       "saying just \"end\".\n"
	       "Inside the body, \"loop_break\" leaves the loop and "
	       "\"loop_continue\" goes\n"
	       "back to the test of the expression.");

  if_cmd_element
    = add_com ("if", class_support, if_command,
	       "Execute nested commands once IF the conditional expression is "
	       "non zero.\n"
	       "Usage: if EXPRESSION\n"
	       "The commands to run when it is true follow, one per line; a "
	       "line saying\n"
	       "just \"else\" may start the commands to run when it is false.  "
	       "A line\n"
	       "saying just \"end\" ends the block.");

  add_setshow_boolean_cmd ("trace-commands", no_class, &trace_commands,
			   "Set tracing of VORN CLI commands.",
			   "Show state of VORN CLI command tracing.",
			   "When 'on', each command is displayed as it is "
			   "executed.",
			   nullptr, nullptr, &setlist, &showlist);

  // This goes into showlist alone, so it adds "show user" without a matching "set" command.
  c = add_cmd ("user", no_class, show_user,
	       "Show definitions of non-python/scheme user defined commands.\n"
	       "Argument is the name of the user defined command.\n"
	       "With no argument, show definitions of all user defined "
	       "commands.", &showlist);
  set_cmd_completer (c, show_user_completer);

  // execute_user_command reads the variable on each call, so a new limit applies from the next
  // call on, even within a script that is already running.
  add_setshow_uinteger_cmd ("max-user-call-depth", no_class,
			    &max_user_call_depth,
			    "Set the max call depth for non-python/scheme "
			    "user-defined commands.",
			    "Show the max call depth for non-python/scheme "
			    "user-defined commands.",
			    nullptr, nullptr, show_max_user_call_depth,
			    &setlist, &showlist);
}
