// Conditions, commands and counts of breakpoints: conditions parsed at
// each location (a location where one does not parse is switched off),
// the clauses after a location, the "condition", "commands", "ignore"
// and "passcount" commands, and the walk over breakpoint numbers.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include "vorn/block.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-script.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/completer.h"
#include "vorn/extension.h"
#include "vorn/language.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/thread.h"
#include "vorn/tid-parse.h"
#include "vorn/top.h"
#include "vorn/tracepoint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"

/* Where conditions are evaluated.  */

const char *
bp_condition_evaluator (const breakpoint *b)
{
  // A null result means that no evaluator applies to B, which differs from the host evaluating it.
  if (b == nullptr || !is_breakpoint (b))
    return nullptr;

  if (!target_evaluates_conditions () || b->loc == nullptr)
    return condition_evaluation_host;

  // A location counts for the target when it has bytecode. Two with bytecode and one without give
  // "host or target"; when none has any, both tests below fail and the host is the answer.
  int host_evals = 0, target_evals = 0;
  for (bp_location *bl : b->locations ())
    {
      if (bl->cond_bytecode)
	target_evals++;
      else
	host_evals++;
    }

  if (host_evals && target_evals)
    return condition_evaluation_both;
  else if (target_evals)
    return condition_evaluation_target;
  return condition_evaluation_host;
}

/* Setting conditions.  */

void
set_breakpoint_location_condition (const char *cond_string, bp_location *loc,
				   int bp_num, int loc_num)
{
  // The junk error is raised after the try block. Raised inside, it would be caught below and
  // treated as a condition that is invalid at this location.
  bool has_junk = false;
  try
    {
      // Parsed in the block at this location's address, so the same text can give a different
      // expression at each location. The parser moves cond_string to the first character it did
      // not use.
      expression_up new_exp = parse_exp_1 (&cond_string, loc->address,
					   block_for_pc (loc->address), 0);
      if (*cond_string != 0)
	has_junk = true;
      else
	{
	  // The old expression is replaced only once the whole text has been accepted.
	  loc->cond = std::move (new_exp);
	  if (loc->disabled_by_cond && loc->enabled)
	    vorn_printf (_("Breakpoint %d's condition is now valid at "
			   "location %d, enabling.\n"),
			 bp_num, loc_num);

	  loc->disabled_by_cond = false;
	}
    }
  catch (const vorn_exception_error &e)
    {
      // A location the user has switched off gets no warning, but disabled_by_cond is set all the
      // same, so that enabling it later does not bring in a bad condition.
      if (loc->enabled)
	{
	  /* The breakpoint being made has no number yet.  */
	  if (bp_num != 0)
	    warning (_("failed to validate condition at location %d.%d, "
		       "disabling:\n  %s"), bp_num, loc_num, e.what ());
	  else
	    warning (_("failed to validate condition at location %d, "
		       "disabling:\n  %s"), loc_num, e.what ());
	}

      loc->disabled_by_cond = true;
    }

  if (has_junk)
    error (_("Garbage '%s' follows condition"), cond_string);
}

