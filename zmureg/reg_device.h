// The register tool's device layer: the accelerator's PCI functions, a
// device handle over the kernel driver's debugfs register files or over the
// mapped register BAR, and 32-bit register reads and writes by byte offset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mmio/mmio.h"
#include "platform/pci/pci.h"

struct reg_device {
  platform::pci::Device *pdev = nullptr;
  int32_t regs_fd = -1;
  int32_t regs_pcie_fd = -1;
  std::unique_ptr<platform::Mmio> mmio;  // BAR 5
  uint64_t mmio_size = 0;
  int32_t lock_fd = -1;
  std::unique_ptr<platform::Mmio> vram;  // BAR 0
  uint64_t vram_size = 0;
  uint32_t (*read)(reg_device *dev, uint32_t offset) = nullptr;
  int (*write)(reg_device *dev, uint32_t offset, uint32_t value) = nullptr;
};

// Index/data window of the registers beyond BAR 5.
inline constexpr uint32_t kIndirectIndex = 0x38, kIndirectData = 0x3C;

int pci_init();
void pci_cleanup();
void list_devices();
int find_device_by_index(int n, uint32_t *domain, uint32_t *bus, uint32_t *dev, uint32_t *func);
int drm_minor_of_bdf(const std::string &bus_id);
reg_device *open_device_by_minor(int minor);
reg_device *open_device_by_bdf(const std::string &bus_id);
void close_device(reg_device *dev);
void enable_device(reg_device *dev);
uint32_t reg_read(reg_device *dev, uint32_t offset);
int reg_write(reg_device *dev, uint32_t offset, uint32_t value);
platform::Mmio *device_vram(reg_device *dev);
// The bus id text of a function: "%04x:%02x:%02x.%x".
std::string bus_id_of(const platform::pci::Device &d);
// The lock file that guards a device's indirect window.
std::string lock_path_of(const std::string &bus_id);
