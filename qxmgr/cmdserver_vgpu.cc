// Virtual-GPU, process and system-mode requests.
#include <cerrno>
#include <cstring>

#include "platform/paths/paths.h"
#include "platform/abi/mkfd_ioctl.h"
#include "qxmgr/cmdserver.h"
#include "util/lwlogger.h"
#include "util/path.h"

namespace {

// Bits that the four cu_mask words of the protocol records hold.
constexpr uint32_t kMaxCuMaskBits = 128;

// Copies the request's record; false when the payload is shorter than it.
template <typename T>
bool TakeRecord(const Command *cmd, T *out) {
  if (cmd->data_size < static_cast<int32_t>(sizeof(T))) return false;
  memcpy(out, cmd->cmd_data, sizeof(T));
  return true;
}

}  // namespace

// Queries a virtual GPU into a record of the protocol layout; the driver
// fills at most the four words the record holds.
static bool QueryVgpu(DeviceManager &manager, uint32_t gpu_id, uint32_t vgpu_id,
                      uint32_t num_cu_mask, vgpu_query_args *info) {
  uint32_t cu_mask[4] = {};
  mkfd_ioctl_query_vgpu_info_args args{};
  args.gpu_id = gpu_id;
  args.vgpu_id = vgpu_id;
  args.num_cu_mask = num_cu_mask;
  args.cu_mask_ptr = reinterpret_cast<uint64_t>(cu_mask);
  if (!manager.MkfdIoctl(MKFD_IOC_QUERY_VGPU_INFO, &args)) return false;
  info->vram_limit = args.vram_limit;
  info->vram_usage = args.vram_usage;
  info->group_id = args.group_id;
  info->indentifier = args.indentifier;
  memcpy(info->cu_mask, cu_mask, sizeof(cu_mask));
  memcpy(info->se_mask, args.se_mask, sizeof(info->se_mask));
  return true;
}

// Brings one property (type VRAM_LIMIT or CU_MASK) of an existing virtual GPU
// to the request's values.
static bool UpdateVgpu(DeviceManager &manager, vgpu_create_args &request, uint32_t type) {
  mkfd_ioctl_update_vgpu_args args{};
  args.type = type;
  args.gpu_id = request.gpu_id;
  args.vgpu_id = request.vgpu_id;
  args.vram_limit = request.vram_limit;
  args.num_cu_mask = request.num_cu_mask;
  args.cu_mask_ptr = reinterpret_cast<uint64_t>(request.cu_mask);
  return manager.MkfdIoctl(MKFD_IOC_UPDATE_VGPU, &args);
}

