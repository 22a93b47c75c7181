// The service configuration file: loading with its defaults, malformed and
// wrongly typed documents, the set and get requests and their rewrites.
#include <json/json.h>

#include "tests/qxmgr/server_harness_test.h"

namespace {

using qxtest::Frame;
using qxtest::Int32;
using qxtest::OwnedCommand;
using qxtest::Request;

Json::Value ParseJson(const std::string &text) {
  Json::CharReaderBuilder builder;
  Json::Value root;
  std::string errors;
  std::istringstream in(text);
  Json::parseFromStream(builder, in, &root, &errors);
  return root;
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QXDISABLE_DRIVEROP");
    qxtest::UseRoot(root_);
    unlink(path_.c_str());
  }
  void TearDown() override { unsetenv("QXDISABLE_DRIVEROP"); }

  std::unique_ptr<CmdServer> NewServer() {
    auto server = std::make_unique<CmdServer>();
    sink_.Attach(*server);
    server->AddClientWithCredentials(getpid(), 0, 0);
    return server;
  }
  Frame Call(CmdServer &server, const Frame &request) {
    OwnedCommand cmd(request);
    server.HandleCommand(getpid(), cmd.get());
    return sink_.Last();
  }

  qxtest::SimRoot root_{0};
  std::string path_ = root_ / "/etc/qxmgr/qxmgr.cfg";
  qxtest::ReplySink sink_;
};

TEST_F(ConfigTest, LoadingTakesWhatItCanAndKeepsDefaultsOtherwise) {
  struct Case {
    const char *name;
    const char *text;  // null: no file
    SrvStatus status;
    bool auto_load;
    std::string params;
    const char *log_line;
  };
  const Case cases[] = {
      {"no file", nullptr, SRV_STATUS_SUCCESS, true, "", "is not exist, then create the file"},
      {"empty object", "{}", SRV_STATUS_SUCCESS, true, "", "Config: Auto load driver is on"},
      {"values", R"({"AutoLoadDriver": 0, "DriverParams": "a=1 kbox_enable=1", "EccStatus": 0})",
       SRV_STATUS_SUCCESS, false, "a=1 kbox_enable=1", "Config: Driver params is 'a=1 kbox_enable=1'"},
      {"flag other than 1", R"({"AutoLoadDriver": 2})", SRV_STATUS_SUCCESS, false, "",
       "Config: Auto load driver is off"},
      {"wrong types", R"({"AutoLoadDriver": "yes", "DriverParams": 5, "EccStatus": [1], "Version": 3})",
       SRV_STATUS_SUCCESS, true, "", "'AutoLoadDriver' is not an integer"},
      {"real number", R"({"AutoLoadDriver": 1.5})", SRV_STATUS_SUCCESS, true, "",
       "'AutoLoadDriver' is not an integer"},
      {"not JSON", "{\"AutoLoadDriver\": 1", SRV_STATUS_LOAD_CFG_ERROR, true, "", "Parse config file"},
      {"not an object", "\"text\"", SRV_STATUS_LOAD_CFG_ERROR, true, "", "is not a JSON object"},
      {"empty file", "", SRV_STATUS_LOAD_CFG_ERROR, true, "", "Parse config file"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    unlink(path_.c_str());
    if (c.text != nullptr) qxtest::WriteFile(path_, c.text);
    size_t seen = root_.ServiceLog().size();
    auto server = NewServer();
    server->LoadConfig();
    EXPECT_EQ(server->GetServerStatus(), c.status);
    EXPECT_EQ(server->IsAutoLoadDriver(), c.auto_load);
    EXPECT_EQ(server->GetDriverParams(), c.params);
    EXPECT_NE(root_.ServiceLog().substr(seen).find(c.log_line), std::string::npos);
  }
  // The file made for a missing configuration holds only the version.
  unlink(path_.c_str());
  NewServer()->LoadConfig();
  Json::Value made = ParseJson(qxtest::ReadFile(path_));
  EXPECT_EQ(made.getMemberNames(), std::vector<std::string>{"Version"});
  EXPECT_EQ(made["Version"].asString(), "0.1.0");
}

TEST_F(ConfigTest, SetRequestsRewriteTheWholeDocument) {
  qxtest::WriteFile(path_, R"({"Version": "7.7.7", "AutoLoadDriver": 2, "EccStatus": 0,
                               "Custom": {"keep": [1, 2]}})");
  auto server = NewServer();
  server->LoadConfig();
  ASSERT_EQ(server->GetServerStatus(), SRV_STATUS_SUCCESS);

  struct Step {
    Frame request;
    int reply_type;
    const char *key;  // checked in the file afterwards
    Json::Value stored;
  };
  const Step steps[] = {
      {Request(CTYPE_SET_DRIVER_PARAMS, std::string("a=1 b=2\0junk", 12)), CTYPE_SET_DRIVER_PARAMS,
       "DriverParams", "a=1 b=2"},
      // No terminator inside the payload: exactly data_size bytes.
      {Request(CTYPE_SET_DRIVER_PARAMS, "x=9"), CTYPE_SET_DRIVER_PARAMS, "DriverParams", "x=9"},
      {Request(CTYPE_SET_DRIVER_PARAMS), CTYPE_SET_DRIVER_PARAMS, "DriverParams", ""},
      {Request(CTYPE_SET_AUTO_LOAD_DRIVER, Int32(5)), CTYPE_SET_AUTO_LOAD_DRIVER, "AutoLoadDriver", 5},
      {Request(CTYPE_SET_ECC_STATUS, Int32(1)), CTYPE_SET_ECC_STATUS, "EccStatus", 1},
      {Request(CTYPE_SET_AUTO_LOAD_DRIVER, Int32(1)), CTYPE_SET_AUTO_LOAD_DRIVER, "AutoLoadDriver", 1},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(Call(*server, s.request).cmd_type, s.reply_type);
    Json::Value file = ParseJson(qxtest::ReadFile(path_));
    EXPECT_EQ(file[s.key], s.stored);
    // What the service does not use, and the version, survive.
    EXPECT_EQ(file["Version"].asString(), "7.7.7");
    EXPECT_EQ(file["Custom"]["keep"][1].asInt(), 2);
  }

  // Gets answer from memory.
  Frame reply = Call(*server, Request(CTYPE_GET_AUTO_LOAD_DRIVER));
  EXPECT_EQ(reply.cmd_type, CTYPE_GET_AUTO_LOAD_DRIVER);
  EXPECT_EQ(reply.Int(), 1);
  Call(*server, Request(CTYPE_SET_AUTO_LOAD_DRIVER, Int32(5)));
  EXPECT_EQ(Call(*server, Request(CTYPE_GET_AUTO_LOAD_DRIVER)).Int(), 0);
  Call(*server, Request(CTYPE_SET_DRIVER_PARAMS, "p=1"));
  reply = Call(*server, Request(CTYPE_GET_DRIVER_PARAMS));
  EXPECT_EQ(reply.payload, "p=1");  // no terminating zero byte
  Call(*server, Request(CTYPE_SET_DRIVER_PARAMS));
  EXPECT_TRUE(Call(*server, Request(CTYPE_GET_DRIVER_PARAMS)).payload.empty());
  EXPECT_EQ(Call(*server, Request(CTYPE_GET_ECC_STATUS)).Int(), 1);
}

