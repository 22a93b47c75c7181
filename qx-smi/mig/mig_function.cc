// The `qx-smi mig` sub-command.  Every partition state is reached through
// the partition functions; the runner keeps nothing between calls.  Handles
// belong to the partition manager and are never freed here.
#include "qx-smi/mig/mig_function.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qx-smi/common/env_check.h"
#include "qx-smi/mig/dmi_mig.h"
#include "qx-smi/smi_functions.h"
#include "qx-smi/utils/logger.h"
#include "qx-smi/utils/tables.h"
#include "qx-smi/utils/utils.h"

namespace {

using Gpus = std::vector<dmiDevice_struct *>;
using Gis = std::vector<dmiGpuInstance_struct *>;
using Cis = std::vector<dmiComputeInstance_struct *>;
// (profile id, placement start or -1)
using ProfileTuples = std::vector<std::pair<unsigned, int>>;

// Coloured words that fill the %s places of the messages. In the escape sequences 31 is red, 32
// green and 33 yellow; the closing 0m resets the colour, without which the rest of the line and
// what follows would stay coloured.
constexpr const char *kFailed = "\033[31mfailed\033[0m";
constexpr const char *kFailedBang = "\033[31mfailed\033[0m!";
constexpr const char *kFalied = "\033[31mfalied\033[0m";
constexpr const char *kInvalid = "\033[31minvalid\033[0m";
constexpr const char *kNo = "\033[31mno\033[0m";
constexpr const char *kNot = "\033[31mnot\033[0m";
constexpr const char *kCannotName = "\033[31mCannot\033[0m";
constexpr const char *kSuccessful = "\033[32msuccessful\033[0m";
constexpr const char *kHint = "\033[33mHint\033[0m";

// The GPU-instance profile selectors asked for: 1, 2 and 4 slices.
constexpr unsigned kGiProfiles[] = {DMI_GPU_INSTANCE_PROFILE_1_SLICE, DMI_GPU_INSTANCE_PROFILE_2_SLICE,
                                    DMI_GPU_INSTANCE_PROFILE_4_SLICE};
// A device has four slices, so no query returns more than four handles or
// placements.
constexpr unsigned kMaxPerQuery = 4;

// The compute-instance profile selectors of a GPU instance of `slices`
// slices: every smaller or equal size but three slices.
std::vector<unsigned> CiProfiles(unsigned slices) {
  std::vector<unsigned> profiles;
  // Selectors count from zero, one below the slice count: a GPU instance of 2 slices gives
  // selectors 0 and 1. The second bound keeps a larger size from asking for a selector past the
  // last one, and a size of zero gives an empty list.
  for (unsigned k = 0; k < slices && k < DMI_COMPUTE_INSTANCE_PROFILE_COUNT; ++k)
    if (k != DMI_COMPUTE_INSTANCE_PROFILE_3_SLICE)
      profiles.push_back(k);
  return profiles;
}

// The status's text; a refusal for want of permission adds, for a user
// who is not root, that the command needs root.
std::string StatusText(nvmlReturn_t result) {
  // Starts as an empty string rather than null, because a std::string is built from it below even
  // if the lookup leaves the pointer alone.
  const char *text = "";
  dmiGetStatusString(nvmlReturnValueConversion(result), &text);
  return std::string(text) + (result == NVML_ERROR_NO_PERMISSION ? RootAdvice() : "");
}

// Runs one partition call; when it fails, prints `format` at `level` with
// the arguments and the call's status text, and the calling function
// returns false.
#define MIG_CALL_OR_FAIL(level, call, format, ...)                                 \
  do {                                                                             \
    nvmlReturn_t mig_call_result_ = (call);                                        \
    if (mig_call_result_ != NVML_SUCCESS) {                                        \
      SMI_LOG(level, format, __VA_ARGS__, StatusText(mig_call_result_).c_str());   \
      return false;                                                                \
    }                                                                              \
  } while (0)

// The cast matters for bytes above 127: where plain char is signed they would reach std::isxdigit
// as negative values, which is undefined behaviour.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Every character hexadecimal but those at the separator positions, which
// must be `sep`.
bool HexWithSeparators(const std::string &str, size_t size, std::initializer_list<std::pair<size_t, char>> seps) {
  // The length is settled first, so the loop can index the string up to `size` without leaving it.
  if (str.size() != size)
    return false;
  // Worked example for a bus id of 12 characters, "0000:3b:00.0": positions 4 and 7 must hold ':',
  // position 10 must hold '.', and the nine others must be hexadecimal digits.
  for (size_t i = 0; i < size; ++i) {
    auto sep = std::find_if(seps.begin(), seps.end(), [i](const std::pair<size_t, char> &s) { return s.first == i; });
    // A separator position takes exactly its own character, so a hexadecimal digit there fails,
    // just as a separator fails anywhere else.
    if (sep != seps.end() ? str[i] != sep->second : !IsHex(str[i]))
      return false;
  }
  return true;
}

// The 40 characters are three prefix letters, one joining character and the 36 of a bare UUID. The
// prefix is compared without regard to case, so "GPU" and "gpu" both match, and the length test
// comes first so that substr(4) has its 36 characters to hand on.
bool IsPrefixedUuid(const std::string &str, const char *prefix) {
  return str.size() == 40 && strncasecmp(str.c_str(), prefix, 3) == 0 && IsUuidFormat(str.substr(4));
}

// The one place where comma lists are cut up, so that devices, instance ids and profiles on the
// command line all follow the same splitting rule.
std::vector<std::string> SplitList(const std::string &text) {
  std::vector<std::string> pieces;
  SplitStr(text, ",", pieces, true);
  return pieces;
}

// A decimal identifier, converted as a signed 64-bit number (a number past
// that range raises std::out_of_range, "stol").  False for a value that no
// 32-bit identifier has, which would otherwise wrap round to a small one.
bool ReadId(const std::string &text, unsigned &id) {
  // std::stol raises std::invalid_argument for text that does not start with a number, so the
  // callers test the text with IsAllDigit first.
  long value = std::stol(text);
  // The range is checked in the wider type before narrowing: 4294967295 is still accepted, while
  // 4294967296 is refused instead of turning into 0. On refusal `id` keeps its former value.
  if (value < 0 || value > static_cast<long>(UINT32_MAX))
    return false;
  id = static_cast<unsigned>(value);
  return true;
}

// A linear search that leaves the vector in its order, which is the order in which the selected
// handles are later worked on. Handles are compared as pointers, so two names for one device count
// as equal when the lookups return the same handle.
template <typename T>
bool Contains(const std::vector<T> &v, const T &x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

// ---- Argument formats

bool IsPciBusFormat(const std::string &str) { return HexWithSeparators(str, 12, {{4, ':'}, {7, ':'}, {10, '.'}}); }

// Groups of 8, 4, 4, 4 and 12 hexadecimal digits with four dashes between them make 36 characters,
// which puts the dashes at 8, 13, 18 and 23. Upper and lower case digits both pass.
bool IsUuidFormat(const std::string &str) {
  return HexWithSeparators(str, 36, {{8, '-'}, {13, '-'}, {18, '-'}, {23, '-'}});
}

bool IsGpuUuidFormat(const std::string &str) { return IsPrefixedUuid(str, "gpu"); }

bool IsMigUuidFormat(const std::string &str) { return IsPrefixedUuid(str, "mig"); }

// Tests only the shape of a name such as "1g.4gb" or "1c.2g.8gb"; whether such a profile exists is
// decided later by the lookup in ParseCliInstanceProfileParameters.
bool IsShortInstanceProfileNameFormat(const std::string &str) {
  // Six characters is the shortest form, as in "1g.4gb". The ending is tested here because sscanf
  // only counts converted numbers and would return the same count with the final "gb" absent.
  if (str.size() < 6 || !std::isdigit(static_cast<unsigned char>(str[0])) || str.compare(str.size() - 2, 2, "gb") != 0)
    return false;
  int c = 0, g = 0, m = 0;
  // For "1c.2g.8gb" this scan stops at the 'c' after one number, so the result is 1 and the
  // three-number form below gets its turn.
  if (std::sscanf(str.c_str(), "%dg.%dgb", &g, &m) == 2)
    return g > 0;
  // The compute slices must be fewer than the GPU slices: "1c.2g.8gb" passes with 1 < 2, while
  // "2c.2g.8gb" is refused. A compute instance as large as its GPU instance is written in the
  // two-number form.
  if (std::sscanf(str.c_str(), "%dc.%dg.%dgb", &c, &g, &m) == 3)
    return c < g;
  return false;
}

// Ten characters are the four of "MIG " and the six of the shortest short name. The prefix is
// matched with its case and its space, and the rest goes through the short-name test.
bool IsLongInstanceProfileNameFormat(const std::string &str) {
  return str.size() >= 10 && str.compare(0, 4, "MIG ") == 0 && IsShortInstanceProfileNameFormat(str.substr(4));
}

namespace {

// ---- Selection

bool GetGpuDevices(Gpus &gpus) {
  // Collects the handles in index order, so that gpus[i] belongs to device index i. One handle
  // that can't be had fails the whole call, and the caller then reports that no device was found.
  unsigned gpu_count = 0;
  MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetCount(&gpu_count), "[%s] Get gpu device count %s! %s\n",
                   "GetGpuDevices", kFailed);
  if (gpu_count == 0)
    return false;
  // Sized in advance because each call writes its handle straight into its own element.
  gpus.assign(gpu_count, nullptr);
  for (unsigned i = 0; i < gpu_count; ++i) {
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetHandleByIndex(i, &gpus[i]),
                     "[%s] Get device handle of gpu %d %s! %s\n", "GetGpuDevices", i, kFailed);
  }
  return true;
}

// Turns a comma list of device names into handles, in the order given and without duplicates. A
// name may be a prefixed UUID, a PCI bus id or a plain index. The forms can't be confused, since
// the first needs dashes and the second colons, which a number has not. The first bad name ends
// the parse, with the handles found before it still in `gpus`.
bool ParseCliGpuParameters(const std::string &gpu_parameters, Gpus &gpus) {
  gpus.clear();
  for (const std::string &dev : SplitList(gpu_parameters)) {
    dmiDevice_struct *gpu = nullptr;
    nvmlReturn_t r;
    if (IsGpuUuidFormat(dev)) {
      r = nvmlDeviceGetHandleByUUID(dev.c_str(), &gpu);
    } else if (IsPciBusFormat(dev)) {
      r = nvmlDeviceGetHandleByPciBusId(dev.c_str(), &gpu);
    } else if (IsAllDigit(dev)) {
      unsigned index = 0;
      // An index too large for 32 bits is turned into an argument error, so it leaves through the
      // same path as an index that the library refuses.
      r = ReadId(dev, index) ? nvmlDeviceGetHandleByIndex(index, &gpu) : NVML_ERROR_INVALID_ARGUMENT;
    } else {
      SMI_ERROR("The input gpu device identifier is %s.\n", kInvalid);
      return false;
    }
    // The detail goes out at debug level only; DoMigFunction adds the error line that a user sees
    // at the usual levels.
    if (r != NVML_SUCCESS) {
      SMI_DEBUG("[%s] The input gpu device identifier is %s! %s\n", "ParseCliGpuParameters", kInvalid, StatusText(r).c_str());
      return false;
    }
    // One device may be named twice in different ways, for instance by its index and by its bus
    // id. A second entry would make a create request run twice on it, so the repeat is dropped
    // with a hint and is not an error.
    if (Contains(gpus, gpu)) {
      SMI_DEBUG("%s: Multiple input gpu device identifiers point to the same device handle...\n", kHint);
      continue;
    }
    gpus.push_back(gpu);
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gpu, &gpu_index), "[%s] Get gpu device's index %s! %s\n",
                     "ParseCliGpuParameters", kFailed);
  }
  return true;
}

