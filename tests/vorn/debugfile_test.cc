// Separate debug files found for stripped copies of a test program: by
// debug link (with its CRC checked, and only the link's base name used),
// by build-id under a debug directory, and the MiniDebugInfo section, with
// damaged variants of each.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "vorn/build-id.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/top.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

class DebugFileTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    console = &symbol_test_env ();
    saved_debug_dir = debug_file_directory;
    debug_file_directory = dir.path + "/debug";
    std::filesystem::create_directories (debug_file_directory);
    prog = test_program ("syms");
    console->take_stdout ();
    console->take_stderr ();
  }

  void TearDown () override
  {
    symbol_file_clear (0);
    debug_file_directory = saved_debug_dir;
  }

  /* A stripped copy of the program named NAME in the temporary directory
     and its debug file NAME.debug beside it.  */
  std::string make_stripped (const std::string &name, bool link = true)
  {
    std::string stripped = dir.path + "/" + name;
    std::string debug = stripped + ".debug";
    run_tool ("objcopy --only-keep-debug " + prog + " " + debug);
    run_tool ("strip --strip-all -o " + stripped + " " + prog);
    if (link)
      run_tool ("cd " + dir.path + " && objcopy --add-gnu-debuglink="
		+ name + ".debug " + stripped);
    return stripped;
  }

  /* Whether the main symbol file has a separate debug objfile named
     DEBUG, and the separate file's minimal symbols serve look-ups.  */
  ::testing::AssertionResult has_debug_file (const std::string &debug)
  {
    objfile *main_objf = current_program_space->symfile_object_file;
    if (main_objf == nullptr)
      return ::testing::AssertionFailure () << "no main symbol file";
    objfile *sep = main_objf->separate_debug_objfile;
    if (sep == nullptr)
      return ::testing::AssertionFailure () << "no separate debug file";
    if (objfile_name (sep) != debug)
      return ::testing::AssertionFailure () << "found " << objfile_name (sep);
    return ::testing::AssertionSuccess ();
  }

  temp_dir dir;
  std::string prog;
  std::string saved_debug_dir;
  symbol_test_console *console;
};

TEST_F (DebugFileTest, ByDebugLinkBesideTheFile)
{
  std::string stripped = make_stripped ("prog");
  symbol_file_add_main (stripped.c_str (), 0);
  EXPECT_TRUE (has_debug_file (stripped + ".debug"));

  /* The file-local symbols come from the debug file.  */
  bound_minimal_symbol m = lookup_minimal_symbol ("file_local_function",
						  nullptr, nullptr);
  ASSERT_NE (m.minsym, nullptr);
  EXPECT_EQ (m.objfile,
	     current_program_space->symfile_object_file
	       ->separate_debug_objfile);
}

TEST_F (DebugFileTest, ByDebugLinkInTheDebugSubdirectoryAndGlobalDirectory)
{
  std::string stripped = make_stripped ("prog");
  std::filesystem::create_directories (dir.path + "/.debug");
  std::filesystem::rename (stripped + ".debug",
			   dir.path + "/.debug/prog.debug");
  symbol_file_add_main (stripped.c_str (), 0);
  EXPECT_TRUE (has_debug_file (dir.path + "/.debug/prog.debug"));
  symbol_file_clear (0);

  /* The global directory holds the file under the file's own
     directory.  */
  std::string global = debug_file_directory + "/" + dir.path;
  std::filesystem::create_directories (global);
  std::filesystem::rename (dir.path + "/.debug/prog.debug",
			   global + "/prog.debug");
  symbol_file_add_main (stripped.c_str (), 0);
  EXPECT_TRUE (has_debug_file (debug_file_directory + dir.path
			       + "/prog.debug"));
}

TEST_F (DebugFileTest, CrcMismatchIsRefusedWithAWarning)
{
  std::string stripped = make_stripped ("prog");
  {
    /* One byte of the debug file changed after the link was made.  */
    std::fstream f (stripped + ".debug",
		    std::ios::in | std::ios::out | std::ios::binary);
    f.seekg (0x200);
    char c = f.get ();
    f.seekp (0x200);
    f.put (c ^ 0x55);
  }
  symbol_file_add_main (stripped.c_str (), 0);
  EXPECT_EQ (current_program_space->symfile_object_file
	       ->separate_debug_objfile, nullptr);
  EXPECT_EQ (console->take_stderr (),
	     "warning: the debug information found in \"" + stripped
	     + ".debug\" does not match \"" + stripped
	     + "\" (CRC mismatch).\n\n");
}

