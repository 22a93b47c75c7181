// qxfatbinary: bundles GPU code objects into a fat binary and writes the
// include file that embeds it in a host object.
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "qxfatbinary/fat_binary.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/options.h"
#include "util/path.h"

#if __has_include("commit_id.h")
#include "commit_id.h"
#endif
#ifndef QXHAL_BUILD_COMMIT_ID
#define QXHAL_BUILD_COMMIT_ID "0000000000000000000000000000000000000000"
#endif

namespace {

constexpr int kVersionMajor = 0;
constexpr int kVersionMinor = 9;
constexpr int kVersionPatch = 0;

// "Dec 19 2026" and "11:38:00" of the build.
std::string VersionText() {
  const std::string date = __DATE__;
  // __DATE__ pads a one-digit day with a blank.
  std::vector<std::string> parts;
  util::SplitString(date, " ", parts);
  const std::string day = parts.size() == 3 ? parts[0] + " " + parts[1] + " " + parts[2] : date;
  return util::StrFormat("%d.%d.%d (%s %s %s)", kVersionMajor, kVersionMinor, kVersionPatch, day.c_str(),
                         __TIME__, QXHAL_BUILD_COMMIT_ID);
}

// Registers a multi-valued option as Parse<std::string> lays out its help
// key; the short form is read before the long one and both add values.
void ParseList(util::Options& options, const std::string& short_name, const std::string& long_name,
               const std::string& value_desc, const std::string& desc, std::vector<std::string>& values) {
  options.Find(short_name, values);
  options.Find(long_name, values);
  options.SetOptionDesc(" " + short_name + ", " + long_name + " " + value_desc + " ", desc);
}

bool DoMain(int argc, const char** argv) {
  util::LwLogger& logger = util::LwLogger::GetLogger();
  logger.SetLogProcessName();
  util::Options options(argc, argv);
  options.SetDescription("Create fat binary for maravel zmu.");
  options.SetGroupTitle("Options:");

  bool is_64bit = true, is_link = false, is_verbose = false, is_relocatable = false;
  bool is_print_version = false, is_print_help = false;
  std::string cicc_cmdline, clang_path, create_file, embedded_file, offload_arch, vede_path, ptx_options;
  std::string log_level = "info";
  std::vector<std::string> image3_files;

  auto fail = [&]() {
    LW_ERROR("%s\n", util::GetLastError());
    return false;
  };
  bool registered =
      options.Parse("-64", "--64", "Specify that this was a 64bit compile.", nullptr, is_64bit, true) &&
      options.Parse<std::string>("", "--cicc-cmdline", "<ARGS>", "Specify the cicc cmdline.", nullptr, nullptr,
                                 cicc_cmdline, true) &&
      options.Parse<std::string>("-clang-path", "--clang-path", "<PATH>", "Specify the clang installation path.",
                                 nullptr, nullptr, clang_path, true) &&
      options.Parse<std::string>("-create", "--create", "<FILE>",
                                 "Create file of given name that will contain fat binary.", nullptr, nullptr,
                                 create_file, true) &&
      options.Parse<std::string>(
          "-fatbin", "--embedded-fatbin", "<FILE>",
          "Specify the name of an C include file that defines an embedded fat binary descriptor that will "
          "hold all 'internal' images. When this option is not used, all 'internal' images are ignored and "
          "no embedded fat binary file will be generated.",
          nullptr, nullptr, embedded_file, true);
  if (!registered) return fail();
  ParseList(options, "-image3", "--image3", "<FILES>",
            "Specify list of images with kind and sm that compiled them. Allowed keywords for this option: "
            "'file','kind','sm'.",
            image3_files);
  registered =
      options.Parse("-link", "--link", "Specify that this contains linked code.", nullptr, is_link, true) &&
      options.Parse<std::string>("-offload-arch", "--offload-arch", "<ARCH>", "Specify maravel zmu architecture.",
                                 nullptr, nullptr, offload_arch, true) &&
      options.Parse<std::string>("-vede-path", "--vede-path", "<PATH>", "Specify the vede installation path.",
                                 nullptr, nullptr, vede_path, true) &&
      options.Parse("-v", "--verbose", "Show commands to run and use verbose output.", nullptr, is_verbose,
                    true) &&
      options.Parse<std::string>("-cmdline", "--cmdline", "<ARGS>",
                                 "The -Xptxas command-line options with which the device code is compiled.",
                                 nullptr, nullptr, ptx_options, true) &&
      options.Parse("-c", "--device-c",
                    "Specify that this contains relocatable code. When used with --embedded-fatbin, puts "
                    "fatbin in section for pre-linked code.",
                    nullptr, is_relocatable, true);
  if (!registered) return fail();
  options.SetGroupTitle("Other Options:");
  registered = options.Parse<std::string>("-log-level", "--log-level", "<LEVEL>",
                                          "Specify the log print level (info, debug).", nullptr, nullptr,
                                          log_level, true) &&
               options.Parse("-version", "--version", "Print version information and exit.", nullptr,
                             is_print_version, true) &&
               options.Parse("-help", "--help", "Print this message and exit.", nullptr, is_print_help, true);
  if (!registered) return fail();

  const std::string leftover = options.GetErrorOptions(true);
  if (!leftover.empty()) {
    LW_ERROR("%s\n", leftover);
    return false;
  }
  const std::string version = VersionText();
  if (is_print_version) {
    LW_INFO("Version %s\n", version);
    std::exit(0);
  }
  if (is_print_help) {
    LW_INFO("%s", options.GetHelpInfo());
    std::exit(0);
  }
  logger.SetLogLevel(log_level);

  if (vede_path.empty()) vede_path = util::GetEnvVar("VEDE_PATH");
  // Without a GPU software stack named or installed, the bundler of the LLVM
  // the tools were built with serves.
  const bool vede_named = !vede_path.empty();
  if (!vede_named) vede_path = "/opt/vede";
  if (vede_named && !util::Path::IsPathExists(vede_path)) {
    LW_ERROR("Missing vede path, please specify using the VEDE_PATH environment variable\n");
    return false;
  }
  if (clang_path.empty()) clang_path = util::GetEnvVar("HIP_CLANG_PATH");
  if (clang_path.empty()) {
    clang_path = vede_path + "/llvm/bin";
    if (!vede_named && !util::Path::IsPathExists(clang_path)) clang_path = QX_LLVM_BINDIR;
  }
  if (!util::Path::IsPathExists(clang_path)) {
    LW_ERROR("Missing clang path, please specify using the HIP_CLANG_PATH environment variable\n");
    return false;
  }
  if (image3_files.empty()) {
    LW_ERROR("Please specify image3 option\n");
    return false;
  }

  std::vector<std::string> offload_archs;
  std::vector<std::string> input_files;
  qxfatbinary::ParseImages(image3_files, offload_archs, input_files);
  if (embedded_file.empty() && input_files.empty()) {
    LW_ERROR("Please specify embedded-fatbin or image3 option\n");
    return false;
  }
  // Without --create the bundle goes to a private temporary, removed at the
  // end whatever happens.
  qxfatbinary::TemporaryOutput temporary;
  if (create_file.empty() && !input_files.empty()) {
    create_file = temporary.Make(util::Path::GetFileName(input_files.front()));
    if (create_file.empty()) return fail();
  }
  return qxfatbinary::CreateFatBin(clang_path, input_files, create_file, embedded_file, offload_archs, is_link,
                                   is_verbose);
}

}  // namespace

int main(int argc, const char** argv) {
  try {
    return DoMain(argc, argv) ? 0 : 1;
  } catch (const std::exception& e) {
    LW_ERROR("%s", e.what());
  } catch (...) {
    LW_ERROR("unhandled exception");
  }
  return 1;
}
