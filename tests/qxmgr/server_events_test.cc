// The threads that follow the kernel driver: module uevents, the driver log
// from /dev/kbox with its time conversion, and the device exceptions from
// the driver's socket with their push to the fault-management client.
#include <linux/netlink.h>
#include <regex>

#include "platform/paths/paths.h"
#include "qxmgr/exception.h"
#include "tests/qxmgr/server_harness_test.h"

namespace {

using qxtest::Frame;
using qxtest::RawClient;
using qxtest::Request;

// The driver's exception socket, served by the test.
class DriverSocket {
 public:
  explicit DriverSocket(const qxtest::SimRoot &root) {
    std::string path = root / "/var/run/qxzmu_sk";
    // WriteFile is used for the parent directories it creates. The file itself has to go again,
    // because bind fails on a path that already exists.
    qxtest::WriteFile(path, "");
    unlink(path.c_str());
    listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    bind(listen_fd_, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    // From here on a connect succeeds even before Accept is called, since the kernel queues the
    // connection. This lets a test connect and accept in one thread.
    listen(listen_fd_, 4);
  }
  ~DriverSocket() {
    if (conn_fd_ >= 0) close(conn_fd_);
    close(listen_fd_);
  }
  // Waits at most timeout_ms, then replaces the connection held so far. The old one is closed only
  // once a new one is waiting, so a listener that reconnects does not see its first driver vanish
  // beforehand.
  bool Accept(int timeout_ms = 5000) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) != 1) return false;
    if (conn_fd_ >= 0) close(conn_fd_);
    conn_fd_ = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    return conn_fd_ >= 0;
  }
  // MSG_NOSIGNAL turns a closed peer into a failed assertion instead of a SIGPIPE that would end
  // the test program. The assertion leaves only this function, not the calling test.
  void Send(const std::string &bytes) { ASSERT_EQ(send(conn_fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
  void Hangup() {
    close(conn_fd_);
    // Keeps the destructor from closing the same descriptor number a second time.
    conn_fd_ = -1;
  }

 private:
  int listen_fd_ = -1;
  int conn_fd_ = -1;
};

// Builds the raw bytes of one driver message. Fields that fill leaves alone are zero, which is why
// the queue hang is later expected in the log with process id 0 and queue id 0. The cast lets a
// test send kinds outside the enumeration, such as 9.
std::string Event(uint32_t gpu_id, uint32_t event, const std::function<void(qxzmu_message &)> &fill = {}) {
  qxzmu_message message{};
  message.gpu_id = gpu_id;
  message.event_id = static_cast<qxzmu_event>(event);
  if (fill) fill(message);
  return qxtest::Bytes(message);
}

std::string RasEvent(uint32_t gpu_id, uint32_t module) {
  return Event(gpu_id, QXZMU_EVENT_RASINFO, [&](qxzmu_message &m) {
    m.data.ras.module_id = static_cast<qxzmu_module>(module);
    m.data.ras.ue_count = 3;
    m.data.ras.ce_count = 7;
  });
}

// The GPU id is fixed at 1 although the records come from other ids, so a reset that empties the
// list shows that clearing is not limited to the GPU named in the message. Result 0 is success.
std::string ResetFinished(int32_t result) {
  return Event(1, QXZMU_EVENT_RESET_FINISH, [&](qxzmu_message &m) { m.data.result = result; });
}

TEST(CvtLogTimeTest, StampsBecomeLocalTimesAndPartialLinesWait) {
  // The expected texts are local times, so the zone must be fixed before the first conversion.
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    const char *name;
    std::string input;
    std::string output;
    std::string kept;  // partial line moved to the buffer's start
  };
  // The base of 1000 seconds is added to each stamp and the fraction is dropped: 5.000123 gives
  // 1005 seconds, which is 00:16:45, and 2.25 gives 1002, which is 00:16:42.
  const Case cases[] = {
      {"stamp", "[    5.000123] qxzmu: ready\n", "[1970-01-01 00:16:45] qxzmu: ready\n", ""},
      {"two lines", "[1.5] a\n[2.25] b\n", "[1970-01-01 00:16:41] a\n[1970-01-01 00:16:42] b\n", ""},
      {"no stamp", "plain text\n", "plain text\n", ""},
      {"stamp the scan does not take", "[abc] x\n", "[abc] x\n", ""},
      {"empty line", "\n", "\n", ""},
      {"stamp without bracket", "[5.1\n", "[1970-01-01 00:16:45\n", ""},
      {"partial line", "[3.0] done\n[4.0] half", "[1970-01-01 00:16:43] done\n", "[4.0] half"},
      {"only partial", "[4.0] half", "", "[4.0] half"},
      {"nothing", "", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> buffer(c.input.begin(), c.input.end());
    // The function gets no length, so the zero bytes behind the input mark its end.
    buffer.resize(c.input.size() + 64, '\0');
    // No kept length can be -1, so the check below also proves that pos is written when nothing is
    // kept. For "[4.0] half" it becomes 10, the offset right behind the kept text.
    int pos = -1;
    EXPECT_EQ(CmdServer::CvtLogTime(1000, buffer.data(), pos), c.output);
    EXPECT_EQ(pos, static_cast<int>(c.kept.size()));
    EXPECT_EQ(std::string(buffer.data(), c.kept.size()), c.kept);
  }
}

class ExceptionListenerTest : public ::testing::Test {
 protected:
  void SetUp() override { qxtest::UseRoot(root_); }
  qxtest::SimRoot root_{0};
};

TEST_F(ExceptionListenerTest, KeepsFourKindsUntilASuccessfulReset) {
  DriverSocket driver(root_);
  Exception listener;
  std::vector<ExceptionMsg> pushed;
  std::mutex pushed_lock;
  // Registered before the listener starts, so that no event can arrive without a receiver. The
  // callback runs on the listener's thread, hence the lock around pushed.
  listener.Register([&](const ExceptionMsg &m) {
    std::lock_guard<std::mutex> guard(pushed_lock);
    pushed.push_back(m);
  });
  ASSERT_TRUE(listener.ConnectDriver());
  ASSERT_TRUE(driver.Accept());
  ASSERT_TRUE(listener.StartListener());

  struct Step {
    const char *name;
    std::string bytes;
    size_t kept;  // records kept afterwards
  };
  std::string ras = RasEvent(0x11, 5);
  // The steps build on each other: each count includes the records of the steps before it, so
  // their order matters.
  const Step steps[] = {
      {"link down", Event(0x10, QXZMU_EVENT_PCIE_LINK_DOWN), 1},
      {"queue hang", Event(0x10, QXZMU_EVENT_PROCESS_QUEUE_HANG), 1},
      {"queue recover", Event(0x10, QXZMU_EVENT_PROCESS_QUEUE_RECOVER), 1},
      {"reset begin", Event(0x10, QXZMU_EVENT_RESET_BEGIN), 1},
      {"unknown kind", Event(0x10, 9), 1},
      {"ras, in three pieces", ras, 2},
      {"unmap timeout", Event(0x12, QXZMU_EVENT_UNMAP_TIMEOUT), 3},
      {"over temperature", Event(0x13, QXZMU_EVENT_OVER_TEMPERATURE), 4},
      {"failed reset", ResetFinished(1), 4},
      {"reset", ResetFinished(0), 0},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.name);
    // The split is chosen by the word "pieces" in the step's name. The pauses let the listener
    // read bytes 0 to 4, 5 to 24 and the rest separately, so it has to assemble one message from
    // several reads.
    if (std::string(s.name).find("pieces") != std::string::npos) {
      driver.Send(s.bytes.substr(0, 5));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      driver.Send(s.bytes.substr(5, 20));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      driver.Send(s.bytes.substr(25));
    } else {
      driver.Send(s.bytes);
    }
    // A marker event that changes nothing shows when the step was handled.
    size_t seen = root_.ServiceLog().size();
    driver.Send(Event(0xFFFF, QXZMU_EVENT_RESET_BEGIN));
    // The stream keeps its order, so once the marker is logged the step's own message has been
    // dealt with. Searching from seen skips the markers of earlier steps.
    ASSERT_TRUE(qxtest::WaitFor([&] {
      return root_.ServiceLog().find("Receive message from zmu: 0xffff\n", seen) != std::string::npos;
    }));
    EXPECT_EQ(listener.GetExceptionCount(), static_cast<int>(s.kept));
  }
  std::lock_guard<std::mutex> guard(pushed_lock);
  // Ten steps and their markers were sent, but only the four kinds that are kept reach the
  // callback; resets and queue events do not.
  ASSERT_EQ(pushed.size(), 4u);
  struct Expected {
    uint32_t gpu_id;
    int32_t xid;
    const char *msg;
  };
  const Expected expected[] = {
      {0x10, 1001, "pcie link down"}, {0x11, 1002, "receive ras info"},
      {0x12, 1003, "unmap timeout"},  {0x13, 1004, "over temperature"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pushed[i].gpu_id, expected[i].gpu_id);
    EXPECT_EQ(pushed[i].xid, expected[i].xid);
    EXPECT_STREQ(pushed[i].msg, expected[i].msg);
    // The text is zero-filled behind its end.
    EXPECT_EQ(std::string(pushed[i].msg + strlen(pushed[i].msg), sizeof(pushed[i].msg) - strlen(pushed[i].msg)),
              std::string(sizeof(pushed[i].msg) - strlen(pushed[i].msg), '\0'));
  }
  std::string log = root_.ServiceLog();
  EXPECT_NE(log.find("Receive ras info, module: PCIE_BIF, ue: 3, ce: 7\n"), std::string::npos);
  EXPECT_NE(log.find("Receive unknown event: 9\n"), std::string::npos);
  EXPECT_NE(log.find("Receive queue hang, process id: 0, queue id:0\n"), std::string::npos);

  // The driver going away ends the thread.
  driver.Hangup();
  // Polled because the listener's thread notices the closed connection on its own, without a call
  // from here.
  EXPECT_TRUE(qxtest::WaitFor([&] { return !listener.IsRunning(); }));
  EXPECT_NE(root_.ServiceLog().find("Driver closed when handle exception\n"), std::string::npos);
}

TEST_F(ExceptionListenerTest, ReconnectingStopsTheRunningListener) {
  Exception listener;
  EXPECT_FALSE(listener.ConnectDriver());
  EXPECT_NE(root_.ServiceLog().find("Connect to the driver failed: "), std::string::npos);

  DriverSocket driver(root_);
  ASSERT_TRUE(listener.ConnectDriver());
  ASSERT_TRUE(driver.Accept());
  ASSERT_TRUE(listener.StartListener());
  driver.Send(Event(1, QXZMU_EVENT_OVER_TEMPERATURE));
  ASSERT_TRUE(qxtest::WaitFor([&] { return listener.GetExceptionCount() == 1; }));
  // A new connection while the old driver is still there.
  ASSERT_TRUE(listener.ConnectDriver());
  // Checked without waiting: ConnectDriver must have stopped the old thread by the time it
  // returns. The driver's end of the first connection is still open here, so the stop cannot come
  // from a hangup.
  EXPECT_FALSE(listener.IsRunning());
  ASSERT_TRUE(driver.Accept());
  ASSERT_TRUE(listener.StartListener());
  driver.Send(Event(2, QXZMU_EVENT_PCIE_LINK_DOWN));
  // Records survive the reconnection.
  ASSERT_TRUE(qxtest::WaitFor([&] { return listener.GetExceptionCount() == 2; }));
  // Module 18 is the last one with a name; 19 is the first value beyond the table.
  EXPECT_EQ(Exception::ToString(static_cast<qxzmu_module>(18)), "ALL");
  EXPECT_EQ(Exception::ToString(static_cast<qxzmu_module>(19)), "UNKNOWN");
}

// A server whose kernel-event socket is one end of a socketpair that the
// test writes uevents into.
class KernelEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Datagrams keep each uevent separate, as the kernel's socket does. The pair is made before
    // the server is forked, so the child inherits its end.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, events_), 0);
    seen_ = root_.ServiceLog().size();
  }
  void TearDown() override {
    close(events_[0]);
    close(events_[1]);
  }
  // The setup callback runs in the child before Run and replaces the harness's default opener,
  // which hands out a socket that no test can write to.
  std::unique_ptr<qxtest::ForkedServer> Start() {
    int fd = events_[0];
    auto server = std::make_unique<qxtest::ForkedServer>(
        root_, [fd](CmdServer &s) { s.SetKernelSocketOpener([fd] { return fd; }); });
    EXPECT_TRUE(server->ready());
    return server;
  }
  // Follows the kernel's layout of a header and zero-terminated fields. The ACTION field says add
  // even when the header says remove, so the header has to decide.
  void Uevent(const std::string &text) {
    std::string datagram = text;
    datagram.push_back('\0');
    datagram += "ACTION=add";
    datagram.push_back('\0');
    ASSERT_EQ(send(events_[1], datagram.data(), datagram.size(), 0), static_cast<ssize_t>(datagram.size()));
  }
  // Counts from seen_ on, because the log directory is shared by all tests of the program and by
  // the forked servers.
  size_t Count(const std::string &text) {
    std::string log = root_.ServiceLog().substr(seen_);
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  qxtest::SimRoot root_{1};
  int events_[2] = {-1, -1};
  size_t seen_ = 0;
};

