// Partition instance selection: the instance named by the environment, the
// topology cut down to the CPU and the chosen device, the device shrunk to
// the instance, its activation at the service and the driver, and the
// hooks the thunk library calls afterwards.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/thunk/thunk_fixture.h"

namespace {

using namespace thunktest;

// A topology: node 0 a CPU, nodes 1 to 3 GPUs at buses 0x43, 0x44 and 0x45
// with 64 CUs (4 SIMDs each, 1 XCC) and 64 GiB; every node links to every
// other.
struct Topology {
  HsaSystemProperties *props = nullptr;
  node_props_t *nodes = nullptr;
  HSAuint32 *map = nullptr;

  Topology() {
    props = static_cast<HsaSystemProperties *>(std::calloc(1, sizeof *props));
    props->NumNodes = 4;
    nodes = static_cast<node_props_t *>(std::calloc(4, sizeof *nodes));
    map = static_cast<HSAuint32 *>(std::calloc(4, sizeof *map));
    for (uint32_t i = 0; i < 4; ++i) {
      node_props_t &n = nodes[i];
      map[i] = 10 + i;
      if (i > 0) {
        n.node.KFDGpuID = 0x4A10 + i;
        n.node.LocationId = (0x42 + i) << 8;
        n.node.NumSIMDPerCU = 4;
        n.node.NumXcc = 1;
        n.node.NumFComputeCores = 64 * 4;
        n.node.NumMemoryBanks = 1;
        n.mem = static_cast<HsaMemoryProperties *>(std::calloc(1, sizeof(HsaMemoryProperties)));
        n.mem[0].HeapType = HSA_HEAPTYPE_FRAME_BUFFER_PUBLIC;
        n.mem[0].SizeInBytes = 64ull << 30;
      }
      n.node.NumIOLinks = 3;
      n.link = static_cast<HsaIoLinkProperties *>(std::calloc(3, sizeof(HsaIoLinkProperties)));
      uint32_t l = 0;
      for (uint32_t j = 0; j < 4; ++j)
        if (j != i)
          n.link[l++] = {1, i, j, 20};
    }
  }
  ~Topology() {
    for (uint32_t i = 0; i < props->NumNodes; ++i) {
      std::free(nodes[i].mem);
      std::free(nodes[i].cache);
      std::free(nodes[i].link);
    }
    std::free(nodes);
    std::free(map);
    std::free(props);
  }
  int Surface() { return surface_mig_device(&props, &nodes, &map); }
};

class SelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = platform::sim::MakeTempRoot("thunk-select");
    setenv("QXSIM_ROOT", root_.c_str(), 1);
    setenv("QXLOG_DISABLE_ERROR_LOG", "1", 1);
    unsetenv("DMI_MIG_VISIBLE_DEVICE");
    unsetenv("DMI_MIG_SKIP_MODULE");
    MakeCiDir(root_);
    // Two instances on the device at bus 0x44 (1 and 2 in sorted order
    // give gi 2 / ci 1 and gi 2 / ci 0), one on the device at 0x43.
    Instance x;
    x.pci = "0000:44:00.0";
    x.p = 2, x.k = 2, x.q = 3, x.c = 1;
    x.uuid = "aaaaaaaa-0000-0000-0000-000000000001";
    Instance y = x;
    y.q = 2;
    y.uuid = "aaaaaaaa-0000-0000-0000-000000000002";
    Instance z;
    z.pci = "0000:43:00.0";
    z.p = 0, z.k = 4, z.q = 0, z.c = 4;
    z.uuid = "aaaaaaaa-0000-0000-0000-000000000003";
    WriteText(CiDir(root_) + CiName(1, x), CiFile(x));
    WriteText(CiDir(root_) + CiName(1, y), CiFile(y));
    WriteText(CiDir(root_) + CiName(0, z), CiFile(z));
  }
  void TearDown() override {
    free_mig_config();
    unsetenv("QXSIM_ROOT");
    unsetenv("DMI_MIG_VISIBLE_DEVICE");
    platform::sim::RemoveTree(root_);
  }

  // A service in partition mode that answers every request and keeps the
  // virtual device's limit and use for queries.
  static ScriptedService::Script MigService(uint64_t usage = 0) {
    return [usage](const Request &r) {
      if (r.cmd_type == CTYPE_GET_SYSTEM_MODE) {
        int32_t mode = SYSTEM_MODE_MIG;
        return Reply(CTYPE_GET_SYSTEM_MODE, &mode, 4);
      }
      if (r.cmd_type == CTYPE_QUERY_VGPU) {
        vgpu_query_args q;
        std::memcpy(&q, r.payload.data(), sizeof q);
        q.vram_limit = 32768ull << 20;
        q.vram_usage = usage;
        return Reply(CTYPE_QUERY_VGPU, &q, sizeof q);
      }
      return Reply(static_cast<CommandType>(r.cmd_type));
    };
  }

  std::string root_;
};

