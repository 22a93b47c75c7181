// System calls and signals of 32-bit x86 Linux under full recording: the
// table of kernel sizes and numbers the generic recorder reads, and the
// registers and memory a call or a delivered signal changes.

#include "vorn/defs.h"
#include "vorn/i386-linux-tdep.h"

#include "vorn/i386-tdep.h"
#include "vorn/linux-record.h"
#include "vorn/record-full.h"
#include "vorn/regcache.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* The i386 numbering is the debugger's own below this bound.  */
constexpr ULONGEST I386_LINUX_NUM_SYSCALLS = 500;

// These two calls end a signal handler: the kernel reloads the registers from the frame it saved,
// so they are handled apart from ordinary calls.
constexpr LONGEST i386_sys_sigreturn = 119;
constexpr LONGEST i386_sys_rt_sigreturn = 173;

// The one table of this file. i386_linux_init_record_tdep must have filled it before a system call
// is recorded; until then its sizes and argument registers are all zero.
static struct linux_record_tdep i386_linux_record_tdep;

// Saves the eight general registers and the flags. EIP is left to the caller, and
// i386_linux_record_signal adds it itself. The first failure returns -1, with the registers
// already added left in the list.
int
i386_all_but_ip_registers_record (struct regcache *regcache)
{
  static const int regs[] = {
    I386_EAX_REGNUM, I386_ECX_REGNUM, I386_EDX_REGNUM, I386_EBX_REGNUM,
    I386_ESP_REGNUM, I386_EBP_REGNUM, I386_ESI_REGNUM, I386_EDI_REGNUM,
    I386_EFLAGS_REGNUM,
  };
  for (int regnum : regs)
    if (record_full_arch_list_add_reg (regcache, regnum) != 0)
      return -1;
  return 0;
}

// Saves what the system call about to run will change. Returns 0 on success and nonzero when the
// call cannot be recorded. It adds no end mark, unlike i386_linux_record_signal.
int
i386_linux_intx80_sysenter_syscall_record (struct regcache *regcache)
{
  LONGEST number;
  regcache_raw_read_signed (regcache, I386_EAX_REGNUM, &number);

  // The cast folds negative numbers into the same test: -1 becomes 4294967295, far above the
  // bound, and is refused.
  if ((ULONGEST) (uint32_t) number >= I386_LINUX_NUM_SYSCALLS)
    {
      vorn_printf (vorn_stderr,
		   _("Process record and replay target doesn't "
		     "support syscall number %s\n"), plongest (number));
      return -1;
    }

  // EAX is restored here along with the rest and holds no result, so the whole register set is
  // saved and the generic recorder is not asked.
  if (number == i386_sys_sigreturn || number == i386_sys_rt_sigreturn)
    return i386_all_but_ip_registers_record (regcache) != 0 ? -1 : 0;

  int ret = record_linux_system_call ((enum vorn_syscall) number, regcache,
				      &i386_linux_record_tdep);
  // The generic recorder's nonzero value is passed on as it is, not turned into -1.
  if (ret != 0)
    return ret;

  // The kernel returns its result in EAX, so the old value, the call number, has to be saved for
  // replay to step back over the call.
  if (record_full_arch_list_add_reg (regcache, I386_EAX_REGNUM) != 0)
    return -1;
  return 0;
}

/* The bytes below the stack pointer that the kernel's signal frame may
   overwrite.  */
constexpr int I386_LINUX_SIGNAL_FRAME_SIZE = 1002;

// Saves the state that delivering a signal changes: the registers, then EIP, then the stack area
// for the frame, closed by an end mark. What is saved does not depend on SIGNAL. Any failure
// returns -1 before the end mark is added.
int
i386_linux_record_signal (struct vornarch *vornarch,
			  struct regcache *regcache,
			  enum vorn_signal signal)
{
  if (i386_all_but_ip_registers_record (regcache) != 0)
    return -1;
  // Delivery moves EIP to the handler, and the shared register helper does not cover it.
  if (record_full_arch_list_add_reg (regcache, I386_EIP_REGNUM) != 0)
    return -1;

  ULONGEST esp;
  regcache_raw_read_unsigned (regcache, I386_ESP_REGNUM, &esp);
  // The stack grows down, so the area ends just below ESP. With ESP at 0xbffff000 it runs from
  // 0xbfffec16 to 0xbfffefff, 1002 bytes.
  if (record_full_arch_list_add_mem (esp - I386_LINUX_SIGNAL_FRAME_SIZE,
				     I386_LINUX_SIGNAL_FRAME_SIZE) != 0)
    return -1;
  if (record_full_arch_list_add_end () != 0)
    return -1;
  return 0;
}

/* The tables.  */

