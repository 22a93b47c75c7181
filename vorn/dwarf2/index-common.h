// What the index files of the DWARF reader have in common.
#pragma once

#include <cstdint>

/* An offset or index inside an index file: 32 bits in every format.  */
typedef uint32_t offset_type;
