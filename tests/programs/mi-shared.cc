/* Values in a file mapped shared: whatever writes the file changes them
   while the program stays stopped.  The mapping lies at a fixed address,
   so that a writer of the file can make a pointer in it point elsewhere
   in it.  */

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

struct cell
{
  int value;
  struct cell *next;
};

struct record
{
  int count;
  int index;
  struct cell *link;
};

struct holder
{
  int *target;
};

/* Into the mapping: three ints at offset 0, a record at 16, a string at
   0x40 and two cells at 0x100 and 0x200; a heap object holds a pointer
   to the third int.  */
int *shared;
struct record *rec;
const char *label;
struct holder *heap;

/* In the program's own memory.  */
int table[4] = { 10, 11, 12, 13 };
struct record saved = { 3, 0, nullptr };

int
main ()
{
  char *const want = reinterpret_cast<char *> (0x200000000);
  int fd = open ("mi-shared.bin", O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ftruncate (fd, 4096) != 0)
    return 1;
  void *map = mmap (want, 4096, PROT_READ | PROT_WRITE,
		    MAP_SHARED | MAP_FIXED_NOREPLACE, fd, 0);
  if (map != want)
    return 1;
  shared = reinterpret_cast<int *> (want);
  rec = reinterpret_cast<record *> (want + 16);
  cell *first = reinterpret_cast<cell *> (want + 0x100);
  cell *second = reinterpret_cast<cell *> (want + 0x200);
  strcpy (want + 0x40, "abc");
  label = want + 0x40;
  shared[0] = 1;
  shared[2] = 7;
  rec->count = 5;
  rec->index = 1;
  rec->link = first;
  first->value = 100;
  second->value = 200;
  heap = new holder { &shared[2] };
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
