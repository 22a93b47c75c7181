// Start-up, kernel interfaces and tear-down of the command server.
#include "qxmgr/cmdserver.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/driver/driver_port.h"
#include "platform/paths/paths.h"
#include "platform/uevent/uevent.h"
#include "platform/abi/kbox_ioctl.h"
#include "platform/abi/mkfd_ioctl.h"
#include "platform/service/service.h"
#include "util/lwlogger.h"
#include "util/misc.h"

namespace {

// Both figures make one limit: 301 polls of 100,000 microseconds let RegisterQxUdsSpace wait about
// 30 seconds for mkfd to be opened.
constexpr int kMkfdWaitPolls = 301;
constexpr int64_t kMkfdWaitUs = 100000;
constexpr int kLogThreadExitPolls = 3001;
// Serves as milliseconds for StopListener and as a count of 1 ms sleeps in WaitForThreads, so
// either use comes to about 3 seconds.
constexpr int kThreadStopTimeoutMs = 3000;

void EncodeTopologyTick(void *arg) { static_cast<CmdServer *>(arg)->TickTopology(); }

}  // namespace

// The eventfd is non-blocking, so the write in the destructor cannot hang. If eventfd fails, the
// member is -1, which the destructor tests before each use.
CmdServer::CmdServer()
    : socket_name_(platform::ServiceSocketName()),
      kernel_wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// The order matters: the stop flag comes first, so that StartDriverLogThread and
// StartExceptionListener refuse new work and the wait in RegisterQxUdsSpace ends. The threads are
// then woken and waited for, and only after that are the descriptors they may use closed.
CmdServer::~CmdServer() {
  is_stopping_.store(true);
  // No snapshot may run on a released object.
  topo_timer_.KillTimer(2 * topology_period_ms_ + 1000);
  if (kernel_wake_fd_ != -1) {
    // An eventfd stays readable until its count is read, so a poll on it that begins after this
    // write still returns at once.
    uint64_t one = 1;
    ssize_t ignored = write(kernel_wake_fd_, &one, sizeof(one));
    (void)ignored;
  }
  ReleaseDriverResource();
  exception_.StopListener(kThreadStopTimeoutMs);
  WaitForThreads();
  // A recording thread started by a late uevent is stopped as well.
  ReleaseDriverResource();
  // The exchange leaves -1 behind, so a later load of the member cannot pick up the number of a
  // closed descriptor.
  int fd = netlink_sockfd_.exchange(-1);
  if (fd >= 0) close(fd);
  if (kernel_wake_fd_ != -1) close(kernel_wake_fd_);
}

// The counted threads are detached and cannot be joined, so the counter is polled instead. The
// wait gives up after 3000 sleeps of 1 ms, even if a thread still runs.
void CmdServer::WaitForThreads() {
  for (int waited = 0; running_threads_.load() > 0 && waited < kThreadStopTimeoutMs; ++waited)
    util::MicroSleep(1000);
}

bool CmdServer::Run() {
  if (!uds_server_.Create(socket_name_)) {
    LW_FATAL("Server create failed: %s\n", util::GetLastError());
    return false;
  }
  uds_server_.Register([this](int pid) { AddClient(pid); }, [this](int pid) { DelClient(pid); },
                       [this](int pid, char *data, int size) { RecvData(pid, data, size); },
                       [this](util::UdsStatus status, const std::string &text) {
                         HandleException(status, text);
                       });
  uds_server_.RegisterDrained([this](int pid) { ServeBuffer(pid); });
  // The result is not used: after a failed device load or compatibility check the server still
  // runs, with the reason kept in server_status_.
  InitServer();
  LW_INFO("Command server is running...\n");
  bool result = uds_server_.Run(-1);
  if (!result) LW_FATAL("Server run failed: %s\n", util::GetLastError());
  return result;
}

