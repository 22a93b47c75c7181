// The topology reader and snapshot against KFD, procfs and processor sysfs
// fixtures under a temporary simulation root.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/mkfd-sim/machine.h"
#include "platform/abi/zmu_ids.h"
#include "platform/drm/drm_info.h"
#include "platform/paths/paths.h"
#include "qxmgr/topology.h"
#include "qxmgr/topology_snapshot.h"

namespace {

using Props = std::vector<std::pair<std::string, uint64_t>>;

// Pairs become lines in the order given, and that order can matter to a test: NodeFileRules places
// a p2p link count ahead of the io-link count on purpose, so do not sort or deduplicate here.
std::string PropText(const Props &props) {
  std::string text;
  for (const auto &[name, value] : props)
    text += name + " " + std::to_string(value) + "\n";
  return text;
}

// A temporary machine: every absolute path below is relative to it.
class SimRoot {
 public:
  // The root travels to the code under test through a process-wide environment variable, and
  // setenv overwrites any earlier value. Two live SimRoot objects would therefore redirect each
  // other's paths, and the first one destroyed would unset the variable for both. Tests keep one
  // at a time, which is why looped cases construct it inside the loop body.
  SimRoot() : root_(platform::sim::MakeTempRoot("topology")) {
    setenv(platform::kSimRootEnv, root_.c_str(), 1);
  }
  ~SimRoot() {
    unsetenv(platform::kSimRootEnv);
    platform::sim::RemoveTree(root_);
  }
  // Creates the missing parent directories, then replaces the whole file, since an ofstream opened
  // this way truncates. Tests use this to overwrite single files after WriteMachine has laid down
  // a complete machine.
  void Write(const std::string &path, const std::string &text) const {
    std::string full = root_ + path;
    // The search starts one past the slash that opens the path, so the first prefix found is the
    // first directory below the root. For "/proc/cpuinfo" it makes root/proc and stops, leaving
    // the last component to become the file. mkdir failing because the directory exists is
    // expected and ignored.
    for (size_t pos = full.find('/', root_.size() + 1); pos != std::string::npos;
         pos = full.find('/', pos + 1))
      mkdir(full.substr(0, pos).c_str(), 0755);
    std::ofstream(full) << text;
  }
  void Remove(const std::string &path) const { platform::sim::RemoveTree(root_ + path); }
  // Reuses the parent creation in Write: the placeholder file forces the directory itself into
  // existence. The directory is thus not strictly empty, so code that lists it will meet an entry
  // called .keep.
  void Mkdir(const std::string &path) const { Write(path + "/.keep", ""); }

 private:
  std::string root_;
};

const std::string kNodes = "/sys/devices/virtual/kfd/kfd/topology/nodes";

std::string NodeDir(int n) { return kNodes + "/" + std::to_string(n); }

// The APIC id of processor p.
uint32_t ApicId(int p) { return static_cast<uint32_t>(2 * p); }

// Writes one record per processor, each closed by a blank line. A null vendor leaves the vendor_id
// line out altogether, which CpuInfoRules uses to test the fallback. APIC ids are twice the
// processor number (0, 2, 4, 6), so a mix-up between the two numberings shows in the results.
void WriteCpuInfo(const SimRoot &root, int cpus, const char *vendor = "MaravelGenuine",
                  const std::string &model = "Maravel Test CPU @ 2.0GHz") {
  std::string text;
  for (int p = 0; p < cpus; ++p) {
    text += "processor\t: " + std::to_string(p) + "\n";
    if (vendor != nullptr)
      text += std::string("vendor_id\t: ") + vendor + "\n";
    text += "model name\t: " + model + "\n";
    text += "apicid\t\t: " + std::to_string(ApicId(p)) + "\n\n";
  }
  root.Write("/proc/cpuinfo", text);
}

// Processors 0..cpus-1 on NUMA node 0: a private L1 data and L2 cache each,
// and one L3 shared by all of them.
void WriteCpuCaches(const SimRoot &root, int cpus) {
  for (int p = 0; p < cpus; ++p) {
    std::string dir = "/sys/devices/system/node/node0/cpu" + std::to_string(p) + "/cache";
    struct Index {
      const char *level;
      const char *type;
      const char *size;
      std::string list;
      std::string map;
    };
    char own[16];
    // The mask has just the processor's own bit, so processor 2 gets 00000004 and shares its L1
    // and L2 with nobody. Eight hex digits and the terminator fit easily in the 16 bytes.
    snprintf(own, sizeof(own), "%08x", 1u << p);
    // The L3 list follows cpus, but its map is the constant 0000000f, which describes processors 0
    // to 3. The two agree only for four processors, the number WriteMachine passes; another count
    // needs a computed mask here.
    const Index indexes[] = {
        {"1", "Data", "32K", std::to_string(p), own},
        {"2", "Unified", "1024K", std::to_string(p), own},
        {"3", "Unified", "32M", "0-" + std::to_string(cpus - 1), "0000000f"},
    };
    for (int i = 0; i < 3; ++i) {
      std::string idx = dir + "/index" + std::to_string(i);
      root.Write(idx + "/level", std::string(indexes[i].level) + "\n");
      root.Write(idx + "/type", std::string(indexes[i].type) + "\n");
      root.Write(idx + "/size", std::string(indexes[i].size) + "\n");
      root.Write(idx + "/coherency_line_size", "64\n");
      root.Write(idx + "/ways_of_associativity", "8\n");
      root.Write(idx + "/physical_line_partition", "1\n");
      root.Write(idx + "/shared_cpu_list", indexes[i].list + "\n");
      root.Write(idx + "/shared_cpu_map", indexes[i].map + "\n");
    }
  }
}

struct GpuFixture {
  uint32_t gpu_id;
  uint32_t vendor_id;
  uint32_t device_id;
  uint32_t subsystem;
  int render_minor;
  uint32_t family_id;
  bool ecc_status_off;
};

// Sysfs node n is described by kGpus[n - 1]. The two rows differ in device, subsystem, family and
// render minor so that a value taken from the wrong node is noticed. In decimal, as the properties
// files print them, the device ids are 25104 and 25015.
const GpuFixture kGpus[] = {
    {0x1111, ZMU_VENDOR_ID, 0x6210, 0x62b0, 128, 141, false},
    {0x2222, ZMU_VENDOR_ID, 0x61b7, 0x61c7, 129, 142, true},
};

// One CPU node (sysfs 0) and the GPUs of kGpus (sysfs 1, 2), each GPU with a
// PCI Express link to the CPU; with p2p, also an XGMI peer link between the
// GPUs.
void WriteMachine(const SimRoot &root, bool p2p, int generation = 1) {
  const int cpus = 4;
  WriteCpuInfo(root, cpus);
  WriteCpuCaches(root, cpus);
  root.Write("/sys/devices/virtual/kfd/kfd/topology/generation_id",
             std::to_string(generation) + "\n");
  root.Write("/sys/devices/virtual/kfd/kfd/topology/system_properties",
             PropText({{"platform_oem", 1234}, {"platform_id", 5}, {"platform_rev", 2}}));

  root.Write(NodeDir(0) + "/gpu_id", "0\n");
  root.Write(NodeDir(0) + "/properties",
             PropText({{"cpu_cores_count", cpus},
                       {"simd_count", 0},
                       {"mem_banks_count", 1},
                       {"caches_count", 0},
                       {"io_links_count", 2},
                       {"cpu_core_id_base", 0},
                       {"simd_id_base", 0},
                       {"capability", 0},
                       {"vendor_id", 0},
                       {"device_id", 0},
                       {"drm_render_minor", 0}}));
  root.Write(NodeDir(0) + "/mem_banks/0/properties",
             PropText({{"heap_type", 0}, {"size_in_bytes", 34359738368ull}, {"width", 64}}));
  // The CPU has one link per GPU: link 0 goes to node 1 and link 1 to node 2. Its io_links_count
  // of 2 above has to stay in step with this loop.
  for (int l = 0; l < 2; ++l)
    root.Write(NodeDir(0) + "/io_links/" + std::to_string(l) + "/properties",
               PropText({{"type", 2}, {"node_from", 0}, {"node_to", l + 1}, {"weight", 20}}));

  for (int g = 0; g < 2; ++g) {
    const GpuFixture &gpu = kGpus[g];
    int n = g + 1;
    root.Write(NodeDir(n) + "/gpu_id", std::to_string(gpu.gpu_id) + "\n");
    Props props = {{"cpu_cores_count", 0},
                   {"simd_count", 256},
                   {"mem_banks_count", 1},
                   {"caches_count", 1},
                   {"io_links_count", 1}};
    // The p2p count is pushed after io_links_count, so the reader ends up with 1 + 1 = 2 links for
    // the GPU. The opposite order gives a different total, as NodeFileRules shows.
    if (p2p)
      props.push_back({"p2p_links_count", 1});
    // Several values are picked to exercise conversions: simd_id_base exceeds a signed 32-bit
    // integer, debug_prop needs more than 32 bits, and both firmware words are wider than the ten
    // bits that are kept. There is no num_xcc and no register size, so those results come from the
    // reader's own defaults.
    Props rest = {{"cpu_core_id_base", 0},
                  {"simd_id_base", 2147487744u},
                  {"capability", 671588992u},
                  {"debug_prop", 0x1234567890ull},
                  {"max_waves_per_simd", 10},
                  {"lds_size_in_kb", 64},
                  {"wave_front_size", 64},
                  {"array_count", 32},
                  {"simd_arrays_per_engine", 2},
                  {"cu_per_simd_array", 16},
                  {"simd_per_cu", 4},
                  {"fw_version", 4660},
                  {"vendor_id", gpu.vendor_id},
                  {"device_id", gpu.device_id},
                  {"subsystem_device", gpu.subsystem},
                  {"location_id", 768u + 256u * g},
                  {"domain", 0},
                  {"local_mem_size", 34359738368ull},
                  {"drm_render_minor", static_cast<uint64_t>(gpu.render_minor)},
                  {"sdma_fw_version", 0x1ff5},
                  {"unique_id", 123456789ull + g},
                  {"num_sdma_engines", 2},
                  {"num_cp_queues", 24},
                  {"gfx_target_version", 90208}};
    props.insert(props.end(), rest.begin(), rest.end());
    root.Write(NodeDir(n) + "/properties", PropText(props));
    Props bank = {{"heap_type", 1}, {"size_in_bytes", 34359738368ull}, {"width", 4096}};
    // Only the second GPU's bank carries the key, so the tests can tell an absent ecc_status from
    // one that is present and 0.
    if (gpu.ecc_status_off)
      bank.push_back({"ecc_status", 0});
    root.Write(NodeDir(n) + "/mem_banks/0/properties", PropText(bank));
    // The sibling list holds several numbers on one line, which PropText cannot express, so it is
    // appended as raw text after the ordinary properties.
    root.Write(NodeDir(n) + "/caches/0/properties",
               PropText({{"processor_id_low", 2147487744u},
                         {"level", 1},
                         {"size", 16},
                         {"cache_line_size", 64},
                         {"association", 4},
                         {"type", 5}}) +
                   "sibling_map 1,1,0,0\n");
    root.Write(NodeDir(n) + "/io_links/0/properties",
               PropText({{"type", 2}, {"node_from", static_cast<uint64_t>(n)}, {"node_to", 0},
                         {"weight", 20}}));
    // With two GPUs at nodes 1 and 2, 3 - n names the other one: node 1 links to 2 and node 2
    // links to 1.
    if (p2p)
      root.Write(NodeDir(n) + "/p2p_links/0/properties",
                 PropText({{"type", 11},
                           {"node_from", static_cast<uint64_t>(n)},
                           {"node_to", static_cast<uint64_t>(3 - n)},
                           {"weight", 15}}));
    // The render device is an ordinary text file here. The fixture DRM layer takes the family id
    // and the marketing name from it, while the topology code opens it as it would a device node.
    root.Write("/dev/dri/renderD" + std::to_string(gpu.render_minor),
               "family_id " + std::to_string(gpu.family_id) + "\nmarketing_name Fixture GPU\n");
  }
}

// Pins the number of available processors, which would otherwise depend on the host running the
// test. The default of 4 matches the cpuinfo that WriteMachine writes; a cpuinfo with more
// processors makes the read fail.
class TestTopology : public Topology {
 public:
  int processors = 4;

