// The device-manager service's core object: the command socket with its
// clients, the service status that gates requests, the device layer, the
// topology snapshot, the exception listener, the configuration file, the
// package versions and the threads that follow the kernel driver.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <json/json.h>

#include "qxmgr/device/device_manager.h"
#include "qxmgr/exception.h"
#include "platform/abi/qxmgr_protocol.h"
#include "qxmgr/ordered_map.h"
#include "qxmgr/topology.h"
#include "qxmgr/topology_snapshot.h"
#include "util/ipc_shm.h"
#include "util/ipc_uds.h"
#include "util/timer.h"

// One connected process.
struct Client {
  int32_t pid = -1;
  int32_t from_type = FROM_TYPE_UNKNOWN;
  int64_t timestamp = 0;  // connection time in microseconds
  process_info proc_info = {-1, -1, -1};
  // Peer credentials of the client's current connection, taken when it was
  // accepted; a client without them is never privileged.
  bool has_credentials = false;
  uid_t uid = static_cast<uid_t>(-1);
  gid_t gid = static_cast<gid_t>(-1);
  std::vector<gid_t> groups;
  std::string name;  // process name, for log lines
  std::string text;  // "name(pid)", the client as log lines show it
};

class CmdServer {
 public:
  static constexpr int kTopologyPeriodMs = 1000;
  static constexpr int kMaxTopologyRetryTicks = 64;
  static constexpr uint32_t kVbiosStatusRegister = 0x381005C;
  static constexpr uint32_t kVbiosSwitchNotReady = 0x10000010;
  // Largest request payload taken; larger data_size values are malformed.
  static constexpr int kMaxRequestDataSize = 65536;

  CmdServer();
  ~CmdServer();
  CmdServer(const CmdServer &) = delete;
  CmdServer &operator=(const CmdServer &) = delete;

  bool Run();
  bool InitServer();
  bool ConnectKernel();
  bool RegisterQxUdsSpace();
  void ReleaseDriverResource();
  static bool Ioctl(int fd, unsigned long request, void *arg);

  // Clients, framing and replies.
  void AddClient(int pid);
  void DelClient(int pid);
  void RecvData(int pid, const char *data, int size);
  void HandleException(util::UdsStatus status, const std::string &text);
  bool HandleCommand(int pid, const Command *cmd);
  bool SendCommand(int pid, CommandType type, const void *payload, int size);
  bool SendErrorCommand(int pid, SrvStatus status);
  bool SendData(int pid, const char *data, int size);
  // A framed message kept by the server (the topology reply), queued
  // without a copy.
  bool SendMessage(int pid, CommandType type, std::shared_ptr<const std::string> message);
  static std::unique_ptr<char[]> PackCommand(CommandType type, const void *payload, int size);
  static std::string GetNameByPid(int pid);
  static std::string ToString(int type);
  static std::vector<std::string> Lsof(const std::string &path);

  // Virtual GPUs, processes and the system mode.
  bool HandleCreateVgpu(int pid, const Command *cmd);
  bool HandleDestroyVgpu(int pid, const Command *cmd);
  bool HandleQueryVgpu(int pid, const Command *cmd);
  bool HandleSetMaxProcessCount(int pid, const Command *cmd);
  bool HandleSetProcessInfo(int pid, const Command *cmd);
  bool HandleGetProcessInfo(int pid, const Command *cmd);
  bool HandleGetSystemMode(int pid, const Command *cmd);

  // Device exceptions.
  void SendException(const ExceptionMsg &record);
  bool HandleGetExceptionInfo(int pid, const Command *cmd);

  // Kernel driver modules.
  static bool IsDriverExist(const std::string &name);
  static bool IsLogDriverExist();
  static bool IsComputeDriverExist();
  static bool IsLoadIommuDriver();
  bool UnloadDriver();
  bool LoadDriver();
  bool HandleLoadDriver(int pid, const Command *cmd);
  bool HandleUnloadDriver(int pid, const Command *cmd);

