// The simulated /dev/mkfd and /dev/kbox: request handling on shared state.
#include "platform/mkfd-sim/model.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/abi/kbox_ioctl.h"
#include "platform/abi/kfd_ioctl.h"
#include "platform/abi/mkfd_ioctl.h"
#include "platform/gpusim/board_sim.h"
#include "platform/service/service.h"

namespace platform::sim {
namespace {

// Appended to the simulation root, so every path built from it stays inside the simulated tree and
// never reaches the host's own sysfs.
constexpr const char *kKfdDir = "/sys/devices/virtual/kfd/kfd";

// A missing file reads as an empty string; pass ok to tell it from a file that exists and is
// empty. ok is taken right after the open, before the read.
std::string ReadFile(const std::string &path, bool *ok = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (ok != nullptr)
    *ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes a sibling file and renames it over the target, so a reader that holds no lock finds
// either the old text or the new one, never half of it. The temporary name is fixed, so two
// writers of one path must not run at once; for the state and fault files the root lock sees to
// that.
bool WriteFileAtomic(const std::string &path, const std::string &text) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    // A write that returns 0 counts as a failure too, otherwise the loop could spin without making
    // progress.
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return ::rename(tmp.c_str(), path.c_str()) == 0;
}

// Base 0 takes decimal and 0x-prefixed hex alike, which lets the state file mix both. A word that
// is no number gives 0, so callers that care must check the word themselves.
uint64_t Num(const std::string &word) { return std::strtoull(word.c_str(), nullptr, 0); }

// The 0x prefix is needed for Num to read the value back as hex.
std::string Hex(uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

// Holds the root's exclusive lock for one request.
class RootLock {
 public:
  // The lock sits on a file of its own because the state file is replaced by rename: a lock on
  // that one would stay with the old inode. flock belongs to the open file description, so two
  // threads of one process exclude each other as well, and a thread that takes the lock twice for
  // the same root blocks itself forever.
  explicit RootLock(const std::string &root) {
    ::mkdir(StateDir(root).c_str(), 0755);
    fd_ = ::open((StateDir(root) + "/mkfd.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      // A signal can interrupt the wait; without the retry the request would go on without the
      // lock.
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  // Closing the descriptor releases the lock, so it lasts exactly as long as the object's scope.
  ~RootLock() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct RequestName {
  unsigned long code;
  const char *name;
};

// The words a fault line may use for a request. Two requests exist on both devices under different
// codes; the KFD_ prefix keeps their names apart. A code that has no row here can still be given
// as a number.
const RequestName kRequestNames[] = {
    {MKFD_IOC_SET_PROCESS_MODE, "SET_PROCESS_MODE"},
    {MKFD_IOC_CREATE_VGPU, "CREATE_VGPU"},
    {MKFD_IOC_DESTROY_VGPU, "DESTROY_VGPU"},
    {MKFD_IOC_UPDATE_VGPU, "UPDATE_VGPU"},
    {MKFD_IOC_CREATE_GROUP, "CREATE_GROUP"},
    {MKFD_IOC_DESTROY_GROUP, "DESTROY_GROUP"},
    {MKFD_IOC_QUERY_GROUP_INFO, "QUERY_GROUP_INFO"},
    {MKFD_IOC_QUERY_VGPU_INFO, "QUERY_VGPU_INFO"},
    {MKFD_IOC_QUERY_GROUP_INFO_BY_ID, "QUERY_GROUP_INFO_BY_ID"},
    {MKFD_IOC_UPDATE_GROUP, "UPDATE_GROUP"},
    {MKFD_IOC_GET_WAVE_INFO, "GET_WAVE_INFO"},
    {MKFD_IOC_GET_CU_BUSY, "GET_CU_BUSY"},
    {MKFD_IOC_GET_AVAILABLE_MEM_SIZE, "GET_AVAILABLE_MEM_SIZE"},
    {MKFD_IOC_REGISTER_QXUDS_SPACE, "REGISTER_QXUDS_SPACE"},
    {MKFD_IOC_CREATE_QXUDS_CONN, "CREATE_QXUDS_CONN"},
    {MKFD_IOC_ATC_VMID_PASID_MAPPING_INFO, "ATC_VMID_PASID_MAPPING_INFO"},
    {MKFD_IOC_REGS_OP, "REGS_OP"},
    {KFD_IOC_CREATE_QXUDS_CONN, "KFD_CREATE_QXUDS_CONN"},
    {KFD_IOC_SET_PROCESS_MODE, "KFD_SET_PROCESS_MODE"},
    {KBOX_IOC_READ, "KBOX_READ"},
    {KBOX_IOC_WAKEUP, "KBOX_WAKEUP"},
};

struct ErrnoName {
  int value;
  const char *name;
};

const ErrnoName kErrnoNames[] = {
    {EINTR, "EINTR"},   {EAGAIN, "EAGAIN"}, {EBADF, "EBADF"},   {EBUSY, "EBUSY"},
    {EINVAL, "EINVAL"}, {ENOENT, "ENOENT"}, {EIO, "EIO"},       {ENODEV, "ENODEV"},
    {EPERM, "EPERM"},   {EFAULT, "EFAULT"}, {ENOMEM, "ENOMEM"}, {ENOTCONN, "ENOTCONN"},
    {EEXIST, "EEXIST"}, {ENOSPC, "ENOSPC"},
};

// A fault line: "<request|*> <errno> [count]"; a count of -1 never runs out.
struct Fault {
  std::string request;
  std::string err;
  // Used when the line names no count: the fault then strikes once.
  long count = 1;
};

// Accepts "*", a name from the table or a numeric code. A known name decides at once, whether it
// matches or not.
bool RequestMatches(const std::string &word, unsigned long request) {
  if (word == "*")
    return true;
  for (const RequestName &r : kRequestNames) {
    if (word == r.name)
      return r.code == request;
  }
  // The digit test keeps a misspelt name from matching: Num turns such a word into 0, which would
  // equal a request code of 0.
  return Num(word) == request && !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]));
}

// Names missing from the table go through strtol, so "5" works as well as "EIO". An unknown name
// ends up as 0, which means no error to the callers.
int ErrnoValue(const std::string &word) {
  for (const ErrnoName &e : kErrnoNames) {
    if (word == e.name)
      return e.value;
  }
  return static_cast<int>(std::strtol(word.c_str(), nullptr, 0));
}

const SimGpuInfo *FindGpu(const std::vector<SimGpuInfo> &gpus, uint32_t gpu_id) {
  for (const SimGpuInfo &g : gpus) {
    if (g.gpu_id == gpu_id)
      return &g;
  }
  return nullptr;
}

// The result points into s.vgpus and is valid until that vector next grows or shrinks. A vGPU is
// identified by the pair of GPU and pipe; the pipe number alone repeats across GPUs.
SimVgpu *FindVgpu(SimState &s, uint32_t gpu_id, uint32_t pipe) {
  for (SimVgpu &v : s.vgpus) {
    if (v.gpu_id == gpu_id && v.vgpu_id == pipe)
      return &v;
  }
  return nullptr;
}

// The identifier is the key of a group; group_id is a plain attribute that several groups may
// share. The pointer is valid until s.groups next changes size.
SimGroup *FindGroup(SimState &s, uint64_t identifier) {
  for (SimGroup &g : s.groups) {
    if (g.identifier == identifier)
      return &g;
  }
  return nullptr;
}

// Engine-wise view of a compute-unit mask: unit n belongs to engine
// n / (cu_count / engines).
void CuMaskToSeMask(const SimGpuInfo &gpu, const uint32_t cu_mask[4], uint32_t se_mask[8]) {
  std::fill(se_mask, se_mask + 8, 0u);
  // The output has eight words, and a topology may report zero engines; the clamp prevents both a
  // division by zero and an engine count beyond the array.
  uint32_t engines = std::clamp<uint32_t>(gpu.shader_engines, 1, 8);
  // At least one unit per engine, so that the divisions below hold even when there are fewer units
  // than engines.
  uint32_t per_se = std::max<uint32_t>(1, gpu.cu_count / engines);
  for (uint32_t n = 0; n < 128 && n < gpu.cu_count; ++n) {
    if ((cu_mask[n / 32] >> (n % 32) & 1u) == 0)
      continue;
    // With 64 units on 4 engines per_se is 16: unit 37 (bit 5 of cu_mask[1]) lands in engine 2 as
    // bit 5.
    uint32_t se = n / per_se, bit = n % per_se;
    // Units outside the eight words of 32 bits are dropped; a shift by 32 or more would be
    // undefined.
    if (se < 8 && bit < 32)
      se_mask[se] |= 1u << bit;
  }
}

// A plain file named in decimal: GPU 0x4A10 with pipe 2 gives "18960-2". Creation and removal both
// go through here, so they agree on the name.
std::string VgpuEntryPath(const std::string &root, uint32_t gpu_id, uint32_t pipe) {
  return root + kKfdDir + "/vgpu/" + std::to_string(gpu_id) + "-" + std::to_string(pipe);
}

// A directory named by the identifier in lower-case hex without a prefix: 0x1F gives "group/1f".
std::string GroupDirPath(const std::string &root, uint64_t identifier) {
  char name[32];
  std::snprintf(name, sizeof name, "%llx", static_cast<unsigned long long>(identifier));
  return root + kKfdDir + "/group/" + name;
}

// The mkdir results are ignored because the directories may already exist. Publishing reports
// nothing back: the request succeeds on the strength of the state file, and the sysfs entry only
// mirrors it.
void PublishGroup(const std::string &root, const SimGroup &g) {
  ::mkdir((root + kKfdDir + "/group").c_str(), 0755);
  std::string dir = GroupDirPath(root, g.identifier);
  ::mkdir(dir.c_str(), 0755);
  char text[128];
  // The longest text is 69 characters (16 hex digits and 20 decimal ones), well within the buffer.
  std::snprintf(text, sizeof text, "Group Indentifier: 0x%llx\nGroup Id: %llu\n",
                static_cast<unsigned long long>(g.identifier),
                static_cast<unsigned long long>(g.group_id));
  WriteFileAtomic(dir + "/entry", text);
}

// The entry file has to go first, as rmdir removes only an empty directory.
void UnpublishGroup(const std::string &root, uint64_t identifier) {
  std::string dir = GroupDirPath(root, identifier);
  ::unlink((dir + "/entry").c_str());
  ::rmdir(dir.c_str());
}

void PublishVgpu(const std::string &root, const SimVgpu &v) {
  ::mkdir((root + kKfdDir + "/vgpu").c_str(), 0755);
  char text[160];
  std::snprintf(text, sizeof text, "gpu_id %u\nvgpu_id %u\nvram_limit %llu\n", v.gpu_id, v.vgpu_id,
                static_cast<unsigned long long>(v.vram_limit));
  WriteFileAtomic(VgpuEntryPath(root, v.gpu_id, v.vgpu_id), text);
}

// The SPI ROM controller and the power-management firmware's block.
bool IsAbsentRegister(uint64_t reg) {
  // Both ranges are half-open: 0x5A4A7 is absent, 0x5A4A8 is an ordinary register.
  return (reg >= 0x5A380 && reg < 0x5A4A8) || (reg >= 0x3B10000 && reg < 0x3B11000);
}

// The boards of sim/gpu/<pci name>/ this process reaches through the driver,
// kept open for the process's life: the flash controller's and firmware's
// hand-shakes span many requests.  Their registers are written back after
// every write, so other processes see them.
std::mutex g_boards_lock;
// Keyed by the board's directory, which includes the root, so several simulated machines can live
// in one process. Entries are never erased, so the pointers handed out stay valid.
std::map<std::string, std::unique_ptr<StoredBoard>> g_boards;

// Caller holds g_boards_lock. Returns null for a device without a board.
StoredBoard *DriverBoard(const std::string &root, const SimGpuInfo &gpu) {
  if (gpu.pci_name.empty())
    return nullptr;
  const std::string dir = root + "/sim/gpu/" + gpu.pci_name;
  auto it = g_boards.find(dir);
  if (it != g_boards.end())
    return it->second.get();
  // Only success is remembered: a missing board.conf or a failed open is tried again at the next
  // request, so a board added later is still found.
  struct stat st;
  if (::stat((dir + "/board.conf").c_str(), &st) != 0)
    return nullptr;
  std::string error;
  std::unique_ptr<StoredBoard> board = StoredBoard::Open(dir, error);
  if (!board)
    return nullptr;
  return (g_boards[dir] = std::move(board)).get();
}

// The board of a device, found through the topology once per process.
StoredBoard *BoardOfGpu(const std::string &root, uint32_t gpu_id) {
  // Also guarded by g_boards_lock, which the caller holds. The lookup result is kept even when it
  // is an empty name; without this cache each register access would parse the whole topology.
  static std::map<std::pair<std::string, uint32_t>, std::string> names;
  auto key = std::make_pair(root, gpu_id);
  auto it = names.find(key);
  if (it == names.end()) {
    std::string name;
    for (const SimGpuInfo &g : ReadTopologyGpus(root))
      if (g.gpu_id == gpu_id)
        name = g.pci_name;
    it = names.emplace(key, name).first;
  }
  // DriverBoard looks at nothing but the PCI name, so the other fields can keep their defaults.
  SimGpuInfo gpu;
  gpu.pci_name = it->second;
  return DriverBoard(root, gpu);
}

// A register request answered by the device's board, outside the model's
// state: false when the device has no board.
bool BoardRegister(const std::string &root, mkfd_ioctl_regs_op_args &a, int *result) {
  // Held for the whole access, since the board and its register map are shared by the threads of
  // this process. TakeFault takes the root lock while this one is held, so the order is boards
  // lock, then root lock; code that holds the root lock must not call in here.
  std::lock_guard<std::mutex> hold(g_boards_lock);
  StoredBoard *stored = BoardOfGpu(root, a.gpu_id);
  if (stored == nullptr)
    return false;
  // Faults are looked up after the board is known to exist. Without a board the request goes on to
  // MkfdRequest, which consults the fault list itself; asking earlier would use up a fault twice
  // for one request.
  if (int err = TakeFault(root, MKFD_IOC_REGS_OP); err != 0) {
    errno = err;
    *result = -1;
    return true;
  }
  BoardSim &board = stored->board();
  // Direct access to the board's stored registers. A read uses find, so an unset register gives 0
  // without adding an entry to the map.
  BoardSim::Space plain;
  plain.read = [&board](uint32_t r) {
    auto it = board.registers().find(r);
    return it != board.registers().end() ? it->second : 0u;
  };
  plain.write = [&board](uint32_t r, uint32_t v) { board.registers()[r] = v; };
  if (a.read) {
    board.Read(a.reg, a.value, plain);
  } else {
    board.Write(a.reg, a.value, plain);
    stored->SaveRegisters();
  }
  *result = 0;
  return true;
}

// Follows the ioctl convention: -1 is returned and the reason is left in errno.
int Fail(int err) {
  errno = err;
  return -1;
}

// The address is dereferenced directly, so it must be valid in the calling process. bits counts
// mask bits: 64 reads two words, anything above 128 still reads four, and words not read stay 0.
// False means a null address.
bool ReadMaskWords(uint64_t ptr, uint32_t bits, uint32_t out[4]) {
  std::fill(out, out + 4, 0u);
  if (ptr == 0)
    return false;
  const uint32_t *words = reinterpret_cast<const uint32_t *>(static_cast<uintptr_t>(ptr));
  for (uint32_t i = 0; i < bits / 32 && i < 4; ++i)
    out[i] = words[i];
  return true;
}

// No bit may be set at or above cu_count: on a 64-unit GPU words 2 and 3 must be 0. With 128 units
// or more each mask fits.
bool MaskFits(const SimGpuInfo &gpu, const uint32_t mask[4]) {
  for (uint32_t n = gpu.cu_count; n < 128; ++n) {
    if (mask[n / 32] >> (n % 32) & 1u)
      return false;
  }
  return true;
}

int ConnectService() {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string name = ServiceSocketName();
  // Leaves one byte of sun_path for the leading zero; a longer name is cut rather than written
  // past the array.
  name.resize(std::min(name.size(), sizeof(addr.sun_path) - 1));
  // The first byte stays 0, which on Linux puts the name in the abstract socket namespace, where
  // no file is involved.
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  // The length ends exactly at the name. In the abstract namespace trailing zero bytes are part of
  // the name, so passing the full structure size would address a different socket.
  socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), len) != 0) {
    // close may overwrite errno, and the caller reports the reason the connect failed.
    int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// The inode number stands for one life of the device node: when the node is recreated, the number
// kept at registration is compared with the new one. 0 means there is no node.
uint64_t DeviceInode(const std::string &root) {
  struct stat st {};
  if (::stat((root + "/dev/mkfd").c_str(), &st) != 0)
    return 0;
  return static_cast<uint64_t>(st.st_ino);
}

// One /dev/mkfd request on loaded state; sets *dirty when the state changed.
int Handle(const std::string &root, SimState &s, unsigned long request, void *arg, bool *dirty) {
  if (arg == nullptr)
    return Fail(EFAULT);
  // Read again for each request, so a change of the topology files takes effect without a restart.
  std::vector<SimGpuInfo> gpus = ReadTopologyGpus(root);
  switch (request) {
    // The compute driver's request has the same record (its mode signed).
    case KFD_IOC_SET_PROCESS_MODE:
    case MKFD_IOC_SET_PROCESS_MODE: {
      auto *a = static_cast<mkfd_ioctl_set_process_mode_args *>(arg);
      if (a->mode > KFD_PROCESS_VGPU_MODE || FindGpu(gpus, a->gpu_id) == nullptr)
        return Fail(EINVAL);
      // There is one mode per pair of GPU and identifier; a repeated request replaces it instead
      // of adding a second record.
      auto it = std::find_if(s.modes.begin(), s.modes.end(), [&](const SimRunMode &m) {
        return m.gpu_id == a->gpu_id && m.identifier == a->indentifier;
      });
      if (it == s.modes.end())
        s.modes.push_back({a->gpu_id, a->indentifier, a->mode});
      else
        it->mode = a->mode;
      *dirty = true;
      return 0;
    }
    case MKFD_IOC_CREATE_VGPU: {
      auto *a = static_cast<mkfd_ioctl_create_vgpu_args *>(arg);
      const SimGpuInfo *gpu = FindGpu(gpus, a->gpu_id);
      // Four vGPUs fit on a GPU, numbered 0 to 3. The mask size is in bits and must be whole
      // words, because ReadMaskWords would ignore a remainder.
      if (gpu == nullptr || a->vgpu_id > 3 || a->num_cu_mask == 0 || a->num_cu_mask % 32 != 0)
        return Fail(EINVAL);
      SimVgpu v;
      v.gpu_id = a->gpu_id;
      v.vgpu_id = a->vgpu_id;
      v.group_id = a->group_id;
      v.identifier = a->indentifier;
      v.vram_limit = a->vram_limit;
      // The record stores four words, so a request with 256 bits is kept as 128.
      v.num_cu_mask = std::min<uint32_t>(a->num_cu_mask, 128);
      if (!ReadMaskWords(a->cu_mask_ptr, a->num_cu_mask, v.cu_mask))
        return Fail(EFAULT);
      if (!MaskFits(*gpu, v.cu_mask) || a->vram_limit > gpu->vram_bytes)
        return Fail(EINVAL);
      // Comes after the argument checks, so a bad request for an occupied pipe reports EINVAL or
      // EFAULT, not EEXIST. Nothing has been stored or published up to here.
      if (FindVgpu(s, a->gpu_id, a->vgpu_id) != nullptr)
        return Fail(EEXIST);
      s.vgpus.push_back(v);
      PublishVgpu(root, v);
      *dirty = true;
      return 0;
    }
    case MKFD_IOC_DESTROY_VGPU: {
      auto *a = static_cast<mkfd_ioctl_destroy_vgpu_args *>(arg);
      auto it = std::find_if(s.vgpus.begin(), s.vgpus.end(), [&](const SimVgpu &v) {
        return v.gpu_id == a->gpu_id && v.vgpu_id == a->vgpu_id;
      });
      if (it == s.vgpus.end())
        return Fail(ENOENT);
      ::unlink(VgpuEntryPath(root, it->gpu_id, it->vgpu_id).c_str());
      // The sysfs entry is removed first because its path is built from *it, which erase
      // invalidates.
      s.vgpus.erase(it);
      *dirty = true;
      return 0;
    }
    case MKFD_IOC_UPDATE_VGPU: {
      auto *a = static_cast<mkfd_ioctl_update_vgpu_args *>(arg);
      const SimGpuInfo *gpu = FindGpu(gpus, a->gpu_id);
      if (gpu == nullptr || a->type > MKFD_UPDATE_VGPU_CU_MASK)
        return Fail(EINVAL);
      SimVgpu *v = FindVgpu(s, a->gpu_id, a->vgpu_id);
      if (v == nullptr)
        return Fail(ENOENT);
      // One request changes either the memory limit or the unit mask; the other value stays as it
      // was.
      if (a->type == MKFD_UPDATE_VGPU_VRAM_LIMIT) {
        if (a->vram_limit > gpu->vram_bytes)
          return Fail(EINVAL);
        v->vram_limit = a->vram_limit;
      } else {
        // The new mask is collected in a local array, so a rejected update leaves the vGPU's old
        // mask whole.
        uint32_t mask[4];
        if (a->num_cu_mask == 0 || a->num_cu_mask % 32 != 0)
          return Fail(EINVAL);
        if (!ReadMaskWords(a->cu_mask_ptr, a->num_cu_mask, mask))
          return Fail(EFAULT);
        if (!MaskFits(*gpu, mask))
          return Fail(EINVAL);
        std::copy(mask, mask + 4, v->cu_mask);
        v->num_cu_mask = std::min<uint32_t>(a->num_cu_mask, 128);
      }
      *dirty = true;
      return 0;
    }
    case MKFD_IOC_CREATE_GROUP: {
      auto *a = static_cast<mkfd_ioctl_create_group_args *>(arg);
      // A taken identifier gives EBUSY here, unlike the EEXIST of a taken vGPU. An equal group_id
      // is accepted.
      if (FindGroup(s, a->indentifier) != nullptr)
        return Fail(EBUSY);
      SimGroup g;
      g.identifier = a->indentifier;
      g.group_id = a->group_id;
      g.vram_limit = a->vram_limit;
      s.groups.push_back(g);
      PublishGroup(root, g);
      *dirty = true;
      return 0;
    }
    case MKFD_IOC_DESTROY_GROUP: {
      auto *a = static_cast<mkfd_ioctl_destroy_group_args *>(arg);
      auto it = std::find_if(s.groups.begin(), s.groups.end(),
                             [&](const SimGroup &g) { return g.identifier == a->indentifier; });
      if (it == s.groups.end())
        return Fail(ENOENT);
      UnpublishGroup(root, it->identifier);
      s.groups.erase(it);
      *dirty = true;
      return 0;
    }
    case MKFD_IOC_UPDATE_GROUP: {
      auto *a = static_cast<mkfd_ioctl_update_group_args *>(arg);
      if (FindGpu(gpus, a->gpu_id) == nullptr)
        return Fail(EINVAL);
      SimGroup *g = FindGroup(s, a->indentifier);
      if (g == nullptr)
        return Fail(ENOENT);
      // Creates the GPU's record on first use. From then on it takes the place of the group's own
      // limit for this GPU; other GPUs keep the group's limit, and a usage already recorded is
      // untouched.
      g->per_gpu[a->gpu_id].vram_limit = a->vram_limit;
      *dirty = true;
      return 0;
    }
    case MKFD_IOC_QUERY_GROUP_INFO: {
      auto *a = static_cast<mkfd_ioctl_query_group_info_args *>(arg);
      if (FindGpu(gpus, a->gpu_id) == nullptr)
        return Fail(EINVAL);
      SimGroup *g = FindGroup(s, a->indentifier);
      // An unknown group is no error: the call succeeds with result 0 and zeroed figures, so
      // callers must look at result.
      a->result = g != nullptr;
      a->vram_limit = a->vram_usage = 0;
      if (g != nullptr) {
        auto it = g->per_gpu.find(a->gpu_id);
        // A per-GPU record wins over the group's value. With a group limit of 8 GiB and an update
        // to 2 GiB for one GPU, that GPU reports 2 GiB and the others 8 GiB with no usage.
        a->vram_limit = it != g->per_gpu.end() ? it->second.vram_limit : g->vram_limit;
        a->vram_usage = it != g->per_gpu.end() ? it->second.vram_usage : 0;
      }
      return 0;
    }
    case MKFD_IOC_QUERY_GROUP_INFO_BY_ID: {
      auto *a = static_cast<mkfd_ioctl_query_group_info_by_id_args *>(arg);
      if (FindGpu(gpus, a->gpu_id) == nullptr)
        return Fail(EINVAL);
      a->result = 0;
      // Cleared up front, so a search without a match returns zeros and not the caller's old
      // values.
      a->indentifier = a->vram_limit = a->vram_usage = 0;
      for (SimGroup &g : s.groups) {
        if (g.group_id != a->group_id)
          continue;
        auto it = g.per_gpu.find(a->gpu_id);
        a->result = 1;
        a->indentifier = g.identifier;
        a->vram_limit = it != g.per_gpu.end() ? it->second.vram_limit : g.vram_limit;
        a->vram_usage = it != g.per_gpu.end() ? it->second.vram_usage : 0;
        // When several groups share a group_id, the one created first answers; the state file
        // keeps that order.
        break;
      }
      return 0;
    }
    case MKFD_IOC_QUERY_VGPU_INFO: {
      auto *a = static_cast<mkfd_ioctl_query_vgpu_info_args *>(arg);
      const SimGpuInfo *gpu = FindGpu(gpus, a->gpu_id);
      if (gpu == nullptr)
        return Fail(EINVAL);
      SimVgpu *v = FindVgpu(s, a->gpu_id, a->vgpu_id);
      if (v == nullptr)
        return Fail(ENOENT);
      a->vram_limit = v->vram_limit;
      a->vram_usage = v->vram_usage;
      a->group_id = v->group_id;
      a->indentifier = v->identifier;
      // The unit mask is optional: with a null address it is skipped, while the engine-wise mask
      // below is filled in either case. num_cu_mask gives the room in bits, so 64 copies two
      // words.
      if (a->cu_mask_ptr != 0) {
        auto *out = reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(a->cu_mask_ptr));
        for (uint32_t i = 0; i < a->num_cu_mask / 32 && i < 4; ++i)
          out[i] = v->cu_mask[i];
      }
      CuMaskToSeMask(*gpu, v->cu_mask, a->se_mask);
      return 0;
    }
    case MKFD_IOC_GET_WAVE_INFO: {
      auto *a = static_cast<mkfd_ioctl_get_wave_info_args *>(arg);
      if (FindGpu(gpus, a->gpu_id) == nullptr)
        return Fail(EINVAL);
      if (a->buffer == 0)
        return Fail(EFAULT);
      // Counts whole records that fit the caller's buffer; extra waves are cut off and wave_count
      // tells how many were written.
      uint64_t room = a->buffer_size / sizeof(mkfd_wave_info_t);
      const SimGpuState &wg = s.gpus[a->gpu_id];
      auto *out = reinterpret_cast<mkfd_wave_info_t *>(static_cast<uintptr_t>(a->buffer));
      // Waves set by a test take precedence over the generated ones, whatever the wave count says.
      if (!wg.wave_words.empty()) {
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(wg.wave_words.size(), room));
        for (uint32_t i = 0; i < n; ++i) {
          mkfd_wave_info_t &w = out[i];
          // The record's other fields, the register arrays among them, read as 0 for a wave set by
          // a test.
          std::memset(&w, 0, sizeof w);
          w.status = wg.wave_words[i][0];
          w.hw_id = wg.wave_words[i][1];
          w.gpr_alloc = wg.wave_words[i][2];
          w.lds_alloc = wg.wave_words[i][3];
        }
        a->wave_count = n;
        return 0;
      }
      uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(wg.waves, room));
      for (uint32_t i = 0; i < n; ++i) {
        mkfd_wave_info_t &w = out[i];
        std::memset(&w, 0, sizeof w);
        // Generated values depend on the wave index alone, so a test can predict them: wave 3 has
        // status 0x10003, hw_id 3 and pc_lo 0x100c.
        w.status = 0x10000u | i;
        w.hw_id = i;
        w.pc_lo = 0x1000u + 4 * i;
        w.pc_hi = 0x7fff;
        w.m0 = i;
        w.exec_lo = w.exec_hi = 0xffffffffu;
        // Register contents are filled in on request only. Each value names its wave and register:
        // for wave 2, vector register 5 holds 0x20005 and scalar register 5 holds 0x80020005, the
        // top bit telling the two kinds apart.
        if (a->gpr == 1) {
          for (uint32_t j = 0; j < 16384; ++j)
            w.vgprs[j] = (i << 16) | j;
          for (uint32_t j = 0; j < 1024; ++j)
            w.sgprs[j] = 0x80000000u | (i << 16) | j;
        }
      }
      a->wave_count = n;
      return 0;
    }
    case MKFD_IOC_GET_CU_BUSY: {
      auto *a = static_cast<mkfd_ioctl_get_cu_busy_args *>(arg);
      if (FindGpu(gpus, a->gpu_id) == nullptr)
        return Fail(EINVAL);
      std::copy(s.gpus[a->gpu_id].busy, s.gpus[a->gpu_id].busy + 8, a->se_mask);
      return 0;
    }
    case MKFD_IOC_GET_AVAILABLE_MEM_SIZE: {
      auto *a = static_cast<mkfd_ioctl_get_available_mem_size_args *>(arg);
      const SimGpuInfo *gpu = FindGpu(gpus, a->gpu_id);
      if (gpu == nullptr)
        return Fail(EINVAL);
      const SimGpuState &gs = s.gpus[a->gpu_id];
      // A value set from outside wins over the calculation, even when it is 0; that is why a
      // separate flag exists.
      if (gs.has_available) {
        a->available = gs.available;
        return 0;
      }
      // Otherwise the free memory is the total less the usage of the GPU's vGPUs and of the groups
      // on it.
      uint64_t used = 0;
      for (const SimVgpu &v : s.vgpus)
        used += v.gpu_id == a->gpu_id ? v.vram_usage : 0;
      for (const SimGroup &g : s.groups) {
        auto it = g.per_gpu.find(a->gpu_id);
        used += it != g.per_gpu.end() ? it->second.vram_usage : 0;
      }
      // Usage can be set freely and may exceed the total; the unsigned difference would then wrap
      // to a huge number. 16 GiB with 5 GiB used gives 11 GiB, with 17 GiB used 0.
      a->available = used > gpu->vram_bytes ? 0 : gpu->vram_bytes - used;
      return 0;
    }
    case MKFD_IOC_REGISTER_QXUDS_SPACE:
      s.qxuds_registered = true;
      // Ties the registration to the present device node, so CREATE_QXUDS_CONN can notice when the
      // node has been replaced.
      s.qxuds_device_ino = DeviceInode(root);
      *dirty = true;
      return 0;
    // /dev/kfd hands out the same connection as /dev/mkfd.
    case KFD_IOC_CREATE_QXUDS_CONN:
    case MKFD_IOC_CREATE_QXUDS_CONN: {
      auto *a = static_cast<mkfd_ioctl_create_qxuds_conn_args *>(arg);
      // A reloaded driver (a new device node) has forgotten the registration.
      if (!s.qxuds_registered || s.qxuds_device_ino != DeviceInode(root))
        return Fail(ENOTCONN);
      int fd = ConnectService();
      // errno still holds the reason from ConnectService.
      if (fd < 0)
        return -1;
      // The connected socket now belongs to the caller, who must close it.
      a->fd = fd;
      return 0;
    }
    case MKFD_IOC_ATC_VMID_PASID_MAPPING_INFO: {
      auto *a = static_cast<mkfd_ioctl_atc_vmid_pasid_mapping_info_args *>(arg);
      if (FindGpu(gpus, a->gpu_id) == nullptr || a->vmid >= 16)
        return Fail(EINVAL);
      auto &pasids = s.gpus[a->gpu_id].pasids;
      auto it = pasids.find(a->vmid);
      // A vmid without a mapping is reported as pasid 0 and not as an error.
      a->pasid = static_cast<uint16_t>(it != pasids.end() ? it->second : 0);
      return 0;
    }
    case MKFD_IOC_REGS_OP: {
      // Reached when the device has no board, as MkfdRequest lets BoardRegister answer first. The
      // values here live in the state file and are plain storage.
      auto *a = static_cast<mkfd_ioctl_regs_op_args *>(arg);
      if (FindGpu(gpus, a->gpu_id) == nullptr)
        return Fail(EINVAL);
      // Without a board there is no flash and no power-management firmware:
      // their registers are absent, so an access fails at once instead of
      // waiting for a firmware that never answers.
      if (IsAbsentRegister(a->reg))
        return Fail(ENODEV);
      auto &regs = s.gpus[a->gpu_id].regs;
      if (a->read) {
        auto it = regs.find(a->reg);
        a->value = it != regs.end() ? it->second : 0;
      } else {
        regs[a->reg] = a->value;
        *dirty = true;
      }
      return 0;
    }
    default:
      // The usual errno for a request a device does not know.
      return Fail(ENOTTY);
  }
}

}  // namespace

