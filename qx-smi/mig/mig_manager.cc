// The partition manager's process-wide instance.
#include "qx-smi/mig/mig_manager.h"

#include <unistd.h>

#include <uuid/uuid.h>

#include <cstddef>
#include <cstdio>
#include <iterator>

#include "qx-smi/utils/file.h"

// ---- Records

dmiDevice_struct::~dmiDevice_struct() = default;

void dmiDevice_struct::AllocateName() { name = std::make_unique<char[]>(256); }

bool dmiGpuInstance_struct::operator==(const dmiGpuInstance_struct &o) const {
  return gpu_device == o.gpu_device && id == o.id && pipe_mask == o.pipe_mask && gpu_slice_mask == o.gpu_slice_mask &&
         cu_mask == o.cu_mask && profile_id == o.profile_id && gi_count_max == o.gi_count_max &&
         cu_count == o.cu_count && gpu_slice_count == o.gpu_slice_count && memory_size_MB == o.memory_size_MB &&
         placement_start == o.placement_start && placement_size == o.placement_size;
}

int dmiGpuInstance_struct::GetPipeId() const {
  for (int p = 0; p < 4; ++p)
    if (pipe_mask.test(static_cast<size_t>(p)))
      return p;
  return -1;
}

bool dmiMigDevice_struct::operator<(const dmiMigDevice_struct &o) const {
  if (gpu_device->index != o.gpu_device->index)
    return gpu_device->index < o.gpu_device->index;
  if (gpu_instance->id != o.gpu_instance->id)
    return gpu_instance->id < o.gpu_instance->id;
  return compute_instance->id < o.compute_instance->id;
}

MigManager *MigManager::Instance() {
  static MigManager manager;
  return &manager;
}

MigManager::~MigManager() = default;

void pthread_atfork_child_handler() { MigManager::Instance()->iResetAllInfo(); }

// ---- Start-up

dmiStatus MigManager::Init() {
  if (initialized_)
    return DMI_STATUS_SUCCESS;
  initialized_ = true;
  return DMI_STATUS_SUCCESS;
}

void MigManager::SetQxmgrSocket(int fd) { qxmgr_socket_fd_ = fd; }
dmiStatus MigManager::StartDMKFD() { return iStartDMKFD(); }
dmiStatus MigManager::StopDMKFD() { return iStopDMKFD(); }
dmiStatus MigManager::ResetAllInfo() { return iResetAllInfo(); }

bool MigManager::iCheckContainerEnv() { return true; }
dmiStatus MigManager::iStartDMKFD() { return DMI_STATUS_SUCCESS; }
dmiStatus MigManager::iStopDMKFD() { return DMI_STATUS_SUCCESS; }
dmiStatus MigManager::iInitGpuDevices() { return DMI_STATUS_SUCCESS; }
dmiStatus MigManager::iGetDeviceSerial(uint32_t, char *) { return DMI_STATUS_NOT_SUPPORTED; }

dmiStatus MigManager::iResetAllInfo() {
  mig_mode_ = mig_pending_mode_ = DMI_MIG_MODE_NONE;
  mig_devices_.clear();
  compute_instances_.clear();
  gpu_instances_.clear();
  gpu_devices_.clear();
  container_id_.clear();
  initialized_ = false;
  return iStopDMKFD();
}

// ---- Helpers

uid_t MigManager::iEffectiveUid() { return ::geteuid(); }
std::string MigManager::iPath(const std::string &fixed_path) { return fixed_path; }
std::string MigManager::iLockFile() { return kDmiMigLockFile; }
bool MigManager::iWriteFileAtomically(const std::string &, const std::string &, const std::string &) { return false; }
std::unique_ptr<dmiGpuDevice_struct::MigInfoContainer> MigManager::iNewMigInfo(const dmiGpuDevice_struct &) {
  return nullptr;
}

std::string MigManager::SliceString(std::bitset<4> slice_mask) { return slice_mask.to_string(); }

std::vector<unsigned> MigManager::FreeRunStarts(const std::string &slices, unsigned k) {
  std::vector<unsigned> starts;
  if (k == 0)
    return starts;
  const std::string run(k, '0');
  for (size_t p = slices.find(run); p != std::string::npos; p = slices.find(run, p + k))
    starts.push_back(static_cast<unsigned>(p));
  return starts;
}

