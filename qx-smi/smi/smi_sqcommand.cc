// Wave attribution to processes.
#include "qx-smi/smi/smi_sqcommand.h"

#include <dirent.h>

#include <bitset>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/paths/paths.h"
#include "qx-smi/mkfd/dmkfd.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/utils/logger.h"

namespace {

// Attributes the waves of a device snapshot to processes in steps that share the VMID as key.
// GetVmidMap gives PASID to VMID, GetClientMap reads the debugfs process files and uses that map
// to file each process under its VMID, and GetProcMap sums registers and LDS per VMID. GetVmidMap
// must therefore run before GetClientMap, while GetProcMap depends on neither.
const std::string debug_proc_path = "/kfd/process";
const std::string proc_info_path = "/proc_info";

// Takes bits hi down to lo, both included: Bits(w, 11, 8) shifts by 8 and masks with 0xF. The
// field must be narrower than 32 bits, as the shift that builds the mask is undefined at 32.
uint32_t Bits(uint32_t word, int hi, int lo) { return (word >> lo) & ((1u << (hi - lo + 1)) - 1); }

// The number that follows key in line, read with base 0 up to stop.
bool NumberAfter(const std::string &line, const std::string &key, int64_t *out, char stop = '\0') {
  // A missing key returns false and leaves *out alone. With base 0, "0x10" reads as 16 and a
  // leading 0 means octal.
  size_t pos = line.find(key);
  if (pos == std::string::npos)
    return false;
  std::string rest = line.substr(pos + key.size());
  if (stop != '\0') {
    size_t end = rest.find(stop);
    if (end != std::string::npos)
      rest.resize(end);
  }
  *out = std::strtoll(rest.c_str(), nullptr, 0);
  return true;
}

}  // namespace

// The 4-bit field counts blocks of 16 above a base of 32: 0 gives 32, 3 gives 80 and 15 gives 272.
int WaveSgprs(const mkfd_wave_info_t &w) { return static_cast<int>(Bits(w.gpr_alloc, 27, 24) * 16 + 32); }

// The 6-bit field holds the number of blocks less one: with a field of 3 and a grain of 4 the
// result is 4 * 4 * 64 = 1024.
int WaveVgprs(const mkfd_wave_info_t &w, int vgpr_grain) {
  return static_cast<int>((Bits(w.gpr_alloc, 13, 8) + 1) * static_cast<uint32_t>(vgpr_grain) * 64);
}

// The 9-bit field counts units of 256 bytes, so 2 means 512 bytes.
int WaveLds(const mkfd_wave_info_t &w) { return static_cast<int>(Bits(w.lds_alloc, 20, 12) * 256); }

bool GetVmidMap(int did, std::map<int, int> &pasid_vmid_map) {
  if (dmkfdInit() != DMI_STATUS_SUCCESS)
    return false;
  dmiStatus open = dmkfdOpenMkfd();
  if (open != DMI_STATUS_SUCCESS) {
    SMI_ERROR("Open mkfd failed\n");
    // This status means that mkfd is already open, so it is closed before the shutdown.
    if (open == DMI_STATUS_MKFD_ALREADY_OPENED)
      dmkfdCloseMkfd();
    dmkfdShutDown();
    return false;
  }
  bool ok = true;
  // Sixteen VMIDs match the 4-bit VMID field that GetProcMap takes from hw_id. A failed query ends
  // the loop with false, but pairs found earlier stay in the map.
  for (uint32_t vmid = 0; vmid < 16; ++vmid) {
    uint32_t pasid = 0;
    if (dmkfdGetVmidPasid(static_cast<uint32_t>(did), vmid, &pasid) != DMI_STATUS_SUCCESS) {
      SMI_ERROR("Get vmid_pasid failed\n");
      ok = false;
      break;
    }
    if (pasid == 0)
      continue;
    SMI_DEBUG("DEBUG: vmid: %d, pasid: %d\n", static_cast<int>(vmid), static_cast<int>(pasid));
    // emplace keeps the first entry, so a PASID found under two VMIDs stays with the lower one.
    pasid_vmid_map.emplace(static_cast<int>(pasid), static_cast<int>(vmid));
  }
  dmkfdCloseMkfd();
  dmkfdShutDown();
  return ok;
}

bool ReadText(std::string file, std::string &text) {
  std::ifstream in(platform::Resolve(file));
  if (!in.is_open())
    return false;
  // Appends to text without clearing it, and ends each line with a newline even if the file's last
  // one had none.
  for (std::string line; std::getline(in, line);)
    text += line + "\n";
  return true;
}

