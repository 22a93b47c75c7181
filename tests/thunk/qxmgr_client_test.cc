// The thunk library's device-manager client against a scripted service on
// a real socket pair: framing of requests, replies in pieces, damaged
// replies, error replies and the checks of each request's answer.
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "tests/qx-smi/support/capture.h"
#include "tests/thunk/thunk_fixture.h"

namespace {

using namespace thunktest;

// The client's errors also go to the error text log, which must stay off:
// these tests have no simulation root to keep it in.
const int kQuietErrorLog = setenv("QXLOG_DISABLE_ERROR_LOG", "1", 1);

// Runs the client's calls against a ScriptedService, whose thread answers each request with what
// the test's script returns. The service must exist before connect_server, because its constructor
// installs the driver port that hands out the socket. Tests then compare return codes, output
// values and the recorded requests. The service's destructor disconnects the client, so a
// connection does not carry over into the next test or case.
TEST(ThunkClient, RequestsCarryTheComputeSenderAndTheirPayload) {
  ScriptedService service([](const Request &r) {
    int32_t mode = SYSTEM_MODE_MIG;
    if (r.cmd_type == CTYPE_GET_SYSTEM_MODE)
      return Reply(CTYPE_GET_SYSTEM_MODE, &mode, 4);
    // A bare header repeating the command type is enough for the create, process info and destroy
    // calls to return 0.
    return Reply(static_cast<CommandType>(r.cmd_type));
  });
  ASSERT_EQ(connect_server(), 0);
  SystemMode mode = SYSTEM_MODE_NONE;
  EXPECT_EQ(get_system_mode(&mode), 0);
  EXPECT_EQ(mode, SYSTEM_MODE_MIG);
  vgpu_create_args c{};
  c.gpu_id = 7;
  c.vgpu_id = 2;
  EXPECT_EQ(vgpu_create(&c), 0);
  process_info p{1, 2, 3};
  EXPECT_EQ(set_process_info(&p), 0);
  vgpu_destroy_args d{};
  EXPECT_EQ(vgpu_destroy(&d), 0);
  // The service records a request before it answers, so once the calls have returned all four are
  // in the list, in call order.
  auto reqs = service.requests();
  ASSERT_EQ(reqs.size(), 4u);
  for (const Request &r : reqs) {
    EXPECT_EQ(r.from_type, FROM_TYPE_COMPUTE);
    EXPECT_EQ(r.from_pid, getpid());
  }
  EXPECT_EQ(reqs[0].payload.size(), 0u);
  ASSERT_EQ(reqs[1].payload.size(), sizeof(vgpu_create_args));
  EXPECT_EQ(std::memcmp(reqs[1].payload.data(), &c, sizeof c), 0);
  // The literal sizes pin the wire format; sizeof would silently follow a changed struct.
  EXPECT_EQ(reqs[2].payload.size(), 12u);
  EXPECT_EQ(reqs[3].payload.size(), 28u);
}

TEST(ThunkClient, ReassemblesRepliesSentByteByByte) {
  // With a chunk of 1, the 16 header bytes and 4 payload bytes go out in 20 sends, so one receive
  // may return less than a header.
  ScriptedService service(
      [&](const Request &) {
        int32_t mode = SYSTEM_MODE_MIG;
        return Reply(CTYPE_GET_SYSTEM_MODE, &mode, 4);
      },
      1);
  ASSERT_EQ(connect_server(), 0);
  SystemMode mode = SYSTEM_MODE_NONE;
  EXPECT_EQ(get_system_mode(&mode), 0);
  EXPECT_EQ(mode, SYSTEM_MODE_MIG);
}

TEST(ThunkClient, LargeSnapshotIsReadIntoOneBlock) {
  std::string snapshot(3 << 20, '\0');
  // The pattern repeats every 256 bytes, and the 4093-byte pieces are no multiple of that, so a
  // lost or repeated piece shifts the bytes and the comparison fails.
  for (size_t i = 0; i < snapshot.size(); ++i)
    snapshot[i] = static_cast<char>(i * 7);
  ScriptedService service(
      [&](const Request &) { return Reply(CTYPE_GET_TOPO_INFO, snapshot.data(), static_cast<int>(snapshot.size())); },
      4093);
  ASSERT_EQ(connect_server(), 0);
  int size = -1;
  char *copy = get_topology_info(&size);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(size, static_cast<int>(snapshot.size()));
  EXPECT_EQ(std::memcmp(copy, snapshot.data(), snapshot.size()), 0);
  // The snapshot belongs to the caller and is released with free.
  std::free(copy);
}

TEST(ThunkClient, DamagedRepliesFailTheRequest) {
  int32_t mode = SYSTEM_MODE_MIG;
  struct Case {
    const char *what;
    std::string reply;
  };
  Command huge{};
  huge.header = QXMGR_CMD_MAGIC;
  huge.from_type = FROM_TYPE_SERVER;
  huge.cmd_type = CTYPE_GET_SYSTEM_MODE;
  huge.data_size = 0x7FFFFFF0;  // far beyond any reply; never allocated
  const Case cases[] = {
      {"surplus bytes", Reply(CTYPE_GET_SYSTEM_MODE, &mode, 4) + "xx"},
      {"wrong magic", Reply(CTYPE_GET_SYSTEM_MODE, &mode, 4, 0x12345678)},
      {"not from the server", Reply(CTYPE_GET_SYSTEM_MODE, &mode, 4, QXMGR_CMD_MAGIC, FROM_TYPE_CLI)},
      {"negative size", [] {
         Command c{};
         c.header = QXMGR_CMD_MAGIC;
         c.from_type = FROM_TYPE_SERVER;
         c.cmd_type = CTYPE_GET_SYSTEM_MODE;
         c.data_size = -4;
         return std::string(reinterpret_cast<const char *>(&c), 16);
       }()},
      {"size past the cap", std::string(reinterpret_cast<const char *>(&huge), 16)},
      {"invalid command", Reply(CTYPE_INVALID_COMMAND)},
      {"error reply", ErrorReply(SRV_STATUS_NOT_FOUND_PROCESS)},
      {"closed connection", ""},
  };
  for (const Case &c : cases) {
    // Each case gets its own connection, since a damaged reply such as the one with surplus bytes
    // can leave unread data in the stream.
    ScriptedService service([&](const Request &) { return c.reply; });
    ASSERT_EQ(connect_server(), 0);
    SystemMode got = SYSTEM_MODE_NONE;
    EXPECT_EQ(get_system_mode(&got), -1) << c.what;
    // Several of these replies carry SYSTEM_MODE_MIG, so a value stored before the checks were
    // done would show here.
    EXPECT_EQ(got, SYSTEM_MODE_NONE) << c.what;
  }
}

TEST(ThunkClient, NotConnectedFailsAtOnce) {
  disconnect_server();
  SystemMode got = SYSTEM_MODE_MIG;
  EXPECT_EQ(get_system_mode(&got), -1);
  EXPECT_EQ(got, SYSTEM_MODE_MIG);
  ScriptedService service([](const Request &) { return std::string("x"); });
  // Must be set before connect_server: the port then fails the connect request without making a
  // socket pair or starting the thread.
  service.refuse_connect = true;
  EXPECT_EQ(connect_server(), -1);
  EXPECT_EQ(get_system_mode(&got), -1);
  EXPECT_TRUE(service.requests().empty());
}

TEST(ThunkClient, GoneServiceFailsWithoutSignal) {
  // A broken pipe must come back as an error, not end the program.
  struct sigaction old {};
  sigaction(SIGPIPE, nullptr, &old);
  // The default action ends the process, so an ignored SIGPIPE inherited from the caller cannot
  // hide a raised signal.
  signal(SIGPIPE, SIG_DFL);
  {
    ScriptedService service([](const Request &) { return std::string(); });
    ASSERT_EQ(connect_server(), 0);
    SystemMode got = SYSTEM_MODE_NONE;
    EXPECT_EQ(get_system_mode(&got), -1);  // the service closes on the first request
    // Gives the service thread time to finish its shutdown, so that the next request is written to
    // a closed connection.
    usleep(10000);
    vgpu_create_args c{};
    EXPECT_EQ(vgpu_create(&c), -1);
  }
  // Restored only after the service's scope has ended, so its disconnect is also covered by the
  // default action.
  sigaction(SIGPIPE, &old, nullptr);
}

TEST(ThunkClient, ProcessLimitAndVersionMismatchSpeakOnStandardError) {
  ScriptedService service([](const Request &r) {
    if (r.cmd_type == CTYPE_CHECK_VERSION)
      return ErrorReply(SRV_STATUS_VERSION_MISMATCH);
    return ErrorReply(SRV_STATUS_EXCEED_PROC_LIMIT);
  });
  ASSERT_EQ(connect_server(), 0);
  int rc = 0;
  std::string err = qxtest::Capture([&] {
    process_info p{};
    rc = set_process_info(&p);
  }).err;
  EXPECT_EQ(rc, -1);
  EXPECT_NE(err.find("[ROCT-Thunk-Interface/src/qxmgr:"), std::string::npos);
  EXPECT_NE(err.find(", Error]: Exceed maximum porcess limit\n"), std::string::npos) << err;
  bool ok = false;
  err = qxtest::Capture([&] { ok = check_version(); }).err;
  // A version mismatch is only a warning and the call still returns true, unlike the process
  // limit, which returns -1.
  EXPECT_TRUE(ok);
  EXPECT_NE(err.find(", WARNING]: Version mismatch\n"), std::string::npos) << err;
  auto reqs = service.requests();
  ASSERT_EQ(reqs.size(), 2u);
  // 40 characters and the terminating zero; the length check below rules out an earlier zero.
  ASSERT_EQ(reqs[1].payload.size(), 41u);
  EXPECT_EQ(reqs[1].payload.back(), '\0');
  EXPECT_EQ(std::strlen(reqs[1].payload.c_str()), 40u);
}

TEST(ThunkClient, QueryChecksTheAnswerBeforeCopyingIt) {
  vgpu_query_args answer{};
  answer.gpu_id = 7;
  answer.vgpu_id = 1;
  answer.vram_limit = 1000;
  answer.vram_usage = 10;
  // Differs from the 128 the caller sends, to show that this field is not copied back.
  answer.num_cu_mask = 99;
  answer.cu_mask[0] = 0xF0;
  answer.se_mask[7] = 5;
  struct Case {
    vgpu_query_args reply;
    int size;
    int rc;
  };
  vgpu_query_args other = answer;
  other.vgpu_id = 2;
  // Accepted with matching ids and 96 bytes; refused when vgpu_id is 2 instead of 1, or when one
  // byte is missing.
  const Case cases[] = {{answer, 96, 0}, {other, 96, -1}, {answer, 95, -1}};
  for (const Case &c : cases) {
    ScriptedService service([&](const Request &) { return Reply(CTYPE_QUERY_VGPU, &c.reply, c.size); });
    ASSERT_EQ(connect_server(), 0);
    vgpu_query_args q{};
    q.gpu_id = 7;
    q.vgpu_id = 1;
    q.num_cu_mask = 128;
    // Kept to prove that a refused answer changes no byte of the caller's struct.
    vgpu_query_args before = q;
    EXPECT_EQ(vgpu_query_info(&q), c.rc);
    if (c.rc == 0) {
      EXPECT_EQ(q.vram_limit, 1000u);
      EXPECT_EQ(q.vram_usage, 10u);
      EXPECT_EQ(q.cu_mask[0], 0xF0u);
      EXPECT_EQ(q.se_mask[7], 5u);
      EXPECT_EQ(q.num_cu_mask, 128u);  // the caller's
    } else {
      EXPECT_EQ(std::memcmp(&q, &before, sizeof q), 0);
    }
  }
}

}  // namespace
