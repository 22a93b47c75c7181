// The tasks of a program that schedules them itself (the bare-board
// Ada run time) shown as threads: running tasks through the CPU that runs
// them, suspended ones through the context the run time saved.

#include "vorn/defs.h"

#include <unordered_map>

#include "vorn/ada-lang.h"
#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/findvar.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/ravenscar-thread.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/scoped_restore.h"

/* "set ravenscar task-switching".  */
static bool ravenscar_task_support = true;

static const char running_thread_name[] = "__gnat_running_thread_table";
static const char known_tasks_name[] = "system__tasking__debug__known_tasks";
static const char first_task_name[] = "system__tasking__debug__first_task";
static const char ravenscar_runtime_initializer[]
  = "system__bb__threads__initialize";

static const target_info ravenscar_target_info = {
  "ravenscar",
  N_("Ravenscar tasks."),
  N_("Ravenscar tasks support.")
};

struct ravenscar_thread_target final : public target_ops
{
  ravenscar_thread_target ()
    : m_base_ptid (inferior_ptid)
  {
  }

  strata stratum () const override
  { return thread_stratum; }

  const target_info &info () const override
  { return ravenscar_target_info; }

  void close () override
  {
    delete this;
  }

  ptid_t wait (ptid_t, struct target_waitstatus *, target_wait_flags)
    override;
  void resume (ptid_t, int, enum vorn_signal) override;

  void fetch_registers (struct regcache *, int) override;
  void store_registers (struct regcache *, int) override;
  void prepare_to_store (struct regcache *) override;

  bool stopped_by_sw_breakpoint () override;
  bool stopped_by_hw_breakpoint () override;
  bool stopped_by_watchpoint () override;
  bool stopped_data_address (CORE_ADDR *) override;

  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex,
					vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override;

  bool thread_alive (ptid_t ptid) override;
  int core_of_thread (ptid_t ptid) override;
  void update_thread_list () override;
  std::string pid_to_str (ptid_t) override;
  ptid_t get_ada_task_ptid (long lwp, ULONGEST thread) override;
  struct btrace_target_info *enable_btrace (thread_info *tp,
					    const struct btrace_config *conf)
    override;
  void mourn_inferior () override;

  /* The thread of the task the CPU of the last event runs, added when
     new; null until the run time has started one.  */
  thread_info *add_active_thread ();

private:
  /* The CPU thread that received the last event.  */
  ptid_t m_base_ptid;

  /* The CPU of each task thread this target added.  */
  std::unordered_map<ULONGEST, int> m_cpu_map;

  ptid_t active_task (int cpu);
  bool task_is_currently_active (ptid_t ptid);
  bool runtime_initialized ();
  int get_thread_base_cpu (ptid_t ptid);
  ptid_t get_base_thread_from_ravenscar_task (ptid_t ptid);
  void add_thread (ada_task_info *task);
  void set_base_thread_from_ravenscar_task (ptid_t ptid);

  enum fpu_state
  {
    NOTHING_SPECIAL,
    LIVE_FP_REGISTERS,
    NO_FP_REGISTERS
  };
  fpu_state get_fpu_state (struct regcache *regcache,
			   const ravenscar_arch_ops *arch_ops);

  /* Fetch or (STORE) store registers of the regcache's thread.  */
  void transfer_registers (struct regcache *regcache, int regnum,
			   bool store);

  /* The process target beneath, which knows the CPUs.  */
  process_stratum_target *process_target ()
  {
    target_ops *target = this->beneath ();
    vorn_assert (target->stratum () == process_stratum);
    return static_cast<process_stratum_target *> (target);
  }
};

/* A Ravenscar task's ptid has no lwp and the descriptor as its tid; the
   CPUs beneath have their number as lwp.  */
static bool
is_ravenscar_task (ptid_t ptid)
{
  return ptid.lwp () == 0 && ptid.tid () != 0;
}

int
ravenscar_thread_target::get_thread_base_cpu (ptid_t ptid)
{
  if (!is_ravenscar_task (ptid))
    return ptid.lwp ();

  auto iter = m_cpu_map.find (ptid.tid ());
  if (iter != m_cpu_map.end ())
    return iter->second;

  ada_task_info *task_info = ada_get_task_info_from_ptid (ptid);
  vorn_assert (task_info != nullptr);
  return task_info->base_cpu;
}

ptid_t
ravenscar_thread_target::get_base_thread_from_ravenscar_task (ptid_t ptid)
{
  if (!is_ravenscar_task (ptid))
    return ptid;

  int base_cpu = get_thread_base_cpu (ptid);
  return ptid_t (ptid.pid (), base_cpu);
}

