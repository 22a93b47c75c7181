// Container, driver and system-mode checks.
#include "qx-smi/common/env_check.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "qx-smi/common/qxmgr_client.h"
#include "platform/paths/paths.h"
#include "qx-smi/utils/logger.h"
#include "qx-smi/utils/process.h"
#include "qx-smi/utils/utils.h"

namespace {

// Ten minutes (600000 / 1000 / 60), handed to Execute as the limit on the lsmod child.
constexpr int kLsmodTimeoutMs = 600000;

// The connection and reply of one system-mode request, released on every path.
struct SystemModeRequest {
  // True only when the request opened its own connection; a descriptor passed in by the caller
  // stays open for the caller.
  bool tmp_socket = false;
  int socket_fd = -1;
  // RecvCommandInternal allocates the reply with calloc, so it has to be released with free() and
  // not with delete.
  Command *cmd_buffer = nullptr;

  ~SystemModeRequest() {
    if (tmp_socket && socket_fd != -1)
      DisconnectServer(&socket_fd);
    if (cmd_buffer != nullptr)
      std::free(cmd_buffer);
  }
};

bool IsPid(const char *name) {
  // An empty name would fall through the loop below and count as a number, so it is refused first.
  if (*name == '\0')
    return false;
  for (const char *p = name; *p != '\0'; ++p) {
    // "1234" passes; "self" stops at its first letter and "12a" at its last.
    if (*p < '0' || *p > '9')
      return false;
  }
  return true;
}

}  // namespace

uid_t EffectiveUid() {
  if (platform::Simulated()) {
    // The variable is consulted only under a simulation root; unset or empty, it leaves the real
    // effective user in force.
    const char *posed = std::getenv("QXSMI_SIM_EUID");
    if (posed != nullptr && *posed != '\0')
      return static_cast<uid_t>(std::strtoul(posed, nullptr, 10));
  }
  return ::geteuid();
}

const char *RootAdvice() {
  // Never null, so a caller may test the first character to learn whether there is advice to
  // print.
  return EffectiveUid() == 0 ? "" : kRootAdvice;
}

bool CheckContainerEnv(bool &in_contianer, std::string *container_id) {
  in_contianer = false;
  // The cgroup probe goes first because only it can supply the id. Once it has set the flag, the
  // worker-thread probe returns at once. An unreadable cgroup file ends the check without scanning
  // the processes.
  if (CheckDockerContainerEnvByCGroup(in_contianer, container_id) && CheckContainerEnvByKWorker(in_contianer))
    return true;
  SMI_DEBUG("[%s] Check container environment failed.\n", __func__);
  return false;
}

bool CheckDockerContainerEnvByCGroup(bool &in_contianer, std::string *container_id) {
  if (in_contianer) {
    SMI_DEBUG("[%s] The parameter passed in with the value ture, return true directly.\n", __func__);
    return true;
  }
  // Clears an id left from an earlier call, so that an empty string afterwards means no id was
  // found. The early return above leaves the caller's string alone.
  if (container_id != nullptr)
    container_id->clear();
  std::string path = platform::Resolve("/proc/self/cgroup");
  std::ifstream in(path);
  if (!in) {
    SMI_DEBUG("[%s] Check container environment by cgroup file failed. Unable to open file %s.\n", __func__,
              path.c_str());
    // False means the probe could not run. "Not in a container" is reported as true with the flag
    // left false.
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    size_t pos = line.find("/docker");
    if (pos == std::string::npos)
      continue;
    in_contianer = true;
    // In "5:cpu:/docker/3f2a" the match is at 6, so the id starts at 14 and reads "3f2a".
    size_t start = pos + 8;  // behind "/docker" and one separator
    // A line that ends right after "/docker" puts start one past its size, where substr would
    // throw; such a line gives an empty id.
    std::string rest = start < line.size() ? line.substr(start) : std::string();
    // A full Docker id has 64 hex digits; the cut drops a suffix such as ".scope".
    if (container_id != nullptr)
      *container_id = rest.substr(0, 64);
    SMI_DEBUG("[%s] Found docker container id %s.\n", __func__, rest.c_str());
    break;
  }
  return true;
}

