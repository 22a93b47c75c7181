// qxflash over simulated machines: the frame's module choice, the
// information commands, flash round trips of every board family, the
// refusals that leave the flash untouched, and the exit statuses.
#include <gtest/gtest.h>

#include <cstring>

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
  EXPECT_EQ(run.status, 255);  // an information command ends the module with -1
  EXPECT_HAS(run.out, "Total 3 MARAVEL compute adapters present in system: ");
  EXPECT_HAS(run.out, "   0    10:00.0   61B7     QZ40(slave)    GD25Q80C    1048576\n");
  // The chip name follows the device id, whose table knows no QZ40_AI id.
  EXPECT_HAS(run.out, "   1    11:00.0   6211     QZ40(slave)    GD25Q80C    1048576\n");
  EXPECT_HAS(run.out, "   2    12:00.0   6320   QUENLO(slave)    GD25Q80C    1048576\n");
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
