// The OpenCL C language: its vector types and the OpenCL cast.
#pragma once

#include "vorn/defs.h"
#include "vorn/vorntypes.h"

struct value;

/* The built-in vector of N elements of code CODE, EL_LENGTH bytes and
   signedness FLAG_UNSIGNED, or null.  */
extern struct type *lookup_opencl_vector_type (struct vornarch *vornarch,
					       enum type_code code,
					       unsigned int el_length,
					       unsigned int flag_unsigned,
					       int n);

/* ARG cast to TO; a scalar cast to a vector fills every element.  */
extern struct value *opencl_value_cast (struct type *type, struct value *arg);
