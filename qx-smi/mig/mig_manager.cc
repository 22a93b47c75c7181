// The partition manager's process-wide instance.
#include "qx-smi/mig/mig_manager.h"

#include <cstddef>

MigManager *MigManager::Instance() {
  static MigManager manager;
  return &manager;
}

int MigManager::Init() {
  if (initialized_)
    return 0;
  for (size_t i = 0; i < mig_devices_.size(); ++i)
    mig_devices_[i].index = static_cast<int>(i);
  initialized_ = true;
  return 0;
}

int MigManager::iStopDMKFD() { return 0; }
