// Signal information of 32-bit and x32 inferiors: the kernel gives it in
// the 64-bit layout of the host; the inferior reads and writes its own.
#pragma once

#include "vorn/defs.h"

enum amd64_siginfo_fixup_mode
{
  FIXUP_32 = 1,
  FIXUP_X32 = 2
};

/* The size of every layout.  */
#define AMD64_LINUX_SIGINFO_SIZE 128

/* Convert between NATIVE, in the host's 64-bit layout, and INF, in the
   layout of MODE (DIRECTION 0: native to inferior, 1: back); true when a
   conversion was done.  Both buffers are 128 bytes.  */
extern bool amd64_linux_siginfo_fixup_common (vorn_byte *native,
					      vorn_byte *inf, int direction,
					      enum amd64_siginfo_fixup_mode
					      mode);
