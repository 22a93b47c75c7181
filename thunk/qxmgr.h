// The thunk library's client of the device-manager service: requests of
// sender type FROM_TYPE_COMPUTE on a socket that the kernel driver hands out
// already connected to the service.  One socket serves the process; calls
// are not thread-safe and must be serialised by the caller.
#pragma once

#include "platform/abi/qxmgr_protocol.h"

// The largest reply payload accepted; the topology snapshot, the largest
// reply, is a few MiB.
inline constexpr int kThunkMaxReplyPayload = 64 << 20;

extern "C" {
int connect_server();
void disconnect_server();
char *get_topology_info(int *size);
int vgpu_create(vgpu_create_args *c_args);
int vgpu_destroy(vgpu_destroy_args *d_args);
int vgpu_query_info(vgpu_query_args *q_args);
bool check_version();
int set_process_info(process_info *s_args);
int get_system_mode(SystemMode *system_mode);
}

// The commit id reported by check_version (40 hexadecimal digits).
extern const char kThunkCommitId[41];
