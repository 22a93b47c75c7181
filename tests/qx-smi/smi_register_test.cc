// Register access through a device's debugfs register file: direct words
// below 0x80000, the index/data pair above, and the descriptor's life.
#include "qx-smi/smi/smi_register.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/smi_machine.h"

namespace {

class Registers : public qxtest::SmiMachine {
 protected:
  utils::LogLevel Level() override { return utils::kLogNone; }
  std::string File(int instance) const {
    return Path("/sys/kernel/debug/dri/" + std::to_string(instance) + "/amdgpu_regs");
  }
  uint32_t Word(int instance, long offset) const {
    uint32_t v = 0;
    int fd = ::open(File(instance).c_str(), O_RDONLY);
    EXPECT_EQ(::pread(fd, &v, 4, offset), 4);
    ::close(fd);
    return v;
  }
  void SetWord(int instance, long offset, uint32_t v) const {
    int fd = ::open(File(instance).c_str(), O_WRONLY);
    EXPECT_EQ(::pwrite(fd, &v, 4, offset), 4);
    ::close(fd);
  }
  static int OpenFds() {
    int n = 0;
    for (int fd = 0; fd < 1024; ++fd)
      n += ::fcntl(fd, F_GETFD) != -1;
    return n;
  }
};

TEST_F(Registers, DirectAndIndexedWords) {
  RegisterDevice dev(0x6210, 1);
  ASSERT_TRUE(dev.Load());
  EXPECT_EQ(dev.GetDeviceId(), 0x6210);
  SetWord(1, 0x7fffc, 0xdeadbeef);
  uint32_t v = 0;
  EXPECT_TRUE(dev.ReadRegister(0x7fffc, v));
  EXPECT_EQ(v, 0xdeadbeefu);
  EXPECT_TRUE(dev.WriteRegister(0x100, 0x12345678));
  EXPECT_EQ(Word(1, 0x100), 0x12345678u);
  EXPECT_EQ(Word(0, 0x100), 0u) << "another instance's file";
  // From 0x80000 the address goes to the index register, the value to the
  // data register; only the low 32 bits of a wide address are written.
  EXPECT_TRUE(dev.WriteRegister(0x80000, 7));
  EXPECT_EQ(Word(1, 0x30), 0x80000u);
  EXPECT_EQ(Word(1, 0x34), 7u);
  EXPECT_TRUE(dev.WriteRegister(0x1234567890L, 9));
  EXPECT_EQ(Word(1, 0x30), 0x34567890u);
  SetWord(1, 0x34, 0xabcd);
  EXPECT_TRUE(dev.ReadRegister(0x90000, v));
  EXPECT_EQ(v, 0xabcdu);
  EXPECT_EQ(Word(1, 0x30), 0x90000u);
  // A read past the end of the file fails and leaves the value alone.
  ASSERT_EQ(::truncate(File(1).c_str(), 0x100), 0);
  v = 5;
  EXPECT_FALSE(dev.ReadRegister(0x200, v));
  EXPECT_EQ(v, 5u);
}

TEST_F(Registers, DescriptorLife) {
  int before = OpenFds();
  uint32_t v = 3;
  {
    RegisterDevice dev(0, 0);
    EXPECT_FALSE(dev.ReadRegister(0, v)) << "never loaded";
    ASSERT_TRUE(dev.Load());
    ASSERT_TRUE(dev.Load());
    EXPECT_EQ(OpenFds(), before + 1) << "a second load closes the first descriptor";
    dev.UnLoad();
    EXPECT_FALSE(dev.WriteRegister(0, 1));
    EXPECT_EQ(OpenFds(), before);
    ASSERT_TRUE(dev.Load());
    RegisterDevice missing(0, 7);
    EXPECT_FALSE(missing.Load());
    EXPECT_FALSE(missing.ReadRegister(0, v));
  }
  EXPECT_EQ(OpenFds(), before) << "destruction closes the descriptor";
  EXPECT_EQ(v, 3u);
  ::unlink(File(0).c_str());
  RegisterDevice dev(0, 0);
  EXPECT_TRUE(dev.Load() == false);
}

}  // namespace
