// Fuzzes the command server's request path: framing of the received bytes
// (delivered in pieces, as a socket would), payload decoding and dispatch.
// The first input byte chooses into how many reads the rest is cut.  Every
// reply must be one well-formed message.
//
// With the first byte's top bit set (or QXFUZZ_SOCKET=1 in the
// environment, for every input) the bytes go instead through a real
// connection to a running server, in writes of sizes drawn from the input:
// the client then shuts its writing side, and the replies that come back
// must be well-formed messages followed by the end of the stream, never
// silence.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "platform/mkfd-sim/machine.h"
#include "qxmgr/cmdserver.h"
#include "util/lwlogger.h"

namespace {

void CheckReply(const char *data, int size) {
  if (size < QXMGR_CMD_HEADER_SIZE) abort();
  Command header;
  memcpy(&header, data, QXMGR_CMD_HEADER_SIZE);
  if (header.header != QXMGR_CMD_MAGIC || header.from_type != FROM_TYPE_SERVER) abort();
  if (header.data_size != size - QXMGR_CMD_HEADER_SIZE) abort();
  if (!QxmgrIsAssignedCommand(header.cmd_type)) abort();
  if (header.cmd_type == CTYPE_ERROR_COMMAND && header.data_size != 4) abort();
  if (header.cmd_type == CTYPE_INVALID_COMMAND && header.data_size != 0) abort();
}

void UseEmptyRoot() {
  static const bool done = [] {
    // Everything the handlers touch lives under an empty root of its own,
    // and driver operations are switched off: no module is ever loaded.
    // On a memory file system where there is one: saved settings are
    // synced to disk, and the fuzzer saves them very often.
    struct stat shm {};
    if (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode)) setenv("TMPDIR", "/dev/shm", 1);
    static std::string root = platform::sim::MakeTempRoot("qxfuzz");
    setenv("QXSIM_ROOT", root.c_str(), 1);
    setenv("QXDISABLE_DRIVEROP", "1", 1);
    setenv("QXCONTAINER_ENV", "0", 1);
    atexit([] { platform::sim::RemoveTree(root); });
    util::LwLogger::GetLogger().SetLogLevel("fatal");
    return true;
  }();
  (void)done;
}

// A server running its socket loop on a thread of its own; the name of its
// socket is this process's.
const std::string &SocketServerName() {
  static const std::string name = [] {
    UseEmptyRoot();
    std::string socket_name = "qxfuzz-" + std::to_string(getpid());
    auto *s = new CmdServer();
    s->SetSocketName(socket_name);
    std::thread([s] { s->Run(); }).detach();
    return socket_name;
  }();
  return name;
}

int Connect(const std::string &name) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path + 1, name.data(), name.size());
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), length) == 0) return fd;
    close(fd);
    usleep(10000);
  }
  abort();
}

// Reads until the end of the stream; a silence of 10 s is a hang.
std::string ReadToEnd(int fd) {
  std::string all;
  char chunk[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) abort();
    ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return all;
    all.append(chunk, static_cast<size_t>(n));
  }
}

void DriveSocket(const uint8_t *data, size_t size) {
  int fd = Connect(SocketServerName());
  // The write sizes come from a generator seeded with the input.
  std::seed_seq seed(data, data + size);
  std::mt19937 sizes(seed);
  for (size_t offset = 0; offset < size;) {
    size_t piece = std::min<size_t>(size - offset, 1 + sizes() % 64);
    if (send(fd, data + offset, piece, MSG_NOSIGNAL) < 0) break;  // the server ended the connection
    offset += piece;
  }
  shutdown(fd, SHUT_WR);
  std::string replies = ReadToEnd(fd);
  close(fd);
  for (size_t offset = 0; offset < replies.size();) {
    if (replies.size() - offset < QXMGR_CMD_HEADER_SIZE) abort();
    int32_t data_size;
    memcpy(&data_size, replies.data() + offset + 12, 4);
    if (data_size < 0 || replies.size() - offset - QXMGR_CMD_HEADER_SIZE < static_cast<size_t>(data_size)) abort();
    int length = QXMGR_CMD_HEADER_SIZE + data_size;
    CheckReply(replies.data() + offset, length);
    offset += static_cast<size_t>(length);
  }
}

CmdServer &Server() {
  static CmdServer *server = [] {
    UseEmptyRoot();
    auto *s = new CmdServer();
    s->SetSendHook([](int, const char *data, int size) {
      CheckReply(data, size);
      return true;
    });
    s->LoadConfig();
    if (!s->IsDisableDriverOp()) abort();
    return s;
  }();
  return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool all_through_socket = getenv("QXFUZZ_SOCKET") != nullptr;
  if (size > 0 && (all_through_socket || (data[0] & 0x80) != 0)) {
    DriveSocket(data + 1, size - 1);
    return 0;
  }
  CmdServer &server = Server();
  const int pid = 4242;
  server.AddClientWithCredentials(pid, 0, 0);
  if (size > 0) {
    size_t pieces = 1 + data[0] % 4;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    size_t left = size - 1;
    size_t chunk = left / pieces + 1;
    for (size_t offset = 0; offset < left; offset += chunk)
      server.RecvData(pid, bytes + offset, static_cast<int>(std::min(chunk, left - offset)));
  }
  // The next input starts on a fresh connection.
  server.DelClient(pid);
  return 0;
}
