// Loading and unloading of the kernel modules, against logging stand-ins of
// modprobe, insmod and rmmod in the simulation root's /sbin.  Tools of the
// same names first on PATH stand for the host's, which are never run.
#include <sys/utsname.h>

#include "tests/qxmgr/server_harness_test.h"

namespace {

using qxtest::Frame;
using qxtest::OwnedCommand;
using qxtest::Request;

// The order matters: it is the order in which a full unload is expected to call rmmod, and the
// tests below build their expected command list from it. qxzmu stands second, so a refusal there
// leaves one module removed and six behind it untouched.
const char *const kAllModules[] = {"qxfs",  "qxzmu", "qxdrm_ttm_helper", "qxzmu_sched",
                                   "qxttm", "qxkcl", "qxdrm_buddy",      "qx_extra"};

// Drives a CmdServer inside the test process, without the socket: requests go straight to
// HandleCommand and replies are read from the sink. PATH, FAKE_FAIL and QXDISABLE_DRIVEROP belong
// to the whole process, so a test that changes them affects whatever runs after it until SetUp or
// TearDown puts them back.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QXDISABLE_DRIVEROP");
    qxtest::UseRoot(root_);
    // Every stand-in logs its argv; rmmod also takes the module out of the
    // simulated sysfs, and each fails for the words named in FAKE_FAIL.
    tools_ = root_ / "/sbin";
    // The command is logged before the failure check, so a refused command still shows up in
    // Commands(). The blanks around the argv make FAKE_FAIL match whole words only: "qxzmu"
    // refuses "rmmod qxzmu" but neither "rmmod qxzmu_sched" nor an insmod of a path ending in
    // qxzmu.ko. A refused rmmod exits before it deletes initstate, so its module still counts as
    // loaded.
    const char *script =
        "#!/bin/sh\n"
        "echo \"$(basename \"$0\") $*\" >> \"$QXSIM_ROOT/tools.log\"\n"
        "for word in $FAKE_FAIL; do\n"
        "  case \" $(basename \"$0\") $* \" in *\" $word \"*) echo \"refused $word\"; exit 1;; esac\n"
        "done\n"
        "if [ \"$(basename \"$0\")\" = rmmod ]; then rm -f \"$QXSIM_ROOT/sys/module/$1/initstate\"; fi\n"
        "exit 0\n";
    for (const char *tool : {"modprobe", "insmod", "rmmod", "lsmod"}) {
      qxtest::WriteFile(tools_ + "/" + tool, script, 0755);
      qxtest::WriteFile(root_ / (std::string("/host/") + tool),
                        "#!/bin/sh\necho \"$0 $*\" >> \"$QXSIM_ROOT/host.log\"\n", 0755);
    }
    old_path_ = getenv("PATH") != nullptr ? getenv("PATH") : "";
    // The root's /sbin is deliberately not on PATH. A tool started by its bare name therefore
    // reaches the /host copy, which writes host.log and makes TearDown fail. /usr/bin and /bin
    // stay because the scripts themselves need basename and rm.
    setenv("PATH", (root_ / "/host" + ":/usr/bin:/bin").c_str(), 1);
    unsetenv("FAKE_FAIL");
    // qxdrm_buddy.ko and qxfs.ko are left out here; the command-line test adds them itself to
    // cover both situations.
    for (const char *ko : {"qx-extra.ko", "qxkcl.ko", "qxttm.ko", "qxzmu-sched.ko", "qxdrm_ttm_helper.ko", "qxzmu.ko"})
      qxtest::WriteFile(root_ / (std::string("/opt/qxhal/dkms/") + ko), "");
    struct utsname name {};
    uname(&name);
    // The file carries the release of the kernel the test really runs on, as uname is not
    // simulated. With "=y" as the default content a load requests no iommu module, so its commands
    // begin with the drm ones.
    kernel_config_ = root_ / (std::string("/boot/config-") + name.release);
    qxtest::WriteFile(kernel_config_, "CONFIG_AMD_IOMMU_V2=y\n");
    server_ = std::make_unique<CmdServer>();
    sink_.Attach(*server_);
    // Call() sends under this same pid, so the client has to be known before the first request.
    server_->AddClientWithCredentials(getpid(), 0, 0);
  }
  void TearDown() override {
    server_.reset();
    EXPECT_EQ(qxtest::ReadFile(root_ / "/host.log"), "") << "a host tool ran";
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("FAKE_FAIL");
  }

  void LoadModules(std::initializer_list<const char *> modules) {
    for (const char *m : modules) qxtest::WriteFile(root_ / (std::string("/sys/module/") + m + "/initstate"), "live\n");
  }
  // Returns the commands logged since the previous call and deletes the log. A call whose result
  // is ignored therefore serves to drop what earlier steps ran.
  std::vector<std::string> Commands() {
    std::vector<std::string> lines;
    std::stringstream in(qxtest::ReadFile(root_ / "/tools.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    unlink((root_ / "/tools.log").c_str());
    return lines;
  }
  // HandleCommand has answered by the time it returns, so the sink's last frame is the reply to
  // this request.
  Frame Call(const Frame &request) {
    OwnedCommand cmd(request);
    server_->HandleCommand(getpid(), cmd.get());
    return sink_.Last();
  }
  std::string Dkms(const std::string &file) { return root_ / ("/opt/qxhal/dkms/" + file); }

  qxtest::SimRoot root_{1};
  std::string tools_;
  std::string old_path_;
  std::string kernel_config_;
  qxtest::ReplySink sink_;
  // Declared last so that it is destroyed before the sink and the root it works with, even if
  // TearDown has not reset it.
  std::unique_ptr<CmdServer> server_;
};

TEST_F(DriverTest, UnloadRemovesLoadedModulesInOrder) {
  // The simulated root has qxzmu and qxkcl loaded; nothing else.
  EXPECT_TRUE(server_->UnloadDriver());
  EXPECT_EQ(Commands(), (std::vector<std::string>{"rmmod qxzmu", "rmmod qxkcl"}));

  // Nothing loaded: no command, and still a success.
  size_t seen = root_.ServiceLog().size();
  EXPECT_TRUE(server_->UnloadDriver());
  EXPECT_TRUE(Commands().empty());
  EXPECT_NE(root_.ServiceLog().substr(seen).find("The driver is successfully unloaded\n"), std::string::npos);

  // Everything loaded: the live patch of qxfs is switched off first.
  for (const char *m : kAllModules) LoadModules({m});
  std::string patch = root_ / "/sys/kernel/livepatch/qxfs/enabled";
  qxtest::WriteFile(patch, "1\n");
  EXPECT_TRUE(server_->UnloadDriver());
  std::vector<std::string> expected;
  for (const char *m : kAllModules) expected.push_back(std::string("rmmod ") + m);
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(qxtest::ReadFile(patch), "0");
}

// The refused "rmmod qxzmu" ends the command list, as it is logged before it fails; nothing behind
// it in the table is tried.
TEST_F(DriverTest, UnloadStopsAtTheFirstFailure) {
  for (const char *m : kAllModules) LoadModules({m});
  // No live-patch file: both write attempts fail, yet qxfs is removed.
  setenv("FAKE_FAIL", "qxzmu", 1);
  size_t seen = root_.ServiceLog().size();
  EXPECT_FALSE(server_->UnloadDriver());
  EXPECT_EQ(Commands(), (std::vector<std::string>{"rmmod qxfs", "rmmod qxzmu"}));
  std::string log = root_.ServiceLog().substr(seen);
  EXPECT_NE(log.find("failed: "), std::string::npos);
  EXPECT_NE(log.find(", try system\n"), std::string::npos);
  EXPECT_NE(log.find("rmmod qxzmu failed due to The child process exits unexpectedly\n"), std::string::npos);
  // The modules behind qxzmu in the table are still loaded.
  EXPECT_TRUE(CmdServer::IsDriverExist("qxzmu"));
  EXPECT_TRUE(CmdServer::IsDriverExist("qx_extra"));
  EXPECT_FALSE(CmdServer::IsDriverExist("qxfs"));
}

// The parameter string is split at blanks and shared out: kbox_enable goes to qxkcl, the rest to
// qxzmu, which also gets memory_mode=0 unless the string sets memory_mode. So "kbox_enable=1
// foo=2" gives qxkcl " kbox_enable=1" and qxzmu " foo=2 memory_mode=0". The expected arguments
// start with a blank because they are appended directly to the module path.
TEST_F(DriverTest, LoadBuildsTheCommandLinesFromTheParameters) {
  struct Case {
    const char *params;
    bool buddy_and_fs;
    std::string log_args;
    std::string compute_args;
  };
  const Case cases[] = {
      {"", false, "", " memory_mode=0"},
      {"kbox_enable=1 foo=2", false, " kbox_enable=1", " foo=2 memory_mode=0"},
      {"  memory_mode=1   bar=x  ", true, "", " memory_mode=1 bar=x"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.params);
    Call(Request(CTYPE_SET_DRIVER_PARAMS, c.params));
    // An earlier case may have created these two. They are optional: when a file is absent its
    // insmod is left out and the load still succeeds.
    unlink(Dkms("qxdrm_buddy.ko").c_str());
    unlink(Dkms("qxfs.ko").c_str());
    if (c.buddy_and_fs) {
      qxtest::WriteFile(Dkms("qxdrm_buddy.ko"), "");
      qxtest::WriteFile(Dkms("qxfs.ko"), "");
    }
    Commands();
    EXPECT_TRUE(server_->LoadDriver());
    std::vector<std::string> expected = {"modprobe drm_kms_helper", "modprobe drm",
                                         "insmod " + Dkms("qx-extra.ko")};
    if (c.buddy_and_fs) expected.push_back("insmod " + Dkms("qxdrm_buddy.ko"));
    expected.push_back("insmod " + Dkms("qxkcl.ko") + c.log_args);
    expected.push_back("insmod " + Dkms("qxttm.ko"));
    expected.push_back("insmod " + Dkms("qxzmu-sched.ko"));
    expected.push_back("insmod " + Dkms("qxdrm_ttm_helper.ko"));
    expected.push_back("insmod " + Dkms("qxzmu.ko") + c.compute_args);
    if (c.buddy_and_fs) expected.push_back("insmod " + Dkms("qxfs.ko"));
    EXPECT_EQ(Commands(), expected);
  }
}

// With "=m", or with no configuration file to tell, both module names are requested, and one
// success is enough. Only when both are refused does the load fail, and then it stops before the
// drm modules. FAKE_FAIL "amd_iommu_v2" leaves "modprobe iommu_v2" working, since whole words are
// compared.
TEST_F(DriverTest, IommuModuleIsRequestedWhenTheKernelBuildsItAsAModule) {
  struct Case {
    const char *config;  // null: no kernel configuration file
    const char *fail;
    bool loads;
    size_t modprobes;  // iommu requests before the drm ones
  };
  const Case cases[] = {
      {"CONFIG_AMD_IOMMU_V2=m\n", "", true, 2},
      {"CONFIG_AMD_IOMMU_V2=m\n", "amd_iommu_v2", true, 2},
      {"CONFIG_AMD_IOMMU_V2=m\n", "amd_iommu_v2 iommu_v2", false, 2},
      {nullptr, "", true, 2},
      {"CONFIG_AMD_IOMMU_V2=y\n", "", true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.config ? c.config : "no config") + " fail:" + c.fail);
    unlink(kernel_config_.c_str());
    if (c.config != nullptr) qxtest::WriteFile(kernel_config_, c.config);
    setenv("FAKE_FAIL", c.fail, 1);
    Commands();
    EXPECT_EQ(server_->LoadDriver(), c.loads);
    std::vector<std::string> commands = Commands();
    ASSERT_GE(commands.size(), c.modprobes);
    if (c.modprobes == 2) {
      EXPECT_EQ(commands[0], "modprobe amd_iommu_v2");
      EXPECT_EQ(commands[1], "modprobe iommu_v2");
    }
    if (c.loads) {
      ASSERT_GT(commands.size(), c.modprobes);
      EXPECT_EQ(commands[c.modprobes], "modprobe drm_kms_helper");
    } else {
      EXPECT_EQ(commands.size(), c.modprobes);
    }
  }
}

