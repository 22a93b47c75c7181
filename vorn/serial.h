// Serial devices as seen by the command frame: wrapping a descriptor to
// drain its output, and the line speed of remote connections.
#pragma once

struct serial;
class ui_file;

/* The serial line speed of remote connections, -1 when not set.  */
extern int baud_rate;

/* Wrap FD in a serial device of the matching kind; null on failure.  */
extern struct serial *serial_fdopen (int fd);

/* Wait until the device's pending output has been transmitted.  */
extern int serial_drain_output (struct serial *scb);

/* Release the device without closing its descriptor.  */
extern void serial_un_fdopen (struct serial *scb);

/* The saved modes of a terminal device: owned by whoever got it, freed
   with serial_free_tty_state.  */
typedef void *serial_ttystate;

/* The current modes of SCB's terminal, or null when it is not one.  */
extern serial_ttystate serial_get_tty_state (struct serial *scb);

/* A copy of STATE that SCB can set.  */
extern serial_ttystate serial_copy_tty_state (struct serial *scb,
					      serial_ttystate state);

/* Give SCB's terminal the modes STATE: 0, or -1 with errno set.  */
extern int serial_set_tty_state (struct serial *scb, serial_ttystate state);

/* Print STATE on STREAM.  */
extern void serial_print_tty_state (struct serial *scb,
				    serial_ttystate state,
				    ui_file *stream);

extern void serial_free_tty_state (serial_ttystate state);
