// System calls and signals of 64-bit and x32 x86 Linux under full
// recording: the kernel's call numbers in the debugger's own numbering,
// the tables of kernel sizes the generic recorder reads, and the registers
// and memory a call or a delivered signal changes.

#include "vorn/defs.h"
#include "vorn/amd64-linux-tdep.h"

#include <algorithm>

#include "vorn/i386-linux-tdep.h"
#include "vorn/linux-record.h"
#include "vorn/record-full.h"
#include "vorn/record.h"
#include "vorn/regcache.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* The call numbers of both ABIs.  */

struct amd64_syscall_entry
{
  // The key of the binary search in amd64_lookup_syscall, so each table must stay in ascending
  // order of it; an entry out of place can hide itself or its neighbours. In the x32 table the x32
  // bit is left off: write is 1 there, not 0x40000001.
  uint32_t number;
  // The ABI-independent call that the generic recorder works with. The two tables can give one
  // call different numbers: execve is 59 in the 64-bit table and 520 in the x32 one, and both lead
  // to vorn_sys_execve.
  enum vorn_syscall syscall;
};

/* 64-bit call numbers.  */
static const amd64_syscall_entry amd64_syscalls[] = {
  { 0, vorn_sys_read }, { 1, vorn_sys_write }, { 2, vorn_sys_open },
  { 3, vorn_sys_close }, { 4, vorn_sys_newstat }, { 5, vorn_sys_newfstat },
  { 6, vorn_sys_newlstat }, { 7, vorn_sys_poll }, { 8, vorn_sys_lseek },
  { 9, vorn_sys_mmap2 }, { 10, vorn_sys_mprotect }, { 11, vorn_sys_munmap },
  { 12, vorn_sys_brk }, { 13, vorn_sys_rt_sigaction },
  { 14, vorn_sys_rt_sigprocmask }, { 16, vorn_sys_ioctl },
  { 17, vorn_sys_pread64 }, { 18, vorn_sys_pwrite64 }, { 19, vorn_sys_readv },
  { 20, vorn_sys_writev }, { 21, vorn_sys_access }, { 22, vorn_sys_pipe },
  { 23, vorn_sys_select }, { 24, vorn_sys_sched_yield },
  { 25, vorn_sys_mremap }, { 26, vorn_sys_msync }, { 27, vorn_sys_mincore },
  { 28, vorn_sys_madvise }, { 29, vorn_sys_shmget }, { 30, vorn_sys_shmat },
  { 31, vorn_sys_shmctl }, { 32, vorn_sys_dup }, { 33, vorn_sys_dup2 },
  { 34, vorn_sys_pause }, { 35, vorn_sys_nanosleep },
  { 36, vorn_sys_getitimer }, { 37, vorn_sys_alarm },
  { 38, vorn_sys_setitimer }, { 39, vorn_sys_getpid },
  { 40, vorn_sys_sendfile64 }, { 41, vorn_sys_socket },
  { 42, vorn_sys_connect }, { 43, vorn_sys_accept }, { 44, vorn_sys_sendto },
  { 45, vorn_sys_recvfrom }, { 46, vorn_sys_sendmsg },
  { 47, vorn_sys_recvmsg }, { 48, vorn_sys_shutdown }, { 49, vorn_sys_bind },
  { 50, vorn_sys_listen }, { 51, vorn_sys_getsockname },
  { 52, vorn_sys_getpeername }, { 53, vorn_sys_socketpair },
  { 54, vorn_sys_setsockopt }, { 55, vorn_sys_getsockopt },
  { 56, vorn_sys_clone }, { 57, vorn_sys_fork }, { 58, vorn_sys_vfork },
  { 59, vorn_sys_execve }, { 60, vorn_sys_exit }, { 61, vorn_sys_wait4 },
  { 62, vorn_sys_kill }, { 63, vorn_sys_newuname }, { 64, vorn_sys_semget },
  { 65, vorn_sys_semop }, { 66, vorn_sys_semctl }, { 67, vorn_sys_shmdt },
  { 68, vorn_sys_msgget }, { 69, vorn_sys_msgsnd }, { 70, vorn_sys_msgrcv },
  { 71, vorn_sys_msgctl }, { 72, vorn_sys_fcntl }, { 73, vorn_sys_flock },
  { 74, vorn_sys_fsync }, { 75, vorn_sys_fdatasync },
  { 76, vorn_sys_truncate }, { 77, vorn_sys_ftruncate },
  { 78, vorn_sys_getdents }, { 79, vorn_sys_getcwd }, { 80, vorn_sys_chdir },
  { 81, vorn_sys_fchdir }, { 82, vorn_sys_rename }, { 83, vorn_sys_mkdir },
  { 84, vorn_sys_rmdir }, { 85, vorn_sys_creat }, { 86, vorn_sys_link },
  { 87, vorn_sys_unlink }, { 88, vorn_sys_symlink },
  { 89, vorn_sys_readlink }, { 90, vorn_sys_chmod }, { 91, vorn_sys_fchmod },
  { 92, vorn_sys_chown }, { 93, vorn_sys_fchown }, { 94, vorn_sys_lchown },
  { 95, vorn_sys_umask }, { 96, vorn_sys_gettimeofday },
  { 97, vorn_sys_getrlimit }, { 98, vorn_sys_getrusage },
  { 99, vorn_sys_sysinfo }, { 100, vorn_sys_times }, { 101, vorn_sys_ptrace },
  { 102, vorn_sys_getuid }, { 103, vorn_sys_syslog },
  { 104, vorn_sys_getgid }, { 105, vorn_sys_setuid },
  { 106, vorn_sys_setgid }, { 107, vorn_sys_geteuid },
  { 108, vorn_sys_getegid }, { 109, vorn_sys_setpgid },
  { 110, vorn_sys_getppid }, { 111, vorn_sys_getpgrp },
  { 112, vorn_sys_setsid }, { 113, vorn_sys_setreuid },
  { 114, vorn_sys_setregid }, { 115, vorn_sys_getgroups },
  { 116, vorn_sys_setgroups }, { 117, vorn_sys_setresuid },
  { 118, vorn_sys_getresuid }, { 119, vorn_sys_setresgid },
  { 120, vorn_sys_getresgid }, { 121, vorn_sys_getpgid },
  { 122, vorn_sys_setfsuid }, { 123, vorn_sys_setfsgid },
  { 124, vorn_sys_getsid }, { 125, vorn_sys_capget },
  { 126, vorn_sys_capset }, { 127, vorn_sys_rt_sigpending },
  { 128, vorn_sys_rt_sigtimedwait }, { 129, vorn_sys_rt_sigqueueinfo },
  { 130, vorn_sys_rt_sigsuspend }, { 131, vorn_sys_sigaltstack },
  { 132, vorn_sys_utime }, { 133, vorn_sys_mknod },
  { 135, vorn_sys_personality }, { 136, vorn_sys_ustat },
  { 137, vorn_sys_statfs }, { 138, vorn_sys_fstatfs },
  { 139, vorn_sys_sysfs }, { 140, vorn_sys_getpriority },
  { 141, vorn_sys_setpriority }, { 142, vorn_sys_sched_setparam },
  { 143, vorn_sys_sched_getparam }, { 144, vorn_sys_sched_setscheduler },
  { 145, vorn_sys_sched_getscheduler },
  { 146, vorn_sys_sched_get_priority_max },
  { 147, vorn_sys_sched_get_priority_min },
  { 148, vorn_sys_sched_rr_get_interval }, { 149, vorn_sys_mlock },
  { 150, vorn_sys_munlock }, { 151, vorn_sys_mlockall },
  { 152, vorn_sys_munlockall }, { 153, vorn_sys_vhangup },
  { 154, vorn_sys_modify_ldt }, { 155, vorn_sys_pivot_root },
  { 156, vorn_sys_sysctl }, { 157, vorn_sys_prctl },
  { 159, vorn_sys_adjtimex }, { 160, vorn_sys_setrlimit },
  { 161, vorn_sys_chroot }, { 162, vorn_sys_sync }, { 163, vorn_sys_acct },
  { 164, vorn_sys_settimeofday }, { 165, vorn_sys_mount },
  { 166, vorn_sys_umount }, { 167, vorn_sys_swapon },
  { 168, vorn_sys_swapoff }, { 169, vorn_sys_reboot },
  { 170, vorn_sys_sethostname }, { 171, vorn_sys_setdomainname },
  { 172, vorn_sys_iopl }, { 173, vorn_sys_ioperm },
  { 175, vorn_sys_init_module }, { 176, vorn_sys_delete_module },
  { 179, vorn_sys_quotactl }, { 180, vorn_sys_nfsservctl },
  { 186, vorn_sys_gettid }, { 187, vorn_sys_readahead },
  { 188, vorn_sys_setxattr }, { 189, vorn_sys_lsetxattr },
  { 190, vorn_sys_fsetxattr }, { 191, vorn_sys_getxattr },
  { 192, vorn_sys_lgetxattr }, { 193, vorn_sys_fgetxattr },
  { 194, vorn_sys_listxattr }, { 195, vorn_sys_llistxattr },
  { 196, vorn_sys_flistxattr }, { 197, vorn_sys_removexattr },
  { 198, vorn_sys_lremovexattr }, { 199, vorn_sys_fremovexattr },
  { 200, vorn_sys_tkill }, { 201, vorn_sys_time }, { 202, vorn_sys_futex },
  { 203, vorn_sys_sched_setaffinity }, { 204, vorn_sys_sched_getaffinity },
  { 206, vorn_sys_io_setup }, { 207, vorn_sys_io_destroy },
  { 208, vorn_sys_io_getevents }, { 209, vorn_sys_io_submit },
  { 210, vorn_sys_io_cancel }, { 212, vorn_sys_lookup_dcookie },
  { 213, vorn_sys_epoll_create }, { 216, vorn_sys_remap_file_pages },
  { 217, vorn_sys_getdents64 }, { 218, vorn_sys_set_tid_address },
  { 219, vorn_sys_restart_syscall }, { 220, vorn_sys_semtimedop },
  { 221, vorn_sys_fadvise64 }, { 222, vorn_sys_timer_create },
  { 223, vorn_sys_timer_settime }, { 224, vorn_sys_timer_gettime },
  { 225, vorn_sys_timer_getoverrun }, { 226, vorn_sys_timer_delete },
  { 227, vorn_sys_clock_settime }, { 228, vorn_sys_clock_gettime },
  { 229, vorn_sys_clock_getres }, { 230, vorn_sys_clock_nanosleep },
  { 231, vorn_sys_exit_group }, { 232, vorn_sys_epoll_wait },
  { 233, vorn_sys_epoll_ctl }, { 234, vorn_sys_tgkill },
  { 235, vorn_sys_utimes }, { 237, vorn_sys_mbind },
  { 238, vorn_sys_set_mempolicy }, { 239, vorn_sys_get_mempolicy },
  { 240, vorn_sys_mq_open }, { 241, vorn_sys_mq_unlink },
  { 242, vorn_sys_mq_timedsend }, { 243, vorn_sys_mq_timedreceive },
  { 244, vorn_sys_mq_notify }, { 245, vorn_sys_mq_getsetattr },
  { 246, vorn_sys_kexec_load }, { 247, vorn_sys_waitid },
  { 248, vorn_sys_add_key }, { 249, vorn_sys_request_key },
  { 250, vorn_sys_keyctl }, { 251, vorn_sys_ioprio_set },
  { 252, vorn_sys_ioprio_get }, { 253, vorn_sys_inotify_init },
  { 254, vorn_sys_inotify_add_watch }, { 255, vorn_sys_inotify_rm_watch },
  { 256, vorn_sys_migrate_pages }, { 257, vorn_sys_openat },
  { 258, vorn_sys_mkdirat }, { 259, vorn_sys_mknodat },
  { 260, vorn_sys_fchownat }, { 261, vorn_sys_futimesat },
  { 262, vorn_sys_newfstatat }, { 263, vorn_sys_unlinkat },
  { 264, vorn_sys_renameat }, { 265, vorn_sys_linkat },
  { 266, vorn_sys_symlinkat }, { 267, vorn_sys_readlinkat },
  { 268, vorn_sys_fchmodat }, { 269, vorn_sys_faccessat },
  { 270, vorn_sys_pselect6 }, { 271, vorn_sys_ppoll },
  { 272, vorn_sys_unshare }, { 273, vorn_sys_set_robust_list },
  { 274, vorn_sys_get_robust_list }, { 275, vorn_sys_splice },
  { 276, vorn_sys_tee }, { 277, vorn_sys_sync_file_range },
  { 278, vorn_sys_vmsplice }, { 279, vorn_sys_move_pages },
  { 293, vorn_sys_pipe2 }, { 318, vorn_sys_getrandom },
};