// Gathers the profiles of the devices into one flat list, device by device and in the order of
// kGiProfiles, so two devices give six entries. The list doesn't record which device an entry came
// from, and a single failed query fails the whole call.
bool GetGpuInstanceProfilesInfo(const Gpus &gpus, std::vector<nvmlGpuInstanceProfileInfo_st> &gi_profiles_info) {
  gi_profiles_info.clear();
  for (dmiDevice_struct *gpu : gpus) {
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gpu, &gpu_index), "[%s] Get gpu device's index %s! %s\n",
                     "GetGpuInstanceProfilesInfo", kFailed);
    for (unsigned profile : kGiProfiles) {
      nvmlGpuInstanceProfileInfo_st info{};
      MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetGpuInstanceProfileInfo(gpu, profile, &info),
                       "[%s] Get gpu instance profile info in gpu %d %s! %s\n", "GetGpuInstanceProfilesInfo", gpu_index,
                       kFailed);
      gi_profiles_info.push_back(info);
    }
  }
  return true;
}

// Does for GPU instances what GetGpuInstanceProfilesInfo does for devices. The number of entries
// depends on the instance's size, since CiProfiles yields only the selectors that fit into its
// slices.
bool GetComputeInstanceProfilesInfo(const Gis &gis, std::vector<nvmlComputeInstanceProfileInfo_st> &ci_profiles_info) {
  ci_profiles_info.clear();
  for (dmiGpuInstance_struct *gi : gis) {
    nvmlGpuInstanceInfo_st gi_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(gi, &gi_info), "[%s] Get gpu instance info %s! %s\n",
                     "GetComputeInstanceProfilesInfo", kFailed);
    // The index serves the error message alone; it is fetched ahead of the loop so that a failing
    // profile query can name the device.
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gi_info.device, &gpu_index),
                     "[%s] Get gpu device's index %s! %s\n", "GetComputeInstanceProfilesInfo", kFailed);
    for (unsigned profile : CiProfiles(gi_info.placement.size)) {
      nvmlComputeInstanceProfileInfo_st info{};
      MIG_CALL_OR_FAIL(
          utils::kLogDebug,
          nvmlGpuInstanceGetComputeInstanceProfileInfo(gi, profile, DMI_COMPUTE_INSTANCE_ENGINE_PROFILE_SHARED, &info),
          "[%s] Get compute instance profile info in gpu %d gpu instance %d %s! %s\n", "GetComputeInstanceProfilesInfo",
          gpu_index, gi_info.id, kFailed);
      ci_profiles_info.push_back(info);
    }
  }
  return true;
}

}  // namespace

// Reads a comma list of `profile` or `profile:start` pieces, where the profile is a numeric id or
// a name in short or long form, and resolves each against `valid_profiles`. With "2g.8gb:2" the
// start becomes 2, the name becomes "MIG 2g.8gb", and the pair stored is that name's id with 2.
// Order and repeats are kept, so naming a profile twice asks for two instances. The first invalid
// piece ends the parse with false.
bool ParseCliInstanceProfileParameters(const std::string &cli_profile_parameters,
                                       const std::unordered_map<std::string, unsigned> &valid_profiles,
                                       ProfileTuples &profile_ids) {
  profile_ids.clear();
  // Taken by value because the loop cuts off the placement and may put a prefix in front.
  for (std::string profile : SplitList(cli_profile_parameters)) {
    bool valid = true;
    // The value -1 means that no placement was asked for, and the create functions test for it to
    // choose their call. It can't clash with user input, since only digits are accepted after the
    // colon.
    int placement = -1;
    size_t colon = profile.find(':');
    if (colon != std::string::npos) {
      std::string start = profile.substr(colon + 1);
      // The cut is made at the first colon, so "1:2:3" leaves "2:3" here, which is not all digits
      // and makes the piece invalid. A number beyond the range of int raises std::out_of_range
      // from std::stoi.
      if (IsAllDigit(start))
        placement = std::stoi(start);
      else
        valid = false;
      profile.erase(colon);
    }
    unsigned id = 0;
    // The empty branch lets a bad placement skip the lookup and go straight to the shared error
    // below.
    if (!valid) {
    } else if (IsAllDigit(profile)) {
      // The number stays in its wide type for the comparison, so that 4294967296 matches no id
      // instead of being cut down to 0. The map is keyed by name, hence the search through its
      // values.
      unsigned long wanted = std::stoul(profile);
      auto entry =
          std::find_if(valid_profiles.begin(), valid_profiles.end(),
                       [wanted](const std::pair<const std::string, unsigned> &e) { return e.second == wanted; });
      valid = entry != valid_profiles.end();
      if (valid)
        id = entry->second;
    } else if (IsLongInstanceProfileNameFormat(profile) || IsShortInstanceProfileNameFormat(profile)) {
      // The keys of the map carry the "MIG " prefix, so a short name has to gain it before the
      // lookup. After the format tests the first character can only be 'M' or a digit, which makes
      // it enough to tell the two forms apart.
      if (profile[0] != 'M')
        profile = "MIG " + profile;
      auto entry = valid_profiles.find(profile);
      valid = entry != valid_profiles.end();
      if (valid)
        id = entry->second;
    } else {
      valid = false;
    }
    if (!valid) {
      SMI_ERROR("The input instance profile tuple is %s.\n", kInvalid);
      return false;
    }
    profile_ids.emplace_back(id, placement);
  }
  return true;
}

