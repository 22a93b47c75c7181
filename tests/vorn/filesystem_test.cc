// Target file-system kinds, base names of target file names and the
// seen-file-name cache.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vorn/filename-seen-cache.h"
#include "vorn/filesystem.h"

namespace {

TEST (FilesystemTest, BaseNames)
{
  // With no kind set by the test, the effective one is expected to be "unix".
  EXPECT_STREQ (effective_target_file_system_kind (), "unix");

  struct Case { const char *kind; const char *name; const char *base; };
  // A backslash separates directories only for the DOS-based kind, so the same name comes back
  // whole under "unix". The DOS-based kind also drops a drive prefix, so "c:prog" gives "prog". A
  // trailing slash leaves an empty base, not "dir".
  const Case cases[] = {
    { file_system_kind_dos_based, "c:\\dir\\sub\\prog.exe", "prog.exe" },
    { file_system_kind_unix, "c:\\dir\\sub\\prog.exe",
      "c:\\dir\\sub\\prog.exe" },
    { file_system_kind_dos_based, "c:prog", "prog" },
    { file_system_kind_dos_based, "/usr/lib/libc.so", "libc.so" },
    { file_system_kind_unix, "/usr/lib/libc.so", "libc.so" },
    { file_system_kind_unix, "dir/", "" },
  };
  for (const Case &c : cases)
    EXPECT_STREQ (target_lbasename (c.kind, c.name), c.base)
      << c.kind << " " << c.name;
}

TEST (FilesystemTest, SeenCache)
{
  filename_seen_cache cache;
  // Equal text in two separate strings: the second lookup hits only if names are compared by
  // content, not by pointer.
  std::string a = "/src/a.c", a_again = "/src/a.c", b = "/src/b.c";
  EXPECT_FALSE (cache.seen (a.c_str ()));
  EXPECT_TRUE (cache.seen (a_again.c_str ()));
  EXPECT_FALSE (cache.seen (b.c_str ()));

  // A set keeps the check independent of the traversal order.
  std::set<std::string> names;
  cache.traverse ([&] (const char *name) { names.insert (name); });
  EXPECT_EQ (names, (std::set<std::string> { a, b }));

  cache.clear ();
  EXPECT_FALSE (cache.seen (a.c_str ()));
}

} // namespace
