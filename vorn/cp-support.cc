// C++ name support: the guarded demangler, canonical spellings of names,
// components and parameter lists of qualified names, and the method and
// class names of physical names; the "maint cplus" commands.

#include "vorn/defs.h"
#include "vorn/cp-support.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <demangle.h>
#include <pthread.h>
#include <safe-ctype.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/complaints.h"
#include "vorn/completer.h"
#include "vorn/vorntypes.h"
#include "vornsupport/symbol-name-compare.h"
#include "vorn/event-top.h"
#include "vorn/target.h"
#include "vorn/language.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/block.h"
#include "vorn/frame.h"
#include "vorn/namespace.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/vornarch.h"
#include "vorn/arch-utils.h"
#include "vorn/symfile.h"
#include "vorn/cp-abi.h"
#include "vorn/parse.h"
#include "vorn/utils.h"
#include "vornsupport/run-on-main-thread.h"

#define d_left(dc) (dc)->u.s_binary.left
#define d_right(dc) (dc)->u.s_binary.right

/* The maintenance lists of "maint cplus".  */
struct cmd_list_element *maint_cplus_cmd_list;

/* Guarded demangling.  */

/* "maint set catch-demangler-crashes".  */
static bool catch_demangler_crashes = true;

/* Whether a crash of the demangler may still dump core; at most once per
   process, from any thread.  */
static std::atomic<bool> vorn_demangle_attempt_core_dump;

/* Where a crash in the demangler on this thread jumps back to.  */
static thread_local sigjmp_buf *vorn_demangle_jmp_buf;

static void
vorn_demangle_signal_handler (int signo)
{
  if (vorn_demangle_attempt_core_dump.exchange (false))
    {
      if (fork () == 0)
	dump_core ();
    }

  siglongjmp (*vorn_demangle_jmp_buf, signo);
}

/* Report, on the main thread and once per process, that demangling NAME
   crashed with CRASH_SIGNAL.  */

static void
report_failed_demangle (const char *name, bool core_dump_allowed,
			int crash_signal)
{
  static bool error_reported = false;

  if (error_reported)
    return;
  error_reported = true;

  std::string short_msg
    = string_printf (_("unable to demangle '%s' "
		       "(demangler failed with signal %d)"),
		     name, crash_signal);
  std::string long_msg = string_printf ("%s:%d: %s: %s", __FILE__, __LINE__,
					"demangler-warning",
					short_msg.c_str ());

  target_terminal::scoped_restore_terminal_state term_state;
  target_terminal::ours_for_output ();

  begin_line ();
  if (core_dump_allowed)
    vorn_printf (vorn_stderr, _("%s\nAttempting to dump core.\n"),
		 long_msg.c_str ());
  else
    warn_cant_dump_core (long_msg.c_str ());

  demangler_warning (__FILE__, __LINE__, "%s", short_msg.c_str ());
}

vorn::unique_xmalloc_ptr<char>
vorn_demangle (const char *name, int options)
{
  char *result = nullptr;
  int crash_signal = 0;

  scoped_restore restore_segv
    = make_scoped_restore (&thread_local_segv_handler,
			   catch_demangler_crashes
			   ? vorn_demangle_signal_handler
			   : nullptr);

  bool core_dump_allowed = vorn_demangle_attempt_core_dump;
  sigjmp_buf jmp_buf;
  scoped_restore restore_jmp_buf
    = make_scoped_restore (&vorn_demangle_jmp_buf, &jmp_buf);

  if (catch_demangler_crashes)
    crash_signal = sigsetjmp (jmp_buf, 0);

  if (crash_signal == 0)
    result = bfd_demangle (nullptr, name, options | DMGL_VERBOSE);

  if (crash_signal != 0)
    {
      /* The jump left the handler with the signal blocked.  */
      sigset_t segv_sig_set;
      sigemptyset (&segv_sig_set);
      sigaddset (&segv_sig_set, SIGSEGV);
      pthread_sigmask (SIG_UNBLOCK, &segv_sig_set, nullptr);

      std::string copy = name;
      run_on_main_thread ([=] ()
	{
	  report_failed_demangle (copy.c_str (), core_dump_allowed,
				  crash_signal);
	});
      result = nullptr;
    }

  return vorn::unique_xmalloc_ptr<char> (result);
}

char *
vorn_cplus_demangle_print (int options, struct demangle_component *tree,
			   int estimated_length, size_t *p_allocated_size)
{
  return cplus_demangle_print (options | DMGL_VERBOSE, tree,
			       estimated_length, p_allocated_size);
}

/* Canonical names.  */

/* The symbol NAME names in the variable domain, or null; errors of the
   lookup are not the caller's.  */

static struct symbol *
lookup_typedef_candidate (const char *name)
{
  try
    {
      return lookup_symbol (name, nullptr, VAR_DOMAIN, nullptr).symbol;
    }
  catch (const vorn_exception_error &)
    {
      return nullptr;
    }
}

/* Drop top-level const and volatile of the parameter in the ARGLIST
   component COMP.  */

static void
check_cv_qualifiers (struct demangle_component *comp)
{
  while (d_left (comp) != nullptr
	 && (d_left (comp)->type == DEMANGLE_COMPONENT_CONST
	     || d_left (comp)->type == DEMANGLE_COMPONENT_VOLATILE))
    d_left (comp) = d_left (d_left (comp));
}

/* Make COMP a NAME component of the NUL-terminated TEXT, copied onto the
   tree's obstack.  */

static void
set_name_component (struct demangle_parse_info *info,
		    struct demangle_component *comp, const char *text)
{
  size_t len = strlen (text);
  char *copy = (char *) obstack_copy0 (&info->obstack, text, len);
  comp->type = DEMANGLE_COMPONENT_NAME;
  comp->u.s_name.s = copy;
  comp->u.s_name.len = len;
}

