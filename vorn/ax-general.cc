// Agent expressions: the expression buffer, the opcode table and the
// emitters that append instructions.

#include "vorn/defs.h"
#include "vorn/ax.h"

#include "vorn/frame.h"
#include "vorn/vornarch.h"

const struct aop_map aop_map[] = {
  { nullptr, 0, 0, 0, 0 },
#define DEFOP(NAME, SIZE, DATA_SIZE, CONSUMED, PRODUCED, VALUE) \
  { #NAME, SIZE, DATA_SIZE, CONSUMED, PRODUCED },
#include "vorn/ax.def"
#undef DEFOP
};

static_assert (sizeof (aop_map) / sizeof (aop_map[0]) == aop_last);

agent_expr::agent_expr (struct vornarch *arch, CORE_ADDR scope_)
  : buf (XNEWVEC (vorn_byte, 1)), len (0), size (1), vornarch (arch),
    scope (scope_), reg_mask_len (1), reg_mask (XCNEWVEC (vorn_byte, 1)),
    tracing (0)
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
  x->size *= 2;
  if (x->size < x->len + n)
    x->size = x->len + n + 10;
  x->buf = XRESIZEVEC (vorn_byte, x->buf, x->size);
}

/* Append the N-byte big-endian immediate L.  */

static void
append_const (struct agent_expr *x, LONGEST l, int n)
{
  grow_expr (x, n);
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

void
ax_trace_quick (struct agent_expr *x, int n)
{
  if (n < 0 || n > 255)
    error (_("VORN bug: ax-general (ax_trace_quick): size out of range for "
	     "trace_quick"));
  ax_simple (x, aop_trace_quick);
  append_const (x, n, 1);
}

int
ax_goto (struct agent_expr *x, enum agent_op op)
{
  ax_simple (x, op);
  append_const (x, 0xffff, 2);
  return x->len - 2;
}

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
  if (size < 64 && l < 0)
    ax_ext (x, size);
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
      memset (ax->reg_mask + ax->reg_mask_len, 0,
	      byte + 1 - ax->reg_mask_len);
      ax->reg_mask_len = byte + 1;
    }

  ax->reg_mask[byte] |= 1 << (n % 8);
}
