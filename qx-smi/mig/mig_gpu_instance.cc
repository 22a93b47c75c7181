// GPU instances of the partition manager: profiles, placements, capacity,
// creation and destruction (each backed by a virtual device at the driver
// and a configuration file), and lookup.  Every change holds instance_lock_
// exclusively from its first check to its end and the lock file inside it,
// so what it checked is what it changes, in this process and between
// processes.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "qx-smi/mig/mig_instance_internal.h"
#include "qx-smi/mkfd/dmkfd.h"

using namespace mig_internal;

namespace {

// Profile ids 0, 1 and 3 stand for 4, 2 and 1 slices.
bool ValidGpuProfileId(unsigned int profile_id) {
  // Id 2 is refused because the slice count is worked out as 4 / (profile_id + 1): ids 0, 1 and 3
  // give 4, 2 and 1, while 2 would not divide evenly.
  return profile_id == 0 || profile_id == 1 || profile_id == 3;
}

// The slices of the GPU instance with this id (ids number the placements:
// the whole device, its halves, its quarters).
std::bitset<4> GpuInstanceSlices(unsigned id) {
  // The inverse of the id that iCreateGpuInstance assigns, profile_id + placement / slices. A half
  // starting at slice 2 gets 1 + 2 / 2 = 2 and comes back here as SlicesOf(2, 2); a quarter at
  // slice 2 gets 3 + 2 = 5 and comes back as SlicesOf(2, 1).
  if (id == 0)
    return SlicesOf(0, 4);
  if (id <= 2)
    return SlicesOf((id - 1) * 2, 2);
  // An id above 6 matches no placement and yields an empty mask, so a file with such a number
  // takes up no slices.
  return id <= 6 ? SlicesOf(id - 3, 1) : std::bitset<4>();
}

}  // namespace

// ---- Checks of the handles and the files

dmiStatus MigManager::iCheckPartitionedDevice(const char *op, dmiDevice gpu_device, bool line_feed) {
  // The order matters: the handle is looked up before it is dereferenced, and is_mig_device is
  // tested before the cast to a gpu device. Callers go on to use mig_info without a null test, so
  // they rely on success here. line_feed changes nothing but the end of one message.
  if (dmiStatus s = CheckValid(iCheckDeviceExist(gpu_device) == DMI_STATUS_SUCCESS, op, "DMI device handle"))
    return s;
  if (gpu_device->is_mig_device) {
    SMI_DEBUG("[%s] The input DMI device handle is %s a gpu device handle.%s", op, kMigNot, line_feed ? "\n" : "");
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  if (static_cast<dmiGpuDevice>(gpu_device)->mig_mode != DMI_MIG_MODE_ENABLE) {
    SMI_DEBUG("[%s] The current DMI device's MIG mode is %s enabled.\n", op, kMigNot);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  return DMI_STATUS_SUCCESS;
}

// Works from the file names alone, without opening a file, so it also sees instances that this
// process does not hold in memory. The "gi" after the index keeps device 1 from picking up the
// files of device 10.
std::bitset<4> MigManager::iGpuSlicesInFiles(const dmiGpuDevice_struct &device) const {
  std::bitset<4> used;
  for (unsigned id : NumbersInFileNames(iPath(kMigGpuInstanceDir), "dev" + std::to_string(device.index) + "gi"))
    used |= GpuInstanceSlices(id);
  return used;
}

// ---- Profiles, placements and capacity

dmiStatus MigManager::GetGpuInstanceProfileInfo(dmiDevice gpu_device, unsigned int profile,
                                                dmiGpuInstanceProfileInfo *info) {
  static constexpr char kOp[] = "GetGpuInstanceProfileInfo";
  // The lock starts out empty and is passed to iEnterInstanceOperation; it lives in this scope so
  // that it stays held until the method returns.
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "get gpu instance profile info", gpu_device && info))
    return s;
  if (dmiStatus s =
          CheckValid(profile <= DMI_GPU_INSTANCE_PROFILE_4_SLICE && profile != DMI_GPU_INSTANCE_PROFILE_3_SLICE, kOp,
                     "gpu instance profile"))
    return s;
  if (dmiStatus s = iCheckPartitionedDevice(kOp, gpu_device, false))
    return s;
  const auto &d = static_cast<const dmiGpuDevice_struct &>(*gpu_device);
  // profile is the enumeration value, not the profile id: k is the slices per instance and c how
  // many such instances fit. One slice gives k = 1, c = 4 and id 3; two give id 1; four give id 0.
  // Three slices were refused above, since 4 / 3 would come out as 1 and clash with the id of the
  // whole device.
  const unsigned k = profile + 1, c = 4 / k;
  info->id = c - 1;
  info->gi_count_max = c;
  info->cu_count = d.cu_num / c;
  info->gpu_slice_count = k;
  info->memory_size_MB = d.global_mem_size_MB / c;
  // The memory is shown in whole gigabytes, rounded down. With se_count 8 and 65536 MB, a
  // two-slice profile has c = 2 and 32768 MB, which gives "MIG 4g.32gb".
  std::snprintf(info->name, sizeof info->name, "MIG %dg.%dgb", static_cast<int>(k * (d.se_count / 4)),
                static_cast<int>(info->memory_size_MB >> 10));
  return DMI_STATUS_SUCCESS;
}

