// Start-up and device discovery, library status checks, the string and file
// helpers, the settings files, the device reset, the query layer's paths and
// name tables, and the output templates of every report and setter.
#pragma once

#include <cstdint>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/rsmi/rsmi.h"
#include "qx-smi/smi/smi_status.h"

// Paths of the platform; every open goes through platform::Resolve.
extern const std::string drmprefix;
extern const std::string driprefix;
extern const std::string debugprefix;
extern const std::string moduleprefix;
extern const std::string kfdprefix;
extern const std::string qxmgr_cfg_path;
extern const std::string pcieclk_path;
extern const std::string sclk_trace_path;
extern const std::string mem_vendor_path;
extern const std::string power_status_path;
extern const std::string noma_node_path;
extern const std::string version_path;
extern const std::string ctrl_mem_type_path;
extern const std::string proc_path;
extern const std::string queue_path;
extern const std::string queue_zmuid_path;
extern const std::string node_path;
extern const std::string node_zmuid_path;
extern const std::string node_mem_bank_path;
extern const std::string node_properties_path;
extern const std::string qxlog_tmp_path;
extern const std::string qxlog_path;
extern const std::string qxmgr_log_path;
extern const std::string dri_name_path;
extern const std::string dri_register_path;
// The PCI functions by bus id, whose config file holds the configuration
// space (all ones when the link is down).
extern const std::string pci_devices_path;

extern const std::map<std::string, rsmi_dev_perf_level_t> perf_map;
extern const std::map<std::string, rsmi_gpu_block_t> ras_type_map;
extern const std::map<std::string, int> clk_type_map;
extern const char *const clock_type_lst[6];
extern const char *const kras_err_state_strings[7];
extern const char *const posible_lspci_path[3];

// --- Library status checks ---
smiStatus CheckReturn(rsmi_status_t ret, std::string des, bool prt_err);

// --- String and file helpers ---
std::string GetUpperOrLower(std::string str, bool upper);
std::vector<std::string> Split(const std::string &strs, const char &delim);
bool IsNumber(const std::string &s);
// Every percent sign doubled: outside text in a line of the text output,
// whose writer shows "%%" as one percent sign.
std::string DoublePercent(const std::string &text);
// The other way: text made for the text output ("%%") as it reads there,
// for the documents, which are printed as they stand.
std::string SinglePercent(const std::string &text);
// path is a platform path (resolved under the simulation root).
bool IsFileAvailable(std::string path);
smiStatus ReadFromFile(std::string path, std::string *file_info);
void GetDeviceFolders(std::string path, std::vector<std::string> &files);
// True when a process whose command name is exactly process_name runs: the
// names come from /proc/<pid>/comm, no program is started.
bool IsProcessRunning(const char *process_name);

// --- Discovery and start-up ---
bool IsMaravelDevice(std::string folder_name);
smiStatus CheckIsolation(std::string path, bool prt_isolation);
smiStatus SmiCheckDrm(bool prt_isolation);
smiStatus RsmiInit();
smiStatus RsmiShutDown();
smiStatus SmiGetDeviceCount(uint32_t *dev_cnt);
bool CheckDeviceId(uint32_t dv_ind, int dev_cnt);
smiStatus SmiConnectQxmgr(int *socket_fd, std::string git_version);
smiStatus SmiDisConnectQxmgr(int *socket_fd);
smiStatus SmiCheckDeviceStatus(uint32_t dv_ind, bool *available);

// --- Device reset and settings files ---
smiStatus SmiResetZmuById(uint32_t dv_ind, std::string *show_str);
smiStatus SmiSaveSettingToFile(int dv_ind, std::string save_file, std::string *show_str);
smiStatus SmiLoadSettingFromFile(std::string load_file, int dev_cnt, std::string *show_str);
smiStatus PrintHelpLoad();

// --- Output templates ---
namespace smi_detail {

template <typename T>
void WriteValue(std::ostringstream &os, const T &data, bool hex) {
  if (hex)
    os << "0x" << std::hex;
  else
    os << std::dec;
  if constexpr (std::is_same_v<T, int>)
    hex ? os << static_cast<unsigned int>(data) : os << data;
  else if constexpr (std::is_same_v<T, long>)
    hex ? os << static_cast<unsigned long>(data) : os << data;
  else
    os << data;
}

template <typename T>
std::string Render(const T &data, bool hex) {
  std::ostringstream os;
  WriteValue(os, data, hex);
  return os.str();
}

// A JSON string body: quotes, backslashes and control bytes escaped.
std::string JsonEscape(const std::string &s);
// A CSV cell: quoted (with quotes doubled) when it holds a comma, a quote,
// a line end or a bar, which the frame uses to split header from values.
std::string CsvCell(const std::string &s);

}  // namespace smi_detail

// One line of the text format: "ZMU[<dv_ind>]\t\t: <str1> <data><str2>\n".
template <typename T>
std::string PrintShow(unsigned int dv_ind, std::string str1, T data, std::string str2, bool hex) {
  std::ostringstream os;
  os << "ZMU[" << std::dec << dv_ind << "]\t\t: " << str1 << " ";
  smi_detail::WriteValue(os, data, hex);
  os << str2 << "\n";
  return os.str();
}

// The CSV fragment of len values: ",label..." "||" ",value...".
template <typename T>
std::string PrintCsv(unsigned int, std::string *str, T *data, bool hex, int len) {
  std::string head, values;
  for (int i = 0; i < len; ++i)
    head += "," + smi_detail::CsvCell(str[i]);
  for (int i = 0; i < len; ++i)
    values += "," + smi_detail::CsvCell(smi_detail::Render(data[i], hex));
  return head + "||" + values;
}

// len JSON members, every value a string: "label": "value", ...
template <typename T>
std::string PrintJson(unsigned int, std::string *str, T *data, bool hex, int len) {
  std::string out;
  for (int i = 0; i < len; ++i) {
    if (i > 0)
      out += ", ";
    out += "\"" + smi_detail::JsonEscape(str[i]) + "\": \"" + smi_detail::JsonEscape(smi_detail::Render(data[i], hex)) +
           "\"";
  }
  return out;
}