  // Versions.
  void LoadModuleVersion();
  bool CheckServerVerison();
  bool CheckDriverVersion();
  bool HandleCheckVersion(int pid, const Command *cmd);

  // Configuration file.
  bool LoadConfig();
  bool SaveConfig();
  bool HandleSetAutoLoadDriver(int pid, const Command *cmd);
  bool HandleGetAutoLoadDriver(int pid, const Command *cmd);
  bool HandleSetDriverParams(int pid, const Command *cmd);
  bool HandleGetDriverParams(int pid, const Command *cmd);
  bool HandleSetEccStatus(int pid, const Command *cmd);

  // Kernel-module events and the driver log.
  void HandleKernelEvent();
  void RecordDriverLogs();
  static std::string CvtLogTime(time_t boottime, char *buf, int &pos);
  static bool GetSystemUptime(double &uptime);

  // ECC mode and memory-I/O voltage.
  bool HandleSetEccMode(int pid, const Command *cmd);
  bool HandleGetEccMode(int pid, const Command *cmd);
  bool HandleSetMemIOVoltage(int pid, const Command *cmd);
  bool HandleGetMemIOVoltage(int pid, const Command *cmd);
  bool HandleMemIOVoltage(int pid, const Command *cmd, bool is_set);
  bool LoadEccMode();

  // Topology snapshot.
  void EncodeTopology();
  // The timer's run: after failed encodes the next attempt waits twice as
  // many ticks each time (at most kMaxTopologyRetryTicks), so a lasting
  // fault is logged at a low rate instead of on every tick.
  void TickTopology();
  bool HandleGetTopoInfo(int pid, const Command *cmd);

  // Seams for tests; set before Run.  The socket name defaults to the
  // service's abstract name, the shared-memory names to the snapshot's.
  void SetSocketName(const std::string &name) { socket_name_ = name; }
  void SetTopologyNames(const TopologySnapshotNames &names) { topology_names_ = names; }
  // Tests shorten the period to see snapshots sooner.
  void SetTopologyPeriod(int milliseconds) { topology_period_ms_ = milliseconds; }
  // Replaces the netlink uevent socket (for example by a socketpair end).
  void SetKernelSocketOpener(std::function<int()> opener) { kernel_socket_opener_ = std::move(opener); }
  // Receives every reply instead of the socket server.
  void SetSendHook(std::function<bool(int, const char *, int)> hook) { send_hook_ = std::move(hook); }

  // State readers for tests and log lines.
  SrvStatus GetServerStatus() const { return server_status_.load(); }
  EccMode GetEccMode() const { return ecc_mode_; }
  bool IsAutoLoadDriver() const { return is_auto_load_driver_; }
  bool IsEnableEccMode() const { return is_enable_ecc_mode_; }
  bool IsDisableDriverOp() const { return is_disable_driver_op_; }
  const std::string &GetDriverParams() const { return driver_params_; }
  int GetQfmPid() const { return qfm_pid_.load(); }
  bool IsDriverMatched() const { return is_driver_matched_.load(); }
  bool IsServerMatched() const { return is_server_matched_; }
  const std::map<std::string, std::string> &GetModuleVersions() const { return module_version_map_; }
  Exception &GetExceptionListener() { return exception_; }
  DeviceManager &GetDeviceManager() { return device_manager_; }
  int GetKernelSocket() const { return netlink_sockfd_.load(); }
  const Json::Value &GetConfig() const { return cfg_root_; }

  // Client table access for tests that drive the handlers directly.
  void AddClientWithCredentials(int pid, uid_t uid, gid_t gid);

