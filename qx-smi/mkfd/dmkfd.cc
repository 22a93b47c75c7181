// The /dev/mkfd interface object and its C wrappers.
#include "qx-smi/mkfd/dmkfd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/driver/driver_port.h"
#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"
#include "qx-smi/utils/file.h"
#include "qx-smi/utils/logger.h"

namespace {

// Drives the /dev/mkfd driver through one shared, reference-counted object: the C functions at the
// end fetch it, log the call and pass it to the method that does the work. The object must be
// acquired first and the device opened next, because opening also builds the map from the caller's
// node numbers to sysfs nodes and gpu_ids. Driver requests fill an argument record and send it by
// ioctl, while node and memory properties are read from sysfs text files. One mutex guards the
// object's lifetime, another the opening and closing of the device.
constexpr const char *mkfd_device_name = "/dev/mkfd";
constexpr const char *kTopologyNodes = "/sys/devices/virtual/kfd/kfd/topology/nodes";

// Guards mkfd_singleton_ and its ref_count_. It lies outside the object because it must exist
// before the object is made and after it is deleted.
std::mutex mkfd_init_mutex;

// Entries of a sysfs directory other than "." and ".."; 0 when it cannot be read.
int CountEntries(const std::string &dir) {
  std::vector<std::string> names;
  return GetFileNamesInDirectory(dir, names) ? static_cast<int>(names.size()) : 0;
}

// Takes a sysfs node number. A caller's node number has to go through UserNodeMapSysNode first, as
// the two differ once a sysfs node has been skipped.
std::string NodeDir(uint32_t sys_node) {
  return platform::Resolve(kTopologyNodes) + "/" + std::to_string(sys_node);
}

// Reads at most 4095 characters of a sysfs properties file into a fresh
// 4096-byte buffer; an empty file is an error.
dmiStatus ReadPropertiesFile(const std::string &path, std::unique_ptr<char[]> &buf) {
  buf.reset(new (std::nothrow) char[4096]);
  if (!buf)
    return DMI_STATUS_NO_MEMORY;
  FILE *fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr)
    return DMI_STATUS_ERROR;
  size_t n = std::fread(buf.get(), 1, 4095, fp);
  std::fclose(fp);
  if (n < 1)
    return DMI_STATUS_ERROR;
  // The parser needs a terminated string. At most 4095 characters were read, so the terminator
  // stays within the 4096 bytes.
  buf[n] = '\0';
  return DMI_STATUS_SUCCESS;
}

// Calls fn(name, value) for each leading "name value" line of text.
template <class Fn>
void ForEachProperty(const char *text, Fn fn) {
  const char *p = text;
  for (;;) {
    char name[256];
    unsigned long long value = 0;
    int used = 0;
    // %n is not counted in sscanf's result; it gives the characters consumed, including the white
    // space after the number. "simd_count 4" with its line end moves p on by 13. The first line
    // that is not a name and a number ends the loop, as does the end of the text. The width 255
    // leaves room in name for the terminator.
    if (std::sscanf(p, "%255s %llu\n%n", name, &value, &used) != 2 || used <= 0)
      break;
    fn(std::string(name), value);
    p += used;
  }
}

// A device id with its default name and up to six subsystem ids that override it. Slots left out
// of a row are zeroed, so their name is null.
struct ModelRow {
  uint32_t device_id;
  const char *name;
  struct Sub {
    uint32_t subsystem;
    const char *name;
  } subs[6];
};

// An id can stand on either side, and the order matters: device 0x6210 with subsystem 0x6211 is
// "QZ40_LC_E_AI", while device 0x6211 with subsystem 0x6210 is "QZ40_AI".
const ModelRow kModelNames[] = {
    {0x51B7, "RV30SM_B", {}},
    {0x52B7, "D531603", {}},
    {0x53B7, "D531605", {}},
    {0x54B7, "RV20", {}},
    {0x55B7, "RV20L", {{0x55C7, "RV30SM_A"}, {0x55D7, "RV30SM_A_S"}}},
    {0x56B7, "RV30SM_C", {}},
    {0x57B7, "D531604", {}},
    {0x58B7, "D531602", {}},
    {0x59B7, "D531601", {}},
    {0x61B7, "QZ70SM", {{0x61A7, "QZ70SM_B"}, {0x61C7, "QZ70SM_B"}, {0x61F7, "QZ70"}}},
    {0x6210,
     "QZ40_AI",
     {{0x6211, "QZ40_LC_E_AI"},
      {0x6212, "QZ40_LC_AI"},
      {0x6213, "QZ40_AI_i"},
      {0x6214, "QZ70"},
      {0x62A0, "QZ70SM_AI"},
      {0x62B0, "QZ70SM_AI"}}},
    {0x6211, "QZ40_LC_AI", {{0x6210, "QZ40_AI"}, {0x62A0, "QZ75_SM_AI"}}},
    {0x62B7, "QZ40", {{0x62C7, "QZ40_LC"}}},
    {0x66A0, "Vega 20", {}},
    {0x66A1, "Vega 20", {}},
    {0x66A2, "Vega 20", {}},
    {0x66A3, "Vega 20", {}},
    {0x66A4, "Vega 20", {}},
    {0x66A7, "Vega 20", {}},
    {0x66AF, "Vega 20", {}},
};