static void replace_typedefs (struct demangle_parse_info *info,
			      struct demangle_component *comp,
			      canonicalization_ftype *finder, void *data);

/* Replace the NAME component COMP when it names a typedef (or namespace
   alias): by FINDER's name, or by the printed target type, itself with
   its typedefs replaced.  Whether COMP was replaced.  */

const char *
cp_no_typedef_names (struct type *type, void *data)
{
  return nullptr;
}

static int
inspect_type (struct demangle_parse_info *info,
	      struct demangle_component *ret_comp,
	      canonicalization_ftype *finder, void *data)
{
  /* Such a finder replaces nothing, whatever the name stands for.  */
  if (finder == cp_no_typedef_names)
    return 0;

  std::string name (ret_comp->u.s_name.s, ret_comp->u.s_name.len);
  struct symbol *sym = lookup_typedef_candidate (name.c_str ());
  if (sym == nullptr)
    return 0;

  struct type *otype = sym->type ();

  /* With a finder only the names it knows are replaced: a type printer
     keeps every other typedef name as it was written.  */
  if (finder != nullptr)
    {
      const char *new_name = finder (otype, data);
      if (new_name == nullptr)
	return 0;
      set_name_component (info, ret_comp, new_name);
      return 1;
    }

  /* Only typedefs and namespace aliases stand for something else.  */
  if (sym->aclass () != LOC_TYPEDEF
      || (otype->code () != TYPE_CODE_TYPEDEF
	  && otype->code () != TYPE_CODE_NAMESPACE))
    return 0;

  struct type *type = otype;
  try
    {
      type = check_typedef (otype);
    }
  catch (const vorn_exception_error &)
    {
      return 0;
    }

  /* A typedef of a type of the same name says nothing new.  */
  if (type->name () != nullptr && strcmp (type->name (), name.c_str ()) == 0)
    return 0;

  /* An unnamed structure, union or enumeration prints as the last
     typedef on the way to it.  */
  bool is_anon = (type->name () == nullptr
		  && (type->code () == TYPE_CODE_ENUM
		      || type->code () == TYPE_CODE_STRUCT
		      || type->code () == TYPE_CODE_UNION));
  if (is_anon)
    {
      struct type *last = otype;
      while (last->target_type () != nullptr
	     && last->target_type ()->code () == TYPE_CODE_TYPEDEF)
	last = last->target_type ();
      if (last == type)
	return 0;
      type = last;
    }

  string_file buf;
  try
    {
      language_def (sym->language ())->print_type (type, "", &buf, -1, 0,
						   &type_print_raw_options);
    }
  catch (const vorn_exception_error &)
    {
      return 0;
    }

  std::string printed = buf.release ();
  std::unique_ptr<demangle_parse_info> i
    = cp_demangled_name_to_comp (printed.c_str (), nullptr);
  if (i != nullptr)
    {
      /* The printed type's tree takes the name's place; its own typedefs
	 go too, unless it stands for an unnamed type.  */
      const char *text = (const char *) obstack_copy0 (&info->obstack,
						      printed.c_str (),
						      printed.size ());
      (void) text;
      struct demangle_component *grafted = ret_comp;
      cp_merge_demangle_parse_infos (info, ret_comp, i.get ());
      if (!is_anon)
	replace_typedefs (info, grafted, nullptr, nullptr);
    }
  else
    {
      vorn::unique_xmalloc_ptr<char> canon
	= cp_canonicalize_string_full (printed.c_str (), nullptr, nullptr);
      set_name_component (info, ret_comp,
			  canon != nullptr ? canon.get () : printed.c_str ());
    }
  return 1;
}

/* Replace the typedefs in the arguments of the template TMPL, print it
   after BUF into REPL as one NAME.  */

static bool
replace_typedefs_template (struct demangle_parse_info *info,
			   std::string &buf,
			   struct demangle_component *tmpl,
			   struct demangle_component *repl,
			   canonicalization_ftype *finder, void *data)
{
  replace_typedefs (info, d_right (tmpl), finder, data);

  vorn::unique_xmalloc_ptr<char> tmpl_name = cp_comp_to_string (tmpl, 100);
  if (tmpl_name == nullptr)
    return false;

  buf += tmpl_name.get ();
  set_name_component (info, repl, buf.c_str ());
  return true;
}

/* Replace the typedefs of the qualified name RET_COMP: the longest
   prefix that names a typedef is replaced as one NAME.  */

static int
replace_typedefs_qualified_name (struct demangle_parse_info *info,
				 struct demangle_component *ret_comp,
				 canonicalization_ftype *finder, void *data)
{
  std::string buf;
  struct demangle_component *comp = ret_comp;

  while (comp->type == DEMANGLE_COMPONENT_QUAL_NAME)
    {
      struct demangle_component *part = d_left (comp);

      if (part->type == DEMANGLE_COMPONENT_TEMPLATE)
	{
	  /* The substituted template text becomes the prefix.  */
	  if (!replace_typedefs_template (info, buf, part, d_left (ret_comp),
					  finder, data))
	    return 0;
	  buf.clear ();
	  d_right (ret_comp) = d_right (comp);
	  comp = ret_comp;
	  continue;
	}

      if (part->type == DEMANGLE_COMPONENT_NAME)
	{
	  struct demangle_component newobj;

	  buf.append (part->u.s_name.s, part->u.s_name.len);
	  newobj.type = DEMANGLE_COMPONENT_NAME;
	  newobj.u.s_name.s = buf.c_str ();
	  newobj.u.s_name.len = buf.size ();
	  if (inspect_type (info, &newobj, finder, data))
	    {
	      /* The prefix so far is a typedef: it becomes one NAME.  */
	      vorn::unique_xmalloc_ptr<char> s = cp_comp_to_string (&newobj,
								   100);
	      if (s == nullptr)
		return 0;
	      set_name_component (info, d_left (ret_comp), s.get ());
	      d_right (ret_comp) = d_right (comp);
	      buf.clear ();
	      comp = ret_comp;
	      continue;
	    }
	}
      else
	{
	  replace_typedefs (info, part, finder, data);
	  vorn::unique_xmalloc_ptr<char> name = cp_comp_to_string (part, 100);
	  if (name == nullptr)
	    return 0;
	  buf += name.get ();
	}

      buf += "::";
      comp = d_right (comp);
    }

  /* The last part.  */
  if (comp->type == DEMANGLE_COMPONENT_TEMPLATE)
    {
      if (!replace_typedefs_template (info, buf, comp, ret_comp, finder,
				      data))
	return 0;
      inspect_type (info, ret_comp, finder, data);
    }
  else if (comp->type == DEMANGLE_COMPONENT_NAME)
    {
      buf.append (comp->u.s_name.s, comp->u.s_name.len);
      set_name_component (info, ret_comp, buf.c_str ());
      inspect_type (info, ret_comp, finder, data);
    }
  else
    replace_typedefs (info, comp, finder, data);

  return 1;
}

