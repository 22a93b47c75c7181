// Watchpoints: the watched ranges of an expression and their planting
// (hardware where the target can, single-stepping otherwise), the scope
// of a watchpoint (frame, thread and GPU lane), the check at a stop, the
// watch commands and the watchpoint-scope breakpoint of a local.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-style.h"
#include "vorn/completer.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/tid-parse.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* Planting.  */

bool
is_masked_watchpoint (const breakpoint *b)
{
  return dynamic_cast<const masked_watchpoint *> (b) != nullptr;
}

int
watchpoint::insert_location (bp_location *bl)
{
  int length = exact ? 1 : bl->length;
  return target_insert_watchpoint (bl->address, length, bl->watchpoint_type,
				   cond_exp.get ());
}

int
watchpoint::remove_location (bp_location *bl, enum remove_bp_reason reason)
{
  int length = exact ? 1 : bl->length;
  return target_remove_watchpoint (bl->address, length, bl->watchpoint_type,
				   cond_exp.get ());
}

int
watchpoint::resources_needed (const bp_location *bl)
{
  int length = exact ? 1 : bl->length;
  return target_region_ok_for_hw_watchpoint (bl->address, length);
}

int
masked_watchpoint::insert_location (bp_location *bl)
{
  return target_insert_mask_watchpoint (bl->address, hw_wp_mask,
					bl->watchpoint_type);
}

int
masked_watchpoint::remove_location (bp_location *bl,
				    enum remove_bp_reason reason)
{
  return target_remove_mask_watchpoint (bl->address, hw_wp_mask,
					bl->watchpoint_type);
}

int
masked_watchpoint::resources_needed (const bp_location *bl)
{
  return target_masked_watch_num_registers (bl->address, hw_wp_mask);
}

int
watchpoint::breakpoint_hit (const bp_location *bl,
			    const address_space *aspace, CORE_ADDR bp_addr,
			    const target_waitstatus &ws)
{
  /* A trap from a breakpoint elsewhere is not this watchpoint's.  */
  if (is_hardware_watchpoint (this)
      && watchpoint_triggered == watch_triggered_no)
    return 0;
  return 1;
}

bool
watchpoint::works_in_software_mode () const
{
  return type == bp_watchpoint || type == bp_hardware_watchpoint;
}

bool
masked_watchpoint::works_in_software_mode () const
{
  return false;
}

bool
watchpoint::explains_signal (enum vorn_signal sig)
{
  /* A software watchpoint is checked after each single step, whose stop
     is a trap.  */
  if (type == bp_watchpoint && sig != VORN_SIGNAL_TRAP)
    return false;
  return true;
}

bool
watchpoint_locations_match (const bp_location *loc1, const bp_location *loc2)
{
  watchpoint *w1 = static_cast<watchpoint *> (loc1->owner);
  watchpoint *w2 = static_cast<watchpoint *> (loc2->owner);

  vorn_assert (w1 != nullptr);
  vorn_assert (w2 != nullptr);

  /* A condition the target evaluates in hardware needs its own
     planting.  */
  if ((w1->cond_exp
       && target_can_accel_watchpoint_condition (loc1->address,
						 loc1->length,
						 loc1->watchpoint_type,
						 w1->cond_exp.get ()))
      || (w2->cond_exp
	  && target_can_accel_watchpoint_condition (loc2->address,
						    loc2->length,
						    loc2->watchpoint_type,
						    w2->cond_exp.get ())))
    return false;

  /* The kind, not the planted type: a read watchpoint planted for
     accesses still matches another read watchpoint.  */
  return (loc1->owner->type == loc2->owner->type
	  && loc1->pspace->aspace == loc2->pspace->aspace
	  && loc1->address == loc2->address
	  && loc1->length == loc2->length);
}

/* Scope.  */

bool
watchpoint_in_thread_and_simd_lane_scope (watchpoint *w)
{
  if (w->pspace != current_program_space)
    return false;
  if (w->watchpoint_thread == null_ptid)
    return true;
  if (w->watchpoint_thread != inferior_ptid)
    return false;
  thread_info *tp = inferior_thread ();
  if (tp->executing ())
    return false;
  return (w->watchpoint_simd_lane == -1
	  || w->watchpoint_simd_lane == tp->current_simd_lane ());
}

void
ensure_address_context (struct vornarch *arch, CORE_ADDR addr,
			ptid_t *thread_ptid, int *simd_lane)
{
  enum address_scope scope = vornarch_address_scope (arch, addr);

  if (scope == ADDRESS_SCOPE_THREAD || scope == ADDRESS_SCOPE_LANE)
    {
      if (inferior_ptid == null_ptid)
	error (_("Address %s requires a selected thread"),
	       paspace_and_addr (arch, addr).c_str ());
      *thread_ptid = inferior_ptid;

      if (scope == ADDRESS_SCOPE_LANE)
	{
	  int lane = inferior_thread ()->current_simd_lane ();
	  if (lane == -1)
	    error (_("Address %s requires a selected SIMD lane"),
		   paspace_and_addr (arch, addr).c_str ());
	  *simd_lane = lane;
	}
      else
	*simd_lane = -1;
    }
  else
    {
      *thread_ptid = null_ptid;
      *simd_lane = -1;
    }
}

void
watchpoint_del_at_next_stop (watchpoint *w)
{
  if (w->related_breakpoint != w)
    {
      vorn_assert (w->related_breakpoint->type == bp_watchpoint_scope);
      vorn_assert (w->related_breakpoint->related_breakpoint == w);
      w->related_breakpoint->disposition = disp_del_at_next_stop;
      w->related_breakpoint->related_breakpoint = w->related_breakpoint;
      w->related_breakpoint = w;
    }
  w->disposition = disp_del_at_next_stop;
}

