// The index cache under a temporary directory: a program indexed by the
// debugger stores its index (a 0700 directory, one complete file, no
// temporary left), a copy with the same build id is read from it, a
// damaged or foreign cache file is refused and replaced, and failures to
// store are warnings that leave the files of others alone.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "vorn/build-id.h"
#include "vorn/dwarf2/index-cache.h"
#include "vornsupport/rsp-low.h"
#include "tests/vorn/dwarf2_index_fixture.h"

namespace {

class Dwarf2IndexCacheTest : public Dwarf2IndexFixture
{
public:
  void SetUp () override
  {
    Dwarf2IndexFixture::SetUp ();
    cache = dir.path + "/cache/vorn";
    EXPECT_EQ (output_of ("set index-cache directory " + cache), "");
    EXPECT_EQ (output_of ("set index-cache enabled on"), "");
  }

  void TearDown () override
  {
    output_of ("set index-cache enabled off");
    output_of ("set debug index-cache off");
    Dwarf2IndexFixture::TearDown ();
  }

  /* A copy of PROGRAM of its own name: a file read afresh.  */
  std::string copy_of (const std::string &program)
  {
    std::string copy = dir.path + "/copy-" + std::to_string (n_copies++);
    std::filesystem::copy_file (program, copy);
    return copy;
  }

  /* The cache file of the loaded program.  */
  std::string cache_file ()
  {
    const bfd_build_id *id = build_id_bfd_get
      (current_program_space->symfile_object_file->obfd.get ());
    EXPECT_NE (id, nullptr);
    return cache + "/" + bin2hex (id->data, id->size) + ".vorn-index";
  }

  /* The index save vorn-index writes for PROGRAM, which the cache does
     not see.  */
  std::string saved_index (const std::string &program)
  {
    std::string out = dir.path + "/saved";
    std::filesystem::create_directories (out);
    output_of ("set index-cache enabled off");
    load (program);
    output_of ("save vorn-index " + out);
    symbol_file_clear (0);
    output_of ("set index-cache enabled on");
    return read_file (out + "/" + lbasename (program.c_str ())
		      + ".vorn-index");
  }

  static unsigned mode_of (const std::string &path)
  {
    struct stat st;
    EXPECT_EQ (lstat (path.c_str (), &st), 0) << path;
    return st.st_mode & 07777;
  }