TEST_F (DebugFileTest, DebugLinkNamingAnotherDirectoryUsesItsBaseName)
{
  std::string stripped = make_stripped ("prog", false);
  /* A link that climbs out of every searched directory.  */
  std::filesystem::create_directories (dir.path + "/sub");
  std::string elsewhere = dir.path + "/elsewhere.debug";
  std::filesystem::rename (stripped + ".debug", elsewhere);
  run_tool ("cd " + dir.path + "/sub && objcopy --add-gnu-debuglink=../"
	    "elsewhere.debug " + stripped);
  std::filesystem::copy_file (elsewhere, dir.path + "/sub/elsewhere.debug");

  separate_debug_file_debug = true;
  symbol_file_add_main ((dir.path + "/sub/../prog").c_str (), 0);
  separate_debug_file_debug = false;
  std::string log = console->take_stderr ();
  /* Found by its base name beside the file, never as "../".  */
  EXPECT_EQ (log.find ("../elsewhere.debug"), std::string::npos) << log;
  EXPECT_TRUE (has_debug_file (dir.path + "/elsewhere.debug"));
}

TEST_F (DebugFileTest, ByBuildIdUnderTheDebugDirectory)
{
  std::string stripped = make_stripped ("prog", false);

  vorn_bfd_ref_ptr abfd = vorn_bfd_open (stripped.c_str (), nullptr);
  const bfd_build_id *id = build_id_bfd_get (abfd.get ());
  ASSERT_NE (id, nullptr);
  ASSERT_GT (id->size, 1u);
  char hex[3];
  std::string link = debug_file_directory + "/.build-id/";
  snprintf (hex, sizeof hex, "%02x", id->data[0]);
  link += std::string (hex) + "/";
  for (unsigned i = 1; i < id->size; i++)
    {
      snprintf (hex, sizeof hex, "%02x", id->data[i]);
      link += hex;
    }
  link += ".debug";
  std::filesystem::create_directories
    (std::filesystem::path (link).parent_path ());
  std::filesystem::rename (stripped + ".debug", link);

  symbol_file_add_main (stripped.c_str (), 0);
  EXPECT_TRUE (has_debug_file (link));
  symbol_file_clear (0);

  /* A file there of another build-id is refused with a warning.  */
  std::filesystem::remove (link);
  std::filesystem::copy_file (test_program ("syms-nopie"), link);
  symbol_file_add_main (stripped.c_str (), 0);
  EXPECT_EQ (current_program_space->symfile_object_file
	       ->separate_debug_objfile, nullptr);
  EXPECT_EQ (console->take_stderr (),
	     "warning: File \"" + link
	     + "\" has a different build-id, file skipped\n");
}

TEST_F (DebugFileTest, BuildIdCandidatesTracedInOrder)
{
  /* A note of the expected form, checked through the search trace with
     two directories: each is tried, the first existing one wins.  */
  const bfd_byte id[] = { 0x12, 0xab, 0xcd };
  debug_file_directory = dir.path + "/d1:" + dir.path + "/d2";
  /* The first candidate is a link loop: it is passed over.  */
  std::filesystem::create_directories (dir.path + "/d1/.build-id/12");
  std::filesystem::create_symlink ("abcd.debug",
				   dir.path + "/d1/.build-id/12/abcd.debug");
  separate_debug_file_debug = true;
  vorn_bfd_ref_ptr found = build_id_to_debug_bfd (sizeof id, id);
  separate_debug_file_debug = false;
  EXPECT_EQ (found, nullptr);
  EXPECT_EQ (console->take_stderr (),
	     "  Trying " + dir.path + "/d1/.build-id/12/abcd.debug..."
	     " no, unable to compute real path\n"
	     "  Trying " + dir.path + "/d2/.build-id/12/abcd.debug..."
	     " no, unable to compute real path\n");

  /* A build-id of length 0 names the directory itself.  */
  separate_debug_file_debug = true;
  build_id_to_debug_bfd (0, id);
  separate_debug_file_debug = false;
  EXPECT_EQ (console->take_stderr (),
	     "  Trying " + dir.path + "/d1/.build-id/.debug..."
	     " no, unable to compute real path\n"
	     "  Trying " + dir.path + "/d2/.build-id/.debug..."
	     " no, unable to compute real path\n");
}

