// Loading and unloading of the kernel driver modules.
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/paths/paths.h"
#include "qxmgr/cmdserver.h"
#include "util/file.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/path.h"
#include "util/process.h"

namespace {

constexpr uint64_t kCommandTimeoutMs = 600000;
constexpr const char *kModuleDir = "/opt/qxhal/dkms";
constexpr const char *kLivePatchFile = "/sys/kernel/livepatch/qxfs/enabled";
constexpr int kLivePatchRemoveTries = 30;

// Unload order.
const char *const kModules[] = {
    "qxfs", "qxzmu", "qxdrm_ttm_helper", "qxzmu_sched", "qxttm", "qxkcl", "qxdrm_buddy", "qx_extra",
};

// Writes text to a sysfs attribute without a shell: no redirection, no
// expansion, and never through a symbolic link.
bool WriteAttribute(const std::string &path, const std::string &text) {
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  int saved = errno;
  close(fd);
  errno = saved;
  return ok;
}

// "<program> <arguments>" with the program of a kernel-module tool as the
// platform resolves it (never the host's under a simulation root).
std::string ToolCommand(const char *tool, const std::string &arguments) {
  return platform::ResolveProgram(tool) + " " + arguments;
}

// One run of a command: its info line, and whether the sequence goes on.
void LogCommandRun(const std::string &command, util::Process &process) {
  std::string line = command;
  const std::string &output = process.GetOutputString();
  if (!output.empty()) line += "\n" + output;
  line += "\n";
  LW_INFO(line);
}

}  // namespace

bool CmdServer::IsDriverExist(const std::string &name) {
  std::ifstream in(platform::Resolve("/sys/module/" + name + "/initstate"));
  if (!in) return false;
  std::string line;
  while (std::getline(in, line))
    if (line.find("live") != std::string::npos) return true;
  return false;
}

bool CmdServer::IsLogDriverExist() { return IsDriverExist("qxkcl"); }

bool CmdServer::IsComputeDriverExist() { return IsDriverExist("qxzmu"); }

bool CmdServer::IsLoadIommuDriver() {
  struct utsname name {};
  if (uname(&name) != 0) {
    LW_WARNING("Get kernel verison failed due to %s\n", strerror(errno));
    return true;
  }
  std::string path = platform::Resolve(std::string("/boot/config-") + name.release);
  std::string text;
  util::File file(path);
  if (!file.ReadText(text)) {
    LW_WARNING("Read '%s' failed: %s\n", path, util::GetLastError());
    return true;
  }
  return text.find("CONFIG_AMD_IOMMU_V2=m") != std::string::npos;
}

bool CmdServer::RunDriverCommand(const std::string &command, bool unloading,
                                 const std::string &module) {
  util::Process process;
  util::ProcessStatus status = process.Execute(command, kCommandTimeoutMs);
  LogCommandRun(command, process);
  if (status == util::PROCESS_TIMEOUT) {
    if (unloading)
      LW_ERROR("rmmod %s failed due to timeout\n", module);
    else
      LW_ERROR("%s failed due to timeout\n", command);
    return false;
  }
  if (status == util::PROCESS_ERROR) {
    if (unloading)
      LW_ERROR("rmmod %s failed due to %s\n", module, util::GetLastError());
    else
      LW_ERROR("%s failed due to %s\n", command, util::GetLastError());
    return false;
  }
  return true;
}

bool CmdServer::UnloadDriver() {
  ReleaseDriverResource();
  for (const char *module : kModules) {
    if (!IsDriverExist(module)) continue;
    std::string command = ToolCommand("rmmod", module);
    if (strcmp(module, "qxfs") != 0) {
      if (!RunDriverCommand(command, true, module)) return false;
      continue;
    }
    std::string patch = platform::Resolve(kLivePatchFile);
    util::File file(patch);
    if (!file.WriteText("0", false)) {
      LW_ERROR("Write '%s' failed: %s, try system\n", patch, util::GetLastError());
      // The second attempt writes what "echo 0" would; as with a shell whose
      // echo failed, a failed write does not stop the unload.
      if (!WriteAttribute(patch, "0\n")) LW_ERROR("Echo '%s' failed: %s\n", patch, strerror(errno));
    }
    util::Process process;
    util::ProcessStatus status = util::PROCESS_ERROR;
    for (int i = 0; i < kLivePatchRemoveTries; ++i) {
      status = process.Execute(command, kCommandTimeoutMs);
      if (status == util::PROCESS_SUCCESS) break;
      util::MicroSleep(1000000);
    }
    LogCommandRun(command, process);
    if (status == util::PROCESS_TIMEOUT) {
      LW_ERROR("rmmod %s failed due to timeout\n", module);
      return false;
    }
    if (status == util::PROCESS_ERROR) {
      LW_ERROR("rmmod %s failed due to %s\n", module, util::GetLastError());
      return false;
    }
  }
  LW_INFO("The driver is successfully unloaded\n");
  return true;
}