// An empty EXP removes the condition. Otherwise a watchpoint parses it once, while other kinds
// parse it at each location. Errors leave before cond_string is replaced, so a refused condition
// keeps the old text. FORCE matters only to the trial parse over the locations.
void
set_breakpoint_condition (breakpoint *b, const char *exp, int from_tty,
			  bool force)
{
  if (*exp == 0)
    {
      b->cond_string.reset ();

      if (is_watchpoint (b))
	static_cast<watchpoint *> (b)->cond_exp.reset ();
      else
	{
	  int loc_num = 1;
	  for (bp_location *loc : b->locations ())
	    {
	      loc->cond.reset ();
	      if (loc->disabled_by_cond && loc->enabled)
		vorn_printf (_("Breakpoint %d's condition is now valid at "
			       "location %d, enabling.\n"),
			     b->number, loc_num);
	      // Only the flag set by a bad condition is cleared. The user's own enabled flag is
	      // untouched, so a location disabled by hand stays off and is not announced.
	      loc->disabled_by_cond = false;
	      loc_num++;
	      /* The target's copy goes at the next list update.  */
	    }
	}

      if (from_tty)
	vorn_printf (_("Breakpoint %d now unconditional.\n"), b->number);
    }
  else
    {
      if (is_watchpoint (b))
	{
	  // The tracker records the innermost block whose symbols the expression uses.
	  innermost_block_tracker tracker;
	  const char *arg = exp;
	  expression_up new_exp = parse_exp_1 (&arg, 0, 0, 0, &tracker);
	  // Checked before cond_exp is touched, so trailing text leaves the old condition working.
	  if (*arg != 0)
	    error (_("Junk at end of expression"));
	  watchpoint *w = static_cast<watchpoint *> (b);
	  w->cond_exp = std::move (new_exp);
	  const struct block *blk = tracker.block ();
	  // A condition that uses locals makes sense only while their block is live, so the block is
	  // kept with it. Null means that it can be evaluated anywhere.
	  w->cond_exp_valid_block
	    = (blk == nullptr || blk->is_global_or_static ()) ? nullptr : blk;
	}
      else
	{
	  /* Parse at every location first, so that a condition valid
	     nowhere changes nothing.  */
	  for (bp_location *loc : b->locations ())
	    {
	      // A trial whose result is dropped. The first location that accepts the text ends it:
	      // with three locations and a success at the second, the third is not tried. Without
	      // locations, as in a pending breakpoint, the loop does not run and the text is stored
	      // untested.
	      try
		{
		  const char *arg = exp;
		  parse_exp_1 (&arg, loc->address,
			       block_for_pc (loc->address), 0);
		  if (*arg != 0)
		    error (_("Junk at end of expression"));
		  break;
		}
	      catch (const vorn_exception_error &e)
		{
		  /* The last location's error is the one reported.  */
		  if (loc->next == nullptr && !force)
		    throw;
		}
	    }

	  int loc_num = 1;
	  for (bp_location *loc : b->locations ())
	    {
	      // Locations that reject the condition are switched off here one by one. A parse error
	      // does not get out of this call, so the remaining locations are still handled.
	      set_breakpoint_location_condition (exp, loc, b->number, loc_num);
	      loc_num++;
	    }
	}

      // The text is kept beside the parsed form because save_breakpoints writes it into the
      // script.
      b->cond_string = make_unique_xstrdup (exp);
      b->condition_not_parsed = 0;
    }
  mark_breakpoint_modified (b);

  vorn::observers::breakpoint_modified.notify (b);
}

void
set_breakpoint_condition (int bpnum, const char *exp, int from_tty,
			  bool force)
{
  for (breakpoint *b : all_breakpoints ())
    if (b->number == bpnum)
      {
	// An extension language may already hold a stop condition for this breakpoint, and only one of
	// the two kinds may exist. The test comes before anything is changed.
	const struct extension_language_defn *extlang
	  = get_breakpoint_cond_ext_lang (b, EXT_LANG_NONE);
	if (extlang != nullptr)
	  error (_("Only one stop condition allowed.  There is currently"
		   " a %s stop condition defined for this breakpoint."),
		 ext_lang_capitalized_name (extlang));

	set_breakpoint_condition (b, exp, from_tty, force);

	// The list update lets the target see the new condition, or the loss of the old one.
	if (is_breakpoint (b))
	  update_global_location_list (UGLL_MAY_INSERT);

	return;
      }

  error (_("No breakpoint number %d."), bpnum);
}

/* The options of "condition".  */

struct condition_command_opts
{
  bool force_condition = false;
};

// The lambda maps an options object to the field that the flag sets, so one table serves every
// call.
static const vorn::option::option_def condition_command_option_defs[] = {
  vorn::option::flag_option_def<condition_command_opts> {
    "force",
    [] (condition_command_opts *opts) { return &opts->force_condition; },
    N_("Set the condition even if it is invalid for all current locations."),
  },
};

// The group refers to CC_OPTS without owning it, so the object must live as long as the group is
// used.
static vorn::option::option_def_group
make_condition_command_options_def_group (condition_command_opts *cc_opts)
{
  return {{condition_command_option_defs}, cc_opts};
}

// With no object behind it, this group can list the options but has nowhere to store a parsed one.
const vorn::option::option_def_group
condition_command_options_group ()
{
  return make_condition_command_options_def_group (nullptr);
}