/* x32 call numbers, without the x32 bit.  */
static const amd64_syscall_entry amd64_x32_syscalls[] = {
  { 0, vorn_sys_read }, { 1, vorn_sys_write }, { 2, vorn_sys_open },
  { 3, vorn_sys_close }, { 4, vorn_sys_newstat }, { 5, vorn_sys_newfstat },
  { 6, vorn_sys_newlstat }, { 7, vorn_sys_poll }, { 8, vorn_sys_lseek },
  { 9, vorn_sys_mmap2 }, { 10, vorn_sys_mprotect }, { 11, vorn_sys_munmap },
  { 12, vorn_sys_brk }, { 14, vorn_sys_rt_sigprocmask },
  { 17, vorn_sys_pread64 }, { 18, vorn_sys_pwrite64 },
  { 21, vorn_sys_access }, { 22, vorn_sys_pipe }, { 23, vorn_sys_select },
  { 24, vorn_sys_sched_yield }, { 25, vorn_sys_mremap },
  { 26, vorn_sys_msync }, { 27, vorn_sys_mincore }, { 28, vorn_sys_madvise },
  { 29, vorn_sys_shmget }, { 30, vorn_sys_shmat }, { 31, vorn_sys_shmctl },
  { 32, vorn_sys_dup }, { 33, vorn_sys_dup2 }, { 34, vorn_sys_pause },
  { 35, vorn_sys_nanosleep }, { 36, vorn_sys_getitimer },
  { 37, vorn_sys_alarm }, { 38, vorn_sys_setitimer }, { 39, vorn_sys_getpid },
  { 40, vorn_sys_sendfile64 }, { 41, vorn_sys_socket },
  { 42, vorn_sys_connect }, { 43, vorn_sys_accept }, { 44, vorn_sys_sendto },
  { 48, vorn_sys_shutdown }, { 49, vorn_sys_bind }, { 50, vorn_sys_listen },
  { 51, vorn_sys_getsockname }, { 52, vorn_sys_getpeername },
  { 53, vorn_sys_socketpair }, { 56, vorn_sys_clone }, { 57, vorn_sys_fork },
  { 58, vorn_sys_vfork }, { 60, vorn_sys_exit }, { 61, vorn_sys_wait4 },
  { 62, vorn_sys_kill }, { 63, vorn_sys_newuname }, { 64, vorn_sys_semget },
  { 65, vorn_sys_semop }, { 66, vorn_sys_semctl }, { 67, vorn_sys_shmdt },
  { 68, vorn_sys_msgget }, { 69, vorn_sys_msgsnd }, { 70, vorn_sys_msgrcv },
  { 71, vorn_sys_msgctl }, { 72, vorn_sys_fcntl }, { 73, vorn_sys_flock },
  { 74, vorn_sys_fsync }, { 75, vorn_sys_fdatasync },
  { 76, vorn_sys_truncate }, { 77, vorn_sys_ftruncate },
  { 78, vorn_sys_getdents }, { 79, vorn_sys_getcwd }, { 80, vorn_sys_chdir },
  { 81, vorn_sys_fchdir }, { 82, vorn_sys_rename }, { 83, vorn_sys_mkdir },
  { 84, vorn_sys_rmdir }, { 85, vorn_sys_creat }, { 86, vorn_sys_link },
  { 87, vorn_sys_unlink }, { 88, vorn_sys_symlink },
  { 89, vorn_sys_readlink }, { 90, vorn_sys_chmod }, { 91, vorn_sys_fchmod },
  { 92, vorn_sys_chown }, { 93, vorn_sys_fchown }, { 94, vorn_sys_lchown },
  { 95, vorn_sys_umask }, { 96, vorn_sys_gettimeofday },
  { 97, vorn_sys_getrlimit }, { 98, vorn_sys_getrusage },
  { 99, vorn_sys_sysinfo }, { 100, vorn_sys_times }, { 102, vorn_sys_getuid },
  { 103, vorn_sys_syslog }, { 104, vorn_sys_getgid },
  { 105, vorn_sys_setuid }, { 106, vorn_sys_setgid },
  { 107, vorn_sys_geteuid }, { 108, vorn_sys_getegid },
  { 109, vorn_sys_setpgid }, { 110, vorn_sys_getppid },
  { 111, vorn_sys_getpgrp }, { 112, vorn_sys_setsid },
  { 113, vorn_sys_setreuid }, { 114, vorn_sys_setregid },
  { 115, vorn_sys_getgroups }, { 116, vorn_sys_setgroups },
  { 117, vorn_sys_setresuid }, { 118, vorn_sys_getresuid },
  { 119, vorn_sys_setresgid }, { 120, vorn_sys_getresgid },
  { 121, vorn_sys_getpgid }, { 122, vorn_sys_setfsuid },
  { 123, vorn_sys_setfsgid }, { 124, vorn_sys_getsid },
  { 125, vorn_sys_capget }, { 126, vorn_sys_capset },
  { 130, vorn_sys_rt_sigsuspend }, { 132, vorn_sys_utime },
  { 133, vorn_sys_mknod }, { 135, vorn_sys_personality },
  { 136, vorn_sys_ustat }, { 137, vorn_sys_statfs },
  { 138, vorn_sys_fstatfs }, { 139, vorn_sys_sysfs },
  { 140, vorn_sys_getpriority }, { 141, vorn_sys_setpriority },
  { 142, vorn_sys_sched_setparam }, { 143, vorn_sys_sched_getparam },
  { 144, vorn_sys_sched_setscheduler }, { 145, vorn_sys_sched_getscheduler },
  { 146, vorn_sys_sched_get_priority_max },
  { 147, vorn_sys_sched_get_priority_min },
  { 148, vorn_sys_sched_rr_get_interval }, { 149, vorn_sys_mlock },
  { 150, vorn_sys_munlock }, { 151, vorn_sys_mlockall },
  { 152, vorn_sys_munlockall }, { 153, vorn_sys_vhangup },
  { 154, vorn_sys_modify_ldt }, { 155, vorn_sys_pivot_root },
  { 156, vorn_sys_sysctl }, { 157, vorn_sys_prctl },
  { 159, vorn_sys_adjtimex }, { 160, vorn_sys_setrlimit },
  { 161, vorn_sys_chroot }, { 162, vorn_sys_sync }, { 163, vorn_sys_acct },
  { 164, vorn_sys_settimeofday }, { 165, vorn_sys_mount },
  { 166, vorn_sys_umount }, { 167, vorn_sys_swapon },
  { 168, vorn_sys_swapoff }, { 169, vorn_sys_reboot },
  { 170, vorn_sys_sethostname }, { 171, vorn_sys_setdomainname },
  { 172, vorn_sys_iopl }, { 173, vorn_sys_ioperm },
  { 175, vorn_sys_init_module }, { 176, vorn_sys_delete_module },
  { 179, vorn_sys_quotactl }, { 186, vorn_sys_gettid },
  { 187, vorn_sys_readahead }, { 188, vorn_sys_setxattr },
  { 189, vorn_sys_lsetxattr }, { 190, vorn_sys_fsetxattr },
  { 191, vorn_sys_getxattr }, { 192, vorn_sys_lgetxattr },
  { 193, vorn_sys_fgetxattr }, { 194, vorn_sys_listxattr },
  { 195, vorn_sys_llistxattr }, { 196, vorn_sys_flistxattr },
  { 197, vorn_sys_removexattr }, { 198, vorn_sys_lremovexattr },
  { 199, vorn_sys_fremovexattr }, { 200, vorn_sys_tkill },
  { 201, vorn_sys_time }, { 202, vorn_sys_futex },
  { 203, vorn_sys_sched_setaffinity }, { 204, vorn_sys_sched_getaffinity },
  { 206, vorn_sys_io_setup }, { 207, vorn_sys_io_destroy },
  { 208, vorn_sys_io_getevents }, { 209, vorn_sys_io_submit },
  { 210, vorn_sys_io_cancel }, { 212, vorn_sys_lookup_dcookie },
  { 213, vorn_sys_epoll_create }, { 216, vorn_sys_remap_file_pages },
  { 217, vorn_sys_getdents64 }, { 218, vorn_sys_set_tid_address },
  { 219, vorn_sys_restart_syscall }, { 220, vorn_sys_semtimedop },
  { 221, vorn_sys_fadvise64 }, { 223, vorn_sys_timer_settime },
  { 224, vorn_sys_timer_gettime }, { 225, vorn_sys_timer_getoverrun },
  { 226, vorn_sys_timer_delete }, { 227, vorn_sys_clock_settime },
  { 228, vorn_sys_clock_gettime }, { 229, vorn_sys_clock_getres },
  { 230, vorn_sys_clock_nanosleep }, { 231, vorn_sys_exit_group },
  { 232, vorn_sys_epoll_wait }, { 233, vorn_sys_epoll_ctl },
  { 234, vorn_sys_tgkill }, { 235, vorn_sys_utimes }, { 237, vorn_sys_mbind },
  { 238, vorn_sys_set_mempolicy }, { 239, vorn_sys_get_mempolicy },
  { 240, vorn_sys_mq_open }, { 241, vorn_sys_mq_unlink },
  { 242, vorn_sys_mq_timedsend }, { 243, vorn_sys_mq_timedreceive },
  { 245, vorn_sys_mq_getsetattr }, { 248, vorn_sys_add_key },
  { 249, vorn_sys_request_key }, { 250, vorn_sys_keyctl },
  { 251, vorn_sys_ioprio_set }, { 252, vorn_sys_ioprio_get },
  { 253, vorn_sys_inotify_init }, { 254, vorn_sys_inotify_add_watch },
  { 255, vorn_sys_inotify_rm_watch }, { 256, vorn_sys_migrate_pages },
  { 257, vorn_sys_openat }, { 258, vorn_sys_mkdirat },
  { 259, vorn_sys_mknodat }, { 260, vorn_sys_fchownat },
  { 261, vorn_sys_futimesat }, { 262, vorn_sys_newfstatat },
  { 263, vorn_sys_unlinkat }, { 264, vorn_sys_renameat },
  { 265, vorn_sys_linkat }, { 266, vorn_sys_symlinkat },
  { 267, vorn_sys_readlinkat }, { 268, vorn_sys_fchmodat },
  { 269, vorn_sys_faccessat }, { 270, vorn_sys_pselect6 },
  { 271, vorn_sys_ppoll }, { 272, vorn_sys_unshare },
  { 275, vorn_sys_splice }, { 276, vorn_sys_tee },
  { 277, vorn_sys_sync_file_range }, { 512, vorn_sys_rt_sigaction },
  { 514, vorn_sys_ioctl }, { 515, vorn_sys_readv }, { 516, vorn_sys_writev },
  { 517, vorn_sys_recvfrom }, { 518, vorn_sys_sendmsg },
  { 519, vorn_sys_recvmsg }, { 520, vorn_sys_execve },
  { 521, vorn_sys_ptrace }, { 522, vorn_sys_rt_sigpending },
  { 523, vorn_sys_rt_sigtimedwait }, { 524, vorn_sys_rt_sigqueueinfo },
  { 525, vorn_sys_sigaltstack }, { 526, vorn_sys_timer_create },
  { 527, vorn_sys_mq_notify }, { 528, vorn_sys_kexec_load },
  { 529, vorn_sys_waitid }, { 530, vorn_sys_set_robust_list },
  { 531, vorn_sys_get_robust_list }, { 532, vorn_sys_vmsplice },
  { 533, vorn_sys_move_pages }, { 541, vorn_sys_setsockopt },
  { 542, vorn_sys_getsockopt },
};


