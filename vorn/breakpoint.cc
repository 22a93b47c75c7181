// The breakpoint services that command execution calls: the list of
// requested breakpoints (their locations are not resolved yet), the
// internal breakpoints that follow symbols, and the stop chain, which
// stays empty.

#include "vorn/defs.h"
#include "vorn/breakpoint.h"

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/frame.h"
#include "vorn/infrun.h"
#include "vorn/inferior.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/jit.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/vornarch.h"

static std::vector<std::unique_ptr<breakpoint>> breakpoint_chain;
static int breakpoint_count;
static int internal_breakpoint_number = -1;

const std::vector<std::unique_ptr<breakpoint>> &
all_breakpoints ()
{
  return breakpoint_chain;
}

void
break_command (const char *arg, int from_tty)
{
  /* Locations are resolved when the breakpoint layer exists; the request
     is kept with its number.  */
  auto b = std::make_unique<breakpoint> ();
  b->number = ++breakpoint_count;
  b->locspec = arg != nullptr ? arg : "";
  breakpoint_chain.push_back (std::move (b));
}

struct breakpoint *
create_jit_event_breakpoint (struct vornarch *arch, CORE_ADDR address)
{
  auto b = std::make_unique<breakpoint> ();
  b->number = internal_breakpoint_number--;
  b->type = bp_jit_event;
  b->locations.push_back ({ address, current_program_space });
  breakpoint_chain.push_back (std::move (b));
  return breakpoint_chain.back ().get ();
}

static void remove_location (bp_location &bl);

void
delete_breakpoint (struct breakpoint *b)
{
  vorn::observers::breakpoint_deleted.notify (b);
  /* The program must not keep a trap nothing explains.  */
  for (bp_location &bl : b->locations)
    if (bl.inserted)
      remove_location (bl);
  for (auto it = breakpoint_chain.begin (); it != breakpoint_chain.end ();
       ++it)
    if (it->get () == b)
      {
	breakpoint_chain.erase (it);
	break;
      }
}

scoped_rbreak_breakpoints::scoped_rbreak_breakpoints () = default;

scoped_rbreak_breakpoints::~scoped_rbreak_breakpoints () = default;

struct bpstat_what
bpstat_what (bpstat *bs)
{
  struct bpstat_what retval;
  retval.main_action = BPSTAT_WHAT_KEEP_CHECKING;
  return retval;
}

void
bpstat_do_actions ()
{
}

void
bpstat_clear_actions ()
{
}

/* User breakpoints are only requests yet, so only the internal ones that
   follow symbols have locations to recompute.  */

void
breakpoint_re_set ()
{
  jit_breakpoint_re_set ();
}

void
handle_jit_event (CORE_ADDR address)
{
  target_terminal::scoped_restore_terminal_state term_state;
  target_terminal::ours_for_output ();

  struct vornarch *arch = (has_stack_frames ()
			   ? get_frame_arch (get_current_frame ())
			   : target_vornarch ());
  bound_minimal_symbol jit_bp_sym = lookup_minimal_symbol_by_pc (address);
  vorn_assert (jit_bp_sym.objfile != nullptr);

  objfile *objfile = jit_bp_sym.objfile;
  if (objfile->separate_debug_objfile_backlink != nullptr)
    objfile = objfile->separate_debug_objfile_backlink;

  jit_event_handler (arch, objfile);
}

void
breakpoint_free_objfile (struct objfile *objfile)
{
}

void
breakpoint_program_space_exit (struct program_space *pspace)
{
}

/* The prefixes other modules hang their "enable", "disable", "delete"
   and "save" sub-commands on; without breakpoints they only list them.  */

void _initialize_breakpoint ();
void
_initialize_breakpoint ()
{
  add_basic_prefix_cmd ("enable", class_breakpoint, _("\
Enable all or some breakpoints."), &enablelist, 1, &cmdlist);
  add_basic_prefix_cmd ("disable", class_breakpoint, _("\
Disable all or some breakpoints."), &disablelist, 1, &cmdlist);
  add_basic_prefix_cmd ("delete", class_breakpoint, _("\
Delete all or some breakpoints."), &deletelist, 1, &cmdlist);
  add_basic_prefix_cmd ("save", class_breakpoint, _("\
Save breakpoint definitions as a script."), &save_cmdlist, 0, &cmdlist);
}

/* Software breakpoints as memory transfers see them.  */

/* Patch the part of [MEMADDR, MEMADDR + LEN) that the breakpoint planted
   as TARGET_INFO covers.  */

