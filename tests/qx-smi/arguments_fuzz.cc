// Fuzz entry for the option registry: the input is a command line whose
// words are separated by NUL bytes, parsed by a table of every option form.
// A value must only be stored from a word that converts in full.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qx-smi/utils/arguments.h"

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
  bool flag = false, sub = false;
  int number = -1;
  std::string text;
  std::vector<unsigned> numbers;
  std::vector<std::string> texts;
  args.SetDescription(std::string(reinterpret_cast<const char *>(data), size));
  args.SetGroupTitle("Options:");
  args.Parse("", "virtual", sub, "", false);
  args.Parse("-h", "--help", flag, "Help.", true);
  args.Parse("-d", "--device", numbers, "<number>", "Devices.", true);
  args.Parse("-t", "--time", number, "<seconds>", "Time.", true);
  args.Parse("-f", "--file", text, "", "File.", true);
  args.Parse("-n", "--names", texts, "<names>", "Names.", true);
  args.GetErrorMessage(true);
  args.GetHelpInfo("virtual");
  std::vector<std::string> nonoptions;
  args.GetNonoptions(nonoptions);

  // A stored number comes from a word, or the part of a word after "=",
  // that reads in full as that number.
  if (number != -1) {
    bool seen = false;
    for (size_t i = 1; i < words.size() && !seen; ++i) {
      const std::string &w = words[i];
      size_t eq = w.find('=');
      for (const std::string &candidate : {w, eq == std::string::npos ? w : w.substr(eq + 1)}) {
        char *end = nullptr;
        errno = 0;
        long long v = std::strtoll(candidate.c_str(), &end, 10);
        seen |= errno == 0 && end != candidate.c_str() && *end == '\0' && v == number;
      }
    }
    if (!seen)
      std::abort();
  }
  return 0;
}
