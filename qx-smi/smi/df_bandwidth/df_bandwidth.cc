// Data-fabric bandwidth: eight performance monitors count the transactions
// of one channel instance each; four passes cover the 32 instances.
#include "qx-smi/smi/df_bandwidth/df_bandwidth.h"

#include <sys/select.h>

#include <cstdlib>
#include <string>

#include "qx-smi/smi/smi_get.h"
#include "qx-smi/utils/logger.h"

namespace {

// Addresses of one monitor: a control pair and a counter pair, each a 64-bit quantity split into a
// low and a high 32-bit register.
struct PerfMonitor {
  uint32_t ctl_lo, ctl_hi, ctr_lo, ctr_hi;
};

// Monitors 4 to 7 keep their counters in a separate range from their controls (0x1D880 with
// 0x1D790), so the addresses come from a table and not from a base and a stride.
constexpr PerfMonitor kMonitors[8] = {
    {0x1D440, 0x1D444, 0x1D448, 0x1D44C}, {0x1D450, 0x1D454, 0x1D458, 0x1D45C},
    {0x1D460, 0x1D464, 0x1D468, 0x1D46C}, {0x1D470, 0x1D474, 0x1D478, 0x1D47C},
    {0x1D880, 0x1D884, 0x1D790, 0x1D794}, {0x1D888, 0x1D88C, 0x1D798, 0x1D79C},
    {0x1D890, 0x1D894, 0x1D7A0, 0x1D7A4}, {0x1D898, 0x1D89C, 0x1D7A8, 0x1D7AC},
};
constexpr uint32_t kFtsLo = 0x1D5D0, kFtsHi = 0x1D5D4, kDfClock = 0x5C9C8, kAppInit = 0x1D040;
constexpr uint32_t kEvent = 7;
constexpr double kBytesPerCount = 64.0;

}  // namespace

// Any mode other than read or write gets 0x18, which is the read bit 0x10 and the write bit 0x08
// together.
uint32_t GetUnitMask(int mode) { return mode == DF_READ ? 0x10 : mode == DF_WRITE ? 0x08 : 0x18; }

void MillisecondSleep(int ms) {
  // The remainder is turned into microseconds: 1500 ms becomes 1 s and 500000 us. With no
  // descriptors to watch, select only waits, and a signal can end the wait early.
  timeval tv{ms / 1000, static_cast<suseconds_t>((ms % 1000) * 1000)};
  ::select(0, nullptr, nullptr, nullptr, &tv);
}

DfRegister::DfRegister(int device_id, int instance) : RegisterDevice(device_id, instance) {}

DfRegister::~DfRegister() { UnLoad(); }

bool DfRegister::Load() {
  bool ok = RegisterDevice::Load();
  // The clock can be read only once the base class has loaded; until then dfclk_ is 0, which would
  // make every bandwidth 0.
  if (ok)
    dfclk_ = DfReadRegister(kDfClock) / 10;
  return ok;
}

uint32_t DfRegister::DfReadRegister(uint32_t addr) {
  uint32_t value = 0;  // a failed read counts as 0
  ReadRegister(addr, value);
  return value;
}

void DfRegister::DfAppInit() { WriteRegister(kAppInit, 0); }

void DfRegister::DfCleanPerfMonitorCounter(int perfmon_index) {
  // 255 is the one index outside 0 to 7 that is accepted, and it clears all eight counters.
  if (perfmon_index == 255) {
    for (const PerfMonitor &m : kMonitors) {
      WriteRegister(m.ctr_lo, 0);
      WriteRegister(m.ctr_hi, 0);
    }
    return;
  }
  if (perfmon_index < 0 || perfmon_index > 7) {
    SMI_ERROR("perfmon_index err!\n");
    return;
  }
  WriteRegister(kMonitors[perfmon_index].ctr_lo, 0);
  WriteRegister(kMonitors[perfmon_index].ctr_hi, 0);
}

void DfRegister::DfPerformanceConfig(uint32_t perfmon_index, uint32_t UnitMask, uint32_t envent_id, uint32_t tcdx_id) {
  SMI_DEBUG("DEBUG: cs_id:%d \n", static_cast<int>(tcdx_id));
  if (perfmon_index > 7) {
    SMI_ERROR("perfmon_index err!\n");
    return;
  }
  DfCleanPerfMonitorCounter(static_cast<int>(perfmon_index));
  // The event takes the low six bits and the instance the bits from 6 up. Instance 5 with event 7
  // gives 0x147: its low byte 0x47 goes into ctl_lo, which with unit mask 0x18 becomes 0x401847,
  // and the rest, 1, into ctl_hi.
  uint32_t select = (tcdx_id << 6) | envent_id;
  WriteRegister(kMonitors[perfmon_index].ctl_lo, (UnitMask << 8) | (select & 0xFF) | 0x400000);
  WriteRegister(kMonitors[perfmon_index].ctl_hi, ((select >> 8) | (select << 17)) & 0x6000000F);
}

