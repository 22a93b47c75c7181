// Read-only mappings of whole files.
#include "qxcapture/src/file_map.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Maps whole files read-only and ends the process when a mapped file shrinks under a reader.
// MemoryMapFile sets its outputs only on success and closes the descriptor at once, since a
// mapping outlives it; the caller must hand the same size back to MemoryUnmapFile.
// ExitOnTruncatedMapping passes its status to the signal handler through a static variable.
bool MemoryMapFile(const char *path, void **ptr, size_t *size) {
  if (ptr == nullptr || size == nullptr)
    return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size <= 0) {
    close(fd);
    return false;
  }
  void *map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (map == MAP_FAILED)
    return false;
  *ptr = map;
  *size = static_cast<size_t>(st.st_size);
  return true;
}

void MemoryUnmapFile(const void *ptr, size_t size) { munmap(const_cast<void *>(ptr), size); }

namespace {

volatile sig_atomic_t truncated_mapping_status = 1;

void OnTruncatedMapping(int) {
  static const char message[] = "Error: a mapped file was truncated while it was being read\n";
  // A handler may use only async-signal-safe calls such as write and _exit.
  ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  _exit(truncated_mapping_status);
}

}  // namespace

void ExitOnTruncatedMapping(int status) {
  // Stored before the handler is installed, so the handler can't see the old status.
  truncated_mapping_status = status;
  struct sigaction action = {};
  action.sa_handler = OnTruncatedMapping;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}
