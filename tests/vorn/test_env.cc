// Every unit test program of the debugger that does not run the whole
// start-up gets, before its first test, what the start-up would have made
// first: a current inferior with the initial architecture.

#include <gtest/gtest.h>

#include "tests/vorn/test_arch.h"

namespace {

class CurrentArchitecture : public ::testing::Environment
{
public:
  void SetUp () override { test_arch::init (); }
};

const ::testing::Environment *const current_architecture
  = ::testing::AddGlobalTestEnvironment (new CurrentArchitecture);

} // namespace
