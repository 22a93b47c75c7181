// The entry of qx-smi: parses the command line into the option record of
// the top level or of one sub-command, answers version and help, and turns
// the chosen runner's result into the exit status.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "qx-smi/mig/mig_function.h"
#include "qx-smi/options.h"
#include "qx-smi/smi/smi_document.h"
#include "qx-smi/smi_functions.h"
#include "qx-smi/utils/arguments.h"
#include "qx-smi/utils/logger.h"
#include "qx-smi/virtual/virtual_functions.h"

namespace {

constexpr int kSmiVersion[3] = {1, 9, 0};
constexpr int kVirtualVersion[3] = {1, 5, 0};
constexpr int kMigVersion[3] = {1, 3, 1};

// Parses in up to two passes, settles errors, then version, then help, and only then runs one of
// the three runners. A return value becomes the exit status; the version and help branches leave
// through exit(0).
int DoMain(int argc, char **argv) {
  utils::Arguments args(argc, argv);
  SmiOptions smi_opts;
  VirtualOptions virtual_opts;
  MigOptions mig_opts;

  // The first pass runs for every command line, because it is what sets the flags that select a
  // sub-command.
  ParseSmiOptions(args, smi_opts);
  if (smi_opts.use_virtual_opt && smi_opts.use_mig_opt) {
    SMI_ERROR("Only one subsystem function can be specified.\n");
    return 1;
  }
  if (smi_opts.use_virtual_opt || smi_opts.use_mig_opt) {
    // The sub-command's word must come directly after the program name; with no argument at all
    // the empty string stands in for it.
    std::string first = argc > 1 ? argv[1] : "";
    if (first != "virtual" && first != "mig") {
      SMI_ERROR("incorrect parameter position. 'virtual' or 'mig' parameter must be first in 'qx-smi' command line!\n");
      return 1;
    }
    // A top-level help or version flag taken from the sub-command's words
    // does not count.
    smi_opts.print_help = false;
    smi_opts.print_version = false;
    if (smi_opts.use_virtual_opt)
      ParseVirtualOptions(args, virtual_opts);
    else
      ParseMigOptions(args, mig_opts);
  }

  // Asked once, after both passes and before version and help, so a bad option beside a version
  // flag gives the error and status 1.
  std::string err_msg = args.GetErrorMessage(true);
  if (!err_msg.empty()) {
    utils::Print(utils::kLogError, err_msg + "\n");
    return 1;
  }
  if (smi_opts.print_version) {
    // Plain format prints a single line and exits; the other formats build a document with the
    // same facts as separate fields.
    print_format_t format = SetPrintFormat(smi_opts.json, smi_opts.csv);
    if (format == PRINT_NORMAL) {
      SMI_INFO("Version %d.%d.%d (%s %s %s)\n", kSmiVersion[0], kSmiVersion[1], kSmiVersion[2], __DATE__, __TIME__,
               SmiBuildCommitId());
      std::exit(0);
    }
    SmiFields fields;
    fields.Add("Version", std::to_string(kSmiVersion[0]) + "." + std::to_string(kSmiVersion[1]) + "." +
                              std::to_string(kSmiVersion[2]))
        .Add("Build date", __DATE__)
        .Add("Build time", __TIME__)
        .Add("Build commit", SmiBuildCommitId());
    SmiDocument doc(format);
    doc.Add("system", fields.Render(format), CsvTimeStamp());
    // Written with fputs because the finished text is data: a percent sign in it must not be read
    // as a format.
    std::fputs(doc.Text().c_str(), stdout);
    std::exit(0);
  }
  if (virtual_opts.print_version) {
    SMI_INFO("Virtual Version %d.%d.%d (%s %s)\n", kVirtualVersion[0], kVirtualVersion[1], kVirtualVersion[2],
             __DATE__, __TIME__);
    std::exit(0);
  }
  if (mig_opts.print_version) {
    SMI_INFO("Mig Version %d.%d.%d (%s %s)\n", kMigVersion[0], kMigVersion[1], kMigVersion[2], __DATE__, __TIME__);
    std::exit(0);
  }
  // Left empty when the top-level help is wanted.
  std::string subsystem_name;
  if (mig_opts.print_help)
    subsystem_name = "mig";
  if (virtual_opts.print_help)
    subsystem_name = "virtual";
  if (virtual_opts.print_help || smi_opts.print_help || mig_opts.print_help) {
    utils::Print(utils::kLogInfo, args.GetHelpInfo(subsystem_name));
    std::exit(0);
  }

  bool ok;
  if (smi_opts.use_virtual_opt)
    ok = DoVirtualFunction(virtual_opts);
  else if (smi_opts.use_mig_opt)
    ok = DoMigFunction(mig_opts);
  else
    ok = DoSmiFunction(smi_opts, argc, argv);
  // The runners report success as true, while a shell expects 0 for it.
  return ok ? 0 : 1;
}

}  // namespace

// Exceptions stop here: each is reported as an error and gives status 1, instead of ending the
// process through terminate.
int main(int argc, char **argv, char **) {
  try {
    return DoMain(argc, argv);
  } catch (const std::exception &e) {
    SMI_ERROR("%s\n", e.what());
  } catch (...) {
    SMI_ERROR("Unhandled exception\n");
  }
  return 1;
}