// First of the file: the run mode is switched once per process, and this
// test looks at that switch.
TEST_F(SelectTest, RewritesTheTopologyAndActivatesTheInstance) {
  setenv("DMI_MIG_VISIBLE_DEVICE", "2", 1);  // device 0x44, gi 2 (slices 2-3, pipes 0-1), ci 1 (slice 3)
  ScriptedService service(MigService(1ull << 30));
  ASSERT_EQ(connect_server(), 0);
  Topology topo;
  ASSERT_EQ(topo.Surface(), 0);
  ASSERT_EQ(topo.props->NumNodes, 2u);
  const node_props_t &cpu = topo.nodes[0];
  const node_props_t &gpu = topo.nodes[1];
  EXPECT_EQ(cpu.node.KFDGpuID, 0u);
  EXPECT_EQ(gpu.node.KFDGpuID, 0x4A12u);
  // Links to hidden nodes are gone, the others renumbered.
  ASSERT_EQ(cpu.node.NumIOLinks, 1u);
  EXPECT_EQ(cpu.link[0].NodeFrom, 0u);
  EXPECT_EQ(cpu.link[0].NodeTo, 1u);
  ASSERT_EQ(gpu.node.NumIOLinks, 1u);
  EXPECT_EQ(gpu.link[0].NodeFrom, 1u);
  EXPECT_EQ(gpu.link[0].NodeTo, 0u);
  EXPECT_EQ(topo.map[0], 10u);
  EXPECT_EQ(topo.map[1], 12u);
  // The compute instance's CUs and the GPU instance's memory.
  EXPECT_EQ(gpu.node.NumFComputeCores, 1u * 4 * 16);
  EXPECT_EQ(gpu.mem[0].SizeInBytes, 32768ull << 20);
  EXPECT_EQ(get_origin_cu_count(), 64u);

  auto reqs = service.requests();
  ASSERT_EQ(reqs.size(), 3u);  // mode, process info, create
  process_info info;
  std::memcpy(&info, reqs[1].payload.data(), sizeof info);
  EXPECT_EQ(info.gpu_id, 0x4A12);
  EXPECT_EQ(info.gi_id, 2);
  EXPECT_EQ(info.ci_id, 1);
  vgpu_create_args c;
  ASSERT_EQ(reqs[2].payload.size(), sizeof c);
  std::memcpy(&c, reqs[2].payload.data(), sizeof c);
  EXPECT_EQ(c.gpu_id, 0x4A12u);
  EXPECT_EQ(c.vgpu_id, 0u);  // lowest bit of pipe mask 0011
  EXPECT_EQ(c.group_id, 0u);
  EXPECT_EQ(c.vram_limit, 32768ull << 20);
  EXPECT_EQ(c.num_cu_mask, 128u);
  EXPECT_EQ(c.cu_mask[0], 0xFFFFFFFFu);
  ASSERT_EQ(service.modes.size(), 1u);
  EXPECT_EQ(service.modes[0].mode, KFD_PROCESS_VGPU_MODE);
  EXPECT_EQ(service.modes[0].indentifier, 1u);  // 1 << pipe 0
  EXPECT_EQ(service.modes[0].gpu_id, 0x4A12u);

  // The compute instance sits on the GPU instance's lowest slice bit: a
  // queue mask is left as it is.
  HSAuint32 count = 32;
  auto *mask = static_cast<HSAuint32 *>(std::calloc(4, sizeof(HSAuint32)));
  mask[0] = 0xFFFFFFFF;
  HSAuint32 *before = mask;
  ASSERT_EQ(check_cu_mask_field(&count, &mask), 0);
  EXPECT_EQ(mask, before);
  EXPECT_EQ(count, 32u);
  std::free(mask);

  uint64_t left = 0;
  EXPECT_EQ(check_avaliable_memory(0x4A12, &left), 1);
  EXPECT_EQ(left, (32768ull << 20) - (1ull << 30));
  EXPECT_EQ(check_avaliable_memory(0x4A11, &left), -1);

  // A second selection creates the virtual device again but switches the
  // run mode only once per process.
  Topology again;
  ASSERT_EQ(again.Surface(), 0);
  EXPECT_EQ(service.modes.size(), 1u);
}

