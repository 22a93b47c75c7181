// Wire layout and status texts of the device-manager protocol.
#include "platform/abi/qxmgr_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// C linkage is needed because the definitions are compiled as C; with a C++ mangled name the
// linker would not find them.
extern "C" const char *ProtocolTextFromC(int status);
extern "C" size_t ProtocolHeaderSizeFromC(void);

namespace {

// Checks each text through the C++ build and the C build of the header. Codes outside the table,
// such as -1 and 0x7fffffff, must get the generic text.
TEST(ProtocolTest, StatusTexts) {
  struct Case {
    int status;
    const char *text;
  };
  const Case cases[] = {
      {0, "Success"},
      {1, "Topology is not initialized"},
      {7, "Malloc failed"},
      {9, "Devices is used"},
      {13, "Device is not support ecc set"},
      {19, "Unsupported operation"},
      {22, "Exceed maximum porcess limit"},
      {26, "Device number is invalid"},
      {27, "A generic error has occurred"},
      {-1, "A generic error has occurred"},
      {0x7fffffff, "A generic error has occurred"},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(GetQxmgrErrorString(static_cast<SrvStatus>(c.status)), c.text) << c.status;
    EXPECT_STREQ(ProtocolTextFromC(c.status), c.text) << c.status;
  }
}

// The name and the assignment are checked separately: "error" and "invalid" count as assigned
// codes, while gaps such as 3 and 6 are "unknown" and unassigned.
TEST(ProtocolTest, CommandNamesAndAssignment) {
  struct Case {
    int code;
    const char *name;
    bool assigned;
  };
  const Case cases[] = {
      {0, "error", true},          {1, "invalid", true},
      {2, "get_topo_info", true},  {3, "unknown", false},
      {6, "unknown", false},       {7, "unknown", false},
      {13, "get_driver_params", true}, {20, "check_version", true},
      {26, "get_memio_voltage", true}, {27, "unknown", false},
      {-1, "unknown", false},      {-32768, "unknown", false},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(QxmgrCommandName(c.code), c.name) << c.code;
    EXPECT_EQ(QxmgrIsAssignedCommand(c.code) != 0, c.assigned) << c.code;
  }
}

// The header must appear on the stream as 63 6D 78 71, pid, type, code, size.
TEST(ProtocolTest, HeaderBytesOnTheStream) {
  // The header is 4 + 4 + 2 + 2 + 4 = 16 bytes with no padding, and the 4-byte mode follows it.
  // Numbers lie low byte first, so pid 0x01020304 becomes 04 03 02 01.
  std::vector<unsigned char> buf(sizeof(Command) + 4);
  Command cmd{};
  cmd.header = QXMGR_CMD_MAGIC;
  cmd.from_pid = 0x01020304;
  cmd.from_type = FROM_TYPE_SMI;
  cmd.cmd_type = CTYPE_SET_ECC_MODE;
  cmd.data_size = 4;
  std::memcpy(buf.data(), &cmd, sizeof cmd);
  int32_t mode = ECC_OFF_STABLE;
  std::memcpy(buf.data() + sizeof cmd, &mode, 4);
  const unsigned char expected[] = {0x63, 0x6D, 0x78, 0x71, 0x04, 0x03, 0x02, 0x01, 0x03, 0x00,
                                    0x04, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
  // Must stop the test on a mismatch, since memcmp below reads the full expected length from buf.
  ASSERT_EQ(buf.size(), sizeof expected);
  EXPECT_EQ(0, std::memcmp(buf.data(), expected, sizeof expected));
  EXPECT_EQ(ProtocolHeaderSizeFromC(), 16u);
  EXPECT_EQ(std::string(QXMGR_SOCKET_NAME), "maravel_zmu_uds_abstract_socket");
}

// Sender types and ECC modes travel as plain numbers, so renumbering an enumerator would change
// the stream. The reply size works out at 136 bytes a record.
TEST(ProtocolTest, EnumerationValues) {
  EXPECT_EQ(FROM_TYPE_UNKNOWN, -1);
  EXPECT_EQ(FROM_TYPE_QFM, 4);
  EXPECT_EQ(ECC_INVALID, -1);
  EXPECT_EQ(ECC_OFF_STABLE, 2);
  EXPECT_EQ(MEMIO_DEFAULT, 255);
  EXPECT_EQ(SYSTEM_MODE_MIG, 1);
  // Three exception records make a 408-byte reply.
  EXPECT_EQ(3 * sizeof(ExceptionMsg), 408u);
}

}  // namespace
