// The built-in target descriptions of 32-bit x86 processes, made from an
// XSAVE feature mask.
#pragma once

#include <cstdint>

struct target_desc;

/* A new description for XCR0 (the owner keeps it for the life of the
   process), with the Linux register orig_eax when IS_LINUX, and
   fs_base/gs_base when SEGMENTS.  */
extern target_desc *i386_create_target_description (uint64_t xcr0,
						     bool is_linux,
						     bool segments);
