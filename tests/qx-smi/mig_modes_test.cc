// The partition modes over a simulated machine: the mode files Init reads,
// the setters' refusals in their order, the files a change leaves, and two
// processes changing modes under the lock file.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/qx-smi/support/mig_machine.h"
#include "qx-smi/utils/file.h"

namespace {


// The shared start of the lines about a damaged mode file; the cases add the cause.
const std::string kDamaged = "[iInitGpuDeviceMigMode] Gpu device info file has been \033[31mdamaged\033[0m. Due to ";

class MigModes : public qxtest::MigMachine {
 protected:
  platform::sim::SimMachineSpec Spec() override { return platform::sim::UniformMachine(3); }
  // access follows links, so a link whose target is gone counts as missing.
  bool Exists(const std::string &p) const { return ::access(Path(p).c_str(), F_OK) == 0; }
  std::string ModeFile(int d) const { return std::string(kMigConfigDir) + "dev" + std::to_string(d); }
  // Gives the modes in the order of the device list, and checks on the way that a device has
  // mig_info exactly when its mode is enabled. Callers therefore test both with one comparison.
  std::vector<dmiMigMode> DeviceModes() {
    std::vector<dmiMigMode> modes;
    for (const dmiGpuDevice_struct &d : Peer::Gpus()) {
      EXPECT_EQ(d.mig_mode == DMI_MIG_MODE_ENABLE, d.mig_info != nullptr) << d.index;
      modes.push_back(d.mig_mode);
    }
    return modes;
  }
};

TEST_F(MigModes, InitReadsTheModeFiles) {
  const dmiMigMode E = DMI_MIG_MODE_ENABLE, D = DMI_MIG_MODE_DISABLE;
  struct Case {
    const char *what;
    std::map<std::string, std::string> files;  // name under the mode directory -> text
    std::vector<dmiMigMode> modes;              // after Init
    // An empty message means that the output is not checked, not that Init prints nothing.
    std::string message;                        // a line Init prints
    int damaged = -1;                           // the device whose mode file is left out
  };
  // Addresses are compared by value, not as text: "0:20:0.0" without a newline still means device
  // 1. One newline may end the line, but a second one already makes the file damaged.
  const std::string addr0 = "0000:10:00.0\n", addr1 = "0000:20:00.0\n";
  // A damaged mode file leaves its device out of partition mode; the
  // others are read on.
  const Case cases[] = {
      {"two devices", {{"dev0", addr0}, {"dev2", "0000:30:00.0\n"}}, {E, D, E}, ""},
      {"address without zero padding", {{"dev1", "0:20:0.0"}}, {D, E, D}, ""},
      {"no files", {}, {D, D, D}, "[iInitGpuDeviceMigMode] \033[31mNo\033[0m gpu device info files in system.\n"},
      {"a device the node lacks", {{"dev7", "0000:70:00.0\n"}}, {D, D, D},
       "[iInitGpuDeviceMigMode] \033[33mIgnore\033[0m for gpu device info file dev7, non-existent node.\n"},
      {"names that are no mode file", {{"dev1.bak", addr1}, {"dev", addr1}, {"xdev1", addr1}, {"gi/dev1", addr1}},
       {D, D, D}, ""},
      {"a number past every type", {{"dev99999999999999999999999", addr0}}, {D, D, D}, ""},
      {"an address of another device", {{"dev0", addr0}, {"dev1", addr0}}, {E, D, D},
       kDamaged + "gpu device index with specify pci bus is \033[31mnot\033[0m consistent with driver.\n", 1},
      {"an address of no device", {{"dev1", "0000:99:00.0\n"}, {"dev2", "0000:30:00.0\n"}}, {D, D, E},
       kDamaged + "gpu device with specify pci bus is \033[31mnot\033[0m exist.\n", 1},
      {"a second line", {{"dev0", addr0 + "\n"}}, {D, D, D}, kDamaged + "more than one line exist.\n", 0},
      {"not an address", {{"dev0", "bus 10\n"}, {"dev1", addr1}}, {D, E, D},
       kDamaged + "\033[31minvalid\033[0mpci bus id format.\n", 0},
      {"an empty file", {{"dev0", ""}}, {D, D, D}, kDamaged + "\033[31minvalid\033[0mpci bus id format.\n", 0},
      {"a directory", {{"dev2/x", ""}, {"dev0", addr0}}, {E, D, D}, "", 2},
  };
  // A name that is no mode file, or that numbers a device the node lacks, is passed over and marks
  // no device as damaged. A file named for a present device but with wrong contents marks that
  // device, and Init still succeeds.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    platform::sim::RemoveTree(Path("/etc"));
    // Puts back the directory, without a mode file in it. Its presence alone is the enabled system
    // mode, which is why the case without files also expects that mode below.
    WriteModes({});
    for (const auto &[name, text] : c.files)
      Write(std::string(kMigConfigDir) + name, text);
    std::string out;
    ASSERT_EQ(Init(&out), DMI_STATUS_SUCCESS);
    if (!c.message.empty()) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    EXPECT_EQ(DeviceModes(), c.modes);
    for (const dmiGpuDevice_struct &d : Peer::Gpus()) {
      // The cast keeps the comparison signed, so the default -1 matches no device and the expected
      // name is empty.
      const std::string named = static_cast<int>(d.index) == c.damaged ? "dev" + std::to_string(d.index) : "";
      // damaged_file holds a path, of which the part after the last slash is compared. An empty
      // path stays empty and so stands for a device without damage.
      EXPECT_EQ(d.damaged_file.substr(d.damaged_file.empty() ? 0 : d.damaged_file.find_last_of('/') + 1), named)
          << d.index;
    }
    // Both variables start with values other than the expected ones, so the checks show that the
    // call wrote them.
    dmiMigMode cur = DMI_MIG_MODE_NONE, pending = DMI_MIG_MODE_DISABLE;
    EXPECT_EQ(M().GetSystemMigMode(&cur, &pending), DMI_STATUS_SUCCESS);
    EXPECT_EQ(cur, DMI_MIG_MODE_ENABLE);
    EXPECT_EQ(pending, DMI_MIG_MODE_NONE);
    // Without this the next round's Init would find the manager started and read none of the new
    // files.
    Peer::Reset();
  }
}

