// Report functions of qx-smi and the helpers they share.
#include "qx-smi/smi/smi_show.h"
#include "qx-smi/smi/smi_show_internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "platform/paths/paths.h"
#include "qx-smi/common/env_check.h"
#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/utils/logger.h"

using namespace smi_show_detail;

// Builds the reports about devices, processes on partitions and the driver, as text or as JSON and
// CSV fields. A typical report function queries a getter or the management library, returns early
// with the status if that fails, and otherwise turns the values into a text form and a set of
// named fields, which the Append helpers add to the caller's show_str according to print_format.
// Text is kept in printf form with doubled percent signs, while fields hold single ones. The
// monitor helpers check options, pace samples on the monotonic clock and gather rows in the global
// console_header. The partition report first needs GetMigMode to fill its device list.
const std::vector<std::string> header_dm = {"Date", "Time", "ZMU", "Temp", "Avgpwr", "SCLK", "MCLK", "Fan", "VRAM%%"};
// These headings are also the keys of print_forchip in SmiForChip. A heading renamed in just one
// of the two places gives an empty column, because the map lookup creates an empty string for an
// unknown key.
const std::vector<std::string> header_chip = {"ZMU", "Temp", "AvgPwr", "Perf", "PwrCap", "VRAM%%", "ZMU%%", "Mode"};
const std::vector<std::string> header_hw = {"ZMU", "DID", "SSID", "GFX RAS", "SDMA RAS", "UMC RAS", "VBIOS", "BUS"};
// The order must match the cells array in SmiShowMigUsage, which is walked with the size of this
// vector. A heading added here without a matching cell makes that loop read past the end of the
// array.
const std::vector<std::string> header_mig = {"ZMU", "GI", "CI", "MIG DEV", "BUS", "CU", "VRAM USED/TOTAL(MiB)",
                                             "ZMU(%%)"};

// SmiShowFwInfo looks names up with at(), which throws for a missing key, so a block added to its
// list needs an entry here as well. CheckReturnFw uses find() and copes with a gap.
const std::map<rsmi_fw_block_t, const char *> kdev_fW_name_map = {
    {RSMI_FW_BLOCK_ASD, "ASD"},           {RSMI_FW_BLOCK_CE, "CE"},             {RSMI_FW_BLOCK_DMCU, "DMCU"},
    {RSMI_FW_BLOCK_MC, "MC"},             {RSMI_FW_BLOCK_ME, "ME"},             {RSMI_FW_BLOCK_MEC, "MEC"},
    {RSMI_FW_BLOCK_MEC2, "MEC2"},         {RSMI_FW_BLOCK_PFP, "PFP"},           {RSMI_FW_BLOCK_RLC, "RLC"},
    {RSMI_FW_BLOCK_RLC_SRLC, "RLC_SRLC"}, {RSMI_FW_BLOCK_RLC_SRLG, "RLC_SRLG"}, {RSMI_FW_BLOCK_RLC_SRLS, "RLC_SRLS"},
    {RSMI_FW_BLOCK_SDMA, "SDMA"},         {RSMI_FW_BLOCK_SDMA2, "SDMA2"},       {RSMI_FW_BLOCK_SMC, "SMC"},
    {RSMI_FW_BLOCK_SOS, "SOS"},           {RSMI_FW_BLOCK_TA_RAS, "TA_RAS"},     {RSMI_FW_BLOCK_TA_XGMI, "TA_XGMI"},
    {RSMI_FW_BLOCK_UVD, "UVD"},           {RSMI_FW_BLOCK_VCE, "VCE"},           {RSMI_FW_BLOCK_VCN, "VCN"},
};

// The row is chosen by fw_show_t. Rows with fewer than five blocks repeat their last one, SMC or
// ME, to fill up; that has no effect because CheckSpBlock tests just for membership.
const rsmi_fw_block_t sp_blocks[3][5] = {
    {RSMI_FW_BLOCK_VCN, RSMI_FW_BLOCK_VCE, RSMI_FW_BLOCK_UVD, RSMI_FW_BLOCK_SOS, RSMI_FW_BLOCK_ASD},
    {RSMI_FW_BLOCK_TA_XGMI, RSMI_FW_BLOCK_TA_RAS, RSMI_FW_BLOCK_SMC, RSMI_FW_BLOCK_SMC, RSMI_FW_BLOCK_SMC},
    {RSMI_FW_BLOCK_CE, RSMI_FW_BLOCK_MC, RSMI_FW_BLOCK_ME, RSMI_FW_BLOCK_ME, RSMI_FW_BLOCK_ME},
};

// Keys are lower case because SmiShowMemInfo lowers the requested type before the lookup. The
// map's sorting sets the order of the help text and of the "all" report: gtt, vis_vram, vram.
const std::map<std::string, rsmi_memory_type_t> mem_map = {
    {"vram", RSMI_MEM_TYPE_VRAM}, {"vis_vram", RSMI_MEM_TYPE_VIS_VRAM}, {"gtt", RSMI_MEM_TYPE_GTT}};

// Keys are upper case to match SmiShowPages, which raises the requested state before looking it
// up. The same table is searched backwards to name a state.
const std::map<std::string, rsmi_memory_page_status_t> page_map = {
    {"RESERVED", RSMI_MEM_PAGE_STATUS_RESERVED},
    {"PENDING", RSMI_MEM_PAGE_STATUS_PENDING},
    {"UNRESERVABLE", RSMI_MEM_PAGE_STATUS_UNRESERVABLE}};

const std::map<int, std::string> link_map = {{0, "UNDEFINED"}, {1, "PCIE"}, {2, "XGMI"}};

// The position is the sensor number that SmiShowTemp passes to GetTemp, so the names must stay in
// the library's sensor order.
const std::vector<std::string> temp_type_lst = {"edge", "junction", "mem"};
// Values of rsmi_clk_type_t in the order the clock reports print them. SmiShowClocks has a fixed
// loop of five and arrays of 12 slots, two per clock plus two for pcie, so a longer list needs
// changes there too.
const int valid_clocks[5] = {1, 4, 0, 3, 2};

// Unlike the tables above, this one is written to: GetConsoleValue appends a cell to each row per
// sample and never clears them. A second call therefore continues the same rows, and two threads
// must not sample at once without a lock.
std::map<console_header_t, std::string> console_header = {
    {CONSOLE_HEADER_TEMP_JUNCTION, "ZMU Temperature Junction\t"},
    {CONSOLE_HEADER_TEMP_MEM, "ZMU Temperature Mem\t"},
    {CONSOLE_HEADER_TEMP_EDGE, "ZMU Temperature Edge\t"},
    {CONSOLE_HEADER_SCLK, "ZMU Sclk Frequency\t"},
    {CONSOLE_HEADER_PWR, "ZMU Power\t"},
};


// ----------------------------------------------------------------------------
// Report helpers

bool CheckReturnFw(rsmi_status_t ret, unsigned int dv_ind, rsmi_fw_block_t block) {
  if (ret == RSMI_STATUS_SUCCESS)
    return true;
  // Starts as an empty string so that the debug line below has something valid to print even if
  // the library sets no text.
  const char *text = "";
  rsmi_status_string(ret, &text);
  auto it = kdev_fW_name_map.find(block);
  SMI_DEBUG("DEBUG: ZMU %d | FW %s\n", dv_ind, it != kdev_fW_name_map.end() ? it->second : "");
  SMI_DEBUG("DEBUG:%s\n", text);
  return false;
}

bool CheckSpBlock(fw_show_t type, rsmi_fw_block_t block) {
  // The cast turns a negative value into a very large one, so a single comparison rejects both
  // ends of the range. FW_SHOW_TAB has to stay at 2 or below, since sp_blocks has three rows.
  if (static_cast<unsigned>(type) > FW_SHOW_TAB)
    return false;
  for (rsmi_fw_block_t b : sp_blocks[type])
    if (b == block)
      return true;
  return false;
}

