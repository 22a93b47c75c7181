// Build identity of the service.
#include "qxmgr/version.h"

#include "util/misc.h"

// The build generates commit_id.h with the source tree's HEAD; a build
// without it reports forty zeros.
#if __has_include("commit_id.h")
#include "commit_id.h"
#endif
#ifndef QXHAL_BUILD_COMMIT_ID
#define QXHAL_BUILD_COMMIT_ID "0000000000000000000000000000000000000000"
#endif

const char *QxmgrBuildCommitId() { return QXHAL_BUILD_COMMIT_ID; }

std::string QxmgrVersionText() {
  return util::StrFormat("%d.%d.%d (%s %s %s)", kQxmgrVersionMajor, kQxmgrVersionMinor,
                         kQxmgrVersionPatch, __DATE__, __TIME__, QxmgrBuildCommitId());
}
