// Epoll server and blocking client on abstract AF_UNIX stream sockets.
#include "util/ipc_uds.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "util/misc.h"

namespace util {

namespace {

constexpr int kBacklog = 128;
constexpr int kMaxEvents = 128;
constexpr size_t kRecvChunk = 4096;
constexpr size_t kMaxNameLength = 106;
// Room for the supplementary groups of a typical peer; more are asked for
// when the kernel reports that they do not fit.
constexpr size_t kPeerGroupsGuess = 64;
// Read interest of a client socket; the hang-up flag tells Recv whether a
// short read still has the end of the stream behind it.
constexpr int kClientEvents = EPOLLIN | EPOLLRDHUP;

// Abstract name: a leading zero byte, then the name without terminator.
socklen_t MakeAbstractAddress(const std::string &name, struct sockaddr_un &addr) {
  memset(&addr, 0, sizeof(addr));
  addr.sun_family = AF_UNIX;
  size_t length = std::min(name.size(), kMaxNameLength);
  memcpy(addr.sun_path + 1, name.data(), length);
  return static_cast<socklen_t>(3 + length);
}

}  // namespace

UdsServer::UdsServer()
    : wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), wake_errno_(wake_fd_ < 0 ? errno : 0) {}

UdsServer::~UdsServer() {
  if (listen_fd_ >= 0) close(listen_fd_);
  if (epoll_fd_ >= 0) close(epoll_fd_);
  if (wake_fd_ >= 0) close(wake_fd_);
  for (auto &entry : send_data_) delete[] entry.second.data;
}

void UdsServer::Report(UdsStatus status, const std::string &text) {
  if (handle_excption_) handle_excption_(status, text);
}

bool UdsServer::Create(const std::string &socket_name) {
  listen_fd_ = CreateSocket(socket_name);
  if (listen_fd_ < 0) return false;
  if (!SetNonblocking(listen_fd_)) return false;
  // Close-on-exec: the kernel-module tools started by the service must not
  // keep the socket (and with it the name) alive.
  epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_fd_ < 0) {
    SetLastError("create epoll: %s", strerror(errno));
    return false;
  }
  if (wake_fd_ < 0) {
    SetLastError("create eventfd: %s", strerror(wake_errno_));
    return false;
  }
  return AddEvent(wake_fd_, EPOLLIN);
}

bool UdsServer::Post(std::function<void()> task) {
  if (!task) {
    SetLastError("invalid parameter");
    return false;
  }
  if (wake_fd_ < 0) {
    SetLastError("create eventfd: %s", strerror(wake_errno_));
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(posted_lock_);
    posted_.push_back(std::move(task));
  }
  // The counter only saturates after 2^64 - 2 wakes; EAGAIN then still
  // leaves the loop woken.
  uint64_t one = 1;
  while (write(wake_fd_, &one, sizeof(one)) < 0 && errno == EINTR) {
  }
  return true;
}

void UdsServer::RunPosted() {
  uint64_t count = 0;
  while (read(wake_fd_, &count, sizeof(count)) < 0 && errno == EINTR) {
  }
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> guard(posted_lock_);
    tasks.swap(posted_);
  }
  for (auto &task : tasks) task();
}

bool UdsServer::GetPeerCredentials(int pid, PeerCredentials &credentials) const {
  auto client = clients_.find(pid);
  if (client == clients_.end()) return false;
  auto found = peer_credentials_.find(client->second);
  if (found == peer_credentials_.end()) return false;
  credentials = found->second;
  return true;
}

void UdsServer::Register(FI addc, FI delc, FICU recv, FES excp) {
  handle_addc_ = std::move(addc);
  handle_delc_ = std::move(delc);
  handle_recv_ = std::move(recv);
  handle_excption_ = std::move(excp);
}

bool UdsServer::Send(int pid, const char *data, int size) {
  if (data == nullptr || size <= 0) {
    SetLastError("invalid parameter");
    return false;
  }
  auto client = clients_.find(pid);
  if (client == clients_.end()) {
    SetLastError("client not found");
    return false;
  }
  if (send_data_.count(client->second) != 0) {
    SetLastError("last data is sending");
    return false;
  }
  return SendData(client->second, data, size);
}

