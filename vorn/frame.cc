// Frame services without a live program: no frames exist.

#include "vorn/defs.h"
#include "vorn/frame.h"

bool
has_stack_frames ()
{
  return false;
}

frame_info_ptr
deprecated_safe_get_selected_frame ()
{
  return nullptr;
}

enum language
get_frame_language (frame_info_ptr frame)
{
  return language_unknown;
}

frame_info_ptr
get_selected_frame (const char *message)
{
  error (("%s"), message != nullptr ? message : _("No stack."));
}
