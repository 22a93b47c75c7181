// A small device-manager service for client tests: it listens on a
// pid-unique abstract socket (QXSIM_SOCKET_NAME under a simulation root),
// reads one framed request per connection (or, when asked, every request
// until the client closes) and answers with the bytes the test's handler
// returns, written in the pieces the handler chose.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/abi/qxmgr_protocol.h"

namespace qxtest {

struct Request {
  Command header{};
  std::string payload;
  std::string raw;  // header and payload as received
};

// Pieces written one after another; an empty list closes without replying.
using Reply = std::vector<std::string>;

inline std::string Frame(int cmd_type, const std::string &payload, int from_type = FROM_TYPE_SERVER,
                         int32_t magic = QXMGR_CMD_MAGIC, int32_t data_size = INT32_MIN) {
  Command c{};
  c.header = magic;
  c.from_pid = 4242;
  c.from_type = static_cast<int16_t>(from_type);
  c.cmd_type = static_cast<int16_t>(cmd_type);
  c.data_size = data_size != INT32_MIN ? data_size : static_cast<int32_t>(payload.size());
  std::string out(reinterpret_cast<const char *>(&c), sizeof c);
  return out + payload;
}

inline std::string Int32(int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

class TestServer {
 public:
  using Handler = std::function<Reply(const Request &)>;

  TestServer(std::string name, Handler handler, bool many_per_connection = false)
      : name_(std::move(name)), handler_(std::move(handler)), many_(many_per_connection) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name_.data(), name_.size());
    socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name_.size());
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&addr), len) == 0 && ::listen(fd_, 16) == 0;
    if (ok_)
      thread_ = std::thread([this] { Serve(); });
  }
  ~TestServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    int conn = conn_.load();
    if (conn >= 0)
      ::shutdown(conn, SHUT_RDWR);
    if (thread_.joinable())
      thread_.join();
    ::close(fd_);
  }
  bool ok() const { return ok_; }
  std::vector<Request> requests() {
    std::lock_guard<std::mutex> hold(mu_);
    return requests_;
  }

 private:
  static bool ReadAll(int fd, char *buf, size_t len) {
    size_t done = 0;
    while (done < len) {
      ssize_t n = ::recv(fd, buf + done, len - done, 0);
      if (n <= 0)
        return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Reads one request on c and writes the handler's reply; false when no
  // request came or the reply was to close.
  bool ServeOne(int c) {
    Request r;
    if (!ReadAll(c, reinterpret_cast<char *>(&r.header), sizeof r.header))
      return false;
    r.payload.resize(r.header.data_size > 0 ? static_cast<size_t>(r.header.data_size) : 0);
    if (!r.payload.empty() && !ReadAll(c, r.payload.data(), r.payload.size()))
      return false;
    r.raw = std::string(reinterpret_cast<const char *>(&r.header), sizeof r.header) + r.payload;
    {
      std::lock_guard<std::mutex> hold(mu_);
      requests_.push_back(r);
    }
    Reply reply = handler_(r);
    for (size_t i = 0; i < reply.size(); ++i) {
      if (i > 0)  // lets the client see the pieces as separate reads
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const std::string &piece = reply[i];
      size_t done = 0;
      while (done < piece.size()) {
        ssize_t n = ::send(c, piece.data() + done, piece.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
          break;
        done += static_cast<size_t>(n);
      }
    }
    return !reply.empty();
  }

  void Serve() {
    while (!stop_) {
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0)
        return;
      conn_ = c;
      while (ServeOne(c) && many_ && !stop_) {
      }
      conn_ = -1;
      ::close(c);
    }
  }

  std::string name_;
  Handler handler_;
  int fd_ = -1;
  bool ok_ = false;
  bool many_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> conn_{-1};
  std::thread thread_;
  std::mutex mu_;
  std::vector<Request> requests_;
};

}  // namespace qxtest
