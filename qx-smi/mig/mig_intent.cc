// Records of the partition changes that take several calls: a GPU instance
// with its compute instance, and a switch of the partition modes of the
// system and of every device.  A record is written before the first step
// and removed after the last; its process keeps it locked, so a start that
// can lock it knows the change was cut short and puts it right.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "qx-smi/mig/mig_instance_internal.h"
#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/utils/file.h"
#include "qx-smi/utils/logger.h"
#include "qx-smi/utils/path.h"

namespace {

using mig_internal::AwaitingRecordName;
using mig_internal::kAwaitingSuffix;

bool EndsWith(const std::string &s, const std::string &tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string DeviceLine(const dmiGpuDevice_struct &d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "dev%u: %.4x:%.2x:%.2x.%.1x\n", d.index, d.pci_domain, d.pci_bus, d.pci_device,
                d.pci_function);
  return buf;
}

// Opens an existing record and takes its lock without waiting: -1 when it
// is gone or its process still holds it.
int TakeAbandoned(const std::string &path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// ---- Records

bool MigManager::iBeginRecord(const std::string &path, const std::string &contents, IntentRecord &record) {
  const std::string dir = utils::Path::GetParentPath(path).second;
  if (!dir.empty() && !IsDirectoryExist(dir) && (!CreateDirectory(dir) || ::chmod(dir.c_str(), 0755) != 0))
    return false;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST)
        errno = EBUSY;
      return false;
    }
    // A start that opened the new record before it was locked takes it,
    // empty, for one whose process died, and removes it: it is made again.
    int r;
    do {
      r = ::flock(fd, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    struct stat st {};
    if (r == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    bool ok = r == 0 && ::fchmod(fd, 0644) == 0 && WriteAllAndSync(fd, contents);
    if (!ok) {
      int err = errno;
      ::unlink(path.c_str());
      ::close(fd);
      errno = err;
      return false;
    }
    record.path = path;
    record.fd = fd;
    return true;
  }
  errno = EBUSY;
  return false;
}

void MigManager::iEndRecord(IntentRecord &record) {
  if (record.fd < 0)
    return;
  ::unlink(record.path.c_str());
  ::close(record.fd);
  record = IntentRecord{};
}

bool MigManager::iRecordsExist() {
  if (IsFileExist(iPath(kMigSwitchRecord)))
    return true;
  std::vector<std::string> names;
  if (!GetFileNamesInDirectory(iPath(kMigConfigDir), names))
    return false;
  for (const std::string &name : names)
    if (EndsWith(name, kAwaitingSuffix))
      return true;
  return false;
}

// ---- A GPU instance and its compute instance

void MigManager::SetComputeInstanceFollows(bool on) {
  std::unique_lock<std::shared_mutex> hold(instance_lock_);
  compute_instance_follows_ = on;
  if (on)
    return;
  for (auto &[gi, record] : awaiting_compute_instance_)
    iEndRecord(record);
  awaiting_compute_instance_.clear();
}

// ---- Switching the partition modes

dmiStatus MigManager::BeginMigModeSwitch(dmiMigMode mode) {
  static const char *const fn = "BeginMigModeSwitch";
  if (!initialized_)
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  if (iEffectiveUid() != 0)
    return DMI_STATUS_PERMISSION;
  std::unique_lock<std::shared_mutex> hold(instance_lock_);
  if (iInContainer())
    return DMI_STATUS_PERMISSION;
  // The devices whose mode files a switch cut short leaves in place:
  // switching off is undone, so those in partition mode now; switching on
  // is finished, so every device.
  std::string contents;
  for (const dmiGpuDevice_struct &d : gpu_devices_)
    if (mode == DMI_MIG_MODE_ENABLE ? d.mig_capability : d.mig_mode == DMI_MIG_MODE_ENABLE)
      contents += DeviceLine(d);
  if (mode_switch_.fd >= 0 || !iBeginRecord(iPath(kMigSwitchRecord), contents, mode_switch_)) {
    const bool busy = mode_switch_.fd >= 0 || errno == EBUSY;
    SMI_DEBUG("[%s] Write the record of the mode switch '%s' %s.\n", fn, kMigSwitchRecord, kMigFailed);
    return busy ? DMI_STATUS_DEVICE_BUSY : DMI_STATUS_UNKNOWN_ERROR;
  }
  return DMI_STATUS_SUCCESS;
}

void MigManager::EndMigModeSwitch() {
  std::unique_lock<std::shared_mutex> hold(instance_lock_);
  iEndRecord(mode_switch_);
}

// ---- Putting right what a process left part-way

void MigManager::iFinishInterruptedChanges() {
  static const char *const fn = "iFinishInterruptedChanges";
  // A switch of the modes: with the configuration directory in place it
  // did not end (switching off removes the directory last, switching on
  // makes it first), so every device it names gets its mode file back.
  const std::string switch_path = iPath(kMigSwitchRecord);
  if (int fd = TakeAbandoned(switch_path); fd >= 0) {
    IntentRecord record{switch_path, fd};
    std::ifstream in(switch_path);
    bool whole = true;
    for (std::string line; mig_mode_ == DMI_MIG_MODE_ENABLE && std::getline(in, line);) {
      unsigned n = 0, domain = 0, bus = 0, device = 0, function = 0;
      if (std::sscanf(line.c_str(), "dev%u: %x:%x:%x.%x", &n, &domain, &bus, &device, &function) != 5)
        continue;
      dmiGpuDevice gpu = iGetGpuDeviceHandleByPci(domain, bus, device, function);
      if (gpu == nullptr || gpu->index != n || gpu->mig_mode == DMI_MIG_MODE_ENABLE)
        continue;
      dmiStatus activation = DMI_STATUS_SUCCESS;
      if (!gpu->damaged_file.empty() || iSetGpuDeviceMigMode(gpu, DMI_MIG_MODE_ENABLE, &activation) != 0) {
        SMI_DEBUG("[%s] Give gpu %u its mig mode back %s.\n", fn, n, kMigFailed);
        whole = false;
      }
    }
    if (whole)
      iEndRecord(record);
    else
      ::close(fd);
  }

  // GPU instances that were to get a compute instance: one that has none
  // is destroyed with its virtual device.
  std::vector<std::string> names;
  if (!GetFileNamesInDirectory(iPath(kMigConfigDir), names))
    return;
  for (const std::string &name : names) {
    if (!EndsWith(name, kAwaitingSuffix))
      continue;
    const std::string path = iPath(kMigConfigDir) + name;
    int fd = TakeAbandoned(path);
    if (fd < 0)
      continue;
    IntentRecord record{path, fd};
    bool whole = true;
    for (dmiGpuInstance_struct &gi : gpu_instances_) {
      auto &d = static_cast<dmiGpuDevice_struct &>(*gi.gpu_device);
      if (AwaitingRecordName(d, gi) != name || !gi.compute_instances.empty())
        continue;
      whole = d.damaged_file.empty() && iDestroyGpuInstance(&gi);
      if (!whole)
        SMI_DEBUG("[%s] Destroy gpu instance %u of gpu %u left without its compute instance %s.\n", fn, gi.id,
                  d.index, kMigFailed);
      break;
    }
    if (whole)
      iEndRecord(record);
    else
      ::close(fd);
  }
}
