// Huge-page advice and early page faults for the few large buffers the
// assembler fills once.
#ifndef QXPTXAS_SRC_HUGE_PAGES_H_
#define QXPTXAS_SRC_HUGE_PAGES_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace util {

// Asks the kernel to back the whole huge pages inside [data, data + bytes)
// with huge pages.  A large buffer that is written once costs one page fault
// per 4 KiB otherwise, a large part of the time of a big translation; with
// transparent huge pages in their usual "madvise" mode the advice turns
// those into one fault per 2 MiB.  Only advice: nothing changes when the
// system does not follow it, and memory outside the buffer is not touched.
inline void AdviseHugePages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// A fresh private mapping of `bytes` (a multiple of 2 MiB) that starts on a
// huge-page boundary, advised onto huge pages; null when the system refuses.
// Given back with munmap(mapping, bytes).
void* MapHugeAligned(std::size_t bytes);

// Faults in the pages of a large buffer on a short-lived thread of its own,
// a few megabytes ahead of the thread that fills it front to back, so that
// the filling thread finds its memory already mapped instead of waiting, at
// every first touch, for the system to clear a fresh page.  The pages are
// made exactly as the first write would make them and their contents are
// never touched, so the filler needs no synchronisation with the thread:
// only its progress is shared.  Nothing runs for a small buffer or where the
// system cannot fault pages in ahead.  The thread is stopped and joined by
// Stop() or the destructor, before the buffer may go away.
class PageWarmer {
 public:
  PageWarmer(void* data, std::size_t bytes);
  PageWarmer(const PageWarmer&) = delete;
  PageWarmer& operator=(const PageWarmer&) = delete;
  ~PageWarmer() { Stop(); }

  // The filler has written everything before `end`.  An `end` outside the
  // buffer (the filler moved on to another one) ends the warming.
  void Reached(const void* end) noexcept {
    reached_.store(reinterpret_cast<std::uintptr_t>(end), std::memory_order_relaxed);
  }
  // Ends the warming and waits for the thread.
  void Stop() noexcept;

  // Below this size a buffer is left to its filler: the thread would cost
  // more than it saves.
  static constexpr std::size_t kSmallestWarmed = std::size_t{8} << 20;

 private:
  void Run() noexcept;

  std::uintptr_t begin_;
  std::uintptr_t end_;
  std::atomic<std::uintptr_t> reached_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace util

#endif  // QXPTXAS_SRC_HUGE_PAGES_H_
