// The flash tool's device-access library in-process over a simulated
// machine: the SMN window, SPI flash transfers, SMU messages, MP0 register
// requests, board identification, crypto helpers and postcodes.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/abi/zmu_ids.h"
#include "qxflash/base.h"
#include "qxflash/common_api.h"
#include "qxflash/crc16f.h"
#include "qxflash/flash.h"
#include "qxflash/interface.h"
#include "qxflash/libsmn.h"
#include "qxflash/misc.h"
#include "qxflash/postcode_analysis.h"
#include "tests/qxflash/support/flash_machine.h"

namespace {

using namespace flashtest;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A machine whose boards the library opens in this process.
class Library : public ::testing::Test {
 protected:
  void Open(const std::vector<BoardSpec> &boards) {
    for (const BoardSpec &b : boards)
      machine_.AddBoard(b);
    setenv("QXSIM_ROOT", machine_.root().c_str(), 1);
    ASSERT_EQ(SmnInit(), 0);
    open_ = true;
    set_dieid(0);
  }
  void Close() {
    if (open_)
      SmnDestroy();
    open_ = false;
  }
  void TearDown() override {
    Close();
    unsetenv("QXSIM_ROOT");
  }
  static void Capture() { testing::internal::CaptureStdout(); }
  static std::string Captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  Machine machine_;
  bool open_ = false;
};

TEST_F(Library, SmnWindowWidths) {
  Open({OrvikBoard(0x8180, "smn 0x1000 0x11223344\n")});
  EXPECT_EQ(SmnRead(0, 0x1002), 0x11223344u) << "a 32-bit read of an unaligned address is the dword";
  EXPECT_EQ(SmnRead16(0, 0x1002), 0x1122u);
  EXPECT_EQ(SmnRead8(0, 0x1001), 0x33u);
  SmnWrite16(0, 0x1002, 0xAABB);
  EXPECT_EQ(SmnRead(0, 0x1000), 0xAABB3344u) << "offset 2 keeps the lower half";
  SmnWrite16(0, 0x1000, 0x5566);
  EXPECT_EQ(SmnRead(0, 0x1000), 0xAABB5566u) << "offset 0 keeps the upper half";
  SmnWrite8(0, 0x1003, 0x77);
  EXPECT_EQ(SmnRead(0, 0x1000), 0x77u) << "a byte write clears the rest of the dword";
}

TEST_F(Library, AdapterThatWasNotPreparedFailsItsAccesses) {
  Open({OrvikBoard()});
  Capture();
  uint32_t out = 1;
  EXPECT_EQ(SmnRead(3, 0x1000), 0u);
  EXPECT_EQ(SmnRead32(3, 0x1000, &out), 0xFFFFFFFFu);
  EXPECT_EQ(SmnWrite32(3, 0x1000, 1), -1);
  EXPECT_TRUE(Has(Captured(), "[ERROR]:Adapter BAR init failed, smn access failed! \n\n"));
}

TEST_F(Library, LockFilesAndDecoding) {
  Open({OrvikBoard(), OrvikBoard()});
  struct stat st;
  EXPECT_EQ(stat((machine_.root() + "/var/lock/maravel-libtune/Zmu1-smnbus_lock-1").c_str(), &st), 0);
  const Bytes config = machine_.ReadFile("sys/bus/pci/devices/" + machine_.Bus(1) + "/config");
  EXPECT_EQ(config[4] & 7, 7) << "I/O, memory and bus master are switched on";
  Close();
  const std::string log = testsupport::FileText(machine_.root() + "/var/log/maravel-libtune/Zmu0-smnbus_info.log");
  EXPECT_TRUE(Has(log, ": ZMU 0 SMN bus init!\n")) << log;
  EXPECT_TRUE(Has(log, ": ZMU 0 SMN bus destory!\n")) << log;
}

TEST_F(Library, FlashPagesAndEraseBlocks) {
  Bytes flash(0x100000);
  for (size_t i = 0; i < flash.size(); ++i)
    flash[i] = static_cast<uint8_t>(i);
  BoardSpec board = OrvikBoard();
  board.flash = flash;
  Open({board});
  // An erase of 5000 bytes in 4 KiB units from 0x1100 takes the blocks at
  // 0x1000 and 0x2000.
  ASSERT_EQ(drv_flash_chip_erase(0x1100, 5000, 0x20, 0x1000), 0);
  Bytes now = machine_.Flash(0);
  EXPECT_EQ(now[0xFFF], flash[0xFFF]);
  EXPECT_TRUE(std::all_of(now.begin() + 0x1000, now.begin() + 0x3000, [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(now[0x3000], flash[0x3000]);
  // A write of 300 bytes programs one whole page only.
  Bytes data(512, 0x5A);
  ASSERT_EQ(drv_flash_write_data(data.data(), 0x1000, 300), 0);
  now = machine_.Flash(0);
  EXPECT_EQ(now[0x10FF], 0x5A);
  EXPECT_EQ(now[0x1100], 0xFF);
  // A read of 300 bytes reads two pages into the buffer.
  Bytes back(512, 0);
  ASSERT_EQ(drv_flash_read_data(back.data(), 0x1000, 300), 0);
  EXPECT_EQ(back[0xFF], 0x5A);
  EXPECT_EQ(back[0x1FF], 0xFF);
  Close();
  const auto stats = machine_.LastStats(0);
  EXPECT_EQ(stats.at("programs"), 1u);
  EXPECT_EQ(stats.at("reads"), 2u);
  EXPECT_EQ(stats.at("erases"), 2u);
}

TEST_F(Library, FlashIdentity) {
  struct Case {
    const char *conf;
    const char *name;
    uint32_t size;
  } cases[] = {{"", "GD25Q80C", 0x100000}, {"jedec 0x142020\n", "M25P80", 0x100000},
               {"jedec 0x1540C8\n", "GD25Q16C", 0x100000}, {"jedec 0x123456\n", "UNKNOWN", 0}};
  std::vector<BoardSpec> boards;
  for (const Case &c : cases)
    boards.push_back(OrvikBoard(0x8180, c.conf));
  Open(boards);
  for (size_t i = 0; i < std::size(cases); ++i) {
    flash_info_t info{};
    drv_get_flashinfo(static_cast<int>(i), 0, &info);
    EXPECT_STREQ(info.name, cases[i].name);
    EXPECT_EQ(info.size, cases[i].size);
  }
}

// The SPI bus hand-over: firmware status, version, mailbox answers.
TEST_F(Library, SpiBusRequest) {
  struct Case {
    const char *conf;
    int result;
    const char *text;
    bool released;  // 0x50 0 was sent
  } cases[] = {
      {"", 0, "", true},
      {"smu-version 0x30401\n", 1, "", false},
      {"smn 0x3B10024 0\n", 0, "", false},
      {"smn 0x3B10024 0xFFFFFFFE\n", 2, "WARNING: check and disable pmfw timeout", false},
      {"smu A 0x2 0x7\n", -1, "ERROR: MSG_VAL=0x7\nERROR: CMD=0x2,MSG=31\nERROR: disable_pmfw failed", false},
      {"smu A 0x2 0\n", 0, "", true},  // mailbox B answers instead
      {"smu A 0x2 0\nsmu B 0x2 0\n", 2, "WARNING: check and disable pmfw timeout", false},
      {"smu A 0x2 0\nsmu B 0x2 0x9\n", -1, "ERROR: MSG_VAL=0x9\nERROR: CMD=0x2,MSG=42\nERROR: disable_pmfw failed", false},
      {"smu A 0x50 0\n", 2, "WARNING: check and disable pmfw timeout", true},
  };
  std::vector<BoardSpec> boards;
  for (const Case &c : cases)
    boards.push_back(OrvikBoard(0x8180, c.conf));
  Open(boards);
  for (size_t i = 0; i < std::size(cases); ++i) {
    set_dieid(static_cast<uint8_t>(i));
    Capture();
    const int rc = drv_spi_bus_req();
    drv_spi_bus_release();
    const std::string out = Captured();
    EXPECT_EQ(rc, cases[i].result) << i;
    EXPECT_TRUE(Has(out, cases[i].text)) << i << ": " << out;
  }
  Close();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string log = machine_.StatsText(static_cast<int>(i));
    EXPECT_EQ(Has(log, "smu A 0x50 0x0"), cases[i].released) << i << ": " << log;
    // Only a bus this tool asked for is handed back.
    EXPECT_EQ(Has(log, "smu A 0x50 0x1"), cases[i].released) << i << ": " << log;
  }
}

TEST_F(Library, RegisterRequestsThroughMp0) {
  BoardSpec nesta = VqlBoard(0x8377, "smn 0x3A0008C 0x44\n");
  Open({OrvikBoard(0x8180, "smn 0x3A0008C 0x55\n"), nesta});
  EXPECT_EQ(fw_read(0x3A0008C, 1), 0x55u);
  EXPECT_EQ(fw_write(0x3A0008C, 0x57, 2), 0);
  EXPECT_EQ(smn_read32(0x3A0008C), 0x57u);
  set_dieid(1);
  EXPECT_EQ(fw_read(0x3A0008C, 1), 0x44u);
  Bytes page(4096, 0);
  EXPECT_EQ(action_loadfw_struct(page.data(), 4096), 0);
  Close();
  EXPECT_TRUE(Has(machine_.StatsText(0), "mp0 584\nmp0 584\n"));
  EXPECT_TRUE(Has(machine_.StatsText(1), "mp0 616\nmp0 4096\nmp0 0\n"));
}

TEST_F(Library, Mp0ThatRefusesTheProgram) {
  Open({OrvikBoard(0x8180, "mp0-refuses\n")});
  Capture();
  EXPECT_EQ(fw_read(0x3A0008C, 1), 0xFFFFFFFFu);
  EXPECT_EQ(fw_write(0x3A0008C, 1, 2), -1);
  EXPECT_TRUE(Has(Captured(), "[ERROR]:VBIOS not support!\n\n"));
}

TEST_F(Library, BoardOpn) {
  struct Case {
    uint16_t device;
    const char *conf;
    uint16_t opn;
    const char *text;
  } cases[] = {
      {0x61B7, "smn 0x5D5C4 0x84FF8000\n", 0x84FF, ""},
      {0x61B7, "smn 0x5D5C4 0x00008201\n", 0x8201, ""},
      {0x51B7, "smn 0x5D6D0 0x81800000\n", 0x8180, ""},
      {0x5AB7, "", 0, "ERROR: Unrecognized adapter deviceId. "},
      {0x54B7, "", 0x8176, "[WARNING]Efuse did not burn. Get Vbios Board device id: 0x54b7 "},
  };
  std::vector<BoardSpec> boards;
  for (const Case &c : cases)
    boards.push_back({ZMU_VENDOR_ID, c.device, c.conf, {}});
  Open(boards);
  for (size_t i = 0; i < std::size(cases); ++i) {
    Capture();
    EXPECT_EQ(drv_get_real_board_opn(static_cast<int>(i)), cases[i].opn) << i;
    EXPECT_TRUE(Has(Captured(), cases[i].text)) << i;
  }
}

TEST_F(Library, GpioBoardCodeNeedsThreeEqualSamples) {
  Open({Qz40Board(0x8285, "reads 0x5A514 1 1 2\n"), Qz40Board(0x8285, "reads 0x5A514 6 6 6\n")});
  int code = -1;
  EXPECT_EQ(drv_read_gpio_board_type(&code), -1);
  set_dieid(1);
  EXPECT_EQ(drv_read_gpio_board_type(&code), 0);
  EXPECT_EQ(code, 2);
}

TEST_F(Library, BoardResetWithoutDriverGoesThroughMp0) {
  Open({OrvikBoard(0x8180, "smn 0x3A0008C 0x10\n"), OrvikBoard(0x8180, "vbios-reset-never-done\n")});
  Capture();
  zmu_reset_board(0);
  zmu_reset_board(1);
  const std::string out = Captured();
  EXPECT_TRUE(Has(out, "Smn reset ZMU board(dieid:0): \nReset MP1 by MP0 success!\n.\nSmn reset zmu board successful! ")) << out;
  EXPECT_TRUE(Has(out, std::string(20, '.') + "\nERROR: Wait vbios reset done timeout! ")) << out;
}

TEST(LibraryTables, BoardTypesAndChipNames) {
  struct {
    uint16_t opn;
    int type;
  } opns[] = {{0x8100, 1}, {0x81FF, 1}, {0x8275, 2}, {0x8285, 2}, {0x8277, 3}, {0x8278, 3},
              {0x8375, 3}, {0x8377, 4}, {0x8385, 4}, {0x8200, 0}};
  for (const auto &c : opns)
    EXPECT_EQ(drv_get_devtype_via_opn(c.opn), c.type) << std::hex << c.opn;
  struct {
    uint16_t devid;
    const char *name;
  } names[] = {{0, "NULL"}, {0x5FFF, "Orvik(slave)"}, {0x61B7, "QZ40(slave)"}, {0x6320, "QUENLO(slave)"},
               {0x6400, "NULL"}, {0x6000, "Orvik(slave)"}};
  for (const auto &c : names)
    EXPECT_STREQ(drv_match_chip_name(c.devid), c.name) << std::hex << c.devid;
  EXPECT_EQ(drv_match_chip_name(0x6500), nullptr);
  struct {
    uint16_t chip, file;
    int result;
  } verify[] = {{0x8180, 0x8176, 0}, {0x8180, 0x8285, -1}, {0x8285, 0x8275, 0}, {0x8285, 0x8278, -1},
                {0x8278, 0x8375, 0}, {0x8377, 0x8180, -1}, {0x9000, 0x1234, 0}};
  for (const auto &c : verify)
    EXPECT_EQ(drv_verify_vbios_opn_valu(c.chip, c.file), c.result) << std::hex << c.chip << " " << c.file;
}

// The distribution is the one /etc/issue names, Ubuntu before NFSChina;
// os-release does not count.
TEST(LibraryTables, OsNameFromTheIssueFile) {
  struct {
    const char *issue;  // nullptr: no file
    const char *os_release;
    const char *name;
  } cases[] = {
      {"Ubuntu 22.04.4 LTS \\n \\l\n", "", "Ubuntu"},
      {"Welcome\nNFSChina Server V7\n", "", "NFSChina"},
      {"NFSChina on Ubuntu\n", "", "Ubuntu"},
      {"ubuntu\n", "", "CentOS"},
      {"Debian GNU/Linux 12 \\n \\l\n", "NAME=\"Ubuntu\"\nID=ubuntu\n", "CentOS"},
      {nullptr, "NAME=\"Ubuntu\"\n", "CentOS"},
  };
  for (const auto &c : cases) {
    Machine m;
    std::filesystem::create_directories(m.root() + "/etc");
    if (c.issue != nullptr) {
      ASSERT_TRUE(testsupport::WriteFileText(m.root() + "/etc/issue", c.issue));
    }
    ASSERT_TRUE(testsupport::WriteFileText(m.root() + "/etc/os-release", c.os_release));
    setenv("QXSIM_ROOT", m.root().c_str(), 1);
    EXPECT_STREQ(get_osname(), c.name) << (c.issue != nullptr ? c.issue : "(no /etc/issue)");
    unsetenv("QXSIM_ROOT");
  }
}

TEST(LibraryTables, ChecksumsAndSignature) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(drv_get_checksum(abc, 3), 0x9DD6);
  Bytes image(2048, 0);
  for (size_t i = 0; i < 1024; ++i)
    image[i] = static_cast<uint8_t>(i * 3);
  drv_generate_new_signature(image.data());
  const Bytes first(image.begin() + 1024, image.begin() + 1040);
  EXPECT_EQ(first, Signature(image));
  drv_generate_new_signature(image.data());
  EXPECT_EQ(Bytes(image.begin() + 1024, image.begin() + 1040), first);
  EXPECT_EQ(std::string(gen_space_str(255)), std::string(255, ' '));
  EXPECT_EQ(gen_space_str(256), nullptr);
}

TEST(LibraryCrypto, DecryptsWhatTheKeyEncrypted) {
  const RsaKey key = MakeRsaKey();
  Bytes plain(100);
  for (size_t i = 0; i < plain.size(); ++i)
    plain[i] = static_cast<uint8_t>(i + 1);
  const Bytes file = EncryptedFile(Bytes(16, 0), plain, 0, 1, key);
  // The line after the header, the 1 MiB image and no plain bytes.
  const std::string line(file.begin() + 12 + 0x100000, file.end() - 1);
  uint8_t block[256];
  const int n = drv_base64_decode(line.c_str(), static_cast<int>(line.size()), block);
  ASSERT_EQ(n, 128);
  uint8_t out[256];
  size_t out_len = sizeof out;
  ASSERT_EQ(drv_decrypt(block, n, out, &out_len, key.private_pem.c_str()), 0);
  EXPECT_EQ(Bytes(out, out + out_len), plain);
  block[5] ^= 1;
  out_len = sizeof out;
  testing::internal::CaptureStdout();
  EXPECT_EQ(drv_decrypt(block, n, out, &out_len, key.private_pem.c_str()), -3);
  EXPECT_EQ(drv_decrypt(block, n, out, &out_len, "not a key"), -2);
  fflush(stdout);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(drv_base64_decode(nullptr, 4, out), -1);
}

TEST(LibraryPostcodes, BootCodeTables) {
  struct {
    uint32_t code;
    const char *text;
  } cases[] = {
      {0xFFFFFFF7, "[ERROR]:[ERROR]bootcode run error! error describe: public key hash check failed \n\n"},
      {0xFFFFFFF9, "\t[Failed] The bootcode postcode cannot be analyzed! \n"},
      {0xFFF9, "error describe: ccp sha256 error"},
      {0x00000059, "\t[NOTE] bootcode run stop: blank 状态正常运行结束后的最终code \n"},
      {0x12345665, "\t[NOTE] bootcode run stop: 无flash或者flash中数据各式不正确时，BootCode等待host端加载 \n"},
      {0x0000004B, "\t[INFO] bootcode run state: pcie init done \n"},
      {0x000000A0, "\t[Failed] The bootcode postcode cannot be analyzed! \n"},
  };
  for (const auto &c : cases) {
    testing::internal::CaptureStdout();
    drv_bootcode_postcode_analysis(c.code);
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Has(out, c.text)) << std::hex << c.code << ": " << out;
  }
}

// A firmware image with a postcode name table: directory, type-0x16 entry
// and records of a postcode, one byte and the macro name.
Bytes PostcodeImage(uint32_t magic) {
  Bytes image(0x100000, 0);
  PutU32(image, 0x48, 0x100);
  PutU32(image, 0x100 + 0x24, 0x8000);
  PutU32(image, 0x8000, magic);
  PutU32(image, 0x8008, 2);
  PutU32(image, 0x8010, 0x15);
  PutU32(image, 0x8020, 0x16);
  PutU32(image, 0x8024, 0x28 + 2 * 12);
  PutU32(image, 0x8028, 0x9000);
  size_t at = 0x9000 + 0x28;
  for (auto [code, name] : {std::pair<uint32_t, const char *>{0xA1, "POST_INIT"}, {0xB2, "POST_DONE"}}) {
    PutU32(image, at, code);
    memcpy(image.data() + at + 5, name, strlen(name) + 1);
    at += strlen(name) + 6;
  }
  return image;
}

TEST(LibraryPostcodes, FirmwareNameTable) {
  const Bytes image = PostcodeImage(0x50535024);
  EXPECT_STREQ(vbios_postcode_name(image.data(), image.size(), 0xB2), "POST_DONE");
  EXPECT_STREQ(vbios_postcode_name(image.data(), image.size(), 0xA1), "POST_INIT");
  EXPECT_EQ(vbios_postcode_name(image.data(), image.size(), 0xC3), nullptr);
  const Bytes bad = PostcodeImage(0x50535025);
  EXPECT_EQ(vbios_postcode_name(bad.data(), bad.size(), 0xB2), nullptr);
  // A name running to the end of the buffer is no record.
  Bytes cut(image.begin(), image.begin() + 0x9000 + 0x28 + 5 + 4);
  EXPECT_EQ(vbios_postcode_name(cut.data(), cut.size(), 0xA1), nullptr);
}

TEST_F(Library, FirmwarePostcodeFromTheFlash) {
  BoardSpec board = OrvikBoard();
  board.flash = PostcodeImage(0x50535024);
  Open({board});
  Capture();
  drv_vbios_postcode_analysis(0xA1);
  drv_vbios_postcode_analysis(0xEE);
  const std::string out = Captured();
  EXPECT_TRUE(Has(out, "\t[NOTE] postcode:0xa1, macro name: POST_INIT \r\n"));
  EXPECT_TRUE(Has(out, "\t[Failed] The vbios postcode cannot be analyzed! "));
}

}  // namespace
