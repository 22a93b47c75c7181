// Making a fat binary with the offload bundler and embedding it, with its
// descriptor record, in an include file for the host object.
#include "qxfatbinary/fat_binary.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "util/file.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/path.h"
#include "util/process.h"

namespace qxfatbinary {

namespace {

constexpr uint64_t kBundlerTimeoutMs = 600000;
constexpr uint32_t kFatBinaryMagic = 0x48495046;  // "HIPF"
constexpr std::size_t kWordsPerLine = 4;

// "sm=60" and its neighbours name the device generations; every other
// field is the first of them.
struct Target {
  const char* sm_field;
  const char* processor;
};
constexpr Target kTargets[] = {{"sm=60", "gfx906"}, {"sm=61", "gfx9k2"}, {"sm=62", "gfx9k3"}};
constexpr const char* kDefaultTarget = "gfx906";

}  // namespace

std::string TargetOf(const std::string& sm_field) {
  for (const Target& target : kTargets) {
    if (sm_field == target.sm_field) return target.processor;
  }
  return kDefaultTarget;
}

void ParseImages(const std::vector<std::string>& images, std::vector<std::string>& offload_archs,
                 std::vector<std::string>& input_files) {
  for (const std::string& image : images) {
    std::vector<std::string> fields;
    util::SplitString(image, ",", fields);
    if (fields.size() != 3 || fields[0] != "kind=elf") continue;
    offload_archs.push_back(TargetOf(fields[1]));
    std::vector<std::string> file;
    util::SplitString(fields[2], "=", file);
    if (file.size() == 2) input_files.push_back(file[1]);
  }
}

std::vector<std::string> BundlerArguments(const std::vector<std::string>& input_files,
                                          const std::string& create_file,
                                          const std::vector<std::string>& offload_archs) {
  std::string targets = "-targets=host-x86_64-unknown-linux";
  for (const std::string& arch : offload_archs) targets += ",hipv4-amdgcn-amd-amdhsa--" + arch;
  // The host entry and /dev/null come first, so the n-th target pairs with
  // the n-th file. The bundler takes its files as comma-separated lists.
  std::string inputs = "-inputs=/dev/null";
  for (const std::string& file : input_files) inputs += "," + file;
  return {"-type=o", "-bundle-align=4096", targets, inputs, "-outputs=" + create_file};
}

std::string EmbeddedText(const std::vector<uint8_t>& bundle, bool is_link) {
  const std::size_t words = (bundle.size() + 7) / 8;
  const std::string section = is_link ? ".hip_dlink_fatbin" : ".hip_fatbin";
  std::string text;
  text.reserve(64 + words * 20 + 1024);
  text += "#ifndef __SKIP_INTERNAL_FATBINARY_HEADERS\n";
  text += "#include \"fatbinary_section.h\"\n";
  text += "#endif\n";
  text += "#define __CUDAFATBINSECTION  \".hipFatBinSegment\"\n";
  text += "#define __CUDAFATBINDATASECTION  \"" + section + "\"\n";
  text += "asm(\n";
  text += "\".section " + section + ", \\\"a\\\"\\n\"\n";
  text += "\".align 8\\n\"\n";
  text += "\"fatbinData:\\n\"\n";
  char word_text[32];
  for (std::size_t first = 0; first < words; first += kWordsPerLine) {
    text += "\".quad ";
    for (std::size_t k = first; k < words && k < first + kWordsPerLine; ++k) {
      // Little-endian words; the last one is padded with zero bytes.
      uint64_t word = 0;
      for (std::size_t b = 0; b < 8 && k * 8 + b < bundle.size(); ++b) {
        word |= static_cast<uint64_t>(bundle[k * 8 + b]) << (8 * b);
      }
      std::snprintf(word_text, sizeof(word_text), "0x%016llx", static_cast<unsigned long long>(word));
      if (k != first) text += ",";
      text += word_text;
    }
    text += "\\n\"\n";
  }
  text += "\".text\\n\");\n";
  text += "#ifdef __cplusplus\nextern \"C\" {\n#endif\n";
  text += "extern const unsigned long long fatbinData[" + std::to_string(words) + "];\n";
  text += "#ifdef __cplusplus\n}\n#endif\n";
  text += "#ifdef __cplusplus\nextern \"C\" {\n#endif\n";
  text +=
      "static const __fatBinC_Wrapper_t __fatDeviceText __attribute__ ((aligned (8))) "
      "__attribute__ ((section (__CUDAFATBINSECTION)))=\n";
  text += util::StrFormat("\t{ 0x%x, %d, fatbinData, %s };\n", kFatBinaryMagic, is_link ? 2 : 1,
                          is_link ? "(void**)__cudaPrelinkedFatbins" : "0");
  text += "#ifdef __cplusplus\n}\n#endif\n";
  return text;
}

bool ExcuteCmd(const std::vector<std::string>& argv, std::string& output) {
  util::Process process;
  const util::ProcessStatus status = process.Execute(argv, kBundlerTimeoutMs);
  output = process.GetOutputString();
  return status == util::PROCESS_SUCCESS || status == util::PROCESS_RUNNING;
}

std::string GetTimeMagic() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[128];
  std::snprintf(buffer, sizeof(buffer), "%x%x%x%x%x", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec);
  return buffer;
}

