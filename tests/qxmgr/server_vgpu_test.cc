// Virtual-GPU requests against the simulated /dev/mkfd: create (or bring an
// existing one in line), destroy and query, with the driver's failures.
#include "tests/qxmgr/server_harness_test.h"

namespace {

using qxtest::Frame;
using qxtest::OwnedCommand;
using qxtest::Request;

class VgpuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qxtest::UseRoot(root_);
    server_ = std::make_unique<CmdServer>();
    sink_.Attach(*server_);
    server_->AddClientWithCredentials(getpid(), 0, 0);
    ASSERT_TRUE(server_->GetDeviceManager().OpenMkfd());
    gpu_ = platform::sim::SpecGpuId(platform::sim::UniformMachine(1), 0);
  }

  vgpu_create_args Create(uint32_t vgpu, uint64_t vram, uint32_t mask0) const {
    vgpu_create_args args{};
    args.gpu_id = gpu_;
    args.vgpu_id = vgpu;
    args.group_id = 7;
    args.indentifier = 0xABCD;
    args.vram_limit = vram;
    args.num_cu_mask = 64;
    args.cu_mask[0] = mask0;
    args.cu_mask[1] = 0x1;
    return args;
  }
  Frame Call(int type, const std::string &payload) {
    OwnedCommand cmd(Request(type, payload));
    server_->HandleCommand(getpid(), cmd.get());
    return sink_.Last();
  }
  const platform::sim::SimVgpu *Find(const platform::sim::SimState &state, uint32_t vgpu) const {
    for (const auto &v : state.vgpus)
      if (v.gpu_id == gpu_ && v.vgpu_id == vgpu) return &v;
    return nullptr;
  }
  uint64_t Requests() const { return platform::sim::ReadState(root_.path()).requests; }

  qxtest::SimRoot root_{1};
  qxtest::ReplySink sink_;
  std::unique_ptr<CmdServer> server_;
  uint32_t gpu_ = 0;
};

TEST_F(VgpuTest, CreateMakesOrAlignsTheVirtualGpu) {
  struct Step {
    const char *name;
    vgpu_create_args args;
    const char *fault;  // request that the driver fails once, or null
    int reply_type;
    int32_t status;
    uint64_t requests;  // driver requests the step costs
    uint64_t vram;      // in the driver afterwards
    uint32_t mask0;
  };
  const uint64_t mib = 1 << 20;
  const Step steps[] = {
      {"new", Create(1, 512 * mib, 0xF0), nullptr, CTYPE_CREATE_VGPU, 0, 2, 512 * mib, 0xF0},
      {"unchanged: only the query", Create(1, 512 * mib, 0xF0), nullptr, CTYPE_CREATE_VGPU, 0, 1, 512 * mib, 0xF0},
      {"new memory limit", Create(1, 256 * mib, 0xF0), nullptr, CTYPE_CREATE_VGPU, 0, 2, 256 * mib, 0xF0},
      {"new mask", Create(1, 256 * mib, 0x0F), nullptr, CTYPE_CREATE_VGPU, 0, 2, 256 * mib, 0x0F},
      // The limit's update fails: the mask is not touched either.
      {"failed limit update", Create(1, 128 * mib, 0xFF), "UPDATE_VGPU", CTYPE_ERROR_COMMAND,
       SRV_STATUS_CREATE_VGPU_ERROR, 2, 256 * mib, 0x0F},
      {"failed creation", Create(2, 128 * mib, 0xFF), "CREATE_VGPU", CTYPE_ERROR_COMMAND,
       SRV_STATUS_CREATE_VGPU_ERROR, 2, 0, 0},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.name);
    if (s.fault != nullptr) platform::sim::InjectFault(root_.path(), s.fault, "EIO");
    uint64_t before = Requests();
    Frame reply = Call(CTYPE_CREATE_VGPU, qxtest::Bytes(s.args));
    EXPECT_EQ(reply.cmd_type, s.reply_type);
    if (s.reply_type == CTYPE_ERROR_COMMAND) {
      EXPECT_EQ(reply.Int(), s.status);
    } else {
      EXPECT_TRUE(reply.payload.empty());
    }
    EXPECT_EQ(Requests() - before, s.requests);
    platform::sim::SimState state = platform::sim::ReadState(root_.path());
    const platform::sim::SimVgpu *v = Find(state, s.args.vgpu_id);
    if (s.vram == 0) {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->vram_limit, s.vram);
    EXPECT_EQ(v->cu_mask[0], s.mask0);
    EXPECT_EQ(v->group_id, 7u);
    EXPECT_EQ(v->identifier, 0xABCDu);
  }
}

