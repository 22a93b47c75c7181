// 32-bit register access to a mapped device region (a PCI BAR), so the tools
// never touch raw BAR pointers and tests can put a simulated device behind it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class Mmio {
 public:
  virtual ~Mmio() = default;
  // Byte offsets into the region; both are 4-byte accesses.
  virtual uint32_t read32(uint64_t offset) = 0;
  virtual void write32(uint64_t offset, uint32_t value) = 0;
  virtual uint64_t size() const = 0;
};

// A region mapped into the process (a BAR mapped by the PCI seam or a PCI
// resource file).  Accesses outside the region read 0xFFFFFFFF and write
// nothing, as an unclaimed bus cycle would.
class MappedMmio : public Mmio {
 public:
  MappedMmio(void *base, uint64_t size) : base_(static_cast<volatile uint8_t *>(base)), size_(size) {}
  uint32_t read32(uint64_t offset) override;
  void write32(uint64_t offset, uint32_t value) override;
  uint64_t size() const override { return size_; }

 private:
  volatile uint8_t *base_;
  uint64_t size_;
};

}  // namespace platform
