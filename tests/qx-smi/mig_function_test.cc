// The text forms of the mig sub-command's arguments, and the sub-command
// run by several processes at once on a simulated machine.
#include <dirent.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mkfd-sim/machine.h"
#include "platform/mkfd-sim/model.h"
#include "qx-smi/mig/mig_function.h"
#include "tests/support/tool_run.h"

namespace {

TEST(MigFormats, PciBusIdentifiers) {
  struct Case {
    const char *text;
    bool ok;
  };
  const Case cases[] = {
      {"0000:03:00.0", true},  {"ABCD:ef:1F.7", true},   {"03:00.0", false},        {"0:3:0.0", false},
      {"0000:03:00.00", false}, {"0000-03:00.0", false}, {"0000:03:00:0", false},   {"000g:03:00.0", false},
      {"", false},             {"0000:03.00:0", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsPciBusFormat(c.text), c.ok) << c.text;
}

TEST(MigFormats, Uuids) {
  const std::string uuid = "0123abcd-4567-89ef-ABCD-0123456789ab";
  struct Case {
    std::string text;
    bool uuid, gpu, mig;
  };
  const Case cases[] = {
      {uuid, true, false, false},
      {"GPU-" + uuid, false, true, false},
      {"gPu-" + uuid, false, true, false},  // any case
      {"GPU_" + uuid, false, true, false},  // the separator is not examined
      {"MIG-" + uuid, false, false, true},
      {"GPU" + uuid, false, false, false},  // no separator: 39 characters
      {"0123abcd_4567-89ef-ABCD-0123456789ab", false, false, false},
      {"0123abcd-4567-89ef-ABCD-0123456789aX", false, false, false},
      {"GPU-" + uuid + "0", false, false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IsUuidFormat(c.text), c.uuid) << c.text;
    EXPECT_EQ(IsGpuUuidFormat(c.text), c.gpu) << c.text;
    EXPECT_EQ(IsMigUuidFormat(c.text), c.mig) << c.text;
  }
}

TEST(MigFormats, ProfileNames) {
  struct Case {
    const char *text;
    bool short_name, long_name;
  };
  const Case cases[] = {
      {"1g.8gb", true, false},      {"2g.16gb", true, false},    {"1c.2g.8gb", true, false},
      {"MIG 1g.8gb", false, true},  {"MIG 1c.4g.32gb", false, true},
      {"0g.8gb", false, false},     {"2c.2g.16gb", false, false},  // c must be below g
      {"mig 1g.8gb", false, false}, {"MIG 0g.8gb", false, false},  {"MIG1g.8gb", false, false},
      {"1g.8g", false, false},      {"g.8gb", false, false},       {"1gb", false, false},
      {"4g.xgb", false, false},     {"1g.8GB", false, false},
      // Neither the memory number nor what follows the last number read is
      // examined.
      {"1g.0gb", true, false},      {"3g.1xxgb", true, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IsShortInstanceProfileNameFormat(c.text), c.short_name) << c.text;
    EXPECT_EQ(IsLongInstanceProfileNameFormat(c.text), c.long_name) << c.text;
  }
}

TEST(MigProfileTuples, NamesIdsAndPlacements) {
  // The profiles of a device as the profile queries name them.
  const std::unordered_map<std::string, unsigned> profiles = {
      {"MIG 1g.4gb", 3}, {"MIG 2g.8gb", 1}, {"MIG 4g.16gb", 0}};
  using Tuples = std::vector<std::pair<unsigned, int>>;
  struct Case {
    const char *text;
    bool ok;
    Tuples tuples;
  };
  const Case cases[] = {
      {"1g.4gb", true, {{3, -1}}},
      {"MIG 1g.4gb", true, {{3, -1}}},
      {"1g.4gb:2", true, {{3, 2}}},
      {"0:0,1,3:3", true, {{0, 0}, {1, -1}, {3, 3}}},
      {"1g.4gb,1g.4gb", true, {{3, -1}, {3, -1}}},  // repeats are kept
      {" 2g.8gb , ,", true, {{1, -1}}},
      {",,", true, {}},
      {"2", false, {}},           // no profile has id 2
      {"1g.4gb:", false, {}},     // a colon without a start
      {":1", false, {}},          // a start without a profile
      {"1g.4gb:x", false, {}},
      {"1g.4gb:-1", false, {}},   // no sign
      {"1g.4gb:1:2", false, {}},  // one colon only
      {"1g.8gb", false, {}},      // the right form, but no such profile
      {"mig 1g.4gb", false, {}},
      {"MIG 1G.4gb", false, {}},
      {"1g.4gb,bogus", false, {}},
  };
  for (const Case &c : cases) {
    Tuples got = {{9, 9}};
    EXPECT_EQ(ParseCliInstanceProfileParameters(c.text, profiles, got), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.tuples) << c.text;
    }
  }
}

TEST(MigProfileTuples, NumbersPastTheirRangeRaise) {
  const std::unordered_map<std::string, unsigned> profiles = {{"MIG 1g.4gb", 3}};
  std::vector<std::pair<unsigned, int>> got;
  EXPECT_THROW(ParseCliInstanceProfileParameters("3:2147483648", profiles, got), std::out_of_range);
  EXPECT_THROW(ParseCliInstanceProfileParameters("18446744073709551616", profiles, got), std::out_of_range);
  // An id that fits 64 bits but no profile is only invalid.
  EXPECT_FALSE(ParseCliInstanceProfileParameters("4294967299", profiles, got));
}

// Processes that create GPU instances at the same time each get slices of
// their own: the instances never overlap, and one more finds no room.
TEST(MigProcesses, ConcurrentCreationsNeverOverlap) {
  platform::sim::SimMachineSpec spec = platform::sim::UniformMachine(1);
  spec.host_proc = true;
  std::string root = platform::sim::MakeTempRoot("qxsmi-mig");
  ASSERT_TRUE(platform::sim::BuildMachine(root, spec));
  ::mkdir((root + "/etc").c_str(), 0755);
  ::mkdir((root + "/etc/dmi_mig_config").c_str(), 0755);
  std::ofstream(root + "/etc/dmi_mig_config/dev0") << "0000:10:00.0\n";

  const std::vector<std::string> env = {"QXSIM_ROOT=" + root, "PATH=/usr/bin:/bin"};
  auto create = [&](int *status) {
    *status = testsupport::RunTool({QXSMI_PATH, "mig", "-cgi", "1g.4gb", "-i", "0"}, "", env).status;
  };
  int statuses[4] = {-1, -1, -1, -1};
  std::vector<std::thread> runs;
  for (int &status : statuses)
    runs.emplace_back(create, &status);
  for (std::thread &t : runs)
    t.join();
  for (int status : statuses)
    EXPECT_EQ(status, 0);
  int last = -1;
  create(&last);
  EXPECT_EQ(last, 1);

  // Four files, one slice each, no slice twice.
  std::set<std::string> masks;
  DIR *dir = ::opendir((root + "/etc/dmi_mig_config/gi").c_str());
  ASSERT_NE(dir, nullptr);
  while (dirent *e = ::readdir(dir)) {
    if (e->d_name[0] == '.')
      continue;
    std::ifstream in(root + "/etc/dmi_mig_config/gi/" + e->d_name);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("gpu_slice_mask:", 0) == 0)
        masks.insert(line);
  }
  ::closedir(dir);
  EXPECT_EQ(masks.size(), 4u);
  platform::sim::RemoveTree(root);
}

