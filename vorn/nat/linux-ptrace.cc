// The kernel's ptrace options, attach failure reasons and the one-time
// check of returns into non-executable pages.

#include "vorn/defs.h"
#include "vorn/nat/linux-ptrace.h"

#include <errno.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vorn/nat/linux-procfs.h"
#include "vorn/nat/linux-waitpid.h"

int supported_ptrace_options = -1;

std::string
linux_ptrace_attach_fail_reason (pid_t pid)
{
  std::string result;

  pid_t tracerpid = linux_proc_get_tracerpid_nowarn (pid);
  if (tracerpid > 0)
    result += string_printf (_("process %d is already traced "
			       "by process %d"),
			     (int) pid, (int) tracerpid);

  if (linux_proc_pid_is_zombie_nowarn (pid))
    result += string_printf (_("process %d is a zombie - "
			       "the process has already terminated"),
			     (int) pid);

  return result;
}

std::string
linux_ptrace_attach_fail_reason_string (ptid_t ptid, int err)
{
  long lwpid = ptid.lwp ();
  std::string reason = linux_ptrace_attach_fail_reason (lwpid);

  if (!reason.empty ())
    return string_printf ("%s (%d), %s", safe_strerror (err), err,
			  reason.c_str ());
  return string_printf ("%s (%d)", safe_strerror (err), err);
}

/* Kill CHILD, a test child of WHO, and reap it, warning about anything
   unexpected.  */

static void
kill_child (pid_t child, const char *who)
{
  int status;

  if (kill (child, SIGKILL) != 0)
    {
      warning (_("%s: failed to kill child pid %ld %s"), who, (long) child,
	       safe_strerror (errno));
      return;
    }

  errno = 0;
  pid_t got_pid = my_waitpid (child, &status, 0);
  if (got_pid != child)
    {
      warning (_("%s: kill waitpid returned %ld: %s"), who, (long) got_pid,
	       safe_strerror (errno));
      return;
    }
  if (!WIFSIGNALED (status))
    warning (_("%s: kill status %d is not WIFSIGNALED!"), who, status);
}

/* The address of the return instruction the test child executes.  */
extern "C" char vorn_linux_ptrace_test_ret_to_nx_instr[];

/* In the test child: return into RETURN_ADDRESS, a non-executable
   page.  */

static void __attribute__ ((noinline, noreturn))
linux_ptrace_test_ret_to_nx_jump (void *return_address)
{
  asm volatile ("push %0\n\t"
		".globl vorn_linux_ptrace_test_ret_to_nx_instr\n\t"
		".hidden vorn_linux_ptrace_test_ret_to_nx_instr\n"
		"vorn_linux_ptrace_test_ret_to_nx_instr:\n\t"
		"ret"
		: : "r" (return_address) : "memory");
  __builtin_unreachable ();
}

/* Warn when a return into a non-executable page, as an inferior call's
   return through its dummy frame does, does not fault where it
   should.  */