TEST_F(ConfigTest, FailedSaveAnswersErrorAndKeepsTheNewValueInMemory) {
  qxtest::WriteFile(path_, R"({"EccStatus": 0})");
  auto server = NewServer();
  server->LoadConfig();
  // The file cannot be replaced any more.
  unlink(path_.c_str());
  mkdir(path_.c_str(), 0755);
  qxtest::WriteFile(path_ + "/occupied", "");
  Frame reply = Call(*server, Request(CTYPE_SET_AUTO_LOAD_DRIVER, Int32(0)));
  EXPECT_EQ(reply.cmd_type, CTYPE_ERROR_COMMAND);
  EXPECT_EQ(reply.Int(), SRV_STATUS_SAVE_CFG_ERROR);
  EXPECT_FALSE(server->IsAutoLoadDriver());
  EXPECT_NE(root_.ServiceLog().find("Write config file '" + path_ + "' filed: "), std::string::npos);
}

TEST_F(ConfigTest, DisabledDriverOperationsRefuseOnlyTheDriverRequests) {
  struct Case {
    const char *value;
    bool disabled;
  };
  const Case cases[] = {{"1", true}, {"0", false}, {"yes", false}, {"11", false}, {"1x", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    qxtest::WriteFile(path_, R"({"EccStatus": 0, "DriverParams": "a=1"})");
    setenv("QXDISABLE_DRIVEROP", c.value, 1);
    auto server = NewServer();
    server->LoadConfig();
    EXPECT_EQ(server->IsDisableDriverOp(), c.disabled);
    for (int type : {static_cast<int>(CTYPE_GET_DRIVER_PARAMS), static_cast<int>(CTYPE_GET_AUTO_LOAD_DRIVER)}) {
      Frame reply = Call(*server, Request(type));
      if (c.disabled) {
        EXPECT_EQ(reply.cmd_type, CTYPE_ERROR_COMMAND);
        EXPECT_EQ(reply.Int(), SRV_STATUS_UNSUPPORT_OPERATION);
      } else {
        EXPECT_EQ(reply.cmd_type, type);
      }
    }
    // The ECC switch is not a driver operation.
    EXPECT_EQ(Call(*server, Request(CTYPE_SET_ECC_STATUS, Int32(1))).cmd_type, CTYPE_SET_ECC_STATUS);
  }
}

TEST_F(ConfigTest, UncreatableDirectoryFailsTheStart) {
  platform::sim::RemoveTree(root_ / "/etc");
  qxtest::WriteFile(root_ / "/etc", "not a directory");
  auto server = NewServer();
  EXPECT_FALSE(server->LoadConfig());
  EXPECT_EQ(server->GetServerStatus(), SRV_STATUS_LOAD_CFG_ERROR);
  EXPECT_NE(root_.ServiceLog().find("Create '" + root_.path() + "/etc/qxmgr' failed: "), std::string::npos);
}

}  // namespace
