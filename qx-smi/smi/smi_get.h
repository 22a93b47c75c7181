// The getters of qx-smi's query layer: identity, sensors, memory, clocks,
// RAS, the KFD topology and processes, PCIe link health, the service-backed
// values, debugfs instances, links, logs and device use.
#pragma once

#include <ctime>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/abi/mkfd_ioctl.h"
#include "platform/rsmi/rsmi.h"
#include "qx-smi/smi/smi_status.h"

namespace Json {
class Value;
}

// One process's use of one device.
struct process_info_t {
  int pid;
  int pasid;
  int64_t vram_usage;  // bytes
  int sdma_usage;
  int wave_usage;
  int vgpr_usage;
  int sgpr_usage;
  int lds_usage;  // bytes
  int docker_pid;
};

// The partition a process runs on, as the service reports it.
struct ProcessInfo {
  int32_t gpu_id;
  int32_t gi_id;
  int32_t ci_id;
};

// --- Identity ---
smiStatus GetSubsystemId(uint32_t dv_ind, uint16_t *sub_id);
smiStatus GetDeviceId(uint32_t dv_ind, uint16_t *id);
smiStatus GetVbiosVersion(uint32_t dv_ind, std::string *vbios);
smiStatus GetVersion(rsmi_sw_component_t component, std::string &version);
smiStatus GetDevName(uint32_t dv_ind, std::string *name);
smiStatus GetDeviceVendor(uint32_t dv_ind, std::string *dev_vendor);
smiStatus GetSerialNum(uint32_t dv_ind, std::string *serial_num);
smiStatus GetUniqueId(uint32_t dv_ind, uint64_t *unique_id);
smiStatus GetBusId(uint32_t dv_ind, uint64_t *bus);
// The DRM card folder whose device link names the device's PCI bus id.
smiStatus GetCardPath(uint32_t dv_ind, std::string *card_path);
smiStatus GetDriverVersion(std::string &version);
smiStatus GetMemVendor(uint32_t dv_ind, std::string *mem_vendor);
smiStatus GetDeviceName(uint32_t dv_ind, std::string *dev_name);
smiStatus GetBusIdString(uint32_t dv_ind, std::string *bus);
// The PCI bus id text of a packed id (domain, bus, device, function).
std::string BusIdText(uint64_t id);

// --- Sensors and performance level ---
smiStatus GetFanLevel(uint32_t dv_ind, int64_t *fl);
smiStatus GetFanSpeed(uint32_t dv_ind, uint64_t *fs);
smiStatus GetPower(uint32_t dv_ind, float *pwr);
smiStatus GetMaxPower(uint32_t dv_ind, float *pwr_cap);
smiStatus GetPowerRange(uint32_t dv_ind, uint64_t *max, uint64_t *min);
smiStatus GetTemp(uint32_t dv_ind, int sensor, rsmi_temperature_metric_t metric, float *temp);
smiStatus GetPerf(uint32_t dv_ind, rsmi_dev_perf_level_t *perf);
smiStatus GetFan(uint32_t dv_ind, int64_t *fl, uint64_t *fm);
smiStatus GetLowPower(uint32_t dv_ind, int *pwr_mode);
const char *GetPerfLevelString(rsmi_dev_perf_level_t perf_lvl);
std::string PrintPerfHelp();
rsmi_dev_perf_level_t GetPerfLevelByString(std::string perf_str, std::string *show_str);

// --- Memory ---
smiStatus GetMemUsage(uint32_t dv_ind, rsmi_memory_type_t mem_type, uint64_t *mem_use);
smiStatus GetMemTotal(uint32_t dv_ind, rsmi_memory_type_t mem_type, uint64_t *mem_tot);
smiStatus GetZmuUseByRsmi(uint32_t dv_ind, uint32_t *busy_percent);
smiStatus GetProcessGpus(int pid, uint32_t *dv_indices, uint32_t *num_devices);
smiStatus GetMemInfo(uint32_t dv_ind, rsmi_memory_type_t mem_type, uint64_t *mem_use, uint64_t *mem_tot);
smiStatus GetMemUse(uint32_t dv_ind, float *mem_percent);
smiStatus GetAvailableMemSize(uint32_t dv_ind, uint64_t *mem_size);
smiStatus GetMemTotalByProc(const std::map<int, process_info_t> &proc_usage, uint64_t &total_mem);

