// Compute instances on a simulated machine: profiles, placements and
// capacity inside a GPU instance; creation and destruction with the
// partition device and the configuration file, which the thunk library's
// reader accepts; failures that leave nothing half made; lookup.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <uuid/uuid.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>

#include "tests/qx-smi/support/mig_instances.h"
#include "thunk/mig.h"

namespace {

namespace sim = platform::sim;

// Drives the manager's compute-instance calls on simulated GPUs and compares, as each case needs,
// the status, the printed text, the records in memory, the files under /etc/dmi_mig_config and the
// driver's virtual devices. A test first makes a GPU instance with Gi and then compute instances
// inside it with Ci. Said captures what a call prints, and Red builds the coloured word in the
// expected text, so that messages can be compared byte for byte. The manager is shared by the
// whole process, so a test that needs a fresh view resets it through Peer and calls Init again.
std::string Red(const std::string &word) {
  return "\033[31m" + word + "\033[0m";
}

class MigComputeInstance : public qxtest::MigInstanceMachine {};

// The expected numbers follow from the slices: profile p takes p + 1 slices, and ci_count_max is
// the GPU instance's slices divided by that, rounded down. Profile 1 in the whole device gives 4 /
// 2 = 2; profile 3 in a half gives 2 / 4 = 0, which is still a success.
TEST_F(MigComputeInstance, ProfileInfoInGpuInstancesOfEachSize) {
  // 8 shader engines (2 a slice), 16 units a slice, 16384 MiB a slice.
  struct Case {
    unsigned gi_profile_id, profile, count, cus;
    const char *name;
  };
  // In a name, the c part counts 2 for each slice of the compute instance, the g part 2 for each
  // slice of the GPU instance, and the gb part is the GPU instance's memory. The c part is dropped
  // when both cover the same slices: four slices in the whole device are 8g.64gb.
  const Case cases[] = {
      {0, 0, 4, 16, "MIG 2c.8g.64gb"}, {0, 1, 2, 32, "MIG 4c.8g.64gb"}, {0, 3, 1, 64, "MIG 8g.64gb"},
      {1, 0, 2, 16, "MIG 2c.4g.32gb"}, {1, 1, 1, 32, "MIG 4g.32gb"},    {1, 3, 0, 64, "MIG 8c.4g.32gb"},
      {3, 0, 1, 16, "MIG 2g.16gb"},    {3, 3, 0, 64, "MIG 8c.2g.16gb"},
  };
  dmiGpuInstance gis[4] = {Gi(0, 0), Gi(1, 1), nullptr, Gi(1, 3)};
  for (const Case &c : cases) {
    dmiComputeInstanceProfileInfo info{};
    ASSERT_EQ(M().GetComputeInstanceProfileInfo(gis[c.gi_profile_id], c.profile, 0, &info), DMI_STATUS_SUCCESS);
    EXPECT_EQ(info.id, c.profile);
    EXPECT_EQ(info.ci_count_max, c.count) << c.gi_profile_id << " " << c.profile;
    EXPECT_EQ(info.cu_count, c.cus);
    EXPECT_EQ(info.gpu_slice_count, c.profile + 1);
    EXPECT_STREQ(info.name, c.name);
  }
  dmiComputeInstanceProfileInfo info{};
  // Two slices in a one-slice GPU instance are refused as unsupported (6), while profile 3 in the
  // same instance succeeds above with a maximum count of 0.
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetComputeInstanceProfileInfo(gis[3], 1, 0, &info), 6); }),
            "[GetComputeInstanceProfileInfo] The input compute instance profile is " + Red("not") +
                " supported in current gpu instance.\n");
  // The gap at 2 is tried as well as the first id past the end and the largest unsigned value, so
  // a mere check of the upper bound would not pass.
  for (unsigned bad : {2u, 4u, UINT_MAX})
    EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetComputeInstanceProfileInfo(gis[0], bad, 0, &info), 10); }),
              "[GetComputeInstanceProfileInfo] The input compute instance profile is " + Red("invalid") + ".\n");
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetComputeInstanceProfileInfo(gis[0], 0, 1, &info), 10); }),
            "[GetComputeInstanceProfileInfo] The input compute instance engine profile is " + Red("invalid") + ".\n");
}

