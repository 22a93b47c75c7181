// Device handles and queries of the partition manager: physical devices by
// index, serial number or PCI address, partition devices through their
// physical device, and the properties of either kind.  All of them only
// read, under instance_lock_ shared.
#include <uuid/uuid.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/mkfd/dmkfd.h"
#include "qx-smi/utils/logger.h"

namespace {

// The escape \033[31m turns a terminal's text red and \033[0m resets it. Each constant carries its
// own reset, so it can be dropped into a %s in the middle of a message without colouring what
// follows.
const char *const kOutOfLimit = "\033[31mout of limit\033[0m";
const char *const kInsufficient = "\033[31minsufficient\033[0m";
const char *const kNotPermitted = "\033[31mnot permitted\033[0m";
const char *const kDisabled = "\033[31mdisabled\033[0m";

// The handle-not-found messages of the family.
enum class Unknown { kNotExist, kInvalidDevice, kInvalidGpu };

// Only prints. The caller picks the wording that suits its query and returns the status itself, so
// the choice of Unknown never changes what the query returns.
void PrintUnknown(const char *fn, Unknown u) {
  switch (u) {
    case Unknown::kNotExist:
      SMI_DEBUG("[%s] The specific device handle is %s exist.\n", fn, kMigNot);
      break;
    case Unknown::kInvalidDevice:
      SMI_DEBUG("[%s] The input DMI device handle is %s.\n", fn, kMigInvalid);
      break;
    case Unknown::kInvalidGpu:
      SMI_DEBUG("[%s] The input DMI gpu device handle is %s.\n", fn, kMigInvalid);
      break;
  }
}

void PrintNullArgument(const char *fn) {
  SMI_DEBUG("[%s] The input argument is %s a valid pointer or handle.\n", fn, kMigNot);
}

// The first checks of a query of one handle: no argument missing, then
// the handle known (`h`, looked up beforehand; a lookup changes nothing).
template <class Handle>
dmiStatus CheckHandle(const char *fn, bool argument_missing, const Handle &h, Unknown unknown) {
  // Missing arguments are tested first, so a null handle is reported as a missing argument and not
  // as an unknown device. Both cases return the same status and differ only in the message.
  if (argument_missing) {
    PrintNullArgument(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  if (!h.known()) {
    PrintUnknown(fn, unknown);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  return DMI_STATUS_SUCCESS;
}

void PrintNotGpu(const char *fn) { SMI_DEBUG("[%s] The input DMI device handle is %s a gpu device handle.", fn, kMigNot); }

void PrintNotMig(const char *fn) { SMI_DEBUG("[%s] The input DMI device handle is %s a MIG device handle.\n", fn, kMigNot); }

// Copies `text` with its NUL into a buffer of `length` bytes when it fits
// (the rest zero-filled); 24 and nothing written otherwise.
dmiStatus CopyOut(const char *fn, const char *what, const char *text, char *out, unsigned int length) {
  // The terminating NUL needs a byte too, hence >= and not >: an 8-character text is refused at
  // length 8 and fits at length 9. This test is also what guarantees that strncpy below leaves the
  // result terminated.
  if (std::strlen(text) >= length) {
    SMI_DEBUG("[%s] The size of input buffer to contain device %s is %s!\n", fn, what, kInsufficient);
    return DMI_STATUS_INSUFFICIENT_SIZE;
  }
  std::strncpy(out, text, length);
  return DMI_STATUS_SUCCESS;
}

// Accepts 1 to 255. With 0 excluded, CopyOut always has room for at least the NUL, so an empty
// text can be copied into any accepted buffer.
bool ValidLength(const char *fn, unsigned int length) {
  if (length >= 1 && length <= 255)
    return true;
  SMI_DEBUG("[%s] The input argument 'length' is %s.\n", fn, kOutOfLimit);
  return false;
}

void UuidText(const unsigned char (&uuid)[16], char (&out)[256]) {
  // The textual form of a UUID is 36 characters, and uuid_unparse_lower adds a NUL, which makes
  // 37. With the four-character prefix the result is 40 characters, well inside the 256 of `out`.
  char text[37];
  uuid_unparse_lower(uuid, text);
  std::snprintf(out, sizeof out, "MIG-%s", text);
}

}  // namespace

// Answers for both kinds of device with one status and prints nothing. It takes no lock and does
// not test initialized_, unlike the public queries below.
dmiStatus MigManager::iCheckDeviceExist(dmiDevice device) {
  if (iFindByAddress(gpu_devices_, device) != nullptr || iFindByAddress(mig_devices_, device) != nullptr)
    return DMI_STATUS_SUCCESS;
  return DMI_STATUS_NOT_FOUND;
}

// All four numbers must match. The result is the address of the element inside gpu_devices_, not
// of a copy, so it serves directly as a handle; handles stay valid only as long as the elements
// are not moved or removed.
dmiGpuDevice MigManager::iGetGpuDeviceHandleByPci(uint32_t pci_domain, uint32_t pci_bus, uint32_t pci_device,
                                                  uint32_t pci_function) {
  for (dmiGpuDevice_struct &d : gpu_devices_)
    if (d.pci_domain == pci_domain && d.pci_bus == pci_bus && d.pci_device == pci_device &&
        d.pci_function == pci_function)
      return &d;
  return nullptr;
}

// The steps every query shares: 13 before Init, then under the shared lock
// the pointer checks, the lookup and the kind check.  `Lookup` classifies a
// handle once so each query reads like its table row.
struct MigManager::QueryHandle {
  // At most one of the two pointers is set, because iLookup searches the partition devices only
  // after the physical ones gave nothing. Code that has passed known() may therefore treat a null
  // gpu as proof that mig is set, and the reverse.
  dmiGpuDevice gpu = nullptr;
  dmiMigDevice mig = nullptr;
  bool known() const { return gpu != nullptr || mig != nullptr; }
};

MigManager::QueryHandle MigManager::iLookup(dmiDevice device) {
  QueryHandle h;
  h.gpu = iFindByAddress(gpu_devices_, device);
  if (h.gpu == nullptr)
    h.mig = iFindByAddress(mig_devices_, device);
  return h;
}

// Must stay a plain sequence of statements: wrapped in a block of its own, `hold` would be
// destroyed at once and the rest of the query would run unlocked. As it stands, the lock lasts
// until the query returns. Since it declares a local and may return a dmiStatus, use it once, at
// the top of a function with that return type.
#define MIG_QUERY_PROLOGUE()                            \
  if (!initialized_)                                    \
    return DMI_STATUS_ERROR_NOT_INITIALIZED;            \
  std::shared_lock<std::shared_mutex> hold(instance_lock_)

// ---- Physical devices and any device

dmiStatus MigManager::GetGpuDeviceCount(uint32_t *count) {
  MIG_QUERY_PROLOGUE();
  if (count == nullptr) {
    PrintNullArgument("GetGpuDeviceCount");
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  *count = static_cast<uint32_t>(gpu_devices_.size());
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetGpuDeviceHandleByIndex(uint32_t index, dmiDevice *gpu_device) {
  static const char *const fn = "GetGpuDeviceHandleByIndex";
  MIG_QUERY_PROLOGUE();
  if (gpu_device == nullptr) {
    PrintNullArgument(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  // Bounds the request by the number of devices, while the loop below compares with each device's
  // own index and not its position. With two devices numbered 0 and 2, a request for 1 passes this
  // test, matches nothing and ends at the last return.
  if (index >= gpu_devices_.size()) {
    SMI_DEBUG("[%s] The input index argument is %s.\n", fn, kOutOfLimit);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  for (dmiGpuDevice_struct &d : gpu_devices_) {
    if (d.index == index) {
      *gpu_device = &d;
      return DMI_STATUS_SUCCESS;
    }
  }
  return DMI_STATUS_INVALID_ARGUMENTS;  // a gap in the node numbering
}

dmiStatus MigManager::GetGpuDeviceHandleBySerial(const char *serial, dmiDevice *gpu_device) {
  MIG_QUERY_PROLOGUE();
  if (serial == nullptr || gpu_device == nullptr) {
    PrintNullArgument("GetGpuDeviceHandleBySerial");
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  int found = 0;
  for (dmiGpuDevice_struct &d : gpu_devices_) {
    // Devices without a serial are skipped. The first match is stored and later ones are only
    // counted, so the loop runs to the end to detect duplicates: serials A, B, A searched for A
    // give found == 2, which is answered with an error, not with an arbitrary choice.
    if (d.serial && std::strcmp(d.serial.get(), serial) == 0 && found++ == 0)
      *gpu_device = &d;
  }
  if (found == 0)
    return DMI_STATUS_NOT_FOUND;
  if (found > 1) {
    SMI_DEBUG("[%s] Search gpu device serial %s!\n", "GetGpuDeviceHandleBySerial",
              "\033[31merror: duplicate serials\033[0m");
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetGpuDeviceHandleByUuid(const char *uuid, dmiDevice *gpu_device) {
  static const char *const fn = "GetGpuDeviceHandleByUuid";
  MIG_QUERY_PROLOGUE();
  if (uuid == nullptr || gpu_device == nullptr) {
    PrintNullArgument(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  // The prefix decides between two refusals: text that does not start with GPU- is an invalid
  // argument, while text that does is answered as not supported. No path writes to gpu_device.
  if (std::strncmp(uuid, "GPU-", 4) != 0) {
    SMI_DEBUG("[%s]The input argument is %s a valid uuid string.\n", fn, kMigNot);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  SMI_DEBUG("[%s] The uuid field is %s supported yet.\n", fn, kMigNot);
  return DMI_STATUS_NOT_SUPPORTED;
}

dmiStatus MigManager::GetGpuDeviceHandleByPciBusId(const char *pci_bus_id, dmiDevice *gpu_device) {
  static const char *const fn = "GetGpuDeviceHandleByPciBusId";
  MIG_QUERY_PROLOGUE();
  if (pci_bus_id == nullptr || gpu_device == nullptr) {
    PrintNullArgument(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  unsigned domain = 0, bus = 0, device = 0, function = 0;
  // All four fields are required and read as hexadecimal: 0000:3b:00.0 gives domain 0, bus 59,
  // device 0, function 0. The short form 3b:00.0 stops at the dot after two fields and is refused.
  if (std::sscanf(pci_bus_id, "%x:%x:%x.%x", &domain, &bus, &device, &function) != 4) {
    SMI_DEBUG("[%s] The input string of pci bus id is %s!\n", fn, kMigInvalid);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  *gpu_device = iGetGpuDeviceHandleByPci(domain, bus, device, function);
  // When no device matches, the caller's handle has been set to null, whereas the lookups by index
  // and serial leave it untouched in that case.
  return *gpu_device != nullptr ? DMI_STATUS_SUCCESS : DMI_STATUS_NOT_FOUND;
}

dmiStatus MigManager::GetGpuDeviceSerial(dmiDevice gpu_device, char *serial, unsigned int length) {
  static const char *const fn = "GetGpuDeviceSerial";
  MIG_QUERY_PROLOGUE();
  if (gpu_device == nullptr || serial == nullptr) {
    PrintNullArgument(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  if (!ValidLength(fn, length))
    return DMI_STATUS_INVALID_ARGUMENTS;
  QueryHandle h = iLookup(gpu_device);
  if (!h.known()) {
    PrintUnknown(fn, Unknown::kInvalidDevice);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  if (h.gpu == nullptr) {
    PrintNotGpu(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  // A device with no serial succeeds with an empty string, so callers cannot tell it from a device
  // whose serial is empty.
  return CopyOut(fn, "serial", h.gpu->serial ? h.gpu->serial.get() : "", serial, length);
}

dmiStatus MigManager::GetGpuDevicePciInfo(dmiDevice gpu_device, dmiPciInfo *pci) {
  static const char *const fn = "GetGpuDevicePciInfo";
  MIG_QUERY_PROLOGUE();
  QueryHandle h = iLookup(gpu_device);
  // The handle is looked up before the null checks so that CheckHandle can take both in one call.
  // The condition relies on DMI_STATUS_SUCCESS being zero: any other status is returned as it is.
  if (dmiStatus s = CheckHandle(fn, gpu_device == nullptr || pci == nullptr, h, Unknown::kInvalidDevice))
    return s;
  if (h.gpu == nullptr) {
    PrintNotGpu(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  const dmiGpuDevice_struct &d = *h.gpu;
  pci->pci_domain = d.pci_domain;
  pci->pci_bus = d.pci_bus;
  pci->pci_device = d.pci_device;
  pci->pci_function = d.pci_function;
  // The precisions set a minimum number of hex digits, padded with zeros: domain 0, bus 59, device
  // 0, function 0 become 0000:3b:00.0. GetGpuDeviceHandleByPciBusId parses this form back to the
  // same numbers.
  std::snprintf(pci->bus_id, sizeof pci->bus_id, "%.4x:%.2x:%.2x.%.1x", d.pci_domain, d.pci_bus, d.pci_device,
                d.pci_function);
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetDeviceName(dmiDevice device, char *name, unsigned int length) {
  static const char *const fn = "GetDeviceName";
  MIG_QUERY_PROLOGUE();
  if (device == nullptr || name == nullptr) {
    PrintNullArgument(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  if (!ValidLength(fn, length))
    return DMI_STATUS_INVALID_ARGUMENTS;
  QueryHandle h = iLookup(device);
  if (!h.known()) {
    PrintUnknown(fn, Unknown::kInvalidDevice);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  // The cast gives both arms the shared base type, so `d` refers to the stored device itself and
  // no copy is made.
  const dmiDevice_struct &d = h.gpu != nullptr ? static_cast<dmiDevice_struct &>(*h.gpu) : *h.mig;
  return CopyOut(fn, "name", d.name ? d.name.get() : "", name, length);
}

dmiStatus MigManager::GetDeviceIndex(dmiDevice device, unsigned int *index) {
  static const char *const fn = "GetDeviceIndex";
  MIG_QUERY_PROLOGUE();
  QueryHandle h = iLookup(device);
  if (dmiStatus s = CheckHandle(fn, device == nullptr || index == nullptr, h, Unknown::kInvalidDevice))
    return s;
  *index = h.gpu != nullptr ? h.gpu->index : h.mig->index;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetDeviceAttributes(dmiDevice device, dmiDeviceAttributes *attributes) {
  static const char *const fn = "GetDeviceAttributes";
  MIG_QUERY_PROLOGUE();
  QueryHandle h = iLookup(device);
  if (dmiStatus s = CheckHandle(fn, device == nullptr || attributes == nullptr, h, Unknown::kNotExist))
    return s;
  // A partition handle can still be found while the system-wide mode is off, so the mode is tested
  // separately. Physical devices are answered in either mode.
  if (h.mig != nullptr && mig_mode_ != DMI_MIG_MODE_ENABLE) {
    SMI_DEBUG("[%s] The input DMI device handle is a MIG device handle %s system level mig mode is disabled.\n", fn,
              "\033[31mbut\033[0m");
    return DMI_STATUS_NOT_SUPPORTED;
  }
  const dmiDevice_struct &d = h.gpu != nullptr ? static_cast<dmiDevice_struct &>(*h.gpu) : *h.mig;
  attributes->index = d.index;
  attributes->cu_count = d.cu_num;
  attributes->memory_size_MB = d.global_mem_size_MB;
  UuidText(d.uuid, attributes->uuid);
  // A name too long for the field is cut to 255 characters here, where GetDeviceName would refuse
  // it. strncpy adds no NUL when it fills all 255 bytes, which is why the last byte is set by
  // hand.
  std::strncpy(attributes->name, d.name ? d.name.get() : "", 255);
  attributes->name[255] = '\0';
  // Slice counts exist only for partitions, so a physical device reports 0 for both. For a
  // partition, its gpu_instance and compute_instance links must be set, as they are followed
  // unchecked.
  attributes->gpu_instance_slice_count = h.mig != nullptr ? h.mig->gpu_instance->gpu_slice_count : 0;
  attributes->compute_instance_slice_count = h.mig != nullptr ? h.mig->compute_instance->gpu_slice_count : 0;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetDeviceMemoryInfo(dmiDevice device, dmiDeviceMemoryInfo *memory) {
  static const char *const fn = "GetDeviceMemoryInfo";
  MIG_QUERY_PROLOGUE();
  QueryHandle h = iLookup(device);
  if (dmiStatus s = CheckHandle(fn, device == nullptr || memory == nullptr, h, Unknown::kNotExist))
    return s;
  if (h.mig != nullptr && mig_mode_ != DMI_MIG_MODE_ENABLE) {
    SMI_DEBUG("[%s] The input DMI device handle is a MIG device handle %s system level mig mode is disabled.\n", fn,
              "\033[31mbut\033[0m");
    return DMI_STATUS_NOT_SUPPORTED;
  }
  if (h.mig != nullptr) {
    // Shifting by 20 turns megabytes into bytes: 1024 becomes 1073741824.
    memory->total = h.mig->global_mem_size_MB << 20;
    dmkfdVdevInfo vdev{};
    int pipe = h.mig->gpu_instance->GetPipeId();
    uint64_t used = 0;
    // The sign test must come first, since a negative pipe id would turn into a huge unsigned
    // number in the cast. With no pipe, or when the query fails, `used` stays 0 and the partition
    // is reported as entirely free, still with success.
    if (pipe >= 0 &&
        dmkfdQueryVdevInfo(h.mig->gpu_device->index, static_cast<uint32_t>(pipe), &vdev) == DMI_STATUS_SUCCESS)
      used = vdev.vram_usage;
    // A virtual device that reports more than its partition holds shows
    // the partition full, not a wrapped free size.
    memory->used = used;
    memory->free = used < memory->total ? memory->total - used : 0;
    return DMI_STATUS_SUCCESS;
  }
  memory->total = h.gpu->global_mem_size_MB << 20;
  uint64_t available = 0;
  // Unlike the partition branch, a failed query here is returned to the caller. By then
  // memory->total is already written, while free and used are not.
  if (dmiStatus s = dmkfdGetAvailableMem(h.gpu->index, &available); s != DMI_STATUS_SUCCESS) {
    SMI_DEBUG("[%s] Get avaliale memory size for gpu device %d %s.\n", fn, static_cast<int>(h.gpu->index),
              kMigFailed);
    return s;
  }
  memory->free = available;
  // Here the free amount is measured and the used one derived, the reverse of the partition
  // branch: 16384 MB in total with 10240 MB available gives 6144 MB used. If the driver reports at
  // least the total as available, used is 0 instead of a wrapped value.
  memory->used = available < memory->total ? memory->total - available : 0;
  return DMI_STATUS_SUCCESS;
}

// ---- Partition devices

dmiStatus MigManager::IsMigDeviceHandle(dmiDevice device, unsigned int *is_mig_device) {
  static const char *const fn = "IsMigDeviceHandle";
  MIG_QUERY_PROLOGUE();
  // Inside a container the refusal comes before any look at the arguments, so even a null handle
  // gets the permission status there.
  if (iInContainer()) {
    SMI_DEBUG("[%s] It's %s to invoke this function in container environment.\n", fn, kNotPermitted);
    return DMI_STATUS_PERMISSION;
  }
  QueryHandle h = iLookup(device);
  if (dmiStatus s = CheckHandle(fn, device == nullptr || is_mig_device == nullptr, h, Unknown::kNotExist))
    return s;
  *is_mig_device = h.mig != nullptr ? 1 : 0;
  return DMI_STATUS_SUCCESS;
}

// The partition device behind `device` for the two id queries; null after
// printing the refusal, whose status is in `status`.
dmiMigDevice MigManager::iCheckedMigDevice(const char *fn, dmiDevice device, const void *out, dmiStatus &status) {
  // Preset to the most common refusal, so those paths only print and return null; the container
  // case and success overwrite it. Every path thus sets `status`, which lets the callers pass in
  // an uninitialized variable.
  status = DMI_STATUS_INVALID_ARGUMENTS;
  if (iInContainer()) {
    SMI_DEBUG("[%s] It's %s to invoke this function in container environment.\n", fn, kNotPermitted);
    status = DMI_STATUS_PERMISSION;
    return nullptr;
  }
  if (device == nullptr || out == nullptr) {
    PrintNullArgument(fn);
    return nullptr;
  }
  QueryHandle h = iLookup(device);
  if (!h.known()) {
    PrintUnknown(fn, Unknown::kNotExist);
    return nullptr;
  }
  if (h.mig == nullptr) {
    PrintNotMig(fn);
    return nullptr;
  }
  status = DMI_STATUS_SUCCESS;
  return h.mig;
}

dmiStatus MigManager::GetGpuInstanceId(dmiDevice mig_device, unsigned int *id) {
  MIG_QUERY_PROLOGUE();
  dmiStatus s;
  // A null result means the refusal has already been printed and `s` holds its status; the
  // caller's id is then left unwritten.
  if (dmiMigDevice m = iCheckedMigDevice("GetGpuInstanceId", mig_device, id, s))
    *id = m->gpu_instance->id;
  return s;
}

dmiStatus MigManager::GetComputeInstanceId(dmiDevice mig_device, unsigned int *id) {
  MIG_QUERY_PROLOGUE();
  dmiStatus s;
  if (dmiMigDevice m = iCheckedMigDevice("GetComputeInstanceId", mig_device, id, s))
    *id = m->compute_instance->id;
  return s;
}

// The answer is a constant for any known physical device and does not depend on whether
// partitioning is switched on. A partition handle is refused.
dmiStatus MigManager::GetMaxMigDeviceCount(dmiDevice gpu_device, unsigned int *count) {
  static const char *const fn = "GetMaxMigDeviceCount";
  MIG_QUERY_PROLOGUE();
  QueryHandle h = iLookup(gpu_device);
  if (dmiStatus s = CheckHandle(fn, gpu_device == nullptr || count == nullptr, h, Unknown::kInvalidGpu))
    return s;
  if (h.gpu == nullptr) {
    PrintNotGpu(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  *count = 4;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetMigDeviceHandleByIndex(dmiDevice gpu_device, unsigned int index, dmiDevice *mig_device) {
  static const char *const fn = "GetMigDeviceHandleByIndex";
  MIG_QUERY_PROLOGUE();
  // The system-wide mode is tested before the arguments, so while it is disabled even a null
  // handle is answered as not supported.
  if (mig_mode_ != DMI_MIG_MODE_ENABLE) {
    SMI_DEBUG("[%s] Could %s get compute instance handle while system level mig mode is %s.\n", fn, kMigNot,
              kDisabled);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  QueryHandle h = iLookup(gpu_device);
  if (dmiStatus s = CheckHandle(fn, gpu_device == nullptr || mig_device == nullptr, h, Unknown::kInvalidGpu))
    return s;
  if (h.gpu == nullptr) {
    PrintNotGpu(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  // Partitioning must also be enabled on this one device. The mig_info test protects the loop
  // below, which dereferences it.
  if (h.gpu->mig_mode != DMI_MIG_MODE_ENABLE || !h.gpu->mig_info) {
    SMI_DEBUG("[%s] The current DMI device's MIG mode is %s enabled.\n", fn, kMigNot);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  for (dmiDevice_struct *m : h.gpu->mig_info->mig_devices) {
    // Matches the partition's own index, not its position in the list. An index that no partition
    // carries, or an empty list, ends in not found, where GetGpuDeviceHandleByIndex reports
    // invalid arguments.
    if (m->index == index) {
      *mig_device = m;
      return DMI_STATUS_SUCCESS;
    }
  }
  return DMI_STATUS_NOT_FOUND;
}

// The way back from GetMigDeviceHandleByIndex: it follows the link stored in the partition device,
// so no search through the physical devices is needed. A physical handle is refused, not returned
// unchanged.
dmiStatus MigManager::GetDeviceHandleFromMigDeviceHandle(dmiDevice mig_device, dmiDevice *gpu_device) {
  static const char *const fn = "GetDeviceHandleFromMigDeviceHandle";
  MIG_QUERY_PROLOGUE();
  if (mig_mode_ != DMI_MIG_MODE_ENABLE) {
    SMI_DEBUG("[%s] Could %s get device handle while system level mig mode is %s.\n", fn, kMigNot, kDisabled);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  QueryHandle h = iLookup(mig_device);
  if (dmiStatus s = CheckHandle(fn, mig_device == nullptr || gpu_device == nullptr, h, Unknown::kNotExist))
    return s;
  if (h.mig == nullptr) {
    PrintNotMig(fn);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  *gpu_device = h.mig->gpu_device;
  return DMI_STATUS_SUCCESS;
}
