// The dispatcher of qx-smi: the run frame (privileged re-run, service
// connection, driver and device checks, header and footer), the device loop
// and the single call with their JSON and CSV gathering, and the option
// blocks in their fixed order.
#include "qx-smi/smi_functions.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "platform/paths/paths.h"
#include "qx-smi/common/env_check.h"
#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/smi/smi.h"
#include "qx-smi/smi/smi_document.h"
#include "qx-smi/utils/logger.h"

#if __has_include("commit_id.h")
#include "commit_id.h"
#endif
#ifndef QXHAL_BUILD_COMMIT_ID
// Runs one qx-smi command line from parsed options to exit result. DoSmiFunction builds an SmiRun,
// whose Run first settles what needs no device: the partition switch, the re-run through sudo and
// the service commands that run alone. After the driver and device checks it walks the option
// blocks in a fixed order, each going through DeviceLoop or SingleCall. The calls append to one
// shared string, which is printed as text or moved into a document that is printed once at the
// end. Two counters decide whether the default view is shown and whether the run succeeded.
#define QXHAL_BUILD_COMMIT_ID "0000000000000000000000000000000000000000"
#endif

const char *SmiBuildCommitId() { return QXHAL_BUILD_COMMIT_ID; }

uid_t SmiEffectiveUid() { return EffectiveUid(); }

// The width of 86 matches the frame: the footer is 35 + 16 + 35 characters, and the header is 28 +
// 30 + 28.
std::string PrintLine() { return std::string(86, '=') + "\n"; }

namespace {

std::string Header() { return "\n" + std::string(28, '=') + " System Management Interface =" + std::string(28, '=') + "\n"; }
std::string Footer() { return std::string(35, '=') + " End of SMI Log " + std::string(35, '=') + "\n\n"; }

}  // namespace

// Appends the ids "0" to dev_cnt - 1 to what the list already holds, so callers start with an
// empty list.
void SetDevAll(int dev_cnt, StringArray *devices) {
  for (int i = 0; i < dev_cnt; ++i)
    devices->push_back(std::to_string(i));
}

// Asking for both formats is not fatal: it warns and falls back to text.
print_format_t SetPrintFormat(bool json, bool csv) {
  if (json && csv) {
    SMI_WARNING("The print format cannot be both json and csv!\n");
    return PRINT_NORMAL;
  }
  if (json)
    return PRINT_JSON;
  if (csv)
    return PRINT_CSV;
  return PRINT_NORMAL;
}

// Digits only, so a sign, a blank or an empty string fails. Length is not limited; a caller that
// converts the string has to check for overflow itself.
bool StringIsNumber(const std::string &s) {
  if (s.empty())
    return false;
  for (char c : s)
    if (c < '0' || c > '9')
      return false;
  return true;
}

// Decides whether a risky setting may go ahead. The warning is printed in any case; then "y",
// "yes", "n" or "no" in any letter case answers for the user, and any other text leads to the
// question on standard input.
bool CheckRespond(std::string autorespond) {
  static const char *const kWarning[] = {
      "******WARNING******",
      "Operating your ZMU outside of official specifications or outside of",
      "factory settings, including but not limited to the conducting of",
      "overclocking, over-volting or under-volting (including use of this",
      "interface software, even if such software has been directly or",
      "indirectly provided by MARAVEL or otherwise affiliated in any way with",
      "MARAVEL), may cause damage to your ZMU, system components and/or result",
      "in system failure, as well as cause other problems.",
      "DAMAGES CAUSED BY USE OF YOUR ZMU OUTSIDE OF OFFICIAL SPECIFICATIONS",
      "OR OUTSIDE OF FACTORY SETTINGS ARE NOT COVERED UNDER ANY MARAVEL PRODUCT",
      "WARRANTY AND MAY NOT BE COVERED BY YOUR BOARD OR SYSTEM MANUFACTURER'S",
      "WARRANTY.",
  };
  for (char &c : autorespond)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int answer = -1;  // -1 unknown, 1 accept, 0 decline
  if (autorespond == "Y" || autorespond == "YES") {
    SMI_DEBUG("DEBUG: Auto respond Y\n");
    answer = 1;
  } else if (autorespond == "N" || autorespond == "NO") {
    SMI_DEBUG("DEBUG: Auto respond N\n");
    answer = 0;
  }
  std::string warning = "\n";
  for (const char *line : kWarning)
    warning += std::string("\t") + line + "        \n";
  warning += "\tPlease use this utility with caution.\n";
  utils::Print(utils::kLogInfo, warning);
  if (answer >= 0)
    return answer == 1;
  SMI_INFO("\nDo you accept these terms? [Y/N]\n");
  char c = 'N';
  // The blank before %c skips newlines left over from earlier input. At end of input nothing is
  // read and the answer counts as a decline, so an unattended run does not proceed by accident.
  if (std::scanf(" %c", &c) != 1)
    c = 'N';
  if (c == 'Y' || c == 'y') {
    SMI_DEBUG("DEBUG: Check response pass\n");
    return true;
  }
  SMI_DEBUG("DEBUG: Check response fail\n");
  return false;
}

namespace {

const char *StatusText(smiStatus status) {
  // Stands as the text if smiGetStatusString leaves the pointer untouched.
  const char *text = "Unknown status.";
  smiGetStatusString(status, &text);
  return text;
}

// This program's own file, never a name looked up again on PATH.
std::string SelfPath(const char *argv0) {
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // readlink adds no terminator, so the string is built from the returned length. argv0 is the
  // fallback when the link cannot be read.
  if (n > 0)
    return std::string(buf.data(), static_cast<size_t>(n));
  return argv0;
}

// Tells Run which options need the super-user before anything else is done. showpids is a report
// but is on the list too, and pwrwatt counts as unset at -1. One matching option moves the whole
// command line, not just that option, into the privileged run.
bool HasPrivilegedOption(const smi_options &o) {
  return !o.set_sclk.empty() || !o.set_mclk.empty() || !o.set_socclk.empty() || !o.rasenable.empty() ||
         !o.rasdisable.empty() || !o.rasinject.empty() || !o.set_fan.empty() || !o.set_perf.empty() ||
         !o.customer.empty() || !o.load_file.empty() || o.resetclks || o.resetfans || o.resetpwr || o.zmureset ||
         o.showpids || o.pwrwatt != -1;
}

// Runs the whole command line again as the super-user through sudo, from an
// argument vector (no shell), and waits for it. The child's success is the
// run's result.
bool RunPrivileged(int argc, char **argv) {
  // "--" ends sudo's own options, so that words of this command line beginning with a dash are not
  // taken as options of sudo.
  std::vector<std::string> words = {"sudo", "--", SelfPath(argv[0])};
  for (int i = 1; i < argc; ++i)
    words.emplace_back(argv[i]);
  std::vector<char *> child_argv;
  // The pointers refer to the strings in words, which must not change or go away before execvp.
  // execvp also needs the null pointer at the end.
  for (std::string &w : words)
    child_argv.push_back(w.data());
  child_argv.push_back(nullptr);
  // Text still buffered at the fork would exist in both processes and could appear twice.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    SMI_ERROR("Failed to run as the super-user: %s\n", std::strerror(errno));
    return false;
  }
  if (pid == 0) {
    execvp(child_argv[0], child_argv.data());
    // execvp returns only on failure. ENOENT means that no sudo was found, which gets its own
    // hint.
    if (errno == ENOENT)
      std::fprintf(stderr, "This action needs root privileges: run it as root (sudo is not installed).\n");
    else
      std::fprintf(stderr, "sudo: %s\n", std::strerror(errno));
    // _exit leaves the child without running the exit handlers inherited from the parent.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs, so EINTR means waiting again.
    if (errno != EINTR)
      return false;
  }
  // A child ended by a signal has no exit code and is given 128 plus the signal number, as shells
  // do: signal 9 becomes 137. Only 0 counts as success.
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  SMI_DEBUG("DEBUG: sys_ret: %d", code);
  return code == 0;
}