namespace {

// A later profile of the same name replaces the earlier one's id.
template <typename Info>
std::unordered_map<std::string, unsigned> ProfileMap(const std::vector<Info> &profiles) {
  // Merges the reports of all the selected devices or GPU instances into one table. A name offered
  // by just one of them is therefore accepted for the whole selection, and it is the create call
  // on each target that settles whether the profile can be used there.
  std::unordered_map<std::string, unsigned> map;
  for (const Info &p : profiles)
    map[p.name] = p.id;
  return map;
}

// Fetches the profiles afresh from the selected devices and resolves the user's list against them,
// so an id or name is accepted only if some selected device reports it.
bool ParseCliGpuInstanceProfileParameters(const std::string &gi_profile_parameters, const Gpus &gpus,
                                          ProfileTuples &profile_ids) {
  std::vector<nvmlGpuInstanceProfileInfo_st> valid_profiles;
  if (!GetGpuInstanceProfilesInfo(gpus, valid_profiles)) {
    SMI_DEBUG("[%s] Get gpu instance profiles' info %s.\n", "ParseCliGpuInstanceProfileParameters", kFailed);
    return false;
  }
  return ParseCliInstanceProfileParameters(gi_profile_parameters, ProfileMap(valid_profiles), profile_ids);
}

// The counterpart for compute instances: the valid set depends on the sizes of the selected GPU
// instances, so these must have been selected before the call.
bool ParseCliComputeInstanceProfileParameters(const std::string &ci_profile_parameters, const Gis &gis,
                                              ProfileTuples &profile_ids) {
  std::vector<nvmlComputeInstanceProfileInfo_st> valid_profiles;
  if (!GetComputeInstanceProfilesInfo(gis, valid_profiles)) {
    SMI_DEBUG("[%s] Get compute instance profiles' info %s.\n", "ParseCliComputeInstanceProfileParameters", kFailed);
    return false;
  }
  return ParseCliInstanceProfileParameters(ci_profile_parameters, ProfileMap(valid_profiles), profile_ids);
}

// Walks devices, then profiles, and appends the instances found under each, so the result is
// grouped by device and within it by profile. False means either that a query failed or that there
// are no instances; DoMigFunction treats both as an empty-handed search and goes on.
bool GetGpuInstances(const Gpus &gpus, Gis &gis) {
  gis.clear();
  for (dmiDevice_struct *gpu : gpus) {
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gpu, &gpu_index), "[%s] Get gpu device's index %s! %s\n",
                     "GetGpuInstances", kFailed);
    // A device out of partition mode has no instances; the others are
    // listed all the same.
    unsigned current_mode = DMI_MIG_MODE_NONE, pending_mode = DMI_MIG_MODE_NONE;
    if (nvmlDeviceGetMigMode(gpu, &current_mode, &pending_mode) != NVML_SUCCESS ||
        current_mode != DMI_MIG_MODE_ENABLE)
      continue;
    for (unsigned profile : kGiProfiles) {
      // Two numbers are in play here: `profile` is the selector that asks for a description, and
      // info.id is the profile's id, which the instance calls take. They must not be exchanged.
      nvmlGpuInstanceProfileInfo_st info{};
      MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetGpuInstanceProfileInfo(gpu, profile, &info),
                       "[%s] Get gpu instance profile info in gpu %d %s! %s\n", "GetGpuInstances", gpu_index, kFailed);
      // The call below is given no array size, so kMaxPerQuery must be at least as large as the
      // number of handles it can write. A device with more slices would need the constant raised
      // first.
      dmiGpuInstance_struct *gis_temp[kMaxPerQuery] = {};
      unsigned gis_count_temp = 0;
      MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetGpuInstances(gpu, info.id, gis_temp, &gis_count_temp),
                       "[%s] Get gpu instances' handle in gpu %d %s! %s\n", "GetGpuInstances", gpu_index, kFailedBang);
      // The count comes from the library, so it is capped at the array's length before it is used
      // as the end of the range.
      gis.insert(gis.end(), gis_temp, gis_temp + std::min(gis_count_temp, kMaxPerQuery));
    }
  }
  return !gis.empty();
}

// Looks up each id on each selected device, because instance ids are local to a device: id 1 with
// two devices can yield two handles. Text that is not a number is passed over, and an id that a
// device lacks is only noted at debug level. The call fails when nothing at all was found, or when
// a device's index can't be read for such a note.
bool ParseCliGpuInstanceParameters(const std::string &gi_id_parameters, const Gpus &gpus, Gis &gis) {
  gis.clear();
  for (const std::string &gi_id : SplitList(gi_id_parameters)) {
    if (!IsAllDigit(gi_id))
      continue;
    for (dmiDevice_struct *gpu : gpus) {
      unsigned id = 0;
      // The outcome depends on the text alone and not on the device, so an id out of range leaves
      // the device loop at once and the next id is tried.
      if (!ReadId(gi_id, id))
        break;
      dmiGpuInstance_struct *gi = nullptr;
      if (nvmlDeviceGetGpuInstanceById(gpu, id, &gi) != NVML_SUCCESS) {
        unsigned index = 0;
        MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gpu, &index),
                         "[%s] Get gpu device's index \033[31mfailed\033[0m. %s\n", "ParseCliGpuInstanceParameters");
        SMI_DEBUG("%s: gpu instance identifier %d is not found in gpu %d, ignored.\n", kHint, id, index);
        continue;
      }
      // With "1,1" the second lookup returns a handle that is already listed. Keeping it once
      // matters for destroying, where a second pass would use a handle whose instance is gone.
      if (Contains(gis, gi))
        SMI_DEBUG("%s: multiple input gpu instance identifiers point to the same handle...\n", kHint);
      else
        gis.push_back(gi);
    }
  }
  if (gis.empty()) {
    SMI_ERROR("The input gpu instance identifier is %s.\n", kInvalid);
    return false;
  }
  return true;
}

// The same walk as GetGpuInstances, one level down: for each GPU instance it goes through the
// profiles that fit its size and appends the compute instances of each. An empty result gives
// false as well, so false alone doesn't prove that a query failed.
bool GetComputeInstances(const Gis &gis, Cis &cis) {
  cis.clear();
  for (dmiGpuInstance_struct *gi : gis) {
    nvmlGpuInstanceInfo_st gi_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(gi, &gi_info), "[%s] Get gpu instance info %s! %s\n",
                     "GetComputeInstances", kFailed);
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gi_info.device, &gpu_index),
                     "[%s] Get gpu device's index %s! %s\n", "GetComputeInstances", kFailed);
    // The slice count bounds the selectors, so a GPU instance is not asked about profiles larger
    // than itself, a query whose failure would end the whole listing.
    for (unsigned profile : CiProfiles(gi_info.placement.size)) {
      nvmlComputeInstanceProfileInfo_st info{};
      MIG_CALL_OR_FAIL(
          utils::kLogDebug,
          nvmlGpuInstanceGetComputeInstanceProfileInfo(gi, profile, DMI_COMPUTE_INSTANCE_ENGINE_PROFILE_SHARED, &info),
          "[%s] Get compute instance profile info in gpu %d gpu instance %d %s! %s\n", "GetComputeInstances", gpu_index,
          gi_info.id, kFailedBang);
      // Filled by a call that is not told the array's size, so the limit of four per query must
      // hold here too.
      dmiComputeInstance_struct *cis_temp[kMaxPerQuery] = {};
      unsigned cis_count_temp = 0;
      MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetComputeInstances(gi, info.id, cis_temp, &cis_count_temp),
                       "[%s] Get handle of gpu instance %d in gpu %d %s! %s\n", "GetComputeInstances", gi_info.id,
                       gpu_index, kFailedBang);
      cis.insert(cis.end(), cis_temp, cis_temp + std::min(cis_count_temp, kMaxPerQuery));
    }
  }
  return !cis.empty();
}