  std::string cache;
  int n_copies = 0;
};

TEST_F (Dwarf2IndexCacheTest, StoredOnAMissFoundForTheSameBuildId)
{
  std::string program = build_multi_unit ("prog", "-gdwarf-5");
  const std::string good = saved_index (program);
  unsigned hits = global_index_cache.n_hits ();
  unsigned misses = global_index_cache.n_misses ();

  /* Disabled, the cache neither counts nor stores.  */
  output_of ("set index-cache enabled off");
  EXPECT_EQ (load (copy_of (program)), "");
  symbol_file_clear (0);
  EXPECT_EQ (global_index_cache.n_misses (), misses);
  EXPECT_FALSE (std::filesystem::exists (cache));
  output_of ("set index-cache enabled on");

  std::string first = copy_of (program);
  EXPECT_EQ (load (first), "");
  EXPECT_NE (dynamic_cast<cooked_index_vector *> (index_table ()), nullptr);
  EXPECT_EQ (global_index_cache.n_misses (), misses + 1);
  std::string file = cache_file ();
  std::set<std::string> names = cooked_names ();
  symbol_file_clear (0);

  /* The directory and its missing parent are the user's alone, and it
     holds the one complete index.  */
  EXPECT_EQ (mode_of (cache), 0700u);
  EXPECT_EQ (mode_of (dir.path + "/cache"), 0700u);
  EXPECT_EQ (files_in (cache),
	     std::set<std::string> { lbasename (file.c_str ()) });
  EXPECT_TRUE (read_file (file) == good);

  std::string second = copy_of (program);
  EXPECT_EQ (load (second), "");
  ASSERT_NE (dynamic_cast<mapped_index *> (index_table ()), nullptr);
  EXPECT_NE (per_objfile ()->per_bfd->index_cache_res, nullptr);
  EXPECT_EQ (global_index_cache.n_hits (), hits + 1);
  EXPECT_EQ (global_index_cache.n_misses (), misses + 1);
  EXPECT_EQ (output_of ("show index-cache stats"),
	     "  Cache hits (this session): " + std::to_string (hits + 1)
	     + "\nCache misses (this session): "
	     + std::to_string (misses + 1) + "\n");
  symbol_file_clear (0);

  for (const std::string &name : names)
    {
      SCOPED_TRACE (name);
      EXPECT_EQ (lookup_fresh (second, name, VAR_DOMAIN),
		 lookup_fresh (first, name, VAR_DOMAIN));
    }
}

/* A cache file that is no index of the program is refused like a bad
   section; the program is indexed and its index stored in its place.  */
TEST_F (Dwarf2IndexCacheTest, DamagedAndForeignFilesAreReplaced)
{
  std::string program = build_multi_unit ("prog", "-gdwarf-4");
  const std::string good = saved_index (program);
  const std::string foreign = saved_index (test_program ("dwarf-c-gcc5"));
  output_of ("set index-cache enabled off");
  load (program);
  const std::string file = cache_file ();
  symbol_file_clear (0);
  output_of ("set index-cache enabled on");
  ASSERT_FALSE (std::filesystem::exists (file));

  struct Case
  {
    const char *what;
    std::string contents;
    /* The warning's text after the copy's name; empty for none.  */
    std::string expected;
  };
  const Case cases[] = {
    { "an empty file", "", "" },
    { "a newer version", std::string ("\x09\0\0\0", 4) + good.substr (4),
      "" },
    { "a truncated index", good.substr (0, 30),
      "its parts are out of order or past its end" },
    { "another program's index", foreign,
      "its CU 0 at offset 0x0 does not match .debug_info" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::filesystem::create_directories (cache);
      write_file (file, c.contents);
      unsigned misses = global_index_cache.n_misses ();
      std::string copy = copy_of (program);
      std::string err = load (copy);
      EXPECT_EQ (err, c.expected.empty () ? std::string ()
		 : ("warning: Skipping unusable .vorn_index section in "
		    + copy + ": " + c.expected + ".\n"));
      EXPECT_NE (dynamic_cast<cooked_index_vector *> (index_table ()),
		 nullptr);
      EXPECT_EQ (global_index_cache.n_misses (), misses + 1);
      EXPECT_TRUE (read_file (file) == good);
      EXPECT_EQ (files_in (cache),
		 std::set<std::string> { lbasename (file.c_str ()) });
      symbol_file_clear (0);
    }
}

/* Failures to store are warnings or debug messages: the program is still
   indexed, and nothing is written through a link planted in the cache.  */
TEST_F (Dwarf2IndexCacheTest, StoreFailuresLeaveOthersFilesAlone)
{
  std::string program = build_multi_unit ("prog", "-gdwarf-5");
  const std::string good = saved_index (program);

  /* A file where a directory of the path must be.  */
  write_file (dir.path + "/plain", "");
  output_of ("set index-cache directory " + dir.path + "/plain/vorn");
  EXPECT_EQ (load (copy_of (program)),
	     "warning: index cache: could not make cache directory:"
	     " Not a directory\n");
  EXPECT_NE (dynamic_cast<cooked_index_vector *> (index_table ()), nullptr);
  symbol_file_clear (0);
  output_of ("set index-cache directory " + cache);

  /* A link in place of the cache file: replaced, its target untouched.  */
  output_of ("set index-cache enabled off");
  load (program);
  std::string file = cache_file ();
  symbol_file_clear (0);
  output_of ("set index-cache enabled on");
  std::filesystem::create_directories (cache);
  std::string victim = dir.path + "/victim";
  write_file (victim, "someone else's file\n");
  std::filesystem::create_symlink (victim, file);
  EXPECT_EQ (load (copy_of (program)), "");
  symbol_file_clear (0);
  EXPECT_EQ (read_file (victim), "someone else's file\n");
  EXPECT_FALSE (std::filesystem::is_symlink (file));
  EXPECT_TRUE (read_file (file) == good);
  EXPECT_EQ (mode_of (file), 0600u);

  /* A program without a build id has no cache file.  */
  std::filesystem::remove_all (cache);
  std::string no_id = build_multi_unit ("no-id", "-gdwarf-5"
					" -Wl,--build-id=none");
  output_of ("set debug index-cache on");
  std::string err = load (no_id);
  EXPECT_NE (err.find ("[index-cache] objfile " + no_id
		       + " has no build id"),
	     std::string::npos) << err;
  EXPECT_FALSE (std::filesystem::exists (cache));
}

} // namespace