TEST_F(DriverTest, RequestsReplyAndResetTheTopology) {
  struct Case {
    const char *name;
    Frame request;
    const char *fail;
    int reply_type;
    int32_t status;
    // True when an insmod was attempted, even if it was refused.
    bool loads;
    bool snapshot_kept;
  };
  // A load request unloads first, so a refused rmmod gives the unload error and no insmod follows.
  // The snapshot is lost even when a load fails, while a failed unload request keeps it.
  const Case cases[] = {
      {"load", Request(CTYPE_LOAD_DRIVER), "", CTYPE_LOAD_DRIVER, 0, true, false},
      {"load, unload fails", Request(CTYPE_LOAD_DRIVER), "qxzmu", CTYPE_ERROR_COMMAND,
       SRV_STATUS_UNLOAD_DRIVER_ERROR, false, false},
      {"load, insmod fails", Request(CTYPE_LOAD_DRIVER), "insmod", CTYPE_ERROR_COMMAND,
       SRV_STATUS_LOAD_DRIVER_ERROR, true, false},
      {"unload", Request(CTYPE_UNLOAD_DRIVER), "", CTYPE_UNLOAD_DRIVER, 0, false, false},
      {"unload fails", Request(CTYPE_UNLOAD_DRIVER), "rmmod", CTYPE_ERROR_COMMAND,
       SRV_STATUS_UNLOAD_DRIVER_ERROR, false, true},
  };
  TopologySnapshotNames names;
  // Shared memory names are visible to the whole system and outlive the process. The pid keeps
  // parallel runs apart, and the names are unlinked at the end of the test.
  names.segment = "qxsrv-driver-test-" + std::to_string(getpid());
  names.lock = names.segment + "-lock";
  server_->SetTopologyNames(names);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Repeated for each case, because a successful unload in the case before has removed the
    // marks.
    LoadModules({"qxzmu", "qxkcl"});
    // Each case starts with a snapshot that can be served; otherwise its loss could not be told
    // from never having had one.
    server_->EncodeTopology();
    ASSERT_EQ(Call(Request(CTYPE_GET_TOPO_INFO)).cmd_type, CTYPE_GET_TOPO_INFO);
    setenv("FAKE_FAIL", c.fail, 1);
    Commands();
    Frame reply = Call(c.request);
    EXPECT_EQ(reply.cmd_type, c.reply_type);
    if (c.reply_type == CTYPE_ERROR_COMMAND) {
      EXPECT_EQ(reply.Int(), c.status);
    } else {
      EXPECT_TRUE(reply.payload.empty());
    }
    bool inserted = false;
    for (const std::string &line : Commands()) inserted |= line.rfind("insmod", 0) == 0;
    EXPECT_EQ(inserted, c.loads);
    // Every load request, and every successful unload, leaves no snapshot.
    Frame topology = Call(Request(CTYPE_GET_TOPO_INFO));
    if (c.snapshot_kept) {
      EXPECT_EQ(topology.cmd_type, CTYPE_GET_TOPO_INFO);
      EXPECT_GE(topology.payload.size(), 4194304u);
    } else {
      EXPECT_EQ(topology.cmd_type, CTYPE_ERROR_COMMAND);
      EXPECT_EQ(topology.Int(), SRV_STATUS_TOPO_NOT_INIT);
    }
  }
  server_.reset();
  shm_unlink(names.segment.c_str());
  shm_unlink(names.lock.c_str());
}