/* The bits of VAL the watchpoint watches, when it watches a bit-field.  */

static struct value *
extract_bitfield_from_watchpoint_value (watchpoint *w, struct value *val)
{
  struct value *bit_val;

  if (val == nullptr)
    return nullptr;

  bit_val = allocate_value (value_type (val));

  unpack_value_bitfield (bit_val, w->val_bitpos, w->val_bitsize,
			 value_contents_for_printing (val).data (),
			 value_offset (val), val);

  return bit_val;
}

void
watchpoint_value_print (struct value *val, struct ui_file *stream)
{
  if (val == nullptr)
    fprintf_styled (stream, metadata_style.style (), _("<unreadable>"));
  else
    {
      struct value_print_options opts;
      get_user_print_options (&opts);
      value_print (val, stream, &opts);
    }
}

/* Whether the frame of W's expression still exists; selects it.  */

static bool
watchpoint_frame_in_scope (watchpoint *w, bool check_block)
{
  if (w->exp_valid_block == nullptr)
    return true;

  frame_info_ptr fr = frame_find_by_id (w->watchpoint_frame);
  if (fr == nullptr)
    return false;

  if (check_block)
    {
      struct symbol *function = get_frame_function (fr);
      if (function == nullptr
	  || !contained_in (w->exp_valid_block, function->value_block ()))
	return false;
    }

  select_frame (fr);
  return true;
}

/* Whether the program is in the epilogue of the current frame, where
   its frame is half torn down.  */

static bool
in_epilogue_now ()
{
  frame_info_ptr fr = get_current_frame ();
  struct vornarch *frame_arch = get_frame_arch (fr);
  CORE_ADDR frame_pc = get_frame_pc (fr);
  return vornarch_stack_frame_destroyed_p (frame_arch, frame_pc);
}

/* Keeping the locations in step.  */

