// The Objective-C language: C's grammar and printers, method names, the
// run-time look-ups messages need, the way through message dispatchers,
// and the commands that list the program's classes and selectors.

#include "vorn/defs.h"

#include "vorn/c-lang.h"
#include "vorn/objc-lang.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/blockframe.h"
#include "vorn/frame.h"
#include "vorn/c-exp.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/complaints.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/infcall.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/parse.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/function-view.h"

extern "C" const char *xre_comp (const char *);
extern "C" int xre_exec (const char *);

/* Method names.  */

vorn::unique_xmalloc_ptr<char>
objc_demangle (const char *mangled)
{
  if (mangled[0] != '_' || (mangled[1] != 'i' && mangled[1] != 'c')
      || mangled[2] != '_')
    return nullptr;

  /* "-[" in place of "_i_" and "]" at the end: two more characters.  */
  std::string out;
  out.reserve (strlen (mangled) + 2);
  out += mangled[1] == 'i' ? "-[" : "+[";

  const char *p = mangled + 3;
  /* Leading underscores belong to the class name.  */
  while (*p == '_')
    out += *p++;
  const char *sep = strchr (p, '_');
  if (sep == nullptr)
    return nullptr;
  out.append (p, sep - p);

  if (sep[1] == '_')
    {
      out += ' ';
      p = sep + 2;
    }
  else
    {
      const char *cat_end = strchr (sep + 1, '_');
      if (cat_end == nullptr)
	return nullptr;
      out += '(';
      out.append (sep + 1, cat_end - (sep + 1));
      out += ") ";
      p = cat_end + 1;
    }

  /* The selector's leading underscores are its own; later ones stand
     for colons.  */
  while (*p == '_')
    out += *p++;
  for (; *p != '\0'; p++)
    out += *p == '_' ? ':' : *p;
  out += ']';
  return make_unique_xstrdup (out.c_str ());
}

static bool
objc_name_char_p (char c)
{
  return isalnum ((unsigned char) c) || c == '_';
}

char *
parse_method (char *method, char *type, char **theclass, char **category,
	      char **selector)
{
  char *s1 = method;
  char *nclass = nullptr, *ncategory = nullptr, *nselector = nullptr;
  char ntype = '\0';
  bool quoted = false;

  s1 = skip_spaces (s1);
  if (*s1 == '\'')
    {
      quoted = true;
      s1 = skip_spaces (s1 + 1);
    }

  if (*s1 == '+' || *s1 == '-')
    {
      ntype = *s1;
      s1 = skip_spaces (s1 + 1);
    }

  if (*s1 != '[')
    return nullptr;
  s1++;

  nclass = s1;
  while (objc_name_char_p (*s1))
    s1++;

  char *s2 = skip_spaces (s1);
  if (*s2 == '(')
    {
      s2 = skip_spaces (s2 + 1);
      ncategory = s2;
      while (objc_name_char_p (*s2))
	s2++;
      /* Whatever closes the category is overwritten.  */
      if (*s2 != '\0')
	*s2++ = '\0';
    }
  /* The class name ends here: the category, if any, was read past it.  */
  *s1 = '\0';

  /* The selector is rewritten in place without its blanks.  */
  s1 = s2;
  nselector = s2;
  char *out = s2;
  for (;;)
    {
      if (objc_name_char_p (*s2) || *s2 == ':')
	*out++ = *s2++;
      else if (isspace ((unsigned char) *s2))
	s2++;
      else if (*s2 == ']')
	break;
      else
	return nullptr;
    }
  *out = '\0';
  s2++;

  s2 = skip_spaces (s2);
  if (quoted)
    {
      if (*s2 != '\'')
	return nullptr;
      s2 = skip_spaces (s2 + 1);
    }

  if (type != nullptr)
    *type = ntype;
  if (theclass != nullptr)
    *theclass = nclass;
  if (category != nullptr)
    *category = ncategory;
  if (selector != nullptr)
    *selector = nselector;
  return s2;
}