// A die counts as secondary when the power cap, the default cap and the average power can all be
// read and are all zero. A failed query yields false, so a device that lacks one of these readings
// is treated as an ordinary one. With cap 0 and default cap 300000000, for example, the second
// test already ends the check.
bool CheckIfSecondaryDie(unsigned int dv_ind) {
  uint64_t cap = 0, def = 0, ave = 0;
  if (rsmi_dev_power_cap_get(dv_ind, 0, &cap) != RSMI_STATUS_SUCCESS || cap != 0)
    return false;
  if (rsmi_dev_power_cap_default_get(dv_ind, &def) != RSMI_STATUS_SUCCESS || def != 0)
    return false;
  return rsmi_dev_power_ave_get(dv_ind, 0, &ave) == RSMI_STATUS_SUCCESS && ave == 0;
}

// Returns the text and, when fields is not null, adds the same levels there, so both forms come
// from one pass. Frequencies arrive in Hz and are cut to whole MHz: 1605900000 becomes 1605.
std::string PrintClockList(unsigned int dv_ind, std::string name, rsmi_frequencies_t f, SmiFields *fields) {
  std::string out = PrintShow(dv_ind, "Supported " + name + " frequencies on ZMU", dv_ind, "", false);
  // The count comes from the library while the array has a fixed size, so the smaller of the two
  // bounds the loop.
  uint32_t levels = f.num_supported < RSMI_MAX_NUM_FREQUENCIES ? f.num_supported : RSMI_MAX_NUM_FREQUENCIES;
  for (uint32_t i = 0; i < levels; ++i) {
    // For mclk just the level in use is listed; other clocks show the full list with the current
    // level starred.
    if (name == "mclk" && i != f.current)
      continue;
    std::string unit = i == f.current ? "Mhz *" : "Mhz";
    unsigned long mhz = static_cast<unsigned long>(f.frequency[i] / 1000000);
    out += PrintShow(dv_ind, std::to_string(i) + ":", mhz, unit, false);
    if (fields != nullptr)
      fields->Add(std::to_string(i), std::to_string(mhz) + unit);
  }
  if (name == "sclk") {
    out += PrintShow(dv_ind, "*:", std::string("1600Mhz"), "", false);
    if (fields != nullptr)
      fields->Add("*", "1600Mhz");
  }
  out += PrintShow(dv_ind, "", std::string(), "", false);
  return out;
}

// Joins the keys in map order behind the fixed word ALL, which gives "    ALL, gtt, vis_vram,
// vram" on the second line. A type added to mem_map shows up here by itself.
std::string PrintMemHelp() {
  std::string out = "Supported Blocks:\n    ALL";
  for (const auto &entry : mem_map)
    out += ", " + entry.first;
  return out + "\n";
}

std::string PrintRasHelp() {
  std::string out = "Supported Blocks:\n    ALL";
  for (const auto &entry : GetRasMap())
    out += ", " + entry.first;
  return out + "\n";
}

// Both arrays must hold num_pid elements. Conversion stops at the first bad entry, so after a
// false result pid_int is filled up to that point and should not be used.
bool GetPidIntList(std::string *pids, int num_pid, unsigned int *pid_int) {
  for (int i = 0; i < num_pid; ++i) {
    if (!IsNumber(pids[i]) || pids[i].size() > 10) {
      SMI_ERROR("Invalid input [%s], pid must be integer\n", pids[i].c_str());
      return false;
    }
    pid_int[i] = static_cast<unsigned int>(std::strtol(pids[i].c_str(), nullptr, 10));
  }
  return true;
}

// Lower-case digits without a prefix or leading zeros: 255 gives "ff" and 0 gives "0".
std::string DecToHex(unsigned long num) {
  std::ostringstream os;
  os << std::hex << num;
  return os.str();
}

// The longer string sets the column width, plus two blanks that keep it apart from the next
// column: "DID" over "66a1" gives 4 + 2 = 6.
int GetPrintLen(std::string str1, std::string str2) {
  return static_cast<int>(std::max(str1.size(), str2.size())) + 2;
}

// Searches page_map by value, which is fine for three entries; a state outside the table comes
// back as UNKNOWN instead of failing.
std::string GetPageString(rsmi_memory_page_status_t type) {
  for (const auto &[name, value] : page_map)
    if (value == type)
      return name;
  return "UNKNOWN";
}

// Pads to len and never cuts, so an overlong string pushes the columns after it. With is_file the
// first "%%" is reduced before padding, because a file gets the characters as they are. At len 10,
// "VRAM%%" becomes "VRAM%" and five blanks for a file, but keeps both signs and gets four blanks
// for the console, where it shows as nine characters.
std::string GetStrAdd(std::string str, int len, bool is_file) {
  if (is_file) {
    size_t pos = str.find("%%");
    if (pos != std::string::npos)
      str.replace(pos, 2, "%");
  }
  if (static_cast<int>(str.size()) < len)
    str.append(static_cast<size_t>(len) - str.size(), ' ');
  return str;
}

std::string GetFloatString(double data, int precision) {
  std::ostringstream os;
  os << std::fixed << std::setprecision(precision) << data;
  return os.str();
}

// ----------------------------------------------------------------------------
// Monitor options and samples

// Sampling follows the monotonic clock: an interval is counted from the
// previous deadline, not from a wall-clock second that may lag behind.
timespec smi_show_detail::NextSample(const timespec &previous, int seconds) {
  timespec next = previous;
  // A negative interval counts as zero, which leaves the deadline unchanged and makes SleepUntil
  // return at once. With a deadline at 100 s and an interval of 5, the next is 105 s even if
  // taking the sample used up 2 s, so the wait shrinks to 3 s and the period does not drift.
  next.tv_sec += seconds > 0 ? seconds : 0;
  return next;
}

timespec smi_show_detail::MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

void smi_show_detail::SleepUntil(const timespec &deadline) {
  // A simulated machine may run its monitors without waiting.
  if (platform::Simulated() && std::getenv("QXSMI_SIM_NO_WAIT") != nullptr)
    return;
  // The deadline is absolute, so starting again after a signal does not lengthen the wait, and a
  // deadline already in the past returns immediately. clock_nanosleep hands back the error number
  // itself and does not set errno, which is why its result is compared.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

// Returns a stream that the caller must close, or nullptr once the error has been printed for a
// failed open. The path is what gets opened; shown is the name used in messages.
FILE *smi_show_detail::CreateNewFile(const std::string &path, const std::string &shown, const char *refusal) {
  // O_EXCL makes the check for an existing file and its creation one step, so nothing present is
  // overwritten. O_NOFOLLOW refuses a symbolic link as the last path component, and O_CLOEXEC
  // keeps the descriptor out of programs started later.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    // An existing file or a link gets the caller's own wording; other failures, such as a missing
    // directory, show the system's reason. The name has its percent signs doubled because it
    // becomes part of a format string.
    if (errno == EEXIST || errno == ELOOP)
      utils::Print(utils::kLogError, DoublePercent(shown) + refusal);
    else
      SMI_ERROR("Cannot create %s: %s\n", DoublePercent(shown).c_str(), std::strerror(errno));
    return nullptr;
  }
  FILE *f = ::fdopen(fd, "w");
  // A failed fdopen does not take over the descriptor, so it must be closed here. After success
  // the stream owns it and fclose closes both.
  if (f == nullptr)
    ::close(fd);
  return f;
}

namespace {

// Returns false so that a check can print its three lines and leave in a single return statement.
bool Fail3(const char *error, const char *info1, const char *info2) {
  SMI_ERROR("%s", error);
  SMI_INFO("%s", info1);
  SMI_INFO("%s", info2);
  return false;
}

}  // namespace

