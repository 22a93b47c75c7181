// Simulated machine trees and the test-side setters of the driver model.
#include "platform/mkfd-sim/machine.h"

#include "platform/mkfd-sim/fabric.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/abi/zmu_ids.h"
#include "platform/rsmi/rsmi_fixture.h"

namespace platform::sim {
namespace {

// Joined straight onto the simulation root in BuildMachine, so the leading slash is what separates
// the two parts.
constexpr const char *kKfdDir = "/sys/devices/virtual/kfd/kfd";

// Creates each missing folder from the top down: "/a//b" makes /a and then /a/b, since empty parts
// are skipped. The result is always an absolute path, even when the argument lacks a leading
// slash.
bool MakeDirs(const std::string &path) {
  std::string cur;
  std::istringstream parts(path);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part.empty())
      continue;
    cur += "/" + part;
    // An existing entry counts as success, which lets a machine be built again over a root already
    // in use and lets callers ask for overlapping paths.
    if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

// Creates the file if needed and replaces its content unless append is set. The parent folder must
// exist, so callers run MakeDirs first; a path that can't be opened gives false. The stream closes
// on return, and LockedAppend relies on that.
bool WriteText(const std::string &path, const std::string &text, bool append = false) {
  std::ofstream out(path, append ? std::ios::app : std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Zero in these four fields means "choose for me", and the choice depends only on the index. Index
// 1 gets gpu_id 0x4A11, location_id 0x2000 (bus 0x20) and render minor 129. Whoever resolves the
// same spec must pass the same index, or the ids and paths won't agree.
SimGpuSpec Resolved(const SimGpuSpec &in, int index) {
  SimGpuSpec g = in;
  if (g.gpu_id == 0)
    g.gpu_id = 0x4A10 + index;
  if (g.vendor_id == 0)
    g.vendor_id = ZMU_VENDOR_ID;
  if (g.location_id == 0)
    g.location_id = static_cast<uint32_t>((0x10 + 0x10 * index) << 8);
  if (g.drm_render_minor == 0)
    g.drm_render_minor = 128 + index;
  return g;
}

// Expects a spec that has been through Resolved, as the ids and the location are written out as
// they stand.
std::string GpuProperties(const SimGpuSpec &g) {
  // Zero engines counts as one, which keeps the division below defined. The division drops any
  // remainder: 60 compute units on 4 engines give 15 per array, and 62 give 15 as well.
  uint32_t engines = g.shader_engines == 0 ? 1 : g.shader_engines;
  uint32_t arrays_per_engine = 1;
  uint32_t cu_per_array = g.cu_count / (engines * arrays_per_engine);
  std::ostringstream p;
  p << "cpu_cores_count 0\n"
    << "simd_count " << g.cu_count * g.simd_per_cu << "\n"
    << "mem_banks_count 1\n"
    << "caches_count 0\n"
    << "io_links_count 0\n"
    << "cpu_core_id_base 0\n"
    << "simd_id_base 2147487744\n"
    << "max_waves_per_simd " << g.max_waves_per_simd << "\n"
    << "lds_size_in_kb 64\n"
    << "gds_size_in_kb 0\n"
    << "num_gws 64\n"
    << "wave_front_size 64\n"
    << "array_count " << engines * arrays_per_engine << "\n"
    << "simd_arrays_per_engine " << arrays_per_engine << "\n"
    << "cu_per_simd_array " << cu_per_array << "\n"
    << "simd_per_cu " << g.simd_per_cu << "\n"
    << "max_slots_scratch_cu 32\n"
    << "gfx_target_version 90006\n"
    << "vendor_id " << g.vendor_id << "\n"
    << "device_id " << g.device_id << "\n"
    << "subsystem_device " << g.subsystem_device << "\n"
    << "location_id " << g.location_id << "\n"
    << "domain " << g.domain << "\n"
    << "drm_render_minor " << g.drm_render_minor << "\n"
    << "hive_id 0\n"
    << "num_sdma_engines 2\n"
    << "num_sdma_xgmi_engines 0\n"
    << "num_sdma_queues_per_engine 8\n"
    << "num_cp_queues 24\n"
    << "max_engine_clk_fcompute 1700\n"
    << "local_mem_size 0\n"
    << "fw_version 440\n"
    << "capability 671588992\n"
    << "debug_prop 1495\n"
    << "sdma_fw_version 18\n"
    << "unique_id 0\n"
    << "dp4x_status 0\n"
    << "max_engine_clk_ccompute 2200\n";
  // Extra properties come after the fixed ones and don't replace them, so a name already written
  // above appears twice in the text.
  for (const auto &[name, value] : g.extra_properties)
    p << name << ' ' << value << '\n';
  return p.str();
}

// Each CPU node has 16 cores, so the core ids of node 2 start at 32. The stride in
// cpu_core_id_base has to stay equal to cpu_cores_count, or the ranges of two nodes would overlap
// or leave gaps.
std::string CpuProperties(int index) {
  std::ostringstream p;
  p << "cpu_cores_count 16\nsimd_count 0\nmem_banks_count 1\ncaches_count 0\nio_links_count 0\n"
    << "cpu_core_id_base " << index * 16 << "\nsimd_id_base 0\nmax_waves_per_simd 0\n"
    << "lds_size_in_kb 0\ngds_size_in_kb 0\nnum_gws 0\nwave_front_size 0\narray_count 0\n"
    << "simd_arrays_per_engine 0\ncu_per_simd_array 0\nsimd_per_cu 0\nmax_slots_scratch_cu 0\n"
    << "gfx_target_version 0\nvendor_id 0\ndevice_id 0\nlocation_id 0\ndomain 0\n"
    << "drm_render_minor 0\nhive_id 0\nnum_sdma_engines 0\nnum_sdma_xgmi_engines 0\n"
    << "num_sdma_queues_per_engine 0\nnum_cp_queues 0\nmax_engine_clk_ccompute 3000\n";
  return p.str();
}

// Splits location_id into bus (bits 8 to 15), device (bits 3 to 7) and function (bits 0 to 2):
// domain 0 with location 0x2000 gives "0000:20:00.0". The text names the device folder, the links
// and the board folder, so they must all take it from here.
std::string BusText(const SimGpuSpec &g) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04x:%02x:%02x.%x", g.domain, (g.location_id >> 8) & 0xff,
                (g.location_id >> 3) & 0x1f, g.location_id & 0x7);
  return buf;
}

// Pads to at least four digits and ends the line: 0x1d becomes "0x001d". A larger value keeps all
// its digits, and even eight of them fit the buffer.
std::string Hex4(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04x\n", v);
  return buf;
}

// The PCI function of a GPU (attribute files the tools read and write), its
// DRM card folder and debugfs instance, and its bus entry.
bool WritePciDevice(const std::string &root, const SimGpuSpec &g, int index) {
  std::string bus = BusText(g);
  std::string dev = root + "/sys/devices/pci0000:00/" + bus;
  bool ok = MakeDirs(dev + "/power");
  ok &= WriteText(dev + "/vendor", Hex4(g.vendor_id));
  ok &= WriteText(dev + "/device", Hex4(g.device_id));
  ok &= WriteText(dev + "/pp_dpm_pcie", "0: 2.5GT/s, x16 619Mhz\n1: 8.0GT/s, x16 619Mhz *\n2: 16.0GT/s, x16 1000Mhz\n");
  ok &= WriteText(dev + "/pp_sclk_trace", "1500000\n");
  ok &= WriteText(dev + "/mem_info_vram_vendor", "hynix\n");
  ok &= WriteText(dev + "/numa_node", "0\n");
  ok &= WriteText(dev + "/pp_table_index", "1\n");
  ok &= WriteText(dev + "/power/runtime_status", "active\n");
  ok &= WriteText(dev + "/power/control", "on\n");
  ok &= WriteText(dev + "/power/autosuspend_delay_ms", "1000\n");
  // Configuration space: vendor and device id, then zeros; a dead link
  // reads all ones.
  std::string config(256, '\0');
  // Only the configuration bytes show a dead link; the vendor and device files above still hold
  // the real ids.
  if (g.link_down) {
    config.assign(256, '\xff');
  } else {
    // Both ids are stored low byte first, so a vendor id of 0x1234 is written as 34 12.
    config[0] = static_cast<char>(g.vendor_id & 0xff);
    config[1] = static_cast<char>(g.vendor_id >> 8);
    config[2] = static_cast<char>(g.device_id & 0xff);
    config[3] = static_cast<char>(g.device_id >> 8);
  }
  ok &= WriteText(dev + "/config", config);
  // A negative drm_card means the card number follows the GPU's index. The same number names the
  // class folder and the debugfs instance, which keeps the two in step.
  int card = g.drm_card >= 0 ? g.drm_card : index;
  std::string card_dir = root + "/sys/class/drm/card" + std::to_string(card);
  ok &= MakeDirs(card_dir) && MakeDirs(root + "/sys/bus/pci/devices");
  ::unlink((card_dir + "/device").c_str());
  // The target is relative, three levels up from the card folder to sys, so the link stays inside
  // the simulated tree and survives a move of the root. The old link is removed first because
  // symlink fails on a name that exists.
  ok &= ::symlink(("../../../devices/pci0000:00/" + bus).c_str(), (card_dir + "/device").c_str()) == 0;
  std::string bus_link = root + "/sys/bus/pci/devices/" + bus;
  ::unlink(bus_link.c_str());
  // An absent GPU loses only its bus entry, including one left by an earlier build. Its device
  // folder, card link and debugfs files remain.
  if (!g.pci_absent)
    ok &= ::symlink(("../../../devices/pci0000:00/" + bus).c_str(), bus_link.c_str()) == 0;
  std::string dri = root + "/sys/kernel/debug/dri/" + std::to_string(card);
  ok &= MakeDirs(dri + "/ras");
  ok &= WriteText(dri + "/name", "qxzmu dev=" + bus + " unique=" + bus + "\n");
  ok &= WriteText(dri + "/ras/ras_ctrl", "");
  // Opened without truncation, so registers written in an earlier run keep their values when the
  // machine is rebuilt. Sizing a new file to 1 MiB fills it with zeros, which leaves the fabric
  // monitors disabled until a control register is written.
  int regs = ::open((dri + "/amdgpu_regs").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ok &= regs >= 0 && ::ftruncate(regs, 1 << 20) == 0;
  if (regs >= 0) {
    const uint32_t clock = kFabricClockValue;
    // FabricRegister returns false for the clock's offset, so the value has to be in the file
    // itself.
    ok &= ::pwrite(regs, &clock, sizeof clock, static_cast<off_t>(kFabricClock)) == sizeof clock;
    ::close(regs);
  }
  return ok;
}

// Stores the word low byte first: 0x300 becomes 00 03 00 00. The four bytes must lie inside the
// string, as the index isn't checked.
void PutWord(std::string &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<char>(v >> (8 * i));
}

// Overwrites as many bytes as the text has and adds no terminator; the zeros already in the image
// end the text. It must fit before the end of the image, or the string would grow.
void PutText(std::string &b, size_t at, const std::string &text) { b.replace(at, text.size(), text); }

// A 1 MiB flash holding a firmware image with its board configuration
// directory: board information, the OPN and the memory parameters (ECC on).
std::string BoardImage(uint32_t device_id) {
  // The first 0xC0000 bytes are zeroed and the rest stays at 0xFF. Everything placed below lies in
  // the zeroed part, so unset fields read as zero.
  std::string b(1 << 20, '\xff');
  std::fill(b.begin(), b.begin() + 0xC0000, '\0');
  constexpr uint32_t kPsp = 0x1000, kUmcFw = 0x2000, kDir = 0x3000, kInfo = 0x3100, kOpn = 0x3200,
                     kUmc = 0x3300;
  // The image is a chain of offsets: 0x08 leads to the board directory, while 0x48 leads to the
  // ROM header, which leads to the security processor's directory and from there to kUmcFw. Moving
  // a block means changing its constant, not the words that point to it.
  PutWord(b, 0x08, kDir);
  PutWord(b, 0x48, 0x300);  // the ROM header
  PutWord(b, 0x300 + 36, kPsp);
  PutWord(b, kPsp, 0x50535024);  // the security processor's directory
  PutWord(b, kPsp + 4, 0x1234);
  PutWord(b, kPsp + 8, 1);
  PutWord(b, kPsp + 16, 0x50);
  PutWord(b, kPsp + 20, 0x800);
  PutWord(b, kPsp + 24, kUmcFw);
  b[kUmcFw + 1060] = 18;  // board kind
  PutWord(b, kDir, 0x424C5456);
  PutWord(b, kDir + 4, 0xABCD);
  PutWord(b, kDir + 8, 3);
  PutWord(b, kDir + 12, 0x0102);
  // Each row fills three words of a 16-byte entry after the directory's 16-byte head, and the
  // fourth word stays zero. Row 1 lands at 0x3020 with 2, 32 and the offset 0x3200. The 3 stored
  // at kDir + 8 matches the number of rows.
  const uint32_t blocks[3][3] = {{1, 128, kInfo}, {2, 32, kOpn}, {3, 16, kUmc}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      PutWord(b, kDir + 16 + 16 * i + 4 * j, blocks[i][j]);
  // Each text ends before the next field starts, leaving at least one zero between them: the one
  // at 96 is 17 characters long and stops at 113, short of 116. A longer text would run into its
  // neighbour.
  PutText(b, kInfo, "2025/03/04");
  PutText(b, kInfo + 16, "Zmu simulated board 8285");
  PutText(b, kInfo + 80, "113-SimF-P01");
  PutText(b, kInfo + 96, "020.002.0003.0004");
  PutText(b, kInfo + 116, "cfg_sim");
  PutWord(b, kOpn, 0x8285);
  b[kUmc] = 0x02;                     // board type code
  b[kUmc + 1] = 0;                    // ECC on
  // The rate is held in tenths, and 140 is beyond a signed char, hence the cast; the stored byte
  // is 0x8C.
  b[kUmc + 2] = static_cast<char>(140);  // 14 Gbps
  // The device id sits five bits up in this word: 0x0123 is stored as 0x2460.
  PutWord(b, 0xBC, device_id << 5);
  return b;
}

// The register BAR's layout in the function's resource file, and a board
// whose firmware runs: the efuse OPN, the power-management firmware's
// running flag and version, and a blank 1 MiB flash.
bool WriteBoard(const std::string &root, const SimGpuSpec &g) {
  const std::string bus = BusText(g);
  const std::string dev = root + "/sys/devices/pci0000:00/" + bus;
  // A region's number is its line's position, so the four zero lines are needed to keep the last
  // range at region 5. That range spans 512 KiB, and the first spans 1 MiB, the size given to
  // resource0 below. WritePciDevice must have made the folder before this runs.
  bool ok = WriteText(dev + "/resource",
                      "0x00000000e0000000 0x00000000e00fffff 0x000000000014220c\n"
                      "0x0 0x0 0x0\n0x0 0x0 0x0\n0x0 0x0 0x0\n0x0 0x0 0x0\n"
                      "0x00000000fc000000 0x00000000fc07ffff 0x0000000000040200\n");
  int bar0 = ::open((dev + "/resource0").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ok &= bar0 >= 0 && ::ftruncate(bar0, 1 << 20) == 0;
  if (bar0 >= 0)
    ::close(bar0);
  const std::string board = root + "/sim/gpu/" + bus;
  ok &= MakeDirs(board);
  // Rewritten on every build. The upper half of the efuse word is 0x8285, the same OPN that
  // BoardImage puts in the flash.
  ok &= WriteText(board + "/board.conf",
                  "smn 0x5D5C4 0x82850000\n"  // efuse OPN
                  "smn 0x3B10024 1\n"         // the power-management firmware runs
                  "smu-version 0x30500\n"
                  "smn 0x38101C0 0x80000\n");  // secure part
  struct stat st;
  // An existing flash is kept, so what an earlier run wrote to it survives a rebuild; delete the
  // file to get a fresh image.
  if (::stat((board + "/flash.bin").c_str(), &st) != 0)
    ok &= WriteText(board + "/flash.bin", BoardImage(g.device_id));
  return ok;
}

// The processors the service reads beside the topology: one per CPU node,
// each with its caches.
bool WriteProcessors(const std::string &root, int cpu_nodes) {
  // The loop index serves as both node number and processor number, so node 1 holds just processor
  // 1. The proc folder must already exist; BuildMachine creates it under the same host_proc
  // switch.
  std::string cpuinfo;
  bool ok = true;
  for (int c = 0; c < cpu_nodes; ++c) {
    cpuinfo += "processor\t: " + std::to_string(c) + "\nvendor_id\t: GenuineIntel\n"
               "model name\t: Simulated Host CPU\napicid\t\t: " + std::to_string(c) + "\n\n";
    const std::string cache = root + "/sys/devices/system/node/node" + std::to_string(c) + "/cpu" +
                              std::to_string(c) + "/cache/index0";
    ok &= MakeDirs(cache);
    const std::pair<const char *, std::string> leaves[] = {
        {"level", "1\n"}, {"type", "Data\n"}, {"size", "32K\n"}, {"coherency_line_size", "64\n"},
        {"ways_of_associativity", "8\n"}, {"physical_line_partition", "1\n"},
        {"shared_cpu_list", std::to_string(c) + "\n"}, {"shared_cpu_map", "1\n"}};
    for (const auto &[leaf, text] : leaves)
      ok &= WriteText(cache + "/" + leaf, text);
  }
  return ok && WriteText(root + "/proc/cpuinfo", cpuinfo) && WriteText(root + "/proc/uptime", "1000.00 900.00\n");
}

// Stand-ins of the kernel-module tools.  Each logs its command line to
// .qxsim/driver-tools.log; insmod and rmmod also change the module's
// sys/module entry and announce it in .qxsim/uevents, which the service's
// kernel-event source of a simulation root reads; lsmod lists the live
// modules.
bool WriteModuleTools(const std::string &root) {
  // Every script finds the root as the parent of its own folder, so the tools need no configured
  // path and keep working if the tree is moved.
  const char *const head =
      "#!/bin/sh\n"
      "root=$(cd \"$(dirname \"$0\")/..\" && pwd)\n"
      "echo \"$(basename \"$0\") $*\" >> \"$root/.qxsim/driver-tools.log\"\n";
  // insmod turns "my-mod.ko" with "level=2" into module my_mod with a parameters/level file
  // holding 2, and skips keys with other characters than letters, digits and underscores. It
  // writes the event last, so a reader who sees it finds the module live. rmmod deletes only
  // initstate, which is enough for lsmod to drop the module.
  const std::pair<const char *, const char *> tools[] = {
      {"modprobe", ""},
      {"insmod",
       "name=$(basename \"$1\" .ko | tr - _)\n"
       "shift\n"
       "mkdir -p \"$root/sys/module/$name/parameters\"\n"
       "for p in \"$@\"; do\n"
       "  key=${p%%=*}\n"
       "  case $key in ''|*[!A-Za-z0-9_]*) continue ;; esac\n"
       "  printf '%s\\n' \"${p#*=}\" > \"$root/sys/module/$name/parameters/$key\"\n"
       "done\n"
       "echo live > \"$root/sys/module/$name/initstate\"\n"
       "echo \"add@/module/$name\" >> \"$root/.qxsim/uevents\"\n"},
      {"rmmod",
       "for name in \"$@\"; do\n"
       "  case $name in ''|*[!A-Za-z0-9_-]*) continue ;; esac\n"
       "  rm -f \"$root/sys/module/$name/initstate\"\n"
       "  echo \"remove@/module/$name\" >> \"$root/.qxsim/uevents\"\n"
       "done\n"},
      {"dmesg",
       "cat \"$root/.qxsim/kbox.log\" 2>/dev/null\n"
       "exit 0\n"},
      {"lsmod",
       "echo 'Module                  Size  Used by'\n"
       "for f in \"$root\"/sys/module/*/initstate; do\n"
       "  grep -qs live \"$f\" && printf '%-24s%8d  0\\n' \"$(basename \"$(dirname \"$f\")\")\" 16384\n"
       "done\n"
       "exit 0\n"},
  };
  bool ok = MakeDirs(root + "/sbin");
  for (const auto &[tool, body] : tools) {
    const std::string path = root + "/sbin/" + tool;
    ok &= WriteText(path, std::string(head) + body);
    // WriteText creates plain files without the execute bit, so the mode is set once the script is
    // written.
    ok &= ::chmod(path.c_str(), 0755) == 0;
  }
  return ok;
}

// Creates an ordinary file to stand for a device node. An existing file keeps its content, since
// nothing is truncated.
bool Touch(const std::string &path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

// Appends under the model's lock, so a request never sees half a line.
bool LockedAppend(const std::string &root, const std::string &path, const std::string &text) {
  MakeDirs(StateDir(root));
  int fd = ::open((StateDir(root) + "/mkfd.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  // A signal can interrupt the wait for the lock, in which case it is tried again.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  // WriteText closes its stream before it returns, so the text has reached the file before closing
  // fd releases the lock.
  bool ok = WriteText(path, text, true);
  ::close(fd);
  return ok;
}

}  // namespace

// All copies are equal, so leave the ids at zero and let Resolved tell them apart by index; a
// gpu_id set here would be shared by every GPU. A count of zero or less gives a machine without
// GPUs.
SimMachineSpec UniformMachine(int gpus, const SimGpuSpec &gpu) {
  SimMachineSpec spec;
  for (int i = 0; i < gpus; ++i)
    spec.gpus.push_back(gpu);
  return spec;
}

// Resolves the spec just as BuildMachine does, so the id equals the one in the topology. An index
// outside the spec throws std::out_of_range.
uint32_t SpecGpuId(const SimMachineSpec &spec, int index) {
  return Resolved(spec.gpus.at(index), index).gpu_id;
}

// Lays out the topology first, then the PCI devices, the management fixture, proc and dev entries,
// modules, tools and boards, and resets the model's state last. It gives up at once only if the
// base folders can't be made; later failures are gathered in ok while the remaining steps still
// run. The sys/class/kfd link goes unchecked because it already exists on a rebuild.
bool BuildMachine(const std::string &root, const SimMachineSpec &spec) {
  std::string kfd = root + kKfdDir;
  std::string topo = kfd + "/topology";
  bool ok = MakeDirs(topo + "/nodes") && MakeDirs(kfd + "/group") && MakeDirs(kfd + "/vgpu") &&
            MakeDirs(root + "/dev") && MakeDirs(root + "/sys/class/kfd") && MakeDirs(StateDir(root));
  if (!ok)
    return false;
  ::symlink("../../devices/virtual/kfd/kfd", (root + "/sys/class/kfd/kfd").c_str());
  ok &= WriteText(topo + "/generation_id", std::to_string(spec.generation_id) + "\n");
  ok &= WriteText(topo + "/system_properties", "platform_oem 0\nplatform_id 0\nplatform_rev 0\n");
  // One counter runs through both loops, so CPU nodes come first: with two of them, GPU 0 is node
  // 2.
  int node = 0;
  for (int c = 0; c < spec.cpu_nodes; ++c, ++node) {
    std::string dir = topo + "/nodes/" + std::to_string(node);
    ok &= MakeDirs(dir + "/mem_banks/0") && MakeDirs(dir + "/caches") && MakeDirs(dir + "/io_links");
    ok &= WriteText(dir + "/gpu_id", "0\n");
    ok &= WriteText(dir + "/name", "\n");
    ok &= WriteText(dir + "/properties", CpuProperties(c));
    ok &= WriteText(dir + "/mem_banks/0/properties",
                    "heap_type 0\nsize_in_bytes 67108864000\nflags 0\nwidth 64\nmem_clk_max 3200\n");
  }
  for (size_t i = 0; i < spec.gpus.size(); ++i, ++node) {
    SimGpuSpec g = Resolved(spec.gpus[i], static_cast<int>(i));
    std::string dir = topo + "/nodes/" + std::to_string(node);
    ok &= MakeDirs(dir + "/mem_banks/0") && MakeDirs(dir + "/caches") && MakeDirs(dir + "/io_links");
    ok &= WriteText(dir + "/gpu_id", std::to_string(g.gpu_id) + "\n");
    ok &= WriteText(dir + "/name", "gfx906\n");
    ok &= WriteText(dir + "/properties", GpuProperties(g));
    ok &= WriteText(dir + "/mem_banks/0/properties",
                    "heap_type 1\nsize_in_bytes " + std::to_string(g.vram_bytes) +
                        "\nflags 0\nwidth 4096\nmem_clk_max 1000\n");
  }
  std::vector<SmiDeviceSpec> smi;
  for (size_t i = 0; i < spec.gpus.size(); ++i) {
    SimGpuSpec g = Resolved(spec.gpus[i], static_cast<int>(i));
    ok &= WritePciDevice(root, g, static_cast<int>(i));
    SmiDeviceSpec d;
    d.device_id = static_cast<uint16_t>(g.device_id);
    // The domain fills the upper 32 bits, so it is widened before the shift: domain 1 with
    // location 0x2000 gives 0x100002000.
    d.pci_id = (static_cast<uint64_t>(g.domain) << 32) | g.location_id;
    d.vram_bytes = g.vram_bytes;
    d.index = static_cast<int>(i);
    smi.push_back(d);
  }
  ok &= WriteSmiFixture(root, smi);
  ok &= MakeDirs(kfd + "/proc") && MakeDirs(root + "/sys/kernel/debug/kfd/process");
  if (spec.host_proc) {
    ok &= MakeDirs(root + "/proc/self") && MakeDirs(root + "/proc/2");
    ok &= WriteText(root + "/proc/self/cgroup", "0::/init.scope\n");
    ok &= WriteText(root + "/proc/2/comm", "kworker/0:1\n");
  }
  // What the service reads beside the topology: the processors of each
  // CPU node and a render node per GPU.
  for (int c = 0; c < spec.cpu_nodes; ++c)
    ok &= MakeDirs(root + "/sys/devices/system/node/node" + std::to_string(c) + "/cpu" + std::to_string(c));
  ok &= MakeDirs(root + "/dev/dri");
  for (size_t i = 0; i < spec.gpus.size(); ++i)
    ok &= Touch(root + "/dev/dri/renderD" + std::to_string(128 + i));
  // A loaded module says so in its initstate file.
  if (spec.with_mkfd) {
    ok &= Touch(root + "/dev/mkfd");
    ok &= Touch(root + "/dev/kfd");
    ok &= MakeDirs(root + "/sys/module/qxzmu/parameters");
    ok &= WriteText(root + "/sys/module/qxzmu/initstate", "live\n");
    ok &= WriteText(root + "/sys/module/qxzmu/version", "6.3.1\n");
    ok &= WriteText(root + "/sys/module/qxzmu/parameters/memory_mode", "0\n");
  } else {
    ::unlink((root + "/dev/mkfd").c_str());
    ::unlink((root + "/dev/kfd").c_str());
    ::unlink((root + "/sys/module/qxzmu/initstate").c_str());
  }
  // Like the switch above, this one works in both directions: turning a module off removes the
  // device file and initstate of an earlier build. Those removals go unchecked, as the files may
  // never have existed. The parameter files stay.
  if (spec.with_kbox) {
    ok &= Touch(root + "/dev/kbox");
    ok &= MakeDirs(root + "/sys/module/qxkcl/parameters");
    ok &= WriteText(root + "/sys/module/qxkcl/parameters/kbox_enable", "Y\n");
    ok &= WriteText(root + "/sys/module/qxkcl/initstate", "live\n");
  } else {
    ::unlink((root + "/dev/kbox").c_str());
    ::unlink((root + "/sys/module/qxkcl/initstate").c_str());
  }
  ok &= WriteModuleTools(root);
  // The tools' lock files; whoever runs a simulated machine may create
  // them, as root does on a real one.
  ok &= MakeDirs(root + "/run") && ::chmod((root + "/run").c_str(), 01777) == 0;
  if (spec.host_proc)
    ok &= WriteProcessors(root, spec.cpu_nodes);
  if (spec.boards) {
    for (size_t i = 0; i < spec.gpus.size(); ++i)
      ok &= WriteBoard(root, Resolved(spec.gpus[i], static_cast<int>(i)));
  }
  // Drops whatever state an earlier machine left under this root. Injected faults are kept in a
  // file of their own and need ClearFaults.
  ok &= WithState(root, [](SimState &s) {
    s = SimState{};
    return true;
  });
  return ok;
}

// Adds one line of three fields parted by spaces, such as "alloc ENOMEM 2", so neither the request
// nor the error may contain a space or a line break. Earlier faults stay in place.
bool InjectFault(const std::string &root, const std::string &request, const std::string &err,
                 int count) {
  return LockedAppend(root, FaultPath(root), request + " " + err + " " + std::to_string(count) + "\n");
}

bool ClearFaults(const std::string &root) {
  // A missing file means there is nothing to clear and counts as success.
  return ::unlink(FaultPath(root).c_str()) == 0 || errno == ENOENT;
}

// The caller must supply all eight words, as they are copied without a check. Here and in the
// setters below, gpu_id is the id SpecGpuId returns, not the GPU's position in the spec.
bool SetBusyMask(const std::string &root, uint32_t gpu_id, const uint32_t se_mask[8]) {
  return WithState(root, [&](SimState &s) {
    std::copy(se_mask, se_mask + 8, s.gpus[gpu_id].busy);
    return true;
  });
}

bool SetAvailableMemory(const std::string &root, uint32_t gpu_id, uint64_t bytes) {
  return WithState(root, [&](SimState &s) {
    // The separate flag lets zero bytes be a real setting, distinct from no setting at all.
    s.gpus[gpu_id].has_available = true;
    s.gpus[gpu_id].available = bytes;
    return true;
  });
}

// Updates only a vGPU that already exists, matched by GPU and by pipe against vgpu_id. With no
// match nothing is created and the result is false.
bool SetVgpuUsage(const std::string &root, uint32_t gpu_id, uint32_t pipe, uint64_t bytes) {
  bool found = false;
  bool ok = WithState(root, [&](SimState &s) {
    for (SimVgpu &v : s.vgpus) {
      if (v.gpu_id == gpu_id && v.vgpu_id == pipe) {
        v.vram_usage = bytes;
        found = true;
      }
    }
    return found;
  });
  return ok && found;
}

bool SetGroupUsage(const std::string &root, uint64_t identifier, uint32_t gpu_id, uint64_t bytes) {
  bool found = false;
  bool ok = WithState(root, [&](SimState &s) {
    for (SimGroup &g : s.groups) {
      if (g.identifier == identifier) {
        auto it = g.per_gpu.find(gpu_id);
        // A group with no entry for this GPU gets one that starts from the group's own limit; an
        // existing entry keeps its limit and only its usage changes. An unknown identifier gives
        // false.
        if (it == g.per_gpu.end())
          it = g.per_gpu.emplace(gpu_id, SimGroupLimit{g.vram_limit, 0}).first;
        it->second.vram_usage = bytes;
        found = true;
      }
    }
    return found;
  });
  return ok && found;
}

// Sets the plain count only. The per-wave words of SetWaves are stored apart, and neither setter
// updates the other.
bool SetWaveCount(const std::string &root, uint32_t gpu_id, uint32_t waves) {
  return WithState(root, [&](SimState &s) {
    s.gpus[gpu_id].waves = waves;
    return true;
  });
}

bool SetPasid(const std::string &root, uint32_t gpu_id, uint32_t vmid, uint32_t pasid) {
  return WithState(root, [&](SimState &s) {
    s.gpus[gpu_id].pasids[vmid] = pasid;
    return true;
  });
}

// Writes to the model's state, not to the amdgpu_regs file that WritePciDevice creates.
bool SetRegister(const std::string &root, uint32_t gpu_id, uint32_t reg, uint32_t value) {
  return WithState(root, [&](SimState &s) {
    s.gpus[gpu_id].regs[reg] = value;
    return true;
  });
}

// The text is appended as given, so the caller supplies the line break.
bool AppendKboxLog(const std::string &root, const std::string &text) {
  return LockedAppend(root, KboxLogPath(root), text);
}

bool SetKboxChunk(const std::string &root, uint64_t chunk) {
  return WithState(root, [&](SimState &s) {
    s.kbox_chunk = chunk;
    return true;
  });
}

// An empty TMPDIR counts as unset. Returns an empty string if the folder can't be created;
// otherwise the caller owns it and can delete it with RemoveTree.
std::string MakeTempRoot(const std::string &tag) {
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + tag + ".XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer with a
  // terminating zero.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr)
    return {};
  return buf.data();
}

bool RemoveTree(const std::string &path) {
  struct stat st {};
  // lstat doesn't follow links, so a link is removed itself and its target is left alone. The
  // device links in the tree would otherwise lead the walk into other folders. A path that doesn't
  // exist counts as removed.
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT;
  if (!S_ISDIR(st.st_mode))
    return ::unlink(path.c_str()) == 0;
  bool ok = true;
  if (DIR *dir = ::opendir(path.c_str())) {
    while (dirent *e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name != "." && name != "..")
        ok &= RemoveTree(path + "/" + name);
    }
    ::closedir(dir);
  }
  // A folder must be empty before rmdir succeeds, hence children first. One failed child doesn't
  // stop the others from being removed, but the result is false.
  return ::rmdir(path.c_str()) == 0 && ok;
}

// Gives the name of the GPU's folder under pci0000:00. A second GPU with default location and
// domain 0 is "0000:20:00.0"; an index outside the spec throws.
std::string SpecBusId(const SimMachineSpec &spec, int index) {
  return BusText(Resolved(spec.gpus.at(index), index));
}

bool SetWaves(const std::string &root, uint32_t gpu_id, const std::vector<SimWave> &waves) {
  return WithState(root, [&](SimState &s) {
    auto &words = s.gpus[gpu_id].wave_words;
    // The new list replaces the old one, so an empty vector leaves the GPU without waves.
    words.clear();
    for (const SimWave &w : waves)
      words.push_back({w.status, w.hw_id, w.gpr_alloc, w.lds_alloc});
    return true;
  });
}

// Copies the state out from inside the callback, which returns false because it changed nothing.
// If the callback never runs, the caller gets a default state.
SimState ReadState(const std::string &root) {
  SimState out;
  WithState(root, [&](SimState &s) {
    out = s;
    return false;
  });
  return out;
}

}  // namespace platform::sim
