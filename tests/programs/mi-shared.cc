/* A value in a file mapped shared: whatever writes the file changes the
   value while the program stays stopped.  */

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

int *shared;

int
main ()
{
  int fd = open ("mi-shared.bin", O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ftruncate (fd, 4096) != 0)
    return 1;
  void *map = mmap (nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED)
    return 1;
  shared = static_cast<int *> (map);
  shared[0] = 1;
  int on_stack = shared[0];
  return on_stack - 1;
}

/* Another value at each call, made only by the debugger.  */
int calls;

int
next_call ()
{
  return ++calls;
}
