// PCIe back end: the sysfs scan, BAR mapping and the SMN window.
#include "qxflash/base.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"
#include "qxflash/smnlock.h"

adapter_ops_t base_adapter = {PCIESmnAccess,        nullptr,           PCIESmnInit,
                              PCIESmnDestroy,       pcie_show_apter_info, pcie_return_ainfo};
ainfo_t ainfo;
adapter_t *adapterlist[kMaxAdapters];

namespace {
int hold_depth[kMaxAdapters];
}

namespace {

constexpr const char *kPciDevices = "/sys/bus/pci/devices/";
constexpr int kBarRegion = 5;
constexpr unsigned kMapFlags =
    platform::pci::kMapWritable | platform::pci::kMapWriteCombine | platform::pci::kMapCacheable;

bool ReadAt(int fd, off_t offset, void *buf, size_t len) {
  return pread(fd, buf, len, offset) == static_cast<ssize_t>(len);
}

// Scans PCI sysfs into ainfo; -1 after the message when nothing usable.
int search_adapters() {
  const std::string dir = platform::Resolve(kPciDevices);
  struct dirent **names = nullptr;
  const int n = scandir(dir.c_str(), &names, nullptr, alphasort);
  int count = 0;
  int status = 0;
  if (n < 0)
    ZMU_ERROR("scandir %s Failed\n", kPciDevices);
  for (int i = 0; i < n; ++i) {
    const char *name = names[i]->d_name;
    if (status == 0 && name[0] != '.' && count < kMaxAdapters) {
      char config[256];
      const std::string path = std::string(kPciDevices) + name + "/config";
      snprintf(config, sizeof config, "%.255s", path.c_str());
      const int fd = open(platform::Resolve(config).c_str(), O_RDONLY | O_CLOEXEC);
      uint32_t ids = 0;
      uint16_t ssid = 0;
      if (fd < 0) {
        ZMU_ERROR("open %s Failed\n\n", config);
        status = -1;
      } else if (!ReadAt(fd, 0, &ids, 4) || !ReadAt(fd, 0x4E, &ssid, 2)) {
        ZMU_ERROR("read %s Failed\n\n", config);
        status = -1;
      }
      const uint16_t vendor = static_cast<uint16_t>(ids & 0xFFFF);
      const uint16_t device = static_cast<uint16_t>(ids >> 16);
      bool taken = status == 0 && IsAcceleratorFunction(vendor, device);
      if (status == 0 && vendor == ZMU_VENDOR_ID && device == 0) {
        uint8_t cls[3] = {};
        if (!ReadAt(fd, 9, cls, 3)) {
          ZMU_ERROR("read class code Failed \n\n");
          status = -1;
        }
        taken = status == 0 && (cls[2] == 0x03 || cls[2] == 0x00);
        ZMU_DEBUG("deviceid 0x%x vendor 0x%x ssid 0x%x class %x %x %x\n\n", device, vendor, ssid,
                  cls[0], cls[1], cls[2]);
      }
      if (fd >= 0)
        close(fd);
      if (taken) {
        adapter_t &a = ainfo.barg[count];
        memset(&a, 0, sizeof a);
        a.index = count;
        snprintf(a.config_name, sizeof a.config_name, "%s", config);
        a.vendor_id = vendor;
        a.device_id = device;
        a.ssid = ssid;
        const char *colon = strchr(a.config_name, ':');
        snprintf(a.bus_id, sizeof a.bus_id, "%.7s", colon != nullptr ? colon + 1 : "");
        a.lock_fd = -1;
        ZMU_DEBUG("num %d ainfo.barg[num].config_name %s\n\n", count, a.config_name);
        ++count;
      }
    }
    free(names[i]);
  }
  free(names);
  ainfo.count = count;
  if (n <= 0 || status != 0 || count == 0) {
    if (n <= 0)
      ainfo.count = 0;
    ZMU_ERROR("search device Failed\n\n");
    return -1;
  }
  return 0;
}

// Sets the I/O, memory and bus-master bits of the command register.
int EnableDecoding(const adapter_t &a) {
  const std::string path = platform::Resolve(a.config_name);
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    printf("open file %s failed\n", a.config_name);
    return -1;
  }
  uint8_t command = 0;
  int status = 0;
  if (!ReadAt(fd, 4, &command, 1)) {
    ZMU_ERROR("read Command Register Failed\n\n");
    status = -1;
  } else if ((command & 7) != 7) {
    command |= 7;
    if (pwrite(fd, &command, 1, 4) != 1) {
      ZMU_ERROR("read Command Register Failed\n\n");
      status = -1;
    }
  }
  close(fd);
  return status;
}

}  // namespace

