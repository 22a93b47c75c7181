// qx-virtual run as a program against a simulated machine (two devices of
// 64 CUs and 16 GiB), a small service for the system mode and the library's
// virtual-device files: its options, messages and exit statuses.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/abi/mkfd_ioctl.h"
#include "platform/driver/driver_port.h"
#include "platform/mkfd-sim/machine.h"
#include "platform/paths/paths.h"
#include "platform/service/service.h"
#include "tests/qx-smi/support/fake_tools.h"
#include "tests/qx-smi/support/test_server.h"
#include "tests/support/tool_run.h"

namespace {

namespace sim = platform::sim;

// Expected at the start of standard output, ahead of a command's own text. The --version, --help
// and unknown-option runs are expected without it.
const char kNotice[] =
    "warning: The qx-virtual clis has been porting into qx-smi tool, with the usage of <qx-smi virtual> instead, "
    "and this tool is going to deprecate.\n";

// Builds a complete simulated machine for each test and runs the real program against it. Every
// Run is a new process, so whatever one command leaves for the next has to live outside the
// process, such as the records below root_.
class QxVirtual : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DMI_LOG_LEVEL");
    root_ = sim::MakeTempRoot("qx-virtual");
    // Lets users other than the owner enter and list the root.
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    ASSERT_TRUE(sim::BuildMachine(root_, sim::UniformMachine(2)));
    setenv(platform::kSimRootEnv, root_.c_str(), 1);
    // The process id keeps test programs running at the same time from competing for one socket
    // name. The server below must listen on the same name that the environment variable announces.
    name_ = "qx-virtual-" + std::to_string(getpid());
    setenv(platform::kSimSocketNameEnv, name_.c_str(), 1);
    // The handler runs on the server's thread and captures nothing, so it shares no state with the
    // test. Every command but the system-mode query is answered with an invalid-command frame
    // without payload.
    server_ = std::make_unique<qxtest::TestServer>(name_, [](const qxtest::Request &r) {
      if (r.header.cmd_type != CTYPE_GET_SYSTEM_MODE)
        return qxtest::Reply{qxtest::Frame(CTYPE_INVALID_COMMAND, "")};
      return qxtest::Reply{qxtest::Frame(CTYPE_GET_SYSTEM_MODE, qxtest::Int32(SYSTEM_MODE_NONE))};
    });
    ASSERT_TRUE(server_->ok());
    lsmod_ = std::make_unique<qxtest::FakeLsmod>(root_);
    lsmod_->Loaded();
    int dev = platform::Driver().Open("/dev/mkfd", O_RDWR);
    mkfd_ioctl_register_qxuds_space_args reg{0};
    ASSERT_EQ(platform::Driver().Ioctl(dev, MKFD_IOC_REGISTER_QXUDS_SPACE, &reg), 0);
    platform::Driver().Close(dev);
    Write("/proc/self/cgroup", "0::/init.scope\n");
    Write("/proc/9/comm", "kworker/0:0\n");
    // Written only so that the directory exists: Run passes it to the tool as HOME.
    Write("/root/.keep", "");
  }
  void TearDown() override {
    // The server goes first, since its destructor joins the serving thread. The variables are then
    // cleared so that a later test in this process does not inherit a root that has been removed.
    server_.reset();
    lsmod_.reset();
    unsetenv(platform::kSimRootEnv);
    unsetenv(platform::kSimSocketNameEnv);
    sim::RemoveTree(root_);
  }
  // Creates the missing parent directories, then replaces the file. The path is relative to the
  // root but starts with a slash, as in /proc/9/comm.
  void Write(const std::string &path, const std::string &text) {
    std::string full = root_ + path;
    std::string cur;
    std::istringstream parts(full.substr(0, full.rfind('/')));
    for (std::string part; std::getline(parts, part, '/');) {
      if (part.empty())
        continue;
      // Grows the path one level at a time: /tmp, /tmp/r, /tmp/r/proc and so on. Levels that
      // already exist make mkdir fail, which is harmless, so its result is ignored.
      cur += "/" + part;
      ::mkdir(cur.c_str(), 0755);
    }
    std::ofstream(full) << text;
  }
  // Both lists are taken by value because the program path goes in front of the arguments and HOME
  // is added to the environment, without touching the caller's copies.
  testsupport::ToolRun Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), QX_VIRTUAL_PATH);
    env.push_back("HOME=" + root_ + "/root");
    return testsupport::RunTool(args, "", env);
  }

  std::string root_, name_;
  std::unique_ptr<qxtest::TestServer> server_;
  std::unique_ptr<qxtest::FakeLsmod> lsmod_;
};