TEST_F(MigComputeInstance, PlacementsCountFromTheGpuInstancesFirstSlice) {
  // This GPU instance occupies slices 2 and 3 of the device. Its placements are relative, so a
  // one-slice profile is offered starts 0 and 1, which are also the numbers that
  // CreateComputeInstance takes.
  dmiGpuInstance gi = Gi(0, 1, 2);
  ASSERT_NE(gi, nullptr);
  dmiComputeInstancePlacement p[4] = {};
  unsigned count = 0;
  ASSERT_EQ(M().GetComputeInstancePossiblePlacements(gi, 0, p, &count), DMI_STATUS_SUCCESS);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(p[0].start, 0u);
  EXPECT_EQ(p[1].start, 1u);
  EXPECT_EQ(p[1].size, 1u);
  // Four slices do not fit in two: no placement, nothing written.
  p[0] = {77, 77};
  ASSERT_EQ(M().GetComputeInstancePossiblePlacements(gi, 3, p, &count), DMI_STATUS_SUCCESS);
  EXPECT_EQ(count, 0u);
  // The marker 77 must still be there; a 0 would mean that the call had written to the array in
  // spite of its count of 0.
  EXPECT_EQ(p[0].start, 77u);
  EXPECT_EQ(
      Said([&] { EXPECT_EQ(M().GetComputeInstancePossiblePlacements(gi, 2, p, &count), 10); }),
      "[GetComputeInstancePossiblePlacements] The input compute instance profile id is " + Red("invalid") + ".\n");
}

// The quoted strings show slices 0 to 3 from left to right, with 1 for a slice that is taken or
// lies outside the GPU instance. The upper half starts as 1100 because slices 0 and 1 are not its
// own; an instance at its relative start 0 then takes slice 2.
TEST_F(MigComputeInstance, CapacityFollowsTheOccupancyOfTheGpuInstance) {
  dmiGpuInstance half = Gi(0, 1, 2);
  ASSERT_NE(half, nullptr);
  unsigned count = 0;
  ASSERT_EQ(M().GetComputeInstanceRemainingCapacity(half, 0, &count), DMI_STATUS_SUCCESS);
  EXPECT_EQ(count, 2u);  // "1100"
  ASSERT_NE(Ci(half, 0, 0), nullptr);
  ASSERT_EQ(M().GetComputeInstanceRemainingCapacity(half, 0, &count), DMI_STATUS_SUCCESS);
  EXPECT_EQ(count, 1u);  // "1110"
  dmiGpuInstance whole = Gi(1, 0);
  ASSERT_NE(Ci(whole, 0, 0), nullptr);
  ASSERT_EQ(M().GetComputeInstanceRemainingCapacity(whole, 1, &count), DMI_STATUS_SUCCESS);
  EXPECT_EQ(count, 1u);  // "1000": the run at slices 1 and 2
}

// Ids come from size and relative start, not from a running counter. In a four-slice GPU instance
// a one-slice id equals its start (0 to 3), a two-slice id is 4 + start / 2 (4 or 5) and the
// four-slice id is 6. File names in the other tests rely on this.
TEST_F(MigComputeInstance, AutomaticChoiceAndIdsInAWholeDeviceInstance) {
  dmiGpuInstance gi = Gi(0, 0);
  ASSERT_NE(gi, nullptr);
  std::vector<std::pair<unsigned, unsigned>> got;  // (id, start)
  // No placement is given, so the manager chooses. One-slice instances fill the upper half before
  // the lower one, hence the starts 2, 3, 0, 1.
  for (int i = 0; i < 4; ++i) {
    dmiComputeInstance ci = Ci(gi, 0);
    ASSERT_NE(ci, nullptr);
    got.emplace_back(ci->id, ci->placement_start);
  }
  EXPECT_EQ(got, (std::vector<std::pair<unsigned, unsigned>>{{2, 2}, {3, 3}, {0, 0}, {1, 1}}));
  dmiComputeInstance ci = nullptr;
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().CreateComputeInstance(gi, 0, &ci, -1), 11); }),
            "[CreateComputeInstance] The idle gpu slices is " + Red("not") +
                " enough for create specified compute instance.\n");
  // Two slices, then the whole instance, in a fresh one.
  dmiGpuInstance other = Gi(1, 0);
  // Declarators in one statement are initialised from left to right, so a is made before b.
  // Two-slice instances are placed from slice 0 up, the other way round from the one-slice ones
  // above.
  dmiComputeInstance a = Ci(other, 1), b = Ci(other, 1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->id, 4u);
  EXPECT_EQ(a->placement_start, 0u);
  EXPECT_EQ(b->id, 5u);
  EXPECT_EQ(b->placement_start, 2u);
  ASSERT_EQ(M().DestroyComputeInstance(a), DMI_STATUS_SUCCESS);
  ASSERT_EQ(M().DestroyComputeInstance(b), DMI_STATUS_SUCCESS);
  dmiComputeInstance all = Ci(other, 3);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->id, 6u);
}

