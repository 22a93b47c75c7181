// qxcapture: captures the state of a hung device's waves and programs.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "qxcapture/src/active_waves.h"
#include "qxcapture/src/debug_process.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/options.h"

#if __has_include("commit_id.h")
#include "commit_id.h"
#endif
#ifndef QXHAL_BUILD_COMMIT_ID
// This fallback lets the version text build when no commit header is found, or when the header
// does not define the macro.
#define QXHAL_BUILD_COMMIT_ID "0000000000000000000000000000000000000000"
#endif

using util::kLogError;
using util::kLogInfo;

namespace {

// Parsing runs in stages: the mode word, then the options, then the check for leftovers; after
// that come version and help, and last the capture for the chosen mode. The result is true on
// success, and main turns it into the exit code.
bool DoMain(int argc, const char **argv) {
  util::LwLogger &logger = util::LwLogger::GetLogger();
  logger.SetLogProcessName();
  util::Options options(argc, argv);
  options.SetDescription("The qxcapture is maravel zmu debugger capture tool.");
  options.SetGroupTitle("Generic options:");

  std::string log_level = "info", wave_targets;
  bool is_print_version = false, is_print_help = false, is_run_waves = false;
  bool is_no_driver = false, is_no_halt_waves = false, is_show_top = false;
  bool is_show_waves = false, is_no_gprs = false;
  // A negative number means the option was not given; the waves path below turns it into device 0.
  int zmu_num = -1;
  ProcessOptions process;
  // Several options share found as a receiver nobody reads afterwards. The process option needs
  // its own flag because the code below must tell a missing number from a bad one.
  bool found = false, pid_given = false;
  std::string pid_text;

  auto fail = [&]() {
    LW_LOG(kLogError, util::GetLastError() + "\n");
    return false;
  };
  // The mode word has to be parsed before the options, because is_run_debug is derived from it and
  // the mode-specific options receive pointers to both flags. Without the word, the tool captures
  // a process.
  if (!options.Parse("", "waves", "Specify run mode is waves.", nullptr, is_run_waves, false))
    return fail();
  bool is_run_debug = !is_run_waves;
  bool *waves = &is_run_waves, *debug = &is_run_debug;
  // The && chain stops at the first option that fails, so the error that fail() logs belongs to
  // that option and later ones are left unparsed. Keep a new option inside the chain.
  const bool parsed =
      options.Parse("-nd", "--no-driver", "Use the driverless mode.", nullptr, is_no_driver,
                    true) &&
      options.Parse<std::string>("-log-level", "--log-level", "<LEVEL>",
                                 "Specify the log level: info, debug, trace.", nullptr, &found,
                                 log_level, true) &&
      options.Parse("-version", "--version", "Print version information and exit.", nullptr,
                    is_print_version, true) &&
      options.Parse("-h", "--help", "Print this message and exit.", nullptr, is_print_help, true) &&
      options.Parse<int>("-d", "--zmu-num", "<VALUE>", "Specify the zmu number.", nullptr, &found,
                         zmu_num, false) &&
      options.Parse("-ng", "--no-gprs",
                    "Print active wavefronts information with no gprs, used with --wavefronts.",
                    waves, is_no_gprs, false) &&
      options.Parse("-nh", "--no-halt", "Don't halt the active wavefronts before read data.",
                    waves, is_no_halt_waves, false) &&
      options.Parse("-t", "--top", "Print device resource usage information.", waves,
                    is_show_top, false) &&
      options.Parse("-w", "--wavefronts", "Print active wavefronts information.", waves,
                    is_show_waves, false) &&
      options.Parse<std::string>(
          "-wt", "--wave-targets", "<TARGETS>",
          "Specify the target wave to be print, for example: 1:2:*:1, se 1, cu 2, all simd, wave "
          "1; 1:3:1:1, se 1, cu 3, simd 1, wave 1.",
          waves, &found, wave_targets, false) &&
      options.Parse<std::string>("-p", "--process", "<VALUE>", "Specify the process.", debug,
                                 &pid_given, pid_text, true) &&
      options.Parse<std::string>("-addr", "--address", "<VALUE>", "Specify the address to be read.",
                                 debug, &found, process.address, false) &&
      options.Parse<int>("-size", "--size", "<VALUE>", "Specify the address size to be read.",
                         debug, &found, process.size, false) &&
      options.Parse<int>("-vg", "--vgpr-granularity", "<VALUE>",
                         "Specify the vgpr granularity, default is 4.", debug, &found,
                         process.vgpr_gran, false) &&
      options.Parse("-a", "--dump-all", "Capture all process information.", debug,
                    process.dump_all, true) &&
      options.Parse("-bt", "--back-trace", "Capture process back_trace.", debug,
                    process.dump_back_trace, false) &&
      options.Parse("-ms", "--mec-status", "Capture mec status.", debug, process.dump_mec_status,
                    false) &&
      options.Parse("-ss", "--sdma-status", "Capture sdma status.", debug,
                    process.dump_sdma_status, false) &&
      options.Parse<std::string>("-ar", "--aql-ring", "<ring>", "Specify the aql ring to be parsed.",
                                 debug, &found, process.aql_ring, false) &&
      options.Parse<std::string>("-sr", "--sdma-ring", "<ring>",
                                 "Specify the sdma ring to be parsed.", debug, &found,
                                 process.sdma_ring, false) &&
      options.Parse<std::string>("-cwsr", "--cwsr", "<buffer>",
                                 "Specify the context buffer to be parsed.", debug, &found,
                                 process.context_buffer, false);
  if (!parsed)
    return fail();
  // This can only run after the whole chain, since a word counts as unknown once every option has
  // had its chance to claim it.
  const std::string left = options.GetErrorOptions(true);
  if (!left.empty()) {
    LW_LOG(kLogError, left + "\n");
    return false;
  }
  // The date and time are those of compiling this source file, so they stay unchanged when only
  // other files are rebuilt.
  const std::string version = util::StrFormat("%d.%d.%d (%s %s %s)", 1, 0, 0, __DATE__, __TIME__,
                                              QXHAL_BUILD_COMMIT_ID);
  // Version and help are handled before the log level is applied and before the process number is
  // checked. If both are given, version wins. std::exit ends the program without destroying the
  // locals of this function.
  if (is_print_version) {
    LW_LOG(kLogInfo, "Version %s\n", version);
    std::exit(0);
  }
  if (is_print_help) {
    LW_LOG(kLogInfo, options.GetHelpInfo());
    std::exit(0);
  }
  logger.SetLogLevel(log_level);
  if (is_run_waves) {
    ActiveWaves active;
    return active.Capture(zmu_num < 0 ? 0 : zmu_num, is_no_driver, is_no_halt_waves, is_show_top,
                          is_show_waves, is_no_gprs, wave_targets);
  }
  // A process is named by its number; a text that is none would capture
  // every process (0) or none at all.
  if (pid_given) {
    // strtol reports overflow only through errno and never clears it, hence the reset before the
    // call.
    char *end = nullptr;
    errno = 0;
    const long pid = std::strtol(pid_text.c_str(), &end, 10);
    // Each test catches a different input: an empty text leaves end on its terminator and would
    // pass as 0, "12x" leaves end on the x, and 4294967297 fits a 64-bit long but would become 1
    // in the cast below.
    if (pid_text.empty() || *end != '\0' || errno == ERANGE || pid < 1 || pid > INT32_MAX) {
      LW_LOG(kLogError, "Invalid process id '" + pid_text + "': give the number of a GPU process.\n");
      return false;
    }
    process.pid = static_cast<int>(pid);
  }
  // Only these options name something to capture. A process number, a size, a VGPR granularity or
  // --back-trace alone still ends here with the message.
  if (!process.dump_all && process.address.empty() && process.aql_ring.empty() &&
      process.sdma_ring.empty() && process.context_buffer.empty() && !process.dump_mec_status &&
      !process.dump_sdma_status) {
    LW_LOG(kLogError,
           std::string("Nothing to capture: give --dump-all, --address, --mec-status, --sdma-status, "
                       "--aql-ring, --sdma-ring or --cwsr (see --help).\n"));
    return false;
  }
  ProcessInfo info;
  return info.Capture(process, is_no_driver);
}

}  // namespace

// Exceptions stop here, so a failure inside a capture ends with a logged message and exit code 1,
// the same code as a false result from DoMain.
int main(int argc, const char **argv) {
  try {
    return DoMain(argc, argv) ? 0 : 1;
  } catch (const std::exception &e) {
    LW_LOG(kLogError, std::string(e.what()));
    return 1;
  } catch (...) {
    LW_LOG(kLogError, std::string("unhandled exception"));
    return 1;
  }
}
