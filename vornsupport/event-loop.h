/* The debugger's single-threaded event loop: file handlers, timers, async
   signal and event handlers, serviced one event per call.  */

#ifndef VORNSUPPORT_EVENT_LOOP_H
#define VORNSUPPORT_EVENT_LOOP_H

#include <string>
#include <sys/select.h>

#include "vornsupport/common-debug.h"

typedef void *vorn_client_data;
typedef void handler_func (int error, vorn_client_data client_data);
typedef void timer_handler_func (vorn_client_data client_data);

/* Select-mode mask bits.  In poll mode masks hold poll event bits.  */
#define VORN_READABLE (1 << 1)
#define VORN_WRITABLE (1 << 2)
#define VORN_EXCEPTION (1 << 3)

/* Service one event; see the comment at the definition.  Returns 1 when an
   event was handled, 0 on time-out or interruption, -1 when no file
   handler exists at all.  */
extern int vorn_do_one_event (int mstimeout = -1);

/* Register or update the handler of FD for readability.  NAME is used in
   debug output; IS_UI marks a console's descriptor.  */
extern void add_file_handler (int fd, handler_func *proc,
			      vorn_client_data client_data,
			      std::string &&name, bool is_ui = false);

/* Remove the handler of FD; a descriptor without one is ignored.  */
extern void delete_file_handler (int fd);

/* FD's handler serves SIGNO, whose signal handler only marks FD (and
   calls what ON_SIGNAL calls, when not null).  While the loop sleeps,
   SIGNO is then held blocked and taken from a signal descriptor in the
   same wait: FD's handler runs as if the signal handler had marked FD,
   after ON_SIGNAL, which spares the signal's delivery and the mark's
   write and drain.  SIGNO 0 ends it; deleting FD's handler ends it too.
   FD must have a handler.  */
extern void set_file_handler_wake_signal (int fd, int signo,
					  void (*on_signal) () = nullptr);

/* A one-shot timer firing MS milliseconds from now; returns its id.  */
extern int create_timer (int ms, timer_handler_func *proc,
			 vorn_client_data client_data);

/* Remove a timer; an unknown id is ignored.  */
extern void delete_timer (int id);

/* Whether the loop waits with poll (true) or select.  It switches to
   select for good the first time poll rejects a descriptor.  */
extern bool event_loop_uses_poll ();

/* Event-loop debug output ("set debug event-loop").  */
enum class debug_event_loop_kind
{
  OFF,
  /* Everything except the consoles' input descriptors.  */
  ALL_EXCEPT_UI,
  ALL,
};

extern debug_event_loop_kind debug_event_loop;

/* One event-loop debug line, when event-loop debugging is on.  */
#define event_loop_debug_printf(fmt, ...)				\
  do									\
    {									\
      if (debug_event_loop != debug_event_loop_kind::OFF)		\
	debug_prefixed_printf ("event-loop", __func__, fmt,		\
			       ##__VA_ARGS__);				\
    }									\
  while (0)

/* Services of the debugger proper used by the loop; null means the noted
   fallback.  */

/* Flush vorn_stdout and vorn_stderr before waiting.  Fallback: flush the
   C streams.  */
extern void (*vorn_flush_out_err_hook) ();

/* The debugger's select wrapper (interruptible_select).  Fallback: the
   system select.  */
extern int (*vorn_select_hook) (int n, fd_set *readfds, fd_set *writefds,
				fd_set *exceptfds, struct timeval *timeout);

#endif /* VORNSUPPORT_EVENT_LOOP_H */
