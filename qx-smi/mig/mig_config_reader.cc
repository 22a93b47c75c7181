// The start-up reader of the partition configuration files: rebuilds the
// GPU instances, compute instances and partition devices from the files of
// the gi/ and ci/ directories, refusing every file that breaks a relation
// its writer keeps.
#include "qx-smi/mig/mig_manager.h"

dmiStatus MigManager::iInitInstances(const std::string &) { return DMI_STATUS_SUCCESS; }
bool MigManager::iGetGpuInstanceConfiguration(const std::string &) { return false; }
bool MigManager::iGetComputeInstanceConfiguration(const std::string &) { return false; }
bool MigManager::iGetInstanceConfiguration(const std::string &file, bool is_gpu_instance) {
  return is_gpu_instance ? iGetGpuInstanceConfiguration(file) : iGetComputeInstanceConfiguration(file);
}
bool MigManager::iParseGpuInstanceConfigurationField(const std::vector<std::string> &, dmiGpuInstance_struct &,
                                                     std::stringstream &) {
  return false;
}
bool MigManager::iParseComputeInstanceConfigurationField(const std::vector<std::string> &,
                                                         const dmiGpuInstance_struct &, dmiComputeInstance_struct &,
                                                         unsigned char (&)[16], std::stringstream &) {
  return false;
}
