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
#include "qx-smi/smi/smi_document.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_show.h"
#include "qx-smi/utils/logger.h"

namespace {

// Turns the answers of the qxmgr service and the monitoring library into reports, each built in
// two forms: text lines and an SmiFields tree, both handed to AppendFields with the print format.
// The single-value reports query first and return the query's status before anything is appended.
// The voltage report by device and the exception report instead show what was gathered and then
// return the failure. The health report joins exception records from the service with bus ids from
// the library, so it holds the library open from RsmiInit until its result helper shuts it down.
constexpr const char *kEccModeText[] = {"ecc on", "ecc off", "ecc off and stable", "not initialized"};

// The voltage line of a device, and its value in the fields.
std::string MemioLine(int dv_ind, int vol, SmiFields *fields) {
  // The group name carries the device index, so the value of device 2 lands under ZMU[2] and
  // matches the index PrintShow gets for the text line.
  SmiFields &device = fields->Group("ZMU[" + std::to_string(dv_ind) + "]");
  // 1250 and 1350 are the two values shown as a voltage. -1 is the callers' mark for an
  // unsupported device, and another number, such as 0 or 1200, reads "Not Set".
  if (vol == 1250 || vol == 1350) {
    device.Add("Memio Voltage", std::to_string(vol) + " mV");
    return PrintShow(static_cast<unsigned>(dv_ind), "Memio Voltage:", vol, " mV", false);
  }
  const char *text = vol == -1 ? "Not Support" : "Not Set";
  device.Add("Memio Voltage", text);
  return PrintShow(static_cast<unsigned>(dv_ind), "Memio Voltage:", text, "", false);
}

// The collected diagnostic texts as fields: each section's title line
// ("==== Title ====") names a list of the section's lines.
SmiFields SectionFields(const std::string &text) {
  SmiFields fields;
  std::string list;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    // When the last line has no newline, end is the text's size, so start moves past it and the
    // loop ends.
    start = end + 1;
    size_t b = line.find_first_not_of('=');
    // A title needs three leading '=' and some other character. A line made of '=' alone fails the
    // second test and is kept as a text item.
    if (line.compare(0, 3, "===") == 0 && b != std::string::npos) {
      // For "==== Title ====" b is 4 and e is 10, which cuts out " Title "; the two steps below
      // strip the spaces and leave "Title" as the current list.
      size_t e = line.find_last_not_of('=');
      list = line.substr(b, e - b + 1);
      list = list.substr(list.find_first_not_of(' '));
      list = list.substr(0, list.find_last_not_of(' ') + 1);
      fields.StartList(list);
      continue;
    }
    if (line.empty())
      continue;
    // Lines that come before the first title are collected under "Messages".
    fields.Item(list.empty() ? "Messages" : list).Add("Text", SinglePercent(line));
  }
  return fields;
}

}  // namespace

