// qxflash writing boards: updates of every family with their patches,
// encrypted images decrypted with a key the test makes, refusals that leave
// the flash untouched, retries, saves, erases, log writes, profiles, the
// UMC command, OPN-patched files and the password gates.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "tests/qxflash/support/flash_machine.h"

namespace {

using namespace flashtest;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
#define EXPECT_HAS(text, part) EXPECT_TRUE(Has(text, part)) << "missing: " << (part) << "\n--- in:\n" << (text)

uint16_t U16(const Bytes &b, size_t off) { return static_cast<uint16_t>(b[off] | b[off + 1] << 8); }
uint32_t SubsysId(const Bytes &b) { return U32(b, 0xBC) >> 5 & 0xFFFF; }
bool SignedAsTheToolDoes(const Bytes &flash) {
  return Bytes(flash.begin() + 0x400, flash.begin() + 0x410) == Signature(flash);
}
bool Blank(const Bytes &b, size_t from, size_t to) {
  return std::all_of(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to),
                     [](uint8_t x) { return x == 0xFF; });
}

TEST(QxflashUpdate, PellamAndQuenloPatches) {
  struct Case {
    BoardSpec board;
    Bytes image;
    uint16_t opn, devid, subsys;
  } cases[] = {
      // A normal QZ40 image: the Subsystem ID follows GPIO[1:0] (0: air-cooled).
      {Qz40Board(0x8285, "smn 0x5A514 0\n"), VtlbImage(0x8285), 0x8285, 0, 0x62B7},
      // QZ40_AI with 128 CUs and GPIO 1: OPN 0x8278, device and Subsystem ID 0x6211.
      {Qz40AiBoard(0x8278, "smn 0x5A514 1\n"), VtlbImage(0x8278), 0x8278, 0x6211, 0x6211},
      // A QZ40 HPC image on a C01 board with C-die 64 GB memory.
      {Qz40Board(0x8285, "smn 0x5D44C 0x9000\nsmn 0x140 0x4000000\nsmn 0x378C 0xFFF0\n"),
       VtlbImage(0x8285, true, 16), 0x8285, 0, 0x61D7},
      // VQL keeps the file's Subsystem ID.
      {VqlBoard(0x8377), VtlbImage(0x8377, false), 0x8377, 0, 0x6000},
  };
  for (const Case &c : cases) {
    Machine m;
    m.AddBoard(c.board);
    m.WriteFile("fw.bin", c.image);
    const auto run = m.Run({"--index", "0", "--update", "fw.bin"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_HAS(run.out, "SUCCESS: [adapter 0][10:00.0] write fw.bin to flash data success");
    const Bytes flash = m.Flash(0);
    EXPECT_EQ(U16(flash, kOpnAt), c.opn);
    if (c.devid != 0) {
      EXPECT_EQ(U16(flash, 0xAA), c.devid);
    }
    EXPECT_EQ(SubsysId(flash), c.subsys) << run.out;
    EXPECT_TRUE(SignedAsTheToolDoes(flash));
    EXPECT_TRUE(std::equal(c.image.begin() + 0x5000, c.image.end(), flash.begin() + 0x5000));
    EXPECT_EQ(m.LastStats(0).at("reprogrammed"), 0u);
  }
}

// Everything refused before the first erase: the flash keeps its bytes.
TEST(QxflashUpdate, RefusalsLeaveTheFlashUntouched) {
  const Bytes three_mib(0x300000, 0x11);
  const RsaKey key = MakeRsaKey();
  const Bytes encrypted = EncryptedFile(OrvikImage(0x8285), OrvikImage(0x8285), 0x5000, 4000, key);
  struct Case {
    const char *what;
    BoardSpec board;
    Bytes file;
    const char *text;
    bool force = false;  // past the family check, to the writer's own refusal
  } cases[] = {
      {"Orvik image, QZ40 board", Qz40Board(), OrvikImage(0x8180),
       "VBIOS CHECK FAIL: PspCookie error: 0x0 != 0x424c5456"},
      {"QZ40_AI image, QZ40 board", Qz40Board(), VtlbImage(0x8278),
       "\tERROR: QZ40 board Verify vbios failed. OPN val: 0x8285 file OPN val: 0x8278 \n"},
      {"VQL board, Pellam image", VqlBoard(), VtlbImage(0x8285, false),
       "\tERROR: VQL board Verify vbios failed. OPN val: 0x8377 file OPN val: 0x8285 \n"},
      {"Orvik board, QZ40 OPN", OrvikBoard(), OrvikImage(0x8285),
       "\tERROR: ORVIK board Verify vbios failed. OPN val: 0x8180 file OPN val: 0x8285 \n"},
      {"3 MiB without the magic", OrvikBoard(), three_mib,
       "ERROR: vbios file error,please check decrypt flag!!!", true},
      {"encrypted file, Pellam board", Qz40Board(0x8285, kProto), encrypted,
       "[ERROR]Don't support used the decypt vbios on PL/WK board. ", true},
      {"firmware keeps the bus", OrvikBoard(0x8180, "smu A 0x2 0\nsmu B 0x2 0\n"), OrvikImage(0x8180),
       "ERROR: [adapter 0][10:00.0] drv_spi_bus_req failed"},
      {"ROM controller never done", OrvikBoard(0x8180, "rom-never-done\n"), OrvikImage(0x8180),
       "WARNING!!!!!! ROM wait done timeout\nERROR: [adapter 0][10:00.0] unknown flash chip (JEDEC id 0x0)"},
      {"flash chip unknown", OrvikBoard(0x8180, "jedec 0x123456\n"), OrvikImage(0x8180),
       "ERROR: [adapter 0][10:00.0] unknown flash chip (JEDEC id 0x123456)"},
  };
  Bytes before(0x100000);
  for (size_t i = 0; i < before.size(); ++i)
    before[i] = static_cast<uint8_t>(i ^ (i >> 9));
  for (Case &c : cases) {
    Machine m;
    c.board.flash = before;
    m.AddBoard(c.board);
    m.WriteFile("fw.bin", c.file);
    std::vector<std::string> args = {"--index", "0", "--update", "fw.bin"};
    if (c.force)
      args.push_back("--force");
    const auto run = m.Run(args);
    EXPECT_EQ(run.status, 255) << c.what;
    EXPECT_HAS(run.out, c.text);
    EXPECT_TRUE(m.Flash(0) == before) << c.what;
  }
}

TEST(QxflashUpdate, EncryptedImageOnAProtoChip) {
  const RsaKey key = MakeRsaKey();
  const Bytes sign_enc = OrvikImage(0x8180, "113-Enc-A01");
  const Bytes sign = OrvikImage(0x8180, "113-Sign-A01");
  // 0x5000 plain bytes, then 4000 encrypted lines of 100 bytes, then plain:
  // more than 2 MiB in all.
  const Bytes file = EncryptedFile(sign_enc, sign, 0x5000, 4000, key);
  ASSERT_GT(file.size(), 0x200000u);
  Machine m;
  m.AddBoard(OrvikBoard(0x8180, kProto));
  m.WriteFile("enc.bin", file);
  // Without a configured key nothing is written.
  auto run = m.Run({"--index", "0", "--update", "enc.bin"});
  EXPECT_EQ(run.status, 255);
  EXPECT_HAS(run.out, "ERROR: no firmware decryption key is configured in /etc/qxflash/qxflash.conf");
  EXPECT_TRUE(Blank(m.Flash(0), 0, 0x100000));
  // A key others may read is refused.
  m.WriteSettings("", "", key.private_pem);
  chmod((m.root() + "/etc/qxflash/firmware.pem").c_str(), 0644);
  run = m.Run({"--index", "0", "--update", "enc.bin"});
  EXPECT_EQ(run.status, 255);
  EXPECT_HAS(run.out, "must be a regular file owned by root with mode 0600");
  EXPECT_TRUE(Blank(m.Flash(0), 0, 0x100000));
  chmod((m.root() + "/etc/qxflash/firmware.pem").c_str(), 0600);
  run = m.Run({"--index", "0", "--update", "enc.bin"});
  ASSERT_EQ(run.status, 0) << run.out;
  const Bytes flash = m.Flash(0);
  // The SIGN image, decrypted, with the patch of the chip's OPN.
  EXPECT_TRUE(std::equal(sign.begin() + 0x1000, sign.end(), flash.begin() + 0x1000));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(flash.data()) + 0x164), "113-Sign-A01");
  EXPECT_TRUE(SignedAsTheToolDoes(flash));
  EXPECT_FALSE(Has(run.out, "WARNING: chip is"));
  EXPECT_FALSE(Has(run.out, "BEGIN")) << "the key is never shown";
}

