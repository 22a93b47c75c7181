// Command-line parser and help text layout.
#include "util/options.h"

#include "util/misc.h"

namespace util {

Options::Options(int argc, const char **argv) : argv_(argv) {
  for (int i = 1; i < argc; ++i) options_.emplace_back(argv[i]);
  SetDescription("No description provided.");
}

void Options::SetDescription(const std::string &description) {
  description_ = "Description: " + Format(description, "", std::string(13, ' '),
                                          static_cast<unsigned int>(screen_width_)) +
                 "\n";
}

void Options::ClearDescription() {
  description_.clear();
  options_desc_.clear();
}

void Options::SetGroupTitle(const std::string &title) { options_desc_ += "\n" + title + "\n"; }

void Options::SetOptionDesc(const std::string &opt, const std::string &desc) {
  size_t offset = static_cast<size_t>(message_offset_);
  options_desc_ += opt;
  std::string first_prefix;
  if (opt.size() > offset) {
    // The description starts on a line of its own.
    options_desc_ += "\n";
    first_prefix.assign(offset, ' ');
  } else {
    first_prefix.assign(offset - opt.size(), ' ');
  }
  options_desc_ += Format(desc, first_prefix, std::string(offset, ' '),
                          static_cast<unsigned int>(screen_width_)) +
                   "\n";
}

void Options::SetMessageOffset(int offset) {
  if (offset > 0) message_offset_ = offset;
}

void Options::SetScreenWidth(int width) {
  if (width > 0) screen_width_ = width;
}

std::string Options::Format(const std::string &input, const std::string &first_prefix,
                            const std::string &prefix, unsigned int width) {
  std::string result = first_prefix;
  // Counts from the prefix length even on the first line, and restarts
  // there after a break without the word that moves down.
  unsigned int counter = static_cast<unsigned int>(prefix.size());
  std::string word;
  for (char c : input) {
    bool separator = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    if (!separator) {
      word += c;
      ++counter;
      continue;
    }
    if (counter > width) {
      result += "\n" + prefix;
      counter = static_cast<unsigned int>(prefix.size());
    }
    if (!word.empty()) {
      result += word + " ";
      ++counter;
      word.clear();
    }
  }
  if (counter > width) result += "\n" + prefix;
  result += word;
  return result;
}

std::string Options::GetHelpInfo() {
  const char *program = argv_ != nullptr && argv_[0] != nullptr ? argv_[0] : "";
  return std::string("Usage: ") + program + " [options] \n\n" + description_ + options_desc_;
}

bool Options::Find(const std::string &option) {
  if (IsDashed(option)) {
    size_t before = options_.size();
    std::erase(options_, option);
    return options_.size() != before;
  }
  if (!options_.empty() && options_.front() == option) {
    options_.erase(options_.begin());
    return true;
  }
  return false;
}

bool Options::Find(const std::string &option, std::vector<std::string> &value) {
  bool found = false;
  for (size_t i = 0; i < options_.size();) {
    const std::string &element = options_[i];
    size_t first_value;
    if (element == option && i + 1 < options_.size() && !IsDashed(options_[i + 1])) {
      value.push_back(options_[i + 1]);
      options_.erase(options_.begin() + static_cast<long>(i),
                     options_.begin() + static_cast<long>(i) + 2);
      first_value = i;
    } else if (element.size() > option.size() + 1 &&
               element.compare(0, option.size(), option) == 0 &&
               element[option.size()] == '=') {
      value.push_back(element.substr(option.size() + 1));
      options_.erase(options_.begin() + static_cast<long>(i));
      first_value = i;
    } else {
      ++i;
      continue;
    }
    found = true;
    while (first_value < options_.size() && !IsDashed(options_[first_value])) {
      value.push_back(options_[first_value]);
      options_.erase(options_.begin() + static_cast<long>(first_value));
    }
    i = first_value;
  }
  return found;
}

bool Options::DependResult(bool *is_depend_exist, bool short_found, const std::string &option,
                           bool long_found, const std::string &long_option) {
  if (is_depend_exist == nullptr || *is_depend_exist) return true;
  if (short_found) {
    SetLastError("Unsupported option '%s'", option.c_str());
    return false;
  }
  if (long_found) {
    SetLastError("Unsupported option '%s'", long_option.c_str());
    return false;
  }
  return true;
}

bool Options::Parse(const std::string &option, const std::string &long_option,
                    const std::string &desc, bool *is_depend_exist, bool &id, bool show) {
  if (option.empty() && long_option.empty()) {
    SetLastError("Short and long options are empty");
    return false;
  }
  std::string entry;
  bool short_found = false, long_found = false;
  if (!option.empty()) {
    short_found = Find(option);
    entry += " " + option;
  }
  if (!long_option.empty()) {
    long_found = Find(long_option);
    entry += option.empty() ? " " : ", ";
    entry += long_option;
  }
  if (show) SetOptionDesc(entry, desc);
  if (short_found || long_found) id = true;
  return DependResult(is_depend_exist, short_found, option, long_found, long_option);
}

template <typename T>
bool Options::Parse(const std::string &option, const std::string &long_option,
                    const std::string &val_desc, const std::string &opt_desc,
                    bool *is_depend_exist, bool *is_found_option, T &id, bool show) {
  bool has_short = option.size() > 1;
  bool has_long = long_option.size() > 2;
  if (!has_short && !has_long) {
    SetLastError("Short and long options are empty");
    return false;
  }
  std::string entry;
  bool short_found = false, long_found = false;
  if (has_short) {
    if (option[0] != '-' || option[1] == '-') {
      SetLastError("Option '%s' is invalid", option.c_str());
      return false;
    }
    short_found = Find<T>(option, id);
    entry = " " + option;
  }
  if (has_long) {
    if (long_option.compare(0, 2, "--") != 0 || long_option[2] == '-') {
      SetLastError("Option '%s' is invalid", long_option.c_str());
      return false;
    }
    long_found = Find<T>(long_option, id);
    entry += has_short ? ", " : " ";
    entry += long_option;
  }
  entry += val_desc.empty() ? std::string(" <value> ") : " " + val_desc + " ";
  if (show) SetOptionDesc(entry, opt_desc);
  if (is_found_option != nullptr) *is_found_option = short_found || long_found;
  return DependResult(is_depend_exist, short_found, option, long_found, long_option);
}

template bool Options::Parse<std::string>(const std::string &, const std::string &,
                                          const std::string &, const std::string &, bool *,
                                          bool *, std::string &, bool);
template bool Options::Parse<int>(const std::string &, const std::string &, const std::string &,
                                  const std::string &, bool *, bool *, int &, bool);

std::string Options::GetErrorOptions(bool treat_nonoption_as_error) {
  std::string joined;
  bool any = false;
  for (const std::string &element : options_) {
    if (!IsDashed(element) && !treat_nonoption_as_error) continue;
    if (any) joined += " ";
    joined += element;
    any = true;
  }
  if (!any) return std::string();
  return "Unsupported option '" + joined + "'";
}

void Options::GetNonoptions(std::vector<std::string> &nonoptions) {
  for (const std::string &element : options_)
    if (!IsDashed(element)) nonoptions.push_back(element);
}

}  // namespace util
