// Serial devices as seen by the command frame: wrapping a descriptor to
// drain its output, and the line speed of remote connections.
#pragma once

struct serial;

/* The serial line speed of remote connections, -1 when not set.  */
extern int baud_rate;

/* Wrap FD in a serial device of the matching kind; null on failure.  */
extern struct serial *serial_fdopen (int fd);

/* Wait until the device's pending output has been transmitted.  */
extern int serial_drain_output (struct serial *scb);

/* Release the device without closing its descriptor.  */
extern void serial_un_fdopen (struct serial *scb);
