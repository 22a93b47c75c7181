// The command-line option registry of the management tools: every
// registration takes its option's words out of the pending list and appends
// the option's entry to the help text; what is left over is the user's error.
#pragma once

#include <string>
#include <vector>

namespace utils {

class Arguments {
 public:
  // argv is borrowed and must outlive the object; argv[0] names the program.
  Arguments(int argc, char **argv);
  ~Arguments();

  void SetDescription(const std::string &description);
  void SetGroupTitle(const std::string &title);
  void SetOptionDesc(const std::string &opt, const std::string &desc);
  void ClearDescription();
  // Makes the whole command line pending again and empties the help text.
  void Reset();

  // A flag: every word equal to a dashed name is taken; a bare word (a
  // sub-command) only ahead of the first dashed word. `id` is only ever set.
  bool Parse(const std::string &option, const std::string &long_option, bool &id,
             const std::string &desc, bool show);
  // A value option (T = std::string or int): "name value" or "name=value";
  // every occurrence is applied in order, so the last value stays.
  template <typename T>
  bool Parse(const std::string &option, const std::string &long_option, T &id,
             const std::string &val_desc, const std::string &opt_desc, bool show);
  // A list option (T = std::string or unsigned): as above, and every
  // following word up to the next dashed one is a further value.
  template <typename T>
  bool Parse(const std::string &option, const std::string &long_option, std::vector<T> &id,
             const std::string &val_desc, const std::string &opt_desc, bool show);

  template <typename T>
  bool Find(const std::string &option, T &value);
  template <typename T>
  bool Find(const std::string &option, std::vector<T> &value);
  // Whole-word conversion; a number out of its type's range does not convert.
  // A word of white space only converts and leaves `value` as it was.
  template <typename T>
  static bool SetValue(T &value, const std::string &s);

  void GetNonoptions(std::vector<std::string> &nonoptions);
  std::string GetErrorMessage(bool treat_nonoption_as_error);
  std::string GetHelpInfo(const std::string &subsystem_name);

 private:
  bool Find(const std::string &option);
  std::string Format(const std::string &input, const std::string &first_prefix,
                     const std::string &prefix, unsigned width);

  int argc_;
  char **argv_;
  std::string description_;
  std::string options_desc_;
  std::vector<std::string> args_;
};

}  // namespace utils
