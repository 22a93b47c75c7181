/* Handing work from any thread to the main thread's event loop.  */

#ifndef VORNSUPPORT_RUN_ON_MAIN_THREAD_H
#define VORNSUPPORT_RUN_ON_MAIN_THREAD_H

#include <functional>

/* Queue F to run on the main thread from the event loop.  Callable from
   any thread.  Exceptions F throws are dropped.  */
extern void run_on_main_thread (std::function<void ()> &&f);

/* True on the thread that ran this module's initialiser.  */
extern bool is_main_thread ();

/* Record the calling thread as the main thread and register the queue's
   wake-up descriptor with the event loop.  */
extern void _initialize_run_on_main_thread ();

#endif /* VORNSUPPORT_RUN_ON_MAIN_THREAD_H */