void
condition_command (const char *arg, int from_tty)
{
  const char *p;
  int bnum;

  if (arg == 0)
    error_no_arg (_("breakpoint number"));

  p = arg;

  // The options stand before the number, so they are taken off first; p then points at the number.
  condition_command_opts cc_opts;
  auto group = make_condition_command_options_def_group (&cc_opts);
  vorn::option::process_options
    (&p, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, group);

  // get_number moves p past the number, and what is left is the condition. With nothing left, as
  // in "condition 3", set_breakpoint_condition removes the condition.
  bnum = get_number (&p);
  if (bnum == 0)
    error (_("Bad breakpoint argument: '%s'"), arg);

  set_breakpoint_condition (bnum, p, from_tty, cc_opts.force_condition);
}

// Completes in three stages: options, then the breakpoint number, then the expression. The first
// blank after the number is what separates the last two.
void
condition_completer (struct cmd_list_element *cmd,
		     completion_tracker &tracker,
		     const char *text, const char * /*word*/)
{
  const char *space;

  condition_command_opts cc_opts;
  const auto group = make_condition_command_options_def_group (&cc_opts);
  if (vorn::option::complete_options
      (tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, group))
    return;

  text = skip_spaces (text);
  space = skip_to_space (text);
  if (*space == '\0')
    {
      int len;

      if (text[0] == '$')
	{
	  // The word to complete starts after the '$', so the name is completed without it.
	  tracker.advance_custom_word_point_by (1);
	  /* Not a history reference.  */
	  if (!isdigit ((unsigned char) text[1]))
	    complete_internalvar (tracker, &text[1]);
	  return;
	}

      /* With no argument at all, the options are offered too.  */
      if (*text == '\0')
	vorn::option::complete_on_all_options (tracker, group);

      /* The breakpoint numbers that start with the word.  */
      len = strlen (text);

      // Numbers are matched as text, so "1" offers 1, 10 and 12 where they exist.
      for (breakpoint *b : all_breakpoints ())
	{
	  char number[50];

	  xsnprintf (number, sizeof (number), "%d", b->number);

	  if (strncmp (number, text, len) == 0)
	    tracker.add_completion (number);
	}

      return;
    }

  /* The rest is the condition expression.  */
  tracker.advance_custom_word_point_by (space - text);
  text = skip_spaces (space);
  // Together the two advances put the word point at the expression. For "3  x" the first moves by
  // 1 over the number and the second by 2 over the blanks.
  tracker.advance_custom_word_point_by (text - space);
  complete_expression (tracker, text, text);
}

/* The clauses after a location.  */

/* A stop is checked against one thread or one Ada task; a breakpoint
   bound to both would keep one binding and quietly drop the other.  */

void
check_thread_or_task (int thread, int task)
{
  // A thread of -1 and a task of 0 stand for "not given".
  if (thread != -1 && task != 0)
    error (_("You can specify only one of thread or task."));
}

/* Split INPUT at the position of SAL (see
   find_condition_and_thread_for_sals).  */

