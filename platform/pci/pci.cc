// libpciaccess on the real machine; the simulation root's functions and
// simulated devices otherwise.
#include "platform/pci/pci.h"

#include <dirent.h>
#include <fcntl.h>
#include <pciaccess.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>

#include "platform/delay/delay.h"
#include "platform/gpusim/gpu_sim.h"
#include "platform/paths/paths.h"

namespace platform::pci {

namespace {

// A region mapped through libpciaccess.
class LibRegion : public MappedMmio {
 public:
  LibRegion(pci_device *dev, void *base, uint64_t size)
      : MappedMmio(base, size), dev_(dev), base_(base), size_(size) {}
  ~LibRegion() override { pci_device_unmap_range(dev_, base_, size_); }

 private:
  pci_device *dev_;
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
    pci_device_iterator *it = pci_slot_match_iterator_create(nullptr);
    while (pci_device *p = pci_device_next(it))
      out.push_back(Wrap(p));
    pci_iterator_destroy(it);
    return out;
  }

  int Enable(Device &device) override {
    pci_device_enable(static_cast<pci_device *>(device.handle));
    return 0;
  }

  int Probe(Device &device) override {
    pci_device *p = static_cast<pci_device *>(device.handle);
    const int rc = pci_device_probe(p);
    if (rc == 0)
      for (int i = 0; i < 6; ++i)
        device.regions[i] = {p->regions[i].base_addr, p->regions[i].size};
    return rc;
  }

  std::unique_ptr<Mmio> Map(Device &device, int region, unsigned flags,
                            std::string &error) override {
    pci_device *p = static_cast<pci_device *>(device.handle);
    void *addr = nullptr;
    const Region &r = device.regions[region];
    const int rc = pci_device_map_range(p, r.base_addr, r.size, flags, &addr);
    if (rc != 0) {
      error = strerror(rc);
      return nullptr;
    }
    return std::make_unique<LibRegion>(p, addr, r.size);
  }

 private:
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
    snprintf(name, sizeof name, "%04x:%02x:%02x.%x", domain, bus, dev, func);
    d.name = name;
    return &d;
  }

  std::list<Device> devices_;
};

// A region that is a plain file of the simulation root, mapped shared.
class FileRegion : public MappedMmio {
 public:
  FileRegion(void *base, uint64_t size) : MappedMmio(base, size), base_(base), size_(size) {}
  ~FileRegion() override { munmap(base_, size_); }

 private:
  void *base_;
  uint64_t size_;
};

// The register BAR of a simulated device kept in a directory of the root;
// the board's state is saved when the region is unmapped.
class SimRegion : public Mmio {
 public:
  SimRegion(std::unique_ptr<sim::StoredBoard> stored, uint64_t size)
      : stored_(std::move(stored)), gpu_(4, 1, 16), bar_(gpu_, size) {
    gpu_.AttachBoard(&stored_->board());
    // The tool's process is the device's: a "physical" address is its own.
    stored_->board().SetResultWriter([](uint64_t phys, uint32_t value) {
      memcpy(reinterpret_cast<void *>(static_cast<uintptr_t>(phys)), &value, sizeof value);
    });
  }
  ~SimRegion() override { stored_->Save(gpu_.accesses(), SimulatedDelayUs()); }
  uint32_t read32(uint64_t offset) override { return bar_.read32(offset); }
  void write32(uint64_t offset, uint32_t value) override { bar_.write32(offset, value); }
  uint64_t size() const override { return bar_.size(); }

 private:
  std::unique_ptr<sim::StoredBoard> stored_;
  sim::GpuSimulator gpu_;
  sim::SimBar bar_;
};

class SimBus : public Bus {
 public:
  int Init() override { return 0; }

