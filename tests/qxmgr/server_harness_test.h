// Shared pieces of the command-server tests: a simulated machine under a
// temporary root, a command server running in a child process on a socket
// name of its own, and a client that speaks raw protocol frames.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/mkfd-sim/machine.h"
#include "qxmgr/cmdserver.h"
#include "qxmgr/driver_logger.h"
#include "platform/abi/qxmgr_protocol.h"
#include "util/lwlogger.h"

namespace qxtest {

inline std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::string &path, const std::string &text, mode_t mode = 0644) {
  std::string dir = path.substr(0, path.rfind('/'));
  std::string cur;
  std::stringstream parts(dir);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part.empty()) continue;
    cur += "/" + part;
    mkdir(cur.c_str(), 0755);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  chmod(path.c_str(), mode);
}

// The service log of this test process.  The logger keeps its file open
// for the life of the process, so every test of one program shares one
// directory; tests look only at what they added.
inline const std::string &LogDir() {
  static const std::string dir = [] {
    std::string made = platform::sim::MakeTempRoot("qxsrv-log");
    static pid_t creator = getpid();
    static std::string removed = made;
    atexit([] {
      if (getpid() == creator) platform::sim::RemoveTree(removed);
    });
    return made;
  }();
  return dir;
}

// One protocol message.
struct Frame {
  int32_t magic = QXMGR_CMD_MAGIC;
  int32_t from_pid = 0;
  int16_t from_type = FROM_TYPE_SMI;
  int16_t cmd_type = 0;
  std::string payload;

  std::string Bytes() const {
    std::string bytes(QXMGR_CMD_HEADER_SIZE, '\0');
    int32_t size = static_cast<int32_t>(payload.size());
    memcpy(&bytes[0], &magic, 4);
    memcpy(&bytes[4], &from_pid, 4);
    memcpy(&bytes[8], &from_type, 2);
    memcpy(&bytes[10], &cmd_type, 2);
    memcpy(&bytes[12], &size, 4);
    return bytes + payload;
  }
  int32_t Int(size_t offset = 0) const {
    int32_t value = 0;
    if (payload.size() >= offset + 4) memcpy(&value, payload.data() + offset, 4);
    return value;
  }
};

inline Frame Request(int cmd_type, const std::string &payload = "", int from_type = FROM_TYPE_SMI) {
  Frame frame;
  frame.from_pid = getpid();
  frame.from_type = static_cast<int16_t>(from_type);
  frame.cmd_type = static_cast<int16_t>(cmd_type);
  frame.payload = payload;
  return frame;
}

template <typename T>
std::string Bytes(const T &value) {
  return std::string(reinterpret_cast<const char *>(&value), sizeof(value));
}

inline std::string Int32(int32_t value) { return Bytes(value); }

// A connection to the service's abstract socket.
class RawClient {
 public:
  explicit RawClient(const std::string &name) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path + 1, name.data(), name.size());
    socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (connect(fd_, reinterpret_cast<sockaddr *>(&addr), len) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }
  RawClient(const RawClient &) = delete;
  RawClient &operator=(const RawClient &) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  bool Send(const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  bool Send(const Frame &frame) { return Send(frame.Bytes()); }

  // Reads exactly n bytes, or fails after timeout_ms of silence.
  bool ReadExactly(size_t n, std::string &out, int timeout_ms = 5000) {
    out.clear();
    while (out.size() < n) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, timeout_ms) <= 0) return false;
      char chunk[65536];
      ssize_t got = recv(fd_, chunk, std::min(sizeof(chunk), n - out.size()), 0);
      if (got <= 0) return false;
      out.append(chunk, static_cast<size_t>(got));
    }
    return true;
  }

  // One message; false on silence, a closed connection or a bad header.
  bool Receive(Frame &frame, int timeout_ms = 5000) {
    std::string header;
    if (!ReadExactly(QXMGR_CMD_HEADER_SIZE, header, timeout_ms)) return false;
    int32_t size = 0;
    memcpy(&frame.magic, &header[0], 4);
    memcpy(&frame.from_pid, &header[4], 4);
    memcpy(&frame.from_type, &header[8], 2);
    memcpy(&frame.cmd_type, &header[10], 2);
    memcpy(&size, &header[12], 4);
    if (size < 0) return false;
    return ReadExactly(static_cast<size_t>(size), frame.payload, timeout_ms);
  }

  // Sends one request and reads its reply.
  Frame Call(const Frame &request) {
    Frame reply;
    reply.cmd_type = -100;
    if (Send(request)) Receive(reply);
    return reply;
  }

  // True when the service ends the connection within timeout_ms, with no
  // byte before the end.
  bool Ended(int timeout_ms = 5000) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char byte;
    return recv(fd_, &byte, 1, 0) == 0;
  }

  // True when nothing arrives within timeout_ms.
  bool Silent(int timeout_ms = 300) {
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, timeout_ms);
    if (ready == 0) return true;
    char byte;
    return recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;  // closed counts as silent
  }

 private:
  int fd_ = -1;
};