void
update_watchpoint (watchpoint *b, bool reparse)
{
  bool within_current_scope;

  if (!watchpoint_in_thread_and_simd_lane_scope (b))
    return;

  if (b->disposition == disp_del_at_next_stop)
    return;

  vorn::optional<scoped_restore_selected_frame> restore_frame;

  if (b->exp_valid_block == nullptr)
    within_current_scope = true;
  else
    {
      if (in_epilogue_now ())
	return;

      restore_frame.emplace ();
      within_current_scope = watchpoint_frame_in_scope (b, false);
    }

  /* The old locations are dropped by the next rebuild of the list.  */
  b->loc = nullptr;

  if (within_current_scope && reparse)
    {
      const char *s;

      b->exp.reset ();
      s = (b->exp_string_reparse
	   ? b->exp_string_reparse.get ()
	   : b->exp_string.get ());
      b->exp = parse_exp_1 (&s, 0, b->exp_valid_block, 0);
      b->val = nullptr;
      b->val_valid = false;

      if (b->cond_string != nullptr)
	{
	  b->cond_exp.reset ();

	  s = b->cond_string.get ();
	  b->cond_exp = parse_exp_1 (&s, 0, b->cond_exp_valid_block, 0);
	}
    }

  /* Without a process only the value is known, not where it lives.  */
  if (!target_has_execution ())
    {
      if (!can_use_hw_watchpoints)
	{
	  if (b->works_in_software_mode ())
	    b->type = bp_watchpoint;
	  else
	    error (_("Can't set read/access watchpoint when "
		     "hardware watchpoints are disabled."));
	}
    }
  else if (within_current_scope && b->exp)
    {
      std::vector<value_ref_ptr> val_chain;
      struct value *v, *result;
      struct program_space *frame_pspace;

      fetch_subexp_value (b->exp.get (), b->exp->op.get (), &v, &result,
			  &val_chain, false);

      if (!b->val_valid && !is_masked_watchpoint (b))
	{
	  if (b->val_bitsize != 0)
	    v = extract_bitfield_from_watchpoint_value (b, v);
	  b->val = release_value (v);
	  b->val_valid = true;
	}

      frame_pspace = get_frame_program_space (get_selected_frame (nullptr));

      vorn_assert (!val_chain.empty ());
      bool software = false;
      int reg_cnt = 0;
      bool hw_possible = can_use_hw_watchpoints != 0;

      for (const value_ref_ptr &iter : val_chain)
	{
	  v = iter.get ();

	  /* A value never fetched does not matter to the result.  */
	  if (v != val_chain[0].get () && value_lazy (v))
	    continue;

	  enum lval_type lval = VALUE_LVAL (v);
	  if (lval == lval_register
	      || (lval != not_lval && lval != lval_computed
		  && lval != lval_memory && !deprecated_value_modifiable (v)))
	    {
	      software = true;
	      break;
	    }

	  struct type *vtype = check_typedef (value_type (v));

	  /* A struct or array met on the way is not watched whole: its
	     members that matter are in the chain themselves.  */
	  if (v != result
	      && (vtype->code () == TYPE_CODE_STRUCT
		  || vtype->code () == TYPE_CODE_ARRAY))
	    continue;

	  int bitpos = 0, bitsize = 0;
	  if (value_bitsize (v) != 0)
	    {
	      bitpos = value_bitpos (v);
	      bitsize = value_bitsize (v);
	    }
	  else if (v == result && b->val_bitsize != 0)
	    {
	      bitpos = b->val_bitpos;
	      bitsize = b->val_bitsize;
	    }

	  int len = (bitsize != 0
		     ? ((bitpos % 8) + bitsize + 7) / 8
		     : value_type (v)->length ());

	  std::vector<addr_range> ranges;
	  if (lval == lval_memory)
	    ranges.push_back ({ value_address (v) + bitpos / 8,
				(size_t) len });
	  else if (lval == lval_computed)
	    {
	      const struct lval_funcs *funcs = value_computed_funcs (v);
	      if (funcs->mem_addr_ranges == nullptr
		  || !funcs->mem_addr_ranges (v, &ranges))
		{
		  software = true;
		  break;
		}
	    }
	  else
	    continue;

	  struct vornarch *arch = value_type (v)->arch ();
	  for (const addr_range &range : ranges)
	    {
	      std::vector<addr_range> aliases
		= vornarch_get_watchable_aliases (arch, b->watchpoint_thread,
						  b->watchpoint_simd_lane,
						  range);
	      if (aliases.empty ())
		{
		  software = true;
		  break;
		}

	      for (const addr_range &alias : aliases)
		{
		  if (hw_possible)
		    {
		      int num_regs = target_region_ok_for_hw_watchpoint
			(alias.start, alias.length);
		      if (!num_regs)
			hw_possible = false;
		      else
			reg_cnt += num_regs;
		    }

		  enum target_hw_bp_type type;
		  if (b->type == bp_read_watchpoint)
		    type = hw_read;
		  else if (b->type == bp_access_watchpoint)
		    type = hw_access;
		  else
		    type = hw_write;

		  bp_location *loc = b->allocate_location ();
		  bp_location **tmp = &b->loc;
		  while (*tmp != nullptr)
		    tmp = &((*tmp)->next);
		  *tmp = loc;
		  loc->vornarch = arch;
		  loc->pspace = frame_pspace;
		  loc->address
		    = vornarch_remove_non_address_bits (loc->vornarch,
							alias.start);
		  loc->length = alias.length;
		  loc->watchpoint_type = type;
		}
	      if (software)
		break;
	    }
	  if (software)
	    break;
	}

      if (!software && reg_cnt && hw_possible)
	{
	  int i, other_type_used, target_resources_ok = 0;
	  enum bptype type;

	  b->exact = 0;

	  type = b->type;
	  if (type == bp_watchpoint)
	    type = bp_hardware_watchpoint;

	  /* The resources of the other watchpoints of this kind, and of
	     this one when it is enabled.  */
	  i = 0;
	  other_type_used = 0;
	  for (breakpoint *bpt : all_breakpoints ())
	    {
	      if (bpt == b)
		continue;
	      if (bpt->type == type)
		i += hw_watchpoint_use_count (bpt);
	      else if (is_hardware_watchpoint (bpt))
		other_type_used = 1;
	    }
	  if (b->enable_state == bp_enabled)
	    {
	      enum bptype orig_type = b->type;
	      b->type = type;
	      i += hw_watchpoint_use_count (b);
	      b->type = orig_type;
	    }

	  target_resources_ok
	    = target_can_use_hardware_watchpoint (type, i, other_type_used);
	  if (target_resources_ok <= 0)
	    {
	      bool sw_mode = b->works_in_software_mode ();

	      if (target_resources_ok == 0 && !sw_mode)
		error (_("Target does not support this type of "
			 "hardware watchpoint."));
	      else if (target_resources_ok < 0 && !sw_mode)
		error (_("There are not enough available hardware "
			 "resources for this watchpoint."));

	      software = true;
	    }
	  else
	    {
	      b->type = type;
	      for (bp_location *bl : b->locations ())
		bl->loc_type = bp_loc_hardware_watchpoint;
	    }
	}
      else
	software = true;

      if (software)
	{
	  if (!b->works_in_software_mode ())
	    {
	      if (!can_use_hw_watchpoints)
		error (_("Can't set read/access watchpoint when "
			 "hardware watchpoints are disabled."));
	      else
		error (_("Expression cannot be implemented with "
			 "read/access watchpoint."));
	    }
	  b->type = bp_watchpoint;
	  for (bp_location *bl : b->locations ())
	    bl->loc_type = bp_loc_software_watchpoint;
	  /* A software watchpoint is checked after every step even
	     without memory to watch.  */
	  if (b->loc == nullptr)
	    add_dummy_location (b, frame_pspace);
	}
    }
  else if (!within_current_scope)
    {
      vorn_printf (_("\
Watchpoint %d deleted because the program has left the block\n\
in which its expression is valid.\n"),
		   b->number);
      watchpoint_del_at_next_stop (b);
    }
}

void
watchpoint::re_set ()
{
  /* A watchpoint on a local of an unloaded library is dropped at the
     next check; the expression is parsed again here.  */
  try
    {
      update_watchpoint (this, true);
    }
  catch (const vorn_exception_error &ex)
    {
      exception_fprintf (vorn_stderr, ex,
			 "Unable to re-set watchpoint %d: ", number);
    }
}

/* The check at a stop.  */

enum wp_check_result
{
  WP_DELETED = 1,
  WP_VALUE_CHANGED = 2,
  WP_VALUE_NOT_CHANGED = 3,
  WP_IGNORE = 4,
};