static void
linux_ptrace_test_ret_to_nx ()
{
#if defined (__x86_64__) || defined (__i386__)
  void *return_address
    = mmap (nullptr, 2, PROT_READ | PROT_WRITE,
	    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (return_address == MAP_FAILED)
    {
      warning (_("linux_ptrace_test_ret_to_nx: Cannot mmap: %s"),
	       safe_strerror (errno));
      return;
    }
  SCOPE_EXIT { munmap (return_address, 2); };

  /* A breakpoint instruction, which traps if the page executes.  */
  *(vorn_byte *) return_address = 0xcc;

  pid_t child = fork ();
  switch (child)
    {
    case -1:
      warning (_("linux_ptrace_test_ret_to_nx: Cannot fork: %s"),
	       safe_strerror (errno));
      return;

    case 0:
      if (ptrace (PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
	{
	  warning (_("linux_ptrace_test_ret_to_nx: Cannot PTRACE_TRACEME: "
		     "%s"), safe_strerror (errno));
	  _exit (1);
	}
      linux_ptrace_test_ret_to_nx_jump (return_address);
    }

  int status;
  errno = 0;
  pid_t got_pid = waitpid (child, &status, 0);
  if (got_pid != child)
    {
      warning (_("linux_ptrace_test_ret_to_nx: waitpid returned %ld: %s"),
	       (long) got_pid, safe_strerror (errno));
      return;
    }

  if (WIFSIGNALED (status))
    {
      if (WTERMSIG (status) != SIGKILL)
	warning (_("linux_ptrace_test_ret_to_nx: WTERMSIG %d is not "
		   "SIGKILL!"), (int) WTERMSIG (status));
      else
	warning (_("Cannot call inferior functions, Linux kernel PaX "
		   "protection forbids return to non-executable pages!"));
      return;
    }

  if (!WIFSTOPPED (status))
    {
      warning (_("linux_ptrace_test_ret_to_nx: status %d is not "
		 "WIFSTOPPED!"), status);
      kill_child (child, "linux_ptrace_test_ret_to_nx");
      return;
    }

  if (WSTOPSIG (status) != SIGTRAP && WSTOPSIG (status) != SIGSEGV)
    {
      warning (_("linux_ptrace_test_ret_to_nx: WSTOPSIG %d is neither "
		 "SIGTRAP nor SIGSEGV!"), (int) WSTOPSIG (status));
      kill_child (child, "linux_ptrace_test_ret_to_nx");
      return;
    }

  uintptr_t pc = 0;
  struct user_regs_struct regs;
  errno = 0;
  if (ptrace (PTRACE_GETREGS, child, nullptr, &regs) != 0)
    warning (_("linux_ptrace_test_ret_to_nx: Cannot PTRACE_GETREGS: %s"),
	     safe_strerror (errno));
  else
#ifdef __x86_64__
    pc = regs.rip;
#else
    pc = regs.eip;
#endif

  kill_child (child, "linux_ptrace_test_ret_to_nx");

  uintptr_t page = (uintptr_t) return_address;
  if (WSTOPSIG (status) == SIGTRAP && pc == page + 1)
    return;
  if (WSTOPSIG (status) == SIGSEGV && pc == page)
    return;

  if (pc == (uintptr_t) vorn_linux_ptrace_test_ret_to_nx_instr)
    warning (_("Cannot call inferior functions on this system - "
	       "Linux kernel with broken i386 NX (non-executable pages) "
	       "support detected!"));
  else
    warning (_("linux_ptrace_test_ret_to_nx: PC %p is neither near "
	       "return address %p nor is the return instruction %p!"),
	     (void *) pc, return_address,
	     (void *) vorn_linux_ptrace_test_ret_to_nx_instr);
#endif
}

void
linux_check_ptrace_features ()
{
  int status;

  supported_ptrace_options
    = (VORN_PTRACE_O_TRACESYSGOOD | VORN_PTRACE_O_TRACEFORK
       | VORN_PTRACE_O_TRACEVFORK | VORN_PTRACE_O_TRACECLONE
       | VORN_PTRACE_O_TRACEEXEC | VORN_PTRACE_O_TRACEVFORKDONE);

  pid_t child_pid = fork ();
  if (child_pid == -1)
    perror_with_name (("fork"));
  if (child_pid == 0)
    {
      ptrace (PTRACE_TRACEME, 0, nullptr, nullptr);
      kill (getpid (), SIGSTOP);
      _exit (0);
    }

  pid_t ret = my_waitpid (child_pid, &status, 0);
  if (ret == -1)
    perror_with_name (("waitpid"));
  else if (ret != child_pid)
    error (_("linux_check_ptrace_features: waitpid: unexpected result %d."),
	   ret);
  if (!WIFSTOPPED (status))
    error (_("linux_check_ptrace_features: waitpid: unexpected status %d."),
	   status);

  if (ptrace (PTRACE_SETOPTIONS, child_pid, nullptr,
	      (void *) (uintptr_t) VORN_PTRACE_O_EXITKILL) == 0)
    supported_ptrace_options |= VORN_PTRACE_O_EXITKILL;

  kill_child (child_pid, "linux_check_ptrace_features");
}

void
linux_enable_event_reporting (int pid, int options)
{
  if (supported_ptrace_options == -1)
    linux_check_ptrace_features ();

  options |= VORN_PTRACE_O_TRACECLONE;
  options &= supported_ptrace_options;

  ptrace (PTRACE_SETOPTIONS, pid, nullptr, (void *) (uintptr_t) options);
}

void
linux_disable_event_reporting (int pid)
{
  ptrace (PTRACE_SETOPTIONS, pid, nullptr, nullptr);
}

void
linux_ptrace_init_warnings ()
{
  static bool warned = false;

  if (warned)
    return;
  warned = true;

  linux_ptrace_test_ret_to_nx ();
}

bool
linux_wstatus_maybe_breakpoint (int wstat)
{
  return (WIFSTOPPED (wstat)
	  && (WSTOPSIG (wstat) == SIGTRAP
	      || WSTOPSIG (wstat) == SIGILL
	      || WSTOPSIG (wstat) == SIGSEGV));
}
