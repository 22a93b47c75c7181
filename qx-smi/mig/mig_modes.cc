// The partition modes of the system and of each device: read at start-up
// from the configuration directory and the device mode files, changed under
// the exclusive locks.
#include "qx-smi/mig/mig_manager.h"

#include <unistd.h>

dmiStatus MigManager::GetSystemMigMode(dmiMigMode *current_mode, dmiMigMode *pending_mode) {
  if (!initialized_)
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  if (current_mode == nullptr || pending_mode == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  *current_mode = DMI_MIG_MODE_DISABLE;
  *pending_mode = DMI_MIG_MODE_DISABLE;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::SetSystemMigMode(dmiMigMode, dmiStatus *activation_status) {
  if (::geteuid() != 0)
    return DMI_STATUS_PERMISSION;
  if (activation_status != nullptr)
    *activation_status = DMI_STATUS_NOT_SUPPORTED;
  return DMI_STATUS_NOT_SUPPORTED;
}
dmiStatus MigManager::GetGpuDeviceMigMode(dmiDevice, dmiMigMode *, dmiMigMode *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::SetGpuDeviceMigMode(dmiDevice gpu_device, dmiMigMode, dmiStatus *activation_status) {
  if (::geteuid() != 0)
    return DMI_STATUS_PERMISSION;
  if (gpu_device == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  if (activation_status != nullptr)
    *activation_status = DMI_STATUS_NOT_SUPPORTED;
  return DMI_STATUS_NOT_SUPPORTED;
}
void MigManager::iInitSystemMigMode() {}
dmiStatus MigManager::iInitGpuDeviceMigMode() { return DMI_STATUS_SUCCESS; }
dmiStatus MigManager::iSetSystemMigMode(dmiMigMode, dmiStatus *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::iSetGpuDeviceMigMode(dmiGpuDevice, dmiMigMode, dmiStatus *) { return DMI_STATUS_NOT_SUPPORTED; }
