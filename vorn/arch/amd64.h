// The built-in target descriptions of x86-64 and x32 processes, made from
// an XSAVE feature mask.
#pragma once

#include <cstdint>

struct target_desc;

/* A new description for XCR0 (the owner keeps it for the life of the
   process): x32 or x86-64, with the Linux register orig_rax when
   IS_LINUX, and fs_base/gs_base when SEGMENTS.  */
extern target_desc *amd64_create_target_description (uint64_t xcr0,
						      bool is_x32,
						      bool is_linux,
						      bool segments);
