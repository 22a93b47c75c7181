// The start-up reader of the partition configuration files: rebuilds the
// GPU instances, compute instances and partition devices from the files of
// the gi/ and ci/ directories, leaving out every file that breaks a relation
// its writer keeps (and marking its device damaged).  It never changes or
// removes a file.
#include <regex.h>
#include <sys/stat.h>
#include <uuid/uuid.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "qx-smi/mig/mig_instance_internal.h"
#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/utils/file.h"
#include "qx-smi/utils/logger.h"
#include "qx-smi/utils/utils.h"

namespace {

// These words carry terminal codes for red. The parsers put some of them into the reason text, so
// the codes also reach the error messages of iMarkDamaged.
const char *const kDamaged = "\033[31mdamaged\033[0m";
const char *const kExceed = "\033[31mexceed\033[0m";
const char *const kNo = "\033[31mno\033[0m";

// The cast is unchecked and the pointer is followed at once, so a record's gpu_device must be set
// and must be a whole GPU. The readers ensure this by refusing lines that come before the first
// "pci:" line.
dmiGpuDevice_struct &GpuOf(dmiDevice d) { return static_cast<dmiGpuDevice_struct &>(*d); }

// Per-slice compute units and memory of the device of a record.
uint64_t SliceCus(dmiDevice d) { return GpuOf(d).mig_info ? GpuOf(d).mig_info->gpu_slice_info.cu_count : 0; }
// Without partition data the answer is 0, as for the compute units; the parsers test the unit
// count for 0 before they divide by it.
uint64_t SliceMemory(dmiDevice d) {
  return GpuOf(d).mig_info ? GpuOf(d).mig_info->gpu_slice_info.memory_size_MB : 0;
}

// "cu_mask:" values: the first, third, ... line of a block fill bits 0-63,
// the second, fourth, ... bits 64-127.
void OrCuMaskHalf(std::bitset<128> &mask, unsigned long long value, unsigned line) {
  // The value fills the low 64 bits and even lines are moved up by 64. Because lines are combined
  // with OR, a second pair adds to the first instead of replacing it.
  std::bitset<128> half(value);
  mask |= (line % 2 == 1) ? half : (half << 64);
}

// No bit of the inner set may lie outside the outer one, so an empty set passes.
bool Subset(const std::bitset<128> &inner, const std::bitset<128> &outer) { return (inner & ~outer).none(); }
bool Subset(const std::bitset<4> &inner, const std::bitset<4> &outer) { return (inner & ~outer).none(); }

// The id base of a c-slice compute instance in a g-slice GPU instance: the
// ids of the smaller profiles come first.
uint64_t ComputeInstanceIdBase(uint64_t g, uint64_t c) {
  // Adds up how many instances of each smaller size fit, leaving out three slices, which is no
  // profile. With g = 4 the base is 0 for one slice, 4 for two and 4 + 2 = 6 for four, the
  // numbering used at creation.
  uint64_t base = 0;
  for (uint64_t i = 1; i < c; ++i)
    if (i != 3)
      base += g / i;
  return base;
}

}  // namespace

std::bitset<128> MigManager::iSliceCuMask(const dmiGpuDevice_struct &device, std::bitset<4> slice_mask) {
  // Signed numbers are needed because a slice size too large for the device makes the lower bound
  // below negative, and the range test has to see that.
  const long cus = device.cu_num;
  const long n = device.mig_info ? device.mig_info->gpu_slice_info.cu_count : 0;
  // This set exists for its bounds check and its contents are not used. A unit of -1 or 128 makes
  // set() throw std::out_of_range, which iInitInstances turns into a damaged file at start-up.
  std::bitset<128> range_check;
  for (long p = 0; p < 4; ++p) {
    // Slice 0 is the leftmost bit of the mask, bit 3, and owns the highest compute units. On a
    // device of 64 units with 16 a slice it covers units 48 to 63, and slice 3 covers 0 to 15.
    if (!slice_mask.test(static_cast<size_t>(3 - p)))
      continue;
    // A position the 128-bit mask cannot hold raises the set's own error.
    for (long unit = cus - (p + 1) * n; unit < cus - p * n; ++unit)
      if (unit < 0 || unit >= 128)
        range_check.set(static_cast<size_t>(unit));
  }
  return CuMaskOfSlices(slice_mask, static_cast<unsigned>(cus), static_cast<unsigned>(n));
}

