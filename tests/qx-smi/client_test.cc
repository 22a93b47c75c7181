// The device-manager client against a small service on a real abstract socket.
#include "qx-smi/common/qxmgr_client.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/driver/driver_port.h"
#include "platform/mkfd-sim/machine.h"
#include "qx-smi/mkfd/dmkfd.h"
#include "platform/paths/paths.h"
#include "platform/service/service.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/test_server.h"
#include "qx-smi/utils/logger.h"

namespace {

namespace sim = platform::sim;
using qxtest::Capture;
using qxtest::Frame;
using qxtest::Int32;

// Checks the device-manager client by running its connect, send and receive calls against servers
// that the tests bind themselves. The fixture points the client at a temporary machine and a
// socket name through two environment variables, so both must be set before ConnectServer. A
// normal exchange is connect, SendCommand, RecvCommand, free the reply, DisconnectServer. Tests
// judge the result code, what is left in the descriptor and reply pointers, and the exact captured
// text, where this constant is the coloured prefix of a loud error.
const std::string kErr = "\033[31mError\033[0m: ";

class Client : public ::testing::Test {
 protected:
  // The process id in the socket name keeps test processes that run at the same time from binding
  // or reaching each other's abstract socket.
  void SetUp() override {
    root_ = sim::MakeTempRoot("qxsmi-client");
    ASSERT_TRUE(sim::BuildMachine(root_, sim::UniformMachine(1)));
    setenv(platform::kSimRootEnv, root_.c_str(), 1);
    name_ = "qxsmi-client-" + std::to_string(getpid());
    setenv(platform::kSimSocketNameEnv, name_.c_str(), 1);
  }
  // The log level belongs to the process, not to the fixture, so it is put back here even when a
  // test stops at a failed ASSERT after changing it.
  void TearDown() override {
    unsetenv(platform::kSimRootEnv);
    unsetenv(platform::kSimSocketNameEnv);
    utils::SetLogLevel(utils::kLogInfo);
    sim::RemoveTree(root_);
  }
  // Tells the simulated driver about the service's socket space. A container connection made
  // before this fails with "Transport endpoint is not connected", which
  // ContainerConnectsThroughTheDriver checks first.
  void RegisterQxuds() {
    int dev = platform::Driver().Open("/dev/mkfd", O_RDWR);
    mkfd_ioctl_register_qxuds_space_args reg{0};
    ASSERT_EQ(platform::Driver().Ioctl(dev, MKFD_IOC_REGISTER_QXUDS_SPACE, &reg), 0);
    platform::Driver().Close(dev);
  }

