// The call-frame reader and unwinder over this test program's own CFI:
// every row of every FDE against readelf's interpretation, rules and
// programs from hand-written directives, and a backtrace of this process
// unwound from a snapshot of its registers and stack against glibc's.

#include "vorn/defs.h"

#include <execinfo.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdio.h>
#include <ucontext.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/complaints.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/expr.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/frame-base.h"
#include "vorn/frame-unwind.h"
#include "vorn/value.h"
#include "tests/vorn/dwarf2_fakes.h"
#include "tests/vorn/test_errors.h"
#include "tests/vorn/value_fixture.h"

using namespace dwarf2_fakes;

extern "C" {
void cfi_remember ();
void cfi_rules ();
void cfi_signal ();
void cfi_outermost ();
void cfi_bad_begin ();
void cfi_cyclic ();
void cfi_aspace ();
void cfi_vendor ();
void cfi_unknown ();
void cfi_huge_column ();
void cfi_unmatched_restore ();
void cfi_cfa_value ();
void cfi_cfa_register ();
void cfi_cfa_of_cfa ();
void cfi_narrow_ra ();
void cfi_ra_in_register ();
void cfi_bad_end ();
}

namespace {

CORE_ADDR
addr_of (void (*fn) ())
{
  return (CORE_ADDR) (uintptr_t) fn;
}

/* The registers of a frame at PC whose register N holds BASE + N * 0x100,
   with the stack pointer SP.  */
reg_map
registers_at (CORE_ADDR pc, CORE_ADDR sp = 0x7ff000)
{
  reg_map regs;
  for (int r = 0; r < PC_REGNUM; r++)
    regs[r].bytes = le_bytes (0x500000 + r * 0x100);
  regs[SP_REGNUM].bytes = le_bytes (sp);
  regs[PC_REGNUM].bytes = le_bytes (pc);
  return regs;
}

ULONGEST
reg_value (const reg_map &regs, int regnum)
{
  ULONGEST v = 0;
  const std::vector<vorn_byte> &b = regs.at (regnum).bytes;
  for (int i = 7; i >= 0; i--)
    v = (v << 8) | b[i];
  return v;
}

class DwarfFrameTest : public value_test_base
{
protected:
  void SetUp () override
  {
    value_test_base::SetUp ();
    m_bias = load_bias ();
    use_arch (false);
    /* The stack of registers_at, where return addresses are read.  */
    memory.map (0x7ff000 - 0x100, std::vector<vorn_byte> (0x200));
  }

  void TearDown () override
  {
    dwarf2_frame_unwinders_enabled_p = true;
    value_test_base::TearDown ();
  }

  /* Let the program's object file be unwound with the host or GPU
     architecture, relocated by OFFSET.  */
  void use_arch (bool gpu, CORE_ADDR offset)
  {
    m_arch = cfi_arch (gpu);
    self_objfile (m_arch, offset);
  }

  void use_arch (bool gpu) { use_arch (gpu, m_bias); }