TEST_F(QxVirtual, OptionsAndRefusals) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;  // out: exact; err: a part of standard error
  };
  // The cases run in order on one machine, and none of them creates a virtual device, which is why
  // asking for virtual device 3 finds nothing. The texts must match the tool's output letter for
  // letter, its spelling included. An update needs -v and two numbers; 8 alone, x,8 and 8,0 are
  // all refused.
  const Case cases[] = {
      {{}, 0, kNotice, ""},
      {{"--version", "--bogus"}, 0, "", ""},
      {{"--bogus"}, 1, "", "error: Invlaid arguments: --bogus"},
      {{"--log-level", "trace"}, 1, kNotice, "error: Failed to set log level: Invalid arguments.\n"},
      {{"--log-level", "none", "-d", "5", "--show-device-info"}, 1, kNotice, "error: Only 2 devices\n"},
      {{"--create-vdevices", "5"}, 1, kNotice, "error: Create vdevice: 5, the max support vdevice: 4.\n"},
      {{"--create-vdevices", "2", "--vdevice-compute-units", "8,,8"}, 1, kNotice,
       "error: Invalid -vdevice-compute-units: 8,,8\n"},
      {{"--create-vdevices", "2", "--destroy-vdevices"}, 1, kNotice,
       "error: The -create-vdevices/--create-vdevices and -destroy-vdevices/--destroy-vdevices options cannot be "
       "specified at the same time\n"},
      {{"--update-vdevice", "8"}, 1, kNotice, "error: Virtual device id must specified with '-v/--vdevice' to update it.\n"},
      {{"-v", "1", "--update-vdevice", "8"}, 1, kNotice,
       "error: Invalid parameter with -update-vdevice/--update-vdevice: 8\n"},
      {{"-v", "1", "--update-vdevice", "x,8"}, 1, kNotice,
       "error: Invalid parameter with -update-vdevice/--update-vdevice: x,8\n"},
      {{"-v", "1", "--update-vdevice", "8,0"}, 1, kNotice,
       "error: Invalid parameter with -update-vdevice/--update-vdevice: 8,0\n"},
      {{"-v", "3", "--show-vdevice-info"}, 1, kNotice,
       "error: Failed to get virtual device's info: The virtual device is not exist.\n"},
      {{"--enable-encrypted", "--disable-encrypted"}, 1, kNotice,
       "error: The -enable-encrypted/--enable-encrypted and -disable-encrypted/--disable-encrypted options cannot be "
       "specified at the same time\n"},
  };
  for (const Case &c : cases) {
    testsupport::ToolRun run = Run(c.args);
    std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
    // The size test comes first so that args[0] is not touched for the empty argument list. The
    // version case is matched by its beginning only, and shows that --version wins over an unknown
    // option after it.
    if (c.args.size() < 2 || c.args[0] != "--version")
      EXPECT_EQ(run.out, c.out) << what;
    else
      EXPECT_EQ(run.out.rfind("Version 1.4.0 (", 0), 0u) << run.out;
    // An empty expected text is found in any output, so cases with "" make no demand on standard
    // error.
    EXPECT_NE(run.err.find(c.err), std::string::npos) << what << "\n" << run.err;
  }
}

