// The example partition files: device 0 at 0000:43:00.0 with 64 units and
// 16384 MiB per slice, a two-slice GPU instance at slices 2 and 3 (id 2)
// and a one-slice compute instance at slice 3 (id 1).
#pragma once

namespace qxtest {

inline constexpr char kExampleGpuInstance[] =
    "pci:                0000:43:00.0\n"
    "id:                 2\n"
    "pipe_mask:          0011\n"
    "gpu_slice_mask:     0011\n"
    "cu_mask:            0x00000000ffffffff\n"
    "cu_mask:            0x0000000000000000\n"
    "profile_id:         1\n"
    "gi_count_max:       2\n"
    "cu_count:           32\n"
    "gpu_slice_count:    2\n"
    "memory_size_MB:     32768\n"
    "placement_start:    2\n"
    "placement_size:     2\n";

// The compute instance's own block; its file holds the GPU instance's
// block first.
inline constexpr char kExampleComputeInstance[] =
    "pci:                0000:43:00.0\n"
    "gi_id:              2\n"
    "id:                 1\n"
    "pipe_mask:          0001\n"
    "gpu_slice_mask:     0001\n"
    "cu_mask:            0x000000000000ffff\n"
    "cu_mask:            0x0000000000000000\n"
    "profile_id:         0\n"
    "ci_count_max:       2\n"
    "cu_count:           16\n"
    "gpu_slice_count:    1\n"
    "placement_start:    3\n"
    "placement_size:     1\n"
    "mig_uuid:           3f2b8c1e-5d7a-4e09-9b61-0c4d2e8f7a15\n";

}  // namespace qxtest
