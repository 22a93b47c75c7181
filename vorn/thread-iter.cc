// Iterators over threads that allocate nothing.

#include "vorn/thread-iter.h"

#include "vorn/inferior.h"
#include "vorn/thread.h"

// Walks the threads of all inferiors, of one inferior, or a single looked-up thread, using only
// pointers and an index as state. The constructor picks the mode and finds the first thread, and
// advance then steps within that mode. A null current thread marks the end, which is what a
// default-constructed iterator compares equal to.
bool
thread_iter_exited_p (const thread_info *tp)
{
  return tp->state == THREAD_EXITED;
}

/* The thread after TP in INF's list, or null.  */

static thread_info *
next_in_list (inferior *inf, thread_info *tp)
{
  auto it = inf->thread_list.iterator_to (*tp);
  ++it;
  return it == inf->thread_list.end () ? nullptr : &*it;
}

static thread_info *
first_in_list (inferior *inf)
{
  return inf->thread_list.empty () ? nullptr : &inf->thread_list.front ();
}

all_matching_threads_iterator::all_matching_threads_iterator
  (process_stratum_target *filter_target, ptid_t filter_ptid)
  : m_filter_target (filter_target)
{
  if (filter_ptid == minus_one_ptid)
    {
      m_mode = mode::ALL_THREADS;
      m_inf_index = 0;
      first_of_next_inferior ();
      return;
    }

  // Below this point the ptid is looked up within one target, so a null target is accepted only
  // together with minus_one_ptid.
  vorn_assert (filter_target != nullptr);
  if (filter_ptid.is_pid ())
    {
      m_mode = mode::ALL_THREADS_OF_INFERIOR;
      m_inf = find_inferior_ptid (filter_target, filter_ptid);
      if (m_inf != nullptr)
	m_thr = first_in_list (m_inf);
      return;
    }

  m_mode = mode::SINGLE_THREAD;
  // This lookup uses the inferior's ptid map, from which set_thread_exited erases entries, so
  // exited threads are not found in this mode.
  m_thr = find_thread_ptid (filter_target, filter_ptid);
}

void
all_matching_threads_iterator::first_of_next_inferior ()
{
  m_thr = nullptr;
  for (; m_inf_index < inferior_list.size (); m_inf_index++)
    {
      inferior *inf = inferior_list[m_inf_index].get ();
      if (m_filter_target != nullptr
	  && inf->process_target () != m_filter_target)
	continue;
      if (inf->thread_list.empty ())
	continue;
      m_inf = inf;
      m_thr = first_in_list (inf);
      return;
    }
}

void
all_matching_threads_iterator::advance ()
{
  switch (m_mode)
    {
    case mode::ALL_THREADS:
      m_thr = next_in_list (m_inf, m_thr);
      if (m_thr == nullptr)
	{
	  // The index still names the inferior just finished; without this step its first thread would
	  // come up again, endlessly.
	  m_inf_index++;
	  first_of_next_inferior ();
	}
      break;
    case mode::ALL_THREADS_OF_INFERIOR:
      m_thr = next_in_list (m_inf, m_thr);
      break;
    case mode::SINGLE_THREAD:
      m_thr = nullptr;
      break;
    }
}

inf_threads_iterator::inf_threads_iterator (inferior *inf)
  : m_inf (inf), m_thr (first_in_list (inf))
{
}

inf_threads_iterator &
inf_threads_iterator::operator++ ()
{
  m_thr = next_in_list (m_inf, m_thr);
  return *this;
}