void
ravenscar_thread_target::set_base_thread_from_ravenscar_task (ptid_t ptid)
{
  process_stratum_target *proc_target = process_target ();
  switch_to_thread (proc_target, get_base_thread_from_ravenscar_task (ptid));
}

/* The descriptor of the thread CPU runs, 0 when it runs none.  */
static CORE_ADDR
get_running_thread_id (int cpu)
{
  bound_minimal_symbol object_msym = lookup_bound_minimal_symbol
    (running_thread_name);
  if (object_msym.minsym == nullptr)
    object_msym = lookup_bound_minimal_symbol ("running_thread");
  if (object_msym.minsym == nullptr)
    return 0;

  struct type *data_ptr = builtin_type (target_vornarch ())->builtin_data_ptr;
  const int object_size = data_ptr->length ();
  CORE_ADDR object_addr
    = object_msym.value_address () + (cpu - 1) * object_size;
  vorn::byte_vector buf (object_size);
  read_memory (object_addr, buf.data (), object_size);
  return extract_typed_address (buf.data (), data_ptr);
}

ptid_t
ravenscar_thread_target::active_task (int cpu)
{
  CORE_ADDR tid = get_running_thread_id (cpu);

  if (tid == 0)
    return null_ptid;
  return ptid_t (m_base_ptid.pid (), 0, tid);
}

bool
ravenscar_thread_target::runtime_initialized ()
{
  return active_task (1) != null_ptid;
}

bool
ravenscar_thread_target::task_is_currently_active (ptid_t ptid)
{
  return active_task (get_thread_base_cpu (ptid)) == ptid;
}

thread_info *
ravenscar_thread_target::add_active_thread ()
{
  process_stratum_target *proc_target = process_target ();
  vorn_assert (!is_ravenscar_task (m_base_ptid));
  int base_cpu = get_thread_base_cpu (m_base_ptid);

  if (!runtime_initialized ())
    return nullptr;

  ptid_t active_ptid = active_task (base_cpu);
  if (active_ptid == null_ptid)
    return nullptr;

  thread_info *active_thr = find_thread_ptid (proc_target, active_ptid);
  if (active_thr == nullptr)
    {
      active_thr = ::add_thread (proc_target, active_ptid);
      m_cpu_map[active_ptid.tid ()] = base_cpu;
    }
  return active_thr;
}

void
ravenscar_thread_target::add_thread (ada_task_info *task)
{
  if (find_thread_ptid (current_inferior (), task->ptid) == nullptr)
    {
      ::add_thread (current_inferior ()->process_target (), task->ptid);
      m_cpu_map[task->ptid.tid ()] = task->base_cpu;
    }
}

void
ravenscar_thread_target::update_thread_list ()
{
  /* The tasks are found through the CPU thread's view of memory.  */
  scoped_restore save_ptid = make_scoped_restore (&inferior_ptid,
						  m_base_ptid);

  iterate_over_live_ada_tasks ([this] (ada_task_info *task)
    {
      this->add_thread (task);
    });
}

bool
ravenscar_thread_target::thread_alive (ptid_t ptid)
{
  /* The run time never destroys a task.  */
  return true;
}

/* Run control.  */

void
ravenscar_thread_target::resume (ptid_t ptid, int step,
				 enum vorn_signal siggnal)
{
  /* The task ptid means nothing to the CPUs beneath.  */
  inferior_ptid = m_base_ptid;
  if (ptid.pid () != 0 && ptid.lwp () == 0 && ptid.tid () == 0)
    ptid = minus_one_ptid;
  else if (ptid != minus_one_ptid)
    ptid = m_base_ptid;
  beneath ()->resume (ptid, step, siggnal);
}

ptid_t
ravenscar_thread_target::wait (ptid_t ptid,
			       struct target_waitstatus *status,
			       target_wait_flags options)
{
  process_stratum_target *beneath = process_target ();

  if (ptid != minus_one_ptid)
    ptid = m_base_ptid;
  ptid_t event_ptid = beneath->wait (ptid, status, 0);

  /* An exit leaves no run time to read.  */
  if (status->kind () != TARGET_WAITKIND_EXITED
      && status->kind () != TARGET_WAITKIND_SIGNALLED
      && runtime_initialized ())
    {
      m_base_ptid = event_ptid;
      this->update_thread_list ();
      thread_info *thr = this->add_active_thread ();
      if (thr != nullptr)
	return thr->ptid;
    }
  return event_ptid;
}

void
ravenscar_thread_target::mourn_inferior ()
{
  m_base_ptid = null_ptid;
  target_ops *beneath = this->beneath ();
  current_inferior ()->unpush_target (this);
  beneath->mourn_inferior ();
}

