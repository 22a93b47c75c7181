/* A shared library for the loader tests.  */

int
vornsupport_test_answer (void)
{
  return 42;
}
