// SystemTap SDT probes: the probe notes of object files, their argument
// texts parsed into expressions, the arguments' values and bytecode, and
// the semaphores.

#include "vorn/defs.h"
#include "vorn/stap-probe.h"

#include <ctype.h>
#include <map>

#include "vorn/ax-vorn.h"
#include "vorn/ax.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/complaints.h"
#include "vorn/expop.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/probe.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/user-regs.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

using namespace expr;

/* "set debug stap-expression".  */
static unsigned int stap_expression_debug = 0;

/* The precedence of the argument operators.  */

enum stap_operand_prec
{
  STAP_OPERAND_PREC_NONE = 0,
  STAP_OPERAND_PREC_LOGICAL_OR,
  STAP_OPERAND_PREC_LOGICAL_AND,
  STAP_OPERAND_PREC_ADD_CMP,
  STAP_OPERAND_PREC_BITWISE,
  STAP_OPERAND_PREC_MUL
};

/* One parsed argument.  */

struct stap_probe_arg
{
  stap_probe_arg (enum stap_arg_bitness bitness_, struct type *atype_,
		  expression_up &&aexpr_)
    : bitness (bitness_), atype (atype_), aexpr (std::move (aexpr_))
  {}

  enum stap_arg_bitness bitness;
  struct type *atype;
  expression_up aexpr;
};

class stap_static_probe_ops : public static_probe_ops
{
public:
  bool is_linespec (const char **linespecp) const override;
  void get_probes (std::vector<std::unique_ptr<probe>> *probesp,
		   struct objfile *objfile) const override;
  const char *type_name () const override;
  std::vector<struct info_probe_column> gen_info_probes_table_header
    () const override;
};

static const stap_static_probe_ops stap_static_probe_ops_instance;

class stap_probe : public probe
{
public:
  stap_probe (std::string &&name, std::string &&provider, CORE_ADDR address,
	      struct vornarch *arch, CORE_ADDR sem_addr, const char *args_text)
    : probe (std::move (name), std::move (provider), address, arch),
      m_sem_addr (sem_addr),
      m_have_parsed_args (false), m_unparsed_args_text (args_text)
  {}

  CORE_ADDR get_relocated_address (struct objfile *objfile) override;
  unsigned get_argument_count (struct vornarch *vornarch) override;
  bool can_evaluate_arguments () const override;
  struct value *evaluate_argument (unsigned n, frame_info_ptr frame) override;
  void compile_to_ax (struct agent_expr *expr, struct axs_value *value,
		      unsigned n) override;
  void set_semaphore (struct objfile *objfile,
		      struct vornarch *vornarch) override;
  void clear_semaphore (struct objfile *objfile,
			struct vornarch *vornarch) override;
  const static_probe_ops *get_static_ops () const override;
  std::vector<const char *> gen_info_probes_table_values () const override;

  /* Argument N, parsing the text on first use.  */
  struct stap_probe_arg *get_arg_by_number (unsigned n,
					    struct vornarch *vornarch);

private:
  void parse_arguments (struct vornarch *vornarch);

  /* The link-time semaphore address, or 0.  */
  CORE_ADDR m_sem_addr;

  bool m_have_parsed_args;

  /* The argument text inside the object file's note; null once
     parsed.  */
  const char *m_unparsed_args_text;

  std::vector<stap_probe_arg> m_parsed_args;
};

/* The constructor of each two-operand operator's operation.  */

typedef operation_up binop_maker_ftype (operation_up &&, operation_up &&);

static std::map<enum exp_opcode, binop_maker_ftype *> stap_maker_map;

template<typename T>
static operation_up
make_binop (operation_up &&lhs, operation_up &&rhs)
{
  return operation_up (new T (std::move (lhs), std::move (rhs)));
}

/* Combine LHS and RHS with OPCODE.  */

static operation_up
stap_make_binop (enum exp_opcode opcode, operation_up &&lhs,
		 operation_up &&rhs)
{
  auto iter = stap_maker_map.find (opcode);
  vorn_assert (iter != stap_maker_map.end ());
  return iter->second (std::move (lhs), std::move (rhs));
}

/* The type of BITNESS in VORNARCH.  */

static struct type *
stap_get_expected_argument_type (struct vornarch *vornarch,
				 enum stap_arg_bitness b,
				 const char *probe_name)
{
  switch (b)
    {
    case STAP_ARG_BITNESS_UNDEFINED:
      if (vornarch_addr_bit (vornarch) == 32)
	return builtin_type (vornarch)->builtin_uint32;
      else
	return builtin_type (vornarch)->builtin_uint64;

    case STAP_ARG_BITNESS_8BIT_UNSIGNED:
      return builtin_type (vornarch)->builtin_uint8;

    case STAP_ARG_BITNESS_8BIT_SIGNED:
      return builtin_type (vornarch)->builtin_int8;

    case STAP_ARG_BITNESS_16BIT_UNSIGNED:
      return builtin_type (vornarch)->builtin_uint16;

    case STAP_ARG_BITNESS_16BIT_SIGNED:
      return builtin_type (vornarch)->builtin_int16;

    case STAP_ARG_BITNESS_32BIT_SIGNED:
      return builtin_type (vornarch)->builtin_int32;

    case STAP_ARG_BITNESS_32BIT_UNSIGNED:
      return builtin_type (vornarch)->builtin_uint32;

    case STAP_ARG_BITNESS_64BIT_SIGNED:
      return builtin_type (vornarch)->builtin_int64;

    case STAP_ARG_BITNESS_64BIT_UNSIGNED:
      return builtin_type (vornarch)->builtin_uint64;

    default:
      error (_("Undefined bitness for probe '%s'."), probe_name);
    }
}

