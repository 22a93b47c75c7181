// Target memory through the dummy target, which maps nothing; the stack,
// its operations and permissions; breakpoint shadows, strings, terminal
// ownership and the other entry points over a map-of-bytes process.

#include "vorn/target.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// No target is pushed here, so the requests go to the bottom of the stack. Each address is tried
// through the functions that return a status and through read_memory, which reports the same
// failure by throwing.
TEST (TargetMemoryTest, TheDummyTargetRefusesEveryByte)
{
  struct Case
  {
    CORE_ADDR addr;
    ssize_t len;
    int read_status;
    int write_status;
    // Null where read_memory must return normally.
    const char *read_error;
  };
  static const Case cases[] = {
    { 0x1000, 16, -1, -1, "Cannot access memory at address 0x1000" },
    { 0, 1, -1, -1, "Cannot access memory at address 0x0" },
    { 0xffffffffffffffff, 1, -1, -1,
      "Cannot access memory at address 0xffffffffffffffff" },
    /* Nothing to transfer always succeeds.  */
    { 0x1000, 0, 0, 0, nullptr },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.addr);
      // The first byte is a mark: a failed or empty read must leave the caller's buffer alone,
      // which is checked after all three calls.
      vorn_byte buf[16] = { 0x5a };
      EXPECT_EQ (target_read_memory (c.addr, buf, c.len), c.read_status);
      EXPECT_EQ (target_write_memory (c.addr, buf, c.len), c.write_status);

      try
	{
	  read_memory (c.addr, buf, c.len);
	  // Reached only when nothing was thrown, so a case that expects an error fails here.
	  EXPECT_EQ (c.read_error, nullptr);
	}
      catch (const vorn_exception_error &ex)
	{
	  EXPECT_EQ (ex.error, MEMORY_ERROR);
	  // Stops before the string comparison when no error was expected, since there is then no text
	  // to compare with.
	  ASSERT_NE (c.read_error, nullptr);
	  EXPECT_STREQ (ex.what (), c.read_error);
	}
      EXPECT_EQ (buf[0], 0x5a);
    }
}

} /* namespace */

#include <functional>
#include <vector>

#include "vorn/inferior.h"
#include "vorn/memattr.h"
#include "vorn/process-stratum-target.h"
#include "vorn/vornarch.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vorn/test_errors.h"

namespace {

/* A target at any stratum that counts its closes and overrides nothing
   else, so every forwarded operation passes through it.  */
class fake_target : public target_ops
{
public:
  fake_target (enum strata stratum, const char *name)
    : m_stratum (stratum), m_info { name, name, "" }
  {
  }

  enum strata stratum () const override { return m_stratum; }
  // Returns a reference, so the description is kept in the object and not built on the fly.
  const target_info &info () const override { return m_info; }
  // Only counts. The objects belong to the fixture, so a test can still read the counter after the
  // last reference has gone.
  void close () override { closes++; }

  int closes = 0;

private:
  enum strata m_stratum;
  target_info m_info;
};

// Takes its stratum from the process base class, which also gives it the connection number that
// the two-inferior test looks at.
class fake_process_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info info = { "fakeproc", "Fake process", "" };
    return info;
  }
  void close () override { closes++; }

  int closes = 0;
};

/* The targets outlive the test's stack, which holds the dummy target
   only again afterwards.  */
struct StackTest : public ::testing::Test
{
  // Runs before the fixture's members are destroyed, so the stack no longer points at them when
  // they go.
  void TearDown () override { current_inferior ()->pop_all_targets (); }

  fake_target exec { file_stratum, "exec" };
  // Shares the stratum of exec under another name, so that a replacement shows in the list of
  // names.
  fake_target exec2 { file_stratum, "exec2" };
  fake_target thread { thread_stratum, "thread" };
  fake_target arch { arch_stratum, "arch" };
  fake_process_target proc;
};

// Walks from the top target down through beneath until null and returns the short names in that
// order. With nothing pushed the list is just the dummy target's None.
std::vector<const char *>
stack_names ()
{
  std::vector<const char *> names;
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    names.push_back (t->shortname ());
  return names;
}

TEST_F (StackTest, PushReplaceAndUnpushKeepTheLayersInStratumOrder)
{
  inferior *inf = current_inferior ();

  using names = std::vector<const char *>;
  // Comparing the vectors directly would compare pointers, not text, hence strcmp on each pair.
  auto same = [] (const names &a, const names &b)
    {
      if (a.size () != b.size ())
	return false;
      for (size_t i = 0; i < a.size (); i++)
	if (strcmp (a[i], b[i]) != 0)
	  return false;
      return true;
    };

  EXPECT_TRUE (same (stack_names (), names { "None" }));

  /* Pushed out of order, the layers still stack by stratum.  */
  inf->push_target (&arch);
  inf->push_target (&exec);
  inf->push_target (&thread);
  EXPECT_TRUE (same (stack_names (),
		     names { "arch", "thread", "exec", "None" }));
  // The stratum decides the top, not the push order: arch was pushed first and still lies above
  // the two pushed later.
  EXPECT_EQ (inf->top_target (), &arch);
  EXPECT_EQ (inf->find_target_beneath (&arch), &thread);
  // The dummy target is the last layer, so the search below it ends in null.
  EXPECT_EQ (inf->find_target_beneath (get_dummy_target ()), nullptr);

  /* A second target at a stratum replaces the first, which is closed
     once its last reference went.  */
  inf->push_target (&exec2);
  // The stack held the only reference to exec, so replacing it closes it at once.
  EXPECT_EQ (exec.closes, 1);
  EXPECT_FALSE (inf->target_is_pushed (&exec));
  EXPECT_TRUE (same (stack_names (),
		     names { "arch", "thread", "exec2", "None" }));

  /* Pushing a target that is there already keeps it alive and in place.  */
  inf->push_target (&thread);
  EXPECT_EQ (thread.closes, 0);
  EXPECT_TRUE (inf->target_is_pushed (&thread));
  // Pushing again must leave one reference in the end. An extra one would keep the target open
  // after it is unpushed.
  EXPECT_EQ (thread.refcount (), 1);

  /* Unpushing the top leaves the nearest occupied slot on top.  */
  EXPECT_TRUE (inf->unpush_target (&arch));
  EXPECT_EQ (arch.closes, 1);
  EXPECT_EQ (inf->top_target (), &thread);
  EXPECT_TRUE (inf->unpush_target (&thread));
  EXPECT_EQ (inf->top_target (), &exec2);

  /* A target that is not on the stack is refused, changing nothing.  */
  EXPECT_FALSE (inf->unpush_target (&arch));
  EXPECT_EQ (arch.closes, 1);

  inf->pop_all_targets ();
  EXPECT_EQ (exec2.closes, 1);
  EXPECT_TRUE (same (stack_names (), names { "None" }));
}

TEST_F (StackTest, AHeldReferenceDelaysTheClose)
{
  current_inferior ()->push_target (&exec);
  {
    // A second reference beside the stack's. Unpushing drops the stack's one, and the close comes
    // when this one leaves its scope.
    target_ops_ref hold = target_ops_ref::new_reference (&exec);
    EXPECT_TRUE (current_inferior ()->unpush_target (&exec));
    EXPECT_EQ (exec.closes, 0);
  }
  EXPECT_EQ (exec.closes, 1);
}

