// Directory trees: creation, listing, counting and deletion.
#include "util/directory.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "util/misc.h"
#include "util/path.h"

namespace util {

DirHandler::DirHandler(const std::string &dir) {
  if (dir.empty()) {
    errmsg = "invalid input directory";
    return;
  }
  dp_ = opendir(dir.c_str());
  if (dp_ == nullptr) errmsg = strerror(errno);
}

DirHandler::~DirHandler() {
  errmsg.clear();
  if (dp_ != nullptr) closedir(dp_);
}

namespace {

// Calls visit(path, name, is_directory) for every entry of dir except "."
// and ".."; stops with false when visit does.  An entry that is a link counts
// as what it points to, or with follow_links false as the link itself.
bool ForEachEntry(const std::string &dir,
                  const std::function<bool(const std::string &, const char *, bool)> &visit,
                  bool follow_links = true) {
  struct stat64 st = {};
  if (stat64(dir.c_str(), &st) != 0) {
    SetLastError("stat64: %s", strerror(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError("stat64: %s", strerror(ENOTDIR));
    return false;
  }
  DirHandler handler(dir);
  if (handler.GetHandle() == nullptr) {
    SetLastError("open directory: %s", handler.GetErrorMsg().c_str());
    return false;
  }
  while (struct dirent *entry = readdir(handler.GetHandle())) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    std::string path = dir + "/" + entry->d_name;
    struct stat64 entry_st = {};
    if ((follow_links ? stat64(path.c_str(), &entry_st) : lstat64(path.c_str(), &entry_st)) != 0) {
      SetLastError("stat64: %s", strerror(errno));
      return false;
    }
    if (!visit(path, entry->d_name, S_ISDIR(entry_st.st_mode))) return false;
  }
  return true;
}

// Removes everything below dir and then dir itself.  Links are removed, never
// followed, so nothing outside the tree is touched.
bool RemoveTree(const std::string &dir) {
  bool emptied = ForEachEntry(
      dir,
      [](const std::string &path, const char *, bool is_dir) {
        if (is_dir) return RemoveTree(path);
        if (unlink(path.c_str()) != 0) {
          SetLastError("remove: %s", strerror(errno));
          return false;
        }
        return true;
      },
      false);
  if (!emptied) return false;
  if (rmdir(dir.c_str()) != 0) {
    SetLastError("rmdir: %s", strerror(errno));
    return false;
  }
  return true;
}

bool HasPrefix(const char *name, const std::string &prefix) {
  return strncmp(name, prefix.c_str(), prefix.size()) == 0;
}

}  // namespace

bool Directory::CreateDirectory(const std::string &dir) {
  if (dir.empty()) {
    SetLastError("the directory string is empty");
    return false;
  }
  if (Path::IsPathExists(dir)) return true;
  std::vector<std::string> parts;
  SplitString(dir, "/", parts);
  std::string partial = dir[0] == '/' ? "/" : "";
  for (const std::string &part : parts) {
    partial += part;
    if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
      SetLastError("mkdir: %s", strerror(errno));
      return false;
    }
    partial += "/";
  }
  return true;
}

bool Directory::GetFiles(const std::string &dir, bool recursive, const std::string &ext,
                         std::vector<std::string> &files) {
  return ForEachEntry(dir, [&](const std::string &path, const char *, bool is_dir) {
    if (is_dir) return recursive ? GetFiles(path, recursive, ext, files) : true;
    if (ext.empty() || Path::GetExtension(path) == ext) files.push_back(path);
    return true;
  });
}

bool Directory::GetDirectories(const std::string &dir, bool recursive,
                               const std::string &prefix, std::vector<std::string> &dirs) {
  return ForEachEntry(dir, [&](const std::string &path, const char *name, bool is_dir) {
    if (!is_dir) return true;
    if (HasPrefix(name, prefix)) dirs.push_back(path);
    return recursive ? GetDirectories(path, recursive, prefix, dirs) : true;
  });
}

int Directory::GetDirectoryCount(const std::string &dir, const std::string &prefix) {
  int count = 0;
  bool ok = ForEachEntry(dir, [&](const std::string &, const char *name, bool is_dir) {
    if (is_dir && HasPrefix(name, prefix)) ++count;
    return true;
  });
  return ok ? count : -1;
}

bool Directory::DeleteDirectory(const std::string &dir) {
  if (dir.empty()) {
    SetLastError("the directory string is empty");
    return false;
  }
  struct stat64 st = {};
  if (lstat64(dir.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    SetLastError("stat64: %s", strerror(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError("stat64: %s", strerror(ENOTDIR));
    return false;
  }
  return RemoveTree(dir);
}

}  // namespace util
