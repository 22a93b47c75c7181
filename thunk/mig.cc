// Partition instance selection in the thunk library: the reader of the
// compute-instance files with its field rules, the choice of the instance,
// the rewrite of the topology and the activation, and the hooks the thunk
// library calls afterwards.
#include "thunk/mig.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/abi/kfd_ioctl.h"
#include "platform/paths/paths.h"
#include "thunk/qxmgr.h"
#include "thunk/thunk_log.h"

extern "C" {
// Set by surface_mig_device once partitioning is found to be on, and left set when a later step
// fails. The hooks then find no active instance and return -1; with this flag false they would
// return 0 and let the caller go on unrestricted.
bool mig_mode = false;
}

namespace {

constexpr const char *kCiDir = "/etc/dmi_mig_config/ci/";
constexpr const char *kVisibleEnv = "DMI_MIG_VISIBLE_DEVICE";
constexpr int kMaxNodes = 64;

mig_device_t *mig_devices = nullptr;
int mig_device_count = 0;
// Per-slice rates derived while a GI block is parsed, overwritten by each file. CheckWholeFile
// uses the CU rate of the file just read; the topology match and the mask shift use what the last
// file left.
uint32_t cus_per_gpu_slice = 0;
uint64_t mem_per_gpu_slice_MB = 0;
// Number of cu_mask lines accepted in the current block. It goes back to 0 at each pci line, so
// the GI and the CI mask both start filling at word 0.
uint32_t cu_mask_field_count = 0;
bool print_once = false;
int active_mig_device_index = -1;
int cu_mask_shift_count = 0;
uint32_t origin_cu_counts = 0;
bool process_run_mode = false;

void Reason(char *err_msg, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Writes up to 512 bytes, so a buffer passed as err_msg to the field parsers must be at least that
// large; read_mig_config_file provides exactly this size.
void Reason(char *err_msg, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(err_msg, 512, format, ap);
  va_end(ap);
}

// Whole-token numbers; false for text that is not one.
bool ToU32(const char *text, int base, uint32_t *out) {
  // Both cases need their own test: strtoull accepts a minus sign and wraps the value, and for
  // empty text it returns 0 with end already at the terminator. On failure *out is left alone.
  if (*text == '\0' || *text == '-')
    return false;
  char *end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, base);
  if (errno != 0 || *end != '\0' || v > UINT32_MAX)
    return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// Same rules as ToU32, but the full 64 bits are allowed because one cu_mask line carries two words
// of the mask.
bool ToU64Hex(const char *text, uint64_t *out) {
  if (*text == '\0' || *text == '-')
    return false;
  char *end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 16);
  if (errno != 0 || *end != '\0')
    return false;
  *out = v;
  return true;
}

int PopCount(const uint32_t words[4]) {
  int n = 0;
  for (int i = 0; i < 4; ++i)
    n += __builtin_popcount(words[i]);
  return n;
}

// 1-based position of the lowest set bit, 0 for none.
int LowestBit1(uint32_t x) { return x == 0 ? 0 : __builtin_ctz(x) + 1; }

bool IsDirectoryExist(const std::string &dir) {
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads a "cu_mask:" value into the half of the mask its line number says.
bool ReadCuMask(const char *value, uint32_t mask[4], const char *who, char *err_msg) {
  if (cu_mask_field_count >= 2) {
    Reason(err_msg, "%s's cu mask field count(%d) exceed its limit(%d)", who, 3, 2);
    return false;
  }
  uint64_t v;
  if (!ToU64Hex(value, &v)) {
    Reason(err_msg, "%s's cu mask(%s) is not a hexadecimal number", who, value);
    return false;
  }
  // The first line of a block fills words 0 and 1, the second words 2 and 3, low half first:
  // ffffffff00000000 on the first line gives mask[0] = 0 and mask[1] = 0xffffffff, that is CUs 32
  // to 63.
  mask[2 * cu_mask_field_count] = static_cast<uint32_t>(v);
  mask[2 * cu_mask_field_count + 1] = static_cast<uint32_t>(v >> 32);
  ++cu_mask_field_count;
  return true;
}

// The CU mask that the set bits of a slice mask stand for (bit k: CUs
// k*C up to (k+1)*C - 1); false when a slice would end past CU 127.
bool MaskOfSlices(uint32_t slice_mask, uint32_t cus, uint32_t out[4]) {
  std::memset(out, 0, 4 * sizeof(uint32_t));
  for (uint32_t s = 0; s < 4; ++s) {
    if (!(slice_mask >> s & 1u))
      continue;
    // With 32 CUs per slice, slice bit 1 stands for CUs 32 to 63 and bit 3 ends exactly at 128.
    // The test also keeps cu / 32 inside the four words of out.
    if ((s + 1) * cus > 128)
      return false;
    for (uint32_t cu = s * cus; cu < (s + 1) * cus; ++cu)
      out[cu / 32] |= 1u << (cu % 32);
  }
  return true;
}

}  // namespace

// ---- Field rules

namespace {

bool KnownKey(const char *key, std::initializer_list<const char *> keys) {
  for (const char *k : keys)
    if (std::strcmp(key, k) == 0)
      return true;
  return false;
}

}  // namespace

// Checks one line of the GI block and stores its value; returns 1 when accepted, 0 with a reason
// in err_msg otherwise. Many rules compare with fields stored earlier, so the order of lines
// matters: a field not yet seen still has the zero of the cleared record. The caller must have set
// gi_id from the file name.
int parse_gi_config_field(const char (*field)[64], mig_device_t *d, char *err_msg) {
  const char *key = field[0];
  const char *value = field[1];
  uint32_t v = 0;
  if (!KnownKey(key, {"id:", "pipe_mask:", "gpu_slice_mask:", "cu_mask:", "profile_id:", "gi_count_max:",
                      "cu_count:", "gpu_slice_count:", "memory_size_MB:", "placement_start:", "placement_size:"})) {
    Reason(err_msg, "no field matched");
    return 0;
  }
  if (std::strcmp(key, "cu_mask:") == 0)
    return ReadCuMask(value, d->gi_cu_mask, "gi", err_msg) ? 1 : 0;
  // The two slice-level masks are written in binary digits, so 0011 means 3 rather than eleven;
  // the other numbers are decimal.
  bool binary = std::strcmp(key, "pipe_mask:") == 0 || std::strcmp(key, "gpu_slice_mask:") == 0;
  if (!ToU32(value, binary ? 2 : 10, &v)) {
    Reason(err_msg, "value(%s) of %s is not a number", value, key);
    return 0;
  }
  if (std::strcmp(key, "id:") == 0) {
    if (v != d->gi_id) {
      Reason(err_msg, "gi_id field(%d) inconsistent with configuration file name", v);
      return 0;
    }
    if (v > 6) {
      Reason(err_msg, "gi's id(%d) exceed its limit(%d)", v, 6);
      return 0;
    }
  } else if (std::strcmp(key, "pipe_mask:") == 0) {
    d->gi_pipe_mask = v;
  } else if (std::strcmp(key, "gpu_slice_mask:") == 0) {
    // Pipes and slices correspond one to one, so the pipe mask has to come first and this one must
    // repeat it.
    if (v != d->gi_pipe_mask) {
      Reason(err_msg, "gi's gpu slice mask(0x%04x) is not equal to its previous pipe mask(0x%04x)", v,
             d->gi_pipe_mask);
      return 0;
    }
    d->gi_gpu_slice_mask = v;
  } else if (std::strcmp(key, "profile_id:") == 0) {
    d->gi_profile_id = v;
  } else if (std::strcmp(key, "gi_count_max:") == 0) {
    if (v != d->gi_profile_id + 1) {
      Reason(err_msg, "gi's profile id(%d) not related to max gi count(%d)", d->gi_profile_id, v);
      return 0;
    }
    d->gi_count_max = v;
  } else if (std::strcmp(key, "cu_count:") == 0) {
    // Counts the bits collected so far, so the cu_mask lines must precede cu_count.
    if (static_cast<int>(v) != PopCount(d->gi_cu_mask)) {
      Reason(err_msg, "gi's cu count(%d) not related to its cu mask", v);
      return 0;
    }
    d->gi_cu_count = v;
  } else if (std::strcmp(key, "gpu_slice_count:") == 0) {
    // Zero is refused separately because an absent mask has no bits and would match it, and v is
    // the divisor just below.
    if (static_cast<int>(v) != __builtin_popcount(d->gi_gpu_slice_mask) || v == 0) {
      Reason(err_msg, "gi's gpu slice count(%d) not related to its gpu slice mask(%04x)", v, d->gi_gpu_slice_mask);
      return 0;
    }
    d->gi_gpu_slice_count = v;
    // For example, 64 CUs over 2 slices make 32 CUs per slice. CheckWholeFile later rebuilds both
    // masks from this rate.
    cus_per_gpu_slice = d->gi_cu_count / v;
  } else if (std::strcmp(key, "memory_size_MB:") == 0) {
    // Guards the division below when the slice count line is missing or comes later.
    if (d->gi_gpu_slice_count == 0) {
      Reason(err_msg, "gi's memory size(%d) comes before its gpu slice count", v);
      return 0;
    }
    d->gi_memory_size_MB = v;
    mem_per_gpu_slice_MB = v / d->gi_gpu_slice_count;
  } else if (std::strcmp(key, "placement_start:") == 0) {
    if (v > 3) {
      Reason(err_msg, "gi's placement location(%d) exceed its limit(%d)", v, 3);
      return 0;
    }
    d->gi_placement_start = v;
  } else if (std::strcmp(key, "placement_size:") == 0) {
    if (v != d->gi_gpu_slice_count) {
      Reason(err_msg, "gi's placement size(%d) not equal to its gpu slice count(%d)", v, d->gi_gpu_slice_count);
      return 0;
    }
    // A GPU has four slices, so a profile that fits twice takes 4 / 2 = 2 of them. The zero test
    // protects the division.
    if (d->gi_count_max == 0 || v != 4 / d->gi_count_max) {
      Reason(err_msg, "gi's placement size(%d) not related to its max count(%d)", v, d->gi_count_max);
      return 0;
    }
    // Instances start at multiples of their own size: a size of 2 may start at slice 0 or 2, but
    // not at 1.
    if (v == 0 || d->gi_placement_start % v != 0) {
      Reason(err_msg, "gi's placement size(%d) not related to its placement location(%d)", v, d->gi_placement_start);
      return 0;
    }
    d->gi_placement_size = v;
  } else {
    Reason(err_msg, "no field matched");
    return 0;
  }
  return 1;
}

// Counterpart of parse_gi_config_field for the second block, with the same return values and the
// same dependence on line order. The GI fields of *d must already be filled in, because the CI is
// checked against its parent's masks, counts and placement.
int parse_ci_config_field(const char (*field)[64], mig_device_t *d, char *err_msg) {
  const char *key = field[0];
  const char *value = field[1];
  uint32_t v = 0;
  // Handled before the numeric path, since the uuid is text; one longer than the record's field is
  // cut to fit.
  if (std::strcmp(key, "mig_uuid:") == 0) {
    std::snprintf(d->mig_uuid, sizeof d->mig_uuid, "%s", value);
    return 1;
  }
  if (!KnownKey(key, {"gi_id:", "id:", "pipe_mask:", "gpu_slice_mask:", "cu_mask:", "profile_id:", "ci_count_max:",
                      "cu_count:", "gpu_slice_count:", "placement_start:", "placement_size:"})) {
    Reason(err_msg, "no field matched");
    return 0;
  }
  if (std::strcmp(key, "cu_mask:") == 0)
    return ReadCuMask(value, d->ci_cu_mask, "ci", err_msg) ? 1 : 0;
  bool binary = std::strcmp(key, "pipe_mask:") == 0 || std::strcmp(key, "gpu_slice_mask:") == 0;
  if (!ToU32(value, binary ? 2 : 10, &v)) {
    Reason(err_msg, "value(%s) of %s is not a number", value, key);
    return 0;
  }
  if (std::strcmp(key, "gi_id:") == 0) {
    if (v != d->gi_id) {
      Reason(err_msg, "ci's parent gpu instance id(%d) not equal to previous gi's configuration(%d)", v, d->gi_id);
      return 0;
    }
  } else if (std::strcmp(key, "id:") == 0) {
    if (v != d->ci_id) {
      Reason(err_msg, "ci_id field(%d) inconsistent with configuration file name", v);
      return 0;
    }
    if (v > 6) {
      Reason(err_msg, "ci's id(%d) exceed its limit(%d)", v, 6);
      return 0;
    }
  } else if (std::strcmp(key, "pipe_mask:") == 0) {
    // Any bit outside the parent's pipe mask is an error: with a parent of 0011, 0010 passes and
    // 0100 does not.
    if ((v & ~d->gi_pipe_mask) != 0) {
      Reason(err_msg, "ci's pipe mask(0x%04x) is not contained in previous gi's pipe mask(0x%04x)", v,
             d->gi_pipe_mask);
      return 0;
    }
    d->ci_pipe_mask = v;
  } else if (std::strcmp(key, "gpu_slice_mask:") == 0) {
    if (v != d->ci_pipe_mask) {
      Reason(err_msg, "ci's gpu slice mask(0x%04x) is not equal to its previous pipe mask(0x%04x)", v,
             d->ci_pipe_mask);
      return 0;
    }
    d->ci_gpu_slice_mask = v;
  } else if (std::strcmp(key, "profile_id:") == 0) {
    // The profile id is the slice count less one. The addition is done in 64 bits so that
    // 4294967295 cannot wrap to 0 and match an empty slice mask.
    if (static_cast<uint64_t>(v) + 1 != static_cast<uint64_t>(__builtin_popcount(d->ci_gpu_slice_mask))) {
      Reason(err_msg, "ci's profile id(%d) not related to its gpu slice mask(%04x)", v, d->ci_gpu_slice_mask);
      return 0;
    }
    d->ci_profile_id = v;
  } else if (std::strcmp(key, "ci_count_max:") == 0) {
    // How many instances of this size fit in the parent: in a GI of 4 slices, profile 1 takes 2
    // slices and fits 2 times. The divisor is at least 1.
    if (v != d->gi_gpu_slice_count / (d->ci_profile_id + 1)) {
      Reason(err_msg, "ci's max count(%d) not related to its profile id(%d) and parent gi's gpu slice count", v,
             d->ci_profile_id);
      return 0;
    }
    d->ci_count_max = v;
  } else if (std::strcmp(key, "cu_count:") == 0) {
    if (static_cast<int>(v) != PopCount(d->ci_cu_mask)) {
      Reason(err_msg, "ci's cu count(%d) not related to its cu mask", v);
      return 0;
    }
    d->ci_cu_count = v;
  } else if (std::strcmp(key, "gpu_slice_count:") == 0) {
    if (static_cast<int>(v) != __builtin_popcount(d->ci_gpu_slice_mask)) {
      Reason(err_msg, "ci's gpu slice count(%d) not related to its gpu slice mask(%04x)", v, d->ci_gpu_slice_mask);
      return 0;
    }
    // Ties the two counts through the parent's rate: 2 slices at 32 CUs each need a cu_count of
    // 64, which must already have been read.
    if (static_cast<uint64_t>(v) * cus_per_gpu_slice != d->ci_cu_count) {
      Reason(err_msg, "ci's gpu slice count(%d) not related to its cu count(%d)", v, d->ci_cu_count);
      return 0;
    }
    d->ci_gpu_slice_count = v;
  } else if (std::strcmp(key, "placement_start:") == 0) {
    // The range excludes its end: a parent at start 2 with size 2 admits 2 and 3. The message
    // prints that excluded end as its upper number.
    if (v < d->gi_placement_start || v >= d->gi_placement_start + d->gi_placement_size) {
      Reason(err_msg, "ci's placement location(%d) exceed parent gi's placement range(%d-%d)", v,
             d->gi_placement_start, d->gi_placement_start + d->gi_placement_size);
      return 0;
    }
    d->ci_placement_start = v;
  } else if (std::strcmp(key, "placement_size:") == 0) {
    if (v != d->ci_gpu_slice_count) {
      Reason(err_msg, "ci's placement size(%d) not equal to its gpu slice count(%d)", v, d->ci_gpu_slice_count);
      return 0;
    }
    // Also rejects sizes that do not divide the parent: 3 slices out of 4 give a maximum count of
    // 1, and 4 / 1 is 4, not 3.
    if (d->ci_count_max == 0 || v != d->gi_gpu_slice_count / d->ci_count_max) {
      Reason(err_msg, "ci's placement size(%d) not related to its max count(%d)", v, d->ci_count_max);
      return 0;
    }
    if (v == 0 || d->ci_placement_start % v != 0) {
      Reason(err_msg, "ci's placement size(%d) not related to its placement location(%d)", v, d->ci_placement_start);
      return 0;
    }
    d->ci_placement_size = v;
  } else {
    Reason(err_msg, "no field matched");
    return 0;
  }
  return 1;
}

namespace {

// The rules that tie the blocks of one file together, after its last line.
bool CheckWholeFile(const mig_device_t &d, const char *path) {
  // Runs after the last line because the field parsers see only lines that are present. A file
  // whose CI block is missing leaves n at 0 and is refused here, before n is used as a divisor.
  uint32_t G = d.gi_gpu_slice_count, n = d.ci_gpu_slice_count, C = cus_per_gpu_slice;
  // A missing or zero count, size or rate cannot satisfy the rules below.
  if (d.gi_placement_size == 0 || n == 0 || C == 0) {
    THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, a slice count or placement size is zero in file(%s).\n", path);
    return false;
  }
  // Ids are numbered across profiles: the whole GPU (profile 0, size 4) is 0, the halves (profile
  // 1, size 2) are 1 and 2, and the quarters (profile 3, size 1) are 3 to 6. A quarter at slice 2
  // gives 2 / 1 + 3 = 5.
  if (d.gi_id != d.gi_placement_start / d.gi_placement_size + d.gi_profile_id) {
    THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, gi id(%d) not related to its profile id(%d) in file(%s).\n",
              static_cast<int>(d.gi_id), static_cast<int>(d.gi_profile_id), path);
    return false;
  }
  // First id for instances of n slices, after the ids of the smaller sizes; size 3 takes none.
  // With G = 4, one-slice instances use 0 to 3, two-slice ones start at 4, and the four-slice one
  // gets 4 + 2 = 6.
  uint32_t base = 0;
  for (uint32_t i = 1; i < n; ++i)
    if (i != 3)
      base += G / i;
  // The first test keeps the unsigned subtraction from wrapping when placement_start was never
  // given and is still 0.
  if (d.ci_placement_start < d.gi_placement_start ||
      d.ci_id != (d.ci_placement_start - d.gi_placement_start) / n + base) {
    THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, ci id(%d) not related to its gpu slice count(%d) in file(%s).\n",
              static_cast<int>(d.ci_id), static_cast<int>(n), path);
    return false;
  }
  uint32_t want[4];
  if (!MaskOfSlices(d.gi_gpu_slice_mask, C, want)) {
    THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, position of gi's cu mask bit set exceed limit(%d) in file(%s).\n",
              128, path);
    return false;
  }
  // Equal counts are not enough: the CUs must be those of the named slices. With C = 32 and slice
  // mask 0010, only word 1 may be set, and it must be full.
  if (std::memcmp(want, d.gi_cu_mask, sizeof want) != 0) {
    THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, position of gi's cu mask and gpu slice mask not related in file(%s).\n",
              path);
    return false;
  }
  if (!MaskOfSlices(d.ci_gpu_slice_mask, C, want)) {
    THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, position of ci's cu mask bit set exceed limit(%d) in file(%s).\n",
              128, path);
    return false;
  }
  if (std::memcmp(want, d.ci_cu_mask, sizeof want) != 0) {
    THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, position of ci's cu mask and gpu slice mask not related in file(%s).\n",
              path);
    return false;
  }
  if ((d.ci_gpu_slice_mask & ~d.gi_gpu_slice_mask) != 0) {
    THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, ci's gpu slice mask not contained in gi's in file(%s).\n", path);
    return false;
  }
  THUNK_LOG(QX_LOG_DEBUG, "Read MIG configuration: dev(%d), gi(%d), ci(%d)\n", static_cast<int>(d.gpu_index),
            static_cast<int>(d.gi_id), static_cast<int>(d.ci_id));
  return true;
}

}  // namespace