static enum wp_check_result
watchpoint_check (bpstat *bs)
{
  bool within_current_scope;

  vorn_assert (bs->breakpoint_at != nullptr);
  watchpoint *b = static_cast<watchpoint *> (bs->breakpoint_at);

  if (!watchpoint_in_thread_and_simd_lane_scope (b))
    return WP_IGNORE;

  if (b->exp_valid_block == nullptr)
    within_current_scope = true;
  else
    {
      if (in_epilogue_now ())
	return WP_IGNORE;
      within_current_scope = watchpoint_frame_in_scope (b, true);
    }

  if (within_current_scope)
    {
      if (is_masked_watchpoint (b))
	return WP_VALUE_CHANGED;

      struct value *mark;
      struct value *new_val;

      mark = value_mark ();
      fetch_subexp_value (b->exp.get (), b->exp->op.get (), &new_val,
			  nullptr, nullptr, false);

      if (b->val_bitsize != 0)
	new_val = extract_bitfield_from_watchpoint_value (b, new_val);

      /* A value that cannot be read differs from one that can.  */
      if ((b->val != nullptr) != (new_val != nullptr)
	  || (b->val != nullptr && !value_equal_contents (b->val.get (),
							  new_val)))
	{
	  bs->old_val = b->val;
	  b->val = release_value (new_val);
	  b->val_valid = true;
	  if (new_val != nullptr)
	    value_free_to_mark (mark);
	  return WP_VALUE_CHANGED;
	}
      else
	{
	  value_free_to_mark (mark);
	  return WP_VALUE_NOT_CHANGED;
	}
    }
  else
    {
      /* The user is told on every interface; a front end gets the
	 reason.  */
      SWITCH_THRU_ALL_UIS ()
	{
	  struct ui_out *uiout = current_uiout;

	  if (uiout->is_mi_like_p ())
	    uiout->field_string ("reason", "watchpoint-scope");
	  uiout->message ("\nWatchpoint %pF deleted because the program has "
			  "left the block in\n"
			  "which its expression is valid.\n",
			  signed_field ("wpnum", b->number));
	}

      /* Its commands must not run now.  */
      b->commands = nullptr;
      watchpoint_del_at_next_stop (b);

      return WP_DELETED;
    }
}

void
watchpoint::check_status (bpstat *bs)
{
  vorn_assert (is_watchpoint (bs->breakpoint_at));

  bp_location *bl = bs->bp_location_at.get ();
  vorn_assert (bl != nullptr);

  watchpoint *b = static_cast<watchpoint *> (bs->breakpoint_at);

  int must_check_value = 0;

  if (b->type == bp_watchpoint)
    must_check_value = 1;
  else if (b->watchpoint_triggered == watch_triggered_yes)
    must_check_value = 1;
  else if (b->watchpoint_triggered == watch_triggered_unknown
	   && b->type == bp_hardware_watchpoint)
    must_check_value = 1;

  if (must_check_value)
    {
      wp_check_result e;

      try
	{
	  e = watchpoint_check (bs);
	}
      catch (const vorn_exception_error &ex)
	{
	  exception_fprintf (vorn_stderr, ex,
			     "Error evaluating expression "
			     "for watchpoint %d\n",
			     b->number);

	  SWITCH_THRU_ALL_UIS ()
	    {
	      vorn_printf (_("Watchpoint %d deleted.\n"), b->number);
	    }
	  watchpoint_del_at_next_stop (b);
	  e = WP_DELETED;
	}

      switch (e)
	{
	case WP_DELETED:
	  bs->print_it = print_it_done;
	  break;
	case WP_IGNORE:
	  bs->print_it = print_it_noop;
	  bs->stop = 0;
	  break;
	case WP_VALUE_CHANGED:
	  if (b->type == bp_read_watchpoint)
	    {
	      /* A read watchpoint cannot tell a write from a read when the
		 hardware watches accesses or a write watchpoint fired.  */
	      bool other_write_watchpoint = false;

	      if (bl->watchpoint_type == hw_read)
		for (breakpoint *other_b : all_breakpoints ())
		  if (other_b->type == bp_hardware_watchpoint
		      || other_b->type == bp_access_watchpoint)
		    {
		      watchpoint *other_w
			= static_cast<watchpoint *> (other_b);

		      if (other_w->watchpoint_triggered
			  == watch_triggered_yes)
			{
			  other_write_watchpoint = true;
			  break;
			}
		    }

	      if (other_write_watchpoint
		  || bl->watchpoint_type == hw_access)
		{
		  bs->print_it = print_it_noop;
		  bs->stop = 0;
		}
	    }
	  break;
	case WP_VALUE_NOT_CHANGED:
	  if (b->type == bp_hardware_watchpoint || b->type == bp_watchpoint)
	    {
	      bs->print_it = print_it_noop;
	      bs->stop = 0;
	    }
	  break;
	default:
	  vorn_assert_not_reached ("bad switch");
	}
    }
  else
    {
      bs->print_it = print_it_noop;
      bs->stop = 0;
    }
}

/* Printing.  */

