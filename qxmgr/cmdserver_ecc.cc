// ECC mode and memory-I/O voltage requests, and the ECC mode at start-up.
#include <cstring>
#include <new>
#include <vector>

#include "qxmgr/cmdserver.h"
#include "util/lwlogger.h"

namespace {

bool HasFlashSettings(DeviceBase *device) {
  DeviceFamily family = device->GetDeviceFamily();
  return family == FAMILY_PELLAM || family == FAMILY_TORVAN;
}

EccMode EffectiveMode(EccMode mode) { return mode == ECC_OFF_STABLE ? ECC_OFF : mode; }

// Unloads the device list when a handler leaves, on every path.
class DeviceListScope {
 public:
  explicit DeviceListScope(DeviceManager &manager) : manager_(manager) {}
  ~DeviceListScope() { manager_.UnLoadDevices(); }

 private:
  DeviceManager &manager_;
};

}  // namespace

bool CmdServer::HandleGetEccMode(int pid, const Command *cmd) {
  if (!is_enable_ecc_mode_) return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
  int32_t mode = ecc_mode_;
  return SendCommand(pid, CTYPE_GET_ECC_MODE, &mode, sizeof(mode));
}

bool CmdServer::HandleSetEccMode(int pid, const Command *cmd) {
  if (!is_enable_ecc_mode_) return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
  if (client_map_.size() > 1) {
    LW_ERROR("Device is used by %d clients\n", static_cast<int>(client_map_.size()));
    return SendErrorCommand(pid, SRV_STATUS_DEVICE_USED);
  }
  if (cmd->data_size < 4) {
    LW_ERROR("Invalid set ecc mode command\n");
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  int32_t value;
  memcpy(&value, cmd->cmd_data, sizeof(value));
  if (static_cast<uint32_t>(value) > ECC_OFF_STABLE) {
    LW_ERROR("Invalid ecc mode: %d\n", value);
    return SendErrorCommand(pid, SRV_STATUS_ECC_MODE_INVALID);
  }
  EccMode mode = static_cast<EccMode>(value);

  bool loaded = device_manager_.LoadDevices(IsComputeDriverExist());
  DeviceListScope scope(device_manager_);
  if (!loaded) {
    LW_ERROR("Load device failed when set ecc mode\n");
    return SendErrorCommand(pid, SRV_STATUS_LOAD_DEV_ERROR);
  }
  int count = device_manager_.GetDeviceCount();
  if (count < 1) {
    LW_ERROR("No device found when set ecc mode\n");
    return SendErrorCommand(pid, SRV_STATUS_NO_DEVICE_FOUND);
  }
  for (int i = 0; i < count; ++i) {
    DeviceBase *device = device_manager_.GetDevice(i);
    if (device == nullptr) {
      LW_ERROR("Invalid device when set ecc mode\n");
      return SendErrorCommand(pid, SRV_STATUS_NO_DEVICE_FOUND);
    }
    if (!HasFlashSettings(device)) {
      LW_ERROR("The device does not support ecc mode setting\n");
      return SendErrorCommand(pid, SRV_STATUS_ECC_NOT_SUPPORT);
    }
  }
  LW_INFO("Set ecc mode to %s, current is %s\n", DeviceConfig::ToString(mode),
          DeviceConfig::ToString(ecc_mode_));

  if (EffectiveMode(mode) == EffectiveMode(ecc_mode_)) {
    LW_INFO("Device ecc mode is not changed\n");
    if (mode != ecc_mode_) {
      ecc_mode_ = mode;
      cfg_root_["EccMode"] = static_cast<int>(mode);
      if (!SaveConfig()) return SendErrorCommand(pid, SRV_STATUS_SAVE_CFG_ERROR);
    }
    return SendCommand(pid, CTYPE_SET_ECC_MODE, nullptr, 0);
  }

  for (int i = 0; i < count; ++i) {
    DeviceBase *device = device_manager_.GetDevice(i);
    if (device == nullptr) {
      LW_ERROR("Invalid device when set ecc mode\n");
      return SendErrorCommand(pid, SRV_STATUS_NO_DEVICE_FOUND);
    }
    if (!device->GetDeviceConfig().SetEccMode(EffectiveMode(mode)))
      return SendErrorCommand(pid, SRV_STATUS_ECC_SET_ERROR);
  }
  ecc_mode_ = mode;
  cfg_root_["EccMode"] = static_cast<int>(mode);
  if (!SaveConfig()) return SendErrorCommand(pid, SRV_STATUS_SAVE_CFG_ERROR);
  return SendCommand(pid, CTYPE_SET_ECC_MODE, nullptr, 0);
}

bool CmdServer::HandleSetMemIOVoltage(int pid, const Command *cmd) {
  return HandleMemIOVoltage(pid, cmd, true);
}

bool CmdServer::HandleGetMemIOVoltage(int pid, const Command *cmd) {
  return HandleMemIOVoltage(pid, cmd, false);
}

bool CmdServer::HandleMemIOVoltage(int pid, const Command *cmd, bool is_set) {
  const char *what = is_set ? "set" : "get";
  if (cmd->data_size != (is_set ? 8 : 4)) {
    LW_ERROR("Invalid %s memio voltage command value\n", what);
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  if (client_map_.size() > 1) {
    LW_ERROR("Device is used by %d clients\n", static_cast<int>(client_map_.size()));
    return SendErrorCommand(pid, SRV_STATUS_DEVICE_USED);
  }
  int32_t index;
  memcpy(&index, cmd->cmd_data, sizeof(index));
  int32_t voltage = MEMIO_INVALID;
  if (is_set) {
    memcpy(&voltage, cmd->cmd_data + 4, sizeof(voltage));
    if (voltage != MEMIO_1250MV && voltage != MEMIO_1350MV) {
      LW_ERROR("Invalid memio voltage: %d\n", voltage);
      return SendErrorCommand(pid, SRV_STATUS_INVALID_VALUE);
    }
  }

  bool loaded = device_manager_.LoadDevices(IsComputeDriverExist());
  DeviceListScope scope(device_manager_);
  if (!loaded) {
    LW_ERROR("Load device failed when %s memio voltage\n", what);
    return SendErrorCommand(pid, SRV_STATUS_LOAD_DEV_ERROR);
  }
  int count = device_manager_.GetDeviceCount();
  if (count < 1) {
    LW_ERROR("No device found when %s memio voltage\n", what);
    return SendErrorCommand(pid, SRV_STATUS_NO_DEVICE_FOUND);
  }
  if (index >= count || index < -1) {
    LW_ERROR("Invalid zmu number : %d\n", index);
    return SendErrorCommand(pid, SRV_STATUS_DEVICE_NUM_INVALID);
  }
  int first = index == -1 ? 0 : index;
  int last = index == -1 ? count - 1 : index;

  if (is_set) {
    bool any = false;
    for (int i = first; i <= last; ++i) {
      DeviceBase *device = device_manager_.GetDevice(i);
      if (device == nullptr) {
        LW_ERROR("Invalid device when %s memio voltage\n", what);
        return SendErrorCommand(pid, SRV_STATUS_NO_DEVICE_FOUND);
      }
      if (HasFlashSettings(device)) any = true;
    }
    if (!any) {
      LW_ERROR("The device does not support %s memio voltage\n", what);
      return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
    }
  }

  std::vector<memio_voltage_args> entries;
  for (int i = first; i <= last; ++i) {
    DeviceBase *device = device_manager_.GetDevice(i);
    if (device == nullptr) {
      LW_ERROR("Invalid device when %s memio voltage\n", what);
      return SendErrorCommand(pid, SRV_STATUS_NO_DEVICE_FOUND);
    }
    if (!HasFlashSettings(device)) {
      LW_WARNING("The device %d doesn't support %s memio voltage\n", i, what);
      if (!is_set) entries.push_back({i, MEMIO_INVALID});
      continue;
    }
    MemIOVol value = static_cast<MemIOVol>(voltage);
    if (is_set) {
      if (!device->GetDeviceConfig().SetMemIOVoltage(value))
        return SendErrorCommand(pid, SRV_STATUS_MEMIOVOL_SET_ERROR);
    } else {
      if (!device->GetDeviceConfig().GetMemIOVoltage(value))
        return SendErrorCommand(pid, SRV_STATUS_MEMIOVOL_GET_ERROR);
      entries.push_back({i, value});
    }
    LW_INFO("Device %d %s memio voltage: %s\n", i, what, DeviceConfig::ToString(value));
  }
  if (is_set) return SendCommand(pid, CTYPE_SET_MEMIO_VOLTAGE, nullptr, 0);

  size_t bytes = 4 + 8 * entries.size();
  std::unique_ptr<char[]> reply(new (std::nothrow) char[bytes]);
  if (reply == nullptr) {
    LW_ERROR("Failed to new memio voltage, size: %d\n", static_cast<int>(bytes));
    return SendErrorCommand(pid, SRV_STATUS_MALLOC_ERROR);
  }
  int32_t entry_count = static_cast<int32_t>(entries.size());
  memcpy(reply.get(), &entry_count, 4);
  if (!entries.empty()) memcpy(reply.get() + 4, entries.data(), 8 * entries.size());
  return SendCommand(pid, CTYPE_GET_MEMIO_VOLTAGE, reply.get(), static_cast<int>(bytes));
}

bool CmdServer::LoadEccMode() {
  if (!is_enable_ecc_mode_) return true;
  int count = device_manager_.GetDeviceCount();
  if (count <= 0) {
    LW_ERROR("No device is found when load ecc mode\n");
    return false;
  }
  EccMode device_mode = ECC_INVALID;
  for (int i = 0; i < count; ++i) {
    DeviceBase *device = device_manager_.GetDevice(i);
    if (device == nullptr) {
      LW_ERROR("Invalid device when load ecc mode\n");
      return false;
    }
    EccMode mode = ECC_INVALID;
    if (!device->GetDeviceConfig().GetEccMode(mode)) return false;
    LW_INFO("The ecc mode of device %d is %s\n", i, DeviceConfig::ToString(mode));
    if (i > 0 && mode != device_mode) {
      LW_ERROR("The ecc mode of device %d:%s is different %d:%s\n", i, DeviceConfig::ToString(mode),
               i - 1, DeviceConfig::ToString(device_mode));
      return false;
    }
    device_mode = mode;
  }

  bool store = false;
  if (!cfg_root_.isMember("EccMode")) {
    LW_WARNING("Missing ecc mode in config file, use the device\n");
    ecc_mode_ = device_mode;
    store = true;
  } else {
    const Json::Value &stored = cfg_root_["EccMode"];
    int32_t config_mode = stored.isInt() ? stored.asInt() : -1;
    LW_INFO("The ecc mode of config file is %s\n",
            DeviceConfig::ToString(static_cast<EccMode>(config_mode)));
    if (!stored.isInt() || static_cast<uint32_t>(config_mode) > ECC_OFF_STABLE) {
      LW_WARNING("Invalid ecc mode in config file, use the device\n");
      ecc_mode_ = device_mode;
      store = true;
    } else if (EffectiveMode(static_cast<EccMode>(config_mode)) == device_mode) {
      ecc_mode_ = static_cast<EccMode>(config_mode);
    } else {
      LW_WARNING("The ecc mode of the device:%d and config:%d is different, use the device\n",
                 static_cast<int>(device_mode), config_mode);
      ecc_mode_ = device_mode;
      store = true;
    }
  }
  if (store) {
    cfg_root_["EccMode"] = static_cast<int>(ecc_mode_);
    if (!SaveConfig()) {
      server_status_.store(SRV_STATUS_SAVE_CFG_ERROR);
      return false;
    }
  }
  LW_INFO("The current ecc mode is %s\n", DeviceConfig::ToString(ecc_mode_));
  LW_INFO("The ecc mode is successfully loaded\n");
  return true;
}