/* x32 numbers are the x32 call number with this bit set.  */
constexpr ULONGEST amd64_x32_syscall_bit = 0x40000000;

// Handled by number before any table lookup, which is why neither table has an entry for it (15 in
// one, 513 in the other). A lookup would give vorn_sys_no_syscall and the recording would fail.
constexpr ULONGEST amd64_sys_rt_sigreturn = 15;
// Keeps the x32 bit, because it is compared with the raw value of RAX: 0x40000000 + 513 =
// 0x40000201.
constexpr ULONGEST amd64_x32_sys_rt_sigreturn = amd64_x32_syscall_bit + 513;
// Also absent from both tables and matched by number first. Unlike rt_sigreturn, which has a
// different number in each ABI, this call is 158 in both, so the x32 form differs just by the x32
// bit (0x4000009e).
constexpr ULONGEST amd64_sys_arch_prctl = 158;
constexpr ULONGEST amd64_x32_sys_arch_prctl = amd64_x32_syscall_bit + 158;

/* arch_prctl codes that store a segment base in the caller's memory.  */
constexpr ULONGEST amd64_arch_get_fs = 0x1003;
constexpr ULONGEST amd64_arch_get_gs = 0x1004;

// Finds NUMBER in a sorted table by binary search. N is deduced from the array, so a table can
// grow without a separate count to update. A gap in the numbering gives vorn_sys_no_syscall: for
// 15 in the 64-bit table the search stops at the entry for 16, whose number does not match.
template<size_t N>
static enum vorn_syscall
amd64_lookup_syscall (const amd64_syscall_entry (&table)[N], ULONGEST number)
{
  // One past the last entry; it marks the end of the search and must not be dereferenced.
  const amd64_syscall_entry *end = table + N;
  // The first entry whose number is not below NUMBER. The comparison takes NUMBER as a ULONGEST,
  // so a value wider than 32 bits is not cut down to match some small call number.
  const amd64_syscall_entry *it
    = std::lower_bound (table, end, number,
			[] (const amd64_syscall_entry &e, ULONGEST n)
			{ return e.number < n; });
  // The test against END has to come first: for a number above the last entry, such as 400 in the
  // 64-bit table that ends at 318, there is no entry to read.
  if (it == end || it->number != number)
    return vorn_sys_no_syscall;
  return it->syscall;
}