bool IsAcceleratorFunction(uint16_t vendor, uint16_t device) {
  if (vendor == 0x1002)
    return device == 0x66A0 || device == 0x66A1 || device == 0x66AF;
  if (vendor != ZMU_VENDOR_ID)
    return false;
  switch (device) {
    case 0x51B7: case 0x52B7: case 0x53B7: case 0x54B7: case 0x55B7: case 0x56B7:
    case 0x57B7: case 0x58B7: case 0x59B7: case 0x5AB7: case 0x61B7: case 0x6210:
    case 0x6211: case 0x62B7: case 0x6310: case 0x6320:
      return true;
    default:
      return false;
  }
}

platform::pci::Device *action_pcidev_init(const char *bus_id) {
  unsigned bus = 0, dev = 0, func = 0;
  if (sscanf(bus_id, "%x:%x.%x", &bus, &dev, &func) != 3) {
    printf("inval slot: %s\n", bus_id);
    return nullptr;
  }
  platform::pci::Bus &pci = platform::pci::System();
  platform::pci::Device *d = pci.FindBySlot(0, bus, dev, func);
  if (d == nullptr) {
    printf("can't get pdev, %s\n", bus_id);
    return nullptr;
  }
  const int rc = pci.Probe(*d);
  if (rc != 0) {
    printf("probe device fail, ret=%d\n", rc);
    return nullptr;
  }
  return d;
}

int action_pcidev_map(platform::pci::Device *dev, int region, platform::Mmio **out) {
  std::string error;
  std::unique_ptr<platform::Mmio> m = platform::pci::System().Map(*dev, region, kMapFlags, error);
  *out = m.release();
  if (*out == nullptr) {
    printf("device map region fail\n");
    return -1;
  }
  return 0;
}

void action_pcidev_unmap(platform::pci::Device *dev, platform::Mmio *mem, int region) {
  delete mem;
}

int PCIESmnInit() {
  const int rc = platform::pci::System().Init();
  if (rc != 0) {
    printf("pci init fail ret=%d.\n", rc);
    return -1;
  }
  memset(adapterlist, 0, sizeof adapterlist);
  if (search_adapters() != 0)
    return -1;
  int status = 0;
  for (int j = 0; j < ainfo.count; ++j) {
    adapter_t &a = ainfo.barg[j];
    a.pdev = action_pcidev_init(a.bus_id);
    if (a.pdev == nullptr) {
      status = -1;
      continue;
    }
    status = action_pcidev_map(a.pdev, kBarRegion, &a.mmio_bar);
    if (status != 0) {
      ZMU_ERROR("adapter_%d map MMIO_BAR Failed \n\n", j);
      continue;
    }
    if (EnableDecoding(a) != 0) {
      ZMU_ERROR("adapter_%d enable io/memory space failed!\n\n", j);
      status = -1;
      continue;
    }
    a.lock_fd = smn_lock_init(j, 1);
    a.info_file = smn_sync_info_init(j);
    if (a.info_file != nullptr) {
      char text[64];
      snprintf(text, sizeof text, "%d SMN bus init!", j);
      smn_write_sync_info(a.info_file, text);
    }
    a.ready = 1;
    adapterlist[j] = &a;
    status = 0;
  }
  return status;
}

