// Chooses the driver port of this process: a test's port, the simulated
// device under a simulation root, or the kernel's devices.
#include <atomic>
#include <cerrno>

#include "platform/driver/driver_port.h"
#include "platform/mkfd-sim/sim_port.h"
#include "platform/paths/paths.h"

namespace platform {
namespace {

std::atomic<DriverPort *> g_override{nullptr};

}  // namespace

DriverPort &Driver() {
  if (DriverPort *port = g_override.load())
    return *port;
  return Simulated() ? sim::SimPort::Instance() : KernelDriver();
}

void SetDriver(DriverPort *port) { g_override.store(port); }

int IoctlRetrying(int fd, unsigned long request, void *arg) {
  int r;
  do {
    r = Driver().Ioctl(fd, request, arg);
  } while (r < 0 && (errno == EINTR || errno == EAGAIN));
  return r;
}

}  // namespace platform