bool UdsServer::Run(int timeout) {
  if (!Listen()) {
    SetLastError("listen: %s", GetLastError().c_str());
    return false;
  }
  is_running_ = true;
  struct epoll_event events[kMaxEvents];
  for (;;) {
    int count = epoll_wait(epoll_fd_, events, kMaxEvents, timeout);
    if (count < 0) {
      if (errno == EINTR) continue;
      SetLastError("epoll wait: %s", strerror(errno));
      is_running_ = false;
      return false;
    }
    if (count == 0) {
      Report(UDS_TIMEOUT, std::string());
      continue;
    }
    closed_in_batch_.clear();
    for (int i = 0; i < count; ++i) {
      int fd = events[i].data.fd;
      int mask = static_cast<int>(events[i].events);
      if (fd == wake_fd_) {
        RunPosted();
        continue;
      }
      if (fd == listen_fd_) {
        if (mask & EPOLLIN)
          Accept();
        else
          Report(UDS_ERROR, StrFormat("unhandled listen event: %d", mask));
        continue;
      }
      if (closed_in_batch_.count(fd) != 0) continue;
      int pid = FindClientPid(fd);
      if (mask & (EPOLLIN | EPOLLRDHUP | EPOLLOUT)) {
        if ((mask & (EPOLLIN | EPOLLRDHUP)) && !Recv(fd, (mask & (EPOLLRDHUP | EPOLLHUP)) != 0))
          Report(UDS_ERROR, StrFormat("%d recv: %s", pid, GetLastError().c_str()));
        if ((mask & EPOLLOUT) && closed_in_batch_.count(fd) == 0 && !Send(fd))
          Report(UDS_ERROR, StrFormat("%d send: %s", pid, GetLastError().c_str()));
      } else if (mask & (EPOLLERR | EPOLLHUP)) {
        if (!CloseClient(fd))
          Report(UDS_ERROR, StrFormat("%d close client: %s", pid, GetLastError().c_str()));
      } else {
        Report(UDS_ERROR, StrFormat("unhandled events: %d", mask));
      }
    }
  }
}

bool UdsServer::Listen() {
  if (!AddEvent(listen_fd_, EPOLLIN)) return false;
  if (listen(listen_fd_, kBacklog) != 0) {
    SetLastError("listen: %s", strerror(errno));
    return false;
  }
  return true;
}

void UdsServer::Accept() {
  for (;;) {
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      Report(UDS_ERROR, StrFormat("accept: %s", strerror(errno)));
      return;
    }
    if (!SetNonblocking(fd) || !AddEvent(fd, kClientEvents)) {
      Report(UDS_ERROR, "accept: " + GetLastError());
      close(fd);
      continue;
    }
    PeerCredentials credentials;
    int pid = GetClientPid(fd, credentials);
    if (pid < 0) {
      std::string error = GetLastError();
      bool removed = DeleteEvent(fd);
      Report(UDS_ERROR, "accept: " + error);
      if (!removed) Report(UDS_ERROR, "accept: " + GetLastError());
      close(fd);
      continue;
    }
    DeleteClient(pid, fd);
    clients_[pid] = fd;
    peer_credentials_[fd] = std::move(credentials);
    if (handle_addc_) handle_addc_(pid);
  }
}

