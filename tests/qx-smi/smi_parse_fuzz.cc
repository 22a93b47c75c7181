// Fuzz entry for the text the query layer parses from the driver and the
// user, over a one-device simulated machine.  The first byte picks the file
// the rest becomes: "P" a KFD node's properties, "C" the PCIe level file,
// "S" a settings file to load, "I" a debugfs process record, "Q" the
// service's configuration file, "V" the driver's version file.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "platform/mkfd-sim/machine.h"
#include "platform/paths/paths.h"
#include "platform/rsmi/rsmi.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/utils/logger.h"

namespace {

namespace sim = platform::sim;

// One machine per run, removed at exit.
struct Machine {
  std::string root = sim::MakeTempRoot("qxsmi-parse-fuzz");
  Machine() {
    sim::BuildMachine(root, sim::UniformMachine(1));
    setenv(platform::kSimRootEnv, root.c_str(), 1);
    utils::SetLogLevel(utils::kLogNone);
    rsmi_init(0);
  }
  ~Machine() {
    rsmi_shut_down();
    sim::RemoveTree(root);
  }
  void Write(const std::string &platform_path, const std::string &text) const {
    std::string path = platform::Resolve(platform_path);
    std::string dir = path.substr(0, path.rfind('/'));
    ::mkdir(dir.c_str(), 0755);
    std::ofstream(path, std::ios::trunc | std::ios::binary) << text;
  }
};

std::string NodeDir() { return kfdprefix + node_path + "/1"; }

void Properties(const Machine &m, const std::string &text) {
  m.Write(NodeDir() + node_properties_path, text);
  uint64_t v = 0;
  GetDevByNode("1", &v);
  GetVendorByNode("1", &v);
  GetDeviceByNode("1");
  GetBusByNode("1");
  std::map<std::string, std::string> nodes;
  GetNodeMap(nodes);
  std::map<int, std::string> gpu_ids;
  GetGpuIdBusMap(gpu_ids);
}

void PcieLevels(const Machine &m, const std::string &text) {
  std::string card;
  if (GetCardPath(0, &card) != SMI_STATUS_SUCCESS)
    return;
  m.Write(drmprefix + "/" + card + pcieclk_path, text);
  std::string rates[32], lanes[32];
  uint32_t current = 0, num = 0;
  GetPcieClockList(0, rates, lanes, &current, &num);
  GetPcieClock(0, &current, rates, lanes);
}

void Settings(const Machine &m, const std::string &text) {
  std::string path = m.root + "/settings.txt";
  std::ofstream(path, std::ios::trunc | std::ios::binary) << text;
  std::string out;
  SmiLoadSettingFromFile(path, 1, &out);
}

void ProcessRecord(const Machine &m, const std::string &text) {
  m.Write(debugprefix + "/kfd/process/4242/proc_info", text);
  int32_t pid = 4242;
  GetPidInDocker(pid);
  std::map<int, int> docker;
  GetDockerPidMap(docker);
}

void Config(const Machine &m, const std::string &text) {
  m.Write(qxmgr_cfg_path, text);
  std::string value;
  GetDriverCfg("DriverParams", &value);
  GetDriverCfg("AutoLoadDriver", &value);
}

void DriverVersion(const Machine &m, const std::string &text) {
  m.Write(moduleprefix + version_path, text);
  std::string version;
  GetDriverVersion(version);
  float percent = 0;
  GetZmuUse(0, false, percent);  // fine grain would take a 340 MiB snapshot per input
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Machine machine;
  if (size == 0 || size > 65536)
    return 0;
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  switch (data[0]) {
    case 'P': Properties(machine, text); break;
    case 'C': PcieLevels(machine, text); break;
    case 'S': Settings(machine, text); break;
    case 'I': ProcessRecord(machine, text); break;
    case 'Q': Config(machine, text); break;
    case 'V': DriverVersion(machine, text); break;
    default: break;
  }
  return 0;
}
