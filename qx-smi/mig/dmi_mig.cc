// The partition functions over the partition manager.
#include "qx-smi/mig/dmi_mig.h"

#include <climits>
#include <cstring>

#include "qx-smi/utils/logger.h"

namespace {

// The statuses that mean the same in both worlds.
struct StatusPair {
  dmiStatus dmi;
  nvmlReturn_t nvml;
};
// Searched from both sides by the two conversions below. Each name stands once in its column, so a
// listed status survives a round trip; a repeated one would resolve to its first row.
constexpr StatusPair kStatusPairs[] = {
    {DMI_STATUS_SUCCESS, NVML_SUCCESS},
    {DMI_STATUS_ERROR_NOT_INITIALIZED, NVML_ERROR_UNINITIALIZED},
    {DMI_STATUS_INVALID_ARGUMENTS, NVML_ERROR_INVALID_ARGUMENT},
    {DMI_STATUS_NOT_SUPPORTED, NVML_ERROR_NOT_SUPPORTED},
    {DMI_STATUS_PERMISSION, NVML_ERROR_NO_PERMISSION},
    {DMI_STATUS_NOT_FOUND, NVML_ERROR_NOT_FOUND},
    {DMI_STATUS_INSUFFICIENT_SIZE, NVML_ERROR_INSUFFICIENT_SIZE},
    {DMI_STATUS_RESET_REQUIRED, NVML_ERROR_RESET_REQUIRED},
    {DMI_STATUS_DEVICE_BUSY, NVML_ERROR_IN_USE},
    {DMI_STATUS_OUT_OF_RESOURCES, NVML_ERROR_INSUFFICIENT_RESOURCES},
};

// Lets the manager choose the placement.
constexpr int kAnyPlacement = -1;
// A start the manager refuses as an invalid placement: it stands for a
// missing placement record and for a start no slice can have.
constexpr int kNoPlacement = -2;

template <typename Placement>
int PlacementStart(const Placement *placement) {
  // The range is tested before the narrowing cast, since a large unsigned start would turn
  // negative: 4294967295 would become -1, which is kAnyPlacement, and a bad start would be taken
  // as "place it anywhere".
  if (placement == nullptr || placement->start > static_cast<unsigned>(INT_MAX))
    return kNoPlacement;
  return static_cast<int>(placement->start);
}

// Starts the manager; a failed start is reported as "uninitialised",
// unless the driver refused this user, and the next call tries again.
nvmlReturn_t StartManager(const char *name) {
  // Every entry point comes through here before using the manager, so Init is called each time and
  // not just once per process.
  const dmiStatus status = static_cast<dmiStatus>(MigManager::Instance()->Init());
  if (status == DMI_STATUS_SUCCESS)
    return NVML_SUCCESS;
  // The two branches differ only in the spelling of the message; the status returned is the same.
  if (std::strcmp(name, "nvmlDeviceGetCount") == 0)
    SMI_DEBUG("[%s] Init MigManager \033[31mfailed\033[0m!\n", name);
  else
    SMI_DEBUG("[%s] Init MigManager \033[31mFailed\033[0m!\n", name);
  // Only the permission refusal keeps its meaning. A busy device at start-up, for example, comes
  // back as uninitialised and not as in use.
  return status == DMI_STATUS_PERMISSION ? NVML_ERROR_NO_PERMISSION : NVML_ERROR_UNINITIALIZED;
}

// A plain cast: the caller's number reaches the manager unchanged, with no check against the named
// modes.
dmiMigMode_enum ModeOf(unsigned int mode) { return static_cast<dmiMigMode_enum>(mode); }

}  // namespace

// Looks the status up row by row. Whatever has no row becomes NVML_ERROR_UNKNOWN, so the original
// code is lost to the caller.
nvmlReturn_t NvmlReturnOfDmiStatus(dmiStatus status) {
  for (const StatusPair &p : kStatusPairs)
    if (p.dmi == status)
      return p.nvml;
  return NVML_ERROR_UNKNOWN;
}

// The reverse search over the same table. NVML_ERROR_UNKNOWN has no row, so a status that was lost
// in the other direction returns as DMI_STATUS_UNKNOWN_ERROR.
dmiStatus nvmlReturnValueConversion(nvmlReturn_t status) {
  for (const StatusPair &p : kStatusPairs)
    if (p.nvml == status)
      return p.dmi;
  return DMI_STATUS_UNKNOWN_ERROR;
}