TEST(QxflashUpdate, SecureChipTakesTheSignEncImageOfADoubleFile) {
  const Bytes file = DoubleFile(OrvikImage(0x8180, "113-Enc-A01"), OrvikImage(0x8180, "113-Sign-A01"));
  for (bool proto : {false, true}) {
    Machine m;
    m.AddBoard(OrvikBoard(0x8180, proto ? kProto : ""));
    m.WriteFile("fw.bin", file);
    ASSERT_EQ(m.Run({"--index", "0", "--update", "fw.bin"}).status, 0);
    const Bytes flash = m.Flash(0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(flash.data()) + 0x164),
              proto ? "113-Sign-A01" : "113-Enc-A01");
  }
}

TEST(QxflashUpdate, FailedWriteCheckIsRetriedThreeTimes) {
  Machine m;
  m.AddBoard(OrvikBoard(0x8180, "flash-stuck-bit 0x7000\n"));
  m.WriteFile("fw.bin", OrvikImage(0x8180));
  const auto run = m.Run({"--index", "0", "--update", "fw.bin"});
  EXPECT_EQ(run.status, 255);
  EXPECT_HAS(run.out, "ERROR: write verified failed!");
  EXPECT_HAS(run.out, "WARNING: [adapter 0][10:00.0] Now,we will goto retry!!!");
  EXPECT_HAS(run.out, "ERROR: [adapter 0][10:00.0] write fw.bin to flash data failed");
  EXPECT_HAS(run.out, "-----------[ERROR] ZMU_0 burn vbios failed -----------");
  size_t retries = 0;
  for (size_t at = 0; (at = run.out.find("goto retry", at)) != std::string::npos; ++at)
    ++retries;
  EXPECT_EQ(retries, 2u);
  // The read-back is kept in a private directory, not in the working one.
  EXPECT_FALSE(testsupport::FileExists(m.Path("tmp.bin")));
  EXPECT_HAS(run.out, "NOTE: the read-back data is kept in " + m.root() + "/qxflash.");
}