TEST_F(MigComputeInstance, AnInstanceInTheUpperHalfAndItsFile) {
  dmiGpuInstance gi = Gi(0, 1, 2);
  ASSERT_NE(gi, nullptr);
  EXPECT_EQ(gi->id, 2u);
  dmiComputeInstance ci = Ci(gi, 0, 1);
  ASSERT_NE(ci, nullptr);
  // The record keeps the start counted from the device, 2 + 1 = 3, while the id and the public
  // info use the start inside the GPU instance, 1. For a GPU instance at slice 0 the two are
  // equal, and mixing them up would go unnoticed.
  EXPECT_EQ(ci->placement_start, 3u);
  EXPECT_EQ(ci->id, 1u);
  dmiComputeInstanceInfo info{};
  ASSERT_EQ(M().GetComputeInstanceInfo(ci, &info), DMI_STATUS_SUCCESS);
  EXPECT_EQ(info.device, devices_[0]);
  EXPECT_EQ(info.gpu_instance, gi);
  EXPECT_EQ(info.id, 1u);
  EXPECT_EQ(info.profile_id, 0u);
  EXPECT_EQ(info.placement.start, 1u);
  EXPECT_EQ(info.placement.size, 1u);

  // The file: the GPU instance's lines, then the compute instance's.
  char uuid[37];
  uuid_unparse_lower(ci->mig_devie->uuid, uuid);
  // The GPU instance's lines as the writer makes them from the records
  // (byte for byte in the writer's own tests).
  const std::string gi_lines = GiText(0, 2, 2);
  EXPECT_EQ(Read("/etc/dmi_mig_config/gi/dev0gi2.conf"), gi_lines);
  // The file repeats the GPU instance's lines ahead of its own. In a slice mask the leftmost digit
  // is slice 0, so slice 3 gives 0001, and its 16 units are the lowest bits, 0xffff. The second
  // cu_mask line is zero because the device's 64 units fit in the first. placement_start is the
  // device-wide 3.
  EXPECT_EQ(Read("/etc/dmi_mig_config/ci/dev0gi2ci1.conf"), gi_lines +
                                                                "pci:                0000:10:00.0\n"
                                                                "gi_id:              2\n"
                                                                "id:                 1\n"
                                                                "pipe_mask:          0001\n"
                                                                "gpu_slice_mask:     0001\n"
                                                                "cu_mask:            0x000000000000ffff\n"
                                                                "cu_mask:            0x0000000000000000\n"
                                                                "profile_id:         0\n"
                                                                "ci_count_max:       2\n"
                                                                "cu_count:           16\n"
                                                                "gpu_slice_count:    1\n"
                                                                "placement_start:    3\n"
                                                                "placement_size:     1\n"
                                                                "mig_uuid:           " +
                                                                uuid + "\n");
  EXPECT_EQ(Files("/etc/dmi_mig_config/ci"), std::vector<std::string>{"dev0gi2ci1.conf"});

  // The thunk library's reader, in a GPU program, takes what was written.
  ASSERT_NE(Ci(Gi(1, 0), 3), nullptr);
  // The table belongs to the library: rec points into it, so every check on rec must come before
  // free_mig_config.
  ASSERT_EQ(init_mig_config(), 0);
  int count = 0;
  const mig_device_t *table = mig_device_table(&count);
  ASSERT_EQ(count, 2);
  // The order of the table is not assumed; the record of GPU 0 is picked by its index.
  const mig_device_t *rec = table[0].gpu_index == 0 ? &table[0] : &table[1];
  EXPECT_EQ(rec->gi_id, 2u);
  EXPECT_EQ(rec->ci_id, 1u);
  EXPECT_EQ(rec->pci_location, 0x10u << 8);
  EXPECT_EQ(rec->gi_cu_mask[0], 0xFFFFFFFFu);
  EXPECT_EQ(rec->ci_cu_mask[0], 0xFFFFu);
  EXPECT_EQ(rec->ci_placement_start, 3u);
  EXPECT_EQ(rec->gi_memory_size_MB, 32768u);
  EXPECT_STREQ(rec->mig_uuid, uuid);
  free_mig_config();
}

