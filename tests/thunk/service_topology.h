// The thunk side of the service test, apart from the service's own headers
// (whose topology records share the thunk library's names).
#pragma once

#include <cstdint>

// Runs partition selection over a topology of a CPU node and GPUs at
// buses 0x10, 0x20, ... with the given gpu ids (64 CUs, 16 GiB each);
// returns its result and the nodes kept with the gpu id of the kept GPU.
int SurfaceOnMachine(const uint32_t *gpu_ids, int gpus, uint32_t *nodes_kept, uint32_t *kept_gpu_id);
