// Recording what the Linux kernel writes into a program's memory for
// each system call, from the call's arguments.

#include "vorn/defs.h"
#include "vorn/linux-record.h"

#include "vorn/arch-utils.h"
#include "vorn/findvar.h"
#include "vorn/record-full.h"
#include "vorn/record.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"
#include "vorn/vornarch.h"

/* The argument in register REGNUM, as an unsigned number of its
   width.  */
static ULONGEST
arg_value (struct regcache *regcache, int regnum)
{
  // ULONGEST is wide enough for a register of either 4 or 8 bytes, so callers can treat addresses,
  // lengths and flags alike. A signed argument arrives without its sign being extended; callers
  // that need an int or a signed value cast it themselves.
  ULONGEST value;
  regcache_raw_read_unsigned (regcache, regnum, &value);
  return value;
}

/* Hexadecimal of VALUE at the width of register REGNUM.  */
static const char *
arg_hex (struct regcache *regcache, int regnum, ULONGEST value)
{
  return phex_nz (value, register_size (regcache->arch (), regnum));
}

// Decodes LEN raw target bytes in the byte order of the current target architecture, not the
// host's. With little-endian order, the four bytes 10 00 00 00 (hex) give 16. LEN must not exceed
// the size of ULONGEST, and BUF must hold at least LEN bytes.
static ULONGEST
extract_unsigned (const vorn_byte *buf, int len)
{
  return extract_unsigned_integer (buf, len,
				   vornarch_byte_order (target_vornarch ()));
}

// Every memory range this file records goes through here. It returns 0 on success and non-zero on
// failure, and the callers in this file turn any non-zero result into -1.
static int
add_mem (ULONGEST addr, ULONGEST len)
{
  // The record layer takes the length as an int, so a longer one has to be refused before the
  // cast. 0x7fffffff still passes, 0x80000000 gives -1. This also catches a negative int that was
  // widened to ULONGEST: -1 becomes a huge unsigned number and is rejected.
  if (len > INT_MAX)
    return -1;
  return record_full_arch_list_add_mem ((CORE_ADDR) addr, (int) len);
}

/* Read LEN bytes at ADDR for recording; false (with the debug line in
   FMT) when they cannot be read.  */
static bool
read_user (ULONGEST addr, vorn_byte *buf, size_t len, const char *what_addr,
	   const char *fmt_len)
{
  // target_read_memory returns 0 when the whole range was read. WHAT_ADDR and FMT_LEN are
  // ready-made strings used only for the debug line, so they have no influence on what is read.
  if (target_read_memory ((CORE_ADDR) addr, buf, len) == 0)
    return true;
  if (record_debug)
    vorn_printf (vorn_stdlog, "Process record: error reading memory at "
		 "addr = 0x%s len = %s.\n", what_addr, fmt_len);
  return false;
}

/* The address and the length its pointer holds, as accept and its kind
   return them.  */
static int
record_linux_sockaddr (struct regcache *regcache,
		       struct linux_record_tdep *tdep, ULONGEST addr,
		       ULONGEST len)
{
  // A null address means the caller does not want the peer's address, so neither the address nor
  // the length word is recorded. LEN is the address of the length in the program, not the length
  // itself.
  if (addr == 0)
    return 0;

  // The kernel overwrites the length word with the real size of the address, so that word needs
  // recording as well as the buffer.
  if (add_mem (len, tdep->size_int) != 0)
    return -1;

  // Recording happens before the call runs, so the word still holds the capacity the program
  // offered. That is the only bound on the buffer known at this point.
  std::vector<vorn_byte> buf (tdep->size_int);
  if (!read_user (len, buf.data (), buf.size (),
		  phex_nz (len, tdep->size_pointer),
		  pulongest (tdep->size_int)))
    return -1;

  // The cast to int restores the sign: a stored 0xffffffff becomes -1 and is caught by the range
  // test below, where an unsigned reading would give 4294967295.
  LONGEST addrlen = (int) extract_unsigned (buf.data (), tdep->size_int);
  // A length that is zero, negative or above size_sockaddr is replaced by size_sockaddr. With
  // size_sockaddr at 16, a stored 8 records 8 bytes, while 0 or -1 records 16.
  if (addrlen <= 0 || addrlen > tdep->size_sockaddr)
    addrlen = tdep->size_sockaddr;

  return add_mem (addr, addrlen);
}

/* A message header of recvmsg and everything it points to.  */
static int
record_linux_msghdr (struct regcache *regcache,
		     struct linux_record_tdep *tdep, ULONGEST addr)
{
  if (addr == 0)
    return 0;

  // The header itself is recorded because the kernel updates fields in it, such as the lengths and
  // the flags. The code below then follows its pointers.
  if (add_mem (addr, tdep->size_msghdr) != 0)
    return -1;

  std::vector<vorn_byte> a (tdep->size_msghdr);
  if (!read_user (addr, a.data (), a.size (),
		  phex_nz (addr, tdep->size_pointer),
		  pulongest (tdep->size_msghdr)))
    return -1;

  /* msg_name and msg_namelen; the next field starts a pointer's width
     after the length.  */
  const vorn_byte *pos = a.data ();
  // POS walks the header using the target's sizes, never the host's struct layout. With 8-byte
  // pointers and size_t, the fields are read at offsets 0 (name), 8 (name length), 16 (iov), 24
  // (iov count), 32 (control) and 40 (control length).
  ULONGEST name = extract_unsigned (pos, tdep->size_pointer);
  pos += tdep->size_pointer;
  ULONGEST namelen = extract_unsigned (pos, tdep->size_int);
  if (add_mem (name, namelen) != 0)
    return -1;
  // Advancing by size_int here would be wrong with 8-byte pointers: the 4-byte length is followed
  // by 4 bytes of padding, and the next pointer is at 16, not 12. With 4-byte pointers the two
  // sizes agree and there is no padding.
  pos += tdep->size_pointer;

