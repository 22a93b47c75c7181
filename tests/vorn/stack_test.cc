// The stack commands over a synthetic stack without symbols, with the
// text each prints: backtrace with counts, qualifiers, options and stop
// reasons, frame selection, the frame report, locals and arguments,
// frame apply and faas, return, the frame settings and the maintenance
// commands.

#include "vorn/stack.h"

#include <gtest/gtest.h>

#include "tests/vorn/frame_fixture.h"
#include "tests/vorn/startup_env.h"
#include "tests/vorn/symtab_fixture.h"

#include "vorn/blockframe.h"
#include "vorn/inline-frame.h"

using namespace frame_fixture;

namespace {

// The fixture adds a no-process variant to the plain stacks of frames_test, so one table can hold
// both ordinary rows and rows that expect "No stack." or a similar error.
class StackTest : public frames_test
{
protected:
  /* A stack of DEPTH frames, or no current thread for 0.  */
  void stack_or_no_thread (int depth)
  {
    if (depth == 0)
      switch_to_no_thread ();
    else
      {
	// An earlier row of depth 0 leaves no thread selected, so the thread has to be selected again
	// before a new stack is built for it.
	switch_to_thread (thread);
	build_stack (depth);
      }
  }

  void TearDown () override
  {
    // The limit is a global setting that outlives the test object. Without this reset, a test that
    // leaves it at 3 would cut the backtraces of every test that runs after it in the same
    // process.
    run ("set backtrace limit unlimited");
    frames_test::TearDown ();
  }
};

// One row of a table. An error raised by a command is part of its output, as a line starting with
// "error: ", so failures are compared in the same way as normal text.
struct Case
{
  /* Frames of the stack; 0 for a process without a thread.  */
  int depth;
  const char *commands;
  int from_tty;
  const char *expected;
};

/* Run each case's command lines (separated by ";;") in a fresh stack;
   the output of the last is compared.  */
void
run_cases (std::function<void (int)> build,
	   const std::vector<Case> &cases)
{
  // The stack is built afresh for each row, but settings are not restored between rows: a "set"
  // command in one row still holds in the rows after it.
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.commands);
      build (c.depth);
      std::string commands = c.commands;
      std::string out;
      size_t start = 0;
      while (true)
	{
	  // For "up 2;;down" the first search gives 4, so "up 2" is run and the next start is 6. The
	  // second search gives npos; npos minus 6 is still a huge count, so substr takes the rest,
	  // "down", and the loop ends after running it.
	  size_t end = commands.find (";;", start);
	  std::string one = commands.substr (start, end - start);
	  out = run (one.c_str (), c.from_tty);
	  if (end == std::string::npos)
	    break;
	  start = end + 2;
	}
      EXPECT_EQ (out, c.expected);
    }
}

#define F0 "#0  0x0000000000001000 in ?? ()\n"
#define F1 "#1  0x0000000000001010 in ?? ()\n"
#define F2 "#2  0x0000000000001020 in ?? ()\n"
#define F3 "#3  0x0000000000001030 in ?? ()\n"
#define F4 "#4  0x0000000000001040 in ?? ()\n"

