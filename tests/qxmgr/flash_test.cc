// The board-configuration flash layer against the simulated SPI flash path:
// flash commands, both area layouts, the firmware mailboxes and the
// read-modify-write of the UMC parameter record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/qxmgr/support/fake_flash_device.h"
#include "platform/abi/zmu_ids.h"
#include "qxmgr/device/device_config.h"

namespace {

using qxtest::FakeFlashDevice;

constexpr int kTorvan = 0x6210;
constexpr uint32_t kOldLocation = 0x2000;
constexpr uint32_t kNewLocation = 0xB4000;

struct Board {
  FakeFlashDevice dev{ZMU_VENDOR_ID, kTorvan};
  DeviceConfig &cfg = dev.GetDeviceConfig();
};

TEST(FlashCrc, Crc16) {
  struct Case {
    const char *text;
    uint16_t crc;
  };
  const Case cases[] = {{"", 0}, {"abc", 0x9DD6}, {"123456789", 0x31C3}, {"a", 0x7C87}};
  for (const Case &c : cases)
    EXPECT_EQ(DeviceConfig::GetChecksum(c.text, static_cast<int>(strlen(c.text))), c.crc) << c.text;
}

TEST(FlashCommands, ByteOrderOfTheDataWindow) {
  Board b;
  b.dev.SetStatus(0x80, 0);
  // Flash bytes 00 01 02 03 ... read back in the same order.
  for (int i = 0; i < 0x10000; ++i)
    b.dev.Flash()[i] = static_cast<uint8_t>(i * 7);
  std::vector<char> buf(0x10000);
  ASSERT_TRUE(b.cfg.ReadFlashData(buf.data(), 0x10000));
  for (int i = 0; i < 0x10000; ++i)
    ASSERT_EQ(static_cast<uint8_t>(buf[i]), static_cast<uint8_t>(i * 7)) << i;

  // A programmed area holds the buffer's bytes in order, not word-swapped.
  for (int i = 0; i < 0x10000; ++i)
    buf[i] = static_cast<char>(i * 13 + 1);
  ASSERT_TRUE(b.cfg.EraseFlashChip(BLOCK_64K));
  ASSERT_TRUE(b.cfg.WriteFlashData(buf.data()));
  for (int i = 0; i < 0x10000; ++i)
    ASSERT_EQ(b.dev.Flash()[i], static_cast<uint8_t>(i * 13 + 1)) << i;
  EXPECT_EQ(b.dev.GetStats().bits_set_by_program, 0);
  EXPECT_EQ(b.dev.GetStats().programs, 256);
  EXPECT_EQ(b.dev.GetStats().ignored_while_busy, 0);
  EXPECT_TRUE(b.cfg.WriteCheck(buf.data(), 0x10000));
  buf[0x1234] ^= 1;
  EXPECT_FALSE(b.cfg.WriteCheck(buf.data(), 0x10000));
}

TEST(FlashCommands, ReadChunks) {
  struct Case {
    int size;
    size_t commands;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {256, 1}, {257, 2}};
  for (const Case &c : cases) {
    Board b;
    std::vector<char> buf(512);
    ASSERT_TRUE(b.cfg.ReadFlashData(buf.data(), c.size));
    EXPECT_EQ(b.dev.CommandLog().size(), c.commands) << c.size;
    if (c.size == 0) {
      EXPECT_EQ(b.dev.RegisterAccesses(), 0);
    }
  }
}

TEST(FlashCommands, EraseGranularities) {
  struct Case {
    int granularity;
    bool new_layout;
    std::vector<uint32_t> erase_words;
  };
  std::vector<uint32_t> sectors_new;
  for (uint32_t a = 0xB0000; a < 0xC0000; a += 0x1000)
    sectors_new.push_back(a << 8 | 0x20);
  const Case cases[] = {
      {BLOCK_64K, false, {0x000000D8}},
      {BLOCK_64K, true, {0x0B0000D8}},
      {BLOCK_32K, false, {0x00000052, 0x00800052}},
      {BLOCK_32K, true, {0x0B000052, 0x0B800052}},
      {SECTOR_4K, true, sectors_new},
  };
  for (const Case &c : cases) {
    Board b;
    b.dev.SetStatus(0x80, 0);
    if (c.new_layout) {
      // Recognise the new layout through the directory, then erase.
      b.dev.InstallImage(kNewLocation, 0, 1);
      int value = 0;
      ASSERT_TRUE(b.cfg.RWConfig(DeviceConfig::ECC_READ, value));
      ASSERT_TRUE(b.cfg.IsNewUmcMode());
    }
    b.dev.ClearLogs();
    ASSERT_TRUE(b.cfg.EraseFlashChip(c.granularity));
    std::vector<uint32_t> erases;
    for (uint32_t word : b.dev.CommandLog()) {
      uint32_t op = word & 0xFF;
      if (op == 0xD8 || op == 0x52 || op == 0x20)
        erases.push_back(word);
    }
    EXPECT_EQ(erases, c.erase_words) << c.granularity;
    uint32_t base = c.new_layout ? 0xB0000 : 0;
    EXPECT_EQ(b.dev.Flash()[base + 0x4001], 0xFF);
  }
  Board b;
  EXPECT_FALSE(b.cfg.EraseFlashChip(ALL_CHIP));
  EXPECT_EQ(b.dev.RegisterAccesses(), 0);
}

TEST(FlashCommands, HardwareUnprotect) {
  struct Case {
    uint8_t status1, status2;
    int status_writes;
  };
  const Case cases[] = {{0x80, 0, 0}, {0x82, 0, 0}, {0x9C, 0, 1}, {0x00, 1, 1}};
  for (const Case &c : cases) {
    Board b;
    b.dev.SetStatus(c.status1, c.status2);
    ASSERT_TRUE(b.cfg.EnableFlashHardwareUnprotected());
    EXPECT_EQ(b.dev.GetStats().status_writes, c.status_writes) << int(c.status1);
    EXPECT_EQ(b.dev.Status1() & 0xFC, c.status_writes ? 0x80 : c.status1 & 0xFC);
  }
}

TEST(FlashCommands, SpiClockDivider) {
  struct Case {
    uint32_t before;
    int divider;
    uint32_t after;
  };
  const Case cases[] = {
      {0xFFFFFFFF, 0, 0x10FFFFFF}, {0, 0, 0x10300000}, {0xABCDEF12, 3, 0x13CDEF12}};
  for (const Case &c : cases) {
    Board b;
    ASSERT_TRUE(b.cfg.WriteRegister(DeviceConfig::kSpiClockReg, c.before));
    ASSERT_TRUE(b.cfg.ChangeSpiClk(c.divider));
    uint32_t value = 0;
    ASSERT_TRUE(b.cfg.ReadRegister(DeviceConfig::kSpiClockReg, value));
    EXPECT_EQ(value, c.after);
  }
}

TEST(FlashCommands, DoneTimeoutFailsTheCommand) {
  Board b;
  b.dev.SetDoneNeverSets(true);
  std::vector<char> buf(256);
  EXPECT_FALSE(b.cfg.WaitDone());
  uint32_t done = 1;
  ASSERT_TRUE(b.cfg.ReadRegister(DeviceConfig::kDoneReg, done));
  EXPECT_EQ(done, 0u);  // re-armed all the same
  EXPECT_FALSE(b.cfg.ReadFlashData(buf.data(), 256));
  EXPECT_FALSE(b.cfg.EnableFlashWrite());
  int value = 0;
  b.dev.InstallImage(kOldLocation, 0, 1);
  EXPECT_FALSE(b.cfg.RWConfig(DeviceConfig::ECC_READ, value));
}

TEST(FlashCommands, RegisterFailureStopsTheSequence) {
  Board b;
  b.dev.InstallImage(kOldLocation, 0, 1);
  b.dev.SetStatus(0x80, 0);
  int reads_of_window = 0;
  b.dev.SetAccessFault([&](bool is_write, int64_t addr) {
    return !is_write && addr == DeviceConfig::kDataReg + 8 && ++reads_of_window == 3;
  });
  std::vector<char> buf(0x10000);
  EXPECT_FALSE(b.cfg.ReadFlashData(buf.data(), 0x10000));
  EXPECT_EQ(b.dev.CommandLog().size(), 3u);
  DeviceConfig orphan(nullptr);
  uint32_t value = 0;
  EXPECT_FALSE(orphan.ReadRegister(0, value));
  EXPECT_FALSE(orphan.EnableRomCommand());
}

// Erases, programs and status writes that an access caused.
struct Effect {
  int erases;
  int programs;
};

Effect Effects(const FakeFlashDevice &dev) {
  return {dev.GetStats().erases, dev.GetStats().programs};
}

TEST(FlashConfig, BothLayouts) {
  struct Case {
    const char *what;
    uint32_t location;
    DeviceConfig::RWAction action;
    int value;
    int read_value;          // for reads
    uint32_t changed_byte;   // flash address written, for writes
    bool new_mode;
  };
  const Case cases[] = {
      {"old read ecc", kOldLocation, DeviceConfig::ECC_READ, 0, 1, 0, false},
      {"old read voltage", kOldLocation, DeviceConfig::VOL_READ, 0, 2, 0, false},
      {"old write ecc", kOldLocation, DeviceConfig::ECC_WRITE, 0, -1, kOldLocation + 1, false},
      {"old write voltage", kOldLocation, DeviceConfig::VOL_WRITE, 1, -1, kOldLocation + 3, false},
      {"new read ecc", kNewLocation, DeviceConfig::ECC_READ, 0, 1, 0, true},
      {"new write ecc", kNewLocation, DeviceConfig::ECC_WRITE, 0, -1, kNewLocation + 1, true},
      {"new write voltage", kNewLocation, DeviceConfig::VOL_WRITE, 1, -1, kNewLocation + 3, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    b.dev.InstallImage(c.location, 1, 2);
    // Foreign data around the area and inside it must survive a rewrite.
    b.dev.Flash()[0x10000] = 0x42;
    b.dev.Flash()[0xAFFFF] = 0x43;
    b.dev.Flash()[0xC0000] = 0x44;
    b.dev.Flash()[0xB8000] = 0x45;
    b.dev.Flash()[0x3000] = 0x46;
    std::vector<uint8_t> before = b.dev.Flash();
    int value = c.value;
    ASSERT_TRUE(b.cfg.RWConfig(c.action, value));
    EXPECT_EQ(b.cfg.IsNewUmcMode(), c.new_mode);
    EXPECT_FALSE(b.cfg.IsPmfwDisabled());
    const std::vector<uint8_t> &after = b.dev.Flash();
    if (c.read_value >= 0) {
      EXPECT_EQ(value, c.read_value);
      EXPECT_EQ(after, before);
      EXPECT_EQ(Effects(b.dev).erases, 0);
      continue;
    }
    for (size_t i = 0; i < after.size(); ++i) {
      if (i == c.changed_byte)
        EXPECT_EQ(after[i], static_cast<uint8_t>(c.value)) << i;
      else if (after[i] != before[i])
        ADD_FAILURE() << "flash byte 0x" << std::hex << i << " changed";
    }
    // Erased once, before the 256 pages were programmed.
    EXPECT_EQ(Effects(b.dev).erases, 1);
    EXPECT_EQ(Effects(b.dev).programs, 256);
    EXPECT_EQ(b.dev.GetStats().bits_set_by_program, 0);
    EXPECT_EQ(b.dev.GetStats().ignored_without_wel, 0);
    EXPECT_EQ(b.dev.GetStats().ignored_protected, 0);
    EXPECT_EQ(b.dev.GetStats().ignored_while_busy, 0);
    // The first area read and the last page program address the area base.
    uint32_t base = c.new_mode ? 0xB0000 : 0;
    const std::vector<uint32_t> &log = b.dev.CommandLog();
    bool saw_first_read = false;
    uint32_t last_program = 0;
    for (uint32_t word : log) {
      if (word == (base << 8 | 0x03))
        saw_first_read = true;
      if ((word & 0xFF) == 0x02)
        last_program = word;
    }
    EXPECT_TRUE(saw_first_read);
    EXPECT_EQ(last_program, (base + 0xFF00) << 8 | 0x02);
  }
}

TEST(FlashConfig, UnchangedValueIsNotRewritten) {
  Board b;
  b.dev.InstallImage(kOldLocation, 1, 2);
  int value = 1;
  ASSERT_TRUE(b.cfg.RWConfig(DeviceConfig::ECC_WRITE, value));
  value = 2;
  ASSERT_TRUE(b.cfg.RWConfig(DeviceConfig::VOL_WRITE, value));
  EXPECT_EQ(b.dev.GetStats().erases, 0);
  EXPECT_EQ(b.dev.GetStats().programs, 0);
}

TEST(FlashConfig, FailedProgramIsRetriedFromTheKeptBuffer) {
  Board b;
  b.dev.InstallImage(kOldLocation, 1, 2);
  std::vector<uint8_t> expected = b.dev.Flash();
  expected[kOldLocation + 1] = 0;
  b.dev.CorruptNextPrograms(3);
  int value = 0;
  ASSERT_TRUE(b.cfg.RWConfig(DeviceConfig::ECC_WRITE, value));
  EXPECT_EQ(b.dev.Flash(), expected);
  EXPECT_EQ(b.dev.GetStats().erases, 2);
  EXPECT_EQ(b.dev.GetStats().programs, 512);

  // A flash that never takes the data fails after the last attempt.
  Board bad;
  bad.dev.InstallImage(kOldLocation, 1, 2);
  bad.dev.CorruptNextPrograms(1 << 20);
  value = 0;
  EXPECT_FALSE(bad.cfg.RWConfig(DeviceConfig::ECC_WRITE, value));
  EXPECT_EQ(bad.dev.GetStats().erases, DeviceConfig::kWriteAttempts);
  // The firmware gets the bus back all the same.
  ASSERT_FALSE(bad.dev.Messages().empty());
  EXPECT_EQ(bad.dev.Messages().back().msg, DeviceConfig::kMsgSpiBus);
  EXPECT_EQ(bad.dev.Messages().back().arg, 1u);
}

TEST(FlashConfig, MailboxTraffic) {
  using Fw = FakeFlashDevice::Firmware;
  struct Msg {
    bool unit;
    uint32_t msg, arg;
  };
  struct Case {
    const char *what;
    Fw fw;
    bool ok;
    std::vector<Msg> messages;
    bool flash_touched;
  };
  Fw v401;
  v401.version = 0x030401;
  Fw v402;
  v402.version = 0x030402;
  Fw state0;
  state0.state = 0;
  Fw main_silent;
  main_silent.main_answers = false;
  main_silent.version = 0x030500;
  Fw unit_silent_too = main_silent;
  unit_silent_too.unit_answers = false;
  Fw error_reply;
  error_reply.main_response = 2;
  Fw no_release;
  no_release.answers_bus_release = false;
  const Case cases[] = {
      {"firmware 0x030401 keeps off the bus", v401, true, {{false, 2, 0}}, true},
      {"firmware 0x030402 hands the bus over",
       v402,
       true,
       {{false, 2, 0}, {false, 0x50, 0}, {false, 0x50, 1}},
       true},
      {"state 0: no messages", state0, true, {}, true},
      // The main mailbox never answers; the unit mailbox tells the version,
      // and the hand-over then goes to the main mailbox, which stays silent.
      {"silent main mailbox", main_silent, false,
       {{false, 2, 0}, {true, 2, 0}, {false, 0x50, 0}, {false, 0x50, 1}}, false},
      {"both mailboxes silent", unit_silent_too, false, {{false, 2, 0}, {true, 2, 0}}, false},
      {"error reply", error_reply, false, {{false, 2, 0}}, false},
      {"firmware keeps the bus", no_release, false,
       {{false, 2, 0}, {false, 0x50, 0}, {false, 0x50, 1}}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    b.dev.InstallImage(kOldLocation, 1, 2);
    b.dev.Pmfw() = c.fw;
    int value = 0;
    EXPECT_EQ(b.cfg.RWConfig(DeviceConfig::ECC_WRITE, value), c.ok);
    const auto &got = b.dev.Messages();
    ASSERT_EQ(got.size(), c.messages.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].unit, c.messages[i].unit) << i;
      EXPECT_EQ(got[i].msg, c.messages[i].msg) << i;
      EXPECT_EQ(got[i].arg, c.messages[i].arg) << i;
    }
    // The flash is never driven while the firmware may still use the bus.
    EXPECT_EQ(b.dev.GetStats().bus_conflicts, 0);
    EXPECT_EQ(b.dev.GetStats().commands > 0, c.flash_touched);
    EXPECT_EQ(b.dev.Flash()[kOldLocation + 1], c.ok ? 0u : 1u);
  }
}

TEST(FlashConfig, PausesOfOneAccess) {
  // Two chip resets of a second each, plus one more after a hand-over.
  struct Case {
    uint32_t version;
    int64_t at_least_us, below_us;
  };
  const Case cases[] = {{0x030401, 2000000, 2500000}, {0x030402, 3000000, 3500000}};
  for (const Case &c : cases) {
    Board b;
    b.dev.InstallImage(kOldLocation, 1, 2);
    b.dev.Pmfw().version = c.version;
    int value = 0;
    ASSERT_TRUE(b.cfg.RWConfig(DeviceConfig::ECC_READ, value));
    EXPECT_GE(b.dev.Now(), c.at_least_us);
    EXPECT_LT(b.dev.Now(), c.below_us);
  }
}

TEST(FlashConfig, Directory) {
  struct Case {
    const char *what;
    uint32_t dir_offset;
    std::vector<VTLB_DIR_ENTRY> entries;
    uint32_t total;
    uint32_t cookie;
    bool ok;
    uint32_t location;
  };
  const uint32_t cookie = DeviceConfig::kVtlbCookie;
  const Case cases[] = {
      {"third entry", 0xF000, {{1, 16, 0x100, 0}, {2, 16, 0x200, 0}, {3, 16, 0x300, 0}}, 3, cookie,
       true, 0x300},
      {"first of two umc entries", 0x400, {{3, 16, 0x500, 0}, {3, 16, 0x600, 0}}, 2, cookie, true,
       0x500},
      {"directory at the last offset", 0xFF00, {{3, 16, 0x700, 0}}, 1, cookie, true, 0x700},
      {"directory past the area", 0xFF01, {{3, 16, 0x700, 0}}, 1, cookie, false, 0},
      {"bad cookie", 0xF000, {{3, 16, 0x300, 0}}, 1, 0x12345678, false, 0},
      {"16 entries", 0xF000, {{3, 16, 0x300, 0}}, 16, cookie, false, 0},
      {"no umc entry", 0xF000, {{1, 16, 0x300, 0}, {2, 16, 0x300, 0}}, 2, cookie, false, 0},
      {"umc entry beyond the count", 0xF000, {{1, 16, 0x300, 0}, {3, 16, 0x300, 0}}, 1, cookie,
       false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeFlashDevice dev(ZMU_VENDOR_ID, kTorvan);
    dev.WriteVtlbDirectory(c.dir_offset, c.entries, c.total, c.cookie);
    VTLB_DIR_ENTRY entry = {};
    DeviceConfig &cfg = dev.GetDeviceConfig();
    EXPECT_EQ(cfg.GetUmcParaEntry(reinterpret_cast<const char *>(dev.Flash().data()), &entry),
              c.ok);
    if (c.ok) {
      EXPECT_EQ(entry.location, c.location);
    }
  }
  DeviceConfig cfg(nullptr);
  VTLB_DIR_ENTRY entry = {};
  EXPECT_FALSE(cfg.GetUmcParaEntry(nullptr, &entry));
}

TEST(FlashConfig, RecordBounds) {
  struct Case {
    const char *what;
    uint32_t location;
    uint32_t size;
    DeviceConfig::RWAction action;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"short record reads a zero voltage", 0x2000, 2, DeviceConfig::VOL_READ, true, 0},
      {"short record reads its ecc byte", 0x2000, 2, DeviceConfig::ECC_READ, true, 1},
      {"record at the end of the area", 0xFFF0, 16, DeviceConfig::ECC_READ, true, 1},
      {"record across the end of the area", 0xFFF8, 16, DeviceConfig::ECC_READ, false, 0},
      {"new layout record past the area", 0xBFFF8, 16, DeviceConfig::ECC_WRITE, false, 0},
      {"location between the layouts", 0x20000, 16, DeviceConfig::ECC_WRITE, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    b.dev.InstallImage(0x2000, 1, 2);
    b.dev.WriteVtlbDirectory(0xF000, {{3, c.size, c.location, 0}}, 1);
    if (c.location != 0x2000 && c.location + 16 <= FakeFlashDevice::kFlashSize) {
      b.dev.Flash()[c.location] = 0x5A;
      b.dev.Flash()[c.location + 1] = 1;
      b.dev.Flash()[c.location + 3] = 2;
    }
    std::vector<uint8_t> before = b.dev.Flash();
    int value = 0;
    EXPECT_EQ(b.cfg.RWConfig(c.action, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_EQ(b.dev.Flash(), before);
    }
    EXPECT_EQ(b.dev.GetStats().erases, 0);
  }
}

TEST(FlashConfig, TypedSettings) {
  struct Case {
    const char *what;
    int device_id;
    uint8_t ecc, voltage;
    EccMode ecc_mode;
    MemIOVol vol;
  };
  const Case cases[] = {
      {"torvan ecc on", kTorvan, 0, 1, ECC_ON, MEMIO_1250MV},
      {"pellam ecc off", 0x61b7, 1, 2, ECC_OFF, MEMIO_1350MV},
      {"odd bytes", kTorvan, 7, 0, ECC_INVALID, MEMIO_DEFAULT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeFlashDevice dev(ZMU_VENDOR_ID, c.device_id);
    dev.InstallImage(kOldLocation, c.ecc, c.voltage);
    DeviceConfig &cfg = dev.GetDeviceConfig();
    EccMode mode = ECC_OFF_STABLE;
    ASSERT_TRUE(cfg.GetEccMode(mode));
    EXPECT_EQ(mode, c.ecc_mode);
    MemIOVol vol = MEMIO_INVALID;
    ASSERT_TRUE(cfg.GetMemIOVoltage(vol));
    EXPECT_EQ(vol, c.vol);
  }

  // Another family reads ECC on without touching the flash.
  FakeFlashDevice vega(0x1002, 0x66a1);
  EccMode mode = ECC_OFF;
  ASSERT_TRUE(vega.GetDeviceConfig().GetEccMode(mode));
  EXPECT_EQ(mode, ECC_ON);
  EXPECT_EQ(vega.RegisterAccesses(), 0);

  FakeFlashDevice dev(ZMU_VENDOR_ID, kTorvan);
  dev.InstallImage(kOldLocation, 0, 1);
  DeviceConfig &cfg = dev.GetDeviceConfig();
  for (EccMode bad : {ECC_INVALID, ECC_OFF_STABLE})
    EXPECT_FALSE(cfg.SetEccMode(bad));
  for (int bad : {0, 3, 255, -1})
    EXPECT_FALSE(cfg.SetMemIOVoltage(static_cast<MemIOVol>(bad)));
  EXPECT_EQ(dev.RegisterAccesses(), 0);
  EXPECT_TRUE(cfg.SetEccMode(ECC_OFF));
  EXPECT_TRUE(cfg.SetMemIOVoltage(MEMIO_1350MV));
  EXPECT_EQ(dev.Flash()[kOldLocation + 1], 1);
  EXPECT_EQ(dev.Flash()[kOldLocation + 3], 2);

  struct Text {
    int value;
    const char *ecc, *vol;
  };
  const Text texts[] = {{-1, "invalid", "invalid"}, {0, "on", "invalid"}, {1, "off", "1250mv"},
                        {2, "stable", "1350mv"},    {255, "invalid", "invalid"}};
  for (const Text &t : texts) {
    EXPECT_EQ(DeviceConfig::ToString(static_cast<EccMode>(t.value)), t.ecc);
    EXPECT_EQ(DeviceConfig::ToString(static_cast<MemIOVol>(t.value)), t.vol);
  }
}

}  // namespace
