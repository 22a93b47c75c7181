// Backtraces of x86 kernel cores: functions with frame pointers and no
// call-frame information (the prologue analysers), optimised code
// without frame pointers, a crash inside a signal handler (the signal
// frame), and a 32-bit program, whose stack lies above 2 GiB; each
// backtrace ends at main without an error.

#include <gtest/gtest.h>

#include <cpuid.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/vorn/command_output.h"
#include "tests/vorn/startup_env.h"

namespace {

std::string
test_program (const char *name)
{
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  return std::string (dir != nullptr ? dir : ".") + "/" + name;
}

/* A private directory holding the kernel core of PROGRAM run with ARG
   (none when null), or empty when the system writes no core there.  */

class kernel_core
{
public:
  kernel_core (const std::string &program, const char *arg)
  {
    char tmpl[] = "/tmp/x86-frames-test-XXXXXX";
    if (mkdtemp (tmpl) == nullptr)
      return;
    m_dir = tmpl;

    pid_t pid = fork ();
    if (pid == 0)
      {
	/* Its own process group, and a hard limit in case it does not
	   crash.  */
	setpgid (0, 0);
	alarm (20);
	struct rlimit rl = { RLIM_INFINITY, RLIM_INFINITY };
	setrlimit (RLIMIT_CORE, &rl);
	if (chdir (m_dir.c_str ()) != 0)
	  _exit (1);
	execl (program.c_str (), program.c_str (), arg, (char *) nullptr);
	_exit (127);
      }
    if (pid < 0)
      return;

    int status;
    if (waitpid (pid, &status, 0) != pid)
      {
	kill (-pid, SIGKILL);
	waitpid (pid, &status, 0);
      }

    for (std::string name : { m_dir + "/core",
			      m_dir + "/core." + std::to_string (pid) })
      {
	struct stat st;
	if (stat (name.c_str (), &st) == 0 && st.st_size > 0)
	  m_core = name;
      }
  }

  ~kernel_core ()
  {
    if (!m_core.empty ())
      unlink (m_core.c_str ());
    if (!m_dir.empty ())
      rmdir (m_dir.c_str ());
  }

