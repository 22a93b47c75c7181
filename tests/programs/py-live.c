/* A program for Python's live objects: a chain of calls for backtraces,
   functions whose return values finish breakpoints read, a buffer to
   search and write, and a second thread.  */

#include <pthread.h>
#include <string.h>

char buffer[64] = "needle in a haystack, needle again";
volatile int counter;

int
square (int x)
{
  return x * x;
}

int
depth (int n)
{
  if (n == 0)
    return square (7);
  return depth (n - 1) + 1;
}

static void *
worker (void *arg)
{
  counter += *(int *) arg;
  return NULL;
}

int
main (void)
{
  int i;
  int arg = 5;
  pthread_t thread;

  for (i = 0; i < 3; i++)
    counter += square (i);
  counter += depth (3);
  if (pthread_create (&thread, NULL, worker, &arg) == 0)
    pthread_join (thread, NULL);
  return strlen (buffer) == 0;
}
