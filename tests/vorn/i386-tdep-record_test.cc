// The x86 instruction recorder on instruction bytes placed in a stopped
// thread's memory: which registers and memory ranges each instruction is
// recorded as changing, as the record's per-entry debug lines name them,
// and what it refuses.  Also the Linux system-call and signal recorders.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/amd64-linux-tdep.h"
#include "vorn/frame.h"
#include "vorn/i386-linux-tdep.h"
#include "vorn/i386-tdep.h"
#include "vorn/linux-record.h"
#include "vorn/record-full.h"
#include "vorn/record.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/vornarch.h"
#include "tests/vorn/x86_arch_fixture.h"

namespace {

// The refusal messages spell this address out as 0x401000, and the displacements of the %rip cases
// are computed from it, so it cannot change alone.
constexpr CORE_ADDR code_addr = 0x401000;
// The initial stack pointer. Pushes are expected below it: an 8-byte push is recorded at 0x7ff8.
constexpr CORE_ADDR stack_top = 0x8000;
// The mov to moffs64 carries this address in its instruction bytes, and the %rip cases are made to
// land on it.
constexpr CORE_ADDR data_addr = 0x600100;

/* What one recording added, as the debug lines show it.  */
struct recording
{
  // What the recorder returned: 0 for a recorded instruction, -1 for one refused or not readable.
  int result;
  /* The register names, sorted, each once.  */
  std::string regs;
  /* "ADDR:LEN" of each memory entry, in order.  */
  std::string mems;
  // How many end markers were added. A finished recording has exactly one, which closes its group
  // of entries; a failed one has none.
  int ends;
  /* Memory the recorder could not read, its own code included.  */
  int read_failures;
  // The lines that are neither empty nor start with a debug prefix, each with its newline, so a
  // case compares the whole message.
  std::string errors;
};

/* "%st" stands for st0-st7, "%ctl" for the eight x87 control
   registers.  */
std::string
expand (const std::string &names)
{
  // The set sorts and removes duplicates just as capture does with the recorded names, so a case
  // may list its registers in any order. "st0 %ctl rip" becomes "fctrl fioff fiseg fooff fop foseg
  // fstat ftag rip st0".
  std::istringstream in (names);
  std::set<std::string> set;
  std::string word;
  while (in >> word)
    {
      if (word == "%st")
	for (int i = 0; i < 8; i++)
	  set.insert ("st" + std::to_string (i));
      else if (word == "%ctl")
	for (const char *n : { "fctrl", "fstat", "ftag", "fiseg", "fioff",
			       "foseg", "fooff", "fop" })
	  set.insert (n);
      else
	set.insert (word);
    }
  std::string out;
  for (const std::string &n : set)
    out += (out.empty () ? "" : " ") + n;
  return out;
}

/* A stopped thread of ARCH with a stack, a data area and the registers
   the cases address them through.  */
class recorder_fixture
{
public:
  explicit recorder_fixture (vornarch *arch) : arch (arch), thread (arch)
  {
    // Recorded ranges are read from this memory, so it must exist. The part below the top holds
    // pushes and the signal frame of up to 1200 bytes; the part above holds the target of pop
    // (%rsp).
    for (CORE_ADDR a = stack_top - 0x1000; a < stack_top + 0x100; a++)
      thread.target.memory[a] = 0;
    // The area starts below data_addr because a bit offset of -1 addresses the word before it, and
    // reaches far enough above for the 512 bytes of fxsave and the areas of the two index
    // registers.
    for (CORE_ADDR a = data_addr - 0x100; a < data_addr + 0x800; a++)
      thread.target.memory[a] = 0;
    set ("sp", stack_top);
    set ("pc", code_addr);
    /* Addresses of 16-bit forms.  */
    for (CORE_ADDR a = 0x2300; a < 0x2400; a++)
      thread.target.memory[a] = 0;
    // The name must be found and its number must be below the raw register count; a lookup that
    // fails gives -1 and selects the 32-bit names.
    int rax = user_reg_map_name_to_regnum (arch, "rax", -1);
    is64 = rax >= 0 && rax < vornarch_num_regs (arch);
    const char *base = is64 ? "rbx" : "ebx";
    // The three pointers are 0x100 apart, so the address in a recorded entry tells which register
    // the recorder used.
    set (base, data_addr);
    set (is64 ? "rdi" : "edi", data_addr + 0x100);
    set (is64 ? "rsi" : "esi", data_addr + 0x200);
  }

  // "sp" and "pc" are resolved through the architecture, which lets both widths share those names.
  // Other names must be register names of the architecture; an unknown one fails the test here and
  // sets nothing.
  void set (const char *name, ULONGEST value)
  {
    std::string n = name;
    int regnum = n == "sp" ? vornarch_sp_regnum (arch)
		 : n == "pc" ? vornarch_pc_regnum (arch)
		 : user_reg_map_name_to_regnum (arch, name, -1);
    ASSERT_GE (regnum, 0) << name;
    thread.target.set (regnum, value);
    // The value was changed in the target, behind the register cache, so cached registers are
    // dropped and the recorder reads the new value.
    registers_changed ();
  }

  // Overwrites only as many bytes as it is given; what lies after them stays as it was.
  void put_code (const std::vector<vorn_byte> &bytes)
  {
    for (size_t i = 0; i < bytes.size (); i++)
      thread.target.memory[code_addr + i] = bytes[i];
  }