bool CmdServer::InitServer() {
  LoadModuleVersion();
  is_server_matched_ = CheckServerVerison();

  bool has_driver = IsComputeDriverExist();
  // Without the driver the devices are looked for on the PCI bus; the log
  // names the file that decided it, for a machine that was meant to have it.
  if (!has_driver)
    LW_INFO("The compute driver is not loaded ('%s' is missing or not live), searching devices on the PCI bus\n",
            platform::Resolve("/sys/module/qxzmu/initstate"));
  if (!device_manager_.LoadDevices(has_driver)) {
    server_status_.store(SRV_STATUS_LOAD_DEV_ERROR);
    device_manager_.UnLoadDevices();
    return false;
  }
  if (!device_manager_.CheckDevicesCompatible()) {
    server_status_.store(SRV_STATUS_DEVICE_INCOMPATIBLE);
    device_manager_.UnLoadDevices();
    return false;
  }

  // The socket is connected before the driver is loaded further down, so kernel events raised by
  // that load can already be queued on it.
  if (ConnectKernel()) StartKernelEventThread();

  exception_.Register([this](const ExceptionMsg &record) { SendException(record); });

  bool config_loaded = LoadConfig();

  // When the server is not to load the driver itself, it attaches to whatever is already loaded;
  // the other branch replaces the driver.
  if (is_disable_driver_op_ || !is_auto_load_driver_) {
    if (IsLogDriverExist()) StartDriverLogThread();
    if (IsComputeDriverExist()) {
      is_driver_matched_.store(CheckDriverVersion());
      RegisterQxUdsSpace();
      StartExceptionListener();
    }
  } else {
    // One device that reports not ready vetoes the load for all. A missing device or a failed read
    // is only logged and skipped: if device 0 cannot be read and device 1 is not ready, the load
    // is still held back.
    bool switch_ready = true;
    int count = device_manager_.GetDeviceCount();
    for (int i = 0; i < count; ++i) {
      DeviceBase *device = device_manager_.GetDevice(i);
      if (device == nullptr) {
        LW_ERROR("Invalid device %d when check vbios status\n", i);
        continue;
      }
      uint32_t value = 0;
      if (!device->ReadRegister(kVbiosStatusRegister, value)) {
        LW_ERROR("Read vbios status failed by device %d\n", i);
        continue;
      }
      if (value == kVbiosSwitchNotReady) {
        LW_INFO("The driver is not loaded automatically because qxswitch is not ready\n");
        switch_ready = false;
        break;
      }
    }
    device_manager_.UnLoadDevices();
    // Evaluated left to right, so without a loaded configuration the present driver is left alone,
    // and LoadDriver runs only after UnloadDriver has succeeded.
    if (switch_ready && config_loaded && UnloadDriver() && LoadDriver())
      device_manager_.OpenMkfd();
  }

  // The first snapshot is taken before any request is served, so a client
  // that connects as soon as the socket is up finds the topology ready.
  EncodeTopology();
  if (topo_timer_.StartTimer(topology_period_ms_, EncodeTopologyTick, this) == util::TIMER_ERROR)
    LW_ERROR("Start topology timer failed: %s\n", util::GetLastError());

  device_manager_.UnLoadDevices();
  return true;
}

// An opener set in kernel_socket_opener_ takes the place of the platform call. The descriptor is
// stored only on success, so a failure leaves netlink_sockfd_ as it was.
bool CmdServer::ConnectKernel() {
  int fd = -1;
  if (kernel_socket_opener_) {
    fd = kernel_socket_opener_();
    if (fd < 0) {
      LW_ERROR("Create netlink socket failed: %s\n", strerror(errno));
      return false;
    }
  } else {
    const char *step = "create";
    fd = platform::OpenKernelEvents(&step);
    if (fd < 0) {
      if (std::string(step) == "bind")
        LW_ERROR("Bind netlink socket failed: %s\n", strerror(errno));
      else
        LW_ERROR("Create netlink socket failed: %s\n", strerror(errno));
      return false;
    }
  }
  netlink_sockfd_.store(fd);
  LW_INFO("Connected to the kernel\n");
  return true;
}

