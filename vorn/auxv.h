// The auxiliary vector: the architecture vector's default printing of one
// entry.
#pragma once

#include "vorn/defs.h"

struct ui_file;
struct vornarch;

extern void default_print_auxv_entry (struct vornarch *vornarch,
				      struct ui_file *file, CORE_ADDR type,
				      CORE_ADDR val);