static void
one_breakpoint_xfer_memory (vorn_byte *readbuf, vorn_byte *writebuf,
			    const vorn_byte *writebuf_org, ULONGEST memaddr,
			    LONGEST len, struct bp_target_info *target_info,
			    struct vornarch *arch)
{
  CORE_ADDR bp_addr = target_info->placed_address;
  int bp_size = target_info->shadow_len;
  int bptoffset = 0;

  /* A target that plants breakpoints itself keeps no shadow.  */
  if (bp_size == 0)
    return;
  if (bp_addr + bp_size <= memaddr || bp_addr >= memaddr + len)
    return;

  /* Clip the shadow to the transfer.  */
  if (bp_addr < memaddr)
    {
      bp_size -= memaddr - bp_addr;
      bptoffset = memaddr - bp_addr;
      bp_addr = memaddr;
    }
  if (bp_addr + bp_size > memaddr + len)
    bp_size -= (bp_addr + bp_size) - (memaddr + len);

  if (readbuf != nullptr)
    memcpy (readbuf + bp_addr - memaddr,
	    target_info->shadow_contents + bptoffset, bp_size);
  else
    {
      memcpy (target_info->shadow_contents + bptoffset,
	      writebuf_org + bp_addr - memaddr, bp_size);

      CORE_ADDR addr = target_info->reqstd_address;
      int placed_size;
      const vorn_byte *bp = vornarch_breakpoint_from_pc (arch, &addr,
							  &placed_size);
      memcpy (writebuf + bp_addr - memaddr, bp + bptoffset, bp_size);
    }
}

/* Call FUNC on every inserted software breakpoint location of the current
   program space.  */

template<typename Func>
static void
for_each_inserted_sw_location (Func func)
{
  for (auto &b : breakpoint_chain)
    for (bp_location &bl : b->locations)
      if (bl.inserted && bl.loc_type == bp_loc_software_breakpoint
	  && bl.pspace == current_program_space)
	func (bl);
}

void
breakpoint_xfer_memory (vorn_byte *readbuf, vorn_byte *writebuf,
			const vorn_byte *writebuf_org, ULONGEST memaddr,
			LONGEST len)
{
  for_each_inserted_sw_location ([&] (bp_location &bl)
    {
      struct vornarch *arch = (bl.vornarch != nullptr
			       ? bl.vornarch : target_vornarch ());
      one_breakpoint_xfer_memory (readbuf, writebuf, writebuf_org, memaddr,
				  len, &bl.target_info, arch);
    });
}

int
remove_breakpoints ()
{
  int val = 0;
  for_each_inserted_sw_location ([&val] (bp_location &bl)
    {
      struct vornarch *arch = (bl.vornarch != nullptr
			       ? bl.vornarch : target_vornarch ());
      if (target_remove_breakpoint (arch, &bl.target_info,
				    REMOVE_BREAKPOINT) == 0)
	bl.inserted = false;
      else
	val = 1;
    });
  return val;
}

/* Run control's breakpoint services: planting, the stop chain and its
   verdict, momentary and single-step breakpoints.  */

static const address_space *
location_aspace (const bp_location &bl)
{
  return bl.pspace != nullptr ? bl.pspace->aspace : nullptr;
}

static struct vornarch *
location_arch (const bp_location &bl)
{
  return bl.vornarch != nullptr ? bl.vornarch : target_vornarch ();
}

static void
remove_location (bp_location &bl)
{
  if (!target_has_execution ())
    {
      bl.inserted = false;
      return;
    }
  if (target_remove_breakpoint (location_arch (bl), &bl.target_info,
				REMOVE_BREAKPOINT) == 0)
    bl.inserted = false;
}

template<typename Func>
static void
for_each_location (Func func)
{
  for (auto &b : breakpoint_chain)
    for (bp_location &bl : b->locations)
      func (*b, bl);
}

int
breakpoint_address_match (const address_space *aspace1, CORE_ADDR addr1,
			  const address_space *aspace2, CORE_ADDR addr2)
{
  return (aspace1 == nullptr || aspace2 == nullptr || aspace1 == aspace2)
	 && addr1 == addr2;
}

enum breakpoint_here
breakpoint_here_p (const address_space *aspace, CORE_ADDR pc)
{
  bool any = false;
  bool permanent = false;
  for_each_location ([&] (breakpoint &b, bp_location &bl)
    {
      if (!b.enable_state || !bl.enabled || b.type == bp_single_step)
	return;
      if (!breakpoint_address_match (location_aspace (bl), bl.address,
				     aspace, pc))
	return;
      any = true;
      permanent |= bl.permanent;
    });
  if (permanent)
    return permanent_breakpoint_here;
  return any ? ordinary_breakpoint_here : no_breakpoint_here;
}

