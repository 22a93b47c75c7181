// Start-up, discovery, status checks, helpers, settings files and reset of
// the query layer.
#include "qx-smi/smi/smi_optional.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"
#include "qx-smi/common/env_check.h"
#include "qx-smi/common/qxmgr_client.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_set.h"
#include "qx-smi/smi/smi_show.h"
#include "qx-smi/utils/logger.h"

const std::string drmprefix = "/sys/class/drm";
const std::string driprefix = "/dev/dri";
const std::string debugprefix = "/sys/kernel/debug";
const std::string moduleprefix = "/sys/module";
const std::string kfdprefix = "/sys/class/kfd/kfd";
const std::string qxmgr_cfg_path = "/etc/qxmgr/qxmgr.cfg";
const std::string pcieclk_path = "/device/pp_dpm_pcie";
const std::string sclk_trace_path = "/device/pp_sclk_trace";
const std::string mem_vendor_path = "/device/mem_info_vram_vendor";
const std::string power_status_path = "/device/power/runtime_status";
const std::string noma_node_path = "/device/numa_node";
const std::string version_path = "/qxzmu/version";
const std::string ctrl_mem_type_path = "/qxzmu/parameters/memory_mode";
const std::string proc_path = "/proc";
const std::string queue_path = "/queues";
const std::string queue_zmuid_path = "/gpuid";
const std::string node_path = "/topology/nodes";
const std::string node_zmuid_path = "/gpu_id";
const std::string node_mem_bank_path = "/mem_banks";
const std::string node_properties_path = "/properties";
const std::string qxlog_tmp_path = "/tmp/qxlog/";
const std::string qxlog_path = "/var/log/qxlog/";
const std::string qxmgr_log_path = "/var/log/qxmgr/";
const std::string dri_name_path = "/name";
const std::string dri_register_path = "/amdgpu_regs";
const std::string pci_devices_path = "/sys/bus/pci/devices";

const std::map<std::string, rsmi_dev_perf_level_t> perf_map = {
    {"auto", RSMI_DEV_PERF_LEVEL_AUTO},
    {"low", RSMI_DEV_PERF_LEVEL_LOW},
    {"high", RSMI_DEV_PERF_LEVEL_HIGH},
    {"manual", RSMI_DEV_PERF_LEVEL_MANUAL},
};

const std::map<std::string, rsmi_gpu_block_t> ras_type_map = {
    {"UMC", RSMI_GPU_BLOCK_UMC},       {"SDMA", RSMI_GPU_BLOCK_SDMA},     {"GFX", RSMI_GPU_BLOCK_GFX},
    {"MMHUB", RSMI_GPU_BLOCK_MMHUB},   {"ATHUB", RSMI_GPU_BLOCK_ATHUB},   {"PCIE_BIF", RSMI_GPU_BLOCK_PCIE_BIF},
    {"HDP", RSMI_GPU_BLOCK_HDP},       {"XGMI_WAFL", RSMI_GPU_BLOCK_XGMI_WAFL}, {"DF", RSMI_GPU_BLOCK_DF},
    {"SMN", RSMI_GPU_BLOCK_SMN},       {"SEM", RSMI_GPU_BLOCK_SEM},       {"MP0", RSMI_GPU_BLOCK_MP0},
    {"MP1", RSMI_GPU_BLOCK_MP1},       {"FUSE", RSMI_GPU_BLOCK_FUSE},
};

const std::map<std::string, int> clk_type_map = {
    {"sclk", RSMI_CLK_TYPE_SYS}, {"fclk", RSMI_CLK_TYPE_DF},  {"dcefclk", RSMI_CLK_TYPE_DCEF},
    {"socclk", RSMI_CLK_TYPE_SOC}, {"mclk", RSMI_CLK_TYPE_MEM}, {"pcie", RSMI_CLK_TYPE_PCIE},
};

const char *const clock_type_lst[6] = {"sclk", "fclk", "dcefclk", "socclk", "mclk", "pcie"};

const char *const kras_err_state_strings[7] = {
    "NONE", "DISABLED", "ERROR UNKNOWN", "SINGLE, CORRECTABLE", "MULTIPLE, UNCORRECTABLE", "POISON", "ENABLED",
};

const char *const posible_lspci_path[3] = {"/usr/bin/", "/usr/local/bin/", "/usr/sbin/"};

