// The socket transport's operations, shared with the Unix-socket one.
#pragma once

#include "vorn/serial.h"

extern int net_open (struct serial *scb, const char *name);
extern void net_close (struct serial *scb);
extern ssize_t net_read_prim (struct serial *scb, size_t count);
extern ssize_t net_write_prim (struct serial *scb, const void *buf,
			       size_t count);
extern int ser_tcp_send_break (struct serial *scb);