// Checks the monitor options and rewrites them in place. A value of -1, or an empty show string,
// means not given and is replaced: the device by dv_ind, the columns by "cpu", the count by 500
// and the interval by 1. Checking stops at the first bad option, so after false some arguments may
// already have been changed.
bool GetRealDmonValue(int *id, std::string *show, int *num, int *dst, std::string *date, unsigned int dv_ind,
                      int dev_cnt) {
  // The default index is taken over without a range check, so dv_ind must be valid already; just
  // an index given as an option is compared with dev_cnt.
  if (*id == -1)
    *id = static_cast<int>(dv_ind);
  else if (!CheckDeviceId(static_cast<uint32_t>(*id), dev_cnt))
    return false;
  *show = GetUpperOrLower(*show, false);
  *date = GetUpperOrLower(*date, true);
  const char *sd_info = "Sdmon type can be: p, c, f, u and their combination.\n";
  const char *sd_example = "Sdmon: Select data to be showed. e.g: -sdmon c\n";
  if (show->empty())
    *show = "cpu";
  // Four letters suffice to name each column once. The test looks at length alone, so a repeated
  // letter such as "cc" is accepted.
  if (show->size() > 4)
    return Fail3("Sdmon parameter error!\n", sd_info, sd_example);
  for (char c : *show) {
    if (c != 'c' && c != 'f' && c != 'p' && c != 'u') {
      // The character is printed as its code, so an unprintable one can be identified too: 'x'
      // shows as 120. Going through unsigned char keeps bytes above 127 from showing as negative
      // numbers.
      SMI_ERROR("Invalid sdmon type %d!\n", static_cast<int>(static_cast<unsigned char>(c)));
      SMI_INFO("%s", sd_info);
      SMI_INFO("%s", sd_example);
      return false;
    }
  }
  if (*num == -1)
    *num = 500;
  if (*num < 1)
    return Fail3("Cdmon parameter error!\n", "Cdmon must > 0.\n", "Cdmon: Display for specified count. e.g: -cdmon 500\n");
  if (*dst == -1)
    *dst = 1;
  if (*dst < 1)
    return Fail3("Ddmon parameter error!\n", "Ddmon must > 0.\n", "Ddmon: Display interval in seconds. e.g: -ddmon 5\n");
  const char *od_info = "Odmon type can be: D, T and their combination.\n";
  const char *od_example = "Odmon: Display with date and time. e.g: -odmon DT\n";
  // No default is filled in here: an empty value is valid and stays empty.
  if (date->empty())
    return true;
  if (date->size() >= 3)
    return Fail3("Odmon parameter error!\n", od_info, od_example);
  for (char c : *date) {
    if (c != 'D' && c != 'T') {
      SMI_ERROR("Invalid odmon type %d!\n", static_cast<int>(static_cast<unsigned char>(c)));
      SMI_INFO("%s", od_info);
      SMI_INFO("%s", od_example);
      return false;
    }
  }
  return true;
}

namespace {

// Adds one cell to the row for each sample, with "N/A" for a failed reading, so that the rows keep
// the same number of columns.
void AppendTemp(int dv_ind, rsmi_temperature_type_t sensor, console_header_t row, float *max, int precision) {
  float t = 0;
  if (GetTemp(static_cast<uint32_t>(dv_ind), sensor, RSMI_TEMP_CURRENT, &t) != SMI_STATUS_SUCCESS) {
    console_header[row] += "N/A\t";
    return;
  }
  console_header[row] += GetFloatString(t, precision) + "c\t";
  // The maximum just rises, so the caller must set a starting value before the first sample. It
  // may be null for a sensor whose peak is not wanted, as with the edge sensor.
  if (max != nullptr && t > *max)
    *max = t;
}


}  // namespace

// Blocks for about last_time seconds, since it also waits after the last sample: three samples
// take about three seconds unless waiting is switched off. Results go to console_header and the
// two maxima, and a last_time of zero or less adds nothing.
void GetConsoleValue(int dv_ind, int last_time, float *max_junction, float *max_mem, int precision) {
  // Read once before the loop; each later deadline is derived from the one before, so the time
  // spent on the queries does not add up over the run.
  timespec deadline = smi_show_detail::MonotonicNow();
  for (int i = 0; i < last_time; ++i) {
    AppendTemp(dv_ind, RSMI_TEMP_TYPE_JUNCTION, CONSOLE_HEADER_TEMP_JUNCTION, max_junction, precision);
    AppendTemp(dv_ind, RSMI_TEMP_TYPE_MEMORY, CONSOLE_HEADER_TEMP_MEM, max_mem, precision);
    AppendTemp(dv_ind, RSMI_TEMP_TYPE_EDGE, CONSOLE_HEADER_TEMP_EDGE, nullptr, precision);
    uint32_t level = 0;
    int mhz = 0;
    if (GetClock(static_cast<uint32_t>(dv_ind), RSMI_CLK_TYPE_SYS, &level, &mhz) == SMI_STATUS_SUCCESS)
      console_header[CONSOLE_HEADER_SCLK] += std::to_string(mhz) + "Mhz\t";
    else
      console_header[CONSOLE_HEADER_SCLK] += "N/A\t";
    float pwr = 0;
    if (GetPower(static_cast<uint32_t>(dv_ind), &pwr) == SMI_STATUS_SUCCESS)
      console_header[CONSOLE_HEADER_PWR] += GetFloatString(pwr, precision) + "W\t";
    else
      console_header[CONSOLE_HEADER_PWR] += " N/A\t";
    // One sample a second.
    deadline = smi_show_detail::NextSample(deadline, 1);
    smi_show_detail::SleepUntil(deadline);
  }
}

// ----------------------------------------------------------------------------
// Device id, VBIOS, driver and firmware

smiStatus SmiShowZmuId(unsigned int dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display ZMU id\n");
  uint16_t id = 0;
  smiStatus s = GetDeviceId(dv_ind, &id);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  std::string label = "Device ID";
  AppendFormatted(dv_ind, print_format, &label, &id, 1, true, PrintShow(dv_ind, "Device ID:", id, "", true),
                  show_str);
  return s;
}

smiStatus SmiShowVbiosVersion(unsigned int dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display VBIOS version\n");
  std::string vbios;
  smiStatus s = GetVbiosVersion(dv_ind, &vbios);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  AppendOne(dv_ind, print_format, "VBIOS version", vbios, show_str);
  return s;
}

smiStatus SmiShowDriverVersion(print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display driver version\n");
  std::string version;
  smiStatus s = GetDriverVersion(version);
  // The version belongs to the driver and not to a device, so the text line has no device prefix
  // and is built by hand rather than with PrintShow.
  if (s == SMI_STATUS_SUCCESS) {
    SmiFields f;
    f.Add("Driver Version", version);
    // The field takes the version as read, and the text takes it with percent signs doubled,
    // because that string is later used as a format.
    AppendFields(print_format, f, "Driver Version: " + DoublePercent(version) + "\n", show_str);
  }
  return s;
}

// Reads six firmware blocks one by one. A block that cannot be read is logged for debugging and
// skipped, so the report succeeds even if none of them answers.
smiStatus SmiShowFwInfo(unsigned int dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display critical hardware info in a concise format\n");
  static const rsmi_fw_block_t valid_fw_blocks[6] = {RSMI_FW_BLOCK_MEC,  RSMI_FW_BLOCK_MEC2,  RSMI_FW_BLOCK_RLC,
                                                     RSMI_FW_BLOCK_SDMA, RSMI_FW_BLOCK_SDMA2, RSMI_FW_BLOCK_SMC};
  std::string keys[6], values[6], text;
  for (int i = 0; i < 6; ++i) {
    uint64_t version = 0;
    rsmi_fw_block_t block = valid_fw_blocks[i];
    // Skipping leaves keys[i] and values[i] empty, yet the call at the end still passes all six
    // slots. AppendFormatted therefore has to cope with empty pairs.
    if (!CheckReturnFw(rsmi_dev_firmware_version_get(dv_ind, block, &version), dv_ind, block))
      continue;
    std::string name = kdev_fW_name_map.at(block);
    keys[i] = name + " Firmware Version";
    std::string label = name + "\tFirmware Version" + ":\t";
    if (block == RSMI_FW_BLOCK_SMC) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%02u.%02u.%02u.%02u", static_cast<unsigned>((version >> 24) & 0xff),
                    static_cast<unsigned>((version >> 16) & 0xff), static_cast<unsigned>((version >> 8) & 0xff),
                    static_cast<unsigned>(version & 0xff));
      values[i] = buf;
      text += PrintShow(dv_ind, label, values[i], "", false);
    } else {
      values[i] = std::to_string(version);
      text += PrintShow(dv_ind, label, static_cast<unsigned long>(version), "", false);
    }
  }
  AppendFormatted(dv_ind, print_format, keys, values, 6, false, text, show_str);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Memory vendor, product, serial, unique id and bus