TEST_F (StackTest, AProcessTargetOnTwoInferiorsKeepsOneConnection)
{
  // A local inferior that is not put on the inferior list; it serves as a second stack for the
  // same target.
  inferior other (2);
  inferior *inf = current_inferior ();

  inf->push_target (&proc);
  int number = proc.connection_number;
  // Zero means no connection, so a pushed process target must have some other number.
  EXPECT_NE (number, 0);
  other.push_target (&proc);
  // The second push finds the target already connected and must not give it a new number.
  EXPECT_EQ (proc.connection_number, number);
  EXPECT_EQ (inf->process_target (), &proc);

  EXPECT_TRUE (inf->unpush_target (&proc));
  // The other inferior's stack still holds a reference, so the connection stays open. The second
  // unpush closes the target and resets the number to 0.
  EXPECT_EQ (proc.closes, 0);
  EXPECT_TRUE (other.unpush_target (&proc));
  EXPECT_EQ (proc.closes, 1);
  EXPECT_EQ (proc.connection_number, 0);
}

TEST_F (StackTest, UnpushingTheDummyTargetIsAnInternalError)
{
  // The dummy target ends every walk down the stack, so removing it is treated as an internal
  // error and not as an ordinary false result.
  EXPECT_EQ (internal_error_of ([] {
	       current_inferior ()->unpush_target (get_dummy_target ());
	     }),
	     "Attempt to unpush the dummy target");
}

/* The answers at the bottom of the stack, reached through a file-stratum
   layer that overrides nothing: each forwarded call must arrive at the
   dummy target's default.  */
TEST_F (StackTest, ForwardedOperationsReachTheBottomDefaults)
{
  current_inferior ()->push_target (&exec);
  target_ops *top = current_inferior_top_target ();

  const char *const noprocess_text
    = "You can't do that without a process to debug.";
  // The text names the top target, exec, although the dummy target raises the error: the message
  // is about what the user is connected to.
  const char *const tcomplain_text
    = "You can't do that when your target is `exec'";

  struct Case
  {
    const char *what;
    std::function<void ()> call;
    // Null means the call must return without throwing.
    const char *error;
  };
  vorn_byte byte = 0;
  const Case cases[] = {
    { "resume", [&] { top->resume (ptid_t (1), 0, (enum vorn_signal) 0); },
      noprocess_text },
    { "store_registers", [&] { top->store_registers (nullptr, -1); },
      noprocess_text },
    { "kill", [&] { top->kill (); }, noprocess_text },
    { "insert_breakpoint",
      [&] { top->insert_breakpoint (nullptr, nullptr); }, noprocess_text },
    { "async_wait_fd", [&] { top->async_wait_fd (); }, noprocess_text },
    { "load", [&] { top->load ("x", 0); }, tcomplain_text },
    { "trace_start", [&] { top->trace_start (); }, tcomplain_text },
    { "fetch_memtags",
      [&] { vorn::byte_vector tags;
	    // A compare or fetch request still needs real storage for its output, so the tags go to a
	    // local vector.
	    top->fetch_memtags (0, 1, tags, 0); }, tcomplain_text },
    { "rcmd", [&] { top->rcmd ("x", nullptr); },
      "\"monitor\" command not supported by this target." },
    { "find_memory_regions",
      [&] { top->find_memory_regions (nullptr, nullptr); },
      "Command not implemented for this target." },
    { "get_thread_local_address",
      [&] { top->get_thread_local_address (ptid_t (1), 0, 0); },
      "Cannot find thread-local variables on this target" },
    { "fetch_registers", [&] { top->fetch_registers (nullptr, -1); },
      nullptr },
    { "terminal_ours", [&] { top->terminal_ours (); }, nullptr },
    { "verify_memory of nothing",
      [&] { EXPECT_EQ (top->verify_memory (&byte, 0, 0), 1); }, nullptr },
    { "verify_memory of a byte",
      [&] { EXPECT_EQ (top->verify_memory (&byte, 0, 1), 0); }, nullptr },
  };

  // error_of gives an empty string for a normal return, so a null expectation is turned into one.
  for (const Case &c : cases)
    EXPECT_EQ (error_of (c.call), c.error != nullptr ? c.error : "")
      << c.what;

  target_waitstatus ws;
  // Set to something else first, so that the IGNORE below shows that wait stored its answer.
  ws.set_stopped ((enum vorn_signal) 5);
  EXPECT_EQ (top->wait (minus_one_ptid, &ws, 0), minus_one_ptid);
  EXPECT_EQ (ws.kind (), TARGET_WAITKIND_IGNORE);

  // Only the process number is shown; the 7 is left out.
  EXPECT_EQ (top->pid_to_str (ptid_t (42, 7)), "process 42");
  // All bits set, which amounts to no limit.
  EXPECT_EQ (top->get_memory_xfer_limit (), ~(ULONGEST) 0);
  EXPECT_TRUE (top->filesystem_is_local ());
  EXPECT_EQ (top->insert_fork_catchpoint (1), 1);
  EXPECT_EQ (top->can_do_single_step (), -1);
  EXPECT_EQ (top->read_description (), nullptr);
  EXPECT_TRUE (top->memory_map ().empty ());
  // The process number comes from inferior_ptid, the other two from the arguments.
  EXPECT_EQ (top->get_ada_task_ptid (5, 6), ptid_t (inferior_ptid.pid (), 5, 6));

  /* Within the range, unsigned, with the length sign-extended.  */
  struct RangeCase { CORE_ADDR addr, start; int length; bool within; };
  // The range is half open: with start 0x100 and length 4, 0x103 is inside and 0x104 is not. An
  // address below the start gives a huge unsigned difference and falls outside, and length 0
  // contains nothing.
  static const RangeCase ranges[] = {
    { 0x100, 0x100, 0, false },
    { 0x100, 0x100, 4, true },
    { 0x103, 0x100, 4, true },
    { 0x104, 0x100, 4, false },
    { 0xff, 0x100, 4, false },
  };
  for (const RangeCase &r : ranges)
    EXPECT_EQ (top->watchpoint_addr_within_range (r.addr, r.start, r.length),
	       r.within) << r.addr;

  /* 64-bit pointers: at most 8 bytes.  */
  EXPECT_EQ (top->region_ok_for_hw_watchpoint (0, 0), 1);
  // Eight bytes is the largest accepted length, and nine is one too many.
  EXPECT_EQ (top->region_ok_for_hw_watchpoint (0, 8), 1);
  EXPECT_EQ (top->region_ok_for_hw_watchpoint (0, 9), 0);
}

TEST_F (StackTest, TheBaseClassAnswersWithoutForwarding)
{
  current_inferior ()->push_target (&exec);
  target_ops *top = current_inferior_top_target ();

  // Preset to success, so that ENOSYS can only come from the call. It is reset before the second
  // call for the same reason.
  fileio_error err = FILEIO_SUCCESS;
  EXPECT_EQ (top->fileio_open (nullptr, "/", 0, 0, 0, &err), -1);
  EXPECT_EQ (err, FILEIO_ENOSYS);
  err = FILEIO_SUCCESS;
  EXPECT_FALSE (top->fileio_readlink (nullptr, "/", &err).has_value ());
  EXPECT_EQ (err, FILEIO_ENOSYS);
  EXPECT_FALSE (top->can_attach ());
  EXPECT_FALSE (top->has_memory ());
  EXPECT_FALSE (target_has_execution ());
  EXPECT_FALSE (target_has_stack ());
  // The name is that of the top target, which shows that the free functions ask the current
  // inferior's stack.
  EXPECT_STREQ (target_shortname (), "exec");
}