/* Whether S starts with one of PREFIXES (null-terminated; a null list
   accepts the empty prefix); *R gets the prefix.  */

static bool
stap_is_generic_prefix (struct vornarch *vornarch, const char *s,
			const char **r, const char *const *prefixes)
{
  if (prefixes == nullptr)
    {
      if (r != nullptr)
	*r = "";
      return true;
    }

  for (const char *const *p = prefixes; *p != nullptr; ++p)
    if (strncasecmp (s, *p, strlen (*p)) == 0)
      {
	if (r != nullptr)
	  *r = *p;
	return true;
      }

  return false;
}

static bool
stap_is_register_prefix (struct vornarch *vornarch, const char *s,
			 const char **r)
{
  return stap_is_generic_prefix (vornarch, s, r,
				 vornarch_stap_register_prefixes (vornarch));
}

static bool
stap_is_register_indirection_prefix (struct vornarch *vornarch,
				     const char *s, const char **r)
{
  return stap_is_generic_prefix
    (vornarch, s, r, vornarch_stap_register_indirection_prefixes (vornarch));
}

static bool
stap_is_integer_prefix (struct vornarch *vornarch, const char *s,
			const char **r)
{
  const char *const *t = vornarch_stap_integer_prefixes (vornarch);

  if (t == nullptr)
    {
      /* No prefix list: a digit is an integer.  */
      if (r != nullptr)
	*r = "";
      return isdigit ((unsigned char) *s) > 0;
    }

  for (const char *const *p = t; *p != nullptr; ++p)
    {
      size_t len = strlen (*p);

      if ((len == 0 && isdigit ((unsigned char) *s))
	  || (len > 0 && strncasecmp (s, *p, len) == 0))
	{
	  if (r != nullptr)
	    *r = *p;
	  return true;
	}
    }

  return false;
}

/* Whether S starts with one of SUFFIXES; *R gets the suffix.  A null list
   holds only the empty suffix.  */

static bool
stap_generic_check_suffix (struct vornarch *vornarch, const char *s,
			   const char **r, const char *const *suffixes)
{
  if (suffixes == nullptr)
    {
      if (r != nullptr)
	*r = "";
      return true;
    }

  for (const char *const *p = suffixes; *p != nullptr; ++p)
    if (strncasecmp (s, *p, strlen (*p)) == 0)
      {
	if (r != nullptr)
	  *r = *p;
	return true;
      }

  return false;
}

static bool
stap_check_integer_suffix (struct vornarch *vornarch, const char *s,
			   const char **r)
{
  return stap_generic_check_suffix (vornarch, s, r,
				    vornarch_stap_integer_suffixes (vornarch));
}

static bool
stap_check_register_suffix (struct vornarch *vornarch, const char *s,
			    const char **r)
{
  return stap_generic_check_suffix
    (vornarch, s, r, vornarch_stap_register_suffixes (vornarch));
}

static bool
stap_check_register_indirection_suffix (struct vornarch *vornarch,
					const char *s, const char **r)
{
  return stap_generic_check_suffix
    (vornarch, s, r, vornarch_stap_register_indirection_suffixes (vornarch));
}

/* Whether the character at S starts an operator.  */

static bool
stap_is_operator (const char *op)
{
  bool ret = true;

  switch (*op)
    {
    case '*': case '/': case '%': case '^': case '!': case '+':
    case '-': case '<': case '>': case '|': case '&':
      break;

    case '=':
      if (op[1] != '=')
	ret = false;
      break;

    default:
      ret = false;
    }

  return ret;
}

/* The operator at *S, consumed, and its precedence.  */

