// Writes the image fuzzer's seed corpus at build time: one image of each
// layout, a double image file, an encrypted file and a profile.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/qxflash/support/flash_machine.h"

using namespace flashtest;

namespace {

void Write(const std::string &dir, const char *name, const Bytes &bytes) {
  std::ofstream(dir + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 1;
  }
  const std::string dir = argv[1];
  Write(dir, "orvik", OrvikImage(0x8180));
  Write(dir, "pellam", VtlbImage(0x8285));
  Write(dir, "quenlo", VtlbImage(0x8377, false));
  Write(dir, "double", DoubleFile(OrvikImage(0x8180), OrvikImage(0x8176, "113-Sign-A01")));
  Write(dir, "encrypted", EncryptedFile(OrvikImage(0x8180), OrvikImage(0x8176, "113-Sign-A01"), 0x400, 3, MakeRsaKey()));
  const std::string profile = "0x64,8176\n0x400,ffffffff\n\n0xd0010,12345678\n";
  Write(dir, "profile", Bytes(profile.begin(), profile.end()));
  return 0;
}
