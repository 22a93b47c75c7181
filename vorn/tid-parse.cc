// Thread IDs and thread ID lists.

#include "vorn/tid-parse.h"

#include <cctype>
#include <cstring>

#include "vorn/inferior.h"
#include "vorn/thread.h"
#include "vornsupport/print-utils.h"

// Prints thread IDs and parses them back, singly or as lists. Printing and the unknown-thread
// errors share one test for whether to show the inferior, which reads the front of inferior_list,
// so that list must not be empty. The list parser is a state machine: it splits off an item's
// inferior part itself, then m_range_parser holds the position until the item ends. A caller
// fetches while finished is false and stops when a fetch returns false, as tid_is_in_list does.
bool
show_inferior_qualified_tids ()
{
  return inferior_list.size () > 1 || inferior_list.front ()->num != 1;
}

const char *
print_thread_id (struct thread_info *thr)
{
  char *s = get_print_cell ();
  if (show_inferior_qualified_tids ())
    xsnprintf (s, PRINT_CELL_SIZE, "%d.%d", thr->inf->num, thr->per_inf_num);
  else
    xsnprintf (s, PRINT_CELL_SIZE, "%d", thr->per_inf_num);
  return s;
}

void
invalid_thread_id_error (const char *string)
{
  error (_("Invalid thread ID: %s"), string);
}

/* The number at *PP before TRAILER, refusing negative numbers with the
   whole text TIDSTR.  */

static int
get_positive_number_trailer (const char **pp, int trailer,
			     const char *tidstr)
{
  int num = get_number_trailer (pp, trailer);
  if (num < 0)
    error (_("negative value: %s"), tidstr);
  return num;
}

struct thread_info *
parse_thread_id (const char *tidstr, const char **end)
{
  const char *number = tidstr;
  const char *dot = strchr (number, '.');
  struct inferior *inf;
  bool explicit_inf_id = false;

  if (dot != nullptr)
    {
      const char *p1 = number;
      int inf_num = get_positive_number_trailer (&p1, '.', number);
      if (inf_num == 0)
	invalid_thread_id_error (number);

      inf = find_inferior_id (inf_num);
      if (inf == nullptr)
	error (_("No inferior number '%d'"), inf_num);

      // Makes a failed lookup of "1.9" report 1.9 even where a plain "9" would be reported without
      // its inferior.
      explicit_inf_id = true;
      number = dot + 1;
    }
  else
    inf = current_inferior ();

  const char *p1 = number;
  int thr_num = get_positive_number_trailer (&p1, 0, number);
  if (thr_num == 0)
    invalid_thread_id_error (number);

  for (thread_info *tp : inf->threads ())
    if (tp->per_inf_num == thr_num)
      {
	if (end != nullptr)
	  *end = p1;
	return tp;
      }

  if (show_inferior_qualified_tids () || explicit_inf_id)
    error (_("Unknown thread %d.%d."), inf->num, thr_num);
  else
    error (_("Unknown thread %d."), thr_num);
}

tid_range_parser::tid_range_parser (const char *tidlist,
				    int default_inferior)
{
  init (tidlist, default_inferior);
}

// m_range_parser is left as it was, since it is consulted only in the two range states and
// get_tid_or_range initialises it before entering either.
void
tid_range_parser::init (const char *tidlist, int default_inferior)
{
  m_state = STATE_INFERIOR;
  m_cur_tok = tidlist;
  m_inf_num = 0;
  m_qualified = false;
  m_default_inferior = default_inferior;
}

bool
tid_range_parser::finished () const
{
  switch (m_state)
    {
    case STATE_INFERIOR:
      /* A list ends where no number, "$" reference or wildcard starts,
	 which leaves the rest to the caller.  */
      return (*m_cur_tok == '\0'
	      || !(isdigit ((unsigned char) *m_cur_tok)
		   || *m_cur_tok == '$' || *m_cur_tok == '*'));
    case STATE_THREAD_RANGE:
    case STATE_STAR_RANGE:
      return m_range_parser.finished ();
    }
  internal_error (_("%s: unhandled state"), __func__);
}

const char *
tid_range_parser::cur_tok () const
{
  switch (m_state)
    {
    case STATE_INFERIOR:
      return m_cur_tok;
    case STATE_THREAD_RANGE:
    case STATE_STAR_RANGE:
      return m_range_parser.cur_tok ();
    }
  internal_error (_("%s: unhandled state"), __func__);
}

