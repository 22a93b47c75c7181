// The system-management stand-in's fixture: default devices and test setters.
#include "platform/rsmi/rsmi_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/paths/paths.h"

namespace platform::sim {
namespace {

// Joins the root a caller passes in, while SmiFixturePath resolves against the current simulation
// root; the two name the same file only when those roots agree.
std::string FixtureIn(const std::string &root) { return root + "/sim/rsmi.json"; }

// Returns false for a file that does not open as well as for text that does not parse. The &&
// keeps the parser off a stream that failed to open.
bool ReadValue(const std::string &path, Json::Value &out) {
  std::ifstream in(path);
  Json::CharReaderBuilder builder;
  std::string errors;
  try {
    return in && Json::parseFromStream(builder, in, &out, &errors);
  } catch (const Json::Exception &) {  // nesting past the reader's limit
    return false;
  }
}

bool WriteValueTo(const std::string &path, const Json::Value &value) {
  // The folder is what precedes the last slash. mkdir makes that one level, so the root itself
  // must exist; its result is ignored because the folder is usually there already.
  std::string dir = path.substr(0, path.rfind('/'));
  ::mkdir(dir.c_str(), 0755);
  // The temporary file sits beside the target, so the rename stays within one filesystem and
  // replaces the target in one step. The process id keeps two writing processes off the same
  // temporary name.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  {
    // The inner block closes the stream before the rename, and the explicit flush turns a failed
    // write into false while the old fixture is still in place.
    std::ofstream out(tmp, std::ios::trunc);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    out << Json::writeString(builder, value) << "\n";
    if (!out.flush())
      return false;
  }
  return ::rename(tmp.c_str(), path.c_str()) == 0;
}

// Returns the object that holds the last part of path, not the member itself, so callers can set,
// remove or look up *last in it. "clocks.sclk.current" returns the sclk object with *last =
// "current". With create, missing objects on the way are added; without it they give nullptr.
Json::Value *Walk(Json::Value &root, int dev, const std::string &path, bool create, std::string *last) {
  Json::Value *v = &root;
  // A negative dev starts at the top of the document; otherwise the index must fall inside the
  // "devices" array.
  if (dev >= 0) {
    if (!root["devices"].isArray() || static_cast<Json::ArrayIndex>(dev) >= root["devices"].size())
      return nullptr;
    v = &root["devices"][static_cast<Json::ArrayIndex>(dev)];
  }
  std::vector<std::string> parts;
  std::istringstream in(path);
  for (std::string p; std::getline(in, p, '.');)
    parts.push_back(p);
  if (parts.empty())
    return nullptr;
  // Stops one part short of the end, so a path of a single part returns the starting object
  // unchanged.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (!v->isMember(parts[i]) && !create)
      return nullptr;
    v = &(*v)[parts[i]];
  }
  *last = parts.back();
  return v;
}

}  // namespace

std::string SmiFixturePath() { return platform::Resolve("/sim/rsmi.json"); }
std::string SmiCallLogPath() { return platform::Resolve("/sim/rsmi.calls"); }

bool WriteSmiFixtureValue(const Json::Value &root) { return WriteValueTo(SmiFixturePath(), root); }

