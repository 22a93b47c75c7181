// Fuzz entry for what the tools decode from outside: "C" followed by hex
// digits is a reply of the service (fed to the client through a socket
// pair); "R" followed by text is a virtual-device file.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "qx-smi/common/qxmgr_client.h"
#include "platform/mkfd-sim/machine.h"
#include "qx-smi/virtual/dmvirtual.h"

namespace {

std::string FromHex(const uint8_t *data, size_t size) {
  std::string out;
  int high = -1;
  for (size_t i = 0; i < size; ++i) {
    int c = data[i], v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

void DecodeReply(const std::string &bytes) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
    return;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
    if (n <= 0)
      break;
    done += static_cast<size_t>(n);
  }
  close(fds[1]);
  Command *reply = nullptr;
  if (RecvCommandQuiet(&reply, fds[0]) == 0) {
    volatile char last = reinterpret_cast<char *>(reply)[QXMGR_CMD_HEADER_SIZE + reply->data_size - 1];
    (void)last;
    std::free(reply);
  }
  close(fds[0]);
}

// One scratch directory per run, removed at exit.
struct ScratchDir {
  std::string path = platform::sim::MakeTempRoot("qxsmi-fuzz");
  ~ScratchDir() { platform::sim::RemoveTree(path); }
};

void DecodeRecord(const std::string &text) {
  static ScratchDir scratch;
  const std::string &dir = scratch.path;
  std::ofstream(dir + "/vdev0.conf", std::ios::trunc) << text;
  virtual_device_info r{};
  try {
    ReadVirtualDeviceFile(dir, "vdev0.conf", &r);
  } catch (const std::exception &) {
    // A value that is missing or no number is reported by an exception.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > 65536)
    return 0;
  if (data[0] == 'C')
    DecodeReply(FromHex(data + 1, size - 1));
  else if (data[0] == 'R')
    DecodeRecord(std::string(reinterpret_cast<const char *>(data + 1), size - 1));
  return 0;
}
