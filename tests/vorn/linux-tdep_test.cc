// The Linux OS ABI: signal numbers both ways, the siginfo layouts, the
// maps and smaps reader with its anonymous-memory and dump decisions, and
// the reader of a core's file-mapping note on crafted notes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vorn/linux_process_target.h"
#include "tests/vorn/startup_env.h"
#include "vorn/arch-utils.h"
#include "vorn/linux-tdep.h"
#include "vorn/observable.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/print-utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

namespace {

// Without VORN_TEST_PROGRAMS the name is looked up in the current directory.
std::string
test_program (const char *name)
{
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  return std::string (dir != nullptr ? dir : ".") + "/" + name;
}

/* The Linux architecture of an x86 machine.  */
struct vornarch *
linux_arch (const char *machine)
{
  struct vornarch_info info;
  info.bfd_arch_info = bfd_scan_arch (machine);
  // Set by hand, as there is no program file here from which the OS ABI could be found.
  info.osabi = VORN_OSABI_LINUX;
  return vornarch_find_by_info (info);
}

/* What the warnings of a scope print.  */
class captured_warnings
{
public:
  captured_warnings () : m_saved (vorn_stderr) { vorn_stderr = &m_text; }
  // Runs on an early return or an exception too. The body executes before m_text is destroyed, so
  // vorn_stderr never points at a dead stream.
  ~captured_warnings () { vorn_stderr = m_saved; }
  std::string text () const { return m_text.string (); }

private:
  // Borrowed, not owned: the stream to put back.
  ui_file *m_saved;
  string_file m_text;
};

TEST (LinuxSignals, TranslateBothWaysAndMapTheRestToUnknown)
{
  struct vornarch *arch = linux_arch ("i386:x86-64");
  ASSERT_NE (arch, nullptr);

  struct Case { int linux_sig; enum vorn_signal sig; };
  const Case cases[] = {
    { 1, VORN_SIGNAL_HUP }, { 6, VORN_SIGNAL_ABRT }, { 7, VORN_SIGNAL_BUS },
    { 10, VORN_SIGNAL_USR1 }, { 11, VORN_SIGNAL_SEGV },
    { 17, VORN_SIGNAL_CHLD }, { 19, VORN_SIGNAL_STOP },
    { 29, VORN_SIGNAL_IO }, { 30, VORN_SIGNAL_PWR }, { 31, VORN_SIGNAL_SYS },
    { 32, VORN_SIGNAL_REALTIME_32 }, { 33, VORN_SIGNAL_REALTIME_33 },
    { 63, VORN_SIGNAL_REALTIME_63 }, { 64, VORN_SIGNAL_REALTIME_64 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.linux_sig);
      EXPECT_EQ (linux_vorn_signal_from_target (arch, c.linux_sig), c.sig);
      EXPECT_EQ (linux_vorn_signal_to_target (arch, c.sig), c.linux_sig);
    }

  /* Every Linux number but the stack fault goes there and back.  */
  for (int sig = 1; sig <= 64; sig++)
    if (sig != 16)
      {
        EXPECT_EQ (linux_vorn_signal_to_target
  		   (arch, linux_vorn_signal_from_target (arch, sig)), sig)
  	<< sig;
      }

  // Number 16 has no counterpart and 65 lies past the last real-time signal, so both become
  // VORN_SIGNAL_UNKNOWN.
  EXPECT_EQ (linux_vorn_signal_from_target (arch, 16), VORN_SIGNAL_UNKNOWN);
  EXPECT_EQ (linux_vorn_signal_from_target (arch, 65), VORN_SIGNAL_UNKNOWN);
  // Two signals share number 29: VORN_SIGNAL_POLL goes out as 29, but 29 comes back as
  // VORN_SIGNAL_IO, so this one does not survive a round trip.
  EXPECT_EQ (linux_vorn_signal_to_target (arch, VORN_SIGNAL_POLL), 29);
  // Signals without a Linux number give -1, which callers have to tell apart from a real number.
  EXPECT_EQ (linux_vorn_signal_to_target (arch, VORN_SIGNAL_EMT), -1);
  EXPECT_EQ (linux_vorn_signal_to_target (arch, VORN_SIGNAL_LOST), -1);
}

/* The offset of field NAME of TYPE, in bytes.  */
int
field_offset (struct type *type, const char *name)
{
  // Field positions are kept in bits, so a position of 128 is returned as 16.
  for (int i = 0; i < type->num_fields (); i++)
    if (strcmp (type->field (i).name (), name) == 0)
      return type->field (i).loc_bitpos () / 8;
  return -1;
}

// Gives null when no field has the name, where field_offset gives -1 because 0 is a valid offset.
struct type *
field_type (struct type *type, const char *name)
{
  for (int i = 0; i < type->num_fields (); i++)
    if (strcmp (type->field (i).name (), name) == 0)
      return type->field (i).type ();
  return nullptr;
}

// The structure is 128 bytes at either width, so the padding array depends on where the union
// starts. Three 4-byte integers come first, 12 bytes; with 8-byte pointers the union is aligned up
// to 16. That leaves (128 - 16) / 4 = 28 elements on x86-64 and (128 - 12) / 4 = 29 on i386.
TEST (LinuxSiginfo, LayoutsOfBothPointerWidths)
{
  struct Case
  {
    const char *machine;
    linux_siginfo_extra_fields extra;
    int sifields_offset;
    int pad_elements;
  };
  const Case cases[] = {
    { "i386:x86-64", LINUX_SIGINFO_FIELD_ADDR_BND, 16, 28 },
    { "i386", 0, 12, 29 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.machine);
      struct vornarch *arch = linux_arch (c.machine);
      ASSERT_NE (arch, nullptr);
      struct type *siginfo = linux_get_siginfo_type_with_fields (arch,
								 c.extra);
      EXPECT_STREQ (siginfo->name (), "siginfo");
      EXPECT_EQ (siginfo->length (), 128u);
      EXPECT_EQ (field_offset (siginfo, "_sifields"), c.sifields_offset);

      struct type *sifields = field_type (siginfo, "_sifields");
      ASSERT_NE (sifields, nullptr);
      struct type *pad = field_type (sifields, "_pad");
      ASSERT_NE (pad, nullptr);
      // The length is in bytes and the table counts 4-byte elements: 112 / 4 is 28.
      EXPECT_EQ (pad->length () / 4, (ULONGEST) c.pad_elements);

      /* Later requests get the first type, whatever they ask for.  */
      EXPECT_EQ (linux_get_siginfo_type_with_fields (arch, 0), siginfo);
    }

  /* The bound fields of a fault on x86-64.  */
  struct type *siginfo
    = linux_get_siginfo_type_with_fields (linux_arch ("i386:x86-64"), 0);
  // The request above passes 0 for the extra fields, yet the bound fields are expected: the loop
  // asked for them first, and the architecture keeps that first type. Run without the loop, this
  // part would ask for a type that lacks them.
  struct type *sigfault = field_type (field_type (siginfo, "_sifields"),
				      "_sigfault");
  ASSERT_NE (sigfault, nullptr);
  // The 8-byte address is followed by a member that takes 8 bytes as well, which puts the bounds
  // at offset 16.
  EXPECT_EQ (field_type (sigfault, "_addr_lsb")->length (), 8u);
  EXPECT_EQ (field_offset (sigfault, "_addr_bnd"), 16);
}

// Addresses and offsets are read as hexadecimal and the inode as decimal: "0001f000" is 0x1f000,
// while "77" is 77. Blanks before the file name are skipped, those inside it are kept, and a line
// without a name yields an empty string rather than null.
TEST (LinuxMaps, ReadOneLine)
{
  struct Case
  {
    const char *line;
    ULONGEST addr, endaddr, offset, inode;
    const char *perms, *device, *filename;
  };
  const Case cases[] = {
    { "55d1c7e00000-55d1c7e02000 r--p 00000000 08:01 1234   /usr/bin/cat",
      0x55d1c7e00000, 0x55d1c7e02000, 0, 1234, "r--p", "08:01",
      "/usr/bin/cat" },
    { "7ffd1000-7ffd2000 rw-p 00000000 00:00 0                  [stack]",
      0x7ffd1000, 0x7ffd2000, 0, 0, "rw-p", "00:00", "[stack]" },
    { "1000-2000 rw-s 0001f000 00:05 77 /tmp/with blanks (deleted)",
      0x1000, 0x2000, 0x1f000, 77, "rw-s", "00:05",
      "/tmp/with blanks (deleted)" },
    { "1000-2000 ---p 00000000 00:00 0", 0x1000, 0x2000, 0, 0, "---p",
      "00:00", "" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.line);
      struct mapping m = read_mapping (c.line);
      EXPECT_EQ (m.addr, c.addr);
      EXPECT_EQ (m.endaddr, c.endaddr);
      EXPECT_EQ (m.offset, c.offset);
      EXPECT_EQ (m.inode, c.inode);
      EXPECT_EQ (m.permissions, c.perms);
      EXPECT_EQ (m.device, c.device);
      EXPECT_STREQ (m.filename, c.filename);
    }
}

// The names are matched closely, not by a loose prefix. "0000abcd" after SYSV has eight digits and
// is accepted, "000abcd" has seven and is not; "/dev/zeroes" fails although it begins with
// "/dev/zero". A "(deleted)" ending is enough for any path here, as with "/tmp/x".
TEST (LinuxMaps, AnonymousNames)
{
  struct Case { const char *name; bool anonymous; };
  const Case cases[] = {
    { "", true },
    { "/dev/zero", true },
    { "/dev/zero (deleted)", true },
    { "/SYSV0000abcd (deleted)", true },
    { "SYSV0000abcd", true },
    { "/tmp/x (deleted)", true },
    { "/tmp/x", false },
    { "/dev/zeroes", false },
    { "/SYSV000abcd", false },
  };
  for (const Case &c : cases)
    {
      EXPECT_EQ (mapping_is_anonymous_p (c.name), c.anonymous) << c.name;
    }
}

TEST (LinuxMaps, SmapsCountersAndFlags)
{
  std::string text =
    "00400000-00401000 r-xp 00000000 08:01 10 /bin/prog\n"
    "Size:                  4 kB\n"
    "Anonymous:             4 kB\n"
    "VmFlags: rd wr mr mw me dd sd\n"
    "00600000-00601000 rw-p 00001000 08:01 10 /bin/prog\n"
    "Anonymous:             0 kB\n"
    "VmFlags: rd sh mt io ht\n"
    "7f0000000000-7f0000001000 rw-p 00000000 00:00 0\n"
    "Anonymous:\n"
    "7f0000002000-7f0000003000 r--p 00000000 00:00 0 /lib/x\n";
  // The parser is handed a writable, terminated buffer, so it gets a copy and the text itself
  // stays as it is.
  std::vector<char> buf (text.begin (), text.end ());
  buf.push_back ('\0');

  captured_warnings warnings;
  std::vector<smaps_data> maps = parse_smaps_data (buf.data (), "smaps-x");

  // The text holds four mapping headers; the fifth entry comes from the "Anonymous:" line without
  // a number, which is taken for a header after it fails as a counter.
  ASSERT_EQ (maps.size (), 5u);

  /* A file-backed mapping with anonymous pages counts as both.  */
  EXPECT_TRUE (maps[0].has_anonymous);
  // The 4 kB counter makes it anonymous although it has a file name.
  EXPECT_TRUE (maps[0].mapping_anon_p);
  EXPECT_TRUE (maps[0].mapping_file_p);
  EXPECT_TRUE (maps[0].vmflags.initialized_p);
  // Comes from "dd" in the VmFlags line; the other flags on that line set nothing that is checked
  // here.
  EXPECT_TRUE (maps[0].vmflags.exclude_coredump);
  EXPECT_FALSE (maps[0].vmflags.shared_mapping);
  EXPECT_TRUE (maps[0].exec && maps[0].priv && !maps[0].write);

  /* A counter of 0 leaves it file-backed only.  */
  EXPECT_TRUE (maps[1].has_anonymous);
  EXPECT_FALSE (maps[1].mapping_anon_p);
  EXPECT_TRUE (maps[1].vmflags.shared_mapping);
  EXPECT_TRUE (maps[1].vmflags.memory_tagging);
  EXPECT_TRUE (maps[1].vmflags.io_page);
  EXPECT_TRUE (maps[1].vmflags.uses_huge_tlb);
  EXPECT_EQ (maps[1].offset, 0x1000u);

  /* A counter without its number is reported; the mapping stays, the
     line that failed is read as a mapping, and so is the one after it.  */
  EXPECT_TRUE (maps[2].mapping_anon_p);
  // Reading "Anonymous:" as a hexadecimal address takes the "A" and stops at the "n", hence 0xa.
  EXPECT_EQ (maps[3].start_address, 0xau);
  EXPECT_EQ (maps[4].filename, "/lib/x");
  // False means that no counter was seen. The second mapping has one with the value 0, and there
  // the field is true.
  EXPECT_FALSE (maps[4].has_anonymous);
  EXPECT_NE (warnings.text ().find ("Error parsing {s,}maps file 'smaps-x' "
				    "number"), std::string::npos)
    << warnings.text ();
}

TEST (LinuxMaps, DumpDecisions)
{
  // With initialized_p at 0, this stands for a mapping whose VmFlags are not known, so the filter
  // and the kind of mapping decide.
  smaps_vmflags none {};
  smaps_vmflags dd {};
  dd.initialized_p = 1;
  dd.exclude_coredump = 1;
  smaps_vmflags io {};
  io.initialized_p = 1;
  io.io_page = 1;
  // Differs from huge_private in shared_mapping alone. Both cases pass priv as 1, so the different
  // results show that sharing is taken from the flag here.
  smaps_vmflags huge_shared {};
  huge_shared.initialized_p = 1;
  huge_shared.uses_huge_tlb = 1;
  huge_shared.shared_mapping = 1;
  smaps_vmflags huge_private {};
  huge_private.initialized_p = 1;
  huge_private.uses_huge_tlb = 1;

  // Bits 0, 1, 4 and 5. The value 0x7f used in some cases has all seven low bits set, so a mapping
  // refused under it is refused by its flags, not by the filter.
  const filter_flags dflt = 0x33;
  struct Case
  {
    const char *what;
    filter_flags filter;
    const smaps_vmflags *v;
    int priv, anon, file;
    const char *name;
    ULONGEST offset;
    int dump;
  };
  // The cases fix an order of precedence. "[vdso]" is dumped even with the I/O flag set, whereas
  // other I/O mappings and those marked "dd" are left out even under 0x7f. After that the filter
  // decides: the shared file mapping is dropped under 0x33 and dumped under 0x7f, and a private
  // file mapping is dumped under 0x33 only if it has anonymous pages.
  const Case cases[] = {
    { "vdso", dflt, &io, 1, 1, 0, "[vdso]", 0, 1 },
    { "io", 0x7f, &io, 1, 1, 0, "", 0, 0 },
    { "dd", 0x7f, &dd, 1, 1, 0, "", 0, 0 },
    { "huge shared", dflt, &huge_shared, 1, 1, 0, "", 0, 0 },
    { "huge private", dflt, &huge_private, 1, 1, 0, "", 0, 1 },
    { "anonymous private", dflt, &none, 1, 1, 0, "", 0, 1 },
    { "file private, data at an offset", dflt, &none, 1, 0, 1, "/lib/x",
      0x1000, 0 },
    { "file private with anonymous pages", dflt, &none, 1, 1, 1, "/lib/x",
      0x1000, 1 },
    { "file shared", dflt, &none, 0, 0, 1, "/lib/x", 0x1000, 0 },
    { "file shared, all", 0x7f, &none, 0, 0, 1, "/lib/x", 0x1000, 1 },
    { "anonymous shared", dflt, &none, 0, 1, 0, "", 0, 1 },
  };
  for (const Case &c : cases)
    {
      EXPECT_EQ (dump_mapping_p (c.filter, c.v, c.priv, c.anon, c.file, c.name,
  			       0x1000, c.offset), c.dump) << c.what;
    }
}

// A malformed note is expected to give a warning, not an exception. Of the bad notes, only the one
// with too many names still delivers its mappings; the others must deliver none, so nothing
// half-read reaches the callbacks.
TEST (LinuxCoreNotes, FileMappingNotesOfAllShapes)
{
  struct Case
  {
    const char *core;
    const char *warning;
    std::vector<std::string> mappings;
  };
  const Case cases[] = {
    { "core-ntfile-good.core", nullptr,
      { "0 0x400000 0x401000 0x0 /usr/bin/prog",
	"1 0x7f0000000000 0x7f0000002000 0x3000 /lib/libx.so" } },
    { "core-ntfile-hugecount.core",
      "malformed note - too short for supplied file count", {} },
    { "core-ntfile-fewnames.core",
      "malformed note - filename area is too small", {} },
    { "core-ntfile-morenames.core",
      "malformed note - filename area is too big",
      { "0 0x400000 0x401000 0x0 /usr/bin/prog",
	"1 0x7f0000000000 0x7f0000002000 0x3 /lib/libx.so" } },
    { "core-ntfile-noterm.core", "malformed note - does not end with \\0",
      {} },
    { "core-ntfile-short.core", "malformed core note - too short for header",
      {} },
  };
  struct vornarch *arch = linux_arch ("i386:x86-64");
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.core);
      vorn_bfd_ref_ptr cbfd = vorn_bfd_open (test_program (c.core).c_str (),
					     nullptr);
      // A core that cannot be opened ends the whole test, not just this case.
      ASSERT_NE (cbfd, nullptr);
      ASSERT_TRUE (bfd_check_format (cbfd.get (), bfd_core));