/* Replace the typedef names in the tree at COMP of INFO by their targets,
   with FINDER's names where it has one.  */

static void
replace_typedefs (struct demangle_parse_info *info,
		  struct demangle_component *comp,
		  canonicalization_ftype *finder, void *data)
{
  if (comp == nullptr)
    return;

  if (finder != nullptr && finder != cp_no_typedef_names
      && (comp->type == DEMANGLE_COMPONENT_NAME
	  || comp->type == DEMANGLE_COMPONENT_QUAL_NAME
	  || comp->type == DEMANGLE_COMPONENT_TEMPLATE
	  || comp->type == DEMANGLE_COMPONENT_BUILTIN_TYPE))
    {
      vorn::unique_xmalloc_ptr<char> text = cp_comp_to_string (comp, 100);
      struct symbol *sym = (text != nullptr
			    ? lookup_typedef_candidate (text.get ())
			    : nullptr);
      if (sym != nullptr)
	{
	  const char *replacement = finder (sym->type (), data);
	  if (replacement != nullptr)
	    {
	      set_name_component (info, comp, replacement);
	      return;
	    }
	}
    }

  switch (comp->type)
    {
    case DEMANGLE_COMPONENT_ARGLIST:
      check_cv_qualifiers (comp);
      /* Fall through.  */

    case DEMANGLE_COMPONENT_TYPED_NAME:
    case DEMANGLE_COMPONENT_TEMPLATE:
    case DEMANGLE_COMPONENT_TEMPLATE_ARGLIST:
    case DEMANGLE_COMPONENT_FUNCTION_TYPE:
      replace_typedefs (info, d_left (comp), finder, data);
      replace_typedefs (info, d_right (comp), finder, data);
      break;

    case DEMANGLE_COMPONENT_NAME:
      inspect_type (info, comp, finder, data);
      break;

    case DEMANGLE_COMPONENT_QUAL_NAME:
      replace_typedefs_qualified_name (info, comp, finder, data);
      break;

    case DEMANGLE_COMPONENT_CONST:
    case DEMANGLE_COMPONENT_RESTRICT:
    case DEMANGLE_COMPONENT_VOLATILE:
    case DEMANGLE_COMPONENT_VOLATILE_THIS:
    case DEMANGLE_COMPONENT_CONST_THIS:
    case DEMANGLE_COMPONENT_RESTRICT_THIS:
    case DEMANGLE_COMPONENT_POINTER:
    case DEMANGLE_COMPONENT_REFERENCE:
    case DEMANGLE_COMPONENT_RVALUE_REFERENCE:
      replace_typedefs (info, d_left (comp), finder, data);
      break;

    case DEMANGLE_COMPONENT_LOCAL_NAME:
    case DEMANGLE_COMPONENT_CTOR:
    case DEMANGLE_COMPONENT_ARRAY_TYPE:
    case DEMANGLE_COMPONENT_PTRMEM_TYPE:
      replace_typedefs (info, d_right (comp), finder, data);
      break;

    default:
      break;
    }
}

/* Whether NAME is a plain identifier, which is its own canonical
   form.  */

static bool
plain_identifier_p (const char *name)
{
  if (!ISIDST (name[0]))
    return false;
  for (const char *p = name; *p != '\0'; ++p)
    if (!ISIDNUM (*p))
      return false;
  /* These two words alone mean "int" with a sign.  */
  return strcmp (name, "signed") != 0 && strcmp (name, "unsigned") != 0;
}

/* The canonical forms this thread has computed, "" for a name that is
   canonical already or does not parse: the same names come back in every
   unit built from the same headers.  Each thread (the indexer's workers
   too) has its own, bounded so that a long session does not keep every
   name it ever met.  */

struct canonical_name_hash
{
  using is_transparent = void;
  size_t operator() (std::string_view s) const
  { return std::hash<std::string_view> () (s); }
};

static thread_local std::unordered_map<std::string, std::string,
				       canonical_name_hash, std::equal_to<>>
  canonical_names;

static constexpr size_t canonical_names_limit = 1 << 17;

static vorn::unique_xmalloc_ptr<char> cp_canonicalize_string_1
  (const char *string);

vorn::unique_xmalloc_ptr<char>
cp_canonicalize_string (const char *string)
{
  if (plain_identifier_p (string))
    return nullptr;

  auto it = canonical_names.find (std::string_view (string));
  if (it != canonical_names.end ())
    return (it->second.empty () ? nullptr
	    : make_unique_xstrdup (it->second.c_str ()));

  vorn::unique_xmalloc_ptr<char> result = cp_canonicalize_string_1 (string);
  if (canonical_names.size () >= canonical_names_limit)
    canonical_names.clear ();
  canonical_names.emplace (string, result != nullptr ? result.get () : "");
  return result;
}

