// The topology snapshot: the reader's node records encoded as one packed
// binary image in a POSIX shared-memory segment, guarded by a spin-lock word
// in a second segment.  The command server's timer calls
// EncodeTopologySnapshot under its topology mutex; driver load and unload
// call ClearTopologySnapshot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/abi/qxmgr_protocol.h"
#include "qxmgr/topology.h"
#include "util/ipc_shm.h"

inline constexpr uint32_t kTopologySnapshotMagic = 0x71787469;
inline constexpr size_t kTopologySnapshotHeaderSize = 28;
// Smallest segment; larger first snapshots round up to whole pages.
inline constexpr size_t kTopologySnapshotMinSize = 4194304;

struct TopologySnapshotNames {
  std::string segment = "maravel_topology_info";
  std::string lock = "maravel_topology_info_lock";
};

enum TopologyEncodeResult {
  TOPO_ENCODE_UNCHANGED = 0,  // no new KFD generation: nothing written
  TOPO_ENCODE_FAILED = 1,     // reading, creating or writing failed; the old snapshot stays
  TOPO_ENCODE_WRITTEN = 2,    // a complete new snapshot is in the segment
};

// Upper bound of the snapshot's length as the header's total_size counts it:
// every node contributes all of its link slots, used or not.
uint64_t TopologySnapshotTotalSize(const Topology &topology);

// Exact number of bytes WriteTopologySnapshot lays out.
uint64_t TopologySnapshotLength(const Topology &topology);

// Size of the segment created for a first snapshot of total_size bytes.
size_t TopologySegmentSize(uint64_t total_size);

// Encodes the reader's records into dst.  GPU nodes get CtrlInfInSysMem 1
// exactly when ecc_mode is ECC_OFF_STABLE (in the reader's records too).
// magic is stored 0 first and set, with total_size, last.  Refuses (false,
// nothing written) when the snapshot would not fit in capacity bytes.
bool WriteTopologySnapshot(Topology &topology, EccMode ecc_mode, uint8_t *dst, size_t capacity);

// One run of the snapshot timer: when the KFD generation changed, rebuilds
// the reader, creates both segments on first use and rewrites the snapshot
// under the spin lock.
TopologyEncodeResult EncodeTopologySnapshot(Topology &topology, EccMode ecc_mode,
                                            util::ShareMemory &topo_mem,
                                            util::ShareMemory &lock_mem,
                                            const TopologySnapshotNames &names = {});

// Zeroes the whole segment under the spin lock when both segments exist.
// False when they exist but the lock could not be taken.
bool ClearTopologySnapshot(util::ShareMemory &topo_mem, util::ShareMemory &lock_mem);

// A snapshot decoded back into records, for readers that received a copy.
struct TopologySnapshotNode {
  HsaNodeProperties node;
  std::vector<HsaMemoryProperties> mem;
  std::vector<HsaCacheProperties> cache;
  std::vector<HsaIoLinkProperties> link;
};

struct TopologySnapshotImage {
  uint32_t total_size = 0;
  HsaSystemProperties sys_props = {};
  std::vector<uint32_t> node_map;
  std::vector<TopologySnapshotNode> nodes;
};

// Checks the magic and walks the records by their counts, never past size
// bytes.  False for an incomplete or truncated snapshot.
bool ParseTopologySnapshot(const uint8_t *data, size_t size, TopologySnapshotImage &image);
