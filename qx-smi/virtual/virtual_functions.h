// The runner of the `qx-smi virtual` sub-command over the virtual-device API.
#pragma once

#include "qx-smi/options.h"

// Runs at most one virtual-device operation of the parsed command line;
// true on success and when no operation was asked for.
bool DoVirtualFunction(const VirtualOptions &opts);
