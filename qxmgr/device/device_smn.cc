// The register BAR of a PCI function, mapped from its sysfs resource5 file
// through the PCI seam, and the SMN index/data window inside it.
#include "qxmgr/device/device_smn.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/paths/paths.h"
#include "platform/pci/pci.h"
#include "util/file.h"
#include "util/lwlogger.h"

DeviceSmn::DeviceSmn(int vendor_id, int device_id, const std::string &config_path)
    : vendor_id_(vendor_id), device_id_(device_id), config_path_(config_path) {}

DeviceSmn::~DeviceSmn() {
  std::lock_guard<std::mutex> lock(access_lock_);
  Release();
}

DeviceFamily DeviceSmn::GetDeviceFamily() {
  return DeviceBase::GetDeviceFamily(vendor_id_, device_id_);
}

void DeviceSmn::Release() {
  bar_.reset();
  mmreg_len_ = 0;
  mmreg_base_ = 0;
}

void DeviceSmn::Destroy() { Release(); }

bool DeviceSmn::Load() {
  std::lock_guard<std::mutex> lock(access_lock_);
  Release();
  if (InitBarBase())
    return true;
  Release();
  return false;
}

void DeviceSmn::UnLoad() {
  std::lock_guard<std::mutex> lock(access_lock_);
  Release();
}

bool DeviceSmn::InitBarBase() {
  std::string resource = config_path_ + "/resource";
  util::FileHandler handler;
  FILE *fp = handler.Open(platform::Resolve(resource), "r");
  if (fp == nullptr) {
    LW_ERROR("Open '%s' failed: %s\n", resource, handler.GetError());
    return false;
  }
  char line[1024];
  bool have_bar5 = false;
  for (int n = 0; n < 6; ++n) {
    memset(line, 0, sizeof(line));
    if (fgets(line, sizeof(line), fp) == nullptr)
      break;
    have_bar5 = n == 5;
  }
  if (have_bar5) {
    unsigned long start = 0, end = 0, flags = 0;
    if (sscanf(line, "%lx %lx %lx", &start, &end, &flags) < 3) {
      LW_ERROR("Syntax error in '%s'\n", resource);
      return false;
    }
    mmreg_base_ = static_cast<int64_t>(start);
    mmreg_len_ = start < end ? static_cast<int64_t>(end - start + 1) : 0;
  }

  if (!EnableIOMemorySpace())
    return false;

  std::string error;
  std::string name = config_path_.substr(config_path_.find_last_of('/') + 1);
  bar_ = platform::pci::System().MapResource(name, 5, static_cast<uint64_t>(mmreg_len_), error);
  if (!bar_) {
    LW_ERROR("%s\n", error);
    return false;
  }
  return true;
}

bool DeviceSmn::EnableIOMemorySpace() {
  std::string config = config_path_ + "/config";
  util::FileHandler handler;
  FILE *fp = handler.Open(platform::Resolve(config), "rb+");
  if (fp == nullptr) {
    LW_ERROR("Open '%s' failed: %s\n", config, handler.GetError());
    return false;
  }
  unsigned char command = 0;
  if (fseek(fp, 4, SEEK_SET) != 0 || fread(&command, 1, 1, fp) != 1) {
    LW_ERROR("Read '%s' failed: %s\n", config, strerror(errno));
    return false;
  }
  if ((command & 0x03) == 0x03)
    return true;
  command |= 0x03;
  if (fseek(fp, 4, SEEK_SET) != 0 || fwrite(&command, 1, 1, fp) != 1 || fflush(fp) != 0) {
    LW_ERROR("Write '%s' failed: %s\n", config, strerror(errno));
    return false;
  }
  return true;
}

bool DeviceSmn::ReadRegister(int64_t addr, uint32_t &value) {
  return AccessRegister(true, addr, value);
}

bool DeviceSmn::WriteRegister(int64_t addr, uint32_t value) {
  return AccessRegister(false, addr, value);
}

// The index store always precedes the data access, both under the lock, so
// two threads' index and data accesses never interleave.
bool DeviceSmn::AccessRegister(bool is_read, int64_t addr, uint32_t &value) {
  std::lock_guard<std::mutex> lock(access_lock_);
  if (!bar_ || mmreg_len_ < kSmnDataOffset + 4) {
    LW_ERROR("The device is not loaded\n");
    return false;
  }
  bar_->write32(kSmnIndexOffset, static_cast<uint32_t>(addr));
  if (is_read)
    value = bar_->read32(kSmnDataOffset);
  else
    bar_->write32(kSmnDataOffset, value);
  return true;
}
