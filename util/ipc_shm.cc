// Shared-memory segments and the cross-process spin lock.
#include "util/ipc_shm.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include "util/misc.h"

namespace util {

ShareMemory::~ShareMemory() {
  Release();
  if (is_created_) shm_unlink(share_path_.c_str());
}

void ShareMemory::Release() {
  if (fd_ != -1) {
    close(fd_);
    fd_ = -1;
  }
  if (share_memory_ != nullptr && size_ > 0) munmap(share_memory_, static_cast<size_t>(size_));
  share_memory_ = nullptr;
  size_ = 0;
}

void *ShareMemory::Map(int size) {
  void *memory = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED,
                      fd_, 0);
  if (memory == MAP_FAILED) {
    SetLastError("mmap: %s", strerror(errno));
    // A failed attempt keeps no descriptor, so a caller retrying on a timer
    // does not pile them up.
    close(fd_);
    fd_ = -1;
    return nullptr;
  }
  share_memory_ = memory;
  size_ = size;
  return memory;
}

void *ShareMemory::Create(const std::string &path, int size) {
  Release();
  // Readers of other users may map it read-only; only the owner writes.
  fd_ = shm_open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    SetLastError("shm_open: %s", strerror(errno));
    return nullptr;
  }
  is_created_ = true;
  share_path_ = path;
  if (ftruncate(fd_, size) != 0) {
    SetLastError("ftruncate: %s", strerror(errno));
    close(fd_);
    fd_ = -1;
    return nullptr;
  }
  return Map(size);
}

void *ShareMemory::Open(const std::string &path, int size) {
  Release();
  fd_ = shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    SetLastError("shm_open: %s", strerror(errno));
    return nullptr;
  }
  share_path_ = path;
  return Map(size);
}

MemSpinLock::~MemSpinLock() {
  if (is_locked_) UnLock();
}

namespace {

int64_t MonotonicMs() {
  struct timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

bool MemSpinLock::Lock() {
  if (lock_memory_ == nullptr) {
    SetLastError("lock memory is null");
    return false;
  }
  int64_t deadline = 0;
  for (uint32_t spins = 0;; ++spins) {
    int32_t expected = 0;
    if (__atomic_compare_exchange_n(lock_memory_, &expected, 1, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_RELAXED)) {
      is_locked_ = true;
      return true;
    }
    // Short holds are taken by spinning; past that the waiter yields the
    // processor and watches the clock.
    if (spins < 1024) {
      __builtin_ia32_pause();
      continue;
    }
    if (deadline == 0) deadline = MonotonicMs() + kLockTimeoutMs;
    if ((spins & 63) == 0 && MonotonicMs() > deadline) {
      SetLastError("lock memory is busy");
      return false;
    }
    sched_yield();
  }
}

void MemSpinLock::UnLock() {
  __atomic_store_n(lock_memory_, 0, __ATOMIC_RELEASE);
  is_locked_ = false;
}

}  // namespace util
