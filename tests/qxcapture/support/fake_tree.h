// Fake driver trees for the capture tool: a KFD topology, DRM debugfs
// instances with a plain-file register file, and PCI sysfs functions.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/tool_run.h"

namespace capturetest {

inline void WriteTreeFile(const std::string &root, const std::string &rel, const std::string &text) {
  const std::string path = root + "/" + rel;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  testsupport::WriteFileText(path, text);
}

// Topology node `node` as a GPU of this vendor and device, on PCI bus `bus`.
inline void AddGpuNode(const std::string &root, int node, int gpu_id, int vendor, int device,
                       int bus) {
  const std::string dir = "sys/devices/virtual/kfd/kfd/topology/nodes/" + std::to_string(node);
  WriteTreeFile(root, dir + "/gpu_id", std::to_string(gpu_id) + "\n");
  WriteTreeFile(root, dir + "/properties",
                "cpu_cores_count 0\nsimd_count 256\nvendor_id " + std::to_string(vendor) +
                    "\ndevice_id " + std::to_string(device) + "\nlocation_id " +
                    std::to_string(bus << 8) + "\ndomain 0\narray_count 4\n"
                    "simd_arrays_per_engine 1\ncu_per_simd_array 16\n");
}

// DRM instance `instance` for PCI bus `bus`, with a register file of `size` bytes.
inline void AddDriInstance(const std::string &root, int instance, int bus, size_t size) {
  const std::string dir = "sys/kernel/debug/dri/" + std::to_string(instance);
  char bus_id[32];
  std::snprintf(bus_id, sizeof bus_id, "0000:%02x:00.0", bus);
  WriteTreeFile(root, dir + "/name", std::string("qxzmu dev=") + bus_id + " unique=" + bus_id + "\n");
  WriteTreeFile(root, dir + "/amdgpu_regs", "");
  std::filesystem::resize_file(root + "/" + dir + "/amdgpu_regs", size);
}

}  // namespace capturetest