smiStatus SmiShowEccMode(int socket_fd, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Show the ecc mode\n");
  int ecc_mode = -1;
  smiStatus s = GetEccMode(&ecc_mode, socket_fd);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // The value indexes a table of four texts, so anything outside 0 to 3 has to be turned away
  // before the lookup.
  if (ecc_mode < 0 || ecc_mode > 3) {
    SMI_ERROR("Invalid ecc mode %d\n", ecc_mode);
    return SMI_STATUS_QXMGR_RECV_ERROR;
  }
  std::string text = kEccModeText[ecc_mode];
  // The command runs before the run has started the library: it is started
  // for the count here, and a machine where that fails has no device to
  // show, which is no error.
  uint32_t dev_cnt = 0;
  if (rsmi_init(0) == RSMI_STATUS_SUCCESS) {
    // A failed count is treated as zero devices, so the mode itself is still reported.
    if (rsmi_num_monitor_devices(&dev_cnt) != RSMI_STATUS_SUCCESS)
      dev_cnt = 0;
    rsmi_shut_down();
  }
  SmiFields fields;
  fields.Add("ZMU ecc mode", text);
  std::string lines;
  // The mode is one value for the machine: the fields hold it once, while the text repeats it for
  // each device, or gives one line without an index when there is none.
  if (dev_cnt == 0)
    lines += "ZMU ecc mode: " + text + "\n";
  for (uint32_t i = 0; i < dev_cnt; ++i)
    lines += PrintShow(i, "ecc mode", text, "", false);
  AppendFields(print_format, fields, lines, show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowEccStatus(int socket_fd, print_format_t print_format, std::string *show_str) {
  int ecc_status = -1;
  smiStatus s = GetEccStatus(&ecc_status, socket_fd);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  const char *text = ecc_status != 0 ? "Enable" : "Disable";
  SmiFields fields;
  fields.Add("Ecc status", text);
  AppendFields(print_format, fields, std::string("Ecc status: \t") + text + "\n", show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiGetDriverAutoLoad(int socket_fd, print_format_t print_format, std::string *show_str) {
  std::string auto_load;
  smiStatus s = GetDriverAutoLoad(&auto_load, socket_fd);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  SmiFields fields;
  fields.Add("Driver auto-load", auto_load);
  // DoublePercent is applied to the text line alone; the field takes the value as it was received.
  AppendFields(print_format, fields, "Driver auto-load: " + DoublePercent(auto_load) + "\n", show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiGetDriverParams(int socket_fd, print_format_t print_format, std::string *show_str) {
  std::string params_rt;
  smiStatus s = GetDriverParams(&params_rt, socket_fd);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  SmiFields fields;
  fields.Add("Driver parameters", params_rt);
  AppendFields(print_format, fields, DoublePercent(params_rt) + "\n", show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowMemioVol(const std::vector<std::string> &devices, int socket_fd, print_format_t print_format,
                          std::string *show_str) {
  SMI_DEBUG("DEBUG: Show memio voltage\n");
  SmiFields fields;
  std::string lines;
  // What was gathered is shown on every path, as the text lines are.
  auto done = [&](smiStatus s) {
    AppendFields(print_format, fields, lines, show_str);
    return s;
  };
  if (devices.empty()) {
    std::map<int, int> vol;
    // Device -1 asks for the voltages in one query, and the map that comes back decides which
    // devices are listed.
    if (GetMemioVol(-1, socket_fd, vol) != SMI_STATUS_SUCCESS)
      return SMI_STATUS_ERROR;
    if (vol.empty()) {
      SMI_ERROR("Got empty voltage back\n");
      return SMI_STATUS_ERROR;
    }
    for (const auto &[dev, mv] : vol)
      lines += MemioLine(dev, mv, &fields);
    return done(SMI_STATUS_SUCCESS);
  }
  for (const std::string &text : devices) {
    int dev = std::atoi(text.c_str());
    std::map<int, int> vol;
    smiStatus s = GetMemioVol(dev, socket_fd, vol);
    // An unsupported device gets its line and the loop goes on. Any other failure ends the report,
    // with the lines of the earlier devices still shown.
    if (s == SMI_STATUS_NOT_SUPPORTED) {
      lines += MemioLine(dev, -1, &fields);
      continue;
    }
    if (s != SMI_STATUS_SUCCESS)
      return done(s);
    // Exactly one entry is expected for one device. If that entry belongs to another device, 0 is
    // passed and the line reads "Not Set"; an empty map or several entries give -1 and "Not
    // Support".
    if (vol.size() == 1) {
      auto it = vol.find(dev);
      lines += MemioLine(dev, it == vol.end() ? 0 : it->second, &fields);
    } else {
      SMI_DEBUG("DEBUG: Got invalid voltage back\n");
      lines += MemioLine(dev, -1, &fields);
    }
  }
  return done(SMI_STATUS_SUCCESS);
}

smiStatus SmiShowHealthStatus(int socket_fd, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Check health\n");
  if (socket_fd < 0) {
    SMI_ERROR("Failed to connect service!\n");
    return SMI_STATUS_ERROR;
  }
  if (RsmiInit() != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  // Every return from here shuts the library down again.
  auto result = [](smiStatus s) {
    // The shutdown runs whatever s is. Its failure turns a success into an error but does not
    // replace an earlier failure's status.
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
  // RecvCommand hands over a buffer that has to be freed. payload below points into it, so the
  // records must be read before the reset.
  std::unique_ptr<Command, decltype(&std::free)> hold(reply, &std::free);
  std::map<uint32_t, int32_t> zmu_map;
  // The division drops an incomplete record at the end, and a size of zero or less gives no
  // records.
  size_t records = reply->data_size > 0 ? static_cast<size_t>(reply->data_size) / sizeof(ExceptionMsg) : 0;
  const char *payload = reply->cmd_data;
  for (size_t i = 0; i < records; ++i) {
    ExceptionMsg msg;
    // The record is copied out because its place in the byte payload need not be aligned for
    // ExceptionMsg.
    std::memcpy(&msg, payload + i * sizeof msg, sizeof msg);
    // Several records of one gpu_id share one entry. -1 stands for "no device index found yet".
    zmu_map[msg.gpu_id] = -1;
  }
  hold.reset();
  // A failure here is only logged; the verdict then rests on the entries already in the map.
  if (GetPcieHealthStatus(zmu_map) != SMI_STATUS_SUCCESS)
    SMI_DEBUG("DEBUG: Failed to get pcie health status\n");
  std::map<unsigned int, std::string> bus_map;
  for (uint32_t i = 0; i < dev_cnt; ++i) {
    std::string bus;
    GetBusIdString(i, &bus);
    bus_map[i] = bus;
  }
  // Replaces -1 by the device index wherever the gpu id can be matched through the bus ids. An
  // entry left at -1 marks no device, since the indexes below start at 0.
  for (auto &[gpu_id, zmu] : zmu_map) {
    uint32_t zmu_id = 0;
    if (GetZmuIdByGpuId(gpu_id, bus_map, zmu_id, dev_cnt) == SMI_STATUS_SUCCESS)
      zmu = static_cast<int32_t>(zmu_id);
  }
  SmiFields fields;
  std::string lines;
  for (uint32_t i = 0; i < dev_cnt; ++i) {
    bool unhealthy = false;
    // One entry that resolved to this index is enough for "Unhealthy"; no entry at all means
    // "Healthy".
    for (const auto &entry : zmu_map)
      unhealthy = unhealthy || entry.second == static_cast<int32_t>(i);
    const char *health = unhealthy ? "Unhealthy" : "Healthy";
    lines += PrintShow(i, "Bus Id : " + bus_map[i], "\t: ", health, false);
    fields.Group("ZMU[" + std::to_string(i) + "]").Add("Bus Id", SinglePercent(bus_map[i])).Add("Health", health);
  }
  AppendFields(print_format, fields, lines, show_str);
  return result(SMI_STATUS_SUCCESS);
}

smiStatus SmiShowExceptionInfo(int socket_fd, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Show the exception information\n");
  std::string text;
  bool failed = GetExceptionInfoFromQxmgr(socket_fd, &text) != SMI_STATUS_SUCCESS;
  // The title has the '=' form that SectionFields looks for, so in the fields the error line goes
  // into a list named "Driver Status".
  if (!CheckDriverExist())
    text += std::string(35, '=') + " Driver Status " + std::string(36, '=') + "\n" +
            "Error: No qxzmu driver loaded\n\n";
  // The call stands before "|| failed" on purpose: the other way round, an earlier failure would
  // skip it and its text would be lost.
  failed = GetCurrentQxlog(&text) != SMI_STATUS_SUCCESS || failed;
  // Starts as false, so the qxmgr errors are gathered unless the check reports a container.
  bool in_container = false;
  if (!CheckContainerEnv(in_container, nullptr))
    SMI_DEBUG("DEBUG: Failed to check docker container\n");
  if (in_container)
    SMI_DEBUG("DEBUG: Running in docker container, do not check qxmgr\n");
  else
    failed = GetQxmgrErr(&text) != SMI_STATUS_SUCCESS || failed;
  // What was gathered is shown whatever failed.
  AppendFields(print_format, SectionFields(text), text, show_str);
  return failed ? SMI_STATUS_ERROR : SMI_STATUS_SUCCESS;
}
