// OS ABIs: the names table, the generic ELF sniffer over copies of a
// built program with a patched header or ABI note, the precedence of
// architecture-bound sniffers, handlers, and "set osabi" / "show osabi".

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-setshow.h"
#include "vorn/command.h"
#include "vorn/osabi.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorn_bfd.h"
#include "tests/vorn/test_arch.h"
#include "tests/vorn/test_console.h"

void _initialize_cli_interp ();
void _initialize_vorn_osabi ();

namespace {

std::vector<std::string> problems;

void
capture_problem (enum internal_problem_kind kind, const char *file,
		 int line, const char *fmt, va_list args)
{
  problems.push_back (string_vprintf (fmt, args));
}

class OsabiTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    bfd_init ();
    test_arch::register_family ();
    test_arch::init ();
    _initialize_cli_interp ();
    _initialize_vorn_osabi ();
  }

  void SetUp () override
  {
    const char *programs = getenv ("VORN_TEST_PROGRAMS");
    if (programs == nullptr)
      GTEST_SKIP () << "VORN_TEST_PROGRAMS is not set";
    m_hello = std::string (programs) + "/hello";

    internal_problem_hook = capture_problem;
    problems.clear ();
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    install_test_console (m_in, m_out, m_err);
  }

  void TearDown () override
  {
    internal_problem_hook = nullptr;
    current_ui = main_ui = nullptr;
    if (m_in != nullptr)
      {
	fclose (m_in);
	fclose (m_out);
	fclose (m_err);
      }
    for (const std::string &f : m_files)
      unlink (f.c_str ());
  }

  std::string take_stdout ()
  {
    vorn_stdout->flush ();
    return take_stream (m_out);
  }

  std::string take_stderr ()
  {
    vorn_stderr->flush ();
    return take_stream (m_err);
  }

  /* A copy of the test program with PATCH applied to its bytes.  */
  std::string patched_copy (std::function<void (std::vector<char> &)> patch)
  {
    std::ifstream in (m_hello, std::ios::binary);
    std::vector<char> bytes ((std::istreambuf_iterator<char> (in)),
			     std::istreambuf_iterator<char> ());
    patch (bytes);
    char name[] = "/tmp/vorn-osabi-XXXXXX";
    int fd = mkstemp (name);
    EXPECT_GE (fd, 0);
    EXPECT_EQ (write (fd, bytes.data (), bytes.size ()),
	       (ssize_t) bytes.size ());
    close (fd);
    m_files.push_back (name);
    return name;
  }

  /* The OS ABI the sniffers tell of FILE.  */
  enum vorn_osabi sniff (const std::string &file)
  {
    vorn_bfd_ref_ptr abfd = vorn_bfd_openr (file.c_str (), nullptr);
    EXPECT_NE (abfd, nullptr);
    EXPECT_TRUE (bfd_check_format (abfd.get (), bfd_object));
    return vornarch_lookup_osabi (abfd.get ());
  }

  /* The file offset of the first descriptor word of the ABI note.  */
  size_t abi_tag_offset ()
  {
    vorn_bfd_ref_ptr abfd = vorn_bfd_openr (m_hello.c_str (), nullptr);
    EXPECT_TRUE (bfd_check_format (abfd.get (), bfd_object));
    asection *sect = bfd_get_section_by_name (abfd.get (), ".note.ABI-tag");
    EXPECT_NE (sect, nullptr);
    /* Name size, descriptor size, type, "GNU\0", then the descriptor.  */
    return sect->filepos + 16;
  }

  /* Run the "set" or "show" command LINE; its error text, or "".  */
  std::string run (const char *line)
  {
    try
      {
	bool set = startswith (line, "set ");
	const char *p = line + (set ? 4 : 5);
	cmd_list_element *c = lookup_cmd (&p, set ? setlist : showlist,
					  set ? "set " : "show ", nullptr, 0,
					  1);
	if (set)
	  do_set_command (p, 0, c);
	else
	  do_show_command (p, 0, c);
      }
    catch (const vorn_exception_error &ex)
      {
	return ex.what ();
      }
    return "";
  }

  std::string m_hello;
  std::vector<std::string> m_files;
  FILE *m_in = nullptr, *m_out = nullptr, *m_err = nullptr;
};

