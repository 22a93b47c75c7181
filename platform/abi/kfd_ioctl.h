// The two requests of the kernel fusion driver (/dev/kfd) that the thunk
// library's additions issue: a socket connected to the device-manager
// service, and the process's run mode.
#pragma once

#include <stdint.h>
#include <sys/ioctl.h>

#include "platform/abi/mkfd_ioctl.h"  // kfd_process_run_mode

#define KFD_IOCTL_BASE 'K'

struct kfd_ioctl_create_qxuds_conn_args {
  int fd;  // in: 0; out: a socket connected to the device-manager service
};

struct kfd_ioctl_set_process_mode_args {
  int32_t mode;  // a kfd_process_run_mode
  uint32_t pad0;
  uint64_t indentifier;
  uint32_t gpu_id;
  uint32_t pad1;
};

#define KFD_IOC_CREATE_QXUDS_CONN _IOWR(KFD_IOCTL_BASE, 0xA4, struct kfd_ioctl_create_qxuds_conn_args)
#define KFD_IOC_SET_PROCESS_MODE _IOWR(KFD_IOCTL_BASE, 0xA5, struct kfd_ioctl_set_process_mode_args)

static_assert(sizeof(kfd_ioctl_set_process_mode_args) == 24);
static_assert(KFD_IOC_CREATE_QXUDS_CONN == 0xC0044BA4);
static_assert(KFD_IOC_SET_PROCESS_MODE == 0xC0184BA5);