static enum exp_opcode
stap_get_opcode (const char **s, enum stap_operand_prec *prec)
{
  const char c = **s;
  enum exp_opcode op;

  *s += 1;

  switch (c)
    {
    case '*':
      *prec = STAP_OPERAND_PREC_MUL;
      op = BINOP_MUL;
      break;

    case '/':
      *prec = STAP_OPERAND_PREC_MUL;
      op = BINOP_DIV;
      break;

    case '%':
      *prec = STAP_OPERAND_PREC_MUL;
      op = BINOP_REM;
      break;

    case '<':
      *prec = STAP_OPERAND_PREC_ADD_CMP;
      if (**s == '<')
	{
	  *s += 1;
	  op = BINOP_LSH;
	  *prec = STAP_OPERAND_PREC_MUL;
	}
      else if (**s == '=')
	{
	  *s += 1;
	  op = BINOP_LEQ;
	}
      else if (**s == '>')
	{
	  *s += 1;
	  op = BINOP_NOTEQUAL;
	}
      else
	op = BINOP_LESS;
      break;

    case '>':
      *prec = STAP_OPERAND_PREC_ADD_CMP;
      if (**s == '>')
	{
	  *s += 1;
	  op = BINOP_RSH;
	  *prec = STAP_OPERAND_PREC_MUL;
	}
      else if (**s == '=')
	{
	  *s += 1;
	  op = BINOP_GEQ;
	}
      else
	op = BINOP_GTR;
      break;

    case '|':
      *prec = STAP_OPERAND_PREC_BITWISE;
      op = BINOP_BITWISE_IOR;
      if (**s == '|')
	{
	  *prec = STAP_OPERAND_PREC_LOGICAL_OR;
	  op = BINOP_LOGICAL_OR;
	  *s += 1;
	}
      break;

    case '&':
      *prec = STAP_OPERAND_PREC_BITWISE;
      op = BINOP_BITWISE_AND;
      if (**s == '&')
	{
	  *prec = STAP_OPERAND_PREC_LOGICAL_AND;
	  op = BINOP_LOGICAL_AND;
	  *s += 1;
	}
      break;

    case '^':
      *prec = STAP_OPERAND_PREC_BITWISE;
      op = BINOP_BITWISE_XOR;
      break;

    case '!':
      *prec = STAP_OPERAND_PREC_BITWISE;
      op = UNOP_LOGICAL_NOT;
      break;

    case '+':
      *prec = STAP_OPERAND_PREC_ADD_CMP;
      op = BINOP_ADD;
      break;

    case '-':
      *prec = STAP_OPERAND_PREC_ADD_CMP;
      op = BINOP_SUB;
      break;

    case '=':
      *prec = STAP_OPERAND_PREC_ADD_CMP;
      if (**s != '=')
	error (_("Invalid opcode in expression `%s' for SystemTap"
		 "probe"), *s);
      op = BINOP_EQUAL;
      *s += 1;
      break;

    default:
      error (_("Invalid opcode in expression `%s' for SystemTap"
	       "probe"), *s);
    }

  return op;
}

/* The debugger's name of the register NAME, with the architecture's
   prefix and suffix around a numeric name.  */

static std::string
stap_register_name (struct vornarch *vornarch, const std::string &name)
{
  if (!isdigit ((unsigned char) name[0]))
    return name;

  const char *prefix = vornarch_stap_vorn_register_prefix (vornarch);
  const char *suffix = vornarch_stap_vorn_register_suffix (vornarch);
  return std::string (prefix != nullptr ? prefix : "") + name
	 + (suffix != nullptr ? suffix : "");
}

static operation_up stap_parse_argument_1 (struct stap_parse_info *p,
					   operation_up &&lhs,
					   enum stap_operand_prec prec);

static operation_up stap_parse_argument_conditionally
  (struct stap_parse_info *p);

/* A register operand, possibly indirect with a displacement.  */

static operation_up
stap_parse_register_operand (struct stap_parse_info *p)
{
  /* The displacement and whether the operand is indirect.  */
  bool disp_p = false;
  bool indirect_p = false;
  struct vornarch *vornarch = p->vornarch;
  /* The register prefix or suffix found, when any.  */
  const char *reg_prefix;
  const char *reg_ind_prefix;
  const char *reg_suffix;
  const char *reg_ind_suffix;
  operation_up disp_op;

  /* The sign of a displacement.  */
  bool got_minus = false;
  if (*p->arg == '+')
    ++p->arg;
  else if (*p->arg == '-')
    {
      ++p->arg;
      got_minus = true;
    }

  if (isdigit ((unsigned char) *p->arg))
    {
      /* A displacement.  */
      long displacement;
      char *endp;

      disp_p = true;
      displacement = strtol (p->arg, &endp, 10);
      p->arg = endp;

      if (got_minus)
	displacement = -displacement;

      disp_op = operation_up (new long_const_operation
			      (builtin_type (vornarch)->builtin_long,
			       displacement));
    }

  if (stap_is_register_indirection_prefix (vornarch, p->arg,
					   &reg_ind_prefix))
    {
      /* An indirection.  */
      indirect_p = true;
      p->arg += strlen (reg_ind_prefix);
    }

  if (disp_p && !indirect_p)
    error (_("Invalid register displacement syntax on expression `%s'."),
	   p->saved_arg);

  if (stap_is_register_prefix (vornarch, p->arg, &reg_prefix))
    p->arg += strlen (reg_prefix);

  /* The register name.  */
  const char *start = p->arg;
  while (isalnum ((unsigned char) *p->arg))
    ++p->arg;

  std::string regname (start, p->arg - start);
  if (regname.empty ())
    error (_("Invalid register name `%s' on expression `%s'."),
	   regname.c_str (), p->saved_arg);
  regname = stap_register_name (vornarch, regname);

  int regnum = user_reg_map_name_to_regnum (vornarch, regname.c_str (),
					    regname.size ());
  if (regnum == -1)
    error (_("Invalid register name `%s' on expression `%s'."),
	   regname.c_str (), p->saved_arg);

  if (vornarch_stap_adjust_register_p (vornarch))
    {
      std::string oldregname = regname;

      regname = vornarch_stap_adjust_register (vornarch, p, regname, regnum);

      if (regname != oldregname)
	{
	  int newregnum = user_reg_map_name_to_regnum (vornarch,
						       regname.c_str (),
						       regname.size ());

	  if (newregnum == -1)
	    internal_error (_("Invalid register name '%s' after replacing it"
			      " (previous name was '%s')"),
			    regname.c_str (), oldregname.c_str ());

	  regnum = newregnum;
	}
    }

  operation_up reg = operation_up (new register_operation
				   (std::move (regname)));

  /* A vector register reads as the argument's type.  */
  if (regnum < vornarch_num_cooked_regs (vornarch)
      && !is_scalar_type (register_type (vornarch, regnum)))
    {
      vorn_assert (is_scalar_type (p->arg_type));
      reg = operation_up (new unop_cast_operation (std::move (reg),
						   p->arg_type));
    }

  if (indirect_p)
    {
      if (disp_op != nullptr)
	reg = operation_up (new add_operation (std::move (disp_op),
					       std::move (reg)));

      /* Read the argument's type at the address.  */
      struct type *arg_ptr_type = lookup_pointer_type (p->arg_type);
      reg = operation_up (new unop_cast_operation (std::move (reg),
						   arg_ptr_type));
      reg = operation_up (new unop_ind_operation (std::move (reg)));
    }

  /* The suffixes.  */
  if (!stap_check_register_suffix (vornarch, p->arg, &reg_suffix))
    error (_("Missing register name suffix on expression `%s'."),
	   p->saved_arg);
  p->arg += strlen (reg_suffix);

  if (indirect_p)
    {
      if (!stap_check_register_indirection_suffix (vornarch, p->arg,
						   &reg_ind_suffix))
	error (_("Missing indirection suffix on expression `%s'."),
	       p->saved_arg);
      p->arg += strlen (reg_ind_suffix);
    }

  return reg;
}

