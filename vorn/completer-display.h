// Showing the candidates of a completion in columns, with paging, through
// the callbacks of whichever interface asked.
#pragma once

struct match_list_displayer
{
  /* Screen rows; the largest int turns paging off.  */
  int height;
  int width;

  void (*crlf) (const match_list_displayer *);
  void (*putch) (const match_list_displayer *, int ch);
  void (*puts) (const match_list_displayer *, const char *s);
  void (*flush) (const match_list_displayer *);
  void (*erase_entire_line) (const match_list_displayer *);
  void (*beep) (const match_list_displayer *);
  int (*read_key) (const match_list_displayer *);
};

/* Show the LEN candidates in MATCHES[1..LEN] (MATCHES[0] is their common
   prefix), whose widest display width is MAX.  */
extern void vorn_display_match_list (char **matches, int len, int max,
				     const match_list_displayer *displayer);
