// The texts "set debug target" logs for the arguments and results of
// target operations.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vornsupport/array-view.h"
#include "vornsupport/common-types.h"
#include "vornsupport/print-utils.h"

struct bp_target_info;
struct vornarch;

static inline std::string
target_debug_text (const char *text)
{
  return text;
}

static inline std::string
target_debug_text (const std::string &text)
{
  return text;
}

/* The printable name of ARCH's machine.  */
extern std::string target_debug_arch_name (struct vornarch *arch);
/* A breakpoint's placed address.  */
extern std::string target_debug_bp_address (struct bp_target_info *bp);
/* "{ SIGNAME ... }" of the signals whose entry is not zero.  */
extern std::string target_debug_signals
  (vorn::array_view<const unsigned char> sigs);
/* "{ XX ... }" of the bytes in hexadecimal.  */
extern std::string target_debug_bytes (const vorn::byte_vector &bytes);
