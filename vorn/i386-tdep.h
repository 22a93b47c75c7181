// The x86 architecture family: its private data and the vector sizes of
// its 32- and 64-bit machines.  Registers, prologues and calling
// conventions come with the x86 support.
#pragma once

#include "vorn/defs.h"
#include "vorn/vornarch.h"

/* The family's private data.  */
struct i386_vornarch_tdep : vornarch_tdep_base
{
};