bool UdsServer::Recv(int socket_fd, bool peer_closed) {
  // Grows geometrically; the callback still sees one exactly sized block.
  std::vector<char> collected;
  std::string notes;
  bool ok = true;
  bool to_close = false;
  for (;;) {
    char buffer[kRecvChunk] = {};
    ssize_t n = recv(socket_fd, buffer, sizeof(buffer), 0);
    if (n > 0) {
      try {
        collected.insert(collected.end(), buffer, buffer + n);
      } catch (const std::bad_alloc &) {
        notes += StrFormat("new size %zu; ", collected.size() + static_cast<size_t>(n));
        ok = false;
      }
      // A stream socket hands over all it holds: a short read leaves it
      // empty, so the read that would only say so is saved.  After a
      // hang-up the end of the stream is still to be read.
      if (static_cast<size_t>(n) < sizeof(buffer) && !peer_closed) break;
      continue;
    }
    if (n == 0) {
      to_close = true;
      break;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    if (errno == EINTR) continue;
    notes += StrFormat("recv data: %s; ", strerror(errno));
    ok = false;
    to_close = true;
    break;
  }
  if (handle_recv_ && !collected.empty()) {
    int pid = GetClientPidBySocket(socket_fd);
    if (pid < 0) {
      notes += GetLastError() + "; ";
      ok = false;
    } else {
      if (to_close) {
        if (!CloseClient(socket_fd)) {
          notes += "close client: " + GetLastError() + "; ";
          ok = false;
        }
        to_close = false;
      }
      handle_recv_(pid, collected.data(), static_cast<int>(collected.size()));
    }
  }
  if (to_close && !CloseClient(socket_fd)) {
    notes += "close client: " + GetLastError() + "; ";
    ok = false;
  }
  if (!notes.empty()) SetLastError("%s", RightTrim(notes, "; ").c_str());
  return ok;
}

bool UdsServer::Send(int socket_fd) { return SendData(socket_fd, nullptr, 0); }

bool UdsServer::SendData(int socket_fd, const char *data, int size) {
  auto pending = send_data_.find(socket_fd);
  const char *next;
  int remaining;
  if (pending != send_data_.end()) {
    next = pending->second.data + pending->second.sent;
    remaining = pending->second.size - pending->second.sent;
  } else {
    if (data == nullptr || size <= 0) {
      SetLastError("invalid parameter");
      return false;
    }
    next = data;
    remaining = size;
  }

  int sent_now = 0;
  int error = 0;
  while (remaining > 0) {
    ssize_t n = send(socket_fd, next, static_cast<size_t>(remaining), MSG_NOSIGNAL);
    if (n > 0) {
      next += n;
      remaining -= static_cast<int>(n);
      sent_now += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    error = n < 0 ? errno : EAGAIN;
    break;
  }

  std::string notes;
  bool ok = true;
  if (remaining == 0) {
    if (pending != send_data_.end()) {
      if (!ModifyEvent(socket_fd, kClientEvents)) {
        notes += "del EPOLLOUT: " + GetLastError() + "; ";
        ok = false;
      }
      delete[] pending->second.data;
      send_data_.erase(pending);
    }
  } else if (error == EAGAIN || error == EWOULDBLOCK) {
    if (pending != send_data_.end()) {
      pending->second.sent += sent_now;
    } else if (!ModifyEvent(socket_fd, kClientEvents | EPOLLOUT)) {
      notes += "add EPOLLOUT: " + GetLastError() + "; ";
      ok = false;
    } else {
      char *copy = new (std::nothrow) char[size];
      if (copy == nullptr) {
        notes += StrFormat("new size %d; ", size);
        ok = false;
        // No entry stands behind the interest: withdraw it again.
        ModifyEvent(socket_fd, kClientEvents);
      } else {
        memcpy(copy, data, static_cast<size_t>(size));
        send_data_[socket_fd] = Data{size, sent_now, copy};
      }
    }
  } else {
    if (pending != send_data_.end()) {
      delete[] pending->second.data;
      send_data_.erase(pending);
    }
    notes += StrFormat("send data: %s; ", strerror(error));
    if (!CloseClient(socket_fd)) notes += "close client: " + GetLastError() + "; ";
    ok = false;
  }
  if (!notes.empty()) SetLastError("%s", RightTrim(notes, "; ").c_str());
  return ok;
}

bool UdsServer::CloseClient(int socket_fd) {
  if (!DeleteEvent(socket_fd)) return false;
  close(socket_fd);
  closed_in_batch_.insert(socket_fd);
  auto pending = send_data_.find(socket_fd);
  if (pending != send_data_.end()) {
    delete[] pending->second.data;
    send_data_.erase(pending);
  }
  int pid = GetClientPidBySocket(socket_fd);
  peer_credentials_.erase(socket_fd);
  if (pid < 0) return false;
  clients_.erase(pid);
  if (handle_delc_) handle_delc_(pid);
  return true;
}

void UdsServer::DeleteClient(int pid, int socket_fd) {
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (it->first == pid || it->second == socket_fd) {
      clients_.erase(it);
      return;
    }
  }
}

bool UdsServer::SetNonblocking(int socket_fd) {
  int flags = fcntl(socket_fd, F_GETFL);
  if (flags < 0) {
    SetLastError("fcntl get: %s", strerror(errno));
    return false;
  }
  if (fcntl(socket_fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    SetLastError("fcntl set: %s", strerror(errno));
    return false;
  }
  return true;
}

int UdsServer::GetClientPid(int socket_fd, PeerCredentials &credentials) {
  struct ucred cred = {};
  socklen_t length = sizeof(cred);
  if (getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) {
    SetLastError("get pid: %s", strerror(errno));
    return -1;
  }
  credentials.pid = cred.pid;
  credentials.uid = cred.uid;
  credentials.gid = cred.gid;
  // Groups are an addition: a kernel without SO_PEERGROUPS leaves them out.
  std::vector<gid_t> groups(kPeerGroupsGuess);
  socklen_t groups_length = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
  int result = getsockopt(socket_fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &groups_length);
  if (result != 0 && errno == ERANGE) {
    groups.resize(groups_length / sizeof(gid_t));
    result = getsockopt(socket_fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &groups_length);
  }
  credentials.has_groups = result == 0;
  groups.resize(result == 0 ? groups_length / sizeof(gid_t) : 0);
  credentials.groups = std::move(groups);
  return cred.pid;
}

int UdsServer::FindClientPid(int socket_fd) const {
  // Every registered descriptor has credentials naming its pid; a replaced
  // connection keeps them but is no longer the one its pid maps to.
  auto credentials = peer_credentials_.find(socket_fd);
  if (credentials == peer_credentials_.end()) return -1;
  auto client = clients_.find(credentials->second.pid);
  return client != clients_.end() && client->second == socket_fd ? client->first : -1;
}

int UdsServer::GetClientPidBySocket(int socket_fd) {
  int pid = FindClientPid(socket_fd);
  if (pid < 0) SetLastError("pid not found by socket");
  return pid;
}

int UdsServer::CreateSocket(const std::string &socket_name) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError("create socket: %s", strerror(errno));
    return -1;
  }
  struct sockaddr_un addr;
  socklen_t length = MakeAbstractAddress(socket_name, addr);
  if (bind(fd, reinterpret_cast<struct sockaddr *>(&addr), length) != 0) {
    SetLastError("bind socket: %s", strerror(errno));
    close(fd);
    return -1;
  }
  return fd;
}