TEST_F (StackTest, Backtraces)
{
  // A positive count takes the innermost frames and a negative one the outermost: of four frames,
  // "bt -2" gives 2 and 3, and "bt -30" gives all of them. The line about more frames needs both a
  // count that cuts the stack short and from_tty set; a cut made by the backtrace limit does not
  // print it.
  const std::vector<Case> cases = {
    { 4, "backtrace", 0, F0 F1 F2 F3 },
    { 4, "bt 2", 1, F0 F1 "(More stack frames follow...)\n" },
    { 4, "bt 2", 0, F0 F1 },
    { 4, "bt 0", 1, "(More stack frames follow...)\n" },
    { 4, "bt -2", 1, F2 F3 },
    { 4, "bt -30", 0, F0 F1 F2 F3 },
    { 2, "bt full", 0,
      F0 "No symbol table info available.\n"
      F1 "No symbol table info available.\n" },
    { 2, "bt -full 1", 0, F0 "No symbol table info available.\n" },
    { 3, "bt n f h 1", 0, F0 "No symbol table info available.\n" },
    { 3, "where -past-main -past-entry", 0, F0 F1 F2 },
    { 3, "info stack 1", 0, F0 },
    { 4, "set backtrace limit 2;;bt", 1, F0 F1 },
    /* A qualifier after the count is part of the expression.  */
    { 4, "bt 2 full", 0, "error: A syntax error in expression, near `full'." },
  };
  run_cases ([this] (int d) { build_stack (d); }, cases);
  // The limit of 2 set by a row above is still in force here, and the next check expects four
  // frames.
  run ("set backtrace limit unlimited");

  /* A stack that ends in an error says so after its last frame.  */
  build_stack (6);
  // This overwrites the frame pointer saved in frame 2, which is the one frame 3 gets. Frame 3
  // still prints, because its pc comes from the untouched slot 8 bytes higher. Going past it means
  // reading a return address at 0x7f9000 + 8, which is the 0x7f9008 in the message.
  target.put (bp_of (2), 0x7f9000);
  // Memory was changed directly, so frames already unwound from the old contents must be dropped
  // before the stack is walked again.
  reinit_frame_cache ();
  EXPECT_EQ (run ("backtrace"),
	     F0 F1 F2 F3
	     "Backtrace stopped: Cannot access memory at address 0x7f9008\n");
}

TEST_F (StackTest, SelectingFrames)
{
  // A move that is too long stops at the end of the stack without an error, as "up 10" does at
  // frame 3. The error comes only when no step can be made at all, as in "up" from frame 3. A
  // negative count reverses the direction, so "down -1" goes up. A frame's address is its frame
  // pointer plus 16: 0x7f0100 + 0x10 = 0x7f0110 finds frame 1.
  const std::vector<Case> cases = {
    { 4, "frame", 0, F0 },
    { 4, "frame 2", 0, F2 },
    { 4, "up;;frame", 0, F1 },
    { 4, "up", 0, F1 },
    { 4, "up 2;;down", 0, F1 },
    { 4, "up 10", 0, F3 },
    { 4, "up 3;;up", 0, "error: Initial frame selected; you cannot go up." },
    { 4, "down", 0,
      "error: Bottom (innermost) frame selected; you cannot go down." },
    { 4, "down -1", 0, F1 },
    { 4, "frame 7", 0, "error: No frame at level 7." },
    { 4, "frame -1", 0, "error: No frame at level -1." },
    { 4, "select-frame 2", 0, "" },
    { 4, "select-frame 2;;frame", 0, F2 },
    { 4, "up-silently 2", 0, "" },
    { 4, "up-silently 2;;down-silently;;frame", 0, F1 },
    { 4, "frame level 3", 0, F3 },
    { 4, "frame address 0x7f0110", 0, F1 },
    { 4, "frame address 0x1234", 0, "error: No frame at address 0x1234." },
    { 4, "frame view 0x7f0500 0x2000", 0,
      "#0  0x0000000000002000 in ?? ()\n" },
    { 4, "frame view", 0,
      "error: Missing address argument to view a frame" },
    { 4, "frame function", 0, "error: Missing function name argument" },
    { 0, "frame", 0, "error: No stack." },
    { 0, "up", 0, "error: No stack." },
    /* A level is counted from the current frame, which needs
       registers.  */
    { 0, "select-frame 1", 0, "error: No registers." },
  };
  run_cases ([this] (int d) { stack_or_no_thread (d); },
	     cases);
  // The last row has depth 0 and leaves no thread selected; the thread is put back before the
  // teardown runs.
  switch_to_thread (thread);
}

