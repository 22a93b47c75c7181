/* A stand-in for the kernel's branch-record perf event, which this
   machine's processor lacks: a control page and a ring of 24-byte sample
   records that the test fills, from a table or from the branches a real
   program takes while it is single-stepped.  */
#ifndef TESTS_VORN_FAKE_PERF_KERNEL_H
#define TESTS_VORN_FAKE_PERF_KERNEL_H

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorn/disasm.h"
#include "vorn/nat/linux-btrace.h"
#include "vornsupport/scope-exit.h"

namespace fake_perf {

typedef std::vector<std::pair<CORE_ADDR, CORE_ADDR>> branches;

/* A kernel whose perf event is a control page followed by a ring of
   RING bytes.  */
class fake_kernel : public linux_btrace_backend
{
public:
  /* FILL_PAGE: the control page says where the ring is, as current
     kernels do; otherwise the reader assumes it follows the page.  */
  explicit fake_kernel (size_t ring, bool fill_page = true)
    : memory (4096 + ring, 0), fill_page (fill_page)
  {
    struct perf_event_mmap_page *h = header ();
    h->data_head = 0;
    if (fill_page)
      {
	h->size = sizeof (struct perf_event_mmap_page);
	h->data_offset = 4096;
	h->data_size = ring;
      }
  }

  int perf_event_open (struct perf_event_attr *a, pid_t pid) override
  {
    attr = *a;
    traced_pid = pid;
    if (open_errno != 0)
      {
	errno = open_errno;
	return -1;
      }
    return 42;
  }

  void *mmap (size_t length, int prot, int fd, off_t offset) override
  {
    /* Only the whole ring and its page map.  */
    if (length > memory.size ())
      {
	errno = ENOMEM;
	return MAP_FAILED;
      }
    mapped = length;
    if (fill_page)
      header ()->data_size = length - 4096;
    return memory.data ();
  }

  int munmap (void *addr, size_t length) override
  {
    unmapped = length;
    return 0;
  }

  int close (int fd) override
  {
    closed = fd;
    return 0;
  }

  const char *perf_event_paranoid_path () override
  {
    return paranoid.c_str ();
  }

  const char *kallsyms_path () override { return kallsyms.c_str (); }

  struct btrace_cpu this_cpu () override { return cpu; }

  CORE_ADDR current_pc (ptid_t ptid) override
  {
    if (pc.has_value ())
      return *pc;
    return linux_btrace_backend::current_pc (ptid);
  }

  struct perf_event_mmap_page *header ()
  {
    return (struct perf_event_mmap_page *) memory.data ();
  }

  const struct perf_event_mmap_page *header_const () const
  {
    return (const struct perf_event_mmap_page *) memory.data ();
  }

  /* The ring the reader was given.  */
  size_t ring_size () const
  {
    return fill_page ? header_const ()->data_size : memory.size () - 4096;
  }

  /* Write the record (FROM, TO) at byte POS of the ring, wrapping.  */
  void put (size_t pos, uint64_t from, uint64_t to, uint32_t type = 9)
  {
    vorn_byte rec[24];
    struct perf_event_header h = { type, 0, 24 };
    memcpy (rec, &h, 8);
    memcpy (rec + 8, &from, 8);
    memcpy (rec + 16, &to, 8);
    for (int i = 0; i < 24; i++)
      memory[4096 + (pos + i) % ring_size ()] = rec[i];
  }

  /* Record the branch FROM -> TO at the head, as the kernel would: the
     record first, then the head that makes it visible.  */
  void append (uint64_t from, uint64_t to)
  {
    __u64 head = __atomic_load_n (&header ()->data_head, __ATOMIC_RELAXED);
    put (head % ring_size (), from, to);
    __atomic_store_n (&header ()->data_head, head + 24, __ATOMIC_RELEASE);
  }

  void load (const branches &table)
  {
    for (const auto &b : table)
      append (b.first, b.second);
  }

  std::vector<vorn_byte> memory;
  bool fill_page;
  struct perf_event_attr attr {};
  pid_t traced_pid = 0;
  int open_errno = 0;
  size_t mapped = 0, unmapped = 0;
  int closed = -1;
  std::string paranoid = "/nonexistent/paranoid";
  std::string kallsyms = "/nonexistent/kallsyms";
  struct btrace_cpu cpu = { CV_INTEL, 6, 0x55, 0 };
  /* Where the traced thread stands; unset: ask its registers.  */
  std::optional<CORE_ADDR> pc;
};

/* What single-stepping PROGRAM for STEPS instructions from its first one
   showed: the taken branches (a next pc that does not follow the
   instruction, whose length ARCH decodes) and every pc it stood at.  The
   program runs traced in a process group of its own and is killed on
   every path.  */
struct stepped_run
{
  branches taken;
  std::vector<CORE_ADDR> pcs;
};

inline stepped_run
single_step_branches (const std::string &program, unsigned int steps,
		      struct vornarch *arch)
{
  stepped_run run;

  pid_t pid = fork ();
  if (pid == 0)
    {
      setpgid (0, 0);
      ptrace (PTRACE_TRACEME, 0, nullptr, nullptr);
      execl (program.c_str (), program.c_str (), (char *) nullptr);
      _exit (127);
    }
  EXPECT_GT (pid, 0);
  if (pid <= 0)
    return run;
  setpgid (pid, pid);
  SCOPE_EXIT
    {
      kill (-pid, SIGKILL);
      kill (pid, SIGKILL);
      waitpid (pid, nullptr, 0);
    };

  int status;
  if (waitpid (pid, &status, 0) != pid || !WIFSTOPPED (status))
    {
      ADD_FAILURE () << "the program did not stop at its start";
      return run;
    }

  auto current_pc = [pid] ()
    {
      struct user_regs_struct regs;
      ptrace (PTRACE_GETREGS, pid, nullptr, &regs);
      return (CORE_ADDR) regs.rip;
    };

  CORE_ADDR pc = current_pc ();
  run.pcs.push_back (pc);
  for (unsigned int i = 0; i < steps; i++)
    {
      vorn_byte insn[16];
      for (int w = 0; w < 2; w++)
	{
	  long word = ptrace (PTRACE_PEEKTEXT, pid, pc + 8 * w, nullptr);
	  memcpy (insn + 8 * w, &word, 8);
	}
      int length = vorn_buffered_insn_length (arch, insn, sizeof insn, pc);

      if (ptrace (PTRACE_SINGLESTEP, pid, nullptr, nullptr) != 0
	  || waitpid (pid, &status, 0) != pid || !WIFSTOPPED (status))
	break;

      /* A repeated string instruction stays where it is: no branch.  */
      CORE_ADDR next = current_pc ();
      if (next != pc && next != pc + length)
	run.taken.emplace_back (pc, next);
      pc = next;
      run.pcs.push_back (pc);
    }

  return run;
}

} // namespace fake_perf

#endif
