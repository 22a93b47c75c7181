// The partition manager's process-wide instance.
#include "qx-smi/mig/mig_manager.h"

#include <unistd.h>

#include <cstddef>

MigManager *MigManager::Instance() {
  static MigManager manager;
  return &manager;
}

int MigManager::Init() {
  if (initialized_)
    return 0;
  for (size_t i = 0; i < mig_devices_.size(); ++i)
    mig_devices_[i].index = static_cast<int>(i);
  initialized_ = true;
  return 0;
}

int MigManager::iStopDMKFD() { return 0; }

dmiStatus MigManager::GetGpuDeviceCount(unsigned int *count) {
  if (!initialized_)
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  if (count == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  *count = static_cast<unsigned int>(gpu_devices_.size());
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetGpuDeviceHandleByIndex(unsigned int index, dmiDevice_struct **handle) {
  if (!initialized_)
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  if (handle == nullptr || index >= gpu_devices_.size())
    return DMI_STATUS_INVALID_ARGUMENTS;
  *handle = &gpu_devices_[index];
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetSystemMigMode(dmiMigMode_enum *current, dmiMigMode_enum *pending) {
  if (!initialized_)
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  if (current == nullptr || pending == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  *current = system_mode_;
  *pending = system_mode_;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::SetSystemMigMode(dmiMigMode_enum, dmiStatus *activation_status) {
  if (::geteuid() != 0)
    return DMI_STATUS_PERMISSION;
  if (activation_status != nullptr)
    *activation_status = DMI_STATUS_NOT_SUPPORTED;
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::SetGpuDeviceMigMode(dmiDevice_struct *handle, dmiMigMode_enum, dmiStatus *activation_status) {
  if (::geteuid() != 0)
    return DMI_STATUS_PERMISSION;
  if (handle == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  if (activation_status != nullptr)
    *activation_status = DMI_STATUS_NOT_SUPPORTED;
  return DMI_STATUS_NOT_SUPPORTED;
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