enum print_stop_action
watchpoint::print_it (const bpstat *bs) const
{
  struct breakpoint *b;
  enum print_stop_action result;
  struct ui_out *uiout = current_uiout;

  vorn_assert (bs->bp_location_at != nullptr);

  b = bs->breakpoint_at;

  annotate_watchpoint (b->number);
  maybe_print_thread_hit_breakpoint (uiout);

  string_file stb;

  vorn::optional<ui_out_emit_tuple> tuple_emitter;
  switch (b->type)
    {
    case bp_watchpoint:
    case bp_hardware_watchpoint:
      if (uiout->is_mi_like_p ())
	uiout->field_string ("reason", "watchpoint-trigger");
      mention (b);
      tuple_emitter.emplace (uiout, "value");
      uiout->text ("\nOld value = ");
      watchpoint_value_print (bs->old_val.get (), &stb);
      uiout->field_stream ("old", stb);
      uiout->text ("\nNew value = ");
      watchpoint_value_print (val.get (), &stb);
      uiout->field_stream ("new", stb);
      uiout->text ("\n");
      result = PRINT_UNKNOWN;
      break;

    case bp_read_watchpoint:
      if (uiout->is_mi_like_p ())
	uiout->field_string ("reason", "read-watchpoint-trigger");
      mention (b);
      tuple_emitter.emplace (uiout, "value");
      uiout->text ("\nValue = ");
      watchpoint_value_print (val.get (), &stb);
      uiout->field_stream ("value", stb);
      uiout->text ("\n");
      result = PRINT_UNKNOWN;
      break;

    case bp_access_watchpoint:
      if (bs->old_val != nullptr)
	{
	  if (uiout->is_mi_like_p ())
	    uiout->field_string ("reason", "access-watchpoint-trigger");
	  mention (b);
	  tuple_emitter.emplace (uiout, "value");
	  uiout->text ("\nOld value = ");
	  watchpoint_value_print (bs->old_val.get (), &stb);
	  uiout->field_stream ("old", stb);
	  uiout->text ("\nNew value = ");
	}
      else
	{
	  mention (b);
	  if (uiout->is_mi_like_p ())
	    uiout->field_string ("reason", "access-watchpoint-trigger");
	  tuple_emitter.emplace (uiout, "value");
	  uiout->text ("\nValue = ");
	}
      watchpoint_value_print (val.get (), &stb);
      uiout->field_stream ("new", stb);
      uiout->text ("\n");
      result = PRINT_UNKNOWN;
      break;
    default:
      result = PRINT_UNKNOWN;
    }

  return result;
}

void
watchpoint::print_mention () const
{
  struct ui_out *uiout = current_uiout;
  const char *tuple_name;

  switch (type)
    {
    case bp_watchpoint:
      uiout->text ("Watchpoint ");
      tuple_name = "wpt";
      break;
    case bp_hardware_watchpoint:
      uiout->text ("Hardware watchpoint ");
      tuple_name = "wpt";
      break;
    case bp_read_watchpoint:
      uiout->text ("Hardware read watchpoint ");
      tuple_name = "hw-rwpt";
      break;
    case bp_access_watchpoint:
      uiout->text ("Hardware access (read/write) watchpoint ");
      tuple_name = "hw-awpt";
      break;
    default:
      internal_error (_("Invalid hardware watchpoint type."));
    }

  ui_out_emit_tuple tuple_emitter (uiout, tuple_name);
  uiout->field_signed ("number", number);
  uiout->text (": ");
  uiout->field_string ("exp", exp_string.get ());
}

void
watchpoint::print_recreate (struct ui_file *fp) const
{
  switch (type)
    {
    case bp_watchpoint:
    case bp_hardware_watchpoint:
      vorn_printf (fp, "watch");
      break;
    case bp_read_watchpoint:
      vorn_printf (fp, "rwatch");
      break;
    case bp_access_watchpoint:
      vorn_printf (fp, "awatch");
      break;
    default:
      internal_error (_("Invalid watchpoint type."));
    }

  vorn_printf (fp, " %s", exp_string.get ());
  print_recreate_thread (fp);
}

enum print_stop_action
masked_watchpoint::print_it (const bpstat *bs) const
{
  struct breakpoint *b = bs->breakpoint_at;
  struct ui_out *uiout = current_uiout;

  vorn_assert (b->loc && b->loc->next == nullptr);

  annotate_watchpoint (b->number);
  maybe_print_thread_hit_breakpoint (uiout);

  switch (b->type)
    {
    case bp_hardware_watchpoint:
      if (uiout->is_mi_like_p ())
	uiout->field_string ("reason", "watchpoint-trigger");
      break;
    case bp_read_watchpoint:
      if (uiout->is_mi_like_p ())
	uiout->field_string ("reason", "read-watchpoint-trigger");
      break;
    case bp_access_watchpoint:
      if (uiout->is_mi_like_p ())
	uiout->field_string ("reason", "access-watchpoint-trigger");
      break;
    default:
      internal_error (_("Invalid hardware watchpoint type."));
    }

  mention (b);
  uiout->text (_("\n\
Check the underlying instruction at PC for the memory\n\
address and value which triggered this watchpoint.\n"));
  uiout->text ("\n");

  return PRINT_UNKNOWN;
}

void
masked_watchpoint::print_one_detail (struct ui_out *uiout) const
{
  vorn_assert (loc && loc->next == nullptr);

  uiout->text ("\tmask ");
  uiout->field_core_addr ("mask", loc->vornarch, hw_wp_mask);
  uiout->text ("\n");
}

void
masked_watchpoint::print_mention () const
{
  struct ui_out *uiout = current_uiout;
  const char *tuple_name;

  switch (type)
    {
    case bp_hardware_watchpoint:
      uiout->text ("Masked hardware watchpoint ");
      tuple_name = "wpt";
      break;
    case bp_read_watchpoint:
      uiout->text ("Masked hardware read watchpoint ");
      tuple_name = "hw-rwpt";
      break;
    case bp_access_watchpoint:
      uiout->text ("Masked hardware access (read/write) watchpoint ");
      tuple_name = "hw-awpt";
      break;
    default:
      internal_error (_("Invalid hardware watchpoint type."));
    }

  ui_out_emit_tuple tuple_emitter (uiout, tuple_name);
  uiout->field_signed ("number", number);
  uiout->text (": ");
  uiout->field_string ("exp", exp_string.get ());
}

void
masked_watchpoint::print_recreate (struct ui_file *fp) const
{
  switch (type)
    {
    case bp_hardware_watchpoint:
      vorn_printf (fp, "watch");
      break;
    case bp_read_watchpoint:
      vorn_printf (fp, "rwatch");
      break;
    case bp_access_watchpoint:
      vorn_printf (fp, "awatch");
      break;
    default:
      internal_error (_("Invalid hardware watchpoint type."));
    }

  vorn_printf (fp, " %s mask 0x%s", exp_string.get (),
	       phex (hw_wp_mask, sizeof (CORE_ADDR)));
  print_recreate_thread (fp);
}