TEST_F (StackTest, TheFrameReport)
{
  // The addresses follow from the frame pointer, 0x7f0100 for frame 1: the frame is at +16
  // (0x7f0110), the saved ip at +8, the saved bp at +0 and r3 at -8 (0x7f00f8). The saved ip is
  // the pc of the next outer frame. With no argument the heading gives the level; with a level
  // given it says "Stack frame at". In the outermost row, 0x10 and 0x8 are the same offsets
  // applied to a frame pointer of 0.
  const std::vector<Case> cases = {
    { 4, "info frame", 0,
      "Stack level 0, frame at 0x7f0010:\n"
      " ip = 0x1000; saved ip = 0x1010\n"
      " called by frame at 0x7f0110\n"
      " Arglist at 0x7f0010, args: \n"
      " Locals at 0x7f0010, Previous frame's sp is 0x7f0010\n"
      " Saved registers:\n"
      "  ip at 0x7f0008, bp at 0x7f0000, r3 at 0x7efff8\n" },
    { 4, "up;;info frame", 0,
      "Stack level 1, frame at 0x7f0110:\n"
      " ip = 0x1010; saved ip = 0x1020\n"
      " called by frame at 0x7f0210, caller of frame at 0x7f0010\n"
      " Arglist at 0x7f0110, args: \n"
      " Locals at 0x7f0110, Previous frame's sp is 0x7f0110\n"
      " Saved registers:\n"
      "  ip at 0x7f0108, bp at 0x7f0100, r3 at 0x7f00f8\n" },
    { 4, "info frame 1", 0,
      "Stack frame at 0x7f0110:\n"
      " ip = 0x1010; saved ip = 0x1020\n"
      " called by frame at 0x7f0210, caller of frame at 0x7f0010\n"
      " Arglist at 0x7f0110, args: \n"
      " Locals at 0x7f0110, Previous frame's sp is 0x7f0110\n"
      " Saved registers:\n"
      "  ip at 0x7f0108, bp at 0x7f0100, r3 at 0x7f00f8\n" },
    /* The outermost frame names no caller; where its caller's registers
       would be cannot be read, which ends the report.  */
    { 2, "info frame level 1", 0,
      "Stack frame at 0x0:\n"
      " ip = 0x1010; saved ip = <not saved>\n"
      " Outermost frame: outermost\n"
      " caller of frame at 0x7f0010\n"
      " Arglist at unknown address.\n"
      " Locals at unknown address, Previous frame's sp is 0x10\n"
      "error: Cannot access memory at address 0x8" },
    { 0, "info frame", 0, "error: No stack." },
  };
  run_cases ([this] (int d) { stack_or_no_thread (d); },
	     cases);
  switch_to_thread (thread);
}

TEST_F (StackTest, LocalsAndArguments)
{
  // With -q the notice about missing symbols is dropped, leaving empty output. It does not hide
  // the error given when there is no frame.
  const std::vector<Case> cases = {
    { 2, "info locals", 0, "No symbol table info available.\n" },
    { 2, "info locals -q", 0, "" },
    { 2, "info args", 0, "No symbol table info available.\n" },
    { 2, "info args -q x", 0, "" },
    { 0, "info locals", 0, "error: No frame selected." },
    { 0, "info args", 0, "error: No frame selected." },
  };
  run_cases ([this] (int d) { stack_or_no_thread (d); },
	     cases);
  switch_to_thread (thread);
}

