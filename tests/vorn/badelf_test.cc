// Damaged object files: each is refused with an error or read with a
// warning, and the debugger reads a sound file afterwards as before.

#include <gtest/gtest.h>

#include <elf.h>

#include <fstream>
#include <string>

#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

// Feeds the symbol reader copies of a working program with one thing broken in each. A test reads
// or rebuilds the program, damages it, writes the result to the fixture's temporary directory and
// loads it as the main symbol file. The sound program is then loaded again, which shows that the
// failed or partial load left no harmful state in the debugger. The loaded symbols are global to
// the process, so they are cleared before each reload and after each test.
std::string
read_file (const std::string &path)
{
  std::ifstream in (path, std::ios::binary);
  return std::string ((std::istreambuf_iterator<char> (in)),
		      std::istreambuf_iterator<char> ());
}

/* The section header of the section named NAME in IMAGE, or null.  */
Elf64_Shdr *
section_header (std::string &image, const char *name)
{
  // The result points into the bytes of IMAGE, so writing through it damages the image directly.
  // Resizing or reassigning IMAGE makes it stale.
  Elf64_Ehdr *ehdr = (Elf64_Ehdr *) image.data ();
  Elf64_Shdr *shdrs = (Elf64_Shdr *) (image.data () + ehdr->e_shoff);
  // Section names are stored as offsets into the section that e_shstrndx selects. The lookup
  // therefore needs intact headers and has to come before any damage to them.
  const char *names = image.data () + shdrs[ehdr->e_shstrndx].sh_offset;
  for (int i = 0; i < ehdr->e_shnum; i++)
    if (strcmp (names + shdrs[i].sh_name, name) == 0)
      return &shdrs[i];
  // The damage functions use the result without a test, so the program must contain .symtab and
  // .dynsym.
  return nullptr;
}

class BadElfTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    console = &symbol_test_env ();
    prog = test_program ("syms");
    // Output left over from earlier work is drained here, so the messages shown for a failure
    // belong to this test.
    console->take_stdout ();
    console->take_stderr ();
  }

  void TearDown () override { symbol_file_clear (0); }

  /* Load PATH: the error, or "" when it loaded.  */
  std::string load (const std::string &path)
  {
    // Only ordinary debugger errors become text. Any other exception leaves this method and fails
    // the test.
    try
      {
	symbol_file_add_main (path.c_str (), 0);
	return "";
      }
    catch (const vorn_exception_error &ex)
      {
	return ex.what ();
      }
  }

  /* The sound program still loads with its symbols.  */
  void expect_usable ()
  {
    // Clearing first means that main can be found only in the sound program, not in symbols left
    // from the damaged one.
    symbol_file_clear (0);
    EXPECT_EQ (load (prog), "");
    EXPECT_NE (lookup_minimal_symbol ("main", nullptr, nullptr).minsym,
	       nullptr);
  }

  temp_dir dir;
  std::string prog;
  symbol_test_console *console;
};

TEST_F (BadElfTest, DamagedHeadersAndTables)
{
  std::string sound = read_file (prog);

  struct Case
  {
    const char *what;
    // The lambdas below capture nothing, so they convert to plain function pointers.
    void (*damage) (std::string &image);
  };
  const Case cases[] = {
    { "section headers past the end",
      [] (std::string &image)
      {
	((Elf64_Ehdr *) image.data ())->e_shoff = image.size () + 0x1000;
      } },
    { "truncated in the section headers",
      [] (std::string &image)
      {
	// Ten bytes of the first 64-byte section header remain, so the table starts inside the file
	// but ends beyond it.
	image.resize (((Elf64_Ehdr *) image.data ())->e_shoff + 10);
      } },
    { "a symbol table linked to no string table",
      [] (std::string &image)
      {
	section_header (image, ".symtab")->sh_link = 0x7fff;
      } },
    { "a symbol table larger than the file",
      [] (std::string &image)
      {
	// This is 2^35 - 16 bytes, so a reader that trusts the field would try to take in nearly 32
	// GiB.
	section_header (image, ".symtab")->sh_size = 0x7fffffff0ULL;
      } },
    { "a dynamic symbol table of odd entry size",
      [] (std::string &image)
      {
	// An Elf64_Sym has 24 bytes, so entries of 7 cannot hold a symbol.
	section_header (image, ".dynsym")->sh_entsize = 7;
      } },
    { "program header entries of one byte",
      [] (std::string &image)
      {
	((Elf64_Ehdr *) image.data ())->e_phentsize = 1;
      } },
    { "section header entries of one byte",
      [] (std::string &image)
      {
	((Elf64_Ehdr *) image.data ())->e_shentsize = 1;
      } },
    { "program headers past the end",
      [] (std::string &image)
      {
	((Elf64_Ehdr *) image.data ())->e_phoff = image.size () + 0x1000;
      } },
  };
  for (const Case &c : cases)
    {
      // Each row starts from a fresh copy, so damage does not add up from row to row.
      std::string image = sound;
      c.damage (image);
      std::string path = dir.file ("damaged", image);
      // The error is not compared with anything, since a row may either be refused or load with a
      // warning. It only goes into the trace for a failure.
      std::string error = load (path);
      SCOPED_TRACE (std::string (c.what) + ": " + error + " / "
		    + console->take_stderr ());
      expect_usable ();
    }
}

TEST_F (BadElfTest, DamagedDebugLinkAndBuildId)
{
  /* A debug link without its NUL, and a build-id note of length 0.  */
  std::string nonul = dir.file ("link.bin", "no-nul-in-here");
  std::string linked = dir.path + "/linked";
  run_tool ("objcopy --add-section .gnu_debuglink=" + nonul + " " + prog
	    + " " + linked);
  EXPECT_EQ (load (linked), "");
  // With no terminated file name to follow, the load succeeds but no separate debug file is
  // attached.
  EXPECT_EQ (current_program_space->symfile_object_file
	       ->separate_debug_objfile, nullptr);
  expect_usable ();

  // The fields are the name size, the descriptor size and the type: 4 bytes for "GNU" with its
  // NUL, then no id bytes at all.
  Elf64_Nhdr note { 4, 0, NT_GNU_BUILD_ID };
  std::string note_bytes ((const char *) &note, sizeof note);
  // The explicit length keeps the NUL, which the conversion from a plain C string would drop.
  note_bytes += std::string ("GNU\0", 4);
  std::string note_file = dir.file ("note.bin", note_bytes);
  std::string empty_id = dir.path + "/empty-id";
  // The program's own build-id section is removed first, so the empty note is the only one under
  // that name.
  run_tool ("objcopy --remove-section .note.gnu.build-id --add-section "
	    ".note.gnu.build-id=" + note_file + " " + prog + " " + empty_id);
  EXPECT_EQ (load (empty_id), "");
  expect_usable ();
}

} // namespace
