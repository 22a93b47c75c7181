/* Split a range over the worker pool and the calling thread.  */

#ifndef VORNSUPPORT_PARALLEL_FOR_H
#define VORNSUPPORT_PARALLEL_FOR_H

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

#include "vornsupport/function-view.h"
#include "vornsupport/thread-pool.h"
#include "vornsupport/vorn_assert.h"

namespace vorn
{

namespace detail
{

/* Run TASK, the caller's share, then wait for every one of FUTURES, and
   only then throw again what TASK threw: the posted shares may refer to
   the caller's data.  */

template<typename T, typename F>
void
run_then_wait (std::vector<future<T>> &futures, F &&task)
{
  std::exception_ptr caller_failure;
  try
    {
      task ();
    }
  catch (...)
    {
      caller_failure = std::current_exception ();
    }

  for (auto &f : futures)
    f.wait ();
  if (caller_failure)
    std::rethrow_exception (caller_failure);
}

/* Runs the posted shares and the caller's share, and collects the results
   in share order, the caller's last.  The caller's share runs before any
   wait; every posted share has finished before this returns or throws,
   since the shares may refer to the caller's data.  */

template<typename T>
struct par_for_accumulator
{
  typedef std::vector<T> result_type;

  template<typename F>
  void post (F &&task)
  {
    m_futures.push_back
      (thread_pool::g_thread_pool->post_task<T> (std::function<T ()> (task)));
  }

  template<typename F>
  result_type finish (F &&task)
  {
    std::optional<T> last;
    run_then_wait (m_futures, [&] () { last.emplace (task ()); });

    result_type result;
    for (auto &f : m_futures)
      result.push_back (f.get ());
    result.push_back (std::move (*last));
    return result;
  }

private:
  std::vector<future<T>> m_futures;
};

template<>
struct par_for_accumulator<void>
{
  typedef void result_type;

  template<typename F>
  void post (F &&task)
  {
    m_futures.push_back
      (thread_pool::g_thread_pool->post_task (std::function<void ()> (task)));
  }

  template<typename F>
  void finish (F &&task)
  {
    run_then_wait (m_futures, task);

    for (auto &f : m_futures)
      f.get ();
  }

private:
  std::vector<future<void>> m_futures;
};

} /* namespace detail */

/* Call CALLBACK (begin, end) on sub-ranges of [FIRST, LAST): up to
   thread-count - 1 of them on the worker pool, the rest on the calling
   thread.  Without TASK_SIZE the range is split by element count with at
   least N elements per share; with it, into shares of about equal total
   size.  Returns the callbacks' results in share order, the caller's
   share last (nothing for a void CALLBACK).  An exception of a share is
   thrown again here.  */

template<class RandomIt, class RangeFunction>
typename detail::par_for_accumulator<
  std::invoke_result_t<RangeFunction, RandomIt, RandomIt>>::result_type
parallel_for_each (unsigned n, RandomIt first, RandomIt last,
		   RangeFunction callback,
		   std::type_identity_t<function_view<size_t (RandomIt)>> task_size
		     = nullptr)
{
  typedef std::invoke_result_t<RangeFunction, RandomIt, RandomIt>
    result_type;

  size_t n_threads = thread_pool::g_thread_pool->thread_count ();
  size_t n_elements = last - first;
  size_t elts_per_thread = 0;
  size_t elts_left_over = 0;
  size_t total_size = 0;
  size_t size_per_thread = 0;
  size_t max_element_size = n_elements == 0 ? 1 : SIZE_MAX / n_elements;

  if (n_threads > 1)
    {
      if (task_size != nullptr)
	{
	  for (RandomIt i = first; i != last; ++i)
	    {
	      size_t element_size = task_size (i);
	      if (element_size > max_element_size)
		element_size = max_element_size;
	      size_t prev_total_size = total_size;
	      total_size += element_size;
	      /* A zero size (or an overflow) breaks the balancing.  */
	      vorn_assert (prev_total_size < total_size);
	    }
	  size_per_thread = total_size / n_threads;
	}
      else
	{
	  /* At least N elements per share.  */
	  vorn_assert (n > 0);
	  if (n_elements / n_threads < n)
	    n_threads = std::max (n_elements / n, (size_t) 1);
	  elts_per_thread = n_elements / n_threads;
	  elts_left_over = n_elements % n_threads;
	}
    }

  size_t count = n_threads == 0 ? 0 : n_threads - 1;
  detail::par_for_accumulator<result_type> results;

  if (task_size != nullptr && size_per_thread == 0)
    count = 0;

  for (size_t i = 0; i < count; ++i)
    {
      RandomIt end;
      if (task_size == nullptr)
	{
	  end = first + elts_per_thread;
	  /* The leftovers go one each to the first shares.  */
	  if (i < elts_left_over)
	    end++;
	}
      else
	{
	  /* Consecutive elements, at least one, until the target is
	     reached.  */
	  size_t share_size = 0;
	  end = first;
	  while (end < last)
	    {
	      size_t element_size = task_size (end);
	      if (element_size > max_element_size)
		element_size = max_element_size;
	      share_size += element_size;
	      ++end;
	      if (share_size >= size_per_thread)
		break;
	    }
	}

      /* Never post an empty share, nor the last one: the caller runs
	 that.  */
      if (first == end || end == last)
	break;

      results.post ([=] () { return callback (first, end); });
      first = end;
    }

  return results.finish ([=] () { return callback (first, last); });
}

} /* namespace vorn */

#endif /* VORNSUPPORT_PARALLEL_FOR_H */
