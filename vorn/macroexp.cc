// Preprocessor macro expansion: tokenizing, argument gathering and
// substitution, stringification, splicing, variadic arguments and
// __VA_OPT__, with a guard against recursive expansion.

#include "vorn/defs.h"
#include "vorn/macroexp.h"

#include <safe-ctype.h>
#include <vector>

#include "vorn/macroscope.h"

/* A view of text the buffer does not own.  */
struct shared_macro_buffer
{
  shared_macro_buffer () = default;

  shared_macro_buffer (const char *addr, int len_)
    : text (addr), len (len_)
  {
  }

  explicit shared_macro_buffer (const char *str)
    : text (str), len (strlen (str))
  {
  }

  /* Make this view the token of LEN_ bytes at ADDR.  */
  void set_token (const char *addr, const char *end)
  {
    text = addr;
    len = end - addr;
    last_token = 0;
    is_identifier = false;
  }

  bool equals (const char *s) const
  {
    return (int) strlen (s) == len && memcmp (text, s, len) == 0;
  }

  const char *end () const { return text + len; }

  const char *text = nullptr;
  int len = 0;
  /* Where the token ending at the end of the text starts; len when the
     text ends in white space, -1 when unknown.  */
  int last_token = -1;
  bool is_identifier = false;
};

/* Text that grows.  */
struct growable_macro_buffer
{
  growable_macro_buffer () = default;
  ~growable_macro_buffer () { xfree (text); }
  DISABLE_COPY_AND_ASSIGN (growable_macro_buffer);

  void resize (int needed)
  {
    if (needed <= size)
      return;
    if (size == 0)
      size = needed;
    else
      while (size <= needed)
	size *= 2;
    text = (char *) xrealloc (text, size);
  }

  void appendc (char c)
  {
    resize (len + 1);
    text[len++] = c;
  }

  void appendmem (const char *addr, int n)
  {
    if (n <= 0)
      return;
    resize (len + n);
    memcpy (text + len, addr, n);
    len += n;
  }

  /* The text, NUL-terminated, now the caller's.  */
  vorn::unique_xmalloc_ptr<char> release ()
  {
    appendc ('\0');
    char *result = text;
    text = nullptr;
    len = size = 0;
    return vorn::unique_xmalloc_ptr<char> (result);
  }

  shared_macro_buffer view () const
  {
    shared_macro_buffer v (text, len);
    v.last_token = last_token;
    return v;
  }

  char *text = nullptr;
  int len = 0;
  int size = 0;
  /* As in shared_macro_buffer; an empty buffer holds no token.  */
  int last_token = 0;
};

/* The names of the macros being expanded, innermost first.  */
struct macro_name_list
{
  const char *name;
  int len;
  struct macro_name_list *next;
};

