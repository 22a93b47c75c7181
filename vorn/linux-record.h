// Linux system calls under full recording: the debugger's own numbering of
// the calls and the per-ABI table of kernel sizes and numbers from which the
// generic recorder knows what memory a call writes.
#pragma once

#include "vorn/defs.h"

// Tells the recorder, before a Linux system call runs, which bytes the call will overwrite. A
// caller maps the native call number to a vorn_syscall value and passes it to
// record_linux_system_call with the register cache and the linux_record_tdep of the program's ABI.
// On x86-64, read is native number 0, which here means vorn_sys_restart_syscall, so 3 must be
// passed instead. The table says where the arguments are and how much lies behind a pointer
// argument. Recording must come before the kernel acts, while the old contents are still in
// memory. Failure and stop are both nonzero, so test them apart.
struct regcache;

/* The debugger's numbering of Linux system calls; below 500 it is the
   i386 kernel's.  */
enum vorn_syscall : int
{
  // Negative, so that it cannot collide with a real call: 0 is already taken by restart_syscall.
  // The fixed int type of the enum lets any int be cast to it, including numbers in the gaps that
  // have no enumerator.
  vorn_sys_no_syscall = -1,
  vorn_sys_restart_syscall = 0,
  vorn_sys_exit = 1,
  vorn_sys_fork = 2,
  vorn_sys_read = 3,
  vorn_sys_write = 4,
  vorn_sys_open = 5,
  vorn_sys_close = 6,
  vorn_sys_waitpid = 7,
  vorn_sys_creat = 8,
  vorn_sys_link = 9,
  vorn_sys_unlink = 10,
  vorn_sys_execve = 11,
  vorn_sys_chdir = 12,
  vorn_sys_time = 13,
  vorn_sys_mknod = 14,
  vorn_sys_chmod = 15,
  vorn_sys_lchown16 = 16,
  // The ni_syscall entries mark numbers with no working call in current i386 kernels. Each
  // enumerator has an explicit value, so adding or removing one does not shift its neighbours.
  vorn_sys_ni_syscall17 = 17,
  // The three stat generations fill different structures: on i386 this one writes 32 bytes,
  // newstat (106) writes 64 and stat64 (195) writes 96. Mapping a native stat to the wrong one
  // gives the wrong length.
  vorn_sys_stat = 18,
  vorn_sys_lseek = 19,
  vorn_sys_getpid = 20,
  vorn_sys_mount = 21,
  vorn_sys_oldumount = 22,
  vorn_sys_setuid16 = 23,
  vorn_sys_getuid16 = 24,
  vorn_sys_stime = 25,
  vorn_sys_ptrace = 26,
  vorn_sys_alarm = 27,
  vorn_sys_fstat = 28,
  vorn_sys_pause = 29,
  vorn_sys_utime = 30,
  vorn_sys_ni_syscall31 = 31,
  vorn_sys_ni_syscall32 = 32,
  vorn_sys_access = 33,
  vorn_sys_nice = 34,
  vorn_sys_ni_syscall35 = 35,
  vorn_sys_sync = 36,
  vorn_sys_kill = 37,
  vorn_sys_rename = 38,
  vorn_sys_mkdir = 39,
  vorn_sys_rmdir = 40,
  vorn_sys_dup = 41,
  vorn_sys_pipe = 42,
  vorn_sys_times = 43,
  vorn_sys_ni_syscall44 = 44,
  vorn_sys_brk = 45,
  vorn_sys_setgid16 = 46,
  vorn_sys_getgid16 = 47,
  vorn_sys_signal = 48,
  vorn_sys_geteuid16 = 49,
  vorn_sys_getegid16 = 50,
  vorn_sys_acct = 51,
  vorn_sys_umount = 52,
  vorn_sys_ni_syscall53 = 53,
  vorn_sys_ioctl = 54,
  vorn_sys_fcntl = 55,
  vorn_sys_ni_syscall56 = 56,
  vorn_sys_setpgid = 57,
  vorn_sys_ni_syscall58 = 58,
  vorn_sys_olduname = 59,
  vorn_sys_umask = 60,
  vorn_sys_chroot = 61,
  vorn_sys_ustat = 62,
  vorn_sys_dup2 = 63,
  vorn_sys_getppid = 64,
  vorn_sys_getpgrp = 65,
  vorn_sys_setsid = 66,
  vorn_sys_sigaction = 67,
  vorn_sys_sgetmask = 68,
  vorn_sys_ssetmask = 69,
  vorn_sys_setreuid16 = 70,
  vorn_sys_setregid16 = 71,
  vorn_sys_sigsuspend = 72,
  vorn_sys_sigpending = 73,
  vorn_sys_sethostname = 74,
  vorn_sys_setrlimit = 75,
  vorn_sys_old_getrlimit = 76,
  vorn_sys_getrusage = 77,
  vorn_sys_gettimeofday = 78,
  vorn_sys_settimeofday = 79,
  vorn_sys_getgroups16 = 80,
  vorn_sys_setgroups16 = 81,
  // On i386 this call and old_mmap (90) take a single pointer to a block in memory that holds the
  // real arguments. The later select (142) and mmap2 (192) take them in registers, so the old and
  // new forms are not interchangeable.
  vorn_old_select = 82,
  vorn_sys_symlink = 83,
  vorn_sys_lstat = 84,
  vorn_sys_readlink = 85,
  vorn_sys_uselib = 86,
  vorn_sys_swapon = 87,
  vorn_sys_reboot = 88,
  vorn_old_readdir = 89,
  vorn_old_mmap = 90,
  vorn_sys_munmap = 91,
  vorn_sys_truncate = 92,
  vorn_sys_ftruncate = 93,
  vorn_sys_fchmod = 94,
  vorn_sys_fchown16 = 95,
  vorn_sys_getpriority = 96,
  vorn_sys_setpriority = 97,
  vorn_sys_ni_syscall98 = 98,
  vorn_sys_statfs = 99,
  vorn_sys_fstatfs = 100,
  vorn_sys_ioperm = 101,
  // On i386 socketcall multiplexes the socket operations: the first argument selects one and the
  // second points to an array with its arguments. The call number alone therefore does not say
  // what is written. The ipc call (117) likewise selects its operation by its first argument.
  vorn_sys_socketcall = 102,
  vorn_sys_syslog = 103,
  vorn_sys_setitimer = 104,
  vorn_sys_getitimer = 105,
  vorn_sys_newstat = 106,
  vorn_sys_newlstat = 107,
  vorn_sys_newfstat = 108,
  vorn_sys_uname = 109,
  vorn_sys_iopl = 110,
  vorn_sys_vhangup = 111,
  vorn_sys_ni_syscall112 = 112,
  vorn_sys_vm86old = 113,
  vorn_sys_wait4 = 114,
  vorn_sys_swapoff = 115,
  vorn_sys_sysinfo = 116,
  vorn_sys_ipc = 117,
  vorn_sys_fsync = 118,
  vorn_sys_sigreturn = 119,
  vorn_sys_clone = 120,
  vorn_sys_setdomainname = 121,
  vorn_sys_newuname = 122,
  vorn_sys_modify_ldt = 123,
  vorn_sys_adjtimex = 124,
  vorn_sys_mprotect = 125,
  vorn_sys_sigprocmask = 126,
  vorn_sys_ni_syscall127 = 127,
  vorn_sys_init_module = 128,
  vorn_sys_delete_module = 129,
  vorn_sys_ni_syscall130 = 130,
  vorn_sys_quotactl = 131,
  vorn_sys_getpgid = 132,
  vorn_sys_fchdir = 133,
  vorn_sys_bdflush = 134,
  vorn_sys_sysfs = 135,
  vorn_sys_personality = 136,
  vorn_sys_ni_syscall137 = 137,
  vorn_sys_setfsuid16 = 138,
  vorn_sys_setfsgid16 = 139,
  // Unlike lseek, which returns the new offset in a register, this stores a 64-bit offset through
  // a pointer, so it writes 8 bytes of user memory.
  vorn_sys_llseek = 140,
  vorn_sys_getdents = 141,
  vorn_sys_select = 142,
  vorn_sys_flock = 143,
  vorn_sys_msync = 144,
  vorn_sys_readv = 145,
  vorn_sys_writev = 146,
  vorn_sys_getsid = 147,
  vorn_sys_fdatasync = 148,
  vorn_sys_sysctl = 149,
  vorn_sys_mlock = 150,
  vorn_sys_munlock = 151,
  vorn_sys_mlockall = 152,
  vorn_sys_munlockall = 153,
  vorn_sys_sched_setparam = 154,
  vorn_sys_sched_getparam = 155,
  vorn_sys_sched_setscheduler = 156,
  vorn_sys_sched_getscheduler = 157,
  vorn_sys_sched_yield = 158,
  vorn_sys_sched_get_priority_max = 159,
  vorn_sys_sched_get_priority_min = 160,
  vorn_sys_sched_rr_get_interval = 161,
  vorn_sys_nanosleep = 162,
  vorn_sys_mremap = 163,
  vorn_sys_setresuid16 = 164,
  vorn_sys_getresuid16 = 165,
  vorn_sys_vm86 = 166,
  vorn_sys_ni_syscall167 = 167,
  vorn_sys_poll = 168,
  vorn_sys_nfsservctl = 169,
  vorn_sys_setresgid16 = 170,
  vorn_sys_getresgid16 = 171,
  vorn_sys_prctl = 172,
  vorn_sys_rt_sigreturn = 173,
  vorn_sys_rt_sigaction = 174,
  vorn_sys_rt_sigprocmask = 175,
  vorn_sys_rt_sigpending = 176,
  vorn_sys_rt_sigtimedwait = 177,
  vorn_sys_rt_sigqueueinfo = 178,
  vorn_sys_rt_sigsuspend = 179,
  vorn_sys_pread64 = 180,
  vorn_sys_pwrite64 = 181,
  vorn_sys_chown16 = 182,
  vorn_sys_getcwd = 183,
  vorn_sys_capget = 184,
  vorn_sys_capset = 185,
  vorn_sys_sigaltstack = 186,
  vorn_sys_sendfile = 187,
  vorn_sys_ni_syscall188 = 188,
  vorn_sys_ni_syscall189 = 189,
  vorn_sys_vfork = 190,
  vorn_sys_getrlimit = 191,
  vorn_sys_mmap2 = 192,
  vorn_sys_truncate64 = 193,
  vorn_sys_ftruncate64 = 194,
  vorn_sys_stat64 = 195,
  vorn_sys_lstat64 = 196,
  vorn_sys_fstat64 = 197,
  vorn_sys_lchown = 198,
  vorn_sys_getuid = 199,
  vorn_sys_getgid = 200,
  vorn_sys_geteuid = 201,
  vorn_sys_getegid = 202,
  vorn_sys_setreuid = 203,
  vorn_sys_setregid = 204,
  vorn_sys_getgroups = 205,
  vorn_sys_setgroups = 206,
  vorn_sys_fchown = 207,
  vorn_sys_setresuid = 208,
  vorn_sys_getresuid = 209,
  vorn_sys_setresgid = 210,
  vorn_sys_getresgid = 211,
  vorn_sys_chown = 212,
  vorn_sys_setuid = 213,
  vorn_sys_setgid = 214,
  vorn_sys_setfsuid = 215,
  vorn_sys_setfsgid = 216,
  vorn_sys_pivot_root = 217,
  vorn_sys_mincore = 218,
  vorn_sys_madvise = 219,
  vorn_sys_getdents64 = 220,
  vorn_sys_fcntl64 = 221,
  vorn_sys_ni_syscall222 = 222,
  vorn_sys_ni_syscall223 = 223,
  vorn_sys_gettid = 224,
  vorn_sys_readahead = 225,
  vorn_sys_setxattr = 226,
  vorn_sys_lsetxattr = 227,
  vorn_sys_fsetxattr = 228,
  vorn_sys_getxattr = 229,
  vorn_sys_lgetxattr = 230,
  vorn_sys_fgetxattr = 231,
  vorn_sys_listxattr = 232,
  vorn_sys_llistxattr = 233,
  vorn_sys_flistxattr = 234,
  vorn_sys_removexattr = 235,
  vorn_sys_lremovexattr = 236,
  vorn_sys_fremovexattr = 237,
  vorn_sys_tkill = 238,
  vorn_sys_sendfile64 = 239,
  vorn_sys_futex = 240,
  vorn_sys_sched_setaffinity = 241,
  vorn_sys_sched_getaffinity = 242,
  vorn_sys_set_thread_area = 243,
  vorn_sys_get_thread_area = 244,
  vorn_sys_io_setup = 245,
  vorn_sys_io_destroy = 246,
  vorn_sys_io_getevents = 247,
  vorn_sys_io_submit = 248,
  vorn_sys_io_cancel = 249,
  vorn_sys_fadvise64 = 250,
  vorn_sys_ni_syscall251 = 251,
  vorn_sys_exit_group = 252,
  vorn_sys_lookup_dcookie = 253,
  vorn_sys_epoll_create = 254,
  vorn_sys_epoll_ctl = 255,
  vorn_sys_epoll_wait = 256,
  vorn_sys_remap_file_pages = 257,
  vorn_sys_set_tid_address = 258,
  vorn_sys_timer_create = 259,
  vorn_sys_timer_settime = 260,
  vorn_sys_timer_gettime = 261,
  vorn_sys_timer_getoverrun = 262,
  vorn_sys_timer_delete = 263,
  vorn_sys_clock_settime = 264,
  vorn_sys_clock_gettime = 265,
  vorn_sys_clock_getres = 266,
  vorn_sys_clock_nanosleep = 267,
  vorn_sys_statfs64 = 268,
  vorn_sys_fstatfs64 = 269,
  vorn_sys_tgkill = 270,
  vorn_sys_utimes = 271,
  vorn_sys_fadvise64_64 = 272,
  vorn_sys_ni_syscall273 = 273,
  vorn_sys_mbind = 274,
  vorn_sys_get_mempolicy = 275,
  vorn_sys_set_mempolicy = 276,
  vorn_sys_mq_open = 277,
  vorn_sys_mq_unlink = 278,
  vorn_sys_mq_timedsend = 279,
  vorn_sys_mq_timedreceive = 280,
  vorn_sys_mq_notify = 281,
  vorn_sys_mq_getsetattr = 282,
  vorn_sys_kexec_load = 283,
  vorn_sys_waitid = 284,
  vorn_sys_ni_syscall285 = 285,
  vorn_sys_add_key = 286,
  vorn_sys_request_key = 287,
  vorn_sys_keyctl = 288,
  vorn_sys_ioprio_set = 289,
  vorn_sys_ioprio_get = 290,
  vorn_sys_inotify_init = 291,
  vorn_sys_inotify_add_watch = 292,
  vorn_sys_inotify_rm_watch = 293,
  vorn_sys_migrate_pages = 294,
  vorn_sys_openat = 295,
  vorn_sys_mkdirat = 296,
  vorn_sys_mknodat = 297,
  vorn_sys_fchownat = 298,
  vorn_sys_futimesat = 299,
  vorn_sys_fstatat64 = 300,
  vorn_sys_unlinkat = 301,
  vorn_sys_renameat = 302,
  vorn_sys_linkat = 303,
  vorn_sys_symlinkat = 304,
  vorn_sys_readlinkat = 305,
  vorn_sys_fchmodat = 306,
  vorn_sys_faccessat = 307,
  vorn_sys_pselect6 = 308,
  vorn_sys_ppoll = 309,
  vorn_sys_unshare = 310,
  vorn_sys_set_robust_list = 311,
  vorn_sys_get_robust_list = 312,
  vorn_sys_splice = 313,
  vorn_sys_sync_file_range = 314,
  vorn_sys_tee = 315,
  vorn_sys_vmsplice = 316,
  vorn_sys_move_pages = 317,
  vorn_sys_getcpu = 318,
  vorn_sys_epoll_pwait = 319,
  // The numbering has gaps from here on, for example 325 to 327 and 333 to 354. Those numbers do
  // exist on i386 (327 is signalfd4), so a native i386 number cast straight to this enum may match
  // no enumerator.
  vorn_sys_fallocate = 324,
  vorn_sys_eventfd2 = 328,
  vorn_sys_epoll_create1 = 329,
  vorn_sys_dup3 = 330,
  vorn_sys_pipe2 = 331,
  vorn_sys_inotify_init1 = 332,
  vorn_sys_getrandom = 355,
  vorn_sys_statx = 383,
  // From 500 up the values are the debugger's own and match no kernel table. They stand for
  // operations that i386 traditionally reached through socketcall and ipc but that other ABIs call
  // directly: socket is native number 41 on x86-64 and must be turned into 500.
  vorn_sys_socket = 500,
  vorn_sys_connect = 501,
  vorn_sys_accept = 502,
  vorn_sys_sendto = 503,
  vorn_sys_recvfrom = 504,
  vorn_sys_sendmsg = 505,
  vorn_sys_recvmsg = 506,
  vorn_sys_shutdown = 507,
  vorn_sys_bind = 508,
  vorn_sys_listen = 509,
  vorn_sys_getsockname = 510,
  vorn_sys_getpeername = 511,
  vorn_sys_socketpair = 512,
  vorn_sys_setsockopt = 513,
  vorn_sys_getsockopt = 514,
  vorn_sys_recv = 515,
  vorn_sys_shmget = 520,
  vorn_sys_shmat = 521,
  vorn_sys_shmctl = 522,
  vorn_sys_semget = 523,
  vorn_sys_semop = 524,
  vorn_sys_semctl = 525,
  vorn_sys_shmdt = 527,
  vorn_sys_msgget = 528,
  vorn_sys_msgsnd = 529,
  vorn_sys_msgrcv = 530,
  vorn_sys_msgctl = 531,
  vorn_sys_semtimedop = 532,
  // Native number 262 on x86-64, where it fills a struct stat. It is kept apart from fstatat64
  // (300), which fills a struct stat64 on i386.
  vorn_sys_newfstatat = 540,
};

