// The option tables of qx-smi: one registration per option, in the order of
// the help text. Registration order is behaviour: an earlier option takes its
// words before a later one sees them, and a list takes every bare word after it.
#include "qx-smi/options.h"

namespace {

// Registers the rows of one table: flags with their help text, typed
// options with their value placeholder and help text.
class Table {
 public:
  // Keeps a reference and registers nothing yet, so args must outlive the table, and a Table may
  // be built before StartSubcommand resets the same args.
  explicit Table(utils::Arguments &args) : args_(args) {}
  // The title is not passed to the rows; it is state set in args, so a group's call has to stand
  // before the rows it heads.
  void Group(const std::string &title) { args_.SetGroupTitle(title); }
  // Chosen for bool fields. Do not give a bool field a value placeholder: with two string literals
  // after the field this overload would win, because a literal becomes bool by a built-in
  // conversion while std::string needs a constructor. The placeholder would then be taken as the
  // help text and the help text as show.
  bool Row(const std::string &option, const std::string &long_option, bool &field,
           const std::string &help, bool show = true) {
    return args_.Parse(option, long_option, field, help, show);
  }
  // Takes the fields that are not bool, which cannot bind to the reference in the overload above.
  // T is deduced from the field, so changing a field's type in the options struct also changes
  // which Parse is called here, with no edit to the row.
  template <typename T>
  bool Row(const std::string &option, const std::string &long_option, T &field,
           const std::string &value, const std::string &help, bool show = true) {
    return args_.Parse(option, long_option, field, value, help, show);
  }

 private:
  utils::Arguments &args_;
};

// Takes the sub-command word, the first entry, so that it is not left over.
void StartSubcommand(utils::Arguments &args, const std::string &word,
                     const std::string &description) {
  // Has to come before any registration, because a reset after the first row would come too late
  // for what that row had already done. That is why both sub-command parsers call this function
  // before their first Group.
  args.Reset();
  // Parse needs a field to write to, but the result has no use: whoever calls a sub-command parser
  // already knows which one was chosen. The last argument, false, is show, so the word is not
  // presented as an option of its own.
  bool discard_opt = false;
  args.Parse("", word, discard_opt, "", false);
  args.SetDescription(description);
}

}  // namespace