bool
macro_is_whitespace (int c)
{
  return (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f');
}

bool
macro_is_digit (int c)
{
  return c >= '0' && c <= '9';
}

bool
macro_is_identifier_nondigit (int c)
{
  return (c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

/* Tokens.  */

/* Step *P, at a backslash, over one escape sequence of a character or
   string literal.  */

static void
skip_escape (const char **p, const char *end)
{
  const char *s = *p + 1;

  if (s >= end)
    {
      *p = s;
      return;
    }

  if (*s >= '0' && *s <= '7')
    {
      for (int i = 0; i < 3 && s < end && *s >= '0' && *s <= '7'; ++i)
	++s;
    }
  else if (*s == 'x')
    {
      ++s;
      while (s < end && ISXDIGIT (*s))
	++s;
    }
  else if (*s == 'u' || *s == 'U')
    {
      int n = *s == 'u' ? 4 : 8;
      ++s;
      for (int i = 0; i < n && s < end && ISXDIGIT (*s); ++i)
	++s;
    }
  else
    ++s;
  *p = s;
}

/* The punctuators, longer forms before their prefixes.  */
static const char *const punctuators[] =
{
  "[", "]", "(", ")", "{", "}", "?", ";", ",", "~",
  "...", ".",
  "->", "--", "-=", "-",
  "++", "+=", "+",
  "*=", "*",
  "!=", "!",
  "&&", "&=", "&",
  "/=", "/",
  "%>", "%:%:", "%:", "%=", "%",
  "^=", "^",
  "##", "#",
  ":>", ":",
  "||", "|=", "|",
  "<<=", "<<", "<=", "<:", "<%", "<",
  ">>=", ">>", ">=", ">",
  "==", "=",
};

/* A character constant or string literal with its closing QUOTE at P,
   which starts after the opening quote; END is the end of the text.  */

static const char *
scan_quoted (const char *p, const char *end, char quote)
{
  int chars = 0;

  for (;;)
    {
      if (p >= end)
	{
	  if (quote == '\'')
	    error (_("Unmatched single quote."));
	  error (_("Unterminated string in expression."));
	}
      if (*p == quote)
	break;
      if (quote == '"' && *p == '\n')
	error (_("Newline characters may not appear in string "
		 "constants."));
      if (*p == '\\')
	skip_escape (&p, end);
      else
	++p;
      ++chars;
    }

  if (quote == '\'' && chars == 0)
    error (_("A character constant must contain at least one "
	     "character."));
  return p + 1;
}

/* Take the next token of SRC into TOK, consuming it and the white space
   and comments before it.  False, with SRC unchanged, when only white
   space and comments remain.  */

static bool
get_token (shared_macro_buffer *tok, shared_macro_buffer *src)
{
  const char *p = src->text;
  const char *end = src->end ();

  while (p < end)
    {
      if (macro_is_whitespace (*p))
	{
	  ++p;
	  continue;
	}

      if (*p == '/' && p + 1 < end && p[1] == '*')
	{
	  const char *close = nullptr;
	  for (const char *q = p + 2; q + 1 < end; ++q)
	    if (q[0] == '*' && q[1] == '/')
	      {
		close = q;
		break;
	      }
	  if (close == nullptr)
	    error (_("Unterminated comment in macro expansion."));
	  p = close + 2;
	  continue;
	}

      if (*p == '/' && p + 1 < end && p[1] == '/')
	{
	  while (p < end && *p != '\n')
	    ++p;
	  continue;
	}

      const char *start = p;

      /* Preprocessing numbers.  */
      if (macro_is_digit (*p)
	  || (*p == '.' && p + 1 < end && macro_is_digit (p[1])))
	{
	  ++p;
	  while (p < end)
	    {
	      if ((*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P')
		  && p + 1 < end && (p[1] == '+' || p[1] == '-'))
		p += 2;
	      else if (macro_is_identifier_nondigit (*p)
		       || macro_is_digit (*p) || *p == '.')
		++p;
	      else
		break;
	    }
	  tok->set_token (start, p);
	  src->text = p;
	  src->len = end - p;
	  return true;
	}

      /* Character constants and string literals, with their prefixes.  */
      const char *q = p;
      if ((*q == 'L' || *q == 'u' || *q == 'U') && q + 1 < end
	  && (q[1] == '\'' || q[1] == '"'))
	++q;
      if (*q == '\'' || *q == '"')
	{
	  p = scan_quoted (q + 1, end, *q);
	  tok->set_token (start, p);
	  src->text = p;
	  src->len = end - p;
	  return true;
	}

      if (macro_is_identifier_nondigit (*p))
	{
	  ++p;
	  while (p < end
		 && (macro_is_identifier_nondigit (*p) || macro_is_digit (*p)))
	    ++p;
	  tok->set_token (start, p);
	  tok->is_identifier = true;
	  src->text = p;
	  src->len = end - p;
	  return true;
	}

      int plen = 1;
      for (const char *punct : punctuators)
	{
	  int n = strlen (punct);
	  if (end - p >= n && memcmp (p, punct, n) == 0)
	    {
	      plen = n;
	      break;
	    }
	}
      p += plen;
      tok->set_token (start, p);
      src->text = p;
      src->len = end - p;
      return true;
    }

  return false;
}

/* Appending without splicing.  */

/* Whether the first token of the text of DEST from its last token on
   ends at OLD_END: then nothing ran together.  */

static bool
last_token_kept (growable_macro_buffer *dest, int old_end)
{
  shared_macro_buffer tail (dest->text + dest->last_token,
			    dest->len - dest->last_token);
  shared_macro_buffer first;
  return (get_token (&first, &tail)
	  && first.end () == dest->text + old_end);
}

/* Append SRC to DEST, with one space between them when DEST's last token
   and SRC's first would otherwise read as one token.  */

static void
append_tokens_without_splicing (growable_macro_buffer *dest,
				const shared_macro_buffer *src)
{
  int original_len = dest->len;

  vorn_assert (src->last_token != -1);
  vorn_assert (dest->last_token != -1);

  /* Nothing to append leaves DEST's last token where it was.  */
  if (src->len == 0)
    return;

  dest->appendmem (src->text, src->len);

  /* Nothing abutted the old end, or the old last token still ends
     there.  */
  if (dest->last_token == original_len
      || last_token_kept (dest, original_len))
    {
      dest->last_token = original_len + src->last_token;
      return;
    }

  dest->len = original_len;
  dest->appendc (' ');
  dest->appendmem (src->text, src->len);
  if (last_token_kept (dest, original_len))
    {
      dest->last_token = original_len + 1 + src->last_token;
      return;
    }

  internal_error (_("unable to avoid splicing tokens during macro "
		    "expansion"));
}

/* Stringification.  */

/* Append ARG to DEST as a C string literal.  */

static void
stringify (growable_macro_buffer *dest, const char *arg, int len)
{
  while (len > 0 && macro_is_whitespace (*arg))
    {
      ++arg;
      --len;
    }
  while (len > 0 && macro_is_whitespace (arg[len - 1]))
    --len;

  dest->appendc ('"');
  while (len > 0)
    {
      if (macro_is_whitespace (*arg))
	{
	  while (len > 0 && macro_is_whitespace (*arg))
	    {
	      ++arg;
	      --len;
	    }
	  dest->appendc (' ');
	  continue;
	}
      if (*arg == '\\' || *arg == '"')
	dest->appendc ('\\');
      dest->appendc (*arg);
      ++arg;
      --len;
    }
  dest->appendc ('"');
  dest->last_token = dest->len;
}

vorn::unique_xmalloc_ptr<char>
macro_stringify (const char *str)
{
  growable_macro_buffer buffer;
  stringify (&buffer, str, strlen (str));
  return buffer.release ();
}

/* Expansion.  */

static void scan (growable_macro_buffer *dest, shared_macro_buffer *src,
		  struct macro_name_list *no_loop, const macro_scope &scope);

static bool
currently_rescanning (struct macro_name_list *list, const char *name,
		      int len)
{
  for (; list != nullptr; list = list->next)
    if (list->len == len && memcmp (list->name, name, len) == 0)
      return true;
  return false;
}

/* The arguments of an invocation of the macro NAME, taken from SRC after
   an opening parenthesis, or false (SRC unchanged) when no "(" follows.
   In a macro of NARGS parameters that is variadic, commas after the
   first NARGS - 1 arguments belong to the last.  */

static bool
gather_arguments (const char *name, shared_macro_buffer *src, int nargs,
		  bool is_varargs, std::vector<shared_macro_buffer> *args)
{
  shared_macro_buffer tok;
  shared_macro_buffer peek = *src;

  if (!get_token (&tok, &peek) || !tok.equals ("("))
    return false;
  *src = peek;

  for (;;)
    {
      shared_macro_buffer arg;
      const char *first = nullptr, *last_end = nullptr;
      int depth = 0;

      for (;;)
	{
	  if (!get_token (&tok, src))
	    error (_("Malformed argument list for macro `%s'."), name);

	  if (tok.equals ("("))
	    depth++;
	  else if (depth > 0 && tok.equals (")"))
	    depth--;
	  else if (depth == 0
		   && (tok.equals (")")
		       || (tok.equals (",")
			   && !(is_varargs
				&& (int) args->size () >= nargs - 1))))
	    {
	      if (first != nullptr)
		arg = shared_macro_buffer (first, last_end - first);
	      else
		arg = shared_macro_buffer (tok.text, 0);
	      arg.last_token = 0;
	      args->push_back (arg);

	      if (tok.equals (")"))
		{
		  /* The variadic part may be left out altogether.  */
		  if (is_varargs && (int) args->size () == nargs - 1)
		    args->push_back (shared_macro_buffer (tok.text, 0));
		  return true;
		}
	      break;
	    }

	  if (first == nullptr)
	    first = tok.text;
	  last_end = tok.end ();
	}
    }
}

/* The index of the parameter TOK refers to, or -1.  */

static int
find_parameter (const shared_macro_buffer *tok, bool is_varargs,
		const shared_macro_buffer &va_arg_name, int argc,
		const char *const *argv)
{
  if (!tok->is_identifier)
    return -1;

  for (int i = 0; i < argc; ++i)
    if (tok->equals (argv[i]))
      return i;

  if (is_varargs && tok->len == va_arg_name.len
      && memcmp (tok->text, va_arg_name.text, tok->len) == 0)
    return argc - 1;

  return -1;
}

/* One operand of "##": a parameter's raw argument, else its own text.  */

static void
append_splice_operand (growable_macro_buffer *dest,
		       const shared_macro_buffer &tok, bool is_varargs,
		       const shared_macro_buffer &va_arg_name,
		       const macro_definition *def,
		       const std::vector<shared_macro_buffer> &args)
{
  int arg = find_parameter (&tok, is_varargs, va_arg_name, def->argc,
			    def->argv);
  if (arg != -1)
    dest->appendmem (args[arg].text, args[arg].len);
  else
    dest->appendmem (tok.text, tok.len);
}

/* Substitute ARGS into DEF's replacement text, appending to DEST.  */

static void
substitute_args (growable_macro_buffer *dest, const macro_definition *def,
		 bool is_varargs, const shared_macro_buffer &va_arg_name,
		 const std::vector<shared_macro_buffer> &args,
		 struct macro_name_list *no_loop, const macro_scope &scope)
{
  shared_macro_buffer replacement_list (def->replacement);
  const char *prev_end = replacement_list.text;
  int vaopt_state = 0;
  bool va_empty = is_varargs && args.back ().len == 0;

  /* The token being looked at, and one of lookahead.  */
  shared_macro_buffer tok;
  bool have_tok = get_token (&tok, &replacement_list);

  dest->last_token = 0;

  while (have_tok)
    {
      shared_macro_buffer lookahead_rest = replacement_list;
      shared_macro_buffer lookahead;
      bool lookahead_valid = get_token (&lookahead, &lookahead_rest);

      /* Advance past TOK: after this, tok is the next token.  */
      auto next = [&] ()
	{
	  prev_end = tok.end ();
	  have_tok = get_token (&tok, &replacement_list);
	};

      if (tok.equals ("__VA_OPT__"))
	{
	  if (vaopt_state > 0)
	    error (_("__VA_OPT__ cannot appear inside __VA_OPT__"));
	  else if (!is_varargs)
	    error (_("__VA_OPT__ is only valid in a variadic macro"));
	  vaopt_state = 1;
	  next ();
	  continue;
	}
      else if (vaopt_state == 1)
	{
	  if (!tok.equals ("("))
	    error (_("__VA_OPT__ must be followed by an open parenthesis"));
	  vaopt_state = 2;
	  next ();
	  continue;
	}
      else if (vaopt_state >= 2)
	{
	  if (tok.equals ("("))
	    vaopt_state++;
	  else if (tok.equals (")"))
	    {
	      if (vaopt_state == 2)
		{
		  vaopt_state = 0;
		  next ();
		  continue;
		}
	      vaopt_state--;
	    }
	  if (va_empty)
	    {
	      next ();
	      continue;
	    }
	}

      /* The white space and comments before the token.  */
      if (tok.text > prev_end)
	{
	  dest->appendmem (prev_end, tok.text - prev_end);
	  dest->last_token = dest->len;
	}

      if (tok.equals ("#"))
	{
	  if (!lookahead_valid)
	    error (_("Stringification operator requires an argument."));
	  int arg = find_parameter (&lookahead, is_varargs, va_arg_name,
				    def->argc, def->argv);
	  if (arg == -1)
	    error (_("Argument to stringification operator must name "
		     "a macro parameter."));
	  stringify (dest, args[arg].text, args[arg].len);
	  /* Skip both tokens.  */
	  next ();
	  next ();
	  continue;
	}

      if (tok.equals ("##"))
	error (_("Stray splicing operator"));

      if (lookahead_valid && lookahead.equals ("##"))
	{
	  /* A comma operand waits for the next operand: before an empty
	     variadic argument it disappears.  */
	  bool held_comma = tok.equals (",");
	  if (!held_comma)
	    append_splice_operand (dest, tok, is_varargs, va_arg_name, def,
				   args);

	  while (lookahead_valid && lookahead.equals ("##"))
	    {
	      /* Step onto the "##", then onto the operand after it.  */
	      next ();
	      next ();
	      if (!have_tok)
		error (_("Splicing operator at end of macro"));

	      if (held_comma)
		{
		  if (!(is_varargs && va_empty
			&& tok.len == va_arg_name.len
			&& memcmp (tok.text, va_arg_name.text, tok.len) == 0))
		    dest->appendc (',');
		  held_comma = false;
		}

	      if (tok.equals (","))
		held_comma = true;
	      else
		append_splice_operand (dest, tok, is_varargs, va_arg_name,
				       def, args);

	      lookahead_rest = replacement_list;
	      lookahead_valid = get_token (&lookahead, &lookahead_rest);
	    }

	  if (held_comma)
	    dest->appendc (',');
	  dest->last_token = dest->len;
	  next ();
	  continue;
	}

      int arg = find_parameter (&tok, is_varargs, va_arg_name, def->argc,
				def->argv);
      if (arg != -1)
	{
	  /* The argument is expanded on its own first; the guard does not
	     yet hold this macro.  */
	  shared_macro_buffer arg_src = args[arg];
	  growable_macro_buffer expanded;
	  scan (&expanded, &arg_src, no_loop, scope);
	  shared_macro_buffer expanded_view = expanded.view ();
	  append_tokens_without_splicing (dest, &expanded_view);
	}
      else
	append_tokens_without_splicing (dest, &tok);

      next ();
    }

  if (vaopt_state != 0)
    error (_("Unterminated __VA_OPT__"));
}

/* Expand TOK into DEST when it is a macro invocation; SRC_REST is the
   text after it, from which an argument list is taken.  */

static bool
maybe_expand (growable_macro_buffer *dest, shared_macro_buffer *tok,
	      shared_macro_buffer *src_rest, struct macro_name_list *no_loop,
	      const macro_scope &scope)
{
  if (!tok->is_identifier)
    return false;

  std::string name (tok->text, tok->len);
  if (currently_rescanning (no_loop, tok->text, tok->len))
    return false;

  const macro_definition *def = standard_macro_lookup (name.c_str (),
						       scope);
  if (def == nullptr)
    return false;

  struct macro_name_list new_no_loop = { tok->text, tok->len, no_loop };

  if (def->kind == macro_object_like)
    {
      shared_macro_buffer replacement_list (def->replacement);
      scan (dest, &replacement_list, &new_no_loop, scope);
      return true;
    }

  /* Function-like: the last parameter decides whether it is variadic,
     and under which name the variadic argument is referred to.  */
  bool is_varargs = false;
  shared_macro_buffer va_arg_name;
  if (def->argc >= 1)
    {
      const char *last = def->argv[def->argc - 1];
      size_t last_len = strlen (last);
      if (strcmp (last, "...") == 0)
	{
	  is_varargs = true;
	  va_arg_name = shared_macro_buffer ("__VA_ARGS__");
	}
      else if (last_len >= 4 && strcmp (last + last_len - 3, "...") == 0)
	{
	  is_varargs = true;
	  va_arg_name = shared_macro_buffer (last, last_len - 3);
	}
    }

  std::vector<shared_macro_buffer> args;
  if (!gather_arguments (name.c_str (), src_rest, def->argc, is_varargs,
			 &args))
    return false;

  int argc = args.size ();
  if (!(argc == def->argc
	|| (is_varargs && argc >= def->argc - 1)
	|| (def->argc == 0 && argc == 1 && args[0].len == 0)))
    error (_("Wrong number of arguments to macro `%s' "
	     "(expected %d, got %d)."),
	   name.c_str (), def->argc, argc);

  growable_macro_buffer substituted;
  substitute_args (&substituted, def, is_varargs, va_arg_name, args,
		   no_loop, scope);

  shared_macro_buffer substituted_src = substituted.view ();
  scan (dest, &substituted_src, &new_no_loop, scope);
  return true;
}

/* Expand every macro invocation of SRC into DEST.  */

static void
scan (growable_macro_buffer *dest, shared_macro_buffer *src,
      struct macro_name_list *no_loop, const macro_scope &scope)
{
  for (;;)
    {
      shared_macro_buffer tok;
      const char *before = src->text;

      if (!get_token (&tok, src))
	break;

      if (tok.text > before)
	{
	  dest->appendmem (before, tok.text - before);
	  dest->last_token = dest->len;
	}

      if (!maybe_expand (dest, &tok, src, no_loop, scope))
	append_tokens_without_splicing (dest, &tok);
    }

  if (src->len > 0)
    {
      dest->appendmem (src->text, src->len);
      dest->last_token = dest->len;
    }
}

vorn::unique_xmalloc_ptr<char>
macro_expand (const char *source, const macro_scope &scope)
{
  shared_macro_buffer src (source);
  growable_macro_buffer dest;
  scan (&dest, &src, nullptr, scope);
  return dest.release ();
}

vorn::unique_xmalloc_ptr<char>
macro_expand_once (const char *source, const macro_scope &scope)
{
  error (_("Expand-once not implemented yet."));
}

vorn::unique_xmalloc_ptr<char>
macro_expand_next (const char **lexptr, const macro_scope &scope)
{
  shared_macro_buffer src (*lexptr);
  shared_macro_buffer tok;
  growable_macro_buffer dest;

  if (!get_token (&tok, &src))
    return nullptr;
  if (!maybe_expand (&dest, &tok, &src, nullptr, scope))
    return nullptr;

  *lexptr = src.text;
  return dest.release ();
}
