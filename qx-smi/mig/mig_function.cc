// The runner of the `qx-smi mig` sub-command. The partition commands are not
// built yet: every run reports that and fails.
#include "qx-smi/mig/mig_function.h"

#include "qx-smi/utils/logger.h"

bool DoMigFunction(const MigOptions &) {
  SMI_ERROR("The mig sub-command is not available in this build.\n");
  return false;
}
