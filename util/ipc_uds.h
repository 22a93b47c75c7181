// Single-threaded epoll server and a blocking client on abstract AF_UNIX
// stream sockets.  The server identifies clients by the process id of their
// peer credentials and knows nothing of message boundaries.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <map>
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
  // Empty callbacks are not called.
  void Register(FI addc, FI delc, FICU recv, FES excp);
  // One reply per client at a time: fails with "last data is sending" while
  // an earlier one is still queued.  Must run on the loop's thread, or while
  // the loop is known not to touch the client tables.
  bool Send(int pid, const char *data, int size);
  // Returns only on failure (false).  timeout in ms, -1 without limit.
  bool Run(int timeout);
  bool IsRunning() const { return is_running_.load(); }
  // Credentials read when the connection that pid is reached through now
  // was accepted; false when pid has no connection.  Loop thread only, like
  // Send; inside the add-client callback they are those of the new one.
  bool GetPeerCredentials(int pid, PeerCredentials &credentials) const;
  // Hands a task to the loop's thread; any thread may call it.  Tasks run
  // in the order posted, between the handling of two events (one posted
  // before Run once the loop starts); tasks still queued when the server is
  // destroyed are dropped.
  bool Post(std::function<void()> task);

 private:
  struct Data {
    int size;
    int sent;
    char *data;
  };

  bool Listen();
  void Accept();
  // peer_closed: the event reported the peer's hang-up.
  bool Recv(int socket_fd, bool peer_closed);
  bool Send(int socket_fd);
  bool CloseClient(int socket_fd);
  void DeleteClient(int pid, int socket_fd);
  bool SetNonblocking(int socket_fd);
  int GetClientPid(int socket_fd, PeerCredentials &credentials);
  int GetClientPidBySocket(int socket_fd);
  // GetClientPidBySocket without the error text.
  int FindClientPid(int socket_fd) const;
  int CreateSocket(const std::string &socket_name);
  bool AddEvent(int socket_fd, int event);
  bool ModifyEvent(int socket_fd, int event);
  bool DeleteEvent(int socket_fd);
  bool SendData(int socket_fd, const char *data, int size);
  void Report(UdsStatus status, const std::string &text);
  void RunPosted();

  int epoll_fd_ = -1;
  int listen_fd_ = -1;
  std::atomic<bool> is_running_{false};
  std::map<int, int> clients_;
  std::map<int, Data> send_data_;
  FI handle_addc_;
  FI handle_delc_;
  FICU handle_recv_;
  FES handle_excption_;
  // Descriptors closed while handling the current batch of events; later
  // events of the batch for them are stale.
  std::set<int> closed_in_batch_;
  // Peer credentials by connected socket descriptor.
  std::map<int, PeerCredentials> peer_credentials_;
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