/* cp_canonicalize_string without the cache.  */

static vorn::unique_xmalloc_ptr<char>
cp_canonicalize_string_1 (const char *string)
{
  std::unique_ptr<demangle_parse_info> info
    = cp_demangled_name_to_comp (string, nullptr);
  if (info == nullptr)
    return nullptr;

  unsigned int estimated_len = strlen (string) * 2;
  vorn::unique_xmalloc_ptr<char> us = cp_comp_to_string (info->tree,
							estimated_len);
  if (us == nullptr)
    {
      warning (_("internal error: string \"%s\" failed to be canonicalized"),
	       string);
      return nullptr;
    }

  if (strcmp (us.get (), string) == 0)
    return nullptr;
  return us;
}

vorn::unique_xmalloc_ptr<char>
cp_canonicalize_string_full (const char *string,
			     canonicalization_ftype *finder, void *data)
{
  std::unique_ptr<demangle_parse_info> info
    = cp_demangled_name_to_comp (string, nullptr);
  if (info == nullptr)
    return nullptr;

  replace_typedefs (info.get (), info->tree, finder, data);

  unsigned int estimated_len = strlen (string) * 2;
  vorn::unique_xmalloc_ptr<char> us = cp_comp_to_string (info->tree,
							estimated_len);
  vorn_assert (us != nullptr);

  if (strcmp (us.get (), string) == 0)
    return nullptr;
  return us;
}

vorn::unique_xmalloc_ptr<char>
cp_canonicalize_string_no_typedefs (const char *string)
{
  return cp_canonicalize_string_full (string, nullptr, nullptr);
}

/* Components of qualified names.  */

static void
demangled_name_complaint (const char *name)
{
  complaint ("unexpected demangled name '%s'", name);
}

/* The length of the first component of NAME.  In PERMISSIVE mode a '>'
   or ')' also ends it (scanning inside a group).  Malformed names give
   their whole length, with a complaint.  */

static unsigned int
cp_find_first_component_aux (const char *name, bool permissive)
{
  unsigned int index = 0;
  bool operator_possible = true;

  for (;;)
    {
      switch (name[index])
	{
	case '<':
	case '(':
	  {
	    char closer = name[index] == '<' ? '>' : ')';
	    index++;
	    for (;;)
	      {
		index += cp_find_first_component_aux (name + index, true);
		if (name[index] == closer)
		  break;
		if (name[index] != ':')
		  {
		    demangled_name_complaint (name);
		    return strlen (name);
		  }
		index += 2;
	      }
	    operator_possible = true;
	    index++;
	    continue;
	  }

	case '>':
	case ')':
	  if (permissive)
	    return index;
	  demangled_name_complaint (name);
	  return strlen (name);

	case '\0':
	  return index;

	case ':':
	  if (name[index + 1] == ':')
	    return index;
	  operator_possible = false;
	  break;

	case 'o':
	  if (operator_possible && startswith (name + index, "operator"))
	    {
	      index += strlen ("operator");
	      while (ISSPACE (name[index]))
		index++;
	      switch (name[index])
		{
		case '\0':
		  return index;
		case '(':
		  index += 2;
		  break;
		case '<':
		  index += name[index + 1] == '<' ? 2 : 1;
		  break;
		case '>':
		case '-':
		  index += (name[index + 1] == '>') ? 2 : 1;
		  break;
		default:
		  index++;
		  break;
		}
	      operator_possible = false;
	      continue;
	    }
	  operator_possible = false;
	  break;

	case ' ':
	case ',':
	case '.':
	case '&':
	case '*':
	  operator_possible = true;
	  break;

	default:
	  operator_possible = false;
	  break;
	}
      index++;
    }
}

unsigned int
cp_find_first_component (const char *name)
{
  return cp_find_first_component_aux (name, false);
}

unsigned int
cp_entire_prefix_len (const char *name)
{
  unsigned int current_len = cp_find_first_component (name);
  unsigned int previous_len = 0;

  while (name[current_len] != '\0')
    {
      vorn_assert (name[current_len] == ':');
      previous_len = current_len;
      current_len += 2;
      current_len += cp_find_first_component (name + current_len);
    }

  return previous_len;
}

const char *
find_toplevel_char (const char *s, char c)
{
  char quote = 0;
  int depth = 0;

  for (const char *scan = s; *scan != '\0'; scan++)
    {
      if (quote != 0)
	{
	  if (*scan == quote)
	    quote = 0;
	  else if (*scan == '\\' && scan[1] != '\0')
	    scan++;
	  continue;
	}

      if (*scan == c && depth == 0)
	return scan;

      switch (*scan)
	{
	case '"':
	case '\'':
	  quote = *scan;
	  break;
	case '(':
	case '<':
	  depth++;
	  break;
	case ')':
	case '>':
	  if (depth > 0)
	    depth--;
	  break;
	case 'o':
	  /* An operator's own symbol opens no group: "operator<" and
	     "operator<<" are names.  */
	  if (depth == 0 && startswith (scan, "operator"))
	    {
	      scan += strlen ("operator");
	      if (*scan == c)
		return scan;
	      while (ISSPACE (*scan))
		{
		  scan++;
		  if (*scan == c)
		    return scan;
		}
	      if (*scan == '\0')
		return nullptr;
	      if ((*scan == '<' || *scan == '>') && scan[1] == *scan)
		{
		  scan++;
		  if (*scan == c)
		    return scan;
		}
	      /* The loop steps over the operator's (last) character.  */
	    }
	  break;
	}
    }
  return nullptr;
}