// Maps the raw value of RAX to the debugger's own call. The ABI is picked from the number itself,
// not from the architecture: 59 is execve in the 64-bit table, 0x40000208 (bit plus 520) is execve
// in the x32 table, and 0x4000003b (bit plus 59) gives vorn_sys_no_syscall, since the x32 table
// has no 59.
enum vorn_syscall
amd64_linux_syscall_to_vorn (ULONGEST number)
{
  // The mask keeps bit 30 and everything above it, so the test holds just when bit 30 is set and
  // all higher bits are clear. 0x40000001 passes and is looked up as 1; 0xc0000001 leaves
  // 0xc0000000 and does not pass.
  if ((number & ~(amd64_x32_syscall_bit - 1)) == amd64_x32_syscall_bit)
    return amd64_lookup_syscall (amd64_x32_syscalls,
				 number & (amd64_x32_syscall_bit - 1));
  // What is still this large has a bit above bit 30 set, such as a RAX of all ones, and belongs to
  // neither ABI.
  if (number >= amd64_x32_syscall_bit)
    return vorn_sys_no_syscall;
  return amd64_lookup_syscall (amd64_syscalls, number);
}

/* The recording tables, filled when an architecture of their ABI is
   made.  */
static struct linux_record_tdep amd64_linux_record_tdep;
// One table for each ABI, shared by all architectures of that ABI. Until the matching init
// function below has run, its static storage is all zero, so the sizes and argument registers in
// it mean nothing yet.
static struct linux_record_tdep amd64_x32_linux_record_tdep;

