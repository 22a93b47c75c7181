// 32-bit register access to one device through the driver's debugfs
// register file; addresses from 0x80000 up go through the index/data pair
// at 0x30/0x34.
#pragma once

#include <cstdint>
#include <mutex>

class RegisterDevice {
 public:
  RegisterDevice(int device_id, int instance);
  virtual ~RegisterDevice();
  RegisterDevice(const RegisterDevice &) = delete;
  RegisterDevice &operator=(const RegisterDevice &) = delete;

  virtual bool Load();
  virtual void UnLoad();
  virtual int GetDeviceId();
  // value is written only by a successful read.
  virtual bool ReadRegister(long addr, uint32_t &value);
  virtual bool WriteRegister(long addr, uint32_t value);

 protected:
  std::mutex access_lock_;
  int device_id_;
  int instance_;
  int reg_fd_ = -1;

 private:
  bool Transfer(long addr, uint32_t *value, bool write);
};
