// Compute instances of the partition manager: profiles, placements,
// capacity, creation and destruction (each published as a partition device
// with a configuration file), and lookup.
#include "qx-smi/mig/mig_manager.h"

dmiStatus MigManager::GetComputeInstanceProfileInfo(dmiGpuInstance, unsigned int, unsigned int,
                                                    dmiComputeInstanceProfileInfo *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::GetComputeInstancePossiblePlacements(dmiGpuInstance, unsigned int,
                                                           dmiComputeInstancePlacement *, unsigned int *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::GetComputeInstanceRemainingCapacity(dmiGpuInstance, unsigned int, unsigned int *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::CreateComputeInstance(dmiGpuInstance, unsigned int, dmiComputeInstance *, int) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::DestroyComputeInstance(dmiComputeInstance) { return DMI_STATUS_NOT_SUPPORTED; }

dmiStatus MigManager::GetComputeInstances(dmiGpuInstance, unsigned int, dmiComputeInstance *, unsigned int *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::GetComputeInstanceById(dmiGpuInstance, unsigned int, dmiComputeInstance *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::GetComputeInstanceInfo(dmiComputeInstance, dmiComputeInstanceInfo *) {
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiComputeInstance MigManager::iCreateComputeInstance(dmiGpuInstance, unsigned int, unsigned int, unsigned int) {
  return nullptr;
}

bool MigManager::iCheckComputeInstanceIdle(dmiComputeInstance) { return true; }

bool MigManager::iDestroyComputeInstance(dmiComputeInstance) { return false; }

dmiStatus MigManager::iCheckComputeInstanceExist(dmiComputeInstance) { return DMI_STATUS_NOT_FOUND; }