// Adds the sixteen general registers and the flags to the record list, for events that may change
// them all at once. RIP is left to the caller: amd64_linux_record_signal adds it itself. Returns
// -1 at the first register that cannot be added, with the earlier ones already handed to the list,
// and 0 otherwise.
int
amd64_all_but_ip_registers_record (struct regcache *regcache)
{
  static const int regs[] = {
    AMD64_RAX_REGNUM, AMD64_RCX_REGNUM, AMD64_RDX_REGNUM, AMD64_RBX_REGNUM,
    AMD64_RSP_REGNUM, AMD64_RBP_REGNUM, AMD64_RSI_REGNUM, AMD64_RDI_REGNUM,
    AMD64_R8_REGNUM, AMD64_R9_REGNUM, AMD64_R10_REGNUM, AMD64_R11_REGNUM,
    AMD64_R12_REGNUM, AMD64_R13_REGNUM, AMD64_R14_REGNUM, AMD64_R15_REGNUM,
    AMD64_EFLAGS_REGNUM,
  };
  for (int regnum : regs)
    if (record_full_arch_list_add_reg (regcache, regnum) != 0)
      return -1;
  return 0;
}

// Records what the system call about to run will change, using the sizes and argument registers of
// TDEP. rt_sigreturn takes a path of its own and returns early; arch_prctl and the calls from the
// tables add their memory effects first and then share the register entries at the end. Zero means
// success; a failure is nonzero, but not always -1, because the generic recorder's result is
// passed on as it is.
static int
amd64_linux_syscall_record_common (struct regcache *regcache,
				   struct linux_record_tdep *tdep)
{
  ULONGEST number;
  // RAX holds the call number until the syscall instruction executes and the kernel's result
  // afterwards, so this has to run while the thread is still stopped before the instruction.
  regcache_raw_read_unsigned (regcache, AMD64_RAX_REGNUM, &number);

