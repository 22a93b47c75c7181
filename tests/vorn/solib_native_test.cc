// Shared libraries of real processes over the native target: a default
// position-independent program is moved to where the kernel put it, its
// libraries are listed as the dynamic linker loads them, breakpoints in a
// library resolve when it loads, and a library the program loads and
// unloads itself comes and goes, with stop-on-solib-events stopping at
// each change.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/vorn/native_session.h"
#include "vorn/auxv.h"
#include "vorn/breakpoint.h"
#include "vorn/build-id.h"
#include "vorn/objfiles.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/solib.h"
#include "vorn/solist.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/event-loop.h"

namespace {

using inferior_harness::program_path;

bool
contains (const std::string &text, const std::string &part)
{
  return text.find (part) != std::string::npos;
}

class SolibNativeTest : public NativeSessionTest
{
protected:
  void TearDown () override
  {
    command_output ("set stop-on-solib-events 0");
    NativeSessionTest::TearDown ();
  }

  int start (const std::string &args)
  {
    return NativeSessionTest::start ("solib-main", args);
  }

  /* Whether the list holds a library whose name ends in NAME.  */
  bool listed (const char *name)
  {
    for (so_list *so = current_program_space->so_list; so != nullptr;
	 so = so->next)
      {
	std::string s = so->so_name;
	if (s.size () >= strlen (name)
	    && s.compare (s.size () - strlen (name), std::string::npos,
			  name) == 0)
	  return true;
      }
    return false;
  }
};

TEST_F (SolibNativeTest, MainOfAPositionIndependentProgramWithItsLibraries)
{
  int pid = start ("");
  ASSERT_GT (pid, 0);

  /* At the first instruction only the dynamic linker is there.  */
  EXPECT_TRUE (listed ("/ld-linux-x86-64.so.2"));
  EXPECT_FALSE (listed ("/libsolib-1.so"));

  /* A function of a library not loaded yet: the program's call stub
     stands for it until the library comes.  */
  command_output ("set breakpoint pending on");
  command_output ("break solib_function");
  command_output ("break main");
  take_output ();

  continue_to_stop ();
  std::string out = take_output ();
  EXPECT_TRUE (contains (out, "Breakpoint 2, main (argc=1, argv=0x"))
    << out;
  EXPECT_TRUE (listed ("/libsolib-1.so"));
  EXPECT_TRUE (listed ("/libc.so.6"));

  std::string libs = command_output ("info sharedlibrary");
  EXPECT_TRUE (contains (libs, "/libsolib-1.so\n")) << libs;
  EXPECT_TRUE (contains (libs, "Yes ")) << libs;

  /* The process as /proc shows it.  */
  std::string proc = command_output ("info proc");
  EXPECT_TRUE (contains (proc, "process " + std::to_string (pid) + "\n"))
    << proc;
  EXPECT_TRUE (contains (proc, "exe = '" + program_path ("solib-main")))
    << proc;
  std::string mappings = command_output ("info proc mappings");
  EXPECT_TRUE (contains (mappings, "/libsolib-1.so\n")) << mappings;
  EXPECT_TRUE (contains (mappings, "Perms  objfile")
	       || contains (mappings, "Perms objfile")) << mappings;

  /* The library's breakpoint moved into it.  */
  std::string breaks = command_output ("info breakpoints");
  EXPECT_TRUE (contains (breaks, " in solib_function at ")) << breaks;

  continue_to_stop ();
  out = take_output ();
  EXPECT_TRUE (contains (out, "Breakpoint 1, solib_function (x=1) at "))
    << out;
  std::string bt = command_output ("bt");
  EXPECT_TRUE (contains (bt, "#1  ") && contains (bt, " in main (")) << bt;
}

TEST_F (SolibNativeTest, LoadedAndUnloadedLibraryComesAndGoes)
{
  std::string lib = program_path ("libsolib-2.so");
  int pid = start (lib);
  ASSERT_GT (pid, 0);

  command_output ("set stop-on-solib-events 1");
  take_output ();

  /* Each library event stops until the loaded library is listed.  */
  bool seen_loaded = false;
  for (int i = 0; i < 10 && !seen_loaded; i++)
    {
      continue_to_stop ();
      std::string out = take_output ();
      ASSERT_NE (current_inferior ()->pid, 0) << out;
      if (listed ("/libsolib-2.so"))
	{
	  seen_loaded = true;
	  EXPECT_TRUE (contains (out, "Stopped due to shared library event"))
	    << out;
	}
    }
  EXPECT_TRUE (seen_loaded);

  /* And stops again when it is gone.  */
  bool seen_unloaded = false;
  for (int i = 0; i < 10 && !seen_unloaded; i++)
    {
      continue_to_stop ();
      take_output ();
      if (current_inferior ()->pid == 0)
	break;
      seen_unloaded = !listed ("/libsolib-2.so");
    }
  EXPECT_TRUE (seen_unloaded);
}

/* The build-id of the loaded library whose name ends in NAME, empty
   when it is not listed or has none.  */
std::string
loaded_build_id (const char *name)
{
  size_t len = strlen (name);
  for (so_list *so = current_program_space->so_list; so != nullptr;
       so = so->next)
    {
      std::string s = so->so_name;
      if (s.size () < len
	  || s.compare (s.size () - len, std::string::npos, name) != 0)
	continue;
      if (so->abfd == nullptr)
	return "";
      const bfd_build_id *id = build_id_bfd_get (so->abfd);
      return id == nullptr ? "" : std::string ((const char *) id->data,
					       id->size);
    }
  return "";
}

std::string
file_build_id (const std::string &path)
{
  vorn_bfd_ref_ptr abfd = vorn_bfd_open (path.c_str (), nullptr);
  if (abfd == nullptr || !bfd_check_format (abfd.get (), bfd_object))
    return "";
  const bfd_build_id *id = build_id_bfd_get (abfd.get ());
  return id == nullptr ? "" : std::string ((const char *) id->data,
					   id->size);
}

TEST_F (SolibNativeTest, LibraryReplacedOnDiskBetweenRunsIsReadAgain)
{
  namespace fs = std::filesystem;
  char dir_template[] = "/tmp/vorn-solib-replaced-XXXXXX";
  ASSERT_NE (mkdtemp (dir_template), nullptr);
  fs::path dir = dir_template;
  struct cleanup
  {
    fs::path dir;
    ~cleanup ()
    {
      unsetenv ("LD_LIBRARY_PATH");
      std::error_code ec;
      fs::remove_all (dir, ec);
    }
  } remove_dir { dir };

  fs::path lib = dir / "libsolib-1.so";
  fs::copy_file (program_path ("libsolib-1.so"), lib);
  /* The environment the program starts with looks here first.  */
  setenv ("LD_LIBRARY_PATH", dir.c_str (), 1);

  std::string first = file_build_id (lib);
  std::string second = file_build_id (program_path ("replaced/libsolib-1.so"));
  ASSERT_FALSE (first.empty ());
  ASSERT_FALSE (second.empty ());
  ASSERT_NE (first, second);

  ASSERT_GT (start (""), 0);
  command_output ("break main");
  continue_to_stop ();
  take_output ();
  EXPECT_EQ (loaded_build_id ("/libsolib-1.so"), first);
  std::string value = command_output ("print solib_data");
  EXPECT_TRUE (contains (value, "= 1000")) << value;
  target_kill ();

  /* A new file takes the old one's name, as an install does.  */
  fs::path fresh = dir / "libsolib-1.so.new";
  fs::copy_file (program_path ("replaced/libsolib-1.so"), fresh);
  fs::rename (fresh, lib);

  ASSERT_GT (start (""), 0);
  continue_to_stop ();
  std::string out = take_output ();
  EXPECT_TRUE (contains (out, "Breakpoint 1, main (")) << out;
  EXPECT_EQ (loaded_build_id ("/libsolib-1.so"), second);
  value = command_output ("print solib_data");
  EXPECT_TRUE (contains (value, "= 3000")) << value;
  std::string libs = command_output ("info sharedlibrary libsolib-1");
  EXPECT_TRUE (contains (libs, lib.string () + "\n")) << libs;
}

} // namespace

