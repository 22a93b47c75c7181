// The PCI bus of a simulation root: the functions are the root's
// sys/bus/pci/devices entries, and a region maps the simulated board kept in
// sim/gpu/<name>/ (the register BAR, region 5) or the function's
// resource<N> file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <list>

#include "platform/delay/delay.h"
#include "platform/gpusim/gpu_sim.h"
#include "platform/paths/paths.h"
#include "platform/pci/pci_ports.h"

namespace platform::pci {

namespace {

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

// The register BAR of the function's board, when sim/gpu/<name>/ holds one;
// null without `error` when it has none.
std::unique_ptr<Mmio> MapBoard(const std::string &name, int region, uint64_t size, std::string &error) {
  const std::string board_dir = Resolve("/sim/gpu/" + name);
  struct stat st;
  if (region != 5 || stat(board_dir.c_str(), &st) != 0)
    return nullptr;
  auto stored = sim::StoredBoard::Open(board_dir, error);
  if (!stored)
    return nullptr;
  return std::make_unique<SimRegion>(std::move(stored), size);
}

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
    if (auto board = MapBoard(device.name, region, size, error); board || !error.empty())
      return board;
    return MapResourceFile(device.name, region, size, (flags & kMapWritable) != 0, error);
  }

  std::unique_ptr<Mmio> MapResource(const std::string &name, int region, uint64_t size,
                                    std::string &error) override {
    if (auto board = MapBoard(name, region, size, error); board || !error.empty())
      return board;
    return MapResourceFile(name, region, size, true, error);
  }

 private:
  std::list<Device> devices_;
};

}  // namespace

Bus &SimulatedBus() {
  static SimBus sim;
  return sim;
}

}  // namespace platform::pci
