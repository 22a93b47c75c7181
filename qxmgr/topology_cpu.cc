// Host processors for the CPU nodes of the topology: /proc/cpuinfo records,
// CPU node names, and CPU cache records built from the processor sysfs tree.
#include <dirent.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "qxmgr/topology.h"
#include "qxmgr/topology_internal.h"
#include "util/directory.h"
#include "util/lwlogger.h"
#include "util/misc.h"

using topology_internal::CopyToMarketingName;
using topology_internal::ReadPlatformText;

namespace {

// Indexed by SUPPORTED_PROCESSOR_VENDORS; each name keeps the line's newline.
const char *const kSupportedProcessorVendorName[] = {
    "GenuineIntel\n",
    "AuthenticAMD\n",
    "MaravelGenuine\n",
    "\n",
};
constexpr int kVendorCount = sizeof(kSupportedProcessorVendorName) / sizeof(char *);

// The compare is cut to what the string holds, so a line shorter than the prefix counts as unequal
// and nothing past its end is read.
bool StartsWith(const std::string &s, const char *prefix) {
  return s.compare(0, strlen(prefix), prefix) == 0;
}

constexpr size_t kMaxPath = 255;

// "%s/index%d/<leaf>", cut to 255 characters like the fixed path buffers.
std::string IndexPath(const std::string &cache_dir, int index, const char *leaf) {
  // snprintf writes a terminator even when it cuts the text, so an over-long path comes back
  // shortened with no error.
  char path[kMaxPath + 1];
  snprintf(path, sizeof(path), "%s/index%d/%s", cache_dir.c_str(), index, leaf);
  return path;
}

}  // namespace

// A "processor" line picks the cpuinfo entry that the lines after it fill, so the order of lines
// within a record matters. The vendor goes into processor_vendor_, which GetCpuModelName reads, so
// this has to run first. A processor number outside 0 to num_procs - 1 fails the whole call and
// leaves the entries filled so far in cpuinfo.
bool Topology::ParseCpuInfo(int num_procs, std::vector<CpuInfo> &cpuinfo) {
  std::string text;
  if (!ReadPlatformText("/proc/cpuinfo", text)) {
    LW_ERROR("Failed to read cpuinfo due to %s\n", util::GetLastError());
    return false;
  }
  // Entries start zeroed, so a processor without a record keeps APIC id 0 and an empty model name.
  cpuinfo.assign(num_procs > 0 ? static_cast<size_t>(num_procs) : 0, CpuInfo{});

  int proc = 0;
  std::string line;
  const char *p = text.c_str();
  while ((p = util::GetLine(p, line)) != nullptr) {
    size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    // Skips the colon and the one character after it, so "apicid : 5" yields "5" with the newline
    // still attached. The size test keeps substr from throwing when the line ends right at the
    // colon.
    std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    if (StartsWith(line, "processor")) {
      proc = static_cast<int>(strtol(value.c_str(), nullptr, 10));
      if (proc < 0 || proc >= num_procs) {
        LW_ERROR("cpuinfo contains processor %d larger than %u\n", proc,
                 static_cast<unsigned>(num_procs));
        return false;
      }
    } else if (StartsWith(line, "vendor_id")) {
      // The first vendor recognised is kept, also across later calls, since the member is not
      // reset here. An unknown name leaves it at -1, so the next processor's line is tried as
      // well.
      if (processor_vendor_ != -1)
        continue;
      for (int v = 0; v < kVendorCount; ++v) {
        if (value == kSupportedProcessorVendorName[v]) {
          processor_vendor_ = v;
          break;
        }
      }
    } else if (StartsWith(line, "model name")) {
      CpuInfo &info = cpuinfo[static_cast<size_t>(proc)];
      // The count n includes the line's newline, and the terminator then replaces the last byte
      // copied. "Foo" plus newline gives n = 4 and is stored as "Foo"; a value of 64 bytes or more
      // is cut to 63 characters.
      size_t n = value.size() < sizeof(info.model_name) ? value.size() : sizeof(info.model_name);
      if (n == 0)
        continue;
      memcpy(info.model_name, value.data(), n);
      info.model_name[n - 1] = '\0';
    } else if (StartsWith(line, "apicid")) {
      cpuinfo[static_cast<size_t>(proc)].apicid =
          static_cast<uint32_t>(strtol(value.c_str(), nullptr, 10));
    }
  }

  // The fallback gives processor_vendor_ a valid index into the name table even when no vendor
  // line matched.
  if (processor_vendor_ == -1) {
    LW_ERROR("Failed to get Processor Vendor. Setting to %s",
             kSupportedProcessorVendorName[GENUINE_INTEL]);
    processor_vendor_ = GENUINE_INTEL;
  }
  return true;
}