  // The kernel reloads the registers from the signal frame, so the whole set is recorded rather
  // than just the result. The set already contains RAX, RCX and R11, which is why this path can
  // return without reaching the common entries at the end.
  if (number == amd64_sys_rt_sigreturn
      || number == amd64_x32_sys_rt_sigreturn)
    return amd64_all_but_ip_registers_record (regcache) != 0 ? -1 : 0;

  // Both forms are accepted whichever table was passed in, as the number alone tells the ABI of
  // the call.
  if (number == amd64_sys_arch_prctl || number == amd64_x32_sys_arch_prctl)
    {
      /* arch_prctl (code, addr): the get forms store the base at addr.  */
      ULONGEST code, addr;
      // The register comes from the table, not from a constant here, so TDEP must have been filled
      // by its init function before the first call is recorded.
      regcache_raw_read_unsigned (regcache, tdep->arg1, &code);
      if (code == amd64_arch_get_fs || code == amd64_arch_get_gs)
	{
	  // ADDR is read for the two get codes alone, since it is there that the argument is a place
	  // in the caller's memory to be written.
	  regcache_raw_read_unsigned (regcache, tdep->arg2, &addr);
	  // The length is the unsigned long of the architecture that filled the table, 8 bytes for a
	  // 64-bit program.
	  if (record_full_arch_list_add_mem (addr, tdep->size_ulong) != 0)
	    return -1;
	}
    }
  else
    {
      // From here on the call is known by the debugger's own value; the raw number is kept for the
      // message below.
      enum vorn_syscall syscall = amd64_linux_syscall_to_vorn (number);
      if (syscall == vorn_sys_no_syscall)
	{
	  // Shows the number as it was read from RAX, so an unknown x32 call appears with the x32 bit
	  // still in it.
	  vorn_printf (vorn_stderr,
		       _("Process record and replay target doesn't "
			 "support syscall number %s\n"), pulongest (number));
	  // Recording cannot go on past a call whose effects are unknown, as going backwards over it
	  // would leave its changes in place. Nothing has been added to the list for this call at this
	  // point.
	  return -1;
	}
      // The generic recorder works out the memory the call writes, from the argument registers and
      // structure sizes in TDEP. A nonzero result ends the recording of this call before the
      // register entries below are added.
      int ret = record_linux_system_call (syscall, regcache, tdep);
      if (ret != 0)
	return ret;
    }

  /* The result, and what the syscall instruction itself clobbers.  */
  if (record_full_arch_list_add_reg (regcache, AMD64_RAX_REGNUM) != 0
      || record_full_arch_list_add_reg (regcache, AMD64_RCX_REGNUM) != 0
      || record_full_arch_list_add_reg (regcache, AMD64_R11_REGNUM) != 0)
    return -1;
  return 0;
}

// Entry point for 64-bit programs: it chooses the table of sizes, not the numbering, which still
// follows the x32 bit in RAX. amd64_linux_init_record_tdep must have run before.
int
amd64_linux_syscall_record (struct regcache *regcache)
{
  return amd64_linux_syscall_record_common (regcache,
					    &amd64_linux_record_tdep);
}

// The x32 counterpart, differing just in the table it passes, so that structures are saved with
// their x32 sizes. It needs amd64_x32_linux_init_record_tdep to have run.
int
amd64_x32_linux_syscall_record (struct regcache *regcache)
{
  return amd64_linux_syscall_record_common (regcache,
					    &amd64_x32_linux_record_tdep);
}

/* The bytes below the stack pointer that the kernel's signal frame may
   overwrite.  */
constexpr int AMD64_LINUX_SIGNAL_FRAME_SIZE = 1200;