// The driver's state, lock, fault list and log share this directory below the root, so removing
// the root removes them too.
std::string StateDir(const std::string &root) { return root + "/.qxsim"; }
std::string StatePath(const std::string &root) { return StateDir(root) + "/mkfd.state"; }
std::string FaultPath(const std::string &root) { return StateDir(root) + "/faults"; }
std::string KboxLogPath(const std::string &root) { return StateDir(root) + "/kbox.log"; }

// Reads what FormatState writes, one record per line, a keyword and then its values; the two must
// change together. Unknown keywords and lines with too few words are skipped, and extra words are
// ignored. Empty text, as from a missing file, gives the default state.
SimState ParseState(const std::string &text) {
  SimState s;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;)
      w.push_back(word);
    if (w.empty())
      continue;
    const std::string &k = w[0];
    if (k == "registered" && w.size() >= 3) {
      s.qxuds_registered = Num(w[1]) != 0;
      s.qxuds_device_ino = Num(w[2]);
    } else if (k == "mode" && w.size() >= 4) {
      s.modes.push_back({static_cast<uint32_t>(Num(w[1])), Num(w[2]), static_cast<uint32_t>(Num(w[3]))});
    } else if (k == "vgpu" && w.size() >= 12) {
      // Twelve words: the keyword, seven values and the four mask words, which start at w[8].
      SimVgpu v;
      v.gpu_id = static_cast<uint32_t>(Num(w[1]));
      v.vgpu_id = static_cast<uint32_t>(Num(w[2]));
      v.group_id = Num(w[3]);
      v.identifier = Num(w[4]);
      v.vram_limit = Num(w[5]);
      v.vram_usage = Num(w[6]);
      v.num_cu_mask = static_cast<uint32_t>(Num(w[7]));
      for (int i = 0; i < 4; ++i)
        v.cu_mask[i] = static_cast<uint32_t>(Num(w[8 + i]));
      s.vgpus.push_back(v);
    } else if (k == "group" && w.size() >= 4) {
      SimGroup g;
      g.identifier = Num(w[1]);
      g.group_id = Num(w[2]);
      g.vram_limit = Num(w[3]);
      s.groups.push_back(g);
    } else if (k == "grouplimit" && w.size() >= 5) {
      // Must follow the line of its group; a limit for a group not yet read is dropped.
      for (SimGroup &g : s.groups) {
        if (g.identifier == Num(w[1]))
          g.per_gpu[static_cast<uint32_t>(Num(w[2]))] = {Num(w[3]), Num(w[4])};
      }
    } else if (k == "busy" && w.size() >= 10) {
      SimGpuState &g = s.gpus[static_cast<uint32_t>(Num(w[1]))];
      for (int i = 0; i < 8; ++i)
        g.busy[i] = static_cast<uint32_t>(Num(w[2 + i]));
    } else if (k == "avail" && w.size() >= 3) {
      SimGpuState &g = s.gpus[static_cast<uint32_t>(Num(w[1]))];
      // The mere presence of the line sets the flag, so "0 bytes available" differs from "not
      // set".
      g.has_available = true;
      g.available = Num(w[2]);
    } else if (k == "waves" && w.size() >= 3) {
      s.gpus[static_cast<uint32_t>(Num(w[1]))].waves = static_cast<uint32_t>(Num(w[2]));
    } else if (k == "wave" && w.size() >= 6) {
      // Each line adds one wave, so the order of the lines is the order GET_WAVE_INFO hands them
      // out.
      s.gpus[static_cast<uint32_t>(Num(w[1]))].wave_words.push_back(
          {static_cast<uint32_t>(Num(w[2])), static_cast<uint32_t>(Num(w[3])), static_cast<uint32_t>(Num(w[4])),
           static_cast<uint32_t>(Num(w[5]))});
    } else if (k == "reg" && w.size() >= 4) {
      s.gpus[static_cast<uint32_t>(Num(w[1]))].regs[static_cast<uint32_t>(Num(w[2]))] =
          static_cast<uint32_t>(Num(w[3]));
    } else if (k == "pasid" && w.size() >= 4) {
      s.gpus[static_cast<uint32_t>(Num(w[1]))].pasids[static_cast<uint32_t>(Num(w[2]))] =
          static_cast<uint32_t>(Num(w[3]));
    } else if (k == "kbox" && w.size() >= 4) {
      s.kbox_pos = Num(w[1]);
      s.kbox_chunk = Num(w[2]);
      s.kbox_wake = Num(w[3]) != 0;
    } else if (k == "requests" && w.size() >= 2) {
      s.requests = Num(w[1]);
    }
  }
  return s;
}

