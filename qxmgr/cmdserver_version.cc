// Version checks of the service, the driver and clients against the
// package's commit-id table.
#include <dlfcn.h>

#include <cstring>

#include "platform/paths/paths.h"
#include "qxmgr/cmdserver.h"
#include "qxmgr/version.h"
#include "util/file.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/path.h"

namespace {

constexpr const char *kCommitLibrary = "/opt/qxhal/lib/libqxhal_commit.so";
constexpr const char *kDriverCommitFile = "/sys/module/qxzmu/parameters/commitid";

using GetCommitIdFn = const char *(*)(const char *);

}  // namespace

void CmdServer::LoadModuleVersion() {
  std::string path = platform::Resolve(kCommitLibrary);
  if (!util::Path::IsPathExists(path)) {
    LW_WARNING("The version file of package cannot be found\n");
    return;
  }
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    LW_WARNING("Open version file of package failed: %s\n", dlerror());
    return;
  }
  auto lookup = reinterpret_cast<GetCommitIdFn>(dlsym(library, "get_commit_id_by_project_name"));
  if (lookup == nullptr) {
    LW_WARNING("Load version file of package failed: %s\n", dlerror());
    dlclose(library);
    return;
  }
  for (const char *key : {kProjectQxSmi, kProjectQxmgr, kProjectThunk, kProjectDriver}) {
    const char *id = lookup(key);
    // A table answers 40 characters; anything longer is cut, nothing is
    // read past a terminator.
    module_version_map_[key] = id != nullptr ? std::string(id, strnlen(id, 64)) : std::string();
  }
  LW_INFO("The qxsmi version in the package is %s\n", module_version_map_[kProjectQxSmi]);
  LW_INFO("The qxmgr version in the package is %s\n", module_version_map_[kProjectQxmgr]);
  LW_INFO("The thunk version in the package is %s\n", module_version_map_[kProjectThunk]);
  LW_INFO("The driver version in the package is %s\n", module_version_map_[kProjectDriver]);
  dlclose(library);
}

bool CmdServer::CheckServerVerison() {
  auto entry = module_version_map_.find(kProjectQxmgr);
  if (entry == module_version_map_.end()) {
    LW_WARNING("The qxmgr version in the package was not found\n");
    return false;
  }
  const char *own = QxmgrBuildCommitId();
  if (entry->second != own) {
    LW_WARNING("Qxmgr version (%s) does not match the version in the package (%s)\n", own,
               entry->second);
    return false;
  }
  LW_INFO("The version of qxmgr matches the version in the package\n");
  return true;
}

bool CmdServer::CheckDriverVersion() {
  auto entry = module_version_map_.find(kProjectDriver);
  if (entry == module_version_map_.end()) {
    LW_WARNING("The driver version in the package was not found\n");
    return false;
  }
  std::string path = platform::Resolve(kDriverCommitFile);
  if (!util::Path::IsPathExists(path)) {
    LW_WARNING("The version file of driver cannot be found\n");
    return false;
  }
  std::string text;
  util::File file(path);
  if (!file.ReadText(text)) {
    LW_WARNING("Read version file of driver failed: %s\n", util::GetLastError());
    return false;
  }
  text = util::RightTrim(text, "\n");
  if (text != entry->second) {
    LW_WARNING("Driver version (%s) does not match the version in the package (%s)\n", text,
               entry->second);
    return false;
  }
  LW_INFO("The version of driver matches the version in the package\n");
  return true;
}

bool CmdServer::HandleCheckVersion(int pid, const Command *cmd) {
  const char *key = nullptr;
  const char *display = nullptr;
  if (cmd->from_type == FROM_TYPE_COMPUTE) {
    key = kProjectThunk;
    display = "thunk";
  } else if (cmd->from_type == FROM_TYPE_SMI) {
    key = kProjectQxSmi;
    display = "qxsmi";
  } else {
    LW_ERROR("Unsupported type %d when version check\n", static_cast<int>(cmd->from_type));
    return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
  }
  auto entry = module_version_map_.find(key);
  if (entry == module_version_map_.end()) {
    LW_WARNING("The %s version in the package was not found\n", display);
    return SendErrorCommand(pid, SRV_STATUS_VERSION_MISMATCH);
  }
  size_t length = cmd->data_size > 0 ? strnlen(cmd->cmd_data, static_cast<size_t>(cmd->data_size)) : 0;
  std::string client_id(cmd->cmd_data, length);
  std::string name = GetNameByPid(pid);
  if (client_id != entry->second) {
    LW_WARNING("%s version (%s) does not match the version in the package (%s) by process %s, pid %d\n",
               display, client_id, entry->second, name, pid);
    return SendErrorCommand(pid, SRV_STATUS_VERSION_MISMATCH);
  }
  LW_INFO("The version of %s matches the version in the package by process %s, pid %d\n", display,
          name, pid);
  if (cmd->from_type == FROM_TYPE_COMPUTE && !(is_server_matched_ && is_driver_matched_.load()))
    return SendErrorCommand(pid, SRV_STATUS_VERSION_MISMATCH);
  return SendCommand(pid, CTYPE_CHECK_VERSION, nullptr, 0);
}