// Resetting the manager and calling Init again does what a new process would do, so whatever is
// compared afterwards has come through the files. Values are copied into Made beforehand because
// the old handles cannot be used after the reset.
TEST_F(MigComputeInstance, TheNextProcessReadsBackWhatWasMade) {
  dmiGpuInstance half = Gi(0, 1, 2), whole = Gi(1, 0);
  dmiComputeInstance a = Ci(half, 0, 1), b = Ci(whole, 1, 0), c = Ci(whole, 0, 3);
  ASSERT_TRUE(half && whole && a && b && c);
  struct Made {
    dmiGpuInstance_struct gi;
    int device;
    uint32_t ci_id, ci_profile, ci_start;
    std::string name;
    std::vector<unsigned char> uuid;
  };
  std::vector<Made> made;
  for (dmiComputeInstance ci : {a, b, c})
    made.push_back({*ci->gpu_instance, static_cast<int>(ci->gpu_device->index), ci->id, ci->profile_id,
                    ci->placement_start, ci->mig_devie->name.get(),
                    std::vector<unsigned char>(ci->mig_devie->uuid, ci->mig_devie->uuid + 16)});
  std::vector<uint32_t> order;
  for (const dmiMigDevice_struct &m : M().mig_devices_)
    order.push_back(m.compute_instance->id);

  Peer::Reset();
  ASSERT_EQ(M().Init(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(GpuInstanceCount(), 2u);
  EXPECT_EQ(ComputeInstanceCount(), 3u);
  for (const Made &m : made) {
    dmiGpuInstance gi = nullptr;
    dmiComputeInstance ci = nullptr;
    ASSERT_EQ(M().GetGpuInstanceById(Handle(m.device), m.gi.id, &gi), 0);
    // The same record, on the device as this manager knows it.
    dmiGpuInstance_struct expected = m.gi;
    // The copy still refers to the device record and the compute instances from before the reset.
    // Those pointers mean nothing now, so one is replaced and the list is emptied before the
    // comparison.
    expected.gpu_device = gi->gpu_device;
    expected.compute_instances.clear();
    EXPECT_TRUE(*gi == expected) << m.gi.id;
    ASSERT_EQ(M().GetComputeInstanceById(gi, m.ci_id, &ci), 0);
    EXPECT_EQ(ci->profile_id, m.ci_profile);
    EXPECT_EQ(ci->placement_start, m.ci_start);
    EXPECT_EQ(ci->mig_devie->name.get(), m.name);
    EXPECT_EQ(std::vector<unsigned char>(ci->mig_devie->uuid, ci->mig_devie->uuid + 16), m.uuid);
  }
  std::vector<uint32_t> reread;
  for (const dmiMigDevice_struct &m : M().mig_devices_)
    reread.push_back(m.compute_instance->id);
  EXPECT_EQ(reread, order);
  // And the next process goes on where this one stopped.
  dmiGpuInstance gi = nullptr;
  ASSERT_EQ(M().GetGpuInstanceById(Handle(1), 0, &gi), 0);
  dmiComputeInstance next = Ci(gi, 0);
  ASSERT_NE(next, nullptr);
  // On device 1, b holds slices 0 and 1 and c holds slice 3, so slice 2 is the only one left to
  // choose.
  EXPECT_EQ(next->placement_start, 2u);
}

TEST_F(MigComputeInstance, PlacementsOutsideTheGpuInstance) {
  // Two refusals are kept apart here: 10 for a placement that is wrong in itself, and 11 for a
  // well-formed one that finds no idle slices inside the GPU instance.
  dmiGpuInstance upper = Gi(0, 1, 2), lower = Gi(0, 1, 0);
  ASSERT_TRUE(upper && lower);
  dmiComputeInstance ci = nullptr;
  // Slice 2 + 2 of the upper half is slice 4: no placement.
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().CreateComputeInstance(upper, 0, &ci, 2), 10); }),
            "[CreateComputeInstance] The input argument 'placement' is " + Red("invalid") + ".\n");
  // Slice 2 of the lower half lies in the upper one: no room.
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().CreateComputeInstance(lower, 0, &ci, 2), 11); }),
            "[CreateComputeInstance] The idle gpu slices is " + Red("not") +
                " enough for create specified compute instance.\n");
  EXPECT_EQ(M().CreateComputeInstance(lower, 1, &ci, 1), 10);  // not aligned
  // The automatic choice, -1, is the one negative value with a meaning.
  EXPECT_EQ(M().CreateComputeInstance(lower, 0, &ci, -2), 10);
  // The GPU instance starts at slice 2, and 2 + INT_MAX does not fit an int. The range check has
  // to refuse such a value without depending on that sum.
  EXPECT_EQ(M().CreateComputeInstance(upper, 0, &ci, INT_MAX), 10);
  EXPECT_EQ(M().CreateComputeInstance(upper, 0, &ci, INT_MIN), 10);
  // A known profile that is larger than the GPU instance counts as lack of room (11), while an id
  // that is no profile is an invalid argument (10).
  EXPECT_EQ(M().CreateComputeInstance(lower, 3, &ci, -1), 11);  // four slices in two
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().CreateComputeInstance(lower, 2, &ci, -1), 10); }),
            "[CreateComputeInstance] The input compute instance profile id is " + Red("invalid") + ".\n");
  EXPECT_EQ(ComputeInstanceCount(), 0u);
  EXPECT_TRUE(Files("/etc/dmi_mig_config/ci").empty());
  // A two-slice profile in a one-slice GPU instance is not supported.
  dmiGpuInstance single = Gi(1, 3);
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().CreateComputeInstance(single, 1, &ci, -1), 6); }),
            "[CreateComputeInstance] The input compute instance profile is " + Red("not") +
                " supported in current gpu instance.\n");
}

