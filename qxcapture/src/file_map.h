// Read-only mappings of whole files, for the ring, context-save-area and
// core-file readers of both device tools.
#pragma once

#include <cstddef>

// Maps the whole file readable and shared; false for a null output, a file
// that can't be opened or examined, an empty file or a failed mapping.
bool MemoryMapFile(const char *path, void **ptr, size_t *size);
void MemoryUnmapFile(const void *ptr, size_t size);

// From now on, a read of a mapped file that another process cut short
// (the access raises SIGBUS) ends this process with STATUS and a line on
// standard error, instead of a crash halfway through a report.
void ExitOnTruncatedMapping(int status);
