// An argument vector that owns its words, for tests of command-line parsing;
// element 0 is the program name "qx-smi".
#pragma once

#include <string>
#include <vector>

namespace qxtest {

struct Argv {
  explicit Argv(std::vector<std::string> words) : words_(std::move(words)) {
    words_.insert(words_.begin(), "qx-smi");
    for (std::string &w : words_)
      ptrs_.push_back(w.data());
    ptrs_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words_.size()); }
  char **argv() { return ptrs_.data(); }

  std::vector<std::string> words_;
  std::vector<char *> ptrs_;
};

}  // namespace qxtest
