// The command server's request path over its real socket: framing, the
// gates (start status, client table, process limit, privilege), dispatch
// and the shape of every reply.
#include <grp.h>
#include <sys/stat.h>

#include "tests/qxmgr/server_harness_test.h"

namespace {

using qxtest::Frame;
using qxtest::Int32;
using qxtest::RawClient;
using qxtest::Request;

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<qxtest::ForkedServer>(root_);
    ASSERT_TRUE(server_->ready());
  }

  qxtest::SimRoot root_;
  std::unique_ptr<qxtest::ForkedServer> server_;
};

TEST_F(DispatchTest, EveryCodeGetsItsReplyKind) {
  struct Case {
    int cmd_type;
    std::string payload;
    int reply_type;
    int32_t first_word;  // checked when the reply has a payload
    size_t payload_size;
  };
  const Case cases[] = {
      {CTYPE_GET_ECC_STATUS, "", CTYPE_GET_ECC_STATUS, 0, 4},
      {CTYPE_GET_SYSTEM_MODE, "", CTYPE_GET_SYSTEM_MODE, SYSTEM_MODE_NONE, 4},
      {CTYPE_GET_EXCEPTION_INFO, "", CTYPE_GET_EXCEPTION_INFO, 0, 0},
      // Driver operations are disabled in these tests.
      {CTYPE_GET_AUTO_LOAD_DRIVER, "", CTYPE_ERROR_COMMAND, SRV_STATUS_UNSUPPORT_OPERATION, 4},
      {CTYPE_LOAD_DRIVER, "", CTYPE_ERROR_COMMAND, SRV_STATUS_UNSUPPORT_OPERATION, 4},
      // ECC requests are switched off by the configuration of the fixture.
      {CTYPE_GET_ECC_MODE, "", CTYPE_ERROR_COMMAND, SRV_STATUS_UNSUPPORT_OPERATION, 4},
      {CTYPE_SET_MAX_PROCESS_COUNT, Int32(0), CTYPE_ERROR_COMMAND, SRV_STATUS_INVALID_VALUE, 4},
      {CTYPE_SET_MAX_PROCESS_COUNT, Int32(3), CTYPE_SET_MAX_PROCESS_COUNT, 0, 0},
      {CTYPE_CHECK_VERSION, std::string("abc\0", 4), CTYPE_ERROR_COMMAND, SRV_STATUS_VERSION_MISMATCH, 4},
      {CTYPE_QUERY_VGPU, std::string(96, '\0'), CTYPE_ERROR_COMMAND, SRV_STATUS_QUERY_VGPU_ERROR, 4},
      // Unassigned codes and codes that no client sends.
      {0, "", CTYPE_INVALID_COMMAND, 0, 0},
      {1, "", CTYPE_INVALID_COMMAND, 0, 0},
      {3, "", CTYPE_INVALID_COMMAND, 0, 0},
      {6, "", CTYPE_INVALID_COMMAND, 0, 0},
      {7, "", CTYPE_INVALID_COMMAND, 0, 0},
      {27, "", CTYPE_INVALID_COMMAND, 0, 0},
      {-1, "", CTYPE_INVALID_COMMAND, 0, 0},
      {0x7fff, "", CTYPE_INVALID_COMMAND, 0, 0},
      // Payloads shorter than their records are not read.
      {CTYPE_QUERY_VGPU, std::string(95, '\0'), CTYPE_INVALID_COMMAND, 0, 0},
      {CTYPE_CREATE_VGPU, std::string(8, '\0'), CTYPE_INVALID_COMMAND, 0, 0},
      {CTYPE_SET_PROCESS_INFO, std::string(11, '\0'), CTYPE_INVALID_COMMAND, 0, 0},
      {CTYPE_GET_PROCESS_INFO, std::string(2, '\0'), CTYPE_INVALID_COMMAND, 0, 0},
      {CTYPE_SET_MAX_PROCESS_COUNT, "", CTYPE_INVALID_COMMAND, 0, 0},
      {CTYPE_SET_ECC_STATUS, std::string(3, '\0'), CTYPE_INVALID_COMMAND, 0, 0},
      {CTYPE_GET_MEMIO_VOLTAGE, std::string(8, '\0'), CTYPE_INVALID_COMMAND, 0, 0},
  };
  RawClient client(server_->name());
  ASSERT_TRUE(client.connected());
  for (const Case &c : cases) {
    SCOPED_TRACE("cmd_type " + std::to_string(c.cmd_type));
    Frame reply = client.Call(Request(c.cmd_type, c.payload));
    EXPECT_EQ(reply.magic, QXMGR_CMD_MAGIC);
    EXPECT_EQ(reply.from_pid, server_->pid());
    EXPECT_EQ(reply.from_type, FROM_TYPE_SERVER);
    EXPECT_EQ(reply.cmd_type, c.reply_type);
    EXPECT_EQ(reply.payload.size(), c.payload_size);
    if (c.payload_size >= 4) {
      EXPECT_EQ(reply.Int(), c.first_word);
    }
  }
}