TEST_F(QxVirtual, HelpNamesNoSubCommand) {
  testsupport::ToolRun run = Run({"--help"});
  EXPECT_EQ(run.status, 0);
  // Searching backwards from position 0 is a starts-with test. The options follow the program path
  // directly, with no sub-command between them.
  EXPECT_EQ(run.out.rfind(std::string("Usage: ") + QX_VIRTUAL_PATH + " [options] \n\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("Set the log level: none(default), info, debug, trace."), std::string::npos);
  EXPECT_NE(run.out.find("Enctypted VM options:"), std::string::npos);
}

TEST_F(QxVirtual, CreatesShowsAndDestroysVirtualDevices) {
  // Splits device 1 completely by compute units, 16 + 48 = 64. The lists are matched by position,
  // so the first virtual device gets 16 units and 1024 MiB.
  testsupport::ToolRun run = Run({"-d", "1", "--create-vdevices", "2", "--vdevice-compute-units", "16,48",
                                  "--vdevice-memory-size", "1024,2048"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, std::string(kNotice) + "The virtual device is created successfully!\n");
  // The library keeps its virtual devices as records.
  EXPECT_TRUE(testsupport::FileExists(root_ + "/etc/vdev/vdev0.conf"));
  EXPECT_TRUE(testsupport::FileExists(root_ + "/etc/vdev/vdev1.conf"));

  run = Run({"--show-vdevice-info"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Virtual Device "), std::string::npos) << run.out;
  // The size was given in MiB but is shown in bytes: 1024 * 1048576 = 1073741824.
  EXPECT_NE(run.out.find("\tActual Device: 1\n\tCompute units: 16\n\tGlobal memory: 1073741824 bytes\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "\n\n");

  run = Run({"-d", "0", "--show-device-info"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Device 0 still shows all 64 units, because both virtual devices were cut from device 1.
  EXPECT_NE(run.out.find("Device 0:\n\tActual Device: 0\n\tCompute units: 64\n"), std::string::npos) << run.out;

  run = Run({"--destroy-vdevices"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, std::string(kNotice) + "The virtual device is destroyed successfully!\n");
  EXPECT_FALSE(testsupport::FileExists(root_ + "/etc/vdev/vdev0.conf"));
}

// Each status query is a separate process from the command that set the flag, so this checks that
// the setting outlasts the tool's run.
TEST_F(QxVirtual, EncryptedFlagRoundTrip) {
  EXPECT_EQ(Run({"--enable-encrypted"}).out, std::string(kNotice) + "Enable successfully!\n");
  EXPECT_EQ(Run({"--show-encrypted-status"}).out, std::string(kNotice) + "Encrypted status: Enable!\n");
  EXPECT_EQ(Run({"--disable-encrypted"}).out, std::string(kNotice) + "Disable successfully!\n");
  EXPECT_EQ(Run({"--show-encrypted-status"}).out, std::string(kNotice) + "Encrypted status: Disable!\n");
}

}  // namespace

namespace {

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, the same
// as an empty file.
std::string ReadAll(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A damaged record is never written over by a create: the create is refused
// and names the file, which stays as it was, and nothing else is created.
TEST_F(QxVirtual, ACreateNeverReplacesADamagedRecord) {
  // The tool writes the starting record itself, so the damaged variants below derive from the real
  // format and not from a copy kept in this test.
  ASSERT_EQ(Run({"-d", "0", "--create-vdevices", "1"}).status, 0);
  const std::string good = ReadAll(root_ + "/etc/vdev/vdev0.conf");
  // The "another id" case depends on this line: without a match, find would return npos and
  // replace would throw.
  ASSERT_NE(good.find("vdev_id: 0\n"), std::string::npos) << good;
  struct Case {
    const char *what;
    std::string text;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"emptied", ""},
      {"garbage", "\x01\x02 not a record\n"},
      {"another id", [&] {
         std::string other = good;
         // Both texts are 10 characters long, so only the digit changes. The record stays well
         // formed but its id 7 no longer agrees with the file name vdev0.conf.
         other.replace(other.find("vdev_id: 0"), 10, "vdev_id: 7");
         return other;
       }()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the damage back for every case, so no case depends on what the one before it left
    // behind.
    Write("/etc/vdev/vdev0.conf", c.text);
    // Asks for two devices, so a create that merely stepped over the damaged record would leave
    // vdev1.conf and vdev2.conf, the files checked for at the end of the loop.
    testsupport::ToolRun run = Run({"-d", "1", "--create-vdevices", "2"});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find("error: Failed to create virtual devices: File read or write error.\n"), std::string::npos)
        << run.err;
    // The library names the file at its error level (this tool's default
    // level is none).
    run = Run({"-d", "1", "--create-vdevices", "2", "--log-level", "warning"});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find("The virtual device record " + root_ + "/etc/vdev/vdev0.conf is damaged and was left as it is"),
              std::string::npos)
        << run.err;
    // Checked after both refused runs, so neither of them may have touched the record.
    EXPECT_EQ(ReadAll(root_ + "/etc/vdev/vdev0.conf"), c.text);
    EXPECT_FALSE(testsupport::FileExists(root_ + "/etc/vdev/vdev1.conf"));
    EXPECT_FALSE(testsupport::FileExists(root_ + "/etc/vdev/vdev2.conf"));
  }
  // Once the damaged record is gone, creating works again.
  ::unlink((root_ + "/etc/vdev/vdev0.conf").c_str());
  EXPECT_EQ(Run({"-d", "1", "--create-vdevices", "1"}).status, 0);
}

}  // namespace
