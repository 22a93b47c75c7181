// Thread IDs (THR, or INF.THR once more than one inferior exists) and
// lists of them with ranges and wildcards.
#pragma once

#include "vorn/cli/cli-utils.h"
#include "vorn/defs.h"

struct thread_info;

/* The ID of THR as users see it, in a rotating print cell.  */
extern const char *print_thread_id (struct thread_info *thr);

/* Whether IDs show their inferior: more than one inferior exists, or the
   only one is not inferior 1.  */
extern bool show_inferior_qualified_tids ();

/* Raise "Invalid thread ID: STRING".  */
extern void ATTRIBUTE_NORETURN invalid_thread_id_error (const char *string);

/* The thread one ID at TIDSTR names, exited ones included; *END, when
   given, is set past the ID.  Errors when it names no thread.  */
extern struct thread_info *parse_thread_id (const char *tidstr,
					    const char **end);

/* The parse of a thread ID list: items THR, INF.THR, THR ranges N-M and
   the wildcard "*", separated by blanks.  */
class tid_range_parser
{
public:
  tid_range_parser () = delete;
  tid_range_parser (const char *tidlist, int default_inferior);
  DISABLE_COPY_AND_ASSIGN (tid_range_parser);

  void init (const char *tidlist, int default_inferior);

  /* Whether no further item starts here.  */
  bool finished () const;

  /* Where parsing stands; after the last item, the rest of the text.  */
  const char *cur_tok () const;

  /* Abandon the range or wildcard being walked.  */
  void skip_range ();

  /* The next item as an inferior number and an inclusive range of thread
     numbers; false for an invalid item.  */
  bool get_tid_range (int *inf_num, int *thr_start, int *thr_end);

  /* The next thread ID, stepping through ranges one number at a time.  */
  bool get_tid (int *inf_num, int *thr_num);

  bool in_star_range () const { return m_state == STATE_STAR_RANGE; }
  bool in_thread_range () const { return m_state == STATE_THREAD_RANGE; }

  /* Whether the last item named its inferior.  */
  bool tid_is_qualified () const { return m_qualified; }

private:
  bool get_tid_or_range (int *inf_num, int *thr_start, int *thr_end);

  enum
  {
    STATE_INFERIOR,
    STATE_THREAD_RANGE,
    STATE_STAR_RANGE,
  } m_state;

  const char *m_cur_tok;
  number_or_range_parser m_range_parser;
  int m_inf_num;
  bool m_qualified;
  int m_default_inferior;
};

/* Whether thread INF_NUM.THR_NUM is named by LIST (unqualified items being
   of DEFAULT_INFERIOR); a null or empty list names every thread.  */
extern bool tid_is_in_list (const char *list, int default_inferior,
			    int inf_num, int thr_num);
