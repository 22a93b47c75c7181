// Compute instances of the partition manager: profiles, placements,
// capacity, creation and destruction (each published as a partition device
// with a configuration file; the virtual device of its GPU instance serves
// it), and lookup.  Changes hold instance_lock_ exclusively throughout and
// the lock file inside it, as for GPU instances.
#include <unistd.h>

#include <uuid/uuid.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "qx-smi/mig/mig_instance_internal.h"
#include "qx-smi/mkfd/dmkfd.h"

using namespace mig_internal;

namespace {

// Compute-instance profiles (= profile ids) 0, 1 and 3 stand for 1, 2 and 4 slices.
bool ValidComputeProfile(unsigned int profile) {
  // Callers take profile + 1 as the number of slices, so id 2 would mean three slices, a size for
  // which neither the id scheme nor the aligned placements below have room.
  return profile <= 3 && profile != 2;
}

// The id of a compute instance of k slices starting rel slices into a GPU
// instance of g slices: the smaller sizes' placements come first.
unsigned ComputeInstanceId(unsigned g, unsigned k, unsigned rel) {
  // With g = 4 the single slices take ids 0 to 3, the pairs start at 4 and the whole takes 4 + 2 =
  // 6; a pair starting two slices in gets 4 + 2 / 2 = 5. The start-up reader computes the same
  // base in ComputeInstanceIdBase and refuses a file whose id differs, so the two must change
  // together.
  const unsigned base = k == 1 ? 0 : k == 2 ? g : g + g / 2;
  return base + rel / k;
}

// The slices (counted from the GPU instance's first) of compute instance id
// in a GPU instance of g slices; empty for an id that cannot exist.
std::bitset<4> ComputeInstanceSlices(unsigned g, unsigned id, unsigned gi_start) {
  // This undoes ComputeInstanceId and must follow its numbering. With g = 4, id 5 falls in the
  // second range and gives the two slices from gi_start + (5 - 4) * 2, the upper half of the GPU
  // instance.
  if (id < g)
    return SlicesOf(gi_start + id, 1);
  if (g >= 2 && id < g + g / 2)
    return SlicesOf(gi_start + (id - g) * 2, 2);
  if (g == 4 && id == 6)
    return SlicesOf(gi_start, 4);
  // The empty set is a signal: iComputeSlicesInFiles answers it by counting the whole GPU instance
  // as used.
  return {};
}

// The slices not free for a compute instance of the GPU instance: those
// outside it and those of its compute instances.
std::string OccupancyString(const dmiGpuInstance_struct &gi) {
  // Starting from the complement makes the slices of other GPU instances look taken, so a search
  // for a free run stays inside this one. A GPU instance with mask 1100 starts as 0011, and a
  // compute instance on its first slice raises that to 1011.
  std::bitset<4> used = ~gi.gpu_slice_mask;
  for (const dmiComputeInstance_struct *ci : gi.compute_instances)
    used |= ci->gpu_slice_mask;
  return MigManager::SliceString(used);
}

template <class T>
void Renumber(std::list<T> &devices) {
  // Numbers follow list order from zero without gaps, so adding or removing one device can change
  // the index of others. An index kept across a change may therefore name a different device.
  uint32_t next = 0;
  for (T &d : devices)
    d.index = next++;
}

}  // namespace

// Learns from the file names which slices are claimed, without opening the files. That covers
// compute instances made by another process, of which this manager holds no record. Since
// placement_start is passed on, the result is in device positions and can be combined directly
// with the occupancy mask.
std::bitset<4> MigManager::iComputeSlicesInFiles(const dmiGpuInstance_struct &gi) const {
  std::bitset<4> used;
  // The closing "ci" ends the GPU instance number, so a file of gi10 does not match the prefix of
  // gi1.
  const std::string prefix = "dev" + std::to_string(gi.gpu_device->index) + "gi" + std::to_string(gi.id) + "ci";
  for (unsigned id : NumbersInFileNames(iPath(kMigComputeInstanceDir), prefix)) {
    std::bitset<4> slices = ComputeInstanceSlices(gi.gpu_slice_count, id, gi.placement_start);
    // A number no compute instance of this GPU instance can have still
    // claims it: nothing is made over a file that is not understood.
    used |= slices.any() ? slices : gi.gpu_slice_mask;
  }
  return used;
}