TEST_F (StackTest, FrameApply)
{
// The stack pointer of each frame in decimal, as "%ld" prints it. Frame 0 has 0x7effe0, 32 below
// its frame pointer 0x7f0000. Each outer frame has the value left once the frame inside it has
// returned, that frame's pointer plus 16: 0x7f0010 for frame 1, then 0x100 more per level.
#define SP0 "8323040\n"
#define SP1 "8323088\n"
#define SP2 "8323344\n"
#define SP3 "8323600\n"
#define SP4 "8323856\n"
  // Each frame prints its own line and then the command's output; -q drops the frame line. When
  // the command fails, the default is to stop with the error, -c prints the error and goes on, and
  // -s goes on and also leaves out the failing frame's line. In "frame apply all up", each frame
  // line is followed by the line "up" prints for the next frame, so F1 and F2 appear twice before
  // frame 2 fails.
  const std::vector<Case> cases = {
    { 4, "frame apply 2 printf \"%ld\\n\", (long) $sp", 0, F0 SP0 F1 SP1 },
    { 4, "frame apply -2 printf \"%ld\\n\", (long) $sp", 0, F2 SP2 F3 SP3 },
    { 4, "frame apply -99 printf \"%ld\\n\", (long) $sp", 0,
      F0 SP0 F1 SP1 F2 SP2 F3 SP3 },
    { 4, "frame apply all -q printf \"%ld\\n\", (long) $sp", 0,
      SP0 SP1 SP2 SP3 },
    { 5, "frame apply level 1 3-4 printf \"%ld\\n\", (long) $sp", 0,
      F1 SP1 F3 SP3 F4 SP4 },
    { 5, "frame apply level 9 printf \"x\\n\"", 0, "" },
    { 3, "frame apply all -c output nosuch", 0,
      F0 "No symbol table is loaded.  Use the \"file\" command.\n"
      F1 "No symbol table is loaded.  Use the \"file\" command.\n"
      F2 "No symbol table is loaded.  Use the \"file\" command.\n" },
    { 3, "frame apply all output nosuch", 0,
      F0 "error: No symbol table is loaded.  Use the \"file\" command." },
    { 3, "frame apply all -s output nosuch", 0, "" },
    { 3, "faas output nosuch", 0, "" },
    { 3, "faas echo", 0, "" },
    { 3, "faas printf \"%ld\\n\", (long) $sp", 0, F0 SP0 F1 SP1 F2 SP2 },
    /* A command that moves the selection moves nothing here.  */
    { 3, "frame apply all up", 0,
      F0 F1 F1 F2 F2 "error: Initial frame selected; you cannot go up." },
    { 3, "frame apply all -q -s up;;frame", 0, F0 },
    { 3, "frame apply 0 p 1", 0, "error: Invalid COUNT argument." },
    { 3, "frame apply", 0, "error: Missing COUNT argument." },
    { 3, "frame apply 2", 0,
      "error: Please specify a command to apply on the selected frames" },
    { 3, "frame apply all -c -s p 1", 0,
      "error: frame apply all: -c and -s are mutually exclusive" },
    { 3, "frame apply level p 1", 0,
      "error: Missing or invalid LEVEL... argument" },
    { 3, "faas", 0, "error: Please specify a command to apply on all frames" },
    { 0, "frame apply all p 1", 0, "error: No stack." },
  };
  run_cases ([this] (int d)
	     {
	       // Here depth 0 takes the targets away from the inferior instead of deselecting the
	       // thread. A later row with frames therefore has to push the target again before it
	       // selects the thread and builds its stack, and the test first checks that it is not
	       // already pushed.
	       if (d == 0)
		 inf->pop_all_targets ();
	       else
		 {
		   if (!inf->target_is_pushed (&target))
		     inf->push_target (&target);
		   switch_to_thread (thread);
		   build_stack (d);
		 }
	     },
	     cases);
  // The last row popped the targets, so the fixture's target is pushed back before the thread is
  // selected and the teardown runs.
  if (!inf->target_is_pushed (&target))
    inf->push_target (&target);
  switch_to_thread (thread);
}

TEST_F (StackTest, ReturnPopsTheSelectedFrame)
{
  build_stack (5);
  /* The selected frame and every frame inside it go; the caller is
     innermost and selected.  */
  EXPECT_EQ (run ("up"), F1);
  EXPECT_EQ (run ("return"), "");
  // With frame 1 selected, frames 0 and 1 are popped, and the registers become those frame 2 had:
  // pc 0x1020, frame pointer 0x7f0200, and r3 as frame 1 saved it.
  EXPECT_EQ (target.regs[IP], pc_of (2));
  EXPECT_EQ (target.regs[BP], bp_of (2));
  EXPECT_EQ (target.regs[R3], 0x302u);
  // The pc is that of the old frame 2, but it is now numbered 0, so the F2 text does not fit here.
  EXPECT_EQ (run ("frame"), "#0  0x0000000000001020 in ?? ()\n");
  EXPECT_EQ (run ("return"), "");
  EXPECT_EQ (target.regs[IP], pc_of (3));

  /* Errors come before anything is popped.  */
  EXPECT_EQ (run ("return 5"),
	     "error: Return value type not available for selected stack "
	     "frame.\nPlease use an explicit cast of the value to return.");
  // The unchanged pc shows that the refused "return 5" left the stack as it was.
  EXPECT_EQ (target.regs[IP], pc_of (3));
  // A stack of one frame has no caller to return to.
  build_stack (1);
  EXPECT_EQ (run ("return"), "error: Cannot pop the initial frame.");
  switch_to_no_thread ();
  EXPECT_EQ (run ("return"), "error: No selected frame.");
  switch_to_thread (thread);
}

