// A register back end over the simulated device, installed through the
// register manager's factory seam.
#pragma once

#include <memory>

#include "platform/gpusim/gpu_sim.h"
#include "qxcapture/src/register/reg_manager.h"

namespace capturetest {

// Lets a RegManager run against a GpuSimulator instead of hardware. SimulatedDevice owns the
// simulator and installs a factory; when a manager first needs a back end, the factory hands it a
// RegSim that refers to that same simulator. A test therefore declares the SimulatedDevice before
// the manager, so that the manager is destroyed first.
class RegSim : public RegBase {
 public:
  RegSim(platform::sim::GpuSimulator &gpu, int device_id) : gpu_(gpu), device_id_(device_id) {}
  bool Initialize() override { return true; }
  void Destroy() override {}
  bool SetDevice(int n) override { return n == 0; }
  // Negative numbers are answered as device 0, and so are they in the getters below.
  int GetInstance(int n) override { return n <= 0 ? 0 : -1; }
  int GetDeviceId(int n) override { return n <= 0 ? device_id_ : -1; }
  int GetSECount(int n) override { return n <= 0 ? gpu_.se_count() : 0; }
  int GetSHCountPerSE(int n) override { return n <= 0 ? gpu_.sh_count() : 0; }
  int GetCUCountPerSH(int n) override { return n <= 0 ? gpu_.cu_count() : 0; }
  bool Read(int64_t addr, int &value) override {
    uint32_t v = 0;
    // The cast keeps the low 32 bits, so bank bits in the upper half don't reach the simulator.
    const bool ok = gpu_.ReadRegister(static_cast<uint32_t>(addr), v);
    value = static_cast<int>(v);
    return ok;
  }
  bool Write(int64_t addr, int value) override {
    return gpu_.WriteRegister(static_cast<uint32_t>(addr), static_cast<uint32_t>(value));
  }
  int GetDeviceCount() override { return 1; }

 private:
  platform::sim::GpuSimulator &gpu_;
  int device_id_;
};

// Installs RegSim for every manager created while it lives.
class SimulatedDevice {
 public:
  SimulatedDevice(int se, int sh, int cu, int device_id = 0x66A1)
      : gpu(se, sh, cu), device_id_(device_id) {
    // The lambda keeps a pointer to this object, which is why copying is deleted and the
    // destructor takes the factory out.
    RegManager::SetBackendFactory([this](RegRWMode) -> std::unique_ptr<RegBase> {
      ++backends_made;
      return std::make_unique<RegSim>(gpu, device_id_);
    });
  }
  ~SimulatedDevice() { RegManager::SetBackendFactory(nullptr); }
  SimulatedDevice(const SimulatedDevice &) = delete;
  SimulatedDevice &operator=(const SimulatedDevice &) = delete;

  platform::sim::GpuSimulator gpu;
  int backends_made = 0;

 private:
  int device_id_;
};

}  // namespace capturetest