// ---- Profiles, placements and capacity

dmiStatus MigManager::GetComputeInstanceProfileInfo(dmiGpuInstance gpu_instance, unsigned int profile,
                                                    unsigned int eng_profile, dmiComputeInstanceProfileInfo *info) {
  static constexpr char kOp[] = "GetComputeInstanceProfileInfo";
  std::shared_lock<std::shared_mutex> lock;
  // The status itself is the condition, so success has to be the zero value; any other status goes
  // straight back to the caller. The null tests are part of this first step because the later
  // checks read through the pointers.
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "get compute instance profile info", gpu_instance && info))
    return s;
  if (dmiStatus s = CheckValid(ValidComputeProfile(profile), kOp, "compute instance profile"))
    return s;
  if (dmiStatus s =
          CheckValid(eng_profile == DMI_COMPUTE_INSTANCE_ENGINE_PROFILE_SHARED, kOp, "compute instance engine profile"))
    return s;
  // The handle is looked up among the manager's records before the lines below read through it.
  if (dmiStatus s = CheckValid(iCheckGpuInstanceExist(gpu_instance) == DMI_STATUS_SUCCESS, kOp, "gpu instance handle"))
    return s;
  if (dmiStatus s = CheckFitsGpuInstance(profile != gpu_instance->gpu_slice_count, kOp))
    return s;
  // A device that holds a GPU instance is taken to have its mig_info, which is why it is read
  // further down without a null test.
  const auto &d = static_cast<const dmiGpuDevice_struct &>(*gpu_instance->gpu_device);
  const unsigned k = profile + 1;
  info->id = profile;
  // Integer division gives the number of aligned positions: two slices in a four-slice GPU
  // instance give 2, and a size larger than the GPU instance gives 0.
  info->ci_count_max = gpu_instance->gpu_slice_count / k;
  info->cu_count = k * d.mig_info->gpu_slice_info.cu_count;
  info->gpu_slice_count = k;
  iComputeInstanceName(d, *gpu_instance, k, info->name, sizeof info->name);
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetComputeInstancePossiblePlacements(dmiGpuInstance gpu_instance, unsigned int profile_id,
                                                           dmiComputeInstancePlacement *placements,
                                                           unsigned int *count) {
  static constexpr char kOp[] = "GetComputeInstancePossiblePlacements";
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s =
          iEnterInstanceOperation(lock, kOp, "get compute instance possible placements", gpu_instance && count))
    return s;
  if (dmiStatus s = CheckValid(ValidComputeProfile(profile_id), kOp, "compute instance profile id"))
    return s;
  if (dmiStatus s = CheckValid(iCheckGpuInstanceExist(gpu_instance) == DMI_STATUS_SUCCESS, kOp, "DMI device handle"))
    return s;
  // Starts are multiples of k counted from the GPU instance's first slice, the same counting
  // CreateComputeInstance expects. With g = 4 and k = 2 the placements are {0, 2} and {2, 2}.
  const unsigned g = gpu_instance->gpu_slice_count, k = profile_id + 1;
  if (dmiStatus s = CheckFitsGpuInstance(profile_id != g, kOp))
    return s;
  *count = g / k;
  // A null array asks for the count alone. Otherwise the caller's array must have room for g / k
  // entries, since *count is written here and not read as a limit.
  if (placements != nullptr && k <= g)
    for (unsigned i = 0; i < *count; ++i)
      placements[i] = {i * k, k};
  return DMI_STATUS_SUCCESS;
}

// Counts the free runs of k slices in the occupancy held in memory. Creation looks at the file
// names as well, so it can still run out of room after a count above zero.
dmiStatus MigManager::GetComputeInstanceRemainingCapacity(dmiGpuInstance gpu_instance, unsigned int profile_id,
                                                          unsigned int *count) {
  static constexpr char kOp[] = "GetComputeInstanceRemainingCapacity";
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s =
          iEnterInstanceOperation(lock, kOp, "get compute instance remaining capacity", gpu_instance && count))
    return s;
  if (dmiStatus s = CheckValid(ValidComputeProfile(profile_id), kOp, "compute instance profile id"))
    return s;
  if (dmiStatus s = CheckValid(iCheckGpuInstanceExist(gpu_instance) == DMI_STATUS_SUCCESS, kOp, "gpu instance handle"))
    return s;
  if (dmiStatus s = CheckFitsGpuInstance(profile_id != gpu_instance->gpu_slice_count, kOp))
    return s;
  *count = static_cast<unsigned>(FreeRunStarts(OccupancyString(*gpu_instance), profile_id + 1).size());
  return DMI_STATUS_SUCCESS;
}

