// The Fortran language: what other modules ask of its support.
#pragma once

#include "vorn/defs.h"

struct type;

/* The address of the first element of the allocated, associated Fortran
   array of TYPE whose descriptor names ADDRESS: dimensions with a negative
   stride start at their other end.  */
extern CORE_ADDR fortran_adjust_dynamic_array_base_address_hack
  (struct type *type, CORE_ADDR address);