TEST_F(SelectTest, ChoosesTheNamedInstance) {
  struct Case {
    const char *env;  // null: unset
    int rc;
    int index;   // in the sorted table
    uint32_t ci;  // the chosen record's compute instance
  };
  const Case cases[] = {
      {nullptr, 0, 0, 6},
      {"1", 0, 1, 0},
      {"2", 0, 2, 1},
      {"", 0, 0, 6},  // a complete number 0
      {"3", -1, -1, 0},
      {"1x", -1, -1, 0},
      {"-1", -1, -1, 0},
      {"MIG-aaaaaaaa-0000-0000-0000-000000000001", 0, 2, 1},
      {"MIG-aaaaaaaa-0000-0000-0000-00000000000f", -1, -1, 0},
  };
  for (const Case &c : cases) {
    if (c.env)
      setenv("DMI_MIG_VISIBLE_DEVICE", c.env, 1);
    else
      unsetenv("DMI_MIG_VISIBLE_DEVICE");
    ScriptedService service(MigService());
    ASSERT_EQ(connect_server(), 0);
    Topology topo;
    EXPECT_EQ(topo.Surface(), c.rc) << (c.env ? c.env : "(unset)");
    EXPECT_EQ(active_mig_device(), c.index) << (c.env ? c.env : "(unset)");
    EXPECT_TRUE(mig_mode);
    if (c.rc == 0) {
      int count = 0;
      const mig_device_t *t = mig_device_table(&count);
      EXPECT_EQ(t[c.index].ci_id, c.ci);
    } else {
      // A refused choice leaves the topology and the hooks refusing.
      EXPECT_EQ(topo.props->NumNodes, 4u);
      uint64_t size = 0;
      EXPECT_EQ(check_avaliable_memory(0x4A12, &size), -1);
      HSAuint32 count = 0;
      auto *mask = static_cast<HSAuint32 *>(std::calloc(4, sizeof(HSAuint32)));
      EXPECT_EQ(check_cu_mask_field(&count, &mask), -1);
      std::free(mask);
    }
  }
}

TEST_F(SelectTest, QueueMaskMovesToTheComputeInstance) {
  // gi 2 / ci 0: its slice is bit 1, one above the GPU instance's lowest
  // bit, with 16 CUs per slice.  A mask of CUs 0-31 keeps the instance's 16
  // and moves them up by one slice.
  setenv("DMI_MIG_VISIBLE_DEVICE", "1", 1);
  ScriptedService service(MigService());
  ASSERT_EQ(connect_server(), 0);
  Topology topo;
  ASSERT_EQ(topo.Surface(), 0);
  HSAuint32 n = 32;
  auto *mask = static_cast<HSAuint32 *>(std::calloc(4, sizeof(HSAuint32)));
  mask[0] = 0xFFFFFFFF;
  mask[3] = 0xFFFFFFFF;
  ASSERT_EQ(check_cu_mask_field(&n, &mask), 0);
  EXPECT_EQ(n, 128u);
  EXPECT_EQ(mask[0], 0xFFFF0000u);
  EXPECT_EQ(mask[1], 0u);
  EXPECT_EQ(mask[3], 0u);
  std::free(mask);
}

TEST_F(SelectTest, WithoutPartitioningNothingChanges) {
  struct Case {
    const char *what;
    bool skip;
    ScriptedService::Script script;
  };
  const Case cases[] = {
      {"skipped", true, MigService()},
      {"mode none", false,
       [](const Request &) {
         int32_t mode = SYSTEM_MODE_NONE;
         return Reply(CTYPE_GET_SYSTEM_MODE, &mode, 4);
       }},
      {"no service", false, [](const Request &) { return std::string(); }},
  };
  for (const Case &c : cases) {
    if (c.skip)
      setenv("DMI_MIG_SKIP_MODULE", "1", 1);
    else
      setenv("DMI_MIG_SKIP_MODULE", "2", 1);  // any other value is ignored
    ScriptedService service(c.script);
    ASSERT_EQ(connect_server(), 0);
    Topology topo;
    EXPECT_EQ(topo.Surface(), 0) << c.what;
    EXPECT_FALSE(mig_mode) << c.what;
    EXPECT_EQ(topo.props->NumNodes, 4u) << c.what;
    uint64_t size = 7;
    EXPECT_EQ(check_avaliable_memory(1, &size), 0);
    EXPECT_EQ(service.requests().size(), c.skip ? 0u : 1u) << c.what;
  }
  unsetenv("DMI_MIG_SKIP_MODULE");
}

TEST_F(SelectTest, UsageAboveTheLimitLeavesNoMemory) {
  ScriptedService service(MigService(40000ull << 20));
  ASSERT_EQ(connect_server(), 0);
  Topology topo;
  ASSERT_EQ(topo.Surface(), 0);
  int count = 0;
  const mig_device_t *t = mig_device_table(&count);
  uint64_t left = 99;
  EXPECT_EQ(check_avaliable_memory(t[active_mig_device()].gpu_id, &left), 1);
  EXPECT_EQ(left, 0u);
}

}  // namespace