// ---- Creation and destruction

dmiStatus MigManager::CreateComputeInstance(dmiGpuInstance gpu_instance, unsigned int profile_id,
                                            dmiComputeInstance *compute_instance, int placement) {
  static constexpr char kOp[] = "CreateComputeInstance";
  std::unique_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "create compute instance", gpu_instance && compute_instance))
    return s;
  if (dmiStatus s = CheckValid(ValidComputeProfile(profile_id), kOp, "compute instance profile id"))
    return s;
  // The size is signed here because it is used beside placement, where a negative value asks for
  // an automatic choice.
  const int k = static_cast<int>(profile_id) + 1;
  if (dmiStatus s = CheckValid(iCheckGpuInstanceExist(gpu_instance) == DMI_STATUS_SUCCESS, kOp, "gpu instance handle"))
    return s;
  // This comes before the search for room, so a device with a damaged partition file is refused
  // whatever its free slices are.
  if (dmiStatus s = iRefuseDamaged(kOp, *gpu_instance->gpu_device))
    return s;
  dmiGpuInstance_struct &gi = *gpu_instance;
  // Counted from the GPU instance's first slice; a start past the four
  // stays past them, without overflowing.
  if (placement >= 0)
    placement = std::min(placement, 4) + static_cast<int>(gi.placement_start);
  // The value tested is already in device positions, while a negative one passed the shift above
  // untouched. A start of 1 in a GPU instance that begins at slice 2 is tested as 3.
  if (dmiStatus s = CheckValid(PlacementValid(placement, k), kOp, "argument 'placement'"))
    return s;
  if (dmiStatus s = CheckFitsGpuInstance(profile_id != gi.gpu_slice_count, kOp))
    return s;
  auto no_room = [&] {
    SMI_DEBUG("[%s] The idle gpu slices is %s enough for create specified compute instance.\n", kOp, kMigNot);
    return DMI_STATUS_OUT_OF_RESOURCES;
  };
  // Gives the start slice, or -1 when nothing fits. It runs once on the records and once more with
  // the files added, so both rounds follow one rule for automatic and for requested placements.
  auto choose = [&](const std::string &slices) {
    if (placement < 0)
      return AutomaticStart(slices, static_cast<unsigned>(k));
    return SlicesFree(slices, static_cast<unsigned>(placement), static_cast<unsigned>(k)) ? placement : -1;
  };
  const std::string occupancy = OccupancyString(gi);
  // A request that fails on the records alone is turned away before the lock file is involved; the
  // files can add used slices but free none.
  if (choose(occupancy) < 0)
    return no_room();
  // The search is repeated under the lock file because another process may have changed the
  // directories since the first look. The chosen start and the written file then belong to the
  // same locked step.
  return WithLockFile(iLockFile(), kOp, "Create compute instance", [&] {
    // A GPU instance that another process destroyed takes no compute
    // instance; those another process made in it count as used.
    const auto &d = *gi.gpu_device;
    bool gone = !IsFileExist(
        iPath(kMigGpuInstanceDir + ("dev" + std::to_string(d.index) + "gi" + std::to_string(gi.id) + ".conf")));
    // The occupancy text is turned back into bits to merge the files' slices. If the records give
    // 0011 and a file claims the first slice, 1000, the union 1011 leaves just the second slice.
    int start = gone ? -1 : choose(SliceString(std::bitset<4>(occupancy) | iComputeSlicesInFiles(gi)));
    *compute_instance =
        start < 0 ? nullptr
                  : iCreateComputeInstance(&gi, profile_id, static_cast<unsigned>(k), static_cast<unsigned>(start));
    // A null handle stands for every failure in this step, so a configuration file that could not
    // be written is reported as out of resources too.
    return *compute_instance == nullptr ? no_room() : DMI_STATUS_SUCCESS;
  });
}

