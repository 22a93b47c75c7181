/* The task records of a bare-board Ada run time, with the names its debug
   information gives them: what the task thread layer reads.  The tests
   build their simulated run time's memory from the same declarations.  */
#ifndef RAVENSCAR_RTS_H
#define RAVENSCAR_RTS_H

#include <stdint.h>

struct system__tasking__ada_task_control_block;

struct system__task_primitives__private_data
{
  /* The thread descriptor, which holds the task's saved registers.  */
  uintptr_t thread;
  long lwp;
};

struct system__tasking__entry_call_record
{
  struct system__tasking__ada_task_control_block *self;
  struct system__tasking__ada_task_control_block *called_task;
};

/* Some run times keep the name as a fat pointer to a string (its text
   and its bounds) instead of a text and a length; the two orders of its
   fields make two layouts.  */
#ifdef RTS_FAT_IMAGE
struct rts_string_bounds
{
  int LB0;
  int UB0;
};

struct rts_fat_string
{
#if RTS_FAT_IMAGE == 2
  struct rts_string_bounds *P_BOUNDS;
  char *P_ARRAY;
#else
  char *P_ARRAY;
  struct rts_string_bounds *P_BOUNDS;
#endif
};
#endif

/* The name comes last, so that the other fields lie alike in every
   layout.  */
struct system__tasking__common_atcb
{
  unsigned char state;
  struct system__tasking__ada_task_control_block *parent;
  int base_priority;
  int base_cpu;
  struct system__tasking__ada_task_control_block *activation_link;
  struct system__tasking__entry_call_record *call;
  struct system__task_primitives__private_data ll;
#ifdef RTS_FAT_IMAGE
  struct rts_fat_string task_image;
#else
  char task_image[300];
  int task_image_len;
#endif
};

struct system__tasking__ada_task_control_block
{
  struct system__tasking__common_atcb common;
  int atc_nesting_level;
  struct system__tasking__entry_call_record entry_calls[2];
};

#endif
