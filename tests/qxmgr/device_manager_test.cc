// The device manager against simulated machines: chip families, the search
// through the driver's KFD topology and through PCI configuration space,
// compatibility, and /dev/mkfd requests through the simulated driver.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mkfd-sim/machine.h"
#include "platform/abi/mkfd_ioctl.h"
#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"
#include "qxmgr/device/device_driver.h"
#include "qxmgr/device/device_manager.h"
#include "qxmgr/device/device_smn.h"

namespace {

namespace sim = platform::sim;

// Gives a test a temporary root and points the simulation variable at it for as long as the object
// lives. Tests fill the root either with sim::BuildMachine, for the search through the driver, or
// with PciFunction, for the search through PCI, and then let a DeviceManager load what it finds.
// The environment is shared by the whole process, so one Machine must end before the next begins;
// both ends also clear the register path choice, so that a value set by one test does not reach
// another.
class Machine {
 public:
  Machine() : root_(sim::MakeTempRoot("devices")) {
    setenv(platform::kSimRootEnv, root_.c_str(), 1);
    unsetenv("QXRWREG_USE_IOCTL");
  }
  ~Machine() {
    unsetenv(platform::kSimRootEnv);
    unsetenv("QXRWREG_USE_IOCTL");
    sim::RemoveTree(root_);
  }
  const std::string &Root() const { return root_; }
  // The path must begin with a slash. Each parent below the root is created in turn, for /sys/a/f
  // first /sys and then /sys/a; a mkdir that fails because the directory exists is ignored, and an
  // existing file is overwritten.
  void Write(const std::string &path, const std::string &text) const {
    std::string full = root_ + path;
    for (size_t pos = full.find('/', root_.size() + 1); pos != std::string::npos;
         pos = full.find('/', pos + 1))
      mkdir(full.substr(0, pos).c_str(), 0755);
    std::ofstream(full, std::ios::binary) << text;
  }
  // A PCI function with its configuration space, resources and BAR 5.
  void PciFunction(const std::string &bus_id, int vendor, int device) const {
    std::string dir = "/sys/bus/pci/devices/" + bus_id;
    std::string config(256, '\0');
    // Configuration space is little-endian: device 0x6210 is stored as 0x10 and then 0x62.
    config[0] = static_cast<char>(vendor & 0xFF);
    config[1] = static_cast<char>(vendor >> 8);
    config[2] = static_cast<char>(device & 0xFF);
    config[3] = static_cast<char>(device >> 8);
    config[4] = 0x04;
    Write(dir + "/config", config);
    // Six lines, one for each BAR, of which BAR 5 alone is in use. Its end address is inclusive,
    // so 0xfce00000 to 0xfce7ffff spans 0x80000 bytes, the size given to resource5 below; a
    // mapping of that length is then backed by the file throughout.
    std::string resource;
    for (int i = 0; i < 6; ++i)
      resource += i == 5 ? "0x00000000fce00000 0x00000000fce7ffff 0x0000000000040200\n"
                         : "0x0000000000000000 0x0000000000000000 0x0000000000000000\n";
    Write(dir + "/resource", resource);
    Write(dir + "/resource5", "");
    truncate((root_ + dir + "/resource5").c_str(), 0x80000);
  }

