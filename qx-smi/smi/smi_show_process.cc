// The process reports of qx-smi: the KFD process lists (coarse and fine
// grained), the devices each process uses and the container's VRAM use.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/paths/paths.h"
#include "qx-smi/common/env_check.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_show.h"
#include "qx-smi/smi/smi_show_internal.h"
#include "qx-smi/utils/logger.h"

namespace smi_show_detail {

// The outer key of proc_usage is the process id and the inner key the device index. Every card
// adds to the same map, so a process on cards 0 and 2 ends up as one entry with two inner ones.
smiStatus CollectProcUsage(uint32_t *dev_cnt, std::map<int, std::map<int, process_info_t>> *proc_usage) {
  if (SmiGetDeviceCount(dev_cnt) != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  if (*dev_cnt == 0) {
    SMI_ERROR("No ZMU card found\n");
    return SMI_STATUS_ERROR;
  }
  // A card that fails is logged and the call still succeeds, so an empty map can mean unreadable
  // lists as well as no processes.
  for (uint32_t i = 0; i < *dev_cnt; ++i)
    if (GetProcUsageList(i, *proc_usage) != 0)
      SMI_ERROR("Failed to get process list of card %u\n", i);
  return SMI_STATUS_SUCCESS;
}

}  // namespace smi_show_detail

namespace {

// These names are both the printed labels and the keys under which ShowPidsCoarseGrain stores its
// values. They must match to the letter, the doubled percent sign included, or the field prints
// empty.
const std::vector<std::string> header_showpids_coarse = {
    "PASID",          "ZMU Node(Include CPU sort)", "ZMU Index", "GPUID",       "PCI BUS", "VRAM USED(MiB)",
    "VRAM USED(%%)", "SDMA USED",                  "CU OCCUPANCY"};
// Keys of the values stored by ShowPidsFineGrain, under the same rule. The two MIG names are
// skipped when MIG is off.
const std::vector<std::string> header_showpids_fine = {
    "PASID",   "ZMU Node(Include CPU sort)", "ZMU Index",      "GPUID",         "PCI BUS",   "MIG GIID",
    "MIG CIID", "VRAM USED(MiB)",            "VRAM USED(%%)", "SDMA USED",     "ZMU(%%)"};

// The trailing space is part of the form: ItemValues looks for it to find the end of a value, so
// the two have to change together.
std::string Item(const std::string &text) { return "['" + text + "'] "; }

// The list of a field made by Item, as its values; a text in another form
// is one value.
std::vector<std::string> ItemValues(const std::string &text) {
  if (text.compare(0, 2, "['") != 0)
    return {text};
  std::vector<std::string> values;
  size_t pos = 0;
  // For "['0'] ['2'] " the first mark is at 0 and its end at 3, which gives "0"; the search
  // resumes at 3, finds the next mark at 6 and gives "2".
  while ((pos = text.find("['", pos)) != std::string::npos) {
    size_t end = text.find("'] ", pos + 2);
    // A last value without its closing mark runs to the end of the text.
    if (end == std::string::npos)
      end = text.size();
    values.push_back(text.substr(pos + 2, end - pos - 2));
    pos = end;
  }
  return values;
}

// Names the list in the fields; StartList and each later Item call have to use the same name.
const char kProcessList[] = "KFD processes";

std::string MiB(uint64_t bytes) {
  // 536870912 bytes give 512.
  return GetFloatString(static_cast<float>(bytes) * (1.0f / 1024) * (1.0f / 1024), 0);
}

// A share of a total in percent; a total of zero has no share.
std::string Percent(uint64_t used, uint64_t total) {
  if (total == 0)
    return "N/A";
  // 2 GiB used of 8 GiB give 25. The division is done in float, as integers would cut every share
  // below the total to 0.
  return GetFloatString(static_cast<float>(used) / static_cast<float>(total) * 100.0f, 0);
}

// major * 10000 + minor * 100 + patch; missing parts count as 0.
smiStatus DriverVersionCode(int *code) {
  std::string version = "None";
  smiStatus s = GetDriverVersion(version);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Get Driver Version failed\n");
    return s;
  }
  // "6.2.22" becomes 6 * 10000 + 2 * 100 + 22 = 60222. Codes compare in version order as long as
  // minor and patch stay below 100: 6.2.100 would equal 6.3.0. Parts after the third are ignored.
  std::vector<std::string> parts = Split(version, '.');
  int v[3] = {0, 0, 0};
  for (size_t i = 0; i < 3 && i < parts.size(); ++i)
    v[i] = std::atoi(parts[i].c_str());
  *code = v[0] * 10000 + v[1] * 100 + v[2];
  SMI_DEBUG("DEBUG: driver version: %d\n", *code);
  return SMI_STATUS_SUCCESS;
}

// One process block: "PID: n", then one tab-indented line per field; the
// same values go into the process's item of the fields, a list field
// (several devices) as a list.
std::string PidBlock(const std::string &pid, const std::vector<std::string> &names,
                     std::map<std::string, std::string> &prt, const std::vector<std::string> &skip,
                     SmiFields *fields) {
  // The text keeps the doubled percent signs of names and values, while the fields get single
  // ones.
  std::string out = "PID: " + pid + "\n";
  SmiFields &item = fields->Item(kProcessList);
  item.Add("PID", SinglePercent(pid));
  for (const std::string &name : names) {
    if (std::find(skip.begin(), skip.end(), name) != skip.end())
      continue;
    // The subscript adds an empty entry for a value that was not collected, so its line appears
    // with nothing after the colon. This is why prt is not const.
    out += "\t" + name + ": " + prt[name] + "\n";
    std::string value = SinglePercent(prt[name]);
    // The opening mark written by Item tells a list from a plain value, so a process on one device
    // still gives a list, of one element.
    if (value.compare(0, 2, "['") == 0)
      item.AddList(SinglePercent(name), ItemValues(value));
    else
      item.Add(SinglePercent(name), value);
  }
  return out + "\n";
}

smiStatus ShowPidsCoarseGrain(print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display process ids\n");
  uint32_t num_items = 0;
  // The first call passes no buffer and asks for the number of processes alone; the second, below,
  // fills a buffer of that size.
  smiStatus s = GetPidList(&num_items, nullptr);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Get Pid list failed\n");
    return s;
  }
  SmiFields fields;
  fields.StartList(kProcessList);
  if (num_items == 0) {
    // The list was started before this check, so JSON and CSV still go through AppendFields when
    // nothing runs.
    AppendFields(print_format, fields, "No KFD PIDs currently running!\n", show_str);
    return SMI_STATUS_SUCCESS;
  }
  std::string text = "PIDs for KFD processes:\n\n";
  std::vector<rsmi_process_info_t> procs(num_items);
  s = GetPidList(&num_items, procs.data());
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Get Pid list failed\n");
    return s;
  }
  // Processes can start or end between the two calls. The smaller of the new count and the buffer
  // size is kept, so that neither unfilled entries are listed nor the buffer overrun.
  procs.resize(std::min<size_t>(num_items, procs.size()));
  uint32_t dev_cnt = 0;
  if (rsmi_num_monitor_devices(&dev_cnt) != RSMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  for (const rsmi_process_info_t &p : procs) {
    std::map<std::string, std::string> prt;
    std::string pid = std::to_string(p.process_id);
    prt["PASID"] = std::to_string(p.pasid);
    prt["VRAM USED(MiB)"] = MiB(p.vram_usage);
    prt["SDMA USED"] = std::to_string(p.sdma_usage);
    prt["CU OCCUPANCY"] = std::to_string(p.cu_occupancy);
    std::string nodes, gpuids, buses;
    GetZmuByPid(pid, nodes, gpuids, buses);
    prt["ZMU Node(Include CPU sort)"] = nodes;
    prt["GPUID"] = gpuids;
    prt["PCI BUS"] = buses;
    // At least one element, so the call below gets a real buffer even when no device was counted;
    // amt still carries the true count in.
    std::vector<uint32_t> dev_inds(std::max<uint32_t>(dev_cnt, 1));
    uint32_t amt = dev_cnt;
    if (rsmi_compute_process_gpus_get(p.process_id, dev_inds.data(), &amt) == RSMI_STATUS_SUCCESS) {
      dev_inds.resize(std::min<size_t>(amt, dev_inds.size()));
      // Sorted, so the indices are listed in ascending order whatever order the library gives. If
      // the call fails, "ZMU Index" stays unset and prints empty.
      std::sort(dev_inds.begin(), dev_inds.end());
      std::string list;
      for (uint32_t d : dev_inds)
        list += Item(std::to_string(d));
      prt["ZMU Index"] = list;
    }
    // Starts at 0, so when no total is added Percent answers "N/A" instead of dividing by zero.
    uint64_t total = 0;
    GetMemTotalByPid(nodes, &total);
    prt["VRAM USED(%%)"] = Percent(p.vram_usage, total);
    // "CU OCCUPANCY" is collected above but kept out of both the text and the fields.
    text += PidBlock(pid, header_showpids_coarse, prt, {"CU OCCUPANCY"}, &fields);
  }
  AppendFields(print_format, fields, text, show_str);
  return SMI_STATUS_SUCCESS;
}

