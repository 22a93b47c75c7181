// The entry layer of qx-smi.
#include "qx-smi/smi/smi.h"

#include <mutex>

#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_set.h"
#include "qx-smi/smi/smi_show.h"

namespace {
// A failed initialisation is not retried.
std::once_flag smi_initialized;
}  // namespace

extern "C" {

smiStatus smiInit() {
  smiStatus result = SMI_STATUS_SUCCESS;
  // Only the call that runs RsmiInit sees its status, so that caller must check it. A thread
  // arriving meanwhile waits until it has finished.
  std::call_once(smi_initialized, [&] { result = RsmiInit(); });
  return result;
}

smiStatus smiCheckDeviceId(uint32_t dv_ind, int dev_cnt) {
  return CheckDeviceId(dv_ind, dev_cnt) ? SMI_STATUS_SUCCESS : SMI_STATUS_INVALID_ARGUMENTS;
}

smiStatus smiGetStatusString(smiStatus status, const char **status_string) {
  return SmiStatusString(status, status_string);
}

// smi.h expands the same list into declarations, so one line there makes both halves of an entry.
// args carries its own parentheses.
#define SMI_ENTRY(name, params, callee, args) \
  smiStatus name params { return callee args; }
#include "qx-smi/smi/smi_entries.def"
#undef SMI_ENTRY

}  // extern "C"