// Fills *d from one file and returns 0, or -1 after logging the first fault. A pci line opens each
// of the two blocks, GI first and then CI, and pci_count picks the parser. The record must come in
// zeroed, with gpu_index, gi_id and ci_id taken from the file name. The caller keeps ownership of
// f.
int read_mig_config_file(FILE *f, mig_device_t *d, const char *path) {
  cu_mask_field_count = 0;
  char line[128];
  int pci_count = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    char shown[128];
    // A copy without the newline, used only in log messages.
    std::snprintf(shown, sizeof shown, "%s", line);
    shown[std::strcspn(shown, "\n")] = '\0';
    char field[2][64] = {};
    // Two tokens of at most 63 characters each.
    char tok0[128] = {}, tok1[128] = {};
    // A line without two tokens fails the file, and that includes a blank line.
    if (std::sscanf(line, "%127s %127s", tok0, tok1) != 2) {
      THUNK_LOG(QX_LOG_ERROR, "Get MIG configuration fields failed with line(%s) in file(%s).\n", shown, path);
      return -1;
    }
    // The tokens are read into buffers as large as the line so that an overlong one is noticed
    // here instead of being cut silently to the 64-byte field.
    if (std::strlen(tok0) > 63 || std::strlen(tok1) > 63) {
      THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, a field is longer than 63 characters at line(%s) in file(%s).\n",
                shown, path);
      return -1;
    }
    std::memcpy(field[0], tok0, std::strlen(tok0) + 1);
    std::memcpy(field[1], tok1, std::strlen(tok1) + 1);
    if (std::strcmp(field[0], "pci:") == 0) {
      unsigned domain, bus, device, function;
      if (std::sscanf(field[1], "%x:%x:%x.%x", &domain, &bus, &device, &function) != 4) {
        THUNK_LOG(QX_LOG_ERROR, "Get pci bus id string failed with line(%s) in file(%s).\n", shown, path);
        return -1;
      }
      // Packs the address as the topology's LocationId is compared later: 0000:03:00.0 gives
      // 0x0300, with the function in bits 0 to 2 and the device from bit 3. The domain is kept
      // apart.
      uint32_t location = (bus << 8) | (device << 3) | function;
      if (pci_count == 0) {
        d->pci_domain = domain;
        d->pci_location = location;
      } else if (pci_count == 1) {
        if (d->pci_domain != domain || d->pci_location != location) {
          THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, previous pci bus id inconsistent with line(%s) in file(%s).\n",
                    shown, path);
          return -1;
        }
        // The GI block is complete at this point, so its id can be checked before a CI is parsed
        // against it.
        if (d->gi_placement_size == 0 ||
            d->gi_id != d->gi_placement_start / d->gi_placement_size + d->gi_profile_id) {
          THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, gpu instance id(%d) is inconsistent with its profile id(%d).\n",
                    static_cast<int>(d->gi_id), static_cast<int>(d->gi_profile_id));
          return -1;
        }
      } else {
        THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, more than 2 pci field in file(%s).\n", path);
        return -1;
      }
      cu_mask_field_count = 0;
      ++pci_count;
      continue;
    }
    char err_msg[512] = {};
    if (pci_count == 0) {
      THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, no pci field found in the beginning of file(%s).\n", path);
      return -1;
    }
    if (pci_count == 1 && !parse_gi_config_field(field, d, err_msg)) {
      THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, failed to parse for gpu instance at line(%s) in file(%s), %s.\n",
                shown, path, err_msg);
      return -1;
    }
    if (pci_count == 2 && !parse_ci_config_field(field, d, err_msg)) {
      THUNK_LOG(QX_LOG_ERROR,
                "MIG configuration damaged, failed to parse for compute instance at line(%s) in file(%s), %s.\n", shown,
                path, err_msg);
      return -1;
    }
  }
  return CheckWholeFile(*d, path) ? 0 : -1;
}

