// Fuzz entry for qx-smi's own option tables: the input is a command line
// whose words are separated by NUL bytes, parsed as the program does (the
// top-level table, then the sub-command's table when its word leads).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qx-smi/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<std::string> words = {"qx-smi"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  words.push_back(word);
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);

  utils::Arguments args(static_cast<int>(words.size()), argv.data());
  SmiOptions smi;
  VirtualOptions virt;
  MigOptions mig;
  ParseSmiOptions(args, smi);
  // A sub-command is only ever recognised from its own word.
  auto typed = [&](const char *w) { return std::find(words.begin() + 1, words.end(), w) != words.end(); };
  if ((smi.use_virtual_opt && !typed("virtual")) || (smi.use_mig_opt && !typed("mig")))
    std::abort();
  if (smi.use_virtual_opt)
    ParseVirtualOptions(args, virt);
  else if (smi.use_mig_opt)
    ParseMigOptions(args, mig);
  args.GetErrorMessage(true);
  args.GetHelpInfo(smi.use_virtual_opt ? "virtual" : smi.use_mig_opt ? "mig" : "");
  return 0;
}
