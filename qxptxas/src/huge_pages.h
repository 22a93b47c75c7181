// Huge-page advice for the few large buffers the assembler fills once.
#ifndef QXPTXAS_SRC_HUGE_PAGES_H_
#define QXPTXAS_SRC_HUGE_PAGES_H_

#include <cstddef>
#include <cstdint>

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

}  // namespace util

#endif  // QXPTXAS_SRC_HUGE_PAGES_H_
