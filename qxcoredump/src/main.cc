// qxcoredump: reads one GPU core file and writes its directory of reports.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "qxcoredump/src/core_dump_info.h"
#include "qxcoredump/src/logger.h"
#include "qxcoredump/src/utils.h"
#include "qxcapture/src/file_map.h"

namespace {

struct Arguments {
  std::string input_file = "core_0";
  std::string output_dir;
  std::string mem_dir;
  std::string vede_dir = "/opt/vede";
  std::string log_level = "error";
  bool has_output = false, has_mem = false, has_vede = false;
  bool dis_all = false;
};

void help() {
  std::printf(
      "Usage: qxcoredump [OPTIONS]\n"
      "  --input, -i         : Input core file. Default file: 'core_0'.\n"
      "  --output, -o        : Output dir(absolute path). Default in current directory\n"
      "  --mem_dir, -m       : Mem dir(absolute path). Default in current directory.\n"
      "  --vede_dir, -r      : Vede dir(absolute path). Default in '/opt/vede'.\n"
      "  --log_level, -l     : Specify the log level (error, info, debug). Default is 'error'.\n"
      "  --dis_all           : Enable disassembe all code object. Default is disable.\n"
      "  --version, -v       : Show version.\n"
      "  --help, -h          : Help information.\n");
}

void showVersion() { std::printf("version: %d.%d.%d\n", 1, 1, 0); }

[[noreturn]] void BadArgument(const std::string &message) {
  std::printf("error: %s\n", message.c_str());
  std::exit(1);
}

void parseArguments(int argc, char **argv, Arguments &args) {
  struct ValueOption {
    const char *name, *short_name, *message;
    std::string *value;
    bool *given;
  };
  const ValueOption options[] = {
      {"--input", "-i", "Bad input argument", &args.input_file, nullptr},
      {"--output", "-o", "Bad output argument", &args.output_dir, &args.has_output},
      {"--mem_dir", "-m", "Bad mem dir argument", &args.mem_dir, &args.has_mem},
      {"--vede_dir", "-r", "Bad vede dir argument", &args.vede_dir, &args.has_vede},
      {"--log_level", "-l", "Bad log level argument", &args.log_level, nullptr},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == " ")
      continue;
    const ValueOption *match = nullptr;
    for (const ValueOption &o : options)
      if (arg == o.name || arg == o.short_name)
        match = &o;
    if (match != nullptr) {
      if (i + 1 >= argc)
        BadArgument(match->message);
      *match->value = argv[++i];
      if (match->given != nullptr)
        *match->given = true;
    } else if (arg == "--dis_all") {
      args.dis_all = true;
    } else if (arg == "--version" || arg == "-v") {
      showVersion();
      std::exit(0);
    } else if (arg == "--help" || arg == "-h") {
      help();
      std::exit(0);
    } else {
      BadArgument("Bad argument '" + arg + "'");
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  Arguments args;
  parseArguments(argc, argv, args);
  utils::SetLogLevel(args.log_level);
  void *core = nullptr;
  size_t length = 0;
  if (!MemoryMapFile(args.input_file, &core, &length)) {
    utils::Print(utils::kLogError, "Get file handle failed: %s\n", args.input_file.c_str());
    return 255;
  }
  ExitOnTruncatedMapping(255);
  auto info = std::make_unique<CoreDumpInfo>();
  if (!info->init(core, length, args.has_output ? args.output_dir.c_str() : nullptr,
                  args.has_vede ? args.vede_dir.c_str() : nullptr,
                  args.has_mem ? args.mem_dir.c_str() : nullptr, args.dis_all)) {
    utils::Print(utils::kLogError, "CoreDumpManager init failed.\n");
    return 255;
  }
  if (!info->dump()) {
    utils::Print(utils::kLogError, "CoreDumpManager dump failed\n");
    return 255;
  }
  info.reset();
  MemoryUnmapFile(core, length);
  return 0;
}