static int
inserted_here (const address_space *aspace, CORE_ADDR pc, bool single_step)
{
  int found = 0;
  for_each_location ([&] (breakpoint &b, bp_location &bl)
    {
      if (bl.inserted
	  && (!single_step || b.type == bp_single_step)
	  && bl.loc_type == bp_loc_software_breakpoint
	  && breakpoint_address_match (location_aspace (bl), bl.address,
				       aspace, pc))
	found = 1;
    });
  return found;
}

int
breakpoint_inserted_here_p (const address_space *aspace, CORE_ADDR pc)
{
  return inserted_here (aspace, pc, false);
}

int
software_breakpoint_inserted_here_p (const address_space *aspace,
				     CORE_ADDR pc)
{
  return inserted_here (aspace, pc, false);
}

int
hardware_breakpoint_inserted_here_p (const address_space *, CORE_ADDR)
{
  return 0;
}

int
moribund_breakpoint_here_p (const address_space *, CORE_ADDR)
{
  return 0;
}

int
single_step_breakpoint_inserted_here_p (const address_space *aspace,
					CORE_ADDR pc)
{
  return inserted_here (aspace, pc, true);
}

int
breakpoint_in_range_p (const address_space *aspace, CORE_ADDR addr,
		       ULONGEST len)
{
  int found = 0;
  for_each_location ([&] (breakpoint &, bp_location &bl)
    {
      if (bl.inserted
	  && (location_aspace (bl) == nullptr || aspace == nullptr
	      || location_aspace (bl) == aspace)
	  && bl.address >= addr && bl.address - addr < len)
	found = 1;
    });
  return found;
}

/* Whether BL may be planted now: not at the instruction a thread steps
   past in line, except that thread's own single-step breakpoints.  */

static bool
should_be_inserted (breakpoint &b, bp_location &bl)
{
  if (!b.enable_state || !bl.enabled || bl.permanent || bl.pspace == nullptr)
    return false;
  if (bl.pspace->breakpoints_not_allowed)
    return false;
  if (stepping_past_instruction_at (bl.pspace->aspace, bl.address)
      && !(b.type == bp_single_step
	   && thread_is_stepping_over_breakpoint (b.thread)))
    {
      infrun_debug_printf ("skipping breakpoint: stepping past insn at: %s",
			   paddress (location_arch (bl), bl.address));
      return false;
    }
  return true;
}

static void
insert_location (breakpoint &b, bp_location &bl)
{
  struct vornarch *arch = location_arch (bl);
  CORE_ADDR addr = bl.address;
  bl.target_info.reqstd_address = addr;
  bl.target_info.kind = vornarch_breakpoint_kind_from_pc (arch, &addr);
  bl.target_info.placed_address = addr;
  if (target_insert_breakpoint (arch, &bl.target_info) != 0)
    error (_("Cannot insert breakpoint %d.\n\
Cannot access memory at address %s\n"),
	   b.number, paddress (arch, bl.address));
  bl.inserted = true;
}

bool
breakpoints_should_be_inserted_now ()
{
  /* Breakpoints stay in while any thread runs.  */
  if (!target_has_execution ())
    return false;
  for (thread_info *tp : all_non_exited_threads ())
    if (tp->executing ())
      return true;
  return false;
}

void
insert_breakpoints ()
{
  if (!target_has_execution ())
    return;
  for_each_location ([] (breakpoint &b, bp_location &bl)
    {
      if (bl.pspace != current_program_space)
	return;
      if (bl.inserted && !should_be_inserted (b, bl))
	remove_location (bl);
      else if (!bl.inserted && should_be_inserted (b, bl))
	insert_location (b, bl);
    });
}

void
remove_breakpoints_inf (inferior *inf)
{
  for_each_location ([inf] (breakpoint &, bp_location &bl)
    {
      if (bl.inserted && bl.pspace == inf->pspace)
	remove_location (bl);
    });
}

void
mark_breakpoints_out ()
{
  for_each_location ([] (breakpoint &, bp_location &bl)
    {
      if (bl.pspace == current_program_space)
	bl.inserted = false;
    });
}

static bool
momentary_type_p (enum bptype type)
{
  switch (type)
    {
    case bp_single_step:
    case bp_until:
    case bp_finish:
    case bp_longjmp:
    case bp_longjmp_resume:
    case bp_exception_resume:
    case bp_step_resume:
    case bp_hp_step_resume:
    case bp_call_dummy:
    case bp_std_terminate:
      return true;
    default:
      return false;
    }
}