 private:
  std::string root_;
};

// The location id packs bus, device and function: 0x2018 is bus 0x20, device 3, function 0. The
// tests that leave the vendor at 0 and name a known device expect a GPU the manager supports.
sim::SimGpuSpec Gpu(uint32_t device_id, uint32_t location_id, uint32_t vendor_id = 0) {
  sim::SimGpuSpec gpu;
  gpu.device_id = device_id;
  gpu.location_id = location_id;
  gpu.vendor_id = vendor_id;
  return gpu;
}

TEST(DeviceFamilies, FamilyTable) {
  struct Case {
    int vendor, device;
    DeviceFamily family;
    bool supported;
  };
  // The high byte does not settle the family: 0x62A1 is Torvan, 0x62B7 Pellam and 0x6202 no family
  // at all. The last row shows that the device check lets another vendor's device through, so it
  // has to be used together with the vendor check.
  const Case cases[] = {
      {0x1002, 0x66A7, FAMILY_VEGA20, true},     {0x1002, 0x66B0, FAMILY_INVALID, false},
      {ZMU_VENDOR_ID, 0x51B7, FAMILY_ORVIK, true}, {ZMU_VENDOR_ID, 0x50B7, FAMILY_ORVIK, true},
      {ZMU_VENDOR_ID, 0x5FB7, FAMILY_ORVIK, true}, {ZMU_VENDOR_ID, 0x61B7, FAMILY_PELLAM, true},
      {ZMU_VENDOR_ID, 0x62A1, FAMILY_TORVAN, true}, {ZMU_VENDOR_ID, 0x6210, FAMILY_TORVAN, true},
      {ZMU_VENDOR_ID, 0x6202, FAMILY_INVALID, false}, {ZMU_VENDOR_ID, 0x6310, FAMILY_NESTAA0, true},
      {ZMU_VENDOR_ID, 0x6410, FAMILY_NESTAB0, true}, {ZMU_VENDOR_ID, 0x62B7, FAMILY_PELLAM, true},
      {0x8086, 0x1234, FAMILY_INVALID, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(DeviceBase::GetDeviceFamily(c.vendor, c.device), c.family)
        << std::hex << c.vendor << ":" << c.device;
    EXPECT_EQ(DeviceManager::IsDeviceSupported(c.vendor, c.device), c.supported)
        << std::hex << c.vendor << ":" << c.device;
  }
  EXPECT_TRUE(DeviceManager::IsVendorSupported(0x1002));
  EXPECT_TRUE(DeviceManager::IsVendorSupported(ZMU_VENDOR_ID));
  EXPECT_FALSE(DeviceManager::IsVendorSupported(0x8086));
}

TEST(DeviceSearch, ThroughTheDriver) {
  Machine m;
  sim::SimMachineSpec spec;
  // The CPU nodes stand in the topology beside the GPUs and must not be counted as devices.
  spec.cpu_nodes = 2;
  spec.gpus = {Gpu(0x6210, 0x1000), Gpu(0x61b7, 0x2000)};
  ASSERT_TRUE(sim::BuildMachine(m.Root(), spec));
  DeviceManager manager;
  EXPECT_FALSE(manager.IsMkfdOpened());
  ASSERT_TRUE(manager.LoadDevices(true));
  EXPECT_TRUE(manager.IsMkfdOpened());
  ASSERT_EQ(manager.GetDeviceCount(), 2);
  EXPECT_TRUE(manager.CheckDevicesCompatible());
  for (int i = 0; i < 2; ++i) {
    auto *dev = dynamic_cast<DeviceDriver *>(manager.GetDevice(i));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetGpuId(), sim::SpecGpuId(spec, i));
    EXPECT_TRUE(dev->IsUseIoctl());
    EXPECT_EQ(dev->GetInstance(), 0);
  }
  EXPECT_EQ(manager.GetDevice(0)->GetDeviceFamily(), FAMILY_TORVAN);
  EXPECT_EQ(manager.GetDevice(1)->GetDeviceFamily(), FAMILY_PELLAM);
  EXPECT_EQ(manager.GetDevice(2), nullptr);
  EXPECT_EQ(manager.GetDevice(-1), nullptr);

  // Registers go to the driver's register request for the device's gpu id.
  uint32_t gpu1 = sim::SpecGpuId(spec, 1);
  ASSERT_TRUE(sim::SetRegister(m.Root(), gpu1, 0x381005C, 0x10000010));
  uint32_t value = 0;
  ASSERT_TRUE(manager.GetDevice(1)->ReadRegister(0x381005C, value));
  EXPECT_EQ(value, 0x10000010u);
  ASSERT_TRUE(manager.GetDevice(1)->WriteRegister(0x1234, 77));
  EXPECT_EQ(sim::ReadState(m.Root()).gpus[gpu1].regs[0x1234], 77u);
  // The same register of the first GPU is untouched, which shows that the request carried the
  // right gpu id.
  EXPECT_EQ(sim::ReadState(m.Root()).gpus[sim::SpecGpuId(spec, 0)].regs.count(0x1234), 0u);
  UIntArray vals;
  // The entries run in order, and the reads alone add to the result: 77 from the write above, then
  // the 5 written by the entry before.
  ASSERT_TRUE(manager.GetDevice(1)->RWRegisterList("r:0x1234,w:0x14:5,r:0x14", vals));
  EXPECT_EQ(vals, (UIntArray{77, 5}));

  // The list is dropped; the handle of /dev/mkfd stays.
  manager.UnLoadDevices();
  EXPECT_EQ(manager.GetDeviceCount(), 0);
  EXPECT_TRUE(manager.IsMkfdOpened());
  manager.CloseMkfd();
  EXPECT_FALSE(manager.IsMkfdOpened());
}

TEST(DeviceSearch, DriverSearchFailures) {
  struct Case {
    const char *what;
    std::vector<sim::SimGpuSpec> gpus;
    bool with_mkfd;
  };
  // The driver search is all or nothing: in the second case a good GPU precedes the foreign one,
  // yet no device may remain.
  const Case cases[] = {
      {"only CPU nodes", {}, true},
      {"a GPU of another vendor", {Gpu(0x6210, 0x1000), Gpu(0x6210, 0x2000, 0x8086)}, true},
      {"an unsupported device", {Gpu(0x6202, 0x1000)}, true},
      {"no /dev/mkfd", {Gpu(0x6210, 0x1000)}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    sim::SimMachineSpec spec;
    spec.gpus = c.gpus;
    spec.with_mkfd = c.with_mkfd;
    ASSERT_TRUE(sim::BuildMachine(m.Root(), spec));
    DeviceManager manager;
    EXPECT_FALSE(manager.LoadDevices(true));
    EXPECT_EQ(manager.GetDeviceCount(), 0);
  }
}

TEST(DeviceSearch, RegisterPathChoice) {
  struct Case {
    const char *env;  // nullptr: unset
    bool ioctl;
  };
  // An unset variable means the driver's request. "01" counts as "1", so the value is not simply
  // compared as text, and "yes" selects debugfs.
  const Case cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"yes", false}, {"01", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.env ? c.env : "(unset)");
    Machine m;
    sim::SimMachineSpec spec;
    spec.gpus = {Gpu(0x6210, 0x1000), Gpu(0x6210, 0x2018)};
    ASSERT_TRUE(sim::BuildMachine(m.Root(), spec));
    // DRM instances 0 and 3 name the two functions (the second is device 3).
    m.Write("/sys/kernel/debug/dri/0/name", "amdgpu dev=0000:10:00.0 unique=0000:10:00.0\n");
    m.Write("/sys/kernel/debug/dri/3/name", "amdgpu dev=0000:20:03.0 unique=0000:20:03.0\n");
    // A name without a device address must be passed over without failing the search.
    m.Write("/sys/kernel/debug/dri/128/name", "amdgpu\n");
    m.Write("/sys/kernel/debug/dri/0/amdgpu_regs", "");
    m.Write("/sys/kernel/debug/dri/3/amdgpu_regs", "");
    // Set after the Machine exists, since its constructor clears the variable.
    if (c.env != nullptr)
      setenv("QXRWREG_USE_IOCTL", c.env, 1);
    DeviceManager manager;
    ASSERT_TRUE(manager.LoadDevices(true));
    ASSERT_EQ(manager.GetDeviceCount(), 2);
    auto *first = dynamic_cast<DeviceDriver *>(manager.GetDevice(0));
    auto *second = dynamic_cast<DeviceDriver *>(manager.GetDevice(1));
    EXPECT_EQ(first->IsUseIoctl(), c.ioctl);
    EXPECT_EQ(second->GetInstance(), c.ioctl ? 0 : 3);
  }

