// Compiles the generated grammar inside namespace ptx.  The C headers the
// generated code includes are included here first, outside the namespace,
// so that their inclusions inside it are empty.
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cstdio>
#include <exception>
#include <string>

#include "qxptxas/src/logger.h"
#include "qxptxas/src/parser/ptx_tokens.h"

#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"

namespace ptx {
#include "ptx.tab.inc"
}  // namespace ptx