static void
find_condition_and_thread (const char *tok, CORE_ADDR pc,
			   vorn::unique_xmalloc_ptr<char> *cond_string,
			   int *thread, int *task,
			   vorn::unique_xmalloc_ptr<char> *rest)
{
  // Takes one clause per turn from TOK until the text ends or something is no clause. The outputs
  // are set to "not given" first, so a null or empty TOK yields no condition, thread -1 and task
  // 0.
  cond_string->reset ();
  *thread = -1;
  *task = 0;
  rest->reset ();
  bool force = false;

  while (tok && *tok)
    {
      const char *end_tok;
      int toklen;
      const char *cond_start = nullptr;
      const char *cond_end = nullptr;

      tok = skip_spaces (tok);

      // A quote or a comma starts the format of a dprintf, which goes to REST whole and is not
      // searched for keywords.
      if ((*tok == '"' || *tok == ',') && rest)
	{
	  rest->reset (savestring (tok, strlen (tok)));
	  return;
	}

      end_tok = skip_to_space (tok);

      toklen = end_tok - tok;

      // Comparing toklen characters accepts abbreviations, so the order of the tests counts: "t"
      // is taken as "thread", and "task" needs at least "ta". The length test is needed because a
      // comparison of zero characters would match.
      if (toklen >= 1 && strncmp (tok, "if", toklen) == 0)
	{
	  tok = cond_start = end_tok + 1;
	  try
	    {
	      // Parsed only to check the expression and to find its end. The result is dropped, since
	      // each location later parses the text for itself.
	      parse_exp_1 (&tok, pc, block_for_pc (pc), 0);
	    }
	  catch (const vorn_exception_error &)
	    {
	      // A condition that does not parse has no known end, so a forced one takes all the
	      // remaining text, including any clause after it.
	      if (!force)
		throw;
	      else
		tok = tok + strlen (tok);
	    }
	  cond_end = tok;
	  // Copies just the text the parser used, so that in "if x > 1 thread 2" the thread clause is
	  // left for the next turn.
	  cond_string->reset (savestring (cond_start, cond_end - cond_start));
	}
      else if (toklen >= 1 && strncmp (tok, "-force-condition", toklen) == 0)
	{
	  tok = tok + toklen;
	  // Works only for a condition that comes later in the text, since the flag is read when the
	  // "if" clause is parsed.
	  force = true;
	}
      else if (toklen >= 1 && strncmp (tok, "thread", toklen) == 0)
	{
	  const char *tmptok;
	  struct thread_info *thr;

	  tok = end_tok + 1;
	  tmptok = skip_spaces (end_tok);
	  if (*tmptok == '\0')
	    error (_("Junk after thread keyword."));
	  // The id is read in the user's form, but the global number is what gets stored.
	  thr = parse_thread_id (tok, &tmptok);
	  if (tok == tmptok)
	    error (_("Junk after thread keyword."));
	  *thread = thr->global_num;
	  // Repeated in the task branch, so the clash is found whichever of the two clauses comes
	  // first.
	  check_thread_or_task (*thread, *task);
	  tok = tmptok;
	}
      else if (toklen >= 1 && strncmp (tok, "task", toklen) == 0)
	{
	  char *tmptok;

	  tok = end_tok + 1;
	  *task = strtol (tok, &tmptok, 0);
	  // No character used means that no number was there. Base 0 lets the task be given in
	  // decimal, octal or hex.
	  if (tok == tmptok)
	    error (_("Junk after task keyword."));
	  if (!valid_task_id (*task))
	    error (_("Unknown task %d."), *task);
	  check_thread_or_task (*thread, *task);
	  tok = tmptok;
	}
      else if (rest)
	{
	  // Text that is no clause is not an error here; the caller decides what to do with it.
	  rest->reset (savestring (tok, strlen (tok)));
	  return;
	}
      else
	error (_("Junk at end of arguments."));
    }
}

void
find_condition_and_thread_for_sals (const std::vector<symtab_and_line> &sals,
				    const char *input,
				    vorn::unique_xmalloc_ptr<char> *cond_string,
				    int *thread, int *task,
				    vorn::unique_xmalloc_ptr<char> *rest)
{
  // Tries the positions in order and keeps the result of the first one at which INPUT parses. If
  // it fails at all of them, the error from the last is thrown on. With no positions the outputs
  // are left untouched.
  int num_failures = 0;
  for (auto &sal : sals)
    {
      vorn::unique_xmalloc_ptr<char> cond;
      int thread_id = -1;
      int task_id = 0;
      vorn::unique_xmalloc_ptr<char> remaining;

      /* A condition may name what exists at some positions only.  */
      try
	{
	  // Works on locals, so an attempt that fails halfway leaves nothing in the caller's
	  // variables.
	  find_condition_and_thread (input, sal.pc, &cond, &thread_id,
				     &task_id, &remaining);
	  *cond_string = std::move (cond);
	  *thread = thread_id;
	  *task = task_id;
	  *rest = std::move (remaining);
	  break;
	}
      catch (const vorn_exception_error &e)
	{
	  num_failures++;
	  if (num_failures == (int) sals.size ())
	    throw;
	}
    }
}

/* Command lists.  */

void
check_no_tracepoint_commands (struct command_line *commands)
{
  struct command_line *c;

  for (c = commands; c; c = c->next)
    {
      if (c->control_type == while_stepping_control)
	error (_("The 'while-stepping' command can "
		 "only be used for tracepoints"));

      // Both bodies of a control command are searched, so a tracepoint command nested at any depth
      // is found.
      check_no_tracepoint_commands (c->body_list_0.get ());
      check_no_tracepoint_commands (c->body_list_1.get ());

      /* Not a nested command: "collect" and "teval" are plain lines.  */
      if (strstr (c->line, "collect ") == c->line)
	error (_("The 'collect' command can only be used for tracepoints"));

      // The match must be at the start of the line and include the blank, so a longer word that
      // begins with "teval" passes.
      if (strstr (c->line, "teval ") == c->line)
	error (_("The 'teval' command can only be used for tracepoints"));
    }
}

