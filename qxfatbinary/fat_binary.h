// Making a fat binary: the image descriptions turned into targets and files,
// the offload bundler run over them, and the include file that embeds the
// bundle with its descriptor record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxfatbinary {

// The bundle is embedded as 32-bit counts of words and bytes.
constexpr int64_t kMaxBundleBytes = (int64_t{1} << 31) - 8;

// Fills the target and file lists from the --image3 values
// ("kind=elf,sm=<n>,file=<path>"); malformed images are skipped.
void ParseImages(const std::vector<std::string>& images, std::vector<std::string>& offload_archs,
                 std::vector<std::string>& input_files);

// The device generation of an "sm=<n>" field.
std::string TargetOf(const std::string& sm_field);

// The bundler's arguments after its path, one element each.
std::vector<std::string> BundlerArguments(const std::vector<std::string>& input_files,
                                          const std::string& create_file,
                                          const std::vector<std::string>& offload_archs);

// The include file's text embedding `bundle` (any length, zero-padded to
// whole 64-bit words).
std::string EmbeddedText(const std::vector<uint8_t>& bundle, bool is_link);

// Runs one command as a child (no shell), its output captured; true when it
// ended successfully.
bool ExcuteCmd(const std::vector<std::string>& argv, std::string& output);

// The current local time as month, day, hour, minute and second in hex.
std::string GetTimeMagic();

bool CreateFatBin(const std::string& clang_path, const std::vector<std::string>& input_files,
                  const std::string& create_file, const std::string& embedded_file,
                  const std::vector<std::string>& offload_archs, bool is_link, bool verbose);

// A private temporary output for the bundle: a fresh directory that only
// this run uses, removed with its file by Remove.
class TemporaryOutput {
 public:
  TemporaryOutput() = default;
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;
  ~TemporaryOutput() { Remove(); }

  // The path of "<stem>-<time>.fatbin" in a new private directory; empty
  // when none could be made (the reason is the last error).
  std::string Make(const std::string& stem);
  void Remove();

 private:
  std::string directory_;
  std::string path_;
};

}  // namespace qxfatbinary
