// Address maps: every target address maps to an object (null when
// unmapped).  Readers fill a mutable map, then freeze it into a fixed map
// on an obstack for binary search.
#pragma once

#include <map>

#include "vorn/defs.h"
#include "vornsupport/function-view.h"
#include "vornsupport/vorn_obstack.h"

class ui_file;

/* Called with each transition's start address and object; a non-zero
   result stops the walk.  */
typedef vorn::function_view<int (CORE_ADDR start_addr, void *obj)>
     addrmap_foreach_fn;

struct addrmap
{
  virtual ~addrmap () = default;

  /* Map every still unmapped address of [START, END_INCLUSIVE] to OBJ.  */
  virtual void set_empty (CORE_ADDR start, CORE_ADDR end_inclusive,
			  void *obj) = 0;
  virtual void *find (CORE_ADDR addr) const = 0;
  virtual void relocate (CORE_ADDR offset) = 0;
  virtual int foreach (addrmap_foreach_fn fn) = 0;
};

struct addrmap_mutable : public addrmap
{
  addrmap_mutable () = default;
  DISABLE_COPY_AND_ASSIGN (addrmap_mutable);

  void set_empty (CORE_ADDR start, CORE_ADDR end_inclusive,
		  void *obj) override;
  void *find (CORE_ADDR addr) const override;
  void relocate (CORE_ADDR offset) override;
  int foreach (addrmap_foreach_fn fn) override;

private:
  /* Split the transition below ADDR at ADDR, keeping every mapping.  */
  void force_transition (CORE_ADDR addr);

  /* Transitions by address; the value holds from its key up to the next
     key.  */
  std::map<CORE_ADDR, void *> tree;
};

struct addrmap_transition
{
  CORE_ADDR addr;
  void *value;
};

/* A frozen map on an obstack, never deleted on its own.  */
struct addrmap_fixed : public addrmap
{
  addrmap_fixed (struct obstack *obstack, addrmap_mutable *mut);
  DISABLE_COPY_AND_ASSIGN (addrmap_fixed);

  void *operator new (size_t size, struct obstack *obstack)
  {
    return obstack_alloc (obstack, size);
  }
  void operator delete (void *, struct obstack *) {}
  void operator delete (void *) {}

  void set_empty (CORE_ADDR start, CORE_ADDR end_inclusive,
		  void *obj) override;
  void *find (CORE_ADDR addr) const override;
  void relocate (CORE_ADDR offset) override;
  int foreach (addrmap_foreach_fn fn) override;

private:
  size_t num_transitions;
  /* Ascending by address; the first is (0, null).  */
  addrmap_transition *transitions;
};

/* Print MAP's transitions on OUTFILE; with PAYLOAD only those mapping to
   it, and where their runs end.  */
extern void addrmap_dump (struct addrmap *map, ui_file *outfile,
			  void *payload);