// The counterpart of ParseState. Numbers may be decimal or hex, since Num tells them apart by the
// prefix.
std::string FormatState(const SimState &s) {
  std::ostringstream out;
  out << "registered " << (s.qxuds_registered ? 1 : 0) << ' ' << s.qxuds_device_ino << '\n';
  for (const SimRunMode &m : s.modes)
    out << "mode " << m.gpu_id << ' ' << Hex(m.identifier) << ' ' << m.mode << '\n';
  for (const SimVgpu &v : s.vgpus) {
    out << "vgpu " << v.gpu_id << ' ' << v.vgpu_id << ' ' << Hex(v.group_id) << ' '
        << Hex(v.identifier) << ' ' << v.vram_limit << ' ' << v.vram_usage << ' ' << v.num_cu_mask;
    for (uint32_t w : v.cu_mask)
      out << ' ' << Hex(w);
    out << '\n';
  }
  for (const SimGroup &g : s.groups) {
    // The group line has to come before its limits, because ParseState attaches a limit to a group
    // it already knows.
    out << "group " << Hex(g.identifier) << ' ' << Hex(g.group_id) << ' ' << g.vram_limit << '\n';
    for (const auto &[gpu, lim] : g.per_gpu)
      out << "grouplimit " << Hex(g.identifier) << ' ' << gpu << ' ' << lim.vram_limit << ' '
          << lim.vram_usage << '\n';
  }
  for (const auto &[gpu, g] : s.gpus) {
    // Written for each GPU that has an entry, even with an all-zero mask, so the entry itself
    // survives saving and loading.
    out << "busy " << gpu;
    for (uint32_t w : g.busy)
      out << ' ' << Hex(w);
    out << '\n';
    if (g.has_available)
      out << "avail " << gpu << ' ' << g.available << '\n';
    if (g.waves != 0)
      out << "waves " << gpu << ' ' << g.waves << '\n';
    for (const auto &ww : g.wave_words)
      out << "wave " << gpu << ' ' << Hex(ww[0]) << ' ' << Hex(ww[1]) << ' ' << Hex(ww[2]) << ' ' << Hex(ww[3])
          << '\n';
    for (const auto &[reg, value] : g.regs)
      out << "reg " << gpu << ' ' << Hex(reg) << ' ' << Hex(value) << '\n';
    for (const auto &[vmid, pasid] : g.pasids)
      out << "pasid " << gpu << ' ' << vmid << ' ' << Hex(pasid) << '\n';
  }
  out << "kbox " << s.kbox_pos << ' ' << s.kbox_chunk << ' ' << (s.kbox_wake ? 1 : 0) << '\n';
  out << "requests " << s.requests << '\n';
  return out.str();
}