  /* msg_iov and msg_iovlen.  */
  ULONGEST iov = extract_unsigned (pos, tdep->size_pointer);
  pos += tdep->size_pointer;
  // A null vector skips only the elements. POS still has to move past the count afterwards, or the
  // control fields would be read from the wrong place.
  if (iov != 0)
    {
      ULONGEST iovlen = extract_unsigned (pos, tdep->size_size_t);
      std::vector<vorn_byte> iov_buf (tdep->size_iovec);
      // Each element is fetched separately into the same buffer, so memory use does not grow with
      // the count. The first element that cannot be read or recorded ends the whole call with -1.
      for (ULONGEST i = 0; i < iovlen; i++)
	{
	  ULONGEST elem = iov + i * tdep->size_iovec;
	  if (!read_user (elem, iov_buf.data (), iov_buf.size (),
			  phex_nz (elem, tdep->size_pointer),
			  pulongest (tdep->size_iovec)))
	    return -1;
	  // An iovec is a pointer followed directly by a size_t, so the length starts size_pointer
	  // bytes in. The full length is recorded because how much the kernel will fill is not known
	  // yet.
	  ULONGEST base = extract_unsigned (iov_buf.data (),
					    tdep->size_pointer);
	  ULONGEST len = extract_unsigned (iov_buf.data ()
					   + tdep->size_pointer,
					   tdep->size_size_t);
	  if (add_mem (base, len) != 0)
	    return -1;
	}
    }
  // The loop left POS at the count, so this step leads to msg_control whether or not there was a
  // vector.
  pos += tdep->size_size_t;

  /* msg_control and msg_controllen.  */
  ULONGEST control = extract_unsigned (pos, tdep->size_pointer);
  pos += tdep->size_pointer;
  ULONGEST controllen = extract_unsigned (pos, tdep->size_size_t);
  if (add_mem (control, controllen) != 0)
    return -1;

  return 0;
}

/* The memory an ioctl request writes at ARG3.  */
static int
record_linux_ioctl (struct regcache *regcache, struct linux_record_tdep *tdep,
		    ULONGEST request, ULONGEST arg3)
{
  // Requests that need no memory recorded. The numbers come from TDEP because they differ between
  // architectures, which is also why these are tables searched in a loop and not case labels,
  // which must be constants.
  const ULONGEST nothing[] = {
    tdep->ioctl_FIOCLEX, tdep->ioctl_FIONCLEX, tdep->ioctl_FIONBIO,
    tdep->ioctl_FIOASYNC, tdep->ioctl_TCSETS, tdep->ioctl_TCSETSW,
    tdep->ioctl_TCSETSF, tdep->ioctl_TCSETA, tdep->ioctl_TCSETAW,
    tdep->ioctl_TCSETAF, tdep->ioctl_TCSBRK, tdep->ioctl_TCXONC,
    tdep->ioctl_TCFLSH, tdep->ioctl_TIOCEXCL, tdep->ioctl_TIOCNXCL,
    tdep->ioctl_TIOCSCTTY, tdep->ioctl_TIOCSPGRP, tdep->ioctl_TIOCSTI,
    tdep->ioctl_TIOCSWINSZ, tdep->ioctl_TIOCMBIS, tdep->ioctl_TIOCMBIC,
    tdep->ioctl_TIOCMSET, tdep->ioctl_TIOCSSOFTCAR, tdep->ioctl_TIOCCONS,
    tdep->ioctl_TIOCSSERIAL, tdep->ioctl_TIOCPKT, tdep->ioctl_TIOCNOTTY,
    tdep->ioctl_TIOCSETD, tdep->ioctl_TCSBRKP, tdep->ioctl_TIOCTTYGSTRUCT,
    tdep->ioctl_TIOCSBRK, tdep->ioctl_TIOCCBRK, tdep->ioctl_TCSETS2,
    tdep->ioctl_TCSETSW2, tdep->ioctl_TCSETSF2, tdep->ioctl_TIOCSPTLCK,
    tdep->ioctl_TIOCSERCONFIG, tdep->ioctl_TIOCSERGWILD,
    tdep->ioctl_TIOCSERSWILD, tdep->ioctl_TIOCSLCKTRMIOS,
    tdep->ioctl_TIOCSERGETMULTI, tdep->ioctl_TIOCSERSETMULTI,
    tdep->ioctl_TIOCMIWAIT, tdep->ioctl_TIOCSHAYESESP,
  };
  for (ULONGEST r : nothing)
    if (request == r)
      return 0;

  // Pairs a request number with the number of bytes to record at the third argument when that
  // request is made.
  struct sized
  {
    ULONGEST request;
    int size;
  };
  // Two names may share one number on an architecture, as FIONREAD and TIOCINQ do on x86. The
  // search stops at the first match, so entries that can coincide must carry the same size; both
  // of these use size_int.
  const sized recorded[] = {
    { tdep->ioctl_TCGETS, tdep->size_termios },
    { tdep->ioctl_TCGETA, tdep->size_termios },
    { tdep->ioctl_TIOCGLCKTRMIOS, tdep->size_termios },
    { tdep->ioctl_TIOCGPGRP, tdep->size_pid_t },
    { tdep->ioctl_TIOCGSID, tdep->size_pid_t },
    { tdep->ioctl_TIOCOUTQ, tdep->size_int },
    { tdep->ioctl_TIOCMGET, tdep->size_int },
    { tdep->ioctl_TIOCGSOFTCAR, tdep->size_int },
    { tdep->ioctl_FIONREAD, tdep->size_int },
    { tdep->ioctl_TIOCINQ, tdep->size_int },
    { tdep->ioctl_TIOCGETD, tdep->size_int },
    { tdep->ioctl_TIOCGPTN, tdep->size_int },
    { tdep->ioctl_TIOCSERGETLSR, tdep->size_int },
    { tdep->ioctl_TIOCGWINSZ, tdep->size_winsize },
    { tdep->ioctl_TIOCLINUX, 1 },
    { tdep->ioctl_TIOCGSERIAL, tdep->size_serial_struct },
    { tdep->ioctl_TCGETS2, tdep->size_termios2 },
    { tdep->ioctl_FIOQSIZE, tdep->size_loff_t },
    { tdep->ioctl_TIOCGICOUNT, tdep->size_serial_icounter_struct },
    { tdep->ioctl_TIOCGHAYESESP, tdep->size_hayes_esp_config },
  };
  for (const sized &r : recorded)
    if (request == r.request)
      return add_mem (arg3, r.size) != 0 ? -1 : 0;

  // Returns 1, the same value ask_stop gives when the user chooses to stop, and not the -1 used
  // when memory cannot be read or recorded.
  if (request == tdep->ioctl_TIOCSERGSTRUCT)
    {
      vorn_printf (vorn_stderr,
		   _("Process record and replay target doesn't support "
		     "ioctl request TIOCSERGSTRUCT\n"));
      return 1;
    }

  // A request in neither table has an unknown effect on memory. Going on silently would leave a
  // gap in the record, so the request is reported and 1 is returned. A new request must be added
  // to one of the two tables.
  vorn_printf (vorn_stderr,
	       _("Process record and replay target doesn't support ioctl "
		 "request 0x%s.\n"),
	       arg_hex (regcache, tdep->arg2, request));
  return 1;
}