bool CmdServer::LoadDriver() {
  if (IsLoadIommuDriver()) {
    const std::string commands[] = {ToolCommand("modprobe", "amd_iommu_v2"), ToolCommand("modprobe", "iommu_v2")};
    util::Process processes[2];
    util::ProcessStatus results[2];
    std::string errors[2];
    for (int i = 0; i < 2; ++i) {
      results[i] = processes[i].Execute(commands[i], kCommandTimeoutMs);
      errors[i] = util::GetLastError();
    }
    int first_success = results[0] == util::PROCESS_SUCCESS   ? 0
                        : results[1] == util::PROCESS_SUCCESS ? 1
                                                              : -1;
    if (first_success >= 0) {
      LogCommandRun(commands[first_success], processes[first_success]);
    } else {
      for (int i = 0; i < 2; ++i) {
        if (results[i] == util::PROCESS_TIMEOUT) {
          LW_ERROR("%s failed due to timeout\n", commands[i]);
        } else {
          LogCommandRun(commands[i], processes[i]);
          LW_ERROR("%s failed due to %s\n", commands[i], errors[i]);
        }
      }
      return false;
    }
  }

  std::vector<std::string> words;
  util::SplitString(driver_params_, " ", words);
  std::string log_params;
  std::string compute_params;
  for (const std::string &word : words) {
    if (word.find("kbox_enable") != std::string::npos)
      log_params += " " + word;
    else
      compute_params += " " + word;
  }
  if (compute_params.find("memory_mode") == std::string::npos)
    compute_params += ecc_mode_ == ECC_OFF_STABLE ? " memory_mode=1" : " memory_mode=0";

  std::string dir = platform::Resolve(kModuleDir);
  std::string insmod = ToolCommand("insmod", dir);
  std::vector<std::string> commands = {ToolCommand("modprobe", "drm_kms_helper"), ToolCommand("modprobe", "drm"),
                                       insmod + "/qx-extra.ko"};
  if (util::Path::IsPathExists(dir + "/qxdrm_buddy.ko")) commands.push_back(insmod + "/qxdrm_buddy.ko");
  commands.push_back(insmod + "/qxkcl.ko" + log_params);
  commands.push_back(insmod + "/qxttm.ko");
  commands.push_back(insmod + "/qxzmu-sched.ko");
  commands.push_back(insmod + "/qxdrm_ttm_helper.ko");
  commands.push_back(insmod + "/qxzmu.ko" + compute_params);
  if (util::Path::IsPathExists(dir + "/qxfs.ko")) commands.push_back(insmod + "/qxfs.ko");

  for (const std::string &command : commands)
    if (!RunDriverCommand(command, false, "")) return false;
  LW_INFO("The driver is successfully loaded\n");
  return true;
}

void CmdServer::ResetTopology() {
  std::lock_guard<std::mutex> guard(access_lock_);
  ClearTopologySnapshot(topo_mem_, lock_mem_);
  topo_reply_.reset();
  topo_status_.store(SRV_STATUS_TOPO_NOT_INIT);
  topology_.SetReloadTopology();
  // A reloaded driver is read again at the next tick, whatever failed before.
  topo_failed_encodes_ = 0;
  topo_ticks_to_retry_ = 0;
}

bool CmdServer::HandleLoadDriver(int pid, const Command *cmd) {
  if (is_disable_driver_op_) return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
  topo_timer_.SuspendTimer();
  SrvStatus status = SRV_STATUS_SUCCESS;
  if (!UnloadDriver())
    status = SRV_STATUS_UNLOAD_DRIVER_ERROR;
  else if (!LoadDriver() || !device_manager_.OpenMkfd())
    status = SRV_STATUS_LOAD_DRIVER_ERROR;
  ResetTopology();
  topo_timer_.ResumeTimer();
  if (status != SRV_STATUS_SUCCESS) return SendErrorCommand(pid, status);
  return SendCommand(pid, CTYPE_LOAD_DRIVER, nullptr, 0);
}

bool CmdServer::HandleUnloadDriver(int pid, const Command *cmd) {
  if (is_disable_driver_op_) return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
  if (!UnloadDriver()) return SendErrorCommand(pid, SRV_STATUS_UNLOAD_DRIVER_ERROR);
  topo_timer_.SuspendTimer();
  ResetTopology();
  topo_timer_.ResumeTimer();
  return SendCommand(pid, CTYPE_UNLOAD_DRIVER, nullptr, 0);
}