/* Resources.  */

int
hw_breakpoint_used_count ()
{
  int i = 0;

  for (breakpoint *b : all_breakpoints ())
    if (b->type == bp_hardware_breakpoint && b->enable_state == bp_enabled)
      for (bp_location *bl : b->locations ())
	i += b->resources_needed (bl);

  return i;
}

int
hw_watchpoint_use_count (breakpoint *b)
{
  int i = 0;

  if (b->enable_state != bp_enabled)
    return 0;

  for (bp_location *bl : b->locations ())
    i += b->resources_needed (bl);

  return i;
}

int
hardware_watchpoint_inserted_in_range (const address_space *aspace,
				       CORE_ADDR addr, ULONGEST len)
{
  for (breakpoint *bpt : all_breakpoints ())
    {
      if (bpt->type != bp_hardware_watchpoint
	  && bpt->type != bp_access_watchpoint)
	continue;

      if (bpt->enable_state != bp_enabled)
	continue;

      for (bp_location *loc : bpt->locations ())
	if (loc->pspace->aspace == aspace && loc->inserted)
	  {
	    CORE_ADDR l, h;

	    l = std::max<CORE_ADDR> (loc->address, addr);
	    h = std::min<CORE_ADDR> (loc->address + loc->length, addr + len);
	    if (l < h)
	      return 1;
	  }
    }
  return 0;
}

void
invalidate_bp_value_on_memory_change (CORE_ADDR addr, ssize_t len,
				      const vorn_byte *data)
{
  for (breakpoint *bp : all_breakpoints ())
    if (bp->enable_state == bp_enabled
	&& bp->type == bp_hardware_watchpoint)
      {
	watchpoint *wp = static_cast<watchpoint *> (bp);

	if (wp->val_valid && wp->val != nullptr)
	  for (bp_location *loc : bp->locations ())
	    if (loc->loc_type == bp_loc_hardware_watchpoint
		&& loc->address + loc->length > addr
		&& addr + len > loc->address)
	      {
		/* The debugger's own write is no change to report.  */
		wp->val = nullptr;
		wp->val_valid = false;
	      }
      }
}

/* Around inferior calls.  */

void
disable_watchpoints_before_interactive_call_start ()
{
  for (breakpoint *b : all_breakpoints ())
    if (is_watchpoint (b) && b->enable_state == bp_enabled)
      {
	b->enable_state = bp_call_disabled;
	update_global_location_list (UGLL_DONT_INSERT);
      }
}

void
enable_watchpoints_after_interactive_call_stop ()
{
  for (breakpoint *b : all_breakpoints ())
    if (is_watchpoint (b) && b->enable_state == bp_call_disabled)
      {
	b->enable_state = bp_enabled;
	update_global_location_list (UGLL_MAY_INSERT);
      }
}

/* The watch commands.  */