smiStatus SmiShowMemVendor(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display memory vendor\n");
  std::string mem_vendor = "None";
  smiStatus s = GetMemVendor(dv_ind, &mem_vendor);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  AppendOne(dv_ind, print_format, "ZMU Memory Vendor", mem_vendor, show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowProductName(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display the requested product name\n");
  std::string dev_name = "None", dev_vendor = "None";
  smiStatus s = GetDeviceName(dv_ind, &dev_name);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  s = GetDeviceVendor(dv_ind, &dev_vendor);
  // Both names are read before anything is appended, so a failure of the second leaves show_str
  // untouched and no half-filled entry behind.
  if (s != SMI_STATUS_SUCCESS)
    return s;
  std::string str[2] = {"Card Series", "Card Vendor"};
  std::string data[2] = {dev_name, dev_vendor};
  AppendFormatted(dv_ind, print_format, str, data, 2, false,
                  PrintShow(dv_ind, "Card Series:\t\t", DoublePercent(dev_name), "", false) +
                      PrintShow(dv_ind, "Card Vendor:\t\t", DoublePercent(dev_vendor), "", false),
                  show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowSerial(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display serial number\n");
  std::string serial_num = "None";
  smiStatus s = GetSerialNum(dv_ind, &serial_num);
  // An empty serial number is treated like a failed query, and the unique id in hexadecimal takes
  // its place under the same label: an id of 1234 is shown as 4d2. The status returned on failure
  // is then that of the second query.
  if (s != SMI_STATUS_SUCCESS || serial_num.empty()) {
    SMI_DEBUG("DEBUG: Can not get serial number, try unique id\n");
    uint64_t uid = 0;
    s = GetUniqueId(dv_ind, &uid);
    if (s != SMI_STATUS_SUCCESS)
      return s;
    serial_num = DecToHex(uid);
  }
  AppendOne(dv_ind, print_format, "Serial Number", serial_num, show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowUniqueId(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display unique id\n");
  uint64_t uid = 0;
  smiStatus s = GetUniqueId(dv_ind, &uid);
  std::string value = DecToHex(uid);
  // A unique id of zero counts as absent even when the query succeeds. The serial number then
  // replaces the "0" already placed in value, and the label stays "Unique ID".
  if (s != SMI_STATUS_SUCCESS || uid == 0) {
    SMI_DEBUG("DEBUG: Can not get unique id, try serial number\n");
    std::string serial_num = "None";
    s = GetSerialNum(dv_ind, &serial_num);
    if (s != SMI_STATUS_SUCCESS)
      return s;
    value = serial_num;
  }
  AppendOne(dv_ind, print_format, "Unique ID", value, show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowUniqueIdOrSerial(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display unique id or serial number\n");
  uint16_t device_id = 0;
  smiStatus s = GetDeviceId(dv_ind, &device_id);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // The mask drops the lowest four bits, so ids 0x66A0 to 0x66AF prefer the unique id: 0x66A1
  // matches, while 0x7388 becomes 0x7380 and takes the serial number. Each of the two reports
  // falls back on the other's source, so the choice sets the label and which source is tried
  // first.
  if ((device_id & 0xFFF0) == 0x66A0)
    return SmiShowUniqueId(dv_ind, print_format, show_str);
  return SmiShowSerial(dv_ind, print_format, show_str);
}

smiStatus SmiShowBus(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display PCI bus info\n");
  uint64_t bus = 0;
  smiStatus s = GetBusId(dv_ind, &bus);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  AppendOne(dv_ind, print_format, "PCI Bus", BusIdText(bus), show_str);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Fan and power

smiStatus SmiShowFan(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display the current fan speed\n");
  int64_t fan_level = 0;
  uint64_t fan_speed = 0;
  smiStatus s = GetFan(dv_ind, &fan_level, &fan_speed);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // Both readings must be non-zero to be shown; a level of 127 at 50 percent gives "127 (50%%)" in
  // the text. Otherwise JSON and CSV get no entry, and the function still returns success so that
  // the remaining reports can go on.
  if (fan_level != 0 && fan_speed != 0) {
    std::string str[2] = {"Fan Speed (level)", "Fan Speed (%)"};
    std::string data[2] = {std::to_string(fan_level), std::to_string(fan_speed)};
    std::string show = data[0] + " (" + data[1] + "%%)";
    AppendFormatted(dv_ind, print_format, str, data, 2, false, PrintShow(dv_ind, "Fan Level", show, "", false),
                    show_str);
  } else {
    SMI_DEBUG("DEBUG: Current fan speed is: %d\n", static_cast<int>(fan_speed));
    SMI_DEBUG("DEBUG: Current fan level is: %d\n", static_cast<int>(fan_level));
    SMI_DEBUG("DEBUG: (ZMU might be cooled with a non-PWM fan)\n");
    // A text remark, kept out of JSON and CSV documents.
    if (print_format == PRINT_NORMAL)
      *show_str += PrintShow(dv_ind, "Display current fan speed is not supported on this ZMU!", "", "", false);
  }
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowPower(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display current average graphics package power\n");
  float pwr = 0;
  smiStatus s = GetPower(dv_ind, &pwr);
  std::string str = "Average Graphics Package Power (W)";
  std::string data = "N/A", str_add;
  // Tested before the status of GetPower, so a secondary die is reported as "N/A(Secondary die)"
  // even when its power query failed, and no error is printed for it.
  bool secondary_present = CheckIfSecondaryDie(dv_ind);
  if (secondary_present) {
    str_add = "(Secondary die)";
  } else if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Unable to get Average Graphics Package Power Consumption.\n");
    return s;
  } else {
    data = GetFloatString(pwr, 1);
  }
  data += str_add;
  AppendFormatted(dv_ind, print_format, &str, &data, 1, false, PrintShow(dv_ind, str + ":", data, "", false),
                  show_str);
  // Goes out as a log message and not through show_str, so the hint does not end up inside a JSON
  // or CSV document.
  if (secondary_present)
    SMI_INFO("\tPrimary die (usually one above or below the secondary)             \n"
             "\tshows total (primary + secondary) socket power information.\n");
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Sensor reports

smiStatus SmiShowTemp(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display the current temperature\n");
  std::string str[3], data[3], text;
  // The counter serves both as the library's sensor number and as the index into the names. A
  // missing sensor keeps "N/A" in the fields, so documents have the same keys on every device, but
  // it gets no text line.
  for (int sensor = 0; sensor < 3; ++sensor) {
    str[sensor] = "Temperature (Sensor " + temp_type_lst[sensor] + ") (C)";
    data[sensor] = "N/A";
    float temp = 0;
    // A reading of exactly zero is a sensor that is not there.
    if (GetTemp(dv_ind, sensor, RSMI_TEMP_CURRENT, &temp) == SMI_STATUS_SUCCESS && temp != 0.0f) {
      data[sensor] = GetFloatString(temp, 1);
      text += PrintShow(dv_ind, str[sensor] + ":", data[sensor], "", false);
    }
  }
  AppendFormatted(dv_ind, print_format, str, data, 3, false, text, show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowUse(uint32_t dv_ind, print_format_t print_format, bool finegrain, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display ZMU usage\n");
  float percent = 0;
  // GetZmuUse returns a plain int and fills percent by reference, hence the cast back to smiStatus
  // on failure.
  int s = GetZmuUse(dv_ind, finegrain, percent);
  if (s != SMI_STATUS_SUCCESS)
    return static_cast<smiStatus>(s);
  // Two labels are passed because the text needs the percent sign doubled and the fields need it
  // single.
  AppendLabelled(dv_ind, print_format, "ZMU use (%%)", "ZMU use (%)", GetFloatString(percent, 1), show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowMemUse(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display ZMU memory usage\n");
  float percent = 0;
  smiStatus s = GetMemUse(dv_ind, &percent);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  AppendLabelled(dv_ind, print_format, "ZMU memory use (%%)", "ZMU memory use (%)", GetFloatString(percent, 0),
                 show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowVoltage(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display the current voltage\n");
  int64_t voltage = 0;
  smiStatus s = CheckReturn(rsmi_dev_volt_metric_get(dv_ind, RSMI_VOLT_TYPE_VDDGFX, RSMI_VOLT_CURRENT, &voltage),
                            "ZMU voltage not supported", true);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  std::string str = "Voltage (mV)";
  long data = static_cast<long>(voltage);
  AppendFormatted(dv_ind, print_format, &str, &data, 1, false, PrintShow(dv_ind, str + ":", data, "", false),
                  show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowBandwidth(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display estimated PCIe bandwidth usage\n");
  uint64_t sent = 0, received = 0, max_pkt = 0;
  smiStatus s = CheckReturn(rsmi_dev_pci_throughput_get(dv_ind, &sent, &received, &max_pkt),
                            "ZMU PCIe bandwidth usage not supported", true);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // In floating point, so that large counters cannot wrap the product.
  double bytes = (static_cast<double>(sent) + static_cast<double>(received)) * static_cast<double>(max_pkt);
  // Counts packets in both directions and takes each at the maximum size, so the figure is an
  // upper estimate. With 3000 sent, 1096 received and 256 bytes per packet, 4096 * 256 = 1048576
  // bytes, shown as 1.000.
  float mbps = static_cast<float>(bytes / 1024 / 1024);
  AppendOne(dv_ind, print_format, "Estimated maximum PCIe bandwidth over the last second (MB/s)",
            GetFloatString(mbps, 3), show_str);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Clocks

namespace {

// A domain is supported when the library asks for a buffer (status 1)
// rather than refusing the query.
bool ClockSupported(uint32_t dv_ind, int type) {
  return rsmi_dev_gpu_clk_freq_get(dv_ind, static_cast<rsmi_clk_type_t>(type), nullptr) == RSMI_STATUS_INVALID_ARGS;
}

// The same probe as in ClockSupported: with a null buffer, a supported query complains about the
// argument rather than about the feature.
bool PcieSupported(uint32_t dv_ind) { return rsmi_dev_pci_bandwidth_get(dv_ind, nullptr) == RSMI_STATUS_INVALID_ARGS; }

// The level and speed pairs of one clock, and its text line "<level> (<speed>)".
struct ClockPair {
  std::string str[2], data[2], text;
};

// Writes to p just on success. SmiShowClocks uses one ClockPair for several clocks, so after a
// false result p still holds the previous clock and must not be read.
bool ReadClock(uint32_t dv_ind, int type, const std::string &name, ClockPair *p) {
  uint32_t levl = 0;
  int fr = 0;
  if (GetClock(dv_ind, type, &levl, &fr) != SMI_STATUS_SUCCESS)
    return false;
  *p = {{name + " clock level", name + " clock speed"}, {std::to_string(levl), std::to_string(fr) + "Mhz"}, ""};
  p->text = PrintShow(dv_ind, p->str[0] + ":", p->data[0] + " (" + p->data[1] + ")", "", false);
  return true;
}

// colon is set for the single pcie report and clear in the "all" report, so the text label differs
// between them. Rate and lane are strings from outside, so their percent signs are doubled for the
// text and left alone in data.
bool ReadPcie(uint32_t dv_ind, bool colon, ClockPair *p) {
  uint32_t current = 0;
  std::string fr, lane;
  if (GetPcieClock(dv_ind, &current, &fr, &lane) != SMI_STATUS_SUCCESS)
    return false;
  *p = {{"pcie clock level", "pcie clock speed"}, {std::to_string(current), fr + ", " + lane}, ""};
  p->text = PrintShow(dv_ind, p->str[0] + (colon ? ":" : ""), p->data[0] + " (" + DoublePercent(p->data[1]) + ")",
                      "", false);
  return true;
}

}  // namespace

smiStatus SmiShowClocks(uint32_t dv_ind, std::string clock_type_str, print_format_t print_format,
                        std::string *show_str) {
  SMI_DEBUG("DEBUG: Display clocks frequency\n");
  int clk_type = static_cast<int>(GetClockType(clock_type_str));
  // "all" is no clock type of its own and is let through here, which leads past the two
  // single-clock branches to the full listing. Other unknown names end here.
  if (clk_type == -1 && clock_type_str != "all") {
    utils::Print(utils::kLogError, "The given type " + clock_type_str + " is invalid\n");
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  ClockPair p;
  const int pcie = static_cast<int>(RSMI_CLK_TYPE_PCIE);
  // Relies on pcie having a higher number than the clocks read through ReadClock; pcie needs its
  // own query because it has lanes as well as a rate.
  if (clk_type >= 0 && clk_type < pcie) {
    std::string name;
    GetClockStr(clk_type, &name);
    // An unsupported clock asked for by name is an error, unlike in the "all" listing, where it
    // just shows as "N/A". If the clock is supported but the reading fails, success is returned
    // and nothing is added.
    if (!ClockSupported(dv_ind, clk_type)) {
      SMI_ERROR("ZMU[%d]\t\t: %s", dv_ind, (name + " clock is unsupported\n").c_str());
      return SMI_STATUS_NOT_SUPPORTED;
    }
    if (ReadClock(dv_ind, clk_type, name, &p))
      AppendFormatted(dv_ind, print_format, p.str, p.data, 2, false, p.text, show_str);
    return SMI_STATUS_SUCCESS;
  }
  if (clk_type == pcie) {
    if (PcieSupported(dv_ind) && ReadPcie(dv_ind, true, &p))
      AppendFormatted(dv_ind, print_format, p.str, p.data, 2, false, p.text, show_str);
    return SMI_STATUS_SUCCESS;
  }
  // Clock k uses slots 2k for the level and 2k + 1 for the speed, which fills 0 to 9, and pcie
  // takes 10 and 11. A supported clock that cannot be read leaves its two slots empty.
  std::string str[12], data[12], text;
  for (int k = 0; k < 5; ++k) {
    std::string name;
    GetClockStr(valid_clocks[k], &name);
    if (!ClockSupported(dv_ind, valid_clocks[k])) {
      str[2 * k] = name + " clock level";
      str[2 * k + 1] = name + " clock speed";
      data[2 * k] = data[2 * k + 1] = "N/A";
      SMI_DEBUG("DEBUG: %s clock is unsupported!\n", name.c_str());
    } else if (ReadClock(dv_ind, valid_clocks[k], name, &p)) {
      str[2 * k] = p.str[0], str[2 * k + 1] = p.str[1];
      data[2 * k] = p.data[0], data[2 * k + 1] = p.data[1];
      text += p.text;
    }
  }
  int len = 10;
  // The length grows to 12 as soon as pcie is supported, even if the reading then fails and slots
  // 10 and 11 stay empty. Without pcie they are not passed on at all.
  if (PcieSupported(dv_ind)) {
    len = 12;
    if (ReadPcie(dv_ind, false, &p)) {
      str[10] = p.str[0], str[11] = p.str[1];
      data[10] = p.data[0], data[11] = p.data[1];
      text += p.text;
    }
  }
  AppendFormatted(dv_ind, print_format, str, data, len, false, text, show_str);
  return SMI_STATUS_SUCCESS;
}

// Text and fields are collected side by side over all clocks and appended once at the end, so the
// device yields one entry with a group per clock.
smiStatus SmiShowClockFreq(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display possible clock frequency list\n");
  SmiFields fields;
  std::string text;
  for (int type : valid_clocks) {
    std::string name;
    GetClockStr(type, &name);
    if (!ClockSupported(dv_ind, type)) {
      SMI_DEBUG("DEBUG: %s clock is unsupported!\n", name.c_str());
      continue;
    }
    rsmi_frequencies_t f{};
    // The group is created in the argument list, so a clock whose list cannot be read leaves no
    // empty group behind.
    if (GetClockList(dv_ind, type, &f) == SMI_STATUS_SUCCESS)
      text += PrintClockList(dv_ind, name, f, &fields.Group("Supported " + name + " frequencies"));
  }
  std::string rates[RSMI_MAX_NUM_FREQUENCIES], lanes[RSMI_MAX_NUM_FREQUENCIES];
  uint32_t current = 0, num = 0;
  if (PcieSupported(dv_ind) && GetPcieClockList(dv_ind, rates, lanes, &current, &num) == SMI_STATUS_SUCCESS) {
    SmiFields &pcie = fields.Group("Supported pcie frequencies");
    text += PrintShow(dv_ind, "Supported pcie frequencies on ZMU", dv_ind, "", false);
    // Bounded by the reported count and also by the array size, since rates and lanes have a fixed
    // number of elements.
    for (uint32_t j = 0; j < num && j < RSMI_MAX_NUM_FREQUENCIES; ++j) {
      std::string lane = lanes[j] + (j == current ? " *" : "");
      text += PrintShow(dv_ind, std::to_string(j) + ":", DoublePercent(rates[j]) + ", ", DoublePercent(lane), false);
      pcie.Add(std::to_string(j), rates[j] + ", " + lane);
    }
    text += PrintShow(dv_ind, "", std::string(), "", false);
  }
  AppendFields(print_format, fields, text, show_str);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Power cap and performance level

smiStatus SmiShowMaxPower(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display maximum graphics package power\n");
  float cap = 0;
  smiStatus s = GetMaxPower(dv_ind, &cap);
  // Unlike most getters' callers here, this one names the device in an error line before
  // returning, so the failure is visible without debug output.
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("ZMU[%d]\t\t: %s", dv_ind, "Unable to get maximum Graphics Package Power\n");
    return s;
  }
  AppendOne(dv_ind, print_format, "Max Graphics Package Power (W)", GetFloatString(cap, 1), show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowPerformanceLevel(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display current performance level\n");
  rsmi_dev_perf_level_t perf = RSMI_DEV_PERF_LEVEL_AUTO;
  smiStatus s = GetPerf(dv_ind, &perf);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("ZMU[%d]\t\t: Performance Level Unsupported\n", dv_ind);
    return s;
  }
  AppendOne(dv_ind, print_format, "Performance Level", GetPerfLevelString(perf), show_str);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Memory reports

namespace {

// Bytes as whole MiB, rounded.
std::string MiBString(uint64_t bytes) {
  // The scale factors are powers of two, so just the conversion to float and the final formatting
  // round. 17163091968 bytes give "16368", while 400000 bytes, about 0.38 MiB, give "0".
  return GetFloatString(static_cast<float>(bytes) * (1.0f / 1024) * (1.0f / 1024), 0);
}

}  // namespace

smiStatus SmiShowMemInfo(uint32_t dv_ind, std::string mem_type, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display memory information\n");
  mem_type = GetUpperOrLower(mem_type, false);
  // A single type is strict: an unknown name or a failed query returns an error. The "all" path
  // below skips a type that fails and goes on with the rest.
  if (mem_type != "all") {
    auto it = mem_map.find(mem_type);
    if (it == mem_map.end()) {
      utils::Print(utils::kLogError, "The given type " + mem_type + " is invalid!\n");
      // The help is text; JSON and CSV documents stay well-formed without it.
      if (print_format == PRINT_NORMAL)
        *show_str += PrintMemHelp();
      return SMI_STATUS_INVALID_ARGUMENTS;
    }
    uint64_t used = 0, total = 0;
    smiStatus s = GetMemInfo(dv_ind, it->second, &used, &total);
    if (s != SMI_STATUS_SUCCESS) {
      utils::Print(utils::kLogError, "Get memory info of " + mem_type + " failed!\n");
      return s;
    }
    std::string str[2] = {mem_type + " Total Memory (MiB)", mem_type + " Total Used Memory (MiB)"};
    std::string data[2] = {MiBString(total), MiBString(used)};
    AppendFormatted(dv_ind, print_format, str, data, 2, false,
                    PrintShow(dv_ind, str[0] + ":", data[0], "", false) +
                        PrintShow(dv_ind, str[1] + ":", data[1], "", false),
                    show_str);
    return SMI_STATUS_SUCCESS;
  }
  // Two slots per memory type, total and used. fill moves on just after a successful query, so
  // results are packed at the front: if gtt fails, vis_vram lands in slots 0 and 1 and the last
  // pair stays empty. The full size is still passed on at the end.
  std::vector<std::string> str(mem_map.size() * 2), data(mem_map.size() * 2);
  size_t fill = 0;
  std::string text;
  smiStatus s = SMI_STATUS_SUCCESS;
  for (const auto &[name, type] : mem_map) {
    uint64_t used = 0, total = 0;
    s = GetMemInfo(dv_ind, type, &used, &total);
    if (s != SMI_STATUS_SUCCESS) {
      SMI_DEBUG("DEBUG: Get memory info of %s failed!\n", name.c_str());
      continue;
    }
    str[fill] = name + " Total Memory (MiB)";
    data[fill] = MiBString(total);
    str[fill + 1] = name + " Total Used Memory (MiB)";
    data[fill + 1] = MiBString(used);
    text += PrintShow(dv_ind, str[fill] + ":", data[fill], "", false) +
            PrintShow(dv_ind, str[fill + 1] + ":", data[fill + 1], "", false);
    fill += 2;
  }
  AppendFormatted(dv_ind, print_format, str.data(), data.data(), static_cast<int>(str.size()), false, text,
                  show_str);
  return s;
}

smiStatus SmiShowMemEccInfo(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  uint64_t ecc = 0;
  // A failed query is reported as "not supported" and returned as success, so that a device
  // without this feature does not end a run of several reports.
  if (GetEccInfo(dv_ind, &ecc) != SMI_STATUS_SUCCESS) {
    SmiFields f;
    f.Add("Vram memory ECC status", "not supported");
    AppendFields(print_format, f, PrintShow(dv_ind, "Show mem ecc info is not supported on this ZMU!", "", "", false),
                 show_str);
    return SMI_STATUS_SUCCESS;
  }
  AppendOne(dv_ind, print_format, "Vram memory ECC status", ecc != 0 ? "ON" : "OFF", show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowMemAvailable(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  uint64_t bytes = 0;
  smiStatus s = GetAvailableMemSize(dv_ind, &bytes);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  AppendOne(dv_ind, print_format, "Available memory size (MiB)", MiBString(bytes), show_str);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Memory pages

smiStatus SmiShowPages(uint32_t dv_ind, std::string page_str, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display pages information\n");
  // One list per page state asked for, so two such options stay apart.
  const std::string list = "Pages (" + page_str + ")";
  SmiFields fields;
  uint32_t count = 0;
  // The first call passes no buffer and fetches just the count; the second fills records, whose
  // size is taken from that count.
  if (GetPages(dv_ind, &count, nullptr) != SMI_STATUS_SUCCESS) {
    fields.Add(list, "not supported");
    AppendFields(print_format, fields, PrintShow(dv_ind, "Show pages is not supported on this ZMU!", "", "", false),
                 show_str);
    return SMI_STATUS_SUCCESS;
  }
  if (count == 0) {
    // Opens the list without items, so a document shows an empty list instead of lacking the key.
    // The name of the requested state is not looked up on this path.
    fields.StartList(list);
    AppendFields(print_format, fields,
                 PrintShow(dv_ind, "No Bad Page! (Type: ", DoublePercent(page_str) + ")", "", false), show_str);
    return SMI_STATUS_SUCCESS;
  }
  std::string wanted_name = GetUpperOrLower(page_str, true);
  bool filter = wanted_name != "ALL";
  // A starting value with no meaning of its own; wanted is compared just when filter is set, and
  // then it has been replaced from page_map.
  rsmi_memory_page_status_t wanted = RSMI_MEM_PAGE_STATUS_RESERVED;
  if (filter) {
    auto it = page_map.find(wanted_name);
    if (it == page_map.end()) {
      utils::Print(utils::kLogError, "Invalid page level " + wanted_name + "\n");
      return SMI_STATUS_INVALID_ARGUMENTS;
    }
    wanted = it->second;
  }
  std::vector<rsmi_retired_page_record_t> records(count);
  smiStatus s = GetPages(dv_ind, &count, records.data());
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // The second call may report fewer pages than the first.
  records.resize(std::min<size_t>(count, records.size()));
  std::ostringstream out;
  // The device index is written before std::hex takes effect and so stays decimal. The manipulator
  // holds for the rest of the stream, which is why addresses and sizes in the rows come out in
  // hexadecimal.
  out << "ZMU " << dv_ind << "\t:\t\n" << std::hex;
  fields.StartList(list);  // shown when no page matches, too
  for (const rsmi_retired_page_record_t &r : records) {
    // Compares the state as a plain number rather than as an enum, so a record holding a value
    // outside the known states can still be handled; it is then listed as UNKNOWN unless a filter
    // drops it.
    uint32_t status = StoredEnumBits(r.status);
    if (filter && status != static_cast<uint32_t>(wanted))
      continue;
    const char *name = "UNKNOWN";
    for (const auto &[key, state] : page_map)
      if (static_cast<uint32_t>(state) == status) {
        name = key.c_str();
        break;
      }
    out << "\t| Page address: " << r.page_address << "\t| Page size: " << r.page_size << "\t| Status: " << name
        << "\n";
    // The fields need the bare numbers without the table text, so each gets its own stream. The
    // new streams do not inherit std::hex from out and have to set it again: 4096 becomes "1000".
    std::ostringstream address, size;
    address << std::hex << r.page_address;
    size << std::hex << r.page_size;
    fields.Item(list).Add("Page address", address.str()).Add("Page size", size.str()).Add("Status", name);
  }
  AppendFields(print_format, fields, out.str(), show_str);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Partition usage

bool GetMigMode(bool get_dev, int socket_fd, std::vector<mig_device_t> &mig_devices) {
  SystemMode system_mode = SYSTEM_MODE_NONE;
  if (!CheckSystemModeViaQxmgr(system_mode, false, false, socket_fd)) {
    SMI_DEBUG("[%s] Get system mode via qxmgr %s.\n", "GetMigMode", "\033[31mfailed\033[0m");
    return false;
  }
  bool on = system_mode == SYSTEM_MODE_MIG;
  SMI_DEBUG("DEBUG: MIG mode is %s\n", on ? "on" : "off");
  // Covers three of the four cases: a mere mode query returns the mode, and a device query with
  // MIG off returns false. What continues below is a device query with MIG on.
  if (!get_dev || !on)
    return on && !get_dev;
  MigManager *manager = MigManager::Instance();
  // The manager is a single shared instance, and the socket is handed over before Init. Failures
  // of Init or StopDMKFD are just logged, so the result can be true with an empty device list,
  // which the caller must handle.
  manager->SetQxmgrSocket(socket_fd);
  if (manager->Init() != 0)
    SMI_DEBUG("[%s] Initialize MigManager %s.\n", "GetMigMode", "\033[31mfailed\033[0m");
  if (manager->StopDMKFD() != 0)
    SMI_DEBUG("[%s] Stop DMKFD for MigManager %s.\n", "GetMigMode", "\033[31mfailed\033[0m");
  for (const dmiMigDevice_struct &d : manager->mig_devices_) {
    const auto &gpu = static_cast<const dmiGpuDevice_struct &>(*d.gpu_device);
    mig_device_t m;
    m.gpu_ind = static_cast<int>(gpu.index);
    m.vgpu_ind = static_cast<int>(d.index);
    m.gi_id = static_cast<int>(d.gpu_instance->id);
    m.ci_id = static_cast<int>(d.compute_instance->id);
    m.cu_count = static_cast<int>(d.compute_instance->cu_count);
    m.vram_total = static_cast<int64_t>(d.global_mem_size_MB);
    char bus[40];
    // SmiShowMigUsage compares this string with the bus map to match processes to partitions, so
    // the form, such as 0000:03:00.0, must agree exactly with what GetZmuIndBusMap produces.
    std::snprintf(bus, sizeof bus, "%04x:%02x:%02x.%x", gpu.pci_domain, gpu.pci_bus, gpu.pci_device,
                  gpu.pci_function);
    m.bus_id = bus;
    SMI_DEBUG("DEBUG: gpu: %d, vgpu: %d, gi: %d, ci: %d, cu_cnt: %d, vram: %ld\n", m.gpu_ind, m.vgpu_ind, m.gi_id,
              m.ci_id, m.cu_count, static_cast<long>(m.vram_total));
    mig_devices.push_back(m);
  }
  return true;
}

namespace {

// Percentage kept between 0 and 100 for non-negative use: 30 of 120 gives 25, and 150 of 120 gives
// 100. A capacity of zero or less cannot be divided by, so it counts as full if something is used
// and as empty otherwise.
double Occupancy(int used, int capacity) {
  if (capacity <= 0)
    return used > 0 ? 100.0 : 0.0;
  return used > capacity ? 100.0 : static_cast<double>(used) / capacity * 100;
}

}  // namespace

smiStatus SmiShowMigUsage(int socket_fd, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Show mig usage\n");
  std::vector<mig_device_t> mig_devices;
  // With MIG off, or when the mode cannot be read, nothing is appended and success is returned, so
  // the caller can request this report on any system.
  if (!GetMigMode(true, socket_fd, mig_devices)) {
    SMI_DEBUG("DEBUG: Mig mode is off\n");
    return SMI_STATUS_SUCCESS;
  }
  if (::geteuid() != 0) {
    SMI_WARNING("Root permission is required to display MIG information.\n");
    return SMI_STATUS_SUCCESS;
  }
  std::string out = "\n" + std::string(40, '=') + " MIG " + std::string(41, '=') + "\n";
  const std::string list = "MIG devices";
  SmiFields fields;
  fields.StartList(list);
  if (mig_devices.empty()) {
    AppendFields(print_format, fields, out + "No mig device found\n", show_str);
    return SMI_STATUS_SUCCESS;
  }
  uint32_t dev_cnt = 0;
  std::map<int, std::map<int, process_info_t>> proc_usage;
  if (CollectProcUsage(&dev_cnt, &proc_usage) != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  std::map<unsigned int, std::string> zmuid_bus_map;
  if (GetZmuIndBusMap(dev_cnt, zmuid_bus_map) != SMI_STATUS_SUCCESS)
    SMI_WARNING("Get bus map failed\n");
  std::map<int, ProcessInfo> proc_infos;
  for (const auto &entry : proc_usage) {
    ProcessInfo info{};
    // A process whose details cannot be read is left out, since without its instance ids it cannot
    // be assigned to a partition. Its load is then missing from the figures.
    if (GetProcessInfo(entry.first, info, socket_fd) == SMI_STATUS_SUCCESS)
      proc_infos[entry.first] = info;
  }
  std::map<std::string, int> prt_len;
  for (const std::string &h : header_mig) {
    // Each column is four wider than its heading. A bus id such as 0000:03:00.0 has 12 characters
    // against three in "BUS", so ten more are added, giving 17.
    prt_len[h] = static_cast<int>(h.size()) + 4 + (h == "BUS" ? 10 : 0);
    out += GetStrAdd(h, prt_len[h], false);
  }
  out += "\n";
  for (const mig_device_t &m : mig_devices) {
    float mig_dev_usage = 0, mig_mem_usage = 0;
    for (const auto &[pid, info] : proc_infos) {
      const auto &devices = proc_usage[pid];
      // The lines below take the first device of the process, which must not be done on an empty
      // map.
      if (devices.empty())
        continue;
      int zmu_id = devices.begin()->first;
      const process_info_t &use = devices.begin()->second;
      int vgpr_grain = 4, total_sgpr = 0, total_waves = 0, total_lds = 0, total_vgpr = 0, cu_cnt = 0;
      int s = GetZMUTotalInfo(static_cast<uint32_t>(zmu_id), vgpr_grain, total_sgpr, total_waves, total_lds,
                              total_vgpr, cu_cnt);
      // The rows finished so far are still appended before the error is returned, so show_str is
      // not empty after this failure.
      if (s != 0) {
        AppendFields(print_format, fields, out, show_str);
        return static_cast<smiStatus>(s);
      }
      auto bus = zmuid_bus_map.find(static_cast<unsigned int>(zmu_id));
      // A process counts towards this row when the bus id and both instance ids agree. The bus id
      // is needed because instance ids alone do not tell one device from another.
      if (bus == zmuid_bus_map.end() || bus->second != m.bus_id || info.gi_id != m.gi_id || info.ci_id != m.ci_id)
        continue;
      // Gives the partition its share of a device total by compute units. With 2400 waves and 60
      // units, a partition of 15 gets 2400 / 60 * 15 = 600. The division comes first and drops any
      // remainder. A unit count of zero gives a share of 0, which Occupancy then handles.
      auto part = [&](int total) { return cu_cnt == 0 ? 0 : total / cu_cnt * m.cu_count; };
      double p_sgpr = Occupancy(use.sgpr_usage, part(total_sgpr));
      double p_vgpr = Occupancy(use.vgpr_usage, part(total_vgpr));
      double p_lds = Occupancy(use.lds_usage, part(total_lds));
      double p_waves = Occupancy(use.wave_usage, part(total_waves));
      // The scarcest resource decides: a process at 10, 40, 5 and 20 percent of the four limits
      // occupies the partition by 40 percent. The results of all matching processes are added up.
      double pzmu_occ = std::max({std::max(p_sgpr, 0.0), p_vgpr, p_lds, p_waves});
      mig_dev_usage += static_cast<float>(pzmu_occ);
      mig_mem_usage += static_cast<float>(use.vram_usage / 1048576);
    }
    // Avoids a division by zero for a partition that reports no memory.
    float mem_percent = m.vram_total == 0 ? 0.0f : mig_mem_usage / static_cast<float>(m.vram_total) * 100;
    std::string mem_str = GetFloatString(mig_mem_usage, 0) + "/" + std::to_string(m.vram_total) + " (" +
                          GetFloatString(mem_percent, 1) + "%%)";
    // One entry per heading, in the order of header_mig, as the loop below pairs them by position.
    const std::string cells[] = {std::to_string(m.gpu_ind), std::to_string(m.gi_id),  std::to_string(m.ci_id),
                                 std::to_string(m.vgpu_ind), m.bus_id, std::to_string(m.cu_count),
                                 mem_str, GetFloatString(mig_dev_usage, 1)};
    SmiFields &item = fields.Item(list);
    for (size_t i = 0; i < header_mig.size(); ++i) {
      const std::string &h = header_mig[i];
      // The memory cell is one wider: its "%%" shows as one character.
      out += GetStrAdd(cells[i], prt_len[h] + (h == "VRAM USED/TOTAL(MiB)" ? 1 : 0), false);
      item.Add(SinglePercent(h), SinglePercent(cells[i]));
    }
    out += "\n";
  }
  AppendFields(print_format, fields, out, show_str);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Chip overview and hardware details

smiStatus SmiForChip(uint32_t dv_ind, int socket_fd, bool finegrain, print_format_t print_format,
                     std::string *show_str) {
  SMI_DEBUG("DEBUG: Display critical info in a concise format\n");
  std::vector<mig_device_t> mig_devices;
  // Asks for the mode alone, so mig_devices stays empty; it is there because the function requires
  // the argument.
  bool is_mig = GetMigMode(false, socket_fd, mig_devices);
  std::map<std::string, std::string> print_forchip;
  print_forchip["ZMU"] = std::to_string(dv_ind);
  float temp = 0, pwr = 0, pwr_cap = 0, mem_percent = 0, zmu_busy = 0;
  rsmi_dev_perf_level_t perf = RSMI_DEV_PERF_LEVEL_UNKNOWN;
  int pwr_mode = 0;
  print_forchip["Temp"] = GetTemp(dv_ind, RSMI_TEMP_TYPE_JUNCTION, RSMI_TEMP_CURRENT, &temp) == SMI_STATUS_SUCCESS
                              ? GetFloatString(temp, 1) + "C"
                              : "N/A";
  print_forchip["AvgPwr"] = GetPower(dv_ind, &pwr) == SMI_STATUS_SUCCESS ? GetFloatString(pwr, 1) + "W" : "N/A";
  print_forchip["Perf"] = GetPerf(dv_ind, &perf) == SMI_STATUS_SUCCESS ? GetPerfLevelString(perf) : "N/A";
  print_forchip["PwrCap"] =
      GetMaxPower(dv_ind, &pwr_cap) == SMI_STATUS_SUCCESS ? GetFloatString(pwr_cap, 1) + "W" : "N/A";
  bool mem_ok = GetMemUse(dv_ind, &mem_percent) == SMI_STATUS_SUCCESS;
  // In MIG mode the load is split among partitions, so the figures for the whole device are
  // replaced by "N/A" even when they were read.
  print_forchip["VRAM%%"] = mem_ok && !is_mig ? GetFloatString(mem_percent, 0) + "%%" : "N/A";
  bool use_ok = GetZmuUse(dv_ind, finegrain, zmu_busy) == 0;
  print_forchip["ZMU%%"] = use_ok && !is_mig ? GetFloatString(zmu_busy, 1) + "%%" : "N/A";
  // Three outcomes: a failed query gives "N/A", mode 0 gives "Normal" and any other value "Low
  // Power".
  print_forchip["Mode"] =
      GetLowPower(dv_ind, &pwr_mode) == SMI_STATUS_SUCCESS ? (pwr_mode == 0 ? "Normal" : "Low Power") : "N/A";
  std::map<std::string, size_t> len;
  std::string head;
  for (const std::string &h : header_chip) {
    len[h] = h.size() + 5;
    // A heading that ends in "%%" shows one character less than it holds, so it gets one more.
    // "VRAM%%" has length 6 + 5 = 11 and is padded to 12, which shows as 11.
    head += Cell(h, len[h] + (h.back() == '%' ? 1 : 0));
  }
  std::string out;
  // Prints the heading once when several devices append to the same string: the first call finds
  // no "ZMU" and adds it, later ones find it. Other text containing "ZMU" already in show_str also
  // suppresses the heading.
  if (show_str->find(header_chip[0]) == std::string::npos)
    out += head + "\n";
  SmiFields fields;
  for (const std::string &h : header_chip) {
    const std::string &v = print_forchip[h];
    // The same correction depends on the value and not on the heading: "37%%" is padded to 12 and
    // "N/A" to 11, and both take up 11 characters on screen.
    out += Cell(v, len[h] + (!v.empty() && v.back() == '%' ? 1 : 0));
    fields.Add(SinglePercent(h), SinglePercent(v));
  }
  AppendFields(print_format, fields, out + "\n", show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowHardwareDetails(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display hardware details\n");
  std::map<std::string, std::string> prt_header;
  uint16_t did = 0, sid = 0;
  uint64_t bus = 0;
  prt_header["ZMU"] = std::to_string(dv_ind);
  prt_header["DID"] = GetDeviceId(dv_ind, &did) == SMI_STATUS_SUCCESS ? DecToHex(did) : "N/A";
  prt_header["SSID"] = GetSubsystemId(dv_ind, &sid) == SMI_STATUS_SUCCESS ? DecToHex(sid) : "N/A";
  const std::pair<const char *, rsmi_gpu_block_t> ras[] = {
      {"GFX", RSMI_GPU_BLOCK_GFX}, {"SDMA", RSMI_GPU_BLOCK_SDMA}, {"UMC", RSMI_GPU_BLOCK_UMC}};
  for (const auto &[name, block] : ras) {
    // The name plus " RAS" must match a heading in header_hw, or the cell is never printed. The
    // reference stays valid because inserting into a std::map does not move its elements.
    std::string &cell = prt_header[std::string(name) + " RAS"];
    // The getter writes straight into the cell, so after a failure the cell is overwritten and no
    // partial text can remain.
    if (GetRasStatus(dv_ind, block, name, &cell) != SMI_STATUS_SUCCESS)
      cell = "N/A";
  }
  std::string vbios;
  prt_header["VBIOS"] = GetVbiosVersion(dv_ind, &vbios) == SMI_STATUS_SUCCESS ? DoublePercent(vbios) : "N/A";
  prt_header["BUS"] = GetBusId(dv_ind, &bus) == SMI_STATUS_SUCCESS ? BusIdText(bus) : "N/A";
  std::string head, values;
  SmiFields fields;
  for (const std::string &h : header_hw) {
    // Heading and value share one width per column, so they line up within this device: "BUS" over
    // 0000:03:00.0 gives 12 + 2 = 14. Another device with longer values can get different widths,
    // which is why the heading is printed again each time.
    size_t width = static_cast<size_t>(GetPrintLen(h, prt_header[h]));
    head += Cell(h, width);
    values += Cell(prt_header[h], width);
    fields.Add(h, SinglePercent(prt_header[h]));
  }
  AppendFields(print_format, fields, head + "\n" + values + "\n", show_str);
  return SMI_STATUS_SUCCESS;
}
