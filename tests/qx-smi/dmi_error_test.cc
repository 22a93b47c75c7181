// Texts of the driver interface's status codes.
#include "qx-smi/mkfd/include/dmi_error.h"

#include <gtest/gtest.h>

namespace {

TEST(DmiStatusText, AssignedValuesHaveTexts) {
  struct Case {
    int status;
    dmiStatus result;
    const char *text;  // nullptr: left unchanged
  };
  const Case cases[] = {
      {0, DMI_STATUS_SUCCESS, "The function has been executed successfully."},
      {3, DMI_STATUS_SUCCESS, "Open /dev/mkfd failed."},
      {14, DMI_STATUS_SUCCESS,
       "The current device does not support. There may be more than 64 CUs, or in a multi device environment, "
       "each device needs to be the same CU and mem size."},
      {34, DMI_STATUS_SUCCESS, "An error occurred when receiving data from qxmgr."},
      {35, DMI_STATUS_SUCCESS, "The device need to reset."},
      {999, DMI_STATUS_SUCCESS, "An unknown error occurred."},
      {36, DMI_STATUS_ERROR, nullptr},
      {998, DMI_STATUS_ERROR, nullptr},
      {-1, DMI_STATUS_ERROR, nullptr},
  };
  for (const Case &c : cases) {
    const char *text = "unchanged";
    EXPECT_EQ(dmiGetStatusString(static_cast<dmiStatus>(c.status), &text), c.result) << c.status;
    EXPECT_STREQ(text, c.text ? c.text : "unchanged") << c.status;
  }
}

}  // namespace