TEST_F (OsabiTest, Names)
{
  struct Case
  {
    enum vorn_osabi osabi;
    const char *name;
  };
  const Case cases[] = {
    { VORN_OSABI_UNKNOWN, "unknown" },
    { VORN_OSABI_LINUX, "GNU/Linux" },
    { VORN_OSABI_AMDGPU_HSA, "AMD HSA Runtime" },
    { VORN_OSABI_INVALID, "<invalid>" },
    { (enum vorn_osabi) (VORN_OSABI_INVALID + 1), "<invalid>" },
  };
  for (const Case &c : cases)
    EXPECT_STREQ (vornarch_osabi_name (c.osabi), c.name);

  EXPECT_EQ (osabi_from_tdesc_string ("GNU/Linux"), VORN_OSABI_LINUX);
  EXPECT_EQ (osabi_from_tdesc_string ("gnu/linux"), VORN_OSABI_UNKNOWN);
  EXPECT_EQ (osabi_from_tdesc_string ("<invalid>"), VORN_OSABI_UNKNOWN);
  EXPECT_STREQ (osabi_triplet_regexp (VORN_OSABI_LINUX), "linux(-gnu[^-]*)?");
  EXPECT_EQ (osabi_triplet_regexp (VORN_OSABI_NETBSD), nullptr);
}

TEST_F (OsabiTest, GenericElfSniffer)
{
  size_t tag = abi_tag_offset ();
  struct Case
  {
    const char *what;
    std::function<void (std::vector<char> &)> patch;
    enum vorn_osabi osabi;
    const char *warning;
  };
  const Case cases[] = {
    { "the program as built", [] (std::vector<char> &) {},
      VORN_OSABI_LINUX, nullptr },
    { "FreeBSD in the header", [] (std::vector<char> &b) { b[7] = 9; },
      VORN_OSABI_FREEBSD, nullptr },
    { "NetBSD in the header", [] (std::vector<char> &b) { b[7] = 2; },
      VORN_OSABI_NETBSD, nullptr },
    { "Hurd in the note", [tag] (std::vector<char> &b) { b[tag] = 1; },
      VORN_OSABI_HURD, nullptr },
    { "an unknown note value", [tag] (std::vector<char> &b) { b[tag] = 7; },
      VORN_OSABI_UNKNOWN, "GNU ABI tag value 7 unrecognized." },
    { "another header value", [] (std::vector<char> &b) { b[7] = 42; },
      VORN_OSABI_UNKNOWN, nullptr },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      take_stderr ();
      EXPECT_EQ (sniff (patched_copy (c.patch)), c.osabi);
      std::string err = take_stderr ();
      if (c.warning == nullptr)
	EXPECT_EQ (err, "");
      else
	EXPECT_NE (err.find (c.warning), std::string::npos) << err;
    }
}

enum vorn_osabi
says_solaris (bfd *)
{
  return VORN_OSABI_SOLARIS;
}

enum vorn_osabi
says_aix (bfd *)
{
  return VORN_OSABI_AIX;
}

TEST_F (OsabiTest, ArchitectureSniffersWin)
{
  /* Registered last, asked first; the generic ELF sniffer says
     GNU/Linux and is overruled.  */
  vornarch_register_osabi_sniffer (bfd_arch_i386, bfd_target_elf_flavour,
				   says_solaris);
  EXPECT_EQ (sniff (m_hello), VORN_OSABI_SOLARIS);

  /* Two architecture-bound answers are ambiguous.  */
  vornarch_register_osabi_sniffer (bfd_arch_i386, bfd_target_elf_flavour,
				   says_aix);
  try
    {
      sniff (m_hello);
      ADD_FAILURE () << "no internal error";
    }
  catch (const vorn_exception &)
    {
    }
  ASSERT_FALSE (problems.empty ());
  EXPECT_EQ (problems.back (),
	     "vornarch_lookup_osabi: multiple specific OS ABI match for "
	     "architecture i386 flavour 5: first match \"AIX\", second match "
	     "\"Solaris\"");
}