  const std::string &path () const { return m_core; }

private:
  std::string m_dir;
  std::string m_core;
};

/* The function names of the frame lines of a backtrace, with
   "<signal>" for a signal frame; the text after the last frame line
   goes to *TAIL.  */

std::vector<std::string>
frame_functions (const std::string &bt, std::string *tail)
{
  std::vector<std::string> names;
  size_t pos = 0;
  tail->clear ();
  while (pos < bt.size ())
    {
      size_t end = bt.find ('\n', pos);
      if (end == std::string::npos)
	end = bt.size ();
      std::string line = bt.substr (pos, end - pos);
      pos = end + 1;
      if (line.rfind ("#", 0) != 0)
	{
	  *tail += line + "\n";
	  continue;
	}
      if (line.find ("<signal handler called>") != std::string::npos)
	{
	  names.push_back ("<signal>");
	  continue;
	}
      size_t in = line.find (" in ");
      size_t start = in != std::string::npos ? in + 4 : line.find ("  ") + 2;
      size_t stop = line.find (' ', start);
      names.push_back (line.substr (start, stop - start));
    }
  return names;
}

class X86FramesTest : public ::testing::Test
{
protected:
  void TearDown () override
  {
    command_output ("core-file");
    command_output ("file");
  }
};

TEST_F (X86FramesTest, BacktracesOfKernelCores)
{
  struct Case
  {
    const char *program;
    const char *arg;
    /* Frames from the crash outwards; "*" stands for the C library's
       frames between the signal frame and main.  */
    std::vector<std::string> frames;
    /* Text of the innermost frames' line for the address width.  */
    const char *level1_address_digits;
  };
  const Case cases[] = {
    { "x86-frames-nocfi", nullptr,
      { "crash", "level2", "level1", "main" }, "0x0000000000" },
    { "x86-frames-nocfi", "signal",
      { "crash", "level2", "level1", "handler", "<signal>", "*", "main" },
      "0x0000000000" },
    { "x86-frames-nofp", nullptr,
      { "crash", "level2", "level1", "main" }, "0x0000000000" },
    { "x86-frames-nofp", "signal",
      { "crash", "level2", "level1", "handler", "<signal>", "*", "main" },
      "0x0000000000" },
    { "x86-frames-32", nullptr,
      { "crash", "level2", "level1", "main" }, "0x08" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (std::string (c.program) + (c.arg ? " signal" : ""));
      kernel_core core (test_program (c.program), c.arg);
      if (core.path ().empty ())
	GTEST_SKIP () << "the system writes no core files into the directory";

      command_output (("file " + test_program (c.program)).c_str ());
      std::string open = command_output (("core-file " + core.path ())
					 .c_str ());
      ASSERT_NE (open.find ("Program terminated with signal SIGSEGV"),
		 std::string::npos) << open;

      std::string bt = command_output ("backtrace");
      std::string tail;
      std::vector<std::string> names = frame_functions (bt, &tail);

      /* The C library's frames between the signal frame and main are its
	 own business; the rest must be exact.  */
      std::vector<std::string> got;
      for (size_t i = 0; i < names.size (); i++)
	{
	  if (!got.empty () && got.back () == "<signal>" && names[i] != "main")
	    {
	      got.push_back ("*");
	      while (i + 1 < names.size () && names[i + 1] != "main")
		i++;
	      continue;
	    }
	  got.push_back (names[i]);
	}
      /* An optimised handler may tail-call level1 and have no frame.  */
      std::vector<std::string> expected = c.frames;
      if (std::find (got.begin (), got.end (), "handler") == got.end ()
	  && strcmp (c.program, "x86-frames-nofp") == 0)
	expected.erase (std::remove (expected.begin (), expected.end (),
				     "handler"), expected.end ());
      EXPECT_EQ (got, expected) << bt;
      EXPECT_EQ (tail, "") << bt;

      /* level1's frame line shows its return address in the program's
	 own width.  */
      size_t level1 = bt.find ("in level1");
      ASSERT_NE (level1, std::string::npos) << bt;
      size_t line = bt.rfind ('#', level1);
      EXPECT_EQ (bt.substr (line + 4, strlen (c.level1_address_digits)),
		 c.level1_address_digits) << bt;

      command_output ("core-file");
    }
}

TEST_F (X86FramesTest, RegistersOfA32BitCore)
{
  kernel_core core (test_program ("x86-frames-32"), nullptr);
  if (core.path ().empty ())
    GTEST_SKIP () << "the system writes no core files into the directory";

  command_output (("file " + test_program ("x86-frames-32")).c_str ());
  command_output (("core-file " + core.path ()).c_str ());

  struct Case { const char *command; const char *expected_prefix; };
  const Case cases[] = {
    { "print sizeof (void *)", "$1 = 4\n" },
    { "print $eip", "$2 = (void (*)()) 0x80" },
    { "print/x $cs", "$3 = 0x23\n" },
    { "print $orig_eax", "$4 = -1\n" },
    /* The core's XSAVE image gives the AVX registers.  */
    { "print sizeof ($ymm0)", "$5 = 32\n" },
    { "print $ax == (short) $eax", "$6 = 1\n" },
  };
  for (const Case &c : cases)
    {
      std::string out = command_output (c.command);
      EXPECT_EQ (out.substr (0, strlen (c.expected_prefix)),
		 c.expected_prefix) << c.command << ": " << out;
    }
}

/* Whether this processor gives processes the PKRU register.  */

bool
have_pkru ()
{
  unsigned a, b, c, d;
  return __get_cpuid_count (7, 0, &a, &b, &c, &d) && (c & (1u << 4)) != 0;
}

/* The registers that the trapping program loaded, read back from its
   kernel core: the general registers from ".reg", the x87 and SSE state
   from the XSAVE image and the AVX and PKRU components at the offsets
   this processor gives them.  */

TEST_F (X86FramesTest, LoadedRegistersOfKernelCores)
{
  struct Check { const char *command; const char *expected; };
  struct Case
  {
    const char *program;
    std::vector<Check> checks;
  };
  const Case cases[] = {
    { "x86-regs",
      { { "print/x $rax", "0x1122334455667788" },
	{ "print $r15", "-2" },
	{ "print/x $ah", "0x77" },
	{ "print $eflags", "[ CF PF AF ZF SF IF OF ]" },
	{ "print $xmm0.v2_double", "{1.5, -2.25}" },
	{ "print $ymm1.v8_int32", "{1, 2, 3, 4, 5, 6, 7, 8}" },
	{ "print $ymm2.v8_int32", "{0, 0, 0, 0, 0, 0, 0, 0}" },
	{ "print $st0", "3.25" },
	{ "print/x $fstat", "0x3800" },
	{ "print/x $ftag", "0x3fff" },
	{ "print $mxcsr", "[ IM DM ZM OM UM PM ]" } } },
    { "x86-regs-32",
      { { "print/x $eax", "0x11223344" },
	{ "print $edi", "-2" },
	{ "print $xmm0.v2_double", "{1.5, -2.25}" },
	{ "print $xmm1.v4_int32", "{1, 2, 3, 4}" },
	{ "print $st0", "3.25" },
	{ "print/x $mm7.uint64", "0xd000000000000000" } } },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.program);
      kernel_core core (test_program (c.program), nullptr);
      if (core.path ().empty ())
	GTEST_SKIP () << "the system writes no core files into the directory";

      command_output (("file " + test_program (c.program)).c_str ());
      std::string open = command_output (("core-file " + core.path ())
					 .c_str ());
      ASSERT_NE (open.find ("Program terminated with signal SIGTRAP"),
		 std::string::npos) << open;

      std::vector<Check> checks = c.checks;
      /* Linux starts every process with access to key 0 only.  */
      if (have_pkru () && strcmp (c.program, "x86-regs") == 0)
	checks.push_back ({ "print/x $pkru", "0x55555554" });
      for (const Check &check : checks)
	{
	  std::string out = command_output (check.command);
	  size_t eq = out.find (" = ");
	  std::string value = (eq == std::string::npos ? out
			       : out.substr (eq + 3));
	  EXPECT_EQ (value, std::string (check.expected) + "\n")
	    << check.command;
	}
      command_output ("core-file");
    }
}

} // namespace
