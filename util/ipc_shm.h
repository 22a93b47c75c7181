// Named POSIX shared-memory segments and a spin lock on a 4-byte word that
// lives in one, so that every process mapping the word can take it.
#pragma once

#include <cstdint>
#include <string>

namespace util {

class ShareMemory {
 public:
  ShareMemory() = default;
  // Unmaps and closes; removes the name when this object created it.
  ~ShareMemory();
  ShareMemory(const ShareMemory &) = delete;
  ShareMemory &operator=(const ShareMemory &) = delete;

  // Creates the segment if needed (mode 0644: only its owner writes it),
  // sizes it to exactly size bytes and maps it; null on failure.
  void *Create(const std::string &path, int size);
  // Maps size bytes of an existing segment; null on failure.
  void *Open(const std::string &path, int size);
  void *GetShareMemory() const { return share_memory_; }
  int GetShareMemorySize() const { return size_; }

 private:
  void *Map(int size);
  void Release();

  bool is_created_ = false;
  int fd_ = -1;
  int size_ = 0;
  void *share_memory_ = nullptr;
  std::string share_path_;
};

// Word 0 is free, 1 taken.  Not recursive.
class MemSpinLock {
 public:
  // Longest wait of Lock: a word held longer (for example by a process that
  // ended while holding it) makes Lock fail instead of spinning for ever.
  static constexpr int64_t kLockTimeoutMs = 2000;

  MemSpinLock() = default;
  // Binding never changes the word.
  explicit MemSpinLock(int32_t *lock_memory) : lock_memory_(lock_memory) {}
  ~MemSpinLock();
  MemSpinLock(const MemSpinLock &) = delete;
  MemSpinLock &operator=(const MemSpinLock &) = delete;

  void SetLockMemory(int32_t *lock_memory) { lock_memory_ = lock_memory; }
  // False when no word is bound or the word stays taken for kLockTimeoutMs.
  bool Lock();
  void UnLock();
  bool IsLocked() const { return is_locked_; }

 private:
  bool is_locked_ = false;
  int32_t *lock_memory_ = nullptr;
};

}  // namespace util
