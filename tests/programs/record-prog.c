/* A program to record and replay: a loop, a copy, recursion, a signal
   handler and a few system calls, each in a function of its own.  */
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

int counter;
char source_buf[64] = "recorded bytes";
char dest_buf[64];
char read_buf[32];
struct timespec now;
long mapped;
volatile int signalled;

static int
square (int x)
{
  int result = x * x;
  return result;
}

static int
factorial (int n)
{
  if (n <= 1)
    return 1;
  return n * factorial (n - 1);
}

static void
on_alarm (int sig)
{
  signalled++;
}

/* The system calls straight through the kernel, so that each is one
   instruction of the program.  */
static void
system_calls (int fd)
{
  syscall (SYS_read, fd, read_buf, sizeof read_buf);
  syscall (SYS_write, 1, "w\n", 2);
  mapped = syscall (SYS_mmap, 0, 4096, PROT_READ | PROT_WRITE,
		    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  syscall (SYS_brk, 0);
  syscall (SYS_clock_gettime, CLOCK_MONOTONIC, &now);
}

int
main (int argc, char **argv)
{
  int total = 0;
  int i;

  for (i = 0; i < 5; i++)
    total += square (i);
  counter = total;
  memcpy (dest_buf, source_buf, sizeof source_buf);
  counter += factorial (5);
  signal (SIGALRM, on_alarm);
  raise (SIGALRM);
  counter += signalled;
  int fds[2];
  if (pipe (fds) != 0 || write (fds[1], "piped bytes", 11) != 11)
    return 1;
  system_calls (fds[0]);
  counter++;
  return 0;
}