// The node is tied to a processor by APIC id, CComputeIdLo against apicid, and the first match
// supplies the model name. With no match it returns false and leaves props unchanged.
bool Topology::GetCpuModelName(HsaNodeProperties *props, const std::vector<CpuInfo> &cpuinfo) {
  if (props == nullptr) {
    LW_ERROR("Invalid props to get cpu model name\n");
    return false;
  }
  for (const CpuInfo &info : cpuinfo) {
    if (info.apicid != props->CComputeIdLo)
      continue;
    if (processor_vendor_ >= 0 && processor_vendor_ < kVendorCount) {
      const char *vendor = kSupportedProcessorVendorName[processor_vendor_];
      // Drops the newline that each table name ends with; the entry that is a lone newline
      // therefore gives an empty name. No terminator is copied, so the memset before the copy is
      // what ends the string.
      size_t n = strlen(vendor) - 1;
      memset(props->AMDName, 0, sizeof(props->AMDName));
      memcpy(props->AMDName, vendor, n);
    }
    CopyToMarketingName(props->MarketingName, info.model_name);
    return true;
  }
  return false;
}

// Flattens the per-processor lists into one array on the node. NumCaches is stored before the
// check, so a failed call leaves it at 0.
bool Topology::GetCpuCacheProps(uint32_t node_id, const std::vector<CpuInfo> &cpuinfo,
                                NodeProperties *node) {
  std::vector<CpuCacheInfo> list;
  node->node.NumCaches = static_cast<uint32_t>(CreateTempCpuCacheList(node_id, cpuinfo, list));
  if (node->node.NumCaches == 0) {
    LW_ERROR("Fail to get cache info for node %d\n", node_id);
    return false;
  }
  uint32_t total = node->node.NumCaches;
  node->cache.assign(total, HsaCacheProperties{});
  uint32_t copied = 0;
  // The total is the sum of the num_caches values, so both loops finish just as the array is full.
  // Entries of cache_prop past num_caches are unused slots and must not be copied.
  for (size_t e = 0; e < list.size() && copied < total; ++e) {
    for (int c = 0; c < list[e].num_caches && copied < total; ++c)
      node->cache[copied++] = list[e].cache_prop[static_cast<size_t>(c)];
  }
  return true;
}

// Builds one list entry per processor directory of the node, and the returned total equals the sum
// of their num_caches. Entries follow readdir order, which need not be the order of processor
// numbers.
int Topology::CreateTempCpuCacheList(uint32_t node, const std::vector<CpuInfo> &cpuinfo,
                                     std::vector<CpuCacheInfo> &temp_cpu_ci_list) {
  temp_cpu_ci_list.clear();

  std::string dir = "/sys/devices/system/node/node" + std::to_string(node);
  int count = util::Directory::GetDirectoryCount(platform::Resolve(dir), "cpu");
  if (count <= 0) {
    // Node 0 alone may fall back to the system-wide processor directory, which serves a kernel
    // that exposes no NUMA nodes. For another node that directory would list processors that are
    // not its own.
    if (node != 0) {
      LW_ERROR("Fail to get cpu* dirs under %s.", dir);
      return 0;
    }
    dir = "/sys/devices/system/cpu";
    count = util::Directory::GetDirectoryCount(platform::Resolve(dir), "cpu");
    if (count <= 0) {
      LW_ERROR("Fail to get cpu* dirs under %s\n", dir);
      return 0;
    }
  }

  std::vector<CpuCacheInfo> &list = temp_cpu_ci_list;
  int total = 0;
  DIR *dp = opendir(platform::Resolve(dir).c_str());
  if (dp != nullptr) {
    struct dirent *entry;
    while ((entry = readdir(dp)) != nullptr && list.size() < static_cast<size_t>(count)) {
      const char *name = entry->d_name;
      // Names such as cpulist and cpumap share the prefix, so a digit must follow it.
      if (strncmp(name, "cpu", 3) != 0 || !isdigit(static_cast<unsigned char>(name[3])))
        continue;
      CpuCacheInfo info;
      std::string cache_dir = dir + "/" + name + "/cache";
      int num_index = util::Directory::GetDirectoryCount(platform::Resolve(cache_dir), "index");
      int proc_num = static_cast<int>(strtol(name + 3, nullptr, 10));
      // A processor without cache directories still gets one placeholder record of level 1, so it
      // adds to the total and the node does not fail for having no caches.
      if (num_index <= 0) {
        LW_WARNING("Fail to find cache properties. Go no cache path.\n");
        info.cache_prop.assign(1, HsaCacheProperties{});
        info.cache_prop[0].CacheType = kHsaCacheTypeCpu;
        info.cache_prop[0].CacheLevel = 1;
        info.num_caches = 1;
        info.proc_num = proc_num;
        total += 1;
      } else {
        info.cache_prop.assign(static_cast<size_t>(num_index), HsaCacheProperties{});
        info.num_caches = num_index;
        info.proc_num = proc_num;
        // The call lowers info.num_caches to the records it kept and returns that number, so it
        // must come before info is moved into the list.
        total += GetCpuCacheInfo(cache_dir, cpuinfo, &info);
      }
      list.push_back(std::move(info));
    }
    closedir(dp);
  }
  return total;
}

