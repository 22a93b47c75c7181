#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Case {
  const char *root;  // nullptr: variable unset
  const char *path;
  const char *expected;
};

// Sets or, for nullptr, unsets the simulation root.
void UseRoot(const char *root) {
  if (root)
    setenv(platform::kSimRootEnv, root, 1);
  else
    unsetenv(platform::kSimRootEnv);
}

TEST(PlatformPaths, ResolveUnderRoot) {
  const Case cases[] = {
      {nullptr, "/dev/mkfd", "/dev/mkfd"},
      {"", "/dev/mkfd", "/dev/mkfd"},
      {"/tmp/sim", "/dev/mkfd", "/tmp/sim/dev/mkfd"},
      {"/tmp/sim/", "/sys/module/qxzmu", "/tmp/sim/sys/module/qxzmu"},
      {"/tmp/sim", "relative/file", "relative/file"},
      {"/tmp/sim", "", ""},
      {"/", "/etc/vdev", "/etc/vdev"},
  };
  for (const Case &c : cases) {
    UseRoot(c.root);
    EXPECT_EQ(platform::Resolve(c.path), c.expected) << (c.root ? c.root : "(unset)") << " " << c.path;
  }
  unsetenv(platform::kSimRootEnv);
  EXPECT_FALSE(platform::Simulated());
}

// A simulated run starts the root's stand-ins of the system tools, never
// the host's found through PATH.
TEST(PlatformPaths, ProgramsUnderRoot) {
  const Case cases[] = {
      {nullptr, "rmmod", "rmmod"},
      {"", "modprobe", "modprobe"},
      {"/tmp/sim", "insmod", "/tmp/sim/sbin/insmod"},
      {"/tmp/sim/", "rmmod", "/tmp/sim/sbin/rmmod"},
  };
  for (const Case &c : cases) {
    UseRoot(c.root);
    EXPECT_EQ(platform::ResolveProgram(c.path), c.expected) << (c.root ? c.root : "(unset)") << " " << c.path;
  }
  unsetenv(platform::kSimRootEnv);
}

}  // namespace