// Turns each entry of the included list into one exported C function: start the manager, make the
// call, translate the status. The call text is pasted into the body, so it can use the parameter
// names given in params. The failure text is a format that receives the function's name. The macro
// must be defined before the include and is dropped right after it.
#define DMI_MIG_ENTRY(name, params, call, failure)                                \
  extern "C" nvmlReturn_t name params {                                            \
    if (nvmlReturn_t started = StartManager(#name); started != NVML_SUCCESS)       \
      return started;                                                              \
    dmiStatus status = MigManager::Instance()->call;                               \
    if (status == DMI_STATUS_SUCCESS)                                              \
      return NVML_SUCCESS;                                                         \
    SMI_DEBUG(failure, #name);                                                     \
    return NvmlReturnOfDmiStatus(status);                                          \
  }
#include "qx-smi/mig/dmi_mig_entries.def"
#undef DMI_MIG_ENTRY

// The mode functions pass the caller's 32-bit values through locals of the
// manager's types, so that no value is read through a pointer of another
// type.

namespace {

// A setter's activation status comes back translated after a success and as
// the manager left it after a failure.
template <typename Call>
dmiStatus WithActivation(nvmlReturn_t *activation_status, Call call) {
  // The caller's value goes in as a bare number, without translation. If the manager fails and
  // leaves it untouched, the cast back below restores that same number.
  dmiStatus activation = activation_status ? static_cast<dmiStatus>(*activation_status) : DMI_STATUS_SUCCESS;
  // A null pointer is passed on as null, so the manager can see that no activation status is
  // wanted.
  dmiStatus status = call(activation_status ? &activation : nullptr);
  // After a success DMI_STATUS_RESET_REQUIRED reaches the caller as NVML_ERROR_RESET_REQUIRED.
  // After a failure the number is still the manager's, so it should not be read as an NVML code.
  if (activation_status != nullptr)
    *activation_status = status == DMI_STATUS_SUCCESS ? NvmlReturnOfDmiStatus(activation)
                                                      : static_cast<nvmlReturn_t>(activation);
  return status;
}

// A getter's modes are written only after a success.
template <typename Call>
dmiStatus WithModes(unsigned int *current_mode, unsigned int *pending_mode, Call call) {
  dmiMigMode_enum current = DMI_MIG_MODE_NONE, pending = DMI_MIG_MODE_NONE;
  dmiStatus status = call(current_mode ? &current : nullptr, pending_mode ? &pending : nullptr);
  if (status == DMI_STATUS_SUCCESS) {
    *current_mode = current;
    *pending_mode = pending;
  }
  return status;
}

}  // namespace

extern "C" nvmlReturn_t nvmlDeviceSetMigMode(nvmlDevice_t device, unsigned int mode,
                                             nvmlReturn_t *activation_status) {
  if (nvmlReturn_t started = StartManager("nvmlDeviceSetMigMode"); started != NVML_SUCCESS)
    return started;
  // Two results are kept apart: the returned status says whether the manager accepted the change,
  // and the activation status is delivered through the pointer. The lambda may capture by
  // reference because WithActivation calls it before returning.
  dmiStatus status = WithActivation(activation_status, [&](dmiStatus *activation) {
    return MigManager::Instance()->SetGpuDeviceMigMode(device, ModeOf(mode), activation);
  });
  if (status == DMI_STATUS_SUCCESS)
    return NVML_SUCCESS;
  // The message is debug output only; a caller learns of the failure from the return code.
  SMI_DEBUG("[%s] Set device MIG mode \033[31mfailed\033[0m!\n", "nvmlDeviceSetMigMode");
  return NvmlReturnOfDmiStatus(status);
}

extern "C" nvmlReturn_t nvmlSetSystemMigMode(unsigned int mode, nvmlReturn_t *activation_status) {
  if (nvmlReturn_t started = StartManager("nvmlSetSystemMigMode"); started != NVML_SUCCESS)
    return started;
  // Same sequence as for a single device, but the manager's system-wide setter takes no device
  // handle.
  dmiStatus status = WithActivation(activation_status, [&](dmiStatus *activation) {
    return MigManager::Instance()->SetSystemMigMode(ModeOf(mode), activation);
  });
  if (status == DMI_STATUS_SUCCESS)
    return NVML_SUCCESS;
  SMI_DEBUG("[%s] Set system level MIG mode \033[31mfailed\033[0m!\n", "nvmlSetSystemMigMode");
  return NvmlReturnOfDmiStatus(status);
}

extern "C" nvmlReturn_t nvmlDeviceGetMigMode(nvmlDevice_t device, unsigned int *current_mode,
                                             unsigned int *pending_mode) {
  if (nvmlReturn_t started = StartManager("nvmlDeviceGetMigMode"); started != NVML_SUCCESS)
    return started;
  // The modes come back as the manager's own enum numbers; only the status goes through the table.
  dmiStatus status = WithModes(current_mode, pending_mode, [&](dmiMigMode_enum *current, dmiMigMode_enum *pending) {
    return MigManager::Instance()->GetGpuDeviceMigMode(device, current, pending);
  });
  if (status == DMI_STATUS_SUCCESS)
    return NVML_SUCCESS;
  SMI_DEBUG("[%s] Get device MIG mode \033[31mfailed\033[0m!\n", "nvmlDeviceGetMigMode");
  return NvmlReturnOfDmiStatus(status);
}

extern "C" nvmlReturn_t nvmlGetSystemMigMode(unsigned int *current_mode, unsigned int *pending_mode) {
  if (nvmlReturn_t started = StartManager("nvmlGetSystemMigMode"); started != NVML_SUCCESS)
    return started;
  // Captures nothing, as the system-wide getter needs neither a device nor a requested mode.
  dmiStatus status = WithModes(current_mode, pending_mode, [](dmiMigMode_enum *current, dmiMigMode_enum *pending) {
    return MigManager::Instance()->GetSystemMigMode(current, pending);
  });
  if (status == DMI_STATUS_SUCCESS)
    return NVML_SUCCESS;
  SMI_DEBUG("[%s] Get system level MIG mode \033[31mfailed\033[0m!\n", "nvmlGetSystemMigMode");
  // For example, DMI_STATUS_NOT_SUPPORTED is returned as NVML_ERROR_NOT_SUPPORTED.
  return NvmlReturnOfDmiStatus(status);
}
