// The Ravenscar run-time's task contexts as an architecture describes
// them: where each register of a task is saved.
#pragma once

#include "vornsupport/array-view.h"
#include "vornsupport/vorn_assert.h"

struct regcache;

struct ravenscar_arch_ops
{
  ravenscar_arch_ops (vorn::array_view<const int> offsets_,
		      int first_stack = -1, int last_stack = -1,
		      int v_init = -1, int fpu_offset = -1,
		      int first_fp = -1, int last_fp = -1)
    : offsets (offsets_), first_stack_register (first_stack),
      last_stack_register (last_stack), v_init_offset (v_init),
      fpu_context_offset (fpu_offset), first_fp_register (first_fp),
      last_fp_register (last_fp)
  {
  }

  /* Per raw register, its byte offset in a task's saved context, -1
     when the context does not save it.  */
  const vorn::array_view<const int> offsets;

  /* Registers in this range are saved on the task's stack, their offsets
     counting from the saved stack pointer; -1 when none are.  */
  const int first_stack_register;
  const int last_stack_register;

  /* The flag telling whether the floating-point context was saved, and
     that context; -1 when the run-time keeps none lazily.  */
  const int v_init_offset;
  const int fpu_context_offset;

  /* The registers of the lazily saved context, -1 when none.  */
  const int first_fp_register;
  const int last_fp_register;

  /* Whether the floating-point context is saved only once used.  */
  bool on_demand_fp () const
  { return v_init_offset != -1; }

  bool is_fp_register (int regnum) const
  { return regnum >= first_fp_register && regnum <= last_fp_register; }

  int get_v_init_offset () const
  {
    vorn_assert (on_demand_fp ());
    return v_init_offset;
  }

  int get_fpu_context_offset () const
  {
    vorn_assert (on_demand_fp ());
    return fpu_context_offset;
  }

  /* Read register REGNUM of the suspended task of REGCACHE's ptid from
     its saved context, or write it there.  */
  void fetch_register (struct regcache *regcache, int regnum) const;
  void store_register (struct regcache *regcache, int regnum) const;

private:
  /* The task's stack pointer, from which stack registers are found.  */
  CORE_ADDR get_stack_base (struct regcache *regcache) const;
  void supply_one_register (struct regcache *regcache, int regnum,
			    CORE_ADDR descriptor, CORE_ADDR stack_base) const;
  void store_one_register (struct regcache *regcache, int regnum,
			   CORE_ADDR descriptor, CORE_ADDR stack_base) const;
};
