// Supported devices, chip families and the register catalogue.
#include "qxcapture/src/register/reg_base.h"

#include <algorithm>

#include "platform/abi/zmu_ids.h"
#include "util/lwlogger.h"

// These four tables decide both whether a device is supported and which family it gets. No id
// appears in two of them, so the order of the lookups does not matter.
const std::vector<int> RegBase::vg_device_array_ = {0x66A0, 0x66A1, 0x66AF};
const std::vector<int> RegBase::ov_device_array_ = {0x51B7, 0x52B7, 0x53B7, 0x54B7, 0x55B7,
                                                    0x56B7, 0x57B7, 0x58B7, 0x59B7, 0x5AB7};
const std::vector<int> RegBase::pl_device_array_ = {0x61B7, 0x62B7, 0x63B7, 0x64B7,
                                                    0x65B7, 0x6210, 0x6220};
const std::vector<int> RegBase::ns_device_array_ = {0x6310, 0x6320, 0x6410, 0x6420};

bool RegBase::IsTargetDevice(const std::vector<int> &table, int device_id) {
  return std::find(table.begin(), table.end(), device_id) != table.end();
}

// The id must be in a table of its own vendor: 0x66A0 is accepted only together with vendor
// 0x1002.
bool RegBase::IsSupported(int vendor_id, int device_id) {
  if (vendor_id == 0x1002)
    return IsTargetDevice(vg_device_array_, device_id);
  if (vendor_id == ZMU_VENDOR_ID)
    return IsTargetDevice(ov_device_array_, device_id) ||
           IsTargetDevice(pl_device_array_, device_id) ||
           IsTargetDevice(ns_device_array_, device_id);
  return false;
}

// The vendor is not considered here. An id found in no table, such as the -1 a back end returns
// for a missing device, gives CHIPF_INVALID.
ChipFamily RegBase::GetChipFamily(int device_id) {
  if (IsTargetDevice(vg_device_array_, device_id))
    return CHIPF_VEGA20;
  if (IsTargetDevice(ov_device_array_, device_id))
    return CHIPF_ORVIK;
  if (IsTargetDevice(pl_device_array_, device_id))
    return CHIPF_PELLAM;
  if (IsTargetDevice(ns_device_array_, device_id))
    return CHIPF_NESTA;
  return CHIPF_INVALID;
}

void LogInvalidDevice(int count) {
  LW_LOG(util::kLogError, "Invalid zmu number, only %d zmu\n", count);
}

#include "reg_catalogue.inc"
