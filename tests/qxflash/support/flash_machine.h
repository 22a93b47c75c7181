// Simulated machines for the flash tool: accelerator functions in PCI
// sysfs with their boards (board.conf, flash.bin) under a temporary root,
// the tool's settings file, and firmware images and image files built
// here (never committed).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/tool_run.h"

namespace flashtest {

using Bytes = std::vector<uint8_t>;

struct BoardSpec {
  uint16_t vendor;
  uint16_t device;
  std::string conf;  // board.conf lines
  Bytes flash;       // initial flash contents (1 MiB of 0xFF when empty)
};

// Boards of each family: efuse OPN, running firmware, security state.
BoardSpec OrvikBoard(uint16_t opn = 0x8180, const std::string &extra = "");
BoardSpec Qz40Board(uint16_t opn = 0x8285, const std::string &extra = "");
BoardSpec Qz40AiBoard(uint16_t opn = 0x8278, const std::string &extra = "");
BoardSpec VqlBoard(uint16_t opn = 0x8377, const std::string &extra = "");
inline constexpr const char *kProto = "smn 0x38101C0 0x40000\n";
inline constexpr const char *kSecure = "smn 0x38101C0 0x80000\n";

class Machine {
 public:
  Machine();
  const std::string &root() const { return dir_.path(); }
  // Adds a function at bus 0x10 + n (scan order = order of adding).
  int AddBoard(const BoardSpec &spec);
  std::string Bus(int n) const;  // "0000:1N:00.0"
  std::string BoardDir(int n) const;
  Bytes Flash(int n) const;
  void SetFlash(int n, const Bytes &bytes) const;
  // The statistics of the last run of board n ("programs", "reads", ...).
  std::map<std::string, uint64_t> LastStats(int n) const;
  std::string StatsText(int n) const;
  // Writes the settings file: password hashes and the firmware key.
  void WriteSettings(const std::string &pwd, const std::string &urgency_pwd,
                     const std::string &key_pem = "") const;
  std::string Path(const std::string &name) const { return dir_ / name; }
  void WriteFile(const std::string &name, const Bytes &bytes) const;
  Bytes ReadFile(const std::string &name) const;
  testsupport::ToolRun Run(const std::vector<std::string> &args, const std::string &input = "") const;

 private:
  testsupport::TempDir dir_;
  int boards_ = 0;
};

std::string PasswordHash(const std::string &password);

// A 768 KiB Orvik image: OPN, VBios P/N and version at their offsets, a
// PSP data directory and a patterned body.
Bytes OrvikImage(uint16_t opn, const std::string &pn = "113-Enc-A01", const std::string &version = "017.001.1234.0001");
// A 768 KiB image with a VTLB directory (info, OPN and, when `umc`, UMC
// parameter blocks) and the UMC firmware entry's board kind byte.
Bytes VtlbImage(uint16_t opn, bool umc = true, uint8_t board_kind = 18, const std::string &pn = "113-EncF-P01");

// Offsets of the VTLB image's blocks.
inline constexpr uint32_t kVtlbAt = 0x3000, kInfoAt = 0x3100, kOpnAt = 0x3200, kUmcAt = 0x3300;
inline constexpr uint32_t kPspAt = 0x1000, kUmcFwAt = 0x2000;

// A double image file: `front` (SIGN_ENC) and `rear` (SIGN), 1 MiB each.
Bytes DoubleFile(const Bytes &front, const Bytes &rear);

uint32_t U32(const Bytes &b, size_t off);
void PutU32(Bytes &b, size_t off, uint32_t v);
// The signature the tool stamps at 0x400: MD5 of bytes 0-1023, reversed.
Bytes Signature(const Bytes &image);

struct RsaKey {
  std::string private_pem;
  std::string public_pem;
};
RsaKey MakeRsaKey();
// An encrypted image file: header, the plain SIGN_ENC image (1 MiB), the
// SIGN image's first `plain` bytes, `sign` from there on encrypted in
// chunks of `chunk` bytes (`lines` of them), then the rest plain.
Bytes EncryptedFile(const Bytes &sign_enc, const Bytes &sign, uint32_t plain, uint32_t lines,
                    const RsaKey &key, uint32_t chunk = 100);

}  // namespace flashtest
