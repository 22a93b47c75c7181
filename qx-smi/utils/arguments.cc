// The command-line option registry of the management tools: consumption of
// pending words, value conversion and the help text layout.
#include "qx-smi/utils/arguments.h"

#include <charconv>
#include <climits>
#include <type_traits>

namespace utils {

namespace {

// Reads a command line by elimination: the constructor copies the words after the program name
// into args_, and a Parse call erases the words it could use and adds a help entry when asked.
// GetNonoptions and GetErrorMessage work on what is still in args_, so they belong after the
// registrations, and GetHelpInfo shows the entries added so far. Registration order matters,
// because a list option takes bare words that a later call could have matched. A value that does
// not convert raises no error at once; it stays in args_.
constexpr unsigned kDescColumn = 40;
constexpr unsigned kHelpWidth = 100;

bool BeginsWithDash(const std::string &word) { return !word.empty() && word[0] == '-'; }

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The outcome of reading one value word: it does not convert, it holds
// white space only (read as nothing), or it gives a value.
enum class Conversion { kBad, kBlank, kValue };

size_t SkipBlanks(const std::string &s) {
  size_t p = 0;
  while (p < s.size() && IsBlank(s[p]))
    ++p;
  return p;
}

// Blanks ahead of the word are dropped, but one inside or behind it fails the conversion: " abc"
// gives "abc", while "a b" and "abc " are kBad. out is written only on kValue.
Conversion ConvertWord(const std::string &s, std::string &out) {
  size_t p = SkipBlanks(s);
  if (p == s.size())
    return Conversion::kBlank;
  size_t end = p;
  while (end < s.size() && !IsBlank(s[end]))
    ++end;
  if (end != s.size())
    return Conversion::kBad;
  out = s.substr(p);
  return Conversion::kValue;
}

// An optional sign and decimal digits up to the end of the word; the
// magnitude must fit in `limit` (`neg_limit` when negative).
Conversion ConvertNumber(const std::string &s, unsigned long long limit,
                         unsigned long long neg_limit, bool &negative,
                         unsigned long long &magnitude) {
  size_t p = SkipBlanks(s);
  if (p == s.size())
    return Conversion::kBlank;
  negative = false;
  if (s[p] == '+' || s[p] == '-') {
    negative = s[p] == '-';
    ++p;
  }
  if (p == s.size() || s[p] < '0' || s[p] > '9')
    return Conversion::kBad;
  const char *first = s.data() + p;
  const char *last = s.data() + s.size();
  // from_chars reports a number beyond 64 bits through ec and stops at the first byte that is no
  // digit, so ptr short of last catches words such as "12x".
  auto [ptr, ec] = std::from_chars(first, last, magnitude);
  if (ec != std::errc() || ptr != last)
    return Conversion::kBad;
  if (magnitude > (negative ? neg_limit : limit))
    return Conversion::kBad;
  return Conversion::kValue;
}

Conversion ConvertWord(const std::string &s, int &out) {
  bool negative;
  unsigned long long magnitude;
  // The negative range reaches one further than the positive: "-2147483648" gives the magnitude
  // 2147483648, which passes neg_limit and is negated as long long, because int cannot hold it
  // before the sign is applied.
  Conversion c = ConvertNumber(s, INT_MAX, static_cast<unsigned long long>(INT_MAX) + 1, negative,
                               magnitude);
  if (c == Conversion::kValue)
    out = negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
  return c;
}

Conversion ConvertWord(const std::string &s, unsigned &out) {
  bool negative;
  unsigned long long magnitude;
  Conversion c = ConvertNumber(s, UINT_MAX, 0, negative, magnitude);
  if (c == Conversion::kValue)
    out = static_cast<unsigned>(magnitude);
  return c;
}

// A blank word in a list of texts is an empty text; one in a list of numbers
// holds no number and adds nothing.
template <typename T>
bool BlankAddsValue() {
  return std::is_same_v<T, std::string>;
}

}  // namespace

Arguments::Arguments(int argc, char **argv) : argc_(argc), argv_(argv) {
  // Reset empties the help text, so the default description has to come after it. After a later
  // Reset the description stays empty until it is set again.
  Reset();
  SetDescription("No description provided.");
}

Arguments::~Arguments() = default;

void Arguments::SetDescription(const std::string &description) {
  // The 13 bytes of "Description: " plus 27 spaces start the text at column 40, level with the
  // wrapped lines.
  description_ = "Description: " + Format(description, std::string(kDescColumn - 13, ' '),
                                          std::string(kDescColumn, ' '), kHelpWidth) +
                 "\n";
}

void Arguments::SetGroupTitle(const std::string &title) { options_desc_ += "\n" + title + "\n"; }

void Arguments::SetOptionDesc(const std::string &opt, const std::string &desc) {
  options_desc_ += opt;
  std::string first_prefix;
  if (opt.size() > kDescColumn) {
    options_desc_ += "\n";
    first_prefix.assign(kDescColumn, ' ');
  } else {
    first_prefix.assign(kDescColumn - opt.size(), ' ');
  }
  options_desc_ += Format(desc, first_prefix, std::string(kDescColumn, ' '), kHelpWidth) + "\n";
}

void Arguments::ClearDescription() {
  description_.clear();
  options_desc_.clear();
}

void Arguments::Reset() {
  args_.clear();
  for (int i = 1; i < argc_; ++i)
    args_.emplace_back(argv_[i] != nullptr ? argv_[i] : "");
  ClearDescription();
}

bool Arguments::Find(const std::string &option) {
  size_t size_org = args_.size();
  if (BeginsWithDash(option)) {
    for (size_t i = 0; i < args_.size();) {
      if (args_[i] == option)
        args_.erase(args_.begin() + static_cast<long>(i));
      else
        ++i;
    }
  } else {
    // Stopping at the first dashed word keeps an option's value from passing for a sub-command: in
    // "-i stats" the word stats stays. Only the first match goes, so a repeated name remains
    // pending.
    for (size_t i = 0; i < args_.size() && !BeginsWithDash(args_[i]); ++i) {
      if (args_[i] == option) {
        args_.erase(args_.begin() + static_cast<long>(i));
        break;
      }
    }
  }
  return args_.size() < size_org;
}

bool Arguments::Parse(const std::string &option, const std::string &long_option, bool &id,
                      const std::string &desc, bool show) {
  std::string option_info;
  bool found = false;
  if (!option.empty()) {
    found = Find(option);
    option_info += " " + option;
  }
  if (!long_option.empty()) {
    // The |= runs Find even when the short name was found, so both spellings leave args_.
    found |= Find(long_option);
    option_info += " " + long_option;
  }
  if (found)
    id = true;
  if (show)
    SetOptionDesc(option_info, desc);
  return found;
}

template <typename T>
bool Arguments::SetValue(T &value, const std::string &s) {
  // kBlank counts as success, so the caller erases the option and its blank word although value
  // keeps its old content.
  return ConvertWord(s, value) != Conversion::kBad;
}

template <typename T>
bool Arguments::Find(const std::string &option, T &value) {
  size_t size_org = args_.size();
  size_t i = 0;
  while (i < args_.size()) {
    const std::string &entry = args_[i];
    // The prefix match covers both forms; the length checks below then tell "--id" and "--id=3"
    // from "--idx", which is left for its own registration. "--id=" with nothing behind it stays
    // pending.
    if (entry.compare(0, option.size(), option) != 0) {
      ++i;
    } else if (entry.size() == option.size()) {
      // A dashed word is never taken as a separate value, so a negative number needs the joined
      // form: "-n=-5" converts, "-n -5" leaves both words pending.
      bool has_value = i + 1 < args_.size() && !BeginsWithDash(args_[i + 1]);
      if (has_value && SetValue(value, args_[i + 1]))
        args_.erase(args_.begin() + static_cast<long>(i), args_.begin() + static_cast<long>(i) + 2);
      else
        i += has_value ? 2 : 1;
    } else if (entry.size() >= option.size() + 2 && entry[option.size()] == '=' &&
               SetValue(value, entry.substr(option.size() + 1))) {
      args_.erase(args_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  return args_.size() < size_org;
}

template <typename T>
bool Arguments::Find(const std::string &option, std::vector<T> &value) {
  size_t size_org = args_.size();
  // Appends the word's value when it converts; false leaves the word pending.
  auto take = [&](const std::string &word) {
    T single{};
    Conversion c = ConvertWord(word, single);
    if (c == Conversion::kValue || (c == Conversion::kBlank && BlankAddsValue<T>()))
      value.push_back(single);
    return c != Conversion::kBad;
  };
  size_t i = 0;
  while (i < args_.size()) {
    const std::string &entry = args_[i];
    // Index of the first word not yet tried as a further value; after an erase it equals i,
    // because the remaining words have moved down.
    size_t next;
    if (entry.compare(0, option.size(), option) != 0) {
      ++i;
      continue;
    } else if (entry.size() == option.size()) {
      if (i + 1 >= args_.size() || BeginsWithDash(args_[i + 1])) {
        ++i;
        continue;
      }
      if (take(args_[i + 1])) {
        args_.erase(args_.begin() + static_cast<long>(i), args_.begin() + static_cast<long>(i) + 2);
        next = i;
      } else {
        next = i + 2;
      }
    } else if (entry.size() >= option.size() + 2 && entry[option.size()] == '=') {
      if (take(entry.substr(option.size() + 1))) {
        args_.erase(args_.begin() + static_cast<long>(i));
        next = i;
      } else {
        next = i + 1;
      }
    } else {
      ++i;
      continue;
    }
    // Traced for unsigned with "-i 0 x 2 -q": 0 was taken together with "-i", x is skipped and
    // stays pending, 2 is taken, and -q ends the list. The result is {0, 2}, with "x -q" left.
    while (next < args_.size() && !BeginsWithDash(args_[next])) {
      if (take(args_[next]))
        args_.erase(args_.begin() + static_cast<long>(next));
      else
        ++next;
    }
    i = next;
  }
  return args_.size() < size_org;
}

template <typename T>
bool Arguments::Parse(const std::string &option, const std::string &long_option, T &id,
                      const std::string &val_desc, const std::string &opt_desc, bool show) {
  std::string option_info;
  bool found = false;
  if (option.size() >= 2) {
    found = Find(option, id);
    option_info += " " + option;
  }
  if (long_option.size() >= 3) {
    // The short name is searched over the whole line before the long one, so with both present the
    // long one's value wins wherever it stands: "--id 2 -i 1" gives 2. In a list the short name's
    // values come first.
    found |= Find(long_option, id);
    option_info += " " + long_option;
  }
  option_info += val_desc.empty() ? std::string(" <value> ") : " " + val_desc + " ";
  if (show)
    SetOptionDesc(option_info, opt_desc);
  return found;
}

template <typename T>
bool Arguments::Parse(const std::string &option, const std::string &long_option,
                      std::vector<T> &id, const std::string &val_desc, const std::string &opt_desc,
                      bool show) {
  // Naming the vector as T picks the general overload above, whose Find calls then resolve to the
  // list version. Without the explicit argument this would call itself.
  return Parse<std::vector<T>>(option, long_option, id, val_desc, opt_desc, show);
}

void Arguments::GetNonoptions(std::vector<std::string> &nonoptions) {
  for (const std::string &word : args_)
    if (!BeginsWithDash(word))
      nonoptions.push_back(word);
}

std::string Arguments::GetErrorMessage(bool treat_nonoption_as_error) {
  std::string words;
  for (const std::string &word : args_)
    if (BeginsWithDash(word) || treat_nonoption_as_error)
      words += word + " ";
  return words.empty() ? words : "Invlaid arguments: " + words;
}

std::string Arguments::GetHelpInfo(const std::string &subsystem_name) {
  std::string help = "Usage: ";
  if (argc_ > 0 && argv_ != nullptr && argv_[0] != nullptr)
    help += argv_[0];
  if (!subsystem_name.empty())
    help += " " + subsystem_name;
  return help + " [options] \n\n" + description_ + options_desc_;
}

// Fills words into lines of at most `width` bytes; the column is counted
// from the prefix's length, and a line feed starts a new line before the
// word it ends is placed.
std::string Arguments::Format(const std::string &input, const std::string &first_prefix,
                              const std::string &prefix, unsigned width) {
  std::string result = first_prefix;
  // Counting from prefix, not first_prefix, keeps the first line right when its padding follows
  // text already written, as in SetDescription and SetOptionDesc.
  size_t column = prefix.size();
  std::string word;
  for (char c : input) {
    bool separator = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    if (!separator) {
      word += c;
      continue;
    }
    // A word may fill the line exactly: from column 40 one of 60 bytes fits in 100, one of 61 goes
    // to a new line.
    if (c == '\n' || column + word.size() > width) {
      result += "\n" + prefix;
      column = prefix.size();
    }
    if (!word.empty()) {
      result += word + " ";
      column += word.size() + 1;
      word.clear();
    }
  }
  // The last word has no separator behind it to trigger the check in the loop.
  if (column + word.size() > width)
    result += "\n" + prefix;
  return result + word;
}

// The templates are defined in this source file, so other files can link only against the types
// listed here. A new value type needs a ConvertWord overload as well as its lines below.
template bool Arguments::SetValue(std::string &, const std::string &);
template bool Arguments::SetValue(int &, const std::string &);
template bool Arguments::SetValue(unsigned &, const std::string &);
template bool Arguments::Find(const std::string &, std::string &);
template bool Arguments::Find(const std::string &, int &);
template bool Arguments::Find(const std::string &, std::vector<std::string> &);
template bool Arguments::Find(const std::string &, std::vector<unsigned> &);
template bool Arguments::Parse(const std::string &, const std::string &, std::string &,
                               const std::string &, const std::string &, bool);
template bool Arguments::Parse(const std::string &, const std::string &, int &,
                               const std::string &, const std::string &, bool);
template bool Arguments::Parse(const std::string &, const std::string &,
                               std::vector<std::string> &, const std::string &,
                               const std::string &, bool);
template bool Arguments::Parse(const std::string &, const std::string &, std::vector<unsigned> &,
                               const std::string &, const std::string &, bool);

}  // namespace utils