TEST_F(MigModes, WithoutTheDirectoryEveryDeviceIsDisabled) {
  // A mode file alone, without the directory being the system mode, cannot
  // exist; a directory holding only a damaged file is read only when it is
  // there, so its absence leaves all disabled.
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(DeviceModes(), std::vector<dmiMigMode>(3, DMI_MIG_MODE_DISABLE));
  dmiMigMode cur = DMI_MIG_MODE_NONE, pending = DMI_MIG_MODE_NONE;
  ASSERT_EQ(M().GetSystemMigMode(&cur, &pending), DMI_STATUS_SUCCESS);
  EXPECT_EQ(cur, DMI_MIG_MODE_DISABLE);
  dmiDevice gpu = nullptr;
  ASSERT_EQ(M().GetGpuDeviceHandleByIndex(0, &gpu), DMI_STATUS_SUCCESS);
  // The handle is still given out while the system mode is disabled; it is the question about the
  // device's mode that is refused.
  std::string out = Said([&] { EXPECT_EQ(M().GetGpuDeviceMigMode(gpu, &cur, &pending), DMI_STATUS_NOT_SUPPORTED); });
  EXPECT_EQ(out, "[GetGpuDeviceMigMode] Could \033[31mnot\033[0m set gpu device's mig mode while system level mig "
                 "mode is \033[31mdisabled\033[0m.\n");
}

