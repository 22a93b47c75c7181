// GPU identification of topology nodes: graphics-IP version and family name,
// board model or marketing name, DRM family id, register-file defaults and
// the ECC flag; and the cache of DRM render-device descriptors.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/abi/zmu_ids.h"
#include "platform/drm/drm_info.h"
#include "qxmgr/topology.h"
#include "qxmgr/topology_internal.h"
#include "util/lwlogger.h"
#include "util/misc.h"

using topology_internal::CopyToMarketingName;
using topology_internal::ReadPlatformText;
using topology_internal::ScanProperties;

namespace {

// FindGfxipDevice returns the first row with a matching device id, and IdentifyGpu prefers that
// row to the version the driver reports.
const GfxipTable gfxip_lookup_table[] = {
    {0x66a0, 9, 0, 6, "Vega20"}, {0x66a1, 9, 0, 6, "Vega20"}, {0x66a2, 9, 0, 6, "Vega20"},
    {0x66a3, 9, 0, 6, "Vega20"}, {0x66a4, 9, 0, 6, "Vega20"}, {0x66a7, 9, 0, 6, "Vega20"},
    {0x66af, 9, 0, 6, "Vega20"},
    {0x51b7, 9, 1, 6, "Orvik"},  {0x52b7, 9, 1, 6, "Orvik"},  {0x53b7, 9, 1, 6, "Orvik"},
    {0x54b7, 9, 1, 6, "Orvik"},  {0x55b7, 9, 1, 6, "Orvik"},  {0x56b7, 9, 1, 6, "Orvik"},
    {0x57b7, 9, 1, 6, "Orvik"},  {0x58b7, 9, 1, 6, "Orvik"},  {0x59b7, 9, 1, 6, "Orvik"},
    {0x61b7, 9, 2, 6, "Pellam"}, {0x62b7, 9, 2, 6, "Pellam"},
    {0x6210, 9, 2, 8, "Torvan"}, {0x6211, 9, 2, 8, "Torvan"}, {0xffff, 9, 2, 8, "Torvan"},
};
// Pins the row count, so a row added or removed must change this number too.
static_assert(sizeof(gfxip_lookup_table) / sizeof(gfxip_lookup_table[0]) == 21);

// Replaces the board's general name when the subsystem id matches.
struct SubsystemName {
  uint16_t subsystem_id;
  const char *name;
};

// Boards without subsystem names carry a null table and a count of 0, so the search loop does not
// run for them.
struct BoardName {
  uint16_t device_id;
  const char *name;
  const SubsystemName *subsystems;
  size_t subsystem_count;
};

const SubsystemName k55b7[] = {{0x55c7, "RV30SM_A"}, {0x55d7, "RV30SM_A_S"}};
const SubsystemName k61b7[] = {{0x61a7, "QZ70SM_B"}, {0x61c7, "QZ70SM_B"}, {0x61b7, "QZ70SM"},
                               {0x61d7, "QZ70SM"},   {0x61e7, "QZ70SM"},   {0x61f7, "QZ70"}};
const SubsystemName k6210[] = {{0x6211, "QZ40_LC_E_AI"}, {0x6212, "QZ40_LC_AI"},
                               {0x6213, "QZ40_AI_i"},    {0x62a0, "QZ70SM_AI"},
                               {0x62b0, "QZ70SM_AI"},    {0x6214, "QZ70"}};
const SubsystemName k6211[] = {{0x6212, "QZ40_LC_AI"}, {0x62a0, "QZ75SM_AI"}};
const SubsystemName k62b7[] = {{0x62c7, "QZ40_LC"}};

#define BOARD(id, name) {id, name, nullptr, 0}
// The count comes from sizeof, so the table argument must be an array and not a pointer.
#define BOARD_SUB(id, name, table) {id, name, table, sizeof(table) / sizeof(table[0])}

const BoardName kBoardNames[] = {
    BOARD(0x51b7, "RV30SM_B"),       BOARD(0x52b7, "D531603"),
    BOARD(0x53b7, "D531605"),        BOARD(0x54b7, "RV20"),
    BOARD_SUB(0x55b7, "RV20L", k55b7), BOARD(0x56b7, "RV30SM_C"),
    BOARD(0x57b7, "D531604"),        BOARD(0x58b7, "D531602"),
    BOARD(0x59b7, "D531601"),        BOARD_SUB(0x61b7, "QZ40SM", k61b7),
    BOARD_SUB(0x6210, "QZ40_AI", k6210), BOARD_SUB(0x6211, "QZ40_AI", k6211),
    BOARD_SUB(0x62b7, "QZ40", k62b7), BOARD(0x66a0, "Vega 20"),
    BOARD(0x66a1, "Vega 20"),        BOARD(0x66a2, "Vega 20"),
    BOARD(0x66a3, "Vega 20"),        BOARD(0x66a4, "Vega 20"),
    BOARD(0x66a7, "Vega 20"),        BOARD(0x66af, "Vega 20"),
};

#undef BOARD
#undef BOARD_SUB

// Packs the version one byte per part, the form used by full_gfx_versions: 9, 0, 10 gives 0x9000a,
// which is GFX_VERSION_ALDEBARAN.
uint32_t FullGfxVersion(const HSA_ENGINE_ID &id) {
  return (id.ui32.Major << 16) | (id.ui32.Minor << 8) | id.ui32.Stepping;
}

}  // namespace