/* Registers.  */

ravenscar_thread_target::fpu_state
ravenscar_thread_target::get_fpu_state (struct regcache *regcache,
					const ravenscar_arch_ops *arch_ops)
{
  if (!arch_ops->on_demand_fp ())
    return NOTHING_SPECIAL;

  bound_minimal_symbol fpu_context
    = lookup_minimal_symbol ("system__bb__cpu_primitives__current_fpu_context",
			     nullptr, nullptr);
  if (fpu_context.minsym == nullptr)
    return NO_FP_REGISTERS;

  struct type *ptr_type = builtin_type (target_vornarch ())->builtin_data_ptr;
  ptr_type = lookup_pointer_type (ptr_type);
  struct value *val = value_from_pointer (ptr_type,
					  fpu_context.value_address ());

  int cpu = get_thread_base_cpu (regcache->ptid ());
  /* The array is 1-based.  */
  val = value_ind (value_ptradd (val, cpu - 1));

  CORE_ADDR fpu_task = value_as_long (val);
  CORE_ADDR descriptor = regcache->ptid ().tid ();
  if (fpu_task == descriptor + arch_ops->get_fpu_context_offset ())
    return LIVE_FP_REGISTERS;

  int v_init_offset = arch_ops->get_v_init_offset ();
  vorn_byte init = 0;
  read_memory (descriptor + v_init_offset, &init, 1);
  return init ? NOTHING_SPECIAL : NO_FP_REGISTERS;
}

/* Call FN with REGCACHE bound to the CPU thread BASE for the duration.  */
template<typename F>
static void
with_base_regcache_ptid (struct regcache *regcache, ptid_t base, F fn)
{
  ptid_t saved = regcache->ptid ();
  regcache->set_ptid (base);
  try
    {
      fn ();
    }
  catch (...)
    {
      regcache->set_ptid (saved);
      throw;
    }
  regcache->set_ptid (saved);
}

void
ravenscar_thread_target::transfer_registers (struct regcache *regcache,
					     int regnum, bool store)
{
  ptid_t ptid = regcache->ptid ();

  if (!runtime_initialized () || !is_ravenscar_task (ptid))
    {
      if (store)
	beneath ()->store_registers (regcache, regnum);
      else
	beneath ()->fetch_registers (regcache, regnum);
      return;
    }

  struct vornarch *vornarch = regcache->arch ();
  const ravenscar_arch_ops *arch_ops = vornarch_ravenscar_ops (vornarch);
  const bool is_active = task_is_currently_active (ptid);
  const ptid_t base = get_base_thread_from_ravenscar_task (ptid);

  int low = regnum, high = regnum;
  if (regnum == -1)
    {
      low = 0;
      high = vornarch_num_regs (vornarch) - 1;
    }

  /* Computed at the first floating-point register, once per request.  */
  vorn::optional<fpu_state> fp_state;
  for (int i = low; i <= high; i++)
    {
      bool down = is_active;
      if (arch_ops->is_fp_register (i))
	{
	  if (!fp_state.has_value ())
	    fp_state = get_fpu_state (regcache, arch_ops);
	  if (*fp_state == NO_FP_REGISTERS)
	    continue;
	  down = *fp_state == LIVE_FP_REGISTERS || is_active;
	}

      if (down)
	with_base_regcache_ptid (regcache, base, [&] ()
	  {
	    if (store)
	      beneath ()->store_registers (regcache, i);
	    else
	      beneath ()->fetch_registers (regcache, i);
	  });
      else if (store)
	arch_ops->store_register (regcache, i);
      else
	arch_ops->fetch_register (regcache, i);
    }
}

void
ravenscar_thread_target::fetch_registers (struct regcache *regcache,
					  int regnum)
{
  transfer_registers (regcache, regnum, false);
}

void
ravenscar_thread_target::store_registers (struct regcache *regcache,
					  int regnum)
{
  transfer_registers (regcache, regnum, true);
}

void
ravenscar_thread_target::prepare_to_store (struct regcache *regcache)
{
  ptid_t ptid = regcache->ptid ();

  if (!runtime_initialized () || !is_ravenscar_task (ptid))
    {
      beneath ()->prepare_to_store (regcache);
      return;
    }

  /* A suspended task's registers go to memory, which needs nothing.  */
  if (task_is_currently_active (ptid))
    with_base_regcache_ptid (regcache,
			     get_base_thread_from_ravenscar_task (ptid),
			     [&] () { beneath ()->prepare_to_store (regcache); });
}

/* Requests only the CPU thread can answer.  */