bool UdsServer::AddEvent(int socket_fd, int event) {
  struct epoll_event ev = {};
  ev.events = static_cast<uint32_t>(event);
  ev.data.fd = socket_fd;
  if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, socket_fd, &ev) != 0) {
    SetLastError("epoll add: %s", strerror(errno));
    return false;
  }
  return true;
}

bool UdsServer::ModifyEvent(int socket_fd, int event) {
  struct epoll_event ev = {};
  ev.events = static_cast<uint32_t>(event);
  ev.data.fd = socket_fd;
  if (epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, socket_fd, &ev) != 0) {
    SetLastError("epoll mod: %s", strerror(errno));
    return false;
  }
  return true;
}

bool UdsServer::DeleteEvent(int socket_fd) {
  if (epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, socket_fd, nullptr) != 0) {
    SetLastError("epoll del: %s", strerror(errno));
    return false;
  }
  return true;
}

UdsClient::~UdsClient() {
  if (socket_fd_ != -1) close(socket_fd_);
}

bool UdsClient::Create() {
  socket_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_fd_ < 0) {
    SetLastError("create socket: %s", strerror(errno));
    return false;
  }
  return true;
}

bool UdsClient::Connect(const std::string &server_name) {
  struct sockaddr_un addr;
  socklen_t length = MakeAbstractAddress(server_name, addr);
  if (connect(socket_fd_, reinterpret_cast<struct sockaddr *>(&addr), length) != 0) {
    SetLastError("connet '%s': %s", server_name.c_str(), strerror(errno));
    return false;
  }
  return true;
}

int UdsClient::Recv(char *buf, int len) {
  return static_cast<int>(recv(socket_fd_, buf, static_cast<size_t>(len), 0));
}

int UdsClient::Send(const char *buf, int len) {
  // A vanished server is an error result, not a SIGPIPE.
  return static_cast<int>(send(socket_fd_, buf, static_cast<size_t>(len), MSG_NOSIGNAL));
}

}  // namespace util
