// Kernel-module uevents and the recording of the driver's log.
#include <fcntl.h>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/time.h>

#include "platform/driver/driver_port.h"
#include "platform/abi/kbox_ioctl.h"
#include "platform/paths/paths.h"
#include "qxmgr/cmdserver.h"
#include "qxmgr/driver_logger.h"
#include "util/file.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/path.h"

namespace {

constexpr size_t kUeventSize = 1024;
constexpr size_t kLogBufferSize = 131072;
constexpr int kKboxWaitPolls = 31;
constexpr int64_t kKboxWaitUs = 100000;
constexpr const char *kKboxDevice = "/dev/kbox";
constexpr const char *kKboxEnableFile = "/sys/module/qxkcl/parameters/kbox_enable";
constexpr const char *kLogDir = "/var/log/qxmgr";

// The module name is compared with its terminating zero byte, so that
// "qxkcl_extra" is not taken for "qxkcl".
constexpr char kLogModuleAdded[] = "add@/module/qxkcl";
constexpr char kComputeModuleAdded[] = "add@/module/qxzmu";
static_assert(sizeof(kLogModuleAdded) == 18 && sizeof(kComputeModuleAdded) == 18);

}  // namespace

void CmdServer::HandleKernelEvent() {
  // Counted while it runs, so that the destructor waits for it.
  running_threads_.fetch_add(1);
  struct Done {
    std::atomic<int> &count;
    ~Done() { count.fetch_sub(1); }
  } done{running_threads_};
  int fd = netlink_sockfd_.load();
  if (fd < 0) {
    LW_ERROR("The kernel event was not initialized\n");
    return;
  }
  LW_INFO("Start handle kernel event...\n");
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {kernel_wake_fd_, POLLIN, 0}};
    int ready = poll(fds, kernel_wake_fd_ != -1 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      LW_ERROR("Receive from the kernel failed: %s\n", strerror(errno));
      break;
    }
    if (is_stopping_.load() || (kernel_wake_fd_ != -1 && (fds[1].revents & POLLIN))) break;

    char buffer[kUeventSize] = {};
    sockaddr_storage from{};
    socklen_t from_len = sizeof(from);
    ssize_t n = recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr *>(&from), &from_len);
    if (n == 0) {
      LW_INFO("Kernel closed when handle kernel event\n");
      break;
    }
    if (n < 0) {
      // ENOBUFS: a burst overflowed the socket; later events still arrive.
      if (errno == EAGAIN || errno == EINTR || errno == ENOBUFS) continue;
      LW_ERROR("Receive from the kernel failed: %s\n", strerror(errno));
      break;
    }
    // Module events come from the kernel (port id 0); a process that sends
    // to this socket is not believed.
    if (from.ss_family == AF_NETLINK) {
      const auto *sender = reinterpret_cast<const sockaddr_nl *>(&from);
      if (sender->nl_pid != 0) {
        LW_WARNING("Ignore the kernel event from process %u\n", sender->nl_pid);
        continue;
      }
    }
    if (memcmp(buffer, kLogModuleAdded, sizeof(kLogModuleAdded)) == 0) {
      StartDriverLogThread();
    } else if (memcmp(buffer, kComputeModuleAdded, sizeof(kComputeModuleAdded)) == 0) {
      is_driver_matched_.store(CheckDriverVersion());
      RegisterQxUdsSpace();
      StartExceptionListener();
    }
  }
  LW_INFO("Exit kernel event handling\n");
}

bool CmdServer::GetSystemUptime(double &uptime) {
  util::FileHandler handler;
  FILE *fp = handler.Open(platform::Resolve("/proc/uptime"), "r");
  if (fp == nullptr) {
    LW_ERROR("Open '/proc/uptime' failed: %s\n", handler.GetError());
    return false;
  }
  if (fscanf(fp, "%lf", &uptime) != 1) {
    LW_ERROR("Read '/proc/uptime' failed: %s\n", strerror(errno));
    return false;
  }
  return true;
}

