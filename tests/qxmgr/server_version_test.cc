// Version checks of the service, the running driver and clients against the
// package's commit-id table, loaded from a stand-in library.
#include "qxmgr/version.h"
#include "tests/qxmgr/server_harness_test.h"

namespace {

using qxtest::Frame;
using qxtest::OwnedCommand;
using qxtest::Request;

const std::string kSmiId(40, 'a');
const std::string kThunkId(40, 'b');
const std::string kDriverId(40, 'c');

class VersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QXDISABLE_DRIVEROP", "1", 1);
    qxtest::UseRoot(root_);
    library_ = root_ / "/opt/qxhal/lib/libqxhal_commit.so";
    driver_file_ = root_ / "/sys/module/qxzmu/parameters/commitid";
  }
  void TearDown() override {
    unsetenv("QXDISABLE_DRIVEROP");
    unsetenv("QXTEST_COMMIT_TABLE");
  }

  void InstallTable(const std::string &table) {
    qxtest::WriteFile(library_, qxtest::ReadFile(QXTEST_COMMIT_FIXTURE), 0755);
    setenv("QXTEST_COMMIT_TABLE", table.c_str(), 1);
  }
  std::string FullTable() const {
    return "qx-smi=" + kSmiId + ";qxmgr=" + QxmgrBuildCommitId() + ";ROCT-Thunk-Interface=" + kThunkId +
           ";qxzmu=" + kDriverId;
  }
  // A started server (devices loaded, configuration read, driver attached).
  std::unique_ptr<CmdServer> Start() {
    auto server = std::make_unique<CmdServer>();
    sink_.Attach(*server);
    server->SetKernelSocketOpener([] { return -1; });
    TopologySnapshotNames names;
    names.segment = "qxsrv-version-test-" + std::to_string(getpid());
    names.lock = names.segment + "-lock";
    server->SetTopologyNames(names);
    server->SetTopologyPeriod(20);
    server->InitServer();
    server->AddClientWithCredentials(getpid(), 0, 0);
    return server;
  }
  Frame Check(CmdServer &server, int from_type, const std::string &payload) {
    OwnedCommand cmd(Request(CTYPE_CHECK_VERSION, payload, from_type));
    server.HandleCommand(getpid(), cmd.get());
    return sink_.Last();
  }

  qxtest::SimRoot root_{1, true, false};
  std::string library_;
  std::string driver_file_;
  qxtest::ReplySink sink_;
};

TEST_F(VersionTest, PackageTableIsReadOnceAtStart) {
  struct Case {
    const char *name;
    std::function<void()> prepare;
    bool server_matched;
    std::string log_line;
  };
  const Case cases[] = {
      {"no library", [&] { unlink(library_.c_str()); }, false, "The version file of package cannot be found\n"},
      {"not a library", [&] { qxtest::WriteFile(library_, "text"); }, false, "Open version file of package failed: "},
      {"own row missing", [&] { InstallTable("qx-smi=" + kSmiId); }, false,
       "Qxmgr version (" + std::string(QxmgrBuildCommitId()) + ") does not match the version in the package (" +
           std::string(40, 'f') + ")\n"},
      {"full table", [&] { InstallTable(FullTable()); }, true,
       "The version of qxmgr matches the version in the package\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    size_t seen = root_.ServiceLog().size();
    auto server = Start();
    EXPECT_EQ(server->IsServerMatched(), c.server_matched);
    EXPECT_NE(root_.ServiceLog().substr(seen).find(c.log_line), std::string::npos);
  }
}

TEST_F(VersionTest, RunningDriverIsComparedWithoutItsLineEnd) {
  InstallTable(FullTable());
  struct Case {
    const char *name;
    const char *text;  // null: no parameter file
    bool matched;
  };
  const Case cases[] = {
      {"same id with newlines", "cccccccccccccccccccccccccccccccccccccccc\n\n", true},
      {"same id", "cccccccccccccccccccccccccccccccccccccccc", true},
      {"other id", "dddddddddddddddddddddddddddddddddddddddd\n", false},
      {"no file", nullptr, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    unlink(driver_file_.c_str());
    if (c.text != nullptr) qxtest::WriteFile(driver_file_, c.text);
    auto server = Start();
    EXPECT_EQ(server->IsDriverMatched(), c.matched);
    EXPECT_EQ(server->CheckDriverVersion(), c.matched);
  }
}

TEST_F(VersionTest, ClientsAreCheckedByTheirKind) {
  std::string id_with_end = kSmiId + std::string(1, '\0') + "tail";
  struct Case {
    const char *name;
    bool driver_matches;
    int from_type;
    std::string payload;
    int reply_type;
    int32_t status;
  };
  const Case cases[] = {
      {"smi match", false, FROM_TYPE_SMI, kSmiId + std::string(1, '\0'), CTYPE_CHECK_VERSION, 0},
      {"smi match, text ends inside payload", false, FROM_TYPE_SMI, id_with_end, CTYPE_CHECK_VERSION, 0},
      {"smi match without terminator", false, FROM_TYPE_SMI, kSmiId, CTYPE_CHECK_VERSION, 0},
      {"smi id cut by data_size", false, FROM_TYPE_SMI, kSmiId.substr(0, 39), CTYPE_ERROR_COMMAND,
       SRV_STATUS_VERSION_MISMATCH},
      {"smi mismatch", true, FROM_TYPE_SMI, kThunkId, CTYPE_ERROR_COMMAND, SRV_STATUS_VERSION_MISMATCH},
      {"smi empty payload", true, FROM_TYPE_SMI, "", CTYPE_ERROR_COMMAND, SRV_STATUS_VERSION_MISMATCH},
      {"compute match, driver unmatched", false, FROM_TYPE_COMPUTE, kThunkId, CTYPE_ERROR_COMMAND,
       SRV_STATUS_VERSION_MISMATCH},
      {"compute match, all matched", true, FROM_TYPE_COMPUTE, kThunkId, CTYPE_CHECK_VERSION, 0},
      {"cli", true, FROM_TYPE_CLI, kSmiId, CTYPE_ERROR_COMMAND, SRV_STATUS_UNSUPPORT_OPERATION},
      {"fault management", true, FROM_TYPE_QFM, kSmiId, CTYPE_ERROR_COMMAND, SRV_STATUS_UNSUPPORT_OPERATION},
  };
  InstallTable(FullTable());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    unlink(driver_file_.c_str());
    if (c.driver_matches) qxtest::WriteFile(driver_file_, kDriverId + "\n");
    auto server = Start();
    ASSERT_TRUE(server->IsServerMatched());
    Frame reply = Check(*server, c.from_type, c.payload);
    EXPECT_EQ(reply.cmd_type, c.reply_type);
    if (c.reply_type == CTYPE_ERROR_COMMAND) {
      EXPECT_EQ(reply.Int(), c.status);
    } else {
      EXPECT_TRUE(reply.payload.empty());
    }
  }
  // Without a table every client is refused.
  unlink(library_.c_str());
  auto server = Start();
  EXPECT_EQ(Check(*server, FROM_TYPE_SMI, kSmiId).Int(), SRV_STATUS_VERSION_MISMATCH);
  EXPECT_NE(root_.ServiceLog().find("The qxsmi version in the package was not found\n"), std::string::npos);
}

}  // namespace