void
validate_commands_for_breakpoint (breakpoint *b, struct command_line *commands)
{
  if (is_tracepoint (b))
    {
      tracepoint *t = static_cast<tracepoint *> (b);
      struct command_line *c;
      struct command_line *while_stepping = nullptr;

      // Reset before the lines are looked at, so the step count of an earlier list does not
      // outlast it.
      t->step_count = 0;

      for (c = commands; c; c = c->next)
	{
	  if (c->control_type == while_stepping_control)
	    {
	      if (b->type == bp_fast_tracepoint)
		error (_("The 'while-stepping' command "
			 "cannot be used for fast tracepoint"));
	      else if (b->type == bp_static_tracepoint
		       || b->type == bp_static_marker_tracepoint)
		error (_("The 'while-stepping' command "
			 "cannot be used for static tracepoint"));

	      // A second while-stepping in the same list is refused, so one pointer is enough for the
	      // nesting check below.
	      if (while_stepping)
		error (_("The 'while-stepping' command "
			 "can be used only once"));
	      else
		while_stepping = c;
	    }

	  validate_actionline (c->line, t);
	}
      if (while_stepping)
	{
	  struct command_line *c2;

	  vorn_assert (while_stepping->body_list_1 == nullptr);
	  c2 = while_stepping->body_list_0.get ();
	  for (; c2; c2 = c2->next)
	    {
	      if (c2->control_type == while_stepping_control)
		error (_("The 'while-stepping' command cannot be nested"));
	    }
	}
    }
  else
    check_no_tracepoint_commands (commands);
}

void
breakpoint_set_commands (breakpoint *b, counted_command_line &&commands)
{
  // Validation comes first because it throws on a bad list, and the breakpoint then keeps the
  // commands it had.
  validate_commands_for_breakpoint (b, commands.get ());

  b->commands = std::move (commands);
  vorn::observers::breakpoint_modified.notify (b);
}

void
breakpoint_set_silent (breakpoint *b, int silent)
{
  // This setter and the two below notify observers only on a real change, so setting the same
  // value again is silent.
  int old_silent = b->silent;

  b->silent = silent;
  if (old_silent != silent)
    vorn::observers::breakpoint_modified.notify (b);
}

void
breakpoint_set_thread (breakpoint *b, int thread)
{
  int old_thread = b->thread;

  b->thread = thread;
  if (old_thread != thread)
    vorn::observers::breakpoint_modified.notify (b);
}

void
breakpoint_set_task (breakpoint *b, int task)
{
  int old_task = b->task;

  b->task = task;
  if (old_task != task)
    vorn::observers::breakpoint_modified.notify (b);
}

static void
commands_command_1 (const char *arg, int from_tty,
		    struct command_line *control)
{
  counted_command_line cmd;
  /* The first breakpoint reads the list; the others share it.  */
  bool cmd_read = false;

  std::string new_arg;

  // If the last command raised the count from 3 to 6, the text becomes "4-6"; if it made only
  // number 4, it is "4". When no breakpoint was ever made the text stays empty, and
  // map_breakpoint_numbers reports the missing argument.
  if (arg == nullptr || !*arg)
    {
      /* The breakpoints of the last breakpoint-creating command.  */
      if (breakpoint_count - prev_breakpoint_count > 1)
	new_arg = string_printf ("%d-%d", prev_breakpoint_count + 1,
				 breakpoint_count);
      else if (breakpoint_count > 0)
	new_arg = string_printf ("%d", breakpoint_count);
    }
  else
    {
      /* A script's line buffer is overwritten while the list is read.  */
      new_arg = arg;
    }
  // Points into new_arg, which therefore has to live until the mapping is done.
  arg = new_arg.c_str ();

