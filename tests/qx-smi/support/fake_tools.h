// A fake "lsmod" in the machine's sbin/, where the tools look for it under a
// simulation root: it prints $QXSIM_ROOT/.lsmod and fails when that file is
// missing, so a test decides what the module list says.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace qxtest {

class FakeLsmod {
 public:
  explicit FakeLsmod(const std::string &root) : root_(root) {
    std::string bin = root + "/sbin";
    ::mkdir(bin.c_str(), 0755);
    std::ofstream(bin + "/lsmod") << "#!/bin/sh\nexec cat \"$QXSIM_ROOT/.lsmod\"\n";
    ::chmod((bin + "/lsmod").c_str(), 0755);
  }

  void Modules(const std::string &text) { std::ofstream(root_ + "/.lsmod") << text; }
  void Loaded() { Modules("Module                  Size  Used by\nqxzmu                8105984  0\nqxkcl  16384  1 qxzmu\n"); }
  void Fails() { std::remove((root_ + "/.lsmod").c_str()); }

 private:
  std::string root_;
};

}  // namespace qxtest