  std::string root_, name_;
};

TEST_F(Client, RepliesAreAssembledAndJudged) {
  std::string big_payload(5 << 20, 'z');
  std::string big = Frame(CTYPE_GET_TOPO_INFO, big_payload);
  std::string mode = Frame(CTYPE_GET_SYSTEM_MODE, Int32(SYSTEM_MODE_MIG));
  struct Case {
    const char *what;
    qxtest::Reply reply;
    int result;
    // An empty string means that stderr must stay empty; any other text is compared with kErr in
    // front of it.
    std::string err;
    // Compared just for cases whose result is 0, since a failed receive leaves no reply to look
    // at.
    int data_size;
  };
  // The pieces of a reply show where the client may be interrupted: 7, then 6 bytes, then the rest
  // must still give one message. The bad sizes, -16, 0x7fffffff and the payload limit plus one,
  // must be refused from the header, as at most one byte follows it. Bytes after a complete
  // message ("xyz") spoil the whole reply, and an error reply without a status falls back to the
  // generic text.
  const Case cases[] = {
      {"whole", {mode}, 0, "", 4},
      {"split header", {mode.substr(0, 7), mode.substr(7, 6), mode.substr(13)}, 0, "", 4},
      {"empty payload", {Frame(CTYPE_LOAD_DRIVER, "")}, 0, "", 0},
      {"several MiB", {big.substr(0, 100), big.substr(100)}, 0, "", 5 << 20},
      {"bad magic", {Frame(24, Int32(1), FROM_TYPE_SERVER, 0x12345678)}, -1, "The received command is illegal\n", 0},
      {"not from the server", {Frame(24, Int32(1), FROM_TYPE_SMI)}, -1, "The received command is illegal\n", 0},
      {"negative size", {Frame(24, "", FROM_TYPE_SERVER, QXMGR_CMD_MAGIC, -16) + "x"}, -1,
       "The received command is illegal\n", 0},
      {"huge size", {Frame(24, "", FROM_TYPE_SERVER, QXMGR_CMD_MAGIC, 0x7fffffff) + "x"}, -1,
       "The received command is illegal\n", 0},
      {"beyond any reply", {Frame(2, "", FROM_TYPE_SERVER, QXMGR_CMD_MAGIC, kQxmgrMaxReplyPayload + 1)}, -1,
       "The received command is illegal\n", 0},
      {"trailing bytes", {mode + "xyz"}, -1, "The command did not read complete\n", 0},
      {"error reply", {Frame(CTYPE_ERROR_COMMAND, Int32(SRV_STATUS_EXCEED_PROC_LIMIT))}, -1,
       "Exceed maximum porcess limit\n", 0},
      {"short error reply", {Frame(CTYPE_ERROR_COMMAND, "")}, -1, "A generic error has occurred\n", 0},
      {"invalid reply", {Frame(CTYPE_INVALID_COMMAND, "")}, -1, "Revice a invalid command\n", 0},
      {"closed", {}, -1, "Server is disconnect, please check server\n", 0},
      {"closed mid-message", {mode.substr(0, 18)}, -1, "Server is disconnect, please check server\n", 0},
  };
  for (const Case &c : cases) {
    // A new server per case takes the same name again, which works because the previous one is
    // destroyed at the end of its loop pass. The handler refers to c, which outlives the server.
    qxtest::TestServer server(name_, [&](const qxtest::Request &) { return c.reply; });
    ASSERT_TRUE(server.ok());
    int fd = -1;
    ASSERT_EQ(ConnectServer(&fd, false, false), 0) << c.what;
    // The request is the same in each case, while some good replies carry another command type:
    // RecvCommand does not match the reply's type with the request.
    ASSERT_EQ(SendCommand(CTYPE_GET_SYSTEM_MODE, nullptr, 0, fd), 0) << c.what;
    // Starting from null lets the failure branch below prove that no half-read reply is handed
    // out, so the caller has nothing to free.
    Command *reply = nullptr;
    auto got = Capture([&] { EXPECT_EQ(RecvCommand(&reply, fd), c.result) << c.what; });
    EXPECT_EQ(got.err, c.err.empty() ? "" : kErr + c.err) << c.what;
    if (c.result == 0) {
      ASSERT_NE(reply, nullptr);
      EXPECT_EQ(reply->data_size, c.data_size) << c.what;
      // A size of 4 marks the two system-mode replies, whose value must survive being split inside
      // the header.
      if (c.data_size == 4) {
        int32_t value = 0;
        std::memcpy(&value, reply->cmd_data, 4);
        EXPECT_EQ(value, SYSTEM_MODE_MIG);
      }
      // Comparing the full 5 MiB shows that later reads are appended at the right offset; a
      // correct size alone would not.
      if (c.data_size == (5 << 20)) {
        EXPECT_EQ(std::memcmp(reply->cmd_data, big_payload.data(), big_payload.size()), 0);
      }
      // A successful RecvCommand passes ownership of the reply to the caller, who releases it with
      // free.
      std::free(reply);
    } else {
      EXPECT_EQ(reply, nullptr) << c.what;
    }
    DisconnectServer(&fd);
    EXPECT_EQ(fd, -1);
  }
}

// A service that keeps the connection but never writes its reply (or stops
// halfway) is given up after the reply time-out, not waited for for ever.
TEST_F(Client, AServiceThatDoesNotAnswerIsGivenUp) {
  std::string mode = Frame(CTYPE_GET_SYSTEM_MODE, Int32(SYSTEM_MODE_MIG));
  // The error text counts in whole seconds, so a limit of 200 ms is reported below as 1 s.
  SetQxmgrReplyTimeoutMs(200);
  // The first reply sends no bytes at all, the second stops after 10. Unlike the "closed" cases
  // above, the connection stays open, so only the time-out can end the wait.
  for (const qxtest::Reply &reply : {qxtest::Reply{""}, qxtest::Reply{mode.substr(0, 10)}}) {
    qxtest::TestServer server(name_, [&](const qxtest::Request &) { return reply; }, true);
    ASSERT_TRUE(server.ok());
    int fd = -1;
    ASSERT_EQ(ConnectServer(&fd, false, false), 0);
    ASSERT_EQ(SendCommand(CTYPE_GET_SYSTEM_MODE, nullptr, 0, fd), 0);
    Command *got_reply = nullptr;
    auto got = Capture([&] { EXPECT_EQ(RecvCommand(&got_reply, fd), -1); });
    EXPECT_EQ(got.err, kErr + "The device-manager service did not answer within 1 s; it is unreachable\n");
    EXPECT_EQ(got_reply, nullptr);
    DisconnectServer(&fd);
  }
  // The limit is set without naming a connection, so it would otherwise still be 200 ms for later
  // tests.
  SetQxmgrReplyTimeoutMs(0);
}

TEST_F(Client, RequestsAreFramedWhole) {
  qxtest::TestServer server(name_, [](const qxtest::Request &) { return qxtest::Reply{Frame(20, "")}; });
  ASSERT_TRUE(server.ok());
  std::string commit(40, 'a');
  // The terminating zero is part of the payload: 40 characters are sent as 41 bytes, and the
  // comparison below includes it.
  commit.push_back('\0');
  struct Case {
    CommandType type;
    // Points into commit or big, so those strings must stay unchanged and alive until the loop has
    // sent them.
    char *data;
    int size;
    std::string payload;
  };
  std::string big(3 << 20, 'p');  // longer than one send takes
  const Case cases[] = {
      {CTYPE_CHECK_VERSION, commit.data(), static_cast<int>(commit.size()), commit},
      {CTYPE_GET_SYSTEM_MODE, nullptr, 0, ""},
      {CTYPE_SET_DRIVER_PARAMS, big.data(), static_cast<int>(big.size()), big},
  };
  for (const Case &c : cases) {
    int fd = -1;
    ASSERT_EQ(ConnectServer(&fd, false, false), 0);
    ASSERT_EQ(SendCommand(c.type, c.data, c.size, fd), 0);
    Command *reply = nullptr;
    // Waiting for the reply ensures that the server has taken in the request before the next
    // connection starts, which keeps its list in the order of the cases.
    ASSERT_EQ(RecvCommand(&reply, fd), 0);
    std::free(reply);
    DisconnectServer(&fd);
  }
  auto requests = server.requests();
  // This must stop the test on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].header.header, QXMGR_CMD_MAGIC);
    EXPECT_EQ(requests[i].header.from_pid, getpid());
    EXPECT_EQ(requests[i].header.from_type, FROM_TYPE_SMI);
    EXPECT_EQ(requests[i].header.cmd_type, cases[i].type);
    // Comparing the result of == with true keeps a failure from printing payloads of up to 3 MiB.
    EXPECT_EQ(requests[i].payload == cases[i].payload, true) << i;
  }
}

