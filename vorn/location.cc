// Location specifications: the four kinds, their canonical texts and the
// parsing of a command argument into one of them.

#include "vorn/defs.h"
#include "vorn/location.h"

#include <ctype.h>

#include "vorn/cli/cli-utils.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/parse.h"
#include "vorn/probe.h"
#include "vorn/progspace.h"
#include "vorn/value.h"

/* The explicit form (EXPLICIT_P) or the linespec form of an explicit
   spec's fields.  */

static std::string
explicit_to_string_internal (bool as_linespec,
			     const explicit_location_spec *explicit_loc)
{
  std::string buf;
  bool need_space = false;
  char space = as_linespec ? ':' : ' ';

  if (explicit_loc->source_filename != nullptr)
    {
      if (!as_linespec)
	buf += "-source ";
      buf += explicit_loc->source_filename;
      need_space = true;
    }

  if (explicit_loc->function_name != nullptr)
    {
      if (need_space)
	buf += space;
      if (explicit_loc->func_name_match_type == symbol_name_match_type::FULL)
	buf += "-qualified ";
      if (!as_linespec)
	buf += "-function ";
      buf += explicit_loc->function_name;
      need_space = true;
    }

  if (explicit_loc->label_name != nullptr)
    {
      if (need_space)
	buf += space;
      if (!as_linespec)
	buf += "-label ";
      buf += explicit_loc->label_name;
      need_space = true;
    }

  if (explicit_loc->line_offset.sign != LINE_OFFSET_UNKNOWN)
    {
      if (need_space)
	buf += space;
      if (!as_linespec)
	buf += "-line ";
      const char *sign = "";
      if (explicit_loc->line_offset.sign == LINE_OFFSET_PLUS)
	sign = "+";
      else if (explicit_loc->line_offset.sign == LINE_OFFSET_MINUS)
	sign = "-";
      buf += string_printf ("%s%d", sign, explicit_loc->line_offset.offset);
    }

  return buf;
}

/* Linespec specs.  */

linespec_location_spec::linespec_location_spec
  (const char **linespec, symbol_name_match_type match_type_)
  : location_spec (LINESPEC_LOCATION_SPEC),
    match_type (match_type_)
{
  if (*linespec == nullptr)
    return;

  const char *orig = *linespec;
  linespec_lex_to_end (linespec);
  const char *p = remove_trailing_whitespace (orig, *linespec);

  /* An empty linespec (for instance the text "if cond" alone) keeps a
     null string.  */
  if (p - orig > 0)
    spec_string = savestring (orig, p - orig);
}

linespec_location_spec::linespec_location_spec
  (const linespec_location_spec &other)
  : location_spec (other),
    match_type (other.match_type),
    spec_string (other.spec_string == nullptr
		 ? nullptr : xstrdup (other.spec_string))
{
}

linespec_location_spec::~linespec_location_spec ()
{
  xfree (spec_string);
}

location_spec_up
linespec_location_spec::clone () const
{
  return location_spec_up (new linespec_location_spec (*this));
}

bool
linespec_location_spec::empty_p () const
{
  return false;
}

std::string
linespec_location_spec::compute_string () const
{
  if (spec_string == nullptr)
    return {};
  if (match_type == symbol_name_match_type::FULL)
    return std::string ("-qualified ") + spec_string;
  return spec_string;
}

/* Address specs.  */

address_location_spec::address_location_spec (CORE_ADDR addr,
					      const char *addr_string,
					      int addr_string_len)
  : location_spec (ADDRESS_LOCATION_SPEC),
    address (addr)
{
  if (addr_string != nullptr)
    m_as_string = std::string (addr_string, addr_string_len);
}

location_spec_up
address_location_spec::clone () const
{
  return location_spec_up (new address_location_spec (*this));
}

bool
address_location_spec::empty_p () const
{
  return false;
}

std::string
address_location_spec::compute_string () const
{
  return string_printf ("*0x%016llx", (unsigned long long) address);
}

/* Explicit specs.  */

