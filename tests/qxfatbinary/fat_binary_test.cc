// The fat-binary pieces: image descriptions, the bundler's arguments, the
// include file's text and the private temporary output.
#include "qxfatbinary/fat_binary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "util/path.h"

namespace {

using Strings = std::vector<std::string>;

TEST(FatBinaryImages, DescriptionsBecomeTargetsAndFiles) {
  struct Case {
    Strings images;
    Strings archs;
    Strings files;
  } cases[] = {
      {{"kind=elf,sm=61,file=a.co"}, {"gfx9k2"}, {"a.co"}},
      {{"kind=elf,sm=60,file=a.co", "kind=elf,sm=62,file=b.co"}, {"gfx906", "gfx9k3"}, {"a.co", "b.co"}},
      {{"kind=elf,sm=70,file=a.co"}, {"gfx906"}, {"a.co"}},
      {{"kind=elf,,sm=62,,file=a.co"}, {"gfx9k3"}, {"a.co"}},
      // Fields in another order, too few of them, another kind: skipped.
      {{"sm=60,kind=elf,file=a.co", "kind=elf,file=a.co", "kind=bin,sm=60,file=a.co"}, {}, {}},
      // A file field that does not split in two adds a target but no file.
      {{"kind=elf,sm=60,a.co"}, {"gfx906"}, {}},
      {{"kind=elf,sm=60,file=dir with blank/a.co"}, {"gfx906"}, {"dir with blank/a.co"}},
  };
  for (const Case& c : cases) {
    Strings archs, files;
    qxfatbinary::ParseImages(c.images, archs, files);
    EXPECT_EQ(archs, c.archs) << c.images.front();
    EXPECT_EQ(files, c.files) << c.images.front();
  }
}

TEST(FatBinaryImages, BundlerArgumentsPairTargetsWithFiles) {
  const Strings arguments =
      qxfatbinary::BundlerArguments({"a.co", "b c.co", "-output=/etc/x"}, "out.fatbin", {"gfx906", "gfx9k2", "gfx9k3"});
  const Strings expected = {"-type=o",
                            "-bundle-align=4096",
                            "-targets=host-x86_64-unknown-linux,hipv4-amdgcn-amd-amdhsa--gfx906,"
                            "hipv4-amdgcn-amd-amdhsa--gfx9k2,hipv4-amdgcn-amd-amdhsa--gfx9k3",
                            "-inputs=/dev/null,a.co,b c.co,-output=/etc/x",
                            "-outputs=out.fatbin"};
  EXPECT_EQ(arguments, expected);
}

std::vector<uint8_t> Bytes(std::size_t n) {
  std::vector<uint8_t> bytes(n);
  for (std::size_t k = 0; k < n; ++k) bytes[k] = static_cast<uint8_t>(k + 1);
  return bytes;
}

// The data lines and the declared word count of an include file.
std::string DataPart(const std::string& text) {
  const std::size_t from = text.find("\"fatbinData:\\n\"\n") + 16;
  const std::size_t to = text.find("\".text\\n\");\n");
  return text.substr(from, to - from);
}

TEST(FatBinaryEmbedding, WordsLinesAndPadding) {
  struct Case {
    std::size_t bytes;
    const char* data;
    const char* count;
  } cases[] = {
      {0, "", "fatbinData[0]"},
      {8, "\".quad 0x0807060504030201\\n\"\n", "fatbinData[1]"},
      {32,
       "\".quad 0x0807060504030201,0x100f0e0d0c0b0a09,0x1817161514131211,0x201f1e1d1c1b1a19\\n\"\n",
       "fatbinData[4]"},
      {33,
       "\".quad 0x0807060504030201,0x100f0e0d0c0b0a09,0x1817161514131211,0x201f1e1d1c1b1a19\\n\"\n"
       "\".quad 0x0000000000000021\\n\"\n",
       "fatbinData[5]"},
      {3, "\".quad 0x0000000000030201\\n\"\n", "fatbinData[1]"},
  };
  for (const Case& c : cases) {
    const std::string text = qxfatbinary::EmbeddedText(Bytes(c.bytes), false);
    EXPECT_EQ(DataPart(text), c.data) << c.bytes;
    EXPECT_NE(text.find(std::string("extern const unsigned long long ") + c.count + ";\n"), std::string::npos)
        << text;
  }
}

TEST(FatBinaryEmbedding, WholeTextAndTheLinkedForm) {
  const std::string plain = qxfatbinary::EmbeddedText(Bytes(8), false);
  EXPECT_EQ(plain,
            "#ifndef __SKIP_INTERNAL_FATBINARY_HEADERS\n"
            "#include \"fatbinary_section.h\"\n"
            "#endif\n"
            "#define __CUDAFATBINSECTION  \".hipFatBinSegment\"\n"
            "#define __CUDAFATBINDATASECTION  \".hip_fatbin\"\n"
            "asm(\n"
            "\".section .hip_fatbin, \\\"a\\\"\\n\"\n"
            "\".align 8\\n\"\n"
            "\"fatbinData:\\n\"\n"
            "\".quad 0x0807060504030201\\n\"\n"
            "\".text\\n\");\n"
            "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
            "extern const unsigned long long fatbinData[1];\n"
            "#ifdef __cplusplus\n}\n#endif\n"
            "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
            "static const __fatBinC_Wrapper_t __fatDeviceText __attribute__ ((aligned (8))) "
            "__attribute__ ((section (__CUDAFATBINSECTION)))=\n"
            "\t{ 0x48495046, 1, fatbinData, 0 };\n"
            "#ifdef __cplusplus\n}\n#endif\n");
  const std::string linked = qxfatbinary::EmbeddedText(Bytes(8), true);
  EXPECT_NE(linked.find("#define __CUDAFATBINDATASECTION  \".hip_dlink_fatbin\"\n"), std::string::npos);
  EXPECT_NE(linked.find("\".section .hip_dlink_fatbin, \\\"a\\\"\\n\"\n"), std::string::npos);
  EXPECT_NE(linked.find("\t{ 0x48495046, 2, fatbinData, (void**)__cudaPrelinkedFatbins };\n"), std::string::npos);
}

TEST(FatBinaryTemporary, PrivateDirectoryRemovedWithItsFile) {
  std::string directory;
  {
    qxfatbinary::TemporaryOutput temporary;
    const std::string path = temporary.Make("kernel");
    ASSERT_FALSE(path.empty());
    directory = util::Path::GetParentPath(path);
    struct stat info;
    ASSERT_EQ(stat(directory.c_str(), &info), 0);
    // Only this user may enter or list it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_NE(path.find("/kernel-"), std::string::npos);
    EXPECT_EQ(path.substr(path.size() - 7), ".fatbin");
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  EXPECT_FALSE(util::Path::IsPathExists(directory));
}

TEST(FatBinaryTime, MagicIsHexadecimal) {
  const std::string magic = qxfatbinary::GetTimeMagic();
  ASSERT_FALSE(magic.empty());
  EXPECT_EQ(magic.find_first_not_of("0123456789abcdef"), std::string::npos) << magic;
}

}  // namespace
