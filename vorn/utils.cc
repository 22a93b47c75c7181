// Console output services: screen size and the pager, the print functions,
// yes/no queries, and the report of internal problems with its settings.

#include "vorn/defs.h"
#include "vorn/utils.h"
#include "vorn/version.h"

#include <climits>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <readline/readline.h>
#include <term.h>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/bt-utils.h"
#include "vorn/charset.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/event-top.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/maint.h"
#include "vorn/pager.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/tui/tui.h"
#include "vorn/ui-out.h"
#include "vorn/vorn-demangle.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/scope-exit.h"
#include "vornsupport/vorn_obstack.h"
#include "vornsupport/vorn_regex.h"

/* Screen and pager state.  */

unsigned int lines_per_page;
unsigned int chars_per_line;

/* Lines printed since the last pager prompt, and the output column.  */
static unsigned int lines_printed, chars_printed;

/* Set by "c" at the pager prompt until the next command starts.  */
static bool pagination_disabled_for_command;

/* True once the screen size has been set up.  */
static bool filter_initialized = false;

bool pagination_enabled = true;
bool sevenbit_strings = false;

/* Time spent waiting at pager prompts and queries.  */
static std::chrono::steady_clock::duration prompt_for_continue_wait_time;

/* "set debug timestamp".  */
bool debug_timestamp = false;

int (*deprecated_query_hook) (const char *, va_list);

void
reset_prompt_for_continue_wait_time ()
{
  using namespace std::chrono;

  prompt_for_continue_wait_time = steady_clock::duration::zero ();
}

std::chrono::steady_clock::duration
get_prompt_for_continue_wait_time ()
{
  return prompt_for_continue_wait_time;
}

bool
filtered_printing_initialized ()
{
  return filter_initialized;
}

int
get_chars_per_line ()
{
  return chars_per_line;
}

void
reinitialize_more_filter ()
{
  lines_printed = 0;
  chars_printed = 0;
  pagination_disabled_for_command = false;
}

static void set_screen_size ();
static void set_width ();

void
init_page_info ()
{
  if (batch_flag)
    {
      lines_per_page = UINT_MAX;
      chars_per_line = UINT_MAX;
    }
  else if (!tui_get_command_dimension (&chars_per_line, &lines_per_page))
    {
      int rows, cols;

      /* Make sure the line editor has read the terminal's settings.  */
      rl_reset_terminal (NULL);

      /* Get the screen size from the line editor.  */
      rl_get_screen_size (&rows, &cols);

      if ((rows <= 0 && tgetnum ((char *) "li") < 0)
	  || getenv ("EMACS") != nullptr
	  || getenv ("INSIDE_EMACS") != nullptr)
	{
	  /* The number of lines per page is not mentioned in the terminal
	     description or the output goes to an editor buffer.  */
	  lines_per_page = UINT_MAX;
	}
      else
	lines_per_page = rows;
      chars_per_line = cols;

      /* If the output is not a terminal, don't paginate it.  */
      if (!vorn_stdout->isatty ())
	lines_per_page = UINT_MAX;
    }

  /* The debugger handles window-size changes itself.  */
  rl_catch_sigwinch = 0;

  set_screen_size ();
  set_width ();
}

/* Tell the line editor the screen size.  Values it cannot square without
   overflow stand for unlimited.  */

static void
set_screen_size ()
{
  int rows = lines_per_page;
  int cols = chars_per_line;

  /* The largest value whose square fits in an int.  */
  const int sqrt_int_max = INT_MAX >> (sizeof (int) * 8 / 2);

  if (rows <= 0 || rows > sqrt_int_max)
    {
      rows = sqrt_int_max;
      lines_per_page = UINT_MAX;
    }

  if (cols <= 0 || cols > sqrt_int_max)
    {
      cols = sqrt_int_max;
      chars_per_line = UINT_MAX;
    }

  rl_set_screen_size (rows, cols);
}

static void
set_width ()
{
  if (chars_per_line == 0)
    init_page_info ();

  filter_initialized = true;
}

static void
set_width_command (const char *args, int from_tty, struct cmd_list_element *c)
{
  set_screen_size ();
  set_width ();
}

static void
set_height_command (const char *args, int from_tty,
		    struct cmd_list_element *c)
{
  set_screen_size ();
}

void
set_screen_width_and_height (int width, int height)
{
  lines_per_page = height;
  chars_per_line = width;

  set_screen_size ();
  set_width ();
}

static void
show_lines_per_page (struct ui_file *file, int from_tty,
		     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Number of lines vorn thinks are in a page is %s.\n"),
	       value);
}

static void
show_chars_per_line (struct ui_file *file, int from_tty,
		     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Number of characters vorn thinks "
		 "are in a line is %s.\n"),
	       value);
}

static void
show_pagination_enabled (struct ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("State of pagination is %s.\n"), value);
}

static void
show_sevenbit_strings (struct ui_file *file, int from_tty,
		       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Printing of 8-bit characters "
		       "in strings as \\nnn is %s.\n"),
	       value);
}

static void
show_debug_timestamp (struct ui_file *file, int from_tty,
		      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Timestamping debugging messages is %s.\n"), value);
}

set_batch_flag_and_restore_page_info::set_batch_flag_and_restore_page_info ()
  : m_save_lines_per_page (lines_per_page),
    m_save_chars_per_line (chars_per_line),
    m_save_batch_flag (batch_flag)
{
  batch_flag = 1;
  init_page_info ();
}