/* Names within trees.  */

static bool
qualifier_kind_p (enum demangle_component_type type)
{
  switch (type)
    {
    case DEMANGLE_COMPONENT_CONST:
    case DEMANGLE_COMPONENT_RESTRICT:
    case DEMANGLE_COMPONENT_VOLATILE:
    case DEMANGLE_COMPONENT_CONST_THIS:
    case DEMANGLE_COMPONENT_RESTRICT_THIS:
    case DEMANGLE_COMPONENT_VOLATILE_THIS:
    case DEMANGLE_COMPONENT_VENDOR_TYPE_QUAL:
      return true;
    default:
      return false;
    }
}

/* The unqualified name at the end of COMP, with its template arguments
   when it is a template; null when there is none.  */

static struct demangle_component *
unqualified_name_from_comp (struct demangle_component *comp)
{
  struct demangle_component *ret_comp = comp, *last_template = nullptr;
  bool done = false;

  while (!done)
    {
      if (qualifier_kind_p (ret_comp->type))
	{
	  ret_comp = d_left (ret_comp);
	  continue;
	}
      switch (ret_comp->type)
	{
	case DEMANGLE_COMPONENT_QUAL_NAME:
	case DEMANGLE_COMPONENT_LOCAL_NAME:
	  ret_comp = d_right (ret_comp);
	  break;
	case DEMANGLE_COMPONENT_TYPED_NAME:
	  ret_comp = d_left (ret_comp);
	  break;
	case DEMANGLE_COMPONENT_TEMPLATE:
	  vorn_assert (last_template == nullptr);
	  last_template = ret_comp;
	  ret_comp = d_left (ret_comp);
	  break;
	case DEMANGLE_COMPONENT_NAME:
	case DEMANGLE_COMPONENT_CTOR:
	case DEMANGLE_COMPONENT_DTOR:
	case DEMANGLE_COMPONENT_OPERATOR:
	case DEMANGLE_COMPONENT_EXTENDED_OPERATOR:
	  done = true;
	  break;
	default:
	  return nullptr;
	}
    }

  if (last_template != nullptr)
    {
      d_left (last_template) = ret_comp;
      return last_template;
    }
  return ret_comp;
}

/* The unqualified name of the tree at COMP, printed; null when it has
   none.  */

static vorn::unique_xmalloc_ptr<char>
unqualified_name_text (struct demangle_component *comp)
{
  struct demangle_component *ret_comp = unqualified_name_from_comp (comp);
  if (ret_comp == nullptr)
    return nullptr;
  return cp_comp_to_string (ret_comp, 10);
}

vorn::unique_xmalloc_ptr<char>
cp_func_name (const char *full_name)
{
  std::unique_ptr<demangle_parse_info> info
    = cp_demangled_name_to_comp (full_name, nullptr);
  if (info == nullptr)
    return nullptr;
  return unqualified_name_text (info->tree);
}

/* NAME without its parameter list; when REQUIRE_PARAMS is false a name
   without one is itself.  */

static vorn::unique_xmalloc_ptr<char>
cp_remove_params_1 (const char *demangled_name, bool require_params)
{
  std::unique_ptr<demangle_parse_info> info
    = cp_demangled_name_to_comp (demangled_name, nullptr);
  if (info == nullptr)
    return nullptr;

  struct demangle_component *ret_comp = info->tree;
  while (qualifier_kind_p (ret_comp->type))
    ret_comp = d_left (ret_comp);

  if (ret_comp->type == DEMANGLE_COMPONENT_TYPED_NAME)
    return cp_comp_to_string (d_left (ret_comp), 10);
  if (!require_params
      && (ret_comp->type == DEMANGLE_COMPONENT_NAME
	  || ret_comp->type == DEMANGLE_COMPONENT_QUAL_NAME
	  || ret_comp->type == DEMANGLE_COMPONENT_TEMPLATE))
    return cp_comp_to_string (ret_comp, 10);
  return nullptr;
}

vorn::unique_xmalloc_ptr<char>
cp_remove_params (const char *demangled_name)
{
  return cp_remove_params_1 (demangled_name, true);
}

vorn::unique_xmalloc_ptr<char>
cp_remove_params_if_any (const char *demangled_name, bool completion_mode)
{
  if (*demangled_name == '\0')
    return completion_mode ? make_unique_xstrdup ("") : nullptr;

  vorn::unique_xmalloc_ptr<char> without_params
    = cp_remove_params_1 (demangled_name, false);
  if (without_params == nullptr && completion_mode)
    {
      /* Shorten the text until what remains parses.  */
      std::string copy = demangled_name;
      while (!copy.empty ())
	{
	  copy.pop_back ();
	  without_params = cp_remove_params_1 (copy.c_str (), false);
	  if (without_params != nullptr)
	    break;
	}
    }
  return without_params;
}

/* The tree of the physical name PHYSNAME: mangled names straight from
   the demangler's component builder (its memory returned in *MEMORY),
   others through demangling and the parser (the demangled text returned
   in *DEMANGLED_P, which the tree's names point into).  */

static std::unique_ptr<demangle_parse_info>
mangled_name_to_comp (const char *mangled_name, int options, void **memory,
		      vorn::unique_xmalloc_ptr<char> *demangled_p)
{
  if (startswith (mangled_name, "_Z"))
    {
      struct demangle_component *ret
	= cplus_demangle_v3_components (mangled_name,
					options | DMGL_ANSI | DMGL_VERBOSE,
					memory);
      if (ret != nullptr)
	{
	  auto info = std::make_unique<demangle_parse_info> ();
	  info->tree = ret;
	  return info;
	}
    }

  vorn::unique_xmalloc_ptr<char> demangled_name
    = vorn_demangle (mangled_name, DMGL_ANSI);
  if (demangled_name == nullptr)
    return nullptr;

  std::unique_ptr<demangle_parse_info> info
    = cp_demangled_name_to_comp (demangled_name.get (), nullptr);
  if (info == nullptr)
    return nullptr;

  *demangled_p = std::move (demangled_name);
  return info;
}