// Lists the placements a profile allows on an empty device, whether or not they are taken now. A
// caller can pass null placements to learn the count first; otherwise the array needs room for
// profile_id + 1 entries, as the incoming *count is not used as a size.
dmiStatus MigManager::GetGpuInstancePossiblePlacements(dmiDevice gpu_device, unsigned int profile_id,
                                                       dmiGpuInstancePlacement *placements, unsigned int *count) {
  static constexpr char kOp[] = "GetGpuInstancePossiblePlacements";
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "get gpu instance possible placements", gpu_device && count))
    return s;
  if (dmiStatus s = CheckValid(ValidGpuProfileId(profile_id), kOp, "gpu instance profile id"))
    return s;
  if (dmiStatus s = iCheckPartitionedDevice(kOp, gpu_device, false))
    return s;
  // For profile id 1, k is 2 and the count 2, so the placements are {0, 2} and {2, 2}: starts are
  // multiples of the size and do not overlap.
  const unsigned k = 4 / (profile_id + 1);
  *count = profile_id + 1;
  if (placements != nullptr)
    for (unsigned i = 0; i < *count; ++i)
      placements[i] = {k * i, k};
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetGpuInstanceRemainingCapacity(dmiDevice gpu_device, unsigned int profile_id,
                                                      unsigned int *count) {
  static constexpr char kOp[] = "GetGpuInstanceRemainingCapacity";
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "get gpu instance remaining capacity", gpu_device && count))
    return s;
  if (dmiStatus s = CheckValid(ValidGpuProfileId(profile_id), kOp, "gpu instance profile id"))
    return s;
  if (dmiStatus s = iCheckPartitionedDevice(kOp, gpu_device, false))
    return s;
  // Counted from the slice mask in memory; unlike CreateGpuInstance, this does not add the slices
  // named by the files.
  const auto &d = static_cast<const dmiGpuDevice_struct &>(*gpu_device);
  *count = static_cast<unsigned>(FreeRunStarts(SliceString(d.mig_info->gpu_slice_mask), 4 / (profile_id + 1)).size());
  return DMI_STATUS_SUCCESS;
}

// ---- Creation and destruction

