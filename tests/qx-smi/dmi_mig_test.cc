// The partition functions: the status translation in both directions, and
// the functions over a manager started on a simulated machine.
#include <unistd.h>

#include <gtest/gtest.h>

#include "qx-smi/mig/dmi_mig.h"
#include "tests/qx-smi/support/smi_machine.h"

namespace {

TEST(DmiMigStatus, EveryManagerStatusTranslates) {
  // The ten statuses with a meaning of their own; every other assigned
  // status, and unassigned values, is unknown.
  struct Case {
    int dmi;
    nvmlReturn_t nvml;
  };
  const Case mapped[] = {
      {0, NVML_SUCCESS},
      {13, NVML_ERROR_UNINITIALIZED},
      {10, NVML_ERROR_INVALID_ARGUMENT},
      {6, NVML_ERROR_NOT_SUPPORTED},
      {19, NVML_ERROR_NO_PERMISSION},
      {23, NVML_ERROR_NOT_FOUND},
      {24, NVML_ERROR_INSUFFICIENT_SIZE},
      {35, NVML_ERROR_RESET_REQUIRED},
      {17, NVML_ERROR_IN_USE},
      {11, NVML_ERROR_INSUFFICIENT_RESOURCES},
  };
  for (int dmi = 0; dmi <= 1000; ++dmi) {
    nvmlReturn_t want = NVML_ERROR_UNKNOWN;
    for (const Case &c : mapped)
      if (c.dmi == dmi)
        want = c.nvml;
    EXPECT_EQ(NvmlReturnOfDmiStatus(static_cast<dmiStatus>(dmi)), want) << dmi;
  }
  EXPECT_EQ(NvmlReturnOfDmiStatus(static_cast<dmiStatus>(-1)), NVML_ERROR_UNKNOWN);
}

TEST(DmiMigStatus, ReverseConversion) {
  struct Case {
    int nvml;
    dmiStatus dmi;
  };
  const Case cases[] = {
      {0, DMI_STATUS_SUCCESS},
      {1, DMI_STATUS_ERROR_NOT_INITIALIZED},
      {2, DMI_STATUS_INVALID_ARGUMENTS},
      {3, DMI_STATUS_NOT_SUPPORTED},
      {4, DMI_STATUS_PERMISSION},
      {5, DMI_STATUS_UNKNOWN_ERROR},  // already initialised: no manager meaning
      {6, DMI_STATUS_NOT_FOUND},
      {7, DMI_STATUS_INSUFFICIENT_SIZE},
      {15, DMI_STATUS_UNKNOWN_ERROR},
      {16, DMI_STATUS_RESET_REQUIRED},
      {19, DMI_STATUS_DEVICE_BUSY},
      {23, DMI_STATUS_OUT_OF_RESOURCES},
      {24, DMI_STATUS_UNKNOWN_ERROR},
      {27, DMI_STATUS_UNKNOWN_ERROR},
      {28, DMI_STATUS_UNKNOWN_ERROR},
      {999, DMI_STATUS_UNKNOWN_ERROR},
      {-1, DMI_STATUS_UNKNOWN_ERROR},
  };
  for (const Case &c : cases)
    EXPECT_EQ(nvmlReturnValueConversion(static_cast<nvmlReturn_t>(c.nvml)), c.dmi) << c.nvml;
}

TEST(DmiMigStatus, ManagerStatusesSurviveTheRoundTripExactlyWhenMapped) {
  int survivors = 0;
  for (int dmi = 0; dmi <= 999; ++dmi) {
    auto status = static_cast<dmiStatus>(dmi);
    dmiStatus back = nvmlReturnValueConversion(NvmlReturnOfDmiStatus(status));
    if (back == status && dmi != DMI_STATUS_UNKNOWN_ERROR)
      ++survivors;
    else
      EXPECT_EQ(back, DMI_STATUS_UNKNOWN_ERROR) << dmi;
  }
  EXPECT_EQ(survivors, 10);
}

// ---- The functions over a manager started on a simulated machine

// Two devices with partition mode on: the configuration directory and a
// mode file per device.  Every test starts a new manager.
class DmiMigMachine : public qxtest::SmiMachine {
 protected:
  void SetUp() override {
    qxtest::SmiMachine::SetUp();
    Write("/etc/dmi_mig_config/dev0", "0000:10:00.0\n");
    Write("/etc/dmi_mig_config/dev1", "0000:20:00.0\n");
    MigManager::Instance()->ResetAllInfo();
  }
  void TearDown() override {
    MigManager::Instance()->ResetAllInfo();
    qxtest::SmiMachine::TearDown();
  }
  nvmlDevice_t Device(unsigned index) {
    nvmlDevice_t d = nullptr;
    EXPECT_EQ(nvmlDeviceGetHandleByIndex(index, &d), NVML_SUCCESS);
    return d;
  }
};

TEST_F(DmiMigMachine, NullPointersAreTheManagersInvalidArguments) {
  nvmlDevice_t dev = Device(0);
  ASSERT_NE(dev, nullptr);
  nvmlGpuInstance_t gi = nullptr;
  unsigned n = 0;
  struct Case {
    const char *what;
    nvmlReturn_t got;
  };
  const Case cases[] = {
      {"count", nvmlDeviceGetCount(nullptr)},
      {"handle by index", nvmlDeviceGetHandleByIndex(0, nullptr)},
      {"handle by serial", nvmlDeviceGetHandleBySerial("x", nullptr)},
      {"handle by bus id", nvmlDeviceGetHandleByPciBusId("0000:10:00.0", nullptr)},
      {"index", nvmlDeviceGetIndex(dev, nullptr)},
      {"name", nvmlDeviceGetName(dev, nullptr, 16)},
      {"attributes", nvmlDeviceGetAttributes(dev, nullptr)},
      {"memory", nvmlDeviceGetMemoryInfo(dev, nullptr)},
      {"pci", nvmlDeviceGetPciInfo(dev, nullptr)},
      {"system mode", nvmlGetSystemMigMode(nullptr, &n)},
      {"device mode", nvmlDeviceGetMigMode(dev, &n, nullptr)},
      {"profile info", nvmlDeviceGetGpuInstanceProfileInfo(dev, 0, nullptr)},
      {"capacity", nvmlDeviceGetGpuInstanceRemainingCapacity(dev, 0, nullptr)},
      {"placements", nvmlDeviceGetGpuInstancePossiblePlacements(dev, 0, nullptr, nullptr)},
      {"create", nvmlDeviceCreateGpuInstance(dev, 0, nullptr)},
      // A missing placement record is refused, not read.
      {"create at no placement", nvmlDeviceCreateGpuInstanceWithPlacement(dev, 0, nullptr, &gi)},
      {"instances", nvmlDeviceGetGpuInstances(dev, 0, nullptr, nullptr)},
      {"instance by id", nvmlDeviceGetGpuInstanceById(dev, 0, nullptr)},
      {"instance info", nvmlGpuInstanceGetInfo(nullptr, nullptr)},
      {"max partition devices", nvmlDeviceGetMaxMigDeviceCount(dev, nullptr)},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.got, NVML_ERROR_INVALID_ARGUMENT) << c.what;
  EXPECT_EQ(gi, nullptr);
}

TEST_F(DmiMigMachine, HandlesTheManagerDoesNotHoldAreRefused) {
  dmiGpuDevice_struct stranger;
  dmiGpuInstance_struct stray_gi;
  dmiComputeInstance_struct stray_ci;
  unsigned n = 7;
  nvmlGpuInstanceInfo_t gi_info{};
  nvmlComputeInstanceInfo_t ci_info{};
  nvmlDeviceAttributes_t attributes{};
  nvmlGpuInstanceProfileInfo_t profile{};
  struct Case {
    const char *what;
    nvmlReturn_t got;
  };
  const Case cases[] = {
      {"index", nvmlDeviceGetIndex(&stranger, &n)},
      {"attributes", nvmlDeviceGetAttributes(&stranger, &attributes)},
      {"profile info", nvmlDeviceGetGpuInstanceProfileInfo(&stranger, 0, &profile)},
      {"capacity", nvmlDeviceGetGpuInstanceRemainingCapacity(&stranger, 0, &n)},
      {"instance info", nvmlGpuInstanceGetInfo(&stray_gi, &gi_info)},
      {"destroy instance", nvmlGpuInstanceDestroy(&stray_gi)},
      {"compute instance info", nvmlComputeInstanceGetInfo(&stray_ci, &ci_info)},
      {"destroy compute instance", nvmlComputeInstanceDestroy(&stray_ci)},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.got, NVML_ERROR_INVALID_ARGUMENT) << c.what;
  EXPECT_EQ(n, 7u);
}

TEST_F(DmiMigMachine, ManagerStatusesReachTheCallerTranslated) {
  nvmlDevice_t dev = nullptr;
  EXPECT_EQ(nvmlDeviceGetHandleBySerial("no such serial", &dev), NVML_ERROR_NOT_FOUND);
  EXPECT_EQ(nvmlDeviceGetHandleByUUID("GPU-0123abcd-4567-89ef-abcd-0123456789ab", &dev), NVML_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(nvmlDeviceGetHandleByIndex(2, &dev), NVML_ERROR_INVALID_ARGUMENT);
  char name[4];
  EXPECT_EQ(nvmlDeviceGetName(Device(0), name, sizeof name), NVML_ERROR_INSUFFICIENT_SIZE);
  unsigned current = 9, pending = 9;
  EXPECT_EQ(nvmlGetSystemMigMode(&current, &pending), NVML_SUCCESS);
  EXPECT_EQ(current, DMI_MIG_MODE_ENABLE);
  EXPECT_EQ(pending, DMI_MIG_MODE_NONE);
}

TEST_F(DmiMigMachine, ThePlacementsSizeIsNotRead) {
  nvmlDevice_t dev = Device(0);
  nvmlGpuInstancePlacement_t wide{2, 4};
  nvmlGpuInstance_t gi = nullptr;
  ASSERT_EQ(nvmlDeviceCreateGpuInstanceWithPlacement(dev, 1, &wide, &gi), NVML_SUCCESS);
  nvmlGpuInstanceInfo_t info{};
  ASSERT_EQ(nvmlGpuInstanceGetInfo(gi, &info), NVML_SUCCESS);
  EXPECT_EQ(info.placement.start, 2u);
  EXPECT_EQ(info.placement.size, 2u);
  // The same place again is taken.
  nvmlGpuInstancePlacement_t same{2, 2};
  nvmlGpuInstance_t again = nullptr;
  EXPECT_NE(nvmlDeviceCreateGpuInstanceWithPlacement(dev, 1, &same, &again), NVML_SUCCESS);
  // A start past the signed range is no slice, not "any placement".
  nvmlGpuInstancePlacement_t huge{0xffffffffu, 1};
  EXPECT_EQ(nvmlDeviceCreateGpuInstanceWithPlacement(dev, 3, &huge, &again), NVML_ERROR_INVALID_ARGUMENT);
  nvmlComputeInstance_t ci = nullptr;
  nvmlComputeInstancePlacement_t huge_ci{0x80000000u, 1};
  EXPECT_EQ(nvmlGpuInstanceCreateComputeInstanceWithPlacement(gi, 0, &huge_ci, &ci), NVML_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(nvmlGpuInstanceCreateComputeInstanceWithPlacement(gi, 0, nullptr, &ci), NVML_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(ci, nullptr);
  EXPECT_EQ(nvmlGpuInstanceDestroy(gi), NVML_SUCCESS);
}

TEST_F(DmiMigMachine, EnablingADeviceAsksForAResetThroughTheActivationStatus) {
  ::unlink(Path("/etc/dmi_mig_config/dev1").c_str());
  nvmlReturn_t activation = NVML_ERROR_UNKNOWN;
  ASSERT_EQ(nvmlDeviceSetMigMode(Device(1), DMI_MIG_MODE_ENABLE, &activation), NVML_SUCCESS);
  EXPECT_EQ(activation, NVML_ERROR_RESET_REQUIRED);
  EXPECT_EQ(Read("/etc/dmi_mig_config/dev1"), "0000:20:00.0\n");
  unsigned current = 9, pending = 9;
  EXPECT_EQ(nvmlDeviceGetMigMode(Device(1), &current, &pending), NVML_SUCCESS);
  EXPECT_EQ(current, DMI_MIG_MODE_ENABLE);
}

TEST_F(DmiMigMachine, AFailedStartIsUninitialisedUntilItSucceeds) {
  // A lock file that cannot be made makes every start fail.
  Write("/run/qxsmi", "not a directory\n");
  unsigned count = 77;
  EXPECT_EQ(nvmlDeviceGetCount(&count), NVML_ERROR_UNINITIALIZED);
  EXPECT_EQ(nvmlDeviceGetCount(&count), NVML_ERROR_UNINITIALIZED);
  EXPECT_EQ(count, 77u);
  ::unlink(Path("/run/qxsmi").c_str());
  EXPECT_EQ(nvmlDeviceGetCount(&count), NVML_SUCCESS);
  EXPECT_EQ(count, 2u);
}

TEST_F(DmiMigMachine, ADamagedInstanceFileLeavesTheStartAndTheOtherDevices) {
  Write("/etc/dmi_mig_config/gi/dev0gi0.conf", "pci: nonsense\n");
  unsigned count = 77;
  EXPECT_EQ(nvmlDeviceGetCount(&count), NVML_SUCCESS);
  EXPECT_EQ(count, 2u);
  nvmlGpuInstanceProfileInfo_t info{};
  EXPECT_EQ(nvmlDeviceGetGpuInstanceProfileInfo(Device(1), 0, &info), NVML_SUCCESS);
}

TEST_F(DmiMigMachine, WithoutTheConfigurationDirectoryTheSystemModeIsDisabled) {
  ::unlink(Path("/etc/dmi_mig_config/dev0").c_str());
  ::unlink(Path("/etc/dmi_mig_config/dev1").c_str());
  ASSERT_EQ(::rmdir(Path("/etc/dmi_mig_config").c_str()), 0);
  unsigned current = 9, pending = 9;
  EXPECT_EQ(nvmlGetSystemMigMode(&current, &pending), NVML_SUCCESS);
  EXPECT_EQ(current, DMI_MIG_MODE_DISABLE);
  EXPECT_EQ(pending, DMI_MIG_MODE_NONE);
  // The instance functions then refuse as not supported.
  nvmlGpuInstanceProfileInfo_t info{};
  EXPECT_EQ(nvmlDeviceGetGpuInstanceProfileInfo(Device(0), 0, &info), NVML_ERROR_NOT_SUPPORTED);
}

}  // namespace