// Expects the caller to hold both locks and to have chosen free slices; placement counts from the
// device's first slice, not from the GPU instance's.
dmiComputeInstance MigManager::iCreateComputeInstance(dmiGpuInstance gpu_instance_handle, unsigned int profile_id,
                                                      unsigned int gpu_slices, unsigned int placement) {
  static constexpr char kOp[] = "iCreateComputeInstance";
  dmiGpuInstance_struct &gi = *gpu_instance_handle;
  auto &d = static_cast<dmiGpuDevice_struct &>(*gi.gpu_device);
  dmiGpuDevice_struct::MigInfoContainer &container = *d.mig_info;
  const unsigned k = gpu_slices, g = gi.gpu_slice_count, c = container.gpu_slice_info.cu_count;

  // Everything is made in lists of its own and spliced in once the file is
  // written, so a failure leaves the manager as it was.
  std::list<dmiComputeInstance_struct> made(1);
  // The record is built inside its list node because its address becomes the public handle.
  // Splicing moves the node without copying it, so references and pointers to ci taken here stay
  // valid.
  dmiComputeInstance_struct &ci = made.front();
  ci.gpu_device = &d;
  ci.gpu_instance = &gi;
  // The id counts from the GPU instance's first slice. A single slice at device position 3 in a
  // GPU instance starting at 2 has offset 1 and gets id 1.
  ci.id = ComputeInstanceId(g, k, placement - gi.placement_start);
  ci.gpu_slice_mask = ci.pipe_mask = SlicesOf(placement, k);
  // The mask calculation can throw when a unit lies outside the 128 bits; at this point nothing
  // but local lists would be lost.
  ci.cu_mask = iSliceCuMask(d, ci.gpu_slice_mask);
  ci.profile_id = profile_id;
  ci.ci_count_max = g / k;
  ci.cu_count = k * c;
  ci.gpu_slice_count = k;
  ci.placement_start = placement;
  ci.placement_size = k;
  // Compares compute units as well as slices: a shared unit with a sibling ends the creation
  // before a file exists.
  for (const dmiComputeInstance_struct *other : gi.compute_instances)
    if ((other->cu_mask & ci.cu_mask).any())
      return nullptr;

  std::list<dmiMigDevice_struct> made_device(1);
  dmiMigDevice_struct &mig = made_device.front();
  unsigned char uuid[16];
  uuid_generate(uuid);
  iBuildMigDevice(mig, d, &gi, &ci, uuid);
  // The pointer nodes are allocated now, so the splices after the file is written need no memory
  // and cannot fail halfway.
  std::list<dmiComputeInstance_struct *> in_gi(1, &ci), in_container(1, &ci);
  std::list<dmiDevice_struct *> device_in_container(1, &mig);

  const std::string name = ComputeInstanceFileName(ci);
  std::string text;
  // The GPU instance's block has to come first. The reader takes the first "pci:" line as the
  // start of that block and the second as the start of the compute instance's.
  iGenerateGpuInstanceConfigInfo(&d, &gi, text, true);
  iGenerateComputeInstanceConfigInfo(&d, &gi, &ci, &mig, text, false);
  if (!iWriteFileAtomically(iPath(kMigComputeInstanceDir), name, text)) {
    SMI_DEBUG("[%s] Write compute instance configuration file '%s%s' %s.\n", kOp, kMigComputeInstanceDir, name.c_str(),
              kMigFailed);
    return nullptr;
  }
  // The GPU instance has its compute instance: what it waited for is done.
  for (auto it = awaiting_compute_instance_.begin(); it != awaiting_compute_instance_.end();) {
    // Several entries may belong to this GPU instance, so the loop runs to the end. The record is
    // ended before its entry is erased, and erase supplies the next position.
    if (it->first != &gi) {
      ++it;
      continue;
    }
    iEndRecord(it->second);
    it = awaiting_compute_instance_.erase(it);
  }

  compute_instances_.splice(compute_instances_.end(), made);
  gi.compute_instances.splice(gi.compute_instances.end(), in_gi);
  container.compute_instances.splice(container.compute_instances.end(), in_container);
  ci.mig_devie = &mig;
  mig_devices_.splice(mig_devices_.end(), made_device);
  container.mig_devices.splice(container.mig_devices.end(), device_in_container);
  // Sorting a list relinks nodes without moving them, so the pointers to partition devices held
  // elsewhere remain good. Numbering has to follow the sort, since it goes by list order.
  mig_devices_.sort();
  Renumber(mig_devices_);
  SMI_DEBUG("\033[34m  [%s] Checkout -> %s %d\033[0m\n", kOp, "compute instance id:", static_cast<int>(ci.id));
  SMI_DEBUG("\033[34m  [%s] Checkout -> %s %s\033[0m\n", kOp,
            "compute instance slice mask:", SliceString(ci.gpu_slice_mask).c_str());
  SMI_DEBUG("%s: Create compute instance %d in gpu device %d with profile id %d %s.\n", kHint, static_cast<int>(ci.id),
            static_cast<int>(d.index), static_cast<int>(profile_id), kMigSuccessful);
  return &ci;
}