/* What one Linux ABI's system calls look like: sizes in bytes of the
   kernel's types, its ioctl and fcntl request numbers, and the registers
   that carry the arguments.  */
struct linux_record_tdep
{
  // Nothing in this struct has a default, so whoever fills a table must set every member its ABI
  // needs. In a table with static storage a forgotten member is 0, which as a size describes no
  // bytes at all.
  int size_pointer;
  int size__old_kernel_stat;
  int size_tms;
  int size_loff_t;
  int size_flock;
  // One size for each uname generation, since the structures grew: five fields of 9 bytes make 45
  // here, five of 65 make 325 for old_utsname, and six of 65 make 390 for new_utsname.
  int size_oldold_utsname;
  int size_ustat;
  int size_old_sigaction;
  int size_old_sigset_t;
  int size_rlimit;
  int size_rusage;
  int size_timeval;
  int size_timezone;
  // The 16-bit ids used by the calls whose names end in 16. With ten groups, getgroups16 writes 20
  // bytes on i386, while getgroups with its 4-byte gid_t writes 40.
  int size_old_gid_t;
  int size_old_uid_t;
  int size_fd_set;
  int size_old_dirent;
  int size_statfs;
  int size_statfs64;
  int size_sockaddr;
  int size_int;
  int size_long;
  int size_ulong;
  int size_msghdr;
  int size_itimerval;
  int size_stat;
  int size_old_utsname;
  int size_sysinfo;
  int size_msqid_ds;
  int size_shmid_ds;
  int size_new_utsname;
  int size_timex;
  int size_mem_dqinfo;
  int size_if_dqblk;
  int size_fs_quota_stat;
  int size_timespec;
  int size_pollfd;
  int size_NFS_FHSIZE;
  int size_knfsd_fh;
  int size_TASK_COMM_LEN;
  int size_sigaction;
  // This must be the kernel's size, not the C library's: on x86 the kernel's signal set is 8
  // bytes, while sizeof (sigset_t) under glibc is 128.
  int size_sigset_t;
  int size_siginfo_t;
  int size_cap_user_data_t;
  int size_stack_t;
  int size_off_t;
  int size_stat64;
  int size_gid_t;
  int size_uid_t;
  // A kernel constant rather than the size of a type. It matters for calls that work by page:
  // mincore writes one byte per page, so a range of 10000 bytes with 4096-byte pages yields 3
  // bytes.
  int size_PAGE_SIZE;
  int size_flock64;
  int size_user_desc;
  int size_io_event;
  int size_iocb;
  int size_epoll_event;
  int size_itimerspec;
  int size_mq_attr;
  // Again the kernel's layout: on x86 it is 36 bytes, against 60 for glibc's struct termios. The
  // termios2 form adds two 4-byte speeds and comes to 44.
  int size_termios;
  int size_termios2;
  int size_pid_t;
  int size_winsize;
  int size_serial_struct;
  int size_serial_icounter_struct;
  int size_hayes_esp_config;
  int size_size_t;
  int size_iovec;
  int size_time_t;

