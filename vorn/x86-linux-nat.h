// The native target of x86 Linux processes: the Linux native target with
// the x86 debug registers, the target description from the XSAVE
// feature mask, and the thread-area lookup of 32-bit programs.
#pragma once

#include "vorn/linux-nat.h"
#include "vorn/x86-nat.h"

struct x86_linux_nat_target : public x86_nat_target<linux_nat_target>
{
  ~x86_linux_nat_target () override = 0;

  /* The Linux layer records watchpoint stops when the thread stops.  */
  bool stopped_by_watchpoint () override
  {
    return linux_nat_target::stopped_by_watchpoint ();
  }

  bool stopped_data_address (CORE_ADDR *addr_p) override
  {
    return linux_nat_target::stopped_data_address (addr_p);
  }

  const struct target_desc *read_description () override;

  void post_startup_inferior (ptid_t ptid) override;

  bool low_stopped_by_watchpoint () override
  {
    return x86_stopped_by_watchpoint ();
  }

  bool low_stopped_data_address (CORE_ADDR *addr_p) override
  {
    return x86_stopped_data_address (addr_p);
  }

  /* Branch tracing through the kernel's perf events.  */
  struct btrace_target_info *enable_btrace
    (thread_info *tp, const struct btrace_config *conf) override;
  void disable_btrace (struct btrace_target_info *tinfo) override;
  void teardown_btrace (struct btrace_target_info *tinfo) override;
  enum btrace_error read_btrace (struct btrace_data *data,
				 struct btrace_target_info *btinfo,
				 enum btrace_read_type type) override;
  const struct btrace_config *btrace_conf
    (const struct btrace_target_info *tinfo) override;

  void low_new_thread (struct lwp_info *lp) override;
  void low_delete_thread (struct arch_lwp_info *lp) override;
  void low_new_fork (struct lwp_info *parent, pid_t child_pid) override;
  void low_forget_process (pid_t pid) override;
  void low_prepare_to_resume (struct lwp_info *lp) override;
};

/* Whether PTRACE_GETREGSET works: -1 not known yet, 0 no, 1 yes.  */
extern int have_ptrace_getregset;

/* What read_description decides from: whether the current process is
   64-bit, x32, and its XSAVE feature mask (0 without
   PTRACE_GETREGSET).  */
struct x86_linux_tdesc_features
{
  bool is_64bit;
  bool is_x32;
  uint64_t xcr0;
};
extern struct x86_linux_tdesc_features x86_linux_read_tdesc_features ();

/* The base address of the TLS descriptor INDEX of the LWP PID: 0 with
   *BASE_ADDR set, 1 on failure.  */
extern int x86_linux_get_thread_area (pid_t pid, void *addr,
				      unsigned int *base_addr);

/* The byte size of the XSAVE image of this processor's enabled features
   as CPUID reports it, at least the largest layout the debugger
   knows.  */
extern size_t x86_xsave_buffer_size ();