void MigManager::iComputeInstanceName(const dmiGpuDevice_struct &device, const dmiGpuInstance_struct &gi,
                                      uint32_t ci_slices, char *out, size_t size) {
  // Slice counts in names are scaled by a quarter of se_count, and memory is cut down to whole
  // gigabytes. With se_count 4, two slices and 16384 MB, a compute instance filling the GPU
  // instance is "MIG 2g.16gb" and a single slice of it is "MIG 1c.2g.16gb".
  const uint32_t s = device.se_count / 4, g = gi.gpu_slice_count, memory_GB = gi.memory_size_MB / 1024;
  if (ci_slices == g)
    std::snprintf(out, size, "MIG %ug.%ugb", g * s, memory_GB);
  else
    std::snprintf(out, size, "MIG %uc.%ug.%ugb", ci_slices * s, g * s, memory_GB);
}

void MigManager::iBuildMigDevice(dmiMigDevice_struct &mig, dmiGpuDevice_struct &device, dmiGpuInstance gi,
                                 dmiComputeInstance ci, const unsigned char (&uuid)[16]) {
  // The index is a starting value; creation numbers the device once it is in the sorted list.
  mig.index = 0;
  mig.wave_per_simd = device.wave_per_simd;
  mig.simd_per_cu = device.simd_per_cu;
  mig.cu_num = ci->cu_count;
  mig.simd_num = ci->cu_count * device.simd_per_cu;
  // Compute units are the compute instance's own, but memory is that of the whole GPU instance, so
  // siblings each show the full amount.
  mig.global_mem_size_MB = gi->memory_size_MB;
  std::memcpy(mig.uuid, uuid, sizeof mig.uuid);
  // The name buffer has to exist before the next line writes into it, and it must hold at least
  // the 256 bytes given there as the limit.
  mig.AllocateName();
  iComputeInstanceName(device, *gi, ci->gpu_slice_count, mig.name.get(), 256);
  mig.is_mig_device = true;
  mig.gpu_device = &device;
  mig.gpu_instance = gi;
  mig.compute_instance = ci;
}

// ---- One directory

