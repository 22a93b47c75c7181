// Device handles over the driver's register files or the register BAR.
#include "zmureg/reg_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"

namespace {

constexpr int kBarRegion = 5, kVramRegion = 0;
constexpr unsigned kMapFlags = platform::pci::kMapWritable | platform::pci::kMapWriteCombine;

bool IsAccelerator(const platform::pci::Device &d) {
  return d.vendor_id == ZMU_VENDOR_ID && (d.device_id >> 12 == 5 || d.device_id >> 12 == 6);
}

std::string DriPath(int minor, const char *file) {
  return platform::Resolve("/sys/kernel/debug/dri/" + std::to_string(minor) + "/" + file);
}

// The second word of a name file whose first word is the driver's name.
bool DriverWord(int minor, std::string &word, bool &exists) {
  FILE *f = fopen(DriPath(minor, "name").c_str(), "re");
  exists = f != nullptr;
  if (f == nullptr)
    return false;
  char w[256] = {};
  const bool ok = fscanf(f, "qxzmu %255s", w) == 1;
  fclose(f);
  word = w;
  return ok;
}

uint32_t DriverRead(reg_device *dev, uint32_t offset) {
  const bool direct = offset < dev->mmio_size;
  const int fd = direct ? dev->regs_fd : dev->regs_pcie_fd;
  if (fd < 0)
    return static_cast<uint32_t>(-ENODEV);
  uint32_t value = 0;
  if (lseek(fd, offset, SEEK_SET) < 0) {
    perror(direct ? "Cannot seek to mmio address" : "Cannot seek to PCIE address");
    return 0;
  }
  if (read(fd, &value, 4) != 4) {
    perror(direct ? "Cannot read from mmio reg" : "Cannot read from PCIE reg");
    return 0;
  }
  return value;
}

int DriverWrite(reg_device *dev, uint32_t offset, uint32_t value) {
  const bool direct = offset < dev->mmio_size;
  const int fd = direct ? dev->regs_fd : dev->regs_pcie_fd;
  if (fd < 0)
    return -ENODEV;
  if (lseek(fd, offset, SEEK_SET) < 0) {
    perror(direct ? "Cannot seek to mmio address" : "Cannot seek to PCIE address");
    return -errno;
  }
  if (write(fd, &value, 4) != 4) {
    perror("write");
    return -errno;
  }
  return 0;
}

// The indirect window takes two accesses, so the pair is held under the
// device's lock file against other processes.
class Hold {
 public:
  explicit Hold(int fd) : fd_(fd) { flock(fd_, LOCK_EX); }
  ~Hold() { flock(fd_, LOCK_UN); }

 private:
  int fd_;
};

uint32_t BarRead(reg_device *dev, uint32_t offset) {
  if (offset < dev->mmio_size)
    return dev->mmio->read32(offset);
  Hold hold(dev->lock_fd);
  dev->mmio->write32(kIndirectIndex, offset);
  dev->mmio->read32(kIndirectIndex);
  return dev->mmio->read32(kIndirectData);
}

int BarWrite(reg_device *dev, uint32_t offset, uint32_t value) {
  if (offset < dev->mmio_size) {
    dev->mmio->write32(offset, value);
    return 0;
  }
  Hold hold(dev->lock_fd);
  dev->mmio->write32(kIndirectIndex, offset);
  dev->mmio->read32(kIndirectIndex);
  dev->mmio->write32(kIndirectData, value);
  dev->mmio->read32(kIndirectData);
  return 0;
}

}  // namespace

std::string bus_id_of(const platform::pci::Device &d) {
  char b[32];
  snprintf(b, sizeof b, "%04x:%02x:%02x.%x", d.domain, d.bus, d.dev, d.func);
  return b;
}

std::string lock_path_of(const std::string &bus_id) { return "/run/." + bus_id + ".lock"; }

int pci_init() {
  const int rc = platform::pci::System().Init();
  if (rc != 0)
    fprintf(stderr, "pci init fail ret=%d\n", rc);
  return rc;
}

void pci_cleanup() {}

void list_devices() {
  int n = 0;
  for (platform::pci::Device *d : platform::pci::System().Devices())
    if (IsAccelerator(*d))
      printf("%d %04x:%02x:%02x.%x\n", n++, d->domain, d->bus, d->dev, d->func);
}

int find_device_by_index(int n, uint32_t *domain, uint32_t *bus, uint32_t *dev, uint32_t *func) {
  if (n < 0)
    return -ENODEV;
  int i = 0;
  for (platform::pci::Device *d : platform::pci::System().Devices()) {
    if (!IsAccelerator(*d))
      continue;
    if (i++ == n) {
      *domain = d->domain, *bus = d->bus, *dev = d->dev, *func = d->func;
      return 0;
    }
  }
  return -ENODEV;
}

int drm_minor_of_bdf(const std::string &bus_id) {
  if (bus_id.empty())
    return -EINVAL;
  for (int minor = 0; minor < 32; ++minor) {
    std::string word;
    bool exists = false;
    const bool ok = DriverWord(minor, word, exists);
    if (!exists)
      return -ENODEV;
    const size_t dev = word.find("dev=");
    if (ok && dev != std::string::npos && word.find(bus_id, dev + 4) != std::string::npos)
      return minor;
  }
  return -ENODEV;
}

