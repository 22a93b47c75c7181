#!/usr/bin/env python3
# Generate the system-call tables of the data directory from this
# machine's kernel headers.
#
#   xml-syscall-gen.py HEADER OUTPUT
#
# reads the "#define __NR_name number" lines of HEADER (asm/unistd_64.h or
# asm/unistd_32.h) and writes OUTPUT, a <syscalls_info> document with one
# <syscall> per number in ascending order, each in the groups the table
# below gives its name.  A file whose text is unchanged is not rewritten.

import os
import re
import sys

from gen_output import write_if_changed

# What "catch syscall group:NAME" selects, by system-call name.
GROUPS = {
    "process": """clone clone3 fork vfork execve execveat exit exit_group
        wait4 waitpid waitid kill tkill tgkill set_tid_address getpid
        getppid gettid setsid setpgid getpgid getpgrp prctl arch_prctl
        unshare setns ptrace pidfd_open pidfd_send_signal pidfd_getfd""",
    "signal": """kill tkill tgkill rt_sigaction rt_sigprocmask rt_sigreturn
        rt_sigpending rt_sigtimedwait rt_sigqueueinfo rt_sigsuspend
        rt_tgsigqueueinfo sigaltstack signalfd signalfd4 pause sigaction
        sigprocmask sigreturn sigpending sigsuspend signal sgetmask
        ssetmask pidfd_send_signal""",
    "memory": """brk mmap mmap2 munmap mremap mprotect msync madvise mlock
        mlock2 munlock mlockall munlockall mincore remap_file_pages mbind
        set_mempolicy get_mempolicy migrate_pages move_pages
        process_madvise process_mrelease memfd_create memfd_secret
        pkey_mprotect pkey_alloc pkey_free""",
    "network": """socket socketpair bind connect listen accept accept4
        getsockname getpeername sendto recvfrom sendmsg recvmsg sendmmsg
        recvmmsg shutdown setsockopt getsockopt socketcall""",
    "ipc": """msgget msgsnd msgrcv msgctl semget semop semctl semtimedop
        shmget shmat shmdt shmctl mq_open mq_unlink mq_timedsend
        mq_timedreceive mq_notify mq_getsetattr ipc pipe pipe2""",
    "descriptor": """read write open openat openat2 close close_range creat
        dup dup2 dup3 lseek _llseek pread64 pwrite64 readv writev preadv
        pwritev preadv2 pwritev2 fcntl fcntl64 ioctl fsync fdatasync
        ftruncate ftruncate64 fstat fstat64 fstatfs fstatfs64 fchmod
        fchown fchown32 fchdir getdents getdents64 select _newselect
        pselect6 poll ppoll epoll_create epoll_create1 epoll_ctl
        epoll_wait epoll_pwait epoll_pwait2 eventfd eventfd2 timerfd_create
        timerfd_settime timerfd_gettime inotify_init inotify_init1
        sendfile sendfile64 splice tee vmsplice flock fadvise64
        fadvise64_64 fallocate readahead socket accept accept4""",
    "file": """open openat openat2 creat close stat lstat stat64 lstat64
        fstatat64 newfstatat statx access faccessat faccessat2 chmod
        fchmodat chown lchown fchownat chown32 lchown32 link linkat unlink
        unlinkat symlink symlinkat readlink readlinkat rename renameat
        renameat2 mkdir mkdirat rmdir mknod mknodat truncate truncate64
        chdir chroot getcwd utime utimes utimensat futimesat statfs
        statfs64 mount umount umount2 pivot_root swapon swapoff execve
        execveat uselib acct inotify_add_watch fanotify_mark
        name_to_handle_at open_by_handle_at setxattr lsetxattr getxattr
        lgetxattr listxattr llistxattr removexattr lremovexattr""",
}

GROUP_OF = {}
for group, names in GROUPS.items():
    for name in names.split():
        GROUP_OF.setdefault(name, []).append(group)

DEFINE = re.compile(r"^#define\s+__NR_(\w+)\s+(\d+)\s*$")


def read_syscalls(header):
    calls = []
    with open(header) as f:
        for line in f:
            m = DEFINE.match(line)
            if m:
                calls.append((int(m.group(2)), m.group(1)))
    calls.sort()
    return calls


def document(header, calls):
    lines = [
        '<?xml version="1.0"?>',
        "<!-- The system calls of %s, generated at build time"
        % os.path.basename(header),
        "     from the kernel's header.  -->",
        "<syscalls_info>",
    ]
    for number, name in calls:
        groups = GROUP_OF.get(name)
        if groups:
            lines.append('  <syscall name="%s" number="%d" groups="%s"/>'
                         % (name, number, ",".join(groups)))
        else:
            lines.append('  <syscall name="%s" number="%d"/>'
                         % (name, number))
    lines.append("</syscalls_info>")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: xml-syscall-gen.py HEADER OUTPUT")
    header, output = sys.argv[1:]
    calls = read_syscalls(header)
    if not calls:
        sys.exit("%s: no system calls found" % header)
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    write_if_changed(output, document(header, calls))


if __name__ == "__main__":
    main()