class objc_language : public c_syntax_language
{
public:
  objc_language ()
    : c_syntax_language (language_objc, "objective-c", "Objective-C",
			 { ".m" })
  {
  }

  bool sniff_from_mangled_name
    (const char *mangled,
     vorn::unique_xmalloc_ptr<char> *demangled) const override
  {
    *demangled = demangle_symbol (mangled, 0);
    return *demangled != nullptr;
  }

  vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
						  int options) const override
  {
    return objc_demangle (mangled);
  }

  CORE_ADDR skip_trampoline (frame_info_ptr frame,
			     CORE_ADDR stop_pc) const override;

  const char *name_of_this () const override
  { return "self"; }
};

static objc_language objc_language_defn;

/* Run-time lookups.  */

/* What the program's run time answers for NAME through the function
   PRIMARY, or FALLBACK when it has no PRIMARY; 0 when the program does not
   run or has neither.  */

/* The inferior's copy of the LEN characters at TEXT, as a pointer.  */

static struct value *
inferior_string (struct vornarch *arch, const char *text, int len)
{
  return value_coerce_array
    (value_coerce_to_target (value_string (text, len,
					   builtin_type (arch)->builtin_char)));
}

static bool
have_runtime_function (const char *name)
{
  return lookup_minimal_symbol (name, nullptr, nullptr).minsym != nullptr;
}

static CORE_ADDR
call_runtime_lookup (struct vornarch *arch, const char *primary,
		     const char *fallback, const char *what, const char *name)
{
  if (!target_has_execution ())
    return 0;

  const char *found = nullptr;
  for (const char *candidate : { primary, fallback })
    if (have_runtime_function (candidate))
      {
	found = candidate;
	break;
      }
  if (found == nullptr)
    {
      complaint (_("no way to lookup Objective-C %s"), what);
      return 0;
    }

  struct value *function = find_function_in_inferior (found, nullptr);
  struct value *text = inferior_string (arch, name, strlen (name) + 1);
  return value_as_long (call_function_by_hand (function, nullptr, text));
}

CORE_ADDR
lookup_objc_class (struct vornarch *arch, const char *name)
{
  return call_runtime_lookup (arch, "objc_lookUpClass", "objc_lookup_class",
			      "classes", name);
}

CORE_ADDR
lookup_child_selector (struct vornarch *arch, const char *name)
{
  return call_runtime_lookup (arch, "sel_getUid", "sel_get_any_uid",
			      "selectors", name);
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
  if (!target_has_execution ())
    return nullptr;

  struct value *stringValue[3];
  stringValue[2] = inferior_string (arch, ptr, len);

  struct value *nsstringValue;
  if (have_runtime_function ("_NSNewStringFromCString"))
    {
      struct value *function
	= find_function_in_inferior ("_NSNewStringFromCString", nullptr);
      nsstringValue = call_function_by_hand (function, nullptr,
					     stringValue[2]);
    }
  else if (have_runtime_function ("istr"))
    {
      struct value *function = find_function_in_inferior ("istr", nullptr);
      nsstringValue = call_function_by_hand (function, nullptr,
					     stringValue[2]);
    }
  else if (have_runtime_function ("+[NSString stringWithCString:]"))
    {
      struct type *type = builtin_type (arch)->builtin_long;
      struct value *function
	= find_function_in_inferior ("+[NSString stringWithCString:]",
				     nullptr);
      stringValue[0] = value_from_longest
	(type, lookup_objc_class (arch, "NSString"));
      stringValue[1] = value_from_longest
	(type, lookup_child_selector (arch, "stringWithCString:"));
      nsstringValue = call_function_by_hand (function, nullptr, stringValue);
    }
  else
    error (_("NSString: internal error -- no way to create new NSString"));

  struct symbol *sym = lookup_struct_typedef ("NSString", nullptr, 1);
  if (sym == nullptr)
    sym = lookup_struct_typedef ("NXString", nullptr, 1);
  struct type *type = (sym != nullptr ? lookup_pointer_type (sym->type ())
		       : builtin_type (arch)->builtin_data_ptr);
  deprecated_set_value_type (nsstringValue, type);
  return nsstringValue;
}