void
i386_linux_record_tdep_numbers (struct linux_record_tdep *tdep)
{
  // These request codes are part of the kernel's interface and must match it exactly, since a
  // program passes the same values to ioctl.
  tdep->ioctl_TCGETS = 0x5401;
  tdep->ioctl_TCSETS = 0x5402;
  tdep->ioctl_TCSETSW = 0x5403;
  tdep->ioctl_TCSETSF = 0x5404;
  tdep->ioctl_TCGETA = 0x5405;
  tdep->ioctl_TCSETA = 0x5406;
  tdep->ioctl_TCSETAW = 0x5407;
  tdep->ioctl_TCSETAF = 0x5408;
  tdep->ioctl_TCSBRK = 0x5409;
  tdep->ioctl_TCXONC = 0x540a;
  tdep->ioctl_TCFLSH = 0x540b;
  tdep->ioctl_TIOCEXCL = 0x540c;
  tdep->ioctl_TIOCNXCL = 0x540d;
  tdep->ioctl_TIOCSCTTY = 0x540e;
  tdep->ioctl_TIOCGPGRP = 0x540f;
  tdep->ioctl_TIOCSPGRP = 0x5410;
  tdep->ioctl_TIOCOUTQ = 0x5411;
  tdep->ioctl_TIOCSTI = 0x5412;
  tdep->ioctl_TIOCGWINSZ = 0x5413;
  tdep->ioctl_TIOCSWINSZ = 0x5414;
  tdep->ioctl_TIOCMGET = 0x5415;
  tdep->ioctl_TIOCMBIS = 0x5416;
  tdep->ioctl_TIOCMBIC = 0x5417;
  tdep->ioctl_TIOCMSET = 0x5418;
  tdep->ioctl_TIOCGSOFTCAR = 0x5419;
  tdep->ioctl_TIOCSSOFTCAR = 0x541a;
  // FIONREAD and TIOCINQ are two names for one request, so the equal values are intended.
  tdep->ioctl_FIONREAD = 0x541b;
  tdep->ioctl_TIOCINQ = 0x541b;
  tdep->ioctl_TIOCLINUX = 0x541c;
  tdep->ioctl_TIOCCONS = 0x541d;
  tdep->ioctl_TIOCGSERIAL = 0x541e;
  tdep->ioctl_TIOCSSERIAL = 0x541f;
  tdep->ioctl_TIOCPKT = 0x5420;
  tdep->ioctl_FIONBIO = 0x5421;
  tdep->ioctl_TIOCNOTTY = 0x5422;
  tdep->ioctl_TIOCSETD = 0x5423;
  tdep->ioctl_TIOCGETD = 0x5424;
  tdep->ioctl_TCSBRKP = 0x5425;
  tdep->ioctl_TIOCTTYGSTRUCT = 0x5426;
  tdep->ioctl_TIOCSBRK = 0x5427;
  tdep->ioctl_TIOCCBRK = 0x5428;
  tdep->ioctl_TIOCGSID = 0x5429;
  // Newer codes carry the direction and argument size in their upper half: in 0x802c542a the 0x2c
  // is 44, the same as size_termios2. A leading 8 means the kernel writes the argument, a leading
  // 4 that it reads it.
  tdep->ioctl_TCGETS2 = 0x802c542a;
  tdep->ioctl_TCSETS2 = 0x402c542b;
  tdep->ioctl_TCSETSW2 = 0x402c542c;
  tdep->ioctl_TCSETSF2 = 0x402c542d;
  tdep->ioctl_TIOCGPTN = 0x80045430;
  tdep->ioctl_TIOCSPTLCK = 0x40045431;
  tdep->ioctl_FIONCLEX = 0x5450;
  tdep->ioctl_FIOCLEX = 0x5451;
  tdep->ioctl_FIOASYNC = 0x5452;
  tdep->ioctl_TIOCSERCONFIG = 0x5453;
  tdep->ioctl_TIOCSERGWILD = 0x5454;
  tdep->ioctl_TIOCSERSWILD = 0x5455;
  tdep->ioctl_TIOCGLCKTRMIOS = 0x5456;
  tdep->ioctl_TIOCSLCKTRMIOS = 0x5457;
  tdep->ioctl_TIOCSERGSTRUCT = 0x5458;
  tdep->ioctl_TIOCSERGETLSR = 0x5459;
  tdep->ioctl_TIOCSERGETMULTI = 0x545a;
  tdep->ioctl_TIOCSERSETMULTI = 0x545b;
  tdep->ioctl_TIOCMIWAIT = 0x545c;
  tdep->ioctl_TIOCGICOUNT = 0x545d;
  tdep->ioctl_TIOCGHAYESESP = 0x545e;
  tdep->ioctl_TIOCSHAYESESP = 0x545f;
  tdep->ioctl_FIOQSIZE = 0x5460;

  // 32-bit Linux has separate lock commands for 64-bit file offsets. They use the larger lock
  // record, 24 bytes (size_flock64) against 16 (size_flock).
  tdep->fcntl_F_GETLK = 5;
  tdep->fcntl_F_GETLK64 = 12;
  tdep->fcntl_F_SETLK64 = 13;
  tdep->fcntl_F_SETLKW64 = 14;
}

