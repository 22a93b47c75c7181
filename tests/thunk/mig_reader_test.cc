// The thunk library's reader of compute-instance files: the files of the
// partitioning tool read back into records, and every damaged file, a
// 33rd file and a zero slice count rejected as a whole.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "qxlog/runtime_logger.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/thunk/thunk_fixture.h"

namespace {

using namespace thunktest;

// Writes compute-instance files into a temporary root, has init_mig_config read them, and checks
// its result, the records from mig_device_table and the errors printed. SetUp points the process
// at that root and turns on the error echo, because a bare -1 would not tell one refusal from
// another. The echo, the environment and the device table are process-wide, so TearDown clears
// them before the next test.
class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = platform::sim::MakeTempRoot("thunk-reader");
    // init_mig_config takes no path, so this variable is what leads it to the files under root_.
    setenv("QXSIM_ROOT", root_.c_str(), 1);
    setenv("QXLOG_DISABLE_ERROR_LOG", "1", 1);
    MakeCiDir(root_);
    // Errors are echoed, so each refusal can be told by its reason.
    thunk_enable_qxlog = true;
    thunk_qxlog_level = QX_LOG_ERROR;
    hsa_ext_log_set_level(QX_LOG_ERROR);
    QxLogInternal::RuntimeLogger::setEchoToStderr(true);
  }
  void TearDown() override {
    QxLogInternal::RuntimeLogger::setEchoToStderr(false);
    thunk_enable_qxlog = false;
    free_mig_config();
    unsetenv("QXSIM_ROOT");
    platform::sim::RemoveTree(root_);
  }
  void Put(const std::string &name, const std::string &text) { WriteText(CiDir(root_) + name, text); }

  std::string root_;
};

// Replaces the n-th line (from 1) with the given text, or removes it when
// the text is empty.
std::string WithLine(const std::string &text, int n, const std::string &line) {
  // The text must end with a newline: without one, find gives npos, end wraps to 0 and the loop
  // starts over. The replacement goes in as it is, so it brings its own newline and may hold two
  // lines, which is how the third cu mask line is added.
  std::string out;
  size_t pos = 0;
  for (int i = 1; pos < text.size(); ++i) {
    size_t end = text.find('\n', pos) + 1;
    out += i == n ? line : text.substr(pos, end - pos);
    pos = end;
  }
  return out;
}

TEST_F(ReaderTest, ReadsTheToolsFilesIntoRecords) {
  Instance a;  // the example: 2 slices at 2, its compute instance at 3
  Instance b;
  b.pci = "0000:44:00.0";
  b.p = 0, b.k = 4, b.q = 0, b.c = 2;  // a two-slice instance in a whole device: id 4
  b.uuid = "00000000-1111-2222-3333-444444444444";
  Put(CiName(0, a), CiFile(a));
  Put(CiName(1, b), CiFile(b));
  EXPECT_EQ(CiName(1, b), "dev1gi0ci4.conf");
  // Ignored: a link with a matching name and a file with another name.
  ASSERT_EQ(symlink((CiDir(root_) + CiName(0, a)).c_str(), (CiDir(root_) + "dev5gi5ci0.conf").c_str()), 0);
  Put("notes.txt", "x");
  ASSERT_EQ(init_mig_config(), 0);
  int count = 0;
  const mig_device_t *t = mig_device_table(&count);
  ASSERT_EQ(count, 2);
  // The record is picked by gpu_index, so the test does not depend on the table's order.
  const mig_device_t &r = t[0].gpu_index == 0 ? t[0] : t[1];
  EXPECT_EQ(r.pci_location, (0x43u << 8));
  EXPECT_EQ(r.gi_id, 2u);
  EXPECT_EQ(r.gi_pipe_mask, 3u);
  // Two slices of 16 CUs make 32 bits, which fill the first word and leave the second empty.
  EXPECT_EQ(r.gi_cu_mask[0], 0xFFFFFFFFu);
  EXPECT_EQ(r.gi_cu_mask[1], 0u);
  EXPECT_EQ(r.gi_memory_size_MB, 32768u);
  EXPECT_EQ(r.ci_id, 1u);
  // Slice bits count down from the end of the GPU instance: in slices 2-3, slice 3 is bit 0 and
  // slice 2 is bit 1.
  EXPECT_EQ(r.ci_gpu_slice_mask, 1u);
  EXPECT_EQ(r.ci_cu_mask[0], 0xFFFFu);
  EXPECT_EQ(r.ci_cu_count, 16u);
  EXPECT_STREQ(r.mig_uuid, a.uuid.c_str());
}

