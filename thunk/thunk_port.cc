// The thunk library's descriptor, request wrapper and logging settings as
// the units added to it see them; requests go through the platform's driver
// port, so a simulated machine answers them.
#include <cerrno>

#include "platform/driver/driver_port.h"
#include "thunk/thunk_topology.h"

extern "C" {

int kfd_fd = -1;
bool thunk_enable_qxlog = false;
int thunk_qxlog_level = 0;

int kmtIoctl(int fd, unsigned long request, void *arg) {
  return platform::IoctlRetrying(fd, request, arg);
}

}  // extern "C"