TEST_F(MigModes, SwitchingOnAndOffLeavesTheFiles) {
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  // The variable starts as an error, so a success in it proves that the setter wrote it. The later
  // calls repeat this for the same reason.
  dmiStatus activation = DMI_STATUS_ERROR;
  ASSERT_EQ(M().SetSystemMigMode(DMI_MIG_MODE_ENABLE, &activation), DMI_STATUS_SUCCESS);
  EXPECT_EQ(activation, DMI_STATUS_SUCCESS);
  struct stat st {};
  ASSERT_EQ(::stat(Path(kMigConfigDir).c_str(), &st), 0);
  // The mask takes in the set-id and sticky bits too, so the directory must have these permissions
  // and no special bit.
  EXPECT_EQ(st.st_mode & 07777, 0755u);  // only root adds configuration

  dmiDevice gpu1 = nullptr;
  ASSERT_EQ(M().GetGpuDeviceHandleByIndex(1, &gpu1), DMI_STATUS_SUCCESS);
  activation = DMI_STATUS_ERROR;
  ASSERT_EQ(M().SetGpuDeviceMigMode(gpu1, DMI_MIG_MODE_ENABLE, &activation), DMI_STATUS_SUCCESS);
  // The call succeeds and still asks for a reset: a device's mode change needs one, while the
  // system mode change above reported plain success.
  EXPECT_EQ(activation, DMI_STATUS_RESET_REQUIRED);
  EXPECT_EQ(Read(ModeFile(1)), "0000:20:00.0\n");
  ASSERT_EQ(::stat(Path(ModeFile(1)).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_NE(Gpu(1)->mig_info, nullptr);
  // A slice is a quarter of the device: 64 compute units give 16, and 16384 MB give 4096.
  EXPECT_EQ(Gpu(1)->mig_info->gpu_slice_info.cu_count, 16u);
  EXPECT_EQ(Gpu(1)->mig_info->gpu_slice_info.memory_size_MB, 4096u);

  // Again: nothing to do, status 0 written.
  activation = DMI_STATUS_ERROR;
  // A repeated request reports plain success rather than asking for a reset, since nothing
  // changes.
  std::string out = Said([&] { EXPECT_EQ(M().SetGpuDeviceMigMode(gpu1, DMI_MIG_MODE_ENABLE, &activation), 0); });
  EXPECT_EQ(activation, DMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "[iSetGpuDeviceMigMode] \033[31mNothing\033[0m to be done.\n");

  // The system mode stays while device 1 has its mode, and names it.
  activation = DMI_STATUS_ERROR;
  // Device modes have to be switched off before the system mode. The refusal is written to the
  // activation status as well as returned.
  out = Said([&] { EXPECT_EQ(M().SetSystemMigMode(DMI_MIG_MODE_DISABLE, &activation), DMI_STATUS_DEVICE_BUSY); });
  EXPECT_EQ(activation, DMI_STATUS_DEVICE_BUSY);
  EXPECT_NE(out.find("[iSetSystemMigMode] Disable system level mig mode \033[31mfailed\033[0m. Gpu device 1 has mig "
                     "mode enabled.\n"),
            std::string::npos);

  // The next process sees what this one wrote.
  Peer::Reset();
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(DeviceModes(), (std::vector<dmiMigMode>{DMI_MIG_MODE_DISABLE, DMI_MIG_MODE_ENABLE, DMI_MIG_MODE_DISABLE}));

  // The old handle dates from before the Reset, so it is fetched again from the new device list.
  ASSERT_EQ(M().GetGpuDeviceHandleByIndex(1, &gpu1), DMI_STATUS_SUCCESS);
  ASSERT_EQ(M().SetGpuDeviceMigMode(gpu1, DMI_MIG_MODE_DISABLE, &activation), DMI_STATUS_SUCCESS);
  EXPECT_EQ(activation, DMI_STATUS_RESET_REQUIRED);
  // A disabled device is one without a mode file, so switching off removes the file instead of
  // writing another value into it.
  EXPECT_FALSE(Exists(ModeFile(1)));
  EXPECT_EQ(Gpu(1)->mig_info, nullptr);

  // A stale configuration file keeps the directory, and the mode.
  Write(GiFile(0, 3), "pci: 0000:10:00.0\n");
  out = Said([&] { EXPECT_EQ(M().SetSystemMigMode(DMI_MIG_MODE_DISABLE, &activation), DMI_STATUS_UNKNOWN_ERROR); });
  EXPECT_EQ(activation, DMI_STATUS_UNKNOWN_ERROR);
  EXPECT_NE(out.find("\033[31mCannot\033[0m remove DMI MIG configuration file paths.\n"), std::string::npos);
  dmiMigMode cur = DMI_MIG_MODE_NONE, pending = DMI_MIG_MODE_NONE;
  // After the failed removal the manager still answers enabled, in line with the directory that is
  // still there. Once the file is gone, the same call succeeds.
  ASSERT_EQ(M().GetSystemMigMode(&cur, &pending), DMI_STATUS_SUCCESS);
  EXPECT_EQ(cur, DMI_MIG_MODE_ENABLE);

  ::unlink(Path(GiFile(0, 3)).c_str());
  ASSERT_EQ(M().SetSystemMigMode(DMI_MIG_MODE_DISABLE, &activation), DMI_STATUS_SUCCESS);
  EXPECT_FALSE(Exists(kMigConfigDir));
  // The lock file stays: removing it while held would let another process
  // lock a new one beside the held one.
  EXPECT_TRUE(Exists(kDmiMigLockFile));
}

TEST_F(MigModes, SetSystemMigModeRefusesInItsOrder) {
  struct Case {
    const char *what;
    bool init;
    const char *euid;
    bool container, busy, give_status;
    int mode;
    dmiStatus status;
    dmiStatus activation;  // kUntouched: left as it was
    const char *message;
  };
  // No status the library gives, yet within the enumeration's range.
  const dmiStatus kUntouched = static_cast<dmiStatus>(1000);
  // Several cases set more than one obstacle, and the message shows which is met first. Root is
  // asked for before the container and the open driver, the container before the open driver, and
  // the open driver before the finding that nothing is to be done.
  const Case cases[] = {
      {"before Init", false, nullptr, false, false, true, 1, DMI_STATUS_ERROR_NOT_INITIALIZED,
       DMI_STATUS_ERROR_NOT_INITIALIZED, ""},
      {"not root", true, "1000", true, true, true, 1, DMI_STATUS_PERMISSION, kUntouched,
       "[SetSystemMigMode] Could \033[31mnot\033[0m set system level mig mode. Root privilege is required.\n"},
      {"in a container", true, nullptr, true, true, true, 1, DMI_STATUS_PERMISSION, DMI_STATUS_PERMISSION,
       "[SetSystemMigMode] It's \033[31mnot permitted\033[0m to invoke this function in container environment.\n"},
      {"a process has the driver open, though the mode is in force", true, nullptr, false, true, true, 0,
       DMI_STATUS_DEVICE_BUSY, kUntouched,
       "[SetSystemMigMode] Set system level mig mode \033[31mfailed\033[0m. Gpu devices are in use currently.\n"},
      {"no status pointer", true, nullptr, false, false, false, 1, DMI_STATUS_INVALID_ARGUMENTS, kUntouched,
       "[SetSystemMigMode] The input argument is \033[31mnot\033[0m a valid pointer or handle.\n"},
      {"mode 2", true, nullptr, false, false, true, 2, DMI_STATUS_INVALID_ARGUMENTS, DMI_STATUS_INVALID_ARGUMENTS,
       "[SetSystemMigMode] The input argument 'mode' is \033[31minvalid\033[0m.\n"},
      {"already disabled", true, nullptr, false, false, true, 0, DMI_STATUS_SUCCESS, DMI_STATUS_SUCCESS,
       "[iSetSystemMigMode] \033[31mNothing\033[0m to be done.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Peer::Reset();
    if (c.init) {
      // Init runs before the obstacles are put in place, so that it succeeds and the setter alone
      // meets them.
      ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
    }
    if (c.euid != nullptr)
      setenv("QXSMI_SIM_EUID", c.euid, 1);
    // A non-empty container id is what the setter takes as being in a container; clearing it at
    // the end of the round undoes that.
    if (c.container)
      Peer::ContainerId() = "Unknown";
    // An entry for a process under the driver's directory counts as that process having the driver
    // open.
    if (c.busy)
      Write("/sys/class/kfd/kfd/proc/4242/pasid", "1\n");
    dmiStatus activation = kUntouched;
    std::string out = Said([&] {
      EXPECT_EQ(M().SetSystemMigMode(static_cast<dmiMigMode>(c.mode), c.give_status ? &activation : nullptr), c.status);
    });
    // When no pointer was passed, the local variable cannot have changed, whatever the case lists.
    EXPECT_EQ(activation, c.give_status ? c.activation : kUntouched);
    EXPECT_EQ(out, c.message);
    // Neither a refusal nor the request that finds nothing to do may create the directory, since
    // its presence would switch the system mode on.
    EXPECT_FALSE(Exists(kMigConfigDir));
    unsetenv("QXSMI_SIM_EUID");
    Peer::ContainerId().clear();
    ::unlink(Path("/sys/class/kfd/kfd/proc/4242/pasid").c_str());
    ::rmdir(Path("/sys/class/kfd/kfd/proc/4242").c_str());
  }
}

TEST_F(MigModes, SetGpuDeviceMigModeRefusesInItsOrder) {
  WriteModes({0});
  // A GPU instance with a compute instance on it gives the one partition device whose handle is
  // used below, and makes device 0 busy.
  WriteGi(0, 0, 4);
  WriteCi(0, 0, 4, 0, 4);
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  dmiDevice gpu0 = nullptr, gpu1 = nullptr;
  ASSERT_EQ(M().GetGpuDeviceHandleByIndex(0, &gpu0), DMI_STATUS_SUCCESS);
  ASSERT_EQ(M().GetGpuDeviceHandleByIndex(1, &gpu1), DMI_STATUS_SUCCESS);
  ASSERT_EQ(M().GetMigDevicesList().size(), 1u);
  // The list is handed out as const while a handle is a plain pointer, hence the cast. The record
  // itself is not changed here.
  dmiDevice mig = const_cast<dmiMigDevice_struct *>(&M().GetMigDevicesList().front());
  // A well-formed record that is in no list of the manager. Its refusal shows that a handle is
  // judged by membership and not by being non-null.
  dmiGpuDevice_struct stranger;
  // No status the library gives, yet within the enumeration's range.
  const dmiStatus kUntouched = static_cast<dmiStatus>(1000);
  struct Case {
    const char *what;
    dmiDevice device;
    int mode;
    bool container, system_disabled;
    dmiStatus status, activation;
    const char *message;
  };
  // Unlike some refusals of the system setter, the ones in this table write a status too. For a
  // partition device the written status differs from the returned one.
  const Case cases[] = {
      {"in a container", gpu1, 1, true, false, DMI_STATUS_PERMISSION, DMI_STATUS_PERMISSION,
       "[SetGpuDeviceMigMode] It's \033[31mnot permitted\033[0m to invoke this function in container environment.\n"},
      {"no handle", nullptr, 1, false, false, DMI_STATUS_INVALID_ARGUMENTS, DMI_STATUS_INVALID_ARGUMENTS,
       "[SetGpuDeviceMigMode] The input argument is \033[31mnot\033[0m a valid pointer or handle.\n"},
      {"a handle of no list", &stranger, 1, false, false, DMI_STATUS_INVALID_ARGUMENTS, DMI_STATUS_INVALID_ARGUMENTS,
       "[SetGpuDeviceMigMode] The input DMI device handle is \033[31minvalid\033[0m.\n"},
      {"mode 3", gpu1, 3, false, false, DMI_STATUS_INVALID_ARGUMENTS, DMI_STATUS_INVALID_ARGUMENTS,
       "[SetGpuDeviceMigMode] The input argument 'mode' is \033[31minvalid\033[0m.\n"},
      {"system mode disabled", gpu1, 1, false, true, DMI_STATUS_NOT_SUPPORTED, DMI_STATUS_NOT_SUPPORTED,
       "[SetGpuDeviceMigMode] Could \033[31mnot\033[0m set gpu device's mig mode while system level mig mode is "
       "\033[31mdisabled\033[0m.\n"},
      {"a partition device: returns 10, writes 6", mig, 1, false, false, DMI_STATUS_INVALID_ARGUMENTS,
       DMI_STATUS_NOT_SUPPORTED, "[SetGpuDeviceMigMode] The input DMI device handle is \033[31mnot\033[0m a gpu device handle."},
      {"a device with instances", gpu0, 0, false, false, DMI_STATUS_DEVICE_BUSY, DMI_STATUS_DEVICE_BUSY,
       "[iSetGpuDeviceMigMode] Could \033[31mnot\033[0m set gpu device's mig mode while there's subinstaces exist.\n"
       "[SetGpuDeviceMigMode] Set device level mig mode \033[31mfailed\033[0m.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The obstacles are set straight in the running manager. A Reset between the cases would make
    // the handles taken above useless.
    if (c.container)
      Peer::ContainerId() = "Unknown";
    if (c.system_disabled)
      Peer::SystemMode() = DMI_MIG_MODE_DISABLE;
    dmiStatus activation = kUntouched;
    std::string out = Said([&] {
      EXPECT_EQ(M().SetGpuDeviceMigMode(c.device, static_cast<dmiMigMode>(c.mode), &activation), c.status);
    });
    EXPECT_EQ(activation, c.activation);
    EXPECT_EQ(out, c.message);
    Peer::ContainerId().clear();
    Peer::SystemMode() = DMI_MIG_MODE_ENABLE;
  }
  // The mode files are as they were before the refusals: device 0 has one and device 1 has none.
  EXPECT_TRUE(Exists(ModeFile(0)));
  EXPECT_FALSE(Exists(ModeFile(1)));
  setenv("QXSMI_SIM_EUID", "1000", 1);
  dmiStatus activation = kUntouched;
  EXPECT_EQ(M().SetGpuDeviceMigMode(gpu1, DMI_MIG_MODE_ENABLE, &activation), DMI_STATUS_PERMISSION);
  // The missing root privilege is the exception: the call returns its status and leaves the
  // activation status alone.
  EXPECT_EQ(activation, kUntouched);
}

TEST_F(MigModes, AModeFileIsReplacedWholeAndNeverThroughALink) {
  WriteModes({});
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  // A link planted at the name: the change replaces the link, the file it
  // points at keeps its contents.
  Write("/victim", "precious\n");
  // Writing through this link would overwrite the victim, and the call would still report success,
  // so the victim's contents are checked afterwards.
  ASSERT_EQ(::symlink(Path("/victim").c_str(), Path(ModeFile(2)).c_str()), 0);
  dmiDevice gpu2 = nullptr;
  ASSERT_EQ(M().GetGpuDeviceHandleByIndex(2, &gpu2), DMI_STATUS_SUCCESS);
  dmiStatus activation = DMI_STATUS_ERROR;
  ASSERT_EQ(M().SetGpuDeviceMigMode(gpu2, DMI_MIG_MODE_ENABLE, &activation), DMI_STATUS_SUCCESS);
  EXPECT_EQ(Read("/victim"), "precious\n");
  struct stat st {};
  // lstat looks at the name itself. stat would follow a surviving link and report a regular file
  // in either outcome.
  ASSERT_EQ(::lstat(Path(ModeFile(2)).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Read(ModeFile(2)), "0000:30:00.0\n");
  // No temporary is left beside it.
  std::vector<std::string> names;
  ASSERT_TRUE(GetFileNamesInDirectory(Path(kMigConfigDir), names));
  // An exact comparison, so a leftover of whatever name in the directory fails the test.
  EXPECT_EQ(names, std::vector<std::string>{"dev2"});
}

// Two processes switch device 0 on and off many times while this one reads
// its mode file: every read finds the whole address or no file at all.
TEST_F(MigModes, TwoProcessesSwitchingNeverShowAPartialFile) {
  // The directory must be there before the workers start; with the system mode disabled their
  // device switches would be refused.
  WriteModes({});
  auto worker = [&] {
    for (int i = 0; i < 200; ++i) {
      // A Reset in each round makes Init read the files again, so the worker decides from what the
      // other process left rather than from its own last change.
      MigManagerTestPeer::Reset();
      if (M().Init() != DMI_STATUS_SUCCESS)
        _exit(2);
      dmiDevice gpu = nullptr;
      dmiStatus activation = DMI_STATUS_SUCCESS;
      M().GetGpuDeviceHandleByIndex(0, &gpu);
      dmiMigMode cur = DMI_MIG_MODE_NONE, pending = DMI_MIG_MODE_NONE;
      M().GetGpuDeviceMigMode(gpu, &cur, &pending);
      dmiMigMode next = cur == DMI_MIG_MODE_ENABLE ? DMI_MIG_MODE_DISABLE : DMI_MIG_MODE_ENABLE;
      dmiStatus s = M().SetGpuDeviceMigMode(gpu, next, &activation);
      // The other process may have switched in between: the file it
      // removed makes the disable fail, nothing else may.
      if (s != DMI_STATUS_SUCCESS && !(next == DMI_MIG_MODE_DISABLE && s == DMI_STATUS_UNKNOWN_ERROR))
        _exit(3);
    }
    // The worker must not return: the child would go on into the parent's code, fork again and run
    // the checks a second time.
    _exit(0);
  };
  // Set before the forks, so that both children inherit the silence.
  utils::SetLogLevel(utils::kLogNone);
  pid_t a = ::fork();
  if (a == 0)
    worker();
  pid_t b = ::fork();
  if (b == 0)
    worker();
  int partial = 0;
  for (int i = 0; i < 20000; ++i) {
    std::ifstream in(Path(ModeFile(0)));
    // No file is a proper state, the disabled one, and is skipped. An empty file does open and is
    // counted as partial below.
    if (!in)
      continue;
    // The stream buffer iterators take the bytes as they are, newline included, so a text cut just
    // before its end is noticed too.
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (text != "0000:10:00.0\n")
      ++partial;
  }
  for (pid_t p : {a, b}) {
    int st = 0;
    ASSERT_EQ(::waitpid(p, &st, 0), p);
    // Exit code 2 stands for a failed Init and 3 for a switch that failed in a way that is not
    // allowed; the raw status prints as 512 or 768.
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
  }
  // Checked after both children are collected, so a partial read does not leave them running past
  // the test.
  EXPECT_EQ(partial, 0);
}

// A process holding the lock file exclusively keeps another's Init from
// reading the files until it lets go.
TEST_F(MigModes, InitWaitsForTheExclusiveLock) {
  WriteModes({0});
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // Taken before the fork, so the child cannot reach Init ahead of the lock.
  auto lock = std::make_unique<FileLocker>(Path(kDmiMigLockFile), LOCK_EX, false);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    // The byte is sent once Init has returned, so its arrival marks the end of the wait, and it
    // carries the status along.
    char status = static_cast<char>(M().Init());
    _exit(::write(ready[1], &status, 1) == 1 ? 0 : 1);
  }
  ::close(ready[1]);
  // The parent's write end is closed by now. If the child dies without writing, the poll wakes on
  // the hang-up and the read below gets nothing, instead of waiting out the time limit.
  pollfd p{ready[0], POLLIN, 0};
  // poll returns 0 when the time runs out, so 300 ms without a byte is the expected result here.
  EXPECT_EQ(::poll(&p, 1, 300), 0) << "Init ran past the exclusive lock";
  lock.reset();
  // The 30 seconds are an upper limit; the poll returns as soon as the child's byte is there.
  EXPECT_EQ(::poll(&p, 1, 30000), 1);
  // The start value is not a success, so a read that brings nothing cannot pass for a good status.
  char status = 99;
  EXPECT_EQ(::read(ready[0], &status, 1), 1);
  EXPECT_EQ(status, 0);
  ::close(ready[0]);
  int st = 0;
  ASSERT_EQ(::waitpid(child, &st, 0), child);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
}

}  // namespace
