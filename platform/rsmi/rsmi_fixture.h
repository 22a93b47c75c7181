// The fixture of the system-management stand-in: <root>/sim/rsmi.json holds
// the devices, <root>/sim/rsmi.calls records every setter call.  Tests and
// the machine builder write it; the stand-in reads and updates it.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sim {

// Paths under the current simulation root.
std::string SmiFixturePath();
std::string SmiCallLogPath();

// Writes the fixture of the current root through a temporary file and a
// rename, so a reader never sees half a document.
bool WriteSmiFixtureValue(const Json::Value &root);

// Device values of the default fixture the machine builder writes.
struct SmiDeviceSpec {
  uint16_t device_id = 0x6210;
  uint64_t pci_id = 0;  // domain << 32 | bus << 8 | device << 3 | function
  uint64_t vram_bytes = 16ull << 30;
  int index = 0;
};
Json::Value DefaultSmiDevice(const SmiDeviceSpec &spec);
bool WriteSmiFixture(const std::string &root, const std::vector<SmiDeviceSpec> &devices);

// Test setters over a root.  path is dotted ("clocks.sclk.current"); dev -1
// names the top level.  A null value removes the member.
bool SmiSet(const std::string &root, int dev, const std::string &path, const Json::Value &value);
Json::Value SmiGet(const std::string &root, int dev, const std::string &path);
// Makes every call of that name on the device (or, with dev -1, on all)
// return status.
bool SmiForceStatus(const std::string &root, int dev, const std::string &call, uint32_t status);
// The recorded setter calls, one per line, oldest first.
std::vector<std::string> SmiCalls(const std::string &root);
// Replaces the fixture with raw text (for malformed fixtures).
bool SmiWriteRaw(const std::string &root, const std::string &text);

}  // namespace platform::sim
