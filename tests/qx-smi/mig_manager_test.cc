// The partition manager's slice rules (the slice string, the free-run scan
// with its capacity counts, the automatic choice of a start, the compute
// units a set of slices stands for) and its configuration files, which the
// thunk library's reader must accept.
#include <uuid/uuid.h>

#include <bitset>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "qx-smi/mig/mig_manager.h"
#include "thunk/mig.h"

namespace {

std::bitset<4> Mask(const std::string &slice_string) { return std::bitset<4>(slice_string); }

TEST(MigSlices, SliceStringListsSliceZeroFirst) {
  // Slice s is bit 3 - s.
  EXPECT_EQ(MigManager::SliceString(std::bitset<4>(0b0110)), "0110");
  EXPECT_EQ(MigManager::SliceString(std::bitset<4>(0b1000)), "1000");  // slice 0 alone
}

TEST(MigSlices, CapacityCountsRunsWhateverTheirAlignment) {
  struct Case {
    const char *s;
    unsigned k1, k2, k4;
  };
  const Case cases[] = {
      {"0000", 4, 2, 1}, {"1100", 2, 1, 0}, {"0010", 3, 1, 0},
      {"1001", 2, 1, 0}, {"1000", 3, 1, 0}, {"1111", 0, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MigManager::FreeRunStarts(c.s, 1).size(), c.k1) << c.s;
    EXPECT_EQ(MigManager::FreeRunStarts(c.s, 2).size(), c.k2) << c.s;
    EXPECT_EQ(MigManager::FreeRunStarts(c.s, 4).size(), c.k4) << c.s;
  }
  EXPECT_EQ(MigManager::FreeRunStarts("1001", 2), std::vector<unsigned>{1});
}

TEST(MigSlices, AutomaticChoiceOfEverySliceString) {
  // -1: no place.  "1000" and "1001" with two slices hold only an unaligned
  // run; the choice takes the aligned free pair, or reports no place.
  struct Case {
    const char *s;
    int k1, k2, k4;
  };
  const Case cases[] = {
      {"0000", 2, 0, 0},   {"0001", 2, 0, -1},  {"0010", 3, 0, -1},  {"0011", 0, 0, -1},
      {"0100", 2, 2, -1},  {"0101", 2, -1, -1}, {"0110", 3, -1, -1}, {"0111", 0, -1, -1},
      {"1000", 2, 2, -1},  {"1001", 2, -1, -1}, {"1010", 3, -1, -1}, {"1011", 1, -1, -1},
      {"1100", 2, 2, -1},  {"1101", 2, -1, -1}, {"1110", 3, -1, -1}, {"1111", -1, -1, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MigManager::AutomaticStart(c.s, 1), c.k1) << c.s;
    EXPECT_EQ(MigManager::AutomaticStart(c.s, 2), c.k2) << c.s;
    EXPECT_EQ(MigManager::AutomaticStart(c.s, 4), c.k4) << c.s;
  }
  // Successive one-slice instances on an empty device: slices 2, 3, 0, 1.
  std::bitset<4> used;
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) {
    int start = MigManager::AutomaticStart(MigManager::SliceString(used), 1);
    order.push_back(start);
    used.set(static_cast<size_t>(3 - start));
  }
  EXPECT_EQ(order, (std::vector<int>{2, 3, 0, 1}));
}

TEST(MigSlices, SliceZeroOwnsTheHighestComputeUnits) {
  // 120 compute units, 30 per slice.
  std::bitset<128> s0 = MigManager::CuMaskOfSlices(Mask("1000"), 120, 30);
  std::bitset<128> s3 = MigManager::CuMaskOfSlices(Mask("0001"), 120, 30);
  EXPECT_EQ(s0.count(), 30u);
  EXPECT_TRUE(s0.test(90) && s0.test(119) && !s0.test(89) && !s0.test(120));
  EXPECT_EQ(s3.count(), 30u);
  EXPECT_TRUE(s3.test(0) && s3.test(29) && !s3.test(30));
  // The two-slice instance of the file example: 64 units, slices 2 and 3.
  EXPECT_EQ(MigManager::CuMaskOfSlices(Mask("0011"), 64, 16).to_string().substr(96), std::string(32, '1'));
}

// The example of the file format: device 0 at 0000:43:00.0 with 64 compute
// units, a two-slice GPU instance at slices 2 and 3 and a one-slice compute
// instance at slice 3.
struct Example {
  dmiGpuDevice_struct gpu;
  dmiGpuInstance_struct gi;
  dmiComputeInstance_struct ci;
  dmiMigDevice_struct mig;