// Records what the delivery of a signal changes: the general registers, the flags, RIP, and the
// stack area that receives the frame. The same set is recorded whatever SIGNAL is. Each step
// returns -1 on failure, and the end mark is added only after all of them have succeeded.
int
amd64_linux_record_signal (struct vornarch *vornarch,
			   struct regcache *regcache,
			   enum vorn_signal signal)
{
  if (amd64_all_but_ip_registers_record (regcache) != 0)
    return -1;
  // Delivery moves execution to the handler, so the old RIP is needed to get back to the
  // interrupted instruction. The helper above leaves it out, hence the separate entry.
  if (record_full_arch_list_add_reg (regcache, AMD64_RIP_REGNUM) != 0)
    return -1;

  ULONGEST rsp;
  // Read before delivery, while RSP is still that of the interrupted code; the frame is built
  // downwards from it.
  regcache_raw_read_unsigned (regcache, AMD64_RSP_REGNUM, &rsp);
  // The stack grows down, so the range starts below RSP and ends just before it. With RSP at
  // 0x7fffffffe000 the 1200 (0x4b0) bytes from 0x7fffffffdb50 up to 0x7fffffffdfff are recorded.
  if (record_full_arch_list_add_mem (rsp - AMD64_LINUX_SIGNAL_FRAME_SIZE,
				     AMD64_LINUX_SIGNAL_FRAME_SIZE) != 0)
    return -1;
  // Closes the group of entries made here, so that it is replayed as one step. The system call
  // recorders above add no end mark of their own.
  if (record_full_arch_list_add_end () != 0)
    return -1;
  return 0;
}

/* The tables.  */

static void
amd64_linux_record_tdep_args (struct linux_record_tdep *tdep)
{
  // The argument order of the kernel's system call convention, the same for 64-bit and x32
  // programs, so both init functions use this helper. arch_prctl above relies on arg1 and arg2 for
  // its code and address.
  tdep->arg1 = AMD64_RDI_REGNUM;
  tdep->arg2 = AMD64_RSI_REGNUM;
  tdep->arg3 = AMD64_RDX_REGNUM;
  // The fourth argument is in R10 and not in RCX, where an ordinary function call has it, because
  // the syscall instruction overwrites RCX with the return address.
  tdep->arg4 = AMD64_R10_REGNUM;
  tdep->arg5 = AMD64_R8_REGNUM;
  tdep->arg6 = AMD64_R9_REGNUM;
}

// Fills the 64-bit table and returns a pointer to that static object, which the caller must not
// free. A further call writes the same object again instead of making a new one. The pointer, int
// and long sizes follow VORNARCH; the others are the kernel's fixed layouts, in bytes. A size that
// is too small would leave part of what a call writes unrecorded, so going backwards would not
// restore it.
struct linux_record_tdep *
amd64_linux_init_record_tdep (struct vornarch *vornarch)
{
  struct linux_record_tdep *tdep = &amd64_linux_record_tdep;

  // Widths come in bits and the table wants bytes: 64 / 8 = 8 here.
  tdep->size_pointer = vornarch_ptr_bit (vornarch) / TARGET_CHAR_BIT;
  tdep->size__old_kernel_stat = 32;
  tdep->size_tms = 32;
  tdep->size_loff_t = 8;
  tdep->size_flock = 32;
  tdep->size_oldold_utsname = 45;
  tdep->size_ustat = 32;
  tdep->size_old_sigaction = 32;
  tdep->size_old_sigset_t = 8;
  tdep->size_rlimit = 16;
  // Two 16-byte timevals and fourteen 8-byte counters: 32 + 112 = 144.
  tdep->size_rusage = 144;
  tdep->size_timeval = 16;
  tdep->size_timezone = 8;
  tdep->size_old_gid_t = 2;
  tdep->size_old_uid_t = 2;
  // One bit for each of 1024 descriptors: 1024 / 8 = 128 bytes.
  tdep->size_fd_set = 128;
  tdep->size_old_dirent = 280;
  tdep->size_statfs = 120;
  tdep->size_statfs64 = 120;
  tdep->size_sockaddr = 16;
  tdep->size_int = vornarch_int_bit (vornarch) / TARGET_CHAR_BIT;
  tdep->size_long = vornarch_long_bit (vornarch) / TARGET_CHAR_BIT;
  tdep->size_ulong = vornarch_long_bit (vornarch) / TARGET_CHAR_BIT;
  // Includes padding: the 4-byte name length and the 4-byte flags each take up 8 bytes, which with
  // five 8-byte fields makes 56.
  tdep->size_msghdr = 56;
  tdep->size_itimerval = 32;
  tdep->size_stat = 144;
  tdep->size_old_utsname = 325;
  tdep->size_sysinfo = 112;
  tdep->size_msqid_ds = 120;
  tdep->size_shmid_ds = 112;
  // Six strings of 65 bytes, 390 in all; the older form above has five of them, 325.
  tdep->size_new_utsname = 390;
  tdep->size_timex = 208;
  tdep->size_mem_dqinfo = 24;
  tdep->size_if_dqblk = 72;
  tdep->size_fs_quota_stat = 80;
  tdep->size_timespec = 16;
  tdep->size_pollfd = 8;
  tdep->size_NFS_FHSIZE = 32;
  tdep->size_knfsd_fh = 132;
  tdep->size_TASK_COMM_LEN = 16;
  // Four 8-byte fields: the handler, the flags, the restorer and the signal mask.
  tdep->size_sigaction = 32;
  tdep->size_sigset_t = 8;
  tdep->size_siginfo_t = 128;
  tdep->size_cap_user_data_t = 8;
  tdep->size_stack_t = 24;
  tdep->size_off_t = 8;
  tdep->size_stat64 = 144;
  tdep->size_gid_t = 4;
  tdep->size_uid_t = 4;
  tdep->size_PAGE_SIZE = 4096;
  tdep->size_flock64 = 32;
  tdep->size_user_desc = 16;
  tdep->size_io_event = 32;
  tdep->size_iocb = 64;
  // The structure is packed on x86-64, so the 8-byte data follows the 4-byte event mask directly:
  // 12 bytes, not 16.
  tdep->size_epoll_event = 12;
  tdep->size_itimerspec = 32;
  tdep->size_mq_attr = 64;
  tdep->size_termios = 36;
  tdep->size_termios2 = 44;
  tdep->size_pid_t = 4;
  tdep->size_winsize = 8;
  tdep->size_serial_struct = 72;
  tdep->size_serial_icounter_struct = 80;
  tdep->size_hayes_esp_config = 12;
  tdep->size_size_t = 8;
  tdep->size_iovec = 16;
  tdep->size_time_t = 8;

  i386_linux_record_tdep_numbers (tdep);
  // Without this step the argument fields would not name the amd64 registers, and
  // amd64_linux_syscall_record_common would read its arguments from the wrong ones.
  amd64_linux_record_tdep_args (tdep);
  return tdep;
}

