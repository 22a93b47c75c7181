// ProcessInfo: the capture directory, the debugger runs, the file decoders.
#include "qxcapture/src/debug_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/paths/paths.h"
#include "qxcapture/src/aql_packets.h"
#include "qxcapture/src/file_map.h"
#include "qxcapture/src/mec_info.h"
#include "qxcapture/src/sdma_packets.h"
#include "qxcapture/src/wave_text.h"
#include "util/directory.h"
#include "util/file.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/path.h"

// Runs the process modes of the tool. Capture picks one mode from the options: a saved ring or
// save-area file is mapped and decoded to standard output, or, once a device is found, a full
// capture, a memory read or a status dump is made. The full capture fills a time-stamped directory
// with debugger output, copied system trees, register checks and the output of further runs of
// this program, then archives it. External programs all start through ExecCommand, and the
// register checks share one register manager whose access mode Capture sets first.
extern char **environ;

using util::kLogDebug;
using util::kLogError;
using util::kLogFatal;
using util::kLogInfo;
using util::kLogWarning;

namespace {

// These system paths go through platform::Resolve before each use, so none of them should be
// opened or copied directly.
const char kKfdProc[] = "/sys/devices/virtual/kfd/kfd/proc";
const char kTopology[] = "/sys/devices/virtual/kfd/kfd/topology";
const char kKfdProcess[] = "/sys/kernel/debug/kfd/process";
const char kServiceLog[] = "/var/log/qxmgr";
const char kVersion[] = "/opt/qxhal/.info/version";
// Ring files start with a prefix the decoders skip.
constexpr size_t kRingPrefix = 12;

// "qxcapture_%Y%m%d_%H%M%S.<microseconds>" of now.
std::string CaptureDirName() {
  struct timeval now;
  gettimeofday(&now, nullptr);
  struct tm local;
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  return std::string("qxcapture_") + stamp + "." + std::to_string(now.tv_usec);
}

bool MakeDir(const std::string &path) {
  // A directory that already exists counts as success, but a plain file of that name does not.
  // errno has to be read before another call can change it.
  if (mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && util::Path::IsDirectory(path)))
    return true;
  LW_LOG(kLogError, "Create dir: %s failed.\n", path);
  return false;
}

// A failed write is only logged, so one lost report does not stop the rest of a capture.
void WriteInfo(const std::string &path, const std::string &text, const char *failure) {
  if (!util::File(path).WriteText(text, false))
    LW_LOG(kLogWarning, failure);
}

// One mapped input file for the decoders.
class MappedFile {
 public:
  // A failed mapping, which includes an empty file, leaves data_ null; ok() then reports false and
  // the destructor has nothing to unmap.
  explicit MappedFile(const std::string &path) {
    if (!MemoryMapFile(path.c_str(), &data_, &size_))
      data_ = nullptr;
  }
  ~MappedFile() {
    if (data_ != nullptr)
      MemoryUnmapFile(data_, size_);
  }
  // A copy would unmap the same range a second time.
  MappedFile(const MappedFile &) = delete;
  MappedFile &operator=(const MappedFile &) = delete;
  const uint8_t *data() const { return static_cast<const uint8_t *>(data_); }
  size_t size() const { return size_; }
  bool ok() const { return data_ != nullptr; }

