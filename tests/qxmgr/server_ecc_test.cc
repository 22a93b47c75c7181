// ECC-mode and memory-I/O-voltage requests: their gates and answers, and the
// ECC mode that the service settles on at start from devices and file.
#include <json/json.h>

#include "tests/qxmgr/server_harness_test.h"

namespace {

using qxtest::Frame;
using qxtest::Int32;
using qxtest::OwnedCommand;
using qxtest::Request;

// Boards of a family without flash settings report ECC on without a flash.
platform::sim::SimGpuSpec OtherFamily() {
  platform::sim::SimGpuSpec gpu;
  gpu.vendor_id = 0x1002;
  gpu.device_id = 0x66A1;
  return gpu;
}

// Drives the command handlers inside the test process: Start builds a server on a given config
// file, Call hands it one request, and sink_ catches the reply. root_ must stay declared before
// path_, which is built from it.
class EccTest : public ::testing::Test {
 protected:
  void SetUp() override { qxtest::UseRoot(root_); }

  // SimRoot left a file with EccStatus 0 at path_; writing config over it is what leaves ECC
  // requests enabled here. This process is registered under its own pid, the one that Call passes
  // to HandleCommand.
  std::unique_ptr<CmdServer> Start(const std::string &config) {
    qxtest::WriteFile(path_, config);
    auto server = std::make_unique<CmdServer>();
    sink_.Attach(*server);
    server->AddClientWithCredentials(getpid(), 0, 0);
    // As at start: the device list is loaded while the file is read.
    EXPECT_TRUE(server->GetDeviceManager().LoadDevices(true));
    server->LoadConfig();
    server->GetDeviceManager().UnLoadDevices();
    return server;
  }
  // Relies on the handler answering through the send hook before it returns. A request without an
  // answer would show the previous reply, or a default Frame if there was none.
  Frame Call(CmdServer &server, int type, const std::string &payload = "") {
    OwnedCommand cmd(Request(type, payload));
    server.HandleCommand(getpid(), cmd.get());
    return sink_.Last();
  }
  // Parses the file anew on each call. A missing key reads as a null value, which is not an int;
  // hence the isInt() assertion before asInt().
  Json::Value File() {
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string errors;
    std::istringstream in(qxtest::ReadFile(path_));
    Json::parseFromStream(builder, in, &root, &errors);
    return root;
  }