 protected:
  int GetAvailableProcessors() const override { return processors; }
};

// Calls a hook before answering the family id, so that a test can change the
// topology while a read is under way.
class HookedDrm : public platform::DrmInfo {
 public:
  std::function<void()> before_family;
  int family_calls = 0;
  bool MarketingName(int minor, std::string &name) override {
    return platform::FixtureDrmInfo().MarketingName(minor, name);
  }
  bool FamilyId(int minor, uint32_t &family_id) override {
    // Counted before the hook runs, so a hook sees 1 during the first query and can act on that
    // one alone.
    ++family_calls;
    if (before_family)
      before_family();
    return platform::FixtureDrmInfo().FamilyId(minor, family_id);
  }
};

// Narrows the 16-bit name and stops at the terminator or after 64 units, so an unterminated array
// is not overrun. The 8-bit overload below has no such limit and needs a terminated string.
std::string Ascii(const uint16_t *name) {
  std::string s;
  for (int i = 0; i < 64 && name[i] != 0; ++i)
    s.push_back(static_cast<char>(name[i]));
  return s;
}

std::string Ascii(const uint8_t *name) { return std::string(reinterpret_cast<const char *>(name)); }

TEST(TopologyReader, OneCpuTwoGpusWithAndWithoutPeerLinks) {
  struct Link {
    uint32_t type, to, weight;
  };
  struct Case {
    bool p2p;
    std::vector<Link> gpu1_links;
    std::vector<Link> gpu2_links;
  };
  // Without peer links each GPU also gets a path to the other through the CPU, with the weights
  // added: 20 + 20 = 40. With p2p the direct link of type 11 and weight 15 stands in that place
  // and no path through the CPU is added.
  const Case cases[] = {
      {false, {{2, 0, 20}, {2, 2, 40}}, {{2, 0, 20}, {2, 1, 40}}},
      {true, {{2, 0, 20}, {11, 2, 15}}, {{2, 0, 20}, {11, 1, 15}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.p2p ? "with p2p links" : "without p2p links");
    SimRoot root;
    WriteMachine(root, c.p2p);
    TestTopology topo;
    // A reader that has not read anything yet reports a change when a generation file exists. A
    // successful build records the generation, 1 here, after which the same question answers
    // false.
    ASSERT_TRUE(topo.IsTopologyChanged());
    ASSERT_TRUE(topo.BuildTopology());
    EXPECT_FALSE(topo.IsTopologyChanged());
    EXPECT_EQ(topo.GetGenerationIdOfLastRead(), 1);
    EXPECT_EQ(topo.GetProcessorVendor(), GENUINE_MARAVEL);

    const HsaSystemProperties &sys = topo.GetSystemProperties();
    EXPECT_EQ(sys.NumNodes, 3u);
    EXPECT_EQ(sys.PlatformOem, 1234u);
    EXPECT_EQ(sys.PlatformId, 5u);
    EXPECT_EQ(sys.PlatformRev, 2u);
    ASSERT_EQ(topo.GetNodeCount(), 3u);
    ASSERT_EQ(topo.GetMapUserToSysfsNodeIdSize(), 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(topo.GetMapUserToSysfsNodeId()[i], i);

    // The CPU node: names from cpuinfo, caches from the processor tree
    // (three for processor 0, the shared L3 counted once), direct links only.
    const NodeProperties &cpu = topo.GetNode(0);
    EXPECT_EQ(cpu.node.NumCPUCores, 4u);
    EXPECT_EQ(Ascii(cpu.node.AMDName), "MaravelGenuine");
    EXPECT_EQ(Ascii(cpu.node.MarketingName), "Maravel Test CPU @ 2.0GHz");
    // Processor 0 contributes L1, L2 and L3, and the other three contribute L1 and L2 each: 3 + 3
    // * 2 = 9. Counting the L3 for every processor would give 12.
    ASSERT_EQ(cpu.node.NumCaches, 9u);
    ASSERT_EQ(cpu.cache.size(), 9u);
    int l3 = 0;
    for (const HsaCacheProperties &cache : cpu.cache) {
      EXPECT_NE(cache.CacheType & kHsaCacheTypeCpu, 0u);
      if (cache.CacheLevel == 3) {
        ++l3;
        EXPECT_EQ(cache.CacheSize, 32u * 1048576u);
        EXPECT_EQ(cache.ProcessorIdLow, ApicId(0));
        // A "Unified" cache is reported as data plus instruction, while the "Data" L1 below gets
        // the data bit only. The CPU bit is added to both.
        EXPECT_EQ(cache.CacheType, kHsaCacheTypeCpu | kHsaCacheTypeData | kHsaCacheTypeInstruction);
        // The sibling map is indexed by APIC id and not by processor number, so the entries set
        // are 0, 2, 4 and 6. Entry 1 must stay clear; it would be set if processor 1 were used
        // directly as an index.
        for (int p = 0; p < 4; ++p)
          EXPECT_EQ(cache.SiblingMap[ApicId(p)], 1u) << p;
        EXPECT_EQ(cache.SiblingMap[1], 0u);
      } else if (cache.CacheLevel == 1) {
        EXPECT_EQ(cache.CacheSize, 32768u);
        EXPECT_EQ(cache.CacheType, kHsaCacheTypeCpu | kHsaCacheTypeData);
        EXPECT_EQ(cache.SiblingMap[cache.ProcessorIdLow], 1u);
      }
      EXPECT_EQ(cache.CacheLineSize, 64u);
      EXPECT_EQ(cache.CacheAssociativity, 8u);
    }
    EXPECT_EQ(l3, 1);
    ASSERT_EQ(cpu.node.NumIOLinks, 2u);
    EXPECT_EQ(cpu.link[0].NodeTo, 1u);
    EXPECT_EQ(cpu.link[1].NodeTo, 2u);

    const std::vector<Link> *expected_links[] = {&c.gpu1_links, &c.gpu2_links};
    for (int g = 0; g < 2; ++g) {
      SCOPED_TRACE("gpu " + std::to_string(g));
      const NodeProperties &gpu = topo.GetNode(g + 1);
      EXPECT_EQ(gpu.node.KFDGpuID, kGpus[g].gpu_id);
      EXPECT_EQ(gpu.node.EngineId.ui32.uCode, 0x234u);
      EXPECT_EQ(gpu.node.EngineId.ui32.Major, 9u);
      EXPECT_EQ(gpu.node.EngineId.ui32.Minor, 2u);
      // Both properties files say 90208, which reads as 9.2.8, yet the second GPU is expected to
      // have stepping 6. Its row in the device table takes precedence over the target version in
      // the file.
      EXPECT_EQ(gpu.node.EngineId.ui32.Stepping, g == 0 ? 8u : 6u);
      // Only the low ten bits survive, giving 0x3f5. The engine firmware word is cut the same way:
      // 4660 is 0x1234, and its low ten bits are the 0x234 checked above.
      EXPECT_EQ(gpu.node.uCodeEngineVersions.Value, 0x1ff5u & 0x3ff);
      EXPECT_EQ(uint64_t{gpu.node.DebugProperties.Value}, 0x1234567890ull);
      // Derived from the file's array_count divided by simd_arrays_per_engine: 32 / 2 = 16.
      EXPECT_EQ(gpu.node.NumShaderBanks, 16u);
      EXPECT_EQ(gpu.node.NumXcc, 1u);
      EXPECT_EQ(gpu.node.NumCpQueues, 24u);
      EXPECT_EQ(gpu.node.FamilyID, kGpus[g].family_id);
      EXPECT_EQ(gpu.node.SGPRSizePerCU, 0x4000u);
      EXPECT_EQ(gpu.node.VGPRSizePerCU, 0x80000u);
      EXPECT_EQ(Ascii(gpu.node.AMDName), g == 0 ? "Torvan" : "Pellam");
      EXPECT_EQ(Ascii(gpu.node.MarketingName), g == 0 ? "QZ70SM_AI" : "QZ70SM_B");
      // Only the Pellam board's bank reports ECC off.
      EXPECT_EQ(gpu.node.CtrlInfInSysMem, g == 0 ? 0u : 1u);
      ASSERT_EQ(gpu.mem.size(), 1u);
      EXPECT_EQ(gpu.mem[0].HeapType, 1u);
      EXPECT_EQ(uint64_t{gpu.mem[0].SizeInBytes}, 34359738368ull);
      ASSERT_EQ(gpu.cache.size(), 1u);
      EXPECT_EQ(gpu.cache[0].CacheType, 5u);
      EXPECT_EQ(gpu.cache[0].SiblingMap[0], 1u);
      EXPECT_EQ(gpu.cache[0].SiblingMap[1], 1u);
      EXPECT_EQ(gpu.cache[0].SiblingMap[2], 0u);
      // The vector has one slot for every other node, 3 - 1 = 2, whether or not it is used.
      // NumIOLinks tells how many slots hold a link, so loops over links must be bounded by it and
      // not by the vector's size.
      ASSERT_EQ(gpu.link.size(), 2u);
      ASSERT_EQ(gpu.node.NumIOLinks, expected_links[g]->size());
      for (size_t l = 0; l < expected_links[g]->size(); ++l) {
        EXPECT_EQ(gpu.link[l].IoLinkType, (*expected_links[g])[l].type) << l;
        EXPECT_EQ(gpu.link[l].NodeFrom, static_cast<uint32_t>(g + 1)) << l;
        EXPECT_EQ(gpu.link[l].NodeTo, (*expected_links[g])[l].to) << l;
        EXPECT_EQ(gpu.link[l].Weight, (*expected_links[g])[l].weight) << l;
      }
    }
  }
}

// A pass counts only if the generation is the same at its end as at its start. Pass one starts at
// 7 and ends at 8, so its data is dropped and pass two reads all nodes again, including the one
// whose file changed meanwhile.
TEST(TopologyReader, GenerationChangeMidReadRereadsEverything) {
  SimRoot root;
  WriteMachine(root, false, 7);
  HookedDrm drm;
  // The first family query (node 1 of pass one) moves the topology on: the
  // generation becomes 8 and GPU 2 gets another device id.
  drm.before_family = [&] {
    // Later calls must leave the files alone, or the second pass would be upset as well and the
    // read would not settle.
    if (drm.family_calls != 1)
      return;
    root.Write("/sys/devices/virtual/kfd/kfd/topology/generation_id", "8\n");
    std::ifstream in(platform::Resolve(NodeDir(2) + "/properties"));
    // The extra parentheses keep the declaration from being parsed as a function. The stream must
    // be read in full before Write truncates the same file below.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = text.find("device_id 25015");
    ASSERT_NE(pos, std::string::npos);
    // The search string is 15 characters long, ten for the key with its space and five for the
    // number 25015 (0x61b7). The new id 25104 is 0x6210, the other GPU's device, so the name must
    // turn from Pellam to Torvan.
    text.replace(pos, 15, "device_id 25104");
    root.Write(NodeDir(2) + "/properties", text);
  };
  platform::SetDrm(&drm);
  TestTopology topo;
  // The result is kept and checked only after the DRM hook is removed. An ASSERT that returned
  // first would leave the global pointer aimed at a local object that no longer exists.
  bool ok = topo.BuildTopology();
  platform::SetDrm(nullptr);
  ASSERT_TRUE(ok);
  // Two passes of two GPUs each.
  EXPECT_EQ(drm.family_calls, 4);
  EXPECT_EQ(topo.GetGenerationIdOfLastRead(), 8);
  EXPECT_EQ(topo.GetNode(2).node.DeviceId, 0x6210);
  EXPECT_EQ(Ascii(topo.GetNode(2).node.AMDName), "Torvan");
  // The indirect links were rebuilt from the direct ones, not appended twice.
  EXPECT_EQ(topo.GetNode(1).node.NumIOLinks, 2u);
  EXPECT_EQ(topo.GetNode(2).node.NumIOLinks, 2u);
  EXPECT_FALSE(topo.IsTopologyChanged());
}

// The hook raises the generation on every family query, so no pass can end on the number it
// started with. The reader gives up after kMaxReadPasses passes, each with two queries, and leaves
// neither nodes nor a recorded generation behind.
TEST(TopologyReader, TopologyThatNeverSettlesFailsTheRead) {
  SimRoot root;
  WriteMachine(root, false, 1);
  HookedDrm drm;
  int generation = 1;
  drm.before_family = [&] {
    root.Write("/sys/devices/virtual/kfd/kfd/topology/generation_id",
               std::to_string(++generation) + "\n");
  };
  platform::SetDrm(&drm);
  TestTopology topo;
  bool ok = topo.BuildTopology();
  platform::SetDrm(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(topo.GetNodeCount(), 0u);
  EXPECT_EQ(topo.GetGenerationIdOfLastRead(), -1);
  EXPECT_EQ(drm.family_calls, 2 * Topology::kMaxReadPasses);
}

// The number's base follows its prefix as in C: 0x10 is 16 and 010 is octal 8. A final newline is
// optional. Without the file there is no topology, and a fresh reader then reports no change, so
// callers have nothing to read.
TEST(TopologyReader, GenerationIdFile) {
  struct Case {
    const char *text;  // nullptr: no file
    bool exists;
    bool ok;
    int id;
  };
  const Case cases[] = {
      {"0x10\n", true, true, 16}, {"42\n", true, true, 42}, {"010", true, true, 8},
      {nullptr, false, false, 0},
  };
  for (const Case &c : cases) {
    SimRoot root;
    if (c.text != nullptr)
      root.Write("/sys/devices/virtual/kfd/kfd/topology/generation_id", c.text);
    TestTopology topo;
    int id = 0;
    EXPECT_EQ(topo.IsTopologyExist(), c.exists);
    EXPECT_EQ(topo.GetGenerationId(&id), c.ok);
    if (c.ok) {
      EXPECT_EQ(id, c.id) << c.text;
    }
    EXPECT_EQ(topo.IsTopologyChanged(), c.ok);
  }
}

TEST(TopologyReader, NodeFileRules) {
  SimRoot root;
  WriteMachine(root, false);
  // GPU 1: p2p count before the io-link count (the assignment wins), an
  // odd firmware word; GPU 2 is missing from the gfx table and only named by
  // its target version.
  root.Write(NodeDir(1) + "/properties",
             PropText({{"p2p_links_count", 0},
                       {"io_links_count", 1},
                       {"mem_banks_count", 1},
                       {"fw_version", 4660},
                       {"vendor_id", ZMU_VENDOR_ID},
                       {"device_id", 0x6210},
                       {"drm_render_minor", 128},
                       {"num_xcc", 4}}));
  // The target version supplies the name when the device table has no row: 90208 is split into 09,
  // 02 and 08, each padded to two digits, giving GFX090208. A vgpr_size_per_cu of 0 counts as not
  // given and is replaced by the default 0x80000.
  root.Write(NodeDir(2) + "/properties",
             PropText({{"io_links_count", 1},
                       {"mem_banks_count", 1},
                       {"vendor_id", 0x1234},
                       {"device_id", 0x7777},
                       {"drm_render_minor", 129},
                       {"gfx_target_version", 90208},
                       {"vgpr_size_per_cu", 0}}));
  // The rewritten files no longer mention caches_count, so the count stays 0 and the removed
  // directories are not missed. With a count of 1 the same removal fails the read, as
  // BrokenFilesFailTheRead shows.
  root.Remove(NodeDir(1) + "/caches");
  root.Remove(NodeDir(2) + "/caches");
  TestTopology topo;
  ASSERT_TRUE(topo.BuildTopology());
  const HsaNodeProperties &g1 = topo.GetNode(1).node;
  EXPECT_EQ(g1.EngineId.ui32.uCode, 0x234u);
  EXPECT_EQ(g1.NumXcc, 4u);
  EXPECT_EQ(g1.NumCaches, 0u);
  // The p2p key set the flag: no links through the CPU for anybody.
  EXPECT_EQ(g1.NumIOLinks, 1u);
  EXPECT_EQ(topo.GetNode(2).node.NumIOLinks, 1u);
  const HsaNodeProperties &g2 = topo.GetNode(2).node;
  EXPECT_EQ(Ascii(g2.AMDName), "GFX090208");
  EXPECT_EQ(g2.VGPRSizePerCU, 0x80000u);
  // Another vendor: the name comes from the DRM library.
  EXPECT_EQ(Ascii(g2.MarketingName), "Fixture GPU");
  EXPECT_EQ(g2.FamilyID, 142u);
  // The bank file from WriteMachine still says ecc_status 0, but the flag is not raised for this
  // vendor and device, unlike the Pellam board in the first test.
  EXPECT_EQ(g2.CtrlInfInSysMem, 0u);
}

// An unidentifiable GPU does not fail the read and stays in the node list. It gets empty names and
// zero register sizes, and its family id stays 0 even though its render file offers 142.
TEST(TopologyReader, UnknownGpuWithoutTargetVersionKeepsNoNames) {
  SimRoot root;
  WriteMachine(root, false);
  root.Write(NodeDir(2) + "/properties",
             PropText({{"io_links_count", 1},
                       {"mem_banks_count", 1},
                       {"vendor_id", ZMU_VENDOR_ID},
                       {"device_id", 0x7777},
                       {"drm_render_minor", 129}}));
  root.Remove(NodeDir(2) + "/caches");
  TestTopology topo;
  ASSERT_TRUE(topo.BuildTopology());
  const HsaNodeProperties &g2 = topo.GetNode(2).node;
  EXPECT_EQ(g2.AMDName[0], 0u);
  EXPECT_EQ(g2.MarketingName[0], 0u);
  EXPECT_EQ(g2.VGPRSizePerCU, 0u);
  EXPECT_EQ(g2.SGPRSizePerCU, 0u);
  EXPECT_EQ(g2.FamilyID, 0u);
}

TEST(TopologyReader, MissingRenderDeviceLeavesTheNodeOut) {
  SimRoot root;
  WriteMachine(root, false);
  root.Remove("/dev/dri/renderD128");
  TestTopology topo;
  ASSERT_TRUE(topo.BuildTopology());
  EXPECT_EQ(topo.GetSystemProperties().NumNodes, 2u);
  // The map has an entry for each sysfs node while the user ids are packed without holes: user 0
  // is sysfs 0 and user 1 is sysfs 2. NumNodes, and not the map's size, tells how many nodes there
  // are.
  ASSERT_EQ(topo.GetMapUserToSysfsNodeIdSize(), 3);
  EXPECT_EQ(topo.GetMapUserToSysfsNodeId()[0], 0);
  EXPECT_EQ(topo.GetMapUserToSysfsNodeId()[1], 2);
  // The CPU's link toward the missing GPU is skipped without a gap.
  const NodeProperties &cpu = topo.GetNode(0);
  ASSERT_EQ(cpu.node.NumIOLinks, 1u);
  // The file says node_to 2, a sysfs id. Links are stored with user ids, so the remaining GPU
  // appears as node 1.
  EXPECT_EQ(cpu.link[0].NodeTo, 1u);
  EXPECT_EQ(cpu.link.size(), 1u);
  EXPECT_EQ(topo.GetNode(1).node.KFDGpuID, kGpus[1].gpu_id);
  uint32_t sys = 0;
  // The map is longer than the node count: an id at NumNodes still maps.
  EXPECT_TRUE(topo.GetMapNodeId(2, &sys));
  EXPECT_FALSE(topo.GetMapNodeId(3, &sys));
  uint32_t user = 0;
  EXPECT_TRUE(topo.MapSysfsToUserNodeId(2, &user));
  EXPECT_EQ(user, 1u);
}

// A damaged topology gives no partial result: the node list is empty and the last generation is
// -1. Each case starts from a complete machine in its own root, so the single damage applied is
// the sole reason for the failure.
TEST(TopologyReader, BrokenFilesFailTheRead) {
  struct Case {
    const char *what;
    std::function<void(const SimRoot &)> damage;
  };
  const Case cases[] = {
      {"missing io-link file", [](const SimRoot &r) { r.Remove(NodeDir(1) + "/io_links/0"); }},
      {"missing memory bank", [](const SimRoot &r) { r.Remove(NodeDir(2) + "/mem_banks/0"); }},
      {"missing cache file", [](const SimRoot &r) { r.Remove(NodeDir(1) + "/caches/0"); }},
      {"node_from of another node",
       [](const SimRoot &r) {
         r.Write(NodeDir(1) + "/io_links/0/properties",
                 PropText({{"type", 2}, {"node_from", 2}, {"node_to", 0}, {"weight", 20}}));
       }},
      {"render minor 0",
       [](const SimRoot &r) {
         r.Write(NodeDir(1) + "/properties", PropText({{"drm_render_minor", 0}}));
       }},
      {"unreadable cpuinfo", [](const SimRoot &r) { r.Remove("/proc/cpuinfo"); }},
      {"processor beyond the count",
       [](const SimRoot &r) { WriteCpuInfo(r, 5); }},
      {"CPU node without processor directories",
       [](const SimRoot &r) {
         // Neither the NUMA node's directory nor the general cpu directory now holds a processor,
         // so a CPU node that claims four cores has nothing to take its caches from.
         r.Remove("/sys/devices/system/node/node0");
         r.Mkdir("/sys/devices/system/cpu");
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SimRoot root;
    WriteMachine(root, false);
    c.damage(root);
    TestTopology topo;
    EXPECT_FALSE(topo.BuildTopology());
    EXPECT_EQ(topo.GetNodeCount(), 0u);
    EXPECT_EQ(topo.GetGenerationIdOfLastRead(), -1);
  }
}

// One reader is used for both reads to show that the second does not keep leftovers of the first.
// The CPU node must be rewritten with a single link because its second one leads to the removed
// GPU.
TEST(TopologyReader, ShrinkingTopologyDropsSurplusNodes) {
  SimRoot root;
  WriteMachine(root, false);
  TestTopology topo;
  ASSERT_TRUE(topo.BuildTopology());
  ASSERT_EQ(topo.GetNodeCount(), 3u);
  root.Remove(NodeDir(2));
  root.Write(NodeDir(0) + "/properties",
             PropText({{"cpu_cores_count", 4}, {"mem_banks_count", 1}, {"io_links_count", 1}}));
  // The generation has to move too; otherwise IsTopologyChanged answers false and the shrunken
  // tree goes unnoticed.
  root.Write("/sys/devices/virtual/kfd/kfd/topology/generation_id", "2\n");
  ASSERT_TRUE(topo.IsTopologyChanged());
  ASSERT_TRUE(topo.BuildTopology());
  EXPECT_EQ(topo.GetNodeCount(), 2u);
  // The map keeps its larger length.
  EXPECT_EQ(topo.GetMapUserToSysfsNodeIdSize(), 3);
  EXPECT_EQ(topo.GetNode(1).link.size(), 1u);
}

// The CPU's properties still announce two links although the io_links directory is gone. With one
// node left the link files are not opened, and NumIOLinks is brought down to 0 instead of keeping
// the announced 2.
TEST(TopologyReader, SingleNodeReadsNoLinks) {
  SimRoot root;
  WriteMachine(root, false);
  root.Remove(NodeDir(1));
  root.Remove(NodeDir(2));
  root.Remove(NodeDir(0) + "/io_links");
  TestTopology topo;
  ASSERT_TRUE(topo.BuildTopology());
  ASSERT_EQ(topo.GetNodeCount(), 1u);
  EXPECT_TRUE(topo.GetNode(0).link.empty());
  EXPECT_EQ(topo.GetNode(0).node.NumIOLinks, 0u);
}

TEST(TopologyReader, CacheSiblingListStopsAt256) {
  SimRoot root;
  WriteMachine(root, false);
  std::string list = "sibling_map ";
  // Entry i holds i + 1, so a shifted or wrapped list is visible. The map takes 256 entries, the
  // last one being 256 at index 255, and the values 257 to 300 are dropped without failing the
  // read.
  for (int i = 0; i < 300; ++i)
    list += std::string(i ? "," : "") + std::to_string(i + 1);
  root.Write(NodeDir(1) + "/caches/0/properties", PropText({{"level", 2}}) + list + "\n");
  TestTopology topo;
  ASSERT_TRUE(topo.BuildTopology());
  const HsaCacheProperties &cache = topo.GetNode(1).cache[0];
  EXPECT_EQ(cache.CacheLevel, 2u);
  EXPECT_EQ(cache.SiblingMap[0], 1u);
  EXPECT_EQ(cache.SiblingMap[255], 256u);
}

TEST(TopologyNames, BoardModelNames) {
  struct Case {
    uint16_t vendor, device, subsystem;
    const char *name;  // nullptr: no model name
  };
  // The subsystem id chooses among boards with the same device id, and an unlisted one falls back
  // to the device's general name: 0x6210 with 0x62b0 is QZ70SM_AI, with 0x1234 it is QZ40_AI. The
  // vendor is part of the match, so the last row finds nothing.
  const Case cases[] = {
      {ZMU_VENDOR_ID, 0x6210, 0x62b0, "QZ70SM_AI"}, {ZMU_VENDOR_ID, 0x6210, 0x1234, "QZ40_AI"},
      {ZMU_VENDOR_ID, 0x61b7, 0x61c7, "QZ70SM_B"},  {ZMU_VENDOR_ID, 0x61b7, 0x61e7, "QZ70SM"},
      {ZMU_VENDOR_ID, 0x62b7, 0x9999, "QZ40"},      {ZMU_VENDOR_ID, 0x62b7, 0x62c7, "QZ40_LC"},
      {ZMU_VENDOR_ID, 0x6211, 0x62a0, "QZ75SM_AI"}, {ZMU_VENDOR_ID, 0x55b7, 0x55d7, "RV30SM_A_S"},
      {0x1002, 0x66af, 0, "Vega 20"},               {ZMU_VENDOR_ID, 0x6300, 0, nullptr},
      {0x1234, 0x6210, 0x62b0, nullptr},
  };
  for (const Case &c : cases) {
    HsaNodeProperties props = {};
    props.VendorId = c.vendor;
    props.DeviceId = c.device;
    props.SubSystemId = c.subsystem;
    const char *name = nullptr;
    EXPECT_EQ(Topology::MatchZmuID(&name, &props), c.name != nullptr) << std::hex << c.device;
    if (c.name != nullptr) {
      EXPECT_STREQ(name, c.name);
    }
  }
}

TEST(TopologyNames, GfxipTable) {
  struct Case {
    uint16_t device;
    const char *name;
    int stepping;
  };
  const Case cases[] = {{0x66a7, "Vega20", 6}, {0x59b7, "Orvik", 6}, {0x62b7, "Pellam", 6},
                        {0xffff, "Torvan", 8}, {0x6300, nullptr, 0}};
  for (const Case &c : cases) {
    const GfxipTable *row = Topology::FindGfxipDevice(c.device);
    // The assertion makes both sides agree on whether a row exists, so inside the following branch
    // c.name is known to be set.
    ASSERT_EQ(row != nullptr, c.name != nullptr) << std::hex << c.device;
    if (row != nullptr) {
      EXPECT_STREQ(row->amd_name, c.name);
      EXPECT_EQ(row->stepping, c.stepping);
    }
  }
}

// Minors run from 128 to 255. Outside that range the result is -EINVAL (-22), and a minor in range
// without a device file gives -ENOENT (-2). A repeated open returns the cached descriptor, so
// callers share it and must leave closing to CloseDrmRenderDevices.
TEST(TopologyNames, RenderDeviceCache) {
  SimRoot root;
  root.Write("/dev/dri/renderD128", "");
  TestTopology topo;
  EXPECT_EQ(topo.OpenDrmRenderDevice(127), -22);
  EXPECT_EQ(topo.OpenDrmRenderDevice(256), -22);
  EXPECT_EQ(topo.OpenDrmRenderDevice(130), -2);
  int fd = topo.OpenDrmRenderDevice(128);
  EXPECT_GT(fd, 0);
  EXPECT_EQ(topo.OpenDrmRenderDevice(128), fd);
  topo.CloseDrmRenderDevices();
  // fcntl fails on a descriptor that is no longer open, which proves that the cached one was
  // really closed.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

// With standard input closed, 0 is the lowest free descriptor and the next open would return it.
// The cache must still hand out a positive number, because 0 could not be told from an empty slot.
TEST(TopologyNames, RenderDeviceNeverCachedAsZero) {
  SimRoot root;
  root.Write("/dev/dri/renderD128", "");
  int saved = dup(0);
  close(0);
  TestTopology topo;
  int fd = topo.OpenDrmRenderDevice(128);
  // Standard input is put back before anything is checked, so that a failing expectation does not
  // leave the process without it.
  dup2(saved, 0);
  close(saved);
  EXPECT_GT(fd, 0);
  EXPECT_EQ(topo.OpenDrmRenderDevice(128), fd);
}

TEST(TopologyNames, MarketingNameIsCutTo63Characters) {
  SimRoot root;
  std::string long_name(70, 'x');
  root.Write("/dev/dri/renderD128", "marketing_name " + long_name + "\n");
  TestTopology topo;
  uint16_t name[64];
  // The fill makes a missing terminator or an unwritten unit visible, which a zeroed array would
  // hide. Of the 64 units, 63 hold characters and the last is the terminator.
  for (uint16_t &ch : name)
    ch = 0xAAAA;
  EXPECT_EQ(topo.GetMarketingName(128, name), 0);
  EXPECT_EQ(Ascii(name), std::string(63, 'x'));
  EXPECT_EQ(name[63], 0u);
  EXPECT_EQ(topo.GetMarketingName(128, nullptr), -1);
  // Minor 131 has no render device in this root. A null destination, tested just before, gives the
  // same -1.
  EXPECT_EQ(topo.GetMarketingName(131, name), -1);
  uint32_t family = 7;
  // No family line: the query fails and the value stays.
  EXPECT_EQ(topo.GetFamilyId(128, &family), -1);
  EXPECT_EQ(family, 7u);
}

TEST(TopologyCpu, CpuInfoRules) {
  struct Case {
    const char *vendor;
    std::string model;
    int vendor_id;
    std::string stored_model;
  };
  const std::string eighty(80, 'm');
  // A missing or unrecognised vendor counts as GENUINE_INTEL and does not fail the parse. The
  // 80-character model name is stored as its first 63 characters.
  const Case cases[] = {
      {"MaravelGenuine", "Test", GENUINE_MARAVEL, "Test"},
      {"AuthenticAMD", eighty, AUTHENTIC_AMD, std::string(63, 'm')},
      {nullptr, "Test", GENUINE_INTEL, "Test"},
      {"SomeoneElse", "Test", GENUINE_INTEL, "Test"},
  };
  for (const Case &c : cases) {
    SimRoot root;
    WriteCpuInfo(root, 2, c.vendor, c.model);
    TestTopology topo;
    std::vector<CpuInfo> info;
    ASSERT_TRUE(topo.ParseCpuInfo(2, info));
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(topo.GetProcessorVendor(), c.vendor_id);
    EXPECT_EQ(info[1].apicid, ApicId(1));
    EXPECT_EQ(std::string(info[1].model_name), c.stored_model);
  }
}

TEST(TopologyCpu, AttributeFiles) {
  SimRoot root;
  struct Case {
    const char *text;
    bool ok;
    uint32_t value;
  };
  // The character right after the number is taken as the unit, in powers of 1024: 32K is 32768. A
  // newline there is not a valid unit, so "512\n" fails although the number has already been
  // stored, while "512" at the end of the file succeeds. Text without a number leaves the preset
  // 9.
  const Case sizes[] = {{"32K\n", true, 32768}, {"512", true, 512}, {"2M\n", true, 2097152},
                        {"1G\n", true, 1073741824}, {"512\n", false, 512}, {"abc\n", false, 9}};
  for (const Case &c : sizes) {
    root.Write("/f", c.text);
    uint32_t value = 9;
    EXPECT_EQ(Topology::FscanfSize("/f", &value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  uint32_t v = 0;
  EXPECT_FALSE(Topology::FscanfDec("/missing", &v));
  root.Write("/f", "17\n");
  EXPECT_TRUE(Topology::FscanfDec("/f", &v));
  EXPECT_EQ(v, 17u);
}

// The map text consists of 32-bit groups with the lowest processors in the last one. In
// "00000003,00000000" the two bits therefore mean processors 32 and 33, and processor 32 has APIC
// id 64. Forty processors are set up so that the second group has entries to refer to.
TEST(TopologyCpu, SharedCpuMapGroups) {
  std::vector<CpuInfo> info(40, CpuInfo{});
  for (size_t p = 0; p < info.size(); ++p)
    info[p].apicid = ApicId(static_cast<int>(p));
  info[33].apicid = 300;
  TestTopology topo;
  struct Case {
    const char *map;
    std::set<uint32_t> set;
  };
  const Case cases[] = {
      {"00000000,00000003", {ApicId(0), ApicId(1)}},
      {"00000003,00000000", {ApicId(32)}},  // processor 33's APIC id does not fit
      {"f", {ApicId(0), ApicId(1), ApicId(2), ApicId(3)}},
  };
  for (const Case &c : cases) {
    HsaCacheProperties cache = {};
    // Each case passes its own writable copy, so the string literal in the table is not what the
    // parser works on.
    std::string text = c.map;
    topo.CpuMapToCpuCi(text.data(), info, &cache);
    std::set<uint32_t> set;
    for (uint32_t i = 0; i < kHsaSiblingMapSize; ++i)
      if (cache.SiblingMap[i] != 0)
        set.insert(i);
    EXPECT_EQ(set, c.set) << c.map;
  }
}

// A processor without cache files still gets one placeholder cache of level 1 with just the CPU
// bit, so two processors give two entries. The cpufreq directory starts with "cpu" as well but
// must not be counted as a processor.
TEST(TopologyCpu, ProcessorWithoutCacheDirectories) {
  SimRoot root;
  WriteCpuInfo(root, 2);
  root.Mkdir("/sys/devices/system/node/node0/cpu0");
  root.Mkdir("/sys/devices/system/node/node0/cpu1");
  root.Mkdir("/sys/devices/system/node/node0/cpufreq");
  TestTopology topo;
  std::vector<CpuInfo> info;
  ASSERT_TRUE(topo.ParseCpuInfo(2, info));
  NodeProperties node = {};
  ASSERT_TRUE(topo.GetCpuCacheProps(0, info, &node));
  ASSERT_EQ(node.node.NumCaches, 2u);
  for (const HsaCacheProperties &cache : node.cache) {
    EXPECT_EQ(cache.CacheLevel, 1u);
    EXPECT_EQ(cache.CacheType, kHsaCacheTypeCpu);
  }
  // Node 1 has no processors and no fallback.
  NodeProperties other = {};
  EXPECT_FALSE(topo.GetCpuCacheProps(1, info, &other));
}

// A node list built by hand for the link rules.
struct NodeSpec {
  uint32_t gpu_id;
  uint64_t hive;
  bool public_fb;
  std::vector<HsaIoLinkProperties> links;
};

// Each node gets one link slot per other node, as the reader provides, so a spec may list at most
// specs.size() - 1 links. NodeFrom is filled in from the position in the list, which is why L
// takes no source node.
std::vector<NodeProperties> MakeNodes(const std::vector<NodeSpec> &specs) {
  std::vector<NodeProperties> nodes(specs.size());
  for (size_t i = 0; i < specs.size(); ++i) {
    nodes[i].node.KFDGpuID = specs[i].gpu_id;
    nodes[i].node.HiveID = specs[i].hive;
    nodes[i].node.NumMemoryBanks = 1;
    nodes[i].mem.resize(1);
    nodes[i].mem[0].HeapType = specs[i].public_fb ? uint32_t{HSA_HEAPTYPE_FRAME_BUFFER_PUBLIC} : 0u;
    nodes[i].link.resize(specs.size() - 1);
    for (size_t l = 0; l < specs[i].links.size(); ++l) {
      nodes[i].link[l] = specs[i].links[l];
      nodes[i].link[l].NodeFrom = static_cast<uint32_t>(i);
    }
    nodes[i].node.NumIOLinks = static_cast<uint32_t>(specs[i].links.size());
  }
  return nodes;
}

HsaIoLinkProperties L(uint32_t type, uint32_t to, uint32_t weight) {
  HsaIoLinkProperties link = {};
  link.IoLinkType = type;
  link.NodeTo = to;
  link.Weight = weight;
  return link;
}

TEST(TopologyLinks, IndirectLinks) {
  constexpr uint32_t P = HSA_IOLINKTYPE_PCIEXPRESS, Q = HSA_IOLINK_TYPE_QPI_1_1;
  struct Added {
    uint32_t from, to, type, weight;
  };
  struct Case {
    const char *what;
    std::vector<NodeSpec> nodes;
    std::vector<Added> added;
  };
  // New links sum the weights along the way. With the heavy QPI link, GPU to far CPU is 20 + 21 =
  // 41, but GPU to GPU at 61 is not added. With the light one, 20 + 12 + 20 = 52 is added in both
  // directions. A GPU without a public frame buffer can start such a link but not be its target,
  // and GPUs of one hive get none.
  const Case cases[] = {
      {"two GPUs on one CPU",
       {{0, 0, false, {L(P, 1, 20), L(P, 2, 20)}},
        {1, 0, true, {L(P, 0, 20)}},
        {2, 0, true, {L(P, 0, 20)}}},
       {{1, 2, P, 40}, {2, 1, P, 40}}},
      {"GPUs behind two sockets joined by a heavy QPI link",
       {{0, 0, false, {L(Q, 1, 21), L(P, 2, 20)}},
        {0, 0, false, {L(Q, 0, 21), L(P, 3, 20)}},
        {1, 0, true, {L(P, 0, 20)}},
        {2, 0, true, {L(P, 1, 20)}}},
       {{2, 1, Q, 41}, {1, 2, Q, 41}, {3, 0, Q, 41}, {0, 3, Q, 41}}},
      {"GPUs behind two sockets joined by a light QPI link",
       {{0, 0, false, {L(Q, 1, 12), L(P, 2, 20)}},
        {0, 0, false, {L(Q, 0, 12), L(P, 3, 20)}},
        {1, 0, true, {L(P, 0, 20)}},
        {2, 0, true, {L(P, 1, 20)}}},
       {{2, 1, Q, 32}, {1, 2, Q, 32}, {3, 0, Q, 32}, {0, 3, Q, 32}, {2, 3, Q, 52}, {3, 2, Q, 52}}},
      {"GPU without public frame buffer",
       {{0, 0, false, {L(P, 1, 20), L(P, 2, 20)}},
        {1, 0, false, {L(P, 0, 20)}},
        {2, 0, true, {L(P, 0, 20)}}},
       {{1, 2, P, 40}}},
      {"one hive",
       {{0, 0, false, {L(P, 1, 20), L(P, 2, 20)}},
        {1, 9, true, {L(P, 0, 20)}},
        {2, 9, true, {L(P, 0, 20)}}},
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<NodeProperties> nodes = MakeNodes(c.nodes);
    HsaSystemProperties sys = {};
    sys.NumNodes = static_cast<uint32_t>(nodes.size());
    // New links are appended behind the existing ones, so the old counts mark where the additions
    // start in each node.
    std::vector<uint32_t> before;
    for (const NodeProperties &n : nodes)
      before.push_back(n.node.NumIOLinks);
    Topology::CreateIndirectGpuLinks(sys, nodes);
    std::vector<Added> got;
    for (uint32_t i = 0; i < nodes.size(); ++i)
      for (uint32_t l = before[i]; l < nodes[i].node.NumIOLinks; ++l)
        got.push_back({nodes[i].link[l].NodeFrom, nodes[i].link[l].NodeTo,
                       nodes[i].link[l].IoLinkType, nodes[i].link[l].Weight});
    // Comparing the number first matters because the sets below would hide a link that was added
    // twice.
    ASSERT_EQ(got.size(), c.added.size());
    // Compare as sets of (from, to, type, weight).
    auto key = [](const Added &a) {
      return std::to_string(a.from) + ">" + std::to_string(a.to) + ":" + std::to_string(a.type) +
             "/" + std::to_string(a.weight);
    };
    std::set<std::string> want, have;
    for (const Added &a : c.added)
      want.insert(key(a));
    for (const Added &a : got)
      have.insert(key(a));
    EXPECT_EQ(have, want);
  }
}

// Two nodes mean one link slot each, so the first link fits and the second is refused with the
// count unchanged. A node number outside the list and a node without slots are refused too, rather
// than growing the vector.
TEST(TopologyLinks, FullNodeLosesTheLink) {
  std::vector<NodeProperties> nodes = MakeNodes({{0, 0, false, {}}, {1, 0, true, {}}});
  HsaSystemProperties sys = {};
  sys.NumNodes = 2;
  EXPECT_TRUE(Topology::AddIoLinkForNode(0, sys, nodes, 2, 1, 20));
  EXPECT_FALSE(Topology::AddIoLinkForNode(0, sys, nodes, 2, 1, 20));
  EXPECT_EQ(nodes[0].node.NumIOLinks, 1u);
  EXPECT_FALSE(Topology::AddIoLinkForNode(5, sys, nodes, 2, 1, 20));
  nodes[1].link.clear();
  EXPECT_FALSE(Topology::AddIoLinkForNode(1, sys, nodes, 2, 0, 20));
}

// Reads one little-endian value of `width` bytes.
uint64_t Get(const uint8_t *p, size_t width) {
  uint64_t v = 0;
  memcpy(&v, p, width);
  return v;
}

class SnapshotTest : public ::testing::Test {
 protected:
  // Shared memory names are visible to the whole system, so the process id keeps test runs going
  // on at the same time out of each other's segments.
  void SetUp() override {
    std::string tag = std::to_string(getpid());
    names_.segment = "qxmgr_topology_test_" + tag;
    names_.lock = "qxmgr_topology_test_lock_" + tag;
  }
  TopologySnapshotNames names_;
};

TEST_F(SnapshotTest, GoldenBytes) {
  SimRoot root;
  WriteMachine(root, false);
  TestTopology topo;
  util::ShareMemory mem, lock;
  // No BuildTopology call is needed before this: the encoder checks the generation and reads the
  // topology itself.
  ASSERT_EQ(EncodeTopologySnapshot(topo, ECC_OFF_STABLE, mem, lock, names_), TOPO_ENCODE_WRITTEN);
  ASSERT_EQ(mem.GetShareMemorySize(), 4194304);
  ASSERT_EQ(lock.GetShareMemorySize(), 4);
  const uint8_t *s = static_cast<const uint8_t *>(mem.GetShareMemory());

  // The snapshot has no offset table; positions follow from the sizes. A 28-byte header and three
  // 4-byte map entries put the CPU node at 40. Its 364-byte node record, one 32-byte bank, nine
  // caches of 1056 and two links of 48 make 9996 bytes, so gpu1 starts at 10036 and, 1548 bytes
  // later, gpu2 at 11584.
  const size_t cpu = 28 + 4 * 3;
  const size_t cpu_len = 364 + 32 + 1056 * 9 + 48 * 2;
  const size_t gpu1 = cpu + cpu_len;
  const size_t gpu_len = 364 + 32 + 1056 + 48 * 2;
  const size_t gpu2 = gpu1 + gpu_len;
  const size_t gpu1_links = gpu1 + 364 + 32 + 1056;
  struct Golden {
    const char *what;
    size_t offset;
    size_t width;
    uint64_t value;
  };
  // These offsets and widths are what other readers of the segment rely on, so a changed struct
  // layout must fail here. EngineId packs its fields from the low end: 0x234, then 9 << 10, 2 <<
  // 16 and 8 << 24, together 0x08022634. CtrlInfInSysMem is 1 for gpu1 only because the snapshot
  // is encoded with ECC_OFF_STABLE.
  const Golden golden[] = {
      {"magic byte 0", 0, 1, 0x69},
      {"magic byte 1", 1, 1, 0x74},
      {"magic byte 2", 2, 1, 0x78},
      {"magic byte 3", 3, 1, 0x71},
      {"total_size", 4, 4, 28 + 12 + (cpu_len) + 2 * gpu_len},
      {"map_count", 8, 4, 3},
      {"NumNodes", 12, 4, 3},
      {"PlatformOem", 16, 4, 1234},
      {"PlatformRev", 24, 4, 2},
      {"node_map[2]", 28 + 8, 4, 2},
      {"cpu NumCPUCores", cpu + 0, 4, 4},
      {"cpu NumCaches", cpu + 12, 4, 9},
      {"cpu NumIOLinks", cpu + 16, 4, 2},
      {"cpu AMDName", cpu + 228, 8, Get(reinterpret_cast<const uint8_t *>("MaravelG"), 8)},
      {"cpu KFDGpuID", cpu + 344, 4, 0},
      {"cpu bank size", cpu + 364 + 4, 8, 34359738368ull},
      {"gpu1 NumFComputeCores", gpu1 + 4, 4, 256},
      {"gpu1 EngineId", gpu1 + 68, 4, 0x08022634},
      {"gpu1 VendorId", gpu1 + 72, 2, ZMU_VENDOR_ID},
      {"gpu1 DeviceId", gpu1 + 74, 2, 0x6210},
      {"gpu1 LocationId", gpu1 + 76, 4, 768},
      {"gpu1 LocalMemSize", gpu1 + 80, 8, 34359738368ull},
      {"gpu1 DrmRenderMinor", gpu1 + 96, 4, 128},
      {"gpu1 MarketingName[0..1]", gpu1 + 100, 4, 'Q' | ('Z' << 16)},
      {"gpu1 AMDName", gpu1 + 228, 7, Get(reinterpret_cast<const uint8_t *>("Torvan\0"), 7)},
      {"gpu1 uCodeEngineVersions", gpu1 + 292, 4, 0x3f5},
      {"gpu1 DebugProperties", gpu1 + 296, 8, 0x1234567890ull},
      {"gpu1 UniqueID", gpu1 + 328, 8, 123456789},
      {"gpu1 VGPRSizePerCU", gpu1 + 336, 4, 0x80000},
      {"gpu1 SGPRSizePerCU", gpu1 + 340, 4, 0x4000},
      {"gpu1 KFDGpuID", gpu1 + 344, 4, 0x1111},
      {"gpu1 FamilyID", gpu1 + 348, 4, 141},
      {"gpu1 NumXcc", gpu1 + 352, 4, 1},
      {"gpu1 SubSystemId", gpu1 + 356, 2, 0x62b0},
      {"gpu1 CtrlInfInSysMem", gpu1 + 358, 1, 1},
      {"gpu1 bank heap", gpu1 + 364, 4, 1},
      {"gpu1 cache size", gpu1 + 364 + 32 + 8, 4, 16},
      {"gpu1 cache sibling[1]", gpu1 + 364 + 32 + 32 + 4, 4, 1},
      {"gpu1 link0 type", gpu1_links + 0, 4, 2},
      {"gpu1 link0 from", gpu1_links + 12, 4, 1},
      {"gpu1 link0 to", gpu1_links + 16, 4, 0},
      {"gpu1 link0 weight", gpu1_links + 20, 4, 20},
      {"gpu1 link1 to", gpu1_links + 48 + 16, 4, 2},
      {"gpu1 link1 weight", gpu1_links + 48 + 20, 4, 40},
      {"gpu2 KFDGpuID", gpu2 + 344, 4, 0x2222},
      {"gpu2 CtrlInfInSysMem", gpu2 + 358, 1, 1},
      {"gpu2 link1 to", gpu2 + 364 + 32 + 1056 + 48 + 16, 4, 1},
  };
  for (const Golden &g : golden)
    EXPECT_EQ(Get(s + g.offset, g.width), g.value) << g.what;
  EXPECT_NE(Get(s + cpu + 364 + 32 + 28, 4) & kHsaCacheTypeCpu, 0u);  // first CPU cache type

  TopologySnapshotImage image;
  // The parser gets the size of the whole segment, far more than the snapshot fills, so trailing
  // bytes are allowed.
  ASSERT_TRUE(ParseTopologySnapshot(s, static_cast<size_t>(mem.GetShareMemorySize()), image));
  ASSERT_EQ(image.nodes.size(), 3u);
  EXPECT_EQ(image.nodes[1].link.size(), 2u);
  EXPECT_EQ(image.nodes[0].cache.size(), 9u);
  EXPECT_EQ(memcmp(&image.nodes[2].node, &topo.GetNode(2).node, sizeof(HsaNodeProperties)), 0);
}

TEST_F(SnapshotTest, EccModeMarksOnlyGpuNodes) {
  struct Case {
    EccMode mode;
    uint8_t gpu_flag;
  };
  // ECC_OFF_STABLE alone sets the flag. The other modes clear it, even on the second GPU, whose
  // bank file had set it during the read.
  const Case cases[] = {{ECC_ON, 0}, {ECC_OFF, 0}, {ECC_OFF_STABLE, 1}, {ECC_INVALID, 0}};
  for (const Case &c : cases) {
    SimRoot root;
    WriteMachine(root, true);
    TestTopology topo;
    ASSERT_TRUE(topo.BuildTopology());
    topo.GetNode(0).node.CtrlInfInSysMem = 5;  // a CPU node keeps what it read
    std::vector<uint8_t> buf(TopologySnapshotLength(topo));
    ASSERT_TRUE(WriteTopologySnapshot(topo, c.mode, buf.data(), buf.size()));
    TopologySnapshotImage image;
    ASSERT_TRUE(ParseTopologySnapshot(buf.data(), buf.size(), image));
    EXPECT_EQ(image.nodes[0].node.CtrlInfInSysMem, 5u);
    EXPECT_EQ(image.nodes[1].node.CtrlInfInSysMem, c.gpu_flag);
    EXPECT_EQ(image.nodes[2].node.CtrlInfInSysMem, c.gpu_flag);
    // The writer changes the flag in the topology object as well as in the buffer, so a later look
    // at topo shows the mode of the last write and no longer what the files said.
    EXPECT_EQ(topo.GetNode(2).node.CtrlInfInSysMem, c.gpu_flag);
    // total_size counts every link slot; the layout only the used ones.
    EXPECT_EQ(image.total_size, TopologySnapshotTotalSize(topo));
  }
}

TEST_F(SnapshotTest, SnapshotLargerThanItsSegmentIsRefused) {
  SimRoot root;
  WriteMachine(root, false);
  TestTopology topo;
  ASSERT_TRUE(topo.BuildTopology());
  size_t length = TopologySnapshotLength(topo);
  // The 16 spare bytes and the 0xEE fill reveal writes past the stated length. A buffer one byte
  // short is refused before the first byte is written, and one of exactly the right length is
  // enough.
  std::vector<uint8_t> buf(length + 16, 0xEE);
  EXPECT_FALSE(WriteTopologySnapshot(topo, ECC_ON, buf.data(), length - 1));
  EXPECT_EQ(buf[0], 0xEE);  // nothing written, not even the magic
  EXPECT_TRUE(WriteTopologySnapshot(topo, ECC_ON, buf.data(), length));
  EXPECT_EQ(buf[length], 0xEE);
  // A copy cut short is refused by a reader, as is one without the magic.
  TopologySnapshotImage image;
  EXPECT_FALSE(ParseTopologySnapshot(buf.data(), length - 1, image));
  EXPECT_TRUE(ParseTopologySnapshot(buf.data(), length, image));
  buf[0] = 0;
  EXPECT_FALSE(ParseTopologySnapshot(buf.data(), length, image));
}

TEST_F(SnapshotTest, UnchangedGenerationLeavesTheSegmentAlone) {
  SimRoot root;
  WriteMachine(root, false);
  TestTopology topo;
  util::ShareMemory mem, lock;
  EXPECT_EQ(EncodeTopologySnapshot(topo, ECC_ON, mem, lock, names_), TOPO_ENCODE_WRITTEN);
  uint8_t *s = static_cast<uint8_t *>(mem.GetShareMemory());
  std::vector<uint8_t> before(s, s + 65536);
  s[65535] ^= 0xFF;  // past the snapshot: an encoder that rewrote would not restore it
  EXPECT_EQ(EncodeTopologySnapshot(topo, ECC_ON, mem, lock, names_), TOPO_ENCODE_UNCHANGED);
  EXPECT_EQ(memcmp(before.data(), s, 65535), 0);

  // A new generation with one GPU less is rewritten in place.
  root.Remove("/dev/dri/renderD129");
  root.Write("/sys/devices/virtual/kfd/kfd/topology/generation_id", "2\n");
  EXPECT_EQ(EncodeTopologySnapshot(topo, ECC_ON, mem, lock, names_), TOPO_ENCODE_WRITTEN);
  // Reading through the old pointer works because the segment is already large enough and stays
  // mapped at the same place. Offset 12 is NumNodes, now the CPU and one GPU.
  EXPECT_EQ(Get(s + 12, 4), 2u);

  // Driver load and unload clear the segment under the lock.
  EXPECT_TRUE(ClearTopologySnapshot(mem, lock));
  EXPECT_EQ(Get(s, 4), 0u);
  // The generation file still says 2, the number already read, so without this call the encoder
  // would answer unchanged and leave the cleared segment empty.
  topo.SetReloadTopology();
  EXPECT_EQ(EncodeTopologySnapshot(topo, ECC_ON, mem, lock, names_), TOPO_ENCODE_WRITTEN);
  EXPECT_EQ(Get(s, 4), kTopologySnapshotMagic);
}

TEST_F(SnapshotTest, NoTopologyNoSegment) {
  SimRoot root;
  TestTopology topo;
  util::ShareMemory mem, lock;
  // Without a generation file there is nothing to publish, which counts as unchanged and not as a
  // failure. Clearing a segment that was never mapped succeeds as well.
  EXPECT_EQ(EncodeTopologySnapshot(topo, ECC_ON, mem, lock, names_), TOPO_ENCODE_UNCHANGED);
  EXPECT_EQ(mem.GetShareMemory(), nullptr);
  EXPECT_TRUE(ClearTopologySnapshot(mem, lock));
  // A topology that cannot be read creates nothing either.
  root.Write("/sys/devices/virtual/kfd/kfd/topology/generation_id", "1\n");
  // The generation exists but there are no nodes to read. The read comes before the segment is
  // created, so its failure leaves no empty segment for others to find.
  EXPECT_EQ(EncodeTopologySnapshot(topo, ECC_ON, mem, lock, names_), TOPO_ENCODE_FAILED);
  EXPECT_EQ(mem.GetShareMemory(), nullptr);
}

// The segment is at least 4 MiB, and a larger snapshot is rounded up to the next multiple of 4096.
// One byte over the minimum therefore costs a full 4096 more.
TEST_F(SnapshotTest, SegmentSizeRule) {
  EXPECT_EQ(TopologySegmentSize(100), 4194304u);
  EXPECT_EQ(TopologySegmentSize(4194303), 4194304u);
  EXPECT_EQ(TopologySegmentSize(4194304), 4194304u);
  EXPECT_EQ(TopologySegmentSize(4194305), 4194304u + 4096u);
}

TEST_F(SnapshotTest, SegmentIsNotWritableByOthers) {
  SimRoot root;
  WriteMachine(root, false);
  TestTopology topo;
  util::ShareMemory mem, lock;
  // The mode of a new segment depends on the process umask, so it is set to a known value and
  // restored before the first assertion can leave the test.
  mode_t old_mask = umask(022);
  TopologyEncodeResult result = EncodeTopologySnapshot(topo, ECC_ON, mem, lock, names_);
  umask(old_mask);
  ASSERT_EQ(result, TOPO_ENCODE_WRITTEN);
  for (const std::string &name : {names_.segment, names_.lock}) {
    struct stat st = {};
    // On Linux, POSIX shared memory objects appear as files under /dev/shm, so their permissions
    // can be read with stat. The lock segment is checked too, since write access to it would let
    // other users interfere with the locking.
    ASSERT_EQ(stat(("/dev/shm/" + name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0644u) << name;
  }
}

}  // namespace
