// Terminal input and output of the full-screen interface: text with style
// escapes into curses windows, colours, the edited command line, keys
// back into the line editor's sequences, and the switch of the debugger's
// streams into and out of the command window.

#include "vorn/defs.h"
#include "vorn/tui/tui-io.h"

#include <fcntl.h>
#include <map>
#include <signal.h>
#include <unistd.h>

#include <readline/readline.h>

#include "vorn/cli/cli-out.h"
#include "vorn/completer-display.h"
#include "vorn/event-top.h"
#include "vorn/pager.h"
#include "vorn/top.h"
#include "vorn/tui/tui.h"
#include "vorn/tui/tui-command.h"
#include "vorn/tui/tui-file.h"
#include "vorn/tui/tui-out.h"
#include "vorn/tui/tui-win.h"
#include "vorn/tui/tui-wingeneral.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/async-event.h"
#include "vornsupport/errors.h"
#include "vornsupport/event-loop.h"
#include "vornsupport/filestuff.h"

/* The line editor's echo switch, which its headers do not declare.  */
extern "C" int _rl_echoing_p;

static ui_file *tui_stdout;
static ui_file *tui_stderr;
static ui_file *tui_stdlog;
cli_ui_out *tui_out;
cli_ui_out *tui_old_uiout;

/* What tui_setup_io (1) replaced.  */
static ui_file *tui_old_stdout;
static ui_file *tui_old_stderr;
static ui_file *tui_old_stdlog;
static rl_voidfunc_t *tui_old_rl_redisplay_function;
static rl_vintfunc_t *tui_old_rl_prep_terminal;
static rl_voidfunc_t *tui_old_rl_deprep_terminal;
static rl_compdisp_func_t *tui_old_rl_display_matches_hook;
static rl_getc_func_t *tui_old_rl_getc_function;
static FILE *tui_old_rl_outstream;
static int tui_old_rl_echoing_p;

/* The line editor writes into this pipe while the interface is on; the
   event loop moves what it wrote into the command window.  */
static int tui_readline_pipe[2];
static FILE *tui_rl_outstream;

/* Output the pipe could not take yet; its write end never blocks.  */
static std::string tui_rl_pending;

/* The rest of an escape sequence being handed to the line editor.  */
static const char *cur_seq = nullptr;

static ui_file_style last_style;
static int last_color_pair = -1;

static std::map<ui_file_style::color, int> color_map;
static std::map<std::pair<int, int>, int> color_pair_map;

static bool reverse_mode_p = false;
static ui_file_style::color reverse_save_bg (ui_file_style::NONE);
static ui_file_style::color reverse_save_fg (ui_file_style::NONE);

static const int curses_colors[] = {
  COLOR_BLACK,
  COLOR_RED,
  COLOR_GREEN,
  COLOR_YELLOW,
  COLOR_BLUE,
  COLOR_MAGENTA,
  COLOR_CYAN,
  COLOR_WHITE
};

/* The SIGCONT handler marks this; the repaint runs from the event loop,
   where curses may be used.  */
static async_signal_handler *tui_sigcont_token;

static int tui_getc (FILE *fp);

/* Colours.  */

bool
tui_get_color (const ui_file_style::color &color, int *result)
{
  if (color.is_none ())
    *result = -1;
  else if (color.is_basic ())
    *result = curses_colors[color.get_value ()];
  else
    {
      auto it = color_map.find (color);
      if (it == color_map.end ())
	{
	  /* The colours above the basic ones are made on demand.  */
	  int next = color_map.size () + 8;
	  if (next >= COLORS)
	    return false;
	  uint8_t rgb[3];
	  color.get_rgb (rgb);
	  /* Curses counts from 0 to 1000.  */
	  if (init_color (next, rgb[0] * 1000 / 255, rgb[1] * 1000 / 255,
			  rgb[2] * 1000 / 255) == ERR)
	    return false;
	  color_map[color] = next;
	  *result = next;
	}
      else
	*result = it->second;
    }
  return true;
}

/* The colour pair of FG on BG; 0, the terminal's own, when none is left.  */

static int
get_color_pair (int fg, int bg)
{
  std::pair<int, int> key (fg, bg);
  auto it = color_pair_map.find (key);
  if (it != color_pair_map.end ())
    return it->second;

  int next = color_pair_map.size () + 1;
  if (next >= COLOR_PAIRS)
    return 0;
  init_pair (next, fg, bg);
  color_pair_map[key] = next;
  return next;
}