// Nodes are numbered without gaps: the first number whose gpu_id file is missing ends the scan. A
// machine without a topology yields an empty list.
std::vector<SimGpuInfo> ReadTopologyGpus(const std::string &root) {
  std::vector<SimGpuInfo> gpus;
  std::string nodes = root + kKfdDir + "/topology/nodes";
  for (int n = 0;; ++n) {
    std::string dir = nodes + "/" + std::to_string(n);
    bool ok = false;
    std::string id = ReadFile(dir + "/gpu_id", &ok);
    if (!ok)
      break;
    SimGpuInfo g;
    g.gpu_id = static_cast<uint32_t>(Num(id));
    // CPU nodes carry gpu id 0. They are passed over but do not end the scan, as GPU nodes follow
    // them.
    if (g.gpu_id == 0)
      continue;
    std::istringstream props(ReadFile(dir + "/properties"));
    // The divisors start at 1, so a properties file without those lines still gives usable counts.
    uint64_t simd_count = 0, simd_per_cu = 1, arrays = 1, arrays_per_engine = 1;
    uint64_t location = 0, domain = 0;
    std::string name;
    uint64_t value;
    // Expects pairs of a name and a decimal number; the first value that is no number ends the
    // loop, and lines after it are not seen.
    while (props >> name >> value) {
      if (name == "location_id")
        location = value;
      else if (name == "domain")
        domain = value;
      else if (name == "simd_count")
        simd_count = value;
      else if (name == "simd_per_cu")
        simd_per_cu = value;
      else if (name == "array_count")
        arrays = value;
      else if (name == "simd_arrays_per_engine")
        arrays_per_engine = value;
    }
    char pci_name[32];
    // location_id packs the bus in bits 8 to 15, the device in bits 3 to 7 and the function in
    // bits 0 to 2: 0x1000 in domain 0 gives "0000:10:00.0". The result names the device's board
    // directory, so the format must match it exactly.
    std::snprintf(pci_name, sizeof pci_name, "%04x:%02x:%02x.%x", static_cast<unsigned>(domain),
                  static_cast<unsigned>(location >> 8 & 0xff), static_cast<unsigned>(location >> 3 & 0x1f),
                  static_cast<unsigned>(location & 7));
    g.pci_name = pci_name;
    // The topology counts SIMDs, not units: 256 SIMDs at 4 per unit are 64 units. A zero divisor
    // in the file is caught here and in the next line.
    g.cu_count = static_cast<uint32_t>(simd_per_cu ? simd_count / simd_per_cu : 0);
    g.shader_engines = static_cast<uint32_t>(arrays_per_engine ? arrays / arrays_per_engine : 1);
    for (int b = 0;; ++b) {
      bool bank_ok = false;
      std::istringstream bank(ReadFile(dir + "/mem_banks/" + std::to_string(b) + "/properties", &bank_ok));
      if (!bank_ok)
        break;
      // Starts at a value that is no heap type in use here, so a bank without a heap_type line is
      // not taken for video memory.
      uint64_t heap = ~0ull, size = 0;
      while (bank >> name >> value) {
        if (name == "heap_type")
          heap = value;
        else if (name == "size_in_bytes")
          size = value;
      }
      if (heap == 1)
        g.vram_bytes = size;
    }
    gpus.push_back(g);
  }
  return gpus;
}