  fake_memory memory;
  fake_thread thread;
  vornarch *m_arch = nullptr;
  CORE_ADDR m_bias = 0;
};

/* One row of readelf's interpretation.  */
struct cfi_row
{
  CORE_ADDR loc;
  std::string cfa;
  std::map<int, std::string> rules;
};

/* The DWARF numbers of readelf's x86-64 column names.  */
int
column_of (const std::string &name)
{
  static const std::map<std::string, int> columns = {
    { "rax", 0 }, { "rdx", 1 }, { "rcx", 2 }, { "rbx", 3 }, { "rsi", 4 },
    { "rdi", 5 }, { "rbp", 6 }, { "rsp", 7 }, { "r8", 8 }, { "r9", 9 },
    { "r10", 10 }, { "r11", 11 }, { "r12", 12 }, { "r13", 13 },
    { "r14", 14 }, { "r15", 15 }, { "ra", 16 },
  };
  auto it = columns.find (name);
  return it == columns.end () ? -1 : it->second;
}

/* The rows of every FDE of FILE's .eh_frame, by readelf.  */
std::vector<cfi_row>
readelf_rows (const std::string &file)
{
  std::string cmd = "readelf --debug-dump=frames-interp '" + file
		    + "' 2>/dev/null";
  FILE *p = popen (cmd.c_str (), "r");
  EXPECT_NE (p, nullptr);
  std::vector<cfi_row> rows;
  std::vector<int> header;
  bool in_fde = false;
  char line[4096];
  while (fgets (line, sizeof line, p) != nullptr)
    {
      std::string s (line);
      std::istringstream in (s);
      std::vector<std::string> words;
      for (std::string w; in >> w;)
	words.push_back (w);
      if (words.empty ())
	continue;
      if (s.find (" FDE ") != std::string::npos)
	in_fde = true;
      else if (s.find (" CIE ") != std::string::npos)
	in_fde = false;
      else if (words[0] == "LOC")
	{
	  header.clear ();
	  for (size_t i = 2; i < words.size (); i++)
	    header.push_back (column_of (words[i]));
	}
      else if (in_fde && words[0].size () == 16
	       && isxdigit ((unsigned char) words[0][0]))
	{
	  cfi_row row;
	  row.loc = strtoull (words[0].c_str (), nullptr, 16);
	  row.cfa = words[1];
	  size_t col = 0;
	  for (size_t i = 2; i < words.size () && col < header.size (); i++)
	    {
	      /* A register rule reads "r12 (r12)".  */
	      if (words[i][0] == '(')
		continue;
	      if (header[col] >= 0)
		row.rules[header[col]] = words[i];
	      col++;
	    }
	  rows.push_back (row);
	}
    }
  pclose (p);
  return rows;
}

/* What is wrong with the unwound registers of a frame at ROW's address,
   or "".  */
std::string
check_row (vornarch *arch, const cfi_row &row)
{
  reg_map regs = registers_at (row.loc);
  fake_frames frames (arch, { regs, reg_map () }, false);
  frame_info_ptr frame = frames.frame ();
  std::ostringstream err;

  if (row.cfa == "exp")
    return "";
  size_t plus = row.cfa.find_first_of ("+-");
  int cfa_reg = column_of (row.cfa.substr (0, plus));
  CORE_ADDR cfa = reg_value (regs, cfa_reg)
		  + strtoll (row.cfa.c_str () + plus, nullptr, 10);
  if (get_frame_base (frame) != cfa)
    err << " CFA " << std::hex << get_frame_base (frame);

  for (const auto &rule : row.rules)
    {
      int regnum = rule.first;
      const std::string &text = rule.second;
      if (text == "exp" || text == "vexp")
	continue;
      struct value *v = frame_unwind_register_value (frame, regnum);
      bool ok;
      if (text[0] == 'c')
	ok = (VALUE_LVAL (v) == lval_memory
	      && value_address (v) == cfa + strtoll (text.c_str () + 1,
						      nullptr, 10));
      else if (text[0] == 'v')
	ok = (VALUE_LVAL (v) == not_lval
	      && (CORE_ADDR) value_as_long (v)
		 == cfa + strtoll (text.c_str () + 1, nullptr, 10));
      else if (text == "s")
	ok = VALUE_LVAL (v) == lval_register && VALUE_REGNUM (v) == regnum;
      else if (text == "u")
	/* Unspecified (unchanged) or undefined.  */
	ok = ((VALUE_LVAL (v) == lval_register && VALUE_REGNUM (v) == regnum)
	      || value_optimized_out (v));
      else
	ok = (VALUE_LVAL (v) == lval_register
	      && VALUE_REGNUM (v) == column_of (text));
      if (!ok)
	err << " column " << regnum << " is not " << text;
    }
  if (err.str ().empty ())
    return "";
  std::ostringstream what;
  what << std::hex << row.loc << ":" << err.str ();
  return what.str ();
}

TEST_F (DwarfFrameTest, RowsAgreeWithReadelf)
{
  char path[4096];
  ssize_t n = readlink ("/proc/self/exe", path, sizeof path - 1);
  ASSERT_GT (n, 0);
  path[n] = '\0';
  use_arch (false, 0);

  std::vector<cfi_row> rows = readelf_rows (path);
  ASSERT_GT (rows.size (), 1000u);

  CORE_ADDR bad_begin = addr_of (cfi_bad_begin) - m_bias;
  CORE_ADDR bad_end = addr_of (cfi_bad_end) - m_bias;
  size_t checked = 0;
  std::vector<std::string> failures;
  for (const cfi_row &row : rows)
    {
      if (row.loc >= bad_begin && row.loc < bad_end)
	continue;
      std::string what = check_row (m_arch, row);
      if (!what.empty () && failures.size () < 10)
	failures.push_back (what);
      checked++;
    }
  EXPECT_EQ (failures, std::vector<std::string> ());
  EXPECT_GT (checked, 1000u);
}

TEST_F (DwarfFrameTest, RulesAndFrameKinds)
{
  /* An expression saves r12 at sp + 8 and computes r13 as sp + 16;
     a negative offset saves rbx at CFA + 16.  */
  CORE_ADDR pc = addr_of (cfi_rules) + 7;
  reg_map regs = registers_at (pc);
  {
    fake_frames frames (m_arch, { regs, reg_map () }, false);
    frame_info_ptr frame = frames.frame ();
    CORE_ADDR sp = reg_value (regs, SP_REGNUM);
    struct value *r12 = frame_unwind_register_value (frame, 12);
    EXPECT_EQ (VALUE_LVAL (r12), lval_memory);
    EXPECT_EQ (value_address (r12), sp + 8);
    EXPECT_EQ ((CORE_ADDR) value_as_long (frame_unwind_register_value
					    (frame, 13)), sp + 16);
    EXPECT_EQ (value_address (frame_unwind_register_value (frame, 3)),
	       get_frame_base (frame) + 16);
    /* The stack pointer unwinds as the CFA.  */
    EXPECT_EQ ((CORE_ADDR) value_as_long (frame_unwind_register_value
					    (frame, SP_REGNUM)),
	       get_frame_base (frame));
    EXPECT_EQ (get_frame_type (frame), NORMAL_FRAME);
    EXPECT_EQ (dwarf2_frame_base_sniffer (frame), &dwarf2_frame_base);

    /* DW_OP_call_frame_cfa is the CFA, on the stack.  */
    vorn_byte cfa_op = DW_OP_call_frame_cfa;
    struct value *v = dwarf2_evaluate (&cfa_op, 1, true,
				       get_dwarf2_per_objfile
					 (self_objfile (m_arch, m_bias)),
				       nullptr, frame, 8, nullptr, nullptr,
				       builtin_type (m_arch)->builtin_int64);
    EXPECT_EQ (value_address (v), get_frame_base (frame));
    EXPECT_TRUE (value_stack (v));
  }

  /* The CFA rule at an address, for compiled expressions.  */
  int regnum;
  LONGEST offset;
  CORE_ADDR text_offset;
  const vorn_byte *start, *end;
  EXPECT_EQ (dwarf2_fetch_cfa_info (m_arch, addr_of (cfi_remember) + 5,
				    nullptr, &regnum, &offset, &text_offset,
				    &start, &end), 1);
  EXPECT_EQ (regnum, 6);
  EXPECT_EQ (offset, 16);

  /* A signal trampoline by its augmentation.  */
  {
    fake_frames frames (m_arch, { registers_at (addr_of (cfi_signal)),
				  reg_map () }, false);
    EXPECT_EQ (get_frame_type (frames.frame ()), SIGTRAMP_FRAME);
  }

  /* No return address: the outermost frame, with a normal id.  */
  {
    fake_frames frames (m_arch, { registers_at (addr_of (cfi_outermost)),
				  reg_map () }, false);
    frame_info_ptr frame = frames.frame ();
    EXPECT_TRUE (frame_id_p (get_frame_id (frame)));
    EXPECT_EQ (get_prev_frame (frame), nullptr);
    EXPECT_EQ (get_frame_unwind_stop_reason (frame), UNWIND_OUTERMOST);
  }

  /* An unavailable CFA register: an unavailable stack.  */
  {
    reg_map no_sp = registers_at (addr_of (cfi_rules));
    no_sp.erase (SP_REGNUM);
    fake_frames frames (m_arch, { no_sp, reg_map () }, false);
    frame_info_ptr frame = frames.frame ();
    EXPECT_EQ (get_frame_id (frame).stack_status, FID_STACK_UNAVAILABLE);
    EXPECT_EQ (get_frame_unwind_stop_reason (frame), UNWIND_UNAVAILABLE);
    EXPECT_EQ (error_of ([&] { dwarf2_frame_cfa (frame); }),
	       "can't compute CFA for this frame: required registers or "
	       "memory are unavailable");
  }

  /* With the setting off no frame is ours: it falls to the table's
     catch-all.  */
  dwarf2_frame_unwinders_enabled_p = false;
  {
    fake_frames frames (m_arch, { regs, reg_map () }, false);
    EXPECT_TRUE (frame_unwinder_is (frames.frame (), &fake_frames::unwinder));
  }
  dwarf2_frame_unwinders_enabled_p = true;
}

TEST_F (DwarfFrameTest, FaultyPrograms)
{
  struct Case
  {
    void (*fn) ();
    int regnum;
    const char *expected;
  };
  const Case cases[] = {
    { cfi_cyclic, 3, "Cyclic register dependency detected. Possibly caused "
		     "by an ill formed DWARF expression" },
    { cfi_vendor, 3, "Call Frame Instruction op 29 in vendor extension space "
		     "is not handled on this architecture." },
    { cfi_unknown, 3, "Unknown CFI encountered." },
    { cfi_huge_column, 3,
      "Invalid CFI: register column 2147483647 is out of range." },
    { cfi_cfa_register, 3, "Ill-formed DWARF expression" },
    { cfi_cfa_of_cfa, 3,
      "DW_OP_call_frame_cfa in the expression of the CFA itself" },
    { cfi_narrow_ra, PC_REGNUM, "Invalid CFI: register pc is saved in w17,"
				" a register of another size." },
  };
  /* The callers return into code with CFI.  */
  memory.map (0x7ff000, le_bytes (addr_of (cfi_rules) + 2));
  for (const Case &c : cases)
    {
      fake_frames frames (m_arch, { registers_at (addr_of (c.fn) + 1),
				    reg_map () }, false);
      EXPECT_EQ (error_of ([&] { value_contents (frame_unwind_register_value
						   (frames.frame (),
						    c.regnum)); }),
		 c.expected);
    }

  /* A register-location expression for the return address is the
     register, once the frame has its id.  */
  {
    fake_frames frames (m_arch, { registers_at (addr_of (cfi_ra_in_register)
						+ 1), reg_map () }, false);
    frame_info_ptr frame = frames.frame ();
    EXPECT_TRUE (frame_id_p (get_frame_id (frame)));
    struct value *pc = frame_unwind_register_value (frame, PC_REGNUM);
    EXPECT_EQ (VALUE_LVAL (pc), lval_register);
    EXPECT_EQ (VALUE_REGNUM (pc), 3);
  }

  /* A CFA expression gives the CFA as its value.  */
  {
    reg_map regs = registers_at (addr_of (cfi_cfa_value) + 1);
    fake_frames frames (m_arch, { regs, reg_map () }, false);
    EXPECT_EQ (get_frame_base (frames.frame ()),
	       reg_value (regs, SP_REGNUM) + 16);
  }

  /* A restore with nothing remembered is a complaint, and the row
     stands.  */
  scoped_restore complaints = make_scoped_restore (&stop_whining, 10);
  fake_frames frames (m_arch, { registers_at (addr_of (cfi_unmatched_restore)
					      + 1), reg_map () }, false);
  EXPECT_TRUE (frame_id_p (get_frame_id (frames.frame ())));
  EXPECT_NE (warnings ().find ("bad CFI data; mismatched "
			       "DW_CFA_restore_state at"),
	     std::string::npos) << warnings ();
}

TEST_F (DwarfFrameTest, AddressSpaceOfTheCfa)
{
  reg_map regs = registers_at (addr_of (cfi_aspace) + 1);
  CORE_ADDR sp = reg_value (regs, SP_REGNUM);

  /* The GPU keeps the space in the top bits of the frame's address.  */
  use_arch (true);
  {
    fake_frames frames (m_arch, { regs, reg_map () }, false);
    EXPECT_EQ (get_frame_base (frames.frame ()), (5ULL << 56) | (sp + 16));
  }

  /* Elsewhere the space draws a warning and the address stands.  */
  use_arch (false);
  fake_frames frames (m_arch, { regs, reg_map () }, false);
  EXPECT_EQ (get_frame_base (frames.frame ()), sp + 16);
  EXPECT_NE (warnings ().find ("This architecture doesn't handle non-default "
			       "address spaces."), std::string::npos);
}

/* The backtrace of this process at a recursion, and its registers and
   stack.  */
struct snapshot
{
  ucontext_t context;
  std::vector<void *> backtrace;
  std::vector<vorn_byte> stack;
  CORE_ADDR stack_start;
};

/* Copies live stack bytes, which in a sanitized build include the
   poisoned gaps between other frames' variables.  */
__attribute__ ((noinline, no_sanitize_address)) void
copy_stack (vorn_byte *to, const volatile vorn_byte *from, size_t len)
{
  for (size_t i = 0; i < len; i++)
    to[i] = from[i];
}

__attribute__ ((noinline)) void
take_snapshot (snapshot *s)
{
  void *frames[64];
  getcontext (&s->context);
  int n = backtrace (frames, 64);
  s->backtrace.assign (frames, frames + n);

  CORE_ADDR sp = s->context.uc_mcontext.gregs[REG_RSP];
  pthread_attr_t attr;
  void *stack_addr;
  size_t stack_size;
  pthread_getattr_np (pthread_self (), &attr);
  pthread_attr_getstack (&attr, &stack_addr, &stack_size);
  pthread_attr_destroy (&attr);
  CORE_ADDR top = (CORE_ADDR) (uintptr_t) stack_addr + stack_size;
  size_t len = std::min<CORE_ADDR> (top - sp, 256 * 1024);
  s->stack_start = sp;
  s->stack.resize (len);
  copy_stack (s->stack.data (), (const volatile vorn_byte *) (uintptr_t) sp,
	      len);
}

__attribute__ ((noinline)) int
recurse (int depth, snapshot *s)
{
  if (depth == 0)
    take_snapshot (s);
  else
    recurse (depth - 1, s);
  /* Not a tail call.  */
  asm volatile ("" ::: "memory");
  return depth;
}

TEST_F (DwarfFrameTest, BacktraceOfThisProcess)
{
  snapshot s;
  recurse (5, &s);

  /* The registers getcontext saved, by DWARF number.  */
  static const int gregs[PC_REGNUM + 1] = {
    REG_RAX, REG_RDX, REG_RCX, REG_RBX, REG_RSI, REG_RDI, REG_RBP, REG_RSP,
    REG_R8, REG_R9, REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15,
    REG_RIP,
  };
  reg_map regs;
  for (int r = 0; r <= PC_REGNUM; r++)
    regs[r].bytes = le_bytes (s.context.uc_mcontext.gregs[gregs[r]]);
  memory.map (s.stack_start, s.stack);

  fake_frames frames (m_arch, { regs, reg_map () }, false);

  /* The callers unwound from the snapshot are the return addresses glibc
     found: the six levels of the recursion and the test body.  The test
     framework's frames may lie in a library no object file loads.  */
  frame_info_ptr frame = frames.frame ();

  /* A sanitizer's wrapper of backtrace () puts its own frame first; the
     snapshot's frame is the entry just after the getcontext call.  */
  CORE_ADDR rip = s.context.uc_mcontext.gregs[REG_RIP];
  size_t self = 0;
  while (self < s.backtrace.size ()
	 && (CORE_ADDR) (uintptr_t) s.backtrace[self] - rip > 256)
    self++;
  ASSERT_GE (s.backtrace.size (), self + 8);
  for (size_t level = 1; level <= 7; level++)
    {
      frame = get_prev_frame (frame);
      ASSERT_NE (frame, nullptr) << level;
      EXPECT_EQ (get_frame_pc (frame),
		 (CORE_ADDR) (uintptr_t) s.backtrace[self + level]) << level;
    }
}

} // namespace