void
tui_apply_style (WINDOW *w, ui_file_style style)
{
  if (w == nullptr)
    return;

  /* Start from nothing.  */
  wattron (w, A_NORMAL);
  wattroff (w, A_BOLD);
  wattroff (w, A_DIM);
  wattroff (w, A_REVERSE);
  if (last_color_pair != -1)
    wattroff (w, COLOR_PAIR (last_color_pair));
  wattron (w, COLOR_PAIR (0));

  const ui_file_style::color &fg = style.get_foreground ();
  const ui_file_style::color &bg = style.get_background ();
  if (!fg.is_none () || !bg.is_none ())
    {
      int fgi, bgi;
      if (tui_get_color (fg, &fgi) && tui_get_color (bg, &bgi))
	{
	  int pair = get_color_pair (fgi, bgi);
	  if (last_color_pair != -1)
	    wattroff (w, COLOR_PAIR (last_color_pair));
	  wattron (w, COLOR_PAIR (pair));
	  last_color_pair = pair;
	}
    }

  switch (style.get_intensity ())
    {
    case ui_file_style::NORMAL:
      break;

    case ui_file_style::BOLD:
      wattron (w, A_BOLD);
      break;

    case ui_file_style::DIM:
      wattron (w, A_DIM);
      break;

    default:
      vorn_assert_not_reached ("invalid intensity");
    }

  if (style.is_reverse ())
    wattron (w, A_REVERSE);

  last_style = style;
}

/* Apply the control sequence at BUF to W; the number of bytes it took (0
   when BUF starts none).  */

static size_t
apply_ansi_escape (WINDOW *w, const char *buf)
{
  ui_file_style style = last_style;
  size_t n_read;

  if (!style.parse (buf, &n_read))
    return n_read;

  if (reverse_mode_p)
    {
      if (!style_tui_current_position)
	return n_read;

      /* The highlighted line keeps reverse video: swap the colours, which
	 reverse puts back.  */
      if (!style.is_default ())
	{
	  ui_file_style::color bg = style.get_background ();
	  ui_file_style::color fg = style.get_foreground ();
	  style.set_fg (bg);
	  style.set_bg (fg);
	}
      style.set_reverse (true);
    }

  tui_apply_style (w, style);
  return n_read;
}

void
tui_set_reverse_mode (WINDOW *w, bool reverse)
{
  ui_file_style style = last_style;

  reverse_mode_p = reverse;

  if (reverse)
    {
      reverse_save_bg = style.get_background ();
      reverse_save_fg = style.get_foreground ();

      if (!style_tui_current_position)
	{
	  /* Plain reverse video, whatever the text's own style.  */
	  style = ui_file_style ();
	  style.set_reverse (true);
	}
      else
	style.set_reverse (true);
    }
  else
    {
      style.set_fg (reverse_save_fg);
      style.set_bg (reverse_save_bg);
      style.set_reverse (false);
    }

  tui_apply_style (w, style);
}

/* Output.  */

/* Write CH to W, expanding a tab to the next 8-column stop.  */

static void
tui_putc_expanding (WINDOW *w, char c)
{
  if (c == '\t')
    {
      int col = getcurx (w);
      do
	{
	  waddch (w, ' ');
	  ++col;
	}
      while ((col % 8) != 0 && getcurx (w) != 0);
    }
  else
    waddch (w, (unsigned char) c);
}

void
tui_puts (const char *string, WINDOW *w)
{
  if (w == nullptr)
    {
      if (TUI_CMD_WIN == nullptr)
	return;
      w = TUI_CMD_WIN->handle.get ();
    }
  if (w == nullptr)
    return;

  while (true)
    {
      const char *next = strpbrk (string, "\n\1\2\033\t");

      /* Plain text goes in one call.  */
      if (next == nullptr || next > string)
	{
	  size_t len = next == nullptr ? strlen (string) : next - string;
	  if (len > 0)
	    waddnstr (w, string, len);
	}
      if (next == nullptr)
	break;

      char c = *next;
      switch (c)
	{
	case '\1':
	case '\2':
	  /* The line editor's markers of invisible prompt text.  */
	  ++next;
	  break;

	case '\n':
	case '\t':
	  tui_putc_expanding (w, c);
	  ++next;
	  break;

	case '\033':
	  {
	    size_t bytes_read = apply_ansi_escape (w, next);
	    if (bytes_read > 0)
	      next += bytes_read;
	    else
	      {
		/* A lone escape is dropped.  */
		++next;
	      }
	  }
	  break;

	default:
	  vorn_assert_not_reached ("missing case in tui_puts");
	}

      string = next;
    }

  if (TUI_CMD_WIN != nullptr && w == TUI_CMD_WIN->handle.get ())
    TUI_CMD_WIN->start_line = getcury (w);
}

