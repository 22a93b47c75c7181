// The start-up reader of the partition files over a simulated machine: the
// example files read back equal to what the writers make, a table of
// damaged files each refused with its reason, the container's reading, and
// start-up with several devices and instances.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/qx-smi/support/mig_example.h"
#include "tests/qx-smi/support/mig_machine.h"

namespace {

// Writes partition files by hand into a simulated machine, runs the manager's Init over them and
// checks what was taken in and what was refused. Sound files must turn into linked records of GPU
// instances, compute instances and partition devices; a damaged file must be left out, named with
// its reason, and mark only its own device. Line and Replace make a damaged text from a good one
// by changing a single field. MigReader runs on three equal devices and MigReaderExample on the
// one device that the example files describe. Init reads the files once, so a test that changes
// them resets the manager through Peer before the next Init.
const std::string R = "\033[31m", Z = "\033[0m";
// The UUID in the example compute-instance file, which the partition device must carry after the
// reading.
const char *const kUuid = "3f2b8c1e-5d7a-4e09-9b61-0c4d2e8f7a15";

// One line of a partition file: the key padded to 20 columns.
std::string Line(const std::string &key, const std::string &value) {
  // The key is passed with its colon, so "id:" is followed by 17 spaces. snprintf cuts anything
  // past 95 characters, including the newline; the longest value used here, a 36-character UUID,
  // stays well below that.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-20s%s\n", key.c_str(), value.c_str());
  return buf;
}

// The text with its n-th (from 1) line of `key` replaced by `line`.
std::string Replace(const std::string &text, const std::string &key, const std::string &line, int n = 1) {
  std::string result;
  int seen = 0;
  for (size_t at = 0; at < text.size();) {
    // The newline belongs to the line it ends, so the replacement must bring its own. A last line
    // without one runs to the end of the text.
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string cur = text.substr(at, end - at);
    // The key must stand at the start of the line with a space after it. "id:" therefore does not
    // hit "gi_id:" or "profile_id:", and the size test comes first so that the index stays inside
    // the line.
    bool hit = cur.compare(0, key.size(), key) == 0 && cur.size() > key.size() && cur[key.size()] == ' ';
    // seen goes up only on a hit, because && skips the increment otherwise. A key that occurs
    // twice, such as cu_mask, has just its n-th line replaced, by default the first.
    result += hit && ++seen == n ? line : cur;
    at = end;
  }
  // Without this check a misspelt key would return the text unchanged, and a case would test a
  // sound file. EXPECT is used because ASSERT needs a function that returns void.
  EXPECT_EQ(seen >= n, true) << "no line " << key;
  return result;
}

class MigReader : public qxtest::MigMachine {
 protected:
  platform::sim::SimMachineSpec Spec() override { return platform::sim::UniformMachine(3); }
  // Joins index and name in list order, so one comparison covers the numbering, the names and the
  // order of the partition devices.
  std::vector<std::string> MigNames() {
    std::vector<std::string> names;
    for (const dmiMigDevice_struct &d : M().GetMigDevicesList())
      names.push_back(std::to_string(d.index) + " " + d.name.get());
    return names;
  }
};

// The example of the file format: device 0 at 0000:43:00.0 with 64 units
// and 16384 MiB per slice, a two-slice GPU instance at slices 2 and 3 and a
// one-slice compute instance at slice 3.
class MigReaderExample : public MigReader {
 protected:
  // The location puts bus 0x43 above the eight bits of device and function, which reads as
  // 0000:43:00.0, and 64 GiB over four slices gives the 16384 MiB a slice. Both must agree with
  // the example files, or the reader would refuse them.
  platform::sim::SimMachineSpec Spec() override {
    platform::sim::SimGpuSpec g;
    g.location_id = 0x43 << 8;
    g.vram_bytes = 64ull << 30;
    return platform::sim::UniformMachine(1, g);
  }
};

TEST_F(MigReaderExample, TheExampleFilesReadBackAsTheWritersMakeThem) {
  WriteModes({0});
  Write(GiFile(0, 2), qxtest::kExampleGpuInstance);
  // A compute-instance file starts with a copy of its GPU instance's lines; the reader compares
  // that copy with what the GPU-instance file gave.
  Write(CiFile(0, 2, 1), std::string(qxtest::kExampleGpuInstance) + qxtest::kExampleComputeInstance);
  std::string out;
  ASSERT_EQ(Init(&out), DMI_STATUS_SUCCESS) << out;
  EXPECT_NE(out.find("[iGetGpuInstanceConfiguration] Get gpu instance id 2 configuration under gpu 0 \033[32msuccessful"
                     "\033[0m.\n"),
            std::string::npos);
  EXPECT_NE(out.find("[iGetComputeInstanceConfiguration] Get compute instance id 1 configuration under gpu 0 gpu "
                     "instance 2 \033[32msuccessful\033[0m.\n"),
            std::string::npos);
  ASSERT_EQ(Peer::GpuInstances().size(), 1u);
  ASSERT_EQ(Peer::ComputeInstances().size(), 1u);
  ASSERT_EQ(M().GetMigDevicesList().size(), 1u);
  const dmiGpuInstance_struct &gi = Peer::GpuInstances().front();
  const dmiComputeInstance_struct &ci = Peer::ComputeInstances().front();
  const dmiMigDevice_struct &mig = M().GetMigDevicesList().front();
  // The writers give the same text back from what was read.
  std::string text;
  // Writing the records out again checks every field of the format at once. After the second call
  // the text holds the GPU instance's lines once, followed by those of the compute instance.
  MigManager::iGenerateGpuInstanceConfigInfo(gi.gpu_device, const_cast<dmiGpuInstance>(&gi), text, true);
  EXPECT_EQ(text, qxtest::kExampleGpuInstance);
  MigManager::iGenerateComputeInstanceConfigInfo(gi.gpu_device, const_cast<dmiGpuInstance>(&gi),
                                                 const_cast<dmiComputeInstance>(&ci),
                                                 const_cast<dmiMigDevice_struct *>(&mig), text, false);
  EXPECT_EQ(text, std::string(qxtest::kExampleGpuInstance) + qxtest::kExampleComputeInstance);
  // The links between the records.
  dmiGpuDevice_struct &gpu = *Gpu(0);
  EXPECT_EQ(gi.gpu_device, &gpu);
  EXPECT_EQ(ci.gpu_instance, &gi);
  EXPECT_EQ(ci.mig_devie, &mig);
  EXPECT_EQ(gi.compute_instances, std::list<dmiComputeInstance_struct *>{const_cast<dmiComputeInstance>(&ci)});
  // The leftmost digit stands for slice 0, so slices 2 and 3 give 0011. The device's masks hold
  // what its GPU instances claim, here 2 x 16 = 32 units, although the compute instance uses only
  // 16 of them.
  EXPECT_EQ(gpu.mig_info->gpu_slice_mask, std::bitset<4>("0011"));
  EXPECT_EQ(gpu.mig_info->cu_mask.count(), 32u);
  EXPECT_EQ(gpu.mig_info->mig_devices.size(), 1u);
  // The partition device.
  EXPECT_STREQ(mig.name.get(), "MIG 1c.2g.32gb");
  EXPECT_EQ(mig.index, 0u);
  EXPECT_EQ(mig.cu_num, 16u);
  EXPECT_EQ(mig.simd_num, 64u);
  // This is the memory of the whole GPU instance, 2 x 16384 MiB, and not a share for the one slice
  // of the compute instance.
  EXPECT_EQ(mig.global_mem_size_MB, 32768u);
  EXPECT_TRUE(mig.is_mig_device);
  char uuid[37];
  uuid_unparse_lower(mig.uuid, uuid);
  EXPECT_STREQ(uuid, kUuid);
}

TEST_F(MigReaderExample, OnlyTheFileNamesOfTheirDirectoryAreRead) {
  WriteModes({0});
  // Entries the patterns do not match, and a directory that does: never read.
  for (const char *name : {"dev0gi2.conf.bak", "gi2.conf", "dev0gi2ci1.conf", "dev0gi.conf"})
    Write(std::string(kMigGpuInstanceDir) + name, "garbage\n");
  // The extra path component makes dev0gi5.conf a directory. Its name fits the pattern, so the
  // reader has to look at the type of the entry as well.
  Write(std::string(kMigGpuInstanceDir) + "dev0gi5.conf/x", "garbage\n");
  Write(std::string(kMigComputeInstanceDir) + "dev0gi2.conf", "garbage\n");
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  EXPECT_TRUE(Peer::GpuInstances().empty());
  // With the system mode disabled nothing under it is read.
  Peer::Reset();
  Write(GiFile(0, 2), "garbage\n");
  ::unlink(Path(std::string(kMigConfigDir) + "dev0").c_str());
  std::rename(Path(kMigConfigDir).c_str(), Path("/etc/other").c_str());
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  EXPECT_TRUE(Peer::GpuInstances().empty());
}

// Each case damages the example files one way; Init leaves the damaged
// file out and names it with the reason (for a value no number reads, the
// conversion's error), and the device is marked damaged.
TEST_F(MigReaderExample, DamagedFilesAreLeftOut) {
  const std::string gi = qxtest::kExampleGpuInstance, ci = qxtest::kExampleComputeInstance;
  const std::string gi_damaged =
      "[iGetGpuInstanceConfiguration] Gpu instance configuration file has been \033[31mdamaged\033[0m. Due to ";
  const std::string ci_damaged =
      "[iGetComputeInstanceConfiguration] Compute instance configuration file has been \033[31mdamaged\033[0m. Due to ";
  struct Case {
    const char *what;
    std::string gi_file, ci_file;  // "" writes no file
    std::string message;           // a line Init prints; its reason ends in ".\n"
    std::string gi_name = "";      // under the mode directory, instead of gi/dev0gi2.conf
  };
  // Each case changes one thing, so that one check is at fault. 0x00000000fffffffe has 31 bits
  // where cu_count says 32; 0xffffffff00000000 has 32, but they are the units of slices 0 and 1. A
  // two-slice GPU instance at slice 2 has id 1 + 2 / 2 = 2, so 1 is refused. Pipe mask 0100 means
  // slice 1, outside the parent's slices 2 and 3.
  const Case cases[] = {
      {"a GPU-instance id of 9", Replace(gi, "id:", Line("id:", "9")), "",
       gi_damaged + "gpu instance id is " + R + "exceed" + Z + " the max valid value.\n"},
      {"an id the placement does not give", Replace(gi, "id:", Line("id:", "1")), "",
       gi_damaged + "gpu instance id is " + R + "not" + Z + " related to profile_id.\n"},
      {"a pipe mask apart from the slices", Replace(gi, "pipe_mask:", Line("pipe_mask:", "0010")), "",
       gi_damaged + "pipe_mask is " + R + "not" + Z + " equal to gpu_slice_mask.\n"},
      {"a binary mask with a 2", Replace(gi, "pipe_mask:", Line("pipe_mask:", "2")), "",
       "gi/dev0gi2.conf is damaged: stoull. It is left out"},
      {"a count too large for any number", Replace(gi, "cu_count:", Line("cu_count:", "99999999999999999999999")), "",
       "gi/dev0gi2.conf is damaged: stoul. It is left out"},
      {"the file of another instance", gi, gi + ci,
       gi_damaged + "file name is " + R + "not" + Z + " related to the gpu instance.\n", "gi/dev0gi3.conf"},
      {"a unit missing from the mask", Replace(gi, "cu_mask:", Line("cu_mask:", "0x00000000fffffffe")), "",
       gi_damaged + "set bits of cu_mask are " + R + "not" + Z + " equal to cu_count.\n"},
      {"the units of other slices", Replace(gi, "cu_mask:", Line("cu_mask:", "0xffffffff00000000")), "",
       gi_damaged + "cu_mask is " + R + "not" + Z + " related to gpu_slice_mask.\n"},
      {"a count of instances apart from the profile", Replace(gi, "gi_count_max:", Line("gi_count_max:", "4")), "",
       gi_damaged + "profile_id is " + R + "not" + Z + " related to gi_count_max.\n"},
      {"a slice count apart from the mask", Replace(gi, "gpu_slice_count:", Line("gpu_slice_count:", "1")), "",
       gi_damaged + "set bits of gpu_slice_mask are " + R + "not" + Z + " equal to gpu_slice_count.\n"},
      {"memory of another size", Replace(gi, "memory_size_MB:", Line("memory_size_MB:", "16384")), "",
       gi_damaged + "memory_size_MB is " + R + "not" + Z + " related to gpu_slice_count.\n"},
      {"a start past the slices", Replace(gi, "placement_start:", Line("placement_start:", "4")), "",
       gi_damaged + "placement_start is " + R + "exceed" + Z + " the max valid value.\n"},
      {"an unaligned start", Replace(gi, "placement_start:", Line("placement_start:", "1")), "",
       gi_damaged + "placement_start is " + R + "not" + Z + " related to placement_size.\n"},
      {"a size apart from the slices", Replace(gi, "placement_size:", Line("placement_size:", "1")), "",
       gi_damaged + "placement_size is " + R + "not" + Z + " equal to gpu_slice_count.\n"},
      {"an unknown key", gi + Line("color:", "red"), "",
       gi_damaged + R + "invalid" + Z + " field in configuration file.\n"},
      {"a line of three words", gi + "id: 2 3\n", "", gi_damaged + ".\n"},
      {"a truncated file", gi.substr(0, gi.find("placement_size:")), "", gi_damaged + ".\n"},
      {"an empty file", "", "", ""},
      {"a key before the address", Line("id:", "2") + gi, "", gi_damaged + ".\n"},
      {"an address of no device", Replace(gi, "pci:", Line("pci:", "0000:44:00.0")), "",
       gi_damaged + "gpu device is " + R + "not" + Z + " exist.\n"},
      {"no address", Replace(gi, "pci:", Line("pci:", "43")), "",
       gi_damaged + R + "invalid" + Z + "pci bus id format.\n"},
      {"a third address in a compute-instance file", gi, gi + ci + Line("pci:", "0000:43:00.0"),
       ci_damaged + "pci field count is " + R + "exceed" + Z + " the max valid value.\n"},
      {"a key before the first address", gi, Line("id:", "1") + gi + ci,
       ci_damaged + R + "no" + Z + " pci field in compute instance configuration file.\n"},
      {"only an address", gi, Line("pci:", "0000:43:00.0"), ci_damaged + ".\n"},
      {"a GPU instance that no GPU-instance file holds", "", gi + ci,
       ci_damaged + "gi_info in ci's configuration file is " + R + "not" + Z +
           " consistent with it in gi's config file.\n"},
      {"the GPU instance of another id", gi, gi + Replace(ci, "gi_id:", Line("gi_id:", "3")),
       ci_damaged + "gpu instance id is " + R + "not" + Z + " related.\n"},
      {"a compute-instance id the placement does not give", gi, gi + Replace(ci, "id:", Line("id:", "0")),
       ci_damaged + "compute instance id is " + R + "not" + Z + " related to profile_id.\n"},
      {"a compute-instance id of 9", gi, gi + Replace(ci, "id:", Line("id:", "9")),
       ci_damaged + "compute instance id is " + R + "exceed" + Z + " the max valid value.\n"},
      {"a pipe outside the GPU instance", gi, gi + Replace(ci, "pipe_mask:", Line("pipe_mask:", "0100")),
       ci_damaged + "pipe_mask is " + R + "not" + Z + " related to parent gpu instance's.\n"},
      {"a profile apart from the slices", gi, gi + Replace(ci, "profile_id:", Line("profile_id:", "1")),
       ci_damaged + "profile_id is " + R + "not" + Z + " related to gpu_slice_mask.\n"},
      {"a count of compute instances apart from the profile", gi,
       gi + Replace(ci, "ci_count_max:", Line("ci_count_max:", "1")),
       ci_damaged + "ci_count_max is " + R + "not" + Z + " related to profile_id and gi's gpu_slice_count.\n"},
      {"a start outside the GPU instance", gi, gi + Replace(ci, "placement_start:", Line("placement_start:", "1")),
       ci_damaged + "placement_start is " + R + "not" + Z + " related to gi's placement.\n"},
      {"the units of the other slice", gi, gi + Replace(ci, "cu_mask:", Line("cu_mask:", "0x00000000ffff0000")),
       ci_damaged + "cu_mask is " + R + "not" + Z + " related to gpu_slice_mask.\n"},
      {"no UUID", gi, gi + Replace(ci, "mig_uuid:", Line("mig_uuid:", "3f2b8c1e")),
       ci_damaged + "mig_uuid field is " + R + "not" + Z + " valid.\n"},
      {"an empty compute-instance file", gi, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Files of the previous case must not be read again, so the whole tree goes and the mode file
    // is written anew.
    platform::sim::RemoveTree(Path("/etc"));
    WriteModes({0});
    const std::string gi_path = c.gi_name.empty() ? GiFile(0, 2) : std::string(kMigConfigDir) + c.gi_name;
    // An empty text normally means that no file is written. The two cases about empty files are
    // told apart by their label, so changing that label here or in the table changes what the case
    // does.
    if (!c.gi_file.empty() || std::string(c.what) == "an empty file")
      Write(gi_path, c.gi_file);
    if (!c.ci_file.empty() || std::string(c.what) == "an empty compute-instance file")
      Write(CiFile(0, 2, 1), c.ci_file);
    std::string out, err;
    ASSERT_EQ(Init(&out, &err), DMI_STATUS_SUCCESS) << out;
    // An empty message is found in any text, so the cases with empty files rest on the checks that
    // follow.
    EXPECT_NE((out + err).find(c.message), std::string::npos) << out << err;
    // The damaged file is named at error level, and marks its device.
    const bool gi_damaged =
        !c.gi_name.empty() || (c.ci_file.empty() && std::string(c.what) != "an empty compute-instance file");
    // Inside the loop gi_damaged is a flag that hides the message prefix of the same name. It is
    // set when the GPU-instance file has the wrong name or when the case has no compute-instance
    // file; otherwise the damage is in the compute-instance file.
    const std::string damaged = gi_damaged ? gi_path : CiFile(0, 2, 1);
    EXPECT_NE(err.find("The partition file " + Path(damaged) + " is damaged"), std::string::npos) << err;
    EXPECT_EQ(Gpu(0)->damaged_file, Path(damaged));
    // Nothing of the damaged file is taken; what is sound is.
    EXPECT_EQ(Peer::GpuInstances().size(), gi_damaged || c.gi_file.empty() ? 0u : 1u);
    EXPECT_TRUE(M().GetMigDevicesList().empty());
    // The reader leaves every file as it found it.
    if (!c.gi_file.empty()) {
      // Byte for byte the same: the reader may refuse a file but must not repair, rewrite or
      // delete it.
      EXPECT_EQ(Read(gi_path), c.gi_file);
    }
    Peer::Reset();
  }
}

TEST_F(MigReaderExample, ValuesReadInTheirBases) {
  WriteModes({0});
  // A binary mask keeps its low four digits; hexadecimal, decimal and octal
  // unit masks give the same set.
  std::string gi = Replace(qxtest::kExampleGpuInstance, "pipe_mask:", Line("pipe_mask:", "10011"));
  // This is 0xffffffff in decimal, the units of slices 2 and 3. Only the first cu_mask line is
  // replaced; the second stays as it was.
  gi = Replace(gi, "cu_mask:", Line("cu_mask:", "4294967295"));
  Write(GiFile(0, 2), gi);
  // A leading 0 means octal: one bit from the 1 and three from each of the five 7s make 16 bits,
  // the same as 0xffff.
  std::string ci = Replace(qxtest::kExampleComputeInstance, "cu_mask:", Line("cu_mask:", "0177777"));
  ci = Replace(ci, "gi_id:", Line("gi_id:", "0x2"));
  Write(CiFile(0, 2, 1), qxtest::kExampleGpuInstance + ci);
  std::string out;
  ASSERT_EQ(Init(&out), DMI_STATUS_SUCCESS) << out;
  EXPECT_EQ(Peer::GpuInstances().front().pipe_mask, std::bitset<4>("0011"));
  EXPECT_EQ(Peer::ComputeInstances().front().cu_mask.count(), 16u);
}

TEST_F(MigReaderExample, AGpuInstanceNeedsItsDeviceMode) {
  // The partition directory exists but holds no file for device 0, so the GPU instance is refused
  // for its device's mode and not for its own content.
  WriteModes({});
  Write(GiFile(0, 2), qxtest::kExampleGpuInstance);
  std::string out, err;
  ASSERT_EQ(Init(&out, &err), DMI_STATUS_SUCCESS);
  EXPECT_NE(out.find("[iGetGpuInstanceConfiguration] The gpu device's 'mig_mode' does \033[31mnot\033[0m consistent "
                     "with the gpu instance configuration.\n"),
            std::string::npos)
      << out;
  // The message says which file would make the instance usable.
  EXPECT_NE(err.find("is damaged: its device's partition mode file " + Path(std::string(kMigConfigDir) + "dev0") +
                     " (holding the PCI address 0000:43:00.0) is missing or damaged."),
            std::string::npos)
      << err;
  EXPECT_TRUE(Peer::GpuInstances().empty());
  Peer::Reset();
  // Repaired by hand, the next Init reads the files again.
  Write(std::string(kMigConfigDir) + "dev0", "0000:43:00.0\n");
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(Peer::GpuInstances().size(), 1u);
}

TEST_F(MigReader, TwoGpuInstancesOnOneSliceAreRefused) {
  WriteModes({0});
  WriteGi(0, 2, 2);
  // Slices 2 and 3 belong to the instance above, and this one claims slice 3 again. Each file is
  // sound by itself; the clash shows only against the units the device has already given out.
  WriteGi(0, 3, 1);
  std::string out;
  ASSERT_EQ(Init(&out), DMI_STATUS_SUCCESS);
  EXPECT_NE(out.find("Due to cu_mask is \033[31mnot\033[0m related to gpu device's cu_mask.\n"), std::string::npos)
      << out;
  // The first one read keeps its slices.
  EXPECT_EQ(Peer::GpuInstances().size(), 1u);
  EXPECT_FALSE(Gpu(0)->damaged_file.empty());
}

// One device's damaged file leaves the others as they are: their instances
// are read and can change, while the damaged device's cannot until the
// file is repaired or removed.
TEST_F(MigReader, ADamagedFileKeepsToItsDevice) {
  WriteModes({0, 1, 2});
  WriteGi(0, 0, 2);
  // The file above is sound and this one is not, both on device 0. The sound one is still read,
  // which makes two GPU instances together with the one on device 2.
  Write(GiFile(0, 5), "garbage\n");
  WriteGi(2, 2, 2);
  WriteCi(2, 2, 2, 2, 1, "00000000-0000-0000-0000-000000000021");
  std::string out;
  ASSERT_EQ(Init(&out), DMI_STATUS_SUCCESS) << out;
  EXPECT_EQ(Gpu(0)->damaged_file, Path(GiFile(0, 5)));
  EXPECT_TRUE(Gpu(1)->damaged_file.empty());
  EXPECT_TRUE(Gpu(2)->damaged_file.empty());
  EXPECT_EQ(Peer::GpuInstances().size(), 2u);
  EXPECT_EQ(M().GetMigDevicesList().size(), 1u);

  dmiGpuInstance made = nullptr;
  out = qxtest::Capture([&] { EXPECT_EQ(M().CreateGpuInstance(Gpu(0), 3, &made, -1), DMI_STATUS_FILE_ERROR); }).err;
  EXPECT_NE(out.find("The partitioning of gpu 0 cannot change while its partition file " + Path(GiFile(0, 5)) +
                     " is damaged: repair or remove the file\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(Gpu(0)->mig_info->gpu_instances.size(), 1u);
  // Even an instance whose own file is sound cannot be destroyed while another file of its device
  // is damaged.
  EXPECT_EQ(M().DestroyGpuInstance(Gpu(0)->mig_info->gpu_instances.front()), DMI_STATUS_FILE_ERROR);
  dmiStatus activation = DMI_STATUS_SUCCESS;
  EXPECT_EQ(M().SetGpuDeviceMigMode(Gpu(0), DMI_MIG_MODE_DISABLE, &activation), DMI_STATUS_FILE_ERROR);
  EXPECT_EQ(M().CreateGpuInstance(Gpu(1), 3, &made, -1), DMI_STATUS_SUCCESS);
  EXPECT_EQ(M().CreateGpuInstance(Gpu(2), 3, &made, -1), DMI_STATUS_SUCCESS);
  EXPECT_EQ(Read(GiFile(0, 5)), "garbage\n");

  // Removed by hand, the next start-up reads the device's sound files.
  Peer::Reset();
  ::unlink(Path(GiFile(0, 5)).c_str());
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  EXPECT_TRUE(Gpu(0)->damaged_file.empty());
  // One sound instance on device 0, one written by hand on device 2 and the two created above on
  // devices 1 and 2 make four.
  EXPECT_EQ(Peer::GpuInstances().size(), 4u);
}

TEST_F(MigReader, ComputeInstanceIdsFollowTheirPlacement) {
  WriteModes({0});
  WriteGi(0, 0, 4);
  WriteCi(0, 0, 4, 1, 1, "00000000-0000-0000-0000-000000000001");  // id 1
  // The last numbers are start and size in slices. One slice at 1 has id 1; two slices at 2 have 4
  // + 2 / 2 = 5, as the one-slice ids of a four-slice GPU instance use up 0 to 3.
  WriteCi(0, 0, 4, 2, 2, "00000000-0000-0000-0000-000000000002");  // id 5
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  std::vector<unsigned> ids;
  for (const dmiMigDevice_struct &d : M().GetMigDevicesList())
    ids.push_back(d.compute_instance->id);
  EXPECT_EQ(ids, (std::vector<unsigned>{1, 5}));
  EXPECT_EQ(MigNames(), (std::vector<std::string>{"0 MIG 1c.4g.16gb", "1 MIG 2c.4g.16gb"}));
}

TEST_F(MigReader, StartUpWithSeveralDevicesAndInstances) {
  WriteModes({0, 2});
  // Device 2: GPU instances 1 (slices 0-1) and 2 (slices 2-3); device 0:
  // one four-slice GPU instance with four compute instances.
  WriteGi(2, 2, 2);
  // Device 2 comes before device 0 and slice 3 before slice 2, so the expected order below cannot
  // come from the order of writing.
  WriteCi(2, 2, 2, 3, 1, "00000000-0000-0000-0000-000000000021");
  WriteCi(2, 2, 2, 2, 1, "00000000-0000-0000-0000-000000000020");
  WriteGi(2, 0, 2);
  // This compute instance fills its GPU instance, so its name is 2g.8gb without a c part. In a
  // two-slice GPU instance its id is 2, after the one-slice ids 0 and 1.
  WriteCi(2, 0, 2, 0, 2, "00000000-0000-0000-0000-000000000012");
  WriteGi(0, 0, 4);
  for (unsigned p = 0; p < 4; ++p)
    WriteCi(0, 0, 4, p, 1, ("00000000-0000-0000-0000-00000000000" + std::to_string(p)).c_str());
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(MigNames(), (std::vector<std::string>{"0 MIG 1c.4g.16gb", "1 MIG 1c.4g.16gb", "2 MIG 1c.4g.16gb",
                                                  "3 MIG 1c.4g.16gb", "4 MIG 2g.8gb", "5 MIG 1c.2g.8gb",
                                                  "6 MIG 1c.2g.8gb"}));
  std::vector<std::string> order;
  for (const dmiMigDevice_struct &d : M().GetMigDevicesList())
    order.push_back(std::to_string(d.gpu_device->index) + "/" + std::to_string(d.gpu_instance->id) + "/" +
                    std::to_string(d.compute_instance->id));
  // Each entry is device, GPU instance id and compute instance id, and the list is sorted by them
  // in that order. On device 2 the GPU instance at slice 0 has id 1 and the one at slice 2 has id
  // 2.
  EXPECT_EQ(order, (std::vector<std::string>{"0/0/0", "0/0/1", "0/0/2", "0/0/3", "2/1/2", "2/2/0", "2/2/1"}));
  EXPECT_EQ(Peer::GpuInstances().size(), 3u);
  EXPECT_EQ(Peer::ComputeInstances().size(), 7u);
  EXPECT_EQ(Gpu(0)->mig_info->cu_mask.count(), 64u);
  EXPECT_EQ(Gpu(2)->mig_info->mig_devices.size(), 3u);
  // Device 1 has no mode file, so it never gets partition data, and code that uses mig_info must
  // allow for null.
  EXPECT_EQ(Gpu(1)->mig_info, nullptr);
  // A second Init reads nothing again.
  platform::sim::RemoveTree(Path(kMigComputeInstanceDir));
  // With the compute-instance files gone, reading again would lose partition devices; all seven
  // must remain.
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(M().GetMigDevicesList().size(), 7u);
}

TEST_F(MigReader, InAContainerTheComputeInstanceFilesAloneSuffice) {
  // This first Init finds no partition files. It sets the manager up, so that the compute-instance
  // directory can be read on its own further down.
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  // No mode file and no GPU-instance file: a container sees only the
  // compute-instance files, which enable their devices and rebuild their
  // GPU instances (one per file).
  WriteCi(1, 0, 4, 0, 2, "00000000-0000-0000-0000-0000000000a0");
  WriteCi(1, 0, 4, 2, 2, "00000000-0000-0000-0000-0000000000a1");
  // A container id makes the manager behave as inside a container, and the system mode is set by
  // hand since no mode file is there to give it.
  Peer::ContainerId() = "0123456789ab";
  Peer::SystemMode() = DMI_MIG_MODE_ENABLE;
  ASSERT_EQ(Peer::InitInstances(kMigComputeInstanceDir), DMI_STATUS_SUCCESS);
  EXPECT_EQ(Gpu(1)->mig_mode, DMI_MIG_MODE_ENABLE);
  // Both files describe the same four-slice GPU instance, yet each yields a record of its own, so
  // in a container the number of records is not the number of real GPU instances.
  EXPECT_EQ(Peer::GpuInstances().size(), 2u);
  EXPECT_EQ(M().GetMigDevicesList().size(), 2u);
  // Bare metal leaves the same files out without the GPU-instance file.
  Peer::Reset();
  WriteModes({1});
  std::string out;
  ASSERT_EQ(Init(&out), DMI_STATUS_SUCCESS);
  EXPECT_NE(out.find("gi_info in ci's configuration file is \033[31mnot\033[0m consistent"), std::string::npos);
  EXPECT_TRUE(M().GetMigDevicesList().empty());
  // The same two files that sufficed in the container now mark the device as damaged, because no
  // GPU-instance file backs them.
  EXPECT_FALSE(Gpu(1)->damaged_file.empty());
}

TEST_F(MigReader, OnlyTheTwoDirectoriesAreRead) {
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  // The path decides which kind of file is read, so a directory that is neither of the two is
  // refused as a bad parameter.
  std::string out = Said([&] { EXPECT_EQ(Peer::InitInstances("/etc/"), DMI_STATUS_UNKNOWN_ERROR); });
  EXPECT_EQ(out, "[iInitInstances] Input parameter 'config_file_path' is \033[31minvalid\033[0m.\n");
}

}  // namespace
