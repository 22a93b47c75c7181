// The architecture vector: creation and verification defaults, invalid
// members, accessor checks and traces, the dump, the registry's lookup
// and most-recently-used order, "set architecture" and "set endian", the
// GPU machine table, and the lane and address-space members of a GPU
// family registered only here.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-setshow.h"
#include "vorn/command.h"
#include "vorn/solib-target.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "tests/vorn/test_arch.h"
#include "tests/vorn/test_console.h"
#include "tests/vorn/test_errors.h"

// Declared outside the unnamed namespace on purpose: inside it these would name new functions
// local to this file, with no definition to link against.
void _initialize_cli_interp ();
void _initialize_vorn_osabi ();
void _initialize_vornarch_utils ();

namespace {

// Registration happens once for the suite and stays in process-wide tables, while the console
// streams are fresh for each test. A test that changes a global setting must therefore put it back
// itself, apart from the debug level, which TearDown resets.
class VornarchTest : public ::testing::Test
{
protected:
  // Runs once and not per test, because the families and commands go into tables that outlive a
  // single test.
  static void SetUpTestSuite ()
  {
    /* The GPU family first, so that "set architecture" offers its
       machines.  */
    test_arch::register_family ();
    test_arch::init ();
    _initialize_cli_interp ();
    _initialize_vorn_osabi ();
    _initialize_vornarch_utils ();
  }

  void SetUp () override
  {
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    // Must follow the three tmpfile calls, since the console writes to these streams from here on.
    install_test_console (m_in, m_out, m_err);
  }

  void TearDown () override
  {
    // Reset here because a test may return early from a failed ASSERT with tracing still on, which
    // would add trace text to the next test's output.
    vornarch_debug = 0;
    // Cleared before the files are closed, so that the globals no longer lead to a console whose
    // streams are gone.
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
  }

  std::string take_stdout ()
  {
    // Text may still sit in the debugger's own stream; flushing moves it to the file that is read
    // next.
    vorn_stdout->flush ();
    return take_stream (m_out);
  }

  std::string take_stderr ()
  {
    vorn_stderr->flush ();
    return take_stream (m_err);
  }

  // The log and the error stream both end up in m_err. Taking either one also takes what the other
  // has written, so a test drains the file before it produces the text it wants to compare.
  std::string take_stdlog ()
  {
    vorn_stdlog->flush ();
    return take_stream (m_err);
  }

  /* Run the "set" or "show" command LINE; its error text, or "".  */
  std::string run (const char *line)
  {
    try
      {
	bool set = startswith (line, "set ");
	// Skips "set " (4 characters) or "show " (5). For "set endian big" P starts at "endian big",
	// and lookup_cmd then moves it past the command name to leave "big" as the argument. A line
	// without the "set " prefix is taken as a "show" command.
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
	// The message becomes the result, so a table of cases can compare failures and successes in
	// the same way.
	return ex.what ();
      }
    return "";
  }