// The x32 counterpart, filling its own static table. Pointers and longs are 4 bytes in this ABI,
// which shrinks the structures built from them; the old sigaction, old signal set, old dirent,
// msghdr, sigaction, stack_t, size_t and iovec constants differ from the 64-bit table. The
// remaining constants are equal in both, so a change to one of those usually belongs in both
// functions.
struct linux_record_tdep *
amd64_x32_linux_init_record_tdep (struct vornarch *vornarch)
{
  struct linux_record_tdep *tdep = &amd64_x32_linux_record_tdep;

  tdep->size_pointer = vornarch_ptr_bit (vornarch) / TARGET_CHAR_BIT;
  tdep->size__old_kernel_stat = 32;
  tdep->size_tms = 32;
  tdep->size_loff_t = 8;
  tdep->size_flock = 32;
  tdep->size_oldold_utsname = 45;
  tdep->size_ustat = 32;
  tdep->size_old_sigaction = 16;
  tdep->size_old_sigset_t = 4;
  tdep->size_rlimit = 16;
  tdep->size_rusage = 144;
  // Still 16, as in the 64-bit table: x32 keeps 64-bit time fields although its long has 32 bits.
  // It must not be derived from size_long.
  tdep->size_timeval = 16;
  tdep->size_timezone = 8;
  tdep->size_old_gid_t = 2;
  tdep->size_old_uid_t = 2;
  tdep->size_fd_set = 128;
  tdep->size_old_dirent = 268;
  tdep->size_statfs = 120;
  tdep->size_statfs64 = 120;
  tdep->size_sockaddr = 16;
  tdep->size_int = vornarch_int_bit (vornarch) / TARGET_CHAR_BIT;
  tdep->size_long = vornarch_long_bit (vornarch) / TARGET_CHAR_BIT;
  tdep->size_ulong = vornarch_long_bit (vornarch) / TARGET_CHAR_BIT;
  // Seven 4-byte fields with no padding, against 56 bytes in the 64-bit table.
  tdep->size_msghdr = 28;
  tdep->size_itimerval = 32;
  tdep->size_stat = 144;
  tdep->size_old_utsname = 325;
  tdep->size_sysinfo = 112;
  tdep->size_msqid_ds = 120;
  tdep->size_shmid_ds = 112;
  tdep->size_new_utsname = 390;
  tdep->size_timex = 208;
  tdep->size_mem_dqinfo = 24;
  tdep->size_if_dqblk = 72;
  tdep->size_fs_quota_stat = 80;
  tdep->size_timespec = 16;
  tdep->size_pollfd = 8;
  tdep->size_NFS_FHSIZE = 32;
  tdep->size_knfsd_fh = 132;
  tdep->size_TASK_COMM_LEN = 16;
  // Handler, flags and restorer shrink to 4 bytes each while the signal mask stays at 8: 12 + 8 =
  // 20.
  tdep->size_sigaction = 20;
  tdep->size_sigset_t = 8;
  tdep->size_siginfo_t = 128;
  tdep->size_cap_user_data_t = 8;
  // A pointer, an int and a size of 4 bytes each.
  tdep->size_stack_t = 12;
  tdep->size_off_t = 8;
  tdep->size_stat64 = 144;
  tdep->size_gid_t = 4;
  tdep->size_uid_t = 4;
  tdep->size_PAGE_SIZE = 4096;
  tdep->size_flock64 = 32;
  tdep->size_user_desc = 16;
  tdep->size_io_event = 32;
  tdep->size_iocb = 64;
  tdep->size_epoll_event = 12;
  tdep->size_itimerspec = 32;
  tdep->size_mq_attr = 64;
  tdep->size_termios = 36;
  tdep->size_termios2 = 44;
  tdep->size_pid_t = 4;
  tdep->size_winsize = 8;
  tdep->size_serial_struct = 72;
  tdep->size_serial_icounter_struct = 80;
  tdep->size_hayes_esp_config = 12;
  tdep->size_size_t = 4;
  // A 4-byte pointer and a 4-byte length, half of the 64-bit entry. For calls such as readv the
  // recorder has to step through an array of these, so a wrong size would misplace every entry
  // after the first.
  tdep->size_iovec = 8;
  tdep->size_time_t = 8;

  i386_linux_record_tdep_numbers (tdep);
  // The argument registers are the same as for 64-bit programs, as x32 code runs in 64-bit mode
  // and enters the kernel with the same instruction.
  amd64_linux_record_tdep_args (tdep);
  return tdep;
}