// Memory use is known per virtual device, which belongs to the whole GPU instance. A compute
// instance therefore counts as busy while a sibling holds memory. When the query gives no answer
// it counts as idle.
bool MigManager::iCheckComputeInstanceIdle(dmiComputeInstance compute_instance) {
  const dmiGpuInstance_struct &gi = *compute_instance->gpu_instance;
  dmkfdVdevInfo vdev{};
  if (dmkfdQueryVdevInfo(gi.gpu_device->index, static_cast<uint32_t>(gi.GetPipeId()), &vdev) != DMI_STATUS_SUCCESS)
    return true;
  return vdev.vram_usage == 0;
}

dmiStatus MigManager::DestroyComputeInstance(dmiComputeInstance compute_instance) {
  static constexpr char kOp[] = "DestroyComputeInstance";
  std::unique_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "destroy compute instance", compute_instance != nullptr))
    return s;
  if (dmiStatus s =
          CheckValid(iCheckComputeInstanceExist(compute_instance) == DMI_STATUS_SUCCESS, kOp, "DMI device handle"))
    return s;
  if (dmiStatus s = iRefuseDamaged(kOp, *compute_instance->gpu_device))
    return s;
  // The idle test is made before the lock file is involved, so a busy compute instance leaves the
  // directories untouched.
  if (!iCheckComputeInstanceIdle(compute_instance)) {
    SMI_DEBUG("[%s] The specified compute instance is in use now and %s be destroyed.\n", kOp, kCannot);
    return DMI_STATUS_DEVICE_BUSY;
  }
  return WithLockFile(iLockFile(), kOp, "Destroy compute instance", [&] {
    return iDestroyComputeInstance(compute_instance) ? DMI_STATUS_SUCCESS : DMI_STATUS_UNKNOWN_ERROR;
  });
}

bool MigManager::iDestroyComputeInstance(dmiComputeInstance compute_instance) {
  static constexpr char kOp[] = "iDestroyComputeInstance";
  dmiComputeInstance_struct &ci = *compute_instance;
  dmiGpuInstance_struct &gi = *ci.gpu_instance;
  auto &d = static_cast<dmiGpuDevice_struct &>(*ci.gpu_device);
  const std::string shown = kMigComputeInstanceDir + ComputeInstanceFileName(ci);
  const std::string path = iPath(shown);
  if (!IsFileExist(path)) {
    SMI_DEBUG("[%s] The compute instance configuration file '%s' does %s exist.\n", kOp, shown.c_str(), kMigNot);
    return false;
  }
  // The file goes first and the records follow. If removal fails, the manager still holds a
  // compute instance that matches its file.
  if (::unlink(path.c_str()) != 0) {
    // The error number is saved before the logging call, which could overwrite it.
    int err = errno;
    SMI_DEBUG("[%s] Delete compute instance configuration file '%s' %s. Due to %s.\n", kOp, shown.c_str(), kMigFailed,
              std::strerror(err));
    return false;
  }
  // The id is copied because the closing message is written after the record is gone.
  const int id = static_cast<int>(ci.id);
  if (dmiGpuDevice_struct::MigInfoContainer *container = d.mig_info.get()) {
    // The pointer lists are cleared before the lists that own the records, so no container entry
    // is left pointing at a freed one.
    container->mig_devices.remove(ci.mig_devie);
    container->compute_instances.remove(&ci);
  }
  // The partition device must go while ci is alive, because the test reads ci.mig_devie. The
  // compute instance's own record is freed last, and from then on its handle is dead.
  mig_devices_.remove_if([&](const dmiMigDevice_struct &m) { return &m == ci.mig_devie; });
  gi.compute_instances.remove(&ci);
  compute_instances_.remove_if([&](const dmiComputeInstance_struct &c) { return &c == &ci; });
  // Removal keeps the remaining devices in order, so renumbering needs no new sort here.
  Renumber(mig_devices_);
  SMI_DEBUG("[%s] Destroy compute instance %d in gpu instance %d gpu %d %s.\n", kOp, id, static_cast<int>(gi.id),
            static_cast<int>(d.index), kMigSuccessful);
  return true;
}

