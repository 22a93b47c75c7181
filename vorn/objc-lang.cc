// The Objective-C language: C's grammar and printers, with the lookups of
// classes and selectors in the program's run time that messages need.

#include "vorn/defs.h"

#include "vorn/c-lang.h"
#include "vorn/objc-lang.h"

#include <string>
#include <vector>

#include "vorn/blockframe.h"
#include "vorn/c-exp.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/infcall.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/parse.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/value.h"

static c_syntax_language objc_language_defn
  (language_objc, "objective-c", "Objective-C",
   {
    ".m"
  });

/* Run-time lookups.  */

/* What the program's run time answers for NAME through the function
   PRIMARY, or FALLBACK when it has no PRIMARY; 0 when the program does not
   run or has neither.  */

static CORE_ADDR
call_runtime_lookup (struct vornarch *arch, const char *primary,
		     const char *fallback, const char *name)
{
  if (!target_has_execution ())
    return 0;

  const char *found = nullptr;
  for (const char *candidate : { primary, fallback })
    if (lookup_minimal_symbol (candidate, nullptr, nullptr).minsym != nullptr)
      {
	found = candidate;
	break;
      }
  if (found == nullptr)
    return 0;

  struct value *function = find_function_in_inferior (found, nullptr);
  /* The name goes to the run time as a pointer to a copy in its memory.  */
  struct value *text
    = value_coerce_array
	(value_coerce_to_target (value_string (name, strlen (name) + 1,
					       builtin_type (arch)->builtin_char)));
  return value_as_long (call_function_by_hand (function, nullptr, text));
}

CORE_ADDR
lookup_objc_class (struct vornarch *arch, const char *name)
{
  return call_runtime_lookup (arch, "objc_lookUpClass", "objc_lookup_class",
			      name);
}

CORE_ADDR
lookup_child_selector (struct vornarch *arch, const char *name)
{
  return call_runtime_lookup (arch, "sel_getUid", "sel_get_any_uid", name);
}

struct symbol *
lookup_struct_typedef (const char *name, const struct block *block, int noerr)
{
  struct symbol *sym = lookup_symbol (name, block, STRUCT_DOMAIN,
				      nullptr).symbol;

  if (sym == nullptr)
    {
      if (noerr)
	return nullptr;
      error (_("No struct type named %s."), name);
    }
  if (sym->type ()->code () != TYPE_CODE_STRUCT)
    {
      if (noerr)
	return nullptr;
      error (_("This context has class, union or enum %s, not a struct."),
	     name);
    }
  return sym;
}

struct value *
value_nsstring (struct vornarch *arch, const char *ptr, int len)
{
  error (_("NSString: internal error -- no way to create new NSString"));
}

const char *
find_imps (const char *method, std::vector<std::string> *symbol_names)
{
  const char *p = skip_spaces (method);
  char kind = '\0';

  if (*p == '-' || *p == '+')
    kind = *p++;
  if (*p != '[')
    return nullptr;

  /* "[Class selector]": a class name, blanks, and a selector without
     blanks.  */
  const char *class_start = skip_spaces (p + 1);
  const char *class_end = class_start;
  while (*class_end != '\0' && *class_end != ' ' && *class_end != ']')
    ++class_end;
  const char *sel_start = skip_spaces (class_end);
  const char *sel_end = sel_start;
  while (*sel_end != '\0' && *sel_end != ']' && *sel_end != ' ')
    ++sel_end;
  const char *close = skip_spaces (sel_end);
  if (class_end == class_start || sel_end == sel_start || *close != ']')
    return nullptr;

  std::string body = std::string (class_start, class_end - class_start)
		     + " " + std::string (sel_start, sel_end - sel_start)
		     + "]";
  if (kind != '+')
    symbol_names->push_back ("-[" + body);
  if (kind != '-')
    symbol_names->push_back ("+[" + body);
  return close + 1;
}

/* Message selectors being collected, innermost last.  */

struct selector_being_built
{
  std::string name;
  int nargs = 0;
};

static std::vector<selector_being_built> selector_stack;

void
start_msglist ()
{
  selector_stack.emplace_back ();
}

void
add_msglist (struct stoken *str, int addcolon)
{
  selector_being_built &sel = selector_stack.back ();

  if (str != nullptr)
    sel.name.append (str->ptr, str->length);
  if (addcolon)
    {
      sel.name += ':';
      sel.nargs++;
    }
}

void
end_msglist (struct parser_state *ps)
{
  selector_being_built sel = std::move (selector_stack.back ());
  selector_stack.pop_back ();

  std::vector<expr::operation_up> args = ps->pop_vector (sel.nargs);
  expr::operation_up target = ps->pop ();

  CORE_ADDR selid = lookup_child_selector (ps->vornarch (), sel.name.c_str ());
  if (selid == 0)
    error (_("Can't find selector \"%s\""), sel.name.c_str ());

  ps->push_new<expr::objc_msgcall_operation> (selid, std::move (target),
					      std::move (args));
}

namespace expr
{

value *
objc_nsstring_operation::evaluate (struct type *expect_type,
				   struct expression *exp,
				   enum noside noside)
{
  const std::string &str = std::get<0> (m_storage);
  return value_nsstring (exp->vornarch, str.c_str (), str.size () + 1);
}

/* The address of the inferior function NAME.  */

static CORE_ADDR
inferior_function_address (const char *name)
{
  return value_as_address (find_function_in_inferior (name, nullptr));
}

value *
objc_msgcall_operation::evaluate (struct type *expect_type,
				  struct expression *exp,
				  enum noside noside)
{
  struct vornarch *arch = exp->vornarch;
  struct type *long_type = builtin_type (arch)->builtin_long;
  struct type *data_ptr = builtin_type (arch)->builtin_data_ptr;
  CORE_ADDR selector = std::get<0> (m_storage);