set_batch_flag_and_restore_page_info::~set_batch_flag_and_restore_page_info ()
{
  batch_flag = m_save_batch_flag;
  chars_per_line = m_save_chars_per_line;
  lines_per_page = m_save_lines_per_page;

  set_screen_size ();
  set_width ();
}

/* The pager.  */

void
pager_file::flush_wrap_buffer ()
{
  if (!m_paging && !m_wrap_buffer.empty ())
    {
      m_stream->puts (m_wrap_buffer.c_str ());
      m_wrap_buffer.clear ();
    }
}

void
pager_file::flush ()
{
  flush_wrap_buffer ();
  m_stream->flush ();
}

void
pager_file::emit_style_escape (const ui_file_style &style)
{
  if (can_emit_style_escape () && style != m_applied_style)
    {
      m_applied_style = style;
      if (m_paging)
	m_stream->emit_style_escape (style);
      else
	m_wrap_buffer.append (style.to_ansi ());
    }
}

void
pager_file::reset_style ()
{
  if (can_emit_style_escape ())
    {
      m_applied_style = ui_file_style ();
      m_wrap_buffer.append (m_applied_style.to_ansi ());
    }
}

void
pager_file::prompt_for_continue ()
{
  using namespace std::chrono;

  bool disable_pagination = pagination_disabled_for_command;

  scoped_restore save_paging = make_scoped_restore (&m_paging, true);

  /* Clear the current styling.  */
  m_stream->emit_style_escape (ui_file_style ());

  if (annotation_level > 1)
    m_stream->puts (("\n\032\032pre-prompt-for-continue\n"));

  steady_clock::time_point prompt_started = steady_clock::now ();

  std::string prompt
    = "--Type <RET> for more, q to quit, c to continue without paging--";
  if (annotation_level > 1)
    prompt += "\n\032\032prompt-for-continue\n";

  /* Reset the counters first, or the prompt itself would page.  */
  reinitialize_more_filter ();

  scoped_input_handler prepare_input;

  /* Read through the event loop, so that other consoles stay served.  */
  char *ignore = vorn_readline_wrapper (prompt.c_str ());
  SCOPE_EXIT { xfree (ignore); };

  /* Don't count the time spent waiting at the prompt.  */
  prompt_for_continue_wait_time += steady_clock::now () - prompt_started;

  if (annotation_level > 1)
    m_stream->puts (("\n\032\032post-prompt-for-continue\n"));

  if (ignore != NULL)
    {
      char *p = ignore;

      while (*p == ' ' || *p == '\t')
	++p;
      if (p[0] == 'q')
	/* Do not call quit here; there is no need to check for a pending
	   interrupt, the user asked to stop.  */
	throw_quit ("Quit");
      if (p[0] == 'c')
	disable_pagination = true;
    }

  /* Now we have to do this again, so that the prompt line is not counted
     as printed.  */
  reinitialize_more_filter ();
  pagination_disabled_for_command = disable_pagination;

  dont_repeat ();		/* Forget prev cmd -- CR won't repeat it.  */
}

void
pager_file::wrap_here (int indent)
{
  /* This should have been allocated, but be paranoid anyway.  */
  vorn_assert (filter_initialized);

  flush_wrap_buffer ();
  if (chars_per_line == UINT_MAX)	/* No line overflow checking.  */
    {
      m_wrap_column = 0;
    }
  else if (chars_printed >= chars_per_line)
    {
      this->puts ("\n");
      if (indent != 0)
	this->puts (n_spaces (indent));
      m_wrap_column = 0;
    }
  else
    {
      m_wrap_column = chars_printed;
      m_wrap_indent = indent;
      m_wrap_style = m_applied_style;
    }
}

