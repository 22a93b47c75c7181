/* The process-wide pool of worker threads.  With no workers, posted work
   runs at once on the posting thread.  */

#ifndef VORNSUPPORT_THREAD_POOL_H
#define VORNSUPPORT_THREAD_POOL_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <queue>

namespace vorn
{

template<typename T>
using future = std::future<T>;

class thread_pool
{
public:
  /* The single pool, never destroyed: its workers are detached.  */
  static thread_pool *g_thread_pool;

  thread_pool (const thread_pool &) = delete;
  thread_pool &operator= (const thread_pool &) = delete;

  /* Grow or shrink the set of workers to NUM_THREADS.  Work posted before
     a shrink still runs.  */
  void set_thread_count (size_t num_threads);

  /* The number of workers the pool is meant to have.  */
  size_t thread_count () const
  {
    return m_thread_count.load ();
  }

  /* Run FUNC on a worker, or at once here when there are none.  Waiting
     on the result rethrows what FUNC threw.  */
  future<void> post_task (std::function<void ()> &&func)
  {
    std::packaged_task<void ()> task (std::move (func));
    future<void> result = task.get_future ();
    do_post_task (std::move (task));
    return result;
  }

  template<typename T>
  future<T> post_task (std::function<T ()> &&func)
  {
    std::packaged_task<T ()> task (std::move (func));
    future<T> result = task.get_future ();
    do_post_task (std::packaged_task<void ()> (std::move (task)));
    return result;
  }

private:
  thread_pool () = default;

  /* The body of each worker.  */
  void thread_function ();

  /* Queue FUNC for a worker, or run it now when the pool has none.  */
  void do_post_task (std::packaged_task<void ()> &&func);

  /* Read without the lock when posting, hence atomic.  */
  std::atomic<size_t> m_thread_count { 0 };

  /* An empty entry asks one worker to stop.  */
  typedef std::optional<std::packaged_task<void ()>> task_t;
  std::queue<task_t> m_tasks;

  /* Signalled when m_tasks gains an entry.  */
  std::condition_variable m_tasks_cv;

  /* Guards m_tasks and changes of m_thread_count.  */
  std::mutex m_tasks_mutex;
};

} /* namespace vorn */

#endif /* VORNSUPPORT_THREAD_POOL_H */
