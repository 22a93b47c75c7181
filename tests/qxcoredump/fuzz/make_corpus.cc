// Writes the seed core files of the reader's fuzz corpus: each header
// version, each fault reason, active waves and an empty file.
#include <cstdio>
#include <string>

#include "tests/qxcoredump/support/core_writer.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<uint8_t> elf = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  struct Seed {
    const char *name;
    int version;
    uint32_t minor, reason;
    bool waves;
  } seeds[] = {{"v0-queue-error", 0, 0, 0, false},
               {"v1.0-vm-fault", 1, 0, 1, false},
               {"v1.1-queue-error", 1, 1, 0, false},
               {"v1.1-signal", 1, 1, 2, true}};
  for (const Seed &s : seeds) {
    coretest::CoreSpec spec = coretest::StandardCore(s.version, s.minor, elf);
    spec.reason.reason = s.reason;
    if (s.waves) {
      auto wave = std::make_unique<WaveInfo>();
      *wave = WaveInfo{};
      wave->hw_id = 0x6F10;
      spec.agents[0].waves.push_back(std::move(wave));
    }
    if (!coretest::WriteCoreFile(spec, dir + "/" + s.name))
      return 1;
  }
  return 0;
}
