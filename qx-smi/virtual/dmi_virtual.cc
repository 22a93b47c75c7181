// The exported dmi* functions: each runs the manager's initialisation once
// per process, then one manager operation at a time.
#include "qx-smi/virtual/include/dmi_virtual.h"

#include <mutex>
#include <string>

#include "qx-smi/virtual/dmvirtual.h"

namespace {

std::once_flag gdmiInitialized;
// Written inside call_once, which makes the value visible to each thread that passes it, so it can
// be read without the mutex. A failed initialisation is not tried again: later framed calls return
// the same status.
int gDmvirtualInitStatus = 0;
std::mutex gdmilock;

void dmiInit() { gDmvirtualInitStatus = Dmvirtual::Instance().Init(); }

template <class Fn>
dmiStatus Framed(Fn fn) {
  // The initialisation comes first because the operations below rely on the device lists and the
  // open driver that it sets up.
  std::call_once(gdmiInitialized, dmiInit);
  if (gDmvirtualInitStatus != 0)
    return static_cast<dmiStatus>(gDmvirtualInitStatus);
  // Held for the whole operation, so calls from several threads run one after another. The mutex
  // is not recursive: fn must not call another framed dmi function, or it would wait for itself.
  std::lock_guard<std::mutex> hold(gdmilock);
  // C callers cannot receive a C++ exception, so whatever the operation throws becomes a status
  // here.
  try {
    return fn(Dmvirtual::Instance());
  } catch (...) {
    return DMI_STATUS_INTERNAL_EXCEPTION;
  }
}

}  // namespace

extern "C" {

dmiStatus dmiSetLogLevel(const char *log_level) {
  return Framed([&](Dmvirtual &m) {
    // Null is refused before the std::string is built, since constructing one from a null pointer
    // is undefined.
    return log_level == nullptr ? DMI_STATUS_INVALID_ARGUMENTS : m.SetLogLevel(std::string(log_level));
  });
}

dmiStatus dmiGetDeviceCount(int *count) {
  // The pointer goes on unchecked because the manager method itself refuses null.
  return Framed([&](Dmvirtual &m) { return m.GetDeviceCount(count); });
}

dmiStatus dmiGetDeviceInfo(int device_id, dmiDeviceInfo *device_info) {
  return Framed([&](Dmvirtual &m) { return m.GetDeviceInfo(device_id, device_info); });
}

dmiStatus dmiGetMaxVDeviceCount(int *count) {
  return Framed([&](Dmvirtual &m) { return m.GetMaxVirtualDeviceCountSupport(count); });
}

dmiStatus dmiGetVDeviceCount(int *count) {
  return Framed([&](Dmvirtual &m) { return m.GetVirualDeviceCount(count); });
}

dmiStatus dmiGetDeviceRemainingInfo(int device_id, size_t *cus, size_t *memories) {
  return Framed([&](Dmvirtual &m) { return m.GetDeviceRemainingInfo(device_id, cus, memories); });
}

dmiStatus dmiGetVDeviceInfo(int vdevice_id, dmiDeviceInfo *vdevice_info) {
  return Framed([&](Dmvirtual &m) { return m.GetVirtualDeviceInfo(vdevice_id, vdevice_info); });
}

dmiStatus dmiInitDevice(dmiDeviceInfo *device_info) {
  return Framed([&](Dmvirtual &m) {
    // The manager wants somewhere to store the number of devices it found; this function offers
    // room for one device and drops that number.
    int real = 0;
    return m.InitDevice(device_info, 1, &real);
  });
}

dmiStatus dmiCreateVDevices(int device_id, int vdev_count, int *vdev_cus, int *vdev_memories) {
  return Framed([&](Dmvirtual &m) { return m.CreateVirtualDevices(device_id, vdev_count, vdev_cus, vdev_memories); });
}

dmiStatus dmiDestroyVDevices(int device_id) {
  return Framed([&](Dmvirtual &m) { return m.DestroyVirtualDevices(device_id); });
}

dmiStatus dmiDestroySingleVDevice(int vdevice_id) {
  return Framed([&](Dmvirtual &m) { return m.DestroyVirtualDevice(vdevice_id); });
}

dmiStatus dmiUpdateSingleVDevice(int vdevice_id, int vdev_cus, int vdev_memories) {
  return Framed([&](Dmvirtual &m) { return m.UpdateVirtualDevice(vdevice_id, vdev_cus, vdev_memories); });
}

dmiStatus dmiStartVDevice(int vdevice_id) {
  // The parameter's own address serves as an array of one id, valid until the call returns.
  return Framed([&](Dmvirtual &m) { return m.StartVirtualDevice(&vdevice_id, 1); });
}

dmiStatus dmiStopVDevice(int vdevice_id) {
  return Framed([&](Dmvirtual &m) { return m.StopVirtualDevice(&vdevice_id, 1); });
}

dmiStatus dmiGetDevBusyPercent(int device_id, int *busy_percent) {
  return Framed([&](Dmvirtual &m) { return m.GetDevBusyPercent(device_id, busy_percent); });
}

dmiStatus dmiGetVDevBusyPercent(int vdevice_id, int *busy_percent) {
  return Framed([&](Dmvirtual &m) { return m.GetVDevBusyPercent(vdevice_id, busy_percent); });
}

// The encrypted-VM pair needs neither the service, the driver nor the files.
dmiStatus dmiSetEncryptionVMStatus(bool status) { return Dmvirtual::Instance().SetEncryptedVMStatus(status); }

dmiStatus dmiGetEncryptionVMStatus(bool *status) {
  // Checked here because the manager writes through the pointer without a test of its own.
  if (status == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  return Dmvirtual::Instance().GetEncryptedVMStatus(status);
}

}  // extern "C"