/* The tree of a physical name, with the memory it lives in.  */

struct physname_tree
{
  explicit physname_tree (const char *physname)
    : info (mangled_name_to_comp (physname, DMGL_ANSI, &storage,
				  &demangled_name))
  {
  }

  ~physname_tree ()
  {
    xfree (storage);
  }

  DISABLE_COPY_AND_ASSIGN (physname_tree);

  void *storage = nullptr;
  vorn::unique_xmalloc_ptr<char> demangled_name;
  std::unique_ptr<demangle_parse_info> info;
};

vorn::unique_xmalloc_ptr<char>
method_name_from_physname (const char *physname)
{
  physname_tree tree (physname);
  if (tree.info == nullptr)
    return nullptr;
  return unqualified_name_text (tree.info->tree);
}

vorn::unique_xmalloc_ptr<char>
cp_class_name_from_physname (const char *physname)
{
  physname_tree tree (physname);
  if (tree.info == nullptr)
    return nullptr;

  struct demangle_component *ret_comp = tree.info->tree;
  while (qualifier_kind_p (ret_comp->type))
    ret_comp = d_left (ret_comp);
  if (ret_comp->type == DEMANGLE_COMPONENT_TYPED_NAME)
    ret_comp = d_left (ret_comp);
  if (ret_comp->type == DEMANGLE_COMPONENT_TEMPLATE)
    ret_comp = d_left (ret_comp);

  /* The last qualifying component before the final name.  */
  struct demangle_component *start = ret_comp;
  struct demangle_component *prev_comp = nullptr, *cur_comp = nullptr;
  bool done = false;
  while (!done)
    switch (ret_comp->type)
      {
      case DEMANGLE_COMPONENT_QUAL_NAME:
      case DEMANGLE_COMPONENT_LOCAL_NAME:
	prev_comp = ret_comp;
	ret_comp = d_right (ret_comp);
	break;
      case DEMANGLE_COMPONENT_TEMPLATE:
      case DEMANGLE_COMPONENT_NAME:
      case DEMANGLE_COMPONENT_CTOR:
      case DEMANGLE_COMPONENT_DTOR:
      case DEMANGLE_COMPONENT_OPERATOR:
      case DEMANGLE_COMPONENT_EXTENDED_OPERATOR:
	done = true;
	cur_comp = ret_comp;
	break;
      default:
	done = true;
	break;
      }

  if (cur_comp == nullptr || prev_comp == nullptr)
    return nullptr;

  /* Drop the final name: the qualifier becomes its own prefix.  */
  *prev_comp = *d_left (prev_comp);
  return cp_comp_to_string (start, 10);
}

/* Hashing.  */

unsigned int
cp_search_name_hash (const char *search_name)
{
  if (startswith (search_name, "::"))
    search_name += 2;

  unsigned int prefix_len = cp_entire_prefix_len (search_name);
  if (prefix_len != 0)
    search_name += prefix_len + 2;

  unsigned int hash = 0;
  for (const char *s = search_name; *s != '\0'; ++s)
    {
      if (*s == ' ')
	continue;
      if (*s == '(')
	break;

      /* An ABI tag, unless it is "[abi::".  */
      if (*s == '[' && startswith (s + 1, "abi:") && s[5] != ':')
	break;

      /* Template arguments end the name; "operator<", "operator<<" and
	 "operator<=" go on.  */
      if (*s == '<' && s[1] != '(' && s[1] != '<' && s[1] != '='
	  && s[1] != ' ' && s[1] != '\0')
	break;

      hash = hash * 67 + TOLOWER ((unsigned char) *s) - 113;
    }
  return hash;
}

/* Symbol-name matching.  */

/* Whether SYMBOL_SEARCH_NAME matches LOOKUP_NAME's C++ form: in full, or
   (wild) from the start of any of its components on.  */

static bool
cp_symbol_name_matches_1 (const char *symbol_search_name,
			  const char *lookup_name, size_t lookup_name_len,
			  strncmp_iw_mode mode,
			  completion_match_result *comp_match_res,
			  bool wild)
{
  const char *sname = symbol_search_name;
  completion_match_for_lcd *match_for_lcd
    = (comp_match_res != nullptr ? &comp_match_res->match_for_lcd : nullptr);
  strncmp_iw_rules rules;
  rules.cplus = true;
  rules.colon_scopes = true;

  while (true)
    {
      if (strncmp_iw_with_mode (sname, lookup_name, lookup_name_len, mode,
				rules,
				[&] (const char *begin, const char *end)
				{
				  if (match_for_lcd != nullptr)
				    match_for_lcd->mark_ignored_range (begin,
								       end);
				},
				wild) == 0)
	{
	  if (comp_match_res != nullptr)
	    {
	      /* The whole name matches; the common prefix of candidates
		 is computed over the matched tail.  */
	      comp_match_res->match.set_match (symbol_search_name);
	      comp_match_res->match_for_lcd.set_match (sname);
	    }
	  return true;
	}

      if (!wild)
	return false;

      /* The next component.  */
      unsigned int len = cp_find_first_component (sname);
      if (sname[len] == '\0')
	return false;
      vorn_assert (sname[len] == ':');
      sname += len + 2;
    }
}

