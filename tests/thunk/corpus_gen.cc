// Writes the seed corpus of the reader fuzz target at build time: files of
// the partitioning tool's format for instances of every size, and damaged
// copies (cut, a line doubled, a mask bit more).
#include <string>

#include "tests/thunk/ci_files.h"

int main(int argc, char **argv) {
  if (argc != 2)
    return 2;
  std::string dir = argv[1];
  thunktest::Instance a;  // gi 2 / ci 1, the ids the fuzz target expects
  std::string good = thunktest::CiFile(a);
  thunktest::WriteText(dir + "/example", good);
  thunktest::WriteText(dir + "/cut", good.substr(0, good.size() / 3));
  thunktest::WriteText(dir + "/doubled", good + good);
  std::string bit = good;
  bit.replace(bit.find("0x00000000ffffffff"), 18, "0x00000001ffffffff");
  thunktest::WriteText(dir + "/mask", bit);
  thunktest::Instance whole;
  whole.p = 0, whole.k = 4, whole.q = 0, whole.c = 4;
  thunktest::WriteText(dir + "/whole", thunktest::CiFile(whole));
  return 0;
}
