// GPU instances of the partition manager: profiles, placements, capacity,
// creation and destruction (each backed by a virtual device at the driver
// and a configuration file), and lookup.
#include "qx-smi/mig/mig_manager.h"

dmiStatus MigManager::GetGpuInstanceProfileInfo(dmiDevice, unsigned int, dmiGpuInstanceProfileInfo *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::GetGpuInstancePossiblePlacements(dmiDevice, unsigned int, dmiGpuInstancePlacement *,
                                                       unsigned int *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::GetGpuInstanceRemainingCapacity(dmiDevice, unsigned int, unsigned int *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::CreateGpuInstance(dmiDevice, unsigned int, dmiGpuInstance *, int) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::DestroyGpuInstance(dmiGpuInstance) { return DMI_STATUS_NOT_SUPPORTED; }

dmiStatus MigManager::GetGpuInstances(dmiDevice, unsigned int, dmiGpuInstance *, unsigned int *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::GetGpuInstanceById(dmiDevice, unsigned int, dmiGpuInstance *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::GetGpuInstanceInfo(dmiGpuInstance, dmiGpuInstanceInfo *) { return DMI_STATUS_NOT_SUPPORTED; }

dmiGpuInstance MigManager::iCreateGpuInstance(dmiDevice, unsigned int, unsigned int, unsigned int) { return nullptr; }

bool MigManager::iDestroyGpuInstance(dmiGpuInstance) { return false; }

dmiStatus MigManager::iCheckGpuInstanceExist(dmiGpuInstance) { return DMI_STATUS_NOT_FOUND; }
