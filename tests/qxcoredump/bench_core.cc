// Writes the benchmark's core file: one agent, QUEUES AQL queues sharing
// WAVES saved waves, SDMA rings, padded with a hole to SIZE bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/qxcoredump/support/core_writer.h"

// Takes the reason, one agent, one code object and the first queue of a standard core as templates
// and builds a larger core from them. Every queue gets its own id, ring address and context save
// area, with the waves dealt out among the queues. The exit status is 2 for a wrong argument count
// and 1 when writing fails.
int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s PATH QUEUES WAVES SIZE\n", argv[0]);
    return 2;
  }
  const int queues = std::atoi(argv[2]);
  const int waves = std::atoi(argv[3]);
  const uint64_t size = std::strtoull(argv[4], nullptr, 0);
  coretest::CoreSpec base = coretest::StandardCore(1, 1, {0x7F, 'E', 'L', 'F'});
  coretest::CoreSpec spec;
  spec.reason = base.reason;
  spec.agents.push_back(std::move(base.agents[0]));
  spec.code_objects.push_back(std::move(base.code_objects[0]));
  const coretest::QueueSpec &aql = base.queues[0];
  for (int q = 0; q < queues; ++q) {
    coretest::QueueSpec queue;
    queue.record = aql.record;
    queue.record.queue_id = static_cast<uint32_t>(q);
    // Rings lie 1 MiB apart, so each address belongs to one queue.
    queue.record.ring_address = coretest::kAqlRingAddress + 0x100000ull * q;
    queue.ring = aql.ring;
    queue.backup_headers = aql.backup_headers;
    std::vector<coretest::CsaEntry> entries;
    coretest::CsaEntry state(coretest::CsaEntry::kState);
    state.vgpr_field = 3;  // 16 VGPRs per lane
    state.sgpr_field = 6;
    entries.push_back(state);
    // Waves are dealt in turn: with 2 queues and 5 waves, queue 0 gets 0, 2 and 4 and queue 1 gets
    // 1 and 3.
    for (int w = q; w < waves; w += queues) {
      coretest::CsaEntry wave;
      // SIMD goes to bit 4, CU to bit 8 and SE to bit 13. Wave 70 gives 2, 1 and 1, so 0x2120;
      // from wave 256 on the positions repeat.
      wave.wave.hw_id = static_cast<uint32_t>((w % 4) << 4 | (w / 4 % 16) << 8 | (w / 64 % 4) << 13);
      wave.wave.pc = coretest::kFaultPc;
      wave.wave.vgpr_seed = static_cast<uint32_t>(w);
      entries.push_back(wave);
    }
    queue.context = coretest::BuildContextSaveArea(entries, 4);
    spec.queues.push_back(std::move(queue));
  }
  return coretest::WriteCoreFile(spec, argv[1], size) ? 0 : 1;
}
