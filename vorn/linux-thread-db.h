// Thread-library debugging of the native target.
#pragma once

#include "vorn/ptid.h"

/* The native target saw PARENT clone CHILD: true when the thread library
   layer added the core's thread itself.  */
extern bool thread_db_notice_clone (ptid_t parent, ptid_t child);