namespace {

// The library statuses the layer translates; others have no entry.
const std::map<rsmi_status_t, smiStatus> kRsmiStatusMap = {
    {RSMI_STATUS_SUCCESS, SMI_STATUS_SUCCESS},
    {RSMI_STATUS_INVALID_ARGS, SMI_STATUS_INVALID_ARGUMENTS},
    {RSMI_STATUS_NOT_SUPPORTED, SMI_STATUS_NOT_SUPPORTED},
    {RSMI_STATUS_FILE_ERROR, SMI_STATUS_FILE_ERROR},
    {RSMI_STATUS_PERMISSION, SMI_STATUS_PERMISSION},
    {RSMI_STATUS_OUT_OF_RESOURCES, SMI_STATUS_OUT_OF_RESOURCES},
    {RSMI_STATUS_INTERNAL_EXCEPTION, SMI_STATUS_INTERNAL_EXCEPTION},
    {RSMI_STATUS_INPUT_OUT_OF_BOUNDS, SMI_STATUS_INPUT_OUT_OF_BOUNDS},
    {RSMI_STATUS_INIT_ERROR, SMI_STATUS_SMI_INIT_ERROR},
    {RSMI_STATUS_NOT_YET_IMPLEMENTED, SMI_STATUS_DEVICE_NOT_SUPPORT},
    {RSMI_STATUS_NOT_FOUND, SMI_STATUS_NOT_FOUND},
    {RSMI_STATUS_INSUFFICIENT_SIZE, SMI_STATUS_INSUFFICIENT_SIZE},
    {RSMI_STATUS_INTERRUPT, SMI_STATUS_INTERRUPT},
    {RSMI_STATUS_UNEXPECTED_SIZE, SMI_STATUS_UNEXPECTED_SIZE},
    {RSMI_STATUS_NO_DATA, SMI_STATUS_NO_DATA},
    {RSMI_STATUS_UNEXPECTED_DATA, SMI_STATUS_UNEXPECTED_DATA},
    {RSMI_STATUS_BUSY, SMI_STATUS_SMI_BUSY},
    {RSMI_STATUS_REFCOUNT_OVERFLOW, SMI_STATUS_REFCOUNT_OVERFLOW},
    {RSMI_STATUS_UNKNOWN_ERROR, SMI_STATUS_UNKNOWN_ERROR},
};

// The maker's vendor id as the kernel writes it into a card's vendor file.
std::string VendorText(unsigned id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04x", id);
  return buf;
}

// A user's file (settings): never resolved under the simulation root.
// A regular file that can be read: a directory opens as a stream too, but
// holds no settings.
bool CanReadUserFile(const std::string &path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  std::ifstream in(path);
  return in.good();
}

// The clocks of a settings block, walked in name order.
const std::map<std::string, int> kSaveClocks = {
    {"dcefclk", RSMI_CLK_TYPE_DCEF}, {"fclk", RSMI_CLK_TYPE_DF}, {"mclk", RSMI_CLK_TYPE_MEM},
    {"sclk", RSMI_CLK_TYPE_SYS},     {"socclk", RSMI_CLK_TYPE_SOC},
};

std::string SettingsBlock(uint32_t dv_ind) {
  std::ostringstream block;
  block << "card\t" << dv_ind << "\n\tclocks\n";
  std::string rates[32], lanes[32];
  uint32_t current = 0, num = 0;
  if (GetPcieClockList(dv_ind, rates, lanes, &current, &num) != SMI_STATUS_SUCCESS) {
    SMI_DEBUG("DEBUG: Get pcie clock failed!\n");
    current = 0;
  }
  block << "\t\tpcie\t" << current << "\n";
  for (const auto &[name, type] : kSaveClocks) {
    rsmi_frequencies_t f{};
    if (GetClockList(dv_ind, type, &f) == SMI_STATUS_SUCCESS)
      block << "\t\t" << name << "\t" << f.current << "\n";
  }
  // The fan's current speed (what a load sets again), not its maximum.
  int64_t fan = 0;
  if (GetFanLevel(dv_ind, &fan) != SMI_STATUS_SUCCESS)
    fan = 0;
  block << "\tfan\t" << fan << "\n";
  uint32_t od = 0;
  if (rsmi_dev_overdrive_level_get(dv_ind, &od) != RSMI_STATUS_SUCCESS)
    od = 0;
  block << "\toverdrivesclk\t" << od << "\n";
  rsmi_dev_perf_level_t perf = RSMI_DEV_PERF_LEVEL_AUTO;
  if (GetPerf(dv_ind, &perf) != SMI_STATUS_SUCCESS)
    perf = RSMI_DEV_PERF_LEVEL_AUTO;
  block << "\tperflevel\t" << GetPerfLevelString(perf) << "\n";
  return block.str();
}

}  // namespace

