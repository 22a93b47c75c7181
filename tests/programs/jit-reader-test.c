/* A JIT reader plug-in for the tests.  Its images are text:

     JITREADER
     symtab NAME
     block BEGIN END NAME [PARENT]
     lines LINE:PC ...
     close

   "block" opens a block in the last symtab (PARENT is the 0-based index
   of an earlier block of that symtab); "lines" sets its line table
   (an empty list sets none); "close" closes the symtab.  Any other image
   is declined.  Unwinding takes the caller's PC and stack pointer from
   the two words at the frame's stack pointer (and sets a register of a
   number no architecture uses); a stack pointer of 0 fails.
   READER_VERSION changes the version the table reports.  */

#include <stdlib.h>
#include <string.h>

#include "vorn/jit-reader.h"

#ifndef READER_VERSION
#define READER_VERSION VORN_READER_INTERFACE_VERSION
#endif

/* The DWARF numbers of the x86-64 stack pointer and return address.  */
#define DWARF_RSP 7
#define DWARF_RIP 16
#define DWARF_NONE 999

#define MAX_BLOCKS 64

static enum vorn_status
read_debug_info (struct vorn_reader_funcs *self,
		 struct vorn_symbol_callbacks *cb, void *memory,
		 long long memory_sz)
{
  if (memory_sz < 9 || memcmp (memory, "JITREADER", 9) != 0)
    return VORN_FAIL;

  char *text = malloc (memory_sz + 1);
  memcpy (text, memory, memory_sz);
  text[memory_sz] = '\0';

  struct vorn_object *obj = cb->object_open (cb);
  struct vorn_symtab *symtab = NULL;
  struct vorn_block *blocks[MAX_BLOCKS];
  int nblocks = 0;

  char *saveptr = NULL;
  for (char *line = strtok_r (text, "\n", &saveptr); line != NULL;
       line = strtok_r (NULL, "\n", &saveptr))
    {
      if (strncmp (line, "symtab ", 7) == 0)
	{
	  symtab = cb->symtab_open (cb, obj, line + 7);
	  nblocks = 0;
	}
      else if (strncmp (line, "block ", 6) == 0 && symtab != NULL
	       && nblocks < MAX_BLOCKS)
	{
	  char *p = line + 6;
	  VORN_CORE_ADDR begin = strtoull (p, &p, 0);
	  VORN_CORE_ADDR end = strtoull (p, &p, 0);
	  while (*p == ' ')
	    p++;
	  char *name = p;
	  char *parent_text = strchr (p, ' ');
	  struct vorn_block *parent = NULL;
	  if (parent_text != NULL)
	    {
	      *parent_text++ = '\0';
	      int idx = atoi (parent_text);
	      if (idx >= 0 && idx < nblocks)
		parent = blocks[idx];
	    }
	  blocks[nblocks++] = cb->block_open (cb, symtab, parent, begin, end,
					      name);
	}
      else if (strncmp (line, "lines", 5) == 0 && symtab != NULL)
	{
	  struct vorn_line_mapping map[MAX_BLOCKS];
	  int n = 0;
	  char *p = line + 5;
	  while (*p == ' ')
	    p++;
	  while (*p != '\0' && n < MAX_BLOCKS)
	    {
	      map[n].line = strtol (p, &p, 0);
	      if (*p == ':')
		p++;
	      map[n].pc = strtoull (p, &p, 0);
	      n++;
	      while (*p == ' ')
		p++;
	    }
	  cb->line_mapping_add (cb, symtab, n, map);
	}
      else if (strcmp (line, "close") == 0 && symtab != NULL)
	cb->symtab_close (cb, symtab);
    }

  cb->object_close (cb, obj);
  free (text);
  return VORN_SUCCESS;
}

/* The value of DWARF register REGNUM of the frame, or 0.  */

static VORN_CORE_ADDR
get_register (struct vorn_unwind_callbacks *cb, int regnum)
{
  struct vorn_reg_value *val = cb->reg_get (cb, regnum);
  VORN_CORE_ADDR result = 0;
  if (val->defined)
    memcpy (&result, val->value,
	    val->size < (int) sizeof result ? val->size : (int) sizeof result);
  val->free (val);
  return result;
}

static void
free_reg_value (struct vorn_reg_value *value)
{
  free (value);
}

static void
set_register (struct vorn_unwind_callbacks *cb, int regnum,
	      VORN_CORE_ADDR value)
{
  struct vorn_reg_value *val
    = malloc (sizeof (struct vorn_reg_value) + sizeof value);
  val->size = sizeof value;
  val->defined = 1;
  val->free = free_reg_value;
  memcpy (val->value, &value, sizeof value);
  cb->reg_set (cb, regnum, val);
}

static enum vorn_status
unwind_frame (struct vorn_reader_funcs *self, struct vorn_unwind_callbacks *cb)
{
  VORN_CORE_ADDR sp = get_register (cb, DWARF_RSP);
  VORN_CORE_ADDR words[2];
  if (sp == 0 || cb->target_read (sp, words, sizeof words) != VORN_SUCCESS)
    return VORN_FAIL;
  set_register (cb, DWARF_RIP, words[0]);
  set_register (cb, DWARF_RSP, words[1]);
  /* A number no architecture gives a register: set in vain.  */
  set_register (cb, DWARF_NONE, 0);
  return VORN_SUCCESS;
}

static struct vorn_frame_id
get_frame_id (struct vorn_reader_funcs *self, struct vorn_unwind_callbacks *cb)
{
  struct vorn_frame_id id;
  id.code_address = get_register (cb, DWARF_RIP);
  id.stack_address = get_register (cb, DWARF_RSP);
  return id;
}

static void
destroy_reader (struct vorn_reader_funcs *self)
{
}

static struct vorn_reader_funcs reader_funcs =
{
  READER_VERSION,
  NULL,
  read_debug_info,
  unwind_frame,
  get_frame_id,
  destroy_reader,
};

struct vorn_reader_funcs *
vorn_init_reader (void)
{
  return &reader_funcs;
}