namespace {

// Reads the bundle whole; refuses one too large to embed before reading it.
bool ReadBundle(const std::string& path, std::vector<uint8_t>& bundle) {
  const int64_t size = util::File::GetFileSize(path);
  if (size > kMaxBundleBytes) {
    LW_ERROR("Failed to read %s: %s\n", path, util::StrFormat("the bundle of %lld bytes is 2 GiB or more",
                                                              static_cast<long long>(size)));
    return false;
  }
  util::File file(path);
  uint8_t* data = nullptr;
  const int64_t length = file.ReadBinary(data);
  if (length < 0) {
    LW_ERROR("Failed to read %s: %s\n", path, util::GetLastError());
    return false;
  }
  bundle.assign(data, data + length);
  return true;
}

// The bundler packs whatever it is given, so an image that is no GPU code
// object (an ELF file for the amdgcn machine) is refused before it runs.
bool CheckCodeObject(const std::string& path) {
  constexpr uint16_t kMachineAmdgpu = 224;
  constexpr std::size_t kMachineOffset = 18;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    LW_ERROR("Failed to read %s: %s\n", path, std::strerror(errno));
    return false;
  }
  unsigned char head[kMachineOffset + 2] = {};
  const std::size_t length = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  const uint16_t machine = static_cast<uint16_t>(head[kMachineOffset] | head[kMachineOffset + 1] << 8);
  if (length != sizeof head || std::memcmp(head, "\x7f" "ELF", 4) != 0 || machine != kMachineAmdgpu) {
    LW_ERROR("Failed to read %s: %s\n", path, "not a GPU code object");
    return false;
  }
  return true;
}

// What was at the output path before the bundler ran, so that a failed run
// removes only what the bundler left there.
struct OutputBefore {
  bool existed = false;
  struct stat status {};
};

OutputBefore StatOutput(const std::string& path) {
  OutputBefore before;
  before.existed = stat(path.c_str(), &before.status) == 0;
  return before;
}

void RemoveFailedOutput(const std::string& path, const OutputBefore& before) {
  struct stat now {};
  if (stat(path.c_str(), &now) != 0) return;
  const bool untouched = before.existed && now.st_ino == before.status.st_ino &&
                         now.st_size == before.status.st_size &&
                         now.st_mtim.tv_sec == before.status.st_mtim.tv_sec &&
                         now.st_mtim.tv_nsec == before.status.st_mtim.tv_nsec;
  if (!untouched) unlink(path.c_str());
}

}  // namespace

bool CreateFatBin(const std::string& clang_path, const std::vector<std::string>& input_files,
                  const std::string& create_file, const std::string& embedded_file,
                  const std::vector<std::string>& offload_archs, bool is_link, bool verbose) {
  std::vector<uint8_t> bundle;
  if (!create_file.empty() && !input_files.empty()) {
    const std::string bundler = clang_path + "/clang-offload-bundler";
    if (!util::Path::IsPathExists(bundler)) {
      LW_ERROR("clang-offload-bundler is not found in %s\n", clang_path);
      return false;
    }
    // A comma would split a name into two in the bundler's file lists.
    std::vector<std::string> names = input_files;
    names.push_back(create_file);
    for (const std::string& name : names) {
      if (name.find(',') != std::string::npos) {
        LW_ERROR("Cannot bundle %s: the bundler takes no comma in a file name\n", name);
        return false;
      }
    }
    std::vector<std::string> argv = BundlerArguments(input_files, create_file, offload_archs);
    if (verbose) {
      std::string line = bundler;
      for (const std::string& argument : argv) line += " " + argument;
      LW_INFO("%s\n", line);
    }
    for (const std::string& file : input_files) {
      if (!CheckCodeObject(file)) return false;
    }
    argv.insert(argv.begin(), bundler);
    const OutputBefore before = StatOutput(create_file);
    std::string output;
    const bool ran = ExcuteCmd(argv, output);
    if (!output.empty()) LW_INFO("%s", output);
    if (!ran) {
      RemoveFailedOutput(create_file, before);
      return false;
    }
    if (embedded_file.empty()) return true;
    if (!ReadBundle(create_file, bundle)) return false;
  }
  if (embedded_file.empty()) return true;
  util::File include(embedded_file);
  if (!include.WriteText(EmbeddedText(bundle, is_link), false)) {
    LW_ERROR("Failed to write %s: %s\n", embedded_file, util::GetLastError());
    return false;
  }
  return true;
}

std::string TemporaryOutput::Make(const std::string& stem) {
  Remove();
  const std::string base = util::GetEnvVar("TMPDIR");
  std::string pattern = (base.empty() ? std::string("/tmp") : base) + "/qxfatbinary-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    util::SetLastError("mkdtemp: %s", std::strerror(errno));
    return "";
  }
  directory_ = pattern;
  path_ = directory_ + "/" + stem + "-" + GetTimeMagic() + ".fatbin";
  return path_;
}

void TemporaryOutput::Remove() {
  if (!path_.empty()) unlink(path_.c_str());
  if (!directory_.empty()) rmdir(directory_.c_str());
  path_.clear();
  directory_.clear();
}

}  // namespace qxfatbinary