  /* Run RECORDER with the debug lines and the error stream captured.
     Without a console both are one stream; the debug lines are told
     apart by their prefix.  */
  template<typename F>
  recording capture (F recorder)
  {
    string_file log, err;
    scoped_restore save_log
      = make_scoped_restore (current_ui_vorn_stdlog_ptr (), (ui_file *) &log);
    scoped_restore save_err
      = make_scoped_restore (current_ui_vorn_stderr_ptr (), (ui_file *) &err);
    // At this level the recorder prints one line per register, memory range and end marker, which
    // is all the parsing below has to go on.
    scoped_restore save_debug = make_scoped_restore (&record_debug, 2u);

    recording r;
    // The streams and the debug level are redirected during this call and restored when capture
    // returns, also if it throws.
    r.result = recorder ();
    r.ends = 0;
    r.read_failures = 0;
    // Register names are collected sorted and once each, while memory entries keep their order and
    // their repetitions.
    std::set<std::string> regs;
    // Joining the two streams loses the order between them, which does no harm: each kind of line
    // is collected separately.
    std::istringstream lines (log.string () + err.string ());
    std::string line;
    while (std::getline (lines, line))
      {
	int num, len;
	char addr[64];
	// The order of the tests matters. A read failure also starts with "record: ", so it must be
	// counted before the last branch drops lines with that prefix. A refusal starts with "Process
	// record does", without the colon of the debug prefix, and so ends up in errors.
	if (sscanf (line.c_str (), "Process record: add register num = %d",
		    &num) == 1)
	  regs.insert (vornarch_register_name (arch, num));
	else if (sscanf (line.c_str (),
			 "Process record: add mem addr = %63s len = %d",
			 addr, &len) == 2)
	  r.mems += (r.mems.empty () ? "" : " ") + std::string (addr) + ":"
		    + std::to_string (len);
	else if (line == "Process record: add end to arch list.")
	  r.ends++;
	else if (line.rfind ("record: error reading memory", 0) == 0)
	  r.read_failures++;
	else if (line.rfind ("Process record: ", 0) != 0
		 && line.rfind ("record: ", 0) != 0 && !line.empty ())
	  r.errors += line + "\n";
      }
    for (const std::string &n : regs)
      r.regs += (r.regs.empty () ? "" : " ") + n;
    return r;
  }

  // Places BYTES at code_addr and records that one instruction. Nothing is executed, so the
  // registers and the data keep their values.
  recording record (const std::vector<vorn_byte> &bytes)
  {
    put_code (bytes);
    return capture ([&] ()
      {
	return i386_process_record (arch, get_current_regcache (),
				    code_addr);
      });
  }