dmiStatus MigManager::CreateGpuInstance(dmiDevice gpu_device, unsigned int profile_id, dmiGpuInstance *gpu_instance,
                                        int placement) {
  static constexpr char kOp[] = "CreateGpuInstance";
  // Exclusive, unlike the queries, because the masks and lists read by the checks below are
  // changed before this method returns.
  std::unique_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "create gpu instance", gpu_device && gpu_instance))
    return s;
  if (dmiStatus s = CheckValid(ValidGpuProfileId(profile_id), kOp, "gpu instance profile id"))
    return s;
  const int k = 4 / static_cast<int>(profile_id + 1);
  if (dmiStatus s = CheckValid(iCheckDeviceExist(gpu_device) == DMI_STATUS_SUCCESS, kOp, "DMI device handle"))
    return s;
  // Depends on k, so the profile id has to be checked first. A negative placement asks for an
  // automatic choice.
  if (dmiStatus s = CheckValid(PlacementValid(placement, k), kOp, "argument 'placement'"))
    return s;
  if (dmiStatus s = iCheckPartitionedDevice(kOp, gpu_device, false))
    return s;
  if (dmiStatus s = iRefuseDamaged(kOp, *gpu_device))
    return s;
  auto &d = static_cast<dmiGpuDevice_struct &>(*gpu_device);
  auto no_room = [&] {
    SMI_DEBUG("[%s] The idle gpu slices is %s enough for create specified gpu instance.\n", kOp, kMigNot);
    return DMI_STATUS_OUT_OF_RESOURCES;
  };
  // The start in a slice string, -1 when the slices asked for are taken.
  auto choose = [&](const std::string &slices) {
    // Used twice with different masks, so the early test and the final choice follow the same
    // rule. An explicit placement is taken as given or refused, without falling back to another
    // start.
    if (placement < 0)
      return AutomaticStart(slices, static_cast<unsigned>(k));
    return SlicesFree(slices, static_cast<unsigned>(placement), static_cast<unsigned>(k)) ? placement : -1;
  };
  // An early refusal from memory, which spares taking the lock file when the device is already
  // full. The start found here is dropped, because it may be stale by the time the lock file is
  // held.
  if (choose(SliceString(d.mig_info->gpu_slice_mask)) < 0)
    return no_room();
  return WithLockFile(iLockFile(), kOp, "Create gpu instance", [&] {
    // Instances another process made since this one read the files count too.
    int start = choose(SliceString(d.mig_info->gpu_slice_mask | iGpuSlicesInFiles(d)));
    *gpu_instance = start < 0
                        ? nullptr
                        : iCreateGpuInstance(&d, profile_id, static_cast<unsigned>(k), static_cast<unsigned>(start));
    return *gpu_instance == nullptr ? no_room() : DMI_STATUS_SUCCESS;
  });
}

// Expects the caller to hold instance_lock_ exclusively and the lock file, and to have picked free
// slices. Returns null on failure, with the lists and masks in memory as they were.
dmiGpuInstance MigManager::iCreateGpuInstance(dmiDevice gpu_device_handle, unsigned int profile_id,
                                              unsigned int gpu_slices, unsigned int placement) {
  static constexpr char kOp[] = "iCreateGpuInstance";
  auto &d = static_cast<dmiGpuDevice_struct &>(*gpu_device_handle);
  dmiGpuDevice_struct::MigInfoContainer &container = *d.mig_info;
  const unsigned k = gpu_slices, c = container.gpu_slice_info.cu_count;

  // Made in lists of their own and spliced in at the end, so nothing can
  // fail once the driver and the file have been changed.
  std::list<dmiGpuInstance_struct> made(1);
  std::list<dmiGpuInstance_struct *> handle(1);
  dmiGpuInstance_struct &gi = made.front();
  gi.gpu_device = &d;
  // Unique within one device, because placement is a multiple of k: the whole device is 0, the
  // halves are 1 and 2, the quarters 3 to 6. The file name and GpuInstanceSlices depend on this
  // numbering.
  gi.id = profile_id + placement / k;
  gi.gpu_slice_mask = gi.pipe_mask = SlicesOf(placement, k);
  gi.cu_mask = iSliceCuMask(d, gi.gpu_slice_mask);
  gi.profile_id = profile_id;
  gi.gi_count_max = 4 / k;
  // Sizes are the per-slice figures times k, so two slices of 16384 MB give 32768 MB.
  gi.cu_count = k * c;
  gi.gpu_slice_count = k;
  gi.memory_size_MB = k * container.gpu_slice_info.memory_size_MB;
  gi.placement_start = placement;
  gi.placement_size = k;
  handle.front() = &gi;
  // The last check before anything outside memory is touched, so returning here needs no undo.
  if ((gi.cu_mask & container.cu_mask).any())
    return nullptr;

  // The file goes first and the driver follows it: a crash in between
  // leaves an instance whose virtual device the next start makes
  // (iRepairVirtualDevices), never a virtual device that no file names.
  // An instance that is to get its compute instance next is recorded
  // before it exists, so a crash before that compute instance is made
  // leaves a record by which the next start destroys it.
  IntentRecord awaiting;
  if (compute_instance_follows_ &&
      !iBeginRecord(iPath(kMigConfigDir) + AwaitingRecordName(d, gi), "pid: " + std::to_string(::getpid()) + "\n",
                    awaiting)) {
    SMI_DEBUG("[%s] Write the record of gpu instance %u %s.\n", kOp, static_cast<unsigned>(gi.id), kMigFailed);
    return nullptr;
  }
  const std::string name = GpuInstanceFileName(d, gi);
  std::string text;
  iGenerateGpuInstanceConfigInfo(&d, &gi, text, true);
  if (!iWriteFileAtomically(iPath(kMigGpuInstanceDir), name, text)) {
    SMI_DEBUG("[%s] Write gpu instance configuration file '%s%s' %s.\n", kOp, kMigGpuInstanceDir, name.c_str(),
              kMigFailed);
    iEndRecord(awaiting);
    return nullptr;
  }
  const std::string path = iPath(kMigGpuInstanceDir) + name;
  // The undo runs backwards: the file goes before the record. Were the record ended first, a crash
  // in between would leave an instance file with no record to have it destroyed.
  if (!iApplyVirtualDevice(kOp, d, gi)) {
    ::unlink(path.c_str());
    iEndRecord(awaiting);
    return nullptr;
  }
  // fd is set once a record has been begun, so an instance made without one is not queued. The
  // record stays open beyond this call, paired with its instance.
  if (awaiting.fd >= 0)
    awaiting_compute_instance_.emplace_back(&gi, awaiting);

  // Splicing moves the list node without copying it, so the address already stored in handle, and
  // returned below, stays valid.
  gpu_instances_.splice(gpu_instances_.end(), made);
  // The container masks are the union of the masks of its instances. iDestroyGpuInstance clears
  // the same bits, which is right as long as no two instances overlap.
  container.pipe_mask |= gi.pipe_mask;
  container.gpu_slice_mask |= gi.gpu_slice_mask;
  container.cu_mask |= gi.cu_mask;
  container.gpu_instances.splice(container.gpu_instances.end(), handle);
  SMI_DEBUG("\033[34m  [%s] Checkout -> %s %d\033[0m\n", kOp, "gpu instance id:", static_cast<int>(gi.id));
  SMI_DEBUG("\033[34m  [%s] Checkout -> %s %s\033[0m\n", kOp,
            "gpu instance slice mask:", SliceString(gi.gpu_slice_mask).c_str());
  SMI_DEBUG("\033[34m  [%s] Checkout -> %s %s\033[0m\n", kOp,
            "gpu slice mask:", SliceString(container.gpu_slice_mask).c_str());
  SMI_DEBUG("%s: Create gpu instance %d in gpu device %d with profile id %d %s.\n", kHint, static_cast<int>(gi.id),
            static_cast<int>(d.index), static_cast<int>(profile_id), kMigSuccessful);
  return &gi;
}

