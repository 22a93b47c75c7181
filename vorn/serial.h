// Serial devices: one open byte stream of the debugger (terminal, socket,
// pipe to a command, event pipe) behind one table of transport operations.
#pragma once

#include <sys/types.h>

struct serial;
struct serial_ops;
class ui_file;
class target_ops;

/* The results of serial_readchar other than a byte (0..255).  */
enum serial_rc
{
  SERIAL_ERROR = -1,		/* errno tells why.  */
  SERIAL_TIMEOUT = -2,
  SERIAL_EOF = -3,
};

/* A pseudo-character that only the remote log uses to show a break.  */
#define SERIAL_BREAK_CHAR 1235

/* States of serial::async_state besides a pending timer's id.  */
enum
{
  NOTHING_SCHEDULED = -2,
  FD_SCHEDULED = -1,
};

/* The saved modes of a terminal device, heap-allocated by the transport
   and freed by whoever got it with serial_free_tty_state.  */
typedef void *serial_ttystate;

typedef void (serial_event_ftype) (struct serial *scb, void *context);

/* Size of a serial's input buffer.  A datagram transport receives a
   whole packet in one read and drops what does not fit, so the buffer
   holds the largest UDP datagram.  */
#define SERIAL_BUFSIZ 65536

struct serial
{
  /* The record is freed when this drops to 0.  */
  int refcnt;

  /* The descriptor read and written; -1 once the transport closed it.  */
  int fd;

  /* The peer's error output (pipe transport only), else -1.  */
  int error_fd;

  const struct serial_ops *ops;

  /* Transport-private data.  */
  void *state;

  serial_ttystate ttystate;

  /* Buffered input bytes at BUFP; a negative value is a sticky
     SERIAL_ERROR or SERIAL_EOF.  */
  int bufcnt;

  /* Next buffered byte; null once closed.  */
  unsigned char *bufp;

  unsigned char buf[SERIAL_BUFSIZ];

  /* The connection string given to open, or null.  */
  char *name;

  struct serial *next;

  int debug_p;

  /* NOTHING_SCHEDULED, FD_SCHEDULED or a pending timer's id.  */
  int async_state;
  void *async_context;
  serial_event_ftype *async_handler;
};

/* The operations of one transport; a null member is "not provided".  */
struct serial_ops
{
  const char *name;
  int (*open) (struct serial *, const char *name);
  void (*close) (struct serial *);
  int (*fdopen) (struct serial *, int fd);
  int (*readchar) (struct serial *, int timeout);
  int (*write) (struct serial *, const void *buf, size_t count);
  int (*flush_output) (struct serial *);
  int (*flush_input) (struct serial *);
  int (*send_break) (struct serial *);
  void (*go_raw) (struct serial *);
  serial_ttystate (*get_tty_state) (struct serial *);
  serial_ttystate (*copy_tty_state) (struct serial *, serial_ttystate);
  int (*set_tty_state) (struct serial *, serial_ttystate);
  void (*print_tty_state) (struct serial *, serial_ttystate, ui_file *);
  int (*setbaudrate) (struct serial *, int rate);
  int (*setstopbits) (struct serial *, int num);
  int (*setparity) (struct serial *, int parity);
  int (*drain_output) (struct serial *);
  void (*async) (struct serial *, int async_p);
  ssize_t (*read_prim) (struct serial *, size_t count);
  ssize_t (*write_prim) (struct serial *, const void *buf, size_t count);
  int (*avail) (struct serial *, int fd);
};

/* Stop-bit codes of serial_setstopbits.  */
#define SERIAL_1_STOPBITS 1
#define SERIAL_1_AND_A_HALF_STOPBITS 2
#define SERIAL_2_STOPBITS 3

/* Parity codes of serial_setparity.  */
#define VORNPARITY_NONE 0
#define VORNPARITY_ODD 1
#define VORNPARITY_EVEN 2

/* The serial line speed of remote connections, -1 when not set.  */
extern int baud_rate;

/* The parity code that "set serial parity" chose.  */
extern int serial_parity;

/* Append a transport to the registry.  */
extern void serial_add_interface (const struct serial_ops *ops);

/* Open the transport that NAME selects: "|" a pipe to a command, any ":"
   tcp or udp, an existing Unix socket "local", else a terminal device.
   Null with errno set on failure.  */
extern struct serial *serial_open (const char *name);

/* Open OPS without a connection string.  */
extern struct serial *serial_open_ops (const struct serial_ops *ops);

/* Wrap FD in a serial of the terminal transport; null on failure.  */
extern struct serial *serial_fdopen (int fd);

/* Close the transport and release SCB.  */
extern void serial_close (struct serial *scb);

/* Release the device without closing its descriptor.  */
extern void serial_un_fdopen (struct serial *scb);

extern void serial_ref (struct serial *scb);
extern void serial_unref (struct serial *scb);

/* Next byte, or a serial_rc code.  TIMEOUT is in seconds: 0 polls, a
   negative one waits for ever.  Never raises but for a quit.  */
extern int serial_readchar (struct serial *scb, int timeout);

/* The input SCB holds ahead of the next serial_readchar, returned
   without waiting: *COUNT bytes at the result.  Nothing while an error
   or end of file is pending, or while "set debug serial" interleaves
   its scheduling notes with the bytes.  Valid until the next call on
   SCB.  */
extern const unsigned char *serial_buffered (struct serial *scb,
					     size_t *count);

/* Take the first COUNT bytes that serial_buffered offered, logged as
   COUNT calls of serial_readchar would log them.  */
extern void serial_take_buffered (struct serial *scb, size_t count);

/* Write COUNT bytes: 0, or non-zero with errno set.  */
extern int serial_write (struct serial *scb, const void *buf, size_t count);

extern void serial_printf (struct serial *scb, const char *format, ...)
  __attribute__ ((__format__ (__printf__, 2, 3)));

extern int serial_send_break (struct serial *scb);
extern int serial_drain_output (struct serial *scb);
extern int serial_flush_output (struct serial *scb);
extern int serial_flush_input (struct serial *scb);
extern void serial_raw (struct serial *scb);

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

extern int serial_setbaudrate (struct serial *scb, int rate);
extern int serial_setstopbits (struct serial *scb, int num);
extern int serial_setparity (struct serial *scb, int parity);

extern bool serial_can_async_p (struct serial *scb);
extern bool serial_is_async_p (struct serial *scb);

/* Call HANDLER with CONTEXT whenever input, end of file or an error is
   waiting; a null HANDLER returns SCB to synchronous use.  */
extern void serial_async (struct serial *scb, serial_event_ftype *handler,
			  void *context);

extern void serial_debug (struct serial *scb, int debug_p);
extern bool serial_debug_p (struct serial *scb);
extern bool serial_is_open (struct serial *scb);

/* The newest open serial reading FD, or null.  */
extern struct serial *serial_for_fd (int fd);

/* A connected pair of pipe serials: 0, or -1 with errno set.  */
extern int serial_pipe (struct serial *scbs[2]);

/* A connected pair of Unix stream sockets, close-on-exec: 0 or -1.  */
extern int vorn_pipe (int fds[2]);

/* Record the user command CMD in the remote log.  */
extern void serial_log_command (target_ops *self, const char *cmd);
