// The real PCI bus through libpciaccess, and the DMA address of a page.
#include "platform/pci/pci.h"

#include <fcntl.h>
#include <pciaccess.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>

#include "platform/delay/delay.h"
#include "platform/pci/pci_ports.h"
#include "platform/paths/paths.h"

namespace platform::pci {

namespace {

// A region mapped through libpciaccess.
class LibRegion : public MappedMmio {
 public:
  LibRegion(pci_device *dev, void *base, uint64_t size)
      : MappedMmio(base, size), dev_(dev), base_(base), size_(size) {}
  // Runs before the base destructor, which unmaps nothing itself. The device handle must still be
  // valid at this point.
  ~LibRegion() override { pci_device_unmap_range(dev_, base_, size_); }

 private:
  pci_device *dev_;
  // Kept again here because the base class holds its own pointer and size privately.
  void *base_;
  uint64_t size_;
};

// A region that is a sysfs resource file, mapped shared.
class FileRegion : public MappedMmio {
 public:
  FileRegion(void *base, uint64_t size) : MappedMmio(base, size), base_(base), size_(size) {}
  ~FileRegion() override { munmap(base_, size_); }

 private:
  void *base_;
  uint64_t size_;
};

class LibBus : public Bus {
 public:
  int Init() override { return pci_system_init(); }

  Device *FindBySlot(uint32_t domain, uint32_t bus, uint32_t dev, uint32_t func) override {
    return Wrap(pci_device_find_by_slot(domain, bus, dev, func));
  }

  std::vector<Device *> Devices() override {
    std::vector<Device *> out;
    // A null match selects every slot.
    pci_device_iterator *it = pci_slot_match_iterator_create(nullptr);
    while (pci_device *p = pci_device_next(it))
      out.push_back(Wrap(p));
    pci_iterator_destroy(it);
    return out;
  }

  int Enable(Device &device) override {
    // The library call returns no status, so there is nothing to pass on but 0.
    pci_device_enable(static_cast<pci_device *>(device.handle));
    return 0;
  }

  int Probe(Device &device) override {
    pci_device *p = static_cast<pci_device *>(device.handle);
    const int rc = pci_device_probe(p);
    // Regions are copied only after a successful probe; until then they stay zero. Map takes its
    // address and size from this copy, so Probe has to come first.
    if (rc == 0)
      for (int i = 0; i < 6; ++i)
        device.regions[i] = {p->regions[i].base_addr, p->regions[i].size};
    return rc;
  }

  std::unique_ptr<Mmio> MapResource(const std::string &name, int region, uint64_t size,
                                    std::string &error) override {
    return MapResourceFile(name, region, size, true, error);
  }

  std::unique_ptr<Mmio> Map(Device &device, int region, unsigned flags,
                            std::string &error) override {
    pci_device *p = static_cast<pci_device *>(device.handle);
    void *addr = nullptr;
    // The index must be 0 to 5, the bounds of the regions array.
    const Region &r = device.regions[region];
    const int rc = pci_device_map_range(p, r.base_addr, r.size, flags, &addr);
    if (rc != 0) {
      error = strerror(rc);
      return nullptr;
    }
    return std::make_unique<LibRegion>(p, addr, r.size);
  }

 private:
  // Gives each library device exactly one Device, found again by its handle, so repeated lookups
  // return the same pointer and keep the regions a Probe filled in.
  Device *Wrap(pci_device *p) {
    if (p == nullptr)
      return nullptr;
    for (Device &known : devices_)
      if (known.handle == p)
        return &known;
    const uint32_t domain = p->domain, bus = p->bus, dev = p->dev, func = p->func;
    Device &d = devices_.emplace_back();
    d.domain = domain, d.bus = bus, d.dev = dev, d.func = func;
    d.vendor_id = p->vendor_id, d.device_id = p->device_id;
    d.handle = p;
    char name[32];
    // Builds the sysfs form of the name: domain 0, bus 3, device 0, function 1 gives 0000:03:00.1.
    snprintf(name, sizeof name, "%04x:%02x:%02x.%x", domain, bus, dev, func);
    d.name = name;
    return &d;
  }

  // A list, because callers hold pointers to its elements and appending to a list does not move
  // the existing ones.
  std::list<Device> devices_;
};

}  // namespace

std::unique_ptr<Mmio> MapResourceFile(const std::string &name, int region, uint64_t size, bool writable,
                                      std::string &error) {
  // mmap rejects a zero length, so this case gets its own message before the file is opened.
  if (size == 0) {
    error = "region is empty";
    return nullptr;
  }
  const std::string file = Resolve("/sys/bus/pci/devices/" + name + "/resource" + std::to_string(region));
  // A shared writable mapping needs a descriptor opened for both reading and writing; read-only
  // callers ask for less.
  const int fd = open(file.c_str(), (writable ? O_RDWR | O_SYNC : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) {
    error = "Open '" + file + "' failed: " + strerror(errno);
    return nullptr;
  }
  void *map = mmap(nullptr, size, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, fd, 0);
  // The mapping stays valid without the descriptor, so FileRegion only has to unmap.
  close(fd);
  if (map == MAP_FAILED) {
    error = std::string("Map register failed: ") + strerror(errno);
    return nullptr;
  }
  return std::make_unique<FileRegion>(map, size);
}

// One instance lasts until the process exits, and so do the Device pointers it hands out.
Bus &HardwareBus() {
  static LibBus lib;
  return lib;
}

// Writes phys only when the result is kOk; on any other status the caller's value is left as it
// was.
PhysStatus PhysicalAddress(const void *virt, uint64_t &phys) {
  const uint64_t v = reinterpret_cast<uintptr_t>(virt);
  if (Simulated()) {
    phys = v;
    return PhysStatus::kOk;
  }
  const int fd = open(kPagemapPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return PhysStatus::kOpenFailed;
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  uint64_t entry = 0;
  PhysStatus status = PhysStatus::kOk;
  // The pagemap holds one 8-byte entry per virtual page. With 4096-byte pages, address 0x5123 lies
  // in page 5, so its entry starts at byte 40. Bit 63 of the entry says the page is present and
  // the low 55 bits are its frame number: frame 0x80 gives 0x80 * 4096 + 0x123 = 0x80123.
  if (lseek(fd, static_cast<off_t>(v / page * 8), SEEK_SET) < 0)
    status = PhysStatus::kSeekFailed;
  else if (read(fd, &entry, sizeof entry) != sizeof entry)
    status = PhysStatus::kReadFailed;
  else if (!(entry >> 63 & 1))
    status = PhysStatus::kNotPresent;
  else
    phys = (entry & ((1ULL << 55) - 1)) * page + v % page;
  close(fd);
  return status;
}

}  // namespace platform::pci
