// GPU instances on a simulated machine: profiles, placements and capacity;
// creation and destruction with the virtual device at the driver and the
// configuration file; failures that leave nothing half made; lookup; the
// entry checks; the locks.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <climits>
#include <thread>

#include "qx-smi/utils/file.h"
#include "tests/qx-smi/support/mig_instances.h"

namespace {

namespace sim = platform::sim;

// Messages are compared whole, so the ANSI colour codes are part of the expected text. A change of
// colour or reset code in a message fails these tests even when its words stay the same.
const char kRed[] = "\033[31m";
const char kEnd[] = "\033[0m";
std::string Red(const std::string &word) {
  return kRed + word + kEnd;
}

// The empty subclass takes its whole set-up from the shared machine fixture and gives these tests
// a suite name of their own.
class MigGpuInstance : public qxtest::MigInstanceMachine {};

// Asks for the profiles by index and checks what each reports for the fixture's 64-unit, 65536 MiB
// device. The index is the number of slices less one, so index 2 would be three slices and is
// refused.
TEST_F(MigGpuInstance, ProfileInfoOfEachSize) {
  struct Case {
    unsigned profile, id, count, cus, slices;
    uint64_t memory;
    const char *name;
  };
  // The first column is the index passed in, the second the profile id that comes back, and the
  // two run in opposite directions: index 0 is id 3, index 3 is id 0. Creation, placement,
  // capacity and listing calls take the id. The shares follow from the slices: two slices give 64
  // * 2 / 4 = 32 units and 65536 * 2 / 4 = 32768 MiB.
  const Case cases[] = {
      {0, 3, 4, 16, 1, 16384, "MIG 2g.16gb"},
      {1, 1, 2, 32, 2, 32768, "MIG 4g.32gb"},
      {3, 0, 1, 64, 4, 65536, "MIG 8g.64gb"},
  };
  for (const Case &c : cases) {
    dmiGpuInstanceProfileInfo info{};
    ASSERT_EQ(M().GetGpuInstanceProfileInfo(devices_[0], c.profile, &info), DMI_STATUS_SUCCESS) << c.profile;
    EXPECT_EQ(info.id, c.id);
    EXPECT_EQ(info.gi_count_max, c.count);
    EXPECT_EQ(info.cu_count, c.cus);
    EXPECT_EQ(info.gpu_slice_count, c.slices);
    EXPECT_EQ(info.memory_size_MB, c.memory);
    EXPECT_STREQ(info.name, c.name);
  }
  // Three slices and anything above four are no profile.
  for (unsigned bad : {2u, 4u, UINT_MAX}) {
    dmiGpuInstanceProfileInfo info{};
    auto out = Said([&] { EXPECT_EQ(M().GetGpuInstanceProfileInfo(devices_[0], bad, &info), 10); });
    EXPECT_EQ(out, "[GetGpuInstanceProfileInfo] The input gpu instance profile is " + Red("invalid") + ".\n");
  }
}

TEST_F(MigGpuInstance, ProfileInfoDividesTheDeviceWhileInstancesGetWholeSlices) {
  // 30 units: a two-slice profile reports 15, the instance made gets 2 x 7.
  dmiDevice odd = AddDevice(7, 30, 65536);
  // The reported figure multiplies before dividing, 30 * 2 / 4 = 15, whereas whole slices round
  // first, 30 / 4 = 7 and then 2 * 7 = 14. The test pins the reported 15, so the two calculations
  // must not be merged.
  dmiGpuInstanceProfileInfo info{};
  ASSERT_EQ(M().GetGpuInstanceProfileInfo(odd, 1, &info), DMI_STATUS_SUCCESS);
  EXPECT_EQ(info.cu_count, 15u);
}

TEST_F(MigGpuInstance, PossiblePlacementsDependOnlyOnTheSize) {
  Gi(0, 3, 2);  // slices in use change nothing
  struct Case {
    unsigned profile_id;
    std::vector<std::pair<unsigned, unsigned>> placements;
  };
  // A placement starts at a multiple of its size and ends within four slices. Two slices may
  // therefore start at 0 or 2, but not at 1.
  const Case cases[] = {
      {3, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {1, {{0, 2}, {2, 2}}},
      {0, {{0, 4}}},
  };
  for (const Case &c : cases) {
    dmiGpuInstancePlacement p[4] = {};
    // Starting from 99 shows that the call sets the count itself. It is set to 99 again below,
    // because a null placement array is a permitted way to ask for the count alone.
    unsigned count = 99;
    ASSERT_EQ(M().GetGpuInstancePossiblePlacements(devices_[0], c.profile_id, p, &count), DMI_STATUS_SUCCESS);
    ASSERT_EQ(count, c.placements.size());
    for (unsigned i = 0; i < count; ++i)
      EXPECT_EQ(std::make_pair(p[i].start, p[i].size), c.placements[i]) << c.profile_id << " " << i;
    count = 99;
    EXPECT_EQ(M().GetGpuInstancePossiblePlacements(devices_[0], c.profile_id, nullptr, &count), DMI_STATUS_SUCCESS);
    EXPECT_EQ(count, c.placements.size());
  }
  for (unsigned bad : {2u, 4u, UINT_MAX}) {
    unsigned count = 0;
    auto out = Said([&] { EXPECT_EQ(M().GetGpuInstancePossiblePlacements(devices_[0], bad, nullptr, &count), 10); });
    EXPECT_EQ(out, "[GetGpuInstancePossiblePlacements] The input gpu instance profile id is " + Red("invalid") + ".\n");
  }
}

TEST_F(MigGpuInstance, RemainingCapacityCountsFreeRuns) {
  // Slices in use made with explicit placements; the count is the number
  // of runs of free slices, aligned or not.
  struct Case {
    std::vector<std::pair<unsigned, int>> made;  // (profile id, start)
    unsigned k1, k2, k4;
  };
  // Runs are counted without overlap: four free slices hold 2 runs of two, not the 3 that a
  // sliding window would find, and three free slices in a row hold 1. In "1001" the free run
  // starts at slice 1, which is no placement for a two-slice instance, yet it still counts as 1.
  // The capacity is thus no promise that a creation will succeed.
  const Case cases[] = {
      {{}, 4, 2, 1},                // "0000"
      {{{1, 0}}, 2, 1, 0},          // "1100"
      {{{3, 2}}, 3, 1, 0},          // "0010"
      {{{3, 0}, {3, 3}}, 2, 1, 0},  // "1001": the run at slices 1 and 2
      {{{3, 0}}, 3, 1, 0},          // "1000"
      {{{1, 0}, {1, 2}}, 0, 0, 0},  // "1111"
  };
  for (const Case &c : cases) {
    std::vector<dmiGpuInstance> made;
    for (auto [profile_id, start] : c.made)
      made.push_back(Gi(0, profile_id, start));
    // Nines are outside the expected results, so a count the call leaves unwritten fails the
    // comparison.
    unsigned n1 = 9, n2 = 9, n4 = 9;
    EXPECT_EQ(M().GetGpuInstanceRemainingCapacity(devices_[0], 3, &n1), DMI_STATUS_SUCCESS);
    EXPECT_EQ(M().GetGpuInstanceRemainingCapacity(devices_[0], 1, &n2), DMI_STATUS_SUCCESS);
    EXPECT_EQ(M().GetGpuInstanceRemainingCapacity(devices_[0], 0, &n4), DMI_STATUS_SUCCESS);
    EXPECT_EQ(std::vector<unsigned>({n1, n2, n4}), std::vector<unsigned>({c.k1, c.k2, c.k4})) << c.made.size();
    // The cases share one device, so each must give its slices back before the next one starts.
    for (dmiGpuInstance gi : made)
      EXPECT_EQ(M().DestroyGpuInstance(gi), DMI_STATUS_SUCCESS);
  }
}

// With no placement given, one-slice instances fill the upper half before touching the lower one,
// so a two-slice instance still fits at slice 0 after two creations. Each step checks the id, the
// placement, the pipe, the virtual device and the file together.
TEST_F(MigGpuInstance, AutomaticOneSliceInstancesTakeSlicesTwoThreeZeroOne) {
  struct Expect {
    unsigned id, start, pipe;
  };
  // The id is 3 plus the start slice, and the pipe is 4 - start - size. For the first instance
  // that gives id 3 + 2 = 5 and pipe 4 - 2 - 1 = 1. The rows are in order of creation and must
  // stay so, since each choice depends on the slices already taken.
  const Expect expected[] = {{5, 2, 1}, {6, 3, 0}, {3, 0, 3}, {4, 1, 2}};
  for (const Expect &e : expected) {
    dmiGpuInstance gi = Gi(0, 3);
    ASSERT_NE(gi, nullptr);
    dmiGpuInstanceInfo info{};
    ASSERT_EQ(M().GetGpuInstanceInfo(gi, &info), DMI_STATUS_SUCCESS);
    EXPECT_EQ(info.id, e.id);
    EXPECT_EQ(info.placement.start, e.start);
    EXPECT_EQ(info.placement.size, 1u);
    EXPECT_EQ(info.device, devices_[0]);
    EXPECT_EQ(gi->GetPipeId(), static_cast<int>(e.pipe));
    std::optional<sim::SimVgpu> v = Vgpu(0, e.pipe);
    ASSERT_TRUE(v) << e.pipe;
    // The profile counts memory in MiB and the driver in bytes, hence the shift by 20.
    EXPECT_EQ(v->vram_limit, 16384ull << 20);
    EXPECT_TRUE(Exists("/etc/dmi_mig_config/gi/dev0gi" + std::to_string(e.id) + ".conf"));
  }
  // All four slices are taken now, so the fifth request must fail with 11 and leave the count at
  // four.
  dmiGpuInstance fifth = nullptr;
  auto out = Said([&] { EXPECT_EQ(M().CreateGpuInstance(devices_[0], 3, &fifth, -1), 11); });
  EXPECT_EQ(
      out, "[CreateGpuInstance] The idle gpu slices is " + Red("not") + " enough for create specified gpu instance.\n");
  EXPECT_EQ(GpuInstanceCount(), 4u);
  // The other device is untouched.
  unsigned free_on_1 = 0;
  EXPECT_EQ(M().GetGpuInstanceRemainingCapacity(devices_[1], 3, &free_on_1), DMI_STATUS_SUCCESS);
  EXPECT_EQ(free_on_1, 4u);
}

// Two-slice ids are 1 plus half the start: start 0 is id 1, start 2 is id 2. The pipe is 4 - start
// - size, so the lower half gets pipe 2 and the upper half pipe 0. With both made, a third finds
// no room.
TEST_F(MigGpuInstance, TwoSliceInstancesTakeTheLowerHalfFirst) {
  dmiGpuInstance a = Gi(0, 1), b = Gi(0, 1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->id, 1u);
  EXPECT_EQ(a->placement_start, 0u);
  EXPECT_EQ(a->GetPipeId(), 2);
  EXPECT_EQ(b->id, 2u);
  EXPECT_EQ(b->placement_start, 2u);
  EXPECT_EQ(b->GetPipeId(), 0);
  dmiGpuInstance c = nullptr;
  EXPECT_EQ(M().CreateGpuInstance(devices_[0], 1, &c, -1), 11);
  // A two-slice instance's memory limit: 2 x 16384 MiB.
  std::optional<sim::SimVgpu> v = Vgpu(0, 2);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->vram_limit, 34359738368ull);
  // Slices 0 and 1 own the upper 32 of the 64 units.
  EXPECT_EQ(v->cu_mask[0], 0u);
  EXPECT_EQ(v->cu_mask[1], 0xFFFFFFFFu);
  EXPECT_EQ(v->cu_mask[2] | v->cu_mask[3], 0u);
}

TEST_F(MigGpuInstance, TheWholeDeviceInstanceAndItsFileByteForByte) {
  dmiGpuInstance gi = Gi(1, 0);
  ASSERT_NE(gi, nullptr);
  EXPECT_EQ(gi->id, 0u);
  EXPECT_EQ(gi->GetPipeId(), 0);
  EXPECT_EQ(gi->cu_count, 64u);
  std::optional<sim::SimVgpu> v = Vgpu(1, 0);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->vram_limit, kMemoryMB << 20);
  EXPECT_EQ(v->identifier, 0u);
  // The AND equals all ones only when both words are full, so this one check covers all 64 units.
  EXPECT_EQ(v->cu_mask[0] & v->cu_mask[1], 0xFFFFFFFFu);
  EXPECT_EQ(Files("/etc/dmi_mig_config/gi"), std::vector<std::string>{"dev1gi0.conf"});
  // The file is compared as one string, so the order of the keys, the column padding and the final
  // newline are all fixed by this test. The mask takes two lines of 64 units each, the lower units
  // first; with 64 units on the device the second line is zero.
  EXPECT_EQ(Read("/etc/dmi_mig_config/gi/dev1gi0.conf"),
            "pci:                0000:20:00.0\n"
            "id:                 0\n"
            "pipe_mask:          1111\n"
            "gpu_slice_mask:     1111\n"
            "cu_mask:            0xffffffffffffffff\n"
            "cu_mask:            0x0000000000000000\n"
            "profile_id:         0\n"
            "gi_count_max:       1\n"
            "cu_count:           64\n"
            "gpu_slice_count:    4\n"
            "memory_size_MB:     65536\n"
            "placement_start:    0\n"
            "placement_size:     4\n");
  struct stat st {};
  ASSERT_EQ(::stat(Path("/etc/dmi_mig_config/gi/dev1gi0.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// 120 compute units, 30 a slice: slice 0 holds units 90 to 119.
class MigGpuInstance120 : public qxtest::MigInstanceMachine {
  // Thirty units a slice do not line up with the 32-bit words of the driver's mask, so a slice can
  // straddle two words. The 16-unit slices of the default machine cannot show that.
  uint32_t Cus() override { return 120; }
};

TEST_F(MigGpuInstance120, SliceZeroHoldsTheHighestUnits) {
  dmiGpuInstance first = Gi(0, 3, 0), last = Gi(0, 3, 3);
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->cu_count, 30u);
  EXPECT_EQ(first->cu_mask.count(), 30u);
  EXPECT_TRUE(first->cu_mask.test(90) && first->cu_mask.test(119));
  EXPECT_TRUE(last->cu_mask.test(0) && last->cu_mask.test(29) && !last->cu_mask.test(30));
  // Word w of the driver's mask holds units 32w to 32w + 31.
  std::optional<sim::SimVgpu> v = Vgpu(0, 3);
  ASSERT_TRUE(v);
  // Bits 26 to 31 of word 2 are units 64 + 26 = 90 to 95, six units. Bits 0 to 23 of word 3 are
  // the other 24, which makes the 30 of the slice.
  EXPECT_EQ(v->cu_mask[2], 0xFC000000u);  // units 90 to 95
  EXPECT_EQ(v->cu_mask[3], 0x00FFFFFFu);  // units 96 to 119
  EXPECT_EQ(Vgpu(0, 0)->cu_mask[0], 0x3FFFFFFFu);
}

// One instance at slice 1 is in place first, so the table can separate arguments that are wrong in
// themselves from requests that merely find slices taken. The files, the virtual devices and the
// instance count must be the same afterwards.
TEST_F(MigGpuInstance, RefusedArgumentsChangeNothing) {
  Gi(0, 3, 1);
  const auto files = Files("/etc/dmi_mig_config/gi");
  const size_t vgpus = Driver().vgpus.size();
  struct Case {
    unsigned profile_id;
    int placement;
    int status;
    std::string message;
  };
  const std::string placement_text = "[CreateGpuInstance] The input argument 'placement' is " + Red("invalid") + ".\n";
  const std::string idle_text =
      "[CreateGpuInstance] The idle gpu slices is " + Red("not") + " enough for create specified gpu instance.\n";
  // A start of -1 means automatic, so -2 is the first negative value refused. INT_MAX guards the
  // range check against overflow, since start + size does not fit an int there. INT_MIN is a
  // multiple of 4, so a test of alignment alone would let it through. The last two rows overlap
  // slice 1: two slices at 0 need slices 0 and 1, and the whole device needs all four.
  const Case cases[] = {
      {1, 1, DMI_STATUS_INVALID_ARGUMENTS, placement_text},  // not a multiple of 2
      {1, 3, DMI_STATUS_INVALID_ARGUMENTS, placement_text},  // 3 + 2 > 4
      {3, -2, DMI_STATUS_INVALID_ARGUMENTS, placement_text},
      {3, 4, DMI_STATUS_INVALID_ARGUMENTS, placement_text},
      {3, INT_MAX, DMI_STATUS_INVALID_ARGUMENTS, placement_text},
      {0, INT_MIN, DMI_STATUS_INVALID_ARGUMENTS, placement_text},
      {2, 0, DMI_STATUS_INVALID_ARGUMENTS,
       "[CreateGpuInstance] The input gpu instance profile id is " + Red("invalid") + ".\n"},
      {3, 1, DMI_STATUS_OUT_OF_RESOURCES, idle_text},  // slice 1 is in use
      {1, 0, DMI_STATUS_OUT_OF_RESOURCES, idle_text},
      {0, -1, DMI_STATUS_OUT_OF_RESOURCES, idle_text},
  };
  for (const Case &c : cases) {
    dmiGpuInstance gi = nullptr;
    auto out = Said([&] { EXPECT_EQ(M().CreateGpuInstance(devices_[0], c.profile_id, &gi, c.placement), c.status); });
    EXPECT_EQ(out, c.message) << c.profile_id << " " << c.placement;
    EXPECT_EQ(gi, nullptr);
  }
  EXPECT_EQ(Files("/etc/dmi_mig_config/gi"), files);
  EXPECT_EQ(Driver().vgpus.size(), vgpus);
  EXPECT_EQ(GpuInstanceCount(), 1u);
}

// A creation first asks the driver about the pipe's virtual device and then sends just the changes
// that are needed. The test counts driver requests to tell reuse from update.
TEST_F(MigGpuInstance, AVirtualDeviceAlreadyThereIsReusedOrUpdated) {
  // Pipe 0 is the instance at slice 3; its virtual device exists already.
  uint32_t words[4] = {0xFFFF, 0, 0, 0};
  ASSERT_EQ(dmkfdCreateVdev(0, 0, 0, 0, 16384ull << 20, 128, words), DMI_STATUS_SUCCESS);
  // The device made above already has what slice 3 needs, a limit of 16384 MiB and units 0 to 15,
  // so the creation has nothing to send after its query.
  uint64_t before = Driver().requests;
  ASSERT_NE(Gi(0, 3, 3), nullptr);
  EXPECT_EQ(Driver().requests - before, 1u);  // the query only
  // A stale limit and mask are updated in place.
  words[0] = 0xFF;
  // Pipe 1 belongs to slice 2, which needs units 16 to 31. Both the limit of 4096 bytes and the
  // mask 0xFF differ from that, so one update goes out for each.
  ASSERT_EQ(dmkfdCreateVdev(0, 1, 1, 0, 4096, 128, words), DMI_STATUS_SUCCESS);
  before = Driver().requests;
  ASSERT_NE(Gi(0, 3, 2), nullptr);
  EXPECT_EQ(Driver().requests - before, 3u);  // query and two updates
  std::optional<sim::SimVgpu> v = Vgpu(0, 1);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->vram_limit, 16384ull << 20);
  EXPECT_EQ(v->cu_mask[0], 0xFFFF0000u);
}

// A refusal by the driver must leave neither a file, nor a record, nor slices marked as used. The
// caller sees status 11, the same as for a full device; just the first message tells the real
// cause.
TEST_F(MigGpuInstance, ARefusedVirtualDeviceLeavesNoFileAndNoRecord) {
  ASSERT_TRUE(sim::InjectFault(root_, "CREATE_VGPU", "EINVAL"));
  dmiGpuInstance gi = nullptr;
  auto out = Said([&] { EXPECT_EQ(M().CreateGpuInstance(devices_[0], 0, &gi, -1), 11); });
  EXPECT_EQ(out, "[iCreateGpuInstance] Create vdev 0 to driver " + Red("failed") + ".\n\n" +
                     "[CreateGpuInstance] The idle gpu slices is " + Red("not") +
                     " enough for create specified gpu instance.\n");
  EXPECT_EQ(gi, nullptr);
  EXPECT_TRUE(Files("/etc/dmi_mig_config/gi").empty());
  EXPECT_EQ(GpuInstanceCount(), 0u);
  // A count of 1 for the whole-device profile needs all four slices free, so it shows that the
  // failed creation kept none of them.
  unsigned free4 = 0;
  EXPECT_EQ(M().GetGpuInstanceRemainingCapacity(devices_[0], 0, &free4), DMI_STATUS_SUCCESS);
  EXPECT_EQ(free4, 1u);
  // A refused update of an existing virtual device: the same.
  uint32_t words[4] = {1, 0, 0, 0};
  // The injected fault was spent on the failed creation above, so this direct call goes through.
  // It gives pipe 0 a limit that differs from the instance's, which forces the update path.
  ASSERT_EQ(dmkfdCreateVdev(0, 0, 0, 0, 4096, 128, words), DMI_STATUS_SUCCESS);
  ASSERT_TRUE(sim::InjectFault(root_, "UPDATE_VGPU", "EINVAL"));
  out = Said([&] { EXPECT_EQ(M().CreateGpuInstance(devices_[0], 0, &gi, -1), 11); });
  // The message ends in two newlines. Taking the text up to the first newline plus two characters
  // keeps both and drops the general message that follows.
  EXPECT_EQ(out.substr(0, out.find('\n') + 2),
            "[iCreateGpuInstance] Update vram limit of vdev 0 to driver " + Red("failed") + ".\n\n");
  EXPECT_EQ(Vgpu(0, 0)->vram_limit, 4096u);
  EXPECT_TRUE(Files("/etc/dmi_mig_config/gi").empty());
}

// The virtual device is dealt with before the file is written, so a failed write has to undo work
// at the driver. What undoing means depends on what was there before: a new device is destroyed,
// an existing one is put back as it was.
TEST_F(MigGpuInstance, AFileThatCannotBeWrittenTakesTheVirtualDeviceBack) {
  // A plain file where the directory should be: nothing can be written.
  ASSERT_EQ(::mkdir(Path("/etc").c_str(), 0755) == 0 || errno == EEXIST, true);
  ASSERT_EQ(::mkdir(Path("/etc/dmi_mig_config").c_str(), 0755) == 0 || errno == EEXIST, true);
  { std::ofstream(Path("/etc/dmi_mig_config/gi")) << "x"; }
  dmiGpuInstance gi = nullptr;
  // A two-slice instance at slice 2 has id 2, as the file name in the message shows, and pipe 4 -
  // 2 - 2 = 0, the one looked up below.
  auto out = Said([&] { EXPECT_EQ(M().CreateGpuInstance(devices_[0], 1, &gi, 2), 11); });
  EXPECT_EQ(out, "[iCreateGpuInstance] Write gpu instance configuration file '/etc/dmi_mig_config/gi/dev0gi2.conf' " +
                     Red("failed") + ".\n" + "[CreateGpuInstance] The idle gpu slices is " + Red("not") +
                     " enough for create specified gpu instance.\n");
  EXPECT_EQ(gi, nullptr);
  EXPECT_FALSE(Vgpu(0, 0));  // created, then destroyed again
  EXPECT_EQ(GpuInstanceCount(), 0u);
  // An existing virtual device gets its old limit and mask back.
  uint32_t words[4] = {0xF, 0, 0, 0};
  // The limit of 4096 and the mask 0xF are both unlike what the instance would set, so a rollback
  // that forgot either one would show.
  ASSERT_EQ(dmkfdCreateVdev(0, 0, 0, 0, 4096, 128, words), DMI_STATUS_SUCCESS);
  EXPECT_EQ(M().CreateGpuInstance(devices_[0], 1, &gi, 2), 11);
  std::optional<sim::SimVgpu> v = Vgpu(0, 0);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->vram_limit, 4096u);
  EXPECT_EQ(v->cu_mask[0], 0xFu);
}

// The compute instance has to go first: while one exists the GPU instance is refused with 17. A
// successful destruction then removes the file, the virtual device and the use of the slices, and
// the old handle is refused from then on.
TEST_F(MigGpuInstance, DestroyUndoesTheCreation) {
  dmiGpuInstance gi = Gi(0, 1, 2);
  ASSERT_NE(gi, nullptr);
  dmiComputeInstance ci = Ci(gi, 0, 0);
  ASSERT_NE(ci, nullptr);
  auto out = Said([&] { EXPECT_EQ(M().DestroyGpuInstance(gi), 17); });
  EXPECT_EQ(out,
            "[DestroyGpuInstance] The specified gpu instance is in use now and " + Red("cannot") + " be destroyed.\n");
  ASSERT_EQ(M().DestroyComputeInstance(ci), DMI_STATUS_SUCCESS);
  out = Said([&] { EXPECT_EQ(M().DestroyGpuInstance(gi), DMI_STATUS_SUCCESS); });
  EXPECT_EQ(out, "[iDestroyGpuInstance] Destroy gpu instance 2 in gpu 0 \033[32msuccessful\033[0m.\n");
  EXPECT_FALSE(Exists("/etc/dmi_mig_config/gi/dev0gi2.conf"));
  EXPECT_FALSE(Vgpu(0, 0));
  unsigned free4 = 0;
  EXPECT_EQ(M().GetGpuInstanceRemainingCapacity(devices_[0], 0, &free4), DMI_STATUS_SUCCESS);
  EXPECT_EQ(free4, 1u);
  // The handle is gone.
  out = Said([&] { EXPECT_EQ(M().DestroyGpuInstance(gi), 10); });
  EXPECT_EQ(out, "[DestroyGpuInstance] The input DMI device handle is " + Red("invalid") + ".\n");
  dmiGpuInstanceInfo info{};
  EXPECT_EQ(M().GetGpuInstanceInfo(gi, &info), 10);
}

// The two leftovers are treated differently. Without its file an instance cannot be destroyed and
// nothing changes, whereas an absent virtual device counts as already gone and the destruction
// succeeds.
TEST_F(MigGpuInstance, DestroyWithoutItsFileOrWithoutAVirtualDevice) {
  dmiGpuInstance a = Gi(0, 3, 0), b = Gi(0, 3, 1);
  ASSERT_TRUE(a && b);
  // The file removed by hand: 999, the instance and its virtual device stay.
  ASSERT_EQ(::unlink(Path("/etc/dmi_mig_config/gi/dev0gi3.conf").c_str()), 0);
  auto out = Said([&] { EXPECT_EQ(M().DestroyGpuInstance(a), 999); });
  EXPECT_EQ(out,
            "[iDestroyGpuInstance] The gpu instance configuration file '/etc/dmi_mig_config/gi/dev0gi3.conf' "
            "does " +
                Red("not") + " exist.\n");
  EXPECT_EQ(GpuInstanceCount(), 2u);
  EXPECT_TRUE(Vgpu(0, 3));
  // No virtual device at the driver: nothing to destroy there.
  ASSERT_EQ(dmkfdDestroyVdev(0, 2), DMI_STATUS_SUCCESS);
  EXPECT_EQ(M().DestroyGpuInstance(b), DMI_STATUS_SUCCESS);
  EXPECT_FALSE(Exists("/etc/dmi_mig_config/gi/dev0gi4.conf"));
}

// When the file cannot be deleted the instance must remain usable, with its record and a virtual
// device of the right limit and mask. The checks look at the end state, so they hold whether the
// device was left alone or made again.
TEST_F(MigGpuInstance, AFileThatCannotBeDeletedKeepsTheInstanceWhole) {
  dmiGpuInstance gi = Gi(0, 3, 3);
  ASSERT_NE(gi, nullptr);
  const std::string file = "/etc/dmi_mig_config/gi/dev0gi6.conf";
  ASSERT_EQ(::unlink(Path(file).c_str()), 0);
  ASSERT_EQ(::mkdir(Path(file).c_str(), 0755), 0);  // unlink refuses a directory
  auto out = Said([&] { EXPECT_EQ(M().DestroyGpuInstance(gi), 999); });
  EXPECT_EQ(out, "[iDestroyGpuInstance] Delete gpu instance configuration file '" + file + "' " + Red("failed") +
                     ". Due to " + std::strerror(EISDIR) + ".\n");
  EXPECT_EQ(GpuInstanceCount(), 1u);
  std::optional<sim::SimVgpu> v = Vgpu(0, 0);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->vram_limit, 16384ull << 20);
  EXPECT_EQ(v->cu_mask[0], 0xFFFFu);
  ::rmdir(Path(file).c_str());
}

