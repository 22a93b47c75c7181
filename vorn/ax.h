// Agent expressions: programs of a small stack machine that run on the
// target without the debugger (breakpoint conditions, tracepoint
// collections), and the emitters that append their instructions.
#pragma once

#include <memory>

#include "vorn/defs.h"

struct vornarch;
class ui_file;

/* The opcodes, from the table in ax.def.  */
enum agent_op
{
#define DEFOP(NAME, SIZE, DATA_SIZE, CONSUMED, PRODUCED, VALUE) \
  aop_##NAME = VALUE,
#include "vorn/ax.def"
#undef DEFOP
  aop_last
};

/* What ax_reqs finds wrong with an expression.  */
enum agent_flaws
{
  agent_flaw_none = 0,
  agent_flaw_bad_instruction,
  /* The immediates of the last instruction run past the end.  */
  agent_flaw_incomplete_instruction,
  /* A jump past the end or into the middle of an instruction.  */
  agent_flaw_bad_jump,
  /* Two paths reach one instruction with different stack heights.  */
  agent_flaw_height_mismatch,
  /* Code after an unconditional jump that no jump reaches.  */
  agent_flaw_hole,
};

/* One expression.  Immediates are big-endian; jump targets are offsets
   from the start of the bytecode.  */
struct agent_expr
{
  agent_expr (struct vornarch *vornarch, CORE_ADDR scope);
  ~agent_expr ();
  DISABLE_COPY_AND_ASSIGN (agent_expr);

  /* The bytecode, LEN bytes of SIZE allocated.  */
  vorn_byte *buf;
  int len;
  int size;

  /* The architecture whose registers and byte order the code uses.  */
  struct vornarch *vornarch;

  /* The code address the expression is compiled for.  */
  CORE_ADDR scope;

  /* The results of the last ax_reqs; the heights are relative to the
     start, in stack slots, and the data size is in bits.  */
  enum agent_flaws flaw;
  int final_height;
  int max_height, min_height;
  int max_data_size;

  /* The registers the expression reads: remote register number N is bit
     N % 8 of byte N / 8 of the REG_MASK_LEN bytes.  */
  int reg_mask_len;
  vorn_byte *reg_mask;

  /* Set when the expression collects data, clear when it only computes a
     value.  */
  unsigned tracing : 1;

  /* When non-zero, pointers to characters are collected as strings of at
     most this many bytes.  */
  int trace_string;
};

typedef std::unique_ptr<agent_expr> agent_expr_up;

/* One opcode's description.  */
struct aop_map
{
  const char *name;
  int op_size;
  int data_size;
  int consumed;
  int produced;
};

/* The descriptions, indexed by opcode; row 0 (no name) is invalid.  */
extern const struct aop_map aop_map[];

/* Append the byte BYTE.  */
extern void ax_raw_byte (struct agent_expr *x, vorn_byte byte);

/* Append the opcode OP.  */
extern void ax_simple (struct agent_expr *x, enum agent_op op);

/* Append a pick of the item DEPTH places below the top (0 is the top).  */
extern void ax_pick (struct agent_expr *x, int depth);

/* Append a sign or zero extension of the top from N bits.  */
extern void ax_ext (struct agent_expr *x, int n);
extern void ax_zero_ext (struct agent_expr *x, int n);

/* Append a record of the N bytes at the address on top.  */
extern void ax_trace_quick (struct agent_expr *x, int n);

/* Append the jump OP (aop_goto or aop_if_goto) with a target to be set by
   ax_label; returns where the target goes.  */
extern int ax_goto (struct agent_expr *x, enum agent_op op);

/* Set the target of the jump whose target goes at PATCH to TARGET.  */
extern void ax_label (struct agent_expr *x, int patch, int target);

/* Append the shortest push of the constant L.  */
extern void ax_const_l (struct agent_expr *x, LONGEST l);

/* Floating-point constants have no instruction: always an error.  */
extern void ax_const_d (struct agent_expr *x, LONGEST d);

/* Append OP (getv, setv or tracev) of trace state variable NUM.  */
extern void ax_tsv (struct agent_expr *x, enum agent_op op, int num);

/* Append the SLEN bytes of STR as a counted, zero-terminated string.  */
extern void ax_string (struct agent_expr *x, const char *str, int slen);

/* Append a push of register REG.  */
extern void ax_reg (struct agent_expr *x, int reg);

/* Mark register REG (a pseudo register through its raw registers) as
   read by the expression.  */
extern void ax_reg_mask (struct agent_expr *ax, int reg);

/* Check X and compute its stack needs and the registers it reads into
   the fields after SCOPE; never throws for malformed code.  */
extern void ax_reqs (struct agent_expr *x);

/* Write a listing of X to F, one instruction a line.  */
extern void ax_print (struct ui_file *f, struct agent_expr *x);
