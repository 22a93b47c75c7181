// The seam over the kernel driver's character devices (/dev/mkfd, /dev/kbox).
// The tools open, control and close them only through Driver(); under a
// simulation root the port is the device model, otherwise the real kernel.
#pragma once

namespace platform {

class DriverPort {
 public:
  virtual ~DriverPort() = default;
  // Same contracts as open(2), ioctl(2) and close(2): -1 with errno on failure.
  virtual int Open(const char *path, int flags) = 0;
  virtual int Ioctl(int fd, unsigned long request, void *arg) = 0;
  virtual int Close(int fd) = 0;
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
