// Device exception listener: receives the kernel driver's event records from
// its socket, logs them, keeps the exception records until a successful
// device reset and hands every new record to a callback.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/abi/qxmgr_protocol.h"

// Event kinds of the driver's records.
enum qxzmu_event : uint32_t {
  QXZMU_EVENT_PCIE_LINK_DOWN = 0,
  QXZMU_EVENT_RESET_BEGIN = 1,
  QXZMU_EVENT_RESET_FINISH = 2,
  QXZMU_EVENT_RASINFO = 3,
  QXZMU_EVENT_UNMAP_TIMEOUT = 4,
  QXZMU_EVENT_PROCESS_QUEUE_HANG = 5,
  QXZMU_EVENT_PROCESS_QUEUE_RECOVER = 6,
  QXZMU_EVENT_OVER_TEMPERATURE = 7,
};

// Hardware blocks that RAS events name.
enum qxzmu_module : uint32_t {
  QXZMU_RAS_MODULE__UMC = 0,
  QXZMU_RAS_MODULE__SDMA,
  QXZMU_RAS_MODULE__GFX,
  QXZMU_RAS_MODULE__MMHUB,
  QXZMU_RAS_MODULE__ATHUB,
  QXZMU_RAS_MODULE__PCIE_BIF,
  QXZMU_RAS_MODULE__HDP,
  QXZMU_RAS_MODULE__XGMI_WAFL,
  QXZMU_RAS_MODULE__DF,
  QXZMU_RAS_MODULE__SMN,
  QXZMU_RAS_MODULE__SEM,
  QXZMU_RAS_MODULE__MP0,
  QXZMU_RAS_MODULE__MP1,
  QXZMU_RAS_MODULE__FUSE,
  QXZMU_RAS_MCA_MODULE__MP0,
  QXZMU_RAS_MCA_MODULE__MP1,
  QXZMU_RAS_MCA_MODULE__MPIO,
  QXZMU_RAS_MCA_MODULE__IOHC,
  QXZMU_RAS_MODULE_ALL,
};

struct ras_info {
  qxzmu_module module_id;
  uint32_t pad;
  uint64_t ce_count;
  uint64_t ue_count;
};

struct proc_qinfo {
  int32_t pid;  // pid_t of the driver's record
  uint32_t queue_id;
};

// One event record of the driver's socket, 32 bytes.
struct qxzmu_message {
  uint32_t gpu_id;
  qxzmu_event event_id;
  union {
    ras_info ras;
    proc_qinfo pqinfo;
    int32_t result;
  } data;
};
static_assert(sizeof(qxzmu_message) == 32, "driver event records are 32 bytes");
static_assert(offsetof(qxzmu_message, data) == 8, "qxzmu_message.data");
static_assert(offsetof(ras_info, ce_count) == 8 && offsetof(ras_info, ue_count) == 16,
              "ras_info counters");

using SendExcpetionCB = std::function<void(const ExceptionMsg &)>;

class Exception {
 public:
  struct ExceptionInfo {
    int xid;
    const char *msg;
  };
  using ExceptionMap = std::map<qxzmu_event, ExceptionInfo>;

  Exception();
  virtual ~Exception();
  Exception(const Exception &) = delete;
  Exception &operator=(const Exception &) = delete;

  // Stops a running listener thread and connects a new socket to the driver.
  bool ConnectDriver();
  // Starts the listener thread on the connected socket and detaches it.
  bool StartListener();
  // Body of the listener thread; returns when the listener stops.
  void HandleException();
  // Asks a running listener to stop and waits for it (bounded by timeout_ms).
  // Returns false when it was still running at the end of the wait.
  bool StopListener(int timeout_ms);

  void Register(SendExcpetionCB cb);
  int GetExceptionCount();
  // Copies the record at index; false when the index is not below the count.
  bool GetException(int index, ExceptionMsg *out);
  // All kept records, oldest first, taken in one step.
  std::vector<ExceptionMsg> GetExceptions();

  bool IsRunning() const { return is_running_.load(); }

  // Handles one complete record as the listener does (logging, keeping,
  // callback, reset); exposed so the event rules can be exercised directly.
  void ProcessMessage(const qxzmu_message &message);

  static std::string ToString(qxzmu_module module);

 private:
  static const ExceptionMap exception_map_;

  int driver_fd_ = -1;
  std::atomic<bool> is_killed_{false};
  std::atomic<bool> is_running_{false};
  std::mutex records_lock_;  // exception_array_ and send_excption_cb_
  std::vector<ExceptionMsg> exception_array_;
  SendExcpetionCB send_excption_cb_;
  int wake_fd_ = -1;  // eventfd that interrupts the listener's wait
};