  // In debugfs mode a device without a matching DRM instance fails the search.
  Machine m;
  sim::SimMachineSpec spec;
  spec.gpus = {Gpu(0x6210, 0x1000)};
  ASSERT_TRUE(sim::BuildMachine(m.Root(), spec));
  // The GPU sits at 0000:10:00.0, so this entry does not match it.
  m.Write("/sys/kernel/debug/dri/0/name", "amdgpu dev=0000:30:00.0 unique=0000:30:00.0\n");
  setenv("QXRWREG_USE_IOCTL", "0", 1);
  DeviceManager manager;
  EXPECT_FALSE(manager.LoadDevices(true));
}

TEST(DeviceSearch, ByPciConfigurationSpace) {
  Machine m;
  m.PciFunction("0000:43:00.0", ZMU_VENDOR_ID, 0x6210);
  m.PciFunction("0000:03:00.0", ZMU_VENDOR_ID, 0x61b7);
  m.PciFunction("0000:00:1f.0", 0x8086, 0x1234);
  m.PciFunction("0000:05:00.0", ZMU_VENDOR_ID, 0x6202);
  m.PciFunction("0000:07:00.0", 0x1002, 0x66a1);
  // A directory with a leading dot is skipped although it has no configuration space; the ordinary
  // one added below fails the search for that lack.
  m.Write("/sys/bus/pci/devices/.hidden/unused", "");
  DeviceManager manager;
  ASSERT_TRUE(manager.LoadDevices(false));
  EXPECT_FALSE(manager.IsMkfdOpened());
  ASSERT_EQ(manager.GetDeviceCount(), 3);
  // The devices come out in the order of their bus ids, not in the order they were created. The
  // foreign vendor and the unsupported device are skipped here, where the driver search would
  // fail.
  const char *expected[] = {"0000:03:00.0", "0000:07:00.0", "0000:43:00.0"};
  for (int i = 0; i < 3; ++i) {
    auto *dev = dynamic_cast<DeviceSmn *>(manager.GetDevice(i));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetConfigPath(), std::string("/sys/bus/pci/devices/") + expected[i]);
    EXPECT_TRUE(dev->IsLoaded());
  }
  // Pellam, Vega20, Torvan: Vega20 does not go with the others.
  EXPECT_FALSE(manager.CheckDevicesCompatible());

  // A function whose configuration space cannot be read fails the search.
  m.Write("/sys/bus/pci/devices/0000:09:00.0/resource", "");
  EXPECT_FALSE(manager.LoadDevices(false));
  // The failed search also drops the three devices found before.
  EXPECT_EQ(manager.GetDeviceCount(), 0);
}

