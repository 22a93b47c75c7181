// Container, driver and system-mode checks on fixture trees.
#include "qx-smi/common/env_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "qx-smi/common/qxmgr_client.h"
#include "platform/mkfd-sim/machine.h"
#include "platform/paths/paths.h"
#include "platform/service/service.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/fake_tools.h"
#include "tests/qx-smi/support/test_server.h"
#include "qx-smi/utils/logger.h"

namespace {

namespace sim = platform::sim;

// Runs the container, driver and system-mode probes against a temporary tree that takes the place
// of the root directory, and against a test server on a socket name private to the process. SetUp
// announces both through environment variables, so a test writes its fixture files below root_, or
// sets up its fake lsmod and its server, and then calls the probe. Failure cases capture the debug
// log to tell apart reasons that share one false result. TearDown undoes the environment variables
// and the log level because both are process-wide.
class EnvCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = sim::MakeTempRoot("qxsmi-env");
    ASSERT_TRUE(sim::BuildMachine(root_, sim::UniformMachine(1)));
    setenv(platform::kSimRootEnv, root_.c_str(), 1);
    // The process id keeps two test processes that run at the same time from meeting on one socket
    // name.
    name_ = "qxsmi-env-" + std::to_string(getpid());
    setenv(platform::kSimSocketNameEnv, name_.c_str(), 1);
    // mkdir makes one level at a time, so /proc has to come before /proc/self. It also fails on an
    // existing directory, so these asserts hold only while BuildMachine creates no /proc of its
    // own.
    ASSERT_EQ(::mkdir((root_ + "/proc").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root_ + "/proc/self").c_str(), 0755), 0);
  }
  void TearDown() override {
    unsetenv(platform::kSimRootEnv);
    unsetenv(platform::kSimSocketNameEnv);
    utils::SetLogLevel(utils::kLogInfo);
    sim::RemoveTree(root_);
  }
  // Each call replaces the earlier text, and the temporary stream is closed at the end of the
  // statement, so the next probe reads the complete new content.
  void Cgroup(const std::string &text) { std::ofstream(root_ + "/proc/self/cgroup") << text; }
  // Entries add up within a test: a process written here stays in the tree for the later probes of
  // the same test.
  void Process(int pid, const std::string &comm) {
    std::string dir = root_ + "/proc/" + std::to_string(pid);
    ::mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/comm") << comm << "\n";
  }

  std::string root_, name_;
};

TEST_F(EnvCheck, CgroupProbe) {
  std::string id64(64, 'a');
  // Overwriting four characters keeps the length at 64. The distinct start shows which end is cut:
  // with "ffff" appended, the first 64 of the 68 characters must come back.
  id64.replace(0, 4, "1f2e");
  struct Case {
    std::string cgroup;
    bool in_container;
    std::string id;
  };
  const Case cases[] = {
      {"12:memory:/docker/" + id64 + "\n", true, id64},
      {"12:memory:/docker/" + id64 + "ffff\n", true, id64},  // cut to 64
      {"0::/docker\n", true, ""},
      {"0::/docker/\n", true, ""},
      {"1:cpu:/user.slice\n2:mem:/docker/first\n3:x:/docker/second\n", true, "first"},
      {"0::/init.scope\n", false, ""},
  };
  for (const Case &c : cases) {
    Cgroup(c.cgroup);
    bool in = false;
    // The old value shows that the probe overwrites the id even when it finds none.
    std::string id = "stale";
    // The return value tells only whether the probe could be made; the answer is in the first
    // argument. A file without a docker path therefore returns true with in set to false.
    EXPECT_TRUE(CheckDockerContainerEnvByCGroup(in, &id)) << c.cgroup;
    EXPECT_EQ(in, c.in_container) << c.cgroup;
    EXPECT_EQ(id, c.id) << c.cgroup;
  }
  // The cgroup file still holds the /init.scope row, which would have cleared the id. That the id
  // survives shows that a true input ends the probe early.
  bool in = true;
  std::string id = "kept";
  EXPECT_TRUE(CheckDockerContainerEnvByCGroup(in, &id));  // already known
  EXPECT_EQ(id, "kept");
  ASSERT_EQ(::unlink((root_ + "/proc/self/cgroup").c_str()), 0);
  in = false;
  utils::SetLogLevel(utils::kLogDebug);
  // The failure passes through two layers and each logs its own line, the inner one first. The
  // lines are compared at debug level, so the level has to be raised before the capture.
  auto got = qxtest::Capture([&] { EXPECT_FALSE(CheckContainerEnv(in, &id)); });
  EXPECT_EQ(got.out, "[CheckDockerContainerEnvByCGroup] Check container environment by cgroup file failed. Unable to "
                     "open file " + root_ + "/proc/self/cgroup.\n[CheckContainerEnv] Check container environment failed.\n");
}

TEST_F(EnvCheck, KernelWorkerProbe) {
  Cgroup("0::/init.scope\n");
  Process(1, "systemd");
  Process(77, "bash");
  bool in = false;
  // Without a docker path in the cgroup file the process names decide. A null id pointer is
  // accepted.
  EXPECT_TRUE(CheckContainerEnv(in, nullptr));
  EXPECT_TRUE(in);  // no kernel worker: a container of another kind
  // Here in still holds true from the call before and has to return as false, so this check,
  // unlike the cgroup probe, does not take a true input as settled.
  Process(12, "kworker/0:1H-kb");
  EXPECT_TRUE(CheckContainerEnv(in, nullptr));
  EXPECT_FALSE(in);
  // A docker cgroup decides without the process list.
  Cgroup("0::/docker/abc\n");
  // The kworker entry is still in the tree, so this true can only come from the cgroup file.
  EXPECT_TRUE(CheckContainerEnv(in, nullptr));
  EXPECT_TRUE(in);
}