  Device *FindBySlot(uint32_t domain, uint32_t bus, uint32_t dev, uint32_t func) override {
    char name[32];
    snprintf(name, sizeof name, "%04x:%02x:%02x.%x", domain, bus, dev, func);
    // The tree is read afresh on every look-up: tests change it between runs.
    const std::string dir = Resolve(std::string("/sys/bus/pci/devices/") + name);
    std::ifstream config(dir + "/config", std::ios::binary);
    uint8_t id[4] = {};
    if (!config.read(reinterpret_cast<char *>(id), 4))
      return nullptr;
    Device *found = nullptr;
    for (Device &known : devices_)
      if (known.name == name)
        found = &known;
    Device &d = found != nullptr ? *found : devices_.emplace_back();
    d.domain = domain, d.bus = bus, d.dev = dev, d.func = func;
    d.vendor_id = static_cast<uint16_t>(id[0] | id[1] << 8);
    d.device_id = static_cast<uint16_t>(id[2] | id[3] << 8);
    d.name = name;
    return &d;
  }

  std::vector<Device *> Devices() override {
    std::vector<Device *> out;
    struct dirent **names = nullptr;
    const int n = scandir(Resolve("/sys/bus/pci/devices").c_str(), &names, nullptr, alphasort);
    for (int i = 0; i < n; ++i) {
      unsigned domain = 0, bus = 0, dev = 0, func = 0;
      if (sscanf(names[i]->d_name, "%x:%x:%x.%x", &domain, &bus, &dev, &func) == 4)
        if (Device *d = FindBySlot(domain, bus, dev, func))
          out.push_back(d);
      free(names[i]);
    }
    free(names);
    return out;
  }

  // Decoding is on in the function's configuration file.
  int Enable(Device &device) override {
    std::fstream config(Resolve("/sys/bus/pci/devices/" + device.name + "/config"),
                        std::ios::in | std::ios::out | std::ios::binary);
    char command = 0;
    if (!config.seekg(4).get(command))
      return EIO;
    command = static_cast<char>(command | 7);
    config.seekp(4).put(command);
    return config ? 0 : EIO;
  }

  // The regions come from the function's sysfs resource file.
  int Probe(Device &device) override {
    std::ifstream resource(Resolve("/sys/bus/pci/devices/" + device.name + "/resource"));
    if (!resource)
      return ENODEV;
    for (Region &r : device.regions)
      r = {};
    for (int i = 0; i < 6; ++i) {
      unsigned long long start = 0, end = 0, flags = 0;
      std::string line;
      if (!std::getline(resource, line))
        break;
      if (sscanf(line.c_str(), "%llx %llx %llx", &start, &end, &flags) == 3 && end > start)
        device.regions[i] = {start, end - start + 1};
    }
    return 0;
  }

  std::unique_ptr<Mmio> Map(Device &device, int region, unsigned flags,
                            std::string &error) override {
    const uint64_t size = device.regions[region].size;
    if (size == 0) {
      error = "region is empty";
      return nullptr;
    }
    const std::string board_dir = Resolve("/sim/gpu/" + device.name);
    struct stat st;
    if (region == 5 && stat(board_dir.c_str(), &st) == 0) {
      auto stored = sim::StoredBoard::Open(board_dir, error);
      if (!stored)
        return nullptr;
      return std::make_unique<SimRegion>(std::move(stored), size);
    }
    const std::string file =
        Resolve("/sys/bus/pci/devices/" + device.name + "/resource" + std::to_string(region));
    const int fd = open(file.c_str(), (flags & kMapWritable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
      error = strerror(errno);
      return nullptr;
    }
    void *map = mmap(nullptr, size, PROT_READ | (flags & kMapWritable ? PROT_WRITE : 0),
                     MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
      error = strerror(errno);
      return nullptr;
    }
    return std::make_unique<FileRegion>(map, size);
  }

 private:
  std::list<Device> devices_;
};

}  // namespace

Bus &System() {
  if (Simulated()) {
    static SimBus sim;
    return sim;
  }
  static LibBus lib;
  return lib;
}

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