void
breakpoint_init_inferior (enum inf_context context)
{
  mark_breakpoints_out ();
  /* Momentary breakpoints belong to the process that is gone; their
     owners drop their references as they see the new process.  */
  if (context == inf_starting || context == inf_execd)
    for (auto &b : breakpoint_chain)
      if (momentary_type_p (b->type))
	b->disposition = disp_del_at_next_stop;
}

void
update_breakpoints_after_exec ()
{
}

int
detach_breakpoints (ptid_t ptid)
{
  /* A forked child has the parent's breakpoint instructions in its copy
     of the memory: write the saved bytes back there.  */
  scoped_restore_current_thread restore;
  inferior *inf = current_inferior ();
  scoped_restore save_ptid = make_scoped_restore (&inferior_ptid, ptid);
  int val = 0;
  for_each_location ([&] (breakpoint &, bp_location &bl)
    {
      if (bl.inserted && bl.pspace == inf->pspace)
	val |= target_remove_breakpoint (location_arch (bl), &bl.target_info,
					 DETACH_BREAKPOINT);
    });
  return val;
}

void
breakpoint_retire_moribund ()
{
}

breakpoint_up
set_momentary_breakpoint (struct vornarch *arch, struct symtab_and_line sal,
			  struct frame_id frame_id, enum bptype type)
{
  auto b = std::make_unique<breakpoint> ();
  b->number = 0;
  b->type = type;
  b->disposition = disp_donttouch;
  b->frame_id = frame_id;
  if (inferior_ptid != null_ptid)
    b->thread = inferior_thread ()->global_num;
  bp_location loc (sal.pc, sal.pspace != nullptr ? sal.pspace
						 : current_program_space);
  loc.vornarch = arch;
  b->locations.push_back (loc);
  breakpoint *raw = b.get ();
  breakpoint_chain.push_back (std::move (b));
  return breakpoint_up (raw);
}

breakpoint_up
set_momentary_breakpoint_at_pc (struct vornarch *arch, CORE_ADDR pc,
				enum bptype type)
{
  symtab_and_line sal;
  sal.pc = pc;
  sal.pspace = current_program_space;
  return set_momentary_breakpoint (arch, sal, null_frame_id, type);
}

struct breakpoint *
clone_momentary_breakpoint (struct breakpoint *orig)
{
  if (orig == nullptr)
    return nullptr;
  auto b = std::make_unique<breakpoint> (*orig);
  for (bp_location &bl : b->locations)
    {
      bl.inserted = false;
      bl.enabled = false;
    }
  breakpoint *raw = b.get ();
  breakpoint_chain.push_back (std::move (b));
  return raw;
}

void
breakpoint_re_set_thread (struct breakpoint *b)
{
  if (b != nullptr && b->thread != -1 && inferior_ptid != null_ptid)
    b->thread = inferior_thread ()->global_num;
}

void
insert_single_step_breakpoint (struct vornarch *arch,
			       const address_space *aspace, CORE_ADDR pc)
{
  thread_info *tp = inferior_thread ();
  if (tp->control.single_step_breakpoints == nullptr)
    {
      auto b = std::make_unique<breakpoint> ();
      b->type = bp_single_step;
      b->thread = tp->global_num;
      tp->control.single_step_breakpoints = b.get ();
      breakpoint_chain.push_back (std::move (b));
    }
  breakpoint *b = tp->control.single_step_breakpoints;
  bp_location loc (pc, current_program_space);
  loc.vornarch = arch;
  b->locations.push_back (loc);
  insert_location (*b, b->locations.back ());
}

int
insert_single_step_breakpoints (struct vornarch *arch)
{
  regcache *regcache = get_current_regcache ();
  std::vector<CORE_ADDR> next_pcs
    = vornarch_software_single_step (arch, regcache);
  for (CORE_ADDR pc : next_pcs)
    insert_single_step_breakpoint (arch, regcache->aspace (), pc);
  return !next_pcs.empty ();
}

static bpstat *
chain_at (const address_space *aspace, CORE_ADDR pc, thread_info *thread)
{
  bpstat *head = nullptr;
  bpstat **tail = &head;
  for (auto &b : breakpoint_chain)
    {
      if (!b->enable_state || b->type == bp_single_step)
	continue;
      for (bp_location &bl : b->locations)
	{
	  if (!bl.enabled
	      || !breakpoint_address_match (location_aspace (bl), bl.address,
					    aspace, pc))
	    continue;
	  if (thread != nullptr && b->thread != -1
	      && b->thread != thread->global_num)
	    continue;
	  bpstat *bs = new bpstat;
	  bs->breakpoint_at = b.get ();
	  bs->breakpoint_number = b->number;
	  *tail = bs;
	  tail = &bs->next;
	  break;
	}
    }
  return head;
}