// Compute instance ids are local to a GPU instance, so each id is tried in each selected one and
// may match in several. As with GPU instance ids, misses and non-numbers are passed over, and the
// call fails if the list ends up empty, which is also what happens when `gis` is empty.
bool ParseCliComputeInstanceParameters(const std::string &ci_id_parameters, const Gis &gis, Cis &cis) {
  cis.clear();
  for (const std::string &ci_id : SplitList(ci_id_parameters)) {
    if (!IsAllDigit(ci_id))
      continue;
    for (dmiGpuInstance_struct *gi : gis) {
      unsigned id = 0;
      if (!ReadId(ci_id, id))
        break;
      dmiComputeInstance_struct *ci = nullptr;
      if (nvmlGpuInstanceGetComputeInstanceById(gi, id, &ci) != NVML_SUCCESS) {
        // The GPU instance and device are looked up only to word the hint, yet a failure of either
        // lookup ends the parse with false.
        nvmlGpuInstanceInfo_st gi_info{};
        MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(gi, &gi_info),
                         "[%s] Get gpu instance's info %s! %s\n", "ParseCliComputeInstanceParameters", kFailed);
        unsigned gpu_index = 0;
        MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gi_info.device, &gpu_index),
                         "[%s] Get gpu device's index %s! %s\n", "ParseCliComputeInstanceParameters", kFailed);
        SMI_DEBUG("%s: compute instance identifier %d is not found in gpu %d gpu instance %d, ignored.\n", kHint, id,
                  gpu_index, gi_info.id);
        continue;
      }
      // Repeated ids collapse to one handle, so that a destroy request reaches each instance once.
      if (Contains(cis, ci))
        SMI_DEBUG("%s: multiple input compute instance identifiers point to the same handle...\n", kHint);
      else
        cis.push_back(ci);
    }
  }
  if (cis.empty()) {
    SMI_ERROR("The input compute instance identifier is %s.\n", kInvalid);
    return false;
  }
  return true;
}

// ---- Listings: every query first, then the whole output at once.

// "{0,2}:2": the starts, and the size they share.
template <typename Placement>
std::string PlacementText(const Placement *placements, unsigned count) {
  // Capped because the count is the library's, while the callers' arrays hold kMaxPerQuery
  // entries.
  count = std::min(count, kMaxPerQuery);
  std::string text = "{";
  for (unsigned i = 0; i < count; ++i)
    text += (i ? "," : "") + std::to_string(placements[i].start);
  // The size is read from the last entry, on the understanding that the placements of one profile
  // are all equally large. With no placement there is no entry to read, and the text is "{}:0".
  return text + "}:" + std::to_string(count ? placements[count - 1].size : 0);
}

// Puts two numbers into one table cell. The format must take exactly two unsigned values: "%u:%u"
// with 2 and 2 gives "2:2" for a start and a size, and "%u/%u" gives free over total.
std::string Cell(const char *format, unsigned a, unsigned b) { return StrFormat(format, a, b); }

// Writes one line for each selected device and, beneath it, one for each partition device found on
// it. The count of all devices is needed even when only one is selected, since it sets the range
// of indices to try.
bool DoMigOptionListGpu(const Gpus &gpus) {
  unsigned all_gpu_count = 0;
  MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetCount(&all_gpu_count), "[%s] Get all gpu count %s! %s\n",
                   "DoMigOptionListGpu", kFalied);
  // Gathers all the lines, so a query that fails part of the way leaves nothing half printed.
  std::string output_str;
  char output_buffer[1024];
  for (dmiDevice_struct *gpu : gpus) {
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gpu, &gpu_index), "[%s] Get gpu index %s! %s\n",
                     "DoMigOptionListGpu", kFalied);
    nvmlDeviceAttributes_st device_attr{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetAttributes(gpu, &device_attr),
                     "[%s] Get attributes of gpu %d %s! %s\n", "DoMigOptionListGpu", gpu_index, kFailed);
    // The terminator is forced before strlen reads the name, in case the text fills the whole
    // array.
    device_attr.name[sizeof device_attr.name - 1] = '\0';
    size_t len = std::strlen(device_attr.name);
    // Appends the memory size in the space left behind the name; snprintf cuts the text short if
    // it doesn't fit. The shift by 10 divides by 1024 and drops the rest, so 16384 MB becomes " 16
    // GB".
    std::snprintf(device_attr.name + len, sizeof device_attr.name - len, " %d GB",
                  static_cast<int>(device_attr.memory_size_MB >> 10));
    std::snprintf(output_buffer, sizeof output_buffer, "GPU %2d: Maravel %-16s (UUID: Not Suppored Yet)\n", gpu_index,
                  device_attr.name);
    output_str += output_buffer;

    unsigned max_mig_dev = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetMaxMigDeviceCount(gpu, &max_mig_dev),
                     "[%s] Get max mig device count supported in gpu %d %s! %s\n", "DoMigOptionListGpu", gpu_index,
                     kFailed);
    // Partition-device indices count across all devices of the node.
    unsigned long long range = static_cast<unsigned long long>(max_mig_dev) * all_gpu_count;
    // With at most 4 partition devices on a GPU and 2 GPUs in the node, indices 0 to 7 are tried
    // on each selected GPU. The product is formed in 64 bits so that it can't overflow before the
    // comparison.
    for (unsigned i = 0; i < range; ++i) {
      dmiDevice_struct *mig_device = nullptr;
      nvmlReturn_t r = nvmlDeviceGetMigDeviceHandleByIndex(gpu, i, &mig_device);
      // These two results mean that the index has no partition device on this GPU. The loop goes
      // on instead of stopping, because the indices in use may have gaps and a higher one can
      // still exist.
      if (r == NVML_ERROR_NOT_SUPPORTED || r == NVML_ERROR_NOT_FOUND)
        continue;
      if (r != NVML_SUCCESS) {
        SMI_DEBUG("[%s] Get handle of mig device %d in gpu %d %s! %s\n", "DoMigOptionListGpu", i, gpu_index, kFailed,
                  StatusText(r).c_str());
        return false;
      }
      // The structure still holds the GPU's own name and memory size, so it is cleared before it
      // is filled for the partition device.
      device_attr = {};
      MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetAttributes(mig_device, &device_attr),
                       "[%s] Get attributes of mig device %d in gpu %d %s! %s\n", "DoMigOptionListGpu", i, gpu_index,
                       kFailed);
      device_attr.name[sizeof device_attr.name - 1] = '\0';
      // Both texts are printed with %s, which reads up to a terminator, so each array is given one
      // in its last element.
      device_attr.uuid[sizeof device_attr.uuid - 1] = '\0';
      std::snprintf(output_buffer, sizeof output_buffer, "   %-16s Device %2d: (UUID: %-40s)\n", device_attr.name, i,
                    device_attr.uuid);
      output_str += output_buffer;
    }
  }
  // Nothing has been gathered when no device is selected, and then only the flush remains.
  if (!output_str.empty())
    std::fputs(output_str.c_str(), stdout);
  std::fflush(stdout);
  return true;
}

// Builds one table row for each GPU instance. An instance knows only the id of its profile, so the
// name is found by going through the device's profiles until the ids agree. Since the table is
// printed at the end, a failure on any instance leaves no partial table.
bool DoMigOptionListGpuInstance(const Gis &gis) {
  const char *name = "DoMigOptionListGpuInstance";
  utils::Table table({"GPU Instances", "GPU", "Name", "Profile\nID", "Instances\nID", "Placement\nStart:Size"});
  for (dmiGpuInstance_struct *gi : gis) {
    nvmlGpuInstanceInfo_st gi_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(gi, &gi_info), "[%s] Get gpu instance info %s! %s\n",
                     name, kFailed);
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gi_info.device, &gpu_index), "[%s] Get gpu index %s! %s\n",
                     name, kFalied);
    std::string gi_name;
    // The profiles are queried anew for each instance, because the instances in the list may
    // belong to different devices.
    for (unsigned profile : kGiProfiles) {
      nvmlGpuInstanceProfileInfo_st info{};
      MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetGpuInstanceProfileInfo(gi_info.device, profile, &info),
                       "[%s] Get gpu instance profile info in gpu %d %s! %s\n", name, gpu_index, kFailed);
      // strnlen stops at the end of the array, so a name that fills it without a terminator is
      // still copied correctly.
      if (info.id == gi_info.profile_id)
        gi_name.assign(info.name, strnlen(info.name, sizeof info.name));
    }
    // Still empty when none of the three profiles has the instance's profile id. The listing is
    // given up then, rather than showing a row without a name.
    if (gi_name.empty()) {
      SMI_DEBUG("[%s] %s get the name of gpu instance %d in gpu %d.\n", name, kCannotName, gi_info.id, gpu_index);
      return false;
    }
    table.AddRowValue({std::to_string(gpu_index), gi_name, std::to_string(gi_info.profile_id),
                       std::to_string(gi_info.id), Cell("%u:%u", gi_info.placement.start, gi_info.placement.size)},
                      true);
  }
  table.PrintTable();
  return true;
}