  map_breakpoint_numbers
    (arg, [&] (breakpoint *b)
     {
       // Read inside the callback, so the user is not asked for commands when none of the numbers
       // names a breakpoint.
       if (!cmd_read)
	 {
	   vorn_assert (cmd == nullptr);
	   if (control != nullptr)
	     cmd = control->body_list_0;
	   else
	     {
	       std::string str
		 = string_printf (_("Type commands for breakpoint(s) "
				    "%s, one per line."),
				  arg);

	       // Checks each line as it is typed, but against the first breakpoint only. The others
	       // check the finished list below.
	       auto do_validate = [=] (const char *line)
				  {
				    validate_actionline
				      (line, static_cast<tracepoint *> (b));
				  };
	       command_line_validator_ftype validator = nullptr;
	       if (is_tracepoint (b))
		 validator = do_validate;

	       cmd = read_command_lines (str.c_str (), from_tty, 1, validator);
	     }
	   cmd_read = true;
	 }

       /* One command list shared by every breakpoint named.  */
       if (b->commands != cmd)
	 {
	   // A breakpoint that rejects the list ends the whole command with an error. Those handled
	   // before it keep the new list.
	   validate_commands_for_breakpoint (b, cmd.get ());
	   b->commands = cmd;
	   vorn::observers::breakpoint_modified.notify (b);
	 }
     });
}

void
commands_command (const char *arg, int from_tty)
{
  commands_command_1 (arg, from_tty, nullptr);
}

enum command_control_type
commands_from_control_command (const char *arg, struct command_line *cmd)
{
  commands_command_1 (arg, 0, cmd);
  return simple_control;
}

/* Counts.  */

void
set_ignore_count (int bptnum, int count, int from_tty)
{
  // A negative count is taken as 0, meaning stop at the next hit.
  if (count < 0)
    count = 0;

  for (breakpoint *b : all_breakpoints ())
    if (b->number == bptnum)
      {
	if (is_tracepoint (b))
	  {
	    if (from_tty && count != 0)
	      vorn_printf (_("Ignore count ignored for tracepoint %d."),
			   bptnum);
	    // Tracepoints do not take an ignore count, so this leaves without storing it or notifying
	    // observers.
	    return;
	  }
	b->ignore_count = count;

	if (!from_tty)
	  ;
	else if (count == 0)
	  vorn_printf (_("Will stop next time "
			 "breakpoint %d is reached."),
		       bptnum);
	else if (count == 1)
	  vorn_printf (_("Will ignore next crossing of breakpoint %d."),
		       bptnum);
	else
	  vorn_printf (_("Will ignore next %d "
			 "crossings of breakpoint %d."),
		       count, bptnum);
	vorn::observers::breakpoint_modified.notify (b);
	return;
      }

  error (_("No breakpoint number %d."), bptnum);
}

void
ignore_command (const char *args, int from_tty)
{
  const char *p = args;
  int num;

  if (p == 0)
    error_no_arg (_("a breakpoint number"));

  num = get_number (&p);
  if (num == 0)
    error (_("bad breakpoint number: '%s'"), args);
  if (*p == 0)
    error (_("Second argument (specified ignore-count) is missing."));

  // The count is the value of an expression, so a convenience variable works as well as a number.
  set_ignore_count (num, (int) value_as_long (parse_and_eval (p)),
		    from_tty);
  // The messages of set_ignore_count have no newline of their own.
  if (from_tty)
    vorn_printf ("\n");
}

/* Breakpoint numbers.  */

static void
map_breakpoint_number_range (std::pair<int, int> bp_num_range,
			     vorn::function_view<void (breakpoint *)> function)
{
  // Zero is what a number that could not be read comes out as, so it is warned about and not
  // looked up.
  if (bp_num_range.first == 0)
    {
      warning (_("bad breakpoint number at or near '%d'"),
	       bp_num_range.first);
    }
  else
    {
      // Both ends are included. A number that matches nothing is reported and the walk goes on.
      for (int i = bp_num_range.first; i <= bp_num_range.second; i++)
	{
	  bool match = false;

	  // This form of the walk allows the callback to delete the breakpoint it is given.
	  for (breakpoint *b : all_breakpoints_safe ())
	    if (b->number == i)
	      {
		match = true;
		function (b);
		break;
	      }
	  if (!match)
	    vorn_printf (_("No breakpoint number %d.\n"), i);
	}
    }
}