TEST_F(DriverTest, DisabledDriverOperationsRunNoCommand) {
  setenv("QXDISABLE_DRIVEROP", "1", 1);
  qxtest::WriteFile(root_ / "/etc/qxmgr/qxmgr.cfg", R"({"EccStatus": 0})");
  // The configuration is loaded again because the fixture built its server while the variable was
  // still unset.
  server_->LoadConfig();
  for (int type : {static_cast<int>(CTYPE_LOAD_DRIVER), static_cast<int>(CTYPE_UNLOAD_DRIVER),
                   static_cast<int>(CTYPE_SET_AUTO_LOAD_DRIVER), static_cast<int>(CTYPE_SET_DRIVER_PARAMS)}) {
    Frame reply = Call(Request(type, qxtest::Int32(1)));
    EXPECT_EQ(reply.cmd_type, CTYPE_ERROR_COMMAND) << type;
    EXPECT_EQ(reply.Int(), SRV_STATUS_UNSUPPORT_OPERATION) << type;
  }
  EXPECT_TRUE(Commands().empty());
  unsetenv("QXDISABLE_DRIVEROP");
}

TEST_F(DriverTest, StartReloadsTheDriverOnlyWhenItMay) {
  uint32_t gpu = platform::sim::SpecGpuId(platform::sim::UniformMachine(1), 0);
  struct Case {
    const char *name;
    const char *config;
    uint32_t vbios_status;
    bool reloads;
  };
  // A configuration without AutoLoadDriver reloads the driver, but one that cannot be parsed does
  // not fall back to that default.
  const Case cases[] = {
      {"auto-load", R"({"EccStatus": 0})", 0, true},
      {"board switch not ready", R"({"EccStatus": 0})", 0x10000010, false},
      {"auto-load off", R"({"EccStatus": 0, "AutoLoadDriver": 0})", 0, false},
      {"configuration not readable", "{ not json", 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoadModules({"qxzmu", "qxkcl"});
    qxtest::WriteFile(root_ / "/etc/qxmgr/qxmgr.cfg", c.config);
    platform::sim::SetRegister(root_.path(), gpu, 0x381005C, c.vbios_status);
    Commands();
    {
      CmdServer server;
      server.SetKernelSocketOpener([] { return -1; });
      TopologySnapshotNames names;
      names.segment = "qxsrv-start-test-" + std::to_string(getpid());
      names.lock = names.segment + "-lock";
      server.SetTopologyNames(names);
      server.SetTopologyPeriod(20);
      server.InitServer();
    }
    std::vector<std::string> commands = Commands();
    bool removed = false;
    bool inserted = false;
    for (const std::string &line : commands) {
      removed |= line == "rmmod qxzmu";
      inserted |= line.rfind("insmod", 0) == 0;
    }
    EXPECT_EQ(removed, c.reloads);
    EXPECT_EQ(inserted, c.reloads);
  }
}

}  // namespace

