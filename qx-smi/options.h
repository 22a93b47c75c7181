// The option records of qx-smi's three command sets and the tables that fill
// them from the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qx-smi/utils/arguments.h"

using StringArray = std::vector<std::string>;
// Unsigned 32-bit values, whatever the name says.
using IntArray = std::vector<uint32_t>;

// The top-level options. A field at its default means its option was not
// given: flags false, numbers -1, texts and lists empty.
struct smi_options {
  bool print_help = false;
  bool print_version = false;
  bool zmureset = false;
  std::string load_file;
  std::string save_file;
  StringArray devices;
  bool forchip = false;
  bool showhw = false;
  bool showallinfo = false;
  bool showid = false;
  bool showvbios = false;
  bool showdriver = false;
  bool showfw = false;
  bool showmv = false;
  bool showpn = false;
  bool shows = false;
  bool showu = false;
  bool showb = false;
  bool showpg = false;
  bool showppg = false;
  bool showrpg = false;
  bool showupg = false;
  bool showf = false;
  bool showpwr = false;
  bool showtmp = false;
  bool showus = false;
  bool showmus = false;
  bool showvtg = false;
  bool showbw = false;
  bool showclk = false;
  bool showzmuclk = false;
  bool showmpwr = false;
  bool showperf = false;
  bool showclkfrq = false;
  StringArray mem_type;
  bool showmemeccinfo = false;
  bool mem_available = false;
  bool showpids = false;
  StringArray pids;
  bool showcm = false;
  bool showrc = false;
  StringArray ras_type;
  bool showxe = false;
  StringArray set_sclk;
  IntArray set_mclk;
  IntArray set_socclk;
  std::string set_fan;
  std::string set_perf;
  std::string customer;
  int pwrwatt = -1;
  int low_pwr_enable = -1;
  int low_pwr_time = -1;
  StringArray rasenable;
  StringArray rasdisable;
  StringArray rasinject;
  bool getmaxsclk = false;
  bool getminsclk = false;
  bool getmaxsocclk = false;
  bool getminsocclk = false;
  bool resetclks = false;
  bool resetfans = false;
  bool resetpwr = false;
  bool resetxgmierr = false;
  std::string loglevel = "info";
  bool json = false;
  bool csv = false;
  std::string autorespond;
  int idmon = -1;
  std::string sdmon;
  int cdmon = -1;
  int ddmon = -1;
  std::string odmon;
  std::string fdmon;
  int index = -1;
  int time = -1;
  std::string file_name;
  bool use_virtual_opt = false;
  bool use_mig_opt = false;
  int mig_on_off_ctl = -1;
  bool showeccmode = false;
  std::string seteccmode;
  int setautoloaddriver = -1;
  bool getautoloaddriver = false;
  // "Unknown" means not given.
  std::string setdrvprm = "Unknown";
  bool getdrvprm = false;
  bool unloaddriver = false;
  bool loaddriver = false;
  bool showtopo = false;
  bool showtopoweight = false;
  bool showtopohops = false;
  bool showtopotype = false;
  bool showtoponuma = false;
  bool showexceptioninfo = false;
  bool healthcheck = false;
  int seteccstatus = -1;
  bool geteccstatus = false;
  bool showmembw = false;
  int count = -1;
  int setmaxprocess = -1;
  bool getmemiovol = false;
  int setmemiovol = -1;
  bool finegrain = false;
};
using SmiOptions = smi_options;

struct VirtualOptions {
  bool print_version = false;
  bool print_help = false;
  int dev_idx = -1;   // -1: every device
  int vdev_idx = -1;  // -1: none given
  std::string log_level = "info";
  int vdev_cnt = 0;
  bool vdev_cnt_found = false;
  bool destroy_vdev = false;
  std::string update_vdev;
  std::string vdev_cus;
  std::string vdev_mem_size;
  bool show_device_info = false;
  bool show_virtual_device = false;
  bool show_remaining_info = false;
  bool enable_encryption = false;
  bool disable_encryption = false;
  bool show_encryption = false;
};

// The instance and profile values stay comma-separated texts; the runner
// splits and checks them.
struct MigOptions {
  bool print_help = false;
  bool print_version = false;
  std::string log_level = "info";
  bool list_gpus = false;
  std::string device_id;
  std::string gi_id;
  std::string ci_id;
  bool list_gi_p = false;
  bool list_gi_pp = false;
  bool create_default_ci = false;
  std::string create_gi;
  bool destroy_gi = false;
  bool list_gi = false;
  bool list_ci_p = false;
  bool list_ci_pp = false;
  std::string create_ci;
  bool destroy_ci = false;
  bool list_ci = false;
};

// Each registers its table on `args`, in help-text order, taking the options
// it knows; the sub-command parsers start again from the whole command line.
void ParseSmiOptions(utils::Arguments &args, SmiOptions &opts);
void ParseVirtualOptions(utils::Arguments &args, VirtualOptions &opts);
void ParseMigOptions(utils::Arguments &args, MigOptions &opts);

// Not empty and decimal digits only.
bool IsAllDigit(const std::string &str);
