#include "qxhal_commit/qxhal_commit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <set>
#include <string>
#include <vector>

#include "commit_id.h"
#include "util/misc.h"
#include "util/process.h"

namespace {

const std::string kInvalid(40, 'f');

bool IsCommitId(const char *text) {
  if (strlen(text) != 40) return false;
  for (const char *p = text; *p; ++p)
    if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))) return false;
  return true;
}

TEST(QxhalCommit, TableLayout) {
  static_assert(sizeof(commit_info) == 142);
  static_assert(sizeof(g_commit_info) == 21 * 142);
  std::set<std::string> names;
  for (const commit_info &row : g_commit_info) {
    ASSERT_NE(memchr(row.project_name, '\0', sizeof(row.project_name)), nullptr);
    EXPECT_GT(strlen(row.project_name), 0u);
    names.insert(row.project_name);
    EXPECT_TRUE(IsCommitId(row.commit_id)) << row.project_name;
    EXPECT_STREQ(row.commit_id, QXHAL_BUILD_COMMIT_ID);
  }
  EXPECT_EQ(names.size(), 21u);
  EXPECT_EQ(std::string(invalid_id), kInvalid);
  // The build id is the checkout's HEAD (or zeros outside one), never the miss text.
  EXPECT_NE(std::string(QXHAL_BUILD_COMMIT_ID), kInvalid);
}

TEST(QxhalCommit, LookupTable) {
  struct Case {
    const char *name;
    bool known;
  } cases[] = {
      {"qx-smi", true},  {"qxmgr", true},   {"ROCT-Thunk-Interface", true},
      {"qxzmu", true},   {"sample", true},  {"QXMGR", false},
      {"qxmg", false},   {"qxmgr ", false}, {"", false},
      {"roct-thunk-interface", false},
  };
  for (const Case &c : cases) {
    const char *id = get_commit_id_by_project_name(c.name);
    ASSERT_NE(id, nullptr);
    if (c.known) {
      EXPECT_STREQ(id, QXHAL_BUILD_COMMIT_ID) << c.name;
    } else {
      EXPECT_EQ(id, invalid_id) << c.name;
    }
  }
}

TEST(QxhalCommit, LoadsWithDlopenLikeTheService) {
  void *handle = dlopen(QXHAL_COMMIT_LIBRARY, RTLD_NOW);
  ASSERT_NE(handle, nullptr) << dlerror();
  using Lookup = const char *(*)(const char *);
  auto lookup = reinterpret_cast<Lookup>(dlsym(handle, "get_commit_id_by_project_name"));
  ASSERT_NE(lookup, nullptr) << dlerror();
  std::vector<std::string> copies;
  for (const char *key : {"qx-smi", "qxmgr", "ROCT-Thunk-Interface", "qxzmu"})
    copies.emplace_back(lookup(key));
  EXPECT_EQ(lookup("unknown"), kInvalid);
  dlclose(handle);
  for (const std::string &id : copies) EXPECT_EQ(id, QXHAL_BUILD_COMMIT_ID);
}

// Fields of `readelf --dyn-syms -W` lines: Num Value Size Type Bind Vis Ndx Name.
TEST(QxhalCommit, ExportsExactlyThreeSymbolsUnderItsSoname) {
  util::Process readelf;
  ASSERT_EQ(readelf.Execute(std::string("readelf --dyn-syms -W ") + QXHAL_COMMIT_LIBRARY, 10000),
            util::PROCESS_SUCCESS)
      << util::GetLastError();
  std::set<std::string> defined;
  std::vector<std::string> lines;
  util::SplitString(readelf.GetOutputString(), "\n", lines);
  for (const std::string &line : lines) {
    std::vector<std::string> fields;
    util::SplitString(line, " ", fields);
    if (fields.size() < 8 || fields[0].back() != ':' || fields[6] == "UND" || fields[6] == "Ndx")
      continue;
    defined.insert(fields[7]);
  }
  EXPECT_EQ(defined, (std::set<std::string>{"g_commit_info", "invalid_id",
                                            "get_commit_id_by_project_name"}));

  util::Process dynamic;
  ASSERT_EQ(dynamic.Execute(std::string("readelf -d -W ") + QXHAL_COMMIT_LIBRARY, 10000),
            util::PROCESS_SUCCESS);
  EXPECT_NE(dynamic.GetOutputString().find("Library soname: [libqxhal_commit.so.1]"),
            std::string::npos)
      << dynamic.GetOutputString();
}

}  // namespace