// Device 0x55B7 with subsystem 0x55C7 gives "RV30SM_A"; with a subsystem not in its row it gives
// the row's own name, "RV20L". A device without a row gives null, which the caller has to check
// for.
const char *ModelName(uint32_t device_id, uint32_t subsystem_id) {
  for (const ModelRow &row : kModelNames) {
    if (row.device_id != device_id)
      continue;
    for (const ModelRow::Sub &sub : row.subs) {
      // The null test keeps a subsystem id of 0 from matching an unused slot.
      if (sub.name != nullptr && sub.subsystem == subsystem_id)
        return sub.name;
    }
    return row.name;
  }
  return nullptr;
}

}  // namespace

MkfdInterface *MkfdInterface::mkfd_singleton_ = nullptr;

// The first call creates the object with a count of 1 and later calls add to it, so every Acquire
// needs its own Release. After two calls of dmkfdInit, one dmkfdShutDown leaves the object in
// place.
dmiStatus MkfdInterface::Acquire() {
  std::lock_guard<std::mutex> hold(mkfd_init_mutex);
  if (mkfd_singleton_ == nullptr) {
    mkfd_singleton_ = new MkfdInterface();
    mkfd_singleton_->ref_count_ = 1;
  } else {
    ++mkfd_singleton_->ref_count_;
  }
  return DMI_STATUS_SUCCESS;
}

// Deletes the object when the last reference goes. Clearing the pointer lets a later Acquire start
// afresh, and a call without an object does nothing and succeeds.
dmiStatus MkfdInterface::Release() {
  std::lock_guard<std::mutex> hold(mkfd_init_mutex);
  if (mkfd_singleton_ != nullptr && --mkfd_singleton_->ref_count_ <= 0) {
    delete mkfd_singleton_;
    mkfd_singleton_ = nullptr;
  }
  return DMI_STATUS_SUCCESS;
}

bool MkfdInterface::IsAcquire() {
  std::lock_guard<std::mutex> hold(mkfd_init_mutex);
  return mkfd_singleton_ != nullptr && mkfd_singleton_->ref_count_ != 0;
}

// Hands out the object without adding a reference, so the pointer is good for as long as a
// reference from Acquire is still held.
MkfdInterface *MkfdInterface::Get() {
  std::lock_guard<std::mutex> hold(mkfd_init_mutex);
  return mkfd_singleton_ != nullptr && mkfd_singleton_->ref_count_ != 0 ? mkfd_singleton_ : nullptr;
}

// Opens the device once and counts further calls. A repeated call returns
// DMI_STATUS_MKFD_ALREADY_OPENED but has still been counted, so it needs its own CloseMkfd like
// the first one.
dmiStatus MkfdInterface::OpenMkfd() {
  std::lock_guard<std::mutex> hold(mkfd_mutex);
  if (mkfd_count != 0) {
    SMI_WARNING("mkfd has already openned.\n");
    ++mkfd_count;
    return DMI_STATUS_MKFD_ALREADY_OPENED;
  }
  // O_CLOEXEC keeps the descriptor from passing to programs that this process starts with exec.
  int fd = platform::Driver().Open(mkfd_device_name, O_RDWR | O_CLOEXEC);
  // Missing rights get a status of their own, so that a caller can tell them from an absent or
  // failing device.
  if (fd < 0)
    return errno == EACCES || errno == EPERM ? DMI_STATUS_PERMISSION : DMI_STATUS_OPEN_MKFD_FAILED;
  mkfd_fd = fd;
  mkfd_count = 1;
  // The node map is built here, on the first open. The count is already 1, so even when this step
  // reports no nodes the device is open and has to be closed.
  return GetSysNodeCount();
}

// Lowers the count and closes the descriptor when it reaches 0: after two opens the first close
// leaves the device usable. The node map is not cleared.
dmiStatus MkfdInterface::CloseMkfd() {
  std::lock_guard<std::mutex> hold(mkfd_mutex);
  if (mkfd_count <= 0)
    return DMI_STATUS_MKFD_NOT_OPENED;
  // Descriptor 0 is a valid descriptor.
  if (--mkfd_count == 0 && mkfd_fd >= 0)
    platform::Driver().Close(mkfd_fd);
  return DMI_STATUS_SUCCESS;
}