TEST (TargetWaitStatusTest, TextOfEachKindAndOfTheWaitFlags)
{
  struct Case
  {
    target_waitstatus ws;
    const char *text;
  };
  // The setters return the object they change, so a status can be built in place. A fresh one is
  // of kind IGNORE.
  const Case cases[] = {
    { target_waitstatus ().set_exited (0),
      "status->kind = EXITED, exit_status = 0" },
    { target_waitstatus ().set_loaded (), "status->kind = LOADED" },
    { target_waitstatus (), "status->kind = IGNORE" },
    { target_waitstatus ().set_syscall_entry (60),
      "status->kind = SYSCALL_ENTRY" },
    { target_waitstatus ().set_forked (ptid_t (12, 13)),
      "status->kind = FORKED, child_ptid = 12.13.0" },
    { target_waitstatus ().set_execd (make_unique_xstrdup ("/bin/true")),
      "status->kind = EXECD, execd_pathname = /bin/true" },
    { target_waitstatus ().set_thread_exited (3),
      "status->kind = THREAD_EXITED, exit_status = 3" },
  };
  for (const Case &c : cases)
    {
      EXPECT_EQ (c.ws.to_string (), c.text);
      /* A copy owns its own path.  */
      target_waitstatus copy = c.ws;
      EXPECT_EQ (copy.to_string (), c.text);
    }

  EXPECT_EQ (target_options_to_string (0), "");
  EXPECT_EQ (target_options_to_string (TARGET_WNOHANG), "TARGET_WNOHANG");
  // The value 3 has one bit beyond the known flag; what is left over is reported as unknown and
  // not dropped.
  EXPECT_EQ (target_options_to_string (3), "TARGET_WNOHANG, unknown???");
}

TEST (PtidTest, TextAndMatching)
{
  // The order is process, lwp, tid. The tid is unsigned, so the largest value must not print as
  // -1.
  EXPECT_EQ (ptid_t (123, 456, 0).to_string (), "123.456.0");
  EXPECT_EQ (ptid_t (123, 1, 7).to_string (), "123.1.7");
  EXPECT_EQ (ptid_t (1, 2, 0xffffffffffffffffULL).to_string (),
	     "1.2.18446744073709551615");

  // A filter of minus_one_ptid accepts all, a filter with just a process number accepts that
  // process's threads, and a full one needs the same thread.
  struct Case { ptid_t ptid, filter; bool matches; };
  static const Case cases[] = {
    { ptid_t (5, 6), minus_one_ptid, true },
    { ptid_t (5, 6), ptid_t (5), true },
    { ptid_t (5, 6), ptid_t (4), false },
    { ptid_t (5, 6), ptid_t (5, 6), true },
    { ptid_t (5, 6), ptid_t (5, 7), false },
  };
  for (const Case &c : cases)
    EXPECT_EQ (c.ptid.matches (c.filter), c.matches)
      << c.ptid.to_string () << " " << c.filter.to_string ();
}

} /* namespace */

#include <map>
#include <set>
#include <string>

#include "vornsupport/fileio.h"

namespace {

/* Files of a process target: names with their contents; descriptors are
   the target's own, from 100 up, so that they differ from the
   debugger's.  */
class file_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info i = { "files", "Target files", "" };
    return i;
  }

  // The two failures differ for the caller: ENOSYS lets the search go on to the layer beneath,
  // while ENOENT is an answer and ends it.
  int fileio_open (inferior *, const char *filename, int, int, int,
		   fileio_error *target_errno) override
  {
    if (enosys.count (filename) != 0)
      {
	*target_errno = FILEIO_ENOSYS;
	return -1;
      }
    if (files.count (filename) == 0)
      {
	*target_errno = FILEIO_ENOENT;
	return -1;
      }
    // Numbers only grow and are not reused, so a mix-up between these descriptors and the
    // debugger's own shows up.
    open_files[next_fd] = filename;
    return next_fd++;
  }

  int fileio_pread (int fd, vorn_byte *read_buf, int len, ULONGEST offset,
		    fileio_error *target_errno) override
  {
    // Recorded before anything else, so the request that finds the end of the file is listed too.
    pread_lengths.push_back (len);
    // at throws for a descriptor that is not open, so a read through a stale one cannot pass as an
    // empty file.
    const std::string &text = files[open_files.at (fd)];
    // An offset at or past the end is end of file, not an error. The test also keeps the
    // subtraction below from wrapping.
    if (offset >= text.size ())
      return 0;
    int n = std::min<ULONGEST> (len, text.size () - offset);
    memcpy (read_buf, text.data () + offset, n);
    return n;
  }

  int fileio_close (int fd, fileio_error *) override
  {
    // Counted even for an unknown descriptor, so that tests can tell whether the target was asked
    // at all.
    closes++;
    open_files.erase (fd);
    return 0;
  }

  std::map<std::string, std::string> files;
  /* Names whose opening the target leaves to the layers beneath.  */
  std::set<std::string> enosys;
  // Holds an entry from open to close, so an empty map at the end of a test means no descriptor
  // was left open.
  std::map<int, std::string> open_files;
  std::vector<int> pread_lengths;
  int next_fd = 100;
  int closes = 0;
};

/* A layer that opens every file as its descriptor 7 and has no other
   file operation; STRATUM places it above or beneath the process
   target.  */
class open_only_layer final : public target_ops
{
public:
  explicit open_only_layer (enum strata stratum) : m_stratum (stratum) {}

  const target_info &info () const override
  {
    static const target_info i = { "openonly", "Open only", "" };
    return i;
  }
  enum strata stratum () const override { return m_stratum; }

  int fileio_open (inferior *, const char *, int, int, int,
		   fileio_error *) override
  {
    // The count shows whether the walk reached this layer; the result is the same for any name.
    opens++;
    return 7;
  }

  int opens = 0;

private:
  enum strata m_stratum;
};

struct FileioTest : public ::testing::Test
{
  void SetUp () override
  {
    current_inferior ()->push_target (&target);
    target.files = { { "a", "alpha" }, { "b", "" }, { "c", "gamma" } };
  }

  // The debugger's descriptor table outlives a test, so leftovers would shift the numbers the next
  // test expects. They are closed while the target is still on the stack. Closing a free slot just
  // returns -1.
  void TearDown () override
  {
    fileio_error err;
    for (int fd = 0; fd < 16; fd++)
      target_fileio_close (fd, &err);
    current_inferior ()->pop_all_targets ();
  }

  // Drops the error code; callers look at the descriptor, or at -1 for failure.
  int open (const char *name)
  {
    fileio_error err;
    return target_fileio_open (nullptr, name, FILEIO_O_RDONLY, 0, false,
			       &err);
  }

  file_target target;
};