void
pager_file::puts (const char *linebuffer)
{
  const char *lineptr;

  if (linebuffer == 0)
    return;

  /* Don't do any filtering or wrapping if both are disabled, or before
     the screen size is known.  */
  if (batch_flag
      || !filter_initialized
      || (lines_per_page == UINT_MAX && chars_per_line == UINT_MAX)
      || top_level_interpreter () == NULL
      || top_level_interpreter ()->interp_ui_out ()->is_mi_like_p ())
    {
      flush_wrap_buffer ();
      m_stream->puts (linebuffer);
      return;
    }

  /* A quit at the prompt abandons the held text of the current line.  */
  auto buffer_clearer
    = make_scope_exit ([&] ()
		       {
			 m_wrap_buffer.clear ();
			 m_wrap_column = 0;
			 m_wrap_indent = 0;
		       });

  /* If the user does "set height 1" then the pager will never work.  Set
     a minimum.  */
  const unsigned int lines_allowed = (lines_per_page > 1
				      ? lines_per_page - 1
				      : 1);

  /* Go through and output each character.  Show line extension when this
     is necessary; prompt user for new page when this is necessary.  */

  lineptr = linebuffer;
  while (*lineptr)
    {
      /* Possible new page.  Note that PAGINATION_DISABLED_FOR_COMMAND
	 might be set during this loop, so we must continue to check it
	 here.  */
      if (pagination_enabled
	  && !pagination_disabled_for_command
	  && lines_printed >= lines_allowed)
	prompt_for_continue ();

      while (*lineptr && *lineptr != '\n')
	{
	  int skip_bytes;

	  /* Print a single line.  */
	  if (*lineptr == '\t')
	    {
	      m_wrap_buffer.push_back ('\t');
	      /* Shifting right by 3 produces the number of tab stops we have
		 already passed, and then adding one and shifting left 3
		 advances to the next tab stop.  */
	      chars_printed = ((chars_printed >> 3) + 1) << 3;
	      lineptr++;
	    }
	  else if (*lineptr == '\033'
		   && skip_ansi_escape (lineptr, &skip_bytes))
	    {
	      m_wrap_buffer.append (lineptr, skip_bytes);
	      /* Note that we don't consider this a character, so we don't
		 increment chars_printed here.  */
	      lineptr += skip_bytes;
	    }
	  else if (*lineptr == '\r')
	    {
	      m_wrap_buffer.push_back (*lineptr);
	      chars_printed = 0;
	      lineptr++;
	    }
	  else
	    {
	      m_wrap_buffer.push_back (*lineptr);
	      chars_printed++;
	      lineptr++;
	    }

	  if (chars_printed >= chars_per_line)
	    {
	      unsigned int save_chars = chars_printed;

	      /* If we change the style, below, we'll want to reset it before
		 continuing to print.  If there is no wrap column, then we'll
		 only reset the style if the pager prompt is given; and to
		 avoid emitting style resets otherwise, we save the style
		 here.  */
	      ui_file_style save_style = m_applied_style;
	      bool did_paginate = false;

	      chars_printed = 0;
	      lines_printed++;
	      if (m_wrap_column)
		{
		  /* We are about to insert a newline at an historic location
		     in the WRAP_BUFFER.  Before we do we want to restore the
		     default style.  To know if we actually need to insert an
		     escape sequence we must restore the current applied
		     style to how it was at the WRAP_COLUMN location.  */
		  m_applied_style = m_wrap_style;
		  m_stream->emit_style_escape (ui_file_style ());
		  /* If we aren't actually wrapping, don't output newline --
		     if chars_per_line is right, we probably just overflowed
		     anyway; if it's wrong, let us keep going.  */
		  m_stream->puts ("\n");
		}
	      else
		this->flush_wrap_buffer ();

	      /* Possible new page.  Note that
		 PAGINATION_DISABLED_FOR_COMMAND might be set during this
		 loop, so we must continue to check it here.  */
	      if (pagination_enabled
		  && !pagination_disabled_for_command
		  && lines_printed >= lines_allowed)
		{
		  prompt_for_continue ();
		  did_paginate = true;
		}

	      /* Now output indentation and wrapped string.  */
	      if (m_wrap_column)
		{
		  m_stream->puts (n_spaces (m_wrap_indent));

		  /* Having finished inserting the wrapping we should restore
		     the style as it was at the WRAP_COLUMN.  */
		  m_stream->emit_style_escape (m_wrap_style);

		  /* The WRAP_BUFFER will still contain content, and that
		     content might set some alternative style.  Restore
		     APPLIED_STYLE as it was before we started wrapping,
		     this reflects the current style for the last character
		     in WRAP_BUFFER.  */
		  m_applied_style = save_style;

		  /* Note that this can set chars_printed > chars_per_line if
		     we are printing a long string.  */
		  chars_printed = m_wrap_indent + (save_chars - m_wrap_column);
		  m_wrap_column = 0;	/* And disable fancy wrap.  */
		}
	      else if (did_paginate)
		m_stream->emit_style_escape (save_style);
	    }
	}

      if (*lineptr == '\n')
	{
	  chars_printed = 0;
	  wrap_here (0); /* Spit out chars, cancel further wraps.  */
	  lines_printed++;
	  m_stream->puts ("\n");
	  lineptr++;
	}
    }

  buffer_clearer.release ();
}

void
pager_file::write (const char *buf, long length_buf)
{
  /* The pager counts characters of text; take the bytes as one.  */
  std::string str (buf, length_buf);
  this->puts (str.c_str ());
}

/* Print functions.  */

void
vorn_puts (const char *linebuffer, struct ui_file *stream)
{
  stream->puts (linebuffer);
}

void
vorn_putc (int c, struct ui_file *stream)
{
  stream->putc (c);
}

void
vorn_putc (int c)
{
  vorn_stdout->putc (c);
}

void
vorn_vprintf (struct ui_file *stream, const char *format, va_list args)
{
  stream->vprintf (format, args);
}

void
vorn_printf (struct ui_file *stream, const char *format, ...)
{
  va_list args;

  va_start (args, format);
  vorn_vprintf (stream, format, args);
  va_end (args);
}

void
vorn_vprintf (const char *format, va_list args)
{
  vorn_vprintf (vorn_stdout, format, args);
}

void
vorn_printf (const char *format, ...)
{
  va_list args;

  va_start (args, format);
  vorn_vprintf (vorn_stdout, format, args);
  va_end (args);
}

void
vorn_flush (struct ui_file *stream)
{
  stream->flush ();
}

void
flush_streams ()
{
  vorn_stdout->flush ();
  vorn_stderr->flush ();
}