TEST_F(KernelEventTest, LogModuleInsertionStartsTheDriverLog) {
  // The log module appears only after the start.
  unlink((root_ / "/sys/module/qxkcl/initstate").c_str());
  // The service runs in a directory of its own, which must stay empty.
  const std::string work = root_ / "/work";
  ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
  // The child takes over the current directory at the fork, so the change must surround Start; the
  // test itself returns right afterwards.
  ASSERT_EQ(chdir(work.c_str()), 0);
  auto server = Start();
  ASSERT_EQ(chdir(saved), 0);
  ASSERT_TRUE(qxtest::WaitFor([&] { return Count("Start handle kernel event...") == 1; }));
  EXPECT_EQ(Count("Start driver logging..."), 0u);

  // A module whose name only begins with the log module's is ignored.
  Uevent("add@/module/qxkcl_extra");
  Uevent("remove@/module/qxkcl");
  Uevent("add@/module/qxkcl");
  ASSERT_TRUE(qxtest::WaitFor([&] { return Count("Start driver logging...") == 1; }));
  // The first write stops inside the word "second", so the recorder must hold the partial line
  // until the next write completes it.
  platform::sim::AppendKboxLog(root_.path(), "[    5.000123] qxzmu: first\n[    6.5] qxzmu: sec");
  platform::sim::AppendKboxLog(root_.path(), "ond\nno stamp here\n");
  const std::regex converted(
      "\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\] qxzmu: first\n"
      "\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\] qxzmu: second\n"
      "no stamp here\n");
  // regex_match covers the whole driver log, so a repeated or additional line fails as well. The
  // times are left open because they depend on the machine's start.
  EXPECT_TRUE(qxtest::WaitFor([&] { return std::regex_match(root_.DriverLog(), converted); }))
      << root_.DriverLog();
  // Had the similar name or the removal started a recorder too, there would be more than one line
  // by now.
  EXPECT_EQ(Count("Start driver logging..."), 1u);
  std::vector<std::string> stray;
  if (DIR *d = opendir(work.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') stray.push_back(e->d_name);
    closedir(d);
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(stray.empty()) << stray.front();
}

TEST_F(KernelEventTest, DisabledDriverLoggingOpensNothing) {
  qxtest::WriteFile(root_ / "/sys/module/qxkcl/parameters/kbox_enable", "N\n");
  auto server = Start();
  // Attached at start, because the log module is already there.
  EXPECT_TRUE(qxtest::WaitFor([&] { return Count("Driver logging is disabled\n") == 1; }));
  // Sent only after the line from the start was seen, so the second line can be put down to this
  // event.
  Uevent("add@/module/qxkcl");
  EXPECT_TRUE(qxtest::WaitFor([&] { return Count("Driver logging is disabled\n") == 2; }));
  EXPECT_EQ(Count("Start driver logging..."), 0u);
}

TEST_F(KernelEventTest, ComputeModuleInsertionConnectsTheExceptionListener) {
  auto server = Start();
  // Nothing to connect to at start.
  ASSERT_TRUE(qxtest::WaitFor([&] { return Count("Connect to the driver failed: ") == 1; }));
  DriverSocket driver(root_);
  Uevent("add@/module/qxzmu");
  ASSERT_TRUE(driver.Accept());
  EXPECT_TRUE(qxtest::WaitFor([&] { return Count("Start handle exception...") == 1; }));
  EXPECT_EQ(Count("The qxuds space is successfully registered\n"), 2u);
  EXPECT_TRUE(platform::sim::ReadState(root_.path()).qxuds_registered);

  // Its records reach a fault-management client, pushed as they come.
  RawClient qfm(server->name());
  // The request carries FROM_TYPE_QFM, which is how the server learns that this connection wants
  // pushes. It must be answered before the first event is sent.
  Frame reply = qfm.Call(Request(CTYPE_GET_SYSTEM_MODE, "", FROM_TYPE_QFM));
  ASSERT_EQ(reply.cmd_type, CTYPE_GET_SYSTEM_MODE);
  // Another client (a process of its own) triggers an event and hears nothing.
  std::string other = qxtest::InChild([&] {
    RawClient client(server->name());
    if (client.Call(Request(CTYPE_GET_SYSTEM_MODE)).cmd_type != CTYPE_GET_SYSTEM_MODE) return std::string("no reply");
    driver.Send(RasEvent(0x4A10, 2));
    return std::string(client.Silent(500) ? "silent" : "pushed");
  });
  EXPECT_EQ(other, "silent");
  Frame push;
  // This push was sent while the child was still running and has been waiting in the socket.
  ASSERT_TRUE(qfm.Receive(push, 3000));
  EXPECT_EQ(push.cmd_type, CTYPE_GET_EXCEPTION_INFO);
  EXPECT_EQ(push.from_type, FROM_TYPE_SERVER);
  ASSERT_EQ(push.payload.size(), sizeof(ExceptionMsg));
  ExceptionMsg record;
  memcpy(&record, push.payload.data(), sizeof(record));
  EXPECT_EQ(record.gpu_id, 0x4A10u);
  EXPECT_EQ(record.xid, 1002);
  EXPECT_STREQ(record.msg, "receive ras info");

  driver.Send(Event(0x4A11, QXZMU_EVENT_UNMAP_TIMEOUT));
  // The push must be read before the next Call, which would otherwise take it for its reply.
  ASSERT_TRUE(qfm.Receive(push, 3000));
  reply = qfm.Call(Request(CTYPE_GET_EXCEPTION_INFO));
  // Unlike a push, the answer holds every kept record, oldest first, so the unmap timeout is the
  // second.
  ASSERT_EQ(reply.payload.size(), 2 * sizeof(ExceptionMsg));
  memcpy(&record, reply.payload.data() + sizeof(ExceptionMsg), sizeof(record));
  EXPECT_EQ(record.xid, 1003);
  driver.Send(ResetFinished(0));
  EXPECT_TRUE(qxtest::WaitFor([&] { return qfm.Call(Request(CTYPE_GET_EXCEPTION_INFO)).payload.empty(); }));
}

TEST(KernelSenderTest, UeventsFromProcessesAreIgnored) {
  qxtest::SimRoot root(0);
  qxtest::UseRoot(root);
  const size_t seen = root.ServiceLog().size();
  auto log = [&] { return root.ServiceLog().substr(seen); };
  auto server = std::make_unique<CmdServer>();
  // The kernel's own uevent socket: a simulation root would give the
  // machine's announcements instead.
  std::string sim_root = getenv(platform::kSimRootEnv);
  // The variable is absent only while the socket is opened. Its value was copied into a string
  // first, because the pointer from getenv need not survive the change.
  unsetenv(platform::kSimRootEnv);
  bool connected = server->ConnectKernel();
  setenv(platform::kSimRootEnv, sim_root.c_str(), 1);
  // Skipping returns from the test, which is possible here because the event thread does not exist
  // yet.
  if (!connected) GTEST_SKIP() << "no uevent socket here";
  sockaddr_nl own{};
  socklen_t len = sizeof(own);
  // The kernel chose the socket's port id; it is needed below as the address of the message.
  ASSERT_EQ(getsockname(server->GetKernelSocket(), reinterpret_cast<sockaddr *>(&own), &len), 0);
  CmdServer *raw = server.get();
  std::thread events([raw] { raw->HandleKernelEvent(); });
  ASSERT_TRUE(qxtest::WaitFor(
      [&] { return log().find("Start handle kernel event...") != std::string::npos; }));

  int sender = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
  ASSERT_GE(sender, 0);
  sockaddr_nl from{};
  from.nl_family = AF_NETLINK;
  // With port id 0 the kernel assigns one, so the message carries a nonzero sender, while the
  // kernel's own messages carry 0.
  ASSERT_EQ(bind(sender, reinterpret_cast<sockaddr *>(&from), sizeof(from)), 0);
  sockaddr_nl to{};
  to.nl_family = AF_NETLINK;
  to.nl_pid = own.nl_pid;
  // The length is given because the text contains zero bytes: 17 for the header, 10 for the field
  // and a terminator for each make 29.
  std::string forged("add@/module/qxkcl\0ACTION=add\0", 29);
  ssize_t sent = sendto(sender, forged.data(), forged.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof(to));
  // Saved before close, which may overwrite errno.
  int error = errno;
  close(sender);
  if (sent >= 0) {
    EXPECT_TRUE(qxtest::WaitFor(
        [&] { return log().find("Ignore the kernel event from process") != std::string::npos; }));
    EXPECT_EQ(log().find("Start driver logging..."), std::string::npos);
  }
  // Tearing the server down ends the event thread.
  server.reset();
  // Joined only after reset, because HandleKernelEvent would otherwise keep waiting for events and
  // the join would not return.
  events.join();
  EXPECT_NE(log().find("Exit kernel event handling\n"), std::string::npos);
  // Reported last, since returning earlier would destroy a thread that is still joinable and end
  // the program.
  if (sent < 0) GTEST_SKIP() << "netlink unicast refused: " << strerror(error);
}

}  // namespace