// A shared cache shows up under each processor that uses it, so it is kept just for the first
// processor in its shared_cpu_list. With the list "0-3", cpu0 keeps the record and cpu1 to cpu3
// drop it. Kept records are packed at the front of cache_prop, and num_caches falls by one for
// each dropped index.
int Topology::GetCpuCacheInfo(const std::string &cache_dir, const std::vector<CpuInfo> &cpuinfo,
                              CpuCacheInfo *cpu_ci) {
  // The loop needs this copy as its bound because num_caches shrinks while the directories are
  // walked.
  int num_index = cpu_ci->num_caches;
  int kept = 0;
  int first_cpu = 0;
  for (int i = 0; i < num_index; ++i) {
    FILE *fp = fopen(platform::Resolve(IndexPath(cache_dir, i, "shared_cpu_list")).c_str(), "r");
    if (fp != nullptr) {
      int value = 0;
      // "%d" stops at the first character that is not part of the number, so "0-3" and "0,64" both
      // read as 0.
      if (fscanf(fp, "%d", &value) == 1)
        first_cpu = value;
      fclose(fp);
    }
    if (first_cpu != cpu_ci->proc_num) {
      cpu_ci->num_caches--;
      continue;
    }

    HsaCacheProperties *cache = &cpu_ci->cache_prop[static_cast<size_t>(kept++)];
    if (cpu_ci->proc_num >= 0 && static_cast<size_t>(cpu_ci->proc_num) < cpuinfo.size())
      cache->ProcessorIdLow = cpuinfo[static_cast<size_t>(cpu_ci->proc_num)].apicid;
    uint32_t value = 0;
    if (FscanfDec(IndexPath(cache_dir, i, "level"), &value))
      cache->CacheLevel = value;

    // FscanfStr writes up to 255 characters and a terminator, so the buffer needs all 256 bytes.
    char word[256] = {};
    if (FscanfStr(IndexPath(cache_dir, i, "type"), word)) {
      if (strcmp(word, "Data") == 0)
        cache->CacheType |= kHsaCacheTypeData;
      else if (strcmp(word, "Instruction") == 0)
        cache->CacheType |= kHsaCacheTypeInstruction;
      else if (strcmp(word, "Unified") == 0)
        cache->CacheType |= kHsaCacheTypeData | kHsaCacheTypeInstruction;
    }
    cache->CacheType |= kHsaCacheTypeCpu;

    // The result of FscanfSize is ignored on purpose of this seed: if the file cannot be read, the
    // size stays as it was.
    value = cache->CacheSize;
    FscanfSize(IndexPath(cache_dir, i, "size"), &value);
    cache->CacheSize = value;
    if (FscanfDec(IndexPath(cache_dir, i, "coherency_line_size"), &value))
      cache->CacheLineSize = value;
    if (FscanfDec(IndexPath(cache_dir, i, "ways_of_associativity"), &value))
      cache->CacheAssociativity = value;
    if (FscanfDec(IndexPath(cache_dir, i, "physical_line_partition"), &value))
      cache->CacheLinesPerTag = value;

    memset(word, 0, sizeof(word));
    if (FscanfStr(IndexPath(cache_dir, i, "shared_cpu_map"), word))
      CpuMapToCpuCi(word, cpuinfo, cache);
  }
  return cpu_ci->num_caches;
}