// qx-smi killed at any step of a partition change (before each rename,
// unlink or rmdir under the machine: its files and every request the driver
// commits): the next command sees the change whole or not at all, every GPU
// instance with its virtual device and no virtual device without its
// instance, no temporary or record is left, and a re-run converges without
// handing the device's memory out twice.  The command that puts things
// right is killed at its own first steps too.
TEST(MigProcesses, AChangeKilledAtAnyStepLeavesOneConsistentState) {
  using Args = std::vector<std::string>;
  enum class After {
    kMore,      // whatever the kill left, plus those the change makes
    kNone,      // no GPU instance
    kModesOff,  // no partition configuration at all
    kModesOn,   // the system and both devices in partition mode
  };
  struct Case {
    Args before, change;
    After after_rerun;
    size_t made;  // GPU instances the change makes
    bool pairs;   // each GPU instance has one compute instance
  };
  const Case cases[] = {
      {{}, {"mig", "-cgi", "2g.8gb", "-i", "0"}, After::kMore, 1, false},
      {{"mig", "-cgi", "2g.8gb", "-i", "0"}, {"mig", "-dgi", "-i", "0"}, After::kNone, 0, false},
      {{}, {"mig", "-cgi", "2g.8gb", "-i", "0", "-C"}, After::kMore, 1, true},
      {{"mig", "-cgi", "1g.4gb", "-i", "1", "-C"}, {"mig", "-cgi", "1g.4gb,1g.4gb", "-i", "0", "-C"}, After::kMore, 2,
       true},
      {{}, {"-mig", "0"}, After::kModesOff, 0, false},
      {{"-mig", "0"}, {"-mig", "1"}, After::kModesOn, 0, false},
  };
  auto run = [](const std::vector<std::string> &env, const Args &args) {
    Args argv = {QXSMI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::RunTool(argv, "", env);
  };
  for (const Case &c : cases) {
    for (int step = 1;; ++step) {
      ASSERT_LT(step, 100) << "the change never ran to its end";
      std::string shown;
      for (const std::string &a : c.change)
        shown += " " + a;
      SCOPED_TRACE(shown + " killed at step " + std::to_string(step));
      std::string root = platform::sim::MakeTempRoot("qxsmi-mig-kill");
      platform::sim::SimMachineSpec spec = platform::sim::UniformMachine(2);
      spec.host_proc = true;
      ASSERT_TRUE(platform::sim::BuildMachine(root, spec));
      const std::string config = root + "/etc/dmi_mig_config";
      ::mkdir((root + "/etc").c_str(), 0755);
      ::mkdir(config.c_str(), 0755);
      std::ofstream(config + "/dev0") << "0000:10:00.0\n";
      std::ofstream(config + "/dev1") << "0000:20:00.0\n";
      const std::vector<std::string> env = {"QXSIM_ROOT=" + root, "PATH=/usr/bin:/bin"};
      if (!c.before.empty()) {
        ASSERT_EQ(run(env, c.before).status, 0);
      }
      std::vector<std::string> killed_env = env;
      killed_env.push_back(std::string("LD_PRELOAD=") + KILL_AT_PATH);
      killed_env.push_back("KILL_AT=step:" + std::to_string(step) + ":" + root + "/");
      testsupport::ToolRun killed_run = run(killed_env, c.change);
      const bool killed = killed_run.status == 128 + SIGKILL;
      ASSERT_TRUE(killed || killed_run.status == 0) << killed_run.status << "\n" << killed_run.out << killed_run.err;
      // The names in a directory; a temporary or a record is left behind.
      auto names = [&](const std::string &dir) {
        std::set<std::string> found;
        DIR *d = ::opendir(dir.c_str());
        while (dirent *e = d != nullptr ? ::readdir(d) : nullptr) {
          const std::string name = e->d_name;
          if (name == "." || name == "..")
            continue;
          EXPECT_NE(name[0], '.') << dir << "/" << name << " was left behind";
          EXPECT_EQ(name.find(".intent"), std::string::npos) << dir << "/" << name << " was left behind";
          found.insert(name);
        }
        if (d != nullptr)
          ::closedir(d);
        return found;
      };
      // What the next command finds, which it must find consistent.
      auto check_state = [&]() {
        EXPECT_FALSE(testsupport::FileExists(config + ".switch")) << "the record of the switch was left";
        const std::set<std::string> top = names(config);
        const bool system = testsupport::FileExists(config);
        EXPECT_TRUE(!system || (top.count("dev0") == 1 && top.count("dev1") == 1))
            << "the partition mode of the devices was switched in part";
        const size_t gis = names(config + "/gi").size(), cis = names(config + "/ci").size();
        const platform::sim::SimState state = platform::sim::ReadState(root);
        EXPECT_EQ(gis, state.vgpus.size());
        if (c.pairs) {
          EXPECT_EQ(cis, gis) << "a GPU instance was left without its compute instance";
        }
        uint64_t limits = 0;
        for (const platform::sim::SimVgpu &v : state.vgpus)
          limits += v.vram_limit;
        EXPECT_LE(limits, 2 * (16ull << 30));
        return gis;
      };
      // The next command, whichever it is, puts things right, also when it
      // is killed itself while it does.
      for (int repair_step = 1; killed && repair_step <= 2; ++repair_step) {
        std::vector<std::string> repair_env = env;
        repair_env.push_back(std::string("LD_PRELOAD=") + KILL_AT_PATH);
        repair_env.push_back("KILL_AT=step:" + std::to_string(repair_step) + ":" + root + "/");
        run(repair_env, {"mig", "-lgi", "-i", "0"});
      }
      run(env, {"mig", "-lgi", "-i", "0"});
      const size_t left = check_state();
      run(env, c.change);
      const size_t now = check_state();
      switch (c.after_rerun) {
        case After::kMore:
          EXPECT_EQ(now, left + c.made);
          break;
        case After::kNone:
          EXPECT_EQ(now, 0u);
          break;
        case After::kModesOff:
          EXPECT_FALSE(testsupport::FileExists(config));
          break;
        case After::kModesOn:
          EXPECT_TRUE(testsupport::FileExists(config + "/dev0") && testsupport::FileExists(config + "/dev1"));
          break;
      }
      platform::sim::RemoveTree(root);
      if (!killed)
        break;
    }
  }
}

}  // namespace
