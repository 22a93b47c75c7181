// The partition functions of qx-smi: a flat C layer over the partition
// manager, the only way the `mig` sub-command reaches it.  Every function
// starts the manager, forwards its arguments unchanged to one manager
// operation and translates the manager's status; the layer checks nothing
// itself.  The program is the only user: nothing here is exported.
#pragma once

#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/mkfd/include/dmi_error.h"

typedef enum nvmlReturn_enum {
  NVML_SUCCESS = 0,
  NVML_ERROR_UNINITIALIZED = 1,
  NVML_ERROR_INVALID_ARGUMENT = 2,
  NVML_ERROR_NOT_SUPPORTED = 3,
  NVML_ERROR_NO_PERMISSION = 4,
  NVML_ERROR_ALREADY_INITIALIZED = 5,
  NVML_ERROR_NOT_FOUND = 6,
  NVML_ERROR_INSUFFICIENT_SIZE = 7,
  NVML_ERROR_INSUFFICIENT_POWER = 8,
  NVML_ERROR_DRIVER_NOT_LOADED = 9,
  NVML_ERROR_TIMEOUT = 10,
  NVML_ERROR_IRQ_ISSUE = 11,
  NVML_ERROR_LIBRARY_NOT_FOUND = 12,
  NVML_ERROR_FUNCTION_NOT_FOUND = 13,
  NVML_ERROR_CORRUPTED_INFOROM = 14,
  NVML_ERROR_GPU_IS_LOST = 15,
  NVML_ERROR_RESET_REQUIRED = 16,
  NVML_ERROR_OPERATING_SYSTEM = 17,
  NVML_ERROR_LIB_RM_VERSION_MISMATCH = 18,
  NVML_ERROR_IN_USE = 19,
  NVML_ERROR_MEMORY = 20,
  NVML_ERROR_NO_DATA = 21,
  NVML_ERROR_VGPU_ECC_NOT_SUPPORTED = 22,
  NVML_ERROR_INSUFFICIENT_RESOURCES = 23,
  NVML_ERROR_FREQ_NOT_SUPPORTED = 24,
  NVML_ERROR_ARGUMENT_VERSION_MISMATCH = 25,
  NVML_ERROR_DEPRECATED = 26,
  NVML_ERROR_NOT_READY = 27,
  NVML_ERROR_UNKNOWN = 999,
} nvmlReturn_t;

// Handles are the manager's own record addresses; records are the manager's
// structures under a second name.
typedef dmiDevice_struct *nvmlDevice_t;
typedef dmiGpuInstance_struct *nvmlGpuInstance_t;
typedef dmiComputeInstance_struct *nvmlComputeInstance_t;

typedef dmiPciInfo nvmlPciInfo_t;
typedef dmiPciInfo nvmlPciInfo_st;
typedef dmiDeviceAttributes nvmlDeviceAttributes_t;
typedef dmiDeviceAttributes nvmlDeviceAttributes_st;
typedef dmiDeviceMemoryInfo nvmlMemory_t;
typedef dmiDeviceMemoryInfo nvmlMemory_st;
typedef dmiGpuInstanceProfileInfo nvmlGpuInstanceProfileInfo_t;
typedef dmiGpuInstanceProfileInfo nvmlGpuInstanceProfileInfo_st;
typedef dmiGpuInstancePlacement nvmlGpuInstancePlacement_t;
typedef dmiGpuInstancePlacement nvmlGpuInstancePlacement_st;
typedef dmiGpuInstanceInfo nvmlGpuInstanceInfo_t;
typedef dmiGpuInstanceInfo nvmlGpuInstanceInfo_st;
typedef dmiComputeInstanceProfileInfo nvmlComputeInstanceProfileInfo_t;
typedef dmiComputeInstanceProfileInfo nvmlComputeInstanceProfileInfo_st;
typedef dmiComputeInstancePlacement nvmlComputeInstancePlacement_t;
typedef dmiComputeInstancePlacement nvmlComputeInstancePlacement_st;
typedef dmiComputeInstanceInfo nvmlComputeInstanceInfo_t;
typedef dmiComputeInstanceInfo nvmlComputeInstanceInfo_st;

extern "C" {

// The functions that forward to one manager operation each.
#define DMI_MIG_ENTRY(name, params, call, failure) nvmlReturn_t name params;
#include "qx-smi/mig/dmi_mig_entries.def"
#undef DMI_MIG_ENTRY

// The mode functions: modes are dmiMigMode values (0 disable, 1 enable,
// 2 none).  A setter's activation status is translated like a result.
nvmlReturn_t nvmlDeviceSetMigMode(nvmlDevice_t device, unsigned int mode, nvmlReturn_t *activation_status);
nvmlReturn_t nvmlDeviceGetMigMode(nvmlDevice_t device, unsigned int *current_mode, unsigned int *pending_mode);
nvmlReturn_t nvmlSetSystemMigMode(unsigned int mode, nvmlReturn_t *activation_status);
nvmlReturn_t nvmlGetSystemMigMode(unsigned int *current_mode, unsigned int *pending_mode);

}  // extern "C"

// Ten statuses map one to one in both directions; any other value becomes
// NVML_ERROR_UNKNOWN going up and DMI_STATUS_UNKNOWN_ERROR coming back.
nvmlReturn_t NvmlReturnOfDmiStatus(dmiStatus status);
dmiStatus nvmlReturnValueConversion(nvmlReturn_t status);
