// A simulated machine for the query-layer tests: a fresh root with N
// devices (topology, sysfs, debugfs and the system-management fixture), the
// library started on it, and readers of the JSON and CSV fragments.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mkfd-sim/machine.h"
#include "platform/paths/paths.h"
#include "platform/rsmi/rsmi.h"
#include "platform/rsmi/rsmi_fixture.h"
#include "platform/service/service.h"
#include "qx-smi/utils/logger.h"

namespace qxtest {

class SmiMachine : public ::testing::Test {
 protected:
  virtual platform::sim::SimMachineSpec Spec() { return platform::sim::UniformMachine(2); }
  // The tools' log level while the test runs.
  virtual utils::LogLevel Level() { return utils::kLogInfo; }
  static platform::sim::SimMachineSpec Host(platform::sim::SimMachineSpec spec) {
    spec.host_proc = true;
    return spec;
  }

  void SetUp() override {
    root_ = platform::sim::MakeTempRoot("qxsmi-query");
    ASSERT_FALSE(root_.empty());
    spec_ = Host(Spec());
    ASSERT_TRUE(platform::sim::BuildMachine(root_, spec_));
    setenv(platform::kSimRootEnv, root_.c_str(), 1);
    setenv(platform::kSimSocketNameEnv, ("qxsmi-query-" + std::to_string(getpid())).c_str(), 1);
    ASSERT_EQ(rsmi_init(0), RSMI_STATUS_SUCCESS);
    utils::SetLogLevel(Level());
  }
  void TearDown() override {
    rsmi_shut_down();
    utils::SetLogLevel(utils::kLogInfo);
    unsetenv(platform::kSimRootEnv);
    unsetenv(platform::kSimSocketNameEnv);
    platform::sim::RemoveTree(root_);
  }

  std::string Path(const std::string &p) const { return root_ + p; }
  void Write(const std::string &p, const std::string &text) const {
    std::string full = Path(p);
    for (size_t i = 1; i < full.size(); ++i)
      if (full[i] == '/')
        ::mkdir(full.substr(0, i).c_str(), 0755);
    std::ofstream(full, std::ios::trunc) << text;
  }
  std::string Read(const std::string &p) const {
    std::ifstream in(Path(p));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Set(int dev, const std::string &key, const Json::Value &v) const {
    return platform::sim::SmiSet(root_, dev, key, v);
  }
  std::vector<std::string> Calls() const { return platform::sim::SmiCalls(root_); }

  std::string root_;
  platform::sim::SimMachineSpec spec_;
};

// Parses a fragment of JSON members as the front end frames it.
inline Json::Value ParseMembers(const std::string &members) {
  Json::Value v;
  Json::CharReaderBuilder b;
  std::string errors;
  std::istringstream in("{" + members + "}");
  EXPECT_TRUE(Json::parseFromStream(b, in, &v, &errors)) << members << ": " << errors;
  return v;
}

// One CSV record read by the usual rules: quoted cells, doubled quotes.
inline std::vector<std::string> CsvRecord(const std::string &line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(cell);
  return cells;
}

// The header and value cells of a fragment ",h1,h2||,v1,v2".
inline std::pair<std::vector<std::string>, std::vector<std::string>> CsvFragment(const std::string &frag) {
  size_t bar = frag.find("||");
  EXPECT_NE(bar, std::string::npos) << frag;
  auto cells = [](std::string half) {
    std::vector<std::string> c = CsvRecord(half);
    if (!c.empty())
      c.erase(c.begin());  // every cell is preceded by a comma
    return c;
  };
  return {cells(frag.substr(0, bar)), cells(frag.substr(bar + 2))};
}

}  // namespace qxtest