void
tui_write (const char *buf, size_t length)
{
  /* The text ends at the first zero byte.  */
  std::string text (buf, strnlen (buf, length));
  tui_puts (text.c_str ());
}

/* The line editor's pipe.  */

/* Move queued line-editor output into the pipe as far as it takes it.  */

static void
tui_flush_rl_pending ()
{
  while (!tui_rl_pending.empty ())
    {
      ssize_t n = write (tui_readline_pipe[1], tui_rl_pending.data (),
			 tui_rl_pending.size ());
      if (n <= 0)
	break;
      tui_rl_pending.erase (0, n);
    }
}

/* The write function of the line editor's output stream: as much as the
   pipe takes now, the rest queued, so that a long listing never blocks
   the only thread that drains the pipe.  */

static ssize_t
tui_rl_stream_write (void *cookie, const char *buf, size_t size)
{
  tui_flush_rl_pending ();
  size_t done = 0;
  if (tui_rl_pending.empty ())
    {
      ssize_t n = write (tui_readline_pipe[1], buf, size);
      if (n > 0)
	done = n;
    }
  tui_rl_pending.append (buf + done, size - done);
  return size;
}

/* Move what the line editor wrote into the command window.  */

static void
tui_readline_output (int error, vorn_client_data data)
{
  while (true)
    {
      char buf[256];
      ssize_t size = read (tui_readline_pipe[0], buf, sizeof (buf) - 1);
      if (size > 0)
	{
	  if (tui_active)
	    {
	      buf[size] = '\0';
	      tui_puts (buf);
	    }
	  continue;
	}

      /* The pipe is empty: let the queue refill it, until neither holds
	 anything.  */
      size_t before = tui_rl_pending.size ();
      tui_flush_rl_pending ();
      if (tui_rl_pending.size () == before)
	break;
    }
}

/* The prompt and the edited line.  */

void
tui_redisplay_readline ()
{
  if (TUI_CMD_WIN == nullptr || TUI_CMD_WIN->handle == nullptr)
    return;

  /* One-command mode ends when the line is empty again.  */
  if (tui_current_key_mode == TUI_ONE_COMMAND_MODE && rl_end == 0
      && !vorn_in_secondary_prompt_p (current_ui))
    tui_set_key_mode (TUI_SINGLE_KEY_MODE);

  const char *prompt;
  if (tui_current_key_mode == TUI_SINGLE_KEY_MODE)
    prompt = "";
  else
    prompt = rl_display_prompt;
  if (prompt == nullptr)
    prompt = "";

  int c_pos = -1;
  int c_line = -1;
  WINDOW *w = TUI_CMD_WIN->handle.get ();
  int start_line = TUI_CMD_WIN->start_line;
  wmove (w, start_line, 0);
  int prev_col = 0;
  int height = 1;
  bool saw_newline = false;
  for (const char *p = prompt; *p != '\0'; ++p)
    {
      char c = *p;

      if (c == '\1' || c == '\2')
	continue;
      if (c == '\033')
	{
	  size_t bytes_read = apply_ansi_escape (w, p);
	  if (bytes_read > 0)
	    {
	      p += bytes_read - 1;
	      continue;
	    }
	}
      if (c == '\n')
	saw_newline = true;

      if (c == '\t')
	tui_putc_expanding (w, c);
      else
	waddch (w, (unsigned char) c);
      int col = getcurx (w);
      if (col <= prev_col)
	height++;
      prev_col = col;
    }
  TUI_CMD_WIN->start_line = getcury (w);
  if (saw_newline)
    wrefresh (w);

  for (int in = 0; in <= rl_end; in++)
    {
      unsigned char c;

      if (in == rl_point)
	{
	  c_pos = getcurx (w);
	  c_line = getcury (w);
	}

      if (in == rl_end)
	break;

      c = (unsigned char) rl_line_buffer[in];
      if (c == 127)
	{
	  waddch (w, '^');
	  waddch (w, '?');
	}
      else if (c < ' ')
	{
	  waddch (w, '^');
	  waddch (w, c + 0x40);
	  if (c == '\n')
	    TUI_CMD_WIN->start_line = getcury (w);
	}
      else
	waddch (w, c);
      int col = getcurx (w);
      if (col < prev_col)
	height++;
      prev_col = col;
    }
  wclrtobot (w);
  TUI_CMD_WIN->start_line = getcury (w);
  if (c_line >= 0)
    wmove (w, c_line, c_pos);
  TUI_CMD_WIN->start_line -= height - 1;
  if (TUI_CMD_WIN->start_line < 0)
    TUI_CMD_WIN->start_line = 0;

  wrefresh (w);
  fflush (stdout);
}