void
tid_range_parser::skip_range ()
{
  vorn_assert (m_state == STATE_THREAD_RANGE
	       || m_state == STATE_STAR_RANGE);
  m_range_parser.skip_range ();
  init (m_range_parser.cur_tok (), m_default_inferior);
}

// With a null thr_end, "2.3-5" takes three calls, giving threads 3, 4 and 5; the state stays
// STATE_THREAD_RANGE in between, and m_inf_num keeps the 2. With thr_end set, one call gives 3 and
// 5.
bool
tid_range_parser::get_tid_or_range (int *inf_num, int *thr_start,
				    int *thr_end)
{
  if (m_state == STATE_INFERIOR)
    {
      // The dot is sought only up to the next blank, so in "1 2.3" the first item stays
      // unqualified.
      const char *space = skip_to_space (m_cur_tok);
      const char *p = m_cur_tok;
      while (p < space && *p != '.')
	p++;

      if (p < space)
	{
	  const char *dot = p;
	  /* The inferior number, up to the dot.  */
	  p = m_cur_tok;
	  m_inf_num = get_positive_number_trailer (&p, '.', m_cur_tok);
	  if (m_inf_num == 0)
	    return false;

	  m_qualified = true;
	  p = dot + 1;
	  // Refuses "2. 3". m_cur_tok still points at the item, so the caller can name it in an error.
	  if (isspace ((unsigned char) *p))
	    return false;
	}
      else
	{
	  m_inf_num = m_default_inferior;
	  m_qualified = false;
	  p = m_cur_tok;
	}

      m_range_parser.init (p);
      if (p[0] == '*' && (p[1] == '\0' || isspace ((unsigned char) p[1])))
	{
	  /* Every thread of the inferior.  */
	  m_range_parser.setup_range (1, INT_MAX, skip_spaces (p + 1));
	  m_state = STATE_STAR_RANGE;
	}
      else
	m_state = STATE_THREAD_RANGE;
    }

  *inf_num = m_inf_num;
  *thr_start = m_range_parser.get_number ();
  if (*thr_start < 0)
    error (_("negative value: %s"), m_cur_tok);
  if (*thr_start == 0)
    {
      // m_cur_tok has not moved: a caller that carried on after false would meet the same item
      // again.
      m_state = STATE_INFERIOR;
      return false;
    }

  /* A single number, or the last of a range, ends the item.  */
  if (!m_range_parser.in_range ())
    {
      m_state = STATE_INFERIOR;
      m_cur_tok = m_range_parser.cur_tok ();
      if (thr_end != nullptr)
	*thr_end = *thr_start;
    }

  /* The rest of an open range in one go when the caller takes ranges.  */
  if (thr_end != nullptr
      && (m_state == STATE_THREAD_RANGE || m_state == STATE_STAR_RANGE))
    {
      *thr_end = m_range_parser.end_value ();
      // Must come last, because it reinitialises the parser and clears m_inf_num; the outputs are
      // already stored.
      skip_range ();
    }

  // Only the inferior can still be zero here, when an unqualified item meets a default inferior of
  // 0.
  return (*inf_num != 0 && *thr_start != 0);
}

bool
tid_range_parser::get_tid_range (int *inf_num, int *thr_start, int *thr_end)
{
  vorn_assert (inf_num != nullptr && thr_start != nullptr
	       && thr_end != nullptr);
  return get_tid_or_range (inf_num, thr_start, thr_end);
}

bool
tid_range_parser::get_tid (int *inf_num, int *thr_num)
{
  vorn_assert (inf_num != nullptr && thr_num != nullptr);
  return get_tid_or_range (inf_num, thr_num, nullptr);
}

bool
tid_is_in_list (const char *list, int default_inferior, int inf_num,
		int thr_num)
{
  if (list == nullptr || *list == '\0')
    return true;

  tid_range_parser parser (list, default_inferior);
  // Without this check a list such as "foo" would skip the loop and count as no match. Such text
  // after a valid item just ends the list.
  if (parser.finished ())
    invalid_thread_id_error (parser.cur_tok ());
  while (!parser.finished ())
    {
      int tmp_inf, tmp_thr_start, tmp_thr_end;

      if (!parser.get_tid_range (&tmp_inf, &tmp_thr_start, &tmp_thr_end))
	invalid_thread_id_error (parser.cur_tok ());
      // For thread 2.3 with default inferior 2, "1.2-4 3" fails on its first item by inferior and
      // matches on the second, read as 2.3 to 2.3. Items after a match are not checked.
      if (tmp_inf == inf_num
	  && tmp_thr_start <= thr_num && thr_num <= tmp_thr_end)
	return true;
    }
  return false;
}