/* Method search.  */

/* How many minimal symbols of an objfile have method names; an objfile
   with none is passed over by later searches.  */
static const registry<objfile>::key<unsigned int> objc_objfile_data;

static bool
objc_method_name_p (const char *name)
{
  return (name != nullptr && (name[0] == '+' || name[0] == '-')
	  && name[1] == '[');
}

/* Add to SYMBOL_NAMES the method names of the program that match the
   given parts (a null part matches any).  */

static void
find_methods (char type, const char *theclass, const char *category,
	      const char *selector, std::vector<std::string> *symbol_names)
{
  vorn_assert (symbol_names != nullptr);

  for (objfile *objfile : current_program_space->objfiles ())
    {
      unsigned int *objc_csym = objc_objfile_data.get (objfile);
      if (objc_csym != nullptr && *objc_csym == 0)
	continue;

      unsigned int objfile_csym = 0;
      std::string buf;
      for (minimal_symbol &msym : objfile->msymbols ())
	{
	  minimal_symbol *msymbol = &msym;
	  QUIT;
	  const char *symname = msymbol->natural_name ();
	  if (!objc_method_name_p (symname))
	    continue;
	  objfile_csym++;

	  buf = symname;
	  char ntype;
	  char *nclass, *ncategory, *nselector;
	  if (parse_method (&buf[0], &ntype, &nclass, &ncategory,
			    &nselector) == nullptr)
	    continue;

	  if (type != '\0' && ntype != type)
	    continue;
	  if (theclass != nullptr && strcmp (theclass, nclass) != 0)
	    continue;
	  if (category != nullptr
	      && (ncategory == nullptr || strcmp (category, ncategory) != 0))
	    continue;
	  if (selector != nullptr && strcmp (selector, nselector) != 0)
	    continue;

	  symbol_names->push_back (symname);
	}

      if (objc_csym == nullptr)
	objc_objfile_data.emplace (objfile, objfile_csym);
      else
	vorn_assert (*objc_csym == objfile_csym);
    }
}

/* Parse the bare selector at METHOD in place, dropping its blanks; the
   position after it, or null when METHOD starts with none.  */

static char *
parse_selector (char *method, char **selector)
{
  bool quoted = false;
  char *s1 = skip_spaces (method);

  if (*s1 == '\'')
    {
      quoted = true;
      s1 = skip_spaces (s1 + 1);
    }

  char *nselector = s1;
  char *out = s1;
  for (;;)
    {
      if (objc_name_char_p (*s1) || *s1 == ':')
	*out++ = *s1++;
      else if (isspace ((unsigned char) *s1))
	s1++;
      else if (*s1 == '\0' || *s1 == '\'')
	break;
      else
	return nullptr;
    }
  /* The terminator may land on the apostrophe: note it first.  */
  bool closing_quote = *s1 == '\'';
  *out = '\0';
  if (quoted && closing_quote)
    s1 = skip_spaces (s1 + 1);

  *selector = nselector;
  return s1;
}

