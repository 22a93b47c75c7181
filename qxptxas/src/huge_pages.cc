// Aligned huge-page mappings, and the page warmer's thread: it faults a
// buffer in, one huge page at a time, never more than a few of them ahead of
// the buffer's filler.
#include "qxptxas/src/huge_pages.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace util {

namespace {

constexpr std::uintptr_t kStep = std::uintptr_t{2} << 20;
// How far the faulted pages run ahead of the filler: room for the filler to
// go on while this thread waits for a processor, yet little memory faulted in
// for nothing when the filler stops short of the buffer's end.
constexpr std::uintptr_t kLead = 2 * kStep;
// The filler takes milliseconds per step: checking its progress a few times
// in that keeps the lead without costing a processor.
constexpr auto kPause = std::chrono::microseconds(250);

}  // namespace

void* MapHugeAligned(std::size_t bytes) {
#if defined(__linux__)
  // One huge page more than asked, then the unaligned ends go back.
  void* mapped = mmap(nullptr, bytes + kStep, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kStep - 1) & ~(kStep - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t tail = start + bytes + kStep - (aligned + bytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  void* chunk = reinterpret_cast<void*>(aligned);
  AdviseHugePages(chunk, bytes);
  return chunk;
#else
  (void)bytes;
  return nullptr;
#endif
}

PageWarmer::PageWarmer(void* data, std::size_t bytes)
    : begin_(reinterpret_cast<std::uintptr_t>(data)),
      end_(begin_ + bytes),
      reached_(begin_) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (data == nullptr || bytes < kSmallestWarmed) return;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the filler faults its pages itself.
  }
#endif
}

void PageWarmer::Stop() noexcept {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

void PageWarmer::Run() noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  constexpr std::uintptr_t kPage = 4096;
  // Whole pages only; the filler faults the partial ones at either end.
  std::uintptr_t next = (begin_ + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t last = end_ & ~(kPage - 1);
  while (next < last && !stop_.load(std::memory_order_relaxed)) {
    const std::uintptr_t reached = reached_.load(std::memory_order_relaxed);
    if (reached < begin_ || reached > end_) return;
    if (next >= reached + kLead) {
      std::this_thread::sleep_for(kPause);
      continue;
    }
    // Up to the next huge-page boundary, so that each call makes one page.
    const std::uintptr_t stop = std::min(last, (next + kStep) & ~(kStep - 1));
    if (madvise(reinterpret_cast<void*>(next), stop - next, MADV_POPULATE_WRITE) != 0) return;
    next = stop;
  }
#endif
}

}  // namespace util
