// libdrm-backed and fixture-backed answers about DRM render nodes.
#include "platform/drm/drm_info.h"

#include <amdgpu.h>
#include <xf86drm.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/paths/paths.h"

namespace platform {
namespace {

// Runs fn on an initialised amdgpu device of the render minor.
template <typename Fn>
bool WithAmdgpuDevice(int minor, Fn fn) {
  // Every return after a successful open closes this descriptor. An initialised device is released
  // before it, since the device was made from that descriptor.
  int fd = drmOpenRender(minor);
  if (fd < 0)
    return false;
  uint32_t major_version = 0;
  uint32_t minor_version = 0;
  amdgpu_device_handle device = nullptr;
  if (amdgpu_device_initialize(fd, &major_version, &minor_version, &device) < 0) {
    drmClose(fd);
    return false;
  }
  bool ok = fn(device);
  amdgpu_device_deinitialize(device);
  drmClose(fd);
  return ok;
}

class LibDrm final : public DrmInfo {
 public:
  bool MarketingName(int minor, std::string &name) override {
    return WithAmdgpuDevice(minor, [&](amdgpu_device_handle device) {
      const char *text = amdgpu_get_marketing_name(device);
      // A null name means the library knows none. It becomes an empty string, as a std::string
      // cannot be built from null, and the call still succeeds.
      name = text != nullptr ? text : "";
      return true;
    });
  }
  bool FamilyId(int minor, uint32_t &family_id) override {
    return WithAmdgpuDevice(minor, [&](amdgpu_device_handle device) {
      amdgpu_gpu_info info = {};
      if (amdgpu_query_gpu_info(device, &info) != 0)
        return false;
      family_id = info.family_id;
      return true;
    });
  }
};

class Fixture final : public DrmInfo {
 public:
  bool MarketingName(int minor, std::string &name) override {
    std::string value;
    bool opened = false;
    // Lookup fails both for a missing file and for a missing line; opened tells them apart,
    // because only the first is a failure here.
    bool found = Lookup(minor, "marketing_name", value, opened);
    if (!opened)
      return false;
    name = found ? value : "";
    return true;
  }
  bool FamilyId(int minor, uint32_t &family_id) override {
    std::string value;
    bool opened = false;
    if (!Lookup(minor, "family_id", value, opened))
      return false;
    char *end = nullptr;
    // strtoul reports overflow only through errno and does not clear it, so an old error would
    // otherwise look like a bad number.
    errno = 0;
    // Base 0 takes hex and decimal alike: "0x8F" and "143" give the same id.
    unsigned long id = std::strtoul(value.c_str(), &end, 0);
    if (errno != 0 || end == value.c_str())
      return false;
    family_id = static_cast<uint32_t>(id);
    return true;
  }

 private:
  static bool Lookup(int minor, const std::string &key, std::string &value, bool &opened) {
    std::ifstream in(Resolve("/dev/dri/renderD" + std::to_string(minor)));
    opened = in.is_open();
    if (!opened)
      return false;
    std::string line;
    while (std::getline(in, line)) {
      // The key must be followed by a space, so a longer key that starts with the same letters
      // does not match. The first matching line wins: "family_id 143" gives "143".
      if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() &&
          line[key.size()] == ' ') {
        value = line.substr(key.size() + 1);
        return true;
      }
    }
    return false;
  }
};

std::atomic<DrmInfo *> g_override{nullptr};

}  // namespace

DrmInfo &LibDrmInfo() {
  static LibDrm drm;
  return drm;
}

DrmInfo &FixtureDrmInfo() {
  static Fixture drm;
  return drm;
}

DrmInfo &Drm() {
  // The pointer is loaded once, so a SetDrm(nullptr) between the test and the return cannot yield
  // a null reference.
  if (DrmInfo *drm = g_override.load())
    return *drm;
  return Simulated() ? FixtureDrmInfo() : LibDrmInfo();
}

void SetDrm(DrmInfo *drm) { g_override.store(drm); }

}  // namespace platform