// Indices run over the partition devices of all GPUs in GPU order, so a change on a lower GPU
// shifts those after it. An index is no lasting name for a partition device: x goes from 0 to 1
// and back to 0 as z comes and goes.
TEST_F(MigComputeInstance, PartitionDevicesAndTheirOrder) {
  dmiGpuInstance on1 = Gi(1, 0);
  dmiComputeInstance x = Ci(on1, 0, 0), y = Ci(on1, 0, 1);
  ASSERT_TRUE(x && y);
  EXPECT_EQ(x->mig_devie->index, 0u);
  EXPECT_EQ(y->mig_devie->index, 1u);
  // One on device 0 comes first; the others move up.
  dmiGpuInstance on0 = Gi(0, 0);
  dmiComputeInstance z = Ci(on0, 3);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->mig_devie->index, 0u);
  EXPECT_EQ(x->mig_devie->index, 1u);
  EXPECT_EQ(y->mig_devie->index, 2u);
  const auto &one = static_cast<const dmiMigDevice_struct &>(*x->mig_devie);
  EXPECT_STREQ(one.name.get(), "MIG 2c.8g.64gb");
  // Memory is not divided among compute instances: with one slice of four, this one still reports
  // the GPU instance's 4 x 16384 = 65536 MiB. Units are divided, 16 for one slice, and simd_num is
  // four times that.
  EXPECT_EQ(one.global_mem_size_MB, 65536u);
  EXPECT_EQ(one.cu_num, 16u);
  EXPECT_EQ(one.simd_num, 64u);
  EXPECT_TRUE(one.is_mig_device);
  EXPECT_EQ(one.compute_instance, x);
  EXPECT_EQ(one.gpu_instance, on1);
  EXPECT_STREQ(z->mig_devie->name.get(), "MIG 8g.64gb");
  EXPECT_NE(std::memcmp(x->mig_devie->uuid, y->mig_devie->uuid, 16), 0);
  const auto &container = *static_cast<dmiGpuDevice>(devices_[1])->mig_info;
  EXPECT_EQ(container.compute_instances.size(), 2u);
  EXPECT_EQ(container.mig_devices.size(), 2u);
  // Compute instances change no mask of the device.
  EXPECT_EQ(container.gpu_slice_mask, on1->gpu_slice_mask);
  EXPECT_EQ(container.cu_mask, on1->cu_mask);
  // Destroying renumbers without reordering.
  ASSERT_EQ(M().DestroyComputeInstance(z), DMI_STATUS_SUCCESS);
  EXPECT_EQ(x->mig_devie->index, 0u);
  EXPECT_EQ(y->mig_devie->index, 1u);
  EXPECT_EQ(M().mig_devices_.size(), 2u);
}

TEST_F(MigComputeInstance, DestroyAnIdleOneOnly) {
  dmiGpuInstance gi = Gi(0, 1, 0);  // pipe 2
  dmiComputeInstance ci = Ci(gi, 0, 0);
  ASSERT_NE(ci, nullptr);
  // Usage on virtual device 2, the one of this GPU instance, makes the compute instance busy. The
  // refusal (17) must come before anything is removed, so the file has to be there still.
  ASSERT_TRUE(sim::SetVgpuUsage(root_, GpuId(0), 2, 4096));
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().DestroyComputeInstance(ci), 17); }),
            "[DestroyComputeInstance] The specified compute instance is in use now and " + Red("cannot") +
                " be destroyed.\n");
  EXPECT_TRUE(Exists("/etc/dmi_mig_config/ci/dev0gi1ci0.conf"));
  ASSERT_TRUE(sim::SetVgpuUsage(root_, GpuId(0), 2, 0));
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().DestroyComputeInstance(ci), 0); }),
            "[iDestroyComputeInstance] Destroy compute instance 0 in gpu instance 1 gpu 0 "
            "\033[32msuccessful\033[0m.\n");
  EXPECT_FALSE(Exists("/etc/dmi_mig_config/ci/dev0gi1ci0.conf"));
  EXPECT_TRUE(M().mig_devices_.empty());
  EXPECT_TRUE(gi->compute_instances.empty());
  // The record behind ci is gone; the stale handle has to be refused as invalid, not followed.
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().DestroyComputeInstance(ci), 10); }),
            "[DestroyComputeInstance] The input DMI device handle is " + Red("invalid") + ".\n");
  dmiComputeInstanceInfo info{};
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetComputeInstanceInfo(ci, &info), 10); }),
            "[GetComputeInstanceInfo] The input compute instance handle is " + Red("invalid") + ".\n");
  // Without a virtual device at the driver it is idle.
  ci = Ci(gi, 0, 1);
  ASSERT_EQ(dmkfdDestroyVdev(0, 2), DMI_STATUS_SUCCESS);
  EXPECT_EQ(M().DestroyComputeInstance(ci), DMI_STATUS_SUCCESS);
}