void
printf_unfiltered (const char *format, ...)
{
  va_list args;

  va_start (args, format);
  string_file file (vorn_stdout->can_emit_style_escape ());
  file.vprintf (format, args);
  vorn_stdout->puts_unfiltered (file.string ().c_str ());
  va_end (args);
}

void
fputs_styled (const char *linebuffer, const ui_file_style &style,
	      ui_file *stream)
{
  stream->emit_style_escape (style);
  vorn_puts (linebuffer, stream);
  stream->emit_style_escape (ui_file_style ());
}

void
fprintf_styled (struct ui_file *stream, const ui_file_style &style,
		const char *format, ...)
{
  va_list args;

  stream->emit_style_escape (style);
  va_start (args, format);
  vorn_vprintf (stream, format, args);
  va_end (args);
  stream->emit_style_escape (ui_file_style ());
}

void
fputs_highlighted (const char *str, const compiled_regex &highlight,
		   struct ui_file *stream)
{
  regmatch_t pmatch;

  while (*str && highlight.exec (str, 1, &pmatch, 0) == 0)
    {
      size_t n_highlight = pmatch.rm_eo - pmatch.rm_so;

      /* Output the part before pmatch with current style.  */
      while (pmatch.rm_so > 0)
	{
	  vorn_putc (*str, stream);
	  pmatch.rm_so--;
	  str++;
	}

      /* Output pmatch with the highlight style.  */
      stream->emit_style_escape (highlight_style.style ());
      while (n_highlight > 0)
	{
	  vorn_putc (*str, stream);
	  n_highlight--;
	  str++;
	}
      stream->emit_style_escape (ui_file_style ());

      /* A pattern that matches the empty string would never advance;
	 print one character as it is.  */
      if (pmatch.rm_eo == pmatch.rm_so && *str != '\0')
	{
	  vorn_putc (*str, stream);
	  str++;
	}
    }

  /* Output the trailing part of STR not matching HIGHLIGHT.  */
  if (*str)
    vorn_puts (str, stream);
}

void
begin_line ()
{
  if (chars_printed > 0)
    vorn_puts ("\n");
}

const char *
n_spaces (int n)
{
  static std::string spaces;

  if (n < 0)
    n = 0;
  if ((size_t) n > spaces.size ())
    spaces.assign (n, ' ');
  return spaces.c_str () + (spaces.size () - n);
}

void
print_spaces (int n, struct ui_file *stream)
{
  vorn_puts (n_spaces (n), stream);
}

void
puts_tabular (char *string, int width, int right)
{
  int spaces = 0;
  int stringlen;
  char *spacebuf;

  vorn_assert (chars_per_line > 0);
  if (chars_per_line == UINT_MAX)
    {
      vorn_puts (string);
      vorn_puts ("\n");
      return;
    }

  if (((chars_printed - 1) / width + 2) * width >= chars_per_line)
    vorn_puts ("\n");

  if (width >= (int) chars_per_line)
    width = chars_per_line - 1;

  stringlen = strlen (string);

  if (chars_printed > 0)
    spaces = width - (chars_printed - 1) % width - 1;
  if (right)
    spaces += width - stringlen;
  /* A string wider than its column gets no padding.  */
  if (spaces < 0)
    spaces = 0;

  spacebuf = (char *) alloca (spaces + 1);
  spacebuf[spaces] = '\0';
  while (spaces--)
    spacebuf[spaces] = ' ';

  vorn_puts (spacebuf);
  vorn_puts (string);
}

/* Queries.  */

scoped_input_handler::scoped_input_handler ()
  : m_quit_handler (quit_handler),
    m_ui (NULL)
{
  quit_handler = default_quit_handler;
  target_terminal::ours ();
  ui_register_input_event_handler (current_ui);
  if (current_ui->prompt_state == PROMPT_BLOCKED)
    m_ui = current_ui;
}

scoped_input_handler::~scoped_input_handler ()
{
  if (m_ui != NULL)
    ui_unregister_input_event_handler (m_ui);
  quit_handler = m_quit_handler;
}

