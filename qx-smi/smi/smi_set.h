// The setters of qx-smi: device settings through the system-management
// library and the driver's attribute files, and the service's settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rsmi/rsmi.h"
#include "qx-smi/smi/smi_status.h"

// Declares the setting side of the tool in two layers. Functions such as SetFan and SetPerf take a
// device index and a value and answer with a bare status, while the Smi-prefixed ones next to them
// also take show_str for text handed back to the caller. Per-device calls are addressed by dv_ind,
// and the driver, ECC and process-limit calls carry a socket_fd instead. WriteConfig stands apart:
// cfg_t selects the key to change, and the result is a bool rather than an smiStatus.
typedef enum {
  CFG_DRIVER_PARAMS = 0,
  CFG_DRIVER_AUTO_LOAD = 1,
} cfg_t;

// Strings defined in another source file may be built at program start in an unspecified order, so
// the initializer of a global elsewhere must not read them.
extern const std::string table_index_path;
extern const std::string power_ctrl_path;
extern const std::string power_delay_path;
extern const std::string ras_ctrl_path;

// The RAS actions the driver's control file takes besides "inject".
extern const std::vector<std::string> ras_actions;

bool CheckInput(int input);
// Sets one key of the service's configuration file: read, changed and
// written to a temporary file renamed over it, under an exclusive lock.
bool WriteConfig(const cfg_t cfg_flag, const std::string new_cfg);
smiStatus SetFan(uint32_t dv_ind, int level);
smiStatus SetPerf(uint32_t dv_ind, rsmi_dev_perf_level_t perf_level);
smiStatus SetPowerOverdrive(uint32_t dv_ind, long watt);
smiStatus ResetXgmiErr(uint32_t dv_ind);

// level is a bare pointer and carries no size, so len must not exceed the number of elements
// behind it.
smiStatus SmiSetClocks(uint32_t dv_ind, std::string clock_type_str, uint32_t *level, int len, std::string *show_str);
smiStatus SmiGetClockRange(uint32_t dv_ind, std::string clock_type_str, std::string side, print_format_t print_format,
                           std::string *show_str);
smiStatus SmiResetClocks(uint32_t dv_ind, std::string *show_str);
smiStatus SmiSetFan(uint32_t dv_ind, std::string fan_level, std::string *show_str);
smiStatus SmiResetFans(uint32_t dv_ind, std::string *show_str);
smiStatus SmiSetPerf(uint32_t dv_ind, std::string perf_level_str, std::string *show_str);
smiStatus SmiSetPowerOverdrive(uint32_t dv_ind, long watt, std::string *show_str);
smiStatus SmiResetPowerOverdrive(uint32_t dv_ind, std::string *show_str);
smiStatus SmiEnableLowPower(uint32_t dv_ind, int low_pwr_enable, std::string *show_str);
smiStatus SmiSetLowPowerDelay(uint32_t dv_ind, int low_pwr_time, std::string *show_str);
smiStatus SmiCustomerSet(uint32_t dv_ind, std::string customer, std::string *show_str);
smiStatus SmiSetRasStatus(uint32_t dv_ind, std::string action, std::string block, std::string errtype,
                          std::string *show_str);
// index is signed here, while SmiSetRasStatus takes an unsigned dv_ind; keep the conversion in
// mind when passing one on.
smiStatus SetRasStatus(int index, std::string action, std::string block, std::string type);
smiStatus SmiResetXgmiErr(uint32_t dv_ind, std::string *show_str);
smiStatus SmiUnloadDriver(int socket_fd, std::string *show_str);
smiStatus SmiLoadDriver(int socket_fd, std::string *show_str);
smiStatus SmiSetDriverAutoLoad(int auto_load, int socket_fd, std::string *show_str);
smiStatus SmiSetDriverParams(std::string params, int socket_fd, std::string *show_str);
smiStatus SmiSetMaxProcNum(int max_proc, int socket_fd, std::string *show_str);
smiStatus SmiSetEccMode(std::string ecc_mode, int socket_fd, std::string *show_str);
smiStatus SmiSetEccStatus(int ecc_status, int socket_fd, std::string *show_str);
smiStatus SetMemioVol(int dev, int vol, int socket_fd);
smiStatus SmiSetMemioVol(int vol, const std::vector<std::string> &devices, int socket_fd, std::string *show_str);