explicit_location_spec::explicit_location_spec (const char *function_name_)
  : location_spec (EXPLICIT_LOCATION_SPEC),
    function_name (function_name_ == nullptr
		   ? nullptr : xstrdup (function_name_))
{
}

explicit_location_spec::explicit_location_spec
  (const explicit_location_spec &other)
  : location_spec (other),
    source_filename (other.source_filename == nullptr
		     ? nullptr : xstrdup (other.source_filename)),
    function_name (other.function_name == nullptr
		   ? nullptr : xstrdup (other.function_name)),
    func_name_match_type (other.func_name_match_type),
    label_name (other.label_name == nullptr
		? nullptr : xstrdup (other.label_name)),
    line_offset (other.line_offset)
{
}

explicit_location_spec::~explicit_location_spec ()
{
  xfree (source_filename);
  xfree (function_name);
  xfree (label_name);
}

location_spec_up
explicit_location_spec::clone () const
{
  return location_spec_up (new explicit_location_spec (*this));
}

bool
explicit_location_spec::empty_p () const
{
  return (source_filename == nullptr
	  && function_name == nullptr
	  && label_name == nullptr
	  && line_offset.sign == LINE_OFFSET_UNKNOWN);
}

std::string
explicit_location_spec::compute_string () const
{
  return explicit_to_string_internal (false, this);
}

std::string
explicit_location_spec::to_linespec () const
{
  return explicit_to_string_internal (true, this);
}

/* Probe specs.  */

probe_location_spec::probe_location_spec (std::string &&probe)
  : location_spec (PROBE_LOCATION_SPEC, std::move (probe))
{
}

location_spec_up
probe_location_spec::clone () const
{
  return location_spec_up (new probe_location_spec (*this));
}

bool
probe_location_spec::empty_p () const
{
  return false;
}

std::string
probe_location_spec::compute_string () const
{
  return m_as_string;
}

/* Constructors and casts.  */

location_spec_up
new_linespec_location_spec (const char **linespec,
			    symbol_name_match_type match_type)
{
  return location_spec_up (new linespec_location_spec (linespec,
						       match_type));
}

location_spec_up
new_address_location_spec (CORE_ADDR addr, const char *addr_string,
			   int addr_string_len)
{
  return location_spec_up (new address_location_spec (addr, addr_string,
						      addr_string_len));
}

location_spec_up
new_probe_location_spec (std::string &&probe)
{
  return location_spec_up (new probe_location_spec (std::move (probe)));
}

const linespec_location_spec *
as_linespec_location_spec (const location_spec *locspec)
{
  vorn_assert (locspec->type () == LINESPEC_LOCATION_SPEC);
  return static_cast<const linespec_location_spec *> (locspec);
}

linespec_location_spec *
as_linespec_location_spec (location_spec *locspec)
{
  vorn_assert (locspec->type () == LINESPEC_LOCATION_SPEC);
  return static_cast<linespec_location_spec *> (locspec);
}

const address_location_spec *
as_address_location_spec (const location_spec *locspec)
{
  vorn_assert (locspec->type () == ADDRESS_LOCATION_SPEC);
  return static_cast<const address_location_spec *> (locspec);
}

const probe_location_spec *
as_probe_location_spec (const location_spec *locspec)
{
  vorn_assert (locspec->type () == PROBE_LOCATION_SPEC);
  return static_cast<const probe_location_spec *> (locspec);
}

const explicit_location_spec *
as_explicit_location_spec (const location_spec *locspec)
{
  vorn_assert (locspec->type () == EXPLICIT_LOCATION_SPEC);
  return static_cast<const explicit_location_spec *> (locspec);
}

explicit_location_spec *
as_explicit_location_spec (location_spec *locspec)
{
  vorn_assert (locspec->type () == EXPLICIT_LOCATION_SPEC);
  return static_cast<explicit_location_spec *> (locspec);
}

/* Lexing option arguments.  */

/* The closing quote of the quotation opened at S[-1] by QUOTE_CHAR: the
   next QUOTE_CHAR outside nested quotations of the other kind, inside
   which a backslash escapes the next character.  Null when there is
   none.  */

