// qxflash over simulated machines: the frame's module choice, the
// information commands, flash round trips of every board family, the
// refusals that leave the flash untouched, and the exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/qxflash/support/flash_machine.h"

namespace {

using namespace flashtest;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

#define EXPECT_HAS(text, part) EXPECT_TRUE(Has(text, part)) << "missing: " << (part) << "\n--- in:\n" << (text)

TEST(QxflashFrame, ModuleHelpNeedsNoBoardOfItsFamily) {
  Machine m;
  m.AddBoard(OrvikBoard());
  const auto run = m.Run({"plflash"});
  EXPECT_EQ(run.status, 0);
  EXPECT_HAS(run.out, "QxFlash version");
  EXPECT_HAS(run.out, "MARAVEL VBIOS Update Utility. Help info");
  EXPECT_HAS(run.out, "--board [type]: ");
}

TEST(QxflashFrame, NoAcceleratorFails) {
  Machine m;
  const auto run = m.Run({"--list"});
  EXPECT_EQ(run.status, 255);
  EXPECT_HAS(run.out, "[ERROR]:search device Failed");
  EXPECT_HAS(run.out, "[ERROR]:SMN Init failed !");
}

TEST(QxflashFrame, IndexBeyondTheAdapters) {
  Machine m;
  m.AddBoard(OrvikBoard());
  m.AddBoard(OrvikBoard());
  const auto run = m.Run({"--index", "9", "--list"});
  EXPECT_EQ(run.status, 255);
  EXPECT_HAS(run.out, "bigger than total num: 2");
  EXPECT_HAS(run.out, "[ERROR] Failed obtain ZMU adapter! ");
}

TEST(QxflashFrame, NineAdaptersAreRefused) {
  Machine m;
  for (int i = 0; i < 9; ++i)
    m.AddBoard(OrvikBoard());
  const auto run = m.Run({"--list"});
  EXPECT_EQ(run.status, 255);
  EXPECT_HAS(run.out, "ERROR: Total 9 compute adapters present in system. ");
}

TEST(QxflashInfo, ListShowsEveryFamily) {
  Machine m;
  m.AddBoard(Qz40Board());
  m.AddBoard(Qz40AiBoard());
  m.AddBoard(VqlBoard());
  const auto run = m.Run({"--list"});
  EXPECT_EQ(run.status, 0);  // an information command that ran is a success
  EXPECT_HAS(run.out, "Total 3 MARAVEL compute adapters present in system: ");
  EXPECT_HAS(run.out, "   0    10:00.0   61B7     QZ40(slave)    GD25Q80C    1048576\n");
  // The chip name follows the device id, whose table knows no QZ40_AI id.
  EXPECT_HAS(run.out, "   1    11:00.0   6211     QZ40(slave)    GD25Q80C    1048576\n");
  EXPECT_HAS(run.out, "   2    12:00.0   6320   QUENLO(slave)    GD25Q80C    1048576\n");
}

TEST(QxflashFrame, IndexAChoosesTheFirstKnownBoard) {
  Machine m;
  m.AddBoard({0x7A5C, 0x5AB7, "", {}});  // empty efuses, device id without an OPN
  m.AddBoard(OrvikBoard());
  // The Orvik module is the one that warns about --board.
  const auto run = m.Run({"--index", "a", "--board", "3", "--save", "x.bin"});
  EXPECT_HAS(run.out, "[ERROR]: Unknown board[device type: 0x0] ");
  EXPECT_HAS(run.out, "Warning: --board [type] Not support command on Orvik board! ");
}

TEST(QxflashFrame, NonRootIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "runs only where it can drop root";
  Machine m;
  // The build tree may lie in a directory only root can enter (a private
  // clone): the unprivileged run takes a copy of the program from a
  // directory of its own.
  char dir[] = "/tmp/qxflash-nonroot-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chmod(dir, 0755), 0);
  const std::filesystem::path program = std::filesystem::path(dir) / "qxflash";
  std::filesystem::copy_file(QXT_QXFLASH, program);
  std::filesystem::permissions(program, std::filesystem::perms(0755));
  const pid_t pid = fork();
  if (pid == 0) {
    // Outside a simulated machine the frame insists on root.
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(3);
    unsetenv("QXSIM_ROOT");
    execl(program.c_str(), program.c_str(), "--list", nullptr);
    _exit(4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
}

TEST(QxflashInfo, SecurityOpnAndVersions) {
  Machine m;
  BoardSpec pellam = Qz40Board(0x8285, kProto);
  pellam.flash = VtlbImage(0x8285);
  m.AddBoard(pellam);
  BoardSpec other = Qz40Board(0x8285, "smn 0x38101C0 0x180000\n");  // FRA and SECURE: SECURE wins
  m.AddBoard(other);
  // Information commands that ran end the tool with status 0.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"--version"}, {"--index", "0", "--opnInfo"}, {"--securityState"}}) {
    const auto info = m.Run(args);
    EXPECT_EQ(info.status, 0) << args.back() << "\n" << info.out;
  }
  auto run = m.Run({"--securityState"});
  EXPECT_HAS(run.out, "Total 2 MARAVEL compute adapters present in system, Print security state: \n");
  EXPECT_HAS(run.out, "adapter 0 10:00.0 Security state: PROTO\n");
  EXPECT_HAS(run.out, "adapter 1 11:00.0 Security state: SECURE\n");
  run = m.Run({"--index", "0", "--opnInfo"});
  EXPECT_HAS(run.out, "adapter 0 10:00.0: 8285\n");
  run = m.Run({"--index", "0", "--allInfo"});
  EXPECT_HAS(run.out, "adapter    0; BUSID  10:00.0; PCCID=61B77A5C \n\n");
  EXPECT_HAS(run.out, "\tAsic Family                      : Qxzmu (Slave) \n");
  EXPECT_HAS(run.out, "\tFlash Type                       : GD25Q80C      \n");
  EXPECT_HAS(run.out, "\tProduct Name                     : Zmu Pellam test board 8285\n");
  EXPECT_HAS(run.out, "\tHierarchy ID                     : Normal computing Device\n");
  EXPECT_HAS(run.out, "\tVBios inforom Version            : 0102          \n");
  EXPECT_HAS(run.out, "\tSubsystem ID                     : 6000          \n");
}

TEST(QxflashInfo, FileListingsOfEachForm) {
  Machine m;
  m.AddBoard(OrvikBoard());
  m.WriteFile("double.bin", DoubleFile(OrvikImage(0x8180, "113-Enc-A01"), OrvikImage(0x8176, "113-Sign-A01")));
  const auto run = m.Run({"--fileVbiosInfo", "double.bin"});
  EXPECT_HAS(run.out, "Print double.bin vbios version: \nFile(double.bin) size  : 2097152\n");
  EXPECT_HAS(run.out, "\tVBios P/N                : 113-Enc-A01   \n");
  EXPECT_HAS(run.out, "\n--Print the vbios info of the rear 1M firmware file: \n");
  EXPECT_HAS(run.out, "\tVBios P/N            : 113-Sign-A01  \n");
  EXPECT_HAS(run.out, "\tProduct Name         : Zmu Orvik test board 8176\n");
}

TEST(QxflashInfo, VtlbDirectoryChecks) {
  Machine m;
  m.AddBoard(Qz40Board());
  Bytes sixteen = VtlbImage(0x8285);
  PutU32(sixteen, kVtlbAt + 8, 16);
  m.WriteFile("sixteen.bin", sixteen);
  auto run = m.Run({"--fileVbiosInfo", "sixteen.bin"});
  EXPECT_HAS(run.out, "VBIOS CHECK FAIL: TotalEntries: 0x10 > 0xf");
  m.WriteFile("good.bin", VtlbImage(0x8285));
  run = m.Run({"--index", "0", "--verify", "good.bin"});
  EXPECT_HAS(run.out, "QZ40_AI/QZ40 board[Efuse chip opn: 8285]. Verify vbios file: \n");
  EXPECT_HAS(run.out, "SUCCESS: adapter 0 verify good.bin PASS, Can update firmware. \n");
  m.WriteFile("ai.bin", VtlbImage(0x8278));
  run = m.Run({"--index", "0", "--verify", "ai.bin"});
  EXPECT_HAS(run.out, "ERROR: adapter 0 verify ai.bin Unusable, Don't update firmware!!!!!! \n");
}

// Two Pellam images that differ only in the OPN word pass with a note; the
// same difference fails for Quenlo images.
TEST(QxflashInfo, TwoFileComparisons) {
  Bytes a = VtlbImage(0x8285), b = VtlbImage(0x8275);
  for (bool quenlo : {false, true}) {
    Machine m;
    m.AddBoard(quenlo ? VqlBoard() : Qz40Board());
    m.WriteFile("a.bin", a);
    m.WriteFile("b.bin", b);
    const auto run = m.Run({"--compare", "a.bin", "b.bin"});
    EXPECT_HAS(run.out, "Maravel Firmware Comparison. Comparing a.bin with b.bin: \n");
    if (quenlo) {
      EXPECT_HAS(run.out, "\nNote: Vbios files compare-------------------------Mismatch \n");
    } else {
      EXPECT_HAS(run.out, "\t\tOnly Opn value does not match, Perhaps manually modified while burning VBIOS! \n");
      EXPECT_HAS(run.out, "\nNote: Vbios files compare-------------------------PASS \n");
    }
  }
}

TEST(QxflashInfo, CompareWithTheFlash) {
  Machine m;
  BoardSpec board = OrvikBoard();
  board.flash = OrvikImage(0x8180);
  m.AddBoard(board);
  m.WriteFile("same.bin", OrvikImage(0x8176));  // differs only before the PSP data
  Bytes changed = OrvikImage(0x8180);
  changed[0x9000] ^= 1;
  m.WriteFile("changed.bin", changed);
  auto run = m.Run({"--index", "0", "--compare", "same.bin"});
  EXPECT_HAS(run.out, "----- Compare the vbios file with flash(ZMU adapter 0) ----- \n");
  EXPECT_HAS(run.out, "Note: Vbios file and rom compare-------------------------PASS \n");
  run = m.Run({"--index", "0", "--compare", "changed.bin"});
  EXPECT_HAS(run.out, "addr=0x9000,buf1[9000]=0x");
  EXPECT_HAS(run.out, "Note: Vbios files and rom compare-------------------------Mismatch \n");
  // The flash copy lived in a private directory that is gone again.
  EXPECT_FALSE(testsupport::FileExists(m.Path("temp_vbios_rom.bin")));
}

// A comparison names the file it could not open or read, and a file that
// ends before the compared 768 KiB is not taken as padded with zeros.
TEST(QxflashInfo, ComparisonsNameTheFileTheyCannotRead) {
  struct Case {
    const char *family;
    BoardSpec board;
    Bytes image;
  };
  const Case cases[] = {
      {"orvik", OrvikBoard(), OrvikImage(0x8180)},
      {"pellam", Qz40Board(), VtlbImage(0x8285)},
      {"quenlo", VqlBoard(), VtlbImage(0x8377)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.family);
    Machine m;
    BoardSpec board = c.board;
    board.flash = c.image;
    m.AddBoard(board);
    m.WriteFile("good.bin", c.image);
    m.WriteFile("short.bin", Bytes(c.image.begin(), c.image.begin() + 0x1000));
    m.WriteFile("short2.bin", Bytes(c.image.begin(), c.image.begin() + 0x1000));

    auto run = m.Run({"--compare", "good.bin", "missing.bin"});
    EXPECT_HAS(run.out, "ERROR: open file missing.bin failed\n");
    EXPECT_FALSE(Has(run.out, "segm compare")) << run.out;

    run = m.Run({"--compare", "short.bin", "short2.bin"});
    EXPECT_HAS(run.out, "segm compare:  \nERROR: read file short.bin failed\n");
    EXPECT_FALSE(Has(run.out, "Note: Vbios files compare")) << run.out;

    run = m.Run({"--index", "0", "--compare", "missing.bin"});
    EXPECT_HAS(run.out, "ERROR: open file missing.bin failed\n");
    EXPECT_FALSE(Has(run.out, "rom compare")) << run.out;

    run = m.Run({"--index", "0", "--compare", "short.bin"});
    EXPECT_HAS(run.out, "ERROR: read file short.bin failed\n");
    EXPECT_FALSE(Has(run.out, "rom compare")) << run.out;

    // The whole image still compares as before.
    run = m.Run({"--index", "0", "--compare", "good.bin"});
    EXPECT_HAS(run.out, "Note: Vbios file and rom compare-------------------------PASS \n");
  }
  // An Orvik file over 2 MiB without the magic is refused for what it is,
  // not as a failed decryption as well.
  Machine m;
  m.AddBoard(OrvikBoard());
  m.WriteFile("plain3m.bin", Bytes(0x300000, 0x11));
  const auto run = m.Run({"--index", "0", "--compare", "plain3m.bin"});
  EXPECT_HAS(run.out, "ERROR: vbios file error, please check decrypt flag!!!\n");
  EXPECT_FALSE(Has(run.out, "decrypt failed")) << run.out;
  EXPECT_FALSE(Has(run.out, "rom compare")) << run.out;
}

// One firmware update per family: the flash holds the file's image with the
// family's patches and a fresh signature, every page programmed once.
TEST(QxflashUpdate, OrvikImageIsPatchedToTheChipOpn) {
  Machine m;
  m.AddBoard(OrvikBoard(0x8180));
  const Bytes image = OrvikImage(0x8180);
  m.WriteFile("fw.bin", image);
  const auto run = m.Run({"--index", "0", "--update", "fw.bin"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_HAS(run.out, "---------------- Update vbios Start ------------- ");
  EXPECT_HAS(run.out, "100000/100000h bytes programmed");
  EXPECT_HAS(run.out, "write verified success!");
  EXPECT_HAS(run.out, "SUCCESS: [adapter 0][10:00.0] write fw.bin to flash data success");
  const Bytes flash = m.Flash(0);
  EXPECT_EQ(U32(flash, 0x64), 0x8180u);
  EXPECT_EQ(flash[0xAA] | flash[0xAB] << 8, 0x51B7);
  EXPECT_EQ(Bytes(flash.begin() + 0x400, flash.begin() + 0x410), Signature(flash));
  EXPECT_TRUE(std::equal(image.begin() + 0x5000, image.end(), flash.begin() + 0x5000));
  EXPECT_TRUE(std::all_of(flash.begin() + 0xC0000, flash.end(), [](uint8_t b) { return b == 0xFF; }));
  const auto stats = m.LastStats(0);
  EXPECT_EQ(stats.at("programs"), 0xC0000u / 256);
  EXPECT_EQ(stats.at("reprogrammed"), 0u);
}

}  // namespace