// The compute-instance form of DoMigOptionListGpuInstance, with the same matching of profile ids
// to find the name and the same rule that one failure suppresses the table.
bool DoMigOptionListComputeInstance(const Cis &cis) {
  const char *name = "DoMigOptionListComputeInstance";
  utils::Table table({"Compute Instances", "GPU", "GPU Instance\nID", "Name", "Profile\nID", "Instances\nID",
                      "Placement\nStart:Size"});
  for (dmiComputeInstance_struct *ci : cis) {
    nvmlComputeInstanceInfo_st ci_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlComputeInstanceGetInfo(ci, &ci_info),
                     "[%s] Get compute instance info %s! %s\n", name, kFailed);
    // The parent is needed twice: its size selects the profiles to search for the name, and its id
    // fills a column, since a compute instance id has meaning only together with it.
    nvmlGpuInstanceInfo_st gi_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(ci_info.gpu_instance, &gi_info),
                     "[%s] Get gpu instance info %s! %s\n", name, kFailed);
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(ci_info.device, &gpu_index), "[%s] Get gpu index %s! %s\n",
                     name, kFalied);
    std::string ci_name;
    for (unsigned profile : CiProfiles(gi_info.placement.size)) {
      nvmlComputeInstanceProfileInfo_st info{};
      MIG_CALL_OR_FAIL(utils::kLogDebug,
                       nvmlGpuInstanceGetComputeInstanceProfileInfo(ci_info.gpu_instance, profile,
                                                                    DMI_COMPUTE_INSTANCE_ENGINE_PROFILE_SHARED, &info),
                       "[%s] Get compute instance profile info in gpu %d gpu instance %d %s! %s\n", name, gpu_index,
                       gi_info.id, kFailed);
      // Compares the id in the description with the id stored in the instance; the selector
      // `profile` is not an id and would not do here.
      if (info.id == ci_info.profile_id)
        ci_name.assign(info.name, strnlen(info.name, sizeof info.name));
    }
    if (ci_name.empty()) {
      SMI_DEBUG("[%s] %s get the name of compute instance %d in gpu instance %d.\n", name, kCannotName, ci_info.id,
                gi_info.id);
      return false;
    }
    table.AddRowValue(
        {std::to_string(gpu_index), std::to_string(gi_info.id), ci_name, std::to_string(ci_info.profile_id),
         std::to_string(ci_info.id), Cell("%u:%u", ci_info.placement.start, ci_info.placement.size)},
        true);
  }
  table.PrintTable();
  return true;
}

// Builds a row for each profile of each device, whether or not an instance of it exists, so it
// also works on a device that has not been divided yet.
bool DoMigOptionListGpuInstanceProfile(const Gpus &gpus) {
  const char *name = "DoMigOptionListGpuInstanceProfile";
  utils::Table table(
      {"GPU Instance Profiles", "GPU", "Name", "Profile\nID", "Instances\nFree/Total", "Memory\nGiB\n", "CU"});
  for (dmiDevice_struct *gpu : gpus) {
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gpu, &gpu_index), "[%s] Get gpu index %s! %s\n", name,
                     kFalied);
    for (unsigned profile : kGiProfiles) {
      nvmlGpuInstanceProfileInfo_st info{};
      MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetGpuInstanceProfileInfo(gpu, profile, &info),
                       "[%s] Get gpu instance profile info in gpu %d %s %s\n", name, gpu_index, kFailed);
      // Capacity is asked for by the profile's id and not by its selector, so the description has
      // to be fetched first.
      unsigned profile_remaining_capacity = 0;
      MIG_CALL_OR_FAIL(utils::kLogDebug,
                       nvmlDeviceGetGpuInstanceRemainingCapacity(gpu, info.id, &profile_remaining_capacity),
                       "[%s] Get gpu instance remaining capacity in gpu %d %s! %s\n", name, gpu_index, kFailed);
      // The fourth cell shows what can still be created over the most that the profile allows, for
      // instance "3/4". Memory is divided by 1024 with the shift, so 4096 MB shows as 4.
      table.AddRowValue({std::to_string(gpu_index), std::string(info.name, strnlen(info.name, sizeof info.name)),
                         std::to_string(info.id), Cell("%u/%u", profile_remaining_capacity, info.gi_count_max),
                         StrFormat("%d", static_cast<int>(info.memory_size_MB >> 10)), std::to_string(info.cu_count)},
                        true);
    }
  }
  table.PrintTable();
  return true;
}

// Works per GPU instance, because the profiles that fit and the capacity left are those of the
// instance and not of the device. The same profile can thus appear in several rows with different
// free counts.
bool DoMigOptionListComputeInstanceProfile(const Gis &gis) {
  const char *name = "DoMigOptionListComputeInstanceProfile";
  utils::Table table({"Compute Instance Profiles", "GPU", "GPU Instance\nID", "Name", "Profile\nID",
                      "Instances\nFree/Total", "Exclusive\nCU"});
  for (dmiGpuInstance_struct *gi : gis) {
    nvmlGpuInstanceInfo_st gi_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(gi, &gi_info), "[%s] Get gpu instance info %s! %s\n",
                     name, kFalied);
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gi_info.device, &gpu_index), "[%s] Get gpu index %s! %s\n",
                     name, kFalied);
    for (unsigned profile : CiProfiles(gi_info.placement.size)) {
      nvmlComputeInstanceProfileInfo_st info{};
      MIG_CALL_OR_FAIL(
          utils::kLogDebug,
          nvmlGpuInstanceGetComputeInstanceProfileInfo(gi, profile, DMI_COMPUTE_INSTANCE_ENGINE_PROFILE_SHARED, &info),
          "[%s] Get compute instance profile info in gpu %d gpu instance %d %s! %s\n", name, gpu_index, gi_info.id,
          kFailed);
      // Asked of the GPU instance itself, so the number counts what still fits inside that one.
      unsigned profile_remaining_capacity = 0;
      MIG_CALL_OR_FAIL(utils::kLogDebug,
                       nvmlGpuInstanceGetComputeInstanceRemainingCapacity(gi, info.id, &profile_remaining_capacity),
                       "[%s] Get compute instance remaining capacity in gpu %d gpu instance %d %s! %s\n", name,
                       gpu_index, gi_info.id, kFailed);
      // The profile that spans the whole GPU instance, the default one.
      std::string id = std::to_string(info.id) + (info.gpu_slice_count == gi_info.placement.size ? "*" : "");
      table.AddRowValue({std::to_string(gpu_index), std::to_string(gi_info.id),
                         std::string(info.name, strnlen(info.name, sizeof info.name)), id,
                         Cell("%u/%u", profile_remaining_capacity, info.ci_count_max), std::to_string(info.cu_count)},
                        true);
    }
  }
  table.PrintTable();
  return true;
}

// Prints a line for each device and profile with the starts where an instance may lie. For a
// profile with id 5 that can start at 0 or 2 and covers 2 slices, the line reads "GPU 0 Profile ID
// 5 Placements: {0,2}:2". These starts are the values that a user gives after the colon when
// creating.
bool DoMigOptionListGpuInstancePossiblePlacement(const Gpus &gpus) {
  const char *name = "DoMigOptionListGpuInstancePossiblePlacement";
  std::ostringstream lines;
  for (dmiDevice_struct *gpu : gpus) {
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gpu, &gpu_index), "[%s] Get gpu index %s! %s\n", name,
                     kFalied);
    for (unsigned profile : kGiProfiles) {
      nvmlGpuInstanceProfileInfo_st info{};
      MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetGpuInstanceProfileInfo(gpu, profile, &info),
                       "[%s] Get gpu instance profile info in gpu %d %s! %s\n", name, gpu_index, kFailed);
      // Zeroed, and as long as the cap in PlacementText, so the text can only be made from
      // elements that exist.
      nvmlGpuInstancePlacement_st placements[kMaxPerQuery] = {};
      unsigned placements_count = 0;
      MIG_CALL_OR_FAIL(utils::kLogDebug,
                       nvmlDeviceGetGpuInstancePossiblePlacements(gpu, info.id, placements, &placements_count),
                       "[%s] Get gpu instance possible placements in gpu %d %s! %s\n", name, gpu_index, kFailed);
      lines << "GPU " << gpu_index << " Profile ID " << info.id
            << " Placements: " << PlacementText(placements, placements_count) << "\n";
    }
  }
  std::fputs(lines.str().c_str(), stdout);
  std::fflush(stdout);
  return true;
}