namespace {

void NoInstanceFound() {
  // Goes straight to stderr, apart from the thunk log, and at most once per process however often
  // the reader runs.
  if (!print_once) {
    std::fprintf(stderr, "[ROCT-Thunk-Interface/src/mig:%d, ERROR]: MIG mode has been enabled, but no instance found!\n",
                 __LINE__);
    print_once = true;
  }
}

}  // namespace

// ---- The reader

int init_mig_config() {
  // Drops the old table first, so a failed read leaves no instances rather than those of an
  // earlier call.
  free_mig_config();
  std::string dir = platform::Resolve(kCiDir);
  if (!IsDirectoryExist(dir)) {
    THUNK_LOG(QX_LOG_ERROR, "Compute instance configuration directory is not exist\n");
    NoInstanceFound();
    return -1;
  }
  DIR *d = opendir(dir.c_str());
  if (d == nullptr) {
    THUNK_LOG(QX_LOG_ERROR, "Open dir %s failed.\n", dir.c_str());
    return -1;
  }
  // Zeroed memory matters here: the parsers and CheckWholeFile take a zero count or size to mean
  // that the field has not been read.
  auto *table = static_cast<mig_device_t *>(std::calloc(kMaxMigDevices, sizeof(mig_device_t)));
  if (table == nullptr) {
    THUNK_LOG(QX_LOG_ERROR, "Allocate memory failed.\n");
    closedir(d);
    return -1;
  }
  int count = 0;
  bool ok = true;
  while (struct dirent *e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
      continue;
    char path[512];
    // No separator is added, so the directory string has to end in a slash, as kCiDir does.
    std::snprintf(path, sizeof path, "%s%s", dir.c_str(), e->d_name);
    struct stat st {};
    if (lstat(path, &st) != 0) {
      THUNK_LOG(QX_LOG_ERROR, "Get stat of file %s failed.\n", path);
      ok = false;
      break;
    }
    // lstat does not follow links, so a symbolic link is skipped here along with directories.
    if (!S_ISREG(st.st_mode))
      continue;
    unsigned n = 0, m = 0, k = 0;
    int consumed = 0;
    // The three numbers in the name, such as 0, 1 and 4 in dev0gi1ci4.conf, become the ids that
    // the file's own id lines must repeat. Other names are skipped without an error.
    if (std::sscanf(e->d_name, "dev%ugi%uci%u.conf%n", &n, &m, &k, &consumed) != 3)
      continue;
    // The table has room for a fixed number of instances; more is damage.
    if (count == kMaxMigDevices) {
      THUNK_LOG(QX_LOG_ERROR, "MIG configuration damaged, more than %d compute instance files in %s.\n",
                kMaxMigDevices, dir.c_str());
      ok = false;
      break;
    }
    mig_device_t *rec = &table[count];
    rec->gpu_index = n;
    rec->gi_id = m;
    rec->ci_id = k;
    FILE *f = std::fopen(path, "re");
    if (f == nullptr) {
      THUNK_LOG(QX_LOG_ERROR, "Open MIG instance configuration file %s failed.\n", path);
      ok = false;
      break;
    }
    int read = read_mig_config_file(f, rec, path);
    std::fclose(f);
    if (read != 0) {
      // One damaged file rejects the whole table. Stopping at once also means that a half-filled
      // record is never used again for the next file.
      ok = false;
      break;
    }
    ++count;
  }
  closedir(d);
  if (ok && count == 0) {
    THUNK_LOG(QX_LOG_ERROR, "No compute instance configuration exist\n");
    NoInstanceFound();
    ok = false;
  }
  if (!ok) {
    std::free(table);
    return -1;
  }
  // Published only after everything has been read; from here free_mig_config owns the memory. The
  // order is still that of readdir, and surface_mig_device sorts it.
  mig_devices = table;
  mig_device_count = count;
  return 0;
}

