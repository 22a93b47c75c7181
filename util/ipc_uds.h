// Single-threaded epoll server and a blocking client on abstract AF_UNIX
// stream sockets.  The server identifies clients by the process id of their
// peer credentials and knows nothing of message boundaries.  A process may
// hold several connections: each is served on its own, and a reply goes to
// the connection whose bytes are being handled.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace util {

enum UdsStatus {
  UDS_ERROR = -1,
  UDS_SUCCESS = 0,
  UDS_TIMEOUT = 1,
};

// Identity of a connection's peer, taken by the kernel when it connected.
struct PeerCredentials {
  pid_t pid = -1;
  uid_t uid = static_cast<uid_t>(-1);
  gid_t gid = static_cast<gid_t>(-1);
  // Supplementary groups; has_groups is false where the kernel cannot say.
  bool has_groups = false;
  std::vector<gid_t> groups;
};

class UdsServer {
 public:
  using FI = std::function<void(int)>;
  using FICU = std::function<void(int, char *, int)>;
  using FES = std::function<void(UdsStatus, const std::string &)>;

  UdsServer();
  // Closes the listening socket and the epoll instance, not client sockets.
  ~UdsServer();
  UdsServer(const UdsServer &) = delete;
  UdsServer &operator=(const UdsServer &) = delete;

  bool Create(const std::string &socket_name);
  // Empty callbacks are not called.  addc runs for every accepted
  // connection and delc for every closed one (HasConnection tells whether
  // the process keeps another); inside them and inside recv,
  // CurrentConnection names the connection concerned.
  void Register(FI addc, FI delc, FICU recv, FES excp);
  // Runs when a connection whose replies had piled up (Backlogged) has
  // written them down again, so that requests held back can be served.
  void RegisterDrained(FI drained) { handle_drained_ = std::move(drained); }
  // Queues a reply for pid: to the connection being handled when it is
  // pid's, else to pid's newest one.  Replies leave whole and in order,
  // however slowly the client reads; a client with more than
  // max_queued_bytes unsent is disconnected (false).  Must run on the
  // loop's thread, or while the loop is known not to touch the client
  // tables.
  bool Send(int pid, const char *data, int size);
  // The same for a whole message that is not copied: it is written from
  // the shared text itself, which must not change while any holds it.
  bool Send(int pid, std::shared_ptr<const std::string> message);
  // True while the connection Send would use has more than
  // kBacklogBytes unsent: its further requests should wait for the
  // drained callback.  Its reading is paused meanwhile.
  bool Backlogged(int pid);
  // Closes the connection Send would use once its queued replies are out,
  // and reads nothing more from it.
  bool CloseAfterSend(int pid);
  void SetMaxQueuedBytes(size_t bytes) { max_queued_bytes_ = bytes; }
  // The bound of the unsent bytes of all connections together.
  void SetMaxTotalQueuedBytes(size_t bytes) { max_total_queued_bytes_ = bytes; }
  // Returns only on failure (false).  timeout in ms, -1 without limit.
  bool Run(int timeout);
  bool IsRunning() const { return is_running_.load(); }
  // Credentials read when the connection Send would use was accepted;
  // false when pid has no connection.  Loop thread only, like Send.
  bool GetPeerCredentials(int pid, PeerCredentials &credentials) const;
  bool HasConnection(int pid) const { return clients_.count(pid) != 0; }
  bool IsConnected(int socket_fd) const { return connections_.count(socket_fd) != 0; }
  // The socket of the connection whose event is being handled; -1 outside
  // the callbacks.
  int CurrentConnection() const { return current_fd_; }
  // Hands a task to the loop's thread; any thread may call it.  Tasks run
  // in the order posted, between the handling of two events (one posted
  // before Run once the loop starts); tasks still queued when the server is
  // destroyed are dropped.
  bool Post(std::function<void()> task);

  // Unsent bytes above which a connection counts as backlogged.
  static constexpr size_t kBacklogBytes = 8u << 20;
  static constexpr size_t kDefaultMaxQueuedBytes = 64u << 20;
  static constexpr size_t kDefaultMaxTotalQueuedBytes = 128u << 20;