dmiStatus MigManager::iInitInstances(const std::string &config_file_path) {
  static const char *const fn = "iInitInstances";
  // The argument selects the kind of file and must equal one of the two directory constants.
  // Outside a container the gi/ directory has to be read first, because a compute-instance file is
  // matched against GPU instances already in the lists.
  bool gpu_kind = config_file_path == kMigGpuInstanceDir;
  if (!gpu_kind && config_file_path != kMigComputeInstanceDir) {
    SMI_DEBUG("[%s] Input parameter 'config_file_path' is %s.\n", fn, kMigInvalid);
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  const char *kind = gpu_kind ? "gpu" : "compute";
  // With partitioning not enabled nothing is read, and that counts as success.
  if (mig_mode_ != DMI_MIG_MODE_ENABLE)
    return DMI_STATUS_SUCCESS;
  const std::string dir = iPath(config_file_path);
  std::vector<std::string> names;
  // A directory that does not exist leaves the list empty and ends in success below; one that
  // exists but cannot be listed is an error.
  if (IsDirectoryExist(dir) && !GetFileNamesInDirectory(dir, names)) {
    SMI_DEBUG("[%s] Get %s instance configure file %s.\n", fn, kind, kMigFailed);
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  if (names.empty()) {
    SMI_DEBUG("[%s] %s %s instance configuration files in system.\n", fn, "\033[31mNo\033[0m", kind);
    return DMI_STATUS_SUCCESS;
  }
  regex_t pattern;
  // Both ends are anchored, so a name with anything before "dev" or after ".conf" is passed over
  // without marking a device. A match also guarantees the "dev" and digits that iMarkDamaged
  // relies on.
  const char *re = gpu_kind ? "^dev[0-9]+gi[0-9]+\\.conf$" : "^dev[0-9]+gi[0-9]+ci[0-9]+\\.conf$";
  if (::regcomp(&pattern, re, REG_EXTENDED | REG_NOSUB) != 0) {
    SMI_DEBUG("[%s] Generate %s instance file regex pattern %s.\n", fn, kind, kMigFailed);
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  // The destructor frees the compiled pattern on every way out of the function, and it is set up
  // after regcomp has succeeded, so an uncompiled pattern is not freed.
  struct Pattern {
    regex_t &r;
    ~Pattern() { ::regfree(&r); }
  } free_pattern{pattern};
  for (const std::string &name : names) {
    if (::regexec(&pattern, name.c_str(), 0, nullptr, 0) != 0)
      continue;
    const std::string path = dir + name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      SMI_DEBUG("[%s] Get %s instance configure file status %s.\n", fn, kind, kMigFailed);
      iMarkDamaged(path, std::strerror(errno));
      continue;
    }
    // stat follows symbolic links, so a link to a regular file is accepted while a directory with
    // a fitting name is marked as damaged.
    if (!S_ISREG(st.st_mode)) {
      iMarkDamaged(path, "it is no regular file");
      continue;
    }
    // A file that cannot be used is named and left out by the reader; the
    // other files, of this device and of the others, are still read.
    try {
      // On false the file has already been marked by the reader, so this adds just a debug line
      // and goes on with the next name.
      if (!iGetInstanceConfiguration(path, gpu_kind))
        SMI_DEBUG("[%s] Get %s instance configuration %s.\n", fn, kind, kMigFailed);
    } catch (const std::exception &e) {
      // Exceptions come from number conversion, for example std::stoul on text without digits, and
      // from the range check of iSliceCuMask. The reader fills local records until its checks are
      // done, so the half-read instance is dropped with them.
      iMarkDamaged(path, e.what());
    }
  }
  // Files left out do not change the result; their effect is the damaged mark on the device.
  return DMI_STATUS_SUCCESS;
}

void MigManager::iMarkDamaged(const std::string &path, const std::string &reason) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // strtoull reports overflow through errno and does not clear it, so an old ERANGE would hide the
  // device.
  errno = 0;
  // Skips "dev" and stops at the first letter after the digits: "dev12gi3.conf" gives 12. The
  // device is taken from the name because the contents may be unreadable.
  const unsigned long long n = std::strtoull(name.c_str() + 3, nullptr, 10);
  dmiGpuDevice_struct *device = nullptr;
  for (dmiGpuDevice_struct &d : gpu_devices_)
    if (errno != ERANGE && d.index == n)
      device = &d;
  const char *colon = reason.empty() ? "" : ": ";
  if (device == nullptr) {
    SMI_ERROR("The partition file %s is damaged%s%s. It names no device and is left out\n", path.c_str(), colon,
              reason.c_str());
    return;
  }
  // The first damaged file is kept and later ones are just logged. A non-empty path is what makes
  // iRefuseDamaged block changes to this device.
  if (device->damaged_file.empty())
    device->damaged_file = path;
  SMI_ERROR("The partition file %s is damaged%s%s. It is left out and the partitions of gpu %u cannot change "
            "until the file is repaired or removed; the other devices work as before\n",
            path.c_str(), colon, reason.c_str(), static_cast<unsigned>(device->index));
}

std::string MigManager::iMissingModeFile(const dmiGpuDevice_struct &device) const {
  // Four 32-bit numbers of at most eight hex digits, three separators and the end mark need 36
  // characters, so 40 suffice.
  char address[40];
  std::snprintf(address, sizeof address, "%04x:%02x:%02x.%x", device.pci_domain, device.pci_bus, device.pci_device,
                device.pci_function);
  return "its device's partition mode file " + iPath(kMigConfigDir) + "dev" + std::to_string(device.index) +
         " (holding the PCI address " + address + ") is missing or damaged";
}

dmiStatus MigManager::iRefuseDamaged(const char *op, const dmiDevice_struct &device) const {
  const auto &d = static_cast<const dmiGpuDevice_struct &>(device);
  // An empty path means that no file of this device was marked. Creating and destroying compute
  // instances ask this before they change anything, since a file left out may claim slices the
  // records show as free.
  if (d.damaged_file.empty())
    return DMI_STATUS_SUCCESS;
  SMI_DEBUG("[%s] The gpu device %u has a %s partition file.\n", op, static_cast<unsigned>(d.index), kDamaged);
  SMI_ERROR("The partitioning of gpu %u cannot change while its partition file %s is damaged: repair or remove "
            "the file\n",
            static_cast<unsigned>(d.index), d.damaged_file.c_str());
  return DMI_STATUS_FILE_ERROR;
}

bool MigManager::iGetInstanceConfiguration(const std::string &file, bool is_gpu_instance) {
  return is_gpu_instance ? iGetGpuInstanceConfiguration(file) : iGetComputeInstanceConfiguration(file);
}

// ---- Lines

// The device of a "pci:" value: null with the reason when the value or the
// device is unfit.
dmiGpuDevice MigManager::iConfigDevice(const std::string &value, std::stringstream &error_info) {
  unsigned domain = 0, bus = 0, device = 0, function = 0;
  // All four hexadecimal parts must be present. Each "pci:" line passes through here, so both
  // kinds of file accept the same address form.
  if (std::sscanf(value.c_str(), "%x:%x:%x.%x", &domain, &bus, &device, &function) != 4) {
    error_info << kMigInvalid << "pci bus id format";
    return nullptr;
  }
  dmiGpuDevice d = iGetGpuDeviceHandleByPci(domain, bus, device, function);
  if (d == nullptr)
    error_info << "gpu device is " << kMigNot << " exist";
  else if (!d->mig_capability) {
    error_info << "gpu device does " << kMigNot << " have mig capability";
    // A device without the capability becomes null as well, so callers need a single test and find
    // the cause in the reason text.
    d = nullptr;
  }
  return d;
}

// The relations a whole GPU-instance block keeps (the lines themselves
// were checked as they came); false with the reason, if any.
bool MigManager::iCheckGpuInstanceBlock(const dmiGpuInstance_struct &gi, std::stringstream &error_info) {
  // Guards the division below. The size is still 0 when a block ended without a placement_size
  // line.
  if (gi.placement_size == 0)
    return false;
  // The id follows from place and profile: profile 3 with size 1 at slice 2 must have id 2 / 1 + 3
  // = 5.
  if (gi.id != gi.placement_start / gi.placement_size + gi.profile_id) {
    error_info << "gpu instance id is " << kMigNot << " related to profile_id";
    return false;
  }
  // The mask is worked out again from the slices. The line checks compare bit counts, so a mask
  // with the right number of bits in the wrong place is caught here.
  if (iSliceCuMask(GpuOf(gi.gpu_device), gi.gpu_slice_mask) != gi.cu_mask) {
    error_info << "cu_mask is " << kMigNot << " related to gpu_slice_mask";
    return false;
  }
  return true;
}

bool MigManager::iParseGpuInstanceConfigurationField(const std::vector<std::string> &field,
                                                     dmiGpuInstance_struct &gi_info, std::stringstream &error_info) {
  // Most checks compare a line with ones read earlier, so the writer's order matters: cu_mask
  // before cu_count, gpu_slice_count before placement_size. A line that comes too early is
  // compared with a value not yet filled in. Both callers pass exactly two parts, and the keys
  // include their colon.
  const std::string &key = field[0];
  const std::string &value = field[1];
  const uint64_t n = SliceCus(gi_info.gpu_device);
  if (key == "id:") {
    unsigned long v = std::stoul(value, nullptr, 10);
    gi_info.id = static_cast<uint32_t>(v);
    // Tested on the wide value, not on the 32-bit field, so a number that wraps to a small id when
    // stored is still refused.
    if (v >= 9) {
      error_info << "gpu instance id is " << kExceed << " the max valid value";
      return false;
    }
  } else if (key == "pipe_mask:") {
    gi_info.pipe_mask = std::bitset<4>(std::stoull(value, nullptr, 2));
  } else if (key == "gpu_slice_mask:") {
    gi_info.gpu_slice_mask = std::bitset<4>(std::stoull(value, nullptr, 2));
    if (gi_info.gpu_slice_mask != gi_info.pipe_mask) {
      error_info << "pipe_mask is " << kMigNot << " equal to gpu_slice_mask";
      return false;
    }
  } else if (key == "cu_mask:") {
    // Base 0 accepts values with a 0x prefix. The line counter is a member that the readers reset
    // at the start of a block; without that, an odd number of lines in one block would swap the
    // halves in the next.
    OrCuMaskHalf(gi_info.cu_mask, std::stoull(value, nullptr, 0), ++cu_mask_lines_);
  } else if (key == "profile_id:") {
    gi_info.profile_id = static_cast<uint32_t>(std::stoul(value));
  } else if (key == "gi_count_max:") {
    unsigned long v = std::stoul(value);
    gi_info.gi_count_max = static_cast<uint32_t>(v);
    // The sum is made in 64 bits so that the largest 32-bit profile id does not wrap to 0 and
    // match a zero count.
    if (v != uint64_t{gi_info.profile_id} + 1) {
      error_info << "profile_id is " << kMigNot << " related to gi_count_max";
      return false;
    }
  } else if (key == "cu_count:") {
    unsigned long v = std::stoul(value);
    gi_info.cu_count = static_cast<uint32_t>(v);
    if (v != gi_info.cu_mask.count()) {
      error_info << "set bits of cu_mask are " << kMigNot << " equal to cu_count";
      return false;
    }
  } else if (key == "gpu_slice_count:") {
    unsigned long v = std::stoul(value);
    gi_info.gpu_slice_count = static_cast<uint32_t>(v);
    if (v != gi_info.gpu_slice_mask.count()) {
      error_info << "set bits of gpu_slice_mask are " << kMigNot << " equal to gpu_slice_count";
      return false;
    }
    // The test for 0 must come first, as it guards the division. With 16 units a slice, a cu_count
    // of 32 has to go with 2 slices.
    if (n == 0 || v != gi_info.cu_count / n) {
      error_info << "gpu_slice_count is " << kMigNot << " related to cu_count";
      return false;
    }
  } else if (key == "memory_size_MB:") {
    unsigned long v = std::stoul(value);
    gi_info.memory_size_MB = static_cast<uint32_t>(v);
    if (v != SliceMemory(gi_info.gpu_device) * gi_info.gpu_slice_count) {
      error_info << "memory_size_MB is " << kMigNot << " related to gpu_slice_count";
      return false;
    }
  } else if (key == "placement_start:") {
    unsigned long v = std::stoul(value);
    gi_info.placement_start = static_cast<uint32_t>(v);
    if (v >= 4) {
      error_info << "placement_start is " << kExceed << " the max valid value";
      return false;
    }
  } else if (key == "placement_size:") {
    unsigned long v = std::stoul(value);
    gi_info.placement_size = static_cast<uint32_t>(v);
    if (v != gi_info.gpu_slice_count) {
      error_info << "placement_size is " << kMigNot << " equal to gpu_slice_count";
      return false;
    }
    // gi_count_max is 0 if its line has not been read, hence the guard. Profile 1 has a count of
    // 2, which requires a size of 4 / 2 = 2.
    if (gi_info.gi_count_max == 0 || v != 4 / gi_info.gi_count_max) {
      error_info << "placement_size is " << kMigNot << " related to gi_count_max";
      return false;
    }
    // Instances start at multiples of their size: two slices may start at 0 or 2 but not at 1.
    if (v == 0 || gi_info.placement_start % v != 0) {
      error_info << "placement_start is " << kMigNot << " related to placement_size";
      return false;
    }
  } else {
    // An unknown key damages the whole file instead of being skipped.
    error_info << kMigInvalid << " field in configuration file";
    return false;
  }
  return true;
}

bool MigManager::iParseComputeInstanceConfigurationField(const std::vector<std::string> &field,
                                                         const dmiGpuInstance_struct &gi_info,
                                                         dmiComputeInstance_struct &ci_info,
                                                         unsigned char (&mig_uuid)[16], std::stringstream &error_info) {
  const std::string &key = field[0];
  const std::string &value = field[1];
  const uint64_t n = SliceCus(ci_info.gpu_device);
  if (key == "gi_id:") {
    unsigned long v = std::stoul(value, nullptr, 0);
    // Ties this block to the GPU instance of the first block; a file joining blocks of two GPU
    // instances stops here.
    if (v != gi_info.id) {
      error_info << "gpu instance id is " << kMigNot << " related";
      return false;
    }
    // The record stores a pointer that allows changes, while this function takes its parent as
    // const. The reader sets the same field again once every check has passed.
    ci_info.gpu_instance = const_cast<dmiGpuInstance>(&gi_info);
  } else if (key == "id:") {
    unsigned long v = std::stoul(value, nullptr, 10);
    ci_info.id = static_cast<uint32_t>(v);
    if (v >= 9) {
      error_info << "compute instance id is " << kExceed << " the max valid value";
      return false;
    }
  } else if (key == "pipe_mask:") {
    ci_info.pipe_mask = std::bitset<4>(std::stoull(value, nullptr, 2));
    // A compute instance may use just part of its parent, so this asks for a subset where the GPU
    // instance's own masks are compared for equality.
    if (!Subset(ci_info.pipe_mask, gi_info.pipe_mask)) {
      error_info << "pipe_mask is " << kMigNot << " related to parent gpu instance's";
      return false;
    }
  } else if (key == "gpu_slice_mask:") {
    ci_info.gpu_slice_mask = std::bitset<4>(std::stoull(value, nullptr, 2));
    if (ci_info.gpu_slice_mask != ci_info.pipe_mask) {
      error_info << "pipe_mask is " << kMigNot << " equal to gpu_slice_mask";
      return false;
    }
  } else if (key == "cu_mask:") {
    OrCuMaskHalf(ci_info.cu_mask, std::stoull(value, nullptr, 0), ++cu_mask_lines_);
  } else if (key == "profile_id:") {
    unsigned long v = std::stoul(value);
    ci_info.profile_id = static_cast<uint32_t>(v);
    // The profile id is one below the slice count, so id 3 needs a mask with four bits set.
    if (v + 1 != ci_info.gpu_slice_mask.count()) {
      error_info << "profile_id is " << kMigNot << " related to gpu_slice_mask";
      return false;
    }
  } else if (key == "ci_count_max:") {
    unsigned long v = std::stoul(value);
    ci_info.ci_count_max = static_cast<uint32_t>(v);
    // Depends on the parent's size: profile 1 in a four-slice GPU instance gives 4 / 2 = 2. The
    // sum is widened so that it cannot wrap to 0 and become the divisor.
    if (v != gi_info.gpu_slice_count / (uint64_t{ci_info.profile_id} + 1)) {
      error_info << "ci_count_max is " << kMigNot << " related to profile_id and gi's gpu_slice_count";
      return false;
    }
  } else if (key == "cu_count:") {
    unsigned long v = std::stoul(value);
    ci_info.cu_count = static_cast<uint32_t>(v);
    if (v != ci_info.cu_mask.count()) {
      error_info << "set bits of cu_mask are " << kMigNot << " equal to cu_count";
      return false;
    }
  } else if (key == "gpu_slice_count:") {
    unsigned long v = std::stoul(value);
    ci_info.gpu_slice_count = static_cast<uint32_t>(v);
    if (v != ci_info.gpu_slice_mask.count()) {
      error_info << "set bits of gpu_slice_mask are " << kMigNot << " equal to gpu_slice_count";
      return false;
    }
    if (n == 0 || v != ci_info.cu_count / n) {
      error_info << "gpu_slice_count is " << kMigNot << " related to cu_count";
      return false;
    }
  } else if (key == "placement_start:") {
    unsigned long v = std::stoul(value);
    ci_info.placement_start = static_cast<uint32_t>(v);
    // The file holds device positions, so the start must lie within the parent's range; a parent
    // at 2 with size 2 allows 2 and 3. The end is added in 64 bits to avoid wrapping.
    if (v < gi_info.placement_start || v >= uint64_t{gi_info.placement_start} + gi_info.placement_size) {
      error_info << "placement_start is " << kMigNot << " related to gi's placement";
      return false;
    }
  } else if (key == "placement_size:") {
    unsigned long v = std::stoul(value);
    ci_info.placement_size = static_cast<uint32_t>(v);
    if (v != ci_info.gpu_slice_count) {
      error_info << "placement_size is " << kMigNot << " equal to gpu_slice_count";
      return false;
    }
    // Follows from the two lines before: a four-slice parent with room for 2 compute instances
    // requires a size of 4 / 2 = 2.
    if (ci_info.ci_count_max == 0 || v != gi_info.gpu_slice_count / ci_info.ci_count_max) {
      error_info << "placement_size is " << kMigNot << " related to ci_count_max";
      return false;
    }
    if (v == 0 || ci_info.placement_start % v != 0) {
      error_info << "placement_start is " << kMigNot << " related to placement_size";
      return false;
    }
  } else if (key == "mig_uuid:") {
    if (::uuid_parse(value.c_str(), mig_uuid) != 0) {
      error_info << "mig_uuid field is " << kMigNot << " valid";
      return false;
    }
  } else {
    error_info << kMigInvalid << " field in configuration file";
    return false;
  }
  return true;
}

// ---- GPU-instance files

bool MigManager::iGetGpuInstanceConfiguration(const std::string &file) {
  static const char *const fn = "iGetGpuInstanceConfiguration";
  std::ifstream in(file);
  if (!in) {
    SMI_DEBUG("[%s] Open gpu instance configuration file %s.\n", fn, kMigFailed);
    iMarkDamaged(file, "it cannot be opened");
    return false;
  }
  // The record stays local until every check has passed, so a damaged file leaves nothing in the
  // manager's lists.
  dmiGpuInstance_struct gi;
  std::stringstream reason;
  bool damaged = false;
  cu_mask_lines_ = 0;
  for (std::string line; !damaged && std::getline(in, line);) {
    std::vector<std::string> field;
    SplitStr(line, " ", field, true);
    // Each line must be one key and one value, so an empty line also makes the file damaged.
    if (field.size() != 2) {
      damaged = true;
    } else if (field[0] == "pci:") {
      dmiGpuDevice d = iConfigDevice(field[1], reason);
      if (d == nullptr) {
        damaged = true;
      } else if (d->mig_mode == DMI_MIG_MODE_DISABLE || !d->mig_info) {
        SMI_DEBUG("[%s] The gpu device's 'mig_mode' does %s consistent with the gpu instance configuration.\n", fn,
                  kMigNot);
        iMarkDamaged(file, iMissingModeFile(*d));
        return false;
      } else {
        gi.gpu_device = d;
      }
    } else {
      // The device test must stay on the left: the field parser follows gpu_device to find the
      // slice sizes, so a field before the "pci:" line is damage.
      damaged = gi.gpu_device == nullptr || !iParseGpuInstanceConfigurationField(field, gi, reason);
    }
  }
  if (!damaged) {
    damaged = gi.gpu_device == nullptr || !iCheckGpuInstanceBlock(gi, reason);
    // The name is how the instance is found again to destroy it.
    if (!damaged && file.substr(file.find_last_of('/') + 1) != mig_internal::GpuInstanceFileName(*gi.gpu_device, gi)) {
      reason << "file name is " << kMigNot << " related to the gpu instance";
      damaged = true;
    }
    if (!damaged) {
      const auto &info = *GpuOf(gi.gpu_device).mig_info;
      // The device's masks hold what earlier files claimed. When two files overlap, the one read
      // first stays and the later one is marked damaged.
      if ((gi.pipe_mask & info.pipe_mask).any() || (gi.gpu_slice_mask & info.gpu_slice_mask).any() ||
          (gi.cu_mask & info.cu_mask).any()) {
        reason << "cu_mask is " << kMigNot << " related to gpu device's cu_mask";
        damaged = true;
      }
    }
  }
  if (damaged) {
    SMI_DEBUG("[%s] Gpu instance configuration file has been %s. Due to %s.\n", fn, kDamaged, reason.str().c_str());
    iMarkDamaged(file, reason.str());
    return false;
  }
  dmiGpuDevice_struct &device = GpuOf(gi.gpu_device);
  SMI_DEBUG("[%s] Get gpu instance id %d configuration under gpu %d %s.\n", fn, static_cast<int>(gi.id),
            static_cast<int>(device.index), kMigSuccessful);
  // The claims are added after the last check, so a refused file does not block the slices for the
  // files that follow.
  device.mig_info->pipe_mask |= gi.pipe_mask;
  device.mig_info->gpu_slice_mask |= gi.gpu_slice_mask;
  device.mig_info->cu_mask |= gi.cu_mask;
  gpu_instances_.push_back(std::move(gi));
  // The address is taken from the list element, not from the local record that was moved from.
  // List nodes keep their place, so it can serve as the handle.
  device.mig_info->gpu_instances.push_back(&gpu_instances_.back());
  SMI_DEBUG("\033[34m  [%s] Checkout -> %s %d\033[0m\n", fn, "'gpu_instances_' list size:",
            static_cast<int>(gpu_instances_.size()));
  return true;
}

// ---- Compute-instance files

bool MigManager::iGetComputeInstanceConfiguration(const std::string &file) {
  static const char *const fn = "iGetComputeInstanceConfiguration";
  std::ifstream in(file);
  if (!in) {
    SMI_DEBUG("[%s] Open compute instance configuration file %s.\n", fn, kMigFailed);
    iMarkDamaged(file, "it cannot be opened");
    return false;
  }
  dmiGpuInstance_struct gi;
  dmiComputeInstance_struct ci;
  unsigned char uuid[16] = {};
  dmiGpuInstance current = nullptr;
  // Doubles as the reader's state: 0 before any block, 1 inside the GPU instance's block, 2 inside
  // the compute instance's.
  int pci_lines = 0;
  std::stringstream reason;
  bool damaged = false;
  for (std::string line; !damaged && std::getline(in, line);) {
    std::vector<std::string> field;
    SplitStr(line, " ", field, true);
    if (field.size() != 2) {
      damaged = true;
      continue;
    }
    if (field[0] != "pci:") {
      if (pci_lines == 0) {
        reason << kNo << " pci field in compute instance configuration file";
        damaged = true;
      } else if (pci_lines == 1) {
        damaged = !iParseGpuInstanceConfigurationField(field, gi, reason);
      } else {
        // The parent is set whenever the state is 2, so following it here needs no null test.
        damaged = !iParseComputeInstanceConfigurationField(field, *current, ci, uuid, reason);
      }
      continue;
    }
    dmiGpuDevice d = iConfigDevice(field[1], reason);
    if (d == nullptr) {
      damaged = true;
      continue;
    }
    if (d->mig_mode == DMI_MIG_MODE_DISABLE || !d->mig_info) {
      // Outside a container a device that is not enabled means its mode file was not usable, so
      // the reader stops with that reason.
      if (!iInContainer()) {
        SMI_DEBUG("[%s] The gpu device's 'mig_mode' does %s consistent with the compute instance configuration.\n",
                  fn, kMigNot);
        iMarkDamaged(file, iMissingModeFile(*d));
        return false;
      }
      // In a container no mode file is read: a compute-instance file is
      // what enables its device.
      d->mig_info = iNewMigInfo(*d);
      if (!d->mig_info) {
        SMI_DEBUG("[%s] The system memory is %s enough for allocate.\n", fn, kMigNot);
        iMarkDamaged(file, "the memory to read it ran out");
        return false;
      }
      d->mig_mode = DMI_MIG_MODE_ENABLE;
    }
    // Each block has its own cu_mask lines, so the count of halves starts again at every "pci:"
    // line.
    cu_mask_lines_ = 0;
    if (pci_lines == 0) {
      // Both records get the device at once because their field parsers need it for the slice
      // sizes; the second "pci:" line then has to name the same one.
      gi.gpu_device = ci.gpu_device = d;
      pci_lines = 1;
      continue;
    }
    if (pci_lines == 2) {
      reason << "pci field count is " << kExceed << " the max valid value";
      damaged = true;
      continue;
    }
    if (d != gi.gpu_device) {
      reason << "pci field is " << kMigNot << " consistent";
      damaged = true;
      continue;
    }
    // The second "pci:" line shows that the GPU instance's block is complete, so its relations are
    // checked here, before a parent is made or looked up from it.
    if (!iCheckGpuInstanceBlock(gi, reason)) {
      damaged = true;
      continue;
    }
    auto &info = *GpuOf(gi.gpu_device).mig_info;
    // In a container the parent comes from this file's own first block, and the device's masks
    // take its claims as they would from a GPU-instance file.
    if (iInContainer()) {
      info.pipe_mask |= gi.pipe_mask;
      info.gpu_slice_mask |= gi.gpu_slice_mask;
      info.cu_mask |= gi.cu_mask;
      gpu_instances_.push_back(gi);
      current = &gpu_instances_.back();
      info.gpu_instances.push_back(current);
    } else {
      // Outside a container the block must equal a GPU instance already read. If the gi/ file was
      // left out or differs, the compute instance is left out as well.
      for (dmiGpuInstance g : info.gpu_instances)
        if (*g == gi)
          current = g;
      if (current == nullptr) {
        reason << "gi_info in ci's configuration file is " << kMigNot << " consistent with it in gi's config file";
        damaged = true;
        continue;
      }
    }
    pci_lines = 2;
  }
  if (!damaged) {
    // A file that ends before its second block or without a slice count stops here, which keeps
    // the parent non-null and the divisor c above zero in the checks below.
    damaged = pci_lines < 2 || ci.gpu_slice_count == 0;
    if (!damaged) {
      const int64_t c = ci.gpu_slice_count;
      // Signed arithmetic keeps a start before the parent's as a negative offset. A single slice
      // at 3 in a two-slice parent starting at 2 has base 0 and offset 1, so its id must be 1.
      const int64_t offset = static_cast<int64_t>(ci.placement_start) - current->placement_start;
      if (static_cast<int64_t>(ci.id) !=
          static_cast<int64_t>(ComputeInstanceIdBase(current->gpu_slice_count, ci.gpu_slice_count)) + offset / c) {
        reason << "compute instance id is " << kMigNot << " related to profile_id";
        damaged = true;
      } else if (iSliceCuMask(GpuOf(ci.gpu_device), ci.gpu_slice_mask) != ci.cu_mask) {
        reason << "cu_mask is " << kMigNot << " related to gpu_slice_mask";
        damaged = true;
      } else if (!Subset(ci.pipe_mask, current->pipe_mask) || !Subset(ci.gpu_slice_mask, current->gpu_slice_mask) ||
                 !Subset(ci.cu_mask, current->cu_mask)) {
        reason << "mask fields is " << kMigNot << " related to parent gpu device's";
        damaged = true;
      } else {
        // The file name includes the parent's number, which is reached through the record. A copy
        // gets the final parent for this test, so ci itself is linked after all checks.
        dmiComputeInstance_struct named = ci;
        named.gpu_instance = current;
        if (file.substr(file.find_last_of('/') + 1) != mig_internal::ComputeInstanceFileName(named)) {
          reason << "file name is " << kMigNot << " related to the compute instance";
          damaged = true;
        }
      }
    }
  }
  if (damaged) {
    SMI_DEBUG("[%s] Compute instance configuration file has been %s. Due to %s.\n", fn, kDamaged,
              reason.str().c_str());
    iMarkDamaged(file, reason.str());
    return false;
  }
  // The device is fetched before ci is moved into the list, so the lines after the move do not
  // depend on the emptied record.
  dmiGpuDevice_struct &device = GpuOf(ci.gpu_device);
  SMI_DEBUG("[%s] Get compute instance id %d configuration under gpu %d gpu instance %d %s.\n", fn,
            static_cast<int>(ci.id), static_cast<int>(device.index), static_cast<int>(current->id), kMigSuccessful);
  ci.gpu_instance = current;
  compute_instances_.push_back(std::move(ci));
  // From here on the list element is used, and the parent, the device's container and the
  // partition device all refer to this one address.
  dmiComputeInstance added = &compute_instances_.back();
  current->compute_instances.push_back(added);
  device.mig_info->compute_instances.push_back(added);
  dmiMigDevice_struct &mig = mig_devices_.emplace_back();
  iBuildMigDevice(mig, device, current, added, uuid);
  // Links back from the compute instance to its partition device; destruction uses this pointer to
  // find the device it has to remove.
  added->mig_devie = &mig;
  device.mig_info->mig_devices.push_back(&mig);
  SMI_DEBUG("\033[34m  [%s] Checkout -> %s %d\033[0m\n", fn, "'compute_instances_' list size:",
            static_cast<int>(compute_instances_.size()));
  SMI_DEBUG("\033[34m  [%s] Checkout -> %s %d\033[0m\n", fn, "'mig_devices_' list size:",
            static_cast<int>(mig_devices_.size()));
  return true;
}
