// Memory bandwidth of one device from the performance monitors of its data
// fabric, sampled against the fabric time stamp.
#pragma once

#include <cstdint>

#include "qx-smi/smi/smi_register.h"

typedef enum {
  DF_READ = 0,
  DF_WRITE = 1,
  DF_READ_WRITE = 2,
  DF_ALL = 3,
} df_read_write_t;

class DfRegister : public RegisterDevice {
 public:
  DfRegister(int device_id, int instance);
  ~DfRegister() override;

  bool Load() override;

  uint32_t DfReadRegister(uint32_t addr);
  void DfAppInit();
  void DfCleanPerfMonitorCounter(int perfmon_index);
  void DfPerformanceConfig(uint32_t perfmon_index, uint32_t UnitMask, uint32_t envent_id, uint32_t tcdx_id);
  uint64_t DfGetPerfMonitorCounter(int perfmon_index);
  uint64_t GetDfFts();
  double GetAllChannelBw(int unit_mask, int fclk);
  bool GetDfBandWidth(int time_ms, int mode, double &read_bw, double &write_bw, double &read_write_bw);
  uint32_t dfclk() const { return dfclk_; }

 private:
  uint32_t dfclk_ = 0;
  // Passes of the current measurement whose time stamp stood still, and
  // those that measured.
  int stalled_passes_ = 0;
  int measured_passes_ = 0;
};

uint32_t GetUnitMask(int mode);
void MillisecondSleep(int ms);
int GetMemReadWrite(uint32_t dv_ind, df_read_write_t mode, int time_ms, double &read_bw, double &write_bw,
                    double &read_write_bw);
