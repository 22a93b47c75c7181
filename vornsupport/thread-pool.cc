/* The process-wide pool of worker threads.  */

#include "vornsupport/thread-pool.h"

#include <pthread.h>
#include <system_error>
#include <thread>

#include "vornsupport/alt-stack.h"
#include "vornsupport/block-signals.h"

namespace vorn
{

thread_pool *thread_pool::g_thread_pool = new thread_pool ();

void
thread_pool::set_thread_count (size_t num_threads)
{
  std::lock_guard<std::mutex> guard (m_tasks_mutex);
  size_t old_count = m_thread_count.load ();

  if (num_threads > old_count)
    {
      /* The debugger's signals must reach the main thread, so workers are
	 started with them blocked.  */
      block_signals blocker;
      for (size_t i = old_count; i < num_threads; ++i)
	{
	  try
	    {
	      std::thread thread (&thread_pool::thread_function, this);
	      thread.detach ();
	    }
	  catch (const std::system_error &)
	    {
	      /* Make do with the workers started so far.  */
	      num_threads = i;
	      break;
	    }
	}
    }
  else if (num_threads < old_count)
    {
      /* Stop requests are taken after the tasks already queued.  */
      for (size_t i = num_threads; i < old_count; ++i)
	m_tasks.emplace ();
      m_tasks_cv.notify_all ();
    }

  m_thread_count = num_threads;
}

void
thread_pool::do_post_task (std::packaged_task<void ()> &&func)
{
  std::packaged_task<void ()> t (std::move (func));

  if (thread_count () == 0)
    t ();
  else
    {
      std::lock_guard<std::mutex> guard (m_tasks_mutex);
      m_tasks.emplace (std::move (t));
      m_tasks_cv.notify_one ();
    }
}

void
thread_pool::thread_function ()
{
  pthread_setname_np (pthread_self (), "vorn worker");

  /* So that a fatal-signal handler can run after a stack overflow.  */
  alternate_signal_stack signal_stack;

  while (true)
    {
      task_t t;

      {
	std::unique_lock<std::mutex> guard (m_tasks_mutex);
	while (m_tasks.empty ())
	  m_tasks_cv.wait (guard);
	t = std::move (m_tasks.front ());
	m_tasks.pop ();
      }

      if (!t.has_value ())
	break;

      /* What the task throws goes to its future.  */
      (*t) ();
    }
}

} /* namespace vorn */
