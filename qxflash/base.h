// The PCIe back end of the device-access library: accelerator functions
// found in PCI sysfs, their register BAR (BAR 5) mapped through the PCI
// seam, and SMN accesses through the BAR's index/data window under the
// device's lock file.
#pragma once

#include "qxflash/libsmn.h"

extern adapter_ops_t base_adapter;
extern ainfo_t ainfo;
extern adapter_t *adapterlist[kMaxAdapters];

inline constexpr uint32_t kSmnIndexReg = 0x30, kSmnDataReg = 0x34;

int PCIESmnAccess(int index, uint32_t addr, int size, void *buf, int write);
// Holds the adapter's bus lock across several accesses (nested holds
// count); each access inside takes no lock of its own.
void PCIESmnHold(int index);
void PCIESmnRelease(int index);
int PCIESmnInit();
void PCIESmnDestroy();
void pcie_show_apter_info();
void pcie_return_ainfo(ainfo_t *dst);
platform::pci::Device *action_pcidev_init(const char *bus_id);
int action_pcidev_map(platform::pci::Device *dev, int region, platform::Mmio **out);
void action_pcidev_unmap(platform::pci::Device *dev, platform::Mmio *mem, int region);

// True for the PCI identities the flash tool serves (class code needed for
// the maker's device id 0).
bool IsAcceleratorFunction(uint16_t vendor, uint16_t device);