// Runs on the caller's thread, so InitServer is held up while mkfd is not open. The request is
// made however the wait ends, and its result alone decides what is returned.
bool CmdServer::RegisterQxUdsSpace() {
  for (int i = 0; i < kMkfdWaitPolls && !is_stopping_.load(); ++i) {
    if (device_manager_.IsMkfdOpened()) break;
    util::MicroSleep(kMkfdWaitUs);
  }
  mkfd_ioctl_register_qxuds_space_args args{};
  args.reserve = 0;
  bool result = device_manager_.MkfdIoctl(MKFD_IOC_REGISTER_QXUDS_SPACE, &args);
  if (result)
    LW_INFO("The qxuds space is successfully registered\n");
  else
    LW_ERROR("Register qxuds space failed: %s\n", strerror(errno));
  return result;
}

// Closes mkfd, then stops the log recording and closes its device. With no kbox descriptor open it
// ends after the first step, which lets the destructor call it twice.
void CmdServer::ReleaseDriverResource() {
  device_manager_.CloseMkfd();
  int fd = kbox_fd_.load();
  if (fd < 0) return;
  // Set before the wake-up, so that a recording loop roused by it finds the flag already raised.
  is_killed_log_thread_.store(true);
  kbox_read_args args{};
  // An interrupted or momentarily refused wake-up is repeated; any other error is logged, and the
  // wait for the thread follows all the same.
  while (platform::Driver().Ioctl(fd, KBOX_IOC_WAKEUP, &args) < 0) {
    if (errno == EINTR || errno == EAGAIN) continue;
    LW_ERROR("Wakeup driver logs failed: %s\n", strerror(errno));
    break;
  }
  bool exited = false;
  for (int i = 0; i < kLogThreadExitPolls; ++i) {
    if (is_exited_log_thread_.load()) {
      exited = true;
      break;
    }
    util::MicroSleep(1000);
  }
  if (!exited) LW_ERROR("Exit record driver logs timeout\n");
  // Closes the descriptor only if the member still holds the one loaded above, so one that was
  // replaced or already withdrawn in the meantime is not closed here.
  if (kbox_fd_.compare_exchange_strong(fd, -1)) platform::Driver().Close(fd);
}

bool CmdServer::Ioctl(int fd, unsigned long request, void *arg) {
  return platform::IoctlRetrying(fd, request, arg) >= 0;
}

bool CmdServer::StartCountedThread(void (CmdServer::*body)(), std::string &error) {
  // Counted before the thread exists, so WaitForThreads cannot read zero between the start and the
  // first step of the body. The catch takes the count back when no thread could be created.
  running_threads_.fetch_add(1);
  try {
    std::thread([this, body] {
      (this->*body)();
      // This must stay the thread's last use of the object: once the count is zero, the destructor
      // may go on and finish.
      running_threads_.fetch_sub(1);
    }).detach();
  } catch (const std::exception &e) {
    running_threads_.fetch_sub(1);
    error = e.what();
    return false;
  }
  return true;
}

void CmdServer::StartKernelEventThread() {
  std::string error;
  if (!StartCountedThread(&CmdServer::HandleKernelEvent, error))
    LW_ERROR("Start kernel event thread failed: %s\n", error);
}

bool CmdServer::StartDriverLogThread() {
  if (is_stopping_.load()) return false;
  // One recording loop at a time: a running one is stopped before the next
  // opens the device again.
  if (!is_exited_log_thread_.load()) {
    int fd = kbox_fd_.load();
    if (fd >= 0) {
      is_killed_log_thread_.store(true);
      kbox_read_args args{};
      Ioctl(fd, KBOX_IOC_WAKEUP, &args);
      for (int i = 0; i < kLogThreadExitPolls && !is_exited_log_thread_.load(); ++i)
        util::MicroSleep(1000);
    }
  }
  std::string error;
  if (!StartCountedThread(&CmdServer::RecordDriverLogs, error)) {
    LW_ERROR("Start driver log thread failed: %s\n", error);
    return false;
  }
  return true;
}

// The listener is started only after the driver connection succeeds; false also means that the
// server is already stopping.
bool CmdServer::StartExceptionListener() {
  if (is_stopping_.load()) return false;
  if (!exception_.ConnectDriver()) return false;
  return exception_.StartListener();
}