// Fills o row by row, as each Row call hands its field straight to Parse. Nothing is carried out
// here, and no row looks at another, so combinations such as --json with --csv, or --load with
// --save, are left for the caller to sort out from the fields.
void ParseSmiOptions(utils::Arguments &args, SmiOptions &o) {
  Table t(args);
  args.SetDescription("The smi is maravel zmu system management interface.");

  t.Group("Optional Arguments:");
  // The single-dash form is a whole word, not a bundle of letters: -version and -v lead to
  // different fields, as do -mig and -M or -cdmon and -c. The table therefore depends on words
  // being compared in full.
  t.Row("-version", "--version", o.print_version, "Print version information of smi and exit.");
  t.Row("-h", "--help", o.print_help, "Show the help message of smi and exit.");
  t.Row("", "--zmureset", o.zmureset, "Reset specified ZMU (One ZMU must be specified).");
  t.Row("", "--load", o.load_file, "FILE", "Load Clock, Fan, Performance settings from FILE.");
  t.Row("", "--save", o.save_file, "FILE", "Save Clock, Fan, Performance settings to FILE.");
  // A list, so it goes on past its first value: in "-d 0 1 --showid" it takes 0 and 1 and ends at
  // the next option. In "-d 0 mig" it would take mig as well, since this row is registered long
  // before the sub-command word.
  t.Row("-d", "--device", o.devices, "DEVICE [DEVICE DEVICE ...]", "Execute command on specified device.");
  t.Row("", "--finegrain", o.finegrain, "Show fine-grained usage (support from driver version 6.2.22).");

  t.Group("Display Options:");
  t.Row("", "--forchip", o.forchip, "Display critical info in a concise format.");
  t.Row("", "--showhw", o.showhw, "Show Hardware details.");
  t.Row("-a", "--showallinfo", o.showallinfo, "Show Temperature, Fan and Clock values.");

  t.Group("Topology:");
  t.Row("-i", "--showid", o.showid, "Show ZMU ID.");
  t.Row("-v", "--showvbios", o.showvbios, "Show VBIOS version.");
  t.Row("", "--showdriverversion", o.showdriver, "Show kernel driver version.");
  t.Row("", "--showfwinfo", o.showfw, "Show FW information.");
  t.Row("", "--showmemvendor", o.showmv, "Show ZMU memory vendor.");
  t.Row("", "--showproductname", o.showpn, "Show SKU/Vendor name.");
  t.Row("", "--showserial", o.shows, "Show ZMU's Serial Number.");
  t.Row("", "--showuniqueid", o.showu, "Show ZMU's Unique ID.");
  t.Row("", "--showbus", o.showb, "Show PCI bus number.");

  t.Group("Pages Information:");
  t.Row("", "--showpagesinfo", o.showpg, "Show retired, pending and unreservable pages.");
  t.Row("", "--showpendingpages", o.showppg, "Show pending pages.");
  t.Row("", "--showretiredpages", o.showrpg, "Show retired pages.");
  t.Row("", "--showunreservablepages", o.showupg, "Show unreservable pages.");

  t.Group("Hardware-related Information:");
  t.Row("-f", "--showfan", o.showf, "Show current fan speed.");
  t.Row("-P", "--showpower", o.showpwr, "Show current Average Graphics Package Power Consumption.");
  t.Row("-t", "--showtemp", o.showtmp, "Show current temperature.");
  t.Row("-u", "--showuse", o.showus, "Show current ZMU use.");
  t.Row("", "--showmemuse", o.showmus, "Show current ZMU memory used.");
  t.Row("", "--showvoltage", o.showvtg, "Show current ZMU voltage.");

  t.Group("Software-related/controlled Information:");
  t.Row("-b", "--showbw", o.showbw, "Show estimated PCIe use.");
  t.Row("-c", "--showclocks", o.showclk, "Show current clock frequencies.");
  t.Row("-g", "--showzmuclocks", o.showzmuclk, "Show current ZMU clock frequencies.");
  t.Row("-M", "--showmaxpower", o.showmpwr, "Show maximum graphics package power this ZMU will consume.");
  t.Row("-p", "--showperflevel", o.showperf, "Show current DPM Performance Level.");
  t.Row("-s", "--showclkfrq", o.showclkfrq, "Show supported ZMU and Memory Clock.");
  // Another list of bare words, like --showpidzmus and --showrasinfo below. Put an option, not a
  // bare word, after its last value, or that word is counted as one more type.
  t.Row("", "--showmeminfo", o.mem_type, "TYPE [TYPE TYPE ...]", "Show Memory usage information for given block(s).");
  t.Row("", "--showmemeccinfo", o.showmemeccinfo, "Show vram memory ECC information.");
  t.Row("", "--showmemavailable", o.mem_available, "Show available vram memory size.");
  t.Row("", "--showpids", o.showpids, "Show current running KFD PIDs.");
  t.Row("", "--showpidzmus", o.pids, "PID [PID PID ...]", "Show ZMUs used by specified KFD PIDs.");
  t.Row("", "--showcontainermem", o.showcm, "Show Container VRAM usaged.");
  t.Row("", "--showreplaycount", o.showrc, "Show PCIe Replay Count.");
  t.Row("", "--showrasinfo", o.ras_type, "BLOCK [BLOCK BLOCK ...]",
        "Show RAS enablement information and error counts for the specified block(s).");
  t.Row("", "--showxgmierr", o.showxe, "Show XGMI error information since last read.");
  t.Row("", "--showtopo", o.showtopo, "Show hardware topology information.");
  t.Row("", "--showtopoweight", o.showtopoweight, "Show the relative weight between ZMUs.");
  t.Row("", "--showtopohops", o.showtopohops, "Show the number of hops between ZMUs.");
  t.Row("", "--showtopotype", o.showtopotype, "Show the link type between ZMUs.");
  t.Row("", "--showtoponuma", o.showtoponuma, "Show the numa nodes.");
  t.Row("", "--showexceptioninfo", o.showexceptioninfo, "Show the exception information.");
  t.Row("", "--healthcheck", o.healthcheck, "Check the health status.");
  t.Row("", "--showmembw", o.showmembw, "Show mem read/write bandwidth.");
  // Goes with --showmembw two rows up in the help, but the two are stored separately; giving a
  // count does not switch the bandwidth display on.
  t.Row("", "--count", o.count, "<value>", "Number of times to collect bandwidth statistics");
  t.Row("", "--showmemiovol", o.getmemiovol, "Show gddr6 memio voltage.");

  t.Group("Set Options:");
  // The condition in the help text is not tested here. The row only stores the levels, and the
  // manual level itself comes from --setperflevel, which is registered further down and may be
  // given on the same command line.
  t.Row("", "--setsclk", o.set_sclk, "LEVEL [LEVEL LEVEL ...]",
        "Set ZMU Clock Frequency Level (requires manual Perf level).");
  t.Row("", "--setmclk", o.set_mclk, "LEVEL [LEVEL LEVEL ...]",
        "Set ZMU Memory Clock Frequency Level (requires manual Perf level).");
  t.Row("", "--setsocclk", o.set_socclk, "LEVEL [LEVEL LEVEL ...]",
        "Set SOC Clock Frequency Level (requires manual Perf level).");
  t.Row("", "--setfan", o.set_fan, "LEVEL", "Set ZMU Fan Speed (Level or %).");
  t.Row("", "--setperflevel", o.set_perf, "LEVEL", "Set Performance Level (auto, low, high or manual).");
  t.Row("", "--customerset", o.customer, "CUSTOMER", "Set customer.");
  // Kept as typed, with no range check in this table; the same holds for the other limits that the
  // help texts mention, so whoever reads the field must check it before use.
  t.Row("", "--setpoweroverdrive", o.pwrwatt, "WATTS",
        "Set the maximum ZMU power using Power OverDrive in Watts.");
  t.Row("", "--enablelowpower", o.low_pwr_enable, "1/0", "Enable/Disable the low power mode of ZMU.");
  t.Row("", "--setlowpowerdelay", o.low_pwr_time, "TIME",
        "Set the delay time (in ms) before enter low power mode of ZMU.");
  // The placeholder names two words, the block first and the error type second, so the field has
  // to hold both. The two rows below follow the same order, which makes "--rasenable A B" and
  // "--rasdisable A B" address the same pair.
  t.Row("", "--rasenable", o.rasenable, "BLOCK ERRTYPE", "Enable RAS for specified block and error type.");
  t.Row("", "--rasdisable", o.rasdisable, "BLOCK ERRTYPE", "Disable RAS for specified block and error type.");
  t.Row("", "--rasinject", o.rasinject, "BLOCK ERRTYPE",
        "Inject RAS poison for specified block (ONLY WORKS ON UNSECURE BOARDS).");
  t.Row("", "--getmaxsclk", o.getmaxsclk, "Get max sclk numerical value(Mhz).");
  t.Row("", "--getminsclk", o.getminsclk, "Get min sclk numerical value(Mhz).");
  t.Row("", "--getmaxsocclk", o.getmaxsocclk, "Get max socclk numerical value(Mhz).");
  t.Row("", "--getminsocclk", o.getminsocclk, "Get min socclk numerical value(Mhz).");
  // Not to be confused with the bare word mig at the end of this function: "-mig 1" stores a value
  // for the switch, while "mig" sets use_mig_opt and leads to a separate option table.
  t.Row("-mig", "--multi-instance-gpu", o.mig_on_off_ctl, "<value>",
        "Enable or disable Multi Instance ZMU: 0/DISABLED, 1/ENABLED. Requires root privilege.");
  t.Row("", "--setmaxprocess", o.setmaxprocess, "COUNT", "Set the maximum number of processes.");
  // The help names 1250 and 1350 as the supported values, but the row accepts the word without
  // comparing it to them.
  t.Row("", "--setmemiovol", o.setmemiovol, "VOLTAGE",
        "Set gddr6 memio voltage (only support 1250 and 1350).(Only support on QZ40-AI air-cool "
        "samsung-cdie card and the data rate is 14Gbps or 16Gbps)");

  t.Group("Ecc Options:");
  t.Row("", "--setecc", o.seteccmode, "<value>",
        "Set ecc mode, there are three modes, on: ecc on, off: ecc off, stable: ecc off and stable.");
  t.Row("", "--showecc", o.showeccmode,
        "Show ecc mode, there are three modes: ecc on, ecc off, ecc off and stable.");

  t.Group("Driver Load Options:");
  t.Row("", "--loaddriver", o.loaddriver, "Load driver by manual.");
  t.Row("", "--unloaddriver", o.unloaddriver, "Unload driver by manual.");
  t.Row("", "--setautoloaddriver", o.setautoloaddriver, "<value>",
        "Set driver auto-load upon startup. 0: auto-load off, 1: auto-load on.");
  t.Row("", "--getautoloaddriver", o.getautoloaddriver, "Get driver auto-load upon startup.");
  t.Row("", "--setdriverparams", o.setdrvprm, "<value>", "Set parameters of driver loading.");
  t.Row("", "--getdriverparams", o.getdrvprm, "Get parameters of driver loading.");

  t.Group("Reset Options:");
  t.Row("-r", "--resetclocks", o.resetclks, "Reset clocks and OverDrive to default.");
  t.Row("", "--resetfans", o.resetfans, "Reset fans to automatic (driver) control.");
  t.Row("", "--resetpoweroverdrive", o.resetpwr,
        "Set the maximum ZMU power back to the device deafult state.");
  t.Row("", "--resetxgmierr", o.resetxgmierr, "Reset XGMI error count.");

  t.Group("Auto-response Options:");
  t.Row("", "--autorespond", o.autorespond, "RESPONSE",
        "Response to automatically provide for all prompts (NOT RECOMMENDED).");

  t.Group("Output Options:");
  // Spelled without an inner dash here, whereas both sub-commands use --log-level. The accepted
  // level names differ as well, so a level valid for one table need not be valid for another.
  t.Row("", "--loglevel", o.loglevel, "LEVEL",
        "How much output will be printed for what program is        doing, one of debug / info / "
        "warning / error / critical");
  t.Row("", "--json", o.json, "Print output in JSON format.");
  t.Row("", "--csv", o.csv, "Print output in CSV format.");

  t.Group("Dmon Options:");
  // The dmon options are single-dash words with several letters, and each of the six takes a
  // value. That includes -odmon, which reads like a switch but would take the word after it.
  t.Row("-idmon", "", o.idmon, "IDMON", "Excute dmon command on specified device ID.");
  t.Row("-sdmon", "", o.sdmon, "SDMON",
        "Display select data to be showed,         c: clocks; f: fan RPM; p: power and "
        "temperature; u: memory utilization.");
  t.Row("-cdmon", "", o.cdmon, "CDMON", "Display dmon for specified count.");
  t.Row("-ddmon", "", o.ddmon, "DDMON", "Display interval in seconds.");
  t.Row("-odmon", "", o.odmon, "ODMON", "Display with date and time information.");
  t.Row("-fdmon", "", o.fdmon, "FDMON", "Log to a specified file.");

  t.Group("Console Options:");
  t.Row("", "--index", o.index, "INDEX", "Appoint the device to be record.");
  t.Row("", "--time", o.time, "TIME", "Record test result last time in seconds.");
  t.Row("", "--filename", o.file_name, "FILE", "Appoint the save file name.");
  // Registered with show set to false, so it can be given but is not advertised. The visible ECC
  // switches are --setecc and --showecc in their own group, and they fill different fields.
  t.Row("", "--seteccstatus", o.seteccstatus, "<value>", "Set the enablement status of ecc.", false);
  // Here false is the fifth argument of the flag overload and lands in show. It cannot be mistaken
  // for a help text, because bool matches it exactly.
  t.Row("", "--geteccstatus", o.geteccstatus, "Get the enablement status of ecc.", false);

  // The sub-command words come last: they count only among the leading
  // words that no option took.
  t.Group("Virtual ZMUs:");
  t.Row("", "virtual", o.use_virtual_opt,
        "Displays Virtual ZMUs information. Use 'qx-smi virtual -h' for more information.");
  t.Group("Multi-Instance GPUs:");
  t.Row("", "mig", o.use_mig_opt,
        "Provides controls for MIG management. Use 'qx-smi mig -h' for more information.");
}

