// Epoll server and blocking client on abstract AF_UNIX stream sockets.
#include "util/ipc_uds.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "util/misc.h"

namespace util {

namespace {

constexpr int kBacklog = 128;
constexpr int kMaxEvents = 128;
constexpr size_t kRecvChunk = 4096;
// Bytes read from one connection per event: a client that writes without
// pause gets its turn and then waits for the others.
constexpr size_t kRecvTurnBytes = 256u << 10;
constexpr size_t kMaxNameLength = 106;
// Room for the supplementary groups of a typical peer; more are asked for
// when the kernel reports that they do not fit.
constexpr size_t kPeerGroupsGuess = 64;
// Read interest of a client socket; the hang-up flag tells Recv whether a
// short read still has the end of the stream behind it.
constexpr int kClientEvents = EPOLLIN | EPOLLRDHUP;
// While the listening socket is paused or the spare descriptor is missing,
// the loop looks this often whether descriptors are free again.
constexpr int kRetryListenMs = 50;

// Abstract name: a leading zero byte, then the name without terminator.
socklen_t MakeAbstractAddress(const std::string &name, struct sockaddr_un &addr) {
  memset(&addr, 0, sizeof(addr));
  addr.sun_family = AF_UNIX;
  size_t length = std::min(name.size(), kMaxNameLength);
  memcpy(addr.sun_path + 1, name.data(), length);
  return static_cast<socklen_t>(3 + length);
}

}  // namespace

// Names the connection a callback concerns for the callback's duration.
class UdsServer::CurrentScope {
 public:
  CurrentScope(UdsServer &server, int fd, int pid)
      : server_(server), fd_(server.current_fd_), pid_(server.current_pid_) {
    server.current_fd_ = fd;
    server.current_pid_ = pid;
  }
  ~CurrentScope() {
    server_.current_fd_ = fd_;
    server_.current_pid_ = pid_;
  }
  CurrentScope(const CurrentScope &) = delete;
  CurrentScope &operator=(const CurrentScope &) = delete;

 private:
  UdsServer &server_;
  int fd_;
  int pid_;
};

UdsServer::UdsServer()
    : wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), wake_errno_(wake_fd_ < 0 ? errno : 0) {}