uint64_t DfRegister::DfGetPerfMonitorCounter(int perfmon_index) {
  if (perfmon_index < 0 || perfmon_index > 7) {
    SMI_ERROR("perfmon_index err!\n");
    return 0;
  }
  uint64_t lo = DfReadRegister(kMonitors[perfmon_index].ctr_lo);
  uint64_t hi = DfReadRegister(kMonitors[perfmon_index].ctr_hi);
  uint64_t value = (hi << 32) | lo;
  SMI_DEBUG("DEBUG: perf_ctr %d: %ld\n", perfmon_index, static_cast<long>(value));
  return value;
}

uint64_t DfRegister::GetDfFts() {
  uint64_t lo = DfReadRegister(kFtsLo);
  uint64_t hi = DfReadRegister(kFtsHi);
  return (hi << 32) | lo;
}

// Pass p points the eight monitors at instances 8p to 8p+7, so p = 3 covers 24 to 31. The passes
// run one after the other and their rates are added up.
double DfRegister::GetAllChannelBw(int unit_mask, int fclk) {
  double bw = 0.0;
  for (int p = 0; p < 4; ++p) {
    for (uint32_t k = 0; k < 8; ++k)
      DfPerformanceConfig(k, static_cast<uint32_t>(unit_mask), kEvent, static_cast<uint32_t>(8 * p) + k);
    uint64_t s0 = 0, s1 = 0;
    // Each stamp is taken just before its round of counter reads, so time1 - time0 spans about the
    // same interval as the two reads of any one counter. There is no sleep in between: the first
    // round of reads is the interval.
    uint64_t time0 = GetDfFts();
    for (int k = 0; k < 8; ++k)
      s0 += DfGetPerfMonitorCounter(k);
    uint64_t time1 = GetDfFts();
    for (int k = 0; k < 8; ++k)
      s1 += DfGetPerfMonitorCounter(k);
    // Equal stamps would divide by zero below, so the pass adds nothing to the sum.
    if (time1 == time0) {
      // Said once per measurement: a stopped time stamp stays stopped.
      if (stalled_passes_++ == 0)
        SMI_ERROR("DfFtscLo get error\n");
      continue;
    }
    ++measured_passes_;
    uint64_t product = (s1 - s0) * static_cast<uint64_t>(static_cast<int64_t>(fclk));
    // With 1000 counts, fclk 1800 and 50000 ticks this adds 1000 * 1800 * 64 / 50000 = 2304.
    bw += static_cast<double>(product) * kBytesPerCount / static_cast<double>(time1 - time0);
  }
  return bw;
}

bool DfRegister::GetDfBandWidth(int time_ms, int mode, double &read_bw, double &write_bw, double &read_write_bw) {
  double bw_buff[3] = {0.0, 0.0, 0.0};
  // A refused call leaves the three outputs untouched.
  if (time_ms == 0) {
    SMI_ERROR("time set too short \n");
    return false;
  }
  stalled_passes_ = 0;
  measured_passes_ = 0;
  // time_ms is the number of samples; each is followed by a 1 ms sleep, so the whole run takes
  // longer than time_ms.
  for (int i = 0; i < time_ms; ++i) {
    // The mode doubles as the index into bw_buff, so DF_READ, DF_WRITE and DF_READ_WRITE must stay
    // 0, 1 and 2. The outputs of the modes not measured come back as 0.
    if (mode >= 0 && mode <= 2) {
      bw_buff[mode] += GetAllChannelBw(static_cast<int>(GetUnitMask(mode)), static_cast<int>(dfclk_));
    } else {
      bw_buff[0] += GetAllChannelBw(0x10, static_cast<int>(dfclk_));
      bw_buff[1] += GetAllChannelBw(0x08, static_cast<int>(dfclk_));
      bw_buff[2] += GetAllChannelBw(0x18, static_cast<int>(dfclk_));
    }
    MillisecondSleep(1);
  }
  if (time_ms > 0 && measured_passes_ == 0) {
    SMI_ERROR("The data fabric time stamp did not advance: no bandwidth was measured\n");
    return false;
  }
  // A negative count takes no samples; the averages are then 0.
  double n = time_ms > 0 ? time_ms : 1;
  read_bw = bw_buff[0] / n;
  write_bw = bw_buff[1] / n;
  read_write_bw = bw_buff[2] / n;
  SMI_DEBUG("BandWidth: (R)%-15f (W)%-15f (R_W)%-15f\n", read_bw, write_bw, read_write_bw);
  return true;
}

int GetMemReadWrite(uint32_t dv_ind, df_read_write_t mode, int time_ms, double &read_bw, double &write_bw,
                    double &read_write_bw) {
  std::string instance;
  if (!GetInstance(dv_ind, instance))
    return 1;
  uint16_t device_id = 0;
  smiStatus s = GetDeviceId(dv_ind, &device_id);
  // A failed id lookup passes its own status on; the other failures here return 1.
  if (s != SMI_STATUS_SUCCESS)
    return s;
  DfRegister df(device_id, static_cast<int>(std::strtol(instance.c_str(), nullptr, 10)));
  if (!df.Load())
    return 1;
  df.DfAppInit();
  bool ok = df.GetDfBandWidth(time_ms, static_cast<int>(mode), read_bw, write_bw, read_write_bw);
  df.UnLoad();
  return ok ? 0 : 1;
}