TEST_F(ReaderTest, RejectsDamagedFiles) {
  Instance a;
  std::string good = CiFile(a);
  struct Case {
    const char *what;
    std::string name, text;
    // Searched for as a part of the captured errors, so a case passes only if its own check
    // refused the file.
    const char *reason;
  };
  std::string gi_zero;  // a GPU instance without slices: nothing may divide by it
  // Both masks and the count go to zero together. With only one mask changed, the comparison of
  // slice mask and pipe mask could refuse the file first, and the zero count would not be reached.
  gi_zero = WithLine(good, 3, Line("pipe_mask:", "0000"));
  gi_zero = WithLine(gi_zero, 4, Line("gpu_slice_mask:", "0000"));
  gi_zero = WithLine(gi_zero, 10, Line("gpu_slice_count:", "0"));
  const Case cases[] = {
      {"third pci line", CiName(0, a), good + Line("pci:", a.pci), "more than 2 pci field"},
      {"gi id not the name's", "dev0gi1ci1.conf", good, "gi_id field(2) inconsistent with configuration file name"},
      {"ci id not the name's", "dev0gi2ci0.conf", good, "ci_id field(1) inconsistent with configuration file name"},
      {"slice mask before pipe mask", CiName(0, a),
       WithLine(WithLine(good, 3, Line("gpu_slice_mask:", "0011")), 4, Line("pipe_mask:", "0011")),
       "gi's gpu slice mask(0x0003) is not equal to its previous pipe mask(0x0000)"},
      {"gi cu mask one bit more", CiName(0, a), WithLine(good, 5, Line("cu_mask:", Hex16(0x1FFFFFFFFull))),
       "gi's cu count(32) not related to its cu mask"},
      {"pipe mask 2 is not binary", CiName(0, a), WithLine(good, 3, Line("pipe_mask:", "2")), "is not a number"},
      {"empty last line", CiName(0, a), good + "\n", "Get MIG configuration fields failed with line()"},
      {"third cu mask line", CiName(0, a),
       WithLine(good, 6, Line("cu_mask:", Hex16(0)) + Line("cu_mask:", Hex16(0))),
       "gi's cu mask field count(3) exceed its limit(2)"},
      {"unknown key", CiName(0, a), WithLine(good, 27, Line("colour:", "blue")), "no field matched"},
      {"no pci first", CiName(0, a), WithLine(good, 1, Line("id:", "2")), "no pci field found in the beginning"},
      {"other device in the second block", CiName(0, a), WithLine(good, 14, Line("pci:", "0000:44:00.0")),
       "previous pci bus id inconsistent"},
      {"ci outside its gi", CiName(0, a), WithLine(good, 25, Line("placement_start:", "1")),
       "ci's placement location(1) exceed parent gi's placement range(2-4)"},
      {"truncated", CiName(0, a), good.substr(0, good.find("cu_count:")), "a slice count or placement size is zero"},
      {"zero slices", CiName(0, a), gi_zero, "gi's gpu slice count(0) not related to its gpu slice mask(0000)"},
      {"field too long", CiName(0, a), WithLine(good, 27, Line("mig_uuid:", std::string(70, 'a'))),
       "longer than 63 characters"},
  };
  for (const Case &c : cases) {
    Put(c.name, c.text);
    std::string err = qxtest::Capture([] { EXPECT_EQ(init_mig_config(), -1); }).err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int count = -1;
    EXPECT_EQ(mig_device_table(&count), nullptr) << c.what;
    EXPECT_EQ(count, 0) << c.what;
    // The next case needs the directory to itself; a leftover damaged file could fail it for the
    // wrong reason.
    unlink((CiDir(root_) + c.name).c_str());
  }
}

TEST_F(ReaderTest, ThirtyThirdFileIsRefused) {
  // 32 distinct instances cannot exist on one device, but the files can.
  for (int dev = 0; dev < 33; ++dev) {
    Instance a;
    // The same instance under device numbers 0 to 32 gives 33 different file names.
    Put(CiName(static_cast<unsigned>(dev), a), CiFile(a));
  }
  EXPECT_EQ(init_mig_config(), -1);
  // Removing device 32's file leaves exactly 32, the largest number accepted. The second call also
  // shows that a refused read does not block a later one.
  unlink((CiDir(root_) + CiName(32, Instance{})).c_str());
  ASSERT_EQ(init_mig_config(), 0);
  int count = 0;
  mig_device_table(&count);
  EXPECT_EQ(count, 32);
}

TEST_F(ReaderTest, NoInstanceIsSaidOncePerProcess) {
  // The directory is empty here, and both calls fail, but only the first prints the message. An
  // earlier call on an empty directory in the same process would use up that one message and break
  // this test.
  std::string first = qxtest::Capture([] { EXPECT_EQ(init_mig_config(), -1); }).err;
  std::string second = qxtest::Capture([] { EXPECT_EQ(init_mig_config(), -1); }).err;
  EXPECT_NE(first.find("[ROCT-Thunk-Interface/src/mig:"), std::string::npos);
  EXPECT_NE(first.find(", ERROR]: MIG mode has been enabled, but no instance found!\n"), std::string::npos);
  EXPECT_EQ(second.find("no instance found"), std::string::npos) << second;
}

}  // namespace
