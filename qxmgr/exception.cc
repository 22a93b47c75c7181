// Device exception listener over the driver's event socket.
#include "qxmgr/exception.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <thread>

#include "platform/paths/paths.h"
#include "util/lwlogger.h"
#include "util/misc.h"

namespace {

constexpr const char *kDriverSocketPath = "/var/run/qxzmu_sk";

}  // namespace

const Exception::ExceptionMap Exception::exception_map_ = {
    {QXZMU_EVENT_PCIE_LINK_DOWN, {1001, "pcie link down"}},
    {QXZMU_EVENT_RASINFO, {1002, "receive ras info"}},
    {QXZMU_EVENT_UNMAP_TIMEOUT, {1003, "unmap timeout"}},
    {QXZMU_EVENT_OVER_TEMPERATURE, {1004, "over temperature"}},
};

Exception::Exception() { wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

Exception::~Exception() {
  StopListener(3000);
  if (driver_fd_ != -1) {
    close(driver_fd_);
    driver_fd_ = -1;
  }
  if (wake_fd_ != -1) close(wake_fd_);
}

bool Exception::StopListener(int timeout_ms) {
  if (!is_running_.load()) return true;
  is_killed_.store(true);
  if (wake_fd_ != -1) {
    uint64_t one = 1;
    ssize_t ignored = write(wake_fd_, &one, sizeof(one));
    (void)ignored;
  }
  for (int waited = 0; is_running_.load(); ++waited) {
    if (timeout_ms >= 0 && waited > timeout_ms) return false;
    util::MicroSleep(1000);
  }
  return true;
}

bool Exception::ConnectDriver() {
  StopListener(-1);
  if (driver_fd_ != -1) {
    close(driver_fd_);
    driver_fd_ = -1;
  }
  driver_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (driver_fd_ < 0) {
    LW_ERROR("Create socket failed: %s\n", strerror(errno));
    driver_fd_ = -1;
    return false;
  }
  std::string path = platform::Resolve(kDriverSocketPath);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr.sun_path)) {
    LW_ERROR("Connect to the driver failed: %s\n", strerror(ENAMETOOLONG));
    return false;
  }
  memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (connect(driver_fd_, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
    LW_ERROR("Connect to the driver failed: %s\n", strerror(errno));
    return false;
  }
  LW_INFO("Connected to the kernel driver\n");
  return true;
}

bool Exception::StartListener() {
  if (driver_fd_ < 0) return false;
  // Marked running before the thread exists, so that a later ConnectDriver
  // always waits for this thread rather than closing its socket under it.
  is_killed_.store(false);
  is_running_.store(true);
  try {
    std::thread(&Exception::HandleException, this).detach();
  } catch (const std::exception &e) {
    is_running_.store(false);
    LW_ERROR("Start exception thread failed: %s\n", e.what());
    return false;
  }
  return true;
}

