// Wave attribution: the waves of a device's snapshot summed per VMID, VMIDs
// mapped to PASIDs through /dev/mkfd and PASIDs to processes through the
// driver's debugfs process files.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/abi/mkfd_ioctl.h"

struct ProcUsed {
  int used_sgprs;
  int used_vgprs;
  int used_lds;  // bytes
  int active_saves;  // waves
};

struct ClientInfo {
  int pid;
  int pasid;
  int64_t vram_used;
  std::string name;
  int docker_pid;
};

// Per-wave figures of a record's status words.
int WaveSgprs(const mkfd_wave_info_t &w);
int WaveVgprs(const mkfd_wave_info_t &w, int vgpr_grain);
int WaveLds(const mkfd_wave_info_t &w);

bool GetVmidMap(int did, std::map<int, int> &pasid_vmid_map);
bool ReadText(std::string file, std::string &text);
void GetClientMap(const std::map<int, int> &pasid_vmid_map, std::map<int, ClientInfo> &clients_map);
void GetProcMap(mkfd_wave_info_t *wave_infos, int wave_number, int vgpr_grain, std::map<int, ProcUsed> &proc_used,
                int &used_lds);