UdsServer::~UdsServer() {
  if (listen_fd_ >= 0) close(listen_fd_);
  if (epoll_fd_ >= 0) close(epoll_fd_);
  if (wake_fd_ >= 0) close(wake_fd_);
  if (spare_fd_ >= 0) close(spare_fd_);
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
  spare_fd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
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

int UdsServer::TargetOf(int pid) const {
  // Replies to the connection being handled go to it alone, also when it
  // has just been closed.
  if (current_fd_ >= 0 && current_pid_ == pid) return current_fd_;
  auto client = clients_.find(pid);
  return client == clients_.end() ? -1 : client->second;
}

bool UdsServer::GetPeerCredentials(int pid, PeerCredentials &credentials) const {
  auto found = connections_.find(TargetOf(pid));
  if (found == connections_.end()) return false;
  credentials = found->second.credentials;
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
  return Queue(pid, static_cast<size_t>(size), [&] { return Reply{std::string(data, static_cast<size_t>(size)), {}}; });
}

bool UdsServer::Send(int pid, std::shared_ptr<const std::string> message) {
  if (message == nullptr || message->empty()) {
    SetLastError("invalid parameter");
    return false;
  }
  const size_t size = message->size();
  return Queue(pid, size, [&] { return Reply{std::string(), std::move(message)}; });
}

bool UdsServer::Queue(int pid, size_t size, const std::function<Reply()> &make) {
  int fd = TargetOf(pid);
  auto found = connections_.find(fd);
  if (found == connections_.end()) {
    SetLastError("client not found");
    return false;
  }
  Connection &connection = found->second;
  if (connection.queued_bytes + size > max_queued_bytes_) {
    size_t queued = connection.queued_bytes;
    std::string closing;
    if (!CloseClient(fd)) closing = "; close client: " + GetLastError();
    SetLastError("%zu bytes wait for a client that does not read; disconnected%s",
                 queued + size, closing.c_str());
    return false;
  }
  // Over the bound of all connections together, the connections with the
  // most unsent bytes go first, until the reply fits.
  while (total_queued_bytes_ + size > max_total_queued_bytes_) {
    auto largest = std::max_element(connections_.begin(), connections_.end(), [](const auto &a, const auto &b) {
      return a.second.queued_bytes < b.second.queued_bytes;
    });
    if (largest == connections_.end() || largest->second.queued_bytes == 0 || largest->first == fd) {
      size_t queued = connection.queued_bytes;
      std::string closing;
      if (!CloseClient(fd)) closing = "; close client: " + GetLastError();
      SetLastError("%zu bytes wait for clients that do not read, %zu of them here; disconnected%s",
                   total_queued_bytes_ + size, queued + size,
                   closing.c_str());
      return false;
    }
    const size_t dropped = largest->second.queued_bytes;
    const int dropped_pid = largest->second.pid;
    if (!CloseClient(largest->first)) return false;
    Report(UDS_ERROR, StrFormat("%d: %zu unsent bytes over the bound of all clients; disconnected", dropped_pid,
                                dropped));
  }
  try {
    connection.queue.push_back(make());
  } catch (const std::bad_alloc &) {
    // A reply that cannot be queued ends the connection: the client would
    // otherwise wait for it for ever.
    std::string closing;
    if (!CloseClient(fd)) closing = "; close client: " + GetLastError();
    SetLastError("no memory for a reply of %zu bytes; disconnected%s", size, closing.c_str());
    return false;
  }
  connection.queued_bytes += size;
  total_queued_bytes_ += size;
  // Replies made while the connection's own requests are served are
  // written together once the callback returns: one system call carries
  // many of them.
  if (fd == current_fd_) return true;
  return Flush(fd);
}

bool UdsServer::Backlogged(int pid) {
  auto found = connections_.find(TargetOf(pid));
  if (found == connections_.end() || found->second.queued_bytes <= kBacklogBytes) return false;
  if (!found->second.paused) {
    found->second.paused = true;
    UpdateEvents(found->first, found->second);
  }
  return true;
}

bool UdsServer::CloseAfterSend(int pid) {
  int fd = TargetOf(pid);
  auto found = connections_.find(fd);
  if (found == connections_.end()) {
    SetLastError("client not found");
    return false;
  }
  if (found->second.queue.empty()) return CloseClient(fd);
  found->second.close_when_sent = true;
  return UpdateEvents(fd, found->second);
}

bool UdsServer::UpdateEvents(int socket_fd, Connection &connection) {
  int events = connection.writing ? static_cast<int>(EPOLLOUT) : 0;
  if (!connection.paused && !connection.close_when_sent) events |= kClientEvents;
  return ModifyEvent(socket_fd, events);
}

bool UdsServer::Run(int timeout) {
  if (!Listen()) {
    SetLastError("listen: %s", GetLastError().c_str());
    return false;
  }
  is_running_ = true;
  struct epoll_event events[kMaxEvents];
  // Idle time is counted across the short waits of a paused listener, so
  // that timeouts are reported at the caller's rate.
  auto idle_since = std::chrono::steady_clock::now();
  for (;;) {
    const bool retrying = listen_paused_ || spare_fd_ < 0;
    int wait = timeout;
    if (retrying && (timeout < 0 || timeout > kRetryListenMs)) wait = kRetryListenMs;
    int count = epoll_wait(epoll_fd_, events, kMaxEvents, wait);
    if (count < 0) {
      if (errno == EINTR) continue;
      SetLastError("epoll wait: %s", strerror(errno));
      is_running_ = false;
      return false;
    }
    if (retrying) ResumeListening();
    if (count == 0) {
      const auto now = std::chrono::steady_clock::now();
      if (timeout >= 0 && now - idle_since >= std::chrono::milliseconds(timeout)) {
        idle_since = now;
        Report(UDS_TIMEOUT, std::string());
      }
      continue;
    }
    idle_since = std::chrono::steady_clock::now();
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
      current_fd_ = fd;
      current_pid_ = pid;
      if (mask & (EPOLLIN | EPOLLRDHUP | EPOLLOUT)) {
        if ((mask & (EPOLLIN | EPOLLRDHUP)) && !Recv(fd, (mask & (EPOLLRDHUP | EPOLLHUP)) != 0))
          Report(UDS_ERROR, StrFormat("%d recv: %s", pid, GetLastError().c_str()));
        if ((mask & EPOLLOUT) && closed_in_batch_.count(fd) == 0 && !Flush(fd))
          Report(UDS_ERROR, StrFormat("%d send: %s", pid, GetLastError().c_str()));
      } else if (mask & (EPOLLERR | EPOLLHUP)) {
        if (!CloseClient(fd))
          Report(UDS_ERROR, StrFormat("%d close client: %s", pid, GetLastError().c_str()));
      } else {
        Report(UDS_ERROR, StrFormat("unhandled events: %d", mask));
      }
      current_fd_ = -1;
      current_pid_ = -1;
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

void UdsServer::ResumeListening() {
  // Another thread of the process may have taken the descriptor the spare
  // gave up while a connection was refused; it is taken again once one is
  // free, and only then is the listening socket polled again.
  if (spare_fd_ < 0) spare_fd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (listen_paused_ && spare_fd_ >= 0 && ModifyEvent(listen_fd_, EPOLLIN)) listen_paused_ = false;
}

void UdsServer::RefuseOne() {
  if (spare_fd_ < 0) return;
  close(spare_fd_);
  spare_fd_ = -1;
  int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) close(fd);
  spare_fd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void UdsServer::Accept() {
  for (;;) {
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      int error = errno;
      Report(UDS_ERROR, StrFormat("accept: %s", strerror(error)));
      if (error != EMFILE && error != ENFILE) return;
      // The pending connection would stay readable on the listening socket
      // and be reported again at once: it is taken and closed instead.
      // Without a spare descriptor the listening socket stays out of the
      // poll until a client goes.
      if (spare_fd_ >= 0) {
        RefuseOne();
        continue;
      }
      if (ModifyEvent(listen_fd_, 0)) listen_paused_ = true;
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
    clients_[pid] = fd;
    Connection &connection = connections_[fd];
    connection.pid = pid;
    connection.credentials = std::move(credentials);
    {
      CurrentScope scope(*this, fd, pid);
      if (handle_addc_) handle_addc_(pid);
    }
    if (connections_.count(fd) != 0 && !connections_[fd].queue.empty() && !Flush(fd))
      Report(UDS_ERROR, StrFormat("%d send data: %s", pid, GetLastError().c_str()));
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
      // hang-up the end of the stream is still to be read.  What is left
      // after a full turn is read at the connection's next event.
      if (static_cast<size_t>(n) < sizeof(buffer) && !peer_closed) break;
      if (collected.size() >= kRecvTurnBytes) break;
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
      {
        CurrentScope scope(*this, socket_fd, pid);
        handle_recv_(pid, collected.data(), static_cast<int>(collected.size()));
      }
      auto served = connections_.find(socket_fd);
      if (served != connections_.end() && !served->second.queue.empty() && !Flush(socket_fd)) {
        notes += GetLastError() + "; ";
        ok = false;
      }
    }
  }
  // The end of the stream: the replies to what came before it still go
  // out (the peer may only have shut its writing side), then the
  // connection closes.  A failed read closes it at once.
  auto open = connections_.find(socket_fd);
  if (to_close && open != connections_.end()) {
    if (ok && !open->second.queue.empty()) {
      open->second.close_when_sent = true;
      if (!UpdateEvents(socket_fd, open->second)) {
        notes += "close client: " + GetLastError() + "; ";
        ok = false;
      }
    } else if (!CloseClient(socket_fd)) {
      notes += "close client: " + GetLastError() + "; ";
      ok = false;
    }
  }
  if (!notes.empty()) SetLastError("%s", RightTrim(notes, "; ").c_str());
  return ok;
}

bool UdsServer::Flush(int socket_fd) {
  // Each turn writes what is queued; a turn that resumes a paused
  // connection serves its held-back requests and writes their replies in
  // the next turn.
  for (;;) {
  auto found = connections_.find(socket_fd);
  if (found == connections_.end()) {
    SetLastError("pid not found by socket");
    return false;
  }
  Connection &connection = found->second;
  int error = 0;
  // Many small replies go out in one call, a large one straight from where
  // it lies.
  constexpr size_t kPieces = 256;
  iovec pieces[kPieces];
  while (!connection.queue.empty()) {
    size_t count = 0;
    for (auto it = connection.queue.begin(); it != connection.queue.end() && count < kPieces; ++it, ++count) {
      const std::string &bytes = it->Bytes();
      const size_t skip = count == 0 ? connection.front_sent : 0;
      pieces[count].iov_base = const_cast<char *>(bytes.data() + skip);
      pieces[count].iov_len = bytes.size() - skip;
    }
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = count;
    ssize_t n = sendmsg(socket_fd, &message, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    size_t sent = static_cast<size_t>(n);
    connection.queued_bytes -= sent;
    total_queued_bytes_ -= sent;
    while (sent > 0) {
      const size_t left = connection.queue.front().Bytes().size() - connection.front_sent;
      if (sent < left) {
        connection.front_sent += sent;
        break;
      }
      sent -= left;
      connection.queue.pop_front();
      connection.front_sent = 0;
    }
  }
  if (error != 0 && error != EAGAIN && error != EWOULDBLOCK) {
    std::string notes = StrFormat("send data: %s", strerror(error));
    if (!CloseClient(socket_fd)) notes += "; close client: " + GetLastError();
    SetLastError("%s", notes.c_str());
    return false;
  }
  if (connection.queue.empty() && connection.close_when_sent) {
    if (!CloseClient(socket_fd)) return false;
    return true;
  }
  bool was_paused = connection.paused;
  bool writing = !connection.queue.empty();
  if (was_paused && connection.queued_bytes <= kBacklogBytes / 2) connection.paused = false;
  if (writing != connection.writing || was_paused != connection.paused) {
    connection.writing = writing;
    if (!UpdateEvents(socket_fd, connection)) {
      SetLastError("%s EPOLLOUT: %s", writing ? "add" : "del", GetLastError().c_str());
      return false;
    }
  }
  // Requests held back while the replies piled up are served now; the
  // callback may queue more and pause the connection again.
  if (was_paused && !connection.paused && handle_drained_) {
    int pid = connection.pid;
    {
      CurrentScope scope(*this, socket_fd, pid);
      handle_drained_(pid);
    }
    if (connections_.count(socket_fd) == 0) return true;
    continue;
  }
  return true;
  }
}

bool UdsServer::CloseClient(int socket_fd) {
  if (!DeleteEvent(socket_fd)) return false;
  close(socket_fd);
  closed_in_batch_.insert(socket_fd);
  // A descriptor is free again: connections can be taken once more.
  if (listen_paused_ && ModifyEvent(listen_fd_, EPOLLIN)) listen_paused_ = false;
  auto found = connections_.find(socket_fd);
  if (found == connections_.end()) {
    SetLastError("pid not found by socket");
    return false;
  }
  int pid = found->second.pid;
  total_queued_bytes_ -= found->second.queued_bytes;
  connections_.erase(found);
  // Another connection of the process, if any, takes its later replies.
  auto client = clients_.find(pid);
  if (client != clients_.end() && client->second == socket_fd) {
    clients_.erase(client);
    for (const auto &[fd, other] : connections_) {
      if (other.pid == pid) {
        clients_[pid] = fd;
        break;
      }
    }
  }
  CurrentScope scope(*this, socket_fd, pid);
  if (handle_delc_) handle_delc_(pid);
  return true;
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
  auto found = connections_.find(socket_fd);
  return found == connections_.end() ? -1 : found->second.pid;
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
