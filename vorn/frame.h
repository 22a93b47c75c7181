// Frames as seen by the command frame.  Without a live program there are
// no stack frames.
#pragma once

#include "vorn/defs.h"
#include "vorn/language.h"

struct frame_info;

class frame_info_ptr
{
public:
  frame_info_ptr () = default;
  frame_info_ptr (std::nullptr_t) {}
  explicit operator bool () const { return m_ptr != nullptr; }
  bool operator== (std::nullptr_t) const { return m_ptr == nullptr; }
  bool operator!= (std::nullptr_t) const { return m_ptr != nullptr; }

private:
  frame_info *m_ptr = nullptr;
};

extern bool has_stack_frames ();
extern frame_info_ptr deprecated_safe_get_selected_frame ();
extern enum language get_frame_language (frame_info_ptr frame);
extern frame_info_ptr get_selected_frame (const char *message);
