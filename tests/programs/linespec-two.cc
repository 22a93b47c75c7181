// The second file of the location tests: a static function named as one
// of the first file's, and lines around a function with no code between
// them.

static int
helper (int n)
{
  return n * 3;
}


int
other_file (int n)
{
  return helper (n) + 1;
}