 private:
  void *data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

// Spawns the child, drains its pipe if there is one, then waits for it. The exit status is not
// passed on, so a command that starts and then fails still gives true. Standard error stays that
// of this process.
bool ProcessInfo::ExecCommand(const std::vector<std::string> &argv, std::string *result,
                              const std::string &output_file) {
  if (argv.empty())
    return false;
  // argv is built before the child exists.
  std::vector<std::string> words = argv;
  // These pointers lead into `words`, which must stay unchanged until the spawn; the null pointer
  // ends the list.
  std::vector<char *> c_argv;
  for (std::string &w : words)
    c_argv.push_back(w.data());
  c_argv.push_back(nullptr);
  int out_fd = -1, pipe_fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A child that asks for input gets end of file instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!output_file.empty()) {
    // O_NOFOLLOW refuses a symbolic link as the output file. O_CLOEXEC closes this descriptor in
    // the child, while the copy that dup2 puts on standard output stays open there.
    out_fd = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (out_fd >= 0)
      posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  } else if (result != nullptr && pipe2(pipe_fds, O_CLOEXEC) == 0) {
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  }
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, c_argv[0], &actions, nullptr, c_argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out_fd >= 0)
    close(out_fd);
  // The parent must drop its write end before reading: while it is open, read never reports end of
  // file and the loop below would hang.
  if (pipe_fds[1] >= 0)
    close(pipe_fds[1]);
  if (spawned != 0) {
    if (pipe_fds[0] >= 0)
      close(pipe_fds[0]);
    LW_LOG(kLogError, "popen: %s failed.\n", argv[0]);
    return false;
  }
  // The pipe is drained before waitpid because a child that fills it blocks in write and would
  // never exit.
  if (pipe_fds[0] >= 0) {
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(pipe_fds[0], chunk, sizeof chunk);
      // An interrupted read is tried again; end of file or another error ends the loop and keeps
      // what has arrived.
      if (n > 0)
        result->append(chunk, static_cast<size_t>(n));
      else if (!(n < 0 && errno == EINTR))
        break;
    }
    close(pipe_fds[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

// The "--" keeps a path that starts with a dash from being taken as an option. As with
// ExecCommand, true says only that cp started.
bool ProcessInfo::CopyDirectory(const std::string &src, const std::string &dst) {
  LW_LOG(kLogDebug, "%s src: %s dst: %s\n", "CopyDirectory", src, dst);
  return ExecCommand({"cp", "-rf", "--", src, dst});
}

// Callers append their own -ex command to this list, which places it after the display settings.
std::vector<std::string> ProcessInfo::DebuggerArgs(int pid) const {
  return {"vorn", "--batch", "--quiet", "-nx", "-ex", "set width 0", "-ex", "set height 0",
          "-ex", "set pagination no", "-p", std::to_string(pid)};
}

bool ProcessInfo::BackTrace(int pid, std::string &back_trace) {
  std::vector<std::string> argv = DebuggerArgs(pid);
  argv.insert(argv.end(), {"-ex", "thread apply all bt"});
  return ExecCommand(argv, &back_trace);
}

bool ProcessInfo::ReadMemory(int pid, const std::string &address, int size) {
  if (pid < 1) {
    LW_LOG(kLogFatal, "Invlid pid: %d\n", pid);
    return false;
  }
  if (!IsGpuProcess(pid))
    return false;

  // The size is in bytes and the debugger counts 4-byte words: 64 gives "x/16wx". Without a
  // positive size, four words are read.
  const int words = size > 0 ? size / 4 : 4;
  std::vector<std::string> argv = DebuggerArgs(pid);
  argv.insert(argv.end(), {"-ex", "x/" + std::to_string(words) + "wx " + address});
  std::string result;
  if (!ExecCommand(argv, &result))
    return false;
  std::fwrite(result.data(), 1, result.size(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
  return true;
}

bool ProcessInfo::GenWaveInfo(const WaveStateInfo *wave_state, std::string &info) {
  WaveTextOptions options;
  options.se_high_bit = 15;
  AppendWaveStateText(*wave_state, options, info);
  return true;
}

bool ProcessInfo::ParseAql(const std::string &path) {
  MappedFile file(path);
  if (!file.ok()) {
    LW_LOG(kLogFatal, "Map: %s failed.\n", path);
    return false;
  }
  std::string text;
  // The size test keeps the unsigned subtraction from wrapping on a file shorter than the prefix,
  // and the division drops a partial last slot: 4108 bytes give (4108 - 12) / 64 = 64 slots.
  const size_t slots = file.size() > kRingPrefix ? (file.size() - kRingPrefix) / kAqlSlotSize : 0;
  for (size_t i = 0; i < slots; ++i) {
    text += "\npacket index: " + std::to_string(i) + "\n";
    const uint8_t *slot = file.data() + kRingPrefix + i * kAqlSlotSize;
    AppendAqlSlot(slot, AqlSlotHeader(slot), false, text);
  }
  std::puts(text.c_str());
  std::fflush(stdout);
  return true;
}

bool ProcessInfo::ParseSdma(const std::string &path) {
  MappedFile file(path);
  if (!file.ok()) {
    LW_LOG(kLogFatal, "Map: %s failed.\n", path);
    return false;
  }
  std::string text;
  const size_t size = file.size() > kRingPrefix ? file.size() - kRingPrefix : 0;
  // With nothing behind the prefix the offset stays 0, so the pointer does not leave a mapping
  // shorter than 12 bytes.
  AppendSdmaPackets(file.data() + (size != 0 ? kRingPrefix : 0), size, text);
  std::puts(text.c_str());
  std::fflush(stdout);
  return true;
}

// False is returned only when the file can't be mapped; a damaged save area is logged and still
// gives true. A granularity of 0, the option's default, makes the walk use 4.
bool ProcessInfo::ParseCWSR(const std::string &path, int vgpr_granularity) {
  LW_LOG(kLogInfo, "%s: %s vgpr_granularity: %d\n", "ParseCWSR", path, vgpr_granularity);
  MappedFile file(path);
  if (!file.ok()) {
    LW_LOG(kLogFatal, "Map: %s failed.\n", path);
    return false;
  }
  context_save_area_header_t header;
  // A file too short for the header skips this block, and the walk below then reports it as
  // kOutOfArea.
  if (ReadCwsrHeader(file.data(), file.size(), header)) {
    if (!CwsrHeaderConsistent(header)) {
      LW_LOG(kLogError, "Ctrl stack / context save address check fail\n");
      return true;
    }
    LW_LOG(kLogInfo, "ctl_stack_ndw: %d\n", static_cast<int>(header.ctrl_stack_size / 4));
  }
  std::vector<WaveStateInfo> waves;
  // Text is built only after kOk, so waves collected before the walk met an error are not printed.
  switch (WalkContextSaveArea(file.data(), file.size(), vgpr_granularity, waves)) {
    case CwsrWalkStatus::kOk:
      break;
    case CwsrWalkStatus::kBadHeader:
      LW_LOG(kLogError, "Ctrl stack / context save address check fail\n");
      return true;
    case CwsrWalkStatus::kSizeMismatch:
      LW_LOG(kLogError, "Context save size check fail\n");
      return true;
    case CwsrWalkStatus::kOutOfArea:
      LW_LOG(kLogError, "Context save area points outside the file of %lu bytes\n",
             static_cast<unsigned long>(file.size()));
      return true;
  }
  std::string text;
  // Each wave points into the mapped file for its registers and LDS, so the text must be made
  // while `file` is still alive.
  for (const WaveStateInfo &wave : waves)
    GenWaveInfo(&wave, text);
  std::puts(text.c_str());
  std::fflush(stdout);
  return true;
}

// A full capture goes ahead of a memory read, and both go ahead of the file decoders; among the
// decoders the first path given wins, in the order AQL, SDMA, context save. The status dumps come
// last.
bool ProcessInfo::Capture(const ProcessOptions &options, bool no_driver) {
  reg_mgr_.SetRWMode(no_driver ? REGRW_SMN : REGRW_DRV);
  // The file decoders read saved files only; they run without a device.
  if (!options.dump_all && options.address.empty()) {
    if (!options.aql_ring.empty())
      return ParseAql(options.aql_ring);
    if (!options.sdma_ring.empty())
      return ParseSdma(options.sdma_ring);
    if (!options.context_buffer.empty())
      return ParseCWSR(options.context_buffer, options.vgpr_gran);
  }
  const int count = reg_mgr_.GetDeviceCount();
  if (count <= 0) {
    LW_LOG(kLogError, "No device found.\n");
    return false;
  }
  if (options.dump_all)
    return CaptureProcessInfo(options.pid);
  if (!options.address.empty())
    return ReadMemory(options.pid, options.address, options.size);
  struct StatusDump {
    bool wanted;
    const char *dir, *failure;
    bool (ProcessInfo::*capture)(int, std::string &);
  } dumps[] = {{options.dump_mec_status, "./mec_info", "Write mec info failed.\n",
                &ProcessInfo::CaptureMecStatus},
               {options.dump_sdma_status, "./sdma_info", "Write sdma info failed.\n",
                &ProcessInfo::CaptureSdmaStatus}};
  // A run makes at most one of these dumps, the first one wanted in table order, with one file per
  // device such as ./mec_info/node0.
  for (const StatusDump &d : dumps) {
    if (!d.wanted)
      continue;
    // The result is ignored so that an existing directory is reused; if it could not be made, the
    // writes below log their own warnings.
    mkdir(d.dir, 0755);
    for (int n = 0; n < count; ++n) {
      std::string info;
      (this->*d.capture)(n, info);
      WriteInfo(std::string(d.dir) + "/node" + std::to_string(n), info, d.failure);
    }
    return true;
  }
  return true;
}

// A process the driver knows: it has an entry in the driver's process list.
bool ProcessInfo::IsGpuProcess(int pid) {
  const std::string entry = platform::Resolve(std::string(kKfdProc) + "/" + std::to_string(pid));
  struct stat st;
  if (stat(entry.c_str(), &st) == 0)
    return true;
  LW_LOG(kLogError, "Process %d is not a GPU process: %s does not exist.\n", pid, entry);
  return false;
}

// A pid below 1 means every process in the driver's list. Only an unknown pid or a directory that
// can't be made gives false; failed copies, commands and writes leave gaps in the capture and it
// goes on.
bool ProcessInfo::CaptureProcessInfo(int pid) {
  if (pid > 0 && !IsGpuProcess(pid))
    return false;
  std::vector<int> pids;
  if (pid < 1) {
    LW_LOG(kLogDebug, "Dump all process!\n");
    // If the list can't be opened, no back traces are taken but the rest of the capture still
    // runs.
    if (DIR *dir = opendir(platform::Resolve(kKfdProc).c_str())) {
      while (dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
          continue;
        const int p = static_cast<int>(std::strtol(name.c_str(), nullptr, 10));
        LW_LOG(kLogDebug, "%s: %d\n", "CaptureProcessInfo", p);
        pids.push_back(p);
      }
      closedir(dir);
    }
  } else {
    pids.push_back(pid);
  }
  std::string cwd = util::Path::GetCurrentPath();
  // The fallback works both as the prefix of dump_dir and as the directory given to tar.
  if (cwd.empty())
    cwd = ".";
  const std::string name = CaptureDirName();
  const std::string dump_dir = cwd + "/" + name;
  LW_LOG(kLogDebug, "dump_dir: %s\n", dump_dir);
  // MakeDir creates one level at a time, so the parent has to come first.
  if (!MakeDir(dump_dir) || !MakeDir(dump_dir + "/back_trace"))
    return false;
  for (int p : pids) {
    // ExecCommand appends, so each process needs a fresh string to keep its trace apart from the
    // others.
    std::string text;
    BackTrace(p, text);
    WriteInfo(dump_dir + "/back_trace/" + std::to_string(p) + ".bt", text,
              "Write back trace failed.\n");
  }
  // The target already exists, so cp places the tree inside it under the tree's own last name.
  CopyDirectory(platform::Resolve(kTopology), dump_dir);
  if (!MakeDir(dump_dir + "/kfd_process"))
    return false;
  CopyDirectory(platform::Resolve(pid > 0 ? std::string(kKfdProcess) + "/" + std::to_string(pid)
                                          : std::string(kKfdProcess)),
                dump_dir + "/kfd_process");
  // The kernel log of this machine: a simulated machine's own stand-in,
  // never the host's.
  ExecCommand({platform::ResolveProgram("dmesg")}, nullptr, dump_dir + "/dmesg.txt");
  CopyDirectory(platform::Resolve(kServiceLog), dump_dir);
  const int count = reg_mgr_.GetDeviceCount();
  struct StatusDump {
    const char *dir, *failure;
    bool (ProcessInfo::*capture)(int, std::string &);
  } dumps[] = {{"/mec_info", "Write mec info failed.\n", &ProcessInfo::CaptureMecStatus},
               {"/sdma_info", "Write sdma info failed.\n", &ProcessInfo::CaptureSdmaStatus}};
  for (const StatusDump &d : dumps) {
    if (!MakeDir(dump_dir + d.dir))
      return false;
    for (int n = 0; n < count; ++n) {
      std::string info;
      (this->*d.capture)(n, info);
      WriteInfo(dump_dir + d.dir + "/node" + std::to_string(n), info, d.failure);
    }
  }
  // The wave dumps come from new runs of this same program in its "waves" mode, with their output
  // sent to files.
  const std::string self = util::Path::GetProcessPath();
  mkdir((dump_dir + "/waves").c_str(), 0755);
  for (int n = 0; n < count; ++n)
    for (int k = 0; k < 3; ++k) {
      // Each device gets three rounds of two files: device 1 in round 2 writes node1_top2 and
      // node1_register2. ExecCommand waits for each run, so the two never read the device at the
      // same time.
      const std::string node = dump_dir + "/waves/node" + std::to_string(n);
      ExecCommand({self, "waves", "-t", "-d", std::to_string(n)}, nullptr,
                  node + "_top" + std::to_string(k));
      ExecCommand({self, "waves", "-w", "-d", std::to_string(n)}, nullptr,
                  node + "_register" + std::to_string(k));
      util::MicroSleep(100000);
    }
  CopyDirectory(platform::Resolve(kVersion), dump_dir);
  // This must stay last, since the archive holds only what is in the directory by now. Changing to
  // cwd and naming the directory alone makes the entries start with its name instead of the full
  // path. The directory itself is kept.
  ExecCommand({"tar", "-zcf", dump_dir + ".tar.gz", "-C", cwd, "--", name});
  return true;
}

// The first check is sampled ten times under separators numbered 0 to 9, with a pause after each;
// the others run once. All of them add to the same `info`, so call order is report order.
bool ProcessInfo::CaptureMecStatus(int node, std::string &info) {
  MecInfo mec(node, reg_mgr_);
  for (int i = 0; i < 10; ++i) {
    info += util::StrFormat("=================%d==================\n", i);
    mec.CpcF32mtCheck(info);
    util::MicroSleep(100000);
  }
  mec.CpfFetcherCheck(info);
  mec.CpfHqdCheck(info);
  mec.CpcParserCheck(info);
  mec.DispatchCheck(info);
  mec.SpiCheck(info);
  mec.TraversalWRptrCheck(info);
  mec.CheckMapQueue(info);
  return true;
}

bool ProcessInfo::CaptureSdmaStatus(int node, std::string &info) {
  SdmaInfo sdma(node, reg_mgr_);
  sdma.SdmaMonitor(info);
  return true;
}
