// Build identity of the service: its version text and the commit id it was
// built from, and the project keys of the package's commit-id table.
#pragma once

#include <string>

inline constexpr const char *kProjectQxSmi = "qx-smi";
inline constexpr const char *kProjectQxmgr = "qxmgr";
inline constexpr const char *kProjectThunk = "ROCT-Thunk-Interface";
// The kernel driver's project, as the commit-id table names it.
inline constexpr const char *kProjectDriver = "qxzmu";

inline constexpr int kQxmgrVersionMajor = 1;
inline constexpr int kQxmgrVersionMinor = 9;
inline constexpr int kQxmgrVersionPatch = 0;

// Forty lowercase hexadecimal digits, fixed at build time.
const char *QxmgrBuildCommitId();

// "1.9.0 (<build date> <build time> <commit id>)".
std::string QxmgrVersionText();