namespace {

class SolibAttachTest : public SolibNativeTest
{
};

TEST_F (SolibAttachTest, AttachedProcessFindsItsProgramAndVector)
{
  pid_t pid = inferior_harness::spawn ({ program_path ("nat-modes"),
					 "sleep", "300" });
  /* Until the dynamic linker has run and the program sleeps.  */
  for (int i = 0; i < 500; i++)
    {
      std::string maps;
      FILE *f = fopen (("/proc/" + std::to_string (pid) + "/maps").c_str (),
		       "r");
      if (f != nullptr)
	{
	  char line[512];
	  while (fgets (line, sizeof line, f) != nullptr)
	    maps += line;
	  fclose (f);
	}
      if (contains (maps, "/libc.so.6"))
	break;
      usleep (2000);
    }
  usleep (50000);

  get_native_target ()->attach (std::to_string (pid).c_str (), 0);
  target_waitstatus ws;
  ptid_t event = target_wait (ptid_t (pid), &ws, 0);
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
  process_stratum_target *target = current_inferior ()->process_target ();
  switch_to_thread (target, event);
  set_executing (target, event, false);
  set_running (target, event, false);

  /* The program file, as an attach finds it; reading it into a live
     process runs the start-up hook: the program is moved to where it
     runs and its libraries are read, the dynamic linker having run long
     ago.  */
  command_output (("file " + program_path ("nat-modes")).c_str ());
  EXPECT_TRUE (listed ("/libc.so.6"));
  EXPECT_TRUE (listed ("/ld-linux-x86-64.so.2"));
  int events = 0;
  for (breakpoint *b : all_breakpoints ())
    if (b->type == bp_shlib_event)
      events++;
  EXPECT_EQ (events, 1);

  /* The vector, through the dynamic linker's copy now that its symbols
     are read, is the kernel's.  */
  vorn::optional<vorn::byte_vector> vec
    = target_read_auxv_raw (current_inferior ()->top_target ());
  ASSERT_TRUE (vec.has_value ());
  std::string proc_auxv;
  FILE *f = fopen (("/proc/" + std::to_string (pid) + "/auxv").c_str (), "r");
  ASSERT_NE (f, nullptr);
  char buf[4096];
  size_t n;
  while ((n = fread (buf, 1, sizeof buf, f)) > 0)
    proc_auxv.append (buf, n);
  fclose (f);
  EXPECT_EQ (std::string (vec->begin (), vec->end ()), proc_auxv);
  ASSERT_GE (vec->size (), 16u);
  EXPECT_EQ (std::string (vec->end () - 16, vec->end ()),
	     std::string (16, '\0'));

  target_detach (current_inferior (), 0);
  kill (pid, SIGKILL);
  int status;
  waitpid (pid, &status, 0);
}

} // namespace
