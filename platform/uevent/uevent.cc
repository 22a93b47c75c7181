// Module events: the uevent netlink socket, or the simulated machine's
// announcements forwarded by a thread of this process.
#include "platform/uevent/uevent.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/paths/paths.h"

namespace platform {
namespace {

constexpr int kPollMs = 10;

// Sends every line appended to `path` after the start as one message, until
// the receiving end is closed.
void ForwardAnnouncements(int fd, int out) {
  std::string pending;
  char buf[1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      pending.append(buf, static_cast<size_t>(n));
      for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
        std::string message = pending.substr(0, nl);
        message.push_back('\0');
        if (::send(out, message.data(), message.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN)
          goto done;
      }
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    // Nothing new: wait, and end once the receiver has gone.
    pollfd p{out, 0, 0};
    if (::poll(&p, 1, kPollMs) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
      break;
  }
done:
  ::close(fd);
  ::close(out);
}

int OpenSimulated(const char **step) {
  *step = "create";
  const std::string dir = Resolve("/.qxsim");
  ::mkdir(dir.c_str(), 0755);
  int fd = ::open((dir + "/uevents").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0)
    return -1;
  // Only what is announced from now on, as a netlink socket would see it.
  ::lseek(fd, 0, SEEK_END);
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  std::thread(ForwardAnnouncements, fd, pair[1]).detach();
  return pair[0];
}

}  // namespace

int OpenKernelEvents(const char **step) {
  if (Simulated())
    return OpenSimulated(step);
  *step = "create";
  int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
  if (fd < 0)
    return -1;
  sockaddr_nl addr{};
  addr.nl_family = AF_NETLINK;
  addr.nl_pid = 0;
  addr.nl_groups = 1;
  if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
    *step = "bind";
    int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace platform