// Loads, changes and saves the state under the root lock. fn returns whether it changed anything;
// on false nothing is written and the call still succeeds. fn must not call WithState, TakeFault
// or MkfdRequest for the same root, as the lock does not nest. False means the lock or the write
// failed.
bool WithState(const std::string &root, const std::function<bool(SimState &)> &fn) {
  RootLock lock(root);
  if (!lock.ok())
    return false;
  SimState s = ParseState(ReadFile(StatePath(root)));
  if (!fn(s))
    return true;
  return WriteFileAtomic(StatePath(root), FormatState(s));
}

namespace {

// Caller holds the root lock.
int TakeFaultLocked(const std::string &root, unsigned long request) {
  bool ok = false;
  std::string text = ReadFile(FaultPath(root), &ok);
  if (!ok || text.empty())
    return 0;
  std::istringstream lines(text);
  int hit = 0;
  std::string line;
  std::ostringstream rest;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    Fault f;
    // Comments, blank lines and lines without two words are carried over unchanged when the list
    // is rewritten.
    if (line.empty() || line[0] == '#' || !(in >> f.request >> f.err)) {
      rest << line << '\n';
      continue;
    }
    std::string count;
    if (in >> count)
      f.count = std::strtol(count.c_str(), nullptr, 0);
    // A count of 0, or one that is no number, means once. It also keeps such a line from being
    // dropped as used up before it has struck.
    if (f.count == 0)
      f.count = 1;
    // Once a line has hit, later matches are left alone: one request uses up one fault.
    if (hit == 0 && RequestMatches(f.request, request)) {
      hit = ErrnoValue(f.err);
      // A negative count is not lowered, which makes the fault permanent.
      if (f.count > 0)
        --f.count;
      // A used-up line is left out of the rewritten list.
      if (f.count == 0)
        continue;
    }
    rest << f.request << ' ' << f.err << ' ' << f.count << '\n';
  }
  // Without a hit the file stays as it is, so requests that match nothing do not write it.
  if (hit != 0)
    WriteFileAtomic(FaultPath(root), rest.str());
  return hit;
}

}  // namespace