int
defaulted_query (const char *ctlstr, const char defchar, va_list args)
{
  int retval;
  int def_value;
  char def_answer, not_def_answer;
  const char *y_string, *n_string;

  /* Set up according to which answer is the default.  */
  if (defchar == '\0')
    {
      def_value = 1;
      def_answer = 'Y';	/* ignored */
      not_def_answer = 'N';	/* ignored */
      y_string = "y";
      n_string = "n";
    }
  else if (defchar == 'y')
    {
      def_value = 1;
      def_answer = 'Y';
      not_def_answer = 'N';
      y_string = "[y]";
      n_string = "n";
    }
  else
    {
      def_value = 0;
      def_answer = 'N';
      not_def_answer = 'Y';
      y_string = "y";
      n_string = "[n]";
    }

  /* Automatically answer the default value if the user did not want
     prompts or the command was issued with the server prefix.  */
  if (!confirm || server_command)
    return def_value;

  /* If input isn't coming from the user directly, just say what question
     we're asking, and then answer the default automatically.  This way,
     important error messages don't get lost when talking to a front
     end.  */
  if (current_ui->instream != current_ui->stdin_stream
      || !current_ui->input_interactive_p ()
      /* Restrict queries to the main UI.  */
      || current_ui != main_ui)
    {
      target_terminal::scoped_restore_terminal_state term_state;
      target_terminal::ours_for_output ();
      vorn_stdout->wrap_here (0);
      vorn_vprintf (vorn_stdout, ctlstr, args);

      vorn_printf (_("(%s or %s) [answered %c; input not from terminal]\n"),
		   y_string, n_string, def_answer);

      return def_value;
    }

  if (deprecated_query_hook)
    {
      target_terminal::scoped_restore_terminal_state term_state;
      return deprecated_query_hook (ctlstr, args);
    }

  /* Format the question outside of the loop, to avoid reusing args.  */
  std::string question = message_vprintf (ctlstr, args);
  std::string prompt
    = string_printf (_("%s%s(%s or %s) %s"),
		     annotation_level > 1 ? "\n\032\032pre-query\n" : "",
		     question.c_str (), y_string, n_string,
		     annotation_level > 1 ? "\n\032\032query\n" : "");

  /* Used to add duration we waited for user to respond to
     prompt_for_continue_wait_time.  */
  using namespace std::chrono;
  steady_clock::time_point prompt_started = steady_clock::now ();

  scoped_input_handler prepare_input;

  while (1)
    {
      char *response, answer;

      vorn_flush (vorn_stdout);
      response = vorn_readline_wrapper (prompt.c_str ());

      if (response == NULL)	/* C-d  */
	{
	  vorn_printf (_("EOF [assumed %c]\n"), def_answer);
	  retval = def_value;
	  break;
	}

      answer = response[0];
      xfree (response);

      if (answer >= 'a')
	answer -= 040;
      /* Check answer.  For the non-default, the user must specify the
	 non-default explicitly.  */
      if (answer == not_def_answer)
	{
	  retval = !def_value;
	  break;
	}
      /* Otherwise, if a default was specified, the user may either
	 specify the required input or have it default by entering
	 nothing.  */
      if (answer == def_answer
	  || (defchar != '\0' && answer == '\0'))
	{
	  retval = def_value;
	  break;
	}
      /* Invalid entries are not defaulted and require another selection.  */
      vorn_printf (_("Please answer %s or %s.\n"),
		   y_string, n_string);
    }

  /* Add time spend in this routine to prompt_for_continue_wait_time.  */
  prompt_for_continue_wait_time += steady_clock::now () - prompt_started;

  if (annotation_level > 1)
    vorn_printf (("\n\032\032post-query\n"));
  return retval;
}

int
nquery (const char *ctlstr, ...)
{
  va_list args;
  int ret;

  va_start (args, ctlstr);
  ret = defaulted_query (ctlstr, 'n', args);
  va_end (args);
  return ret;
}

int
yquery (const char *ctlstr, ...)
{
  va_list args;
  int ret;

  va_start (args, ctlstr);
  ret = defaulted_query (ctlstr, 'y', args);
  va_end (args);
  return ret;
}

int
query (const char *ctlstr, ...)
{
  va_list args;
  int ret;

  va_start (args, ctlstr);
  ret = defaulted_query (ctlstr, '\0', args);
  va_end (args);
  return ret;
}

/* Internal problems.  */

void
abort_with_message (const char *msg)
{
  if (current_ui == NULL)
    fputs (msg, stderr);
  else
    vorn_puts (msg, vorn_stderr);

  abort ();
}

void
dump_core ()
{
  struct rlimit rlim;
  rlim.rlim_cur = rlim.rlim_max = RLIM_INFINITY;

  setrlimit (RLIMIT_CORE, &rlim);

  /* Ensure that the SIGABRT we're about to raise will immediately cause
     the process to exit, not be caught by a handler.  */
  signal (SIGABRT, SIG_DFL);

  abort ();		/* This will dump core.  */
}

int
can_dump_core (enum resource_limit_kind limit_kind)
{
  struct rlimit rlim;

  /* Be quiet and assume we can dump if an error is returned.  */
  if (getrlimit (RLIMIT_CORE, &rlim) != 0)
    return 1;

  switch (limit_kind)
    {
    case LIMIT_CUR:
      if (rlim.rlim_cur == 0)
	return 0;
      /* Fall through.  */

    case LIMIT_MAX:
      if (rlim.rlim_max == 0)
	return 0;
    }

  return 1;
}

void
warn_cant_dump_core (const char *reason)
{
  vorn_printf (vorn_stderr,
	       _("%s\nUnable to dump core, use `ulimit -c"
		 " unlimited' before executing VORN next time.\n"),
	       reason);
}

static const char internal_problem_ask[] = "ask";
static const char internal_problem_yes[] = "yes";
static const char internal_problem_no[] = "no";
static const char *const internal_problem_modes[] =
{
  internal_problem_ask,
  internal_problem_yes,
  internal_problem_no,
  NULL
};

/* One kind of internal problem and what to do about it.  */

struct internal_problem
{
  const char *name;
  bool user_settable_should_quit;
  const char *should_quit;
  bool user_settable_should_dump_core;
  const char *should_dump_core;
  bool user_settable_should_print_backtrace;
  bool should_print_backtrace;
};

static struct internal_problem internal_error_problem = {
  "internal-error", true, internal_problem_ask, true, internal_problem_ask,
  true, true
};

static struct internal_problem internal_warning_problem = {
  "internal-warning", true, internal_problem_ask, true, internal_problem_ask,
  true, false
};

static struct internal_problem demangler_warning_problem = {
  "demangler-warning", true, internal_problem_ask, false, internal_problem_no,
  false, false
};