TEST_F (FileioTest, DescriptorsAreTheDebuggersOwnAndReusedLowestFirst)
{
  EXPECT_EQ (open ("a"), 0);
  EXPECT_EQ (open ("b"), 1);
  EXPECT_EQ (open ("c"), 2);
  fileio_error err;
  EXPECT_EQ (target_fileio_close (1, &err), 0);
  // Slot 1 was just freed and is the lowest free one, so it is used before slot 3.
  EXPECT_EQ (open ("a"), 1);
  // A failed open must not take up a slot.
  EXPECT_EQ (open ("missing"), -1);

  vorn_byte buf[8];
  // Descriptor 2 is file c with the text gamma; from offset 1 just four bytes are left although
  // eight are asked for.
  EXPECT_EQ (target_fileio_pread (2, buf, sizeof buf, 1, &err), 4);
  EXPECT_EQ (std::string ((char *) buf, 4), "amma");

  struct Case
  {
    const char *what;
    std::function<int (fileio_error *)> op;
    int result;
    fileio_error error;
  };
  // The cases run in order and share the table: the first close of descriptor 0 frees the slot,
  // which is why the second one gets EBADF.
  const Case cases[] = {
    { "pread of a free slot",
      [&] (fileio_error *e) { return target_fileio_pread (5, buf, 1, 0, e); },
      -1, FILEIO_EBADF },
    { "negative descriptor",
      [&] (fileio_error *e) { return target_fileio_close (-1, e); },
      -1, FILEIO_EBADF },
    { "an operation the target lacks",
      [&] (fileio_error *e)
	{
	  return target_fileio_pwrite (0, buf, 1, 0, e);
	},
      -1, FILEIO_ENOSYS },
    { "close", [&] (fileio_error *e) { return target_fileio_close (0, e); },
      0, FILEIO_SUCCESS },
    { "close again",
      [&] (fileio_error *e) { return target_fileio_close (0, e); },
      -1, FILEIO_EBADF },
  };
  for (const Case &c : cases)
    {
      // Preset to success, which is also what the successful close is expected to leave there.
      fileio_error e = FILEIO_SUCCESS;
      EXPECT_EQ (c.op (&e), c.result) << c.what;
      EXPECT_EQ (e, c.error) << c.what;
    }

  /* A closed target's descriptors fail until closed, which frees them
     without asking it.  */
  int closes = target.closes;
  // Descriptor 2 keeps its slot but loses its target: reading gives EIO, unlike the EBADF of a
  // free slot, and closing succeeds without raising the target's counter.
  fileio_handles_invalidate_target (&target);
  EXPECT_EQ (target_fileio_pread (2, buf, 1, 0, &err), -1);
  EXPECT_EQ (err, FILEIO_EIO);
  EXPECT_EQ (target_fileio_close (2, &err), 0);
  EXPECT_EQ (target.closes, closes);
  // Slot 0 was freed by the close case above, and it is again the lowest one.
  EXPECT_EQ (open ("c"), 0);
}

TEST_F (FileioTest, TheWalkStartsAtTheProcessTargetAndPassesOverEnosys)
{
  /* A layer above the process target is not asked.  */
  open_only_layer above (thread_stratum);
  open_only_layer beneath (file_stratum);
  current_inferior ()->push_target (&above);
  current_inferior ()->push_target (&beneath);
  // The process target answers ENOENT, which ends the walk. The layer beneath would have opened
  // the file, so a walk that went on would not return -1.
  EXPECT_EQ (open ("missing"), -1);
  EXPECT_EQ (above.opens, 0);

  /* The process target lacks the operation for this name, so the layer
     beneath it opens the file.  */
  target.enosys.insert ("elsewhere");
  EXPECT_EQ (open ("elsewhere"), 0);
  EXPECT_EQ (beneath.opens, 1);
  EXPECT_EQ (open ("a"), 1);
  // Still 1: the process target opened this file itself, and the search stopped there.
  EXPECT_EQ (beneath.opens, 1);

  fileio_error err;
  vorn_byte buf[5];
  EXPECT_EQ (target_fileio_pread (1, buf, 5, 0, &err), 5);
  /* The descriptor belongs to the layer that opened it, which has no
     pread.  */
  EXPECT_EQ (target_fileio_pread (0, buf, 5, 0, &err), -1);
  EXPECT_EQ (err, FILEIO_ENOSYS);
  // No layer on the stack implements unlink, so the walk runs out and reports ENOSYS.
  EXPECT_EQ (target_fileio_unlink (nullptr, "a", &err), -1);
  EXPECT_EQ (err, FILEIO_ENOSYS);

  /* Unpushing closes the layers, which cuts their descriptors off.  */
  current_inferior ()->unpush_target (&above);
  current_inferior ()->unpush_target (&beneath);
  EXPECT_EQ (target_fileio_pread (0, buf, 5, 0, &err), -1);
  EXPECT_EQ (err, FILEIO_EIO);
}

TEST_F (FileioTest, WholeFilesAsBytesAndText)
{
  target.files["big"] = std::string (5000, 'x');
  // The length is given explicitly, because the constructor would otherwise stop at the first null
  // character.
  target.files["nul"] = std::string ("ab\0cd", 5);
  target.files["trailing"] = std::string ("ab\0\0", 4);

  vorn::unique_xmalloc_ptr<char> text
    = target_fileio_read_stralloc (nullptr, "b");
  // An empty file gives an empty string, which stays distinct from the null of a file that cannot
  // be opened.
  ASSERT_NE (text, nullptr);
  EXPECT_STREQ (text.get (), "");
  EXPECT_EQ (target_fileio_read_stralloc (nullptr, "missing"), nullptr);

  /* The buffer doubles while less than half of it stays free.  */
  target.pread_lengths.clear ();
  text = target_fileio_read_stralloc (nullptr, "big");
  ASSERT_NE (text, nullptr);
  EXPECT_EQ (strlen (text.get ()), 5000u);
  // One byte is kept for the terminator. A 4096-byte buffer asks for 4095; doubled to 8192 it asks
  // for 8192 - 4095 - 1 = 4096 and gets the remaining 905; doubled to 16384 it asks for 16384 -
  // 5000 - 1 = 11383 and gets 0, the end of the file.
  EXPECT_EQ (target.pread_lengths, (std::vector<int> { 4095, 4096, 11383 }));

  vorn_byte *bytes = nullptr;
  // The byte form returns the length and adds no meaning to null characters. The caller owns the
  // buffer and frees it.
  EXPECT_EQ (target_fileio_read_alloc (nullptr, "a", &bytes), 5);
  EXPECT_EQ (memcmp (bytes, "alpha", 5), 0);
  xfree (bytes);

  symbol_test_console &console = symbol_test_env ();
  // Empties the captured output, so that the next check sees the warning of this read alone.
  console.take_stderr ();
  text = target_fileio_read_stralloc (nullptr, "nul");
  EXPECT_EQ (console.take_stderr (),
	     "warning: target file nul contained unexpected null "
	     "characters\n");
  // Null characters at the very end are taken as terminators and give no warning; one followed by
  // more text does.
  text = target_fileio_read_stralloc (nullptr, "trailing");
  EXPECT_EQ (console.take_stderr (), "");
  EXPECT_STREQ (text.get (), "ab");
  /* Every descriptor was closed again.  */
  EXPECT_TRUE (target.open_files.empty ());
}

} /* namespace */

#include "vorn/arch-utils.h"
#include "vorn/main.h"
#include "vorn/target-dcache.h"
#include "vorn/top.h"
#include "tests/vorn/command_output.h"

// The fixture below calls these two directly, and they are declared here for that.
void _initialize_printcmd ();
void _initialize_target ();

namespace {

/* A process with execution whose every byte of memory reads as 0x11 and
   that counts resumptions and breakpoint insertions.  */
class running_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info i = { "running", "Running process", "" };
    return i;
  }

  // Any request succeeds in full. Reads are counted, so a test can tell whether data came from
  // here or from a cache; writes are accepted and not stored.
  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    if (readbuf != nullptr)
      {
	memset (readbuf, 0x11, len);
	reads++;
      }
    *xfered_len = len;
    return TARGET_XFER_OK;
  }

  void resume (ptid_t, int, enum vorn_signal) override { resumes++; }
  int insert_breakpoint (struct vornarch *, struct bp_target_info *) override
  {
    inserts++;
    return 0;
  }

  int resumes = 0;
  int inserts = 0;
  int reads = 0;
};

struct PermissionTest : public ::testing::Test
{
  // The flag makes the initialisers run once for the whole program. It is needed because the map
  // target's fixture calls this function as well.
  static void SetUpTestSuite ()
  {
    static bool initialized = false;
    symbol_test_env ();
    if (!initialized)
      {
	_initialize_printcmd ();
	_initialize_target ();
      }
    initialized = true;
  }