// A usage share of a device total in percent: 100 past the total, 0 of a
// device that reports no total.
double Share(int usage, int total) {
  // This test comes before the one for zero, so a usage of 5 against a total of 0 gives 100, and a
  // usage of 0 against the same total gives 0.
  if (usage > total)
    return 100.0;
  if (total <= 0)
    return 0.0;
  return static_cast<double>(usage) / total * 100.0;
}

smiStatus ShowPidsFineGrain(int socket_fd, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display process ids\n");
  uint32_t dev_cnt = 0;
  std::map<int, std::map<int, process_info_t>> proc_usage;
  if (smi_show_detail::CollectProcUsage(&dev_cnt, &proc_usage) != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  SmiFields fields;
  fields.StartList(kProcessList);
  if (proc_usage.empty()) {
    AppendFields(print_format, fields, "No KFD PIDs currently running!\n", show_str);
    return SMI_STATUS_SUCCESS;
  }
  // What was listed is kept when a later process ends the listing.
  std::string text;
  // Captures by reference, so it writes whatever text and fields hold at the moment of the call.
  // The exits from here on go through it, so a failure still delivers the processes finished
  // before.
  auto done = [&](smiStatus s) {
    AppendFields(print_format, fields, text, show_str);
    return s;
  };
  std::vector<mig_device_t> mig_devices;
  // The answer steers the rest: with MIG on, the GPU id comes from a query over the socket and the
  // totals are cut to the instance; otherwise the id comes from the bus maps.
  bool mig = GetMigMode(true, socket_fd, mig_devices);
  if (mig)
    text += "--- Processes are running on MIG, ZMU(%%)s are calculated by MIG VGPU ---\n";
  // Three maps tie the names of a device together: index to bus, GPU id to bus, and GPU id to
  // node. Failing to build one is not fatal; a missing bus or node entry shows as empty text.
  std::map<unsigned int, std::string> bus_map;
  if (GetZmuIndBusMap(dev_cnt, bus_map) != SMI_STATUS_SUCCESS)
    SMI_DEBUG("DEBUG: Get bus map failed\n");
  std::map<int, std::string> gpuid_bus_map;
  if (GetGpuIdBusMap(gpuid_bus_map) != SMI_STATUS_SUCCESS)
    SMI_DEBUG("DEBUG: Get gpuid bus map failed!\n");
  std::map<std::string, std::string> node_map;
  if (GetNodeMap(node_map) != SMI_STATUS_SUCCESS)
    SMI_DEBUG("DEBUG: Get node map failed!\n");
  bool in_container = false;
  if (!CheckContainerEnv(in_container, nullptr))
    SMI_DEBUG("DEBUG: Failed to check docker container\n");
  else if (in_container)
    SMI_DEBUG("DEBUG: Running in docker container\n");

  for (const auto &[pid, per_device] : proc_usage) {
    // The entry of the lowest device index, which supplies the values given once per process. It
    // needs per_device to hold at least one entry.
    const process_info_t &first = per_device.begin()->second;
    int shown = pid;
    if (in_container) {
      // Inside a container, a container pid of 0 marks a process that does not belong to it, and
      // the process is left out. The others are shown under the container's own pid.
      if (first.docker_pid == 0)
        continue;
      shown = first.docker_pid;
    }
    std::map<std::string, std::string> prt;
    prt["PASID"] = std::to_string(first.pasid);
    // The reading is signed; a negative one is raised to 0 first, because the cast would turn it
    // into a huge unsigned number.
    prt["VRAM USED(MiB)"] = MiB(static_cast<uint64_t>(std::max<int64_t>(first.vram_usage, 0)));
    uint64_t total = 0;
    GetMemTotalByProc(per_device, total);
    prt["VRAM USED(%%)"] = Percent(static_cast<uint64_t>(std::max<int64_t>(first.vram_usage, 0)), total);
    prt["SDMA USED"] = std::to_string(first.sdma_usage);
    for (const auto &[dv_ind, info] : per_device) {
      // The fields built with += start as empty strings and grow by one item per device. The index
      // is added before any query, so it is listed even if the device is left early below.
      prt["ZMU Index"] += Item(std::to_string(dv_ind));
      int vgpr_grain = 0, total_sgpr = 0, total_waves = 0, total_lds = 0, total_vgpr = 0, cu_cnt = 0;
      int s = GetZMUTotalInfo(static_cast<uint32_t>(dv_ind), vgpr_grain, total_sgpr, total_waves, total_lds,
                              total_vgpr, cu_cnt);
      if (s != 0)
        return done(static_cast<smiStatus>(s));
      int32_t gpu_id = -1;
      bool known = false;
      if (mig) {
        ProcessInfo reply{};
        // Asks with the pid as shown, which is the container's pid inside a container. If the
        // query fails, known stays false and the device keeps its full totals.
        if (GetProcessInfo(shown, reply, socket_fd) == SMI_STATUS_SUCCESS) {
          // A GPU id of -1 in the reply means no MIG data for this process, so the rest of this
          // device's columns are passed over.
          if (reply.gpu_id == -1) {
            SMI_ERROR("Failed to get MIG info of process %d\n", shown);
            continue;
          }
          gpu_id = reply.gpu_id;
          known = true;
          for (const mig_device_t &m : mig_devices) {
            // An instance matches when bus, GPU instance and compute instance all agree; the
            // instance ids alone could repeat on another card.
            if (m.bus_id != gpuid_bus_map[gpu_id] || m.gi_id != reply.gi_id || m.ci_id != reply.ci_id)
              continue;
            prt["MIG GIID"] += Item(std::to_string(m.gi_id));
            prt["MIG CIID"] += Item(std::to_string(m.ci_id));
            // An instance owns its share of the device's units; a device
            // without units keeps its totals.
            if (cu_cnt > 0) {
              // Cuts the device total to the instance: 3200 on 40 units with an instance of 10
              // gives 3200 / 40 * 10 = 800. Dividing first keeps the intermediate result small and
              // drops any remainder.
              total_sgpr = total_sgpr / cu_cnt * m.cu_count;
              total_vgpr = total_vgpr / cu_cnt * m.cu_count;
              total_lds = total_lds / cu_cnt * m.cu_count;
              total_waves = total_waves / cu_cnt * m.cu_count;
            }
          }
        }
      } else {
        known = GetGpuIdByZmuId(gpuid_bus_map, bus_map, static_cast<uint32_t>(dv_ind), gpu_id) == SMI_STATUS_SUCCESS;
      }
      // Without a known GPU id there is nothing to look up, so these three lists can be shorter
      // than "ZMU Index".
      if (known) {
        prt["GPUID"] += Item(std::to_string(gpu_id));
        prt["ZMU Node(Include CPU sort)"] += Item(node_map[std::to_string(gpu_id)]);
        prt["PCI BUS"] += Item(gpuid_bus_map[gpu_id]);
      }
      // The occupancy is the highest of the four shares and not their sum: 10, 40, 0 and 25
      // percent give 40. The leading 0.0 keeps negative readings from showing as a negative share.
      double occupancy = std::max({0.0, Share(info.sgpr_usage, total_sgpr), Share(info.vgpr_usage, total_vgpr),
                                   Share(info.lds_usage, total_lds), Share(info.wave_usage, total_waves)});
      SMI_DEBUG("DEBUG: total_waves: %d, total_sgpr:%d, total_vgpr:%d, total_lds:%d\n", total_waves, total_sgpr,
                total_vgpr, total_lds);
      SMI_DEBUG("DEBUG: pid: %d, pwaves: %d, psgpr: %d, pvgpr: %d, plds: %d\n", shown, info.wave_usage,
                info.sgpr_usage, info.vgpr_usage, info.lds_usage);
      // The bracket has no quote after it, so PidBlock does not take this for a list: several
      // devices become one text such as "[40.0%] [12.5%] " in the fields.
      prt["ZMU(%%)"] += "[" + GetFloatString(occupancy, 1) + "%%] ";
    }
    std::vector<std::string> skip;
    if (!mig)
      skip = {"MIG GIID", "MIG CIID"};
    text += PidBlock(std::to_string(shown), header_showpids_fine, prt, skip, &fields);
  }
  return done(SMI_STATUS_SUCCESS);
}

// The devices of one process, by KFD node and by index.
smiStatus ProcessDevices(int pid, uint32_t dev_cnt, const std::map<std::string, std::string> &node_map,
                         const std::map<int, std::string> &gpuid_bus_map,
                         const std::map<unsigned int, std::string> &zmuid_bus_map, std::string *nodes,
                         std::string *zmus) {
  std::vector<uint32_t> dev_inds(std::max<uint32_t>(dev_cnt, 1));
  // Carries the room in the buffer into the call and the number of devices out of it.
  uint32_t amt_allocd = dev_cnt;
  smiStatus s = GetProcessGpus(pid, dev_inds.data(), &amt_allocd);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // Bounded by the buffer as well, in case the returned count is larger than the room given.
  for (uint32_t i = 0; i < amt_allocd && i < dev_inds.size(); ++i) {
    int32_t gpu_id = 0;
    s = GetGpuIdByZmuId(gpuid_bus_map, zmuid_bus_map, dev_inds[i], gpu_id);
    // The output strings may be half filled here; the callers return on a failure without using
    // them.
    if (s != SMI_STATUS_SUCCESS)
      return s;
    // A missing node adds an empty item instead of none, so the n-th node still belongs to the
    // n-th index.
    auto it = node_map.find(std::to_string(gpu_id));
    *nodes += Item(it == node_map.end() ? "" : it->second);
    *zmus += Item(std::to_string(dev_inds[i]));
  }
  return SMI_STATUS_SUCCESS;
}

// The two lines of one process, and its item in the fields.
std::string PidLines(const std::string &pid, const std::string &nodes, const std::string &zmus, SmiFields *fields) {
  // The fields get the pid with single percent signs, while the text below uses it as passed,
  // already doubled where it came from the user.
  fields->Item(kProcessList)
      .Add("PID", SinglePercent(pid))
      .AddList("KFD Nodes(Include CPU sort)", ItemValues(nodes))
      .AddList("ZMU Index", ItemValues(zmus));
  return "PID " + pid + " is using KFD Nodes(Include CPU sort) " + nodes + "\nPID " + pid + " is using ZMU Index " +
         zmus + "\n";
}

}  // namespace

