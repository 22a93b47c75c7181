// The target's XML memory map: regions of RAM, ROM and flash.
#pragma once

#include <vector>

#include "vorn/memattr.h"

/* The regions of the memory map TEXT; empty when it does not parse.  */
extern std::vector<mem_region> parse_memory_map (const char *memory_map);
