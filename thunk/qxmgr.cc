// The device-manager client of the thunk library: the connection from
// /dev/kfd, one request and one reply per call, and the replies checked
// against the protocol before any field of them is used.
#include "thunk/qxmgr.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/abi/kfd_ioctl.h"
#include "thunk/thunk_log.h"

#ifndef QX_THUNK_COMMIT_ID
#define QX_THUNK_COMMIT_ID "0000000000000000000000000000000000000000"
#endif

const char kThunkCommitId[41] = QX_THUNK_COMMIT_ID;
static_assert(sizeof(QX_THUNK_COMMIT_ID) == 41, "a commit id has 40 characters");

namespace {

int socket_fd = -1;

int send_command(CommandType type, char *data, int size) {
  if (socket_fd == -1) {
    THUNK_LOG(QX_LOG_ERROR, "Please connect to the server first\n");
    return -1;
  }
  if (size < 0 || (size > 0 && data == nullptr))
    size = 0;
  size_t total = QXMGR_CMD_HEADER_SIZE + static_cast<size_t>(size);
  auto *cmd = static_cast<Command *>(std::malloc(total));
  if (cmd == nullptr) {
    THUNK_LOG(QX_LOG_ERROR, "Malloc command failed, size: %d\n", static_cast<int>(total));
    return -1;
  }
  cmd->header = QXMGR_CMD_MAGIC;
  cmd->from_pid = getpid();
  cmd->from_type = FROM_TYPE_COMPUTE;
  cmd->cmd_type = static_cast<int16_t>(type);
  cmd->data_size = size;
  if (size > 0)
    std::memcpy(cmd->cmd_data, data, static_cast<size_t>(size));
  // A service that went away must not raise SIGPIPE in the GPU program.
  size_t sent = 0;
  while (sent < total) {
    ssize_t n = ::send(socket_fd, reinterpret_cast<char *>(cmd) + sent, total - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      THUNK_LOG(QX_LOG_ERROR, "Send command failed: %s\n", std::strerror(errno));
      std::free(cmd);
      return -1;
    }
    sent += static_cast<size_t>(n);
  }
  std::free(cmd);
  return 0;
}

// One complete reply; its size is taken from its header and capped.
int recv_command(Command **cmd) {
  if (socket_fd == -1) {
    THUNK_LOG(QX_LOG_ERROR, "Please connect to the server first\n");
    return -1;
  }
  char first[4096] = {};
  char *buf = first;
  size_t room = sizeof first;
  size_t total = 0;
  size_t cmd_size = 0;
  char *block = nullptr;
  while (true) {
    // A service that keeps the connection but never answers is given up.
    pollfd ready{socket_fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, QXMGR_REPLY_TIMEOUT_MS);
    if (polled < 0 && errno == EINTR)
      continue;
    if (polled == 0) {
      THUNK_LOG(QX_LOG_ERROR, "The device-manager service did not answer within %d s; it is unreachable\n",
                QXMGR_REPLY_TIMEOUT_MS / 1000);
      std::free(block);
      return -1;
    }
    ssize_t n = polled < 0 ? -1 : ::recv(socket_fd, buf + total, room - total, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      THUNK_LOG(QX_LOG_ERROR, "Received command failed: %s\n", std::strerror(errno));
      std::free(block);
      return -1;
    }
    if (n == 0) {
      THUNK_LOG(QX_LOG_ERROR, "Server is disconnect, please check server\n");
      std::free(block);
      return -1;
    }
    total += static_cast<size_t>(n);
    if (total < QXMGR_CMD_HEADER_SIZE)
      continue;
    if (cmd_size == 0) {
      Command head;
      std::memcpy(&head, first, QXMGR_CMD_HEADER_SIZE);
      if (head.header != QXMGR_CMD_MAGIC || head.from_type != FROM_TYPE_SERVER || head.data_size < 0 ||
          head.data_size > kThunkMaxReplyPayload) {
        THUNK_LOG(QX_LOG_ERROR, "The received command is illegal\n");
        return -1;
      }
      cmd_size = static_cast<size_t>(head.data_size) + QXMGR_CMD_HEADER_SIZE;
      block = static_cast<char *>(std::calloc(1, cmd_size));
      if (block == nullptr) {
        THUNK_LOG(QX_LOG_ERROR, "Malloc buffer failed, size: %d\n", static_cast<int>(cmd_size));
        return -1;
      }
      if (total > cmd_size) {
        THUNK_LOG(QX_LOG_ERROR, "The command did not read complete\n");
        std::free(block);
        return -1;
      }
      std::memcpy(block, first, total);
      buf = block;
      room = cmd_size;
    }
    if (total == cmd_size)
      break;
  }
  auto *reply = reinterpret_cast<Command *>(block);
  if (reply->cmd_type == CTYPE_INVALID_COMMAND) {
    THUNK_LOG(QX_LOG_ERROR, "Received a invalid command\n");
    std::free(block);
    return -1;
  }
  if (reply->cmd_type == CTYPE_ERROR_COMMAND && reply->data_size >= 4) {
    int32_t status;
    std::memcpy(&status, reply->cmd_data, 4);
    if (status == SRV_STATUS_EXCEED_PROC_LIMIT) {
      std::fprintf(stderr, "[ROCT-Thunk-Interface/src/qxmgr:%d, Error]: %s\n", __LINE__,
                   GetQxmgrErrorString(SRV_STATUS_EXCEED_PROC_LIMIT));
      std::free(block);
      return -1;
    }
  }
  *cmd = reply;
  return 0;
}

// Sends one request and takes its reply; the reply is the caller's to free.
int exchange(CommandType type, void *data, int size, Command **reply) {
  if (send_command(type, static_cast<char *>(data), size) != 0)
    return -1;
  return recv_command(reply);
}

}  // namespace

