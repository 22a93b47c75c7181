// Frame-base methods: per architecture an ordered list of sniffers and a
// default method, and the choice of a frame's method.

#include "vorn/defs.h"
#include "vorn/frame-base.h"

#include <map>
#include <vector>

#include "vorn/frame.h"

// Keeps one table per architecture, created by whichever registration or lookup call first asks
// for it. Registration appends a sniffer or replaces the default method; a lookup asks the
// sniffers in the order they were added and stops at the first that offers a method. The built-in
// default routes its locals and arguments methods through its base method, so a change there moves
// all three addresses.
static CORE_ADDR
default_frame_base_address (frame_info_ptr this_frame, void **this_cache)
{
  return get_frame_base (this_frame);
}

static CORE_ADDR
default_frame_locals_address (frame_info_ptr this_frame, void **this_cache)
{
  return default_frame_base_address (this_frame, this_cache);
}

static CORE_ADDR
default_frame_args_address (frame_info_ptr this_frame, void **this_cache)
{
  return default_frame_base_address (this_frame, this_cache);
}

const struct frame_base default_frame_base = {
  nullptr,
  default_frame_base_address,
  default_frame_locals_address,
  default_frame_args_address,
};

struct frame_base_table
{
  std::vector<frame_base_sniffer_ftype *> sniffers;
  const struct frame_base *default_base = &default_frame_base;
};

/* Architectures live as long as the debugger.  */
static frame_base_table &
get_frame_base_table (struct vornarch *arch)
{
  static std::map<vornarch *, frame_base_table> tables;
  // Indexing creates the table of a new architecture, and its member initializer already points at
  // default_frame_base, so a lookup before any registration still finds a method.
  return tables[arch];
}

void
frame_base_append_sniffer (struct vornarch *vornarch,
			   frame_base_sniffer_ftype *sniffer)
{
  get_frame_base_table (vornarch).sniffers.push_back (sniffer);
}

void
frame_base_set_default (struct vornarch *vornarch,
			const struct frame_base *default_base)
{
  get_frame_base_table (vornarch).default_base = default_base;
}

const struct frame_base *
frame_base_find_by_frame (frame_info_ptr this_frame)
{
  frame_base_table &table = get_frame_base_table (get_frame_arch (this_frame));
  for (frame_base_sniffer_ftype *sniffer : table.sniffers)
    {
      const struct frame_base *desc = sniffer (this_frame);
      if (desc != nullptr)
	return desc;
    }
  return table.default_base;
}
