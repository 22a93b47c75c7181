// A serial event: a flag that other code, signal handlers and other threads
// can raise, and that the event loop waits on through a file descriptor.
#pragma once

struct serial_event;

/* Create an event, initially clear.  Never fails short of running out of
   descriptors, which raises an error.  */
extern serial_event *make_serial_event ();

/* Destroy EVENT, closing its descriptors.  */
extern void delete_serial_event (serial_event *event);

/* The descriptor that is readable while EVENT is set.  */
extern int serial_event_fd (serial_event *event);

/* Set EVENT.  Async-signal-safe and callable from any thread.  */
extern void serial_event_set (serial_event *event);

/* Clear EVENT.  */
extern void serial_event_clear (serial_event *event);