      std::vector<std::string> seen;
      // Starts at the largest value, so that a count callback that is never called cannot pass for
      // a real count.
      ULONGEST count = ~(ULONGEST) 0;
      // Made anew for each case, so a warning from one core cannot satisfy the next.
      captured_warnings warnings;
      linux_read_core_file_mappings
	(arch, cbfd.get (),
	 [&] (ULONGEST n) { count = n; },
	 [&] (int num, ULONGEST start, ULONGEST end, ULONGEST file_ofs,
	      const char *filename, const bfd_build_id *build_id)
	   {
	     // Each mapping becomes one line of text, which lets a whole list be compared at once and
	     // makes a mismatch readable.
	     seen.push_back (string_printf ("%d %s %s %s %s", num,
					    hex_string (start),
					    hex_string (end),
					    hex_string (file_ofs), filename));
	   });

      EXPECT_EQ (seen, c.mappings);
      // The count is checked only where mappings are expected; for the other notes it is left open
      // whether the count callback runs.
      if (!c.mappings.empty ())
        {
  	EXPECT_EQ (count, c.mappings.size ());
        }
      if (c.warning != nullptr)
        {
  	EXPECT_NE (warnings.text ().find (c.warning), std::string::npos)
  	  << warnings.text ();
        }
      else
        {
  	// The good note must be read without any warning at all.
  	EXPECT_EQ (warnings.text (), "");
        }
    }
}

} // namespace

