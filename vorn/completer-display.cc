// Completion candidates in columns like the line editor's own listing, with
// the debugger's paging and the max-completions notice.

#include "vorn/defs.h"
#include "vorn/completer-display.h"

#include <climits>
#include <sys/stat.h>

#include <readline/readline.h>

#include "vorn/completer.h"
#include "vorn/utils.h"

/* Readline's internal settings that the listing honours.  */
extern "C" {
extern int _rl_completion_prefix_display_length;
extern int _rl_print_completions_horizontally;
extern int _rl_complete_mark_directories;
extern int _rl_qsort_string_compare (const void *, const void *);
}

/* The length of the ellipsis that replaces a long common prefix.  */
#define ELLIPSIS_LEN 3

static void
vorn_fnputs (const char *str, const match_list_displayer *displayer)
{
  displayer->puts (displayer, str);
}

static void
vorn_fnputc (int c, const match_list_displayer *displayer)
{
  displayer->putch (displayer, c);
}

/* Display width of C: control characters and DEL take two columns.  */
static int
char_width (unsigned char c)
{
  return (c < 0x20 || c == 0x7f) ? 2 : 1;
}

/* The printable part of a candidate: for file names, what follows the last
   slash.  */
static const char *
printable_part (const char *pathname)
{
  if (!rl_filename_completion_desired)
    return pathname;

  const char *temp = strrchr (pathname, '/');
  if (temp == nullptr || *pathname == '\0')
    return pathname;
  /* For a name ending in a slash, show the component before it.  */
  if (temp[1] == '\0')
    {
      const char *x;
      for (x = temp - 1; x > pathname; x--)
	if (*x == '/')
	  break;
      return *x == '/' ? x + 1 : pathname;
    }
  return temp + 1;
}

/* Write TO_PRINT with control characters made visible; returns the number
   of display characters written.  */
static int
vorn_fnprint (const char *to_print, int prefix_bytes,
	      const match_list_displayer *displayer)
{
  int printed_len = 0;
  const char *s = to_print + prefix_bytes;

  if (prefix_bytes != 0 && (int) strlen (to_print) > prefix_bytes)
    {
      char ellipsis = (to_print[prefix_bytes] == '.') ? '_' : '.';
      for (int w = 0; w < ELLIPSIS_LEN; w++)
	vorn_fnputc (ellipsis, displayer);
      printed_len = ELLIPSIS_LEN;
    }

  for (; *s != '\0'; s++)
    {
      unsigned char c = *s;
      if (c < 0x20)
	{
	  vorn_fnputc ('^', displayer);
	  vorn_fnputc (toupper (c | 0x40), displayer);
	  printed_len += 2;
	}
      else if (c == 0x7f)
	{
	  vorn_fnputc ('^', displayer);
	  vorn_fnputc ('?', displayer);
	  printed_len += 2;
	}
      else
	{
	  vorn_fnputc (c, displayer);
	  printed_len++;
	}
    }

  return printed_len;
}

static bool
path_isdir (const char *filename)
{
  struct stat finfo;
  return stat (filename, &finfo) == 0 && S_ISDIR (finfo.st_mode);
}

/* Print one candidate; returns its display width.  */
static int
vorn_print_filename (const char *to_print, const char *full_pathname,
		     int prefix_bytes, const match_list_displayer *displayer)
{
  int printed_len = vorn_fnprint (to_print, prefix_bytes, displayer);

  if (rl_filename_completion_desired && _rl_complete_mark_directories)
    {
      bool isdir;
      if (to_print != full_pathname)
	{
	  /* Test the directory part of the full name joined with the
	     printable part.  */
	  std::string dir (full_pathname, to_print - full_pathname);
	  if (!dir.empty () && dir.back () == '/')
	    dir.pop_back ();
	  if (dir.empty ())
	    dir = "/";
	  else if (dir == "/")
	    dir = "//";
	  else if (dir == "//")
	    dir = "/";
	  char *expanded = tilde_expand (dir.c_str ());
	  std::string d = expanded;
	  free (expanded);
	  if (rl_directory_completion_hook != nullptr)
	    {
	      char *p = xstrdup (d.c_str ());
	      (*rl_directory_completion_hook) (&p);
	      d = p;
	      free (p);
	    }
	  std::string joined = d + "/" + to_print;
	  isdir = path_isdir (joined.c_str ());
	}
      else
	{
	  char *expanded = tilde_expand (full_pathname);
	  isdir = path_isdir (expanded);
	  free (expanded);
	}

      if (isdir)
	{
	  vorn_fnputc ('/', displayer);
	  printed_len++;
	}
    }

  return printed_len;
}

/* Read an answer: 1 yes, 0 no, 2 one more line (pager mode only).  */
static int
vorn_get_y_or_n (int for_pager, const match_list_displayer *displayer)
{
  for (;;)
    {
      RL_SETSTATE (RL_STATE_MOREINPUT);
      int c = displayer->read_key (displayer);
      RL_UNSETSTATE (RL_STATE_MOREINPUT);

      if (c == 'y' || c == 'Y' || c == ' ')
	return 1;
      if (c == 'n' || c == 'N' || c == 0x7f)
	return 0;
      if (c == ABORT_CHAR || c < 0)
	{
	  /* Readline doesn't erase_entire_line here, but without it the
	     --More-- prompt isn't erased and neither is the text entered
	     thus far redisplayed.  */
	  displayer->erase_entire_line (displayer);
	  /* Note: The arguments to rl_abort are ignored.  */
	  rl_abort (0, 0);
	}
      if (for_pager && (c == NEWLINE || c == RETURN))
	return 2;
      if (for_pager && (c == 'q' || c == 'Q'))
	return 0;
      displayer->beep (displayer);
    }
}