namespace {

// `by_minor`: the driver's path, which passes over a function that is not
// there and reports a failed probe by its status; the BAR path names both.
platform::pci::Device *FindAndProbe(const std::string &bus_id, bool by_minor) {
  unsigned domain = 0, bus = 0, dev = 0, func = 0;
  if (sscanf(bus_id.c_str(), "%04x:%02x:%02x.%x", &domain, &bus, &dev, &func) != 4) {
    fprintf(stderr, "inval slot: %s\n", bus_id.c_str());
    return nullptr;
  }
  platform::pci::Bus &pci = platform::pci::System();
  platform::pci::Device *d = pci.FindBySlot(domain, bus, dev, func);
  if (d == nullptr) {
    if (!by_minor)
      fprintf(stderr, "can't get pdev, %s\n", bus_id.c_str());
    return nullptr;
  }
  if (const int rc = pci.Probe(*d); rc != 0) {
    if (by_minor)
      fprintf(stderr, "probe device fail, ret=%d\n", rc);
    else
      fprintf(stderr, "probe device fail. %s\n", strerror(rc));
    return nullptr;
  }
  return d;
}

std::unique_ptr<platform::Mmio> MapRegion(platform::pci::Device &d, int region, const char *what) {
  std::string error;
  auto m = platform::pci::System().Map(d, region, kMapFlags, error);
  if (!m)
    fprintf(stderr, "%s: %s\n", what, error.c_str());
  return m;
}

}  // namespace

reg_device *open_device_by_minor(int minor) {
  std::string word;
  bool exists = false;
  if (!DriverWord(minor, word, exists))
    return nullptr;
  if (word.rfind("dev=", 0) == 0)
    word = word.substr(4);
  platform::pci::Device *d = FindAndProbe(word, true);
  if (d == nullptr)
    return nullptr;
  std::unique_ptr<reg_device> dev(new (std::nothrow) reg_device);
  if (!dev) {
    fprintf(stderr, "create hdev(%s) fail, nomem\n", word.c_str());
    return nullptr;
  }
  dev->pdev = d;
  dev->regs_fd = open(DriPath(minor, "amdgpu_regs").c_str(), O_RDWR | O_CLOEXEC);
  if (dev->regs_fd < 0) {
    fprintf(stderr, "open regs file fail, is resetting?\n");
    close_device(dev.release());
    return nullptr;
  }
  dev->regs_pcie_fd = open(DriPath(minor, "amdgpu_regs_pcie").c_str(), O_RDWR | O_CLOEXEC);
  dev->mmio_size = d->regions[kBarRegion].size;
  dev->vram = MapRegion(*d, kVramRegion, "map vram mem fail");
  if (!dev->vram) {
    close_device(dev.release());
    return nullptr;
  }
  dev->vram_size = d->regions[kVramRegion].size;
  dev->read = DriverRead;
  dev->write = DriverWrite;
  return dev.release();
}

reg_device *open_device_by_bdf(const std::string &bus_id) {
  platform::pci::Device *d = FindAndProbe(bus_id, false);
  if (d == nullptr)
    return nullptr;
  std::unique_ptr<reg_device> dev(new (std::nothrow) reg_device);
  if (!dev) {
    fprintf(stderr, "no memory for hdev\n");
    return nullptr;
  }
  dev->pdev = d;
  dev->mmio = MapRegion(*d, kBarRegion, "map mem fail");
  dev->mmio_size = d->regions[kBarRegion].size;
  if (dev->mmio)
    dev->vram = MapRegion(*d, kVramRegion, "map vram mem fail");
  dev->vram_size = d->regions[kVramRegion].size;
  if (!dev->mmio || !dev->vram) {
    close_device(dev.release());
    return nullptr;
  }
  // Only root may hold the lock: a lock any user could take would let that
  // user stall the tool.
  const std::string lock = platform::Resolve(lock_path_of(bus_id));
  dev->lock_fd = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (dev->lock_fd < 0) {
    fprintf(stderr, "create lock file fail\n%s\n", strerror(errno));
    close_device(dev.release());
    return nullptr;
  }
  dev->read = BarRead;
  dev->write = BarWrite;
  return dev.release();
}

void close_device(reg_device *dev) {
  if (dev == nullptr)
    return;
  dev->mmio.reset();
  dev->vram.reset();
  for (int fd : {dev->regs_fd, dev->regs_pcie_fd, dev->lock_fd})
    if (fd >= 0)
      close(fd);
  delete dev;
}

void enable_device(reg_device *dev) {
  if (dev != nullptr && dev->pdev != nullptr)
    platform::pci::System().Enable(*dev->pdev);
}

uint32_t reg_read(reg_device *dev, uint32_t offset) {
  if (dev == nullptr || dev->read == nullptr)
    return 0xFFFFFFFF;
  return dev->read(dev, offset);
}

int reg_write(reg_device *dev, uint32_t offset, uint32_t value) {
  if (dev == nullptr || dev->write == nullptr)
    return 0;
  return dev->write(dev, offset, value);
}

platform::Mmio *device_vram(reg_device *dev) { return dev != nullptr ? dev->vram.get() : nullptr; }
