/* The native target's test program: what it does is chosen by its first
   argument.  */

#define _GNU_SOURCE
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

/* Written by the "watch" mode; read and written by the tests.  */
volatile long watched = 0;
volatile long marker = 0x11223344L;

static void *
thread_body (void *arg)
{
  usleep (arg != NULL ? 200000 : 1000);
  return arg;
}

static const char *self;

static void *
exec_body (void *arg)
{
  usleep (10000);
  execl (self, self, "exit", "6", (char *) NULL);
  return arg;
}

static void *
exit_body (void *arg)
{
  usleep (50000);
  exit (8);
}

static void *
sleep_body (void *arg)
{
  for (;;)
    sleep (1);
  return arg;
}

/* Held by the main thread of the "threads-raise" mode until its signal
   has been taken, so that the threads live through the stop however
   long the debugger takes to reach it.  */
static pthread_mutex_t raise_gate = PTHREAD_MUTEX_INITIALIZER;

static void *
gate_body (void *arg)
{
  pthread_mutex_lock (&raise_gate);
  pthread_mutex_unlock (&raise_gate);
  return arg;
}

static void *
watch_body (void *arg)
{
  watched = 5;
  return arg;
}

/* Stops the thread by SIGUSR2 while the thread library counts it as
   exiting.  */

static void
exiting_handler (void *arg)
{
  raise (SIGUSR2);
}

static void *
exiting_body (void *arg)
{
  pthread_cleanup_push (exiting_handler, NULL);
  pthread_exit (arg);
  pthread_cleanup_pop (0);
  return arg;
}

static void
handle_usr1 (int sig)
{
  marker = sig;
}

int
main (int argc, char **argv)
{
  const char *mode = argc > 1 ? argv[1] : "exit";
  int n = argc > 2 ? atoi (argv[2]) : 0;

  if (strcmp (mode, "exit") == 0)
    return n;
  if (strcmp (mode, "segv") == 0)
    {
      /* A fault at address 16: the signal information tells it.  */
      volatile int *p = (volatile int *) 16;
      return *p;
    }
  if (strcmp (mode, "raise") == 0)
    {
      raise (n != 0 ? n : SIGABRT);
      return 0;
    }
  if (strcmp (mode, "threads") == 0)
    {
      pthread_t t[64];
      int count = n > 0 && n <= 64 ? n : 4;
      for (int i = 0; i < count; i++)
	pthread_create (&t[i], NULL, thread_body, NULL);
      for (int i = 0; i < count; i++)
	pthread_join (t[i], NULL);
      return 0;
    }
  if (strcmp (mode, "thread-exec") == 0)
    {
      /* A thread other than the leader execs.  */
      pthread_t t;
      self = argv[0];
      pthread_create (&t, NULL, exec_body, NULL);
      pthread_join (t, NULL);
      return 1;
    }
  if (strcmp (mode, "leader-exit") == 0)
    {
      /* The leader ends before the last thread, which exits with 8.  */
      pthread_t t;
      pthread_create (&t, NULL, exit_body, NULL);
      pthread_exit (NULL);
    }
  if (strcmp (mode, "sleep-threads") == 0)
    {
      pthread_t t[3];
      for (int i = 0; i < 3; i++)
	pthread_create (&t[i], NULL, sleep_body, NULL);
      for (int i = 0; i < (n > 0 ? n : 600); i++)
	usleep (100000);
      return 0;
    }
  if (strcmp (mode, "thread-exiting") == 0)
    {
      pthread_t t;
      pthread_create (&t, NULL, exiting_body, NULL);
      pthread_join (t, NULL);
      return 0;
    }
  if (strcmp (mode, "threads-raise") == 0)
    {
      /* A stop by SIGUSR2 while the threads live.  */
      pthread_t t[8];
      pthread_mutex_lock (&raise_gate);
      for (int i = 0; i < 3; i++)
	pthread_create (&t[i], NULL, gate_body, NULL);
      raise (SIGUSR2);
      pthread_mutex_unlock (&raise_gate);
      for (int i = 0; i < 3; i++)
	pthread_join (t[i], NULL);
      return 0;
    }
  if (strcmp (mode, "fork") == 0)
    {
      int count = n > 0 ? n : 1;
      for (int i = 0; i < count; i++)
	{
	  pid_t pid = fork ();
	  if (pid == 0)
	    _exit (7);
	  int status;
	  waitpid (pid, &status, 0);
	  /* A child the debugger let go must end as it would alone.  */
	  if (!WIFEXITED (status) || WEXITSTATUS (status) != 7)
	    return 20;
	}
      return 0;
    }
  if (strcmp (mode, "exec") == 0)
    {
      execl (argv[0], argv[0], "exit", "5", (char *) NULL);
      return 1;
    }
  if (strcmp (mode, "sleep") == 0)
    {
      /* For attaching: a handler so that a passed SIGUSR1 shows.  */
      signal (SIGUSR1, handle_usr1);
      for (int i = 0; i < (n > 0 ? n : 600); i++)
	{
	  if (marker == SIGUSR1)
	    return 42;
	  usleep (100000);
	}
      return 0;
    }
  if (strcmp (mode, "watch") == 0)
    {
      for (int i = 0; i < 3; i++)
	watched = i + 1;
      return (int) watched;
    }
  if (strcmp (mode, "thread-watch") == 0)
    {
      /* The watched write happens in a thread made after the watchpoint
	 was set.  */
      pthread_t t;
      pthread_create (&t, NULL, watch_body, NULL);
      pthread_join (t, NULL);
      return (int) watched;
    }
  if (strcmp (mode, "spin") == 0)
    {
      /* For stepping benchmarks: a loop that never ends.  */
      for (;;)
	watched++;
    }
  if (strcmp (mode, "closefds") == 0)
    {
      for (int fd = 0; fd < 1024; fd++)
	close (fd);
      return 9;
    }
  if (strcmp (mode, "blockall") == 0)
    {
      sigset_t all;
      sigfillset (&all);
      sigprocmask (SIG_BLOCK, &all, NULL);
      return 11;
    }
  return 100;
}