TEST_F(Client, LoudAndQuietFormsReport) {
  qxtest::TestServer server(name_, [](const qxtest::Request &) {
    return qxtest::Reply{Frame(CTYPE_ERROR_COMMAND, Int32(SRV_STATUS_NOT_FOUND_PROCESS))};
  });
  ASSERT_TRUE(server.ok());
  struct Case {
    utils::LogLevel level;
    bool quiet;
    std::string out, err;
  };
  // Quiet calls move their failure text from stderr to debug output on stdout: nothing at info
  // level, four DEBUG lines at debug level. Loud calls write to stderr, unless the level is none.
  const Case cases[] = {
      {utils::kLogInfo, true, "", ""},
      {utils::kLogNone, false, "", ""},
      {utils::kLogInfo, false, "", kErr + "Not found process\n"},
      {utils::kLogDebug, true, "DEBUG: Connect service\nDEBUG: Send Command\nDEBUG: Recv Command\nDEBUG: Not found process\n", ""},
  };
  for (const Case &c : cases) {
    utils::SetLogLevel(c.level);
    // The connect and send calls are captured too, since at debug level each of the three steps
    // prints a line of its own.
    auto got = Capture([&] {
      int fd = -1;
      Command *reply = nullptr;
      if (c.quiet) {
        EXPECT_EQ(ConnectServerQuiet(&fd, false, false), 0);
        EXPECT_EQ(SendCommandQuiet(CTYPE_GET_SYSTEM_MODE, nullptr, 0, fd), 0);
        EXPECT_EQ(RecvCommandQuiet(&reply, fd), -1);
      } else {
        EXPECT_EQ(ConnectServer(&fd, false, false), 0);
        EXPECT_EQ(SendCommand(CTYPE_GET_SYSTEM_MODE, nullptr, 0, fd), 0);
        EXPECT_EQ(RecvCommand(&reply, fd), -1);
      }
      ::close(fd);
    });
    EXPECT_EQ(got.out, c.out) << c.level << c.quiet;
    EXPECT_EQ(got.err, c.err) << c.level << c.quiet;
  }
  utils::SetLogLevel(utils::kLogInfo);
  Command *reply = nullptr;
  auto none = Capture([&] {
    // Descriptor -1 means not connected. Three calls fail but just the two loud ones report, hence
    // two messages below.
    EXPECT_EQ(SendCommand(CTYPE_GET_SYSTEM_MODE, nullptr, 0, -1), -1);
    EXPECT_EQ(RecvCommand(&reply, -1), -1);
    EXPECT_EQ(SendCommandQuiet(CTYPE_GET_SYSTEM_MODE, nullptr, 0, -1), -1);
  });
  EXPECT_EQ(none.err, kErr + "Please connect to the server first\n" + kErr + "Please connect to the server first\n");
  // One request per case of the table; the calls on descriptor -1 reached no server.
  EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(Client, ConnectFailuresLeaveNoConnection) {
  // No server is bound here. The odd starting value shows that ConnectServer itself resets the
  // descriptor to -1 on failure.
  int fd = 123;
  auto refused = Capture([&] { EXPECT_EQ(ConnectServer(&fd, false, false), -1); });
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(refused.err, kErr + "Connect service failed: Connection refused\n");
}

// Whoever binds the abstract name first must not be able to answer for the
// service: a server that is not root is refused.
TEST_F(Client, ServerMustBeRoot) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to run a server under another uid";
  // The child reports through ready that its server is bound; the parent tells it through done
  // that it may exit.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group is dropped first, because a process that has given up root may no longer change
    // it. The server is created afterwards, so it binds and listens as uid 65534.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
      _exit(1);
    qxtest::TestServer impostor(name_, [](const qxtest::Request &) {
      return qxtest::Reply{Frame(CTYPE_GET_SYSTEM_MODE, Int32(SYSTEM_MODE_NONE))};
    });
    char c = impostor.ok() ? 'y' : 'n';
    // Blocking on done keeps the server alive while the parent tries to connect.
    if (write(ready[1], &c, 1) != 1 || read(done[0], &c, 1) < 0)
      _exit(1);
    // Returning instead would run the fixture's TearDown in the child and remove the tree that the
    // parent still uses.
    _exit(0);
  }
  char c = 0;
  // Without this wait the parent could connect before the name is bound and see "Connection
  // refused" instead of the refusal under test.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  int fd = -1;
  auto got = Capture([&] { EXPECT_EQ(ConnectServer(&fd, false, false), -1); });
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(got.err, kErr + "Connect service failed: Permission denied\n");
  ASSERT_EQ(write(done[1], "x", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  for (int f : {ready[0], ready[1], done[0], done[1]})
    close(f);
}

TEST_F(Client, ContainerConnectsThroughTheDriver) {
  qxtest::TestServer server(name_, [](const qxtest::Request &) {
    return qxtest::Reply{Frame(CTYPE_GET_SYSTEM_MODE, Int32(SYSTEM_MODE_MIG))};
  });
  ASSERT_TRUE(server.ok());
  int fd = -1;
  auto no_driver = Capture([&] { EXPECT_EQ(ConnectServer(&fd, true, false), -1); });
  EXPECT_EQ(no_driver.err, kErr + "No qxzmu Driver loaded, exiting.\n");
  // With the driver reported as not loaded, the client gives up before it sends the driver a
  // single request.
  EXPECT_EQ(sim::ReadState(root_).requests, 0u);

  auto unregistered = Capture([&] { EXPECT_EQ(ConnectServer(&fd, true, true), -1); });
  EXPECT_EQ(unregistered.err, kErr + "Connect service failed: Transport endpoint is not connected\n");
  // Shutting down answers "not initialised" when nothing is open, so this proves that the failed
  // connect closed the driver itself. The same check follows the success and the missing device
  // below.
  EXPECT_EQ(dmkfdShutDown(), DMI_STATUS_ERROR_NOT_INITIALIZED);  // released again

  RegisterQxuds();
  ASSERT_EQ(ConnectServer(&fd, true, true), 0);
  ASSERT_EQ(SendCommand(CTYPE_GET_SYSTEM_MODE, nullptr, 0, fd), 0);
  Command *reply = nullptr;
  ASSERT_EQ(RecvCommand(&reply, fd), 0);
  EXPECT_EQ(reply->cmd_type, CTYPE_GET_SYSTEM_MODE);
  std::free(reply);
  DisconnectServer(&fd);
  EXPECT_EQ(dmkfdShutDown(), DMI_STATUS_ERROR_NOT_INITIALIZED);

  // With the device node gone the open itself fails, which has its own message, apart from the
  // failure of an unregistered service.
  ASSERT_EQ(::unlink((root_ + "/dev/mkfd").c_str()), 0);
  auto no_device = Capture([&] { EXPECT_EQ(ConnectServer(&fd, true, true), -1); });
  EXPECT_EQ(no_device.err, kErr + "Open mkfd failed\n");
  EXPECT_EQ(dmkfdShutDown(), DMI_STATUS_ERROR_NOT_INITIALIZED);
}

}  // namespace