  // Request numbers differ between architectures, so they are data here and not constants. As
  // run-time values they cannot be case labels and have to be compared one by one. Direction
  // matters too: TCGETS writes a termios to user memory, while TCSETS only reads one.
  ULONGEST ioctl_TCGETS;
  ULONGEST ioctl_TCSETS;
  ULONGEST ioctl_TCSETSW;
  ULONGEST ioctl_TCSETSF;
  ULONGEST ioctl_TCGETA;
  ULONGEST ioctl_TCSETA;
  ULONGEST ioctl_TCSETAW;
  ULONGEST ioctl_TCSETAF;
  ULONGEST ioctl_TCSBRK;
  ULONGEST ioctl_TCXONC;
  ULONGEST ioctl_TCFLSH;
  ULONGEST ioctl_TIOCEXCL;
  ULONGEST ioctl_TIOCNXCL;
  ULONGEST ioctl_TIOCSCTTY;
  ULONGEST ioctl_TIOCGPGRP;
  ULONGEST ioctl_TIOCSPGRP;
  ULONGEST ioctl_TIOCOUTQ;
  ULONGEST ioctl_TIOCSTI;
  ULONGEST ioctl_TIOCGWINSZ;
  ULONGEST ioctl_TIOCSWINSZ;
  ULONGEST ioctl_TIOCMGET;
  ULONGEST ioctl_TIOCMBIS;
  ULONGEST ioctl_TIOCMBIC;
  ULONGEST ioctl_TIOCMSET;
  ULONGEST ioctl_TIOCGSOFTCAR;
  ULONGEST ioctl_TIOCSSOFTCAR;
  // Linux defines TIOCINQ as the same number as FIONREAD, so the two members may be equal, and a
  // comparison chain then stops at whichever it tests first.
  ULONGEST ioctl_FIONREAD;
  ULONGEST ioctl_TIOCINQ;
  ULONGEST ioctl_TIOCLINUX;
  ULONGEST ioctl_TIOCCONS;
  ULONGEST ioctl_TIOCGSERIAL;
  ULONGEST ioctl_TIOCSSERIAL;
  ULONGEST ioctl_TIOCPKT;
  ULONGEST ioctl_FIONBIO;
  ULONGEST ioctl_TIOCNOTTY;
  ULONGEST ioctl_TIOCSETD;
  ULONGEST ioctl_TIOCGETD;
  ULONGEST ioctl_TCSBRKP;
  ULONGEST ioctl_TIOCTTYGSTRUCT;
  ULONGEST ioctl_TIOCSBRK;
  ULONGEST ioctl_TIOCCBRK;
  ULONGEST ioctl_TIOCGSID;
  ULONGEST ioctl_TCGETS2;
  ULONGEST ioctl_TCSETS2;
  ULONGEST ioctl_TCSETSW2;
  ULONGEST ioctl_TCSETSF2;
  ULONGEST ioctl_TIOCGPTN;
  ULONGEST ioctl_TIOCSPTLCK;
  ULONGEST ioctl_FIONCLEX;
  ULONGEST ioctl_FIOCLEX;
  ULONGEST ioctl_FIOASYNC;
  ULONGEST ioctl_TIOCSERCONFIG;
  ULONGEST ioctl_TIOCSERGWILD;
  ULONGEST ioctl_TIOCSERSWILD;
  ULONGEST ioctl_TIOCGLCKTRMIOS;
  ULONGEST ioctl_TIOCSLCKTRMIOS;
  ULONGEST ioctl_TIOCSERGSTRUCT;
  ULONGEST ioctl_TIOCSERGETLSR;
  ULONGEST ioctl_TIOCSERGETMULTI;
  ULONGEST ioctl_TIOCSERSETMULTI;
  ULONGEST ioctl_TIOCMIWAIT;
  ULONGEST ioctl_TIOCGICOUNT;
  ULONGEST ioctl_TIOCGHAYESESP;
  ULONGEST ioctl_TIOCSHAYESESP;
  ULONGEST ioctl_FIOQSIZE;

  // F_GETLK writes its answer back into the caller's lock structure, whereas the set commands only
  // read it. On i386 the plain form uses a 16-byte flock and the 64 form a 24-byte flock64, so the
  // two commands need different sizes.
  int fcntl_F_GETLK;
  int fcntl_F_GETLK64;
  int fcntl_F_SETLK64;
  int fcntl_F_SETLKW64;

  // These are register numbers to look up in the regcache, not argument values. They follow the
  // system call convention, which can differ from that of ordinary functions: on x86-64 the fourth
  // argument is in r10, not rcx. Both x86 conventions pass at most six arguments in registers, so
  // arg7 has no counterpart there.
  int arg1;
  int arg2;
  int arg3;
  int arg4;
  int arg5;
  int arg6;
  int arg7;
};

/* Record the memory that system call SYSCALL is about to write, with the
   arguments in REGCACHE.  0 when recorded, -1 on failure, 1 when the
   program is to stop.  */
extern int record_linux_system_call (enum vorn_syscall syscall,
				     struct regcache *regcache,
				     struct linux_record_tdep *tdep);
