// The seam over the kernel driver's files: its character devices (/dev/mkfd,
// /dev/kbox) and the register file of its debugfs folders.
// The tools open, control and close them only through Driver(); under a
// simulation root the port is the device model, otherwise the real kernel.
#pragma once

#include <sys/types.h>
#include <unistd.h>

namespace platform {

class DriverPort {
 public:
  virtual ~DriverPort() = default;
  // Same contracts as open(2), ioctl(2) and close(2): -1 with errno on failure.
  virtual int Open(const char *path, int flags) = 0;
  virtual int Ioctl(int fd, unsigned long request, void *arg) = 0;
  virtual int Close(int fd) = 0;
  // Same contracts as pread(2) and pwrite(2).
  virtual ssize_t Pread(int fd, void *buf, size_t count, off_t offset) { return ::pread(fd, buf, count, offset); }
  virtual ssize_t Pwrite(int fd, const void *buf, size_t count, off_t offset) {
    return ::pwrite(fd, buf, count, offset);
  }
};

// The port of this process: the simulated device when QXSIM_ROOT is set,
// the kernel's devices otherwise (chosen in driver_select.cc, the one unit
// that sees both).
DriverPort &Driver();

// The kernel's own character devices.
DriverPort &KernelDriver();

// Replaces the port (tests); nullptr restores the default choice.
void SetDriver(DriverPort *port);

// A request through Driver(), repeated while it fails with EINTR or EAGAIN;
// the result, and errno, of the last try.
int IoctlRetrying(int fd, unsigned long request, void *arg);

}  // namespace platform
