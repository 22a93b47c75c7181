// The partition functions: the status translation in both directions.
#include <gtest/gtest.h>

#include "qx-smi/mig/dmi_mig.h"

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

}  // namespace
