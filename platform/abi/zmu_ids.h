// PCI identity of the Zmu device's maker, shared by the service and the tools.
#pragma once

// The maker's PCI vendor id; 0x1002 is supported beside it.
#define ZMU_VENDOR_ID 0x7A5C

#ifdef __cplusplus
// The devices the tools and the service accept as the maker's.
inline bool ZmuIsMakerVendor(unsigned long long vendor) { return vendor == ZMU_VENDOR_ID || vendor == 0x1002; }
#endif