/* Skip blanks when inside parentheses.  */

static const char *
skip_blanks_in_parens (const struct stap_parse_info *p, const char *s)
{
  if (p->inside_paren_p)
    s = skip_spaces (s);
  return s;
}

/* A single operand: a constant, a register, or a sign before one.  */

static operation_up
stap_parse_single_operand (struct stap_parse_info *p)
{
  struct vornarch *vornarch = p->vornarch;
  const char *int_prefix = nullptr;

  if (vornarch_stap_parse_special_token_p (vornarch))
    {
      operation_up result = vornarch_stap_parse_special_token (vornarch, p);
      if (result != nullptr)
	return result;
    }

  if (*p->arg == '-' || *p->arg == '~' || *p->arg == '+' || *p->arg == '!')
    {
      char c = *p->arg;
      /* Whether a register displacement follows the sign.  */
      const char *tmp = skip_blanks_in_parens (p, p->arg + 1);

      if (isdigit ((unsigned char) *tmp))
	{
	  char *endp;
	  strtol (tmp, &endp, 10);
	  tmp = skip_blanks_in_parens (p, endp);
	}

      if (tmp != p->arg + 1 && isdigit ((unsigned char) p->arg[1])
	  && stap_is_register_indirection_prefix (vornarch, tmp, nullptr))
	{
	  /* "-4(%rbp)": the sign belongs to the displacement.  */
	  if (c != '-' && c != '+')
	    error (_("Invalid operator `%c' for register displacement "
		     "on expression `%s'."), c, p->saved_arg);

	  return stap_parse_register_operand (p);
	}

      ++p->arg;
      p->arg = skip_blanks_in_parens (p, p->arg);
      operation_up operand = stap_parse_argument_conditionally (p);

      if (c == '-')
	return operation_up (new unary_neg_operation (std::move (operand)));
      else if (c == '~')
	return operation_up (new unary_complement_operation
			     (std::move (operand)));
      else if (c == '!')
	return operation_up (new unary_logical_not_operation
			     (std::move (operand)));
      return operand;
    }
  else if (isdigit ((unsigned char) *p->arg))
    {
      /* A number: a constant, or the displacement of a register.  */
      char *endp;
      long number = strtol (p->arg, &endp, 10);
      const char *tmp = skip_blanks_in_parens (p, endp);

      /* A prefix-less number is an integer only where the architecture
	 accepts the empty integer prefix.  */
      if (stap_is_integer_prefix (vornarch, p->arg, nullptr)
	  && !stap_is_register_indirection_prefix (vornarch, tmp, nullptr))
	{
	  const char *int_suffix;

	  p->arg = tmp;
	  operation_up result (new long_const_operation
			       (builtin_type (vornarch)->builtin_long,
				number));

	  if (!stap_check_integer_suffix (vornarch, p->arg, &int_suffix))
	    error (_("Invalid constant suffix on expression `%s'."),
		   p->saved_arg);
	  p->arg += strlen (int_suffix);
	  return result;
	}
      else if (stap_is_register_indirection_prefix (vornarch, tmp, nullptr))
	return stap_parse_register_operand (p);
      else
	error (_("Unknown numeric token on expression `%s'."), p->saved_arg);
    }
  else if (stap_is_integer_prefix (vornarch, p->arg, &int_prefix))
    {
      /* "$5".  */
      char *endp;
      const char *int_suffix;

      p->arg += strlen (int_prefix);
      long number = strtol (p->arg, &endp, 10);
      p->arg = endp;

      operation_up result (new long_const_operation
			   (builtin_type (vornarch)->builtin_long, number));

      if (!stap_check_integer_suffix (vornarch, p->arg, &int_suffix))
	error (_("Invalid constant suffix on expression `%s'."),
	       p->saved_arg);
      p->arg += strlen (int_suffix);
      return result;
    }
  else if (stap_is_register_prefix (vornarch, p->arg, nullptr)
	   || stap_is_register_indirection_prefix (vornarch, p->arg,
						   nullptr))
    return stap_parse_register_operand (p);

  error (_("Operator `%c' not recognized on expression `%s'."),
	 *p->arg, p->saved_arg);
}

