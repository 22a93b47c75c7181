/* Assertions: a broken invariant is reported as an internal error naming
   the function and the asserted expression.  */

#ifndef VORNSUPPORT_VORN_ASSERT_H
#define VORNSUPPORT_VORN_ASSERT_H

#include "vornsupport/errors.h"

#define vorn_assert(expr)						\
  ((void) ((expr) ? 0 :							\
	   (vorn_assert_fail (#expr, __FILE__, __LINE__, __func__), 0)))

#define vorn_assert_fail(assertion, file, line, function)		\
  internal_error_loc (file, line, "%s: Assertion `%s' failed.",	\
		      function, assertion)

/* For code that must not be reached; MESSAGE is a format.  */
#define vorn_assert_not_reached(message, ...)				\
  internal_error_loc (__FILE__, __LINE__, "%s: " message, __func__,	\
		      ##__VA_ARGS__)

#endif /* VORNSUPPORT_VORN_ASSERT_H */
