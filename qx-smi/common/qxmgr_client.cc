// Client half of the device-manager protocol.
#include "qx-smi/common/qxmgr_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "qx-smi/common/env_check.h"
#include "qx-smi/mkfd/dmkfd.h"
#include "platform/service/service.h"
#include "qx-smi/utils/logger.h"

namespace {

// The request this thread sent last, so that a refusal of a privileged
// request can say what the user lacks.
thread_local int last_request_type = -1;

// The failure-report rule: loud at error level, quiet as "DEBUG: " lines.
#define CLIENT_REPORT(print_error, format, ...)  \
  do {                                          \
    if (print_error) {                          \
      SMI_ERROR(format, ##__VA_ARGS__);         \
    } else if (::utils::GetLogLevel() >= ::utils::kLogDebug) { \
      SMI_DEBUG("DEBUG: ");                     \
      SMI_DEBUG(format, ##__VA_ARGS__);         \
    }                                           \
  } while (0)

// Size of the stack buffer that takes the start of each reply. A reply of up to 1024 bytes, header
// included, can arrive in one read; the rest of a longer one is read straight into its heap block.
constexpr size_t kFirstReadSize = 1024;

// The service must be root (under a simulation root also this process's own
// uid): whoever binds the abstract name first could otherwise answer for it.
bool PeerIsTrusted(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // The kernel supplies these credentials, not the peer's own messages. If they cannot be read,
  // the peer is refused.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
    return false;
  return platform::IsTrustedUid(cred.uid);
}

// Shared by all threads, unlike last_request_type. A change also applies to the next poll of a
// receive already under way.
int reply_timeout_ms = kQxmgrReplyTimeoutMs;

// One read of what has arrived; -1 with ETIMEDOUT when nothing arrives
// within the reply time-out.
ssize_t RecvSome(int fd, void *buf, size_t len) {
  // Each pass waits the full time-out again, so the limit is on silence and not on the whole
  // reply: a service that keeps sending small pieces is not cut off.
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, reply_timeout_ms);
    if (polled < 0 && errno == EINTR)
      continue;
    // poll leaves errno alone when it returns 0. Setting it here lets RecvCommandInternal tell
    // silence from a failed read.
    if (polled == 0)
      errno = ETIMEDOUT;
    if (polled <= 0)
      return -1;
    // A hang-up or socket error also wakes poll; recv then delivers it as 0 or -1.
    const ssize_t n = ::recv(fd, buf, len, 0);
    if (n < 0 && errno == EINTR)
      continue;
    return n;
  }
}

}  // namespace

void SetQxmgrReplyTimeoutMs(int milliseconds) {
  reply_timeout_ms = milliseconds > 0 ? milliseconds : kQxmgrReplyTimeoutMs;
}

