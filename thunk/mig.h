// Partition instance selection of the thunk library: the compute-instance
// files are read and checked, one instance is chosen for the process, every
// other device is removed from the topology the runtime sees, the kept one
// is shrunk to the instance, and the instance is activated at the service
// and the driver.
#pragma once

#include <cstdint>
#include <cstdio>

#include "thunk/thunk_topology.h"

// One compute instance with the GPU instance that holds it.
struct mig_device_t {
  uint32_t gpu_index;
  uint32_t pci_domain;
  uint32_t pci_location;  // (bus << 8) | (device << 3) | function
  uint32_t gi_id;
  uint32_t gi_pipe_mask;
  uint32_t gi_gpu_slice_mask;
  uint32_t gi_cu_mask[4];  // word 0: CUs 0-31
  uint32_t gi_profile_id;
  uint32_t gi_count_max;
  uint32_t gi_cu_count;
  uint32_t gi_gpu_slice_count;
  uint32_t gi_memory_size_MB;
  uint32_t gi_placement_start;
  uint32_t gi_placement_size;
  uint32_t ci_id;
  uint32_t ci_pipe_mask;
  uint32_t ci_gpu_slice_mask;
  uint32_t ci_cu_mask[4];
  uint32_t ci_profile_id;
  uint32_t ci_count_max;
  uint32_t ci_cu_count;
  uint32_t ci_gpu_slice_count;
  uint32_t ci_placement_start;
  uint32_t ci_placement_size;
  uint32_t gpu_id;  // KFD id of the device, set by the selection
  char mig_uuid[64];
};

// The table holds at most this many instances.
inline constexpr int kMaxMigDevices = 32;

extern "C" {
// True while the process runs on a partition instance.
extern bool mig_mode;

int surface_mig_device(HsaSystemProperties **props, node_props_t **nodes, HSAuint32 **map_user_to_sysfs_node_id);
void free_mig_config();
uint32_t get_origin_cu_count();
int check_cu_mask_field(HSAuint32 *cu_count, HSAuint32 **cu_mask);
int check_avaliable_memory(uint32_t gpu_id, uint64_t *size);
}

// The reader, its reading of one file (its name's numbers already in the
// record) and its field parsers, for the tests of the file rules.
int init_mig_config();
int read_mig_config_file(FILE *f, mig_device_t *rec, const char *path);
int parse_gi_config_field(const char (*field)[64], mig_device_t *mig_device, char *err_msg);
int parse_ci_config_field(const char (*field)[64], mig_device_t *mig_device, char *err_msg);
const mig_device_t *mig_device_table(int *count);
int active_mig_device();
