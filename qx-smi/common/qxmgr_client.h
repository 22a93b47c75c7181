// The tools' client of the device-manager service: one request and one reply
// per call pair on a connection the caller keeps.  Every operation has a loud
// form (failures at error level) and a quiet one (failures as debug output).
#pragma once

#include "platform/abi/qxmgr_protocol.h"

// The largest reply payload a client accepts; a topology snapshot is the
// largest reply the service sends.
inline constexpr int kQxmgrMaxReplyPayload = 256 << 20;

// A reply the service leaves unwritten for this long (no byte of it
// arrives) is given up, and the service reported as not answering.
inline constexpr int kQxmgrReplyTimeoutMs = QXMGR_REPLY_TIMEOUT_MS;
// Replaces the reply time-out of this process (tests); 0 restores it.
void SetQxmgrReplyTimeoutMs(int milliseconds);

int ConnectServer(int *socket_fd, bool is_docker, bool is_driver_exist);
int ConnectServerQuiet(int *socket_fd, bool is_docker, bool is_driver_exist);
void DisconnectServer(int *socket_fd);
int SendCommand(CommandType type, char *data, int size, int socket_fd);
int SendCommandQuiet(CommandType type, char *data, int size, int socket_fd);
// On success *cmd is a reply buffer of 16 + data_size bytes, freed with free().
int RecvCommand(Command **cmd, int socket_fd);
int RecvCommandQuiet(Command **cmd, int socket_fd);

int ConnectServerInternal(int *socket_fd, bool print_error, bool is_docker, bool is_driver_exist);
int SendCommandInternal(CommandType type, char *data, int size, int socket_fd, bool print_error);
int RecvCommandInternal(Command **cmd, int socket_fd, bool print_error);
