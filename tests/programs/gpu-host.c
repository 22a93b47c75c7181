/* A host program of the fake GPU runtime: loads a code object from its
   file (and with -m a copy of it from memory), dispatches a kernel over
   GRID work-items in groups of WG, waits and prints what it wrote.  With
   -b it also announces two memory code objects whose ranges are absurd,
   as a damaged runtime would: a huge size, and a range that wraps.

   usage: gpu-host [-m] [-b] [-g GRID] [-w WG] [-k KERNEL] CODE_OBJECT  */
#define _DEFAULT_SOURCE
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/dbgapi/rt.h"
#include "platform/dbgapi/rt_debug.h"

extern struct rt_debug rt_debug_record;

int out[65536];

struct kernel_args
{
  int *out;
} args;

static void *
read_file (const char *path, size_t *size)
{
  FILE *f = fopen (path, "rb");
  if (f == NULL)
    return NULL;
  fseek (f, 0, SEEK_END);
  *size = (size_t) ftell (f);
  fseek (f, 0, SEEK_SET);
  void *image = malloc (*size);
  if (image != NULL && fread (image, 1, *size, f) != *size)
    {
      free (image);
      image = NULL;
    }
  fclose (f);
  return image;
}

int
main (int argc, char **argv)
{
  int from_memory = 0, bad_ranges = 0, opt;
  unsigned grid = 64, wg = 64;
  const char *kernel = "kern";
  while ((opt = getopt (argc, argv, "mbg:w:k:")) != -1)
    switch (opt)
      {
      case 'm': from_memory = 1; break;
      case 'b': bad_ranges = 1; break;
      case 'g': grid = (unsigned) atoi (optarg); break;
      case 'w': wg = (unsigned) atoi (optarg); break;
      case 'k': kernel = optarg; break;
      default: return 2;
      }
  if (optind >= argc)
    return 2;

  char *path = realpath (argv[optind], NULL);
  if (path == NULL)
    {
      perror (argv[optind]);
      return 2;
    }
  if (rt_load () != 0)
    return 3;
  int code_object = rt_load_code_object_file (path, 0, 0);
  if (code_object < 0)
    {
      perror ("rt_load_code_object_file");
      return 3;
    }
  if (from_memory)
    {
      size_t size;
      void *image = read_file (path, &size);
      if (image == NULL || rt_load_code_object_memory (image, size) < 0)
	return 3;
    }

  if (bad_ranges)
    {
      static const uint64_t ranges[2][2] = {
	{ 0x10000, 1ull << 40 },
	{ 0xfffffffffffff000ull, 0x2000 },
      };
      for (int i = 0; i < 2; i++)
	{
	  struct rt_debug_code_object *co
	    = &rt_debug_record.code_objects[RT_DEBUG_MAX_CODE_OBJECTS - 1 - i];
	  co->from_memory = 1;
	  co->image = ranges[i][0];
	  co->size = ranges[i][1];
	  co->load_address = 0x1000 * (i + 1);
	  co->live = 1;
	  rt_debug_notify ();
	}
    }

  args.out = out;
  rt_dim3 grid_size = { grid, 1, 1 }, group_size = { wg, 1, 1 };
  int dispatch = rt_dispatch (code_object, kernel, grid_size, group_size, &args);
  if (dispatch < 0)
    {
      perror ("rt_dispatch");
      return 4;
    }
  if (rt_wait (dispatch) != 0)
    {
      perror ("rt_wait");
      return 5;
    }
  printf ("out[5] = %d, out[%u] = %d\n", out[5], grid - 1, out[grid - 1]);
  rt_unload ();
  return 0;
}