// --- Clocks ---
rsmi_clk_type_t GetClockType(std::string clock_type_str);
smiStatus GetClockStr(int type, std::string *clk_str);
smiStatus GetClockList(uint32_t dv_ind, int type, rsmi_frequencies_t *freq);
smiStatus GetClock(uint32_t dv_ind, int type, uint32_t *levl, int *fr);
// fr and lane are arrays of 32 texts indexed by level.
smiStatus GetPcieClockList(uint32_t dv_ind, std::string *fr, std::string *lane, uint32_t *current, uint32_t *num);
smiStatus GetPcieClock(uint32_t dv_ind, uint32_t *current_f, std::string *fr, std::string *lane);
std::string GetCurrentSclkTrace(uint32_t dv_ind);

// --- RAS, ECC, retired pages, presence ---
smiStatus GetReplayCount(uint32_t dv_ind, uint64_t *counter);
smiStatus GetEccCount(uint32_t dv_ind, rsmi_gpu_block_t ras_type, rsmi_error_count_t *ec);
smiStatus GetXgmiEcc(uint32_t dv_ind, rsmi_xgmi_status_t *xe);
smiStatus GetPages(uint32_t dv_ind, uint32_t *num_pages, rsmi_retired_page_record_t *records);
// The bits the library stored in an enumeration field. It may store a
// number outside the enumeration, and loading that as the enum is undefined.
template <typename E>
uint32_t StoredEnumBits(const E &field) {
  static_assert(sizeof(uint32_t) == sizeof(E));
  uint32_t raw = 0;
  std::memcpy(&raw, &field, sizeof raw);
  return raw;
}

smiStatus GetRasStatus(uint32_t dv_ind, rsmi_gpu_block_t block, std::string name, std::string *ras);
std::map<std::string, rsmi_gpu_block_t> GetRasMap();
smiStatus GetEccInfo(uint32_t dv_ind, uint64_t *ecc);
smiStatus GetEccEnabled(uint64_t *ecc);
smiStatus GetDevByMaxNode(uint64_t *dev_id);
smiStatus GetCtrlMemType(uint16_t *ctrl_mem_type);
// A line "<bus> <vendor>:<device>\n" read from the function's configuration
// space, or "" when no device answers at the bus address.
smiStatus GetDeviceStatus(uint32_t dv_ind, std::string *pci_info);

// --- KFD topology ---
smiStatus GetNodeMap(std::map<std::string, std::string> &node_map);
smiStatus GetGpuIdBusMap(std::map<int, std::string> &gpuid_bus_map);
smiStatus GetMaxNode(uint16_t *max_node);
smiStatus GetDevByNode(std::string node, uint64_t *id);
smiStatus GetVendorByNode(std::string node, uint64_t *id);
smiStatus GetEccByNode(std::string node, uint64_t *ecc);
uint32_t GetDeviceByNode(std::string node);
std::string GetBusByNode(std::string node);
smiStatus GetZmuIndBusMap(uint32_t dev_cnt, std::map<unsigned int, std::string> &bus_map);
smiStatus GetZmuIdByGpuId(uint32_t gpu_id, std::map<unsigned int, std::string> &bus_map, uint32_t &zmu_id,
                          uint32_t dev_cnt);
smiStatus GetGpuIdByZmuId(const std::map<int, std::string> &gpuid_bus_map,
                          const std::map<unsigned int, std::string> &bus_map, uint32_t dv_ind, int32_t &gpu_id);

