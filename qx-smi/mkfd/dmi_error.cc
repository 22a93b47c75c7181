// Texts of the dmiStatus codes.
#include "qx-smi/mkfd/include/dmi_error.h"

namespace {

// Indexed by status for 0..35; the texts are printed as they stand.
const char *const kStatusTexts[] = {
    "The function has been executed successfully.",
    "A generic error has occurred.",
    "No memory available (when allocating memory).",
    "Open /dev/mkfd failed.",
    "The /dev/mkfd has been already opened.",
    "Node does not exist.",
    "DMI function is not supported on this node.",
    "Before operating kfd, kfd is not opened.",
    "Failed to create virtual device.",
    "Failed to destroy virtual device.",
    "Invalid arguments.",
    "Failed to allocate the necessary resources. The required resources exceed the upper limit of "
    "physical devices.",
    "Failed to query virtual device information.",
    "The device management runtime does not initialize.",
    "The current device does not support. There may be more than 64 CUs, or in a multi device "
    "environment, each device needs to be the same CU and mem size.",
    "The virtual device is not exist.",
    "Init device failed, may be set process run mode failed.",
    "The device is exist and may be in use.",
    "File read or write error.",
    "Permission denied.",
    "An internal exception was caught.",
    "The provided input is out of allowable or safe range.",
    "An error occurred when smi initializing internal data structures.",
    "An item was searched for but not found.",
    "Not enough resources were available for the operation.",
    "An interrupt occurred during execution of function.",
    "An unexpected amount of data was read.",
    "No data was found for a given input.",
    "The data read or provided to function is not what was expected.",
    "A resource or mutex could not be acquired because it is already being used.",
    "An internal reference counter exceeded INT32_MAX.",
    "The requested function has not yet been implemented in the current system for the current "
    "devices.",
    "An error occurred when connecting to qxmgr.",
    "An error occurred when sending command to qxmgr.",
    "An error occurred when receiving data from qxmgr.",
    "The device need to reset.",
};
// Ties the table's length to the last status: DMI_STATUS_RESET_REQUIRED is 35, so 36 texts are
// needed. A forgotten comma would join two neighbouring texts into one and fail here. The order of
// the texts is not checked, so a new one must go at its status's own index.
static_assert(sizeof(kStatusTexts) / sizeof(kStatusTexts[0]) == DMI_STATUS_RESET_REQUIRED + 1);

}  // namespace

// The text handed out is a constant of the program, so the caller must not free or change it.
// status_string has to point to a writable pointer, and it stays untouched when the status is
// unknown to the table.
extern "C" dmiStatus dmiGetStatusString(dmiStatus status, const char **status_string) {
  int value = static_cast<int>(status);
  // This status has no entry in the table, so it is answered before the range check.
  if (value == DMI_STATUS_UNKNOWN_ERROR) {
    *status_string = "An unknown error occurred.";
    return DMI_STATUS_SUCCESS;
  }
  // Keeps the index within 0 to 35: a status of 36 or -1 yields DMI_STATUS_ERROR.
  if (value < 0 || value > DMI_STATUS_RESET_REQUIRED)
    return DMI_STATUS_ERROR;
  *status_string = kStatusTexts[value];
  return DMI_STATUS_SUCCESS;
}