TEST_F(MigGpuInstance, AVirtualDeviceTheDriverKeepsKeepsTheInstance) {
  dmiGpuInstance gi = Gi(0, 0);
  ASSERT_NE(gi, nullptr);
  // The fault hits one request, so the first destruction fails and the one at the end of the test
  // succeeds. In between, the record, the file and the virtual device must all be there, or the
  // second attempt would have nothing complete to work on.
  ASSERT_TRUE(sim::InjectFault(root_, "DESTROY_VGPU", "EBUSY"));
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().DestroyGpuInstance(gi), 999); }),
            "[iDestroyGpuInstance] Destroy vdev 0 to driver " + Red("failed") + ".\n\n");
  EXPECT_EQ(GpuInstanceCount(), 1u);
  EXPECT_TRUE(Exists("/etc/dmi_mig_config/gi/dev0gi0.conf"));
  EXPECT_TRUE(Vgpu(0, 0));
  EXPECT_EQ(M().DestroyGpuInstance(gi), DMI_STATUS_SUCCESS);
}

// Instances are found by profile id or by instance id, both within one device. The instances are
// created out of slice order so that the order of the list can be told from the order of the ids.
TEST_F(MigGpuInstance, Lookup) {
  dmiGpuInstance a = Gi(0, 3, 3), b = Gi(0, 1, 0), c = Gi(0, 3, 2), other = Gi(1, 3, 3);
  ASSERT_TRUE(a && b && c && other);
  dmiGpuInstance list[4] = {};
  unsigned count = 0;
  ASSERT_EQ(M().GetGpuInstances(devices_[0], 3, list, &count), DMI_STATUS_SUCCESS);
  ASSERT_EQ(count, 2u);
  // The first has id 6 and the second id 5, so a list sorted by id would fail here.
  EXPECT_EQ(list[0], a);  // in the order of creation
  EXPECT_EQ(list[1], c);
  // A valid profile with no instances is a success with a count of 0, not an error.
  ASSERT_EQ(M().GetGpuInstances(devices_[0], 0, list, &count), DMI_STATUS_SUCCESS);
  EXPECT_EQ(count, 0u);
  dmiGpuInstance found = nullptr;
  EXPECT_EQ(M().GetGpuInstanceById(devices_[0], 1, &found), DMI_STATUS_SUCCESS);
  EXPECT_EQ(found, b);
  // Id 6 exists on both devices, so finding the second device's own instance proves that the
  // search is confined to the device passed in.
  EXPECT_EQ(M().GetGpuInstanceById(devices_[1], 6, &found), DMI_STATUS_SUCCESS);
  EXPECT_EQ(found, other);
  // An id that is not in use gives 23 without a message, unlike the refused arguments elsewhere.
  auto out = Said([&] { EXPECT_EQ(M().GetGpuInstanceById(devices_[1], 1, &found), 23); });
  EXPECT_EQ(out, "");
  dmiGpuInstanceInfo info{};
  ASSERT_EQ(M().GetGpuInstanceInfo(b, &info), DMI_STATUS_SUCCESS);
  EXPECT_EQ(info.device, devices_[0]);
  EXPECT_EQ(info.id, 1u);
  EXPECT_EQ(info.profile_id, 1u);
  EXPECT_EQ(info.placement.start, 0u);
  EXPECT_EQ(info.placement.size, 2u);
}