TEST_F(VgpuTest, QueryAndDestroy) {
  ASSERT_EQ(Call(CTYPE_CREATE_VGPU, qxtest::Bytes(Create(3, 1 << 20, 0x3))).cmd_type, CTYPE_CREATE_VGPU);
  vgpu_query_args query{};
  query.gpu_id = gpu_;
  query.vgpu_id = 3;
  query.num_cu_mask = 64;
  query.vram_usage = 99;  // replaced by the driver's value
  memset(reinterpret_cast<char *>(&query) + 92, 0x5A, 4);
  Frame reply = Call(CTYPE_QUERY_VGPU, qxtest::Bytes(query));
  ASSERT_EQ(reply.cmd_type, CTYPE_QUERY_VGPU);
  ASSERT_EQ(reply.payload.size(), sizeof(vgpu_query_args));
  vgpu_query_args info;
  memcpy(&info, reply.payload.data(), sizeof(info));
  EXPECT_EQ(info.gpu_id, gpu_);
  EXPECT_EQ(info.vgpu_id, 3u);
  EXPECT_EQ(info.num_cu_mask, 64u);
  EXPECT_EQ(info.vram_limit, 1u << 20);
  EXPECT_EQ(info.vram_usage, 0u);
  EXPECT_EQ(info.group_id, 7u);
  EXPECT_EQ(info.indentifier, 0xABCDu);
  EXPECT_EQ(info.cu_mask[0], 0x3u);
  EXPECT_EQ(info.cu_mask[1], 0x1u);
  EXPECT_NE(info.se_mask[0], 0u);
  EXPECT_EQ(reply.payload.substr(92), std::string(4, '\x5A'));

  struct Case {
    const char *name;
    int type;
    uint32_t vgpu;
    const char *fault;
    int reply_type;
    int32_t status;
    bool remains;
  };
  const Case cases[] = {
      {"query missing", CTYPE_QUERY_VGPU, 2, nullptr, CTYPE_ERROR_COMMAND, SRV_STATUS_QUERY_VGPU_ERROR, true},
      {"destroy missing", CTYPE_DESTROY_VGPU, 2, nullptr, CTYPE_DESTROY_VGPU, 0, true},
      {"destroy fails", CTYPE_DESTROY_VGPU, 3, "DESTROY_VGPU", CTYPE_ERROR_COMMAND,
       SRV_STATUS_DESTROY_VGPU_ERROR, true},
      {"destroy", CTYPE_DESTROY_VGPU, 3, nullptr, CTYPE_DESTROY_VGPU, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault != nullptr) platform::sim::InjectFault(root_.path(), c.fault, "EIO");
    std::string payload;
    if (c.type == CTYPE_QUERY_VGPU) {
      vgpu_query_args q{};
      q.gpu_id = gpu_;
      q.vgpu_id = c.vgpu;
      q.num_cu_mask = 64;
      payload = qxtest::Bytes(q);
    } else {
      vgpu_destroy_args d{};
      d.gpu_id = gpu_;
      d.vgpu_id = c.vgpu;
      d.num_cu_mask = 64;
      payload = qxtest::Bytes(d);
    }
    reply = Call(c.type, payload);
    EXPECT_EQ(reply.cmd_type, c.reply_type);
    if (c.reply_type == CTYPE_ERROR_COMMAND) {
      EXPECT_EQ(reply.Int(), c.status);
    }
    EXPECT_EQ(Find(platform::sim::ReadState(root_.path()), 3) != nullptr, c.remains);
  }
}

TEST_F(VgpuTest, MalformedRecordsAndAClosedDevice) {
  // A mask wider than the record's four words would let the driver read or
  // write past it.
  vgpu_create_args wide = Create(1, 1 << 20, 1);
  wide.num_cu_mask = 160;
  vgpu_query_args query{};
  query.gpu_id = gpu_;
  query.num_cu_mask = 4096;
  struct Case {
    int type;
    std::string payload;
  };
  const Case cases[] = {
      {CTYPE_CREATE_VGPU, qxtest::Bytes(wide)},
      {CTYPE_QUERY_VGPU, qxtest::Bytes(query)},
      {CTYPE_CREATE_VGPU, ""},
      {CTYPE_DESTROY_VGPU, std::string(27, '\0')},
  };
  uint64_t before = Requests();
  for (const Case &c : cases) {
    Frame reply = Call(c.type, c.payload);
    EXPECT_EQ(reply.cmd_type, CTYPE_INVALID_COMMAND) << c.type;
  }
  EXPECT_EQ(Requests(), before);

  server_->GetDeviceManager().CloseMkfd();
  Frame reply = Call(CTYPE_CREATE_VGPU, qxtest::Bytes(Create(1, 1 << 20, 1)));
  EXPECT_EQ(reply.cmd_type, CTYPE_ERROR_COMMAND);
  EXPECT_EQ(reply.Int(), SRV_STATUS_CREATE_VGPU_ERROR);
}

}  // namespace
