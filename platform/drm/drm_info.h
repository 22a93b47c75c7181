// The seam over the DRM user-space libraries: the two facts the service asks
// about a GPU's render node.  The default is the real libraries; under a
// simulation root it is a fixture that describes each render node.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class DrmInfo {
 public:
  virtual ~DrmInfo() = default;
  // Opens render minor `minor` and asks the amdgpu library for the marketing
  // name.  False when the node cannot be opened or the device initialised;
  // true with an empty name when the library knows no name for it.
  virtual bool MarketingName(int minor, std::string &name) = 0;
  // The DRM driver's GPU family id of the render node; false on any failure.
  virtual bool FamilyId(int minor, uint32_t &family_id) = 0;
};

// The libdrm-backed implementation.
DrmInfo &LibDrmInfo();

// Reads the stand-in of a render node under the simulation root
// (Resolve("/dev/dri/renderD<minor>")): lines "marketing_name <text>" and
// "family_id <number>".  A missing file is a node that cannot be opened; a
// missing family_id line makes FamilyId fail.
DrmInfo &FixtureDrmInfo();

// The port of this process: an override set by SetDrm, else the fixture when
// QXSIM_ROOT is set, else libdrm.
DrmInfo &Drm();

// Replaces the port (tests); nullptr restores the default choice.
void SetDrm(DrmInfo *drm);

}  // namespace platform
