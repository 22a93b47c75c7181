// Branch tracing as the rest of the debugger sees it: the raw trace of a
// thread, the execution history computed from it, and the iterators
// through which every other module walks that history.
#pragma once

#include <memory>
#include <vector>

#include "vorn/defs.h"
#include "vorn/target/waitstatus.h"
#include "vornsupport/btrace-common.h"

struct minimal_symbol;
struct objfile;
struct symbol;
struct thread_info;
struct btrace_target_info;
struct btrace_thread_info;

enum btrace_insn_class
{
  BTRACE_INSN_OTHER,
  BTRACE_INSN_CALL,
  BTRACE_INSN_RETURN,
  BTRACE_INSN_JUMP,
};

enum btrace_insn_flag
{
  /* Executed speculatively; BTS never says so.  */
  BTRACE_INSN_FLAG_SPECULATIVE = (1 << 0),
};
typedef unsigned btrace_insn_flags;

/* One traced instruction; a SIZE of 0 is a length that was not known.  */
struct btrace_insn
{
  CORE_ADDR pc;
  unsigned char size;
  enum btrace_insn_class iclass;
  btrace_insn_flags flags;
};

enum btrace_function_flag
{
  /* UP names the segment this one returned to, not a caller.  */
  BFUN_UP_LINKS_TO_RET = (1 << 0),
  /* UP names a tail caller.  */
  BFUN_UP_LINKS_TO_TAILCALL = (1 << 1),
};
typedef unsigned btrace_function_flags;

/* Why a gap segment is a gap.  */
enum btrace_bts_error
{
  BDE_BTS_OVERFLOW = 1,
  BDE_BTS_INSN_SIZE,
};

/* A run of traced instructions of one function instance that does not
   leave it; the other segments of the instance and the callers are named
   by number (0: none), so the list may grow without dangling links.  */
struct btrace_function
{
  btrace_function (struct minimal_symbol *msym_, struct symbol *sym_,
		   unsigned int number_, unsigned int insn_offset_,
		   int level_)
    : msym (msym_), sym (sym_), insn_offset (insn_offset_),
      number (number_), level (level_)
  {
  }

  struct minimal_symbol *msym;
  struct symbol *sym;
  unsigned int prev = 0;
  unsigned int next = 0;
  unsigned int up = 0;
  std::vector<btrace_insn> insn;
  /* Non-zero for a gap: its decode error.  */
  int errcode = 0;
  unsigned int insn_offset;
  unsigned int number;
  int level;
  btrace_function_flags flags = 0;
};

/* One instruction (or one gap) of a thread's history.  */
struct btrace_insn_iterator
{
  const struct btrace_thread_info *btinfo;
  unsigned int call_index;
  unsigned int insn_index;
};

/* One segment of a thread's history; INDEX may be one past the last.  */
struct btrace_call_iterator
{
  const struct btrace_thread_info *btinfo;
  unsigned int index;
};

struct btrace_insn_history
{
  struct btrace_insn_iterator begin;
  struct btrace_insn_iterator end;
};

struct btrace_call_history
{
  struct btrace_call_iterator begin;
  struct btrace_call_iterator end;
};

/* Replay requests of a thread.  */
enum btrace_thread_flag : unsigned
{
  BTHR_STEP = (1 << 0),
  BTHR_RSTEP = (1 << 1),
  BTHR_CONT = (1 << 2),
  BTHR_RCONT = (1 << 3),
  BTHR_MOVE = (BTHR_STEP | BTHR_RSTEP | BTHR_CONT | BTHR_RCONT),
  BTHR_STOP = (1 << 4),
};
typedef unsigned btrace_thread_flags;

/* The block range last printed by "maint btrace packet-history".  */
struct btrace_maint_packet_history
{
  unsigned int begin;
  unsigned int end;
};

struct btrace_maint_info
{
  struct btrace_maint_packet_history packet_history;
};

struct btrace_thread_info
{
  /* The target's handle while recording is enabled.  */
  struct btrace_target_info *target = nullptr;

  /* All raw trace read so far.  */
  struct btrace_data data;

  /* Segment I has number I + 1.  */
  std::vector<btrace_function> functions;

  /* Added to a segment's level, it makes the smallest level 0.  */
  int level = 0;

  unsigned int ngaps = 0;

  btrace_thread_flags flags = 0;

  std::unique_ptr<btrace_insn_history> insn_history;
  std::unique_ptr<btrace_call_history> call_history;

  /* Present exactly while the thread replays.  */
  std::unique_ptr<btrace_insn_iterator> replay;

  enum target_stop_reason stop_reason = TARGET_STOPPED_BY_NO_REASON;

  struct btrace_maint_info maint {};
};

