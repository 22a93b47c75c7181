// The encoding of tracepoint actions into what the target runs at each
// hit: a register mask, memory ranges and agent expressions, and their
// collection-list text.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/ax.h"

struct bp_location;
struct symbol;
struct vornarch;

/* The type of a range at an absolute address; other types are the
   number of the base register.  */
enum { memrange_absolute = -1 };

struct memrange
{
  memrange (int type_, LONGEST start_, LONGEST end_)
    : type (type_), start (start_), end (end_)
  {
  }

  int type;
  /* The address, or the offset from the base register; END is
     exclusive.  */
  LONGEST start;
  LONGEST end;
};

/* What one list of actions (the main ones or the while-stepping ones)
   collects.  */
class collection_list
{
public:
  collection_list ();

  void add_remote_register (unsigned int regno);
  void add_ax_registers (struct agent_expr *aexpr);
  void add_local_register (struct vornarch *vornarch, unsigned int regno,
			   CORE_ADDR scope);
  void add_memrange (struct vornarch *vornarch, int type, LONGEST base,
		     ULONGEST len, CORE_ADDR scope);
  void collect_symbol (struct symbol *sym, struct vornarch *vornarch,
		       long frame_regno, long frame_offset, CORE_ADDR scope,
		       int trace_string);
  void add_local_symbols (struct vornarch *vornarch, CORE_ADDR pc,
			  long frame_regno, long frame_offset, int type,
			  int trace_string);
  void add_static_trace_data ();
  void add_aexpr (agent_expr_up expr);
  void add_wholly_collected (const char *print_name);
  void append_exp (std::string exp);

  /* Sort and merge the ranges.  */
  void finish ();

  std::vector<std::string> stringify ();

  const std::vector<std::string> &wholly_collected ()
  { return m_wholly_collected; }
  const std::vector<std::string> &computed ()
  { return m_computed; }

private:
  std::vector<unsigned char> m_regs_mask;
  std::vector<memrange> m_memranges;
  std::vector<agent_expr_up> m_aexprs;
  bool m_strace_data;
  std::vector<std::string> m_wholly_collected;
  std::vector<std::string> m_computed;
};

/* Encode the default and the own actions of the tracepoint of TLOC into
   TRACEPOINT_LIST, its while-stepping actions into STEPPING_LIST.  */
extern void encode_actions (struct bp_location *tloc,
			    collection_list *tracepoint_list,
			    collection_list *stepping_list);

/* The collection-list texts of the two lists of TLOC.  */
extern void encode_actions_rsp (struct bp_location *tloc,
				std::vector<std::string> *tdp_actions,
				std::vector<std::string> *stepping_actions);

/* Check the stack needs and length of AEXPR against the target's
   limits.  */
extern void finalize_tracepoint_aexpr (struct agent_expr *aexpr);