void PCIESmnDestroy() {
  for (int j = 0; j < ainfo.count && j < kMaxAdapters; ++j) {
    adapter_t *a = adapterlist[j];
    if (a == nullptr)
      continue;
    action_pcidev_unmap(a->pdev, a->mmio_bar, kBarRegion);
    a->mmio_bar = nullptr;
    if (a->lock_fd >= 0)
      smn_lock_destory(a->lock_fd);
    if (a->info_file != nullptr) {
      char text[64];
      snprintf(text, sizeof text, "%d SMN bus destory!", j);
      smn_write_sync_info(a->info_file, text);
      smn_sync_info_destory(a->info_file);
      a->info_file = nullptr;
    }
  }
}

int PCIESmnAccess(int index, uint32_t addr, int size, void *buf, int write) {
  adapter_t *a = index >= 0 && index < kMaxAdapters ? adapterlist[index] : nullptr;
  if (a == nullptr) {
    ZMU_ERROR("Adapter BAR init failed, smn access failed! \n\n");
    return -1;
  }
  if (!a->ready || a->mmio_bar == nullptr)
    return -1;
  platform::Mmio &bar = *a->mmio_bar;
  const bool held = hold_depth[index] > 0;
  if (!held)
    smn_lock(a->lock_fd);
  const uint32_t dword = addr & ~3u;
  const unsigned shift = 8 * (addr & 3);
  bar.write32(kSmnIndexReg, dword);
  if (write) {
    if (size == 4) {
      bar.write32(kSmnDataReg, *static_cast<uint32_t *>(buf));
    } else if (size == 2) {
      const uint32_t old = bar.read32(kSmnDataReg);
      const uint32_t kept = shift == 0 ? old & 0xFFFF0000 : old & 0xFFFF;
      bar.write32(kSmnIndexReg, dword);
      bar.write32(kSmnDataReg, kept | static_cast<uint32_t>(*static_cast<uint16_t *>(buf)) << shift);
    } else if (size == 1) {
      bar.write32(kSmnDataReg, *static_cast<uint8_t *>(buf));
    }
  } else {
    const uint32_t v = bar.read32(kSmnDataReg);
    if (size == 4)
      *static_cast<uint32_t *>(buf) = v;
    else if (size == 2)
      *static_cast<uint16_t *>(buf) = static_cast<uint16_t>(v >> shift);
    else if (size == 1)
      *static_cast<uint8_t *>(buf) = static_cast<uint8_t>(v >> shift);
  }
  if (!held)
    smn_unlock(a->lock_fd);
  return 0;
}

void PCIESmnHold(int index) {
  adapter_t *a = index >= 0 && index < kMaxAdapters ? adapterlist[index] : nullptr;
  if (a == nullptr || !a->ready)
    return;
  if (hold_depth[index]++ == 0)
    smn_lock(a->lock_fd);
}

void PCIESmnRelease(int index) {
  adapter_t *a = index >= 0 && index < kMaxAdapters ? adapterlist[index] : nullptr;
  if (a == nullptr || !a->ready || hold_depth[index] == 0)
    return;
  if (--hold_depth[index] == 0)
    smn_unlock(a->lock_fd);
}

void pcie_show_apter_info() {
  printf("%s %30s\n", "Instance", "Description");
  printf("%s  ", "--------");
  printf("%20s\n", std::string(57, '-').c_str());
  for (int j = 0; j < ainfo.count; ++j) {
    const adapter_t &a = ainfo.barg[j];
    char text[128];
    snprintf(text, sizeof text, "VendorID: 0x%04x DeviceID: 0x%04x SSID: 0x%04x (%s)", a.vendor_id,
             a.device_id, a.ssid, a.bus_id);
    printf("%8d  %s\n", a.index, text);
  }
}

void pcie_return_ainfo(ainfo_t *dst) {
  if (dst == nullptr) {
    ZMU_ERROR("invailed adapter info ptr! \n\n");
    return;
  }
  memcpy(dst, &ainfo, sizeof ainfo);
}
