// Runs a fuzz entry point over every file of the directories or files given,
// so that a saved corpus is replayed by ordinary builds.  A corpus that is
// missing, unreadable or empty fails the run: a moved corpus must never turn
// its check green by replaying nothing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

static bool replay(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return false;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return false;
  }
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  return true;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS...\n", argv[0]);
    return 2;
  }
  size_t count = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    std::error_code ec;
    auto status = std::filesystem::status(p, ec);
    if (ec || !std::filesystem::exists(status)) {
      std::fprintf(stderr, "%s: no such corpus\n", argv[i]);
      ok = false;
      continue;
    }
    size_t here = 0;
    if (std::filesystem::is_directory(status)) {
      for (auto &entry : std::filesystem::recursive_directory_iterator(p))
        if (entry.is_regular_file()) {
          ok &= replay(entry.path());
          ++here;
        }
    } else {
      ok &= replay(p);
      ++here;
    }
    if (here == 0) {
      std::fprintf(stderr, "%s: the corpus holds no input\n", argv[i]);
      ok = false;
    }
    count += here;
  }
  std::printf("replayed %zu inputs\n", count);
  return ok ? 0 : 1;
}
