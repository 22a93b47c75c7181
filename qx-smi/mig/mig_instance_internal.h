// What the GPU-instance and compute-instance operations of the partition
// manager share: the entry checks and refusals, slice masks, the driver's
// compute-unit words, the instance numbers found in file names and the lock
// file around a change.
#pragma once

#include <sys/file.h>

#include <bitset>
#include <cstdint>
#include <exception>
#include <list>
#include <mutex>
#include <shared_mutex>
#include <type_traits>
#include <string>
#include <vector>

#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/utils/file.h"
#include "qx-smi/utils/logger.h"

namespace mig_internal {

inline constexpr const char *kCannot = "\033[31mcannot\033[0m";
inline constexpr const char *kHint = "\033[33mHint\033[0m";

// The names of an instance's file in gi/ or ci/.
inline std::string GpuInstanceFileName(const dmiDevice_struct &device, const dmiGpuInstance_struct &gi) {
  return "dev" + std::to_string(device.index) + "gi" + std::to_string(gi.id) + ".conf";
}
inline std::string ComputeInstanceFileName(const dmiComputeInstance_struct &ci) {
  return "dev" + std::to_string(ci.gpu_device->index) + "gi" + std::to_string(ci.gpu_instance->id) + "ci" +
         std::to_string(ci.id) + ".conf";
}

// The record of a GPU instance that waits for its compute instance, in the
// configuration directory: no mode file's name, no temporary's.
inline constexpr const char *kAwaitingSuffix = ".intent";
inline std::string AwaitingRecordName(const dmiDevice_struct &device, const dmiGpuInstance_struct &gi) {
  return "dev" + std::to_string(device.index) + "gi" + std::to_string(gi.id) + kAwaitingSuffix;
}

// The slice mask of slices start to start + k - 1 (slice s is bit 3 - s).
inline std::bitset<4> SlicesOf(unsigned start, unsigned k) {
  std::bitset<4> mask;
  for (unsigned s = start; s < start + k && s < 4; ++s)
    mask.set(3 - s);
  return mask;
}

// A start slice of k slices (multiple of k, inside the four) or -1 (any);
// no sum is formed, so no placement can overflow.
inline bool PlacementValid(int placement, int k) {
  return placement >= -1 && placement <= 4 - k && (placement < 0 || placement % k == 0);
}

// Whether slices start to start + k - 1 are all free in a slice string.
inline bool SlicesFree(const std::string &slices, unsigned start, unsigned k) {
  return start + k <= slices.size() && slices.compare(start, k, std::string(k, '0')) == 0;
}

// The 128-bit mask as the driver takes it: word w holds bits 32w to 32w + 31.
inline void CuMaskWords(const std::bitset<128> &mask, uint32_t words[4]) {
  for (unsigned w = 0; w < 4; ++w) {
    words[w] = 0;
    for (unsigned j = 0; j < 32; ++j)
      if (mask.test(32 * w + j))
        words[w] |= 1u << j;
  }
}

// The numbers n of the entries of dir named exactly prefix + n + ".conf".
inline std::vector<unsigned> NumbersInFileNames(const std::string &dir, const std::string &prefix) {
  std::vector<std::string> names;
  std::vector<unsigned> numbers;
  if (!GetFileNamesInDirectory(dir, names))
    return numbers;
  const std::string suffix = ".conf";
  for (const std::string &name : names) {
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    numbers.push_back(static_cast<unsigned>(std::stoul(digits)));
  }
  return numbers;
}

// Writes the instances of `from` with the profile id to out[0] onwards and
// their number to *count.
template <class Instance>
void ListByProfile(const std::list<Instance *> &from, unsigned profile_id, Instance **out, unsigned *count) {
  *count = 0;
  for (Instance *i : from)
    if (i->profile_id == profile_id)
      out[(*count)++] = i;
}

// The first instance of `from` with the id in *found; 23 when none has it.
template <class Instance>
dmiStatus FindById(const std::list<Instance *> &from, unsigned id, Instance **found) {
  for (Instance *i : from)
    if (i->id == id) {
      *found = i;
      return DMI_STATUS_SUCCESS;
    }
  return DMI_STATUS_NOT_FOUND;
}

// Runs change() with the lock file held exclusively, waiting for it.  An
// exception (the lock file cannot be made or locked, memory runs out) prints
// "[op] <doing> failed, due to <reason>" and gives 999.
template <class Change>
dmiStatus WithLockFile(const std::string &lock_file, const char *op, const char *doing, Change &&change) {
  try {
    FileLocker flock(lock_file, LOCK_EX, false);
    return change();
  } catch (const std::exception &e) {
    SMI_DEBUG("[%s] %s %s, due to %s\n", op, doing, kMigFailed, e.what());
    return DMI_STATUS_UNKNOWN_ERROR;
  }
}

// 10 with "[op] The input <what> is invalid." unless ok.
inline dmiStatus CheckValid(bool ok, const char *op, const char *what) {
  if (ok)
    return DMI_STATUS_SUCCESS;
  SMI_DEBUG("[%s] The input %s is %s.\n", op, what, kMigInvalid);
  return DMI_STATUS_INVALID_ARGUMENTS;
}

// 6 unless a compute-instance profile fits the GPU instance as tested.
inline dmiStatus CheckFitsGpuInstance(bool fits, const char *op) {
  if (fits)
    return DMI_STATUS_SUCCESS;
  SMI_DEBUG("[%s] The input compute instance profile is %s supported in current gpu instance.\n", op, kMigNot);
  return DMI_STATUS_NOT_SUPPORTED;
}

}  // namespace mig_internal

template <class Lock>
dmiStatus MigManager::iEnterInstanceOperation(Lock &lock, const char *op, const char *doing, bool pointers_given) {
  if (!initialized_)
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  constexpr bool changes = std::is_same_v<Lock, std::unique_lock<std::shared_mutex>>;
  if (changes && iEffectiveUid() != 0) {
    SMI_DEBUG("[%s] Could %s %s. Root privilege is required.\n", op, kMigNot, doing);
    return DMI_STATUS_PERMISSION;
  }
  lock = Lock(instance_lock_);
  if (iInContainer()) {
    SMI_DEBUG("[%s] It's %s to invoke this function in container environment.\n", op, "\033[31mnot permitted\033[0m");
    return DMI_STATUS_PERMISSION;
  }
  if (mig_mode_ == DMI_MIG_MODE_DISABLE) {
    SMI_DEBUG("[%s] Could %s %s while system level mig mode is %s.\n", op, kMigNot, doing, "\033[31mdisabled\033[0m");
    return DMI_STATUS_NOT_SUPPORTED;
  }
  if (!pointers_given) {
    SMI_DEBUG("[%s] The input argument is %s a valid pointer or handle.\n", op, kMigNot);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  return DMI_STATUS_SUCCESS;
}