namespace {

// How many lines of the service log, from `from` on, hold `text`.
size_t CountFrom(const std::string &log, size_t from, const std::string &text) {
  size_t count = 0;
  // Each search resumes one character after the last hit. A start beyond the end of the log finds
  // nothing and gives 0.
  for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

// The wait doubles after each failure: the gaps are 1, 2, 4, 8, 16 and 32 ticks, so the eighth
// attempt would fall on tick 127, outside the loop of 100. kMaxTopologyRetryTicks bounds the
// growth.
TEST_F(DriverTest, ALastingTopologyFaultIsRetriedAtALowRate) {
  TopologySnapshotNames names;
  names.segment = "qxsrv-retry-test-" + std::to_string(getpid());
  names.lock = names.segment + "-lock";
  server_->SetTopologyNames(names);
  const std::string properties = root_ / "/sys/devices/virtual/kfd/kfd/topology/system_properties";
  const std::string saved = qxtest::ReadFile(properties);
  ASSERT_FALSE(saved.empty());
  unlink(properties.c_str());
  const std::string failed = "The device topology encode failed";
  const size_t start = root_.ServiceLog().size();
  // 100 ticks of a lasting fault: attempts at ticks 0, 1, 3, 7, 15, 31 and
  // 63, not on every tick.
  for (int tick = 0; tick < 100; ++tick) server_->TickTopology();
  const std::string log = root_.ServiceLog();
  EXPECT_EQ(CountFrom(log, start, failed), 7u) << log.substr(start);
  EXPECT_EQ(CountFrom(log, start, "Start device topology encode"), 7u);
  EXPECT_EQ(Call(Request(CTYPE_GET_TOPO_INFO)).Int(), SRV_STATUS_TOPO_NOT_INIT);

  // Mended, the topology is read again within the longest wait.
  qxtest::WriteFile(properties, saved);
  // Runs one tick more than the longest wait, so an attempt falls inside the loop however much of
  // the current wait was left.
  for (int tick = 0; tick <= CmdServer::kMaxTopologyRetryTicks; ++tick) server_->TickTopology();
  EXPECT_EQ(Call(Request(CTYPE_GET_TOPO_INFO)).cmd_type, CTYPE_GET_TOPO_INFO);

  // A driver reload starts over: its first tick reads at once.
  auto reload = [&] {
    // The load request unloads first, and the marks give it modules to remove. A failing ASSERT in
    // here leaves only the lambda, not the test.
    LoadModules({"qxzmu", "qxkcl"});
    ASSERT_EQ(Call(Request(CTYPE_LOAD_DRIVER)).cmd_type, CTYPE_LOAD_DRIVER);
    Commands();
  };
  reload();
  unlink(properties.c_str());
  // These ticks attempt at 0, 1, 3 and 7, which puts the next attempt at tick 15. Without the
  // restart by the second reload, the single tick below would still be waiting and no snapshot
  // would exist.
  for (int tick = 0; tick < 10; ++tick) server_->TickTopology();
  reload();
  qxtest::WriteFile(properties, saved);
  server_->TickTopology();
  EXPECT_EQ(Call(Request(CTYPE_GET_TOPO_INFO)).cmd_type, CTYPE_GET_TOPO_INFO);
  server_.reset();
  shm_unlink(names.segment.c_str());
  shm_unlink(names.lock.c_str());
}

}  // namespace
