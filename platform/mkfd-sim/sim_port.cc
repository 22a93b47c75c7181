// Routing of simulated device requests.
#include "platform/mkfd-sim/sim_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/mkfd-sim/fabric.h"
#include "platform/mkfd-sim/model.h"
#include "platform/paths/paths.h"

namespace platform::sim {
namespace {

bool SameFile(const struct stat &st, const std::string &path) {
  struct stat other {};
  return ::stat(path.c_str(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

}  // namespace

// Never destroyed: static destructors of other objects still issue requests.
SimPort &SimPort::Instance() {
  static SimPort *port = new SimPort;
  return *port;
}

int SimPort::Open(const char *path, int flags) {
  if (path == nullptr) {
    errno = EFAULT;
    return -1;
  }
  // A device node is never created by opening it.
  return ::open(Resolve(path).c_str(), flags & ~(O_CREAT | O_TRUNC));
}

int SimPort::Ioctl(int fd, unsigned long request, void *arg) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    errno = EBADF;
    return -1;
  }
  // The node is looked up on every request, never kept per thread:
  // requests still come from static destructors, after the thread's own
  // objects are destroyed.
  const std::string root = SimRoot();
  if (SameFile(st, root + "/dev/mkfd"))
    return MkfdRequest(root, request, arg);
  if (SameFile(st, root + "/dev/kbox"))
    return KboxRequest(root, request, arg);
  if (SameFile(st, root + "/dev/kfd"))
    return KfdRequest(root, request, arg);
  errno = ENOTTY;
  return -1;
}

int SimPort::Close(int fd) { return ::close(fd); }

ssize_t SimPort::Pread(int fd, void *buf, size_t count, off_t offset) {
  const ssize_t n = ::pread(fd, buf, count, offset);
  if (n != 4 || count != 4)
    return n;
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = ::readlink(link, target, sizeof target - 1);
  static const std::string kRegisterFile = "/amdgpu_regs";
  if (length <= static_cast<ssize_t>(kRegisterFile.size()) ||
      std::string(target, static_cast<size_t>(length)).compare(static_cast<size_t>(length) - kRegisterFile.size(),
                                                                 kRegisterFile.size(), kRegisterFile) != 0)
    return n;
  uint32_t value = 0;
  if (FabricRegister(fd, static_cast<uint64_t>(offset), value))
    std::memcpy(buf, &value, sizeof value);
  return n;
}

}  // namespace platform::sim