// Returns a descriptor or a negative errno value. The descriptor stays in the cache and belongs to
// this object, so callers must not close it; CloseDrmRenderDevices does. Failures are not cached,
// so the next call tries the open again.
int Topology::OpenDrmRenderDevice(int minor) {
  if (minor < kDrmFirstRenderMinor || minor > kDrmLastRenderMinor) {
    LW_ERROR("DRM render minor %d out of range [%d, %d]\n", minor, kDrmFirstRenderMinor,
             kDrmLastRenderMinor);
    return -EINVAL;
  }
  // Minors 128 to 255 map to slots 0 to 127.
  int index = minor - kDrmFirstRenderMinor;
  if (drm_render_fds_[index] != 0)
    return drm_render_fds_[index];

  std::string path = "/dev/dri/renderD" + std::to_string(minor);
  int fd = open(platform::Resolve(path).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    // errno is saved at once because the logging calls may change it. EPERM and ENOENT are
    // returned without an error message.
    int e = errno;
    if (e != EPERM && e != ENOENT) {
      LW_ERROR("Failed to open %s: %s\n", path, strerror(e));
      if (e == EACCES)
        LW_INFO("Check user is in \"video\" group\n");
    }
    return -e;
  }
  // 0 marks an empty cache slot, so a descriptor must never be 0.
  if (fd == 0) {
    // Asks for a duplicate numbered 1 or higher, after which descriptor 0 can be given back.
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
    close(fd);
    if (moved < 0) {
      int e = errno;
      LW_ERROR("Failed to open %s: %s\n", path, strerror(e));
      return -e;
    }
    fd = moved;
  }
  drm_render_fds_[index] = fd;
  return fd;
}

void Topology::CloseDrmRenderDevices() {
  for (int &fd : drm_render_fds_) {
    if (fd > 0)
      close(fd);
    // Emptying the slot makes the next OpenDrmRenderDevice open the device again instead of
    // returning a closed descriptor.
    fd = 0;
  }
}

// The result points into a static table, so it stays valid and must not be freed; an unknown id
// gives nullptr.
const GfxipTable *Topology::FindGfxipDevice(uint16_t device_id) {
  for (const GfxipTable &row : gfxip_lookup_table)
    if (row.device_id == device_id)
      return &row;
  return nullptr;
}

// Looks up the board by device id, then lets a subsystem id refine the name. Device 0x61b7 with
// subsystem 0x61f7 gives "QZ70", and with an unlisted subsystem it keeps "QZ40SM". On false, name
// is not written, so callers must test the result first.
bool Topology::MatchZmuID(const char **name, const HsaNodeProperties *props) {
  if (props->VendorId != ZMU_VENDOR_ID && props->VendorId != 0x1002)
    return false;
  for (const BoardName &board : kBoardNames) {
    if (board.device_id != props->DeviceId)
      continue;
    *name = board.name;
    for (size_t i = 0; i < board.subsystem_count; ++i) {
      if (board.subsystems[i].subsystem_id == props->SubSystemId) {
        *name = board.subsystems[i].name;
        break;
      }
    }
    return true;
  }
  return false;
}

// Returns 0 on success and -1 on failure. An empty name from DRM counts as success but leaves the
// buffer as it was.
int Topology::GetMarketingName(int minor, uint16_t *marketing_name) {
  if (marketing_name == nullptr)
    return -1;
  std::string name;
  if (!platform::Drm().MarketingName(minor, name))
    return -1;
  if (!name.empty())
    CopyToMarketingName(marketing_name, name.c_str());
  return 0;
}

// Follows the same 0 or -1 convention, and writes family_id only on success.
int Topology::GetFamilyId(int minor, uint32_t *family_id) {
  if (family_id == nullptr)
    return -1;
  uint32_t id = 0;
  if (!platform::Drm().FamilyId(minor, id))
    return -1;
  *family_id = id;
  return 0;
}