 private:
  // Text "%s(%d)" of a client for log lines.
  std::string ClientText(int pid);
  // True when the client may change device, driver or service state.
  bool IsPrivilegedClient(int pid);
  static bool IsPrivilegedCommand(int cmd_type);
  // The credentials of the connection the socket server now delivers pid's
  // bytes from; none for a client without a connection.
  void TakePeerCredentials(int pid, Client &client);
  // Frames and serves the complete messages at the start of the current
  // connection's reassembly buffer; partial messages wait for the next
  // read, and the rest waits while the connection's replies pile up.
  void ServeBuffer(int pid);
  std::pair<int, int> BufferKey(int pid) const { return {pid, uds_server_.CurrentConnection()}; }
  // The connection of key is still there to be served.
  bool IsServed(const std::pair<int, int> &key);
  // Sends one exception record to the fault-management client; runs on the
  // loop's thread, to which the listener thread posts it.
  void PushException(const ExceptionMsg &record);
  void ResetTopology();
  bool RunDriverCommand(const std::string &command, bool unloading, const std::string &module);
  // Runs body on a detached thread counted in running_threads_, so that
  // tear-down waits for it; false, with the reason, when none could start.
  bool StartCountedThread(void (CmdServer::*body)(), std::string &error);
  bool StartDriverLogThread();
  bool StartExceptionListener();
  void StartKernelEventThread();
  void WaitForThreads();

  Json::Value cfg_root_;
  util::UdsServer uds_server_;
  util::Timer topo_timer_{false};
  util::ShareMemory topo_mem_;
  util::ShareMemory lock_mem_;
  std::mutex access_lock_;
  // Guarded by access_lock_: the framed reply to a topology request, made
  // once per written snapshot so that no request copies 4 MiB; null while
  // there is no snapshot.
  std::shared_ptr<const std::string> topo_reply_;
  OrderedMap<int, Client> client_map_;
  std::atomic<SrvStatus> topo_status_{SRV_STATUS_TOPO_NOT_INIT};
  std::atomic<SrvStatus> server_status_{SRV_STATUS_SUCCESS};
  Exception exception_;
  Topology topology_;
  std::atomic<int> qfm_pid_{-1};
  std::atomic<int> kbox_fd_{-1};
  std::atomic<int> netlink_sockfd_{-1};
  bool is_enable_ecc_mode_ = true;
  bool is_auto_load_driver_ = true;
  bool is_disable_driver_op_ = false;
  bool is_server_matched_ = false;
  std::atomic<bool> is_driver_matched_{false};
  std::atomic<bool> is_killed_log_thread_{false};
  std::atomic<bool> is_exited_log_thread_{true};
  std::string driver_params_;
  std::atomic<EccMode> ecc_mode_{ECC_INVALID};  // read by the snapshot timer too
  std::map<std::string, std::string> module_version_map_;
  std::atomic<int> max_process_count_{-1};
  DeviceManager device_manager_;

  // Beyond the service's own table: seams, the admin group of the
  // configuration, per-client reassembly buffers and the accounting of the
  // detached threads.
  std::string socket_name_;
  TopologySnapshotNames topology_names_;
  int topology_period_ms_ = kTopologyPeriodMs;
  // Guarded by access_lock_: encodes failed in a row, and the ticks left
  // before the next attempt.
  int topo_failed_encodes_ = 0;
  int topo_ticks_to_retry_ = 0;
  std::function<int()> kernel_socket_opener_;
  std::function<bool(int, const char *, int)> send_hook_;
  bool has_admin_gid_ = false;
  gid_t admin_gid_ = 0;
  // Reassembly buffers by (pid, connection socket): a process may talk
  // over several connections, each a byte stream of its own.  Handlers
  // driven without a socket use connection -1.
  std::map<std::pair<int, int>, std::string> recv_buffers_;
  // Repeated exception reports are counted rather than logged each time.
  std::string last_exception_text_;
  int64_t last_exception_time_ = 0;
  int repeated_exceptions_ = 0;
  std::atomic<bool> is_stopping_{false};
  std::atomic<int> running_threads_{0};
  int kernel_wake_fd_ = -1;  // eventfd that ends the kernel-event thread's wait
};