/* An operand, or a parenthesised expression.  */

static operation_up
stap_parse_argument_conditionally (struct stap_parse_info *p)
{
  vorn_assert (vornarch_stap_is_single_operand_p (p->vornarch));

  if (*p->arg == '-' || *p->arg == '~' || *p->arg == '+' || *p->arg == '!'
      || isdigit ((unsigned char) *p->arg)
      || vornarch_stap_is_single_operand (p->vornarch, p->arg))
    return stap_parse_single_operand (p);

  if (*p->arg == '(')
    {
      /* A sub-expression.  */
      ++p->arg;
      p->arg = skip_spaces (p->arg);
      ++p->inside_paren_p;

      operation_up result = stap_parse_argument_1 (p, {},
						   STAP_OPERAND_PREC_NONE);

      p->arg = skip_spaces (p->arg);
      if (*p->arg != ')')
	error (_("Missing close-parenthesis on expression `%s'."),
	       p->saved_arg);

      --p->inside_paren_p;
      ++p->arg;
      if (p->inside_paren_p)
	p->arg = skip_spaces (p->arg);
      return result;
    }

  error (_("Cannot parse expression `%s'."), p->saved_arg);
}

/* An expression with left side LHS (null: parse one) and operators of
   precedence PREC and above.  */

static operation_up
stap_parse_argument_1 (struct stap_parse_info *p, operation_up &&lhs_in,
		       enum stap_operand_prec prec)
{
  operation_up lhs = std::move (lhs_in);

  if (p->inside_paren_p)
    p->arg = skip_spaces (p->arg);

  if (lhs == nullptr)
    lhs = stap_parse_argument_conditionally (p);

  /* Until the end of the text, a closing parenthesis or a blank.  */
  while (*p->arg != '\0' && *p->arg != ')' && !isspace ((unsigned char)
							 *p->arg))
    {
      const char *tmp_exp_buf;
      enum exp_opcode opcode;
      enum stap_operand_prec cur_prec;

      if (!stap_is_operator (p->arg))
	error (_("Invalid operator `%c' on expression `%s'."), *p->arg,
	       p->saved_arg);

      /* Read the operator without consuming it.  */
      tmp_exp_buf = p->arg;
      opcode = stap_get_opcode (&tmp_exp_buf, &cur_prec);

      if (cur_prec < prec)
	break;

      /* "!" between two operands combines nothing.  */
      if (opcode == UNOP_LOGICAL_NOT)
	error (_("Invalid operator `%c' on expression `%s'."), *p->arg,
	       p->saved_arg);

      p->arg = tmp_exp_buf;
      p->arg = skip_blanks_in_parens (p, p->arg);

      /* A parenthesised right side binds now.  */
      bool paren_subexp = *p->arg == '(';

      operation_up rhs = stap_parse_argument_conditionally (p);
      if (*p->arg == '\0' || paren_subexp)
	{
	  lhs = stap_make_binop (opcode, std::move (lhs), std::move (rhs));
	  continue;
	}

      p->arg = skip_blanks_in_parens (p, p->arg);

      /* Operators binding tighter than this one take the right side.  */
      while (*p->arg != '\0' && stap_is_operator (p->arg))
	{
	  enum exp_opcode lookahead_opcode;
	  enum stap_operand_prec lookahead_prec;

	  tmp_exp_buf = p->arg;
	  lookahead_opcode = stap_get_opcode (&tmp_exp_buf, &lookahead_prec);
	  if (lookahead_prec <= prec)
	    break;
	  (void) lookahead_opcode;

	  rhs = stap_parse_argument_1 (p, std::move (rhs), lookahead_prec);
	  p->arg = skip_blanks_in_parens (p, p->arg);
	}

      lhs = stap_make_binop (opcode, std::move (lhs), std::move (rhs));
    }

  return lhs;
}

/* The whole argument *ARG converted to the type of BITNESS.  */

static expression_up
stap_parse_argument (const char **arg, struct type *atype,
		     struct vornarch *vornarch)
{
  /* The argument is a C-like expression.  */
  stap_parse_info p (*arg, atype, language_def (language_c), vornarch);

  operation_up result = stap_parse_argument_1 (&p, {},
					       STAP_OPERAND_PREC_NONE);

  vorn_assert (p.inside_paren_p == 0);

  /* The value in the argument's type.  */
  result = operation_up (new unop_cast_operation (std::move (result),
						  atype));
  p.pstate.set_operation (std::move (result));

  p.arg = skip_spaces (p.arg);
  *arg = p.arg;

  return p.pstate.release ();
}

