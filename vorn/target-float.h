// Floating-point values of the debugged program: bytes of a float or
// decimal-float type read, printed, parsed, converted and computed with,
// in host arithmetic where the program's format is the host's, in
// multiple precision for other binary formats, and in decimal.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vorn/expression.h"

struct floatformat;
struct type;

extern bool target_float_is_valid (const vorn_byte *addr,
				   const struct type *type);
extern bool target_float_is_zero (const vorn_byte *addr,
				  const struct type *type);

/* The text of the value; FORMAT is a printf conversion for one floating
   value, or null for the natural form.  */
extern std::string target_float_to_string (const vorn_byte *addr,
					   const struct type *type,
					   const char *format = nullptr);

/* Parse STRING into ADDR; true when all of it was a number.  */
extern bool target_float_from_string (vorn_byte *addr,
				      const struct type *type,
				      const std::string &string);

extern LONGEST target_float_to_longest (const vorn_byte *addr,
					const struct type *type);
extern void target_float_from_longest (vorn_byte *addr,
				       const struct type *type, LONGEST val);
extern void target_float_from_ulongest (vorn_byte *addr,
					const struct type *type,
					ULONGEST val);
extern double target_float_to_host_double (const vorn_byte *addr,
					   const struct type *type);
extern void target_float_from_host_double (vorn_byte *addr,
					   const struct type *type,
					   double val);
extern void target_float_convert (const vorn_byte *from,
				  const struct type *from_type,
				  vorn_byte *to, const struct type *to_type);

/* X OP Y into RES: OP is BINOP_ADD, BINOP_SUB, BINOP_MUL, BINOP_DIV,
   BINOP_EXP, BINOP_MIN or BINOP_MAX.  */
extern void target_float_binop (enum exp_opcode opcode,
				const vorn_byte *x, const struct type *type_x,
				const vorn_byte *y, const struct type *type_y,
				vorn_byte *res, const struct type *type_res);

/* -1, 0 or 1.  */
extern int target_float_compare (const vorn_byte *x,
				 const struct type *type_x,
				 const vorn_byte *y,
				 const struct type *type_y);

/* Binary formats.  */

enum float_kind
{
  float_nan,
  float_infinite,
  float_zero,
  float_normal,
  float_subnormal,
};

extern enum float_kind floatformat_classify (const struct floatformat *fmt,
					     const vorn_byte *uval);
extern bool floatformat_is_negative (const struct floatformat *fmt,
				     const vorn_byte *uval);

/* The mantissa field in hexadecimal, in a static buffer.  */
extern const char *floatformat_mantissa (const struct floatformat *fmt,
					 const vorn_byte *val);

/* The printf format of one value of FMT: FORMAT without its conversion
   (or the natural precision without one), LENGTH and the conversion.  */
extern std::string floatformat_printf_format (const struct floatformat *fmt,
					      const char *format,
					      char length);