void GetClientMap(const std::map<int, int> &pasid_vmid_map, std::map<int, ClientInfo> &clients_map) {
  std::string dir = debugprefix + debug_proc_path;
  DIR *d = ::opendir(platform::Resolve(dir).c_str());
  if (d == nullptr) {
    SMI_WARNING("Unable to open process directory\n");
    return;
  }
  while (dirent *e = ::readdir(d)) {
    std::string name = e->d_name;
    if (!IsNumber(name))
      continue;
    int pid = static_cast<int>(std::strtol(name.c_str(), nullptr, 0));
    std::string text;
    // A process may end between the directory listing and this read; its entry is then skipped.
    if (!ReadText(dir + "/" + name + proc_info_path, text))
      continue;
    std::vector<std::string> lines = Split(text, '\n');
    if (lines.size() < 2)
      continue;
    int64_t pasid = 0, docker_pid = 0, vram = 0;
    // The text after "<pid>, " up to ')' is the second number: for pid 1200, "1200, 17)" gives 17.
    if (!NumberAfter(lines[0], "PASID : ", &pasid) || !NumberAfter(lines[0], name + ", ", &docker_pid, ')'))
      continue;
    // The vram line may be the second or the third, so both are tried before the process is
    // skipped.
    if (!NumberAfter(lines[1], "Process vram usage : ", &vram) &&
        !(lines.size() > 2 && NumberAfter(lines[2], "Process vram usage : ", &vram)))
      continue;
    auto it = pasid_vmid_map.find(static_cast<int>(pasid));
    if (it == pasid_vmid_map.end())
      continue;
    SMI_DEBUG("DEBUG: pid: %d, pasid: %d\n", pid, static_cast<int>(pasid));
    // The key is the VMID, not the pid, which lets the result be matched with GetProcMap's. The
    // name is left empty here.
    clients_map.emplace(it->second,
                        ClientInfo{pid, static_cast<int>(pasid), vram, "", static_cast<int>(docker_pid)});
  }
  ::closedir(d);
}

void GetProcMap(mkfd_wave_info_t *wave_infos, int wave_number, int vgpr_grain, std::map<int, ProcUsed> &proc_used,
                int &used_lds) {
  SMI_DEBUG("DEBUG: Get process map\n");
  if (wave_infos == nullptr) {
    SMI_DEBUG("DEBUG: Given wave_infos is null\n");
    return;
  }
  // vmid -> cuid -> waves in buffer order
  std::map<int, std::map<uint32_t, std::vector<const mkfd_wave_info_t *>>> groups;
  for (int i = 0; i < wave_number; ++i) {
    const mkfd_wave_info_t &w = wave_infos[i];
    if (w.status == 0)
      continue;
    int vmid = static_cast<int>(Bits(w.hw_id, 23, 20));
    int sgprs = WaveSgprs(w), vgprs = WaveVgprs(w, vgpr_grain);
    auto it = proc_used.find(vmid);
    if (it != proc_used.end()) {
      it->second.used_sgprs += sgprs;
      it->second.used_vgprs += vgprs;
      it->second.active_saves += 1;
    } else {
      // The LDS starts at 0 because it cannot be summed wave by wave; the second pass fills it in.
      proc_used.emplace(vmid, ProcUsed{sgprs, vgprs, 0, 1});
    }
    // Two hw_id fields are packed side by side so that they cannot collide: 2 and 5 give 0x20005.
    uint32_t cuid = (Bits(w.hw_id, 15, 13) << 16) | Bits(w.hw_id, 11, 8);
    groups[vmid][cuid].push_back(&w);
  }
  for (auto &[vmid, cus] : groups) {
    int proc_used_lds = 0;
    for (auto &[cuid, waves] : cus) {
      // One thread group's LDS counts once per CU: slots are pipe, queue
      // and thread group.
      std::bitset<4 * 8 * 16> flag_matrix;
      for (const mkfd_wave_info_t *w : waves) {
        // Fields of 2, 3 and 4 bits give slots 0 to 3 * 128 + 7 * 16 + 15 = 511, which just fits
        // the bitset.
        uint32_t slot = Bits(w->hw_id, 7, 6) * 128 + Bits(w->hw_id, 26, 24) * 16 + Bits(w->hw_id, 19, 16);
        bool in_tg = Bits(w->status, 11, 11) != 0;
        // Two waves of one slot with status bit 11 set and 512 bytes each add 512 once. With the
        // bit clear each wave adds its own, 1024 in total.
        if (!flag_matrix.test(slot) || !in_tg) {
          proc_used_lds += WaveLds(*w);
          flag_matrix.set(slot);
        }
      }
    }
    // Added to the caller's value, which is not reset here.
    used_lds += proc_used_lds;
    proc_used[vmid].used_lds = proc_used_lds;
  }
}
