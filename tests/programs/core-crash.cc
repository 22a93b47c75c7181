// Dies of SIGSEGV with a known stack and known data, for core-file tests.
// Given an argument, it also runs a second thread that is blocked when the
// process dies.

#include <pthread.h>
#include <unistd.h>

int core_marker = 0x12345678;
const char core_text[] = "core-text";

static void *
blocked_thread (void *)
{
  for (;;)
    pause ();
  return nullptr;
}

static int
crash_here (int *p)
{
  return *p;
}

int
main (int argc, char **argv)
{
  if (argc > 1)
    {
      pthread_t t;
      pthread_create (&t, nullptr, blocked_thread, nullptr);
      usleep (100000);
    }
  return crash_here (nullptr);
}