TEST(QxflashFlash, SaveEraseAndLog) {
  Machine m;
  BoardSpec board = OrvikBoard();
  board.flash = OrvikImage(0x8180);
  m.AddBoard(board);
  auto run = m.Run({"--index", "0", "--save", "out.bin"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_HAS(run.out, "read_mode:0: 0x100000 bytes saved, checksum = 0x");
  EXPECT_HAS(run.out, "SUCCESS: [adapter 0][10:00.0] read flash data to out.bin success");
  const Bytes saved = m.ReadFile("out.bin");
  ASSERT_EQ(saved.size(), 0x100000u);
  EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 0xC0000, m.Flash(0).begin()));
  EXPECT_TRUE(std::all_of(saved.begin() + 0xC0000, saved.end(), [](uint8_t b) { return b == 0; }));

  run = m.Run({"--index", "0", "--update", "out.bin", "--erase"});
  EXPECT_EQ(run.status, 255);
  EXPECT_HAS(run.out, "ERROR: There are already other primary commands before the --erase command!");

  // A size beyond the chip erases the chip, and so does --erase alone: what
  // "chip erase success" reports is then true.
  run = m.Run({"--index", "0", "--erase", "4096"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_HAS(run.out, "erase 1024 KB success!");
  EXPECT_TRUE(Blank(m.Flash(0), 0, 0x100000));
  m.SetFlash(0, Bytes(0x100000, 0x5A));
  run = m.Run({"--index", "0", "--erase"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_HAS(run.out, "erase 1024 KB success!");
  EXPECT_HAS(run.out, "SUCCESS: [adapter 0][10:00.0] chip erase success");
  EXPECT_TRUE(Blank(m.Flash(0), 0, 0x100000));
  run = m.Run({"--index", "0", "--erase", "64"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_HAS(run.out, "erase 64 KB success!");

  // A log write on an area without the magic starts it at word 4.
  run = m.Run({"--index", "0", "--updateLogByData", "11223344aabbccdd55"});
  ASSERT_EQ(run.status, 0) << run.out;
  Bytes flash = m.Flash(0);
  EXPECT_EQ(U32(flash, 0xC0000 + 12), 0xADDFACEDu);
  EXPECT_EQ(U32(flash, 0xC0000 + 16), 0x11223344u);
  EXPECT_EQ(U32(flash, 0xC0000 + 20), 0xAABBCCDDu);
  EXPECT_EQ(U32(flash, 0xC0000 + 24), 0x55u);
  // The next one follows in the first free word.
  run = m.Run({"--index", "0", "--updateLogByData", "0badf00d"});
  ASSERT_EQ(run.status, 0) << run.out;
  flash = m.Flash(0);
  EXPECT_EQ(U32(flash, 0xC0000 + 16), 0x11223344u);
  EXPECT_EQ(U32(flash, 0xC0000 + 28), 0x0BADF00Du);
  EXPECT_EQ(m.LastStats(0).at("erases"), 0u) << "an append needs no erase";

  run = m.Run({"--index", "0", "--eraseFlashLog"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_HAS(run.out, "SUCCESS: [adapter 0][10:00.0] log erase success");
  EXPECT_TRUE(Blank(m.Flash(0), 0xC0000, 0xD0000));
}

TEST(QxflashFlash, LogWithoutRoomFailsBeforeWriting) {
  Machine m;
  Bytes flash(0x100000, 0xFF);
  PutU32(flash, 0xC0000 + 12, 0xADDFACED);
  for (size_t w = 4; w < 16380; ++w)
    PutU32(flash, 0xC0000 + 4 * w, static_cast<uint32_t>(w));
  BoardSpec board = OrvikBoard();
  board.flash = flash;
  m.AddBoard(board);
  const auto run = m.Run({"--index", "0", "--updateLogByData", "0102030405060708090a0b0c0d0e0f10"});
  EXPECT_EQ(run.status, 255);
  EXPECT_HAS(run.out, "ERROR: not enough space for saving log!!!!");
  EXPECT_HAS(run.out, "ERROR: [adapter 0][10:00.0] write log to flash failed");
  EXPECT_TRUE(m.Flash(0) == flash);
}

TEST(QxflashFlash, ProfilesPatchTheirRegion) {
  Machine m;
  m.AddBoard(OrvikBoard());
  m.WriteSettings("tarel-test-1", "");
  Bytes repair(0x10000, 0x22);
  m.WriteFile("hbm.bin", repair);
  // Flash addresses of the HBM repair area land in it; one outside it is
  // refused, a value of all ones skipped.
  testsupport::WriteFileText(m.Path("hbm.csv"), "0xD0010,12345678\n0xC0000,1\n0xD0020,ffffffff\n\n");
  auto run = m.Run({"--index", "0", "--updateHbmRprByFile", "hbm.bin", "--profile", "hbm.csv"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_HAS(run.out, "ERROR: ist.addr(0xc0000) out of flash range(0xe0000)");
  const Bytes flash = m.Flash(0);
  EXPECT_EQ(U32(flash, 0xD0010), 0x12345678u);
  EXPECT_EQ(U32(flash, 0xD0020), 0x22222222u);
  EXPECT_TRUE(Blank(flash, 0xC0000, 0xD0000));
  EXPECT_TRUE(Blank(flash, 0, 0xC0000));
}

TEST(QxflashFlash, UmcCommand) {
  struct Case {
    std::vector<std::string> args;
    int status;
    uint8_t ecc_before, ecc_after;  // byte 1 of the UMC parameter block
    const char *text;
  } cases[] = {
      {{"--index", "0", "--umc", "--ecc", "off"}, 0, 0, 1, "INFO: umc ecc off"},
      {{"--index", "0", "--umc", "--ecc", "on"}, 0, 1, 1,
       "Warning: Can't set ecc to 'on' on the board that utilizes C-die DDR memory!"},
      {{"--index", "0", "--umc", "--board"}, 0, 0, 0, "INFO: umc board type is 2"},
      {{"--index", "0", "--umc"}, 255, 0, 0, "ERROR: The --umc must work with \"--ecc|--rate|--board\""},
  };
  for (const Case &c : cases) {
    Machine m;
    BoardSpec board = Qz40Board(0x8285, "smn 0x140 0x4000000\n");  // C-die memory
    board.flash = VtlbImage(0x8285);
    board.flash[kUmcAt + 1] = c.ecc_before;
    m.AddBoard(board);
    const auto run = m.Run(c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_HAS(run.out, c.text);
    EXPECT_EQ(m.Flash(0)[kUmcAt + 1], c.ecc_after) << c.args.back();
  }
}

TEST(QxflashFlash, UnknownDataRateFailsTheUpdateAndItsRetries) {
  Machine m;
  m.AddBoard(Qz40Board());
  m.WriteFile("fw.bin", VtlbImage(0x8285));
  const auto run = m.Run({"--index", "0", "--update", "fw.bin", "--rate", "13000"});
  EXPECT_EQ(run.status, 255);
  EXPECT_HAS(run.out, "ERROR: write unknown gddr6 data rate: 13000 Mbps");
  EXPECT_HAS(run.out, "ERROR: [adapter 0][10:00.0] write fw.bin to flash data failed");
  EXPECT_TRUE(Blank(m.Flash(0), 0, 0x100000));
}

TEST(QxflashPasswords, OpnToFileNeedsTheOpnPassword) {
  Machine m;
  m.AddBoard(OrvikBoard());
  m.WriteSettings("tarel-test-1", "morbek-test-2");
  m.WriteFile("a.bin", OrvikImage(0x8176));
  struct Case {
    std::string input;
    bool written;
  } cases[] = {{"morbek-test-2\n", true}, {"morbek-test\n", false}, {"wrong\n", false}, {"", false}};
  for (const Case &c : cases) {
    std::remove(m.Path("b.bin").c_str());
    const auto run = m.Run({"--opn", "8180", "--in", "a.bin", "--of", "b.bin"}, c.input);
    EXPECT_HAS(run.out, "Dangerous,please input the password:");
    if (!c.written) {
      EXPECT_EQ(run.status, 255);
      EXPECT_HAS(run.out, "Error: Incorrect password!!!");
      EXPECT_FALSE(testsupport::FileExists(m.Path("b.bin")));
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_HAS(run.out, "SUCCESS: OPN: 0x8180 TO b.bin");
    const Bytes out = m.ReadFile("b.bin");
    ASSERT_EQ(out.size(), 0x100000u);
    EXPECT_EQ(U32(out, 0x64), 0x8180u);
    EXPECT_EQ(U16(out, 0xAA), 0x51B7);
  }
  EXPECT_TRUE(Blank(m.Flash(0), 0, 0x100000));
}

TEST(QxflashPasswords, NothingConfiguredRefusesEveryEntry) {
  Machine m;
  m.AddBoard(OrvikBoard());
  m.WriteFile("log.bin", Bytes(0x10000, 0x33));
  const auto run = m.Run({"--index", "0", "--updateLogByFile", "log.bin"}, "tarel482;\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_HAS(run.out, "Error: Incorrect password!!!");
  EXPECT_TRUE(Blank(m.Flash(0), 0, 0x100000));
}

TEST(QxflashUpdate, ResetAndRebootAfterTheUpdate) {
  Machine m;
  m.AddBoard(OrvikBoard());
  m.WriteFile("fw.bin", OrvikImage(0x8180));
  const auto run = m.Run({"--index", "0", "--update", "fw.bin", "--reset", "--reboot"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_HAS(run.out, "-----------[OK] ZMU_0 burn vbios successful -----------");
  EXPECT_HAS(run.out, "---------------- Reset ZMU0 Start ------------- ");
  EXPECT_HAS(run.out, "Smn reset zmu board successful! ");
  EXPECT_HAS(run.out, "---------------- System reboot Start ------------- ");
  EXPECT_EQ(testsupport::FileText(m.Path(".qxsim/reboot.log")), "reboot\n");
}

}  // namespace
