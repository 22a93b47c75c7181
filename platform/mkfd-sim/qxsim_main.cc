// qxsim: sets up and inspects a simulation root from the shell.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mkfd-sim/machine.h"
#include "platform/mkfd-sim/model.h"

namespace {

// Dispatches one shell command per run against the simulation root named in argv[2]. main matches
// the command together with its exact argument count, so a known command with the wrong count ends
// in the usage text just like an unknown one. Building a machine is handed to Init; the other
// commands call the model directly and either print a result or leave success in a shared flag.
// The exit status is 0 on success, 1 when the model reports failure and 2 for bad usage.
const char kUsage[] =
    "usage: qxsim init ROOT [--gpus N] [--cus N] [--vram-mib N] [--engines N] [--no-mkfd] [--no-kbox]\n"
    "       qxsim fault ROOT REQUEST ERRNO [COUNT]\n"
    "       qxsim clear-faults ROOT\n"
    "       qxsim busy ROOT GPU_ID W0 W1 W2 W3 W4 W5 W6 W7\n"
    "       qxsim avail ROOT GPU_ID BYTES\n"
    "       qxsim waves ROOT GPU_ID COUNT\n"
    "       qxsim kbox ROOT TEXT\n"
    "       qxsim state ROOT\n"
    "       qxsim gpus ROOT\n";

// Base 0 picks the radix from the prefix, so 16, 0x10 and 020 give the same value; text without a
// leading number gives 0.
unsigned long long Num(const char *s) { return std::strtoull(s, nullptr, 0); }

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Init(const std::string &root, int argc, char **argv) {
  int gpus = 2;
  platform::sim::SimGpuSpec gpu;
  platform::sim::SimMachineSpec spec;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    // An option that needs a value but comes last matches no branch below and ends in Usage.
    bool has_value = i + 1 < argc;
    if (a == "--gpus" && has_value)
      gpus = static_cast<int>(Num(argv[++i]));
    else if (a == "--cus" && has_value)
      gpu.cu_count = static_cast<uint32_t>(Num(argv[++i]));
    else if (a == "--vram-mib" && has_value)
      gpu.vram_bytes = Num(argv[++i]) << 20;
    else if (a == "--engines" && has_value)
      gpu.shader_engines = static_cast<uint32_t>(Num(argv[++i]));
    else if (a == "--no-mkfd")
      spec.with_mkfd = false;
    else if (a == "--no-kbox")
      spec.with_kbox = false;
    else
      return Usage();
  }
  // The device options describe one GPU that is repeated for the whole machine. This call makes a
  // fresh spec, so the node switches gathered during parsing must be copied over afterwards.
  platform::sim::SimMachineSpec built = platform::sim::UniformMachine(gpus, gpu);
  built.with_mkfd = spec.with_mkfd;
  built.with_kbox = spec.with_kbox;
  // A whole machine: a host's process files and a board per GPU.
  built.host_proc = true;
  built.boards = true;
  if (!platform::sim::BuildMachine(root, built)) {
    std::fprintf(stderr, "qxsim: cannot build a machine under %s\n", root.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  // Guarantees that argv[1] and argv[2] exist before they are read.
  if (argc < 3)
    return Usage();
  std::string cmd = argv[1], root = argv[2];
  bool ok = true;
  if (cmd == "init")
    return Init(root, argc - 3, argv + 3);
  if (cmd == "fault" && (argc == 5 || argc == 6))
    ok = platform::sim::InjectFault(root, argv[3], argv[4], argc == 6 ? std::atoi(argv[5]) : 1);
  else if (cmd == "clear-faults" && argc == 3)
    ok = platform::sim::ClearFaults(root);
  else if (cmd == "busy" && argc == 12) {
    // The count of 12 is program, command, root and GPU id plus eight words, which sit in argv[4]
    // to argv[11].
    uint32_t words[8];
    for (int i = 0; i < 8; ++i)
      words[i] = static_cast<uint32_t>(Num(argv[4 + i]));
    ok = platform::sim::SetBusyMask(root, static_cast<uint32_t>(Num(argv[3])), words);
  } else if (cmd == "avail" && argc == 5)
    ok = platform::sim::SetAvailableMemory(root, static_cast<uint32_t>(Num(argv[3])), Num(argv[4]));
  else if (cmd == "waves" && argc == 5)
    ok = platform::sim::SetWaveCount(root, static_cast<uint32_t>(Num(argv[3])),
                                     static_cast<uint32_t>(Num(argv[4])));
  else if (cmd == "kbox" && argc == 4)
    ok = platform::sim::AppendKboxLog(root, argv[3]);
  else if (cmd == "state" && argc == 3)
    std::fputs(platform::sim::FormatState(platform::sim::ReadState(root)).c_str(), stdout);
  else if (cmd == "gpus" && argc == 3) {
    for (const auto &g : platform::sim::ReadTopologyGpus(root))
      std::printf("%u cus=%u engines=%u vram=%llu\n", g.gpu_id, g.cu_count, g.shader_engines,
                  static_cast<unsigned long long>(g.vram_bytes));
  } else
    return Usage();
  if (!ok) {
    std::fprintf(stderr, "qxsim: %s failed under %s\n", cmd.c_str(), root.c_str());
    return 1;
  }
  return 0;
}
