// The entry layer of qx-smi: the only interface through which the front end
// reaches the query layer.  Every entry returns a smiStatus; all but three
// forward their arguments unchanged to one function of the query layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qx-smi/smi/smi_status.h"

// The entries have plain symbol names; only the front end calls them.
extern "C" {

// Runs the library initialisation once per process; later calls return 0.
smiStatus smiInit();
// 0 when dv_ind is a valid index for dev_cnt devices, else 10.
smiStatus smiCheckDeviceId(uint32_t dv_ind, int dev_cnt);
smiStatus smiGetStatusString(smiStatus status, const char **status_string);

#define SMI_ENTRY(name, params, callee, args) smiStatus name params;
#include "qx-smi/smi/smi_entries.def"
#undef SMI_ENTRY

}  // extern "C"