TEST_F(DispatchTest, FramingAcrossAndWithinReads) {
  RawClient client(server_->name());
  ASSERT_TRUE(client.connected());
  Frame reply;

  // Two requests in one write: two replies, in order.
  ASSERT_TRUE(client.Send(Request(CTYPE_GET_ECC_STATUS).Bytes() + Request(CTYPE_GET_SYSTEM_MODE).Bytes()));
  ASSERT_TRUE(client.Receive(reply));
  EXPECT_EQ(reply.cmd_type, CTYPE_GET_ECC_STATUS);
  ASSERT_TRUE(client.Receive(reply));
  EXPECT_EQ(reply.cmd_type, CTYPE_GET_SYSTEM_MODE);

  // A request cut inside its header and inside its payload is put together
  // again from the pieces.
  std::string bytes = Request(CTYPE_GET_PROCESS_INFO, Int32(getpid())).Bytes();
  for (size_t cut : {size_t{2}, size_t{9}, size_t{17}}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ASSERT_TRUE(client.Send(bytes.substr(0, cut)));
    EXPECT_TRUE(client.Silent(100));
    ASSERT_TRUE(client.Send(bytes.substr(cut)));
    ASSERT_TRUE(client.Receive(reply));
    EXPECT_EQ(reply.cmd_type, CTYPE_GET_PROCESS_INFO);
    EXPECT_EQ(reply.payload.size(), sizeof(process_info));
  }

  // One whole request followed by the start of the next in one write.
  ASSERT_TRUE(client.Send(Request(CTYPE_GET_ECC_STATUS).Bytes() + bytes.substr(0, 10)));
  ASSERT_TRUE(client.Receive(reply));
  EXPECT_EQ(reply.cmd_type, CTYPE_GET_ECC_STATUS);
  EXPECT_TRUE(client.Silent(100));
  ASSERT_TRUE(client.Send(bytes.substr(10)));
  ASSERT_TRUE(client.Receive(reply));
  EXPECT_EQ(reply.cmd_type, CTYPE_GET_PROCESS_INFO);
}

// No later message boundary can be trusted after malformed bytes: the
// service answers them as invalid and then ends the connection, so the
// client sees the end instead of silence.
TEST_F(DispatchTest, MalformedBytesGetOneInvalidReplyAndEndTheConnection) {
  struct Case {
    const char *name;
    std::string bytes;
  };
  Frame bad_magic = Request(CTYPE_GET_ECC_STATUS);
  bad_magic.magic = 0x12345678;
  std::string negative = Request(CTYPE_GET_ECC_STATUS).Bytes();
  int32_t minus = -8;
  memcpy(&negative[12], &minus, 4);
  std::string huge = Request(CTYPE_GET_ECC_STATUS).Bytes();
  int32_t big = 0x7fffffff;
  memcpy(&huge[12], &big, 4);
  const Case cases[] = {
      {"bad magic, then a valid request", bad_magic.Bytes() + Request(CTYPE_GET_ECC_STATUS).Bytes()},
      {"valid request, then garbage", Request(CTYPE_GET_SYSTEM_MODE).Bytes() + "garbage-garbage!"},
      {"negative data_size", negative},
      {"data_size beyond any request", huge},
      {"three bytes that are no magic", "abc"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(server_->name());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send(c.bytes));
    Frame reply;
    ASSERT_TRUE(client.Receive(reply));
    if (reply.cmd_type == CTYPE_GET_SYSTEM_MODE) {
      ASSERT_TRUE(client.Receive(reply));
    }
    EXPECT_EQ(reply.cmd_type, CTYPE_INVALID_COMMAND);
    EXPECT_TRUE(reply.payload.empty());
    EXPECT_TRUE(client.Ended());
  }
  // A new connection is served as usual.
  RawClient next(server_->name());
  EXPECT_EQ(next.Call(Request(CTYPE_GET_ECC_STATUS)).cmd_type, CTYPE_GET_ECC_STATUS);
}

