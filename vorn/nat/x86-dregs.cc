// The x86 debug-register model: the per-process mirror, the split of
// watched regions into aligned pieces and the sharing of registers.

#include "vorn/defs.h"
#include "vorn/nat/x86-dregs.h"

#include "vorn/breakpoint.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"

struct x86_dr_low_type x86_dr_low;

bool show_debug_regs;

/* DR7 bits of register I.  */
#define DR_CONTROL_SHIFT 16
#define DR_CONTROL_SIZE 4
#define DR_ENABLE_SIZE 2
#define DR_LOCAL_ENABLE_SHIFT 0
#define DR_GLOBAL_ENABLE_SHIFT 1
#define DR_ENABLE_MASK 0x3

#define X86_DR_VACANT(state, i) \
  (((state)->dr_control_mirror & (DR_ENABLE_MASK << (DR_ENABLE_SIZE * (i)))) \
   == 0)

#define X86_DR_LOCAL_ENABLE(state, i) \
  ((state)->dr_control_mirror \
   |= (1 << (DR_LOCAL_ENABLE_SHIFT + DR_ENABLE_SIZE * (i))))

#define X86_DR_DISABLE(state, i) \
  ((state)->dr_control_mirror \
   &= ~(DR_ENABLE_MASK << (DR_ENABLE_SIZE * (i))))

#define X86_DR_SET_RW_LEN(state, i, rwlen) \
  do \
    { \
      (state)->dr_control_mirror \
	&= ~(0x0f << (DR_CONTROL_SHIFT + DR_CONTROL_SIZE * (i))); \
      (state)->dr_control_mirror \
	|= ((rwlen) << (DR_CONTROL_SHIFT + DR_CONTROL_SIZE * (i))); \
    } \
  while (0)

#define X86_DR_GET_RW_LEN(dr7, i) \
  (((dr7) >> (DR_CONTROL_SHIFT + DR_CONTROL_SIZE * (i))) & 0x0f)

#define X86_DR_WATCH_HIT(dr6, i) ((dr6) & (1 << (i)))

/* The size of the next piece of a region: [attempt][alignment], where
   attempt is min (length left, maximum piece) - 1 and alignment the
   address modulo the maximum piece.  Every piece is aligned to its
   size.  */
static const int size_try_array[8][8] =
{
  {1, 1, 1, 1, 1, 1, 1, 1},
  {2, 1, 2, 1, 2, 1, 2, 1},
  {2, 1, 2, 1, 2, 1, 2, 1},
  {4, 1, 2, 1, 4, 1, 2, 1},
  {4, 1, 2, 1, 4, 1, 2, 1},
  {4, 1, 2, 1, 4, 1, 2, 1},
  {4, 1, 2, 1, 4, 1, 2, 1},
  {8, 1, 2, 1, 4, 1, 2, 1},
};

/* Whether the low level can change the registers at all.  */

static int
x86_dr_low_can_set_addr ()
{
  return x86_dr_low.set_addr != nullptr;
}

static int
x86_dr_low_can_set_control ()
{
  return x86_dr_low.set_control != nullptr;
}

static int
x86_get_debug_register_length ()
{
  return x86_dr_low.debug_register_length;
}

void
x86_low_init_dregs (struct x86_debug_reg_state *state)
{
  for (int i = 0; i < DR_NADDR; i++)
    {
      state->dr_mirror[i] = 0;
      state->dr_ref_count[i] = 0;
    }
  state->dr_control_mirror = 0;
  state->dr_status_mirror = 0;
  state->dr_control_ever_set = false;
}

static const char *
x86_hw_bp_type_name (enum target_hw_bp_type type)
{
  switch (type)
    {
    case hw_write:
      return "data-write";
    case hw_read:
      return "data-read";
    case hw_access:
      return "data-read/write";
    case hw_execute:
      return "instruction-execute";
    default:
      return "??unknown??";
    }
}

/* Print the mirror of STATE after the operation FUNC.  */

static void
x86_show_dr (struct x86_debug_reg_state *state, const char *func,
	     CORE_ADDR addr, int len, enum target_hw_bp_type type)
{
  debug_printf ("%s", func);
  if (addr || len)
    debug_printf (" (addr=%s, len=%d, type=%s)",
		  phex (addr, 8), len, x86_hw_bp_type_name (type));
  debug_printf (":\n");

  debug_printf ("\tCONTROL (DR7): 0x%s\n",
		phex (state->dr_control_mirror, 8));
  debug_printf ("\tSTATUS (DR6): 0x%s\n", phex (state->dr_status_mirror, 8));

  for (int i = 0; i < DR_NADDR; i++)
    debug_printf ("\tDR%d: addr=0x%s, ref.count=%d\n",
		  i, phex (state->dr_mirror[i],
			   x86_get_debug_register_length ()),
		  state->dr_ref_count[i]);
}