// Brings the driver in line with the instance: creates the virtual device if the query finds none,
// otherwise updates just what differs. Calling it again on a matching device changes nothing, so
// creation and repair can share it.
bool MigManager::iApplyVirtualDevice(const char *op, dmiGpuDevice_struct &d, const dmiGpuInstance_struct &gi) {
  uint32_t words[4];
  CuMaskWords(gi.cu_mask, words);
  const uint32_t pipe = static_cast<uint32_t>(gi.GetPipeId());
  // Megabytes to bytes. The cast comes before the multiplication because 8192 MB is already
  // 8589934592 bytes, more than 32 bits hold.
  const uint64_t limit = static_cast<uint64_t>(gi.memory_size_MB) * 1048576;
  dmkfdVdevInfo old{};
  const bool existed = dmkfdQueryVdevInfo(d.index, pipe, &old) == DMI_STATUS_SUCCESS;
  const bool limit_changed = existed && old.vram_limit != limit;
  const bool mask_changed = existed && std::memcmp(old.cu_mask, words, sizeof words) != 0;
  if (!existed) {
    if (dmkfdCreateVdev(d.index, pipe, pipe, 0, limit, 128, words) != DMI_STATUS_SUCCESS) {
      SMI_DEBUG("[%s] Create vdev %u to driver %s.\n\n", op, pipe, kMigFailed);
      return false;
    }
    return true;
  }
  if (limit_changed && dmkfdUpdateVdev(d.index, DM_UPDATE_VDEV_VRAM_LIMIT, pipe, limit, 128, words) != 0) {
    SMI_DEBUG("[%s] Update vram limit of vdev %u to driver %s.\n\n", op, pipe, kMigFailed);
    return false;
  }
  if (mask_changed && dmkfdUpdateVdev(d.index, DM_UPDATE_VDEV_CU_MASK, pipe, limit, 128, words) != 0) {
    SMI_DEBUG("[%s] Update cu mask of vdev %u to driver %s.\n\n", op, pipe, kMigFailed);
    // The limit was changed just above, so the old one is put back; otherwise a failed call would
    // leave the device half updated.
    if (limit_changed)
      dmkfdUpdateVdev(d.index, DM_UPDATE_VDEV_VRAM_LIMIT, pipe, old.vram_limit, 128, old.cu_mask);
    return false;
  }
  return true;
}

