// The thunk library's topology for the service test.
#include "tests/thunk/service_topology.h"

#include <cstdlib>

#include "thunk/mig.h"

// Builds a zeroed topology on the heap, runs surface_mig_device over it and reports what is left.
// The call receives the addresses of the three pointers and may replace the arrays or shrink the
// node count, so the results and the cleanup use the values found after it.
int SurfaceOnMachine(const uint32_t *gpu_ids, int gpus, uint32_t *nodes_kept, uint32_t *kept_gpu_id) {
  uint32_t count = static_cast<uint32_t>(gpus) + 1;
  auto *props = static_cast<HsaSystemProperties *>(std::calloc(1, sizeof(HsaSystemProperties)));
  props->NumNodes = count;
  auto *nodes = static_cast<node_props_t *>(std::calloc(count, sizeof(node_props_t)));
  auto *map = static_cast<HSAuint32 *>(std::calloc(count, sizeof(HSAuint32)));
  // Every node links to every other, as the thunk library's topology does.
  for (uint32_t i = 0; i < count; ++i) {
    nodes[i].node.NumIOLinks = count - 1;
    nodes[i].link = static_cast<HsaIoLinkProperties *>(std::calloc(count, sizeof(HsaIoLinkProperties)));
    uint32_t l = 0;
    for (uint32_t j = 0; j < count; ++j)
      if (j != i)
        nodes[i].link[l++] = {1, i, j, 20};
  }
  for (uint32_t i = 1; i < count; ++i) {
    HsaNodeProperties &n = nodes[i].node;
    n.KFDGpuID = gpu_ids[i - 1];
    // The bus number sits above the low 8 bits: the second GPU, at bus 0x20, gets 0x2000.
    n.LocationId = (0x10 * i) << 8;
    n.NumSIMDPerCU = 4;
    n.NumXcc = 1;
    n.NumFComputeCores = 64 * 4;
    n.NumMemoryBanks = 1;
    nodes[i].mem = static_cast<HsaMemoryProperties *>(std::calloc(1, sizeof(HsaMemoryProperties)));
    nodes[i].mem[0].HeapType = HSA_HEAPTYPE_FRAME_BUFFER_PUBLIC;
    nodes[i].mem[0].SizeInBytes = 16ull << 30;
  }
  int rc = surface_mig_device(&props, &nodes, &map);
  *nodes_kept = props->NumNodes;
  *kept_gpu_id = 0;
  for (uint32_t i = 0; i < props->NumNodes; ++i) {
    // The CPU node's id is 0 and is skipped. If several GPUs remain, the last one's id is
    // returned.
    if (nodes[i].node.KFDGpuID != 0)
      *kept_gpu_id = nodes[i].node.KFDGpuID;
    std::free(nodes[i].mem);
    std::free(nodes[i].cache);
    std::free(nodes[i].link);
  }
  std::free(nodes);
  std::free(map);
  std::free(props);
  return rc;
}
