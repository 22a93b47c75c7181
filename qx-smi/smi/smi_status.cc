// Status texts of the query layer: smiStatus shares dmiStatus's numbering,
// so its texts are dmiStatus's and no second table exists.
#include "qx-smi/smi/smi_status.h"

static_assert(static_cast<int>(SMI_STATUS_RESET_REQUIRED) == static_cast<int>(DMI_STATUS_RESET_REQUIRED));
static_assert(static_cast<int>(SMI_STATUS_UNKNOWN_ERROR) == static_cast<int>(DMI_STATUS_UNKNOWN_ERROR));
static_assert(static_cast<int>(SMI_STATUS_QXMGR_CONNECT_FAILED) == static_cast<int>(DMI_STATUS_QXMGR_CONNECT_FAILED));

smiStatus SmiStatusString(smiStatus status, const char **status_string) {
  return static_cast<smiStatus>(dmiGetStatusString(static_cast<dmiStatus>(status), status_string));
}