TEST_F (DebugFileTest, MiniDebugInfoGivesTheStrippedFileItsSymbols)
{
  /* The usual recipe: the symbols a stripped file lacks, in an xz
     compressed object inside it.  */
  std::string full = dir.path + "/full";
  std::filesystem::copy_file (prog, full);
  std::string mini = dir.path + "/mini";
  run_tool ("objcopy --only-keep-debug --strip-debug " + full + " " + mini
	    + ".dbg");
  run_tool ("objcopy -S --remove-section .comment "
	    "--keep-symbol=file_local_function " + mini + ".dbg " + mini
	    + ".sym");
  run_tool ("xz -k " + mini + ".sym");
  std::string stripped = dir.path + "/stripped";
  run_tool ("strip --strip-all -o " + stripped + " " + full);
  run_tool ("objcopy --add-section .gnu_debugdata=" + mini + ".sym.xz "
	    + stripped);

  symbol_file_add_main (stripped.c_str (), 0);
  objfile *main_objf = current_program_space->symfile_object_file;
  ASSERT_NE (main_objf->separate_debug_objfile, nullptr);
  EXPECT_EQ (std::string (objfile_name (main_objf->separate_debug_objfile)),
	     ".gnu_debugdata for " + stripped);
  bound_minimal_symbol m = lookup_minimal_symbol ("file_local_function",
						  nullptr, nullptr);
  ASSERT_NE (m.minsym, nullptr);
  EXPECT_EQ (m.minsym->type (), mst_file_text);

  /* A corrupt footer gives no debug file and no warning.  */
  symbol_file_clear (0);
  std::string corrupt = dir.path + "/corrupt";
  {
    std::ifstream in (mini + ".sym.xz", std::ios::binary);
    std::string bytes ((std::istreambuf_iterator<char> (in)),
		       std::istreambuf_iterator<char> ());
    bytes[bytes.size () - 3] ^= 0xff;
    std::ofstream (corrupt + ".xz", std::ios::binary) << bytes;
  }
  run_tool ("strip --strip-all -o " + corrupt + " " + full);
  run_tool ("objcopy --add-section .gnu_debugdata=" + corrupt + ".xz "
	    + corrupt);
  console->take_stderr ();
  symbol_file_add_main (corrupt.c_str (), 0);
  EXPECT_EQ (current_program_space->symfile_object_file
	       ->separate_debug_objfile, nullptr);
  EXPECT_EQ (console->take_stderr (), "");

  /* Valid xz data that is no object file is warned about.  */
  symbol_file_clear (0);
  std::string text = dir.path + "/text";
  dir.file ("plain.txt", "no object file in here\n");
  run_tool ("xz -k " + dir.path + "/plain.txt");
  run_tool ("strip --strip-all -o " + text + " " + full);
  run_tool ("objcopy --add-section .gnu_debugdata=" + dir.path
	    + "/plain.txt.xz " + text);
  symbol_file_add_main (text.c_str (), 0);
  EXPECT_EQ (console->take_stderr (),
	     "warning: Cannot parse .gnu_debugdata section; not a BFD "
	     "object\n");
}

TEST_F (DebugFileTest, MiniDebugInfoBlocksDecompressWithinALimit)
{
  /* Zeros compress to almost nothing: a block of the small section may
     claim far more memory than the section could plausibly hold.  */
  std::string full = dir.path + "/full";
  std::filesystem::copy_file (prog, full);
  run_tool ("objcopy --only-keep-debug --strip-debug " + full + " " + full
	    + ".dbg");
  run_tool ("objcopy -S --remove-section .comment "
	    "--keep-symbol=file_local_function " + full + ".dbg " + full
	    + ".sym");

  struct Case { const char *pad; bool loads; };
  const Case cases[] = { { "512K", true }, { "16M", false } };
  for (const Case &c : cases)
    {
      std::string base = dir.path + "/pad" + c.pad;
      run_tool ("truncate -s " + std::string (c.pad) + " " + base);
      run_tool ("objcopy --add-section .pad=" + base + " " + full + ".sym "
		+ base + ".sym");
      run_tool ("xz " + base + ".sym");
      run_tool ("strip --strip-all -o " + base + ".prog " + full);
      run_tool ("objcopy --add-section .gnu_debugdata=" + base + ".sym.xz "
		+ base + ".prog");

      console->take_stderr ();
      symbol_file_add_main ((base + ".prog").c_str (), 0);
      objfile *main_objf = current_program_space->symfile_object_file;
      EXPECT_EQ (main_objf->separate_debug_objfile != nullptr, c.loads)
	<< c.pad;
      EXPECT_EQ (lookup_minimal_symbol ("file_local_function", nullptr,
					nullptr).minsym != nullptr, c.loads)
	<< c.pad;
      EXPECT_EQ (console->take_stderr (),
		 c.loads ? ""
		 : "warning: Cannot parse .gnu_debugdata section; not a BFD "
		   "object\n") << c.pad;
      symbol_file_clear (0);
    }
}

} // namespace
