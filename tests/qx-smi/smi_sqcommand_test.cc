// Wave attribution: per-VMID sums of a snapshot, LDS counted once per
// thread group and CU, VMIDs to PASIDs through the simulated /dev/mkfd and
// PASIDs to processes through the driver's debugfs process records.
#include "qx-smi/smi/smi_sqcommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/smi_machine.h"

namespace {

namespace sim = platform::sim;

// Raw field values for one wave record, not decoded amounts: an lds of 4 stands for 1024 in the
// sums checked below. Defaults give a wave of VMID 1 inside a thread group, so a test names just
// the fields it varies.
struct WaveSpec {
  int vmid = 1, se = 0, cu = 0, tg = 0, pipe = 0, queue = 0;
  bool in_tg = true;
  int vgpr = 0, sgpr = 0, lds = 0;
};

mkfd_wave_info_t Wave(const WaveSpec &s) {
  mkfd_wave_info_t w{};
  w.status = 1u | (s.in_tg ? 1u << 11 : 0u);
  // Fields are shifted in without masking, so a value too wide spills into its neighbour: cu must
  // stay below 32 or it reaches the se bits. For example, se 1 with vmid 2 gives 0x202000.
  w.hw_id = static_cast<uint32_t>(s.pipe << 6 | s.cu << 8 | s.se << 13 | s.tg << 16 | s.vmid << 20 | s.queue << 24);
  w.gpr_alloc = static_cast<uint32_t>(s.vgpr << 8 | s.sgpr << 24);
  w.lds_alloc = static_cast<uint32_t>(s.lds << 12);
  return w;
}

// A heap buffer of records (each is 69,696 bytes).
std::unique_ptr<mkfd_wave_info_t[]> Buffer(const std::vector<WaveSpec> &waves, size_t room) {
  // The trailing parentheses zero the array, so records beyond the given waves have status 0. The
  // caller must keep waves.size() within room, as the copy loop doesn't check it.
  std::unique_ptr<mkfd_wave_info_t[]> buf(new mkfd_wave_info_t[room]());
  for (size_t i = 0; i < waves.size(); ++i)
    buf[i] = Wave(waves[i]);
  return buf;
}

TEST(WaveFigures, PerWaveCounts) {
  mkfd_wave_info_t w = Wave({.vgpr = 7, .sgpr = 3, .lds = 4});
  // Both SGPR results fit (field + 1) * 16 + 16: 3 gives 80 and 15 gives 272. The VGPR results fit
  // (field + 1) * 64 times the second argument, so 7 gives 2048 with 4 and 4096 with 8.
  EXPECT_EQ(WaveSgprs(w), 80);
  EXPECT_EQ(WaveVgprs(w, 4), 2048);
  EXPECT_EQ(WaveVgprs(w, 8), 4096);
  EXPECT_EQ(WaveLds(w), 1024);
  mkfd_wave_info_t top = Wave({.vgpr = 63, .sgpr = 15, .lds = 511});
  EXPECT_EQ(WaveSgprs(top), 272);
  EXPECT_EQ(WaveVgprs(top, 4), 16384);
  EXPECT_EQ(WaveLds(top), 511 * 256);
}

TEST(WaveFigures, LdsOncePerThreadGroupAndCu) {
  struct Case {
    const char *what;
    std::vector<WaveSpec> waves;
    std::map<int, int> lds;  // per VMID
    std::map<int, int> waves_of;
  };
  WaveSpec tg{.vmid = 1, .lds = 4};
  // Each variant copies tg and changes one field, so a different LDS sum can be traced to that
  // field alone.
  WaveSpec cu1 = tg;
  cu1.cu = 1;
  WaveSpec se1 = tg;
  se1.se = 1;  // another shader engine, same CU number
  WaveSpec loose = tg;
  loose.in_tg = false;
  WaveSpec other_tg = tg;
  other_tg.tg = 3;
  WaveSpec vmid2 = tg;
  vmid2.vmid = 2;
  // With lds 4 a counted allocation is 1024. Four waves of one group on one CU add it once, while
  // four waves outside a group add it four times, 4096. The wave count rises for every record
  // either way.
  const Case cases[] = {
      {"one group on one CU", {tg, tg, tg, tg}, {{1, 1024}}, {{1, 4}}},
      {"one group over two CUs", {tg, tg, cu1, cu1}, {{1, 2048}}, {{1, 4}}},
      {"same CU number in two engines", {tg, se1}, {{1, 2048}}, {{1, 2}}},
      {"waves outside a group", {loose, loose, loose, loose}, {{1, 4096}}, {{1, 4}}},
      {"two groups on one CU", {tg, other_tg, tg}, {{1, 2048}}, {{1, 3}}},
      {"two VMIDs", {tg, vmid2, vmid2}, {{1, 1024}, {2, 1024}}, {{1, 1}, {2, 2}}},
      {"no waves", {}, {}, {}},
  };
  for (const Case &c : cases) {
    // Eight records are scanned though no case fills more than four. The zeroed rest must not
    // create an entry, not even for VMID 0, because whole maps are compared below.
    auto buf = Buffer(c.waves, 8);
    std::map<int, ProcUsed> used;
    int total = 5;  // added to, never reset
    GetProcMap(buf.get(), 8, 4, used, total);
    int sum = 5;
    std::map<int, int> lds, waves;
    for (const auto &[vmid, u] : used) {
      lds[vmid] = u.used_lds;
      waves[vmid] = u.active_saves;
      sum += u.used_lds;
    }
    EXPECT_EQ(lds, c.lds) << c.what;
    EXPECT_EQ(waves, c.waves_of) << c.what;
    EXPECT_EQ(total, sum) << c.what;
  }
  // Records past wave_number are not read; a null buffer changes nothing.
  auto buf = Buffer({tg, tg}, 2);
  std::map<int, ProcUsed> used;
  int total = 0;
  // The buffer holds two valid waves but the count says one, so a result of 2 would mean the limit
  // was ignored.
  GetProcMap(buf.get(), 1, 4, used, total);
  EXPECT_EQ(used.at(1).active_saves, 1);
  GetProcMap(nullptr, 5120, 4, used, total);
  EXPECT_EQ(used.at(1).active_saves, 1);
}

class Attribution : public qxtest::SmiMachine {
 protected:
  void Record(int pid, const std::string &text) { Write("/sys/kernel/debug/kfd/process/" + std::to_string(pid) + "/proc_info", text); }
  uint32_t Gpu(int d) const { return sim::SpecGpuId(spec_, d); }
};

TEST_F(Attribution, VmidsToPasidsLowestVmidWins) {
  ASSERT_TRUE(sim::SetPasid(root_, Gpu(1), 3, 0x8001));
  ASSERT_TRUE(sim::SetPasid(root_, Gpu(1), 5, 0x8002));
  ASSERT_TRUE(sim::SetPasid(root_, Gpu(1), 9, 0x8001));
  std::map<int, int> map;
  EXPECT_TRUE(GetVmidMap(1, map));
  // The map runs from PASID to VMID. 0x8001 sits on VMIDs 3 and 9 and must keep 3.
  EXPECT_EQ(map, (std::map<int, int>{{0x8001, 3}, {0x8002, 5}}));
  std::map<int, int> none;
  // A device with no PASIDs set still succeeds with an empty map, which callers can tell apart
  // from the failed read below.
  EXPECT_TRUE(GetVmidMap(0, none));
  EXPECT_TRUE(none.empty());
  ASSERT_TRUE(sim::InjectFault(root_, "*", "EIO", -1));
  std::map<int, int> failed;
  qxtest::Capture([&] { EXPECT_FALSE(GetVmidMap(1, failed)); });
}

TEST_F(Attribution, ProcessRecords) {
  struct Case {
    int pid;
    std::string text;
    bool listed;
  };
  const Case cases[] = {
      {101, "PASID : 0x8001 (101, 7)\nProcess vram usage : 4096\n", true},
      {102, "PASID : 0x8002 (102, 0)\nqueues 3\nProcess vram usage : 0x2000\n", true},
      {103, "pasid 0x8003 (103, 1)\nProcess vram usage : 1\n", false},          // no "PASID : "
      {104, "PASID : 0x8004 (104, 1)\nqueues 2\nvram 9\n", false},              // no VRAM line
      {105, "PASID : 0x8005 (105, 1)\n", false},                                // one line
      {106, "PASID : 0x8001 (106, 2)\nProcess vram usage : 8\n", false},        // VMID taken
      {107, "PASID : 0x9999 (107, 2)\nProcess vram usage : 8\n", false},        // unknown PASID
      {108, "PASID : 0x8006 (108, 017)\nProcess vram usage : 8\n", true},       // octal container pid
  };
  for (const Case &c : cases)
    Record(c.pid, c.text);
  // This text is well formed and names a known PASID, so the directory name is the one reason to
  // skip it.
  Write("/sys/kernel/debug/kfd/process/notapid/proc_info", "PASID : 0x8001 (1, 1)\nProcess vram usage : 1\n");
  std::map<int, int> pasids = {{0x8001, 1}, {0x8002, 2}, {0x8003, 3}, {0x8004, 4}, {0x8005, 5}, {0x8006, 6}};
  std::map<int, ClientInfo> clients;
  GetClientMap(pasids, clients);
  // Directory order decides who keeps a shared VMID; the first listed here
  // is whichever of 101 and 106 the directory gives first.
  ASSERT_TRUE(clients.count(1));
  EXPECT_TRUE(clients[1].pid == 101 || clients[1].pid == 106);
  // Presence is asserted before indexing because operator[] would insert a blank client and hide a
  // missing one.
  ASSERT_TRUE(clients.count(2));
  EXPECT_EQ(clients[2].pid, 102);
  EXPECT_EQ(clients[2].pasid, 0x8002);
  EXPECT_EQ(clients[2].vram_used, 0x2000);
  EXPECT_EQ(clients[2].docker_pid, 0);
  ASSERT_TRUE(clients.count(6));
  // The leading zero makes 017 octal, 1 * 8 + 7 = 15.
  EXPECT_EQ(clients[6].docker_pid, 15);
  for (int vmid : {3, 4, 5})
    EXPECT_FALSE(clients.count(vmid)) << vmid;
  // Collecting pids across all VMIDs also catches a record filed under an unexpected one, such as
  // 107, whose PASID has no VMID to look up.
  std::set<int> pids;
  for (const auto &[vmid, client] : clients)
    pids.insert(client.pid);
  for (const Case &c : cases) {
    // The listed flags of 101 and 106 assume 101 is read first, which directory order doesn't
    // promise, so both are left out here.
    if (c.pid != 101 && c.pid != 106) {
      EXPECT_EQ(pids.count(c.pid), c.listed ? 1u : 0u) << c.pid;
    }
  }
  if (clients[1].pid == 101) {
    EXPECT_EQ(clients[1].docker_pid, 7);
  }
  // Without the process directory nothing changes.
  sim::RemoveTree(Path("/sys/kernel/debug/kfd/process"));
  std::map<int, ClientInfo> none;
  // The PASID map is still filled, so an empty result can come only from the removed directory.
  qxtest::Capture([&] { GetClientMap(pasids, none); });
  EXPECT_TRUE(none.empty());
}

}  // namespace
