// The host reboot and its simulated record.
#include "platform/reboot/reboot.h"

#include <sys/reboot.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/paths/paths.h"

namespace platform {

int RebootHost() {
  if (Simulated()) {
    mkdir(Resolve("/.qxsim").c_str(), 0755);
    std::ofstream(Resolve("/.qxsim/reboot.log"), std::ios::app) << "reboot\n";
    return 0;
  }
  sync();
  reboot(RB_AUTOBOOT);
  return errno;
}

}  // namespace platform