static bool
cp_fq_symbol_name_matches (const char *symbol_search_name,
			   const lookup_name_info &lookup_name,
			   completion_match_result *comp_match_res)
{
  const std::string &name = lookup_name.cplus ().lookup_name ();
  strncmp_iw_mode mode = (lookup_name.completion_mode ()
			  ? strncmp_iw_mode::NORMAL
			  : strncmp_iw_mode::MATCH_PARAMS);
  strncmp_iw_rules rules;
  rules.cplus = true;
  rules.colon_scopes = true;

  if (strncmp_iw_with_mode (symbol_search_name, name.c_str (), name.size (),
			    mode, rules) == 0)
    {
      if (comp_match_res != nullptr)
	comp_match_res->set_match (symbol_search_name);
      return true;
    }
  return false;
}

static bool
cp_symbol_name_matches (const char *symbol_search_name,
			const lookup_name_info &lookup_name,
			completion_match_result *comp_match_res)
{
  const std::string &name = lookup_name.cplus ().lookup_name ();
  strncmp_iw_mode mode = (lookup_name.completion_mode ()
			  ? strncmp_iw_mode::NORMAL
			  : strncmp_iw_mode::MATCH_PARAMS);

  return cp_symbol_name_matches_1 (symbol_search_name, name.c_str (),
				   name.size (), mode, comp_match_res, true);
}

symbol_name_matcher_ftype *
cp_get_symbol_name_matcher (const lookup_name_info &lookup_name)
{
  switch (lookup_name.match_type ())
    {
    case symbol_name_match_type::FULL:
    case symbol_name_match_type::EXPRESSION:
    case symbol_name_match_type::SEARCH_NAME:
      return cp_fq_symbol_name_matches;
    case symbol_name_match_type::WILD:
      return cp_symbol_name_matches;
    }

  vorn_assert_not_reached ("");
}

/* The class type an RTTI symbol names.  */

struct type *
cp_lookup_rtti_type (const char *name, const struct block *block)
{
  struct symbol *rtti_sym
    = lookup_symbol (name, block, VAR_DOMAIN, nullptr).symbol;

  if (rtti_sym == nullptr)
    {
      warning (_("RTTI symbol not found for class '%s'"), name);
      return nullptr;
    }

  if (rtti_sym->aclass () != LOC_TYPEDEF)
    {
      warning (_("RTTI symbol for class '%s' is not a type"), name);
      return nullptr;
    }

  struct type *rtti_type = check_typedef (rtti_sym->type ());

  switch (rtti_type->code ())
    {
    case TYPE_CODE_STRUCT:
      break;
    case TYPE_CODE_NAMESPACE:
      warning (_("RTTI symbol for class '%s' is a namespace"), name);
      return nullptr;
    default:
      warning (_("RTTI symbol for class '%s' has bad type"), name);
      return nullptr;
    }

  return rtti_type;
}

/* Commands.  */

static void
first_component_command (const char *arg, int from_tty)
{
  if (arg == nullptr)
    return;

  int len = cp_find_first_component (arg);
  vorn_printf ("%.*s\n", len, arg);
}

/* Overload candidates.  */

/* Add SYM to OVERLOAD_LIST when it is a function named OLOAD_NAME (its
   parameters left out) not listed yet.  */

static void
overload_list_add_symbol (struct symbol *sym, const char *oload_name,
			  std::vector<struct symbol *> *overload_list)
{
  /* Without a type nothing can be called.  */
  if (sym->type () == nullptr)
    return;

  for (struct symbol *listed : *overload_list)
    if (strcmp (sym->linkage_name (), listed->linkage_name ()) == 0)
      return;

  vorn::unique_xmalloc_ptr<char> sym_name
    = cp_remove_params (sym->natural_name ());
  if (sym_name == nullptr || strcmp (sym_name.get (), oload_name) != 0)
    return;

  overload_list->push_back (sym);
}

/* The symbols of BLOCK named NAME.  */

static void
add_symbol_overload_list_block (const char *name, const struct block *block,
				std::vector<struct symbol *> *overload_list)
{
  lookup_name_info lookup_name (name, symbol_name_match_type::FULL);
  struct block_iterator iter;

  for (struct symbol *sym = block_iter_match_first (block, lookup_name,
						    &iter);
       sym != nullptr;
       sym = block_iter_match_next (lookup_name, &iter))
    overload_list_add_symbol (sym, name, overload_list);
}

/* FUNC_NAME within THE_NAMESPACE.  */

static std::string
qualified_function_name (const char *func_name, const char *the_namespace)
{
  if (the_namespace[0] == '\0')
    return func_name;
  return std::string (the_namespace) + "::" + func_name;
}

/* FUNC_NAME in THE_NAMESPACE, from the selected block's static and
   global blocks.  */

static void
add_symbol_overload_list_namespace (const char *func_name,
				    const char *the_namespace,
				    std::vector<struct symbol *> *overload_list)
{
  std::string name = qualified_function_name (func_name, the_namespace);

  const struct block *block = get_selected_block (nullptr);
  if (block == nullptr)
    return;

  const struct block *static_block = block_static_block (block);
  if (static_block != nullptr)
    add_symbol_overload_list_block (name.c_str (), static_block,
				    overload_list);

  const struct block *global_block = block_global_block (block);
  if (global_block != nullptr)
    add_symbol_overload_list_block (name.c_str (), global_block,
				    overload_list);
}

/* FUNC_NAME in THE_NAMESPACE and in the namespaces imported into it by
   the using directives of the selected block and its ancestors.  */

static void
add_symbol_overload_list_using (const char *func_name,
				const char *the_namespace,
				std::vector<struct symbol *> *overload_list)
{
  for (const struct block *block = get_selected_block (nullptr);
       block != nullptr;
       block = block->superblock ())
    for (struct using_direct *current = block_using (block);
	 current != nullptr;
	 current = current->next)
      {
	/* Followed once; aliases and single declarations bring no
	   namespace.  */
	if (current->searched || current->alias != nullptr
	    || current->declaration != nullptr)
	  continue;

	if (strcmp (the_namespace, current->import_dest) == 0)
	  {
	    scoped_restore reset_directive_searched
	      = make_scoped_restore (&current->searched, 1);

	    add_symbol_overload_list_using (func_name, current->import_src,
					    overload_list);
	  }
      }

  add_symbol_overload_list_namespace (func_name, the_namespace,
				      overload_list);
}