  FILE *m_in, *m_out, *m_err;
};

TEST_F (VornarchTest, VerificationDefaults)
{
  // The setup callback does nothing, so the values below come from creation, verification and the
  // test family alone.
  vornarch *arch = test_arch::make ([] (vornarch *) {});

  EXPECT_EQ (vornarch_ptr_bit (arch), 32);
  EXPECT_EQ (vornarch_addr_bit (arch), 32);
  // Derived from the pointer size: 32 bits / 8 = 4 bytes.
  EXPECT_EQ (vornarch_dwarf2_addr_size (arch), 4);
  EXPECT_EQ (vornarch_char_signed (arch), 1);
  EXPECT_EQ (vornarch_wchar_signed (arch), 1);
  EXPECT_EQ (vornarch_long_double_format (arch), floatformats_ieee_double);
  EXPECT_EQ (vornarch_half_format (arch), floatformats_ieee_half);
  EXPECT_EQ (vornarch_bfloat16_format (arch), floatformats_bfloat16);
  EXPECT_EQ (vornarch_so_ops (arch), &solib_target_so_ops);
  EXPECT_EQ (vornarch_call_dummy_location (arch), AT_ENTRY_POINT);
  // No stack pointer register was given; -1 is not a valid register number, so it can stand for
  // none.
  EXPECT_EQ (vornarch_sp_regnum (arch), -1);

  /* The flat address space of a CPU.  */
  EXPECT_EQ (vornarch_address_space_id_from_core_address (arch, 0x1234), 0u);
  EXPECT_EQ (vornarch_segment_address_from_core_address (arch, 0x1234),
	     0x1234u);
  EXPECT_EQ (vornarch_dwarf_address_space_to_address_space_id (arch, 7), 7u);
  EXPECT_EQ (vornarch_address_scope (arch, 0x10), ADDRESS_SCOPE_PROCESS);
  // Space 0 is the default one and passes quietly; the GPU test below covers the warning for other
  // spaces.
  EXPECT_EQ (vornarch_segment_address_to_core_address (arch, 0, 0x20),
	     0x20u);

  /* A set value survives verification; only creation markers change.  */
  vornarch *wide = test_arch::make ([] (vornarch *a)
    {
      set_vornarch_ptr_bit (a, 64);
      set_vornarch_addr_bit (a, 48);
      set_vornarch_char_signed (a, 0);
    });
  EXPECT_EQ (vornarch_addr_bit (wide), 48);
  // Follows the pointer size and not the address size: 64 / 8 = 8, where 48 / 8 would give 6.
  EXPECT_EQ (vornarch_dwarf2_addr_size (wide), 8);
  // An explicit 0 is kept, so the marker for "not set" has to be a value other than 0; otherwise
  // the default of 1 would replace it.
  EXPECT_EQ (vornarch_char_signed (wide), 0);
}

TEST_F (VornarchTest, InvalidMembers)
{
  struct Case
  {
    std::function<void (vornarch *)> setup;
    const char *message;
  };
  // Each message lists the bad members together, so verification does not stop at the first. The
  // last case sets register_name last but sees it reported first: the order is that of
  // verification, not of the setters.
  const Case cases[] = {
    { [] (vornarch *a)
      {
	set_vornarch_num_regs (a, -1);
	set_vornarch_register_type (a, nullptr);
      },
      "verify_vornarch: the following are invalid ...\n\tnum_regs"
      "\n\tregister_type" },
    { [] (vornarch *a)
      {
	// Preparing a displaced step without a way to finish it is invalid, so setting this member
	// alone makes the other one required.
	set_vornarch_displaced_step_prepare
	  (a, [] (vornarch *, thread_info *, CORE_ADDR &)
	   { return DISPLACED_STEP_PREPARE_STATUS_CANT; });
      },
      "verify_vornarch: the following are invalid ...\n\t"
      "displaced_step_finish" },
    { [] (vornarch *a)
      {
	set_vornarch_skip_prologue (a, nullptr);
	set_vornarch_inner_than (a, nullptr);
	set_vornarch_register_name (a, nullptr);
      },
      "verify_vornarch: the following are invalid ...\n\tregister_name"
      "\n\tskip_prologue\n\tinner_than" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.message);
      // The vector is verified while it is being made, so the internal error is raised inside make
      // and caught there by the helper.
      EXPECT_EQ (internal_error_of ([&] { test_arch::make (c.setup); }),
		 c.message);
    }
}

TEST_F (VornarchTest, PredicatesAndAccessorChecks)
{
  vornarch *bare = test_arch::make ([] (vornarch *) {});
  vornarch *lanes = test_arch::make ([] (vornarch *a)
    {
      set_vornarch_supported_lanes_count
	(a, [] (vornarch *, thread_info *) { return 64; });
      set_vornarch_max_insn_length (a, 8);
      set_vornarch_num_pseudo_regs (a, 2);
    });

  EXPECT_FALSE (vornarch_read_pc_p (bare));
  // A member with a predicate has no usable default. Callers must ask the _p function first,
  // because the accessor asserts instead of returning something harmless.
  EXPECT_EQ (internal_error_of ([&] { vornarch_read_pc (bare, nullptr); }),
	     "vornarch_read_pc: Assertion `vornarch->read_pc != NULL' "
	     "failed.");
  EXPECT_FALSE (vornarch_max_insn_length_p (bare));
  // For a plain value, 0 plays the part that a null pointer plays for a function: it means not
  // set, and the accessor refuses to return it.
  EXPECT_EQ (internal_error_of ([&] { vornarch_max_insn_length (bare); }),
	     "vornarch_max_insn_length: Assertion "
	     "`vornarch->max_insn_length != 0' failed.");
  EXPECT_TRUE (vornarch_max_insn_length_p (lanes));
  EXPECT_EQ (vornarch_max_insn_length (lanes), 8u);

  /* Used lanes default to the supported ones.  */
  EXPECT_EQ (vornarch_used_lanes_count (bare, nullptr), 0);
  // LANES set only the supported count, so its 64 is used here as well; BARE set neither and gets
  // 0. The null thread is acceptable because the callback does not look at it.
  EXPECT_EQ (vornarch_used_lanes_count (lanes, nullptr), 64);

  /* Register names: raw and pseudo registers are numbered, no more.  */
  EXPECT_EQ (vornarch_num_cooked_regs (lanes), 2);
  // There are 0 raw and 2 pseudo registers, so 0 and 1 are valid numbers and 2 is the first one
  // refused. A register without a name has an empty string, not a null pointer.
  EXPECT_STREQ (vornarch_register_name (lanes, 1), "");
  EXPECT_EQ (internal_error_of ([&] { vornarch_register_name (lanes, 2); }),
	     "vornarch_register_name: Assertion `regnr < "
	     "vornarch_num_cooked_regs (vornarch)' failed.");
  vornarch *null_names = test_arch::make ([] (vornarch *a)
    {
      set_vornarch_num_regs (a, 1);
      // The cast gives the lambda the return type const char *, which the member's function type
      // needs; a bare nullptr would not convert.
      set_vornarch_register_name (a, [] (vornarch *, int)
				  { return (const char *) nullptr; });
    });
  EXPECT_EQ (internal_error_of ([&]
	       { vornarch_register_name (null_names, 0); }),
	     "vornarch_register_name: Assertion `result != nullptr' failed.");

  /* Freeing is for vectors that were never adopted.  */
  EXPECT_EQ (internal_error_of ([&] { vornarch_free (bare); }),
	     "vornarch_free: Assertion `!arch->initialized_p' failed.");
}

TEST_F (VornarchTest, AccessorTraceAtLevelTwo)
{
  vornarch *arch = test_arch::make ([] (vornarch *) {});
  // Drops whatever making the vector logged, so that the comparisons below see only the accessor
  // calls.
  take_stdlog ();

  // Level 1 is enough for the lookup trace tested further down, so single accessors must stay
  // silent at it.
  vornarch_debug = 1;
  vornarch_int_bit (arch);
  EXPECT_EQ (take_stdlog (), "");

  vornarch_debug = 2;
  vornarch_int_bit (arch);
  vornarch_addr_bits_remove (arch, 0x10);
  vornarch_byte_order (arch);
  /* Predicates do not trace.  */
  vornarch_read_pc_p (arch);
  EXPECT_EQ (take_stdlog (),
	     "vornarch_int_bit called\n"
	     "vornarch_addr_bits_remove called\n"
	     "vornarch_byte_order called\n");
}

/* The dump with host addresses replaced, so that it compares.  */
std::string
dump_text (vornarch *arch)
{
  string_file file;
  vornarch_dump (arch, &file);
  // The pattern also matches plain hexadecimal values, not just host addresses, so a member such
  // as decr_pc_after_break comes out as ADDR and its real value has to be checked in the raw dump.
  return std::regex_replace (file.string (), std::regex ("0x[0-9a-f]+"),
			     "ADDR");
}

/* The value of member NAME in DUMP.  */
std::string
dump_line (const std::string &dump, const std::string &name)
{
  std::string key = "vornarch_dump: " + name + " = ";
  // The leading newline ties the match to the start of a line, and the " = " in the key stops a
  // short name from matching a longer one. The very first line of the dump has no newline before
  // it and cannot be found this way.
  size_t at = dump.find ("\n" + key);
  if (at == std::string::npos)
    return "<missing>";
  // AT is the position of the newline, so one more than the key length is skipped. For "osabi" the
  // key has 23 characters: a newline at 100 puts the value at 124.
  at += 1 + key.size ();
  // If the last line has no newline, find returns npos and the length becomes huge, which substr
  // cuts down to the rest of the text.
  return dump.substr (at, dump.find ('\n', at) - at);
}

TEST_F (VornarchTest, DumpGolden)
{
  // Lists ended by a null pointer. They are static so that the lambda can use them without a
  // capture and so that they outlive this function, as the vector is not freed here.
  static const char *const two_prefixes[] = { "$", "#", nullptr };
  static const char *const no_prefixes[] = { nullptr };
  vornarch *arch = test_arch::make ([] (vornarch *a)
    {
      set_vornarch_stap_integer_prefixes (a, two_prefixes);
      set_vornarch_stap_register_prefixes (a, no_prefixes);
      set_vornarch_decr_pc_after_break (a, 0x1f);
      set_vornarch_gcore_bfd_target (a, "elf64-x86-64");
      set_vornarch_long_double_format (a, floatformats_i387_ext);
      set_vornarch_long_double_bit (a, 128);
    });
  std::string dump = dump_text (arch);

  struct Case
  {
    const char *member;
    const char *text;
  };
  // An empty list prints as nothing, while a list that was never set prints as "(null)". An unset
  // function such as read_pc still shows "<ADDR>" because its null address is masked too, so only
  // the predicate line tells whether it is set.
  const Case cases[] = {
    { "bfd_arch_info", "amdgcn:gfx9k2" },
    { "byte_order", "1" },
    { "osabi", "5" },
    { "long_double_format", "floatformat_i387_ext" },
    { "double_format", "floatformat_ieee_double_little" },
    { "wchar_signed", "1" },
    { "decr_pc_after_break", "ADDR" },
    { "frame_args_skip", "ADDR" },
    { "gcore_bfd_target", "elf64-x86-64" },
    { "xml_syscall_file", "(null)" },
    { "stap_integer_prefixes", "$, #" },
    { "stap_register_prefixes", "" },
    { "stap_integer_suffixes", "(null)" },
    { "disassembler_options", "(null)" },
    { "vornarch_read_pc_p ()", "0" },
    { "read_pc", "<ADDR>" },
    { "vornarch_gcore_bfd_target_p ()", "1" },
    { "so_ops", "ADDR" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (dump_line (dump, c.member), c.text) << c.member;

  /* CORE_ADDR members are hexadecimal without leading zeros.  */
  string_file raw;
  // Dumped again without the masking, which would have hidden the value looked for here.
  vornarch_dump (arch, &raw);
  EXPECT_NE (raw.string ().find ("decr_pc_after_break = 0x1f\n"),
	     std::string::npos);

  /* The whole text, in record order, every predicate line just before its
     member.  */
  std::string golden_path = std::string (VORN_TEST_SOURCE_DIR)
			    + "/golden/vornarch_dump.txt";
  FILE *golden = fopen (golden_path.c_str (), "r");
  ASSERT_NE (golden, nullptr) << golden_path;
  std::string expected;
  char buf[4096];
  size_t n;
  // Read in chunks of up to 4096 bytes; N is the number of bytes really read, so the short last
  // chunk is appended without stale data from the buffer.
  while ((n = fread (buf, 1, sizeof buf, golden)) > 0)
    expected.append (buf, n);
  fclose (golden);
  // An exact comparison, so adding, removing or reordering a dumped member means updating the
  // golden file as well.
  EXPECT_EQ (dump, expected);
}

TEST_F (VornarchTest, LookupReusesInMostRecentlyUsedOrder)
{
  vornarch_info info;
  // The first lookup has to create a vector, so this machine must not have been looked up earlier
  // in the same process.
  info.bfd_arch_info = vorn_lookup_arch (bfd_arch_amdgcn,
					 bfd_mach_amdgcn_gfx1030);
  info.byte_order = BFD_ENDIAN_LITTLE;

  take_stdlog ();
  vornarch_debug = 1;
  vornarch *first = vornarch_find_by_info (info);
  std::string trace = take_stdlog ();
  // The expected text stops just before the new vector's address, which differs from run to run.
  // The OS ABI was not set above, so its line shows that the lookup fills in missing fields before
  // it searches.
  EXPECT_NE (trace.find ("vornarch_find_by_info: info.bfd_arch_info "
			 "amdgcn:gfx1030\n"
			 "vornarch_find_by_info: info.byte_order 1 (little)\n"
			 "vornarch_find_by_info: info.osabi 5 (GNU/Linux)\n"
			 "vornarch_find_by_info: info.abfd 0x0\n"
			 "vornarch_find_by_info: New architecture "),
	     std::string::npos) << trace;
  /* A new vector is dumped.  */
  EXPECT_NE (trace.find ("vornarch_dump: bfd_arch_info = amdgcn:gfx1030\n"),
	     std::string::npos);

  /* Fields the family does not compare give the same vector.  */
  info.byte_order_for_code = BFD_ENDIAN_BIG;
  EXPECT_EQ (vornarch_find_by_info (info), first);
  EXPECT_NE (take_stdlog ().find ("Previous architecture"),
	     std::string::npos);
  vornarch_debug = 0;

  /* A filled-in description names the defaults.  */
  vornarch_info empty;
  // The defaults come from the current settings, so this relies on no "set architecture" choice
  // being in force; the test that makes one returns to "auto" before it ends.
  vornarch_info_fill (&empty);
  EXPECT_STREQ (empty.bfd_arch_info->printable_name, "i386:x86-64");
  EXPECT_EQ (empty.osabi, VORN_OSABI_LINUX);
  EXPECT_EQ (empty.byte_order, BFD_ENDIAN_LITTLE);
  EXPECT_EQ (empty.byte_order_for_code, empty.byte_order);
}

TEST_F (VornarchTest, GpuMachineTable)
{
  struct Case
  {
    const char *text;
    const char *printable;
  };
  // A machine is found by its full name or without the family prefix, as "gfx9k1" shows. A null
  // PRINTABLE marks a name that must not be found.
  const Case cases[] = {
    { "amdgcn:gfx906", "amdgcn:gfx906" },
    { "gfx9k1", "amdgcn:gfx9k1" },
    { "amdgcn:gfx9k3", "amdgcn:gfx9k3" },
    { "i386:x86-64", "i386:x86-64" },
    { "amdgcn:gfx999", nullptr },
  };
  for (const Case &c : cases)
    {
      const bfd_arch_info *info = vorn_scan_arch (c.text);
      if (c.printable == nullptr)
	EXPECT_EQ (info, nullptr) << c.text;
      else
	{
	  ASSERT_NE (info, nullptr) << c.text;
	  EXPECT_STREQ (info->printable_name, c.printable);
	}
    }

  // Machine number 0 asks for the family's default entry, not for a particular machine.
  const bfd_arch_info *dflt = vorn_lookup_arch (bfd_arch_amdgcn, 0);
  ASSERT_NE (dflt, nullptr);
  EXPECT_TRUE (dflt->the_default);
  const bfd_arch_info *k2 = vorn_lookup_arch (bfd_arch_amdgcn,
					      bfd_mach_amdgcn_gfx9k2);
  const bfd_arch_info *k3 = vorn_lookup_arch (bfd_arch_amdgcn,
					      bfd_mach_amdgcn_gfx9k3);
  // Two different specific machines do not go together, which a null result reports. With the
  // family default on either side the specific machine is the answer, so both calls below return
  // K2.
  EXPECT_EQ (k2->compatible (k2, k3), nullptr);
  EXPECT_EQ (k2->compatible (k2, dflt), k2);
  EXPECT_EQ (dflt->compatible (dflt, k2), k2);

  /* The registered families offer their machines, GPU ones included.  */
  std::vector<const char *> names = vornarch_printable_names ();
  // The list holds C strings, so the names are compared by their text and not by their address.
  auto has = [&] (const char *name)
    {
      for (const char *n : names)
	if (strcmp (n, name) == 0)
	  return true;
      return false;
    };
  EXPECT_TRUE (has ("i386:x86-64"));
  EXPECT_TRUE (has ("amdgcn:gfx9k2"));
  EXPECT_TRUE (has ("amdgcn:gfx1032"));
}

TEST_F (VornarchTest, GpuLanesAndAddressSpaces)
{
  vornarch *gpu = test_arch::make ([] (vornarch *a)
    {
      set_vornarch_ptr_bit (a, 64);
      set_vornarch_supported_lanes_count
	(a, [] (vornarch *, thread_info *) { return 64; });
      // Differs from the supported count on purpose: getting 32 back proves that this function is
      // called and not the fallback to 64.
      set_vornarch_used_lanes_count
	(a, [] (vornarch *, thread_info *) { return 32; });
      // Bits 0 to 15 and 32 to 47 are set, so a mask cut down to 32 bits on its way through would
      // fail the comparison.
      set_vornarch_active_lanes_mask
	(a, [] (vornarch *, thread_info *) -> simd_lanes_mask_t
	    { return 0xffff0000ffffULL; });
      /* The space in the top byte, as the GPU encodes it.  */
      set_vornarch_address_space_id_from_core_address
	(a, [] (CORE_ADDR addr) -> arch_addr_space_id { return addr >> 56; });
      set_vornarch_segment_address_from_core_address
	(a, [] (CORE_ADDR addr) -> CORE_ADDR
	    { return addr & 0x00ffffffffffffffULL; });
      // The inverse of the two functions above. For 0x0300000000000040 the shift gives space 3,
      // the mask gives 0x40, and (3 << 56) | 0x40 is the first address again.
      set_vornarch_segment_address_to_core_address
	(a, [] (arch_addr_space_id id, CORE_ADDR addr) -> CORE_ADDR
	    { return (id << 56) | addr; });
      set_vornarch_address_spaces
	(a, [] (vornarch *) -> vorn::array_view<const arch_addr_space>
	    {
	      // Static because the returned view does not own its elements. Spaces 3 and 6 share the
	      // name "local" for the lookup by name below, and id 0 is left out so that it has no
	      // name.
	      static const std::vector<arch_addr_space> spaces
		= { { 1, "global" }, { 3, "local" }, { 5, "private_lane" },
		    { 6, "local" } };
	      return spaces;
	    });
      set_vornarch_address_scope
	(a, [] (vornarch *, CORE_ADDR addr)
	    {
	      switch (addr >> 56)
		{
		case 3: return ADDRESS_SCOPE_THREAD;
		case 5: return ADDRESS_SCOPE_LANE;
		default: return ADDRESS_SCOPE_PROCESS;
		}
	    });
    });

  EXPECT_EQ (vornarch_supported_lanes_count (gpu, nullptr), 64);
  EXPECT_EQ (vornarch_used_lanes_count (gpu, nullptr), 32);
  EXPECT_TRUE (vornarch_active_lanes_mask_p (gpu));
  EXPECT_EQ (vornarch_active_lanes_mask (gpu, nullptr), 0xffff0000ffffULL);

  struct Case
  {
    CORE_ADDR addr;
    arch_addr_space_id id;
    CORE_ADDR segment;
    enum address_scope scope;
    const char *name;
  };
  // The last address has a zero top byte: it belongs to space 0, which is missing from the table,
  // so its name is null while the other conversions still work.
  const Case cases[] = {
    { 0x0100000000001000ULL, 1, 0x1000, ADDRESS_SCOPE_PROCESS, "global" },
    { 0x0300000000000040ULL, 3, 0x40, ADDRESS_SCOPE_THREAD, "local" },
    { 0x0500000000000008ULL, 5, 0x8, ADDRESS_SCOPE_LANE, "private_lane" },
    { 0x0000000000401000ULL, 0, 0x401000, ADDRESS_SCOPE_PROCESS, nullptr },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.addr);
      arch_addr_space_id id
	= vornarch_address_space_id_from_core_address (gpu, c.addr);
      EXPECT_EQ (id, c.id);
      CORE_ADDR seg = vornarch_segment_address_from_core_address (gpu, c.addr);
      EXPECT_EQ (seg, c.segment);
      // Split and joined again, an address must come back unchanged.
      EXPECT_EQ (vornarch_segment_address_to_core_address (gpu, id, seg),
		 c.addr);
      EXPECT_EQ (vornarch_address_scope (gpu, c.addr), c.scope);
      const char *name = vornarch_address_space_id_to_name (gpu, id);
      if (c.name == nullptr)
	EXPECT_EQ (name, nullptr);
      else
	EXPECT_STREQ (name, c.name);
    }

  /* Names match exactly, the first of two alike wins.  */
  EXPECT_EQ (vornarch_name_to_address_space_id (gpu, "local"), 3u);
  EXPECT_FALSE (vornarch_name_to_address_space_id (gpu, "Local"));
  vornarch *cpu = test_arch::make ([] (vornarch *) {});
  // This vector was given no address-space list, so even a name the GPU knows is not found.
  EXPECT_FALSE (vornarch_name_to_address_space_id (cpu, "global"));

  /* A CPU's default warns for a space it does not have.  */
  take_stderr ();
  // Space 3 is dropped and the offset comes back as it was, so the warning is the only sign that
  // the space was ignored.
  EXPECT_EQ (vornarch_segment_address_to_core_address (cpu, 3, 0x20), 0x20u);
  EXPECT_NE (take_stderr ().find ("warning: This architecture doesn't "
				  "handle non-default address spaces.\n"),
	     std::string::npos);
}

TEST_F (VornarchTest, SetArchitectureAndEndian)
{
  // These knobs belong to the test family and are shared by the whole process; the end of the test
  // puts them back.
  test_arch::rejected_machines () = { bfd_mach_amdgcn_gfx906 };
  test_arch::little_endian_only () = true;
  take_stdout ();

  struct Case
  {
    const char *command;
    const char *error;
    const char *out;
  };
  // The order matters, since each command starts from the state the earlier ones left. After
  // gfx906 is refused, "show architecture" must still name gfx9k2. The refused "set endian big"
  // raises no error: it reports on the error stream, and the setting shown stays automatic.
  const Case cases[] = {
    { "show architecture", "",
      "The target architecture is set to \"auto\" (currently "
      "\"i386:x86-64\").\n" },
    { "set architecture amdgcn:gfx9k2", "",
      "The target architecture is set to \"amdgcn:gfx9k2\".\n" },
    /* A machine the family turns down fails and changes nothing.  */
    { "set architecture amdgcn:gfx906",
      "Architecture `amdgcn:gfx906' not recognized.", "" },
    { "show architecture", "",
      "The target architecture is set to \"amdgcn:gfx9k2\".\n" },
    { "set endian big", "", "The target endianness is set automatically "
      "(currently little endian).\n" },
    { "set endian little", "", "The target is set to little endian.\n" },
    { "show endian", "", "The target is set to little endian.\n" },
    { "set endian auto", "", "The target endianness is set automatically "
      "(currently little endian).\n" },
    { "set processor auto", "",
      "The target architecture is set to \"auto\" (currently "
      "\"i386:x86-64\").\n" },
    { "show osabi", "", "The current OS ABI is \"auto\" (currently "
      "\"GNU/Linux\").\nThe default OS ABI is \"GNU/Linux\".\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      EXPECT_EQ (run (c.command), c.error);
      EXPECT_EQ (take_stdout (), c.out);
    }
  // Read once after the loop, so it also proves that no other command wrote to the error stream.
  EXPECT_EQ (take_stderr (), "Big endian target not supported by VORN\n");
  EXPECT_STREQ (vornarch_bfd_arch_info (target_vornarch ())->printable_name,
		"i386:x86-64");
  // With "auto" in force no name counts as chosen by the user, even though the current vector does
  // have an architecture.
  EXPECT_EQ (selected_architecture_name (), nullptr);

  // The checks above are EXPECTs, which do not return on failure, so this reset is reached even
  // when a case fails.
  test_arch::rejected_machines ().clear ();
  test_arch::little_endian_only () = false;
}

} // namespace
