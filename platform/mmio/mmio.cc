// Accesses of a mapped register region.
#include "platform/mmio/mmio.h"

namespace platform {

// Both accessors share one test: offset > size_ comes first so that size_ - offset cannot wrap,
// and a misaligned offset is refused like one outside.
uint32_t MappedMmio::read32(uint64_t offset) {
  if (offset > size_ || size_ - offset < 4 || offset % 4 != 0)
    return 0xFFFFFFFF;
  return *reinterpret_cast<volatile uint32_t *>(base_ + offset);
}

void MappedMmio::write32(uint64_t offset, uint32_t value) {
  if (offset > size_ || size_ - offset < 4 || offset % 4 != 0)
    return;
  *reinterpret_cast<volatile uint32_t *>(base_ + offset) = value;
}

}  // namespace platform
