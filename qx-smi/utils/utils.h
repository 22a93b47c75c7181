// Text helpers of the management tools.
#pragma once

#include <string>
#include <vector>

// The whole text printf would produce, whatever its length.
std::string StrFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Appends the pieces of str between occurrences of del to out; empty pieces
// are dropped, and with rm_ws blanks (only ' ') are trimmed from both ends
// and blank-only pieces dropped.  An empty str or del appends nothing.
void SplitStr(const std::string &str, const std::string &del, std::vector<std::string> &out, bool rm_ws);