// --- Processes and containers ---
smiStatus GetPidList(uint32_t *num_items, rsmi_process_info_t *proc_list);
smiStatus GetUsageByPid(std::string type, std::string pid, uint64_t *info);
smiStatus GetZmuByPid(std::string pid, std::string &zmus, std::string &gpuid, std::string &pcibus);
smiStatus GetMemTotalByPid(std::string nodes, uint64_t *total_mem);
smiStatus ReadMemFileForPid(std::string path, std::string *mem_info);
smiStatus GetPidInDocker(int32_t &pid);
smiStatus GetDockerPidMap(std::map<int, int> &docker_pid_map);
std::string GetProcessName(uint32_t pid);

// --- PCIe link health ---
std::string GetLspciPath();
// False when the function's configuration space reads all ones.
bool CheckPcieLinkByBus(std::string bus);
smiStatus GetPcieExceptionMsg(std::string *msgs, int32_t msg_id);
smiStatus GetPcieHealthStatus(std::map<uint32_t, int32_t> &gpu_map);

// --- Service-backed values ---
smiStatus GetEccMode(int *ecc_mode, int socket_fd);
smiStatus GetEccStatus(int *ecc_status, int socket_fd);
smiStatus GetExceptionInfoFromQxmgr(int socket_fd, std::string *show_str);
smiStatus GetProcessInfo(int pid, ProcessInfo &proc_info, int socket_fd);
smiStatus GetMemioVol(int device, int socket_fd, std::map<int, int> &vol);
// The service's configuration text parsed; false for any text that is not
// one JSON document (also one nested past the reader's depth limit).
bool ParseConfigText(const std::string &text, Json::Value &cfg);
bool GetDriverCfg(const std::string cfg_title, std::string *params_rt);
// The container step of the driver getters and setters: SMI_STATUS_ERROR
// when it cannot be told, SMI_STATUS_SUCCESS inside a container (driver
// actions are not offered there), -1 to go on.
int DriverActionsInContainer();
smiStatus GetDriverAutoLoad(std::string *auto_load, int socket_fd);
smiStatus GetDriverParams(std::string *params_rt, int socket_fd);

// --- DRM debugfs instances, links, NUMA ---
bool GetInstance(uint32_t dv_ind, std::string &instance);
smiStatus GetInstanceByBus(std::string bus, std::string &instance);
smiStatus GetLinkWeight(uint32_t srcdevice, uint32_t destdevice, uint64_t *weight);
smiStatus GetLinkHopsAndType(uint32_t srcdevice, uint32_t destdevice, uint64_t *hops, uint64_t *type);
smiStatus GetNumaNum(uint32_t dv_ind, uint32_t *numa_node);
smiStatus GetNumaAffinity(uint32_t dv_ind, int *numa_node);

// --- Log scanners ---
std::string GetUName();
tm StringToTm(std::string s, std::string format);
std::string TmToString(tm tm);
smiStatus GetLogFile(std::string log_path, std::string user_name,
                     std::vector<std::pair<std::string, std::string>> *log_vec);
smiStatus GetCurrentQxlog(std::string *show_str);
std::string GetLatestQxmgrLog();
smiStatus GetQxmgrLogErr(std::string *err_str);
smiStatus GetQxmgrErr(std::string *show_str);

// --- Device use and per-process usage ---
inline constexpr int kWaveRecords = 5120;
inline constexpr uint64_t kWaveBufferBytes = static_cast<uint64_t>(kWaveRecords) * sizeof(mkfd_wave_info_t);
int GetWaveInfo(uint32_t dv_ind, mkfd_wave_info_t *wave_infos);
int GetZMUTotalInfo(uint32_t dv_ind, int &vgpr_grain, int &total_sgpr, int &total_waves, int &total_lds,
                    int &total_vgpr, int &cu_cnt);
int GetProcUsageList(uint32_t dv_ind, std::map<int, std::map<int, process_info_t>> &proc_usage);
int GetZmuUseFineGrain(uint32_t dv_ind, float &percent);
int GetZmuUseCoarseGrain(uint32_t dv_ind, float &percent);
int GetZmuUse(uint32_t dv_ind, bool finegrain, float &percent);