TEST_F(MigComputeInstance, DestroyWithoutItsFileKeepsItRecorded) {
  dmiGpuInstance gi = Gi(0, 0);
  dmiComputeInstance ci = Ci(gi, 1, 2);
  ASSERT_NE(ci, nullptr);
  // Two slices at start 2 give 4 + 2 / 2 = 5, the id in the file name below.
  EXPECT_EQ(ci->id, 5u);
  ASSERT_EQ(::unlink(Path("/etc/dmi_mig_config/ci/dev0gi0ci5.conf").c_str()), 0);
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().DestroyComputeInstance(ci), 999); }),
            "[iDestroyComputeInstance] The compute instance configuration file "
            "'/etc/dmi_mig_config/ci/dev0gi0ci5.conf' does " +
                Red("not") + " exist.\n");
  EXPECT_EQ(ComputeInstanceCount(), 1u);
  EXPECT_EQ(M().mig_devices_.size(), 1u);
  dmiComputeInstance found = nullptr;
  EXPECT_EQ(M().GetComputeInstanceById(gi, 5, &found), DMI_STATUS_SUCCESS);
  EXPECT_EQ(found, ci);
}

TEST_F(MigComputeInstance, AFileThatCannotBeDeletedKeepsItRecorded) {
  dmiGpuInstance gi = Gi(0, 0);
  dmiComputeInstance ci = Ci(gi, 0, 0);
  ASSERT_NE(ci, nullptr);
  const std::string file = "/etc/dmi_mig_config/ci/dev0gi0ci0.conf";
  ASSERT_EQ(::unlink(Path(file).c_str()), 0);
  // File permissions would not stop root from deleting the file. A directory of the same name
  // does: it exists, yet unlink fails on it with EISDIR.
  ASSERT_EQ(::mkdir(Path(file).c_str(), 0755), 0);  // unlink refuses a directory
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().DestroyComputeInstance(ci), 999); }),
            "[iDestroyComputeInstance] Delete compute instance configuration file '" + file + "' " + Red("failed") +
                ". Due to " + std::strerror(EISDIR) + ".\n");
  EXPECT_EQ(ComputeInstanceCount(), 1u);
  EXPECT_EQ(M().mig_devices_.size(), 1u);
  ::rmdir(Path(file).c_str());
}

TEST_F(MigComputeInstance, NoChangeWithoutTheLockFile) {
  // Without the lock problem each of the four calls below could succeed: device 1 has two idle
  // slices, empty holds no compute instance, gi has room and ci is idle. The lock is thus the only
  // cause of failure.
  dmiGpuInstance gi = Gi(0, 0), empty = Gi(1, 1, 0);
  dmiComputeInstance ci = Ci(gi, 0, 0);
  ASSERT_TRUE(gi && empty && ci);
  // A plain file where the lock file's directory belongs: it cannot be made.
  ASSERT_EQ(::unlink(LockFile().c_str()), 0);
  ASSERT_EQ(::rmdir(Path("/run/qxsmi").c_str()), 0);
  Write("/run/qxsmi", "x");
  const auto gi_files = Files("/etc/dmi_mig_config/gi"), ci_files = Files("/etc/dmi_mig_config/ci");
  const size_t vgpus = Driver().vgpus.size();
  dmiGpuInstance new_gi = nullptr;
  dmiComputeInstance new_ci = nullptr;
  const std::pair<std::function<dmiStatus()>, std::string> cases[] = {
      {[&] { return M().CreateGpuInstance(devices_[1], 3, &new_gi, -1); }, "[CreateGpuInstance] Create gpu instance"},
      {[&] { return M().DestroyGpuInstance(empty); }, "[DestroyGpuInstance] Destroy gpu instance"},
      {[&] { return M().CreateComputeInstance(gi, 0, &new_ci, -1); },
       "[CreateComputeInstance] Create compute instance"},
      {[&] { return M().DestroyComputeInstance(ci); }, "[DestroyComputeInstance] Destroy compute instance"},
  };
  for (const auto &[call, start] : cases) {
    std::string out = Said([&] { EXPECT_EQ(call(), 999) << start; });
    // A search from the end limited to position 0 can match only at the start, which makes this a
    // prefix test. The reason after "due to" is left open.
    EXPECT_EQ(out.rfind(start + " " + Red("failed") + ", due to ", 0), 0u) << out;
  }
  EXPECT_EQ(new_gi, nullptr);
  EXPECT_EQ(new_ci, nullptr);
  EXPECT_EQ(GpuInstanceCount(), 2u);
  EXPECT_EQ(ComputeInstanceCount(), 1u);
  EXPECT_EQ(Files("/etc/dmi_mig_config/gi"), gi_files);
  EXPECT_EQ(Files("/etc/dmi_mig_config/ci"), ci_files);
  EXPECT_EQ(Driver().vgpus.size(), vgpus);
}

