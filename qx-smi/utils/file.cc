// File helpers and lock files.
#include "qx-smi/utils/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/service/service.h"
#include "qx-smi/utils/logger.h"
#include "qx-smi/utils/path.h"
#include "qx-smi/utils/utils.h"
#include "util/path.h"

// Offers small wrappers over file system calls that answer with a bool, a writer that swaps in
// whole files, and a lock held through flock. WriteFileAtomically passes its temporary file to
// WriteAllAndSync before the rename, and RemoveStrayTemporaries recognises by name what an
// interrupted run left. FileLocker reports trouble by exceptions instead: its constructor checks
// the directory, opens the file, checks that too, and only then locks, so an object that was
// constructed began with the lock held.
bool IsFileExist(const std::string &file) { return util::Path::IsPathExists(file); }

bool IsDirectoryExist(const std::string &dir) { return util::Path::IsDirectory(dir); }

bool GetFileNamesInDirectory(const std::string &dir, std::vector<std::string> &file_names) {
  if (!IsDirectoryExist(dir))
    return false;
  DIR *d = ::opendir(dir.c_str());
  if (d == nullptr)
    return false;
  file_names.clear();
  while (dirent *e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      file_names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return true;
}

bool GetTimestamp(const std::string &file, time_t *atime, time_t *mtime, time_t *ctime) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0)
    return false;
  if (atime != nullptr)
    *atime = st.st_atime;
  if (mtime != nullptr)
    *mtime = st.st_mtime;
  if (ctime != nullptr)
    *ctime = st.st_ctime;
  return true;
}

bool CreateDirectory(const std::string &dir) {
  if (IsDirectoryExist(dir))
    return true;
  std::vector<std::string> parts;
  SplitStr(dir, "/", parts, true);
  std::string path;
  for (const std::string &part : parts) {
    path += "/" + part;
    if (IsDirectoryExist(path))
      continue;
    // EEXIST passes because another process may make the directory between the check and this
    // call.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

bool WriteTextFile(const std::string &dir, const std::string &file_name, const std::string &contents,
                   bool append) {
  if (dir.empty() || file_name.empty() || !CreateDirectory(dir))
    return false;
  std::string path = dir + "/" + file_name;
  FILE *fp = std::fopen(path.c_str(), append ? "a+" : "w");
  if (fp == nullptr)
    return false;
  std::fwrite(contents.data(), 1, contents.size(), fp);
  // fsync covers only what the kernel already has, so the stdio buffer must be flushed first.
  std::fflush(fp);
  ::fsync(::fileno(fp));
  std::fclose(fp);
  return true;
}

bool WriteAllAndSync(int fd, const std::string &contents) {
  for (size_t done = 0; done < contents.size();) {
    ssize_t w = ::write(fd, contents.data() + done, contents.size() - done);
    if (w < 0 && errno == EINTR)
      continue;
    if (w <= 0)
      return false;
    done += static_cast<size_t>(w);
  }
  return ::fsync(fd) == 0;
}

bool WriteFileAtomically(const std::string &dir, const std::string &name, const std::string &contents) {
  if (dir.empty() || name.empty() || name.find('/') != std::string::npos) {
    errno = EINVAL;
    return false;
  }
  // A directory made here is writable by its owner only, whatever the
  // umask: every file in it is configuration that root alone may add.
  if (!IsDirectoryExist(dir) && (!CreateDirectory(dir) || ::chmod(dir.c_str(), 0755) != 0))
    return false;
  std::string base = dir.back() == '/' ? dir : dir + "/";
  // The temporary sits in the target's directory because rename cannot cross file systems. mkstemp
  // overwrites the six X in tmp, so rename and unlink below use the real name.
  std::string tmp = base + "." + name + ".XXXXXX";
  // mkstemp creates with O_EXCL: never through a planted link.
  int fd = ::mkstemp(tmp.data());
  if (fd < 0)
    return false;
  // mkstemp makes the file with mode 0600, hence fchmod, which the umask does not touch. The sync
  // must precede the rename, or a crash could leave the name on a file without its data.
  bool ok = ::fchmod(fd, 0644) == 0 && WriteAllAndSync(fd, contents);
  int err = errno;
  ok = ::close(fd) == 0 && ok;
  // rename replaces a link at the name itself, never its target.
  if (ok && ::rename(tmp.c_str(), (base + name).c_str()) == 0)
    return true;
  // The error is kept before unlink can overwrite errno, then handed back to the caller.
  err = errno != 0 ? errno : err;
  ::unlink(tmp.c_str());
  errno = err;
  return false;
}

namespace {

// ".NAME.XXXXXX": a dot, a name, a dot and mkstemp's six characters.
bool IsStrayTemporary(const std::string &file) {
  if (file.size() < 9 || file[0] != '.')
    return false;
  // For ".a.conf.Ab12Cd", 14 bytes, dot is 7: the second separator is found from the end, since
  // the name may contain dots itself. The least size, 9, leaves one byte for the name.
  const size_t dot = file.size() - 7;
  if (file[dot] != '.' || dot < 2)
    return false;
  for (size_t i = dot + 1; i < file.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(file[i])))
      return false;
  }
  return true;
}

}  // namespace

// A temporary still in use by a running WriteFileAtomically looks the same, and its rename would
// fail once the file is removed here, so the two must not overlap on one directory.
bool RemoveStrayTemporaries(const std::string &dir) {
  std::vector<std::string> names;
  if (!IsDirectoryExist(dir))
    return true;
  if (!GetFileNamesInDirectory(dir, names))
    return false;
  bool ok = true;
  for (const std::string &name : names) {
    if (IsStrayTemporary(name) && ::unlink((dir + "/" + name).c_str()) != 0 && errno != ENOENT)
      ok = false;
  }
  return ok;
}