TEST(DeviceSearch, Compatibility) {
  struct Case {
    std::vector<int> devices;
    bool compatible;
  };
  // Pellam and Torvan go together in one machine; Orvik and Pellam do not, nor do 0x6300 and
  // 0x6400.
  const Case cases[] = {
      {{0x61b7, 0x6210, 0x61b7}, true}, {{0x6300, 0x6400}, false}, {{0x51b7}, true},
      {{0x6210, 0x6201, 0x62a1}, true}, {{0x51b7, 0x61b7}, false},
  };
  for (const Case &c : cases) {
    Machine m;
    for (size_t i = 0; i < c.devices.size(); ++i) {
      char bus[32];
      snprintf(bus, sizeof(bus), "0000:%02zx:00.0", i + 1);
      m.PciFunction(bus, ZMU_VENDOR_ID, c.devices[i]);
    }
    DeviceManager manager;
    ASSERT_TRUE(manager.LoadDevices(false));
    EXPECT_EQ(manager.CheckDevicesCompatible(), c.compatible) << std::hex << c.devices[0];
  }
  DeviceManager empty;
  EXPECT_TRUE(empty.CheckDevicesCompatible());
}

TEST(DeviceMkfd, Requests) {
  Machine m;
  sim::SimMachineSpec spec;
  spec.gpus = {Gpu(0x6210, 0x1000)};
  ASSERT_TRUE(sim::BuildMachine(m.Root(), spec));
  DeviceManager manager;
  mkfd_ioctl_regs_op_args args = {};
  args.gpu_id = sim::SpecGpuId(spec, 0);
  args.read = true;
  // Cleared first, so that EBADF is known to come from the request made without an open handle.
  errno = 0;
  EXPECT_FALSE(manager.MkfdIoctl(MKFD_IOC_REGS_OP, &args));
  EXPECT_EQ(errno, EBADF);

  ASSERT_TRUE(manager.OpenMkfd());
  // Interrupted requests are repeated; other errors are reported.
  ASSERT_TRUE(sim::InjectFault(m.Root(), "REGS_OP", "EINTR", 2));
  ASSERT_TRUE(sim::InjectFault(m.Root(), "REGS_OP", "EAGAIN", 1));
  // One call has to get past all three injected failures, two EINTR and one EAGAIN.
  EXPECT_TRUE(manager.MkfdIoctl(MKFD_IOC_REGS_OP, &args));
  ASSERT_TRUE(sim::InjectFault(m.Root(), "REGS_OP", "EIO", 1));
  errno = 0;
  EXPECT_FALSE(manager.MkfdIoctl(MKFD_IOC_REGS_OP, &args));
  EXPECT_EQ(errno, EIO);
  EXPECT_TRUE(manager.MkfdIoctl(MKFD_IOC_REGS_OP, &args));
  // Reopening replaces the handle.
  EXPECT_TRUE(manager.OpenMkfd());
  EXPECT_TRUE(manager.MkfdIoctl(MKFD_IOC_REGS_OP, &args));
}

TEST(DeviceMkfd, DescriptorZeroIsAnOpenHandle) {
  Machine m;
  sim::SimMachineSpec spec;
  spec.gpus = {Gpu(0x6210, 0x1000)};
  ASSERT_TRUE(sim::BuildMachine(m.Root(), spec));
  // open returns the lowest free descriptor, so closing standard input makes the manager's handle
  // 0; code that took a handle for open when above zero would fail here. The results are kept in
  // variables and checked after standard input is restored, because an early return would leave it
  // closed.
  int saved = dup(0);
  close(0);
  bool opened = false, is_open = false, request = false;
  {
    DeviceManager manager;
    opened = manager.OpenMkfd();
    is_open = manager.IsMkfdOpened();
    mkfd_ioctl_regs_op_args args = {};
    args.gpu_id = sim::SpecGpuId(spec, 0);
    args.read = true;
    request = manager.MkfdIoctl(MKFD_IOC_REGS_OP, &args);
    // With the handle open the driver search needs no second open.
    request = request && manager.LoadDevices(true) && manager.GetDeviceCount() == 1;
  }
  // The manager closed descriptor 0 when it went away.
  bool zero_closed = fcntl(0, F_GETFD) == -1;
  dup2(saved, 0);
  close(saved);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(is_open);
  EXPECT_TRUE(request);
  EXPECT_TRUE(zero_closed);
}

}  // namespace