// For callers that do not hold the root lock; those that do must use TakeFaultLocked, or they
// would wait for themselves.
int TakeFault(const std::string &root, unsigned long request) {
  // Most requests meet no fault list: no lock is needed to see that.
  struct stat st;
  if (::stat(FaultPath(root).c_str(), &st) != 0)
    return 0;
  RootLock lock(root);
  if (!lock.ok())
    return 0;
  // The list may have gone between the check and the lock; that simply reads as no fault.
  return TakeFaultLocked(root, request);
}

// Entry point for a request: load, apply a fault or handle, save, all under one lock, so requests
// from several processes take effect one after another. Nothing is cached between calls, because
// another process may have changed the state.
int MkfdRequest(const std::string &root, unsigned long request, void *arg) {
  // Must come before the root lock is taken: BoardRegister may take that lock itself to consult
  // the fault list.
  if (request == MKFD_IOC_REGS_OP && arg != nullptr) {
    int result = 0;
    if (BoardRegister(root, *static_cast<mkfd_ioctl_regs_op_args *>(arg), &result))
      return result;
  }
  RootLock lock(root);
  if (!lock.ok())
    return Fail(EIO);
  SimState s = ParseState(ReadFile(StatePath(root)));
  ++s.requests;
  bool dirty = true;  // the request counter always moves
  int result;
  // An injected fault replaces the handling altogether, so apart from the request counter the
  // state stays unchanged.
  if (int err = TakeFaultLocked(root, request); err != 0)
    result = Fail(err);
  else
    result = Handle(root, s, request, arg, &dirty);
  // Saving the state makes system calls that may alter errno, while the caller needs the value
  // that belongs to result.
  int saved = errno;
  // A request whose effect could not be saved reports EIO, even if it was handled successfully.
  if (dirty && !WriteFileAtomic(StatePath(root), FormatState(s)))
    return Fail(EIO);
  errno = saved;
  return result;
}

