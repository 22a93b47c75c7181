// The runner of the `qx-smi mig` sub-command.
#pragma once

#include "qx-smi/options.h"

// Runs the parsed `mig` command line; true on success. Prints its own
// messages; `main` turns the result into the exit status.
bool DoMigFunction(const MigOptions &opts);