// A plain file takes the place of the ci directory, so no configuration file can be opened under
// it. This must be set up before the first compute instance, since a path that is already a
// directory cannot be opened for writing.
TEST_F(MigComputeInstance, AFileThatCannotBeWrittenLeavesNothing) {
  dmiGpuInstance gi = Gi(0, 0);
  ASSERT_NE(gi, nullptr);
  { std::ofstream(Path("/etc/dmi_mig_config/ci")) << "x"; }  // a file in place of the directory
  dmiComputeInstance ci = nullptr;
  EXPECT_EQ(
      Said([&] { EXPECT_EQ(M().CreateComputeInstance(gi, 0, &ci, 0), 11); }),
      "[iCreateComputeInstance] Write compute instance configuration file '/etc/dmi_mig_config/ci/dev0gi0ci0.conf' " +
          Red("failed") + ".\n" + "[CreateComputeInstance] The idle gpu slices is " + Red("not") +
          " enough for create specified compute instance.\n");
  // A compute instance is reachable from the manager's list, the list of partition devices, the
  // GPU instance's list and the device's own list. A failed creation must leave no entry in any of
  // the four.
  EXPECT_EQ(ci, nullptr);
  EXPECT_EQ(ComputeInstanceCount(), 0u);
  EXPECT_TRUE(M().mig_devices_.empty());
  EXPECT_TRUE(gi->compute_instances.empty());
  EXPECT_TRUE(static_cast<dmiGpuDevice>(devices_[0])->mig_info->mig_devices.empty());
}

TEST_F(MigComputeInstance, ProcessesWithTheSameStaleViewNeverOverlap) {
  dmiGpuInstance gi = Gi(0, 0);
  ASSERT_NE(gi, nullptr);
  // The GPU instance exists before the processes start, so each begins with a view in which all
  // slices are idle. Going by that view alone, both would take slice 2 first. With four one-slice
  // placements, exactly four creations can succeed, however the processes interleave.
  const int total = CreatedByProcesses(2, 4, [&] {
    dmiGpuInstance mine = nullptr;
    dmiComputeInstance ci = nullptr;
    M().GetGpuInstanceById(Handle(0), 0, &mine);
    return M().CreateComputeInstance(mine, 0, &ci, -1);
  });
  EXPECT_EQ(total, 4);
  EXPECT_EQ(Files("/etc/dmi_mig_config/ci"),
            (std::vector<std::string>{"dev0gi0ci0.conf", "dev0gi0ci1.conf", "dev0gi0ci2.conf", "dev0gi0ci3.conf"}));
  // The GPU instance holds compute instances of another process: it stays.
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().DestroyGpuInstance(gi), 17); }),
            "[DestroyGpuInstance] The specified gpu instance is in use now and " + Red("cannot") + " be destroyed.\n");
  // A file naming a compute instance this GPU instance cannot have claims
  // all of it.
  dmiGpuInstance claimed = Gi(1, 1, 2);
  // In a two-slice GPU instance the one-slice ids are 0 and 1 and the two-slice id is 2, so 9
  // tells nothing about the slices it takes. Counting all of them as taken blocks creation (11)
  // and destruction of the parent (17) until the file is gone.
  Write("/etc/dmi_mig_config/ci/dev1gi2ci9.conf", "");
  dmiComputeInstance none = nullptr;
  EXPECT_EQ(M().CreateComputeInstance(claimed, 0, &none, -1), 11);
  EXPECT_EQ(M().DestroyGpuInstance(claimed), 17);
  ::unlink(Path("/etc/dmi_mig_config/ci/dev1gi2ci9.conf").c_str());
  ASSERT_EQ(M().DestroyGpuInstance(claimed), 0);
  // A GPU instance another process destroyed takes no compute instance.
  dmiGpuInstance gone = Gi(1, 0);
  // The record stays in this manager and only the file goes, as when another process destroys the
  // GPU instance. The creation must go by the file.
  ASSERT_EQ(::unlink(Path("/etc/dmi_mig_config/gi/dev1gi0.conf").c_str()), 0);
  dmiComputeInstance ci = nullptr;
  EXPECT_EQ(M().CreateComputeInstance(gone, 0, &ci, -1), 11);
  // Id 2 is what the automatic choice gives first in an empty whole-device instance, so a creation
  // allowed by mistake would have left this file.
  EXPECT_FALSE(Exists("/etc/dmi_mig_config/ci/dev1gi0ci2.conf"));
}