// The map is comma-separated groups of 32 bits in hex, highest processors first. Eight digits plus
// a comma make 9 characters, so "00000001,00000003" has length 17 and (17 + 8) / 9 = 2 groups. The
// first has base 32 and marks processor 32; the second has base 0 and marks processors 0 and 1.
// strtok_r overwrites the commas, so the caller's string is used up.
void Topology::CpuMapToCpuCi(char *shared_cpu_map, const std::vector<CpuInfo> &cpuinfo,
                             HsaCacheProperties *cache) {
  size_t len = strlen(shared_cpu_map);
  int groups = static_cast<int>((len + 8) / 9);
  int g = 0;
  char *save = nullptr;
  for (char *tok = strtok_r(shared_cpu_map, ",", &save); tok != nullptr && g < groups;
       tok = strtok_r(nullptr, ",", &save), ++g) {
    uint32_t mask = static_cast<uint32_t>(strtoul(tok, nullptr, 16));
    int base = (groups - 1 - g) * 32;
    for (int bit = 0; bit < 32; ++bit) {
      if ((mask & (1u << bit)) == 0)
        continue;
      size_t proc = static_cast<size_t>(base + bit);
      // The mask can name more processors than cpuinfo has records for; those have no APIC id to
      // look up.
      if (proc >= cpuinfo.size())
        continue;
      uint32_t apicid = cpuinfo[proc].apicid;
      // SiblingMap is indexed by APIC id, not by processor number, and APIC ids can have gaps, so
      // a small machine can still exceed the array.
      if (apicid >= static_cast<uint32_t>(kHsaSiblingMapSize)) {
        LW_WARNING("SiblingMap buffer %d is too small\n", kHsaSiblingMapSize);
        continue;
      }
      cache->SiblingMap[apicid] = 1;
    }
  }
}

// On failure num keeps its old value, so callers test the result before storing it.
bool Topology::FscanfDec(const std::string &file, uint32_t *num) {
  FILE *fp = fopen(platform::Resolve(file).c_str(), "r");
  if (fp == nullptr) {
    LW_ERROR("Failed to open %s\n", file);
    return false;
  }
  unsigned int value = 0;
  bool ok = fscanf(fp, "%u", &value) == 1;
  fclose(fp);
  if (!ok) {
    LW_ERROR("Failed to parse %s as a decimal\n", file);
    return false;
  }
  *num = value;
  return true;
}

// Reads one word, up to the first white space. The caller's buffer must hold at least 256 bytes,
// to match the width in the format plus the terminator.
bool Topology::FscanfStr(const std::string &file, char *str) {
  FILE *fp = fopen(platform::Resolve(file).c_str(), "r");
  if (fp == nullptr) {
    LW_ERROR("Failed to open %s\n", file);
    return false;
  }
  bool ok = fscanf(fp, "%255s", str) == 1;
  fclose(fp);
  if (!ok) {
    LW_ERROR("Failed to parse %s as a string\n", file);
    return false;
  }
  return true;
}

// Turns a size such as "32K" into bytes, here 32 * 1024 = 32768. The product is 32 bits wide, so
// sizes have to stay below 4 GB.
bool Topology::FscanfSize(const std::string &file, uint32_t *bytes) {
  FILE *fp = fopen(platform::Resolve(file).c_str(), "r");
  if (fp == nullptr) {
    LW_ERROR("Failed to open %s\n", file);
    return false;
  }
  unsigned int value = 0;
  char unit = 0;
  int n = fscanf(fp, "%u%c", &value, &unit);
  fclose(fp);
  if (n < 1) {
    LW_ERROR("Failed to parse %s\n", file);
    return false;
  }
  *bytes = value;
  if (n == 1)
    return true;
  switch (unit) {
    case 'K':
      *bytes = value * 1024u;
      return true;
    case 'M':
      *bytes = value * 1048576u;
      return true;
    case 'G':
      *bytes = value * 1073741824u;
      return true;
    // Another character after the number, a newline included, returns false although bytes already
    // holds the plain number.
    default:
      return false;
  }
}