smiStatus SmiShowPids(int socket_fd, bool finegrain, print_format_t print_format, std::string *show_str) {
  int code = 0;
  // Read before the choice of report, so an unreadable driver version ends the coarse listing too.
  smiStatus s = DriverVersionCode(&code);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  if (!finegrain)
    return ShowPidsCoarseGrain(print_format, show_str);
  // 6.2.21 has the code 60221, so the first version let through is 6.2.22 with 60222.
  if (code > 60221)
    return ShowPidsFineGrain(socket_fd, print_format, show_str);
  SMI_ERROR("Fine grain usage is supported from driver version 6.2.22\n");
  return SMI_STATUS_NOT_SUPPORTED;
}

smiStatus SmiShowPidZmus(std::string *pids, int num_pid, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display ZMUs used by a specific process id\n");
  uint32_t num_items = 0;
  // Asks for the count alone; a count of 0 leads to the short answer further down, and the "all"
  // listing sizes its buffer with it.
  smiStatus s = GetPidList(&num_items, nullptr);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Get Pid list failed\n");
    return s;
  }
  uint32_t dev_cnt = 0;
  if ((s = SmiGetDeviceCount(&dev_cnt)) != SMI_STATUS_SUCCESS)
    return s;
  std::map<std::string, std::string> node_map;
  // The node map is required, unlike the two bus maps below, whose failures leave a debug line and
  // let the call go on.
  if ((s = GetNodeMap(node_map)) != SMI_STATUS_SUCCESS)
    return s;
  std::map<unsigned int, std::string> zmuid_bus_map;
  if (GetZmuIndBusMap(dev_cnt, zmuid_bus_map) != SMI_STATUS_SUCCESS)
    SMI_DEBUG("DEBUG: Get bus map failed\n");
  std::map<int, std::string> gpuid_bus_map;
  if (GetGpuIdBusMap(gpuid_bus_map) != SMI_STATUS_SUCCESS)
    SMI_DEBUG("DEBUG: Get gpuid bus map failed!\n");
  SmiFields fields;
  fields.StartList(kProcessList);
  // What was listed is kept when a later process ends the listing.
  std::string text;
  auto done = [&](smiStatus status) {
    AppendFields(print_format, fields, text, show_str);
    return status;
  };
  if (num_items == 0) {
    text = "No KFD PIDs currently running!\n";
    return done(SMI_STATUS_SUCCESS);
  }
  int code = 0;
  if ((s = DriverVersionCode(&code)) != SMI_STATUS_SUCCESS)
    return s;
  bool is_docker = false;
  // With an older driver is_docker stays false, so pids are neither translated nor filtered for a
  // container.
  if (code <= 60221) {
    SMI_DEBUG("DEBUG: Old driver, do not get docker pids\n");
  } else {
    if (!CheckContainerEnv(is_docker, nullptr))
      SMI_DEBUG("DEBUG: Failed to check docker container\n");
    if (is_docker)
      SMI_DEBUG("DEBUG: Running in docker container\n");
  }

  // Tests num_pid first, since an empty request has no pids[0] to read. Only the first argument
  // can select all processes, in one of three spellings.
  std::string first = num_pid > 0 ? pids[0] : "";
  if (first == "all" || first == "ALL" || first == "All") {
    std::vector<rsmi_process_info_t> procs(num_items);
    GetPidList(&num_items, procs.data());
    procs.resize(std::min<size_t>(num_items, procs.size()));
    for (rsmi_process_info_t &p : procs) {
      std::string nodes, zmus;
      // Uses the pid from the driver's list; the container's pid is worked out afterwards and
      // serves for display.
      s = ProcessDevices(static_cast<int>(p.process_id), dev_cnt, node_map, gpuid_bus_map, zmuid_bus_map, &nodes,
                         &zmus);
      if (s != SMI_STATUS_SUCCESS)
        return done(s);
      int32_t pid = static_cast<int32_t>(p.process_id);
      if (is_docker) {
        // Goes in as the listed pid and comes back as the container's. A failed translation falls
        // back to the listed pid, and 0 drops the process from the output.
        int32_t inside = pid;
        if (GetPidInDocker(inside) != SMI_STATUS_SUCCESS) {
          SMI_DEBUG("DEBUG: Get docker_pid failed\n");
        } else if (inside == 0) {
          SMI_DEBUG("DEBUG: Process %d in not in this container\n", pid);
          continue;
        } else {
          pid = inside;
        }
      }
      text += PidLines(std::to_string(pid), nodes, zmus, &fields);
    }
    return done(SMI_STATUS_SUCCESS);
  }

  // Translates the other way from the "all" branch: the key is the pid the user sees in the
  // container, the value the pid that ProcessDevices needs.
  std::map<int, int> docker_pid_map;
  if (is_docker && GetDockerPidMap(docker_pid_map) != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  for (int i = 0; i < num_pid; ++i) {
    int pid = std::atoi(pids[i].c_str());
    if (is_docker) {
      auto it = docker_pid_map.find(pid);
      // An unknown pid is reported and the loop goes on with the next, so it does not change the
      // returned status.
      if (it == docker_pid_map.end() || it->second == 0) {
        utils::Print(utils::kLogError, "Can not find pid " + DoublePercent(pids[i]) + " in this container\n");
        continue;
      }
      pid = it->second;
    }
    std::string nodes, zmus;
    s = ProcessDevices(pid, dev_cnt, node_map, gpuid_bus_map, zmuid_bus_map, &nodes, &zmus);
    if (s != SMI_STATUS_SUCCESS)
      return done(s);
    // Shows the pid as the user typed it, which inside a container differs from the one just
    // queried.
    text += PidLines(DoublePercent(pids[i]), nodes, zmus, &fields);
  }
  return done(SMI_STATUS_SUCCESS);
}