// Switches the partition mode of the system and of every partitionable
// device: the system level first when enabling, last when disabling.
bool SwitchMigMode(int mig_on_off_ctl) {
  static const char *const kFailed = "\033[31mfailed\033[0m";
  auto text = [](dmiStatus s) {
    const char *t = "";
    dmiGetStatusString(s, &t);
    return t;
  };
  // Run calls this before its own test for privileged options, so the check is made here and the
  // command is refused rather than re-run through sudo.
  if (SmiEffectiveUid() != 0) {
    SMI_ERROR("set mig mode %s. Root privilege required.\n", kFailed);
    return false;
  }
  MigManager *m = MigManager::Instance();
  dmiStatus s = static_cast<dmiStatus>(m->Init());
  if (s != DMI_STATUS_SUCCESS) {
    SMI_ERROR("Init mig management runtime %s! %s\n", kFailed, text(s));
    return false;
  }
  unsigned int gpu_count = 0;
  if ((s = m->GetGpuDeviceCount(&gpu_count)) != DMI_STATUS_SUCCESS) {
    SMI_ERROR("Get gpu device count %s! %s\n", kFailed, text(s));
    return false;
  }
  if (gpu_count == 0)
    return false;
  // The handles are fetched before any mode is changed, so a device that cannot be reached stops
  // the command while nothing has been switched.
  std::vector<dmiDevice_struct *> all_gpus(gpu_count, nullptr);
  for (unsigned int i = 0; i < gpu_count; ++i) {
    if ((s = m->GetGpuDeviceHandleByIndex(i, &all_gpus[i])) != DMI_STATUS_SUCCESS) {
      SMI_ERROR("Get device handle of gpu %d %s! %s\n", static_cast<int>(i), kFailed, text(s));
      return false;
    }
  }
  dmiMigMode_enum current_mode = DMI_MIG_MODE_NONE, pending_mode = DMI_MIG_MODE_NONE;
  if ((s = m->GetSystemMigMode(&current_mode, &pending_mode)) != DMI_STATUS_SUCCESS) {
    SMI_ERROR("Get system level mig mode %s. %s\n", kFailed, text(s));
    return false;
  }
  dmiStatus activation_status = DMI_STATUS_SUCCESS;
  // Only the current system mode is compared, not the pending one. If it already matches the
  // request, the devices are not looked at.
  if (mig_on_off_ctl == 1 && current_mode == DMI_MIG_MODE_ENABLE) {
    SMI_INFO("Mig mode was already enabled. Nothing to be done.\n");
    return true;
  }
  if (mig_on_off_ctl == 0 && current_mode == DMI_MIG_MODE_DISABLE) {
    SMI_INFO("Mig mode was already disabled. Nothing to be done.\n");
    return true;
  }
  if (mig_on_off_ctl != 0 && mig_on_off_ctl != 1) {
    SMI_INFO("%s to set mig mode. %s Argument.\n", "\033[31mUnable\033[0m", "\033[31mInvalid\033[0m");
    return false;
  }
  const dmiMigMode_enum target = mig_on_off_ctl == 1 ? DMI_MIG_MODE_ENABLE : DMI_MIG_MODE_DISABLE;
  const dmiMigMode_enum other = target == DMI_MIG_MODE_ENABLE ? DMI_MIG_MODE_DISABLE : DMI_MIG_MODE_ENABLE;
  // The devices already in the mode asked for stay as they are when a
  // refusal puts the others back.
  std::vector<bool> was_target(gpu_count, false);
  // Recorded only for disabling, the one direction in which devices may already differ from the
  // system level's mode. If a device's mode cannot be read it counts as not yet switched, and a
  // rollback sets it back.
  if (target == DMI_MIG_MODE_DISABLE) {
    for (unsigned int i = 0; i < gpu_count; ++i) {
      dmiMigMode_enum mode = DMI_MIG_MODE_NONE, pending = DMI_MIG_MODE_NONE;
      was_target[i] = m->GetGpuDeviceMigMode(all_gpus[i], &mode, &pending) == DMI_STATUS_SUCCESS && mode == target;
    }
  }
  // All or nothing: the switch is recorded first, so that one cut short is
  // put right by the next start, and a refusal part-way puts back the
  // devices this run had already switched (and the system level).
  if ((s = m->BeginMigModeSwitch(target)) != DMI_STATUS_SUCCESS) {
    SMI_ERROR("Set system level mig mode %s. %s\n", kFailed, text(s));
    return false;
  }
  // The destructor ends the recorded switch on every return below, failures included. Since
  // put_back is called before those returns, the record is still in place while the devices are
  // being restored.
  struct EndSwitch {
    MigManager *m;
    ~EndSwitch() { m->EndMigModeSwitch(); }
  } end_switch{m};
  // switched is the number of devices already done, so a refusal at index 2 restores 0 and 1.
  // Devices come before the system level, the reverse of the order used for enabling. Failures
  // here are ignored, and the caller has already printed the first error.
  auto put_back = [&](unsigned int switched, bool system) {
    dmiStatus ignored = DMI_STATUS_SUCCESS;
    for (unsigned int j = 0; j < switched; ++j)
      if (!was_target[j])
        m->SetGpuDeviceMigMode(all_gpus[j], other, &ignored);
    if (system)
      m->SetSystemMigMode(other, &ignored);
  };
  if (target == DMI_MIG_MODE_ENABLE) {
    // No device has been touched yet, so a refusal needs no rollback.
    if ((s = m->SetSystemMigMode(DMI_MIG_MODE_ENABLE, &activation_status)) != DMI_STATUS_SUCCESS) {
      SMI_ERROR("Set system level mig mode %s. %s\n", kFailed, text(s));
      return false;
    }
    for (unsigned int i = 0; i < gpu_count; ++i) {
      if ((s = m->SetGpuDeviceMigMode(all_gpus[i], DMI_MIG_MODE_ENABLE, &activation_status)) != DMI_STATUS_SUCCESS) {
        SMI_ERROR("Set mig mode for gpu %d %s. %s\n", static_cast<int>(i), kFailed, text(s));
        // Device i itself refused, so only those before it are put back, together with the system
        // level.
        put_back(i, true);
        return false;
      }
    }
    SMI_INFO("Enabled mig mode %s.\n", "\033[32msuccessful\033[0m");
    return true;
  }
  for (unsigned int i = 0; i < gpu_count; ++i) {
    if ((s = m->SetGpuDeviceMigMode(all_gpus[i], DMI_MIG_MODE_DISABLE, &activation_status)) != DMI_STATUS_SUCCESS) {
      SMI_ERROR("Set MIG mode for GPU %d %s. %s\n", static_cast<int>(i), kFailed, text(s));
      // When disabling, the system level is switched last and is still enabled here, so only
      // devices need restoring.
      put_back(i, false);
      return false;
    }
  }
  if ((s = m->SetSystemMigMode(DMI_MIG_MODE_DISABLE, &activation_status)) != DMI_STATUS_SUCCESS) {
    SMI_ERROR("Set system level mig mode %s. %s\n", kFailed, text(s));
    // Every device has been switched by now, so all are put back except those that were disabled
    // from the start.
    put_back(gpu_count, false);
    return false;
  }
  SMI_INFO("Disabled mig mode %s.\n", "\033[32msuccessful\033[0m");
  return true;
}

