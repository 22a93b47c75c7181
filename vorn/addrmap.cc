// Address maps as sequences of transitions: the mutable form over an
// ordered tree, the fixed form as a sorted array on an obstack.

#include "vorn/defs.h"
#include "vorn/addrmap.h"

#include "vorn/utils.h"
#include "vornsupport/print-utils.h"

// upper_bound finds the first transition above ADDR, so the one before it covers ADDR and supplies
// the value to copy. With 10 -> A and 20 -> null, forcing 15 adds 15 -> A. Below the first
// transition the value is null.
void
addrmap_mutable::force_transition (CORE_ADDR addr)
{
  auto it = tree.upper_bound (addr);
  if (it != tree.begin () && std::prev (it)->first == addr)
    return;
  void *value = it == tree.begin () ? nullptr : std::prev (it)->second;
  tree.emplace_hint (it, addr, value);
}

// With [10, 19] already mapped to A, setting [5, 24] to B forces transitions at 5 and 25, then
// fills only the null ones. The result is 5 -> B, 10 -> A, 20 -> B, 25 -> null.
void
addrmap_mutable::set_empty (CORE_ADDR start, CORE_ADDR end_inclusive,
			    void *obj)
{
  const CORE_ADDR top = (CORE_ADDR) -1;

  /* A null object would be indistinguishable from unmapped.  */
  vorn_assert (obj != nullptr);

  force_transition (start);
  // At the highest address, adding one would wrap to zero; no closing transition is needed there.
  if (end_inclusive != top)
    force_transition (end_inclusive + 1);

  auto n = tree.find (start);
  vorn_assert (n != tree.end ());
  for (; n != tree.end () && n->first <= end_inclusive; ++n)
    if (n->second == nullptr)
      n->second = obj;

  /* Coalesce neighbours that now map to the same object.  */
  auto start_it = tree.find (start);
  vorn_assert (start_it != tree.end ());
  void *prior_value
    = start_it == tree.begin () ? nullptr : std::prev (start_it)->second;
  // The walk includes the transition at END_INCLUSIVE + 1, which becomes redundant if the range
  // after it already maps to the same object.
  for (n = start_it; n != tree.end ();)
    {
      if (end_inclusive != top && n->first > end_inclusive + 1)
	break;
      if (n->second == prior_value)
	n = tree.erase (n);
      else
	{
	  prior_value = n->second;
	  ++n;
	}
    }
}

void *
addrmap_mutable::find (CORE_ADDR addr) const
{
  auto it = tree.upper_bound (addr);
  if (it == tree.begin ())
    return nullptr;
  return std::prev (it)->second;
}

void
addrmap_mutable::relocate (CORE_ADDR offset)
{
  internal_error (_("addrmap_relocate is not implemented yet "
		    "for mutable addrmaps"));
}

int
addrmap_mutable::foreach (addrmap_foreach_fn fn)
{
  for (const auto &transition : tree)
    {
      int result = fn (transition.first, transition.second);
      if (result != 0)
	return result;
    }
  return 0;
}

addrmap_fixed::addrmap_fixed (struct obstack *obstack, addrmap_mutable *mut)
{
  // The transitions are counted first because the array is allocated once, at its final size.
  size_t transition_count = 0;
  mut->foreach ([&] (CORE_ADDR, void *)
    {
      transition_count++;
      return 0;
    });

  /* A leading (0, null) transition makes every lookup find an answer.  */
  num_transitions = 1;
  transitions = XOBNEWVEC (obstack, addrmap_transition, transition_count + 1);
  transitions[0].addr = 0;
  transitions[0].value = nullptr;

  mut->foreach ([&] (CORE_ADDR addr, void *obj)
    {
      transitions[num_transitions].addr = addr;
      transitions[num_transitions].value = obj;
      num_transitions++;
      return 0;
    });

  vorn_assert (num_transitions == transition_count + 1);
}

void
addrmap_fixed::set_empty (CORE_ADDR start, CORE_ADDR end_inclusive,
			  void *obj)
{
  internal_error ("addrmap_fixed_set_empty: "
		  "fixed addrmaps can't be changed\n");
}

void *
addrmap_fixed::find (CORE_ADDR addr) const
{
  size_t bottom = 0, top = num_transitions - 1;
  while (bottom < top)
    {
      // The midpoint is rounded up so that setting bottom to mid makes progress: with bottom 3 and
      // top 4, mid is 4, whereas rounding down would give 3 forever. Entry 0 is thus never probed,
      // and a real transition at address 0, stored after it, wins.
      size_t mid = top - (top - bottom) / 2;
      if (transitions[mid].addr == addr)
	return transitions[mid].value;
      else if (transitions[mid].addr < addr)
	bottom = mid;
      else
	top = mid - 1;
    }
  return transitions[bottom].value;
}

void
addrmap_fixed::relocate (CORE_ADDR offset)
{
  // The leading null entry moves too. Addresses below it still find null, because find falls back
  // on entry 0 without comparing its address.
  for (size_t i = 0; i < num_transitions; i++)
    transitions[i].addr += offset;
}

int
addrmap_fixed::foreach (addrmap_foreach_fn fn)
{
  for (size_t i = 0; i < num_transitions; i++)
    {
      int result = fn (transitions[i].addr, transitions[i].value);
      if (result != 0)
	return result;
    }
  return 0;
}

void
addrmap_dump (struct addrmap *map, ui_file *outfile, void *payload)
{
  bool previous_matched = false;
  map->foreach ([&] (CORE_ADDR start_addr, void *obj)
    {
      QUIT;

      bool matches = payload == nullptr || payload == obj;
      const char *addr_str = nullptr;
      if (matches)
	addr_str = host_address_to_string (obj);
      else if (previous_matched)
	addr_str = "<ends here>";

      // With 10 -> A, 20 -> B, 30 -> A and payload A, this prints 10, then 20 as the end of the
      // run, then 30.
      if (matches || previous_matched)
	vorn_printf (outfile, "  %s%s %s\n",
		     payload != nullptr ? "  " : "",
		     core_addr_to_string (start_addr), addr_str);

      previous_matched = matches;
      return 0;
    });
}
