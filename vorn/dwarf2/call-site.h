// Call sites read from DW_TAG_call_site DIEs: where a call returns, what
// it calls, and how its arguments can be recomputed, for entry values and
// tail-call frames.
#pragma once

#include "vorn/defs.h"
#include "vorn/dwarf2/types.h"
#include "vorn/frame.h"
#include "vornsupport/function-view.h"

struct call_site;
struct dwarf2_locexpr_baton;
struct dwarf2_per_cu_data;
struct dwarf2_per_objfile;
struct vornarch;

/* The callee of a call site.  */
struct call_site_target
{
  enum kind
  {
    /* The callee's entry address, unrelocated.  */
    PHYSADDR,
    /* The callee's linkage or physical name.  */
    PHYSNAME,
    /* An expression computing the callee's address; null: unknown.  */
    DWARF_BLOCK,
    /* The unrelocated entry addresses of a callee with several ranges.  */
    ADDRESSES,
  };

  kind m_loc_kind;
  union
  {
    CORE_ADDR physaddr;
    const char *physname;
    struct dwarf2_locexpr_baton *dwarf_block;
    struct
    {
      unsigned length;
      const CORE_ADDR *values;
    } addresses;
  } m_loc;

  typedef vorn::function_view<void (CORE_ADDR)> iterate_ftype;

  /* Call CALLBACK with each relocated address the target can have;
     CALLER_FRAME (null when there is none) computes a target given by an
     expression.  */
  void iterate_over_addresses (struct vornarch *call_site_arch,
			       const struct call_site *call_site,
			       frame_info_ptr caller_frame,
			       iterate_ftype callback) const;
};

enum call_site_parameter_kind : int
{
  CALL_SITE_PARAMETER_DWARF_REG,
  CALL_SITE_PARAMETER_FB_OFFSET,
  CALL_SITE_PARAMETER_PARAM_OFFSET,
};

union call_site_parameter_u
{
  int dwarf_reg;
  CORE_ADDR fb_offset;
  cu_offset param_cu_off;
};

struct call_site_parameter
{
  enum call_site_parameter_kind kind;
  union call_site_parameter_u u;
  /* DW_AT_call_value: the argument's value at the call.  */
  const vorn_byte *value;
  size_t value_size;
  /* DW_AT_call_data_value, or null.  */
  const vorn_byte *data_value;
  size_t data_value_size;
};

struct call_site
{
  /* The return address, adjusted but unrelocated: the key of the unit's
     table.  It comes first, so that the table is searched with a pointer
     to an address as well as with a call site.  */
  CORE_ADDR m_unrelocated_pc;
  /* The next call site of the owning function's tail-call list.  */
  struct call_site *tail_call_next;
  struct call_site_target target;
  unsigned parameter_count;
  dwarf2_per_cu_data *per_cu;
  dwarf2_per_objfile *per_objfile;
  struct call_site_parameter parameter[1];

  /* The relocated return address.  */
  CORE_ADDR pc () const;

  static hashval_t hash (const void *p)
  {
    return (hashval_t) *(const CORE_ADDR *) p;
  }

  static int eq (const void *a, const void *b)
  {
    return *(const CORE_ADDR *) a == *(const CORE_ADDR *) b;
  }
};
