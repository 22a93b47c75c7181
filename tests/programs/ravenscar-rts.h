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

struct system__tasking__common_atcb
{
  unsigned char state;
  struct system__tasking__ada_task_control_block *parent;
  int base_priority;
  int base_cpu;
  char task_image[300];
  int task_image_len;
  struct system__tasking__ada_task_control_block *activation_link;
  struct system__tasking__entry_call_record *call;
  struct system__task_primitives__private_data ll;
};

struct system__tasking__ada_task_control_block
{
  struct system__tasking__common_atcb common;
  int atc_nesting_level;
  struct system__tasking__entry_call_record entry_calls[2];
};

#endif