// Fills the static table and returns its address, so every caller shares one table and none may
// free it. Calling it again just writes the values anew.
struct linux_record_tdep *
i386_linux_init_record_tdep (struct vornarch *vornarch)
{
  struct linux_record_tdep *tdep = &i386_linux_record_tdep;

  // Widths are given in bits and stored in bytes: a 32-bit pointer gives 4.
  tdep->size_pointer = vornarch_ptr_bit (vornarch) / TARGET_CHAR_BIT;
  tdep->size__old_kernel_stat = 32;
  tdep->size_tms = 16;
  tdep->size_loff_t = 8;
  tdep->size_flock = 16;
  // The three utsname sizes are different layouts: five strings of 9 bytes make 45, five of 65
  // make 325, and six of 65 make 390.
  tdep->size_oldold_utsname = 45;
  tdep->size_ustat = 20;
  tdep->size_old_sigaction = 16;
  tdep->size_old_sigset_t = 4;
  tdep->size_rlimit = 8;
  tdep->size_rusage = 72;
  tdep->size_timeval = 8;
  tdep->size_timezone = 8;
  tdep->size_old_gid_t = 2;
  tdep->size_old_uid_t = 2;
  // 1024 descriptors at one bit each take 128 bytes.
  tdep->size_fd_set = 128;
  tdep->size_old_dirent = 268;
  tdep->size_statfs = 64;
  tdep->size_statfs64 = 84;
  tdep->size_sockaddr = 16;
  tdep->size_int = vornarch_int_bit (vornarch) / TARGET_CHAR_BIT;
  tdep->size_long = vornarch_long_bit (vornarch) / TARGET_CHAR_BIT;
  tdep->size_ulong = vornarch_long_bit (vornarch) / TARGET_CHAR_BIT;
  tdep->size_msghdr = 28;
  tdep->size_itimerval = 16;
  tdep->size_stat = 88;
  tdep->size_old_utsname = 325;
  tdep->size_sysinfo = 64;
  tdep->size_msqid_ds = 88;
  tdep->size_shmid_ds = 84;
  tdep->size_new_utsname = 390;
  tdep->size_timex = 128;
  tdep->size_mem_dqinfo = 24;
  tdep->size_if_dqblk = 68;
  tdep->size_fs_quota_stat = 68;
  tdep->size_timespec = 8;
  tdep->size_pollfd = 8;
  tdep->size_NFS_FHSIZE = 32;
  tdep->size_knfsd_fh = 132;
  tdep->size_TASK_COMM_LEN = 16;
  tdep->size_sigaction = 20;
  tdep->size_sigset_t = 8;
  tdep->size_siginfo_t = 128;
  tdep->size_cap_user_data_t = 12;
  tdep->size_stack_t = 12;
  // Copies size_long, so it must stay after the line that sets that field.
  tdep->size_off_t = tdep->size_long;
  tdep->size_stat64 = 96;
  tdep->size_gid_t = 4;
  tdep->size_uid_t = 4;
  tdep->size_PAGE_SIZE = 4096;
  tdep->size_flock64 = 24;
  tdep->size_user_desc = 16;
  tdep->size_io_event = 32;
  tdep->size_iocb = 64;
  // Four bytes of events and eight of data, with no padding between them on this architecture.
  tdep->size_epoll_event = 12;
  tdep->size_itimerspec = 16;
  tdep->size_mq_attr = 32;
  tdep->size_termios = 36;
  tdep->size_termios2 = 44;
  tdep->size_pid_t = 4;
  tdep->size_winsize = 8;
  tdep->size_serial_struct = 60;
  tdep->size_serial_icounter_struct = 80;
  tdep->size_hayes_esp_config = 12;
  tdep->size_size_t = 4;
  tdep->size_iovec = 8;
  tdep->size_time_t = 4;

  i386_linux_record_tdep_numbers (tdep);
  // The fields hold register numbers, not values. The order is the kernel's for 32-bit calls: EBX,
  // ECX, EDX, ESI, EDI, EBP, with EAX left for the call number.
  tdep->arg1 = I386_EBX_REGNUM;
  tdep->arg2 = I386_ECX_REGNUM;
  tdep->arg3 = I386_EDX_REGNUM;
  tdep->arg4 = I386_ESI_REGNUM;
  tdep->arg5 = I386_EDI_REGNUM;
  tdep->arg6 = I386_EBP_REGNUM;
  return tdep;
}