bool CmdServer::HandleCreateVgpu(int pid, const Command *cmd) {
  vgpu_create_args request;
  if (!TakeRecord(cmd, &request) || request.num_cu_mask > kMaxCuMaskBits) {
    LW_ERROR("Invalid create vgpu command\n");
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  vgpu_query_args current{};
  if (!QueryVgpu(device_manager_, request.gpu_id, request.vgpu_id, request.num_cu_mask,
                 &current)) {
    LW_INFO("Create vgpu, gpu_id: %d, vgpu_id: %d\n", request.gpu_id, request.vgpu_id);
    mkfd_ioctl_create_vgpu_args args{};
    args.gpu_id = request.gpu_id;
    args.vgpu_id = request.vgpu_id;
    args.group_id = request.group_id;
    args.indentifier = request.indentifier;
    args.vram_limit = request.vram_limit;
    args.num_cu_mask = request.num_cu_mask;
    args.cu_mask_ptr = reinterpret_cast<uint64_t>(request.cu_mask);
    if (!device_manager_.MkfdIoctl(MKFD_IOC_CREATE_VGPU, &args)) {
      LW_ERROR("Create vgpu failed: %s\n", strerror(errno));
      return SendErrorCommand(pid, SRV_STATUS_CREATE_VGPU_ERROR);
    }
    LW_INFO("The vgpu is successfully created\n");
    return SendCommand(pid, CTYPE_CREATE_VGPU, nullptr, 0);
  }

  if (request.vram_limit != current.vram_limit) {
    LW_INFO("Update vgpu vram_limit, gpu_id: %d, vgpu_id: %d\n", request.gpu_id,
            request.vgpu_id);
    if (!UpdateVgpu(device_manager_, request, MKFD_UPDATE_VGPU_VRAM_LIMIT)) {
      LW_ERROR("Update vgpu vram_limit failed: %s\n", strerror(errno));
      return SendErrorCommand(pid, SRV_STATUS_CREATE_VGPU_ERROR);
    }
    LW_INFO("The vgpu vram_limit is successfully updated\n");
  }
  if (memcmp(request.cu_mask, current.cu_mask, sizeof(request.cu_mask)) != 0) {
    LW_INFO("Update vgpu cu_mask, gpu_id: %d, vgpu_id: %d\n", request.gpu_id, request.vgpu_id);
    if (!UpdateVgpu(device_manager_, request, MKFD_UPDATE_VGPU_CU_MASK)) {
      LW_ERROR("Update vgpu cu_mask failed: %s\n", strerror(errno));
      return SendErrorCommand(pid, SRV_STATUS_CREATE_VGPU_ERROR);
    }
    LW_INFO("The vgpu cu_mask is successfully updated\n");
  }
  return SendCommand(pid, CTYPE_CREATE_VGPU, nullptr, 0);
}

bool CmdServer::HandleDestroyVgpu(int pid, const Command *cmd) {
  vgpu_destroy_args request;
  if (!TakeRecord(cmd, &request) || request.num_cu_mask > kMaxCuMaskBits) {
    LW_ERROR("Invalid destroy vgpu command\n");
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  vgpu_query_args current{};
  if (!QueryVgpu(device_manager_, request.gpu_id, request.vgpu_id, request.num_cu_mask,
                 &current)) {
    LW_INFO("The vgpu id not found, gpu_id: %d, vgpu_id: %d\n", request.gpu_id,
            request.vgpu_id);
    return SendCommand(pid, CTYPE_DESTROY_VGPU, nullptr, 0);
  }
  mkfd_ioctl_destroy_vgpu_args args{};
  args.gpu_id = request.gpu_id;
  args.vgpu_id = request.vgpu_id;
  if (!device_manager_.MkfdIoctl(MKFD_IOC_DESTROY_VGPU, &args)) {
    LW_ERROR("Destroy vgpu failed: %s\n", strerror(errno));
    return SendErrorCommand(pid, SRV_STATUS_DESTROY_VGPU_ERROR);
  }
  LW_INFO("The vgpu is successfully destroyed, gpu_id: %d, vgpu_id: %d\n", request.gpu_id,
          request.vgpu_id);
  return SendCommand(pid, CTYPE_DESTROY_VGPU, nullptr, 0);
}

bool CmdServer::HandleQueryVgpu(int pid, const Command *cmd) {
  vgpu_query_args request;
  if (!TakeRecord(cmd, &request) || request.num_cu_mask > kMaxCuMaskBits) {
    LW_ERROR("Invalid query vgpu command\n");
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  vgpu_query_args reply = request;
  if (!QueryVgpu(device_manager_, request.gpu_id, request.vgpu_id, request.num_cu_mask,
                 &reply)) {
    LW_ERROR("The vgpu id not found, gpu_id: %d, vgpu_id: %d\n", request.gpu_id,
             request.vgpu_id);
    return SendErrorCommand(pid, SRV_STATUS_QUERY_VGPU_ERROR);
  }
  LW_INFO("The vgpu is successfully query, gpu_id: %d, vgpu_id: %d\n", request.gpu_id,
          request.vgpu_id);
  return SendCommand(pid, CTYPE_QUERY_VGPU, &reply, sizeof(reply));
}

bool CmdServer::HandleSetMaxProcessCount(int pid, const Command *cmd) {
  int32_t count = 0;
  if (!TakeRecord(cmd, &count)) {
    LW_ERROR("Invalid set max process count command\n");
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  max_process_count_.store(count);
  LW_INFO("Set max process count: %d\n", count);
  if (count > 0) return SendCommand(pid, CTYPE_SET_MAX_PROCESS_COUNT, nullptr, 0);
  max_process_count_.store(-1);
  LW_ERROR("Invalid max process count: %d\n", count);
  return SendErrorCommand(pid, SRV_STATUS_INVALID_VALUE);
}

bool CmdServer::HandleSetProcessInfo(int pid, const Command *cmd) {
  process_info info;
  if (!TakeRecord(cmd, &info)) {
    LW_ERROR("Invalid set process info command\n");
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  auto entry = client_map_.find(pid);
  if (entry == client_map_.end()) {
    SendErrorCommand(pid, SRV_STATUS_NOT_FOUND_PROCESS);
    return false;
  }
  entry->second.proc_info = info;
  LW_INFO("Process %d, gpu_id: %d, gi_id: %d, ci_id: %d\n", pid, info.gpu_id, info.gi_id,
          info.ci_id);
  return SendCommand(pid, CTYPE_SET_PROCESS_INFO, nullptr, 0);
}

bool CmdServer::HandleGetProcessInfo(int pid, const Command *cmd) {
  int32_t target = 0;
  if (!TakeRecord(cmd, &target)) {
    LW_ERROR("Invalid get process info command\n");
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  auto entry = client_map_.find(target);
  if (entry == client_map_.end()) {
    SendErrorCommand(pid, SRV_STATUS_NOT_FOUND_PROCESS);
    return false;
  }
  process_info info = entry->second.proc_info;
  return SendCommand(pid, CTYPE_GET_PROCESS_INFO, &info, sizeof(info));
}

bool CmdServer::HandleGetSystemMode(int pid, const Command *cmd) {
  if (cmd->data_size < 0) {
    LW_ERROR("Invalid get system mode command\n");
    return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
  int32_t mode = util::Path::IsDirectory(platform::Resolve("/etc/dmi_mig_config"))
                     ? SYSTEM_MODE_MIG
                     : SYSTEM_MODE_NONE;
  return SendCommand(pid, CTYPE_GET_SYSTEM_MODE, &mode, sizeof(mode));
}