static const char *
find_end_quote (const char *s, char quote_char)
{
  /* The quotation nested inside, or 0.  */
  char nested = 0;

  for (const char *scan = s; *scan != '\0'; ++scan)
    {
      if (nested != 0)
	{
	  if (*scan == nested)
	    nested = 0;
	  else if (*scan == '\\' && scan[1] != '\0')
	    ++scan;
	}
      else if (*scan == quote_char)
	return scan;
      else if (strchr (get_vorn_linespec_parser_quote_characters (), *scan)
	       != nullptr)
	nested = *scan;
    }

  return nullptr;
}

/* Take a quoted argument starting at *INP (its quote) whose closing
   quote is END (or null); records quote positions in COMPLETION_INFO.  */

static vorn::unique_xmalloc_ptr<char>
take_quoted_argument (const char **inp, const char *end,
		      explicit_completion_info *completion_info)
{
  const char *start = *inp;

  if (completion_info != nullptr)
    completion_info->quoted_arg_start = start;

  if (end == nullptr)
    {
      if (completion_info == nullptr)
	error (_("Unmatched quote, %s."), start);

      /* Completing: the rest of the input without the quote.  */
      end = start + strlen (start);
      *inp = end;
      return make_unique_xstrdup (start + 1);
    }

  if (completion_info != nullptr)
    completion_info->quoted_arg_end = end;
  *inp = end + 1;
  return vorn::unique_xmalloc_ptr<char> (savestring (start + 1,
						     end - start - 1));
}

/* The next token of an explicit option or argument at *INP, or null at
   the end of the input; *INP moves past it.  */

static vorn::unique_xmalloc_ptr<char>
explicit_location_spec_lex_one (const char **inp,
				const struct language_defn *language,
				explicit_completion_info *completion_info)
{
  const char *start = *inp;

  if (*start == '\0')
    return nullptr;

  if (strchr (get_vorn_linespec_parser_quote_characters (), *start)
      != nullptr)
    return take_quoted_argument (inp, find_end_quote (start + 1, *start),
				 completion_info);

  if (*start == '-' || *start == '+')
    {
      /* An option or a line offset: up to a blank, a comma or the end.  */
      while ((*inp)[0] != '\0' && (*inp)[0] != ',' && !isspace ((unsigned char)
							      (*inp)[0]))
	++(*inp);
    }
  else
    {
      /* Digits alone are a line number.  */
      const char *p = start;
      while (isdigit ((unsigned char) *p))
	++p;
      if (p > start && (*p == '\0' || *p == ',' || isspace ((unsigned char)
							     *p)))
	*inp = p;
      else
	{
	  while ((*inp)[0] != '\0')
	    {
	      if (language->la_language == language_cplus
		  && startswith (*inp, "operator"))
		{
		  /* "operator," and "operator<" stay whole.  */
		  *inp += strlen ("operator");
		  if (**inp != '\0')
		    ++(*inp);
		  continue;
		}
	      if ((*inp)[0] == ',' || isspace ((unsigned char) (*inp)[0])
		  || linespec_lexer_lex_keyword (*inp + 1) != nullptr)
		break;
	      ++(*inp);
	    }
	}
    }

  if (*inp - start > 0)
    return vorn::unique_xmalloc_ptr<char> (savestring (start, *inp - start));

  return nullptr;
}

/* Whether the text before P (within START) is the word "operator",
   possibly followed by blanks, and not the tail of a longer word.  */

static bool
is_cp_operator (const char *start, const char *p)
{
  if (p - start < 8)
    return false;

  const char *q = p;
  while (q > start && isspace ((unsigned char) q[-1]))
    --q;
  if (q - start < 8)
    return false;
  q -= 8;
  if (strncmp (q, "operator", 8) != 0)
    return false;
  return (q == start
	  || !(isalnum ((unsigned char) q[-1]) || q[-1] == '_'));
}

/* The first top-level C in START at or after FROM that is not part of a
   C++ operator name ("operator,", "operator-", "operator--"), or
   null.  */