TEST_F(DispatchTest, ProcessInfoAndSystemMode) {
  RawClient client(server_->name());
  ASSERT_TRUE(client.connected());
  Frame reply = client.Call(Request(CTYPE_GET_PROCESS_INFO, Int32(getpid())));
  ASSERT_EQ(reply.cmd_type, CTYPE_GET_PROCESS_INFO);
  process_info info{};
  memcpy(&info, reply.payload.data(), sizeof(info));
  EXPECT_EQ(info.gpu_id, -1);
  EXPECT_EQ(info.gi_id, -1);
  EXPECT_EQ(info.ci_id, -1);

  process_info set{1, 2, 3};
  EXPECT_EQ(client.Call(Request(CTYPE_SET_PROCESS_INFO, qxtest::Bytes(set))).cmd_type,
            CTYPE_SET_PROCESS_INFO);
  reply = client.Call(Request(CTYPE_GET_PROCESS_INFO, Int32(getpid())));
  memcpy(&info, reply.payload.data(), sizeof(info));
  EXPECT_EQ(info.gpu_id, 1);
  EXPECT_EQ(info.gi_id, 2);
  EXPECT_EQ(info.ci_id, 3);

  // A pid that is not connected: error 21, and what followed in the same
  // write is served after it.
  ASSERT_TRUE(client.Send(Request(CTYPE_GET_PROCESS_INFO, Int32(1)).Bytes() +
                          Request(CTYPE_GET_ECC_STATUS).Bytes()));
  ASSERT_TRUE(client.Receive(reply));
  EXPECT_EQ(reply.cmd_type, CTYPE_ERROR_COMMAND);
  EXPECT_EQ(reply.Int(), SRV_STATUS_NOT_FOUND_PROCESS);
  ASSERT_TRUE(client.Receive(reply));
  EXPECT_EQ(reply.cmd_type, CTYPE_GET_ECC_STATUS);

  struct ModeCase {
    const char *what;
    std::function<void()> prepare;
    int32_t mode;
  };
  std::string mig = root_ / "/etc/dmi_mig_config";
  const ModeCase modes[] = {
      {"plain file", [&] { qxtest::WriteFile(mig, "x"); }, SYSTEM_MODE_NONE},
      {"directory", [&] { unlink(mig.c_str()); mkdir(mig.c_str(), 0755); }, SYSTEM_MODE_MIG},
  };
  for (const ModeCase &m : modes) {
    SCOPED_TRACE(m.what);
    m.prepare();
    reply = client.Call(Request(CTYPE_GET_SYSTEM_MODE));
    EXPECT_EQ(reply.cmd_type, CTYPE_GET_SYSTEM_MODE);
    EXPECT_EQ(reply.Int(), m.mode);
  }
}

