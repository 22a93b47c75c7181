/* Symbols of every kind for the object-file tests: initialised and zeroed
   globals, file-local data and code, thread-local data, a call through the
   PLT and a GNU indirect function.  */
#include <stdio.h>
#include <string.h>

int counter = 42;
unsigned char table[8] = { 0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4 };
const char *message = "hello, symbols";
int g_zeroed;
int g_initialised = 7;
static int file_local_data = 5;
static int file_local_bss;
__thread int tls_counter = 3;

static int
file_local_function (int v)
{
  return v + file_local_data + file_local_bss;
}

int
foo (int v)
{
  return file_local_function (v) * 2;
}

int
forward (int v)
{
  return foo (v) + 1;
}

static int impl_plain (void) { return 1; }
static int impl_fast (void) { return 2; }

/* The resolver picks an implementation once, at load time.  Only the
   ifunc attribute names it, which clang does not count as a use.  */
__attribute__ ((used)) static int (*resolve_pick (void)) (void)
{
  return counter > 0 ? impl_fast : impl_plain;
}

int pick (void) __attribute__ ((ifunc ("resolve_pick")));

int
main (int argc, char **argv)
{
  tls_counter += argc;
  g_zeroed = forward (argc) + pick ();
  /* puts goes through the PLT.  */
  puts (message);
  return (int) strlen (message) + g_zeroed + tls_counter - 100;
}
