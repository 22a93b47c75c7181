// Register access of the two device kinds: the SMN window of a mapped BAR
// (a plain resource5 file under a simulation root), the driver's debugfs
// register file and the driver's register request; and register batches.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mkfd-sim/machine.h"
#include "platform/abi/mkfd_ioctl.h"
#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"
#include "qxmgr/device/device_driver.h"
#include "qxmgr/device/device_smn.h"

namespace {

namespace sim = platform::sim;

// The tests here play the hardware's side through plain files or a callback: they load a device,
// make register accesses, and look in the backing file or the recorded requests for what arrived.
// This path is given to a device without the simulation root, while the helpers below put the root
// in front of it themselves.
const std::string kFunction = "/sys/bus/pci/devices/0000:03:00.0";

// Points the simulation variable at a temporary root for the object's lifetime, so it has to exist
// before a device is loaded. Word and PutWord work on the same file the device has open or mapped,
// which lets a test see a register write and supply the value of the next read.
class Root {
 public:
  Root() : root_(sim::MakeTempRoot("registers")) { setenv(platform::kSimRootEnv, root_.c_str(), 1); }
  ~Root() {
    unsetenv(platform::kSimRootEnv);
    sim::RemoveTree(root_);
  }
  std::string Full(const std::string &path) const { return root_ + path; }
  void Write(const std::string &path, const std::string &text) const {
    std::string full = root_ + path;
    for (size_t pos = full.find('/', root_.size() + 1); pos != std::string::npos;
         pos = full.find('/', pos + 1))
      mkdir(full.substr(0, pos).c_str(), 0755);
    std::ofstream(full, std::ios::binary) << text;
  }
  std::string Read(const std::string &path) const {
    std::ifstream in(root_ + path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  uint32_t Word(const std::string &path, size_t offset) const {
    std::string bytes = Read(path);
    uint32_t v = 0;
    // A file that is missing or too short gives 0, so a check against a nonzero value also proves
    // that the word exists.
    if (offset + 4 <= bytes.size())
      memcpy(&v, bytes.data() + offset, 4);
    return v;
  }
  void PutWord(const std::string &path, size_t offset, uint32_t v) const {
    // Opened without truncation: the file keeps its size, and a live mapping of it sees the new
    // word.
    int fd = open((root_ + path).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, &v, 4, static_cast<off_t>(offset)), 4);
    close(fd);
  }

 private:
  std::string root_;
};

std::string ResourceText(int lines, const std::string &bar5) {
  std::string text;
  // Fewer than six lines leave BAR 5 out altogether, as its line has index 5.
  for (int i = 0; i < lines; ++i)
    text += i == 5 ? bar5 + "\n" : "0x0000000000000000 0x0000000000000000 0x0000000000000000\n";
  return text;
}

void WriteFunction(const Root &root, int lines, const std::string &bar5, uint8_t command,
                   size_t bar_size = 0x80000) {
  // The ids stay zero in the file, since the device receives them through its constructor; byte 4
  // is the low byte of the command register.
  std::string config(64, '\0');
  config[4] = static_cast<char>(command);
  root.Write(kFunction + "/config", config);
  root.Write(kFunction + "/resource", ResourceText(lines, bar5));
  root.Write(kFunction + "/resource5", "");
  ASSERT_EQ(truncate(root.Full(kFunction + "/resource5").c_str(), static_cast<off_t>(bar_size)), 0);
}

const char *kBar5 = "0x00000000fce00000 0x00000000fce7ffff 0x0000000000040200";

// Each mapping of a file has its own line in /proc/self/maps with the path in it, so 0 means that
// nothing was left mapped.
int CountMappings(const std::string &file) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  int n = 0;
  while (std::getline(maps, line))
    if (line.find(file) != std::string::npos)
      ++n;
  return n;
}

TEST(DeviceSmn, LoadRules) {
  struct Case {
    const char *what;
    int lines;
    std::string bar5;
    uint8_t command;
    bool loads;
    uint8_t command_after;
  };
  // The command byte shows how far a load got. Two fields in a line fail before it is written,
  // while a missing or reversed BAR 5 fails after bits 0 and 1 are set. Bits already there are
  // kept: 0x04 becomes 0x07.
  const Case cases[] = {
      {"a good BAR", 6, kBar5, 0x00, true, 0x03},
      {"bus master kept", 6, kBar5, 0x04, true, 0x07},
      {"bits already set", 6, kBar5, 0x07, true, 0x07},
      {"five lines", 5, kBar5, 0x00, false, 0x03},
      {"end below start", 6, "0x00000000fce7ffff 0x00000000fce00000 0x0", 0x00, false, 0x03},
      {"two fields", 6, "0x00000000fce00000 0x00000000fce7ffff", 0x00, false, 0x00},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Root root;
    WriteFunction(root, c.lines, c.bar5, c.command);
    DeviceSmn dev(ZMU_VENDOR_ID, 0x6210, kFunction);
    EXPECT_EQ(dev.Load(), c.loads);
    EXPECT_EQ(dev.IsLoaded(), c.loads);
    EXPECT_EQ(static_cast<uint8_t>(root.Read(kFunction + "/config")[4]), c.command_after);
    if (c.loads) {
      EXPECT_EQ(dev.GetBarBase(), 0xfce00000);
      EXPECT_EQ(dev.GetBarLength(), 0x80000);
    } else {
      EXPECT_EQ(dev.GetBarLength(), 0);
      EXPECT_EQ(CountMappings(root.Full(kFunction + "/resource5")), 0);
    }
  }
}

TEST(DeviceSmn, IndexDataWindow) {
  Root root;
  WriteFunction(root, 6, kBar5, 0x07);
  const std::string bar = kFunction + "/resource5";
  DeviceSmn dev(ZMU_VENDOR_ID, 0x61b7, kFunction);
  EXPECT_EQ(dev.GetDeviceFamily(), FAMILY_PELLAM);
  EXPECT_EQ(dev.GetDeviceId(), 0x61b7);
  // A marker value, to show that a failed read leaves the caller's variable alone.
  uint32_t value = 0xAAAA;
  EXPECT_FALSE(dev.ReadRegister(0x10, value));
  EXPECT_EQ(value, 0xAAAAu);

  ASSERT_TRUE(dev.Load());
  ASSERT_TRUE(dev.WriteRegister(0x5A39C, 0xCAFE));
  EXPECT_EQ(root.Word(bar, 0x30), 0x5A39Cu);
  EXPECT_EQ(root.Word(bar, 0x34), 0xCAFEu);
  // Only the low 32 bits of an address reach the index register.
  root.PutWord(bar, 0x34, 0x12345678);
  // The plain file has no registers behind the window, so the read returns the word the test has
  // just placed at 0x34.
  ASSERT_TRUE(dev.ReadRegister(0x1003B10024ll, value));
  EXPECT_EQ(root.Word(bar, 0x30), 0x03B10024u);
  EXPECT_EQ(value, 0x12345678u);

  // A second load replaces the mapping; unloading removes it.
  ASSERT_TRUE(dev.Load());
  EXPECT_EQ(CountMappings(root.Full(bar)), 1);
  dev.UnLoad();
  EXPECT_EQ(CountMappings(root.Full(bar)), 0);
  EXPECT_FALSE(dev.WriteRegister(0x10, 1));
}

TEST(DeviceSmn, MissingFilesFailTheLoad) {
  const char *files[] = {"/resource", "/config", "/resource5"};
  for (const char *file : files) {
    SCOPED_TRACE(file);
    Root root;
    WriteFunction(root, 6, kBar5, 0x07);
    unlink(root.Full(kFunction + file).c_str());
    DeviceSmn dev(ZMU_VENDOR_ID, 0x6210, kFunction);
    EXPECT_FALSE(dev.Load());
    EXPECT_FALSE(dev.IsLoaded());
  }
}

TEST(DeviceDriverRegisters, DebugfsFile) {
  Root root;
  const std::string regs = "/sys/kernel/debug/dri/2/amdgpu_regs";
  root.Write(regs, "");
  // The file reaches one word past the direct range, so a direct write at 0x80000 would succeed as
  // well; the words at 0x30 and 0x34 show which way was taken.
  ASSERT_EQ(truncate(root.Full(regs).c_str(), 0x80004), 0);
  DeviceDriver dev(ZMU_VENDOR_ID, 0x6210, 2, 0x1111, false, nullptr);
  uint32_t value = 0;
  EXPECT_FALSE(dev.ReadRegister(0x10, value));
  ASSERT_TRUE(dev.Load());

  // Below 0x80000 the address is the file offset.
  root.PutWord(regs, 0x7FFFC, 0xDEADBEEF);
  ASSERT_TRUE(dev.ReadRegister(0x7FFFC, value));
  EXPECT_EQ(value, 0xDEADBEEFu);
  ASSERT_TRUE(dev.WriteRegister(0x100, 0x55));
  EXPECT_EQ(root.Word(regs, 0x100), 0x55u);
  // From 0x80000 on, the index goes to 0x30 and the value through 0x34.
  ASSERT_TRUE(dev.WriteRegister(0x80000, 7));
  EXPECT_EQ(root.Word(regs, 0x30), 0x80000u);
  EXPECT_EQ(root.Word(regs, 0x34), 7u);
  root.PutWord(regs, 0x34, 9);
  ASSERT_TRUE(dev.ReadRegister(0x3B10024, value));
  EXPECT_EQ(root.Word(regs, 0x30), 0x3B10024u);
  EXPECT_EQ(value, 9u);
  dev.UnLoad();
  EXPECT_FALSE(dev.ReadRegister(0x10, value));

  // A register file on descriptor 0 is a loaded device.
  int saved = dup(0);
  // The next open takes the lowest free descriptor, which is now 0. The checks wait until standard
  // input is back in place.
  close(0);
  bool loaded = dev.Load();
  bool read = dev.ReadRegister(0x100, value);
  dev.UnLoad();
  dup2(saved, 0);
  close(saved);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(read);
  EXPECT_EQ(value, 0x55u);

  DeviceDriver missing(ZMU_VENDOR_ID, 0x6210, 5, 0x1111, false, nullptr);
  EXPECT_FALSE(missing.Load());
}

TEST(DeviceDriverRegisters, RegisterRequest) {
  std::vector<mkfd_ioctl_regs_op_args> seen;
  uint64_t code = 0;
  bool fail = false;
  DeviceDriver dev(ZMU_VENDOR_ID, 0x6210, 0, 0x2222, true, [&](uint64_t request, void *arg) {
    code = request;
    auto *a = static_cast<mkfd_ioctl_regs_op_args *>(arg);
    // Copied before the value is filled in, so seen holds the request as the device sent it.
    seen.push_back(*a);
    if (fail) {
      errno = EIO;
      return false;
    }
    if (a->read)
      a->value = a->reg + 1;
    return true;
  });
  ASSERT_TRUE(dev.Load());
  uint32_t value = 0;
  ASSERT_TRUE(dev.ReadRegister(0x1000000040ll, value));
  // The address is cut to its low 32 bits, 0x40, and the callback answers with the register plus
  // one.
  EXPECT_EQ(value, 0x41u);
  ASSERT_TRUE(dev.WriteRegister(0x80, 5));
  EXPECT_EQ(code, MKFD_IOC_REGS_OP);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].gpu_id, 0x2222u);
  EXPECT_TRUE(seen[0].read);
  EXPECT_EQ(seen[0].reg, 0x40u);
  EXPECT_FALSE(seen[1].read);
  EXPECT_EQ(seen[1].reg, 0x80u);
  EXPECT_EQ(seen[1].value, 5u);
  EXPECT_FALSE(seen[1].use_bank || seen[1].use_ring || seen[1].pm_pg_lock);
  fail = true;
  value = 3;
  EXPECT_FALSE(dev.ReadRegister(0x40, value));
  EXPECT_EQ(value, 3u);

  DeviceDriver unbound(ZMU_VENDOR_ID, 0x6210, 0, 0x2222, true, nullptr);
  // This fails for want of a callback, not of a load: the batch tests below use the request path
  // without loading.
  EXPECT_FALSE(unbound.ReadRegister(0x40, value));
}

