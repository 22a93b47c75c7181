// The kernel's module events as the service receives them: the uevent
// netlink socket on a real machine; under a simulation root a socket fed
// from the machine's .qxsim/uevents, where its module-tool stand-ins
// announce what they insert and remove.  Either way each received message
// starts with "<action>@<devpath>" and a zero byte.
#pragma once

namespace platform {

// A descriptor to receive module events from, or -1 with errno set and
// *step naming what failed ("create" or "bind").
int OpenKernelEvents(const char **step);

}  // namespace platform
