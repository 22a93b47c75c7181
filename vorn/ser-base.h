// The serial base: buffered reading, writing and event-loop scheduling
// shared by the descriptor transports.
#pragma once

#include "vorn/serial.h"

class ui_file;

extern int generic_readchar (struct serial *scb, int timeout,
			     int (*do_readchar) (struct serial *scb,
						 int timeout));
extern int ser_base_readchar (struct serial *scb, int timeout);

/* Drop COUNT of SCB's buffered bytes as that many ser_base_readchar
   calls would.  */
extern void ser_base_take_buffered (struct serial *scb, size_t count);
extern int ser_base_write (struct serial *scb, const void *buf,
			   size_t count);
extern int ser_base_flush_output (struct serial *scb);
extern int ser_base_flush_input (struct serial *scb);
extern int ser_base_send_break (struct serial *scb);
extern void ser_base_raw (struct serial *scb);
extern serial_ttystate ser_base_get_tty_state (struct serial *scb);
extern serial_ttystate ser_base_copy_tty_state (struct serial *scb,
						serial_ttystate ttystate);
extern int ser_base_set_tty_state (struct serial *scb,
				   serial_ttystate ttystate);
extern void ser_base_print_tty_state (struct serial *scb,
				      serial_ttystate ttystate,
				      ui_file *stream);
extern int ser_base_setbaudrate (struct serial *scb, int rate);
extern int ser_base_setstopbits (struct serial *scb, int num);
extern int ser_base_setparity (struct serial *scb, int parity);
extern int ser_base_drain_output (struct serial *scb);
extern void ser_base_async (struct serial *scb, int async_p);

/* Descriptor reads and writes for transports over plain descriptors.  */
extern ssize_t ser_unix_read_prim (struct serial *scb, size_t count);
extern ssize_t ser_unix_write_prim (struct serial *scb, const void *buf,
				    size_t len);