TEST(DeviceRegisterBatch, Lists) {
  struct Case {
    const char *list;
    bool ok;
    std::vector<std::string> accesses;  // "r<addr>" / "w<addr>=<value>" in order
    UIntArray vals;
  };
  // A whole list is checked before its first access, so an error in the second entry leaves the
  // first undone. A failing access ends the list, but the 17 from the earlier read is kept.
  // Numbers may be hexadecimal, binary or octal, as 010 gives 8, and a value too wide keeps its
  // low 32 bits: 0x1ffffffff becomes 4294967295.
  const Case cases[] = {
      {"r:0x10,w:0x14:5", true, {"r16", "w20=5"}, {17}},
      {"w:0x14:0x1ffffffff,r:0b101,r:010", true, {"w20=4294967295", "r5", "r8"}, {6, 9}},
      {"r:0x10:1", false, {}, {}},
      {"w:0x14", false, {}, {}},
      {"x:1", false, {}, {}},
      {"r:zz", false, {}, {}},
      {"w:0x14:zz", false, {}, {}},
      {"r:0x10,w:1", false, {}, {}},
      {"", false, {}, {}},
      {",,", false, {}, {}},
      {"r:0x10,r:0x666,r:0x20", false, {"r16", "r1638"}, {17}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.list);
    std::vector<std::string> accesses;
    DeviceDriver dev(ZMU_VENDOR_ID, 0x6210, 0, 1, true, [&](uint64_t, void *arg) {
      auto *a = static_cast<mkfd_ioctl_regs_op_args *>(arg);
      accesses.push_back(a->read ? "r" + std::to_string(a->reg)
                                 : "w" + std::to_string(a->reg) + "=" + std::to_string(a->value));
      if (a->reg == 0x666)
        return false;
      // Set for writes too, so the expected lists also show that a write adds nothing to vals.
      a->value = a->reg + 1;
      return true;
    });
    UIntArray vals;
    EXPECT_EQ(dev.RWRegisterList(c.list, vals), c.ok);
    EXPECT_EQ(accesses, c.accesses);
    EXPECT_EQ(vals, c.vals);
  }
}

}  // namespace
