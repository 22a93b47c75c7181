// The request path of the command server: the client table, framing of the
// received bytes, gating, dispatch and replies, and the exception push.
#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/paths/paths.h"
#include "qxmgr/cmdserver.h"
#include "platform/service/service.h"
#include "util/file.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/path.h"

namespace {

constexpr int kSmiCardFiles = 16;
constexpr const char *kSmiCardPrefix = "/dev/shm/vede_smi_card";
constexpr const char *kComputeShmFile = "/dev/shm/hsakmt_shared_mem";

int32_t LoadInt32(const char *p) {
  int32_t value;
  memcpy(&value, p, sizeof(value));
  return value;
}

// The service's pid for reply headers, asked once per process: getpid is a
// system call and every reply carries it.  A forked child asks again.
std::atomic<pid_t> own_pid{0};

pid_t OwnPid() {
  static const bool reset_in_child = [] {
    return pthread_atfork(nullptr, nullptr, [] { own_pid.store(0, std::memory_order_relaxed); }) == 0;
  }();
  (void)reset_in_child;
  pid_t pid = own_pid.load(std::memory_order_relaxed);
  if (pid == 0) {
    pid = getpid();
    own_pid.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

// True when the first n (< 4) bytes can still become the magic.
bool IsMagicPrefix(const char *p, size_t n) {
  int32_t magic = QXMGR_CMD_MAGIC;
  return memcmp(p, &magic, n) == 0;
}

}  // namespace

std::string CmdServer::ClientText(int pid) {
  auto entry = client_map_.find(pid);
  if (entry != client_map_.end() && !entry->second.text.empty()) return entry->second.text;
  return util::StrFormat("%s(%d)", GetNameByPid(pid).c_str(), pid);
}

std::string CmdServer::GetNameByPid(int pid) {
  std::string path = platform::Resolve(util::StrFormat("/proc/%d/status", pid));
  FILE *fp = fopen(path.c_str(), "r");
  if (fp == nullptr) return "unknown";
  std::string name = "unknown";
  char line[4096];
  while (fgets(line, sizeof(line), fp) != nullptr) {
    if (strncmp(line, "Name:", 5) != 0) continue;
    std::vector<std::string> parts;
    util::SplitString(line, "\t", parts);
    if (parts.size() >= 2) name = util::RightTrim(parts[1], "\n");
    break;
  }
  fclose(fp);
  return name;
}

std::string CmdServer::ToString(int type) { return QxmgrCommandName(type); }

std::vector<std::string> CmdServer::Lsof(const std::string &path) {
  std::vector<std::string> pids;
  std::string proc = platform::Resolve("/proc");
  DIR *dir = opendir(proc.c_str());
  if (dir == nullptr) return pids;
  while (dirent *entry = readdir(dir)) {
    const char *name = entry->d_name;
    if (name[0] == '\0' || strspn(name, "0123456789") != strlen(name)) continue;
    std::string fd_dir = proc + "/" + name + "/fd";
    DIR *fds = opendir(fd_dir.c_str());
    if (fds == nullptr) continue;
    while (dirent *fd = readdir(fds)) {
      if (fd->d_name[0] == '.') continue;
      char target[1024] = {};
      std::string link = fd_dir + "/" + fd->d_name;
      ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
      if (n > 0 && path == std::string(target, static_cast<size_t>(n))) pids.emplace_back(name);
    }
    closedir(fds);
  }
  closedir(dir);
  return pids;
}

void CmdServer::TakePeerCredentials(int pid, Client &client) {
  util::PeerCredentials credentials;
  client.has_credentials = uds_server_.GetPeerCredentials(pid, credentials);
  client.uid = credentials.uid;
  client.gid = credentials.gid;
  client.groups = std::move(credentials.groups);
}

bool CmdServer::IsPrivilegedClient(int pid) {
  auto entry = client_map_.find(pid);
  if (entry == client_map_.end()) return false;
  // The connection the request came over decides: a process's connections
  // may have been made under different identities.
  Client &client = entry->second;
  if (uds_server_.HasConnection(pid)) TakePeerCredentials(pid, client);
  if (!client.has_credentials) return false;
  if (platform::IsTrustedUid(client.uid)) return true;
  if (!has_admin_gid_) return false;
  if (client.gid == admin_gid_) return true;
  for (gid_t gid : client.groups)
    if (gid == admin_gid_) return true;
  return false;
}

bool CmdServer::IsPrivilegedCommand(int cmd_type) { return QxmgrIsPrivilegedCommand(cmd_type) != 0; }

void CmdServer::AddClient(int pid) {
  Client client;
  client.pid = pid;
  client.name = GetNameByPid(pid);
  client.text = util::StrFormat("%s(%d)", client.name.c_str(), pid);
  LW_INFO("Add client %s(%d)\n", client.name, pid);
  client.timestamp = util::GetTimestamp();
  TakePeerCredentials(pid, client);
  // A new connection starts a fresh byte stream.
  recv_buffers_.erase(BufferKey(pid));
  auto existing = client_map_.find(pid);
  if (existing == client_map_.end()) {
    client_map_.insert(pid, client);
  } else {
    // The entry keeps its place and its state; the credentials are those of
    // the connection the socket server now delivers.
    existing->second.has_credentials = client.has_credentials;
    existing->second.uid = client.uid;
    existing->second.gid = client.gid;
    existing->second.groups = client.groups;
  }
}

void CmdServer::AddClientWithCredentials(int pid, uid_t uid, gid_t gid) {
  Client client;
  client.pid = pid;
  client.name = GetNameByPid(pid);
  client.text = util::StrFormat("%s(%d)", client.name.c_str(), pid);
  client.timestamp = util::GetTimestamp();
  client.has_credentials = true;
  client.uid = uid;
  client.gid = gid;
  client_map_.insert(pid, client);
}

void CmdServer::DelClient(int pid) {
  recv_buffers_.erase(BufferKey(pid));
  // The process's state stays while another of its connections is open.
  if (uds_server_.HasConnection(pid)) {
    LW_INFO("Close a connection of client %s\n", ClientText(pid));
    return;
  }
  LW_INFO("Delete client %s\n", ClientText(pid));
  client_map_.erase(pid);
  for (int n = 0; n < kSmiCardFiles; ++n) {
    std::string path = platform::Resolve(util::StrFormat("%s%d", kSmiCardPrefix, n));
    if (!util::Path::IsPathExists(path) || !Lsof(path).empty()) continue;
    LW_INFO("No smi process used, delete %s\n", path);
    util::File::DeleteFile(path);
  }
  std::string compute = platform::Resolve(kComputeShmFile);
  if (util::Path::IsPathExists(compute) && Lsof(compute).empty()) {
    LW_INFO("No compute process used, delete %s\n", compute);
    util::File::DeleteFile(compute);
  }
}

void CmdServer::HandleException(util::UdsStatus status, const std::string &text) {
  // A report repeated within a second is counted instead of logged, so a
  // condition that persists (no descriptor left) cannot flood the log.
  constexpr int64_t kRepeatWindowUs = 1000000;
  int64_t now = util::GetTimestamp();
  if (text == last_exception_text_ && now - last_exception_time_ < kRepeatWindowUs) {
    ++repeated_exceptions_;
    return;
  }
  if (repeated_exceptions_ > 0)
    LW_INFO("The last exception repeated %d times\n", repeated_exceptions_);
  repeated_exceptions_ = 0;
  last_exception_text_ = text;
  last_exception_time_ = now;
  if (status == util::UDS_ERROR)
    LW_INFO("An exception occurs: %d, %s\n", static_cast<int>(status), text);
  else
    LW_INFO("An exception occurs: %d\n", static_cast<int>(status));
}

void CmdServer::RecvData(int pid, const char *data, int size) {
  LW_LOG_RATED(util::kLogDebug, "Recv data from %s, size: %d\n", ClientText(pid), size);
  if (size <= 0 || data == nullptr) {
    LW_ERROR("The received data from %s is invalid\n", ClientText(pid));
    SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
    return;
  }
  std::string &buffer = recv_buffers_[BufferKey(pid)];
  buffer.append(data, static_cast<size_t>(size));
  ServeBuffer(pid);
}

bool CmdServer::IsServed(const std::pair<int, int> &key) {
  if (key.second >= 0) return uds_server_.IsConnected(key.second);
  return client_map_.find(key.first) != client_map_.end();
}

void CmdServer::ServeBuffer(int pid) {
  const std::pair<int, int> key = BufferKey(pid);
  auto found = recv_buffers_.find(key);
  if (found == recv_buffers_.end()) return;
  // The buffer is taken out while its messages are served: a handler may
  // reply to (and thereby lose) this connection, which drops its entry.
  std::string buffer = std::move(found->second);
  recv_buffers_.erase(found);

  size_t offset = 0;
  // Messages are copied to an aligned block before the handlers see them.
  std::vector<uint64_t> message;
  while (offset < buffer.size()) {
    // While replies pile up unread, the rest waits for the drained call.
    if (uds_server_.Backlogged(pid)) break;
    const char *start = buffer.data() + offset;
    size_t available = buffer.size() - offset;
    bool magic_ok = available >= 4 ? LoadInt32(start) == QXMGR_CMD_MAGIC
                                   : IsMagicPrefix(start, available);
    int32_t data_size = available >= QXMGR_CMD_HEADER_SIZE ? LoadInt32(start + 12) : 0;
    if (!magic_ok || data_size < 0 || data_size > kMaxRequestDataSize) {
      // No later message boundary can be trusted: the connection ends once
      // the answer is out, so the client sees the end rather than silence.
      LW_LOG_RATED(util::kLogError, "Invalid command from %s, size: %d\n", ClientText(pid),
                   static_cast<int>(buffer.size()));
      SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
      if (key.second >= 0 && uds_server_.IsConnected(key.second) && !uds_server_.CloseAfterSend(pid))
        LW_ERROR("Close client %s failed: %s\n", ClientText(pid), util::GetLastError());
      return;
    }
    if (available < QXMGR_CMD_HEADER_SIZE) break;  // the header is not complete yet
    size_t length = QXMGR_CMD_HEADER_SIZE + static_cast<size_t>(data_size);
    if (available < length) break;  // the rest arrives with a later read
    message.assign((length + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
    memcpy(message.data(), start, length);
    // An error answer ends this request only: the next one is served.
    HandleCommand(pid, reinterpret_cast<const Command *>(message.data()));
    offset += length;
    if (!IsServed(key)) return;
  }
  if (offset < buffer.size() && IsServed(key)) recv_buffers_[key] = buffer.substr(offset);
}

bool CmdServer::HandleCommand(int pid, const Command *cmd) {
  if (cmd == nullptr) {
    LW_ERROR("Command is nullptr from process %s\n", ClientText(pid));
    SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
    return false;
  }
  int type = cmd->cmd_type;
  LW_LOG_RATED(util::kLogInfo, "Recv command from %s, type: %d(%s)\n", ClientText(pid), type, ToString(type));

  // Only a privileged peer can make itself the target of exception pushes.
  if (cmd->from_type == FROM_TYPE_QFM) {
    if (IsPrivilegedClient(pid))
      qfm_pid_.store(pid);
    else
      LW_WARNING("Client %s is not allowed to receive exceptions\n", ClientText(pid));
  }

  SrvStatus status = server_status_.load();
  if (status != SRV_STATUS_SUCCESS) {
    SendErrorCommand(pid, status);
    return false;
  }

  auto entry = client_map_.find(pid);
  if (entry == client_map_.end()) {
    SendErrorCommand(pid, SRV_STATUS_NOT_FOUND_PROCESS);
    return false;
  }
  entry->second.from_type = cmd->from_type;

  int limit = max_process_count_.load();
  if (limit > 0 && entry->second.from_type == FROM_TYPE_COMPUTE) {
    int count = 0;
    for (auto &client : client_map_) {
      if (client.second.from_type == FROM_TYPE_COMPUTE) ++count;
      if (client.first == pid) break;
    }
    if (count > limit) {
      LW_INFO("Client %s exceeds the maximum process limit\n", ClientText(pid));
      SendErrorCommand(pid, SRV_STATUS_EXCEED_PROC_LIMIT);
      return false;
    }
  }

  if (IsPrivilegedCommand(type) && !IsPrivilegedClient(pid)) {
    LW_ERROR("Client %s is not allowed to %s\n", ClientText(pid), ToString(type));
    return SendErrorCommand(pid, SRV_STATUS_UNSUPPORT_OPERATION);
  }

  switch (type) {
    case CTYPE_GET_TOPO_INFO:
      return HandleGetTopoInfo(pid, cmd);
    case CTYPE_SET_ECC_MODE:
      return HandleSetEccMode(pid, cmd);
    case CTYPE_GET_ECC_MODE:
      return HandleGetEccMode(pid, cmd);
    case CTYPE_LOAD_DRIVER:
      return HandleLoadDriver(pid, cmd);
    case CTYPE_UNLOAD_DRIVER:
      return HandleUnloadDriver(pid, cmd);
    case CTYPE_SET_AUTO_LOAD_DRIVER:
      return HandleSetAutoLoadDriver(pid, cmd);
    case CTYPE_GET_AUTO_LOAD_DRIVER:
      return HandleGetAutoLoadDriver(pid, cmd);
    case CTYPE_SET_DRIVER_PARAMS:
      return HandleSetDriverParams(pid, cmd);
    case CTYPE_GET_DRIVER_PARAMS:
      return HandleGetDriverParams(pid, cmd);
    case CTYPE_GET_EXCEPTION_INFO:
      return HandleGetExceptionInfo(pid, cmd);
    case CTYPE_CREATE_VGPU:
      return HandleCreateVgpu(pid, cmd);
    case CTYPE_DESTROY_VGPU:
      return HandleDestroyVgpu(pid, cmd);
    case CTYPE_QUERY_VGPU:
      return HandleQueryVgpu(pid, cmd);
    case CTYPE_SET_ECC_STATUS:
      return HandleSetEccStatus(pid, cmd);
    case CTYPE_GET_ECC_STATUS: {
      int32_t enabled = is_enable_ecc_mode_ ? 1 : 0;
      return SendCommand(pid, CTYPE_GET_ECC_STATUS, &enabled, sizeof(enabled));
    }
    case CTYPE_CHECK_VERSION:
      return HandleCheckVersion(pid, cmd);
    case CTYPE_SET_MAX_PROCESS_COUNT:
      return HandleSetMaxProcessCount(pid, cmd);
    case CTYPE_SET_PROCESS_INFO:
      return HandleSetProcessInfo(pid, cmd);
    case CTYPE_GET_PROCESS_INFO:
      return HandleGetProcessInfo(pid, cmd);
    case CTYPE_GET_SYSTEM_MODE:
      return HandleGetSystemMode(pid, cmd);
    case CTYPE_SET_MEMIO_VOLTAGE:
      return HandleSetMemIOVoltage(pid, cmd);
    case CTYPE_GET_MEMIO_VOLTAGE:
      return HandleGetMemIOVoltage(pid, cmd);
    default:
      return SendCommand(pid, CTYPE_INVALID_COMMAND, nullptr, 0);
  }
}

std::unique_ptr<char[]> CmdServer::PackCommand(CommandType type, const void *payload, int size) {
  bool with_payload = size > 0 && payload != nullptr;
  size_t length = QXMGR_CMD_HEADER_SIZE + (with_payload ? static_cast<size_t>(size) : 0);
  std::unique_ptr<char[]> block(new (std::nothrow) char[length]);
  if (block == nullptr) {
    LW_ERROR("Failed to new command, size: %d\n", static_cast<int>(length));
    return nullptr;
  }
  Command *cmd = reinterpret_cast<Command *>(block.get());
  cmd->header = QXMGR_CMD_MAGIC;
  cmd->from_pid = OwnPid();
  cmd->from_type = FROM_TYPE_SERVER;
  cmd->cmd_type = static_cast<int16_t>(type);
  cmd->data_size = with_payload ? size : 0;
  if (with_payload) memcpy(block.get() + QXMGR_CMD_HEADER_SIZE, payload, static_cast<size_t>(size));
  return block;
}

bool CmdServer::SendCommand(int pid, CommandType type, const void *payload, int size) {
  if (type != CTYPE_ERROR_COMMAND || payload == nullptr || size < 4) {
    LW_LOG_RATED(util::kLogInfo, "Send command to %s, type: %d(%s)\n", ClientText(pid), static_cast<int>(type),
                 ToString(type));
  } else {
    SrvStatus status = static_cast<SrvStatus>(LoadInt32(static_cast<const char *>(payload)));
    LW_LOG_RATED(util::kLogInfo, "Send command to %s, type: %d(%s), msg: %s\n", ClientText(pid),
                 static_cast<int>(type), ToString(type), GetQxmgrErrorString(status));
  }
  std::unique_ptr<char[]> packed = PackCommand(type, payload, size);
  if (packed == nullptr) {
    LW_INFO("Send malloc error command to %s\n", ClientText(pid));
    char fixed[QXMGR_CMD_HEADER_SIZE + 4];
    Command header{};
    header.header = QXMGR_CMD_MAGIC;
    header.from_pid = OwnPid();
    header.from_type = FROM_TYPE_SERVER;
    header.cmd_type = CTYPE_ERROR_COMMAND;
    header.data_size = 4;
    int32_t status = SRV_STATUS_MALLOC_ERROR;
    memcpy(fixed, &header, QXMGR_CMD_HEADER_SIZE);
    memcpy(fixed + QXMGR_CMD_HEADER_SIZE, &status, sizeof(status));
    return SendData(pid, fixed, sizeof(fixed));
  }
  const Command *cmd = reinterpret_cast<const Command *>(packed.get());
  return SendData(pid, packed.get(), QXMGR_CMD_HEADER_SIZE + cmd->data_size);
}

bool CmdServer::SendErrorCommand(int pid, SrvStatus status) {
  int32_t value = status;
  return SendCommand(pid, CTYPE_ERROR_COMMAND, &value, sizeof(value));
}

bool CmdServer::SendMessage(int pid, CommandType type, std::shared_ptr<const std::string> message) {
  LW_LOG_RATED(util::kLogInfo, "Send command to %s, type: %d(%s)\n", ClientText(pid), static_cast<int>(type),
               ToString(type));
  if (send_hook_) return SendData(pid, message->data(), static_cast<int>(message->size()));
  LW_LOG_RATED(util::kLogDebug, "Send data to %s, size: %d\n", ClientText(pid), static_cast<int>(message->size()));
  bool result = uds_server_.Send(pid, std::move(message));
  if (!result) LW_LOG_RATED(util::kLogError, "Send data to %s failed: %s\n", ClientText(pid), util::GetLastError());
  return result;
}

bool CmdServer::SendData(int pid, const char *data, int size) {
  LW_LOG_RATED(util::kLogDebug, "Send data to %s, size: %d\n", ClientText(pid), size);
  bool result = send_hook_ ? send_hook_(pid, data, size) : uds_server_.Send(pid, data, size);
  if (!result) LW_LOG_RATED(util::kLogError, "Send data to %s failed: %s\n", ClientText(pid), util::GetLastError());
  return result;
}

void CmdServer::SendException(const ExceptionMsg &record) {
  if (qfm_pid_.load() < 0) return;
  // The socket server's tables belong to the loop's thread.
  if (!uds_server_.Post([this, record] { PushException(record); }))
    LW_ERROR("Send exception to %s failed, pid %d\n", GetNameByPid(qfm_pid_.load()), qfm_pid_.load());
}

void CmdServer::PushException(const ExceptionMsg &record) {
  int pid = qfm_pid_.load();
  if (pid < 0) return;
  if (!SendCommand(pid, CTYPE_GET_EXCEPTION_INFO, &record, sizeof(record)))
    LW_ERROR("Send exception to %s failed, pid %d\n", GetNameByPid(pid), pid);
}

bool CmdServer::HandleGetExceptionInfo(int pid, const Command *cmd) {
  std::vector<ExceptionMsg> records = exception_.GetExceptions();
  if (records.empty()) return SendCommand(pid, CTYPE_GET_EXCEPTION_INFO, nullptr, 0);
  size_t bytes = records.size() * sizeof(ExceptionMsg);
  return SendCommand(pid, CTYPE_GET_EXCEPTION_INFO, records.data(), static_cast<int>(bytes));
}