/* Whether the current console reads its lines through the line editor.  */
static bool
console_reads_with_line_editor ()
{
  return current_ui != nullptr && vorn_rl_callback_handler_installed_p ();
}

/* Report an internal problem; returns only when the user chose to go
   on.  */

static void ATTRIBUTE_PRINTF (4, 0)
internal_vproblem (struct internal_problem *problem,
		   const char *file, int line, const char *fmt, va_list ap)
{
  static int dejavu;
  int quit_p;
  int dump_core_p;
  std::string reason;

  /* Don't allow infinite error/warning recursion.  */
  {
    static const char msg[] = "Recursive internal problem.\n";

    switch (dejavu)
      {
      case 0:
	dejavu = 1;
	break;
      case 1:
	dejavu = 2;
	abort_with_message (msg);
      default:
	dejavu = 3;
	/* Newer GLIBC versions put the warn_unused_result attribute on
	   write, but this is one of those rare cases where ignoring the
	   return value is correct.  Casting to (void) does not fix this
	   problem.  This is the solution suggested at
	   https://gcc.gnu.org/bugzilla/show_bug.cgi?id=25509.  */
	if (::write (STDERR_FILENO, msg, sizeof (msg)) != sizeof (msg))
	  abort (); /* ARI: abort */
	exit (1);
      }
  }

  /* Create a string containing the full error/warning message.  Need to
     call query with this full string, as otherwize the reason (error/
     warning) and question become separated.  Format using a style
     similar to a compiler error message.  Include extra detail so that
     the user knows that they are living on the edge.  */
  {
    std::string msg = message_vprintf (fmt, ap);
    reason = string_printf ("%s:%d: %s: %s\n"
			    "A problem internal to VORN has been detected,\n"
			    "further debugging may prove unreliable.",
			    file, line, problem->name, msg.c_str ());
  }

  /* Fall back to abort_with_message if vorn_stderr is not set up.  */
  if (current_ui == NULL)
    {
      fputs (reason.c_str (), stderr);
      abort_with_message ("\n");
    }

  /* Try to get the message out and at the start of a new line.  */
  target_terminal::scoped_restore_terminal_state term_state;
  if (target_supports_terminal_ours ())
    target_terminal::ours_for_output ();
  if (filtered_printing_initialized () && chars_printed != 0)
    vorn_puts ("\n", vorn_stdout);

  /* Emit the message unless query will emit it below.  */
  if (!(problem->should_quit == internal_problem_ask
	&& confirm
	&& filtered_printing_initialized ()
	&& console_reads_with_line_editor ())
      || problem->should_print_backtrace)
    vorn_printf (vorn_stderr, "%s\n", reason.c_str ());

  if (problem->should_print_backtrace)
    vorn_internal_backtrace ();

  if (problem->should_quit == internal_problem_ask)
    {
      /* Default (yes/batch case) is to quit VORN.  When in batch mode
	 this lessens the likelihood of VORN going into an infinite loop.  */
      if (!confirm || !filtered_printing_initialized ()
	  || !console_reads_with_line_editor ())
	quit_p = 1;
      else
	quit_p = query (_("%s\nQuit this debugging session? "),
			reason.c_str ());
    }
  else if (problem->should_quit == internal_problem_yes)
    quit_p = 1;
  else if (problem->should_quit == internal_problem_no)
    quit_p = 0;
  else
    internal_error (_("bad switch"));

  vorn_puts (_("\nThis is a bug, please report it."), vorn_stderr);
  vorn_printf (vorn_stderr, _("  For instructions, see:\n%ps."),
	       styled_string (file_name_style.style (), VORN_REPORT_BUGS_TO));
  vorn_puts ("\n\n", vorn_stderr);

  if (problem->should_dump_core == internal_problem_ask)
    {
      if (!can_dump_core (LIMIT_MAX))
	{
	  warn_cant_dump_core (reason.c_str ());
	  dump_core_p = 0;
	}
      else if (!filtered_printing_initialized ()
	       || !console_reads_with_line_editor ())
	dump_core_p = 1;
      else
	{
	  /* Default (yes/batch case) is to dump core.  This leaves a
	     snapshot of the inferior and the debugger at the point the
	     problem occurred.  */
	  dump_core_p = query (_("%s\nCreate a core file of VORN? "),
			       reason.c_str ());
	}
    }
  else if (problem->should_dump_core == internal_problem_yes)
    {
      dump_core_p = can_dump_core (LIMIT_MAX);
      if (!dump_core_p)
	warn_cant_dump_core (reason.c_str ());
    }
  else if (problem->should_dump_core == internal_problem_no)
    dump_core_p = 0;
  else
    internal_error (_("bad switch"));

  if (quit_p)
    {
      if (dump_core_p)
	dump_core ();
      else
	exit (1);
    }
  else
    {
      if (dump_core_p)
	{
#ifdef HAVE_WORKING_FORK
	  if (fork () == 0)
	    dump_core ();
#else
	  if (fork () == 0)
	    dump_core ();
#endif
	}
    }

  dejavu = 0;
}