const mig_device_t *mig_device_table(int *count) {
  *count = mig_device_count;
  // The table still belongs to this module: the pointer is null before a successful read and stops
  // being valid at the next init_mig_config or free_mig_config.
  return mig_devices;
}

int active_mig_device() { return active_mig_device_index; }

namespace {

// ---- Selection

bool check_mig_mode() {
  // The variable is consulted before the system mode, so a value of 1 turns partitioning off
  // without asking qxmgr. Other values have no effect.
  if (const char *skip = std::getenv("DMI_MIG_SKIP_MODULE"); skip != nullptr && std::strtol(skip, nullptr, 10) == 1) {
    THUNK_LOG(QX_LOG_NOTICE, "MIG module has been totally skipped\n");
    return false;
  }
  SystemMode mode = SYSTEM_MODE_NONE;
  if (get_system_mode(&mode) != 0) {
    THUNK_LOG(QX_LOG_NOTICE, "Get system mode via qxmgr failed, assume mig mode disabled\n");
    return false;
  }
  return mode == SYSTEM_MODE_MIG;
}

// Orders by GPU, then GI, then CI. A number in the environment variable is an index into this
// order, so changing the comparison changes which instance a given number selects.
bool compare_mig_device(const mig_device_t &a, const mig_device_t &b) {
  if (a.gpu_index != b.gpu_index)
    return a.gpu_index < b.gpu_index;
  if (a.gi_id != b.gi_id)
    return a.gi_id < b.gi_id;
  return a.ci_id < b.ci_id;
}

// An unset variable selects the first instance; a variable that is set but
// names no instance fails, so the process never runs on an instance that
// was not meant for it.
int check_mig_device_envvar() {
  active_mig_device_index = -1;
  if (mig_devices == nullptr || mig_device_count == 0) {
    THUNK_LOG(QX_LOG_ERROR, "Set the active MIG device failed\n");
    return -1;
  }
  const char *value = std::getenv(kVisibleEnv);
  int selected = -1;
  if (value == nullptr) {
    THUNK_LOG(QX_LOG_NOTICE, "'%s' environment variable is %s, activate first mig device instead\n", kVisibleEnv,
              "not assigned");
    selected = 0;
  } else if (std::strlen(value) == 40 && std::strncmp(value, "MIG-", 4) == 0) {
    // 40 characters are the prefix of 4 and a uuid of 36, compared exactly and with regard to
    // case. Other forms fall through to the number branch, where 2 selects the third instance and
    // an index at or past the count is refused.
    for (int i = 0; i < mig_device_count && selected < 0; ++i)
      if (std::strcmp(mig_devices[i].mig_uuid, value + 4) == 0)
        selected = i;
  } else {
    char *end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(value, &end, 10);
    if (errno == 0 && *end == '\0' && value[0] != '-' && v < static_cast<unsigned long>(mig_device_count))
      selected = static_cast<int>(v);
  }
  if (selected < 0) {
    THUNK_LOG(QX_LOG_ERROR, "'%s' environment variable is %s: %s\n", kVisibleEnv, "invalid", value);
    return -1;
  }
  active_mig_device_index = selected;
  const mig_device_t &a = mig_devices[selected];
  THUNK_LOG(QX_LOG_DEBUG, "Active MIG device %d: dev(%u), gi(%u), ci(%u), uuid(%s)\n", selected, a.gpu_index, a.gi_id,
            a.ci_id, a.mig_uuid);
  return 0;
}

// Frees the three arrays of each node and then the node array. Null members are fine for free,
// which lets FilterTopology pass a partly built array.
void FreeNodes(node_props_t *nodes, uint32_t count) {
  if (nodes == nullptr)
    return;
  for (uint32_t i = 0; i < count; ++i) {
    std::free(nodes[i].mem);
    std::free(nodes[i].cache);
    std::free(nodes[i].link);
  }
  std::free(nodes);
}

// Sets *to before anything can fail, so it is null or owned afterwards. Nothing to copy counts as
// success, with *to left null.
template <typename T>
bool CopyArray(const T *from, uint32_t count, T **to) {
  *to = nullptr;
  if (count == 0 || from == nullptr)
    return true;
  *to = static_cast<T *>(std::malloc(sizeof(T) * count));
  if (*to == nullptr)
    return false;
  std::memcpy(*to, from, sizeof(T) * count);
  return true;
}

bool NodeMatches(const node_props_t &n, const mig_device_t &a) {
  // The SIMD count is tested here because it is a divisor on the next line.
  if (n.node.LocationId != a.pci_location || n.node.Domain != a.pci_domain || n.node.NumSIMDPerCU == 0)
    return false;
  // Rounds the GPU's CU count down to a multiple of 4 and compares it with the CUs of all the GIs
  // that fit. With 256 cores and 2 SIMDs per CU that is 128, which matches 2 GIs of 64 CUs.
  uint32_t cus = n.node.NumFComputeCores / n.node.NumSIMDPerCU / 4 * 4;
  if (static_cast<uint64_t>(cus) != static_cast<uint64_t>(a.gi_count_max) * a.gi_cu_count)
    return false;
  // Shifting by 22 turns bytes into MB and divides by the four slices at once: a bank of 65536 MB
  // gives 16384 per slice.
  for (uint32_t m = 0; m < n.node.NumMemoryBanks; ++m)
    if (n.mem != nullptr && n.mem[m].HeapType == HSA_HEAPTYPE_FRAME_BUFFER_PUBLIC &&
        (n.mem[m].SizeInBytes >> 22) != mem_per_gpu_slice_MB)
      return false;
  return true;
}

// Rebuilds the node array with the CPU nodes and the GPU that holds the instance, then resizes
// that GPU to the instance. The work is done on fresh copies, and *nodes_io, map, *props and a
// change only after the last step that can fail. On success the old array is freed, so pointers
// into it are no longer valid.
int FilterTopology(HsaSystemProperties *props, node_props_t **nodes_io, HSAuint32 *map, mig_device_t &a) {
  uint32_t count = props->NumNodes;
  node_props_t *nodes = *nodes_io;
  if (count == 0 || nodes == nullptr) {
    THUNK_LOG(QX_LOG_ERROR, "No MIG related gpu node exist\n");
    return -1;
  }
  // One bit of the 64-bit hidden_node_map stands for each node, so more nodes could not be
  // recorded.
  if (count > kMaxNodes) {
    THUNK_LOG(QX_LOG_ERROR, "Topology has %u nodes, more than %d\n", count, kMaxNodes);
    return -1;
  }
  uint32_t hidden_count_table[kMaxNodes + 1] = {};
  uint64_t hidden_node_map = 0;
  uint32_t hidden = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Number of hidden nodes before node i, which is how far its index moves down. With node 1 of
    // 0, 1 and 2 hidden, the entries are 0, 0, 1 and a closing 1, so node 2 becomes node 1.
    hidden_count_table[i] = hidden;
    // A GPU id of 0 marks a node without a GPU; such nodes stay regardless of the instance.
    bool keep = nodes[i].node.KFDGpuID == 0 || NodeMatches(nodes[i], a);
    if (!keep) {
      hidden_node_map |= uint64_t{1} << i;
      ++hidden;
    }
  }
  hidden_count_table[count] = hidden;
  uint32_t kept = count - hidden;
  if (kept == 0) {
    THUNK_LOG(QX_LOG_ERROR, "No MIG related gpu node exist\n");
    return -1;
  }
  auto *fresh = static_cast<node_props_t *>(std::calloc(kept, sizeof(node_props_t)));
  if (fresh == nullptr) {
    THUNK_LOG(QX_LOG_ERROR, "Malloc failed\n");
    return -1;
  }
  uint32_t out = 0;
  mig_device_t updated = a;
  uint32_t origin = origin_cu_counts;
  for (uint32_t i = 0; i < count; ++i) {
    if (hidden_node_map >> i & 1u)
      continue;
    const node_props_t &old = nodes[i];
    node_props_t &n = fresh[out++];
    n.node = old.node;
    bool ok = CopyArray(old.mem, old.node.NumMemoryBanks, &n.mem) && CopyArray(old.cache, old.node.NumCaches, &n.cache);
    // Makes room on the basis of one link per hidden node being dropped. NumIOLinks is then set to
    // the number really copied, and the loop never goes past the space allocated.
    int64_t links = static_cast<int64_t>(old.node.NumIOLinks) - hidden;
    n.node.NumIOLinks = 0;
    if (ok && links < 0)
      ok = false;
    if (ok && links > 0) {
      n.link = static_cast<HsaIoLinkProperties *>(std::calloc(static_cast<size_t>(links), sizeof(HsaIoLinkProperties)));
      ok = n.link != nullptr;
      uint32_t l = 0;
      for (uint32_t j = 0; ok && j < old.node.NumIOLinks && l < links; ++j) {
        HsaIoLinkProperties link = old.link[j];
        if (link.NodeTo < kMaxNodes && (hidden_node_map >> link.NodeTo & 1u))
          continue;
        if (link.NodeFrom > count || link.NodeTo > count)
          continue;
        // Both ends are renumbered with the table, so the links that remain refer to positions in
        // the new array.
        link.NodeFrom -= hidden_count_table[link.NodeFrom];
        link.NodeTo -= hidden_count_table[link.NodeTo];
        n.link[l++] = link;
      }
      n.node.NumIOLinks = l;
    }
    if (!ok) {
      THUNK_LOG(QX_LOG_ERROR, "Malloc failed\n");
      // out already includes the node that failed. Its arrays are either owned copies or the nulls
      // from calloc, so it can be freed with the rest.
      FreeNodes(fresh, out);
      return -1;
    }
    if (n.node.KFDGpuID != 0) {
      updated.gpu_id = n.node.KFDGpuID;
      // Taken before the core count is overwritten below: 256 cores, 2 SIMDs per CU and 1 XCC give
      // an original count of 128.
      if (n.node.NumSIMDPerCU != 0 && n.node.NumXcc != 0)
        origin = n.node.NumFComputeCores / n.node.NumSIMDPerCU / n.node.NumXcc;
      // The core count shrinks to the CI while the frame buffer shrinks to the GI: with 32 CUs, 2
      // SIMDs and 1 XCC, 64 cores are reported.
      n.node.NumFComputeCores = n.node.NumXcc * n.node.NumSIMDPerCU * a.ci_cu_count;
      for (uint32_t m = 0; m < n.node.NumMemoryBanks; ++m)
        if (n.mem[m].HeapType == HSA_HEAPTYPE_FRAME_BUFFER_PUBLIC)
          n.mem[m].SizeInBytes = static_cast<uint64_t>(a.gi_memory_size_MB) << 20;
    }
  }
  FreeNodes(nodes, count);
  *nodes_io = fresh;
  // Compacts the map in place, which works because w never passes i. With node 1 hidden, {0, 1, 2}
  // becomes {0, 2} in the first two entries; later entries keep old values and lie beyond the new
  // NumNodes.
  if (map != nullptr) {
    uint32_t w = 0;
    for (uint32_t i = 0; i < count; ++i)
      if (!(hidden_node_map >> i & 1u))
        map[w++] = map[i];
  }
  props->NumNodes = kept;
  a = updated;
  origin_cu_counts = origin;
  return 0;
}