// Has its own option set, so letters change meaning against the main table: -v selects a virtual
// device here and shows the VBIOS version there. Like the main parser it only fills o; needs such
// as -v for an update are stated in the help text and not enforced.
void ParseVirtualOptions(utils::Arguments &args, VirtualOptions &o) {
  Table t(args);
  StartSubcommand(args, "virtual", "The virtual is maravel zmu software virtualization.");

  t.Group("Options:");
  // Takes one number, unlike the list behind -d in the main table, so a second bare word after it
  // is not a second device.
  t.Row("-d", "--device", o.dev_idx, "<number>", "Execute command on specified device.");
  t.Row("-v", "--vdevice", o.vdev_idx, "<number>", "Execute command on specified virtual device.");
  t.Row("-version", "--version", o.print_version, "Print version information and exit.");
  t.Row("-h", "--help", o.print_help, "Print available options and exit.");
  t.Row("-log-level", "--log-level", o.log_level, "<level>",
        "Set the log level: none, warning, info(default), debug.");

  t.Group("Virtualization options:");
  // The only row whose return value is kept. The caller gets a separate yes or no beside vdev_cnt,
  // so it need not judge from the number alone.
  o.vdev_cnt_found = t.Row("-create-vdevices", "--create-vdevices", o.vdev_cnt, "<number>",
                           "Create a specified number of virtual devices.");
  t.Row("-destroy-vdevices", "--destroy-vdevices", o.destroy_vdev, "Destroy the created virtual devices.");
  // Both parts arrive as one word, compute units first and memory second. By the help text, "4,*"
  // sets 4 compute units and leaves the memory size alone, while "*,2048" sets 2048 MiB and leaves
  // the units alone. Quote the star in a shell, where it is a file name pattern.
  t.Row("-update-vdevice", "--update-vdevice", o.update_vdev, "<cu>,<memory>",
        "Update virtual device's configuration with comma-seperated compute units and memory "
        "size(MiB), * means do not update corresponding field, must specify the target virtual "
        "device by '-v/--vdevice' parameter.");
  t.Row("-vdevice-compute-units", "--vdevice-compute-units", o.vdev_cus, "<string>",
        "When creating virtual devices, specify the number of comma-separated compute units for "
        "the virtual device.");
  // The comma-separated sizes are in MiB, while the three show options below report bytes. A size
  // given as 1024 therefore corresponds to 1073741824 in their output, which matters when one is
  // compared with the other or fed back in.
  t.Row("-vdevice-memory-size", "--vdevice-memory-size", o.vdev_mem_size, "<string>",
        "When creating virtual devices, specify the comma-split memory size(MiB) for the virtual "
        "device.");
  t.Row("-show-device-info", "--show-device-info", o.show_device_info,
        "Show the memory size(Bytes) and compute units of a specified physical device.");
  t.Row("-show-vdevice-info", "--show-vdevice-info", o.show_virtual_device,
        "Show the memory size(Bytes) and compute units of a specified virtual device.");
  t.Row("-show-remaining-info", "--show-remaining-info", o.show_remaining_info,
        "Show the remaining memory size(Bytes) and compute units of a specified device for "
        "virtual device's further use.");

  t.Group("Enctypted VM options:");
  t.Row("-enable-encrypted", "--enable-encrypted", o.enable_encryption, "Enable encryption virtual machine.");
  t.Row("-disable-encrypted", "--disable-encrypted", o.disable_encryption,
        "Disable encryption virtual machine.");
  t.Row("-show-encrypted-status", "--show-encrypted-status", o.show_encryption,
        "Show encryption virtual machine status.");
}

