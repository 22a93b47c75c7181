/* Async signal handlers (marked from signal handlers) and async event
   handlers (marked from ordinary code), run by the event loop.  */

#ifndef VORNSUPPORT_ASYNC_EVENT_H
#define VORNSUPPORT_ASYNC_EVENT_H

#include "vornsupport/event-loop.h"

struct async_signal_handler;
struct async_event_handler;
typedef void sig_handler_func (vorn_client_data);
typedef void async_event_handler_func (vorn_client_data);

/* Append an unmarked handler.  NAME (not owned) is used in debug
   output.  */
extern async_signal_handler *
  create_async_signal_handler (sig_handler_func *proc,
			       vorn_client_data client_data,
			       const char *name);

/* Unlink and free *ASYNC_HANDLER_PTR, then null it.  */
extern void delete_async_signal_handler (async_signal_handler **
					 async_handler_ptr);

/* Mark HANDLER and wake the loop.  Async-signal-safe.  */
extern void mark_async_signal_handler (async_signal_handler *handler);

extern void clear_async_signal_handler (async_signal_handler *handler);
extern int async_signal_handler_is_marked (async_signal_handler *handler);

/* Run every marked async signal handler; returns whether any ran.  */
extern int invoke_async_signal_handlers ();

/* Create the loop's wake-up for async signals and register it as the
   file handler "async-signals".  Called once at start-up.  */
extern void initialize_async_signal_handlers ();

extern async_event_handler *
  create_async_event_handler (async_event_handler_func *proc,
			      vorn_client_data client_data,
			      const char *name);
extern void delete_async_event_handler (async_event_handler **
					async_handler_ptr);

/* Marking does not wake a blocked wait; the loop does not clear the
   mark, the handler or its owner does.  */
extern void mark_async_event_handler (async_event_handler *handler);
extern void clear_async_event_handler (async_event_handler *handler);
extern bool async_event_handler_marked (async_event_handler *handler);

/* Run the first marked async event handler; returns 1 if one ran.  */
extern int check_async_event_handlers ();

/* Whether check_async_event_handlers would run one now.  */
extern bool any_async_event_handler_marked ();

/* Hooks of the debugger proper; null means the noted fallback.  */

/* Make the main console current before an async signal handler runs.
   Fallback: nothing.  */
extern void (*switch_to_main_ui_hook) ();

/* Async-signal-safe write of TEXT to vorn_stdlog.  Fallback: write to
   descriptor 2.  */
extern void (*vorn_stdlog_write_async_safe_hook) (const char *text);

#endif /* VORNSUPPORT_ASYNC_EVENT_H */