TEST_F(DispatchTest, ProcessLimitAdmitsTheEarliestComputeClients) {
  RawClient admin(server_->name());
  ASSERT_TRUE(admin.connected());
  ASSERT_EQ(admin.Call(Request(CTYPE_SET_MAX_PROCESS_COUNT, Int32(2))).cmd_type,
            CTYPE_SET_MAX_PROCESS_COUNT);

  // Three compute processes A, B and C connect in this order and speak in
  // turns; each reports the reply types it saw.
  int to_child[3][2];
  int from_child[3][2];
  pid_t pids[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(pipe(to_child[i]), 0);
    ASSERT_EQ(pipe(from_child[i]), 0);
    pids[i] = fork();
    if (pids[i] == 0) {
      RawClient client(server_->name());
      char go;
      while (read(to_child[i][0], &go, 1) == 1) {
        if (go == 'q') break;
        Frame reply = client.Call(Request(CTYPE_GET_SYSTEM_MODE, "", FROM_TYPE_COMPUTE));
        int32_t answer = reply.cmd_type == CTYPE_ERROR_COMMAND ? -reply.Int() : reply.cmd_type;
        ssize_t ignored = write(from_child[i][1], &answer, sizeof(answer));
        (void)ignored;
      }
      _exit(0);
    }
    // Connection order is the order of the first contact.
    ASSERT_TRUE(qxtest::WaitFor([&] {
      return root_.ServiceLog().find("(" + std::to_string(pids[i]) + ")") != std::string::npos;
    }));
  }
  auto ask = [&](int i) {
    char go = 'g';
    EXPECT_EQ(write(to_child[i][1], &go, 1), 1);
    int32_t answer = 0;
    pollfd p{from_child[i][0], POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) return -1000;
    EXPECT_EQ(read(from_child[i][0], &answer, sizeof(answer)), static_cast<ssize_t>(sizeof(answer)));
    return answer;
  };
  EXPECT_EQ(ask(0), CTYPE_GET_SYSTEM_MODE);
  EXPECT_EQ(ask(1), CTYPE_GET_SYSTEM_MODE);
  EXPECT_EQ(ask(2), -SRV_STATUS_EXCEED_PROC_LIMIT);
  EXPECT_EQ(ask(2), -SRV_STATUS_EXCEED_PROC_LIMIT);
  // Other kinds of clients are not limited.
  EXPECT_EQ(admin.Call(Request(CTYPE_GET_SYSTEM_MODE)).cmd_type, CTYPE_GET_SYSTEM_MODE);

  char quit = 'q';
  ASSERT_EQ(write(to_child[0][1], &quit, 1), 1);
  waitpid(pids[0], nullptr, 0);
  EXPECT_TRUE(qxtest::WaitFor([&] { return ask(2) == CTYPE_GET_SYSTEM_MODE; }, 2000));
  for (int i = 1; i < 3; ++i) {
    ASSERT_EQ(write(to_child[i][1], &quit, 1), 1);
    waitpid(pids[i], nullptr, 0);
  }
}

TEST_F(DispatchTest, StateChangesNeedAPrivilegedPeer) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start an unprivileged peer";
  // The claimed sender pid and kind are the client's own words; only the
  // socket's credentials count.
  std::string result = qxtest::InChild([&] {
    if (setgid(65534) != 0 || setuid(65534) != 0) return std::string("setuid failed");
    RawClient client(server_->name());
    std::string out;
    Frame set = Request(CTYPE_SET_ECC_STATUS, Int32(1));
    set.from_pid = 1;
    Frame reply = client.Call(set);
    out += std::to_string(reply.cmd_type) + ":" + std::to_string(reply.Int()) + " ";
    reply = client.Call(Request(CTYPE_SET_MAX_PROCESS_COUNT, Int32(1)));
    out += std::to_string(reply.cmd_type) + ":" + std::to_string(reply.Int()) + " ";
    reply = client.Call(Request(CTYPE_GET_ECC_STATUS, "", FROM_TYPE_QFM));
    out += std::to_string(reply.cmd_type);
    return out;
  });
  EXPECT_EQ(result, "0:19 0:19 19");
  EXPECT_NE(root_.ServiceLog().find("is not allowed to set_ecc_status"), std::string::npos);
  EXPECT_NE(root_.ServiceLog().find("is not allowed to receive exceptions"), std::string::npos);
  // The refused request changed nothing; a privileged peer is served.
  RawClient admin(server_->name());
  EXPECT_EQ(admin.Call(Request(CTYPE_GET_ECC_STATUS)).Int(), 0);
  EXPECT_EQ(admin.Call(Request(CTYPE_SET_ECC_STATUS, Int32(1))).cmd_type, CTYPE_SET_ECC_STATUS);
  EXPECT_EQ(admin.Call(Request(CTYPE_GET_ECC_STATUS)).Int(), 1);
}

