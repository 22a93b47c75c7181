// The stand-in of the compiler plug-in "libtrell1.so": the contexts and
// operation tables of platform/abi/trell-plugin.h over the machine's compiler.
//
// The plug-in learns which names the source needs the way a front end
// would: it lets the compiler check the source, and every identifier the
// compiler reports as undeclared is put to the debugger's oracle.  The
// answers become a prelude (types, "#define NAME (*(T *) ADDRESS)" for
// variables and functions, constants) that is included ahead of the source
// on the final compilation.  The compiler runs through posix_spawn with an
// argument vector, never through a shell.
//
// Test knobs (environment):
//   TRELL_STANDIN_TRACE           append a line per call to this file
//   TRELL_STANDIN_VERSION         base interface version to report (0 or 1)
//   TRELL_STANDIN_C_VERSION       C table version to report (0 or 1)
//   TRELL_STANDIN_UNSUPPORTED     the factories answer null
//   TRELL_STANDIN_REJECT_OPTION   set_arguments refuses this option

#include "platform/abi/trell-plugin.h"

#include <dirent.h>
#include <fcntl.h>
#include <regex.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

// Records the types and declarations a debugger describes and renders them back into C or C++ text
// for a separate compiler process. The factories at the end hand out a context whose tables lead
// to the operations here, and each operation recovers the shared standin state from the context
// pointer. While compiling, ask puts a name to the oracle, the oracle's answers arrive through the
// build operations as new entries in types and decls, and prelude turns both into a header that is
// rewritten for the next check. Callbacks, source name and arguments have to be set before
// compile; destroy frees the whole state.
extern char **environ;

namespace {

// Selects the spelling in declare and decides which members of type_rec carry meaning. The
// trailing underscores keep void_ and union_ apart from the keywords.
enum class kind
{
  integer, character, floating, void_, boolean, pointer, reference,
  record, union_, enumeration, function, array, vla, qualified, complex,
  vector, error, method, member_pointer
};

struct field_rec
{
  std::string name;
  trell_type type;
  // In bits. For integer-like fields a value that differs from the type's own width is written out
  // as a bit-field.
  unsigned long bitsize;
  unsigned long bitpos;
  // Last and defaulted, so the four-value brace initialisers used for fields leave it false.
  bool is_static = false;
};

// One record serves all kinds, so several members change meaning with k; check how declare reads a
// member before reusing it for a new kind.
struct type_rec
{
  kind k;
  std::string name;		/* Tag, or the builtin name.  */
  bool is_unsigned = false;
  // In bytes, and zero until known. Bit-field detection and the size of vector typedefs are worked
  // out from it.
  unsigned long size = 0;
  // The pointee, array element, qualified base, function result or underlying type of an enum; for
  // a method it is the function type that holds the result and parameters.
  trell_type target = TRELL_TYPE_NONE;
  // Number of elements of an array or vector, where a negative array count means an unknown bound.
  // For a method or member pointer it holds the handle of the class instead.
  long count = -1;
  std::string bound;		/* Variable holding the upper bound.  */
  // Qualifier bits for a qualified type or a method; for a reference it holds the reference
  // qualifier, where 2 is spelled "&&".
  unsigned quals = 0;
  std::vector<field_rec> fields;
  std::vector<std::pair<std::string, long>> enumerators;
  std::vector<trell_type> params;
  bool varargs = false;
  // Set together with the final size. The prelude starts full definitions from records that have
  // this set.
  bool finished = false;
  /* C++: the namespaces around a class or enum, the keyword, bases, and
     the member declarations in the order they were made.  */
  std::vector<std::string> scope;
  bool is_struct = false;
  std::vector<std::pair<trell_type, unsigned>> bases;
  // Each entry is an index into standin::decls, or (size_t) -1 for a data member, which stands for
  // the next unread entry of fields.
  std::vector<size_t> members;
};

// Handles given to the debugger are the index in decls plus one, so that zero can mean "no
// declaration".
struct decl_rec
{
  std::string name;
  // A C or C++ symbol kind, the latter with flag bits mixed in; the value 100 is used here for a
  // constant.
  unsigned kind;
  trell_type type;
  // Text written in place of the numeric address when it is not empty.
  std::string subst;
  // The address of a variable or function; for a constant, its value.
  trell_address address;
  // In C a declaration stays out of the prelude until bind sets this. In C++ the prelude looks at
  // owner instead.
  bool bound = false;
  bool global = false;
  std::vector<std::string> scope;
  trell_type owner = TRELL_TYPE_NONE;	/* C++ class holding it.  */
};

struct standin
{
  void *context = nullptr;	/* What the callbacks receive.  */
  // Has no default: each factory must set it before an operation runs, since it selects the
  // language of the output, the oracle to call and the wrapper to delete.
  bool cplus;
  unsigned base_version;
  std::vector<std::string> args;
  std::string triplet_regexp;
  std::string driver;
  std::string source;
  trell_print_function *print = nullptr;
  void *print_datum = nullptr;
  int verbose = 0;

  void *datum = nullptr;
  trell_c_oracle_function *c_oracle = nullptr;
  trell_c_symbol_address_function *c_address = nullptr;
  trell_cp_oracle_function *cp_oracle = nullptr;
  trell_cp_symbol_address_function *cp_address = nullptr;

  // A trell_type is an index into this vector, so entries must not be removed or reordered.
  // Appending can move the records, so a type_rec pointer or reference must not be kept across
  // add_type.
  std::vector<type_rec> types;
  std::vector<decl_rec> decls;
  // Messages from error_type. One entry is enough to make compile_common stop before the final
  // compilation.
  std::vector<std::string> errors;

  /* C++ binding levels: namespace names; a class level holds the class.  */
  std::vector<std::pair<std::string, trell_type>> levels;
  // Classes started but not yet finished, innermost last; cp_build_field and cp_finish_class_type
  // act on the last one.
  std::vector<trell_type> open_classes;
  // The full path of each namespace pushed, so that the prelude can declare it even when nothing
  // inside it is written.
  std::set<std::vector<std::string>> namespaces;
  trell_decl pending_class_decl = 0;