// Most calls here are wrong in more than one way, and the status and message show which check ran
// first. Reordering the checks in an entry function changes these results even if each check stays
// correct.
TEST_F(MigGpuInstance, EntryChecksInOrder) {
  dmiGpuInstance gi = Gi(0, 3, 0);
  ASSERT_NE(gi, nullptr);
  dmiComputeInstance ci = Ci(gi, 0, 0);
  ASSERT_NE(ci, nullptr);
  // A compute instance has a device handle of its own. It is a known handle, so it passes the
  // first check and is refused later for not being a GPU device.
  dmiDevice partition_device = ci->mig_devie;
  dmiDevice plain = AddDevice(5, 64, 65536, false);
  // This object was never registered with the machine, so its address is a valid pointer but an
  // unknown handle.
  dmiGpuDevice_struct stranger;
  const std::string not_ = Red("not");
  dmiGpuInstanceProfileInfo info{};
  unsigned count = 0;
  dmiGpuInstance handle = nullptr;
  struct Case {
    const char *what;
    std::function<dmiStatus()> call;
    int status;
    std::string message;
  };
  // The last two rows fix the order within a creation: an unknown handle is reported before the
  // bad placement 7, but the bad placement is reported before the handle turns out to be a
  // partition device. The possible-placements message for a partition device has no newline at its
  // end, unlike its neighbours, and the comparison is exact.
  const std::vector<Case> cases = {
      {"null pointer", [&] { return M().GetGpuInstanceProfileInfo(devices_[0], 0, nullptr); }, 10,
       "[GetGpuInstanceProfileInfo] The input argument is " + not_ + " a valid pointer or handle.\n"},
      {"stranger", [&] { return M().GetGpuInstanceRemainingCapacity(&stranger, 3, &count); }, 10,
       "[GetGpuInstanceRemainingCapacity] The input DMI device handle is " + Red("invalid") + ".\n"},
      {"partition device", [&] { return M().GetGpuInstancePossiblePlacements(partition_device, 3, nullptr, &count); },
       10, "[GetGpuInstancePossiblePlacements] The input DMI device handle is " + not_ + " a gpu device handle."},
      {"partition device, listed", [&] { return M().GetGpuInstances(partition_device, 3, &handle, &count); }, 10,
       "[GetGpuInstances] The input DMI device handle is " + not_ + " a gpu device handle.\n"},
      {"partition device, by id", [&] { return M().GetGpuInstanceById(partition_device, 3, &handle); }, 10,
       "[GetGpuInstanceById] The input DMI device handle is " + not_ + " a gpu device handle.\n"},
      {"device not partitioned", [&] { return M().GetGpuInstanceProfileInfo(plain, 0, &info); }, 6,
       "[GetGpuInstanceProfileInfo] The current DMI device's MIG mode is " + not_ + " enabled.\n"},
      {"create on a device not partitioned", [&] { return M().CreateGpuInstance(plain, 3, &handle, -1); }, 6,
       "[CreateGpuInstance] The current DMI device's MIG mode is " + not_ + " enabled.\n"},
      {"create on a stranger before the placement", [&] { return M().CreateGpuInstance(&stranger, 3, &handle, 7); }, 10,
       "[CreateGpuInstance] The input DMI device handle is " + Red("invalid") + ".\n"},
      {"create on a partition device after the placement",
       [&] { return M().CreateGpuInstance(partition_device, 3, &handle, 7); }, 10,
       "[CreateGpuInstance] The input argument 'placement' is " + Red("invalid") + ".\n"},
  };
  for (const Case &c : cases) {
    auto out = Said([&] { EXPECT_EQ(c.call(), c.status) << c.what; });
    EXPECT_EQ(out, c.message) << c.what;
  }

  // The system mode, the container and the initialisation come first.
  Peer::SystemMode() = DMI_MIG_MODE_DISABLE;
  // The null pointer alone would give 10. Getting 6 shows that the system mode is checked before
  // the arguments.
  auto out = Said([&] { EXPECT_EQ(M().GetGpuInstanceProfileInfo(devices_[0], 0, nullptr), 6); });
  EXPECT_EQ(out, "[GetGpuInstanceProfileInfo] Could " + not_ +
                     " get gpu instance profile info while system level mig mode is " + Red("disabled") + ".\n");
  out = Said([&] { EXPECT_EQ(M().DestroyGpuInstance(nullptr), 6); });
  EXPECT_EQ(out, "[DestroyGpuInstance] Could " + not_ + " destroy gpu instance while system level mig mode is " +
                     Red("disabled") + ".\n");
  // The system mode is still disabled here, so 19 instead of 6 shows that the container check
  // comes before it.
  Peer::ContainerId() = "abc";
  for (auto call : std::vector<std::function<dmiStatus()>>{
           [&] { return M().GetGpuInstanceInfo(nullptr, nullptr); },
           [&] { return M().CreateGpuInstance(nullptr, 9, nullptr, -5); },
       }) {
    out = Said([&] { EXPECT_EQ(call(), 19); });
    EXPECT_NE(out.find("It's \033[31mnot permitted\033[0m to invoke this function in container environment.\n"),
              std::string::npos);
  }
  Peer::ContainerId() = "";
  Peer::SystemMode() = DMI_MIG_MODE_ENABLE;
  // The container and the mode are put back first, so that the refusals below can come from the
  // user id alone. Null arguments still give 19, which places the root check before the argument
  // checks.
  setenv("QXSMI_SIM_EUID", "1000", 1);
  out = Said([&] { EXPECT_EQ(M().CreateGpuInstance(nullptr, 9, nullptr, -5), 19); });
  EXPECT_EQ(out, "[CreateGpuInstance] Could " + not_ + " create gpu instance. Root privilege is required.\n");
  out = Said([&] { EXPECT_EQ(M().DestroyGpuInstance(gi), 19); });
  EXPECT_EQ(out, "[DestroyGpuInstance] Could " + not_ + " destroy gpu instance. Root privilege is required.\n");
  EXPECT_EQ(M().GetGpuInstanceInfo(gi, nullptr), 10);  // queries need no root
  // The variable belongs to the whole process and would reach later tests if it stayed set.
  unsetenv("QXSMI_SIM_EUID");
  // After the reset even calls with null handles and an unknown profile return 13 and print
  // nothing, so initialisation is checked before the arguments.
  Peer::Reset();
  for (auto call : std::vector<std::function<dmiStatus()>>{
           [&] { return M().GetGpuInstanceProfileInfo(nullptr, 9, nullptr); },
           [&] { return M().CreateGpuInstance(nullptr, 9, nullptr, -5); },
           [&] { return M().DestroyGpuInstance(nullptr); },
           [&] { return M().GetGpuInstances(nullptr, 9, nullptr, nullptr); },
       }) {
    out = Said([&] { EXPECT_EQ(call(), 13); });
    EXPECT_EQ(out, "");
  }
}

