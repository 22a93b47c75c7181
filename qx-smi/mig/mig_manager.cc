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
