// Consume-as-you-ask command-line parser: each declaration or query removes
// the arguments it recognises and adds its entry to the help text.
#pragma once

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace util {

class Options {
 public:
  // argv must outlive the object (its first element names the program).
  Options(int argc, const char **argv);

  void SetDescription(const std::string &description);
  void ClearDescription();
  void SetGroupTitle(const std::string &title);
  void SetOptionDesc(const std::string &opt, const std::string &desc);
  void SetMessageOffset(int offset);
  void SetScreenWidth(int width);
  std::string Format(const std::string &input, const std::string &first_prefix,
                     const std::string &prefix, unsigned int width);
  std::string GetHelpInfo();

  // A dashed flag is removed wherever it occurs; a bare word only when it is
  // the first argument left.
  bool Find(const std::string &option);
  // "--name value" (value not starting with '-') or "--name=value"; every
  // occurrence is consumed, the last value stays.
  template <typename T>
  bool Find(const std::string &option, T &value);
  // As above, then every following argument up to the next dashed one.
  bool Find(const std::string &option, std::vector<std::string> &value);

  bool Parse(const std::string &option, const std::string &long_option, const std::string &desc,
             bool *is_depend_exist, bool &id, bool show);
  template <typename T>
  bool Parse(const std::string &option, const std::string &long_option,
             const std::string &val_desc, const std::string &opt_desc, bool *is_depend_exist,
             bool *is_found_option, T &id, bool show);

  std::string GetErrorOptions(bool treat_nonoption_as_error);
  void GetNonoptions(std::vector<std::string> &nonoptions);

 private:
  template <typename T>
  static void SetValue(const std::string &text, T &value);
  static bool IsDashed(const std::string &text) { return !text.empty() && text[0] == '-'; }
  bool DependResult(bool *is_depend_exist, bool short_found, const std::string &option,
                    bool long_found, const std::string &long_option);

  const char **argv_;
  int message_offset_ = 32;
  int screen_width_ = 96;
  std::string description_;
  std::string options_desc_;
  std::vector<std::string> options_;
};

template <>
inline void Options::SetValue<std::string>(const std::string &text, std::string &value) {
  value = text;
}

// Decimal by stream extraction: a sign and leading blanks are accepted,
// reading stops at the first non-digit, no number gives 0 and overflow the
// nearest limit.
template <>
inline void Options::SetValue<int>(const std::string &text, int &value) {
  std::istringstream in(text);
  int parsed = 0;
  in >> parsed;
  value = parsed;
}

template <typename T>
bool Options::Find(const std::string &option, T &value) {
  static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, int>,
                "option values are strings or ints");
  bool found = false;
  for (size_t i = 0; i < options_.size();) {
    const std::string &element = options_[i];
    if (element.compare(0, option.size(), option) != 0) {
      ++i;
      continue;
    }
    if (element.size() == option.size()) {
      if (i + 1 < options_.size() && !IsDashed(options_[i + 1])) {
        SetValue(options_[i + 1], value);
        options_.erase(options_.begin() + static_cast<long>(i),
                       options_.begin() + static_cast<long>(i) + 2);
        found = true;
        continue;
      }
      ++i;
      continue;
    }
    if (element[option.size()] == '=' && element.size() > option.size() + 1) {
      SetValue(element.substr(option.size() + 1), value);
      options_.erase(options_.begin() + static_cast<long>(i));
      found = true;
      continue;
    }
    ++i;
  }
  return found;
}

}  // namespace util