TEST_F(MigGpuInstance, ChangesWaitForTheLockFileHeldByAnother) {
  // Another process's reader holds the lock file: the creation waits.
  std::atomic<bool> done{false};
  dmiGpuInstance gi = nullptr;
  {
    // A shared lock is enough to hold the creation back, which means the creation asks for an
    // exclusive one. A reader and a change therefore cannot overlap.
    FileLocker held(LockFile(), LOCK_SH, false);
    std::thread t([&] {
      gi = Gi(0, 0);
      done = true;
    });
    // The pause gives the thread time to reach the lock. A slow thread cannot make the test fail
    // wrongly, because the checks below expect that nothing has happened yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done);
    EXPECT_TRUE(Files("/etc/dmi_mig_config/gi").empty());
    // The lock has to be released before the join. The thread is waiting for it, so joining first
    // would never return.
    held.Unlock();
    t.join();
  }
  EXPECT_TRUE(done);
  EXPECT_NE(gi, nullptr);
  // Once the change is done nothing holds it.
  EXPECT_NO_THROW(FileLocker(LockFile(), LOCK_EX, true));
}

// Two threads race with the same handle. Exactly one may succeed, and the other must find the
// handle unknown, with the same status as a second destruction in sequence. Twenty rounds give the
// timing a chance to vary.
TEST_F(MigGpuInstance, ThreadsDestroyingOneInstanceDestroyItOnce) {
  utils::SetLogLevel(utils::kLogNone);
  for (int round = 0; round < 20; ++round) {
    dmiGpuInstance gi = Gi(0, 3);
    ASSERT_NE(gi, nullptr);
    dmiStatus a = DMI_STATUS_ERROR, b = DMI_STATUS_ERROR;
    std::thread t1([&] { a = M().DestroyGpuInstance(gi); });
    std::thread t2([&] { b = M().DestroyGpuInstance(gi); });
    t1.join();
    t2.join();
    // Either thread may win, so the smaller and the larger status are compared rather than a and
    // b. Both start as an error, so a result that was never stored does not pass as success.
    EXPECT_EQ(std::min(a, b), DMI_STATUS_SUCCESS);
    EXPECT_EQ(std::max(a, b), DMI_STATUS_INVALID_ARGUMENTS);
  }
  EXPECT_EQ(GpuInstanceCount(), 0u);
  EXPECT_TRUE(Driver().vgpus.empty());
}

