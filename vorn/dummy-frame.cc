// Dummy frames of inferior calls: one process-wide stack of the calls in
// progress, newest first, and the unwinder that gives a call's frame the
// registers its thread had before the call.

#include "vorn/defs.h"
#include "vorn/dummy-frame.h"

#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/frame-unwind.h"
#include "vorn/infrun.h"
#include "vorn/observable.h"
#include "vorn/regcache.h"
#include "vorn/thread.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"

struct dummy_frame_id
{
  frame_id id;
  thread_info *thread;
};

static bool
dummy_frame_id_eq (const dummy_frame_id &a, const dummy_frame_id &b)
{
  return a.id == b.id && a.thread == b.thread;
}

struct dummy_frame_dtor_list
{
  dummy_frame_dtor_list *next;
  dummy_frame_dtor_ftype *dtor;
  void *dtor_data;
};

struct dummy_frame
{
  dummy_frame *next;
  dummy_frame_id id;
  infcall_suspend_state *caller_state;
  dummy_frame_dtor_list *dtor_list;
};

static dummy_frame *dummy_frame_stack;

void
dummy_frame_push (infcall_suspend_state *caller_state,
		  const frame_id *dummy_id, thread_info *thread)
{
  dummy_frame *dummy = new dummy_frame {};
  dummy->caller_state = caller_state;
  dummy->id.id = *dummy_id;
  dummy->id.thread = thread;
  dummy->next = dummy_frame_stack;
  dummy_frame_stack = dummy;
}

/* The link that points at the entry with key ID, or null.  */

static dummy_frame **
lookup_dummy_frame (const dummy_frame_id &id)
{
  for (dummy_frame **dp = &dummy_frame_stack; *dp != nullptr;
       dp = &(*dp)->next)
    if (dummy_frame_id_eq ((*dp)->id, id))
      return dp;
  return nullptr;
}

/* Run the clean-ups of *DUMMY_PTR with ENTRY_POPPED, unlink and free the
   entry; its saved state is the caller's to restore or release.  */

static infcall_suspend_state *
remove_dummy_frame (dummy_frame **dummy_ptr, int entry_popped)
{
  dummy_frame *dummy = *dummy_ptr;
  while (dummy->dtor_list != nullptr)
    {
      dummy_frame_dtor_list *list = dummy->dtor_list;
      dummy->dtor_list = list->next;
      list->dtor (list->dtor_data, entry_popped);
      delete list;
    }
  *dummy_ptr = dummy->next;

  /* The breakpoint the call was to return to goes with its frame.  */
  for (;;)
    {
      breakpoint *found = nullptr;
      for (breakpoint *b : all_breakpoints ())
	if (b->type == bp_call_dummy && b->frame_id == dummy->id.id
	    && b->thread == dummy->id.thread->global_num)
	  {
	    found = b;
	    break;
	  }
      if (found == nullptr)
	break;
      delete_breakpoint (found);
    }

  infcall_suspend_state *state = dummy->caller_state;
  delete dummy;
  return state;
}

void
dummy_frame_pop (frame_id dummy_id, thread_info *thread)
{
  dummy_frame_id id = { dummy_id, thread };
  dummy_frame **dp = lookup_dummy_frame (id);
  vorn_assert (dp != nullptr);
  vorn_assert ((*dp)->id.thread == inferior_thread ());

  /* The clean-ups run before the state comes back.  */
  restore_infcall_suspend_state (remove_dummy_frame (dp, 1));
  reinit_frame_cache ();
}

void
dummy_frame_discard (frame_id dummy_id, thread_info *thread)
{
  dummy_frame_id id = { dummy_id, thread };
  dummy_frame **dp = lookup_dummy_frame (id);
  if (dp != nullptr)
    discard_infcall_suspend_state (remove_dummy_frame (dp, 0));
}

void
register_dummy_frame_dtor (frame_id dummy_id, thread_info *thread,
			   dummy_frame_dtor_ftype *dtor, void *dtor_data)
{
  dummy_frame_id id = { dummy_id, thread };
  dummy_frame **dp = lookup_dummy_frame (id);
  vorn_assert (dp != nullptr);
  (*dp)->dtor_list = new dummy_frame_dtor_list { (*dp)->dtor_list, dtor,
						 dtor_data };
}