// Gives the nodes that have a gpu_id consecutive numbers from 0, in sysfs order. If sysfs node 0
// has gpu_id 0 and nodes 1 and 2 have others, the caller's node 0 is sysfs node 1 and node 1 is
// sysfs node 2. OpenMkfd calls this with mkfd_mutex held.
dmiStatus MkfdInterface::GetSysNodeCount() {
  // The number of entries serves as the upper bound of the node numbers, which are taken to run
  // from 0 without gaps.
  num_sysfs_nodes = CountEntries(platform::Resolve(kTopologyNodes));
  if (num_sysfs_nodes <= 0)
    return DMI_STATUS_SYS_NODE_NOT_EXIST;
  node_map_gpuId.clear();
  num_zmu_nodes = 0;
  for (int i = 0; i < num_sysfs_nodes; ++i) {
    uint32_t gpu_id = 0;
    // An unreadable node and one with gpu_id 0 are both left out without failing the count, so
    // num_zmu_nodes can be 0 on success.
    if (SysfsGetGpuId(static_cast<uint32_t>(i), &gpu_id) != DMI_STATUS_SUCCESS || gpu_id == 0)
      continue;
    node_map_gpuId.emplace_back(static_cast<uint32_t>(i), gpu_id);
    ++num_zmu_nodes;
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::SysfsGetGpuId(uint32_t sysfs_node_id, uint32_t *gpu_id) {
  if (gpu_id == nullptr)
    return DMI_STATUS_ERROR;
  FILE *fp = std::fopen((NodeDir(sysfs_node_id) + "/gpu_id").c_str(), "r");
  if (fp == nullptr)
    return DMI_STATUS_ERROR;
  unsigned int value = 0;
  errno = 0;
  int n = std::fscanf(fp, "%u", &value);
  // errno is saved before fclose, which may change it. A read refused with EPERM is reported as
  // not supported, other failures as a plain error, and *gpu_id is written on success alone.
  int err = errno;
  std::fclose(fp);
  if (n != 1)
    return err == EPERM ? DMI_STATUS_NOT_SUPPORTED : DMI_STATUS_ERROR;
  *gpu_id = value;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::UserNodeToGpuId(uint32_t node, uint32_t *gpu_id) {
  // Both the map's size and the node count bound the index, so before the map is built every node
  // is refused and *gpu_id stays as it was.
  if (node >= node_map_gpuId.size() || static_cast<int>(node) >= num_zmu_nodes)
    return DMI_STATUS_ERROR;
  *gpu_id = node_map_gpuId[node].second;
  return DMI_STATUS_SUCCESS;
}

// The counterpart of UserNodeToGpuId: sysfs paths need this number, driver requests need the
// gpu_id.
dmiStatus MkfdInterface::UserNodeMapSysNode(uint32_t node, uint32_t *sys) {
  if (node >= node_map_gpuId.size() || static_cast<int>(node) >= num_zmu_nodes)
    return DMI_STATUS_ERROR;
  *sys = node_map_gpuId[node].first;
  return DMI_STATUS_SUCCESS;
}

// Sends the driver requests of this object and names a descriptor that is not open in this process
// in the log.
int MkfdInterface::DmIoctl(int fd, unsigned long request, void *arg) {
  int r = platform::IoctlRetrying(fd, request, arg);
  if (r == -1 && errno == EBADF) {
    // Logging may change errno, and callers still look at it: CreateGroup tests it for EBUSY after
    // this returns.
    int err = errno;
    SMI_ERROR("MKFD file descriptor not valid in this process\n");
    errno = err;
  }
  return r;
}

// The first step of the driver requests that name a node. It tells a device that is not open from
// a node that does not exist, and fills gpu_id when both are in order. Requests without a node
// test mkfd_count themselves.
dmiStatus MkfdInterface::CheckNode(uint32_t Node, uint32_t *gpu_id) {
  if (mkfd_count <= 0)
    return DMI_STATUS_MKFD_NOT_OPENED;
  // Widening to 64 bits keeps a large unsigned node large: 0xFFFFFFFF stays 4294967295 and is
  // refused, where a 32-bit int would make it -1.
  if (static_cast<int64_t>(Node) >= num_zmu_nodes || UserNodeToGpuId(Node, gpu_id) != DMI_STATUS_SUCCESS)
    return DMI_STATUS_INVALID_ARGUMENTS;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::SetRunMode(dmRunMode mode, uint32_t Node, uint64_t indentifier) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  // The cast turns a negative value into a very large one, so a single comparison refuses both
  // ends of the range.
  if (static_cast<uint32_t>(mode) > DM_PROCESS_VDEV_MODE)
    return DMI_STATUS_INVALID_ARGUMENTS;
  mkfd_ioctl_set_process_mode_args args{};
  args.mode = static_cast<kfd_process_run_mode>(mode);
  args.indentifier = indentifier;
  args.gpu_id = gpu_id;
  return DmIoctl(mkfd_fd, MKFD_IOC_SET_PROCESS_MODE, &args) < 0 ? DMI_STATUS_ERROR : DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::CreateVdev(uint32_t Node, uint32_t vdevId, uint32_t pipeId, uint64_t indentifier,
                                    uint64_t vram, uint32_t CUMaskCount, uint32_t *CUMask) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  // The count must fill whole 32-bit words of CUMask: 64 passes, while 0 and 40 are refused.
  if (CUMaskCount == 0 || CUMaskCount % 32 != 0 || CUMask == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  mkfd_ioctl_create_vgpu_args args{};
  args.gpu_id = gpu_id;
  // The names change sides here: the caller's pipeId is the driver's vgpu_id, and its vdevId is
  // the driver's group_id. DestroyVdev, UpdateVdev and QueryVdevInfo pass pipeId in the same way.
  args.vgpu_id = pipeId;
  args.group_id = vdevId;
  args.indentifier = indentifier;
  args.vram_limit = vram;
  args.num_cu_mask = CUMaskCount;
  args.cu_mask_ptr = reinterpret_cast<uintptr_t>(CUMask);
  return DmIoctl(mkfd_fd, MKFD_IOC_CREATE_VGPU, &args) < 0 ? DMI_STATUS_CREATE_VDEV_FAILED
                                                            : DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::DestroyVdev(uint32_t Node, uint32_t pipeId) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  // Filled by position, so the values must follow the field order of the argument record.
  mkfd_ioctl_destroy_vgpu_args args{gpu_id, pipeId};
  return DmIoctl(mkfd_fd, MKFD_IOC_DESTROY_VGPU, &args) < 0 ? DMI_STATUS_DESTROY_VDEV_FAILED
                                                             : DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::UpdateVdev(uint32_t Node, dmUpdateVdevType update_type, uint32_t pipeId,
                                    uint64_t vram, uint32_t CUMaskCount, uint32_t *CUMask) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  if (static_cast<uint32_t>(update_type) > DM_UPDATE_VDEV_CU_MASK)
    return DMI_STATUS_INVALID_ARGUMENTS;
  mkfd_ioctl_update_vgpu_args args{};
  // The type tells the driver which change is meant; the memory limit and the mask are sent along
  // whatever the type is.
  args.type = static_cast<uint32_t>(update_type);
  args.gpu_id = gpu_id;
  args.vgpu_id = pipeId;
  args.vram_limit = vram;
  args.num_cu_mask = CUMaskCount;
  args.cu_mask_ptr = reinterpret_cast<uintptr_t>(CUMask);
  return DmIoctl(mkfd_fd, MKFD_IOC_UPDATE_VGPU, &args) < 0 ? DMI_STATUS_ERROR : DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::CreateGroup(uint32_t vdev_id, uint64_t indentifier, uint64_t vram_limit) {
  if (mkfd_count <= 0)
    return DMI_STATUS_MKFD_NOT_OPENED;
  // The record's order differs from the parameters': the identifier comes first and vdev_id last.
  mkfd_ioctl_create_group_args args{indentifier, vram_limit, vdev_id};
  // EBUSY counts as success, so a caller cannot tell that case from a fresh creation by the
  // status.
  if (DmIoctl(mkfd_fd, MKFD_IOC_CREATE_GROUP, &args) < 0 && errno != EBUSY)
    return DMI_STATUS_CREATE_VDEV_FAILED;
  return DMI_STATUS_SUCCESS;
}

// A group is named by its identifier alone, as in CreateGroup, so there is no node to check.
dmiStatus MkfdInterface::DestroyGroup(uint64_t indentifier) {
  if (mkfd_count <= 0)
    return DMI_STATUS_MKFD_NOT_OPENED;
  mkfd_ioctl_destroy_group_args args{indentifier};
  return DmIoctl(mkfd_fd, MKFD_IOC_DESTROY_GROUP, &args) < 0 ? DMI_STATUS_DESTROY_VDEV_FAILED
                                                              : DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::UpdateGroup(uint32_t Node, uint64_t indentifier, uint64_t vram_limit) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  mkfd_ioctl_update_group_args args{};
  args.indentifier = indentifier;
  args.gpu_id = gpu_id;
  args.vram_limit = vram_limit;
  return DmIoctl(mkfd_fd, MKFD_IOC_UPDATE_GROUP, &args) < 0 ? DMI_STATUS_ERROR : DMI_STATUS_SUCCESS;
}

// The steps of both group queries: the record is cleared whole, also when
// the request then fails, and gets the limit, the usage and the existence.
template <typename Args>
dmiStatus MkfdInterface::QueryGroup(uint32_t Node, unsigned long request, Args &args, dmkfdVdevInfo *group) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  if (group == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  // The refusals above return before this line and leave the caller's record as it was.
  std::memset(group, 0, sizeof *group);
  args.gpu_id = gpu_id;
  if (DmIoctl(mkfd_fd, request, &args) < 0)
    return DMI_STATUS_QUERY_VDEV_INFO_FAILED;
  group->vram_limit = args.vram_limit;
  group->vram_usage = args.vram_usage;
  // Success means that the query ran, not that the group exists: a result of 0 gives
  // DMI_STATUS_SUCCESS with isExist false, so callers must look at both.
  group->isExist = args.result != 0;
  return DMI_STATUS_SUCCESS;
}

// The identifier is an input here and is not copied to the record, where it stays 0 from the
// clearing in QueryGroup.
dmiStatus MkfdInterface::QueryGroupInfo(uint32_t Node, uint64_t indentifier, dmkfdVdevInfo *group) {
  mkfd_ioctl_query_group_info_args args{};
  args.indentifier = indentifier;
  return QueryGroup(Node, MKFD_IOC_QUERY_GROUP_INFO, args, group);
}

dmiStatus MkfdInterface::QueryGroupInfoById(uint32_t Node, uint32_t vdevId, dmkfdVdevInfo *group) {
  mkfd_ioctl_query_group_info_by_id_args args{};
  args.group_id = vdevId;
  dmiStatus s = QueryGroup(Node, MKFD_IOC_QUERY_GROUP_INFO_BY_ID, args, group);
  // The caller knows the group by its id alone, so the identifier found by the driver is passed
  // back. It is copied after success because group may be null when QueryGroup refuses.
  if (s == DMI_STATUS_SUCCESS)
    group->indentifier = args.indentifier;
  return s;
}

dmiStatus MkfdInterface::QueryVdevInfo(uint32_t Node, uint32_t pipeId, dmkfdVdevInfo *vdev) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  if (vdev == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  std::memset(vdev, 0, sizeof *vdev);
  mkfd_ioctl_query_vgpu_info_args args{};
  args.gpu_id = gpu_id;
  args.vgpu_id = pipeId;
  args.num_cu_mask = 128;
  // The driver gets the address of the caller's own cu_mask, so num_cu_mask must not promise more
  // room than that array has. The other results come back in args and are copied below.
  args.cu_mask_ptr = reinterpret_cast<uintptr_t>(vdev->cu_mask);
  if (DmIoctl(mkfd_fd, MKFD_IOC_QUERY_VGPU_INFO, &args) < 0)
    return DMI_STATUS_QUERY_VDEV_INFO_FAILED;
  vdev->vram_limit = args.vram_limit;
  vdev->vram_usage = args.vram_usage;
  vdev->indentifier = args.indentifier;
  std::memcpy(vdev->se_mask, args.se_mask, sizeof vdev->se_mask);
  // The request has no separate existence result as the group queries do; its success is taken as
  // the proof.
  vdev->isExist = true;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::GetDevWaveInfo(uint32_t Node, void *Buff, uint64_t Size, uint32_t *WaveEntries,
                                        bool GetGpr) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  if (Buff == nullptr || WaveEntries == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  mkfd_ioctl_get_wave_info_args args{};
  args.gpu_id = gpu_id;
  // The driver gets the address and size of the caller's buffer as they are, so Size must not
  // exceed the memory behind Buff.
  args.buffer = reinterpret_cast<uintptr_t>(Buff);
  args.buffer_size = Size;
  args.gpr = GetGpr ? 1 : 0;
  if (DmIoctl(mkfd_fd, MKFD_IOC_GET_WAVE_INFO, &args) < 0)
    return DMI_STATUS_ERROR;
  *WaveEntries = args.wave_count;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::GetVmidPasid(uint32_t Node, uint32_t Vmid, uint32_t *Pasid) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  if (Pasid == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  mkfd_ioctl_atc_vmid_pasid_mapping_info_args args{};
  args.gpu_id = gpu_id;
  // The request has room for one byte, so higher bits are dropped: 0x105 is looked up as 5.
  args.vmid = static_cast<uint8_t>(Vmid & 0xff);
  if (DmIoctl(mkfd_fd, MKFD_IOC_ATC_VMID_PASID_MAPPING_INFO, &args) < 0)
    return DMI_STATUS_ERROR;
  *Pasid = args.pasid;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::GetBusyCU(uint32_t Node, dmkfdCUInfo *CU, int seNum) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  // seNum is the number of 32-bit words copied to the caller, so its range is checked before it
  // sizes the memcpy. With 4, 16 bytes are copied and later entries of CU->se_mask keep their old
  // contents.
  if (seNum < 1 || seNum > 8 || CU == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  mkfd_ioctl_get_cu_busy_args args{};
  args.gpu_id = gpu_id;
  if (DmIoctl(mkfd_fd, MKFD_IOC_GET_CU_BUSY, &args) < 0)
    return DMI_STATUS_ERROR;
  std::memcpy(CU->se_mask, args.se_mask, sizeof(uint32_t) * static_cast<size_t>(seNum));
  return DMI_STATUS_SUCCESS;
}

dmiStatus MkfdInterface::GetAvailableMem(uint32_t Node, uint64_t *Size) {
  uint32_t gpu_id = 0;
  if (dmiStatus s = CheckNode(Node, &gpu_id); s != DMI_STATUS_SUCCESS)
    return s;
  if (Size == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  // Zeroed first, so that the fields the method does not set reach the driver as 0.
  mkfd_ioctl_get_available_mem_size_args args{};
  args.gpu_id = gpu_id;
  if (DmIoctl(mkfd_fd, MKFD_IOC_GET_AVAILABLE_MEM_SIZE, &args) < 0)
    return DMI_STATUS_ERROR;
  *Size = args.available;
  return DMI_STATUS_SUCCESS;
}

// Passes on a descriptor that the driver creates. The object keeps no copy, so CloseMkfd does not
// close it.
dmiStatus MkfdInterface::ConnectQxuds(int *socket_fd) {
  if (mkfd_count <= 0)
    return DMI_STATUS_MKFD_NOT_OPENED;
  if (socket_fd == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  mkfd_ioctl_create_qxuds_conn_args args{0};
  if (DmIoctl(mkfd_fd, MKFD_IOC_CREATE_QXUDS_CONN, &args) < 0)
    return DMI_STATUS_ERROR;
  *socket_fd = args.fd;
  return DMI_STATUS_SUCCESS;
}

// Reads sysfs and sends no request, so it asks for the node map and not for an open device; the
// map stays after CloseMkfd. props is not cleared, and a property missing from the file keeps the
// caller's value.
dmiStatus MkfdInterface::GetNodeProperties(uint32_t Node, dmkfdNodeProperties *props) {
  uint32_t sys = 0;
  if (static_cast<int64_t>(Node) >= num_zmu_nodes || props == nullptr ||
      UserNodeMapSysNode(Node, &sys) != DMI_STATUS_SUCCESS)
    return DMI_STATUS_INVALID_ARGUMENTS;
  std::unique_ptr<char[]> buf;
  if (dmiStatus s = ReadPropertiesFile(NodeDir(sys) + "/properties", buf); s != DMI_STATUS_SUCCESS)
    return s;
  struct Field {
    const char *name;
    uint32_t dmkfdNodeProperties::*field;
  };
  // Pairs a property name with the member that receives it, so a new 32-bit property needs one
  // more row. Values are cut to 32 bits, and names without a row are ignored.
  static const Field kFields[] = {
      {"location_id", &dmkfdNodeProperties::LocationId},
      {"domain", &dmkfdNodeProperties::Domain},
      {"simd_count", &dmkfdNodeProperties::SimdCount},
      {"simd_per_cu", &dmkfdNodeProperties::SimdPerCu},
      {"cu_per_simd_array", &dmkfdNodeProperties::CuPerSimdArray},
      {"simd_arrays_per_engine", &dmkfdNodeProperties::SimdArraysPerEngine},
      {"array_count", &dmkfdNodeProperties::ArrayCount},
      {"vendor_id", &dmkfdNodeProperties::VendorId},
      {"device_id", &dmkfdNodeProperties::DeviceId},
      {"subsystem_device", &dmkfdNodeProperties::SubSystemId},
      {"max_waves_per_simd", &dmkfdNodeProperties::MaxWavePerSimd},
      {"dp4x_status", &dmkfdNodeProperties::Dp4xStatus},
  };
  ForEachProperty(buf.get(), [&](const std::string &name, unsigned long long value) {
    for (const Field &f : kFields) {
      if (name == f.name)
        props->*f.field = static_cast<uint32_t>(value);
    }
  });
  // The ids come from the properties just read, so the model lookup has to follow the parsing. An
  // unknown model leaves MarketingName as the caller had it.
  if (props->VendorId == ZMU_VENDOR_ID || props->VendorId == 0x1002) {
    if (const char *model = ModelName(props->DeviceId, props->SubSystemId)) {
      std::strncpy(props->MarketingName, model, sizeof props->MarketingName - 1);
      // strncpy adds no terminator when the name fills the space it is given.
      props->MarketingName[sizeof props->MarketingName - 1] = '\0';
    }
  }
  int banks = CountEntries(NodeDir(sys) + "/mem_banks");
  for (int j = 0; j < banks; ++j) {
    dmkfdMemoryProperties mem{};
    // A bank that cannot be read is skipped and does not fail the call. The size is assigned, not
    // added up, so the last matching bank decides.
    if (GetMemProperties(sys, static_cast<uint32_t>(j), &mem) == DMI_STATUS_SUCCESS &&
        mem.HeapType == DM_HEAPTYPE_FRAME_BUFFER_PUBLIC)
      props->GlobalMemSize = mem.SizeInBytes;
  }
  return DMI_STATUS_SUCCESS;
}

// Unlike GetNodeProperties it takes the sysfs node number. Properties missing from the file leave
// their fields alone, which is why the caller passes a zeroed record.
dmiStatus MkfdInterface::GetMemProperties(uint32_t sysNode, uint32_t mem_id, dmkfdMemoryProperties *props) {
  std::string path = NodeDir(sysNode) + "/mem_banks/" + std::to_string(mem_id) + "/properties";
  if (::access(path.c_str(), R_OK) != 0)
    return DMI_STATUS_ERROR;
  std::unique_ptr<char[]> buf;
  if (dmiStatus s = ReadPropertiesFile(path, buf); s != DMI_STATUS_SUCCESS)
    return s;
  ForEachProperty(buf.get(), [&](const std::string &name, unsigned long long value) {
    if (name == "heap_type")
      props->HeapType = static_cast<DMKFD_HEAPTYPE>(static_cast<uint32_t>(value));
    else if (name == "size_in_bytes")
      props->SizeInBytes = value;
    else if (name == "width")
      props->Width = static_cast<uint32_t>(value);
    else if (name == "mem_clk_max")
      props->MemoryClockMax = static_cast<uint32_t>(value);
  });
  return DMI_STATUS_SUCCESS;
}

// C wrappers: each refuses to run before dmkfdInit, then logs its name.

#define DMKFD_OBJECT_OR_RETURN(var)       \
  MkfdInterface *var = MkfdInterface::Get(); \
  if (var == nullptr)                      \
  return DMI_STATUS_ERROR_NOT_INITIALIZED

extern "C" {

// Has no object check, since this is the call that creates the object. It does not open the
// device; dmkfdOpenMkfd does that.
dmiStatus dmkfdInit() { return MkfdInterface::Acquire(); }

// A call without a prior dmkfdInit reports that, although Release by itself would succeed. The
// object may be deleted by the return, so it is not used after Release.
dmiStatus dmkfdShutDown() {
  DMKFD_OBJECT_OR_RETURN(obj);
  (void)obj;
  SMI_DEBUG("[%s]\n", __func__);
  return MkfdInterface::Release();
}

// Has to come before the node and device functions, because it also fills the node map that they
// check against.
dmiStatus dmkfdOpenMkfd() {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s]\n", __func__);
  return obj->OpenMkfd();
}

dmiStatus dmkfdCloseMkfd() {
  DMKFD_OBJECT_OR_RETURN(obj);
  // Logged before the close is tried, so the returned status, not this line, tells whether it
  // worked.
  SMI_DEBUG("[%s] Close Over!\n", __func__);
  return obj->CloseMkfd();
}

dmiStatus dmkfdGetNodeCount(int *count) {
  DMKFD_OBJECT_OR_RETURN(obj);
  // Checked here because this function writes the result itself; the others leave their output
  // pointers to the object's methods.
  if (count == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  *count = obj->NodeCount();
  SMI_DEBUG("[%s] count: %d\n", __func__, *count);
  return DMI_STATUS_SUCCESS;
}

dmiStatus dmkfdGetNodeProperties(uint32_t Node, dmkfdNodeProperties *prop) {
  DMKFD_OBJECT_OR_RETURN(obj);
  // The cast suits %d and affects the log alone: node 0xFFFFFFFF is shown as -1, while the method
  // gets the unsigned value.
  SMI_DEBUG("[%s] Node:%d\n", __func__, static_cast<int>(Node));
  return obj->GetNodeProperties(Node, prop);
}

dmiStatus dmkfdSetRunMode(dmRunMode mode, uint32_t Node, uint64_t identif) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] mode:%d Node:%d identif:0x%lx\n", __func__, static_cast<int>(mode), static_cast<int>(Node),
            static_cast<unsigned long>(identif));
  return obj->SetRunMode(mode, Node, identif);
}

dmiStatus dmkfdCreateVdev(uint32_t Node, uint32_t vdevId, uint32_t pipeId, uint64_t indentifier, uint64_t vram,
                          uint32_t CUMaskCount, uint32_t *CUMask) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node:%d vdevId:%d vram:0x%lx\n", __func__, static_cast<int>(Node), static_cast<int>(vdevId),
            static_cast<unsigned long>(vram));
  // The arguments go on unchanged, and the method checks node and mask, so a rejected call still
  // leaves its line in the log.
  return obj->CreateVdev(Node, vdevId, pipeId, indentifier, vram, CUMaskCount, CUMask);
}

dmiStatus dmkfdDestroyVdev(uint32_t Node, uint32_t pipeId) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node:%d pipeId:%d\n", __func__, static_cast<int>(Node), static_cast<int>(pipeId));
  return obj->DestroyVdev(Node, pipeId);
}

dmiStatus dmkfdUpdateVdev(uint32_t Node, dmUpdateVdevType update_type, uint32_t pipeId, uint64_t vram,
                          uint32_t CUMaskCount, uint32_t *CUMask) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node:%d dmUpdateVdevType:%d pipeId:%d vram:0x%lx\n", __func__, static_cast<int>(Node),
            static_cast<int>(update_type), static_cast<int>(pipeId), static_cast<unsigned long>(vram));
  return obj->UpdateVdev(Node, update_type, pipeId, vram, CUMaskCount, CUMask);
}

// Takes no node, and neither does dmkfdDestroyGroup, while updating or querying a group names one.
dmiStatus dmkfdCreateGroup(uint32_t vdev_id, uint64_t indentifier, uint64_t vram_limit) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] vdevId: 0x%x indentifier: 0x%lx vram_limit:0x%lx\n", __func__, vdev_id,
            static_cast<unsigned long>(indentifier), static_cast<unsigned long>(vram_limit));
  return obj->CreateGroup(vdev_id, indentifier, vram_limit);
}