TEST_F (StackTest, SettingsAndMaintenanceCommands)
{
  build_stack (4);
  struct Plain
  {
    const char *command;
    const char *expected;
  };
  // The rows share one stack and build on each other. A limit of 0 is shown as unlimited. Once it
  // is 3, only frames 0 to 2 of the four can be reached, which is why the request for frame 99
  // ends at frame #2. Moving or removing the "set" rows changes what later rows print.
  const Plain cases[] = {
    { "show backtrace limit",
      "An upper bound on the number of backtrace levels is unlimited.\n" },
    { "set backtrace limit 0", "" },
    { "show backtrace limit",
      "An upper bound on the number of backtrace levels is unlimited.\n" },
    { "set backtrace limit 3", "" },
    { "show backtrace limit",
      "An upper bound on the number of backtrace levels is 3.\n" },
    { "show backtrace past-main",
      "Whether backtraces should continue past \"main\" is off.\n" },
    { "show backtrace past-entry",
      "Whether backtraces should continue past the entry point of a "
      "program is off.\n" },
    { "show debug frame", "Frame debugging is off.\n" },
    { "maintenance print frame-id 1",
      "frame-id for frame #1: {stack=0x7f0110,code=0x0000000000000000,"
      "!special}\n" },
    { "maintenance print frame-id 99",
      "frame-id for frame #2: {stack=0x7f0210,code=0x0000000000000000,"
      "!special}\n" },
    { "maintenance print frame-id",
      "frame-id for frame #0: {stack=0x7f0010,code=0x0000000000000000,"
      "!special}\n" },
    { "show print frame-arguments",
      "Printing of non-scalar frame arguments is \"scalars\".\n" },
    { "show print entry-values",
      "Printing of function arguments at function entry is \"default\".\n" },
    { "show disassemble-next-line",
      "Debugger's willingness to use disassemble-next-line is off.\n" },
    { "set print frame-info short-location", "" },
    { "frame 1", "#1  0x0000000000001010 in ?? ()\n" },
    { "set print frame-info auto", "" },
  };
  for (const Plain &c : cases)
    EXPECT_EQ (run (c.command), c.expected) << c.command;

  switch_to_no_thread ();
  EXPECT_EQ (run ("maintenance print frame-id"), "error: No frame selected");
  switch_to_thread (thread);
}

/* The synthetic stack of four frames running functions of "t.c": leaf
   (frame 0, with the inlined helper at its start), middle (frame 1, with
   the argument x), outer and main.  */
class SymbolStackTest : public SymtabFixture, public stack_process
{
protected:
  void SetUp () override
  {
    // The symbol tables are set up before the process, and TearDown undoes the two in the opposite
    // order.
    SymtabFixture::SetUp ();
    set_up ();
    test_unit &u = unit ("t.c", 0x1000, 0x2000);
    tu = &u;
    // The ranges exclude their end and are chosen so that the pcs of the four frames, 0x1000,
    // 0x1010, 0x1020 and 0x1030, each fall in a different function: 0x1010, for example, lies in
    // middle, from 0x100c up to 0x1018.
    symbol *leaf = add_function (u, "leaf", 0x1000, 0x100c);
    symbol *middle = add_function (u, "middle", 0x100c, 0x1018);
    add_function (u, "outer", 0x1018, 0x1028);
    add_function (u, "main", 0x1028, 0x1038);

    symbol *count = add_symbol (u, leaf_block (leaf), "count", VAR_DOMAIN,
				LOC_LOCAL);
    // For a local or an argument this value is an offset from the frame's base, not an address.
    // The memory written at the end of SetUp has to match it.
    count->set_value_longest (8);
    symbol *x = add_symbol (u, leaf_block (middle), "x", VAR_DOMAIN,
			    LOC_ARG);
    x->set_is_argument (true);
    x->set_value_longest (0);
    symbol *total = add_symbol (u, leaf_block (middle), "total", VAR_DOMAIN,
				LOC_STATIC);
    total->set_value_address (0x9000);

    /* helper is inlined at the first instruction of leaf, from line 2.  */
    helper = add_symbol (u, nullptr, "helper", VAR_DOMAIN, LOC_BLOCK,
			 func_type ());
    helper->set_is_inlined (true);
    helper->set_line (2);
    helper->set_symtab (u.file);
    // The block lies inside that of leaf, so pc 0x1000 belongs to both. The one real frame is
    // therefore shown as two, helper at level 0 and leaf at level 1, and the outer functions move
    // up one level.
    helper_block = add_block (u, leaf_block (leaf), 0x1000, 0x1004, helper);

    set_lines (u, { { 2, 0x1000, true }, { 3, 0x1004, true },
		    { 8, 0x100c, true }, { 9, 0x1010, true },
		    { 13, 0x1018, true }, { 18, 0x1028, true },
		    { 0, 0x1038, true } });

    build_stack (4);
    // The base of a frame is its frame pointer plus 16. So count is at 0x7f0000 + 16 + 8 =
    // 0x7f0018 and x, with offset 0, at 0x7f0110; total has a fixed address. Each is written as 4
    // bytes.
    target.put (bp_of (0) + 16 + 8, 5, 4);
    target.put (bp_of (1) + 16, 7, 4);
    target.put (0x9000, 42, 4);
  }