// A container's process list shows no kernel worker threads.  The process
// list is read from /proc directly rather than from a "ps" child.
bool CheckContainerEnvByKWorker(bool &in_contianer) {
  if (in_contianer) {
    SMI_DEBUG("[%s] The parameter passed in with the value ture, return true directly.\n", __func__);
    return true;
  }
  DIR *proc = ::opendir(platform::Resolve("/proc").c_str());
  if (proc == nullptr) {
    int err = errno;
    SMI_DEBUG("[%s] Check container environment by kernel worker thread failed, errno(%d:%s)\n", __func__, err,
              std::strerror(err));
    return false;
  }
  std::string base = platform::Resolve("/proc");
  // Assumes a container until a worker thread turns up. Unreadable entries, for instance of a
  // process that ended during the scan, are skipped and decide nothing.
  in_contianer = true;
  while (dirent *e = ::readdir(proc)) {
    if (!IsPid(e->d_name))
      continue;
    std::ifstream comm(base + "/" + e->d_name + "/comm");
    std::string name;
    if (!std::getline(comm, name))
      continue;
    // Matches at the start of the name only: "kworker/0:1" counts, "my-kworker/0" does not.
    if (name.rfind("kworker/", 0) == 0) {
      in_contianer = false;
      SMI_DEBUG("[%s] Found kernel worker therad in system.\n", __func__);
      break;
    }
  }
  ::closedir(proc);
  return true;
}

// The module list of this machine: under a simulation root its own lsmod
// stand-in answers, never the host's.
bool CheckDriverExist() {
  utils::Process lsmod;
  // The program as one word: a simulation root may hold blanks.
  utils::ProcessStatus status =
      lsmod.::util::Process::Execute(std::vector<std::string>{platform::ResolveProgram("lsmod")}, kLsmodTimeoutMs);
  if (status == utils::PROCESS_ERROR) {
    SMI_DEBUG("[%s] Unable to check qxzmu driver existing, due to execute lsmod failed.\n", __func__);
    return false;
  }
  if (status == utils::PROCESS_TIMEOUT) {
    SMI_DEBUG("[%s] Unable to check qxzmu driver existing, due to execute lsmod timeout.\n", __func__);
    return false;
  }
  std::vector<std::string> lines;
  SplitStr(lsmod.GetOutputString(), "\n", lines, true);
  for (const std::string &line : lines) {
    // The blank after the name keeps out modules whose names merely begin with it, such as
    // "qxzmu_x".
    if (line.find("qxzmu ") != std::string::npos)
      return true;
  }
  return false;
}

bool CheckSystemModeViaQxmgr(SystemMode &mode, bool in_container, bool with_driver, int socket_fd) {
  // In a container ConnectServerInternal reaches the service through the driver, so without one
  // the request is refused before anything is run or opened.
  if (in_container && !with_driver) {
    SMI_DEBUG("[%s] Check system mode failed, qxzmu driver was required in container environment but not exist.\n",
              __func__);
    return false;
  }
  if (with_driver && !CheckDriverExist()) {
    SMI_DEBUG("[%s] Check system mode failed, qxzmu driver was required but not exist.\n", __func__);
    return false;
  }
  SystemModeRequest request;
  request.tmp_socket = socket_fd == -1;
  request.socket_fd = socket_fd;
  // The result needs no test here: a failed direct connection leaves the descriptor at -1, which
  // SendCommandInternal refuses.
  if (request.tmp_socket)
    ConnectServerQuiet(&request.socket_fd, in_container, with_driver);
  if (SendCommandQuiet(CTYPE_GET_SYSTEM_MODE, nullptr, 0, request.socket_fd) != 0) {
    SMI_DEBUG("[%s] Send command to qxmgr failed.\n", __func__);
    return false;
  }
  if (RecvCommandQuiet(&request.cmd_buffer, request.socket_fd) != 0) {
    SMI_DEBUG("[%s] Recieve command from qxmgr failed.\n", __func__);
    return false;
  }
  // A mode reply too short to hold its word is treated like a wrong reply.
  if (request.cmd_buffer->cmd_type == CTYPE_GET_SYSTEM_MODE && request.cmd_buffer->data_size >= 4) {
    int32_t value = 0;
    // The mode is written only on this path; after every false return the caller's value is
    // unchanged.
    std::memcpy(&value, request.cmd_buffer->cmd_data, sizeof value);
    mode = static_cast<SystemMode>(value);
    return true;
  }
  SMI_DEBUG("[%s] Recieved error response from qxmgr.\n", __func__);
  return false;
}