/* The socketcall multiplexer: CALL with its argument words at ARGS.  */
static int
record_linux_socketcall (struct regcache *regcache,
			 struct linux_record_tdep *tdep, ULONGEST call,
			 ULONGEST args)
{
  // CALL is unsigned, so a negative number also lands above 17 and is refused. Numbers within the
  // range that have no case of their own reach the default below and record nothing.
  if (call == 0 || call > 17)
    {
      vorn_printf (vorn_stderr,
		   _("Process record and replay target doesn't support "
		     "socketcall call 0x%s\n"),
		   arg_hex (regcache, tdep->arg1, call));
      return -1;
    }

  // Without an argument block there are no pointers to follow.
  if (args == 0)
    return 0;

  // The block is an array of unsigned longs in the program's memory, so with 8-byte longs word 3
  // is at ARGS + 24. The buffer holds two words by default because most of the cases that read
  // need an adjacent pair.
  int word = tdep->size_ulong;
  std::vector<vorn_byte> a (2 * word);
  /* Words FIRST and FIRST + 1 of the arguments.  */
  auto read_words = [&] (int first) -> bool
    {
      // FIRST counts from 0, unlike the argument numbers in record_linux_system_call, which count
      // from 1. The amount read follows the current size of A, which is why a case that resizes A
      // must do so before calling this.
      ULONGEST at = args + first * word;
      return read_user (at, a.data (), a.size (),
			phex_nz (at, tdep->size_pointer),
			pulongest (a.size ()));
    };
  auto w = [&] (int i) { return extract_unsigned (a.data () + i * word,
						  word); };

  switch (call)
    {
    // Words 1 and 2 are the address buffer and the pointer to its length, the same pair the direct
    // system calls pass in registers. Both routes therefore share record_linux_sockaddr.
    case 5:
    case 6:
    case 7:
      if (!read_words (1))
	return -1;
      return record_linux_sockaddr (regcache, tdep, w (0), w (1));

    case 8:
      a.resize (word);
      if (!read_words (3))
	return -1;
      return add_mem (w (0), tdep->size_int) != 0 ? -1 : 0;

    // Words 1 and 2 are the buffer and its size. A null buffer is accepted and records nothing.
    case 10:
      if (!read_words (1))
	return -1;
      if (w (0) != 0 && add_mem (w (0), w (1)) != 0)
	return -1;
      return 0;

    // The address pair sits at words 4 and 5 here, after the other arguments.
    case 12:
      if (!read_words (4))
	return -1;
      return record_linux_sockaddr (regcache, tdep, w (0), w (1));

    case 15:
      {
	if (!read_words (3))
	  return -1;
	// OPTLEN is a pointer to the length, as in the getsockopt case of record_linux_system_call.
	// Its value is read first, since it gives the size of the buffer at OPTVAL, and then both the
	// buffer and the length word are recorded.
	ULONGEST optval = w (0), optlen = w (1);
	if (optlen != 0)
	  {
	    std::vector<vorn_byte> len (tdep->size_int);
	    if (!read_user (optlen, len.data (), len.size (),
			    phex_nz (optlen, tdep->size_pointer),
			    pulongest (tdep->size_int)))
	      return -1;
	    int n = (int) extract_unsigned (len.data (), tdep->size_int);
	    if (add_mem (optval, n) != 0
		|| add_mem (optlen, tdep->size_int) != 0)
	      return -1;
	  }
	return 0;
      }

    case 17:
      // Only one word is needed. Shrinking A first keeps read_words from also demanding word 2,
      // which might lie beyond readable memory and make the call fail for no reason.
      a.resize (word);
      if (!read_words (1))
	return -1;
      return record_linux_msghdr (regcache, tdep, w (0));

    default:
      return 0;
    }
}

/* The System V IPC multiplexer.  */
static int
record_linux_ipc (struct regcache *regcache, struct linux_record_tdep *tdep)
{
  // On Linux the upper half of this argument carries a version number, so only the low 16 bits
  // select the operation. 0x1000c, for example, is handled as case 12.
  ULONGEST call = arg_value (regcache, tdep->arg1) & 0xffff;

  switch (call)
    {
    case 1:
    case 2:
    case 4:
    case 11:
    case 13:
    case 22:
    case 23:
      return 0;
    case 12:
      {
	// The message buffer starts with a long for the message type, and the size argument counts
	// only the text after it. With an 8-byte long and a size of 100, 108 bytes are recorded.
	LONGEST size = (LONGEST) arg_value (regcache, tdep->arg3);
	return add_mem (arg_value (regcache, tdep->arg5),
			tdep->size_long + size) != 0 ? -1 : 0;
      }
    case 14:
      return add_mem (arg_value (regcache, tdep->arg5),
		      tdep->size_msqid_ds) != 0 ? -1 : 0;
    case 21:
      return add_mem (arg_value (regcache, tdep->arg4),
		      tdep->size_ulong) != 0 ? -1 : 0;
    case 24:
      return add_mem (arg_value (regcache, tdep->arg5),
		      tdep->size_shmid_ds) != 0 ? -1 : 0;
    default:
      vorn_printf (vorn_stderr,
		   _("Process record and replay target doesn't support ipc "
		     "number %s\n"), pulongest (call));
      return 0;
    }
}

/* Ask whether to stop before a call that ends the program.  */
static int
ask_stop (const char *question)
{
  // The question is passed as an argument to "%s", so a percent sign in a translated text cannot
  // be taken for a format directive. A yes becomes 1, which the callers return as the result of
  // the whole call.
  return yquery ("%s", question) ? 1 : 0;
}

