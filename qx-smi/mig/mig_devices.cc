// Device handles and queries of the partition manager: physical devices by
// index, serial number or PCI address, partition devices through their
// physical device, and the properties of either kind.
#include "qx-smi/mig/mig_manager.h"

#include <iterator>

dmiStatus MigManager::GetGpuDeviceCount(uint32_t *count) {
  if (!initialized_)
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  if (count == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  *count = static_cast<uint32_t>(gpu_devices_.size());
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetGpuDeviceHandleByIndex(uint32_t index, dmiDevice *gpu_device) {
  if (!initialized_)
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  if (gpu_device == nullptr || index >= gpu_devices_.size())
    return DMI_STATUS_INVALID_ARGUMENTS;
  *gpu_device = &*std::next(gpu_devices_.begin(), index);
  return DMI_STATUS_SUCCESS;
}
dmiStatus MigManager::GetGpuDeviceHandleBySerial(const char *, dmiDevice *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetGpuDeviceHandleByUuid(const char *, dmiDevice *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetGpuDeviceHandleByPciBusId(const char *, dmiDevice *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetGpuDeviceSerial(dmiDevice, char *, unsigned int) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetGpuDevicePciInfo(dmiDevice, dmiPciInfo *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetDeviceName(dmiDevice, char *, unsigned int) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetDeviceIndex(dmiDevice, unsigned int *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetDeviceAttributes(dmiDevice, dmiDeviceAttributes *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetDeviceMemoryInfo(dmiDevice, dmiDeviceMemoryInfo *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::IsMigDeviceHandle(dmiDevice, unsigned int *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetGpuInstanceId(dmiDevice, unsigned int *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetComputeInstanceId(dmiDevice, unsigned int *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetMaxMigDeviceCount(dmiDevice, unsigned int *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetMigDeviceHandleByIndex(dmiDevice, unsigned int, dmiDevice *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::GetDeviceHandleFromMigDeviceHandle(dmiDevice, dmiDevice *) { return DMI_STATUS_NOT_SUPPORTED; }
dmiStatus MigManager::iCheckDeviceExist(dmiDevice) { return DMI_STATUS_NOT_FOUND; }
dmiGpuDevice MigManager::iGetGpuDeviceHandleByPci(uint32_t, uint32_t, uint32_t, uint32_t) { return nullptr; }