// Selection and action are separate rows: -i, -gi and -ci say which device or instance is meant,
// the others say what to do with it. A row never sees the selection, so applying it is up to the
// caller, and the order of the two on the command line does not matter to the fields.
void ParseMigOptions(utils::Arguments &args, MigOptions &o) {
  Table t(args);
  StartSubcommand(args, "mig", "The mig is maravel ZMU multi-instance management tool.");

  t.Group("Options Include:");
  // Here -v is the version, not a device or the VBIOS as in the other two tables. Case counts too:
  // -l takes a log level, and -L is a switch that lists the GPUs.
  t.Row("-v", "--version", o.print_version, "Print version information of mig and exit.");
  t.Row("-h", "--help", o.print_help, "Print help information of mig and exit.");
  t.Row("-l", "--log-level", o.log_level, "<level>", "Set the log level: error, warning, info(default), debug.");
  t.Row("-L", "--list-gpus", o.list_gpus,
        "Display a list of GPUs and possible MIG instances connected to the system and exit.");
  // Several devices are written as one word with commas, "0,1", not as separate words like the
  // main table's "-d 0 1". The entries may be an index, a PCI bus ID or a UUID, so they cannot be
  // assumed to be digits.
  t.Row("-i", "--id", o.device_id, "<gpu1[,gpu2]...>",
        "Enumeration index, PCI bus ID or UUID. Provide comma separated values for more than one "
        "device.");
  t.Row("-gi", "--gpu-instance-id", o.gi_id, "<gi1[,gi2]...>",
        "GPU instance ID. Provide comma separated values for more than one GPU instance.");
  t.Row("-ci", "--compute-instance-id", o.ci_id, "<ci1[,ci2]...>",
        "Compute instance ID. Provide comma separated values for more than one compute instance.");
  // The help text is built from adjacent literals that the compiler joins as they stand, so each
  // piece needs its trailing space or two words run together.
  t.Row("-lgip", "--list-gpu-instance-profiles", o.list_gi_p,
        "List supported GPU instance profiles. Option -i can be used to restrict the command to "
        "run on a specific GPU.");
  t.Row("-lgipp", "--list-gpu-instance-possible-placements", o.list_gi_pp,
        "List possible GPU instance placements in the following format, {Start}:Size. Option -i "
        "can be used to restrict the command to run on a specific GPU.");
  // A modifier of -cgi and a plain switch. Given alone it sets its field, and nothing here demands
  // the option it depends on.
  t.Row("-C", "--default-compute-instance", o.create_default_ci,
        "Create compute instance with the default profile when used with the option to create a "
        "GPU instance (-cgi).");
  // Commas separate the tuples and a colon separates profile from start index within one, so
  // commas must be split first. "5:4,7" gives profile 5 placed at start 4, then profile 7 with no
  // placement. A profile may also be a name, so the part before the colon need not be a number.
  t.Row("-cgi", "--create-gpu-instance", o.create_gi, "<profile1[,profile2]...>",
        "Create GPU instances for the given profile tuples. A profile tuple consists of a profile "
        "name or ID and an optional placement specifier, which consists of a colon and a "
        "placement start index. Provide comma separated values for more than one profile tuple. "
        "Option -i can be used to restrict the command to run on a specific GPU.");
  // Takes no value, unlike -cgi. Its target comes from -i and -gi, so a bare number after -dgi is
  // not read as the instance to destroy.
  t.Row("-dgi", "--destroy-gpu-instance", o.destroy_gi,
        "Destroy GPU instances. Options -i and -gi can be used individually or combined to "
        "restrict the command to run on a specific GPU or GPU instance.");
  t.Row("-lgi", "--list-gpu-instances", o.list_gi,
        "List GPU instances. Option -i can be used to restrict the command to run on a specific "
        "GPU.");
  t.Row("-lcip", "--list-compute-instance-profiles", o.list_ci_p,
        "List supported compute instance profiles. Options -i and -gi can be used individually "
        "or combined to restrict the command to run on a specific GPU or GPU instance.");
  t.Row("-lcipp", "--list-compute-instance-possible-placements", o.list_ci_pp,
        "List possible compute instance placements in the following format, {Start}:Size. "
        "Options -i and -gi can be used individually or combined to restrict the command to run "
        "on a specific GPU or GPU instance.");
  t.Row("-cci", "--create-compute-instance", o.create_ci, "<profile1[,profile2]...>",
        "Create compute instance for the given profile name or IDs. Provide comma separated "
        "values for more than one profile. If no profile name or ID is given, then the default* "
        "compute instance profile ID will be used. Options -i and -gi can be used individually "
        "or combined to restrict the command to run on a specific GPU or GPU instance.");
  // Can be narrowed by all three selectors, one more than -dgi, because a compute instance lies
  // inside a GPU instance, which lies on a GPU. With fewer selectors given, the command covers
  // more instances.
  t.Row("-dci", "--destroy-compute-instance", o.destroy_ci,
        "Destroy compute instances. Options -i, -gi and -ci can be used individually or combined "
        "to restrict the command to run on a specific GPU or GPU instance or compute instance.");
  t.Row("-lci", "--list-compute-instances", o.list_ci,
        "List compute instances. Options -i and -gi can be used individually or combined to "
        "restrict the command to run on a specific GPU or GPU instance.");
}

// Accepts only the characters 0 to 9, so "-1", "+5", " 7" and "3.5" fail while "007" passes. For
// "12a" the loop gets past 1 and 2 and returns false at the letter. There is no limit on length:
// "99999999999" passes although it does not fit in 32 bits, so a true result does not mean that a
// conversion will succeed.
bool IsAllDigit(const std::string &str) {
  // Without this test an empty string would skip the loop and count as a number.
  if (str.empty())
    return false;
  // The plain range test does not depend on the locale and also works for negative char values,
  // which isdigit does not accept without a cast.
  for (char c : str)
    if (c < '0' || c > '9')
      return false;
  return true;
}