  void TearDown () override
  {
    tear_down ();
    SymtabFixture::TearDown ();
  }

  static block *leaf_block (symbol *function)
  {
    // The symbol hands out its block as const, while the fixture has to add symbols and nested
    // blocks to it.
    return const_cast<block *> (function->value_block ());
  }

  symbol *helper = nullptr;
  block *helper_block = nullptr;
  // Kept so that a test can add further symbols to the same unit after SetUp.
  test_unit *tu = nullptr;
};

/* An argument whose location is computed: its current value is 7 and its
   value at entry ENTRY_VALUE, or unknown when ENTRY_KNOWN is false.  */
int entry_value = 5;
// The functions below are called through a table of plain function pointers and get no test
// object, so a test passes its settings to them through these globals and must put them back
// afterwards.
bool entry_known = true;
bool current_readable = true;

struct value *
computed_read (struct symbol *sym, frame_info_ptr *frame)
{
  // Without a frame the value cannot be computed. Throwing this error code says so, where
  // returning a value would make the variable look like a constant.
  if (frame == nullptr || *frame == nullptr)
    throw_error (DWARF2_FRAME_CONTEXT_MISSING, "needs a frame");
  // The text shows up in the expected output as "<error reading variable: boom>".
  if (!current_readable)
    error ("boom");
  return value_from_longest (sym->type (), 7);
}

struct value *
computed_read_at_entry (struct symbol *sym, frame_info_ptr *frame)
{
  // This error code means that the entry value is unknown, not that reading it failed. Depending
  // on the mode, the printer then shows "<optimized out>" or leaves the entry value out.
  if (!entry_known)
    throw_error (NO_ENTRY_VALUE_ERROR, "no call site");
  return value_from_longest (sym->type (), entry_value);
}

void
computed_describe (struct symbol *, CORE_ADDR, ui_file *)
{
}

void
computed_var_ref (struct symbol *, struct agent_expr *, struct axs_value *)
{
}

// The initialisers are matched by position, so their order must follow the members of the
// structure.
const symbol_computed_ops computed_arg_ops = {
  computed_read, computed_read_at_entry, computed_describe, false,
  computed_var_ref, nullptr, nullptr,
};