 private:
  class CurrentScope;
  // A reply waiting to be written: its own bytes, or a shared message.
  struct Reply {
    std::string own;
    std::shared_ptr<const std::string> shared;
    const std::string &Bytes() const { return shared ? *shared : own; }
  };
  struct Connection {
    int pid = -1;
    PeerCredentials credentials;
    // Replies not yet written, oldest first; front_sent bytes of the
    // first are out.
    std::deque<Reply> queue;
    size_t front_sent = 0;
    size_t queued_bytes = 0;
    bool writing = false;  // EPOLLOUT is asked for
    bool paused = false;   // EPOLLIN is withdrawn while backlogged
    bool close_when_sent = false;
  };

  bool Listen();
  void Accept();
  // Queues a reply of size bytes, made by make, for pid (see Send).
  bool Queue(int pid, size_t size, const std::function<Reply()> &make);
  // Takes one pending connection with the spare descriptor and closes it,
  // so that a client is told at once when no descriptor is left.
  void RefuseOne();
  // Takes the spare descriptor again when it is missing, and polls the
  // listening socket again once a descriptor is free.
  void ResumeListening();
  // peer_closed: the event reported the peer's hang-up.
  bool Recv(int socket_fd, bool peer_closed);
  // Writes queued replies until done or the socket is full.
  bool Flush(int socket_fd);
  bool CloseClient(int socket_fd);
  // The connection Send would use for pid; -1 when there is none.
  int TargetOf(int pid) const;
  bool SetNonblocking(int socket_fd);
  int GetClientPid(int socket_fd, PeerCredentials &credentials);
  int GetClientPidBySocket(int socket_fd);
  // GetClientPidBySocket without the error text.
  int FindClientPid(int socket_fd) const;
  int CreateSocket(const std::string &socket_name);
  bool AddEvent(int socket_fd, int event);
  bool ModifyEvent(int socket_fd, int event);
  bool DeleteEvent(int socket_fd);
  // The event interest the connection's state asks for.
  bool UpdateEvents(int socket_fd, Connection &connection);
  void Report(UdsStatus status, const std::string &text);
  void RunPosted();

  int epoll_fd_ = -1;
  int listen_fd_ = -1;
  // Held open so that one descriptor is free to take and close a pending
  // connection when the process has no other left.
  int spare_fd_ = -1;
  // The listening socket is out of the poll (no descriptor was left).
  bool listen_paused_ = false;
  std::atomic<bool> is_running_{false};
  // pid to its newest connection's socket.
  std::map<int, int> clients_;
  // Every open connection by socket descriptor.
  std::map<int, Connection> connections_;
  // The connection whose event or callback is being handled, and its pid.
  int current_fd_ = -1;
  int current_pid_ = -1;
  size_t max_queued_bytes_ = kDefaultMaxQueuedBytes;
  size_t max_total_queued_bytes_ = kDefaultMaxTotalQueuedBytes;
  size_t total_queued_bytes_ = 0;
  FI handle_addc_;
  FI handle_delc_;
  FICU handle_recv_;
  FES handle_excption_;
  FI handle_drained_;
  // Descriptors closed while handling the current batch of events; later
  // events of the batch for them are stale.
  std::set<int> closed_in_batch_;
  // eventfd in the epoll set that wakes the loop for posted tasks; made by
  // the constructor, so Post never races with Create.
  const int wake_fd_;
  const int wake_errno_;
  std::mutex posted_lock_;
  std::vector<std::function<void()>> posted_;
};

class UdsClient {
 public:
  UdsClient() = default;
  ~UdsClient();
  UdsClient(const UdsClient &) = delete;
  UdsClient &operator=(const UdsClient &) = delete;

  bool Create();
  bool Connect(const std::string &server_name);
  // One blocking recv/send; the system call's result.
  int Recv(char *buf, int len);
  int Send(const char *buf, int len);

 private:
  int socket_fd_ = -1;
};

}  // namespace util
