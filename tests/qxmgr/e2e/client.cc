// Sends requests to the running service through the tools' client and
// prints one line per reply: "reply <cmd_type> <data_size> <first int32>"
// or "failed".  Arguments: [--docker] then requests "<code>[:<int32>]".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qx-smi/common/qxmgr_client.h"

int main(int argc, char **argv) {
  bool docker = false;
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "--docker") == 0) {
    docker = true;
    first = 2;
  }
  int fd = -1;
  if (ConnectServer(&fd, docker, true) != 0) {
    printf("connect failed\n");
    return 1;
  }
  for (int i = first; i < argc; ++i) {
    std::string arg = argv[i];
    size_t colon = arg.find(':');
    int type = atoi(arg.substr(0, colon).c_str());
    int32_t value = 0;
    char *payload = nullptr;
    int size = 0;
    if (colon != std::string::npos) {
      value = static_cast<int32_t>(strtol(arg.c_str() + colon + 1, nullptr, 0));
      payload = reinterpret_cast<char *>(&value);
      size = sizeof(value);
    }
    Command *reply = nullptr;
    if (SendCommand(static_cast<CommandType>(type), payload, size, fd) != 0 || RecvCommand(&reply, fd) != 0) {
      printf("failed\n");
      continue;
    }
    int32_t word = 0;
    if (reply->data_size >= 4) memcpy(&word, reply->cmd_data, 4);
    printf("reply %d %d %d\n", reply->cmd_type, reply->data_size, word);
    free(reply);
  }
  DisconnectServer(&fd);
  return 0;
}