bool
ravenscar_thread_target::stopped_by_sw_breakpoint ()
{
  scoped_restore_current_thread saver;
  set_base_thread_from_ravenscar_task (inferior_ptid);
  return beneath ()->stopped_by_sw_breakpoint ();
}

bool
ravenscar_thread_target::stopped_by_hw_breakpoint ()
{
  scoped_restore_current_thread saver;
  set_base_thread_from_ravenscar_task (inferior_ptid);
  return beneath ()->stopped_by_hw_breakpoint ();
}

bool
ravenscar_thread_target::stopped_by_watchpoint ()
{
  scoped_restore_current_thread saver;
  set_base_thread_from_ravenscar_task (inferior_ptid);
  return beneath ()->stopped_by_watchpoint ();
}

bool
ravenscar_thread_target::stopped_data_address (CORE_ADDR *addr_p)
{
  scoped_restore_current_thread saver;
  set_base_thread_from_ravenscar_task (inferior_ptid);
  return beneath ()->stopped_data_address (addr_p);
}

int
ravenscar_thread_target::core_of_thread (ptid_t ptid)
{
  scoped_restore_current_thread saver;
  set_base_thread_from_ravenscar_task (inferior_ptid);
  return beneath ()->core_of_thread (inferior_ptid);
}

enum target_xfer_status
ravenscar_thread_target::xfer_partial (enum target_object object,
				       const char *annex,
				       vorn_byte *readbuf,
				       const vorn_byte *writebuf,
				       ULONGEST offset, ULONGEST len,
				       ULONGEST *xfered_len)
{
  scoped_restore save_ptid = make_scoped_restore (&inferior_ptid);
  inferior_ptid = get_base_thread_from_ravenscar_task (inferior_ptid);
  return beneath ()->xfer_partial (object, annex, readbuf, writebuf,
				   offset, len, xfered_len);
}

struct btrace_target_info *
ravenscar_thread_target::enable_btrace (thread_info *tp,
					const struct btrace_config *conf)
{
  process_stratum_target *proc_target = process_target ();
  ptid_t underlying = get_base_thread_from_ravenscar_task (tp->ptid);
  tp = find_thread_ptid (proc_target, underlying);
  return beneath ()->enable_btrace (tp, conf);
}

std::string
ravenscar_thread_target::pid_to_str (ptid_t ptid)
{
  if (!is_ravenscar_task (ptid))
    return beneath ()->pid_to_str (ptid);

  return string_printf ("Ravenscar Thread 0x%s", phex_nz (ptid.tid ()));
}

ptid_t
ravenscar_thread_target::get_ada_task_ptid (long lwp, ULONGEST thread)
{
  return ptid_t (m_base_ptid.pid (), 0, thread);
}

/* The register contexts.  */

CORE_ADDR
ravenscar_arch_ops::get_stack_base (struct regcache *regcache) const
{
  struct vornarch *vornarch = regcache->arch ();
  const int sp_regnum = vornarch_sp_regnum (vornarch);
  ULONGEST stack_address;
  regcache_cooked_read_unsigned (regcache, sp_regnum, &stack_address);
  return (CORE_ADDR) stack_address;
}

void
ravenscar_arch_ops::supply_one_register (struct regcache *regcache,
					 int regnum, CORE_ADDR descriptor,
					 CORE_ADDR stack_base) const
{
  CORE_ADDR addr;
  if (regnum >= first_stack_register && regnum <= last_stack_register)
    addr = stack_base;
  else
    addr = descriptor;
  addr += offsets[regnum];

  struct vornarch *vornarch = regcache->arch ();
  int size = register_size (vornarch, regnum);
  vorn::byte_vector buf (size);
  read_memory (addr, buf.data (), size);
  regcache->raw_supply (regnum, buf.data ());
}

void
ravenscar_arch_ops::fetch_register (struct regcache *regcache,
				    int regnum) const
{
  vorn_assert (regnum != -1);

  struct vornarch *vornarch = regcache->arch ();
  /* The descriptor is the tid of the task's ptid.  */
  CORE_ADDR descriptor = regcache->ptid ().tid ();

  int sp_regno = -1;
  CORE_ADDR stack_address = 0;
  if (regnum >= first_stack_register && regnum <= last_stack_register)
    {
      /* The stack pointer is saved in the descriptor itself.  */
      sp_regno = vornarch_sp_regnum (vornarch);
      vorn_assert (!(sp_regno >= first_stack_register
		     && sp_regno <= last_stack_register));
      fetch_register (regcache, sp_regno);
      stack_address = get_stack_base (regcache);
    }

  if (regnum < (int) offsets.size () && offsets[regnum] != -1)
    supply_one_register (regcache, regnum, descriptor, stack_address);
}