void
tui_inject_newline_into_command_window ()
{
  vorn_assert (tui_active);

  WINDOW *w = TUI_CMD_WIN->handle.get ();
  if (w == nullptr)
    return;

  /* An empty line repeats the previous command: let the prompt blink in
     place rather than scroll.  */
  if (rl_end == 0 && !vorn_in_secondary_prompt_p (current_ui))
    {
      wmove (w, getcury (w), 0);
      wclrtoeol (w);
      wrefresh (w);
      napms (20);
    }
  else
    {
      /* Past the end of the typed text, which may wrap.  */
      int px, py;
      getyx (w, py, px);
      px += rl_end - rl_point;
      int width = getmaxx (w);
      if (width > 0)
	{
	  py += px / width;
	  px %= width;
	}
      wmove (w, py, px);
      tui_putc_expanding (w, '\n');
      TUI_CMD_WIN->start_line = getcury (w);
    }
}

/* Line-editor hooks.  */

static void
tui_prep_terminal (int notused1)
{
  mousemask (ALL_MOUSE_EVENTS, nullptr);
}

static void
tui_deprep_terminal ()
{
  mousemask (0, nullptr);
}

/* The match lister's operations on the command window.  */

static void
tui_mld_crlf (const struct match_list_displayer *displayer)
{
  tui_putc_expanding (TUI_CMD_WIN->handle.get (), '\n');
  TUI_CMD_WIN->start_line = getcury (TUI_CMD_WIN->handle.get ());
}

static void
tui_mld_putch (const struct match_list_displayer *displayer, int ch)
{
  tui_putc_expanding (TUI_CMD_WIN->handle.get (), ch);
  TUI_CMD_WIN->start_line = getcury (TUI_CMD_WIN->handle.get ());
}

static void
tui_mld_puts (const struct match_list_displayer *displayer, const char *s)
{
  tui_puts (s);
}

static void
tui_mld_flush (const struct match_list_displayer *displayer)
{
  wrefresh (TUI_CMD_WIN->handle.get ());
}

static void
tui_mld_erase_entire_line (const struct match_list_displayer *displayer)
{
  WINDOW *w = TUI_CMD_WIN->handle.get ();
  int cur_y = getcury (w);

  wmove (w, cur_y, 0);
  wclrtoeol (w);
  wmove (w, cur_y, 0);
}

static void
tui_mld_beep (const struct match_list_displayer *displayer)
{
  beep ();
}

/* Read a key from the command window with newline translation off.  */

static int
tui_getc_preserving_nl (FILE *fp)
{
  WINDOW *w = TUI_CMD_WIN->handle.get ();
  nonl ();
  int ch = wgetch (w);
  nl ();
  return ch;
}

static int
tui_mld_getc (FILE *fp)
{
  return tui_getc_preserving_nl (fp);
}

static int
tui_mld_read_key (const struct match_list_displayer *displayer)
{
  rl_getc_function = tui_mld_getc;
  SCOPE_EXIT { rl_getc_function = tui_getc; };
  return rl_read_key ();
}

static void
tui_rl_display_match_list (char **matches, int len, int max)
{
  struct match_list_displayer displayer;

  rl_get_screen_size (&displayer.height, &displayer.width);
  displayer.crlf = tui_mld_crlf;
  displayer.putch = tui_mld_putch;
  displayer.puts = tui_mld_puts;
  displayer.flush = tui_mld_flush;
  displayer.erase_entire_line = tui_mld_erase_entire_line;
  displayer.beep = tui_mld_beep;
  displayer.read_key = tui_mld_read_key;

  vorn_display_match_list (matches, len, max, &displayer);
}

/* Keys.  */

/* The sequence after the escape that the line editor knows for KEY, or
   null.  */