dmiStatus dmkfdDestroyGroup(uint64_t indentifier) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] indentifier: 0x%lx\n", __func__, static_cast<unsigned long>(indentifier));
  return obj->DestroyGroup(indentifier);
}

dmiStatus dmkfdUpdateGroup(uint32_t Node, uint64_t indentifier, uint64_t vram_limit) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node: %d indentifier: 0x%lx limit: 0x%lx\n", __func__, static_cast<int>(Node),
            static_cast<unsigned long>(indentifier), static_cast<unsigned long>(vram_limit));
  return obj->UpdateGroup(Node, indentifier, vram_limit);
}

dmiStatus dmkfdQueryGroupInfo(uint32_t Node, uint64_t indentifier, dmkfdVdevInfo *group) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node: %d indentifier:0x%lx\n", __func__, static_cast<int>(Node),
            static_cast<unsigned long>(indentifier));
  return obj->QueryGroupInfo(Node, indentifier, group);
}

// For callers that know a group's number but not its identifier, which comes back in the record.
dmiStatus dmkfdQueryGroupInfoById(uint32_t Node, uint32_t vdevId, dmkfdVdevInfo *group) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node: %d vdevId: %d\n", __func__, static_cast<int>(Node), static_cast<int>(vdevId));
  return obj->QueryGroupInfoById(Node, vdevId, group);
}