void
ravenscar_arch_ops::store_one_register (struct regcache *regcache,
					int regnum, CORE_ADDR descriptor,
					CORE_ADDR stack_base) const
{
  CORE_ADDR addr;
  if (regnum >= first_stack_register && regnum <= last_stack_register)
    addr = stack_base;
  else
    addr = descriptor;
  addr += offsets[regnum];

  struct vornarch *vornarch = regcache->arch ();
  int size = register_size (vornarch, regnum);
  vorn::byte_vector buf (size);
  regcache->raw_collect (regnum, buf.data ());
  write_memory (addr, buf.data (), size);
}

void
ravenscar_arch_ops::store_register (struct regcache *regcache,
				    int regnum) const
{
  vorn_assert (regnum != -1);

  CORE_ADDR descriptor = regcache->ptid ().tid ();

  CORE_ADDR stack_address = 0;
  if (regnum >= first_stack_register && regnum <= last_stack_register)
    stack_address = get_stack_base (regcache);

  if (regnum < (int) offsets.size () && offsets[regnum] != -1)
    store_one_register (regcache, regnum, descriptor, stack_address);
}

/* Start.  */

static bool
has_ravenscar_runtime ()
{
  bound_minimal_symbol msym_ravenscar_runtime_initializer
    = lookup_minimal_symbol (ravenscar_runtime_initializer, nullptr, nullptr);
  bound_minimal_symbol msym_known_tasks
    = lookup_minimal_symbol (known_tasks_name, nullptr, nullptr);
  bound_minimal_symbol msym_first_task
    = lookup_minimal_symbol (first_task_name, nullptr, nullptr);
  bound_minimal_symbol msym_running_thread
    = lookup_minimal_symbol (running_thread_name, nullptr, nullptr);
  if (msym_running_thread.minsym == nullptr)
    msym_running_thread = lookup_minimal_symbol ("running_thread", nullptr,
						 nullptr);

  return (msym_ravenscar_runtime_initializer.minsym != nullptr
	  && (msym_known_tasks.minsym != nullptr
	      || msym_first_task.minsym != nullptr)
	  && msym_running_thread.minsym != nullptr);
}

static void
ravenscar_inferior_created (inferior *inf)
{
  if (!ravenscar_task_support
      || vornarch_ravenscar_ops (target_vornarch ()) == nullptr
      || !has_ravenscar_runtime ())
    return;

  vorn::optional<std::string> err = ada_get_tcb_types_info ();
  if (err.has_value ())
    {
      warning (_("%s. Task/thread support disabled."), err->c_str ());
      return;
    }

  ravenscar_thread_target *rtarget = new ravenscar_thread_target ();
  try
    {
      inf->push_target (target_ops_ref::new_reference (rtarget));
    }
  catch (...)
    {
      rtarget->close ();
      throw;
    }
  thread_info *thr = rtarget->add_active_thread ();
  if (thr != nullptr)
    switch_to_thread (thr);
}

/* "set ravenscar" and "show ravenscar".  */
static struct cmd_list_element *set_ravenscar_list;
static struct cmd_list_element *show_ravenscar_list;

static void
show_ravenscar_task_switching_command (struct ui_file *file, int from_tty,
				       struct cmd_list_element *c,
				       const char *value)
{
  if (ravenscar_task_support)
    vorn_printf (file, _("Support for Ravenscar task/thread switching is "
			 "enabled\n"));
  else
    vorn_printf (file, _("Support for Ravenscar task/thread switching is "
			 "disabled\n"));
}

void _initialize_ravenscar ();
void
_initialize_ravenscar ()
{
  vorn::observers::inferior_created.attach (ravenscar_inferior_created,
					    "ravenscar-thread");

  add_setshow_prefix_cmd
    ("ravenscar", no_class,
     _("Prefix command for changing Ravenscar-specific settings."),
     _("Prefix command for showing Ravenscar-specific settings."),
     &set_ravenscar_list, &show_ravenscar_list,
     &setlist, &showlist);

  add_setshow_boolean_cmd ("task-switching", class_obscure,
			   &ravenscar_task_support, _("\
Enable or disable support for GNAT Ravenscar tasks."), _("\
Show whether support for GNAT Ravenscar tasks is enabled."),
			   _("\
Enable or disable support for task/thread switching with the GNAT\n\
Ravenscar run-time library for bareboard configuration."),
			   nullptr, show_ravenscar_task_switching_command,
			   &set_ravenscar_list, &show_ravenscar_list);
}
