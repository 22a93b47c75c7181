// Operating-system data of Linux from /proc.
#pragma once

#include "vorn/ptid.h"

/* The processor PTID's thread last ran on, or -1.  */
extern int linux_common_core_of_thread (ptid_t ptid);
