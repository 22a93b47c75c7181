// The text forms of the mig sub-command's arguments.
#include <string>

#include <gtest/gtest.h>

#include "qx-smi/mig/mig_function.h"

namespace {

TEST(MigFormats, PciBusIdentifiers) {
  struct Case {
    const char *text;
    bool ok;
  };
  const Case cases[] = {
      {"0000:03:00.0", true},  {"ABCD:ef:1F.7", true},   {"03:00.0", false},        {"0:3:0.0", false},
      {"0000:03:00.00", false}, {"0000-03:00.0", false}, {"0000:03:00:0", false},   {"000g:03:00.0", false},
      {"", false},             {"0000:03.00:0", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsPciBusFormat(c.text), c.ok) << c.text;
}

TEST(MigFormats, Uuids) {
  const std::string uuid = "0123abcd-4567-89ef-ABCD-0123456789ab";
  struct Case {
    std::string text;
    bool uuid, gpu, mig;
  };
  const Case cases[] = {
      {uuid, true, false, false},
      {"GPU-" + uuid, false, true, false},
      {"gPu-" + uuid, false, true, false},  // any case
      {"GPU_" + uuid, false, true, false},  // the separator is not examined
      {"MIG-" + uuid, false, false, true},
      {"GPU" + uuid, false, false, false},  // no separator: 39 characters
      {"0123abcd_4567-89ef-ABCD-0123456789ab", false, false, false},
      {"0123abcd-4567-89ef-ABCD-0123456789aX", false, false, false},
      {"GPU-" + uuid + "0", false, false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IsUuidFormat(c.text), c.uuid) << c.text;
    EXPECT_EQ(IsGpuUuidFormat(c.text), c.gpu) << c.text;
    EXPECT_EQ(IsMigUuidFormat(c.text), c.mig) << c.text;
  }
}

TEST(MigFormats, ProfileNames) {
  struct Case {
    const char *text;
    bool short_name, long_name;
  };
  const Case cases[] = {
      {"1g.8gb", true, false},      {"2g.16gb", true, false},    {"1c.2g.8gb", true, false},
      {"MIG 1g.8gb", false, true},  {"MIG 1c.4g.32gb", false, true},
      {"0g.8gb", false, false},     {"2c.2g.16gb", false, false},  // c must be below g
      {"mig 1g.8gb", false, false}, {"MIG 0g.8gb", false, false},  {"MIG1g.8gb", false, false},
      {"1g.8g", false, false},      {"g.8gb", false, false},       {"1gb", false, false},
      {"4g.xgb", false, false},     {"1g.8GB", false, false},
      // Neither the memory number nor what follows the last number read is
      // examined.
      {"1g.0gb", true, false},      {"3g.1xxgb", true, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IsShortInstanceProfileNameFormat(c.text), c.short_name) << c.text;
    EXPECT_EQ(IsLongInstanceProfileNameFormat(c.text), c.long_name) << c.text;
  }
}

}  // namespace
