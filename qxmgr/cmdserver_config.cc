// The service configuration file /etc/qxmgr/qxmgr.cfg (JSON).
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/paths/paths.h"
#include "qxmgr/cmdserver.h"
#include "util/directory.h"
#include "util/file.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/path.h"

namespace {

constexpr const char *kConfigDir = "/etc/qxmgr";
constexpr const char *kConfigName = "/qxmgr.cfg";

std::string ConfigPath() { return platform::Resolve(std::string(kConfigDir) + kConfigName); }

const char *OnOff(bool on) { return on ? "on" : "off"; }

// Reads an integer setting; a value of another JSON type keeps the default.
bool TakeInt(const Json::Value &root, const char *key, int *out) {
  if (!root.isMember(key)) return false;
  const Json::Value &value = root[key];
  if (!value.isInt()) {
    LW_ERROR("Config: '%s' is not an integer, the default is used\n", key);
    return false;
  }
  *out = value.asInt();
  return true;
}

// True when the environment variable reads exactly as the decimal 1.
bool EnvIsOne(const char *name) {
  const char *text = getenv(name);
  if (text == nullptr || *text == '\0') return false;
  char *end = nullptr;
  errno = 0;
  long value = strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && value == 1;
}

int32_t PayloadInt(const Command *cmd) {
  int32_t value;
  memcpy(&value, cmd->cmd_data, sizeof(value));
  return value;
}

}  // namespace

bool CmdServer::LoadConfig() {
  std::string dir = platform::Resolve(kConfigDir);
  std::string path = ConfigPath();
  if (!util::Path::IsPathExists(dir) && !util::Directory::CreateDirectory(dir)) {
    server_status_.store(SRV_STATUS_LOAD_CFG_ERROR);
    LW_ERROR("Create '%s' failed: %s\n", dir, util::GetLastError());
    return false;
  }
  if (!util::Path::IsPathExists(path)) {
    LW_INFO("'%s' is not exist, then create the file\n", path);
    if (!SaveConfig()) {
      server_status_.store(SRV_STATUS_SAVE_CFG_ERROR);
      return false;
    }
  }
  std::string text;
  util::File file(path);
  if (!file.ReadText(text)) {
    server_status_.store(SRV_STATUS_LOAD_CFG_ERROR);
    LW_ERROR("Read config file '%s' failed: %s\n", path, util::GetLastError());
    return false;
  }
  Json::CharReaderBuilder builder;
  builder["collectComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  bool parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  // The settings are members of one object; any other document is as
  // unusable as text that is not JSON.
  if (parsed && !root.isObject()) {
    parsed = false;
    errors = "* The configuration is not a JSON object\n";
  }
  if (!parsed) {
    server_status_.store(SRV_STATUS_LOAD_CFG_ERROR);
    LW_ERROR("Parse config file '%s' failed: %s\n", path, errors);
    return false;
  }
  cfg_root_ = root;

  int value = 0;
  if (TakeInt(cfg_root_, "AutoLoadDriver", &value)) is_auto_load_driver_ = value == 1;
  if (cfg_root_.isMember("DriverParams")) {
    if (cfg_root_["DriverParams"].isString())
      driver_params_ = cfg_root_["DriverParams"].asString();
    else
      LW_ERROR("Config: '%s' is not a string, the default is used\n", "DriverParams");
  }
  if (TakeInt(cfg_root_, "EccStatus", &value)) is_enable_ecc_mode_ = value == 1;
  if (cfg_root_.isMember("AdminGroup")) {
    const Json::Value &group = cfg_root_["AdminGroup"];
    if (group.isString()) {
      struct group entry {};
      struct group *result = nullptr;
      std::vector<char> scratch(16384);
      if (getgrnam_r(group.asCString(), &entry, scratch.data(), scratch.size(), &result) == 0 &&
          result != nullptr) {
        has_admin_gid_ = true;
        admin_gid_ = result->gr_gid;
      } else {
        LW_ERROR("Config: group '%s' is not known\n", group.asString());
      }
    } else if (group.isUInt()) {
      has_admin_gid_ = true;
      admin_gid_ = static_cast<gid_t>(group.asUInt());
    } else {
      LW_ERROR("Config: '%s' is neither a group name nor a group id\n", "AdminGroup");
    }
  }

  std::string version;
  if (cfg_root_.isMember("Version") && cfg_root_["Version"].isString())
    version = cfg_root_["Version"].asString();
  LW_INFO("Config: Version is '%s'\n", version);
  LW_INFO("Config: Ecc status is %s\n", OnOff(is_enable_ecc_mode_));
  LW_INFO("Config: Auto load driver is %s\n", OnOff(is_auto_load_driver_));
  LW_INFO("Config: Driver params is '%s'\n", driver_params_);

  if (EnvIsOne("QXDISABLE_DRIVEROP")) {
    LW_INFO("Force disabled load/unload driver operations.\n");
    is_disable_driver_op_ = true;
  }

  if (LoadEccMode()) {
    LW_INFO("The config file '%s' is successfully loaded\n", path);
    return true;
  }
  ecc_mode_ = ECC_INVALID;
  is_enable_ecc_mode_ = false;
  return false;
}

bool CmdServer::SaveConfig() {
  if (!cfg_root_.isObject()) cfg_root_ = Json::Value(Json::objectValue);
  if (!cfg_root_.isMember("Version")) cfg_root_["Version"] = util::StrFormat("%d.%d.%d", 0, 1, 0);
  std::string path = ConfigPath();
  std::string text = cfg_root_.toStyledString();
  // The new text goes to a side file that replaces the old one in one step,
  // so that an interrupted write never leaves a truncated configuration.
  std::string temp = path + ".tmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  if (ok) {
    size_t done = 0;
    while (ok && done < text.size()) {
      ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0) ok = false;
    int saved = errno;
    close(fd);
    errno = saved;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
  }
  if (!ok) {
    util::SetLastError("open file: %s", strerror(errno));
    unlink(temp.c_str());
    LW_ERROR("Write config file '%s' filed: %s\n", path, util::GetLastError());
    return false;
  }
  return true;
}

