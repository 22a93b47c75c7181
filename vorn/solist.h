// Shared-library lists: the operations a target or architecture uses to
// read its list of loaded libraries.  They come with the shared-library
// support.
#pragma once

#include "vorn/defs.h"

/* The operations of one kind of shared-library list.  */
struct target_so_ops
{
};