TEST_F (SymbolStackTest, FramesShowTheirFunctionsLinesAndVariables)
{
  struct Plain
  {
    const char *command;
    const char *expected;
  };
  // The rows run in order on one stack, and the selected frame carries over: "frame 2" makes
  // middle the subject of the "info args" and "info locals" rows after it, "up" moves to outer,
  // and "frame 1" to leaf. The message about the source file also depends on the order, since only
  // the first frame shown with its source prints it in full.
  const Plain cases[] = {
    { "backtrace",
      "#0  helper () at t.c:2\n"
      "#1  leaf () at t.c:2\n"
      "#2  0x0000000000001010 in middle (x=7) at t.c:8\n"
      "#3  0x0000000000001020 in outer () at t.c:13\n"
      "#4  0x0000000000001030 in main () at t.c:18\n" },
    { "bt -frame-arguments presence 3",
      "#0  helper () at t.c:2\n"
      "#1  leaf () at t.c:2\n"
      "#2  0x0000000000001010 in middle (...) at t.c:8\n" },
    { "bt -frame-info short-location -frame-arguments none 3",
      "#0  helper ()\n"
      "#1  leaf ()\n"
      "#2  0x0000000000001010 in middle (x=...)\n" },
    { "bt full -2",
      "#3  0x0000000000001020 in outer () at t.c:13\n"
      "No locals.\n"
      "#4  0x0000000000001030 in main () at t.c:18\n"
      "No locals.\n" },
    /* The missing source file is reported once; later frames of it
       show the short form.  */
    { "frame 2", "#2  0x0000000000001010 in middle (x=7) at t.c:8\n"
		 "8\tt.c: No such file or directory.\n" },
    { "info args", "x = 7\n" },
    { "info locals", "total = 42\n" },
    { "info locals -t long", "No matching locals.\n" },
    { "info locals nomatch", "No matching locals.\n" },
    { "up", "#3  0x0000000000001020 in outer () at t.c:13\n"
	    "13\tin t.c\n" },
    { "info args", "No arguments.\n" },
    { "frame 1", "#1  leaf () at t.c:2\n2\tin t.c\n" },
    { "info locals", "count = 5\n" },
    { "info frame",
      "Stack level 1, frame at 0x7f0010:\n"
      " ip = 0x1000 in leaf (t.c:2); saved ip = 0x1010\n"
      " called by frame at 0x7f0110, caller of frame at 0x7f0010\n"
      " source language c.\n"
      " Arglist at 0x7f0010, args: \n"
      " Locals at 0x7f0010, Previous frame's sp is 0x7f0010\n"
      " Saved registers:\n"
      "  ip at 0x7f0008, bp at 0x7f0000, r3 at 0x7efff8\n" },
    /* The inline frame has its caller's stack address and registers.  */
    { "info frame 0",
      "Stack frame at 0x7f0010:\n"
      " ip = 0x1000 in helper (t.c:2); saved ip = 0x1010\n"
      " inlined into frame 1\n"
      " source language c.\n"
      " Arglist at unknown address.\n"
      " Locals at unknown address, Previous frame's sp in sp\n" },
  };
  for (const Plain &c : cases)
    EXPECT_EQ (run (c.command), c.expected) << c.command;
}

TEST_F (SymbolStackTest, AStopAtAnInlinedBodyShowsTheCallSite)
{
  /* The stop lands where helper begins: its frame is hidden, leaf is
     innermost, and stepping in shows it again without running.  */
  skip_inline_frames (thread, nullptr);
  // One frame is hidden because the pc, 0x1000, is exactly where the block of helper starts.
  EXPECT_EQ (inline_skipped_frames (thread), 1);
  EXPECT_EQ (inline_skipped_symbol (thread), helper);
  EXPECT_EQ (run ("bt 2"),
	     "#0  leaf () at t.c:2\n"
	     "#1  0x0000000000001010 in middle (x=7) at t.c:8\n");
  step_into_inline_frame (thread);
  EXPECT_EQ (inline_skipped_frames (thread), 0);
  EXPECT_EQ (run ("bt 1"), "#0  helper () at t.c:2\n");

  /* A moved PC makes the decision stale.  */
  clear_inline_frame_state (thread);
  skip_inline_frames (thread, nullptr);
  // 0x1002 is still inside helper, which ends at 0x1004, but no longer at its start. The register
  // is set behind the debugger's back, so registers_changed must follow to drop the cached values.
  target.regs[IP] = 0x1002;
  registers_changed ();
  EXPECT_EQ (inline_skipped_frames (thread), 0);
  clear_inline_frame_state (thread);

  /* Mid-body stops hide nothing.  */
  skip_inline_frames (thread, nullptr);
  // The pc is still 0x1002, so helper stays visible as frame 0. That is the frame the "return"
  // below refuses to pop.
  EXPECT_EQ (inline_skipped_frames (thread), 0);
  // This form clears the state by target and process id instead of by thread.
  clear_inline_frame_state (&target, ptid_t (4100));
  EXPECT_EQ (run ("return"),
	     "error: Can not force return from an inlined function.");
}