// A simulated machine under a temporary root, removed at the end.
class SimRoot {
 public:
  explicit SimRoot(int gpus = 2, bool compute_driver = true, bool log_driver = true,
                   const platform::sim::SimGpuSpec &gpu = {}) {
    LogDir();  // made here, before any child process is forked
    root_ = platform::sim::MakeTempRoot("qxsrv");
    platform::sim::SimMachineSpec spec = platform::sim::UniformMachine(gpus, gpu);
    spec.with_mkfd = compute_driver;
    spec.with_kbox = log_driver;
    platform::sim::BuildMachine(root_, spec);
    if (compute_driver) WriteFile(root_ + "/sys/module/qxzmu/initstate", "live\n");
    if (log_driver) WriteFile(root_ + "/sys/module/qxkcl/initstate", "live\n");
    symlink("/proc", (root_ + "/proc").c_str());
    mkdir((root_ + "/var").c_str(), 0755);
    mkdir((root_ + "/var/log").c_str(), 0755);
    mkdir((root_ + "/var/log/qxmgr").c_str(), 0755);
    // One processor without cache information, so the topology reads.
    WriteFile(root_ + "/sys/devices/system/node/node0/cpu0/.keep", "");
    // ECC requests off: the simulated boards have no flash behind them.
    WriteFile(root_ + "/etc/qxmgr/qxmgr.cfg", "{\n   \"EccStatus\" : 0\n}\n");
  }
  ~SimRoot() { platform::sim::RemoveTree(root_); }
  SimRoot(const SimRoot &) = delete;
  SimRoot &operator=(const SimRoot &) = delete;

  const std::string &path() const { return root_; }
  std::string operator/(const std::string &rel) const { return root_ + rel; }

  // Text of the service log of this test process.
  std::string ServiceLog() const {
    std::string text;
    if (DIR *d = opendir(LogDir().c_str())) {
      while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name[0] == '.') continue;
        text += ReadFile(LogDir() + "/" + name);
      }
      closedir(d);
    }
    return text;
  }

  std::string DriverLog() const {
    std::string text;
    std::string dir = root_ + "/var/log/qxmgr";
    if (DIR *d = opendir(dir.c_str())) {
      while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name.rfind("kernel", 0) == 0) text += ReadFile(dir + "/" + name);
      }
      closedir(d);
    }
    return text;
  }

 private:
  std::string root_;
};

// Waits until pred holds, polling; false after timeout_ms.
inline bool WaitFor(const std::function<bool()> &pred, int timeout_ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}

// Points the process at the root (and the logger at its log directory).
// The driver's log goes to the root's log directory from the start, so that
// no recording thread can fall back to the current directory.
inline void UseRoot(const SimRoot &root, bool log_to_file = true) {
  DriverLogger::GetDriverLogger().SetLogDirectory(root / "/var/log/qxmgr");
  setenv("QXSIM_ROOT", root.path().c_str(), 1);
  setenv("QXCONTAINER_ENV", "0", 1);
  setenv("TZ", "UTC", 1);
  tzset();
  if (log_to_file) {
    util::LwLogger &logger = util::LwLogger::GetLogger();
    logger.SetLogLevel("debug");
    logger.SetLogDirectory(LogDir());
    logger.SetLogToFile();
  }
}

// A command server running in a child process on a socket name of its own.
class ForkedServer {
 public:
  using Setup = std::function<void(CmdServer &)>;

  ForkedServer(const SimRoot &root, Setup setup = {}, bool disable_driver_op = true)
      : name_("qxsrv-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++)) {
    LogDir();
    pid_ = fork();
    if (pid_ == 0) {
      UseRoot(root);
      setenv("QXSIM_SOCKET_NAME", name_.c_str(), 1);
      if (disable_driver_op) setenv("QXDISABLE_DRIVEROP", "1", 1);
      {
        CmdServer server;
        TopologySnapshotNames names;
        names.segment = name_ + "-topo";
        names.lock = name_ + "-topo-lock";
        server.SetTopologyNames(names);
        // No kernel events unless a test sends some.
        server.SetKernelSocketOpener([] {
          int sv[2];
          if (socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, sv) != 0) return -1;
          return sv[0];
        });
        if (setup) setup(server);
        server.Run();
      }
      _exit(1);
    }
    ready_ = WaitFor([this] {
      RawClient probe(name_);
      return probe.connected();
    });
  }
  ~ForkedServer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    shm_unlink((name_ + "-topo").c_str());
    shm_unlink((name_ + "-topo-lock").c_str());
  }
  ForkedServer(const ForkedServer &) = delete;
  ForkedServer &operator=(const ForkedServer &) = delete;

  bool ready() const { return ready_; }
  pid_t pid() const { return pid_; }
  const std::string &name() const { return name_; }

 private:
  static inline int counter_ = 0;
  std::string name_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Runs fn in a child process and returns what it wrote to its pipe.
inline std::string InChild(const std::function<std::string()> &fn) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string out = fn();
    ssize_t ignored = write(fds[1], out.data(), out.size());
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char chunk[4096];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof(chunk))) > 0;) out.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return out;
}

// Collects the replies a command server hands to its socket server.
struct ReplySink {
  std::vector<std::pair<int, Frame>> replies;

  void Attach(CmdServer &server) {
    server.SetSendHook([this](int pid, const char *data, int size) {
      Frame frame;
      memcpy(&frame.magic, data, 4);
      memcpy(&frame.from_pid, data + 4, 4);
      memcpy(&frame.from_type, data + 8, 2);
      memcpy(&frame.cmd_type, data + 10, 2);
      frame.payload.assign(data + QXMGR_CMD_HEADER_SIZE, static_cast<size_t>(size) - QXMGR_CMD_HEADER_SIZE);
      replies.emplace_back(pid, frame);
      return true;
    });
  }
  Frame Last() const { return replies.empty() ? Frame{} : replies.back().second; }
};

// An aligned request for calling handlers directly.
class OwnedCommand {
 public:
  explicit OwnedCommand(const Frame &frame) {
    std::string bytes = frame.Bytes();
    storage_.assign((bytes.size() + 7) / 8 + 1, 0);
    memcpy(storage_.data(), bytes.data(), bytes.size());
  }
  const Command *get() const { return reinterpret_cast<const Command *>(storage_.data()); }

 private:
  std::vector<uint64_t> storage_;
};

}  // namespace qxtest