// Connects by one of two routes: outside a container straight to the service's abstract socket,
// inside one through the driver. On the direct route every failure closes the socket and leaves
// *socket_fd at -1.
int ConnectServerInternal(int *socket_fd, bool print_error, bool is_docker, bool is_driver_exist) {
  SMI_DEBUG("DEBUG: Connect service\n");
  if (!is_docker) {
    *socket_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (*socket_fd < 0) {
      *socket_fd = -1;
      CLIENT_REPORT(print_error, "Create socket failed: %s\n", std::strerror(errno));
      return -1;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string name = platform::ServiceSocketName();
    // One byte of sun_path is kept for the leading zero, so with Linux's 108 bytes a name is cut
    // at 107.
    if (name.size() > sizeof(addr.sun_path) - 1)
      name.resize(sizeof(addr.sun_path) - 1);
    // Copying from the second byte leaves sun_path[0] zero, which is what puts the name in Linux's
    // abstract namespace.
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    // In an abstract address every byte within the length belongs to the name, so passing sizeof
    // addr would name a different socket. A 5-byte name gives 2 + 1 + 5 = 8.
    socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    int r;
    do {
      r = ::connect(*socket_fd, reinterpret_cast<sockaddr *>(&addr), len);
    } while (r != 0 && errno == EINTR);
    // The peer is checked before any command is sent. Setting errno sends a refusal through the
    // common failure path below, which closes the socket.
    if (r == 0 && !PeerIsTrusted(*socket_fd)) {
      errno = EACCES;
      r = -1;
    }
    if (r != 0) {
      // Saved first, because close may overwrite errno before the message is built.
      int err = errno;
      ::close(*socket_fd);
      *socket_fd = -1;
      CLIENT_REPORT(print_error, "Connect service failed: %s\n", std::strerror(err));
      return -1;
    }
    return 0;
  }
  if (!is_driver_exist) {
    CLIENT_REPORT(print_error, "No qxzmu Driver loaded, exiting.\n");
    return -1;
  }
  // Set-up and release are paired: a failed open undoes only the init, while later both the open
  // and the init are undone whether or not the connection succeeded.
  if (dmkfdInit() != DMI_STATUS_SUCCESS)
    return -1;
  if (dmkfdOpenMkfd() != DMI_STATUS_SUCCESS) {
    CLIENT_REPORT(print_error, "Open mkfd failed\n");
    dmkfdShutDown();
    return -1;
  }
  // The driver connects this socket itself, to the space the service
  // registered, so its peer needs no further check.
  dmiStatus status = dmkfdConnectQxuds(socket_fd);
  // Taken before the two release calls, which could change errno.
  int err = errno;
  dmkfdCloseMkfd();
  dmkfdShutDown();
  if (status != DMI_STATUS_SUCCESS) {
    CLIENT_REPORT(print_error, "Connect service failed: %s\n", std::strerror(err));
    return -1;
  }
  return 0;
}

int SendCommandInternal(CommandType type, char *data, int size, int socket_fd, bool print_error) {
  SMI_DEBUG("DEBUG: Send Command\n");
  // Recorded before the checks, so it is set even when nothing gets sent. The reply must be
  // received on the same thread, or RecvCommandInternal judges a refusal by another request.
  last_request_type = type;
  if (socket_fd == -1) {
    CLIENT_REPORT(print_error, "Please connect to the server first\n");
    return -1;
  }
  // A negative size, or a size without data, is sent as a bare header with data_size 0.
  if (size < 0 || (size > 0 && data == nullptr))
    size = 0;
  size_t total = QXMGR_CMD_HEADER_SIZE + static_cast<size_t>(size);
  std::unique_ptr<char[]> packed(new (std::nothrow) char[total]);
  char *block = packed.get();
  if (block == nullptr) {
    CLIENT_REPORT(print_error, "Malloc command failed, size: %d\n", static_cast<int>(total));
    return -1;
  }
  // Zero-initialised, so header fields not assigned below go out as zeros rather than stack
  // contents.
  Command header{};
  header.header = QXMGR_CMD_MAGIC;
  header.from_pid = ::getpid();
  header.from_type = FROM_TYPE_SMI;
  header.cmd_type = static_cast<int16_t>(type);
  header.data_size = size;
  std::memcpy(block, &header, QXMGR_CMD_HEADER_SIZE);
  if (size > 0)
    std::memcpy(block + QXMGR_CMD_HEADER_SIZE, data, static_cast<size_t>(size));
  // A short send is continued until every byte is out.
  size_t sent = 0;
  while (sent < total) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end the
    // process. If 10 of 24 bytes are taken, the next pass sends 14 from offset 10.
    ssize_t n = ::send(socket_fd, block + sent, total - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      int err = errno;
      CLIENT_REPORT(print_error, "Send command failed: %s\n", std::strerror(err));
      return -1;
    }
    sent += static_cast<size_t>(n);
  }
  return 0;
}

