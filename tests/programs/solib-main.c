/* A position-independent program linked with one test library, which
   loads and unloads a second one at run time (its path is the first
   argument).  */

#include <dlfcn.h>
#include <stdio.h>

extern int solib_function (int x);

static int
call_loaded (const char *path)
{
  void *handle = dlopen (path, RTLD_NOW);
  if (handle == NULL)
    return -1;
  int (*fn) (int) = (int (*) (int)) dlsym (handle, "solib_function");
  int result = fn != NULL ? fn (10) : -2;
  dlclose (handle);
  return result;
}

int
main (int argc, char **argv)
{
  int linked = solib_function (1);
  int loaded = argc > 1 ? call_loaded (argv[1]) : 0;
  printf ("%d %d\n", linked, loaded);
  return 0;
}