void
stap_probe::parse_arguments (struct vornarch *vornarch)
{
  vorn_assert (!m_have_parsed_args);
  const char *cur = m_unparsed_args_text;
  m_have_parsed_args = true;

  if (cur == nullptr || *cur == '\0' || *cur == ':')
    return;

  while (*cur != '\0')
    {
      enum stap_arg_bitness bitness;
      bool got_minus = false;

      /* The size prefix: "N@" or "-N@".  */
      if (isdigit ((unsigned char) cur[0]) && cur[1] == '@')
	;
      else if (cur[0] == '-' && isdigit ((unsigned char) cur[1])
	       && cur[2] == '@')
	{
	  got_minus = true;
	  ++cur;
	}

      if (isdigit ((unsigned char) cur[0]) && cur[1] == '@')
	{
	  switch (*cur)
	    {
	    case '1':
	      bitness = (got_minus ? STAP_ARG_BITNESS_8BIT_SIGNED
			 : STAP_ARG_BITNESS_8BIT_UNSIGNED);
	      break;

	    case '2':
	      bitness = (got_minus ? STAP_ARG_BITNESS_16BIT_SIGNED
			 : STAP_ARG_BITNESS_16BIT_UNSIGNED);
	      break;

	    case '4':
	      bitness = (got_minus ? STAP_ARG_BITNESS_32BIT_SIGNED
			 : STAP_ARG_BITNESS_32BIT_UNSIGNED);
	      break;

	    case '8':
	      bitness = (got_minus ? STAP_ARG_BITNESS_64BIT_SIGNED
			 : STAP_ARG_BITNESS_64BIT_UNSIGNED);
	      break;

	    default:
	      {
		/* The arguments read so far stay.  */
		warning (_("unrecognized bitness %s%c' for probe `%s'"),
			 got_minus ? "`-" : "`", *cur, get_name ().c_str ());
		return;
	      }
	    }

	  cur += 2;
	}
      else
	bitness = STAP_ARG_BITNESS_UNDEFINED;

      struct type *atype
	= stap_get_expected_argument_type (vornarch, bitness,
					   get_name ().c_str ());

      expression_up expr = stap_parse_argument (&cur, atype, vornarch);

      if (stap_expression_debug)
	debug_exp (expr.get ());

      m_parsed_args.emplace_back (bitness, atype, std::move (expr));

      cur = skip_spaces (cur);
    }
}

CORE_ADDR
stap_probe::get_relocated_address (struct objfile *objfile)
{
  return get_address () + objfile->text_section_offset ();
}

/* The warning for architectures without argument support, once.  */
static bool have_warned_stap_incomplete = false;

unsigned
stap_probe::get_argument_count (struct vornarch *vornarch)
{
  if (!m_have_parsed_args)
    {
      if (can_evaluate_arguments ())
	parse_arguments (vornarch);
      else
	{
	  if (!have_warned_stap_incomplete)
	    {
	      warning (_("\
The SystemTap SDT probe support is not fully implemented on this target;\n\
you will not be able to inspect the arguments of the probes.\n\
Please report a bug against VORN requesting a port to this target."));
	      have_warned_stap_incomplete = true;
	    }

	  /* The probe has no arguments we can read.  */
	  m_have_parsed_args = true;
	  return 0;
	}
    }

  vorn_assert (m_have_parsed_args);
  return m_parsed_args.size ();
}

bool
stap_probe::can_evaluate_arguments () const
{
  return vornarch_stap_is_single_operand_p (get_vornarch ());
}

struct stap_probe_arg *
stap_probe::get_arg_by_number (unsigned n, struct vornarch *vornarch)
{
  if (!m_have_parsed_args)
    parse_arguments (vornarch);

  if (m_parsed_args.empty ())
    internal_error (_("Probe '%s' apparently does not have arguments, but \n"
		      "VORN is requesting its argument number %u anyway.  "
		      "This should not happen.  Please report this bug."),
		    get_name ().c_str (), n);

  if (n >= m_parsed_args.size ())
    internal_error (_("Probe '%s' has %d arguments, but VORN is requesting\n"
		      "argument %u.  This should not happen.  Please\n"
		      "report this bug."),
		    get_name ().c_str (), (int) m_parsed_args.size (), n);

  return &m_parsed_args[n];
}

struct value *
stap_probe::evaluate_argument (unsigned n, frame_info_ptr frame)
{
  struct stap_probe_arg *arg = get_arg_by_number (n, get_frame_arch (frame));
  return arg->aexpr->evaluate (arg->atype);
}

void
stap_probe::compile_to_ax (struct agent_expr *expr, struct axs_value *value,
			   unsigned n)
{
  struct stap_probe_arg *arg = get_arg_by_number (n, expr->vornarch);

  arg->aexpr->op->generate_ax (arg->aexpr.get (), expr, value);

  require_rvalue (expr, value);
  value->type = arg->atype;
}

/* Add DELTA to the semaphore at ADDRESS.  */

static void
stap_modify_semaphore (CORE_ADDR address, int delta,
		       struct vornarch *vornarch)
{
  vorn_byte bytes[sizeof (LONGEST)];
  struct type *type = builtin_type (vornarch)->builtin_unsigned_short;
  ULONGEST value;

  if (target_read_memory (address, bytes, type->length ()) != 0)
    {
      warning (_("Could not read the value of a SystemTap semaphore."));
      return;
    }