/* Replace BTRACE by the trace of the branch-trace document BUFFER.  */
extern void parse_xml_btrace (struct btrace_data *btrace,
			      const char *buffer);

/* Read the branch-trace configuration document XML into CONF.  */
extern void parse_xml_btrace_conf (struct btrace_config *conf,
				   const char *xml);

/* Switching tracing of a thread on and off, and reading its trace.  */

extern void btrace_enable (struct thread_info *tp,
			   const struct btrace_config *conf);
extern void btrace_disable (struct thread_info *tp);
/* For a thread that goes away; silent when it is not traced.  */
extern void btrace_teardown (struct thread_info *tp);
/* Read new trace and extend the history; CPU (may be null) is the
   processor to assume for decoding.  */
extern void btrace_fetch (struct thread_info *tp,
			  const struct btrace_cpu *cpu);
/* Discard the history and the raw trace.  */
extern void btrace_clear (struct thread_info *tp);
extern void btrace_free_objfile (struct objfile *objfile);

/* Append the decoded content of BTRACE to the history of TP.  */
extern void btrace_compute_ftrace (struct thread_info *tp,
				   struct btrace_data *btrace,
				   const struct btrace_cpu *cpu);

/* "instruction overflow" and the like.  */
extern const char *btrace_decode_error (enum btrace_format format,
					int errcode);

/* The segment numbered NUMBER, or null.  */
extern const struct btrace_function *ftrace_find_call_by_number
  (const struct btrace_thread_info *btinfo, unsigned int number);

/* The name of a segment's function, or "<unknown>".  */
extern const char *ftrace_print_function_name
  (const struct btrace_function *bfun);

/* Instruction iterators.  */

extern void btrace_insn_begin (struct btrace_insn_iterator *it,
			       const struct btrace_thread_info *btinfo);
extern void btrace_insn_end (struct btrace_insn_iterator *it,
			     const struct btrace_thread_info *btinfo);
/* The instruction, or null at a gap.  */
extern const struct btrace_insn *
btrace_insn_get (const struct btrace_insn_iterator *it);
extern int btrace_insn_get_error (const struct btrace_insn_iterator *it);
extern unsigned int btrace_insn_number (const struct btrace_insn_iterator *it);
/* Move by up to STRIDE instructions; how many it moved.  */
extern unsigned int btrace_insn_next (struct btrace_insn_iterator *it,
				      unsigned int stride);
extern unsigned int btrace_insn_prev (struct btrace_insn_iterator *it,
				      unsigned int stride);
extern int btrace_insn_cmp (const struct btrace_insn_iterator *lhs,
			    const struct btrace_insn_iterator *rhs);
/* 1 with IT at the instruction numbered NUMBER, 0 when there is none.  */
extern int btrace_find_insn_by_number (struct btrace_insn_iterator *it,
				       const struct btrace_thread_info *btinfo,
				       unsigned int number);

/* Call iterators.  */

extern void btrace_call_begin (struct btrace_call_iterator *it,
			       const struct btrace_thread_info *btinfo);
extern void btrace_call_end (struct btrace_call_iterator *it,
			     const struct btrace_thread_info *btinfo);
/* The segment, or null past the last one.  */
extern const struct btrace_function *
btrace_call_get (const struct btrace_call_iterator *it);
extern unsigned int btrace_call_number (const struct btrace_call_iterator *it);
extern unsigned int btrace_call_next (struct btrace_call_iterator *it,
				      unsigned int stride);
extern unsigned int btrace_call_prev (struct btrace_call_iterator *it,
				      unsigned int stride);
extern int btrace_call_cmp (const struct btrace_call_iterator *lhs,
			    const struct btrace_call_iterator *rhs);
extern int btrace_find_call_by_number (struct btrace_call_iterator *it,
				       const struct btrace_thread_info *btinfo,
				       unsigned int number);

/* The history of a thread.  */

/* Whether the last segment holds only the current instruction.  */
extern bool btrace_ends_with_single_insn
  (const struct btrace_thread_info *btinfo);
extern void btrace_set_insn_history (struct btrace_thread_info *btinfo,
				     const struct btrace_insn_iterator *begin,
				     const struct btrace_insn_iterator *end);
extern void btrace_set_call_history (struct btrace_thread_info *btinfo,
				     const struct btrace_call_iterator *begin,
				     const struct btrace_call_iterator *end);
/* Release the history ranges and the replay position.  */
extern void btrace_clear_history (struct btrace_thread_info *btinfo);
extern int btrace_is_replaying (struct thread_info *tp);
/* Whether the history holds no more than the current instruction.  */
extern int btrace_is_empty (struct thread_info *tp);
/* The configuration the target reports for the thread, or null.  */
extern const struct btrace_config *
btrace_conf (const struct btrace_thread_info *btinfo);
