// The report functions of qx-smi: helpers shared by the reports, monitor
// options and samples, and the identity, firmware, fan, power, partition,
// chip overview and hardware details reports.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/rsmi/rsmi.h"
#include "qx-smi/smi/smi_status.h"

class SmiFields;

// One partition device as the partition report shows it.
struct mig_device_t {
  int gpu_ind;
  int vgpu_ind;
  int gi_id;
  int ci_id;
  int cu_count;
  std::string bus_id;
  int64_t vram_total;  // MiB
};

typedef enum {
  FW_SHOW_HEX = 0,
  FW_SHOW_SPLIT = 1,
  FW_SHOW_TAB = 2,
} fw_show_t;

typedef enum {
  CONSOLE_HEADER_TEMP_JUNCTION = 0,
  CONSOLE_HEADER_TEMP_MEM = 1,
  CONSOLE_HEADER_TEMP_EDGE = 2,
  CONSOLE_HEADER_SCLK = 3,
  CONSOLE_HEADER_PWR = 4,
} console_header_t;

// The monitor's columns, in order.
enum { DMON_DATE = 0, DMON_TIME, DMON_ZMU, DMON_TEMP, DMON_AVGPWR, DMON_SCLK, DMON_MCLK, DMON_FAN, DMON_VRAM };
extern const std::vector<std::string> header_dm;
extern const std::vector<std::string> header_chip;
extern const std::vector<std::string> header_hw;
extern const std::vector<std::string> header_mig;
extern const std::map<rsmi_fw_block_t, const char *> kdev_fW_name_map;
extern const rsmi_fw_block_t sp_blocks[3][5];
extern const std::map<std::string, rsmi_memory_type_t> mem_map;
extern const std::map<std::string, rsmi_memory_page_status_t> page_map;
// Link type names of the topology; looked up with find, so it stays constant.
extern const std::map<int, std::string> link_map;
// Temperature sensor names by the sensor number of the query.
extern const std::vector<std::string> temp_type_lst;
// The clock domains of the all-clocks view and the frequency list, in order.
extern const int valid_clocks[5];
extern std::map<console_header_t, std::string> console_header;

// --- Report helpers ---
bool CheckReturnFw(rsmi_status_t ret, unsigned int dv_ind, rsmi_fw_block_t block);
bool CheckSpBlock(fw_show_t type, rsmi_fw_block_t block);
bool CheckIfSecondaryDie(unsigned int dv_ind);
// The text block of one clock's frequency table; its values go into
// `fields` too when that is given.
std::string PrintClockList(unsigned int dv_ind, std::string name, rsmi_frequencies_t f, SmiFields *fields = nullptr);
std::string PrintMemHelp();
std::string PrintRasHelp();
bool GetPidIntList(std::string *pids, int num_pid, unsigned int *pid_int);
std::string DecToHex(unsigned long num);
int GetPrintLen(std::string str1, std::string str2);
std::string GetPageString(rsmi_memory_page_status_t type);
std::string GetStrAdd(std::string str, int len, bool is_file);
std::string GetFloatString(double data, int precision);

// --- Monitor options and samples ---
bool GetRealDmonValue(int *id, std::string *show, int *num, int *dst, std::string *date, unsigned int dv_ind,
                      int dev_cnt);
void GetConsoleValue(int dv_ind, int last_time, float *max_junction, float *max_mem, int precision);

// --- Reports ---
smiStatus SmiShowZmuId(unsigned int dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowVbiosVersion(unsigned int dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowDriverVersion(print_format_t print_format, std::string *show_str);
smiStatus SmiShowFwInfo(unsigned int dv_ind, print_format_t print_format, std::string *show_str);
bool GetMigMode(bool get_dev, int socket_fd, std::vector<mig_device_t> &mig_devices);
smiStatus SmiShowMigUsage(int socket_fd, print_format_t print_format, std::string *show_str);
smiStatus SmiForChip(uint32_t dv_ind, int socket_fd, bool finegrain, print_format_t print_format,
                     std::string *show_str);
smiStatus SmiShowHardwareDetails(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowMemVendor(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowProductName(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowSerial(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowUniqueId(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowUniqueIdOrSerial(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowBus(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowFan(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowPower(uint32_t dv_ind, print_format_t print_format, std::string *show_str);

smiStatus SmiShowTemp(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowUse(uint32_t dv_ind, print_format_t print_format, bool finegrain, std::string *show_str);
smiStatus SmiShowMemUse(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowVoltage(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowPages(uint32_t dv_ind, std::string page_str, print_format_t print_format, std::string *show_str);
smiStatus SmiShowBandwidth(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowClocks(uint32_t dv_ind, std::string clock_type_str, print_format_t print_format,
                        std::string *show_str);
smiStatus SmiShowMaxPower(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowPerformanceLevel(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowClockFreq(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowMemInfo(uint32_t dv_ind, std::string mem_type, print_format_t print_format, std::string *show_str);
smiStatus SmiShowMemEccInfo(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowMemAvailable(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowPids(int socket_fd, bool finegrain, print_format_t print_format, std::string *show_str);
smiStatus SmiShowPidZmus(std::string *pids, int num_pid, print_format_t print_format, std::string *show_str);
smiStatus SmiShowContainerMem(print_format_t print_format, std::string *show_str);
smiStatus SmiShowReplayCount(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowRasInfo(uint32_t dv_ind, std::string ras_type, print_format_t print_format, std::string *show_str);
smiStatus SmiShowXgmiErr(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowEccMode(int socket_fd, print_format_t print_format, std::string *show_str);
smiStatus SmiShowEccStatus(int socket_fd, print_format_t print_format, std::string *show_str);
smiStatus SmiGetDriverAutoLoad(int socket_fd, print_format_t print_format, std::string *show_str);
smiStatus SmiGetDriverParams(int socket_fd, print_format_t print_format, std::string *show_str);
smiStatus SmiShowTopoWeight(std::vector<std::string> devices, print_format_t print_format, std::string *show_str);
smiStatus SmiShowTopoHops(std::vector<std::string> devices, print_format_t print_format, std::string *show_str);
smiStatus SmiShowTopoType(std::vector<std::string> devices, print_format_t print_format, std::string *show_str);
smiStatus SmiShowTopoNuma(uint32_t dv_ind, print_format_t print_format, std::string *show_str);
smiStatus SmiShowHealthStatus(int socket_fd, print_format_t print_format, std::string *show_str);
smiStatus SmiShowExceptionInfo(int socket_fd, print_format_t print_format, std::string *show_str);
// True when every id is a number from 0 to the device count - 1.
bool CheckTopoDevList(std::vector<std::string> devices);
// One bandwidth figure right-aligned in lenth characters, then " MB/s ".
std::string FillBwString(double data, int lenth);
smiStatus SmiShowMemioVol(const std::vector<std::string> &devices, int socket_fd, print_format_t print_format,
                          std::string *show_str);
// Text lines are printed as they are measured; JSON and CSV are appended to
// show_str.
smiStatus SmiShowMemBw(const std::vector<std::string> &devices, int count, print_format_t print_format,
                       std::string *show_str);
// Text rows are printed as the rounds go; JSON and CSV samples are appended
// to show_str at the end.
smiStatus SmiDealDmon(int id, std::string select, int count, int distance, std::string date_time,
                      std::string save_file, uint32_t dv_ind, int dev_cnt, print_format_t print_format,
                      std::string *show_str);
smiStatus SmiDealSaveFile(int dv_ind, int time, std::string file_name, std::string *show_str);