static const char *
tui_key_sequence (int ch)
{
  switch (ch)
    {
    case KEY_UP:
      return "[A";
    case KEY_DOWN:
      return "[B";
    case KEY_RIGHT:
      return "[C";
    case KEY_LEFT:
      return "[D";
    case KEY_HOME:
      return "[H";
    case KEY_END:
      return "[F";
    case KEY_DC:
      return "[3~";
    case KEY_IC:
      return "[2~";
    }

  /* Curses numbers the modified keys at run time.  */
  if (ch >= KEY_MAX)
    {
      static const struct
      {
	const char *name;
	const char *sequence;
      } named_keys[] = {
	{ "kLFT5", "[1;5D" },
	{ "kRIT5", "[1;5C" },
	{ "kDC5", "[3;5~" },
	{ "kLFT3", "[1;3D" },
	{ "kRIT3", "[1;3C" },
      };
      const char *name = keyname (ch);
      if (name != nullptr)
	for (const auto &key : named_keys)
	  if (strcmp (name, key.name) == 0)
	    return key.sequence;
    }
  return nullptr;
}

/* Scroll the focused window for CH; true when CH was such a key.  */

static bool
tui_dispatch_scroll_key (int ch)
{
  tui_win_info *win = tui_win_with_focus ();
  if (win == nullptr || !win->can_scroll ())
    return false;

  switch (ch)
    {
    case KEY_DOWN:
    case KEY_SF:
      win->forward_scroll (1);
      return true;
    case KEY_UP:
    case KEY_SR:
      win->backward_scroll (1);
      return true;
    case KEY_NPAGE:
      win->forward_scroll (0);
      return true;
    case KEY_PPAGE:
      win->backward_scroll (0);
      return true;
    case KEY_LEFT:
      win->right_scroll (1);
      return true;
    case KEY_RIGHT:
      win->left_scroll (1);
      return true;
    }
  return false;
}

/* Report a mouse click to the window under it.  */

static void
tui_dispatch_mouse_event ()
{
  MEVENT mev;
  if (getmouse (&mev) != OK)
    return;

  for (tui_win_info *wi : tui_windows)
    if (mev.x > wi->x && mev.x < wi->x + wi->width - 1
	&& mev.y > wi->y && mev.y < wi->y + wi->height - 1)
      {
	if ((mev.bstate & BUTTON1_CLICKED) != 0
	    || (mev.bstate & BUTTON2_CLICKED) != 0
	    || (mev.bstate & BUTTON3_CLICKED) != 0)
	  {
	    int button = (mev.bstate & BUTTON1_CLICKED) != 0 ? 1
	      : ((mev.bstate & BUTTON2_CLICKED) != 0 ? 2 : 3);
	    wi->click (mev.x - wi->x - 1, mev.y - wi->y - 1, button);
	  }
	break;
      }
}

static int
tui_getc_1 (FILE *fp)
{
  WINDOW *w = TUI_CMD_WIN->handle.get ();

  tui_readline_output (0, nullptr);

  if (cur_seq != nullptr)
    {
      int ch = (unsigned char) *cur_seq++;
      if (*cur_seq == '\0')
	cur_seq = nullptr;
      else
	call_stdin_event_handler_again_p = 1;
      return ch;
    }

  int ch = tui_getc_preserving_nl (fp);

  if (tui_dispatch_scroll_key (ch))
    return 0;

  if (ch == KEY_MOUSE)
    {
      tui_dispatch_mouse_event ();
      return 0;
    }

  if (current_ui->command_editing)
    {
      const char *seq = tui_key_sequence (ch);
      if (seq != nullptr)
	{
	  cur_seq = seq;
	  call_stdin_event_handler_again_p = 1;
	  return '\033';
	}
    }

  /* Control-L repaints, and the line editor redraws its line too.  */
  if (ch == '\f')
    tui_refresh_all_win ();

  if (ch == KEY_BACKSPACE)
    return '\b';

  if (current_ui->command_editing && ch == '\033')
    {
      /* An escape typed alone, or the start of a sequence that curses did
	 not decode: look for the next key without waiting.  */
      nodelay (w, TRUE);
      int ch_pending = wgetch (w);
      nodelay (w, FALSE);
      if (ch_pending != ERR)
	{
	  ungetch (ch_pending);
	  call_stdin_event_handler_again_p = 1;
	}
    }

  if (ch > 0xff)
    return 0;

  return ch;
}

static int
tui_getc (FILE *fp)
{
  try
    {
      return tui_getc_1 (fp);
    }
  catch (const vorn_exception &ex)
    {
      exception_print (vorn_stderr, ex);
      return '\0';
    }
}