unsigned
x86_length_and_rw_bits (int len, enum target_hw_bp_type type)
{
  unsigned rw;

  switch (type)
    {
    case hw_execute:
      rw = DR_RW_EXECUTE;
      break;
    case hw_write:
      rw = DR_RW_WRITE;
      break;
    case hw_read:
      internal_error (_("The i386 doesn't support "
			"data-read watchpoints.\n"));
    case hw_access:
      rw = DR_RW_READ;
      break;
    default:
      internal_error (_("Invalid hardware breakpoint type %d in "
			"x86_length_and_rw_bits.\n"), (int) type);
    }

  switch (len)
    {
    case 1:
      return (DR_LEN_1 | rw);
    case 2:
      return (DR_LEN_2 | rw);
    case 4:
      return (DR_LEN_4 | rw);
    case 8:
      if (x86_get_debug_register_length () == 8)
	return (DR_LEN_8 | rw);
      [[fallthrough]];
    default:
      internal_error (_("Invalid hardware breakpoint length %d in "
			"x86_length_and_rw_bits.\n"), len);
    }
}

/* Insert one aligned piece: share a register that holds it already, or
   take the lowest vacant one.  0, or -1 when none is free.  */

static int
x86_insert_aligned_watchpoint (struct x86_debug_reg_state *state,
			       CORE_ADDR addr, unsigned len_rw_bits)
{
  int i;

  if (!x86_dr_low_can_set_addr () || !x86_dr_low_can_set_control ())
    return -1;

  for (i = 0; i < DR_NADDR; i++)
    if (!X86_DR_VACANT (state, i)
	&& state->dr_mirror[i] == addr
	&& X86_DR_GET_RW_LEN (state->dr_control_mirror, i) == len_rw_bits)
      {
	state->dr_ref_count[i]++;
	return 0;
      }

  for (i = 0; i < DR_NADDR; i++)
    if (X86_DR_VACANT (state, i))
      break;

  if (i >= DR_NADDR)
    return -1;

  state->dr_mirror[i] = addr;
  state->dr_ref_count[i] = 1;
  X86_DR_SET_RW_LEN (state, i, len_rw_bits);
  /* The local enable bit is enough: the global ones would survive a
     task switch into other processes.  */
  X86_DR_LOCAL_ENABLE (state, i);
  state->dr_control_mirror |= DR_LOCAL_SLOWDOWN;
  state->dr_control_mirror &= ~DR_CONTROL_RESERVED;

  return 0;
}

/* Remove one aligned piece: 0, or -1 when no register holds it.  */

static int
x86_remove_aligned_watchpoint (struct x86_debug_reg_state *state,
			       CORE_ADDR addr, unsigned len_rw_bits)
{
  int i, retval = -1;
  int all_vacant = 1;

  for (i = 0; i < DR_NADDR; i++)
    {
      if (!X86_DR_VACANT (state, i)
	  && state->dr_mirror[i] == addr
	  && X86_DR_GET_RW_LEN (state->dr_control_mirror, i) == len_rw_bits)
	{
	  if (--state->dr_ref_count[i] == 0)
	    {
	      state->dr_mirror[i] = 0;
	      X86_DR_DISABLE (state, i);
	      X86_DR_SET_RW_LEN (state, i, 0);
	    }
	  retval = 0;
	}

      if (!X86_DR_VACANT (state, i))
	all_vacant = 0;
    }

  if (all_vacant)
    {
      state->dr_control_mirror &= ~DR_LOCAL_SLOWDOWN;
      vorn_assert (state->dr_control_mirror == 0);
    }
  return retval;
}

/* What x86_handle_nonaligned_watchpoint does to each piece.  */
enum x86_wp_op_t
{
  WP_INSERT,
  WP_REMOVE,
  WP_COUNT
};

/* Do WHAT to every piece of [ADDR, ADDR + LEN): 0, or the first
   failure; counting returns the number of pieces.  */

static int
x86_handle_nonaligned_watchpoint (struct x86_debug_reg_state *state,
				  x86_wp_op_t what, CORE_ADDR addr, int len,
				  enum target_hw_bp_type type)
{
  int retval = 0;
  int max_wp_len = x86_get_debug_register_length () == 8 ? 8 : 4;

  while (len > 0)
    {
      int align = addr % max_wp_len;
      int attempt = (len > max_wp_len ? (max_wp_len - 1) : len - 1);
      int size = size_try_array[attempt][align];

      if (what == WP_COUNT)
	{
	  /* Every piece takes one register.  */
	  retval++;
	}
      else
	{
	  unsigned len_rw = x86_length_and_rw_bits (size, type);

	  if (what == WP_INSERT)
	    retval = x86_insert_aligned_watchpoint (state, addr, len_rw);
	  else if (what == WP_REMOVE)
	    retval = x86_remove_aligned_watchpoint (state, addr, len_rw);
	  else
	    internal_error (_("Invalid value %d of operation in "
			      "x86_handle_nonaligned_watchpoint.\n"),
			    (int) what);
	  if (retval)
	    break;
	}

      addr += size;
      len -= size;
    }

  return retval;
}

/* Make the low level's registers follow NEW_STATE, then make it the
   state.  */

static void
x86_update_inferior_debug_regs (struct x86_debug_reg_state *state,
				struct x86_debug_reg_state *new_state)
{
  int i;

