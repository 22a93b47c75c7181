// The partition manager's slice rules: the slice string, the free-run scan
// with its capacity counts, the automatic choice of a start, and the
// compute units a set of slices stands for.
#include <bitset>
#include <string>

#include <gtest/gtest.h>

#include "qx-smi/mig/mig_manager.h"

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

}  // namespace
