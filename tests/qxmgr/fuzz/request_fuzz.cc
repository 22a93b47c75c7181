// Fuzzes the command server's request path: framing of the received bytes
// (delivered in pieces, as a socket would), payload decoding and dispatch.
// The first input byte chooses into how many reads the rest is cut.  Every
// reply must be one well-formed message.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

CmdServer &Server() {
  static CmdServer *server = [] {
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
