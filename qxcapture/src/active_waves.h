// The "waves" run mode: the device's waves halted, read through the SQ
// indirect registers and resumed, then the resource-usage report and the
// register dumps of the active waves.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qxcapture/src/gfx_common.h"
#include "qxcapture/src/register/reg_manager.h"

enum SQCommand {
  SQCMD_HALT = 0,
  SQCMD_RESUME = 1,
};

using SimdMap = std::map<int, std::vector<int>>;
using CUMap = std::map<int, SimdMap>;
using TargetMap = std::map<int, CUMap>;

struct ClientInfo {
  int pid = 0;
  int uid = 0;
  int pasid = 0;
  int64_t vram_used = 0;
  std::string name;
};

class ActiveWaves {
 public:
  ActiveWaves() : reg_mgr_(REGRW_DRV) {}
  virtual ~ActiveWaves() = default;

  bool Capture(int zmu_num, bool is_no_driver, bool is_no_halt_waves, bool is_show_top,
               bool is_show_waves, bool is_no_gprs, const std::string &targets);

  bool ExecuteSQCommand(SQCommand cmd);
  bool IsSQBusy(int se, int sh, int cu);
  bool SQIndirectRead(int se, int sh, int cu, int simd, int wave, int thread, int addr, int *value,
                      int count);
  bool SQIndirectRead(int se, int sh, int cu, int simd, int wave, int addr, int *value) {
    return SQIndirectRead(se, sh, cu, simd, wave, -1, addr, value, 1);
  }
  bool GetWave(int se, int sh, int cu, int simd, int wave, bool is_no_gprs, int vgpr_grain,
               bool &is_active, WaveInfo &winfo);
  int GetVgprGrain(ChipFamily family);
  static bool ParseTargets(const std::string &targets, int se_cnt, int cu_cnt,
                           TargetMap &target_map);
  static bool GetVRamInfo(int instance, std::string &vram, std::string &fvram);

  RegManager &reg_mgr() { return reg_mgr_; }

 private:
  struct TopWave {
    uint32_t status, hw_id, gpr_alloc, lds_alloc;
  };
  // A captured wave and the slot it was read from.
  struct DataWave {
    int slot;
    std::unique_ptr<WaveInfo> info;
  };
  using Position = std::tuple<int, int, int>;  // SE, CU, SIMD (SH is 0)

  struct Scan;
  bool ScanResources(Scan &scan);
  bool ScanClients(Scan &scan);
  bool ScanWaves(Scan &scan);
  bool ComposeIndex(int simd, int wave, int thread, int addr, bool auto_increment, int &value);
  std::string BuildReport(const Scan &scan, const std::string &vram, const std::string &fvram);
  void PrintWaves(const Scan &scan);

  RegManager reg_mgr_;
};