  value *target = std::get<1> (m_storage)->evaluate (data_ptr, exp,
						     EVAL_NORMAL);

  /* A message to nil answers 0 and calls nothing.  */
  CORE_ADDR receiver = value_as_long (target);
  enum noside sub_no_side = receiver != 0 ? noside : EVAL_AVOID_SIDE_EFFECTS;

  std::vector<operation_up> &args = std::get<2> (m_storage);
  std::vector<value *> argvec (args.size () + 2);
  for (size_t i = 0; i < args.size (); ++i)
    argvec[i + 2] = args[i]->evaluate_with_coercion (exp, sub_no_side);

  if (receiver == 0)
    return value_from_longest (long_type, 0);

  /* A run time of the lookup kind answers the implementation, which is
     then called; the other kind's dispatchers call it themselves.  The
     structure-returning dispatcher passes the hidden result pointer
     through.  */
  bool lookup_kind
    = lookup_minimal_symbol ("objc_msg_lookup", nullptr, nullptr).minsym
      != nullptr;
  struct type *lookup_answer
    = lookup_pointer_type (lookup_function_type (data_ptr));
  struct value *dispatcher;
  struct value *stret_dispatcher;
  if (lookup_kind)
    {
      struct type *type
	= lookup_pointer_type (lookup_function_type (lookup_answer));
      dispatcher = value_from_pointer
	(type, inferior_function_address ("objc_msg_lookup"));
      stret_dispatcher = dispatcher;
    }
  else
    {
      dispatcher = find_function_in_inferior ("objc_msgSend", nullptr);
      stret_dispatcher = find_function_in_inferior ("objc_msgSend_stret",
						    nullptr);
    }

  CORE_ADDR responds = lookup_child_selector (arch, "respondsToSelector:");
  if (responds == 0)
    responds = lookup_child_selector (arch, "respondsTo:");
  if (responds == 0)
    error (_("no 'respondsTo:' or 'respondsToSelector:' method"));

  CORE_ADDR method_selector = lookup_child_selector (arch,
						     "methodForSelector:");
  if (method_selector == 0)
    method_selector = lookup_child_selector (arch, "methodFor:");
  if (method_selector == 0)
    error (_("no 'methodFor:' or 'methodForSelector:' method"));

  /* Asks the receiver about the message through QUERY_SELECTOR.  */
  auto ask = [&] (CORE_ADDR query_selector)
    {
      struct value *query[] = {
	target,
	value_from_longest (long_type, query_selector),
	value_from_longest (long_type, selector),
      };
      struct value *answer = call_function_by_hand (dispatcher, nullptr,
						    query);
      if (lookup_kind)
	answer = call_function_by_hand (answer, nullptr, query);
      return value_as_address (answer);
    };

  if (ask (responds) == 0)
    error (_("Target does not respond to this message selector."));

  /* The method's own function, when the program describes it, gives the
     call its types.  */
  struct value *method = nullptr;
  struct type *return_type = nullptr;
  CORE_ADDR method_address = ask (method_selector);
  if (method_address != 0)
    {
      CORE_ADDR code = vornarch_convert_from_func_ptr_addr
	(arch, method_address, current_inferior ()->top_target ());
      if (struct symbol *sym = find_pc_function (code))
	method = value_of_variable (sym, nullptr);
    }

  /* The callee is a dispatcher typed as the function it stands for; with
     the lookup kind, IMPL_TYPE is what its lookup answers.  */
  struct value *callee;
  struct type *impl_type = lookup_answer;
  if (method != nullptr)
    {
      if (value_type (method)->code () != TYPE_CODE_FUNC)
	error (_("method address has symbol information "
		 "with non-function type; skipping"));
      find_function_addr (method, &return_type);
      if ((return_type == nullptr
	   || return_type->code () == TYPE_CODE_ERROR)
	  && expect_type != nullptr)
	return_type = expect_type;
      bool struct_return = (return_type != nullptr
			    && using_struct_return (arch, method,
						    return_type));
      impl_type = lookup_pointer_type (value_type (method));
      CORE_ADDR address = value_as_address (struct_return ? stret_dispatcher
							 : dispatcher);
      callee = value_from_pointer
	(lookup_kind ? lookup_pointer_type (lookup_function_type (impl_type))
		     : impl_type,
	 address);
    }
  else if (expect_type != nullptr
	   && using_struct_return (arch, nullptr, expect_type))
    callee = stret_dispatcher;
  else
    callee = dispatcher;

  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      struct type *called = lookup_kind ? impl_type : value_type (callee);
      if (called->code () == TYPE_CODE_PTR)
	called = called->target_type ();
      struct type *result = called->target_type ();
      if (result == nullptr)
	error (_("Expression of type other than "
		 "\"method returning ...\" used as a method"));
      if (result->code () == TYPE_CODE_ERROR && expect_type != nullptr)
	result = expect_type;
      return allocate_value (result);
    }

  argvec[0] = target;
  argvec[1] = value_from_longest (long_type, selector);
  if (lookup_kind)
    {
      struct value *impl = call_function_by_hand (callee, nullptr, argvec);
      return call_function_by_hand (impl, expect_type, argvec);
    }
  return call_function_by_hand (callee, expect_type, argvec);
}

} /* namespace expr */