TEST_F (SymbolStackTest, ArgumentsWithTheirValuesAtEntry)
{
  // A function-local static is initialised once, so the table is registered a single time even if
  // the test is repeated in one process.
  static int computed_index
    = register_symbol_computed_impl (LOC_COMPUTED, &computed_arg_ops);
  // Level 3 is outer, because helper and leaf take levels 0 and 1.
  symbol *y = add_symbol (*tu, leaf_block (get_frame_function (frame (3))),
			  "y", VAR_DOMAIN, LOC_COMPUTED);
  // The symbol was created with the general class; this index ties it to the functions registered
  // above, which supply its values.
  y->set_aclass_index (computed_index);
  y->set_is_argument (true);

  /* x has no location of its own for entry values: it is shown as not
     known where the mode asks for one anyway.  */
  struct Mode
  {
    const char *mode;
    int entry;
    bool known;
    bool readable;
    const char *x;
    const char *y;
  };
  // The current value of y is 7 whenever it can be read. With an entry value of 5, "compact"
  // prints both; with 7 they are equal and it prints "y=y@entry=7". "preferred" falls back to the
  // current value when the entry value is unknown, and "if-needed" turns to the entry value only
  // when the current one cannot be read. "both" and "only" print an unknown entry value as
  // "<optimized out>".
  const Mode modes[] = {
    { "no", 5, true, true, "x=7", "y=7" },
    { "only", 5, true, true, "x@entry=<optimized out>", "y@entry=5" },
    { "preferred", 5, true, true, "x=7", "y@entry=5" },
    { "if-needed", 5, true, true, "x=7", "y=7" },
    { "both", 5, true, true, "x=7, x@entry=<optimized out>",
      "y=7, y@entry=5" },
    { "compact", 5, true, true, "x=7", "y=7, y@entry=5" },
    { "compact", 7, true, true, "x=7", "y=y@entry=7" },
    { "default", 5, true, true, "x=7", "y=7, y@entry=5" },
    { "default", 7, true, true, "x=7", "y=y@entry=7" },
    { "both", 5, false, true, "x=7, x@entry=<optimized out>",
      "y=7, y@entry=<optimized out>" },
    { "compact", 5, false, true, "x=7", "y=7" },
    { "only", 5, false, true, "x@entry=<optimized out>",
      "y@entry=<optimized out>" },
    { "preferred", 5, false, true, "x=7", "y=7" },
    { "no", 5, true, false, "x=7", "y=<error reading variable: boom>" },
    /* The current value failed; the entry value stands in.  */
    { "if-needed", 5, true, false, "x=7", "y@entry=5" },
  };
  for (const Mode &m : modes)
    {
      entry_value = m.entry;
      entry_known = m.known;
      current_readable = m.readable;
      reinit_frame_cache ();
      // The count of -3 keeps the outermost three of the five frames, leaving out helper and leaf,
      // which have no arguments.
      std::string cmd = std::string ("bt -entry-values ") + m.mode + " -3";
      EXPECT_EQ (run (cmd.c_str ()),
		 "#2  0x0000000000001010 in middle (" + std::string (m.x)
		 + ") at t.c:8\n"
		 "#3  0x0000000000001020 in outer (" + std::string (m.y)
		 + ") at t.c:13\n"
		 "#4  0x0000000000001030 in main () at t.c:18\n")
	<< m.mode << " " << m.entry << " " << m.known;
    }
  entry_value = 5;
  entry_known = true;
  current_readable = true;
  // In this mode "(...)" says only that a function has arguments, so outer now has it on account
  // of y, while main keeps its empty parentheses.
  EXPECT_EQ (run ("bt -frame-arguments presence -3"),
	     "#2  0x0000000000001010 in middle (...) at t.c:8\n"
	     "#3  0x0000000000001020 in outer (...) at t.c:13\n"
	     "#4  0x0000000000001030 in main () at t.c:18\n");
}

TEST (StackUserRegistersTest, TheListShowsTheStandardRegisters)
{
  std::string out = run ("maintenance print user-registers");
  // The heading is 17 characters long, counting the newline.
  EXPECT_EQ (out.substr (0, 17), " Name         Nr\n");
  // The spaces around the name keep a longer name that merely contains "fp" from matching.
  EXPECT_NE (out.find (" fp          "), std::string::npos) << out;
  EXPECT_NE (out.find (" ps          "), std::string::npos) << out;
}

} // namespace