/* The qualified FUNC_NAME in every block from the selected one out and
   in the global and static blocks of every unit, after expanding what
   could define it.  */

static void
add_symbol_overload_list_qualified
  (const char *func_name, std::vector<struct symbol *> *overload_list)
{
  lookup_name_info lookup_name (func_name, symbol_name_match_type::FULL);
  for (objfile *objf : current_program_space->objfiles ())
    objf->expand_symtabs_matching (nullptr, &lookup_name, nullptr, nullptr,
				   SEARCH_GLOBAL_BLOCK | SEARCH_STATIC_BLOCK,
				   VAR_DOMAIN, FUNCTIONS_DOMAIN);

  const struct block *selected = get_selected_block (nullptr);
  for (const struct block *b = selected; b != nullptr; b = b->superblock ())
    add_symbol_overload_list_block (func_name, b, overload_list);

  const struct block *surrounding_static_block
    = selected != nullptr ? block_static_block (selected) : nullptr;
  struct objfile *current_objfile
    = selected != nullptr ? block_objfile (selected) : nullptr;
  struct vornarch *arch = (current_objfile != nullptr
			   ? current_objfile->arch () : target_vornarch ());

  vornarch_iterate_over_objfiles_in_search_order
    (arch,
     [&] (struct objfile *obj)
       {
	 for (compunit_symtab *cust : obj->compunits ())
	   {
	     QUIT;
	     const struct blockvector *bv = cust->blockvector ();
	     if (bv == nullptr)
	       continue;
	     add_symbol_overload_list_block (func_name, bv->global_block (),
					     overload_list);

	     /* The selected block's static block was searched above.  */
	     const struct block *b = bv->static_block ();
	     if (b == surrounding_static_block)
	       continue;
	     add_symbol_overload_list_block (func_name, b, overload_list);
	   }
	 return false;
       },
     current_objfile);
}

std::vector<struct symbol *>
make_symbol_overload_list (const char *func_name, const char *the_namespace)
{
  std::vector<struct symbol *> overload_list;

  overload_list.reserve (100);

  add_symbol_overload_list_using (func_name, the_namespace, &overload_list);

  std::string name = qualified_function_name (func_name, the_namespace);
  add_symbol_overload_list_qualified (name.c_str (), &overload_list);
  return overload_list;
}

/* The candidates in the namespace of TYPE (stripped of pointers,
   references, arrays and typedefs) and of its public bases.  */

static void
add_symbol_overload_list_adl_namespace
  (struct type *type, const char *func_name,
   std::vector<struct symbol *> *overload_list)
{
  while (type->is_pointer_or_reference ()
	 || type->code () == TYPE_CODE_ARRAY
	 || type->code () == TYPE_CODE_TYPEDEF)
    {
      if (type->code () == TYPE_CODE_TYPEDEF)
	type = check_typedef (type);
      else
	type = type->target_type ();
    }

  const char *type_name = type->name ();
  if (type_name == nullptr)
    return;

  unsigned int prefix_len = cp_entire_prefix_len (type_name);
  if (prefix_len != 0)
    {
      std::string the_namespace (type_name, prefix_len);
      add_symbol_overload_list_namespace (func_name, the_namespace.c_str (),
					  overload_list);
    }

  if (type->code () == TYPE_CODE_STRUCT)
    for (int i = 0; i < TYPE_N_BASECLASSES (type); i++)
      if (BASETYPE_VIA_PUBLIC (type, i))
	add_symbol_overload_list_adl_namespace (TYPE_BASECLASS (type, i),
						func_name, overload_list);
}

void
add_symbol_overload_list_adl (vorn::array_view<struct type *> arg_types,
			      const char *func_name,
			      std::vector<struct symbol *> *overload_list)
{
  for (struct type *arg_type : arg_types)
    add_symbol_overload_list_adl_namespace (arg_type, func_name,
					    overload_list);
}

static void
info_vtbl_command (const char *arg, int from_tty)
{
  struct value *value = parse_and_eval (arg);
  cplus_print_vtable (value);
}

void _initialize_cp_support ();
void
_initialize_cp_support ()
{
  cmd_list_element *maintenance_cplus
    = add_basic_prefix_cmd ("cplus", class_maintenance,
			    _("C++ maintenance commands."),
			    &maint_cplus_cmd_list, 0, &maintenancelist);
  add_alias_cmd ("cp", maintenance_cplus, class_maintenance, 1,
		 &maintenancelist);

  add_cmd ("first_component", class_maintenance, first_component_command,
	   _("Print the first class/namespace component of NAME."),
	   &maint_cplus_cmd_list);

  add_info ("vtbl", info_vtbl_command,
	    _("Show the virtual function table for a C++ object.\n\
Usage: info vtbl EXPRESSION\n\
Evaluate EXPRESSION and display the virtual function table for the\n\
resulting object."));

  add_setshow_boolean_cmd ("catch-demangler-crashes", class_maintenance,
			   &catch_demangler_crashes, _("\
Set whether to attempt to catch demangler crashes."), _("\
Show whether to attempt to catch demangler crashes."), _("\
If enabled VORN will attempt to catch demangler crashes and\n\
display the offending symbol."),
			   nullptr, nullptr, &maintenance_set_cmdlist,
			   &maintenance_show_cmdlist);

  vorn_demangle_attempt_core_dump = can_dump_core (LIMIT_CUR);
}
