/* Handing work from any thread to the main thread's event loop.  */

#include "vornsupport/run-on-main-thread.h"

#include <thread>

/* The thread that ran static initialisation, until the initialiser below
   records the thread that starts the debugger.  */
static std::thread::id main_thread = std::this_thread::get_id ();

bool
is_main_thread ()
{
  return std::this_thread::get_id () == main_thread;
}

void
_initialize_run_on_main_thread ()
{
  main_thread = std::this_thread::get_id ();
}
