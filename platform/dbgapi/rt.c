/* The fake GPU runtime: code objects are placed in the program's memory
   segment by segment, the way a loader would, and a dispatch is a record
   the simulated device picks up at the next rt_debug_notify.  */
#include "platform/dbgapi/rt.h"
#include "platform/dbgapi/rt_debug.h"

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

struct rt_debug rt_debug_record = { RT_DEBUG_VERSION, 0, { { 0, 0 } }, { { 0 } }, { { 0 } } };

/* The images, for the kernels' symbols; the completion words the device
   writes.  */
static void *images[RT_DEBUG_MAX_CODE_OBJECTS];
static size_t image_sizes[RT_DEBUG_MAX_CODE_OBJECTS];
static volatile uint64_t completions[RT_DEBUG_MAX_DISPATCHES];
static uint64_t packet_ids[RT_DEBUG_AGENTS];
static uint64_t queue_rings[RT_DEBUG_AGENTS][64];

__attribute__ ((noinline, used)) void
rt_debug_notify (void)
{
  __asm__ volatile ("" ::: "memory");
}

int
rt_load (void)
{
  if (rt_debug_record.loaded)
    return 0;
  for (int i = 0; i < RT_DEBUG_AGENTS; i++)
    {
      rt_debug_record.queues[i].address = (uint64_t) (uintptr_t) queue_rings[i];
      rt_debug_record.queues[i].size = sizeof queue_rings[i];
    }
  rt_debug_record.loaded = 1;
  rt_debug_notify ();
  return 0;
}

void
rt_unload (void)
{
  if (!rt_debug_record.loaded)
    return;
  rt_debug_record.loaded = 0;
  rt_debug_notify ();
}

/* Places the PT_LOAD segments of IMAGE in fresh memory; its address, or
   0.  */
static uint64_t
place (const unsigned char *image, size_t size)
{
  if (size < sizeof (Elf64_Ehdr) || memcmp (image, ELFMAG, SELFMAG) != 0)
    return 0;
  const Elf64_Ehdr *eh = (const Elf64_Ehdr *) image;
  if (eh->e_phoff > size || eh->e_phnum > (size - eh->e_phoff) / sizeof (Elf64_Phdr))
    return 0;
  const Elf64_Phdr *ph = (const Elf64_Phdr *) (image + eh->e_phoff);
  uint64_t span = 0;
  for (int i = 0; i < eh->e_phnum; i++)
    if (ph[i].p_type == PT_LOAD && ph[i].p_vaddr + ph[i].p_memsz > span)
      span = ph[i].p_vaddr + ph[i].p_memsz;
  if (span == 0 || span > (1u << 30))
    return 0;
  void *base = mmap (NULL, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED)
    return 0;
  for (int i = 0; i < eh->e_phnum; i++)
    if (ph[i].p_type == PT_LOAD && ph[i].p_offset <= size
        && ph[i].p_filesz <= size - ph[i].p_offset)
      memcpy ((char *) base + ph[i].p_vaddr, image + ph[i].p_offset, ph[i].p_filesz);
  return (uint64_t) (uintptr_t) base;
}

static int
free_slot (void)
{
  for (int i = 0; i < RT_DEBUG_MAX_CODE_OBJECTS; i++)
    if (!rt_debug_record.code_objects[i].live && images[i] == NULL)
      return i;
  errno = ENOSPC;
  return -1;
}

static int
add (int slot, void *image, size_t size)
{
  struct rt_debug_code_object *co = &rt_debug_record.code_objects[slot];
  co->load_address = place (image, size);
  if (co->load_address == 0)
    {
      free (image);
      errno = ENOEXEC;
      return -1;
    }
  images[slot] = image;
  image_sizes[slot] = size;
  co->live = 1;
  rt_debug_notify ();
  return slot;
}