// Works from gpu_instances_, so the instances must have been loaded before. Results are ignored on
// purpose of the loop: a failure on one instance does not keep the others from being repaired.
void MigManager::iRepairAfterInterruption() {
  for (dmiGpuInstance_struct &gi : gpu_instances_) {
    auto &d = static_cast<dmiGpuDevice_struct &>(*gi.gpu_device);
    iApplyVirtualDevice("iRepairAfterInterruption", d, gi);
  }
  for (const char *dir : {kMigConfigDir, kMigGpuInstanceDir, kMigComputeInstanceDir})
    RemoveStrayTemporaries(iPath(dir));
}

dmiStatus MigManager::DestroyGpuInstance(dmiGpuInstance gpu_instance) {
  static constexpr char kOp[] = "DestroyGpuInstance";
  std::unique_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "destroy gpu instance", gpu_instance != nullptr))
    return s;
  // The handle is looked up before its gpu_device is read on the next step, so an unknown pointer
  // is refused without being followed.
  if (dmiStatus s = CheckValid(iCheckGpuInstanceExist(gpu_instance) == DMI_STATUS_SUCCESS, kOp, "DMI device handle"))
    return s;
  if (dmiStatus s = iRefuseDamaged(kOp, *gpu_instance->gpu_device))
    return s;
  auto busy = [&] {
    SMI_DEBUG("[%s] The specified gpu instance is in use now and %s be destroyed.\n", kOp, kCannot);
    return DMI_STATUS_DEVICE_BUSY;
  };
  // Memory answers first and avoids the lock file; the file names are checked again under it.
  if (!gpu_instance->compute_instances.empty())
    return busy();
  return WithLockFile(iLockFile(), kOp, "Destroy gpu instance", [&] {
    // A compute instance another process made in it keeps it too.
    if (iComputeSlicesInFiles(*gpu_instance).any())
      return busy();
    return iDestroyGpuInstance(gpu_instance) ? DMI_STATUS_SUCCESS : DMI_STATUS_UNKNOWN_ERROR;
  });
}

// Expects the same locks as iCreateGpuInstance and an instance without compute instances. The
// virtual device goes before the file, so a crash in between leaves a file whose device can be
// made again, not a device that no file names. On success gpu_instance is dangling.
bool MigManager::iDestroyGpuInstance(dmiGpuInstance gpu_instance) {
  static constexpr char kOp[] = "iDestroyGpuInstance";
  dmiGpuInstance_struct &gi = *gpu_instance;
  auto &d = static_cast<dmiGpuDevice_struct &>(*gi.gpu_device);
  const std::string shown = kMigGpuInstanceDir + GpuInstanceFileName(d, gi);
  const std::string path = iPath(shown);
  // Checked before the driver is touched, so a missing file fails with nothing changed.
  if (!IsFileExist(path)) {
    SMI_DEBUG("[%s] The gpu instance configuration file '%s' does %s exist.\n", kOp, shown.c_str(), kMigNot);
    return false;
  }
  const uint32_t pipe = static_cast<uint32_t>(gi.GetPipeId());
  dmkfdVdevInfo vdev{};
  // The query also saves the settings needed to restore the device if the file cannot be deleted.
  // Finding no virtual device is no error; the file is still removed.
  const bool had_vdev = dmkfdQueryVdevInfo(d.index, pipe, &vdev) == DMI_STATUS_SUCCESS;
  if (had_vdev && dmkfdDestroyVdev(d.index, pipe) != DMI_STATUS_SUCCESS) {
    SMI_DEBUG("[%s] Destroy vdev %u to driver %s.\n\n", kOp, pipe, kMigFailed);
    return false;
  }
  if (::unlink(path.c_str()) != 0) {
    // Saved at once, because the calls made while printing the message may overwrite errno.
    int err = errno;
    SMI_DEBUG("[%s] Delete gpu instance configuration file '%s' %s. Due to %s.\n", kOp, shown.c_str(), kMigFailed,
              std::strerror(err));
    // The instance stays, so its virtual device comes back.
    if (had_vdev)
      dmkfdCreateVdev(d.index, pipe, pipe, vdev.indentifier, vdev.vram_limit, 128, vdev.cu_mask);
    return false;
  }
  if (dmiGpuDevice_struct::MigInfoContainer *container = d.mig_info.get()) {
    container->pipe_mask &= ~gi.pipe_mask;
    container->gpu_slice_mask &= ~gi.gpu_slice_mask;
    container->cu_mask &= ~gi.cu_mask;
    // The container holds plain pointers, so this one has to go before the object itself is freed
    // below.
    container->gpu_instances.remove(&gi);
  }
  // Copied because remove_if frees gi, and the message after it still needs the id.
  const int id = static_cast<int>(gi.id);
  // Compared by address, since gpu_instances_ spans devices and ids repeat from one device to the
  // next.
  gpu_instances_.remove_if([&](const dmiGpuInstance_struct &g) { return &g == &gi; });
  SMI_DEBUG("[%s] Destroy gpu instance %d in gpu %d %s.\n", kOp, id, static_cast<int>(d.index), kMigSuccessful);
  return true;
}

