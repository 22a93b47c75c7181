// fcntl write locks over /var/lock/maravel-libtune/Zmu<N>-smnbus_lock-<K> and
// the log lines of /var/log/maravel-libtune/Zmu<N>-smnbus_info.log.
#include "qxflash/smnlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/paths/paths.h"

namespace {

constexpr const char *kLockDir = "/var/lock/maravel-libtune";
constexpr const char *kLogDir = "/var/log/maravel-libtune";

// Creates the directory and any missing parent (mode 0755).
bool MakeDir(const std::string &dir) {
  for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1))
    mkdir(dir.substr(0, slash).c_str(), 0755);
  if (mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST)
    return true;
  perror("Failed to create directory");
  return false;
}

// Lock or unlock the whole file; a failure leaves the window unguarded, so
// the program ends.
void SetLock(int fd, short type, int cmd) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  if (fcntl(fd, cmd, &fl) < 0) {
    fprintf(stderr, "smnlock failed %s\n", strerror(errno));
    exit(-1);
  }
}

}  // namespace

int smn_lock_init(int index, int variant) {
  const std::string dir = platform::Resolve(kLockDir);
  if (!MakeDir(dir))
    return -1;
  char name[128];
  snprintf(name, sizeof name, "%s/Zmu%d-%s-%d", dir.c_str(), index, "smnbus_lock", variant ? 1 : 0);
  const int fd = open(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    fprintf(stderr, "open %s failed %s\n", name, strerror(errno));
    return -1;
  }
  return fd;
}

void smn_lock(int fd) { SetLock(fd, F_WRLCK, F_SETLKW); }
void smn_unlock(int fd) { SetLock(fd, F_UNLCK, F_SETLKW); }

int smn_trylock(int fd) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  return fcntl(fd, F_SETLK, &fl);
}

void smn_lock_destory(int fd) {
  if (fd >= 0)
    close(fd);
}

FILE *smn_sync_info_init(int index) {
  const std::string dir = platform::Resolve(kLogDir);
  if (!MakeDir(dir))
    return nullptr;
  char name[160];
  snprintf(name, sizeof name, "%s/Zmu%d-%s.log", dir.c_str(), index, "smnbus_info");
  FILE *f = fopen(name, "a+e");
  if (f == nullptr)
    perror("Error opening file");
  return f;
}

int smn_write_sync_info(FILE *stream, const char *text) {
  if (stream == nullptr) {
    printf("[ERROR]:smn info file NULL.\n");
    return -1;
  }
  if (text == nullptr) {
    printf("[ERROR]:write info buffer NULL.\n");
    return -1;
  }
  // The process's own name, from its own procfs entry.
  char comm_path[64];
  snprintf(comm_path, sizeof comm_path, "/proc/%d/comm", static_cast<int>(getpid()));
  FILE *comm = fopen(comm_path, "re");
  char name[1024] = {};
  if (comm == nullptr)
    perror("fopen");
  if (comm == nullptr || fgets(name, sizeof name, comm) == nullptr) {
    if (comm != nullptr)
      fclose(comm);
    printf("[ERROR]:Get the SMN bus proccess failed! \n\n");
    return -1;
  }
  fclose(comm);
  name[strcspn(name, "\n")] = 0;
  char when[32];
  time_t now = time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  strftime(when, sizeof when, "%Y-%m-%d:%H-%M-%S", &tm);
  char prefix[128];
  snprintf(prefix, sizeof prefix, "[%s]%s: ZMU", when, name);
  fprintf(stream, "%s %s\n", prefix, text);
  fflush(stream);
  return 0;
}

void smn_sync_info_destory(FILE *stream) {
  if (stream != nullptr)
    fclose(stream);
}