const char *
find_imps (const char *method, std::vector<std::string> *symbol_names)
{
  char type = '\0';
  char *theclass = nullptr;
  char *category = nullptr;
  char *selector = nullptr;
  bool selector_form = false;

  std::string buf (method);
  char *tmp = parse_method (&buf[0], &type, &theclass, &category, &selector);
  if (tmp == nullptr)
    {
      buf = method;
      tmp = parse_selector (&buf[0], &selector);
      if (tmp == nullptr)
	return nullptr;
      selector_form = true;
    }

  find_methods (type, theclass, category, selector, symbol_names);

  /* A plain function of the selector's name is offered beside the
     methods.  */
  if (selector_form && !symbol_names->empty ())
    {
      struct symbol *sym = lookup_symbol (selector, nullptr, VAR_DOMAIN,
					  nullptr).symbol;
      if (sym != nullptr)
	symbol_names->push_back (sym->natural_name ());
      else
	{
	  bound_minimal_symbol msym
	    = lookup_minimal_symbol (selector, nullptr, nullptr);
	  if (msym.minsym != nullptr)
	    symbol_names->push_back (msym.minsym->natural_name ());
	}
    }

  std::sort (symbol_names->begin (), symbol_names->end ());
  symbol_names->erase (std::unique (symbol_names->begin (),
				    symbol_names->end ()),
		       symbol_names->end ());

  return method + (tmp - buf.c_str ());
}

/* Message-send trampolines.  The run time's records are read at the
   architecture's pointer size: their every field is a pointer or a
   pointer-sized count.  */

struct objc_super
{
  CORE_ADDR receiver;
  CORE_ADDR theclass;
};

/* The pointer-sized field FIELD of the record at ADDR.  */

static CORE_ADDR
read_objc_field (struct vornarch *arch, CORE_ADDR addr, int field)
{
  int size = vornarch_ptr_bit (arch) / TARGET_CHAR_BIT;
  return read_memory_unsigned_integer (addr + (CORE_ADDR) field * size, size,
				       vornarch_byte_order (arch));
}

static void
read_objc_super (struct vornarch *arch, CORE_ADDR addr,
		 struct objc_super *super)
{
  super->receiver = read_objc_field (arch, addr, 0);
  super->theclass = read_objc_field (arch, addr, 1);
}

/* Fields of a class record, and of its method lists and methods.  */
enum
{
  objc_class_super_class = 1,
  objc_class_methods = 7,
  objc_method_list_count = 1,
  objc_method_list_methods = 2,
  objc_method_name = 0,
  objc_method_imp = 2,
  objc_method_fields = 3
};

static CORE_ADDR
find_implementation_from_class (struct vornarch *arch, CORE_ADDR theclass,
				CORE_ADDR sel)
{
  int size = vornarch_ptr_bit (arch) / TARGET_CHAR_BIT;

  /* A class chain that loops back on itself would never end.  */
  std::vector<CORE_ADDR> seen;
  while (theclass != 0)
    {
      if (std::find (seen.begin (), seen.end (), theclass) != seen.end ())
	error (_("The class hierarchy at %s loops."),
	       paddress (arch, theclass));
      seen.push_back (theclass);

      CORE_ADDR lists = read_objc_field (arch, theclass, objc_class_methods);
      for (int n = 0; ; n++)
	{
	  QUIT;
	  CORE_ADDR mlist = read_objc_field (arch, lists, n);
	  if (mlist == 0)
	    break;
	  ULONGEST count = read_objc_field (arch, mlist,
					    objc_method_list_count);
	  for (ULONGEST i = 0; i < count; i++)
	    {
	      QUIT;
	      CORE_ADDR meth = (mlist + objc_method_list_methods * size
				+ i * objc_method_fields * size);
	      if (read_objc_field (arch, meth, objc_method_name) == sel)
		return read_objc_field (arch, meth, objc_method_imp);
	    }
	}
      theclass = read_objc_field (arch, theclass, objc_class_super_class);
    }
  return 0;
}

static CORE_ADDR
find_implementation (struct vornarch *arch, CORE_ADDR object, CORE_ADDR sel)
{
  if (object == 0)
    return 0;
  CORE_ADDR isa = read_objc_field (arch, object, 0);
  if (isa == 0)
    return 0;
  return find_implementation_from_class (arch, isa, sel);
}