void
map_breakpoint_numbers (const char *args,
			vorn::function_view<void (breakpoint *)> function)
{
  if (args == 0 || *args == '\0')
    error_no_arg (_("one or more breakpoint numbers"));

  number_or_range_parser parser (args);

  while (!parser.finished ())
    {
      // The parser expands ranges, so "4-6" arrives as 4, 5 and 6 in three calls, each passed on
      // as a range of one.
      int num = parser.get_number ();
      map_breakpoint_number_range (std::make_pair (num, num), function);
    }
}

void
map_breakpoint_number_range_public (std::pair<int, int> range,
				    vorn::function_view<void (breakpoint *)> f)
{
  map_breakpoint_number_range (range, f);
}

/* Tracepoint counts.  */

static void
trace_pass_set_count (tracepoint *tp, int count, int from_tty)
{
  tp->pass_count = count;
  vorn::observers::breakpoint_modified.notify (tp);
  if (from_tty)
    vorn_printf (_("Setting tracepoint %d's passcount to %d\n"),
		 tp->number, count);
}

/* The tracepoint *ARG names, or the last one; null with a message.  */

tracepoint *
get_tracepoint_by_number (const char **arg, number_or_range_parser *parser)
{
  int tpnum;
  // Saved before get_number moves *ARG, so the message can show the text as it was given.
  const char *instring = arg == nullptr ? nullptr : *arg;

  if (parser != nullptr)
    {
      vorn_assert (!parser->finished ());
      // A parser takes precedence over ARG, which then serves only for the error message.
      tpnum = parser->get_number ();
    }
  else if (arg == nullptr || *arg == nullptr || !**arg)
    tpnum = tracepoint_count;
  else
    tpnum = get_number (arg);

  // Also covers the default case when no tracepoint has been made and tracepoint_count is 0.
  if (tpnum <= 0)
    {
      if (instring && *instring)
	vorn_printf (_("bad tracepoint number at or near '%s'\n"),
		     instring);
      else
	vorn_printf (_("No previous tracepoint\n"));
      return nullptr;
    }

  for (tracepoint *t : all_tracepoints ())
    if (t->number == tpnum)
      return t;

  vorn_printf ("No tracepoint number %d.\n", tpnum);
  return nullptr;
}

void
trace_pass_command (const char *args, int from_tty)
{
  ULONGEST count;

  if (args == 0 || *args == 0)
    error (_("passcount command requires an "
	     "argument (count + optional TP num)"));

  // Leaves args after the digits: for "5 2" the count is 5 and the tracepoint number 2 is still to
  // be read.
  count = strtoulst (args, &args, 10);

  args = skip_spaces (args);
  // Nothing may follow "all", so both "all 3" and "allx" are refused before any count changes.
  if (*args && strncasecmp (args, "all", 3) == 0)
    {
      args += 3;
      if (*args)
	error (_("Junk at end of arguments."));

      for (tracepoint *t : all_tracepoints ())
	trace_pass_set_count (t, count, from_tty);
    }
  else if (*args == '\0')
    {
      // With args at its end, this picks the last tracepoint made.
      tracepoint *t1 = get_tracepoint_by_number (&args, nullptr);
      if (t1)
	trace_pass_set_count (t1, count, from_tty);
    }
  else
    {
      number_or_range_parser parser (args);
      while (!parser.finished ())
	{
	  tracepoint *t1 = get_tracepoint_by_number (&args, &parser);
	  // A number without a tracepoint has already been reported, so it is passed over and the rest
	  // are still set.
	  if (t1)
	    trace_pass_set_count (t1, count, from_tty);
	}
    }
}

/* Dynamic printf.  */

void
dprintf_breakpoint::after_condition_true (struct bpstat *bs)
{
  /* A dynamic printf never stops the program.  The condition was still
     evaluated, since this runs after it.  */
  bs->stop = 0;

  /* Taken out of the record, so that another breakpoint at the same
     address that stops cannot run it again.  */
  counted_command_line cmds = std::move (bs->commands);
  // cmds now holds the list by itself, so it stays alive while it runs even if one of its commands
  // replaces the breakpoint's own.
  vorn_assert (cmds != nullptr);

  execute_control_commands (cmds.get (), 0);
}

void
agent_printf_command (const char *arg, int from_tty)
{
  // The command exists so that its name is known; the work itself is done by the target.
  error (_("May only run agent-printf on the target"));
}