  qxtest::SimRoot root_{2, true, false, OtherFamily()};
  std::string path_ = root_ / "/etc/qxmgr/qxmgr.cfg";
  qxtest::ReplySink sink_;
};

TEST_F(EccTest, StartSettlesOnTheDevicesModeUnlessTheFileAgrees) {
  struct Case {
    const char *config;
    EccMode mode;
    const char *log_line;
  };
  const Case cases[] = {
      {"{}", ECC_ON, "Missing ecc mode in config file, use the device\n"},
      {R"({"EccMode": 0})", ECC_ON, "The ecc mode of config file is on\n"},
      // Stable is off on the board; these boards read on.
      {R"({"EccMode": 2})", ECC_ON, "The ecc mode of the device:0 and config:2 is different, use the device\n"},
      {R"({"EccMode": 7})", ECC_ON, "Invalid ecc mode in config file, use the device\n"},
      {R"({"EccMode": -1})", ECC_ON, "Invalid ecc mode in config file, use the device\n"},
      {R"({"EccMode": "on"})", ECC_ON, "Invalid ecc mode in config file, use the device\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.config);
    // The log only grows and all cases share it. Three cases expect the same "Invalid ecc mode"
    // line, so without this mark an earlier case could satisfy a later one.
    size_t seen = root_.ServiceLog().size();
    auto server = Start(c.config);
    EXPECT_EQ(server->GetServerStatus(), SRV_STATUS_SUCCESS);
    EXPECT_TRUE(server->IsEnableEccMode());
    EXPECT_EQ(server->GetEccMode(), c.mode);
    // What the service reports is what the file holds afterwards.
    ASSERT_TRUE(File()["EccMode"].isInt());
    EXPECT_EQ(File()["EccMode"].asInt(), c.mode);
    std::string log = root_.ServiceLog().substr(seen);
    EXPECT_NE(log.find(c.log_line), std::string::npos);
    EXPECT_NE(log.find("The ecc mode is successfully loaded\n"), std::string::npos);
    Frame reply = Call(*server, CTYPE_GET_ECC_MODE);
    EXPECT_EQ(reply.cmd_type, CTYPE_GET_ECC_MODE);
    EXPECT_EQ(reply.Int(), c.mode);
  }
}

TEST_F(EccTest, SetRequestsAreGatedBeforeAnyDeviceIsTouched) {
  auto server = Start("{}");
  struct Case {
    const char *name;
    int type;
    std::string payload;
    int reply_type;
    int32_t status;
  };
  // With two boards the valid indexes are 0 and 1, and -1 stands for all, so 2 and -2 are the
  // nearest values outside. bad_voltage uses index 0 so that only its voltage can be refused.
  memio_voltage_args set_all{-1, MEMIO_1250MV};
  memio_voltage_args bad_voltage{0, 3};
  memio_voltage_args past_end{2, MEMIO_1350MV};
  memio_voltage_args below{-2, MEMIO_1350MV};
  const Case cases[] = {
      {"ecc mode too big", CTYPE_SET_ECC_MODE, Int32(3), CTYPE_ERROR_COMMAND, SRV_STATUS_ECC_MODE_INVALID},
      {"ecc mode negative", CTYPE_SET_ECC_MODE, Int32(-1), CTYPE_ERROR_COMMAND, SRV_STATUS_ECC_MODE_INVALID},
      {"ecc mode short", CTYPE_SET_ECC_MODE, std::string(2, '\0'), CTYPE_INVALID_COMMAND, 0},
      {"ecc mode on boards without it", CTYPE_SET_ECC_MODE, Int32(ECC_OFF), CTYPE_ERROR_COMMAND,
       SRV_STATUS_ECC_NOT_SUPPORT},
      {"voltage size", CTYPE_SET_MEMIO_VOLTAGE, Int32(0), CTYPE_INVALID_COMMAND, 0},
      {"voltage value", CTYPE_SET_MEMIO_VOLTAGE, qxtest::Bytes(bad_voltage), CTYPE_ERROR_COMMAND,
       SRV_STATUS_INVALID_VALUE},
      {"voltage index past the end", CTYPE_SET_MEMIO_VOLTAGE, qxtest::Bytes(past_end), CTYPE_ERROR_COMMAND,
       SRV_STATUS_DEVICE_NUM_INVALID},
      {"voltage index below -1", CTYPE_GET_MEMIO_VOLTAGE, Int32(-2), CTYPE_ERROR_COMMAND,
       SRV_STATUS_DEVICE_NUM_INVALID},
      {"voltage index below -1 (set)", CTYPE_SET_MEMIO_VOLTAGE, qxtest::Bytes(below), CTYPE_ERROR_COMMAND,
       SRV_STATUS_DEVICE_NUM_INVALID},
      {"voltage on boards without it", CTYPE_SET_MEMIO_VOLTAGE, qxtest::Bytes(set_all), CTYPE_ERROR_COMMAND,
       SRV_STATUS_UNSUPPORT_OPERATION},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Frame reply = Call(*server, c.type, c.payload);
    EXPECT_EQ(reply.cmd_type, c.reply_type);
    // The status is compared for error replies only; the 0 in the rows that expect
    // CTYPE_INVALID_COMMAND is a filler.
    if (c.reply_type == CTYPE_ERROR_COMMAND) {
      EXPECT_EQ(reply.Int(), c.status);
    }
  }
  // Boards without the setting answer MEMIO_INVALID, all of them for -1.
  Frame reply = Call(*server, CTYPE_GET_MEMIO_VOLTAGE, Int32(-1));
  ASSERT_EQ(reply.cmd_type, CTYPE_GET_MEMIO_VOLTAGE);
  // The answer is a count followed by an index and a voltage for each board, four bytes each: 4 +
  // 8 * 2 = 20 bytes, with the second board's pair at offsets 12 and 16.
  ASSERT_EQ(reply.payload.size(), 4u + 8 * 2);
  EXPECT_EQ(reply.Int(0), 2);
  EXPECT_EQ(reply.Int(4), 0);
  EXPECT_EQ(reply.Int(8), MEMIO_INVALID);
  EXPECT_EQ(reply.Int(12), 1);
  EXPECT_EQ(reply.Int(16), MEMIO_INVALID);
  reply = Call(*server, CTYPE_GET_MEMIO_VOLTAGE, Int32(1));
  ASSERT_EQ(reply.payload.size(), 12u);
  EXPECT_EQ(reply.Int(4), 1);

  // Another connected client blocks flash changes and voltage queries.
  server->AddClientWithCredentials(1, 0, 0);
  for (int type : {static_cast<int>(CTYPE_SET_ECC_MODE), static_cast<int>(CTYPE_GET_MEMIO_VOLTAGE)}) {
    // The same ECC_OFF request was answered SRV_STATUS_ECC_NOT_SUPPORT above, so the check for
    // other clients has to come before the check of the boards.
    reply = Call(*server, type, type == CTYPE_SET_ECC_MODE ? Int32(ECC_OFF) : Int32(0));
    EXPECT_EQ(reply.cmd_type, CTYPE_ERROR_COMMAND) << type;
    EXPECT_EQ(reply.Int(), SRV_STATUS_DEVICE_USED) << type;
  }
  // Switching ECC requests off answers 19 to both.
  Call(*server, CTYPE_SET_ECC_STATUS, Int32(0));
  // The second client is still registered, yet the set request no longer answers
  // SRV_STATUS_DEVICE_USED: the switch is checked first.
  for (int type : {static_cast<int>(CTYPE_SET_ECC_MODE), static_cast<int>(CTYPE_GET_ECC_MODE)}) {
    reply = Call(*server, type, Int32(ECC_ON));
    EXPECT_EQ(reply.Int(), SRV_STATUS_UNSUPPORT_OPERATION) << type;
  }
}

TEST_F(EccTest, UnreadableFlashDisablesEccRequests) {
  // A board of the flash family whose flash cannot be read fails the read.
  qxtest::SimRoot mixed(1, true, false);
  qxtest::UseRoot(mixed);
  std::string path = mixed / "/etc/qxmgr/qxmgr.cfg";
  // Replaces SimRoot's file with EccStatus 0, so that the disabled requests below come from the
  // failed read and not from the file.
  qxtest::WriteFile(path, "{}");
  CmdServer server;
  ASSERT_TRUE(server.GetDeviceManager().LoadDevices(true));
  EXPECT_FALSE(server.LoadConfig());
  EXPECT_FALSE(server.IsEnableEccMode());
  EXPECT_EQ(server.GetEccMode(), ECC_INVALID);
  // LoadConfig reports the failure, but the server status stays good: losing the ECC mode disables
  // only the requests for it.
  EXPECT_EQ(server.GetServerStatus(), SRV_STATUS_SUCCESS);
}

}  // namespace