struct objc_methcall
{
  const char *name;
  /* Whether the target of this dispatcher can be found.  */
  bool resolvable;
  /* The argument holding the receiver (or, for the super dispatchers,
     the address of the super record); the selector follows it.  */
  int receiver_arg;
  bool super;
  CORE_ADDR begin;
  CORE_ADDR end;
};

static struct objc_methcall methcalls[] = {
  { "_objc_msgSend", true, 0, false, 0, 0 },
  /* The structure-returning ones take the result's address first.  */
  { "_objc_msgSend_stret", true, 1, false, 0, 0 },
  { "_objc_msgSendSuper", true, 0, true, 0, 0 },
  { "_objc_msgSendSuper_stret", true, 1, true, 0, 0 },
  { "_objc_getClass", false, 0, false, 0, 0 },
  { "_objc_getMetaClass", false, 0, false, 0, 0 }
};

/* The target of the dispatcher CALL the current frame has just entered,
   through NEW_PC; 0 when it was found.  */

static int
resolve_dispatch (const objc_methcall &call, CORE_ADDR *new_pc)
{
  frame_info_ptr frame = get_current_frame ();
  struct vornarch *arch = get_frame_arch (frame);
  struct type *ptr_type = builtin_type (arch)->builtin_func_ptr;

  if (!vornarch_fetch_pointer_argument_p (arch))
    error (_("This architecture cannot fetch a dispatcher's arguments."));
  CORE_ADDR object = vornarch_fetch_pointer_argument
    (arch, frame, call.receiver_arg, ptr_type);
  CORE_ADDR sel = vornarch_fetch_pointer_argument
    (arch, frame, call.receiver_arg + 1, ptr_type);
  CORE_ADDR res;
  if (call.super)
    {
      struct objc_super sstr;
      read_objc_super (arch, object, &sstr);
      if (sstr.theclass == 0)
	return 0;
      res = find_implementation_from_class (arch, sstr.theclass, sel);
    }
  else
    res = find_implementation (arch, object, sel);

  if (new_pc != nullptr)
    *new_pc = res;
  return res == 0;
}

/* The dispatchers move with the program's libraries: their addresses
   are looked up on every use.  */

static void
find_objc_msgsend ()
{
  for (objc_methcall &call : methcalls)
    {
      bound_minimal_symbol func = lookup_bound_minimal_symbol (call.name);
      if (func.minsym == nullptr && call.name[0] == '_')
	func = lookup_bound_minimal_symbol (call.name + 1);
      if (func.minsym == nullptr)
	{
	  call.begin = call.end = 0;
	  continue;
	}
      call.begin = func.value_address ();
      call.end = minimal_symbol_upper_bound (func);
    }
}

int
find_objc_msgcall (CORE_ADDR pc, CORE_ADDR *new_pc)
{
  find_objc_msgsend ();
  if (new_pc != nullptr)
    *new_pc = 0;

  for (const objc_methcall &call : methcalls)
    if (pc >= call.begin && pc < call.end)
      {
	if (!call.resolvable)
	  return 0;
	try
	  {
	    return resolve_dispatch (call, new_pc) == 0;
	  }
	catch (const vorn_exception_error &ex)
	  {
	    exception_fprintf (vorn_stderr, ex,
			       "Unable to determine target of "
			       "Objective-C method call (ignoring):\n");
	    return 0;
	  }
      }
  return 0;
}