bpstat *
build_bpstat_chain (const address_space *aspace, CORE_ADDR pc,
		    const target_waitstatus &ws)
{
  return chain_at (aspace, pc, nullptr);
}

bpstat *
bpstat_stop_status (const address_space *aspace, CORE_ADDR pc,
		    thread_info *thread, const target_waitstatus &ws,
		    bpstat *stop_chain)
{
  if (stop_chain == nullptr)
    stop_chain = chain_at (aspace, pc, thread);
  for (bpstat *bs = stop_chain; bs != nullptr; bs = bs->next)
    {
      breakpoint *b = bs->breakpoint_at;
      if (b->thread != -1 && thread != nullptr
	  && b->thread != thread->global_num)
	continue;
      bs->stop = true;
      bs->print = b->number > 0;
      /* A momentary breakpoint tied to a frame stops only there.  */
      if (momentary_type_p (b->type) && b->frame_id != null_frame_id
	  && b->frame_id != get_stack_frame_id (get_current_frame ()))
	bs->stop = false;
    }
  return stop_chain;
}

bpstat *
bpstat_stop_status_nowatch (const address_space *aspace, CORE_ADDR pc,
			    thread_info *thread, const target_waitstatus &ws)
{
  return bpstat_stop_status (aspace, pc, thread, ws);
}

bool
bpstat_explains_signal (bpstat *chain, enum vorn_signal sig)
{
  for (bpstat *bs = chain; bs != nullptr; bs = bs->next)
    if (sig == VORN_SIGNAL_TRAP)
      return true;
  return false;
}

bool
bpstat_causes_stop (bpstat *chain)
{
  for (bpstat *bs = chain; bs != nullptr; bs = bs->next)
    if (bs->stop)
      return true;
  return false;
}

void
bpstat_clear (bpstat **chain)
{
  while (*chain != nullptr)
    {
      bpstat *next = (*chain)->next;
      delete *chain;
      *chain = next;
    }
}

bpstat *
bpstat_copy (bpstat *chain)
{
  bpstat *head = nullptr;
  bpstat **tail = &head;
  for (bpstat *bs = chain; bs != nullptr; bs = bs->next)
    {
      bpstat *copy = new bpstat (*bs);
      copy->next = nullptr;
      *tail = copy;
      tail = &copy->next;
    }
  return head;
}

int
bpstat_num (bpstat **chain, int *num)
{
  if (*chain == nullptr)
    return 0;
  bpstat *bs = *chain;
  *chain = bs->next;
  bool exists = false;
  for (auto &b : breakpoint_chain)
    if (b.get () == bs->breakpoint_at)
      exists = true;
  if (!exists)
    return -1;
  *num = bs->breakpoint_number;
  return 1;
}

enum print_stop_action
bpstat_print (bpstat *chain, int kind)
{
  return PRINT_UNKNOWN;
}

void
bpstat_run_callbacks (bpstat *chain)
{
  for (bpstat *bs = chain; bs != nullptr; bs = bs->next)
    if (bs->breakpoint_at != nullptr
	&& bs->breakpoint_at->type == bp_jit_event
	&& !bs->breakpoint_at->locations.empty ())
      handle_jit_event (bs->breakpoint_at->locations[0].address);
}

bool
bpstat_should_step ()
{
  return false;
}

void
breakpoint_auto_delete (bpstat *chain)
{
  std::vector<breakpoint *> doomed;
  for (auto &b : breakpoint_chain)
    if (b->disposition == disp_del_at_next_stop)
      doomed.push_back (b.get ());
  for (bpstat *bs = chain; bs != nullptr; bs = bs->next)
    if (bs->stop && bs->breakpoint_at != nullptr
	&& bs->breakpoint_at->disposition == disp_del)
      doomed.push_back (bs->breakpoint_at);
  for (breakpoint *b : doomed)
    for (auto &live : breakpoint_chain)
      if (live.get () == b)
	{
	  delete_breakpoint (b);
	  break;
	}
}

int
watchpoints_triggered (const target_waitstatus &ws)
{
  return 0;
}

bool
pc_at_non_inline_function (const address_space *aspace, CORE_ADDR pc,
			   const target_waitstatus &ws)
{
  return false;
}

void
check_longjmp_breakpoint_for_call_dummy (thread_info *tp)
{
}

int
catch_syscall_enabled ()
{
  return 0;
}

bool
catching_syscall_number (int syscall_number)
{
  return false;
}