/* Switching.  */

void
tui_setup_io (int mode)
{
  if (mode)
    {
      tui_ensure_readline_initialized ();

      tui_old_rl_redisplay_function = rl_redisplay_function;
      tui_old_rl_deprep_terminal = rl_deprep_term_function;
      tui_old_rl_prep_terminal = rl_prep_term_function;
      tui_old_rl_getc_function = rl_getc_function;
      tui_old_rl_display_matches_hook = rl_completion_display_matches_hook;
      tui_old_rl_outstream = rl_outstream;
      tui_old_rl_echoing_p = _rl_echoing_p;
      rl_redisplay_function = tui_redisplay_readline;
      rl_deprep_term_function = tui_deprep_terminal;
      rl_prep_term_function = tui_prep_terminal;
      rl_getc_function = tui_getc;
      _rl_echoing_p = 0;
      rl_outstream = tui_rl_outstream;
      rl_prompt = 0;
      rl_completion_display_matches_hook = tui_rl_display_match_list;
      rl_already_prompted = 0;

      tui_old_stdout = vorn_stdout;
      tui_old_stderr = vorn_stderr;
      tui_old_stdlog = vorn_stdlog;
      tui_old_uiout = (cli_ui_out *) current_uiout;

      vorn_stdout = tui_stdout;
      vorn_stderr = tui_stderr;
      vorn_stdlog = tui_stdlog;
      vorn_stdtarg = vorn_stderr;
      vorn_stdtargerr = vorn_stderr;
      current_uiout = tui_out;

      /* SIGCONT restores this state.  */
      savetty ();
    }
  else
    {
      vorn_stdout = tui_old_stdout;
      vorn_stderr = tui_old_stderr;
      vorn_stdlog = tui_old_stdlog;
      vorn_stdtarg = vorn_stderr;
      vorn_stdtargerr = vorn_stderr;
      current_uiout = tui_old_uiout;

      rl_redisplay_function = tui_old_rl_redisplay_function;
      rl_deprep_term_function = tui_old_rl_deprep_terminal;
      rl_prep_term_function = tui_old_rl_prep_terminal;
      rl_getc_function = tui_old_rl_getc_function;
      rl_completion_display_matches_hook = tui_old_rl_display_matches_hook;
      rl_outstream = tui_old_rl_outstream;
      _rl_echoing_p = tui_old_rl_echoing_p;
      rl_already_prompted = 0;

      savetty ();

      /* Curses starts again without the colours made for it.  */
      last_color_pair = -1;
      last_style = ui_file_style ();
      color_map.clear ();
      color_pair_map.clear ();
    }
}

/* Run from the event loop after SIGCONT.  */

static void
tui_async_cont (vorn_client_data)
{
  if (tui_active)
    {
      resetty ();
      tui_refresh_all_win ();
    }
}

static void
tui_cont_sig (int sig)
{
  mark_async_signal_handler (tui_sigcont_token);
  signal (sig, tui_cont_sig);
}

void
tui_initialize_io ()
{
  tui_sigcont_token = create_async_signal_handler (tui_async_cont, nullptr,
						   "tui-sigcont");
  signal (SIGCONT, tui_cont_sig);

  /* The standard output is buffered and paged like the console's; the
     error stream shows at once.  */
  tui_file *file = new tui_file (stdout, true);
  tui_stdout = new pager_file (file);
  tui_stderr = new tui_file (stderr, false);
  tui_stdlog = new timestamped_file (tui_stderr);
  tui_out = new tui_ui_out (tui_stdout);

  tui_old_uiout = new cli_ui_out (vorn_stdout, ui_source_list);

  if (vorn_pipe_cloexec (tui_readline_pipe) != 0)
    error (_("Cannot create pipe for readline"));

  cookie_io_functions_t io_functions = {};
  io_functions.write = tui_rl_stream_write;
  tui_rl_outstream = fopencookie (nullptr, "w", io_functions);
  if (tui_rl_outstream == nullptr)
    error (_("Cannot redirect readline output"));

  setvbuf (tui_rl_outstream, nullptr, _IOLBF, 0);

  fcntl (tui_readline_pipe[0], F_SETFL, O_NONBLOCK);
  fcntl (tui_readline_pipe[1], F_SETFL, O_NONBLOCK);

  add_file_handler (tui_readline_pipe[0], tui_readline_output, 0, "tui");
}