Json::Value DefaultSmiDevice(const SmiDeviceSpec &spec) {
  const int i = spec.index;
  Json::Value d(Json::objectValue);
  d["id"] = spec.device_id;
  d["subsystem_id"] = 0x0c34;
  d["vbios"] = "113-Z100-0" + std::to_string(i);
  d["name"] = "Zmu Z100";
  d["vendor"] = "Zmu";
  d["serial"] = "ZS0000" + std::to_string(1000 + i);
  d["unique_id"] = Json::Value::UInt64(0x1a2b0000ull + static_cast<uint64_t>(i));
  d["pci_id"] = Json::Value::UInt64(spec.pci_id);
  d["fan_speed"] = 120;
  d["fan_max"] = 255;
  d["power_ave"] = Json::Value::UInt64(75500000);
  d["power_cap"] = Json::Value::UInt64(300000000);
  d["power_cap_default"] = Json::Value::UInt64(300000000);
  d["power_cap_min"] = Json::Value::UInt64(100000000);
  d["power_cap_max"] = Json::Value::UInt64(350000000);
  // The position in this list is the sensor type, stored under "temp.<type>": type 1 reads 45000.
  // The loop bound has to match the length of the list.
  const int temps[] = {40000, 45000, 50000, 41000, 42000, 43000, 44000, 51000, 52000, 53000, 54000};
  for (int s = 0; s < 11; ++s)
    d["temp"][std::to_string(s)] = temps[s];
  d["perf_level"] = 0;
  d["overdrive"] = 0;
  d["memory"]["vram"]["total"] = Json::Value::UInt64(spec.vram_bytes);
  d["memory"]["vram"]["used"] = Json::Value::UInt64(1ull << 30);
  d["memory"]["vis_vram"]["total"] = Json::Value::UInt64(spec.vram_bytes);
  d["memory"]["vis_vram"]["used"] = Json::Value::UInt64(1ull << 30);
  d["memory"]["gtt"]["total"] = Json::Value::UInt64(64ull << 30);
  d["memory"]["gtt"]["used"] = Json::Value::UInt64(16ull << 20);
  d["busy_percent"] = 7;
  d["voltage"] = 850;
  d["pci_throughput"]["sent"] = 1000;
  d["pci_throughput"]["received"] = 500;
  d["pci_throughput"]["max_pkt"] = 256;
  // Rates and lanes are parallel arrays; rsmi_dev_pci_bandwidth_get refuses them when their
  // lengths differ.
  for (uint64_t rate : {2500000000ull, 8000000000ull, 16000000000ull}) {
    d["pci_bandwidth"]["rates"].append(Json::Value::UInt64(rate));
    d["pci_bandwidth"]["lanes"].append(16);
  }
  d["pci_bandwidth"]["current"] = 1;
  // Takes MHz and stores Hz, so 300 becomes 300000000. current is a position in the list, not a
  // frequency: sclk with current 1 runs at 600 MHz.
  auto clock = [&](const char *name, std::vector<uint64_t> mhz, unsigned current) {
    Json::Value c;
    for (uint64_t f : mhz)
      c["freqs"].append(Json::Value::UInt64(f * 1000000));
    c["current"] = current;
    d["clocks"][name] = c;
  };
  clock("sclk", {300, 600, 900, 1100, 1300, 1400, 1500, 1600}, 1);
  clock("mclk", {400, 800, 1000, 1200}, 3);
  clock("fclk", {550, 1000, 1200}, 2);
  clock("socclk", {300, 600, 900, 1100}, 0);
  d["replay_count"] = 0;
  // A block not listed here has no "ras" entry, so its count and state queries report "not
  // supported" on a default device.
  for (const char *block : {"UMC", "SDMA", "GFX", "MMHUB", "PCIE_BIF"}) {
    d["ras"][block]["state"] = 6;
    d["ras"][block]["ce"] = 0;
    d["ras"][block]["ue"] = 0;
  }
  d["xgmi_status"] = 0;
  // An empty array means zero retired pages and a successful query; leaving the member out would
  // mean "not supported".
  d["retired_pages"] = Json::Value(Json::arrayValue);
  d["numa_node"] = 0;
  d["firmware"]["MEC"] = 512;
  d["firmware"]["MEC2"] = 512;
  d["firmware"]["RLC"] = 96;
  d["firmware"]["SDMA"] = 18;
  d["firmware"]["SDMA2"] = 18;
  d["firmware"]["SMC"] = Json::Value::UInt64(0x00402b05);
  return d;
}

// A device's number is its position in the vector, whatever its spec.index says. The old call log
// is removed too, so SmiCalls starts empty for the new machine.
bool WriteSmiFixture(const std::string &root, const std::vector<SmiDeviceSpec> &devices) {
  Json::Value doc(Json::objectValue);
  doc["driver_version"] = "6.3.1";
  doc["devices"] = Json::Value(Json::arrayValue);
  for (const SmiDeviceSpec &d : devices)
    doc["devices"].append(DefaultSmiDevice(d));
  // Fills both directions and the diagonal: two devices give "0-0", "0-1", "1-0" and "1-1", with
  // zeros where both ends are the same device.
  for (size_t a = 0; a < devices.size(); ++a) {
    for (size_t b = 0; b < devices.size(); ++b) {
      Json::Value &l = doc["links"][std::to_string(a) + "-" + std::to_string(b)];
      l["weight"] = a == b ? 0 : 15;
      l["hops"] = a == b ? 0 : 1;
      l["type"] = a == b ? 0 : 2;
    }
  }
  ::unlink((root + "/sim/rsmi.calls").c_str());
  return WriteValueTo(FixtureIn(root), doc);
}

// Reads, changes and rewrites the whole document, so a missing or malformed fixture gives false
// and is left as it was.
bool SmiSet(const std::string &root, int dev, const std::string &path, const Json::Value &value) {
  Json::Value doc;
  if (!ReadValue(FixtureIn(root), doc))
    return false;
  std::string last;
  Json::Value *parent = Walk(doc, dev, path, true, &last);
  if (parent == nullptr)
    return false;
  if (value.isNull())
    parent->removeMember(last);
  else
    (*parent)[last] = value;
  return WriteValueTo(FixtureIn(root), doc);
}

// A null result can mean an unreadable fixture, a bad device index, an absent member or a stored
// null.
Json::Value SmiGet(const std::string &root, int dev, const std::string &path) {
  Json::Value doc;
  std::string last;
  if (!ReadValue(FixtureIn(root), doc))
    return Json::Value();
  Json::Value *parent = Walk(doc, dev, path, false, &last);
  return parent != nullptr && parent->isMember(last) ? (*parent)[last] : Json::Value();
}

// A status of 0 is forced like any other: most calls then return success at once, with no output
// and no change. SmiSet with a null value on the same path lifts it.
bool SmiForceStatus(const std::string &root, int dev, const std::string &call, uint32_t status) {
  return SmiSet(root, dev, "status." + call, Json::Value::UInt64(status));
}

// Without a log file the list is empty, the same as when no setter was recorded.
std::vector<std::string> SmiCalls(const std::string &root) {
  std::vector<std::string> out;
  std::ifstream in(root + "/sim/rsmi.calls");
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

bool SmiWriteRaw(const std::string &root, const std::string &text) {
  ::mkdir((root + "/sim").c_str(), 0755);
  std::ofstream out(FixtureIn(root), std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace platform::sim
