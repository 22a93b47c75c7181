// The port over the kernel's own character devices.
#include "platform/driver/driver_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {
namespace {

class KernelPort final : public DriverPort {
 public:
  int Open(const char *path, int flags) override { return ::open(path, flags); }
  int Ioctl(int fd, unsigned long request, void *arg) override { return ::ioctl(fd, request, arg); }
  int Close(int fd) override { return ::close(fd); }
};

}  // namespace

DriverPort &KernelDriver() {
  // Never destroyed: static destructors of other objects still close devices.
  static KernelPort *kernel = new KernelPort;
  return *kernel;
}

}  // namespace platform