  enum bfd_endian byte_order = type_byte_order (type);
  value = extract_unsigned_integer (bytes, type->length (), byte_order);
  value += delta;
  store_unsigned_integer (bytes, type->length (), byte_order, value);

  if (target_write_memory (address, bytes, type->length ()) != 0)
    warning (_("Could not write the value of a SystemTap semaphore."));
}

void
stap_probe::set_semaphore (struct objfile *objfile,
			   struct vornarch *vornarch)
{
  if (m_sem_addr == 0)
    return;
  stap_modify_semaphore (m_sem_addr + objfile->text_section_offset (), 1,
			 vornarch);
}

void
stap_probe::clear_semaphore (struct objfile *objfile,
			     struct vornarch *vornarch)
{
  if (m_sem_addr == 0)
    return;
  stap_modify_semaphore (m_sem_addr + objfile->text_section_offset (), -1,
			 vornarch);
}

const static_probe_ops *
stap_probe::get_static_ops () const
{
  return &stap_static_probe_ops_instance;
}

std::vector<const char *>
stap_probe::gen_info_probes_table_values () const
{
  const char *val = nullptr;

  if (m_sem_addr != 0)
    val = print_core_address (get_vornarch (), m_sem_addr);

  return std::vector<const char *> { val };
}

/* Reading the notes.  */

/* The notes' section of a BFD; the probes' argument texts point into it,
   so it lives as long as the BFD's list of probes.  */

struct stap_note_section
{
  std::vector<vorn_byte> contents;
};

static const registry<bfd>::key<stap_note_section> stap_notes_key;

/* Make the probe of one note DESC of DESC_SIZE bytes, or complain.  */

static void
handle_stap_probe (struct objfile *objfile, const vorn_byte *desc,
		   size_t desc_size, std::vector<std::unique_ptr<probe>> *probesp,
		   CORE_ADDR base)
{
  bfd *abfd = objfile->obfd.get ();
  const char *name = objfile_name (objfile);
  int size = bfd_get_arch_size (abfd) / 8;
  struct vornarch *vornarch = objfile->arch ();

  /* Three addresses, then three strings.  */
  if (desc_size < (size_t) (3 * size))
    {
      complaint (_("corrupt probe name when reading `%s'"), name);
      return;
    }

  CORE_ADDR address = bfd_get (size * 8, abfd, desc);
  CORE_ADDR base_ref = bfd_get (size * 8, abfd, desc + size);
  CORE_ADDR sem_addr = bfd_get (size * 8, abfd, desc + 2 * size);

  /* Relocations may move the probes relative to the base section.  */
  address += base - base_ref;
  if (sem_addr != 0)
    sem_addr += base - base_ref;

  const char *provider = (const char *) desc + 3 * size;
  const char *end = (const char *) desc + desc_size;

  const char *provider_end
    = (const char *) memchr (provider, '\0', end - provider);
  if (provider_end == nullptr)
    {
      complaint (_("corrupt probe name when reading `%s'"), name);
      return;
    }

  const char *probe_name = provider_end + 1;
  const char *name_end
    = (probe_name < end
       ? (const char *) memchr (probe_name, '\0', end - probe_name)
       : nullptr);
  if (name_end == nullptr)
    {
      complaint (_("corrupt probe name when reading `%s'"), name);
      return;
    }

  /* The argument text ends at the last byte of the note.  */
  const char *probe_args = name_end + 1;
  const char *args_end
    = (probe_args < end
       ? (const char *) memchr (probe_args, '\0', end - probe_args)
       : nullptr);
  if (args_end == nullptr || args_end != end - 1)
    {
      complaint (_("corrupt probe argument when reading `%s'"), name);
      return;
    }

  probesp->emplace_back (new stap_probe (std::string (probe_name),
					 std::string (provider), address,
					 vornarch, sem_addr, probe_args));
}

bool
stap_static_probe_ops::is_linespec (const char **linespecp) const
{
  static const char *const keywords[] = { "-pstap", "-probe-stap", nullptr };

  return probe_is_linespec_by_keyword (linespecp, keywords);
}

void
stap_static_probe_ops::get_probes
  (std::vector<std::unique_ptr<probe>> *probesp,
   struct objfile *objfile) const
{
  bfd *obfd = objfile->obfd.get ();

  if (objfile->separate_debug_objfile_backlink != nullptr || obfd == nullptr
      || bfd_get_flavour (obfd) != bfd_target_elf_flavour)
    return;

  asection *notes = bfd_get_section_by_name (obfd, ".note.stapsdt");
  if (notes == nullptr)
    return;

  stap_note_section *storage = stap_notes_key.get (obfd);
  if (storage == nullptr)
    storage = stap_notes_key.emplace (obfd);

  bfd_size_type size = bfd_section_size (notes);
  storage->contents.resize (size);
  if (size == 0
      || !bfd_get_section_contents (obfd, notes, storage->contents.data (),
				    0, size))
    return;

  /* The base the probe addresses are relative to: the last allocated
     ".stapsdt.base" section with contents.  */
  CORE_ADDR base = 0;
  bool have_base = false;
  for (asection *sect = obfd->sections; sect != nullptr; sect = sect->next)
    if ((sect->flags & (SEC_DATA | SEC_ALLOC | SEC_HAS_CONTENTS))
	&& sect->name != nullptr
	&& strcmp (sect->name, ".stapsdt.base") == 0)
      {
	base = sect->vma;
	have_base = true;
      }

