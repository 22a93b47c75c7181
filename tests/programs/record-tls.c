/* A write of a thread-local variable for the recorder to undo: 32-bit
   code makes it through gs, whose base is the thread's own descriptor.  */

__thread int tls_counter = 5;

static void
store (void)
{
  tls_counter = 42;
}

int
main (void)
{
  store ();
  return tls_counter != 42;
}
