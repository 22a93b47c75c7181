// Agent expressions: the expression buffer, the opcode table, the
// emitters that append instructions, the checker and the listing.

#include "vorn/defs.h"
#include "vorn/ax.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vorn/frame.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/valprint.h"

// Builds, checks and lists bytecode for a stack machine. Emitters append opcodes and big-endian
// operands to the growing buffer of an agent_expr; jumps are written first and patched once their
// target is known. ax_reqs then walks the code in address order, using the consumed and produced
// counts of this table to track the stack height, and leaves its verdict and limits in the
// expression, while ax_print turns the same bytes into text. Both readers step by op_size, so the
// table must match what the emitters write.
const struct aop_map aop_map[] = {
  { nullptr, 0, 0, 0, 0 },
#define DEFOP(NAME, SIZE, DATA_SIZE, CONSUMED, PRODUCED, VALUE) \
  { #NAME, SIZE, DATA_SIZE, CONSUMED, PRODUCED },
#include "vorn/ax.def"
#undef DEFOP
};

static_assert (sizeof (aop_map) / sizeof (aop_map[0]) == aop_last);

// ARCH is not freed by the destructor and may be null for a scratch expression that receives just
// extensions, as in is_nontrivial_conversion.
agent_expr::agent_expr (struct vornarch *arch, CORE_ADDR scope_)
  : buf (XNEWVEC (vorn_byte, 1)), len (0), size (1), vornarch (arch),
    scope (scope_), flaw (agent_flaw_none), final_height (0),
    max_height (0), min_height (0), max_data_size (0), reg_mask_len (1),
    reg_mask (XCNEWVEC (vorn_byte, 1)), tracing (0), trace_string (0)
{
}

agent_expr::~agent_expr ()
{
  xfree (buf);
  xfree (reg_mask);
}

/* Make room for N more bytes; the buffer doubles, so that appending byte
   by byte takes amortised constant time.  */

static void
grow_expr (struct agent_expr *x, int n)
{
  if (x->len + n <= x->size)
    return;
  // Doubling may fall short: len 1, size 1 and n 8 give 2 where 9 is needed, so the size becomes
  // 19. The buffer can move here, so keep no pointer into it across a call.
  x->size *= 2;
  if (x->size < x->len + n)
    x->size = x->len + n + 10;
  x->buf = XRESIZEVEC (vorn_byte, x->buf, x->size);
}

/* The N-byte big-endian immediate at offset O of X.  */

static ULONGEST
read_const (struct agent_expr *x, int o, int n)
{
  if (o + n > x->len)
    error (_("VORN bug: ax-general (read_const): incomplete constant"));

  ULONGEST accum = 0;
  for (int i = 0; i < n; i++)
    accum = (accum << 8) | x->buf[o + i];
  return accum;
}

/* Append the N-byte big-endian immediate L.  */

static void
append_const (struct agent_expr *x, LONGEST l, int n)
{
  grow_expr (x, n);
  // Filled from the last byte back: 0x1234 in two bytes stores 0x34 at len + 1, then 0x12 at len.
  // Higher bits are dropped.
  for (int i = n - 1; i >= 0; i--)
    {
      x->buf[x->len + i] = l & 0xff;
      l >>= 8;
    }
  x->len += n;
}

void
ax_raw_byte (struct agent_expr *x, vorn_byte byte)
{
  grow_expr (x, 1);
  x->buf[x->len++] = byte;
}

void
ax_simple (struct agent_expr *x, enum agent_op op)
{
  ax_raw_byte (x, op);
}

void
ax_pick (struct agent_expr *x, int depth)
{
  if (depth < 0 || depth > 255)
    error (_("VORN bug: ax-general (ax_pick): stack depth out of range"));
  ax_simple (x, aop_pick);
  append_const (x, depth, 1);
}

/* Append OP with the bit count N.  */

static void
generic_ext (struct agent_expr *x, enum agent_op op, int n)
{
  if (n < 0 || n > 255)
    error (_("VORN bug: ax-general (generic_ext): bit count out of range"));
  ax_simple (x, op);
  append_const (x, n, 1);
}

void
ax_ext (struct agent_expr *x, int n)
{
  generic_ext (x, aop_ext, n);
}

void
ax_zero_ext (struct agent_expr *x, int n)
{
  generic_ext (x, aop_zero_ext, n);
}

// The address must stay on the stack after this instruction, because gen_fetch emits the memory
// reference that uses it right afterwards.
void
ax_trace_quick (struct agent_expr *x, int n)
{
  if (n < 0 || n > 255)
    error (_("VORN bug: ax-general (ax_trace_quick): size out of range for "
	     "trace_quick"));
  ax_simple (x, aop_trace_quick);
  append_const (x, n, 1);
}

// Returns the offset of the two-byte operand, which the caller later hands to ax_label as PATCH.
// ax_label refuses 0xffff as a target, so the placeholder can't be confused with a patched jump.
int
ax_goto (struct agent_expr *x, enum agent_op op)
{
  ax_simple (x, op);
  append_const (x, 0xffff, 2);
  return x->len - 2;
}

// TARGET is an offset from the start of the buffer. Callers pass x->len to mean the next
// instruction appended; one must follow, such as the closing aop_end, or ax_reqs reports a bad
// jump.
void
ax_label (struct agent_expr *x, int patch, int target)
{
  if (target < 0 || target >= 0xffff)
    error (_("VORN bug: ax-general (ax_label): label target out of range"));
  x->buf[patch] = (target >> 8) & 0xff;
  x->buf[patch + 1] = target & 0xff;
}

void
ax_const_l (struct agent_expr *x, LONGEST l)
{
  static const enum agent_op ops[] = { aop_const8, aop_const16, aop_const32 };
  int size = 64;
  enum agent_op op = aop_const64;
  for (int i = 0; i < 3; i++)
    {
      int bits = 8 << i;
      LONGEST lim = (LONGEST) 1 << (bits - 1);
      // The signed range picks the width: 200 fails the 8-bit test (-128 to 127) and takes
      // const16, while -5 takes const8.
      if (-lim <= l && l < lim)
	{
	  size = bits;
	  op = ops[i];
	  break;
	}
    }

  /* The constant instructions zero-extend.  */
  ax_simple (x, op);
  append_const (x, l, size / 8);
  // -5 was stored as 0xfb, which is pushed as 251; sign-extending from 8 bits makes it -5 again.
  if (size < 64 && l < 0)
    ax_ext (x, size);
}

void
ax_const_d (struct agent_expr *x, LONGEST d)
{
  error (_("VORN bug: ax-general (ax_const_d): floating point not "
	   "supported yet"));
}

void
ax_tsv (struct agent_expr *x, enum agent_op op, int num)
{
  if (num < 0 || num > 0xffff)
    internal_error (_("ax-general (ax_tsv): variable number is %d, "
		      "out of range"), num);
  ax_simple (x, op);
  append_const (x, num, 2);
}

void
ax_string (struct agent_expr *x, const char *str, int slen)
{
  if (slen < 0 || slen + 1 > 0xffff)
    internal_error (_("ax-general (ax_string): string length is %d, "
		      "out of allowed range"), slen);
  // The stored length includes the terminating NUL, so "%d" is written as 00 03 25 64 00.
  append_const (x, slen + 1, 2);
  grow_expr (x, slen + 1);
  memcpy (x->buf + x->len, str, slen);
  x->buf[x->len + slen] = '\0';
  x->len += slen + 1;
}

void
ax_reg (struct agent_expr *x, int reg)
{
  if (reg >= vornarch_num_regs (x->vornarch))
    {
      const char *name = user_reg_map_regnum_to_name (x->vornarch, reg);
      if (!vornarch_ax_pseudo_register_push_stack_p (x->vornarch))
	error (_("'%s' is a pseudo-register; VORN cannot yet trace its "
		 "contents."),
	       name != nullptr ? name : "");
      // The architecture hook appends the code to X itself; a nonzero result means failure.
      if (vornarch_ax_pseudo_register_push_stack (x->vornarch, x, reg))
	error (_("Trace '%s' failed."), name != nullptr ? name : "");
      return;
    }

  int remote = vornarch_remote_register_number (x->vornarch, reg);
  if (remote < 0 || remote > 65535)
    error (_("VORN bug: ax-general (ax_reg): register number out of range"));
  ax_simple (x, aop_reg);
  append_const (x, remote, 2);
}

// For a raw register this sets a mask bit and emits no code, so gen_traced_pop can record a
// register without touching the stack.
void
ax_reg_mask (struct agent_expr *ax, int reg)
{
  if (reg >= vornarch_num_regs (ax->vornarch))
    {
      /* A pseudo register is read through its raw registers.  */
      const char *name = user_reg_map_regnum_to_name (ax->vornarch, reg);
      if (!vornarch_ax_pseudo_register_collect_p (ax->vornarch))
	error (_("'%s' is a pseudo-register; VORN cannot yet trace its "
		 "contents."), name);
      if (vornarch_ax_pseudo_register_collect (ax->vornarch, ax, reg))
	error (_("Trace '%s' failed."), name);
      return;
    }

  int n = vornarch_remote_register_number (ax->vornarch, reg);
  int byte = n / 8;

  /* Grow the mask to hold the bit.  */
  if (byte >= ax->reg_mask_len)
    {
      ax->reg_mask = XRESIZEVEC (vorn_byte, ax->reg_mask, byte + 1);
      // Resizing leaves the new bytes undefined, and a stray bit there would select an unwanted
      // register.
      memset (ax->reg_mask + ax->reg_mask_len, 0,
	      byte + 1 - ax->reg_mask_len);
      ax->reg_mask_len = byte + 1;
    }

  // Remote register 10 is bit 2 of byte 1, so a one-byte mask has just grown to two.
  ax->reg_mask[byte] |= 1 << (n % 8);
}

/* Whether OP is a row of the opcode table.  */

static bool
valid_op (int op)
{
  // Row 0 has no name, so a zero byte is rejected too.
  return op < aop_last && aop_map[op].name != nullptr;
}

// The first flaw ends the check, leaving final_height untouched and the limits covering just the
// code scanned so far; look at flaw before relying on them.
void
ax_reqs (struct agent_expr *ax)
{
  ax->flaw = agent_flaw_none;
  ax->max_height = ax->min_height = 0;
  ax->max_data_size = 0;

  /* Per offset: whether a jump lands there, whether an instruction
     starts there, and the height expected before it.  */
  std::vector<bool> targets (ax->len), boundary (ax->len);
  std::vector<int> heights (ax->len);
  int height = 0;

  int i;
  for (i = 0; i < ax->len; i += 1 + aop_map[ax->buf[i]].op_size)
    {
      int op = ax->buf[i];
      if (!valid_op (op))
	{
	  ax->flaw = agent_flaw_bad_instruction;
	  return;
	}

      const struct aop_map *map = &aop_map[op];
      if (i + 1 + map->op_size > ax->len)
	{
	  ax->flaw = agent_flaw_incomplete_instruction;
	  return;
	}

      if (targets[i] && heights[i] != height)
	{
	  ax->flaw = agent_flaw_height_mismatch;
	  return;
	}

      boundary[i] = true;
      heights[i] = height;

      height -= map->consumed;
      // Measured between popping and pushing: from height 1, an operation that consumes 2 and
      // produces 1 ends at 0 but dips to -1, and that -1 is kept.
      if (height < ax->min_height)
	ax->min_height = height;
      height += map->produced;
      if (height > ax->max_height)
	ax->max_height = height;
      if (map->data_size > ax->max_data_size)
	ax->max_data_size = map->data_size;

      if (op == aop_goto || op == aop_if_goto)
	{
	  int target = read_const (ax, i + 1, 2);
	  if (target >= ax->len)
	    {
	      ax->flaw = agent_flaw_bad_jump;
	      return;
	    }
	  // A backward jump is compared with the height at which its target was scanned, a repeated
	  // forward jump with the height the earlier one recorded.
	  if ((targets[target] || boundary[target])
	      && heights[target] != height)
	    {
	      ax->flaw = agent_flaw_height_mismatch;
	      return;
	    }
	  targets[target] = true;
	  heights[target] = height;
	}

      /* Only a jump reaches the code after an unconditional one.  */
      if (op == aop_goto && i + 3 < ax->len)
	{
	  if (!targets[i + 3])
	    {
	      ax->flaw = agent_flaw_hole;
	      return;
	    }
	  // The running height belongs to the path that jumped away, so scanning resumes with the
	  // height recorded by the jump that lands here.
	  height = heights[i + 3];
	}

      if (op == aop_reg)
	ax_reg_mask (ax, read_const (ax, i + 1, 2));
    }

  /* A jump into the middle of an instruction.  */
  for (i = 0; i < ax->len; i++)
    if (targets[i] && !boundary[i])
      {
	// Forward targets can be judged only now, after the scan has marked where instructions start.
	ax->flaw = agent_flaw_bad_jump;
	return;
      }

  ax->final_height = height;
}

void
ax_print (struct ui_file *f, struct agent_expr *x)
{
  vorn_printf (f, _("Scope: %s\n"), paddress (x->vornarch, x->scope));
  vorn_printf (f, _("Reg mask:"));
  for (int i = 0; i < x->reg_mask_len; i++)
    vorn_printf (f, _(" %02x"), x->reg_mask[i]);
  vorn_printf (f, _("\n"));

  for (int i = 0; i < x->len;)
    {
      int op = x->buf[i];
      if (!valid_op (op))
	{
	  vorn_printf (f, _("%3d  <bad opcode %02x>\n"), i, op);
	  i++;
	  continue;
	}

      const struct aop_map *map = &aop_map[op];
      if (i + 1 + map->op_size > x->len)
	{
	  vorn_printf (f, _("%3d  <incomplete opcode %s>\n"), i, map->name);
	  break;
	}

      vorn_printf (f, "%3d  %s", i, map->name);
      if (map->op_size > 0)
	{
	  vorn_puts (" ", f);
	  print_longest (f, 'd', 0, read_const (x, i + 1, map->op_size));
	}

      /* The string of a printf follows its argument count and its
	 length; a tail that runs past the end is shown as far as it
	 goes.  */
      if (op == aop_printf)
	{
	  int nargs = i + 1 < x->len ? x->buf[i + 1] : 0;
	  int slen = i + 4 <= x->len ? read_const (x, i + 2, 2) : 0;
	  // With len 10, i 2 and a stated length of 20, just the 4 bytes from offset 6 are shown.
	  int avail = std::max (0, std::min (slen, x->len - (i + 4)));
	  std::string format ((const char *) x->buf + std::min (i + 4, x->len),
			      avail);
	  vorn_printf (f, " \"%s\", %d args", format.c_str (), nargs);
	  // Skips the count, two length bytes and the string, 3 + 3 = 6 for "%d"; the opcode byte is
	  // added below.
	  i += 3 + slen;
	}
      vorn_printf (f, "\n");
      i += 1 + map->op_size;
    }
}