  // Null when tracing is off, which turns trace into a no-op.
  FILE *trace = nullptr;
};

/* Both language contexts are a base and a table pointer; the state
   follows, at the same place for both.  */
struct c_impl
{
  // Must stay the first member: the caller holds a pointer to it, and of casts that pointer
  // straight back to the wrapper.
  trell_c_context ctx;
  standin *st;
};

// Must keep the same layout as c_impl, because the base operations, and the C++ ones that forward
// to C ones, find st through c_impl.
struct cp_impl
{
  trell_cp_context ctx;
  standin *st;
};

// Serves both languages: the base is the first member of either context, and st follows at the
// same offset, so the cast to c_impl also reaches the state of a C++ context.
standin &
of (trell_base_context *base)
{
  return *reinterpret_cast<c_impl *> (base)->st;
}

standin &
of (trell_c_context *c)
{
  return *reinterpret_cast<c_impl *> (c)->st;
}

[[maybe_unused]] standin &
of (trell_cp_context *c)
{
  return *reinterpret_cast<cp_impl *> (c)->st;
}

void
trace (standin &s, const char *fmt, ...)
{
  if (s.trace == nullptr)
    return;
  va_list ap;
  va_start (ap, fmt);
  vfprintf (s.trace, fmt, ap);
  va_end (ap);
  fputc ('\n', s.trace);
  // Flushed per line, so a reader of the file sees a call before the next one starts and nothing
  // stays buffered if the process dies.
  fflush (s.trace);
}

// Passing null for %s is undefined, so trace calls route strings from the debugger through here.
const char *
str (const char *s)
{
  return s == nullptr ? "(null)" : s;
}

// Without a print callback the text is dropped, so a caller that wants compiler messages must
// install one before compile.
void
diagnose (standin &s, const std::string &text)
{
  if (s.print != nullptr)
    s.print (s.print_datum, text.c_str ());
}

// The handle is the new record's index, so the first type gets 0. Zero is therefore a valid type,
// unlike a declaration handle, which starts at 1.
trell_type
add_type (standin &s, type_rec rec)
{
  s.types.push_back (std::move (rec));
  return s.types.size () - 1;
}

// Null for a handle past the end, which callers have to test. The pointer is good until the next
// add_type.
type_rec *
type_of (standin &s, trell_type t)
{
  if (t >= s.types.size ())
    return nullptr;
  return &s.types[t];
}

/* ---- Rendering types as C or C++ declarators.  */

std::string declare (standin &s, trell_type t, const std::string &inner);

// Spells the type from its size and sign and ignores the recorded name: 8 bytes unsigned gives
// "unsigned long", 1 byte signed gives "signed char". A size not listed falls back to int.
std::string
int_name (standin &s, const type_rec &r)
{
  std::string u = r.is_unsigned ? "unsigned " : "signed ";
  switch (r.size)
    {
    case 1: return u + "char";
    case 2: return u + "short";
    case 4: return u + "int";
    case 8: return u + "long";
    case 16: return u + "__int128";
    }
  return u + "int";
}

// Sizes other than 2, 4 and 8 all become long double, so both 12 and 16 bytes end up there.
std::string
float_name (const type_rec &r)
{
  switch (r.size)
    {
    case 2: return "_Float16";
    case 4: return "float";
    case 8: return "double";
    }
  return "long double";
}

// Joins the namespaces in front of the name: scope {a, b} and name C give "a::b::C".
std::string
scoped_name (standin &s, const type_rec &r)
{
  std::string text;
  for (const std::string &n : r.scope)
    text += (n.empty () ? std::string ("") : n) + "::";
  return text + r.name;
}

// An unnamed type gets a tag made from its handle, 7 giving "__trell_tag_7". It is stored in the
// record, so the forward declaration, the definition and later uses agree. The handle must be
// valid, as it is not checked here.
std::string
tag_of (standin &s, trell_type t)
{
  type_rec &r = s.types[t];
  if (r.name.empty ())
    r.name = "__trell_tag_" + std::to_string (t);
  return r.name;
}

// The suffixes [] and () bind tighter than a prefix *, so a pointer to an array or function needs
// parentheses: "(*p)[4]" is a pointer to four elements, "*p[4]" an array of four pointers.
bool
needs_parens (standin &s, trell_type target)
{
  type_rec *r = type_of (s, target);
  return r != nullptr && (r->k == kind::array || r->k == kind::vla
			  || r->k == kind::function || r->k == kind::method);
}

// Each word ends in a space, so the result can be put directly before a type or name, and no
// qualifiers give an empty string.
std::string
qual_text (unsigned quals)
{
  std::string text;
  if (quals & TRELL_QUALIFIER_CONST)
    text += "const ";
  if (quals & TRELL_QUALIFIER_VOLATILE)
    text += "volatile ";
  if (quals & TRELL_QUALIFIER_RESTRICT)
    text += "__restrict ";
  return text;
}

/* A pointer (or reference, spelled by SIGIL) to TARGET around INNER.  */
std::string
declare_pointer (standin &s, trell_type target, const std::string &sigil,
		 const std::string &inner)
{
  // For a pointer to an array of four ints around "p", this makes "*p", then "(*p)" because of the
  // array, and declare finishes with "signed int (*p)[4]".
  std::string mid = sigil + inner;
  if (needs_parens (s, target))
    mid = "(" + mid + ")";
  return declare (s, target, mid);
}

// An empty list is written "(void)", which in C is a prototype without parameters, while "()"
// would leave them unspecified. Two ints with varargs give "(signed int, signed int, ...)";
// varargs alone gives "()".
std::string
params_text (standin &s, const type_rec &r)
{
  std::string text;
  for (size_t i = 0; i < r.params.size (); i++)
    text += (i ? ", " : "") + declare (s, r.params[i], "");
  if (r.varargs)
    text += r.params.empty () ? "" : ", ...";
  else if (r.params.empty ())
    text = "void";
  return "(" + text + ")";
}

// Leaves out the space when there is no declarator, as in casts and parameter lists.
std::string
join (const std::string &a, const std::string &b)
{
  return b.empty () ? a : a + " " + b;
}

// Builds the declarator from the inside out. INNER is the text made so far; each derived type
// wraps it and recurses into its target, until a base type puts its name in front. An array of
// three pointers to char around "v" goes from "v[3]" to "*v[3]" to "char *v[3]". An empty INNER
// gives the bare type name.
std::string
declare (standin &s, trell_type t, const std::string &inner)
{
  type_rec *r = type_of (s, t);
  // An unknown handle is spelled as int, so the surrounding text still forms a declaration.
  if (r == nullptr)
    return join ("int", inner);
  switch (r->k)
    {
    case kind::integer:
      return join (int_name (s, *r), inner);
    case kind::character:
      return join ("char", inner);
    case kind::floating:
      return join (float_name (*r), inner);
    case kind::void_:
      return join ("void", inner);
    case kind::boolean:
      return join (s.cplus ? "bool" : "_Bool", inner);
    // The spelling just has to be valid; the message kept in errors is what stops the compilation.
    case kind::error:
      return join ("int", inner);
    case kind::pointer:
      return declare_pointer (s, r->target, "*", inner);
    case kind::reference:
      return declare_pointer (s, r->target, r->quals == 2 ? "&&" : "&",
			      inner);
    // The count member holds the class here, so a pointer to an int member of C around "p" becomes
    // "signed int C::*p".
    case kind::member_pointer:
      return declare_pointer (s, r->target,
			      scoped_name (s, s.types[r->count]) + "::*",
			      inner);
    case kind::qualified:
      {
	// A qualifier on a pointer belongs after the star. Const on a pointer to char gives "char *
	// const p"; placed in front it would make the char const instead. Other base types take it as
	// a prefix.
	type_rec *base = type_of (s, r->target);
	if (base != nullptr && base->k == kind::pointer)
	  return declare_pointer (s, base->target, "* " + qual_text (r->quals),
				  inner);
	return qual_text (r->quals) + declare (s, r->target, inner);
      }
    case kind::record:
    case kind::union_:
      // C++ names a class without a keyword but with its namespaces; C needs the keyword and a
      // tag, which tag_of supplies for unnamed types.
      if (s.cplus)
	return join (scoped_name (s, *r), inner);
      return join (std::string (r->k == kind::record ? "struct " : "union ")
		   + tag_of (s, t), inner);
    case kind::enumeration:
      if (s.cplus)
	return join (scoped_name (s, *r), inner);
      return join ("enum " + tag_of (s, t), inner);
    case kind::function:
      // The parameters go behind the name first and the result type is wrapped around the whole:
      // "f" becomes "f(void)" and then "signed int f(void)".
      return declare (s, r->target, inner + params_text (s, *r));
    case kind::method:
      {
	// The method's own record adds just the qualifiers, which follow the parameter list; result
	// and parameters come from the function type it points at.
	type_rec *fn = type_of (s, r->target);
	std::string quals
	  = r->quals ? " " + qual_text (r->quals) : std::string ();
	if (fn == nullptr)
	  return join ("int", inner);
	return declare (s, fn->target, inner + params_text (s, *fn) + quals);
      }
    case kind::array:
      return declare (s, r->target,
		      inner + "[" + (r->count < 0 ? std::string ()
				     : std::to_string (r->count)) + "]");
    case kind::vla:
      // The named variable holds the highest index, not the number of elements, so a value of 9
      // means ten elements.
      return declare (s, r->target, inner + "[" + r->bound + " + 1]");
    case kind::complex:
      return "_Complex " + declare (s, r->target, inner);
    case kind::vector:
      // Refers to the typedef that prelude writes under the same handle, so the two spellings must
      // stay in step.
      return join ("__trell_vec_" + std::to_string (t), inner);
    }
  return join ("int", inner);
}

/* ---- Common operations.  */

char *
set_arguments_common (standin &s, int argc, char **argv)
{
  trace (s, "set_arguments %d", argc);
  // Each call replaces the earlier arguments. When an option is refused, the ones before it have
  // already been stored.
  s.args.clear ();
  const char *reject = getenv ("TRELL_STANDIN_REJECT_OPTION");
  for (int i = 0; i < argc; i++)
    {
      trace (s, "  arg %s", str (argv[i]));
      if (reject != nullptr && argv[i] != nullptr
	  && strcmp (argv[i], reject) == 0)
	{
	  std::string msg = std::string ("trell: unrecognized command-line "
					 "option '") + argv[i] + "'";
	  // Allocated by strdup and not kept here, so the caller has to free it. Null is the answer
	  // for success.
	  return strdup (msg.c_str ());
	}
      s.args.push_back (argv[i] == nullptr ? "" : argv[i]);
    }
  return nullptr;
}

// The version 0 form, which carries the triplet pattern and the arguments in one call; it stores
// the pattern and shares the rest with the later form.
char *
base_set_arguments_v0 (trell_base_context *b, const char *rx, int argc,
		       char **argv)
{
  standin &s = of (b);
  trace (s, "set_arguments_v0 %s", str (rx));
  s.triplet_regexp = rx == nullptr ? "" : rx;
  return set_arguments_common (s, argc, argv);
}

char *
base_set_arguments (trell_base_context *b, int argc, char **argv)
{
  return set_arguments_common (of (b), argc, argv);
}

void
base_set_source_file (trell_base_context *b, const char *file)
{
  standin &s = of (b);
  trace (s, "set_source_file %s", str (file));
  // Just the name is kept. The file is read during compile, so it must exist by then.
  s.source = file == nullptr ? "" : file;
}

void
base_set_print_callback (trell_base_context *b, trell_print_function *fn,
			 void *datum)
{
  standin &s = of (b);
  trace (s, "set_print_callback");
  s.print = fn;
  s.print_datum = datum;
}

void
base_set_verbose (trell_base_context *b, int verbose)
{
  standin &s = of (b);
  trace (s, "set_verbose %d", verbose);
  s.verbose = verbose;
}

char *
base_set_triplet_regexp (trell_base_context *b, const char *rx)
{
  standin &s = of (b);
  trace (s, "set_triplet_regexp %s", str (rx));
  // The pattern is not compiled here but in find_compiler, so this call reports no error for it.
  s.triplet_regexp = rx == nullptr ? "" : rx;
  return nullptr;
}

char *
base_set_driver_filename (trell_base_context *b, const char *name)
{
  standin &s = of (b);
  trace (s, "set_driver_filename %s", str (name));
  s.driver = name == nullptr ? "" : name;
  return nullptr;
}

/* The compiler to run: the driver named, else the first program in $PATH
   whose name is the triplet followed by a compiler name.  */
std::string
find_compiler (standin &s)
{
  // Returned unchecked and passed to posix_spawn, which does not search $PATH, so a bare name is
  // taken relative to the current directory.
  if (!s.driver.empty ())
    return s.driver;
  const char *path = getenv ("PATH");
  std::string fallback = s.cplus ? "c++" : "cc";
  std::vector<std::string> dirs;
  // An empty element of $PATH means the current directory: "/bin::/opt" gives "/bin", "." and
  // "/opt". The loop ends after the piece that has no colon behind it.
  for (const char *p = path == nullptr ? "/usr/bin" : path; ; )
    {
      const char *colon = strchr (p, ':');
      std::string dir (p, colon == nullptr ? strlen (p) : colon - p);
      dirs.push_back (dir.empty () ? "." : dir);
      if (colon == nullptr)
	break;
      p = colon + 1;
    }
  regex_t rx;
  // Stays false when no pattern is set or regcomp rejects it; the search then looks for a program
  // named exactly "cc" or "c++".
  bool have_rx = false;
  if (!s.triplet_regexp.empty ())
    {
      // With triplet "x86_64-linux", C accepts "x86_64-linux-gcc" and C++ "x86_64-linux-g++". The
      // anchors keep out names with a suffix, such as "x86_64-linux-gcc-ar".
      std::string pattern = "^(" + s.triplet_regexp + ")-"
			    + (s.cplus ? "[a-z]*\\+\\+$" : "[a-z]*cc$");
      have_rx = regcomp (&rx, pattern.c_str (), REG_EXTENDED | REG_NOSUB) == 0;
    }
  std::string found;
  for (const std::string &dir : dirs)
    {
      std::vector<std::string> names;
      if (DIR *d = opendir (dir.c_str ()))
	{
	  while (dirent *e = readdir (d))
	    names.push_back (e->d_name);
	  closedir (d);
	}
      // readdir returns names in no fixed order; sorting makes the choice the same on each run
      // when several names match.
      std::sort (names.begin (), names.end ());
      for (const std::string &n : names)
	{
	  bool match = have_rx ? regexec (&rx, n.c_str (), 0, nullptr, 0) == 0
			       : n == fallback;
	  std::string full = dir + "/" + n;
	  if (match && access (full.c_str (), X_OK) == 0)
	    {
	      found = full;
	      break;
	    }
	}
      // An earlier directory wins over later ones, as in a shell's search. If none has a match the
      // result stays empty, and compile_common reports that.
      if (!found.empty ())
	break;
    }
  if (have_rx)
    regfree (&rx);
  return found;
}

/* Run ARGV (no shell), with the C locale; the status, and the error output
   in *ERR.  */
int
run_compiler (standin &s, const std::vector<std::string> &argv,
	      std::string *err)
{
  // These pointers refer into the strings of argv, which outlive the call. The cast is needed
  // because posix_spawn takes non-const pointers, though it does not modify the strings.
  std::vector<char *> cargv;
  for (const std::string &a : argv)
    cargv.push_back (const_cast<char *> (a.c_str ()));
  cargv.push_back (nullptr);

  std::vector<std::string> env_store;
  // undeclared_names matches English messages with plain quotes. Another locale could translate
  // them or use curved quotes, and no name would be found; hence the locale variables are dropped
  // and LC_ALL=C is added.
  for (char **e = environ; *e != nullptr; e++)
    if (strncmp (*e, "LC_", 3) != 0 && strncmp (*e, "LANG=", 5) != 0)
      env_store.push_back (*e);
  env_store.push_back ("LC_ALL=C");
  std::vector<char *> cenv;
  // Pointers are taken after env_store is complete, because growing the vector would move the
  // strings.
  for (std::string &e : env_store)
    cenv.push_back (e.data ());
  cenv.push_back (nullptr);

  if (s.verbose)
    {
      std::string line = "trell: running";
      for (const std::string &a : argv)
	line += " " + a;
      diagnose (s, line + "\n");
    }
  trace (s, "run %s", argv[0].c_str ());

  int pipefd[2];
  // Both ends close on exec in the child; the copy made on descriptor 2 does not inherit the flag,
  // so standard error is the child's one link to the pipe.
  if (pipe2 (pipefd, O_CLOEXEC) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init (&actions);
  posix_spawn_file_actions_adddup2 (&actions, pipefd[1], 2);
  // Gives the compiler an empty standard input, so it cannot read from the debugger's terminal.
  posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid;
  // posix_spawn returns the error number instead of setting errno, so rc goes to strerror.
  int rc = posix_spawn (&pid, cargv[0], &actions, nullptr, cargv.data (),
			cenv.data ());
  posix_spawn_file_actions_destroy (&actions);
  // The parent's copy of the write end must be closed before reading, or read would never see the
  // end of the output.
  close (pipefd[1]);
  if (rc != 0)
    {
      close (pipefd[0]);
      *err = "trell: cannot run " + argv[0] + ": " + strerror (rc) + "\n";
      return -1;
    }
  char buf[4096];
  // The pipe is drained before waitpid. Waiting first could hang, with the compiler blocked on a
  // full pipe and this process blocked on the compiler.
  for (;;)
    {
      ssize_t n = read (pipefd[0], buf, sizeof buf);
      if (n > 0)
	err->append (buf, n);
      else if (n < 0 && errno == EINTR)
	continue;
      else
	break;
    }
  close (pipefd[0]);
  int status;
  while (waitpid (pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  // Death by a signal is mapped to 128. That and the -1 for a failed start or wait are nonzero, so
  // the caller treats them as failure.
  return WIFEXITED (status) ? WEXITSTATUS (status) : 128;
}

/* Identifiers the compiler reports as unknown in TEXT.  */
std::set<std::string>
undeclared_names (const std::string &text)
{
  // Covers the wording for C and for C++, with the name as the single group of each pattern. A
  // message such as "'foo' undeclared (first use in this function)" yields foo.
  static const char *const patterns[] = {
    "'([A-Za-z_][A-Za-z_0-9]*)' undeclared",
    "unknown type name '([A-Za-z_][A-Za-z_0-9]*)'",
    "implicit declaration of function '([A-Za-z_][A-Za-z_0-9]*)'",
    "'([A-Za-z_][A-Za-z_0-9]*)' was not declared in this scope",
    "'([A-Za-z_][A-Za-z_0-9]*)' does not name a type",
    "'([A-Za-z_][A-Za-z_0-9]*)' has not been declared",
    "there are no arguments to '([A-Za-z_][A-Za-z_0-9]*)'",
    "'([A-Za-z_][A-Za-z_0-9]*)' is not a member of",
  };
  std::set<std::string> names;
  for (const char *p : patterns)
    {
      regex_t rx;
      if (regcomp (&rx, p, REG_EXTENDED) != 0)
	continue;
      const char *cur = text.c_str ();
      regmatch_t m[2];
      while (regexec (&rx, cur, 2, m, 0) == 0)
	{
	  // Match offsets count from cur, not from the start of the text, so both the copy and the
	  // step forward start at cur. The set removes repeated reports.
	  names.insert (std::string (cur + m[1].rm_so,
				     m[1].rm_eo - m[1].rm_so));
	  cur += m[0].rm_eo;
	}
      regfree (&rx);
    }
  return names;
}

/* Tags the source names without defining them ("struct s *p").  */
std::set<std::string>
named_tags (const std::string &text)
{
  std::set<std::string> tags;
  regex_t rx;
  if (regcomp (&rx, "\\b(struct|union|enum)[ \t\n]+([A-Za-z_][A-Za-z_0-9]*)"
	       "[ \t\n]*(.)", REG_EXTENDED) != 0)
    return tags;
  const char *cur = text.c_str ();
  regmatch_t m[4];
  while (regexec (&rx, cur, 4, m, 0) == 0)
    {
      std::string name (cur + m[2].rm_so, m[2].rm_eo - m[2].rm_so);
      // The third group is the first character after the tag that is not blank. In "struct s *p"
      // it is '*', so s is collected; in "struct s {" it is '{', so the source defines s itself.
      // Tags that start with "__vorn" are left out as well.
      if (cur[m[3].rm_so] != '{' && name.rfind ("__vorn", 0) != 0)
	tags.insert (name);
      // Moves just past the tag and not past the character behind it, so that character is scanned
      // again.
      cur += m[2].rm_eo;
    }
  regfree (&rx);
  return tags;
}

// A file that cannot be opened gives an empty string. The text serves the search for tags; the
// compiler opens the source by name itself.
std::string
read_file (const std::string &name)
{
  std::string text;
  if (FILE *f = fopen (name.c_str (), "re"))
    {
      char buf[4096];
      size_t n;
      while ((n = fread (buf, 1, sizeof buf, f)) > 0)
	text.append (buf, n);
      fclose (f);
    }
  return text;
}

std::string
hex (unsigned long long v)
{
  char buf[32];
  snprintf (buf, sizeof buf, "0x%llx", v);
  return buf;
}

/* ---- The prelude.  */

void
emit_record (standin &s, trell_type t, std::set<trell_type> &done,
	     std::string &out);

/* Records whose complete type T needs, defined first.  */
void
emit_needs (standin &s, trell_type t, std::set<trell_type> &done,
	    std::string &out)
{
  type_rec *r = type_of (s, t);
  if (r == nullptr)
    return;
  switch (r->k)
    {
    case kind::record:
    case kind::union_:
      emit_record (s, t, done, out);
      break;
    case kind::array:
    case kind::vla:
    case kind::qualified:
    case kind::complex:
    case kind::vector:
      emit_needs (s, r->target, done, out);
      break;
    // Pointers, references and functions manage with the forward declaration that prelude writes
    // first. Stopping here also ends the recursion for a record that points to itself: "struct a {
    // struct b x; struct c *y; }" pulls in b but not c.
    default:
      break;
    }
}

void
emit_c_record (standin &s, trell_type t, std::set<trell_type> &done,
	       std::string &out)
{
  type_rec &r = s.types[t];
  // Writes the records this one contains by value before its own opening line. OUT is only
  // appended to, so doing this later would nest their definitions inside this one.
  for (const field_rec &f : r.fields)
    emit_needs (s, f.type, done, out);
  out += std::string (r.k == kind::record ? "struct " : "union ")
	 + tag_of (s, t) + " {\n";
  for (const field_rec &f : r.fields)
    {
      type_rec *ft = type_of (s, f.type);
      std::string name = f.name.empty () ? "" : f.name;
      out += "  " + declare (s, f.type, name);
      // A 4-byte integer has 32 bits, so a field of 32 is written plain and a field of 3 gets " :
      // 3". Kinds that cannot be bit-fields are left alone whatever their width.
      unsigned long natural = ft != nullptr ? ft->size * 8 : 0;
      if (ft != nullptr && (ft->k == kind::integer || ft->k == kind::boolean
			    || ft->k == kind::character
			    || ft->k == kind::enumeration)
	  && f.bitsize != natural)
	out += " : " + std::to_string (f.bitsize);
      out += ";\n";
    }
  out += "};\n";
}

// Scope {a, b} gives "namespace a { namespace b { ", and an empty scope gives nothing. Each use
// must be paired with close_scope on the same vector.
std::string
open_scope (const std::vector<std::string> &scope)
{
  std::string text;
  for (const std::string &n : scope)
    text += "namespace " + n + " { ";
  return text;
}

// One closing brace per namespace, so two levels give "}}".
std::string
close_scope (const std::vector<std::string> &scope)
{
  return std::string (scope.size () * 2, ' ').replace (0, scope.size () * 2,
						       std::string (scope.size (),
								    '}'));
}

// The result ends in ": ", which fits a member declaration; for a base class emit_cp_record cuts
// those two characters off, turning "private: " into "private".
std::string
access_text (unsigned kind_flags)
{
  switch (kind_flags & TRELL_CP_ACCESS_MASK)
    {
    case TRELL_CP_ACCESS_PRIVATE: return "private: ";
    case TRELL_CP_ACCESS_PROTECTED: return "protected: ";
    }
  return "public: ";
}

/* A class name such as "Box<int>" is a specialisation of a template.  */
bool
split_template (const std::string &name, std::string *base, std::string *args)
{
  // "Box<int>" splits into "Box" and "<int>". A name that has '<' but does not end in '>' is left
  // whole, and back is reached just when '<' was found, so an empty name is fine too.
  size_t lt = name.find ('<');
  if (lt == std::string::npos || name.back () != '>')
    return false;
  *base = name.substr (0, lt);
  *args = name.substr (lt);
  return true;
}

void
emit_cp_record (standin &s, trell_type t, std::set<trell_type> &done,
		std::string &out)
{
  type_rec &r = s.types[t];
  // A base class must be complete before the derived class, and so must the type of each
  // non-static data member.
  for (auto &b : r.bases)
    emit_needs (s, b.first, done, out);
  for (const field_rec &f : r.fields)
    if (!f.is_static)
      emit_needs (s, f.type, done, out);
  std::string base, args;
  std::string head = r.k == kind::union_ ? "union " : r.is_struct ? "struct "
						    : "class ";
  out += open_scope (r.scope);
  head += "__attribute__ ((visibility (\"hidden\"))) ";
  // An explicit specialisation needs its primary template declared first, which prelude has done.
  // BASE keeps the name without arguments, the form that constructor and destructor names are
  // compared with.
  if (split_template (r.name, &base, &args))
    out += "template<> " + head + r.name;
  else
    {
      out += head + r.name;
      base = r.name;
    }
  for (size_t i = 0; i < r.bases.size (); i++)
    {
      unsigned flags = r.bases[i].second;
      out += i == 0 ? " : " : ", ";
      if (flags & TRELL_CP_FLAG_BASECLASS_VIRTUAL)
	out += "virtual ";
      out += access_text (flags).substr (0, access_text (flags).size () - 2)
	     + " " + declare (s, r.bases[i].first, "");
    }
  out += " {\n";
  size_t field_index = 0;
  // Members are written in the order they were made: data members fix the layout, and virtual
  // functions take their slots in that order, so reordering would no longer match the program's
  // objects.
  for (size_t m : r.members)
    {
      if (m >= s.decls.size ())
	{
	  /* A data member: the index past the declarations.  */
	  const field_rec &f = r.fields[field_index++];
	  type_rec *ft = type_of (s, f.type);
	  // Data members are written as public whatever their access in the program, so the compiled
	  // source can name them.
	  out += "  public: " + declare (s, f.type, f.name);
	  unsigned long natural = ft != nullptr ? ft->size * 8 : 0;
	  if (ft != nullptr && ft->k == kind::integer && f.bitsize != natural)
	    out += " : " + std::to_string (f.bitsize);
	  out += ";\n";
	  continue;
	}
      const decl_rec &d = s.decls[m];
      unsigned k = d.kind & TRELL_CP_SYMBOL_MASK;
      if (k == TRELL_CP_SYMBOL_FUNCTION)
	{
	  type_rec *mt = type_of (s, d.type);
	  // A member function built with a plain function type has no object to act on and is written
	  // as static.
	  bool is_method = mt != nullptr && mt->k == kind::method;
	  out += "  " + access_text (d.kind);
	  if (!is_method)
	    out += "static ";
	  if (d.kind & TRELL_CP_FLAG_VIRTUAL_FUNCTION)
	    out += "virtual ";
	  type_rec *fn = is_method ? type_of (s, mt->target) : nullptr;
	  if (fn != nullptr && (d.name == base || d.name == "~" + base))
	    /* Constructors and destructors have no return type.  */
	    out += d.name + params_text (s, *fn);
	  else
	    out += declare (s, d.type, d.name);
	  if (d.kind & TRELL_CP_FLAG_PURE_VIRTUAL_FUNCTION)
	    out += " = 0";
	  out += ";\n";
	}
      else if (k == TRELL_CP_SYMBOL_TYPEDEF)
	out += "  " + access_text (d.kind) + "typedef "
	       + declare (s, d.type, d.name) + ";\n";
      else if (k == TRELL_CP_SYMBOL_VARIABLE)
	out += "  " + access_text (d.kind) + "static "
	       + declare (s, d.type, d.name) + ";\n";
    }
  out += "};" + close_scope (r.scope) + "\n";
}

void
emit_record (standin &s, trell_type t, std::set<trell_type> &done,
	     std::string &out)
{
  // Marked before its contents are visited, so a record is defined once, even if it is reached
  // again through another record.
  if (!done.insert (t).second)
    return;
  if (s.cplus)
    emit_cp_record (s, t, done, out);
  else
    emit_c_record (s, t, done, out);
}

std::string
prelude (standin &s)
{
  std::string out = "/* Declarations of the program's names.  */\n";
  /* Forward declarations, so that pointers to records work in any
     order.  */
  for (size_t t = 0; t < s.types.size (); t++)
    {
      type_rec &r = s.types[t];
      if (r.k != kind::record && r.k != kind::union_)
	continue;
      if (s.cplus)
	{
	  std::string base, args;
	  // The definition may say "class" later; C++ allows a class to be declared with either
	  // keyword.
	  const char *head = r.k == kind::union_ ? "union " : "struct ";
	  out += open_scope (r.scope);
	  if (split_template (r.name, &base, &args))
	    {
	      /* A parameter per argument, so that the specialisation's
		 names are mangled as the program's.  */
	      std::string params = "typename";
	      // Counts the commas outside nested brackets. For "<int, pair<a, b>>" the text inside the
	      // outer brackets has one such comma, which gives "template<typename, typename>".
	      int depth = 0;
	      for (char ch : args.substr (1, args.size () - 2))
		if (ch == '<' || ch == '(')
		  depth++;
		else if (ch == '>' || ch == ')')
		  depth--;
		else if (ch == ',' && depth == 0)
		  params += ", typename";
	      out += "template<" + params + "> " + head + base + ";";
	    }
	  else
	    out += std::string (head) + r.name + ";";
	  out += close_scope (r.scope) + "\n";
	}
      else
	out += std::string (r.k == kind::record ? "struct " : "union ")
	       + tag_of (s, t) + ";\n";
    }
  // An empty opening makes the namespace name known to the compiler, so a qualified name can be
  // looked up in it.
  for (const std::vector<std::string> &ns : s.namespaces)
    out += open_scope (ns) + close_scope (ns) + "\n";
  // Enums and vector typedefs come before the records, since fields can hold them by value and a
  // vector's name exists only through its typedef.
  for (size_t t = 0; t < s.types.size (); t++)
    {
      type_rec &r = s.types[t];
      if (r.k == kind::enumeration)
	{
	  std::string body;
	  for (size_t i = 0; i < r.enumerators.size (); i++)
	    body += (i ? ", " : "") + r.enumerators[i].first + " = "
		    + std::to_string (r.enumerators[i].second);
	  // C++ states the underlying type, which fixes the size of the enum; the C form leaves that
	  // to the compiler.
	  if (s.cplus)
	    out += open_scope (r.scope) + "enum " + r.name + " : "
		   + declare (s, r.target, "") + " { " + body + " };"
		   + close_scope (r.scope) + "\n";
	  else
	    out += "enum " + tag_of (s, t) + " { " + body + " };\n";
	}
      else if (r.k == kind::vector)
	{
	  type_rec *e = type_of (s, r.target);
	  // The attribute wants bytes, not elements: four elements of 4 bytes give 16.
	  unsigned long bytes = (e != nullptr ? e->size : 1) * r.count;
	  out += "typedef " + declare (s, r.target, "__trell_vec_"
						   + std::to_string (t))
		 + " __attribute__ ((vector_size (" + std::to_string (bytes)
		 + ")));\n";
	}
    }
  // Shared by the whole loop, so a record already written as part of another is not defined twice.
  std::set<trell_type> done;
  for (size_t t = 0; t < s.types.size (); t++)
    if ((s.types[t].k == kind::record || s.types[t].k == kind::union_)
	&& s.types[t].finished)
      emit_record (s, t, done, out);

  /* Names: a local declaration hides a global one of the same name.  */
  std::map<std::string, const decl_rec *> chosen;
  std::vector<size_t> cplus_globals;
  std::set<std::pair<std::string, std::string>> seen;
  for (size_t i = 0; i < s.decls.size (); i++)
    {
      const decl_rec &d = s.decls[i];
      // C++ class members were already written inside their class. In C a declaration that was
      // built but not bound is not visible to the source.
      if (s.cplus ? d.owner != TRELL_TYPE_NONE : !d.bound)
	continue;
      // C++ kinds carry flags that must be masked off before comparing. The test for a constant
      // uses the unmasked value, because 100 is no symbol kind.
      unsigned k = d.kind & (s.cplus ? TRELL_CP_SYMBOL_MASK : 0xff);
      if (s.cplus && d.kind != 100 && d.subst.empty ()
	  && ((k == TRELL_CP_SYMBOL_VARIABLE && !d.scope.empty ())
	      || k == TRELL_CP_SYMBOL_FUNCTION))
	{
	  /* C++ functions and namespace members keep their overloads and
	     namespaces: they are declared as such, and the compiler's
	     mangled names are the program's, which the debugger resolves
	     when it loads the object.  */
	  type_rec *t = type_of (s, d.type);
	  bool callable = t != nullptr && (t->k == kind::function
					   || t->k == kind::method);
	  if (k == TRELL_CP_SYMBOL_FUNCTION && !callable)
	    continue;
	  std::string key;
	  for (const std::string &n : d.scope)
	    key += n + "::";
	  // The key joins the scoped name and the rendered type, so f(int) and f(long) are both kept
	  // while a repeated answer for the same signature is dropped.
	  if (seen.insert ({ key + d.name, declare (s, d.type, "") }).second)
	    cplus_globals.push_back (i);
	  continue;
	}
      const decl_rec *&slot = chosen[d.name];
      // When neither case applies the first declaration stays, so a later global does not displace
      // a local one or an earlier global.
      if (slot == nullptr || (slot->global && !d.global))
	slot = &d;
    }
  std::string sym_defs;
  for (auto &entry : chosen)
    {
      const decl_rec &d = *entry.second;
      unsigned k = d.kind & (s.cplus ? TRELL_CP_SYMBOL_MASK : 0xff);
      if (d.kind == 100)
	{
	  // An int constant N of 5 becomes "#define N ((signed int) 5)". The outer parentheses keep
	  // the cast together inside a larger expression.
	  out += "#define " + d.name + " ((" + declare (s, d.type, "") + ") "
		 + std::to_string ((long) d.address) + ")\n";
	  continue;
	}
      if (k == TRELL_C_SYMBOL_TYPEDEF)
	out += open_scope (d.scope) + "typedef " + declare (s, d.type, d.name)
	       + ";" + close_scope (d.scope) + "\n";
      else if (k == TRELL_C_SYMBOL_VARIABLE || k == TRELL_C_SYMBOL_FUNCTION)
	{
	  // An int x at 0x4010 becomes "#define x (*(signed int *) 0x4010)", an lvalue, so the source
	  // can assign to it. A substitute text takes the place of the number.
	  std::string where = !d.subst.empty () ? d.subst : hex (d.address);
	  type_rec *t = type_of (s, d.type);
	  /* The variable of a reference holds the address it refers to.  */
	  if (t != nullptr && t->k == kind::reference)
	    out += "#define " + d.name + " (**("
		   + declare_pointer (s, t->target, "**", "") + ") " + where
		   + ")\n";
	  else
	    out += "#define " + d.name + " (*("
		   + declare_pointer (s, d.type, "*", "") + ") " + where
		   + ")\n";
	}
    }
  for (size_t i : cplus_globals)
    {
      const decl_rec &d = s.decls[i];
      unsigned k = d.kind & TRELL_CP_SYMBOL_MASK;
      /* Hidden: reached without a table of addresses, which an object
	 loaded by the debugger does not have.  */
      out += open_scope (d.scope)
	     + "__attribute__ ((visibility (\"hidden\"))) "
	     + (k == TRELL_CP_SYMBOL_VARIABLE ? "extern " : "")
	     + declare (s, d.type, d.name) + ";" + close_scope (d.scope)
	     + "\n";
    }
  return out + sym_defs;
}

bool
write_file (const std::string &name, const std::string &text)
{
  // Truncates because the same header is rewritten in each round. O_NOFOLLOW makes the open fail
  // if the last path component is a symbolic link, and 0600 limits a new file to its owner.
  int fd = open (name.c_str (), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC
				| O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  // One write is expected to take the whole text; a short count is reported as failure.
  bool ok = write (fd, text.data (), text.size ())
	    == (ssize_t) text.size ();
  // close comes first in the condition, so the descriptor is released even when the write failed.
  return close (fd) == 0 && ok;
}

// Has no result: an answer shows up as new types and declarations, which the next call of prelude
// picks up. C++ has a single kind of question, so TAG matters for C alone.
void
ask (standin &s, const std::string &name, bool tag)
{
  if (s.cplus)
    {
      trace (s, "oracle identifier %s", name.c_str ());
      if (s.cp_oracle != nullptr)
	s.cp_oracle (s.datum, static_cast<trell_cp_context *> (s.context),
		     TRELL_CP_ORACLE_IDENTIFIER, name.c_str ());
      return;
    }
  trace (s, "oracle %s %s", tag ? "tag" : "symbol", name.c_str ());
  if (s.c_oracle != nullptr)
    s.c_oracle (s.datum, static_cast<trell_c_context *> (s.context),
		tag ? TRELL_C_ORACLE_TAG : TRELL_C_ORACLE_SYMBOL, name.c_str ());
}

// Returns 1 when the final compiler run exits with status 0, and 0 otherwise.
int
compile_common (standin &s, trell_base_context *ctx, const char *object)
{
  trace (s, "compile %s", str (object));
  std::string compiler = find_compiler (s);
  if (compiler.empty ())
    {
      diagnose (s, "trell: no compiler for the target triplet "
		   + s.triplet_regexp + " found in $PATH\n");
      return 0;
    }
  trace (s, "driver %s", compiler.c_str ());
  std::string obj = object == nullptr ? "" : object;
  std::string header = obj + ".trell.h";
  std::string text = read_file (s.source);

  // Builds the command line for a syntax check or for the real run; both include the header ahead
  // of the source. The fixed options follow the caller's arguments, so they prevail where a later
  // option overrides an earlier one.
  auto command = [&] (bool check)
    {
      std::vector<std::string> argv { compiler };
      if (s.cplus)
	argv.push_back ("-xc++");
      else
	argv.push_back ("-xc");
      for (const std::string &a : s.args)
	argv.push_back (a);
      argv.push_back ("-Wno-unknown-pragmas");
      argv.push_back ("-fdiagnostics-color=never");
      if (check)
	{
	  argv.push_back ("-fsyntax-only");
	  // In C a call to an undeclared function may be no error, so the warning is asked for;
	  // without it the name would be missing from the output.
	  if (!s.cplus)
	    argv.push_back ("-Wimplicit-function-declaration");
	}
      argv.push_back ("-include");
      argv.push_back (header);
      argv.push_back (s.source);
      if (!check)
	{
	  argv.push_back ("-c");
	  argv.push_back ("-o");
	  argv.push_back (obj);
	}
      return argv;
    };

  // A C compiler accepts a pointer to an undefined struct without complaint, so such tags would
  // not appear in its messages. They are asked for up front, from the source text.
  if (!s.cplus)
    for (const std::string &tag : named_tags (text))
      ask (s, tag, true);
  std::set<std::string> asked;
  // An answer can let the compiler get further and report names it had not reached before, so the
  // check repeats until it brings nothing new, at most 16 times.
  for (int round = 0; round < 16; round++)
    {
      if (!write_file (header, prelude (s)))
	{
	  diagnose (s, "trell: cannot write " + header + "\n");
	  return 0;
	}
      std::string err;
      // The status is ignored, because a failed check is normal while names are missing. Errors
      // that remain appear again in the final run, whose output is shown.
      run_compiler (s, command (true), &err);
      bool any = false;
      for (const std::string &name : undeclared_names (err))
	if (asked.insert (name).second)
	  {
	    any = true;
	    ask (s, name, false);
	  }
      if (!any)
	break;
      (void) ctx;
    }
  if (!s.errors.empty ())
    {
      for (const std::string &e : s.errors)
	diagnose (s, "trell: error: " + e + "\n");
      unlink (header.c_str ());
      return 0;
    }
  // Written again because the last permitted round may have brought answers after its header was
  // written.
  if (!write_file (header, prelude (s)))
    return 0;
  std::string err;
  int status = run_compiler (s, command (false), &err);
  // Passed on for a successful run as well, so warnings reach the user.
  if (!err.empty ())
    diagnose (s, err);
  unlink (header.c_str ());
  trace (s, "compiled %d", status);
  return status == 0;
}

int
base_compile (trell_base_context *b, const char *object)
{
  return compile_common (of (b), b, object);
}

int
base_compile_v0 (trell_base_context *b, const char *object, int verbose)
{
  // The setting stays in the state and also applies to later calls.
  of (b).verbose = verbose;
  return compile_common (of (b), b, object);
}

void
base_destroy (trell_base_context *b)
{
  standin &s = of (b);
  trace (s, "destroy");
  if (s.trace != nullptr)
    fclose (s.trace);
  // Copied before the state is deleted, because it still decides which wrapper type to delete. The
  // trace line and fclose need the state too, so they come earlier.
  bool cplus = s.cplus;
  delete &s;
  if (cplus)
    delete reinterpret_cast<cp_impl *> (b);
  else
    delete reinterpret_cast<c_impl *> (b);
}

// The initialisers are positional: their order must follow the members of trell_base_vtable, and
// two operations with the same signature could be swapped without a compile error.
const trell_base_vtable base_ops_v1 = {
  TRELL_FE_VERSION_1,
  base_set_arguments_v0,
  base_set_source_file,
  base_set_print_callback,
  base_compile_v0,
  base_destroy,
  base_set_verbose,
  base_compile,
  base_set_arguments,
  base_set_triplet_regexp,
  base_set_driver_filename,
};

/* ---- C operations.  */

void
c_set_callbacks (trell_c_context *c, trell_c_oracle_function *oracle,
		 trell_c_symbol_address_function *address, void *datum)
{
  standin &s = of (c);
  trace (s, "set_callbacks");
  // Until an oracle is set, ask does no more than trace. DATUM is handed back unchanged with both
  // callbacks.
  s.c_oracle = oracle;
  s.c_address = address;
  s.datum = datum;
}

trell_decl
c_build_decl (trell_c_context *c, const char *name,
	      enum trell_c_symbol_kind k, trell_type type, const char *subst,
	      trell_address address, const char *file, unsigned int line)
{
  standin &s = of (c);
  trace (s, "build_decl %s kind=%d type=%llu subst=%s address=%s",
	 str (name), (int) k, (unsigned long long) type, str (subst),
	 hex (address).c_str ());
  decl_rec d;
  d.name = name == nullptr ? "" : name;
  d.kind = k;
  d.type = type;
  d.subst = subst == nullptr ? "" : subst;
  d.address = address;
  // A function without an address or substitute is looked up through the address callback; without
  // a callback the address stays 0.
  if (k == TRELL_C_SYMBOL_FUNCTION && address == 0 && subst == nullptr
      && s.c_address != nullptr)
    d.address = s.c_address (s.datum, c, d.name.c_str ());
  s.decls.push_back (d);
  // The size after the push is the index plus one, which is the handle bind expects.
  return s.decls.size ();
}

int
c_bind (trell_c_context *c, trell_decl decl, int is_global)
{
  standin &s = of (c);
  // Refuses zero and handles past the end before the subtraction below, which would wrap around
  // for zero.
  if (decl == 0 || decl > s.decls.size ())
    return 0;
  decl_rec &d = s.decls[decl - 1];
  trace (s, "bind %s global=%d", d.name.c_str (), is_global);
  d.bound = true;
  d.global = is_global != 0;
  return 1;
}

// Gives a record, union or enum its tag; other kinds are left unchanged. A type that gets no tag
// here receives a generated one when it is first spelled.
int
c_tagbind (trell_c_context *c, const char *name, trell_type type,
	   const char *file, unsigned int line)
{
  standin &s = of (c);
  trace (s, "tagbind %s type=%llu", str (name), (unsigned long long) type);
  if (type_rec *r = type_of (s, type))
    if (name != nullptr && (r->k == kind::record || r->k == kind::union_
			    || r->k == kind::enumeration))
      r->name = name;
  return 1;
}

// Copies the size from the target, so a qualified type is as large as its base and an enum as its
// underlying type; pointers and references are 8 bytes. Without a target the size stays 0 and the
// caller fills it in.
trell_type
simple (standin &s, kind k, trell_type target = TRELL_TYPE_NONE)
{
  type_rec r;
  r.k = k;
  r.target = target;
  type_rec *t = type_of (s, target);
  if (k == kind::pointer || k == kind::reference)
    r.size = 8;
  else if (t != nullptr)
    r.size = t->size;
  return add_type (s, r);
}

trell_type
c_build_pointer_type (trell_c_context *c, trell_type target)
{
  trace (of (c), "build_pointer_type %llu", (unsigned long long) target);
  return simple (of (c), kind::pointer, target);
}

// Starts empty and unfinished; fields are added by handle, and finish_record_or_union then allows
// the definition to be written. Until then, pointers to it can already be built.
trell_type
c_build_record_type (trell_c_context *c)
{
  trace (of (c), "build_record_type");
  return simple (of (c), kind::record);
}

trell_type
c_build_union_type (trell_c_context *c)
{
  trace (of (c), "build_union_type");
  return simple (of (c), kind::union_);
}

int
c_build_add_field (trell_c_context *c, trell_type record, const char *name,
		   trell_type type, unsigned long bitsize,
		   unsigned long bitpos)
{
  standin &s = of (c);
  trace (s, "build_add_field %llu %s %llu %lu %lu",
	 (unsigned long long) record, str (name), (unsigned long long) type,
	 bitsize, bitpos);
  if (type_rec *r = type_of (s, record))
    r->fields.push_back ({ name == nullptr ? "" : name, type, bitsize,
			   bitpos });
  return 1;
}

int
c_finish_record_or_union (trell_c_context *c, trell_type record,
			  unsigned long size)
{
  standin &s = of (c);
  trace (s, "finish_record_or_union %llu %lu", (unsigned long long) record,
	 size);
  if (type_rec *r = type_of (s, record))
    {
      r->size = size;
      r->finished = true;
    }
  return 1;
}

trell_type
c_build_enum_type (trell_c_context *c, trell_type underlying)
{
  trace (of (c), "build_enum_type %llu", (unsigned long long) underlying);
  return simple (of (c), kind::enumeration, underlying);
}

int
c_build_add_enum_constant (trell_c_context *c, trell_type e,
			   const char *name, unsigned long value)
{
  standin &s = of (c);
  trace (s, "build_add_enum_constant %s %ld", str (name), (long) value);
  if (type_rec *r = type_of (s, e))
    r->enumerators.push_back ({ name == nullptr ? "" : name, (long) value });
  return 1;
}

// Nothing is left to complete, since the enumerators are read when the prelude is written.
int
c_finish_enum_type (trell_c_context *c, trell_type e)
{
  trace (of (c), "finish_enum_type %llu", (unsigned long long) e);
  return 1;
}

trell_type
function_type (standin &s, trell_type ret, const trell_type_array *args,
	       int varargs)
{
  type_rec r;
  r.k = kind::function;
  r.target = ret;
  // The handles are copied, so the caller's array may go away after the call. A null array means
  // no parameters.
  if (args != nullptr)
    r.params.assign (args->elements, args->elements + args->n_elements);
  r.varargs = varargs != 0;
  return add_type (s, r);
}

trell_type
c_build_function_type (trell_c_context *c, trell_type ret,
		       const trell_type_array *args, int varargs)
{
  trace (of (c), "build_function_type %llu %d %d", (unsigned long long) ret,
	 args == nullptr ? 0 : args->n_elements, varargs);
  return function_type (of (c), ret, args, varargs);
}

trell_type
int_type (standin &s, int is_unsigned, unsigned long size, const char *name)
{
  type_rec r;
  r.k = kind::integer;
  r.is_unsigned = is_unsigned != 0;
  r.size = size;
  r.name = name == nullptr ? "" : name;
  return add_type (s, r);
}

trell_type
c_int_type_v0 (trell_c_context *c, int is_unsigned, unsigned long size)
{
  trace (of (c), "int_type_v0 %d %lu", is_unsigned, size);
  return int_type (of (c), is_unsigned, size, nullptr);
}

trell_type
c_int_type (trell_c_context *c, int is_unsigned, unsigned long size,
	    const char *name)
{
  trace (of (c), "int_type %d %lu %s", is_unsigned, size, str (name));
  return int_type (of (c), is_unsigned, size, name);
}

trell_type
float_type (standin &s, unsigned long size)
{
  type_rec r;
  r.k = kind::floating;
  r.size = size;
  return add_type (s, r);
}

trell_type
c_float_type_v0 (trell_c_context *c, unsigned long size)
{
  trace (of (c), "float_type_v0 %lu", size);
  return float_type (of (c), size);
}

trell_type
c_float_type (trell_c_context *c, unsigned long size, const char *name)
{
  trace (of (c), "float_type %lu %s", size, str (name));
  // The name goes to the trace alone; float_name picks the spelling from the size.
  return float_type (of (c), size);
}

trell_type
c_void_type (trell_c_context *c)
{
  trace (of (c), "void_type");
  return simple (of (c), kind::void_);
}

trell_type
c_bool_type (trell_c_context *c)
{
  trace (of (c), "bool_type");
  trell_type t = simple (of (c), kind::boolean);
  // There is no target to copy a size from, so it is set here. emit_c_record compares the field
  // width with size * 8, so a bool of 8 bits is written plain and not as a bit-field.
  of (c).types[t].size = 1;
  return t;
}

trell_type
c_char_type (trell_c_context *c)
{
  trace (of (c), "char_type");
  trell_type t = simple (of (c), kind::character);
  of (c).types[t].size = 1;
  return t;
}

trell_type
array_type (standin &s, trell_type element, int count)
{
  trell_type t = simple (s, kind::array, element);
  s.types[t].count = count;
  // simple has put the element size here, so ten elements of 4 bytes give 40. An unknown bound
  // gives size 0, while count keeps its negative value and is written as "[]".
  s.types[t].size *= count < 0 ? 0 : count;
  return t;
}

trell_type
c_build_array_type (trell_c_context *c, trell_type element, int count)
{
  trace (of (c), "build_array_type %llu %d", (unsigned long long) element,
	 count);
  return array_type (of (c), element, count);
}

trell_type
vla_type (standin &s, trell_type element, const char *bound)
{
  trell_type t = simple (s, kind::vla, element);
  // A null bound is written as "[0 + 1]", an array of one element.
  s.types[t].bound = bound == nullptr ? "0" : bound;
  return t;
}

trell_type
c_build_vla_array_type (trell_c_context *c, trell_type element,
			const char *bound)
{
  trace (of (c), "build_vla_array_type %llu %s",
	 (unsigned long long) element, str (bound));
  return vla_type (of (c), element, bound);
}

trell_type
qualified_type (standin &s, trell_type base, unsigned quals)
{
  trell_type t = simple (s, kind::qualified, base);
  s.types[t].quals = quals;
  return t;
}

trell_type
c_build_qualified_type (trell_c_context *c, trell_type base,
			enum trell_qualifiers quals)
{
  trace (of (c), "build_qualified_type %llu %d", (unsigned long long) base,
	 (int) quals);
  return qualified_type (of (c), base, quals);
}

trell_type
c_build_complex_type (trell_c_context *c, trell_type element)
{
  trace (of (c), "build_complex_type %llu", (unsigned long long) element);
  return simple (of (c), kind::complex, element);
}

trell_type
vector_type (standin &s, trell_type element, int count)
{
  trell_type t = simple (s, kind::vector, element);
  // Only the element count is stored; prelude multiplies it by the element size for the typedef.
  s.types[t].count = count;
  return t;
}

trell_type
c_build_vector_type (trell_c_context *c, trell_type element, int count)
{
  trace (of (c), "build_vector_type %llu %d", (unsigned long long) element,
	 count);
  return vector_type (of (c), element, count);
}

int
c_build_constant (trell_c_context *c, trell_type type, const char *name,
		  unsigned long value, const char *file, unsigned int line)
{
  standin &s = of (c);
  trace (s, "build_constant %s %ld", str (name), (long) value);
  decl_rec d;
  d.name = name == nullptr ? "" : name;
  d.kind = 100;		/* A constant: written as a macro below.  */
  d.type = type;
  d.address = value;
  // Bound at once, because the function returns 1 and not a handle that could be passed to bind.
  d.bound = true;
  s.decls.push_back (d);
  return 1;
}

// Returns a usable type so that the debugger can carry on building; the stored message makes the
// compilation fail later.
trell_type
error_type (standin &s, const char *message)
{
  trace (s, "error %s", str (message));
  s.errors.push_back (message == nullptr ? "" : message);
  return simple (s, kind::error);
}

trell_type
c_error (trell_c_context *c, const char *message)
{
  return error_type (of (c), message);
}

// Positional like the base table, so the order must match trell_c_fe_vtable.
const trell_c_fe_vtable c_ops_v1 = {
  TRELL_C_FE_VERSION_1,
  c_set_callbacks,
  c_build_decl,
  c_bind,
  c_tagbind,
  c_build_pointer_type,
  c_build_record_type,
  c_build_union_type,
  c_build_add_field,
  c_finish_record_or_union,
  c_build_enum_type,
  c_build_add_enum_constant,
  c_finish_enum_type,
  c_build_function_type,
  c_int_type_v0,
  c_float_type_v0,
  c_void_type,
  c_bool_type,
  c_build_array_type,
  c_build_vla_array_type,
  c_build_qualified_type,
  c_build_complex_type,
  c_build_vector_type,
  c_build_constant,
  c_error,
  c_int_type,
  c_char_type,
  c_float_type,
};

// Works on a copy of the table, so the original keeps its number and both can be in use at once.
trell_c_fe_vtable
with_version (trell_c_fe_vtable ops, unsigned version)
{
  ops.c_version = version;
  return ops;
}

trell_base_vtable
with_version (trell_base_vtable ops, unsigned version)
{
  ops.version = version;
  return ops;
}

const trell_c_fe_vtable c_ops_v0 = with_version (c_ops_v1, 0);
const trell_base_vtable base_ops_v0 = with_version (base_ops_v1, 0);

// Unset or empty gives the default. atoi turns text that is not a number into 0, which selects the
// version 0 table.
unsigned
env_version (const char *name, unsigned dflt)
{
  const char *v = getenv (name);
  return v == nullptr || *v == '\0' ? dflt : (unsigned) atoi (v);
}

FILE *
open_trace ()
{
  const char *name = getenv ("TRELL_STANDIN_TRACE");
  if (name == nullptr || *name == '\0')
    return nullptr;
  // Opened for append, so several contexts can share a file, and with close-on-exec, so the
  // compiler does not inherit it. A failed open gives null and tracing stays off.
  return fopen (name, "ae");
}

/* ---- C++ operations.  */

/* The namespaces open now, outermost first; the global namespace and
   anonymous ones add no name.  */
std::vector<std::string>
current_scope (standin &s)
{
  // Levels that belong to a class are skipped, so with namespace a, an unnamed level and a class
  // open the result is just {a}.
  std::vector<std::string> scope;
  for (auto &level : s.levels)
    if (level.second == TRELL_TYPE_NONE && !level.first.empty ())
      scope.push_back (level.first);
  return scope;
}

void
cp_set_callbacks (trell_cp_context *c, trell_cp_oracle_function *oracle,
		  trell_cp_symbol_address_function *address,
		  trell_cp_enter_leave_user_expr_scope_function *,
		  trell_cp_enter_leave_user_expr_scope_function *, void *datum)
{
  // The two scope callbacks have no parameter names and are not stored, so they are never called
  // from here.
  standin &s = of (c);
  trace (s, "set_callbacks");
  s.cp_oracle = oracle;
  s.cp_address = address;
  s.datum = datum;
}

int
cp_push_namespace (trell_cp_context *c, const char *name)
{
  standin &s = of (c);
  trace (s, "push_namespace %s", str (name));
  // A null or empty name still pushes a level, because the matching pop would otherwise remove the
  // one outside it.
  s.levels.push_back ({ name == nullptr ? "" : name, TRELL_TYPE_NONE });
  std::vector<std::string> scope = current_scope (s);
  if (!scope.empty ())
    s.namespaces.insert (scope);
  return 1;
}

int
cp_pop_binding_level (trell_cp_context *c)
{
  standin &s = of (c);
  trace (s, "pop_binding_level");
  if (!s.levels.empty ())
    s.levels.pop_back ();
  return 1;
}

trell_decl
cp_build_decl (trell_cp_context *c, const char *name,
	       enum trell_cp_symbol_kind k, trell_type type, const char *subst,
	       trell_address address, const char *file, unsigned int line)
{
  standin &s = of (c);
  trace (s, "build_decl %s kind=%d type=%llu subst=%s address=%s",
	 str (name), (int) k, (unsigned long long) type, str (subst),
	 hex (address).c_str ());
  decl_rec d;
  d.name = name == nullptr ? "" : name;
  d.kind = k;
  d.type = type;
  d.subst = subst == nullptr ? "" : subst;
  d.address = address;
  d.scope = current_scope (s);
  // Ownership follows the innermost level: directly inside a class the declaration becomes a
  // member and is written in the class body, not at namespace level.
  if (!s.levels.empty () && s.levels.back ().second != TRELL_TYPE_NONE)
    d.owner = s.levels.back ().second;
  unsigned sym_kind = k & TRELL_CP_SYMBOL_MASK;
  // A pure virtual function need not have a body, so no address is asked for.
  if (sym_kind == TRELL_CP_SYMBOL_FUNCTION && address == 0
      && subst == nullptr && !(k & TRELL_CP_FLAG_PURE_VIRTUAL_FUNCTION)
      && s.cp_address != nullptr)
    d.address = s.cp_address (s.datum, c, d.name.c_str ());
  s.decls.push_back (d);
  size_t index = s.decls.size () - 1;
  if (d.owner != TRELL_TYPE_NONE)
    s.types[d.owner].members.push_back (index);
  return index + 1;
}

trell_type
cp_start_class_type (trell_cp_context *c, trell_decl typedecl,
		     const trell_vbase_array *bases, const char *file,
		     unsigned int line)
{
  standin &s = of (c);
  trace (s, "start_class_type %llu", (unsigned long long) typedecl);
  type_rec r;
  r.k = kind::record;
  // Name, namespaces and keyword come from the declaration made earlier for the class. An invalid
  // handle leaves an unnamed record that is written as a class.
  if (typedecl != 0 && typedecl <= s.decls.size ())
    {
      decl_rec &d = s.decls[typedecl - 1];
      r.name = d.name;
      r.scope = d.scope;
      r.k = ((d.kind & TRELL_CP_SYMBOL_MASK) == TRELL_CP_SYMBOL_UNION
	     ? kind::union_ : kind::record);
      r.is_struct = (d.kind & TRELL_CP_FLAG_CLASS_IS_STRUCT) != 0;
    }
  if (bases != nullptr)
    for (int i = 0; i < bases->n_elements; i++)
      r.bases.push_back ({ bases->elements[i], (unsigned) bases->flags[i] });
  trell_type t = add_type (s, r);
  // Pushed on both stacks: levels makes following declarations members of this class, open_classes
  // receives the fields and the finish call.
  s.levels.push_back ({ "", t });
  s.open_classes.push_back (t);
  return t;
}

trell_decl
cp_build_field (trell_cp_context *c, const char *name, trell_type type,
		enum trell_cp_symbol_kind flags, unsigned long bitsize,
		unsigned long bitpos)
{
  standin &s = of (c);
  trace (s, "build_field %s %llu %lu %lu", str (name),
	 (unsigned long long) type, bitsize, bitpos);
  if (s.open_classes.empty ())
    return 0;
  type_rec &r = s.types[s.open_classes.back ()];
  r.fields.push_back ({ name == nullptr ? "" : name, type, bitsize, bitpos });
  // This value is above any real index, which is how emit_cp_record recognises a data member. It
  // must be pushed together with the field, as the two lists are walked in step.
  r.members.push_back ((size_t) -1);
  return 1;
}

int
cp_finish_class_type (trell_cp_context *c, unsigned long size)
{
  standin &s = of (c);
  trace (s, "finish_class_type %lu", size);
  if (s.open_classes.empty ())
    return 0;
  type_rec &r = s.types[s.open_classes.back ()];
  r.size = size;
  r.finished = true;
  s.open_classes.pop_back ();
  // Pops a class level only, so an enclosing namespace stays open. A nested class uncovers its
  // outer class on both stacks.
  if (!s.levels.empty () && s.levels.back ().second != TRELL_TYPE_NONE)
    s.levels.pop_back ();
  return 1;
}

trell_type
cp_start_enum_type (trell_cp_context *c, const char *name,
		    trell_type underlying, enum trell_cp_symbol_kind flags,
		    const char *file, unsigned int line)
{
  standin &s = of (c);
  trace (s, "start_enum_type %s", str (name));
  trell_type t = simple (s, kind::enumeration, underlying);
  s.types[t].name = name == nullptr ? "" : name;
  s.types[t].scope = current_scope (s);
  return t;
}

trell_decl
cp_build_enum_constant (trell_cp_context *c, trell_type e, const char *name,
			unsigned long value)
{
  standin &s = of (c);
  trace (s, "build_enum_constant %s %ld", str (name), (long) value);
  if (type_rec *r = type_of (s, e))
    r->enumerators.push_back ({ name == nullptr ? "" : name, (long) value });
  return 1;
}

int
cp_finish_enum_type (trell_cp_context *c, trell_type e)
{
  trace (of (c), "finish_enum_type %llu", (unsigned long long) e);
  return 1;
}

trell_type
cp_build_function_type (trell_cp_context *c, trell_type ret,
			const trell_type_array *args, int varargs)
{
  trace (of (c), "build_function_type %llu", (unsigned long long) ret);
  return function_type (of (c), ret, args, varargs);
}

trell_type
cp_build_method_type (trell_cp_context *c, trell_type klass, trell_type fn,
		      enum trell_cp_qualifiers quals,
		      enum trell_cp_ref_qualifiers)
{
  standin &s = of (c);
  trace (s, "build_method_type %llu %llu", (unsigned long long) klass,
	 (unsigned long long) fn);
  trell_type t = simple (s, kind::method, fn);
  // The class handle goes into count, while the result and parameters stay in the function type
  // that is the target. The reference qualifier is not kept.
  s.types[t].count = klass;
  s.types[t].quals = quals;
  return t;
}

trell_type
cp_build_pointer_type (trell_cp_context *c, trell_type target)
{
  trace (of (c), "build_pointer_type %llu", (unsigned long long) target);
  return simple (of (c), kind::pointer, target);
}

trell_type
cp_build_reference_type (trell_cp_context *c, trell_type target,
			 enum trell_cp_ref_qualifiers rquals)
{
  trace (of (c), "build_reference_type %llu %d", (unsigned long long) target,
	 (int) rquals);
  trell_type t = simple (of (c), kind::reference, target);
  // declare tests this for the value 2 to choose between "&&" and "&".
  of (c).types[t].quals = rquals;
  return t;
}

trell_type
cp_build_pointer_to_member_type (trell_cp_context *c, trell_type klass,
				 trell_type member)
{
  trace (of (c), "build_pointer_to_member_type %llu %llu",
	 (unsigned long long) klass, (unsigned long long) member);
  trell_type t = simple (of (c), kind::member_pointer, member);
  // The class goes into count, since target already names the type of the member.
  of (c).types[t].count = klass;
  of (c).types[t].size = 8;
  return t;
}

trell_type
cp_get_int_type (trell_cp_context *c, int is_unsigned, unsigned long size,
		 const char *name)
{
  trace (of (c), "get_int_type %d %lu %s", is_unsigned, size, str (name));
  return int_type (of (c), is_unsigned, size, name);
}

// The cast is valid for the C function's needs because it uses the context just to reach the
// state, which lies at the same place in both wrappers. The other forwarding functions rely on the
// same layout.
trell_type
cp_get_char_type (trell_cp_context *c)
{
  return c_char_type (reinterpret_cast<trell_c_context *> (c));
}

trell_type
cp_get_float_type (trell_cp_context *c, unsigned long size, const char *name)
{
  trace (of (c), "get_float_type %lu %s", size, str (name));
  return float_type (of (c), size);
}

trell_type
cp_get_void_type (trell_cp_context *c)
{
  return c_void_type (reinterpret_cast<trell_c_context *> (c));
}

trell_type
cp_get_bool_type (trell_cp_context *c)
{
  return c_bool_type (reinterpret_cast<trell_c_context *> (c));
}

trell_type
cp_build_array_type (trell_cp_context *c, trell_type element, int count)
{
  return c_build_array_type (reinterpret_cast<trell_c_context *> (c),
			     element, count);
}

trell_type
cp_build_vla_array_type (trell_cp_context *c, trell_type element,
			 const char *bound)
{
  return c_build_vla_array_type (reinterpret_cast<trell_c_context *> (c),
				 element, bound);
}

trell_type
cp_build_qualified_type (trell_cp_context *c, trell_type base,
			 enum trell_cp_qualifiers quals)
{
  // The bits are passed on unchanged and read by qual_text, so both qualifier enums must use the
  // same values.
  return c_build_qualified_type (reinterpret_cast<trell_c_context *> (c),
				 base, (enum trell_qualifiers) quals);
}

trell_type
cp_build_complex_type (trell_cp_context *c, trell_type element)
{
  return c_build_complex_type (reinterpret_cast<trell_c_context *> (c),
			       element);
}

trell_type
cp_build_vector_type (trell_cp_context *c, trell_type element, int count)
{
  return c_build_vector_type (reinterpret_cast<trell_c_context *> (c),
			      element, count);
}

// Shares the C record, whose kind of 100 prelude tests before masking, so constants are written as
// macros in C++ as well.
int
cp_build_constant (trell_cp_context *c, trell_type type, const char *name,
		   unsigned long value, const char *file, unsigned int line)
{
  return c_build_constant (reinterpret_cast<trell_c_context *> (c), type,
			   name, value, file, line);
}

trell_type
cp_error (trell_cp_context *c, const char *message)
{
  return error_type (of (c), message);
}

/* The operations the debugger calls; the others stay unset.  */
trell_cp_fe_vtable
make_cp_ops ()
{
  // The empty braces set each operation not assigned below to null. Assigning by name makes this
  // table independent of the order of its members.
  trell_cp_fe_vtable ops {};
  ops.cp_version = TRELL_CP_FE_VERSION_0;
  ops.set_callbacks = cp_set_callbacks;
  ops.push_namespace = cp_push_namespace;
  ops.pop_binding_level = cp_pop_binding_level;
  ops.build_decl = cp_build_decl;
  ops.build_pointer_type = cp_build_pointer_type;
  ops.build_reference_type = cp_build_reference_type;
  ops.build_pointer_to_member_type = cp_build_pointer_to_member_type;
  ops.start_class_type = cp_start_class_type;
  ops.build_field = cp_build_field;
  ops.finish_class_type = cp_finish_class_type;
  ops.start_enum_type = cp_start_enum_type;
  ops.build_enum_constant = cp_build_enum_constant;
  ops.finish_enum_type = cp_finish_enum_type;
  ops.build_function_type = cp_build_function_type;
  ops.build_method_type = cp_build_method_type;
  ops.get_int_type = cp_get_int_type;
  ops.get_char_type = cp_get_char_type;
  ops.get_float_type = cp_get_float_type;
  ops.get_void_type = cp_get_void_type;
  ops.get_bool_type = cp_get_bool_type;
  ops.build_array_type = cp_build_array_type;
  ops.build_vla_array_type = cp_build_vla_array_type;
  ops.build_qualified_type = cp_build_qualified_type;
  ops.build_complex_type = cp_build_complex_type;
  ops.build_vector_type = cp_build_vector_type;
  ops.build_constant = cp_build_constant;
  ops.error = cp_error;
  return ops;
}

const trell_cp_fe_vtable cp_ops = make_cp_ops ();

}  // namespace

extern "C" __attribute__ ((visibility ("default"))) trell_cp_context *
trell_cp_fe_context (enum trell_base_api_version base_version,
		     enum trell_cp_api_version cp_version)
{
  // Versions above the ones implemented are refused with null, before anything is allocated.
  if (getenv ("TRELL_STANDIN_UNSUPPORTED") != nullptr
      || base_version > TRELL_FE_VERSION_1 || cp_version > TRELL_CP_FE_VERSION_0)
    return nullptr;
  cp_impl *impl = new cp_impl;
  impl->st = new standin;
  standin &s = *impl->st;
  // Kept as an untyped pointer; ask casts it back to the C or C++ context according to cplus, so
  // the two must be set to match.
  s.context = &impl->ctx;
  s.cplus = true;
  s.base_version = env_version ("TRELL_STANDIN_VERSION", 1);
  s.trace = open_trace ();
  impl->ctx.base.ops = s.base_version == 0 ? &base_ops_v0 : &base_ops_v1;
  impl->ctx.cp_ops = &cp_ops;
  trace (s, "context c++ base=%d api=%d", (int) base_version,
	 (int) cp_version);
  // The address of the wrapper's first member, which is why destroy can turn it back into the
  // wrapper and delete it.
  return &impl->ctx;
}

extern "C" __attribute__ ((visibility ("default"))) trell_c_context *
trell_c_fe_context (enum trell_base_api_version base_version,
		    enum trell_c_api_version c_version)
{
  if (getenv ("TRELL_STANDIN_UNSUPPORTED") != nullptr
      || base_version > TRELL_FE_VERSION_1 || c_version > TRELL_C_FE_VERSION_1)
    return nullptr;
  c_impl *impl = new c_impl;
  impl->st = new standin;
  standin &s = *impl->st;
  s.context = &impl->ctx;
  s.cplus = false;
  s.base_version = env_version ("TRELL_STANDIN_VERSION", 1);
  s.trace = open_trace ();
  impl->ctx.base.ops = s.base_version == 0 ? &base_ops_v0 : &base_ops_v1;
  // The C table has its own version setting, so a version 0 base can be paired with a version 1 C
  // table and the other way round.
  impl->ctx.c_ops = (env_version ("TRELL_STANDIN_C_VERSION", 1) == 0
		     ? &c_ops_v0 : &c_ops_v1);
  trace (s, "context c base=%d api=%d", (int) base_version,
	 (int) c_version);
  return &impl->ctx;
}