TEST_F(EnvCheck, DriverProbeReadsTheModuleList) {
  qxtest::FakeLsmod lsmod(root_);
  struct Case {
    std::string modules;
    bool loaded;
  };
  // Only a whole name in the first column counts. The second row has qxzmu as the last word of
  // another module's line, and the third merely begins with it.
  const Case cases[] = {
      {"Module  Size  Used by\nqxzmu  8105984  0\n", true},
      {"Module  Size  Used by\nqxkcl  16384  1 qxzmu\n", false},  // only a user list, trailing blank trimmed
      {"Module  Size  Used by\nqxzmu_extra  100  0\n", false},
  };
  for (const Case &c : cases) {
    lsmod.Modules(c.modules);
    EXPECT_EQ(CheckDriverExist(), c.loaded) << c.modules;
  }
  // A failing lsmod gives the same false as a missing module; only the debug line tells them
  // apart.
  lsmod.Fails();
  utils::SetLogLevel(utils::kLogDebug);
  auto got = qxtest::Capture([] { EXPECT_FALSE(CheckDriverExist()); });
  EXPECT_EQ(got.out, "[CheckDriverExist] Unable to check qxzmu driver existing, due to execute lsmod failed.\n");
}

TEST_F(EnvCheck, DriverProbeUnderARootWithABlank) {
  const std::string root = sim::MakeTempRoot("qxsmi env");
  ASSERT_TRUE(sim::BuildMachine(root, sim::UniformMachine(1)));
  // The fixture's root is replaced for this test only. It is put back before the second tree goes,
  // and that tree is removed here because TearDown knows only root_.
  setenv(platform::kSimRootEnv, root.c_str(), 1);
  qxtest::FakeLsmod lsmod(root);
  lsmod.Loaded();
  EXPECT_TRUE(CheckDriverExist());
  setenv(platform::kSimRootEnv, root_.c_str(), 1);
  sim::RemoveTree(root);
}

TEST_F(EnvCheck, SystemModeFromTheService) {
  qxtest::FakeLsmod lsmod(root_);
  lsmod.Loaded();
  qxtest::Reply reply{qxtest::Frame(CTYPE_GET_SYSTEM_MODE, qxtest::Int32(SYSTEM_MODE_MIG))};
  // The handler captures reply by reference, so assigning to it later changes what the running
  // server answers.
  qxtest::TestServer server(name_, [&](const qxtest::Request &) { return reply; });
  ASSERT_TRUE(server.ok());
  SystemMode mode = SYSTEM_MODE_NONE;
  // With -1 as descriptor the check opens a connection of its own.
  EXPECT_TRUE(CheckSystemModeViaQxmgr(mode, false, true, -1));
  EXPECT_EQ(mode, SYSTEM_MODE_MIG);
  EXPECT_EQ(server.requests().at(0).header.cmd_type, CTYPE_GET_SYSTEM_MODE);

  // A caller's connection stays open.
  int fd = -1;
  ASSERT_EQ(ConnectServer(&fd, false, false), 0);
  mode = SYSTEM_MODE_NONE;
  EXPECT_TRUE(CheckSystemModeViaQxmgr(mode, false, false, fd));
  // F_GETFD returns -1 for a closed descriptor, so this one comparison proves that it is still
  // open and that it is marked close-on-exec.
  EXPECT_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);
  DisconnectServer(&fd);

  utils::SetLogLevel(utils::kLogDebug);
  struct Case {
    qxtest::Reply reply;
    bool in_container, with_driver;
    std::string line;
  };
  // In order: an error reply, a reply to another command, the right command without its payload,
  // and a container without the driver.
  const Case cases[] = {
      {{qxtest::Frame(CTYPE_ERROR_COMMAND, qxtest::Int32(SRV_STATUS_TOPO_NOT_INIT))}, false, false,
       "[CheckSystemModeViaQxmgr] Recieve command from qxmgr failed.\n"},
      {{qxtest::Frame(CTYPE_GET_ECC_STATUS, qxtest::Int32(1))}, false, false,
       "[CheckSystemModeViaQxmgr] Recieved error response from qxmgr.\n"},
      {{qxtest::Frame(CTYPE_GET_SYSTEM_MODE, "")}, false, false,
       "[CheckSystemModeViaQxmgr] Recieved error response from qxmgr.\n"},
      {{}, true, false,
       "[CheckSystemModeViaQxmgr] Check system mode failed, qxzmu driver was required in container environment but "
       "not exist.\n"},
  };
  for (const Case &c : cases) {
    reply = c.reply;
    auto got = qxtest::Capture([&] { EXPECT_FALSE(CheckSystemModeViaQxmgr(mode, c.in_container, c.with_driver, -1)); });
    // The connection opened for the check is closed after the failure.
    EXPECT_NE(got.out.find(c.line), std::string::npos) << got.out;
    // The first three rows have a reply, so a disconnect line must appear. The last has none and
    // is in a container, so the expected value is false: it is refused without a connection to
    // close.
    EXPECT_EQ(got.out.find("DEBUG: Disconnect service\n") != std::string::npos, !c.reply.empty() || !c.in_container);
  }
  lsmod.Modules("Module  Size  Used by\n");
  auto got = qxtest::Capture([&] { EXPECT_FALSE(CheckSystemModeViaQxmgr(mode, false, true, -1)); });
  // The exact match leaves no room for a disconnect line, so a missing driver is reported before
  // any connection is made.
  EXPECT_EQ(got.out, "[CheckSystemModeViaQxmgr] Check system mode failed, qxzmu driver was required but not exist.\n");
}

}  // namespace
