// File helpers of the management tools and FileLocker, an advisory lock on
// a lock file that serialises changes of shared configuration between
// processes.
#pragma once

#include <sys/file.h>
#include <sys/types.h>

#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

// Lock files live in a root-owned directory under /run (resolved under a
// simulation root by the callers).
inline constexpr const char *kQxsmiLockDir = "/run/qxsmi";
inline constexpr const char *kDmiVirtualLockFile = "/run/qxsmi/.dmi_virtual.lock";
inline constexpr const char *kDmiMigLockFile = "/run/qxsmi/.dmi_mig.lock";

bool IsFileExist(const std::string &file);
bool IsDirectoryExist(const std::string &dir);
bool GetFileNamesInDirectory(const std::string &dir, std::vector<std::string> &file_names);
bool GetTimestamp(const std::string &file, time_t *atime, time_t *mtime, time_t *ctime);
// Creates dir and each missing parent (mode 0777 before the umask).
bool CreateDirectory(const std::string &dir);
// Writes contents as the whole file (or appends), then flushes and syncs it.
bool WriteTextFile(const std::string &dir, const std::string &file_name, const std::string &contents,
                   bool append);
// Writes all of contents to fd (through short writes and EINTR), then syncs
// it; false with errno set.
bool WriteAllAndSync(int fd, const std::string &contents);
// Replaces dir/name whole: the contents go to a new temporary file beside it
// (".NAME.XXXXXX", mode 0644, synced), which is then renamed over the name,
// so a reader or a crash sees the old file or the new one, never a part.  A
// missing dir is made (0755).  False with errno set; no temporary is left
// unless the process dies on the way.
bool WriteFileAtomically(const std::string &dir, const std::string &name, const std::string &contents);
// Removes the temporaries WriteFileAtomically left in dir when a process
// died before renaming them; false when one could not be removed.
bool RemoveStrayTemporaries(const std::string &dir);

class FileLocker {
 public:
  class LockTypeError : public std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  class OpenLockFileError : public std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  class AquireLockFail : public std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  class AquireLockError : public std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Opens or creates lock_file (never through a symlink, never truncated)
  // in a directory that only a trusted user can write, and takes the lock.
  FileLocker(const std::string &lock_file, int lock_type, bool non_block);
  ~FileLocker();
  FileLocker(const FileLocker &) = delete;
  FileLocker &operator=(const FileLocker &) = delete;

  void ChangeLockType(int lock_type, bool non_block);
  void Unlock();

 private:
  const std::string lock_file_;
  int lock_fd_ = -1;
  int lock_status_ = -1;
};
