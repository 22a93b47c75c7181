// Every absolute path of the device platform (device nodes, sysfs, procfs,
// debugfs, /etc and /var files of the tools) is opened through Resolve, so a
// whole simulated machine can live under one directory.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Name of the environment variable that points at the simulation root.
inline constexpr const char *kSimRootEnv = "QXSIM_ROOT";

// The simulation root, or an empty string when the real machine is used.
std::string SimRoot();

// True when QXSIM_ROOT is set to a non-empty value.
bool Simulated();

// Maps an absolute platform path to the file that stands for it.  Without a
// simulation root the path is returned unchanged; relative paths are never
// rewritten.
std::string Resolve(std::string_view path);

// The program a tool starts for a system command (the kernel-module tools
// rmmod, modprobe, insmod): without a simulation root the bare name, found
// through PATH; with one, the root's own stand-in <root>/sbin/<name>, so a
// simulated run never starts the host's.
std::string ResolveProgram(const std::string &name);

}  // namespace platform