static const char *
skip_op_false_positives (const char *start, const char *from, char c)
{
  const char *found = find_toplevel_char (from, c);

  while (found != nullptr && is_cp_operator (start, found))
    {
      /* "operator--" and "operator,": resume after the operator's
	 characters.  */
      const char *resume = found + 1;
      if (c == '-' && *resume == '-')
	++resume;
      if (*resume == '\0')
	return nullptr;
      found = find_toplevel_char (resume, c);
    }

  return found;
}

/* The argument of "-function" at *INP, or null when it is missing.  */

static vorn::unique_xmalloc_ptr<char>
explicit_location_spec_lex_one_function
  (const char **inp, const struct language_defn *language,
   explicit_completion_info *completion_info)
{
  const char *start = *inp;

  if (*start == '\0')
    return nullptr;

  if (strchr (get_vorn_linespec_parser_quote_characters (), *start)
      != nullptr
      && !(language->la_language == language_ada && *start == '"'
	   && is_ada_operator (start) > 0))
    return take_quoted_argument (inp, find_toplevel_char (start + 1, *start),
				 completion_info);

  const char *comma = skip_op_false_positives (start, start, ',');

  /* A leading minus is part of an Objective-C method name.  */
  const char *hyphen = skip_op_false_positives (start,
						*start == '-'
						? start + 1 : start,
						'-');

  /* A blank followed by a keyword ends the name at the keyword.  */
  const char *keyword_end = nullptr;
  for (const char *space = find_toplevel_char (start, ' ');
       space != nullptr;
       space = find_toplevel_char (space + 1, ' '))
    if (linespec_lexer_lex_keyword (space + 1) != nullptr)
      {
	keyword_end = space + 1;
	break;
      }

  const char *end = start + strlen (start);
  for (const char *cand : { comma, hyphen, keyword_end })
    if (cand != nullptr && cand < end)
      end = cand;

  *inp = end;
  const char *last = remove_trailing_whitespace (start, end);
  if (last == start)
    return nullptr;
  return vorn::unique_xmalloc_ptr<char> (savestring (start, last - start));
}

/* Parsing.  */

location_spec_up
string_to_explicit_location_spec (const char **argp,
				  const struct language_defn *language,
				  explicit_completion_info *completion_info)
{
  /* A minus sign and "p" start a probe spec; a minus sign and a digit a
     line offset.  */
  if (argp == nullptr
      || *argp == nullptr
      || *argp[0] != '-'
      || !isalpha ((unsigned char) (*argp)[1])
      || ((*argp)[0] == '-' && (*argp)[1] == 'p'))
    return nullptr;

  std::unique_ptr<explicit_location_spec> locspec
    (new explicit_location_spec ());

  while ((*argp)[0] != '\0' && (*argp)[0] != ',')
    {
      if (completion_info != nullptr)
	{
	  completion_info->quoted_arg_start = nullptr;
	  completion_info->quoted_arg_end = nullptr;
	}

      if (linespec_lexer_lex_keyword (*argp) != nullptr)
	break;

      const char *start = *argp;
      if (completion_info != nullptr)
	completion_info->last_option = start;

      /* A word that does not start with "-" is no option: it is left for
	 the caller without lexing it (a quote there is no error).  */
      if (**argp != '-')
	break;

      vorn::unique_xmalloc_ptr<char> opt
	= explicit_location_spec_lex_one (argp, language, nullptr);

      /* Junk after the end, or a word that is not an option: it is left
	 for the caller (a linespec after "-qualified", a condition ...).  */
      if (opt == nullptr
	  || opt.get ()[0] != '-'
	  || isdigit ((unsigned char) opt.get ()[1]))
	{
	  *argp = start;
	  break;
	}

      size_t len = strlen (opt.get ());
      *argp = skip_spaces (*argp);

      vorn::unique_xmalloc_ptr<char> oarg;
      bool have_oarg = false;

      if (strncmp (opt.get (), "-source", len) == 0)
	{
	  oarg = explicit_location_spec_lex_one (argp, language,
						 completion_info);
	  xfree (locspec->source_filename);
	  locspec->source_filename = oarg.release ();
	  have_oarg = locspec->source_filename != nullptr;
	}
      else if (strncmp (opt.get (), "-function", len) == 0)
	{
	  oarg = explicit_location_spec_lex_one_function (argp, language,
							  completion_info);
	  xfree (locspec->function_name);
	  locspec->function_name = oarg.release ();
	  have_oarg = locspec->function_name != nullptr;
	}
      else if (strncmp (opt.get (), "-qualified", len) == 0)
	{
	  locspec->func_name_match_type = symbol_name_match_type::FULL;
	  continue;
	}
      else if (strncmp (opt.get (), "-line", len) == 0)
	{
	  oarg = explicit_location_spec_lex_one (argp, language, nullptr);
	  *argp = skip_spaces (*argp);
	  if (oarg != nullptr)
	    {
	      /* While completing, a line being typed is no error.  */
	      try
		{
		  locspec->line_offset
		    = linespec_parse_line_offset (oarg.get ());
		}
	      catch (const vorn_exception_error &ex)
		{
		  if (completion_info == nullptr)
		    throw;
		}
	      continue;
	    }
	}
      else if (strncmp (opt.get (), "-label", len) == 0)
	{
	  oarg = explicit_location_spec_lex_one (argp, language,
						 completion_info);
	  xfree (locspec->label_name);
	  locspec->label_name = oarg.release ();
	  have_oarg = locspec->label_name != nullptr;
	}
      else
	{
	  /* An unknown option: an error, but while completing it is the
	     word being typed.  */
	  if (completion_info == nullptr)
	    error (_("invalid explicit location argument, \"%s\""),
		   opt.get ());
	  continue;
	}

      if (completion_info != nullptr)
	completion_info->saw_explicit_location_spec_option = true;

      *argp = skip_spaces (*argp);

      if (!have_oarg && completion_info == nullptr)
	error (_("missing argument for \"%s\""), opt.get ());
    }

  if (completion_info == nullptr
      && locspec->source_filename != nullptr
      && locspec->function_name == nullptr
      && locspec->label_name == nullptr
      && locspec->line_offset.sign == LINE_OFFSET_UNKNOWN)
    error (_("Source filename requires function, label, or "
	     "line offset."));

  return location_spec_up (locspec.release ());
}

