// Read-only mappings of whole files, for the ring, context-save-area and
// core-file readers of both device tools.
#pragma once

#include <cstddef>

// Maps the whole file readable and shared; false for a null output, a file
// that can't be opened or examined, an empty file or a failed mapping.
bool MemoryMapFile(const char *path, void **ptr, size_t *size);
void MemoryUnmapFile(const void *ptr, size_t size);
