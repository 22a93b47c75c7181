// Fuzz entry for the partition files the manager reads at start-up, over a
// simulated partitioned node.  The first byte picks the file the rest
// becomes: even a GPU-instance file, odd a compute-instance file beside a
// valid GPU-instance file; Init then reads it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/mkfd-sim/machine.h"
#include "platform/paths/paths.h"
#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/utils/logger.h"
#include "tests/qx-smi/support/mig_example.h"

class MigManagerTestPeer {
 public:
  static void Reset() { MigManager::Instance()->iResetAllInfo(); }
};

namespace {

namespace sim = platform::sim;

// The device of the example files, with its partition mode on.
struct Machine {
  std::string root = sim::MakeTempRoot("qxsmi-mig-fuzz");
  Machine() {
    sim::SimGpuSpec g;
    g.location_id = 0x43 << 8;
    g.vram_bytes = 64ull << 30;
    sim::SimMachineSpec spec = sim::UniformMachine(1, g);
    spec.host_proc = true;
    sim::BuildMachine(root, spec);
    setenv(platform::kSimRootEnv, root.c_str(), 1);
    unsetenv("DMI_MIG_LOG_LEVEL");
    for (const char *dir : {"/etc", "/etc/dmi_mig_config", "/etc/dmi_mig_config/gi", "/etc/dmi_mig_config/ci"})
      ::mkdir((root + dir).c_str(), 0755);
    Write("/etc/dmi_mig_config/dev0", "0000:43:00.0\n");
  }
  ~Machine() { sim::RemoveTree(root); }
  void Write(const std::string &path, const std::string &text) const {
    std::ofstream(root + path, std::ios::trunc | std::ios::binary) << text;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Machine m;
  if (size == 0)
    return 0;
  std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  const std::string gi = "/etc/dmi_mig_config/gi/dev0gi2.conf", ci = "/etc/dmi_mig_config/ci/dev0gi2ci1.conf";
  if (data[0] % 2 == 0) {
    m.Write(gi, text);
    ::unlink((m.root + ci).c_str());
  } else {
    m.Write(gi, qxtest::kExampleGpuInstance);
    m.Write(ci, text);
  }
  MigManagerTestPeer::Reset();
  utils::SetLogLevel(utils::kLogNone);
  MigManager::Instance()->Init();
  return 0;
}