// Other requests are refused here, before they are counted or use up a fault.
int KfdRequest(const std::string &root, unsigned long request, void *arg) {
  if (request != KFD_IOC_CREATE_QXUDS_CONN && request != KFD_IOC_SET_PROCESS_MODE)
    return Fail(ENOTTY);
  return MkfdRequest(root, request, arg);
}

int KboxRequest(const std::string &root, unsigned long request, void *arg) {
  if (arg == nullptr)
    return Fail(EFAULT);
  auto *a = static_cast<kbox_read_args *>(arg);
  if (request == KBOX_IOC_WAKEUP) {
    if (int err = TakeFault(root, request); err != 0)
      return Fail(err);
    // The wish to wake is kept in the state, so it reaches a reader in another process, and also
    // one that only starts to read later. Several wakeups before a read count as one.
    WithState(root, [](SimState &s) {
      s.kbox_wake = true;
      ++s.requests;
      return true;
    });
    return 0;
  }
  if (request != KBOX_IOC_READ)
    return Fail(ENOTTY);
  if (int err = TakeFault(root, request); err != 0)
    return Fail(err);
  if (a->buffer == nullptr && a->length != 0)
    return Fail(EFAULT);
  // A waiting read polls: each round takes and releases the root lock, so that other requests get
  // their turn between rounds.
  for (;;) {
    bool done = false;
    WithState(root, [&](SimState &s) {
      // A wakeup goes before waiting log text. The read returns with length 0 and clears the flag;
      // the text is left for the next read.
      if (s.kbox_wake) {
        s.kbox_wake = false;
        a->copy_len = 0;
        done = true;
        return true;
      }
      std::string log = ReadFile(KboxLogPath(root));
      if (log.size() > s.kbox_pos) {
        // The smallest of the caller's room, the text left and the chunk limit counts, a chunk of
        // 0 meaning no limit. With 100 bytes logged, position 40, room for 4096 and chunk 16, the
        // read returns 16 bytes and moves the position to 56.
        size_t n = std::min<size_t>(a->length, log.size() - s.kbox_pos);
        if (s.kbox_chunk != 0)
          n = std::min<size_t>(n, s.kbox_chunk);
        std::memcpy(a->buffer, log.data() + s.kbox_pos, n);
        // The position belongs to the root, not to a reader, so readers share the log and each
        // byte is handed out once.
        s.kbox_pos += n;
        a->copy_len = n;
        done = true;
        return true;
      }
      // A read that does not wait ends here with length 0 when there is no new text.
      if (!a->is_sync) {
        a->copy_len = 0;
        done = true;
      }
      // Nothing changed, so an idle poll does not rewrite the state file.
      return false;
    });
    if (done)
      return 0;
    // Sleeps after WithState has released the lock; sleeping inside it would hold up the writer
    // this read is waiting for.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace platform::sim