TEST_F(MigComputeInstance, Lookup) {
  dmiGpuInstance gi = Gi(0, 0), single = Gi(1, 3);
  dmiComputeInstance a = Ci(gi, 0, 3), b = Ci(gi, 1, 0), c = Ci(gi, 0, 2);
  ASSERT_TRUE(a && b && c);
  dmiComputeInstance list[4] = {};
  unsigned count = 9;
  ASSERT_EQ(M().GetComputeInstances(gi, 0, list, &count), DMI_STATUS_SUCCESS);
  ASSERT_EQ(count, 2u);
  // The list is in order of creation, not of id: a has id 3 and c has id 2. The two-slice b is
  // absent because it has another profile.
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], c);
  // Profile 2 is accepted by this call and simply has no instances, whereas the calls for
  // placements and creation refuse it.
  ASSERT_EQ(M().GetComputeInstances(gi, 2, list, &count), DMI_STATUS_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetComputeInstances(gi, 4, list, &count), 10); }),
            "[GetComputeInstances] The input gpu instance profile id is " + Red("invalid") + ".\n");
  // Id 1 asks for two slices: not in a one-slice GPU instance.
  EXPECT_EQ(M().GetComputeInstances(single, 1, list, &count), 6);
  dmiComputeInstance found = nullptr;
  ASSERT_EQ(M().GetComputeInstanceById(gi, 4, &found), DMI_STATUS_SUCCESS);
  EXPECT_EQ(found, b);
  // An id that no instance has is an ordinary answer, 23 without any text; a bad pointer or handle
  // gives 10 with a message.
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetComputeInstanceById(gi, 6, &found), 23); }), "");
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetComputeInstanceById(nullptr, 6, &found), 10); }),
            "[GetComputeInstanceById] The input argument is " + Red("not") + " a valid pointer or handle.\n");
  dmiGpuInstance_struct stranger;
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetComputeInstanceById(&stranger, 6, &found), 10); }),
            "[GetComputeInstanceById] The input gpu instance handle is " + Red("invalid") + ".\n");
}

TEST_F(MigComputeInstance, EntryChecks) {
  dmiGpuInstance gi = Gi(0, 0);
  dmiComputeInstance ci = Ci(gi, 0);
  ASSERT_TRUE(gi && ci);
  dmiGpuInstance_struct stranger;
  unsigned count = 0;
  dmiComputeInstanceProfileInfo info{};
  // Each operation's own text for a disabled system mode.
  Peer::SystemMode() = DMI_MIG_MODE_DISABLE;
  const std::pair<std::function<dmiStatus()>, std::string> disabled[] = {
      {[&] { return M().GetComputeInstanceProfileInfo(gi, 0, 0, &info); }, "get compute instance profile info"},
      {[&] { return M().GetComputeInstancePossiblePlacements(gi, 0, nullptr, &count); },
       "get compute instance possible placements"},
      {[&] { return M().GetComputeInstanceRemainingCapacity(gi, 0, &count); },
       "get compute instance remaining capacity"},
      {[&] { return M().CreateComputeInstance(gi, 0, &ci, -1); }, "create compute instance"},
      {[&] { return M().DestroyComputeInstance(ci); }, "destroy compute instance"},
      {[&] { return M().GetComputeInstances(gi, 0, &ci, &count); }, "get compute instances"},
      {[&] { return M().GetComputeInstanceById(gi, 0, &ci); }, "get compute instance"},
  };
  for (const auto &[call, doing] : disabled) {
    std::string out = Said([&] { EXPECT_EQ(call(), 6) << doing; });
    // The match starts at the closing bracket, so the function name before it is not checked here,
    // only the wording for the operation.
    EXPECT_NE(
        out.find("] Could " + Red("not") + " " + doing + " while system level mig mode is " + Red("disabled") + ".\n"),
        std::string::npos)
        << out;
  }
  Peer::SystemMode() = DMI_MIG_MODE_ENABLE;
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetComputeInstancePossiblePlacements(&stranger, 0, nullptr, &count), 10); }),
            "[GetComputeInstancePossiblePlacements] The input DMI device handle is " + Red("invalid") + ".\n");
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetComputeInstanceRemainingCapacity(&stranger, 0, &count), 10); }),
            "[GetComputeInstanceRemainingCapacity] The input gpu instance handle is " + Red("invalid") + ".\n");
  setenv("QXSMI_SIM_EUID", "1000", 1);
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().CreateComputeInstance(gi, 0, &ci, -1), 19); }),
            "[CreateComputeInstance] Could " + Red("not") + " create compute instance. Root privilege is required.\n");
  EXPECT_EQ(
      Said([&] { EXPECT_EQ(M().DestroyComputeInstance(ci), 19); }),
      "[DestroyComputeInstance] Could " + Red("not") + " destroy compute instance. Root privilege is required.\n");
  unsetenv("QXSMI_SIM_EUID");
  Peer::ContainerId() = "Unknown";
  // The out pointer is null, yet the answer is 19: the container check comes before the argument
  // is looked at.
  EXPECT_EQ(M().GetComputeInstanceInfo(ci, nullptr), 19);
  Peer::ContainerId() = "";
  Peer::Reset();
  // A manager that is not initialised answers 13 before it considers the handle, which matters
  // because ci is stale after the reset.
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().DestroyComputeInstance(ci), 13); }), "");
}

}  // namespace