int
find_dummy_frame_dtor (dummy_frame_dtor_ftype *dtor, void *dtor_data)
{
  for (dummy_frame *dummy = dummy_frame_stack; dummy != nullptr;
       dummy = dummy->next)
    for (dummy_frame_dtor_list *list = dummy->dtor_list; list != nullptr;
	 list = list->next)
      if (list->dtor == dtor && list->dtor_data == dtor_data)
	return 1;
  return 0;
}

/* A started or attached process leaves no call in progress.  */

static void
cleanup_dummy_frames (inferior *inf)
{
  while (dummy_frame_stack != nullptr)
    discard_infcall_suspend_state (remove_dummy_frame (&dummy_frame_stack,
						       0));
}

/* The unwinder.  */

struct dummy_frame_cache
{
  frame_id this_id;
  readonly_detached_regcache *prev_regcache;
};

static int
dummy_frame_sniffer (const struct frame_unwind *self,
		     frame_info_ptr this_frame, void **this_prologue_cache)
{
  /* Most frames are no calls: ask the architecture only when there are
     calls at all.  */
  if (dummy_frame_stack == nullptr)
    return 0;

  dummy_frame_id dummy_id
    = { vornarch_dummy_id (get_frame_arch (this_frame), this_frame),
	inferior_thread () };
  for (dummy_frame *dummy = dummy_frame_stack; dummy != nullptr;
       dummy = dummy->next)
    if (dummy_frame_id_eq (dummy->id, dummy_id))
      {
	dummy_frame_cache *cache = FRAME_OBSTACK_ZALLOC<dummy_frame_cache> ();
	cache->prev_regcache
	  = get_infcall_suspend_state_regcache (dummy->caller_state);
	cache->this_id = dummy_id.id;
	*this_prologue_cache = cache;
	return 1;
      }
  return 0;
}

static struct value *
dummy_frame_prev_register (frame_info_ptr this_frame,
			   void **this_prologue_cache, int regnum)
{
  dummy_frame_cache *cache
    = static_cast<dummy_frame_cache *> (*this_prologue_cache);
  vorn_assert (cache != nullptr);

  struct vornarch *arch = get_frame_arch (this_frame);
  struct value *reg_val = value_zero (register_type (arch, regnum), not_lval);
  /* Pseudo registers are computed from the saved raw ones.  */
  cache->prev_regcache->cooked_read (regnum,
				     value_contents_writeable (reg_val)
				       .data ());
  return reg_val;
}

static void
dummy_frame_this_id (frame_info_ptr this_frame, void **this_prologue_cache,
		     struct frame_id *this_id)
{
  dummy_frame_cache *cache
    = static_cast<dummy_frame_cache *> (*this_prologue_cache);
  vorn_assert (cache != nullptr);
  *this_id = cache->this_id;
}

const struct frame_unwind dummy_frame_unwind = {
  "dummy",
  DUMMY_FRAME,
  default_frame_unwind_stop_reason,
  dummy_frame_this_id,
  dummy_frame_prev_register,
  nullptr,
  dummy_frame_sniffer,
  nullptr,
  nullptr,
};

struct frame_id
default_dummy_id (struct vornarch *vornarch, frame_info_ptr this_frame)
{
  return frame_id_build (get_frame_sp (this_frame), get_frame_pc (this_frame));
}

static void
fprint_dummy_frames (struct ui_file *file)
{
  for (dummy_frame *s = dummy_frame_stack; s != nullptr; s = s->next)
    vorn_printf (file, "%s: id=%s, ptid=%s\n", host_address_to_string (s),
		 s->id.id.to_string ().c_str (),
		 s->id.thread->ptid.to_string ().c_str ());
}

static void
maintenance_print_dummy_frames (const char *args, int from_tty)
{
  if (args == nullptr)
    fprint_dummy_frames (vorn_stdout);
  else
    {
      stdio_file file;
      if (!file.open (args, "w"))
	perror_with_name (_("maintenance print dummy-frames"));
      fprint_dummy_frames (&file);
    }
}

void _initialize_dummy_frame ();
void
_initialize_dummy_frame ()
{
  add_cmd ("dummy-frames", class_maintenance, maintenance_print_dummy_frames,
	   _("Print the contents of the internal dummy-frame stack."),
	   &maintenanceprintlist);

  vorn::observers::inferior_created.attach (cleanup_dummy_frames,
					    "dummy-frame");
}