extern "C" {

int connect_server() {
  kfd_ioctl_create_qxuds_conn_args args{};
  args.fd = 0;
  if (kmtIoctl(kfd_fd, KFD_IOC_CREATE_QXUDS_CONN, &args) < 0) {
    THUNK_LOG(QX_LOG_ERROR, "error: Connect server failed: %s\n", std::strerror(errno));
    socket_fd = -1;
    return -1;
  }
  socket_fd = args.fd;
  return 0;
}

void disconnect_server() {
  if (socket_fd != -1) {
    ::close(socket_fd);
    socket_fd = -1;
  }
}

char *get_topology_info(int *size) {
  Command *reply = nullptr;
  if (size == nullptr || exchange(CTYPE_GET_TOPO_INFO, nullptr, 0, &reply) != 0)
    return nullptr;
  if (reply->cmd_type != CTYPE_GET_TOPO_INFO) {
    THUNK_LOG(QX_LOG_ERROR, "Received command is not get topo info: %d\n", static_cast<short>(reply->cmd_type));
    std::free(reply);
    return nullptr;
  }
  char *copy = static_cast<char *>(std::malloc(reply->data_size > 0 ? static_cast<size_t>(reply->data_size) : 1));
  if (copy == nullptr) {
    THUNK_LOG(QX_LOG_ERROR, "Malloc buffer failed, size: %d\n", reply->data_size);
    std::free(reply);
    return nullptr;
  }
  *size = reply->data_size;
  std::memcpy(copy, reply->cmd_data, static_cast<size_t>(reply->data_size));
  std::free(reply);
  return copy;
}

int vgpu_create(vgpu_create_args *c_args) {
  Command *reply = nullptr;
  if (exchange(CTYPE_CREATE_VGPU, c_args, sizeof *c_args, &reply) != 0)
    return -1;
  int rc = 0;
  if (reply->cmd_type != CTYPE_CREATE_VGPU) {
    THUNK_LOG(QX_LOG_ERROR, "Received command is not create vgpu: %d\n", static_cast<int>(reply->cmd_type));
    rc = -1;
  }
  std::free(reply);
  return rc;
}

int vgpu_destroy(vgpu_destroy_args *d_args) {
  Command *reply = nullptr;
  if (exchange(CTYPE_DESTROY_VGPU, d_args, sizeof *d_args, &reply) != 0)
    return -1;
  int rc = 0;
  if (reply->cmd_type != CTYPE_DESTROY_VGPU) {
    THUNK_LOG(QX_LOG_ERROR, "Received command is not destroy vgpu: %d\n", static_cast<int>(reply->cmd_type));
    rc = -1;
  }
  std::free(reply);
  return rc;
}

int vgpu_query_info(vgpu_query_args *q_args) {
  Command *reply = nullptr;
  if (exchange(CTYPE_QUERY_VGPU, q_args, sizeof *q_args, &reply) != 0)
    return -1;
  int rc = -1;
  vgpu_query_args got;
  if (reply->cmd_type != CTYPE_QUERY_VGPU) {
    THUNK_LOG(QX_LOG_ERROR, "Received command is not query vgpu: %d\n", static_cast<int>(reply->cmd_type));
  } else if (reply->data_size != static_cast<int>(sizeof got)) {
    THUNK_LOG(QX_LOG_ERROR, "Received invalid data size: %d\n", reply->data_size);
  } else {
    std::memcpy(&got, reply->cmd_data, sizeof got);
    if (got.gpu_id != q_args->gpu_id || got.vgpu_id != q_args->vgpu_id) {
      THUNK_LOG(QX_LOG_ERROR, "Received invalid data: gpu_id(%u), vgpu_id(%u)\n", got.gpu_id, got.vgpu_id);
    } else {
      q_args->vram_limit = got.vram_limit;
      q_args->vram_usage = got.vram_usage;
      q_args->group_id = got.group_id;
      q_args->indentifier = got.indentifier;
      std::memcpy(q_args->cu_mask, got.cu_mask, sizeof got.cu_mask);
      std::memcpy(q_args->se_mask, got.se_mask, sizeof got.se_mask);
      rc = 0;
    }
  }
  std::free(reply);
  return rc;
}

bool check_version() {
  THUNK_LOG(QX_LOG_NOTICE, "GIT_VERSION: %s len: %d\n", kThunkCommitId, static_cast<int>(sizeof kThunkCommitId));
  char id[sizeof kThunkCommitId];
  std::memcpy(id, kThunkCommitId, sizeof id);
  Command *reply = nullptr;
  if (exchange(CTYPE_CHECK_VERSION, id, sizeof id, &reply) != 0)
    return false;
  if (reply->cmd_type != CTYPE_CHECK_VERSION) {
    int32_t status = -1;
    if (reply->data_size >= 4)
      std::memcpy(&status, reply->cmd_data, 4);
    std::fprintf(stderr, "[ROCT-Thunk-Interface/src/qxmgr:%d, WARNING]: %s\n", __LINE__,
                 GetQxmgrErrorString(static_cast<SrvStatus>(status)));
  }
  std::free(reply);
  return true;
}

int set_process_info(process_info *s_args) {
  Command *reply = nullptr;
  if (exchange(CTYPE_SET_PROCESS_INFO, s_args, sizeof *s_args, &reply) != 0)
    return -1;
  int rc = 0;
  if (reply->cmd_type != CTYPE_SET_PROCESS_INFO) {
    THUNK_LOG(QX_LOG_ERROR, "Received command is not set process info: %d\n", static_cast<int>(reply->cmd_type));
    rc = -1;
  }
  std::free(reply);
  return rc;
}

int get_system_mode(SystemMode *system_mode) {
  Command *reply = nullptr;
  if (exchange(CTYPE_GET_SYSTEM_MODE, nullptr, 0, &reply) != 0)
    return -1;
  int rc = -1;
  if (reply->cmd_type != CTYPE_GET_SYSTEM_MODE) {
    THUNK_LOG(QX_LOG_ERROR, "Received command is not get system mode: %d\n", static_cast<int>(reply->cmd_type));
  } else if (reply->data_size >= 4 && system_mode != nullptr) {
    int32_t mode;
    std::memcpy(&mode, reply->cmd_data, 4);
    *system_mode = static_cast<SystemMode>(mode);
    rc = 0;
  }
  std::free(reply);
  return rc;
}

}  // extern "C"