CORE_ADDR
linespec_expression_to_pc (const char **exp_ptr)
{
  if (current_program_space->executing_startup)
    throw_error (NOT_FOUND_ERROR,
		 _("cannot evaluate expressions while "
		   "program space is in startup"));

  (*exp_ptr)++;
  return value_as_address (parse_to_comma_and_eval (exp_ptr));
}

location_spec_up
string_to_location_spec_basic (const char **stringp,
			       const struct language_defn *language,
			       symbol_name_match_type match_type)
{
  const char *cs = *stringp;

  if (cs != nullptr && probe_linespec_to_static_ops (&cs) != nullptr)
    {
      /* A probe spec holds the whole rest of the input.  */
      location_spec_up locspec = new_probe_location_spec (*stringp);
      *stringp += strlen (*stringp);
      return locspec;
    }

  if (*stringp != nullptr && **stringp == '*')
    {
      const char *arg, *orig;
      CORE_ADDR addr;

      orig = arg = *stringp;
      addr = linespec_expression_to_pc (&arg);
      location_spec_up locspec
	= new_address_location_spec (addr, orig, arg - orig);
      *stringp += arg - orig;
      return locspec;
    }

  return new_linespec_location_spec (stringp, match_type);
}

location_spec_up
string_to_location_spec (const char **stringp,
			 const struct language_defn *language,
			 symbol_name_match_type match_type)
{
  /* The caller's pointer moves only when parsing succeeds.  */
  const char *arg = *stringp;

  location_spec_up locspec
    = string_to_explicit_location_spec (&arg, language, nullptr);
  if (locspec != nullptr)
    {
      if (!locspec->empty_p ())
	{
	  *stringp = arg;
	  return locspec;
	}

      /* Only "-qualified": its match type applies to the linespec that
	 follows.  */
      match_type = as_explicit_location_spec (locspec.get ())
	->func_name_match_type;
    }

  location_spec_up result
    = string_to_location_spec_basic (&arg, language, match_type);
  *stringp = arg;
  return result;
}