// Does the same for the selected GPU instances. The "GI" field is part of the line because profile
// ids and starts repeat from one GPU instance to the next.
bool DoMigOptionListComputeInstancePossiblePlacement(const Gis &gis) {
  const char *name = "DoMigOptionListComputeInstancePossiblePlacement";
  std::ostringstream lines;
  for (dmiGpuInstance_struct *gi : gis) {
    nvmlGpuInstanceInfo_st gi_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(gi, &gi_info), "[%s] Get gpu instance info %s! %s\n",
                     name, kFailed);
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gi_info.device, &gpu_index), "[%s] Get gpu index %s! %s\n",
                     name, kFailed);
    for (unsigned profile : CiProfiles(gi_info.placement.size)) {
      nvmlComputeInstanceProfileInfo_st info{};
      MIG_CALL_OR_FAIL(
          utils::kLogDebug,
          nvmlGpuInstanceGetComputeInstanceProfileInfo(gi, profile, DMI_COMPUTE_INSTANCE_ENGINE_PROFILE_SHARED, &info),
          "[%s] Get compute instance profile info in gpu %d gpu instance %d %s! %s\n", name, gpu_index, gi_info.id,
          kFailed);
      nvmlComputeInstancePlacement_st placements[kMaxPerQuery] = {};
      unsigned placements_count = 0;
      MIG_CALL_OR_FAIL(utils::kLogDebug,
                       nvmlGpuInstanceGetComputeInstancePossiblePlacements(gi, info.id, placements, &placements_count),
                       "[%s] Get compute instance possible placements in gpu %d gpu instance %d %s! %s\n", name,
                       gpu_index, gi_info.id, kFailed);
      lines << "GPU " << gpu_index << " GI " << gi_info.id << " Profile ID " << info.id
            << " Placements: " << PlacementText(placements, placements_count) << "\n";
    }
  }
  std::fputs(lines.str().c_str(), stdout);
  std::fflush(stdout);
  return true;
}

// ---- Create and destroy: in order, stopping at the first failure; what
// was done before it stays.

bool DoMigOptionCreateGpuInstance(const MigOptions &opts, const ProfileTuples &profile_ids, const Gpus &gpus) {
  // Creates each requested profile on each selected device, so two profiles on two devices make
  // four GPU instances. With create_default_ci each one is followed at once by a compute instance
  // that fills it.
  const char *name = "DoMigOptionCreateGpuInstance";
  // A GPU instance and its default compute instance are made by two calls:
  // should this process die between them, the next start destroys the GPU
  // instance, so the pair is made whole or not at all.
  struct ComputeInstanceFollows {
    // Remembers whether the guard switched the setting on, so that the destructor undoes only what
    // the constructor did.
    bool on;
    explicit ComputeInstanceFollows(bool o) : on(o) {
      if (on)
        MigManager::Instance()->SetComputeInstanceFollows(true);
    }
    // Runs on each way out of the function, including the returns inside MIG_CALL_OR_FAIL. Without
    // it a failed create would leave the setting on for later calls in the same process.
    ~ComputeInstanceFollows() {
      if (on)
        MigManager::Instance()->SetComputeInstanceFollows(false);
    }
  } follows(opts.create_default_ci);
  for (dmiDevice_struct *gpu : gpus) {
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gpu, &gpu_index), "[%s] Get gpu device's index %s.\n %s\n",
                     name, kFailed);
    for (const auto &[profile_id, start] : profile_ids) {
      dmiGpuInstance_struct *gi_handle = nullptr;
      // Without a requested start the plain call is used, which leaves the choice of place to the
      // partition manager.
      if (start == -1) {
        MIG_CALL_OR_FAIL(utils::kLogError, nvmlDeviceCreateGpuInstance(gpu, profile_id, &gi_handle),
                         "Create gpu instance with profile %d in gpu %d %s! %s\n", profile_id, gpu_index, kFailed);
      } else {
        // Only the start comes from the user; the size is passed as 0. The cast can't meet a
        // negative number, since -1 took the other branch and the parser accepts digits only.
        nvmlGpuInstancePlacement_st placement{static_cast<unsigned>(start), 0};
        MIG_CALL_OR_FAIL(utils::kLogError,
                         nvmlDeviceCreateGpuInstanceWithPlacement(gpu, profile_id, &placement, &gi_handle),
                         "Create gpu instance with profile %d and placement %d in gpu %d %s! %s\n", profile_id, start,
                         gpu_index, kFailed);
      }
      // Reported right after each creation, because an instance made here stays even if a later
      // step fails and the user needs to know about it.
      SMI_INFO("Create gpu instance with profile %d in gpu %d %s.\n", profile_id, gpu_index, kSuccessful);
      if (!opts.create_default_ci)
        continue;

      SMI_DEBUG("%s: create default compute instance...\n", kHint);
      // The new instance's own description supplies its size, which picks the profile below, and
      // its id for the messages.
      nvmlGpuInstanceInfo_st gi_info{};
      MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(gi_handle, &gi_info),
                       "[%s] Get gpu instance info in gpu %d %s! %s\n", name, gpu_index, kFailedBang);
      // The compute-instance profile of the instance's own size.
      nvmlComputeInstanceProfileInfo_st ci_profile_info{};
      // Selectors start at 0 for one slice, hence the subtraction: a GPU instance of 4 slices
      // takes selector 3, the same numbering that CiProfiles uses.
      MIG_CALL_OR_FAIL(
          utils::kLogDebug,
          nvmlGpuInstanceGetComputeInstanceProfileInfo(gi_handle, gi_info.placement.size - 1,
                                                       DMI_COMPUTE_INSTANCE_ENGINE_PROFILE_SHARED, &ci_profile_info),
          "[%s] Get compute instance profile info in gpu %d gpu instance %d %s! %s\n", name, gpu_index, gi_info.id,
          kFailed);
      dmiComputeInstance_struct *ci_handle = nullptr;
      MIG_CALL_OR_FAIL(
          utils::kLogError, nvmlGpuInstanceCreateComputeInstance(gi_handle, ci_profile_info.id, &ci_handle),
          "Create default compute instance in gpu %d gpu instance %d %s! %s\n", gpu_index, gi_info.id, kFailed);
      SMI_INFO("Create default compute instance in gpu %d gpu instance %d %s.\n", gpu_index, gi_info.id, kSuccessful);
    }
  }
  return true;
}

// Creates each requested profile inside each selected GPU instance, so the selection multiplies
// the request: one profile with three GPU instances makes three compute instances. If one has no
// room, those handled before it keep theirs and the later ones are not tried.
bool DoMigOptionCreateComputeInstance(const Gis &gis, const ProfileTuples &profile_ids) {
  const char *name = "DoMigOptionCreateComputeInstance";
  for (dmiGpuInstance_struct *gi : gis) {
    nvmlGpuInstanceInfo_st gi_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(gi, &gi_info), "[%s] Get gpu instance info %s! %s\n",
                     name, kFailed);
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gi_info.device, &gpu_index), "[%s] Get gpu index %s %s\n",
                     name, kFailed);
    for (const auto &[profile_id, start] : profile_ids) {
      dmiComputeInstance_struct *ci_handle = nullptr;
      // The same choice as for GPU instances: -1 means that no start was given, anything else is
      // passed on as the start with a size of 0.
      if (start == -1) {
        MIG_CALL_OR_FAIL(utils::kLogError, nvmlGpuInstanceCreateComputeInstance(gi, profile_id, &ci_handle),
                         "Create compute instance with profile %d in gpu %d gpu instance %d %s! %s\n", profile_id,
                         gpu_index, gi_info.id, kFailed);
      } else {
        nvmlComputeInstancePlacement_st placement{static_cast<unsigned>(start), 0};
        MIG_CALL_OR_FAIL(utils::kLogError,
                         nvmlGpuInstanceCreateComputeInstanceWithPlacement(gi, profile_id, &placement, &ci_handle),
                         "Create compute instance with profile %d and placement %d in gpu %d gpu instance %d %s! %s\n",
                         profile_id, start, gpu_index, gi_info.id, kFailed);
      }
      SMI_INFO("Create compute instance with profile %d in gpu %d gpu instance %d %s.\n", profile_id, gpu_index,
               gi_info.id, kSuccessful);
    }
  }
  return true;
}

