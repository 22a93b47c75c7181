/* The virtual-device API of libqxdmi (symbol version DMI_1). */
#ifndef QX_DMI_VIRTUAL_H_
#define QX_DMI_VIRTUAL_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "dmi_error.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct dmiDeviceInfo {
  char name[256];          /* marketing name of the physical device */
  int compute_unit_count;
  size_t global_mem_size;  /* bytes */
  size_t usage_mem_size;   /* bytes in use */
  uint64_t container_id;   /* owning container, 0 when none */
  int device_id;           /* physical device */
} dmiDeviceInfo;

dmiStatus dmiSetLogLevel(const char *log_level);
dmiStatus dmiGetDeviceCount(int *count);
dmiStatus dmiGetDeviceInfo(int device_id, dmiDeviceInfo *device_info);
dmiStatus dmiGetMaxVDeviceCount(int *count);
dmiStatus dmiGetVDeviceCount(int *count);
dmiStatus dmiGetDeviceRemainingInfo(int device_id, size_t *cus, size_t *memories);
dmiStatus dmiGetVDeviceInfo(int vdevice_id, dmiDeviceInfo *vdevice_info);
dmiStatus dmiInitDevice(dmiDeviceInfo *device_info);
/* vdev_cus and vdev_memories (MiB) hold vdev_count entries, or are null. */
dmiStatus dmiCreateVDevices(int device_id, int vdev_count, int *vdev_cus, int *vdev_memories);
dmiStatus dmiDestroyVDevices(int device_id);
dmiStatus dmiDestroySingleVDevice(int vdevice_id);
/* -1 keeps a value; memory in MiB. */
dmiStatus dmiUpdateSingleVDevice(int vdevice_id, int vdev_cus, int vdev_memories);
dmiStatus dmiStartVDevice(int vdevice_id);
dmiStatus dmiStopVDevice(int vdevice_id);
dmiStatus dmiGetDevBusyPercent(int device_id, int *busy_percent);
dmiStatus dmiGetVDevBusyPercent(int vdevice_id, int *busy_percent);
dmiStatus dmiSetEncryptionVMStatus(bool status);
dmiStatus dmiGetEncryptionVMStatus(bool *status);

#ifdef __cplusplus
}
#endif

#endif /* QX_DMI_VIRTUAL_H_ */