// Which failure line a block prints.
enum class FailForm { kError, kDebug };

// The section of the document for what belongs to no card.
constexpr const char kSystem[] = "system";

// One call of DoSmiFunction: all run state and the option blocks.
class SmiRun {
 public:
  // The options are held by reference and must outlive the object; argc and argv are kept for a
  // re-run through sudo.
  SmiRun(const smi_options &o, int argc, char **argv) : o_(o), argc_(argc), argv_(argv) {}
  bool Run();

 private:
  using DeviceCall = std::function<smiStatus(uint32_t)>;
  using RunCall = std::function<smiStatus()>;

  // Closes the connection and gives the run's result.
  bool End(bool result) {
    if (socket_fd_ != -1)
      smiDisConnectQxmgr(&socket_fd_);
    return result;
  }
  void Info(const std::string &text) { utils::Print(utils::kLogInfo, text); }
  bool Document() const { return print_format_ != PRINT_NORMAL; }
  // The separator lines frame the text output only.
  void Separator() {
    // A separator inside JSON or CSV would break the document, so it is tied to the text format.
    if (!Document())
      Info(PrintLine());
  }
  // What a call appended to the output string, into a section of the
  // document: a report's fragment, or, for a command that only reports
  // what it did (`message` names it), that message.
  void Gather(const std::string &section, const char *message) {
    std::string text;
    // Swapping empties show_str_ in every format, so text output has to be printed before this is
    // called. It also keeps one call's output from turning up in the next section.
    text.swap(show_str_);
    if (!Document())
      return;
    // A command that said nothing adds nothing.
    if (message != nullptr && text.empty())
      return;
    doc_.Add(section, message != nullptr ? MessageFragment(print_format_, message, text) : text, CsvTimeStamp());
  }
  // Standard output holds the document and nothing else.
  void PrintDocument() {
    std::string text = doc_.Text();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  void FailLine(const char *message, smiStatus status, FailForm form = FailForm::kError) {
    if (form == FailForm::kDebug)
      SMI_DEBUG("DEBUG: %s: %s\n", message, StatusText(status));
    else
      SMI_ERROR("%s: %s\n", message, StatusText(status));
  }
  // A block that was refused before touching a device: one call, one failure.
  void Refused(const char *message, smiStatus status) {
    FailLine(message, status);
    // Counting the refusal as a call keeps DefaultView from running, as if no option had been
    // given, after the user declined.
    ++func_count_;
    ++err_count_;
  }
  bool Shutdown() {
    smiStatus s = smiShutDown();
    if (s != SMI_STATUS_SUCCESS) {
      FailLine("Failed to shut down rsmi", s);
      return false;
    }
    return true;
  }

  // `reply` names the message of a command that renders no report.
  bool DeviceLoop(const char *message, const DeviceCall &call, const char *reply = nullptr,
                  FailForm form = FailForm::kError);
  void SingleCall(const char *message, const RunCall &call, const char *reply = nullptr);
  void MigUsageCall(bool counted);

  bool Exclusive(bool *handled);
  bool ResetLoadSave(bool *ended);
  bool DisplayViews();
  bool DisplaySensors();
  bool Settings();
  bool MonitorAndThermal(bool *ended);
  bool DefaultView();
  // Asks before a damaging setting; a decline is counted as a failure.
  bool Confirmed(const char *declined_message) {
    if (CheckRespond(o_.autorespond))
      return true;
    Refused(declined_message, SMI_STATUS_PERMISSION);
    return false;
  }

  const smi_options &o_;
  int argc_;
  char **argv_;
  print_format_t print_format_ = PRINT_NORMAL;
  // Shared buffer that the calls append to. DeviceLoop clears it once the devices are done and
  // Gather empties it for the document.
  std::string show_str_;
  // -1 means no connection; End closes the descriptor only when it holds something else.
  int socket_fd_ = -1;
  uint32_t dev_cnt_ = 0;
  StringArray devices_;
  // Index of the device being worked on. Run sets it to the first selected device, which the reset
  // and the monitor use, and DeviceLoop then moves it along.
  int dv_ind_ = 0;
  // One failure is enough to make the run's result false.
  int err_count_ = 0;
  // Calls made so far. At 0 after the option blocks, DefaultView takes over.
  int func_count_ = 0;
  // Replaced in Run once the real print format is known.
  SmiDocument doc_{PRINT_NORMAL};
};

// Makes one call per selected device and reports a failed call without stopping, so the other
// devices still get their turn. An invalid id or an unreadable device status is different: it
// closes the connection through End and returns false, which callers must pass straight on.
bool SmiRun::DeviceLoop(const char *message, const DeviceCall &call, const char *reply, FailForm form) {
  Separator();
  // Marks the start of a new option in the document; SingleCall and MigUsageCall do the same.
  doc_.NextOption();
  for (size_t i = 0; i < devices_.size(); ++i) {
    dv_ind_ = std::stoi(devices_[i]);
    // Touches the card before the checks, so a device that is then skipped as lost still has its
    // section touched.
    if (Document())
      doc_.Touch("card" + devices_[i], CsvTimeStamp());
    smiStatus s = smiCheckDeviceId(static_cast<uint32_t>(dv_ind_), static_cast<int>(dev_cnt_));
    if (s != SMI_STATUS_SUCCESS) {
      FailLine("Invalid ZMU id", s);
      return End(false);
    }
    bool available = true;
    s = smiCheckDeviceStatus(static_cast<uint32_t>(dv_ind_), &available);
    if (s != SMI_STATUS_SUCCESS) {
      FailLine("Failed to get device status", s);
      return End(false);
    }
    // A lost card counts as an error but not as a call, and the loop moves on to the next device.
    if (!available) {
      SMI_ERROR("Zmu[%d]: The card may be lost, exiting.\n", dv_ind_);
      ++err_count_;
      continue;
    }
    s = call(static_cast<uint32_t>(dv_ind_));
    if (s != SMI_STATUS_SUCCESS) {
      FailLine(message, s, form);
      ++err_count_;
    }
    // In a document each device's output goes to its own card at once. In text mode the string
    // keeps growing and is printed after the last device.
    if (Document())
      Gather("card" + devices_[i], reply);
    ++func_count_;
  }
  if (!Document()) {
    Info(show_str_);
    Info(PrintLine());
  }
  show_str_.clear();
  return true;
}

// The partition usage, once per run: no separator before it, and one after
// it only when it shows something.
void SmiRun::MigUsageCall(bool counted) {
  // counted decides whether this adds to the call counter: the view asked for by option counts,
  // the default view does not. An error is counted either way.
  smiStatus s = smiShowMigUsage(socket_fd_, print_format_, &show_str_);
  if (s != SMI_STATUS_SUCCESS) {
    FailLine("Failed to the show MIG usage", s);
    ++err_count_;
  }
  if (!Document()) {
    Info(show_str_);
    if (!show_str_.empty())
      Info(PrintLine());
  }
  doc_.NextOption();
  Gather(kSystem, nullptr);
  if (counted)
    ++func_count_;
}

// The counterpart of DeviceLoop for calls that cover the whole machine or take the device list
// themselves. It prints first and gathers afterwards, because Gather empties the shared string,
// and files the output under the system section.
void SmiRun::SingleCall(const char *message, const RunCall &call, const char *reply) {
  Separator();
  smiStatus s = call();
  if (s != SMI_STATUS_SUCCESS) {
    FailLine(message, s);
    ++err_count_;
  }
  if (!Document()) {
    Info(show_str_);
    Info(PrintLine());
  }
  doc_.NextOption();
  Gather(kSystem, reply);
  ++func_count_;
}

// The service commands that run alone, before any driver or device check.
bool SmiRun::Exclusive(bool *handled) {
  struct Row {
    bool selected;
    const char *message;
    const char *reply;  // a setting's message, or null for a report
    RunCall call;
  };
  std::string *out = &show_str_;
  int *fd = &socket_fd_;
  print_format_t f = print_format_;
  // The order of the rows sets the priority: when several of these options are given, only the
  // first selected row runs. For numbers -1 means unset, and setdrvprm uses the text "Unknown" for
  // that.
  const Row rows[] = {
      {o_.seteccstatus != -1, "Failed to set the status of ecc", "seteccstatus",
       [&] { return smiSetEccStatus(o_.seteccstatus, *fd, out); }},
      {o_.geteccstatus, "Failed to get the status of ecc", nullptr, [&] { return smiShowEccStatus(*fd, f, out); }},
      {o_.showeccmode, "Failed to show ecc mode", nullptr, [&] { return smiShowEccMode(*fd, f, out); }},
      {!o_.seteccmode.empty(), "Failed to set ecc mode", "setecc",
       [&] { return smiSetEccMode(o_.seteccmode, *fd, out); }},
      {o_.setautoloaddriver != -1, "Failed to set driver auto-load", "setautoloaddriver",
       [&] { return smiSetDriverAutoLoad(o_.setautoloaddriver, *fd, out); }},
      {o_.getautoloaddriver, "Failed to get driver auto-load", nullptr,
       [&] { return smiGetDriverAutoLoad(*fd, f, out); }},
      {o_.setdrvprm != "Unknown", "Failed to set parameters of driver loading", "setdriverparams",
       [&] { return smiSetDriverParams(o_.setdrvprm, *fd, out); }},
      {o_.getdrvprm, "Failed to get parameters of driver loading", nullptr,
       [&] { return smiGetDriverParams(*fd, f, out); }},
      {o_.unloaddriver, "Failed to unload driver by manual", "unloaddriver",
       [&] { return smiUnloadDriver(*fd, out); }},
      {o_.loaddriver, "Failed to load driver by manual", "loaddriver", [&] { return smiLoadDriver(*fd, out); }},
      {o_.showexceptioninfo, "Failed to show the exception information", nullptr,
       [&] { return smiShowExceptionInfo(*fd, f, out); }},
      {o_.healthcheck, "Failed to check the health status", nullptr,
       [&] { return smiShowHealthStatus(*fd, f, out); }},
      {o_.setmaxprocess != -1, "Failed to set the maximum number of processes", "setmaxprocess",
       [&] { return smiSetMaxProcNum(o_.setmaxprocess, *fd, out); }},
      {o_.getmemiovol, "Failed to show the gddr6 memio voltage", nullptr,
       [&] { return smiShowMemioVol(o_.devices, *fd, f, out); }},
      {o_.setmemiovol != -1, "Failed to set the gddr6 memio voltage", "setmemiovol",
       [&] { return smiSetMemioVol(o_.setmemiovol, o_.devices, *fd, out); }},
  };
  *handled = false;
  for (const Row &row : rows) {
    if (!row.selected)
      continue;
    *handled = true;
    // Text mode frames the result here, footer included, and a document is printed here, because
    // Run returns right after a handled command and does not reach its own output steps.
    Separator();
    smiStatus s = row.call();
    // The failure line goes to the debug log only; what the call wrote to the shared string is
    // still shown.
    if (s != SMI_STATUS_SUCCESS)
      FailLine(row.message, s, FailForm::kDebug);
    if (Document()) {
      Gather(kSystem, row.reply);
      PrintDocument();
    } else {
      Info(show_str_);
      Info(PrintLine());
      Info(Footer());
    }
    smiDisConnectQxmgr(&socket_fd_);
    return s == SMI_STATUS_SUCCESS;
  }
  return true;
}

// The reset, load and save blocks. A reset ends the option sequence: later
// blocks would act on a device that is being reset.
bool SmiRun::ResetLoadSave(bool *ended) {
  *ended = false;
  if (o_.zmureset) {
    // Without a device the request counts as a failed call, but the sequence goes on with the
    // later blocks since nothing is being reset.
    if (o_.devices.empty()) {
      Info("No device specified. One device must be specified for ZMU reset\n");
      ++func_count_;
      ++err_count_;
    } else {
      // dv_ind_ is the first device given. Only that one is reset, even if several were named.
      smiStatus s = smiCheckDeviceId(static_cast<uint32_t>(dv_ind_), static_cast<int>(dev_cnt_));
      if (s != SMI_STATUS_SUCCESS) {
        FailLine("Invalid ZMU id", s);
        return End(false);
      }
      SingleCall(
          "Failed to reset ZMU", [&] { return smiResetZmuById(static_cast<uint32_t>(dv_ind_), &show_str_); },
          "zmureset");
      *ended = true;
      return true;
    }
  }
  if (!o_.load_file.empty()) {
    // The question comes before the file is loaded, and a decline is counted without ending the
    // run.
    if (CheckRespond(o_.autorespond))
      SingleCall(
          "Failed to load setting from file",
          [&] { return smiLoadSettingFromFile(o_.load_file, static_cast<int>(dev_cnt_), &show_str_); }, "load");
    else
      Refused("Failed to load setting from file", SMI_STATUS_PERMISSION);
  }
  if (!o_.save_file.empty()) {
    // Whether the file already exists is checked once in Run, before this loop and not per device.
    if (!DeviceLoop(
            "Failed to save setting to file",
            [&](uint32_t d) { return smiSaveSettingToFile(d, o_.save_file, &show_str_); }, "save"))
      return false;
  }
  return true;
}

bool SmiRun::DisplayViews() {
  print_format_t f = print_format_;
  std::string *out = &show_str_;
  if (o_.forchip) {
    if (!DeviceLoop(
            "Failed to display critical info in concise format.",
            [&](uint32_t d) { return smiForChip(d, socket_fd_, o_.finegrain, f, out); }))
      return false;
    // The partition usage follows the concise view of all devices and counts as a call of its own.
    if (o_.finegrain)
      MigUsageCall(true);
  }
  if (o_.showhw &&
      !DeviceLoop("Failed to show hardware details", [&](uint32_t d) { return smiShowHardwareDetails(d, f, out); }))
    return false;

  // A fixed sequence of reports: each one covers every selected device before the next begins. It
  // is cut in two because the process list belongs to no single device and sits between the two
  // groups. A failed report does not stop the sequence; only DeviceLoop returning false does.
  if (o_.showallinfo) {
    SingleCall("Failed to show the driver version", [&] { return smiShowDriverVersion(f, out); });
    struct Step {
      const char *message;
      DeviceCall call;
      FailForm form;
    };
    const Step first[] = {
        {"Failed to the show ZMU id", [&](uint32_t d) { return smiShowZmuId(d, f, out); },
         FailForm::kError},
        {"Failed to show the vbios version", [&](uint32_t d) { return smiShowVbiosVersion(d, f, out); },
         FailForm::kError},
        {"Failed to show the current temperature", [&](uint32_t d) { return smiShowTemp(d, f, out); },
         FailForm::kError},
        {"Failed to show the clocks frequency", [&](uint32_t d) { return smiShowClocks(d, "all", f, out); },
         FailForm::kError},
        {"Failed to show the performance level", [&](uint32_t d) { return smiShowPerformanceLevel(d, f, out); },
         FailForm::kError},
        {"Failed to show the maximum power cap", [&](uint32_t d) { return smiShowMaxPower(d, f, out); },
         FailForm::kError},
        {"Failed to show thethe current power level", [&](uint32_t d) { return smiShowPower(d, f, out); },
         FailForm::kError},
        {"Failed to show the list of possible clocks speeds",
         [&](uint32_t d) { return smiShowClockFreq(d, f, out); }, FailForm::kError},
        {"Failed to show the ZMU utilization", [&](uint32_t d) { return smiShowUse(d, f, o_.finegrain, out); },
         FailForm::kError},
        {"Failed to show the memory utilization", [&](uint32_t d) { return smiShowMemUse(d, f, out); },
         FailForm::kError},
        {"Failed to show the vram vendor", [&](uint32_t d) { return smiShowMemVendor(d, f, out); },
         FailForm::kError},
        {"Failed to show PCIe replay counter", [&](uint32_t d) { return smiShowReplayCount(d, f, out); },
         FailForm::kError},
        {"Failed to show unique id or serial number",
         [&](uint32_t d) { return smiShowUniqueIdOrSerial(d, f, out); }, FailForm::kError},
    };
    for (const Step &s : first)
      if (!DeviceLoop(s.message, s.call, nullptr, s.form))
        return false;
    SingleCall("Failed to show current process information",
               [&] { return smiShowPids(socket_fd_, o_.finegrain, f, out); });
    const Step second[] = {
        {"Failed to show the current voltage", [&](uint32_t d) { return smiShowVoltage(d, f, out); },
         FailForm::kError},
        {"Failed to show the unique PCI device id", [&](uint32_t d) { return smiShowBus(d, f, out); },
         FailForm::kError},
        {"Filed to show firmware version information", [&](uint32_t d) { return smiShowFwInfo(d, f, out); },
         FailForm::kError},
        {"Failed to show the name of ZMU", [&](uint32_t d) { return smiShowProductName(d, f, out); },
         FailForm::kError},
        {"Failed to show information about memory pages",
         [&](uint32_t d) { return smiShowPages(d, "all", f, out); }, FailForm::kDebug},
    };
    for (const Step &s : second)
      if (!DeviceLoop(s.message, s.call, nullptr, s.form))
        return false;
  }

  struct Single {
    bool selected;
    const char *message;
    DeviceCall call;
  };
  // These options are independent of showallinfo, so giving both shows a report twice. The driver
  // version stands apart from the table because it is a single call, and its place between the
  // device loops fixes the output order.
  if (o_.showid && !DeviceLoop("Failed to the show ZMU id", [&](uint32_t d) { return smiShowZmuId(d, f, out); }))
    return false;
  if (o_.showvbios &&
      !DeviceLoop("Failed to show the vbios version", [&](uint32_t d) { return smiShowVbiosVersion(d, f, out); }))
    return false;
  if (o_.showdriver)
    SingleCall("Failed to show the driver version", [&] { return smiShowDriverVersion(f, out); });
  const Single inventory[] = {
      {o_.showfw, "Filed to show firmware version information", [&](uint32_t d) { return smiShowFwInfo(d, f, out); }},
      {o_.showmv, "Failed to show the vram vendor", [&](uint32_t d) { return smiShowMemVendor(d, f, out); }},
      {o_.showpn, "Failed to show the name of ZMU", [&](uint32_t d) { return smiShowProductName(d, f, out); }},
      {o_.shows, "Failed to show the serial number", [&](uint32_t d) { return smiShowSerial(d, f, out); }},
      {o_.showu, "Failed to show unique id", [&](uint32_t d) { return smiShowUniqueId(d, f, out); }},
      {o_.showb, "Failed to show the unique PCI device id", [&](uint32_t d) { return smiShowBus(d, f, out); }},
  };
  for (const Single &s : inventory)
    if (s.selected && !DeviceLoop(s.message, s.call))
      return false;
  return true;
}

bool SmiRun::DisplaySensors() {
  print_format_t f = print_format_;
  std::string *out = &show_str_;
  struct Row {
    bool selected;
    const char *message;
    DeviceCall call;
    FailForm form;
  };
  // kD marks the reports whose failure goes to the debug log only. The failure is still counted,
  // so it fails the run all the same.
  const FailForm kE = FailForm::kError, kD = FailForm::kDebug;
  const Row rows[] = {
      {o_.showf, "Failed to show the fan speed", [&](uint32_t d) { return smiShowFan(d, f, out); }, kE},
      {o_.showpwr, "Failed to show thethe current power level", [&](uint32_t d) { return smiShowPower(d, f, out); },
       kE},
      {o_.showtmp, "Failed to show the current temperature", [&](uint32_t d) { return smiShowTemp(d, f, out); },
       kE},
      {o_.showus, "Failed to show the ZMU utilization",
       [&](uint32_t d) { return smiShowUse(d, f, o_.finegrain, out); }, kE},
      {o_.showmus, "Failed to show the memory utilization", [&](uint32_t d) { return smiShowMemUse(d, f, out); },
       kE},
      {o_.showvtg, "Failed to show the current voltage", [&](uint32_t d) { return smiShowVoltage(d, f, out); },
       kE},
      {o_.showpg, "Failed to show information about memory pages",
       [&](uint32_t d) { return smiShowPages(d, "all", f, out); }, kD},
      {o_.showppg, "Failed to show information about pending memory pages",
       [&](uint32_t d) { return smiShowPages(d, "pending", f, out); }, kD},
      {o_.showrpg, "Failed to show information about reserved memory pages",
       [&](uint32_t d) { return smiShowPages(d, "reserved", f, out); }, kD},
      {o_.showupg, "Failed to show information about unreservable memory pages",
       [&](uint32_t d) { return smiShowPages(d, "unreservable", f, out); }, kD},
      {o_.showbw, "Failed to show the zmu PCIe bandwidth usage", [&](uint32_t d) { return smiShowBandwidth(d, f, out); },
       kE},
      {o_.showclk, "Failed to show the clocks frequency", [&](uint32_t d) { return smiShowClocks(d, "all", f, out); },
       kE},
      {o_.showzmuclk, "Failed to show the sclk frequency", [&](uint32_t d) { return smiShowClocks(d, "sclk", f, out); },
       kE},
      {o_.showmpwr, "Failed to show the maximum power cap", [&](uint32_t d) { return smiShowMaxPower(d, f, out); },
       kE},
      {o_.showperf, "Failed to show the performance level",
       [&](uint32_t d) { return smiShowPerformanceLevel(d, f, out); }, kE},
      {o_.showclkfrq, "Failed to show the list of possible clocks speeds",
       [&](uint32_t d) { return smiShowClockFreq(d, f, out); }, kE},
  };
  // The table's order, not the order on the command line, decides the order of the output.
  for (const Row &r : rows)
    if (r.selected && !DeviceLoop(r.message, r.call, nullptr, r.form))
      return false;
  // Several memory types may be given, and each one gets its own pass over the devices.
  for (const std::string &type : o_.mem_type)
    if (!DeviceLoop("Failed to show the information of memory",
                    [&](uint32_t d) { return smiShowMemInfo(d, type, f, out); }))
      return false;
  if (o_.showmemeccinfo && !DeviceLoop("Failed to show the ECC information of VRAM memory",
                                       [&](uint32_t d) { return smiShowMemEccInfo(d, f, out); }))
    return false;
  if (o_.mem_available && !DeviceLoop("Failed to show the available VRAM memory size",
                                      [&](uint32_t d) { return smiShowMemAvailable(d, f, out); }))
    return false;
  if (o_.showpids)
    SingleCall("Failed to show current process information",
               [&] { return smiShowPids(socket_fd_, o_.finegrain, f, out); });
  if (!o_.pids.empty()) {
    // The options are const here, while the call takes a plain pointer to the strings, so it is
    // given a copy.
    std::vector<std::string> pids = o_.pids;
    SingleCall("Failed to show ZMUs used by giving processes",
               [&] { return smiShowPidZmus(pids.data(), static_cast<int>(pids.size()), f, out); });
  }
  if (o_.showcm)
    SingleCall("Failed to show container VRAM usage", [&] { return smiShowContainerMem(f, out); });
  if (o_.showrc &&
      !DeviceLoop("Failed to show PCIe replay counter", [&](uint32_t d) { return smiShowReplayCount(d, f, out); }))
    return false;
  for (const std::string &block : o_.ras_type)
    if (!DeviceLoop("Failed to show RAS information", [&](uint32_t d) { return smiShowRasInfo(d, block, f, out); }))
      return false;
  if (o_.showxe && !DeviceLoop(
                       "Failed to show the XGMI error status", [&](uint32_t d) { return smiShowXgmiErr(d, f, out); },
                       nullptr, FailForm::kDebug))
    return false;
  // showtopo stands for all four topology reports. The three matrices need the whole device list
  // and are single calls; the NUMA report looks at one device at a time and goes through
  // DeviceLoop.
  if (o_.showtopo || o_.showtopoweight)
    SingleCall("Failed to show the relative weight between ZMUs",
               [&] { return smiShowTopoWeight(devices_, f, out); });
  if (o_.showtopo || o_.showtopohops)
    SingleCall("Failed to show the number of hops between ZMUs", [&] { return smiShowTopoHops(devices_, f, out); });
  if (o_.showtopo || o_.showtopotype)
    SingleCall("Failed to show the link type between ZMUs", [&] { return smiShowTopoType(devices_, f, out); });
  if ((o_.showtopo || o_.showtoponuma) &&
      !DeviceLoop(
          "Failed to show the numa nodes", [&](uint32_t d) { return smiShowTopoNuma(d, f, out); }))
    return false;
  if (o_.showmembw)
    SingleCall("Failed to show the memory read/write bandwidth",
               [&] { return smiShowMemBw(devices_, o_.count == -1 ? 1 : o_.count, f, out); });
  return true;
}

// Each setting applies to every selected device; the damaging ones ask once
// before any device is touched.
bool SmiRun::Settings() {
  std::string *out = &show_str_;
  // Shared by the three clock settings. A decline returns true, since true means "go on with the
  // other options"; Confirmed has already counted the failure. The levels are passed as an array
  // with its length, the same for each device.
  auto set_clocks = [&](const char *type, std::vector<uint32_t> level, const char *message, const char *reply) {
    if (!Confirmed(message))
      return true;
    return DeviceLoop(
        message,
        [&](uint32_t d) { return smiSetClocks(d, type, level.data(), static_cast<int>(level.size()), out); },
        reply);
  };
  if (!o_.set_sclk.empty()) {
    std::vector<uint32_t> level;
    bool valid = true;
    for (const std::string &s : o_.set_sclk) {
      // Digits only, and the level must fit: a wrapped value would name a
      // valid but unintended level.
      unsigned long long v = 0;
      // strtoull does not clear errno, so an old ERANGE would reject a good level.
      errno = 0;
      if (StringIsNumber(s))
        v = std::strtoull(s.c_str(), nullptr, 10);
      // "4294967295" is the highest level accepted; "4294967296" is refused, as the cast would
      // turn it into 0.
      if (!StringIsNumber(s) || errno == ERANGE || v > std::numeric_limits<uint32_t>::max()) {
        Refused("Invalid sclk level", SMI_STATUS_INVALID_ARGUMENTS);
        valid = false;
        break;
      }
      level.push_back(static_cast<uint32_t>(v));
    }
    // A bad level skips this setting for all devices, because the whole list is read before
    // anything is applied. The settings after it still run.
    if (valid && !set_clocks("sclk", level, "Failed to set sclk frequency level mask", "setsclk"))
      return false;
  }
  if (!o_.set_mclk.empty() &&
      !set_clocks("mclk", o_.set_mclk, "Failed to set mclk frequency level mask", "setmclk"))
    return false;
  if (!o_.set_socclk.empty() &&
      !set_clocks("socclk", o_.set_socclk, "Failed to set socclk frequency level mask", "setsocclk"))
    return false;

  struct Row {
    bool selected;
    // Rows with null here are applied without a question.
    const char *declined;  // asks first when not null
    const char *message;
    const char *reply;  // names a setting's message; null for a report
    DeviceCall call;
  };
  const Row first[] = {
      {!o_.set_fan.empty(), "Failed to set the fan speed", "Failed to set the fan speed", "setfan",
       [&](uint32_t d) { return smiSetFan(d, o_.set_fan, out); }},
      {!o_.set_perf.empty(), "Failed to set the PowerPlay performance level",
       "Failed to set the PowerPlay performance level", "setperflevel",
       [&](uint32_t d) { return smiSetPerf(d, o_.set_perf, out); }},
      {!o_.customer.empty(), "Faile to set customer", "Failed to set customer", "customerset",
       [&](uint32_t d) { return smiCustomerSet(d, o_.customer, out); }},
      {o_.pwrwatt != -1, "Failed to set the power cap", "Failed to set the power cap", "setpoweroverdrive",
       [&](uint32_t d) { return smiSetPowerOverdrive(d, static_cast<long>(o_.pwrwatt), out); }},
      {o_.low_pwr_enable != -1, nullptr, "Failed to enable the low power mode", "enablelowpower",
       [&](uint32_t d) { return smiEnableLowPower(d, o_.low_pwr_enable, out); }},
      {o_.low_pwr_time != -1, nullptr, "Failed to set the low power delay time", "setlowpowerdelay",
       [&](uint32_t d) { return smiSetLowPowerDelay(d, o_.low_pwr_time, out); }},
  };
  for (const Row &r : first) {
    // The question is asked once per setting and not per device. Declining one setting skips only
    // that row.
    if (!r.selected || (r.declined != nullptr && !Confirmed(r.declined)))
      continue;
    if (!DeviceLoop(r.message, r.call, r.reply))
      return false;
  }

  struct Ras {
    // Refers to the list in the options; the two strings in it are handed to smiSetRasStatus after
    // the action.
    const StringArray &values;
    const char *action;
    const char *name;
    const char *message;
    bool ask;
  };
  const Ras ras[] = {
      {o_.rasenable, "enable", "rasenable", "Failed to enable the RAS status", false},
      {o_.rasdisable, "disable", "rasdisable", "Failed to disable the RAS status", false},
      {o_.rasinject, "inject", "rasinject", "Failed to inject RAS", true},
  };
  for (const Ras &r : ras) {
    if (r.values.empty())
      continue;
    // Both values are read by index below, so any other number of them ends the run here. Unlike a
    // declined question, this closes the connection and skips the remaining blocks.
    if (r.values.size() != 2) {
      SMI_ERROR("Invalid input of %s, please check\n", r.name);
      return End(false);
    }
    // Of the three actions only "inject" asks first.
    if (r.ask && !Confirmed(r.message))
      continue;
    if (!DeviceLoop(
            r.message,
            [&](uint32_t d) { return smiSetRasStatus(d, r.action, r.values[0], r.values[1], out); }, r.name))
      return false;
  }

  print_format_t f = print_format_;
  // These rows are reports: they pass the print format on and have no reply name, so their output
  // enters the document as a fragment and not as a message.
  const Row second[] = {
      {o_.getmaxsclk, nullptr, "Failed to get the maximum sclk frequency", nullptr,
       [&](uint32_t d) { return smiGetClockRange(d, "sclk", "max", f, out); }},
      {o_.getminsclk, nullptr, "Failed to get the minimum sclk frequency", nullptr,
       [&](uint32_t d) { return smiGetClockRange(d, "sclk", "min", f, out); }},
      {o_.getmaxsocclk, nullptr, "Failed to get the maximum socclk frequency", nullptr,
       [&](uint32_t d) { return smiGetClockRange(d, "socclk", "max", f, out); }},
      {o_.getminsocclk, nullptr, "Failed to get the minimum socclk frequency", nullptr,
       [&](uint32_t d) { return smiGetClockRange(d, "socclk", "min", f, out); }},
  };
  for (const Row &r : second)
    if (r.selected && !DeviceLoop(r.message, r.call))
      return false;
  const Row resets[] = {
      {o_.resetclks, nullptr, "Failed to reset clocks", "resetclocks",
       [&](uint32_t d) { return smiResetClocks(d, out); }},
      {o_.resetfans, nullptr, "Failed to reset fans", "resetfans", [&](uint32_t d) { return smiResetFans(d, out); }},
      {o_.resetpwr, "Failed to reset the power cap value", "Failed to reset the power cap value",
       "resetpoweroverdrive", [&](uint32_t d) { return smiResetPowerOverdrive(d, out); }},
  };
  // Resets come after the settings, so when a setting and its reset are given together, the reset
  // is applied last.
  for (const Row &r : resets) {
    if (!r.selected || (r.declined != nullptr && !Confirmed(r.declined)))
      continue;
    if (!DeviceLoop(r.message, r.call, r.reply))
      return false;
  }
  if (o_.resetxgmierr &&
      !DeviceLoop(
          "Failed to reset the XGMI error status", [&](uint32_t d) { return smiResetXgmiErr(d, out); },
          "resetxgmierr", FailForm::kDebug))
    return false;
  return true;
}

bool SmiRun::MonitorAndThermal(bool *ended) {
  *ended = false;
  // Any one of the six monitor options starts the monitor, and the unset ones are passed along as
  // they are.
  if (o_.idmon != -1 || !o_.sdmon.empty() || o_.cdmon != -1 || o_.ddmon != -1 || !o_.odmon.empty() ||
      !o_.fdmon.empty())
    SingleCall("Failed to display clock, power, fan and memory utilization in real time", [&] {
      return smiDealDmon(o_.idmon, o_.sdmon, o_.cdmon, o_.ddmon, o_.odmon, o_.fdmon,
                         static_cast<uint32_t>(dv_ind_), static_cast<int>(dev_cnt_), print_format_, &show_str_);
    });
  // One of the three thermal options is enough to claim the run: ended becomes true, with which
  // Run skips the default view.
  bool any = o_.index != -1 || o_.time != -1 || !o_.file_name.empty();
  if (!any)
    return true;
  *ended = true;
  // The test needs index, time and file name together. A partial set is counted as one failed
  // call, so the run's result is false.
  if (o_.index == -1 || o_.time == -1 || o_.file_name.empty()) {
    FailLine("Failed to perform thermal test and save the results(missing parameters)", SMI_STATUS_ERROR);
    ++err_count_;
    ++func_count_;
    return true;
  }
  SingleCall(
      "Failed to perform thermal test and save the results",
      [&] { return smiDealSaveFile(o_.index, o_.time, o_.file_name, &show_str_); }, "thermal test");
  return true;
}

bool SmiRun::DefaultView() {
  // Any counted call, even a refused one, means that the user asked for something, and the default
  // view stays out.
  if (func_count_ != 0)
    return true;
  if (!DeviceLoop(
          "Failed to display critical info in concise format.",
          [&](uint32_t d) { return smiForChip(d, socket_fd_, o_.finegrain, print_format_, &show_str_); }))
    return false;
  // The default view is taken back out of the count, which keeps the summary warning in Run
  // silent. Errors stay counted and still fail the run.
  func_count_ = 0;
  if (o_.finegrain)
    MigUsageCall(false);
  return true;
}

bool SmiRun::Run() {
  utils::SetLogLevel(o_.loglevel);
  // The partition switch stands alone: it returns before a service connection, header or document
  // exists, and other options are ignored.
  if (o_.mig_on_off_ctl != -1)
    return SwitchMigMode(o_.mig_on_off_ctl);
  print_format_ = SetPrintFormat(o_.json, o_.csv);
  // The member was built for text output, so it is replaced before anything is gathered.
  doc_ = SmiDocument(print_format_);
  // Standard output holds only the JSON document or the CSV table.
  utils::SetMessagesToStderr(Document());

  if (HasPrivilegedOption(o_)) {
    uid_t uid = SmiEffectiveUid();
    SMI_DEBUG("DEBUG: uid: %u\n", static_cast<unsigned>(uid));
    // This returns before the service connection is made, so the parent holds none while the child
    // makes its own. The child does the work and the output; the parent passes on its result.
    if (uid != 0)
      return RunPrivileged(argc_, argv_);
  }

  socket_fd_ = -1;
  // The result is not tested here: most reports do not use the service, so a missing connection
  // does not end the run by itself.
  smiConnectQxmgr(&socket_fd_, SmiBuildCommitId());
  // The ecc mode applies to the machine as a whole, so naming a device is refused instead of being
  // ignored.
  if ((!o_.seteccmode.empty() || o_.showeccmode) && !o_.devices.empty()) {
    SMI_ERROR("The command cannot specify a device id\n");
    return End(false);
  }
  if (print_format_ == PRINT_NORMAL)
    Info(Header());

  bool handled = false;
  bool result = Exclusive(&handled);
  // A handled command has printed its output and closed the connection, so its result is returned
  // as it is.
  if (handled)
    return result;

  // The service commands above include loading the driver, so this check has to come after them.
  if (!CheckDriverExist()) {
    SMI_ERROR("No qxzmu Driver loaded.\n");
    Separator();
    return End(false);
  }
  if (smiCheckDrm(true) != SMI_STATUS_SUCCESS) {
    SMI_ERROR("No device available, no device found or initialization failed, exiting.\n");
    Separator();
    return End(false);
  }
  smiStatus s = smiInit();
  if (s != SMI_STATUS_SUCCESS) {
    FailLine("Failed to init rsmi", s);
    return End(false);
  }
  s = smiGetDeviceCount(&dev_cnt_);
  if (s != SMI_STATUS_SUCCESS) {
    FailLine("Failed to get device count", s);
    return End(false);
  }
  if (dev_cnt_ == 0) {
    SMI_ERROR("No device available, the device may be quarantined, exiting.\n");
    Separator();
    Shutdown();
    return End(false);
  }
  devices_ = o_.devices;
  // No device given means all of them; from here on the list is not empty, which the front() call
  // below relies on.
  if (devices_.empty())
    SetDevAll(static_cast<int>(dev_cnt_), &devices_);
  // An existing file is left untouched: the run stops before any option block is carried out.
  if (!o_.save_file.empty() && std::ifstream(o_.save_file).good()) {
    Info(o_.save_file + " already exists. Settings not saved\n");
    Shutdown();
    return End(false);
  }

  dv_ind_ = std::stoi(devices_.front());
  // Cards come in the order the devices were given, before what belongs
  // to none.
  for (const std::string &d : devices_)
    doc_.Declare("card" + d);
  // A count without the measurement is reported but not counted as a failure; the run goes on.
  if (o_.count != -1 && !o_.showmembw)
    SMI_ERROR("--count is only for --showmembw\n");

  bool ended = false;
  // False means that End has already closed the connection, so there is nothing left to do but
  // return. The same holds for the blocks below.
  if (!ResetLoadSave(&ended))
    return false;
  if (!ended) {
    // The blocks run from left to right, and the first false stops the chain: reports come before
    // settings, so they show the state before any change made by this run.
    if (!DisplayViews() || !DisplaySensors() || !Settings() || !MonitorAndThermal(&ended))
      return false;
    bool thermal_unset = o_.index == -1 && o_.time == -1 && o_.file_name.empty();
    if (!ended && thermal_unset && !DefaultView())
      return false;
  }
  if (Document())
    PrintDocument();

  // The summary appears only when at least two calls were counted.
  if (err_count_ > 0 && func_count_ >= 2)
    SMI_WARNING("One or more commands failed\n");
  // The library is shut down while the service connection is still open; End closes that last on
  // both paths.
  if (!Shutdown())
    return End(false);
  if (print_format_ == PRINT_NORMAL)
    Info(Footer());
  // Any requested action that failed fails the run.
  return End(err_count_ == 0);
}

}  // namespace

// opts, argc and argv are only referred to by the run object, which lives no longer than this
// call.
bool DoSmiFunction(const smi_options &opts, int argc, char **argv) {
  SmiRun run(opts, argc, argv);
  return run.Run();
}
