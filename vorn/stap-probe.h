// SystemTap SDT probes: the parser state of probe arguments that the
// architectures' argument hooks see.
#pragma once

#include "vorn/parse.h"

struct type;
struct vornarch;

/* The size and signedness a probe argument's prefix ("-4@") gives.  */

enum stap_arg_bitness
{
  STAP_ARG_BITNESS_UNDEFINED,
  STAP_ARG_BITNESS_8BIT_UNSIGNED,
  STAP_ARG_BITNESS_8BIT_SIGNED,
  STAP_ARG_BITNESS_16BIT_UNSIGNED,
  STAP_ARG_BITNESS_16BIT_SIGNED,
  STAP_ARG_BITNESS_32BIT_UNSIGNED,
  STAP_ARG_BITNESS_32BIT_SIGNED,
  STAP_ARG_BITNESS_64BIT_UNSIGNED,
  STAP_ARG_BITNESS_64BIT_SIGNED,
};

/* The state of the parse of one probe argument.  */

struct stap_parse_info
{
  stap_parse_info (const char *arg_, struct type *arg_type_,
		   const struct language_defn *lang, struct vornarch *vornarch_)
    : arg (arg_),
      pstate (lang, vornarch_),
      saved_arg (arg_),
      arg_type (arg_type_),
      vornarch (vornarch_)
  {}

  /* The current position in the argument text.  */
  const char *arg;

  /* The expression being built.  */
  struct expr_builder pstate;

  /* The whole argument, for messages.  */
  const char *saved_arg;

  /* The type the argument is converted to.  */
  struct type *arg_type;

  struct vornarch *vornarch;

  /* The parenthesis depth.  */
  int inside_paren_p = 0;
};
