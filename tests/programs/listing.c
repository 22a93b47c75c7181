/* The listing fixture: its debug information names it
 /nonexistent-src/listing.c, so that tests give it a text of their own
 through the source path.  */

static int
twice (int v)
{
  return v * 2;
}

/* A form feed follows.  */

int
main (void)
{
  int total = 0;

  for (int i = 0; i < 3; i++)
    total += twice (i);

  return total == 6 ? 0 : 1;
}