// Needs the gpu_id that FilterTopology takes from the matching node, so it has to run after it.
int set_mig_process_info(const mig_device_t &a) {
  process_info info{static_cast<int32_t>(a.gpu_id), static_cast<int32_t>(a.gi_id), static_cast<int32_t>(a.ci_id)};
  if (set_process_info(&info) != 0) {
    THUNK_LOG(QX_LOG_ERROR, "Set process info with active MIG instance to qxmgr failed\n");
    return -1;
  }
  return 0;
}

uint32_t VgpuId(const mig_device_t &a) {
  // The lowest pipe of the GI serves as its id: pipe mask 1100 gives 2. CIs of the same GI
  // therefore share one id.
  return a.gi_pipe_mask == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(__builtin_ctz(a.gi_pipe_mask));
}

// Creates the instance with the memory and CUs of the whole GI; narrowing to the CI is left to the
// topology's core count and to check_cu_mask_field. The process is then switched to VGPU mode.
int activate_mig_device(const mig_device_t &a) {
  vgpu_create_args c{};
  c.gpu_id = a.gpu_id;
  c.vgpu_id = VgpuId(a);
  c.group_id = c.vgpu_id;
  c.indentifier = 0;
  c.vram_limit = static_cast<uint64_t>(a.gi_memory_size_MB) << 20;
  c.num_cu_mask = 128;
  std::memcpy(c.cu_mask, a.gi_cu_mask, sizeof c.cu_mask);
  THUNK_LOG(QX_LOG_DEBUG,
            "Create MIG instance via qxmgr: gpu_id(%u), vgpu_id(%u), group_id(%u), indentifier(%u), vram_limit(%llu), "
            "num_cu_mask(%u), cu_mask(0x%08x-0x%08x-0x%08x-0x%08x)\n",
            c.gpu_id, c.vgpu_id, static_cast<unsigned>(c.group_id), static_cast<unsigned>(c.indentifier),
            static_cast<unsigned long long>(c.vram_limit), c.num_cu_mask, c.cu_mask[0], c.cu_mask[1], c.cu_mask[2],
            c.cu_mask[3]);
  if (vgpu_create(&c) != 0) {
    THUNK_LOG(QX_LOG_ERROR, "Create MIG instance via qxmgr failed\n");
    return -1;
  }
  // The process mode is requested only once; a later activation creates its instance and stops
  // here.
  if (process_run_mode)
    return 0;
  process_run_mode = true;
  kfd_ioctl_set_process_mode_args m{};
  m.mode = KFD_PROCESS_VGPU_MODE;
  // The ioctl gets a bit mask rather than the id itself, so id 2 is passed as 4. The comparison
  // avoids shifting by 64 or more when VgpuId found no pipe.
  m.indentifier = c.vgpu_id < 64 ? uint64_t{1} << c.vgpu_id : 0;
  m.gpu_id = a.gpu_id;
  if (kmtIoctl(kfd_fd, KFD_IOC_SET_PROCESS_MODE, &m) != 0) {
    THUNK_LOG(QX_LOG_ERROR, "Set current process's run mode failed\n");
    return -1;
  }
  return 0;
}