// Works in two phases: bytes gather in a stack buffer until the header is complete and checked,
// then move to a heap block of the exact reply size. *cmd is set only on success; every failure
// releases the block here.
int RecvCommandInternal(Command **cmd, int socket_fd, bool print_error) {
  SMI_DEBUG("DEBUG: Recv Command\n");
  if (socket_fd == -1) {
    CLIENT_REPORT(print_error, "Please connect to the server first\n");
    return -1;
  }
  char first[kFirstReadSize] = {};
  char *buffer = nullptr;
  size_t nread = 0, total = 0;
  for (;;) {
    // A null buffer marks the first phase. In the second, only the missing bytes are requested, so
    // a read cannot run past the block.
    ssize_t n = buffer == nullptr ? RecvSome(socket_fd, first + nread, kFirstReadSize - nread)
                                  : RecvSome(socket_fd, buffer + nread, total - nread);
    if (n < 0) {
      int err = errno;
      std::free(buffer);
      if (err == ETIMEDOUT)
        CLIENT_REPORT(print_error, "The device-manager service did not answer within %d s; it is unreachable\n",
                      (reply_timeout_ms + 999) / 1000);
      else
        CLIENT_REPORT(print_error, "Revice command failed: %s\n", std::strerror(err));
      return -1;
    }
    if (n == 0) {
      std::free(buffer);
      CLIENT_REPORT(print_error, "Server is disconnect, please check server\n");
      return -1;
    }
    nread += static_cast<size_t>(n);
    if (buffer != nullptr) {
      if (nread == total)
        break;
      continue;
    }
    // A stream may split even the header, so reading goes on until all of it is there.
    if (nread < QXMGR_CMD_HEADER_SIZE)
      continue;
    Command header;
    std::memcpy(&header, first, QXMGR_CMD_HEADER_SIZE);
    // A payload size beyond any reply of the service is refused like a bad
    // magic, before anything is allocated for it.
    if (header.header != QXMGR_CMD_MAGIC || header.from_type != FROM_TYPE_SERVER || header.data_size < 0 ||
        header.data_size > kQxmgrMaxReplyPayload) {
      CLIENT_REPORT(print_error, "The received command is illegal\n");
      return -1;
    }
    total = QXMGR_CMD_HEADER_SIZE + static_cast<size_t>(header.data_size);
    // One request has one reply, so surplus bytes are an error: with a 16-byte header and
    // data_size 4 the total is 20, and 24 bytes read are refused.
    if (nread > total) {
      CLIENT_REPORT(print_error, "The command did not read complete\n");
      return -1;
    }
    buffer = static_cast<char *>(std::calloc(1, total));
    if (buffer == nullptr) {
      CLIENT_REPORT(print_error, "Malloc buffer failed, size: %d\n", static_cast<int>(total));
      return -1;
    }
    std::memcpy(buffer, first, nread);
    if (nread == total)
      break;
  }
  Command *reply = reinterpret_cast<Command *>(buffer);
  if (reply->cmd_type == CTYPE_ERROR_COMMAND) {
    int32_t status = -1;  // a status the service did not send reads as generic
    if (reply->data_size >= 4)
      std::memcpy(&status, reply->cmd_data, sizeof status);
    // The advice needs both a refusal as unsupported and a privileged last request. Even then
    // RootAdvice returns an empty string for root, and the joining full stop below is dropped.
    const bool for_want_of_root = status == SRV_STATUS_UNSUPPORT_OPERATION && QxmgrIsPrivilegedCommand(last_request_type);
    const char *advice = for_want_of_root ? RootAdvice() : "";
    CLIENT_REPORT(print_error, "%s%s%s\n", GetQxmgrErrorString(static_cast<SrvStatus>(status)),
                  *advice != '\0' ? "." : "", advice);
    std::free(buffer);
    return -1;
  }
  if (reply->cmd_type == CTYPE_INVALID_COMMAND) {
    CLIENT_REPORT(print_error, "Revice a invalid command\n");
    std::free(buffer);
    return -1;
  }
  *cmd = reply;
  // The caller now owns the block.
  return 0;
}

int ConnectServer(int *socket_fd, bool is_docker, bool is_driver_exist) {
  return ConnectServerInternal(socket_fd, true, is_docker, is_driver_exist);
}

int ConnectServerQuiet(int *socket_fd, bool is_docker, bool is_driver_exist) {
  return ConnectServerInternal(socket_fd, false, is_docker, is_driver_exist);
}

void DisconnectServer(int *socket_fd) {
  SMI_DEBUG("DEBUG: Disconnect service\n");
  // The descriptor is reset to -1 after closing, so a repeated call does nothing and cannot close
  // a number reused elsewhere.
  if (*socket_fd != -1) {
    ::close(*socket_fd);
    *socket_fd = -1;
  }
}

int SendCommand(CommandType type, char *data, int size, int socket_fd) {
  return SendCommandInternal(type, data, size, socket_fd, true);
}

int SendCommandQuiet(CommandType type, char *data, int size, int socket_fd) {
  return SendCommandInternal(type, data, size, socket_fd, false);
}

int RecvCommand(Command **cmd, int socket_fd) { return RecvCommandInternal(cmd, socket_fd, true); }

int RecvCommandQuiet(Command **cmd, int socket_fd) { return RecvCommandInternal(cmd, socket_fd, false); }