std::string CmdServer::CvtLogTime(time_t boottime, char *buf, int &pos) {
  std::string result;
  result.reserve(kLogBufferSize);
  char *line = buf;
  for (;;) {
    char *end = strchr(line, '\n');
    if (end == nullptr) break;
    *end = '\0';
    long seconds = 0;
    long micros = 0;
    if (sscanf(line, "[%ld.%ld]", &seconds, &micros) == 2) {
      time_t when = boottime + seconds;
      struct tm local {};
      localtime_r(&when, &local);
      char stamp[1024] = {};
      strftime(stamp, sizeof(stamp) - 1, "%Y-%m-%d %H:%M:%S", &local);
      result += "[";
      result += stamp;
      if (const char *rest = strchr(line, ']')) result += rest;
      result += "\n";
    } else {
      result += line;
      result += "\n";
    }
    line = end + 1;
  }
  size_t partial = strlen(line);
  if (partial > 0) {
    memmove(buf, line, partial);
    buf[partial] = '\0';
    pos = static_cast<int>(partial);
  } else {
    pos = 0;
  }
  return result;
}

void CmdServer::RecordDriverLogs() {
  std::string enable_path = platform::Resolve(kKboxEnableFile);
  std::string enable;
  util::File enable_file(enable_path);
  if (!enable_file.ReadText(enable)) {
    LW_ERROR("Read '%s' failed: %s\n", enable_path, util::GetLastError());
    return;
  }
  if (util::RightTrim(enable, "\n") == "N") {
    LW_INFO("Driver logging is disabled\n");
    return;
  }
  std::string device = platform::Resolve(kKboxDevice);
  // A server being torn down does not wait for the device.
  for (int i = 0; i < kKboxWaitPolls && !is_stopping_.load() && !util::Path::IsPathExists(device); ++i)
    util::MicroSleep(kKboxWaitUs);

  int old_fd = kbox_fd_.exchange(-1);
  if (old_fd >= 0) platform::Driver().Close(old_fd);
  int fd = platform::Driver().Open(kKboxDevice, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    LW_ERROR("Open %s failed: %s\n", device, strerror(errno));
    return;
  }
  kbox_fd_.store(fd);
  LW_INFO("Start driver logging...\n");
  DriverLogger &logger = DriverLogger::GetDriverLogger();
  logger.SetLogToFile();
  logger.SetKeepFileCount(10);
  logger.SetLogDirectory(platform::Resolve(kLogDir));
  logger.SetLogFileNamePrefix("kernel");

  time_t boottime = 0;
  double uptime = 0;
  if (GetSystemUptime(uptime)) {
    struct timeval now {};
    gettimeofday(&now, nullptr);
    boottime = static_cast<time_t>(static_cast<double>(now.tv_sec) - uptime);
  }

  is_killed_log_thread_.store(false);
  int start_pos = 0;
  is_exited_log_thread_.store(false);
  // One byte of the buffer always stays zero behind the text.
  std::vector<char> storage(kLogBufferSize, '\0');
  char *buffer = storage.data();
  // A tear-down that began before the device was open found no descriptor
  // to wake: the thread ends by itself instead of blocking in a read.
  while (!is_killed_log_thread_.load() && !is_stopping_.load()) {
    if (start_pos >= static_cast<int>(kLogBufferSize) - 1) {
      // A line that fills the whole buffer is written as it stands; its
      // rest continues the same line in the file.
      LW_LOG_TO(logger, util::kLogInfo, "%s", buffer);
      start_pos = 0;
    }
    memset(buffer + start_pos, 0, kLogBufferSize - static_cast<size_t>(start_pos));
    kbox_read_args args{};
    args.buffer = buffer + start_pos;
    args.length = kLogBufferSize - 1 - static_cast<size_t>(start_pos);
    args.copy_len = 0;
    args.is_sync = true;
    if (!Ioctl(fd, KBOX_IOC_READ, &args)) {
      LW_ERROR("Read driver logs failed: %s\n", strerror(errno));
      break;
    }
    if (args.copy_len == 0) continue;
    if (args.copy_len > args.length) args.copy_len = args.length;
    buffer[start_pos + static_cast<int>(args.copy_len)] = '\0';
    if (boottime < 1) {
      LW_LOG_TO(logger, util::kLogInfo, "%s", buffer);
      start_pos = 0;
      continue;
    }
    std::string converted = CvtLogTime(boottime, buffer, start_pos);
    if (!converted.empty()) LW_LOG_TO(logger, util::kLogInfo, "%s", converted);
  }
  is_killed_log_thread_.store(false);
  is_exited_log_thread_.store(true);
  LW_INFO("Exit driver logging\n");
}