// The active instance, or null while partitioning is on but none was chosen.
mig_device_t *Active() {
  if (mig_devices == nullptr || active_mig_device_index < 0 || active_mig_device_index >= mig_device_count)
    return nullptr;
  return &mig_devices[active_mig_device_index];
}

}  // namespace

extern "C" {

// Entry point that must run before the hooks. It returns 0 with nothing changed in the topology
// when partitioning is off, and 0 with the arguments rewritten when an instance is active.
// Otherwise it returns -1. The order is fixed: read the files, sort, choose, filter the topology,
// report to qxmgr, activate; each step uses what the previous ones stored.
int surface_mig_device(HsaSystemProperties **props, node_props_t **nodes, HSAuint32 **map_user_to_sysfs_node_id) {
  mig_mode = false;
  active_mig_device_index = -1;
  if (!check_mig_mode()) {
    THUNK_LOG(QX_LOG_NOTICE, "Current process will run without MIG mode\n");
    return 0;
  }
  mig_mode = true;
  THUNK_LOG(QX_LOG_NOTICE, "Current process will run with MIG mode\n");
  if (init_mig_config() != 0) {
    THUNK_LOG(QX_LOG_ERROR, "Initialize MIG configuration failed\n");
    return -1;
  }
  // Has to come before the selection, because readdir promises no order and the variable's index
  // would otherwise name different instances from run to run.
  std::sort(mig_devices, mig_devices + mig_device_count, compare_mig_device);
  THUNK_LOG(QX_LOG_DEBUG, "MIG device count: %d\n", mig_device_count);
  if (check_mig_device_envvar() != 0)
    return -1;
  mig_device_t &a = mig_devices[active_mig_device_index];
  // Distance in slices from the start of the GI to the start of the CI. GI mask 1100 and CI mask
  // 1000 give 4 - 3 = 1, a shift of 32 CUs at 32 per slice.
  int d = LowestBit1(a.ci_gpu_slice_mask) - LowestBit1(a.gi_gpu_slice_mask);
  if (d < 0) {
    active_mig_device_index = -1;
    return -1;
  }
  cu_mask_shift_count = d * static_cast<int>(cus_per_gpu_slice);
  THUNK_LOG(QX_LOG_DEBUG, "Cu mask shift count for current MIG instance: %u\n", static_cast<unsigned>(cu_mask_shift_count));
  // A failure from here on leaves no active instance, so the hooks refuse
  // rather than use a half-activated one.
  int rc = -1;
  if (props == nullptr || *props == nullptr || nodes == nullptr) {
    THUNK_LOG(QX_LOG_ERROR, "No MIG related gpu node exist\n");
  } else if (FilterTopology(*props, nodes, map_user_to_sysfs_node_id ? *map_user_to_sysfs_node_id : nullptr, a) ==
                 0 &&
             set_mig_process_info(a) == 0) {
    if (activate_mig_device(a) != 0)
      THUNK_LOG(QX_LOG_ERROR, "Activate the active MIG device failed\n");
    else
      rc = 0;
  }
  if (rc != 0) {
    active_mig_device_index = -1;
    return -1;
  }
  THUNK_LOG(QX_LOG_DEBUG, "Active MIG device info: cu count(%u), memory size(%uMB)\n", a.ci_cu_count,
            a.gi_memory_size_MB);
  return 0;
}

void free_mig_config() {
  std::free(mig_devices);
  mig_devices = nullptr;
  mig_device_count = 0;
  // Resetting the index along with the table makes Active return null until a new instance has
  // been chosen.
  active_mig_device_index = -1;
}

// CUs per XCC of the GPU before its node was shrunk; 0 until a topology has been filtered.
uint32_t get_origin_cu_count() { return origin_cu_counts; }

// Moves a caller's CU mask, numbered from the start of the CI, to the CI's place in the GI.
// Returns 0 on success or when nothing needs changing, and -1 on failure with the arguments
// untouched. *cu_mask must have come from malloc and hold at least four words, since it is read in
// full and may be freed.
int check_cu_mask_field(HSAuint32 *cu_count, HSAuint32 **cu_mask) {
  if (cu_count == nullptr || cu_mask == nullptr)
    return -1;
  if (!mig_mode)
    return 0;
  const mig_device_t *a = Active();
  if (a == nullptr)
    return -1;
  // A CI at the start of its GI needs no move, and the caller's mask and count are passed through
  // as they are.
  if (cu_mask_shift_count == 0)
    return 0;
  auto *mask = static_cast<HSAuint32 *>(std::calloc(4, sizeof(HSAuint32)));
  if (mask == nullptr)
    return -1;
  // Limits the request to the CI's own CUs before shifting; a CI of 32 CUs keeps only word 0 of
  // the input.
  for (uint32_t cu = 0; cu < a->ci_cu_count && cu < 128; ++cu)
    mask[cu / 32] |= 1u << (cu % 32);
  for (int i = 0; i < 4; ++i)
    mask[i] &= (*cu_mask)[i];
  THUNK_LOG(QX_LOG_DEBUG, "Input cu mask   [127:0]: %08x-%08x-%08x-%08x\n", mask[3], mask[2], mask[1], mask[0]);
  unsigned __int128 wide = 0;
  for (int i = 3; i >= 0; --i)
    wide = (wide << 32) | mask[i];
  // Shifting the joined 128 bits carries bits across word borders: 0000ffff in word 0 moved by 32
  // becomes 0000ffff in word 1. A shift by the full width is undefined in C++, hence the separate
  // case.
  wide = cu_mask_shift_count >= 128 ? 0 : wide << cu_mask_shift_count;
  for (int i = 0; i < 4; ++i)
    mask[i] = static_cast<HSAuint32>(wide >> (32 * i));
  THUNK_LOG(QX_LOG_DEBUG, "Shifted cu mask [127:0]: %08x-%08x-%08x-%08x\n", mask[3], mask[2], mask[1], mask[0]);
  // The old buffer is released and the caller becomes the owner of the new one.
  std::free(*cu_mask);
  *cu_mask = mask;
  *cu_count = 128;
  return 0;
}

// Three results: 1 when *size has been set from the active instance, 0 when partitioning is off
// and *size is untouched, and -1 on failure. A caller must therefore not treat 0 as an available
// size. The limit and the usage are those of the GI, queried by its vgpu id.
int check_avaliable_memory(uint32_t gpu_id, uint64_t *size) {
  if (size == nullptr)
    return -1;
  if (!mig_mode)
    return 0;
  const mig_device_t *a = Active();
  if (a == nullptr)
    return -1;
  if (gpu_id != a->gpu_id) {
    THUNK_LOG(QX_LOG_ERROR, "Input gpu id is invalid: %d\n", static_cast<int>(gpu_id));
    return -1;
  }
  vgpu_query_args q{};
  q.gpu_id = a->gpu_id;
  q.vgpu_id = VgpuId(*a);
  q.num_cu_mask = 128;
  if (vgpu_query_info(&q) != 0) {
    THUNK_LOG(QX_LOG_ERROR, "Query info of active MIG instance failed\n");
    return -1;
  }
  // Usage above the limit leaves nothing, not a wrapped-around count.
  *size = q.vram_usage >= q.vram_limit ? 0 : q.vram_limit - q.vram_usage;
  return 1;
}

}  // extern "C"
