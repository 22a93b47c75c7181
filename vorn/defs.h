// Common definitions of the debugger proper: the support library's
// exceptions and assertions, and the integer types of target values.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

/* Before the support library's headers, which define some of the same
   attribute macros only when they are missing.  */
#include <ansidecl.h>

#include "vornsupport/common-exceptions.h"
#include "vornsupport/errors.h"
#include "vornsupport/vorn_assert.h"

/* Messages are not translated; the marker keeps the texts greppable.  */
#ifndef _
#define _(String) (String)
#endif
#ifndef N_
#define N_(String) (String)
#endif

#ifndef ARRAY_SIZE
#define ARRAY_SIZE(a) (sizeof (a) / sizeof ((a)[0]))
#endif

#include "vornsupport/common-types.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/scope-exit.h"
#include "vornsupport/scoped_restore.h"
#include "vornsupport/vorn_unique_ptr.h"

/* The C library declares basename already.  */
#ifndef HAVE_DECL_BASENAME
#define HAVE_DECL_BASENAME 1
#endif
#include <libiberty.h>

/* The object-file library also provides startswith.  */
#include <bfd.h>

#ifndef DISABLE_COPY_AND_ASSIGN
#define DISABLE_COPY_AND_ASSIGN(TYPE)		\
  TYPE (const TYPE &) = delete;			\
  void operator= (const TYPE &) = delete
#endif

static inline bool
streq (const char *lhs, const char *rhs)
{
  return strcmp (lhs, rhs) == 0;
}

/* The three-valued answer of some platform tests.  */
enum class tribool { FALSE_VALUE = 0, TRUE_VALUE = 1, UNKNOWN = -1 };
