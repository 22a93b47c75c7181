// The driver port of a simulation root: device nodes are plain files under
// $QXSIM_ROOT/dev, and a request on a descriptor is routed by the inode of
// the file it refers to, so descriptors survive fork and exec like real ones.
#pragma once

#include "platform/driver/driver_port.h"

namespace platform::sim {

class SimPort final : public DriverPort {
 public:
  static SimPort &Instance();

  int Open(const char *path, int flags) override;
  int Ioctl(int fd, unsigned long request, void *arg) override;
  int Close(int fd) override;
  // A debugfs register file answers the data fabric's live registers from
  // the model (fabric.h); everything else is the file's bytes.
  ssize_t Pread(int fd, void *buf, size_t count, off_t offset) override;
};

}  // namespace platform::sim
