// The cycle counter's conversions with an explicit rate, and its calibration.
#include <cstdint>

#include <gtest/gtest.h>

#include "qxlog/cycles.h"

namespace {

using PerfUtils::Cycles;

TEST(Cycles, ConversionsAtAnExplicitRate) {
  constexpr double kRate = 2e9;
  struct Case {
    uint64_t got, want;
  };
  const Case cases[] = {
      {Cycles::toNanoseconds(3, kRate), 2},       // 1.5 ns rounds up
      {Cycles::toMicroseconds(1998, kRate), 0},   // 999 ns
      {Cycles::toMicroseconds(1999, kRate), 1},   // 999.5 ns rounds to 1000
      {Cycles::fromNanoseconds(10, kRate), 20},
      {Cycles::fromSeconds(0.5, kRate), 1000000000},
      {Cycles::toNanoseconds(UINT64_MAX, 1e9), UINT64_MAX},  // saturates at the top
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.got, c.want);
  EXPECT_DOUBLE_EQ(Cycles::toSeconds(-2000000000, kRate), -1.0);
}

TEST(Cycles, CalibratesOnceAndAgreesWithTheWallClock) {
  Cycles::init();
  double rate = Cycles::cyclesPerSec;
  ASSERT_GT(rate, 1e6);
  Cycles::init();
  EXPECT_EQ(Cycles::cyclesPerSec, rate);
  // The calibrated rate is used when none is given.
  EXPECT_EQ(Cycles::fromNanoseconds(1000000000), Cycles::fromSeconds(1.0));
  uint64_t start = Cycles::rdtsc();
  Cycles::sleep(2000);
  EXPECT_GE(Cycles::toMicroseconds(Cycles::rdtsc() - start), 2000u);
  start = Cycles::rdtsc();
  Cycles::sleep(0);
  EXPECT_LT(Cycles::toMicroseconds(Cycles::rdtsc() - start), 1000u);
}

}  // namespace
