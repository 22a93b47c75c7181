// Where the device-manager service listens, and whom its clients trust.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// Environment variable that renames the service's abstract socket; honoured
// only under a simulation root, so parallel tests do not share one name.
inline constexpr const char *kSimSocketNameEnv = "QXSIM_SOCKET_NAME";

// The abstract socket name (without the leading zero byte).
std::string ServiceSocketName();

// True when a peer with this uid may act as the service or own its files:
// root, and under a simulation root also this process's own effective uid.
bool IsTrustedUid(uid_t uid);

}  // namespace platform
