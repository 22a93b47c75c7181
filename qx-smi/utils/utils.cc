// Text helpers.
#include "qx-smi/utils/utils.h"

#include <cstdarg>

#include "util/misc.h"

std::string StrFormat(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = util::StrFormat(format, args);
  va_end(args);
  return out;
}

void SplitStr(const std::string &str, const std::string &del, std::vector<std::string> &out, bool rm_ws) {
  if (str.empty() || del.empty())
    return;
  // The added delimiter closes the last piece, so "a,b" is searched as "a,b," and needs no special
  // case after the loop.
  std::string work = str + del;
  size_t start = 0;
  for (size_t pos = work.find(del); pos != std::string::npos; pos = work.find(del, start)) {
    std::string piece = work.substr(start, pos - start);
    // Moved on before any continue below; a blank-only piece would otherwise be found again
    // without end.
    start = pos + del.size();
    if (rm_ws) {
      size_t first = piece.find_first_not_of(' ');
      if (first == std::string::npos)
        continue;
      size_t last = piece.find_last_not_of(' ');
      piece = piece.substr(first, last - first + 1);
    }
    if (!piece.empty())
      out.push_back(piece);
  }
}