static void
watch_command_1 (const char *arg, int accessflag, int from_tty,
		 bool just_location, bool internal)
{
  struct breakpoint *scope_breakpoint = nullptr;
  const struct block *exp_valid_block = nullptr, *cond_exp_valid_block = nullptr;
  struct value *result;
  int saved_bitpos = 0, saved_bitsize = 0;
  const char *exp_start = nullptr;
  const char *exp_end = nullptr;
  const char *tok, *end_tok;
  int toklen = -1;
  const char *cond_start = nullptr;
  const char *cond_end = nullptr;
  enum bptype bp_type;
  int thread = -1;
  int task = 0;
  bool use_mask = false;
  CORE_ADDR mask = 0;
  int saved_thread = -1;

  /* The keyword pairs at the end of the text, read backwards.  */
  if (arg != nullptr && *arg != '\0')
    {
      const char *value_start;

      exp_end = arg + strlen (arg);
      while (exp_end > arg)
	{
	  const char *end = exp_end;
	  while (end > arg && (end[-1] == ' ' || end[-1] == '\t'))
	    end--;
	  const char *value_end = end;
	  while (end > arg && end[-1] != ' ' && end[-1] != '\t')
	    end--;
	  value_start = end;
	  if (value_start == value_end)
	    break;

	  while (end > arg && (end[-1] == ' ' || end[-1] == '\t'))
	    end--;
	  const char *kw_end = end;
	  while (end > arg && end[-1] != ' ' && end[-1] != '\t')
	    end--;
	  tok = end;
	  toklen = kw_end - tok;
	  if (toklen <= 0)
	    break;
	  end_tok = tok + toklen;

	  if (toklen == 6 && startswith (tok, "thread"))
	    {
	      struct thread_info *thr;
	      const char *endp;

	      if (thread != -1)
		error (_("You can specify only one thread."));

	      std::string value (value_start, value_end - value_start);
	      thr = parse_thread_id (value.c_str (), &endp);
	      if (*endp != ' ' && *endp != '\t' && *endp != '\0')
		invalid_thread_id_error (value.c_str ());

	      thread = thr->global_num;
	      saved_thread = thread;
	    }
	  else if (toklen == 4 && startswith (tok, "task"))
	    {
	      char *tmp;

	      task = strtol (value_start, &tmp, 0);
	      if (tmp == value_start)
		error (_("Junk after task keyword."));
	      if (!valid_task_id (task))
		error (_("Unknown task %d."), task);
	    }
	  else if (toklen == 4 && startswith (tok, "mask"))
	    {
	      struct value *mask_value;

	      if (use_mask)
		error (_("You can specify only one mask."));

	      use_mask = just_location = true;

	      scoped_value_mark mark;
	      std::string value (value_start, value_end - value_start);
	      const char *vp = value.c_str ();
	      mask_value = parse_to_comma_and_eval (&vp);
	      mask = value_as_address (mask_value);
	    }
	  else
	    break;

	  exp_end = tok;
	  (void) end_tok;
	}
      check_thread_or_task (thread, task);
    }
  else
    exp_end = arg;

  /* The expression.  */
  std::string expression (arg, exp_end - arg);
  exp_start = arg = expression.c_str ();
  innermost_block_tracker tracker;
  expression_up exp = parse_exp_1 (&arg, 0, 0, 0, &tracker);
  exp_end = arg;
  /* The text shown loses its trailing blanks.  */
  while (exp_end > exp_start && (exp_end[-1] == ' ' || exp_end[-1] == '\t'))
    --exp_end;

  /* A constant never changes.  */
  if (exp->op->constant_p ())
    {
      int len = exp_end - exp_start;
      error (_("Cannot watch constant value `%.*s'."), len, exp_start);
    }

  exp_valid_block = tracker.block ();
  if (exp_valid_block != nullptr && exp_valid_block->is_global_or_static ())
    exp_valid_block = nullptr;

  struct value *val_as_value = nullptr;
  std::vector<value_ref_ptr> val_chain;
  try
    {
      fetch_subexp_value (exp.get (), exp->op.get (), &val_as_value, &result,
			  &val_chain, just_location);
    }
  catch (const vorn_exception_error &ex)
    {
      /* Memory that cannot be read yet may still be watched.  */
      if (just_location || ex.error != MEMORY_ERROR)
	throw;
    }

  if (val_as_value != nullptr && just_location)
    {
      saved_bitpos = value_bitpos (val_as_value);
      saved_bitsize = value_bitsize (val_as_value);
    }

  value_ref_ptr val;
  struct frame_id watch_frame_id = null_frame_id;
  ptid_t wp_thread = null_ptid;
  int wp_lane = -1;
  frame_info_ptr wp_frame;

  if (just_location)
    {
      int ret;

      exp_valid_block = nullptr;
      val = release_value (value_addr (result));
      value_free_to_mark (nullptr);

      CORE_ADDR addr = value_as_address (val.get ());
      ensure_address_context (value_type (val.get ())->arch (), addr,
			      &wp_thread, &wp_lane);

      if (use_mask)
	{
	  ret = target_masked_watch_num_registers (addr, mask);
	  if (ret == -1)
	    error (_("This target does not support masked watchpoints."));
	  else if (ret == -2)
	    error (_("Invalid mask or memory region."));
	}
    }
  else
    {
      vorn_assert (!val_chain.empty ());
      struct frame_id frame_found = null_frame_id;
      bool thread_found = false, lane_found = false;
      for (const value_ref_ptr &v : val_chain)
	{
	  eval_context &ctx = value_context (v.get ());
	  if (!frame_id_p (frame_found) && frame_id_p (ctx.next_frame_id))
	    frame_found = ctx.next_frame_id;

	  ptid_t cand_thread = null_ptid;
	  int cand_lane = -1;
	  if (ctx.thread_ptid != null_ptid)
	    {
	      cand_thread = ctx.thread_ptid;
	      cand_lane = ctx.simd_lane;
	    }
	  else if (VALUE_LVAL (v.get ()) == lval_memory)
	    ensure_address_context (value_type (v.get ())->arch (),
				    value_address (v.get ()), &cand_thread,
				    &cand_lane);
	  if (cand_thread != null_ptid)
	    {
	      wp_thread = cand_thread;
	      thread_found = true;
	    }
	  if (cand_lane != -1)
	    {
	      wp_lane = cand_lane;
	      lane_found = true;
	    }
	  if (frame_id_p (frame_found) && thread_found && lane_found)
	    break;
	}
      watch_frame_id = frame_found;
      if (val_as_value != nullptr)
	val = release_value (val_as_value);
    }

  /* The condition.  */
  tok = skip_spaces (arg);
  end_tok = skip_to_space (tok);

  toklen = end_tok - tok;
  if (toklen >= 1 && strncmp (tok, "if", toklen) == 0)
    {
      tok = cond_start = end_tok + 1;
      innermost_block_tracker if_tracker;
      parse_exp_1 (&tok, 0, 0, 0, &if_tracker);

      cond_exp_valid_block = if_tracker.block ();
      if (cond_exp_valid_block != nullptr
	  && cond_exp_valid_block->is_global_or_static ())
	cond_exp_valid_block = nullptr;

      cond_end = tok;
    }
  if (*tok)
    error (_("Junk at end of command."));

  /* The frame the expression lives in: the context names the one below
     the frame that made the value.  */
  if (frame_id_p (watch_frame_id))
    {
      frame_info_ptr next = frame_find_by_id (watch_frame_id);
      if (next == nullptr)
	internal_error (_("frame id without a valid frame"));
      wp_frame = get_prev_frame_always (next);
    }
  if (wp_frame == nullptr)
    exp_valid_block = nullptr;

  /* A local's watchpoint ends where its frame returns to the caller.  */
  if (exp_valid_block != nullptr && wp_frame != nullptr)
    {
      struct frame_id caller_frame_id = frame_unwind_caller_id (wp_frame);

      if (frame_id_p (caller_frame_id))
	{
	  struct vornarch *caller_arch = frame_unwind_caller_arch (wp_frame);
	  CORE_ADDR caller_pc = frame_unwind_caller_pc (wp_frame);

	  scope_breakpoint
	    = create_internal_breakpoint (caller_arch, caller_pc,
					  bp_watchpoint_scope);

	  /* Only that frame, which matters for recursion.  */
	  scope_breakpoint->frame_id = caller_frame_id;
	  scope_breakpoint->enable_state = bp_enabled;
	  scope_breakpoint->disposition = disp_del;
	  scope_breakpoint->loc->vornarch = caller_arch;
	  scope_breakpoint->loc->requested_address = caller_pc;
	  scope_breakpoint->loc->address
	    = adjust_breakpoint_address (scope_breakpoint->loc->vornarch,
					 scope_breakpoint->loc->requested_address,
					 scope_breakpoint->type,
					 current_program_space);
	}
    }

  if (accessflag == hw_read)
    bp_type = bp_read_watchpoint;
  else if (accessflag == hw_access)
    bp_type = bp_access_watchpoint;
  else
    bp_type = bp_hardware_watchpoint;

  std::unique_ptr<watchpoint> w;
  if (use_mask)
    w.reset (new masked_watchpoint (nullptr, bp_type));
  else
    w.reset (new watchpoint (nullptr, bp_type));

  w->thread = thread;
  w->task = task;
  w->disposition = disp_donttouch;
  w->pspace = current_program_space;
  w->exp = std::move (exp);
  w->exp_valid_block = exp_valid_block;
  w->cond_exp_valid_block = cond_exp_valid_block;
  if (just_location)
    {
      /* The language wants the pointer's type: it takes the pointed-to
	 type itself.  */
      struct type *t = value_type (val.get ());
      CORE_ADDR addr = value_as_address (val.get ());

      w->exp_string_reparse
	= current_language->watch_location_expression (t, addr);

      w->exp_string.reset (xstrprintf ("-location %.*s",
				       (int) (exp_end - exp_start), exp_start));
    }
  else
    w->exp_string.reset (savestring (exp_start, exp_end - exp_start));

  if (use_mask)
    w->hw_wp_mask = mask;
  else
    {
      w->val = val;
      w->val_bitpos = saved_bitpos;
      w->val_bitsize = saved_bitsize;
      w->val_valid = true;
    }

  if (cond_start)
    w->cond_string.reset (savestring (cond_start, cond_end - cond_start));
  else
    w->cond_string = 0;

  if (wp_frame != nullptr)
    w->watchpoint_frame = get_frame_id (wp_frame);
  else
    w->watchpoint_frame = null_frame_id;

  w->watchpoint_thread = wp_thread;
  w->watchpoint_simd_lane = wp_lane;
  (void) saved_thread;

  if (scope_breakpoint != nullptr)
    {
      /* One ring: they are deleted together.  */
      w->related_breakpoint = scope_breakpoint;
      scope_breakpoint->related_breakpoint = w.get ();
    }

  if (!just_location)
    value_free_to_mark (nullptr);

  try
    {
      update_watchpoint (w.get (), true);
    }
  catch (...)
    {
      /* Never numbered: it goes silently with its scope breakpoint.  */
      if (scope_breakpoint != nullptr)
	{
	  scope_breakpoint->related_breakpoint = scope_breakpoint;
	  delete_breakpoint (scope_breakpoint);
	}
      breakpoint *half = w.release ();
      half->related_breakpoint = half;
      delete_breakpoint (half);
      throw;
    }

  install_breakpoint (internal, breakpoint_up (w.release ()), 1);
}

