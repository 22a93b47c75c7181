// The partition manager's device handles and queries over a simulated
// machine: lookups by index, serial and address, the copies into caller
// buffers, the attributes and memory of both kinds of device, and the
// partition-device conversions with their refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/qx-smi/support/mig_machine.h"

namespace {

// The colour sequences the manager puts around the key words of its messages. Expected texts are
// built with them, so a missing or misplaced colour change fails a test just as a wrong word does.
const std::string R = "\033[31m", Z = "\033[0m";

// Gives each test an initialised manager over the same three devices. Handles are the manager's
// own object addresses, so the tests compare them by identity.
class MigDevices : public qxtest::MigMachine {
 protected:
  platform::sim::SimMachineSpec Spec() override { return platform::sim::UniformMachine(3); }
  void SetUp() override {
    // The base set-up comes first, then the configuration is written, and Init runs last so that
    // it finds the modes and instances already in place.
    MigMachine::SetUp();
    // Device 0 holds one two-slice GPU instance (slices 2-3) split into two
    // compute instances; device 1 has its partition mode, device 2 none.
    WriteModes({0, 1});
    WriteGi(0, 2, 2);
    WriteCi(0, 2, 2, 2, 1, "00000000-0000-0000-0000-0000000000b0");
    // The last argument comes back as the partition's uuid behind "MIG-", which is how the
    // attributes test recognises mig_[1].
    WriteCi(0, 2, 2, 3, 1, "00000000-0000-0000-0000-0000000000b1");
    ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
    for (unsigned i = 0; i < 3; ++i)
      ASSERT_EQ(M().GetGpuDeviceHandleByIndex(i, &gpu_[i]), DMI_STATUS_SUCCESS);
    // Bound by reference, since the address of a loop copy would not be the manager's handle. The
    // pointers are not owned and hold only while the manager keeps this list.
    for (const dmiMigDevice_struct &d : M().GetMigDevicesList())
      mig_.push_back(const_cast<dmiMigDevice_struct *>(&d));
    // Later tests index mig_[0] and mig_[1] without checking, so a wrong count has to stop the
    // test here.
    ASSERT_EQ(mig_.size(), 2u);
  }
  dmiDevice gpu_[3] = {};
  std::vector<dmiDevice> mig_;
  // A device object the manager never handed out. Its address serves as an unknown handle, and as
  // a marker value that no lookup can return.
  dmiGpuDevice_struct stranger_;
};

TEST_F(MigDevices, EveryQueryAnswers13BeforeInit) {
  // Undoes the Init done by the fixture. The handles below were obtained before this point, so the
  // refusals come from the manager's state and not from null handles.
  Peer::Reset();
  uint32_t n = 7;
  dmiDevice d = nullptr;
  char buf[8] = "x";
  dmiPciInfo pci{};
  dmiDeviceAttributes attr{};
  dmiDeviceMemoryInfo mem{};
  const dmiStatus kNI = DMI_STATUS_ERROR_NOT_INITIALIZED;
  EXPECT_EQ(M().GetGpuDeviceCount(&n), kNI);
  EXPECT_EQ(M().GetGpuDeviceHandleByIndex(0, &d), kNI);
  EXPECT_EQ(M().GetGpuDeviceHandleBySerial("ZS00001000", &d), kNI);
  EXPECT_EQ(M().GetGpuDeviceHandleByUuid("GPU-1", &d), kNI);
  EXPECT_EQ(M().GetGpuDeviceHandleByPciBusId("0000:10:00.0", &d), kNI);
  EXPECT_EQ(M().GetGpuDeviceSerial(gpu_[0], buf, 8), kNI);
  EXPECT_EQ(M().GetGpuDevicePciInfo(gpu_[0], &pci), kNI);
  EXPECT_EQ(M().GetDeviceName(gpu_[0], buf, 8), kNI);
  EXPECT_EQ(M().GetDeviceIndex(gpu_[0], &n), kNI);
  EXPECT_EQ(M().GetDeviceAttributes(gpu_[0], &attr), kNI);
  EXPECT_EQ(M().GetDeviceMemoryInfo(gpu_[0], &mem), kNI);
  EXPECT_EQ(M().IsMigDeviceHandle(gpu_[0], &n), kNI);
  EXPECT_EQ(M().GetGpuInstanceId(gpu_[0], &n), kNI);
  EXPECT_EQ(M().GetComputeInstanceId(gpu_[0], &n), kNI);
  EXPECT_EQ(M().GetMaxMigDeviceCount(gpu_[0], &n), kNI);
  EXPECT_EQ(M().GetMigDeviceHandleByIndex(gpu_[0], 0, &d), kNI);
  EXPECT_EQ(M().GetDeviceHandleFromMigDeviceHandle(gpu_[0], &d), kNI);
  dmiMigMode cur = DMI_MIG_MODE_NONE, pending = DMI_MIG_MODE_NONE;
  EXPECT_EQ(M().GetSystemMigMode(&cur, &pending), kNI);
  EXPECT_EQ(M().GetGpuDeviceMigMode(gpu_[0], &cur, &pending), kNI);
  // The starting values must survive all the calls above: a refused query writes nothing to its
  // count, handle or text buffer.
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(d, nullptr);
  EXPECT_STREQ(buf, "x");
}

TEST_F(MigDevices, PhysicalDevicesByIndexSerialAndAddress) {
  uint32_t count = 0;
  ASSERT_EQ(M().GetGpuDeviceCount(&count), DMI_STATUS_SUCCESS);
  EXPECT_EQ(count, 3u);
  dmiDevice d = nullptr;
  // Said runs the call and returns what it printed. With three devices the valid indexes are 0 to
  // 2, so 3 is the first one past the end.
  std::string out = Said([&] { EXPECT_EQ(M().GetGpuDeviceHandleByIndex(3, &d), DMI_STATUS_INVALID_ARGUMENTS); });
  EXPECT_EQ(out, "[GetGpuDeviceHandleByIndex] The input index argument is " + R + "out of limit" + Z + ".\n");

  struct Pci {
    const char *text;
    dmiStatus status;
    int device;  // -1: the handle written null, -2: left alone
  };
  // Unpadded numbers are accepted, so "0:30:0.0" finds device 2, but the domain is required. A
  // malformed address leaves the handle alone, while a well-formed one that matches nothing sets
  // it to null.
  const Pci pcis[] = {
      {"0000:20:00.0", DMI_STATUS_SUCCESS, 1}, {"0:30:0.0", DMI_STATUS_SUCCESS, 2},
      {"20:00.0", DMI_STATUS_INVALID_ARGUMENTS, -2}, {"0000:99:00.0", DMI_STATUS_NOT_FOUND, -1}};
  for (const Pci &c : pcis) {
    SCOPED_TRACE(c.text);
    // Set again on each pass, so that a handle left alone can be told from one written null and
    // from the previous row's result.
    d = &stranger_;
    EXPECT_EQ(M().GetGpuDeviceHandleByPciBusId(c.text, &d), c.status);
    EXPECT_EQ(d, c.device >= 0 ? gpu_[c.device] : c.device == -1 ? nullptr : &stranger_);
  }
  d = nullptr;
  EXPECT_EQ(M().GetGpuDeviceHandleBySerial("ZS00001001", &d), DMI_STATUS_SUCCESS);
  EXPECT_EQ(d, gpu_[1]);
  // The serial of device 1 without its last character: a prefix is not a match.
  EXPECT_EQ(M().GetGpuDeviceHandleBySerial("ZS0000100", &d), DMI_STATUS_NOT_FOUND);
  // The two texts differ only in their prefix, and that alone changes the answer from unsupported
  // to invalid.
  EXPECT_EQ(M().GetGpuDeviceHandleByUuid("GPU-00000000", &d), DMI_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(M().GetGpuDeviceHandleByUuid("MIG-00000000", &d), DMI_STATUS_INVALID_ARGUMENTS);
  // Two devices with one serial: the first is written, and the answer is 999.
  std::strcpy(Gpu(2)->serial.get(), "ZS00001001");
  d = nullptr;
  out = Said([&] { EXPECT_EQ(M().GetGpuDeviceHandleBySerial("ZS00001001", &d), DMI_STATUS_UNKNOWN_ERROR); });
  EXPECT_EQ(d, gpu_[1]);
  EXPECT_EQ(out, "[GetGpuDeviceHandleBySerial] Search gpu device serial " + R + "error: duplicate serials" + Z + "!\n");
}

TEST_F(MigDevices, CopiesIntoCallerBuffers) {
  std::string name = Gpu(0)->name.get();
  // With an empty name the last case below would have length 0 and contradict the first.
  ASSERT_FALSE(name.empty());
  const unsigned len = static_cast<unsigned>(name.size());
  struct Case {
    unsigned length;
    dmiStatus status;
  };
  // The length must cover the terminator: a name of 5 characters needs 6, and 5 is insufficient.
  // 256 is refused for its value alone, as the real buffer has 300 bytes.
  const Case cases[] = {{0, DMI_STATUS_INVALID_ARGUMENTS},
                        {256, DMI_STATUS_INVALID_ARGUMENTS},
                        {len + 1, DMI_STATUS_SUCCESS},
                        {len, DMI_STATUS_INSUFFICIENT_SIZE}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    char buf[300];
    // The filler shows whether a refused call has touched the buffer, which must not receive even
    // a shortened name.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(M().GetDeviceName(gpu_[0], buf, c.length), c.status);
    if (c.status == DMI_STATUS_SUCCESS) {
      EXPECT_EQ(name, buf);
    } else {
      EXPECT_EQ(buf[0], '#');
    }
  }
  char serial[32];
  EXPECT_EQ(M().GetGpuDeviceSerial(gpu_[2], serial, sizeof serial), DMI_STATUS_SUCCESS);
  EXPECT_STREQ(serial, "ZS00001002");
  // The serial has ten characters, so ten bytes leave no room for the terminator.
  std::string out = Said([&] { EXPECT_EQ(M().GetGpuDeviceSerial(gpu_[2], serial, 10), DMI_STATUS_INSUFFICIENT_SIZE); });
  EXPECT_EQ(out, "[GetGpuDeviceSerial] The size of input buffer to contain device serial is " + R + "insufficient" + Z +
                     "!\n");
  // This message ends without a line break, unlike the others checked in this test.
  out = Said([&] { EXPECT_EQ(M().GetGpuDeviceSerial(mig_[0], serial, 32), DMI_STATUS_INVALID_ARGUMENTS); });
  EXPECT_EQ(out, "[GetGpuDeviceSerial] The input DMI device handle is " + R + "not" + Z + " a gpu device handle.");
  char mig_name[32];
  EXPECT_EQ(M().GetDeviceName(mig_[1], mig_name, sizeof mig_name), DMI_STATUS_SUCCESS);
  EXPECT_STREQ(mig_name, "MIG 1c.2g.8gb");
}

TEST_F(MigDevices, AttributesPciAndMemory) {
  dmiDeviceAttributes a{};
  ASSERT_EQ(M().GetDeviceAttributes(gpu_[1], &a), DMI_STATUS_SUCCESS);
  EXPECT_EQ(a.index, 1u);
  EXPECT_EQ(a.cu_count, 64u);
  EXPECT_EQ(a.memory_size_MB, 16384u);
  EXPECT_STREQ(a.uuid, "MIG-00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(a.gpu_instance_slice_count, 0u);
  EXPECT_EQ(a.compute_instance_slice_count, 0u);
  ASSERT_EQ(M().GetDeviceAttributes(mig_[1], &a), DMI_STATUS_SUCCESS);
  // For a partition this is its place in the manager's list, not the index of its physical device,
  // which is 0 here.
  EXPECT_EQ(a.index, 1u);
  // Compute units follow the compute instance and memory follows the GPU instance. One of four
  // slices gives 64 / 4 = 16 units, and two of four give 16384 / 2 = 8192 MB.
  EXPECT_EQ(a.cu_count, 16u);
  EXPECT_EQ(a.memory_size_MB, 8192u);
  EXPECT_STREQ(a.uuid, "MIG-00000000-0000-0000-0000-0000000000b1");
  EXPECT_STREQ(a.name, "MIG 1c.2g.8gb");
  EXPECT_EQ(a.gpu_instance_slice_count, 2u);
  EXPECT_EQ(a.compute_instance_slice_count, 1u);

  dmiPciInfo pci{};
  ASSERT_EQ(M().GetGpuDevicePciInfo(gpu_[2], &pci), DMI_STATUS_SUCCESS);
  // The bus number is read as hexadecimal: "30" in the address is 0x30, or 48.
  EXPECT_EQ(pci.pci_bus, 0x30u);
  EXPECT_STREQ(pci.bus_id, "0000:30:00.0");
  EXPECT_EQ(M().GetGpuDevicePciInfo(mig_[0], &pci), DMI_STATUS_INVALID_ARGUMENTS);

  // Physical memory from the driver's available size; a partition's from
  // its virtual device, or all free when that cannot be asked.
  ASSERT_TRUE(platform::sim::SetAvailableMemory(root_, platform::sim::SpecGpuId(spec_, 0), 12ull << 30));
  dmiDeviceMemoryInfo m{};
  ASSERT_EQ(M().GetDeviceMemoryInfo(gpu_[0], &m), DMI_STATUS_SUCCESS);
  EXPECT_EQ(m.total, 16ull << 30);
  EXPECT_EQ(m.free, 12ull << 30);
  // Used memory is the total less the available size set above: 16 - 12 = 4 GiB.
  EXPECT_EQ(m.used, 4ull << 30);
  ASSERT_EQ(M().GetDeviceMemoryInfo(mig_[0], &m), DMI_STATUS_SUCCESS);
  EXPECT_EQ(m.total, 8192ull << 20);
  EXPECT_EQ(m.used, 0u);
  EXPECT_EQ(m.free, m.total);
  // Non-zero values, so that clearing the structure before the handle is checked would show.
  dmiDeviceMemoryInfo untouched{1, 2, 3};
  std::string out = Said([&] { EXPECT_EQ(M().GetDeviceMemoryInfo(&stranger_, &untouched), DMI_STATUS_INVALID_ARGUMENTS); });
  EXPECT_EQ(out, "[GetDeviceMemoryInfo] The specific device handle is " + R + "not" + Z + " exist.\n");
  EXPECT_EQ(untouched.total, 1u);
}

TEST_F(MigDevices, PartitionDevicesThroughTheirPhysicalDevice) {
  // Neither 0 nor 1, so the first answer must really have been written.
  unsigned v = 99;
  EXPECT_EQ(M().IsMigDeviceHandle(mig_[0], &v), DMI_STATUS_SUCCESS);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(M().IsMigDeviceHandle(gpu_[0], &v), DMI_STATUS_SUCCESS);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(M().GetGpuInstanceId(mig_[1], &v), DMI_STATUS_SUCCESS);
  EXPECT_EQ(v, 2u);
  EXPECT_EQ(M().GetComputeInstanceId(mig_[1], &v), DMI_STATUS_SUCCESS);
  EXPECT_EQ(v, 1u);
  std::string out = Said([&] { EXPECT_EQ(M().GetGpuInstanceId(gpu_[0], &v), DMI_STATUS_INVALID_ARGUMENTS); });
  EXPECT_EQ(out, "[GetGpuInstanceId] The input DMI device handle is " + R + "not" + Z + " a MIG device handle.\n");
  // Device 2 has no partition mode, yet the maximum is still reported: it does not depend on the
  // mode.
  EXPECT_EQ(M().GetMaxMigDeviceCount(gpu_[2], &v), DMI_STATUS_SUCCESS);
  EXPECT_EQ(v, 4u);

  dmiDevice d = nullptr;
  EXPECT_EQ(M().GetMigDeviceHandleByIndex(gpu_[0], 1, &d), DMI_STATUS_SUCCESS);
  EXPECT_EQ(d, mig_[1]);
  // Indexes are global: device 1 has none of them.
  EXPECT_EQ(M().GetMigDeviceHandleByIndex(gpu_[1], 0, &d), DMI_STATUS_NOT_FOUND);
  out = Said([&] { EXPECT_EQ(M().GetMigDeviceHandleByIndex(gpu_[2], 0, &d), DMI_STATUS_NOT_SUPPORTED); });
  EXPECT_EQ(out, "[GetMigDeviceHandleByIndex] The current DMI device's MIG mode is " + R + "not" + Z + " enabled.\n");
  EXPECT_EQ(M().GetMigDeviceHandleByIndex(mig_[0], 0, &d), DMI_STATUS_INVALID_ARGUMENTS);
  EXPECT_EQ(M().GetDeviceHandleFromMigDeviceHandle(mig_[1], &d), DMI_STATUS_SUCCESS);
  EXPECT_EQ(d, gpu_[0]);

  // In a container the id queries refuse even valid handles.
  Peer::ContainerId() = "Unknown";
  // The three queries share one signature, so member pointers can run the same check on each.
  for (auto q : {&MigManager::IsMigDeviceHandle, &MigManager::GetGpuInstanceId, &MigManager::GetComputeInstanceId})
    EXPECT_EQ((M().*q)(mig_[0], &v), DMI_STATUS_PERMISSION);
  // Cleared before the next checks, which expect refusals for the mode and not for the container.
  Peer::ContainerId().clear();

  // With the system mode off, the mode tests come before the pointers.
  Peer::SystemMode() = DMI_MIG_MODE_DISABLE;
  EXPECT_EQ(M().GetMigDeviceHandleByIndex(gpu_[0], 0, nullptr), DMI_STATUS_NOT_SUPPORTED);
  out = Said([&] { EXPECT_EQ(M().GetDeviceHandleFromMigDeviceHandle(nullptr, nullptr), DMI_STATUS_NOT_SUPPORTED); });
  EXPECT_EQ(out, "[GetDeviceHandleFromMigDeviceHandle] Could " + R + "not" + Z +
                     " get device handle while system level mig mode is " + R + "disabled" + Z + ".\n");
  dmiDeviceAttributes a{};
  // Only the partition handle is refused; attributes of a physical device stay available with the
  // mode off.
  EXPECT_EQ(M().GetDeviceAttributes(mig_[0], &a), DMI_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(M().GetDeviceAttributes(gpu_[0], &a), DMI_STATUS_SUCCESS);
  Peer::SystemMode() = DMI_MIG_MODE_ENABLE;
}

}  // namespace
