// The qxfatbinary program run from its command line against fake bundlers
// in a private tree: options and their quirks, directories from options and
// the environment, exit statuses, and the files left behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "util/path.h"
#include "util/process.h"

namespace {

using Strings = std::vector<std::string>;

// The fake bundler records its arguments and writes nine bytes to its output.
const char kGoodBundler[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do case \"$a\" in -outputs=*) out=\"${a#-outputs=}\";; esac; done\n"
    "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
    "printf 'ABCDEFGHI' > \"$out\"\n"
    "echo bundled\n";
const char kFailingBundler[] = "#!/bin/sh\necho 'bundler: bad input'\nexit 1\n";
// Fails after it has created its output, as a bundler may.
const char kTruncatingBundler[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do case \"$a\" in -outputs=*) out=\"${a#-outputs=}\";; esac; done\n"
    ": > \"$out\"\n"
    "echo 'bundler: failed late'\nexit 1\n";
// Leaves a sparse bundle of 2 GiB, more than the include file can count.
const char kHugeBundler[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do case \"$a\" in -outputs=*) out=\"${a#-outputs=}\";; esac; done\n"
    "truncate -s 2G \"$out\"\n";

class FatBinaryCli : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    root_ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qxfatbinary-cli-XXXXXX";
    ASSERT_NE(mkdtemp(root_.data()), nullptr);
    vede_ = root_ + "/vede";
    clang_ = vede_ + "/llvm/bin";
    ASSERT_EQ(system(("mkdir -p '" + clang_ + "' '" + root_ + "/tmp' '" + root_ + "/bad'").c_str()), 0);
    Write(clang_ + "/clang-offload-bundler", kGoodBundler, true);
    Write(root_ + "/bad/clang-offload-bundler", kFailingBundler, true);
    ASSERT_EQ(system(("mkdir -p '" + root_ + "/huge'").c_str()), 0);
    Write(root_ + "/huge/clang-offload-bundler", kHugeBundler, true);
    ASSERT_EQ(system(("mkdir -p '" + root_ + "/late'").c_str()), 0);
    Write(root_ + "/late/clang-offload-bundler", kTruncatingBundler, true);
    Write(root_ + "/a.co", CodeObjectHead(), false);
  }
  void TearDown() override { ASSERT_EQ(system(("rm -rf '" + root_ + "'").c_str()), 0); }

  // The head of an ELF file for the amdgcn machine (224), all a code object
  // needs here.
  static std::string CodeObjectHead() {
    std::string head(64, '\0');
    head.replace(0, 4, "\x7f" "ELF");
    head[4] = 2, head[5] = 1, head[6] = 1, head[18] = static_cast<char>(224);
    return head;
  }
  static void Write(const std::string& path, const std::string& text, bool executable) {
    std::ofstream(path) << text;
    if (executable) chmod(path.c_str(), 0755);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Runs the program with VEDE_PATH and TMPDIR in the tree and no
  // HIP_CLANG_PATH, unless `env` says otherwise; output is stdout and stderr.
  int Run(const Strings& arguments, std::string& output, const Strings& env = {}) {
    Strings argv = {"env", "-u", "HIP_CLANG_PATH", "VEDE_PATH=" + vede_, "TMPDIR=" + root_ + "/tmp"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(QXFATBINARY_PATH);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    util::Process process;
    const util::ProcessStatus status = process.Execute(argv, 60000);
    output = process.GetOutputString();
    return status == util::PROCESS_SUCCESS ? 0 : 1;
  }
  std::string Image() const { return "kind=elf,sm=61,file=" + root_ + "/a.co"; }

  std::string root_, vede_, clang_;
};

TEST_F(FatBinaryCli, OptionsAndRefusals) {
  struct Case {
    Strings arguments;
    int status;
    const char* present;
    const char* absent;
  } cases[] = {
      {{"--version", "--help"}, 0, "Version 0.9.0 (", "Usage:"},
      {{"--version", "stray"}, 1, "qxfatbinary error: Unsupported option 'stray'", "Version"},
      {{"--create", "--link", "--image3", "x"}, 1, "error: Unsupported option '--create'", nullptr},
      {{"--image3", "a", "b", "--link", "c"}, 1, "error: Unsupported option 'c'", nullptr},
      {{"--bogus"}, 1, "error: Unsupported option '--bogus'", nullptr},
      // A value that begins with a dash is not taken.
      {{"--cmdline", "-O3"}, 1, "error: Unsupported option '--cmdline -O3'", nullptr},
      {{"--help"}, 0, "Description: Create fat binary for maravel zmu.", "error"},
      {{"-help"}, 0, " -image3, --image3 <FILES> ", nullptr},
      {{"--help"}, 0, "Other Options:", nullptr},
      {{"--vede-path", "/nonexistent-vede"}, 1,
       "error: Missing vede path, please specify using the VEDE_PATH environment variable", nullptr},
      {{"--clang-path", "/nonexistent-clang"}, 1,
       "error: Missing clang path, please specify using the HIP_CLANG_PATH environment variable", nullptr},
      {{}, 1, "error: Please specify image3 option", nullptr},
      {{"--image3", "sm=60,kind=elf,file=a.co"}, 1, "error: Please specify embedded-fatbin or image3 option",
       nullptr},
      {{"--log-level", "nonsense", "--image3", "kind=elf,file=x"}, 1, "Please specify embedded-fatbin", nullptr},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Run(c.arguments, output), c.status) << c.arguments.size() << output;
    if (c.present) {
      EXPECT_NE(output.find(c.present), std::string::npos) << output;
    }
    if (c.absent) {
      EXPECT_EQ(output.find(c.absent), std::string::npos) << output;
    }
  }
}

TEST_F(FatBinaryCli, BundlesAndEmbeds) {
  const std::string out = root_ + "/out.fatbin";
  const std::string include = root_ + "/fatbin.inc";
  std::string output;
  ASSERT_EQ(Run({"-v", "--image3", Image(), "kind=elf,sm=62,file=" + root_ + "/a.co", "--create", out,
                 "--embedded-fatbin", include, "--64", "-c", "--offload-arch", "x", "--cmdline=-O3",
                 "--cicc-cmdline", "y"},
                output),
            0)
      << output;
  // The verbose command line and the bundler's own output, unprefixed.
  EXPECT_NE(output.find(clang_ + "/clang-offload-bundler -type=o -bundle-align=4096"), std::string::npos) << output;
  EXPECT_NE(output.find("bundled\n"), std::string::npos) << output;
  EXPECT_EQ(Read(clang_ + "/args"),
            "-type=o\n-bundle-align=4096\n"
            "-targets=host-x86_64-unknown-linux,hipv4-amdgcn-amd-amdhsa--gfx9k2,hipv4-amdgcn-amd-amdhsa--gfx9k3\n"
            "-inputs=/dev/null," + root_ + "/a.co," + root_ + "/a.co\n-outputs=" + out + "\n");
  EXPECT_EQ(Read(out), "ABCDEFGHI");
  const std::string text = Read(include);
  EXPECT_NE(text.find("\".quad 0x4847464544434241,0x0000000000000049\\n\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("fatbinData[2];"), std::string::npos) << text;
  EXPECT_NE(text.find("{ 0x48495046, 1, fatbinData, 0 };"), std::string::npos) << text;

  // --link moves the data and versions the descriptor.
  ASSERT_EQ(Run({"--image3", Image(), "--embedded-fatbin", include, "--link"}, output), 0) << output;
  EXPECT_NE(Read(include).find("(void**)__cudaPrelinkedFatbins"), std::string::npos);
  EXPECT_NE(Read(include).find(".hip_dlink_fatbin"), std::string::npos);
}

TEST_F(FatBinaryCli, TemporaryBundlesLeaveNothing) {
  std::string output;
  const std::string include = root_ + "/fatbin.inc";
  ASSERT_EQ(Run({"--image3", Image()}, output), 0) << output;
  ASSERT_EQ(Run({"--image3", Image(), "--embedded-fatbin", include}, output), 0) << output;
  EXPECT_NE(Read(include).find("fatbinData[2];"), std::string::npos);
  // The bundle went to a private directory under TMPDIR, removed again.
  EXPECT_NE(Read(clang_ + "/args").find("-outputs=" + root_ + "/tmp/qxfatbinary-"), std::string::npos);
  EXPECT_EQ(system(("test -z \"$(ls -A '" + root_ + "/tmp')\"").c_str()), 0);
}

TEST_F(FatBinaryCli, LastLongOccurrenceWins) {
  std::string output;
  const std::string a = root_ + "/a.fatbin", b = root_ + "/b.fatbin";
  ASSERT_EQ(Run({"--image3", Image(), "--create", a, "--create", b}, output), 0) << output;
  EXPECT_FALSE(util::Path::IsPathExists(a));
  EXPECT_TRUE(util::Path::IsPathExists(b));
  unlink(b.c_str());
  ASSERT_EQ(Run({"--image3", Image(), "--create", a, "-create", b}, output), 0) << output;
  EXPECT_TRUE(util::Path::IsPathExists(a));
  EXPECT_FALSE(util::Path::IsPathExists(b));
}

TEST_F(FatBinaryCli, BundlerDirectoriesAndFailures) {
  std::string output;
  // HIP_CLANG_PATH is used without --clang-path; --clang-path wins over it.
  EXPECT_EQ(Run({"--image3", Image()}, output, {"HIP_CLANG_PATH=" + root_ + "/bad"}), 1);
  EXPECT_NE(output.find("bundler: bad input"), std::string::npos) << output;
  EXPECT_EQ(Run({"--image3", Image(), "--clang-path", clang_}, output, {"HIP_CLANG_PATH=" + root_ + "/bad"}), 0)
      << output;
  // A clang directory without the bundler.
  EXPECT_EQ(Run({"--image3", Image(), "--clang-path", root_}, output), 1);
  EXPECT_NE(output.find("error: clang-offload-bundler is not found in " + root_ + "\n"), std::string::npos) << output;
  // A log level of error hides the bundler's output, not the errors.
  EXPECT_EQ(Run({"--image3", Image(), "--log-level", "error", "-v", "--clang-path", root_ + "/bad"}, output), 1);
  EXPECT_EQ(output, "");
  // An include file without images writes no data and runs no bundler.
  const std::string include = root_ + "/empty.inc";
  EXPECT_EQ(Run({"--image3", "kind=elf,sm=60,nofile", "--embedded-fatbin", include, "--clang-path", root_ + "/bad"},
                output),
            0)
      << output;
  EXPECT_NE(Read(include).find("fatbinData[0];"), std::string::npos);
  // A bundle of 2 GiB or more is refused before it is read.
  EXPECT_EQ(Run({"--image3", Image(), "--embedded-fatbin", include, "--clang-path", root_ + "/huge"}, output), 1);
  EXPECT_NE(output.find("the bundle of 2147483648 bytes is 2 GiB or more"), std::string::npos) << output;
  // An include file that cannot be written.
  EXPECT_EQ(Run({"--image3", Image(), "--embedded-fatbin", root_ + "/missing/dir/x.inc"}, output), 1);
  EXPECT_NE(output.find("error: Failed to write " + root_ + "/missing/dir/x.inc: "), std::string::npos) << output;
}

TEST_F(FatBinaryCli, FailedRunsLeaveNoBundle) {
  Write(root_ + "/garbage.co", "not a code object\n", false);
  Write(root_ + "/x86.o", std::string("\x7f" "ELF\2\1\1", 7) + std::string(11, '\0') + "\x3e" + std::string(45, '\0'),
        false);
  const std::string out = root_ + "/out.fatbin";
  struct Case {
    const char* what;
    std::string image;
    std::string clang;
    const char* message;
  } cases[] = {
      {"garbage", "kind=elf,sm=60,file=" + root_ + "/garbage.co", clang_,
       ": not a GPU code object"},
      {"host object", "kind=elf,sm=60,file=" + root_ + "/x86.o", clang_, ": not a GPU code object"},
      {"missing", "kind=elf,sm=60,file=" + root_ + "/none.co", clang_, ": No such file or directory"},
      {"bundler fails after creating its output", Image(), root_ + "/late", "bundler: failed late"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string output;
    unlink(out.c_str());
    unlink((clang_ + "/args").c_str());
    EXPECT_EQ(Run({"--image3", c.image, "--create", out, "--clang-path", c.clang}, output), 1) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_FALSE(util::Path::IsPathExists(out));
  }
  // A comma would make two names of one in the bundler's file lists.
  const std::string comma = root_ + "/out,x.fatbin";
  std::string refused;
  EXPECT_EQ(Run({"--image3", Image(), "--create", comma, "--clang-path", clang_}, refused), 1) << refused;
  EXPECT_NE(refused.find("Cannot bundle " + comma + ": the bundler takes no comma in a file name"),
            std::string::npos)
      << refused;
  EXPECT_FALSE(util::Path::IsPathExists(comma));
  // A refused image never reaches the bundler.
  EXPECT_FALSE(util::Path::IsPathExists(clang_ + "/args"));
  // A bundle already at the path that a failed run did not touch stays.
  Write(out, "earlier bundle", false);
  std::string output;
  EXPECT_EQ(Run({"--image3", Image(), "--create", out, "--clang-path", root_ + "/bad"}, output), 1) << output;
  EXPECT_EQ(Read(out), "earlier bundle");
}

}  // namespace