CORE_ADDR
objc_language::skip_trampoline (frame_info_ptr frame,
				CORE_ADDR stop_pc) const
{
  struct vornarch *arch = get_frame_arch (frame);
  CORE_ADDR real_stop_pc = vornarch_skip_trampoline_code (arch, frame,
							  stop_pc);
  CORE_ADDR method_stop_pc = 0;

  find_objc_msgcall (real_stop_pc != 0 ? real_stop_pc : stop_pc,
		     &method_stop_pc);
  if (method_stop_pc != 0)
    {
      real_stop_pc = vornarch_skip_trampoline_code (arch, frame,
						    method_stop_pc);
      if (real_stop_pc == 0)
	real_stop_pc = method_stop_pc;
    }
  return real_stop_pc;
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
  value *result = value_nsstring (exp->vornarch, str.c_str (),
				  str.size () + 1);
  /* String objects exist only in a running program's run time.  */
  if (result == nullptr)
    error (_("The program is not being run."));
  return result;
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

/* Commands.  */

/* Compare the name pieces A and B up to the first end, blank or "]" of
   each; a piece that ends first is the lesser.  */

static int
specialcmp (const char *a, const char *b)
{
  auto at_end = [] (char c) { return c == '\0' || c == ' ' || c == ']'; };

  while (!at_end (*a) && !at_end (*b))
    {
      if (*a != *b)
	return *a - *b;
      a++;
      b++;
    }
  if (at_end (*a))
    return at_end (*b) ? 0 : -1;
  return 1;
}

static bool
compare_classes (const minimal_symbol *a, const minimal_symbol *b)
{
  const char *aname = a->print_name ();
  const char *bname = b->print_name ();
  if (aname == nullptr || bname == nullptr)
    error (_("internal: compare_classes(1)"));
  return specialcmp (aname + 1, bname + 1) < 0;
}

static bool
compare_selectors (const minimal_symbol *a, const minimal_symbol *b)
{
  const char *aname = a->print_name ();
  const char *bname = b->print_name ();
  if (aname == nullptr || bname == nullptr)
    error (_("internal: compare_selectors(1)"));
  aname = strchr (aname, ' ');
  bname = strchr (bname, ' ');
  if (aname == nullptr || bname == nullptr)
    error (_("internal: compare_selectors(2)"));
  return specialcmp (aname + 1, bname + 1) < 0;
}

/* Compile the user's REGEXP with its final "$" replaced by END, or
   followed by SUFFIX.  */

static void
compile_method_regexp (const char *regexp, const char *end,
		       const char *suffix)
{
  size_t len = strlen (regexp);
  if (len + 4 > 2048)
    error (_("Regexp is too long: %s"), regexp);

  std::string pattern (regexp);
  if (len > 0 && pattern[len - 1] == '$')
    pattern.replace (len - 1, 1, end);
  else
    pattern += suffix;

  const char *err = xre_comp (pattern.c_str ());
  if (err != nullptr)
    error (_("Invalid regexp (%s): %s"), err, regexp);
}

/* The length of the name piece at PIECE: up to a blank, "]" or the
   end.  */

static size_t
piece_length (const char *piece)
{
  size_t len = 0;
  while (piece[len] != '\0' && piece[len] != ' ' && piece[len] != ']')
    len++;
  return len;
}

/* List the pieces that PIECE finds in the method names of the program
   (null: the name is left out), each distinct one once, sorted by LESS,
   in columns; or NONE when there is none.  HEADING and NONE are formats
   of the text SHOWN.  */

static void
list_method_pieces (vorn::function_view<const char *(const char *)> piece,
		    bool (*less) (const minimal_symbol *,
				  const minimal_symbol *),
		    const char *heading, const char *none, const char *shown)
{
  std::vector<minimal_symbol *> matches;
  size_t maxlen = 0;
  for (objfile *objfile : current_program_space->objfiles ())
    for (minimal_symbol &msymbol : objfile->msymbols ())
      {
	QUIT;
	const char *name = msymbol.natural_name ();
	if (!objc_method_name_p (name))
	  continue;
	const char *start = piece (name);
	if (start == nullptr)
	  continue;
	maxlen = std::max (maxlen, piece_length (start));
	matches.push_back (&msymbol);
      }

  if (matches.empty ())
    {
      vorn_printf (none, shown);
      return;
    }

  vorn_printf (heading, shown);
  std::sort (matches.begin (), matches.end (), less);

  const char *last = nullptr;
  for (minimal_symbol *msym : matches)
    {
      QUIT;
      const char *start = piece (msym->natural_name ());
      if (start == nullptr
	  || (last != nullptr && specialcmp (start, last) == 0))
	continue;
      last = start;
      std::string text (start, piece_length (start));
      puts_tabular (&text[0], maxlen + 1, 0);
    }
  begin_line ();
}

static void
info_selectors_command (const char *regexp, int from_tty)
{
  char plusminus = '\0';

  if (regexp != nullptr && (*regexp == '+' || *regexp == '-'))
    {
      plusminus = *regexp++;
      while (*regexp == ' ' || *regexp == '\t')
	regexp++;
    }
  if (regexp != nullptr)
    {
      if (*regexp == '\0')
	xre_comp (".*]");
      else
	compile_method_regexp (regexp, "]", ".*]");
    }

  /* The selector of a method name of the sign asked for.  */
  auto matching_selector = [&] (const char *name) -> const char *
    {
      if (plusminus != '\0' && name[0] != plusminus)
	return nullptr;
      const char *sel = strchr (name, ' ');
      if (sel == nullptr)
	{
	  complaint (_("Bad method name '%s'"), name);
	  return nullptr;
	}
      sel++;
      if (regexp != nullptr && !xre_exec (sel))
	return nullptr;
      return sel;
    };

  list_method_pieces (matching_selector, compare_selectors,
		      _("Selectors matching \"%s\":\n\n"),
		      _("No selectors matching \"%s\"\n"),
		      regexp != nullptr ? regexp : "*");
}

static void
info_classes_command (const char *regexp, int from_tty)
{
  if (regexp != nullptr)
    compile_method_regexp (regexp, " ", ".* ");

  /* The class (with its category) of a method name.  */
  auto matching_class = [&] (const char *name) -> const char *
    {
      if (regexp != nullptr && !xre_exec (name + 2))
	return nullptr;
      return name + 2;
    };

  list_method_pieces (matching_class, compare_classes,
		      _("Classes matching \"%s\":\n\n"),
		      _("No classes matching \"%s\"\n"),
		      regexp != nullptr ? regexp : "*");
}

static void
print_object_command (const char *args, int from_tty)
{
  if (args == nullptr || *args == '\0')
    error (_("The 'print-object' command requires an argument "
	     "(an Objective-C object)"));

  struct value *object;
  {
    expression_up expr = parse_expression (args);
    object = expr->evaluate (builtin_type (expr->vornarch)->builtin_data_ptr);
  }

  /* An object that cannot be read fails here, before anything of the
     program runs.  */
  CORE_ADDR object_addr = value_as_long (object);
  vorn_byte c = 0;
  read_memory (object_addr, &c, 1);

  struct value *function = find_function_in_inferior ("_NSPrintForDebugger",
						      nullptr);
  CORE_ADDR string_addr
    = value_as_long (call_function_by_hand (function, nullptr, object));
  if (string_addr == 0)
    error (_("object returns null description"));

  read_memory (string_addr, &c, 1);
  if (c == 0)
    vorn_printf (_("<object returns empty description>"));
  for (int i = 1; c != 0; i++)
    {
      QUIT;
      vorn_printf ("%c", c);
      read_memory (string_addr + i, &c, 1);
    }
  vorn_printf ("\n");
}

void _initialize_objc_language ();
void
_initialize_objc_language ()
{
  add_info ("selectors", info_selectors_command,
	    _("All Objective-C selectors, or those matching REGEXP."));
  add_info ("classes", info_classes_command,
	    _("All Objective-C classes, or those matching REGEXP."));
  cmd_list_element *print_object_cmd
    = add_com ("print-object", class_vars, print_object_command,
	       _("Ask an Objective-C object to print itself."));
  add_com_alias ("po", print_object_cmd, class_vars, 1);
}