// Must run before the system call does, while REGCACHE still holds its arguments and memory still
// has the old contents. Returns 0 to go on, 1 to stop, and -1 when the call is not supported or
// its memory cannot be read or recorded. Ranges added before a failure are not withdrawn here.
// TDEP supplies the argument registers and the target's structure sizes, so host sizes must not be
// used.
int
record_linux_system_call (enum vorn_syscall syscall,
			  struct regcache *regcache,
			  struct linux_record_tdep *tdep)
{
  // N counts from 1 as in the kernel's signatures; the 0 in front of the table only shifts the
  // index, and arg (0) must not be used. The register is read again on each use, so no value is
  // kept between cases.
  auto arg = [&] (int n) -> ULONGEST
    {
      const int regs[] = { 0, tdep->arg1, tdep->arg2, tdep->arg3,
			   tdep->arg4, tdep->arg5, tdep->arg6, tdep->arg7 };
      return arg_value (regcache, regs[n]);
    };
  /* Record LEN bytes at ADDR; -1 ends the call.  */
  auto mem = [&] (ULONGEST addr, ULONGEST len) -> bool
    {
      return add_mem (addr, len) == 0;
    };
// Returns -1 from the enclosing function on failure, so it belongs only directly in this
// function's body and not in a lambda. The do/while wrapper makes it a single statement, which the
// unbraced if/else chains below depend on.
#define MEM(addr, len) do { if (!mem ((addr), (len))) return -1; } while (0)