// Takes the version from the device table first, then from gfx_target_version; a node with neither
// is left without a GPU identity and still returns true. Missing board names or family ids are
// logged and do not fail the call. It returns false only when the memory bank file needed for the
// ECC flag cannot be read.
bool Topology::IdentifyGpu(HsaNodeProperties *props, uint32_t gfx_target_version,
                           uint32_t sys_node_id) {
  const GfxipTable *row = FindGfxipDevice(props->DeviceId);
  if (row != nullptr) {
    props->EngineId.ui32.Major = row->major & 0x3F;
    props->EngineId.ui32.Minor = row->minor;
    props->EngineId.ui32.Stepping = row->stepping;
    // Copies at most 63 bytes, so the last byte of the 64-byte name must already be 0 for a name
    // that long.
    strncpy(reinterpret_cast<char *>(props->AMDName), row->amd_name, 63);
  } else if (gfx_target_version != 0) {
    // The version is decimal with two digits per part: 90010 gives major 9, minor 0 and stepping
    // 10, and the name becomes "GFX09000a" because the packed form is printed in hex. The % binds
    // tighter than &, so the mask applies to the finished major number.
    props->EngineId.ui32.Major = (gfx_target_version / 10000) % 100 & 0x3F;
    props->EngineId.ui32.Minor = (gfx_target_version / 100) % 100;
    props->EngineId.ui32.Stepping = gfx_target_version % 100;
    snprintf(reinterpret_cast<char *>(props->AMDName), 64, "GFX%06x",
             FullGfxVersion(props->EngineId));
  } else {
    // Device id 0 is a node without a GPU device, so it is not reported as unsupported.
    if (props->DeviceId != 0)
      LW_ERROR("device ID 0x%x is not supported in libhsakmt\n", props->DeviceId);
    props->CtrlInfInSysMem = 0;
    return true;
  }

  // A node that also has CPU cores skips this step, so its MarketingName and FamilyID stay as they
  // were.
  if (props->NumCPUCores == 0) {
    const char *board_name = nullptr;
    if (MatchZmuID(&board_name, props)) {
      CopyToMarketingName(props->MarketingName, board_name);
    } else if (GetMarketingName(props->DrmRenderMinor, props->MarketingName) != 0) {
      LW_INFO("Failed to get marketing name for device ID 0x%x\n", props->DeviceId);
    }
    uint32_t family_id = 0;
    if (GetFamilyId(props->DrmRenderMinor, &family_id) == 0)
      props->FamilyID = family_id;
    else
      LW_INFO("Failed to get family id for device ID 0x%x\n", props->DeviceId);
  }

  // The register-file defaults fill in only zero values, so sizes set earlier are kept.
  if (props->SGPRSizePerCU == 0)
    props->SGPRSizePerCU = 0x4000;
  if (props->VGPRSizePerCU == 0) {
    // Vega20 rows pack to 0x90006 and take the default size, while Torvan rows pack to 0x90208 and
    // take the larger one.
    switch (FullGfxVersion(props->EngineId)) {
      case GFX_VERSION_ARCTURUS:
      case GFX_VERSION_ALDEBARAN:
      case GFX_VERSION_ORVIK:
      case GFX_VERSION_PELLAM:
      case GFX_VERSION_TORVAN:
        props->VGPRSizePerCU = 0x80000;
        break;
      default:
        props->VGPRSizePerCU = 0x40000;
        break;
    }
  }
  props->CtrlInfInSysMem = 0;

  // Both tests are needed: a device missing from the table that reports 90206 is named
  // "GFX090206", not "Pellam". The path uses the sysfs node id, which can differ from the user
  // node id.
  if (strncmp(reinterpret_cast<const char *>(props->AMDName), "Pellam", 6) == 0 ||
      gfx_target_version == 90206) {
    std::string text;
    if (!ReadPlatformText(NodeDir(sys_node_id) + "/mem_banks/0/properties", text)) {
      LW_ERROR("Failed to read mem_banks properties due to %s\n", util::GetLastError());
      return false;
    }
    // An ecc_status of 0 sets the flag to 1, and another value clears it. If the property is not
    // found, the flag keeps the 0 set above. Returning false ends the scan once the value is
    // known.
    ScanProperties(text, [&](const char *name, uint64_t value) {
      if (strcmp(name, "ecc_status") != 0)
        return true;
      props->CtrlInfInSysMem = value == 0 ? 1 : 0;
      return false;
    });
  }
  return true;
}