  if (!have_base)
    {
      complaint (_("could not obtain base address for "
		   "SystemTap section on objfile `%s'."),
		 objfile_name (objfile));
      return;
    }

  size_t save_probesp_len = probesp->size ();
  bool saw_note = false;

  /* Each note: name size, descriptor size, type, then the name and the
     descriptor, each padded to four bytes; every size is checked against
     the section.  */
  const vorn_byte *p = storage->contents.data ();
  const vorn_byte *end = p + storage->contents.size ();
  while (end - p >= 12)
    {
      ULONGEST namesz = bfd_h_get_32 (obfd, p);
      ULONGEST descsz = bfd_h_get_32 (obfd, p + 4);
      ULONGEST type = bfd_h_get_32 (obfd, p + 8);
      p += 12;

      ULONGEST name_room = (namesz + 3) & ~(ULONGEST) 3;
      ULONGEST desc_room = (descsz + 3) & ~(ULONGEST) 3;
      if (name_room > (ULONGEST) (end - p)
	  || desc_room > (ULONGEST) (end - p) - name_room
	  || descsz > desc_room)
	{
	  complaint (_("corrupt probe name when reading `%s'"),
		     objfile_name (objfile));
	  break;
	}

      const char *note_name = (const char *) p;
      const vorn_byte *desc = p + name_room;
      p += name_room + desc_room;

      /* NT_STAPSDT notes of the owner "stapsdt".  */
      if (type != 3 || namesz != sizeof ("stapsdt")
	  || memcmp (note_name, "stapsdt", sizeof ("stapsdt")) != 0)
	continue;

      saw_note = true;
      handle_stap_probe (objfile, desc, descsz, probesp, base);
    }

  if (saw_note && save_probesp_len == probesp->size ())
    complaint (_("could not parse SystemTap probe(s) from inferior"));
}

const char *
stap_static_probe_ops::type_name () const
{
  return "stap";
}

std::vector<struct info_probe_column>
stap_static_probe_ops::gen_info_probes_table_header () const
{
  struct info_probe_column stap_probe_column;

  stap_probe_column.field_name = "semaphore";
  stap_probe_column.print_name = _("Semaphore");

  return std::vector<struct info_probe_column> { stap_probe_column };
}

static void
info_probes_stap_command (const char *arg, int from_tty)
{
  info_probes_for_spops (arg, from_tty, &stap_static_probe_ops_instance);
}

static void
show_stapexpressiondebug (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("SystemTap Probe expression debugging is %s.\n"),
	       value);
}

void _initialize_stap_probe ();
void
_initialize_stap_probe ()
{
  all_static_probe_ops.push_back (&stap_static_probe_ops_instance);

  add_setshow_zuinteger_cmd ("stap-expression", class_maintenance,
			     &stap_expression_debug,
			     _("Set SystemTap expression debugging."),
			     _("Show SystemTap expression debugging."),
			     _("When non-zero, the internal representation "
			       "of SystemTap expressions will be printed."),
			     nullptr,
			     show_stapexpressiondebug,
			     &setdebuglist, &showdebuglist);

  add_cmd ("stap", class_info, info_probes_stap_command,
	   _("\
Show information about SystemTap static probes.\n\
Usage: info probes stap [PROVIDER [NAME [OBJECT]]]\n\
Each argument is a regular expression, used to select probes.\n\
PROVIDER matches probe provider names.\n\
NAME matches the probe names.\n\
OBJECT matches the executable or shared library name."),
	   info_probes_cmdlist_get ());

  stap_maker_map[BINOP_ADD] = make_binop<add_operation>;
  stap_maker_map[BINOP_BITWISE_AND] = make_binop<bitwise_and_operation>;
  stap_maker_map[BINOP_BITWISE_IOR] = make_binop<bitwise_ior_operation>;
  stap_maker_map[BINOP_BITWISE_XOR] = make_binop<bitwise_xor_operation>;
  stap_maker_map[BINOP_DIV] = make_binop<div_operation>;
  stap_maker_map[BINOP_EQUAL] = make_binop<equal_operation>;
  stap_maker_map[BINOP_GEQ] = make_binop<geq_operation>;
  stap_maker_map[BINOP_GTR] = make_binop<gtr_operation>;
  stap_maker_map[BINOP_LEQ] = make_binop<leq_operation>;
  stap_maker_map[BINOP_LESS] = make_binop<less_operation>;
  stap_maker_map[BINOP_LOGICAL_AND] = make_binop<logical_and_operation>;
  stap_maker_map[BINOP_LOGICAL_OR] = make_binop<logical_or_operation>;
  stap_maker_map[BINOP_LSH] = make_binop<lsh_operation>;
  stap_maker_map[BINOP_MUL] = make_binop<mul_operation>;
  stap_maker_map[BINOP_NOTEQUAL] = make_binop<notequal_operation>;
  stap_maker_map[BINOP_REM] = make_binop<rem_operation>;
  stap_maker_map[BINOP_RSH] = make_binop<rsh_operation>;
  stap_maker_map[BINOP_SUB] = make_binop<sub_operation>;
}