// Destroys the listed instances one by one. The ids and the device index are read before the
// destroy call, because the handle can't be asked for them afterwards and both the error and the
// success message need them.
bool DoMigOptionDestroyComputeInstance(const Cis &cis) {
  const char *name = "DoMigOptionDestroyComputeInstance";
  for (dmiComputeInstance_struct *ci : cis) {
    nvmlComputeInstanceInfo_st ci_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlComputeInstanceGetInfo(ci, &ci_info),
                     "[%s] Get info of compute instance %s! %s\n", name, kFailed);
    nvmlGpuInstanceInfo_st gi_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(ci_info.gpu_instance, &gi_info),
                     "[%s] Get info of gpu instance %s! %s\n", name, kFailed);
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(ci_info.device, &gpu_index),
                     "[%s] Get gpu device's index %s! %s\n", name, kFailed);
    MIG_CALL_OR_FAIL(utils::kLogError, nvmlComputeInstanceDestroy(ci),
                     "Destroy compute instance %d in gpu %d gpu instance %d %s! %s\n", ci_info.id, gpu_index,
                     gi_info.id, kFailed);
    SMI_INFO("Destroy compute instance %d in gpu %d gpu instance %d %s.\n", ci_info.id, gpu_index, gi_info.id,
             kSuccessful);
  }
  return true;
}

// Follows the same order, with description first and destruction second. When both kinds are to
// go, RunOperation runs DoMigOptionDestroyComputeInstance before it, so that the GPU instances
// have been emptied of the selected compute instances.
bool DoMigOptionDestroyGpuInstance(const Gis &gis) {
  const char *name = "DoMigOptionDestroyGpuInstance";
  for (dmiGpuInstance_struct *gi : gis) {
    nvmlGpuInstanceInfo_st gi_info{};
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlGpuInstanceGetInfo(gi, &gi_info), "[%s] Get info of gpu instance %s! %s\n",
                     name, kFailed);
    unsigned gpu_index = 0;
    MIG_CALL_OR_FAIL(utils::kLogDebug, nvmlDeviceGetIndex(gi_info.device, &gpu_index),
                     "[%s] Get gpu device's index %s! %s\n", name, kFailed);
    MIG_CALL_OR_FAIL(utils::kLogError, nvmlGpuInstanceDestroy(gi), "Destroy gpu instance %d in gpu %d %s! %s\n",
                     gi_info.id, gpu_index, kFailed);
    SMI_INFO("Destroy gpu instance %d in gpu %d %s.\n", gi_info.id, gpu_index, kSuccessful);
  }
  return true;
}

// ---- The dispatcher

bool IsRoot() { return SmiEffectiveUid() == 0; }

// Sets the print level: DMI_MIG_LOG_LEVEL, a decimal number, wins over the
// name given with -l.  A number outside the levels gives info.
void SetMigLogLevel(const std::string &log_level) {
  // The variable counts as given even when it is empty; only its absence lets the name from the
  // command line decide.
  const char *env = std::getenv("DMI_MIG_LOG_LEVEL");
  if (env == nullptr) {
    utils::SetLogLevel(log_level);
    return;
  }
  // strtol reads leading digits and ignores what follows; text without a number gives 0, which is
  // then used as the level number.
  long level = std::strtol(env, nullptr, 10);
  utils::SetLogLevel(utils::LogLevelFromNumber(level));
}

// Prints a message whose format comes from a table, with one word; at the
// trace level behind the position of the dispatcher.
void PrintWithWord(utils::LogLevel level, const char *format, const char *word) {
  // Levels grow with detail, so a current level below the message's own means that the message is
  // too detailed to show.
  utils::LogLevel current = utils::GetLogLevel();
  if (current < level)
    return;
  // The format is handed to Print as a runtime string and must hold exactly one %s, for `word`.
  // The trace form puts a %s and a %d in front, which is why the file and the line are passed
  // ahead of the word there.
  if (current < utils::kLogTrace)
    utils::Print(level, format, word);
  else
    utils::Print(level, ("[%s : %d] " + std::string(format)).c_str(), __FILE__, __LINE__, word);
}

// The operations of a command line that run after the selections, in the
// order of precedence: the first whose option is set runs.
struct Operation {
  // Names the flag in MigOptions and not its value, so one constant table serves any set of
  // options.
  bool MigOptions::*option;
  const char *hint;
  const char *root_error;  // null: no root needed
  // The selection that must not be empty, and the error when it is.
  enum { kDevices, kGpuInstances, kComputeInstances } needs;
  // One signature for all entries, which lets the table hold plain function pointers; the entries
  // are lambdas without captures that pass on only the list they need.
  bool (*run)(const Gpus &, const Gis &, const Cis &);
  const char *error;
  // Set when the next operation runs too after this one succeeded.
  bool MigOptions::*then;
};

// The position of an entry is its precedence: with list_gi and list_ci both set, only the GPU
// instances are listed. The first two entries must stay next to each other in this order, because
// `then` leads to the following entry and compute instances have to go before the GPU instances
// that hold them.
const Operation kOperations[] = {
    {&MigOptions::destroy_ci, "%s: destroy compute instances...\n",
     "destroy compute instances %s. Root privilege required.\n", Operation::kComputeInstances,
     [](const Gpus &, const Gis &, const Cis &cis) { return DoMigOptionDestroyComputeInstance(cis); },
     "destroy compute instances %s.\n", &MigOptions::destroy_gi},
    {&MigOptions::destroy_gi, "%s: destroy gpu instances...\n", "destroy gpu instances %s. Root privilege required.\n",
     Operation::kGpuInstances,
     [](const Gpus &, const Gis &gis, const Cis &) { return DoMigOptionDestroyGpuInstance(gis); },
     "destroy gpu instances %s.\n", nullptr},
    {&MigOptions::list_gi, "%s: list gpu instances...\n", nullptr, Operation::kGpuInstances,
     [](const Gpus &, const Gis &gis, const Cis &) { return DoMigOptionListGpuInstance(gis); },
     "list gpu instances %s.\n", nullptr},
    {&MigOptions::list_ci, "%s: list compute instances...\n", nullptr, Operation::kComputeInstances,
     [](const Gpus &, const Gis &, const Cis &cis) { return DoMigOptionListComputeInstance(cis); },
     "list compute instances %s.\n", nullptr},
    {&MigOptions::list_gi_p, "%s: list gpu instance profiles...\n", nullptr, Operation::kDevices,
     [](const Gpus &gpus, const Gis &, const Cis &) { return DoMigOptionListGpuInstanceProfile(gpus); },
     "list gpu instance profiles %s.\n", nullptr},
    {&MigOptions::list_ci_p, "%s: list compute instance profiles...\n", nullptr, Operation::kGpuInstances,
     [](const Gpus &, const Gis &gis, const Cis &) { return DoMigOptionListComputeInstanceProfile(gis); },
     "list compute instance profiles %s.\n", nullptr},
    {&MigOptions::list_gi_pp, "%s: list gpu instance possible placements...\n", nullptr, Operation::kDevices,
     [](const Gpus &gpus, const Gis &, const Cis &) { return DoMigOptionListGpuInstancePossiblePlacement(gpus); },
     "list gpu instance possible placements %s.\n", nullptr},
    {&MigOptions::list_ci_pp, "%s: list compute instance possible placements...\n", nullptr, Operation::kGpuInstances,
     [](const Gpus &, const Gis &gis, const Cis &) { return DoMigOptionListComputeInstancePossiblePlacement(gis); },
     "list compute instance possible placements %s.\n", nullptr},
};