namespace {

// Turns a report, including one that ends in an error, into a single string, so that one table can
// hold the expected text of both outcomes.
class LinuxInfoProcTest : public LinuxProcessTest
{
protected:
  /* What the live report prints for ARGS and WHAT.  */
  std::string report (const char *args, enum info_proc_what what)
  {
    // Declared outside the try block, so text printed before an error is still there when the
    // handler adds to it.
    std::string out;
    try
      {
	string_file file;
	ui_file *saved = vorn_stdout;
	vorn_stdout = &file;
	try
	  {
	    vornarch_info_proc (target_vornarch (), args, what);
	  }
	catch (...)
	  {
	    // The stream is a local of the enclosing block and is gone by the time the outer handler
	    // runs. Both restoring vorn_stdout and copying the text must therefore happen here, before
	    // the exception goes on.
	    vorn_stdout = saved;
	    out = file.string ();
	    throw;
	  }
	vorn_stdout = saved;
	out = file.string ();
      }
    catch (const vorn_exception_error &ex)
      {
	// Appended, not assigned. The "4711 extra" case expects the error alone, so the arguments must
	// be checked before anything is printed.
	out += std::string ("error: ") + ex.what ();
      }
    return out;
  }
};

TEST_F (LinuxInfoProcTest, LiveReports)
{
  // The length is given because the text contains zero bytes; without it the string would end
  // after "a". The report shows the inner zero as a blank and drops the last one, giving 'a b'.
  target.files["/proc/4711/cmdline"] = std::string ("a\0b\0", 4);
  target.links["/proc/4711/cwd"] = "/home/me";
  target.links["/proc/4711/exe"] = "/bin/a";
  target.files["/proc/4711/maps"]
    = "00400000-00401000 r-xp 00000000 08:01 10 /bin/a\n"
      "7ffd1000-7ffd2000 rw-p 00000000 00:00 0 [stack]\n";
  // The name itself has parentheses, so it must be taken up to the last ")" to give "a (x) b". The
  // line also stops early, and the report is expected to end with its last value.
  target.files["/proc/4711/stat"]
    = "4711 (a (x) b) S 1 4711 4711 0 -1 4194560 5 6";

  struct Case
  {
    const char *args;
    enum info_proc_what what;
    std::string expected;
  };
  // Blanks after the pid are accepted, but a further word is an error. In the stat report the -1
  // is printed as an unsigned 64-bit number, 18446744073709551615, and the flags 4194560 appear in
  // hexadecimal as 0x400100.
  const Case cases[] = {
    { nullptr, IP_MINIMAL,
      "process 4711\ncmdline = 'a b'\ncwd = '/home/me'\nexe = '/bin/a'\n" },
    { "4711   ", IP_EXE, "process 4711\nexe = '/bin/a'\n" },
    { "4711 extra", IP_EXE, "error: Too many parameters: extra" },
    { nullptr, IP_FILES, "process 4711\n" },
    { nullptr, IP_MAPPINGS,
      "process 4711\nMapped address spaces:\n\n"
      "          Start Addr           End Addr       Size     Offset  "
      "Perms  objfile\n"
      "            0x400000           0x401000     0x1000        0x0  "
      "r-xp   /bin/a\n"
      "          0x7ffd1000         0x7ffd2000     0x1000        0x0  "
      "rw-p   [stack]\n" },
    { nullptr, IP_STAT,
      "process 4711\nProcess: 4711\nExec file: a (x) b\nState: S\n"
      "Parent process: 1\nProcess group: 4711\nSession id: 4711\n"
      "TTY: 0\nTTY owner process group: 18446744073709551615\n"
      "Flags: 0x400100\nMinor faults (no memory page): 5\n"
      "Minor faults, children: 6\n" },
  };
  // A null args cannot be streamed as a string, hence the "(none)" in the failure text.
  for (const Case &c : cases)
    EXPECT_EQ (report (c.args, c.what), c.expected)
      << (c.args != nullptr ? c.args : "(none)") << " " << c.what;

  /* Files that cannot be read are named and the rest goes on.  */
  target.files.erase ("/proc/4711/cmdline");
  target.links.erase ("/proc/4711/cwd");
  // Discards warnings left from the cases above, so the text compared below belongs to the next
  // report alone.
  warnings ();
  EXPECT_EQ (report (nullptr, IP_MINIMAL),
	     "process 4711\nexe = '/bin/a'\n");
  EXPECT_EQ (warnings (),
	     "\nwarning: unable to open /proc file '/proc/4711/cmdline'\n"
	     "\nwarning: unable to read link '/proc/4711/cwd'\n");
}

} // namespace

