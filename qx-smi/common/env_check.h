// Facts about the machine the tools run on: the effective user, whether the
// process is inside a container (and its id), whether the compute driver is
// loaded, and the system mode the device-manager service reports.  Each
// call probes again.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/abi/qxmgr_protocol.h"

bool CheckContainerEnv(bool &in_contianer, std::string *container_id);
// The effective user; under a simulation root QXSMI_SIM_EUID poses as it,
// so the branches of other users are tested on a root machine.
uid_t EffectiveUid();
// What a refusal for want of privileges adds for a user who is not root
// (empty for root): that the action needs root.
inline constexpr const char *kRootAdvice = " This action needs root privileges: run it as root or through sudo.";
const char *RootAdvice();
bool CheckDockerContainerEnvByCGroup(bool &in_contianer, std::string *container_id);
bool CheckContainerEnvByKWorker(bool &in_contianer);
bool CheckDriverExist();
bool CheckSystemModeViaQxmgr(SystemMode &mode, bool in_container, bool with_driver, int socket_fd);