// Runs the first operation whose option is set, after checking root rights and the selection it
// needs. A chained operation passes through the same checks as the first one. The result is false
// as soon as a check or the operation itself fails.
bool RunOperation(const MigOptions &opts, const Gpus &specified_gpus, const Gis &specified_gis,
                  const Cis &specified_cis) {
  bool run_next = false;
  // An example with destroy_ci and destroy_gi both set: the first entry runs, its `then` flag is
  // set, and the loop moves on to the second entry, which has no `then` and returns true. With
  // destroy_ci alone the function returns after the first.
  for (const Operation &op : kOperations) {
    if (!run_next && !(opts.*op.option))
      continue;
    PrintWithWord(utils::kLogDebug, op.hint, kHint);
    // Rights are tested before the selection, so a user who is not root gets the message about
    // privileges even if there is nothing to destroy.
    if (op.root_error != nullptr && !IsRoot()) {
      PrintWithWord(utils::kLogError, op.root_error, kFailed);
      return false;
    }
    // Empty instance lists are let through by DoMigFunction and caught here, since only some
    // operations need them: the profiles of a device can be listed without any instance.
    if (op.needs == Operation::kGpuInstances && specified_gis.empty()) {
      SMI_ERROR("%s gpu instance found in system.\n", kNo);
      return false;
    }
    if (op.needs == Operation::kComputeInstances && specified_cis.empty()) {
      SMI_ERROR("%s compute instance found in system.\n", kNo);
      return false;
    }
    if (!op.run(specified_gpus, specified_gis, specified_cis)) {
      PrintWithWord(utils::kLogError, op.error, kFailed);
      return false;
    }
    // The test for null has to come first, because reading an option through a null member pointer
    // is undefined behaviour.
    run_next = op.then != nullptr && opts.*op.then;
    if (!run_next)
      return true;
  }
  // Reached only when no option in the table was set, which counts as success.
  return true;
}

}  // namespace

// Checks the options and the system, selects devices, GPU instances and compute instances in that
// order, each list drawn from the one before, and branches off as soon as a request has all it
// needs. Listing devices and creating instances are handled here; what remains goes to
// RunOperation. A failure is reported and ends the command with false.
bool DoMigFunction(const MigOptions &opts) {
  static const char *const kLevelNames[] = {"error", "warning", "info", "debug"};
  // Only these four names are accepted, with exact spelling and case. The test comes before
  // SetMigLogLevel, so a wrong name is refused even when the environment variable would have
  // decided the level.
  if (std::find_if(std::begin(kLevelNames), std::end(kLevelNames),
                   [&](const char *n) { return opts.log_level == n; }) == std::end(kLevelNames)) {
    SMI_ERROR("%s parameter specified for -l/--log-level argument: %s.\n", "\033[31mInvalid\033[0m",
              opts.log_level.c_str());
    return false;
  }
  SetMigLogLevel(opts.log_level);

  unsigned current_mode = DMI_MIG_MODE_NONE, pending_mode = DMI_MIG_MODE_NONE;
  MIG_CALL_OR_FAIL(utils::kLogError, nvmlGetSystemMigMode(&current_mode, &pending_mode), "Get mig mode %s. %s\n",
                   kFailed);
  // Only the mode in force counts; a change that is still pending doesn't let the command go on.
  if (current_mode != DMI_MIG_MODE_ENABLE) {
    SMI_ERROR("mig mode is %s enabled.\n", kNot);
    return false;
  }
  // Refused before anything is selected or changed, since the two requests on one command line
  // would have no clear order.
  bool creating = !opts.create_gi.empty() || !opts.create_ci.empty();
  if (creating && (opts.destroy_gi || opts.destroy_ci)) {
    SMI_ERROR("the %s and %s options %s be specified at the same time.\n", "\033[33mcreating\033[0m",
              "\033[33mdestroying\033[0m", "\033[31mcannot\033[0m");
    return false;
  }

  // All devices are collected even when some are named, so a system without any is reported as
  // such and not as a wrong device id.
  Gpus all_gpus, specified_gpus;
  if (!GetGpuDevices(all_gpus)) {
    SMI_ERROR("%s gpu device found in system.\n", kNo);
    return false;
  }
  if (opts.device_id.empty()) {
    SMI_DEBUG("%s: no gpu id specified...\n", kHint);
    // The full list is not used after this point, so it can be moved instead of copied.
    specified_gpus = std::move(all_gpus);
  } else {
    SMI_DEBUG("%s: gpu id has been specified...\n", kHint);
    if (!ParseCliGpuParameters(opts.device_id, specified_gpus)) {
      SMI_ERROR("specified gpu id is %s.\n", kInvalid);
      return false;
    }
  }
  // Placed ahead of the container check, so devices can be listed inside a container while the
  // operations below are refused there.
  if (opts.list_gpus) {
    SMI_DEBUG("%s: list gpus and its possible mig instances...\n", kHint);
    if (!DoMigOptionListGpu(specified_gpus)) {
      SMI_ERROR("list gpu and possible mig device %s.\n", kFailed);
      return false;
    }
    return true;
  }

  bool container_env = false;
  if (!CheckContainerEnv(container_env, nullptr)) {
    SMI_ERROR("%s to check container environment.\n", kFailed);
    return false;
  }
  if (container_env) {
    SMI_ERROR("operation is %s in container environment.\n", "\033[31mnot permitted\033[0m");
    return false;
  }

  // Shared by both create steps. The profile parser clears it at the start, so the GPU instance
  // profiles read first don't mix with the compute instance profiles read later.
  ProfileTuples profile_ids;
  if (!opts.create_gi.empty()) {
    SMI_DEBUG("%s: create gpu instances...\n", kHint);
    // Tested before the profiles are parsed, so without root rights neither a query nor a creation
    // is attempted here.
    if (!IsRoot()) {
      SMI_ERROR("create gpu instances %s. Root privilege required.\n", kFailed);
      return false;
    }
    if (!ParseCliGpuInstanceProfileParameters(opts.create_gi, specified_gpus, profile_ids)) {
      SMI_ERROR("specified gpu instance profile parameter is %s.\n", kInvalid);
      return false;
    }
    if (!DoMigOptionCreateGpuInstance(opts, profile_ids, specified_gpus)) {
      SMI_ERROR("create gpu instances %s.\n", kFailed);
      return false;
    }
    // When compute instances are requested too, control goes on to the selection below. It runs
    // after the creation, so without a GPU instance id it finds the new instances along with those
    // that were there before.
    if (opts.create_ci.empty())
      return true;
  }

  Gis specified_gis;
  // Given ids must match at least one instance, or the command ends here. Without ids all the
  // instances of the selected devices are taken, and finding none is only a debug hint, because
  // some of the listings need none.
  if (!opts.gi_id.empty()) {
    SMI_DEBUG("%s: gpu instance identifier has been specified...\n", kHint);
    if (!ParseCliGpuInstanceParameters(opts.gi_id, specified_gpus, specified_gis)) {
      SMI_ERROR("specified gpu instance id is %s.\n", kInvalid);
      return false;
    }
  } else {
    SMI_DEBUG("%s: no gpu instance identifier specified...\n", kHint);
    if (!GetGpuInstances(specified_gpus, specified_gis))
      SMI_DEBUG("%s: %s gpu instance found in system.\n", kHint, kNo);
  }

  if (!opts.create_ci.empty()) {
    SMI_DEBUG("%s: create compute instances...\n", kHint);
    if (!IsRoot()) {
      SMI_ERROR("create compute instances %s. Root privilege required.\n", kFailed);
      return false;
    }
    // An empty selection has been let through above, so it has to be caught before the profiles
    // are parsed: without a GPU instance there would be no valid profile, and the message would
    // wrongly blame the parameter.
    if (specified_gis.empty()) {
      SMI_ERROR("%s gpu instance found in system.\n", kNo);
      return false;
    }
    if (!ParseCliComputeInstanceProfileParameters(opts.create_ci, specified_gis, profile_ids)) {
      SMI_ERROR("specified compute instance profile parameter is %s.\n", kInvalid);
      return false;
    }
    if (!DoMigOptionCreateComputeInstance(specified_gis, profile_ids)) {
      SMI_ERROR("create compute instances %s.\n", kFailed);
      return false;
    }
    // Creating ends the command, so listing options given alongside are not carried out.
    return true;
  }

  Cis specified_cis;
  // Follows the rule for GPU instances: ids that match nothing end the command, while an empty
  // search without ids passes on to RunOperation, which refuses it only for operations on compute
  // instances. The search covers the GPU instances selected above, so a GPU instance id narrows
  // it.
  if (!opts.ci_id.empty()) {
    SMI_DEBUG("%s: compute instance identifier has been specified...\n", kHint);
    if (!ParseCliComputeInstanceParameters(opts.ci_id, specified_gis, specified_cis)) {
      SMI_ERROR("specified compute instance id is %s.\n", kInvalid);
      return false;
    }
  } else {
    SMI_DEBUG("%s: no compute instance identifier specified...\n", kHint);
    if (!GetComputeInstances(specified_gis, specified_cis))
      SMI_DEBUG("%s: %s compute instance found in system.\n", kHint, kNo);
  }
  return RunOperation(opts, specified_gpus, specified_gis, specified_cis);
}