  void SetUp () override
  {
    batch_flag = 1;
    inf = current_inferior ();
    // The process number has to agree with that of the thread added below. A nonzero value is also
    // what the settings take for a running program.
    inf->pid = 77;
    inf->push_target (&target);
    // The thread is added for the target just pushed and then selected, so the push has to come
    // first.
    switch_to_thread (add_thread_silent (&target, ptid_t (77, 77, 0)));
  }

  // Undoes the setup in reverse: the thread is deselected before the list is cleared, and the
  // targets go last. The process number is cleared before the commands because some of the
  // settings are refused while a program runs. The settings are global and would otherwise leak
  // into later tests.
  void TearDown () override
  {
    switch_to_no_thread ();
    inf->clear_thread_list (true);
    inf->pop_all_targets ();
    inf->pid = 0;
    command_output ("set may-write-memory on");
    command_output ("set may-insert-breakpoints on");
    command_output ("set may-interrupt on");
  }

  running_target target;
  inferior *inf = nullptr;
};

TEST_F (PermissionTest, SettingsWhileTheProgramRuns)
{
  struct Case
  {
    const char *command;
    const char *output;
  };
  // The order matters: the second command shows that the refused first one changed nothing.
  // Writing memory is the permission that may be changed while the program runs.
  static const Case cases[] = {
    { "set may-interrupt off",
      "error: Cannot change this setting while the inferior is running." },
    { "show may-interrupt",
      "Permission to interrupt or signal the target is on.\n" },
    { "set may-write-memory off", "" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (command_output (c.command), c.output) << c.command;

  vorn_byte buf[4] = {};
  // The error carries the address and length of the refused write. Reading the same address
  // afterwards still works, so the permission covers writes alone.
  EXPECT_EQ (error_of ([&] () { write_memory (0x1234, buf, 4); }),
	     "Writing to memory is not allowed (addr 0x1234, len 4)");
  EXPECT_EQ (target_read_memory (0x1234, buf, 4), 0);
  EXPECT_EQ (buf[0], 0x11);

  /* Without a process the other permissions change too.  */
  inf->pid = 0;
  EXPECT_EQ (command_output ("set may-insert-breakpoints off"), "");
  symbol_test_env ().take_stderr ();
  // A refusal returns 1 and warns instead of throwing. The null breakpoint is never looked at,
  // since the target's insert is not reached.
  EXPECT_EQ (target_insert_breakpoint (target_vornarch (), nullptr), 1);
  EXPECT_EQ (target.inserts, 0);
  EXPECT_EQ (symbol_test_env ().take_stderr (),
	     "warning: May not insert breakpoints\n");
  // Puts back the state that SetUp made before the teardown takes it apart.
  inf->pid = 77;
}

TEST_F (PermissionTest, ResumingEmptiesTheDataCacheAndMarksThreadsExecuting)
{
  vorn_byte buf[4];
  ASSERT_EQ (target_read_stack (0x100, buf, 4), 0);
  // The same stack bytes again: the data cache answers, so the target has counted one read.
  ASSERT_EQ (target_read_stack (0x100, buf, 4), 0);
  EXPECT_EQ (target.reads, 1);

  target_resume (ptid_t (77), 0, VORN_SIGNAL_0);
  EXPECT_EQ (target.resumes, 1);
  /* Executing, while what users see stays as run control leaves it.  */
  EXPECT_TRUE (inferior_thread ()->executing ());
  // Two separate notions: the thread executes as far as the target is concerned, while the state
  // shown to users is not touched by target_resume.
  EXPECT_NE (inferior_thread ()->state, THREAD_RUNNING);

  ASSERT_EQ (target_read_stack (0x100, buf, 4), 0);
  // The count rises because resuming emptied the cache; the program may have changed its stack
  // meanwhile.
  EXPECT_EQ (target.reads, 2);
  // Drops the cached 0x11 bytes, so that a later test with another target does not read them.
  target_dcache_invalidate ();
}

} /* namespace */

#include "vorn/breakpoint.h"
#include "vorn/mem-break.h"
#include "vorn/objfiles.h"
#include "vorn/symfile.h"

namespace {

/* A process whose memory is a map of bytes (a missing byte does not
   read), that plants software breakpoints in it, and that counts the
   terminal, interrupt and detach requests it gets.  */
class map_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info i = { "map", "Map of bytes", "" };
    return i;
  }

  // Handles the OS data object from its own string and treats any other object as memory. Memory
  // reads may be short, and writes create the bytes they touch.
  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    if (object == TARGET_OBJECT_OSDATA)
      {
	// An empty string stands for a target without OS data, and the data cannot be written.
	if (osdata.empty () || writebuf != nullptr)
	  return TARGET_XFER_E_IO;
	// The caller reads in pieces until this answer, so it has to differ from an error.
	if (offset >= osdata.size ())
	  return TARGET_XFER_EOF;
	*xfered_len = std::min<ULONGEST> (len, osdata.size () - offset);
	memcpy (readbuf, osdata.data () + offset, *xfered_len);
	return TARGET_XFER_OK;
      }
    for (ULONGEST i = 0; i < len; i++)
      if (readbuf != nullptr)
	{
	  auto it = bytes.find (offset + i);
	  if (it == bytes.end ())
	    {
	      // A hole at the first byte is an error, since nothing was transferred. A later hole
	      // shortens the transfer instead: six bytes at 0x3000 with four present gives length 4
	      // and success.
	      if (i == 0)
		return TARGET_XFER_E_IO;
	      // The shortened length is what gets reported as transferred below.
	      len = i;
	      break;
	    }
	  readbuf[i] = it->second;
	}
      else
	bytes[offset + i] = writebuf[i];
    *xfered_len = len;
    return TARGET_XFER_OK;
  }

  int insert_breakpoint (struct vornarch *arch,
			 struct bp_target_info *bp) override
  {
    // The generic memory routines plant the instruction through this target, so it appears in the
    // map of bytes like any other write.
    return memory_insert_breakpoint (this, arch, bp);
  }
  int remove_breakpoint (struct vornarch *arch, struct bp_target_info *bp,
			 enum remove_bp_reason reason) override
  {
    return memory_remove_breakpoint (this, arch, bp, reason);
  }

  // The terminal calls are logged in order, since the tests care about the sequence as well as the
  // calls themselves.
  void terminal_inferior () override { calls.push_back ("inferior"); }
  void terminal_save_inferior () override { calls.push_back ("save"); }
  void terminal_ours () override { calls.push_back ("ours"); }
  void terminal_ours_for_output () override
  {
    calls.push_back ("ours_for_output");
  }
  void pass_ctrlc () override { calls.push_back ("pass_ctrlc"); }
  bool stopped_by_watchpoint () override { return true; }
  CORE_ADDR get_thread_local_address (ptid_t ptid, CORE_ADDR lm,
				      CORE_ADDR offset) override
  {
    // Zero means success, and the sum shows that both the module address and the offset arrived.
    // Any other value is thrown as the error code with a fixed text.
    if (tls_error == 0)
      return lm + offset;
    throw_error ((enum errors) tls_error, "no storage here");
  }
  int can_use_hw_breakpoint (enum bptype type, int cnt, int othertype) override
  {
    // Returns a value derived from an argument, so a test can see that the call reached this
    // target with the right count.
    return cnt + 1;
  }
  void rcmd (const char *command, struct ui_file *outbuf) override
  {
    vorn_printf (outbuf, "monitor got \"%s\"\n", command);
  }
  bool info_proc (const char *args, enum info_proc_what what) override
  {
    calls.push_back (std::string ("info_proc ") + args);
    return true;
  }
  // Logs whether resumptions were being committed at the time of the call, and clears the process
  // number as the end of a real detach would.
  void detach (inferior *inf, int from_tty) override
  {
    calls.push_back (commit_resumed_state ? "detach committing"
					  : "detach held");
    inf->pid = 0;
  }
  void kill () override
  {
    // Leaves the process number alone, so a test can go on to detach the same inferior.
    calls.push_back (commit_resumed_state ? "kill committing" : "kill held");
  }

  /* The bytes of the string S at ADDR, without its terminator unless
     WITH_NUL.  */
  void put (CORE_ADDR addr, const std::string &s, bool with_nul)
  {
    for (size_t i = 0; i < s.size (); i++)
      bytes[addr + i] = s[i];
    if (with_nul)
      bytes[addr + s.size ()] = 0;
  }

  // A missing key is unreadable memory; there are no default contents.
  std::map<CORE_ADDR, vorn_byte> bytes;
  std::string osdata;
  std::vector<std::string> calls;
  // The error code the next thread-local lookup throws, or 0 for a lookup that works.
  int tls_error = 0;
};