smiStatus SmiShowContainerMem(print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display container VRAM usaged in a KFD context\n");
  // GiB in the variable; a value whose MiB do not fit counts as none.
  long long mem_limit = 0;
  if (const char *limit = std::getenv("HSAKMT_VRAM_LIMIT")) {
    long long gib = std::strtoll(limit, nullptr, 10);
    // The range is tested by dividing the limits, because a signed product that overflows is
    // undefined. A value of 8 gives 8192 MiB; an unset variable leaves 0.
    mem_limit = gib > LLONG_MAX / 1024 || gib < LLONG_MIN / 1024 ? 0 : gib * 1024;
  }
  // The container id is the sixth field of the first mount under the
  // container directory, read from mountinfo itself.
  std::string container_id;
  std::ifstream mounts(platform::Resolve("/proc/self/mountinfo"));
  for (std::string line; std::getline(mounts, line);) {
    if (line.find("/var/lib/docker/containers/") == std::string::npos)
      continue;
    std::vector<std::string> fields;
    size_t start = 0;
    // Splitting at each slash turns "12 10 8:1 /var/lib/docker/containers/abc/hosts" into "12 10
    // 8:1 ", "var", "lib", "docker", "containers", "abc" and "hosts", so index 5 is the id.
    for (size_t pos; (pos = line.find('/', start)) != std::string::npos; start = pos + 1)
      fields.push_back(line.substr(start, pos - start));
    // The rest after the last slash has no slash behind it and is added here.
    fields.push_back(line.substr(start));
    if (fields.size() >= 6)
      container_id = fields[5].substr(0, 15);
    // Stops at the first matching mount, even when it has too few fields to give an id.
    break;
  }
  SMI_DEBUG("DEBUG: Return of fgets: %s\n", container_id.c_str());
  SmiFields fields;
  // No id is taken as running outside a container, which is reported as a result with a success
  // status.
  if (container_id.empty()) {
    fields.Add("Container", "not in a container");
    AppendFields(print_format, fields, "This command can only be used in the container environment!\n", show_str);
    return SMI_STATUS_SUCCESS;
  }
  const std::string group_path = "/sys/class/kfd/kfd/proc/group";
  std::error_code ec;
  // The overload with an error code returns false on a failed lookup instead of throwing.
  if (!std::filesystem::is_directory(platform::Resolve(group_path), ec)) {
    SMI_ERROR("showcontainermem command is not supported in this version!\n");
    return SMI_STATUS_NOT_SUPPORTED;
  }
  long long vram_usage = 0;
  std::ifstream entry(platform::Resolve(group_path + container_id + "/entry"));
  for (std::string line; std::getline(entry, line);) {
    if (line.find("usage") == std::string::npos)
      continue;
    size_t a = line.find(':');
    // Takes the text between the first and second colon: "vram_usage: 1048576" gives " 1048576",
    // whose leading space strtoll skips. Without a second colon the length becomes very large and
    // substr stops at the end of the line.
    std::string value = a == std::string::npos ? line : line.substr(a + 1, line.find(':', a + 1) - a - 1);
    vram_usage = std::strtoll(value.substr(0, 47).c_str(), nullptr, 10);
    break;
  }
  // The counter is in bytes and 1048576 bytes make one MiB, so 536870912 gives 512.
  std::string usage = GetFloatString(static_cast<float>(vram_usage) / 1048576.0f, 0);
  fields.Add("Container", container_id)
      .Add("VRAM usage (MiB)", usage)
      .Add("limit (MiB)", std::to_string(mem_limit));
  // The id has its percent signs doubled for the text, while the fields above hold it plain.
  AppendFields(print_format, fields,
               "Container " + DoublePercent(container_id) + " Mem Info:\nVRAM usage (MiB): " + usage +
                   ", limit (MiB): " + std::to_string(mem_limit) + "\n",
               show_str);
  return SMI_STATUS_SUCCESS;
}