// A process's own record of free slices may be out of date, so a creation has to take account of
// what other processes have made. If it relied on its own view, both children would claim slice 2
// first.
TEST_F(MigGpuInstance, ProcessesWithTheSameStaleViewNeverOverlap) {
  // Both children start from the same view (no instance) and each creates
  // automatic one-slice instances until none fits: together they fill the
  // four slices exactly once.
  const int total = CreatedByProcesses(2, 4, [&] {
    dmiGpuInstance gi = nullptr;
    return M().CreateGpuInstance(Handle(0), 3, &gi, -1);
  });
  EXPECT_EQ(total, 4);
  // Four different file names mean four different ids, and one-slice ids are 3 plus the slice, so
  // slices 0 to 3 are each taken once. A slice claimed twice would leave fewer files than the
  // total of 4.
  EXPECT_EQ(Files("/etc/dmi_mig_config/gi"),
            (std::vector<std::string>{"dev0gi3.conf", "dev0gi4.conf", "dev0gi5.conf", "dev0gi6.conf"}));
  EXPECT_EQ(Driver().vgpus.size(), 4u);
  // This process's view is stale too: its creation finds the slices taken.
  dmiGpuInstance gi = nullptr;
  // This process has created nothing itself, so by its own record both requests would fit. One
  // names its placement and the other leaves it open, and both must be refused.
  EXPECT_EQ(M().CreateGpuInstance(devices_[0], 1, &gi, 0), 11);
  EXPECT_EQ(M().CreateGpuInstance(devices_[0], 3, &gi, -1), 11);
}

}  // namespace