int
rt_load_code_object_file (const char *path, uint64_t offset, uint64_t size)
{
  int slot = free_slot ();
  if (slot < 0 || strlen (path) >= RT_DEBUG_PATH_MAX || path[0] != '/')
    {
      if (slot >= 0)
        errno = EINVAL;
      return -1;
    }
  int fd = open (path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return -1;
  off_t end = lseek (fd, 0, SEEK_END);
  if (end < 0 || (uint64_t) end < offset || (size != 0 && size > (uint64_t) end - offset))
    {
      close (fd);
      errno = EINVAL;
      return -1;
    }
  size_t length = size != 0 ? size : (size_t) ((uint64_t) end - offset);
  unsigned char *image = malloc (length ? length : 1);
  ssize_t got = image ? pread (fd, image, length, (off_t) offset) : -1;
  close (fd);
  if (got < 0 || (size_t) got != length)
    {
      free (image);
      errno = EIO;
      return -1;
    }
  struct rt_debug_code_object *co = &rt_debug_record.code_objects[slot];
  memset (co, 0, sizeof *co);
  strcpy (co->path, path);
  co->file_offset = offset;
  co->file_size = size;
  return add (slot, image, length);
}

int
rt_load_code_object_memory (const void *image, size_t size)
{
  int slot = free_slot ();
  if (slot < 0)
    return -1;
  unsigned char *copy = malloc (size ? size : 1);
  if (copy == NULL)
    return -1;
  memcpy (copy, image, size);
  struct rt_debug_code_object *co = &rt_debug_record.code_objects[slot];
  memset (co, 0, sizeof *co);
  co->from_memory = 1;
  co->image = (uint64_t) (uintptr_t) image;
  co->size = size;
  return add (slot, copy, size);
}

void
rt_unload_code_object (int code_object)
{
  if (code_object < 0 || code_object >= RT_DEBUG_MAX_CODE_OBJECTS
      || !rt_debug_record.code_objects[code_object].live)
    return;
  rt_debug_record.code_objects[code_object].live = 0;
  rt_debug_notify ();
  free (images[code_object]);
  images[code_object] = NULL;
}

/* The value of symbol NAME in the code object's image, or -1.  */
static int64_t
symbol (int code_object, const char *name)
{
  const unsigned char *image = images[code_object];
  size_t size = image_sizes[code_object];
  const Elf64_Ehdr *eh = (const Elf64_Ehdr *) image;
  if (eh->e_shoff > size || eh->e_shnum > (size - eh->e_shoff) / sizeof (Elf64_Shdr))
    return -1;
  const Elf64_Shdr *sh = (const Elf64_Shdr *) (image + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; i++)
    {
      if (sh[i].sh_type != SHT_SYMTAB || sh[i].sh_link >= eh->e_shnum)
        continue;
      const Elf64_Shdr *str = &sh[sh[i].sh_link];
      if (sh[i].sh_offset > size || sh[i].sh_size > size - sh[i].sh_offset
          || str->sh_offset > size || str->sh_size > size - str->sh_offset)
        continue;
      const Elf64_Sym *syms = (const Elf64_Sym *) (image + sh[i].sh_offset);
      for (size_t j = 0; j < sh[i].sh_size / sizeof (Elf64_Sym); j++)
        if (syms[j].st_name < str->sh_size
            && strncmp ((const char *) image + str->sh_offset + syms[j].st_name, name,
                        str->sh_size - syms[j].st_name) == 0)
          return (int64_t) syms[j].st_value;
    }
  return -1;
}

int
rt_dispatch (int code_object, const char *kernel, rt_dim3 grid, rt_dim3 workgroup, void *kernarg)
{
  if (!rt_debug_record.loaded || code_object < 0 || code_object >= RT_DEBUG_MAX_CODE_OBJECTS
      || !rt_debug_record.code_objects[code_object].live || workgroup.x == 0
      || workgroup.y == 0 || workgroup.z == 0 || workgroup.x > 0xffff
      || workgroup.y > 0xffff || workgroup.z > 0xffff)
    {
      errno = EINVAL;
      return -1;
    }
  int64_t entry = symbol (code_object, kernel);
  if (entry < 0)
    {
      errno = ENOENT;
      return -1;
    }
  int slot = -1;
  for (int i = 0; i < RT_DEBUG_MAX_DISPATCHES && slot < 0; i++)
    if (!rt_debug_record.dispatches[i].live)
      slot = i;
  if (slot < 0)
    {
      errno = EBUSY;
      return -1;
    }
  const Elf64_Ehdr *eh = images[code_object];
  struct rt_debug_dispatch *d = &rt_debug_record.dispatches[slot];
  uint64_t base = rt_debug_record.code_objects[code_object].load_address;
  memset (d, 0, sizeof *d);
  d->agent = (eh->e_flags & 0xff) == RT_DEBUG_MACHINE_WAVE32 ? 1 : 0;
  d->packet_id = ++packet_ids[d->agent];
  d->entry = base + (uint64_t) entry;
  char descriptor[128];
  size_t n = strlen (kernel);
  if (n + 4 <= sizeof descriptor)
    {
      memcpy (descriptor, kernel, n);
      memcpy (descriptor + n, ".kd", 4);
      int64_t kd = symbol (code_object, descriptor);
      if (kd >= 0)
        d->descriptor = base + (uint64_t) kd;
    }
  d->kernarg = (uint64_t) (uintptr_t) kernarg;
  completions[slot] = 0;
  d->completion = (uint64_t) (uintptr_t) &completions[slot];
  d->grid[0] = grid.x, d->grid[1] = grid.y, d->grid[2] = grid.z;
  d->workgroup[0] = (uint16_t) workgroup.x;
  d->workgroup[1] = (uint16_t) workgroup.y;
  d->workgroup[2] = (uint16_t) workgroup.z;
  d->dimensions = grid.z > 1 ? 3 : grid.y > 1 ? 2 : 1;
  d->barrier = 1;
  d->acquire_fence = 2;
  d->release_fence = 2;
  d->group_segment_size = 1024;
  d->private_segment_size = 256;
  d->live = 1;
  rt_debug_notify ();
  return slot;
}

int
rt_wait (int dispatch)
{
  if (dispatch < 0 || dispatch >= RT_DEBUG_MAX_DISPATCHES
      || !rt_debug_record.dispatches[dispatch].live)
    {
      errno = EINVAL;
      return -1;
    }
  const char *limit_text = getenv ("RT_WAIT_SECONDS");
  long limit_ms = (limit_text != NULL ? atol (limit_text) : 30) * 1000;
  /* The device writes the completion word from the debugger; sleep
     between looks rather than spin.  */
  for (long waited = 0; completions[dispatch] == 0; waited++)
    {
      if (waited >= limit_ms)
        {
          errno = ETIMEDOUT;
          return -1;
        }
      struct timespec ms = { 0, 1000000 };
      nanosleep (&ms, NULL);
    }
  rt_debug_record.dispatches[dispatch].live = 0;
  rt_debug_notify ();
  return 0;
}