void
internal_vproblem_hook (enum internal_problem_kind kind, const char *file,
			int line, const char *fmt, va_list ap)
{
  struct internal_problem *problem;

  switch (kind)
    {
    case INTERNAL_ERROR_PROBLEM:
      problem = &internal_error_problem;
      break;
    case INTERNAL_WARNING_PROBLEM:
      problem = &internal_warning_problem;
      break;
    default:
      problem = &demangler_warning_problem;
      break;
    }
  internal_vproblem (problem, file, line, fmt, ap);
}

/* Register the maintenance settings of one kind of internal problem.  */

static void
add_internal_problem_command (struct internal_problem *problem)
{
  struct cmd_list_element **set_cmd_list;
  struct cmd_list_element **show_cmd_list;

  set_cmd_list = XNEW (struct cmd_list_element *);
  show_cmd_list = XNEW (struct cmd_list_element *);
  *set_cmd_list = NULL;
  *show_cmd_list = NULL;

  /* The add_basic_prefix_cmd and add_show_prefix_cmd functions take
     ownership of the string passed in, which is why we don't need to free
     set_doc and show_doc in this function.  */
  const char *set_doc
    = xstrprintf (_("Configure what VORN does when %s is detected."),
		  problem->name);
  const char *show_doc
    = xstrprintf (_("Show what VORN does when %s is detected."),
		  problem->name);

  add_setshow_prefix_cmd (problem->name, class_maintenance,
			  set_doc, show_doc, set_cmd_list, show_cmd_list,
			  &maintenance_set_cmdlist, &maintenance_show_cmdlist);

  if (problem->user_settable_should_quit)
    {
      std::string set_quit_doc
	= string_printf (_("Set whether VORN should quit when an %s is "
			   "detected."), problem->name);
      std::string show_quit_doc
	= string_printf (_("Show whether VORN will quit when an %s is "
			   "detected."), problem->name);
      add_setshow_enum_cmd ("quit", class_maintenance,
			    internal_problem_modes,
			    &problem->should_quit,
			    set_quit_doc.c_str (),
			    show_quit_doc.c_str (),
			    NULL, /* help_doc */
			    NULL, /* setfunc */
			    NULL, /* showfunc */
			    set_cmd_list,
			    show_cmd_list);
    }

  if (problem->user_settable_should_dump_core)
    {
      std::string set_core_doc
	= string_printf (_("Set whether VORN should create a core file of "
			   "VORN when %s is detected."), problem->name);
      std::string show_core_doc
	= string_printf (_("Show whether VORN will create a core file of "
			   "VORN when %s is detected."), problem->name);
      add_setshow_enum_cmd ("corefile", class_maintenance,
			    internal_problem_modes,
			    &problem->should_dump_core,
			    set_core_doc.c_str (),
			    show_core_doc.c_str (),
			    NULL, /* help_doc */
			    NULL, /* setfunc */
			    NULL, /* showfunc */
			    set_cmd_list,
			    show_cmd_list);
    }

  if (problem->user_settable_should_print_backtrace)
    {
      std::string set_bt_doc
	= string_printf (_("Set whether VORN should print a backtrace of "
			   "VORN when %s is detected."), problem->name);
      std::string show_bt_doc
	= string_printf (_("Show whether VORN will print a backtrace of "
			   "VORN when %s is detected."), problem->name);
      add_setshow_boolean_cmd ("backtrace", class_maintenance,
			       &problem->should_print_backtrace,
			       set_bt_doc.c_str (),
			       show_bt_doc.c_str (),
			       NULL, /* help_doc */
			       vorn_internal_backtrace_set_cmd,
			       NULL, /* showfunc */
			       set_cmd_list,
			       show_cmd_list);
    }
}

/* Addresses.  */

/* ADDR within its address space, without the bits above ARCH's address
   width.  */

static CORE_ADDR
address_significant (struct vornarch *arch, CORE_ADDR addr)
{
  CORE_ADDR seg = vornarch_segment_address_from_core_address (arch, addr);
  int addr_bit = vornarch_addr_bit (arch);
  if (addr_bit < (int) (sizeof (CORE_ADDR) * CHAR_BIT))
    seg &= ((CORE_ADDR) 1 << addr_bit) - 1;
  return seg;
}

const char *
paddress (struct vornarch *arch, CORE_ADDR addr)
{
  return hex_string (address_significant (arch, addr));
}

const char *
print_core_address (struct vornarch *arch, CORE_ADDR address)
{
  CORE_ADDR seg = address_significant (arch, address);
  if (vornarch_addr_bit (arch) <= 32)
    return hex_string_custom (seg, 8);
  else
    return hex_string_custom (seg, 16);
}

std::string
paspace (struct vornarch *arch, CORE_ADDR addr)
{
  ULONGEST id = vornarch_address_space_id_from_core_address (arch, addr);
  if (id == 0)
    return "";
  const char *name = vornarch_address_space_id_to_name (arch, id);
  if (name == nullptr)
    return "";
  return std::string (name) + "#";
}

std::string
paspace_and_addr (struct vornarch *arch, CORE_ADDR addr)
{
  return paspace (arch, addr) + paddress (arch, addr);
}

std::string
print_aspace_and_address (struct vornarch *arch, CORE_ADDR addr)
{
  return paspace (arch, addr) + print_core_address (arch, addr);
}

/* Escapes.  */