namespace {

class LinuxDisplacedStepTest : public LinuxProcessTest
{
};

TEST_F (LinuxDisplacedStepTest, BuffersFollowTheEntryPoint)
{
  struct vornarch *arch = target_vornarch ();
  // Pairs of type and value: 9 is AT_ENTRY and 0 ends the vector. An x86 breakpoint instruction is
  // one byte long, so two of them move 0x401000 to 0x401002.
  target.set_auxv ({ { 9, 0x401000 }, { 0, 0 } });
  /* Two breakpoint instructions after the entry: the entry may hold
     one.  */
  EXPECT_EQ (linux_displaced_step_location (arch), 0x401002u);

  // This vector holds just the page size, so the entry point cannot be found.
  target.set_auxv ({ { 6, 4096 }, { 0, 0 } });
  // Sent after the vector has changed and before the next lookup, which must not answer from the
  // entry point used above.
  vorn::observers::inferior_appeared.notify (inf);
  std::string error;
  try
    {
      // The result is ignored because an exception is expected; if none comes, error stays empty
      // and the comparison after the handler fails.
      linux_displaced_step_location (arch);
    }
  catch (const vorn_exception_error &ex)
    {
      // The error code is checked apart from the text, since a caller can act on the code to tell
      // an unsupported feature from other errors.
      EXPECT_EQ (ex.error, NOT_SUPPORTED_ERROR);
      error = ex.what ();
    }
  EXPECT_EQ (error, "Cannot find AT_ENTRY auxiliary vector entry.");

  /* The x86-64 Linux architecture steps out of line in two buffers.  */
  EXPECT_TRUE (vornarch_displaced_step_prepare_p (linux_arch ("i386:x86-64")));
}

} // namespace
