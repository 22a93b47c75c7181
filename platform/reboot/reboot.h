// Restarting the host, for tools that must reboot after a firmware update.
// On a simulated machine the request is recorded in the root's
// .qxsim/reboot.log instead.
#pragma once

namespace platform {

// Flushes the file systems and restarts the machine; returns only on
// failure, with errno set (0 on a simulated machine).
int RebootHost();

}  // namespace platform
