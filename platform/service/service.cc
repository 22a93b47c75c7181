// Service socket naming and peer trust.
#include "platform/service/service.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/paths/paths.h"
#include "platform/abi/qxmgr_protocol.h"

namespace platform {

// Picks the service's socket name and decides which uids count as the service; outside a
// simulation root the environment is ignored and root alone passes.
std::string ServiceSocketName() {
  if (Simulated()) {
    const char *name = std::getenv(kSimSocketNameEnv);
    if (name != nullptr && *name != '\0')
      return name;
  }
  return QXMGR_SOCKET_NAME;
}

bool IsTrustedUid(uid_t uid) {
  if (uid == 0)
    return true;
  return Simulated() && uid == geteuid();
}

}  // namespace platform
