// Thread-library debugging: the C library's thread-debugging library,
// loaded into the debugger, gives the threads of a Linux process their
// pthread identity, thread-local storage and exiting state.
#pragma once

#include "vorn/ptid.h"

/* The native target saw PARENT clone CHILD: true when this layer
   recorded the core's thread for CHILD itself.  */
extern bool thread_db_notice_clone (ptid_t parent, ptid_t child);

/* The text of a thread-library error code.  */
extern const char *thread_db_err_str (int err);