namespace smi_detail {

std::string JsonEscape(const std::string &s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string CsvCell(const std::string &s) {
  if (s.find_first_of(",\"\r\n|") == std::string::npos)
    return s;
  std::string out = "\"";
  for (char c : s)
    out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace smi_detail

smiStatus CheckReturn(rsmi_status_t ret, std::string des, bool prt_err) {
  if (ret == RSMI_STATUS_SUCCESS)
    return SMI_STATUS_SUCCESS;
  const char *text = "";
  rsmi_status_string(ret, &text);
  if (prt_err)
    SMI_ERROR("%s: %s\n", des.c_str(), text);
  else
    SMI_DEBUG("DEBUG: %s: %s\n", des.c_str(), text);
  auto it = kRsmiStatusMap.find(ret);
  // Statuses the table does not list are reported like the unknown error.
  return it != kRsmiStatusMap.end() ? it->second : SMI_STATUS_UNKNOWN_ERROR;
}

std::string GetUpperOrLower(std::string str, bool upper) {
  for (char &c : str)
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                : std::tolower(static_cast<unsigned char>(c)));
  return str;
}

std::vector<std::string> Split(const std::string &strs, const char &delim) {
  std::vector<std::string> out;
  std::istringstream in(strs);
  for (std::string piece; std::getline(in, piece, delim);)
    if (!piece.empty())
      out.push_back(piece);
  return out;
}

bool IsNumber(const std::string &s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string DoublePercent(const std::string &text) {
  std::string out;
  for (char c : text)
    out += c == '%' ? std::string("%%") : std::string(1, c);
  return out;
}

std::string SinglePercent(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%')
      ++i;
  }
  return out;
}

bool IsFileAvailable(std::string path) {
  std::ifstream in(platform::Resolve(path));
  if (in.good())
    return true;
  SMI_DEBUG("DEBUG: %s is not available!\n", path.c_str());
  return false;
}

smiStatus ReadFromFile(std::string path, std::string *file_info) {
  std::ifstream in(platform::Resolve(path));
  if (!in.is_open())
    return SMI_STATUS_FILE_ERROR;
  std::string line;
  std::getline(in, line);
  *file_info = line;
  return SMI_STATUS_SUCCESS;
}

void GetDeviceFolders(std::string path, std::vector<std::string> &files) {
  DIR *dir = ::opendir(platform::Resolve(path).c_str());
  if (dir == nullptr) {
    std::perror("Open dir error...");
    return;
  }
  while (dirent *e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    if (name.size() >= 4 && name.compare(0, 4, "card") == 0 && IsNumber(name.substr(4)))
      files.push_back(name);
  }
  ::closedir(dir);
}

bool IsProcessRunning(const char *process_name) {
  if (process_name == nullptr)
    return false;
  std::string base = platform::Resolve("/proc");
  DIR *dir = ::opendir(base.c_str());
  if (dir == nullptr)
    return false;
  bool found = false;
  while (dirent *e = ::readdir(dir)) {
    if (!IsNumber(e->d_name))
      continue;
    std::ifstream comm(base + "/" + e->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name) && name == process_name) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool IsMaravelDevice(std::string folder_name) {
  std::string path = drmprefix + "/" + folder_name + "/device/vendor";
  if (!IsFileAvailable(path))
    return false;
  std::string line;
  ReadFromFile(path, &line);
  return line == VendorText(ZMU_VENDOR_ID) || line == "0x1002";
}

smiStatus CheckIsolation(std::string path, bool prt_isolation) {
  if (!IsFileAvailable(path))
    return SMI_STATUS_FILE_ERROR;
  std::ifstream in(platform::Resolve(path));
  if (!in.is_open())
    return SMI_STATUS_FILE_ERROR;
  for (std::string line; std::getline(in, line);) {
    if (line.find("isolation") == std::string::npos)
      continue;
    line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }),
               line.end());
    std::vector<std::string> pieces = Split(line, '|');
    std::string name = pieces.empty() ? "" : pieces[0];
    if (prt_isolation)
      SMI_ERROR("Device %s is isolation\n", name.c_str());
    else
      SMI_DEBUG("DEBUG: Device %s is isolation\n", name.c_str());
  }
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiCheckDrm(bool prt_isolation) {
  if (!IsFileAvailable(driprefix)) {
    SMI_ERROR("Unable to get devices, %s is empty or missing\n", driprefix.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  CheckIsolation(debugprefix + "/kfd/fault_isolation", prt_isolation);
  std::vector<std::string> folders;
  GetDeviceFolders(drmprefix, folders);
  for (const std::string &f : folders)
    if (IsMaravelDevice(f))
      return SMI_STATUS_SUCCESS;
  return SMI_STATUS_SYS_NODE_NOT_EXIST;
}

smiStatus RsmiInit() {
  SMI_DEBUG("DEBUG: Rsmi Init\n");
  return CheckReturn(rsmi_init(0), "Rsmi Init Failed", true);
}

smiStatus RsmiShutDown() {
  SMI_DEBUG("DEBUG: Rsmi Shut Down\n");
  return CheckReturn(rsmi_shut_down(), "Rsmi Shut Down Failed", true);
}

smiStatus SmiGetDeviceCount(uint32_t *dev_cnt) {
  return CheckReturn(rsmi_num_monitor_devices(dev_cnt), "Get device count failed", true);
}

bool CheckDeviceId(uint32_t dv_ind, int dev_cnt) {
  int32_t id = static_cast<int32_t>(dv_ind);
  if (id < 0) {
    SMI_ERROR("The device id must > 0\n");
    return false;
  }
  if (id < dev_cnt)
    return true;
  SMI_ERROR("The device id must in [0,%d]!\n", dev_cnt - 1);
  return false;
}

smiStatus SmiConnectQxmgr(int *socket_fd, std::string git_version) {
  *socket_fd = -1;
  bool is_docker = false;
  if (!CheckContainerEnv(is_docker, nullptr)) {
    SMI_ERROR("Failed to check docker container\n");
    return SMI_STATUS_ERROR;
  }
  if (ConnectServerQuiet(socket_fd, is_docker, CheckDriverExist()) < 0)
    return SMI_STATUS_QXMGR_CONNECT_FAILED;
  std::vector<char> payload(git_version.begin(), git_version.end());
  payload.push_back('\0');
  if (SendCommand(CTYPE_CHECK_VERSION, payload.data(), static_cast<int>(payload.size()), *socket_fd) < 0)
    return SMI_STATUS_QXMGR_SEND_ERROR;
  Command *reply = nullptr;
  if (RecvCommandQuiet(&reply, *socket_fd) < 0)
    return SMI_STATUS_QXMGR_RECV_ERROR;
  std::free(reply);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiDisConnectQxmgr(int *socket_fd) {
  DisconnectServer(socket_fd);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiCheckDeviceStatus(uint32_t dv_ind, bool *available) {
  std::string pci_info;
  GetDeviceStatus(dv_ind, &pci_info);
  if (pci_info.empty())
    *available = false;
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiResetZmuById(uint32_t dv_ind, std::string *show_str) {
  SMI_DEBUG("DEBUG: Reset ZMU %d\n", dv_ind);
  SMI_DEBUG("DEBUG: Only executing ZMU reset, no other commands will be executed\n");
  smiStatus status = CheckReturn(rsmi_dev_gpu_reset(dv_ind), "ZMU Reset Failed", true);
  if (status == SMI_STATUS_SUCCESS)
    *show_str += PrintShow(dv_ind, "ZMU reset was successful", "", "", false);
  return status;
}

smiStatus SmiSaveSettingToFile(int dv_ind, std::string save_file, std::string *show_str) {
  SMI_DEBUG("DEBUG: Saving settings to file %s\n", save_file.c_str());
  std::ofstream out(save_file, std::ios::app);
  if (!out.is_open() || !CanReadUserFile(save_file)) {
    SMI_DEBUG("DEBUG: %s is not available!\n", save_file.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  uint32_t last = static_cast<uint32_t>(dv_ind);
  if (dv_ind == -1) {
    uint32_t count = 0;
    rsmi_status_t ret = rsmi_num_monitor_devices(&count);
    if (ret != RSMI_STATUS_SUCCESS)
      return CheckReturn(ret, "Cannot get devices list", true);
    for (uint32_t i = 0; i < count; ++i) {
      out << SettingsBlock(i);
      last = i;
    }
  } else {
    out << SettingsBlock(static_cast<uint32_t>(dv_ind));
  }
  out.close();
  if (!out) {
    SMI_ERROR("Write file %s error!\n", save_file.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  *show_str += PrintShow(last, "Current settings successfully saved to", save_file, "", false);
  return SMI_STATUS_SUCCESS;
}

smiStatus PrintHelpLoad() {
  SMI_ERROR("Please check the format of the loading file!\n");
  SMI_INFO("Note:\tIf you're not sure what format is appropriate,         \n"
           "\tuse --save to get saving file and refer to its format.\n");
  SMI_INFO("Note:\tSupport pcie/fclk/mclk/sclk/socclk/fan/perflevel.\n");
  return SMI_STATUS_UNEXPECTED_DATA;
}

smiStatus SmiLoadSettingFromFile(std::string load_file, int dev_cnt, std::string *show_str) {
  SMI_DEBUG("DEBUG: Loading settings from file %s\n", load_file.c_str());
  if (!CanReadUserFile(load_file)) {
    SMI_ERROR("No settings file found at %s\n", load_file.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  std::ifstream in(load_file);
  // A setting line before any card line has no device to go to.
  bool have_card = false;
  uint32_t current = static_cast<uint32_t>(-1);
  for (std::string line; std::getline(in, line);) {
    SMI_DEBUG("DEBUG: line:%s\n", line.c_str());
    std::vector<std::string> fields = Split(line, '\t');
    SMI_DEBUG("DEBUG: size:%d\n", static_cast<int>(fields.size()));
    if (fields.empty())
      continue;
    std::string key = GetUpperOrLower(fields[0], false);
    if (fields.size() != 2) {
      if (key == "clocks")
        continue;
      return PrintHelpLoad();
    }
    const std::string &value = fields[1];
    if (key == "dcefclk" || key == "overdrivesclk" || key == "overdrivemclk")
      continue;
    if (key == "card") {
      if (!IsNumber(value) || value.size() > 10)
        return PrintHelpLoad();
      uint64_t idx = std::strtoull(value.c_str(), nullptr, 10);
      if (idx > 0x7fffffffu || !CheckDeviceId(static_cast<uint32_t>(idx), dev_cnt)) {
        if (idx > 0x7fffffffu)
          SMI_ERROR("The device id must in [0,%d]!\n", dev_cnt - 1);
        return SMI_STATUS_INVALID_ARGUMENTS;
      }
      current = static_cast<uint32_t>(idx);
      have_card = true;
      continue;
    }
    if (key != "pcie" && key != "sclk" && key != "fclk" && key != "socclk" && key != "mclk" && key != "fan" &&
        key != "perflevel")
      return PrintHelpLoad();
    if (!have_card) {
      SMI_ERROR("A card line must come before the settings of a device\n");
      return PrintHelpLoad();
    }
    if (key == "perflevel") {
      std::string text;
      SmiSetPerf(current, value, &text);
      *show_str += text;
      continue;
    }
    if (!IsNumber(value) || value.size() > 10)
      return PrintHelpLoad();
    uint64_t number = std::strtoull(value.c_str(), nullptr, 10);
    if (key == "pcie") {
      // The save writes the current level's index; the library takes a mask.
      if (number > 31) {
        SMI_ERROR("Set pcie clk failed!\n");
        continue;
      }
      uint64_t mask = 1ull << number;
      if (rsmi_dev_pci_bandwidth_set(current, mask) == RSMI_STATUS_SUCCESS) {
        *show_str += PrintShow(current, "Successfully set pcie frequency mask to Level", number, "", false);
        SmiShowClocks(current, "pcie", PRINT_NORMAL, show_str);
      } else {
        SMI_ERROR("Set pcie clk failed!\n");
      }
    } else if (key == "fan") {
      std::string text;
      SmiSetFan(current, value, &text);
      *show_str += text;
    } else {
      std::string text;
      uint32_t level = static_cast<uint32_t>(number);
      SmiSetClocks(current, key, &level, 1, &text);
      *show_str += text;
    }
  }
  if (!have_card) {
    SMI_ERROR("No settings of any card in %s\n", load_file.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  *show_str += PrintShow(current, "Successfully loaded values from", load_file, "", false);
  return SMI_STATUS_SUCCESS;
}
