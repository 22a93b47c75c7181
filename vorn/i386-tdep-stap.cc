// x86 operands of SystemTap probe arguments: which texts are one operand,
// the two memory forms the generic grammar does not know, and the 16-bit
// register names that stand for their 32-bit registers.

#include "vorn/defs.h"
#include "vorn/i386-tdep.h"
#include "vorn/i386-tdep-internal.h"

#include <ctype.h>
#include <stdlib.h>

#include <set>
#include <string>

#include "vorn/expop.h"
#include "vorn/regcache.h"
#include "vorn/stap-probe.h"
#include "vorn/user-regs.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

using namespace expr;

int
i386_stap_is_single_operand (struct vornarch *vornarch, const char *s)
{
  return (*s == '$'			/* A literal.  */
	  || (isdigit ((unsigned char) *s) && s[1] == '(' && s[2] == '%')
					/* A displacement.  */
	  || (*s == '(' && s[1] == '%')	/* A register indirection.  */
	  || (*s == '%' && isalpha ((unsigned char) s[1])));
					/* A register.  */
}

namespace {

/* The register named by the letters and digits at S; *END after them.
   An unknown name is an error naming it and the whole argument.  */
std::string
i386_stap_register_name (struct stap_parse_info *p, const char *s,
			 const char **end)
{
  const char *start = s;
  while (isalnum ((unsigned char) *s))
    ++s;
  std::string name (start, s - start);

  if (user_reg_map_name_to_regnum (p->vornarch, name.c_str (),
				   name.size ()) == -1)
    error (_("Invalid register name `%s' on expression `%s'."),
	   name.c_str (), p->saved_arg);

  *end = s;
  return name;
}

/* A decimal number at *S, moving *S past it.  */
long
i386_stap_read_number (const char **s)
{
  char *endp;
  long value = strtol (*s, &endp, 10);
  *s = endp;
  return value;
}

/* [sign] D1 sign D2 sign D3 (%REG): the value at REG plus the three
   displacements.  */
operation_up
i386_stap_parse_special_token_triplet (struct vornarch *vornarch,
				       struct stap_parse_info *p)
{
  const char *s = p->arg;
  long displacements[3];

  for (int i = 0; i < 3; i++)
    {
      bool negative = false;

      if (*s == '+' || *s == '-')
	{
	  negative = *s == '-';
	  ++s;
	}
      else if (i > 0)
	/* The second and third displacements need their sign.  */
	return {};

      if (!isdigit ((unsigned char) *s))
	return {};

      displacements[i] = i386_stap_read_number (&s);
      if (negative)
	displacements[i] = -displacements[i];
    }

  if (s[0] != '(' || s[1] != '%')
    return {};
  s += 2;

  const char *end;
  const char *name_start = s;
  while (isalnum ((unsigned char) *s))
    ++s;
  if (*s != ')')
    return {};

  std::string regname = i386_stap_register_name (p, name_start, &end);
  p->arg = end + 1;

  LONGEST value = ((LONGEST) displacements[0] + displacements[1]
		   + displacements[2]);

  /* Bytes: the register as an untyped address, plus the sum.  */
  struct type *long_type = builtin_type (vornarch)->builtin_long;
  operation_up reg (new register_operation (std::move (regname)));
  operation_up address
    (new unop_cast_operation (std::move (reg),
			      builtin_type (vornarch)->builtin_data_ptr));
  operation_up sum
    (new add_operation (std::move (address),
			operation_up (new long_const_operation (long_type,
								value))));
  struct type *arg_ptr_type = lookup_pointer_type (p->arg_type);
  operation_up typed (new unop_cast_operation (std::move (sum),
					       arg_ptr_type));
  return operation_up (new unop_ind_operation (std::move (typed)));
}

/* [[sign] OFFSET] (%BASE,%INDEX[,[sign] SIZE]): the value at BASE plus
   OFFSET plus INDEX times SIZE.  */
operation_up
i386_stap_parse_special_token_three_arg_disp (struct vornarch *vornarch,
					      struct stap_parse_info *p)
{
  const char *s = p->arg;

  if (!(isdigit ((unsigned char) *s) || *s == '(' || *s == '+'
	|| *s == '-'))
    return {};

  bool offset_minus = false;
  long offset = 0;
  if (*s == '-' || *s == '+')
    {
      offset_minus = *s == '-';
      ++s;
      if (offset_minus && !isdigit ((unsigned char) *s))
	return {};
      if (!offset_minus && !isdigit ((unsigned char) *s) && *s != '(')
	return {};
    }
  if (isdigit ((unsigned char) *s))
    offset = i386_stap_read_number (&s);

  if (s[0] != '(' || s[1] != '%')
    return {};
  s += 2;

  const char *base_start = s;
  while (isalnum ((unsigned char) *s))
    ++s;
  if (s[0] != ',' || s[1] != '%')
    return {};

  const char *end;
  std::string base = i386_stap_register_name (p, base_start, &end);
  s = end + 2;

  std::string index = i386_stap_register_name (p, s, &end);
  s = end;

  bool size_minus = false;
  long size = 0;
  if (*s == ',')
    {
      ++s;
      if (*s == '+' || *s == '-')
	{
	  size_minus = *s == '-';
	  ++s;
	}
      if (isdigit ((unsigned char) *s))
	size = i386_stap_read_number (&s);
    }
  if (*s != ')')
    return {};
  p->arg = s + 1;

  struct type *long_type = builtin_type (vornarch)->builtin_long;

  operation_up base_op (new register_operation (std::move (base)));
  if (offset != 0)
    base_op.reset
      (new add_operation (std::move (base_op),
			  operation_up (new long_const_operation
					(long_type, offset_minus
					 ? -offset : offset))));

  operation_up index_op (new register_operation (std::move (index)));
  if (size != 0)
    index_op.reset
      (new mul_operation (std::move (index_op),
			  operation_up (new long_const_operation
					(long_type, size_minus
					 ? -size : size))));

  operation_up sum (new add_operation (std::move (base_op),
				       std::move (index_op)));
  struct type *arg_ptr_type = lookup_pointer_type (p->arg_type);
  operation_up typed (new unop_cast_operation (std::move (sum),
					       arg_ptr_type));
  return operation_up (new unop_ind_operation (std::move (typed)));
}

} /* namespace */

expr::operation_up
i386_stap_parse_special_token (struct vornarch *vornarch,
			       struct stap_parse_info *p)
{
  operation_up result = i386_stap_parse_special_token_triplet (vornarch, p);
  if (result == nullptr)
    result = i386_stap_parse_special_token_three_arg_disp (vornarch, p);
  return result;
}

std::string
i386_stap_adjust_register (struct vornarch *vornarch,
			   struct stap_parse_info *p,
			   const std::string &regname, int regnum)
{
  static const std::set<std::string> reg_assoc
    = { "ax", "bx", "cx", "dx", "si", "di", "bp", "sp" };

  if ((ULONGEST) register_size (vornarch, regnum) >= p->arg_type->length ())
    return regname;

  /* The name may still carry its register prefix.  */
  std::string bare = regname;
  if (!bare.empty () && bare[0] == '%')
    bare.erase (0, 1);

  if (reg_assoc.find (bare) != reg_assoc.end ())
    return "e" + bare;

  return regname;
}
