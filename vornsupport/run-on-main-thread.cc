/* Handing work from any thread to the main thread's event loop.  */

#include "vornsupport/run-on-main-thread.h"

#include <mutex>
#include <thread>
#include <vector>

#include "vornsupport/errors.h"
#include "vornsupport/event-loop.h"
#include "vornsupport/event-pipe.h"

/* The thread that ran static initialisation, until the initialiser below
   records the thread that starts the debugger.  */
static std::thread::id main_thread = std::this_thread::get_id ();

/* Guards runnables.  */
static std::mutex runnable_mutex;

/* Work queued for the main thread, in queue order.  */
static std::vector<std::function<void ()>> runnables;

/* Set while runnables is not empty; wakes the loop.  */
static event_pipe runnable_event;

bool
is_main_thread ()
{
  return std::this_thread::get_id () == main_thread;
}

/* The file handler of runnable_event.  */

static void
run_events (int error, vorn_client_data client_data)
{
  std::vector<std::function<void ()>> local;

  {
    std::lock_guard<std::mutex> lock (runnable_mutex);

    /* Cleared before the queue is taken: work queued afterwards marks it
       again.  */
    runnable_event.flush ();
    std::swap (local, runnables);
  }

  for (auto &item : local)
    {
      try
	{
	  item ();
	}
      catch (...)
	{
	  /* Nothing to report the failure to.  */
	}
    }
}

void
run_on_main_thread (std::function<void ()> &&func)
{
  std::lock_guard<std::mutex> lock (runnable_mutex);
  runnables.emplace_back (std::move (func));
  if (runnable_event.is_open ())
    runnable_event.mark ();
}

void
_initialize_run_on_main_thread ()
{
  main_thread = std::this_thread::get_id ();
  if (!runnable_event.is_open () && !runnable_event.open_pipe ())
    perror_with_name ("pipe");
  add_file_handler (runnable_event.event_fd (), run_events, nullptr,
		    "run-on-main-thread");
}