struct MapTargetTest : public ::testing::Test
{
  // Shares the other fixture's initialisation and its flag, so the initialisers do not run twice
  // whichever fixture comes first.
  static void SetUpTestSuite () { PermissionTest::SetUpTestSuite (); }

  void SetUp () override
  {
    batch_flag = 1;
    inf = current_inferior ();
    inf->pid = 77;
    inf->push_target (&map);
    switch_to_thread (add_thread_silent (&map, ptid_t (77, 77, 0)));
  }

  void TearDown () override
  {
    switch_to_no_thread ();
    inf->clear_thread_list (true);
    inf->pop_all_targets ();
    inf->pid = 0;
  }

  /* LEN bytes at ADDR as the target holds them.  */
  std::vector<vorn_byte> raw (CORE_ADDR addr, int len)
  {
    std::vector<vorn_byte> out;
    // Looks into the map directly, past the code that hides breakpoints. A missing byte throws
    // instead of reading as zero.
    for (int i = 0; i < len; i++)
      out.push_back (map.bytes.at (addr + i));
    return out;
  }

  map_target map;
  inferior *inf = nullptr;
};

TEST_F (MapTargetTest, SoftwareBreakpointsAreHiddenFromMemoryTransfers)
{
  struct vornarch *arch = target_vornarch ();
  // The byte at 0x1000 + i is 0x10 + i, so the one under the breakpoint at 0x1004 is 0x14.
  for (int i = 0; i < 16; i++)
    map.bytes[0x1000 + i] = 0x10 + i;

  // Serves as a source of a real breakpoint location that the global list knows of. Its target
  // information is filled in by hand below.
  breakpoint *b = create_jit_event_breakpoint (arch, 0x1004);
  ASSERT_NE (b->loc, nullptr);
  bp_location &loc = *b->loc;
  loc.vornarch = arch;
  loc.target_info.reqstd_address = loc.target_info.placed_address = 0x1004;
  loc.target_info.placed_address_space = loc.pspace->aspace;
  CORE_ADDR pc = 0x1004;
  // Takes the address by pointer because the architecture may adjust it, hence the copy in a
  // variable.
  loc.target_info.kind = vornarch_breakpoint_kind_from_pc (arch, &pc);
  int bplen;
  const vorn_byte *insn
    = vornarch_sw_breakpoint_from_kind (arch, loc.target_info.kind, &bplen);
  // The ranges and shadows checked below assume an instruction of one byte.
  ASSERT_EQ (bplen, 1);

  ASSERT_EQ (target_insert_breakpoint (arch, &loc.target_info), 0);
  // The target was called directly, past the breakpoint code that normally sets this mark.
  loc.inserted = true;
  /* The global list learns of the planted shadow.  */
  update_global_location_list (UGLL_DONT_INSERT);
  EXPECT_EQ (map.bytes[0x1004], insn[0]);
  EXPECT_EQ (loc.target_info.shadow_len, 1);
  // The saved byte is the one the program had there, taken before the instruction was written.
  EXPECT_EQ (loc.target_info.shadow_contents[0], 0x14);
  EXPECT_TRUE (memory_validate_breakpoint (arch, &loc.target_info));

  /* Readers see the program's bytes; raw memory and the shown
     breakpoints see the instruction.  */
  vorn_byte buf[8];
  // The range starts two bytes before the breakpoint and ends one after it, so the saved byte has
  // to be put into the middle of the result.
  ASSERT_EQ (target_read_memory (0x1002, buf, 4), 0);
  EXPECT_EQ (std::vector<vorn_byte> (buf, buf + 4),
	     (std::vector<vorn_byte> { 0x12, 0x13, 0x14, 0x15 }));
  ASSERT_EQ (target_read_raw_memory (0x1004, buf, 1), 0);
  EXPECT_EQ (buf[0], insn[0]);
  {
    // Lifts the hiding until the end of this block; the former setting then comes back by itself.
    auto show = make_scoped_restore_show_memory_breakpoints (1);
    ASSERT_EQ (target_read_memory (0x1003, buf, 2), 0);
    EXPECT_EQ (buf[1], insn[0]);
  }

  /* A write across it changes the saved byte; the instruction stays.  */
  const vorn_byte bytes[] = { 0xa0, 0xb0, 0xc0 };
  // The middle byte 0xb0 belongs to the breakpoint's address. It goes into the shadow, while its
  // neighbours are written to memory.
  ASSERT_EQ (target_write_memory (0x1003, bytes, 3), 0);
  EXPECT_EQ (raw (0x1003, 3),
	     (std::vector<vorn_byte> { 0xa0, insn[0], 0xc0 }));
  EXPECT_EQ (loc.target_info.shadow_contents[0], 0xb0);
  // Read back normally, the three bytes look as written, which shows that the shadow serves later
  // reads.
  ASSERT_EQ (target_read_memory (0x1003, buf, 3), 0);
  EXPECT_EQ (std::vector<vorn_byte> (buf, buf + 3),
	     (std::vector<vorn_byte> { 0xa0, 0xb0, 0xc0 }));

  /* The program wrote over the instruction.  */
  map.bytes[0x1004] = 0x90;
  EXPECT_FALSE (memory_validate_breakpoint (arch, &loc.target_info));
  // Puts the instruction back, so that the removal below starts from a breakpoint that is in
  // place.
  map.bytes[0x1004] = insn[0];

  /* Removal puts back the latest saved byte.  */
  remove_breakpoints ();
  EXPECT_FALSE (loc.inserted);
  // The saved byte is 0xb0 from the write above and not the first 0x14; restoring that one would
  // undo the user's write.
  EXPECT_EQ (map.bytes[0x1004], 0xb0);
  ASSERT_EQ (target_read_raw_memory (0x1004, buf, 1), 0);
  EXPECT_EQ (buf[0], 0xb0);

  // Deleted while its target and program space are still there, before the teardown.
  delete_breakpoint (b);
}

