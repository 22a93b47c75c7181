// Chooses between the kernel's character devices and the simulated device.
#include "platform/driver/driver_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/mkfd-sim/sim_port.h"
#include "platform/paths/paths.h"

namespace platform {
namespace {

class KernelPort final : public DriverPort {
 public:
  int Open(const char *path, int flags) override { return ::open(path, flags); }
  int Ioctl(int fd, unsigned long request, void *arg) override { return ::ioctl(fd, request, arg); }
  int Close(int fd) override { return ::close(fd); }
};

std::atomic<DriverPort *> g_override{nullptr};

}  // namespace

DriverPort &Driver() {
  if (DriverPort *port = g_override.load())
    return *port;
  if (Simulated())
    return sim::SimPort::Instance();
  // Never destroyed: static destructors of other objects still close devices.
  static KernelPort *kernel = new KernelPort;
  return *kernel;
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
