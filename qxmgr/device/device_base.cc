// Chip families and register batches shared by every device.
#include "qxmgr/device/device_base.h"

#include <cstdlib>

#include "platform/abi/zmu_ids.h"
#include "util/lwlogger.h"
#include "util/misc.h"

namespace {

constexpr int kAmdVendorId = 0x1002;

// Unsigned integer with a 0x, 0b or leading-0 base prefix.
uint64_t ParseInteger(const std::string &text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
    return strtoull(text.c_str() + 2, nullptr, 2);
  return strtoull(text.c_str(), nullptr, 0);
}

struct RegisterOp {
  bool is_read;
  int64_t addr;
  uint32_t value;
};

}  // namespace

DeviceBase::DeviceBase() : device_config_(this) {}

DeviceBase::~DeviceBase() = default;

DeviceConfig &DeviceBase::GetDeviceConfig() { return device_config_; }

DeviceFamily DeviceBase::GetDeviceFamily(int vendor_id, int device_id) {
  if (vendor_id == kAmdVendorId)
    return (device_id & 0xFFF0) == 0x66A0 ? FAMILY_VEGA20 : FAMILY_INVALID;
  if (vendor_id != ZMU_VENDOR_ID)
    return FAMILY_INVALID;
  // The 0xF0FF rules ignore bits 8-11 and come first.
  if ((device_id & 0xF0FF) == 0x50B7)
    return FAMILY_ORVIK;
  if ((device_id & 0xF0FF) == 0x60B7)
    return FAMILY_PELLAM;
  int masked = device_id & 0xFF0F;
  if (masked == 0x6200 || masked == 0x6201)
    return FAMILY_TORVAN;
  if (masked == 0x6300)
    return FAMILY_NESTAA0;
  if (masked == 0x6400)
    return FAMILY_NESTAB0;
  return FAMILY_INVALID;
}

bool DeviceBase::RWRegisterList(const std::string &list, UIntArray &vals) {
  std::vector<std::string> items;
  util::SplitString(list, ",", items);
  if (items.empty()) {
    LW_ERROR("Illegal register batch read/write command\n");
    return false;
  }
  std::vector<RegisterOp> ops;
  for (const std::string &item : items) {
    std::vector<std::string> parts;
    util::SplitString(item, ":", parts);
    if (parts.empty()) {
      LW_ERROR("Illegal register batch read/write command\n");
      return false;
    }
    RegisterOp op = {};
    if (parts[0] == "r") {
      if (parts.size() != 2) {
        LW_ERROR("Illegal register batch read command\n");
        return false;
      }
      op.is_read = true;
    } else if (parts[0] == "w") {
      if (parts.size() != 3) {
        LW_ERROR("Illegal register batch write command\n");
        return false;
      }
      op.is_read = false;
    } else {
      LW_ERROR("Illegal register batch read/write command\n");
      return false;
    }
    if (!util::IsIntegerDigit(parts[1])) {
      LW_ERROR("Illegal register batch read/write address\n");
      return false;
    }
    op.addr = static_cast<int64_t>(ParseInteger(parts[1]));
    if (!op.is_read) {
      if (!util::IsIntegerDigit(parts[2])) {
        LW_ERROR("Illegal register batch write value\n");
        return false;
      }
      op.value = static_cast<uint32_t>(ParseInteger(parts[2]));
    }
    ops.push_back(op);
  }
  for (const RegisterOp &op : ops) {
    if (op.is_read) {
      uint32_t value = 0;
      if (!ReadRegister(op.addr, value))
        return false;
      vals.push_back(value);
    } else if (!WriteRegister(op.addr, op.value)) {
      return false;
    }
  }
  return true;
}