namespace {

const std::string kInvalidText = "\033[31minvalid\033[0m";
const std::string kErrorText = "\033[31merror\033[0m";

std::string ErrnoText(int err) { return std::to_string(err) + ":" + std::strerror(err); }

// flock, repeated while a signal interrupts it; 0, or the errno of the failure.
int FlockRetrying(int fd, int flags) {
  int r;
  do {
    r = ::flock(fd, flags);
  } while (r != 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

// The lock file's directory must exist and be writable only by a trusted
// user, or anyone could plant or replace the lock file.
void CheckLockDirectory(const std::string &lock_file) {
  std::string dir = utils::Path::GetParentPath(lock_file).second;
  if (dir.empty())
    dir = "/";
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    // chmod undoes the umask's effect on the mode CreateDirectory asks for, and the second stat
    // fills st for the checks below.
    if (!CreateDirectory(dir) || ::chmod(dir.c_str(), 0755) != 0 || ::stat(dir.c_str(), &st) != 0) {
      int err = errno;
      throw FileLocker::OpenLockFileError(kErrorText + " while create lock directory " + dir + ". " +
                                          ErrnoText(err));
    }
  }
  if (!S_ISDIR(st.st_mode) || !platform::IsTrustedUid(st.st_uid) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    throw FileLocker::OpenLockFileError(kErrorText + " while open lock file " + lock_file +
                                        ". the directory " + dir + " is not owned by root or writable by others");
}

}  // namespace

FileLocker::FileLocker(const std::string &lock_file, int lock_type, bool non_block) : lock_file_(lock_file) {
  if (lock_type != LOCK_SH && lock_type != LOCK_EX)
    throw LockTypeError(kInvalidText + " input lock_type parameter");
  CheckLockDirectory(lock_file_);
  if (::access(lock_file_.c_str(), F_OK) != 0) {
    SMI_DEBUG("[%s] lock file %s does not exist, create it.\n", "FileLocker", lock_file_.c_str());
    // Without O_CLOEXEC a program started through exec would inherit the descriptor and could keep
    // the lock alive.
    lock_fd_ = ::open(lock_file_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (lock_fd_ < 0) {
      int err = errno;
      throw OpenLockFileError(kErrorText + " while create lock file " + lock_file_ + ". " + ErrnoText(err));
    }
    // Readable by every user whatever the umask, so readers can share the lock.
    ::fchmod(lock_fd_, 0644);
  } else {
    SMI_DEBUG("[%s] lock file %s exist, open it.\n", "FileLocker", lock_file_.c_str());
    // O_NONBLOCK keeps open from waiting on a special file such as a FIFO, which the S_ISREG check
    // below then rejects.
    lock_fd_ = ::open(lock_file_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (lock_fd_ < 0 && errno == EACCES)  // readers without write access lock read-only
      lock_fd_ = ::open(lock_file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (lock_fd_ < 0) {
      int err = errno;
      throw OpenLockFileError(kErrorText + " while open lock file " + lock_file_ + ". " + ErrnoText(err));
    }
  }
  struct stat st {};
  if (::fstat(lock_fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(lock_fd_);
    lock_fd_ = -1;
    throw OpenLockFileError(kErrorText + " while open lock file " + lock_file_ + ". " + ErrnoText(EINVAL));
  }
  int flags = lock_type | (non_block ? LOCK_NB : 0);
  // The destructor does not run when a constructor throws, so the descriptor is closed here by
  // hand. EWOULDBLOCK comes only with LOCK_NB and means a conflicting holder; its own exception
  // type lets callers tell a busy lock from a failed call.
  if (int err = FlockRetrying(lock_fd_, flags); err != 0) {
    ::close(lock_fd_);
    lock_fd_ = -1;
    if (err == EWOULDBLOCK)
      throw AquireLockFail("the lock on file " + lock_file_ + " has been already aquired by another process");
    throw AquireLockError(kErrorText + " while aquire the lock on file " + lock_file_ + "." + ErrnoText(err));
  }
  lock_status_ = flags;
}

FileLocker::~FileLocker() {
  // Unlocking explicitly frees the lock even if a forked child still holds a copy of the
  // descriptor; close alone would not.
  if (lock_status_ != -1)
    ::flock(lock_fd_, LOCK_UN);
  if (lock_fd_ != -1)
    ::close(lock_fd_);
}

// After Unlock this takes the lock anew, as the descriptor is still open. flock does not convert
// atomically, so another process may get in between, and anything read under the old lock must be
// read again.
void FileLocker::ChangeLockType(int lock_type, bool non_block) {
  if (lock_type != LOCK_SH && lock_type != LOCK_EX)
    throw LockTypeError(kInvalidText + " input lock_type parameter");
  if (lock_type == lock_status_)
    return;
  int flags = lock_type | (non_block ? LOCK_NB : 0);
  if (int err = FlockRetrying(lock_fd_, flags); err != 0) {
    if (err == EWOULDBLOCK)
      throw AquireLockFail("the lock on file " + lock_file_ + " has been already aquired by another process");
    throw AquireLockError(kErrorText + " while aquire lock to lock file " + lock_file_ + "." + ErrnoText(err));
  }
  lock_status_ = flags;
}

// Keeps the file open so that ChangeLockType can lock again; a second call does nothing.
void FileLocker::Unlock() {
  if (lock_status_ != -1) {
    ::flock(lock_fd_, LOCK_UN);
    lock_status_ = -1;
  }
}