dmiStatus MigManager::iCheckComputeInstanceExist(dmiComputeInstance compute_instance) {
  return iFindByAddress(compute_instances_, compute_instance) ? DMI_STATUS_SUCCESS : DMI_STATUS_NOT_FOUND;
}

// ---- Lookup

dmiStatus MigManager::GetComputeInstances(dmiGpuInstance gpu_instance, unsigned int profile_id,
                                          dmiComputeInstance *compute_instances, unsigned int *count) {
  static constexpr char kOp[] = "GetComputeInstances";
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s =
          iEnterInstanceOperation(lock, kOp, "get compute instances", gpu_instance && compute_instances && count))
    return s;
  // Listing takes ids 0 to 3; id 2 lists nothing.
  if (dmiStatus s = CheckValid(profile_id <= 3, kOp, "gpu instance profile id"))
    return s;
  if (dmiStatus s = CheckValid(iCheckGpuInstanceExist(gpu_instance) == DMI_STATUS_SUCCESS, kOp, "gpu instance handle"))
    return s;
  // The expression gives 3, 1, 0 and 0 for ids 0 to 3. Against slice counts of 1, 2 and 4 it
  // matches for id 1 in a one-slice GPU instance, the same case the other functions catch by
  // comparing the id directly.
  if (dmiStatus s = CheckFitsGpuInstance(4 / (profile_id + 1) - 1 != gpu_instance->gpu_slice_count, kOp))
    return s;
  ListByProfile(gpu_instance->compute_instances, profile_id, compute_instances, count);
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetComputeInstanceById(dmiGpuInstance gpu_instance, unsigned int compute_instance_id,
                                             dmiComputeInstance *compute_instance) {
  static constexpr char kOp[] = "GetComputeInstanceById";
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "get compute instance", gpu_instance && compute_instance))
    return s;
  if (dmiStatus s = CheckValid(iCheckGpuInstanceExist(gpu_instance) == DMI_STATUS_SUCCESS, kOp, "gpu instance handle"))
    return s;
  // The search stays within this GPU instance's list because ids repeat: each GPU instance numbers
  // its compute instances from 0.
  return FindById(gpu_instance->compute_instances, compute_instance_id, compute_instance);
}

dmiStatus MigManager::GetComputeInstanceInfo(dmiComputeInstance compute_instance, dmiComputeInstanceInfo *info) {
  static constexpr char kOp[] = "GetComputeInstanceInfo";
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "get compute instances", compute_instance && info))
    return s;
  if (dmiStatus s = CheckValid(iCheckComputeInstanceExist(compute_instance) == DMI_STATUS_SUCCESS, kOp,
                               "compute instance handle"))
    return s;
  const dmiComputeInstance_struct &ci = *compute_instance;
  info->device = ci.gpu_device;
  info->gpu_instance = ci.gpu_instance;
  info->id = ci.id;
  info->profile_id = ci.profile_id;
  // Records keep device positions, while callers see positions within the GPU instance. A start of
  // 3 in a GPU instance that begins at 2 is reported as 1, the value that creation would take.
  info->placement = {ci.placement_start - ci.gpu_instance->placement_start, ci.placement_size};
  return DMI_STATUS_SUCCESS;
}