bool CmdServer::HandleSetAutoLoadDriver(int pid, const Command *cmd) {
  if (is_disable_driver_op_) return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
  if (cmd->data_size < 4) {
    LW_ERROR("Invalid set auto load driver command\n");
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  int32_t flag = PayloadInt(cmd);
  is_auto_load_driver_ = flag == 1;
  cfg_root_["AutoLoadDriver"] = flag;
  if (!SaveConfig()) return SendErrorCommand(pid, SRV_STATUS_SAVE_CFG_ERROR);
  LW_INFO("Set auto load driver: %s\n", OnOff(flag == 1));
  return SendCommand(pid, CTYPE_SET_AUTO_LOAD_DRIVER, nullptr, 0);
}

bool CmdServer::HandleGetAutoLoadDriver(int pid, const Command *cmd) {
  if (is_disable_driver_op_) return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
  int32_t flag = is_auto_load_driver_ ? 1 : 0;
  return SendCommand(pid, CTYPE_GET_AUTO_LOAD_DRIVER, &flag, sizeof(flag));
}

bool CmdServer::HandleSetDriverParams(int pid, const Command *cmd) {
  if (is_disable_driver_op_) return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
  if (cmd->data_size < 1)
    driver_params_.clear();
  else
    driver_params_.assign(cmd->cmd_data, strnlen(cmd->cmd_data, static_cast<size_t>(cmd->data_size)));
  LW_INFO("Set driver params: %s\n", driver_params_);
  cfg_root_["DriverParams"] = driver_params_;
  if (!SaveConfig()) return SendErrorCommand(pid, SRV_STATUS_SAVE_CFG_ERROR);
  return SendCommand(pid, CTYPE_SET_DRIVER_PARAMS, nullptr, 0);
}

bool CmdServer::HandleGetDriverParams(int pid, const Command *cmd) {
  if (is_disable_driver_op_) return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
  return SendCommand(pid, CTYPE_GET_DRIVER_PARAMS, driver_params_.data(),
                     static_cast<int>(driver_params_.size()));
}

bool CmdServer::HandleSetEccStatus(int pid, const Command *cmd) {
  if (cmd->data_size < 4) {
    LW_ERROR("Invalid set ecc status command\n");
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  int32_t flag = PayloadInt(cmd);
  is_enable_ecc_mode_ = flag == 1;
  cfg_root_["EccStatus"] = flag;
  if (!SaveConfig()) return SendErrorCommand(pid, SRV_STATUS_SAVE_CFG_ERROR);
  LW_INFO("Set ecc status: %s\n", OnOff(flag == 1));
  return SendCommand(pid, CTYPE_SET_ECC_STATUS, nullptr, 0);
}