/* The -location option.  */

struct watch_options
{
  bool location = false;
};

static const vorn::option::option_def watch_option_defs[] = {
  vorn::option::flag_option_def<watch_options> {
    "location",
    [] (watch_options *opt) { return &opt->location; },
    N_("\
This evaluates EXPRESSION and watches the memory to which is refers.\n\
-l can be used as a short form of -location."),
  },
};

static vorn::option::option_def_group
make_watch_options_def_group (watch_options *opts)
{
  return {{watch_option_defs}, opts};
}

const vorn::option::option_def_group
watch_options_group ()
{
  return make_watch_options_def_group (nullptr);
}

static void
watch_maybe_just_location (const char *arg, int accessflag, int from_tty)
{
  watch_options opts;
  auto grp = make_watch_options_def_group (&opts);
  vorn::option::process_options
    (&arg, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, grp);
  if (arg != nullptr && *arg == '\0')
    arg = nullptr;

  watch_command_1 (arg, accessflag, from_tty, opts.location, false);
}

void
watch_command_completer (struct cmd_list_element *ignore,
			 completion_tracker &tracker,
			 const char *text, const char * /*word*/)
{
  const auto group = make_watch_options_def_group (nullptr);
  if (vorn::option::complete_options
      (tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, group))
    return;

  const char *word = advance_to_expression_complete_word_point (tracker, text);
  expression_completer (ignore, tracker, text, word);
}

void
watch_command (const char *arg, int from_tty)
{
  watch_maybe_just_location (arg, hw_write, from_tty);
}

void
rwatch_command (const char *arg, int from_tty)
{
  watch_maybe_just_location (arg, hw_read, from_tty);
}

void
awatch_command (const char *arg, int from_tty)
{
  watch_maybe_just_location (arg, hw_access, from_tty);
}

void
watch_command_wrapper (const char *arg, int from_tty, bool internal)
{
  watch_command_1 (arg, hw_write, from_tty, 0, internal);
}

void
rwatch_command_wrapper (const char *arg, int from_tty, bool internal)
{
  watch_command_1 (arg, hw_read, from_tty, 0, internal);
}

void
awatch_command_wrapper (const char *arg, int from_tty, bool internal)
{
  watch_command_1 (arg, hw_access, from_tty, 0, internal);
}