  // Register numbers in the debug lines are turned into names through this architecture, so it
  // must be the one the recorder runs with.
  vornarch *arch;
  x86_fixture::stopped_thread thread;
  bool is64;
};

// Formats an address as the debug lines do, in lower case without padding, so that expected
// entries compare as text: stack_top - 8 gives "0x7ff8".
std::string
hex (CORE_ADDR addr)
{
  char buf[32];
  snprintf (buf, sizeof buf, "0x%" PRIx64, (uint64_t) addr);
  return buf;
}

/* A case: the bytes, register values to set first, and what is
   recorded.  An empty error text means none; a failed recording checks
   only the errors.  */
struct insn_case
{
  const char *what;
  std::vector<vorn_byte> bytes;
  // Applied after the fixture's own settings, so a case can replace the default rbx or ebx.
  std::vector<std::pair<const char *, ULONGEST>> regs;
  // Goes through expand, so the shorthands are allowed here. The pointer is not a copy: its text
  // must live as long as the case.
  const char *recorded_regs;
  std::string mems;
  // The exact error text, newlines included. If it is not empty, the case expects the recorder to
  // fail.
  std::string errors;
};

void
check_cases (vornarch *arch, const std::vector<insn_case> &cases)
{
  for (const insn_case &c : cases)
    {
      SCOPED_TRACE (c.what);
      // Each case gets a new thread, so registers and memory set for one case cannot affect the
      // next.
      recorder_fixture fx (arch);
      for (const auto &r : c.regs)
	fx.set (r.first, r.second);
      recording r = fx.record (c.bytes);
      EXPECT_EQ (r.errors, c.errors);
      // A refused instruction must return -1 and add no end marker. Entries made before the
      // refusal are not compared.
      if (!c.errors.empty ())
	{
	  EXPECT_EQ (r.result, -1);
	  EXPECT_EQ (r.ends, 0);
	  continue;
	}
      EXPECT_EQ (r.result, 0);
      EXPECT_EQ (r.regs, expand (c.recorded_regs));
      EXPECT_EQ (r.mems, c.mems);
      EXPECT_EQ (r.ends, 1);
    }
}

// Builds the final refusal line, with FIRST, a more specific message, before it. The opcode has at
// least two digits and otherwise no padding: 0x06 prints as "0x06", but 0x0f0b as "0xf0b".
std::string
refusal (uint64_t opcode, const char *first = "")
{
  char buf[200];
  snprintf (buf, sizeof buf, "%sProcess record does not support instruction "
	    "0x%02" PRIx64 " at address 0x401000.\n", first, opcode);
  return buf;
}

// The text "0x600100", to which cases append ":LEN". It is built before the tests run and needs
// only the constant and hex.
const std::string D = hex (data_addr);

TEST (I386RecordTest, GeneralInstructions64)
{
  const std::string rdi = hex (data_addr + 0x100);
  // The addresses can be worked out by hand. With rcx 3, (%rbx,%rcx,4) is 12 bytes past rbx. A
  // %rip displacement counts from the end of the instruction: 0x401000 + 10 + 0x1ff0f6 = 0x600100.
  // Bit 100 of a 64-bit operand is in word 100 / 64 = 1, so 8 bytes further on; bit -1 of a 32-bit
  // operand is 4 bytes before. In the first case REX.B turns register 1 of the ModRM byte into r9.
  const std::vector<insn_case> cases = {
    { "mov %rax,%r9 names r9, not rcx", { 0x49, 0x89, 0xc1 }, {},
      "r9 rip", "", "" },
    { "xchg %rax,%r10", { 0x49, 0x92 }, {}, "rax r10 rip", "", "" },
    { "bsf %ecx,%edx writes the ModRM reg register",
      { 0x0f, 0xbc, 0xd1 }, {}, "eflags rdx rip", "", "" },
    { "shll $3,(%rbx) writes 4 bytes at rbx", { 0xc1, 0x23, 0x03 }, {},
      "eflags rip", D + ":4", "" },
    { "mov %eax,(%rbx,%rcx,4)", { 0x89, 0x04, 0x8b }, { { "rcx", 3 } },
      "rip", hex (data_addr + 12) + ":4", "" },
    { "a 32-bit address truncates the register sum",
      { 0x67, 0x89, 0x03 }, { { "rbx", 0x100000000ull + data_addr } },
      "rip", D + ":4", "" },
    { "movl $imm,disp(%rip) counts from the end of the immediate",
      { 0xc7, 0x05, 0xf6, 0xf0, 0x1f, 0x00, 0x2a, 0x00, 0x00, 0x00 }, {},
      "rip", hex (code_addr + 10 + 0x1ff0f6) + ":4", "" },
    { "orb $imm8,disp(%rip)",
      { 0x80, 0x0d, 0xf9, 0xf0, 0x1f, 0x00, 0x01 }, {},
      "eflags rip", hex (code_addr + 7 + 0x1ff0f9) + ":1", "" },
    { "mov %sil,%dil with REX names rdi", { 0x40, 0x88, 0xf7 }, {},
      "rdi rip", "", "" },
    { "mov %al,%ah without REX writes rax", { 0x88, 0xc4 }, {},
      "rax rip", "", "" },
    { "mov $1,%ah", { 0xb4, 0x01 }, {}, "rax rip", "", "" },
    { "sete %sil", { 0x40, 0x0f, 0x94, 0xc6 }, {}, "eflags rip rsi", "",
      "" },
    { "sete %ah", { 0x0f, 0x94, 0xc4 }, {}, "eflags rax rip", "", "" },
    { "sete %r9b", { 0x41, 0x0f, 0x94, 0xc1 }, {}, "eflags r9 rip", "",
      "" },
    { "xchg %rax,%r8 is 90 with REX.B", { 0x41, 0x90 }, {}, "r8 rax rip",
      "", "" },
    { "nop", { 0x90 }, {}, "rip", "", "" },
    { "endbr64", { 0xf3, 0x0f, 0x1e, 0xfa }, {}, "rip", "", "" },
    { "push %rax", { 0x50 }, {}, "rip rsp", hex (stack_top - 8) + ":8", "" },
    { "push %ax", { 0x66, 0x50 }, {}, "rip rsp", hex (stack_top - 2) + ":2",
      "" },
    { "call rel32", { 0xe8, 0, 0, 0, 0 }, {}, "rip rsp",
      hex (stack_top - 8) + ":8", "" },
    { "call *(%rbx)", { 0xff, 0x13 }, {}, "eflags rip rsp",
      hex (stack_top - 8) + ":8", "" },
    { "pop (%rsp) stores above the popped word", { 0x8f, 0x04, 0x24 }, {},
      "rip rsp", hex (stack_top + 8) + ":8", "" },
    { "leave", { 0xc9 }, {}, "rbp rip rsp", "", "" },
    { "ret", { 0xc3 }, {}, "eflags rip rsp", "", "" },
    { "rep stos with rcx 0 changes nothing", { 0xf3, 0xaa },
      { { "rcx", 0 } }, "rip", "", "" },
    { "rep stosq: one element per step", { 0xf3, 0x48, 0xab },
      { { "rcx", 5 } }, "eflags rcx rdi rip", rdi + ":8", "" },
    { "stosb without rep runs once whatever rcx holds", { 0xaa },
      { { "rcx", 0 } }, "eflags rdi rip", rdi + ":1", "" },
    { "movsb", { 0xa4 }, {}, "eflags rdi rip rsi", rdi + ":1", "" },
    { "mov %rax,moffs64",
      { 0x48, 0xa3, 0x00, 0x01, 0x60, 0, 0, 0, 0, 0 }, {}, "rip",
      D + ":8", "" },
    { "a store through %fs is at an offset from fs_base",
      { 0x64, 0x89, 0x03 }, { { "fs_base", 0x100 } }, "rip",
      hex (data_addr + 0x100) + ":4", "" },
    { "a store through %gs is at an offset from gs_base",
      { 0x65, 0x48, 0xa3, 0x08, 0, 0, 0, 0, 0, 0, 0 },
      { { "gs_base", data_addr } }, "rip", hex (data_addr + 8) + ":8", "" },
    { "a store through %es is recorded without its memory",
      { 0x26, 0x89, 0x03 }, {}, "rip", "", "" },
    { "bts %rax,(%rbx) with bit 100 is in the second word",
      { 0x48, 0x0f, 0xab, 0x03 }, { { "rax", 100 } }, "eflags rip",
      D + ":8 " + hex (data_addr + 8) + ":8", "" },
    { "btc %eax,(%rbx) with bit -1 is in the word before",
      { 0x0f, 0xbb, 0x03 }, { { "rax", 0xffffffff } }, "eflags rip",
      D + ":4 " + hex (data_addr - 4) + ":4", "" },
    { "cmpxchg8b writes 8 bytes", { 0x0f, 0xc7, 0x0b }, {},
      "eflags rax rdx rip", D + ":8", "" },
    { "cmpxchg16b writes 16 bytes", { 0x48, 0x0f, 0xc7, 0x0b }, {},
      "eflags rax rdx rip", D + ":16", "" },
    { "xadd %eax,(%rbx)", { 0x0f, 0xc1, 0x03 }, {}, "eflags rax rip",
      D + ":4", "" },
    { "cpuid", { 0x0f, 0xa2 }, {}, "rax rbx rcx rdx rip", "", "" },
    { "mul %rbx", { 0x48, 0xf7, 0xe3 }, {}, "eflags rax rdx rip", "", "" },
    { "lea 8(%rbx),%rcx", { 0x48, 0x8d, 0x4b, 0x08 }, {}, "rcx rip", "",
      "" },

    { "lock nop is refused as 0x90", { 0xf0, 0x90 }, {}, "", "",
      refusal (0x90) },
    { "int 0x80 without a hook", { 0xcd, 0x80 }, {}, "", "",
      refusal (0xcd, "Process record does not support instruction "
	       "int 0x80.\n") },
    { "hlt", { 0xf4 }, {}, "", "",
      refusal (0xf4, "Process record does not support instruction "
	       "hlt.\n") },
    { "ud2", { 0x0f, 0x0b }, {}, "", "", refusal (0x0f0b) },
    { "push %es does not exist in 64-bit code", { 0x06 }, {}, "", "",
      refusal (0x06) },
    { "lea with a register operand", { 0x8d, 0xc0 }, {}, "", "",
      refusal (0x8dc0) },
    { "xsavec is not a cmpxchg8b", { 0x0f, 0xc7, 0x23 }, {}, "", "",
      refusal (0x0fc723) },
    { "sysret", { 0x0f, 0x07 }, {}, "", "",
      refusal (0x0f07, "Process record does not support instruction "
	       "sysret.\n") },
  };
  check_cases (x86_fixture::amd64_linux (0x207), cases);
}

TEST (I386RecordTest, GeneralInstructions32)
{
  // Some bytes mean something else here than in 64-bit code: 0x40 is inc %eax instead of a REX
  // prefix, and 0x06 exists. The 16-bit address keeps the low half of 0x12345, which is 0x2345.
  // Pusha stores eight 4-byte registers, 32 bytes. An fstat of 0x3800 puts 7 in the stack-top
  // field, so physical register 0 is st((0 - 7) mod 8) = st1.
  const std::vector<insn_case> cases = {
    { "mov %al,%ah writes eax", { 0x88, 0xc4 }, {}, "eax eip", "", "" },
    { "mov $1,%bh writes ebx", { 0xb7, 0x01 }, {}, "ebx eip", "", "" },
    { "inc %eax", { 0x40 }, {}, "eax eflags eip", "", "" },
    { "mov %ax,(%edi)", { 0x66, 0x89, 0x07 }, {}, "eip",
      hex (data_addr + 0x100) + ":2", "" },
    { "a 16-bit address wraps", { 0x67, 0x89, 0x07 },
      { { "ebx", 0x12345 } }, "eip", "0x2345:4", "" },
    { "pusha", { 0x60 }, {}, "eip esp", hex (stack_top - 32) + ":32", "" },
    { "popa", { 0x61 }, {}, "eax ebp ebx ecx edi edx eip esi esp", "", "" },
    { "push %es", { 0x06 }, {}, "eip esp", hex (stack_top - 4) + ":4", "" },
    { "int 0x80 sigreturn", { 0xcd, 0x80 }, { { "eax", 119 } },
      "eax ebp ebx ecx edi edx eflags eip esi esp", "", "" },
    { "int 0x80 with eax -1", { 0xcd, 0x80 }, { { "eax", 0xffffffff } },
      "", "", "Process record and replay target doesn't support syscall "
      "number -1\n" },
    /* An MMX register is the physical x87 register of its number.  */
    { "movq %mm1,%mm0 is st0 under a zero stack top",
      { 0x0f, 0x6f, 0xc1 }, {}, "st0 %ctl eip", "", "" },
    { "movq %mm1,%mm0 is st1 under stack top 7",
      { 0x0f, 0x6f, 0xc1 }, { { "fstat", 0x3800 } }, "st1 %ctl eip", "",
      "" },
    { "psllq $1,%mm2", { 0x0f, 0x73, 0xf2, 0x01 }, {}, "st2 %ctl eip", "",
      "" },
    { "bound", { 0x62, 0x03 }, {}, "", "",
      refusal (0x62, "Process record does not support instruction "
	       "bound.\n") },
  };
  check_cases (x86_fixture::i386_linux (0x207), cases);
}

TEST (I386RecordTest, FloatingPointAndVectorInstructions)
{
  // Instructions that push or pop the x87 stack are expected to record all of st0 to st7, since
  // moving the top renames every one of them; fxch and fcmovb leave the top alone and record just
  // the registers they write. Fnsave has two entries, 28 bytes of environment and 8 * 10 = 80
  // bytes of registers. Refusals show how the opcode is widened: prefix 66 with 0f 38 ff is
  // reported as 0x660f38ff.
  const std::vector<insn_case> cases = {
    { "fxch %st(0) records st0 once", { 0xd9, 0xc8 }, {},
      "st0 %ctl rip", "", "" },
    { "fxch %st(3)", { 0xd9, 0xcb }, {}, "st0 st3 %ctl rip", "", "" },
    { "fcmovb %st(0),%st", { 0xda, 0xc0 }, {}, "st0 %ctl rip", "", "" },
    { "fld1 pushes", { 0xd9, 0xe8 }, {}, "%st %ctl rip", "", "" },
    { "fstpl (%rbx)", { 0xdd, 0x1b }, {}, "%st %ctl rip", D + ":8", "" },
    { "fstpt (%rbx) stores 10 bytes", { 0xdb, 0x3b }, {}, "%st %ctl rip",
      D + ":10", "" },
    { "fisttps (%rbx) stores 2 bytes and pops", { 0xdf, 0x0b }, {},
      "%st %ctl rip", D + ":2", "" },
    { "fisttpl (%rbx) stores 4 bytes", { 0xdb, 0x0b }, {}, "%st %ctl rip",
      D + ":4", "" },
    { "fnsave", { 0xdd, 0x33 }, {}, "%st %ctl rip",
      D + ":28 " + hex (data_addr + 28) + ":80", "" },
    { "fucomi sets eflags", { 0xdb, 0xe9 }, {}, "eflags %ctl rip", "", "" },
    { "fsubr %st,%st(2) writes st(2)", { 0xdc, 0xe2 }, {},
      "st2 %ctl rip", "", "" },
    { "fnstsw %ax", { 0xdf, 0xe0 }, {}, "rax rip", "", "" },
    { "emms", { 0x0f, 0x77 }, {}, "ftag rip", "", "" },
    { "the 64-bit vector has no MMX registers to record",
      { 0x0f, 0x6f, 0xc1 }, {}, "", "", refusal (0x0f6f) },
    { "movaps %xmm1,%xmm0", { 0x0f, 0x28, 0xc1 }, {}, "rip xmm0", "", "" },
    { "movaps %xmm1,%xmm8", { 0x44, 0x0f, 0x28, 0xc1 }, {}, "rip xmm8", "",
      "" },
    { "movaps %xmm0,(%rbx)", { 0x0f, 0x29, 0x03 }, {}, "rip", D + ":16",
      "" },
    { "pxor %xmm0,%xmm0", { 0x66, 0x0f, 0xef, 0xc0 }, {}, "rip xmm0", "",
      "" },
    { "movd %xmm0,%eax", { 0x66, 0x0f, 0x7e, 0xc0 }, {}, "rax rip", "", "" },
    { "operand-size and REPZ together mean the plain form",
      { 0x66, 0xf3, 0x0f, 0x7e, 0xc0 }, {}, "rax rip", "", "" },
    { "movq %xmm1,%xmm0 (f3 0f 7e)", { 0xf3, 0x0f, 0x7e, 0xc1 }, {},
      "rip xmm0", "", "" },
    { "pextrb $5,%xmm0,(%rbx) stores one byte",
      { 0x66, 0x0f, 0x3a, 0x14, 0x03, 0x05 }, {}, "rip", D + ":1", "" },
    { "pextrd $1,%xmm0,%eax writes eax",
      { 0x66, 0x0f, 0x3a, 0x16, 0xc0, 0x01 }, {}, "rax rip", "", "" },
    { "pextrq $1,%xmm0,(%rbx) stores 8 bytes",
      { 0x66, 0x48, 0x0f, 0x3a, 0x16, 0x03, 0x01 }, {}, "rip", D + ":8",
      "" },
    { "pshufb", { 0x66, 0x0f, 0x38, 0x00, 0xc1 }, {}, "rip xmm0", "", "" },
    { "popcnt", { 0xf3, 0x0f, 0xb8, 0xc1 }, {}, "eflags rax rip", "", "" },
    { "ucomisd sets eflags", { 0x66, 0x0f, 0x2e, 0xc1 }, {}, "eflags rip",
      "", "" },
    { "maskmovdqu stores 16 bytes at rdi", { 0x66, 0x0f, 0xf7, 0xc1 }, {},
      "rip", hex (data_addr + 0x100) + ":16", "" },
    { "fxsave", { 0x0f, 0xae, 0x03 }, {}, "eflags rip", D + ":512", "" },
    { "ldmxcsr", { 0x0f, 0xae, 0x13 }, {}, "mxcsr rip", "", "" },
    { "stmxcsr", { 0x0f, 0xae, 0x1b }, {}, "rip", D + ":4", "" },
    { "mfence", { 0x0f, 0xae, 0xf0 }, {}, "rip", "", "" },

    { "3DNow! suffix 0 is refused", { 0x0f, 0x0f, 0xc1, 0x00 }, {}, "", "",
      refusal (0x0f0f00) },
    { "xrstor is refused", { 0x0f, 0xae, 0x2b }, {}, "", "",
      refusal (0x0fae2b) },
    { "an unknown 0f38 opcode reports the widened value",
      { 0x66, 0x0f, 0x38, 0xff, 0xc0 }, {}, "", "",
      refusal (0x660f38ff) },
    { "a reserved x87 memory form", { 0xd9, 0x0b }, {}, "", "",
      refusal (0xd90b) },
  };
  check_cases (x86_fixture::amd64_linux (0x207), cases);
}

/* Whatever the bytes, the recorder either records the instruction, or
   refuses it with a message, or fails on memory it cannot read (an
   operand at a random address); it never reads a register the
   architecture cannot save.  */
TEST (I386RecordTest, ArbitraryBytesAreRecordedOrRefused)
{
  // Random bytes may lead the recorder to ask something, and no iteration may wait for an answer.
  scoped_restore unconfirmed = make_scoped_restore (&confirm, false);
  // The fixed seed gives the same bytes on every run, so the index in a failure's trace identifies
  // the instruction.
  uint32_t seed = 12345;
  // A linear congruential generator whose unsigned arithmetic wraps by definition. The upper half
  // is returned because the low bits of such a generator repeat after short periods.
  auto next = [&] () { seed = seed * 1103515245 + 12345; return seed >> 16; };
  for (vornarch *arch : { x86_fixture::amd64_linux (0x207),
			  x86_fixture::i386_linux (0x207) })
    {
      // One fixture serves all 3000 rounds. Each round overwrites the same 15 bytes, so nothing of
      // the previous instruction remains in the code.
      recorder_fixture fx (arch);
      for (int i = 0; i < 3000; i++)
	{
	  // 15 bytes is the longest instruction x86 allows.
	  std::vector<vorn_byte> bytes (15);
	  for (vorn_byte &b : bytes)
	    b = next () & 0xff;
	  /* Mostly the two-byte map, where most of the rules are.  */
	  if (i % 2 == 0)
	    bytes[0] = 0x0f;
	  recording r = fx.record (bytes);
	  SCOPED_TRACE (i);
	  // The end marker must agree with the result: one after success and none after failure. A
	  // failure must also leave a trace, either a message or a read that failed.
	  if (r.result == 0)
	    EXPECT_EQ (r.ends, 1);
	  else
	    {
	      EXPECT_EQ (r.ends, 0);
	      EXPECT_TRUE (r.errors != "" || r.read_failures > 0);
	    }
	}
    }
}

TEST (I386RecordTest, UnreadableCodeFailsWithoutMessage)
{
  recorder_fixture fx (x86_fixture::amd64_linux (0x207));
  // Calls capture directly, because record would first place code. Nothing was stored at
  // 0x9990000, so even the first opcode byte cannot be read. That shows up as a read failure and
  // not as an error message.
  recording r = fx.capture ([&] ()
    {
      return i386_process_record (fx.arch, get_current_regcache (),
				  0x9990000);
    });
  EXPECT_EQ (r.result, -1);
  EXPECT_EQ (r.errors, "");
  EXPECT_EQ (r.ends, 0);

  /* A displacement cut off by the end of readable memory.  */
  fx.thread.target.memory.erase (code_addr + 2);
  // Removes the bytes that the displacement of the instruction below would occupy, leaving just
  // its first two bytes readable.
  for (CORE_ADDR a = code_addr + 2; a < code_addr + 8; a++)
    fx.thread.target.memory.erase (a);
  // Opcode 0x89 with ModRM byte 0x05 is a store to disp32(%rip), which needs four more bytes from
  // code_addr + 2 on. The recorder must fail there instead of using a partial displacement.
  fx.thread.target.memory[code_addr] = 0x89;
  fx.thread.target.memory[code_addr + 1] = 0x05;
  r = fx.capture ([&] ()
    {
      return i386_process_record (fx.arch, get_current_regcache (),
				  code_addr);
    });
  EXPECT_EQ (r.result, -1);
  EXPECT_EQ (r.errors, "");
}

TEST (I386RecordTest, MemoryQueryStopsAtAnUnknownSegment)
{
  recorder_fixture fx (x86_fixture::amd64_linux (0x207));
  scoped_restore query = make_scoped_restore (&record_full_memory_query,
					      true);
  /* Unconfirmed, the question takes its default answer: stop.  */
  scoped_restore unconfirmed = make_scoped_restore (&confirm, false);
  // The same store through %es is recorded without its memory in the general 64-bit cases. With
  // the query on, the default answer turns it into a failure.
  recording r = fx.record ({ 0x26, 0x89, 0x03 });
  EXPECT_EQ (r.result, -1);
  EXPECT_EQ (r.mems, "");
}

/* "%vN" stands for the whole vector register N as a VEX instruction
   writes it: xmmN and the upper half ymmNh.  */
std::string
expand_vectors (const std::string &names)
{
  // The digits after "%v" are used twice: "%v11" becomes "xmm11 ymm11h". Other words pass through
  // unchanged, and sorting is left to expand, which check_cases calls later.
  std::istringstream in (names);
  std::string word, out;
  while (in >> word)
    {
      if (word.rfind ("%v", 0) == 0)
	word = "xmm" + word.substr (2) + " ymm" + word.substr (2) + "h";
      out += (out.empty () ? "" : " ") + word;
    }
  return out;
}

TEST (I386RecordTest, AvxInstructions)
{
  // Each name is preceded by a space, so the list can be appended directly to "rip" in the
  // vzeroupper case.
  std::string all_vectors;
  for (int n = 0; n < 16; n++)
    all_vectors += " %v" + std::to_string (n);
  // Like insn_case, but the register list is a std::string, because the vzeroupper list is put
  // together at run time.
  struct avx_case
  {
    const char *what;
    std::vector<vorn_byte> bytes;
    std::vector<std::pair<const char *, ULONGEST>> regs;
    std::string recorded_regs;
    std::string mems;
    std::string errors;
  };
  // The first two cases differ in one bit of the second VEX byte, 0xfe against 0xfa, which selects
  // 32 or 16 bytes. VEX.vvvv is stored inverted: in 0xed the field is 1101, which means register
  // 2, the destination of vpsrldq. A write to an xmm register is expected to record the upper half
  // too, since a VEX instruction clears it. The gather instruction also changes its mask register,
  // so two vectors are listed.
  const std::vector<avx_case> cases = {
    { "vmovdqu %ymm1,(%rbx) stores 32 bytes", { 0xc5, 0xfe, 0x7f, 0x0b },
      {}, "rip", D + ":32", "" },
    { "vmovdqu %xmm1,(%rbx) stores 16 bytes", { 0xc5, 0xfa, 0x7f, 0x0b },
      {}, "rip", D + ":16", "" },
    { "vmovdqa %ymm9,32(%rbx)", { 0xc5, 0x7d, 0x7f, 0x4b, 0x20 }, {}, "rip",
      hex (data_addr + 32) + ":32", "" },
    { "vmovdqu %ymm1,disp(%rip)",
      { 0xc5, 0xfe, 0x7f, 0x0d, 0xf8, 0xf0, 0x1f, 0x00 }, {}, "rip",
      hex (code_addr + 8 + 0x1ff0f8) + ":32", "" },
    { "vmovdqu %ymm0,%fs:16 is at an offset from fs_base",
      { 0x64, 0xc5, 0xfe, 0x7f, 0x04, 0x25, 0x10, 0, 0, 0 },
      { { "fs_base", data_addr } }, "rip", hex (data_addr + 16) + ":32", "" },
    { "vmovss %xmm1,(%rbx)", { 0xc5, 0xfa, 0x11, 0x0b }, {}, "rip",
      D + ":4", "" },
    { "vmovsd %xmm1,(%rbx)", { 0xc5, 0xfb, 0x11, 0x0b }, {}, "rip",
      D + ":8", "" },
    { "vmovq %xmm1,(%rbx)", { 0xc5, 0xf9, 0xd6, 0x0b }, {}, "rip",
      D + ":8", "" },
    { "vmovd %xmm1,(%rbx)", { 0xc5, 0xf9, 0x7e, 0x0b }, {}, "rip",
      D + ":4", "" },
    { "vmovq %xmm1,%rax has VEX.W", { 0xc4, 0xe1, 0xf9, 0x7e, 0xc8 }, {},
      "rax rip", "", "" },
    { "vextracti128 $1,%ymm1,(%rbx)", { 0xc4, 0xe3, 0x7d, 0x39, 0x0b, 0x01 },
      {}, "rip", D + ":16", "" },
    { "vpextrb $3,%xmm1,(%rbx)", { 0xc4, 0xe3, 0x79, 0x14, 0x0b, 0x03 }, {},
      "rip", D + ":1", "" },
    { "vpextrq $1,%xmm1,%rcx", { 0xc4, 0xe3, 0xf9, 0x16, 0xc9, 0x01 }, {},
      "rcx rip", "", "" },
    { "vmovntdq %ymm1,(%rbx)", { 0xc5, 0xfd, 0xe7, 0x0b }, {}, "rip",
      D + ":32", "" },
    { "vpmaskmovd %ymm1,%ymm2,(%rbx)", { 0xc4, 0xe2, 0x6d, 0x8e, 0x0b }, {},
      "rip", D + ":32", "" },
    { "vstmxcsr (%rbx)", { 0xc5, 0xf8, 0xae, 0x1b }, {}, "rip", D + ":4",
      "" },
    { "vmovups %ymm1,%ymm2", { 0xc5, 0xfc, 0x10, 0xd1 }, {}, "rip %v2", "",
      "" },
    { "vpxor %xmm9,%xmm10,%xmm11 clears the upper half of ymm11",
      { 0xc4, 0x41, 0x29, 0xef, 0xd9 }, {}, "rip %v11", "", "" },
    { "vpcmpeqb (%rdi),%ymm0,%ymm1", { 0xc5, 0xfd, 0x74, 0x0f }, {},
      "rip %v1", "", "" },
    { "vpbroadcastb %xmm0,%ymm1", { 0xc4, 0xe2, 0x7d, 0x78, 0xc8 }, {},
      "rip %v1", "", "" },
    { "vfmadd231ps %ymm1,%ymm2,%ymm3", { 0xc4, 0xe2, 0x6d, 0xb8, 0xd9 }, {},
      "rip %v3", "", "" },
    { "vpsrldq $4,%ymm1,%ymm2 writes the VEX.vvvv register",
      { 0xc5, 0xed, 0x73, 0xd9, 0x04 }, {}, "rip %v2", "", "" },
    { "vpgatherdd writes the destination and the mask",
      { 0xc4, 0xe2, 0x6d, 0x90, 0x1c, 0x8b }, {}, "rip %v2 %v3", "", "" },
    { "vpmovmskb %ymm1,%eax", { 0xc5, 0xfd, 0xd7, 0xc1 }, {}, "rax rip", "",
      "" },
    { "vptest %ymm1,%ymm2", { 0xc4, 0xe2, 0x7d, 0x17, 0xd1 }, {},
      "eflags rip", "", "" },
    { "vzeroupper", { 0xc5, 0xf8, 0x77 }, {}, "rip" + all_vectors, "", "" },
    { "sarx %eax,%ecx,%edx", { 0xc4, 0xe2, 0x7a, 0xf7, 0xd1 }, {},
      "rdx rip", "", "" },
    { "bzhi %eax,%ecx,%edx", { 0xc4, 0xe2, 0x78, 0xf5, 0xd1 }, {},
      "eflags rdx rip", "", "" },
    { "andn %eax,%ecx,%edx", { 0xc4, 0xe2, 0x70, 0xf2, 0xd0 }, {},
      "eflags rdx rip", "", "" },
    { "blsr %eax,%ecx writes the VEX.vvvv register",
      { 0xc4, 0xe2, 0x70, 0xf3, 0xc8 }, {}, "eflags rcx rip", "", "" },
    { "mulx %rax,%rcx,%rdx", { 0xc4, 0xe2, 0xf3, 0xf6, 0xd0 }, {},
      "rcx rdx rip", "", "" },
    { "rorx $3,%eax,%edx", { 0xc4, 0xe3, 0x7b, 0xf0, 0xd0, 0x03 }, {},
      "rdx rip", "", "" },
    { "an unknown VEX opcode is refused by its widened value",
      { 0xc5, 0xf8, 0xff, 0xc0 }, {}, "", "", refusal (0x0fff) },
    { "a VEX map that does not exist", { 0xc4, 0xe4, 0x79, 0x00, 0xc0 }, {},
      "", "", refusal (0xc4e4) },
  };
  // The register lists stay null at first and are filled in below, once the strings they point to
  // have their final place.
  std::vector<insn_case> expanded;
  for (const avx_case &c : cases)
    expanded.push_back ({ c.what, c.bytes, c.regs, nullptr, c.mems,
			  c.errors });
  // All strings are stored before any pointer is taken: a growing vector moves its elements, and
  // the text of a short string can move with them. The vector must also outlive the call to
  // check_cases.
  std::vector<std::string> names;
  for (const avx_case &c : cases)
    names.push_back (expand_vectors (c.recorded_regs));
  for (size_t i = 0; i < cases.size (); i++)
    expanded[i].recorded_regs = names[i].c_str ();
  check_cases (x86_fixture::amd64_linux (0x207), expanded);

  /* On a 32-bit target c4 and c5 are les and lds unless a register-form
     byte follows.  */
  const std::vector<insn_case> cases32 = {
    { "vmovdqu %ymm1,(%ebx)", { 0xc5, 0xfe, 0x7f, 0x0b }, {}, "eip",
      D + ":32", "" },
    { "vpxor %xmm1,%xmm2,%xmm3", { 0xc5, 0xe9, 0xef, 0xd9 }, {},
      "eip xmm3 ymm3h", "", "" },
    { "lds (%ebx),%ecx", { 0xc5, 0x0b }, {}, "ds ecx eflags eip", "", "" },
  };
  // In the two vector cases the byte after 0xc5, 0xfe or 0xe9, has its top two bits set, the
  // register form that lds does not allow. In 0x0b they are clear, so that case is a real lds with
  // a memory operand.
  check_cases (x86_fixture::i386_linux (0x207), cases32);
}

TEST (I386RecordTest, SyscallNumbersOfBothAbis)
{
  const struct
  {
    // The number as found in rax. The x32 ABI marks its calls with bit 0x40000000, so both ABIs
    // share one function.
    ULONGEST number;
    enum vorn_syscall syscall;
  } cases[] = {
    { 0, vorn_sys_read },
    { 4, vorn_sys_newstat },
    { 9, vorn_sys_mmap2 },
    { 60, vorn_sys_exit },
    { 63, vorn_sys_newuname },
    { 231, vorn_sys_exit_group },
    { 262, vorn_sys_newfstatat },
    { 293, vorn_sys_pipe2 },
    { 318, vorn_sys_getrandom },
    { 0x40000000, vorn_sys_read },
    { 0x40000009, vorn_sys_mmap2 },
    { 0x40000205, vorn_sys_recvfrom },
    { 0x4000021e, vorn_sys_getsockopt },
    /* Handled before the table, or with no mapping.  */
    { 15, vorn_sys_no_syscall },
    { 134, vorn_sys_no_syscall },
    { 280, vorn_sys_no_syscall },
    { 0x4000000d, vorn_sys_no_syscall },
    { 0x40000219, vorn_sys_no_syscall },
    { 0x40000126, vorn_sys_no_syscall },
    { 0xc0000000, vorn_sys_no_syscall },
    { 0x140000000ull, vorn_sys_no_syscall },
  };
  // The last two numbers guard against careless masking. 0xc0000000 has a further high bit set,
  // and 0x140000000 cut to 32 bits would be 0x40000000, which is read. Both must stay unmapped.
  // The failing number is printed in hexadecimal, as most of the table writes it.
  for (const auto &c : cases)
    EXPECT_EQ (amd64_linux_syscall_to_vorn (c.number), c.syscall)
      << std::hex << c.number;
}

TEST (I386RecordTest, SyscallInstructionsWithTheirOwnRules)
{
  vornarch *amd64 = x86_fixture::amd64_linux (0x207);
  // An x32 architecture: 64-bit registers with 4-byte pointers, which is why its arch_prctl case
  // below stores 4 bytes and the amd64 one 8.
  vornarch *x32 = x86_fixture::arch_for
    (bfd_mach_x64_32, amd64_linux_read_description (0x207, true));
  // Compared directly with the recorded names, not through expand, so it must already be in string
  // order, where "r10" comes before "r8".
  const std::string all = "eflags r10 r11 r12 r13 r14 r15 r8 r9 rax rbp rbx "
			  "rcx rdi rdx rip rsi rsp";
  const struct
  {
    vornarch *arch;
    // The call number and its first two arguments, in the registers where the Linux system-call
    // convention expects them.
    ULONGEST rax, rdi, rsi;
    int result;
    std::string regs, mems, errors;
  } cases[] = {
    /* rt_sigreturn: everything but rip, which the instruction adds.  */
    { amd64, 15, 0, 0, 0, all, "", "" },
    { x32, 0x40000201, 0, 0, 0, all, "", "" },
    /* arch_prctl (ARCH_GET_FS, addr) stores the base at addr.  */
    { amd64, 158, 0x1003, data_addr, 0, "r11 rax rcx rip", D + ":8", "" },
    { x32, 0x4000009e, 0x1004, data_addr, 0, "r11 rax rcx rip", D + ":4",
      "" },
    { amd64, 158, 0x1002, data_addr, 0, "r11 rax rcx rip", "", "" },
    { amd64, 134, 0, 0, -1, "", "", "Process record and replay target "
      "doesn't support syscall number 134\n" },
    { x32, 0x40000219, 0, 0, -1, "", "", "Process record and replay target "
      "doesn't support syscall number 1073742361\n" },
  };
  for (const auto &c : cases)
    {
      SCOPED_TRACE (c.rax);
      recorder_fixture fx (c.arch);
      // For arch_prctl, rdi selects the operation and rsi is the address. Code 0x1002 has the same
      // address in rsi but stores nothing there, so its memory list is empty.
      fx.set ("rax", c.rax);
      fx.set ("rdi", c.rdi);
      fx.set ("rsi", c.rsi);
      // These bytes are the syscall instruction. The processor itself overwrites rcx with the
      // return address and r11 with the flags, so both are recorded even for calls that store
      // nothing.
      recording r = fx.record ({ 0x0f, 0x05 });
      EXPECT_EQ (r.result, c.result);
      EXPECT_EQ (r.errors, c.errors);
      // A call without support is judged by its message and result alone; its register and memory
      // lists in the table are empty placeholders.
      if (c.result != 0)
	continue;
      EXPECT_EQ (r.regs, c.regs);
      EXPECT_EQ (r.mems, c.mems);
    }
}

TEST (I386RecordTest, SignalDeliveryRecordsTheFrameArea)
{
  const struct
  {
    vornarch *arch;
    // How many bytes below the stack pointer are recorded for the frame the kernel is about to
    // write.
    int frame;
    std::string regs;
  } cases[] = {
    { x86_fixture::amd64_linux (0x207), 1200,
      "eflags r10 r11 r12 r13 r14 r15 r8 r9 rax rbp rbx rcx rdi rdx rip "
      "rsi rsp" },
    { x86_fixture::i386_linux (0x207), 1002,
      "eax ebp ebx ecx edi edx eflags eip esi esp" },
  };
  for (const auto &c : cases)
    {
      recorder_fixture fx (c.arch);
      recording r = fx.capture ([&] ()
	{
	  // Goes through the architecture's hook, so this also checks that both Linux architectures
	  // have installed a signal recorder.
	  return vornarch_process_record_signal (c.arch,
						 get_current_regcache (),
						 VORN_SIGNAL_ALRM);
	});
      EXPECT_EQ (r.result, 0);
      EXPECT_EQ (r.regs, c.regs);
      // One range that ends exactly at the old stack pointer: for amd64 it starts at 0x8000 - 1200
      // = 0x7b50, for i386 at 0x8000 - 1002 = 0x7c16.
      EXPECT_EQ (r.mems, hex (stack_top - c.frame) + ":"
			 + std::to_string (c.frame));
      EXPECT_EQ (r.ends, 1);
    }
}

TEST (I386RecordTest, RecordingTablesOfTheThreeAbis)
{
  vornarch *x32 = x86_fixture::arch_for
    (bfd_mach_x64_32, amd64_linux_read_description (0x207, true));
  const struct
  {
    linux_record_tdep *tdep;
    // Sizes in bytes as the kernel sees them. An iovec is a pointer and a length, so 8 + 8 = 16 or
    // 4 + 4 = 8. On x32, long has 4 bytes but time_t and off_t have 8, so these cannot be derived
    // from the size of long.
    int pointer, lng, size_t_, iovec, time_t_, off_t_, stack_t_, msghdr;
    // The fourth argument is in r10 and not in rcx on the 64-bit ABIs, because the syscall
    // instruction destroys rcx.
    int arg1, arg4;
  } cases[] = {
    { amd64_linux_init_record_tdep (x86_fixture::amd64_linux (0x207)),
      8, 8, 8, 16, 8, 8, 24, 56, AMD64_RDI_REGNUM, AMD64_R10_REGNUM },
    { amd64_x32_linux_init_record_tdep (x32),
      4, 4, 4, 8, 8, 8, 12, 28, AMD64_RDI_REGNUM, AMD64_R10_REGNUM },
    { i386_linux_init_record_tdep (x86_fixture::i386_linux (0x207)),
      4, 4, 4, 8, 4, 4, 12, 28, I386_EBX_REGNUM, I386_ESI_REGNUM },
  };
  for (const auto &c : cases)
    {
      const linux_record_tdep *t = c.tdep;
      EXPECT_EQ (t->size_pointer, c.pointer);
      EXPECT_EQ (t->size_long, c.lng);
      // Compared with the same column as long, since the two have one size in each ABI.
      EXPECT_EQ (t->size_ulong, c.lng);
      EXPECT_EQ (t->size_int, 4);
      EXPECT_EQ (t->size_size_t, c.size_t_);
      EXPECT_EQ (t->size_iovec, c.iovec);
      EXPECT_EQ (t->size_time_t, c.time_t_);
      EXPECT_EQ (t->size_off_t, c.off_t_);
      EXPECT_EQ (t->size_stack_t, c.stack_t_);
      EXPECT_EQ (t->size_msghdr, c.msghdr);
      EXPECT_EQ (t->arg1, c.arg1);
      EXPECT_EQ (t->arg4, c.arg4);
      // Linux system calls take at most six arguments, so the seventh has no register and stays 0.
      EXPECT_EQ (t->arg7, 0);
      /* The numbers all share.  */
      EXPECT_EQ (t->ioctl_TCGETS, 0x5401u);
      EXPECT_EQ (t->ioctl_FIONREAD, 0x541bu);
      // The same number as FIONREAD: the two requests are two names for one value.
      EXPECT_EQ (t->ioctl_TIOCINQ, 0x541bu);
      EXPECT_EQ (t->ioctl_TIOCLINUX, 0x541cu);
      EXPECT_EQ (t->ioctl_TIOCGSID, 0x5429u);
      EXPECT_EQ (t->ioctl_TCGETS2, 0x802c542au);
      EXPECT_EQ (t->ioctl_TIOCSPTLCK, 0x40045431u);
      EXPECT_EQ (t->ioctl_FIONCLEX, 0x5450u);
      EXPECT_EQ (t->ioctl_FIOQSIZE, 0x5460u);
      EXPECT_EQ (t->fcntl_F_GETLK, 5);
      EXPECT_EQ (t->fcntl_F_SETLKW64, 14);
    }
}

} // namespace