  // The sizes passed to MEM are upper bounds or fixed structure sizes, because the call's result
  // is not known yet. Recording bytes the kernel then leaves alone costs space; missing bytes it
  // writes would make replay go wrong.
  switch (syscall)
    {
    case vorn_sys_restart_syscall:
    case vorn_sys_fork:
    case vorn_sys_write:
    case vorn_sys_open:
    case vorn_sys_close:
    case vorn_sys_creat:
    case vorn_sys_link:
    case vorn_sys_unlink:
    case vorn_sys_execve:
    case vorn_sys_chdir:
    case vorn_sys_mknod:
    case vorn_sys_chmod:
    case vorn_sys_lchown16:
    case vorn_sys_lseek:
    case vorn_sys_getpid:
    case vorn_sys_mount:
    case vorn_sys_oldumount:
    case vorn_sys_setuid16:
    case vorn_sys_getuid16:
    case vorn_sys_stime:
    case vorn_sys_alarm:
    case vorn_sys_pause:
    case vorn_sys_utime:
    case vorn_sys_access:
    case vorn_sys_nice:
    case vorn_sys_sync:
    case vorn_sys_kill:
    case vorn_sys_rename:
    case vorn_sys_mkdir:
    case vorn_sys_rmdir:
    case vorn_sys_dup:
    case vorn_sys_brk:
    case vorn_sys_setgid16:
    case vorn_sys_getgid16:
    case vorn_sys_signal:
    case vorn_sys_geteuid16:
    case vorn_sys_getegid16:
    case vorn_sys_acct:
    case vorn_sys_umount:
    case vorn_sys_setpgid:
    case vorn_sys_umask:
    case vorn_sys_chroot:
    case vorn_sys_dup2:
    case vorn_sys_getppid:
    case vorn_sys_getpgrp:
    case vorn_sys_setsid:
    case vorn_sys_sgetmask:
    case vorn_sys_ssetmask:
    case vorn_sys_setreuid16:
    case vorn_sys_setregid16:
    case vorn_sys_sigsuspend:
    case vorn_sys_sethostname:
    case vorn_sys_setrlimit:
    case vorn_sys_settimeofday:
    case vorn_sys_setgroups16:
    case vorn_sys_symlink:
    case vorn_sys_uselib:
    case vorn_sys_swapon:
    case vorn_old_mmap:
    case vorn_sys_truncate:
    case vorn_sys_ftruncate:
    case vorn_sys_fchmod:
    case vorn_sys_fchown16:
    case vorn_sys_getpriority:
    case vorn_sys_setpriority:
    case vorn_sys_ioperm:
    case vorn_sys_syslog:
    case vorn_sys_iopl:
    case vorn_sys_vhangup:
    case vorn_sys_vm86old:
    case vorn_sys_swapoff:
    case vorn_sys_fsync:
    case vorn_sys_sigreturn:
    case vorn_sys_clone:
    case vorn_sys_setdomainname:
    case vorn_sys_mprotect:
    case vorn_sys_init_module:
    case vorn_sys_delete_module:
    case vorn_sys_getpgid:
    case vorn_sys_fchdir:
    case vorn_sys_bdflush:
    case vorn_sys_personality:
    case vorn_sys_setfsuid16:
    case vorn_sys_setfsgid16:
    case vorn_sys_flock:
    case vorn_sys_msync:
    case vorn_sys_writev:
    case vorn_sys_getsid:
    case vorn_sys_fdatasync:
    case vorn_sys_sysctl:
    case vorn_sys_mlock:
    case vorn_sys_munlock:
    case vorn_sys_mlockall:
    case vorn_sys_munlockall:
    case vorn_sys_sched_setparam:
    case vorn_sys_sched_setscheduler:
    case vorn_sys_sched_getscheduler:
    case vorn_sys_sched_yield:
    case vorn_sys_sched_get_priority_max:
    case vorn_sys_sched_get_priority_min:
    case vorn_sys_mremap:
    case vorn_sys_setresuid16:
    case vorn_sys_vm86:
    case vorn_sys_setresgid16:
    case vorn_sys_rt_sigreturn:
    case vorn_sys_rt_sigqueueinfo:
    case vorn_sys_rt_sigsuspend:
    case vorn_sys_pwrite64:
    case vorn_sys_chown16:
    case vorn_sys_capset:
    case vorn_sys_vfork:
    case vorn_sys_mmap2:
    case vorn_sys_truncate64:
    case vorn_sys_ftruncate64:
    case vorn_sys_lchown:
    case vorn_sys_getuid:
    case vorn_sys_getgid:
    case vorn_sys_geteuid:
    case vorn_sys_getegid:
    case vorn_sys_setreuid:
    case vorn_sys_setregid:
    case vorn_sys_setgroups:
    case vorn_sys_fchown:
    case vorn_sys_setresuid:
    case vorn_sys_setresgid:
    case vorn_sys_chown:
    case vorn_sys_setuid:
    case vorn_sys_setgid:
    case vorn_sys_setfsuid:
    case vorn_sys_setfsgid:
    case vorn_sys_pivot_root:
    case vorn_sys_madvise:
    case vorn_sys_gettid:
    case vorn_sys_readahead:
    case vorn_sys_setxattr:
    case vorn_sys_lsetxattr:
    case vorn_sys_fsetxattr:
    case vorn_sys_removexattr:
    case vorn_sys_lremovexattr:
    case vorn_sys_fremovexattr:
    case vorn_sys_tkill:
    case vorn_sys_futex:
    case vorn_sys_sched_setaffinity:
    case vorn_sys_io_destroy:
    case vorn_sys_fadvise64:
    case vorn_sys_epoll_create:
    case vorn_sys_epoll_ctl:
    case vorn_sys_remap_file_pages:
    case vorn_sys_set_tid_address:
    case vorn_sys_timer_getoverrun:
    case vorn_sys_timer_delete:
    case vorn_sys_clock_settime:
    case vorn_sys_tgkill:
    case vorn_sys_utimes:
    case vorn_sys_fadvise64_64:
    case vorn_sys_mbind:
    case vorn_sys_set_mempolicy:
    case vorn_sys_mq_open:
    case vorn_sys_mq_unlink:
    case vorn_sys_mq_timedsend:
    case vorn_sys_mq_notify:
    case vorn_sys_kexec_load:
    case vorn_sys_add_key:
    case vorn_sys_request_key:
    case vorn_sys_ioprio_set:
    case vorn_sys_ioprio_get:
    case vorn_sys_inotify_init:
    case vorn_sys_inotify_add_watch:
    case vorn_sys_inotify_rm_watch:
    case vorn_sys_migrate_pages:
    case vorn_sys_openat:
    case vorn_sys_mkdirat:
    case vorn_sys_mknodat:
    case vorn_sys_fchownat:
    case vorn_sys_futimesat:
    case vorn_sys_unlinkat:
    case vorn_sys_renameat:
    case vorn_sys_linkat:
    case vorn_sys_symlinkat:
    case vorn_sys_fchmodat:
    case vorn_sys_faccessat:
    case vorn_sys_unshare:
    case vorn_sys_set_robust_list:
    case vorn_sys_sync_file_range:
    case vorn_sys_tee:
    case vorn_sys_vmsplice:
    case vorn_sys_fallocate:
    case vorn_sys_eventfd2:
    case vorn_sys_epoll_create1:
    case vorn_sys_dup3:
    case vorn_sys_inotify_init1:
    case vorn_sys_socket:
    case vorn_sys_connect:
    case vorn_sys_sendto:
    case vorn_sys_sendmsg:
    case vorn_sys_shutdown:
    case vorn_sys_bind:
    case vorn_sys_listen:
    case vorn_sys_setsockopt:
    case vorn_sys_shmget:
    case vorn_sys_semget:
    case vorn_sys_semop:
    case vorn_sys_shmdt:
    case vorn_sys_msgget:
    case vorn_sys_msgsnd:
    case vorn_sys_semtimedop:
    case vorn_sys_ni_syscall17:
    case vorn_sys_ni_syscall31:
    case vorn_sys_ni_syscall32:
    case vorn_sys_ni_syscall35:
    case vorn_sys_ni_syscall44:
    case vorn_sys_ni_syscall53:
    case vorn_sys_ni_syscall56:
    case vorn_sys_ni_syscall58:
    case vorn_sys_ni_syscall98:
    case vorn_sys_ni_syscall112:
    case vorn_sys_ni_syscall127:
    case vorn_sys_ni_syscall130:
    case vorn_sys_ni_syscall137:
    case vorn_sys_ni_syscall167:
    case vorn_sys_ni_syscall188:
    case vorn_sys_ni_syscall189:
    case vorn_sys_ni_syscall222:
    case vorn_sys_ni_syscall223:
    case vorn_sys_ni_syscall251:
    case vorn_sys_ni_syscall273:
    case vorn_sys_ni_syscall285:
      // No memory is recorded for the calls above and recording simply goes on. The unimplemented
      // numbers are listed too, since otherwise they would reach the default, which reports an
      // error and returns -1.
      return 0;

    case vorn_sys_exit:
      return ask_stop (_("The next instruction is syscall exit.  It will "
			 "make the program exit.  Do you want to stop the "
			 "program?"));

    case vorn_sys_exit_group:
      return ask_stop (_("The next instruction is syscall exit_group.  It "
			 "will make the program exit.  Do you want to stop "
			 "the program?"));

    case vorn_sys_reboot:
      return ask_stop (_("The next instruction is syscall reboot.  It will "
			 "restart the computer.  Do you want to stop the "
			 "program?"));

    case vorn_sys_munmap:
      // The question is asked only when record_full_memory_query is set; otherwise the unmapping
      // goes ahead silently. yquery is called directly and not through ask_stop because this
      // message has values to format.
      if (record_full_memory_query)
	{
	  ULONGEST addr = arg (1);
	  ULONGEST len = arg (2);
	  if (yquery (_("The next instruction is syscall munmap.\n"
			"It will free the memory addr = 0x%s len = %u.\n"
			"It will make record target cannot record some "
			"memory change.\n"
			"Do you want to stop the program?"),
		      arg_hex (regcache, tdep->arg1, addr), (unsigned) len))
	    return 1;
	}
      return 0;

    case vorn_sys_read:
    case vorn_sys_readlink:
    case vorn_sys_recv:
      // The third argument is the capacity of the buffer. A read of 4096 records 4096 bytes even
      // if the kernel later delivers 10.
      MEM (arg (2), arg (3));
      return 0;

    case vorn_sys_waitpid:
      MEM (arg (2), tdep->size_int);
      return 0;

    case vorn_sys_time:
      MEM (arg (1), tdep->size_time_t);
      return 0;

    case vorn_sys_stat:
    case vorn_sys_fstat:
    case vorn_sys_lstat:
      // The stat calls come in several generations with different structures. This group uses the
      // oldest layout, the newstat group size_stat and the stat64 group size_stat64; mixing them
      // up would record too few or too many bytes.
      MEM (arg (2), tdep->size__old_kernel_stat);
      return 0;

    case vorn_sys_ptrace:
      if (arg (1) == 1 || arg (1) == 2 || arg (1) == 3)
	MEM (arg (4), 4);
      return 0;

    case vorn_sys_pipe:
    case vorn_sys_pipe2:
      // Two descriptors are written side by side: 8 bytes with a 4-byte int.
      MEM (arg (1), tdep->size_int * 2);
      return 0;

    case vorn_sys_times:
      MEM (arg (1), tdep->size_tms);
      return 0;

    case vorn_sys_ioctl:
      return record_linux_ioctl (regcache, tdep, arg (2), arg (3));

    case vorn_sys_fcntl:
      // Of the fcntl commands, only the lock query has the kernel write a result back through the
      // third argument.
      if (arg (2) == (ULONGEST) tdep->fcntl_F_GETLK)
	MEM (arg (3), tdep->size_flock);
      return 0;

    case vorn_sys_fcntl64:
      // Both the 64-bit and the plain lock query can arrive through this call, and their
      // structures differ in size. The empty branch makes the two 64-bit set commands record
      // nothing and keeps them from reaching the last test.
      if (arg (2) == (ULONGEST) tdep->fcntl_F_GETLK64)
	MEM (arg (3), tdep->size_flock64);
      else if (arg (2) == (ULONGEST) tdep->fcntl_F_SETLK64
	       || arg (2) == (ULONGEST) tdep->fcntl_F_SETLKW64)
	;
      else if (arg (2) == (ULONGEST) tdep->fcntl_F_GETLK)
	MEM (arg (3), tdep->size_flock);
      return 0;

    case vorn_sys_olduname:
      MEM (arg (1), tdep->size_oldold_utsname);
      return 0;

    case vorn_sys_ustat:
      MEM (arg (2), tdep->size_ustat);
      return 0;

    case vorn_sys_sigaction:
      MEM (arg (3), tdep->size_old_sigaction);
      return 0;

    case vorn_sys_sigpending:
      MEM (arg (1), tdep->size_old_sigset_t);
      return 0;

    case vorn_sys_old_getrlimit:
    case vorn_sys_getrlimit:
      MEM (arg (2), tdep->size_rlimit);
      return 0;

    case vorn_sys_getrusage:
      MEM (arg (2), tdep->size_rusage);
      return 0;

    case vorn_sys_gettimeofday:
      MEM (arg (1), tdep->size_timeval);
      MEM (arg (2), tdep->size_timezone);
      return 0;

    case vorn_sys_getgroups16:
      if (arg (2) != 0)
	MEM (arg (2), arg (1) * tdep->size_old_gid_t);
      return 0;

    case vorn_sys_getgroups:
      if (arg (2) != 0)
	MEM (arg (2), arg (1) * tdep->size_gid_t);
      return 0;

    case vorn_old_select:
      {
	// This older form passes one pointer to a block in memory holding all five arguments, so the
	// block has to be read before its pointers can be followed.
	ULONGEST block = arg (1);
	if (block == 0)
	  return 0;
	// The block is a long followed by four pointers. With 4-byte longs and pointers that is 20
	// bytes: the count at 0, the three sets at 4, 8 and 12, and the timeout at 16.
	size_t sz = tdep->size_long + 4 * tdep->size_pointer;
	std::vector<vorn_byte> a (sz);
	if (target_read_memory (block, a.data (), sz) != 0)
	  {
	    if (record_debug)
	      vorn_printf (vorn_stdlog, "Process record: error reading "
			   "memory at addr = 0x%s len = %lu.\n",
			   phex_nz (block, tdep->size_pointer),
			   (unsigned long) sz);
	    return -1;
	  }
	const vorn_byte *p = a.data () + tdep->size_long;
	// P is advanced by the loop header, so when the loop ends it points at the timeout pointer,
	// which is read next. Changing the number of rounds would break that read.
	for (int i = 0; i < 3; i++, p += tdep->size_pointer)
	  {
	    ULONGEST set = extract_unsigned (p, tdep->size_pointer);
	    if (set != 0)
	      MEM (set, tdep->size_fd_set);
	  }
	ULONGEST tvp = extract_unsigned (p, tdep->size_pointer);
	if (tvp != 0)
	  MEM (tvp, tdep->size_timeval);
	return 0;
      }

    case vorn_old_readdir:
      MEM (arg (2), tdep->size_old_dirent);
      return 0;

    case vorn_sys_statfs:
    case vorn_sys_fstatfs:
      MEM (arg (2), tdep->size_statfs);
      return 0;

    case vorn_sys_socketcall:
      // The second argument is the address of the argument block, not an argument itself;
      // record_linux_socketcall reads the words from there.
      return record_linux_socketcall (regcache, tdep, arg (1), arg (2));

    case vorn_sys_setitimer:
      // The third argument receives the previous timer value; the new one in the second is only
      // read by the kernel. In getitimer the result is the second argument.
      MEM (arg (3), tdep->size_itimerval);
      return 0;

    case vorn_sys_getitimer:
      MEM (arg (2), tdep->size_itimerval);
      return 0;

    case vorn_sys_newstat:
    case vorn_sys_newlstat:
    case vorn_sys_newfstat:
      MEM (arg (2), tdep->size_stat);
      return 0;

    case vorn_sys_uname:
      MEM (arg (1), tdep->size_old_utsname);
      return 0;

    case vorn_sys_newuname:
      MEM (arg (1), tdep->size_new_utsname);
      return 0;

    case vorn_sys_wait4:
      MEM (arg (2), tdep->size_int);
      MEM (arg (4), tdep->size_rusage);
      return 0;

    case vorn_sys_sysinfo:
      MEM (arg (1), tdep->size_sysinfo);
      return 0;

    case vorn_sys_ipc:
      return record_linux_ipc (regcache, tdep);

    case vorn_sys_modify_ldt:
      if (arg (1) == 0 || arg (1) == 2)
	MEM (arg (2), arg (3));
      return 0;

    case vorn_sys_adjtimex:
      MEM (arg (1), tdep->size_timex);
      return 0;

    case vorn_sys_sigprocmask:
      MEM (arg (3), tdep->size_old_sigset_t);
      return 0;

    case vorn_sys_quotactl:
      switch (arg (1))
	{
	case 0x3303:
	case 0x3505:
	  MEM (arg (4), tdep->size_fs_quota_stat);
	  break;
	case 0x800004:
	  MEM (arg (4), 4);
	  break;
	case 0x800005:
	  MEM (arg (4), tdep->size_mem_dqinfo);
	  break;
	case 0x800007:
	  MEM (arg (4), tdep->size_if_dqblk);
	  break;
	}
      return 0;

    case vorn_sys_sysfs:
      if (arg (1) == 2)
	MEM (arg (3), 10);
      return 0;

    case vorn_sys_llseek:
      // The resulting 64-bit offset is returned through memory, at the fourth argument, and not in
      // a register.
      MEM (arg (4), tdep->size_loff_t);
      return 0;

    case vorn_sys_getdents:
    case vorn_sys_getdents64:
      MEM (arg (2), arg (3));
      return 0;

    case vorn_sys_select:
      MEM (arg (2), tdep->size_fd_set);
      MEM (arg (3), tdep->size_fd_set);
      MEM (arg (4), tdep->size_fd_set);
      MEM (arg (5), tdep->size_timeval);
      return 0;

    case vorn_sys_pselect6:
      MEM (arg (2), tdep->size_fd_set);
      MEM (arg (3), tdep->size_fd_set);
      MEM (arg (4), tdep->size_fd_set);
      MEM (arg (5), tdep->size_timespec);
      return 0;

    case vorn_sys_readv:
      {
	ULONGEST vec = arg (2);
	ULONGEST count = arg (3);
	// With no vector or no elements there is nothing to read. The rest walks the elements as
	// record_linux_msghdr does, except that the vector and its count come straight from registers.
	if (vec == 0 || count == 0)
	  return 0;
	std::vector<vorn_byte> iov (tdep->size_iovec);
	for (ULONGEST i = 0; i < count; i++)
	  {
	    ULONGEST elem = vec + i * tdep->size_iovec;
	    if (target_read_memory (elem, iov.data (), iov.size ()) != 0)
	      {
		if (record_debug)
		  vorn_printf (vorn_stdlog, "Process record: error reading "
			       "memory at addr = 0x%s len = %d.\n",
			       arg_hex (regcache, tdep->arg2, elem),
			       tdep->size_iovec);
		return -1;
	      }
	    ULONGEST base = extract_unsigned (iov.data (),
					      tdep->size_pointer);
	    ULONGEST len = extract_unsigned (iov.data ()
					     + tdep->size_pointer,
					     tdep->size_size_t);
	    // Besides a range that cannot be recorded, an element length above INT_MAX also ends the
	    // call here, through add_mem.
	    MEM (base, len);
	  }
	return 0;
      }

    case vorn_sys_sched_getparam:
      MEM (arg (2), tdep->size_int);
      return 0;

    case vorn_sys_sched_rr_get_interval:
    case vorn_sys_nanosleep:
      MEM (arg (2), tdep->size_timespec);
      return 0;

    case vorn_sys_getresuid16:
      MEM (arg (1), tdep->size_old_uid_t);
      MEM (arg (2), tdep->size_old_uid_t);
      MEM (arg (3), tdep->size_old_uid_t);
      return 0;

    case vorn_sys_getresgid16:
      MEM (arg (1), tdep->size_old_gid_t);
      MEM (arg (2), tdep->size_old_gid_t);
      MEM (arg (3), tdep->size_old_gid_t);
      return 0;

    case vorn_sys_getresuid:
      MEM (arg (1), tdep->size_uid_t);
      MEM (arg (2), tdep->size_uid_t);
      MEM (arg (3), tdep->size_uid_t);
      return 0;

    case vorn_sys_getresgid:
      MEM (arg (1), tdep->size_gid_t);
      MEM (arg (2), tdep->size_gid_t);
      MEM (arg (3), tdep->size_gid_t);
      return 0;

    case vorn_sys_poll:
      if (arg (1) != 0)
	MEM (arg (1), tdep->size_pollfd * arg (2));
      return 0;

    case vorn_sys_ppoll:
      if (arg (1) != 0)
	MEM (arg (1), tdep->size_pollfd * arg (2));
      MEM (arg (3), tdep->size_timespec);
      return 0;

    case vorn_sys_nfsservctl:
      if (arg (1) == 7)
	MEM (arg (3), tdep->size_NFS_FHSIZE);
      else if (arg (1) == 8)
	MEM (arg (3), tdep->size_knfsd_fh);
      return 0;

    case vorn_sys_prctl:
      if (arg (1) == 2)
	MEM (arg (2), tdep->size_int);
      else if (arg (1) == 16)
	MEM (arg (2), tdep->size_TASK_COMM_LEN);
      return 0;

    case vorn_sys_rt_sigaction:
      MEM (arg (3), tdep->size_sigaction);
      return 0;

    case vorn_sys_rt_sigprocmask:
      MEM (arg (3), tdep->size_sigset_t);
      return 0;

    case vorn_sys_rt_sigpending:
    case vorn_sys_getcwd:
      if (arg (1) != 0)
	MEM (arg (1), arg (2));
      return 0;

    case vorn_sys_rt_sigtimedwait:
      MEM (arg (2), tdep->size_siginfo_t);
      return 0;

    case vorn_sys_pread64:
      if (arg (2) != 0)
	MEM (arg (2), arg (3));
      return 0;

    case vorn_sys_capget:
      MEM (arg (2), tdep->size_cap_user_data_t);
      return 0;

    case vorn_sys_sigaltstack:
      MEM (arg (2), tdep->size_stack_t);
      return 0;

    case vorn_sys_sendfile:
      // The offset is both input and output: the kernel moves it forward by what was sent, so its
      // old value must be kept.
      MEM (arg (3), tdep->size_off_t);
      return 0;

    case vorn_sys_sendfile64:
      MEM (arg (3), tdep->size_loff_t);
      return 0;

    case vorn_sys_stat64:
    case vorn_sys_lstat64:
    case vorn_sys_fstat64:
      MEM (arg (2), tdep->size_stat64);
      return 0;

    case vorn_sys_fstatat64:
      // The structure is the third argument here, because a directory descriptor comes before the
      // path.
      MEM (arg (3), tdep->size_stat64);
      return 0;

    case vorn_sys_newfstatat:
      MEM (arg (3), tdep->size_stat);
      return 0;

    case vorn_sys_mincore:
      MEM (arg (3), tdep->size_PAGE_SIZE);
      return 0;

    case vorn_sys_getxattr:
    case vorn_sys_lgetxattr:
    case vorn_sys_fgetxattr:
    case vorn_sys_readlinkat:
      if (arg (3) != 0)
	MEM (arg (3), arg (4));
      return 0;

    case vorn_sys_listxattr:
    case vorn_sys_llistxattr:
    case vorn_sys_flistxattr:
    case vorn_sys_lookup_dcookie:
      if (arg (2) != 0)
	MEM (arg (2), arg (3));
      return 0;

    case vorn_sys_sched_getaffinity:
      if (arg (3) != 0)
	MEM (arg (3), arg (2));
      return 0;

    case vorn_sys_set_thread_area:
      MEM (arg (1), tdep->size_int);
      return 0;

    case vorn_sys_get_thread_area:
      MEM (arg (1), tdep->size_user_desc);
      return 0;

    case vorn_sys_io_setup:
      MEM (arg (2), tdep->size_long);
      return 0;

    case vorn_sys_io_getevents:
      if (arg (4) != 0)
	MEM (arg (4), arg (3) * tdep->size_io_event);
      return 0;

    case vorn_sys_io_submit:
      {
	ULONGEST vec = arg (3);
	if (vec == 0)
	  return 0;
	ULONGEST nr = arg (2);
	// The limit keeps the multiplication below within an int and bounds the allocation. With
	// 8-byte pointers the largest count accepted is 268435455; one more returns -1.
	if (nr > (ULONGEST) INT_MAX / tdep->size_pointer)
	  return -1;
	size_t bytes = nr * tdep->size_pointer;
	std::vector<vorn_byte> iocbp (bytes);
	if (target_read_memory (vec, iocbp.data (), bytes) != 0)
	  {
	    if (record_debug)
	      vorn_printf (vorn_stdlog, "Process record: error reading "
			   "memory at addr = 0x%s len = %u.\n",
			   arg_hex (regcache, tdep->arg3, vec),
			   (unsigned) bytes);
	    return -1;
	  }
	for (ULONGEST i = 0; i < nr; i++)
	  MEM (extract_unsigned (iocbp.data () + i * tdep->size_pointer,
				 tdep->size_pointer),
	       tdep->size_iocb);
	return 0;
      }

    case vorn_sys_io_cancel:
      MEM (arg (3), tdep->size_io_event);
      return 0;

    case vorn_sys_epoll_wait:
    case vorn_sys_epoll_pwait:
      if (arg (2) != 0)
	MEM (arg (2), arg (3) * tdep->size_epoll_event);
      return 0;

    case vorn_sys_timer_create:
      MEM (arg (3), tdep->size_int);
      return 0;

    case vorn_sys_timer_settime:
      MEM (arg (4), tdep->size_itimerspec);
      return 0;

    case vorn_sys_timer_gettime:
      MEM (arg (2), tdep->size_itimerspec);
      return 0;

    case vorn_sys_clock_gettime:
    case vorn_sys_clock_getres:
      MEM (arg (2), tdep->size_timespec);
      return 0;

    case vorn_sys_clock_nanosleep:
      MEM (arg (4), tdep->size_timespec);
      return 0;

    case vorn_sys_statfs64:
    case vorn_sys_fstatfs64:
      // The second argument of these calls is the size of the structure, so the buffer is the
      // third, unlike in statfs above.
      MEM (arg (3), tdep->size_statfs64);
      return 0;

    case vorn_sys_get_mempolicy:
      MEM (arg (1), tdep->size_int);
      if (arg (2) != 0)
	MEM (arg (2), arg (3) * tdep->size_long);
      return 0;

    case vorn_sys_mq_timedreceive:
      if (arg (2) != 0)
	MEM (arg (2), arg (3));
      MEM (arg (4), tdep->size_int);
      return 0;

    case vorn_sys_mq_getsetattr:
      MEM (arg (3), tdep->size_mq_attr);
      return 0;

    case vorn_sys_waitid:
      MEM (arg (3), tdep->size_siginfo_t);
      MEM (arg (5), tdep->size_rusage);
      return 0;

    case vorn_sys_keyctl:
      if ((arg (1) == 6 || arg (1) == 11) && arg (3) != 0)
	MEM (arg (3), arg (4));
      return 0;

    case vorn_sys_get_robust_list:
      MEM (arg (2), tdep->size_int);
      MEM (arg (3), tdep->size_int);
      return 0;

    case vorn_sys_splice:
      // Both file offsets are updated by the kernel, one for each end of the transfer, so each
      // needs its own entry.
      MEM (arg (2), tdep->size_loff_t);
      MEM (arg (4), tdep->size_loff_t);
      return 0;

    case vorn_sys_move_pages:
      if (arg (5) != 0)
	MEM (arg (5), arg (2) * tdep->size_int);
      return 0;

    case vorn_sys_getcpu:
      MEM (arg (1), tdep->size_int);
      MEM (arg (2), tdep->size_int);
      MEM (arg (3), tdep->size_ulong * 2);
      return 0;

    case vorn_sys_getrandom:
      MEM (arg (1), arg (2));
      return 0;

    case vorn_sys_statx:
      // The size is fixed at 256 bytes here and does not come from TDEP.
      MEM (arg (5), 256);
      return 0;

    case vorn_sys_accept:
    case vorn_sys_getsockname:
    case vorn_sys_getpeername:
      // The direct forms of these calls pass the address and the length pointer in registers, and
      // then share the helper that the socketcall multiplexer uses.
      return record_linux_sockaddr (regcache, tdep, arg (2), arg (3));

    case vorn_sys_recvfrom:
      return record_linux_sockaddr (regcache, tdep, arg (5), arg (6));

    case vorn_sys_recvmsg:
      return record_linux_msghdr (regcache, tdep, arg (2));

    case vorn_sys_socketpair:
      MEM (arg (4), tdep->size_int);
      return 0;

    case vorn_sys_getsockopt:
      {
	// The fifth argument points to the length, which on entry is the capacity of the option
	// buffer. When it is null, nothing is recorded, not even the buffer.
	ULONGEST optlen = arg (5);
	if (optlen != 0)
	  {
	    std::vector<vorn_byte> len (tdep->size_int);
	    if (target_read_memory (optlen, len.data (), len.size ()) != 0)
	      {
		if (record_debug)
		  vorn_printf (vorn_stdlog, "Process record: error reading "
			       "memory at addr = 0x%s len = %d.\n",
			       arg_hex (regcache, tdep->arg5, optlen),
			       tdep->size_int);
		return -1;
	      }
	    // A negative length read here is widened to a huge unsigned number and refused by add_mem,
	    // so the call ends with -1. A length of 4 records 4 bytes at the fourth argument and then
	    // the length word itself.
	    int n = (int) extract_unsigned (len.data (), tdep->size_int);
	    MEM (arg (4), n);
	    MEM (optlen, tdep->size_int);
	  }
	return 0;
      }

    case vorn_sys_shmat:
      MEM (arg (3), tdep->size_ulong);
      return 0;

    case vorn_sys_shmctl:
      MEM (arg (3), tdep->size_shmid_ds);
      return 0;

    case vorn_sys_msgctl:
      MEM (arg (3), tdep->size_msqid_ds);
      return 0;

    case vorn_sys_msgrcv:
      // As in the message case of record_linux_ipc, the size argument leaves out the long at the
      // start of the buffer, so it is added here.
      MEM (arg (2), tdep->size_long + (LONGEST) arg (3));
      return 0;

    default:
      // A number without a case has unknown effects on memory, so it is reported and refused with
      // -1. Supporting a new call means adding it either to the list that records nothing or as a
      // case with its own MEM ranges.
      vorn_printf (vorn_stderr,
		   _("Process record and replay target doesn't support "
		     "syscall number %d\n"), (int) syscall);
      return -1;
    }
#undef MEM
}
