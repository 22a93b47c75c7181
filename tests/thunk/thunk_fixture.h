// Test doubles of the thunk units' surroundings: a driver port whose
// /dev/kfd hands out one end of a socket pair served by a scripted
// device-manager thread, and records the run-mode requests.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/abi/kfd_ioctl.h"
#include "platform/abi/qxmgr_protocol.h"
#include "platform/driver/driver_port.h"
#include "platform/mkfd-sim/machine.h"
#include "tests/thunk/ci_files.h"
#include "thunk/mig.h"
#include "thunk/qxmgr.h"

namespace thunktest {

// A request as the scripted service saw it.
struct Request {
  int16_t from_type = 0;
  int16_t cmd_type = 0;
  int32_t from_pid = 0;
  std::string payload;
};

// Builds reply bytes: the header (magic, from_type 2 unless told) and payload.
inline std::string Reply(CommandType type, const void *payload = nullptr, int size = 0,
                         int32_t magic = QXMGR_CMD_MAGIC, int16_t from_type = FROM_TYPE_SERVER) {
  Command c{};
  c.header = magic;
  c.from_pid = 1;
  c.from_type = from_type;
  c.cmd_type = static_cast<int16_t>(type);
  c.data_size = size;
  std::string out(reinterpret_cast<const char *>(&c), QXMGR_CMD_HEADER_SIZE);
  if (size > 0)
    out.append(static_cast<const char *>(payload), static_cast<size_t>(size));
  return out;
}

inline std::string ErrorReply(int32_t status) { return Reply(CTYPE_ERROR_COMMAND, &status, 4); }

// The driver port of the tests: /dev/kfd requests are answered here, the
// service connection is a socket pair whose other end a thread serves with
// the script; run-mode requests are recorded.
class ScriptedService : public platform::DriverPort {
 public:
  // Answers one request with the bytes to send back (sent in pieces of
  // chunk bytes when chunk is not 0); an empty answer closes the
  // connection.
  using Script = std::function<std::string(const Request &)>;

  explicit ScriptedService(Script script, size_t chunk = 0) : script_(std::move(script)), chunk_(chunk) {
    platform::SetDriver(this);
    kfd_fd = 1000;  // any number: this port answers every request itself
  }
  ~ScriptedService() override {
    disconnect_server();
    if (peer_ >= 0)
      ::shutdown(peer_, SHUT_RDWR);
    if (thread_.joinable())
      thread_.join();
    if (peer_ >= 0)
      ::close(peer_);
    platform::SetDriver(nullptr);
    kfd_fd = -1;
  }

  int Open(const char *, int) override { return -1; }
  int Close(int) override { return 0; }
  int Ioctl(int, unsigned long request, void *arg) override {
    if (request == KFD_IOC_CREATE_QXUDS_CONN) {
      if (refuse_connect) {
        errno = ENOTCONN;
        return -1;
      }
      int sv[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return -1;
      peer_ = sv[1];
      thread_ = std::thread([this] { Serve(); });
      static_cast<kfd_ioctl_create_qxuds_conn_args *>(arg)->fd = sv[0];
      return 0;
    }
    if (request == KFD_IOC_SET_PROCESS_MODE) {
      std::lock_guard<std::mutex> lock(mutex_);
      modes.push_back(*static_cast<kfd_ioctl_set_process_mode_args *>(arg));
      return mode_result;
    }
    errno = ENOTTY;
    return -1;
  }

  std::vector<Request> requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

  bool refuse_connect = false;
  int mode_result = 0;
  std::vector<kfd_ioctl_set_process_mode_args> modes;

 private:
  bool ReadAll(void *buf, size_t n) {
    size_t got = 0;
    while (got < n) {
      ssize_t r = ::recv(peer_, static_cast<char *>(buf) + got, n - got, 0);
      if (r <= 0)
        return false;
      got += static_cast<size_t>(r);
    }
    return true;
  }

  void Serve() {
    while (true) {
      Command head{};
      if (!ReadAll(&head, QXMGR_CMD_HEADER_SIZE))
        return;
      Request req;
      req.from_type = head.from_type;
      req.cmd_type = head.cmd_type;
      req.from_pid = head.from_pid;
      req.payload.resize(static_cast<size_t>(head.data_size));
      if (head.data_size > 0 && !ReadAll(req.payload.data(), req.payload.size()))
        return;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req);
      }
      std::string answer = script_(req);
      if (answer.empty()) {
        ::shutdown(peer_, SHUT_RDWR);
        return;
      }
      size_t step = chunk_ == 0 ? answer.size() : chunk_;
      for (size_t off = 0; off < answer.size(); off += step)
        ::send(peer_, answer.data() + off, std::min(step, answer.size() - off), MSG_NOSIGNAL);
    }
  }

  Script script_;
  size_t chunk_;
  int peer_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Request> requests_;
};

}  // namespace thunktest