// A member of the configured admin group is privileged through a
// supplementary group, judged by the connection its request arrives on.
TEST(AdminGroupTest, SupplementaryGroupOfTheCurrentConnectionCounts) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start an unprivileged peer";
  qxtest::SimRoot root(1);
  qxtest::WriteFile(root / "/etc/qxmgr/qxmgr.cfg", "{\n   \"EccStatus\" : 0,\n   \"AdminGroup\" : 4242\n}\n");
  qxtest::ForkedServer server(root);
  ASSERT_TRUE(server.ready());
  std::string result = qxtest::InChild([&] {
    gid_t admin[] = {4242};
    if (setgroups(1, admin) != 0 || setgid(65534) != 0) return std::string("setgid failed");
    std::string out;
    auto set = [&](RawClient &client) {
      Frame reply = client.Call(Request(CTYPE_SET_ECC_STATUS, Int32(1)));
      out += std::to_string(reply.cmd_type) + ":" + std::to_string(reply.Int()) + " ";
    };
    RawClient member(server.name());
    set(member);
    // The same process without the group, on a new connection, is refused;
    // its old connection is no longer the one served.
    if (setgroups(0, nullptr) != 0 || setuid(65534) != 0) return std::string("setuid failed");
    RawClient outsider(server.name());
    set(outsider);
    return out;
  });
  EXPECT_EQ(result, std::to_string(CTYPE_SET_ECC_STATUS) + ":0 " + std::to_string(CTYPE_ERROR_COMMAND) + ":" +
                        std::to_string(SRV_STATUS_UNSUPPORT_OPERATION) + " ");
}

TEST_F(DispatchTest, DepartedClientsLeaveNoSharedMemoryFiles) {
  std::string compute = root_ / "/dev/shm/hsakmt_shared_mem";
  std::string card = root_ / "/dev/shm/vede_smi_card3";
  qxtest::WriteFile(compute, "x");
  qxtest::WriteFile(card, "x");
  // A process that still has the card file open keeps it.
  int held = open(card.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  {
    RawClient client(server_->name());
    ASSERT_EQ(client.Call(Request(CTYPE_GET_ECC_STATUS)).cmd_type, CTYPE_GET_ECC_STATUS);
  }
  EXPECT_TRUE(qxtest::WaitFor([&] { return access(compute.c_str(), F_OK) != 0; }));
  EXPECT_NE(root_.ServiceLog().find("No compute process used, delete " + compute + "\n"),
            std::string::npos);
  EXPECT_EQ(access(card.c_str(), F_OK), 0);
  close(held);
}

struct FailedStartCase {
  const char *name;
  int gpus;
  std::string config;
  int32_t status;
};

void PrintTo(const FailedStartCase &c, std::ostream *os) { *os << c.name; }

class FailedStartTest : public ::testing::TestWithParam<FailedStartCase> {};

TEST_P(FailedStartTest, EveryRequestLearnsWhy) {
  const FailedStartCase &c = GetParam();
  qxtest::SimRoot root(c.gpus);
  qxtest::WriteFile(root / "/etc/qxmgr/qxmgr.cfg", c.config);
  qxtest::ForkedServer server(root);
  ASSERT_TRUE(server.ready());
  RawClient client(server.name());
  for (int type : {static_cast<int>(CTYPE_GET_SYSTEM_MODE), static_cast<int>(CTYPE_GET_ECC_STATUS), 3}) {
    Frame reply = client.Call(Request(type));
    EXPECT_EQ(reply.cmd_type, CTYPE_ERROR_COMMAND) << type;
    EXPECT_EQ(reply.Int(), c.status) << type;
  }
  // Every request of one write learns it.
  ASSERT_TRUE(client.Send(Request(CTYPE_GET_SYSTEM_MODE).Bytes() + Request(CTYPE_GET_SYSTEM_MODE).Bytes()));
  for (int i = 0; i < 2; ++i) {
    Frame reply;
    ASSERT_TRUE(client.Receive(reply));
    EXPECT_EQ(reply.Int(), c.status);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FailedStartTest,
    ::testing::Values(FailedStartCase{"NoDevices", 0, "{}", SRV_STATUS_LOAD_DEV_ERROR},
                      FailedStartCase{"ConfigNotJson", 1, "{ \"AutoLoadDriver\": ", SRV_STATUS_LOAD_CFG_ERROR},
                      FailedStartCase{"ConfigNotAnObject", 1, "[1, 2]", SRV_STATUS_LOAD_CFG_ERROR}),
    [](const ::testing::TestParamInfo<FailedStartCase> &info) { return std::string(info.param.name); });

}  // namespace