/* The pager of the listing; returns the new line count, -1 to quit.  */
static int
vorn_display_match_list_pager (int lines,
			       const match_list_displayer *displayer)
{
  int i;

  vorn_fnputs ("--More--", displayer);
  displayer->flush (displayer);
  i = vorn_get_y_or_n (1, displayer);
  displayer->erase_entire_line (displayer);
  if (i == 0)
    return -1;
  else if (i == 2)
    return (lines - 1);
  else
    return 0;
}

/* Whether the listing was quit from the pager.  */
static bool
vorn_display_match_list_1 (char **matches, int len, int max,
			   const match_list_displayer *displayer)
{
  int count, limit, printed_len, lines, cols;
  int i, j, k, l, common_length, sind;
  const char *temp, *t;
  int page_completions = displayer->height != INT_MAX && pagination_enabled;

  /* Find the length of the prefix common to all items: length as displayed
     characters (common_length) and as a byte index into the matches
     (sind).  */
  common_length = sind = 0;
  if (_rl_completion_prefix_display_length > 0)
    {
      t = printable_part (matches[0]);
      temp = strrchr (t, '/');
      const char *base = temp != nullptr ? temp : t;
      sind = strlen (base);
      for (const char *c = base; *c != '\0'; c++)
	common_length += char_width (*c);

      if (common_length > _rl_completion_prefix_display_length
	  && common_length > ELLIPSIS_LEN)
	max -= common_length - ELLIPSIS_LEN;
      else
	common_length = sind = 0;
    }

  /* How many items of MAX length can we fit in the screen window?  */
  cols = displayer->width;
  max += 2;
  limit = cols / max;
  if (limit != 1 && (limit * max == cols))
    limit--;

  /* Avoid a possible floating exception.  If max > cols, limit will be 0
     and a divide-by-zero fault will result.  */
  if (limit == 0)
    limit = 1;

  /* How many iterations of the printing loop?  */
  count = (len + (limit - 1)) / limit;

  /* Sort the items if they are not already sorted.  */
  if (rl_ignore_completion_duplicates == 0 && rl_sort_completion_matches)
    qsort (matches + 1, len, sizeof (char *), _rl_qsort_string_compare);

  displayer->crlf (displayer);

  lines = 0;
  if (_rl_print_completions_horizontally == 0)
    {
      /* Print the sorted items, up-and-down alphabetically, like ls.  */
      for (i = 1; i <= count; i++)
	{
	  for (j = 0, l = i; j < limit; j++)
	    {
	      if (l > len || matches[l] == 0)
		break;
	      else
		{
		  temp = printable_part (matches[l]);
		  printed_len = vorn_print_filename (temp, matches[l], sind,
						     displayer);

		  if (j + 1 < limit)
		    {
		      if (max <= printed_len)
			vorn_fnputc (' ', displayer);
		      else
			for (k = 0; k < max - printed_len; k++)
			  vorn_fnputc (' ', displayer);
		    }
		}
	      l += count;
	    }
	  displayer->crlf (displayer);
	  lines++;
	  if (page_completions && lines >= (displayer->height - 1)
	      && i < count)
	    {
	      lines = vorn_display_match_list_pager (lines, displayer);
	      if (lines < 0)
		return true;
	    }
	}
    }
  else
    {
      /* Print the sorted items, across alphabetically, like ls -x.  */
      for (i = 1; matches[i]; i++)
	{
	  temp = printable_part (matches[i]);
	  printed_len = vorn_print_filename (temp, matches[i], sind,
					     displayer);
	  /* Have we reached the end of this line?  */
	  if (matches[i + 1])
	    {
	      if (limit > 1 && (i % limit) == 0)
		{
		  displayer->crlf (displayer);
		  lines++;
		  if (page_completions && lines >= displayer->height - 1)
		    {
		      lines = vorn_display_match_list_pager (lines, displayer);
		      if (lines < 0)
			return true;
		    }
		}
	      else if (max <= printed_len)
		vorn_fnputc (' ', displayer);
	      else
		for (k = 0; k < max - printed_len; k++)
		  vorn_fnputc (' ', displayer);
	    }
	}
      displayer->crlf (displayer);
    }

  return false;
}

void
vorn_display_match_list (char **matches, int len, int max,
			 const match_list_displayer *displayer)
{
  /* Readline will never call this if complete_line returned NULL.  */
  vorn_assert (max_completions != 0);

  /* complete_line will never return more than this.  */
  if (max_completions > 0)
    vorn_assert (len <= max_completions);

  if (rl_completion_query_items > 0 && len >= rl_completion_query_items)
    {
      char msg[100];

      /* We can't use *query here because they wait for <RET> which is
	 wrong here.  This follows the readline version as closely as
	 possible for compatibility's sake.  See readline's
	 display_matches.  */
      displayer->crlf (displayer);
      xsnprintf (msg, sizeof (msg),
		 "Display all %d possibilities? (y or n)", len);
      displayer->puts (displayer, msg);
      displayer->flush (displayer);

      if (vorn_get_y_or_n (0, displayer) == 0)
	{
	  displayer->crlf (displayer);
	  return;
	}
    }

  if (!vorn_display_match_list_1 (matches, len, max, displayer))
    {
      /* Note: MAX_COMPLETIONS may be -1 or zero, but LEN is always
	 positive.  */
      if (len == max_completions)
	{
	  /* The maximum number of completions has been reached.  Warn the
	     user that there may be more.  */
	  const char *message = get_max_completions_reached_message ();

	  displayer->puts (displayer, message);
	  displayer->crlf (displayer);
	}
    }
}