dmiStatus dmkfdQueryVdevInfo(uint32_t Node, uint32_t pipeId, dmkfdVdevInfo *vdev) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node:%d pipeId:%d\n", __func__, static_cast<int>(Node), static_cast<int>(pipeId));
  return obj->QueryVdevInfo(Node, pipeId, vdev);
}

// seNum must lie between 1 and 8 and must not exceed the number of words in the caller's se_mask.
dmiStatus dmkfdGetBusyCUInfo(uint32_t Node, dmkfdCUInfo *CU, int seNum) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node:%d\n", __func__, static_cast<int>(Node));
  return obj->GetBusyCU(Node, CU, seNum);
}

dmiStatus dmkfdGetDevWaveInfo(uint32_t Node, void *Buff, uint64_t Size, uint32_t *WaveEntries, bool GetGpr) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node:%d\n", __func__, static_cast<int>(Node));
  return obj->GetDevWaveInfo(Node, Buff, Size, WaveEntries, GetGpr);
}

dmiStatus dmkfdGetVmidPasid(uint32_t Node, uint32_t Vmid, uint32_t *Pasid) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node:%d\n", __func__, static_cast<int>(Node));
  return obj->GetVmidPasid(Node, Vmid, Pasid);
}

dmiStatus dmkfdGetAvailableMem(uint32_t Node, uint64_t *Size) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s] Node:%d\n", __func__, static_cast<int>(Node));
  return obj->GetAvailableMem(Node, Size);
}

// On success *socket_fd receives the new descriptor; on failure it keeps its old value.
dmiStatus dmkfdConnectQxuds(int *socket_fd) {
  DMKFD_OBJECT_OR_RETURN(obj);
  SMI_DEBUG("[%s]\n", __func__);
  return obj->ConnectQxuds(socket_fd);
}

}  // extern "C"
