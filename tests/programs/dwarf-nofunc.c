/* A function whose entry, once the build has turned its tag into a
   lexical block's, leaves its frame-based local in a block of no
   function: reading the local must be an error, not a crash.  */

int
main (void)
{
  int local = 42;
  return local - 42;
}
