// Compute-instance files in the partitioning tool's format under a
// simulation root.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace thunktest {

// One compute instance as the partitioning tool writes it: a device of
// cus compute units, a GPU instance of k slices at slice position p and a
// compute instance of c slices at slice position q.
struct Instance {
  // The defaults describe the second half of a 64-unit device, with a one-slice compute instance
  // in its last slice. q counts from the start of the device, not of the GPU instance.
  std::string pci = "0000:43:00.0";
  unsigned cus = 64;
  unsigned mem_per_slice_mb = 16384;
  unsigned p = 2, k = 2, q = 3, c = 1;
  std::string uuid = "6b1f2a8e-0c3d-4e5f-8a9b-0c1d2e3f4a5b";
};

// Slice 0 is the highest of four bits: start 2 and size 2 set bits 1 and 0, giving 3. start + size
// must not exceed 4, or the shift count wraps round.
inline unsigned SliceBits(unsigned start, unsigned size) {
  unsigned bits = 0;
  for (unsigned s = start; s < start + size; ++s)
    bits |= 1u << (3 - s);
  return bits;
}

inline std::string Bin4(unsigned v) {
  std::string s;
  for (int b = 3; b >= 0; --b)
    s += (v >> b & 1u) ? '1' : '0';
  return s;
}

// Bit b stands for the per_slice units from b * per_slice on, spread over two 64-bit words.
// slice_bits of 3 with 16 units per slice gives out[0] = 0xffffffff and out[1] = 0; with 32 per
// slice, bit 3 covers units 96 to 127 and lands in out[1]. per_slice must not exceed 32, as out
// ends at unit 127.
inline void CuHalves(unsigned slice_bits, unsigned per_slice, unsigned long long out[2]) {
  out[0] = out[1] = 0;
  for (unsigned b = 0; b < 4; ++b)
    if (slice_bits >> b & 1u)
      for (unsigned cu = b * per_slice; cu < (b + 1) * per_slice; ++cu)
        out[cu / 64] |= 1ull << (cu % 64);
}

inline std::string Line(const char *key, const std::string &value) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%-*s%s\n", 20, key, value.c_str());
  return buf;
}

inline std::string Hex16(unsigned long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%.*llx", 16, v);
  return buf;
}

// Sizes 4, 2 and 1 get the ids 0, 1 to 2 and 3 to 6, so their placements never share one, given
// that p is a multiple of k.
inline unsigned GiId(const Instance &i) { return i.p / i.k + (4 / i.k - 1); }

// Ids of smaller instances come first, with size 3 left out of the sum. For k = 4 and c = 2, base
// is 4 and the ids are 4 and 5; for c = 4, base is 4 + 2 = 6.
inline unsigned CiId(const Instance &i) {
  unsigned base = 0;
  for (unsigned n = 1; n < i.c; ++n)
    if (n != 3)
      base += i.k / n;
  return base + (i.q - i.p) / i.c;
}

// The GPU instance comes first and the compute instance second. Both use keys such as id and
// cu_mask, so the order of the lines is what tells them apart.
inline std::string CiFile(const Instance &i) {
  unsigned n = i.cus / 4;
  unsigned gi_bits = SliceBits(i.p, i.k), ci_bits = SliceBits(i.q, i.c);
  unsigned long long gi_cu[2], ci_cu[2];
  CuHalves(gi_bits, n, gi_cu);
  CuHalves(ci_bits, n, ci_cu);
  std::string t;
  t += Line("pci:", i.pci);
  t += Line("id:", std::to_string(GiId(i)));
  t += Line("pipe_mask:", Bin4(gi_bits));
  t += Line("gpu_slice_mask:", Bin4(gi_bits));
  t += Line("cu_mask:", Hex16(gi_cu[0]));
  t += Line("cu_mask:", Hex16(gi_cu[1]));
  t += Line("profile_id:", std::to_string(4 / i.k - 1));
  t += Line("gi_count_max:", std::to_string(4 / i.k));
  t += Line("cu_count:", std::to_string(i.k * n));
  t += Line("gpu_slice_count:", std::to_string(i.k));
  t += Line("memory_size_MB:", std::to_string(i.k * i.mem_per_slice_mb));
  t += Line("placement_start:", std::to_string(i.p));
  t += Line("placement_size:", std::to_string(i.k));
  t += Line("pci:", i.pci);
  t += Line("gi_id:", std::to_string(GiId(i)));
  t += Line("id:", std::to_string(CiId(i)));
  t += Line("pipe_mask:", Bin4(ci_bits));
  t += Line("gpu_slice_mask:", Bin4(ci_bits));
  t += Line("cu_mask:", Hex16(ci_cu[0]));
  t += Line("cu_mask:", Hex16(ci_cu[1]));
  t += Line("profile_id:", std::to_string(i.c - 1));
  t += Line("ci_count_max:", std::to_string(i.k / i.c));
  t += Line("cu_count:", std::to_string(i.c * n));
  t += Line("gpu_slice_count:", std::to_string(i.c));
  t += Line("placement_start:", std::to_string(i.q));
  t += Line("placement_size:", std::to_string(i.c));
  t += Line("mig_uuid:", i.uuid);
  return t;
}

// With the default instance and device 0 this gives dev0gi2ci1.conf.
inline std::string CiName(unsigned dev, const Instance &i) {
  return "dev" + std::to_string(dev) + "gi" + std::to_string(GiId(i)) + "ci" + std::to_string(CiId(i)) + ".conf";
}

inline std::string CiDir(const std::string &root) { return root + "/etc/dmi_mig_config/ci/"; }

inline void WriteText(const std::string &path, const std::string &text) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (f != nullptr) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
}

// mkdir makes one level at a time, so parents come first and root must exist; directories already
// there are left as they are.
inline void MakeCiDir(const std::string &root) {
  for (const char *d : {"/etc", "/etc/dmi_mig_config", "/etc/dmi_mig_config/ci"})
    ::mkdir((root + d).c_str(), 0755);
}

}  // namespace thunktest