TEST_F (MapTargetTest, StringsReadAsFarAsMemoryAllows)
{
  map.put (0x2000, "abc", true);
  /* Readable up to 0x3004, then a hole.  */
  map.put (0x3000, "wxyz", false);
  // Three characters of two bytes: a, b and a zero one. A reader that looked at single bytes would
  // stop after the first.
  map.put (0x4000, std::string ("a\0b\0\0\0", 6), false);

  struct Case
  {
    CORE_ADDR addr;
    // LEN counts characters, not bytes; -1 means up to the terminator.
    int len, width;
    unsigned int fetchlimit;
    std::string expected;
    int errcode;
  };
  // The terminator is part of the result when it was found. At 0x3001 three characters of width 2
  // ask for six bytes, but three are readable, so one whole character, xy, is returned with an
  // error. Where the limit cuts the string there is no error.
  const Case cases[] = {
    { 0x2000, -1, 1, 200, std::string ("abc\0", 4), 0 },
    { 0x2000, -1, 1, 2, "ab", 0 },
    { 0x3000, -1, 1, 200, "wxyz", -1 },
    { 0x3000, 6, 1, 200, "wxyz", -1 },
    { 0x3000, 3, 1, 200, "wxy", 0 },
    { 0x3000, 3, 1, 2, "wx", 0 },
    /* Only whole characters count.  */
    { 0x3001, 3, 2, 200, "xy", -1 },
    { 0x4000, -1, 2, 200, std::string ("a\0b\0\0\0", 6), 0 },
    { 0x2000, 0, 1, 200, "", 0 },
    { 0x2000, -2, 1, 200, "", 0 },
    { 0x5000, -1, 1, 200, "", -1 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (testing::Message () << std::hex << c.addr << " len "
		    << std::dec << c.len << " width " << c.width
		    << " limit " << c.fetchlimit);
      vorn::unique_xmalloc_ptr<vorn_byte> buffer;
      // Starts at a value that is no valid count, so a call that fails to set it shows up.
      int bytes_read = -1;
      int err = target_read_string (c.addr, c.len, c.width, c.fetchlimit,
				    &buffer, &bytes_read);
      EXPECT_EQ (err, c.errcode);
      // A buffer is returned even when nothing could be read, as at 0x5000.
      ASSERT_NE (buffer, nullptr);
      // Built from pointer and length because the expected texts contain null characters.
      EXPECT_EQ (std::string ((const char *) buffer.get (), bytes_read),
		 c.expected);
    }

  /* The text form: terminated even when cut at its limit.  */
  int bytes_read;
  vorn::unique_xmalloc_ptr<char> s = target_read_string (0x2000, 200,
							 &bytes_read);
  ASSERT_NE (s, nullptr);
  EXPECT_STREQ (s.get (), "abc");
  // The count includes the terminator found in memory.
  EXPECT_EQ (bytes_read, 4);
  s = target_read_string (0x3000, 3);
  ASSERT_NE (s, nullptr);
  EXPECT_STREQ (s.get (), "wxy");
  // With not a single readable byte the text form gives null instead of an empty string.
  EXPECT_EQ (target_read_string (0x5000, 10), nullptr);
}

TEST_F (MapTargetTest, TerminalOwnership)
{
  /* A second inferior on its own target, not yet given the terminal.  */
  map_target other;
  // It has to be on the global list, because restoring and taking the terminal act on the other
  // inferiors as well.
  inferior_list.emplace_back (new inferior (2));
  inferior *inf2 = inferior_list.back ().get ();
  inf2->pspace = inf->pspace;
  inf2->aspace = inf->aspace;
  inf2->pid = 88;
  inf2->push_target (&other);
  // The state from which restore_inferior hands the terminal back, so the third step has something
  // to do for this inferior.
  inf2->terminal_state = target_terminal_state::is_ours_for_output;

  // Blocked stands for a foreground command in progress, without which the inferior would not be
  // given the terminal. The old value returns at the end of the test.
  scoped_restore prompt = make_scoped_restore (&current_ui->prompt_state,
					       PROMPT_BLOCKED);
  struct Case
  {
    void (*step) ();
    std::vector<std::string> calls, other_calls;
    // The overall state first, then that of each inferior.
    target_terminal_state state, inf_state, inf2_state;
  };
  using S = target_terminal_state;
  // The steps build on each other, each starting where the last one ended. Giving the terminal
  // away touches the current inferior alone, while restoring and taking it back reach both. The
  // modes are saved when an inferior loses the terminal, so repeating ours logs nothing.
  const Case cases[] = {
    { target_terminal::inferior, { "inferior" }, {},
      S::is_inferior, S::is_inferior, S::is_ours_for_output },
    /* Lent for output: the modes are saved first.  */
    { target_terminal::ours_for_output, { "save", "ours_for_output" }, {},
      S::is_ours_for_output, S::is_ours_for_output, S::is_ours_for_output },
    { target_terminal::restore_inferior, { "inferior" }, { "inferior" },
      S::is_inferior, S::is_inferior, S::is_inferior },
    { target_terminal::ours, { "save", "ours" }, { "save", "ours" },
      S::is_ours, S::is_ours, S::is_ours },
    /* The debugger's terminal is not downgraded.  */
    { target_terminal::ours_for_output, {}, {},
      S::is_ours, S::is_ours, S::is_ours },
    { target_terminal::ours, {}, {}, S::is_ours, S::is_ours, S::is_ours },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (&c - cases);
      // Cleared before each step, so the logs hold the calls of that step alone.
      map.calls.clear ();
      other.calls.clear ();
      c.step ();
      EXPECT_EQ (map.calls, c.calls);
      EXPECT_EQ (other.calls, c.other_calls);
      EXPECT_EQ (target_terminal::is_inferior (),
		 c.state == S::is_inferior);
      EXPECT_EQ (target_terminal::is_ours (), c.state == S::is_ours);
      EXPECT_EQ (inf->terminal_state, c.inf_state);
      EXPECT_EQ (inf2->terminal_state, c.inf2_state);
      // The functions may switch inferiors to reach their targets, but have to switch back.
      EXPECT_EQ (current_inferior (), inf);
    }

  /* Without a foreground command the inferior does not get it.  */
  current_ui->prompt_state = PROMPT_NEEDED;
  map.calls.clear ();
  target_terminal::inferior ();
  EXPECT_TRUE (map.calls.empty ());
  EXPECT_TRUE (target_terminal::is_ours ());

  /* Another user interface changes nothing.  */
  current_ui->prompt_state = PROMPT_BLOCKED;
  {
    // Makes a fresh interface on temporary files the current one for this block; the pointer to
    // the old one is restored at the end.
    scoped_restore save_ui = make_scoped_restore (&current_ui,
						  new ui (tmpfile (), tmpfile (),
							  tmpfile ()));
    target_terminal::inferior ();
    EXPECT_TRUE (map.calls.empty ());
    EXPECT_TRUE (target_terminal::is_ours ());
  }

  /* A scope gives back what it took.  */
  target_terminal::inferior ();
  {
    // Remembers the present state, inferior, and returns to it when the block ends.
    target_terminal::scoped_restore_terminal_state term_state;
    target_terminal::ours_for_output ();
    EXPECT_TRUE (target_terminal::is_ours_for_output ());
  }
  EXPECT_TRUE (target_terminal::is_inferior ());
  // Takes the terminal back, so that the test does not end with it lent out.
  target_terminal::ours ();

  /* Ctrl-C goes to the first inferior with a running thread.  */
  map.calls.clear ();
  other.calls.clear ();
  thread_info *t2 = add_thread_silent (&other, ptid_t (88, 88, 0));
  // The first inferior's thread is not marked as running, so the search passes over it and stops
  // at this one.
  t2->state = THREAD_RUNNING;
  target_pass_ctrlc ();
  EXPECT_TRUE (map.calls.empty ());
  EXPECT_EQ (other.calls, std::vector<std::string> { "pass_ctrlc" });
  EXPECT_EQ (current_inferior (), inf);

  // The target is a local, so it has to leave the stack before the test returns. Threads go first,
  // as in the teardown, and the inferior is dropped from the list last.
  inf2->clear_thread_list (true);
  inf2->pop_all_targets ();
  inf2->pid = 0;
  inferior_list.pop_back ();
}

TEST_F (MapTargetTest, MonitorInfoProcOsDataDetachAndKill)
{
  /* The plain entry points reach the top target, or the defaults.  */
  EXPECT_TRUE (target_stopped_by_watchpoint ());
  // The target adds one to the count it is given, so 3 shows that the 2 arrived.
  EXPECT_EQ (target_can_use_hardware_watchpoint (bp_breakpoint, 2, 0), 3);
  EXPECT_FALSE (target_supports_multi_process ());

  EXPECT_EQ (command_output ("monitor reset now"),
	     "monitor got \"reset now\"\n");
  EXPECT_TRUE (target_info_proc ("mappings", (enum info_proc_what) 0));
  EXPECT_EQ (map.calls, std::vector<std::string> { "info_proc mappings" });

  // The string is still empty and the target answers with an error, which turns into an absent
  // value and not an empty one.
  EXPECT_FALSE (target_get_osdata ("processes").has_value ());
  map.osdata = "<osdata type=\"processes\"/>";
  vorn::optional<std::vector<char>> osdata = target_get_osdata ("processes");
  ASSERT_TRUE (osdata.has_value ());
  // The returned characters end in a terminator, on which this comparison relies.
  EXPECT_STREQ (osdata->data (), "<osdata type=\"processes\"/>");

  /* Resumptions are held back while a kill or a detach runs.  */
  map.calls.clear ();
  // Set before each call, so that held in the log shows that the call itself lowered the flag.
  map.commit_resumed_state = true;
  target_kill ();
  map.commit_resumed_state = true;
  target_detach (inf, 0);
  EXPECT_EQ (map.calls, (std::vector<std::string> { "kill held",
						     "detach held" }));
  EXPECT_EQ (inf->pid, 0);

  /* Without a process target or the native target, nobody answers.  */
  inf->pop_all_targets ();
  EXPECT_EQ (command_output ("monitor reset"),
	     "error: \"monitor\" command not supported by this target.");
  // A native target may answer these requests by itself, so the errors are expected only in a
  // program built without one.
  if (get_native_target () == nullptr)
    {
      EXPECT_FALSE (target_info_proc ("", (enum info_proc_what) 0));
      EXPECT_EQ (error_of ([] () { target_get_osdata ("processes"); }),
		 "Don't know how to get OS data.  Try \"help target\".");
    }
}

// A fixed module base, so the address of offset 8 is known: 0x7008.
CORE_ADDR
fake_load_module_address (struct objfile *)
{
  return 0x7000;
}

TEST_F (MapTargetTest, ThreadLocalAddressesAndTheirErrors)
{
  std::string prog = test_program ("syms");
  // The errors name the object file, so a real one has to be loaded.
  symbol_file_add_main (prog.c_str (), 0);
  objfile *objf = current_program_space->symfile_object_file;
  ASSERT_NE (objf, nullptr);
  struct vornarch *arch = target_vornarch ();

  /* An architecture that cannot find a module's storage.  */
  set_vornarch_fetch_tls_load_module_address (arch, nullptr);
  EXPECT_EQ (error_of ([&] () { target_translate_tls_address (objf, 8); }),
	     "Cannot find thread-local variables on this target");

  set_vornarch_fetch_tls_load_module_address (arch,
					      fake_load_module_address);
  EXPECT_EQ (target_translate_tls_address (objf, 8), 0x7008u);

  struct Case { int error; bool library; std::string expected; };
  // A copy, since the expected texts below are put together from it.
  const std::string name = objfile_name (objf);
  // The error code selects the text, and the library flag selects between shared library and
  // executable. Only the generic and the foreign error still show the target's own message, no
  // storage here.
  const Case cases[] = {
    { TLS_NO_LIBRARY_SUPPORT_ERROR, false,
      "Cannot find thread-local variables in this thread library." },
    { TLS_LOAD_MODULE_NOT_FOUND_ERROR, false,
      "Cannot find executable file `" + name
      + "' in dynamic linker's load module list" },
    { TLS_LOAD_MODULE_NOT_FOUND_ERROR, true,
      "Cannot find shared library `" + name
      + "' in dynamic linker's load module list" },
    { TLS_NOT_ALLOCATED_YET_ERROR, false,
      "The inferior has not yet allocated storage for thread-local "
      "variables in\nthe executable `" + name + "'\nfor process 77" },
    { TLS_NOT_ALLOCATED_YET_ERROR, true,
      "The inferior has not yet allocated storage for thread-local "
      "variables in\nthe shared library `" + name + "'\nfor process 77" },
    { TLS_GENERIC_ERROR, false,
      "Cannot find thread-local storage for process 77, executable file "
      + name + ":\nno storage here" },
    { TLS_GENERIC_ERROR, true,
      "Cannot find thread-local storage for process 77, shared library "
      + name + ":\nno storage here" },
    /* Other errors pass unchanged.  */
    { GENERIC_ERROR, false, "no storage here" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.expected);
      map.tls_error = c.error;
      // The same object file plays both parts; the flag is cleared again after the check, so the
      // next case starts as an executable.
      if (c.library)
	objf->flags |= OBJF_SHARED;
      EXPECT_EQ (error_of ([&] () { target_translate_tls_address (objf, 8); }),
		 c.expected);
      objf->flags &= ~OBJF_SHARED;
    }

  // The architecture and the loaded symbols outlive the test, so both are put back to an empty
  // state.
  set_vornarch_fetch_tls_load_module_address (arch, nullptr);
  symbol_file_clear (0);
}

TEST_F (PermissionTest, AsynchronousAndNonStopSettings)
{
  struct Case { const char *command; const char *output; };
  // The two settings are shown before and after the refused changes, so a refusal that had still
  // altered a value would be noticed.
  const Case live[] = {
    { "maintenance show target-async",
      "Controlling the inferior in asynchronous mode is on.\n" },
    { "maintenance show target-non-stop",
      "Whether the target is always in non-stop mode is auto "
      "(currently off).\n" },
    { "maintenance set target-async off",
      "error: Cannot change this setting while the inferior is running." },
    { "maintenance set target-non-stop on",
      "error: Cannot change this setting while the inferior is running." },
    { "maintenance show target-async",
      "Controlling the inferior in asynchronous mode is on.\n" },
    { "maintenance show target-non-stop",
      "Whether the target is always in non-stop mode is auto "
      "(currently off).\n" },
  };
  for (const Case &c : live)
    EXPECT_EQ (command_output (c.command), c.output) << c.command;

  // With no process the same changes are accepted, although the target is still pushed.
  inf->pid = 0;
  const Case dead[] = {
    { "maintenance set target-async off", "" },
    { "maintenance show target-async",
      "Controlling the inferior in asynchronous mode is off.\n" },
    { "maintenance set target-non-stop on", "" },
    { "maintenance show target-non-stop",
      "Whether the target is always in non-stop mode is on.\n" },
  };
  for (const Case &c : dead)
    EXPECT_EQ (command_output (c.command), c.output) << c.command;
  EXPECT_FALSE (target_async_permitted);
  EXPECT_EQ (target_non_stop_enabled, AUTO_BOOLEAN_TRUE);
  /* Not permitted: no target may run asynchronously, nor in non-stop
     mode, which needs it.  */
  EXPECT_FALSE (target_can_async_p ());
  // Non-stop was just switched on, yet the answer is false because asynchronous mode is off.
  EXPECT_FALSE (target_is_non_stop_p ());

  // Restores the global settings while the process number is still 0; with 77 back in place both
  // commands would be refused.
  command_output ("maintenance set target-async on");
  command_output ("maintenance set target-non-stop auto");
  inf->pid = 77;
}

} /* namespace */