int MigManager::AutomaticStart(const std::string &slices, unsigned k) {
  std::vector<unsigned> runs = FreeRunStarts(slices, k);
  if (runs.empty())
    return -1;
  auto free_at = [&](int start) {
    return start >= 0 && start + static_cast<int>(k) <= static_cast<int>(slices.size()) &&
           slices.compare(static_cast<size_t>(start), k, std::string(k, '0')) == 0;
  };
  int p = static_cast<int>(runs.back());
  int start = (p % static_cast<int>(2 * k) != 0 && free_at(p - static_cast<int>(k))) ? p - static_cast<int>(k) : p;
  if (start % static_cast<int>(k) == 0)
    return start;
  // An unaligned run is no placement: the highest aligned free one is.
  for (int a = static_cast<int>(slices.size()) - static_cast<int>(k); a >= 0; a -= static_cast<int>(k))
    if (a % static_cast<int>(k) == 0 && free_at(a))
      return a;
  return -1;
}

std::bitset<128> MigManager::CuMaskOfSlices(std::bitset<4> slice_mask, unsigned cus, unsigned per_slice) {
  std::bitset<128> mask;
  for (unsigned s = 0; s < 4; ++s) {
    if (!slice_mask.test(3 - s))
      continue;
    // Slice s owns units cus - 1 - s * per_slice down to cus - (s + 1) * per_slice.
    for (unsigned i = 0; i < per_slice; ++i) {
      long unit = static_cast<long>(cus) - static_cast<long>((s + 1) * per_slice) + static_cast<long>(i);
      if (unit >= 0 && unit < 128)
        mask.set(static_cast<size_t>(unit));
    }
  }
  return mask;
}

// ---- Configuration files

namespace {

void Line(std::string &text, const char *key, const std::string &value) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-*s", 20, key);
  text += buf + value + "\n";
}

std::string PciBusId(const dmiGpuDevice_struct &d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4x:%.2x:%.2x.%.1x", d.pci_domain, d.pci_bus, d.pci_device, d.pci_function);
  return buf;
}

// The two "cu_mask:" values: bits 0-63, then bits 64-127.
void CuMaskLines(std::string &text, const std::bitset<128> &mask) {
  for (int half = 0; half < 2; ++half) {
    unsigned long long v = 0;
    for (int b = 0; b < 64; ++b)
      if (mask.test(static_cast<size_t>(64 * half + b)))
        v |= 1ull << b;
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%.*llx", 16, v);
    Line(text, "cu_mask:", buf);
  }
}

}  // namespace

void MigManager::iGenerateGpuInstanceConfigInfo(dmiDevice gpu_device_handle, dmiGpuInstance gi, std::string &text,
                                                bool truncate) {
  const auto &d = static_cast<const dmiGpuDevice_struct &>(*gpu_device_handle);
  if (truncate)
    text.clear();
  Line(text, "pci:", PciBusId(d));
  Line(text, "id:", std::to_string(gi->id));
  Line(text, "pipe_mask:", gi->pipe_mask.to_string());
  Line(text, "gpu_slice_mask:", gi->gpu_slice_mask.to_string());
  CuMaskLines(text, gi->cu_mask);
  Line(text, "profile_id:", std::to_string(gi->profile_id));
  Line(text, "gi_count_max:", std::to_string(gi->gi_count_max));
  Line(text, "cu_count:", std::to_string(gi->cu_count));
  Line(text, "gpu_slice_count:", std::to_string(gi->gpu_slice_count));
  Line(text, "memory_size_MB:", std::to_string(gi->memory_size_MB));
  Line(text, "placement_start:", std::to_string(gi->placement_start));
  Line(text, "placement_size:", std::to_string(gi->placement_size));
}

void MigManager::iGenerateComputeInstanceConfigInfo(dmiDevice gpu_device_handle, dmiGpuInstance gi,
                                                    dmiComputeInstance ci, dmiDevice mig_device_handle,
                                                    std::string &text, bool truncate) {
  const auto &d = static_cast<const dmiGpuDevice_struct &>(*gpu_device_handle);
  if (truncate)
    text.clear();
  Line(text, "pci:", PciBusId(d));
  Line(text, "gi_id:", std::to_string(gi->id));
  Line(text, "id:", std::to_string(ci->id));
  Line(text, "pipe_mask:", ci->pipe_mask.to_string());
  Line(text, "gpu_slice_mask:", ci->gpu_slice_mask.to_string());
  CuMaskLines(text, ci->cu_mask);
  Line(text, "profile_id:", std::to_string(ci->profile_id));
  Line(text, "ci_count_max:", std::to_string(ci->ci_count_max));
  Line(text, "cu_count:", std::to_string(ci->cu_count));
  Line(text, "gpu_slice_count:", std::to_string(ci->gpu_slice_count));
  Line(text, "placement_start:", std::to_string(ci->placement_start));
  Line(text, "placement_size:", std::to_string(ci->placement_size));
  char uuid[37];
  uuid_unparse_lower(mig_device_handle->uuid, uuid);
  Line(text, "mig_uuid:", uuid);
}