  Example() {
    gpu.pci_bus = 0x43;
    gpu.cu_num = 64;
    gi.gpu_device = &gpu;
    gi.id = 2;
    gi.pipe_mask = gi.gpu_slice_mask = Mask("0011");
    gi.cu_mask = MigManager::CuMaskOfSlices(gi.gpu_slice_mask, 64, 16);
    gi.profile_id = 1;
    gi.gi_count_max = 2;
    gi.cu_count = 32;
    gi.gpu_slice_count = 2;
    gi.memory_size_MB = 32768;
    gi.placement_start = 2;
    gi.placement_size = 2;
    ci.gpu_device = &gpu;
    ci.gpu_instance = &gi;
    ci.id = 1;
    ci.pipe_mask = ci.gpu_slice_mask = Mask("0001");
    ci.cu_mask = MigManager::CuMaskOfSlices(ci.gpu_slice_mask, 64, 16);
    ci.profile_id = 0;
    ci.ci_count_max = 2;
    ci.cu_count = 16;
    ci.gpu_slice_count = 1;
    ci.placement_start = 3;
    ci.placement_size = 1;
    uuid_parse("3f2b8c1e-5d7a-4e09-9b61-0c4d2e8f7a15", mig.uuid);
  }
  std::string CiFileText() {
    std::string text = "stale";
    MigManager::iGenerateGpuInstanceConfigInfo(&gpu, &gi, text, true);
    MigManager::iGenerateComputeInstanceConfigInfo(&gpu, &gi, &ci, &mig, text, false);
    return text;
  }
};

const char kGiFile[] =
    "pci:                0000:43:00.0\n"
    "id:                 2\n"
    "pipe_mask:          0011\n"
    "gpu_slice_mask:     0011\n"
    "cu_mask:            0x00000000ffffffff\n"
    "cu_mask:            0x0000000000000000\n"
    "profile_id:         1\n"
    "gi_count_max:       2\n"
    "cu_count:           32\n"
    "gpu_slice_count:    2\n"
    "memory_size_MB:     32768\n"
    "placement_start:    2\n"
    "placement_size:     2\n";

const char kCiBlock[] =
    "pci:                0000:43:00.0\n"
    "gi_id:              2\n"
    "id:                 1\n"
    "pipe_mask:          0001\n"
    "gpu_slice_mask:     0001\n"
    "cu_mask:            0x000000000000ffff\n"
    "cu_mask:            0x0000000000000000\n"
    "profile_id:         0\n"
    "ci_count_max:       2\n"
    "cu_count:           16\n"
    "gpu_slice_count:    1\n"
    "placement_start:    3\n"
    "placement_size:     1\n"
    "mig_uuid:           3f2b8c1e-5d7a-4e09-9b61-0c4d2e8f7a15\n";

TEST(MigFiles, WritesTheExampleFilesExactly) {
  Example e;
  std::string text = "stale";
  MigManager::iGenerateGpuInstanceConfigInfo(&e.gpu, &e.gi, text, true);
  EXPECT_EQ(text, kGiFile);
  EXPECT_EQ(e.CiFileText(), std::string(kGiFile) + kCiBlock);
  // Without truncation the text grows.
  MigManager::iGenerateGpuInstanceConfigInfo(&e.gpu, &e.gi, text, false);
  EXPECT_EQ(text, std::string(kGiFile) + kGiFile);
}

TEST(MigFiles, TheThunkReaderAcceptsWhatTheManagerWrites) {
  Example e;
  std::string text = e.CiFileText();
  FILE *f = fmemopen(text.data(), text.size(), "r");
  ASSERT_NE(f, nullptr);
  mig_device_t rec{};
  rec.gpu_index = 0;
  rec.gi_id = 2;
  rec.ci_id = 1;
  EXPECT_EQ(read_mig_config_file(f, &rec, "dev0gi2ci1.conf"), 0);
  std::fclose(f);
  EXPECT_EQ(rec.gi_cu_mask[0], 0xFFFFFFFFu);
  EXPECT_EQ(rec.ci_cu_mask[0], 0xFFFFu);
  EXPECT_STREQ(rec.mig_uuid, "3f2b8c1e-5d7a-4e09-9b61-0c4d2e8f7a15");
}

TEST(MigRecords, PartitionDevicesSortByDeviceInstanceAndComputeInstance) {
  // (1, 0, 1), (0, 2, 0) and (1, 0, 0) sort to indexes 2, 0 and 1.
  std::list<dmiGpuDevice_struct> gpus(2);
  std::list<dmiGpuInstance_struct> gis;
  std::list<dmiComputeInstance_struct> cis;
  std::list<dmiMigDevice_struct> devs;
  gpus.back().index = 1;
  auto add = [&](dmiGpuDevice_struct &g, uint32_t gi, uint32_t ci) {
    dmiGpuInstance_struct &i = gis.emplace_back();
    i.id = gi;
    dmiComputeInstance_struct &c = cis.emplace_back();
    c.id = ci;
    dmiMigDevice_struct &d = devs.emplace_back();
    d.gpu_device = &g;
    d.gpu_instance = &i;
    d.compute_instance = &c;
    return &d;
  };
  dmiMigDevice_struct *a = add(gpus.back(), 0, 1), *b = add(gpus.front(), 2, 0), *c = add(gpus.back(), 0, 0);
  devs.sort();
  uint32_t next = 0;
  for (dmiMigDevice_struct &d : devs)
    d.index = next++;
  EXPECT_EQ(a->index, 2u);
  EXPECT_EQ(b->index, 0u);
  EXPECT_EQ(c->index, 1u);
  // A GPU instance's pipe is its lowest pipe bit; none gives -1.
  dmiGpuInstance_struct gi;
  EXPECT_EQ(gi.GetPipeId(), -1);
  gi.pipe_mask = Mask("0110");
  EXPECT_EQ(gi.GetPipeId(), 1);
}

}  // namespace
