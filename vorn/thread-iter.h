// Iterators over threads that allocate nothing: over every thread of
// every inferior, of one process or one ptid, without exited threads, and
// safe forms whose loop body may delete the thread it is given.
#pragma once

#include <iterator>

#include "vorn/defs.h"
#include "vorn/ptid.h"

struct thread_info;
struct inferior;
class process_stratum_target;

/* The threads of the inferiors that match a filter, in inferior-list
   order and, within an inferior, list order.  */
class all_matching_threads_iterator
{
public:
  typedef all_matching_threads_iterator self_type;
  typedef thread_info *value_type;
  typedef thread_info *&reference;
  typedef thread_info **pointer;
  typedef std::forward_iterator_tag iterator_category;
  typedef int difference_type;

  /* Every thread of FILTER_TARGET's inferiors (of all inferiors when
     null) matching FILTER_PTID.  */
  all_matching_threads_iterator (process_stratum_target *filter_target,
				 ptid_t filter_ptid);

  /* The end.  */
  all_matching_threads_iterator () = default;

  thread_info *operator* () const { return m_thr; }
  all_matching_threads_iterator &operator++ ()
  {
    advance ();
    return *this;
  }
  bool operator== (const all_matching_threads_iterator &other) const
  {
    return m_thr == other.m_thr;
  }
  bool operator!= (const all_matching_threads_iterator &other) const
  {
    return m_thr != other.m_thr;
  }

private:
  enum class mode
  {
    ALL_THREADS,
    ALL_THREADS_OF_INFERIOR,
    SINGLE_THREAD,
  };

  void advance ();
  /* Move on to the first thread of the next matching inferior from
     m_inf_index on.  */
  void first_of_next_inferior ();

  mode m_mode = mode::ALL_THREADS;
  size_t m_inf_index = 0;
  inferior *m_inf = nullptr;
  process_stratum_target *m_filter_target = nullptr;
  thread_info *m_thr = nullptr;
};

/* ITERATOR without the exited threads.  */
template<typename Iterator>
class non_exited_threads_iterator
{
public:
  typedef non_exited_threads_iterator self_type;
  typedef thread_info *value_type;
  typedef thread_info *&reference;
  typedef thread_info **pointer;
  typedef std::forward_iterator_tag iterator_category;
  typedef int difference_type;

  template<typename... Args>
  explicit non_exited_threads_iterator (Args &&...args)
    : m_it (std::forward<Args> (args)...)
  {
    skip_exited ();
  }
  non_exited_threads_iterator () = default;

  thread_info *operator* () const { return *m_it; }
  non_exited_threads_iterator &operator++ ()
  {
    ++m_it;
    skip_exited ();
    return *this;
  }
  bool operator== (const non_exited_threads_iterator &other) const
  {
    return m_it == other.m_it;
  }
  bool operator!= (const non_exited_threads_iterator &other) const
  {
    return m_it != other.m_it;
  }

private:
  void skip_exited ();

  Iterator m_it;
};

/* ITERATOR, one step ahead of the thread it hands out, so that the loop
   body may delete that thread.  */
template<typename Iterator>
class safe_threads_iterator
{
public:
  typedef safe_threads_iterator self_type;
  typedef thread_info *value_type;
  typedef thread_info *&reference;
  typedef thread_info **pointer;
  typedef std::forward_iterator_tag iterator_category;
  typedef int difference_type;

  template<typename... Args>
  explicit safe_threads_iterator (Args &&...args)
    : m_it (std::forward<Args> (args)...), m_next (m_it)
  {
    if (m_it != Iterator ())
      ++m_next;
  }
  safe_threads_iterator () = default;

  thread_info *operator* () const { return *m_it; }
  safe_threads_iterator &operator++ ()
  {
    m_it = m_next;
    if (m_next != Iterator ())
      ++m_next;
    return *this;
  }
  bool operator== (const safe_threads_iterator &other) const
  {
    return m_it == other.m_it;
  }
  bool operator!= (const safe_threads_iterator &other) const
  {
    return m_it != other.m_it;
  }

private:
  Iterator m_it;
  Iterator m_next;
};

/* A range over ITERATOR constructed from ARGS.  */
template<typename Iterator>
class thread_range
{
public:
  template<typename... Args>
  explicit thread_range (Args &&...args)
    : m_begin (std::forward<Args> (args)...)
  {
  }

  Iterator begin () const { return m_begin; }
  Iterator end () const { return Iterator (); }

private:
  Iterator m_begin;
};

typedef non_exited_threads_iterator<all_matching_threads_iterator>
  all_non_exited_threads_iterator;
typedef safe_threads_iterator<all_matching_threads_iterator>
  all_threads_safe_iterator;

typedef thread_range<all_matching_threads_iterator>
  all_matching_threads_range;
typedef thread_range<all_non_exited_threads_iterator>
  all_non_exited_threads_range;
typedef thread_range<all_threads_safe_iterator> all_threads_safe_range;

/* The same over the threads of one inferior.  */
class inf_threads_iterator
{
public:
  typedef inf_threads_iterator self_type;
  typedef thread_info *value_type;
  typedef thread_info *&reference;
  typedef thread_info **pointer;
  typedef std::forward_iterator_tag iterator_category;
  typedef int difference_type;

  explicit inf_threads_iterator (inferior *inf);
  inf_threads_iterator () = default;

  thread_info *operator* () const { return m_thr; }
  inf_threads_iterator &operator++ ();
  bool operator== (const inf_threads_iterator &other) const
  {
    return m_thr == other.m_thr;
  }
  bool operator!= (const inf_threads_iterator &other) const
  {
    return m_thr != other.m_thr;
  }

private:
  inferior *m_inf = nullptr;
  thread_info *m_thr = nullptr;
};

typedef thread_range<inf_threads_iterator> inf_threads_range;
typedef thread_range<non_exited_threads_iterator<inf_threads_iterator>>
  inf_non_exited_threads_range;
typedef thread_range<safe_threads_iterator<inf_threads_iterator>>
  safe_inf_threads_range;

/* Whether TP has exited, for the templates above.  */
extern bool thread_iter_exited_p (const thread_info *tp);

template<typename Iterator>
void
non_exited_threads_iterator<Iterator>::skip_exited ()
{
  while (m_it != Iterator () && thread_iter_exited_p (*m_it))
    ++m_it;
}