  for (i = 0; i < DR_NADDR; i++)
    {
      if (X86_DR_VACANT (new_state, i) != X86_DR_VACANT (state, i))
	x86_dr_low.set_addr (i, new_state->dr_mirror[i]);
      else
	vorn_assert (new_state->dr_mirror[i] == state->dr_mirror[i]);
    }

  if (new_state->dr_control_mirror != state->dr_control_mirror)
    x86_dr_low.set_control (new_state->dr_control_mirror);
  if (new_state->dr_control_mirror != 0)
    new_state->dr_control_ever_set = true;

  *state = *new_state;
}

/* Whether LEN at ADDR is one aligned piece.  */

static bool
x86_region_is_one_piece (CORE_ADDR addr, int len)
{
  bool size_ok = (len == 1 || len == 2 || len == 4
		  || (len == 8 && x86_get_debug_register_length () == 8));
  return size_ok && addr % len == 0;
}

int
x86_dr_insert_watchpoint (struct x86_debug_reg_state *state,
			  enum target_hw_bp_type type,
			  CORE_ADDR addr, int len)
{
  int retval;
  /* A region that fits only partly leaves the state untouched.  */
  struct x86_debug_reg_state local_state = *state;

  /* The processor has no read-only watchpoints.  */
  if (type == hw_read)
    return 1;

  if (!x86_region_is_one_piece (addr, len))
    retval = x86_handle_nonaligned_watchpoint (&local_state, WP_INSERT,
					       addr, len, type);
  else
    {
      unsigned len_rw = x86_length_and_rw_bits (len, type);

      retval = x86_insert_aligned_watchpoint (&local_state, addr, len_rw);
    }

  if (retval == 0)
    x86_update_inferior_debug_regs (state, &local_state);

  if (show_debug_regs)
    x86_show_dr (state, "insert_watchpoint", addr, len, type);

  return retval;
}

int
x86_dr_remove_watchpoint (struct x86_debug_reg_state *state,
			  enum target_hw_bp_type type,
			  CORE_ADDR addr, int len)
{
  int retval;
  struct x86_debug_reg_state local_state = *state;

  if (!x86_region_is_one_piece (addr, len))
    retval = x86_handle_nonaligned_watchpoint (&local_state, WP_REMOVE,
					       addr, len, type);
  else
    {
      unsigned len_rw = x86_length_and_rw_bits (len, type);

      retval = x86_remove_aligned_watchpoint (&local_state, addr, len_rw);
    }

  if (retval == 0)
    x86_update_inferior_debug_regs (state, &local_state);

  if (show_debug_regs)
    x86_show_dr (state, "remove_watchpoint", addr, len, type);

  return retval;
}

int
x86_dr_region_ok_for_watchpoint (struct x86_debug_reg_state *state,
				 CORE_ADDR addr, int len)
{
  int nregs;

  nregs = x86_handle_nonaligned_watchpoint (state, WP_COUNT,
					    addr, len, hw_write);
  return nregs <= DR_NADDR ? 1 : 0;
}

/* Scan DR6 of the current thread for a register that triggered whose
   field is an execute breakpoint (EXECUTE) or a data watchpoint: true
   with its address (the last one found) in *ADDR_P.  */

static bool
x86_dr_scan_hits (struct x86_debug_reg_state *state, bool execute,
		  CORE_ADDR *addr_p)
{
  CORE_ADDR addr = 0;
  bool rc = false;
  unsigned control = 0;
  bool control_p = false;

  /* Every single-step stop asks; a process that never enabled a
     register is spared the read (unless the registers are shown).  */
  if (!state->dr_control_ever_set && !show_debug_regs)
    return false;

  /* The current thread's DR6, DR7 and DRi, not the mirror: the mirror
     may have changed since the thread last ran.  */
  unsigned status = x86_dr_low.get_status ();

  for (int i = 0; i < DR_NADDR; i++)
    {
      if (!X86_DR_WATCH_HIT (status, i))
	continue;

      if (!control_p)
	{
	  control = x86_dr_low.get_control ();
	  control_p = true;
	}

      bool is_execute = X86_DR_GET_RW_LEN (control, i) == 0;
      if (is_execute != execute)
	continue;

      addr = x86_dr_low.get_addr (i);
      rc = true;
      if (show_debug_regs)
	x86_show_dr (state, "watchpoint_hit", addr, -1,
		     execute ? hw_execute : hw_write);
    }

  if (show_debug_regs && !rc && !execute)
    x86_show_dr (state, "stopped_data_addr", 0, 0, hw_write);

  if (rc)
    *addr_p = addr;
  return rc;
}

bool
x86_dr_stopped_data_address (struct x86_debug_reg_state *state,
			     CORE_ADDR *addr_p)
{
  return x86_dr_scan_hits (state, false, addr_p);
}

bool
x86_dr_stopped_by_watchpoint (struct x86_debug_reg_state *state)
{
  CORE_ADDR addr = 0;
  return x86_dr_stopped_data_address (state, &addr);
}

bool
x86_dr_stopped_by_hw_breakpoint (struct x86_debug_reg_state *state)
{
  CORE_ADDR addr = 0;
  return x86_dr_scan_hits (state, true, &addr);
}