// Goes by the address in gpu_instances_, so callers can test a handle before reading through it.
dmiStatus MigManager::iCheckGpuInstanceExist(dmiGpuInstance gpu_instance) {
  return iFindByAddress(gpu_instances_, gpu_instance) ? DMI_STATUS_SUCCESS : DMI_STATUS_NOT_FOUND;
}

// ---- Lookup

dmiStatus MigManager::GetGpuInstances(dmiDevice gpu_device, unsigned int profile_id, dmiGpuInstance *gpu_instances,
                                      unsigned int *count) {
  static constexpr char kOp[] = "GetGpuInstances";
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "get gpu instances", gpu_device && gpu_instances && count))
    return s;
  if (dmiStatus s = CheckValid(ValidGpuProfileId(profile_id), kOp, "gpu instance profile id"))
    return s;
  if (dmiStatus s = iCheckPartitionedDevice(kOp, gpu_device, true))
    return s;
  // Instances of one profile do not overlap, so at most profile_id + 1 exist on a device: four for
  // id 3. An array of that size is enough.
  ListByProfile(static_cast<dmiGpuDevice>(gpu_device)->mig_info->gpu_instances, profile_id, gpu_instances, count);
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::GetGpuInstanceById(dmiDevice gpu_device, unsigned int gpu_instance_id,
                                         dmiGpuInstance *gpu_instance) {
  static constexpr char kOp[] = "GetGpuInstanceById";
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "get gpu instance", gpu_device && gpu_instance))
    return s;
  if (dmiStatus s = iCheckPartitionedDevice(kOp, gpu_device, true))
    return s;
  // The search stays within this device's own list because an id such as 1 can exist on several
  // devices. The id gets no range check; the lookup settles it.
  return FindById(static_cast<dmiGpuDevice>(gpu_device)->mig_info->gpu_instances, gpu_instance_id, gpu_instance);
}

dmiStatus MigManager::GetGpuInstanceInfo(dmiGpuInstance gpu_instance, dmiGpuInstanceInfo *info) {
  static constexpr char kOp[] = "GetGpuInstanceInfo";
  // Shared is enough for copying the fields: destruction needs the lock exclusively, so the
  // instance cannot be freed by another thread halfway through.
  std::shared_lock<std::shared_mutex> lock;
  if (dmiStatus s = iEnterInstanceOperation(lock, kOp, "get gpu instance info", gpu_instance && info))
    return s;
  if (dmiStatus s = CheckValid(iCheckGpuInstanceExist(gpu_instance) == DMI_STATUS_SUCCESS, kOp, "gpu instance handle"))
    return s;
  info->device = gpu_instance->gpu_device;
  info->id = gpu_instance->id;
  info->profile_id = gpu_instance->profile_id;
  info->placement = {gpu_instance->placement_start, gpu_instance->placement_size};
  return DMI_STATUS_SUCCESS;
}