int
parse_escape (struct vornarch *arch, const char **string_ptr)
{
  int target_char = -2;	/* Initialize to avoid GCC warnings.  */
  int c = *(*string_ptr)++;

  switch (c)
    {
    case '\0':
      /* Nothing follows the backslash: nothing is consumed.  */
      (*string_ptr)--;
      return 0;

    case '\n':
      return -2;

    case '0': case '1': case '2': case '3':
    case '4': case '5': case '6': case '7':
      {
	/* Up to three octal digits, taken as they are.  */
	int i = c - '0';
	for (int count = 1; count < 3; count++)
	  {
	    c = **string_ptr;
	    if (c < '0' || c > '7')
	      break;
	    (*string_ptr)++;
	    i = i * 8 + (c - '0');
	  }
	return i;
      }

    case 'a':
      target_char = '\a';
      break;
    case 'b':
      target_char = '\b';
      break;
    case 'f':
      target_char = '\f';
      break;
    case 'n':
      target_char = '\n';
      break;
    case 'r':
      target_char = '\r';
      break;
    case 't':
      target_char = '\t';
      break;
    case 'v':
      target_char = '\v';
      break;

    default:
      target_char = c;
      break;
    }

  /* The character is one of the target's set; the caller wants it in
     the host's.  */
  auto_obstack host_data;
  vorn_byte target_byte = target_char;
  const char *target_set = target_charset (arch);
  convert_between_encodings (target_set, host_charset (), &target_byte, 1, 1,
			     &host_data, translit_none);
  if (obstack_object_size (&host_data) != 1)
    error (_("The escape sequence `\\%c' is equivalent to plain `%c',"
	     " which has no equivalent\nin the `%s' character set."),
	   c, c, target_set);
  return *(unsigned char *) obstack_base (&host_data);
}

/* Symbols.  */

void
fprintf_symbol (struct ui_file *stream, const char *name,
		enum language lang, int arg_mode)
{
  if (name == NULL)
    return;

  if (demangle)
    {
      vorn::unique_xmalloc_ptr<char> demangled
	= language_demangle (language_def (lang), name, arg_mode);
      if (demangled != nullptr)
	{
	  vorn_puts (demangled.get (), stream);
	  return;
	}
    }
  vorn_puts (name, stream);
}

int
strncmp_iw_with_mode (const char *string1, const char *string2,
		      size_t string2_len, strncmp_iw_mode mode,
		      enum language language,
		      completion_match_for_lcd *match_for_lcd,
		      bool ignore_template_params)
{
  strncmp_iw_rules rules;
  rules.cplus = language == language_cplus;
  rules.colon_scopes = (language == language_cplus
			|| language == language_rust
			|| language == language_fortran);
  rules.case_sensitive = case_sensitivity == case_sensitive_on;

  auto mark = [match_for_lcd] (const char *begin, const char *end)
    {
      match_for_lcd->mark_ignored_range (begin, end);
    };
  if (match_for_lcd != nullptr)
    return strncmp_iw_with_mode (string1, string2, string2_len, mode, rules,
				 mark, ignore_template_params);
  return strncmp_iw_with_mode (string1, string2, string2_len, mode, rules,
			       nullptr, ignore_template_params);
}

void _initialize_utils ();
void
_initialize_utils ()
{
  add_setshow_uinteger_cmd ("width", class_support, &chars_per_line, _("\
Set number of characters where VORN should wrap lines of its output."), _("\
Show number of characters where VORN should wrap lines of its output."), _("\
This affects where VORN wraps its output to fit the screen width.\n\
Setting this to \"unlimited\" or zero prevents VORN from wrapping its output."),
			    set_width_command,
			    show_chars_per_line,
			    &setlist, &showlist);

  add_setshow_uinteger_cmd ("height", class_support, &lines_per_page, _("\
Set number of lines in a page for VORN output pagination."), _("\
Show number of lines in a page for VORN output pagination."), _("\
This affects the number of lines after which VORN will pause\n\
its output and ask you whether to continue.\n\
Setting this to \"unlimited\" or zero causes VORN never pause during output."),
			    set_height_command,
			    show_lines_per_page,
			    &setlist, &showlist);

  add_setshow_boolean_cmd ("pagination", class_support,
			   &pagination_enabled, _("\
Set state of VORN output pagination."), _("\
Show state of VORN output pagination."), _("\
When pagination is ON, VORN pauses at end of each screenful of\n\
its output and asks you whether to continue.\n\
Turning pagination off is an alternative to \"set height unlimited\"."),
			   NULL,
			   show_pagination_enabled,
			   &setlist, &showlist);

  add_setshow_boolean_cmd ("sevenbit-strings", class_support,
			   &sevenbit_strings, _("\
Set printing of 8-bit characters in strings as \\nnn."), _("\
Show printing of 8-bit characters in strings as \\nnn."), NULL,
			   NULL,
			   show_sevenbit_strings,
			   &setprintlist, &showprintlist);

  add_setshow_boolean_cmd ("timestamp", class_maintenance,
			    &debug_timestamp, _("\
Set timestamping of debugging messages."), _("\
Show timestamping of debugging messages."), _("\
When set, debugging messages will be marked with seconds and microseconds."),
			   NULL,
			   show_debug_timestamp,
			   &setdebuglist, &showdebuglist);

  add_internal_problem_command (&internal_error_problem);
  add_internal_problem_command (&internal_warning_problem);
  add_internal_problem_command (&demangler_warning_problem);
}
