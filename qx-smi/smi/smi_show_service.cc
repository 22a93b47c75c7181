// The reports of qx-smi over the device-manager service: ECC mode and
// status, driver auto-load and parameters, the MEMIO voltage, the health
// verdict per device and the collected exception texts.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qx-smi/common/env_check.h"
#include "qx-smi/common/qxmgr_client.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_show.h"
#include "qx-smi/utils/logger.h"

namespace {

constexpr const char *kEccModeText[] = {"ecc on", "ecc off", "ecc off and stable", "not initialized"};

std::string MemioLine(int dv_ind, int vol) {
  if (vol == 1250 || vol == 1350)
    return PrintShow(static_cast<unsigned>(dv_ind), "Memio Voltage:", vol, " mV", false);
  return PrintShow(static_cast<unsigned>(dv_ind), "Memio Voltage:", vol == -1 ? "Not Support" : "Not Set", "", false);
}

}  // namespace

smiStatus SmiShowEccMode(int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Show the ecc mode\n");
  int ecc_mode = -1;
  smiStatus s = GetEccMode(&ecc_mode, socket_fd);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  if (ecc_mode < 0 || ecc_mode > 3) {
    SMI_ERROR("Invalid ecc mode %d\n", ecc_mode);
    return SMI_STATUS_QXMGR_RECV_ERROR;
  }
  std::string text = kEccModeText[ecc_mode];
  uint32_t dev_cnt = 0;
  if (SmiGetDeviceCount(&dev_cnt) != SMI_STATUS_SUCCESS)
    dev_cnt = 0;
  if (dev_cnt == 0)
    *show_str += "ZMU ecc mode: " + text + "\n";
  for (uint32_t i = 0; i < dev_cnt; ++i)
    *show_str += PrintShow(i, "ecc mode", text, "", false);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowEccStatus(int socket_fd, std::string *show_str) {
  int ecc_status = -1;
  smiStatus s = GetEccStatus(&ecc_status, socket_fd);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  *show_str += std::string("Ecc status: \t") + (ecc_status != 0 ? "Enable" : "Disable") + "\n";
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiGetDriverAutoLoad(int socket_fd, std::string *show_str) {
  std::string auto_load;
  smiStatus s = GetDriverAutoLoad(&auto_load, socket_fd);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  *show_str += "Driver auto-load: " + DoublePercent(auto_load) + "\n";
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiGetDriverParams(int socket_fd, std::string *show_str) {
  std::string params_rt;
  smiStatus s = GetDriverParams(&params_rt, socket_fd);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  *show_str += DoublePercent(params_rt) + "\n";
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowMemioVol(const std::vector<std::string> &devices, int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Show memio voltage\n");
  if (devices.empty()) {
    std::map<int, int> vol;
    if (GetMemioVol(-1, socket_fd, vol) != SMI_STATUS_SUCCESS)
      return SMI_STATUS_ERROR;
    if (vol.empty()) {
      SMI_ERROR("Got empty voltage back\n");
      return SMI_STATUS_ERROR;
    }
    for (const auto &[dev, mv] : vol)
      *show_str += MemioLine(dev, mv);
    return SMI_STATUS_SUCCESS;
  }
  for (const std::string &text : devices) {
    int dev = std::atoi(text.c_str());
    std::map<int, int> vol;
    smiStatus s = GetMemioVol(dev, socket_fd, vol);
    if (s == SMI_STATUS_NOT_SUPPORTED) {
      *show_str += MemioLine(dev, -1);
      continue;
    }
    if (s != SMI_STATUS_SUCCESS)
      return s;
    if (vol.size() == 1) {
      auto it = vol.find(dev);
      *show_str += MemioLine(dev, it == vol.end() ? 0 : it->second);
    } else {
      SMI_DEBUG("DEBUG: Got invalid voltage back\n");
      *show_str += MemioLine(dev, -1);
    }
  }
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowHealthStatus(int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Check health\n");
  if (socket_fd < 0) {
    SMI_ERROR("Failed to connect service!\n");
    return SMI_STATUS_ERROR;
  }
  if (RsmiInit() != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  // Every return from here shuts the library down again.
  auto result = [](smiStatus s) {
    bool down = RsmiShutDown() == SMI_STATUS_SUCCESS;
    return s == SMI_STATUS_SUCCESS && !down ? SMI_STATUS_ERROR : s;
  };
  uint32_t dev_cnt = 0;
  if (SmiGetDeviceCount(&dev_cnt) != SMI_STATUS_SUCCESS)
    dev_cnt = 0;
  if (dev_cnt == 0) {
    SMI_ERROR("No device available!\n");
    return result(SMI_STATUS_ERROR);
  }
  if (SendCommand(CTYPE_GET_EXCEPTION_INFO, nullptr, 0, socket_fd) < 0)
    return result(SMI_STATUS_QXMGR_SEND_ERROR);
  Command *reply = nullptr;
  if (RecvCommand(&reply, socket_fd) < 0)
    return result(SMI_STATUS_QXMGR_RECV_ERROR);
  std::unique_ptr<Command, decltype(&std::free)> hold(reply, &std::free);
  std::map<uint32_t, int32_t> zmu_map;
  size_t records = reply->data_size > 0 ? static_cast<size_t>(reply->data_size) / sizeof(ExceptionMsg) : 0;
  const char *payload = reply->cmd_data;
  for (size_t i = 0; i < records; ++i) {
    ExceptionMsg msg;
    std::memcpy(&msg, payload + i * sizeof msg, sizeof msg);
    zmu_map[msg.gpu_id] = -1;
  }
  hold.reset();
  if (GetPcieHealthStatus(zmu_map) != SMI_STATUS_SUCCESS)
    SMI_DEBUG("DEBUG: Failed to get pcie health status\n");
  std::map<unsigned int, std::string> bus_map;
  for (uint32_t i = 0; i < dev_cnt; ++i) {
    std::string bus;
    GetBusIdString(i, &bus);
    bus_map[i] = bus;
  }
  for (auto &[gpu_id, zmu] : zmu_map) {
    uint32_t zmu_id = 0;
    if (GetZmuIdByGpuId(gpu_id, bus_map, zmu_id, dev_cnt) == SMI_STATUS_SUCCESS)
      zmu = static_cast<int32_t>(zmu_id);
  }
  for (uint32_t i = 0; i < dev_cnt; ++i) {
    bool unhealthy = false;
    for (const auto &entry : zmu_map)
      unhealthy = unhealthy || entry.second == static_cast<int32_t>(i);
    *show_str += PrintShow(i, "Bus Id : " + bus_map[i], "\t: ", unhealthy ? "Unhealthy" : "Healthy", false);
  }
  return result(SMI_STATUS_SUCCESS);
}

smiStatus SmiShowExceptionInfo(int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Show the exception information\n");
  bool failed = GetExceptionInfoFromQxmgr(socket_fd, show_str) != SMI_STATUS_SUCCESS;
  if (!CheckDriverExist())
    *show_str += std::string(35, '=') + " Driver Status " + std::string(36, '=') + "\n" +
                 "Error: No qxzmu driver loaded\n\n";
  failed = GetCurrentQxlog(show_str) != SMI_STATUS_SUCCESS || failed;
  bool in_container = false;
  if (!CheckContainerEnv(in_container, nullptr))
    SMI_DEBUG("DEBUG: Failed to check docker container\n");
  if (in_container)
    SMI_DEBUG("DEBUG: Running in docker container, do not check qxmgr\n");
  else
    failed = GetQxmgrErr(show_str) != SMI_STATUS_SUCCESS || failed;
  return failed ? SMI_STATUS_ERROR : SMI_STATUS_SUCCESS;
}