bool handler_ran;

void
note_handler (vornarch_info, vornarch *)
{
  handler_ran = true;
}

TEST_F (OsabiTest, HandlersAndSetOsabi)
{
  /* A handler for one machine serves what that machine runs.  */
  vornarch_register_osabi (bfd_arch_amdgcn, bfd_mach_amdgcn_gfx9k1,
			   VORN_OSABI_AMDGPU_HSA, note_handler);
  vornarch_info info;
  info.bfd_arch_info = vorn_lookup_arch (bfd_arch_amdgcn,
					 bfd_mach_amdgcn_gfx9k1);
  info.osabi = VORN_OSABI_AMDGPU_HSA;
  EXPECT_TRUE (has_vorn_osabi_handler (info));
  handler_ran = false;
  vornarch_init_osabi (info, nullptr);
  EXPECT_TRUE (handler_ran);

  info.bfd_arch_info = vorn_lookup_arch (bfd_arch_amdgcn,
					 bfd_mach_amdgcn_gfx9k3);
  EXPECT_FALSE (has_vorn_osabi_handler (info));
  take_stderr ();
  vornarch_init_osabi (info, nullptr);
  EXPECT_NE (take_stderr ().find
	       ("A handler for the OS ABI \"AMD HSA Runtime\" is not built "
		"into this configuration\nof VORN.  Attempting to continue "
		"with the default amdgcn:gfx9k3 settings."),
	     std::string::npos);
  info.osabi = VORN_OSABI_NONE;
  vornarch_init_osabi (info, nullptr);
  EXPECT_EQ (take_stderr (), "");

  /* Registering twice is an internal error.  */
  problems.clear ();
  try
    {
      vornarch_register_osabi (bfd_arch_amdgcn, bfd_mach_amdgcn_gfx9k1,
			       VORN_OSABI_AMDGPU_HSA, note_handler);
    }
  catch (const vorn_exception &)
    {
    }
  ASSERT_FALSE (problems.empty ());
  EXPECT_EQ (problems.back (), "vornarch_register_osabi: A handler for OS ABI "
	     "\"AMD HSA Runtime\" has already been registered for "
	     "architecture amdgcn:gfx9k1");

  take_stdout ();
  struct Case
  {
    const char *command;
    const char *error;
    const char *out;
  };
  const Case cases[] = {
    { "show osabi", "", "The current OS ABI is \"auto\" (currently "
      "\"GNU/Linux\").\nThe default OS ABI is \"GNU/Linux\".\n" },
    { "set osabi none", "", "" },
    { "show osabi", "", "The current OS ABI is \"none\".\n"
      "The default OS ABI is \"GNU/Linux\".\n" },
    { "set osabi default", "", "" },
    { "show osabi", "", "The current OS ABI is \"GNU/Linux\".\n"
      "The default OS ABI is \"GNU/Linux\".\n" },
    /* Only OS ABIs some handler serves are offered.  */
    { "set osabi GNU/Linux", "", "" },
    { "set osabi Solaris", "Undefined item: \"Solaris\".", "" },
    { "set osabi auto", "", "" },
    { "show osabi", "", "The current OS ABI is \"auto\" (currently "
      "\"GNU/Linux\").\nThe default OS ABI is \"GNU/Linux\".\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      EXPECT_EQ (run (c.command), c.error);
      EXPECT_EQ (take_stdout (), c.out);
    }
}

} // namespace