void Exception::HandleException() {
  is_killed_.store(false);
  is_running_.store(true);
  LW_INFO("Start handle exception...\n");
  // A record may arrive in pieces: bytes are collected until all 32 are in.
  char buffer[sizeof(qxzmu_message)] = {};
  size_t filled = 0;
  while (!is_killed_.load()) {
    pollfd fds[2] = {{driver_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    int ready = poll(fds, wake_fd_ != -1 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      LW_ERROR("Receive from the driver failed: %s\n", strerror(errno));
      break;
    }
    if (wake_fd_ != -1 && (fds[1].revents & POLLIN)) {
      uint64_t count = 0;
      ssize_t ignored = read(wake_fd_, &count, sizeof(count));
      (void)ignored;
      continue;
    }
    ssize_t received = recv(driver_fd_, buffer + filled, sizeof(buffer) - filled, 0);
    if (received == 0) {
      LW_INFO("Driver closed when handle exception\n");
      break;
    }
    if (received < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      LW_ERROR("Receive from the driver failed: %s\n", strerror(errno));
      break;
    }
    filled += static_cast<size_t>(received);
    if (filled < sizeof(buffer)) continue;
    qxzmu_message message;
    memcpy(&message, buffer, sizeof(message));
    filled = 0;
    memset(buffer, 0, sizeof(buffer));
    ProcessMessage(message);
  }
  is_killed_.store(false);
  is_running_.store(false);
  LW_INFO("Exit exception handling\n");
}

void Exception::ProcessMessage(const qxzmu_message &message) {
  LW_INFO("Receive message from zmu: 0x%x\n", message.gpu_id);
  ExceptionMsg record;
  memset(&record, 0, sizeof(record));
  record.gpu_id = message.gpu_id;
  record.xid = -1;
  auto kind = exception_map_.find(message.event_id);
  if (kind != exception_map_.end()) {
    record.xid = kind->second.xid;
    strncpy(record.msg, kind->second.msg, sizeof(record.msg) - 1);
  }

  bool keep = false;
  switch (message.event_id) {
    case QXZMU_EVENT_PCIE_LINK_DOWN:
      LW_INFO("Receive pcie link down message!\n");
      keep = true;
      break;
    case QXZMU_EVENT_RESET_BEGIN:
      LW_INFO("Receive zmu reset begin message!\n");
      break;
    case QXZMU_EVENT_RESET_FINISH:
      LW_INFO("Receive zmu reset end message, result: %d\n", message.data.result);
      if (message.data.result == 0) {
        std::lock_guard<std::mutex> guard(records_lock_);
        exception_array_.clear();
      }
      break;
    case QXZMU_EVENT_RASINFO:
      LW_INFO("Receive ras info, module: %s, ue: %" PRIu64 ", ce: %" PRIu64 "\n",
              ToString(message.data.ras.module_id), message.data.ras.ue_count,
              message.data.ras.ce_count);
      keep = true;
      break;
    case QXZMU_EVENT_UNMAP_TIMEOUT:
      LW_INFO("Receive unmap timeout message!\n");
      keep = true;
      break;
    case QXZMU_EVENT_PROCESS_QUEUE_HANG:
      LW_INFO("Receive queue hang, process id: %d, queue id:%d\n", message.data.pqinfo.pid,
              static_cast<int>(message.data.pqinfo.queue_id));
      break;
    case QXZMU_EVENT_PROCESS_QUEUE_RECOVER:
      LW_INFO("Receive queue recover, process id: %d, queue id:%d\n", message.data.pqinfo.pid,
              static_cast<int>(message.data.pqinfo.queue_id));
      break;
    case QXZMU_EVENT_OVER_TEMPERATURE:
      LW_INFO("Receive over temperature message!\n");
      keep = true;
      break;
    default:
      LW_INFO("Receive unknown event: %d\n", static_cast<int>(message.event_id));
      break;
  }
  if (!keep) return;

  SendExcpetionCB callback;
  {
    std::lock_guard<std::mutex> guard(records_lock_);
    exception_array_.push_back(record);
    callback = send_excption_cb_;
  }
  if (callback) callback(record);
}

void Exception::Register(SendExcpetionCB cb) {
  std::lock_guard<std::mutex> guard(records_lock_);
  send_excption_cb_ = std::move(cb);
}

int Exception::GetExceptionCount() {
  std::lock_guard<std::mutex> guard(records_lock_);
  return static_cast<int>(exception_array_.size());
}

bool Exception::GetException(int index, ExceptionMsg *out) {
  std::lock_guard<std::mutex> guard(records_lock_);
  if (index < 0 || static_cast<size_t>(index) >= exception_array_.size() || out == nullptr)
    return false;
  *out = exception_array_[static_cast<size_t>(index)];
  return true;
}

std::vector<ExceptionMsg> Exception::GetExceptions() {
  std::lock_guard<std::mutex> guard(records_lock_);
  return exception_array_;
}

std::string Exception::ToString(qxzmu_module module) {
  static const char *const kNames[] = {
      "UMC", "SDMA", "GFX",  "MMHUB",   "ATHUB",   "PCIE_BIF", "HDP",      "XGMI_WAFL",
      "DF",  "SMN",  "SEM",  "MP0",     "MP1",     "FUSE",     "MCA_MP0",  "MCA_MP1",
      "MCA_MPIO", "MCA_IOHC", "ALL",
  };
  uint32_t index = static_cast<uint32_t>(module);
  if (index >= sizeof(kNames) / sizeof(kNames[0])) return "UNKNOWN";
  return kNames[index];
}
